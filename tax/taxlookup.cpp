/*
 * Turns a taxable amount and a number of dependants into a tax, from bands read once from the
 * database. load reads the bands in line order and indexes the answers of findBand at their
 * boundaries, so lookup neither scans the bands nor asks the database. lookup settles the skip
 * setting first, then the column, then the band; withholdingLine wraps its result for the payroll.
 */
#include "tax/taxlookup.h"
#include "database/database.h"
#include <algorithm>

namespace qevra::tax {

namespace {

// The band of an amount (-1: none) and how it was found; evaluated at the
// points of the table's index.
TaxTable::Hit findBand(const std::vector<TaxTable::Band> &bands, const BandPoint &amount)
{
    using Fill = TaxTable::Fill;
    const int n = int(bands.size());
    for (int i = 0; i < n; ++i)
        if (amount.atLeast(bands[i].taxdown) && amount.atMost(bands[i].taxup))
            return {i, Fill::InBand};
    // Between bands or above the table: the band below, the highest taxdown under the amount.
    int best = -1;
    bool bandAbove = false;
    for (int i = 0; i < n; ++i) {
        // The strict comparison keeps the earlier row when two bands share a lower bound. With
        // bands 0 to 1000 and 1001 to 2000, the amount 1000.5 gets the first band as BelowGap and
        // 2500 gets the second as AboveTable.
        if (amount.atLeast(bands[i].taxdown) && (best < 0 || bands[best].taxdown < bands[i].taxdown))
            best = i;
        if (!amount.atLeast(bands[i].taxdown))
            bandAbove = true;
    }
    if (best < 0)
        return {-1, Fill::InBand};   // below the first band: no tax
    return {best, bandAbove ? Fill::BelowGap : Fill::AboveTable};
}

} // namespace

std::optional<TaxTable> TaxTable::load(db::Database &db, QStringView skipSetting, QString *error)
{
    TaxTable t;
    t.m_skip = skipSetting.trimmed() == u"!";
    if (t.m_skip)
        return t;
    std::optional<db::Cursor> c = db.selectTable(u"TAX", u"taxn");
    if (!c) {
        if (error)
            *error = QStringLiteral("TAX: ") + db.lastError();
        return std::nullopt;
    }
    std::array<int, 2 + kTaxColumns> f{};
    f[0] = c->columnIndex(u"taxdown");
    f[1] = c->columnIndex(u"taxup");
    for (int n = 0; n < kTaxColumns; ++n)
        f[2 + n] = c->columnIndex(n == 0 ? QStringLiteral("tcost") : QStringLiteral("tcost%1").arg(n));
    if (std::find(f.begin(), f.end(), -1) != f.end()) {
        if (error)
            *error = QStringLiteral("TAX: fields missing");
        return std::nullopt;
    }
    for (c->first(); !c->eof(); c->skip()) {
        Band b;
        b.taxdown = c->value(f[0]).value<Decimal>();
        b.taxup = c->value(f[1]).value<Decimal>();
        for (int n = 0; n < kTaxColumns; ++n)
            b.tcost[n] = c->value(f[2 + n]).value<Decimal>();
        t.m_bands.push_back(b);
    }
    // The answer can change only where an amount reaches a taxdown or passes a taxup, so these
    // points are enough to describe every amount between them.
    std::vector<BandPoint> points;
    for (const Band &b : t.m_bands) {
        points.push_back(BandPoint::at(b.taxdown));
        points.push_back(BandPoint::justAbove(b.taxup));
    }
    t.m_index.build(points, [&](const BandPoint &amount) { return findBand(t.m_bands, amount); });
    return t;
}


TaxResult TaxTable::lookup(const Decimal &amount, int dependants) const
{
    TaxResult r;
    if (m_skip) {
        r.tax = amount;
        r.tableSkipped = true;
        return r;
    }
    // A count outside the columns is clamped and flagged: -2 reads column 0, 15 reads column 11.
    int column = dependants;
    if (dependants < 0) {
        column = 0;
        r.negative = true;
    } else if (dependants >= kTaxColumns) {
        column = kTaxColumns - 1;
        r.lastColumn = true;
    }
    if (m_bands.empty()) {
        r.emptyTable = true;
        return r;
    }
    const Hit hit = m_index.find(amount);
    // Band -1 leaves the tax at its initial value. It comes with InBand, so neither flag below is
    // raised.
    if (hit.band >= 0)
        r.tax = m_bands[hit.band].tcost[column];
    r.aboveTable = hit.fill == Fill::AboveTable;
    r.belowGap = hit.fill == Fill::BelowGap;
    return r;
}

WithholdingLine withholdingLine(const TaxTable &table, const Decimal &formulaValue, int people1)
{
    WithholdingLine line;
    line.result = table.lookup(formulaValue, people1);
    line.price = line.result.tax;
    line.saleprice = formulaValue;
    line.tradeqty = Decimal(1);
    line.unit = QStringLiteral("月");
    return line;
}

} // namespace qevra::tax
