/*
 * Moves rows between database tables, cursors and table files, matching fields by name and
 * reporting through a TransferResult. An append builds an Appender on its result, calls start() to
 * map the fields and open the transaction, add() for a row, then finish(), which commits or rolls
 * back according to the error in that result. Values that have a source field pass through
 * convertForColumn() on the way. Copies to a file run the other way: they hand callbacks to one
 * local writeTableFile(), which pulls rows into a TableFileWriter and cancels it when reading or
 * writing a row fails. Errors are stored in the result, not thrown, and an Appender keeps the
 * first one.
 */
#include "database/tablefile_transfer.h"
#include "database/rowreader.h"

#include "database/database.h"
#include "runtime/decimal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <optional>

namespace qevra::db {

namespace {

// Column that gives the row order of a source table when it is there. It is compared in lower case
// and kept out of the field names, so it is neither copied nor reported as dropped.
const QLatin1String kRecno("_recno");

// Text of a value for an error message. A byte array shows only its size, so 12 bytes read "(12
// bytes)" and binary data stays out of the message.
QString shownValue(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
    return v.toString();
}

// Text of a logical: true, false, or not one (ok=false).
bool logicalFromText(const QString &text, bool *ok)
{
    // Compared after trimming and upper-casing, so " .t. " counts as true.
    static const QStringList yes{QStringLiteral("T"), QStringLiteral(".T."), QStringLiteral("Y"),
                                 QStringLiteral("TRUE"), QStringLiteral("1")};
    // The empty string is in this list, so blank text is a valid false; text in neither list, such
    // as "X", returns false with ok=false.
    static const QStringList no{QString(), QStringLiteral("F"), QStringLiteral(".F."), QStringLiteral("N"),
                                QStringLiteral("FALSE"), QStringLiteral("0")};
    const QString t = text.trimmed().toUpper();
    *ok = yes.contains(t) || no.contains(t);
    return yes.contains(t);
}

// Fills one table from rows given field by field, in one transaction.
class Appender {
public:
    // A missing target table is recorded in the result, and start() then refuses to run. The
    // result is held by reference, so it must be declared before the Appender and outlive it.
    Appender(Database &db, QStringView table, TransferResult &result, QString sourceZh, QString sourceEn,
             WideNumbers wide = WideNumbers::Refuse)
        : m_db(db), m_result(result), m_sourceZh(std::move(sourceZh)), m_sourceEn(std::move(sourceEn)), m_wide(wide)
    {
        if (auto def = db.tableDef(table))
            m_def = *def;
        else
            fail(QStringLiteral("資料表 %1 不存在").arg(table), QStringLiteral("There is no table %1").arg(table));
    }
    // Covers a return between start() and finish(), for example after a failed prepare: the open
    // transaction is rolled back.
    ~Appender()
    {
        if (m_open)
            abort();
    }

    const TableDef &def() const { return m_def; }

    // Maps the target fields to the source fields and starts the transaction.
    bool start(const QStringList &sourceFields, const std::function<int(QStringView)> &find)
    {
        // Catches the error the constructor left for an unknown table, before any transaction is
        // begun.
        if (!m_result.ok())
            return false;
        m_from.clear();
        // Marks by source position. Two target fields may map to the same source field, since find
        // decides the match; that field is then still marked once and not dropped.
        std::vector<bool> used(size_t(sourceFields.size()), false);
        // Example: target a, b, c and source c, a, x give m_from {1, -1, 0}; a and c are filled, b
        // is emptied and x is dropped.
        for (const Column &c : std::as_const(m_def.fields)) {
            const int i = find(c.name);
            m_from.append(i);
            if (i >= 0) {
                used[size_t(i)] = true;
                m_result.filled.append(c.name);
            } else {
                m_result.emptied.append(c.name);
            }
        }
        for (qsizetype i = 0; i < sourceFields.size(); ++i)
            if (!used[size_t(i)])
                m_result.dropped.append(sourceFields[i]);

        // Names and marks follow the order of m_def.fields, which add() relies on when it binds by
        // position. Every target field is listed, the emptied ones too, so they get this program's
        // empty value and not a database default.
        QStringList names, marks;
        for (const Column &c : std::as_const(m_def.fields)) {
            names << Database::quote(c.name);
            marks << QStringLiteral("?");
        }
        if (!m_db.transaction())
            return failSql(m_db.lastError());
        // Set before the prepare, so that a failure there still leads to a rollback in the
        // destructor.
        m_open = true;
        m_insert = QSqlQuery(m_db.sql());
        if (!m_insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Database::quote(m_def.name), names.join(u','), marks.join(u','))))
            return failSql(m_insert.lastError().text());
        return true;
    }

