#include "attendance/periodlists.h"

#include "database/big5key.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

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

db::Column character(const char *name, int width)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Character;
    c.width = width;
    return c;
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
// department ranges, with the slip's department, the employee's name and
// `salesFields` of SALES, in employee order.
static std::optional<db::Cursor> selectLines(db::Database &db, const QDate &from, const QDate &to,
                                             const PeriodSelection &s, const QList<db::Column> &salesFields,
                                             const QString &also = {}, const QVariantList &alsoParams = {})
{
    const auto items = db.tableDef(u"WKDITEM");
    if (!items)
        return std::nullopt;
    QList<db::Column> columns = items->fields;
    columns << character("deptno", 10) << character("deptname", 20) << character("salesname", 80);
    QString extra;
    for (const db::Column &c : salesFields) {
        columns << c;
        extra += QStringLiteral(", e.%1 AS %1").arg(Database::quote(c.name));
    }
    QStringList conds;
    QVariantList params;
    dateRange(QStringLiteral("i.tradedate"), from, to, &conds, &params);
    db.addCodeRange(QStringLiteral("i.salesno"), s.salesFrom, s.salesTo, &conds, &params);
    db.addCodeRange(QStringLiteral("h.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    if (!also.isEmpty()) {
        conds << also;
        params << alsoParams;
    }
    const QString sql =
        QStringLiteral("SELECT %1, h.deptno AS deptno, h.deptname AS deptname, COALESCE(e.salesname, '') AS salesname%3 "
                       "FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON h.tradeno = i.tradeno "
                       "LEFT JOIN \"SALES\" e ON e.salesno = i.salesno WHERE %2 ORDER BY i.\"_recno\"")
            .arg(selectList(items->fields, QStringLiteral("i")),
                 conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND ")), extra);
    std::optional<db::Cursor> rows = db.query(sql, params, columns);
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
    const QString source = QStringLiteral("FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON h.tradeno = i.tradeno WHERE ") + where;
    const bool server = db.backend() == db::Backend::Postgres;
    QStringList select{QStringLiteral("i.salesno AS salesno")};
    QList<db::Column> columns{character("salesno", 10)};
    QList<int> scales;
    for (const QString &f : detailFigures()) {
        const int at = items->indexOf(f);
        const int scale = at >= 0 ? items->fields[at].decimals : 0;
        scales << scale;
        const QString field = at >= 0 ? QStringLiteral("i.") + Database::quote(f) : QStringLiteral("0");
        // PostgreSQL sums its numerics exactly; SQLite as whole units of the scale.
        const QString alias = QStringLiteral(" AS s%1").arg(columns.size());
        select << (server ? QStringLiteral("COALESCE(SUM(%1), 0)").arg(field)
                          : QStringLiteral("COALESCE(SUM(CAST(ROUND(%1 * %2) AS INTEGER)), 0)")
                                .arg(field).arg(qint64(std::pow(10, scale))))
                      + alias;
        db::Column c;
        c.name = QStringLiteral("s%1").arg(columns.size());
        c.type = db::FieldType::Numeric;
        c.width = 20;
        c.decimals = server ? scale : 0;
        columns << c;
    }
    std::optional<db::Cursor> sums = db.query(QStringLiteral("SELECT %1 %2 GROUP BY i.salesno").arg(select.join(u", "), source),
                                              params, columns);
    if (!sums)
        return std::nullopt;
    Accumulation a;
    for (int p = 0; p < sums->rowCount(); ++p) {
        const db::Cursor::Row &row = sums->rows()[sums->rowIndex(p)];
        std::vector<Decimal> v;
        v.reserve(scales.size());
        for (int i = 0; i < scales.size(); ++i) {
            const Decimal d = decimalOf(row.values[1 + i]);
            v.push_back(server ? d : Decimal::fromUnits(d.units(), scales[i]));
        }
        a.sums.insert(row.values[0].toString(), std::move(v));
    }
    // Each employee's first line: the first of the employee's lines as stored.
    std::optional<db::Cursor> lines = selectLines(db, from, to, s, salesFields,
                                                  QStringLiteral("i.\"_recno\" IN (SELECT MIN(i.\"_recno\") ") + source
                                                      + QStringLiteral(" GROUP BY i.salesno)"),
                                                  params);
    if (!lines)
        return std::nullopt;
    a.first = std::move(*lines);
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
        std::optional<db::Cursor> period = selectLines(db, s.from, s.to, s, extra);
        if (!period)
            return std::nullopt;
        std::optional<Accumulation> accumulated = accumulate(db, o.ytdFrom, o.ytdTo, s, extra);
        if (!accumulated)
            return std::nullopt;
        QList<db::Column> columns = period->columns();
        QList<int> figureAt, mirrorAt;
        for (const QString &f : detailFigures()) {
            const int at = period->columnIndex(f);
            if (at < 0)
                continue;
            db::Column c = columns[at];
            c.name = f + u'y';
            figureAt << at;
            mirrorAt << int(columns.size());
            columns << c;
        }
        db::Cursor all(columns);
        std::vector<db::Cursor::Row> list;
        list.reserve(period->rowCount() + accumulated->first.rowCount());
        const QVariant zero = QVariant::fromValue(Decimal());
        const int salesAt = period->columnIndex(u"salesno");
        QSet<QString> seen;
        for (db::Cursor::Row &row : takeRows(*period)) {
            seen.insert(row.values[salesAt].toString());
            for (int i = 0; i < figureAt.size(); ++i)
                row.values << zero;
            list.push_back(std::move(row));
        }
        // The accumulation's totals on one row per employee: the employee's
        // first accumulation line where the period has none.
        for (db::Cursor::Row &row : takeRows(accumulated->first)) {
            const QString no = row.values[salesAt].toString();
            if (seen.contains(no))
                continue;
            for (int i = 0; i < figureAt.size(); ++i)
                row.values << zero;
            for (int i = 0; i < figureAt.size(); ++i)
                row.values[figureAt[i]] = zero;
            list.push_back(std::move(row));
        }
        putRows(all, std::move(list));
        QStringList sums = detailFigures();
        for (const QString &f : detailFigures())
            sums << f + u'y';
        groupRows(all, {QStringLiteral("salesno")}, sums);
        for (db::Cursor::Row &row : all.rows()) {
            const auto it = accumulated->sums.constFind(row.values[salesAt].toString());
            if (it == accumulated->sums.cend())
                continue;
            for (int i = 0; i < mirrorAt.size(); ++i)
                row.values[mirrorAt[i]] = QVariant::fromValue(it.value()[i]);
        }
        if (s.order == PeriodOrder::Department)
            orderRows(all, PeriodOrder::Department);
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
        rows = selectLines(db, s.from, s.to, s, {});
        sums << QStringLiteral("workday") << leave;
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
                                           "LEFT JOIN \"SALES\" e ON e.salesno = p.salesno WHERE %2 ORDER BY p.\"_recno\"")
                                .arg(selectList(pay->fields, QStringLiteral("p")),
                                     conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND ")));
        rows = db.query(sql, params, columns);
        for (const char *c : {"awkday", "bwkday", "cwkday", "dwkday", "ewkday", "fwkday"})
            sums << QString::fromLatin1(c);
        sums << leave;
    }
    if (!rows)
        return std::nullopt;
    groupRows(*rows, {QStringLiteral("salesno")}, sums);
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
                       "FROM \"PAYITEMA\" i JOIN \"PAY\" p ON p.tradeno = i.tradeno "
                       "LEFT JOIN \"SALES\" e ON e.salesno = i.salesno WHERE %2 ORDER BY i.\"_recno\"")
            .arg(selectList(items->fields, QStringLiteral("i")), conds.join(QStringLiteral(" AND ")));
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
