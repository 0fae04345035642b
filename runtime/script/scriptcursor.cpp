/*
 * Keeps typed rows in memory behind one current-row index, shared by reads, writes, appends and
 * deletes. The index may stand at -1 or at the row count, outside the rows; there reads give the
 * field's empty value and writes and deletes return false.
 */
#include "runtime/script/scriptcursor.h"

namespace qevra::script {

// Of two names that differ only in case, the first in field order wins.
int ScriptCursor::fieldIndex(QStringView name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (QStringView(names[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryCursor::MemoryCursor(QString alias, QList<Field> fields)
    : m_alias(std::move(alias)), m_fields(std::move(fields))
{
}

QStringList MemoryCursor::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names.append(f.first);
    return names;
}

Value MemoryCursor::field(int index) const
{
    if (index < 0 || index >= m_fields.size())
        return Value();
    if (m_pos < 0 || m_pos >= rowCount())
        return Value::emptyOf(m_fields[index].second);
    return m_rows[m_pos][index];
}

bool MemoryCursor::setField(int index, const Value &v)
{
    if (index < 0 || index >= m_fields.size() || m_pos < 0 || m_pos >= rowCount())
        return false;
    // No conversion is tried: a value of another type is refused and the cell keeps its content.
    if (v.type() != m_fields[index].second)
        return false;
    m_rows[m_pos][index] = v;
    return true;
}

bool MemoryCursor::appendRow()
{
    QList<Value> row;
    for (const Field &f : m_fields)
        row.append(Value::emptyOf(f.second));
    m_rows.append(row);
    m_pos = rowCount() - 1;
    return true;
}

void MemoryCursor::appendRow(const QList<Value> &values)
{
    // The blank row comes first, so a short list leaves empty values in the remaining fields;
    // surplus values are ignored.
    appendRow();
    for (int i = 0; i < values.size() && i < m_fields.size(); ++i)
        m_rows.last()[i] = values[i];
}

bool MemoryCursor::deleteRow()
{
    if (m_pos < 0 || m_pos >= rowCount())
        return false;
    // m_pos stays: with 3 rows and position 2, the delete leaves 2 rows and position 2, which is
    // the end.
    m_rows.removeAt(m_pos);
    return true;
}

} // namespace qevra::script
