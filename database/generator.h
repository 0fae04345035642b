#pragma once
// The generator `_index`: builds the application database from nothing.
//
//   QString error;
//   bool ok = qevra::db::_index(qevra::db::installationDatabase(inst),
//                               [](const QString &text) { statusBar->showMessage(text); }, &error);
//
// It replaces the container (the SQLite file, or the catalogue's tables and
// views in the PostgreSQL schema of the settings), then creates every table
// of applicationTables() with its fields and tags and every view of
// applicationViews(), in that order, all in one transaction. The progress
// texts are English only: "Creating database...", "Creating table SALES...",
// "Creating view SAITEM_V...", "Finished.".
#include "database/database.h"

#include <functional>

namespace qevra {
class Installation;
}

namespace qevra::db {

// Shows a transient status text that replaces the previous one.
using DisplayStatus = std::function<void(const QString &text)>;
// Puts the first rows into a database just made, inside the generator's
// transaction; false with the reason rolls the whole build back.
using FillDatabase = std::function<bool(Database &db, QString *error)>;

// False with the reason in *error when the database cannot be replaced or an
// object cannot be created; a PostgreSQL database is then left as it was.
bool _index(const ConnectionSettings &settings, const DisplayStatus &status = {}, QString *error = nullptr,
            const FillDatabase &fill = {});

// The same on an open database, inside the caller's transaction when one is
// open (nothing is committed before it commits): drops the catalogue's views
// and tables and creates them anew; tables the catalogue does not name stay.
bool _index(Database &db, const DisplayStatus &status = {}, QString *error = nullptr);

// The installation's database: data/zq.db, or the PostgreSQL server named in
// data/server.conf, a text file of two lines shared by the workstations:
//   conninfo service=payroll        (libpq form; no password: use the libpq
//   schema zq                        password or service file)
// False in *ok with the reason in *error when that file cannot be used (the
// settings returned then open nothing).
ConnectionSettings installationDatabase(const Installation &installation, bool *ok = nullptr,
                                        QString *error = nullptr);
// The same for any data folder (another installation's too).
ConnectionSettings dataFolderDatabase(const QString &dataDir, bool *ok = nullptr, QString *error = nullptr);

// What a start finds where the settings point.
enum class DatabaseState {
    Missing,    // no file, or a file or schema without a single table: nothing to lose
    Present,    // readable, with tables (maybe not all: the structure update adds them)
    Unreadable, // cannot be read (damaged, locked, refused, unreachable): leave it alone
};
// Looks without changing anything: a SQLite file is opened read-only and its
// schema read. Unreadable with "<file>: <the database's own error>" in *error
// (on PostgreSQL the schema and server instead of the file).
DatabaseState inspectDatabase(const ConnectionSettings &settings, QString *error = nullptr);

// The first start's generator: builds the database only where inspectDatabase
// finds it Missing; a Present database is left as it is (true, *created
// false) and an Unreadable one refused (false, nothing touched).
bool createIfMissing(const ConnectionSettings &settings, const DisplayStatus &status = {}, QString *error = nullptr,
                     bool *created = nullptr, const FillDatabase &fill = {});

// The catalogue's tables (applicationTables) an open database lacks, in
// creation order: a database of an earlier version, which the structure
// update completes. Empty when none is missing.
QStringList missingTables(Database &db);

// True when inspectDatabase finds the database Missing. False with the
// reason in *error when it cannot be read.
bool databaseMissing(const ConnectionSettings &settings, QString *error = nullptr);

} // namespace qevra::db
