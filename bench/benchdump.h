#pragma once
// What a batch made, written out when QEVRA_BENCH_DUMP names a folder, so that
// two builds' results can be compared byte for byte: the rows of a cursor, a
// file it wrote. Stored tables go through RawStore::dump (bench/benchraw.h).
//
//   bench::dumpCursor(*rows, QStringLiteral("detail-sqlite-1000.txt"));
//   bench::dumpFile(path, QStringLiteral("declaration-pg-1000.txt"));
//   if (const QString p = bench::dumpPath(u"import-pg.txt"_s); !p.isEmpty()) raw.dump(tables, p);
#include "database/cursor.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QFile>

namespace qevra::bench {

// The path of `name` in the dump folder; empty when no dump is asked for.
inline QString dumpPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("QEVRA_BENCH_DUMP");
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

inline QString dumpText(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// The column names, then every visible row, one value a column.
inline void dumpCursor(const db::Cursor &c, const QString &name)
{
    const QString path = dumpPath(name);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList line;
    for (const db::Column &col : c.columns())
        line << col.name;
    f.write(line.join(u'|').toUtf8() + '\n');
    for (int i = 0; i < c.rowCount(); ++i) {
        line.clear();
        for (const QVariant &v : c.rows()[size_t(c.rowIndex(i))].values)
            line << dumpText(v);
        f.write(line.join(u'|').toUtf8() + '\n');
    }
}

// The same of a report's row list (fieldNames, rowCount, value(row, field)).
template <class Rows>
void dumpRows(const Rows &rows, const QString &name)
{
    const QString path = dumpPath(name);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QStringList fields = rows.fieldNames();
    f.write(fields.join(u'|').toUtf8() + '\n');
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList line;
        for (const QString &field : fields)
            line << dumpText(rows.value(i, field));
        f.write(line.join(u'|').toUtf8() + '\n');
    }
}

inline void dumpFile(const QString &from, const QString &name)
{
    const QString path = dumpPath(name);
    if (path.isEmpty())
        return;
    QFile::remove(path);
    QFile::copy(from, path);
}

} // namespace qevra::bench
