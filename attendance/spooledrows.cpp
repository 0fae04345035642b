#include "attendance/spooledrows.h"

#include "runtime/decimal.h"

#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QTemporaryFile>

namespace qevra::attendance {

namespace {

enum Tag : quint8 { Other = 0, Number = 1, Text = 2, Day = 3 };

void put(QDataStream &out, const QVariant &v)
{
    const int type = v.userType();
    if (type == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        const __int128 u = d.units();
        out << quint8(Number) << qint8(d.isValid() ? d.scale() : -1) << qint64(u >> 64) << quint64(u);
    } else if (type == QMetaType::QString) {
        out << quint8(Text) << v.toString();
    } else if (type == QMetaType::QDate) {
        out << quint8(Day) << v.toDate();
    } else {
        out << quint8(Other) << v;
    }
}

QVariant take(QDataStream &in)
{
    quint8 tag = 0;
    in >> tag;
    switch (tag) {
    case Number: {
        qint8 scale = 0;
        qint64 high = 0;
        quint64 low = 0;
        in >> scale >> high >> low;
        if (scale < 0)
            return QVariant::fromValue(Decimal::invalid());
        return QVariant::fromValue(Decimal::fromUnits((__int128(high) << 64) | __int128(low), scale));
    }
    case Text: {
        QString s;
        in >> s;
        return s;
    }
    case Day: {
        QDate d;
        in >> d;
        return d;
    }
    default: {
        QVariant v;
        in >> v;
        return v;
    }
    }
}

QStringList columnNames(const QList<db::Column> &columns)
{
    QStringList names;
    for (const db::Column &c : columns)
        names << c.name;
    return names;
}

} // namespace

SpooledRows::SpooledRows(QList<db::Column> columns)
    : StreamedRows(columnNames(columns), 0, SameName::First), m_columns(std::move(columns))
{
    m_file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qevra-rows-XXXXXX")));
    if (!m_file->open()) {
        m_error = QStringLiteral("the report's rows cannot be written to %1: %2").arg(QDir::tempPath(), m_file->errorString());
        return;
    }
    m_out = std::make_unique<QDataStream>(m_file.get());
}

SpooledRows::~SpooledRows() = default;

void SpooledRows::append(const QList<QVariant> &values)
{
    if (!m_out || m_finished)
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        put(*m_out, values.value(i));
    ++m_count;
}

bool SpooledRows::finish()
{
    m_finished = true;
    if (m_out && (m_out->status() != QDataStream::Ok || !m_file->flush()) && ok())
        m_error = QStringLiteral("the report's rows cannot be written to %1: %2").arg(m_file->fileName(), m_file->errorString());
    m_out.reset();
    setCount(ok() ? m_count : 0);
    return ok();
}

void SpooledRows::restart() const
{
    m_in.reset();
    if (m_file->seek(0))
        m_in = std::make_unique<QDataStream>(m_file.get());
}

bool SpooledRows::next(QVariantList *values) const
{
    if (!m_in)
        return false;
    values->reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values->append(take(*m_in));
    return m_in->status() == QDataStream::Ok;
}

} // namespace qevra::attendance
