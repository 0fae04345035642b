/*
 * Opens a SQLite file or a PostgreSQL schema and moves definitions, values and rows between it and
 * cursors. Statements fetch their connection through sql(), which may first replace a PostgreSQL
 * session that has ended. Values pass normalizeValue and bindValue on the way in and readValue on
 * the way out. Text is normally sorted by its Big5 code, through a collation on SQLite and a key
 * function on PostgreSQL. Failure reasons are kept in m_error, and exec() or run() failing inside
 * a transaction turns the outermost commit into a rollback.
 */
#include "database/database.h"
#include "database/big5key.h"
#include "database/locks.h"
#include "database/pgconn.h"
#include "database/sqlitestatement.h"
#include "database/tagkey.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/process.h"
#include <algorithm>
#include <QAtomicInteger>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace qevra::db {

namespace {

// Qt keeps its connections in one list for the whole process, by name. The serial gives each
// opened or reopened connection a name of its own, and being atomic it does so from several
// threads too.
QAtomicInteger<quint64> g_connectionSerial;

// Hidden key column of the tables made here. cursorOf() takes a result column of this name as the
// row id instead of a field.
const char *kRecno = "_recno";

// The release of qevra_big5 that this program creates; an older one is replaced.
const char *const kBig5FunctionVersion = "qevra_big5 4";

// The channel on which a restore tells the other stations of its schema.
const char *const kRestoreChannel = "qevra_restore";
// Used twice: transaction() refuses to begin with it, and causeText() shows it for the same cause.
const QString kRestoredText = QStringLiteral("資料庫已被其他工作站還原,請結束並重新啟動本系統");

// PostgreSQL's BIG5 conversion differs from CP950 in a few places: it lacks
// the user-defined characters (U+E000 to U+F848, bytes FA40-FEFE, 8E40-A0FE,
// 8140-8DFE and C6A1-C8FE, 157 to a lead byte) and some symbols, maps a few
// symbols to other bytes, and gives bytes to kana, Cyrillic and others that
// CP950 has no form for. Texts holding any of them are keyed character by
// character. The key is a single SQL expression that the server inlines into
// index keys and queries: ASCII without a backslash is its own code (a
// function called a row, on every index of every insert, costs more than the
// insert); other texts go to qevra_big5_chars. Created in that order.
QStringList postgresBig5Function(const QString &schema)
{
    // First and last character of each range, both included; a single character is a range onto
    // itself. The loop below joins them into the inside of a regular expression's brackets, so
    // 0x3041 and 0x3093 become one "first-last" piece.
    static const char16_t withoutCp950[][2] = {
        {0x00A2, 0x00A3}, {0x00A5, 0x00A5}, {0x0401, 0x0401}, {0x0414, 0x041C}, {0x0423, 0x044F},
        {0x0451, 0x0451}, {0x2022, 0x2022}, {0x203E, 0x203E}, {0x223C, 0x223C}, {0x2460, 0x2469},
        {0x2474, 0x247D}, {0x2609, 0x2609}, {0x2641, 0x2641}, {0x3005, 0x3005}, {0x3041, 0x3093},
        {0x309D, 0x309E}, {0x30A1, 0x30F6}, {0x30FE, 0x30FE}, {0xFF64, 0xFF64}, {0xFFFD, 0xFFFD}};
    QString unknown;
    for (const auto &range : withoutCp950)
        unknown += QChar(range[0]) + QLatin1Char('-') + QChar(range[1]);
    // The loop below builds the string of characters and the array of their bytes in step. The SQL
    // function finds a character's position in the string with strpos and takes the array element
    // of that number; both count from 1, so the two must keep the same order and length.
    static const char16_t symbols[] = {
        0x00AF, 0x02CD, 0x2027, 0x20AC, 0x2215, 0x2295, 0x2299, 0x2550, 0x2551, 0x2552, 0x2553, 0x2554,
        0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560,
        0x2561, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C,
        0x2574, 0x2593, 0xFE51, 0xFE68, 0xFF0F, 0xFF3C, 0xFF5E, 0xFFE0, 0xFFE1, 0xFFE3, 0xFFE5};
    QString chars;
    QStringList bytes;
    for (const char16_t u : symbols) {
        const QChar c(u);
        chars += c;
        bytes << QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(big5Bytes(QStringView(&c, 1)).toHex()));
    }
    // PARALLEL UNSAFE: its exception blocks are subtransactions, which no parallel plan may start.
    const QString key = QStringLiteral(
                            "CREATE OR REPLACE FUNCTION %1.qevra_big5(t text) RETURNS bytea LANGUAGE sql IMMUTABLE PARALLEL UNSAFE AS $f$\n"
                            "-- %2\n"
                            "SELECT CASE WHEN t !~ '[^\\x01-\\x5b\\x5d-\\x7f]' THEN decode(t, 'escape') ELSE %1.qevra_big5_chars(t) END\n"
                            "$f$")
                            .arg(schema, QLatin1String(kBig5FunctionVersion));
    // The integer steps turn a user-defined character into two bytes. 157 trail bytes belong to a
    // lead byte: 63 from 0x40 to 0x7E, then 94 from 0xA1 to 0xFE. U+E000 gives i = 0, lead 250 and
    // trail 64, which is FA40; i = 63 gives trail 161, which is FAA1; i = 785 starts the next
    // block at lead 142, 8E40. At i = 5809 the block begins in the middle of a lead byte, so 63 is
    // added and the result is C6A1.
    const QString perChar = QStringLiteral(
               "CREATE OR REPLACE FUNCTION %1.qevra_big5_chars(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL UNSAFE AS $f$\n"
               "-- %2\n"
               "DECLARE r bytea := ''::bytea; c text; u int; i int; k int; lead int; trail int;\n"
               "  m bytea[] := ARRAY[%3];\n"
               "BEGIN\n"
               "  -- ASCII is its own code: no exception block (a subtransaction a call).\n"
               "  IF t !~ '[^\\x01-\\x7f]' THEN RETURN convert_to(t, 'UTF8'); END IF;\n"
               "  IF t !~ '[\\uE000-\\uF848%4%5]' THEN\n"
               "    BEGIN RETURN convert_to(t, 'BIG5');\n"
               "    EXCEPTION WHEN others THEN NULL; END;\n"
               "  END IF;\n"
               "  FOREACH c IN ARRAY regexp_split_to_array(t, '') LOOP\n"
               "    u := ascii(c);\n"
               "    k := strpos('%4', c);\n"
               "    IF k > 0 THEN r := r || m[k];\n"
               "    ELSIF u BETWEEN 57344 AND 63560 THEN\n"
               "      i := u - 57344;\n"
               "      IF i < 785 THEN lead := 250 + i / 157; i := i % 157;\n"
               "      ELSIF i < 3768 THEN i := i - 785; lead := 142 + i / 157; i := i % 157;\n"
               "      ELSIF i < 5809 THEN i := i - 3768; lead := 129 + i / 157; i := i % 157;\n"
               "      ELSIF i < 5903 THEN lead := 198; i := i - 5809 + 63;\n"
               "      ELSE i := i - 5903; lead := 199 + i / 157; i := i % 157;\n"
               "      END IF;\n"
               "      trail := CASE WHEN i < 63 THEN 64 + i ELSE 161 + i - 63 END;\n"
               "      r := r || set_byte(set_byte('\\x0000'::bytea, 0, lead), 1, trail);\n"
               "    ELSIF c ~ '[%5]' THEN r := r || '\\x3f'::bytea;\n"
               "    ELSE\n"
               "      BEGIN r := r || convert_to(c, 'BIG5');\n"
               "      EXCEPTION WHEN others THEN r := r || '\\x3f'::bytea; END;\n"
               "    END IF;\n"
               "  END LOOP;\n"
               "  RETURN r;\n"
               "END $f$")
        .arg(schema, QLatin1String(kBig5FunctionVersion), bytes.join(QStringLiteral(", ")), chars, unknown);
    // The helper comes first because PostgreSQL checks the body of an SQL function when it is
    // created, and the key's body calls the helper.
    return {perChar, key};
}

