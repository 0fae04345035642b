/*
 * Builds the conditions and the query that pick employees and premium records, and applies the
 * seniority filter to rows already read. The range functions append SQL text and bound values side
 * by side, so the parameters must reach the query in the order in which the conditions were added.
 */
#include "insurance/employeeselect.h"

#include "runtime/dateutil.h"
#include "runtime/decimal.h"

namespace qevra::insurance {

std::optional<db::Cursor> premiumRecords(db::Database &db, const QStringList &select, const QString &where,
                                         const QVariantList &params, const QList<db::Column> &columns, QString *error)
{
    // The select list and the condition become part of the statement's text; only params are
    // bound. Both are filled in by one arg() call, so a percent sign and digit inside the first
    // are not replaced again.
    std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT %1 FROM \"HLT\" h LEFT JOIN \"SALES\" s ON s.salesno = h.salesno "
                                "LEFT JOIN \"DEPT\" d ON d.deptno = h.deptno WHERE %2 ORDER BY h.\"_recno\"")
                     .arg(select.join(QStringLiteral(", ")), where),
                 params, columns);
    if (!c && error)
        *error = db.lastError();
    return c;
}

QString rangeCondition(const db::Database &db, const QString &qualifier, const QList<TextRange> &ranges,
                       QVariantList *params)
{
    QStringList conds;
    // A range blank at both ends adds no condition, and with none at all the 1=1 keeps the WHERE
    // clause valid.
    for (const TextRange &r : ranges)
        db.addCodeRange((qualifier.isEmpty() ? QString() : qualifier + u'.') + db::Database::quote(r.field), r.from,
                        r.to, &conds, params);
    return conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
}

QString employeeRanges(const db::Database &db, const QString &qualifier, const EmployeeSelection &s,
                       QVariantList *params)
{
    return rangeCondition(db, qualifier,
                          {{QStringLiteral("salesno"), s.salesFrom, s.salesTo},
                           {QStringLiteral("deptno"), s.deptFrom, s.deptTo},
                           {QStringLiteral("jobno"), s.jobFrom, s.jobTo}},
                          params);
}

bool inSeniority(QVariantList &row, int start, int left, int year, int month, const EmployeeSelection &s)
{
    // The recomputed years and months are written back into the row, even when the row is then
    // rejected.
    if (s.recomputeSeniority) {
        const QDate from = row[start].toDate(), leaving = row[left].toDate();
        const QDate end = leaving.isValid() ? leaving : s.today;
        row[year] = QVariant::fromValue(Decimal(getcalynew(from, end, u"1")));
        row[month] = QVariant::fromValue(Decimal(getcalynew(from, end, u"2")));
    }
    // Both ends count: 3 to 5 accepts 3, 4 and 5 years.
    const int years = int(Decimal::fromVariant(row[year]).toLongLong());
    return s.yearsTo == 0 || (years >= s.yearsFrom && years <= s.yearsTo);
}

} // namespace qevra::insurance
