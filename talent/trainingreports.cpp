/*
 * Each report's selection becomes a SQL query over the work tables, and the rows come back in
 * print order. The query functions gather columns in a Select and, where the filters vary,
 * conditions in a Where, then pass both to db.query, so the select list, typed columns,
 * placeholders and bound values must stay in step. A bad period or blank key gives a cursor with
 * the right columns and no rows, without touching the database, while a failed query comes back as
 * an empty optional. Grouping that needs cp950 comparison is done in memory afterwards: one row a
 * plan, a card an employee, a share a department. The functions share no state;
 * trainingRecordCards alone works on another's result, the rows of trainingRecordRows.
 */
#include "talent/trainingreports.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/tabledef.h"
#include "output/reportkit.h"
#include "runtime/cp950.h"

#include <QStringList>

#include <algorithm>

namespace qevra::talent {

namespace {

namespace kit = output::kit;

// Fixed-width year, month, day makes text order equal date order, so 5 March 2024 becomes
// "20240305" and the >= and <= tests below work on plain strings.
QString dateKey(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// A bound text as the tables keep it: no trailing blanks, never null.
QString stored(const QString &t)
{
    const QString v = cp950::trimRight(t);
    return v.isNull() ? QStringLiteral("") : v;
}

// Both names must exist in the catalogue, since the lookup results are dereferenced straight away.
db::Column field(const char16_t *table, const char16_t *name)
{
    return db::Column::fromField(*db::findField(*db::findTable(table), name));
}

// The select list and the typed columns of a work table.
struct Select {
    // Parallel lists: entry i of one describes entry i of the other. The queries pass columns as
    // the types of the selected expressions, so add to both or neither.
    QList<db::Column> columns;
    QStringList expressions;
    void all(const char16_t *table, const char *alias)
    {
        for (const db::FieldSpec &f : db::findTable(table)->fields)
            add(table, QString::fromLatin1(f.name), alias);
    }
    void add(const char16_t *table, const QString &name, const char *alias)
    {
        columns << db::Column::fromField(*db::findField(*db::findTable(table), name));
        // For example, DEPT, "deptname" and alias "d" give "d.deptname"; the alias must match the
        // one written in the query's FROM clause.
        expressions << QString::fromLatin1(alias) + u'.' + name;
    }
    void add(const char16_t *table, std::initializer_list<const char *> names, const char *alias)
    {
        for (const char *n : names)
            add(table, QString::fromLatin1(n), alias);
    }
    QString list() const { return expressions.join(QStringLiteral(", ")); }
};

// A WHERE clause and its bound values, built piece by piece.
struct Where {
    // Placeholders are positional, so params must hold the values in the order their question
    // marks appear across parts.
    QStringList parts;
    QVariantList params;
    void add(const QString &sql, const QVariantList &values = {})
    {
        parts << sql;
        // Appends the elements of values one by one, not the list as a single entry, so a piece
        // may bring none, one or several values.
        params << values;
    }
    void add(const kit::Condition &c) { add(c.sql, c.params); }
    // The pieces are joined without brackets, so one containing OR must bring its own. With no
    // pieces, "1 = 1" keeps the WHERE clause valid.
    QString sql() const { return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND ")); }
};

QString contains(const db::Database &db, const QString &column)
{
    // Both functions give a 1-based position, or 0 when the text is absent. The search is literal,
    // so % and _ in the user's text are ordinary characters, and a NULL column fails the test.
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(%1, ?) > 0").arg(column)
                                                 : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

// Keeps the column layout of a real result, so callers can look up columns even when nothing was
// selected.
db::Cursor noRows(const Select &s) { return db::Cursor(s.columns); }

// Copies the row the cursor stands on, in column order, so it outlives the cursor's next move.
QList<QVariant> rowValues(const db::Cursor &c)
{
    QList<QVariant> values;
    for (int i = 0; i < c.fieldCount(); ++i)
        values << c.value(i);
    return values;
}

} // namespace

std::optional<db::Cursor> periodTrainingRows(db::Database &db, const PeriodTrainingSelection &s)
{
    Select sel;
    sel.all(u"TRPLANS", "t");
    sel.add(u"TRPLAN", {"trkdno", "planame", "plamemo", "clasrep", "focusman"}, "p");
    sel.add(u"DEPT", {"deptname"}, "d");
    sel.add(u"SALES", {"salesname"}, "s");
    // An open or reversed period selects nothing rather than everything.
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to)
        return noRows(sel);
    Where w;
    // Both ends are included: 1 to 31 March 2024 binds "20240301" and "20240331". The date tested
    // is the attendee row's own, not the plan's.
    w.add(QStringLiteral("t.plandate >= ? AND t.plandate <= ?"), {dateKey(s.from), dateKey(s.to)});
    w.add(kit::codeRange(db, field(u"TRPLANS", u"salesno"), QStringLiteral("t.salesno"), s.salesFrom, s.salesTo));
    // This filter and the category one below test the plan's columns, so once either is set,
    // attendee rows without a plan drop out despite the LEFT JOIN.
    if (const QString text = s.clasrep.trimmed(); !text.isEmpty())
        w.add(contains(db, QStringLiteral("p.clasrep")), {text});
    if (!stored(s.deptno).isEmpty())
        w.add(QStringLiteral("t.deptno = ?"), {stored(s.deptno)});
    if (!stored(s.trkdno).isEmpty())
        w.add(QStringLiteral("p.trkdno = ?"), {stored(s.trkdno)});
    // The order matters beyond printing: the format 2 branch keeps the first row it meets for each
    // plan, which is the one with the earliest date, then the lowest line number.
    auto rows = db.query(QStringLiteral("SELECT %1 FROM \"TRPLANS\" t LEFT JOIN \"TRPLAN\" p ON p.trplano = t.trplano "
                                        "LEFT JOIN \"DEPT\" d ON d.deptno = t.deptno "
                                        "LEFT JOIN \"SALES\" s ON s.salesno = t.salesno WHERE %2 "
                                        "ORDER BY t.plandate, %3, t.line_no, t._recno")
                             .arg(sel.list(), w.sql(), db.orderExpression(field(u"TRPLANS", u"trplano"), QStringLiteral("t.trplano"))),
                         w.params, sel.columns);
    // A failed query and the formats other than 2 go back as they are.
    if (!rows || s.format != 2)
        return rows;
    // One row a plan, in ascending plan number: the plan's first row.
    const int plan = rows->columnIndex(u"trplano");
    std::vector<std::pair<QString, QList<QVariant>>> plans;
    for (rows->first(); !rows->eof(); rows->skip(1)) {
        const QString no = rows->value(plan).toString();
        // Rows of plans B, A, B leave B and A, each with its first row; the later B is skipped.
        // The search covers the whole list because one plan's rows may be split by date.
        if (std::none_of(plans.begin(), plans.end(), [&](const auto &p) { return cp950::exactEquals(p.first, no); }))
            plans.emplace_back(no, rowValues(*rows));
    }
    // The query sorts by date first, so the plans have to be put in number order here.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
    db::Cursor out(rows->columns());
    for (auto &p : plans)
        out.addLoadedRow(0, std::move(p.second));
    // Loading rows is followed by a move to the first one, so the caller can read at once.
    out.first();
    return out;
}

std::optional<db::Cursor> planAttendeeRows(db::Database &db, const QString &trplano)
{
    Select sel;
    sel.all(u"TRPLANS", "t");
    sel.add(u"SALES", {"salesname"}, "s");
    sel.add(u"DEPT", {"deptname"}, "d");
    // A blank number would otherwise match attendee rows whose plan number is empty.
    if (stored(trplano).isEmpty())
        return noRows(sel);
    return db.query(QStringLiteral("SELECT %1 FROM \"TRPLANS\" t LEFT JOIN \"SALES\" s ON s.salesno = t.salesno "
                                   "LEFT JOIN \"DEPT\" d ON d.deptno = t.deptno WHERE t.trplano = ? "
                                   "ORDER BY t.line_no, t._recno")
                        .arg(sel.list()),
                    {stored(trplano)}, sel.columns);
}

// Returns a value under every name whether or not the plan exists, so a layout never meets a
// missing variable.
QVariantHash planPrintValues(db::Database &db, const QString &trplano)
{
    // Order counts: the columns are added in this order, and the loop at the end pairs them by
    // index. The 17 entries take indexes 0 to 16, and trkdname follows at 17.
    static const struct {
        const char *name, *field;
    } names[] = {{"lcPlanyear", "planyear"}, {"ldDatadate", "datadate"},   {"lcPlaname", "planame"},
                 {"lcPlanote", "planote"},   {"lcTrkdno", "trkdno"},       {"lnTrchage", "trchage"},
                 {"ldPlandate", "plandate"}, {"ldPlanedate", "planedate"}, {"lcPlantime", "plantime"},
                 {"lnPlanhrs", "planhrs"},   {"lcTrplace", "trplace"},     {"lcFocusman", "focusman"},
                 {"lnPlantype", "plantype"}, {"lcPlamemo", "plamemo"},     {"lcRem1", "rem1"},
                 {"lcRem2", "rem2"},         {"lcClasrep", "clasrep"}};
    Select sel;
    for (const auto &n : names)
        sel.add(u"TRPLAN", QString::fromLatin1(n.field), "p");
    sel.add(u"TRKD", {"trkdname"}, "k");
    std::optional<db::Cursor> plan;
    if (!stored(trplano).isEmpty())
        plan = db.query(QStringLiteral("SELECT %1 FROM \"TRPLAN\" p LEFT JOIN \"TRKD\" k ON k.trkdno = p.trkdno "
                                       "WHERE p.trplano = ? ORDER BY p._recno")
                            .arg(sel.list()),
                        {stored(trplano)}, sel.columns);
    // A blank number, a failed query and an unknown plan are treated alike here: the caller gets
    // empty values and no error.
    const bool found = plan && plan->rowCount() > 0;
    if (found)
        plan->first();
    QVariantHash v;
    for (int i = 0; i < sel.columns.size(); ++i) {
        const QString name = i < int(std::size(names)) ? QString::fromLatin1(names[i].name) : QStringLiteral("lcTrkdname");
        // The empty value follows the column's type, so dates and numbers keep their kind when
        // there is no plan.
        v.insert(name, found ? plan->value(i) : db::emptyValue(sel.columns.at(i)));
    }
    return v;
}

std::optional<db::Cursor> trainingRecordRows(db::Database &db, const TrainingRecordSelection &s)
{
    Select sel;
    sel.all(u"TRPLANS", "t");
    sel.add(u"TRPLAN", {"planame", "focusman", "planhrs"}, "p");
    sel.add(u"SALES", {"startdate"}, "s");
    sel.add(u"DEPT", {"deptname"}, "d");
    sel.add(u"SALES", {"salesname"}, "s");
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to)
        return noRows(sel);
    Where w;
    // The period is tested against the plan's date here, unlike periodTrainingRows, which tests
    // the attendee row's.
    w.add(QStringLiteral("p.plandate >= ? AND p.plandate <= ?"), {dateKey(s.from), dateKey(s.to)});
    w.add(kit::codeRange(db, field(u"TRPLANS", u"salesno"), QStringLiteral("t.salesno"), s.salesFrom, s.salesTo));
    if (!stored(s.planame).isEmpty())
        w.add(QStringLiteral("p.planame = ?"), {stored(s.planame)});
    if (!stored(s.deptno).isEmpty())
        w.add(QStringLiteral("t.deptno = ?"), {stored(s.deptno)});
    // TRPLAN is joined inwardly because the period needs its date; employee and department stay
    // LEFT JOINs, so a record survives when its code is no longer on file.
    return db.query(QStringLiteral("SELECT %1 FROM \"TRPLANS\" t JOIN \"TRPLAN\" p ON p.trplano = t.trplano "
                                   "LEFT JOIN \"SALES\" s ON s.salesno = t.salesno "
                                   "LEFT JOIN \"DEPT\" d ON d.deptno = t.deptno WHERE %2 "
                                   "ORDER BY p.plandate, %3, %4, t.line_no, t._recno")
                        .arg(sel.list(), w.sql(),
                             db.orderExpression(field(u"TRPLANS", u"salesno"), QStringLiteral("t.salesno")),
                             db.orderExpression(field(u"TRPLANS", u"trplano"), QStringLiteral("t.trplano"))),
                    w.params, sel.columns);
}

// Splits the records into one cursor an employee, in ascending employee number, keeping the
// incoming order within each. `rows` is a minimum, not a limit: with 5, three records get two
// blank rows, while seven stay seven. No records give no cards.
QList<db::Cursor> trainingRecordCards(const db::Cursor &records, int rows)
{
    const int salesno = records.columnIndex(u"salesno");
    std::vector<std::pair<QString, QList<QList<QVariant>>>> people;
    for (int r = 0; r < records.rowCount(); ++r) {
        // Reads through the row index, so the records' order is respected without moving the const
        // cursor's position.
        const auto &row = records.rows()[size_t(records.rowIndex(r))].values;
        const QString no = row.value(salesno).toString();
        auto it = std::find_if(people.begin(), people.end(), [&](const auto &p) { return cp950::exactEquals(p.first, no); });
        if (it == people.end()) {
            people.emplace_back(no, QList<QList<QVariant>>{});
            // The iterator is taken afresh because emplace_back may have moved the vector's
            // storage.
            it = people.end() - 1;
        }
        it->second << row;
    }
    std::stable_sort(people.begin(), people.end(),
                     [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
    // Blank rows are empty in every column, the employee number included, so read the card's
    // heading data from its first row.
    QList<QVariant> blank;
    for (const db::Column &c : records.columns())
        blank << db::emptyValue(c);
    QList<db::Cursor> cards;
    for (auto &p : people) {
        db::Cursor card(records.columns());
        for (auto &row : p.second)
            card.addLoadedRow(0, std::move(row));
        // The size is still the true record count: the loop above moved out the rows' contents,
        // not the list's entries.
        for (qsizetype i = p.second.size(); i < rows; ++i)
            card.addLoadedRow(0, blank);
        card.first();
        cards << std::move(card);
    }
    return cards;
}

// Counts the selected attendee rows by department and gives each department's percentage of the
// counted total.
AttendanceShares departmentAttendance(db::Database &db, const AttendanceSelection &s)
{
    AttendanceShares out;
    Select sel;
    sel.all(u"TRPLANS", "t");
    sel.add(u"TRPLAN", {"focusman", "planhrs"}, "p");
    sel.add(u"SALES", {"salesname"}, "s");
    sel.add(u"DEPT", {"deptname"}, "d");
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to) {
        // The totals keep their initial values in this case.
        out.rows = noRows(sel);
        return out;
    }
    Where w;
    w.add(QStringLiteral("t.outmark = 1"));
    w.add(QStringLiteral("t.plandate >= ? AND t.plandate <= ?"), {dateKey(s.from), dateKey(s.to)});
    w.add(kit::codeRange(db, field(u"TRPLANS", u"salesno"), QStringLiteral("t.salesno"), s.salesFrom, s.salesTo));
    w.add(kit::codeRange(db, field(u"TRPLANS", u"deptno"), QStringLiteral("t.deptno"), s.deptFrom, s.deptTo));
    // A plan without a category (or gone) stands below every category.
    w.add(kit::codeRange(db, field(u"TRPLAN", u"trkdno"), QStringLiteral("COALESCE(p.trkdno, '')"), s.trkdFrom, s.trkdTo));
    auto rows = db.query(QStringLiteral("SELECT %1 FROM \"TRPLANS\" t LEFT JOIN \"TRPLAN\" p ON p.trplano = t.trplano "
                                        "LEFT JOIN \"SALES\" s ON s.salesno = t.salesno "
                                        "LEFT JOIN \"DEPT\" d ON d.deptno = t.deptno WHERE %2 "
                                        "ORDER BY %3, t.plandate, t._recno")
                             .arg(sel.list(), w.sql(),
                                  db.orderExpression(field(u"TRPLANS", u"salesno"), QStringLiteral("t.salesno"))),
                         w.params, sel.columns);
    if (!rows)
        return out;
    // Taken before the focusman filter in the loop below, while nTotp is taken after it. With 10
    // rows selected and 4 matching focusman, attended is 10 and nTotp is 4.
    out.attended = rows->rowCount();
    // The count is wider than the stored line number (N(5,1) stops at 999.9).
    QList<db::Column> columns = rows->columns();
    // Two borrowed columns carry the results: line_no holds the department's count and planhrs its
    // percentage. Their widths are changed on a copy of the column list.
    const int line = rows->columnIndex(u"line_no"), hours = rows->columnIndex(u"planhrs");
    const int dept = rows->columnIndex(u"deptno"), host = rows->columnIndex(u"focusman");
    columns[line].width = 12;
    columns[line].decimals = 0;
    columns[hours].width = 7;
    columns[hours].decimals = 2;
    const QString focusman = cp950::trimRight(s.focusman);
    // Departments in ascending code, each from its first row.
    std::vector<std::pair<QString, QList<QVariant>>> depts;
    std::vector<long long> counts;
    for (rows->first(); !rows->eof(); rows->skip(1)) {
        if (!focusman.isEmpty() && !cp950::exactEquals(rows->value(host).toString(), focusman))
            continue;
        const QString d = rows->value(dept).toString();
        auto it = std::find_if(depts.begin(), depts.end(), [&](const auto &p) { return cp950::exactEquals(p.first, d); });
        if (it == depts.end()) {
            // The remaining columns, such as the employee's name, are simply those of the
            // department's first row, the one with the lowest employee number.
            depts.emplace_back(d, rowValues(*rows));
            counts.push_back(0);
            it = depts.end() - 1;
        }
        // counts runs parallel to depts, so the position found in one indexes the other.
        ++counts[size_t(it - depts.begin())];
    }
    long long total = 0;
    for (long long n : counts)
        total += n;
    out.nTotp = Decimal(total);
    // Sorting indexes instead of the departments keeps depts and counts aligned.
    std::vector<size_t> order(depts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cp950::compare(depts[a].first, depts[b].first) < 0; });
    db::Cursor grouped(columns);
    for (size_t i : order) {
        QList<QVariant> values = depts[i].second;
        const Decimal n(counts[i]);
        values[line] = QVariant::fromValue(n);
        // Each share rounded on its own: their sum may miss 100.00 by rounding.
        values[hours] = QVariant::fromValue(total == 0 ? Decimal(0) : (n * Decimal(100) / out.nTotp).round(2).withScale(2));
        grouped.addLoadedRow(0, std::move(values));
    }
    grouped.first();
    out.rows = std::move(grouped);
    return out;
}

std::optional<db::Cursor> surveyFormRows(db::Database &db, const QString &tradeno)
{
    Select sel;
    sel.all(u"TRCKITEM", "i");
    sel.add(u"TRCK", {"hrem", "rem", "planame", "salesname", "datadate"}, "k");
    if (stored(tradeno).isEmpty())
        return noRows(sel);
    // The LEFT JOIN keeps the survey's items even if its TRCK header is missing.
    return db.query(QStringLiteral("SELECT %1 FROM \"TRCKITEM\" i LEFT JOIN \"TRCK\" k ON k.tradeno = i.tradeno "
                                   "WHERE i.tradeno = ? ORDER BY i.line_no, i._recno")
                        .arg(sel.list()),
                    {stored(tradeno)}, sel.columns);
}

std::optional<db::Cursor> evaluationRows(db::Database &db, const EvaluationSelection &s)
{
    Select sel;
    sel.all(u"TRCKITEM", "i");
    sel.add(u"TRCK", {"hrem", "rem", "planame", "datadate"}, "k");
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to)
        return noRows(sel);
    Where w;
    // The date belongs to the survey header, which is why the query below joins TRCK inwardly.
    w.add(QStringLiteral("k.datadate >= ? AND k.datadate <= ?"), {dateKey(s.from), dateKey(s.to)});
    w.add(kit::codeRange(db, field(u"TRCKITEM", u"trplano"), QStringLiteral("i.trplano"), s.trplanoFrom, s.trplanoTo));
    w.add(kit::codeRange(db, field(u"TRCKITEM", u"deptno"), QStringLiteral("i.deptno"), s.deptFrom, s.deptTo));
    if (!stored(s.trckname).isEmpty())
        w.add(kit::agreesWithAny(QStringLiteral("i.trckname"), 40, {stored(s.trckname)}));
    if (!stored(s.trciname).isEmpty())
        w.add(kit::agreesWithAny(QStringLiteral("i.trciname"), 60, {stored(s.trciname)}));
    // Sorting by trckname first keeps its rows together across surveys; within it they follow
    // survey number and line.
    return db.query(QStringLiteral("SELECT %1 FROM \"TRCKITEM\" i JOIN \"TRCK\" k ON k.tradeno = i.tradeno WHERE %2 "
                                   "ORDER BY %3, i.tradeno, i.line_no, i._recno")
                        .arg(sel.list(), w.sql(),
                             db.orderExpression(field(u"TRCKITEM", u"trckname"), QStringLiteral("i.trckname"))),
                    w.params, sel.columns);
}

} // namespace qevra::talent
