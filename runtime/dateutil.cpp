/*
 * Works out month lengths and seniority, and turns dates and numbers into display text. The
 * functions share no state and report unusable input by a neutral result (0, blanks, an empty text
 * or asterisks) instead of an error. leadingNumber reads the lengths that fromFlags hands on to
 * getcaly. strnum does the rounding and fitting on which getcomma and ntop build, so a change to
 * how it drops decimals shows in both.
 */
#include "runtime/dateutil.h"

#include "runtime/cp950.h"

#include <limits>

namespace qevra {

namespace {

QString withSeparators(QString digits)
{
    // Inserting from the right keeps the remaining positions valid, and i > 0 avoids a leading
    // comma: "123456" becomes "123,456". The text must be unsigned, as a sign would count as a
    // digit ("-123" would give "-,123").
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

qint64 leadingNumber(QStringView text)
{
    qint64 v = 0;
    for (QChar c : text.trimmed()) {
        // The limit is tested before multiplying, so v * 10 + 9 cannot overflow; an overlong run
        // of digits gives the number read so far.
        if (c < u'0' || c > u'9' || v > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

int GetMmaxday(datetext::Mode mode, QStringView year, QStringView month)
{
    bool okY = false, okM = false;
    int y = year.trimmed().toInt(&okY);
    const int m = month.trimmed().toInt(&okM);
    if (!okY || !okM || m < 1 || m > 12)
        return 0;
    if (mode == datetext::Mode::TaiwanEra)
        y = datetext::gregorianYear(y);
    // The full year is needed for leap years: era "0113" is 2024, so month "02" gives 29.
    const QDate first(y, m, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QString capdate(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("    ,    ");
    static const char *const words[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                        "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    return QLatin1String(words[date.month() - 1]) + u' ' + QString::number(date.day())
           + QStringLiteral(" ,") + QString::number(date.year()).rightJustified(4, u'0');
}

SeniorityLengths SeniorityLengths::fromFlags(QStringView sysmark)
{
    // Positions are 1-based CP950 bytes, so a double-byte character earlier in the string takes up
    // two of them.
    return {int(leadingNumber(cp950::mid(sysmark, 396, 3))), int(leadingNumber(cp950::mid(sysmark, 399, 2)))};
}

int getcaly(int days, QStringView kind, SeniorityLengths lengths)
{
    if (days < 0)
        return 0;
    const int years = lengths.year > 0 ? days / lengths.year : 0;
    if (kind == u"1")
        return years;
    if (kind != u"2" || lengths.month <= 0)
        return 0;
    // With lengths 365 and 30, 800 days are 2 years, rest 70, so 2 months. The months are not
    // capped at 11: 364 days give 0 years and 12 months.
    const int rest = lengths.year > 0 ? days % lengths.year : days;
    return rest / lengths.month;
}

int getcalynew(const QDate &start, const QDate &end, QStringView kind)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    int total = 0;
    QDate first(start.year(), start.month(), 1);
    for (;;) {
        const QDate last = first.addDays(first.daysInMonth() - 1);
        if (last > end) {
            // share of the month from its first day, rounded half up
            const qint64 share = first.daysTo(end) + 1;
            if (2 * share >= first.daysInMonth())
                ++total;
            break;
        }
        const bool partFirst = first.year() == start.year() && first.month() == start.month()
                               && start.day() != 1;
        if (!partFirst)
            ++total;
        first = first.addMonths(1);
    }
    if (kind == u"0")
        return total;
    if (kind == u"1")
        return total / 12;
    if (kind == u"2")
        return total % 12;
    return 0;
}

QString getcdate(int kind, int number)
{
    static const QString digits = QStringLiteral("一二三四五六七八九");
    // n must be 1 to 9; the range checks before each call ensure it.
    auto numeral = [](int n) { return QString(digits.at(n - 1)); };
    switch (kind) {
    case 1:
        if (number == 99)
            return QStringLiteral("九十九");
        if (number == 100)
            return QStringLiteral("一百");
        if (number >= 101 && number <= 109)
            return QStringLiteral("一百零") + numeral(number - 100);
        if (number == 110)
            return QStringLiteral("一百一十");
        return QString::number(number);
    case 2:
    case 3: {
        const int top = kind == 2 ? 12 : 31;
        if (number < 1 || number > top)
            return {};
        if (number < 10)
            return numeral(number);
        // 10 to 19 carry no numeral before the ten, and a zero unit is left out: 12 is "十二", 20 is
        // "二十", 21 is "二十一".
        const int tens = number / 10, units = number % 10;
        QString s = tens == 1 ? QStringLiteral("十") : numeral(tens) + QStringLiteral("十");
        if (units)
            s += numeral(units);
        return s;
    }
    default: return {};
    }
}

QString getimk(int width, QChar decimals)
{
    if (decimals == u'0' || decimals == u' ' || !decimals.isDigit())
        return QString(qMax(width, 0), u'9');
    const int d = decimals.digitValue();
    // One place goes to the point. When the decimals alone fill the width, the mask is longer than
    // width: (2, '2') gives ".99".
    return QString(qMax(width - d - 1, 0), u'9') + u'.' + QString(d, u'9');
}

QString getpiccomma(int width, int decimals)
{
    QString pic = QStringLiteral("9,999,999,999,999,999,999");
    if (decimals > 0)
        pic += u'.' + QString(qMin(decimals, 7), u'9');
    if (width >= 0 && width < pic.size())
        pic = pic.right(width);
    // Width 11 with 2 decimals cuts to ",999,999.99", which becomes "9,999,999.99".
    if (pic.startsWith(u','))
        pic.prepend(u'9');
    return pic;
}

QString strnum(const Decimal &value, int width, int decimals)
{
    if (width <= 0)
        return {};
    // Each pass rounds the original value again, so rounding errors do not add up: 1234.56 in
    // width 6 with 2 decimals is too long as "1234.56" and comes out as "1234.6".
    for (int d = qMax(decimals, 0); d >= 0; --d) {
        const QString s = value.round(d).toString(d);
        if (s.size() <= width)
            return s.rightJustified(width, u' ');
    }
    return QString(width, u'*');
}

QString getcomma(const Decimal &value, int width, int decimals)
{
    const int d = qMax(decimals, 0);
    const Decimal v = value.round(d);
    QString text;
    if (d > 0) {
        const QString written = strnum(v.abs(), width, d).trimmed();
        const qsizetype point = written.indexOf(u'.');
        if (point >= 0)
            text = withSeparators(written.left(point)) + written.mid(point);
        else
            text = v.round(0).toString(0);
    } else {
        text = withSeparators(v.abs().truncate(0).toString(0));
    }
    // The other two paths format the absolute value and need the sign added; the text of
    // v.round(0) may already carry it.
    if (v.isNegative() && !text.startsWith(u'-'))
        text.prepend(u'-');
    // The result length depends on width and decimals only, so columns line up whatever the value:
    // (12, 2) allows 2 separators, 14 characters in all. Longer text keeps its right end.
    const int separators = (width - d - 2) / 3;
    const int total = width + separators;
    if (total <= 0)
        return {};
    if (text.size() > total)
        return text.right(total);
    return text.rightJustified(total, u' ');
}

QString ntop(const Decimal &value, QStringView code, QStringView decimals)
{
    // Padding to 13 keeps codes.at(i) in range; characters without a code turn into blanks.
    const QString codes = code.left(13).toString().leftJustified(13, u' ');
    const QChar dc = decimals.isEmpty() ? QChar(u'0') : decimals.at(0);
    const int d = dc.isDigit() ? dc.digitValue() : 0;
    // A value too long for 19 characters even without decimals arrives as asterisks, which the
    // loop leaves as they are.
    QString text = strnum(value, 19, d).trimmed();
    static const QString order = QStringLiteral("0123456789.+-");
    for (int i = 0; i < order.size(); ++i)
        text.replace(order.at(i), codes.at(i));
    return text;
}

} // namespace qevra
