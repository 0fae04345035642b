#pragma once
// What the employee save does before it writes, inside its one transaction:
//
//   db.transaction();
//   std::optional<SavePlan> plan = prepareEmployeeSave(db, input);   // checks, number
//   if (!plan) { db.rollback(); return; }                             // message shown, edits kept
//   row salesno = plan->salesno, datadate = plan->recordDate, fam = plan->fam;
//   for each item view: dropEmptyLines(v, kind); stampLines(v, plan->salesno, plan->lineDate);
//   ...write the rows..., db.commit();
//
// Checks at save: no negative dependant count, an access card no other
// employee holds (another station may have saved it since the box was left),
// then the number drawn for a new employee under serial numbering.
#include "personnel/numbering.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
}

namespace qevra::personnel {

enum class Satellite { Items, Employment, Family, Training, Documents }; // SAITEM SACOM SAFAM SATRAN SADOC

// Empty lines out: SAITEM a blank sitemno; SACOM, SAFAM, SADOC line_no 0;
// SATRAN line_no 0 with a blank trplano.
void dropEmptyLines(db::Cursor &view, Satellite kind);
// Every remaining line carries the employee number and the date.
void stampLines(db::Cursor &view, const QString &salesno, const QDate &date);

struct SaveInput {
    bool adding = false;
    NumberingSettings numbering;
    QString salesno;        // the key box
    QDate datadate;         // the data-date box as shown
    QString incardno;
    int people1 = 0, people2 = 0;
    QString dataDateToday;  // get2mark(1,1): "1" the record is dated today at save
    QDate today = QDate::currentDate();
};

struct SavePlan {
    QString salesno;
    QDate recordDate; // SALES.datadate
    QDate lineDate;   // the satellite rows' datadate
    int fam = 0;
};

// nullopt when the save must not go on (the message was shown; nothing
// changed but a number the counter may have given, which a rollback returns
// on SQLite).
std::optional<SavePlan> prepareEmployeeSave(db::Database &db, const SaveInput &in);

} // namespace qevra::personnel
