/*
 * Keeps report rows in a temporary file instead of in memory, and sorts more rows than can be
 * held. SpooledRows writes values through one stream until finish(), then reads them back from the
 * start through another; put() and take() must agree on the bytes. SpooledSort holds rows up to a
 * limit, then spools them sorted as a run, the key as an extra last column. Its finish() merges
 * the runs.
 */
#include "attendance/spooledrows.h"

#include "runtime/decimal.h"

#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

namespace qevra::attendance {

namespace {

enum Tag : quint8 { Other = 0, Number = 1, Text = 2, Day = 3 };

void put(QDataStream &out, const QVariant &v)
{
    const int type = v.userType();
    if (type == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        const __int128 u = d.units();
        // The units are 128 bits wide and go as a signed high half and an unsigned low half: -1
        // becomes -1 and 2^64 - 1, which take() joins to -1 again. A scale of -1 marks an invalid
        // Decimal.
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

// The base is initialised before m_columns, so the names are taken from `columns` before it is
// moved from.
SpooledRows::SpooledRows(QList<db::Column> columns)
    : StreamedRows(columnNames(columns), 0, SameName::First), m_columns(std::move(columns))
{
    m_file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qevra-rows-XXXXXX")));
    // Without an open file m_out stays null: append() then drops its rows, and finish() returns
    // false with a count of 0.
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
    // Rows have no separator in the file, and next() reads one value per column, so just that many
    // are written: a null for a value not given, none beyond the last column.
    for (int i = 0; i < m_columns.size(); ++i)
        put(*m_out, values.value(i));
    ++m_count;
}

bool SpooledRows::finish()
{
    m_finished = true;
    // flush() brings out write errors still hidden by the file's buffer. ok() is tested last so
    // that the flush is done even after an earlier error, which is then kept.
    if (m_out && (m_out->status() != QDataStream::Ok || !m_file->flush()) && ok())
        m_error = QStringLiteral("the report's rows cannot be written to %1: %2").arg(m_file->fileName(), m_file->errorString());
    m_out.reset();
    setCount(ok() ? m_count : 0);
    return ok();
}

void SpooledRows::fail(const QString &error)
{
    if (ok())
        m_error = error;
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

namespace {

constexpr size_t kFanIn = 8;     // runs of one level merged at once

template <class Keyed>
void sortByKey(std::vector<Keyed> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
}

QList<db::Column> withKey(QList<db::Column> columns)
{
    db::Column key;
    key.name = QStringLiteral("sortkey");
    columns << key;
    return columns;
}

} // namespace

// A runRows of 0 or 1 is raised to 2, or each row would be spooled as a run of its own.
SpooledSort::SpooledSort(QList<db::Column> columns, size_t runRows)
    : m_columns(withKey(std::move(columns))), m_runRows(std::max<size_t>(runRows, 2))
{
}

SpooledSort::~SpooledSort() = default;

void SpooledSort::append(QByteArray key, QList<QVariant> values)
{
    if (!m_error.isEmpty())   // a run could not be spooled: nothing more held
        return;
    m_held.push_back({std::move(key), std::move(values)});
    if (m_held.size() >= m_runRows)
        spill();
}

// The rows held, sorted, as a run of level 0; runs of one level merged
// into one of the next as soon as there are kFanIn of them.
bool SpooledSort::spill()
{
    sortByKey(m_held);
    auto run = std::make_unique<SpooledRows>(m_columns);
    for (Keyed &k : m_held) {
        // The key must land in the last column, where merge() looks for it, so the caller's rows
        // need exactly one value per column of their own.
        k.values << k.key;
        run->append(k.values);
    }
    m_held.clear();
    if (!run->finish()) {
        m_error = run->error();
        return false;
    }
    m_runs.push_back({std::move(run), 0});
    // Levels never rise from the oldest run to the newest, so when the first of the last kFanIn
    // runs has the newest one's level, those between have it too. With 512 rows a run, the 8th
    // spill leaves one level 1 run of 4096 rows; the 64th makes the eighth of these, and the loop
    // goes round again for level 2.
    while (m_runs.size() >= kFanIn) {
        const size_t from = m_runs.size() - kFanIn;
        const int level = m_runs.back().level;
        if (m_runs[from].level != level)
            break;
        auto merged = std::make_unique<SpooledRows>(m_columns);
        if (!merge(from, [&](QList<QVariant> &&row) {
                merged->append(row);
                return true;
            }))
            return false;
        if (!merged->finish()) {
            m_error = merged->error();
            return false;
        }
        // The merged run takes its sources' place at the end, which keeps the runs in order of
        // arrival. The sources go only after finish() has succeeded.
        m_runs.resize(from);
        m_runs.push_back({std::move(merged), level + 1});
    }
    return true;
}

// The runs from `from` on merged in order to `step`, each row with its key last.
bool SpooledSort::merge(size_t from, const Step &step)
{
    struct Head {
        const SpooledRows *rows = nullptr;
        int at = 0;
        const QVariantList *row = nullptr;
        QByteArray key;
        bool read()
        {
            // A null row at the end of the run is no failure; before the end it is, and gives
            // false.
            row = at < rows->rowCount() ? rows->row(at) : nullptr;
            if (row)
                key = row->constLast().toByteArray();
            return row || at >= rows->rowCount();
        }
    };
    std::vector<Head> heads;
    for (size_t i = from; i < m_runs.size(); ++i) {
        Head &h = heads.emplace_back();
        h.rows = m_runs[i].rows.get();
        if (!h.read())
            m_error = QStringLiteral("the report's rows cannot be read back");
    }
    while (m_error.isEmpty()) {
        Head *least = nullptr;
        // The strict < lets the earlier run win on equal keys, as its rows came first.
        for (Head &h : heads)
            if (h.row && (!least || h.key < least->key))
                least = &h;
        if (!least)
            return true;
        QList<QVariant> row = *least->row;
        ++least->at;
        if (!least->read())
            m_error = QStringLiteral("the report's rows cannot be read back");
        else if (!step(std::move(row)))
            return false;
    }
    return false;
}

bool SpooledSort::finish(const Step &step)
{
    return finishKeyed([&](const QByteArray &, QList<QVariant> &&row) { return step(std::move(row)); });
}

bool SpooledSort::finishKeyed(const KeyedStep &step)
{
    if (!m_error.isEmpty())
        return false;
    // Nothing was spooled, so no file is needed. With no rows at all this returns true without
    // calling `step`.
    if (m_runs.empty()) {
        sortByKey(m_held);
        for (Keyed &k : m_held)
            if (!step(k.key, std::move(k.values)))
                return false;
        m_held.clear();
        return true;
    }
    if (!m_held.empty() && !spill())
        return false;
    return merge(0, [&](QList<QVariant> &&row) {
        const QByteArray key = row.takeLast().toByteArray();
        return step(key, std::move(row));
    });
}

} // namespace qevra::attendance
