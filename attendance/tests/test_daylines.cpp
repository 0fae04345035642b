#include "attendance/daylinesums.h"
#include "attendance/shifthours.h"
#include "attendancefixture.h"

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;

namespace {
class DayLines : public AttendanceStore {};
} // namespace

TEST_P(DayLines, HoursPerDayOfALine)
{
    insert(u"WITEM", {{"worktype", "A"}, {"whours", num("8")}, {"worktime", num("9")}});
    insert(u"WITEM", {{"worktype", "N1"}, {"whours", num("0")}, {"worktime", num("7.5")}});
    insert(u"WITEM", {{"worktype", "Z"}});
    insert(u"WITEM", {{"worktype", "B"}, {"whours", num("6")}});
    insert(u"WITEM", {{"worktype", "B"}, {"whours", num("9")}}); // the first stored counts
    QString err;
    const auto shifts = ShiftHours::load(*db, &err);
    ASSERT_TRUE(shifts) << err.toStdString();
    const Decimal setting(8);
    EXPECT_EQ(shifts->perDay(u"A", setting), Decimal(8));
    EXPECT_EQ(shifts->perDay(u"N1   ", setting), dec("7.5")); // whours 0: the typed worktime
    EXPECT_EQ(shifts->perDay(u"Z", setting), Decimal(8));     // both 0: the setting
    EXPECT_EQ(shifts->perDay(u"B", setting), Decimal(6));
    EXPECT_EQ(shifts->perDay(u"Q", dec("7.25")), dec("7.25")); // not a shift
    EXPECT_EQ(shifts->perDay(u"", setting), Decimal(8));
}

TEST_P(DayLines, SumsPerEmployeeInOneQuery)
{
    const QDate d1(2025, 3, 3), d2(2025, 3, 4), d3(2025, 3, 5);
    line("E001", d1, "A", {{"workday", "1"}, {"ot1h", "2.25"}, {"latert", "1"}, {"pnote1", "0.1234"}});
    line("E001", d2, "", {{"workday", "0.1"}, {"ot1h", "0.1"}, {"sday", "0.1"}});
    line("E001", d3, "B", {{"workday", "0.1"}, {"spday", "0.1"}, {"ud6day", "0.5"}});
    line("E001", QDate(2025, 4, 1), "A", {{"workday", "1"}}); // outside the period
    line("E002", d1, "G", {{"workday", "1"}, {"dayoff", "1"}});
    line("E002", d2, "E", {{"workday", "0.5"}});
    line("E003", d1, "C", {{"workday", "1"}}); // outside the range

    QString err;
    const auto sums = DayLineSums::read(*db, QStringLiteral("E001"), QStringLiteral("E002"), QDate(2025, 3, 1),
                                        QDate(2025, 3, 31), &err);
    ASSERT_TRUE(sums) << err.toStdString();
    ASSERT_EQ(sums->employees().size(), 2u);
    EXPECT_EQ(sums->employees()[0].salesno, QStringLiteral("E001"));
    const auto *e1 = sums->find(u"E001");
    ASSERT_TRUE(e1);
    auto sum = [&](const DayLineSums::Employee *e, const char *f) { return e->sums[sums->fieldIndex(QString::fromLatin1(f))]; };
    EXPECT_EQ(sum(e1, "workday"), dec("1.2")); // exact: 1 + 0.1 + 0.1
    EXPECT_EQ(sum(e1, "ot1h"), dec("2.35"));
    EXPECT_EQ(sum(e1, "latert"), Decimal(1));
    EXPECT_EQ(sum(e1, "sday"), dec("0.1"));
    EXPECT_EQ(sum(e1, "spday"), dec("0.1"));
    EXPECT_EQ(sum(e1, "pnote1"), dec("0.1234"));
    EXPECT_EQ(sum(e1, "ud6day"), dec("0.5"));
    EXPECT_EQ(sum(e1, "workday").scale(), 5);
    EXPECT_EQ(e1->workdayByClass[0], dec("1.1")); // "A" and blank
    EXPECT_EQ(e1->workdayByClass[1], dec("0.1")); // "B"
    const auto *e2 = sums->find(u"E002");
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->workdayByClass[4], dec("0.5")); // "E"
    EXPECT_EQ(e2->workdayByClass[5], Decimal(1)); // "G" in class F
    EXPECT_EQ(sum(e2, "dayoff"), Decimal(1));
    EXPECT_FALSE(sums->find(u"E003"));

    const auto listed = DayLineSums::read(*db, QStringList{QStringLiteral("E003"), QStringLiteral("E001")},
                                          QDate(2025, 3, 1), QDate(2025, 3, 31), &err);
    ASSERT_TRUE(listed) << err.toStdString();
    ASSERT_EQ(listed->employees().size(), 2u);
    EXPECT_TRUE(listed->find(u"E001") && listed->find(u"E003"));
    EXPECT_FALSE(listed->find(u"E002"));
    EXPECT_TRUE(DayLineSums::read(*db, QStringList{}, QDate(2025, 3, 1), QDate(2025, 3, 31))->employees().empty());
}

