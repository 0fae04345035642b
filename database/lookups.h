#pragma once
// Lookups of a code's name or field, the walk up the organisation tree, and
// the statement routines of the server back end.
//
//   Cursor sitem = *db.selectTable(u"SITEM");
//   getname(sitem, u"A01", u"sitemno", u"itemname")      // "" when not found
//   getfldname(sales, no, u"salesno", u"startdate")     // typed empty value when not found
//
// The local lookups search the cursor from its first row in its current
// order and leave it on the row found (eof when none); nothing else moves.
#include "database/cursor.h"
#include "runtime/datetext.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace qevra {
class RunEnv;
}

namespace qevra::db {

class Database;

// --- local lookups ----------------------------------------------------------
// Key expressions are those of index tags (field, a+b, ALLTRIM(f), STR(f,w,d),
// DTOC(f), DTOS(f)); a key matches exactly, the shorter text padded with
// blanks. The result expression is a field name or a key expression.
QVariant getfldname(Cursor &table, const QVariant &key, QStringView keyExpr, QStringView resultExpr);
QString getname(Cursor &table, const QVariant &key, QStringView keyExpr, QStringView resultExpr);
QVariant get2fldname(Cursor &table, const QVariant &key1, const QVariant &key2, QStringView keyExpr1,
                     QStringView keyExpr2, QStringView resultExpr);
QVariant get3fldname(Cursor &table, const QVariant &key1, const QVariant &key2, const QVariant &key3,
                     QStringView keyExpr1, QStringView keyExpr2, QStringView keyExpr3,
                     QStringView resultExpr);
// Loan lines: orders the cursor by its tag sabwitems and seeks the key; ""
// when not found, whatever the field.
QVariant getbwno(Cursor &loanLines, QStringView key, QStringView resultExpr);
// The item's itemname from the open SITEM cursor.
QString getmat(Cursor &sitem, QStringView itemNo);

// Up to `count` rows of a table whose key field begins with the key. Kind
// "D": their dates in the date mode, "N": the number of rows read, any
// other: their texts; with count above 1 each value is followed by ",".
// The result fields are field names joined by "+".
QVariant getbfldname(Database &db, QStringView key, QStringView table, QStringView keyField,
                     QStringView resultFields, QStringView kind, int count,
                     datetext::Mode dateMode = datetext::Mode::TaiwanEra);

// Code -> name over a table's rows, both trimmed (`code` and `name` are
// catalogue names). A code on several rows keeps the name of the last row
// read, or with `firstRow` that of its first row; nothing when unreadable.
QHash<QString, QString> codeNames(Database &db, const QString &table, const QString &code, const QString &name,
                                  bool firstRow = false);

// The text trimmed, its lines joined with nothing between.
QString getmemotrim(QStringView text);

// The unit at `level` above a department, through DORGITEM and DEPTORG; the
// department itself when it is at that level or above, or not in `dept`.
QString getdeptlv(Database &db, Cursor &dept, QStringView department, int level);

// --- server back end -----------------------------------------------------------
// The connection of the server routines (_xconnectionid). Statements are
// fixed texts of the code; values only as bound parameters.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    // Rows of a statement, typed by `columns` where named; nullopt when the
    // server failed it.
    virtual std::optional<Cursor> query(const QString &sql, const QVariantList &params,
                                        const QList<Column> &columns = {}) = 0;
    virtual bool exec(const QString &sql, const QVariantList &params) = 0;
    // 1 automatic, 2 manual; 1 on success, anything else is a refusal.
    virtual int setTransactionMode(int mode) = 0;
    // Commits the open transaction; 1 on success.
    virtual int commitTransaction() = 0;
    virtual QString quote(QStringView identifier) const;
    // A value as the statement compares it with a stored field.
    virtual QVariant bindKey(const Column &, const QVariant &value) const { return value; }
};

// ServerLink over a table-layer database (the PostgreSQL back end).
class DatabaseLink : public ServerLink {
public:
    explicit DatabaseLink(Database &db) : m_db(db) {}
    std::optional<Cursor> query(const QString &sql, const QVariantList &params,
                                const QList<Column> &columns = {}) override;
    QVariant bindKey(const Column &field, const QVariant &value) const override;
    bool exec(const QString &sql, const QVariantList &params) override;
    int setTransactionMode(int mode) override;
    int commitTransaction() override;
    QString quote(QStringView identifier) const override;

private:
    Database &m_db;
    bool m_manual = false;
};

// A new connection to a server database ("host" or "host:port"), as the
// user of the run; nullptr when it failed.
std::unique_ptr<Database> getcnt(const QString &server, const QString &database, const QString &user,
                                 QString *error = nullptr);
// The libpq connection string of those values (quoted where needed).
QString serverConninfo(const QString &server, const QString &database, const QString &user);

// Retry rules of the server routines (settings 101-103 and 81-83 of the main
// flag string).
struct ServerRetry {
    int lookupTries = 0;       // 0: no limit
    int transactionTries = 20;
    // Stops an endless lookup: by default, a Tab key waiting for the program.
    std::function<bool()> interrupted;

    static ServerRetry fromFlags(QStringView sysmark);
};

// Server lookups: table and fields from the catalogue; the select list is
// field names separated by ",". One blank when nothing is found or the tries
// ran out.
QVariant getsqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key, QStringView table,
                    QStringView keyField, QStringView selectList, QStringView resultField);
QVariant get2sqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key1,
                     const QVariant &key2, QStringView table, QStringView keyField1,
                     QStringView keyField2, QStringView selectList, QStringView resultField);
QVariant get3sqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key1,
                     const QVariant &key2, const QVariant &key3, QStringView table,
                     QStringView keyField1, QStringView keyField2, QStringView keyField3,
                     QStringView selectList, QStringView resultField);

// Runs a statement (rows into *rows when given); a failure shows the
// connection message and gives false.
bool sqlrun(ServerLink &link, const QString &sql, const QVariantList &params = {},
            std::optional<Cursor> *rows = nullptr);
// The connection message of sqlrun.
void sqlFailed();
// Transaction mode and commit with their tries; 1 on success, else the last result.
int sqlsettrans(ServerLink &link, const ServerRetry &retry, int mode);
int sqlsetcomi(ServerLink &link, const ServerRetry &retry);

// Flag strings on the server table sysinit (one row per program id).
// savesqlmark: 1 done, -1 no query, -2 update failed, -3 insert failed,
// -4 not a flag-string name (sysmark, sysmark1..9, sysmark0, sysmarka..j).
int savesqlmark(ServerLink &link, QStringView programId, QStringView stringName, QStringView value);
// getsqlmark: 1 done, -1 no query, -2 no row; the columns by name into *strings.
int getsqlmark(ServerLink &link, QStringView programId, QVariantMap *strings);
const QStringList &sqlmarkColumns();
// The same on the globals of a run: the string _x + name is written; the
// strings "", "2".."9", "0" are read, and "a".."j" (500 x "0" while unset).
int savesqlmark(ServerLink &link, QStringView programId, QStringView stringName, const RunEnv &env);
int getsqlmark(ServerLink &link, QStringView programId, RunEnv &env);

} // namespace qevra::db
