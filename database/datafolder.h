#pragma once
// Another installation's data folder, opened to be read only: the structure
// update and the transfers of employees and attendance take their rows from it.
//
//   DataFolder src;
//   QString err;
//   if (!resolveDataFolder(u"D:\\OLD\\DATA"_s, baseDir, src, &err)) msgbox("W" + err);
//   auto reader = DataFolderReader::open(src, &err);
//   std::optional<Cursor> sales = reader->read(u"SALES", &err);  // columns as the source has them
//
// A folder (backslashes or slashes; a text without a separator at its end is
// a folder too; relative to `baseDir`) holds, in this order of preference,
// a database zq.db, a server.conf naming a PostgreSQL schema, or table files
// (*.dbf named after the catalogue's tables, found without regard to case).
// The database is opened read-only: nothing is created or written there.
#include "database/cursor.h"
#include "database/database.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace qevra::db {

struct DataFolder {
    enum class Kind { Database, TableFiles };
    Kind kind = Kind::TableFiles;
    QString folder;                 // the folder, absolute and canonical
    ConnectionSettings database;    // Kind::Database, readOnly set
    QHash<QString, QString> files;  // Kind::TableFiles: catalogue name -> table file
};

// False with the reason when the folder does not exist or its server.conf
// cannot be used.
bool resolveDataFolder(const QString &text, const QString &baseDir, DataFolder &source, QString *error = nullptr);

class DataFolderReader {
public:
    static std::unique_ptr<DataFolderReader> open(const DataFolder &source, QString *error = nullptr);
    ~DataFolderReader();

    const DataFolder &source() const { return m_source; }
    // The source has the table (catalogue name).
    bool holds(const QString &table) const;
    // Every row of the table as stored (rows of a table file marked deleted
    // left out), with the source's own columns; an empty cursor when the
    // source lacks the table; nullopt with the reason when it cannot be read.
    std::optional<Cursor> read(const QString &table, QString *error = nullptr);
    // The source database (Kind::Database), else null.
    Database *database() { return m_db.get(); }

private:
    DataFolderReader() = default;
    DataFolder m_source;
    std::unique_ptr<Database> m_db;
};

} // namespace qevra::db
