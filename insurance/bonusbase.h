#pragma once
// The accumulated bonus base without windows: the work list of salesbonus
// and its save, zeroing, default list, recalculation, import and bring-in,
// and the period update of upbonus. Every writer of SALES writes only the
// bonus fields and their copies, in one transaction.
//
//   std::vector<BonusRow> list = ...;                     // the clerk's rows
//   BonusWrite w = BonusBase::save(db, list, u"011301", QDate(2024, 1, 31));
//   if (!w.message.isEmpty()) msgbox(w.message, w.messageEnglish);
//
//   UpdateRequest u{month, start, end, fromCode, toCode};
//   BonusWrite r = BonusBase::update(db, env, u);          // SALES, then 120(10)
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace qevra {
class RunEnv;
}
namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct BonusRow {
    QString salesno, salesname;
    QDate startdate;
    QString deptno;
    Decimal bonuspay;
    QString note;
    QString pmonth;
    QDate bonusdate;
};

// The outcome of a press: empty message and ok when done; else the box to
// show (its kind letter first).
struct BonusWrite {
    bool ok = false;
    QString message, messageEnglish;
    int changed = 0;   // employees whose bonus was set
};

struct RecalcRange {
    QDate start, end;
    QString salesFrom, salesTo, deptFrom, deptTo;
};

struct BringInRange {
    QString salesFrom, salesTo, jobFrom, jobTo;
    int payKind = 1;   // 1..4 the pay kind, 5 every kind
    QString deptno;    // blank: every department
    QDate today;
};

struct UpdateRequest {
    QString month;     // 累計月份
    QDate start, end;
    QString salesFrom, salesTo;
};

// A check run inside a writer's transaction before it commits; false
// rolls the write back (tests inject a failure with it).
using WriteCheck = std::function<bool(db::Database &)>;

class BonusBase {
public:
    // "資料存檔": every employee's copies, then each row with an amount sets
    // its employee's bonus, month and date (a later row of the same code wins).
    static BonusWrite save(db::Database &db, const std::vector<BonusRow> &list, const QString &openingMonth,
                           const QDate &endDate, const WriteCheck &check = {});
    // "期初歸零": the same, each row with an amount zeroing its employee.
    static BonusWrite zero(db::Database &db, const std::vector<BonusRow> &list, const WriteCheck &check = {});
    // "存為預設": BPBONUS rewritten from the list (names and start dates from SALES).
    static BonusWrite storeDefault(db::Database &db, const std::vector<BonusRow> &list, const QString &openingMonth,
                                   const QDate &endDate);
    // "載入預設": the rows of BPBONUS (department and note empty).
    static std::vector<BonusRow> loadDefault(db::Database &db, QString *error = nullptr);
    // "重新計算": the employees of the ranges in code order, each with its
    // default amount plus the period's bonus.
    static std::vector<BonusRow> recalculate(db::Database &db, const RecalcRange &range, int priceDecimals,
                                             QString *error = nullptr);
    // "代員工": the employees of the range still employed on `today`, with
    // their current bonus.
    static std::vector<BonusRow> bringIn(db::Database &db, const BringInRange &range, QString *error = nullptr);
    // Names, start dates and departments of the rows' employees from SALES.
    static bool fillFromEmployees(db::Database &db, std::vector<BonusRow> &list, QString *error = nullptr);

    // The upbonus press: refused when the period starts after its end or not
    // after 120(10); SALES in one transaction, 120(10) through the merged
    // store write before it commits, then a line in the operation log.
    static BonusWrite update(db::Database &db, RunEnv &env, const UpdateRequest &request,
                             const WriteCheck &check = {});
    // 累計月份 of an end date: the era year in four digits and the month.
    static QString monthOf(const QDate &end);
};

// The import file: a heading, then code, amount and note by position.
struct BonusImport {
    std::vector<BonusRow> rows;
    QString error, errorEnglish;   // the file is missing, unreadable or has a bad amount
};
BonusImport importBonusFile(const QString &path);
// The sample file: the heading line only, in code page 950. The path
// written, empty on failure.
QString writeBonusSample(const QString &folder, QString *error = nullptr);

} // namespace qevra::insurance
