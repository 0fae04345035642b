/*
 * Cuts the premium settings out of fixed positions in a long flag string and reports which needed
 * ones are still unset. Reading does not report bad text: it becomes 0, an invalid date or an
 * empty code. missingSettings then judges the values, and the unset lists, the warnings and
 * refusal() all draw on it, so they name settings alike. A caller reads first, then asks refusal()
 * with its needs before it computes.
 */
#include "insurance/premiumsettings.h"

#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "runtime/storechanges.h"

#include <vector>

namespace qevra::insurance {

Decimal leadingNumber(const QString &text)
{
    // Scans by hand so that only the leading number reaches Decimal::fromString and trailing text
    // does no harm: "12.5%" gives 12.5. A grouping comma ends the number, so "1,000" gives 1.
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool digits = false;
    // isDigit() also accepts digits of other scripts, such as full-width ones; the limit of 128
    // keeps to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A sign or a point alone is no number and gives 0.
    if (!digits)
        return Decimal();
    bool ok = false;
    const Decimal d = Decimal::fromString(QStringView(text).mid(start, i - start), &ok);
    return ok ? d : Decimal();
}

int decimalsSetting(const QString &text)
{
    const QString t = text.trimmed();
    // Exactly one ASCII digit counts; "12" or a blank gives 0.
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9' ? t[0].unicode() - u'0' : 0;
}

void insertPrintValues(QVariantHash &values)
{
    // The decimals go in as trimmed text, not as numbers; a blank setting stays an empty string.
    for (const auto &[name, pos] : {std::pair{"cQtydec", 264}, {"cPridec", 265}, {"cAmodec", 266}})
        values.insert(QString::fromLatin1(name), getmark(pos, 1).trimmed());
    values.insert(QStringLiteral("nTotpage"), -1);
}

PremiumSettings PremiumSettings::read() { return read(run()); }

PremiumSettings PremiumSettings::read(const RunEnv &env)
{
    using namespace premiumpos;
    // The flag string as the store file holds it now, so that a change
    // another station wrote (the period end moved by the bonus update)
    // counts at the next calculation without a restart; the run's copy
    // when there is no file.
    QString stored;
    if (!env.installation().home().isEmpty())
        stored = readStoredMark(env.installation().storeFile(), u"7", 1, kFlagLength);
    // An empty result from the file also falls back to the run's copy, not only a missing home
    // folder.
    auto mark = [&](int pos, int len) { return stored.isEmpty() ? getNmark(env, u"7", pos, len) : cp950::mid(stored, pos, len); };
    PremiumSettings s;
    s.on = mark(On, 1) == u"1";
    s.floor = leadingNumber(mark(Floor, FloorLen));
    s.cap = leadingNumber(mark(Cap, CapLen));
    s.rate = leadingNumber(mark(Rate, RateLen));
    s.multiple = leadingNumber(mark(Multiple, MultipleLen));
    // Anything but "1" means internal deduction, a blank included, whereas the flags before and
    // after it need an explicit "1".
    s.internalDeduction = mark(Deduction, 1) != u"1";
    s.employerWithDeductions = mark(EmployerDeductions, 1) == u"1";
    bool ok = false;
    const QDate end = datetext::parse(mark(PeriodEnd, PeriodEndLen), env.dateMode(), &ok);
    s.periodEnd = ok ? end : QDate();
    s.premiumItem = mark(Item, ItemLen).trimmed();
    // A fresh flag string holds zeros there: no item set.
    if (!s.premiumItem.isEmpty() && s.premiumItem.count(u'0') == s.premiumItem.size())
        s.premiumItem.clear();
    s.basicWage = leadingNumber(mark(BasicWage, BasicWageLen));
    // The two decimals settings belong to another flag string, so they come from the run
    // environment and never from `stored`.
    s.amountDecimals = decimalsSetting(getNmark(env, u"", 266, 1));
    s.priceDecimals = decimalsSetting(getNmark(env, u"", 265, 1));
    s.allowanceMode = decimalsSetting(mark(AllowanceMode, 1));
    s.unitCode = mark(UnitCode, 20).trimmed();
    s.phone = mark(Phone, 20).trimmed();
    // A blank or a letter reads as 0, which is serial numbering.
    s.settlementNumbering = decimalsSetting(mark(176, 1));
    s.settlementPrefix = mark(177, 1).trimmed().toUpper();
    s.declarationNumbering = decimalsSetting(mark(178, 1));
    s.declarationPrefix = mark(179, 1).trimmed().toUpper();
    return s;
}

namespace {

// Ties each setting to the need that calls for it, so refusal() can leave out those a calculation
// does not use.
enum class Use { Always, BonusRule, PartTime, Period, DeductionLine };

struct Missing {
    const char16_t *chinese, *english;
    Use use = Use::Always;
};

// The settings a calculation needs that still hold 0, in the order of the messages.
std::vector<Missing> missingSettings(const PremiumSettings &s)
{
    // Only a value of exactly 0 counts as missing for the numbers. The floor is not checked, so a
    // floor of 0 never blocks a calculation.
    std::vector<Missing> out;
    if (s.rate.isZero())
        out.push_back({u"[03]補充保費費率", u"[03] premium rate"});
    if (s.multiple.isZero())
        out.push_back({u"[04]補充保費獎金超過投保月薪扣費倍數", u"[04] multiple of the insured salary", Use::BonusRule});
    if (s.cap.isZero())
        out.push_back({u"[02]最高費基", u"[02] highest premium base"});
    if (!s.periodEnd.isValid())
        out.push_back({u"[07]獎金累計止日", u"[07] bonus accumulated up to", Use::Period});
    if (s.basicWage.isZero())
        out.push_back({u"[15]基本工資", u"[15] basic wage", Use::PartTime});
    if (s.internalDeduction && s.premiumItem.isEmpty())
        out.push_back({u"[11]補充報費扣費科目代號", u"[11] premium deduction item", Use::DeductionLine});
    return out;
}

QString incomplete(const QStringList &names)
{
    // The leading W is the kind letter of the message and must stay first in both languages.
    return QStringLiteral("W補充保費設定未完成,請至進階設定補充保費頁設定: ") + names.join(QStringLiteral("、"));
}

QString incompleteEnglish(const QStringList &names)
{
    return QStringLiteral("WThe supplementary premium settings are incomplete (advanced settings): ") +
           names.join(QStringLiteral(", "));
}

} // namespace

QStringList PremiumSettings::unset() const
{
    // Looks at the values alone, even while the module is off; only refusal() takes `on` into
    // account.
    QStringList out;
    for (const Missing &m : missingSettings(*this))
        out << QString::fromUtf16(m.chinese);
    return out;
}

QStringList PremiumSettings::unsetEnglish() const
{
    QStringList out;
    for (const Missing &m : missingSettings(*this))
        out << QString::fromUtf16(m.english);
    return out;
}

PremiumRefusal PremiumSettings::refusal(const PremiumNeeds &needs) const
{
    PremiumRefusal r;
    if (!on)
        return r;
    auto needed = [&](Use u) {
        switch (u) {
        case Use::Always: return true;
        case Use::BonusRule: return needs.bonusRule;
        case Use::PartTime: return needs.partTime;
        case Use::Period: return false;
        case Use::DeductionLine: return needs.deductionLine;
        }
        return true;
    };
    // Both lists grow together, so PremiumRefusal::isEmpty() can test the Chinese text alone. With
    // rate and basic wage both 0 and partTime false, only [03] is named.
    QStringList zh, en;
    for (const Missing &m : missingSettings(*this))
        if (needed(m.use)) {
            zh << QString::fromUtf16(m.chinese);
            en << QString::fromUtf16(m.english);
        }
    if (!zh.isEmpty()) {
        r.chinese = incomplete(zh);
        r.english = incompleteEnglish(en);
    }
    return r;
}

QString PremiumSettings::unsetWarning() const
{
    // Unlike refusal(), this includes the period end and every other missing setting, whatever a
    // calculation needs.
    const QStringList u = unset();
    return u.isEmpty() ? QString() : incomplete(u);
}

QString PremiumSettings::unsetWarningEnglish() const
{
    const QStringList u = unsetEnglish();
    return u.isEmpty() ? QString() : incompleteEnglish(u);
}

} // namespace qevra::insurance
