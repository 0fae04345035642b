/*
 * Converts between QDate and text in the four layouts a Mode selects, keeping no state. Writing
 * pads each number through two and four, so the columns stay fixed; reading cuts the text into
 * three parts and only then gives them their meaning by mode. The empty date goes both ways: it is
 * written as blanks, and blanks read back as an invalid QDate with ok true, so callers need ok to
 * tell it from bad text.
 */
#include "runtime/datetext.h"

namespace qevra::datetext {

Mode modeFromFlag(QChar flag31)
{
    switch (flag31.unicode()) {
    case u'1': return Mode::MonthDayYear;
    case u'2': return Mode::YearMonthDay;
    case u'3': return Mode::DayMonthYear;
    default: return Mode::TaiwanEra;
    }
}

static QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }
static QString four(int v)
{
    // Era years before 1912 are zero or negative; the sign takes one of the four places, so 1910
    // (era -1) gives "-001" and parse reads it back.
    if (v < 0)
        return u'-' + QString::number(-v).rightJustified(3, u'0');
    return QString::number(v).rightJustified(4, u'0');
}

QString format(const QDate &d, Mode mode)
{
    if (!d.isValid())
        return QString(kDateWidth, u' ');
    switch (mode) {
    case Mode::MonthDayYear: return two(d.month()) + u'/' + two(d.day()) + u'/' + four(d.year());
    case Mode::YearMonthDay: return four(d.year()) + u'/' + two(d.month()) + u'/' + two(d.day());
    case Mode::DayMonthYear: return two(d.day()) + u'/' + two(d.month()) + u'/' + four(d.year());
    case Mode::TaiwanEra:
        return four(eraYear(d.year())) + u'.' + two(d.month()) + u'.' + two(d.day());
    }
    return {};
}

QDate parse(QStringView text, Mode mode, bool *ok)
{
    // Each exit goes through here, so ok is set on every path and may be null.
    auto result = [&](QDate d, bool good) {
        if (ok)
            *ok = good;
        return d;
    };
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return result(QDate(), true);
    // blank date texts as shown by an empty date box: only separators and blanks
    bool onlySeparators = true;
    for (QChar c : t)
        if (c != u'.' && c != u'/' && c != u' ' && c != u'-')
            onlySeparators = false;
    if (onlySeparators)
        return result(QDate(), true);

    // The mode's own separator is tried first, then any other, so "112/5/1" is still read in the
    // era mode. The separator never changes the order of the parts; that comes from the mode
    // alone.
    const QChar sep = mode == Mode::TaiwanEra ? u'.' : u'/';
    QList<QStringView> parts;
    if (t.contains(sep)) {
        for (QStringView p : t.split(sep))
            parts.append(p.trimmed());
    } else if (t.contains(u'/') || t.contains(u'-') || t.contains(u'.')) {
        const QChar other = t.contains(u'/') ? u'/' : (t.contains(u'-') ? u'-' : u'.');
        for (QStringView p : t.split(other))
            parts.append(p.trimmed());
    } else {
        // digits only: 8 (YYYYMMDD or MMDDYYYY) or 7 (YYYMMDD in the era)
        const int n = int(t.size());
        if (mode == Mode::MonthDayYear || mode == Mode::DayMonthYear) {
            if (n != 8)
                return result(QDate(), false);
            // The year stands last in both modes: "05012023" is cut into 05, 01 and 2023.
            parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 4)};
        } else {
            if (n != 8 && !(mode == Mode::TaiwanEra && (n == 7 || n == 6)))
                return result(QDate(), false);
            // Month and day take the last four digits and the year what is left: "1120501" gives
            // 112, 05, 01 and "990501" gives 99, 05, 01.
            const int y = n - 4;
            parts = {t.mid(0, y), t.mid(y, 2), t.mid(y + 2, 2)};
        }
    }
    if (parts.size() != 3)
        return result(QDate(), false);
    bool a = false, b = false, c = false;
    const int p0 = parts[0].toInt(&a), p1 = parts[1].toInt(&b), p2 = parts[2].toInt(&c);
    // split keeps empty parts, so "2023//01" has three parts and is rejected here, by its empty
    // month.
    if (!a || !b || !c)
        return result(QDate(), false);
    int y = 0, m = 0, d = 0;
    switch (mode) {
    case Mode::MonthDayYear: m = p0; d = p1; y = p2; break;
    case Mode::YearMonthDay: y = p0; m = p1; d = p2; break;
    case Mode::DayMonthYear: d = p0; m = p1; y = p2; break;
    case Mode::TaiwanEra: y = gregorianYear(p0); m = p1; d = p2; break;
    }
    // QDate does the calendar check: 30 February is invalid and gives the empty date with ok
    // false.
    const QDate date(y, m, d);
    return result(date.isValid() ? date : QDate(), date.isValid());
}

QString monthKey(int gYear, int month, Mode mode)
{
    const int y = mode == Mode::TaiwanEra ? eraYear(gYear) : gYear;
    return four(y) + two(month);
}

QString monthKey(const QDate &d, Mode mode)
{
    if (!d.isValid())
        return QString(6, u' ');
    return monthKey(d.year(), d.month(), mode);
}

bool parseMonthKey(QStringView key, Mode mode, int *gYear, int *month)
{
    // The blank key of an empty date trims to nothing and gives false. The outputs are written
    // only on success, and either pointer may be null.
    const QStringView k = key.trimmed();
    if (k.size() != 6)
        return false;
    bool a = false, b = false;
    const int y = k.left(4).toInt(&a);
    const int m = k.mid(4, 2).toInt(&b);
    if (!a || !b || m < 1 || m > 12)
        return false;
    if (gYear)
        *gYear = mode == Mode::TaiwanEra ? gregorianYear(y) : y;
    if (month)
        *month = m;
    return true;
}

QString dtos(const QDate &d)
{
    if (!d.isValid())
        return QString(8, u' ');
    // Year first and zero-padded, so four-digit years sort as text in date order, with blank keys
    // ahead of them.
    return four(d.year()) + two(d.month()) + two(d.day());
}

} // namespace qevra::datetext
