#include "attendance/periodlists.h"

#include "attendance/columns.h"
#include "database/big5key.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qevra::attendance {

namespace {

using db::Database;

QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

void dateRange(const QString &field, const QDate &from, const QDate &to, QStringList *conds, QVariantList *params)
{
    if (from.isValid()) {
        *conds << field + QStringLiteral(" >= ?");
        *params << dateText(from);
    }
    if (to.isValid()) {
        *conds << field + QStringLiteral(" <= ?");
        *params << dateText(to);
    }
}

// The sort key of a value: text as CP950 bytes without trailing blanks,
// dates as yyyyMMdd, numbers in a fixed-width form that orders by value.
QByteArray keyOf(const QVariant &v, db::FieldType type)
{
    switch (type) {
    case db::FieldType::Date:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    case db::FieldType::Numeric:
    case db::FieldType::Integer: {
        const double d = v.canConvert<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
        return QByteArray::number(d + 1e15, 'f', 6).rightJustified(30, '0');
    }
    default:
        return db::big5Bytes(cp950::trimRight(v.toString()));
    }
}

QByteArray rowKey(const db::Cursor &rows, const db::Cursor::Row &row, const QList<int> &cols)
{
    QByteArray key;
    for (int c : cols) {
        key += keyOf(row.values[c], rows.columns()[c].type);
        key += '\0';
    }
    return key;
}

QList<int> indexes(const db::Cursor &rows, const QStringList &names)
{
    QList<int> out;
    for (const QString &n : names)
        if (int i = rows.columnIndex(n); i >= 0)
            out << i;
    return out;
}

Decimal decimalOf(const QVariant &v)
{
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    return Decimal::fromString(v.toString());
}

// The visible rows, by value.
std::vector<db::Cursor::Row> takeRows(db::Cursor &rows)
{
    std::vector<db::Cursor::Row> out;
    out.reserve(rows.rowCount());
    for (int p = 0; p < rows.rowCount(); ++p)
        out.push_back(std::move(rows.rows()[rows.rowIndex(p)]));
    return out;
}

void putRows(db::Cursor &rows, std::vector<db::Cursor::Row> list)
{
    rows.rows() = std::move(list);
    rows.invalidate();
    rows.first();
}

void stableSortBy(db::Cursor &rows, const QList<int> &cols)
{
    std::vector<db::Cursor::Row> list = takeRows(rows);
    std::vector<std::pair<QByteArray, int>> keys;
    keys.reserve(list.size());
    for (int i = 0; i < int(list.size()); ++i)
        keys.emplace_back(rowKey(rows, list[i], cols), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<db::Cursor::Row> sorted;
    sorted.reserve(list.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(list[k.second]));
    putRows(rows, std::move(sorted));
}

QString selectList(const QList<db::Column> &columns, const QString &qualifier)
{
    QStringList names;
    for (const db::Column &c : columns)
        names << qualifier + u'.' + Database::quote(c.name);
    return names.join(QStringLiteral(", "));
}

const QStringList kLeaveSums{QStringLiteral("latert"), QStringLiteral("earlyt"), QStringLiteral("sday"),
                             QStringLiteral("eday"),   QStringLiteral("dday"),   QStringLiteral("hday"),
                             QStringLiteral("fday"),   QStringLiteral("spday"),  QStringLiteral("maday"),
                             QStringLiteral("pday"),   QStringLiteral("dother1"), QStringLiteral("dother2")};
const QStringList kOvertimeSums{QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"),
                                QStringLiteral("ot4h")};
const QStringList kLineKey{QStringLiteral("tradeno"), QStringLiteral("salesno"), QStringLiteral("tradedate")};

} // namespace

void groupRows(db::Cursor &rows, const QStringList &keys, const QStringList &sums)
{
    const QList<int> keyCols = indexes(rows, keys);
    const QList<int> sumCols = indexes(rows, sums);
    stableSortBy(rows, keyCols);
    std::vector<db::Cursor::Row> list = takeRows(rows);
    std::vector<db::Cursor::Row> grouped;
    QByteArray last;
    std::vector<Decimal> acc(sumCols.size());
    auto close = [&] {
        if (grouped.empty())
            return;
        for (int i = 0; i < sumCols.size(); ++i)
            grouped.back().values[sumCols[i]] = QVariant::fromValue(acc[i]);
    };
    for (db::Cursor::Row &row : list) {
        const QByteArray key = rowKey(rows, row, keyCols);
        if (grouped.empty() || key != last) {
            close();
            last = key;
            std::fill(acc.begin(), acc.end(), Decimal());
            grouped.push_back(std::move(row));
            db::Cursor::Row &g = grouped.back();
            for (int i = 0; i < sumCols.size(); ++i)
                acc[i] = decimalOf(g.values[sumCols[i]]);
            continue;
        }
        for (int i = 0; i < sumCols.size(); ++i)
            acc[i] += decimalOf(row.values[sumCols[i]]);
    }
    close();
    putRows(rows, std::move(grouped));
}

void dropZeroRows(db::Cursor &rows, const QStringList &fields)
{
    const QList<int> cols = indexes(rows, fields);
    std::vector<db::Cursor::Row> list = takeRows(rows);
    std::vector<db::Cursor::Row> kept;
    kept.reserve(list.size());
    for (db::Cursor::Row &row : list)
        if (std::any_of(cols.begin(), cols.end(), [&](int c) { return !decimalOf(row.values[c]).isZero(); }))
            kept.push_back(std::move(row));
    putRows(rows, std::move(kept));
}

void orderRows(db::Cursor &rows, PeriodOrder order, const QString &dateField)
{
    switch (order) {
    case PeriodOrder::Date:
        // By the date's value, then the department (chronological in every date format).
        stableSortBy(rows, indexes(rows, {dateField, QStringLiteral("deptno")}));
        break;
    case PeriodOrder::Employee: stableSortBy(rows, indexes(rows, {QStringLiteral("salesno")})); break;
    case PeriodOrder::Department: stableSortBy(rows, indexes(rows, {QStringLiteral("deptno")})); break;
    }
}

// The attendance lines of [from, to] in the selection's employee and
// department ranges with their slip ("FROM ..."), and the condition.
struct LinesSource {
    QString lines, where;
    QVariantList params;
};

static LinesSource linesSource(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                               const QString &also = {}, const QVariantList &alsoParams = {})
{
    LinesSource src;
    QStringList conds;
    dateRange(QStringLiteral("i.tradedate"), from, to, &conds, &src.params);
    db.addCodeRange(QStringLiteral("i.salesno"), s.salesFrom, s.salesTo, &conds, &src.params);
    db.addCodeRange(QStringLiteral("h.deptno"), s.deptFrom, s.deptTo, &conds, &src.params);
    if (!also.isEmpty()) {
        conds << also;
        src.params << alsoParams;
    }
    src.lines = QStringLiteral("FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON %1")
                    .arg(db.sameCode(QStringLiteral("h.tradeno"), QStringLiteral("i.tradeno")));
    src.where = conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
    return src;
}

// The statement of those lines with the slip's department, the employee's
// name and `salesFields` of SALES, in stored order.
struct LinesQuery {
    QString sql;
    QVariantList params;
    QList<db::Column> columns;
};

static std::optional<LinesQuery> linesQuery(db::Database &db, const QDate &from, const QDate &to,
                                            const PeriodSelection &s, const QList<db::Column> &salesFields,
                                            const QString &also = {}, const QVariantList &alsoParams = {})
{
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return std::nullopt;
    LinesQuery q;
    q.columns = items->fields;
    q.columns << character("deptno", 10) << character("deptname", 20) << character("salesname", 80);
    QString extra;
    for (const db::Column &c : salesFields) {
        q.columns << c;
        extra += QStringLiteral(", e.%1 AS %1").arg(Database::quote(c.name));
    }
    LinesSource src = linesSource(db, from, to, s, also, alsoParams);
    q.params = std::move(src.params);
    q.sql = QStringLiteral("SELECT %1, h.deptno AS deptno, h.deptname AS deptname, COALESCE(e.salesname, '') AS salesname%3 "
                           "%4 LEFT JOIN \"SALES\" e ON %5 WHERE %2 ORDER BY i.\"_recno\"")
                .arg(selectList(items->fields, QStringLiteral("i")), src.where, extra, src.lines,
                     db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("i.salesno")));
    return q;
}

