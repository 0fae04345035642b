/*
 * Turns the WKDITEM lines of a period into exact totals per employee, either all at once
 * (DayLineSums) or one employee per call (DayLineStream). Both start from the same plan, which
 * checks the table definition, picks the columns and builds the filter with its values. On
 * PostgreSQL a grouped query then does the summing; otherwise the lines are read and added up here
 * as 128-bit whole units. The two ways have to agree, so a change to the shift classes must be
 * made in both. A failed read is reported through the error text.
 */
#include "attendance/daylinesums.h"
#include "attendance/employeerange.h"
#include "database/big5key.h"
#include "database/database.h"
#include "database/rowreader.h"
#include <algorithm>

namespace qevra::attendance {
namespace {

using db::Database;

// 5 March 2024 becomes "20240305", so comparing the texts compares the dates. An invalid date
// gives an empty string that is not null.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("");
}

// Returns false so that a caller can report and leave in one statement; a caller that wants no
// text passes a null error.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = QStringLiteral("WKDITEM: ") + why;
    return false;
}

} // namespace

// The steps shared by the full read and the stream. It is a friend of DayLineSums, which lets it
// fill the private members directly.
struct DayLineSumsReader {
    struct Plan {
        std::optional<db::TableDef> def;        // the pointers below are into its fields
        const db::Column *salesCol = nullptr;
        const db::Column *workdayCol = nullptr;
        std::vector<const db::Column *> summed; // the fields of DayLineSums::fields()
        QStringList fields;
        QString from;                            // FROM ... WHERE ... of the lines
        QVariantList params;
        bool byShiftClass = true;
    };

    // The statement of the lines and what it sums. Built in place: `p` is not moved after.
    static bool plan(Database &db, const QString &fromEmployee, const QString &toEmployee, const QDate &from,
                     const QDate &to, const QStringList &wanted, bool byShiftClass, const QString &slipDept, Plan &p,
                     QString *error)
    {
        // The definition is stored in the plan first and the column pointers are taken from that
        // stored copy, so they live as long as the plan does.
        p.def = db.tableDef(u"WKDITEM");
        const db::TableDef *def = p.def ? &*p.def : nullptr;
        const int salesAt = def ? def->indexOf(u"salesno") : -1;
        const int workdayAt = def ? def->indexOf(u"workday") : -1;
        // A missing definition leaves salesAt at -1, so the test stops there and def is not
        // dereferenced. The other names are checked because the SQL text uses them directly.
        if (salesAt < 0 || workdayAt < 0 || def->indexOf(u"tradedate") < 0 || def->indexOf(u"worktype") < 0)
            return fail(error, QStringLiteral("not in the catalogue"));
        const QList<db::Column> &fields = def->fields;
        p.salesCol = &fields[salesAt];
        p.workdayCol = &fields[workdayAt];
        p.byShiftClass = byShiftClass;
        for (const db::Column &c : fields) {
            // A requested name that is unknown or not numeric is skipped without an error. The
            // result follows the table's order, not the order of the request, so callers should
            // look positions up with fieldIndex().
            if (c.type != db::FieldType::Numeric || (!wanted.isEmpty() && !wanted.contains(c.name)))
                continue;
            p.fields << c.name;
            p.summed.push_back(&c);
        }
        const QString tradedate = Database::quote(QStringLiteral("tradedate"));
        QString deptFilter;
        // Values are bound by position: the two dates, the two ends of the employee range, then
        // the department if there is one. This order has to match the placeholders in p.from.
        p.params = {dateText(from), dateText(to), notNull(fromEmployee), notNull(toEmployee)};
        if (!slipDept.trimmed().isEmpty()) {
            // Only lines whose slip is of the department; a line without a slip drops out.
            deptFilter = QStringLiteral(" AND %1 IN (SELECT %1 FROM %2 WHERE %3 = ?)")
                             .arg(Database::quote(QStringLiteral("tradeno")), Database::quote(QStringLiteral("WKDAY")),
                                  Database::quote(QStringLiteral("deptno")));
            p.params << slipDept.trimmed();
        }
        p.from = QStringLiteral("FROM %1 WHERE %2 >= ? AND %2 <= ? AND %3%4")
                     .arg(Database::quote(def->name), tradedate,
                          employeeRange(db, *p.salesCol, fromEmployee, toEmployee), deptFilter);
        return true;
    }

