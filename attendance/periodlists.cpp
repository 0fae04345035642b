/*
 * Selects attendance, pay and rest-day rows for a period and turns them into lists. Some lists are
 * read whole into a cursor and then grouped, cleared of zero rows and ordered in memory by stable
 * sorts. Others are summed per employee while they are read and appended to SpooledRows: on
 * PostgreSQL a grouped statement does the sums, on SQLite liteGroups walks the lines in code order
 * while EmployeeFields reads SALES beside it. The readers go by column position, so the column
 * lists and the select lists must change together. A failed read comes back as nullopt, null or
 * false.
 */
#include "attendance/periodlists.h"

#include "attendance/columns.h"
#include "attendance/spooledrows.h"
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

// Adds each condition together with its parameter, so the two lists stay in step. An invalid date
// leaves that end open: from 1 March 2024 without an end gives one condition, bound to 20240301.
// Blank dates are stored as '', so they pass when only the upper bound is given and fall out as
// soon as there is a lower one.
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
        // An invalid date gives an empty key, so undated rows sort before dated ones and form one
        // group.
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    case db::FieldType::Numeric:
    case db::FieldType::Integer: {
        const double d = v.canConvert<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
        return QByteArray::number(d + 1e15, 'f', 6).rightJustified(30, '0');
    }
    default:
        // Without the trim, "A01" and "A01 " would become two groups.
        return db::big5Bytes(cp950::trimRight(v.toString()));
    }
}

// Joins the column keys with a zero byte after each, so that ("A", "BC") and ("AB", "C") stay
// different and a shorter text sorts before a longer one that begins with it.
QByteArray rowKey(const db::Cursor &rows, const db::Cursor::Row &row, const QList<int> &cols)
{
    QByteArray key;
    for (int c : cols) {
        key += keyOf(row.values[c], rows.columns()[c].type);
        key += '\0';
    }
    return key;
}

// Names the cursor lacks are left out, so the result can be shorter than names. Never index it in
// parallel with names; sumColumns is the variant that keeps a place for each name.
QList<int> indexes(const db::Cursor &rows, const QStringList &names)
{
    QList<int> out;
    for (const QString &n : names)
        if (int i = rows.columnIndex(n); i >= 0)
            out << i;
    return out;
}

// A variant can be convertible to Decimal without holding one, so the stored type is tested as
// well. Anything else is read through its text.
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
    // Goes through rowIndex, so only the rows in view are taken. The rows are moved out and the
    // cursor is left with hollow ones: a caller must follow with putRows before anyone reads the
    // cursor again.
    for (int p = 0; p < rows.rowCount(); ++p)
        out.push_back(std::move(rows.rows()[rows.rowIndex(p)]));
    return out;
}

// Replaces the whole row store, so rows that were not in view at takeRows are gone for good.
// invalidate is needed because what the cursor knows about its old rows no longer fits.
void putRows(db::Cursor &rows, std::vector<db::Cursor::Row> list)
{
    rows.rows() = std::move(list);
    rows.invalidate();
    rows.first();
}

// Builds each row's key once and sorts pairs of key and old position, then moves the rows into
// place. Only the key is compared, so rows with equal keys keep their order. The lists depend on
// this: an earlier sort remains as the order within the later one.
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

// Gives for instance i."salesno", i."tradedate". The order follows columns exactly, because the
// results are read by position.
QString selectList(const QList<db::Column> &columns, const QString &qualifier)
{
    QStringList names;
    for (const db::Column &c : columns)
        names << qualifier + u'.' + Database::quote(c.name);
    return names.join(QStringLiteral(", "));
}

// groupedLines uses one list both for the sums and for the zero test, so a field added here is
// summed and can also keep a row in the list.
const QStringList kLeaveSums{QStringLiteral("latert"), QStringLiteral("earlyt"), QStringLiteral("sday"),
                             QStringLiteral("eday"),   QStringLiteral("dday"),   QStringLiteral("hday"),
                             QStringLiteral("fday"),   QStringLiteral("spday"),  QStringLiteral("maday"),
                             QStringLiteral("pday"),   QStringLiteral("dother1"), QStringLiteral("dother2")};
const QStringList kOvertimeSums{QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"),
                                QStringLiteral("ot4h")};
// The fields also set the order of the grouped rows, which stays visible wherever orderRows finds
// equal values.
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
    // Writes the running sums into the group just ended. It does nothing before the first group,
    // and must run once more after the loop or the last group would keep its first row's values.
    auto close = [&] {
        if (grouped.empty())
            return;
        for (int i = 0; i < sumCols.size(); ++i)
            grouped.back().values[sumCols[i]] = QVariant::fromValue(acc[i]);
    };
    for (db::Cursor::Row &row : list) {
        const QByteArray key = rowKey(rows, row, keyCols);
        // The test for an empty result is needed besides the key comparison: the first key can
        // itself be equal to the initial empty one when there are no key columns.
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

// Keeps a row when at least one field is not zero. The fields are tested one by one, not added, so
// 1 and -1 in two fields keep the row. When the cursor has none of the fields, no row is kept.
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
    // lines and where refer to the aliases i (WKDITEM) and h (WKDAY), which the statements built
    // around them must use too. where is never empty, so it can follow WHERE directly.
    QString lines, where;
    QVariantList params;
};

// Collects conditions and parameters in the same order, since the placeholders are positional. The
// extra condition comes last, and its parameters with it.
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
    // An inner join: a line whose slip is missing in WKDAY does not appear in the lists and does
    // not count in the sums.
    src.lines = QStringLiteral("FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON %1")
                    .arg(db.sameCode(QStringLiteral("h.tradeno"), QStringLiteral("i.tradeno")));
    src.where = conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
    return src;
}

// A line's columns: WKDITEM's, the slip's deptno and deptname, salesname and
// `salesFields`, whose select list (of SALES e) goes to `extra`.
static QList<db::Column> lineColumns(const db::TableDef &items, const QList<db::Column> &salesFields, QString *extra)
{
    // This order is a contract. linesQuery and firstLineColumns select in it, and on SQLite the
    // same row is put together from the columns of liteLines followed by what EmployeeFields
    // appends. A column moved in one place only would put values under the wrong name.
    QList<db::Column> columns = items.fields;
    columns << character("deptno", 10) << character("deptname", 20) << character("salesname", 80);
    for (const db::Column &c : salesFields) {
        columns << c;
        *extra += QStringLiteral(", e.%1 AS %1").arg(Database::quote(c.name));
    }
    return columns;
}

