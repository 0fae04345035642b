/*
 * Packs, empties or rebuilds a whole database while no other station has it open. Both entry
 * points, maintain and structureUpdate, begin by freezing the table list into m_list, which later
 * helpers read instead of asking the hook again. They then refuse if the window itself holds a
 * listed table, close the program's own connections, open the live database afresh and take
 * exclusive opens that last as long as that local Database. Anything that discards rows first goes
 * through makeBakCopy and then runs in one transaction. In a structure update, resolveSource
 * decides where the rows come from and fillFromSource later reads them by that decision, so the
 * two must agree on the meaning of Source.
 */
#include "database/maintenance.h"

#include "database/databasecopy.h"

#include "database/catalogue.h"
#include "database/datafolder.h"
#include "database/locks.h"
#include "database/maintenance_script.h"
#include "database/oplog.h"
#include "database/session.h"
#include "database/tablefile_transfer.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qevra::db {

namespace {

const QString kInUseZh = QStringLiteral("W本系統目前有使用使用中,請使用者離線後,再執行");
const QString kInUseEn = QStringLiteral("WThis system users, the user is offline, and then perform");

// Table and database file names of a folder, found without regard to case.
QString findEntry(const QString &folder, const QString &name, QDir::Filters filters)
{
    const QDir dir(folder);
    // On a file system that tells letter case apart, several entries can match; the first in the
    // directory's sort order wins. A folder that does not exist lists nothing and so gives an
    // empty result.
    for (const QFileInfo &fi : dir.entryInfoList(filters | QDir::NoDotAndDotDot))
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    return {};
}

// The catalogue's name of a list entry ("kind" -> "KIND"); empty when unknown.
QString catalogueName(const QString &entry)
{
    const TableSpec *t = findTable(entry.trimmed());
    return t ? QString::fromLatin1(t->name) : QString();
}

// Where a PostgreSQL connection lands, as the server reports it (whatever the
// spelling of the connection text); empty when it cannot be opened.
QString serverPlace(const ConnectionSettings &settings)
{
    ConnectionSettings s = settings;
    // Set on a private copy, so asking the server where it is cannot write there and the caller's
    // settings keep their own mode.
    s.readOnly = true;
    const std::unique_ptr<Database> db = Database::open(s);
    if (!db)
        return {};
    // A NULL operand makes the whole || chain NULL. Over a local socket the server reports neither
    // address nor port, so both are coalesced and the text then ends in "/:" instead of vanishing.
    auto c = db->query(QStringLiteral("SELECT current_database() || '/' || current_schema() || '/' || "
                                      "COALESCE(host(inet_server_addr()), '') || ':' || COALESCE(inet_server_port()::text, '')"));
    if (!c || c->rowCount() == 0)
        return {};
    c->first();
    return c->value(0).toString();
}

// Two unreachable servers both give an empty place, which must not count as equal; hence the test
// for empty. It also spares opening the first connection when the second has already failed.
bool samePlace(const ConnectionSettings &a, const ConnectionSettings &b)
{
    const QString place = serverPlace(b);
    return !place.isEmpty() && place == serverPlace(a);
}

// One existing table is enough. Entries unknown to the catalogue are passed over, so a list made
// up of such entries counts as holding nothing.
bool holdsListedTable(Database &db, const QStringList &tables)
{
    for (const QString &t : tables) {
        const QString name = catalogueName(t);
        if (!name.isEmpty() && db.tableExists(name))
            return true;
    }
    return false;
}


} // namespace

// ------------------------------------------------------------------ the list