    // Adds one source row; `rowNumber` (1-based) names it in a message.
    bool add(const QVariantList &values, qint64 rowNumber)
    {
        for (qsizetype i = 0; i < m_def.fields.size(); ++i) {
            const Column &c = m_def.fields[i];
            const int from = m_from[i];
            // Stays in place when the source lacks the field or the row has fewer values than the
            // mapping expects.
            QVariant v = emptyValue(c);
            if (from >= 0 && from < values.size()) {
                bool ok = true;
                v = convertForColumn(c, values[from], &ok);
                // Keep applies to Numeric columns only; an Integer out of range is still refused.
                // The source value is read again as a Decimal, without the column's width and
                // scale, because the converted one did not fit. Text that is no number fails here
                // as well.
                if (!ok && m_wide == WideNumbers::Keep && c.type == FieldType::Numeric) {
                    const Decimal d = Decimal::fromVariant(values[from], &ok);
                    ok = ok && d.isValid();
                    v = QVariant::fromValue(d);
                }
                if (!ok) {
                    const QString value = shownValue(values[from]);
                    return fail(QStringLiteral("%1 第 %2 筆的欄位 %3 的值 %4 無法存入資料表 %5")
                                    .arg(m_sourceZh)
                                    .arg(rowNumber)
                                    .arg(c.name, value, m_def.name),
                                QStringLiteral("%1, row %2: the value %4 of field %3 does not fit the table %5")
                                    .arg(m_sourceEn)
                                    .arg(rowNumber)
                                    .arg(c.name, value, m_def.name));
                }
            }
            // The value is brought to the form to be bound for this column, then bound at the
            // place of its mark in the INSERT.
            QVariant bound;
            m_db.bindValue(c, v, &bound);
            m_insert.bindValue(int(i), bound);
        }
        m_db.countStatement(u"INSERT");
        if (!m_insert.exec())
            return failSql(m_insert.lastError().text());
        // Counts only rows whose INSERT succeeded; finish() and abort() set it back to 0 when the
        // transaction is not kept.
        ++m_result.rows;
        return true;
    }

    // Ends the transaction either way. Callers may break out of their loop after any recorded
    // error and call this: the error in the result, not an argument, decides on the rollback.
    bool finish()
    {
        // The prepared statement is released before the transaction ends, and m_open is cleared so
        // that the destructor does not roll back a second time.
        m_insert = QSqlQuery();
        m_open = false;
        if (!m_result.ok()) {
            m_db.rollback();
            m_result.rows = 0;
            return false;
        }
        if (!m_db.commit()) {
            m_result.rows = 0;
            return failSql(m_db.lastError());
        }
        return true;
    }

    // Rolls back without recording an error. Calling it with no open transaction only releases the
    // statement and clears the count.
    void abort()
    {
        m_insert = QSqlQuery();
        if (m_open)
            m_db.rollback();
        m_open = false;
        m_result.rows = 0;
    }

    // The first error wins, so a later one that merely follows from it cannot hide the cause. The
    // false it returns lets a caller record and leave in one statement.
    bool fail(const QString &zh, const QString &en)
    {
        if (m_result.error.isEmpty())
            m_result.error = {zh, en};
        return false;
    }
    bool fail(const TableFileError &e)
    {
        return fail(e.chinese, e.english);
    }

private:
    bool failSql(const QString &text)
    {
        return fail(QStringLiteral("資料表 %1 新增資料失敗: %2").arg(m_def.name, text),
                    QStringLiteral("Cannot add rows to the table %1: %2").arg(m_def.name, text));
    }