// Dates are stored as text of eight digits and logicals as 0 or 1, so both compare and sort
// correctly without a conversion. The types must agree with what bindValue() binds and readValue()
// expects.
QString sqlType(const Column &c, Backend b)
{
    const bool pg = b == Backend::Postgres;
    switch (c.type) {
    case FieldType::Character:
    case FieldType::Memo:
    case FieldType::Date:
        return QStringLiteral("TEXT");
    case FieldType::Numeric:
        // PostgreSQL refuses a precision of 0, hence the lower bound of 1. SQLite's NUMERIC has no
        // width to enforce, which is why qevra_fits exists there.
        return pg ? QStringLiteral("NUMERIC(%1,%2)").arg(std::max(c.width, 1)).arg(c.decimals)
                  : QStringLiteral("NUMERIC");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Logical:
        return pg ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    case FieldType::General:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// The empty value of each type. Fields are NOT NULL unless declared nullable, so these defaults
// are what lets insertRow() leave fields out or insert a wholly blank row.
QString sqlDefault(const Column &c, Backend b)
{
    switch (c.type) {
    case FieldType::Character:
    case FieldType::Memo:
    case FieldType::Date:
        return QStringLiteral("''");
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::Logical:
        return QStringLiteral("0");
    case FieldType::General:
        return b == Backend::Postgres ? QStringLiteral("''::bytea") : QStringLiteral("x''");
    }
    return QStringLiteral("''");
}

// "a.field" -> a."field"; anything else as written.
QString quoteSource(const QString &source)
{
    // The pattern is anchored at both ends, so a.code becomes a."code" while an expression such as
    // a.x + b.y does not match and goes into the view as it stands. The alias stays unquoted, as
    // createView() writes it unquoted too.
    static const QRegularExpression simple(QStringLiteral(R"(^\s*(\w+)\.(\w+)\s*$)"));
    const auto m = simple.match(source);
    if (m.hasMatch())
        return m.captured(1) + QLatin1Char('.') + Database::quote(m.captured(2));
    return source;
}

// The bare field name in lower case: "zq!sales.Name" gives "name". A view field without a target
// gives an empty string.
QString targetOf(const char *target)
{
    if (!target)
        return {};
    QString t = QString::fromLatin1(target);
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? t.mid(dot + 1) : t).toLower();
}

// A view writes its own base table only: "zq!sales.name" or "sales.name" of SALES.
bool targetsBase(const char *target, const char *baseTable)
{
    QString t = QString::fromLatin1(target);
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    // Without a dot the target names no table and counts as the base table's own. Otherwise
    // "zq!sales.name" is cut to "zq!sales" and then to "sales" before the comparison.
    if (dot < 0)
        return true;
    t = t.left(dot);
    const int bang = t.indexOf(QLatin1Char('!'));
    if (bang >= 0)
        t = t.mid(bang + 1);
    return t.compare(QLatin1String(baseTable), Qt::CaseInsensitive) == 0;
}

QList<Column> viewColumns(const ViewSpec &v)
{
    QList<Column> cols;
    for (const ViewFieldSpec &f : v.fields) {
        Column c;
        c.name = QString::fromLatin1(f.name).toLower();
        c.type = f.type;
        c.width = f.width;
        c.decimals = f.decimals;
        c.key = f.key;
        // Four things must hold: the field is marked updatable, the view sends updates, the field
        // names a target, and the target lies in the base table. A column that comes from a joined
        // table therefore stays read-only in the cursor.
        c.updatable = f.updatable && v.sendsUpdates && f.target && targetsBase(f.target, v.baseTable);
        c.targetField = targetOf(f.target);
        cols.append(c);
    }
    return cols;
}

// Operators are put into the statement as text, unlike values, which are bound. Whatever is not
// one of these six is refused before a statement is built.
bool validOp(const QString &op)
{
    static const QStringList ops{u"="_qs, u"<>"_qs, u"<"_qs, u"<="_qs, u">"_qs, u">="_qs};
    return ops.contains(op);
}

// Splits a libpq connection string into its key=value pairs.
QHash<QString, QString> parseConninfo(const QString &s)
{
    // A value in single quotes may hold blanks and escaped quotes: application_name='a b'
    // port=5432 gives the two values "a b" and "5432". Keys are lowered, and a key given twice
    // keeps its last value.
    QHash<QString, QString> out;
    static const QRegularExpression kv(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    for (auto it = kv.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        QString v = m.captured(2);
        if (v.startsWith(QLatin1Char('\'')))
            v = v.mid(1, v.size() - 2).replace(QLatin1String("\\'"), QLatin1String("'"));
        out.insert(m.captured(1).toLower(), v);
    }
    return out;
}

} // namespace

ConnectionSettings ConnectionSettings::sqlite(const QString &path)
{
    ConnectionSettings s;
    s.backend = Backend::Sqlite;
    s.sqlitePath = path;
    return s;
}

ConnectionSettings ConnectionSettings::postgresql(const QString &conninfo, const QString &schema)
{
    ConnectionSettings s;
    s.backend = Backend::Postgres;
    s.postgres = conninfo;
    s.schema = schema;
    return s;
}

// A quote inside the name is doubled, so a"b becomes "a""b". Quoting also keeps the case of the
// name, which PostgreSQL would otherwise fold to lower case; a name must then be written the same
// way wherever it is used.
QString Database::quote(QStringView identifier)
{
    QString s = identifier.toString();
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Returns null on failure. The reason is copied out first because it lives in the object that is
// destroyed on return, and the destructor also takes the half-opened connection out of Qt's list.
std::unique_ptr<Database> Database::open(const ConnectionSettings &settings, QString *error)
{
    std::unique_ptr<Database> db(new Database);
    db->m_settings = settings;
    db->m_connection = QStringLiteral("qevra-station-%1").arg(++g_connectionSerial);
    const bool ok = settings.backend == Backend::Sqlite ? db->setupSqlite() : db->setupPostgres();
    if (!ok) {
        if (error)
            *error = db->m_error;
        return nullptr;
    }
    return db;
}

Database::~Database()
{
    m_reconnecting = true; // closing: the locks' releases open nothing again
    // The locks go first, while the connection they may have to be released on is still there.
    m_locks.reset();
    if (!m_sideConnection.isEmpty()) {
        {
            // The block ends the handle before removeDatabase(); Qt complains of a connection
            // still in use when a QSqlDatabase object refers to it.
            QSqlDatabase d = QSqlDatabase::database(m_sideConnection, false);
            if (d.isOpen())
                d.close();
        }
        QSqlDatabase::removeDatabase(m_sideConnection);
    }
    // Connections that reconnect() set aside are closed here together with the current one, since
    // row readers or writers could hold their handles until now.
    m_ended << m_connection;
    for (const QString &name : std::as_const(m_ended)) {
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            if (d.isOpen())
                d.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

namespace {

// The server ended an idle connection (restarted, or an administrator ended
// the session): seen without waiting, from what its socket already holds.
bool endedByServer(PGconn *c)
{
    if (PQstatus(c) == CONNECTION_BAD)
        return true;
    // Only an idle connection is probed. With a query under way or a transaction open, the answer
    // is no and the next statement finds out for itself.
    if (PQtransactionStatus(c) != PQTRANS_IDLE)
        return false;
    // The first read takes the server's farewell, the second meets the end.
    for (int i = 0; i < 2 && PQconsumeInput(c); ++i) {
    }
    return PQstatus(c) == CONNECTION_BAD;
}

// qevra_fits(value, width, decimals, name): the value when it fits a numeric
// field of that width and scale, else the statement fails naming the field
// (SQLite keeps any number a column is given; the server refuses it).
void sqliteFits(sqlite3_context *context, int, sqlite3_value **argv)
{
    // NULL passes, since a nullable field may hold it; whether NULL is allowed is the column's own
    // constraint to decide.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString value = QString::fromUtf8(text ? text : "");
    bool ok = false;
    const Decimal d = Decimal::fromString(value, &ok);
    if (ok && d.fitsNumeric(sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]))) {
        // The argument itself is returned, not the parsed number, so the value keeps the storage
        // type it came with.
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto *name = reinterpret_cast<const char *>(sqlite3_value_text(argv[3]));
    const QByteArray why = QStringLiteral("%1: %2 does not fit N(%3,%4)")
                               .arg(QString::fromUtf8(name ? name : ""), value)
                               .arg(sqlite3_value_int(argv[1]))
                               .arg(sqlite3_value_int(argv[2]))
                               .toUtf8();
    // The error ends the statement with a text such as "price: 12345 does not fit N(4,0)". SQLite
    // copies the message, so the local bytes may go out of scope.
    sqlite3_result_error(context, why.constData(), int(why.size()));
}

} // namespace

QSqlDatabase Database::current() const
{
    // The false keeps Qt from opening a closed connection by itself. Such a session would lack the
    // search path and the other settings that openPostgres() makes.
    QSqlDatabase d = QSqlDatabase::database(m_connection, false);
    // A COPY of a row writer may still be at work on the server: its result first.
    if (backend() == Backend::Postgres)
        if (PGconn *c = pgConnectionOf(d))
            pgSettle(c);
    return d;
}

// The connection for the next statement. Unlike current(), it may reconnect first: when an idle
// session has ended, or when an earlier reconnect failed and left a connection without a handle.
// Once m_lost is set it does not try again, because the station's locks are gone.
QSqlDatabase Database::sql() const
{
    QSqlDatabase d = current();
    if (backend() != Backend::Postgres)
        return d;
    PGconn *c = pgConnectionOf(d);
    // A connection the server ended is opened again once at the next use
    // outside a transaction; inside one its statements fail, and the
    // transaction with them.
    if (m_txDepth == 0 && !m_reconnecting && m_lost.isEmpty() && (c ? endedByServer(c) : !m_dropped.isEmpty())) {
        const_cast<Database *>(this)->reconnect();
        // reconnect() may have moved m_connection to a new name, in which case d still refers to
        // the ended connection.
        return QSqlDatabase::database(m_connection, false);
    }
    return d;
}

// A second PostgreSQL session beside the main one, opened at first use and kept. What it writes is
// outside the main connection's transaction, and it sees neither that transaction's uncommitted
// rows nor the main session's temporary tables. An invalid connection means failure, with the
// reason in m_error.
QSqlDatabase Database::sideConnection()
{
    if (backend() != Backend::Postgres) {
        m_error = QStringLiteral("no side connection on SQLite");
        return {};
    }
    if (!m_lost.isEmpty()) {
        m_error = m_lost;
        return {};
    }
    if (!m_sideConnection.isEmpty()) {
        QSqlDatabase d = QSqlDatabase::database(m_sideConnection, false);
        PGconn *c = pgConnectionOf(d);
        // Reused only while it is open and its server session lives; otherwise it is closed and
        // opened again below under the same name.
        if (d.isOpen() && c && !endedByServer(c))
            return d;
        d.close();
    } else {
        m_sideConnection = m_connection + QStringLiteral("-side");
        // The clone takes over the main connection's parameters but is not open yet, and it
        // inherits none of the session settings, so they are made below.
        QSqlDatabase::cloneDatabase(m_connection, m_sideConnection);
    }
    QSqlDatabase d = QSqlDatabase::database(m_sideConnection, false);
    if (!d.open()) {
        m_error = d.lastError().text();
        return {};
    }
    QSqlQuery q(d);
    const QString schema = m_settings.schema.isEmpty() ? QStringLiteral("public") : m_settings.schema;
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // A row this station's own open transaction holds would be waited for
    // for ever: give up instead.
    q.exec(QStringLiteral("SET lock_timeout TO '30s'"));
    // Without the search path, unqualified table names would be looked up in another schema. The
    // connection is closed on failure so that the next call does not find it open and use it half
    // set up.
    if (!q.exec(QStringLiteral("SET search_path TO %1").arg(quote(schema)))) {
        m_error = q.lastError().text();
        d.close();
        return {};
    }
    return d;
}

bool Database::setupSqlite()
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    d.setDatabaseName(m_settings.sqlitePath);
    d.setConnectOptions(m_settings.readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                                            : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    // Checked before opening to name the missing file, where SQLite would merely say that it
    // cannot open it.
    if (m_settings.readOnly && !QFileInfo::exists(m_settings.sqlitePath)) {
        m_error = m_settings.sqlitePath + QStringLiteral(": no such file");
        return false;
    }
    if (!d.open()) {
        m_error = d.lastError().text();
        return false;
    }
    const QVariant h = d.driver()->handle();
    // The driver hands out its handle in a variant, and the cast below is valid only when that
    // variant really holds a sqlite3 pointer.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        m_error = QStringLiteral("the SQLite driver gives no handle");
        return false;
    }
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    // Both registrations belong to this connection and not to the file. SQLite cannot use or
    // maintain an index with COLLATE BIG5 on a connection without the collation, so it must be
    // there before the first table is touched. DIRECTONLY lets statements call the range check but
    // no trigger or view.
    if (sqlite3_create_collation_v2(handle, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(handle, "qevra_fits", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                      sqliteFits, nullptr, nullptr, nullptr)
               != SQLITE_OK) {
        m_error = QStringLiteral("cannot register the BIG5 collation and the range check");
        return false;
    }
    QSqlQuery q(d);
    // In WAL mode readers and a writer do not block each other. The mode is recorded in the file,
    // so a read-only connection leaves it alone.
    if (!m_settings.readOnly)
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Another installation's file: what its schema holds (views, triggers,
    // computed columns) calls no function that is not harmless.
    else if (!q.exec(QStringLiteral("PRAGMA trusted_schema=OFF"))) {
        m_error = q.lastError().text();
        return false;
    }
    // A save reported done survives a power cut: each commit reaches the disk.
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    QString err;
    auto backend = fileLockBackend(m_settings.sqlitePath + QStringLiteral(".lck"), &err);
    if (!backend) {
        m_error = err;
        return false;
    }
    m_locks = std::make_unique<LockManager>(std::move(backend));
    // Path and identity are noted at opening; restoredElsewhere() compares them later to see
    // whether another file has taken the path.
    m_filePath = QFileInfo(m_settings.sqlitePath).absoluteFilePath();
    m_fileIdentity = process::fileIdentity(m_filePath);
    return true;
}

bool Database::setupPostgres()
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    // Host, port, user, database and password have setters of their own in Qt. Other pairs, such
    // as sslmode=require, are passed on as connect options joined with semicolons.
    const auto kv = parseConninfo(m_settings.postgres);
    QStringList options;
    for (auto it = kv.begin(); it != kv.end(); ++it) {
        if (it.key() == QLatin1String("host"))
            d.setHostName(it.value());
        else if (it.key() == QLatin1String("port"))
            d.setPort(it.value().toInt());
        else if (it.key() == QLatin1String("user"))
            d.setUserName(it.value());
        else if (it.key() == QLatin1String("dbname"))
            d.setDatabaseName(it.value());
        else if (it.key() == QLatin1String("password"))
            d.setPassword(it.value()); // passed through, never kept elsewhere
        else
            options << it.key() + QLatin1Char('=') + it.value();
    }
    if (!options.isEmpty())
        d.setConnectOptions(options.join(QLatin1Char(';')));
    QString scope;
    if (!openPostgres(&scope))
        return false;
    // The lock backend is given a function and not a connection, so its statements follow
    // m_connection when reconnect() replaces it. It captures this, which holds because the
    // destructor drops the locks before the connections.
    m_locks = std::make_unique<LockManager>(advisoryLockBackend([this] { return sql(); }, scope));
    return true;
}

// Opens the session and makes its settings, both at the first opening and after a reconnect, since
// settings end with the session. On success scope receives "database/schema", the name under which
// the advisory locks are kept apart.
bool Database::openPostgres(QString *scope)
{
    QSqlDatabase d = QSqlDatabase::database(m_connection, false);
    if (!d.open()) {
        m_error = d.lastError().text();
        return false;
    }
    QSqlQuery q(d);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // The row readers' cursors are read to their end: planned for their first
    // rows, a join over tables not yet analysed loops over the inner table.
    q.exec(QStringLiteral("SET cursor_tuple_fraction TO 1"));
    // No compiled plans: for the batches' wide statements compiling costs
    // seconds (in each parallel worker), more than it saves.
    q.exec(QStringLiteral("SET jit TO off"));
    QString schema = m_settings.schema.isEmpty() ? QStringLiteral("public") : m_settings.schema;
    if (m_settings.readOnly) {
        // A read-only station creates nothing, so the schema has to exist already; a missing one
        // is reported here and not at the first table.
        if (!q.exec(QStringLiteral("SET default_transaction_read_only TO on"))) {
            m_error = q.lastError().text();
            return false;
        }
        q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
        q.addBindValue(schema);
        if (!q.exec() || !q.next()) {
            m_error = q.lastError().isValid() ? q.lastError().text() : schema + QStringLiteral(": no such schema");
            return false;
        }
    } else if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quote(schema)))
        && !q.exec(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = '%1'").arg(QString(schema).replace('\'', "''")))) {
        m_error = q.lastError().text();
        return false;
    }
    if (!q.exec(QStringLiteral("SET search_path TO %1").arg(quote(schema)))) {
        m_error = q.lastError().text();
        return false;
    }
    // The Big5 sort key: the CP950 bytes of the text, as big5Bytes gives them;
    // characters without a CP950 form sort as '?'. Made again when it is of
    // an older release or names its helper in a schema of another name (a
    // schema renamed since, as a restore renames one).
    auto haveKey = [&] {
        q.prepare(QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                 "WHERE p.proname = 'qevra_big5' AND n.nspname = current_schema() "
                                 "AND strpos(p.prosrc, ?) > 0 AND strpos(p.prosrc, ?) > 0"));
        q.addBindValue(QLatin1String(kBig5FunctionVersion));
        q.addBindValue(quote(schema) + QStringLiteral(".qevra_big5_chars("));
        return q.exec() && q.next();
    };
    // Two stations that start together may both try to create the functions, and the server can
    // refuse one of them. After a failed attempt the key is looked for again, since the other
    // station may have made it; three attempts are allowed. A read-only station goes on without
    // the key.
    bool haveFn = haveKey();
    for (int attempt = 0; !haveFn && !m_settings.readOnly && attempt < 3; ++attempt)
        haveFn = createSortKey() || haveKey();
    if (!haveFn && !m_settings.readOnly)
        return false;
    // Advisory locks are the server's, one set per database: what separates
    // installations there is the schema. Both are asked of the server, so
    // every spelling of the connection (host name or address, a service, a
    // default database) meets the same locks.
    if (!q.exec(QStringLiteral("SELECT current_database(), current_schema(), "
                               "(SELECT CAST(oid AS TEXT) FROM pg_namespace WHERE nspname = current_schema())"))
        || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    *scope = q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    // Opened again after the server ended the session: a schema of the name
    // made meanwhile is a restore this station did not hear of.
    const QString schemaId = q.value(2).toString();
    // The schema's oid tells two schemas of the same name apart. The first opening records it; a
    // different oid at a later opening marks the database as restored.
    if (m_schemaId.isEmpty())
        m_schemaId = schemaId;
    else if (schemaId != m_schemaId)
        m_restored = true;
    // A LISTEN lasts as long as its session, so it is repeated at each opening.
    // restoredElsewhere() collects the notices.
    if (!m_settings.readOnly)
        q.exec(QStringLiteral("LISTEN %1").arg(QLatin1String(kRestoreChannel)));
    return true;
}

