/*
 * Builds one row of hours per employee from grouped attendance lines, in a single pass.
 * eachEmployeeGroup hands over a group per employee and shift; step turns its days into hours and
 * adds them to the held row, and close writes that row once another employee begins. With expected
 * hours, a roster read in the same employee order is merged in, so employees without lines appear
 * at their place. A null result means that a read failed, an empty one that no line was selected.
 */
#include "attendance/absencerates.h"

#include "attendance/columns.h"
#include "attendance/converters.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>

namespace qevra::attendance {

namespace {

// A Decimal is taken as it is; a value of another type is parsed from its text.
Decimal dec(const QVariant &v)
{
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
}

// Shift codes are stored and looked up through this, so trailing blanks cannot keep equal codes
// apart.
QString key(const QVariant &v) { return cp950::trimRight(v.toString()); }

// WITEM's whours by shift code, the first row of a code; 0 when none.
std::optional<QHash<QString, Decimal>> shiftHours(db::Database &db)
{
    std::optional<db::Cursor> c = db.selectTable(u"WITEM");
    if (!c)
        return std::nullopt;
    QHash<QString, Decimal> hours;
    const int code = c->columnIndex(u"worktype"), whours = c->columnIndex(u"whours");
    for (c->first(); !c->eof(); c->skip())
        if (const QString k = key(c->value(code)); !hours.contains(k))
            hours.insert(k, dec(c->value(whours)));
    return hours;
}

// The order counts: finish() adds up the first six as leave, and in the sums these seven stand at
// index 4 to 10, after the four overtime classes and before workday.
const QStringList kDayFigures{QStringLiteral("sday"), QStringLiteral("eday"),    QStringLiteral("dday"),
                              QStringLiteral("maday"), QStringLiteral("pday"),   QStringLiteral("dother1"),
                              QStringLiteral("dother2")};

} // namespace

RateSettings RateSettings::fromFlags()
{
    RateSettings r;
    r.expected = get2mark(8, 1) == u"1";
    r.hoursPerDay = settingNumber(get2mark(75, 5));
    r.other1 = getmark(275, 6);
    r.other2 = getmark(281, 6);
    return r;
}

std::shared_ptr<SpooledRows> absenceRateRows(db::Database &db, const PeriodSelection &s, const RateSettings &r)
{
    const db::Column posin = character("posin", 20);
    // The lines summed by employee and shift, the days made hours by the
    // shift's hours, an employee's shifts added up.
    EmployeeGrouping grouping;
    grouping.salesFields = {posin};
    grouping.byShift = true;
    grouping.sums = {QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"), QStringLiteral("ot4h")};
    grouping.sums << kDayFigures << QStringLiteral("workday");
    const std::optional<QList<db::Column>> columns = groupColumns(db, grouping.salesFields);
    if (!columns)
        return nullptr;
    auto rows = std::make_shared<SpooledRows>(*columns);
    auto col = [&](const QString &n) { return rows->columnIndex(n); };
    QList<int> figures;
    for (const QString &f : kDayFigures)
        figures << col(f);
    const int workday = col(QStringLiteral("workday")), dayoff = col(QStringLiteral("dayoff")),
              salesno = col(QStringLiteral("salesno")), worktype = col(QStringLiteral("worktype"));
    const int ot[4] = {col(QStringLiteral("ot1h")), col(QStringLiteral("ot2h")), col(QStringLiteral("ot3h")),
                       col(QStringLiteral("ot4h"))};
    const int spday = col(QStringLiteral("spday")), other1 = col(QStringLiteral("dother1")),
              other2 = col(QStringLiteral("dother2"));
    const bool absent1 = r.other1.trimmed() == absenceHeading(), absent2 = r.other2.trimmed() == absenceHeading();
    // A row's figures as the layout prints them.
    auto finish = [&](QList<QVariant> &row) {
        row[ot[0]] = QVariant::fromValue(dec(row[ot[0]]) + dec(row[ot[1]]) + dec(row[ot[2]]) + dec(row[ot[3]]));
        Decimal leave;
        // Leaves out the seventh figure, dother2, and must run before dother1 is rewritten below.
        // Sums of 8 sday, 4 eday and 2 dother1 hours give an spday of 14.
        for (int i = 0; i < 6; ++i)
            leave += dec(row[figures[i]]);
        row[spday] = QVariant::fromValue(leave);
        // If both classes carry the heading, the first one counts.
        if (!absent1)
            row[other1] = absent2 ? row[other2] : QVariant::fromValue(Decimal());
        rows->append(row);
    };

    std::optional<QHash<QString, Decimal>> hours;
    QDate from = s.from, to = s.to;
    Decimal expectedHours;
    if (!r.expected) {
        hours = shiftHours(db);
        if (!hours)
            return nullptr;
    } else {
        // The period: the typed bounds, else the lines' own first and last day.
        if (!s.from.isValid() || !s.to.isValid()) {
            QDate first, last;
            if (!lineDateBounds(db, s, &first, &last))
                return nullptr;
            if (!s.from.isValid())
                from = first;
            if (!s.to.isValid())
                to = last;
        }
        // Both ends count: 1 to 30 April is 30 days. With 8 rest days and 8 hours a day, the
        // expected hours are (30 - 8) * 8 = 176. A bound still missing, as when there are no
        // lines, gives 0 days.
        const qint64 days = from.isValid() && to.isValid() ? from.daysTo(to) + 1 : 0;
        // Counts rows, not distinct dates, and so relies on one HOLITEM row per rest day.
        const auto rest = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"HOLITEM\" WHERE holdate >= ? AND holdate <= ?"),
                                   {from.toString(QStringLiteral("yyyyMMdd")), to.toString(QStringLiteral("yyyyMMdd"))});
        if (!rest)
            return nullptr;
        const qint64 restDays = rest->rowCount() ? rest->value(0).toLongLong() : 0;
        expectedHours = Decimal(days - restDays) * r.hoursPerDay;
    }

