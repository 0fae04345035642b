/*
 * Brings the attendance counters kept in SALES into line with the day lines, or sets them to zero,
 * for a range of employees. A rebuild first reads the sums, the employees and, where needed, the
 * leave table, then works out and checks every new value, and only then writes them all in one
 * transaction. The public entry holds a CountersLock around either path and turns the outcome into
 * a message. The last two functions pack and unpack the option and period as one text.
 */
#include "attendance/counterrebuild.h"
#include "attendance/counters.h"
#include "attendance/daylinesums.h"
#include "attendance/employeerange.h"
#include "attendance/specialleave.h"
#include "database/database.h"
#include "database/multirow.h"
#include "runtime/msgbox.h"
#include <algorithm>
#include <functional>

namespace qevra::attendance {
namespace {

using db::Database;

// Runs the writes as one unit: they count only if the callback returns true and the commit
// succeeds. Any other course is rolled back and reported as NotSaved.
RebuildOutcome inTransaction(Database &db, const std::function<bool()> &writes)
{
    if (!db.transaction())
        return RebuildOutcome::NotSaved;
    if (!writes()) {
        db.rollback();
        return RebuildOutcome::NotSaved;
    }
    if (!db.commit()) {
        db.rollback();
        return RebuildOutcome::NotSaved;
    }
    return RebuildOutcome::Done;
}

RebuildOutcome reset(Database &db, const db::TableDef &sales, const CounterRebuild &r)
{
    QStringList sets;
    // Counters of leave still due are zeroed only when the request asks for them to be updated;
    // the others are zeroed each time.
    for (const Counter &c : counters())
        if (!c.dueLeft || r.updateDue)
            sets << Database::quote(QString(c.counter)) + QStringLiteral(" = 0");
    // The condition on leftdate belongs to this path alone; readEmployees() selects by the
    // employee range without it.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4 = ''")
                            .arg(Database::quote(sales.name), sets.join(QStringLiteral(", ")),
                                 employeeRange(db, sales.fields[sales.indexOf(u"salesno")], r.fromEmployee, r.toEmployee),
                                 Database::quote(QStringLiteral("leftdate")));
    return inTransaction(db, [&] { return db.exec(sql, {notNull(r.fromEmployee), notNull(r.toEmployee)}); });
}

struct Employee {
    qint64 recno = 0;
    QString salesno;
    Decimal spdaydue;
    QString service; // tyear and tmonth, two digits each
};

// Gives nullopt when the query fails, but an empty list when no employee lies in the range, so the
// caller can tell an error from nothing to do.
std::optional<std::vector<Employee>> readEmployees(Database &db, const db::TableDef &sales, const CounterRebuild &r)
{
    QList<db::Column> columns;
    QStringList select{QStringLiteral("\"_recno\"")};
    // This order fixes the indexes 0 to 3 used on row.values below; the row id is selected ahead
    // of them but read from row.recno.
    for (const char *f : {"salesno", "spdaydue", "tyear", "tmonth"}) {
        columns << sales.fields[sales.indexOf(QString::fromLatin1(f))];
        select << Database::quote(columns.back().name);
    }
    const std::optional<db::Cursor> rows = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(select.join(QStringLiteral(", ")), Database::quote(sales.name),
                 employeeRange(db, columns[0], r.fromEmployee, r.toEmployee)),
        {notNull(r.fromEmployee), notNull(r.toEmployee)}, columns);
    if (!rows)
        return std::nullopt;
    std::vector<Employee> out;
    out.reserve(rows->rowCount());
    for (int i = 0; i < rows->rowCount(); ++i) {
        const db::Cursor::Row &row = rows->rows()[rows->rowIndex(i)];
        Employee e;
        e.recno = row.recno;
        e.salesno = row.values[0].toString();
        e.spdaydue = row.values[1].value<Decimal>();
        e.service = seniorityKey(int(row.values[2].value<Decimal>().toLongLong()),
                                 int(row.values[3].value<Decimal>().toLongLong()));
        out.push_back(std::move(e));
    }
    return out;
}

using NewValues = SalesValues;

// The new values by row id, many rows a statement (multirow.h).
bool writeValues(Database &db, const QString &table, std::span<const Counter> set, const NewValues &rows)
{
    // Values are matched to fields by position, so each row must list its values in the order of
    // `set`.
    QStringList fields;
    for (const Counter &c : set)
        fields << QString(c.counter);
    std::vector<db::RowUpdate> updates;
    updates.reserve(rows.size());
    for (const auto &[recno, values] : rows) {
        QVariantList v;
        v.reserve(qsizetype(values.size()));
        for (const Decimal &d : values)
            v << QVariant::fromValue(d);
        updates.push_back({recno, std::move(v)});
    }
    return db::updateRows(db, table, fields, updates);
}

RebuildOutcome rebuild(Database &db, const db::TableDef &sales, const CounterRebuild &r)
{
    QStringList lineFields;
    for (const Counter &c : rebuiltCounters())
        lineFields << QString(c.line);
    const std::optional<DayLineSums> sums = DayLineSums::read(db, notNull(r.fromEmployee), notNull(r.toEmployee),
                                                              r.from, r.to, nullptr, lineFields, false);
    // Each read runs only if the one before it succeeded. The leave table is needed only when due
    // leave is updated and does not come from the employee's own spdaydue.
    const std::optional<std::vector<Employee>> employees = sums ? readEmployees(db, sales, r) : std::nullopt;
    std::optional<LeaveTable> due;
    if (employees && r.updateDue && !r.dueFromEmployee)
        due = LeaveTable::read(db);
    if (!sums || !employees || (r.updateDue && !r.dueFromEmployee && !due))
        return RebuildOutcome::NotSaved;

    const std::span<const Counter> set = r.updateDue ? counters() : rebuiltCounters();
    std::vector<int> at;
    // Position i here belongs to counter i of `set`, which spares looking up the field names again
    // for each employee.
    for (const Counter &c : set)
        at.push_back(sums->fieldIndex(QString(c.line)));
    const int taken = sums->fieldIndex(u"spday");

    // The new values, all checked before anything is written.
    NewValues rows;
    for (const Employee &e : *employees) {
        const DayLineSums::Employee *s = sums->find(e.salesno);
        // An employee without an entry in the sums is left out, so the stored counters stay as
        // they are and are not zeroed.
        if (!s)
            continue;
        std::vector<Decimal> values;
        for (size_t i = 0; i < set.size(); ++i) {
            const Counter &c = set[i];
            // Leave still due is the entitlement less the special leave taken: 14 days with 3.5
            // taken leave 10.5. Every other counter is simply the sum of its day-line field.
            const Decimal v = c.dueLeft ? (r.dueFromEmployee ? e.spdaydue : due->entitlement(e.service)) - s->sums[taken]
                                        : s->sums[at[i]];
            // One value too wide for its column ends the whole run. Nothing has been written by
            // then, so there is nothing to roll back.
            if (!v.fitsNumeric(c.width, c.decimals)) {
                // The two texts number their places differently: %2 is the counter in the Chinese
                // one and the total in the English one, hence the different order of arguments.
                msgbox(QStringLiteral("S員工代號:%1 累計欄位 %2 = %3 超出欄位範圍,出勤累計未更新!")
                           .arg(e.salesno, QString(c.counter), v.toString(c.decimals)),
                       QStringLiteral("SEmployee %1: the total %2 of %3 does not fit the counter; no counter was changed.")
                           .arg(e.salesno, v.toString(c.decimals), QString(c.counter)));
                return RebuildOutcome::Overflow;
            }
            values.push_back(v);
        }
        rows.emplace_back(e.recno, std::move(values));
    }
    // Nothing to write counts as success, and the user still sees the closing message.
    if (rows.empty())
        return RebuildOutcome::Done;

    return inTransaction(db, [&] { return writeValues(db, sales.name, set, rows); });
}

// Every field the rebuild names is a field of SALES.
bool knowsFields(const std::optional<db::TableDef> &sales)
{
    // Has to pass before reset() or rebuild() runs, since both use the result of indexOf() as an
    // index into sales.fields without testing it for -1.
    if (!sales)
        return false;
    for (const char *f : {"salesno", "leftdate", "spdaydue", "tyear", "tmonth"})
        if (sales->indexOf(QString::fromLatin1(f)) < 0)
            return false;
    for (const Counter &c : counters())
        if (sales->indexOf(QString(c.counter)) < 0)
            return false;
    return true;
}

} // namespace

