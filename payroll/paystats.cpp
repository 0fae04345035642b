/*
 * Builds the tables and heading values of the payroll statistics reports. A report function starts
 * a StatsReport with its layout and its values, gives it a typed table without rows, reads PAY,
 * the item line tables or SAITEM through the small helpers at the top, gathers amounts in memory
 * and writes typed rows. The reference tables (items, employees, departments) are loaded into
 * hashes first, so names are joined in memory where a statement does not bring them. A failed read
 * leaves its text in the report's `error` and the function returns the report as far as it got;
 * some reports set `message` when nothing was found. Column lists and value lists are matched by
 * position in appendRow and by name in fromRows, so a change to a column list must be followed
 * wherever its rows are built.
 */
#include "payroll/paystats.h"

#include "database/database.h"
#include "database/itemkind.h"
#include "database/lookups.h"
#include "output/reportkit.h"
#include "personnel/seniority.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace qevra::payroll::stats {

namespace kit = output::kit;
using db::Column;
using db::Database;
using db::FieldType;

namespace {

// The text starts with a one-letter mark before the words the user reads: S here, W in the answers
// of standingBoxName.
const QString kNoData = QStringLiteral("S無此資料");

// Quotes a table or field name for a statement. The name passes through Latin-1, so it must be
// plain ASCII or Latin-1 text.
QString q(const char *name) { return Database::quote(QString::fromLatin1(name)); }
// The form in which dates are bound in the statements. Eight digits sort as text in the order of
// the dates, so >= and <= work on them: 5 March 2024 becomes 20240305.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }
QString trim(const QString &s) { return cp950::trimRight(s); }
QVariant num(const Decimal &d) { return QVariant::fromValue(d); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// Sets these four properties and leaves the rest of the Column at its defaults. The name is copied
// into a QString, so a caller may pass the characters of a temporary.
Column col(const char *name, FieldType type, int width, int decimals = 0)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    return c;
}
Column chr(const char *name, int width) { return col(name, FieldType::Character, width); }
Column numeric(const char *name, int width, int decimals = 0) { return col(name, FieldType::Numeric, width, decimals); }
Column date(const char *name) { return col(name, FieldType::Date, 8); }

// A statement's rows, or the failure in `error`.
std::optional<db::Cursor> read(Database &db, const QString &sql, const QVariantList &params, const QList<Column> &columns,
                               QString *error)
{
    // `columns` gives the types and widths for the result columns it names. The callers that leave
    // a text column out of it trim that text themselves.
    std::optional<db::Cursor> c = db.query(sql, params, columns);
    // The first failure stands. Callers can therefore run several loads with the same `error` and
    // test it once after the last; a later failure does not hide the first. `error` may be null.
    if (!c && error && error->isEmpty())
        *error = db.lastError();
    return c;
}

// The catalogue's definition of a field, used to build range conditions on it. An unknown table or
// field gives a ten-character text column instead of a failure.
Column fieldOf(const Database &db, QStringView table, QStringView field)
{
    const auto def = db.tableDef(table);
    const int at = def ? def->indexOf(field) : -1;
    return at >= 0 ? def->fields.at(at) : chr("x", 10);
}

// The reference tables, each read once; the first row of a code stands.
struct ItemRef {
    // The kind code, later read by db::itemtype, and the name of an item.
    QString itemtype, itemname;
};
struct EmployeeRef {
    // The employee's present data in SALES. `deptno` is the department now, which can differ from
    // the one stored in an older pay record.
    QString salesname, esalesname, posin, eposin, deptno, idno;
};
struct DeptRef {
    // `level` is the department's depth as a number; Gathering compares it with the level asked
    // for.
    QString deptname;
    int level = 0;
};

// Keyed by the code as read from a column declared six characters wide. The look-ups in this code
// pass codes read from columns declared in the same way.
QHash<QString, ItemRef> loadItems(Database &db, QString *error)
{
    QHash<QString, ItemRef> out;
    // Reading in _recno order and skipping codes already held is what makes the earliest stored
    // row win when a code occurs twice.
    if (auto c = read(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5").arg(q("sitemno"), q("itemtype"), q("itemname"), q("SITEM"), q("_recno")),
                      {}, {chr("sitemno", 6), chr("itemtype", 2), chr("itemname", 20)}, error))
        for (c->first(); !c->eof(); c->skip())
            if (const QString k = c->text(u"sitemno"); !out.contains(k))
                out.insert(k, {c->text(u"itemtype"), c->text(u"itemname")});
    return out;
}

// Keyed by the number without trailing blanks, so a look-up must pass a trimmed number too.
QHash<QString, EmployeeRef> loadEmployees(Database &db, QString *error)
{
    QHash<QString, EmployeeRef> out;
    // No column types are given here, which is why each text is trimmed before it is stored.
    if (auto c = read(db, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 ORDER BY %9")
                              .arg(q("salesno"), q("salesname"), q("esalesname"), q("posin"), q("eposin"), q("deptno"), q("idno"),
                                   q("SALES"), q("_recno")),
                      {}, {}, error)) {
        out.reserve(c->rowCount());
        for (c->first(); !c->eof(); c->skip())
            if (const QString k = trim(c->text(u"salesno")); !out.contains(k))
                out.insert(k, {trim(c->text(u"salesname")), trim(c->text(u"esalesname")), trim(c->text(u"posin")),
                               trim(c->text(u"eposin")), trim(c->text(u"deptno")), trim(c->text(u"idno"))});
    }
    return out;
}

// A blank or missing level counts as a number like any other after the conversion, and a
// department at or above the wanted level is left where it is by Gathering.
QHash<QString, DeptRef> loadDepts(Database &db, QString *error)
{
    QHash<QString, DeptRef> out;
    if (auto c = read(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5").arg(q("deptno"), q("deptname"), q("deptleve"), q("DEPT"), q("_recno")),
                      {}, {chr("deptno", 10), chr("deptname", 20), numeric("deptleve", 2)}, error))
        for (c->first(); !c->eof(); c->skip())
            if (const QString k = c->text(u"deptno"); !out.contains(k))
                out.insert(k, {c->text(u"deptname"), int(dec(c->value(u"deptleve")).toLongLong())});
    return out;
}

// "from <= text <= to", blank-padded, in CP950 order.
bool within(const QString &text, const QString &from, const QString &to)
{
    // Both ends belong to the range.
    return cp950::compare(text, from) >= 0 && cp950::compare(text, to) <= 0;
}

// The work table's rows: append values in the columns' order.
db::Cursor table(const QList<Column> &columns) { return db::Cursor(columns); }

// The typed value of a column from any value (texts cut to their width).
QVariant typed(const Column &c, const QVariant &v)
{
    // Brings a value to the form its column holds, so the sources can pass texts, Decimals or
    // nothing at all. An invalid QVariant becomes the empty value of the type: an empty text, an
    // invalid date, 0 or false.
    switch (c.type) {
    case FieldType::Character: {
        const QString t = v.toString();
        // A width of 0 means no limit. Trailing blanks go after the cut, because cutting can leave
        // new ones at the end.
        return c.width > 0 ? trim(cp950::left(t, c.width)) : trim(t);
    }
    // Rounds first and then fixes the number of decimals, so the cells of a column share one
    // scale: with two decimals 12.347 becomes 12.35 and 5 becomes 5.00.
    case FieldType::Numeric: return num(dec(v).round(c.decimals).withScale(c.decimals));
    case FieldType::Date: return v.toDate();
    case FieldType::Integer: return v.toInt();
    case FieldType::Logical: return v.toBool();
    default: return v;
    }
}

// `values` follows the order of the table's columns. Values missing at the end become the empty
// value of their column; values beyond the last column are ignored.
void appendRow(db::Cursor &t, const QVariantList &values)
{
    QList<QVariant> row;
    row.reserve(t.fieldCount());
    for (int i = 0; i < t.fieldCount(); ++i)
        row << typed(t.columns().at(i), i < values.size() ? values.at(i) : QVariant());
    t.addLoadedRow(0, std::move(row));
}

// Picks the values by column name, so `rows` may hold its fields in another order and may carry
// extra ones, such as the helper field nside of itemTotals, which then drop out of the table.
db::Cursor fromRows(const QList<Column> &columns, const output::RowSource &rows)
{
    db::Cursor t = table(columns);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList v;
        v.reserve(columns.size());
        for (const Column &c : columns)
            v << rows.value(r, c.name);
        appendRow(t, v);
    }
    // Leaves the cursor on the first row for the reader of the report.
    t.first();
    return t;
}

// The report's table from `rows`, or its no-data message when there are none.
StatsReport tableOrNoData(StatsReport r, const QList<Column> &columns, const output::RowSource &rows)
{
    // Without rows the report keeps the empty table its caller has already set, next to the
    // message, so its columns are still known.
    if (rows.rowCount() == 0)
        r.message = kNoData;
    else
        r.table = fromRows(columns, rows);
    return r;
}

// Brings a code to the fixed width of its field for the heading of the report.
QString paddedKey(const QString &k, int width) { return cp950::padRight(k, width); }

// An employee-number key that sorts in CP950 order as bytes.
QByteArray sortKey(const QString &salesno) { return cp950::encode(cp950::padRight(salesno, 10)); }

// Employees in the order of their numbers (CP950 bytes).
QString itemOrder(const Database &db, const QString &qualified) { return db.orderExpression(chr("salesno", 10), qualified); }

// The unit a department is gathered to at `level` (0: itself), with its name.
class Gathering {
public:
    // Keeps references to the database and the departments, so both must outlive this object. At
    // level 0 the departments are not looked at and may be empty.
    Gathering(Database &db, const QHash<QString, DeptRef> &depts, int level) : m_db(db), m_depts(depts), m_level(level) {}
    // The unit and its name; `name` is kept when the department stays.
    QPair<QString, QString> unitOf(const QString &deptno, const QString &name)
    {
        // This comes before the cache and the DEPT look-up, which lets departmentPay skip loading
        // the departments at level 0.
        if (m_level == 0)
            return {deptno, name};
        // The cache holds the unit and not the name, because a department that stays keeps the
        // name its caller passes, and that can differ from row to row.
        auto it = m_cache.find(deptno);
        if (it == m_cache.end()) {
            const auto d = m_depts.find(deptno);
            // A department not in DEPT has no level to compare: it stays.
            QString unit = deptno;
            // Only a department deeper than the wanted level is moved up. At level 2 a department
            // of level 4 goes to its unit of level 2, while departments of level 1 or 2 stay as
            // they are.
            if (d != m_depts.end() && m_level < d->level) {
                // DEPT is opened at the first department that has to move and kept for the rest. A
                // failed open stores an empty cursor, so it is not tried again for each
                // department.
                if (!m_dept) {
                    m_dept = m_db.selectTable(u"DEPT", u"deptn");
                    if (!m_dept)
                        m_dept = db::Cursor();
                }
                unit = trim(db::getdeptlv(m_db, *m_dept, deptno, m_level));
            }
            it = m_cache.insert(deptno, unit);
        }
        if (*it == deptno)
            return {deptno, name};
        // A unit that is not among the loaded departments gets an empty name.
        return {*it, m_depts.value(*it).deptname};
    }

private:
    // Borrowed, not owned; see the constructor.
    Database &m_db;
    const QHash<QString, DeptRef> &m_depts;
    int m_level;
    std::optional<db::Cursor> m_dept;
    // Department to unit, filled as departments are met.
    QHash<QString, QString> m_cache;
};

