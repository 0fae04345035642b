#include "attendance/absencerates.h"

#include "attendance/columns.h"
#include "attendance/converters.h"
#include "database/database.h"
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>

namespace qevra::attendance {

namespace {

Decimal dec(const QVariant &v)
{
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
}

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

std::optional<db::Cursor> absenceRateRows(db::Database &db, const PeriodSelection &s, const RateSettings &r)
{
    const db::Column posin = character("posin", 20);
    // The lines are summed by employee as they come, each first scaled to hours.
    LineGrouping grouping;
    grouping.sums = {QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"), QStringLiteral("ot4h")};
    grouping.sums << kDayFigures;
    QList<int> figures;
    int workday = -1, dayoff = -1, salesno = -1, worktype = -1;
    auto columnsOf = [&](const db::Cursor &shape) {
        if (workday >= 0)
            return;
        for (const QString &f : kDayFigures)
            figures << shape.columnIndex(f);
        workday = shape.columnIndex(u"workday");
        dayoff = shape.columnIndex(u"dayoff");
        salesno = shape.columnIndex(u"salesno");
        worktype = shape.columnIndex(u"worktype");
    };
    auto scale = [&](db::Cursor::Row &row, const Decimal &h) {
        for (int c : figures)
            row.values[c] = QVariant::fromValue(dec(row.values[c]) * h);
    };
    qint64 lines = 0;
    std::optional<QHash<QString, Decimal>> hours;
    QDate from = s.from, to = s.to;
    Decimal expectedHours;
    if (!r.expected) {
        hours = shiftHours(db);
        if (!hours)
            return std::nullopt;
        grouping.sums.prepend(QStringLiteral("workday"));
        grouping.line = [&](const db::Cursor &shape, db::Cursor::Row &row) {
            columnsOf(shape);
            ++lines;
            const Decimal shift = hours->value(key(row.values[worktype]));
            const Decimal h = shift.isZero() ? r.hoursPerDay : shift;
            row.values[dayoff] = QVariant::fromValue(h);
            row.values[workday] = QVariant::fromValue(dec(row.values[workday]) * h);
            scale(row, h);
        };
    } else {
        // The period: the typed bounds, else the lines' own first and last day.
        if (!s.from.isValid() || !s.to.isValid()) {
            QDate first, last;
            if (!lineDateBounds(db, s, &first, &last))
                return std::nullopt;
            if (!s.from.isValid())
                from = first;
            if (!s.to.isValid())
                to = last;
        }
        const qint64 days = from.isValid() && to.isValid() ? from.daysTo(to) + 1 : 0;
        const auto rest = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"HOLITEM\" WHERE holdate >= ? AND holdate <= ?"),
                                   {from.toString(QStringLiteral("yyyyMMdd")), to.toString(QStringLiteral("yyyyMMdd"))});
        if (!rest)
            return std::nullopt;
        const qint64 restDays = rest->rowCount() ? rest->value(0).toLongLong() : 0;
        expectedHours = Decimal(days - restDays) * r.hoursPerDay;
        grouping.line = [&](const db::Cursor &shape, db::Cursor::Row &row) {
            columnsOf(shape);
            ++lines;
            row.values[workday] = QVariant::fromValue(expectedHours);
            scale(row, r.hoursPerDay);
        };
        // The roster: active employees of the ranges by their own department,
        // after the lines (a blank line each).
        grouping.more = [&](const db::Cursor &shape, const std::function<bool(const db::Cursor::Row &)> &,
                            const std::function<void(db::Cursor::Row &&)> &add) {
            if (lines == 0)
                return true;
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
            const auto roster = db.query(QStringLiteral("SELECT salesno, leftdate, npaytype FROM \"SALES\" WHERE ")
                                             + conds.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY salesno"),
                                         params, {number, leftdate, npaytype});
            if (!roster)
                return false;
            db::Cursor::Row blank;
            for (const db::Column &c : shape.columns())
                blank.values << db::emptyValue(c);
            for (int i = 0; i < roster->rowCount(); ++i) {
                const db::Cursor::Row &e = roster->rows()[roster->rowIndex(i)];
                if (e.values[1].toDate().isValid() || e.values[2].toBool())
                    continue;
                db::Cursor::Row row = blank;
                row.values[salesno] = e.values[0];
                add(std::move(row));
            }
            return true;
        };
    }
    std::optional<db::Cursor> rows = linesByEmployee(db, s.from, s.to, s, {posin}, grouping);
    if (!rows || rows->rowCount() == 0)
        return rows;
    auto col = [&](const QString &n) { return rows->columnIndex(n); };
    const int ot[4] = {col(QStringLiteral("ot1h")), col(QStringLiteral("ot2h")), col(QStringLiteral("ot3h")),
                       col(QStringLiteral("ot4h"))};
    const int spday = col(QStringLiteral("spday")), other1 = col(QStringLiteral("dother1")),
              other2 = col(QStringLiteral("dother2"));
    const bool absent1 = r.other1.trimmed() == absenceHeading(), absent2 = r.other2.trimmed() == absenceHeading();
    for (db::Cursor::Row &row : rows->rows()) {
        row.values[ot[0]] = QVariant::fromValue(dec(row.values[ot[0]]) + dec(row.values[ot[1]]) + dec(row.values[ot[2]])
                                                + dec(row.values[ot[3]]));
        Decimal leave;
        for (int i = 0; i < 6; ++i)
            leave += dec(row.values[figures[i]]);
        row.values[spday] = QVariant::fromValue(leave);
        if (!absent1)
            row.values[other1] = absent2 ? row.values[other2] : QVariant::fromValue(Decimal());
    }
    rows->first();
    return rows;
}

} // namespace qevra::attendance