// The statement of those lines with the slip's department, the employee's
// name and `salesFields` of SALES, in stored order.
struct LinesQuery {
    QString sql;
    QVariantList params;
    QList<db::Column> columns;
};

// Returns nullopt when WKDITEM has no definition. SALES is joined from the left, so lines of an
// employee without a record stay, with an empty salesname.
static std::optional<LinesQuery> linesQuery(db::Database &db, const QDate &from, const QDate &to,
                                            const PeriodSelection &s, const QList<db::Column> &salesFields,
                                            const QString &also = {}, const QVariantList &alsoParams = {})
{
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return std::nullopt;
    LinesQuery q;
    QString extra;
    q.columns = lineColumns(*items, salesFields, &extra);
    LinesSource src = linesSource(db, from, to, s, also, alsoParams);
    q.params = std::move(src.params);
    // detailRows searches for the ORDER BY text at the end of this statement and replaces it, so
    // the two must be changed together.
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

std::optional<db::Cursor> selectLinesWith(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                                          const QList<db::Column> &salesFields)
{
    return selectLines(db, from, to, s, salesFields);
}

// The sum of a numeric field (0 for one the table lacks) over a group's
// lines or records. PostgreSQL sums its numerics exactly; SQLite as whole units of the
// scale: a field of at most ten digits sums its whole units as reals,
// exactly (below 2^53 for up to 900,000 lines an employee), made an integer
// once; a wider one as an integer a line. The column reads it back (sumOf).
struct LineSum {
    QString sql;
    db::Column column;
    int scale = 0;
};

// Builds the sum expression and the column that reads it. With two decimals on SQLite, 1.25 and
// 0.50 become 125 and 50 units and sum to 175, which sumOf turns back into 1.75. A field the table
// lacks becomes the constant 0 with scale 0, so the statement keeps one column per requested
// field.
static LineSum lineSum(const db::Database &db, const db::TableDef &items, const QString &field, const QString &alias)
{
    const bool server = db.backend() == db::Backend::Postgres;
    const int at = items.indexOf(field);
    LineSum s;
    s.scale = at >= 0 ? items.fields[at].decimals : 0;
    const int width = at >= 0 ? items.fields[at].width : 1;
    const QString f = at >= 0 ? QStringLiteral("i.") + Database::quote(field) : QStringLiteral("0");
    const QString units = QStringLiteral("ROUND(%1 * %2)").arg(f).arg(qint64(std::pow(10, s.scale)));
    s.sql = (server        ? QStringLiteral("COALESCE(SUM(%1), 0)").arg(f)
             : width <= 10 ? QStringLiteral("COALESCE(CAST(SUM(%1) AS INTEGER), 0)").arg(units)
                           : QStringLiteral("COALESCE(SUM(CAST(%1 AS INTEGER)), 0)").arg(units))
            + QStringLiteral(" AS ") + alias;
    s.column.name = alias;
    s.column.type = db::FieldType::Numeric;
    s.column.width = 20;
    // On SQLite the column carries whole units, so it is declared without decimals. The real scale
    // travels in LineSum::scale, and sumOf compares the two.
    s.column.decimals = server ? s.scale : 0;
    return s;
}

// Equal decimals mean the column already holds the value itself, as on the server or for a field
// without decimals. Otherwise it holds units: 175 at scale 2 becomes 1.75.
static Decimal sumOf(const db::RowReader &r, int column, int scale)
{
    return r.columns()[column].decimals == scale ? r.number(column) : Decimal::fromUnits(r.units(column), scale);
}

// A group's row: its first `n` values, then its sums at their scales.
static std::pair<QList<QVariant>, std::vector<Decimal>> groupRow(const db::RowReader &r, int n, const std::vector<int> &scales)
{
    std::pair<QList<QVariant>, std::vector<Decimal>> row;
    row.first.reserve(n);
    for (int i = 0; i < n; ++i)
        row.first << r.value(i);
    // The sums must follow directly after the first n columns, in the order of scales.
    row.second.reserve(scales.size());
    for (int i = 0; i < int(scales.size()); ++i)
        row.second.push_back(sumOf(r, n + i, scales[size_t(i)]));
    return row;
}

// The lines of [from, to] in the selection's ranges grouped by employee
// (with `byShift` by employee and shift) in one statement: gk the key, gr
// the row id of the group's first line as stored, then the sums of `sums`
// as `prefix` 0, 1, ...
struct GroupedLines {
    QString sql;
    QVariantList params;
    std::vector<LineSum> sums;
};

// Groups the lines and gives each group the row id of its first line, so an outer statement can
// join that line's columns without grouping by them. The prefix keeps the sums of two such
// statements apart when they are joined.
static GroupedLines linesGrouped(db::Database &db, const db::TableDef &items, const QDate &from, const QDate &to,
                                 const PeriodSelection &s, const QStringList &sums, bool byShift, const QString &prefix)
{
    GroupedLines g;
    LinesSource src = linesSource(db, from, to, s);
    g.params = std::move(src.params);
    QString key = QStringLiteral("COALESCE(i.salesno, '')");
    QStringList select{key + QStringLiteral(" AS gk"), QStringLiteral("MIN(i.\"_recno\") AS gr")};
    // The shift is added after gk was put into the select list, so it widens the grouping while gk
    // stays the employee alone. With byShift an employee therefore has several rows with the same
    // gk.
    if (byShift)
        key += QStringLiteral(", COALESCE(i.worktype, '')");
    for (int i = 0; i < sums.size(); ++i) {
        g.sums.push_back(lineSum(db, items, sums[i], prefix + QString::number(i)));
        select << g.sums.back().sql;
    }
    g.sql = QStringLiteral("SELECT %1 %2 WHERE %3 GROUP BY %4").arg(select.join(u", "), src.lines, src.where, key);
    return g;
}

// The columns of a group's first line and the joins that read them beside
// a group whose first line's row id is `recno`.
static std::optional<QList<db::Column>> firstLineColumns(db::Database &db, const QList<db::Column> &salesFields,
                                                         QString *select, QString *joins, const QString &recno)
{
    // select and joins belong together through the aliases f (the first line), fh (its slip) and e
    // (the employee). recno is the expression in the outer statement that holds the first line's
    // row id, such as g.gr or u.ur.
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return std::nullopt;
    QString extra;
    QList<db::Column> columns = lineColumns(*items, salesFields, &extra);
    *select = QStringLiteral("%1, fh.deptno AS deptno, fh.deptname AS deptname, COALESCE(e.salesname, '') AS salesname%2")
                  .arg(selectList(items->fields, QStringLiteral("f")), extra);
    *joins = QStringLiteral("JOIN \"WKDITEM\" f ON f.\"_recno\" = %1 JOIN \"WKDAY\" fh ON %2 LEFT JOIN \"SALES\" e ON %3")
                 .arg(recno, db.sameCode(QStringLiteral("fh.tradeno"), QStringLiteral("f.tradeno")),
                      db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("f.salesno")));
    return columns;
}

