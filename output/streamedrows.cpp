#include "output/streamedrows.h"

namespace qevra::output {

StreamedRows::StreamedRows(QStringList fields, int count, SameName same) : m_fields(std::move(fields)), m_count(count)
{
    // The index keeps a name's first place: fed from the end, the last wins.
    const int n = int(m_fields.size());
    for (int k = 0; k < n; ++k) {
        const int i = same == SameName::First ? k : n - 1 - k;
        m_index.insert(QStringView(m_fields.at(i)).trimmed(), i);
    }
}

bool StreamedRows::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

QVariant StreamedRows::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    const QVariantList *v = c < 0 ? nullptr : this->row(row);
    return v && c < v->size() ? v->at(c) : QVariant();
}

const QVariantList *StreamedRows::row(int i) const
{
    if (i < 0 || i >= m_count)
        return nullptr;
    if (i == m_at)
        return &m_row;
    if (i == m_at - 1)
        return &m_before;
    if (i < m_at || !m_reading) {
        end();   // one read at a time: the old one ends first
        m_at = -1;
        restart();
        m_reading = true;
    }
    while (m_at < i) {
        m_before = std::move(m_row);
        m_row.clear();
        if (!next(&m_row)) {
            end();
            m_reading = false;
            m_at = -1;
            return nullptr;
        }
        ++m_at;
    }
    if (m_at == m_count - 1) {
        end();   // the last row: the read ends
        m_reading = false;
    }
    return &m_row;
}

} // namespace qevra::output