static std::optional<db::Cursor> selectLines(db::Database &db, const QDate &from, const QDate &to,
                                             const PeriodSelection &s, const QList<db::Column> &salesFields,
                                             const QString &also = {}, const QVariantList &alsoParams = {})
{
    const std::optional<LinesQuery> q = linesQuery(db, from, to, s, salesFields, also, alsoParams);
    if (!q)
        return std::nullopt;
    std::optional<db::Cursor> rows = db.query(q->sql, q->params, q->columns);
    if (!rows)
        return std::nullopt;
    // Written in employee order.
    stableSortBy(*rows, indexes(*rows, {QStringLiteral("salesno")}));
    return rows;
}

// Rows grouped by employee as they come, as groupRows(rows, {"salesno"},
// sums) groups them: one row an employee held, whatever the number of lines.
class EmployeeGroups {
public:
    EmployeeGroups(const QList<db::Column> &columns, const QStringList &sums) : m_rows(columns)
    {
        m_salesAt = m_rows.columnIndex(u"salesno");
        m_sumCols = indexes(m_rows, sums);
    }
    const db::Cursor &shape() const { return m_rows; }
    // Whether the row's employee has a group.
    bool holds(const db::Cursor::Row &row) const
    {
        return m_index.contains(keyOf(row.values[m_salesAt], db::FieldType::Character));
    }

