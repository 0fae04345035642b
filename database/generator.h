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

// False with the reason in *error when the database cannot be replaced or an
// object cannot be created; a PostgreSQL database is then left as it was.
bool _index(const ConnectionSettings &settings, const DisplayStatus &status = {}, QString *error = nullptr);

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

// True when the settings name no database yet (no SQLite file, or no SALES
// table in it or in the PostgreSQL schema): the first start then runs the
// generator. False with the reason in *error when the database cannot be
// opened.
bool databaseMissing(const ConnectionSettings &settings, QString *error = nullptr);

} // namespace qevra::db
