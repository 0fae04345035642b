/*
 * Checks the rules an employee record goes through around a save: length of service, the right to
 * see pay amounts, the ID number's check digit, the dropping of empty detail lines, and the checks
 * for a used ID number or card. The plain tests work on values, on marks set in a scoped run
 * environment and on cursors built from table definitions, so they open no database. The Checks
 * tests run against a store with employees in it, and compare both the returned value and the
 * boxes shown.
 */
#include "database/cursor.h"
#include "database/tabledef.h"
#include "personnel/checks.h"
#include "personnel/employeesave.h"
#include "personnel/payrules.h"
#include "personnel/seniority.h"
#include "personnel/tests/personnelfixture.h"
#include "runtime/idcheck.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

TEST(Seniority, DaysYearsAndMonths)
{
    // The span holds one full year, two full months and five odd days. Months are what is left
    // after the years, so 2 and not 14. Days count both ends: 430 days lie between the dates, so
    // the result is 431.
    const QDate start(2020, 1, 15), end(2021, 3, 20);
    const Seniority s = seniority(start, {}, end);
    EXPECT_EQ(s.years, 1);
    EXPECT_EQ(s.months, 2);
    EXPECT_EQ(s.days, int(start.daysTo(end)) + 1);
    // A leaver of that day seen later counts to his leaving date.
    const Seniority left = seniority(start, end, QDate(2024, 6, 1));
    EXPECT_EQ(left.years, 1);
    EXPECT_EQ(left.months, 2);
    EXPECT_EQ(left.days, s.days);
    // A leaving date still ahead does not cut today's seniority.
    EXPECT_EQ(seniority(start, QDate(2030, 1, 1), end).days, s.days);
    // An empty start date, or one after the end, gives 0 everywhere.
    for (const QDate &from : {QDate(), QDate(2021, 3, 21)}) {
        const Seniority none = seniority(from, {}, end);
        EXPECT_EQ(none.days, 0);
        EXPECT_EQ(none.years, 0);
        EXPECT_EQ(none.months, 0);
    }
    // One day counts as 1, not 0, because both ends are included.
    EXPECT_EQ(tduring(end, end), 1);
}

TEST(Rights, PositionsOfTheEmployeeFunction)
{
    // Counting from 1, this string has its zeros in places 4, 7 and 10, the next one in 8 and 9.
    // So base pay hangs on place 4, 7 or 10, insured and pension on 8 or 9. The string in the run
    // environment below has its only 0 in place 7, which settles base pay.
    const AmountRights r = AmountRights::fromRightString(QStringLiteral("1110110110"));
    EXPECT_FALSE(r.edit);
    EXPECT_FALSE(r.basePay);
    EXPECT_TRUE(r.insured);
    EXPECT_TRUE(r.pension);
    const AmountRights s = AmountRights::fromRightString(QStringLiteral("1111111001"));
    EXPECT_TRUE(s.basePay);
    EXPECT_FALSE(s.insured);
    EXPECT_FALSE(s.pension);

    ScopedRunEnv env;
    env._xur.reset(60, 200);
    env._xur.set(2, 1, QStringLiteral("1111110111"));
    setNmark(u"", 40, u"0"); // rights not checked: everything shows
    EXPECT_TRUE(AmountRights::forEmployeeFunction().basePay);
    // Only the mark changes between the calls, so the rights must be worked out afresh at each
    // call and not kept from the first.
    setNmark(u"", 40, u"1");
    EXPECT_FALSE(AmountRights::forEmployeeFunction().basePay);
    EXPECT_TRUE(AmountRights::forEmployeeFunction().insured);
}

TEST(IdNumbers, CheckDigit)
{
    // The two numbers differ in the last digit alone. By the usual weights the letter A gives 1
    // and the digits 1 to 8 give 120; a final 9 makes 130, a multiple of 10, while a final 8 makes
    // 129.
    EXPECT_TRUE(chkid(u"P", u"A123456789"));
    EXPECT_FALSE(chkid(u"P", u"A123456788"));
}

