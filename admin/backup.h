#pragma once
// The backup pbackup and the restore preduce of the data folder, without
// widgets. A backup is a consistent copy of the database (copyDataFolder: a
// SQLite file zq.db on either back end) with the folder's other files and
// the settings store sysinit.ovl, written into a new folder beside the
// target and moved in file by file once complete, with the list of what it
// wrote sealed with the installation key (qevra-backup.lst); files of the
// target the backup does not replace stay. A restore checks the backup
// first and brings back data only: a database built fresh from the
// catalogue with the rows of the catalogue's tables (nothing else of the
// backup's file; a table that computes columns refuses the backup), the
// other files the sealed list names as they were written, pictures, layouts
// and scripts not on it only when the clerk takes them in a question naming
// them, and the store of the list, or another only after the clerk saw and
// accepted what it changes, security settings first (No preselected both
// times). It takes the database for
// itself, stages everything beside what it replaces and moves it in by
// renames (PostgreSQL: a schema built beside the live one swapped in,
// buildRestore/swapRestore); a failure moves back what moved, leaves no
// work file and names its cause (the file in the way, a full disk, the
// stations using the data) and the files not replaced. A backup that is
// damaged or not this system's, and other stations in the way, are refused
// by name before anything is touched. A restore ends the run.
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