TableList autondxTableList()
{
    // The order is the order of work and of the progress count. Keep the mixed letter case:
    // maintain compares the table name of the "#" form with these spellings exactly, so
    // "#kind@..." finds its entry and "#KIND@..." does not.
    static const QStringList tables{
        u"ACHK"_qs,     u"ADDR"_qs,     u"BANK"_qs,     u"BITEM"_qs,    u"CHECKER"_qs,  u"CHKITEM"_qs,
        u"DEPT"_qs,     u"HEALTH"_qs,   u"kind"_qs,     u"HOLIDAY"_qs,  u"HOLITEM"_qs,  u"INTCOM"_qs,
        u"INTFAM"_qs,   u"INTRAN"_qs,   u"INTVIEW"_qs,  u"LABOR"_qs,    u"NCHK"_qs,     u"PAY"_qs,
        u"PAYEX"_qs,    u"PAYITEMA"_qs, u"PAYITEMB"_qs, u"PAYMV"_qs,    u"PHRASE"_qs,   u"QTITEM"_qs,
        u"QTY"_qs,      u"RCHK"_qs,     u"SABKITEM"_qs, u"SABWITEM"_qs, u"SACOM"_qs,    u"SAFAM"_qs,
        u"SAITEM"_qs,   u"SALBK"_qs,    u"SALBW"_qs,    u"SALEFT"_qs,   u"SALES"_qs,    u"SALESMV"_qs,
        u"SATRAN"_qs,   u"SCHK"_qs,     u"SEQNO"_qs,    u"SITEM"_qs,    u"STERM"_qs,    u"TAX"_qs,
        u"TAXITEM"_qs,  u"TAXLT"_qs,    u"USERITEM"_qs, u"USERMARK"_qs, u"WCHK"_qs,     u"WITEM"_qs,
        u"WKDAY"_qs,    u"WKDITEM"_qs,  u"WKPAY"_qs,    u"WKPITEM"_qs,  u"WORKTYPE"_qs, u"TAXWK"_qs,
        u"JOBGRADE"_qs, u"TRKD"_qs,     u"TRPLAN"_qs,   u"TRPLANS"_qs,  u"TYM"_qs,      u"deptorg"_qs,
        u"dorgitem"_qs, u"hlt"_qs,      u"hltitem"_qs,  u"autofmt"_qs,  u"intdoc"_qs,   u"sadoc"_qs,
        u"jobgp"_qs,    u"jobgitem"_qs, u"trck"_qs,     u"trckitem"_qs, u"trckkind"_qs, u"trckcont"_qs,
        u"sasig"_qs,    u"lictype"_qs,  u"licitem"_qs,  u"riskout"_qs,  u"roitem"_qs,   u"riskin"_qs,
        u"riitem"_qs,   u"jobs"_qs,     u"jobsitem"_qs, u"retlab"_qs,   u"cr_pubmsg"_qs, u"paymvi"_qs,
        u"spay"_qs,     u"saseqno"_qs,  u"ottran"_qs,   u"ottwkdi"_qs,  u"ottwkpi"_qs,  u"ottseqno"_qs,
        u"ciadd"_qs,    u"ciaddbi"_qs,  u"ciaddsi"_qs,  u"ciaseqno"_qs, u"bpbonus"_qs,  u"vatseqno"_qs,
    };
    return TableList{u"ZQ"_qs, tables};
}

// ------------------------------------------------------------------ helpers

struct Gendbc::Source {
    // Bak reads the copy made during the same run, Database another database, TableFiles single
    // files. Only the field belonging to the kind is filled.
    enum class Kind { Bak, Database, TableFiles };
    Kind kind = Kind::Bak;
    ConnectionSettings database;   // Kind::Database
    QHash<QString, QString> files; // Kind::TableFiles: catalogue name -> table file
};

// A missing command hook is replaced here, so maintain can call runCommand without testing it;
// calling an empty std::function would throw.
Gendbc::Gendbc(MaintenanceSetup setup) : m_setup(std::move(setup))
{
    if (!m_setup.runCommand)
        m_setup.runCommand = scriptCommandRunner();
}
Gendbc::~Gendbc() = default;

QString Gendbc::progressText(int n, int count)
{
    // Multiplied in 64 bits before the division, which drops the fraction: entry 95 of 96 gives
    // 9500 / 96 = 98, and 100 appears only at the last entry. A count of zero shows 0 instead of
    // dividing by it.
    const int percent = count > 0 ? int(qint64(n) * 100 / count) : 0;
    return QString::number(percent).rightJustified(4, QLatin1Char(' ')) + QLatin1Char('%');
}

int Gendbc::barWidth(int boxWidth, int n, int count)
{
    // Multiplying first keeps the bar exact at the end. For a box of 300 and 96 entries, entry 32
    // gives 9600 / 96 = 100 and entry 96 gives 300; dividing first would give 3 per entry and stop
    // at 288.
    return count > 0 ? int(qint64(boxWidth) * n / count) : 0;
}

// The setting is looked up only when no rights were given. maintain does not call this; it reads
// the field of the same name in the setup, which the window has to fill beforehand.
bool Gendbc::commandsAllowed(bool openedWithRights)
{
    return openedWithRights || getmark(40, 1) != QLatin1String("1");
}

