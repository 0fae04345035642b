#include "admin/backup.h"

#include "admin/settingsdesc.h"
#include "database/catalogue.h"
#include "database/databasecopy.h"
#include "database/locks.h"
#include "database/maintenance.h"
#include "database/storelock.h"
#include "runtime/configstore.h"
#include "runtime/cp950.h"
#include "runtime/fileerror.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/secrets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace qevra::admin {

namespace {

const QString kDatabaseFile = QStringLiteral("zq.db");
const QString kStoreFile = QStringLiteral("sysinit.ovl");
// The list of the files a backup wrote, sealed with the installation key, so
// that a restore brings back only those (a folder anyone could have filled
// is not a backup).
const QString kListFile = QStringLiteral("qevra-backup.lst");
constexpr qint64 kListLimit = 1 << 20;
const QString kWork = QStringLiteral(".qevra-restore");
const QString kReplaced = QStringLiteral(".qevra-replaced");

bool askFirst() { return askKeepFirst(QStringLiteral("Y請確定其他人員已離開系統，以免造成資料的流失")) == button::Yes; }

// A file of the data in use: the window's own words.
const QString kInUse = QStringLiteral("資料被暫用，請確定其他人都退出系統");

// Why a file could not be written (or read) where the restore puts it: what
// the file and its folder tell, else (a file that can be written but not
// replaced, as the system keeps a file open) in use.
QString fileCause(const QString &path, bool writing)
{
    if (writing && QFileInfo(path).isFile() && QFileInfo(path).isWritable())
        return kInUse;
    return QDir::toNativeSeparators(path) + u' ' + pathFailure(path, writing).chinese;
}

// Why building the restored database failed, from the database's error.
QString databaseCause(const QString &error)
{
    if (db::diskFull(error))
        return QStringLiteral("寫入失敗,磁碟可能已滿");
    if (error.contains(u"malformed") || error.contains(u"not a database"))
        return QStringLiteral("備份的資料庫已損壞(%1)").arg(error);
    if (error.contains(u"database is locked") || error.contains(u"database table is locked"))
        return kInUse;
    return error;
}

// The line naming the stations in the way, where the system can tell them.
QString usedBy(const QStringList &stations)
{
    return stations.isEmpty() ? QString() : QStringLiteral("\n使用中:") + stations.join(QStringLiteral("、"));
}

// Empty when the backup's database reads whole, else what SQLite found.
QString damage(db::Database &from)
{
    const std::optional<db::Cursor> check = from.query(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return from.lastError();
    return check->rowCount() == 1 && check->value(0).toString() == u"ok" ? QString() : check->value(0).toString();
}

// A box's folder: trimmed, backslashes as separators allowed; empty when blank.
QString folderOf(const QString &box)
{
    QString f = box.trimmed();
    f.replace(u'\\', u'/');
    return f;
}

QString canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }

// True when one folder is the other or lies inside it.
bool overlapping(const QString &a, const QString &b)
{
    const QString x = canonical(a) + u'/', y = canonical(b) + u'/';
    return x.startsWith(y) || y.startsWith(x);
}

// Moves every file of `staging` into `target`, each replacing its namesake
// by rename; the staging folder goes. False (the rest staying staged) on failure.
bool moveInto(const QString &staging, const QString &target, QString *error)
{
    for (const QFileInfo &f : QDir(staging).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString to = QDir(target).filePath(f.fileName());
        const QString old = to + QStringLiteral(".qevra-old");
        QFile::remove(old);
        const bool had = QFileInfo::exists(to);
        if (had && !QFile::rename(to, old)) {
            *error = to;
            return false;
        }
        if (!QFile::rename(f.absoluteFilePath(), to)) {
            if (had)
                QFile::rename(old, to);
            *error = to;
            return false;
        }
        QFile::remove(old);
    }
    QDir(staging).removeRecursively();
    return true;
}

// ------------------------------------------------------------------ the sealed list

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    return h.addData(&f) ? h.result().toHex() : QByteArray();
}

// A plain file name of a folder, never a path.
bool plainName(const QString &n)
{
    return !n.isEmpty() && n != u"." && n != u".." && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u'\0');
}

