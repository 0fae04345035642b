#pragma once
// Short readers of a cursor's fields and an equality condition, for the
// touch routines: num(rows, "pkno"), txt(rows, "mkno"), eq("goodno", code).
#include "database/cursor.h"
#include "database/database.h"
#include "runtime/decimal.h"
#include "touch/totals.h"

namespace qevra::touch::fields {

inline Decimal num(const db::Cursor &c, const QString &field) { return Decimal::fromVariant(c.value(field)); }
inline Decimal num(const db::Cursor &c, const char *field) { return num(c, QString::fromLatin1(field)); }
inline QString txt(const db::Cursor &c, const char *field) { return c.value(QString::fromLatin1(field)).toString(); }
inline db::Condition eq(const char *field, const QVariant &v) { return {QString::fromLatin1(field), u"="_qs, v}; }
inline QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
// A colour field's RGB number.
inline qint64 colour(const db::Cursor &c, const char *field) { return num(c, field).toLongLong(); }
inline const Decimal kPercent = Decimal::fromString(u"0.01");

// "HH:mm" of an hour and a minute field, to compare with the time of day.
inline QString clock(const QString &hour, const QString &minute)
{
    return hour.trimmed().rightJustified(2, u'0') + u':' + minute.trimmed().rightJustified(2, u'0');
}

// The tax marks of a goods row; all zero past the end.
inline totals::GoodsTaxMarks taxMarks(const db::Cursor &row)
{
    totals::GoodsTaxMarks m;
    if (!row.eof()) {
        m.notaxmk = int(num(row, "notaxmk").toLongLong());
        m.staxmk = int(num(row, "staxmk").toLongLong());
        m.shmark = int(num(row, "shmark").toLongLong());
        m.zmark = int(num(row, "zmark").toLongLong());
        m.stax = num(row, "stax");
    }
    return m;
}

// A customer's price level ("outside") and discount factor (discrate
// percent, 1 without a rate); 0 and 1 past the end.
struct CustomerTerms {
    int level = 0;
    Decimal factor = 1;
};
inline CustomerTerms customerTerms(const db::Cursor &ctm)
{
    CustomerTerms t;
    if (!ctm.eof()) {
        t.level = int(num(ctm, "outside").toLongLong());
        const Decimal rate = num(ctm, "discrate");
        t.factor = rate.isZero() ? Decimal(1) : rate * kPercent;
    }
    return t;
}

// A goods row's price for a price level: the list price at 0, listprice1
// to listprice5, none (0) above.
inline Decimal levelPrice(const db::Cursor &goods, int level, const Decimal &listprice)
{
    return level == 0 ? listprice : level <= 5 ? num(goods, QStringLiteral("listprice%1").arg(level)) : Decimal();
}

// The tax marks of the goods a read found; nullopt when the read failed.
inline std::optional<totals::GoodsTaxMarks> marksOf(const std::optional<db::Cursor> &row)
{
    if (!row)
        return std::nullopt;
    return taxMarks(*row);
}

// The goods name of the row a read found, empty without one.
inline QString goodsName(const std::optional<db::Cursor> &row)
{
    return row && !row->eof() ? txt(*row, "goodname") : QString();
}

} // namespace qevra::touch::fields
