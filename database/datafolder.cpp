/*
 * Works out what a data folder holds and reads catalogue tables from it, whichever form the data
 * has. resolveDataFolder settles the kind once; DataFolderReader::open then opens a connection for
 * the database kind only, and afterwards holds and read tell the two kinds apart by whether m_db
 * is set. Both kinds come back as a Cursor over catalogue columns: a database through one SELECT,
 * a table file row by row through convertForColumn.
 */
#include "database/datafolder.h"

#include "database/catalogue.h"
#include "database/generator.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "runtime/filesearch.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qevra::db {

namespace {

// Gives the catalogue's own spelling, so the keys of DataFolder::files and the later lookups
// agree; empty for a name the catalogue does not have.
QString catalogueName(const QString &entry)
{
    const TableSpec *t = findTable(entry.trimmed());
    return t ? QString::fromLatin1(t->name) : QString();
}

// The error pointer is optional in this code, so reasons go through here instead of being assigned
// directly.
void fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

} // namespace

bool resolveDataFolder(const QString &text, const QString &baseDir, DataFolder &source, QString *error)
{
    QString path = text.trimmed();
    // Qt's path functions work with slashes: "D:\OLD\DATA" becomes "D:/OLD/DATA" before it is
    // tested for being relative.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        fail(error, QStringLiteral("no folder"));
        return false;
    }
    const QString folder = QDir::isRelativePath(path) ? QDir(baseDir).filePath(path) : path;
    const QFileInfo fi(folder);
    if (!fi.isDir()) {
        fail(error, QDir::toNativeSeparators(folder) + QStringLiteral(": no such folder"));
        return false;
    }
    // Reset only after the folder is known to exist: the refusals above leave the caller's source
    // as it was, and no entry of an earlier call survives from here on.
    source = DataFolder{};
    source.folder = fi.canonicalFilePath();

    const QString dbFile = findFileNoCase(source.folder, QStringLiteral("zq.db"));
    if (!dbFile.isEmpty() && QFileInfo(dbFile).isFile()) {
        source.kind = DataFolder::Kind::Database;
        source.database = ConnectionSettings::sqlite(dbFile);
        source.database.readOnly = true;
        return true;
    }
    if (QFileInfo::exists(source.folder + QStringLiteral("/server.conf"))) {
        bool ok = true;
        source.kind = DataFolder::Kind::Database;
        source.database = dataFolderDatabase(source.folder, &ok, error);
        source.database.readOnly = true;
        return ok;
    }
    source.kind = DataFolder::Kind::TableFiles;
    const QDir dir(source.folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
        if (f.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0)
            continue;
        // completeBaseName keeps everything before the last dot, so "SALES.BAK.DBF" is looked up
        // as "SALES.BAK", not as SALES.
        const QString name = catalogueName(f.completeBaseName());
        // When several files stand for the same table, the first one listed is kept.
        if (!name.isEmpty() && !source.files.contains(name))
            source.files.insert(name, f.absoluteFilePath());
    }
    return true;
}

DataFolderReader::~DataFolderReader() = default;

std::unique_ptr<DataFolderReader> DataFolderReader::open(const DataFolder &source, QString *error)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<DataFolderReader> r(new DataFolderReader);
    r->m_source = source;
    if (source.kind == DataFolder::Kind::Database) {
        ConnectionSettings s = source.database;
        // Set again so that a DataFolder filled in by other means than resolveDataFolder is opened
        // read-only too.
        s.readOnly = true;
        r->m_db = Database::open(s, error);
        if (!r->m_db)
            return nullptr;
    }
    return r;
}

bool DataFolderReader::holds(const QString &table) const
{
    const QString name = catalogueName(table);
    if (name.isEmpty())
        return false;
    if (m_db)
        return m_db->tableExists(name);
    return m_source.files.contains(name);
}

std::optional<Cursor> DataFolderReader::read(const QString &table, QString *error)
{
    const TableSpec *spec = findTable(table);
    if (!spec) {
        fail(error, table + QStringLiteral(": no such table"));
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(spec->name);
    QList<Column> known;
    for (const FieldSpec &f : spec->fields)
        known << Column::fromField(f);
    // Finds the catalogue column for a source field, or null; fields without one are left out of
    // the result.
    auto column = [&](const QString &field) -> const Column * {
        for (const Column &c : known)
            if (tableFileNameMatches(field, c.name))
                return &c;
        return nullptr;
    };

    if (m_db) {
        if (!m_db->tableExists(name))
            return Cursor(known);
        // The columns the source table has there, whatever its definition here.
        QList<Column> columns;
        {
            QSqlQuery probe(m_db->sql());
            // WHERE 1=0 returns the column names without a row. The enclosing block ends the probe
            // before the real query runs.
            if (!probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(Database::quote(name)))) {
                fail(error, name + QStringLiteral(": ") + probe.lastError().text());
                return std::nullopt;
            }
            const QSqlRecord record = probe.record();
            // The SELECT below asks for c->name, so here the lower-cased field name must equal it
            // exactly; a looser match would name a column the table lacks.
            for (int i = 0; i < record.count(); ++i)
                if (const Column *c = column(record.fieldName(i).toLower()); c && c->name == record.fieldName(i).toLower())
                    columns << *c;
        }
        QStringList select;
        for (const Column &c : std::as_const(columns))
            select << Database::quote(c.name);
        // With no column in common a SELECT would have an empty list, so the result is a cursor
        // without columns or rows.
        if (select.isEmpty())
            return Cursor(columns);
        std::optional<Cursor> rows = m_db->query(
            QStringLiteral("SELECT %1 FROM %2").arg(select.join(u','), Database::quote(name)), {}, columns);
        if (!rows)
            fail(error, name + QStringLiteral(": ") + m_db->lastError());
        return rows;
    }

    const QString file = m_source.files.value(name);
    if (file.isEmpty())
        return Cursor(known);
    TableFileContents contents;
    TableFileError readError;
    if (!readTableFile(file, &contents, &readError)) {
        fail(error, readError.text());
        return std::nullopt;
    }
    QList<Column> columns;
    // Runs parallel to columns: columns[k] is filled from field from[k]. Fields X, A, B with X
    // unknown give from = {1, 2}.
    QList<int> from;
    for (qsizetype i = 0; i < contents.fields.size(); ++i)
        if (const Column *c = column(contents.fields[i].name)) {
            columns << *c;
            from << int(i);
        }
    Cursor out(columns);
    qint64 recno = 0;
    for (const TableFileRow &row : std::as_const(contents.rows)) {
        // Deleted rows are counted before they are skipped, so recno is the position in the file:
        // with row 2 of three deleted, the cursor holds 1 and 3.
        ++recno;
        if (row.deleted)
            continue;
        QList<QVariant> values;
        for (qsizetype k = 0; k < columns.size(); ++k) {
            bool ok = true;
            values << convertForColumn(columns[k], row.values.value(from[k]), &ok);
            // One value that does not convert fails the whole read, naming row and column, so no
            // partial table is handed out.
            if (!ok) {
                fail(error, QStringLiteral("%1: row %2, %3").arg(QDir::toNativeSeparators(file)).arg(recno).arg(columns[k].name));
                return std::nullopt;
            }
        }
        out.addLoadedRow(recno, values);
    }
    return out;
}

} // namespace qevra::db