    // PostgreSQL sums its numerics exactly and cheaply: one grouped query,
    // a row an employee.
    static QString groupedSql(const Plan &p, QList<db::Column> *columns)
    {
        // The select list and the column list must grow in step, because rows are read back by
        // position. With three summed fields, salesno is column 0, s0 to s2 are 1 to 3, and the
        // classes c0 to c5 are 4 to 9.
        const QString salesno = Database::quote(p.salesCol->name);
        const QString worktype = Database::quote(QStringLiteral("worktype"));
        QStringList select{salesno};
        *columns = {*p.salesCol};
        // Describes a computed column to the reader, which has no table definition for it; the
        // scale is that of the summed field, so no decimals are lost.
        auto sumColumn = [&](const QString &name, int scale) {
            db::Column c;
            c.name = name;
            c.type = db::FieldType::Numeric;
            c.width = 20;
            c.decimals = scale;
            *columns << c;
        };
        for (int i = 0; i < int(p.summed.size()); ++i) {
            const QString name = QStringLiteral("s%1").arg(i);
            select << QStringLiteral("SUM(%1) AS %2").arg(Database::quote(p.summed[i]->name), name);
            sumColumn(name, p.summed[i]->decimals);
        }
        const QString workday = Database::quote(p.workdayCol->name);
        // The conditions do not overlap, so a line's workday goes into at most one class. A null
        // code meets none of them, not even NOT IN, so the classes can add up to less than the
        // workday total.
        const QString classes[kShiftClasses] = {
            QStringLiteral("%1 IN ('', 'A')").arg(worktype), QStringLiteral("%1 = 'B'").arg(worktype),
            QStringLiteral("%1 = 'C'").arg(worktype),        QStringLiteral("%1 = 'D'").arg(worktype),
            QStringLiteral("%1 = 'E'").arg(worktype),
            QStringLiteral("%1 NOT IN ('', 'A', 'B', 'C', 'D', 'E')").arg(worktype)};
        for (int k = 0; p.byShiftClass && k < kShiftClasses; ++k) {
            const QString name = QStringLiteral("c%1").arg(k);
            select << QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS %3").arg(classes[k], workday, name);
            sumColumn(name, p.workdayCol->decimals);
        }
        return QStringLiteral("SELECT %1 %2 GROUP BY %3").arg(select.join(QStringLiteral(", ")), p.from, salesno);
    }

    // Relies on the column order set by groupedSql(). Without shift classes the array keeps its
    // default values.
    static DayLineSums::Employee groupedRow(const db::RowReader &rows, const Plan &p)
    {
        DayLineSums::Employee e;
        e.salesno = rows.text(0);
        const int fieldCount = int(p.summed.size());
        e.sums.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            e.sums.push_back(rows.number(1 + i));
        for (int k = 0; p.byShiftClass && k < kShiftClasses; ++k)
            e.workdayByClass[k] = rows.number(1 + fieldCount + k);
        return e;
    }

    static bool grouped(Database &db, const Plan &p, DayLineSums &s, QString *error)
    {
        QList<db::Column> columns;
        const QString sql = groupedSql(p, &columns);
        db::RowReader rows(db, sql, p.params, columns);
        while (rows.next())
            s.m_employees.push_back(groupedRow(rows, p));
        // next() returns false at the end of the rows and on an error alike, so ok() has to be
        // asked after the loop.
        return rows.ok() || fail(error, rows.error());
    }

    // SQLite holds binary numbers: a plain read of the lines, summed here
    // exactly in whole units of each field's scale. Cheaper than grouped sums
    // of scaled and rounded values, which SQLite sorts by employee first.
    struct PlainRead {
        QString sql;
        QList<db::Column> columns;
        // Starts with the fields of Plan::summed in the same order, so an index below the number
        // of summed fields means the same column in both.
        std::vector<const db::Column *> read; // the summed fields, and the workday when it is not one
        int workdayRead = -1;                 // the workday column of the read
        // Number of totals kept per employee. Room for the classes is included even when they are
        // not wanted, which keeps the layout the same in both cases.
        int stride() const { return int(read.size()) + kShiftClasses; }
    };

