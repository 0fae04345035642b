#pragma once
// The monthly insurance and pension records behind hltfam, without a window.
// gather reads each source once for the month (the premium and pension pay
// lines with their pay records' departments, the employees, the insured
// dependants, the grade tables' first rows, the month's stored records) and
// builds one record per employee; write numbers them from SEQNO.hltseqno
// (one number per record, its dependant lines share it) and appends them in
// one transaction, the month's old records deleted in the same transaction
// when they are replaced. deleteMonth removes a month's records and lines in
// one transaction.
//
//   MonthlySettings s = MonthlySettings::fromFlags();
//   MonthlyGather g = MonthlyRecords::gather(db, u"011505", s, today);
//   if (!g.existing.isEmpty()) ...ask: replace, leave out or cancel...
//   MonthlyResult r = MonthlyRecords::write(db, g, ExistingRecords::Replace, s);
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct MonthlySettings {
    QString labCode, healCode, penCode;   // three-character item codes
    QString selfItem;                     // six-character voluntary contribution item
    Decimal oldRate;                      // old-scheme rate, percent
    bool additions = false;               // premiums collected as addition lines too
    QString prefix;                       // start letter of the record numbers
    static MonthlySettings fromFlags();
};

// The start letter of the record numbers, get2mark(82,1); "0" (a fresh
// setting) when blank.
QString recordPrefix();
// get2mark(83,1): records numbered from the counter (anything but "1", typed).
bool serialRecordNumbers();

struct MonthlyLine {
    int line_no = 0;
    QString salesno, famidno, famp, famname;
    Decimal famcost;
};

struct MonthlyRecord {
    QString tradeno;
    QDate datadate;
    QString salesno, deptno, pmonth;
    Decimal hcomcost, lcomcost, healp, labop;
    int oldmk = 0;
    Decimal retlabm, retlabself, laboinsu, healinsu;
    int people2 = 0, people1 = 0;
    std::vector<MonthlyLine> lines;
};

struct StoredRecord {
    QString tradeno, salesno;
};

struct MonthlyGather {
    QString month;                        // the month key as stored (no trailing blanks)
    std::vector<MonthlyRecord> records;   // in the order they were made
    std::vector<StoredRecord> existing;   // the month's records already on file
    bool payRecords = false;              // the month has pay records to take the premiums from
    QString error;                        // a source could not be read
};

enum class ExistingRecords { Replace, LeaveOut };

struct MonthlyResult {
    int written = 0;
    int replaced = 0;       // old records deleted
    int leftOut = 0;        // employees that already had a record
    QString error;          // empty when written
};

// The dependants' parts of a health premium: ROUND(premium / (people2 + 1))
// for each of the first people2 insured dependants, 0 for further ones; the
// insured person keeps the premium less their sum.
std::vector<Decimal> dependantShares(const Decimal &premium, int people2, int insuredDependants);

class MonthlyRecords {
public:
    // month: the month key (six characters; blanks around are ignored).
    static MonthlyGather gather(db::Database &db, const QString &month, const MonthlySettings &settings,
                                const QDate &today);
    static MonthlyResult write(db::Database &db, const MonthlyGather &gathered, ExistingRecords existing,
                               const MonthlySettings &settings);
    // Number of records deleted (0: the month holds none), -1 on failure.
    static int deleteMonth(db::Database &db, const QString &month, QString *error = nullptr);
    // The month's records on file, in number order.
    static std::vector<StoredRecord> stored(db::Database &db, const QString &month, QString *error = nullptr);
};

} // namespace qevra::insurance