// Two digits, so that months sort as text and match the months of the pay periods: March is "03".
// An invalid date gives an empty text, which annualIncome groups but puts in no month column.
QString monthOfDate(const QDate &d) { return d.isValid() ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) : QString(); }

// Takes the values by copy and hands them back with nTotpage added; each report here passes its
// values through it last, after its own entries are complete.
QVariantHash withPages(QVariantHash v)
{
    v.insert(QStringLiteral("nTotpage"), -1);
    return v;
}

// A report's item boxes: `count` codes (trimmed; blank where none was
// given), each with its name in lcS<n>no and lcS<n>name of `values`.
QStringList itemBoxes(const QStringList &given, const QStringList &names, int count, QVariantHash &values)
{
    // The list returned has at least `count` entries, so callers can index it up to `count`
    // without a test. The names in `values` count from 1: box 0 goes to lcS1no and lcS1name.
    QStringList boxes = given;
    while (boxes.size() < count)
        boxes << QString();
    for (QString &b : boxes)
        b = trim(b);
    for (int k = 0; k < count; ++k) {
        values.insert(QStringLiteral("lcS%1no").arg(k + 1), boxes.at(k));
        values.insert(QStringLiteral("lcS%1name").arg(k + 1), names.value(k));
    }
    return boxes;
}

// The item lines' columns of the item statistics: PAYITEMA's own, the
// amounts wider, then the department and the item.
std::optional<QList<Column>> itemLineColumns(Database &db, QString *error)
{
    // The fields of PAYITEMA also serve the deduction lines. Those are read from PAYITEMB and
    // fitted to these columns by name in itemLineRow.
    const auto def = db.tableDef(u"PAYITEMA");
    // `error` is written without a test here, so unlike in read it must not be null.
    if (!def) {
        *error = QStringLiteral("PAYITEMA: not in the catalogue");
        return std::nullopt;
    }
    QList<Column> columns = def->fields;
    // A total over many lines needs more digits than the price of one line.
    for (Column &c : columns)
        if (c.name == u"price" || c.name == u"tamount")
            c.width = 12;
    // The four columns that come from the pay record and from the item, not from the line.
    columns << chr("deptno", 10) << chr("deptname", 20) << chr("itemname", 20) << chr("itemtype", 2);
    return columns;
}

// A grouped item line's row in those columns: its total on its side, the
// pay record's department, the item's name and kind, the line's own values;
// a column it lacks blank (`typedBlank`: its type's empty value).
QVariantList itemLineRow(db::Cursor &c, const QList<Column> &columns, bool deductions,
                         const QHash<QString, ItemRef> &items, bool typedBlank)
{
    // An item missing from the hash gives a blank name and kind; the row is still written.
    const ItemRef item = items.value(c.text(u"sitemno"));
    const Decimal total = dec(c.value(u"total"));
    QVariantList v;
    for (const Column &f : columns) {
        // `price` carries additions and `tamount` deductions, with 0 on the other side: a total of
        // 500 gives 500 and 0 for additions, 0 and 500 for deductions. Rows of both sides can so
        // be added together without mixing them. These names are tested before the look-up by
        // name, otherwise the single first line's own price would be taken instead of the total.
        if (f.name == u"price")
            v << num(deductions ? Decimal() : total);
        else if (f.name == u"tamount")
            v << num(deductions ? total : Decimal());
        else if (f.name == u"deptno")
            v << c.value(u"pdeptno").toString();
        else if (f.name == u"deptname")
            v << c.value(u"pdeptname").toString();
        else if (f.name == u"itemname")
            v << item.itemname;
        else if (f.name == u"itemtype")
            v << item.itemtype;
        else if (c.columnIndex(f.name) >= 0)
            v << c.value(f.name);
        else
            v << (typedBlank ? typed(f, QVariant()) : QVariant());
    }
    return v;
}

} // namespace

// Reads the flags once into a plain value, so the reports depend on `set` and not on the global
// flags while they run.
StatsSettings StatsSettings::fromFlags()
{
    StatsSettings s;
    s.dateMode = run().dateMode();
    s.byPeriodMonth = getmark(248, 1) == QLatin1String("1");
    s.withDeductions = get2mark(60, 1) == QLatin1String("1");
    // The same three characters as cBasep4 in the list below, but trimmed, since this one is
    // compared with trimmed codes and tested for being empty.
    s.pieceItem = getmark(299, 3).trimmed();
    // The same three characters as cBorrow below, trimmed for the same reason.
    s.loanItem = getmark(368, 3).trimmed();
    // Text that is no number reads as 0, and the clamp keeps the result from 0 to 4.
    s.pieceDecimals = std::clamp(getmark(266, 1).trimmed().toInt(), 0, 4);
    s.recomputeSeniority = getmark(289, 1) == QLatin1String("1");
    s.lengths = SeniorityLengths::fromFlags(run()._xsysmark);
    s.dayDecimals = getmark(273, 1);
    s.today = run().workDate();
    // Variable name and start of its three-character item code in the flags. departmentPay puts
    // the codes into the report's values under these names and looks some of them up again through
    // code(), so a name changed here must change there too.
    static const QList<QPair<const char *, int>> positions{
        {"cOt1", 302},   {"cOt2", 305},   {"cOt3", 308},    {"cOt4", 311},     {"cLater", 314},   {"cEarly", 317},
        {"cSday", 320},  {"cEday", 323},  {"cLabor", 353},  {"cHealth", 356},  {"cTaxno", 359},   {"cBorrow", 368},
        {"cDother1", 347}, {"cDother2", 350}, {"cGpay", 329}, {"cBasep1", 290}, {"cBasep2", 293}, {"cBasep3", 296},
        {"cBasep4", 299}, {"cWorkpay", 371}, {"cTpay", 374}, {"cWapay", 377}, {"cQtypay", 380}, {"cBdpay", 244}};
    // The code is kept with its blanks; departmentPay pads it to three characters before it
    // compares.
    for (const auto &p : positions)
        s.deptCodes << qMakePair(QString::fromLatin1(p.first), getmark(p.second, 3));
    return s;
}

// Linear search over the short list. An unknown name gives an empty text and no failure.
QString StatsSettings::code(QStringView variable) const
{
    for (const auto &p : deptCodes)
        if (p.first == variable)
            return p.second;
    return {};
}

// ---------------------------------------------------------------- pytpay

