/*
 * Selects the appraisals of a period by employee and department range and returns them as a new
 * cursor ordered by total score. The column list is built from the table catalogue, followed by
 * two employee columns. The rows are sorted in memory through a list of positions and then copied,
 * with the rank written into the copy, so the stored appraisals stay unchanged.
 */
#include "talent/ranking.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

namespace qevra::talent {

namespace {
// Texts in yyyyMMdd form sort in date order, so the query can compare them as text.
QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }
} // namespace

std::optional<db::Cursor> rankedAppraisals(db::Database &db, const RankingSelection &s)
{
    // An empty or reversed period selects nothing.
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to)
        return db::Cursor(QList<db::Column>{});
    const db::TableSpec *checker = db::findTable(u"CHECKER");
    const db::TableSpec *sales = db::findTable(u"SALES");
    QList<db::Column> columns;
    QStringList select;
    for (const db::FieldSpec &f : checker->fields) {
        columns << db::Column::fromField(f);
        select << QStringLiteral("a.") + QString::fromLatin1(f.name);
    }
    db::Column name = db::Column::fromField(*db::findField(*sales, u"salesname"));
    columns << name << db::Column::fromField(*db::findField(*sales, u"deptno"));
    select << QStringLiteral("s.salesname") << QStringLiteral("s.deptno");
    // A blank bound is the empty text, never a null value.
    const auto bound = [](const QString &key) {
        // A null text would reach the query as NULL, and a comparison with NULL is never true, so
        // no row would be found.
        const QString b = cp950::trimRight(cp950::left(key, 10));
        return b.isNull() ? QStringLiteral("") : b;
    };
    auto rows = db.query(QStringLiteral("SELECT %1 FROM \"CHECKER\" a LEFT JOIN \"SALES\" s ON s.salesno = a.salesno "
                                        "WHERE a.datadate >= ? AND a.datadate <= ? AND a.salesno >= ? AND a.salesno <= ? "
                                        "AND s.deptno >= ? AND s.deptno <= ? ORDER BY a.salesno, a.tradeno")
                             .arg(select.join(QStringLiteral(", "))),
                         {dateKey(s.from), dateKey(s.to), bound(s.salesFrom), bound(s.salesTo), bound(s.deptFrom),
                          bound(s.deptTo)},
                         columns);
    if (!rows)
        return rows;
    const int score = rows->columnIndex(u"chkscore");
    const int rank = rows->columnIndex(u"nurate");
    std::vector<int> order(rows->rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::vector<Decimal> totals;
    for (rows->first(); !rows->eof(); rows->skip(1))
        totals.push_back(Decimal::fromVariant(rows->value(score)));
    // Totals 80, 95, 80 give the order 1, 0, 2: rank 1 for the 95, ranks 2 and 3 for the two 80s.
    // The stable sort keeps the query's order among equal totals; a plain sort would not promise
    // that.
    std::stable_sort(order.begin(), order.end(), [&totals](int a, int b) { return totals[a] > totals[b]; });
    db::Cursor out(rows->columns());
    int n = 0;
    for (int i : order) {
        rows->goTo(i);
        QList<QVariant> values;
        for (int c = 0; c < rows->fieldCount(); ++c)
            values << rows->value(c);
        // The rank replaces the nurate value read from the table, in the copied row only.
        values[rank] = QVariant::fromValue(Decimal(++n));
        out.addLoadedRow(0, values);
    }
    out.first();
    return out;
}

} // namespace qevra::talent