// Both actions trim the box text, so the blanks fall away: structureUpdate sees the bak source,
// while maintain sees no command form and does a plain pack and reindex.
QString Gendbc::initialBoxText() { return QStringLiteral("BAK\\") + QString(60, QLatin1Char(' ')); }

QString Gendbc::dataDir() const
{
    // A SQLite database decides its own data folder, even outside the program folder. Relative
    // source paths in resolveSource start from here.
    if (m_setup.database.backend == Backend::Sqlite && !m_setup.database.sqlitePath.isEmpty())
        return QFileInfo(m_setup.database.sqlitePath).absolutePath();
    return QDir(m_setup.programDir).filePath(QStringLiteral("data"));
}

QString Gendbc::bakDir() const { return QDir(m_setup.programDir).filePath(QStringLiteral("bak")); }

QString Gendbc::bakSchema(const ConnectionSettings &live)
{
    // An empty schema setting stands for "public", so the copy goes to "public_bak";
    // makePostgresBak applies the same rule when it picks the schema to read.
    return (live.schema.isEmpty() ? QStringLiteral("public") : live.schema) + QStringLiteral("_bak");
}

// Fixes the list for the whole action, cut to the first ptablecount entries. A count of zero,
// which is the default, or below leaves no tables, so the window must set it before calling an
// action.
bool Gendbc::takeList()
{
    m_list = ptablelist ? ptablelist() : TableList{};
    if (ptablecount < m_list.tables.size())
        m_list.tables = m_list.tables.mid(0, std::max(ptablecount, 0));
    return !m_list.tables.isEmpty();
}

QString Gendbc::pcheckdbf() const
{
    if (!m_setup.session)
        return QStringLiteral("0");
    // Asks the hook itself instead of using m_list, so the answer is also right before any action
    // has filled that list. Taking the smaller of the two counts keeps the index inside the list.
    const TableList list = ptablelist ? ptablelist() : TableList{};
    const int count = std::min(ptablecount, int(list.tables.size()));
    for (int i = 0; i < count; ++i)
        if (m_setup.session->isOpen(list.tables[i].trimmed()))
            return QStringLiteral("1");
    return QStringLiteral("0");
}

void Gendbc::status(const QString &zh, const QString &en) const
{
    if (m_setup.status)
        m_setup.status(englishMode() ? en : zh);
}

void Gendbc::progress(int n, int count) const
{
    if (m_setup.progress)
        m_setup.progress(n, count);
}

// Used for both kinds of refusal, the window's own open tables and another station's. The window's
// tables are closed as well, so its own opens no longer stand in the way of the next attempt.
void Gendbc::refuseInUse()
{
    msgbox(kInUseZh, kInUseEn);
    if (m_setup.session)
        m_setup.session->closeAll();
}

void Gendbc::closeEverything()
{
    // The session's tables go first, then the databases beneath them. The setup's hook replaces
    // the run's closeData; the two are not both called.
    if (m_setup.session)
        m_setup.session->closeAll();
    if (m_setup.closeDatabases)
        m_setup.closeDatabases();
    else if (run().closeData)
        run().closeData(true);
}

// The container and every table the action may touch, for this station
// alone; any other station's open refuses it. Released with the station.
bool Gendbc::exclusiveUse(Database &db, bool withExtras)
{
    // Names are trimmed and upper-cased so that a list entry such as "kind" and the catalogue's
    // "KIND" become one name, which removeDuplicates then reduces to a single exclusive open.
    QStringList names{m_list.dbcName.isEmpty() ? QStringLiteral("ZQ") : m_list.dbcName.toUpper()};
    for (const QString &t : std::as_const(m_list.tables))
        names << t.trimmed().toUpper();
    // Wanted by structureUpdate, which also refills the generator's tables outside the list;
    // maintain works on listed tables alone and leaves the others out.
    if (withExtras)
        for (const TableSpec *t : applicationTables())
            names << QString::fromLatin1(t->name);
    names.removeDuplicates();
    LockManager &locks = db.locks();
    // Stops at the first refusal. The opens already taken are not undone here; both callers return
    // at once and drop the Database that holds them.
    for (const QString &n : std::as_const(names))
        if (!locks.openExclusive(n))
            return false;
    return true;
}

// ------------------------------------------------------------------ maintain

