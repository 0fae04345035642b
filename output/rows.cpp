#include "output/rows.h"

#include "database/tablefile.h"
#include "runtime/cp950.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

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
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).trimmed().toLower(), i);
}

void RowList::append(QVariantList values)
{
    values.resize(m_fields.size());
    m_rows.append(std::move(values));
}

int RowList::fieldIndex(const QString &field) const
{
    return m_index.value(field.trimmed().toLower(), -1);
}

QVariant RowList::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(c);
}

bool RowList::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

namespace {
// RFC 4180 fields: quotes around a field, doubled quotes inside.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> out;
    QStringList rec;
    QString cur;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            rec << cur;
            cur.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            if (any || !cur.isEmpty()) {
                rec << cur;
                out << rec;
            }
            rec.clear();
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any || !cur.isEmpty()) {
        rec << cur;
        out << rec;
    }
    return out;
}
} // namespace

bool readCsv(const QString &path, RowList *rows, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp950::decode(bytes);
    const QList<QStringList> recs = parseCsv(text);
    if (recs.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: no field-name line").arg(path);
        return false;
    }
    QStringList names;
    for (const QString &n : recs.first())
        names << n.trimmed();
    rows->setFields(names);
    for (qsizetype i = 1; i < recs.size(); ++i) {
        QVariantList vals;
        for (const QString &v : recs.at(i)) {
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
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error().text();
        return false;
    }
    return true;
}

} // namespace qevra::output
