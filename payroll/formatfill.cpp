/*
 * Works out the thirteen columns and the amount of allowance lines from a report format. compute
 * goes over the lines already in the cursor; fill goes over SALES, picks the employees in the
 * selection and replaces the lines. Both load one evaluator and reuse it: for each employee they
 * set the employee, then the standing items, then evaluate and read the results. What is set for
 * one employee has to be set again for the next.
 */
#include "payroll/formatfill.h"

#include "admin/formats.h"
#include "database/cursor.h"
#include "database/database.h"
#include "payroll/batchfields.h"
#include "runtime/runenv.h"

#include <QHash>
#include <vector>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }
using batch::bound;

// The standing items of every employee, once.
std::optional<QHash<QString, std::vector<std::pair<QString, Decimal>>>> standingItems(db::Database &db)
{
    auto c = db.selectTable(u"SAITEM", u"saitemn");
    if (!c)
        return std::nullopt;
    QHash<QString, std::vector<std::pair<QString, Decimal>>> out;
    for (c->first(); !c->eof(); c->skip(1))
        out[c->text(u"salesno").trimmed()].push_back({c->text(u"sitemno").trimmed(), Decimal::fromVariant(c->value(u"payprice"))});
    for (auto &v : out)
        std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

void setItems(admin::FormatEvaluator &ev, const std::vector<std::pair<QString, Decimal>> &items)
{
    // The evaluator is shared by the whole run; without the clear, an item the next employee lacks
    // would still hold the last one's amount.
    ev.clearItems();
    for (const auto &[code, amount] : items)
        ev.setItem(code, amount);
}
} // namespace

QString FormatFill::compute(db::Database &db, const QString &repno, db::Cursor &lines, bool amountOnly)
{
    const QString code = repno.left(4).trimmed();
    if (code.isEmpty())
        return QStringLiteral("S請輸入報表格式代號");
    admin::FormatProblem problem;
    auto ev = admin::FormatEvaluator::load(db, code, admin::FormatEvaluator::Allowances, &problem);
    if (!ev)
        return problem.missingFormat ? QStringLiteral("S格式代號未建立") : problem.chinese;
    auto sales = db.selectTable(u"SALES", u"salesn");
    const auto items = standingItems(db);
    if (!sales || !items)
        return QStringLiteral("S資料讀取失敗: ") + db.lastError();
    QHash<QString, int> at;
    // Maps each trimmed employee number to its SALES row, so a line finds its employee without a
    // search. When a number occurs twice, the later row replaces the earlier.
    for (int i = 0; i < sales->rowCount(); ++i) {
        sales->goTo(i);
        at.insert(sales->text(u"salesno").trimmed(), i);
    }
    // An employee no longer on file: every variable at its default.
    db::Cursor blank(sales->columns());
    blank.appendBlank();
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        const QString no = lines.text(u"salesno").trimmed();
        if (const auto it = at.constFind(no); it != at.constEnd()) {
            sales->goTo(*it);
            ev->setEmployee(*sales, today());
        } else {
            ev->setEmployee(blank, today());
        }
        setItems(*ev, items->value(no));
        if (amountOnly) {
            // Hands the line's own columns to the evaluator, so the amount follows figures edited
            // since they were computed.
            for (int k = 1; k <= 13; ++k)
                ev->setColumn(k, Decimal::fromVariant(lines.value(QStringLiteral("amount%1").arg(k))));
            // A problem ends the run here: earlier lines keep their new values and the cursor
            // stays on this line.
            if (!ev->evaluateFincol(&problem))
                return problem.chinese;
        } else {
            if (!ev->evaluate(&problem))
                return problem.chinese;
            for (int k = 1; k <= 13; ++k)
                lines.setValue(QStringLiteral("amount%1").arg(k), QVariant::fromValue(ev->column(k)));
        }
        lines.setValue(u"payprice", QVariant::fromValue(ev->fincol().round(0)));
    }
    lines.first();
    return {};
}

QString FormatFill::fill(db::Database &db, const QString &repno, const FormatSelection &s, db::Cursor &lines)
{
    const QString code = repno.left(4).trimmed();
    if (code.isEmpty())
        return QStringLiteral("s請輸入報表格式代號");
    admin::FormatProblem problem;
    auto ev = admin::FormatEvaluator::load(db, code, admin::FormatEvaluator::Allowances, &problem);
    if (!ev) {
        // A format that fails to load empties the lines, while the error returns further down
        // leave them as they were.
        batch::clearLines(lines);
        return problem.chinese;
    }
    auto sales = db.selectTable(u"SALES", u"salesn");
    const auto items = standingItems(db);
    if (!sales || !items)
        return QStringLiteral("S資料讀取失敗: ") + db.lastError();
    struct Line {
        QString salesno;
        Decimal amount;
        Decimal cols[13];
    };
    // Results are gathered here and the cursor is rewritten only after the last employee, so a
    // formula problem halfway leaves the old lines whole.
    std::vector<Line> out;
    QHash<QString, size_t> seen;
    for (sales->first(); !sales->eof(); sales->skip(1)) {
        const QString no = sales->text(u"salesno").trimmed();
        const QString job = sales->text(u"jobno").trimmed(), dept = sales->text(u"deptno").trimmed();
        // Bounds are inclusive and compare as text, so "10" comes before "9". An empty lower bound
        // admits everything, but an empty upper bound admits only an empty field, so a range open
        // at the top needs a high value there. An employee with a valid leave date is passed over.
        if (no < bound(s.fromEmployee) || no > bound(s.toEmployee) || job < bound(s.fromGrade) || job > bound(s.toGrade)
            || dept < bound(s.fromDept) || dept > bound(s.toDept) || sales->value(u"leftdate").toDate().isValid())
            continue;
        if (s.salaryType != 5 && Decimal::fromVariant(sales->value(u"salarytype")) != Decimal(s.salaryType))
            continue;
        ev->setEmployee(*sales, today());
        setItems(*ev, items->value(no));
        if (!ev->evaluate(&problem))
            return problem.chinese;
        Line l{no, ev->fincol().round(0), {}};
        for (int k = 0; k < 13; ++k)
            l.cols[k] = ev->column(k + 1);
        // A number met again overwrites its earlier line in place: A1, B2, A1 gives two lines, A1
        // with the later figures and then B2.
        if (const auto it = seen.constFind(no); it != seen.constEnd())
            out[*it] = l;
        else {
            seen.insert(no, out.size());
            out.push_back(l);
        }
    }
    batch::clearLines(lines);
    for (const Line &l : out) {
        lines.appendBlank();
        lines.setValue(u"salesno", l.salesno);
        lines.setValue(u"sitemno", s.sitemno.trimmed());
        lines.setValue(u"fmt", s.fmt.left(4).trimmed());
        lines.setValue(u"payprice", QVariant::fromValue(l.amount));
        for (int k = 0; k < 13; ++k)
            lines.setValue(QStringLiteral("amount%1").arg(k + 1), QVariant::fromValue(l.cols[k]));
    }
    lines.first();
    return {};
}

} // namespace qevra::payroll
