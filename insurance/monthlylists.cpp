/*
 * Builds the row lists behind three premium reports: a month's withholding records, the premiums
 * of a period and the monthly premiums of a year. Each builder turns its selection into a query
 * with bound values, then sorts or groups in memory, so that text keys follow their CP950 bytes
 * and not the database's own order. Columns are addressed by position, which ties each select list
 * to its column list. A null list means the read failed; an empty one means nothing matched. The
 * premium codes are read from the flags separately and passed in, so the builders do not read
 * flags themselves.
 */
#include "insurance/monthlylists.h"

#include "database/database.h"
#include "insurance/columns.h"
#include "insurance/employeeselect.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace qevra::insurance {
namespace {

using db::FieldType;

db::Column col(const char *name, FieldType t, int w, int d = 0) { return column(QString::fromLatin1(name), t, w, d); }

// A missing date becomes the widest bound, so an open-ended period needs no SQL of its own: no
// start gives 00000000 and no end gives 99999999. Eight digits with the year first compare as text
// in date order, 20240131 before 20240201.
QString dateBound(const QDate &d, bool upper)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : (upper ? QStringLiteral("99999999") : QStringLiteral("00000000"));
}

QStringList names(const QList<db::Column> &cols)
{
    QStringList out;
    for (const db::Column &c : cols)
        out << c.name;
    return out;
}

// The position i is translated by rowIndex before it reaches the stored rows, so it must not be
// used on rows() directly. The values are copied, and the result stays valid without the cursor.
QVariantList rowOf(const db::Cursor &c, int i)
{
    const QList<QVariant> &v = c.rows()[size_t(c.rowIndex(i))].values;
    return QVariantList(v.begin(), v.end());
}

// Positions of a cursor's rows in order of the key texts (CP950 bytes), stored order kept.
template <typename Key>
std::vector<int> sortedBy(int n, Key key)
{
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Key is a less-than test on two positions, not a function that extracts a key, and it must be
    // a strict ordering as std::stable_sort requires. The data stays where it is; callers walk the
    // returned positions.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a, b); });
    return order;
}

} // namespace

// The codes keep whatever padding the flags hold; the period and the year builders trim them
// before comparing, so a caller need not.
PremiumCodes PremiumCodes::fromFlags()
{
    PremiumCodes c;
    c.labCode = getmark(353, 3);
    c.healCode = getmark(356, 3);
    c.additions = getNmark(u"3", 1, 1) == QLatin1String("1");
    return c;
}

std::shared_ptr<output::RowList> withholdingRows(db::Database &db, const WithholdingSelection &s, QString *error)
{
    // The select list below must name the same fields in the same order, and the sort reads
    // columns 2 and 3 by number. Moving a column here means changing those places too.
    const QList<db::Column> cols{
        col("tradeno", FieldType::Character, 10), col("datadate", FieldType::Date, 8),
        col("salesno", FieldType::Character, 10), col("deptno", FieldType::Character, 10),
        col("pmonth", FieldType::Character, 8), col("hcomcost", FieldType::Numeric, 9),
        col("lcomcost", FieldType::Numeric, 9), col("healp", FieldType::Numeric, 9),
        col("labop", FieldType::Numeric, 9), col("oldmk", FieldType::Numeric, 1),
        col("retlabm", FieldType::Numeric, 9), col("retlabself", FieldType::Numeric, 9),
        col("laboinsu", FieldType::Numeric, 9), col("healinsu", FieldType::Numeric, 9),
        col("people2", FieldType::Numeric, 4), col("people1", FieldType::Numeric, 4),
        col("salesname", FieldType::Character, 80), col("idno", FieldType::Character, 10),
        col("birthdate", FieldType::Date, 8), col("labordate", FieldType::Date, 8),
        col("leftdate", FieldType::Date, 8), col("deptname", FieldType::Character, 20)};
    QStringList sel;
    // The first 16 columns, tradeno to people1, belong to the record itself (alias h); the last
    // six come from the employee and the department. A column added to the first group needs this
    // limit raised.
    for (int i = 0; i < 16; ++i)
        sel << QStringLiteral("h.") + db::Database::quote(cols[i].name);
    for (const char *f : {"salesname", "idno", "birthdate", "labordate", "leftdate"})
        sel << QStringLiteral("COALESCE(s.%1, '') AS %1").arg(QLatin1String(f));
    sel << QStringLiteral("COALESCE(d.deptname, '') AS deptname");
    // The month goes in first because its placeholder stands first in the condition; the values of
    // the ranges follow it.
    QVariantList p{s.month.trimmed()};
    const QString range = rangeCondition(db, QStringLiteral("h"),
                                         {{QStringLiteral("deptno"), s.deptFrom, s.deptTo},
                                          {QStringLiteral("salesno"), s.salesFrom, s.salesTo}},
                                         &p);
    const std::optional<db::Cursor> c = premiumRecords(db, sel, QStringLiteral("h.pmonth = ? AND ") + range, p, cols, error);
    if (!c)
        return nullptr;
    auto rows = std::make_shared<output::RowList>(names(cols));
    const auto text = [&](int i, int f) { return c->rows()[size_t(c->rowIndex(i))].values[f].toString(); };
    // Column 3 is the department and column 2 the employee, who is compared only when the
    // departments are equal. Records equal in both keep the order in which they were read.
    for (int i : sortedBy(c->rowCount(), [&](int a, int b) {
             const int d = cp950::compare(text(a, 3), text(b, 3));
             return d != 0 ? d < 0 : cp950::compare(text(a, 2), text(b, 2)) < 0;
         }))
        rows->append(rowOf(*c, i));
    return rows;
}