    // Adds the row to its employee's group; the group's place.
    int add(db::Cursor::Row row)
    {
        const QByteArray key = keyOf(row.values[m_salesAt], db::FieldType::Character);
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) {
            m_index.insert(key, int(m_groups.size()));
            Group g{key, std::move(row), {}};
            g.sums.reserve(size_t(m_sumCols.size()));
            for (int c : m_sumCols)
                g.sums.push_back(decimalOf(g.row.values[c]));
            m_groups.push_back(std::move(g));
            return int(m_groups.size() - 1);
        }
        Group &g = m_groups[size_t(*it)];
        for (int i = 0; i < m_sumCols.size(); ++i)
            g.sums[size_t(i)] += decimalOf(row.values[m_sumCols[i]]);
        return *it;
    }
    // Adds the sums of the reader's line to group `group`, read straight from
    // it: the line's own columns; the added columns are zero on a line.
    void addSums(int group, const db::RowReader &r)
    {
        Group &g = m_groups[size_t(group)];
        for (int i = 0; i < m_sumCols.size(); ++i)
            if (const int c = m_sumCols[i]; c < r.columnCount())
                g.sums[size_t(i)] += Decimal::fromUnits(r.units(c), r.columns()[c].decimals);
    }

    // The groups in key order.
    db::Cursor take()
    {
        std::stable_sort(m_groups.begin(), m_groups.end(), [](const Group &a, const Group &b) { return a.key < b.key; });
        std::vector<db::Cursor::Row> out;
        out.reserve(m_groups.size());
        for (Group &g : m_groups) {
            for (int i = 0; i < m_sumCols.size(); ++i)
                g.row.values[m_sumCols[i]] = QVariant::fromValue(g.sums[size_t(i)]);
            out.push_back(std::move(g.row));
        }
        m_groups.clear();
        m_index.clear();
        db::Cursor rows(m_rows.columns());
        putRows(rows, std::move(out));
        return rows;
    }

private:
    struct Group {
        QByteArray key;
        db::Cursor::Row row;
        std::vector<Decimal> sums;
    };
    db::Cursor m_rows;   // the columns
    int m_salesAt = -1;
    QList<int> m_sumCols;
    std::vector<Group> m_groups;
    QHash<QByteArray, int> m_index;
};

// The rows of a statement one at a time as cursor rows of `columns` (the
// values a cursor of the query holds); false with the station's error.
static bool eachRow(db::Database &db, const QString &sql, const QVariantList &params, const QList<db::Column> &columns,
                    const std::function<void(db::Cursor::Row &&)> &row)
{
    db::RowReader r(db, sql, params, columns);
    while (r.next()) {
        db::Cursor::Row out;
        out.values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            out.values << r.value(i);
        row(std::move(out));
    }
    return r.ok();
}