void Database::reconnect()
{
    // Taking the locks again runs through sql(), which would start another reconnect from inside
    // this one without the flag.
    m_reconnecting = true;
    if (m_dropped.isEmpty()) {
        // The ended connection is set aside, not freed: a row reader or
        // writer may still hold its handle, which now only fails.
        const QString next = QStringLiteral("qevra-station-%1").arg(++g_connectionSerial);
        QSqlDatabase::cloneDatabase(m_connection, next);
        m_ended << m_connection;
        m_connection = next;
    }
    QString scope;
    if (!openPostgres(&scope)) {
        m_dropped = QStringLiteral("資料庫伺服器的連線已中斷,無法重新連線:") + m_error;
        // Closed so that sql() finds no handle and, with m_dropped set, tries again at the next
        // use. The clone made above is then opened again instead of making another.
        QSqlDatabase::database(m_connection, false).close();
    } else if (m_locks && !m_locks->retake()) {
        // Another station may have taken what this one held: nothing it
        // does now can be trusted.
        m_lost = QStringLiteral("資料庫伺服器的連線曾中斷,本站的資料鎖定已無法恢復,請結束並重新啟動本系統");
        // With m_lost set no later call reconnects; statements fail and failure() answers with
        // this text.
        QSqlDatabase::database(m_connection, false).close();
    } else {
        // Clearing the text ends the outage; from here failure() reports the errors of the
        // statements themselves again.
        m_dropped.clear();
    }
    m_reconnecting = false;
}

