#pragma once
// The exchange files between installations: one table file a table, named
// yymmdd + "B1.DBF" … "B5.DBF" after the end of the exported range (the year
// in the calendar of the date mode), with the table's own columns.
//
//   EmployeeExport x{from, to, u"E0001"_s, u"E9999"_s, 1, folder};
//   ExchangeResult r = exportEmployees(db, x, run().dateMode());   // five files
//   ExchangeResult r = importEmployeeFile(db, path);               // one file, one table
//   msgbox(r.message);
//
// The files of one export are written whole (beside, then moved over); the
// verification code of an employee never leaves the installation (B1 carries
// it blank), and an import keeps the receiving installation's code.
#include "database/database.h"
#include "runtime/datetext.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace qevra::exchange {

// "130115B1.DBF" for 15 Jan 2024 in the Taiwan-era mode, "240115B1.DBF" in the others.
QString exchangeFileName(const QDate &end, int suffix, datetext::Mode mode);

// The tables of the employee family, B1 to B5.
const QStringList &employeeTables();

struct EmployeeExport {
    QDate from, to;            // change dates (datadate), both included
    QString fromNo, toNo;      // employee numbers, both included
    int salaryType = 1;        // 1 月薪 … 4 計件; 0 every type
    QString folder;            // the folder text as typed
    QDate today;               // a range ending on it (or later) takes rows without a change date
};

struct ExchangeResult {
    bool ok = false;
    QString message;           // the box to show ("S匯出成功!", a refusal, a failure)
    QStringList files;         // the files written or read
    qint64 rows = 0;
    QList<qint64> fileRows;    // the rows of each file, in the order of files
};

// What the tables of the employee family are called in the end messages:
// "員工", "薪資項目", "經歷", "家屬", "訓練".
const QStringList &employeeTableWords();

// Writes one exchange file of the rows, replacing a file of that name; counts it
// in the result, or puts the failure in its message and returns false.
bool writeExchangeFile(const db::Cursor &rows, const QString &path, ExchangeResult &result);
// The same for the rows of a query (typed by `columns`), read as they are written.
bool writeExchangeFile(db::Database &db, const QString &sql, const QVariantList &params,
                       const QList<db::Column> &columns, const QString &path, ExchangeResult &result);

// The export folder typed (folderText), with '/' separators; nullopt with
// `empty` or "W匯出路徑不存在:" in the result's message when it is blank or
// not a folder.
std::optional<QString> exportFolder(const QString &folderText, const QString &empty, ExchangeResult &result);

// The five files B1..B5 into the folder, replacing files of the same names.
// A folder text without a separator at its end is a folder too. The end
// message counts the rows of each file ("S匯出成功! 員工2筆、薪資項目22筆…").
ExchangeResult exportEmployees(db::Database &db, const EmployeeExport &x, datetext::Mode mode);

// Which table an employee exchange file loads, by the capitals "B1.DBF" …
// "B5.DBF" in its path: the table, empty when none is found, "*" when
// more than one is.
QString employeeTableOf(const QString &path);
// The same over tables, the first named by "B1.DBF".
QString exchangeTableOf(const QString &path, const QStringList &tables);

// Loads one employee exchange file: for every employee number of the file
// its local rows of the table are replaced by the file's, in one transaction.
// The end message counts the rows and names the employees whose codes
// (department, job grade, kind; a standing item's item) this installation
// lacks. Columns the table lacks are left out and named in it too; a file
// that is not the table's (a key field missing, mostly other columns) is
// refused before anything is deleted. ok false with nothing changed on any
// refusal or failure.
ExchangeResult importEmployeeFile(db::Database &db, const QString &path);

} // namespace qevra::exchange