// Works in two passes: pay lines are folded into one entry per pay-record number, then the entries
// are sorted and written out. The price and tax fields of a row stay those of its first line; the
// totals stand in the two fields added at the end.
std::shared_ptr<output::RowList> periodPremiumRows(db::Database &db, const PeriodSelection &s, const PremiumCodes &codes,
                                                   QString *error)
{
    const QString table = db::Database::quote(codes.additions ? u"PAYITEMA" : u"PAYITEMB");
    const QList<db::Column> cols{
        col("tradeno", FieldType::Character, 10), col("tradedate", FieldType::Date, 8),
        col("salesno", FieldType::Character, 10), col("sitemno", FieldType::Character, 6),
        col("price", FieldType::Numeric, 9), col("tax", FieldType::Numeric, 9),
        col("pmonth", FieldType::Character, 8), col("taxyear", FieldType::Character, 4),
        col("salesname", FieldType::Character, 80), col("deptno", FieldType::Character, 10),
        col("deptname", FieldType::Character, 20)};
    // The order follows the placeholders: start, end, the two codes, then the employee range.
    QVariantList p{dateBound(s.from, false), dateBound(s.to, true), codes.healCode.trimmed(), codes.labCode.trimmed()};
    const QString range = rangeCondition(db, QStringLiteral("l"), {{QStringLiteral("salesno"), s.salesFrom, s.salesTo}}, &p);
    // The left joins keep a line whose employee or pay record is not on file, with empty text for
    // the name or department. Ordering by _recno settles which line counts as the first of its pay
    // record.
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT l.tradeno, l.tradedate, l.salesno, l.sitemno, l.price, l.tax, l.pmonth, l.taxyear, "
                       "COALESCE(s.salesname, '') AS salesname, COALESCE(p.deptno, '') AS deptno, COALESCE(p.deptname, '') AS deptname FROM %1 l "
                       "LEFT JOIN \"SALES\" s ON s.salesno = l.salesno LEFT JOIN \"PAY\" p ON p.tradeno = l.tradeno "
                       "WHERE l.tradedate >= ? AND l.tradedate <= ? AND substr(l.sitemno, 1, 3) IN (?, ?) AND %2 "
                       "ORDER BY l.\"_recno\"")
            .arg(table, range),
        p, cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return nullptr;
    }
    const QString heal = codes.healCode.trimmed(), lab = codes.labCode.trimmed(), dept = s.deptno.trimmed();
    // One row per pay record: the first line's fields, the sums of its premiums.
    struct Rec {
        QVariantList values;
        Decimal labour, health;
    };
    std::vector<Rec> recs;
    QHash<QString, size_t> at;
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = rowOf(*c, i);
        // The department is that of the pay record. A line without a pay record has none, so it
        // drops out once a department is chosen.
        if (!dept.isEmpty() && v[9].toString().trimmed() != dept)
            continue;
        const QString code = v[3].toString().left(3).trimmed();
        // Health is tested first, so with two equal codes a line counts as health and is not added
        // twice. A blank code matches nothing here, although the query's IN list would let a line
        // with an empty item number through.
        const bool isHealth = !heal.isEmpty() && code == heal;
        const bool isLabour = !isHealth && !lab.isEmpty() && code == lab;
        if (!isHealth && !isLabour)
            continue;
        const QString trade = v[0].toString();
        auto it = at.constFind(trade);
        if (it == at.constEnd()) {
            // The index is stored just before the entry is pushed, so the current size is the
            // place it will take. An index stays valid when the vector grows; a pointer would not.
            it = at.insert(trade, recs.size());
            recs.push_back({std::move(v), {}, {}});
        }
        // The amount is read from the cursor again because v may just have been moved into the new
        // entry. Health lines of 300 and 126 and a labour line of 500 in one pay record give
        // health 426 and labour 500.
        Rec &r = recs[*it];
        (isHealth ? r.health : r.labour) += Decimal::fromVariant(c->rows()[size_t(c->rowIndex(i))].values[4]);
    }
    QStringList fields = names(cols);
    fields << QStringLiteral("amount") << QStringLiteral("amountb");
    auto rows = std::make_shared<output::RowList>(fields);
    // Pay-record number order, then the chosen order.
    std::vector<int> order = sortedBy(int(recs.size()), [&](int a, int b) {
        return cp950::compare(recs[size_t(a)].values[0].toString(), recs[size_t(b)].values[0].toString()) < 0;
    });
    // This sort is stable too, so ties keep the pay-record order made above: records 0012 and 0007
    // of one employee come out as 0007, 0012. By date, the department is compared before that
    // fallback applies.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariantList &x = recs[size_t(a)].values, &y = recs[size_t(b)].values;
        if (s.byDate) {
            const QDate dx = x[1].toDate(), dy = y[1].toDate();
            if (dx != dy)
                return dx < dy;
            return cp950::compare(x[9].toString(), y[9].toString()) < 0;
        }
        return cp950::compare(x[2].toString(), y[2].toString()) < 0;
    });
    for (int i : order) {
        QVariantList v = recs[size_t(i)].values;
        // Labour goes first, to match the field order amount, amountb.
        v << QVariant::fromValue(recs[size_t(i)].labour) << QVariant::fromValue(recs[size_t(i)].health);
        rows->append(std::move(v));
    }
    return rows;
}