// The order of the groups: by employee, with `byDepartment` by the first
// line's department first. `plain`: by the codes' bytes, which is their
// order for codes of plain ASCII (plainCode), without the sort key's
// function (which a parallel plan may not call).
static QString groupOrder(const db::Database &db, bool byDepartment, const QString &first, bool plain = false)
{
    // The row id in first comes last and settles ties, so the groups of one employee, or of codes
    // that order alike, come in a fixed order.
    const db::Column code = character("salesno", 10);
    auto key = [&](const QString &e) { return plain ? db.plainOrder(e) : db.orderExpression(code, e); };
    QString order = key(QStringLiteral("COALESCE(f.salesno, '')")) + QStringLiteral(", ") + first;
    if (byDepartment)
        order.prepend(key(QStringLiteral("COALESCE(fh.deptno, '')")) + QStringLiteral(", "));
    return order;
}

// A code that orders as its bytes: ASCII without a backslash (null as '').
static bool plainCode(const db::RowReader &r, int column)
{
    const char *p = nullptr;
    int n = 0;
    // groupOrder reads a null code as '', which has no bytes to order differently, so it counts as
    // plain.
    if (!r.bytes(column, &p, &n))
        return true;
    return std::all_of(p, p + n, [](char c) { return c > 0 && c != '\\'; });
}

static db::Column integerColumn(const QString &name)
{
    db::Column c;
    c.name = name;
    c.type = db::FieldType::Integer;
    c.width = 20;
    return c;
}

// SQLite reads the lines in the order of WKDITEM's employee tag (the code
// in the codes' order, then the date), which needs no sort whatever the
// number of lines, and sums each employee's lines as they come. Codes that
// order alike but differ as text (a character without a CP950 form) come
// interleaved: such a run of codes is held and its groups given in the
// codes' byte order, as the server groups them.

// The stored text of a column as bytes ('' for null).
static std::string_view storedText(const db::RowReader &r, int column)
{
    // The view points into the reader's buffer. Copy it, as liteGroups does into LiteGroup, before
    // the next row is read.
    const char *p = nullptr;
    int n = 0;
    if (!r.bytes(column, &p, &n))
        return {};
    return {p, size_t(n)};
}

// A result of 0 means that two codes order alike, not that they are the same text. Compare the
// bytes as well wherever groups or records are matched.
static int codeOrder(std::string_view a, std::string_view b)
{
    return db::compareBig5Utf8(a.data(), int(a.size()), b.data(), int(b.size()));
}

// The lines of the date ranges `ranges` (a line of any of them) in the
// selection's code and department ranges: WKDITEM's columns, deptno and
// deptname of the slip, the row id and, with two ranges or more, whether
// the line is in each.
struct LiteLines {
    QString sql;
    QVariantList params;
    QList<db::Column> columns;
};

// One statement serves all ranges, so a line in several of them is read once. With the ranges
// March and January to March, a March line comes with the marks 1 and 1, a January line with 0 and
// 1. A single range needs no marks and goes straight into the condition.
static LiteLines liteLines(db::Database &db, const db::TableDef &items, const PeriodSelection &s,
                           const std::vector<std::pair<QDate, QDate>> &ranges)
{
    LiteLines q;
    QString marks;
    LinesSource src;
    if (ranges.size() == 1) {
        src = linesSource(db, ranges[0].first, ranges[0].second, s);
    } else {
        QStringList any;
        QVariantList markParams;
        for (const auto &[from, to] : ranges) {
            QStringList conds;
            dateRange(QStringLiteral("i.tradedate"), from, to, &conds, &markParams);
            const QString in = conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
            marks += QStringLiteral(", CASE WHEN %1 THEN 1 ELSE 0 END").arg(in);
            any << QStringLiteral("(%1)").arg(in);
        }
        // The dates are left open in linesSource because the OR of the ranges replaces them. The
        // same date parameters are bound twice: once for the marks in the select list and once for
        // this condition.
        src = linesSource(db, QDate(), QDate(), s, u'(' + any.join(QStringLiteral(" OR ")) + u')', markParams);
        q.params = markParams;
    }
    // The marks stand before WHERE in the statement, so their parameters must come first.
    q.params << src.params;
    q.columns = items.fields;
    // liteGroups relies on this layout: what stands before gr is the group's row, and the marks
    // follow gr directly.
    q.columns << character("deptno", 10) << character("deptname", 20) << integerColumn(QStringLiteral("gr"));
    for (size_t k = 0; ranges.size() > 1 && k < ranges.size(); ++k)
        q.columns << integerColumn(QStringLiteral("q%1").arg(k));
    // Ordered by the code alone. The lines of one employee may come in any order, which is why
    // liteGroups looks for the smallest row id itself.
    q.sql = QStringLiteral("SELECT %1, h.deptno AS deptno, h.deptname AS deptname, i.\"_recno\" AS gr%2 %3 WHERE %4 ORDER BY %5")
                .arg(selectList(items.fields, QStringLiteral("i")), marks, src.lines, src.where,
                     db.orderExpression(character("salesno", 10), QStringLiteral("i.salesno")));
    return q;
}

