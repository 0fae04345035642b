/*
 * Prices standing salary lines from tables read once and from settings taken from the run's marks.
 * load builds the lookup tables, price turns one code into an amount by letting later rules
 * overwrite earlier ones, and priceAll runs it over a list before adding the compensating line and
 * dropping unwanted lines. replaceByStructure puts the question and the chooser in front of that
 * path. The pricer keeps only a reference to its tables, so they must outlive it.
 */
#include "personnel/itempricer.h"
#include "database/database.h"
#include "personnel/tableread.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <algorithm>

namespace qevra::personnel {
namespace {

using namespace tableread;

bool readTable(db::Database &db, const char *table, std::optional<db::Cursor> &into, QString *error)
{
    into = readAll(db, table, "", error);
    return into.has_value();
}

Decimal whole(const Decimal &d) { return d.round(0); }

} // namespace

// getmark and get2mark are not interchangeable: their ranges overlap, as 359 and 360 with length 3
// show, so each setting has to keep its own reader.
PricingSettings PricingSettings::fromRun()
{
    PricingSettings s;
    s.basePay[0] = getmark(290, 3);
    s.basePay[1] = getmark(293, 3);
    s.basePay[2] = getmark(296, 3);
    s.basePay[3] = getmark(299, 3);
    s.attendance = getmark(329, 3);
    s.labour = getmark(353, 3);
    s.health = getmark(356, 3);
    s.taxItem = getmark(359, 3);
    s.healthCap = get2mark(80, 1);
    s.jobTable = get2mark(121, 1);
    s.pension = get2mark(360, 3);
    s.compensating = get2mark(363, 3);
    s.selfContribution = get2mark(139, 6);
    s.pensionRate = get2mark(366, 5);
    s.oldSchemeRate = get2mark(134, 5);
    s.pensionOnTop = get2mark(371, 1);
    return s;
}

// Fills a local object and hands it out only at the end, so a table that cannot be read never
// leaves a half-filled set behind. That is also why grades() and taxTable() may dereference their
// optionals unchecked.
std::optional<PricingTables> PricingTables::load(db::Database &db, QString *error)
{
    PricingTables t;
    t.m_grades = insurance::GradeTables::load(db, error);
    if (!t.m_grades)
        return std::nullopt;
    t.m_tax = tax::TaxTable::load(db, u"", error);
    if (!t.m_tax)
        return std::nullopt;

    std::optional<db::Cursor> c;
    if (!readTable(db, "SITEM", c, error))
        return std::nullopt;
    for (c->first(); !c->eof(); c->skip()) {
        const QString code = rtrim(c->text(u"sitemno"));
        // The first row of a code wins and later duplicates are ignored. Keys are right-trimmed
        // here and again in every lookup, so padded and unpadded codes meet.
        if (!t.m_items.contains(code)) {
            t.m_items.insert(code, c->value(u"payprice").value<Decimal>());
            t.m_itemTypes.insert(code, c->text(u"itemtype").trimmed());
            t.m_itemNames.insert(code, c->text(u"itemname").trimmed());
        }
    }
    if (!readTable(db, "STERM", c, error))
        return std::nullopt;
    for (c->first(); !c->eof(); c->skip()) {
        const QString code = rtrim(c->text(u"sitemno"));
        if (!t.m_conditions.contains(code))
            t.m_conditions.insert(code, c->value(u"setupmk").toBool());
    }
    if (!readTable(db, "JOBSITEM", c, error))
        return std::nullopt;
    for (c->first(); !c->eof(); c->skip())
        t.m_jobAmounts.push_back({rtrim(c->text(u"tradeno")), rtrim(c->text(u"kindno")), rtrim(c->text(u"sitemno")),
                                  rtrim(c->text(u"jobno")), c->value(u"amount").value<Decimal>()});
    // The sort must be stable: jobAmount takes the first match, and rows with equal tradeno have
    // to stay in the order they were read.
    std::stable_sort(t.m_jobAmounts.begin(), t.m_jobAmounts.end(),
                     [](const JobAmount &a, const JobAmount &b) { return a.tradeno < b.tradeno; });
    if (!readTable(db, "PAYEX", c, error))
        return std::nullopt;
    for (c->first(); !c->eof(); c->skip()) {
        const QString no = rtrim(c->text(u"tradeno"));
        if (t.m_structures.contains(no))
            continue;
        QStringList codes;
        // The order of the codes becomes the order of the lines: noa1 to noa20, then nob1 to
        // nob20. Empty slots are skipped, so noa1, noa3 and nob1 alone give three codes.
        for (const char side : {'a', 'b'})
            for (int i = 1; i <= 20; ++i) {
                const QString code = rtrim(c->text(QStringLiteral("no%1%2").arg(QLatin1Char(side)).arg(i)));
                if (!code.trimmed().isEmpty())
                    codes << code;
            }
        t.m_structures.insert(no, codes);
    }
    return t;
}

QString PricingTables::rtrimmed(const QString &s) { return rtrim(s); }

Decimal PricingTables::itemDefault(const QString &sitemno) const { return m_items.value(rtrim(sitemno)); }
bool PricingTables::hasItem(const QString &sitemno) const { return m_items.contains(rtrim(sitemno)); }

bool PricingTables::plainCondition(const QString &sitemno) const
{
    const auto it = m_conditions.constFind(rtrim(sitemno));
    // A code without any condition row gives false, just like one whose setupmk is set, so neither
    // gets the tax or pension rule.
    return it != m_conditions.constEnd() && !*it;
}

std::optional<Decimal> PricingTables::jobAmount(const QString &kindno, const QString &sitemno,
                                                const QString &jobno) const
{
    const QString k = rtrim(kindno), s = rtrim(sitemno), j = rtrim(jobno);
    for (const JobAmount &a : m_jobAmounts)
        if (a.kindno == k && a.sitemno == s && a.jobno == j)
            return a.amount;
    // No match is kept apart from a stored amount of 0: price leaves its earlier amount standing
    // on nullopt but takes over a 0.
    return std::nullopt;
}

std::optional<QStringList> PricingTables::structureCodes(const QString &tradeno) const
{
    const auto it = m_structures.constFind(rtrim(tradeno));
    if (it == m_structures.constEnd())
        return std::nullopt;
    return *it;
}

StandingItemPricer::StandingItemPricer(const PricingTables &tables, PricingSettings settings, PricingVariant variant)
    : m_tables(tables), m_settings(std::move(settings)), m_variant(variant)
{
}

bool StandingItemPricer::prefixIs(const QString &code, const QString &setting) const
{
    // A blank setting names no item.
    if (setting.trimmed().isEmpty())
        return false;
    // Both sides are padded or cut to exactly three characters, so setting "A01" matches "A01" and
    // "A0123", and "A1" matches "A1 " but not "A12".
    return code.leftJustified(3, u' ', true) == setting.leftJustified(3, u' ', true);
}

bool StandingItemPricer::wholeIs(const QString &code, const QString &setting) const
{
    return !setting.trimmed().isEmpty() && rtrim(code) == rtrim(setting);
}

Decimal StandingItemPricer::price(const QString &sitemno, const PayData &pay, const NoteSink &notes,
                                  std::optional<Decimal> *pensionMemo) const
{
    const PricingSettings &s = m_settings;
    const QString who = employeeTag(pay);
    auto note = [&](const QString &zh, const QString &en) {
        if (notes)
            notes({pay.salesno, QStringLiteral("員工") + who + zh, QStringLiteral("Employee ") + who + en});
    };
    Decimal amount;
    // Kept beyond this rule: the item default further down must not replace base pay.
    bool isBase = false;
    for (const QString &b : s.basePay)
        isBase = isBase || prefixIs(sitemno, b);
    if (isBase)
        amount = pay.salaryb;
    // A matching code is always assigned here, so without allpre it becomes 0 even if an earlier
    // rule had priced it.
    if (prefixIs(sitemno, s.attendance))
        amount = pay.allpre ? pay.allbon : Decimal();
    if (prefixIs(sitemno, s.labour)) {
        const insurance::Premium p = m_tables.grades().getlabprice(pay.laboinsu);
        amount = p.amount;
        if (p.offGrade)
            note(QStringLiteral("的勞保投保金額 %1 不在級距表內,以所屬級距計算").arg(pay.laboinsu.toString()),
                 QStringLiteral(": the labour insured amount %1 is no grade; the grade it falls into was charged")
                     .arg(pay.laboinsu.toString()));
    }
    if (prefixIs(sitemno, s.health)) {
        // The premium is looked up with the charged count, not with people2. The notes only report
        // the difference and leave the amount alone.
        const insurance::ChargedDependants d = insurance::chargedDependants(pay.people2, s.healthCap);
        if (d.capped)
            note(QStringLiteral("的眷口人數 %1 超過上限,以 %2 人計算").arg(pay.people2).arg(d.charged),
                 QStringLiteral(": %1 health dependants exceed the limit; %2 were charged").arg(pay.people2).arg(d.charged));
        if (d.negative)
            note(QStringLiteral("的眷口人數 %1 小於 0,以 0 人計算").arg(pay.people2),
                 QStringLiteral(": %1 health dependants is below 0; 0 were charged").arg(pay.people2));
        const insurance::Premium p = m_tables.grades().gethealprice(pay.healinsu, d.charged);
        amount = p.amount;
        if (p.offGrade)
            note(QStringLiteral("的健保投保金額 %1 不在級距表內,以所屬級距計算").arg(pay.healinsu.toString()),
                 QStringLiteral(": the health insured amount %1 is no grade; the grade it falls into was charged")
                     .arg(pay.healinsu.toString()));
    }
    const bool whole = m_variant.wholeCodeTaxPension;
    // With whole codes the line's own condition decides; with prefixes it is the condition of the
    // setting's code, so all lines sharing the prefix stand or fall together.
    auto role = [&](const QString &setting) {
        return whole ? wholeIs(sitemno, setting) && m_tables.plainCondition(sitemno)
                     : prefixIs(sitemno, setting) && m_tables.plainCondition(setting);
    };
    if (role(s.taxItem)) {
        // Tax goes by people1 and the health premium by people2; the two counts are separate and
        // must not be swapped.
        const tax::TaxResult r = m_tables.taxTable().lookup(pay.salaryb, pay.people1);
        amount = r.tax;
        if (r.lastColumn)
            note(QStringLiteral("的扶養人數 %1 超過 11 人,以扶養11人計算").arg(pay.people1),
                 QStringLiteral(": %1 tax dependants are more than 11; the column of 11 was used").arg(pay.people1));
        if (r.negative)
            note(QStringLiteral("的扶養人數 %1 小於 0,以本人計算").arg(pay.people1),
                 QStringLiteral(": %1 tax dependants is below 0; the column of none was used").arg(pay.people1));
    }
    if (m_variant.pension && role(s.pension)) {
        amount = Decimal();
        // An old-scheme employee stays at 0 unless the variant asks for the old rate. A rate text
        // that does not parse counts as 0.
        if (!pay.oldmk || m_variant.oldSchemeRate) {
            bool ok = false;
            const Decimal rate = Decimal::fromString((pay.oldmk ? s.oldSchemeRate : s.pensionRate).trimmed(), &ok);
            amount = m_tables.grades().getretprice(pay.retlabor, ok ? rate : Decimal()).amount;
        }
        // Each pension line overwrites the memo, so after several of them the last one decides the
        // compensating amount.
        if (pensionMemo && s.pensionOnTop == u"1")
            *pensionMemo = -amount;
    }
    // Without a matching job amount the result of the rules above stands. The item default is not
    // used as a fallback here; it belongs to the other branch, taken when the setting or the
    // variant switches job amounts off.
    if (s.jobAmounts() && m_variant.jobAmounts) {
        if (const std::optional<Decimal> j = m_tables.jobAmount(pay.kindno, sitemno, pay.jobno))
            amount = *j;
    } else {
        bool special = isBase;
        // These codes keep what their rule gave, even 0. A tax line with a formula condition, for
        // example, gets no tax above and does not fall back to its item default either.
        for (const QString *p : {&s.labour, &s.health, &s.taxItem, &s.attendance})
            special = special || prefixIs(sitemno, *p);
        if (m_variant.pensionCodesSpecial)
            special = special || prefixIs(sitemno, s.pension) || prefixIs(sitemno, s.compensating);
        if (!special)
            amount = m_tables.itemDefault(sitemno);
    }
    // Qualified because the local bool whole hides the rounding function of the same name.
    return qevra::personnel::whole(amount);
}

void StandingItemPricer::dropLines(QList<ItemLine> &lines, const PayData &pay) const
{
    lines.removeIf([&](const ItemLine &l) {
        if (l.sitemno.trimmed().isEmpty())
            return true;
        return m_variant.oldSchemeRemoval && pay.oldmk && (wholeIs(l.sitemno, m_settings.pension) || wholeIs(l.sitemno, m_settings.compensating) ||
                             wholeIs(l.sitemno, m_settings.selfContribution));
    });
}

void StandingItemPricer::priceAll(QList<ItemLine> &lines, const PayData &pay, const NoteSink &notes) const
{
    std::optional<Decimal> memo;
    // The memo is shared by all lines and the compensating line is appended after the loop, so
    // that line is never priced itself. A pension of 2400 gives a further line of -2400.
    for (ItemLine &l : lines)
        l.payprice = price(l.sitemno, pay, notes, &memo);
    if (memo && !memo->isZero() && m_settings.pensionOnTop == u"1")
        lines.append({m_settings.compensating, *memo});
    // Dropping comes last so that it also catches the appended line, for instance when the
    // compensating setting is blank.
    dropLines(lines, pay);
}

Decimal StandingItemPricer::handTypedDefault(const QString &sitemno, const PayData &pay) const
{
    if (sitemno.trimmed().isEmpty())
        return {};
    // Only the tables are consulted: a hand-typed base pay or premium code gets its table amount,
    // not one worked out from the pay data. The setting alone chooses the table; the variant has
    // no say.
    if (!m_settings.jobAmounts())
        return whole(m_tables.itemDefault(sitemno));
    return whole(m_tables.jobAmount(pay.kindno, sitemno, pay.jobno).value_or(Decimal()));
}

QList<ItemLine> structureLines(const PricingTables &tables, const QString &tradeno)
{
    QList<ItemLine> lines;
    // Repeated codes in a structure stay as separate lines. The 0 is only a placeholder until
    // priceAll runs.
    if (const std::optional<QStringList> codes = tables.structureCodes(tradeno))
        for (const QString &c : *codes)
            lines.append({c, Decimal()});
    return lines;
}

bool replaceByStructure(QList<ItemLine> &lines, const StandingItemPricer &pricer, const PayData &pay,
                        const std::function<std::optional<QString>()> &chooseStructure, const NoteSink &notes)
{
    // The question comes up only when the first line has a code; an empty list or a blank first
    // line goes straight to the chooser.
    if (!lines.isEmpty() && !lines.first().sitemno.trimmed().isEmpty() &&
        askKeepFirst(QStringLiteral("Y已有薪資項目,是否刪除重新抓入"),
               QStringLiteral("YThere are salary items already; delete them and take the structure's?")) != button::Yes) {
        pricer.dropLines(lines, pay);
        return false;
    }
    // The list is emptied before the choice, so a cancelled or absent chooser leaves no lines, and
    // the result is still true.
    lines.clear();
    if (const std::optional<QString> no = chooseStructure ? chooseStructure() : std::nullopt)
        lines = structureLines(pricer.tables(), *no);
    pricer.priceAll(lines, pay, notes);
    return true;
}

} // namespace qevra::personnel
