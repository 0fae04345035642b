/*
 * Rebuilds the application database from the catalogue and works out which database an
 * installation uses and what state it is in. The settings come from the data folder: without
 * server.conf they name the SQLite file, with it a PostgreSQL server. createIfMissing passes them
 * to inspectDatabase and goes on to _index only when the answer is Missing. _index then clears the
 * old objects, creates tables and views and runs the optional fill inside one transaction, so a
 * failing step rolls all of these back. Failures travel up as false, or as a state, with the
 * reason in *error.
 */
#include "database/generator.h"
#include "runtime/fileerror.h"

#include <QRegularExpression>

#include "database/catalogue.h"
#include "database/viewdef.h"
#include "runtime/installation.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace qevra::db {
namespace {

// The test is needed because calling an empty std::function throws, and the status argument is
// empty by default.
void show(const DisplayStatus &status, const QString &text)
{
    if (status)
        status(text);
}

// Always returns false, so a caller can store the reason and leave in one return statement. A null
// error pointer is accepted and the reason is then dropped.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// A SQLite container is one file: removed with its journal files, so that
// nothing of an earlier structure survives.
bool removeSqliteFile(const QString &path, QString *error)
{
    // The empty suffix comes first and stands for the database itself: zq.db, then zq.db-wal,
    // zq.db-shm and zq.db-journal. A journal left behind could be taken by SQLite as belonging to
    // the new file of the same name.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile f(path + suffix);
        if (f.exists() && !f.remove())
            return fail(error, QStringLiteral("%1: %2").arg(f.fileName(), fileFailure(f, true).text()));
    }
    return true;
}

// In an open database the container is what the catalogue names: its
// views, then its tables (on PostgreSQL with whatever still depends on them).
bool dropCatalogueObjects(Database &db, QString *error)
{
    // PostgreSQL refuses to drop an object that others depend on unless CASCADE is given; SQLite's
    // DROP has no such word, so there it stays empty. CASCADE also takes views outside the
    // catalogue that read a catalogue table.
    const QString cascade = db.backend() == Backend::Postgres ? QStringLiteral(" CASCADE") : QString();
    for (const ViewSpec *v : applicationViews())
        if (!db.exec(QStringLiteral("DROP VIEW IF EXISTS %1%2").arg(Database::quote(QString::fromLatin1(v->name)), cascade)))
            return fail(error, db.lastError());
    for (const TableSpec *t : applicationTables())
        if (!db.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(Database::quote(QString::fromLatin1(t->name)), cascade)))
            return fail(error, db.lastError());
    return true;
}

// Tables come before views because PostgreSQL rejects a view over a table that does not exist yet.
// The first failure ends the run; undoing what was already created is left to the caller's
// rollback.
bool createAll(Database &db, const DisplayStatus &status, QString *error)
{
    for (const TableSpec *t : applicationTables()) {
        show(status, QStringLiteral("Creating table %1...").arg(QLatin1String(t->name)));
        if (!db.createTable(*t))
            return fail(error, QStringLiteral("table %1: %2").arg(QLatin1String(t->name), db.lastError()));
    }
    for (const ViewSpec *v : applicationViews()) {
        show(status, QStringLiteral("Creating view %1...").arg(QLatin1String(v->name)));
        if (!db.createView(*v))
            return fail(error, QStringLiteral("view %1: %2").arg(QLatin1String(v->name), db.lastError()));
    }
    return true;
}

} // namespace