    Database &m_db;
    // Owned by the calling function, which can add its own errors directly; start() and finish()
    // read them from here.
    TransferResult &m_result;
    QString m_sourceZh, m_sourceEn;
    TableDef m_def;
    QList<int> m_from; // per target field, the source field or -1
    // Prepared once in start() and run again by add() with new values for each row.
    QSqlQuery m_insert;
    // True from the begin of the transaction until finish() or abort().
    bool m_open = false;
    WideNumbers m_wide;
};

// Index of the first name that is equal apart from letter case, or -1. Unlike the lookup used for
// table files, it accepts no cut names.
int findExact(const QStringList &names, QStringView name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

// Works in two stages: the switch brings the value to the column's type, then normalizeValue()
// fits it to the column. Both must succeed for ok to be true. A value is returned on failure too,
// so a caller that must not store a substitute has to check ok.
QVariant convertForColumn(const Column &c, const QVariant &v, bool *ok)
{
    bool good = true;
    QVariant typed;
    const int id = v.typeId();
    const bool decimal = v.userType() == qMetaTypeId<Decimal>();
    // No value at all becomes the column's empty value and counts as success. A Decimal is exempt
    // from the null test and is always converted.
    if (!v.isValid() || (v.isNull() && !decimal)) {
        typed = emptyValue(c);
    } else {
        switch (c.type) {
        case FieldType::Character:
        case FieldType::Memo:
            if (decimal)
                typed = v.value<Decimal>().toString();
            else if (id == QMetaType::QDate)
                typed = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")) : QString();
            else if (id == QMetaType::Bool)
                typed = v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
            else if (id == QMetaType::QByteArray)
                good = v.toByteArray().isEmpty(), typed = QString();
            else
                typed = v.toString();
            break;
        case FieldType::Numeric:
        case FieldType::Integer: {
            Decimal d;
            // Logicals count as 1 or 0. A valid date or non-empty bytes are no number and are
            // refused; their empty forms leave d at its default.
            if (id == QMetaType::Bool)
                d = Decimal(v.toBool() ? 1 : 0);
            else if (id == QMetaType::QDate || id == QMetaType::QByteArray)
                good = id == QMetaType::QDate ? !v.toDate().isValid() : v.toByteArray().isEmpty();
            else
                d = Decimal::fromVariant(v, &good);
            if (c.type == FieldType::Integer) {
                // Rounded before the range check, so 2147483647.4 still fits while 2147483647.6
                // becomes 2147483648 and is refused.
                d = d.round(0);
                if (d < Decimal(-2147483647LL - 1) || d > Decimal(2147483647LL))
                    good = false;
                // The narrowing to int happens only after the range check has passed; a refused
                // value gives 0.
                typed = good ? QVariant(int(d.toLongLong())) : QVariant(0);
            } else {
                typed = QVariant::fromValue(d);
            }
            break;
        }
        case FieldType::Date:
            if (id == QMetaType::QDate) {
                typed = v;
            } else if (id == QMetaType::QDateTime) {
                typed = v.toDateTime().date();
            } else if (decimal || id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool) {
                // Zero stands for the empty date. Any other number is refused, even 20240315,
                // although the same digits as text are accepted below.
                good = Decimal::fromVariant(v).isZero();
                typed = QDate();
            } else if (id == QMetaType::QByteArray) {
                good = v.toByteArray().isEmpty();
                typed = QDate();
            } else {
                // Blank text and eight zeros give the empty date and succeed. Otherwise "20240315"
                // is tried first and then the ISO form "2024-03-15"; text that matches neither is
                // refused.
                const QString t = v.toString().trimmed();
                QDate d;
                if (!t.isEmpty() && t != QLatin1String("00000000")) {
                    d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
                    if (!d.isValid())
                        d = QDate::fromString(t, Qt::ISODate);
                    good = d.isValid();
                }
                typed = d;
            }
            break;
        case FieldType::Logical:
            if (id == QMetaType::Bool)
                typed = v;
            else if (decimal || id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double)
                typed = !Decimal::fromVariant(v).isZero();
            else if (id == QMetaType::QDate || id == QMetaType::QByteArray)
                good = false, typed = false;
            else
                typed = logicalFromText(v.toString(), &good);
            break;
        case FieldType::General:
            if (id == QMetaType::QByteArray)
                typed = v;
            else
                good = v.toString().isEmpty(), typed = QByteArray();
            // Only a byte array carries over to a General column; of the other types, just those
            // whose text is empty pass, as empty bytes.
            break;
        }
    }
    bool fits = true;
    // Runs even when the conversion failed, so the returned value has been through the column's
    // rules in both cases.
    QVariant out = normalizeValue(c, typed, &fits);
    if (ok)
        *ok = good && fits;
    return out;
}

TransferResult appendFromTableFile(Database &db, QStringView table, const QString &path)
{
    TransferResult result;
    TableFileReader reader;
    const QString file = tableFilePath(path);
    // Only sets the flag and goes on: the open() below fails on the missing file and supplies the
    // message.
    if (!QFileInfo::exists(file))
        result.sourceMissing = true;
    if (!reader.open(file)) {
        result.error = reader.error();
        return result;
    }
    const QString shown = QDir::toNativeSeparators(reader.path());
    Appender appender(db, table, result, QStringLiteral("資料檔 ") + shown, QStringLiteral("Table file ") + shown);
    QStringList names;
    for (const TableFileField &f : reader.fields())
        names << f.name;
    // The reader's own lookup is used because a table file may hold a cut name: a target field
    // longer than ten bytes still finds its source.
    if (!appender.start(names, [&](QStringView n) { return reader.fieldIndex(n); }))
        return result;
    TableFileRow row;
    for (qint64 i = 0; i < reader.rowCount(); ++i) {
        if (!reader.read(i, &row)) {
            // The error recorded here makes finish() roll back the rows added so far.
            appender.fail(reader.error());
            break;
        }
        if (row.deleted) {
            ++result.skippedDeleted;
            continue;
        }
        // Row numbers count deleted rows too, so the number in a message is the row's position in
        // the file.
        if (!appender.add(row.values, i + 1))
            break;
    }
    appender.finish();
    return result;
}

TransferResult appendFromTable(Database &db, QStringView table, Database &source, QStringView sourceTable, WideNumbers wide)
{
    TransferResult result;
    const auto sdef = source.tableDef(sourceTable);
    const QString name = sdef ? sdef->name : sourceTable.toString();
    Appender appender(db, table, result, QStringLiteral("資料表 ") + name, QStringLiteral("Table ") + name, wide);
    // A missing target table is reported before the source is looked at.
    if (!result.ok())
        return result;
    // Both are needed: a definition in the source's catalogue, and the table itself present in
    // that database.
    if (!sdef || !source.tableExists(sdef->name)) {
        result.sourceMissing = true;
        appender.fail(QStringLiteral("來源資料庫沒有資料表 %1").arg(name),
                      QStringLiteral("The source database has no table %1").arg(name));
        return result;
    }
    // The fields the source table has there, whatever its definition here.
    QSqlQuery probe(source.sql());
    // The condition is never true, so this yields the column names without fetching rows.
    if (!probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(Database::quote(name)))) {
        appender.fail(QStringLiteral("資料表 %1 無法讀取: %2").arg(name, probe.lastError().text()),
                      QStringLiteral("Cannot read the table %1: %2").arg(name, probe.lastError().text()));
        return result;
    }
    const QSqlRecord record = probe.record();
    QStringList names;
    bool hasRecno = false;
    for (int i = 0; i < record.count(); ++i) {
        const QString f = record.fieldName(i).toLower();
        if (f == kRecno)
            hasRecno = true;
        else
            names << f;
    }
    // Releases the probe before the transaction starts.
    probe = QSqlQuery();

    // names holds every source field except the row number, so the dropped list also covers fields
    // that are not selected below.
    if (!appender.start(names, [&](QStringView n) { return findExact(names, n); }))
        return result;
    // Select the matched fields under the target's names, in source order.
    QStringList select;
    QList<int> sourceIndex; // select column -> index into names
    for (qsizetype i = 0; i < names.size(); ++i)
        if (appender.def().indexOf(names[i]) >= 0) {
            select << Database::quote(appender.def().fields[appender.def().indexOf(names[i])].name);
            sourceIndex << int(i);
        }
    // With no field in common the query selects the constant 1, which still gives one result per
    // source row; each then adds a row of empty values.
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(select.isEmpty() ? QStringLiteral("1") : select.join(u','), Database::quote(name));
    if (hasRecno)
        sql += QStringLiteral(" ORDER BY %1").arg(Database::quote(u"_recno"));
    QSqlQuery q(source.sql());
    // Forward-only has to be set before exec() to take effect; the rows are only walked once, so
    // the driver need not cache them.
    q.setForwardOnly(true);
    // Asks the driver for numbers as text where it supports that, so digits are not lost in a
    // double before the Decimal is made.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    source.countStatement(sql);
    if (!q.exec(sql)) {
        appender.fail(QStringLiteral("資料表 %1 無法讀取: %2").arg(name, q.lastError().text()),
                      QStringLiteral("Cannot read the table %1: %2").arg(name, q.lastError().text()));
        appender.finish();
        return result;
    }
    // Puts the selected columns back at their places in names, because m_from indexes that list.
    // With names a, b, c and only a and c matched, sourceIndex is {0, 2}: result column 1 goes to
    // values[2], and values[1] stays invalid, which no target field reads.
    const auto rowValues = [&] {
        QVariantList values(names.size());
        for (qsizetype k = 0; k < sourceIndex.size(); ++k)
            values[sourceIndex[k]] = q.value(int(k));
        return values;
    };
    qint64 number = 0;
    // Compares the objects, so it holds only when the caller passes the same Database twice.
    // Besides sharing the connection, a table appended to itself could otherwise meet its own new
    // rows while reading. The price is that all rows are held in memory.
    if (&source == &db) {
        // reading and writing one connection: take the rows first
        QList<QVariantList> rows;
        while (q.next())
            rows.append(rowValues());
        // The SELECT is closed before the first INSERT runs.
        q = QSqlQuery();
        for (const QVariantList &values : std::as_const(rows))
            if (!appender.add(values, ++number))
                break;
    } else {
        while (q.next())
            if (!appender.add(rowValues(), ++number))
                break;
    }
    appender.finish();
    return result;
}

