#pragma once
// The one home of the withholding-tax lookup: a taxable amount and a number
// of dependants become the tax of the monthly withholding table TAX. The
// payroll run, the pay-record recalculation, the employee window and the
// re-grading all ask here; none keeps a copy.
//
//   QString err;
//   auto table = TaxTable::load(db, get2mark(373, 1), &err); // TAX once, in line order
//   if (!table) ...report err...
//   TaxResult r = table->lookup(amount, people1);
//   WithholdingLine line = withholdingLine(*table, formulaValue, people1);
//
// Bands read as [taxdown, next taxdown): the first row in line order whose
// taxdown <= amount <= taxup gives the band (overlaps: the lower line
// number); an amount no band holds is taxed by the band below it (the row of
// the highest taxdown under it), an amount above the table by the top band;
// below the first band, and on an empty table, the tax is 0. The amount is
// compared unrounded. After load nothing touches the database. Flags tell the
// caller what to report; the caller names the employee.
#include "runtime/bandindex.h"
#include "runtime/decimal.h"
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::tax {

constexpr int kTaxColumns = 12; // tcost, tcost1 .. tcost11

struct TaxResult {
    Decimal tax;
    bool lastColumn = false;   // more than 11 dependants: tcost11 was read
    bool negative = false;     // a count below 0: tcost was read
    bool tableSkipped = false; // the setting "!": the amount itself is the tax
    bool emptyTable = false;   // TAX holds no band: tax 0
    bool aboveTable = false;   // above every band: the top band's tax
    bool belowGap = false;     // in a gap between bands: the band below's tax
};

// The payroll run's withholding line, by the fields of the pay line.
struct WithholdingLine {
    Decimal price;     // the amount: the tax
    Decimal saleprice; // the unit amount: the formula's value
    Decimal tradeqty;  // 1
    QString unit;      // "月"
    TaxResult result;
};

class TaxTable {
public:
    // Reads TAX once in line_no order, unless `skipSetting` (get2mark(373,1))
    // is "!": then the table is not read and every lookup gives the amount.
    // nullopt (with the reason in *error) when TAX cannot be read: never an
    // empty table.
    static std::optional<TaxTable> load(db::Database &db, QStringView skipSetting, QString *error = nullptr);

    TaxResult lookup(const Decimal &amount, int dependants) const;
    bool skipsTable() const { return m_skip; }

    struct Band {
        Decimal taxdown, taxup;
        std::array<Decimal, kTaxColumns> tcost;
    };
    enum class Fill { InBand, BelowGap, AboveTable };
    struct Hit {
        int band = -1;
        Fill fill = Fill::InBand;
    };

private:
    TaxTable() = default;
    bool m_skip = false;
    std::vector<Band> m_bands; // line order
    BandIndex<Hit> m_index;    // the row of each stretch (-1 for none) and how it was found
};

WithholdingLine withholdingLine(const TaxTable &table, const Decimal &formulaValue, int people1);

} // namespace qevra::tax
