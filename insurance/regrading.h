#pragma once
// The batch re-grading behind chglh, without a window: the load reads the
// selection's SALES rows, their SAITEM rows, the item codes of SITEM, the
// grade tables and the tax table once each (statements stay flat however
// many employees), evaluates the four reference-wage formulas (compiled
// once) over one store of item amounts reset per employee, and grades each
// employee through GradeTables and TaxTable. The save writes the chosen
// groups of the ticked rows into SALES and the existing SAITEM rows in one
// transaction.
//
//   RegradeSettings s = RegradeSettings::fromFlags();
//   RegradeLoad l = Regrading::load(db, selection, s);   // l.rows, l.notes
//   ... the clerk ticks and corrects l.rows ...
//   QString err = Regrading::save(db, l.rows, groups, s); // empty when written
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct RegradeRow {
    QString salesno;
    QString salesname;
    Decimal salaryb, laboinsu, healinsu, retlabor;                 // SALES, old
    Decimal labprice, healprice, retlprice, retlfprice, taxprice;   // SAITEM, old
    Decimal newlab, newheal, newretl, newlabp, newhealp, newretlp, newretlfp, newtaxp;
    bool ckmark = false;
    Decimal salarybl, salarybh, salarybt, salarybrl;               // reference wages
    // Where the save writes: the SALES row and the employee's first SAITEM
    // row of each item (0: none).
    qint64 salesRecno = 0;
    qint64 labRecno = 0, healRecno = 0, taxRecno = 0, retRecno = 0, compRecno = 0, selfRecno = 0;
};

struct RegradeSelection {
    QString salesFrom, salesTo, deptFrom, deptTo;
    QString labFormula, healFormula, taxFormula, retFormula;   // blank: the base pay
};

struct RegradeSettings {
    QString labItem, healItem, taxItem, retItem, compItem, selfItem;
    QString dependantCap;   // get2mark(80,1)
    Decimal retRate;        // get2mark(366,5), percent
    QString taxSetting;     // get2mark(373,1): "!" the tax formula is the tax
    static RegradeSettings fromFlags();
};

struct RegradeLoad {
    std::vector<RegradeRow> rows;
    // What the clerk should look at, one line per employee and cause: a
    // capped or negative dependants count, an off-grade insured amount, a
    // wage above the pension table, a formula that failed.
    QStringList notes;
    QString error;   // a source could not be read
};

struct RegradeGroups {
    bool labor = false, pension = false, health = false, selfContribution = false, tax = false;
    bool any() const { return labor || pension || health || selfContribution || tax; }
    static RegradeGroups all() { return {true, true, true, true, true}; }
};

class Regrading {
public:
    static RegradeLoad load(db::Database &db, const RegradeSelection &selection, const RegradeSettings &settings);
    // Writes the ticked rows; the reason when nothing was written.
    static QString save(db::Database &db, const std::vector<RegradeRow> &rows, const RegradeGroups &groups,
                        const RegradeSettings &settings);
    // "反向選": every tick inverted, the rows in employee-number order.
    static void invertTicks(std::vector<RegradeRow> &rows);
};

} // namespace qevra::insurance
