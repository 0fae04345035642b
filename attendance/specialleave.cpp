/*
 * Turns periods of service into seniority and seniority into days of special leave, for a batch
 * that writes the results to SALES and for a report that only reads. Both paths meet in the key:
 * seniorityKey makes four digits of years and months, and LeaveTable finds the step of TYM that
 * covers them. The batch reads the employees with their breaks, works out the new values in memory
 * and hands them over in a single write. The report query fetches its rows first, then fills in
 * days due, filters and sorts them in memory. Failed reads come back as an empty optional, which
 * the callers must test before use.
 */
#include "attendance/specialleave.h"
#include "attendance/columns.h"
#include "attendance/counterrebuild.h"
#include "attendance/employeerange.h"
#include "database/big5key.h"
#include "database/database.h"
#include "runtime/dateutil.h"
#include "runtime/msgbox.h"

#include <QHash>
#include <algorithm>

namespace qevra::attendance {

using db::Database;

// Both parts need a fixed width because the keys are compared as text. Adding 100 keeps the
// leading zero: 6 becomes 106, and its last two digits are "06". A value of 100 wraps to "00" and
// so sorts below 99.
QString seniorityKey(int years, int months)
{
    auto two = [](int v) { return QString::number(((v % 100) + 100) % 100 + 100).right(2); };
    return two(years) + two(months);
}

LeaveTable LeaveTable::fromRows(std::vector<std::pair<QString, Decimal>> rows)
{
    LeaveTable t;
    t.m_rows = std::move(rows);
    // The sort must be stable: entitlement answers with the first stored of several rows with one
    // key, and only their kept order tells which that is. The binary searches there also depend on
    // this order.
    std::stable_sort(t.m_rows.begin(), t.m_rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return t;
}

std::optional<LeaveTable> LeaveTable::read(Database &db, QString *error)
{
    // An empty optional means that the read failed; a TYM without rows gives an empty table
    // instead. The error text is filled in only on failure and only if the caller passed a place
    // for it.
    std::optional<db::Cursor> c = db.selectTable(u"TYM");
    if (!c) {
        if (error)
            *error = QStringLiteral("TYM: ") + db.lastError();
        return std::nullopt;
    }
    std::vector<std::pair<QString, Decimal>> rows;
    const int ymno = c->columnIndex(u"ymno"), spday = c->columnIndex(u"spday");
    for (c->first(); !c->eof(); c->skip())
        rows.emplace_back(c->value(ymno).toString(), c->value(spday).value<Decimal>());
    return fromRows(std::move(rows));
}

Decimal LeaveTable::entitlement(const QString &key) const
{
    // upper_bound stops at the first row above the key, so the row before it is the step reached.
    // With rows "0006", "0100" and "0200", the key "0106" stops at "0200" and takes "0100".
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), key,
                               [](const QString &k, const auto &row) { return k < row.first; });
    if (it == m_rows.begin())
        return {};
    const QString &found = std::prev(it)->first;
    // Of several rows with that key, the first stored.
    return std::lower_bound(m_rows.begin(), it, found, [](const auto &row, const QString &k) { return row.first < k; })
        ->second;
}

// With a balance of 10, 7 days last year and 14 now, policy "1" gives 24, "2" gives 7 + 14 = 21
// and "3" gives 3.5 + 14 = 17.5. The caps only limit from above, so a negative balance goes
// through whole and lowers the result.
Decimal dueDays(QStringView policy, const Decimal &balance, const Decimal &last, const Decimal &current)
{
    if (policy == u"1")
        return balance + current;
    if (policy == u"2")
        return (balance > last ? last : balance) + current;
    if (policy == u"3") {
        const Decimal half = last * Decimal::fromString(QStringLiteral("0.5"));
        return (balance > half ? half : balance) + current;
    }
    return current;
}

int serviceMonths(const QDate &from, const QDate &to)
{
    // Dates are checked before getcalynew is called, so an empty or inverted period never reaches
    // it.
    if (!from.isValid() || !to.isValid() || from > to)
        return 0;
    return getcalynew(from, to, u"0");
}

