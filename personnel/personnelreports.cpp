/*
 * Builds the tables and heading values behind the employee reports. readSales loads SALES rows
 * with department and job grade names, and each report then filters, rewrites, sorts or totals
 * them in memory before toCursor turns them into the report's table. Code ranges are tested in
 * SQL; state, age, seniority and the like are tested here. Several reports lend number fields of
 * SALES to other figures, so the order of reading, recomputing and overwriting a field matters.
 * The result carries a table, a message for the user, or the database's error text.
 */
#include "personnel/personnelreports.h"

#include "database/database.h"
#include "output/reportkit.h"
#include "personnel/seniority.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/dateutil.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <algorithm>
#include <functional>

namespace qevra::personnel::reports {

namespace kit = output::kit;
using db::Column;
using db::Database;
using db::FieldType;
using tableread::fieldOf;

namespace {

QString q(const char *name) { return Database::quote(QString::fromLatin1(name)); }
QString trim(const QString &s) { return cp950::trimRight(s); }

Column chr(const QString &name, int width)
{
    Column c;
    c.name = name;
    c.type = FieldType::Character;
    c.width = width;
    return c;
}
Column chr(const char *name, int width)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = FieldType::Character;
    c.width = width;
    return c;
}

// The rows of one select: every field of SALES, then the joined names.
struct Rows {
    // The columns and the values of each row run in parallel, so one index from at() serves for
    // both. Code that adds a column has to add a value to the rows in the same place.
    QList<Column> columns;
    std::vector<QList<QVariant>> rows;
    // Exact, case-sensitive match; -1 when there is no such field. Only applySeniority tests for
    // -1, so elsewhere the named field has to exist. The search is linear, which is why callers
    // mostly look an index up once before their loop.
    int at(QStringView name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).name == name)
                return i;
        return -1;
    }
};

// SALES (alias s) with DEPT's deptname and JOBGRADE's jobgrade, rows meeting
// the conditions, by employee number (CP950 bytes).
std::optional<Rows> readSales(Database &db, const QList<kit::Condition> &conditions, QString *error)
{
    const auto def = db.tableDef(u"SALES");
    if (!def) {
        *error = QStringLiteral("SALES");
        return std::nullopt;
    }
    Rows out;
    // The column list and the select list must grow in the same order, because the values are read
    // back by position below.
    out.columns = def->fields;
    QStringList select;
    for (const Column &c : def->fields)
        select << QStringLiteral("s.") + Database::quote(c.name);
    out.columns << chr("deptname", 20) << chr("jobgrade", 20);
    select << QStringLiteral("d.") + q("deptname") << QStringLiteral("j.") + q("jobgrade");
    // Keeps the WHERE clause valid when there are no conditions, and lets each condition be joined
    // with AND.
    QStringList where{QStringLiteral("1 = 1")};
    QVariantList params;
    for (const kit::Condition &c : conditions) {
        where << c.sql;
        // Parameters are gathered in the order of their conditions, so that the placeholders meet
        // their own values.
        params << c.params;
    }
    // The left joins keep an employee whose department or job code has no row; the joined name is
    // then null. They count on one row per code: a code held twice in DEPT or JOBGRADE would list
    // its employees twice. %4 and %6 fill both sides of their joins.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 s LEFT JOIN %3 d ON d.%4 = s.%4 LEFT JOIN %5 j ON j.%6 = s.%6 WHERE %7 ORDER BY %8")
                            .arg(select.join(QStringLiteral(", ")), q("SALES"), q("DEPT"), q("deptno"), q("JOBGRADE"), q("jobno"),
                                 where.join(QStringLiteral(" AND ")),
                                 db.orderExpression(fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q("salesno")));
    std::optional<db::Cursor> c = db.query(sql, params, out.columns);
    if (!c) {
        *error = db.lastError();
        return std::nullopt;
    }
    out.rows.reserve(c->rowCount());
    // The rows are copied out of the cursor so that reports can erase, sort and overwrite them
    // without touching the database.
    for (c->first(); !c->eof(); c->skip()) {
        QList<QVariant> row;
        row.reserve(out.columns.size());
        for (int i = 0; i < out.columns.size(); ++i)
            row << c->value(i);
        out.rows.push_back(std::move(row));
    }
    return out;
}

db::Cursor toCursor(Rows &&rows)
{
    // Takes the rows over by moving them out, so the caller must read counts and sums it needs
    // before calling this.
    db::Cursor t(rows.columns);
    for (auto &r : rows.rows)
        t.addLoadedRow(0, std::move(r));
    // Adding rows may leave the cursor elsewhere; the report is to start from the first one.
    t.first();
    return t;
}

kit::Condition range(const Database &db, const char *field, const QString &from, const QString &to)
{
    // The same code for both ends narrows to that one code, which is how narrowTo and skillsQuery
    // use it.
    return kit::codeRange(db, fieldOf(db, u"SALES", QString::fromLatin1(field)), QStringLiteral("s.") + q(field), from, to);
}

// The employee's state: 1 employed (no leaving date), 2 left, 3 either.
bool inState(const QVariant &leftdate, int kind)
{
    // Having a leaving date is what counts, not its value: a date still to come already makes the
    // employee one who left.
    const bool left = leftdate.toDate().isValid();
    // A kind outside 1 to 3 would match nobody, so callers clamp it first.
    return kind == 3 || (kind == 1 && !left) || (kind == 2 && left);
}