// Lines "<sha-256> <name>" of the files of `folder` given.
bool writeList(const QString &workDir, const QString &folder, const QStringList &names)
{
    QByteArray text;
    for (const QString &n : names) {
        const QByteArray h = fileHash(QDir(folder).filePath(n));
        if (h.isEmpty())
            return false;
        text += h + ' ' + n.toUtf8() + '\n';
    }
    secrets::SecretStore store(secrets::installationKeys(Installation(workDir)));
    const QString sealed = store.seal(text.isEmpty() ? QByteArray("\n") : text);
    if (sealed.isEmpty())
        return false;
    QFile f(QDir(folder).filePath(kListFile));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(sealed.toLatin1()) == sealed.size();
}

// The files the backup in `folder` wrote, by name with their hash; empty when
// it holds no list sealed with this installation's key.
QHash<QString, QByteArray> readList(const QString &workDir, const QString &folder)
{
    QHash<QString, QByteArray> out;
    QFile f(QDir(folder).filePath(kListFile));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kListLimit)
        return out;
    secrets::SecretStore store(secrets::installationKeys(Installation(workDir)));
    const std::optional<secrets::SecretBytes> plain = store.unseal(QString::fromLatin1(f.readAll()).trimmed());
    if (!plain)
        return out;
    for (const QByteArray &line : plain->toByteArray().split('\n')) {
        const qsizetype sp = line.indexOf(' ');
        const QString name = QString::fromUtf8(line.mid(sp + 1));
        if (sp == 64 && plainName(name))
            out.insert(name, line.left(sp));
    }
    return out;
}

// A file of the kinds the installation's own folders hold: pictures (jpg),
// layouts (rpt), site scripts (prg).
bool offeredKind(const QFileInfo &f)
{
    static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                   QStringLiteral("gif"), QStringLiteral("json"), QStringLiteral("js")};
    return kinds.contains(f.suffix(), Qt::CaseInsensitive);
}

// ------------------------------------------------------------------ the store's changes

QString shown(const QString &value)
{
    const QString v = cp950::trimRight(value);
    return v.size() > 40 ? v.left(40) + QStringLiteral("…") : v;
}

// The settings that decide where mail goes and who may do what: the mail
// account (server, port, security, sender, certificate, password), the
// rights check, the archive passwords and where they come from.
bool securityValue(const QString &name)
{
    return name.startsWith(QLatin1String("_xsmtp"), Qt::CaseInsensitive) || name.compare(kArchivePasswordValue, Qt::CaseInsensitive) == 0;
}
bool securityFlag(const SettingRow &r)
{
    static const std::pair<const char *, int> flags[] = {{"", 40}, {"7", 66}, {"7", 71}, {"7", 72}};
    for (const auto &[store, pos] : flags)
        if (r.store == QLatin1String(store) && r.pos == pos)
            return true;
    return false;
}

// A line of the store question, with its place: security settings first,
// then the other settings, names the settings do not know last.
struct StoreChange {
    enum Rank { Security, Known, Unknown } rank;
    QString line;
};