std::optional<db::Cursor> selectLinesWith(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                                          const QList<db::Column> &salesFields)
{
    return selectLines(db, from, to, s, salesFields);
}

std::optional<db::Cursor> linesByEmployee(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                                          const QList<db::Column> &salesFields, const LineGrouping &grouping)
{
    const std::optional<LinesQuery> q = linesQuery(db, from, to, s, salesFields);
    if (!q)
        return std::nullopt;
    EmployeeGroups groups(q->columns + grouping.added, grouping.sums);
    const QVariant zero = QVariant::fromValue(Decimal());
    auto add = [&](db::Cursor::Row &&row) {
        if (grouping.line)
            grouping.line(groups.shape(), row);
        else
            for (qsizetype i = 0; i < grouping.added.size(); ++i)
                row.values << zero;
        return groups.add(std::move(row));
    };
    if (grouping.line) {
        if (!eachRow(db, q->sql, q->params, q->columns, [&](db::Cursor::Row &&row) { add(std::move(row)); }))
            return std::nullopt;
    } else {
        // A line of an employee already grouped adds its sums straight from
        // the reader, found by the stored bytes of its number; only the first
        // line of an employee is made a row.
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
        };
        std::unordered_map<std::string, int, Hash, std::equal_to<>> byBytes;
        const int salesAt = groups.shape().columnIndex(u"salesno");
        db::RowReader r(db, q->sql, q->params, q->columns);
        while (r.next()) {
            const char *p = nullptr;
            int n = 0;
            const bool stored = r.bytes(salesAt, &p, &n);
            if (stored)
                if (const auto it = byBytes.find(std::string_view(p, size_t(n))); it != byBytes.end()) {
                    groups.addSums(it->second, r);
                    continue;
                }
            db::Cursor::Row row;
            row.values.reserve(q->columns.size() + grouping.added.size());
            for (int i = 0; i < q->columns.size(); ++i)
                row.values << r.value(i);
            const int group = add(std::move(row));
            if (stored)
                byBytes.emplace(std::string(p, size_t(n)), group);
        }
        if (!r.ok())
            return std::nullopt;
    }
    auto held = [&](const db::Cursor::Row &row) { return groups.holds(row); };
    if (grouping.more && !grouping.more(groups.shape(), held, add))
        return std::nullopt;
    return groups.take();
}

bool lineDateBounds(db::Database &db, const PeriodSelection &s, QDate *first, QDate *last)
{
    const LinesSource q = linesSource(db, s.from, s.to, s);
    db::Column low, high;
    low.name = QStringLiteral("first");
    high.name = QStringLiteral("last");
    low.type = high.type = db::FieldType::Date;
    // The empty date is stored as ''; a stored date's text orders as the date.
    const auto bounds = db.query(QStringLiteral("SELECT MIN(i.tradedate) AS first, MAX(i.tradedate) AS last %1 "
                                                "WHERE %2 AND i.tradedate <> ''")
                                     .arg(q.lines, q.where),
                                 q.params, {low, high});
    if (!bounds)
        return false;
    *first = bounds->rowCount() ? bounds->value(0).toDate() : QDate();
    *last = bounds->rowCount() ? bounds->value(1).toDate() : QDate();
    return true;
}

std::optional<db::Cursor> periodLines(db::Database &db, const PeriodSelection &s)
{
    return selectLines(db, s.from, s.to, s, {});
}

static std::optional<db::Cursor> groupedLines(db::Database &db, const PeriodSelection &s, const QStringList &sums)
{
    std::optional<db::Cursor> rows = periodLines(db, s);
    if (!rows)
        return std::nullopt;
    groupRows(*rows, kLineKey, sums);
    dropZeroRows(*rows, sums);
    orderRows(*rows, s.order);
    return rows;
}

std::optional<db::Cursor> dayoffRows(db::Database &db, const PeriodSelection &s)
{
    return groupedLines(db, s, kLeaveSums);
}

std::optional<db::Cursor> overtimeRows(db::Database &db, const PeriodSelection &s)
{
    return groupedLines(db, s, kOvertimeSums);
}