// In the order of the kinds of inState, so the text of a kind is entry kind - 1.
const QStringList &stateTexts()
{
    static const QStringList t{QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部員工")};
    return t;
}

QVariant number(int v) { return QVariant::fromValue(Decimal(v)); }
int whole(const QVariant &v) { return int(Decimal::fromVariant(v).toLongLong()); }

// Rows recomputed for seniority as the setting wants it.
void applySeniority(Rows &rows, const ReportSettings &set)
{
    const int start = rows.at(u"startdate"), left = rows.at(u"leftdate"), years = rows.at(u"tyear"), months = rows.at(u"tmonth");
    // With the setting off the stored tyear and tmonth stay as loaded.
    if (!set.recomputeSeniority || start < 0 || years < 0 || months < 0)
        return;
    for (auto &r : rows.rows) {
        // The stored figures are passed as 0 because seniorityOf returns them only when the
        // setting is off, which was ruled out above. Without a leftdate column everyone counts to
        // today.
        const auto s = seniorityOf(r.at(start).toDate(), left >= 0 ? r.at(left).toDate() : QDate(), 0, 0, set);
        r[years] = number(s.first);
        r[months] = number(s.second);
    }
}

// The name of `code` in a code table (empty when it has none).
QString codeName(Database &db, const char *table, const char *codeField, const char *nameField, const QString &code,
                 QString *error)
{
    // A range from the code to itself serves as the test for equality, so the code is compared by
    // the same rules as in the reports' ranges.
    const kit::Condition eq = kit::codeRange(db, fieldOf(db, QString::fromLatin1(table), QString::fromLatin1(codeField)),
                                             q(codeField), code, code);
    auto c = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(nameField), q(table), eq.sql), eq.params);
    if (!c) {
        *error = db.lastError();
        return {};
    }
    c->first();
    // A code without a row and a failed query both give an empty name; what tells them apart is
    // the error text, written only on failure.
    return c->eof() ? QString() : c->text(QString::fromLatin1(nameField));
}

// One code typed of the employee's `field` (none: every one, named `all`):
// only its employees, and its name from the code table for the heading.
QString narrowTo(Database &db, QList<kit::Condition> &where, const char *field, const QString &code, const char *table,
                 const char *nameField, const QString &all, QString *error)
{
    // No code means no condition at all, and the heading shows the text for all.
    if (code.isEmpty())
        return all;
    where << range(db, field, code, code);
    // `field` is looked up under the same name in SALES and in the code table, so this works only
    // for codes such as deptno and jobno that share their name.
    return codeName(db, table, field, nameField, code, error);
}

QString key10(const QString &t) { return cp950::left(t, 10); }

// The employee number, department and job grade ranges of an input.
template <class Input>
QList<kit::Condition> rangesOf(const Database &db, const Input &in)
{
    // Fits an input struct that has these six fields; the three conditions are joined with AND in
    // readSales.
    return {range(db, "salesno", key10(in.salesFrom), key10(in.salesTo)), range(db, "deptno", key10(in.deptFrom), key10(in.deptTo)),
            range(db, "jobno", key10(in.jobFrom), key10(in.jobTo))};
}

} // namespace

ReportSettings ReportSettings::fromFlags()
{
    ReportSettings s;
    s.recomputeSeniority = getmark(289, 1) == QLatin1String("1");
    s.dayDecimals = getmark(273, 1);
    // Ages and seniority count to the run's work date rather than the system clock, so one
    // settings object gives the same day to a whole report.
    s.today = run().workDate();
    return s;
}

QPair<int, int> seniorityOf(const QDate &start, const QDate &left, int storedYears, int storedMonths, const ReportSettings &set)
{
    // With recomputing off the dates are not looked at and the stored pair is handed back.
    if (!set.recomputeSeniority)
        return {storedYears, storedMonths};
    // One who has left counts to the leaving date.
    const QDate end = seniorityEnd(left, set.today);
    // The last argument selects the figure: "1" the years, "2" the months that are stored beside
    // them.
    return {getcalynew(start, end, u"1"), getcalynew(start, end, u"2")};
}

// ---------------------------------------------------------------- psales