Gendbc::Outcome Gendbc::maintain(const QString &boxText)
{
    takeList();
    const QString check = pcheckdbf();
    const QString text = boxText.trimmed();
    const bool commands = m_setup.commandsAllowed;

    // Reports a failure itself, so callers need no message of their own. After a failed "#"
    // command the table is still packed and reindexed.
    auto runCommand = [this](const QString &command, DataSession *session) {
        QString error;
        if (!m_setup.runCommand(command, session, &error)) {
            msgbox(QStringLiteral("W指令執行失敗:%1 (%2)").arg(command, error),
                   QStringLiteral("WThe command failed: %1 (%2)").arg(command, error));
            return false;
        }
        return true;
    };

    // Comes before the in-use result is acted on, because the command works in the window's own
    // session, where listed tables may well be open. It takes no exclusive use and closes nothing.
    if (commands && text.startsWith(QLatin1Char('@'))) {
        const QString command = text.mid(1);
        if (command.toUpper() == QLatin1String("QUIT")) {
            msgbox(QStringLiteral("S結束資料維護"), QStringLiteral("SComplete the data maintenance"));
            return Outcome::StayOpen;
        }
        if (runCommand(command, m_setup.session))
            msgbox(QStringLiteral("S完成") + command + QStringLiteral("指令,請繼續<@QUIT結束>"),
                   QStringLiteral("SComplete ") + command + QStringLiteral(" command,please continue<@QUIT>"));
        return Outcome::StayOpen;
    }
    if (check == QLatin1String("1")) {
        refuseInUse();
        return Outcome::Refused;
    }

    // The match is exact after trimming: "zap", or "ZAP" without the right to commands, falls
    // through to an ordinary pack and reindex. The question comes before closeEverything, so
    // answering No leaves the window's tables open.
    const bool zap = commands && text == QLatin1String("ZAP");
    if (zap && !confirmZap())
        return Outcome::StayOpen;

    closeEverything();
    QString error;
    const std::unique_ptr<Database> db = Database::open(m_setup.database, &error);
    if (!db) {
        msgbox(QStringLiteral("W資料庫無法開啟:") + error, QStringLiteral("WThe database cannot be opened: ") + error);
        return Outcome::Failed;
    }
    if (!exclusiveUse(*db, false)) {
        refuseInUse();
        return Outcome::Refused;
    }
    // Emptying happens under the exclusive opens taken above, and the run then continues into the
    // loop below, which gives back the space of the deleted rows.
    if (zap && !zapTables(*db))
        return Outcome::Failed;

    QString hashTable, hashCommand;
    const int at = text.indexOf(QLatin1Char('@'));
    // Splits "#kind @CMD": the @ is at 6, so mid(1, 5) is "kind ", trimmed at the end to "kind",
    // and the command is "CMD". Without an @ both parts stay empty and no command runs.
    if (commands && text.startsWith(QLatin1Char('#')) && at > 0) {
        hashTable = text.mid(1, at - 1);
        while (hashTable.endsWith(QLatin1Char(' ')))
            hashTable.chop(1);
        hashCommand = text.mid(at + 1);
    }

    const bool pg = db->backend() == Backend::Postgres;
    const int count = int(m_list.tables.size());
    // No transaction spans the loop, since PostgreSQL refuses VACUUM inside one; tables finished
    // before a failure stay packed. Entries that are unknown or have no table still count as
    // progress, so the bar reaches its end.
    for (int n = 1; n <= count; ++n) {
        const QString entry = m_list.tables[n - 1];
        const QString name = catalogueName(entry);
        if (!name.isEmpty() && db->tableExists(name)) {
            const QString q = Database::quote(name);
            bool ok = true;
            if (!hashCommand.isEmpty() && hashTable == entry) {
                // The session lives only in this block, so the table's cursor is gone before the
                // rewrite and reindex below, which need the table to themselves.
                DataSession session(*db);
                if (auto c = db->selectTable(name)) {
                    c->buffering = Buffering::None;
                    session.add(std::move(*c), entry.toLower()); // the action holds the table's open
                    runCommand(hashCommand, &session);
                }
            }
            // On PostgreSQL each table is rewritten without its dead rows; the
            // SQLite file is packed once, after the last table.
            if (ok && pg)
                ok = db->exec(QStringLiteral("VACUUM FULL %1").arg(q));
            if (ok)
                ok = db->reindex(name);
            if (!ok) {
                msgbox(QStringLiteral("W資料維護失敗(%1):%2").arg(entry, db->lastError()),
                       QStringLiteral("WData maintenance failed (%1): %2").arg(entry, db->lastError()));
                return Outcome::Failed;
            }
        }
        progress(n, count);
    }
    // SQLite's VACUUM rebuilds the entire file, so running it per table would repeat the same work
    // for each entry.
    if (!pg && !db->vacuum()) {
        msgbox(QStringLiteral("W資料維護失敗:") + db->lastError(), QStringLiteral("WData maintenance failed: ") + db->lastError());
        return Outcome::Failed;
    }
    msgbox(QStringLiteral("S資料索引完成"), QStringLiteral("SCompletion of the data index"));
    return Outcome::Done;
}