    // The roster of the expected hours: active employees of the ranges by
    // their own department, in employee order, read beside the groups once
    // there is a line; one without lines gets a blank row.
    std::optional<db::RowReader> roster;
    bool rosterRow = false;
    std::optional<QByteArray> lastRoster;   // the key of the roster's last blank row
    QList<QVariant> blank;
    for (const db::Column &c : *columns)
        blank << db::emptyValue(c);
    auto openRoster = [&] {
        // Keeps the WHERE clause valid when every range is blank and bound() adds nothing.
        QStringList conds{QStringLiteral("1=1")};
        QVariantList params;
        auto bound = [&](const QString &field, const QString &value, const char *op) {
            if (value.trimmed().isEmpty())
                return;
            conds << db.plainOrder(field) + QLatin1String(op) + QStringLiteral(" ?");
            params << value.trimmed();
        };
        bound(QStringLiteral("salesno"), s.salesFrom, " >=");
        bound(QStringLiteral("salesno"), s.salesTo, " <=");
        bound(QStringLiteral("deptno"), s.deptFrom, " >=");
        bound(QStringLiteral("deptno"), s.deptTo, " <=");
        const db::Column number = character("salesno", 10);
        db::Column leftdate, npaytype;
        leftdate.name = QStringLiteral("leftdate");
        leftdate.type = db::FieldType::Date;
        npaytype.name = QStringLiteral("npaytype");
        npaytype.type = db::FieldType::Logical;
        // The merge compares employee keys while reading forward only, so this order must agree
        // with that of the groups. COALESCE sorts a null number with the empty ones, and _recno
        // fixes the order of rows sharing a number.
        roster.emplace(db,
                       QStringLiteral("SELECT salesno, leftdate, npaytype FROM \"SALES\" WHERE ") + conds.join(QStringLiteral(" AND "))
                           + QStringLiteral(" ORDER BY ") + db.orderExpression(number, QStringLiteral("COALESCE(salesno, '')"))
                           + QStringLiteral(", \"_recno\""),
                       params, QList<db::Column>{number, leftdate, npaytype});
        rosterRow = roster->next();
    };
    // The roster's employees before `key` (all with an empty key): blank rows
    // for the active, `key`'s own passed over.
    auto rosterBefore = [&](const QByteArray *key) {
        while (rosterRow) {
            const QByteArray k = employeeKey(roster->value(0));
            // This roster row belongs after the coming employee; it stays current and is looked at
            // again on the next call.
            if (key && k > *key)
                return true;
            // Active means no leaving date and npaytype not set. The check against lastRoster
            // gives a number kept in several SALES rows a single blank row.
            if ((!key || k != *key) && (!lastRoster || k != *lastRoster) && !roster->value(1).toDate().isValid() && !roster->logical(2)) {
                lastRoster = k;
                QList<QVariant> row = blank;
                row[salesno] = roster->value(0);
                row[workday] = QVariant::fromValue(expectedHours);
                for (int c : figures)
                    row[c] = QVariant::fromValue(dec(row[c]) * r.hoursPerDay);
                finish(row);
            }
            rosterRow = roster->next();
        }
        // The loop also ends when next() fails, so ok() has to tell a read error from the end of
        // the roster.
        return roster->ok();
    };