PersonnelReport employeeList(Database &db, const EmployeeListInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpsales");
    static const QStringList orders{QStringLiteral("依部門"), QStringLiteral("依員工代號"), QStringLiteral("依到職日"),
                                    QStringLiteral("依通訊地址"), QStringLiteral("依年資"), QStringLiteral("依職等")};
    // Choices out of range move to the nearest valid one, 0 to 1 and 9 to 3 for the kind. This
    // keeps the lookups at kind - 1 and order - 1 inside their lists.
    const int kind = std::clamp(in.kind, 1, 3), order = std::clamp(in.order, 1, 6);
    r.values = {{QStringLiteral("lcPtype"), stateTexts().at(kind - 1)},
                {QStringLiteral("lcStype"), orders.at(order - 1)},
                {QStringLiteral("cDaydec"), set.dayDecimals},
                {QStringLiteral("nTotpage"), -1}};
    // On failure the report goes back with the error text and the heading values already set, but
    // without a table.
    auto rows = readSales(db, rangesOf(db, in), &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), birth = rows->at(u"birthdate"), years = rows->at(u"tyear"), oldmk = rows->at(u"oldmk");
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return !inState(row.at(left), kind); });
    for (auto &row : rows->rows) {
        // These two fields are lent to the unit words for years and months, so their own contents
        // do not reach this report.
        row[rows->at(u"otherdrvid")] = QStringLiteral("年");
        row[rows->at(u"langoth")] = QStringLiteral("月");
    }
    // Has to come before the filter and the sort below, as both read tyear and should see the
    // recomputed years.
    applySeniority(*rows, set);
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) {
        // The upper end switches the filter on. From 0 to 2 keeps 0, 1 and 2 years; with an upper
        // end of 0 the lower end is ignored too.
        if (in.yearsTo != 0) {
            const int y = whole(row.at(years));
            if (y < in.yearsFrom || y > in.yearsTo)
                return true;
        }
        if (in.birthTo.isValid()) {
            // An empty birth date is earlier than every date.
            const QDate b = row.at(birth).toDate();
            // A known birth date must lie between the ends, both included, with an invalid lower
            // end leaving that side open. An empty one passes only when there is no lower end.
            if (b.isValid() ? (in.birthFrom.isValid() && b < in.birthFrom) || b > in.birthTo : in.birthFrom.isValid())
                return true;
        }
        const int scheme = whole(row.at(oldmk));
        // Choice 1 keeps rows with oldmk 0 and choice 2 those with oldmk 1; another choice keeps
        // both.
        return (in.pension == 1 && scheme != 0) || (in.pension == 2 && scheme != 1);
    });
    // Stays empty for order 2, since readSales already returns the rows by employee number.
    std::function<bool(const QList<QVariant> &, const QList<QVariant> &)> less;
    auto byText = [&](const char *field) {
        // The index is found once and copied into the comparison, which is used after this helper
        // has returned.
        const int at = rows->at(QString::fromLatin1(field));
        return [at](const QList<QVariant> &a, const QList<QVariant> &b) { return cp950::compare(a.at(at).toString(), b.at(at).toString()) < 0; };
    };
    switch (order) {
    case 1: less = byText("deptno"); break;
    case 3: {
        const int at = rows->at(u"startdate");
        less = [at](const QList<QVariant> &a, const QList<QVariant> &b) {
            const QDate x = a.at(at).toDate(), y = b.at(at).toDate();
            // Empty dates come first. Two empty dates compare as equal, which the sort needs for a
            // consistent order.
            return !x.isValid() ? y.isValid() : y.isValid() && x < y;
        };
        break;
    }
    case 4: less = byText("add2"); break;
    case 5: less = [years](const QList<QVariant> &a, const QList<QVariant> &b) { return whole(a.at(years)) < whole(b.at(years)); }; break;
    case 6: less = byText("jobno"); break;
    default: break;
    }
    // The stable sort keeps employees with equal keys in number order, as they came from
    // readSales.
    if (less)
        std::stable_sort(rows->rows.begin(), rows->rows.end(), less);
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- psalesd

const QStringList &educationLevels()
{
    // The position is what the tick boxes refer to: box k stands for entry k, and skillsQuery
    // gives entry 8 a second meaning, the blank education.
    static const QStringList levels{QStringLiteral("國小以下"), QStringLiteral("國小"), QStringLiteral("國中"),
                                    QStringLiteral("高中"),     QStringLiteral("專科"), QStringLiteral("大學"),
                                    QStringLiteral("碩士"),     QStringLiteral("博士"), QStringLiteral("其他")};
    return levels;
}

PersonnelReport skillsQuery(Database &db, const SkillsInput &in, const ReportSettings &)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpsalesd");
    r.values = {{QStringLiteral("nTotpage"), -1}};
    QList<kit::Condition> where{range(db, "jobno", key10(in.jobFrom), key10(in.jobTo))};
    // A blank department means all of them. Trimming comes first, so that text of blanks alone
    // ends up empty.
    const QString dept = key10(trim(in.deptno));
    if (!dept.isEmpty())
        where << range(db, "deptno", dept, dept);
    auto rows = readSales(db, where, &r.error);
    if (!rows)
        return r;
    auto ticked = [](const QList<bool> &boxes) { return std::any_of(boxes.begin(), boxes.end(), [](bool b) { return b; }); };
    const QString speciality = trim(cp950::left(in.speciality, 20));
    static const char *const langFields[] = {"langche", "langtai", "langhawa", "langeng", "langjap"};
    const int edu = rows->at(u"edu"), bike = rows->at(u"drvidbic"), car = rows->at(u"drvidcar"), left = rows->at(u"leftdate");
    const int specialities[] = {rows->at(u"spec1"), rows->at(u"spec2"), rows->at(u"spec3")};
    // The criteria are ranked, not combined: education, then speciality, then licences, then
    // languages. The first group in use decides, so a speciality typed beside a ticked education
    // level has no effect. With no group in use this stays empty.
    std::function<bool(const QList<QVariant> &)> keep;
    if (ticked(in.education)) {
        keep = [&](const QList<QVariant> &row) {
            const QString e = trim(row.at(edu).toString());
            // A row is dropped when its own level is not ticked. Blank education goes with the
            // last box, k = 8. A text that matches no level meets no unticked box and is kept.
            for (int k = 0; k < educationLevels().size(); ++k)
                if (!in.education.value(k) && (kit::equalsPadded(e, educationLevels().at(k)) || (k == 8 && e.isEmpty())))
                    return false;
            return true;
        };
    } else if (!speciality.isEmpty()) {
        keep = [&](const QList<QVariant> &row) {
            // The speciality may stand in any one of the three fields.
            return std::any_of(std::begin(specialities), std::end(specialities), [&](int at) { return kit::equalsPadded(row.at(at).toString(), speciality); });
        };
    } else if (in.motorcycle || in.car) {
        // Both licences must match exactly: with just the motorcycle ticked, someone who also has
        // a car licence is left out.
        keep = [&](const QList<QVariant> &row) { return row.at(bike).toBool() == in.motorcycle && row.at(car).toBool() == in.car; };
    } else if (ticked(in.languages)) {
        keep = [&](const QList<QVariant> &row) {
            // All five languages must match too. Ticking langeng alone finds those who have it and
            // none of the other four.
            for (int k = 0; k < 5; ++k)
                if (row.at(rows->at(QString::fromLatin1(langFields[k]))).toBool() != in.languages.value(k))
                    return false;
            return true;
        };
    }
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) {
        // Leavers are dropped whichever criterion is in use, and also when there is none.
        if (in.withoutLeavers && row.at(left).toDate().isValid())
            return true;
        // An empty std::function tests as false, so without a criterion the remaining rows are
        // kept.
        return keep && !keep(row);
    });
    // An empty result gives a message and no table here, whereas employeeList and phoneList hand
    // back an empty table.
    if (rows->rows.empty()) {
        r.message = QStringLiteral("S無此查詢資料");
        return r;
    }
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- psalsrv

