/*
 * Holds the database work for employee certificates, apart from any window. prepareLicenceLines
 * tidies lines in memory before a save, deleteLicences removes the stored ones, and
 * licenceReportRows reads them for the list. Failure is reported through the return value, without
 * a message to the user.
 */
#include "personnel/licrules.h"

#include "database/database.h"
#include "insurance/employeeselect.h"
#include "runtime/cp950.h"

namespace qevra::personnel {

// Works in two passes, so the employee's number is written only to the lines that stay.
void prepareLicenceLines(const db::Cursor &employee, db::Cursor &lines)
{
    lines.first();
    // The loop steps on itself only after a kept line. It counts on markDeleted to leave the
    // cursor on the line that follows, and a further skip there would pass over that line
    // unchecked.
    while (!lines.eof()) {
        if (lines.text(u"licno").trimmed().isEmpty())
            lines.markDeleted();
        else
            lines.skip(1);
    }
    for (lines.first(); !lines.eof(); lines.skip(1))
        lines.setValue(u"salesno", employee.value(u"salesno"));
    lines.first();
}

bool deleteLicences(db::Database &db, const QString &salesno)
{
    if (!db.transaction())
        return false;
    // A failed delete is rolled back, so no transaction stays open on the connection for later
    // work.
    if (!db.exec(QStringLiteral("DELETE FROM \"LICITEM\" WHERE salesno = ?"), {cp950::trimRight(salesno)})) {
        db.rollback();
        return false;
    }
    return db.commit();
}

std::optional<db::Cursor> licenceReportRows(db::Database &db, const LicenceSelection &s)
{
    const auto items = db.tableDef(u"LICITEM");
    const auto sales = db.tableDef(u"SALES");
    if (!items || !sales)
        return std::nullopt;
    QList<db::Column> columns;
    for (const db::Column &c : items->fields)
        columns << c;
    for (const char *f : {"deptno", "salesname", "posin", "jobno"})
        columns << sales->fields.value(sales->indexOf(QString::fromLatin1(f)));
    // The type comes first because its placeholder sits in the inner select; rangeCondition
    // appends its own values after it. The type is cut to ten characters and loses trailing
    // blanks.
    QVariantList params{cp950::trimRight(cp950::left(s.licno, 10))};
    const QString ranges = insurance::rangeCondition(
        db, {}, {{QStringLiteral("salesno"), s.salesFrom, s.salesTo}, {QStringLiteral("deptno"), s.deptFrom, s.deptTo}},
        &params);
    // Only the type is set: this column just tells orderExpression to sort as text.
    db::Column text;
    text.type = db::FieldType::Character;
    QString order;
    // There is no default case. A value outside the three would leave the sort expression empty
    // and the SQL invalid, so callers have to stay within 1 to 3.
    switch (s.order) {
    case LicenceSelection::Order::Department: order = db.orderExpression(text, QStringLiteral("deptno")); break;
    case LicenceSelection::Order::Employee: order = db.orderExpression(text, QStringLiteral("salesno")); break;
    case LicenceSelection::Order::Type: order = db.orderExpression(text, QStringLiteral("licno")); break;
    }
    // The select list is made from the same columns that describe the result, so the two can't get
    // out of step. The inner select supplies the employee's fields under plain names, which lets
    // the range conditions and the sort use deptno and salesno without a table prefix.
    QStringList names;
    for (const db::Column &c : columns)
        names << db::Database::quote(c.name);
    // The employee's fields through a left join: a line of an employee no
    // longer kept has them blank (and no department).
    const QString sql =
        QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" FROM (SELECT i.*, COALESCE(e.deptno, '') AS deptno, COALESCE(e.salesname, '') AS salesname, "
                         "COALESCE(e.posin, '') AS posin, COALESCE(e.jobno, '') AS jobno, i.\"_recno\" AS lineid "
                         "FROM \"LICITEM\" i LEFT JOIN \"SALES\" e ON e.salesno = i.salesno WHERE i.licno = ?) w WHERE ")
        + ranges + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", ")
        + db.orderExpression(text, QStringLiteral("salesno")) + QStringLiteral(", line_no, lineid");
    return db.query(sql, params, columns);
}

} // namespace qevra::personnel
