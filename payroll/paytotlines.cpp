/*
 * Shows one side of packed pay records as a flat list of grid rows, unpacking a record only when
 * one of its rows is read. reset() turns the line counts into a table of first rows; place()
 * searches that table to turn a row back into a record and a line, and record() unpacks the record
 * through a small cache. value() lays typed values over the record's own and takes rows past the
 * run lines from the added ones. The table changes only in reset(), so a change in line counts
 * calls for a reset.
 */
#include "payroll/paytotlines.h"

#include "database/catalogue.h"

#include <algorithm>

namespace qevra::payroll {

namespace {

// A page of the grid spans a few records; scrolling back and forth stays within these.
constexpr size_t kCachedRecords = 8;

} // namespace

PayLineRows::PayLineRows(const PackedPayRecords &records, bool additions) : m_records(records), m_additions(additions)
{
    using T = db::FieldType;
    const db::FieldSpec fields[] = {{"tradeno", T::Character, 10, 0},   {"tradedate", T::Date, 8, 0},
                                    {"salesno", T::Character, 10, 0},   {"salesname", T::Character, 20, 0},
                                    {"sitemno", T::Character, 6, 0},    {"itemname", T::Character, 20, 0},
                                    {"saleprice", T::Numeric, 14, 4},   {"tradeqty", T::Numeric, 14, 4},
                                    {"unit", T::Character, 2, 0},       {"price", T::Numeric, 9, 0}};
    for (const db::FieldSpec &f : fields)
        m_columns << db::Column::fromField(f);
}

void PayLineRows::reset(QHash<QString, QString> names, QHash<QString, QString> items)
{
    m_names = std::move(names);
    m_items = std::move(items);
    m_cache.clear();
    m_edits.clear();
    m_added.clear();
    m_start.clear();
    m_start.reserve(m_records.size());
    m_lines = 0;
    for (size_t r = 0; r < m_records.size(); ++r) {
        m_start.push_back(m_lines);
        const auto [additions, deductions] = m_records.lineCounts(r);
        m_lines += int(m_additions ? additions : deductions);
    }
    setPosition(0);
}

std::pair<size_t, size_t> PayLineRows::place(int row) const
{
    // The last record starting at or before the row: records without lines
    // on this side start where the next one does.
    const size_t r = size_t(std::upper_bound(m_start.begin(), m_start.end(), row) - m_start.begin()) - 1;
    return {r, size_t(row - m_start[r])};
}

// The reference points into m_cache, so it is good only until the next call, recordsChanged() or
// reset().
const PayRecord &PayLineRows::record(size_t r) const
{
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [r](const auto &c) { return c.first == r; });
    if (it == m_cache.end()) {
        if (m_cache.size() >= kCachedRecords)
            m_cache.pop_back();
        m_cache.emplace(m_cache.begin(), r, m_records.at(r));
    } else if (it != m_cache.begin()) {
        // Brings the record to the front and moves those before it back one place, so the entry
        // dropped when the cache is full is the one unused the longest.
        std::rotate(m_cache.begin(), it, it + 1);
    }
    return m_cache.front().second;
}

QVariant PayLineRows::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_columns.size())
        return {};
    if (row >= m_lines)
        return m_added[size_t(row - m_lines)][field];
    if (const auto e = m_edits.find(row); e != m_edits.end())
        if (const auto f = e->second.find(field); f != e->second.end())
            return f->second;
    const auto [r, l] = place(row);
    if (r >= m_records.size())
        return {};   // the records changed without a reset: nothing to draw
    const PayRecord &rec = record(r);
    const std::vector<PayRecordLine> &lines = m_additions ? rec.additions : rec.deductions;
    if (l >= lines.size())
        return {};
    const PayRecordLine &x = lines[l];
    switch (Field(field)) {
    case Tradeno:
        return rec.tradeno;
    case Tradedate:
        return rec.tradedate;
    case Salesno:
        return rec.salesno;
    case Salesname:
        return m_names.value(rec.salesno.trimmed());
    case Sitemno:
        return x.sitemno;
    case Itemname:
        return m_items.value(x.sitemno.trimmed());
    case Saleprice:
        return QVariant::fromValue(x.saleprice);
    case Tradeqty:
        return QVariant::fromValue(x.tradeqty);
    case Unit:
        return x.unit;
    case Price:
        return QVariant::fromValue(x.price);
    }
    return {};
}

bool PayLineRows::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_columns.size())
        return false;
    bool ok = true;
    // The value is normalized for its column before it is kept, and one that fails this changes
    // nothing.
    const QVariant n = db::normalizeValue(m_columns[field], value, &ok);
    if (!ok)
        return false;
    if (row >= m_lines)
        m_added[size_t(row - m_lines)][field] = n;
    else
        m_edits[row][field] = n;
    return true;
}

void PayLineRows::appendBlank()
{
    QList<QVariant> blank;
    for (const db::Column &c : m_columns)
        blank << db::emptyValue(c);
    m_added.push_back(std::move(blank));
}

qint64 PayLineRows::recno(int row) const
{
    if (row < 0 || row >= m_lines)
        return 0;
    const auto [r, l] = place(row);
    return qint64(r) * kLinesPerRecord + qint64(l) + 1;
}

std::vector<PayLineRows::Edit> PayLineRows::edits() const
{
    std::vector<Edit> out;
    for (const auto &[row, fields] : m_edits) {
        const auto [r, l] = place(row);
        // value() prefers the typed field and falls back on the record, so both values are filled
        // in even when only one was typed.
        out.push_back({r, l, value(row, Tradeqty), value(row, Unit)});
    }
    return out;
}

} // namespace qevra::payroll
