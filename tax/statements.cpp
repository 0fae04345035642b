/*
 * Holds the income-format tables and the arithmetic and checks for statement lines, working on a
 * line cursor the caller hands in. recomputeLine brings one line's net and rate up to date,
 * replaceLines swaps the whole set for gathered figures, and checkStatementLines walks the set
 * before a save and then returns the cursor to its place.
 */
#include "tax/statements.h"

#include "database/cursor.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"

#include <QSet>

namespace qevra::tax {

const QList<IncomeFormat> &incomeFormats()
{
    static const QList<IncomeFormat> f{
        {QStringLiteral("50"), QStringLiteral("薪資")},
        {QStringLiteral("51"), QStringLiteral("租賃")},
        {QStringLiteral("5A"), QStringLiteral("金融業或債券利息")},
        {QStringLiteral("5B"), QStringLiteral("其他利息")},
        {QStringLiteral("53"), QStringLiteral("權利金")},
        {QStringLiteral("9A"), QStringLiteral("執行業務")},
        {QStringLiteral("9B"), QStringLiteral("稿費")},
        {QStringLiteral("91"), QStringLiteral("競技競賽及機會中獎獎金")},
        {QStringLiteral("92"), QStringLiteral("其他")},
        {QStringLiteral("93"), QStringLiteral("退職所得")},
    };
    return f;
}

const QList<IncomeFormat> &listFormats()
{
    // Built once, on the first call. The second index counts the entry just inserted: "54M" goes
    // to 5, right behind "53" at 4, and "54" then to 6, ahead of "9A".
    static const QList<IncomeFormat> f = [] {
        QList<IncomeFormat> l = incomeFormats();
        l.insert(5, {QStringLiteral("54M"), QStringLiteral("以前年度之上市股利或盈餘")});
        l.insert(6, {QStringLiteral("54"), QStringLiteral("以前年度之非上市之股利或盈餘")});
        return l;
    }();
    return f;
}

QString eraYear4(int gregorianYear)
{
    return QStringLiteral("%1").arg(datetext::eraYear(gregorianYear), 4, 10, QLatin1Char('0'));
}

QString defaultIncomeYear(const QDate &periodEnd, const QDate &today, datetext::Mode mode)
{
    if (mode == datetext::Mode::TaiwanEra)
        return periodEnd.isValid() ? datetext::format(periodEnd, mode).left(4) : QString();
    // The period end plays no part here: a 2023 period entered in 2024 gets "0113".
    return eraYear4(today.year());
}

bool recomputeLine(db::Cursor &lines)
{
    if (lines.eof())
        return true;
    const Decimal amount = Decimal::fromVariant(lines.value(u"amounta"));
    const Decimal tax = Decimal::fromVariant(lines.value(u"tax"));
    // Stored before the rate, so the net is right even when the rate is refused: 50000 less 2500
    // gives 47500.
    lines.setValue(u"tamount", QVariant::fromValue(amount - tax));
    return lines.setValue(u"trate", QVariant::fromValue(withholdingRate(amount, tax)));
}

bool checkStatementLines(db::Cursor &lines)
{
    const int keep = lines.position();
    QSet<QString> seen;
    QStringList problems;
    for (lines.first(); !lines.eof(); lines.skip()) {
        const QString no = cp950::trimRight(lines.text(u"salesno")).trimmed();
        if (no.isEmpty())
            continue;
        // The first line of an employee passes and each further one adds a message, so three lines
        // give two.
        if (seen.contains(no))
            problems << QStringLiteral("員工編號:%1 重複輸入").arg(no);
        seen.insert(no);
        const Decimal amount = Decimal::fromVariant(lines.value(u"amounta"));
        const Decimal tax = Decimal::fromVariant(lines.value(u"tax"));
        // Worked out afresh from amount and tax, since trate keeps its old value when a new rate
        // did not fit.
        if (!withholdingRate(amount, tax).fitsNumeric(5, 2))
            problems << QStringLiteral("員工編號:%1 扣繳率超出範圍(-9.99~99.99)").arg(no);
    }
    lines.goTo(keep);
    if (problems.isEmpty())
        return true;
    const QString text = QStringLiteral("s資料有誤,存檔不成功;") + problems.join(u';');
    msgbox(text);
    return false;
}

void replaceLines(db::Cursor &lines, const QList<StatementLine> &gathered)
{
    lines.first();
    // There is no skip: the loop relies on markDeleted taking the cursor off the deleted line to
    // reach the end.
    while (!lines.eof())
        lines.markDeleted();
    for (const StatementLine &l : gathered) {
        lines.appendBlank();
        lines.setValue(u"salesno", l.salesno);
        lines.setValue(u"amounta", QVariant::fromValue(l.amounta));
        lines.setValue(u"tax", QVariant::fromValue(l.tax));
        lines.setValue(u"tamount", QVariant::fromValue(l.tamount));
        lines.setValue(u"trate", QVariant::fromValue(l.trate));
        lines.setValue(u"retlabor", QVariant::fromValue(l.retlabor));
        lines.setValue(u"fmtmark", QString());
        lines.setValue(u"taxidno", QString());
    }
    lines.first();
}

} // namespace qevra::tax