TransferResult appendFromCursor(Database &db, QStringView table, const Cursor &source)
{
    TransferResult result;
    const QString name = source.alias.isEmpty() ? source.baseTable : source.alias;
    Appender appender(db, table, result, QStringLiteral("資料 ") + name, QStringLiteral("Cursor ") + name);
    QStringList names;
    for (const Column &c : source.columns())
        names << c.name;
    if (!appender.start(names, [&](QStringView n) { return findExact(names, n); }))
        return result;
    // pos counts visible rows, and rowIndex() turns it into the place in rows(). A message
    // therefore names the visible position, starting at 1.
    for (int pos = 0; pos < source.rowCount(); ++pos)
        if (!appender.add(source.rows()[size_t(source.rowIndex(pos))].values, pos + 1))
            break;
    appender.finish();
    return result;
}

namespace {

// A new table file of the rows `next` fills in (false past the last);
// `readError` says why they stopped, empty when they ended.
TransferResult writeTableFile(const QString &path, const QList<TableFileField> &fileFields,
                              const std::function<bool(QVariantList &values)> &next,
                              const std::function<TableFileError()> &readError)
{
    TransferResult result;
    TableFileWriter writer;
    // The file is created before next is called for the first time; a caller may delay its query
    // until then.
    if (!writer.create(path, fileFields)) {
        result.error = writer.error();
        return result;
    }
    // One list is reused for all rows, so next has to set every element or the value of the row
    // before remains.
    QVariantList values(fileFields.size());
    while (next(values)) {
        if (!writer.append(values)) {
            result.error = writer.error();
            // Dropping the unfinished output leaves an earlier file of that name in place.
            writer.cancel();
            return result;
        }
    }
    // Asked only after next has returned false, because an end of data and a read failure look the
    // same in the loop.
    result.error = readError();
    if (!result.ok()) {
        writer.cancel();
        return result;
    }
    if (!writer.finish()) {
        result.error = writer.error();
        return result;
    }
    // Set only after finish() has succeeded, so a failed copy reports 0 rows.
    result.rows = writer.rowCount();
    return result;
}

} // namespace

