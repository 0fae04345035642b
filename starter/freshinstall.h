#pragma once
// What a fresh installation starts with beyond empty tables: the statutory
// grade tables (gradetables.h), the banks whose transfer files the system
// writes, and one working set of salary items with their conditions and the
// salary structure "月薪人員"; in the settings the items' roles. All of it
// ordinary rows and settings that the windows show and change. A stored
// installation never gets any of it: only a database the generator has just
// made, and a settings store written for the first time beside it.
//
//   env.freshStore = firstStore(database);                 // before Init(1)
//   db::createIfMissing(database, status, &err, &created, firstRows(inst));
#include "database/generator.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qevra {
class Installation;
class RunEnv;
}

namespace qevra::starter {

// The starting rows, in the caller's transaction (the generator's): the grade
// table files written into `gradeFolder` and appended from there as trantax
// appends them, BANK, SITEM, STERM, PAYEX and the structure counter. False
// with the reason; the caller rolls back.
bool fillFreshDatabase(db::Database &db, const QString &gradeFolder, QString *error = nullptr);

// The installation's default store (admin/defaultstore.h), with the starting
// items' roles when `withStartingItems` (the database beside it is new too).
void writeFreshStore(RunEnv &env, bool withStartingItems);
// Only the roles, on the run's flag strings (nothing written).
void setStartingRoles(RunEnv &env);

// The program's two steps: the generator's fill of an installation (the grade
// files in its upd folder), and the run environment's first store, with the
// roles only while `database` is still to be made.
db::FillDatabase firstRows(const Installation &installation);
std::function<void(RunEnv &)> firstStore(const db::ConnectionSettings &database);

// The structure's number and name.
QString startingStructure();   // "000001"
// The item codes of the structure, additions then deductions.
QStringList startingStructureItems();

} // namespace qevra::starter