StatsReport annualIncome(Database &db, const AnnualIncomeInput &in, const StatsSettings &set)
{
    // Income per employee and month from up to three sources: the pay records, the separately paid
    // items and the separately paid piece work. All of them feed one set of groups through `add`,
    // as signed amounts, and the groups are folded into one line of twelve months per employee at
    // the end.
    StatsReport r;
    const kit::YearSpan y = kit::yearSpan(in.year, set.dateMode);
    static const QStringList kinds{QStringLiteral("全部:含[薪資;津貼/扣項(獨立發放);計件(獨立發放)]"), QStringLiteral("薪資"),
                                   QStringLiteral("津貼/扣項(獨立發放)"), QStringLiteral("計件薪資(獨立發放)")};
    // Out-of-range choices fall to the nearest valid one (0 to 1, 9 to 4), which also keeps the
    // index into `kinds` valid.
    const int kind = std::clamp(in.kind, 1, 4);
    // The choice of names picks the layout and also the order: with 2 the lines stay in employee
    // order, otherwise they are sorted by department below.
    r.layout = in.names == 2 ? QStringLiteral("rpytpayc") : QStringLiteral("rpytpaye");
    r.values = withPages({{QStringLiteral("lnYEAR"), in.year},
                          {QStringLiteral("lcYear"), y.lcYear},
                          {QStringLiteral("lcPtype"), kinds.at(kind - 1)},
                          {QStringLiteral("lxBeginno"), paddedKey(in.salesFrom, 10)},
                          {QStringLiteral("lxEndno"), paddedKey(in.salesTo, 10)}});
    // The number, the twelve months, then department and names. The loop that writes the lines
    // pushes its values in exactly this order.
    QList<Column> columns{chr("salesno", 10)};
    for (const QString &m : kit::monthColumns())
        columns << col(m.toLatin1().constData(), FieldType::Numeric, 14, 2);
    columns << chr("deptno", 10) << chr("salesname", 80) << chr("esalesname", 80) << chr("posin", 20) << chr("eposin", 40)
            << chr("deptname", 20);
    // Set before the first possible return, so a report that ends with an error or a message still
    // has a typed, empty table.
    r.table = table(columns);

    // The piece-rate base item left out of the annual income.
    bool pieceExcluded = false;
    // With no piece item set there is nothing to look up and the piece work counts.
    if (!set.pieceItem.isEmpty()) {
        auto c = read(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4").arg(q("ytotmark"), q("STERM"), q("sitemno"), q("_recno")),
                      {set.pieceItem}, {col("ytotmark", FieldType::Logical, 1)}, &r.error);
        if (!c)
            return r;
        // An item without a STERM row is not excluded.
        c->first();
        pieceExcluded = !c->eof() && c->value(0).toBool();
    }
    // Asked for piece work alone, the report has nothing left and says why. Within kind 1 the
    // piece work is dropped without a message and the other two sources are still counted.
    if (kind == 4 && pieceExcluded) {
        r.message = QStringLiteral("S計件薪資科目之條件設定為排除計算年度扣繳金額");
        return r;
    }
    // Kind 1 takes all three sources, kinds 2, 3 and 4 one each. With the piece item excluded,
    // kind 1 gives pay and separate but not piece.
    const bool pay = kind == 1 || kind == 2, separate = kind == 1 || kind == 3, piece = (kind == 1 || kind == 4) && !pieceExcluded;

    // One group per employee and month (in number order), the sum and the
    // first row's department in the order gathered: each source in stored order.
    struct Group {
        // `deptno` is that of the first row that opened the group; later rows add to the sum only.
        Decimal sum;
        QString deptno;
    };
    // Ordered by the padded CP950 bytes of the number and then by month. The folding loop relies
    // on both: the months of one employee lie side by side, and they rise.
    std::map<std::pair<QByteArray, QString>, Group> groups;
    // Leads back from the bytes of a key to the number as text.
    QHash<QByteArray, QString> numbers;
    // Adds one signed amount. A call that opens a group counts even when its amounts cancel out
    // later: the employee then still gets a line, and the month still decides the department.
    auto add = [&](const QString &salesno, const QString &month, const Decimal &amount, const QString &deptno) {
        const QByteArray k = sortKey(salesno);
        numbers.insert(k, salesno);
        // try_emplace leaves an existing group untouched, so `fresh` is true only for the row that
        // opens it.
        auto [it, fresh] = groups.try_emplace({k, month});
        if (fresh)
            it->second.deptno = deptno;
        it->second.sum += amount;
    };
    const QHash<QString, EmployeeRef> employees = loadEmployees(db, &r.error);
    const QHash<QString, DeptRef> depts = loadDepts(db, &r.error);
    // One test is enough for both loads, because read keeps the first error.
    if (!r.error.isEmpty())
        return r;
    // This column also describes the number in the other tables' range conditions below, so the
    // four statements treat the range alike.
    const Column salesCol = fieldOf(db, u"PAY", u"salesno");
    // The flagged items and the separately paid headers, each read once by the statement.
    const QString flagged = QStringLiteral("i.%2 IN (SELECT t.%2 FROM %1 t WHERE t.%3 = 1)").arg(q("STERM"), q("sitemno"), q("ytotmark"));
    // Appends its two values to `params` and returns the condition with two placeholders.
    // Placeholders are bound by position, so it must be called after the values of the employee
    // range are pushed and before those of any later condition.
    auto inYear = [&](const QString &alias, QVariantList &params) {
        if (set.byPeriodMonth) {
            params << y.firstMonth << y.lastMonth;
            return QStringLiteral("%1.%2 >= ? AND %1.%2 <= ?").arg(alias, q("pmonth"));
        }
        params << dateText(y.first) << dateText(y.last);
        return QStringLiteral("%1.%2 >= ? AND %1.%2 <= ?").arg(alias, q("tradedate"));
    };
    // Takes the month from the same field that inYear filters on. Using the other one could put a
    // row into a month outside the chosen year.
    auto monthOf = [&](const db::Cursor &c) {
        return set.byPeriodMonth ? kit::monthOfKey(c.text(u"pmonth")) : monthOfDate(c.value(u"tradedate").toDate());
    };
    if (pay) {
        // (a) the pay records, then their flagged addition lines, then (with
        // deductions counted) their flagged deduction lines.
        {
            QVariantList params;
            const kit::Condition range = kit::codeRange(db, salesCol, QStringLiteral("p.") + q("salesno"), in.salesFrom, in.salesTo);
            // Employee range first, then the year, as the two stand in the WHERE clause.
            params << range.params;
            const QString year = inYear(QStringLiteral("p"), params);
            auto c = read(db,
                          QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, p.%6 FROM %7 p WHERE %8 AND %9 ORDER BY p.%10")
                              .arg(q("salesno"), q("tradedate"), q("pmonth"), q("deptno"), q("amounta"), q("amount"), q("PAY"), range.sql,
                                   year, q("_recno")),
                          params, {date("tradedate"), chr("pmonth", 8), numeric("amounta", 9), numeric("amount", 9)}, &r.error);
            if (!c)
                return r;
            // `amount` when deductions count, `amounta` otherwise; the flagged lines below then
            // correct this figure.
            for (c->first(); !c->eof(); c->skip())
                add(trim(c->text(u"salesno")), monthOf(*c), dec(c->value(set.withDeductions ? u"amount" : u"amounta")),
                    trim(c->text(u"deptno")));
        }
        // Flagged lines are taken back out of the record's figure: additions are subtracted,
        // deductions added. With deductions counted, a record of 30000 with a flagged addition of
        // 2000 and a flagged deduction of 500 gives 30000 - 2000 + 500 = 28500. Without them the
        // deduction pass is skipped, as the record's figure is then `amounta`.
        for (const bool deductions : {false, true}) {
            if (deductions && !set.withDeductions)
                continue;
            QVariantList params;
            const kit::Condition range = kit::codeRange(db, salesCol, QStringLiteral("i.") + q("salesno"), in.salesFrom, in.salesTo);
            params << range.params;
            const QString year = inYear(QStringLiteral("i"), params);
            // A loan repayment is no deduction of income, whatever its item's marks.
            QString raised = flagged;
            // The loan item joins the flagged ones in a single OR, so a repayment that is flagged
            // as well is still read and added back once. The brackets keep the OR from escaping
            // the AND chain, and its value is pushed last because this condition stands last.
            if (deductions && !set.loanItem.isEmpty()) {
                raised = QStringLiteral("(%1 OR rtrim(i.%2) = ?)").arg(flagged, q("sitemno"));
                params << set.loanItem;
            }
            // The LEFT JOIN keeps a line whose pay record is missing; its department is then
            // empty.
            auto c = read(db,
                          QStringLiteral("SELECT i.%1, i.%2, i.%3, i.%4, p.%5 FROM %6 i LEFT JOIN %7 p ON p.%8 = i.%8 "
                                         "WHERE %9 AND %10 AND %11 ORDER BY i.%12")
                              .arg(q("salesno"), q("tradedate"), q("pmonth"), q("price"), q("deptno"),
                                   deductions ? q("PAYITEMB") : q("PAYITEMA"), q("PAY"), q("tradeno"), range.sql, year, raised,
                                   q("_recno")),
                          params, {date("tradedate"), chr("pmonth", 8), numeric("price", 9)}, &r.error);
            if (!c)
                return r;
            for (c->first(); !c->eof(); c->skip()) {
                const Decimal price = dec(c->value(u"price"));
                add(trim(c->text(u"salesno")), monthOf(*c), deductions ? price : -price, trim(c->value(u"deptno").toString()));
            }
        }
    }
    // The lines of the two separately paid sources are given the employee's present department
    // from SALES. An unknown employee gives an empty one.
    auto currentDept = [&](const QString &salesno) { return employees.value(salesno).deptno; };
    if (separate) {
        // (b) the separately paid allowance and deduction lines, by their date.
        const QHash<QString, ItemRef> items = loadItems(db, &r.error);
        QVariantList params;
        const kit::Condition range = kit::codeRange(db, salesCol, QStringLiteral("i.") + q("salesno"), in.salesFrom, in.salesTo);
        params << range.params << dateText(y.first) << dateText(y.last);
        // The lines of headers whose givetype is 2. The flag is worked out per line in the
        // statement, so STERM is not read again for each of them. The period goes by datadate
        // here, whether or not the period month is in use for the pay records.
        auto c = read(db,
                      QStringLiteral("SELECT i.%1, i.%2, i.%3, i.%4, CASE WHEN %5 THEN 1 ELSE 0 END AS flagged FROM %6 i "
                                     "WHERE i.%8 IN (SELECT h.%8 FROM %7 h WHERE h.%9 = 2) AND %10 "
                                     "AND i.%2 >= ? AND i.%2 <= ? ORDER BY i.%11")
                          .arg(q("salesno"), q("datadate"), q("sitemno"), q("payprice"), flagged, q("WKPITEM"), q("WKPAY"), q("tradeno"),
                               q("givetype"), range.sql, q("_recno")),
                      params, {date("datadate"), numeric("payprice", 9), col("flagged", FieldType::Integer, 4)}, &r.error);
        if (!c)
            return r;
        for (c->first(); !c->eof(); c->skip()) {
            const QString salesno = trim(c->text(u"salesno"));
            const QString month = monthOfDate(c->value(u"datadate").toDate());
            const Decimal price = dec(c->value(u"payprice"));
            const auto item = items.constFind(c->text(u"sitemno"));
            // An item that is not in SITEM counts as an addition, and the next line treats it as
            // not flagged, so its full price is income.
            const db::ItemKind k = item == items.constEnd() ? db::ItemKind::Addition : db::itemtype(item->itemtype);
            const bool isFlagged = item != items.constEnd() && c->value(u"flagged").toInt() == 1;
            const bool deduction = k == db::ItemKind::Deduction;
            // A deduction with the loan item's code is a repayment, whatever its flag says.
            const bool repayment = deduction && !set.loanItem.isEmpty() && trim(c->text(u"sitemno")) == set.loanItem;
            // The plain effect first: a deduction lowers the income, anything else raises it.
            add(salesno, month, deduction ? -price : price, currentDept(salesno));
            // A second, opposite entry cancels the first. A flagged addition of 800 gives 800 -
            // 800 = 0; a repayment of 800 gives -800 + 800 = 0. A flagged deduction is cancelled
            // only while deductions count; otherwise it stays at -800. An item of neither kind is
            // not cancelled.
            if (isFlagged && k == db::ItemKind::Addition)
                add(salesno, month, -price, currentDept(salesno));
            else if ((isFlagged && deduction && set.withDeductions) || repayment)
                add(salesno, month, price, currentDept(salesno));
        }
    }
    if (piece) {
        // (c) the separately paid piece work, each line rounded to the total's decimals, then to dollars.
        QVariantList params;
        const kit::Condition range = kit::codeRange(db, salesCol, QStringLiteral("i.") + q("salesno"), in.salesFrom, in.salesTo);
        params << range.params << dateText(y.first) << dateText(y.last);
        auto c = read(db,
                      QStringLiteral("SELECT i.%1, i.%2, i.%3, i.%4 FROM %5 i WHERE i.%7 IN (SELECT h.%7 FROM %6 h WHERE h.%8 = 2) "
                                     "AND %9 AND i.%2 >= ? AND i.%2 <= ? ORDER BY i.%10")
                          .arg(q("salesno"), q("tradedate"), q("tradeqty"), q("saleprice"), q("QTITEM"), q("QTY"), q("tradeno"),
                               q("givetype"), range.sql, q("_recno")),
                      params, {date("tradedate"), numeric("tradeqty", 14, 4), numeric("saleprice", 14, 4)}, &r.error);
        if (!c)
            return r;
        for (c->first(); !c->eof(); c->skip()) {
            const QString salesno = trim(c->text(u"salesno"));
            // The two roundings are done per line, in this order, and the result can differ from
            // rounding once: with one decimal, 13.46 becomes 13.5 and then 14, while one rounding
            // to whole dollars gives 13.
            const Decimal amount = (dec(c->value(u"tradeqty")) * dec(c->value(u"saleprice"))).round(set.pieceDecimals).round(0);
            add(salesno, monthOfDate(c->value(u"tradedate").toDate()), amount, currentDept(salesno));
        }
    }

    // One row per employee; the department that of the latest month with income.
    struct Line {
        // `months` starts at zero; index 0 is January.
        QString salesno, deptno;
        Decimal months[12];
    };
    std::vector<Line> lines;
    QByteArray last;
    // Walks the groups in key order and opens a new line whenever the number changes. This works
    // only because the map keeps one employee's groups together.
    for (const auto &[key, g] : groups) {
        if (lines.empty() || key.first != last) {
            lines.push_back({numbers.value(key.first), {}, {}});
            last = key.first;
        }
        Line &l = lines.back();
        // Overwritten by each later month, so the last one stands: department A in 01 and B in 05
        // gives B. An empty month sorts before "01" and decides only when there is no other.
        l.deptno = g.deptno;
        const int m = key.second.toInt();
        // A month that is not two digits from 01 to 12 adds to no column, though its group has
        // already set the department above.
        if (key.second.size() == 2 && m >= 1 && m <= 12)
            l.months[m - 1] += g.sum;
    }
    // The sort must be stable: within a department the employees then keep the number order they
    // have from the map.
    if (in.names != 2)
        std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return cp950::compare(a.deptno, b.deptno) < 0; });
    for (const Line &l : lines) {
        // Number, twelve months, department and names, in the order of `columns`.
        QVariantList v{l.salesno};
        for (const Decimal &m : l.months)
            v << num(m);
        const EmployeeRef e = employees.value(l.salesno);
        v << l.deptno << e.salesname << e.esalesname << e.posin << e.eposin << depts.value(l.deptno).deptname;
        appendRow(r.table, v);
    }
    r.table.first();
    return r;
}