// The employees' salesname and `fields` (of SALES) for groups that come in
// the codes' order, read once in that order beside them: those of the
// first record of the code, else '' and nulls.
class EmployeeFields {
public:
    // Works as a merge of two ordered streams: SALES is read forward once while the groups come in
    // the same order. Codes must be passed in ascending code order, since a record that has been
    // passed cannot be reached again. The database and the selection are held by reference and
    // must outlive the object.
    EmployeeFields(db::Database &db, const PeriodSelection &s, const QList<db::Column> &fields) : m_db(db), m_s(s)
    {
        m_columns << character("salesno", 10) << character("salesname", 80) << fields;
        // Starts at 1 because salesno only serves to match and is not appended. An employee
        // without a record gets an empty name, then nulls for the other fields.
        for (int i = 1; i < m_columns.size(); ++i)
            m_none << db.readValue(m_columns[i], i == 1 ? QVariant(QStringLiteral("")) : QVariant(QMetaType::fromType<QString>()));
    }
    // Appends those of `code` (the stored text) to `row`.
    void append(const QByteArray &code, QList<QVariant> &row)
    {
        const std::string_view c(code.constData(), size_t(code.size()));
        // Opened at the first group, so a run without groups never reads SALES, and ok() then
        // reports true.
        if (!m_reader)
            open();
        // The records held are reused while codes order alike, which also covers several shifts of
        // one employee.
        if (!m_held || codeOrder(m_code, c) != 0) {
            // The records of the codes that order as `code`.
            m_held = true;
            m_code = std::string(c);
            m_same.clear();
            for (; m_more; m_more = m_reader->next()) {
                const std::string_view own = storedText(*m_reader, 0);
                const int order = codeOrder(own, c);
                // The record already read stays current and is looked at again for the next code,
                // so nothing is lost by stopping here. Records with a smaller code belong to
                // employees without lines and are passed over.
                if (order > 0)
                    break;
                if (order < 0)
                    continue;
                QList<QVariant> v;
                for (int i = 1; i < m_columns.size(); ++i)
                    v << m_reader->value(i);
                m_same.emplace_back(std::string(own), std::move(v));
            }
        }
        // The bytes decide among codes that order alike. Records come by row id within equal
        // order, so the first match is the employee's earliest record.
        for (const auto &[own, v] : m_same)
            if (own == c) {
                row << v;
                return;
            }
        row << m_none;
    }
    bool ok() const { return !m_reader || m_reader->ok(); }

private:
    void open()
    {
        // Uses the selection's employee range, so SALES is not read beyond the codes the groups
        // can have. The order must be the one liteLines sorts by, or the merge in append would
        // skip records.
        QStringList conds{QStringLiteral("1=1")}, names;
        QVariantList params;
        m_db.addCodeRange(QStringLiteral("salesno"), m_s.salesFrom, m_s.salesTo, &conds, &params);
        for (int i = 2; i < m_columns.size(); ++i)
            names << QStringLiteral(", ") + Database::quote(m_columns[i].name);
        m_reader.emplace(m_db,
                         QStringLiteral("SELECT salesno, COALESCE(salesname, '') AS salesname%1 FROM \"SALES\" WHERE %2 ORDER BY %3, \"_recno\"")
                             .arg(names.join(QString()), conds.join(QStringLiteral(" AND ")),
                                  m_db.orderExpression(m_columns[0], QStringLiteral("salesno"))),
                         params, m_columns);
        m_more = m_reader->next();
    }

    db::Database &m_db;
    const PeriodSelection &m_s;
    QList<db::Column> m_columns; // salesno, salesname, the fields
    QList<QVariant> m_none;
    std::optional<db::RowReader> m_reader;
    bool m_more = false, m_held = false;
    std::string m_code;
    std::vector<std::pair<std::string, QList<QVariant>>> m_same;
};

// A group of lines (an employee's, with `byShift` an employee's of one
// shift): the code and shift as stored, the first line (the least row id,
// of the first range when the group has lines there) with the employee's
// fields and its slip's department, the sums
// of each range's lines and whether it has any.
struct LiteGroup {
    // sums is laid out range by range: with n summed fields, field f of range k is at k * n + f.
    // in tells a range without lines from one whose lines sum to zero.
    std::string code, shift, deptno;   // deptno: its first line's slip's, as stored
    qint64 first = 0;
    int rank = 0;
    QList<QVariant> row;
    std::vector<__int128> sums;
    std::vector<char> in;
};

// The group's department as a key in the codes' order.
static QByteArray departmentKey(const LiteGroup &g)
{
    std::string key;
    db::appendBig5(key, g.deptno.data(), int(g.deptno.size()));
    return QByteArray(key.data(), qsizetype(key.size()));
}

// The groups of `q`'s lines in the codes' order, an employee's groups by
// their first lines; `sums` the columns summed (-1: 0). False when the
// read failed (the station's error) or `step` returned false.
static bool liteGroups(db::Database &db, const LiteLines &q, int ranges, const QList<int> &sums, bool byShift,
                       EmployeeFields &employees, const std::function<bool(LiteGroup &&)> &step)
{
    // Adds up the lines as they come and holds only the groups whose codes order alike. When a
    // code that orders differently arrives, flush sorts the held groups, completes them with the
    // employee's fields and passes them to step.
    db::RowReader r(db, q.sql, q.params, q.columns);
    auto at = [&](const char *name) {
        for (int i = 0; i < q.columns.size(); ++i)
            if (q.columns[i].name == QLatin1String(name))
                return i;
        return -1;
    };
    const int recno = at("gr"), salesAt = at("salesno"), shiftAt = at("worktype"), deptAt = at("deptno");
    const size_t n = size_t(sums.size());
    std::vector<LiteGroup> run; // the groups of codes that order alike
    size_t last = 0;
    auto flush = [&] {
        // The codes in a run order alike, so their bytes decide here, and then the first line puts
        // an employee's shifts in order. Without this the groups would come in the order in which
        // interleaved lines happened to arrive.
        std::sort(run.begin(), run.end(),
                  [](const LiteGroup &a, const LiteGroup &b) { return a.code != b.code ? a.code < b.code : a.first < b.first; });
        for (LiteGroup &g : run) {
            // fromRawData does not copy, so the code must stay alive during the call. That is why
            // append comes before the group is moved into step.
            employees.append(QByteArray::fromRawData(g.code.data(), qsizetype(g.code.size())), g.row);
            if (!step(std::move(g)))
                return false;
        }
        run.clear();
        return true;
    };
    // With a single range there are no marks to read and these ones stay as they are, so each line
    // counts.
    std::vector<char> in(size_t(ranges), 1);
    while (r.next()) {
        const std::string_view code = storedText(r, salesAt), shift = byShift ? storedText(r, shiftAt) : std::string_view();
        // The usual case is a further line of the same employee and shift, which goes straight to
        // the group used last. Otherwise a change in code order ends the run first, and only then
        // is the group searched for.
        if (run.empty() || run[last].code != code || run[last].shift != shift) {
            if (!run.empty() && codeOrder(run[0].code, code) != 0 && !flush())
                return false;
            last = 0;
            // A linear search is enough, because the run holds just the shifts and lookalike codes
            // of one place in the order.
            while (last < run.size() && (run[last].code != code || run[last].shift != shift))
                ++last;
            if (last == run.size()) {
                LiteGroup &g = run.emplace_back();
                g.code = std::string(code);
                g.shift = std::string(shift);
                g.sums.assign(n * size_t(ranges), 0);
                g.in.assign(size_t(ranges), 0);
            }
        }
        LiteGroup &g = run[last];
        for (int k = 0; ranges > 1 && k < ranges; ++k)
            in[size_t(k)] = r.integer(recno + 1 + k) != 0;
        const int rank = in[0] ? 0 : 1;
        const qint64 id = r.integer64(recno);
        if (g.row.isEmpty() || rank < g.rank || (rank == g.rank && id < g.first)) {
            g.first = id;
            g.rank = rank;
            g.row.clear();
            for (int i = 0; i < recno; ++i)
                g.row << r.value(i);
            g.deptno = storedText(r, deptAt);
        }
        // A line in both ranges is added to both sums, so the second range may include the first.
        for (size_t k = 0; k < size_t(ranges); ++k) {
            if (!in[k])
                continue;
            g.in[k] = 1;
            __int128 *total = g.sums.data() + k * n;
            for (size_t f = 0; f < n; ++f)
                if (sums[qsizetype(f)] >= 0)
                    total[f] += r.units(sums[qsizetype(f)]);
        }
    }
    // The last run is given out only after a complete read. Earlier groups have already gone to
    // step by then, so a caller that gets false must discard what it collected.
    return r.ok() && flush() && employees.ok();
}