// What replacing the live store by `from` changes, a line a setting: the
// setting's caption (or the value's name and the positions of a flag string)
// with the value before and after; sealed values are named, never shown.
// In the order of their ranks, each rank in the order of the names.
std::vector<StoreChange> storeChanges(const QList<ConfigStore::Entry> &from, const QList<ConfigStore::Entry> &live)
{
    auto valueOf = [](const QList<ConfigStore::Entry> &entries, const QString &name) -> std::optional<QString> {
        for (const ConfigStore::Entry &e : entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return e.value;
        return std::nullopt;
    };
    QStringList names;
    for (const auto *list : {&from, &live})
        for (const ConfigStore::Entry &e : *list)
            if (!names.contains(e.name, Qt::CaseInsensitive))
                names << e.name;
    names.sort(Qt::CaseInsensitive);
    std::vector<StoreChange> out;
    const QString flagPrefix = QStringLiteral("_xsysmark");
    for (const QString &name : std::as_const(names)) {
        const QString before = valueOf(live, name).value_or(QString());
        const QString after = valueOf(from, name).value_or(QString());
        if (before == after)
            continue;
        const bool secret = secrets::SecretStore::isSealed(before) || secrets::SecretStore::isSealed(after);
        if (name.startsWith(flagPrefix, Qt::CaseInsensitive)) {
            const QString id = name.mid(flagPrefix.size()).toLower();
            const QByteArray a = cp950::encode(before), b = cp950::encode(after);
            std::vector<bool> told(size_t(std::max(a.size(), b.size())), false);
            for (const SettingRow &r : settingRows()) {
                if (!r.isFlag() || r.store != id || r.kind == SettingKind::Counter)
                    continue;
                const QString x = cp950::mid(before, r.pos, r.len), y = cp950::mid(after, r.pos, r.len);
                for (int i = r.pos - 1; i < r.pos - 1 + r.len && i < int(told.size()); ++i)
                    told[size_t(i)] = true;
                if (x == y)
                    continue;
                out.push_back({securityFlag(r) ? StoreChange::Security : StoreChange::Known,
                               r.kind == SettingKind::Secret
                                   ? QStringLiteral("%1(%2 第%3位):已變更").arg(r.caption, name).arg(r.pos)
                                   : QStringLiteral("%1(%2 第%3位):「%4」→「%5」").arg(r.caption, name).arg(r.pos).arg(shown(x), shown(y))});
            }
            QStringList positions;
            for (int i = 0; i < int(told.size()); ++i)
                if (!told[size_t(i)] && a.mid(i, 1) != b.mid(i, 1))
                    positions << QString::number(i + 1);
            if (!positions.isEmpty())
                out.push_back({StoreChange::Unknown,
                               QStringLiteral("%1 第%2位:已變更").arg(name, positions.mid(0, 10).join(u',')
                                                                       + (positions.size() > 10 ? QStringLiteral("…") : QString()))});
            continue;
        }
        QString caption = name;
        bool secretRow = false, known = false;
        for (const SettingRow &r : settingRows())
            if (!r.isFlag() && r.store.compare(name, Qt::CaseInsensitive) == 0) {
                caption = QStringLiteral("%1(%2)").arg(r.caption, name);
                secretRow = secretRow || r.kind == SettingKind::Secret;
                known = true;
            }
        out.push_back({securityValue(name) ? StoreChange::Security : known ? StoreChange::Known : StoreChange::Unknown,
                       secret || secretRow ? QStringLiteral("%1:已變更").arg(caption)
                                           : QStringLiteral("%1:「%2」→「%3」").arg(caption, shown(before), shown(after))});
    }
    std::stable_sort(out.begin(), out.end(), [](const StoreChange &a, const StoreChange &b) { return a.rank < b.rank; });
    return out;
}

// The lines of the store question: every security setting, then the others
// up to 25 lines in all, and how many more there are.
QStringList storeQuestionLines(const std::vector<StoreChange> &changes)
{
    constexpr int kShown = 25;
    QStringList lines;
    for (const StoreChange &c : changes)
        if (c.rank == StoreChange::Security || lines.size() < kShown)
            lines << c.line;
    if (const qsizetype more = qsizetype(changes.size()) - lines.size(); more > 0)
        lines << QStringLiteral("…及其他%1項").arg(more);
    return lines;
}

// ------------------------------------------------------------------ files put in place

// A file staged beside its target, moved in by rename.
struct Move {
    QString staged, target;
    bool had = false; // the target existed: it waits as <target>.qevra-replaced
};

// False with the cause in *why.
bool moveIn(Move &m, QString *why)
{
    const QString replaced = m.target + kReplaced;
    QFile::remove(replaced);
    m.had = QFileInfo::exists(m.target);
    if (m.had && !QFile::rename(m.target, replaced)) {
        *why = fileCause(QFileInfo::exists(replaced) ? replaced : m.target, true);
        return false;
    }
    if (!QFile::rename(m.staged, m.target)) {
        if (m.had)
            QFile::rename(replaced, m.target);
        *why = fileCause(m.target, true);
        return false;
    }
    return true;
}

void moveBack(const Move &m)
{
    QFile::rename(m.target, m.staged);
    if (m.had)
        QFile::rename(m.target + kReplaced, m.target);
}

// What one direction says when it refuses its folders.
struct FolderMessages {
    QString sourceMissing, targetMissing, overlap;
};

// Asks first, then checks both boxes; false (the refusal
// shown) when the run must not go on, else the two folders.
bool checkFolders(const BackupSetup &setup, const QString &sourceBox, const QString &targetBox,
                  const FolderMessages &m, QString *source, QString *target)
{
    if (!askFirst())
        return false;
    *source = folderOf(sourceBox);
    *target = folderOf(targetBox);
    if (source->isEmpty() || target->isEmpty()) {
        msgbox(QStringLiteral("W 目錄不可為空白，請輸入"));
        return false;
    }
    if (!QFileInfo(*source).isDir()) {
        msgbox(m.sourceMissing);
        return false;
    }
    if (!QFileInfo(*target).isDir()) {
        msgbox(m.targetMissing);
        return false;
    }
    if (overlapping(*source, *target)) {
        msgbox(m.overlap);
        return false;
    }
    return true;
}

} // namespace

