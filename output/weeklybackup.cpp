/*
 * Copies the program's folders into a staging folder and then swaps it with the folder of the
 * weekday. run first goes through the checks that can refuse, then copyInto fills the staging
 * folder, and two renames put it in place. The paths are derived from m_setup through driveRoot,
 * rootFolder and dayFolder. closeDatabases is called before copyInto opens a connection of its
 * own, and endProgram after success and failure alike, but not after a refusal.
 */
#include "output/weeklybackup.h"

#include "database/maintenance.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qevra::output {

namespace {

QString joined(const QString &a, const QString &b) { return QDir::cleanPath(a + u'/' + b); }

bool isDriveLetter(const QString &d) { return d.size() == 1 && d[0].isLetter(); }

bool writeMarker(const QString &folder)
{
    QFile f(joined(folder, QLatin1String(WeeklyBackup::kMarker)));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write("Weekly backup folder of the payroll system; the next backup of this weekday replaces it.\n") > 0;
}

} // namespace

WeeklyBackup::WeeklyBackup(WeeklyBackupSetup setup) : m_setup(std::move(setup))
{
    // run calls today without testing it, so an empty function is filled in here.
    if (!m_setup.today)
        m_setup.today = [] { return QDate::currentDate(); };
}

QString WeeklyBackup::cleanFolder(const QString &folder)
{
    QString f = folder.trimmed();
    if (f.endsWith(u'\\') || f.endsWith(u'/'))
        f.chop(1);
    return f;
}

QString WeeklyBackup::driveRoot() const
{
    QString d = m_setup.bkdisk.trimmed();
    if (d.endsWith(u':'))
        d.chop(1);
    // " d: " is trimmed, loses its colon and becomes "D:/". A text longer than one letter is taken
    // as a folder path.
    if (isDriveLetter(d))
        return d.toUpper() + QStringLiteral(":/");
    if (d.isEmpty())
        return QStringLiteral("/");
    d.replace(u'\\', u'/');
    return d;
}

QString WeeklyBackup::rootFolder() const
{
    QString f = cleanFolder(m_setup.bkdir);
    f.replace(u'\\', u'/');
    // cleanPath inside joined collapses doubled separators: bkdisk "D" and bkdir "\bak\" give
    // "D:/", then "/bak", and the result is "D:/bak/QEVRA_V60".
    return joined(driveRoot(), f.isEmpty() ? m_setup.tag : f + u'/' + m_setup.tag);
}

QString WeeklyBackup::dayFolder(const QDate &date) const
{
    return joined(rootFolder(), QString::number(weekday(date)));
}

bool WeeklyBackup::madeByBackup(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    if (QFileInfo(dir.filePath(QLatin1String(kMarker))).isFile())
        return true;
    // empty, or a copy of an earlier version, which held these entries only
    for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Hidden and system entries are listed too, so they also keep a folder from being
        // replaced. A symbolic link counts as foreign even under one of the known names.
        const QString n = e.fileName().toLower();
        const bool own = e.isDir() && !e.isSymLink() ? (n == u"rpt" || n == u"data" || n == u"prg")
                                                     : e.isFile() && !e.isSymLink() && n == u"sysinit.ovl";
        if (!own)
            return false;
    }
    return true;
}

QString WeeklyBackup::progressText(int done)
{
    // With done = 2 the steps read "1>>2>>3--4--5--6--7--OK".
    QString s = QStringLiteral("C資料整理中>");
    for (int i = 1; i <= 7; ++i)
        s += QString::number(i) + (i <= done ? QStringLiteral(">>") : QStringLiteral("--"));
    return s + QStringLiteral("OK");
}

bool WeeklyBackup::copyFiles(const QString &from, const QString &to) const
{
    // Takes the files directly in the folder and does not enter subfolders. QFile::copy does not
    // overwrite, so the target folder must not hold a file of the same name yet.
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(f.absoluteFilePath(), joined(to, f.fileName())))
            return false;
    return true;
}

bool WeeklyBackup::copyInto(const QString &staging, QString *error)
{
    const QDir program(m_setup.programDir);
    // mid(7) cuts the seven characters of the Chinese heading, so that the English text shows the
    // same steps after its own heading. The 7 must follow any change of that heading in
    // progressText.
    auto status = [](int done) { msgbox(progressText(done), QStringLiteral("CData compilation>") + progressText(done).mid(7)); };
    status(0);
    for (const char *sub : {"rpt", "data", "prg"})
        if (!QDir().mkpath(joined(staging, QLatin1String(sub))))
            return false;
    // Steps 1 to 4 emptied the old copy; the new one starts empty.
    for (int step = 1; step <= 4; ++step)
        status(step);
    if (!copyFiles(program.filePath(QStringLiteral("rpt")), joined(staging, QStringLiteral("rpt"))))
        return false;
    status(5);
    {
        // SQLite gives the path of its own file; for any other backend data/zq.db in the program
        // folder is passed instead. The connection lives in this block only and is closed before
        // the scripts are copied.
        const QString dbFile = m_setup.database.backend == db::Backend::Sqlite
                                   ? m_setup.database.sqlitePath
                                   : program.filePath(QStringLiteral("data/zq.db"));
        std::unique_ptr<db::Database> db = db::Database::open(m_setup.database, error);
        if (!db || !db::copyDataFolder(*db, dbFile, joined(staging, QStringLiteral("data")), error))
            return false;
    }
    status(6);
    if (!copyFiles(program.filePath(QStringLiteral("prg")), joined(staging, QStringLiteral("prg"))))
        return false;
    status(7);
    // The store, whatever the case of its name.
    for (const QFileInfo &f : program.entryInfoList(QDir::Files))
        if (f.fileName().compare(QLatin1String("sysinit.ovl"), Qt::CaseInsensitive) == 0)
            if (!QFile::copy(f.absoluteFilePath(), joined(staging, f.fileName())))
                return false;
    // The marker comes last. A staging folder left by a stopped run may lack it, but then holds
    // nothing except rpt, data, prg and the store, which madeByBackup accepts as well.
    return writeMarker(staging);
}