PersonnelReport welfareCommittee(Database &db, const RangesInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpsalsrv");
    r.values = {{QStringLiteral("cDaydec"), set.dayDecimals}, {QStringLiteral("nTotpage"), -1}};
    auto rows = readSales(db, rangesOf(db, in), &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), member = rows->at(u"enjchk");
    // Keeps members still employed: enjchk has to be exactly 1. Unpaid leave is not looked at
    // here.
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return row.at(left).toDate().isValid() || whole(row.at(member)) != 1; });
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- psaltel

PersonnelReport phoneList(Database &db, const PhoneListInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpsaltel");
    const int kind = std::clamp(in.kind, 1, 3), order = std::clamp(in.order, 1, 2);
    // The heading texts are chosen from the clamped values, so they name the selection that is
    // really applied to the rows.
    r.values = {{QStringLiteral("lcPtype"), stateTexts().at(kind - 1)},
                {QStringLiteral("lcStype"), order == 1 ? QStringLiteral("依部門") : QStringLiteral("依員工代號")},
                {QStringLiteral("cDaydec"), set.dayDecimals},
                {QStringLiteral("nTotpage"), -1}};
    auto rows = readSales(db, rangesOf(db, in), &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), dept = rows->at(u"deptno");
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return !inState(row.at(left), kind); });
    if (order == 1)   // the rows come by number: within a department they stay so
        std::stable_sort(rows->rows.begin(), rows->rows.end(), [dept](const QList<QVariant> &a, const QList<QVariant> &b) {
            return cp950::compare(a.at(dept).toString(), b.at(dept).toString()) < 0;
        });
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- psalcard

PersonnelReport cardList(Database &db, const CardListInput &in, const ReportSettings &)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpsalcard");
    const int kind = std::clamp(in.kind, 1, 3);
    const QString dept = key10(trim(in.deptno));
    QList<kit::Condition> where{range(db, "salesno", key10(in.salesFrom), key10(in.salesTo))};
    // Has to run before readSales, because besides returning the heading name it adds the
    // department's condition to `where`.
    const QString deptname = narrowTo(db, where, "deptno", dept, "DEPT", "deptname", QStringLiteral("所有部門"), &r.error);
    r.values = {{QStringLiteral("lcPtype"), stateTexts().at(kind - 1)},
                {QStringLiteral("lcDeptname"), deptname},
                {QStringLiteral("nTotpage"), -1}};
    // A failed name lookup leaves its text in r.error while readSales could still succeed, so it
    // is tested separately.
    if (!r.error.isEmpty())
        return r;
    auto rows = readSales(db, where, &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate");
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return !inState(row.at(left), kind); });
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- pbirth

std::optional<QString> birthMonth(const QString &typed)
{
    const QString t = typed.trimmed();
    // Three outcomes: an empty string for no month typed, two digits for a valid month, and no
    // value for bad input. Callers must tell the empty string from no value.
    if (t.isEmpty())
        return QString();
    bool ok = false;
    const int m = t.toInt(&ok);
    // The length test refuses texts such as "003", which toInt would read as 3.
    if (!ok || m < 1 || m > 12 || t.size() > 2)
        return std::nullopt;
    // Pads to two digits, so 3 becomes "03" and 12 stays "12".
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

PersonnelReport birthdayRoster(Database &db, const BirthdayInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rpbirth");
    const std::optional<QString> month = birthMonth(in.month);
    if (!month) {
        r.message = QStringLiteral("S生日月份請輸入 1 至 12");
        return r;
    }
    // A blank gift counts as 0 rather than as an error.
    const QString giftText = in.gift.trimmed().isEmpty() ? QStringLiteral("0") : in.gift.trimmed();
    bool digits = !giftText.isEmpty();
    // Signs, points and inner blanks fail this test, so "-5" and "1.5" are refused.
    for (QChar c : giftText)
        digits = digits && c.isDigit();
    if (!digits || giftText.size() > 9) {
        r.message = QStringLiteral("S生日禮金請輸入 9 位以內的整數");
        return r;
    }
    const Decimal gift = Decimal::fromVariant(giftText);
    const QString dept = key10(trim(in.deptno)), job = key10(trim(in.jobno));
    QList<kit::Condition> where{range(db, "salesno", key10(in.salesFrom), key10(in.salesTo))};
    const QString deptname = narrowTo(db, where, "deptno", dept, "DEPT", "deptname", QStringLiteral("所有部門"), &r.error);
    // narrowTo writes the error only on failure, so a success here does not wipe an error of the
    // lookup above, and one test below covers both.
    const QString jobgrade = narrowTo(db, where, "jobno", job, "JOBGRADE", "jobgrade", QStringLiteral("所有職等"), &r.error);
    r.values = {{QStringLiteral("lcDeptname"), deptname},
                {QStringLiteral("lcJobgrade"), jobgrade},
                {QStringLiteral("lcMonthb"), in.month},
                {QStringLiteral("lnBprice"), QVariant::fromValue(gift)},
                {QStringLiteral("nTotpage"), -1}};
    if (!r.error.isEmpty())
        return r;
    auto rows = readSales(db, where, &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), unpaid = rows->at(u"npaytype"), birth = rows->at(u"birthdate");
    // Listed are those at work: no leaving date and npaytype not set.
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) {
        if (row.at(left).toDate().isValid() || row.at(unpaid).toBool())
            return true;
        const QDate b = row.at(birth).toDate();
        // Without a month everyone at work is kept, even with no birth date. With one, an empty
        // birth date is dropped, and "03" is compared as 3.
        return !month->isEmpty() && (!b.isValid() || b.month() != month->toInt());
    });
    applySeniority(*rows, set);
    // Two fields of the copied rows are lent out: fam carries the age on the work date and salaryb
    // the gift. The employee's real base pay therefore does not reach this report.
    const int fam = rows->at(u"fam"), salaryb = rows->at(u"salaryb");
    for (auto &row : rows->rows) {
        row[fam] = number(getcalynew(row.at(birth).toDate(), set.today, u"1"));
        row[salaryb] = QVariant::fromValue(gift);
    }
    r.table = toCursor(std::move(*rows));
    return r;
}

