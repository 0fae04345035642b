#pragma once
// Job-grade item amount sheets (JOBS with its JOBSITEM lines) without
// windows: the save's preparation of the lines, the stored lines a copy
// brings in, the query by kind or item, the push of one item's amounts
// into the employees' standing items and base pay, and the rows of the
// two reports (the sheet, two lines to a row; the employees without a
// raise in a period).
//
//   JobPushResult r = pushJobAmounts(db, u"A01"_s, true, getmark(290, 3));
//   msgbox(r.message);   // "S 更新完成", "S 沒有此科目金額資料!!!", "S存檔不成功,請重存!"
#include "database/cursor.h"
#include "runtime/dateutil.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The input mask of unit prices with `decimals` decimals (getmark(265,1)):
// fourteen characters, "99999999999999" for 0, else 13 - d nines, a point
// and d nines.
QString priceMask(int decimals);

// The save's preparation: lines without a job grade go, the header's number,
// kind and item are written into every other line; line numbers stay as
// typed. The lines end on their first row.
void prepareJobLines(const db::Cursor &header, db::Cursor &lines);

// The stored lines of a sheet (`JOBSITEM` as stored, not another window's
// edits), in line-number order; empty for a blank number.
std::optional<db::Cursor> storedJobLines(db::Database &db, const QString &tradeno);

// The query of jobsfmt without a number: sheets (tradeno, sitemno, kindno) of
// the kind, or when the kind is blank of the item, in number order.
std::optional<db::Cursor> findJobSheets(db::Database &db, const QString &kindno, const QString &sitemno);

// Every sheet with its kind's name (kindname), for the browse.
std::optional<db::Cursor> jobSheetsForBrowse(db::Database &db);

struct JobPushResult {
    enum class Status { Done, NoLines, Failed };
    Status status = Status::Failed;
    int employees = 0;       // employees reached by a line
    int standingRows = 0;    // standing rows written
    QString message;         // the message to show
    QString error;           // the back end's error of a failed write
};

// The push of changjobs: the item's sheet lines in sheet order, the matching
// employees (job grade and kind, leavers included) and their standing rows
// of the item, each read once; the line applied last wins, so the highest
// sheet does; amounts rounded half away from zero to whole amounts; the base
// pay only with `basePay` and the item the monthly base-pay item
// `basePayItem`. SALES and SAITEM are written by row id in one forced
// transaction: all or nothing.
JobPushResult pushJobAmounts(db::Database &db, const QString &sitemno, bool basePay, const QString &basePayItem);

// The rows of pjobs: the sheet's lines two to a row in line-number order
// (line_no1, jobno1, amount1, line_no2, jobno2, amount2, tradeno, kindno,
// sitemno). nullopt with `message` "W無此資料 M" (no sheet) or "W無此資料"
// (no lines), or the read error.
std::optional<db::Cursor> jobReportRows(db::Database &db, const QString &tradeno, QString *message);

struct NoRaiseSelection {
    QDate from, to;                  // the period; a null date is the empty date
    QString deptFrom, deptTo;        // department numbers, compared as text
    bool autoSeniority = false;      // getmark(289,1) == "1"
    SeniorityLengths lengths;        // year and month lengths of getcaly
    QDate today;
};

// The rows of pnsdd: every field of SALES and deptname, employees in service
// of the department range whose lastsdd lies outside the period (an empty
// date earlier than any), in employee-number order; accname the salary
// type's name, tyear and tmonth by getcaly with automatic seniority.
std::optional<db::Cursor> noRaiseRows(db::Database &db, const NoRaiseSelection &sel, QString *error = nullptr);

// The default period of pnsdd: the earliest and the latest lastsdd of every
// employee (a null first date when one has none).
std::pair<QDate, QDate> raiseDateBounds(db::Database &db);

} // namespace qevra::payroll
