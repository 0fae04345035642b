// The personnel reports: the builders over a small register on both back
// ends, and the windows run to a printed page.
#include "database/session.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "personnel/personnelreports.h"
#include "personnel/personnelreportwindows.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/runenv.h"
#include "testsupport/printedpage.h"
#include "testsupport/testenv.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::reports;
using qevra::personnel::test::num;
using qevra::ui::test::UiEnv;

namespace {

// The upper bound of a full key range.
const QString Z = QStringLiteral("ZZZZZZZZZZ");

// Base of the report tests: a small register that each test fills through employee(), plus the
// settings passed to the builders. A builder returns a PersonnelReport holding a work table, named
// values for the layout, and an error or message text; the helpers below turn the table into
// strings that can be compared.
class PersonnelReports : public personnel::test::OrgTables {
protected:
    void seed() override
    {
        // The day is fixed so that ages and seniority do not change with the calendar. Tests that
        // depend on another day set it themselves before calling a builder.
        set.today = QDate(2024, 3, 10);
        dept("D1", "業務部", 1);
        dept("D2", "管理部", 1);
        insert("JOBGRADE", {{"jobno", "J1"}, {"jobgrade", QStringLiteral("專員")}});
    }
    // Inserts one employee with job grade J1 and a name made from the number. Fields in more
    // replace these defaults, since insert() overwrites an existing key: {"jobno", "J2"} leaves
    // J2, not both.
    void employee(const char *no, const char *deptno, const QVariantMap &more = {})
    {
        QVariantMap v{{"salesno", no}, {"deptno", deptno}, {"jobno", "J1"}, {"salesname", QStringLiteral("員工") + QLatin1String(no)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    // The employee numbers of a work table, in its order.
    static QStringList numbers(const PersonnelReport &r)
    {
        // An error becomes the single entry of the list, so a comparison fails with the database's
        // own text instead of an unexplained empty list.
        if (!r.error.isEmpty())
            return {QStringLiteral("error: ") + r.error};
        QStringList out;
        // The report is const and walking moves the position, so the loop runs on a Cursor object
        // of its own.
        db::Cursor t = r.table;
        for (t.first(); !t.eof(); t.skip())
            out << t.text(u"salesno").trimmed();
        return out;
    }
    // Returns one field of the first row with this employee number. Decimals are normalized so
    // that trailing zeros do not matter, and "(missing)" tells an absent row from a blank field.
    static QString field(const PersonnelReport &r, const char *salesno, const char *name)
    {
        db::Cursor t = r.table;
        for (t.first(); !t.eof(); t.skip())
            if (t.text(u"salesno").trimmed() == QLatin1String(salesno)) {
                const QVariant v = t.value(QString::fromLatin1(name));
                return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().normalized().toString() : v.toString().trimmed();
            }
        return QStringLiteral("(missing)");
    }
    // Everyone, employed or gone, in the order of their numbers. In the employee list, kind 1
    // keeps those without a leaving date, 2 those with one, and 3 takes both.
    static EmployeeListInput everyone()
    {
        EmployeeListInput in = all();
        in.kind = 3;
        in.order = 2;
        return in;
    }
    // Leaves the lower bounds empty and puts the upper ones at Z, so the ranges for employee,
    // department and job exclude no one in the register. An upper bound left empty would not have
    // that effect.
    static EmployeeListInput all()
    {
        EmployeeListInput in;
        in.salesTo = in.deptTo = in.jobTo = Z;
        return in;
    }
    ReportSettings set;
};

TEST_P(PersonnelReports, EmployeeListSeniorityAndBirthDateConditions)
{
    employee("E1", "D1", {{"tyear", num(2)}, {"birthdate", QDate(1980, 1, 1)}});
    employee("E2", "D1", {{"tyear", num(6)}});   // no birth date
    employee("E3", "D2", {{"tyear", num(10)}, {"birthdate", QDate(1995, 6, 1)}});
    // An upper bound switches its condition on. Years from 5 to 8 keep E2 with 6 years, but from 5
    // to 0 keeps everybody. An upper birth date alone still admits E2, who has none; adding the
    // lower one removes E2.
    const struct {
        int yearsFrom, yearsTo;
        QDate birthFrom, birthTo;
        QStringList expected;
    } cases[] = {
        {5, 0, {}, {}, {"E1", "E2", "E3"}},                                 // upper 0: no seniority condition
        {5, 8, {}, {}, {"E2"}},
        {0, 0, QDate(1990, 1, 1), {}, {"E1", "E2", "E3"}},                  // upper empty: no birth condition
        {0, 0, {}, QDate(1990, 1, 1), {"E1", "E2"}},                        // blank birth dates kept
        {0, 0, QDate(1970, 1, 1), QDate(1990, 1, 1), {"E1"}},               // both filled: removed
    };
    for (const auto &c : cases) {
        EmployeeListInput in = everyone();
        in.yearsFrom = c.yearsFrom;
        in.yearsTo = c.yearsTo;
        in.birthFrom = c.birthFrom;
        in.birthTo = c.birthTo;
        EXPECT_EQ(numbers(employeeList(*db, in, set)), c.expected) << c.yearsFrom << "-" << c.yearsTo << " " << c.birthFrom.toString().toStdString();
    }
    const PersonnelReport r = employeeList(*db, everyone(), set);
    // otherdrvid and langoth do not hold register data in this table: they carry the labels for
    // years and months that the layout prints. Reading them as employee fields would be a mistake.
    EXPECT_EQ(field(r, "E1", "otherdrvid"), QStringLiteral("年"));
    EXPECT_EQ(field(r, "E1", "langoth"), QStringLiteral("月"));
    EXPECT_EQ(field(r, "E1", "deptname"), QStringLiteral("業務部"));
    EXPECT_EQ(r.values.value(QStringLiteral("lcPtype")).toString(), QStringLiteral("全部員工"));
    EXPECT_EQ(r.values.value(QStringLiteral("nTotpage")).toInt(), -1);
}

TEST_P(PersonnelReports, EmployeeListRecomputesSeniorityToTheLeavingDate)
{
    // The stored 9 years contradict the start date on purpose, so the result shows whether it was
    // recomputed. From 15 March 2020 to 10 March 2024 makes 3 years and 11 months; on 20 March it
    // is 4 years and 0 months.
    employee("E1", "D1", {{"startdate", QDate(2020, 3, 15)}, {"tyear", num(9)}});
    // From 1 January 2010 to 31 January 2015 is expected as 5 years and 1 month, so the stretch
    // from the 1st to the 31st counts as a full month.
    employee("E2", "D1", {{"startdate", QDate(2010, 1, 1)}, {"leftdate", QDate(2015, 1, 31)}});
    employee("E3", "D1", {});   // no start date
    set.recomputeSeniority = true;
    const struct {
        QDate today;
        const char *e1;
    } days[] = {{QDate(2024, 3, 10), "3/11"}, {QDate(2024, 3, 20), "4/0"}};
    for (const auto &d : days) {
        // set is shared by the calls in this test, so the day has to be written before each call
        // to employeeList().
        set.today = d.today;
        const PersonnelReport r = employeeList(*db, everyone(), set);
        EXPECT_EQ(field(r, "E1", "tyear") + u'/' + field(r, "E1", "tmonth"), QLatin1String(d.e1)) << d.today.toString().toStdString();
        // One who has left counts to the leaving day, not to today.
        EXPECT_EQ(field(r, "E2", "tyear") + u'/' + field(r, "E2", "tmonth"), QStringLiteral("5/1"));
        EXPECT_EQ(field(r, "E3", "tyear") + u'/' + field(r, "E3", "tmonth"), QStringLiteral("0/0"));
    }
    // The stored years stand when the setting is off.
    set.recomputeSeniority = false;
    // With the setting off, the contradictory 9 from the register comes through again.
    EXPECT_EQ(field(employeeList(*db, everyone(), set), "E1", "tyear"), QStringLiteral("9"));
}

TEST_P(PersonnelReports, EmployeeListStatesSchemesAndStableOrders)
{
    // E1 and E2 have equal years but 1 and 11 months, E1 and E3 share a start date, and E3 and E4
    // differ in oldmk. These ties and differences are what the orders and filters below are tested
    // on.
    employee("E1", "D2", {{"tyear", num(3)}, {"tmonth", num(1)}, {"startdate", QDate(2021, 1, 1)}, {"add2", QStringLiteral("台北")}});
    employee("E2", "D1", {{"tyear", num(3)}, {"tmonth", num(11)}, {"startdate", QDate(2020, 1, 1)}, {"add2", QStringLiteral("台中")}});
    employee("E3", "D2", {{"tyear", num(1)}, {"startdate", QDate(2021, 1, 1)}, {"leftdate", QDate(2023, 1, 1)}, {"oldmk", num(0)}});
    employee("E4", "D1", {{"tyear", num(3)}, {"leftdate", QDate(2023, 1, 1)}, {"oldmk", num(1)}});
    // pension 1 picks oldmk 0, pension 2 picks oldmk 1, and 3 applies no such filter. It works
    // together with kind: of the two leavers, E3 is found with 1 and E4 with 2.
    const struct {
        int kind, order, pension;
        QStringList expected;
    } cases[] = {
        {1, 1, 3, {"E2", "E1"}},
        {3, 1, 3, {"E2", "E4", "E1", "E3"}},        // within a department by number
        {3, 3, 3, {"E4", "E2", "E1", "E3"}},        // start date, the empty one first, equal dates by number
        {3, 5, 3, {"E3", "E1", "E2", "E4"}},        // whole years only: months do not order
        {3, 4, 3, {"E3", "E4", "E2", "E1"}},        // mailing address in code order, the blank ones first
        {2, 2, 1, {"E3"}},                          // left and under the new scheme
        {2, 2, 2, {"E4"}},
        {3, 6, 3, {"E1", "E2", "E3", "E4"}},
    };
    // Ties fall back to the employee number. In order 5, E3 with 1 year leads, then E1, E2 and E4
    // with 3 years each, regardless of months. In order 4, 台中 comes before 台北 because 中 has the
    // lower code.
    for (const auto &c : cases) {
        EmployeeListInput in = all();
        in.kind = c.kind;
        in.order = c.order;
        in.pension = c.pension;
        EXPECT_EQ(numbers(employeeList(*db, in, set)), c.expected) << c.kind << c.order << c.pension;
    }
    EmployeeListInput in = all();
    in.deptFrom = QStringLiteral("D2");
    in.deptTo = QStringLiteral("D2");
    in.kind = 3;
    EXPECT_EQ(numbers(employeeList(*db, in, set)), (QStringList{"E1", "E3"}));
}

TEST_P(PersonnelReports, PhoneAndCardLists)
{
    employee("E1", "D2", {{"tel", QStringLiteral("02-1234")}, {"incardno", QStringLiteral("C001")}});
    employee("E2", "D1");
    // E3 has no department at all. It checks that a blank one lies within a range that starts
    // empty, and that it sorts ahead of D1.
    employee("E3", "", {{"leftdate", QDate(2023, 1, 1)}});
    employee("E4", "D2", {{"leftdate", QDate(2023, 1, 1)}});
    // The last two values are kind and order. Order 1 goes by department and then by number: blank
    // E3, D1 with E2, then D2 with E1 and E4. Order 2 goes by number alone.
    EXPECT_EQ(numbers(phoneList(*db, {{}, Z, {}, Z, {}, Z, 3, 1}, set)), (QStringList{"E3", "E2", "E1", "E4"}));
    EXPECT_EQ(numbers(phoneList(*db, {{}, Z, {}, Z, {}, Z, 1, 2}, set)), (QStringList{"E1", "E2"}));
    EXPECT_EQ(field(phoneList(*db, {{}, Z, {}, Z, {}, Z, 3, 2}, set), "E1", "tel"), QStringLiteral("02-1234"));

    // The card list takes the kind, a single department and a range of numbers. An empty
    // department means no restriction, so E3 without one is listed too and the heading names all
    // departments.
    const PersonnelReport all = cardList(*db, {3, QString(), QString(), Z}, set);
    EXPECT_EQ(numbers(all), (QStringList{"E1", "E2", "E3", "E4"}));   // blank departments included
    EXPECT_EQ(all.values.value(QStringLiteral("lcDeptname")).toString(), QStringLiteral("所有部門"));
    EXPECT_EQ(field(all, "E1", "incardno"), QStringLiteral("C001"));
    // Kind and department both have to hold: E3 has left but has no department, E1 is in D2 but
    // still employed, and so E4 remains.
    const PersonnelReport leavers = cardList(*db, {2, QStringLiteral("D2"), QString(), Z}, set);
    EXPECT_EQ(numbers(leavers), QStringList{"E4"});
    EXPECT_EQ(leavers.values.value(QStringLiteral("lcDeptname")).toString(), QStringLiteral("管理部"));
    EXPECT_EQ(numbers(cardList(*db, {1, QString(), QStringLiteral("E2"), QStringLiteral("E9")}, set)), QStringList{"E2"});
}

TEST_P(PersonnelReports, BirthdayRosterMonthsAgesAndGift)
{
    // Four employees are born in May, but E4 has left and E5 has npaytype set. The roster leaves
    // both out, whichever month is asked for.
    employee("E1", "D1", {{"birthdate", QDate(1990, 5, 20)}, {"startdate", QDate(2020, 3, 15)}});
    employee("E2", "D2", {{"birthdate", QDate(1991, 5, 1)}});
    employee("E3", "D1", {{"birthdate", QDate(1985, 11, 3)}});
    employee("E4", "D1", {{"birthdate", QDate(1985, 5, 3)}, {"leftdate", QDate(2023, 1, 1)}});
    employee("E5", "D1", {{"birthdate", QDate(1985, 5, 3)}, {"npaytype", true}});
    employee("E6", "D1");   // no birth date
    // An empty month lifts the condition and thereby brings in E6, who has no birth date. With a
    // month given, such an employee cannot match.
    const struct {
        const char *month;
        const char *dept;
        QStringList expected;
    } cases[] = {
        {"05", "", {"E1", "E2"}},
        {"5", "", {"E1", "E2"}},          // one digit is the month, not its first digit
        {"11", "", {"E3"}},
        {"", "", {"E1", "E2", "E3", "E6"}},
        {"5", "D1", {"E1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbers(birthdayRoster(*db, {{}, Z, QLatin1String(c.month), QLatin1String(c.dept), {}, QStringLiteral("500")}, set)), c.expected)
            << c.month << c.dept;
    // The expected age goes from 33 to 34 between 15 and 16 May, ahead of the birthday on the
    // 20th. A plain birthday comparison would give 33 on both days, so the two dates together pin
    // down the roster's own way of counting.
    const struct {
        QDate today;
        const char *age;
    } ages[] = {{QDate(2024, 5, 16), "34"}, {QDate(2024, 5, 15), "33"}};
    for (const auto &a : ages) {
        set.today = a.today;
        const PersonnelReport r = birthdayRoster(*db, {{}, Z, QStringLiteral("05"), {}, {}, QStringLiteral("500")}, set);
        // The work table reuses register columns: fam holds the age and salaryb the gift amount
        // entered for the run, the same for each row.
        EXPECT_EQ(field(r, "E1", "fam"), QLatin1String(a.age)) << a.today.toString().toStdString();
        EXPECT_EQ(field(r, "E1", "salaryb"), QStringLiteral("500"));
    }
    const PersonnelReport blank = birthdayRoster(*db, {{}, Z, QString(), {}, {}, QString()}, set);
    // Without a birth date the age is 0, and without a gift the amount is 0, so the layout finds
    // numbers in both columns.
    EXPECT_EQ(field(blank, "E6", "fam"), QStringLiteral("0"));
    EXPECT_EQ(field(blank, "E6", "salaryb"), QStringLiteral("0"));
    EXPECT_EQ(blank.values.value(QStringLiteral("lcDeptname")).toString(), QStringLiteral("所有部門"));
    EXPECT_EQ(blank.values.value(QStringLiteral("lcJobgrade")).toString(), QStringLiteral("所有職等"));
    // With a job grade given, the heading shows the name from JOBGRADE, here 專員 for J1, in place
    // of the text for all grades.
    EXPECT_EQ(birthdayRoster(*db, {{}, Z, {}, {}, QStringLiteral("J1"), {}}, set).values.value(QStringLiteral("lcJobgrade")).toString(),
              QStringLiteral("專員"));
    // Refused months and gifts: a message, no table.
    for (const char *month : {"13", "0", "1a", "001"})
        EXPECT_FALSE(birthdayRoster(*db, {{}, Z, QLatin1String(month), {}, {}, {}}, set).message.isEmpty()) << month;
    // The gift must be a whole number without a sign and at most nine digits long: 1234567890 has
    // ten and is refused, 999999999 is the largest that passes.
    for (const char *gift : {"1234567890", "-5", "1.5"})
        EXPECT_FALSE(birthdayRoster(*db, {{}, Z, QStringLiteral("05"), {}, {}, QLatin1String(gift)}, set).message.isEmpty()) << gift;
    EXPECT_TRUE(birthdayRoster(*db, {{}, Z, QStringLiteral("05"), {}, {}, QStringLiteral("999999999")}, set).message.isEmpty());
}

TEST_P(PersonnelReports, SkillsQueryGroupsAndTheirPrecedence)
{
    employee("E1", "D1", {{"edu", QStringLiteral("大學")}, {"spec1", QStringLiteral("會計")}, {"drvidbic", true}, {"langeng", true}});
    employee("E2", "D1", {{"edu", QStringLiteral("碩士")}, {"drvidbic", true}, {"drvidcar", true}, {"langeng", true}, {"langche", true}});
    // E3 has 會計師 in spec3, which merely begins with 會計. A search by prefix or part would find this
    // row; the speciality condition must not.
    employee("E3", "D2", {{"spec3", QStringLiteral("會計師")}, {"leftdate", QDate(2023, 1, 1)}});   // blank education
    employee("E4", "D2", {{"edu", QStringLiteral("自修")}});   // none of the nine levels
    // Builds the nine education ticks from their positions, counted from 0: in the cases below 5
    // is 大學, 6 is 碩士 and 8 is 其他. The positions are not checked, so they must stay within 0 to 8.
    auto edu = [](std::initializer_list<int> ticked) {
        QList<bool> out(9, false);
        for (int k : ticked)
            out[k] = true;
        return out;
    };
    // Ticks exactly one of five languages by position; 3 is English. The value must lie within 0
    // to 4.
    auto lang = [](int ticked) {
        QList<bool> out(5, false);
        out[ticked] = true;
        return out;
    };
    // The cases start from this input. Only the job range needs an upper bound, since the
    // department is a single value here and an empty one does not restrict.
    SkillsInput base;
    base.jobTo = Z;
    // E4 with 自修 turns up whichever education box is ticked, while the blank of E3 needs 其他. Once
    // education is ticked the speciality is ignored: E2 is found although it has none. A single
    // licence or language means that one and no other, so E2, with both licences and two
    // languages, drops out.
    const struct {
        const char *what;
        SkillsInput in;
        QStringList expected;
    } cases[] = {
        {"nothing: everyone", base, {"E1", "E2", "E3", "E4"}},
        {"大學 + 碩士", [&] { auto i = base; i.education = edu({5, 6}); return i; }(), {"E1", "E2", "E4"}},
        {"其他 takes the blank", [&] { auto i = base; i.education = edu({8}); return i; }(), {"E3", "E4"}},
        {"education before speciality", [&] { auto i = base; i.education = edu({6}); i.speciality = QStringLiteral("會計"); return i; }(), {"E2", "E4"}},
        {"speciality over the whole field", [&] { auto i = base; i.speciality = QStringLiteral("會計"); return i; }(), {"E1"}},
        {"機車 alone: no car", [&] { auto i = base; i.motorcycle = true; return i; }(), {"E1"}},
        {"both licences", [&] { auto i = base; i.motorcycle = i.car = true; return i; }(), {"E2"}},
        {"英語 alone: English only", [&] { auto i = base; i.languages = lang(3); return i; }(), {"E1"}},
        {"without leavers", [&] { auto i = base; i.withoutLeavers = true; return i; }(), {"E1", "E2", "E4"}},
        {"one department", [&] { auto i = base; i.deptno = QStringLiteral("D2"); return i; }(), {"E3", "E4"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbers(skillsQuery(*db, c.in, set)), c.expected) << c.what;
    SkillsInput none = base;
    none.speciality = QStringLiteral("木工");
    const PersonnelReport r = skillsQuery(*db, none, set);
    // Finding no one is reported as a message and not as an error, and the table still exists with
    // 0 rows.
    EXPECT_EQ(r.message, QStringLiteral("S無此查詢資料"));
    EXPECT_EQ(r.table.rowCount(), 0);
}

TEST_P(PersonnelReports, WelfareCommitteeListsEmployedMembersOnly)
{
    // Membership hangs on enjchk alone: E2 has an office in enjwork but enjchk 0, and is not
    // listed. E3 is a member who has left, and is dropped as well.
    employee("E1", "D1", {{"enjchk", num(1)}, {"enjwork", QStringLiteral("主委")}});
    employee("E2", "D1", {{"enjchk", num(0)}, {"enjwork", QStringLiteral("委員")}});
    employee("E3", "D1", {{"enjchk", num(1)}, {"leftdate", QDate(2023, 1, 1)}});
    employee("E4", "D2", {{"enjchk", num(1)}});
    EXPECT_EQ(numbers(welfareCommittee(*db, {{}, Z, {}, Z, {}, Z}, set)), (QStringList{"E1", "E4"}));
    EXPECT_EQ(numbers(welfareCommittee(*db, {{}, Z, QStringLiteral("D2"), Z, {}, Z}, set)), QStringList{"E4"});
}

// The rows of a table as "key:values" for the named fields.
static QStringList deptRowsBy(const PersonnelReport &r, const char *key, const QStringList &fields)
{
    // Refusal messages are reported too, so a report that was turned down fails the comparison
    // with its reason. deptRows() below does this for errors only.
    if (!r.error.isEmpty() || !r.message.isEmpty())
        return {QStringLiteral("error: ") + r.error + r.message};
    QStringList out;
    db::Cursor t = r.table;
    for (t.first(); !t.eof(); t.skip()) {
        QStringList parts;
        for (const QString &f : fields)
            parts << QString::number(Decimal::fromVariant(t.value(f)).toLongLong());
        // The key may be a number, such as mk, or text, such as jobno. Numbers are written as
        // integers so that 1 gives "1:" whatever its scale, and text loses its padding.
        const QVariant k = t.value(QString::fromLatin1(key));
        out << (k.metaType() == QMetaType::fromType<Decimal>() ? QString::number(Decimal::fromVariant(k).toLongLong()) : k.toString().trimmed()) + u':' +
                   parts.join(u',');
    }
    return out;
}

// The rows of a department table as "deptno:field=value,..." for the named fields.
static QStringList deptRows(const PersonnelReport &r, const QStringList &fields)
{
    // Only an error is turned into text here. A report that ends with a message instead yields the
    // rows of its table, so tests look at message separately.
    if (!r.error.isEmpty())
        return {QStringLiteral("error: ") + r.error};
    QStringList out;
    db::Cursor t = r.table;
    for (t.first(); !t.eof(); t.skip()) {
        QStringList parts;
        for (const QString &f : fields)
            parts << QString::number(Decimal::fromVariant(t.value(f)).toLongLong());
        out << t.text(u"deptno").trimmed() + u':' + parts.join(u',');
    }
    return out;
}

TEST_P(PersonnelReports, DepartmentEducationCountsThoseAtWork)
{
    employee("E1", "D2", {{"edu", QStringLiteral("國小以下")}});
    employee("E2", "D2", {{"edu", QStringLiteral("國小")}});
    employee("E3", "D1", {{"edu", QStringLiteral("博士")}});
    employee("E4", "D1", {});                                      // blank: 其他
    employee("E5", "D1", {{"edu", QStringLiteral("自學")}});       // no level: 其他
    employee("E6", "D1", {{"edu", QStringLiteral("博士")}, {"leftdate", QDate(2023, 1, 1)}});
    employee("E7", "D1", {{"edu", QStringLiteral("博士")}, {"npaytype", true}});
    employee("E8", "DX", {{"edu", QStringLiteral("大學")}});       // not in DEPT
    const PersonnelReport r = departmentEducation(*db, {QString(), Z, QString(), Z}, set);
    // These register columns serve as counters, one for each level. From the rows above, 國小以下 is
    // counted in fam, 國小 in salaryb, 大學 in tax, 博士 in people1, and tyear takes both the blank and
    // the unknown level.
    const QStringList f{"people1", "people2", "tax", "allbon", "healinsu", "laboinsu", "salaryb", "fam", "tyear"};
    EXPECT_EQ(deptRows(r, f), (QStringList{"D1:1,0,0,0,0,0,0,0,2", "D2:0,0,0,0,0,0,1,1,0", "DX:0,0,1,0,0,0,0,0,0"}));
    // Eight employees less E6, who has left, and E7, who has npaytype set. E8 counts although its
    // department DX is not in DEPT; its row just has no name.
    EXPECT_EQ(r.values.value(QStringLiteral("nTqty")).toInt(), 6);
    // A department's row keeps the number of its first counted employee, which is why D1 can be
    // looked up under E3.
    EXPECT_EQ(field(r, "E3", "deptname"), QStringLiteral("業務部")) << "the first employee's row stands for the department";
    EXPECT_EQ(field(r, "E8", "deptname"), QString());
    EXPECT_EQ(departmentEducation(*db, {QStringLiteral("D9"), QStringLiteral("D9"), QString(), Z}, set).message, QStringLiteral("S無此資料"));
}

TEST_P(PersonnelReports, DepartmentEducationCountsAboveTheRegistersWidth)
{
    // More than 9,999 of one level in one department: the counters are wide.
    const auto def = db->tableDef(u"SALES");
    ASSERT_TRUE(def);
    // The commit must come before the report is built. The inserts share one transaction instead
    // of being committed one by one.
    ASSERT_TRUE(db->transaction());
    // 10005 is just above 9,999, the largest count that four digits can hold. The numbers are
    // padded to five digits, N00000 to N10004, to keep them unique and of equal length.
    for (int k = 0; k < 10005; ++k)
        ASSERT_GT(db->insertRow(QStringLiteral("SALES"), {{"salesno", QStringLiteral("N%1").arg(k, 5, 10, QLatin1Char('0'))}, {"deptno", "D1"},
                                                         {"jobno", "J1"}, {"edu", QStringLiteral("國小以下")}}),
                  0);
    ASSERT_TRUE(db->commit());
    const PersonnelReport r = departmentEducation(*db, {QString(), Z, QString(), Z}, set);
    EXPECT_EQ(deptRows(r, {"fam"}), QStringList{"D1:10005"});
}

TEST_P(PersonnelReports, DepartmentSeniorityBands)
{
    // 20 and 21 lie on either side of the last boundary: 20 years still count in year20, anything
    // above goes to year21. The 0 years of E3 go to years1.
    employee("E1", "D1", {{"tyear", num(20)}});
    employee("E2", "D1", {{"tyear", num(21)}});
    employee("E3", "D1", {{"tyear", num(0)}});
    employee("E4", "D2", {{"tyear", num(5)}});
    employee("E5", "D2", {{"tyear", num(7)}, {"leftdate", QDate(2023, 1, 1)}});
    const PersonnelReport r = departmentSeniority(*db, {QString(), Z, {}, {}}, set);
    EXPECT_EQ(deptRows(r, {"years1", "year5", "year20", "year21"}), (QStringList{"D1:1,0,1,1", "D2:0,1,0,0"}));
    EXPECT_EQ(r.values.value(QStringLiteral("nTotpeo")).toInt(), 4);
    // The totals leave out E5, who has left: 20 + 21 + 0 + 5 = 46 years over 4 employees gives an
    // average of 11.5. With E5 it would be 53 over 5.
    EXPECT_EQ(Decimal::fromVariant(r.values.value(QStringLiteral("nTottyear"))).toLongLong(), 46);
    EXPECT_DOUBLE_EQ(r.values.value(QStringLiteral("nAvgyear")).toDouble(), 11.5);
    // Recomputed: no start date gives 0 years (years1).
    set.recomputeSeniority = true;
    // None of the employees has a start date, so recomputing sets the stored years aside and moves
    // all four to years1: three in D1 and one in D2.
    EXPECT_EQ(deptRows(departmentSeniority(*db, {QString(), Z, {}, {}}, set), {"years1"}), (QStringList{"D1:3", "D2:1"}));
    EXPECT_EQ(departmentSeniority(*db, {QStringLiteral("D9"), Z, {}, {}}, set).message, QStringLiteral("S無此資料"));
}

TEST_P(PersonnelReports, DepartmentHeadCountInThePeriod)
{
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    employee("E1", "D1", {{"sex", num(1)}, {"birthdate", QDate(1990, 1, 1)}, {"tyear", num(4)}});
    employee("E2", "D1", {{"sex", num(2)}, {"birthdate", QDate(1980, 1, 1)}, {"tyear", num(6)}, {"startdate", QDate(2024, 4, 2)}});
    // E3 is hired on 2 March and leaves on 20 March, both within the period. It adds one to allbon
    // and one to tax, but nothing to the counts by sex, the ages or the years.
    employee("E3", "D1", {{"sex", num(1)}, {"birthdate", QDate(1970, 1, 1)}, {"startdate", QDate(2024, 3, 2)}, {"leftdate", QDate(2024, 3, 20)}});
    employee("E4", "D1", {{"sex", num(2)}, {"leftdate", QDate(2024, 4, 1)}});   // left after the period: not selected
    employee("E5", "D2", {{"sex", num(0)}, {"birthdate", QDate(2000, 1, 1)}, {"tyear", num(1)}, {"npaytype", true}});
    set.today = QDate(2024, 3, 10);
    // For D1 the ages add up to 34 + 44 = 78 and the years to 4 + 6 = 10, from E1 and E2. E2
    // starts after the period, so it is in these sums but is no hire. E5 has sex 0 and is counted
    // under neither sex, yet its age of 24 and its 1 year are added.
    const PersonnelReport r = departmentHeadCount(*db, {QString(), Z, from, to}, set);
    // Hired and left in the period: one hire, one leaver, no age and no years.
    EXPECT_EQ(deptRows(r, {"laboinsu", "healinsu", "allbon", "tax", "fam", "tyear"}), (QStringList{"D1:1,1,1,1,78,10", "D2:0,0,0,0,24,1"}));
}

TEST_P(PersonnelReports, DepartmentHeadCountAgeSumsAboveTheRegistersWidth)
{
    ASSERT_TRUE(db->transaction());
    // 260 employees aged 40 give a sum of 10400, which no longer fits in four digits. Their
    // birthdays on 1 January have passed by the set day, so the age is exactly 40.
    for (int k = 0; k < 260; ++k)
        ASSERT_GT(db->insertRow(QStringLiteral("SALES"), {{"salesno", QStringLiteral("N%1").arg(k, 4, 10, QLatin1Char('0'))}, {"deptno", "D1"},
                                                         {"sex", num(1)}, {"birthdate", QDate(1984, 1, 1)}}),
                  0);
    ASSERT_TRUE(db->commit());
    set.today = QDate(2024, 3, 10);
    EXPECT_EQ(deptRows(departmentHeadCount(*db, {QString(), Z, QDate(2024, 3, 1), QDate(2024, 3, 31)}, set), {"fam"}), QStringList{"D1:10400"});
}

TEST_P(PersonnelReports, DepartmentAgeBands)
{
    set.today = QDate(2024, 6, 30);
    // A birthday on 1 January is over by 30 June, so the age is exactly the given number however
    // the days are counted.
    auto born = [](int age) { return QDate(2024 - age, 1, 1); };
    employee("E1", "D1", {{"birthdate", born(25)}});
    employee("E2", "D1", {{"birthdate", born(24)}});
    employee("E3", "D1", {{"birthdate", born(65)}});
    employee("E4", "D2", {{"birthdate", born(19)}});
    employee("E5", "D2", {{"birthdate", born(40)}, {"npaytype", true}});
    employee("E6", "D2", {{"birthdate", born(64)}, {"leftdate", QDate(2020, 1, 1)}});
    AgeBandsInput in;
    in.salesTo = in.deptTo = in.jobTo = Z;
    // Bands start at 20 and are 5 wide: the first is 20~24, the second 25~29, the ninth 60~64 and
    // the tenth 65~69. Ages 24 and 25 therefore test the edge between the first two.
    in.start = 20;
    in.width = 5;
    const PersonnelReport r = departmentAges(*db, in, set);
    EXPECT_EQ(r.values.value(QStringLiteral("lcAge1")).toString(), QStringLiteral("20~24"));
    EXPECT_EQ(r.values.value(QStringLiteral("lcAge9")).toString(), QStringLiteral("60~64"));
    EXPECT_EQ(r.values.value(QStringLiteral("lcAge10")).toString(), QStringLiteral("65~69"));
    EXPECT_EQ(deptRows(r, {"people1", "people2"}), (QStringList{"D1:1,1", "D2:0,0"})) << "25 is in the second band";
    // nTqty counts E1 to E4. nTpeo and nTage cover E1 and E2 alone, 25 + 24 = 49, without the 19
    // below the first band and the 65. D2 keeps a row although its 19-year-old is in no band.
    EXPECT_EQ(r.values.value(QStringLiteral("nTqty")).toInt(), 4);
    EXPECT_EQ(r.values.value(QStringLiteral("nTpeo")).toInt(), 2);
    EXPECT_EQ(Decimal::fromVariant(r.values.value(QStringLiteral("nTage"))).toLongLong(), 49);
    in.kind = 2;   // left or on unpaid leave
    // The other two employees appear here: E5 aged 40, on unpaid leave, and E6 aged 64, who has
    // left. They are in different bands, hence one in each of the two columns.
    EXPECT_EQ(deptRows(departmentAges(*db, in, set), {"healinsu", "tyear"}), QStringList{"D2:1,1"});
    // Start and width are both required, and 0 counts as not entered. The start goes back to 20
    // before the second check so that the message is about the width.
    in.start = 0;
    EXPECT_EQ(departmentAges(*db, in, set).message, QStringLiteral("s請輸入起始年齡"));
    in.start = 20;
    in.width = 0;
    EXPECT_EQ(departmentAges(*db, in, set).message, QStringLiteral("s請輸入年齡間隔"));
}

TEST_P(PersonnelReports, JobGradeByAge)
{
    set.today = QDate(2024, 6, 30);
    insert("JOBGRADE", {{"jobno", "J2"}, {"jobgrade", QStringLiteral("經理")}});
    auto born = [](int age) { return QDate(2024 - age, 1, 1); };
    // The ages sit on the band edges: 29 falls in qty1 and 30 in qty2, 64 in qty5 and 65 in qty6.
    // JX is not in JOBGRADE and must still get its own row.
    employee("E1", "D1", {{"birthdate", born(29)}, {"startdate", QDate(2020, 1, 1)}});
    employee("E2", "D1", {{"birthdate", born(30)}, {"startdate", QDate(2010, 1, 1)}, {"jobno", "J2"}});
    employee("E3", "D1", {{"birthdate", born(64)}, {"startdate", QDate(2015, 1, 1)}, {"jobno", "J2"}});
    employee("E4", "D1", {{"birthdate", born(65)}, {"startdate", QDate(2000, 1, 1)}, {"jobno", "JX"}});
    // Left in 2012 after two years: seniority to the leaving day.
    employee("E5", "D1", {{"birthdate", born(50)}, {"startdate", QDate(2010, 1, 1)}, {"leftdate", QDate(2012, 1, 31)}});
    JobAgeInput in;
    in.salesTo = in.deptTo = in.jobTo = Z;
    const PersonnelReport detail = jobGradeAges(*db, in, set);
    EXPECT_EQ(detail.layout, QStringLiteral("rpagerange1"));
    // The age column is the sum for the grade, so J2 shows 30 + 64 = 94. E5 is absent because the
    // default kind leaves out those who have gone.
    EXPECT_EQ(deptRowsBy(detail, "jobno", {"qty1", "qty2", "qty5", "qty6", "age"}), (QStringList{"J1:1,0,0,0,29", "J2:0,1,1,0,94", "JX:0,0,0,1,65"}));
    in.format = 1;
    const PersonnelReport total = jobGradeAges(*db, in, set);
    EXPECT_EQ(total.layout, QStringLiteral("rpagerange2"));
    // Format 1 folds the grades into a single row with mk 1 and uses another layout. The sum of
    // ages moves to lnYearday: 29 + 30 + 64 + 65 = 188.
    EXPECT_EQ(deptRowsBy(total, "mk", {"qty1", "qty2", "qty5", "qty6"}), QStringList{"1:1,1,1,1"});
    EXPECT_EQ(Decimal::fromVariant(total.values.value(QStringLiteral("lnYearday"))).toLongLong(), 188);
    in.kind = 2;
    // E5 worked from January 2010 to January 2012, which is 2 years and fits the range from 2 to
    // 2. Counted up to today it would be 14 years and the row would vanish. Aged 50, E5 falls in
    // qty4.
    in.yearsFrom = 2;
    in.yearsTo = 2;
    EXPECT_EQ(deptRowsBy(jobGradeAges(*db, in, set), "mk", {"qty4"}), QStringList{"1:1"}) << "two years to the leaving day";
    in.kind = 1;
    in.yearsFrom = 3;
    // Here an upper bound of 0 is a real limit, and 3 to 0 matches no one. In the employee list
    // the same 0 switches the condition off.
    in.yearsTo = 0;
    EXPECT_EQ(jobGradeAges(*db, in, set).message, QStringLiteral("S無此資料"));
}

// The windows: each prints its built-in layout, and the work table is gone after the run.
class PersonnelReportWindows : public PersonnelReports, protected qevra::test::PrintedPage {
protected:
    PersonnelReportWindows() : PrintedPage("QEVRA_PERSONNEL_PDF_DIR") {}
};

TEST_P(PersonnelReportWindows, EveryReportPrintsThroughItsBuiltInLayout)
{
    UiEnv ui;
    connectWindows();
    run()._xtoday = QDate(2024, 5, 16);
    employee("E001", "D1", {{"birthdate", QDate(1990, 5, 20)}, {"startdate", QDate(2020, 3, 15)}, {"tel", QStringLiteral("02-2345-6789")},
                            {"incardno", QStringLiteral("CARD77")}, {"add2", QStringLiteral("台北市中山區")},
                            {"enjchk", num(1)}, {"enjwork", QStringLiteral("主委")}});
    employee("E002", "D2", {{"birthdate", QDate(1988, 5, 2)}, {"salesname", QStringLiteral("王五")}});
    // Each entry names the layout the window must choose and a text that has to appear on the
    // page. The text comes from the two employees or their master data, so an empty page with
    // headings does not pass.
    const struct {
        PersonnelReportKind kind;
        const char *layout;
        const char *shows;
    } reports[] = {
        {PersonnelReportKind::EmployeeList, "rpsales", "台北市中山區"},
        {PersonnelReportKind::Skills, "rpsalesd", "王五"},
        {PersonnelReportKind::PhoneList, "rpsaltel", "02-2345-6789"},
        {PersonnelReportKind::Welfare, "rpsalsrv", "主委"},
        {PersonnelReportKind::CardList, "rpsalcard", "CARD77"},
        {PersonnelReportKind::Birthdays, "rpbirth", "王五"},
        {PersonnelReportKind::DeptEducation, "rptedudp", "管理部"},
        {PersonnelReportKind::DeptSeniority, "rptyeardp", "業務部"},
        {PersonnelReportKind::DeptHeadCount, "rptqtydp", "業務部"},
        {PersonnelReportKind::DeptAges, "rptagedp", "業務部"},
        {PersonnelReportKind::JobAges, "rpagerange1", "專員"},
    };
    for (const auto &r : reports) {
        // The pages of the previous report are dropped first. Otherwise a window that prints
        // nothing would pass the page count with the old output.
        printed = {};
        auto *w = new PersonnelReportWindow(r.kind, std::make_unique<output::ReportDriver>(rs));
        w->openWindow(ui::StdForms::OpenArgs::other());
        ASSERT_FALSE(w->isReleased());
        EXPECT_EQ(w->layoutName(), QLatin1String(r.layout));
        // The three inputs exist in some of the windows only. Where one is missing, qobject_cast
        // gives a null pointer and the step is skipped, so one loop serves all kinds. Month 5
        // suits both birthdays.
        if (auto *month = qobject_cast<QLineEdit *>(w->input(QStringLiteral("month"))))
            month->setText(QStringLiteral("5"));
        if (auto *start = qobject_cast<QLineEdit *>(w->input(QStringLiteral("start"))))
            start->setText(QStringLiteral("20"));
        if (auto *width = qobject_cast<QLineEdit *>(w->input(QStringLiteral("width"))))
            width->setText(QStringLiteral("10"));
        // Calls the print action directly, with the inputs already filled; a refusal would show up
        // in the messages that the next check prints.
        w->printBar()->printClicked();
        ASSERT_GE(printed.pageCount(), 1) << r.layout << ui.messages().join(u',').toStdString();
        EXPECT_TRUE(pageText().contains(QString::fromUtf8(r.shows))) << r.layout << pageText().toStdString();
        keepPdf(QLatin1String(r.layout));
        EXPECT_FALSE(w->session()->cursor(w->lastAlias())) << "the work table is erased after the run";
        w->release();
    }
}

TEST_P(PersonnelReportWindows, BirthdayWindowStartsOnThisMonthAndRefusesAThirteenth)
{
    UiEnv ui;
    connectWindows();
    employee("E001", "D1", {{"birthdate", QDate(1990, 5, 20)}});
    auto *w = new PersonnelReportWindow(PersonnelReportKind::Birthdays, std::make_unique<output::ReportDriver>(rs));
    w->openWindow(ui::StdForms::OpenArgs::other());
    auto *month = qobject_cast<QLineEdit *>(w->input(QStringLiteral("month")));
    ASSERT_TRUE(month);
    // The window's load takes today's date again.
    EXPECT_EQ(month->text(), QStringLiteral("%1").arg(run()._xtoday.month(), 2, 10, QLatin1Char('0')));
    // The job grades to pick from, blank first.
    ASSERT_TRUE(w->jobList);
    // Entry 0 is the blank choice and entry 1 the seeded grade J1. The stored data is the bare
    // number, while the visible text joins the number and the name.
    ASSERT_EQ(w->jobList->count(), 2);
    EXPECT_EQ(w->jobList->itemData(1).toString(), QStringLiteral("J1"));
    EXPECT_EQ(w->jobList->itemText(1), QStringLiteral("J1  專員"));
    month->setText(QStringLiteral("13"));
    w->printBar()->printClicked();
    // The refusal has to come before printing: no page is produced, and the message box shows the
    // builder's text once.
    EXPECT_EQ(printed.pageCount(), 0);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("生日月份請輸入 1 至 12")});
    w->release();
}

TEST_P(PersonnelReportWindows, SkillsGroupsDisableEachOther)
{
    UiEnv ui;
    connectWindows();
    auto *w = new PersonnelReportWindow(PersonnelReportKind::Skills, std::make_unique<output::ReportDriver>(rs));
    w->openWindow(ui::StdForms::OpenArgs::other());
    // Looks up a tick box by its input name and gives null if there is none or it is another kind
    // of widget. The assertion below checks the boxes used most; chkbox17 is fetched without it.
    auto box = [w](const char *n) { return qobject_cast<QCheckBox *>(w->input(QString::fromLatin1(n))); };
    auto *spec = qobject_cast<QLineEdit *>(w->input(QStringLiteral("getkey3")));
    ASSERT_TRUE(box("chkbox13") && box("chkbox14") && box("chkbox1") && spec);
    // chkbox13 and chkbox14 belong to the same group, so ticking one leaves the other usable.
    // Together they lock the speciality field and chkbox1, while chkbox17 stays open.
    box("chkbox13")->setChecked(true);
    box("chkbox14")->setChecked(true);
    EXPECT_FALSE(spec->isEnabled());
    EXPECT_FALSE(box("chkbox1")->isEnabled());
    EXPECT_TRUE(box("chkbox17")->isEnabled());
    // Unticking one box enables the others again, though another stays ticked.
    box("chkbox13")->setChecked(false);
    EXPECT_TRUE(spec->isEnabled());
    spec->setText(QStringLiteral("會計"));
    // Typing a speciality now locks the licence group in turn. chkbox14 is disabled with its tick
    // still set, so whether a box is ticked does not tell whether it can be used.
    EXPECT_FALSE(box("chkbox14")->isEnabled());
    EXPECT_TRUE(box("chkbox14")->isChecked()) << "disabling keeps the value";
    w->release();
}

// Runs on the same register and windows as the print tests. The name handed to Shots is that of
// the environment variable with the target folder.
class PersonnelReportShots : public qevra::ui::test::Shots<PersonnelReportWindows> {
protected:
    PersonnelReportShots() : Shots("QEVRA_PERSONNEL_SHOT") {}
};

// Pictures for a person to look at: QEVRA_PERSONNEL_SHOT names a folder.
TEST_P(PersonnelReportShots, Screenshots)
{
    UiEnv ui;
    connectWindows();
    ui.env._xformrgb = 14215660;
    employee("E001", "D1");
    employee("E250", "D2");
    for (PersonnelReportKind k : {PersonnelReportKind::EmployeeList, PersonnelReportKind::Skills, PersonnelReportKind::Birthdays}) {
        auto *w = new PersonnelReportWindow(k, std::make_unique<output::ReportDriver>(rs));
        w->openWindow(ui::StdForms::OpenArgs::other());
        w->show();
        // Lets Qt handle the pending layout and paint events first, so that the picture shows the
        // finished window.
        QApplication::processEvents();
        // The file is named after the window set, so kinds sharing such a name would overwrite
        // each other's picture.
        EXPECT_TRUE(w->grab().save(dir + u'/' + w->windowSetName() + QStringLiteral(".png")));
        w->release();
    }
}

// Cases belong to the class named in their TEST_P, and deriving one fixture from another does not
// pass them on. Each of the three classes therefore needs its own line.
QEVRA_UI_BOTH_BACKENDS(PersonnelReports);
QEVRA_UI_BOTH_BACKENDS(PersonnelReportWindows);
QEVRA_UI_BOTH_BACKENDS(PersonnelReportShots);

} // namespace
