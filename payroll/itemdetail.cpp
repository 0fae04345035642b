/*
 * Builds and runs the one statement behind the item detail reports, choosing the addition or
 * deduction table by the side of the selection. Columns are first looked up in the catalogue,
 * because they shape both the comparison of codes and the layout of the returned cursor. The
 * statement is then put together from text pieces whose placeholders, select list and column list
 * are matched by position alone, so a change to one of them has to be made in its counterpart too.
 */
#include "payroll/itemdetail.h"
#include "attendance/employeerange.h"
#include "database/cursor.h"
#include "database/database.h"

namespace qevra::payroll {
namespace {

using db::Database;

// Dates are compared as eight-digit text, 5 March 2024 being "20240305", so text order equals date
// order.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }

// Gives nullopt for an unknown table as well as for an unknown field, which lets the caller test
// both at once.
std::optional<db::Column> fieldOf(const Database &db, QStringView table, QStringView field)
{
    const auto def = db.tableDef(table);
    const int at = def ? def->indexOf(field) : -1;
    if (at < 0)
        return std::nullopt;
    return def->fields[at];
}

// "x.f >= ? AND x.f <= ?" in the order of the codes (CP950 bytes); both bounds apply.
QString range(const Database &db, const db::Column &c, const QString &qualifier)
{
    const QString key = db.orderExpression(c, qualifier + u'.' + Database::quote(c.name));
    const QString param = db.orderParameter(c);
    // Each use adds two placeholders, the lower bound first. Both arguments go in with one arg
    // call, so a percent sign inside them is not taken for a place marker.
    return QStringLiteral("%1 >= %2 AND %1 <= %2").arg(key, param);
}

} // namespace

QString orderCaption(DetailOrder order)
{
    switch (order) {
    case DetailOrder::ByEmployee: return QStringLiteral("依員工");
    case DetailOrder::ByDepartment: return QStringLiteral("依部門");
    default: return QStringLiteral("依日期");
    }
}

std::optional<db::Cursor> itemDetailRows(db::Database &db, const ItemDetailSelection &s, QString *error)
{
    const QString table = s.side == Side::Addition ? QStringLiteral("PAYITEMA") : QStringLiteral("PAYITEMB");
    const auto def = db.tableDef(table);
    const auto salesname = fieldOf(db, u"SALES", u"salesname");
    const auto deptno = fieldOf(db, u"PAY", u"deptno");
    const auto deptname = fieldOf(db, u"PAY", u"deptname");
    const auto lineSales = fieldOf(db, table, u"salesno");
    // Tested before the blank item below, so a missing definition is reported even when nothing
    // would be selected.
    if (!def || !salesname || !deptno || !deptname || !lineSales) {
        if (error)
            *error = table + QStringLiteral(": not in the catalogue");
        return std::nullopt;
    }
    QList<db::Column> columns = def->fields;
    // The three joined fields go after the table's own, in the same order as they are added to the
    // select list below.
    columns << *salesname << *deptno << *deptname;
    if (s.sitemno.trimmed().isEmpty())
        return db::Cursor(columns);   // a blank item selects nothing

    auto q = [](const char *name) { return Database::quote(QString::fromLatin1(name)); };
    QStringList select;
    // The summed amount takes the place of the line's own price under the same name, so the
    // positions still agree with the columns.
    for (const db::Column &c : def->fields)
        select << (c.name == u"price" ? QStringLiteral("g.total AS ") + q("price") : QStringLiteral("a.") + Database::quote(c.name));
    select << QStringLiteral("s.") + q("salesname") << QStringLiteral("p.") + q("deptno")
           << QStringLiteral("p.") + q("deptname");
    const QString lines = Database::quote(table);
    // Holds seven placeholders: two dates, two employee bounds, the item, two department bounds.
    // The alias pp is the pay record of each line, so lines outside the department range are left
    // out before the amounts are summed.
    const QString where = QStringLiteral("i.%1 >= ? AND i.%1 <= ? AND %2 AND i.%3 = ? AND %4")
                              .arg(q("tradedate"), range(db, *lineSales, QStringLiteral("i")), q("sitemno"),
                                   range(db, *deptno, QStringLiteral("pp")));
    QString order;
    const QString date = QStringLiteral("a.") + q("tradedate");
    const QString emp = db.orderExpression(*lineSales, QStringLiteral("a.") + q("salesno"));
    const QString dept = db.orderExpression(*deptno, QStringLiteral("p.") + q("deptno"));
    switch (s.order) {
    case DetailOrder::ByEmployee: order = emp + QStringLiteral(", ") + dept; break;
    case DetailOrder::ByDepartment: order = dept + QStringLiteral(", ") + emp; break;
    default: order = date + QStringLiteral(", ") + emp; break;   // the stored date text runs in date order
    }
    const QString sql =
        QStringLiteral("SELECT %1 FROM (SELECT i.%2 AS gs, i.%3 AS gd, i.%4 AS gi, SUM(i.%5) AS total, "
                       "MIN(i.%6) AS firstrec FROM %7 i JOIN %8 pp ON pp.%9 = i.%9 WHERE %10 "
                       "GROUP BY i.%2, i.%3, i.%4) g JOIN %7 a ON a.%6 = g.firstrec "
                       "JOIN %8 p ON p.%9 = a.%9 LEFT JOIN %11 s ON s.%2 = a.%2 ORDER BY %12, a.%6")
            .arg(select.join(QStringLiteral(", ")), q("salesno"), q("tradedate"), q("sitemno"), q("price"), q("_recno"),
                 lines, q("PAY"), q("tradeno"), where, q("SALES"), order);
    // Same sequence as the placeholders in the where text.
    const QVariantList params{dateText(s.from),
                              dateText(s.to),
                              attendance::notNull(s.salesFrom.trimmed()),
                              attendance::notNull(s.salesTo.trimmed()),
                              s.sitemno.trimmed(),
                              attendance::notNull(s.deptFrom.trimmed()),
                              attendance::notNull(s.deptTo.trimmed())};
    std::optional<db::Cursor> rows = db.query(sql, params, columns);
    if (!rows && error)
        *error = table + QStringLiteral(": ") + db.lastError();
    return rows;
}

} // namespace qevra::payroll
