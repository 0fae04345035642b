/*
 * Decides, without touching a widget, which unit-amount options stay usable, what a save refuses
 * and which names the labels show. UnitOptions keeps its state from one option to the next,
 * whereas refusal and reviewFormulas judge the row afresh from its fields. The name lookups answer
 * a failed read with an empty result, which the label functions turn into their fixed text.
 */
#include "payroll/stermrules.h"
#include "database/cursor.h"
#include "database/database.h"
#include "personnel/tableread.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

namespace qevra::payroll {

// An option does not change its own state: after(2, true) closes [00], [01], [03], [04] and [05],
// and after(2, false) opens them again.
void UnitOptions::after(int n, bool set)
{
    if (n < 0 || n > 5)
        return;
    // [00] alone also moves the formula box: ticked, it opens the box and closes [01] to [05];
    // unticked, the reverse.
    if (n == 0) {
        for (int i = 1; i <= 5; ++i)
            option[size_t(i)] = !set;
        formulaBox = set;
        return;
    }
    // [05] leaves [00] alone; [01]..[04] take it with the others.
    for (int i = 0; i <= 5; ++i)
        if (i != n && !(n == 5 && i == 0))
            option[size_t(i)] = !set;
}

void UnitOptions::enableAll()
{
    option.fill(true);
    formulaBox = true;
}

// Returns the first rule broken, so the user hears of one at a time.
std::optional<Refusal> refusal(const db::Cursor &row)
{
    if (row.value(u"setupmk").toBool() && row.text(u"setupi").trimmed().isEmpty())
        return Refusal{QStringLiteral("s單位金額計算方式為公式,但未輸入公式,程式無法計算"),
                       QStringLiteral("sThe unit amount is a formula, but no formula was entered")};
    // A quantity other than zero or a formula is enough; both together pass too.
    if (row.value(u"prmark").toBool() && Decimal::fromVariant(row.value(u"tradeqty")).isZero()
        && row.text(u"qtysetup").trimmed().isEmpty())
        return Refusal{QStringLiteral("s單位金額以數量計,數量或公式應擇其一輸入"),
                       QStringLiteral("sThe amount goes by a quantity: enter a quantity or a formula")};
    if (row.value(u"nmpymark").toBool() && row.value(u"nmallpy").toBool())
        return Refusal{QStringLiteral("s不足月金額發放方式,[29]或[30]只能擇其一"),
                       QStringLiteral("sPartial month: choose [29] or [30], not both")};
    return std::nullopt;
}

FormulaReview reviewFormulas(const db::Cursor &row, const FormulaNames &names)
{
    FormulaReview r;
    struct Box {
        const char16_t *field, *zh, *en;
        bool used;
    } boxes[] = {
        {u"setupi", u"[00]公式", u"[00] formula", row.value(u"setupmk").toBool()},
        {u"qtysetup", u"[06]公式", u"[06] formula", row.value(u"prmark").toBool()},
    };
    // Formulas of unticked options are not parsed. The first error ends the review, so unknown may
    // then be incomplete.
    for (const Box &b : boxes) {
        if (!b.used)
            continue;
        const FormulaCheck c = checkFormula(row.text(QString::fromUtf16(b.field)), names);
        if (!c.ok) {
            r.error = Refusal{QStringLiteral("W") + QString::fromUtf16(b.zh) + QStringLiteral("有誤,無法存檔:") + c.error,
                              QStringLiteral("WThe ") + QString::fromUtf16(b.en) + QStringLiteral(" is wrong: ") + c.errorEn};
            return r;
        }
        for (const QString &n : c.unknown)
            if (!r.unknown.contains(n, Qt::CaseInsensitive))
                r.unknown << n;
    }
    return r;
}

QString itemName(db::Database &db, const QString &sitemno)
{
    // A blank code is answered without a query; a missing code and a failed read give the same
    // empty name.
    const QString code = sitemno.trimmed();
    if (code.isEmpty())
        return {};
    auto c = db.selectTable(u"SITEM", {}, {{QStringLiteral("sitemno"), QStringLiteral("="), code}});
    if (!c || c->rowCount() == 0)
        return {};
    c->first();   // the first row of the code
    return personnel::tableread::rtrim(c->text(u"itemname"));
}

QStringList itemCodes(db::Database &db)
{
    QStringList r;
    auto c = db.selectTable(u"SITEM");
    if (!c)
        return r;
    for (c->first(); !c->eof(); c->skip())
        r << c->text(u"sitemno").trimmed();
    return r;
}

namespace {
QString label(db::Database &db, int position, const QString &fallback)
{
    // The setting holds an item code. The name is cut to ten characters before it is trimmed, so
    // the result can be shorter.
    const QString name = itemName(db, getmark(position, 3)).left(10).trimmed();
    return name.isEmpty() ? fallback : name;
}
} // namespace

QString lateLabel(db::Database &db) { return label(db, 314, QStringLiteral("遲          到次數")); }
QString earlyLabel(db::Database &db) { return label(db, 317, QStringLiteral("早          退次數")); }

QString otherLabel(int n)
{
    // Number 1 reads at 275, any other at 281.
    const QString name = getmark(n == 1 ? 275 : 281, 6).trimmed();
    return name.isEmpty() ? QStringLiteral("其他%1").arg(n) : name;
}

} // namespace qevra::payroll
