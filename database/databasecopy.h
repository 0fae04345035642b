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

// The first catalogue table of a SQLite database that is not a plain table
// of stored columns (a virtual table, a computed or hidden column: reading it
// would run what the file says), or one whose definition cannot be read.
// Empty when there is none, and on PostgreSQL.
QString unlikeCatalogue(Database &from);

// A fresh SQLite database in `intoFile` (which must not exist) built from the
// catalogue, holding the rows of the catalogue's tables `from` has and
// nothing else of it (no trigger, view or other table it may hold); refused
// when unlikeCatalogue names a table. False with the reason and no file left
// behind.
bool buildFreshCopy(Database &from, const QString &intoFile, QString *error);

// PostgreSQL, in two steps: buildRestore makes "<schema>_restore" beside the
// live schema from the catalogue with the rows of the catalogue's tables
// `backup` holds (the others start empty; refused as buildFreshCopy refuses);
// swapRestore then renames the two
// schemas in one transaction, telling the other stations at its commit
// (Database::restoredElsewhere), and drops the replaced one. A failure before the
// rename leaves the live schema untouched; dropRestore removes a built one
// that is not wanted. The caller holds the database for itself.
bool buildRestore(Database &live, Database &backup, QString *error);
bool swapRestore(Database &live, QString *error);
void dropRestore(Database &live);

// Both steps at once.
bool restoreDatabase(Database &live, Database &backup, QString *error);

} // namespace qevra::db