// The WKDITEM columns of `fields` (-1 for one it lacks) and their scales.
static QList<int> sumColumns(const db::TableDef &items, const QStringList &fields, std::vector<int> *scales)
{
    // Keeps one entry per field, with -1 and scale 0 for a missing one, so columns, scales and
    // sums can share an index.
    QList<int> at;
    for (const QString &f : fields) {
        at << items.indexOf(f);
        scales->push_back(at.back() >= 0 ? items.fields[at.back()].decimals : 0);
    }
    return at;
}

// Only the column list is wanted here, so the row id expression is left empty and the select list
// and joins are thrown away.
std::optional<QList<db::Column>> groupColumns(db::Database &db, const QList<db::Column> &salesFields)
{
    QString select, joins;
    return firstLineColumns(db, salesFields, &select, &joins, QString());
}

// Calls step once for each group with the first line's columns and the sums in the order of
// grouping.sums. step ends the run by returning false, and the result is then false as well, just
// as after a failed read.
bool eachEmployeeGroup(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                       const EmployeeGrouping &grouping, const GroupStep &step, QString *failure)
{
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return false;
    QString select, joins;
    const std::optional<QList<db::Column>> columns =
        db.backend() == db::Backend::Sqlite ? groupColumns(db, grouping.salesFields)
                                            : firstLineColumns(db, grouping.salesFields, &select, &joins, QStringLiteral("g.gr"));
    if (!columns)
        return false;
    if (db.backend() == db::Backend::Sqlite) {
        std::vector<int> scales;
        const QList<int> sumAt = sumColumns(*items, grouping.sums, &scales);
        auto decimals = [&](const LiteGroup &g) {
            std::vector<Decimal> out;
            out.reserve(scales.size());
            for (size_t i = 0; i < scales.size(); ++i)
                out.push_back(Decimal::fromUnits(g.sums[i], scales[i]));
            return out;
        };
        EmployeeFields employees(db, s, grouping.salesFields);
        // By the first line's department, then in the employees' order: the
        // groups with their sums sorted in bounded memory.
        const int n = int(columns->size());
        // Exists only for department order. Without it each group goes to step as soon as it is
        // complete, and nothing is collected.
        std::optional<SpooledSort> sorted;
        if (grouping.byDepartment) {
            QList<db::Column> shape = *columns;
            for (int i = 0; i < grouping.sums.size(); ++i)
                shape << integerColumn(QStringLiteral("s%1").arg(i));
            sorted.emplace(shape);
        }
        const bool read = liteGroups(db, liteLines(db, *items, s, {{from, to}}), 1, sumAt, grouping.byShift, employees,
                                     [&](LiteGroup &&g) {
                                         if (!sorted)
                                             return step(std::move(g.row), decimals(g));
                                         // The sums travel through the sort as extra columns
                                         // behind the n ordinary ones. With two sums the row has n
                                         // + 2 values; after the sort the entries n and n + 1
                                         // become total again and the row is cut back to n.
                                         for (const Decimal &d : decimals(g))
                                             g.row << QVariant::fromValue(d);
                                         sorted->append(departmentKey(g), std::move(g.row));
                                         return true;
                                     });
        // Either the read failed, or there is no sort and step has already had the groups.
        if (!read || !sorted)
            return read;
        if (sorted->finish([&](QList<QVariant> &&row) {
                std::vector<Decimal> total;
                for (int i = n; i < row.size(); ++i)
                    total.push_back(row[i].value<Decimal>());
                row.resize(n);
                return step(std::move(row), std::move(total));
            }))
            return true;
        // The sort's own error is handed out separately here; failed reads return false without
        // touching failure.
        if (failure)
            *failure = sorted->error();
        return false;
    }
    const GroupedLines g = linesGrouped(db, *items, from, to, s, grouping.sums, grouping.byShift, QStringLiteral("s"));
    QList<db::Column> read = *columns;
    QStringList sums;
    // The columns to read and the names to select are built in one loop, so they agree by position
    // behind the first line's columns.
    for (const LineSum &l : g.sums) {
        read << l.column;
        sums << QStringLiteral("g.") + l.column.name;
    }
    const QString sql = QStringLiteral("SELECT %1%2 FROM (%3) g %4 ORDER BY %5")
                            .arg(select, sums.isEmpty() ? QString() : QStringLiteral(", ") + sums.join(u", "), g.sql, joins,
                                 groupOrder(db, grouping.byDepartment, QStringLiteral("g.gr")));
    db::RowReader r(db, sql, g.params, read);
    const int n = int(columns->size());
    std::vector<int> scales;
    for (const LineSum &l : g.sums)
        scales.push_back(l.scale);
    while (r.next()) {
        auto [first, total] = groupRow(r, n, scales);
        if (!step(std::move(first), std::move(total)))
            return false;
    }
    return r.ok();
}

// Gives the key the in-memory sorts use, so employees can be compared outside in the same order as
// the sorted rows.
QByteArray employeeKey(const QVariant &salesno) { return keyOf(salesno, db::FieldType::Character); }

// False means only that the query failed. A period without dated lines is a success with two
// invalid dates, because MIN and MAX over no rows still return one row of nulls.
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

// The order of steps matters. Zero rows are dropped after grouping, so lines that cancel out to
// zero disappear together, while a zero line joined with others does not break its group.
// orderRows comes last and keeps the key order among equal values.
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

// The positions are part of the meaning: 0 to 17 are the fixed figures, 18 to 32 the fifteen pnote
// fields, 33 to 38 the six ud fields. detailRows cuts the list by these numbers, so new names must
// not be slipped in between without adjusting it.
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