bool writeSalesFields(Database &db, std::span<const Counter> fields, const SalesValues &rows)
{
    // An empty set succeeds without opening a transaction.
    if (rows.empty())
        return true;
    return inTransaction(db, [&] { return writeValues(db, QStringLiteral("SALES"), fields, rows); }) == RebuildOutcome::Done;
}

RebuildOutcome rebuildCounters(Database &db, const CounterRebuild &request)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES");
    // Lives until the function returns, so the reading, the writing and the closing message all
    // fall within it.
    CountersLock lock(db);
    msgbox(QStringLiteral("C處理中,請稍待 "));
    RebuildOutcome outcome = RebuildOutcome::NotSaved;
    if (knowsFields(sales))
        outcome = request.rebuild ? rebuild(db, *sales, request) : reset(db, *sales, request);
    // Overflow gets no message here because rebuild() has already named the employee and the
    // counter. A SALES table lacking a needed field ends as NotSaved.
    if (outcome == RebuildOutcome::NotSaved)
        msgbox(QStringLiteral("S存檔不成功,請重新計算!"));
    else if (outcome == RebuildOutcome::Done)
        msgbox(QStringLiteral("S資料計算完成"));
    return outcome;
}

QString getsawkResult(int option, const QDate &from, const QDate &to, datetext::Mode mode)
{
    // The option must be a single digit, because readGetsawk() cuts the text at fixed positions;
    // an option of 12 would shift both dates by one character.
    return QStringLiteral("Y") + QString::number(option) + datetext::format(from, mode) + datetext::format(to, mode);
}

std::optional<GetsawkChoice> readGetsawk(QStringView result, datetext::Mode mode)
{
    if (result.isEmpty() || result.front() != u'Y' || result.size() < 2)
        return std::nullopt;
    GetsawkChoice c;
    c.option = result[1].digitValue();
    // The dates start at index 2, after the "Y" and the option, and each takes kDateWidth
    // characters. The mode must be the one the text was written with.
    c.from = datetext::parse(result.mid(2, datetext::kDateWidth), mode);
    c.to = datetext::parse(result.mid(2 + datetext::kDateWidth, datetext::kDateWidth), mode);
    return c;
}

} // namespace qevra::attendance