    static PlainRead plainRead(const Plan &p)
    {
        PlainRead r;
        QStringList select{Database::quote(p.salesCol->name), Database::quote(QStringLiteral("worktype"))};
        r.read = p.summed;
        // Comparing addresses is enough, since both pointers lead into the field list of the same
        // table definition.
        for (int i = 0; i < int(r.read.size()); ++i)
            if (r.read[i] == p.workdayCol)
                r.workdayRead = i;
        // The classes need the workday even if the caller did not ask for it. It is appended last
        // so that the positions of the summed fields stay put, and fromUnits() leaves it out of
        // the reported sums.
        if (p.byShiftClass && r.workdayRead < 0) {
            r.read.push_back(p.workdayCol);
            r.workdayRead = int(r.read.size()) - 1;
        }
        for (const db::Column *c : r.read)
            select << Database::quote(c->name);
        r.sql = QStringLiteral("SELECT %1 %2").arg(select.join(QStringLiteral(", ")), p.from);
        // The shift code as stored (its class ignores trailing blanks).
        db::Column worktype;
        worktype.name = QStringLiteral("worktype");
        worktype.type = db::FieldType::Memo;
        r.columns = {*p.salesCol, worktype};
        for (const db::Column *c : r.read)
            r.columns << *c;
        return r;
    }

    // The class of a line's shift code; a short ASCII code from its stored
    // bytes, without making its text.
    static int lineClass(const db::RowReader &q)
    {
        // Bytes below 0x80 have the same value in UTF-16, so they can be widened one by one: the
        // byte 0x42 becomes 'B'. A code that is longer than the buffer, not ASCII or not available
        // as bytes takes the slower way through text() below.
        const char *b = nullptr;
        int n = 0;
        char16_t code[16];
        if (q.bytes(1, &b, &n) && n <= 16) {
            bool ascii = true;
            for (int i = 0; i < n; ++i) {
                ascii = ascii && static_cast<unsigned char>(b[i]) < 0x80;
                code[i] = char16_t(static_cast<unsigned char>(b[i]));
            }
            if (ascii)
                return shiftClass(QStringView(code, n));
        }
        return shiftClass(q.text(1));
    }

    // A line added to its employee's sums: each value in whole units of its
    // field's scale, as the table layer reads it.
    static void addLine(const db::RowReader &q, const Plan &p, const PlainRead &r, __int128 *sum)
    {
        const int readCount = int(r.read.size());
        // Columns 0 and 1 are the employee number and the shift code, so the values start at 2. At
        // a scale of 2, a value of 1.25 adds 125 units.
        q.addUnits(2, readCount, sum);
        // Class totals follow the field totals. With four columns read, class A is at index 4 and
        // class F at index 9.
        if (p.byShiftClass && !q.isNull(1)) // a null code is of no class, as in SQL
            sum[readCount + lineClass(q)] += q.units(2 + r.workdayRead);
    }

    static void fromUnits(const __int128 *sum, const Plan &p, const PlainRead &r, DayLineSums::Employee &emp)
    {
        const int fieldCount = int(p.summed.size());
        // The stream's caller usually passes the same Employee again, so the old sums are dropped
        // here, and the loop below overwrites every class, with zero when classes are off.
        emp.sums.clear();
        emp.sums.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            emp.sums.push_back(Decimal::fromUnits(sum[i], r.read[i]->decimals));
        for (int k = 0; k < kShiftClasses; ++k)
            emp.workdayByClass[k] = p.byShiftClass ? Decimal::fromUnits(sum[r.read.size() + k], p.workdayCol->decimals)
                                                   : Decimal();
    }

    static bool plain(Database &db, const Plan &p, DayLineSums &s, QString *error)
    {
        // The statement has no ORDER BY, so an employee's lines may be scattered; the hash finds
        // the block of totals that was started for the number earlier.
        const PlainRead r = plainRead(p);
        db::RowReader q(db, r.sql, p.params, r.columns);
        const int stride = r.stride();
        // One flat array in which employee e starts at e * stride: with a stride of 10, employee 2
        // owns 20 to 29.
        std::vector<__int128> units; // per employee: the read's sums, then the shift classes
        QHash<QString, int> group;   // salesno -> employee
        QString lastNo;
        int last = -1;
        // Needed for a blank employee number: Qt treats a null and an empty QString as equal, so
        // the first line would otherwise match lastNo and be added at index -1.
        bool first = true;
        while (q.next()) {
            const QString no = q.text(0);
            // Neighbouring lines are often of the same employee, and then the hash lookup is
            // skipped.
            if (first || no != lastNo) {
                first = false;
                auto it = group.constFind(no);
                if (it == group.constEnd()) {
                    it = group.insert(no, int(s.m_employees.size()));
                    DayLineSums::Employee e;
                    e.salesno = no;
                    s.m_employees.push_back(std::move(e));
                    // Adds a zeroed block for the new employee. This can move the array, so the
                    // address for addLine() is worked out again for each line instead of being
                    // kept.
                    units.resize(units.size() + size_t(stride), 0);
                }
                lastNo = no;
                last = *it;
            }
            addLine(q, p, r, units.data() + size_t(last) * size_t(stride));
        }
        // Checked before any conversion, so that totals of a read that broke off are not passed
        // on.
        if (!q.ok())
            return fail(error, q.error());
        for (int e = 0; e < int(s.m_employees.size()); ++e)
            fromUnits(units.data() + size_t(e) * size_t(stride), p, r, s.m_employees[e]);
        return true;
    }