bool Database::createSortKey()
{
    if (backend() != Backend::Postgres)
        return true;
    QSqlQuery q(sql());
    // The schema is passed already quoted because it is placed in the function texts as an
    // identifier. Creating a function with OR REPLACE leaves the indexes that use it in place.
    for (const QString &statement : postgresBig5Function(quote(m_settings.schema.isEmpty() ? QStringLiteral("public") : m_settings.schema))) {
        countStatement(statement);
        if (!q.exec(statement)) {
            statementFailed(q.lastError().text());
            return false;
        }
    }
    return true;
}

// Sorts a statement into the counters by its first three letters. Leading blanks and opening
// parentheses are skipped, so "(SELECT ..." still counts as a select.
void Database::countStatement(QStringView statement)
{
    const char16_t *p = statement.utf16();
    const char16_t *end = p + statement.size();
    while (p < end && (*p == u' ' || *p == u'\n' || *p == u'\t' || *p == u'\r' || *p == u'('))
        ++p;
    // The first three letters tell the kind (SELECT, SET and SAVEPOINT differ by then).
    char32_t w = 0;
    // Packs the letters into one number, one byte each, with bit 0x20 set to make capitals small:
    // 'S' 0x53 becomes 's' 0x73. A text that ends early fills up with zeros and lands in other.
    // COPY counts as an insert while COMMIT, which differs in the third letter, does not.
    for (int i = 0; i < 3; ++i, ++p)
        w = (w << 8) | (p < end && *p < 0x80 ? char32_t(*p | 0x20) : 0);
    switch (w) {
    case ('s' << 16) | ('e' << 8) | 'l':
    case ('w' << 16) | ('i' << 8) | 't':
        ++m_statements.select;
        break;
    case ('i' << 16) | ('n' << 8) | 's':
    case ('c' << 16) | ('o' << 8) | 'p': // COPY ... FROM: rows in
        ++m_statements.insert;
        break;
    case ('u' << 16) | ('p' << 8) | 'd':
        ++m_statements.update;
        break;
    case ('d' << 16) | ('e' << 8) | 'l':
        ++m_statements.del;
        break;
    default:
        ++m_statements.other;
        break;
    }
}

// For failures met outside exec() and run(): keeps the text and marks an open transaction, so that
// the outermost commit() rolls back.
void Database::statementFailed(const QString &e)
{
    m_error = e;
    if (m_txDepth > 0)
        m_txFailed = true;
}

QString errorText(const QSqlError &e)
{
    QString text = e.text();
    // SQLSTATE class 53 means insufficient resources. The code is appended because the server's
    // message may be in any language, and diskFull() recognises 53100 by this suffix.
    if (e.driverText().startsWith(QLatin1String("QPSQL")) && e.nativeErrorCode().startsWith(QLatin1String("53")))
        text += QStringLiteral(" (SQLSTATE %1)").arg(e.nativeErrorCode());
    return text;
}

// The first phrase is SQLite's own message for a full disk, the second the suffix errorText() adds
// for PostgreSQL. A PostgreSQL error has to pass through errorText() before it can be recognised
// here.
bool diskFull(QStringView error)
{
    return error.contains(u"database or disk is full") || error.contains(u"(SQLSTATE 53100)");
}

CauseText causeText(FailureCause cause)
{
    switch (cause) {
    case FailureCause::DiskFull:
        return {QStringLiteral("寫入失敗,磁碟可能已滿"), QStringLiteral("writing failed (the disk may be full)")};
    case FailureCause::RecordGone:
        return {QStringLiteral("此筆資料已被其他工作站刪除"), QStringLiteral("another station deleted this record")};
    case FailureCause::Locked:
        return {QStringLiteral("此筆資料正由其他工作站使用中,請稍後再存"),
                QStringLiteral("another station is using this record; save again later")};
    case FailureCause::Restored:
        return {kRestoredText, QStringLiteral("another station restored the database; end the program and start it again")};
    case FailureCause::ServerLost:
        return {QStringLiteral("資料庫伺服器已停止或連線中斷"), QStringLiteral("the database server stopped or the connection to it was cut")};
    case FailureCause::Unknown:
        break;
    }
    // An unknown cause yields two empty texts, and the caller is left with the error itself.
    return {};
}

// Asks for the broadest cause first: after a restore or a lost server the text in m_error is a
// mere consequence. The connection is looked up directly and not through sql(), which could
// reconnect and so remove the evidence. RecordGone and Locked are not found out here.
FailureCause Database::lastFailureCause() const
{
    if (m_restored)
        return FailureCause::Restored;
    if (backend() == Backend::Postgres) {
        if (!m_lost.isEmpty() || !m_dropped.isEmpty())
            return FailureCause::ServerLost;
        PGconn *c = pgConnectionOf(QSqlDatabase::database(m_connection, false));
        if (!c || PQstatus(c) == CONNECTION_BAD)
            return FailureCause::ServerLost;
    }
    return diskFull(m_error) ? FailureCause::DiskFull : FailureCause::Unknown;
}

// Once true it stays true, since cursors and row ids read before the restore refer to data that is
// no longer there.
bool Database::restoredElsewhere()
{
    if (m_restored)
        return true;
    if (backend() == Backend::Sqlite) {
        // An open SQLite handle keeps reading the old file after another has been moved to its
        // path, so the files' identities are compared. Without an identity from the opening the
        // check is left out.
        m_restored = !m_fileIdentity.isEmpty() && process::fileIdentity(m_filePath) != m_fileIdentity;
        return m_restored;
    }
    // What the socket holds already, without a statement: the restoring
    // station's notice (its own session's notices are its own restore).
    PGconn *c = pgConnectionOf(current());
    // A broken connection is not a restore; the statement that follows reports it.
    if (!c || !PQconsumeInput(c))
        return false;
    const QByteArray schema = (m_settings.schema.isEmpty() ? QStringLiteral("public") : m_settings.schema).toUtf8();
    // Takes every waiting notice off the queue, also those that do not count, and frees each one.
    // A notice counts when channel and schema match and another session sent it.
    while (PGnotify *n = PQnotifies(c)) {
        if (qstrcmp(n->relname, kRestoreChannel) == 0 && schema == n->extra && n->be_pid != PQbackendPID(c))
            m_restored = true;
        PQfreemem(n);
    }
    return m_restored;
}

// pg_notify is used because NOTIFY takes no bound parameters. Inside a transaction the server
// delivers the notice at the commit. On SQLite there is nothing to send, as the other stations
// notice the exchanged file.
bool Database::announceRestore()
{
    const QString schema = m_settings.schema.isEmpty() ? QStringLiteral("public") : m_settings.schema;
    return backend() != Backend::Postgres || exec(QStringLiteral("SELECT pg_notify(?, ?)"), {QLatin1String(kRestoreChannel), schema});
}

// While the connection is lost or dropped, that reason replaces the statement's own error, which
// would only say that the connection is not open.
QString Database::failure(const QSqlError &e) const
{
    if (!m_lost.isEmpty())
        return m_lost;
    return m_dropped.isEmpty() ? errorText(e) : m_dropped;
}

// Marks the transaction failed on PostgreSQL alone: a statement SQLite could not prepare has
// changed nothing, and the transaction around it can continue.
bool Database::prepare(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql)) {
        m_error = failure(q.lastError());
        // The server's transaction cannot go on after a failed statement,
        // nor after its connection ended.
        if (m_txDepth > 0 && backend() == Backend::Postgres)
            m_txFailed = true;
        return false;
    }
    return true;
}

bool Database::run(QSqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // Qt binds a null QString as NULL, which a NOT NULL column refuses and which equals
        // nothing in a comparison. Null texts therefore become empty ones; other null variants are
        // still bound as NULL, as nullable fields need.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QStringLiteral(""));
        else
            q.bindValue(i, v);
    }
    countStatement(q.lastQuery());
    if (!q.exec()) {
        m_error = failure(q.lastError());
        // From here the transaction can no longer be committed, even if the caller ignores the
        // result and goes on.
        if (m_txDepth > 0)
            m_txFailed = true;
        return false;
    }
    return true;
}