// Ranges and order of employee numbers follow the code page (stroke order),
// not the character numbers: 王 < 李 < 林 < 張 in CP950.
TEST_P(DayLines, EmployeeNumbersInCodePageOrder)
{
    for (const char *no : {"張1", "林1", "王1", "李1", "A01"})
        line(no, QDate(2025, 3, 3), "A", {{"workday", "1"}});
    auto numbers = [&](const char *from, const char *to) {
        QStringList out;
        const auto sums = DayLineSums::read(*db, QString::fromUtf8(from), QString::fromUtf8(to), QDate(2025, 3, 1),
                                            QDate(2025, 3, 31));
        for (const auto &e : sums->employees())
            out << e.salesno;
        return out.join(u',');
    };
    EXPECT_EQ(numbers("王", "林z"), QStringLiteral("王1,李1,林1"));
    EXPECT_EQ(numbers("A", "Z"), QStringLiteral("A01"));
    EXPECT_EQ(numbers("A", "張z"), QStringLiteral("A01,王1,李1,林1,張1"));
    EXPECT_EQ(numbers("", "~"), QStringLiteral("A01"));
    const auto listed = DayLineSums::read(*db, QStringList{QStringLiteral("張1"), QStringLiteral("王1")}, QDate(2025, 3, 1),
                                          QDate(2025, 3, 31));
    ASSERT_EQ(listed->employees().size(), 2u);
    EXPECT_EQ(listed->employees()[0].salesno, QStringLiteral("王1"));
}

// On PostgreSQL a large table is read by parallel workers; the employee
// range must still be compared in the order of employee numbers there.
TEST_P(DayLines, SumsUnderAParallelPlan)
{
    if (db->backend() != db::Backend::Postgres)
        GTEST_SKIP() << "PostgreSQL plans only";
    for (const char *set : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0", "min_parallel_table_scan_size = 0",
                            "max_parallel_workers_per_gather = 2"})
        ASSERT_TRUE(db->exec(QStringLiteral("SET ") + QString::fromLatin1(set)));
    // Parallel workers even for a small table (the setting's name up to 15, and from 16 on).
    ASSERT_TRUE(db->exec(QStringLiteral("SET force_parallel_mode = on"))
                || db->exec(QStringLiteral("SET debug_parallel_query = on")));
    line("E001", QDate(2025, 3, 3), "A", {{"workday", "1"}});
    line("E002", QDate(2025, 3, 3), "A", {{"workday", "1"}});
    QString err;
    const auto sums = DayLineSums::read(*db, QStringLiteral("E002"), QStringLiteral("E009"), QDate(2025, 3, 1),
                                        QDate(2025, 3, 31), &err);
    ASSERT_TRUE(sums) << err.toStdString();
    EXPECT_EQ(sums->employees().size(), 1u);
}

TEST_P(DayLines, WorkingDaysOfAPayMonth)
{
    insert(u"HOLIDAY", {{"hmonth", "011403"}, {"monthday", num("31")}, {"hwkday", num("21")}});
    EXPECT_EQ(*monthWorkingDays(*db, u"01140301"), Decimal(21));
    EXPECT_EQ(*monthWorkingDays(*db, u"011404"), Decimal(0));
    ASSERT_TRUE(db->dropTable(u"HOLIDAY"));
    EXPECT_FALSE(monthWorkingDays(*db, u"011403"));
}

QEVRA_BOTH_BACKENDS(DayLines);
