#pragma once
// The batch job-grade and base-pay change: fill a grid of employees over four
// ranges, propose the next grade of the grade amounts (JOBSITEM) or keep
// everything, and save every row in one transaction over SALES, SAITEM and
// PAYMV. Each source is read once for the whole selection.
//
//   ChgJob job(db, ChgJobSettings::fromRun());
//   if (job.fill(ranges, item)) {         // "W無此期間資料" when empty
//       job.gradeStep(item);              // or job.noChange(item)
//       job.rows()[3].nsalaryb = Decimal(32000);
//       ChgJob::Save r = job.save(item, insurance, tax, today, &notes);
//   }
//
// Each step refuses an empty item with "S 調整科目代號不可為空白，請重新輸入".
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct ChgJobSettings {
    QString baseItem;    // getmark(290,3)
    QString laborItem;   // getmark(353,3)
    QString healthItem;  // getmark(356,3)
    QString taxItem;     // getmark(359,3)
    QString paymvPrefix; // getmark(386,1)
    QString healthCap;   // get2mark(80,1)
    QString taxSkip;     // get2mark(373,1)
    static ChgJobSettings fromRun();
};

// Bounds included; a blank upper bound is no bound.
struct ChgJobRanges {
    QString salesFrom, salesTo, deptFrom, deptTo, kindFrom, kindTo, jobFrom, jobTo;
};

struct ChgJobRow {
    QString salesno, salesname, kindno, jobno, jobgrade;
    Decimal salaryb;  // old amount of the adjusting item
    QString njobno;   // editable
    Decimal nsalaryb; // editable
    Decimal laboinsu, healinsu; // before the change
    int salarytype = 0;
    int people1 = 0, people2 = 0;
};

class ChgJob {
public:
    ChgJob(db::Database &db, ChgJobSettings settings);

    // Replaces the rows; false (with the message) when the item is empty, a
    // read fails, or nothing was selected ("W無此期間資料").
    bool fill(const ChgJobRanges &ranges, const QString &item);
    // The next grade of the item and kind after each row's current grade,
    // with its amount; the last grade keeps the grade and the old amount.
    bool gradeStep(const QString &item);
    // New grade = current grade, new amount = old amount, in every row.
    bool noChange(const QString &item);

    enum class Save { Refused, Failed, Saved };
    // Rows whose new amount is 0 are confirmed first (their count named).
    // With the base-pay item: salaryb, lastsdd and a PAYMV record each; with
    // `insurance` the insured amounts and premiums, with `tax` the tax.
    // `notes` names the employees whose dependants were taken otherwise.
    Save save(const QString &item, bool insurance, bool tax, const QDate &today, QStringList *notes = nullptr);

    std::vector<ChgJobRow> &rows() { return m_rows; }
    const std::vector<ChgJobRow> &rows() const { return m_rows; }
    void clear() { m_rows.clear(); }

private:
    bool checkItem(const QString &item) const;
    db::Database &m_db;
    ChgJobSettings m_settings;
    std::vector<ChgJobRow> m_rows;
    std::vector<qint64> m_recnos; // SALES row of each grid row
};

// "月薪", "日薪", "時薪", "計件" for 1..4, blank otherwise.
QString payTypeText(int salarytype);

} // namespace qevra::personnel