bool Database::exec(const QString &statement, const QVariantList &params)
{
    QSqlQuery q(sql());
    // Without parameters the text is executed directly with no prepare step, which also suits
    // statements such as DROP, CREATE and VACUUM.
    if (params.isEmpty()) {
        countStatement(statement);
        if (!q.exec(statement)) {
            m_error = failure(q.lastError());
            if (m_txDepth > 0)
                m_txFailed = true;
            return false;
        }
        // The count is kept in the object because the query ends with this call.
        m_rowsAffected = q.numRowsAffected();
        return true;
    }
    const bool ok = prepare(q, statement) && run(q, params);
    m_rowsAffected = ok ? q.numRowsAffected() : -1;
    return ok;
}

// ---------------------------------------------------------------- schema

bool Database::createTable(const TableSpec &spec) { return createTable(TableDef::fromSpec(spec), false); }

// Drops a table of the same name with its rows, then creates table and indexes and registers the
// definition. A tag whose key cannot be parsed stops the work with its name in m_error.
bool Database::createTable(const TableDef &def, bool temporary)
{
    const Backend b = backend();
    QStringList cols;
    // AUTOINCREMENT keeps SQLite from giving a deleted row's id to a new row, so an id remembered
    // in a cursor cannot come to mean another record. BY DEFAULT lets an insert on PostgreSQL
    // supply its own id.
    cols << (b == Backend::Postgres ? QStringLiteral("\"_recno\" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                    : QStringLiteral("\"_recno\" INTEGER PRIMARY KEY AUTOINCREMENT"));
    for (const Column &c : def.fields) {
        QString col = quote(c.name) + QLatin1Char(' ') + sqlType(c, b);
        if (!c.nullable)
            col += QStringLiteral(" NOT NULL");
        col += QStringLiteral(" DEFAULT ") + sqlDefault(c, b);
        cols << col;
    }
    const QString name = quote(def.name);
    if (!exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name)))
        return false;
    if (!exec(QStringLiteral("CREATE %1TABLE %2 (%3)")
                  .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(), name, cols.join(QStringLiteral(", ")))))
        return false;
    for (const TagDef &t : def.tags) {
        const auto parts = parseKey(t.expression, def.fields);
        if (!parts) {
            m_error = QStringLiteral("bad key expression of tag %1: %2").arg(t.name, t.expression);
            return false;
        }
        // An index on an expression serves a query only when the query uses the same expression.
        // The keys are therefore built with the same helpers as the conditions and the ORDER BY.
        QStringList keys;
        for (const KeyPart &p : *parts) {
            const Column &c = def.fields[def.indexOf(p.field)];
            QString q = quote(c.name);
            if (p.kind == KeyPart::Trim)
                keys << trimmedOrder(q);
            else if (p.kind == KeyPart::Field)
                keys << orderExpression(c, q);
            else
                keys << q;
        }
        // Index names share one namespace in a schema, so the tag name, which may recur in other
        // tables, is put after the table's: ORDERS and tag CUST give "ORDERS__CUST".
        const QString index = quote(def.name + QStringLiteral("__") + t.name);
        if (!exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, name, keys.join(QStringLiteral(", ")))))
            return false;
    }
    // Registered last, so a table whose creation failed leaves no definition behind. From now on
    // tableDef() prefers this one to the built-in specification.
    registerDef(def);
    return true;
}

bool Database::dropTable(QStringView name)
{
    // With the registered definition gone, tableDef() falls back to the built-in specification of
    // that name, if there is one.
    m_defs.remove(name.toString().toUpper());
    return exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(name)));
}

// True for permanent tables and for this session's temporary ones. Names are created in quotes, so
// the given name must match in case as well.
bool Database::tableExists(QStringView name)
{
    QSqlQuery q(sql());
    if (backend() == Backend::Sqlite) {
        if (!prepare(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? "
                                       "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type='table' AND name=?")))
            return false;
        // The name is bound twice, once for each half of the UNION: permanent tables, then
        // temporary ones.
        q.addBindValue(name.toString());
        q.addBindValue(name.toString());
    } else {
        // Resolved along the search path: this session's work tables, then the schema.
        if (!prepare(q, QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL")))
            return false;
        q.addBindValue(quote(name));
    }
    ++m_statements.select;
    return q.exec() && q.next();
}

// Looks at temporary tables alone. On PostgreSQL pg_my_temp_schema() is 0 until the session has
// made one, and no schema has that number.
bool Database::isWorkTable(QStringView name)
{
    QSqlQuery q(sql());
    const bool ok = backend() == Backend::Sqlite
                        ? prepare(q, QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND name=?"))
                        : prepare(q, QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = pg_my_temp_schema() "
                                                    "AND relname=?"));
    if (!ok)
        return false;
    q.addBindValue(name.toString());
    ++m_statements.select;
    return q.exec() && q.next();
}

// Builds the view over the base table under the alias a, which the field sources and join
// conditions have to use. Tables without a specification are taken by their name in capitals.
bool Database::createView(const ViewSpec &spec)
{
    const TableSpec *base = findTable(QString::fromLatin1(spec.baseTable));
    const QString baseName = base ? QString::fromLatin1(base->name) : QString::fromLatin1(spec.baseTable).toUpper();
    // The base row's id travels with the view, so an edited row can be written back to the record
    // it came from.
    QStringList sel{QStringLiteral("a.\"_recno\" AS \"_recno\"")};
    // The names are lowered as viewColumns() lowers them, since requery() selects them in quotes
    // and fill() matches them by name.
    for (const ViewFieldSpec &f : spec.fields)
        sel << quoteSource(QString::fromUtf8(f.source)) + QStringLiteral(" AS ") + quote(QString::fromLatin1(f.name).toLower());
    QString from = quote(baseName) + QStringLiteral(" a");
    for (const ViewJoinSpec &j : spec.joins) {
        const TableSpec *t = findTable(QString::fromLatin1(j.table));
        const QString tn = t ? QString::fromLatin1(t->name) : QString::fromLatin1(j.table).toUpper();
        // An outer join keeps base rows that have no partner; their joined fields are NULL, which
        // readValue() turns into empty values unless the column is nullable.
        from += QStringLiteral(" LEFT OUTER JOIN %1 %2 ON (%3)").arg(quote(tn), QString::fromLatin1(j.alias),
                                                                   QString::fromUtf8(j.on));
    }
    QString sqlText = QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3")
                          .arg(quote(QString::fromLatin1(spec.name).toUpper()), sel.join(QStringLiteral(", ")), from);
    if (spec.filter && *spec.filter)
        sqlText += QStringLiteral(" WHERE (%1)").arg(QString::fromUtf8(spec.filter));
    // IF EXISTS makes a missing view no error; should the drop fail for another reason, the CREATE
    // that follows fails too and is reported.
    dropView(QString::fromLatin1(spec.name).toUpper());
    return exec(sqlText);
}

bool Database::dropView(QStringView name)
{
    return exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quote(name)));
}

bool Database::vacuum()
{
    // Neither backend runs VACUUM inside a transaction. Refusing here spares the open transaction,
    // which a failed statement would have marked for rollback.
    if (inTransaction()) {
        m_error = QStringLiteral("pack inside a transaction");
        return false;
    }
    return exec(QStringLiteral("VACUUM"));
}

std::optional<TableDef> Database::tableDef(QStringView name) const
{
    // Registered definitions are kept by name in capitals and come before built-in ones. The
    // result is a copy, so registering or dropping a table later does not change it.
    const auto it = m_defs.constFind(name.toString().toUpper());
    if (it != m_defs.constEnd())
        return *it;
    if (const TableSpec *t = findTable(name))
        return TableDef::fromSpec(*t);
    return std::nullopt;
}

void Database::registerDef(const TableDef &def) { m_defs.insert(def.name.toUpper(), def); }

// ---------------------------------------------------------------- transactions

bool Database::transaction()
{
    // Nested calls only count. With a depth of 2 the first commit() lowers it to 1 and sends
    // nothing; the second one commits.
    if (m_txDepth > 0) {
        ++m_txDepth;
        return true;
    }
    // A connection the server ended is opened again before, never inside.
    if (backend() == Backend::Postgres)
        sql();
    if (restoredElsewhere()) {
        m_error = kRestoredText;
        return false;
    }
    // Set before BEGIN goes out, because sql() reconnects only at depth 0. A BEGIN that fails puts
    // it back.
    m_txDepth = 1;
    m_txFailed = false;
    // SQLite: take the write lock at the start, so two stations that both
    // read and then write wait for each other instead of one failing busy.
    const bool ok = backend() == Backend::Sqlite ? rawExec(QStringLiteral("BEGIN IMMEDIATE")) : driverTransaction(TxStep::Begin);
    if (!ok) {
        // rawExec() has already set m_error on SQLite; a driver step leaves its error on the
        // connection.
        if (backend() != Backend::Sqlite)
            m_error = failure(current().lastError());
        m_txDepth = 0;
        return false;
    }
    return true;
}