TEST(SavePreparation, EmptyLinesDroppedAndTheRestStamped)
{
    auto view = [](const char *table) {
        db::Cursor c(db::TableDef::fromSpec(*db::findTable(QString::fromLatin1(table))).fields);
        c.buffering = db::Buffering::Table;
        return c;
    };
    db::Cursor train = view("SATRAN");
    // A training line stays if it has a line number or a plan. A plan of one blank counts as none,
    // so the first and last rows go and two remain.
    const struct {
        int line;
        const char *plan;
    } rows[] = {{0, ""}, {0, "P1"}, {2, ""}, {0, " "}};
    for (const auto &r : rows) {
        train.appendBlank();
        train.setValue(u"line_no", num(r.line));
        train.setValue(u"trplano", QString::fromLatin1(r.plan));
    }
    dropEmptyLines(train, Satellite::Training);
    ASSERT_EQ(train.rowCount(), 2);
    stampLines(train, QStringLiteral("E0001"), QDate(2024, 5, 1));
    QStringList kept;
    for (train.first(); !train.eof(); train.skip()) {
        kept << train.text(u"trplano").trimmed();
        EXPECT_EQ(train.text(u"salesno").trimmed(), QStringLiteral("E0001"));
        EXPECT_EQ(train.value(u"datadate").toDate(), QDate(2024, 5, 1));
    }
    // The kept lines stay in their order, and the second one is there for its line number 2 alone.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("P1"), QString()}));

    db::Cursor items = view("SAITEM");
    for (const char *code : {"", "A01", "  "}) {
        items.appendBlank();
        items.setValue(u"sitemno", QString::fromLatin1(code));
    }
    dropEmptyLines(items, Satellite::Items);
    EXPECT_EQ(items.rowCount(), 1);
    db::Cursor family = view("SAFAM");
    family.appendBlank();
    family.setValue(u"famname", QStringLiteral("王大明")); // a name but no line number: an empty line
    dropEmptyLines(family, Satellite::Family);
    EXPECT_EQ(family.rowCount(), 0);
}

class Checks : public PersonnelStore {};

TEST_P(Checks, IdNumberWarnsAndCardRefuses)
{
    // Both employees hold card C77, so the refusal further down has two numbers to name.
    employee("E0001", {{"salesname", QStringLiteral("王小明")}, {"idno", "A123456789"}, {"incardno", "C77"}});
    employee("E0002", {{"incardno", "C77"}});

    // The number is the employee's own, typed in lower case: a record is not its own duplicate.
    EXPECT_EQ(checkIdNumber(*db, QStringLiteral("E0001"), QStringLiteral("a123456789"), {}), 0);
    // A wrong check digit and a duplicate both return 1, so only the box text tells them apart.
    EXPECT_EQ(checkIdNumber(*db, QStringLiteral("E0009"), QStringLiteral("A123456788"), QStringLiteral("0")), 1);
    EXPECT_EQ(checkIdNumber(*db, QStringLiteral("E0009"), QStringLiteral("A123456789"), {}), 1);
    // A resident foreigner's number skips the check digit, never the duplicate.
    EXPECT_EQ(checkIdNumber(*db, QStringLiteral("E0009"), QStringLiteral("A123456788"), QStringLiteral("3")), 0);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, u'W');
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此身份證號輸入錯誤請重新輸入"));
    EXPECT_EQ(boxes.shown()[1].message, QStringLiteral("此身份證號與員工[E0001王小明]重覆請重新輸入"));

    boxes.clear();
    EXPECT_TRUE(checkCard(*db, QStringLiteral("E0001"), QStringLiteral("  ")));
    EXPECT_TRUE(checkCard(*db, QStringLiteral("E0001"), QStringLiteral("C78")));
    // The card is compared without regard to case: c77 meets the stored C77.
    EXPECT_FALSE(checkCard(*db, QStringLiteral("E0003"), QStringLiteral("c77")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此卡號已被E0001,E0002使用"));
}

QEVRA_BOTH_BACKENDS(Checks);

} // namespace