    static std::optional<DayLineSums> read(Database &db, const QString &fromEmployee, const QString &toEmployee,
                                           const QDate &from, const QDate &to, QString *error,
                                           const QStringList &wanted, bool byShiftClass,
                                           const QString &slipDept = {})
    {
        DayLineSums s;
        // The plan has to outlive the reading below, since the column pointers lead into it; the
        // result itself keeps only names and values.
        Plan p;
        if (!plan(db, fromEmployee, toEmployee, from, to, wanted, byShiftClass, slipDept, p, error))
            return std::nullopt;
        s.m_fields = p.fields;
        const bool ok = db.backend() == db::Backend::Postgres ? grouped(db, p, s, error) : plain(db, p, s, error);
        if (!ok)
            return std::nullopt;
        // In the order of employee numbers, sorted here rather than by the server's sort key.
        std::vector<std::pair<QByteArray, int>> keys;
        keys.reserve(s.m_employees.size());
        // The sort key is the Big5 form of the number, because the order of UTF-16 text can differ
        // from it for characters outside ASCII. The index carried along finds the employee again
        // after sorting.
        for (int i = 0; i < int(s.m_employees.size()); ++i)
            keys.emplace_back(db::big5Bytes(s.m_employees[i].salesno), i);
        std::sort(keys.begin(), keys.end());
        std::vector<DayLineSums::Employee> sorted;
        sorted.reserve(keys.size());
        for (const auto &[key, i] : keys) {
            // The position is recorded before the push, when sorted.size() is still the place the
            // employee will get, and before the move takes salesno away.
            s.m_index.insert(s.m_employees[i].salesno, int(sorted.size()));
            sorted.push_back(std::move(s.m_employees[i]));
        }
        s.m_employees = std::move(sorted);
        return s;
    }
};

// The statement ordered by employee: on PostgreSQL its groups, on SQLite its
// lines, summed while they are of one employee.
struct DayLineStream::State {
    // Filled in place by the constructor and not moved afterwards, because `plain` and `plan` hold
    // pointers into the plan's table definition.
    DayLineSumsReader::Plan plan;
    DayLineSumsReader::PlainRead plain;
    std::unique_ptr<db::RowReader> rows;
    bool grouped = false;
    bool pending = false; // SQLite: the row at hand is the next employee's first
    bool failed = false;
    QString error;
    std::vector<__int128> units;
    QByteArray stored; // the employee's number as the first of its lines stores it
    bool storedKnown = false;

    // The row at hand is of the employee `salesno`: the same stored bytes as
    // its first line, or else the same number once read.
    bool sameEmployee(const QString &salesno) const
    {
        const char *b = nullptr;
        int n = 0;
        // Equal bytes settle the matter without building a QString for the line; unequal bytes do
        // not, so the decoded text decides.
        if (storedKnown && rows->bytes(0, &b, &n) && QByteArrayView(b, n) == QByteArrayView(stored))
            return true;
        return rows->text(0) == salesno;
    }
};

DayLineStream::DayLineStream(Database &db, const QString &fromEmployee, const QString &toEmployee, const QDate &from,
                             const QDate &to, const QStringList &fields, bool byShiftClass)
    : m(std::make_unique<State>())
{
    // On failure no reader is created, and next() returns false from the first call.
    if (!DayLineSumsReader::plan(db, fromEmployee, toEmployee, from, to, fields, byShiftClass, {}, m->plan, &m->error)) {
        m->failed = true;
        return;
    }
    // next() closes an employee as soon as another number turns up, so all lines of one employee
    // must be adjacent. Without this order an employee could come out several times with part of
    // the totals each time.
    const QString order = QStringLiteral(" ORDER BY ") + db.orderExpression(*m->plan.salesCol, Database::quote(m->plan.salesCol->name));
    m->grouped = db.backend() == db::Backend::Postgres;
    if (m->grouped) {
        QList<db::Column> columns;
        const QString sql = DayLineSumsReader::groupedSql(m->plan, &columns);
        m->rows = std::make_unique<db::RowReader>(db, sql + order, m->plan.params, columns);
    } else {
        m->plain = DayLineSumsReader::plainRead(m->plan);
        // Sized once for a single employee and cleared for each new one.
        m->units.assign(size_t(m->plain.stride()), 0);
        m->rows = std::make_unique<db::RowReader>(db, m->plain.sql + order, m->plan.params, m->plain.columns);
    }
    if (!m->rows->ok()) {
        m->failed = true;
        m->error = QStringLiteral("WKDITEM: ") + m->rows->error();
    }
}