// ------------------------------------------------------------------ ZAP

// The tables "ZAP" empties: every table of the list but HELPKV, by catalogue name.
QStringList Gendbc::zapList() const
{
    // Serves both the question and the deletion, so the user is asked about the same names that
    // zapTables goes through. HELPKV is compared after the catalogue lookup, whatever its spelling
    // in the list.
    QStringList names;
    for (const QString &entry : std::as_const(m_list.tables)) {
        const QString name = catalogueName(entry);
        if (!name.isEmpty() && name != QLatin1String("HELPKV") && !names.contains(name))
            names << name;
    }
    return names;
}

QString Gendbc::bakPlace() const
{
    return m_setup.database.backend == Backend::Sqlite ? QDir::toNativeSeparators(bakDir())
                                                       : QStringLiteral("schema ") + bakSchema(m_setup.database);
}

// The question before anything is emptied; No is the default answer.
bool Gendbc::confirmZap() const
{
    const QStringList names = zapList();
    const QString list = names.join(QStringLiteral(", "));
    // The list and the place are filled in by one arg call, so a percent sign with a digit inside
    // a path is not taken for another placeholder.
    return askNoFirst(QStringLiteral("資料清除(ZAP)將清空下列%1個資料表的全部資料:\n%2\n清除前先將資料庫備份至%3。是否確定清除?")
                          .arg(names.size()).arg(list, bakPlace()),
                      QStringLiteral("ZAP empties every row of these %1 tables:\n%2\nThe database is first copied into %3. "
                                     "Are you sure?")
                          .arg(names.size()).arg(list, bakPlace()))
           == button::Yes;
}

// The bak copy of the structure update, then every table of the list emptied
// in one transaction, then the line of the operation log. False after the
// message; nothing is emptied when the copy cannot be made.
bool Gendbc::zapTables(Database &db)
{
    auto failed = [](const QString &reason) {
        msgbox(QStringLiteral("W資料清除失敗,資料未變更:") + reason, QStringLiteral("WZAP failed; nothing was emptied: ") + reason);
        return false;
    };
    status(QStringLiteral("資料整理中,請稍後!"), QStringLiteral("Data compilation, please wait!"));
    QString error;
    // Must come before the transaction: SQLite cannot vacuum into a copy inside one, and the
    // PostgreSQL copy opens a transaction of its own.
    if (!makeBakCopy(db, &error))
        return failed(error);
    QStringList emptied;
    if (!db.transaction())
        return failed(db.lastError());
    for (const QString &name : zapList()) {
        // A listed table this database lacks is skipped and does not appear in the log line
        // either, as that is built from the emptied names.
        if (!db.tableExists(name))
            continue;
        if (!db.exec(QStringLiteral("DELETE FROM %1").arg(Database::quote(name)))) {
            // Read before the rollback, which is itself a database call and could replace the
            // error text.
            const QString reason = db.lastError();
            db.rollback();
            return failed(reason);
        }
        emptied << name;
    }
    if (!db.commit())
        return failed(db.lastError());
    // Written after the commit, so a run that was rolled back leaves no entry claiming tables were
    // emptied.
    LogContext who = LogContext::fromRun(run());
    who.enabled = true; // emptying tables is always recorded
    insertlog(db, who, QStringLiteral("系統資料索引管理系統"), QStringLiteral("ZAP"), QStringLiteral("ZAP"), {}, {}, {},
              u"DBF", QStringLiteral("emptied %1 tables (%2); copy before: %3")
                          .arg(emptied.size()).arg(emptied.join(QStringLiteral(", ")), bakPlace()));
    return true;
}

