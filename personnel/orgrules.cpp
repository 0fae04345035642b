/*
 * Applies the level rules between units and departments to loaded cursors, and reads the report
 * rows from the database. The member check and the candidate list use the same strict level
 * comparison, so a listed department also has a level the check accepts. The line preparation
 * changes the caller's cursor in place and moves its current row. Rows are addressed by visible
 * position throughout and translated through rowIndex before the stored values are read.
 */
#include "personnel/orgrules.h"

#include "database/database.h"
#include "insurance/employeeselect.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <algorithm>
#include <vector>

namespace qevra::personnel {

namespace {
// The fraction is cut off, not rounded: 2.9 counts as level 2.
int levelOf(const QVariant &v) { return int(Decimal::fromVariant(v).toDouble()); }

// The visible position of the department of exactly `deptno`, -1 when none.
int findDept(const db::Cursor &dept, const QString &deptno)
{
    const int no = dept.columnIndex(u"deptno");
    if (no < 0)
        return -1;
    const QString key = cp950::trimRight(cp950::left(deptno, 10));
    // A blank number finds nothing, even if a department row with a blank number exists.
    if (key.trimmed().isEmpty())
        return -1;
    // rows() is indexed by rowIndex(p), not by p itself; using p directly would read the wrong row
    // wherever the two differ.
    for (int p = 0; p < dept.rowCount(); ++p)
        if (cp950::exactEquals(dept.rows()[size_t(dept.rowIndex(p))].values.value(no).toString(), key))
            return p;
    return -1;
}

QVariant fieldAt(const db::Cursor &c, int position, QStringView field)
{
    const int i = c.columnIndex(field);
    // A column the cursor lacks gives an invalid QVariant, which reads as blank text.
    return i < 0 ? QVariant() : c.rows()[size_t(c.rowIndex(position))].values.value(i);
}
} // namespace

UnitDept unitDepartment(const db::Cursor &dept, const QString &deptno)
{
    const int p = findDept(dept, deptno);
    if (p < 0)
        return {};
    return {true, fieldAt(dept, p, u"deptname").toString(), levelOf(fieldAt(dept, p, u"deptleve"))};
}

bool acceptableMember(const db::Cursor &dept, const QString &deptno, int unitLevel)
{
    const UnitDept d = unitDepartment(dept, deptno);
    // The found test is needed because a missing department also reports level 0, which would pass
    // against a negative unit level. For a unit of level 2, level 3 passes and level 2 does not.
    return d.found && d.level > unitLevel;
}

db::Cursor memberCandidates(const db::Cursor &dept, int unitLevel, const QString &typed)
{
    db::Cursor out(dept.columns());
    const QString prefix = typed.trimmed();
    std::vector<int> picked;
    for (int p = 0; p < dept.rowCount(); ++p) {
        if (levelOf(fieldAt(dept, p, u"deptleve")) <= unitLevel)
            continue;
        // The prefix match is case-sensitive and from the start: "B1" keeps B100 and B110 but
        // drops b100.
        if (!prefix.isEmpty() && !fieldAt(dept, p, u"deptno").toString().startsWith(prefix))
            continue;
        picked.push_back(p);
    }
    // Only positions are sorted, so the caller's cursor keeps its order.
    std::stable_sort(picked.begin(), picked.end(), [&](int a, int b) {
        return cp950::compare(fieldAt(dept, a, u"deptno").toString(), fieldAt(dept, b, u"deptno").toString()) < 0;
    });
    for (int p : picked)
        out.addLoadedRow(0, dept.rows()[size_t(dept.rowIndex(p))].values);
    out.first();
    return out;
}

void prepareOrgLines(const db::Cursor &header, db::Cursor &lines)
{
    lines.first();
    while (!lines.eof()) {
        // No skip follows markDeleted: the loop counts on the cursor then standing on the next
        // line, and an extra skip would leave that line untested.
        if (Decimal::fromVariant(lines.value(u"line_no")).isZero() || lines.text(u"deptno").trimmed().isEmpty())
            lines.markDeleted();
        else
            lines.skip(1);
    }
    // The old numbers are collected with their positions before any is rewritten, so renumbering
    // cannot disturb the sort. Lines numbered 5, 2, 5 are visited as second, first, third and end
    // as 2, 1, 3.
    std::vector<std::pair<int, Decimal>> order;
    for (int p = 0; p < lines.rowCount(); ++p) {
        lines.goTo(p);
        lines.setValue(u"orgno", header.value(u"orgno"));
        lines.setValue(u"datadate", header.value(u"datadate"));
        order.emplace_back(p, Decimal::fromVariant(lines.value(u"line_no")));
    }
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    int n = 0;
    for (const auto &[position, number] : order) {
        lines.goTo(position);
        // The counter is raised inside the condition, so it advances for lines already numbered
        // correctly too; those are not written again.
        if (number != Decimal(++n))
            lines.setValue(u"line_no", QVariant::fromValue(Decimal(n)));
    }
    lines.first();
}

std::optional<db::Cursor> orgReportRows(db::Database &db, const QString &from, const QString &to)
{
    const auto items = db.tableDef(u"DORGITEM");
    const auto units = db.tableDef(u"DEPTORG");
    const auto depts = db.tableDef(u"DEPT");
    if (!items || !units || !depts)
        return std::nullopt;
    QList<db::Column> columns;
    // These definitions describe the result columns and must stay in the order of the SELECT list
    // below: five from the lines, then the unit's name and level, then the department's name.
    for (const char *f : {"orgno", "datadate", "line_no", "deptno", "remark"})
        columns << items->fields.value(items->indexOf(QString::fromLatin1(f)));
    columns << units->fields.value(units->indexOf(u"orgname")) << units->fields.value(units->indexOf(u"deptleve"))
            << depts->fields.value(depts->indexOf(u"deptname"));
    QVariantList params;
    const QString range = insurance::rangeCondition(
        db, QStringLiteral("i"), {{QStringLiteral("orgno"), cp950::left(from, 10), cp950::left(to, 10)}}, &params);
    db::Column orgno = columns.first();
    // Each joined subquery is grouped to one row per number, so duplicate units or departments
    // cannot multiply the lines. The left joins keep lines whose unit or department is missing;
    // they get blank names, and a missing unit counts as level 0 in the sort as well.
    const QString sql =
        QStringLiteral("SELECT i.orgno, i.datadate, i.line_no, i.deptno, i.remark, COALESCE(o.orgname, '') AS orgname, "
                       "COALESCE(o.deptleve, 0) AS deptleve, COALESCE(d.deptname, '') AS deptname "
                       "FROM \"DORGITEM\" i "
                       "LEFT JOIN (SELECT orgno, MIN(orgname) AS orgname, MIN(deptleve) AS deptleve FROM \"DEPTORG\" "
                       "GROUP BY orgno) o ON o.orgno = i.orgno "
                       "LEFT JOIN (SELECT deptno, MIN(deptname) AS deptname FROM \"DEPT\" GROUP BY deptno) d "
                       "ON d.deptno = i.deptno WHERE ")
        + range + QStringLiteral(" ORDER BY COALESCE(o.deptleve, 0), ") + db.orderExpression(orgno, QStringLiteral("i.orgno"))
        + QStringLiteral(", i.line_no");
    return db.query(sql, params, columns);
}

} // namespace qevra::personnel