// Takes one of three ways. Without year to date a row is written for each line; with it a row for
// each employee, from liteGroups on SQLite or from one joined statement on the server. All of them
// pass their rows through kept before appending.
std::shared_ptr<SpooledRows> detailRows(db::Database &db, const PeriodSelection &s, const DetailOptions &o)
{
    const auto sales = db.tableDef(u"SALES");
    const auto items = db.tableDef(u"WKDITEM");
    if (!sales || !items)
        return nullptr;
    auto salesColumn = [&](const char *name) {
        const int at = sales->indexOf(QString::fromLatin1(name));
        return at >= 0 ? sales->fields[at] : character(name, 10);
    };
    // The zero test of the layout.
    QStringList zeroTest;
    // With notes only the pnote fields decide. Otherwise positions 0 to 17 do, and with year to
    // date the ud fields from 33 on as well. The names are those of the period's columns; the
    // accumulated columns with the added y are not tested.
    if (o.notes) {
        for (int i = 1; i <= 15; ++i)
            zeroTest << QStringLiteral("pnote%1").arg(i);
    } else {
        zeroTest = detailFigures().mid(0, 18);
        if (o.yearToDate)
            zeroTest << detailFigures().mid(33);
    }
    const db::Column code = character("salesno", 10);
    auto order = [&](const QString &e) { return db.orderExpression(code, QStringLiteral("COALESCE(%1, '')").arg(e)); };
    std::shared_ptr<SpooledRows> rows;
    QString sql;
    QVariantList params;
    QList<db::Column> read;
    // With year to date: the figures, where they are among the first line's
    // columns, and the scales of their sums in the period and the accumulation.
    QStringList figures;
    QList<int> figureAt;
    std::vector<int> periodScale, accScale;
    const QList<db::Column> extra{salesColumn("spdaydue"), salesColumn("leftdate")};
    std::optional<QList<db::Column>> columns;
    if (!o.yearToDate) {
        // A row a line, in the chosen order, on employee order, on stored order.
        const std::optional<LinesQuery> q = linesQuery(db, s.from, s.to, s, {salesColumn("leftdate")});
        if (!q)
            return nullptr;
        // Built from the back: employee and stored order are always the last criteria, and the
        // chosen order is put in front of them.
        QString by = order(QStringLiteral("i.salesno")) + QStringLiteral(", i.\"_recno\"");
        if (s.order == PeriodOrder::Date)
            by.prepend(QStringLiteral("COALESCE(i.tradedate, ''), ") + order(QStringLiteral("h.deptno")) + QStringLiteral(", "));
        else if (s.order == PeriodOrder::Department)
            by.prepend(order(QStringLiteral("h.deptno")) + QStringLiteral(", "));
        sql = q->sql;
        // Depends on the exact ORDER BY text of linesQuery. If that text changes, replace finds
        // nothing and the rows come in stored order without any error.
        sql.replace(QStringLiteral("ORDER BY i.\"_recno\""), QStringLiteral("ORDER BY ") + by);
        params = q->params;
        read = q->columns;
        rows = std::make_shared<SpooledRows>(q->columns);
    } else {
        columns = groupColumns(db, extra);
        if (!columns)
            return nullptr;
        QList<db::Column> shape = *columns;
        // Each figure the table has gets a second column for the accumulation, named with an added
        // y: dayoff becomes dayoffy. figures collects the same names, so the y columns, the sums
        // and the scales all follow its order.
        for (const QString &f : detailFigures()) {
            const int at = items->indexOf(f);
            if (at < 0)
                continue;
            db::Column c = items->fields[at];
            c.name = f + u'y';
            shape << c;
            figures << f;
        }
        // The period's sum will overwrite the first line's own value, so its place in the row is
        // looked up once here.
        for (const QString &f : figures)
            for (int i = 0; i < columns->size(); ++i)
                if ((*columns)[i].name == f) {
                    figureAt << i;
                    break;
                }
        rows = std::make_shared<SpooledRows>(shape);
    }
    QList<int> zeroAt;
    for (const QString &f : zeroTest)
        if (const int c = rows->columnIndex(f); c >= 0)
            zeroAt << c;
    const int left = rows->columnIndex(u"leftdate");
    const QVariant zero = QVariant::fromValue(Decimal());
    // Whether the options keep a row.
    auto kept = [&](const QList<QVariant> &v) {
        if (o.excludeZero && std::none_of(zeroAt.begin(), zeroAt.end(), [&](int c) { return !decimalOf(v[c]).isZero(); }))
            return false;
        return !(o.excludeLeavers && left >= 0 && v[left].toDate().isValid());
    };
    if (o.yearToDate && db.backend() == db::Backend::Sqlite) {
        // Each employee of either once from the lines of both, the first line
        // of the period if it has lines there (else of the accumulation); in
        // department order sorted once more.
        std::vector<int> scales;
        const QList<int> sumAt = sumColumns(*items, figures, &scales);
        const int count = int(figures.size());
        EmployeeFields employees(db, s, extra);
        std::optional<SpooledSort> sorted;
        if (s.order == PeriodOrder::Department)
            sorted.emplace(rows->columns());
        // The sums of range k (0 without lines there).
        auto sum = [&](const LiteGroup &g, int k, int i) {
            // Range 0 is the period and 1 the accumulation, in the order given to liteLines below.
            // With 39 figures the accumulated figure 2 is at 1 * 39 + 2 = 41.
            return g.in[size_t(k)] ? QVariant::fromValue(Decimal::fromUnits(g.sums[size_t(k * count + i)], scales[size_t(i)])) : zero;
        };
        auto take = [&](LiteGroup &&g) {
            QList<QVariant> &v = g.row;
            for (int i = 0; i < count; ++i)
                v[figureAt[i]] = sum(g, 0, i);
            // The y columns stand at the end of the shape, so they are appended after the figures
            // in front have been replaced.
            for (int i = 0; i < count; ++i)
                v << sum(g, 1, i);
            if (!kept(v))
                return true;
            if (sorted)
                sorted->append(departmentKey(g), std::move(v));
            else
                rows->append(v);
            return true;
        };
        const bool ok = liteGroups(db, liteLines(db, *items, s, {{s.from, s.to}, {o.ytdFrom, o.ytdTo}}), 2, sumAt, false, employees, take);
        if (!ok)
            return nullptr;
        // A failed sort does not return null here: the error is put into the rows, and the caller
        // has to ask them for it.
        if (sorted && !sorted->finish([&](QList<QVariant> &&v) {
                rows->append(v);
                return true;
            }))
            rows->fail(sorted->error());
        rows->finish();
        return rows;
    }
    // Without year to date there is one statement, whatever plain says.
    std::function<QString(bool plain)> statement = [&](bool) { return sql; };
    if (o.yearToDate) {
        // The server: the period's lines and the accumulation's grouped by
        // employee, each employee of either once with the first line of the
        // period (else of the accumulation); up tells which, ya whether the
        // accumulation has lines.
        QString select, joins;
        firstLineColumns(db, extra, &select, &joins, QStringLiteral("u.ur"));
        const GroupedLines p = linesGrouped(db, *items, s.from, s.to, s, figures, false, QStringLiteral("p"));
        const GroupedLines a = linesGrouped(db, *items, o.ytdFrom, o.ytdTo, s, figures, false, QStringLiteral("y"));
        // Three lists in the same order, for the parts of u: employees with period lines,
        // employees with accumulated lines only, and the outer select. The second puts 0 in place
        // of each period sum, so both halves of the UNION have the same columns.
        QStringList both, accOnly, picked;
        for (const LineSum &l : p.sums) {
            both << QStringLiteral("g.") + l.column.name;
            accOnly << QStringLiteral("0");
            picked << QStringLiteral("u.") + l.column.name;
        }
        for (const LineSum &l : a.sums) {
            both << QStringLiteral("a.") + l.column.name;
            accOnly << QStringLiteral("a.") + l.column.name;
            picked << QStringLiteral("u.") + l.column.name;
        }
        // An employee with lines in both gets up 1 and a filled ya. One with period lines only
        // gets up 1 and a null ya from the left join. One with accumulated lines only comes from
        // the second half with up 0. NOT EXISTS keeps employees of the first half from appearing
        // twice.
        statement = [=, &db](bool plain) {
            return QStringLiteral("WITH g AS (%1), a AS (%2), "
                                  "u AS (SELECT g.gr AS ur, 1 AS up, a.gr AS ya, %3 FROM g LEFT JOIN a ON a.gk = g.gk "
                                  "UNION ALL SELECT a.gr, 0, a.gr, %4 FROM a WHERE NOT EXISTS (SELECT 1 FROM g WHERE g.gk = a.gk)) "
                                  "SELECT %5, u.up AS up, u.ya AS ya, %6 FROM u %7 ORDER BY %8")
                .arg(p.sql, a.sql, both.join(u", "), accOnly.join(u", "), select, picked.join(u", "), joins,
                     groupOrder(db, s.order == PeriodOrder::Department, QStringLiteral("u.ur"), plain));
        };
        // g stands before a in the WITH clause, so the period's parameters are bound first.
        params = p.params + a.params;
        read = *columns;
        read << integerColumn(QStringLiteral("up")) << integerColumn(QStringLiteral("ya"));
        for (const LineSum &l : p.sums) {
            read << l.column;
            periodScale.push_back(l.scale);
        }
        for (const LineSum &l : a.sums) {
            read << l.column;
            accScale.push_back(l.scale);
        }
    }
    // The number of columns taken over directly from the statement. The y columns are taken off
    // because they are computed in readRows; without year to date there are none.
    const int n = int(rows->columns().size() - accScale.size());
    const int salesAt = rows->columnIndex(u"salesno"), deptAt = rows->columnIndex(u"deptno");
    const bool byDepartment = s.order == PeriodOrder::Department;
    // Reads the rows of `statement`; false on failure, or when `plain` and a code is not plain.
    auto readRows = [&](const QString &statement, db::RowReader::Mode mode, bool plain, bool *unplain) {
        // Each call reads the statement from its start and appends to rows. After a false result
        // rows can hold a part of the list and must not be handed out.
        db::RowReader r(db, statement, params, read, mode);
        QList<QVariant> v;
        while (r.next()) {
            // The department matters only where the statement orders by it. The first code that is
            // not plain stops the read, as the order of the rows so far can no longer be relied
            // on.
            if (plain && (!plainCode(r, salesAt) || (byDepartment && !plainCode(r, deptAt)))) {
                *unplain = true;
                r.stop();
                return false;
            }
            v.clear();
            v.reserve(rows->columns().size());
            for (int i = 0; i < n; ++i)
                v << r.value(i);
            if (o.yearToDate) {
                // The period's sums (0 without period lines), then the accumulation's beside them.
                const bool period = r.integer(n) != 0, accumulated = !r.isNull(n + 1);
                // Behind the n row columns come up, ya, the period's sums and the accumulated
                // ones. With n = 50 and two figures, up is 50, ya 51, the period's sums are 52 and
                // 53, the accumulated 54 and 55.
                const int sums = n + 2, mirrors = sums + int(periodScale.size());
                for (int i = 0; i < figureAt.size(); ++i)
                    v[figureAt[i]] = period ? QVariant::fromValue(sumOf(r, sums + i, periodScale[size_t(i)])) : zero;
                for (int i = 0; i < int(accScale.size()); ++i)
                    v << (accumulated ? QVariant::fromValue(sumOf(r, mirrors + i, accScale[size_t(i)])) : zero);
            }
            if (kept(v))
                rows->append(v);
        }
        return r.ok();
    };
    // On the server first in the codes' plain order, which lets it sum in
    // parallel; read again in the codes' order if a code is not plain.
    const bool plainFirst = o.yearToDate;
    bool unplain = false;
    if (!readRows(statement(plainFirst), plainFirst ? db::RowReader::Mode::Streamed : db::RowReader::Mode::Fetched, plainFirst,
                  &unplain)) {
        // Without the mark the read itself failed, and trying again in another order would not
        // help.
        if (!unplain)
            return nullptr;
        // Starts over with an empty list of the same columns, since the first attempt may already
        // have appended rows that would then appear twice. The column positions found above remain
        // right.
        rows = std::make_shared<SpooledRows>(rows->columns());
        if (!readRows(statement(false), db::RowReader::Mode::Fetched, false, &unplain))
            return nullptr;
    }
    rows->finish();
    return rows;
}