    QList<QVariant> held;   // the employee's row, its sums added up
    QByteArray heldKey;
    std::vector<Decimal> total;
    // Writes out the held employee. An empty held means there is none yet, so the call before the
    // first employee, or after a run without lines, does nothing.
    auto close = [&] {
        if (held.isEmpty())
            return true;
        for (int i = 0; i < 4; ++i)
            held[ot[i]] = QVariant::fromValue(total[size_t(i)]);
        for (int i = 0; i < figures.size(); ++i)
            held[figures[i]] = QVariant::fromValue(total[size_t(4 + i)]);
        // workday is the last of the sums. With expected hours it was already set when the row was
        // taken up and is left alone.
        if (!r.expected)
            held[workday] = QVariant::fromValue(total.back());
        finish(held);
        held.clear();
        return true;
    };
    // Takes one employee and shift group. It relies on the groups of an employee arriving one
    // after another, since only the latest employee is held.
    auto step = [&](QList<QVariant> &&first, std::vector<Decimal> &&sums) {
        // The shift's hours a day.
        Decimal h = r.hoursPerDay;
        if (!r.expected) {
            // A code missing from WITEM yields a zero Decimal, like a shift with no hours entered;
            // both fall back to the setting.
            const Decimal shift = hours->value(key(first[worktype]));
            h = shift.isZero() ? r.hoursPerDay : shift;
        }
        // Overtime, at index 0 to 3, is in hours already. Half a day of sday on an 8-hour shift
        // becomes 4. The last entry, workday, is converted only when it will be used, that is
        // without expected hours.
        for (size_t i = 4; i < sums.size(); ++i)
            if (i + 1 < sums.size() || !r.expected)
                sums[i] = sums[i] * h;
        const QByteArray k = employeeKey(first[salesno]);
        // Adding is right only after the conversion, as shifts differ in length: 10 days of 8
        // hours and 5 days of 10 hours make 130 hours.
        if (!held.isEmpty() && k == heldKey) {
            for (size_t i = 0; i < sums.size(); ++i)
                total[i] += sums[i];
            return true;
        }
        // The previous employee goes out before the roster rows that follow it. With lines for A01
        // and A05 and a roster of A01 to A06, the start of A05 writes A01, then blanks for A02 to
        // A04; A06 follows after the last group.
        close();
        if (r.expected) {
            if (!roster)
                openRoster();
            if (!rosterBefore(&k))
                return false;
        }
        heldKey = k;
        // The row of the employee's first group supplies the columns that are not summed; later
        // groups add only their sums.
        held = std::move(first);
        if (r.expected)
            held[workday] = QVariant::fromValue(expectedHours);
        else
            held[dayoff] = QVariant::fromValue(h);
        total = std::move(sums);
        return true;
    };
    if (!eachEmployeeGroup(db, s.from, s.to, s, grouping, step))
        return nullptr;
    // No further group arrives to push out the last employee, and it has to precede the rest of
    // the roster.
    close();
    if (roster && !rosterBefore(nullptr))
        return nullptr;
    rows->finish();
    return rows;
}

} // namespace qevra::attendance