// A transaction step through the driver, counted as a statement.
bool Database::driverTransaction(TxStep step)
{
    ++m_statements.other;
    // The transaction's own connection, even when the server ended it.
    QSqlDatabase d = step == TxStep::Begin ? sql() : current();
    switch (step) {
    case TxStep::Begin: return d.transaction();
    case TxStep::Commit: return d.commit();
    case TxStep::Rollback: break;
    }
    return d.rollback();
}

// For the transaction steps themselves: unlike exec() it does not set m_txFailed, as a failed
// BEGIN or COMMIT is dealt with by its caller.
bool Database::rawExec(const QString &statement)
{
    QSqlQuery q(sql());
    countStatement(statement);
    if (!q.exec(statement)) {
        m_error = failure(q.lastError());
        return false;
    }
    return true;
}

bool Database::rollbackKeepingError()
{
    // The ROLLBACK may write an error of its own into m_error; the caller needs the one that made
    // it necessary.
    const QString cause = m_error;
    bool ok = true;
    if (backend() == Backend::Postgres) {
        ok = driverTransaction(TxStep::Rollback);
    } else {
        // SQLite may have rolled back itself (a full disk): a ROLLBACK then only complains.
        sqlite3 *handle = sqliteHandle(*this);
        // SQLite is in autocommit mode exactly when no transaction is open, so there is nothing
        // left to undo and the result stays true.
        if (!handle || !sqlite3_get_autocommit(handle))
            ok = rawExec(QStringLiteral("ROLLBACK"));
    }
    m_error = cause;
    return ok;
}

bool Database::commit()
{
    if (m_txDepth <= 0)
        return false;
    if (--m_txDepth > 0)
        return true;
    // Some statement failed or an inner level rolled back. The work is undone as a whole and false
    // returned, with the earlier error still in m_error.
    if (m_txFailed) {
        m_txFailed = false;
        rollbackKeepingError();
        return false;
    }
    const bool ok = backend() == Backend::Sqlite ? rawExec(QStringLiteral("COMMIT")) : driverTransaction(TxStep::Commit);
    if (!ok) {
        if (backend() != Backend::Sqlite)
            m_error = failure(current().lastError());
        // SQLite can keep the transaction open after a failed COMMIT, and the next BEGIN would
        // then fail; the rollback ends it.
        rollbackKeepingError();
        return false;
    }
    return true;
}

bool Database::rollback()
{
    if (m_txDepth <= 0)
        return false;
    // An inner level cannot be undone by itself. It is marked, and the outermost commit() then
    // rolls back everything and returns false; true here merely says that the request was noted.
    if (--m_txDepth > 0) {
        m_txFailed = true;
        return true;
    }
    m_txFailed = false;
    return rollbackKeepingError();
}

bool Database::reindex(QStringView table)
{
    return exec(backend() == Backend::Sqlite ? QStringLiteral("REINDEX %1").arg(quote(table))
                                             : QStringLiteral("REINDEX TABLE %1").arg(quote(table)));
}

// ---------------------------------------------------------------- values

QString Database::orderExpression(const Column &c, const QString &qualified) const
{
    // Numbers sort by value and dates by their year-first text, so the column alone will do. Text
    // needs the code order: a collation on SQLite, a byte string made by the key function on
    // PostgreSQL.
    if (c.type != FieldType::Character && c.type != FieldType::Memo)
        return qualified;
    return backend() == Backend::Postgres ? QStringLiteral("qevra_big5(%1)").arg(qualified)
                                          : qualified + QStringLiteral(" COLLATE BIG5");
}

QString Database::trimmedOrder(const QString &expression) const
{
    return backend() == Backend::Postgres ? QStringLiteral("qevra_big5(btrim(%1))").arg(expression)
                                          : QStringLiteral("trim(%1) COLLATE BIG5").arg(expression);
}

QString Database::orderParameter(const Column &c) const
{
    const bool text = c.type == FieldType::Character || c.type == FieldType::Memo;
    return text ? textParameter() : QStringLiteral("?");
}

// On PostgreSQL the left side is a byte string, so the bound value must go through the same
// function; the cast gives the placeholder a type. On SQLite the collation named on the left side
// governs the whole comparison.
QString Database::textParameter() const
{
    return backend() == Backend::Postgres ? QStringLiteral("qevra_big5(CAST(? AS TEXT))") : QStringLiteral("?");
}

QString Database::plainOrder(const QString &expression) const
{
    return expression + (backend() == Backend::Postgres ? QStringLiteral(" COLLATE \"C\"") : QStringLiteral(" COLLATE BINARY"));
}

QString Database::sameCode(const QString &a, const QString &b) const
{
    if (backend() == Backend::Postgres)
        return QStringLiteral("%1 = %2").arg(a, b);
    // The comparison in BIG5 order can use an index built with that collation. The plain one
    // removes texts that are equal in that order without being the same.
    return QStringLiteral("%1 COLLATE BIG5 = %2 COLLATE BIG5 AND %1 = %2").arg(a, b);
}

namespace {

// The left side and the placeholder of a comparison in the order of the codes.
std::pair<QString, QString> codeOrder(const Database &db, const QString &qualified, const QString &from,
                                      const QString &to)
{
    auto ascii = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // A character with a Big5 code begins with a byte above 0x7F in UTF-8 as in Big5, so against
    // ASCII bounds both orders give the same answer. The plain order then spares the collation or
    // the key function.
    if (ascii(from) && ascii(to))
        return {db.plainOrder(qualified), QStringLiteral("?")};
    Column col;
    col.type = FieldType::Character;
    return {db.orderExpression(col, qualified), db.orderParameter(col)};
}

} // namespace

// Both ends are included, and the caller binds from first and to second. The two values are used
// here merely to choose the order, so those bound must be the ones passed in.
QString Database::codeRange(const QString &qualified, const QString &from, const QString &to) const
{
    const auto [lhs, param] = codeOrder(*this, qualified, from, to);
    return QStringLiteral("%1 >= %2 AND %1 <= %2").arg(lhs, param);
}

void Database::addCodeRange(const QString &qualified, const QString &from, const QString &to, QStringList *conds,
                            QVariantList *params) const
{
    // A blank bound leaves its side open: "A" and "" add one condition, two blanks add none. Each
    // condition is added together with its parameter, which keeps the marks and the values in the
    // same order.
    const QString lo = from.trimmed(), hi = to.trimmed();
    const auto [lhs, param] = codeOrder(*this, qualified, lo, hi);
    if (!lo.isEmpty()) {
        *conds << lhs + QStringLiteral(" >= ") + param;
        *params << lo;
    }
    if (!hi.isEmpty()) {
        *conds << lhs + QStringLiteral(" <= ") + param;
        *params << hi;
    }
}

// The ORDER BY list for a tag, empty when its key expression cannot be parsed.
QString Database::tagOrderBy(const TableDef &def, const TagDef &tag, const QString &alias) const
{
    const auto parts = parseKey(tag.expression, def.fields);
    if (!parts)
        return {};
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList keys;
    for (const KeyPart &p : *parts) {
        const Column &c = def.fields[def.indexOf(p.field)];
        const QString q = prefix + quote(c.name);
        // A DTOC key sorts by the text shown, not by the day. From the stored 20240315,
        // month-day-year order makes 03152024 and day-month-year order 15032024. In the other date
        // modes the stored text is used as it is.
        if (p.kind == KeyPart::Trim)
            keys << trimmedOrder(q);
        else if (p.kind == KeyPart::DateText && m_dateMode == datetext::Mode::MonthDayYear)
            keys << QStringLiteral("substr(%1, 5, 4) || substr(%1, 1, 4)").arg(q);
        else if (p.kind == KeyPart::DateText && m_dateMode == datetext::Mode::DayMonthYear)
            keys << QStringLiteral("substr(%1, 7, 2) || substr(%1, 5, 2) || substr(%1, 1, 4)").arg(q);
        else if (p.kind == KeyPart::Field)
            keys << orderExpression(c, q);
        else
            keys << q;
    }
    // Rows with equal keys follow in the order of their ids, so repeated reads agree.
    keys << prefix + QStringLiteral("\"_recno\"");
    return keys.join(QStringLiteral(", "));
}

QString Database::bindValue(const Column &c, const QVariant &v, QVariant *out) const
{
    // A typed null goes out as NULL when the column allows it. An invalid variant, one without a
    // type, falls through and becomes the empty value of the column's type.
    if (c.nullable && v.isNull() && v.isValid()) {
        *out = QVariant();
        return {};
    }
    switch (c.type) {
    case FieldType::Numeric:
        *out = Decimal::fromVariant(v).toString(c.decimals);
        break;
    case FieldType::Date: {
        // An invalid date leaves y at 0 and becomes the empty text. Years of four digits are
        // written digit by digit: for 2024 the terms give 2, 20 % 10 = 0, 202 % 10 = 2 and 4, and
        // March 5 adds 03 and 05. Other years take the slower way.
        const QDate d = v.toDate();
        int y = 0, m = 0, day = 0;
        if (d.isValid())
            d.getDate(&y, &m, &day);
        if (y >= 1000 && y <= 9999) {
            // QDate::toString goes through the locale and the calendar: ten times slower.
            const char16_t text[8] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10),
                                      char16_t(u'0' + y / 10 % 10),  char16_t(u'0' + y % 10),
                                      char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),
                                      char16_t(u'0' + day / 10),     char16_t(u'0' + day % 10)};
            *out = QString(reinterpret_cast<const QChar *>(text), 8);
        } else
            *out = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(u""_qs);
        break;
    }
    case FieldType::Logical:
        *out = v.toBool() ? 1 : 0;
        break;
    case FieldType::Integer:
        *out = v.toInt();
        break;
    case FieldType::General: {
        // A null QByteArray would bind as NULL; an empty picture is an empty blob.
        const QByteArray b = v.toByteArray();
        *out = b.isNull() ? QByteArray("") : b;
        break;
    }
    // Text is never passed on null, since a null QString would be bound as NULL.
    default:
        *out = v.toString().isNull() ? QString(u""_qs) : v.toString();
        break;
    }
    return {};
}