// ---------------------------------------------------------------- department analyses

namespace {

Column wide(Column c)
{
    // Counters and sums wider than the register's fields (a department of 10,000 fits).
    c.type = FieldType::Numeric;
    // Replaces the width given to chr, so wide(chr("othery", 4)) makes a numeric column nine wide;
    // of the original column just the name matters.
    c.width = 9;
    c.decimals = 0;
    return c;
}

// Those at work: no leaving date and not on unpaid leave.
void keepAtWork(Rows &rows)
{
    // Stricter than inState with kind 1, which does not look at npaytype.
    const int left = rows.at(u"leftdate"), unpaid = rows.at(u"npaytype");
    std::erase_if(rows.rows, [&](const QList<QVariant> &row) { return row.at(left).toDate().isValid() || row.at(unpaid).toBool(); });
}

// Rows by department in CP950 order, the first row's fields kept and the `sums` summed.
std::vector<QList<QVariant>> totalByDept(const Rows &rows, const QList<int> &sums)
{
    const int dept = rows.at(u"deptno");
    std::vector<QList<QVariant>> sorted = rows.rows;
    // Being stable, the sort leaves the lowest employee number first in a department, and that row
    // supplies the fields that are not summed.
    std::stable_sort(sorted.begin(), sorted.end(), [dept](const QList<QVariant> &a, const QList<QVariant> &b) {
        return cp950::compare(a.at(dept).toString(), b.at(dept).toString()) < 0;
    });
    std::vector<QList<QVariant>> out;
    for (const auto &row : sorted) {
        // Comparing with the last output row is enough because equal departments are now adjacent.
        // Sort and test use the same comparison, so they agree on what one department is.
        if (!out.empty() && cp950::compare(out.back().at(dept).toString(), row.at(dept).toString()) == 0) {
            // With counters 1 and 1 for one department and 1 for the next, the result is two rows
            // holding 2 and 1.
            for (int at : sums)
                out.back()[at] = QVariant::fromValue(Decimal::fromVariant(out.back().at(at)) + Decimal::fromVariant(row.at(at)));
            continue;
        }
        out.push_back(row);
    }
    return out;
}

QString pad10(const QString &t) { return cp950::padRight(t, 10); }

// The department totals as the report's table; no department: "S無此資料".
PersonnelReport deptTotals(PersonnelReport r, Rows &&rows, const QList<int> &sums)
{
    rows.rows = totalByDept(rows, sums);
    // Tested after grouping, so the table is left unset and the caller gets just the message and
    // the heading values.
    if (rows.rows.empty()) {
        r.message = QStringLiteral("S無此資料");
        return r;
    }
    r.table = toCursor(std::move(rows));
    return r;
}

} // namespace

PersonnelReport departmentEducation(Database &db, const DeptRangeInput &in, const ReportSettings &)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rptedudp");
    auto rows = readSales(db, {range(db, "deptno", key10(in.deptFrom), key10(in.deptTo)), range(db, "jobno", key10(in.jobFrom), key10(in.jobTo))},
                          &r.error);
    if (!rows)
        return r;
    keepAtWork(*rows);
    // Number fields of SALES lent as counters, one per level. The order links this list to `at`,
    // and the last entry must stay 其他, since it takes whatever matches no other.
    static const QList<QPair<const char *, const char *>> counters{{"people1", "博士"}, {"people2", "碩士"}, {"tax", "大學"},
                                                                  {"allbon", "專科"},  {"healinsu", "高中"}, {"laboinsu", "國中"},
                                                                  {"salaryb", "國小"}, {"fam", "國小以下"},  {"tyear", "其他"}};
    QList<int> at;
    for (const auto &c : counters) {
        const int i = rows->at(QString::fromLatin1(c.first));
        at << i;
        rows->columns[i] = wide(rows->columns.at(i));
    }
    const int edu = rows->at(u"edu");
    // Each employee becomes a row of zeros with a single 1, which the grouping then adds up. The
    // field edu is not among the counters, so it survives the zeroing.
    for (auto &row : rows->rows) {
        for (int i : at)
            row[i] = number(0);
        const QString e = row.at(edu).toString().trimmed();
        // A text of 大學 matches entry 2 and puts the 1 in tax; a blank one matches nothing and
        // stays with tyear.
        int hit = at.last();   // 其他: blank or a text of no level
        for (int k = 0; k < counters.size() - 1; ++k)
            if (e == QString::fromUtf8(counters.at(k).second))
                hit = at.at(k);
        row[hit] = number(1);
    }
    // Counted now, while a row is still one employee; after deptTotals a row is one department.
    const int total = int(rows->rows.size());
    r.values = {{QStringLiteral("nTqty"), total},
                {QStringLiteral("lcBdeptno"), pad10(in.deptFrom)}, {QStringLiteral("lcEdeptno"), pad10(in.deptTo)},
                {QStringLiteral("lcBjobno"), pad10(in.jobFrom)},   {QStringLiteral("lcEjobno"), pad10(in.jobTo)},
                {QStringLiteral("nTotpage"), -1}};
    return deptTotals(std::move(r), std::move(*rows), at);
}