Seniority netSeniority(const QDate &start, const QDate &end, const std::vector<ServiceBreak> &breaks)
{
    Seniority s;
    if (!start.isValid() || !end.isValid() || start > end)
        return s;
    int leaveDays = 0, leaveMonths = 0;
    for (const ServiceBreak &b : breaks) {
        if (!b.from.isValid() || !b.to.isValid())
            continue;
        // Only the part of a break inside the service period counts. A break wholly outside it
        // ends up with from after to and is skipped.
        const QDate from = std::max(b.from, start), to = std::min(b.to, end);
        if (from > to)
            continue;
        // Both end days count, hence the + 1. Service from 1 to 31 January is 31 days, and a break
        // from the 10th to the 12th takes off 3, leaving 28.
        leaveDays += int(from.daysTo(to)) + 1;
        leaveMonths += serviceMonths(from, to);
    }
    s.days = std::max(0, int(start.daysTo(end)) + 1 - leaveDays);
    // Months are counted for the whole period and for each break separately, then subtracted; they
    // are not derived from the net days. A net of 30 months gives 2 years and 6 months.
    const int net = std::max(0, serviceMonths(start, end) - leaveMonths);
    s.years = net / 12;
    s.months = net - 12 * s.years;
    return s;
}

namespace {

// The field must exist in the definition, as the result of indexOf is used unchecked.
// readEmployees tests its names before it calls this.
db::Column column(const db::TableDef &def, const char *name)
{
    return def.fields[def.indexOf(QString::fromLatin1(name))];
}

// Year first and zero-padded, so that comparing the text with leftdate in SQL follows the
// calendar.
QString stored(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }

struct Employee {
    qint64 recno = 0;
    QString salesno;
    QDate start;
    int tyear = 0, tmonth = 0;
    Decimal spday;
    std::vector<ServiceBreak> breaks;
};

// SALES of the range in service, each with its SALEFT rows: one statement.
std::optional<std::vector<Employee>> readEmployees(Database &db, const SeniorityBatch &b)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), left = db.tableDef(u"SALEFT");
    if (!sales || !left)
        return std::nullopt;
    // The fields are tested up front because the statement names them and column() relies on them.
    // One absent field makes the whole read fail.
    for (const char *f : {"salesno", "startdate", "leftdate", "npaytype", "tyear", "tmonth", "spday"})
        if (sales->indexOf(QString::fromLatin1(f)) < 0)
            return std::nullopt;
    for (const char *f : {"salesno", "tradedate", "backdate"})
        if (left->indexOf(QString::fromLatin1(f)) < 0)
            return std::nullopt;
    const db::Column salesno = column(*sales, "salesno");
    // This list describes the selected values after _recno and must keep the order of the SELECT.
    // The positions row.values[0] to [6] below depend on it as well.
    QList<db::Column> columns;
    for (const char *f : {"salesno", "startdate", "tyear", "tmonth", "spday"})
        columns << column(*sales, f);
    db::Column from = column(*left, "tradedate"), to = column(*left, "backdate");
    // The two dates take the alias names that the statement gives them.
    from.name = QStringLiteral("bfrom");
    to.name = QStringLiteral("bto");
    columns << from << to;
    // The LEFT JOIN keeps employees without a break and returns one row for each break of the
    // others. An employee with three breaks therefore comes back three times, with the same
    // _recno.
    const QString sql =
        QStringLiteral("SELECT s.\"_recno\", s.salesno, s.startdate, s.tyear, s.tmonth, s.spday, "
                       "l.tradedate AS bfrom, l.backdate AS bto FROM "
                       "(SELECT \"_recno\", salesno, startdate, tyear, tmonth, spday FROM \"SALES\" WHERE %1 "
                       "AND ((leftdate = '' AND npaytype = 0) OR (leftdate <> '' AND leftdate >= ?))) s "
                       "LEFT JOIN \"SALEFT\" l ON l.salesno = s.salesno ORDER BY s.\"_recno\"")
            .arg(employeeRange(db, salesno, b.fromEmployee, b.toEmployee));
    // The values follow the placeholders: the two bounds of the employee range, then the date
    // compared with leftdate.
    const std::optional<db::Cursor> rows =
        db.query(sql, {notNull(b.fromEmployee), notNull(b.toEmployee), stored(b.today)}, columns);
    if (!rows)
        return std::nullopt;
    std::vector<Employee> out;
    // Maps a record number to its position in out. A position stays valid when the vector grows,
    // where a pointer or reference would not.
    QHash<qint64, size_t> at;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const db::Cursor::Row &row = rows->rows()[size_t(rows->rowIndex(i))];
        auto it = at.constFind(row.recno);
        if (it == at.constEnd()) {
            Employee e;
            e.recno = row.recno;
            e.salesno = row.values[0].toString();
            e.start = row.values[1].toDate();
            e.tyear = int(row.values[2].value<Decimal>().toLongLong());
            e.tmonth = int(row.values[3].value<Decimal>().toLongLong());
            e.spday = row.values[4].value<Decimal>();
            it = at.insert(row.recno, out.size());
            out.push_back(std::move(e));
        }
        // An employee without a SALEFT row arrives here with two empty dates and gets no break. A
        // break with only one date filled is dropped too.
        const QDate bf = row.values[5].toDate(), bt = row.values[6].toDate();
        if (bf.isValid() && bt.isValid())
            out[*it].breaks.push_back({bf, bt});
    }
    // In employee-number order (CP950 bytes), as the batch walks them.
    std::stable_sort(out.begin(), out.end(), [](const Employee &a, const Employee &b) {
        return db::big5Bytes(a.salesno) < db::big5Bytes(b.salesno);
    });
    return out;
}

} // namespace

