/*
 * Derives new row lists for reports from existing rows: padding to whole blocks, repeating rows,
 * setting two sources side by side, totalling by key and pivoting. Rows are read by index and
 * field name, and padToBlock alone changes the list it is given; the others build a fresh RowList.
 * Totalling and pivoting share one scheme: sumRow finds or creates a key's accumulator, the caller
 * adds to its cells, and the accumulators are moved out in the order their keys first appeared.
 * Filler cells take their kind from the source's first row.
 */
#include "output/families/worktable.h"

#include "output/expression.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>

namespace qevra::output {
namespace {

// The empty value of a value's kind: "", 0, the empty date, false.
QVariant blankOf(const QVariant &v)
{
    // Decimal is not a built-in meta type with a constant to switch on, so it is tested before the
    // switch.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return QVariant::fromValue(Decimal());
    switch (v.typeId()) {
    case QMetaType::QString: return QString();
    // Plain numbers also become a Decimal zero, the type the sums use.
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return QVariant::fromValue(Decimal());
    case QMetaType::QDate: return QDate();
    case QMetaType::Bool: return false;
    default: return QString();
    }
}

} // namespace

QVariantList blankRow(const RowSource &rows, const QStringList &fields)
{
    QVariantList out;
    out.reserve(fields.size());
    // Row 0 alone decides each field's kind; with no rows there is nothing to go by and every
    // field becomes an empty string.
    for (const QString &f : fields)
        out << (rows.rowCount() > 0 ? blankOf(rows.value(0, f)) : QVariant(QString()));
    return out;
}

namespace {

// A key of several fields; texts compared without their trailing blanks.
QString keyOf(const RowSource &rows, int r, const QStringList &fields)
{
    QString k;
    for (const QString &f : fields) {
        const QVariant v = rows.value(r, f);
        k += (v.typeId() == QMetaType::QString ? cp950::trimRight(v.toString()) : v.toString());
        // The separator keeps field boundaries in the key: without it "ab","c" and "a","bc" would
        // both read "abc" and be summed together.
        k += QChar(0x1f);
    }
    return k;
}

// The summing row of row r's key in `acc`: added with the key's values and
// `sums` zero sums when the key is first seen, so rows keep that order.
QVariantList &sumRow(const RowSource &rows, int r, const QStringList &keys, qsizetype sums, QHash<QString, int> &at,
                     QList<QVariantList> &acc)
{
    // The returned reference points into `acc` and may dangle once a later call appends, so finish
    // with it before calling again. `at` holds indexes, which survive that growth.
    const QString key = keyOf(rows, r, keys);
    auto it = at.find(key);
    if (it == at.end()) {
        QVariantList v;
        for (const QString &f : keys)
            v << rows.value(r, f);
        for (qsizetype i = 0; i < sums; ++i)
            v << QVariant::fromValue(Decimal());
        it = at.insert(key, int(acc.size()));
        acc << v;
    }
    return acc[*it];
}

// A value that toDecimal rejects counts as zero, so it leaves a sum unchanged.
Decimal decimalOf(const QVariant &v)
{
    Decimal d;
    return toDecimal(v, &d) ? d : Decimal();
}

} // namespace

int padToBlock(RowList &rows, int k, const QString &markerField, const QString &marker)
{
    const int n = rows.rowCount();
    // k is tested first, as n % k would divide by zero; an empty list stays empty rather than
    // gaining a blank block.
    if (k <= 0 || n == 0 || n % k == 0)
        return 0;
    const QStringList fields = rows.fieldNames();
    const QVariantList blank = blankRow(rows, fields);
    const int marked = rows.fieldIndex(markerField);
    // With 7 rows and k = 5, 7 % 5 = 2, so 3 rows are added to reach 10.
    const int add = k - n % k;
    for (int i = 0; i < add; ++i) {
        QVariantList r = blank;
        // Only the first filler row carries the marker, and none does if the field was not found.
        if (i == 0 && marked >= 0)
            r[marked] = marker;
        rows.append(std::move(r));
    }
    return add;
}

// Copies stay adjacent: rows A, B with n = 2 give A, A, B, B. With n of zero or less the result
// has the fields but no rows.
RowList repeatRows(const RowSource &rows, int n)
{
    const QStringList fields = rows.fieldNames();
    RowList out(fields);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList values;
        values.reserve(fields.size());
        for (const QString &f : fields)
            values << rows.value(r, f);
        for (int i = 0; i < n; ++i)
            out.append(values);
    }
    return out;
}

