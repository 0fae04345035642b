/*
 * Builds a yearly table with one row per employee and twelve month totals for a chosen statistic.
 * The caller first turns a year into bounds with yearBounds, then passes them to yearlyRows, which
 * has the server sum the amounts per employee and date or pay month. Those sums are folded into
 * months in memory, sorted by employee number and rounded into the resulting cursor. The leave
 * field and month name lists are fixed, and their order carries meaning.
 */
#include "attendance/yearlystats.h"

#include "attendance/columns.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace qevra::attendance {

namespace {

// Takes a value that already holds a Decimal as it is and parses anything else from its text, so
// the sums work whichever form the query delivers.
Decimal dec(const QVariant &v)
{
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
}

// The value one pay record contributes, as an SQL expression over PAY p.
QString recordValue(YearlyStat stat, int option)
{
    switch (stat) {
    case YearlyStat::Workdays:
        return QStringLiteral("p.awkday + p.bwkday + p.cwkday + p.dwkday + p.ewkday + p.fwkday");
    case YearlyStat::RestDays: return QStringLiteral("p.dayoff");
    case YearlyStat::Lateness: return option == 2 ? QStringLiteral("p.earlyt") : QStringLiteral("p.latert");
    case YearlyStat::Leave:
        // The option counts from 1 and is clamped, so 0 reads the first field, sday, and 20 reads
        // the sixteenth, ud6day.
        return QStringLiteral("p.") + yearlyLeaveFields().value(std::clamp(option, 1, 16) - 1);
    case YearlyStat::OvertimeHours:
        return option == 2 ? QStringLiteral("p.ot4h") : QStringLiteral("p.ot1h + p.ot2h + p.ot3h");
    case YearlyStat::OvertimePay: return QStringLiteral("i.price");
    }
    return {};
}

// Gives width and decimals of the month columns. The decimals also set the rounding of the totals
// in yearlyRows, so changing them changes the values and not just the layout.
std::pair<int, int> monthWidth(YearlyStat stat)
{
    switch (stat) {
    case YearlyStat::Lateness: return {4, 0};
    case YearlyStat::OvertimeHours: return {7, 2};
    case YearlyStat::OvertimePay: return {9, 2};
    default: return {10, 5};
    }
}

} // namespace

// The dates use the calendar year, but the month keys keep the year as given, padded to four
// digits. In TaiwanEra mode 113 gives the keys 011301 and 011312, while from and to lie in the
// year 113 + kEraOffset.
YearBounds yearBounds(int year, datetext::Mode mode)
{
    YearBounds b;
    const int calendar = mode == datetext::Mode::TaiwanEra ? year + datetext::kEraOffset : year;
    b.from = QDate(calendar, 1, 1);
    b.to = QDate(calendar, 12, 31);
    const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    b.firstMonth = y + QStringLiteral("01");
    b.lastMonth = y + QStringLiteral("12");
    return b;
}

// The position is the leave option less one, as recordValue reads it; reordering the list would
// make an option sum a different leave kind.
const QStringList &yearlyLeaveFields()
{
    static const QStringList fields{QStringLiteral("sday"),   QStringLiteral("eday"),   QStringLiteral("dday"),
                                    QStringLiteral("hday"),   QStringLiteral("fday"),   QStringLiteral("spday"),
                                    QStringLiteral("maday"),  QStringLiteral("pday"),   QStringLiteral("dother1"),
                                    QStringLiteral("dother2"), QStringLiteral("ud1day"), QStringLiteral("ud2day"),
                                    QStringLiteral("ud3day"), QStringLiteral("ud4day"), QStringLiteral("ud5day"),
                                    QStringLiteral("ud6day")};
    return fields;
}

