/*
 * Turns pay lines, employee figures and settings into premium bases, premiums and totals. A base
 * passes through up to three steps: type62Rule or the plain amount, then floorAndCap, then
 * premiumOf, which applies the percentage. recordPremium, allowancePremium, type62Detail and
 * premiumBoxEdit chain these steps for their own input, so a change to one step reaches several
 * places. Results come back by value and no state is kept between calls, so the caller must store
 * them.
 */
#include "insurance/premiumrules.h"

namespace qevra::insurance {
namespace {

const Decimal kZero;

Decimal positive(const Decimal &d) { return d > kZero ? d : kZero; }
Decimal smaller(const Decimal &a, const Decimal &b) { return a < b ? a : b; }

// An unset item matches no line; without that test a line with a blank item would pass as the
// premium line. Only the line's code is trimmed here, because PremiumSettings::read already trims
// the setting.
bool isPremiumLine(const PremiumPayLine &l, const PremiumSettings &s)
{
    return !s.premiumItem.isEmpty() && l.sitemno.trimmed() == s.premiumItem;
}

} // namespace

const std::vector<IncomeTypeName> &incomeTypes()
{
    static const std::vector<IncomeTypeName> types = {
        {u"62", u"逾投保金額四倍之獎金"}, {u"63", u"非所屬投保單位給付之薪資所得"},
        {u"65", u"執行業務收入"},         {u"66", u"股利所得"},
        {u"67", u"利息所得"},             {u"68", u"租金收入"},
    };
    return types;
}

const QStringList &incomeTypeCodes()
{
    // Built once from incomeTypes(), so a type added there appears here in the same position.
    static const QStringList codes = [] {
        QStringList c;
        for (const IncomeTypeName &t : incomeTypes())
            c << QString::fromUtf16(t.code);
        return c;
    }();
    return codes;
}

QString incomeType(const QString &format, bool partTimer, const QString &current)
{
    // Blanks and case are evened out first, so " 9a " still gives 65.
    const QString f = format.trimmed().toUpper();
    if (f == u"9A" || f == u"9B")
        return QStringLiteral("65");
    if (f == u"51")
        return QStringLiteral("68");
    if (f == u"50")
        return partTimer ? QStringLiteral("63") : QStringLiteral("62");
    if (f == u"5A" || f == u"5B" || f == u"5C" || f == u"52")
        return QStringLiteral("67");
    if (f == u"54")
        return QStringLiteral("66");
    return current;
}

QString typeOnEmployee(const QString &format, bool partTimer, const QString &current)
{
    if (!partTimer)
        return current;
    if (format.trimmed().isEmpty())
        return QStringLiteral("63");
    // With the flag fixed at true, "50" gives 63 here, and an unknown format still keeps
    // `current`.
    return incomeType(format, true, current);
}

Type62 type62Rule(const Decimal &p, const Decimal &b, const Decimal &n, const Decimal &i, const Decimal &m)
{
    Type62 r;
    // A negative N or P adds nothing instead of lowering T, while B is added as it is.
    r.total = b + positive(n) + positive(p);
    const Decimal e = r.total - i * m;
    r.base = e >= p ? positive(p) : positive(e);
    return r;
}

Decimal amountRule(const Decimal &a, const Decimal &floor, const Decimal &cap)
{
    // Both limits are inclusive, and an amount that reaches the floor counts in full, not just the
    // excess: with a floor of 20000, 19999 gives 0 and 20000 gives 20000.
    if (a < floor)
        return kZero;
    if (a > cap)
        return cap;
    return a;
}

Decimal premiumOf(const Decimal &base, const Decimal &ratePercent, int decimals)
{
    // The rate is a percentage and rounding comes once, at the end: 12345 at 2.11 is 260.4795,
    // which is 260 with no decimals.
    return (base * ratePercent / Decimal(100)).round(decimals);
}

Decimal floorAndCap(const QString &type, const Decimal &base, const PremiumSettings &s)
{
    // Type 62 has no floor, so without this test a negative base would pass through smaller()
    // unchanged. A cap of 0 brings every base to 0, which is why refusal() treats it as missing.
    if (base <= kZero)
        return kZero;
    const QString t = type.trimmed();
    if (t == u"62")
        return smaller(base, s.cap);
    return amountRule(base, t == u"63" ? s.basicWage : s.floor, s.cap);
}

PlaceOptions PlaceOptions::of(PremiumPlace place)
{
    PlaceOptions o;
    if (place == PremiumPlace::Run) {
        o.setsType = true;
        o.additionsFromLines = true;
    }
    return o;
}

Decimal recordBonus(const PremiumRecord &r, const PremiumSettings &s)
{
    // Each line is rounded before it is summed: two lines of 10.4 with no decimals give 20, not
    // 21. The result is negative when marked deductions exceed additions; the later rules turn
    // that into a base of 0.
    Decimal p;
    for (const PremiumPayLine &l : r.additions)
        if (l.bonusmark && !isPremiumLine(l, s))
            p += l.price.round(s.priceDecimals);
    for (const PremiumPayLine &l : r.deductions)
        if (l.bonusmark && !isPremiumLine(l, s))
            p -= l.price.round(s.priceDecimals);
    return p;
}

Decimal bassamo(const PremiumRecord &r, bool exempt, const PremiumSettings &s)
{
    if (exempt)
        return kZero;
    // A set bossadd leaves the line out of this amount. No floor, cap or rate applies, and with
    // deductions counted the result may fall below 0.
    Decimal a;
    for (const PremiumPayLine &l : r.additions)
        if (!l.bossadd && !isPremiumLine(l, s))
            a += l.price.round(s.priceDecimals);
    if (s.employerWithDeductions)
        for (const PremiumPayLine &l : r.deductions)
            if (!l.bossadd && !isPremiumLine(l, s))
                a -= l.price.round(s.priceDecimals);
    return a;
}

RecordPremium recordPremium(PremiumPlace place, const PremiumSettings &s, const PremiumEmployee &e,
                            const PremiumRecord &r, const Decimal &n, const QDate &periodEnd)
{
    // The order matters: the type selects the base, the base gives the premium, the premium
    // decides the deduction line, and the totals need that line's new state.
    const PlaceOptions opt = PlaceOptions::of(place);
    RecordPremium out;
    PremiumFields &f = out.fields;

    // The type: the run sets it (an exempt employee's stays as it was), the
    // pay window keeps the record's.
    f.addfmt = r.addfmt.trimmed();
    if (opt.setsType && !e.exempt)
        f.addfmt = e.partTimer ? QStringLiteral("63") : QStringLiteral("62");

    const Decimal p = recordBonus(r, s);
    // Every non-exempt record except type 63 takes its base from this rule, an untyped one
    // included; the type then only decides in floorAndCap whether the floor applies.
    const Type62 t62 = type62Rule(p, e.bonuspay, n, e.healinsu, s.multiple);
    f.insuamo = e.healinsu;
    f.benddate = periodEnd;

    // Stays 0 for an exempt employee, so the premium is 0 too.
    Decimal base;
    if (e.exempt) {
        out.category = PremiumCategory::Exempt;
    } else if (f.addfmt == u"63") {
        out.category = PremiumCategory::PartTime;
        base = floorAndCap(f.addfmt, p, s);
    } else {
        out.category = f.addfmt == u"62" ? PremiumCategory::Bonus
                       : f.addfmt.isEmpty() ? PremiumCategory::Untyped
                                            : PremiumCategory::OtherType;
        base = floorAndCap(f.addfmt, t62.base, s);
    }
    f.baddhifee = base;
    f.addhifee = premiumOf(base, s.rate, s.amountDecimals);
    // Other types leave these four at 0, while the insured amount and period end above are set for
    // every type. An exempt employee whose record holds 62 still gets the figures, beside a
    // premium of 0.
    if (f.addfmt == u"62") {
        f.bbonus = e.bonuspay;
        f.nbonus = n;
        f.tnbonus = p;
        f.totbonus = t62.total;
    }
    f.bassamo = bassamo(r, e.exempt, s);

    // The premium line: under internal deduction it carries the premium, and
    // a premium of 0 or an exempt employee keeps none.
    if (s.internalDeduction) {
        // The item is filled in for Remove as well, so the caller knows which line to delete.
        // Without internal deduction the kind stays Keep.
        out.line.sitemno = s.premiumItem;
        if (!s.premiumItem.isEmpty() && !e.exempt && f.addhifee > kZero) {
            out.line.kind = PremiumLineChange::Kind::Set;
            out.line.amount = f.addhifee;
        } else {
            out.line.kind = PremiumLineChange::Kind::Remove;
        }
    }

    // Totals from the lines as they now stand.
    PremiumTotals &tt = out.totals;
    if (opt.additionsFromLines) {
        for (const PremiumPayLine &l : r.additions)
            tt.amounta += l.price.round(s.amountDecimals);
    } else {
        tt.amounta = r.amounta;
    }
    // The old premium line is skipped when it is being set or removed, or it would count twice.
    // With a deduction of 500, an old premium of 300 and a new one of 422, amountb is 922. Under
    // Keep an existing premium line counts like any other deduction.
    const bool replaceLine = out.line.kind != PremiumLineChange::Kind::Keep;
    for (const PremiumPayLine &l : r.deductions)
        if (!(replaceLine && isPremiumLine(l, s)))
            tt.amountb += l.price.round(s.amountDecimals);
    if (out.line.kind == PremiumLineChange::Kind::Set)
        tt.amountb += out.line.amount;
    tt.amount = tt.amounta - tt.amountb;
    tt.tamount = tt.amount - r.tax;
    return out;
}

bool allowanceNeedsPeriod(const std::vector<PremiumAllowanceLine> &lines)
{
    for (const PremiumAllowanceLine &l : lines)
        if (l.addfmt.trimmed() == u"62")
            return true;
    return false;
}

AllowancePremium allowancePremium(const PremiumSettings &s, int givetype,
                                  const std::vector<PremiumAllowanceLine> &lines,
                                  const QHash<QString, PremiumEmployee> &employees,
                                  const QHash<QString, Decimal> &n, const QDate &periodEnd)
{
    AllowancePremium out;
    if (givetype == 1) {
        out.error = QStringLiteral("S採合併薪資時，當月計算薪資時才計算補充保費");
        out.errorEnglish = QStringLiteral("SPay merged with the salary: the premium is computed by the payroll run");
        return out;
    }
    // One result per input line at the same index; skipped lines keep `changed` false. After the
    // error above the list is empty.
    out.lines.resize(lines.size());
    // Earlier bonus-marked lines of this document, per employee.
    QHash<QString, Decimal> earlier;
    for (size_t k = 0; k < lines.size(); ++k) {
        const PremiumAllowanceLine &l = lines[k];
        if (!l.bonusmark)
            continue;
        AllowanceLinePremium &r = out.lines[k];
        r.changed = true;
        const QString who = l.salesno.trimmed();
        // An employee absent from the hash counts as B 0, I 0 and not exempt.
        const PremiumEmployee e = employees.value(who);
        const QString type = l.addfmt.trimmed();
        const Decimal amount = l.payprice.round(s.priceDecimals);
        Decimal base;
        if (type == u"62") {
            r.bonusFields = true;
            r.bbonus = e.bonuspay;
            // With N 100000 and two marked lines of 20000 for one employee, the second line sees
            // 120000.
            r.nbonus = n.value(who) + earlier.value(who);
            r.tnbonus = amount;
            const Type62 t = type62Rule(amount, e.bonuspay, r.nbonus, e.healinsu, s.multiple);
            r.totbonus = t.total;
            r.insuamo = e.healinsu;
            r.benddate = periodEnd;
            base = floorAndCap(type, t.base, s);
        } else {
            base = floorAndCap(type, amount, s);
        }
        // Cleared only after the bonus fields are filled, so an exempt employee's line still shows
        // them.
        if (e.exempt)
            base = kZero;
        r.baddhifee = base;
        r.addhifee = premiumOf(base, s.rate, s.amountDecimals);
        // Added after the line's own calculation, so that it never counts itself. Marked lines of
        // every type go in, so line order affects the type-62 results.
        earlier[who] += amount;
    }
    return out;
}

DetailPremium type62Detail(const Decimal &total, const Decimal &insured, const Decimal &payment,
                           const PremiumSettings &s)
{
    // Starts from the given total instead of adding up B, N and P, so a total typed by hand is
    // respected. From here on the steps match type62Rule and floorAndCap.
    const Decimal e = total - insured * s.multiple;
    const Decimal base = e >= payment ? positive(payment) : positive(e);
    DetailPremium d;
    d.base = floorAndCap(QStringLiteral("62"), base, s);
    d.premium = premiumOf(d.base, s.rate, s.amountDecimals);
    return d;
}

PremiumBoxes premiumBoxEdit(PremiumBox left, PremiumBoxes v, const PremiumSettings &s)
{
    switch (left) {
    case PremiumBox::Bonus:
        // Only this box refreshes the total; the fallthrough then recomputes base and premium from
        // it, as for the other two boxes.
        v.totbonus = v.bbonus + positive(v.nbonus) + positive(v.tnbonus);
        [[fallthrough]];
    case PremiumBox::Insured:
    case PremiumBox::Total: {
        const DetailPremium d = type62Detail(v.totbonus, v.insuamo, v.tnbonus, s);
        v.baddhifee = d.base;
        v.addhifee = d.premium;
        break;
    }
    case PremiumBox::Base:
        // A typed base is taken without floor or cap and stays in its box as typed; a negative one
        // gives a premium of 0.
        v.addhifee = premiumOf(positive(v.baddhifee), s.rate, s.amountDecimals);
        break;
    }
    return v;
}

} // namespace qevra::insurance