PersonnelReport departmentSeniority(Database &db, const DeptRangeInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rptyeardp");
    auto rows = readSales(db, {range(db, "deptno", key10(in.deptFrom), key10(in.deptTo))}, &r.error);
    if (!rows)
        return r;
    keepAtWork(*rows);
    // Recomputed before the rows are split into bands, since the band is chosen from tyear.
    applySeniority(*rows, set);
    Rows work;
    // Column order, from 0: department and name, year1 to year20 at 2 to 21, othery at 22, salesno
    // at 23, then years1, year21 and tyear. The row built in the loop below has to follow it value
    // by value.
    work.columns << chr("deptno", 10) << chr("deptname", 20);
    for (int k = 1; k <= 20; ++k)
        work.columns << wide(chr(QStringLiteral("year%1").arg(k).toLatin1().constData(), 4));
    work.columns << wide(chr("othery", 4)) << chr("salesno", 10) << wide(chr("years1", 4)) << wide(chr("year21", 4)) << wide(chr("tyear", 4));
    const int dept = rows->at(u"deptno"), name = rows->at(u"deptname"), no = rows->at(u"salesno"), years = rows->at(u"tyear");
    const int othery = work.at(u"othery"), years1 = work.at(u"years1"), year21 = work.at(u"year21"), tyear = work.at(u"tyear");
    Decimal sum;
    for (const auto &row : rows->rows) {
        QList<QVariant> w;
        w << row.at(dept) << row.at(name);
        // These 21 zeros cover year1 to year20 and othery; the three after the employee number
        // cover years1, year21 and tyear.
        for (int k = 0; k < 21; ++k)
            w << number(0);
        w << row.at(no) << number(0) << number(0) << number(0);
        const int y = whole(row.at(years));
        w[tyear] = number(y);
        // Summed per employee here, because tyear is left out of the department sums.
        sum = sum + Decimal(y);
        // Less than one year goes to years1, 1 to 20 to the column of that number and more to
        // year21: 0 gives years1, 7 gives year7, 25 gives year21.
        const int band = y < 1 ? years1 : y <= 20 ? work.at(QStringLiteral("year%1").arg(y)) : year21;
        w[band] = number(1);
        work.rows.push_back(std::move(w));
    }
    const int people = int(work.rows.size());
    Q_UNUSED(othery);
    // The average is over employees, not departments, and is set to 0 for an empty selection so
    // that nothing is divided by zero.
    r.values = {{QStringLiteral("nTottyear"), QVariant::fromValue(sum)},
                {QStringLiteral("nTotpeo"), people},
                {QStringLiteral("nAvgyear"), people == 0 ? 0.0 : sum.toDouble() / people},
                {QStringLiteral("lcBdeptno"), pad10(in.deptFrom)},
                {QStringLiteral("lcEdeptno"), pad10(in.deptTo)},
                {QStringLiteral("nTotpage"), -1}};
    // The columns to sum are those after the department name, except salesno and tyear, which keep
    // the values of the department's first employee.
    QList<int> bands;
    for (int i = 2; i < work.columns.size(); ++i)
        if (work.columns.at(i).name != u"salesno" && work.columns.at(i).name != u"tyear")
            bands << i;
    return deptTotals(std::move(r), std::move(work), bands);
}

PersonnelReport departmentHeadCount(Database &db, const HeadCountInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rptqtydp");
    r.values = {{QStringLiteral("lcBdayno"), in.from}, {QStringLiteral("lcEdayno"), in.to}, {QStringLiteral("lcBdeptno"), pad10(in.deptFrom)},
                {QStringLiteral("lcEdeptno"), pad10(in.deptTo)}, {QStringLiteral("nTotpage"), -1}};
    auto rows = readSales(db, {range(db, "deptno", key10(in.deptFrom), key10(in.deptTo))}, &r.error);
    if (!rows)
        return r;
    // Both ends are included and an invalid end leaves that side open. An empty date is never
    // within, even when both ends are open.
    auto within = [&](const QDate &d) { return d.isValid() && (!in.from.isValid() || d >= in.from) && (!in.to.isValid() || d <= in.to); };
    const int left = rows->at(u"leftdate");
    // Keeps those still employed and those who left inside the period; one who left before or
    // after it is not counted at all.
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) {
        const QDate l = row.at(left).toDate();
        return l.isValid() && !within(l);
    });
    applySeniority(*rows, set);
    const int men = rows->at(u"laboinsu"), women = rows->at(u"healinsu"), hired = rows->at(u"allbon"), gone = rows->at(u"tax"),
              ages = rows->at(u"fam"), years = rows->at(u"tyear"), sex = rows->at(u"sex"), birth = rows->at(u"birthdate"),
              start = rows->at(u"startdate");
    // All six are summed by department, but the loop zeroes only the first five. tyear keeps its
    // years for those employed and is cleared for leavers.
    const QList<int> sums{men, women, hired, gone, ages, years};
    for (int i : sums)
        rows->columns[i] = wide(rows->columns.at(i));
    for (auto &row : rows->rows) {
        for (int i : {men, women, hired, gone, ages})
            row[i] = number(0);
        // Someone who started and left inside the period counts as hired and as gone, but in
        // neither the men nor the women.
        if (within(row.at(start).toDate()))
            row[hired] = number(1);
        if (!row.at(left).toDate().isValid()) {
            // Another value of sex adds to neither column, so men and women together can be fewer
            // than the employed.
            const int s = whole(row.at(sex));
            if (s == 1)
                row[men] = number(1);
            else if (s == 2)
                row[women] = number(1);
            row[ages] = number(getcalynew(row.at(birth).toDate(), set.today, u"1"));
        } else {
            // No date test is needed here: of the leavers, the filter above left just those of the
            // period.
            row[gone] = number(1);
            row[years] = number(0);
        }
    }
    return deptTotals(std::move(r), std::move(*rows), sums);
}

