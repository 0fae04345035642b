/*
 * Fills a month's rest-day lines with its weekends and brings the month row and its lines into the
 * state the save needs. Both work on the two cursors' buffers and leave the line cursor on the
 * first line.
 */
#include "attendance/holidayrules.h"

#include "attendance/restcalendar.h"
#include "database/cursor.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

namespace qevra::attendance {

WeekendFill fillWeekends(db::Cursor &month, db::Cursor &lines, datetext::Mode mode)
{
    const QString key = month.text(u"hmonth").trimmed();
    if (key.isEmpty()) {
        msgbox(QStringLiteral("S請輸入月份"), QStringLiteral("SPlease enter the month"));
        return WeekendFill::NoMonth;
    }
    lines.first();
    if (lines.rowCount() > 0 && lines.value(u"holdate").toDate().isValid()
        && askKeepFirst(QStringLiteral("Y此單已有資料,是否刪除重新抓入"),
                  QStringLiteral("YThis month has lines already. Delete them and fill again?")) != button::Yes)
        return WeekendFill::Declined;
    // The new lines are worked out before the old ones are deleted, so a key that gives no dates
    // costs the user nothing.
    const QList<WeekendLine> found = weekendLines(key, mode);
    if (found.isEmpty()) {
        msgbox(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        lines.first();
        return WeekendFill::NoDates;
    }
    lines.first();
    // There is no skip: the loop relies on markDeleted taking the line out of view and bringing up
    // the next one.
    while (lines.rowCount() > 0 && !lines.eof())
        lines.markDeleted();
    for (const WeekendLine &w : found) {
        lines.appendBlank();
        lines.setValue(u"line_no", w.lineNo);
        lines.setValue(u"holdate", w.date);
        lines.setValue(u"holdnote", w.note);
        lines.setValue(u"holdrem", QString());
        // The key stays blank here; prepareMonth stamps it at the save.
        lines.setValue(u"hmonth", QString());
    }
    lines.first();
    return WeekendFill::Filled;
}

int restDayCount(db::Cursor &lines) { return lines.rowCount(); }

int prepareMonth(db::Cursor &month, db::Cursor &lines, datetext::Mode mode)
{
    const QString key = month.text(u"hmonth");
    lines.first();
    while (!lines.eof()) {
        if (Decimal::fromVariant(lines.value(u"line_no")).isZero()) {
            lines.markDeleted();
            continue;
        }
        if (lines.text(u"hmonth") != key)
            lines.setValue(u"hmonth", key);
        lines.skip(1);
    }
    // Counted after the loop, so dropped lines are not in it. With both day fields 0, a 30-day
    // month with 8 lines left gets 30 and 22.
    const int rest = restDayCount(lines);
    const MonthDays days = savedMonthDays(key, mode, Decimal::fromVariant(month.value(u"monthday")).toLongLong(),
                                          Decimal::fromVariant(month.value(u"hwkday")).toLongLong(), rest);
    month.setValue(u"monthday", days.monthday);
    month.setValue(u"hwkday", days.hwkday);
    lines.first();
    return rest;
}

} // namespace qevra::attendance
