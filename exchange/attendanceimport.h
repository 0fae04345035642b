#pragma once
// Day attendance in the standard layout (37 fields; fixed-width text of 467
// bytes a line, CSV with a heading, or an Excel 2.0 sheet with a first row of
// field names) loaded into rows of WKDITEM, and saved as one WKDAY document
// per employee with the employee's running counters in SALES.
//
//   AttendanceLoad l = loadAttendanceFile(path, AttendanceFileKind::Txt, *db.tableDef(u"WKDITEM"));
//   ... the clerk edits l.rows in the grid ...
//   AttendanceImportResult r = saveAttendance(db, l.rows, today, letter);
//   msgbox(r.message);
//
// Values are rounded to the decimals of their WKDITEM field; a value too wide
// for it refuses its row with the reason. The save leaves out (and lists) the
// rows without an employee and those whose employee and date already have a
// day line; numbers come from wkdayseqno raised past the highest in WKDAY;
// WKDAY, WKDITEM and the SALES counters are written in one transaction.
#include "database/docno.h"
#include "database/tabledef.h"
#include "exchange/importlimits.h"
#include "output/files/problems.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::exchange {

enum class AttendanceFileKind { Txt, Csv, Xls };

// A file is read a line at a time. One of more records (blank ones not
// counted) than the grid takes is refused, read no further; of the records
// refused, the first kImportShownProblems are listed and the rest counted.
constexpr int kAttendanceMaxRecords = 20000;

// The 37 field names in file order.
const QStringList &attendanceLayoutFields();

struct AttendanceLoad {
    bool ok = false;
    QString message;                   // a refusal of the file
    std::vector<QVariantMap> rows;     // WKDITEM fields by name (salesname dropped)
    files::ProblemList problems;       // rows refused, with the reason
};

AttendanceLoad loadAttendanceFile(const QString &path, AttendanceFileKind kind, const db::TableDef &wkditem);

// The one-row sample of the kind into `folder` (wkditem.txt/.csv/.xls); the
// path written, empty with `error` set when it could not be written.
QString writeAttendanceSample(const QString &folder, AttendanceFileKind kind, const QDate &today, QString *error = nullptr);

struct AttendanceImportResult {
    bool ok = false;
    QString message;
    QStringList leftOut;               // rows left out, with why
    // The document numbers given, one an employee in code order: the
    // first, then the rest drawn in one block after it.
    QString firstNumber;
    std::optional<db::NumberBlock> moreNumbers;
    QStringList numbers() const;
};

AttendanceImportResult saveAttendance(db::Database &db, const std::vector<QVariantMap> &rows, const QDate &today,
                                      const QString &letter);

} // namespace qevra::exchange