std::shared_ptr<output::RowList> yearPremiumRows(db::Database &db, const YearSelection &s, const PremiumCodes &codes,
                                                 QString *error)
{
    const QString table = db::Database::quote(codes.additions ? u"PAYITEMA" : u"PAYITEMB");
    // The month key begins with a four-digit year in the mode the user types in, so a short year
    // is padded: 113 becomes 0113. The pay-date bounds below need the Gregorian year instead, 2024
    // for Taiwan-era 113.
    const QString year = QStringLiteral("%1").arg(s.year, 4, 10, QLatin1Char('0'));
    const int gregorian = s.dateMode == datetext::Mode::TaiwanEra ? s.year + datetext::kEraOffset : s.year;
    const QString code = (s.health ? codes.healCode : codes.labCode).trimmed();
    QVariantList p{code};
    QString period;
    if (s.byPayDate) {
        period = QStringLiteral("l.tradedate >= ? AND l.tradedate <= ?");
        p << dateBound(QDate(gregorian, 1, 1), false) << dateBound(QDate(gregorian, 12, 31), true);
    } else {
        // Year and month alone are compared. For year 113 the limits are 011301 and 011312, so a
        // key that starts with 011305 is inside.
        period = QStringLiteral("substr(l.pmonth, 1, 6) >= ? AND substr(l.pmonth, 1, 6) <= ?");
        p << year + QStringLiteral("01") << year + QStringLiteral("12");
    }
    // Must run after the period's values are in the list, since the range condition stands last in
    // the statement.
    const QString range = rangeCondition(db, QStringLiteral("l"), {{QStringLiteral("salesno"), s.salesFrom, s.salesTo}}, &p);
    const QList<db::Column> cols{col("salesno", FieldType::Character, 10), col("tradedate", FieldType::Date, 8),
                                 col("pmonth", FieldType::Character, 8), col("price", FieldType::Numeric, 9),
                                 col("deptno", FieldType::Character, 10), col("salesname", FieldType::Character, 80)};
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT l.salesno, l.tradedate, l.pmonth, l.price, COALESCE(p.deptno, '') AS deptno, COALESCE(s.salesname, '') AS salesname "
                       "FROM %1 l LEFT JOIN \"PAY\" p ON p.tradeno = l.tradeno LEFT JOIN \"SALES\" s ON s.salesno = l.salesno "
                       "WHERE substr(l.sitemno, 1, 3) = ? AND %2 AND %3 ORDER BY l.\"_recno\"")
            .arg(table, period, range),
        p, cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return nullptr;
    }
    const QString dept = s.deptno.trimmed();
    struct Emp {
        QString name;
        Decimal months[12];
    };
    // The map keeps its keys sorted, so the output needs no sort of its own. The pair's first part
    // holds the number as text, because the key holds only encoded bytes.
    std::map<QByteArray, std::pair<QString, Emp>> emps;   // by CP950 bytes of the number
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        if (!dept.isEmpty() && v[4].toString().trimmed() != dept)
            continue;
        // The month comes from the same source as the year limits: the pay date, or characters 5
        // and 6 of the key, so 011305 gives 5. An invalid date or a key without digits there gives
        // 0 and is skipped, which also keeps the array index within 0 to 11.
        const int month = s.byPayDate ? v[1].toDate().month() : v[2].toString().mid(4, 2).toInt();
        if (month < 1 || month > 12)
            continue;
        auto &e = emps[cp950::encode(v[0].toString())];
        e.first = v[0].toString();
        e.second.name = v[5].toString();
        e.second.months[month - 1] += Decimal::fromVariant(v[3]);
    }
    static const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QStringList fields{QStringLiteral("salesno"), QStringLiteral("salesname")};
    for (const char *m : kMonths)
        fields << QString::fromLatin1(m);
    auto rows = std::make_shared<output::RowList>(fields);
    for (const auto &[key, e] : emps) {
        QVariantList v{e.first, e.second.name};
        // Months without a line are written as zero, so a row has 14 values, one for each field.
        for (const Decimal &m : e.second.months)
            v << QVariant::fromValue(m.withScale(2));
        rows->append(std::move(v));
    }
    return rows;
}

} // namespace qevra::insurance
