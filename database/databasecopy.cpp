/*
 * Copies the catalogue's tables from one database to another: into a fresh SQLite file for a
 * backup or clean copy, or into a side schema of a PostgreSQL database that then takes over the
 * live name. The routes that go table by table run _index on the empty target before copyTables
 * fills it, both in one transaction of the target. Functions that can fail return false with the
 * reason in *error, which is written without a null check, so callers pass a real pointer. A
 * restore is buildRestore followed by swapRestore, with dropRestore clearing the side schema when
 * it is not wanted.
 */
#include "database/databasecopy.h"

#include "database/big5key.h"
#include "database/catalogue.h"
#include "database/generator.h"
#include "database/tablefile_transfer.h"

#include <QFile>
#include <QFileInfo>

namespace qevra::db {

namespace {

// An empty schema setting stands for public, so the names derived from it become public_restore
// and public_replaced.
QString schemaOf(const Database &db)
{
    return db.settings().schema.isEmpty() ? QStringLiteral("public") : db.settings().schema;
}

// Every catalogue table `from` holds appended into `to`, inside the caller's
// transactions: its rows as stored, a number outside its field's range too
// (SQLite kept them). The reason of a failure in the clerk's words.
bool copyTables(Database &to, Database &from, QString *error)
{
    // Checked before the first row is read, so a refused source has added nothing to the target.
    if (const QString odd = unlikeCatalogue(from); !odd.isEmpty()) {
        *error = QStringLiteral("資料表 %1 不是只存放欄位值的資料表").arg(odd);
        return false;
    }
    for (const TableSpec *t : applicationTables()) {
        const QString name = QString::fromLatin1(t->name);
        // A source may lack a table; the target's table then stays as it was before the call.
        if (!from.tableExists(name))
            continue;
        const TransferResult r = appendFromTable(to, name, from, name, WideNumbers::Keep);
        if (!r.ok()) {
            *error = r.error.chinese;
            return false;
        }
    }
    return true;
}

// The catalogue's tables of `from` into a fresh SQLite file; `snapshot`
// reads them in one read-only repeatable-read transaction (PostgreSQL).
bool freshFile(Database &from, const QString &intoFile, bool snapshot, QString *error)
{
    std::unique_ptr<Database> out = Database::open(ConnectionSettings::sqlite(intoFile), error);
    if (!out)
        return false;
    // Structure and rows share one transaction, and each later step runs only while ok holds, so
    // the first reason stays in *error.
    bool ok = out->transaction() && _index(*out, {}, error);
    // One snapshot for every table.
    const bool began = ok && snapshot && from.transaction();
    // PostgreSQL accepts an isolation level only before the first query of a transaction, so this
    // must come ahead of copyTables.
    if (began && !from.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"))) {
        *error = from.lastError();
        ok = false;
    }
    ok = ok && copyTables(*out, from, error);
    // The source transaction has only read, so rolling it back ends it without losing anything.
    if (began)
        from.rollback();
    if (ok && !out->commit()) {
        *error = out->lastError();
        ok = false;
    }
    if (!ok && out->inTransaction())
        out->rollback();
    // The copy's own lock file goes with its only connection.
    out.reset();
    QFile::remove(intoFile + QStringLiteral(".lck"));
    return ok;
}

void removeFile(const QString &file)
{
    // SQLite's journal, write-ahead and shared-memory files and the lock file can stay beside a
    // failed copy. Names that do not exist are no error here, as the results are ignored.
    for (const char *suffix : {"", "-journal", "-wal", "-shm", ".lck"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

QString unlikeCatalogue(Database &from)
{
    if (from.backend() != Backend::Sqlite)
        return {};
    for (const TableSpec *t : applicationTables()) {
        const QString name = QString::fromLatin1(t->name);
        const std::optional<Cursor> kind =
            from.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
        // A query that fails counts as a mismatch, so a definition that cannot be read is refused
        // rather than passed.
        if (!kind)
            return name;
        if (kind->rowCount() == 0)
            continue;
        // SQLite lists a virtual table under the type 'table' as well; only its stored CREATE text
        // tells the two apart.
        if (kind->value(0).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            return name;
        const std::optional<Cursor> odd =
            from.query(QStringLiteral("SELECT COUNT(*) FROM pragma_table_xinfo(?) WHERE hidden <> 0"), {name});
        if (!odd || odd->rowCount() != 1 || odd->value(0).toInt() != 0)
            return name;
    }
    return {};
}

bool backupDatabase(Database &db, const QString &intoFile, QString *error)
{
    if (QFileInfo::exists(intoFile)) {
        *error = QStringLiteral("%1 exists").arg(intoFile);
        return false;
    }
    bool ok;
    if (db.backend() == Backend::Sqlite) {
        // SQLite refuses VACUUM inside an open transaction, so db must not be in one when a backup
        // starts.
        ok = db.exec(QStringLiteral("VACUUM INTO ?"), {intoFile});
        if (!ok)
            *error = db.lastError();
    } else {
        ok = freshFile(db, intoFile, true, error);
    }
    // An existing file was refused at the top, so the removal is meant for what this call wrote.
    if (!ok)
        removeFile(intoFile);
    return ok;
}

bool buildFreshCopy(Database &from, const QString &intoFile, QString *error)
{
    if (QFileInfo::exists(intoFile)) {
        *error = QStringLiteral("%1 exists").arg(intoFile);
        return false;
    }
    // A SQLite source goes table by table here too, unlike in backupDatabase, so only catalogue
    // tables reach the copy.
    const bool ok = freshFile(from, intoFile, from.backend() == Backend::Postgres, error);
    if (!ok)
        removeFile(intoFile);
    return ok;
}

namespace {
QString restoreSchema(const Database &live) { return schemaOf(live) + QStringLiteral("_restore"); }

// The schema's sort key gives a non-ASCII text its CP950 bytes.
bool sortKeyWorks(Database &db)
{
    // The sample joins a Chinese character to a backslash, and the database's answer must equal
    // big5Bytes byte for byte.
    const QString text = QStringLiteral("王\\");
    const std::optional<Cursor> c = db.query(QStringLiteral("SELECT %1.qevra_big5(CAST(? AS TEXT))").arg(Database::quote(schemaOf(db))), {text});
    if (c && c->rowCount() == 1 && c->value(0).toByteArray() == big5Bytes(text))
        return true;
    // The reason is recorded on db because swapRestore reports live.lastError() for whichever step
    // failed.
    db.statementFailed(c ? QStringLiteral("the sort key of %1 gives other bytes").arg(schemaOf(db)) : db.lastError());
    return false;
}
} // namespace

void dropRestore(Database &live)
{
    // IF EXISTS lets buildRestore call this before it starts as well as after a failure.
    live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(restoreSchema(live))));
}

bool buildRestore(Database &live, Database &backup, QString *error)
{
    if (live.backend() != Backend::Postgres) {
        *error = QStringLiteral("buildRestore: a PostgreSQL database only");
        return false;
    }
    auto failed = [&](const QString &why) {
        *error = why;
        dropRestore(live);
        return false;
    };
    // A side schema left by an earlier attempt would collide with the new one, so it goes first.
    dropRestore(live);
    // A second connection with the side schema as its own lets _index and copyTables work
    // unchanged, while live's own connection keeps its schema.
    std::unique_ptr<Database> fresh =
        Database::open(ConnectionSettings::postgresql(live.settings().postgres, restoreSchema(live)), error);
    if (!fresh)
        return failed(*error);
    bool ok = fresh->transaction() && _index(*fresh, {}, error) && copyTables(*fresh, backup, error);
    if (ok && !fresh->commit()) {
        *error = fresh->lastError();
        ok = false;
    }
    if (!ok) {
        if (fresh->inTransaction())
            fresh->rollback();
        // Closed before failed() drops the schema, so that nothing this connection still holds can
        // make the DROP wait.
        fresh.reset();
        return failed(*error);
    }
    return true;
}

bool swapRestore(Database &live, QString *error)
{
    const QString schema = schemaOf(live);
    const QString replaced = schema + QStringLiteral("_replaced");
    // The swap: the live name goes to the restored tables in one commit,
    // with the sort key made again under that name (its text names its
    // schema), and tried on a text its helper keys before the commit; the
    // other stations hear of it at the commit.
    const bool swapped = live.transaction()
                         && live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(replaced)))
                         && live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(Database::quote(schema), Database::quote(replaced)))
                         && live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2")
                                          .arg(Database::quote(restoreSchema(live)), Database::quote(schema)))
                         && live.createSortKey() && sortKeyWorks(live) && live.announceRestore() && live.commit();
    // PostgreSQL renames schemas inside the transaction, so a failure at any step before the
    // commit leaves the old tables under the live name. The reason is fetched before the rollback
    // runs.
    if (!swapped) {
        *error = live.lastError();
        if (live.inTransaction())
            live.rollback();
        return false;
    }
    // Runs after the commit and its result is ignored: a replaced schema that stays behind is
    // dropped by the first step of the next swap.
    live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(replaced)));
    return true;
}

bool restoreDatabase(Database &live, Database &backup, QString *error)
{
    if (!buildRestore(live, backup, error))
        return false;
    if (swapRestore(live, error))
        return true;
    // buildRestore clears up after its own failures, so only a failed swap leaves a built schema
    // to drop here.
    dropRestore(live);
    return false;
}

} // namespace qevra::db
