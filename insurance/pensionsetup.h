#pragma once
// The pension set-up batch behind retlabsa, without a window: the load reads
// the selection's SALES rows and the pension table once and proposes each
// employee's contribution wage and amount through GradeTables; the save
// writes the four SALES fields and creates or updates the pension item (and
// the negative compensating item when the contribution is added on top of
// pay) in one transaction.
//
//   PensionSetupLoad l = PensionSetup::load(db, selection, settings);
//   ... the clerk corrects l.rows (amountFor() when a wage is typed) ...
//   QString err = PensionSetup::save(db, l.rows, settings);
#include "insurance/gradelookup.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct PensionRow {
    QString salesno, salesname, kindno, jobno, retaccno;
    int oldmk = 0;
    Decimal retlabor, payprice, oldtyear;
    qint64 salesRecno = 0;
    QDate datadate;                   // the employee's, for an added item
    qint64 retRecno = 0, compRecno = 0;   // the employee's first row of each item, 0 none
};

struct PensionSelection {
    QString salesFrom, salesTo, deptFrom, deptTo, kindFrom, kindTo, jobFrom, jobTo;
};

struct PensionSettings {
    Decimal rate;            // get2mark(366,5), percent
    QString retItem;         // get2mark(360,3)
    QString compItem;        // get2mark(363,3)
    bool addedOn = false;    // get2mark(371,1) == "1"
    static PensionSettings fromFlags();
};

struct PensionSetupLoad {
    std::vector<PensionRow> rows;
    QStringList notes;       // employees whose wage lay above the table
    QString error;
    std::optional<GradeTables> grades;   // for amounts of typed wages
};

class PensionSetup {
public:
    static PensionSetupLoad load(db::Database &db, const PensionSelection &selection, const PensionSettings &settings);
    // The amount of a typed contribution wage, by the row's old-scheme flag.
    static Decimal amountFor(const GradeTables &grades, const Decimal &wage, int oldmk, const PensionSettings &settings);
    // Writes every row whose employee exists; the reason when nothing was written.
    static QString save(db::Database &db, const std::vector<PensionRow> &rows, const PensionSettings &settings);
};

} // namespace qevra::insurance