// A UTF-16 unit takes at most two bytes in CP950, so the byte length is counted only when twice
// the size exceeds the width: with width 10 five characters must fit, six are measured. Trailing
// blanks are dropped in both cases, so padded and unpadded values read the same.
QString readCharacter(const Column &c, const QString &t)
{
    // Cut to the declared width (views may declare a column narrower).
    if (c.width > 0 && t.size() * 2 > c.width && cp950::byteLength(t) > c.width)
        return cp950::trimRight(cp950::left(t, c.width));
    return t.endsWith(QLatin1Char(' ')) ? cp950::trimRight(t) : t;
}

// Whole numbers at the field's scale: 12 with two decimals becomes 1200 units, 12.00. The bounds
// keep the product under 10^24, well within 128 bits; larger values or scales outside the table
// take the general way.
Decimal readNumeric(const Column &c, qint64 v)
{
    static constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (c.decimals >= 0 && c.decimals < 10 && v > -1000000000000000LL && v < 1000000000000000LL)
        return Decimal::fromUnits(__int128(v) * kPow10[c.decimals], c.decimals); // what withScale gives
    return Decimal(v).round(c.decimals).withScale(c.decimals);
}

Decimal readNumeric(const Column &c, double v)
{
    // SQLite keeps numbers as binary; 15 significant digits bring back
    // the decimal value that was stored at the field's scale.
    static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // A stored 12.34 is slightly off in binary; times 100 and rounded it is 1234 units, exactly
    // 12.34. A scale outside the table gives 1e300, which fails the test below and leads to the
    // general conversion, as do values of 10^15 units and more.
    const double scaled = c.decimals >= 0 && c.decimals < 10 ? v * kPow10[c.decimals] : 1e300;
    if (std::abs(scaled) < 1e15)
        return Decimal::fromUnits(__int128(std::llround(scaled)), c.decimals); // at the scale already
    return Decimal::fromDouble(v).round(c.decimals).withScale(c.decimals);
}

Decimal readNumeric(const Column &c, QStringView text)
{
    return Decimal::fromString(text).round(c.decimals).withScale(c.decimals);
}

// The reverse of the date text in bindValue(): "20240315" gives 2024, 3 and 15. A text of another
// length, with a character that is no digit, or naming a day that does not exist gives an invalid
// date, which stands for an empty one.
QDate readDate(QStringView t)
{
    if (t.size() != 8)
        return QDate();
    int v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = t[i].unicode() - '0';
        if (v[i] < 0 || v[i] > 9)
            return QDate();
    }
    return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

QVariant Database::readValue(const Column &c, const QVariant &raw) const
{
    // The null keeps its type, so bindValue() recognises it and writes NULL back. For a column
    // that is not nullable the conversions below make an empty value of it.
    if (raw.isNull() && c.nullable)
        return QVariant(raw.metaType());
    switch (c.type) {
    case FieldType::Character:
        return readCharacter(c, raw.toString());
    case FieldType::Memo:
        return raw.toString();
    case FieldType::Numeric: {
        switch (raw.typeId()) {
        // SQLite stores a number without a fraction as an integer even in a NUMERIC column, so the
        // same field can arrive as an integer in one row and as a double in the next.
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QVariant::fromValue(readNumeric(c, raw.toLongLong()));
        case QMetaType::Double:
            return QVariant::fromValue(readNumeric(c, raw.toDouble()));
        default:
            return QVariant::fromValue(Decimal::fromVariant(raw).round(c.decimals).withScale(c.decimals));
        }
    }
    case FieldType::Integer:
        return raw.toInt();
    case FieldType::Logical:
        return raw.toLongLong() != 0;
    case FieldType::Date:
        return readDate(raw.toString());
    case FieldType::General:
        return raw.toByteArray();
    }
    return raw;
}

// Adds the result's rows to those the cursor already has, so requery() clears it first. The query
// must not have been advanced, or the rows passed are missing.
void Database::fill(Cursor &cursor, QSqlQuery &q, int recnoColumn)
{
    const QList<Column> &cols = cursor.columns();
    const QSqlRecord rec = q.record();
    std::vector<int> map(cols.size(), -1);
    // Columns are matched by name once for the whole result. One that the result lacks keeps -1
    // and gets its empty value in each row.
    for (int i = 0; i < cols.size(); ++i)
        map[i] = rec.indexOf(cols[i].name);
    while (q.next()) {
        QList<QVariant> values;
        values.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            values.append(map[i] < 0 ? emptyValue(cols[i]) : readValue(cols[i], q.value(map[i])));
        cursor.addLoadedRow(recnoColumn >= 0 ? q.value(recnoColumn).toLongLong() : 0, std::move(values));
    }
}

// ---------------------------------------------------------------- reads

std::optional<Cursor> Database::selectTable(QStringView table, QStringView tag, const QList<Condition> &where)
{
    // Conditions are joined with AND and name fields of the definition; an unknown table, field,
    // operator or tag fails before anything is sent.
    const auto def = tableDef(table);
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return std::nullopt;
    }
    QStringList cols{QStringLiteral("\"_recno\"")};
    for (const Column &c : def->fields)
        cols << quote(c.name);
    QString sqlText = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quote(def->name));
    QVariantList params;
    QStringList conds;
    for (const Condition &w : where) {
        const int i = def->indexOf(w.field);
        if (i < 0 || !validOp(w.op)) {
            m_error = QStringLiteral("bad condition on %1").arg(w.field);
            return std::nullopt;
        }
        const Column &c = def->fields[i];
        QVariant bound;
        // The value is cut and scaled as it would be for storing, so it is compared in the form
        // the table holds.
        bindValue(c, normalizeValue(c, w.value), &bound);
        params << bound;
        // Equality is tested on the text itself. Only the comparisons for less or greater depend
        // on the sort order and need the code order.
        if ((c.type == FieldType::Character || c.type == FieldType::Memo) && w.op != u"=" && w.op != u"<>")
            conds << orderExpression(c, quote(c.name)) + w.op
                         + orderParameter(c);
        else
            conds << quote(c.name) + w.op + QLatin1Char('?');
    }
    if (!conds.isEmpty())
        sqlText += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    TagDef order;
    if (!tag.isEmpty()) {
        const TagDef *t = def->tag(tag);
        if (!t) {
            m_error = QStringLiteral("table %1 has no tag %2").arg(def->name, tag);
            return std::nullopt;
        }
        order = *t;
        sqlText += QStringLiteral(" ORDER BY ") + tagOrderBy(*def, *t);
    } else {
        sqlText += QStringLiteral(" ORDER BY \"_recno\"");
    }
    QSqlQuery q(sql());
    // Forward-only reading spares the driver from keeping rows for going back; fill() copies them
    // into the cursor anyway.
    q.setForwardOnly(true);
    // Lets PostgreSQL's numerics arrive as text, so their decimals do not pass through a binary
    // double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!prepare(q, sqlText) || !run(q, params))
        return std::nullopt;
    Cursor c(def->fields);
    c.alias = def->name.toLower();
    c.baseTable = def->name;
    c.database = this;
    c.dateMode = m_dateMode;
    fill(c, q, 0);
    if (!order.name.isEmpty())
        c.setOrder(order); // already in order; keeps the tag for seek
    c.first();
    return c;
}

// An empty cursor shaped like the view, with no rows read yet. Its edits are buffered for the
// whole table until they are saved or reverted.
Cursor Database::viewCursor(const ViewSpec &view)
{
    Cursor c(viewColumns(view));
    c.alias = QString::fromLatin1(view.name).toLower();
    const TableSpec *base = findTable(QString::fromLatin1(view.baseTable));
    c.baseTable = base ? QString::fromLatin1(base->name) : QString::fromLatin1(view.baseTable).toUpper();
    // The cursor keeps a pointer, so the specification must live as long as the cursor.
    c.view = &view;
    c.buffering = Buffering::Table;
    c.database = this;
    return c;
}

std::optional<Cursor> Database::openView(const ViewSpec &view, const QVariant &parameter)
{
    Cursor c = viewCursor(view);
    if (!requery(c, parameter))
        return std::nullopt;
    return c;
}