// ---------------------------------------------------------------- ppaytot

StatsReport periodPayouts(Database &db, const PayoutInput &in, const StatsSettings &)
{
    // What was paid over a period, per employee and item. Sources 1 to 3 are the pay lines, the
    // separately paid items and the piece work; 4 merges all three. Each source writes rows with
    // the same full set of fields, and the columns chosen for the source decide which of them
    // reach the table.
    StatsReport r;
    const int source = std::clamp(in.source, 1, 4);
    r.layout = QStringLiteral("rppaytot");
    r.values = withPages({{QStringLiteral("lcBdayno"), in.from},
                          {QStringLiteral("lcEdayno"), in.to},
                          {QStringLiteral("lcBsalesno"), paddedKey(in.salesFrom, 10)},
                          {QStringLiteral("lcEsalesno"), paddedKey(in.salesTo, 10)},
                          {QStringLiteral("lcBdeptno"), paddedKey(in.deptFrom, 10)},
                          {QStringLiteral("lcEdeptno"), paddedKey(in.deptTo, 10)},
                          {QStringLiteral("lnPtype"), source}});
    // One structure per source. fromRows picks by name, so a field that is left out here is simply
    // not shown.
    QList<Column> columns;
    switch (source) {
    case 2:
        columns = {date("datadate"), chr("salesno", 10), chr("deptno", 10), numeric("payprice", 9), chr("sitemno", 6),
                   numeric("price1", 12), numeric("price2", 12), numeric("givetype", 1), chr("itemtype", 2), chr("itemname", 20),
                   chr("salesname", 80)};
        break;
    case 3:
        // Quantity and price have four decimals each, so their product can have eight. `price1`
        // keeps all of them, since the lines are not rounded for this source.
        columns = {date("tradedate"), chr("salesno", 10), chr("deptno", 10), numeric("price2", 18, 4), chr("sitemno", 10),
                   numeric("price1", 20, 8), numeric("givetype", 1), chr("itemname", 60), chr("salesname", 80)};
        break;
    default:
        // Shared by the pay lines and the merged source. The code is 6 wide and the name 20, which
        // is why merged piece work is cut to these widths before it is totalled.
        columns = {date("tradedate"), chr("salesno", 10), chr("deptno", 10), chr("sitemno", 6), numeric("price2", 12),
                   numeric("price1", 12), chr("itemtype", 2), chr("itemname", 20), chr("salesname", 80)};
        break;
    }
    r.table = table(columns);

    const QHash<QString, EmployeeRef> employees = loadEmployees(db, &r.error);
    const QHash<QString, DeptRef> depts = loadDepts(db, &r.error);
    const QHash<QString, ItemRef> items = loadItems(db, &r.error);
    if (!r.error.isEmpty())
        return r;
    // Trimmed like the department numbers from loadEmployees they are compared with.
    const QString deptFrom = trim(in.deptFrom), deptTo = trim(in.deptTo);
    // Employees in SALES whose department is in DEPT and in the range.
    auto takes = [&](const QString &salesno) {
        // A line is left out when its employee is not in SALES, when the department is not in
        // DEPT, or when it is outside the range. The employee's present department decides, not
        // the one at the time of payment.
        const auto e = employees.constFind(salesno);
        return e != employees.constEnd() && depts.contains(e->deptno) && within(e->deptno, deptFrom, deptTo);
    };
    // The groups of employee and item in the order gathered.
    output::RowList lines({QStringLiteral("tradedate"), QStringLiteral("datadate"), QStringLiteral("salesno"), QStringLiteral("deptno"),
                           QStringLiteral("payprice"), QStringLiteral("sitemno"), QStringLiteral("price1"), QStringLiteral("price2"),
                           QStringLiteral("givetype"), QStringLiteral("itemtype"), QStringLiteral("itemname"), QStringLiteral("salesname")});
    const bool merged = source == 4;
    const Column salesCol = fieldOf(db, u"PAYITEMA", u"salesno");
    // Appends one line in the order of the fields named for `lines`; the two lists must be changed
    // together. Department and name come from the present SALES data.
    auto line = [&](const QDate &tradedate, const QDate &datadate, const QString &salesno, const Decimal &payprice, QString sitemno,
                    const Decimal &price1, const Decimal &price2, int givetype, const QString &itemtype, QString itemname) {
        // The cut comes before the totals on purpose. Piece work codes can be ten characters long,
        // so ABCDEF01 and ABCDEF02 both become ABCDEF and are added up as one item, as the table
        // could not tell them apart.
        if (merged) {
            sitemno = cp950::trimRight(cp950::left(sitemno, 6));
            itemname = cp950::trimRight(cp950::left(itemname, 20));
        }
        const EmployeeRef e = employees.value(salesno);
        lines.append({tradedate, datadate, salesno, e.deptno, num(payprice), sitemno, num(price1), num(price2), givetype, itemtype, itemname,
                      e.salesname});
    };
    // The lines `sql(range)` reads over the period and the employee range
    // (its condition on i.salesno), each of an employee taken to `each`.
    auto eachLine = [&](const std::function<QString(const QString &range)> &sql, const QList<Column> &columns,
                        const std::function<void(db::Cursor &c, const QString &salesno)> &each) {
        const kit::Condition range = kit::codeRange(db, salesCol, QStringLiteral("i.") + q("salesno"), in.salesFrom, in.salesTo);
        // The two dates are bound before the range. Any statement passed in must therefore have
        // its two date placeholders ahead of the range condition.
        QVariantList params{dateText(in.from), dateText(in.to)};
        params << range.params;
        auto c = read(db, sql(range.sql), params, columns, &r.error);
        // An error from an earlier step also stops here, such as a failed load of the piece work
        // kinds just before this call.
        if (!c || !r.error.isEmpty())
            return false;
        for (c->first(); !c->eof(); c->skip())
            if (const QString salesno = c->text(u"salesno"); takes(salesno))
                each(*c, salesno);
        return true;
    };
    // The pay lines of one side, summed by employee and item in the statement.
    auto payLines = [&](bool deductions) {
        // The inner query sums by employee and item and remembers the lowest record number;
        // joining back on that number fetches the date of the first line. Ordering by it keeps the
        // groups in the order in which their first lines are stored.
        const QString t = deductions ? q("PAYITEMB") : q("PAYITEMA");
        return eachLine(
            [&](const QString &range) {
                return QStringLiteral("SELECT g.gs AS %1, g.gi AS %2, g.total, a.%3 FROM (SELECT i.%1 AS gs, i.%2 AS gi, SUM(i.%4) AS total, "
                                      "MIN(i.%5) AS firstrec FROM %6 i WHERE i.%3 >= ? AND i.%3 <= ? AND %7 GROUP BY i.%1, i.%2) g "
                                      "JOIN %6 a ON a.%5 = g.firstrec ORDER BY g.firstrec")
                    .arg(q("salesno"), q("sitemno"), q("tradedate"), q("price"), q("_recno"), t, range);
            },
            {chr("salesno", 10), chr("sitemno", 6), numeric("total", 20, 4), date("tradedate")},
            [&](db::Cursor &c, const QString &salesno) {
                const QString code = c.text(u"sitemno");
                const ItemRef item = items.value(code);
                const Decimal total = dec(c.value(u"total"));
                // Additions go to `price1` and deductions to `price2`, with 0 in the other, so
                // both sides can share a key in the totals.
                line(c.value(u"tradedate").toDate(), {}, salesno, {}, code, deductions ? Decimal() : total, deductions ? total : Decimal(),
                     0, item.itemtype, item.itemname);
            });
    };
    // Built like payLines, but for headers with givetype 2 and with the period taken from
    // datadate. One statement covers both sides, so the kind of the item decides the column.
    auto separateLines = [&] {
        return eachLine(
            [&](const QString &range) {
                return QStringLiteral("SELECT g.gs AS %1, g.gi AS %2, g.total, a.%3, a.%4 FROM (SELECT i.%1 AS gs, i.%2 AS gi, SUM(i.%4) AS total, "
                                      "MIN(i.%5) AS firstrec FROM %6 i WHERE i.%8 IN (SELECT h.%8 FROM %7 h WHERE h.%9 = 2) "
                                      "AND i.%3 >= ? AND i.%3 <= ? AND %10 GROUP BY i.%1, i.%2) g JOIN %6 a ON a.%5 = g.firstrec ORDER BY g.firstrec")
                    .arg(q("salesno"), q("sitemno"), q("datadate"), q("payprice"), q("_recno"), q("WKPITEM"), q("WKPAY"), q("tradeno"),
                         q("givetype"), range);
            },
            {chr("salesno", 10), chr("sitemno", 6), numeric("total", 20, 4), date("datadate"), numeric("payprice", 9)},
            [&](db::Cursor &c, const QString &salesno) {
                const QString code = c.text(u"sitemno");
                const auto item = items.constFind(code);
                // An item that is not in SITEM is of neither kind here and shows with 0 in both
                // price columns; annualIncome counts such an item as an addition.
                const db::ItemKind k = item == items.constEnd() ? db::ItemKind::Neither : db::itemtype(item->itemtype);
                const Decimal total = dec(c.value(u"total"));
                // Merged into the pay structure the line keeps no date.
                line({}, c.value(u"datadate").toDate(), salesno, dec(c.value(u"payprice")), code,
                     k == db::ItemKind::Addition ? total : Decimal(), k == db::ItemKind::Deduction ? total : Decimal(), 2,
                     item == items.constEnd() ? QString() : item->itemtype, item == items.constEnd() ? QString() : item->itemname);
            });
    };
    // Reads the single lines instead of sums, because the merged source rounds each line before
    // adding.
    auto pieceLines = [&] {
        // A failure here lands in the report's error and is picked up by eachLine.
        const QHash<QString, QString> kinds =
            db::codeNames(db, QStringLiteral("WORKTYPE"), QStringLiteral("qitemno"), QStringLiteral("qitemname"), true, &r.error);
        return eachLine(
            [&](const QString &range) {
                return QStringLiteral("SELECT i.%1, i.%2, i.%3, i.%4, i.%5 FROM %6 i WHERE i.%8 IN (SELECT h.%8 FROM %7 h WHERE h.%9 = 2) "
                                      "AND i.%3 >= ? AND i.%3 <= ? AND %10 ORDER BY i.%11")
                    .arg(q("salesno"), q("qitemno"), q("tradedate"), q("tradeqty"), q("saleprice"), q("QTITEM"), q("QTY"), q("tradeno"),
                         q("givetype"), range, q("_recno"));
            },
            {chr("salesno", 10), chr("qitemno", 10), date("tradedate"), numeric("tradeqty", 14, 4), numeric("saleprice", 14, 4)},
            [&](db::Cursor &c, const QString &salesno) {
                const QString kindNo = c.text(u"qitemno");
                Decimal amount = dec(c.value(u"tradeqty")) * dec(c.value(u"saleprice"));
                // The merged table has no decimals. Rounding per line fixes what is added: two
                // lines of 10.4 give 10 + 10 = 20, while rounding their sum of 20.8 would give 21.
                if (merged)
                    amount = amount.round(0);
                line(c.value(u"tradedate").toDate(), {}, salesno, {}, kindNo, amount, {}, 2, QString(), kinds.value(kindNo.trimmed()));
            });
    };
    bool ok = true;
    // The && chain stops at the first failure, and the order of the calls is the order in which
    // lines are gathered. For the merged source that is additions, separate items, piece work,
    // deductions.
    switch (source) {
    case 1: ok = payLines(false) && payLines(true); break;
    case 2: ok = separateLines(); break;
    case 3: ok = pieceLines(); break;
    default: ok = payLines(false) && separateLines() && pieceLines() && payLines(true); break;
    }
    if (!ok)
        return r;
    // Adds up both price columns per employee and item. Piece work lines and the merged source can
    // still hold several lines of one key at this point.
    const output::RowList totals =
        kit::totalInKeyOrder(lines, {QStringLiteral("salesno"), QStringLiteral("sitemno")}, {QStringLiteral("price1"), QStringLiteral("price2")});
    return tableOrNoData(std::move(r), columns, totals);
}

