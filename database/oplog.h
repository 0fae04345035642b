#pragma once
// The operation log: who entered and left which window, undid an edit, left
// a print bar or the system, with workstation, operating-system user,
// program user and run id.
//
//   LogContext who = ...;                         // from the run
//   insertlog(db, who, caption, u"進入處理", u"Form1");
//
// The local log is the table SYSKVLOG (written only when it exists); the
// server log is "syskvlog" or "syskvlog_<name>" of the same layout without
// its remark.
#include <QDate>
#include <QString>
#include <QStringView>

namespace qevra {
class RunEnv;
}

namespace qevra::db {

class Database;
struct TableDef;

// What a log line takes from the run.
struct LogContext {
    bool enabled = true;     // position 104 of the main flag string is not "0"
    bool english = false;    // English mode of the run
    QDate today;             // _xtoday
    QString runId;           // _xsysrunid
    QString user;            // _xnowuser
    QString logHead;         // _xlog_head
    // Filled from the workstation when left empty.
    QString host;
    QString osUser;

    // Logging switch of a main flag string (position 104).
    static bool enabledBy(QStringView sysmark);
    // From the globals of a run.
    static LogContext fromRun(const RunEnv &env);
};

// Workstation facts (QSysInfo and the environment).
QString workstationName();
QString operatingSystemUser();

// The stored form of a command: NEWBTN "新增" / "New" ... others as given.
QString logCommand(QStringView command, bool english);

// transnote: _xtoday as YYYYMMDD, "/", the note, the run id without blanks.
QString logTransnote(const QDate &today, QStringView note, QStringView runId);

// Server log table for the table argument (or the log head): "syskvlog" or
// "syskvlog_<name>"; empty when the name holds other than letters, digits
// and "_".
QString serverLogTable(QStringView table, QStringView logHead);

// Writes one line. backend "SQL" writes to the server table, anything else
// to SYSKVLOG when it exists. A failed server write shows its messages; the
// caller goes on.
void insertlog(Database &db, const LogContext &who, QStringView sysname, QStringView tradeno,
               QStringView cmdname, QStringView mark = {}, QStringView transnote = {},
               QStringView table = {}, QStringView backend = u"DBF", QStringView remark = {});

// Layout of SYSKVLOG.
const TableDef &syskvlogDef();
// Creates SYSKVLOG when missing; a table of an older layout is carried over
// to the current one with all its rows. False when the database refused.
bool Crtkvlog(Database &db);
// The start check: true when SYSKVLOG holds every column of its layout.
bool kvlogCurrent(Database &db);

} // namespace qevra::db