bool _index(const ConnectionSettings &settings, const DisplayStatus &status, QString *error, const FillDatabase &fill)
{
    show(status, QStringLiteral("Creating database..."));
    if (settings.backend == Backend::Sqlite) {
        if (settings.sqlitePath.isEmpty())
            return fail(error, QStringLiteral("no database file named"));
        // SQLite creates a missing file but not a missing folder. mkpath also succeeds when the
        // folder is already there.
        if (!QDir().mkpath(QFileInfo(settings.sqlitePath).absolutePath()))
            return fail(error, QStringLiteral("cannot create the folder of %1").arg(settings.sqlitePath));
        // The file goes before the transaction begins, so a later rollback does not bring the old
        // SQLite contents back. On PostgreSQL the drops run inside the transaction and are undone
        // with it.
        if (!removeSqliteFile(settings.sqlitePath, error))
            return false;
    }
    QString openError;
    const std::unique_ptr<Database> db = Database::open(settings, &openError);
    if (!db)
        return fail(error, openError);
    if (!db->transaction())
        return fail(error, db->lastError());
    // The order matters: a fresh SQLite file has nothing to drop, and fill needs the finished
    // tables. An empty fill counts as success. Whichever step fails has already set *error.
    const bool ok = (settings.backend == Backend::Sqlite || dropCatalogueObjects(*db, error))
                    && createAll(*db, status, error) && (!fill || fill(*db, error));
    if (!ok) {
        db->rollback();
        return false;
    }
    if (!db->commit())
        return fail(error, db->lastError());
    show(status, QStringLiteral("Finished."));
    return true;
}

