/*
 * Finds the libpq connection beneath the station's Qt database and prepares statements, parameters
 * and error texts for direct calls on it. A result left pending by pgAwait sits in a table keyed
 * by connection, guarded by one mutex, until pgSettle takes it out and reads it. postgresHandle
 * goes through db.sql(), which settles first, so a connection it returns has no command of that
 * kind outstanding.
 */
#include "database/pgconn.h"

#include "database/database.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>

namespace qevra::db {

namespace {

QMutex g_awaitedLock;

QHash<PGconn *, std::function<QString()>> &awaited()
{
    static QHash<PGconn *, std::function<QString()>> results;
    return results;
}

} // namespace

PGconn *pgConnectionOf(const QSqlDatabase &d)
{
    if (!d.isValid())
        return nullptr;
    const QVariant h = d.driver()->handle();
    // Qt names the handle by libpq's struct.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The QVariant stores the pointer itself, so constData() gives the address of a PGconn *,
    // hence the extra level of indirection.
    return *static_cast<PGconn *const *>(h.constData());
}

void pgAwait(PGconn *c, std::function<QString()> collect)
{
    const QMutexLocker lock(&g_awaitedLock);
    // insert() replaces an entry already held for this connection, and the collector it replaces
    // would never run.
    awaited().insert(c, std::move(collect));
}

QString pgSettle(PGconn *c)
{
    std::function<QString()> collect;
    {
        const QMutexLocker lock(&g_awaitedLock);
        const auto it = awaited().find(c);
        if (it == awaited().end())
            return {};
        collect = std::move(*it);
        awaited().erase(it);
    }
    // Runs after the lock is released and the entry erased: a slow read holds up no other
    // connection, and the collector may itself call pgAwait or pgSettle without deadlock.
    return collect();
}

PGconn *postgresHandle(Database &db)
{
    if (db.backend() != Backend::Postgres)
        return nullptr;
    PGconn *c = pgConnectionOf(db.sql());   // which reads a result still to come
    return c && PQtransactionStatus(c) != PQTRANS_ACTIVE ? c : nullptr;
}

QByteArray pgStatement(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        // A doubled quote closes the text and opens it again at once, so it needs no case of its
        // own. "a = ? AND b = 'it''s ?' AND c = ?" numbers only the first and last marks, as $1
        // and $2.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

PgParams::PgParams(const QVariantList &params)
{
    m_data.reserve(size_t(params.size()));
    for (const QVariant &v : params) {
        int format = 0;
        bool null = false;
        QByteArray d;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            null = true;
            break;
        case QMetaType::QString:
            // A null QString gives an empty QByteArray, whose constData() still points at a
            // terminator, so the server gets '' and not NULL.
            d = v.toString().toUtf8();
            break;
        case QMetaType::QByteArray:
            d = v.toByteArray();
            format = 1;
            break;
        case QMetaType::Bool:
            d = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            d = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double:
            // 17 significant digits are enough for a double to come back as the same value.
            d = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            null = !v.toDate().isValid();
            d = v.toDate().toString(Qt::ISODate).toLatin1();
            break;
        default:
            if (v.userType() == qMetaTypeId<Decimal>())
                d = v.value<Decimal>().toString().toLatin1();
            else
                d = v.toString().toUtf8();
            break;
        }
        m_data.push_back(d);
        m_formats.push_back(format);
        m_lengths.push_back(int(d.size()));
        // The pointers lead into the byte arrays of m_data, so this object has to outlive the
        // libpq call that uses values().
        m_values.push_back(null ? nullptr : m_data.back().constData());
    }
}

QString pgError(PGconn *c, const PGresult *r)
{
    const char *e = r ? PQresultErrorMessage(r) : nullptr;
    if (!e || !*e)
        e = PQerrorMessage(c);
    QString text = QString::fromUtf8(e).trimmed();
    // The server's resource failures (a full disk) by their code, whatever its language.
    if (const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr; state && qstrncmp(state, "53", 2) == 0)
        text += QStringLiteral(" (SQLSTATE %1)").arg(QLatin1String(state));
    return text;
}

} // namespace qevra::db
