#include "database/databasecopy.h"

#include "database/catalogue.h"
#include "database/generator.h"
#include "database/tablefile_transfer.h"

#include <QFile>
#include <QFileInfo>

namespace qevra::db {

namespace {

QString schemaOf(const Database &db)
{
    return db.settings().schema.isEmpty() ? QStringLiteral("public") : db.settings().schema;
}

// Every catalogue table `from` holds appended into `to`, inside the caller's
// transactions.
bool copyTables(Database &to, Database &from, QString *error)
{
    for (const TableSpec *t : applicationTables()) {
        const QString name = QString::fromLatin1(t->name);
        if (!from.tableExists(name))
            continue;
        const TransferResult r = appendFromTable(to, name, from, name);
        if (!r.ok()) {
            *error = r.error.english;
            return false;
        }
    }
    return true;
}

bool backupPostgres(Database &db, const QString &intoFile, QString *error)
{
    std::unique_ptr<Database> out = Database::open(ConnectionSettings::sqlite(intoFile), error);
    if (!out)
        return false;
    bool ok = out->transaction() && _index(*out, {}, error);
    // One snapshot for every table.
    const bool began = ok && db.transaction();
    ok = began && db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    if (began && !ok)
        *error = db.lastError();
    ok = ok && copyTables(*out, db, error);
    if (began)
        db.rollback();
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

} // namespace

bool backupDatabase(Database &db, const QString &intoFile, QString *error)
{
    if (QFileInfo::exists(intoFile)) {
        *error = QStringLiteral("%1 exists").arg(intoFile);
        return false;
    }
    bool ok;
    if (db.backend() == Backend::Sqlite) {
        ok = db.exec(QStringLiteral("VACUUM INTO ?"), {intoFile});
        if (!ok)
            *error = db.lastError();
    } else {
        ok = backupPostgres(db, intoFile, error);
    }
    if (!ok)
        for (const char *suffix : {"", "-journal", "-wal", "-shm", ".lck"})
            QFile::remove(intoFile + QLatin1String(suffix));
    return ok;
}

bool restoreDatabase(Database &live, Database &backup, QString *error)
{
    if (live.backend() != Backend::Postgres) {
        *error = QStringLiteral("restoreDatabase: a PostgreSQL database only");
        return false;
    }
    const QString schema = schemaOf(live);
    const QString staging = schema + QStringLiteral("_restore");
    const QString replaced = schema + QStringLiteral("_replaced");
    auto dropStaging = [&] { live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(staging))); };
    auto failed = [&](const QString &why) {
        *error = why;
        dropStaging();
        return false;
    };
    dropStaging();
    {
        std::unique_ptr<Database> fresh =
            Database::open(ConnectionSettings::postgresql(live.settings().postgres, staging), error);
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
            fresh.reset();
            return failed(*error);
        }
    }
    // The swap: the live name goes to the restored tables in one commit.
    const bool swapped = live.transaction()
                         && live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(replaced)))
                         && live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(Database::quote(schema), Database::quote(replaced)))
                         && live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(Database::quote(staging), Database::quote(schema)))
                         && live.commit();
    if (!swapped) {
        const QString why = live.lastError();
        if (live.inTransaction())
            live.rollback();
        return failed(why);
    }
    live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(replaced)));
    return true;
}

} // namespace qevra::db