const QStringList &monthColumns()
{
    static const QStringList months{QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                    QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                    QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                    QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    return months;
}

std::optional<db::Cursor> yearlyRows(db::Database &db, YearlyStat stat, const YearlySelection &s, const YearBounds &b,
                                     bool byPayMonth, const QStringList &overtimeCodes)
{
    // Overtime pay is summed from the lines i, which also supply employee and period; the
    // department condition still reads the joined record p.
    const bool lines = stat == YearlyStat::OvertimePay;
    // The dated or month-keyed source: the record, or the overtime line.
    const QString src = lines ? QStringLiteral("i") : QStringLiteral("p");
    // Conditions and parameters grow side by side: the placeholders are positional, so each value
    // must be added in the order its mark appears in the WHERE text. The period condition is added
    // in both branches, so the WHERE is never empty.
    QStringList conds;
    QVariantList params;
    // Employee numbers compare by their codes on both back ends.
    const QString number = db.plainOrder(src + QStringLiteral(".salesno"));
    if (!s.salesFrom.trimmed().isEmpty()) {
        conds << number + QStringLiteral(" >= ?");
        params << s.salesFrom.trimmed();
    }
    if (!s.salesTo.trimmed().isEmpty()) {
        conds << number + QStringLiteral(" <= ?");
        params << s.salesTo.trimmed();
    }
    if (byPayMonth) {
        // Compared as text, which follows the order of the months because the bounds are
        // zero-padded to six characters.
        conds << QStringLiteral("SUBSTR(%1.pmonth, 1, 6) >= ? AND SUBSTR(%1.pmonth, 1, 6) <= ?").arg(src);
        params << b.firstMonth << b.lastMonth;
    } else {
        conds << src + QStringLiteral(".tradedate >= ? AND ") + src + QStringLiteral(".tradedate <= ?");
        params << b.from.toString(QStringLiteral("yyyyMMdd")) << b.to.toString(QStringLiteral("yyyyMMdd"));
    }
    if (const QString d = cp950::trimRight(s.deptno); !d.trimmed().isEmpty()) {
        conds << QStringLiteral("RTRIM(p.deptno) = ?");
        params << d;
    }
    QString from = QStringLiteral("\"PAY\" p");
    if (lines) {
        QStringList codes;
        // Cuts a code to three characters, as the SQL does with sitemno, and skips blank, absent
        // or repeated ones.
        auto want = [&](int k) {
            const QString c = cp950::trimRight(overtimeCodes.value(k).left(3));
            if (!c.trimmed().isEmpty() && !codes.contains(c))
                codes << c;
        };
        // Option 1 takes the first three codes, option 2 just the fourth, and any other value all
        // four.
        if (s.option != 2)
            for (int k = 0; k < 3; ++k)
                want(k);
        if (s.option != 1)
            want(3);
        const db::Column no = character("salesno", 10);
        // Without a code the IN list would have nothing in it, so an empty cursor is returned and
        // no query is run.
        if (codes.isEmpty()) {
            QList<db::Column> none{no};
            for (const QString &m : monthColumns()) {
                db::Column c;
                c.name = m;
                c.type = db::FieldType::Numeric;
                none << c;
            }
            return db::Cursor(none);
        }
        QStringList marks;
        for (const QString &c : codes) {
            marks << QStringLiteral("?");
            params << c;
        }
        conds << QStringLiteral("SUBSTR(i.sitemno, 1, 3) IN (%1)").arg(marks.join(QStringLiteral(", ")));
        from = QStringLiteral("\"PAYITEMA\" i JOIN \"PAY\" p ON %1").arg(db.sameCode(QStringLiteral("p.tradeno"), QStringLiteral("i.tradeno")));
    }
    // Summed by the server per employee and pay date (or pay month); the
    // month is taken from the key here.
    const QString when = byPayMonth ? QStringLiteral("SUBSTR(%1.pmonth, 1, 6)").arg(src) : src + QStringLiteral(".tradedate");
    // The LEFT JOIN keeps employees who have no SALES record, with an empty name. MAX lets the
    // name stand beside the grouped columns without being grouped itself.
    const QString sql = QStringLiteral("SELECT %1.salesno AS salesno, %2 AS k, SUM(%3) AS v, "
                                       "MAX(COALESCE(e.salesname, '')) AS salesname FROM %4 "
                                       "LEFT JOIN \"SALES\" e ON %5 WHERE %6 "
                                       "GROUP BY %1.salesno, %2")
                            .arg(src, when, recordValue(stat, s.option), from,
                                 db.sameCode(QStringLiteral("e.salesno"), src + QStringLiteral(".salesno")),
                                 conds.join(QStringLiteral(" AND ")));
    const db::Column no = character("salesno", 10);
    db::Column key, value;
    key.name = QStringLiteral("k");
    key.type = byPayMonth ? db::FieldType::Character : db::FieldType::Date;
    key.width = byPayMonth ? 6 : 8;
    value.name = QStringLiteral("v");
    value.type = db::FieldType::Numeric;
    value.width = 20;
    value.decimals = 5;
    const db::Column name = character("salesname", 80);
    // The column list follows the order of the SELECT, and the loop below reads the values by that
    // position.
    std::optional<db::Cursor> sums = db.query(sql, params, {no, key, value, name});
    // A failed query gives nullopt, which callers can tell from a cursor without rows.
    if (!sums)
        return std::nullopt;
    QList<db::Column> columns{no, name};
    const auto [width, decimals] = monthWidth(stat);
    for (const QString &m : monthColumns()) {
        db::Column c;
        c.name = m;
        c.type = db::FieldType::Numeric;
        c.width = width;
        c.decimals = decimals;
        columns << c;
    }
    db::Cursor out(columns);
    QHash<QString, std::array<Decimal, 12>> byEmployee;
    QHash<QString, QString> names;
    for (int i = 0; i < sums->rowCount(); ++i) {
        const db::Cursor::Row &r = sums->rows()[sums->rowIndex(i)];
        int month = 0;
        // A pay month key such as 011307 yields 07, thus month 7. Otherwise the key is a date, or
        // text starting with yyyyMMdd; an unreadable one gives month 0 and is dropped by the range
        // test.
        if (byPayMonth)
            month = r.values[1].toString().mid(4, 2).toInt();
        else if (const QDate d = r.values[1].toDate(); d.isValid())
            month = d.month();
        else
            month = QDate::fromString(r.values[1].toString().left(8), QStringLiteral("yyyyMMdd")).month();
        if (month < 1 || month > 12)
            continue;
        // Trimming lets numbers that differ in trailing blanks add up in one row.
        const QString e = cp950::trimRight(r.values[0].toString());
        byEmployee[e][month - 1] += dec(r.values[2]);
        names.insert(e, r.values[3].toString());
    }
    QStringList order = byEmployee.keys();
    // The hash has no order of its own, so the numbers are sorted by their CP950 bytes.
    std::sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        return cp950::encode(a) < cp950::encode(b);
    });
    for (const QString &e : order) {
        const auto &m = byEmployee[e];
        // For overtime hours an employee with twelve zero months is left out; the other statistics
        // keep such rows.
        if (stat == YearlyStat::OvertimeHours && std::all_of(m.begin(), m.end(), [](const Decimal &d) { return d.isZero(); }))
            continue;
        db::Cursor::Row row;
        row.values << e << names.value(e);
        // Rounded once, after summing: three amounts of 0.004 make 0.012 and show as 0.01 at two
        // decimals, where rounding each first would give 0.
        for (const Decimal &d : m)
            row.values << QVariant::fromValue(d.round(decimals));
        out.rows().push_back(std::move(row));
    }
    out.invalidate();
    out.first();
    return out;
}

} // namespace qevra::attendance