SeniorityOutcome runSeniorityBatch(Database &db, const SeniorityBatch &b, int *count)
{
    msgbox(QStringLiteral("C處理中,請稍待 "));
    auto notSaved = [] {
        msgbox(QStringLiteral("S存檔不成功,請重新計算!"));
        return SeniorityOutcome::NotSaved;
    };
    const std::optional<std::vector<Employee>> employees = readEmployees(db, b);
    const bool leave = b.option == 2 || b.option == 3;
    // Without leave days to compute, an empty table stands in for TYM, so that an empty optional
    // can only mean a failed read.
    const std::optional<LeaveTable> table = leave ? LeaveTable::read(db) : std::optional<LeaveTable>(LeaveTable());
    if (!employees || !table)
        return notSaved();
    // Set once the reads have succeeded and before the write, so the caller has the number even if
    // the write then fails.
    if (count)
        *count = int(employees->size());

    // The fields written, by option.
    static const Counter kYears{QLatin1StringView("tyear"), {}, {}, 4, 0};
    static const Counter kMonths{QLatin1StringView("tmonth"), {}, {}, 2, 0};
    static const Counter kDays{QLatin1StringView("tduring"), {}, {}, 6, 0};
    static const Counter kDue{QLatin1StringView("spdaydue"), {}, {}, 10, 5};
    static const Counter kBalance{QLatin1StringView("spday"), {}, {}, 10, 5};
    std::vector<Counter> fields;
    if (b.option == 1 || b.option == 3)
        fields = {kYears, kMonths, kDays};
    if (leave) {
        fields.push_back(kDue);
        if (b.reset)
            fields.push_back(kBalance);
    }
    // An option other than 1, 2 or 3 selects no field and ends as not saved.
    if (fields.empty())
        return notSaved();

    // The values of each row must be pushed in the order of fields, as only their position ties
    // the two together. Option 3 with reset gives five: tyear, tmonth, tduring, spdaydue, spday.
    SalesValues rows;
    rows.reserve(employees->size());
    for (const Employee &e : *employees) {
        std::vector<Decimal> values;
        int years = e.tyear, months = e.tmonth;
        if (b.option == 1 || b.option == 3) {
            // Fresh seniority also replaces the stored years and months for the leave lookup
            // below, so option 3 uses the values it is about to write.
            const Seniority s = netSeniority(e.start, b.end, e.breaks);
            values = {Decimal(s.years), Decimal(s.months), Decimal(s.days)};
            years = s.years;
            months = s.months;
        } else if (b.automaticSeniority) {
            // These years and months serve only the lookup; option 2 does not write them. Without
            // automatic seniority the stored tyear and tmonth are used.
            years = e.start.isValid() ? getcalynew(e.start, b.today, u"1") : 0;
            months = e.start.isValid() ? getcalynew(e.start, b.today, u"2") : 0;
        }
        if (leave) {
            // For 3 years and 2 months, current is looked up with "0302" and last with "0202". At
            // 0 years the previous key would start with "99" and find the top of the table, so
            // last stays 0.
            const Decimal current = table->entitlement(seniorityKey(years, months));
            // Under one year of service there is no step of last year.
            const Decimal last = years >= 1 ? table->entitlement(seniorityKey(years - 1, months)) : Decimal();
            // e.spday is the balance as read. With reset the result replaces it, so the next run
            // carries over from this result.
            const Decimal due = dueDays(b.policy, e.spday, last, current);
            values.push_back(due);
            if (b.reset)
                values.push_back(due);
        }
        rows.emplace_back(e.recno, std::move(values));
    }
    if (!writeSalesFields(db, fields, rows))
        return notSaved();
    msgbox(QStringLiteral("S資料計算完成"));
    return SeniorityOutcome::Done;
}