const QStringList &detailFigures()
{
    static const QStringList figures = [] {
        QStringList f{QStringLiteral("workday"), QStringLiteral("dayoff"), QStringLiteral("ot1h"), QStringLiteral("ot2h"),
                      QStringLiteral("ot3h"),    QStringLiteral("ot4h"),   QStringLiteral("latert"), QStringLiteral("earlyt"),
                      QStringLiteral("sday"),    QStringLiteral("eday"),   QStringLiteral("dday"),   QStringLiteral("hday"),
                      QStringLiteral("fday"),    QStringLiteral("spday"),  QStringLiteral("maday"),  QStringLiteral("pday"),
                      QStringLiteral("dother1"), QStringLiteral("dother2")};
        for (int i = 1; i <= 15; ++i)
            f << QStringLiteral("pnote%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            f << QStringLiteral("ud%1day").arg(i);
        return f;
    }();
    return figures;
}

namespace {
struct Accumulation {
    QHash<QString, std::vector<Decimal>> sums; // by employee, in detailFigures() order
    db::Cursor first;                          // each employee's first line
};
} // namespace

// The accumulation period in two grouped statements: the sums per employee
// and each employee's first line, whatever the number of lines.
static std::optional<Accumulation> accumulate(db::Database &db, const QDate &from, const QDate &to,
                                              const PeriodSelection &s, const QList<db::Column> &salesFields)
{
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return std::nullopt;
    QStringList conds;
    QVariantList params;
    dateRange(QStringLiteral("i.tradedate"), from, to, &conds, &params);
    db.addCodeRange(QStringLiteral("i.salesno"), s.salesFrom, s.salesTo, &conds, &params);
    db.addCodeRange(QStringLiteral("h.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    const QString where = conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
    const QString source = QStringLiteral("FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON %1 WHERE ")
                               .arg(db.sameCode(QStringLiteral("h.tradeno"), QStringLiteral("i.tradeno")))
                           + where;
    const bool server = db.backend() == db::Backend::Postgres;
    QStringList select{QStringLiteral("i.salesno AS salesno")};
    QList<db::Column> columns{character("salesno", 10)};
    QList<int> scales;
    for (const QString &f : detailFigures()) {
        const int at = items->indexOf(f);
        const int scale = at >= 0 ? items->fields[at].decimals : 0;
        const int width = at >= 0 ? items->fields[at].width : 1;
        scales << scale;
        const QString field = at >= 0 ? QStringLiteral("i.") + Database::quote(f) : QStringLiteral("0");
        // PostgreSQL sums its numerics exactly; SQLite as whole units of the
        // scale. A field of at most ten digits sums its whole units as reals,
        // exactly (below 2^53 for up to 900,000 lines an employee), made an
        // integer once; a wider one as an integer a line.
        const QString alias = QStringLiteral(" AS s%1").arg(columns.size());
        const QString units = QStringLiteral("ROUND(%1 * %2)").arg(field).arg(qint64(std::pow(10, scale)));
        select << (server        ? QStringLiteral("COALESCE(SUM(%1), 0)").arg(field)
                   : width <= 10 ? QStringLiteral("COALESCE(CAST(SUM(%1) AS INTEGER), 0)").arg(units)
                                 : QStringLiteral("COALESCE(SUM(CAST(%1 AS INTEGER)), 0)").arg(units))
                      + alias;
        db::Column c;
        c.name = QStringLiteral("s%1").arg(columns.size());
        c.type = db::FieldType::Numeric;
        c.width = 20;
        c.decimals = server ? scale : 0;
        columns << c;
    }
    const QString sumsSql = QStringLiteral("SELECT %1 %2 GROUP BY i.salesno").arg(select.join(u", "), source);
    // Each employee's first line: the first of the employee's lines as stored.
    const std::optional<LinesQuery> q =
        linesQuery(db, from, to, s, salesFields,
                   QStringLiteral("i.\"_recno\" IN (SELECT MIN(i.\"_recno\") ") + source + QStringLiteral(" GROUP BY i.salesno)"),
                   params);
    if (!q)
        return std::nullopt;
    Accumulation a;
    if (server) {
        // A row an employee, aggregated over every line: read whole, which
        // lets the server aggregate in parallel (a cursor's query would not).
        std::optional<db::Cursor> sums = db.query(sumsSql, params, columns);
        if (!sums)
            return std::nullopt;
        for (int p = 0; p < sums->rowCount(); ++p) {
            const db::Cursor::Row &row = sums->rows()[sums->rowIndex(p)];
            std::vector<Decimal> v;
            v.reserve(scales.size());
            for (int i = 0; i < scales.size(); ++i)
                v.push_back(decimalOf(row.values[1 + i]));
            a.sums.insert(row.values[0].toString(), std::move(v));
        }
        std::optional<db::Cursor> lines = db.query(q->sql, q->params, q->columns);
        if (!lines)
            return std::nullopt;
        a.first = std::move(*lines);
        return a;
    }
    // SQLite: a row at a time, the values typed as they are read.
    {
        db::RowReader sums(db, sumsSql, params, columns);
        while (sums.next()) {
            std::vector<Decimal> v;
            v.reserve(scales.size());
            for (int i = 0; i < scales.size(); ++i)
                v.push_back(Decimal::fromUnits(sums.units(1 + i), scales[i]));
            a.sums.insert(sums.text(0), std::move(v));
        }
        if (!sums.ok())
            return std::nullopt;
    }
    std::vector<db::Cursor::Row> first;
    if (!eachRow(db, q->sql, q->params, q->columns, [&first](db::Cursor::Row &&row) { first.push_back(std::move(row)); }))
        return std::nullopt;
    a.first = db::Cursor(q->columns);
    putRows(a.first, std::move(first));
    return a;
}

std::optional<db::Cursor> detailRows(db::Database &db, const PeriodSelection &s, const DetailOptions &o)
{
    const auto sales = db.tableDef(u"SALES");
    if (!sales)
        return std::nullopt;
    auto salesColumn = [&](const char *name) {
        const int at = sales->indexOf(QString::fromLatin1(name));
        return at >= 0 ? sales->fields[at] : character(name, 10);
    };
    // The zero test of the layout.
    QStringList zeroTest;
    if (o.notes) {
        for (int i = 1; i <= 15; ++i)
            zeroTest << QStringLiteral("pnote%1").arg(i);
    } else {
        zeroTest = detailFigures().mid(0, 18);
        if (o.yearToDate)
            zeroTest << detailFigures().mid(33);
    }
    std::optional<db::Cursor> rows;
    if (!o.yearToDate) {
        rows = selectLines(db, s.from, s.to, s, {salesColumn("leftdate")});
        if (!rows)
            return std::nullopt;
        orderRows(*rows, s.order);
    } else {
        const QList<db::Column> extra{salesColumn("spdaydue"), salesColumn("leftdate")};
        std::optional<Accumulation> accumulated = accumulate(db, o.ytdFrom, o.ytdTo, s, extra);
        if (!accumulated)
            return std::nullopt;
        // The period's lines summed by employee as they come, each with the
        // accumulation's figures beside its own (0 until the totals are in);
        // then the employee's first accumulation line where the period has none.
        const auto items = db.tableDef(u"WKDITEM");
        if (!items)
            return std::nullopt;
        LineGrouping grouping;
        QStringList figures;
        for (const QString &f : detailFigures()) {
            const int at = items->indexOf(f);
            if (at < 0)
                continue;
            db::Column c = items->fields[at];
            c.name = f + u'y';
            grouping.added << c;
            figures << f;
        }
        grouping.sums = detailFigures();
        for (const QString &f : detailFigures())
            grouping.sums << f + u'y';
        const QVariant zero = QVariant::fromValue(Decimal());
        const qsizetype mirrors = grouping.added.size();
        grouping.more = [&](const db::Cursor &shape, const std::function<bool(const db::Cursor::Row &)> &held,
                            const std::function<void(db::Cursor::Row &&)> &add) {
            QList<int> figureAt;
            for (const QString &f : figures)
                figureAt << shape.columnIndex(f);
            for (db::Cursor::Row &row : takeRows(accumulated->first)) {
                if (held(row))
                    continue;
                for (int f : figureAt)
                    row.values[f] = zero;
                add(std::move(row));
            }
            return true;
        };
        std::optional<db::Cursor> all = linesByEmployee(db, s.from, s.to, s, extra, grouping);
        if (!all)
            return std::nullopt;
        const int firstMirror = int(all->columns().size() - mirrors);
        const int salesno = all->columnIndex(u"salesno");
        for (db::Cursor::Row &row : all->rows()) {
            const auto it = accumulated->sums.constFind(row.values[salesno].toString());
            if (it == accumulated->sums.cend())
                continue;
            for (qsizetype i = 0; i < mirrors; ++i)
                row.values[firstMirror + int(i)] = QVariant::fromValue(it.value()[size_t(i)]);
        }
        if (s.order == PeriodOrder::Department)
            orderRows(*all, PeriodOrder::Department);
        rows = std::move(all);
    }
    if (o.excludeZero)
        dropZeroRows(*rows, zeroTest);
    if (o.excludeLeavers) {
        const int left = rows->columnIndex(u"leftdate");
        std::vector<db::Cursor::Row> kept;
        for (db::Cursor::Row &row : takeRows(*rows))
            if (left < 0 || !row.values[left].toDate().isValid())
                kept.push_back(std::move(row));
        putRows(*rows, std::move(kept));
    }
    return rows;
}

std::optional<db::Cursor> leaveTotalRows(db::Database &db, const PeriodSelection &s, bool byPayDate)
{
    const QStringList leave{QStringLiteral("dayoff"), QStringLiteral("sday"),    QStringLiteral("eday"),
                            QStringLiteral("dday"),   QStringLiteral("hday"),    QStringLiteral("fday"),
                            QStringLiteral("spday"),  QStringLiteral("maday"),   QStringLiteral("pday"),
                            QStringLiteral("dother1"), QStringLiteral("dother2")};
    std::optional<db::Cursor> rows;
    QStringList sums;
    if (!byPayDate) {
        LineGrouping grouping;
        grouping.sums << QStringLiteral("workday") << leave;
        rows = linesByEmployee(db, s.from, s.to, s, {}, grouping);
        sums = grouping.sums;
    } else {
        const auto pay = db.tableDef(u"PAY");
        if (!pay)
            return std::nullopt;
        QList<db::Column> columns = pay->fields;
        columns << character("salesname", 80);
        QStringList conds;
        QVariantList params;
        dateRange(QStringLiteral("p.tradedate"), s.from, s.to, &conds, &params);
        db.addCodeRange(QStringLiteral("p.salesno"), s.salesFrom, s.salesTo, &conds, &params);
        db.addCodeRange(QStringLiteral("p.deptno"), s.deptFrom, s.deptTo, &conds, &params);
        const QString sql = QStringLiteral("SELECT %1, COALESCE(e.salesname, '') AS salesname FROM \"PAY\" p "
                                           "LEFT JOIN \"SALES\" e ON %3 WHERE %2 ORDER BY p.\"_recno\"")
                                .arg(selectList(pay->fields, QStringLiteral("p")),
                                     conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND ")),
                                     db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("p.salesno")));
        for (const char *c : {"awkday", "bwkday", "cwkday", "dwkday", "ewkday", "fwkday"})
            sums << QString::fromLatin1(c);
        sums << leave;
        // The records summed by employee as they come.
        EmployeeGroups groups(columns, sums);
        if (eachRow(db, sql, params, columns, [&](db::Cursor::Row &&row) { groups.add(std::move(row)); }))
            rows = groups.take();
    }
    if (!rows)
        return std::nullopt;
    dropZeroRows(*rows, sums);
    return rows;
}

std::optional<db::Cursor> overtimePayRows(db::Database &db, const PeriodSelection &s, const QStringList &codes)
{
    const auto items = db.tableDef(u"PAYITEMA");
    if (!items)
        return std::nullopt;
    QList<db::Column> columns = items->fields;
    columns << character("salesname", 80) << character("deptno", 10) << character("deptname", 20);
    // The class codes as their first three characters; a blank code matches nothing.
    QStringList classCodes;
    for (int k = 0; k < 4; ++k)
        classCodes << cp950::trimRight(codes.value(k).left(3));
    QStringList wanted;
    for (const QString &c : classCodes)
        if (!c.trimmed().isEmpty() && !wanted.contains(c))
            wanted << c;
    std::optional<db::Cursor> empty = db::Cursor(columns);
    if (wanted.isEmpty())
        return empty;
    QStringList conds;
    QVariantList params;
    dateRange(QStringLiteral("i.tradedate"), s.from, s.to, &conds, &params);
    db.addCodeRange(QStringLiteral("i.salesno"), s.salesFrom, s.salesTo, &conds, &params);
    db.addCodeRange(QStringLiteral("p.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    QStringList marks;
    for (const QString &c : wanted) {
        marks << QStringLiteral("?");
        params << c;
    }
    conds << QStringLiteral("SUBSTR(i.sitemno, 1, 3) IN (%1)").arg(marks.join(QStringLiteral(", ")));
    const QString sql =
        QStringLiteral("SELECT %1, COALESCE(e.salesname, '') AS salesname, p.deptno AS deptno, p.deptname AS deptname "
                       "FROM \"PAYITEMA\" i JOIN \"PAY\" p ON %3 "
                       "LEFT JOIN \"SALES\" e ON %4 WHERE %2 ORDER BY i.\"_recno\"")
            .arg(selectList(items->fields, QStringLiteral("i")), conds.join(QStringLiteral(" AND ")),
                 db.sameCode(QStringLiteral("p.tradeno"), QStringLiteral("i.tradeno")),
                 db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("i.salesno")));
    std::optional<db::Cursor> rows = db.query(sql, params, columns);
    if (!rows)
        return std::nullopt;
    stableSortBy(*rows, indexes(*rows, {QStringLiteral("salesno")}));
    const int item = rows->columnIndex(u"sitemno"), price = rows->columnIndex(u"price");
    const int target[4] = {rows->columnIndex(u"amounta"), rows->columnIndex(u"amount"), rows->columnIndex(u"tax"),
                           rows->columnIndex(u"tamount")};
    for (int p = 0; p < rows->rowCount(); ++p) {
        db::Cursor::Row &row = rows->rows()[rows->rowIndex(p)];
        const QString head = cp950::trimRight(row.values[item].toString().left(3));
        for (int k = 0; k < 4; ++k)
            if (!classCodes[k].trimmed().isEmpty() && head == classCodes[k]) {
                row.values[target[k]] = QVariant::fromValue(decimalOf(row.values[price]));
                break;
            }
    }
    groupRows(*rows, {QStringLiteral("tradeno")},
              {QStringLiteral("amounta"), QStringLiteral("amount"), QStringLiteral("tax"), QStringLiteral("tamount")});
    orderRows(*rows, s.order);
    return rows;
}

std::optional<db::Cursor> restDayRows(db::Database &db, const QString &fromMonth, const QString &toMonth)
{
    const auto items = db.tableDef(u"HOLITEM");
    if (!items)
        return std::nullopt;
    QList<db::Column> columns = items->fields;
    db::Column days;
    days.name = QStringLiteral("hwkday");
    days.type = db::FieldType::Numeric;
    days.width = 2;
    columns << days;
    QStringList conds;
    QVariantList params;
    db.addCodeRange(QStringLiteral("h.hmonth"), fromMonth, toMonth, &conds, &params);
    const QString sql = QStringLiteral("SELECT %1, d.hwkday AS hwkday FROM \"HOLITEM\" h "
                                       "LEFT JOIN \"HOLIDAY\" d ON d.hmonth = h.hmonth WHERE %2 "
                                       "ORDER BY h.\"_recno\"")
                            .arg(selectList(items->fields, QStringLiteral("h")),
                                 conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND ")));
    std::optional<db::Cursor> rows = db.query(sql, params, columns);
    if (!rows)
        return std::nullopt;
    stableSortBy(*rows, indexes(*rows, {QStringLiteral("hmonth"), QStringLiteral("line_no")}));
    return rows;
}

QString otherHeading(const QString &name, const QString &fallback)
{
    const QString n = name.trimmed();
    return n.isEmpty() ? fallback : n + QStringLiteral("(天)");
}

} // namespace qevra::attendance