// ------------------------------------------------------------------ structure update

// The source of the old rows, checked before anything is changed: it must
// exist and hold at least one table of the list.
bool Gendbc::resolveSource(const QString &text, Source &source) const
{
    if (text == QLatin1String("BAK\\") || text == QLatin1String("BAK/")) {
        source.kind = Source::Kind::Bak;
        return true; // the copy about to be made; the live database is checked then
    }
    QString path = text;
    if (text == QLatin1String("SMP\\") || text == QLatin1String("SMP/")) {
        // Looked up in the program folder, not the data folder, and in any letter case on disk,
        // although the typed name must be in capitals.
        path = findEntry(m_setup.programDir, QStringLiteral("SMP"), QDir::Dirs);
        if (path.isEmpty())
            return false;
    }
    DataFolder folder;
    if (!resolveDataFolder(path, dataDir(), folder))
        return false;
    if (folder.kind == DataFolder::Kind::Database) {
        const ConnectionSettings &live = m_setup.database;
        const ConnectionSettings &other = folder.database;
        // SQLite paths are compared in canonical form, which sees through links and "..". For
        // PostgreSQL equal settings settle it at once; otherwise both servers are asked, because
        // two differing connection texts can reach the same schema.
        const bool same = live.backend == other.backend
                          && (live.backend == Backend::Sqlite
                                  ? QFileInfo(other.sqlitePath).canonicalFilePath() == QFileInfo(live.sqlitePath).canonicalFilePath()
                                  : (live.postgres == other.postgres && live.schema == other.schema)
                                        || samePlace(live, other));
        if (same) {
            // The generator rebuilds the live tables before any row is read back, so the live
            // database cannot be its own source; its rows have to come from the copy taken just
            // before.
            source.kind = Source::Kind::Bak; // the live database itself: read from its fresh copy
            return true;
        }
        source.kind = Source::Kind::Database;
        source.database = other;
        QString error;
        // Opened for this check and closed again on return; fillFromSource opens the same settings
        // anew when the rows are needed.
        const std::unique_ptr<Database> db = Database::open(source.database, &error);
        return db && holdsListedTable(*db, m_list.tables);
    }

    // A folder of table files.
    source.kind = Source::Kind::TableFiles;
    source.files = folder.files;
    for (const QString &t : std::as_const(m_list.tables))
        if (source.files.contains(catalogueName(t)))
            return true;
    return false;
}

bool Gendbc::makeBakCopy(Database &db, QString *error)
{
    return db.backend() == Backend::Sqlite ? makeSqliteBak(db, error) : makePostgresBak(db, error);
}

bool copyDataFolder(Database &db, const QString &databaseFile, const QString &into, QString *error)
{
    const QString liveName = QFileInfo(databaseFile).fileName();
    if (!backupDatabase(db, QDir(into).filePath(liveName), error))
        return false;
    // The other files of the data folder, as they are.
    const QStringList skipped{liveName, liveName + QStringLiteral("-wal"), liveName + QStringLiteral("-shm"),
                              liveName + QStringLiteral("-journal")};
    for (const QFileInfo &f : QFileInfo(databaseFile).dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        // The journal files belong to the live database file. Beside the copy, under the same
        // name, SQLite could take them for the copy's own journal, and the copy already holds the
        // committed rows.
        if (skipped.contains(f.fileName()) || f.suffix() == QLatin1String("lck"))
            continue;
        // QFile::copy does not overwrite, so a file of that name already in the target makes the
        // whole copy fail; makeSqliteBak therefore hands over a freshly made folder.
        if (!QFile::copy(f.absoluteFilePath(), QDir(into).filePath(f.fileName()))) {
            *error = QStringLiteral("cannot copy %1").arg(QDir::toNativeSeparators(f.absoluteFilePath()));
            return false;
        }
    }
    return true;
}