// Here the catalogue's objects are dropped on SQLite too, since the file is open and cannot be
// replaced underneath its connection. No fill step runs.
bool _index(Database &db, const DisplayStatus &status, QString *error)
{
    show(status, QStringLiteral("Creating database..."));
    if (!db.transaction())
        return fail(error, db.lastError());
    if (!dropCatalogueObjects(db, error) || !createAll(db, status, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit())
        return fail(error, db.lastError());
    show(status, QStringLiteral("Finished."));
    return true;
}

ConnectionSettings installationDatabase(const Installation &installation, bool *ok, QString *error)
{
    return dataFolderDatabase(installation.dataDir(), ok, error);
}

ConnectionSettings dataFolderDatabase(const QString &dataDir, bool *ok, QString *error)
{
    if (ok)
        *ok = true;
    const QString conf = dataDir + QStringLiteral("/server.conf");
    if (!QFileInfo::exists(conf))
        return ConnectionSettings::sqlite(dataDir + QStringLiteral("/zq.db"));

    // A refused server.conf yields PostgreSQL settings with an empty connection text, not the
    // local zq.db, so a typing error in the file cannot send a station to a separate local
    // database. Callers must check *ok before using the result.
    auto refuse = [&](const QString &why) {
        if (ok)
            *ok = false;
        fail(error, conf + QStringLiteral(": ") + why);
        ConnectionSettings none = ConnectionSettings::postgresql(QString());
        return none;
    };
    QFile f(conf);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return refuse(fileFailure(f, false).text());
    QString conninfo, schema;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first blank separates key and value, so "conninfo host=a dbname=b" gives the
        // key "conninfo" and the value "host=a dbname=b". A tab does not separate: the whole line
        // becomes the key and is refused as unknown. When a key is repeated, the last line wins.
        const qsizetype sp = line.indexOf(u' ');
        const QString key = sp < 0 ? line : line.left(sp);
        const QString value = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (key == QLatin1String("conninfo"))
            conninfo = value;
        else if (key == QLatin1String("schema"))
            schema = value;
        else
            return refuse(QStringLiteral("unknown setting \"%1\"").arg(key));
    }
    if (conninfo.isEmpty())
        return refuse(QStringLiteral("no conninfo line"));
    // A password kept in this shared file would be readable by every workstation.
    static const QRegularExpression password(QStringLiteral("(^|\\s)password\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    if (password.match(conninfo).hasMatch())
        return refuse(QStringLiteral("a password belongs in the libpq password or service file, not here"));
    // One leading character plus at most 62 more makes 63, PostgreSQL's usual limit for a name. An
    // empty schema is allowed and skips this test.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!schema.isEmpty() && !name.match(schema).hasMatch())
        return refuse(QStringLiteral("the schema name may hold letters, digits and \"_\" only"));
    return ConnectionSettings::postgresql(conninfo, schema);
}

namespace {

// Numbers the connection names of inspectSqlite. Qt keeps connections by name in one process-wide
// list and replaces an earlier one of the same name, so each inspection needs its own; the counter
// is atomic so that threads cannot draw the same number.
QAtomicInteger<quint64> g_inspectSerial;

// The database as a message names it: the file, or the schema and server
// (without a password the connection text might hold).
QString describe(const ConnectionSettings &settings)
{
    if (settings.backend == Backend::Sqlite)
        return QDir::toNativeSeparators(QFileInfo(settings.sqlitePath).absoluteFilePath());
    // Matches a bare value or a quoted one with backslash escapes: "host=a password='x y'
    // dbname=b" becomes "host=a dbname=b".
    static const QRegularExpression password(QStringLiteral("(^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString conninfo = settings.postgres;
    conninfo.replace(password, QString());
    return QStringLiteral("PostgreSQL %1 (%2)")
        .arg(settings.schema.isEmpty() ? QStringLiteral("public") : settings.schema, conninfo.simplified());
}

DatabaseState inspectSqlite(const ConnectionSettings &settings, QString *error)
{
    const QFileInfo file(settings.sqlitePath);
    if (!file.exists())
        return DatabaseState::Missing;
    const QString connection = QStringLiteral("qevra-inspect-%1").arg(++g_inspectSerial);
    // Starts as Unreadable, so a failed open or query needs only to supply the reason.
    DatabaseState state = DatabaseState::Unreadable;
    QString reason;
    {
        // The inner block destroys the query and the database handle before removeDatabase, which
        // Qt requires; otherwise it warns that the connection is still in use.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        d.setDatabaseName(settings.sqlitePath);
        // Read-only and without the program's settings, so that nothing is written.
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!d.open()) {
            reason = d.lastError().databaseText();
        } else {
            // SQLite reads the file's contents only at the first query, so a damaged file usually
            // fails here and not in open(). An empty file is a valid database with no tables and
            // counts as Missing.
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) && q.next())
                state = q.value(0).toLongLong() > 0 ? DatabaseState::Present : DatabaseState::Missing;
            else
                reason = q.lastError().databaseText();
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (state == DatabaseState::Unreadable)
        fail(error, QStringLiteral("%1: %2").arg(describe(settings), reason.isEmpty() ? QStringLiteral("unreadable") : reason));
    return state;
}

DatabaseState inspectPostgres(const ConnectionSettings &settings, QString *error)
{
    QString openError;
    const std::unique_ptr<Database> db = Database::open(settings, &openError);
    if (!db) {
        fail(error, QStringLiteral("%1: %2").arg(describe(settings), openError));
        return DatabaseState::Unreadable;
    }
    // Counts ordinary and partitioned tables of any name, so a schema holding only foreign tables
    // of another program's making is judged by the same rule: one such table makes it Present. If
    // no schema of the search path exists, current_schema() is null, nothing matches, and the
    // count of 0 means Missing.
    const auto tables = db->query(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                 "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"));
    if (!tables || tables->rowCount() != 1) {
        fail(error, QStringLiteral("%1: %2").arg(describe(settings), db->lastError()));
        return DatabaseState::Unreadable;
    }
    return tables->rows().front().values.value(0).toLongLong() > 0 ? DatabaseState::Present : DatabaseState::Missing;
}

} // namespace

DatabaseState inspectDatabase(const ConnectionSettings &settings, QString *error)
{
    return settings.backend == Backend::Sqlite ? inspectSqlite(settings, error) : inspectPostgres(settings, error);
}

bool createIfMissing(const ConnectionSettings &settings, const DisplayStatus &status, QString *error, bool *created,
                     const FillDatabase &fill)
{
    if (created)
        *created = false;
    switch (inspectDatabase(settings, error)) {
    case DatabaseState::Present:
        return true;
    case DatabaseState::Unreadable:
        return false;
    case DatabaseState::Missing:
        break;
    }
    if (!_index(settings, status, error, fill))
        return false;
    // Set only after _index has committed, so true means this call built the database.
    if (created)
        *created = true;
    return true;
}

// Compares names only; a table that exists but lacks fields is not listed.
QStringList missingTables(Database &db)
{
    QStringList out;
    for (const TableSpec *t : applicationTables())
        if (!db.tableExists(QString::fromLatin1(t->name)))
            out << QString::fromLatin1(t->name);
    return out;
}

// False covers both Present and Unreadable. Only Unreadable writes *error, so a caller telling
// them apart should pass in an empty string.
bool databaseMissing(const ConnectionSettings &settings, QString *error)
{
    return inspectDatabase(settings, error) == DatabaseState::Missing;
}

} // namespace qevra::db