// ---------------------------------------------------------------- ptpysit

namespace {

// The pay lines of one side summed by `groupBy` in the statement, with every
// field of the group's first line, its pay record's department, and `total`.
std::optional<db::Cursor> groupedLines(Database &db, bool deductions, const QStringList &groupBy, const QString &where,
                                       const QVariantList &params, bool needPay, QString *error)
{
    // `where` and `groupBy` may name the line as i and its pay record as p. The inner query gives
    // each group its total and its lowest record number; a is the line with that number and f is
    // the pay record of that line.
    const QString table = deductions ? QStringLiteral("PAYITEMB") : QStringLiteral("PAYITEMA");
    const auto def = db.tableDef(table);
    if (!def) {
        *error = table + QStringLiteral(": not in the catalogue");
        return std::nullopt;
    }
    QStringList select;
    for (const Column &c : def->fields)
        select << QStringLiteral("a.") + Database::quote(c.name);
    // The department fields get names of their own, so they cannot clash with fields of the line.
    select << QStringLiteral("g.total") << QStringLiteral("f.%1 AS pdeptno").arg(q("deptno")) << QStringLiteral("f.%1 AS pdeptname").arg(q("deptname"));
    QList<Column> columns = def->fields;
    // In the order of the three expressions just added to the select list.
    columns << numeric("total", 20, 4) << chr("pdeptno", 10) << chr("pdeptname", 20);
    // With needPay the join is an inner one and lines without a pay record drop out; otherwise
    // LEFT is put in front and they stay, with the fields of p null.
    const QString sql = QStringLiteral("SELECT %1 FROM (SELECT %2, SUM(i.%3) AS total, MIN(i.%4) AS firstrec FROM %5 i %6 JOIN %7 p ON p.%8 = i.%8 "
                                       "WHERE %9 GROUP BY %2) g JOIN %5 a ON a.%4 = g.firstrec LEFT JOIN %7 f ON f.%8 = a.%8 ORDER BY g.firstrec")
                            .arg(select.join(QStringLiteral(", ")), groupBy.join(QStringLiteral(", ")), q("price"), q("_recno"),
                                 Database::quote(table), needPay ? QStringLiteral("") : QStringLiteral("LEFT"), q("PAY"), q("tradeno"), where);
    return read(db, sql, params, columns, error);
}

} // namespace

StatsReport itemTotals(Database &db, const ItemTotalsInput &in, const StatsSettings &set)
{
    // One row per item and side over a period, optionally for one department.
    StatsReport r;
    r.layout = QStringLiteral("rptpysit");
    // The month is shown only when the period is a single valid day.
    const QString month = in.from.isValid() && in.from == in.to ? kit::monthOfDay(in.from, set.dateMode) : QString();
    r.values = withPages({{QStringLiteral("lcBdayno"), in.from},
                          {QStringLiteral("lcEdayno"), in.to},
                          {QStringLiteral("lcBsitemno"), paddedKey(in.itemFrom, 6)},
                          {QStringLiteral("lcEsitemno"), paddedKey(in.itemTo, 6)},
                          {QStringLiteral("lcDeptno"), paddedKey(in.deptno, 10)},
                          {QStringLiteral("lcMonth"), month}});
    // On failure the message is already in the report's error.
    const std::optional<QList<Column>> lineColumns = itemLineColumns(db, &r.error);
    if (!lineColumns)
        return r;
    const QList<Column> &columns = *lineColumns;
    r.table = table(columns);
    const QHash<QString, ItemRef> items = loadItems(db, &r.error);
    if (!r.error.isEmpty())
        return r;
    QStringList fields;
    for (const Column &c : columns)
        fields << c.name;
    // A helper for the sort alone. It is not among `columns`, so it does not reach the table.
    fields << QStringLiteral("nside");   // additions before deductions of one code
    output::RowList rows(fields);
    const QString dept = trim(in.deptno);
    for (const bool deductions : {false, true}) {
        // PAYITEMA's definition of the code serves both sides, so the range means the same for
        // additions and deductions.
        const kit::Condition range = kit::codeRange(db, fieldOf(db, u"PAYITEMA", u"sitemno"), QStringLiteral("i.") + q("sitemno"), in.itemFrom, in.itemTo);
        QVariantList params{dateText(in.from), dateText(in.to)};
        params << range.params;
        // Two dates, then the item range, then the department if there is one: the order in which
        // the values are pushed.
        QString where = QStringLiteral("i.%1 >= ? AND i.%1 <= ? AND %2").arg(q("tradedate"), range.sql);
        if (!dept.isEmpty()) {
            // A line without a pay record stays.
            where += QStringLiteral(" AND (p.%1 IS NULL OR p.%2 = ?)").arg(q("tradeno"), q("deptno"));
            params << dept;
        }
        // The pay record is not required here; the inner join would remove the very lines that the
        // IS NULL test above lets through.
        auto c = groupedLines(db, deductions, {QStringLiteral("i.") + q("sitemno")}, where, params, false, &r.error);
        if (!c)
            return r;
        for (c->first(); !c->eof(); c->skip()) {
            QVariantList v = itemLineRow(*c, columns, deductions, items, false);
            // 0 for additions and 1 for deductions, in the last field.
            v << int(deductions);
            // An item whose lines add up to 0 is left out.
            if (!dec(c->value(u"total")).isZero())
                rows.append(v);
        }
    }
    // No fields to add up are given: the groups are unique per code and side already, so this puts
    // them in order, with the additions of a code ahead of its deductions.
    const output::RowList ordered = kit::totalInKeyOrder(rows, {QStringLiteral("sitemno"), QStringLiteral("nside")}, {});
    return tableOrNoData(std::move(r), columns, ordered);
}

// ---------------------------------------------------------------- psaitem

namespace {
// An item box can ask for data of the employee instead of an item; such a code starts with #.
struct Pseudo {
    const char *code;
    const char *name;
};
// The codes that can be typed into a box, with the names shown for them. standingItems tests for
// the same six codes when it fills the cells, so a new entry here needs a branch there.
const Pseudo kPseudo[] = {{"#01", "職等"}, {"#02", "年資"}, {"#03", "底薪"}, {"#04", "勞保保額"}, {"#05", "健保保額"}, {"#06", "勞退提繳工資"}};

// Expects the code without blanks on either side. An empty result means that the code is unknown.
QString pseudoName(const QString &trimmed)
{
    for (const Pseudo &p : kPseudo)
        if (trimmed == QLatin1String(p.code))
            return QString::fromUtf8(p.name);
    return {};
}

// The SITEM name of an item code; nullopt when no such item.
std::optional<QString> storedItemName(Database &db, const QString &code)
{
    // A failed query gives nullopt just like a missing item, so callers cannot tell the two apart.
    auto c = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4").arg(q("itemname"), q("SITEM"), q("sitemno"), q("_recno")), {code});
    if (!c || c->rowCount() == 0)
        return std::nullopt;
    c->first();
    return c->value(0).toString().trimmed();
}
} // namespace

// Answers a text typed into an item box: with the name of the item or pseudo item, or with
// `changed` off and a message when there is no such code.
BoxName standingBoxName(Database &db, const QString &text)
{
    BoxName b;
    // Padding and then cutting brings any input to six characters, as the codes are stored, before
    // the trailing blanks go.
    const QString code = trim(cp950::left(cp950::padRight(text, 6), 6));
    // An empty box is no mistake: the answer goes back as constructed, without a name or a
    // message.
    if (code.trimmed().isEmpty())
        return b;
    // Codes with # are settled here and are not looked up in SITEM.
    if (code.startsWith(u'#')) {
        b.name = pseudoName(code.trimmed());
        if (b.name.isEmpty()) {
            b.changed = false;
            b.message = QStringLiteral("W無此設定的科目代號");
        }
        return b;
    }
    if (std::optional<QString> name = storedItemName(db, code)) {
        b.name = *name;
        return b;
    }
    b.changed = false;
    b.message = QStringLiteral("W無此科目代號");
    return b;
}

// The name for display, without a message: an empty or unknown code gives an empty text.
QString itemNameOf(Database &db, const QString &code)
{
    const QString k = trim(cp950::left(code, 6));
    if (k.isEmpty())
        return {};
    return storedItemName(db, k).value_or(QString());
}