// The copy is built in bak.new and takes the place of bak only when complete.
bool Gendbc::makeSqliteBak(Database &db, QString *error)
{
    const QString bak = bakDir();
    const QString staging = bak + QStringLiteral(".new");
    const QString old = bak + QStringLiteral(".old");
    // A run stopped between the two renames below left the previous copy in bak.old.
    if (!QFileInfo::exists(bak) && QFileInfo::exists(old))
        QDir().rename(old, bak);
    QDir(staging).removeRecursively();
    // Must follow the rename back above, which may have needed this folder. The name has to be
    // free for the later rename of bak, which fails on an existing target.
    QDir(old).removeRecursively();
    if (!QDir().mkpath(staging)) {
        *error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(staging));
        return false;
    }
    // A failure here leaves the previous bak untouched; the half-filled bak.new is cleared at the
    // start of the next run.
    if (!copyDataFolder(db, m_setup.database.sqlitePath, staging, error))
        return false;
    const bool hadBak = QFileInfo::exists(bak);
    if (hadBak && !QDir().rename(bak, old)) {
        *error = QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(bak));
        return false;
    }
    if (!QDir().rename(staging, bak)) {
        // Puts the previous copy back when the new one could not take its place, so a failed swap
        // does not leave the folder without a bak.
        if (hadBak)
            QDir().rename(old, bak);
        *error = QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(bak));
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}

// Every table of the live schema copied into "<schema>_bak_new", which then
// replaces "<schema>_bak" in one transaction.
bool Gendbc::makePostgresBak(Database &db, QString *error)
{
    const QString live = m_setup.database.schema.isEmpty() ? QStringLiteral("public") : m_setup.database.schema;
    const QString bak = bakSchema(m_setup.database);
    const QString staging = bak + QStringLiteral("_new");
    // Takes the text of the latest database error, so it has to be called directly after the
    // statement that failed.
    auto fail = [&] {
        *error = db.lastError();
        return false;
    };
    // Clears what a stopped run may have left, since the tables below are built statement by
    // statement outside a transaction and a failure leaves the schema behind.
    if (!db.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(staging)))
        || !db.exec(QStringLiteral("CREATE SCHEMA %1").arg(Database::quote(staging))))
        return fail();
    const auto tables = db.query(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = ? AND table_type = 'BASE TABLE' ORDER BY table_name"),
                                 {live});
    if (!tables)
        return fail();
    QStringList names;
    for (const auto &row : tables->rows())
        names << row.values.value(0).toString();
    for (const QString &t : std::as_const(names)) {
        const QString from = Database::quote(live) + QLatin1Char('.') + Database::quote(t);
        const QString to = Database::quote(staging) + QLatin1Char('.') + Database::quote(t);
        // LIKE repeats the columns in their order, which SELECT * relies on. Defaults come along
        // but indexes and keys do not; the copy is there to be read back, not worked in.
        if (!db.exec(QStringLiteral("CREATE TABLE %1 (LIKE %2 INCLUDING DEFAULTS)").arg(to, from))
            || !db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(to, from)))
            return fail();
    }
    // PostgreSQL can roll back schema changes, so other connections see either the previous copy
    // or the new one, and a failure between drop and rename keeps the previous one.
    if (!db.transaction())
        return fail();
    if (!db.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(bak)))
        || !db.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(Database::quote(staging), Database::quote(bak)))) {
        *error = db.lastError();
        db.rollback();
        return false;
    }
    return db.commit() || fail();
}

// Inside the caller's transaction: every list entry's rows from the source,
// then the rows of every other table the generator made from the bak copy.
bool Gendbc::fillFromSource(Database &db, Source &source, QString *error)
{
    const ConnectionSettings bakSettings =
        db.backend() == Backend::Sqlite
            ? ConnectionSettings::sqlite(QDir(bakDir()).filePath(QFileInfo(m_setup.database.sqlitePath).fileName()))
            : ConnectionSettings::postgresql(m_setup.database.postgres, bakSchema(m_setup.database));
    QString openError;
    // The copy is opened whatever the source is, because the tables outside the list take their
    // rows from it. Reading the copy also keeps this second connection off the live tables under
    // the open transaction.
    const std::unique_ptr<Database> bak = Database::open(bakSettings, &openError);
    std::unique_ptr<Database> other;
    if (source.kind == Source::Kind::Database)
        other = Database::open(source.database, &openError);
    // For table files this is null, as no other database was opened; carry takes a null database
    // as the sign to look in source.files.
    Database *from = source.kind == Source::Kind::Bak ? bak.get() : other.get();
    if (!bak || (source.kind == Source::Kind::Database && !other)) {
        *error = openError;
        return false;
    }

    auto carry = [&](const QString &name, Database *sourceDb) {
        TransferResult r;
        if (!sourceDb) {
            // No file for a table is not an error: the table stays empty as the generator made it,
            // just like one missing from a source database.
            const QString file = source.files.value(name);
            if (file.isEmpty())
                return true;
            r = appendFromTableFile(db, name, file);
        } else {
            if (!sourceDb->tableExists(name))
                return true; // no such table in the source: it stays empty
            r = appendFromTable(db, name, *sourceDb, name);
        }
        if (!r.ok())
            *error = englishMode() ? r.error.english : r.error.chinese;
        return r.ok();
    };

    // Rows are appended, so two list entries naming the same table would double them. The set also
    // tells the last loop which tables have been dealt with.
    QSet<QString> done;
    const int count = int(m_list.tables.size());
    for (int n = 1; n <= count; ++n) {
        const QString name = catalogueName(m_list.tables[n - 1]);
        if (!name.isEmpty() && !done.contains(name)) {
            done.insert(name);
            if (!carry(name, from))
                return false;
        }
        progress(n, count);
    }
    // These come from the live database's own copy even when the listed rows come from elsewhere:
    // WKMSG, for instance, is not in the list, so its rows survive an update from another folder.
    for (const TableSpec *t : applicationTables()) {
        const QString name = QString::fromLatin1(t->name);
        if (!done.contains(name) && !carry(name, bak.get()))
            return false;
    }
    return true;
}