QString punrestOrderCaption(int order)
{
    // The same numbers as in the sort of punrestRows, with the same fallback to department.
    switch (order) {
    case 2: return QStringLiteral("依員工代號");
    case 3: return QStringLiteral("依到職日");
    case 4: return QStringLiteral("依年資");
    default: return QStringLiteral("依部門");
    }
}

std::optional<db::Cursor> punrestRows(Database &db, const UnrestSelection &s)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES");
    if (!sales)
        return std::nullopt;
    // Field list and select list are built from the same definition in the same order, so each
    // value meets its own column. The two joined names follow at the end of both.
    QList<db::Column> columns = sales->fields;
    QStringList select;
    for (const db::Column &c : sales->fields)
        select << QStringLiteral("e.") + Database::quote(c.name);
    columns << character("deptname", 20) << character("jobgrade", 20);
    // deptno and jobno also exist in the joined tables, so the quoted name in the condition is
    // replaced by one qualified with e.
    auto range = [&](const char *field, const QString &from, const QString &to) {
        QString r = employeeRange(db, sales->fields[sales->indexOf(QString::fromLatin1(field))], from.trimmed(),
                                  to.trimmed());
        return r.replace(Database::quote(QString::fromLatin1(field)), QStringLiteral("e.") + QString::fromLatin1(field));
    };
    // The four texts go in with a single arg call, so a percent sign inside an inserted text is
    // not taken for a marker.
    const QString sql =
        QStringLiteral("SELECT e.\"_recno\", %1, COALESCE(d.deptname, '') AS deptname, COALESCE(j.jobgrade, '') AS jobgrade "
                       "FROM \"SALES\" e LEFT JOIN \"DEPT\" d ON d.deptno = e.deptno "
                       "LEFT JOIN \"JOBGRADE\" j ON j.jobno = e.jobno "
                       "WHERE e.leftdate = '' AND %2 AND %3 AND %4")
            .arg(select.join(QStringLiteral(", ")), range("salesno", s.salesFrom, s.salesTo),
                 range("deptno", s.deptFrom, s.deptTo), range("jobno", s.jobFrom, s.jobTo));
    std::optional<db::Cursor> rows =
        db.query(sql,
                 {notNull(s.salesFrom.trimmed()), notNull(s.salesTo.trimmed()), notNull(s.deptFrom.trimmed()),
                  notNull(s.deptTo.trimmed()), notNull(s.jobFrom.trimmed()), notNull(s.jobTo.trimmed())},
                 columns);
    // TYM is read only if the rows arrived and the days are to come from it; otherwise an empty
    // table stands in.
    std::optional<LeaveTable> table = rows && !s.dueFromEmployee ? LeaveTable::read(db) : LeaveTable();
    if (!rows || !table)
        return std::nullopt;
    const int tyear = rows->columnIndex(u"tyear"), tmonth = rows->columnIndex(u"tmonth"),
              start = rows->columnIndex(u"startdate"), spday = rows->columnIndex(u"spday"),
              due = rows->columnIndex(u"spdaydue"), drv = rows->columnIndex(u"otherdrvid"),
              lang = rows->columnIndex(u"langoth");
    auto &all = rows->rows();
    for (db::Cursor::Row &r : all) {
        // Must come before the lookup, the year filter and the sort, which all use the tyear set
        // here.
        if (s.automaticSeniority) {
            const QDate d = r.values[start].toDate();
            r.values[tyear] = QVariant::fromValue(Decimal(d.isValid() ? getcalynew(d, s.today, u"1") : 0));
            r.values[tmonth] = QVariant::fromValue(Decimal(d.isValid() ? getcalynew(d, s.today, u"2") : 0));
        }
        const int y = int(r.values[tyear].value<Decimal>().toLongLong());
        const int m = int(r.values[tmonth].value<Decimal>().toLongLong());
        r.values[spday] = QVariant::fromValue(s.dueFromEmployee ? r.values[due].value<Decimal>()
                                                                : table->entitlement(seniorityKey(y, m)));
        // Both columns carry a fixed word in place of the employee's own value, and are passed
        // over where SALES does not have them.
        if (drv >= 0)
            r.values[drv] = QStringLiteral("年");
        if (lang >= 0)
            r.values[lang] = QStringLiteral("月");
    }
    // Both bounds are included, so 3 to 5 keeps 3, 4 and 5. An upper bound of 0 switches the
    // filter off whatever the lower one says.
    if (s.yearTo != 0)
        std::erase_if(all, [&](const db::Cursor::Row &r) {
            const int y = int(r.values[tyear].value<Decimal>().toLongLong());
            return y < s.yearFrom || y > s.yearTo;
        });
    const int salesno = rows->columnIndex(u"salesno"), deptno = rows->columnIndex(u"deptno");
    // Sorting by employee number first lets the stable sort below keep that order among equal
    // departments, dates or years.
    std::stable_sort(all.begin(), all.end(), [&](const db::Cursor::Row &a, const db::Cursor::Row &b) {
        return db::big5Bytes(a.values[salesno].toString()) < db::big5Bytes(b.values[salesno].toString());
    });
    std::stable_sort(all.begin(), all.end(), [&](const db::Cursor::Row &a, const db::Cursor::Row &b) {
        switch (s.order) {
        // Treating all rows as equal leaves the employee-number order untouched.
        case 2: return false;
        case 3: {
            const QDate x = a.values[start].toDate(), y = b.values[start].toDate();
            // Employees without a start date get -1 and come first.
            return (x.isValid() ? x.toJulianDay() : -1) < (y.isValid() ? y.toJulianDay() : -1);
        }
        // Only whole years are compared; months do not affect the order.
        case 4: return a.values[tyear].value<Decimal>() < b.values[tyear].value<Decimal>();
        default: return db::big5Bytes(a.values[deptno].toString()) < db::big5Bytes(b.values[deptno].toString());
        }
    });
    // The rows were changed, removed and reordered directly in the cursor's storage, so it is
    // invalidated before it is placed on the first row.
    rows->invalidate();
    rows->first();
    return rows;
}

} // namespace qevra::attendance