TransferResult copyToTableFile(const Cursor &source, const QString &path, const QStringList &fields)
{
    TransferResult result;
    QList<int> columns;
    if (fields.isEmpty()) {
        for (int i = 0; i < source.fieldCount(); ++i)
            columns << i;
    } else {
        for (const QString &f : fields) {
            const int i = source.columnIndex(f.trimmed());
            if (i < 0) {
                // An unknown field ends the copy before any file is started.
                result.error = {QStringLiteral("欄位 %1 不存在").arg(f), QStringLiteral("There is no field %1").arg(f)};
                return result;
            }
            columns << i;
        }
    }
    QList<TableFileField> fileFields;
    for (int i : std::as_const(columns)) {
        const Column &c = source.columns()[i];
        fileFields.append({c.name, c.type, c.width, c.decimals});
    }
    int pos = 0;
    return writeTableFile(
        path, fileFields,
        [&](QVariantList &values) {
            if (pos >= source.rowCount())
                return false;
            const Cursor::Row &row = source.rows()[size_t(source.rowIndex(pos++))];
            // A row with fewer values than the cursor has columns yields a null, which the writer
            // stores as the field's empty value.
            for (qsizetype k = 0; k < columns.size(); ++k)
                values[k] = columns[k] < row.values.size() ? row.values[columns[k]] : QVariant();
            return true;
        },
        [] { return TableFileError(); });
}