// Sums each employee's lines of WKDITEM, or with byPayDate the records of PAY, whose own fields
// form the row. Both ways finish through take, so the zero rule is the same for them.
std::shared_ptr<SpooledRows> leaveTotalRows(db::Database &db, const PeriodSelection &s, bool byPayDate)
{
    const QStringList leave{QStringLiteral("dayoff"), QStringLiteral("sday"),    QStringLiteral("eday"),
                            QStringLiteral("dday"),   QStringLiteral("hday"),    QStringLiteral("fday"),
                            QStringLiteral("spday"),  QStringLiteral("maday"),   QStringLiteral("pday"),
                            QStringLiteral("dother1"), QStringLiteral("dother2")};
    // The employee's first line (record) with its sums, rows whose sums are all zero left out.
    std::shared_ptr<SpooledRows> rows;
    QList<int> at;
    // at and sums share an index. The sums replace the first line's own values, and one nonzero
    // sum keeps the row. It returns true even for a dropped row, because false would end
    // eachEmployeeGroup.
    auto take = [&](QList<QVariant> &&v, std::vector<Decimal> &&sums) {
        bool any = false;
        for (int i = 0; i < at.size(); ++i) {
            if (at[i] >= 0)
                v[at[i]] = QVariant::fromValue(sums[size_t(i)]);
            any = any || !sums[size_t(i)].isZero();
        }
        if (any)
            rows->append(v);
        return true;
    };
    // Must run after rows has its columns and before the first call of take, which finds an empty
    // at otherwise and would drop each row.
    auto place = [&](const QStringList &sums) {
        for (const QString &f : sums)
            at << rows->columnIndex(f);
    };
    if (!byPayDate) {
        EmployeeGrouping grouping;
        grouping.sums << QStringLiteral("workday") << leave;
        const std::optional<QList<db::Column>> columns = groupColumns(db, {});
        if (!columns)
            return nullptr;
        rows = std::make_shared<SpooledRows>(*columns);
        place(grouping.sums);
        if (!eachEmployeeGroup(db, s.from, s.to, s, grouping, take))
            return nullptr;
        rows->finish();
        return rows;
    }
    const auto pay = db.tableDef(u"PAY");
    if (!pay)
        return nullptr;
    QList<db::Column> columns = pay->fields;
    columns << character("salesname", 80);
    QStringList sums;
    for (const char *c : {"awkday", "bwkday", "cwkday", "dwkday", "ewkday", "fwkday"})
        sums << QString::fromLatin1(c);
    sums << leave;
    // The records grouped by employee in one statement, each employee's first record beside its sums.
    QStringList conds;
    QVariantList params;
    // The alias i stands for PAY here. It is used because lineSum writes its fields with that
    // prefix.
    dateRange(QStringLiteral("i.tradedate"), s.from, s.to, &conds, &params);
    db.addCodeRange(QStringLiteral("i.salesno"), s.salesFrom, s.salesTo, &conds, &params);
    db.addCodeRange(QStringLiteral("i.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    QStringList select{QStringLiteral("COALESCE(i.salesno, '') AS gk"), QStringLiteral("MIN(i.\"_recno\") AS gr")}, picked;
    QList<db::Column> read = columns;
    std::vector<int> scales;
    // The inner sums, the outer names, the columns to read and the scales grow together, which is
    // what groupRow needs to find them by position.
    for (int i = 0; i < sums.size(); ++i) {
        const LineSum l = lineSum(db, *pay, sums[i], QStringLiteral("s") + QString::number(i));
        select << l.sql;
        picked << QStringLiteral("g.") + l.column.name;
        read << l.column;
        scales.push_back(l.scale);
    }
    // The inner statement finds each employee's sums and smallest row id, the outer one joins the
    // PAY record with that id. The alias f for it is required by groupOrder.
    const QString sql =
        QStringLiteral("SELECT %1, COALESCE(e.salesname, '') AS salesname, %2 FROM (SELECT %3 FROM \"PAY\" i WHERE %4 "
                       "GROUP BY COALESCE(i.salesno, '')) g JOIN \"PAY\" f ON f.\"_recno\" = g.gr LEFT JOIN \"SALES\" e ON %5 "
                       "ORDER BY %6")
            .arg(selectList(pay->fields, QStringLiteral("f")), picked.join(u", "), select.join(u", "),
                 conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND ")),
                 db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("f.salesno")), groupOrder(db, false, QStringLiteral("g.gr")));
    rows = std::make_shared<SpooledRows>(columns);
    place(sums);
    db::RowReader r(db, sql, params, read);
    const int n = int(columns.size());
    while (r.next()) {
        auto [v, total] = groupRow(r, n, scales);
        take(std::move(v), std::move(total));
    }
    if (!r.ok())
        return nullptr;
    rows->finish();
    return rows;
}