QString DataBackup::dataBox() const { return QDir::toNativeSeparators(QDir(m_setup.workDir).filePath(QStringLiteral("data"))) + QDir::separator(); }
QString DataBackup::bakBox() const { return QDir::toNativeSeparators(QDir(m_setup.workDir).filePath(QStringLiteral("bak"))) + QDir::separator(); }

DataBackup::Outcome DataBackup::backup(const QString &sourceBox, const QString &targetBox)
{
    QString source, target;
    if (!checkFolders(m_setup, sourceBox, targetBox,
                      {QStringLiteral("W 資料庫來源目錄不存在，請先建立"), QStringLiteral("W 資料庫存放目錄不存在，請先建立"),
                       QStringLiteral("W 資料存放目錄不可與資料庫來源目錄相同或在其中")},
                      &source, &target))
        return Outcome::Refused;
    const QString shown = sourceBox.trimmed();
    // `cause`: what stopped it, in the clerk's words; a file in use is told
    // as the window has always told it.
    auto failed = [&](const QString &cause) {
        msgbox(QStringLiteral("S ") + shown + (cause == kInUse ? cause : QStringLiteral("的資料未備份:") + cause));
        return Outcome::Failed;
    };
    const bool sqlite = m_setup.database.backend == db::Backend::Sqlite;
    const QString dbFile = QDir(source).filePath(kDatabaseFile);
    if (sqlite && !QFileInfo::exists(dbFile))
        return failed(fileCause(dbFile, false));
    const QString staging = canonical(target) + QStringLiteral(".qevra-new");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return failed(fileCause(staging, true));
    QString error;
    bool ok = false;
    {
        // On a server the live database, whatever folder is typed; the copy goes beside its files.
        std::unique_ptr<db::Database> from =
            db::Database::open(sqlite ? db::ConnectionSettings::sqlite(dbFile) : m_setup.database, &error);
        ok = from && db::copyDataFolder(*from, dbFile, staging, &error);
        if (!ok)
            error = databaseCause(error);
    }
    const QString store = QDir(m_setup.workDir).filePath(kStoreFile);
    if (ok && QFileInfo::exists(store)) {
        QFile::remove(QDir(staging).filePath(kStoreFile));
        ok = QFile::copy(store, QDir(staging).filePath(kStoreFile));
        if (!ok)
            error = fileCause(QDir(staging).filePath(kStoreFile), true);
    }
    // The list of what this backup wrote (not its database, which a restore
    // rebuilds from the catalogue anyway).
    bool listed = false;
    if (ok) {
        QStringList names;
        for (const QFileInfo &f : QDir(staging).entryInfoList(QDir::Files | QDir::Hidden))
            if (!f.fileName().startsWith(kDatabaseFile) && f.fileName() != kListFile)
                names << f.fileName();
        QFile::remove(QDir(staging).filePath(kListFile));
        listed = writeList(m_setup.workDir, staging, names);
    }
    if (ok && !moveInto(staging, target, &error)) {
        ok = false;
        error = fileCause(error, true);
    }
    if (!ok) {
        QDir(staging).removeRecursively();
        return failed(error);
    }
    if (!listed)
        QFile::remove(QDir(target).filePath(kListFile)); // an earlier backup's list names other files
    msgbox(QStringLiteral("S 資料庫備份完成，請重新進入系統"));
    return Outcome::Done;
}