TransferResult copyToTableFile(Database &db, const QString &sql, const QVariantList &params,
                               const QList<Column> &columns, const QString &path)
{
    QList<TableFileField> fileFields;
    for (const Column &c : columns)
        fileFields.append({c.name, c.type, c.width, c.decimals});
    // Empty until the first call of the row callback. If the file cannot be created, the query is
    // never run.
    std::optional<RowReader> rows;
    return writeTableFile(
        path, fileFields,
        [&](QVariantList &values) {
            if (!rows)
                rows.emplace(db, sql, params, columns);   // once the file is made
            if (!rows->next())
                return false;
            for (qsizetype k = 0; k < columns.size(); ++k)
                values[k] = rows->value(int(k));
            return true;
        },
        [&]() -> TableFileError {
            // rows is set by now: writeTableFile() calls the row callback at least once before it
            // asks for the error.
            if (rows->ok())
                return {};
            return {QStringLiteral("資料無法讀取: %1").arg(rows->error()),
                    QStringLiteral("Cannot read the rows: %1").arg(rows->error())};
        });
}

TransferResult copyToTableFile(Database &db, QStringView table, const QString &path, const QStringList &fields,
                               QStringView tag)
{
    // The tag decides the cursor's order, and the file is then written in that order by the cursor
    // overload.
    auto cursor = db.selectTable(table, tag);
    if (!cursor) {
        TransferResult result;
        result.error = {QStringLiteral("資料表 %1 無法讀取: %2").arg(table).arg(db.lastError()),
                        QStringLiteral("Cannot read the table %1: %2").arg(table).arg(db.lastError())};
        return result;
    }
    return copyToTableFile(*cursor, path, fields);
}

} // namespace qevra::db