// Each pair in `rightFields` is the field's name in `right`, then its name in the result. The
// longer side sets the row count: 3 left and 5 right rows give 5, the last two with blank left
// cells.
RowList pairSides(const RowSource &left, const RowSource &right, const QList<QPair<QString, QString>> &rightFields)
{
    QStringList fields = left.fieldNames();
    QList<int> target;
    for (const auto &m : rightFields) {
        int at = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(m.second, Qt::CaseInsensitive) == 0)
                at = i;
        // A name the result already has, in any letter case, reuses that column instead of adding
        // a second one.
        if (at < 0) {
            fields << m.second;
            at = int(fields.size() - 1);
        }
        target << at;
    }
    RowList out(fields);
    const QStringList leftFields = left.fieldNames();
    const QVariantList leftBlank = blankRow(left, leftFields);
    const int n = qMax(left.rowCount(), right.rowCount());
    for (int r = 0; r < n; ++r) {
        QVariantList values(fields.size());
        for (int i = 0; i < leftFields.size(); ++i)
            values[i] = r < left.rowCount() ? left.value(r, leftFields.at(i)) : leftBlank.at(i);
        // This runs after the left values are set, so a right field mapped onto a left column
        // replaces it, even with a blank when the right side has run out.
        for (int m = 0; m < rightFields.size(); ++m) {
            const QString &src = rightFields.at(m).first;
            values[target.at(m)] = r < right.rowCount()
                ? right.value(r, src)
                : (right.rowCount() > 0 ? blankOf(right.value(0, src)) : QVariant(QString()));
        }
        // Columns of the right side that no right row filled keep a blank of their kind.
        for (int i = int(leftFields.size()); i < fields.size(); ++i)
            if (!values.at(i).isValid())
                values[i] = QString();
        out.append(std::move(values));
    }
    return out;
}

RowList totalByKey(const RowSource &rows, const QStringList &keyFields, const QStringList &sumFields)
{
    QStringList fields = keyFields;
    fields << sumFields << QStringLiteral("nCount");
    RowList out(fields);
    QHash<QString, int> at;
    QList<QVariantList> acc;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // With one key and two sum fields a row is key, sum, sum, nCount: the sums start at index
        // 1 and the count is last.
        QVariantList &v = sumRow(rows, r, keyFields, sumFields.size() + 1, at, acc);   // the sums and nCount
        for (int i = 0; i < sumFields.size(); ++i) {
            QVariant &cell = v[keyFields.size() + i];
            cell = QVariant::fromValue(cell.value<Decimal>() + decimalOf(rows.value(r, sumFields.at(i))));
        }
        QVariant &count = v.last();
        count = QVariant::fromValue(count.value<Decimal>() + Decimal(1));
    }
    for (QVariantList &v : acc)
        out.append(std::move(v));
    return out;
}

RowList pivot(const RowSource &rows, const QStringList &rowKeys, const QString &columnKey, const QString &valueField,
              const QVariantList &columnSet, const QString &prefix, int *unplaced)
{
    QStringList fields = rowKeys;
    for (int i = 1; i <= columnSet.size(); ++i)
        fields << prefix + QString::number(i);
    fields << QStringLiteral("nTotal");
    RowList out(fields);
    QHash<QString, int> column;
    // Set entries and row values must be spelled alike to meet in the hash: text without trailing
    // blanks, numbers through normalized(). If an entry occurs twice, the later position receives
    // the values and the earlier column stays zero.
    for (int i = 0; i < columnSet.size(); ++i) {
        const QVariant &c = columnSet.at(i);
        Decimal d;
        column.insert(c.typeId() == QMetaType::QString ? cp950::trimRight(c.toString())
                                                       : (toDecimal(c, &d) ? d.normalized().toString() : c.toString()),
                      i);
    }
    auto columnOf = [&](const QVariant &v) {
        Decimal d;
        if (v.typeId() != QMetaType::QString && toDecimal(v, &d))
            return column.value(d.normalized().toString(), -1);
        const QString t = cp950::trimRight(v.toString());
        // Text that is itself in the set wins; only otherwise is it tried as a number, so numeric
        // text can still find a numeric column. -1 means no column.
        if (toDecimal(t, &d) && !column.contains(t))
            return column.value(d.normalized().toString(), -1);
        return column.value(t, -1);
    };
    QHash<QString, int> at;
    QList<QVariantList> acc;
    int lost = 0;
    const int first = int(rowKeys.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int c = columnOf(rows.value(r, columnKey));
        // a row whose column is not in the set still gives its key a row
        QVariantList &v = sumRow(rows, r, rowKeys, columnSet.size() + 1, at, acc);   // the columns and nTotal
        // A row without a column is counted but left out of nTotal, which therefore stays equal to
        // the sum of the columns shown.
        if (c < 0) {
            ++lost;
            continue;
        }
        const Decimal add = decimalOf(rows.value(r, valueField));
        // With one row key, c = 1 addresses index 2, the column named prefix + "2".
        v[first + c] = QVariant::fromValue(v[first + c].value<Decimal>() + add);
        v.last() = QVariant::fromValue(v.last().value<Decimal>() + add);
    }
    for (QVariantList &v : acc)
        out.append(std::move(v));
    if (unplaced)
        *unplaced = lost;
    return out;
}

} // namespace qevra::output