// Defined here, where State is complete, since unique_ptr needs the full type to delete it.
DayLineStream::~DayLineStream() = default;

const QStringList &DayLineStream::fields() const { return m->plan.fields; }
bool DayLineStream::ok() const { return !m->failed; }
const QString &DayLineStream::error() const { return m->error; }

// On PostgreSQL a row is a finished employee. Otherwise lines are added until the number changes,
// which means reading one line too far; that line is kept for the next call. Use `out` only when
// the result is true, as a failed read can leave partial sums in it.
bool DayLineStream::next(DayLineSums::Employee &out)
{
    if (m->failed || !m->rows)
        return false;
    db::RowReader &q = *m->rows;
    // Ends the stream for good: with the reader gone, later calls return false at the top. The
    // error text is taken before the reset, after which q must not be used.
    auto done = [&] {
        if (!q.ok()) {
            m->failed = true;
            m->error = QStringLiteral("WKDITEM: ") + q.error();
        }
        m->rows.reset();
        return false;
    };
    if (m->grouped) {
        if (!q.next())
            return done();
        out = DayLineSumsReader::groupedRow(q, m->plan);
        return true;
    }
    // For the lines E001, E001, E002 the first call stops on E002 and sets pending; the second
    // call then starts from that row. Calling q.next() there would skip it.
    if (!m->pending && !q.next())
        return done();
    m->pending = false;
    std::fill(m->units.begin(), m->units.end(), 0);
    out.salesno = q.text(0);
    const char *b = nullptr;
    int n = 0;
    m->storedKnown = q.bytes(0, &b, &n);
    // Copied, because the loop below moves the reader on while these bytes are still being
    // compared.
    if (m->storedKnown)
        m->stored = QByteArray(b, n);
    bool more = true;
    // The first line is already at hand, so it is added before the reader advances.
    do {
        DayLineSumsReader::addLine(q, m->plan, m->plain, m->units.data());
        more = q.next();
    } while (more && m->sameEmployee(out.salesno));
    DayLineSumsReader::fromUnits(m->units.data(), m->plan, m->plain, out);
    // Running out of rows still completes the last employee, who is returned as usual. Only a read
    // error turns the result into false.
    if (more)
        m->pending = true;
    else if (!q.ok()) {
        done();
        return false;
    }
    return true;
}

std::optional<DayLineSums> DayLineSums::read(Database &db, const QString &fromEmployee, const QString &toEmployee,
                                             const QDate &from, const QDate &to, QString *error,
                                             const QStringList &fields, bool byShiftClass)
{
    return DayLineSumsReader::read(db, fromEmployee, toEmployee, from, to, error, fields, byShiftClass);
}

std::optional<DayLineSums> DayLineSums::readOfSlipDepartment(Database &db, const QString &fromEmployee,
                                                             const QString &toEmployee, const QDate &from,
                                                             const QDate &to, const QString &dept, QString *error,
                                                             const QStringList &fields)
{
    return DayLineSumsReader::read(db, fromEmployee, toEmployee, from, to, error, fields, false, dept);
}

// Null means the employee had no line in the period. The pointer leads into the employee list of
// this object, so it must not be kept longer than the object.
const DayLineSums::Employee *DayLineSums::find(QStringView salesno) const
{
    const auto it = m_index.constFind(salesno.toString());
    return it == m_index.constEnd() ? nullptr : &m_employees[*it];
}

std::optional<Decimal> monthWorkingDays(Database &db, QStringView pmonth, QString *error)
{
    // A longer key is cut to its month: "20240315" looks up "202403".
    std::optional<db::Cursor> c =
        db.selectTable(u"HOLIDAY", u"holidayn", {{QStringLiteral("hmonth"), QStringLiteral("="), pmonth.left(6).toString()}});
    if (!c) {
        if (error)
            *error = QStringLiteral("HOLIDAY: ") + db.lastError();
        return std::nullopt;
    }
    // No calendar row is not an error here, so a caller that divides by the result has to deal
    // with 0 itself.
    return c->rowCount() ? c->value(u"hwkday").value<Decimal>() : Decimal();
}

} // namespace qevra::attendance
