#pragma once
// Attendance documents (WKDAY headers with their WKDITEM day lines) taken
// from another installation's data folder: the selection by creation date
// or by attendance date (each source table read once), the overlap warning
// and the commit.
//
//   auto reader = db::DataFolderReader::open(folder, &err);
//   if (QString w = attendanceOverlap(db, sel); !w.isEmpty()) msgbox(w);
//   auto work = selectAttendance(*reader, db, sel, &err);    // the preview's rows
//   AttendanceTransferResult r = commitAttendance(db, *work, sel);
//   msgbox(r.message);
//
// The commit writes WKDAY and WKDITEM in one transaction. A header whose
// number exists here replaces the local one, and its local day lines go
// with it (all of them when chosen by creation date, those in the range when
// chosen by attendance date), so no day line is doubled. A number used here
// by another employee's document is refused and listed.
#include "database/datafolder.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace qevra::exchange {

struct AttendanceTransferSelection {
    bool byAttendanceDate = false;   // "出勤日期"; else "建檔日期"
    QDate from, to;                  // both included
};

struct AttendanceDoc {
    QVariantMap values;              // the source header's columns
    QString salesname;               // the employee's name here
    QDate tradedate;                 // by attendance date: one chosen line's date
};

struct AttendanceTransferWork {
    std::vector<AttendanceDoc> headers;          // by document number
    std::vector<QVariantMap> lines;              // by document number
};

// "s有重覆[建檔日期]傳輸" / "s有重覆[出勤日期]傳輸" when the range starts on or
// before the latest such date here; empty otherwise.
QString attendanceOverlap(db::Database &here, const AttendanceTransferSelection &selection);

std::optional<AttendanceTransferWork> selectAttendance(db::DataFolderReader &source, db::Database &here,
                                                       const AttendanceTransferSelection &selection,
                                                       QString *error = nullptr);

struct AttendanceTransferResult {
    bool ok = false;
    QString message;                 // "S資料傳輸成功", the failure, with the refused numbers
    QStringList refused;             // numbers used here for another employee
    int headers = 0, lines = 0;
};

AttendanceTransferResult commitAttendance(db::Database &here, const AttendanceTransferWork &work,
                                          const AttendanceTransferSelection &selection);

} // namespace qevra::exchange
