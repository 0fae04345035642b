#pragma once
// The table layer over Qt SQL. One Database is one station (a program
// instance): its own connection, its own locks.
//
//   auto db = Database::open(ConnectionSettings::sqlite(dir + "/zq.db"), &err);
//   auto db = Database::open(ConnectionSettings::postgresql(conninfo, "site1"), &err);
//   db->createTable(*findTable(u"SALES"));       // DDL from the catalogue
//   db->createView(*findView(u"SAITEM_V"));
//   std::optional<Cursor> c = db->selectTable(u"SALES", u"salesn"); // in tag order
//   auto v = db->openView(*findView(u"saitem_v"), QString("A001"));  // buffered
//   db->insertRow(u"SALES", {{"salesno", "A001"}, {"name", "王小明"}});
// Failures return false, 0 or nullopt with the reason in lastError().
//
// Stored values and what cursors hold (QVariant):
//   character, memo   QString, trailing blanks removed (stored that way too);
//                     compare with cp950::exactEquals: "AB" equals "AB  "
//   numeric           qevra::Decimal at the field's scale (QVariant::fromValue)
//   integer           int
//   date              QDate; the empty date is a null QDate (stored as '',
//                     otherwise as 'YYYYMMDD' text on both back ends)
//   logical           bool (stored as 0/1 integer on both back ends)
//   general           QByteArray
// Writes cut text to its CP950 width at a character boundary and round
// numbers half away from zero to the field's scale; a number outside the
// field's range fails the write.
//
// Every table has a hidden row id "_recno" (stable, never reused), which no
// field list shows. Index tags are created as "<TABLE>__<tag>", character
// keys in CP950 byte order (Big5): the collation BIG5 on SQLite, the
// function qevra_big5(text) on PostgreSQL.
//
// Statements: every station counts the statements it issues after open,
// by kind, so that tests and benchmarks can show that a batch issues a flat
// number of statements however many employees it covers:
//
//   db->resetStatements();
//   runBatch(*db, tenEmployees);
//   const StatementCounts ten = db->statements();
//   db->resetStatements();
//   runBatch(*db, thousandEmployees);
//   EXPECT_EQ(db->statements(), ten);          // as many reads and writes as for ten
//   EXPECT_LE(ten.select, 4);                  // one read per source
//
// Counted are the statements of this class's calls, of code in the table
// layer that runs its own prepared statements (countStatement), and
// transaction control; a query run directly on sql() elsewhere is not.
//
// Views: createView composes the SQL view from a ViewSpec (base table alias
// "a", left joins, fields, filter; the hidden a._recno as "_recno"). The
// parameter is applied at query time by openView; its order is applied then
// too (in Big5 order for character columns).
#include "database/cursor.h"
#include "database/tabledef.h"
#include "runtime/decimal.h"
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace qevra::db {

class LockManager;

enum class Backend { Sqlite, Postgres };

// The reads of Database::readValue from what a back end hands: the text of a
// character column (cut to its width, trailing blanks removed), a number held
// as an integer, a binary double or text (at the column's scale), a date text.
QString readCharacter(const Column &c, const QString &t);
Decimal readNumeric(const Column &c, qint64 v);
Decimal readNumeric(const Column &c, double v);
Decimal readNumeric(const Column &c, QStringView text);
QDate readDate(QStringView t);
// Why a row write refuses a field's value: a number that overflowed in the
// computation that made it (Decimal::isValid()), or one out of the field's range.
QString refusedValue(const QString &table, const QString &field, const QVariant &value);

// Whether a failure's text tells of a full disk (SQLite's, or the server's
// code for it), or of a database at its size limit.
bool diskFull(QStringView error);

// What the station can tell of why a write failed, for the clerk's message.
enum class FailureCause {
    Unknown,    // nothing beyond the failure itself
    DiskFull,   // the disk is full, or the database at its size limit
    RecordGone, // another station deleted the record
    Locked,     // another station held the record or its table too long
    Restored,   // another station restored the database since this one opened it
    ServerLost, // the database server stopped, or the connection to it was cut
};
struct CauseText {
    QString chinese, english;
};
// The cause in the clerk's words; empty for Unknown.
CauseText causeText(FailureCause cause);
// A driver's error text; on PostgreSQL a resource failure (a full disk) with its code.
QString errorText(const QSqlError &e);

struct ConnectionSettings {
    Backend backend = Backend::Sqlite;
    QString sqlitePath; // the database file (data/zq.db)
    // libpq-style "host=.. port=.. user=.. dbname=.." or "service=name";
    // passwords belong in the libpq password or service file, not here.
    QString postgres;
    QString schema; // PostgreSQL schema, created when missing; empty: public
    // Another installation's data, only read: nothing is created or written
    // (SQLite opened read-only; PostgreSQL sessions read-only, the schema must exist).
    bool readOnly = false;

    static ConnectionSettings sqlite(const QString &path);
    static ConnectionSettings postgresql(const QString &conninfo, const QString &schema = {});
};

// Statements issued by one station, by the first word of their text
// (WITH counts as select, COPY as insert; DDL, transaction control and
// settings as other).
struct StatementCounts {
    qint64 select = 0;
    qint64 insert = 0;
    qint64 update = 0;
    qint64 del = 0;
    qint64 other = 0;
    qint64 total() const { return select + insert + update + del + other; }
    bool operator==(const StatementCounts &) const = default;
};

// A condition of a select: field op value, op one of = <> < <= > >=.
struct Condition {
    QString field;
    QString op;
    QVariant value;
};

class Database {
public:
    static std::unique_ptr<Database> open(const ConnectionSettings &settings, QString *error = nullptr);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Backend backend() const { return m_settings.backend; }
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase sql() const;
    const QString &connectionName() const { return m_connection; }
    const QString &lastError() const { return m_error; }
    LockManager &locks() { return *m_locks; }

    // "name" with inner quotes doubled.
    static QString quote(QStringView identifier);

    // Schema. Tables created with temporary=true are work tables of this
    // station only; they vanish with it.
    bool createTable(const TableSpec &spec);
    bool createTable(const TableDef &def, bool temporary = false);
    bool dropTable(QStringView name);
    bool tableExists(QStringView name);
    // A work table of this station (created with temporary=true).
    bool isWorkTable(QStringView name);
    bool createView(const ViewSpec &spec);
    bool dropView(QStringView name);
    // PostgreSQL: (re)creates the sort-key functions qevra_big5 and
    // qevra_big5_chars in this station's schema under its present name (they
    // name each other by it); inside the caller's transaction. True on SQLite.
    bool createSortKey();
    // Reclaims the space of deleted rows (pack); rebuilds a table's tags.
    bool vacuum();
    bool reindex(QStringView table);
    // The definition of a table: a work table of this station, else the catalogue's.
    std::optional<TableDef> tableDef(QStringView name) const;
    void registerDef(const TableDef &def);

    // The date mode in which DTOC keys order (as their text does).
    void setDateMode(datetext::Mode mode) { m_dateMode = mode; }
    datetext::Mode dateMode() const { return m_dateMode; }

    // Transactions, nested by count: only the outermost commits or rolls back.
    // The outermost is refused once another station restored the database
    // (restoredElsewhere): nothing this station read is current.
    bool transaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    // Rows of a table in a tag's order (empty tag: by row id), with
    // conditions ANDed.
    std::optional<Cursor> selectTable(QStringView table, QStringView tag = {},
                                      const QList<Condition> &where = {});
    // Rows of a view, with its parameter value when it has one.
    std::optional<Cursor> openView(const ViewSpec &view, const QVariant &parameter = {});
    // A view's cursor with its columns and no rows: nothing is read.
    Cursor viewCursor(const ViewSpec &view);
    // Re-reads a view cursor with a new parameter value (item views).
    bool requery(Cursor &cursor, const QVariant &parameter = {});
    // Any query; columns typed by `columns` when given (by name), else by the
    // values. Values only as bound parameters; a null text binds as '', as
    // the table layer stores empty texts (an invalid QVariant binds NULL).
    std::optional<Cursor> query(const QString &sql, const QVariantList &params = {},
                                const QList<Column> &columns = {});
    bool exec(const QString &sql, const QVariantList &params = {});
    // Rows the last successful exec() changed, as the driver reports them (-1 unknown).
    int rowsAffected() const { return m_rowsAffected; }

    // Immediate writes. insertRow returns the new row id (0 on failure).
    qint64 insertRow(QStringView table, const QVariantMap &values);
    bool updateRow(QStringView table, qint64 recno, const QVariantMap &values);
    bool deleteRow(QStringView table, qint64 recno);

    // SQL pieces for callers composing queries from catalogue names.
    QString orderExpression(const Column &c, const QString &qualified) const;
    // The text without its surrounding blanks, in the order of the codes.
    QString trimmedOrder(const QString &expression) const;
    // The placeholder compared with orderExpression(c, …): a text value in the same order.
    QString orderParameter(const Column &c) const;
    // A text placeholder in the order of the codes (CP950 bytes), to compare
    // with orderExpression of a character field.
    QString textParameter() const;
    // The expression compared as plain bytes, ignoring any collation.
    QString plainOrder(const QString &expression) const;
    // "a = b" for two code columns of a join. SQLite compares in the join's
    // (binary) order, in which no index in the order of the codes can find the
    // other side's rows: the comparison in that order as well lets it, the
    // plain one keeps the match exact. PostgreSQL joins by hashing the texts.
    QString sameCode(const QString &a, const QString &b) const;
    // Conditions "field >= from AND field <= to" in the order of the codes
    // (CP950 bytes) for the bounds that are not blank (trimmed), their values
    // appended to params. ASCII bounds compare as plain bytes: against an
    // ASCII text, UTF-8 and CP950 order every value alike (a non-ASCII
    // character sorts above all ASCII in both), and the plain comparison
    // spares the server its sort-key function on every row.
    void addCodeRange(const QString &qualified, const QString &from, const QString &to, QStringList *conds,
                      QVariantList *params) const;
    // The same range with both bounds always bound ("" binds as '', never as
    // NULL): "lhs >= P AND lhs <= P" with two placeholders for the caller.
    QString codeRange(const QString &qualified, const QString &from, const QString &to) const;
    QString tagOrderBy(const TableDef &def, const TagDef &tag, const QString &alias = {}) const;
    QString bindValue(const Column &c, const QVariant &normalized, QVariant *out) const;
    QVariant readValue(const Column &c, const QVariant &raw) const;

    // PostgreSQL: a second connection of this station to the same schema,
    // opened on first use: what it commits stays committed whatever this
    // connection's open transaction does later (document numbers). Waits
    // for a row lock at most 30 s. An invalid QSqlDatabase on SQLite (one
    // writer at a time: it would wait for this connection's transaction)
    // or when it cannot connect. Count its statements with countStatement.
    QSqlDatabase sideConnection();

    // Why the last failure happened, as far as the connection can tell: a
    // restore by another station, the server gone, a full disk; else Unknown.
    FailureCause lastFailureCause() const;
    // Whether another station restored the database since this connection
    // opened it. SQLite: the file at the path is no longer the one open here
    // (a restore renames a new one in). PostgreSQL: the schema under the name
    // is another one, or the restoring station said so (announceRestore).
    // Once true it stays so.
    bool restoredElsewhere();
    // PostgreSQL, inside the restore's swapping transaction: tells every
    // other station of the schema at its commit.
    bool announceRestore();

    // Statements issued since open or the last reset.
    const StatementCounts &statements() const { return m_statements; }
    void resetStatements() { m_statements = {}; }
    // Counts a statement that table-layer code runs on sql() itself.
    void countStatement(QStringView statement);

    // Loads the rows of an executed query into cursor rows.
    void fill(Cursor &cursor, QSqlQuery &q, int recnoColumn);
    void setError(const QString &e) { m_error = e; }
    // A statement that table-layer code ran itself failed: the error, and an
    // open transaction that can only roll back.
    void statementFailed(const QString &e);

private:
    Database() = default;
    bool prepare(QSqlQuery &q, const QString &sql);
    Cursor cursorOf(QSqlQuery &q, const QList<Column> &columns);
    bool run(QSqlQuery &q, const QVariantList &params);
    bool rawExec(const QString &statement);
    // Rolls back the outermost transaction, the text of the failure that
    // led to it kept (never the rollback's own complaint).
    bool rollbackKeepingError();
    enum class TxStep { Begin, Commit, Rollback };
    bool driverTransaction(TxStep step);
    bool setupSqlite();
    bool setupPostgres();
    // Opens the station's PostgreSQL connection and sets its session up; the
    // scope of its advisory locks.
    bool openPostgres(QString *scope);
    // The connection as it is (a result still to come read first), never opened again.
    QSqlDatabase current() const;
    // The server ended the connection: opened again, with this station's locks.
    void reconnect();
    // A driver's error, or why the connection cannot be used.
    QString failure(const QSqlError &e) const;

    ConnectionSettings m_settings;
    QString m_connection;
    QStringList m_ended;      // connections the server ended, closed with the station
    QString m_sideConnection; // empty until first used
    QString m_error;
    int m_rowsAffected = -1;
    int m_txDepth = 0;
    datetext::Mode m_dateMode = datetext::Mode::TaiwanEra;
    bool m_txFailed = false;
    StatementCounts m_statements;
    std::unique_ptr<LockManager> m_locks;
    bool m_reconnecting = false;
    QString m_dropped; // the connection ended and could not be opened again (tried at the next use)
    QString m_lost;    // the connection came back without this station's locks: unusable
    // What the station opened: SQLite, the file (its path made absolute and
    // its identity); PostgreSQL, the schema's object id.
    QString m_filePath;
    QByteArray m_fileIdentity;
    QString m_schemaId;
    bool m_restored = false; // another station restored the database meanwhile
    QHash<QString, TableDef> m_defs; // upper-case name -> work table definitions
};

} // namespace qevra::db
