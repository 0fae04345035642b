// ReadOnlyQuery: a statement typed by a user, on a connection and a thread of
// its own, so that it reads only, gains no right and ends. The back ends'
// runs are in readonlyquery_sqlite.cpp and readonlyquery_postgres.cpp.
#include "database/readonlyquery.h"

#include "database/database.h"
#include "database/readonlyquery_run.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <climits>

namespace qevra::db {

namespace readonly {

namespace {

// Turns a driver's value into the kind its column was given, so that each row of a column holds
// one type; a null becomes the column's empty value.
QVariant valueAs(const Column &c, const QVariant &raw)
{
    if (raw.isNull())
        return emptyValue(c);
    switch (c.type) {
    case FieldType::Integer: return raw.toInt();
    case FieldType::Numeric:
        // Integers avoid the detour through double, which would round those beyond 2^53.
        return raw.typeId() == QMetaType::Double ? QVariant::fromValue(readNumeric(c, raw.toDouble()))
                                                 : QVariant::fromValue(readNumeric(c, raw.toLongLong()));
    case FieldType::Logical: return raw.toBool();
    case FieldType::General: return raw.toByteArray();
    default:
        // A blob in a column that also holds other kinds is shown as hex: the bytes 01 FF become
        // "01ff".
        if (raw.typeId() == QMetaType::QByteArray)
            return QString::fromLatin1(raw.toByteArray().toHex());
        return raw.toString();
    }
}

// The kind of a SQLite column from the values it holds.
Column sqliteColumn(const QString &name, const RawRows &raw, int at)
{
    // Each flag starts true and falls at the first value that breaks it, nulls aside; one text
    // value is enough to make the column Memo.
    bool any = false, integers = true, numbers = true, blobs = true, small = true;
    for (const QList<QVariant> &row : raw.rows) {
        const QVariant &v = row[at];
        if (v.isNull())
            continue;
        any = true;
        const int t = v.typeId();
        integers = integers && t == QMetaType::LongLong;
        numbers = numbers && (t == QMetaType::LongLong || t == QMetaType::Double);
        blobs = blobs && t == QMetaType::QByteArray;
        // 3000000000 is past INT_MAX (2147483647), so its column becomes Numeric(20,0), since
        // valueAs would cut it down with toInt().
        if (t == QMetaType::LongLong && (v.toLongLong() > INT_MAX || v.toLongLong() < INT_MIN))
            small = false;
    }
    if (!any)
        return Column{name, FieldType::Memo};
    // Tested before numbers, which holds for a column of integers too. The values 1 and 2 give
    // Integer, 1 and 2.5 give Numeric(20,5).
    if (integers)
        return small ? Column{name, FieldType::Integer} : Column{name, FieldType::Numeric, 20, 0};
    if (numbers)
        return Column{name, FieldType::Numeric, 20, 5};
    if (blobs)
        return Column{name, FieldType::General};
    return Column{name, FieldType::Memo};
}

// The kind of a PostgreSQL column from its type.
Column postgresColumn(const QString &name, Oid type)
{
    // These cases go with those of pgValue, which decodes the same type ids into the QVariant
    // kinds valueAs expects; change them together.
    switch (type) {
    case 16: return Column{name, FieldType::Logical};
    case 17: return Column{name, FieldType::General};
    case 21:
    case 23: return Column{name, FieldType::Integer};
    case 20:
    case 26: return Column{name, FieldType::Numeric, 20, 0};
    case 700:
    case 701: return Column{name, FieldType::Numeric, 20, 5};
    default: return Column{name, FieldType::Memo};   // numeric keeps its digits as text
    }
}

} // namespace

// Empties `raw` while it fills the cursor. A _recno column, in whatever case, becomes the record
// number and no column of its own; without one the number is 0.
Cursor cursorOf(RawRows &raw, bool postgres)
{
    QList<Column> cols;
    std::vector<int> from;
    int recno = -1;
    for (int i = 0; i < raw.names.size(); ++i) {
        const QString name = raw.names[i].toLower();
        if (name == u"_recno") {
            recno = i;
            continue;
        }
        cols << (postgres ? postgresColumn(name, raw.types.value(i)) : sqliteColumn(name, raw, i));
        // Maps a cursor column to its place in the raw row: the names id, _recno, name give {0,
        // 2}.
        from.push_back(i);
    }
    Cursor c(cols);
    for (QList<QVariant> &row : raw.rows) {
        QList<QVariant> values;
        values.reserve(cols.size());
        for (int k = 0; k < cols.size(); ++k)
            values.append(valueAs(cols[k], row[from[size_t(k)]]));
        c.addLoadedRow(recno >= 0 ? row[recno].toLongLong() : 0, std::move(values));
        // Each raw row is let go once converted, so that a large result is not held in full twice.
        row.clear();
    }
    raw.rows.clear();
    c.first();
    return c;
}

QueryResult::Status stopped(const State &s)
{
    // A stop asked for by the user wins over a timeout that came at the same time.
    return s.cancelled ? QueryResult::Status::Cancelled : QueryResult::Status::TimedOut;
}

void interrupt(State &s)
{
    // runPostgres frees pgCancel and sets it to null under this same lock, so a cancel from
    // another thread cannot use it after that.
    const QMutexLocker l(&s.lock);
    if (s.pgCancel) {
        char buf[256];
        PQcancel(s.pgCancel, buf, sizeof buf);
    }
    if (s.lite)
        sqlite3_interrupt(s.lite);
}

} // namespace readonly

using readonly::State;

ReadOnlyQuery::ReadOnlyQuery(Database &db, QString statement, int timeoutMs)
    : m_db(db), m_statement(std::move(statement)), m_timeoutMs(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs),
      m_state(std::make_shared<State>())
{
}

ReadOnlyQuery::~ReadOnlyQuery()
{
    // The thread is stopped and waited for before deletion, because a QThread must not be
    // destroyed while it runs.
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool ReadOnlyQuery::start()
{
    State &s = *m_state;
    // An object runs one statement only; a second call returns false and leaves the first one's
    // state alone.
    if (s.started)
        return false;
    s.started = true;
    s.deadline = QDeadlineTimer(m_timeoutMs);
    // The thread works on its own copies and a share of the state, never on this object's members.
    const std::shared_ptr<State> state = m_state;
    const QString statement = m_statement;
    if (m_db.backend() == Backend::Sqlite) {
        const QString path = m_db.settings().sqlitePath;
        m_thread = QThread::create([state, path, statement] { readonly::runSqlite(*state, path, statement); });
        m_thread->start();
        return true;
    }
    const QString schema = m_db.settings().schema.isEmpty() ? QStringLiteral("public") : m_db.settings().schema;
    const PgQueryCheck check = checkPgQuery(statement, schema);
    // No thread exists after a refusal, so isDone() is true, wait() returns at once and take()
    // hands over the reason.
    if (!check.refused.isEmpty()) {
        s.result.status = QueryResult::Status::Refused;
        s.result.error = check.refused;
        return false;
    }
    // Done on the calling thread because it uses the station's own connection; the new connection
    // then belongs to runPostgres, which closes it.
    PGconn *c = readonly::openPostgresReader(s, m_db, m_timeoutMs);
    if (!c)
        return false;
    // A SHOW cannot stand as a subquery, so it goes without the row bound's wrapper.
    const bool wrap = !check.show;
    m_thread = QThread::create([state, c, statement, wrap] { readonly::runPostgres(*state, c, statement, wrap); });
    m_thread->start();
    return true;
}

void ReadOnlyQuery::cancel()
{
    // Set before the interrupt, so that the run, once broken off, finds the flag in stopped() and
    // reports Cancelled.
    m_state->cancelled = true;
    readonly::interrupt(*m_state);
}

bool ReadOnlyQuery::isDone() const { return !m_thread || m_thread->isFinished(); }

void ReadOnlyQuery::wait()
{
    if (isDone())
        return;
    QEventLoop loop;
    QObject::connect(m_thread, &QThread::finished, &loop, &QEventLoop::quit);
    // The server ends it at its timeout; should it not, it is stopped here.
    QTimer overdue;
    overdue.setSingleShot(true);
    QObject::connect(&overdue, &QTimer::timeout, &loop, [this] {
        m_state->overdue = true;
        readonly::interrupt(*m_state);
    });
    overdue.start(m_timeoutMs + 5000);
    // The thread may have ended before the connect, with no signal left to end the loop, so it is
    // asked again; a later finish is queued to this thread and quits the loop.
    if (!m_thread->isFinished())
        loop.exec();
    m_thread->wait();
}

QueryResult ReadOnlyQuery::take()
{
    if (m_thread)
        m_thread->wait();
    // Moves the result out, so it is to be taken once. A query never started gives the default
    // status, Failed.
    return std::move(m_state->result);
}

} // namespace qevra::db
