#pragma once
// The training history a course plan keeps in step (SATRAN), and the plan's
// own save and delete. No widgets: the course-plan window shows the
// messages; the rules take the window's record set (trplan_v with its
// attendee view trplans_v) and the database.
//
//   CoursePlanStore store(records);
//   switch (store.save(categoryName)) { ... }   // plan, attendees, history: one transaction
//
// A plan gives each attendee ticked "出席" one history row: the plan's
// number, the category's name (tkind), its first and last day and the
// attendee's short impression. Saving removes the plan from the history of
// every employee ticked when it was last saved (the others' rows closing up
// 1..n in line order), then adds it for every employee ticked now: a row
// that already holds the plan is updated in place, otherwise one is appended
// after the employee's highest line. The history is read inside the save's
// transaction while this station holds the history table's lock, so two
// stations saving plans with shared attendees never work from the same rows.
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace qevra::db {
class Database;
}
namespace qevra::ui {
class RecordSet;
}

namespace qevra::talent {

// What a plan writes into an attendee's history row.
struct PlanHistory {
    QString plan;      // trplano
    QString kind;      // tkind: the category's name
    QDate begin, end;  // tbegdate, tenddate
};

namespace TrainingHistory {
// The stored history rows of `employees` (one read per 500 employees), in
// stored order, buffered for a write back; nullopt when they cannot be read.
std::optional<db::Cursor> read(db::Database &db, const QStringList &employees);
// Drops the rows of `plan` from `employee`'s history and renumbers the rest
// 1..n in line order (equal numbers keep their stored order).
void removePlan(db::Cursor &history, const QString &employee, const QString &plan);
// Puts `plan` into `employee`'s history: the row holding it already is
// updated in place (its line and date stay), else a row is appended.
void addPlan(db::Cursor &history, const QString &employee, const PlanHistory &plan, const QString &note);
} // namespace TrainingHistory

class CoursePlanStore {
public:
    enum class Outcome { Saved, KeyExists, Locked, Failed };

    explicit CoursePlanStore(ui::RecordSet &records) : m_records(records) {}

    // Attendee rows without an employee or whose line is still 0 are
    // dropped; the others get the plan's number and its first and last day.
    void prepareLines();
    // Employees of the attendee rows that are not in SALES (blank rows and
    // rows still numbered 0 left out), in grid order; nullopt with the
    // database's reason in `error` when SALES cannot be read.
    std::optional<QStringList> unknownEmployees(QString *error = nullptr);
    // The plan row, its attendee rows (prepared as above) and the rebuilt
    // history in one transaction, forced. On failure nothing is stored and the window's
    // buffers keep the edits; the history is rebuilt at the next try.
    Outcome save(const QString &categoryName);
    // The plan and its stored attendee rows deleted, and the plan removed
    // from the history of every attendee stored as ticked, in one transaction.
    Outcome remove();

private:
    ui::RecordSet &m_records;
};

} // namespace qevra::talent
