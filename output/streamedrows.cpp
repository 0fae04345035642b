#include "output/streamedrows.h"

namespace qevra::output {

StreamedRows::StreamedRows(QStringList fields, int count) : m_fields(std::move(fields)), m_count(count)
{
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_index.insert(QStringView(m_fields.at(i)).trimmed(), i);
}

bool StreamedRows::hasField(const QString &field) const { return m_index.find(QStringView(field).trimmed()) >= 0; }

QVariant StreamedRows::value(int row, const QString &field) const
{
    const int c = m_index.find(QStringView(field).trimmed());
    const QVariantList *v = c < 0 ? nullptr : at(row);
    return v && c < v->size() ? v->at(c) : QVariant();
}

const QVariantList *StreamedRows::at(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    if (row == m_at)
        return &m_row;
    if (row == m_at - 1)
        return &m_before;
    if (row < m_at || !m_reading) {
        end();   // one read at a time: the old one ends first
        m_at = -1;
        restart();
        m_reading = true;
    }
    while (m_at < row) {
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
