/*
 * Answers insured amounts, premiums and pension wages from the LABOR, HEALTH and RETLAB tables,
 * read once into memory, and works out premiums from rates. GradeTables::load reads the three
 * tables, sorts the labor and health grades for binary search and indexes the pension bands by the
 * points where their answer can change. The lookups then need no database. The bands stay in the
 * order of their tag, because two of the rules below depend on it.
 */
#include "insurance/gradelookup.h"
#include "database/database.h"
#include <algorithm>

namespace qevra::insurance {
namespace {

const Decimal kPercent = Decimal::fromUnits(1, 2); // 0.01
// The index of a column is the number of charged dependants, so the highest number that can be
// charged is 5.
constexpr int kHealthColumns = 6;                   // hcost, hcost1 .. hcost5

Decimal number(const db::Cursor &c, int column)
{
    return c.value(column).value<Decimal>();
}

// Reads a table in the order of its tag; calls row(cursor, columns) on each row.
template <typename Row>
bool readTable(db::Database &db, QStringView table, QStringView tag, const QStringList &fields,
               Row &&row, QString *error)
{
    std::optional<db::Cursor> c = db.selectTable(table, tag);
    if (!c) {
        if (error)
            *error = table.toString() + QStringLiteral(": ") + db.lastError();
        return false;
    }
    // All fields are resolved before the first row is handed out, so a missing field fails the
    // read without a single call to row.
    std::vector<int> columns;
    for (const QString &f : fields) {
        columns.push_back(c->columnIndex(f));
        if (columns.back() < 0) {
            if (error)
                *error = table.toString() + QStringLiteral(": no field ") + f;
            return false;
        }
    }
    for (c->first(); !c->eof(); c->skip())
        row(*c, columns);
    return true;
}

// One grade per amount, ascending; the row stored first gives the premiums.
void keepFirstOfEachAmount(std::vector<GradeTables::Grade> &grades)
{
    // The sort must be stable: rows of equal amount keep their stored order, and unique() then
    // keeps the first of them. With a plain sort, either row's premiums could survive.
    std::stable_sort(grades.begin(), grades.end(),
                     [](const auto &a, const auto &b) { return a.insured < b.insured; });
    grades.erase(std::unique(grades.begin(), grades.end(),
                             [](const auto &a, const auto &b) { return a.insured == b.insured; }),
                 grades.end());
}

Decimal insuredFor(const std::vector<GradeTables::Grade> &grades, const Decimal &wage)
{
    if (grades.empty())
        return {};
    // Takes the lowest grade not below the wage, and the top grade for wages beyond it. With
    // grades 27470, 28800 and 30300, a wage of 28000 gives 28800, 28800 gives itself and 50000
    // gives 30300. This relies on the ascending order made by keepFirstOfEachAmount.
    auto it = std::lower_bound(grades.begin(), grades.end(), wage,
                               [](const auto &g, const Decimal &w) { return g.insured < w; });
    return it == grades.end() ? grades.back().insured : it->insured;
}

Premium premiumFor(const std::vector<GradeTables::Grade> &grades, const Decimal &insured, int column)
{
    auto it = std::lower_bound(grades.begin(), grades.end(), insured,
                               [](const auto &g, const Decimal &w) { return g.insured < w; });
    // Only an exact grade amount returns with the flag false.
    if (it != grades.end() && it->insured == insured)
        return {it->premium[column], false};
    // Not insured (0) costs nothing; a negative amount is no grade at all.
    if (insured.sign() <= 0 || grades.empty())
        return {Decimal(), !insured.isZero()};
    // An amount between grades takes the next higher one, and one above them all steps back to the
    // last; the list is known not to be empty here. With grades 28800 and 30300, 29000 gives the
    // premium of 30300 with the flag true.
    if (it == grades.end())
        --it;
    return {it->premium[column], true};
}

// Says which band wins when several hold the same wage: the one with the smallest retlabor, or the
// first in table order.
enum class Overlap { SmallestWage, FirstStored };

// The band of a wage; evaluated at the points of the bands' index.
GradeTables::BandHit findBand(const std::vector<GradeTables::Band> &bands, const BandPoint &wage, Overlap overlap)
{
    const int n = int(bands.size());
    int best = -1;
    for (int i = 0; i < n; ++i) {
        const auto &b = bands[i];
        // Both limits belong to the band.
        if (wage.atLeast(b.paydown) && wage.atMost(b.payup)) {
            if (overlap == Overlap::FirstStored)
                return {i};
            // The strict comparison leaves the earlier band in place when two have the same
            // retlabor.
            if (best < 0 || b.retlabor < bands[best].retlabor)
                best = i;
        }
    }
    if (best >= 0)
        return {best};
    // Zero, a negative wage or an empty table gives a default hit, which the callers test by its
    // row before reading a band.
    if (!wage.above(Decimal()) || n == 0)
        return {};
    // In a gap or below the first band: the band above, the lowest paydown over the wage.
    for (int i = 0; i < n; ++i) {
        const auto &b = bands[i];
        if (wage.atLeast(b.paydown))
            continue;
        // With bands 1 to 1500 and 1501 to 3000, a wage of 1500.5 lies in the gap and takes the
        // second. For equal paydowns the smaller retlabor decides under SmallestWage, and the
        // earlier row under FirstStored.
        if (best < 0 || b.paydown < bands[best].paydown
            || (overlap == Overlap::SmallestWage && b.paydown == bands[best].paydown
                && b.retlabor < bands[best].retlabor))
            best = i;
    }
    if (best >= 0)
        return {best};
    // The wage is above every band: the last one in table order answers, marked as exceeded.
    return {n - 1, true};
}

} // namespace

ChargedDependants chargedDependants(int people2, QStringView capSetting)
{
    ChargedDependants r;
    // A negative count is only flagged; no number is charged for it here.
    if (people2 < 0) {
        r.negative = true;
        return r;
    }
    const QStringView cap = capSetting.trimmed();
    int limit = kHealthColumns - 1;
    // Only the first character of the setting counts, and only 1 to 9. It can lower the limit of 5
    // but not raise it: "3" with 4 dependants charges 3 and sets capped, while "7", "0" or blank
    // leaves 5.
    if (!cap.isEmpty() && cap.front() >= u'1' && cap.front() <= u'9')
        limit = std::min(limit, int(cap.front().unicode() - u'0'));
    r.charged = std::min(people2, limit);
    r.capped = people2 > limit;
    return r;
}

LaborShares laborShares(const Decimal &insured, const LaborRates &rates)
{
    auto part = [&](const Decimal &rate, const Decimal &share) {
        // Every part is rounded to a whole amount before the parts are added. For 28800 with lrate
        // 11, wrate 1 and sefrate 20, the parts 633.6 and 57.6 become 634 and 58, together 692;
        // rounding the sum 691.2 would give 691.
        return (insured * rate * kPercent * share * kPercent).round(0);
    };
    LaborShares s;
    s.employee = part(rates.lrate, rates.sefrate) + part(rates.wrate, rates.sefrate);
    // The jbrate and pyrate parts fall on the employer in full, so no share is applied to them.
    s.employer = part(rates.lrate, rates.bossrate) + part(rates.wrate, rates.bossrate)
               + (insured * rates.jbrate * kPercent).round(0) + (insured * rates.pyrate * kPercent).round(0);
    s.government = part(rates.lrate, rates.govrate) + part(rates.wrate, rates.govrate);
    return s;
}

HealthPremiums healthPremiums(const Decimal &insured, const Decimal &allowance, const HealthRates &rates)
{
    HealthPremiums p;
    // The allowance comes off the rounded amount of one person and is therefore multiplied too.
    // For 30000, hrate 5, sefrate 30 and allowance 50, own is 450 - 50 = 400, and with two
    // dependants hcost[2] is 1200.
    const Decimal own = (insured * rates.hrate * kPercent * rates.sefrate * kPercent).round(0) - allowance;
    for (int n = 0; n < kHealthColumns; ++n)
        p.hcost[n] = own * Decimal(n + 1);
    // hfamrate is added to 1 as a plain factor, not a percentage, and the product is rounded once
    // at the end. For 30000, hrate 5, bossrate 60 and hfamrate 0.5 this gives 1350.
    p.comcost = (insured * rates.hrate * kPercent * rates.bossrate * kPercent * (Decimal(1) + rates.hfamrate)).round(0);
    return p;
}

std::optional<GradeTables> GradeTables::load(db::Database &db, QString *error)
{
    GradeTables t;
    // The rates are taken from the first row in tag order only; later rows add just their grade.
    bool first = true;
    const bool laborOk = readTable(
        db, u"LABOR", u"laborn",
        {QStringLiteral("laboinsu"), QStringLiteral("laboprice"), QStringLiteral("lrate"),
         QStringLiteral("sefrate"), QStringLiteral("bossrate"), QStringLiteral("govrate"),
         QStringLiteral("jbrate"), QStringLiteral("pyrate"), QStringLiteral("wrate")},
        [&](const db::Cursor &c, const std::vector<int> &f) {
            Grade g;
            g.insured = number(c, f[0]);
            g.premium[0] = number(c, f[1]);
            t.m_labor.push_back(g);
            if (first) {
                t.m_laborRates = {number(c, f[2]), number(c, f[3]), number(c, f[4]), number(c, f[5]),
                                  number(c, f[6]), number(c, f[7]), number(c, f[8])};
                first = false;
            }
        },
        error);
    if (!laborOk)
        return std::nullopt;

    // Set again for the second table; otherwise the health rates would never be filled.
    first = true;
    const bool healthOk = readTable(
        db, u"HEALTH", u"healthn",
        {QStringLiteral("healinsu"), QStringLiteral("hcost"), QStringLiteral("hcost1"),
         QStringLiteral("hcost2"), QStringLiteral("hcost3"), QStringLiteral("hcost4"),
         QStringLiteral("hcost5"), QStringLiteral("hrate"), QStringLiteral("sefrate"),
         QStringLiteral("bossrate"), QStringLiteral("govrate"), QStringLiteral("hfamrate")},
        [&](const db::Cursor &c, const std::vector<int> &f) {
            Grade g;
            g.insured = number(c, f[0]);
            for (int n = 0; n < kHealthColumns; ++n)
                g.premium[n] = number(c, f[1 + n]);
            t.m_health.push_back(g);
            if (first) {
                t.m_healthRates = {number(c, f[7]), number(c, f[8]), number(c, f[9]), number(c, f[10]),
                                   number(c, f[11])};
                first = false;
            }
        },
        error);
    if (!healthOk)
        return std::nullopt;

    const bool bandsOk = readTable(
        db, u"RETLAB", u"retlabn",
        {QStringLiteral("paydown"), QStringLiteral("payup"), QStringLiteral("retlabor")},
        [&](const db::Cursor &c, const std::vector<int> &f) {
            // Kept in the order read, as FirstStored and the band for wages above all others go by
            // position.
            t.m_bands.push_back({number(c, f[0]), number(c, f[1]), number(c, f[2])});
        },
        error);
    if (!bandsOk)
        return std::nullopt;

    // Must come before any lookup, because the binary searches need ascending amounts without
    // duplicates.
    keepFirstOfEachAmount(t.m_labor);
    keepFirstOfEachAmount(t.m_health);
    // The answer can change only just above zero, at a paydown and just past a payup, so
    // evaluating findBand at these points covers all wages between them.
    std::vector<BandPoint> points{BandPoint::justAbove(Decimal())};
    for (const Band &b : t.m_bands) {
        points.push_back(BandPoint::at(b.paydown));
        points.push_back(BandPoint::justAbove(b.payup));
    }
    // The hits hold row numbers into m_bands, so the bands must be complete here and must not be
    // reordered afterwards.
    t.m_smallestWage.build(points, [&](const BandPoint &w) { return findBand(t.m_bands, w, Overlap::SmallestWage); });
    t.m_firstStored.build(points, [&](const BandPoint &w) { return findBand(t.m_bands, w, Overlap::FirstStored); });
    return t;
}

Decimal GradeTables::getlabinsu(const Decimal &wage) const
{
    return insuredFor(m_labor, wage);
}

Decimal GradeTables::gethealinsu(const Decimal &wage) const
{
    return insuredFor(m_health, wage);
}

Premium GradeTables::getlabprice(const Decimal &insured) const
{
    // Labor grades fill only column 0.
    return premiumFor(m_labor, insured, 0);
}

Premium GradeTables::gethealprice(const Decimal &insured, int charged) const
{
    // Clamping keeps the index within the six columns: 8 reads the column for 5 dependants and -1
    // the one for none.
    return premiumFor(m_health, insured, std::clamp(charged, 0, kHealthColumns - 1));
}

PensionWage GradeTables::getretlabor(const Decimal &wage) const
{
    const BandHit &hit = m_smallestWage.find(wage);
    if (hit.row < 0)
        return {};
    return {m_bands[hit.row].retlabor, hit.above};
}

PensionWage GradeTables::getretwage(const Decimal &wage) const
{
    // Differs from getretlabor only in the index used, so the two can disagree only where the
    // choice among bands depends on the overlap rule.
    const BandHit &hit = m_firstStored.find(wage);
    if (hit.row < 0)
        return {};
    return {m_bands[hit.row].retlabor, hit.above};
}

PensionAmount GradeTables::getretprice(const Decimal &wage, const Decimal &ratePercent) const
{
    const BandHit &hit = m_firstStored.find(wage);
    if (hit.row < 0)
        return {};
    // The rate applies to the retlabor of the band and not to the wage itself: a wage whose band
    // has 30300 gives 1818 at 6 percent.
    return {(m_bands[hit.row].retlabor * ratePercent * kPercent).round(0), hit.above};
}

} // namespace qevra::insurance
