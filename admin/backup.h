#pragma once
// The backup pbackup and the restore preduce of the data folder, without
// widgets. A backup is a consistent copy of the database (copyDataFolder: a
// SQLite file zq.db on either back end) with the folder's other files and
// the settings store sysinit.ovl, written into a new folder beside the
// target and moved in file by file once complete; files of the target the
// backup does not replace stay. A restore checks the backup first, takes the
// database for itself, puts the store back under the store's lock, replaces
// the database in one step (SQLite: one rename of the file; PostgreSQL: a
// schema built from the backup swapped in, restoreDatabase), the replaced
// one kept until the restore succeeded, and ends the run.
//
//   DataBackup b(setup);
//   b.backup(sourceBox, targetBox);              // messages shown
//   if (b.restore(sourceBox, targetBox) == DataBackup::Outcome::EndRun) quit();
#include "database/database.h"

#include <functional>

namespace qevra::admin {

struct BackupSetup {
    QString workDir;               // the working folder: DATA, BAK and sysinit.ovl
    db::ConnectionSettings database; // the live database
    // Closes every connection of the program to the database (restore).
    std::function<void()> closeDatabases;
};

class DataBackup {
public:
    enum class Outcome { Done, EndRun, Refused, Failed };
    explicit DataBackup(BackupSetup setup) : m_setup(std::move(setup)) {}

    // The boxes' initial texts: DATA\ and BAK\ of the working folder.
    QString dataBox() const;
    QString bakBox() const;

    Outcome backup(const QString &sourceBox, const QString &targetBox);
    Outcome restore(const QString &sourceBox, const QString &targetBox);

private:
    BackupSetup m_setup;
};

} // namespace qevra::admin