DataBackup::Outcome DataBackup::restore(const QString &sourceBox, const QString &targetBox)
{
    QString source, target;
    if (!checkFolders(m_setup, sourceBox, targetBox,
                      {QStringLiteral("W 資料庫存放目錄不存在，請先建立"), QStringLiteral("W 資料庫還原目錄不存在，請先建立"),
                       QStringLiteral("W 資料庫還原目錄不可與資料存放目錄相同或在其中")},
                      &source, &target))
        return Outcome::Refused;
    const QString typed = sourceBox.trimmed();
    const QString live = QDir(target).filePath(kDatabaseFile);
    const QString backupFile = QDir(source).filePath(kDatabaseFile);
    const QString restored = live + kWork;
    const QString store = QDir(m_setup.workDir).filePath(kStoreFile);
    QString error;

    // The backup must be whole and hold every catalogue table the live database has.
    if (!QFileInfo::exists(backupFile)) {
        msgbox(QStringLiteral("W 資料存放目錄中沒有資料庫備份(zq.db)，未還原"));
        return Outcome::Refused;
    }
    db::ConnectionSettings backupSettings = db::ConnectionSettings::sqlite(backupFile);
    backupSettings.readOnly = true;
    std::unique_ptr<db::Database> from = db::Database::open(backupSettings, &error);
    if (const QString why = from ? damage(*from) : error; !why.isEmpty()) {
        msgbox(QStringLiteral("W 資料存放目錄的資料庫已損壞，未還原(%1)").arg(why));
        return Outcome::Refused;
    }
    const bool sqlite = m_setup.database.backend == db::Backend::Sqlite;
    std::unique_ptr<db::Database> here =
        db::Database::open(sqlite ? db::ConnectionSettings::sqlite(live) : m_setup.database, &error);
    if (!here) {
        msgbox(QStringLiteral("W 資料庫還原目錄的資料庫無法開啟，未還原(%1)").arg(error));
        return Outcome::Refused;
    }
    for (const db::TableSpec *t : db::applicationTables()) {
        const QString name = QString::fromLatin1(t->name);
        if (here->tableExists(name) && !from->tableExists(name)) {
            msgbox(QStringLiteral("W 資料存放目錄的資料庫不是本系統的資料庫(沒有資料表 %1)，未還原").arg(name));
            return Outcome::Refused;
        }
    }
    // A table of the backup holding what no table of this system holds (a
    // computed or hidden column, a virtual table) would run it on every read.
    if (const QString odd = db::unlikeCatalogue(*from); !odd.isEmpty()) {
        msgbox(QStringLiteral("W 資料存放目錄的資料庫中資料表 %1 的定義與本系統不同，未還原").arg(odd));
        return Outcome::Refused;
    }

    // What comes back: the database (its catalogue tables' rows only), and of
    // the other files those the backup's sealed list names as they were
    // written; the store of a backup that is not this installation's only
    // after the clerk saw what it changes.
    const QHash<QString, QByteArray> listed = readList(m_setup.workDir, source);
    QStringList files, offered, notRestored;
    bool takeStore = false;
    for (const QFileInfo &f : QDir(source).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString n = f.fileName();
        if (n.startsWith(kDatabaseFile) || n == kListFile || f.suffix() == QLatin1String("lck")
            || n.endsWith(kWork) || n.endsWith(kReplaced))
            continue;
        const bool own = listed.contains(n) && listed.value(n) == fileHash(f.absoluteFilePath());
        if (n == kStoreFile)
            takeStore = own;
        else if (own)
            files << n;
        else if (offeredKind(f))
            offered << n;
        else
            notRestored << n;
    }
    const QString storeBackup = QDir(source).filePath(kStoreFile);
    if (QFileInfo::exists(storeBackup) && !takeStore) {
        const ConfigStore::ReadResult theirs = ConfigStore::read(storeBackup);
        const ConfigStore::ReadResult ours = ConfigStore::read(store);
        if (theirs.status == ConfigStore::Status::Ok) {
            const std::vector<StoreChange> changes = storeChanges(theirs.entries, ours.entries);
            const QString question =
                QStringLiteral("備份中的系統設定檔(sysinit.ovl)不是本系統的備份所寫,還原後將變更下列設定:\n%1\n是否一併還原系統設定?")
                    .arg(storeQuestionLines(changes).join(u'\n'));
            takeStore = changes.empty() || askNoFirst(question, question) == button::Yes;
        }
        if (!takeStore)
            notRestored.prepend(kStoreFile);
    }
    // Pictures, layouts and scripts of a backup this installation cannot vouch
    // for (made before backups listed their files, or under another key):
    // only when the clerk names them back.
    if (!offered.isEmpty()) {
        const QString question =
            QStringLiteral("備份中下列照片、報表格式或程式檔不是本系統的備份所寫:\n%1\n是否一併還原這些檔案?").arg(offered.join(u'\n'));
        if (askNoFirst(question, question) == button::Yes)
            files << offered;
        else
            notRestored << offered;
    }

    if (m_setup.closeDatabases)
        m_setup.closeDatabases();
    // Exclusive use, as the structure update takes it: no other station;
    // the refusal names the stations in the way where the system can tell.
    QStringList tables{QStringLiteral("ZQ")};
    for (const db::TableSpec *t : db::applicationTables())
        tables << QString::fromLatin1(t->name);
    for (const QString &t : std::as_const(tables))
        if (!here->locks().openExclusive(t)) {
            msgbox(QStringLiteral("W本系統目前有使用使用中,請使用者離線後,再執行") + usedBy(here->locks().otherStations(t)));
            return Outcome::Refused;
        }

    // Everything staged beside what it replaces; a failure removes every work
    // file and leaves the live data as it was, in one message naming the files.
    std::vector<Move> moves;
    for (const QString &n : std::as_const(files))
        moves.push_back({QDir(target).filePath(n) + kWork, QDir(target).filePath(n)});
    if (takeStore && QFileInfo::exists(storeBackup))
        moves.push_back({store + kWork, store});
    QStringList replacing{kDatabaseFile};
    for (const Move &m : moves)
        replacing << QFileInfo(m.target).fileName();
    auto cleanUp = [&] {
        for (const Move &m : moves)
            QFile::remove(m.staged);
        for (const char *suffix : {"", "-journal", "-wal", "-shm", ".lck"})
            QFile::remove(restored + QLatin1String(suffix));
        if (!sqlite && here)
            db::dropRestore(*here);
    };
    // `cause`: what stopped it, in the clerk's words; a file in use is told
    // as the window has always told it.
    auto failed = [&](const QString &cause) {
        cleanUp();
        QStringList holders;
        if (cause == kInUse) {
            const std::unique_ptr<db::Database> asking =
                here ? nullptr : db::Database::open(sqlite ? db::ConnectionSettings::sqlite(live) : m_setup.database);
            if (db::Database *d = here ? here.get() : asking.get())
                holders = d->locks().otherStations(QStringLiteral("ZQ"));
        }
        msgbox(QStringLiteral("W ") + typed + (cause == kInUse ? cause : QStringLiteral("的資料未還原:") + cause) + usedBy(holders)
               + QStringLiteral("\n未取代的檔案(均保持原狀):") + replacing.join(QStringLiteral(", ")));
        return Outcome::Failed;
    };
    QFile::remove(restored);
    const bool built = sqlite ? db::buildFreshCopy(*from, restored, &error) : db::buildRestore(*here, *from, &error);
    from.reset();
    if (!built)
        return failed(databaseCause(error));
    for (Move &m : moves) {
        const QString origin = m.target == store ? storeBackup : QDir(source).filePath(QFileInfo(m.target).fileName());
        QFile::remove(m.staged);
        if (!QFile::copy(origin, m.staged))
            return failed(fileCause(QFileInfo::exists(origin) ? m.staged : origin, QFileInfo::exists(origin)));
    }

    // Moved in: the files, then the database; a failure moves back what moved.
    std::vector<Move *> done;
    auto undo = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            moveBack(**it);
    };
    {
        db::StoreLock lock(*here);
        for (Move &m : moves) {
            if (QString why; !moveIn(m, &why)) {
                undo();
                return failed(why);
            }
            done.push_back(&m);
        }
    }
    if (!sqlite) {
        const bool ok = db::swapRestore(*here, &error);
        if (!ok) {
            undo();
            return failed(databaseCause(error));
        }
        here.reset();
    } else {
        // Connections of this routine closed before the database moves (the locks go with them).
        here.reset();
        Move database{restored, live};
        if (QString why; !moveIn(database, &why)) {
            undo();
            return failed(why);
        }
        for (const char *j : {"-wal", "-shm", "-journal"})
            QFile::remove(live + QLatin1String(j));
        QFile::remove(live + kReplaced);
    }
    for (const Move &m : moves)
        QFile::remove(m.target + kReplaced);
    QFile::remove(QDir(target).filePath(kStoreFile));
    if (!notRestored.isEmpty())
        msgbox(QStringLiteral("S 下列檔案不是本系統的備份所寫,未還原:") + notRestored.join(QStringLiteral(", ")));
    msgbox(QStringLiteral("W 資料庫還原成功，請重新進入系統\n按「確定」後本系統即結束"));
    return Outcome::EndRun;
}

} // namespace qevra::admin