namespace {

// 在職員工: no leaving date and not on unpaid leave; 離職員工: the others.
bool inAgeState(const QList<QVariant> &row, int left, int unpaid, int kind)
{
    // Unpaid leave counts as away here, unlike in inState, although both share the same heading
    // texts.
    const bool away = row.at(left).toDate().isValid() || row.at(unpaid).toBool();
    return kind == 3 || (kind == 1 && !away) || (kind == 2 && away);
}

} // namespace

PersonnelReport departmentAges(Database &db, const AgeBandsInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    r.layout = QStringLiteral("rptagedp");
    if (in.start == 0) {
        r.message = QStringLiteral("s請輸入起始年齡");
        return r;
    }
    // A width of 0 would make all bounds equal and every band empty, so it is refused before the
    // database is read.
    if (in.width == 0) {
        r.message = QStringLiteral("s請輸入年齡間隔");
        return r;
    }
    const int kind = std::clamp(in.kind, 1, 3);
    QVariantHash v{{QStringLiteral("lcPtype"), stateTexts().at(kind - 1)}, {QStringLiteral("lnDuring"), in.width},
                   {QStringLiteral("lnByear"), in.yearsFrom},              {QStringLiteral("lnEyear"), in.yearsTo},
                   {QStringLiteral("lcBsalesno"), pad10(in.salesFrom)},    {QStringLiteral("lcEsalesno"), pad10(in.salesTo)},
                   {QStringLiteral("lcBdeptno"), pad10(in.deptFrom)},      {QStringLiteral("lcEdeptno"), pad10(in.deptTo)},
                   {QStringLiteral("lcBjobno"), pad10(in.jobFrom)},        {QStringLiteral("lcEjobno"), pad10(in.jobTo)},
                   {QStringLiteral("nTotpage"), -1}};
    QList<int> bounds;
    // Ten bounds enclose nine bands, the tenth serving as the open end of the ninth. Start 20 and
    // width 5 give 20, 25 and so on up to 65, and the first label reads "20~24".
    for (int n = 1; n <= 10; ++n) {
        const int lower = in.start + (n - 1) * in.width;
        bounds << lower;
        v.insert(QStringLiteral("lnAge%1").arg(n), lower);
        v.insert(QStringLiteral("lcAge%1").arg(n), QStringLiteral("%1~%2").arg(lower).arg(lower + in.width - 1));
    }
    auto rows = readSales(db, rangesOf(db, in), &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), unpaid = rows->at(u"npaytype"), years = rows->at(u"tyear"), birth = rows->at(u"birthdate"),
              age = rows->at(u"earlyt");
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return !inAgeState(row, left, unpaid, kind); });
    // Seniority and the filter on it must come before the counting loop, which overwrites tyear as
    // the ninth counter.
    applySeniority(*rows, set);
    if (in.yearsTo != 0)
        std::erase_if(rows->rows, [&](const QList<QVariant> &row) {
            const int y = whole(row.at(years));
            return y < in.yearsFrom || y > in.yearsTo;
        });
    static const char *const counters[] = {"people1", "people2", "tax", "allbon", "healinsu", "laboinsu", "salaryb", "fam", "tyear"};
    QList<int> at;
    // Counter n belongs to band n, so this list must stay as long as the number of bands.
    for (const char *c : counters) {
        const int i = rows->at(QString::fromLatin1(c));
        at << i;
        rows->columns[i] = wide(rows->columns.at(i));
    }
    // The age has a field of its own outside the counters, so it is not summed; after grouping it
    // is the age of the department's first employee.
    rows->columns[age] = wide(rows->columns.at(age));
    Decimal sum;
    int counted = 0;
    // A negative width makes the bounds fall, and the comparisons have to be turned round for it.
    const bool rising = in.width > 0;
    for (auto &row : rows->rows) {
        const int a = getcalynew(row.at(birth).toDate(), set.today, u"1");
        row[age] = number(a);
        for (int i : at)
            row[i] = number(0);
        // Half-open bands [lnAgeN, lnAgeN+1).
        for (int n = 0; n < 9; ++n) {
            // Rising from 20 by 5, age 25 falls in the second band, as the upper bound is left
            // out. Falling from 60 by 5, age 57 falls in the first, which runs from 60 down to
            // just above 55.
            const bool inBand = rising ? (a >= bounds.at(n) && a < bounds.at(n + 1)) : (a <= bounds.at(n) && a > bounds.at(n + 1));
            if (inBand) {
                row[at.at(n)] = number(1);
                // Only ages inside a band enter the sum and the count, so an average made from the
                // two leaves out those outside the bands.
                sum = sum + Decimal(a);
                ++counted;
                break;
            }
        }
    }
    // Counts the selected employees, including those outside the bands, so it can be larger than
    // nTpeo. It is taken before the rows are grouped.
    v.insert(QStringLiteral("nTqty"), int(rows->rows.size()));
    v.insert(QStringLiteral("nTage"), QVariant::fromValue(sum));
    v.insert(QStringLiteral("nTpeo"), counted);
    r.values = v;
    return deptTotals(std::move(r), std::move(*rows), at);
}

