#pragma once
// Weekly folder backups: the report layouts (rpt), a consistent copy of the
// database with the rest of the data folder (data), the scripts (prg) and
// the configuration store, into one folder per weekday (Monday 1 ... Sunday
// 7) under the backup root D:\F\QEVRA_V60 of the settings _xbkdisk (D) and
// _xbkdir (F). Then the program ends.
//
//   WeeklyBackup b(setup);
//   if (b.backup7() == WeeklyBackup::Outcome::Refused) ...   // stopped before copying
//
// The day's copy is built in a new folder beside the day folder and takes
// its place only when complete: a failed backup leaves the previous one of
// that weekday as it was. Every folder the backup makes holds a marker file;
// a day folder with anything else in it is never replaced: the backup is
// refused before anything is copied. The database is copied through db::copyDataFolder,
// never as its live files. backupcld differs only in showing the root in
// brackets.
//
// The drive: a letter is a Windows drive ("D" is D:\); elsewhere the setting
// is a folder that stands for the drive (a mount point), "/" when empty.
#include "database/database.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qevra::output {

struct WeeklyBackupSetup {
    QString programDir;               // the installation folder: rpt, data, prg, sysinit.ovl
    QString bkdisk;                   // _xbkdisk
    QString bkdir;                    // _xbkdir
    db::ConnectionSettings database;  // the live database
    QString tag = QStringLiteral("QEVRA_V60");
    // Closes the tables of the current data environment.
    std::function<void()> closeDatabases;
    // Takes the cleaned backup folder (stored back into _xbkdir).
    std::function<void(const QString &)> storeBackupFolder;
    // Ends the program once the copy has begun.
    std::function<void()> endProgram;
    std::function<QDate()> today;
};

class WeeklyBackup {
public:
    enum class Outcome {
        Refused, // stopped before copying (false): the program goes on
        Done,    // the day folder holds the new copy; the program ended
        Failed,  // the copy failed: the previous day folder kept; the program ended
    };
    explicit WeeklyBackup(WeeklyBackupSetup setup);

    Outcome backup7() { return run(false); }
    Outcome backupcld() { return run(true); }

    // Monday 1 ... Sunday 7.
    static int weekday(const QDate &date) { return date.dayOfWeek(); }
    // Outer blanks and one trailing separator removed.
    static QString cleanFolder(const QString &folder);
    QString driveRoot() const;
    QString rootFolder() const;                  // D:\F\T
    QString dayFolder(const QDate &date) const;  // D:\F\T\n, always under the root asked about
    // The marker file of the folders the backup makes.
    static constexpr const char *kMarker = "qevra-backup.txt";
    // Whether a folder may be replaced: missing, empty, holding the marker, or
    // holding only what an earlier version's copy held (rpt, data, prg, sysinit.ovl).
    static bool madeByBackup(const QString &folder);
    // The statuses of the copy: "C資料整理中>1--2--...--7--OK" with `done` separators turned ">>".
    static QString progressText(int done);

private:
    Outcome run(bool bracketed);
    bool copyFiles(const QString &from, const QString &to) const;
    bool copyInto(const QString &staging, QString *error);

    WeeklyBackupSetup m_setup;
};

} // namespace qevra::output
