/*
 * Builds the SQL condition that selects pay records and reads the employees who have such a
 * record. The condition uses ? marks, and its parameters are appended in the order the marks stand
 * in the text, so a new part must add both at the same place. A caller that puts the text into a
 * statement twice has to bind the values twice.
 */
#include "payroll/payselection.h"

#include "attendance/employeerange.h"
#include "database/database.h"
#include "payroll/readfields.h"
#include "runtime/cp950.h"

namespace qevra::payroll {

namespace {
using attendance::notNull;
} // namespace

QString keyRange(const db::Database &db, const db::Column &c, const QString &qualifier, const QString &from,
                 const QString &to, QVariantList *params)
{
    // The same trimmed bounds go to the parameters and to codeRange, so the text of the condition
    // fits the values bound to it.
    const QString f = cp950::trimRight(from), t = cp950::trimRight(to);
    *params << notNull(f) << notNull(t);
    return db.codeRange(qualifier + u'.' + db::Database::quote(c.name), f, t);
}

QString PaySelection::condition(const db::Database &db, const QString &qualifier, QVariantList *params) const
{
    const auto def = db.tableDef(u"PAY");
    QStringList parts;
    const QString q = qualifier + u'.';
    if (byMonth) {
        // Eight characters: "011405" is "011405  ", never "0114051".
        parts << QStringLiteral("RTRIM(%1pmonth) = ?").arg(q);
        *params << notNull(cp950::trimRight(cp950::padRight(month, 8)));
    } else {
        // Dates compare as yyyyMMdd text. An open end becomes an empty string or 99999999, which
        // sort below and above any such date, so the number of marks stays two.
        parts << QStringLiteral("%1tradedate >= ? AND %1tradedate <= ?").arg(q);
        *params << (from.isValid() ? from.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""))
                << (to.isValid() ? to.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("99999999"));
    }
    if (def) {
        const int s = def->indexOf(u"salesno"), d = def->indexOf(u"deptno");
        if (!anyEmployee)
            parts << keyRange(db, def->fields.at(s), qualifier, salesFrom, salesTo, params);
        parts << keyRange(db, def->fields.at(d), qualifier, deptFrom, deptTo, params);
    }
    return parts.join(QStringLiteral(" AND "));
}

// An employee comes once however many records match, since PAY is only asked through IN. error is
// written without a null test, so it must point to a string.
std::optional<db::Cursor> selectedEmployees(db::Database &db, const PaySelection &s, const QStringList &fields,
                                            QString *error)
{
    const auto cols = readfields::columnsOf(db, u"SALES", fields);
    if (!cols) {
        *error = QStringLiteral("not in the catalogue");
        return std::nullopt;
    }
    QVariantList params;
    const QString w = s.condition(db, QStringLiteral("p"), &params);
    auto sales = db.query(QStringLiteral("SELECT %1 FROM %2 s WHERE s.salesno IN (SELECT p.salesno FROM %3 p WHERE %4) "
                                         "ORDER BY s.%5")
                              .arg(readfields::selectList(QStringLiteral("s"), fields),
                                   db::Database::quote(QStringLiteral("SALES")), db::Database::quote(QStringLiteral("PAY")),
                                   w, db::Database::quote(QStringLiteral("_recno"))),
                          params, *cols);
    if (!sales)
        *error = db.lastError();
    return sales;
}

} // namespace qevra::payroll