PersonnelReport jobGradeAges(Database &db, const JobAgeInput &in, const ReportSettings &set)
{
    PersonnelReport r;
    // Format 1 is the summary in one row; another value gives one row per job grade.
    const bool detail = in.format != 1;
    r.layout = detail ? QStringLiteral("rpagerange1") : QStringLiteral("rpagerange2");
    const int kind = std::clamp(in.kind, 1, 3);
    QVariantHash v{{QStringLiteral("lcPtype1"), stateTexts().at(kind - 1)}, {QStringLiteral("lcPtype2"), QString()},
                   {QStringLiteral("lnByear"), in.yearsFrom},               {QStringLiteral("lnEyear"), in.yearsTo},
                   {QStringLiteral("lcBsalesno"), pad10(in.salesFrom)},     {QStringLiteral("lcEsalesno"), pad10(in.salesTo)},
                   {QStringLiteral("lcBdeptno"), pad10(in.deptFrom)},       {QStringLiteral("lcEdeptno"), pad10(in.deptTo)},
                   {QStringLiteral("lcBjobno"), pad10(in.jobFrom)},         {QStringLiteral("lcEjobno"), pad10(in.jobTo)},
                   {QStringLiteral("nTotpage"), -1}};
    auto rows = readSales(db, rangesOf(db, in), &r.error);
    if (!rows)
        return r;
    const int left = rows->at(u"leftdate"), unpaid = rows->at(u"npaytype"), start = rows->at(u"startdate"), birth = rows->at(u"birthdate"),
              job = rows->at(u"jobno"), grade = rows->at(u"jobgrade");
    std::erase_if(rows->rows, [&](const QList<QVariant> &row) { return !inAgeState(row, left, unpaid, kind); });
    // Own table with qty1 to qty6 at 0 to 5, amount1, avgt, mk, jobno, jobgrade and age. The rows
    // in the loop are filled by position and must keep this order.
    Rows work;
    for (int k = 1; k <= 6; ++k)
        work.columns << wide(chr(QStringLiteral("qty%1").arg(k), 14));
    Column avgt = wide(chr("avgt", 14));
    // wide sets the decimals to 0, so they have to be set after it.
    avgt.decimals = 4;
    work.columns << wide(chr("amount1", 14)) << avgt << wide(chr("mk", 1)) << chr("jobno", 10) << chr("jobgrade", 20) << wide(chr("age", 14));
    Decimal ages;
    for (const auto &row : rows->rows) {
        // Always recomputed, to the leaving date for one who has left.
        const QDate end = seniorityEnd(row.at(left).toDate(), set.today);
        const int seniority = getcalynew(row.at(start).toDate(), end, u"1");
        // The filter is off only when both ends are 0, whereas in departmentAges an upper end of 0
        // is enough.
        if ((in.yearsFrom != 0 || in.yearsTo != 0) && (seniority < in.yearsFrom || seniority > in.yearsTo))
            continue;
        const int a = getcalynew(row.at(birth).toDate(), set.today, u"1");
        // The upper limits are included: 29 goes to qty1, 30 to qty2, 64 to qty5 and 65 to qty6.
        const int column = a <= 29 ? 0 : a <= 39 ? 1 : a <= 49 ? 2 : a <= 59 ? 3 : a <= 64 ? 4 : 5;
        QList<QVariant> w;
        for (int k = 0; k < 6; ++k)
            w << number(k == column ? 1 : 0);
        // amount1 and avgt are left null and not filled later in this function.
        w << QVariant() << QVariant() << number(1) << row.at(job) << row.at(grade) << number(a);
        ages = ages + Decimal(a);
        work.rows.push_back(std::move(w));
    }
    // Returns before the summary branch takes front(), which needs at least one row.
    if (work.rows.empty()) {
        r.message = QStringLiteral("S無此資料");
        return r;
    }
    // These are the positions of qty1 to qty6. mk is not among them and stays 1 in a merged row.
    QList<int> sums{0, 1, 2, 3, 4, 5};
    const int jobAt = work.at(u"jobno");
    if (detail) {
        // The detail layout also gets the ages summed for each job grade; in the summary the total
        // goes into lnYearday instead.
        sums << work.at(u"age");
        // Brings equal job codes together, which the merge below relies on as it compares with the
        // last output row alone.
        std::stable_sort(work.rows.begin(), work.rows.end(), [jobAt](const QList<QVariant> &a, const QList<QVariant> &b) {
            return cp950::compare(a.at(jobAt).toString(), b.at(jobAt).toString()) < 0;
        });
        std::vector<QList<QVariant>> out;
        for (const auto &row : work.rows) {
            if (!out.empty() && cp950::compare(out.back().at(jobAt).toString(), row.at(jobAt).toString()) == 0) {
                for (int i : sums)
                    out.back()[i] = QVariant::fromValue(Decimal::fromVariant(out.back().at(i)) + Decimal::fromVariant(row.at(i)));
                continue;
            }
            out.push_back(row);
        }
        work.rows = std::move(out);
    } else {
        // The first employee's row becomes the total, and the others are added to its six
        // counters. Its job code, grade and age remain those of that employee.
        std::vector<QList<QVariant>> out{work.rows.front()};
        for (size_t k = 1; k < work.rows.size(); ++k)
            for (int i : sums)
                out.back()[i] = QVariant::fromValue(Decimal::fromVariant(out.back().at(i)) + Decimal::fromVariant(work.rows.at(k).at(i)));
        work.rows = std::move(out);
        v.insert(QStringLiteral("lnYearday"), QVariant::fromValue(ages));
    }
    r.values = v;
    // The move empties `work`, so nothing may read it after this.
    r.table = toCursor(std::move(work));
    return r;
}

} // namespace qevra::personnel::reports
