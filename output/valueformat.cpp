/*
 * Turns a field's value into the text printed for it. formatValue chooses by type: dates go to
 * datetext, logicals become T or F, numbers pass through parsePicture and formatNumber, and the
 * rest prints as text without its trailing blanks. A decimals setting of 0 or more replaces the
 * picture's own count before formatting.
 */
#include "output/valueformat.h"

#include "output/expression.h"
#include "runtime/decimal.h"

namespace qevra::output {

NumberPicture parsePicture(const QString &picture)
{
    NumberPicture p;
    if (picture.isEmpty())
        return p;
    p.thousands = picture.contains(u',');
    const qsizetype dot = picture.indexOf(u'.');
    // Counts what follows the first dot: "999.99" has size 6 and its dot at 3, so 6 - 3 - 1 = 2.
    // No dot gives 0, which rounds to whole numbers, unlike the -1 of an empty picture.
    p.decimals = dot < 0 ? 0 : int(picture.size() - dot - 1);
    return p;
}

QString formatNumber(const Decimal &value, const NumberPicture &picture)
{
    const Decimal v = picture.decimals >= 0 ? value.round(picture.decimals) : value;
    QString t = picture.decimals >= 0 ? v.toString(picture.decimals) : v.toString();
    if (!picture.thousands)
        return t;
    const bool neg = t.startsWith(u'-');
    if (neg)
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(u'.');
    QString ip = dot < 0 ? t : t.left(dot);
    const QString fp = dot < 0 ? QString() : t.mid(dot);
    // Goes from the right, so an inserted comma does not shift the places still to come: "1234567"
    // gets one at 4, then at 1. k > 0 keeps "123" from starting with a comma.
    for (qsizetype k = ip.size() - 3; k > 0; k -= 3)
        ip.insert(k, u',');
    return (neg ? QStringLiteral("-") : QString()) + ip + fp;
}

QString formatValue(const QVariant &value, const Element &e, int decimals, datetext::Mode mode)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate d = value.toDate();
        switch (e.date) {
        case DateStyle::TaiwanEra: return datetext::format(d, datetext::Mode::TaiwanEra);
        case DateStyle::Gregorian: return datetext::format(d, datetext::Mode::YearMonthDay);
        case DateStyle::Run: return datetext::format(d, mode);
        }
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    const bool numericType = value.metaType() == QMetaType::fromType<Decimal>()
        || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::ULongLong;
    const bool wantsNumber = numericType || !e.picture.isEmpty() || decimals >= 0;
    Decimal d;
    // A text that does not convert falls through and prints as it is, even with a picture.
    if (wantsNumber && toDecimal(value, &d)) {
        if (e.blankZero && d.isZero())
            return {};
        NumberPicture p = parsePicture(e.picture);
        if (decimals >= 0)
            p.decimals = decimals;
        if (!numericType && e.picture.isEmpty() && decimals < 0)
            return value.toString();
        return formatNumber(p.decimals < 0 ? d.normalized() : d, p);
    }
    QString t = value.toString();
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

} // namespace qevra::output
