/*
 * Checks a destination and an expression over &ColNN references, and runs the expression on the
 * lines of a cursor. check works on the text alone; apply calls it first, compiles the expression
 * once with its references turned into variable names, then rebinds the variables and evaluates
 * line by line. field maps a column number to its cursor field and serves both.
 */
#include "payroll/columnformula.h"

#include "database/cursor.h"
#include "runtime/decimal.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"

#include <QRegularExpression>

namespace qevra::payroll {

namespace {
const QRegularExpression &reference()
{
    static const QRegularExpression re(QStringLiteral("&[Cc][Oo][Ll](..)"));
    return re;
}
// Gives -1 unless both characters are digits, since toInt alone would take "+7". Callers need no
// extra test: field(-1) is empty and -1 lies below 12.
int number(const QString &two)
{
    bool ok = false;
    const int n = two.toInt(&ok);
    return ok && two.size() == 2 && two.at(0).isDigit() && two.at(1).isDigit() ? n : -1;
}
} // namespace

QString ColumnFormula::field(int column)
{
    if (column == 6)
        return QStringLiteral("payprice");
    if (column == 7)
        return QStringLiteral("tax");
    if (column >= 12 && column <= 24)
        return QStringLiteral("amount%1").arg(column - 11);
    return {};
}

QString ColumnFormula::check(const QString &destination, const QString &expression)
{
    const QString d = destination.trimmed(), e = expression.trimmed();
    if (d.size() != 6 || !d.startsWith(QLatin1String("&col"), Qt::CaseInsensitive))
        return QStringLiteral("s目地欄位有錯");
    if (field(number(d.right(2))).isEmpty())
        return QStringLiteral("S 目地欄位範圍不在6,7,12~24之間");
    // Counting C against & refuses a stray letter C, even inside a function name; &Col12+&Col13
    // counts two of each and passes.
    const qsizetype cs = e.count(u'C', Qt::CaseInsensitive), amps = e.count(u'&');
    if (cs == 0 || amps == 0 || cs != amps)
        return QStringLiteral("s運算欄位有錯");
    for (auto it = reference().globalMatch(e); it.hasNext();) {
        const int n = number(it.next().captured(1));
        if (n < 12 || n > 24)
            return QStringLiteral("S 目地欄位範圍不在12~24之間");
    }
    // Equal counts are not enough: "&12+C" has one of each but no &Col, so it is stopped here.
    if (e.count(QRegularExpression(QStringLiteral("&[Cc][Oo][Ll]"))) != amps)
        return QStringLiteral("s運算欄位有錯");
    return {};
}

bool ColumnFormula::apply(db::Cursor &lines, const QString &destination, const QString &expression, QString *error)
{
    if (const QString m = check(destination, expression); !m.isEmpty()) {
        if (error)
            *error = m;
        return false;
    }
    // Each reference becomes a name bound to the line's field; values never
    // enter the text.
    NamedValues values;
    std::vector<std::pair<int, QString>> bound;   // slot, field
    QString text = expression.trimmed();
    text.replace(reference(), QStringLiteral("xcol_\\1"));
    for (int c = 12; c <= 24; ++c)
        bound.emplace_back(values.define(QStringLiteral("xcol_%1").arg(c), Value(0)), field(c));
    const QString target = field(number(destination.trimmed().right(2)));
    formula::Formula f;
    try {
        f = formula::Formula::compile(text);
    } catch (const formula::FormulaError &) {
        if (error)
            *error = QStringLiteral("s運算欄位有錯");
        return false;
    }
    const Scopes scopes{&values};
    const int at = lines.position();
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        // All thirteen fields are read before the target is written, so an expression may use its
        // own destination: &Col12*2 into &Col12 turns 5 into 10.
        for (const auto &[slot, name] : bound)
            values.set(slot, Value(Decimal::fromVariant(lines.value(name))));
        try {
            lines.setValue(target, QVariant::fromValue(f.number(scopes)));
        } catch (const formula::FormulaError &) {
            if (error)
                *error = QStringLiteral("s運算欄位有錯");
            // Lines before this one keep their new values; only the cursor position is put back.
            lines.goTo(at);
            return false;
        }
    }
    lines.goTo(at);
    return true;
}

} // namespace qevra::payroll