StatsReport standingItems(Database &db, const StandingInput &in, const StatsSettings &set)
{
    // One row per employee with ten cells, each showing the amount of a standing item or a piece
    // of the employee's own data. The statement gives one record per employee and item in employee
    // order; the loop turns each run of records into a row.
    StatsReport r;
    r.layout = QStringLiteral("rpsaitem");
    static const QStringList kinds{QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部")};
    // 1 takes employees without a leaving date, 2 those with one, 3 both.
    const int kind = std::clamp(in.kind, 1, 3);
    QVariantHash v{{QStringLiteral("lcPtype"), kinds.at(kind - 1)},
                   {QStringLiteral("lcBsalesno"), paddedKey(in.salesFrom, 10)},
                   {QStringLiteral("lcEsalesno"), paddedKey(in.salesTo, 10)},
                   {QStringLiteral("lcBdeptno"), paddedKey(in.deptFrom, 10)},
                   {QStringLiteral("lcEdeptno"), paddedKey(in.deptTo, 10)},
                   {QStringLiteral("lcBjobno"), paddedKey(in.jobFrom, 10)},
                   {QStringLiteral("lcEjobno"), paddedKey(in.jobTo, 10)},
                   {QStringLiteral("lnByear"), in.yearsFrom},
                   {QStringLiteral("lnEyear"), in.yearsTo}};
    // Also writes the box codes and names into `v`, so it has to run before `v` is handed to the
    // report.
    const QStringList boxes = itemBoxes(in.boxes, in.names, 10, v);
    r.values = withPages(v);
    QList<Column> columns{chr("salesno", 10), chr("salesname", 20), chr("deptname", 20), chr("jobgrade", 20)};
    static const char *const items[] = {"sitem1", "sitem2", "sitem3", "sitem4", "sitem5",
                                        "sitem6", "sitem7", "sitem8", "sitem9", "sitem10"};
    // Text cells, because a box can hold words and dates of service as well as amounts.
    for (const char *n : items)
        columns << chr(n, 14);
    r.table = table(columns);
    const QHash<QString, DeptRef> depts = loadDepts(db, &r.error);
    const QHash<QString, QString> grades = db::codeNames(db, QStringLiteral("JOBGRADE"), QStringLiteral("jobno"), QStringLiteral("jobgrade"), true, &r.error);
    if (!r.error.isEmpty())
        return r;

    // A pseudo code matches no row; an empty box every row.
    QStringList codes;
    // Codes with # stay out of the condition. Boxes left blank stay in, and through them each
    // SAITEM row matches, which gives employees a record to carry their # cells. An employee
    // without any SAITEM row has no line, as the join starts from there.
    for (const QString &b : boxes)
        if (!b.startsWith(u'#'))
            codes << b;
    const kit::Condition match = kit::agreesWithAny(QStringLiteral("s.") + q("sitemno"), 6, codes);
    const kit::Condition sales = kit::codeRange(db, fieldOf(db, u"SAITEM", u"salesno"), QStringLiteral("s.") + q("salesno"), in.salesFrom, in.salesTo);
    const kit::Condition dept = kit::codeRange(db, fieldOf(db, u"SALES", u"deptno"), QStringLiteral("e.") + q("deptno"), in.deptFrom, in.deptTo);
    const kit::Condition job = kit::codeRange(db, fieldOf(db, u"SALES", u"jobno"), QStringLiteral("e.") + q("jobno"), in.jobFrom, in.jobTo);
    QVariantList params = match.params;
    // The values follow the order of the four conditions in the WHERE clause: items, employees,
    // departments, jobs.
    params << sales.params << dept.params << job.params;
    // The ordering by employee number is needed by the loop below, which starts a new row at each
    // change of number. The second arg call fills the two markers that the first leaves, %22 and
    // %23.
    auto c = read(db,
                  QStringLiteral("SELECT s.%1, s.%2, s.%3, e.%4, e.%5, e.%6, e.%7, e.%8, e.%9, e.%10, e.%11, e.%12, e.%13, e.%14, e.%15 "
                                 "FROM %16 s JOIN %17 e ON e.%1 = s.%1 WHERE %18 AND %19 AND %20 AND %21 ORDER BY %22, s.%23")
                      .arg(q("salesno"), q("sitemno"), q("payprice"), q("salesname"), q("deptno"), q("jobno"), q("tyear"), q("tmonth"),
                           q("salarytype"), q("salaryb"), q("laboinsu"), q("healinsu"), q("retlabor"), q("startdate"), q("leftdate"),
                           q("SAITEM"), q("SALES"), match.sql, sales.sql, dept.sql, job.sql)
                      .arg(itemOrder(db, QStringLiteral("s.") + q("salesno")), q("_recno")),
                  params,
                  {chr("salesno", 10), chr("sitemno", 6), numeric("payprice", 9), chr("salesname", 80), chr("deptno", 10), chr("jobno", 10),
                   numeric("tyear", 4), numeric("tmonth", 2), numeric("salarytype", 1), numeric("salaryb", 9), numeric("laboinsu", 9),
                   numeric("healinsu", 9), numeric("retlabor", 9), date("startdate"), date("leftdate")},
                  &r.error);
    if (!c)
        return r;
    // Amounts are shown as whole numbers, as text.
    auto whole = [](const QVariant &x) { return dec(x).round(0).toString(0); };
    QString current;
    QVariantList row;
    // Writes the row being built, if there is one. The first employee calls it with nothing to
    // write, and the last one needs the extra call after the loop.
    auto flush = [&] {
        if (!row.isEmpty())
            appendRow(r.table, row);
        row.clear();
    };
    for (c->first(); !c->eof(); c->skip()) {
        const QDate left = c->value(u"leftdate").toDate();
        // Skipped records do not touch the row being built.
        if ((kind == 1 && left.isValid()) || (kind == 2 && !left.isValid()))
            continue;
        int years = int(dec(c->value(u"tyear")).toLongLong()), months = int(dec(c->value(u"tmonth")).toLongLong());
        // Otherwise the stored years and months stand. The span in days is worked out once and
        // turned into whole years and remaining months with the configured lengths.
        if (set.recomputeSeniority) {
            // Up to the leaving date for one who has left.
            const int days = personnel::tduring(c->value(u"startdate").toDate(), personnel::seniorityEnd(left, set.today));
            years = getcaly(days, u"1", set.lengths);
            months = getcaly(days, u"2", set.lengths);
        }
        // A `yearsTo` of 0 switches the filter off. Both ends are included and the months do not
        // count: with 3 to 5, an employee of 5 years and 11 months is kept.
        if (in.yearsTo != 0 && (years < in.yearsFrom || years > in.yearsTo))
            continue;
        const QString salesno = trim(c->text(u"salesno"));
        // An empty row also starts a new one, which covers the first record even if its number
        // equals the initial empty `current`.
        if (salesno != current || row.isEmpty()) {
            flush();
            current = salesno;
            // Four leading cells, then ten blank ones that stay blank where the employee has no
            // such item.
            row = {salesno, c->text(u"salesname"), depts.value(trim(c->text(u"deptno"))).deptname,
                   grades.value(c->text(u"jobno").trimmed())};
            for (int k = 0; k < 10; ++k)
                row << QString();
        }
        for (int k = 0; k < 10; ++k) {
            const QString &box = boxes.at(k);
            // The item cells follow the four leading ones, so box 0 is cell 4 and box 9 is cell
            // 13.
            QVariant &cell = row[4 + k];
            // These values come from the employee and not from the item, so each record of the
            // employee writes the same text again.
            if (box.startsWith(u'#')) {
                const QString p = box.trimmed();
                if (p == u"#01")
                    cell = trim(c->text(u"jobno"));
                else if (p == u"#02")
                    cell = QStringLiteral("%1年%2月").arg(years).arg(months);
                else if (p == u"#03") {
                    static const QStringList words{QStringLiteral("月薪"), QStringLiteral("日薪"), QStringLiteral("時薪"), QStringLiteral("計件")};
                    const int type = int(dec(c->value(u"salarytype")).toLongLong());
                    // The words for types 1 to 4, then the amount: type 1 with 30000 gives
                    // 月薪30000. Any other type gives the amount alone.
                    cell = (type >= 1 && type <= 4 ? words.at(type - 1) : QString()) + whole(c->value(u"salaryb"));
                } else if (p == u"#04")
                    cell = whole(c->value(u"laboinsu"));
                else if (p == u"#05")
                    cell = whole(c->value(u"healinsu"));
                else if (p == u"#06")
                    cell = whole(c->value(u"retlabor"));
            } else if (kit::equalsPadded(c->text(u"sitemno"), box)) {
                // Assigned and not added: if an employee has two records of one item, the later
                // one in stored order shows.
                cell = whole(c->value(u"payprice"));
            }
        }
    }
    // The last employee's row is still pending when the loop ends.
    flush();
    r.table.first();
    return r;
}

// ---------------------------------------------------------------- ppayitem

StatsReport paidSalary(Database &db, const PaidInput &in, const StatsSettings &)
{
    // Chosen items of the pay lines per employee over a period, with the pay records' own totals
    // beside them if asked for. Lines are first gathered per pay record and then per employee;
    // adding the record totals line by line would count them several times.
    StatsReport r;
    r.layout = QStringLiteral("rpayitem");
    // 2 means additions here and anything else deductions; annualItem uses 2 the other way round.
    const bool additionsSide = in.kind == 2;
    QVariantHash v{{QStringLiteral("lcPtype"), additionsSide ? QStringLiteral("加項科目") : QStringLiteral("減項科目")},
                   {QStringLiteral("lcBdayno"), in.from},
                   {QStringLiteral("lcEdayno"), in.to},
                   {QStringLiteral("lcBsalesno"), paddedKey(in.salesFrom, 10)},
                   {QStringLiteral("lcEsalesno"), paddedKey(in.salesTo, 10)},
                   {QStringLiteral("lcBdeptno"), paddedKey(in.deptFrom, 10)},
                   {QStringLiteral("lcEdeptno"), paddedKey(in.deptTo, 10)},
                   {QStringLiteral("lcPayb"), in.netPay},
                   {QStringLiteral("lcPaya"), in.additions}};
    // Writes the codes and names of the three boxes into `v`, so it comes before withPages.
    const QStringList boxes = itemBoxes(in.boxes, in.names, 3, v);
    r.values = withPages(v);
    r.table = table({chr("tradeno", 10), date("tradedate"), chr("salesno", 10), chr("salesname", 20), chr("idno", 10), numeric("amounta", 12),
                     numeric("tamount", 12), numeric("sitem1", 12), numeric("sitem2", 12), numeric("sitem3", 12)});

    const kit::Condition match = kit::agreesWithAny(QStringLiteral("l.") + q("sitemno"), 6, boxes);
    const kit::Condition sales = kit::codeRange(db, fieldOf(db, u"PAYITEMA", u"salesno"), QStringLiteral("l.") + q("salesno"), in.salesFrom, in.salesTo);
    const kit::Condition dept = kit::codeRange(db, fieldOf(db, u"PAY", u"deptno"), QStringLiteral("p.") + q("deptno"), in.deptFrom, in.deptTo);
    // Dates, employees, items, departments: the order of the conditions in the statement, which is
    // not the order in which they were built.
    QVariantList params{dateText(in.from), dateText(in.to)};
    params << sales.params << match.params << dept.params;
    // A line needs its pay record but not its employee; one missing from SALES shows with a blank
    // name. The order by employee number brings the records of one employee together, which the
    // summing loop relies on.
    auto c = read(db,
                  QStringLiteral("SELECT l.%1, l.%2, l.%3, l.%4, l.%5, p.%6, p.%7, e.%8, e.%9 FROM %10 l JOIN %11 p ON p.%1 = l.%1 "
                                 "LEFT JOIN %12 e ON e.%3 = l.%3 WHERE l.%2 >= ? AND l.%2 <= ? AND %13 AND %14 AND %15 ORDER BY %16, l.%17")
                      .arg(q("tradeno"), q("tradedate"), q("salesno"), q("sitemno"), q("price"), q("tamount"), q("amounta"), q("salesname"),
                           q("idno"), additionsSide ? q("PAYITEMA") : q("PAYITEMB"), q("PAY"), q("SALES"), sales.sql, match.sql, dept.sql)
                      .arg(itemOrder(db, QStringLiteral("l.") + q("salesno")), q("_recno")),
                  params,
                  {chr("tradeno", 10), date("tradedate"), chr("salesno", 10), chr("sitemno", 6), numeric("price", 9), numeric("tamount", 9),
                   numeric("amounta", 9), chr("salesname", 80), chr("idno", 10)},
                  &r.error);
    if (!c)
        return r;
    // One row per pay record, in the order met; its lines of a chosen item added.
    struct Record {
        // `items` holds the sums for the three boxes, in box order.
        QString tradeno, salesno, salesname, idno;
        QDate tradedate;
        Decimal amounta, tamount, items[3];
    };
    std::vector<Record> records;
    // Maps a record number to its position and not to an address, because the vector can move its
    // elements as it grows.
    QHash<QString, size_t> at;
    for (c->first(); !c->eof(); c->skip()) {
        const QString tradeno = c->text(u"tradeno");
        auto it = at.find(tradeno);
        if (it == at.end()) {
            // The position is taken before the push, so it is that of the element added next.
            it = at.insert(tradeno, records.size());
            records.push_back({});
        }
        Record &rec = records[*it];
        rec.tradeno = tradeno;
        rec.tradedate = c->value(u"tradedate").toDate();
        rec.salesno = trim(c->text(u"salesno"));
        rec.salesname = c->text(u"salesname");
        rec.idno = c->text(u"idno");
        // Assigned, not added. The figure belongs to the record and comes with each of its lines:
        // a record of 40000 with three chosen lines must count 40000 and not 120000.
        rec.tamount = in.netPay ? dec(c->value(u"tamount")) : Decimal();
        rec.amounta = in.additions ? dec(c->value(u"amounta")) : Decimal();
        // A blank box takes nothing, even from a line with a blank code. A code that stands in two
        // boxes is added in both.
        for (int k = 0; k < 3; ++k)
            if (kit::equalsPadded(c->text(u"sitemno"), boxes.at(k)) && !boxes.at(k).isEmpty())
                rec.items[k] += dec(c->value(u"price"));
    }
    // Summed per employee, the first record's number, date and names.
    for (size_t i = 0; i < records.size();) {
        Record sum = records[i];
        size_t j = i + 1;
        for (; j < records.size() && records[j].salesno == sum.salesno; ++j) {
            sum.amounta += records[j].amounta;
            sum.tamount += records[j].tamount;
            for (int k = 0; k < 3; ++k)
                sum.items[k] += records[j].items[k];
        }
        appendRow(r.table, {sum.tradeno, sum.tradedate, sum.salesno, sum.salesname, sum.idno, num(sum.amounta), num(sum.tamount),
                            num(sum.items[0]), num(sum.items[1]), num(sum.items[2])});
        i = j;
    }
    r.table.first();
    return r;
}

// ---------------------------------------------------------------- pyitem

StatsReport annualItem(Database &db, const AnnualItemInput &in, const StatsSettings &set)
{
    // The amounts of one item per employee, spread over the twelve months of a year.
    StatsReport r;
    r.layout = QStringLiteral("rpyitem");
    const kit::YearSpan y = kit::yearSpan(in.year, set.dateMode);
    // 2 means deductions here and anything else additions.
    const bool additionsSide = in.kind != 2;
    const QString code = trim(cp950::left(in.sitemno, 6));
    // A blank code, a failed query and an unknown item all give a blank name; the report goes on.
    const QString name = code.isEmpty() ? QString() : [&] {
        auto c = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4").arg(q("itemname"), q("SITEM"), q("sitemno"), q("_recno")), {code});
        if (!c || c->rowCount() == 0)
            return QString();
        c->first();
        return c->value(0).toString();
    }();
    r.values = withPages({{QStringLiteral("cPtype"), additionsSide ? QStringLiteral("加項科目") : QStringLiteral("扣項科目")},
                          {QStringLiteral("lcSitemno"), cp950::padRight(code, 6)},
                          {QStringLiteral("lcItemname"), cp950::padRight(name, 20)},
                          {QStringLiteral("lnYEAR"), in.year},
                          {QStringLiteral("lcYear"), y.lcYear},
                          {QStringLiteral("cBpmonth"), y.firstMonth},
                          {QStringLiteral("cEpmonth"), y.lastMonth},
                          {QStringLiteral("dBdate"), datetext::format(y.first, set.dateMode)},
                          {QStringLiteral("dEdate"), datetext::format(y.last, set.dateMode)},
                          {QStringLiteral("lxBeginno"), paddedKey(in.salesFrom, 10)},
                          {QStringLiteral("lxEndno"), paddedKey(in.salesTo, 10)},
                          {QStringLiteral("cDaydec"), set.dayDecimals}});
    QList<Column> columns{chr("salesno", 10)};
    for (const QString &m : kit::monthColumns())
        columns << col(m.toLatin1().constData(), FieldType::Numeric, 14, 2);
    columns << chr("salesname", 80);
    r.table = table(columns);
    // Without an item there is nothing to read: the table stays empty and no message is set.
    if (code.isEmpty())
        return r;
    const kit::Condition sales = kit::codeRange(db, fieldOf(db, u"PAYITEMA", u"salesno"), QStringLiteral("i.") + q("salesno"), in.salesFrom, in.salesTo);
    // Item, employees, year: the order of the placeholders in the statement.
    QVariantList params{code};
    params << sales.params;
    QString year;
    if (set.byPeriodMonth) {
        // Compares the first six characters of the period month, so text after them does not push
        // a line out of the last month of the year.
        year = QStringLiteral("SUBSTR(i.%1, 1, 6) >= ? AND SUBSTR(i.%1, 1, 6) <= ?").arg(q("pmonth"));
        params << y.firstMonth << y.lastMonth;
    } else {
        year = QStringLiteral("i.%1 >= ? AND i.%1 <= ?").arg(q("tradedate"));
        params << dateText(y.first) << dateText(y.last);
    }
    auto c = read(db,
                  QStringLiteral("SELECT i.%1, i.%2, i.%3, i.%4 FROM %5 i WHERE i.%6 = ? AND %7 AND %8")
                      .arg(q("salesno"), q("tradedate"), q("pmonth"), q("price"), additionsSide ? q("PAYITEMA") : q("PAYITEMB"), q("sitemno"),
                           sales.sql, year),
                  params, {chr("salesno", 10), date("tradedate"), chr("pmonth", 8), numeric("price", 9)}, &r.error);
    if (!c)
        return r;
    output::RowList lines({QStringLiteral("salesno"), QStringLiteral("month"), QStringLiteral("price")});
    // The month comes from the field that the year condition uses, so both follow the same
    // setting.
    for (c->first(); !c->eof(); c->skip())
        lines.append({trim(c->text(u"salesno")),
                      set.byPeriodMonth ? kit::monthOfKey(c->text(u"pmonth")) : monthOfDate(c->value(u"tradedate").toDate()), c->value(u"price")});
    // One row per employee, with the months as fields.
    const output::RowList months = kit::monthPivot(lines, {QStringLiteral("salesno")}, QStringLiteral("month"), QStringLiteral("price"));
    QHash<QString, EmployeeRef> employees;
    // The employees are loaded only when there are rows to name.
    if (months.rowCount() > 0)
        employees = loadEmployees(db, &r.error);
    for (int i = 0; i < months.rowCount(); ++i) {
        QVariantList v;
        // Copies the pivot's fields in their own order, so that order has to match the number and
        // month columns set up above.
        for (const QString &f : months.fieldNames())
            v << months.value(i, f);
        v << employees.value(months.value(i, QStringLiteral("salesno")).toString()).salesname;
        appendRow(r.table, v);
    }
    r.table.first();
    return r;
}

// ---------------------------------------------------------------- ptpaydp

namespace {
// lcMonth of a single pay date with 248 at "1": the period month of the first
// pay record of the day (by number) among those `where` selects.
QString firstPeriodMonth(Database &db, const QString &where, const QVariantList &params, QString *error)
{
    // LIMIT 1 after the ordering by record number picks the first record of the day. No row and a
    // failed read both give an empty month; only the failure sets `error`.
    auto c = read(db,
                  QStringLiteral("SELECT p.%1 FROM %2 p WHERE %3 ORDER BY %4 LIMIT 1")
                      .arg(q("pmonth"), q("PAY"), where, db.plainOrder(QStringLiteral("p.") + q("tradeno"))),
                  params, {chr("pmonth", 8)}, error);
    if (!c || c->rowCount() == 0)
        return {};
    c->first();
    return c->text(u"pmonth");
}
} // namespace

StatsReport departmentPay(Database &db, const DeptPayInput &in, const StatsSettings &set)
{
    // One row per department or higher unit with the sums of its pay records, and its item lines
    // split into groups. It works in three steps: sums of the records per department, item lines
    // added to those rows, and then the departments gathered to the wanted level.
    StatsReport r;
    r.layout = QStringLiteral("rptpaydp");
    QVariantHash v{{QStringLiteral("lcBdayno"), in.from},
                   {QStringLiteral("lcEdayno"), in.to},
                   {QStringLiteral("lcBdeptno"), paddedKey(cp950::left(in.deptFrom, 10), 10)},
                   {QStringLiteral("lcEdeptno"), paddedKey(cp950::left(in.deptTo, 10), 10)},
                   {QStringLiteral("lnDeptleve"), in.level}};
    // The layout gets the configured item codes under their variable names.
    for (const auto &p : set.deptCodes)
        v.insert(p.first, p.second);
    const QList<Column> columns{chr("deptno", 10),   chr("deptname", 20), numeric("pqty", 9),    numeric("amount", 12),
                                numeric("allot", 12), numeric("wkdayb", 12), numeric("insulh", 12), numeric("amounta", 12),
                                numeric("amountb", 12), numeric("tamount", 12), numeric("othera", 12), numeric("otherb", 12),
                                chr("tradeno", 10)};
    r.table = table(columns);
    const kit::Condition dept = kit::codeRange(db, fieldOf(db, u"PAY", u"deptno"), QStringLiteral("p.") + q("deptno"), in.deptFrom, in.deptTo);
    // Shared by the month look-up, the record sums and both passes over the lines, with the same
    // `params`. The lines are so chosen through their pay record's date and department, and match
    // the records summed.
    const QString where = QStringLiteral("p.%1 >= ? AND p.%1 <= ? AND %2").arg(q("tradedate"), dept.sql);
    QVariantList params{dateText(in.from), dateText(in.to)};
    params << dept.params;
    QString month;
    // A month is shown only for a single valid day.
    if (in.from.isValid() && in.from == in.to)
        month = set.byPeriodMonth ? firstPeriodMonth(db, where, params, &r.error) : kit::gregorianMonth(in.from);
    v.insert(QStringLiteral("lcMonth"), month);
    r.values = withPages(v);

    // The pay records per department of the record, with the first record's number and name.
    struct Row {
        // Used for departments and again for the gathered units. `tradeno` is the lowest record
        // number, which decides whose name stands.
        QString deptno, deptname, tradeno;
        Decimal pqty, amount, allot, wkdayb, insulh, amounta, amountb, tamount, othera, otherb;
    };
    std::map<QByteArray, Row> byDept;   // in department order
    // Padded to the full width and turned into bytes, so the map sorts like the database does and
    // trailing blanks make no difference.
    auto key = [](const QString &d) { return cp950::encode(cp950::padRight(d, 10)); };
    {
        // The smallest record number in plain character order. The join on it fetches the
        // department name as stored in that first record, which may differ from the one in DEPT.
        const QString first = db.plainOrder(QStringLiteral("p.") + q("tradeno"));
        auto c = read(db,
                      QStringLiteral("SELECT g.*, f.%1 FROM (SELECT p.%2 AS gd, COUNT(*) AS pqty, SUM(p.%3) AS amount, SUM(p.%4) AS amounta, "
                                     "SUM(p.%5) AS amountb, SUM(p.%6) AS tamount, MIN(%7) AS firsttrade FROM %8 p WHERE %9 GROUP BY p.%2) g "
                                     "LEFT JOIN %8 f ON f.%10 = g.firsttrade")
                          .arg(q("deptname"), q("deptno"), q("amount"), q("amounta"), q("amountb"), q("tamount"), first, q("PAY"), where,
                               q("tradeno")),
                      params,
                      {chr("gd", 10), numeric("pqty", 20), numeric("amount", 20, 4), numeric("amounta", 20, 4), numeric("amountb", 20, 4),
                       numeric("tamount", 20, 4), chr("firsttrade", 10), chr("deptname", 20)},
                      &r.error);
        if (!c)
            return r;
        for (c->first(); !c->eof(); c->skip()) {
            Row &row = byDept[key(c->text(u"gd"))];
            row.deptno = c->text(u"gd");
            row.deptname = c->text(u"deptname");
            row.tradeno = c->text(u"firsttrade");
            row.pqty = dec(c->value(u"pqty"));
            row.amount = dec(c->value(u"amount"));
            row.amounta = dec(c->value(u"amounta"));
            row.amountb = dec(c->value(u"amountb"));
            row.tamount = dec(c->value(u"tamount"));
        }
    }
    // The lines by department of the record and the first three characters of the item.
    auto code = [&](const char *name) { return cp950::padRight(set.code(QString::fromLatin1(name)), 3); };
    const QStringList overtime{code("cOt1"), code("cOt2"), code("cOt3"), code("cOt4")};
    const QStringList leave{code("cLater"), code("cEarly"), code("cSday"), code("cEday")};
    const QStringList insurance{code("cLabor"), code("cHealth")};
    // Lines are summed by department and the first three characters of the item, so items 101 and
    // 101A fall together before they are sorted into columns.
    for (const bool deductions : {false, true}) {
        auto c = read(db,
                      QStringLiteral("SELECT p.%1 AS gd, SUBSTR(i.%2, 1, 3) AS code3, SUM(i.%3) AS total FROM %4 p JOIN %5 i ON i.%6 = p.%6 "
                                     "WHERE %7 GROUP BY p.%1, SUBSTR(i.%2, 1, 3)")
                          .arg(q("deptno"), q("sitemno"), q("price"), q("PAY"), deductions ? q("PAYITEMB") : q("PAYITEMA"), q("tradeno"), where),
                      params, {chr("gd", 10), chr("code3", 3), numeric("total", 20, 4)}, &r.error);
        if (!c)
            return r;
        for (c->first(); !c->eof(); c->skip()) {
            auto it = byDept.find(key(c->text(u"gd")));
            // Adds to the rows made from the pay records and creates none.
            if (it == byDept.end())
                continue;
            Row &row = it->second;
            const QString c3 = cp950::padRight(c->text(u"code3"), 3);
            const Decimal total = dec(c->value(u"total"));
            // Additions go to `allot` when the code is one of the overtime codes and to `othera`
            // otherwise. Deductions go to `wkdayb` for the leave codes, `insulh` for the insurance
            // codes and `otherb` for the rest. Each total lands in exactly one column; a code in
            // both deduction lists counts as leave.
            if (!deductions)
                (overtime.contains(c3) ? row.allot : row.othera) += total;
            else if (leave.contains(c3))
                row.wkdayb += total;
            else if (insurance.contains(c3))
                row.insulh += total;
            else
                row.otherb += total;
        }
    }
    // Gathered to the level, totalled by unit; names and number those of the unit's first record.
    const QHash<QString, DeptRef> depts = in.level != 0 ? loadDepts(db, &r.error) : QHash<QString, DeptRef>();
    // Also catches a failure of the month look-up above.
    if (!r.error.isEmpty())
        return r;
    Gathering gather(db, depts, in.level);
    std::map<QByteArray, Row> units;
    // Departments that share a unit are added together; at level 0 each department is its own
    // unit.
    for (auto &[k, row] : byDept) {
        const auto [unit, name] = gather.unitOf(row.deptno, row.deptname);
        auto [it, fresh] = units.try_emplace(key(unit));
        Row &u = it->second;
        // The lowest record number wins, whatever order the departments come in: if one unit
        // gathers departments with first records 0007 and then 0003, the second replaces number
        // and name. `fresh` covers the first one, which has nothing to compare with yet.
        if (fresh || cp950::compare(row.tradeno, u.tradeno) < 0) {
            u.deptno = unit;
            u.deptname = name;
            u.tradeno = row.tradeno;
        }
        u.pqty += row.pqty;
        u.amount += row.amount;
        u.allot += row.allot;
        u.wkdayb += row.wkdayb;
        u.insulh += row.insulh;
        u.amounta += row.amounta;
        u.amountb += row.amountb;
        u.tamount += row.tamount;
        u.othera += row.othera;
        u.otherb += row.otherb;
    }
    if (units.empty()) {
        r.message = kNoData;
        return r;
    }
    // The values stand in the order of `columns`, and the map gives the units in key order.
    for (const auto &[k, u] : units)
        appendRow(r.table, {u.deptno, u.deptname, num(u.pqty), num(u.amount), num(u.allot), num(u.wkdayb), num(u.insulh), num(u.amounta),
                            num(u.amountb), num(u.tamount), num(u.othera), num(u.otherb), u.tradeno});
    r.table.first();
    return r;
}

// ---------------------------------------------------------------- ptpydpsi

StatsReport departmentItems(Database &db, const DeptItemsInput &in, const StatsSettings &set)
{
    // One row per department or unit and item, with additions and deductions side by side in
    // `price` and `tamount`.
    StatsReport r;
    r.layout = QStringLiteral("rptpydpsi");
    QVariantHash v{{QStringLiteral("lcBdayno"), in.from},
                   {QStringLiteral("lcEdayno"), in.to},
                   {QStringLiteral("lcBdeptno"), paddedKey(cp950::left(in.deptFrom, 10), 10)},
                   {QStringLiteral("lcEdeptno"), paddedKey(cp950::left(in.deptTo, 10), 10)},
                   {QStringLiteral("lcBsitemno"), paddedKey(cp950::left(in.itemFrom, 6), 6)},
                   {QStringLiteral("lcEsitemno"), paddedKey(cp950::left(in.itemTo, 6), 6)},
                   {QStringLiteral("lnDeptleve"), in.level}};
    const std::optional<QList<Column>> lineColumns = itemLineColumns(db, &r.error);
    if (!lineColumns)
        return r;
    const QList<Column> &columns = *lineColumns;
    r.table = table(columns);
    const kit::Condition dept = kit::codeRange(db, fieldOf(db, u"PAY", u"deptno"), QStringLiteral("p.") + q("deptno"), in.deptFrom, in.deptTo);
    QString month;
    if (in.from.isValid() && in.from == in.to) {
        // The month look-up reads PAY alone, so it gets a condition on p of its own; the main
        // condition below also names the lines as i.
        QVariantList params{dateText(in.from)};
        params << dept.params;
        month = set.byPeriodMonth
            ? firstPeriodMonth(db, QStringLiteral("p.%1 = ? AND %2").arg(q("tradedate"), dept.sql), params, &r.error)
            : kit::gregorianMonth(in.from);
    }
    v.insert(QStringLiteral("lcMonth"), month);
    r.values = withPages(v);
    const QHash<QString, ItemRef> items = loadItems(db, &r.error);
    const QHash<QString, DeptRef> depts = loadDepts(db, &r.error);
    // One test for the month look-up and both loads.
    if (!r.error.isEmpty())
        return r;
    QStringList fields;
    for (const Column &c : columns)
        fields << c.name;
    output::RowList rows(fields);
    // One object for both sides, so units found for the additions are not worked out again for the
    // deductions.
    Gathering gather(db, depts, in.level);
    for (const bool deductions : {false, true}) {
        // The whole six-character code decides the range and the groups.
        const kit::Condition range = kit::codeRange(db, fieldOf(db, u"PAYITEMA", u"sitemno"), QStringLiteral("i.") + q("sitemno"), in.itemFrom, in.itemTo);
        QVariantList params{dateText(in.from), dateText(in.to)};
        // Dates, items, departments, as in `where`.
        params << range.params << dept.params;
        const QString where = QStringLiteral("i.%1 >= ? AND i.%1 <= ? AND %2 AND %3").arg(q("tradedate"), range.sql, dept.sql);
        // Grouping by the pay record's department needs that record, so lines without one are left
        // out, unlike in itemTotals.
        auto c = groupedLines(db, deductions, {QStringLiteral("p.") + q("deptno"), QStringLiteral("i.") + q("sitemno")}, where, params, true,
                              &r.error);
        if (!c)
            return r;
        // One row per department and item of each side, in key order.
        output::RowList side(fields);
        for (c->first(); !c->eof(); c->skip())
            side.append(itemLineRow(*c, columns, deductions, items, true));
        // Only puts the rows in order: the statement has already made department and item unique
        // on this side.
        const output::RowList sorted = kit::totalInKeyOrder(side, {QStringLiteral("deptno"), QStringLiteral("sitemno")}, {});
        const int deptAt = sorted.fieldIndex(QStringLiteral("deptno")), nameAt = sorted.fieldIndex(QStringLiteral("deptname"));
        for (int i = 0; i < sorted.rowCount(); ++i) {
            QVariantList values = sorted.row(i);
            // The department is replaced by its unit after the sort, so rows that gather to one
            // unit come in the order of their original departments.
            const auto [unit, name] = gather.unitOf(values.at(deptAt).toString(), values.at(nameAt).toString());
            values[deptAt] = unit;
            values[nameAt] = name;
            rows.append(values);
        }
    }
    // Now the sums are needed, as gathering can give several rows one key. With departments D11
    // and D12 both under D1, item 001 with 300 and 200 becomes one row of D1 with a price of 500.
    // A code with lines on both sides also ends in one row, its deductions in `tamount`.
    const output::RowList totals =
        kit::totalInKeyOrder(rows, {QStringLiteral("deptno"), QStringLiteral("sitemno")}, {QStringLiteral("price"), QStringLiteral("tamount")});
    return tableOrNoData(std::move(r), columns, totals);
}

} // namespace qevra::payroll::stats
