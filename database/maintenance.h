#pragma once
// Maintenance of the whole database: pack and reindex every listed table,
// the typed command forms, and the structure update that rebuilds the
// database with the generator and carries every row over. The logic of the
// window autondx, drivable without a window:
//
//   Gendbc g(setup);                       // setup: folders, database, hooks
//   g.ptablecount = 96;
//   g.ptablelist = autondxTableList;
//   auto r = g.maintain(boxText);          // Scmdbtn1
//   auto r = g.structureUpdate(boxText);   // Scmdbtn3
//   if (r == Gendbc::Outcome::Done) window.close();
//
// Exclusive use: both actions take the exclusive open of the container "ZQ"
// and of every listed table (and of the tables the generator creates beyond
// the list) before they change anything, through the table layer's locks, so
// they see the shared opens of every other station on SQLite and PostgreSQL;
// any refusal ends the action with "W本系統目前有使用使用中,請使用者離線後,再執行".
//
// "ZAP" (with the typed commands allowed) asks first, No being the default,
// naming every table of the list it will empty (all but HELPKV); Yes takes the
// bak copy of the structure update (step 3 below), empties those tables in one
// transaction and records it in the operation log; then it packs and
// reindexes as maintain does. No copy, nothing emptied.
//
// Structure update, in this order:
//  1. the source named by the box text is resolved and checked: "BAK\" or
//     "SMP\" (program folder), else a data folder as datafolder.h resolves it
//     (relative to the data folder): a database zq.db, a server.conf naming
//     a PostgreSQL schema, or table files, opened read-only; a source
//     that does not exist or holds none of the listed tables is refused and
//     nothing is changed;
//  2. exclusive use;
//  3. the copy of the database into bak (SQLite: a consistent copy through
//     VACUUM INTO plus the other files of data; PostgreSQL: the schema
//     "<schema>_bak"), built beside the previous copy, which it replaces only
//     once complete;
//  4. in one transaction on the live database: the generator, then every
//     listed table's rows appended by field name from the source, and the
//     rows of the tables the generator creates beyond the list (WKMSG,
//     CRSEQNO, CRWKSEQNO, HELPKV, MENUITEM, BANKLIST) from the bak copy;
//     a failure or a kill before the commit leaves the database as it was.
#include "database/database.h"
#include "database/generator.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qevra::db {

class DataSession;

// A consistent copy of a data folder into the existing folder `into`: the
// database as a SQLite file under the name of `databaseFile` (backupDatabase:
// rows committed meanwhile by other stations are wholly in or out; on
// PostgreSQL `databaseFile` only names the copy and its folder), then the
// other files of that folder (not the journal files, not the lock file).
// False with the reason.
bool copyDataFolder(Database &db, const QString &databaseFile, const QString &into, QString *error);

// The container name and the tables of the list, in processing order, with
// the letter case of the list (it matters only to the "#" form).
struct TableList {
    QString dbcName;
    QStringList tables;
};
// "ZQ" and the 96 tables of the maintenance window.
TableList autondxTableList();

// Runs one command of the site-script language: with the table's cursor open
// and current in `session` for the "#" form, in the window's data
// environment for the "@" form. False with the reason in *error.
using CommandRunner = std::function<bool(const QString &command, DataSession *session, QString *error)>;

struct MaintenanceSetup {
    QString programDir;          // the installation folder: data and bak beside each other
    ConnectionSettings database; // the live database
    // The data environment the window runs in (pcheckdbf, the "@" form); may be null.
    DataSession *session = nullptr;
    // The login rule: true when the window was opened with a rights pair or
    // the login setting is off (see commandsAllowed()).
    bool commandsAllowed = true;
    // Closes every open database of the program before the work starts;
    // empty: the run's closeData(true) when the run has one.
    std::function<void()> closeDatabases;
    CommandRunner runCommand; // default: the site-script host (scriptCommandRunner)
    // After list entry n of count (1-based).
    std::function<void(int n, int count)> progress;
    DisplayStatus status; // transient status texts
};

class Gendbc {
public:
    enum class Outcome {
        Done,     // finished: the window closes
        StayOpen, // the "@" form ran or "@QUIT": the window stays open
        Refused,  // a table in use: nothing changed, the window stays open
        Failed,   // reported with a message; the database is as it was
    };

    explicit Gendbc(MaintenanceSetup setup);
    ~Gendbc();

    int ptablecount = 0;
    std::function<TableList()> ptablelist;

    // "1" when one of the first ptablecount list entries is open under its own
    // name in the window's data environment, else "0".
    QString pcheckdbf() const;

    Outcome maintain(const QString &boxText);
    Outcome structureUpdate(const QString &boxText);

    // The names cDbcname and cTable1..n, filled by the last action.
    const TableList &list() const { return m_list; }
    const MaintenanceSetup &setup() const { return m_setup; }

    // "   1%" .. " 100%": the whole part of n * 100 / count, right-aligned in
    // four characters, then "%".
    static QString progressText(int n, int count);
    // The bar's width after entry n: the whole part of boxWidth / count * n.
    static int barWidth(int boxWidth, int n, int count);
    // The login rule: a rights pair, or position 40 of the settings not "1".
    static bool commandsAllowed(bool openedWithRights);

    // The initial text of the folder box: "BAK\" and 60 blanks.
    static QString initialBoxText();

    // Folders and names used by the structure update.
    QString dataDir() const;
    QString bakDir() const;
    static QString bakSchema(const ConnectionSettings &live);

private:
    struct Source;
    bool takeList();
    bool exclusiveUse(Database &db, bool withExtras);
    void refuseInUse();
    bool resolveSource(const QString &boxText, Source &source) const;
    bool makeBakCopy(Database &db, QString *error);
    bool makeSqliteBak(Database &db, QString *error);
    bool makePostgresBak(Database &db, QString *error);
    bool fillFromSource(Database &db, Source &source, QString *error);
    QStringList zapList() const;
    QString bakPlace() const;
    bool confirmZap() const;
    bool zapTables(Database &db);
    void closeEverything();
    void status(const QString &zh, const QString &en) const;
    void progress(int n, int count) const;

    MaintenanceSetup m_setup;
    TableList m_list;
};

} // namespace qevra::db
