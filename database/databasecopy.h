#pragma once
// A whole database copied out and back, on either back end.
//
//   QString error;
//   if (!db::backupDatabase(*live, staging + "/zq.db", &error)) ...   // a SQLite file
//   auto from = db::Database::open(db::ConnectionSettings::sqlite(file));
//   if (!db::restoreDatabase(*live, *from, &error)) ...                // PostgreSQL
//
// The copy is a SQLite file whichever back end the live database has, so a
// backup of a server installation restores onto a workstation and back.
// SQLite copies through VACUUM INTO; PostgreSQL reads every catalogue table
// in one read-only repeatable-read transaction, so rows other stations commit
// meanwhile are wholly in or wholly out. Rows keep their order; the copy's
// row ids are numbered afresh, as the structure update numbers them.
#include "database/database.h"

namespace qevra::db {

// Writes the consistent copy of `db` into `intoFile`, which must not exist.
// False with the reason (and no file left behind).
bool backupDatabase(Database &db, const QString &intoFile, QString *error);

// PostgreSQL: replaces the live schema by the tables of `backup` (the
// catalogue's tables it holds; the others start empty) in one step. The
// tables are built in the schema "<schema>_restore" beside the live one,
// then the two schemas are renamed in one transaction; the replaced schema
// is dropped afterwards. A failure before the rename leaves the live schema
// untouched. The caller holds the database for itself (exclusive use).
bool restoreDatabase(Database &live, Database &backup, QString *error);

} // namespace qevra::db
