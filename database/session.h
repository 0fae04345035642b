#pragma once
// A data environment: the tables and cursors open under their aliases, and
// the selected one (the current work area of the routines below). Aliases
// compare without regard to letter case.
//
// Table opening and locking for code that opens tables itself:
//   DataSession s(db);
//   Cursor *seq = openfile(s, "SEQNO");   // shared; selected
//   lockfdb(s);                           // retries with a message until granted
//   seq->setValue(u"payseqno", ...);      // written at once
//   unlockdb(s);
//   s.close(u"seqno");
// ctablename is a table name or a path from tempfile("F") (the work table
// named by its base name). openonly refuses an alias already open here with
// "W檔案使用中(NAME)" once and returns nullptr: the caller ends its operation.
#include "database/cursor.h"
#include <QList>
#include <QString>
#include <memory>

namespace qevra::db {

class Database;

class DataSession {
public:
    explicit DataSession(Database &db);
    ~DataSession();
    DataSession(const DataSession &) = delete;
    DataSession &operator=(const DataSession &) = delete;

    Database &database() const { return m_db; }

    // Puts a cursor under its alias (replacing one of that alias) and selects it.
    Cursor *add(Cursor cursor, const QString &alias, const QString &table = {}, bool exclusive = false);
    Cursor *cursor(QStringView alias) const;
    bool isOpen(QStringView alias) const { return cursor(alias) != nullptr; }
    // The table a cursor was opened on (empty for cursors of queries).
    QString tableOf(QStringView alias) const;
    bool select(QStringView alias);
    QString selected() const;
    Cursor *current() const { return cursor(selected()); }
    void close(QStringView alias); // releases its table's open and locks
    void closeAll();
    QStringList aliases() const;

private:
    struct Entry {
        QString alias;
        QString table;
        bool exclusive = false;
        std::unique_ptr<Cursor> cursor;
    };
    int find(QStringView alias) const;

    Database &m_db;
    std::vector<Entry> m_entries;
    QString m_selected;
};

// Alias and table for a ctablename: "SALES" -> sales/SALES; a path -> its
// base name without extension, the table of the same name in upper case.
QString aliasFor(const QString &ctablename);
QString tableFor(const QString &ctablename);

Cursor *openfile(DataSession &session, const QString &ctablename);
Cursor *openonly(DataSession &session, const QString &ctablename);
// Locks on the selected table; both retry after "S目前檔案被鎖定,請重試" /
// "S目前記錄被鎖定,請重試" until granted. False only when nothing is selected.
bool lockfdb(DataSession &session);
bool lockrdb(DataSession &session);
// An empty row at the end of the selected table, current and locked.
bool appenddb(DataSession &session);
void unlockdb(DataSession &session);
void nothing();

} // namespace qevra::db
