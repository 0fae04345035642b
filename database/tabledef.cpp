/*
 * Turns the static table and field specifications into TableDef and Column, and holds the per-type
 * rules for a column's values. emptyValue() gives a type's blank, normalizeValue() brings a value
 * to the form its column holds, and sameValue() compares two values by the column's type, not the
 * variants'.
 */
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include <QDate>

namespace qevra::db {

Column Column::fromField(const FieldSpec &f)
{
    Column c;
    c.name = QString::fromLatin1(f.name).toLower();
    c.type = f.type;
    c.width = f.width;
    c.decimals = f.decimals;
    c.updatable = true;
    c.targetField = c.name;
    return c;
}

TableDef TableDef::fromSpec(const TableSpec &spec)
{
    TableDef d;
    d.name = QString::fromLatin1(spec.name).toUpper();
    for (const FieldSpec &f : spec.fields)
        d.fields.append(Column::fromField(f));
    for (const TagSpec &t : spec.tags)
        d.tags.append(TagDef{QString::fromLatin1(t.name).toLower(), QString::fromLatin1(t.expression)});
    return d;
}

int TableDef::indexOf(QStringView field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (field.compare(fields[i].name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Points into tags, so it is good only until that list changes.
const TagDef *TableDef::tag(QStringView tagName) const
{
    for (const TagDef &t : tags)
        if (tagName.compare(t.name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QVariant emptyValue(const Column &c)
{
    switch (c.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return QString();
    case FieldType::Numeric:
        // The zero carries the column's scale: with 2 decimals it is 0.00, like the values
        // normalizeValue() returns.
        return QVariant::fromValue(Decimal(0).withScale(c.decimals));
    case FieldType::Integer:
        return 0;
    case FieldType::Date:
        return QDate();
    case FieldType::Logical:
        return false;
    case FieldType::General:
        return QByteArray();
    }
    return {};
}

QVariant normalizeValue(const Column &c, const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (!v.isValid() || v.isNull()) {
        // A null variant that has a type survives in a nullable column; an invalid variant becomes
        // the blank even there.
        if (c.nullable && v.isValid())
            return v;
        if (c.type == FieldType::Numeric && v.userType() == qMetaTypeId<Decimal>())
            ; // a Decimal variant is never null
        else
            return emptyValue(c);
    }
    switch (c.type) {
    case FieldType::Character: {
        const QString t = v.toString();
        // Width counts cp950 bytes, where a Chinese character takes two. Blanks go after the cut,
        // so those it leaves at the end are dropped too: AB, two blanks and CD at width 4 end as
        // AB.
        return cp950::trimRight(cp950::byteLength(t) > c.width ? cp950::left(t, c.width) : QStringView(t));
    }
    case FieldType::Memo:
        return v.toString();
    case FieldType::Numeric: {
        if (v.userType() == qMetaTypeId<Decimal>()) {
            // A number already at the field's scale stays the same variant: no copy, no rounding.
            const Decimal &held = *static_cast<const Decimal *>(v.constData());
            if (held.isValid() && held.scale() == c.decimals && held.fitsNumeric(c.width, c.decimals))
                return v;
        }
        bool conv = true;
        Decimal d = Decimal::fromVariant(v, &conv);
        if (!conv) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                d = Decimal(0), conv = true;
        }
        // Rounded before the fit is tested, since rounding can add a digit: 9.999 at 2 decimals
        // becomes 10.00. Blank text has become 0 above; other text that is no number is refused,
        // with the blank returned.
        d = d.round(c.decimals).withScale(c.decimals);
        if (!conv || !d.fitsNumeric(c.width, c.decimals)) {
            if (ok)
                *ok = false;
            return emptyValue(c);
        }
        return QVariant::fromValue(d);
    }
    case FieldType::Integer: {
        bool conv = true;
        const Decimal d = Decimal::fromVariant(v, &conv);
        const long long n = d.toLongLong();
        // Tested while still 64 bits wide, so 2147483648 is refused, not wrapped to a negative
        // int.
        if (!conv || !d.isValid() || n < INT32_MIN || n > INT32_MAX) {
            if (ok)
                *ok = false;
            return 0;
        }
        return int(n);
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QDate();
        // 20240131 and 2024-01-31 give the same date. Blank text is an empty date and no error;
        // text in neither form returns an invalid date with *ok false.
        QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid() && ok)
            *ok = false;
        return d;
    }
    case FieldType::Logical:
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed().toUpper();
            // Other text is false, not refused; letter case and outer blanks don't matter.
            return t == QLatin1String("T") || t == QLatin1String(".T.") || t == QLatin1String("Y")
                || t == QLatin1String("1") || t == QLatin1String("TRUE");
        }
        return v.toBool();
    case FieldType::General:
        return v.toByteArray();
    }
    return v;
}

bool sameValue(const Column &c, const QVariant &a, const QVariant &b)
{
    // In a column that isn't nullable a null falls through to the typed comparison, where a null
    // integer reads as 0 and equals 0.
    if (a.isNull() != b.isNull() && c.nullable)
        return false;
    switch (c.type) {
    case FieldType::Character:
        return cp950::exactEquals(a.toString(), b.toString());
    case FieldType::Memo:
        return a.toString() == b.toString();
    case FieldType::Numeric:
        return Decimal::fromVariant(a) == Decimal::fromVariant(b);
    case FieldType::Integer:
        return a.toLongLong() == b.toLongLong();
    case FieldType::Date:
        return a.toDate() == b.toDate();
    case FieldType::Logical:
        return a.toBool() == b.toBool();
    case FieldType::General:
        return a.toByteArray() == b.toByteArray();
    }
    return a == b;
}

} // namespace qevra::db