// Reads a cursor again from its source, which discards its buffered changes. A table cursor is
// replaced by a fresh one and ignores the parameter; a view cursor is filled again in place. When
// the read fails the old rows stay.
bool Database::requery(Cursor &c, const QVariant &parameter)
{
    if (!c.view) {
        if (c.baseTable.isEmpty()) {
            m_error = QStringLiteral("cursor %1 has no source to read again").arg(c.alias);
            return false;
        }
        auto fresh = selectTable(c.baseTable, c.orderTag);
        if (!fresh)
            return false;
        fresh->alias = c.alias;
        fresh->buffering = c.buffering;
        // The whole object is replaced; the alias and buffering set just before are what the
        // caller may have changed since opening.
        c = std::move(*fresh);
        return true;
    }
    const ViewSpec &view = *c.view;
    QStringList cols{QStringLiteral("\"_recno\"")};
    for (const Column &col : c.columns())
        cols << quote(col.name);
    QString sqlText = QStringLiteral("SELECT %1 FROM %2")
                          .arg(cols.join(QStringLiteral(", ")), quote(QString::fromLatin1(view.name).toUpper()));
    QVariantList params;
    if (view.paramColumn && *view.paramColumn) {
        const int pi = c.columnIndex(QString::fromLatin1(view.paramColumn));
        const QString op = view.paramOp ? QString::fromLatin1(view.paramOp) : QStringLiteral("=");
        if (pi < 0 || !validOp(op)) {
            m_error = QStringLiteral("view %1: bad parameter column").arg(QLatin1String(view.name));
            return false;
        }
        const Column &pc = c.columns()[pi];
        QVariant bound;
        bindValue(pc, normalizeValue(pc, parameter), &bound);
        params << bound;
        const bool text = pc.type == FieldType::Character || pc.type == FieldType::Memo;
        const bool typedKey = view.paramSource && qstrcmp(view.paramSource, "pKeyvalue") == 0;
        // For the typed key "AB" the condition is substr(column, 1, 2) = 'AB', which finds "AB"
        // and "ABC". A parameter that ends in a blank is taken as complete and goes on to the
        // exact comparison below. The length is put in front because its mark comes first.
        if (text && typedKey && op == u"=" && !parameter.toString().endsWith(u' ')) {
            // A typed key compares over its own length: the values that begin with it.
            params.prepend(int(bound.toString().size()));
            sqlText += QStringLiteral(" WHERE substr(") + quote(pc.name) + QStringLiteral(", 1, ?) = ?");
        } else if (text && op != u"=" && op != u"<>")
            sqlText += QStringLiteral(" WHERE ") + orderExpression(pc, quote(pc.name)) + op
                       + orderParameter(pc);
        else if (text && op == u"=") {
            // The key's index is on its sort order: the same comparison in
            // that order lets the index find the rows, the plain one keeps
            // the match exact.
            params << bound;
            sqlText += QStringLiteral(" WHERE ") + orderExpression(pc, quote(pc.name)) + QStringLiteral(" = ")
                       + orderParameter(pc)
                       + QStringLiteral(" AND ") + quote(pc.name) + QStringLiteral(" = ?");
        } else
            sqlText += QStringLiteral(" WHERE ") + quote(pc.name) + op + QLatin1Char('?');
    }
    QStringList order;
    if (view.orderBy && *view.orderBy) {
        for (QString part : QString::fromLatin1(view.orderBy).split(QLatin1Char(','))) {
            part = part.trimmed();
            // The five characters of " desc" are cut off to get the column: "sdate desc" gives
            // "sdate" in descending order. Names are looked up in the cursor, and an unknown one
            // fails the read.
            const bool desc = part.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive);
            const QString name = desc ? part.left(part.size() - 5).trimmed() : part;
            const int ci = c.columnIndex(name);
            if (ci < 0) {
                m_error = QStringLiteral("view %1: unknown order column %2").arg(QLatin1String(view.name), name);
                return false;
            }
            order << orderExpression(c.columns()[ci], quote(c.columns()[ci].name)) + (desc ? QStringLiteral(" DESC") : QString());
        }
    }
    // The row id settles ties, so equal keys keep their order from one read to the next.
    order << QStringLiteral("\"_recno\"");
    sqlText += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QSqlQuery q(sql());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!prepare(q, sqlText) || !run(q, params))
        return false;
    // The old rows go only now that the query has succeeded.
    c.clearRows();
    c.parameter = parameter;
    fill(c, q, 0);
    c.first();
    return true;
}

std::optional<Cursor> Database::query(const QString &sqlText, const QVariantList &params, const QList<Column> &columns)
{
    QSqlQuery q(sql());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!prepare(q, sqlText) || !run(q, params))
        return std::nullopt;
    return cursorOf(q, columns);
}

// Makes a cursor from an executed query that has not been advanced. It has no base table and no
// view, so requery() cannot read it again.
Cursor Database::cursorOf(QSqlQuery &q, const QList<Column> &columns)
{
    const QSqlRecord rec = q.record();
    QList<Column> cols;
    int recnoColumn = -1;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toLower();
        if (name == QLatin1String(kRecno)) {
            recnoColumn = i;
            continue;
        }
        Column col;
        col.name = name;
        bool typed = false;
        // A column described by the caller takes that type and width under the result's lowered
        // name; when two descriptions share a name the later one wins.
        for (const Column &given : columns)
            if (given.name.compare(name, Qt::CaseInsensitive) == 0) {
                col = given;
                col.name = name;
                typed = true;
            }
        if (!typed) {
            // Columns not described get a type from what the driver reports. Doubles are kept to
            // five decimals, and whatever is not a number or bytes becomes a memo, which is read
            // without cutting.
            switch (rec.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                col.type = FieldType::Integer;
                break;
            case QMetaType::Double:
                col.type = FieldType::Numeric, col.width = 20, col.decimals = 5;
                break;
            case QMetaType::QByteArray:
                col.type = FieldType::General;
                break;
            default:
                col.type = FieldType::Memo;
                break;
            }
        }
        cols.append(col);
    }
    Cursor c(cols);
    fill(c, q, recnoColumn);
    c.first();
    return c;
}

// ---------------------------------------------------------------- writes

QString refusedValue(const QString &table, const QString &field, const QVariant &value)
{
    // An invalid Decimal comes from a calculation that overflowed; a valid one was simply too
    // large for the field. The two get different messages.
    if (value.userType() == qMetaTypeId<Decimal>() && !value.value<Decimal>().isValid())
        return QStringLiteral("number overflowed for %1.%2").arg(table, field);
    return QStringLiteral("value out of range for %1.%2").arg(table, field);
}

// Returns the new row's id, or 0 on failure. Fields not given take the column defaults. The map
// yields one entry after another, so names, marks and bound values stay in step.
qint64 Database::insertRow(QStringView table, const QVariantMap &values)
{
    const auto def = tableDef(table);
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return 0;
    }
    QStringList names, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = def->indexOf(it.key());
        if (i < 0) {
            m_error = QStringLiteral("table %1 has no field %2").arg(def->name, it.key());
            return 0;
        }
        const Column &c = def->fields[i];
        bool ok = true;
        const QVariant n = normalizeValue(c, it.value(), &ok);
        // A value that does not fit is refused, naming table and field, before a statement is
        // sent; an open transaction is therefore not marked as failed.
        if (!ok) {
            m_error = refusedValue(def->name, c.name, it.value());
            return 0;
        }
        QVariant bound;
        bindValue(c, n, &bound);
        names << quote(c.name);
        marks << QStringLiteral("?");
        params << bound;
    }
    // An insert with empty lists is not valid SQL on either backend; DEFAULT VALUES makes the
    // blank row.
    QString sqlText = names.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(def->name))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quote(def->name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const bool pg = backend() == Backend::Postgres;
    // PostgreSQL returns the id from the insert itself. On SQLite the integer primary key is the
    // rowid, which lastInsertId() gives.
    if (pg)
        sqlText += QStringLiteral(" RETURNING \"_recno\"");
    QSqlQuery q(sql());
    if (!prepare(q, sqlText) || !run(q, params))
        return 0;
    if (pg)
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

// Writes the given fields of one row by its id. True means that the statement ran, not that a row
// with this id was found.
bool Database::updateRow(QStringView table, qint64 recno, const QVariantMap &values)
{
    const auto def = tableDef(table);
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return false;
    }
    QStringList sets;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = def->indexOf(it.key());
        if (i < 0) {
            m_error = QStringLiteral("table %1 has no field %2").arg(def->name, it.key());
            return false;
        }
        const Column &c = def->fields[i];
        bool ok = true;
        const QVariant n = normalizeValue(c, it.value(), &ok);
        if (!ok) {
            m_error = refusedValue(def->name, c.name, it.value());
            return false;
        }
        QVariant bound;
        bindValue(c, n, &bound);
        sets << quote(c.name) + QStringLiteral("=?");
        params << bound;
    }
    // With nothing to set there is no valid UPDATE to send, and the call succeeds.
    if (sets.isEmpty())
        return true;
    // Bound last, because its mark stands in the WHERE after those of the SET list.
    params << recno;
    QSqlQuery q(sql());
    return prepare(q, QStringLiteral("UPDATE %1 SET %2 WHERE \"_recno\"=?").arg(quote(def->name), sets.join(QStringLiteral(", "))))
        && run(q, params);
}

// As with updateRow(), an id that no row has is not an error here. The table name must be known to
// tableDef(), whose spelling goes into the statement.
bool Database::deleteRow(QStringView table, qint64 recno)
{
    const auto def = tableDef(table);
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return false;
    }
    QSqlQuery q(sql());
    return prepare(q, QStringLiteral("DELETE FROM %1 WHERE \"_recno\"=?").arg(quote(def->name))) && run(q, {recno});
}

} // namespace qevra::db
