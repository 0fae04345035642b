/*
 * Runs SQL on SQLite's own handle, taken from Qt's driver. A statement goes through prepare(),
 * then bind() and run() for each set of values; bind() gathers the texts in one UTF-8 buffer
 * through encode() and leaves the other values to bindOne(). SQLite is given pointers into that
 * buffer and into the caller's values, so neither may change until the run is over.
 */
#include "database/sqlitestatement.h"

#include "database/database.h"

#include <QDateTime>
#include <QSqlDriver>

namespace qevra::db {

sqlite3 *sqliteHandle(Database &db)
{
    if (db.backend() != Backend::Sqlite)
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of an sqlite3* and is read
    // through once. The type name is checked first because the cast checks nothing.
    const QVariant h = db.sql().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

bool SqliteStatement::prepare(const QString &sql, QString *error, bool persistent)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    if (sqlite3_prepare16_v3(m_handle, sql.utf16(), int(sql.size() * sizeof(QChar)),
                             persistent ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, nullptr)
        != SQLITE_OK) {
        *error = message(QStringLiteral("Unable to execute statement"));
        return false;
    }
    return true;
}

bool SqliteStatement::bind(const QVariantList &values, QString *error)
{
    // SQLite refuses to bind to a statement still in the middle of a run, hence the reset.
    // Bindings outlast a reset, so they are cleared separately.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (sqlite3_bind_parameter_count(m_stmt) != values.size()) {
        *error = QStringLiteral("Parameter count mismatch");
        return false;
    }
    // Texts go in as UTF-8, the database's encoding, all encoded into one
    // buffer before any is bound (so that it stays where it is).
    m_utf8.clear();
    m_spans.assign(size_t(values.size()), {-1, 0});
    for (int i = 0; i < int(values.size()); ++i)
        if (values[i].typeId() == QMetaType::QString)
            m_spans[size_t(i)] = encode(*static_cast<const QString *>(values[i].constData()));
    for (int i = 0; i < int(values.size()); ++i) {
        // For the values "AB", 7 and "中" the spans are {0, 2}, {-1, 0} and {2, 3}: the first and
        // third bind from the buffer, the 7 goes to bindOne(). Parameters count from 1. An empty
        // text that isn't null has length 0 and binds as empty text, not NULL.
        const auto [at, length] = m_spans[size_t(i)];
        const int rc = at >= 0 ? sqlite3_bind_text(m_stmt, i + 1, m_utf8.constData() + at, length, SQLITE_STATIC)
                               : bindOne(i + 1, values[i]);
        if (rc != SQLITE_OK) {
            *error = message(QStringLiteral("Unable to bind parameters"));
            return false;
        }
    }
    return true;
}

bool SqliteStatement::run(std::vector<qint64> *ids, QString *error)
{
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
        if (ids)
            ids->push_back(sqlite3_column_int64(m_stmt, 0));
    // The message is taken before the reset, while the handle still reports the step's error. Ids
    // read before a failure stay in *ids.
    if (rc != SQLITE_DONE)
        *error = message(QStringLiteral("Unable to fetch row"));
    sqlite3_reset(m_stmt);
    return rc == SQLITE_DONE;
}

QString SqliteStatement::message(const QString &what) const
{
    return QString::fromUtf8(sqlite3_errmsg(m_handle)) + u' ' + what;
}

int SqliteStatement::bindOne(int at, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(m_stmt, at);
    case QMetaType::QString: {
        const QString *t = static_cast<const QString *>(v.constData());
        if (t->isNull())
            return sqlite3_bind_null(m_stmt, at);
        return sqlite3_bind_text16(m_stmt, at, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull())
            return sqlite3_bind_null(m_stmt, at);
        return sqlite3_bind_blob(m_stmt, at, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(m_stmt, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(m_stmt, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(m_stmt, at, v.toLongLong());
    default:
        break;
    }
    if (v.isNull())
        return sqlite3_bind_null(m_stmt, at);
    QString t;
    if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().toString(Qt::ISODateWithMs);
    else if (v.typeId() == QMetaType::QTime)
        t = v.toTime().toString(u"hh:mm:ss.zzz");
    else
        t = v.toString();
    if (t.isNull())
        return sqlite3_bind_null(m_stmt, at);
    // t ends with this call, so SQLite must copy it; the static binds above point at the caller's
    // data instead.
    return sqlite3_bind_text16(m_stmt, at, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// Where the UTF-8 of `t` went in m_utf8; offset -1 leaves it to bindOne():
// a null text (NULL), or one with a surrogate, which SQLite's own
// conversion from UTF-16 keeps as it always did.
std::pair<int, int> SqliteStatement::encode(const QString &t)
{
    if (t.isNull())
        return {-1, 0};
    const qsizetype at = m_utf8.size();
    if (!appendUtf8(m_utf8, t))
        return {-1, 0};
    return {int(at), int(m_utf8.size() - at)};
}

bool appendUtf8(QByteArray &out, QStringView t)
{
    const auto *p = reinterpret_cast<const char16_t *>(t.utf16());
    const qsizetype n = t.size();
    const qsizetype at = out.size();
    qsizetype i = 0;
    out.resize(at + n);
    char *o = out.data() + at;
    for (; i < n && p[i] < 0x80; ++i)
        o[i] = char(p[i]);
    if (i == n)
        return true;
    // A character past ASCII was met at i: the copied start is dropped and the whole text encoded
    // anew. The surrogate test may begin at i, as what precedes it is ASCII. On false, out has its
    // old length again.
    out.resize(at);
    for (qsizetype j = i; j < n; ++j)
        if (QChar::isSurrogate(p[j]))
            return false;
    out += t.toUtf8();
    return true;
}

} // namespace qevra::db