Gendbc::Outcome Gendbc::structureUpdate(const QString &boxText)
{
    takeList();
    const QString check = pcheckdbf();
    const QString text = boxText.trimmed();
    if (check == QLatin1String("1")) {
        refuseInUse();
        return Outcome::Refused;
    }
    auto wrongSource = [&] {
        msgbox(QStringLiteral("W來源資料不存在或沒有資料表(%1),請確認後再執行").arg(text),
               QStringLiteral("WThe source holds no tables or does not exist (%1); please check it and run again").arg(text));
        return Outcome::Failed;
    };
    Source source;
    if (!resolveSource(text, source))
        return wrongSource();
    // Checked for each kind of source, since the bak copy is made from this file even when the
    // rows come from another place.
    if (m_setup.database.backend == Backend::Sqlite && !QFileInfo::exists(m_setup.database.sqlitePath))
        return wrongSource();

    closeEverything();
    QString error;
    const std::unique_ptr<Database> db = Database::open(m_setup.database, &error);
    // Its message promises unchanged data, so it is used where the transaction has not begun, has
    // been rolled back or could not be committed.
    auto failed = [&](const QString &reason) {
        msgbox(QStringLiteral("W資料結構更新失敗,資料未變更:") + reason,
               QStringLiteral("WThe data structure update failed; nothing was changed: ") + reason);
        return Outcome::Failed;
    };
    if (!db)
        return failed(error);
    if (!exclusiveUse(*db, true)) {
        refuseInUse();
        return Outcome::Refused;
    }
    // The check resolveSource put off for the bak source, possible now that the live database is
    // open. It must precede makeBakCopy, or a database without listed tables would replace a good
    // earlier copy.
    if (source.kind == Source::Kind::Bak && !holdsListedTable(*db, m_list.tables))
        return wrongSource();

    status(QStringLiteral("資料整理中,請稍後!"), QStringLiteral("Data compilation, please wait!"));
    // Stands outside the transaction below, so the new bak remains even if the rebuild is rolled
    // back.
    if (!makeBakCopy(*db, &error))
        return failed(error);

    if (!db->transaction())
        return failed(db->lastError());
    // Generator and refill share one transaction because the tables are empty between the two;
    // committing in between could leave a database without its rows.
    bool ok = _index(*db, m_setup.status, &error);
    if (ok) {
        status(QStringLiteral("資料回覆中請稍後!"), QStringLiteral("Please wait data reply!"));
        ok = fillFromSource(*db, source, &error);
    }
    if (!ok) {
        db->rollback();
        return failed(error);
    }
    if (!db->commit())
        return failed(db->lastError());
    // Runs after the commit, as SQLite cannot vacuum inside a transaction. The result is not
    // tested: the update is already committed, and a failed vacuum merely leaves the file larger.
    if (db->backend() == Backend::Sqlite)
        db->vacuum(); // the space of the replaced tables
    msgbox(QStringLiteral("S資料結構更新完成"), QStringLiteral("SData structure update is complete"));
    return Outcome::Done;
}

} // namespace qevra::db