// Finds the pay items of up to four class codes, puts each item's price into the column of its
// class and adds them up per tradeno. Without a usable code the result is an empty cursor with the
// full columns, not a failure.
std::optional<db::Cursor> overtimePayRows(db::Database &db, const PeriodSelection &s, const QStringList &codes)
{
    const auto items = db.tableDef(u"PAYITEMA");
    if (!items)
        return std::nullopt;
    QList<db::Column> columns = items->fields;
    columns << character("salesname", 80) << character("deptno", 10) << character("deptname", 20);
    // The class codes as their first three characters; a blank code matches nothing.
    QStringList classCodes;
    // value(k) gives an empty text beyond the end of the list, so fewer than four codes are fine.
    // The position is kept even for a blank one, because it selects the target column.
    for (int k = 0; k < 4; ++k)
        classCodes << cp950::trimRight(codes.value(k).left(3));
    // Blank codes are left out and repeated ones bound once: "101", "", "101" gives a single
    // placeholder.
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
    // This condition is the last one, so its parameters are added after those of the ranges.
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
        // The first matching class wins. With "101" in places 0 and 2, an item "101A" gets its
        // price in amounta only, so a code given twice does not count the price twice.
        for (int k = 0; k < 4; ++k)
            if (!classCodes[k].trimmed().isEmpty() && head == classCodes[k]) {
                row.values[target[k]] = QVariant::fromValue(decimalOf(row.values[price]));
                break;
            }
    }
    // Needs the prices in their class columns already. One row per tradeno remains, and its other
    // fields are those of its first item.
    groupRows(*rows, {QStringLiteral("tradeno")},
              {QStringLiteral("amounta"), QStringLiteral("amount"), QStringLiteral("tax"), QStringLiteral("tamount")});
    orderRows(*rows, s.order);
    return rows;
}

// The lines come with the hwkday of their month. The left join keeps lines whose month has no
// HOLIDAY row; their hwkday is then null.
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
    // Both keys are compared by their column types, so numeric line numbers follow their value: 2
    // comes before 10.
    stableSortBy(*rows, indexes(*rows, {QStringLiteral("hmonth"), QStringLiteral("line_no")}));
    return rows;
}

// The suffix goes only onto a name that was set; the fallback is returned unchanged and must bring
// its own unit.
QString otherHeading(const QString &name, const QString &fallback)
{
    const QString n = name.trimmed();
    return n.isEmpty() ? fallback : n + QStringLiteral("(天)");
}

} // namespace qevra::attendance
