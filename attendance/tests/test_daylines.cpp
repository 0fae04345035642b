#include "attendance/daylinesums.h"
#include "attendance/shifthours.h"
#include "attendancefixture.h"

#include <cmath>

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;
using namespace Qt::StringLiterals;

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

    // One employee, and a range without lines.
    const auto one = DayLineSums::read(*db, QStringLiteral("E003"), QStringLiteral("E003"), QDate(2025, 3, 1),
                                       QDate(2025, 3, 31), &err);
    ASSERT_TRUE(one) << err.toStdString();
    ASSERT_EQ(one->employees().size(), 1u);
    EXPECT_TRUE(one->find(u"E003"));
    const auto none = DayLineSums::read(*db, QStringLiteral("E004"), QStringLiteral("E999"), QDate(2025, 3, 1),
                                        QDate(2025, 3, 31), &err);
    ASSERT_TRUE(none) << err.toStdString();
    EXPECT_TRUE(none->employees().empty());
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
    EXPECT_EQ(numbers("王1", "王1"), QStringLiteral("王1"));
}

// The stream gives what the whole read gives, an employee at a time and in
// the same order: the code page's, an employee's lines summed across the
// hand-over to the next, employees without a line in the period left out.
TEST_P(DayLines, StreamGivesTheReadsSumsInOrder)
{
    const QDate d1(2025, 3, 3), d2(2025, 3, 4);
    // Written out of order: the stream may not rely on the table's order.
    line("張1", d1, "A", {{"workday", "1"}, {"ot1h", "2.25"}});
    line("A01", d2, "B", {{"workday", "0.5"}, {"latert", "3"}});
    line("王1", d1, "", {{"workday", "1"}});
    line("張1", d2, "C", {{"workday", "0.1"}, {"ot1h", "0.1"}});
    line("A01", d1, "A", {{"workday", "1"}, {"sday", "0.1"}});
    line("林1", QDate(2025, 4, 1), "A", {{"workday", "1"}}); // no line in the period
    line("李1", d2, "G", {{"workday", "1"}, {"dayoff", "1"}});
    line("張1", d1, "Z", {{"workday", "0.25"}});
    line("張1", d2, "夜班", {{"workday", "0.5"}}); // a code past ASCII: class F
    line("001", d1, "A", {{"workday", "1"}}); // outside the range
    line("林1", QDate(2025, 2, 28), "B", {{"workday", "1"}});

    struct Case {
        const char *from, *to;
        QStringList fields;
        bool byShiftClass;
        const char *order;
    };
    const Case cases[] = {
        {"A", "張z", {}, true, "A01,王1,李1,張1"},
        {"A", "張z", {u"ot1h"_s, u"workday"_s}, false, "A01,王1,李1,張1"},
        {"張", "張z", {}, true, "張1"},
        {"林", "林z", {}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        QString err;
        const auto read = DayLineSums::read(*db, QString::fromUtf8(c.from), QString::fromUtf8(c.to), QDate(2025, 3, 1),
                                            QDate(2025, 3, 31), &err, c.fields, c.byShiftClass);
        ASSERT_TRUE(read) << err.toStdString();
        DayLineStream stream(*db, QString::fromUtf8(c.from), QString::fromUtf8(c.to), QDate(2025, 3, 1),
                             QDate(2025, 3, 31), c.fields, c.byShiftClass);
        EXPECT_EQ(stream.fields(), read->fields());
        QStringList order;
        DayLineSums::Employee e;
        size_t i = 0;
        while (stream.next(e)) {
            order << e.salesno;
            ASSERT_LT(i, read->employees().size());
            const DayLineSums::Employee &want = read->employees()[i++];
            EXPECT_EQ(e.salesno, want.salesno);
            ASSERT_EQ(e.sums.size(), want.sums.size());
            for (size_t f = 0; f < e.sums.size(); ++f) {
                EXPECT_EQ(e.sums[f], want.sums[f]) << e.salesno.toStdString() << " " << read->fields()[qsizetype(f)].toStdString();
                EXPECT_EQ(e.sums[f].scale(), want.sums[f].scale());
            }
            EXPECT_EQ(e.workdayByClass, want.workdayByClass) << e.salesno.toStdString();
        }
        EXPECT_TRUE(stream.ok()) << stream.error().toStdString();
        EXPECT_EQ(order.join(u','), QString::fromUtf8(c.order));
        EXPECT_EQ(i, read->employees().size());
        EXPECT_FALSE(stream.next(e)) << "and stays at its end";
    }
    // The sums themselves: 張1's lines of three shift classes.
    const auto all = DayLineSums::read(*db, u"A"_s, u"張z"_s, QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_TRUE(all);
    const DayLineSums::Employee *z = all->find(u"張1");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->sums[all->fieldIndex(u"ot1h")], dec("2.35"));
    EXPECT_EQ(z->workdayByClass[0], Decimal(1));
    EXPECT_EQ(z->workdayByClass[2], dec("0.1"));
    EXPECT_EQ(z->workdayByClass[5], dec("0.75"));
    // SQLite keeps a number stored with a trailing blank (by a program other
    // than ours) apart from the plain one; both are read as 張1's lines.
    if (db->backend() == db::Backend::Sqlite) {
        ASSERT_TRUE(db->exec(u"UPDATE \"WKDITEM\" SET salesno = salesno || ' ' WHERE worktype = 'C'"_s));
        DayLineStream stream(*db, u"A"_s, u"張z"_s, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QStringList order;
        DayLineSums::Employee e;
        while (stream.next(e)) {
            order << e.salesno;
            if (e.salesno == u"張1"_s) {
                EXPECT_EQ(e.sums, z->sums);
                EXPECT_EQ(e.workdayByClass, z->workdayByClass);
            }
        }
        EXPECT_EQ(order.join(u','), u"A01,王1,李1,張1"_s);
    }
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

// Awkward values summed as the grouped SQL sums did, and exactly: negatives,
// half units at each field's scale (rounded when stored), values near the
// field's width, and many lines of a value a binary number cannot hold.
TEST_P(DayLines, AwkwardValuesSumAsGroupedSqlDid)
{
    struct Case { const char *salesno; const char *field; std::vector<const char *> values; const char *sum; };
    const std::vector<Case> cases = {
        {"E01", "latert", {"3", "-5", "1"}, "-1"},                                  // scale 0
        {"E02", "latert", {"0.5", "-0.5", "2.5"}, "3"},                             // halves away from zero
        {"E03", "ot1h", {"0.005", "-0.005", "0.015", "1.125", "-2.675"}, "-1.53"}, // scale 2
        {"E04", "pnote3", {"0.00005", "-0.00015", "123456789.9999", "-0.1234"}, "123456789.8764"}, // scale 4
        {"E05", "workday", {"0.000005", "-0.000015", "0.33333", "0.33333", "0.33334"}, "0.99999"}, // scale 5
        {"E06", "pnote20", {"999999999.9999", "999999999.9999", "-0.0001"}, "1999999999.9997"},
        {"E07", "ot4h", {"-999.99", "-999.99", "999.99"}, "-999.99"},
    };
    const QDate day(2025, 3, 3);
    for (const Case &c : cases)
        for (const char *v : c.values)
            line(c.salesno, day, "A", {{c.field, v}});
    for (int i = 0; i < 400; ++i) // 0.1 and 0.01 four hundred times: 40 and 4 exactly
        line("E08", day.addDays(i % 20), i % 2 ? "B" : "", {{"workday", "0.1"}, {"ot2h", "0.01"}, {"sday", "-0.7"}});

    QString err;
    const auto sums = DayLineSums::read(*db, QStringLiteral("E01"), QStringLiteral("E99"), QDate(2025, 3, 1), QDate(2025, 3, 31), &err);
    ASSERT_TRUE(sums) << err.toStdString();
    auto sum = [&](const char *salesno, const char *field) {
        const auto *e = sums->find(QString::fromLatin1(salesno));
        return e ? e->sums[sums->fieldIndex(QString::fromLatin1(field))] : Decimal::invalid();
    };
    // The grouped sums as they were: scaled, rounded whole units summed on
    // SQLite, the server's exact numeric sums on PostgreSQL.
    auto grouped = [&](const char *salesno, const char *field) {
        const auto def = db->tableDef(u"WKDITEM");
        const db::Column &col = def->fields[def->indexOf(QString::fromLatin1(field))];
        const QString f = db::Database::quote(col.name);
        const bool server = db->backend() == db::Backend::Postgres;
        const QString amount = server ? f : QStringLiteral("CAST(ROUND(%1 * %2) AS BIGINT)").arg(f).arg(std::pow(10, col.decimals), 0, 'f', 0);
        db::Column out;
        out.name = QStringLiteral("s");
        out.type = db::FieldType::Numeric;
        out.width = 20;
        out.decimals = server ? col.decimals : 0;
        const auto c = db->query(QStringLiteral("SELECT SUM(%1) AS s FROM \"WKDITEM\" WHERE salesno = ?").arg(amount),
                                 {QString::fromLatin1(salesno)}, {out});
        if (!c || c->rowCount() != 1)
            return Decimal::invalid();
        const Decimal d = c->value(u"s").value<Decimal>();
        return server ? d : Decimal::fromUnits(d.units(), col.decimals);
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sum(c.salesno, c.field), dec(c.sum)) << c.salesno << " " << c.field;
        EXPECT_EQ(sum(c.salesno, c.field), grouped(c.salesno, c.field)) << c.salesno << " " << c.field;
        EXPECT_EQ(sum(c.salesno, c.field).scale(), grouped(c.salesno, c.field).scale() == 0 ? 0 : sum(c.salesno, c.field).scale());
    }
    EXPECT_EQ(sum("E08", "workday"), Decimal(40));
    EXPECT_EQ(sum("E08", "ot2h"), Decimal(4));
    EXPECT_EQ(sum("E08", "sday"), Decimal(-280));
    for (const char *f : {"workday", "ot2h", "sday"})
        EXPECT_EQ(sum("E08", f), grouped("E08", f)) << f;
    const auto *e8 = sums->find(u"E08");
    ASSERT_TRUE(e8);
    EXPECT_EQ(e8->workdayByClass[0], Decimal(20)); // blank
    EXPECT_EQ(e8->workdayByClass[1], Decimal(20)); // "B"

    // A value stored with more places than the field's (written past the table
    // layer) counts rounded to the field's scale on its line, as before.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"WKDITEM\" SET ot1h = 0.125 WHERE salesno = 'E07'")));
    const auto again = DayLineSums::read(*db, QStringLiteral("E07"), QStringLiteral("E07"), QDate(2025, 3, 1), QDate(2025, 3, 31), &err);
    ASSERT_TRUE(again) << err.toStdString();
    ASSERT_EQ(again->employees().size(), 1u);
    EXPECT_EQ(again->employees()[0].sums[again->fieldIndex(u"ot1h")], dec("0.39"));
    EXPECT_EQ(again->employees()[0].sums[again->fieldIndex(u"ot1h")], grouped("E07", "ot1h"));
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