WeeklyBackup::Outcome WeeklyBackup::run(bool bracketed)
{
    msgbox(QStringLiteral("C備份執行中請稍候......"), QStringLiteral("CPlease wait while the backup execution......"));
    const QString cleaned = cleanFolder(m_setup.bkdir);
    // Stored before the checks, so the cleaned setting is kept even when the backup is refused.
    if (m_setup.storeBackupFolder)
        m_setup.storeBackupFolder(cleaned);
    const QString root = rootFolder();
    const QString shownRoot = bracketed ? u'[' + QDir::toNativeSeparators(root) + u']' : QDir::toNativeSeparators(root);
    const QDate today = m_setup.today();
    const QString day = dayFolder(today);
    if (!QFileInfo(driveRoot()).isDir()) {
        msgbox(QStringLiteral("S 設定備份磁碟不存在,請檢查設定"), QStringLiteral("S Setting the backup disk does not exist, check the settings"));
        return Outcome::Refused;
    }
    if (m_setup.closeDatabases)
        m_setup.closeDatabases();
    const QString cannotMake = QStringLiteral("W備份目錄無法產生,請確認權限或磁碟空間是否足夠");
    const QString cannotMakeEn = QStringLiteral("WBackup directory can not generate,please check authority or disk space is sufficient");
    if (!QFileInfo(root).isDir()) {
        if (msgbox(QStringLiteral("Y備份目錄不存,產生備份目錄") + shownRoot,
                   QStringLiteral("YBackup directory not exist, generate backup directory") + shownRoot)
            != button::Yes)
            return Outcome::Refused;
        bool made = QDir().mkpath(root);
        for (int n = 1; made && n <= 7; ++n)
            made = QDir().mkpath(joined(root, QString::number(n))) && writeMarker(joined(root, QString::number(n)));
        if (!made) {
            msgbox(cannotMake, cannotMakeEn);
            return Outcome::Refused;
        }
    }
    // The new copy beside the day folder; a leftover of a stopped run goes first.
    const QString staging = day + QStringLiteral(".new");
    const QString old = day + QStringLiteral(".old");
    // A run stopped between the two renames below leaves the weekday's copy under the .old name
    // only. It is put back here, before .old is deleted further down.
    if (!QFileInfo(day).isDir() && QFileInfo(old).isDir())
        QDir().rename(old, day);
    // Only a folder this backup made is replaced: anything else found there stays.
    for (const QString &f : {day, staging, old}) {
        if (QFileInfo(f).exists() && (!QFileInfo(f).isDir() || !madeByBackup(f))) {
            msgbox(QStringLiteral("S 備份目錄") + QDir::toNativeSeparators(f)
                       + QStringLiteral("不是本系統的備份,不會覆蓋,請檢查目錄或設定"),
                   QStringLiteral("S The folder ") + QDir::toNativeSeparators(f)
                       + QStringLiteral(" is not a backup of this system and is not replaced: check the folder or the settings"));
            return Outcome::Refused;
        }
    }
    // Deleting starts only after all three names have passed the check. The staging folder must be
    // empty, because copyFiles cannot write over existing files.
    QDir(staging).removeRecursively();
    QDir(old).removeRecursively();
    if (!QDir().mkpath(staging)) {
        msgbox(cannotMake, cannotMakeEn);
        return Outcome::Refused;
    }

    QString error;
    bool ok = copyInto(staging, &error);
    if (ok) {
        // A rename does not replace a filled folder, so the day folder first moves to .old. If the
        // staging folder then cannot take its name, .old moves back; it is deleted only once the
        // new copy is in place.
        const bool had = QFileInfo(day).exists();
        ok = !had || QDir().rename(day, old);
        if (ok && !QDir().rename(staging, day)) {
            if (had)
                QDir().rename(old, day);
            ok = false;
        }
        if (ok)
            QDir(old).removeRecursively();
    }
    if (ok) {
        msgbox(QStringLiteral("S備份完成,請離開系統,重新進入!"), QStringLiteral("SBackup is complete,please leave the system,re-enter!"));
    } else {
        QDir(staging).removeRecursively();
        msgbox(QStringLiteral("S ") + shownRoot + QStringLiteral("資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄"),
               QStringLiteral("S ") + shownRoot
                   + QStringLiteral("Data temporary file not exist, make sure that other people have to exit the system or check the directory"));
    }
    if (m_setup.endProgram)
        m_setup.endProgram();
    return ok ? Outcome::Done : Outcome::Failed;
}

} // namespace qevra::output
