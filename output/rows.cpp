/*
 * Fills a RowList from a CSV file or a table file and looks values up by field name, ignoring
 * case. Both readers set the field names first and then append row by row, because append fits
 * each row to the names known at that moment. They return false on failure and write the message
 * only when error is not null. Neither removes rows that are already in the list.
 */
#include "output/rows.h"

#include "database/tablefile.h"
#include "output/files/csv.h"
#include "runtime/msgbox.h"

#include <QDate>
#include <QFile>

namespace qevra::output {

bool RowSource::hasField(const QString &field) const
{
    for (const QString &f : fieldNames())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RowList::setFields(QStringList fields)
{
    m_fields = std::move(fields);
    m_index.clear();
    for (int i = int(m_fields.size()) - 1; i >= 0; --i) // a name given twice: its last column
        m_index.insert(QStringView(m_fields.at(i)).trimmed(), i);
}

void RowList::append(QVariantList values)
{
    // A short record is filled up with invalid values and a long one is cut, so a column found in
    // m_index exists in the row. Calling setFields later with more names would break this, as
    // stored rows are not resized.
    values.resize(m_fields.size());
    m_rows.append(std::move(values));
}

int RowList::fieldIndex(const QString &field) const
{
    return m_index.find(QStringView(field).trimmed());
}

QVariant RowList::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(c);
}

bool RowList::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

bool readCsv(const QString &path, RowList *rows, QString *error)
{
    files::CsvTable table;
    files::ProblemList problems;
    files::Reason why;
    if (!files::readCsvFile(path, files::CsvReadOptions(), &table, &problems, &why)) {
        if (error)
            *error = why.text(englishMode());
        return false;
    }
    // A record left out (past a bound, or an open quote) is not printed as if it were not there.
    if (!problems.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, problems.text(englishMode(), 5));
        return false;
    }
    if (table.heading.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: no field-name line").arg(path);
        return false;
    }
    QStringList names;
    for (const QString &n : table.heading)
        names << n.trimmed();
    // The list is first touched here, so a failed CSV read leaves it as it was.
    rows->setFields(names);
    for (const QStringList &rec : table.rows) {
        QVariantList vals;
        // The length test comes first and keeps at(4) and at(7) in range. "2023-02-30" has the
        // right shape but is no valid date, so it stays text, as does "2023-5-1".
        for (const QString &v : rec) {
            // ISO dates become dates; everything else stays text.
            const QDate d = v.size() == 10 && v.at(4) == u'-' && v.at(7) == u'-'
                ? QDate::fromString(v, Qt::ISODate) : QDate();
            vals << (d.isValid() ? QVariant(d) : QVariant(v));
        }
        rows->append(vals);
    }
    return true;
}

bool readTableFile(const QString &path, RowList *rows, QString *error)
{
    db::TableFileReader reader;
    if (!reader.open(db::tableFilePath(path))) {
        if (error)
            *error = reader.error().text();
        return false;
    }
    QStringList names;
    for (const db::TableFileField &f : reader.fields())
        names << f.name;
    rows->setFields(names);
    db::TableFileRow row;
    while (reader.next(&row))
        if (!row.deleted)
            rows->append(row.values);
    // The loop's end alone does not tell a complete read from a broken one. On false the list
    // already holds the rows read so far.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error().text();
        return false;
    }
    return true;
}

} // namespace qevra::output
