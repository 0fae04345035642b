// The statistics reports' kit: the two text comparisons (in memory and in a
// statement on both back ends), the year of a year box, the totals in key
// order and the month pivot.
#include "database/catalogue.h"
#include "database/tests/tablefixture.h"
#include "output/reportkit.h"
#include "runtime/decimal.h"

#include <gtest/gtest.h>

using namespace qevra;
namespace kit = qevra::output::kit;

namespace {

// The width 6 goes to the first comparison only. There the typed text is cut to six bytes and the
// stored code counts as padded with blanks, so ABCDEFG agrees with ABCDEF; the padded equality is
// given no width and still sees the extra G. Agreement is not symmetric: A0 typed finds A01, but
// A01 typed meets a blank at the third place of A0.
TEST(ReportKit, AsFarAsTheShorterAndBlankPaddedEquality)
{
    struct Case {
        const char *stored, *typed;
        bool agrees, equal;
    };
    const Case cases[] = {
        {"A01", "A0", true, false},      // a text that begins the code
        {"A01", "", true, false},        // an empty text: every code
        {"A01", "A01   ", true, true},   // trailing blanks do not count
        {"A0", "A01", false, false},     // the stored code padded with blanks
        {"A01", "A01X", false, false},
        {"ABCDEF", "ABCDEFG", true, false},   // the typed text cut to the field's six bytes
        {"A01", "a01", false, false},    // case counts
        {"B01_1", "B01", true, false},
    };
    for (const Case &c : cases) {
        const QString s = QString::fromLatin1(c.stored), t = QString::fromLatin1(c.typed);
        EXPECT_EQ(kit::agreesAsFarAsShorter(s, t, 6), c.agrees) << c.stored << " / " << c.typed;
        EXPECT_EQ(kit::equalsPadded(s, t), c.equal) << c.stored << " / " << c.typed;
    }
}

TEST(ReportKit, YearOfAYearBoxInEveryDateMode)
{
    // Era year 112 plus 1911 is 2023. The dates come out Gregorian, while the year and month keys
    // keep the era year padded to four digits: 0112, then 01 to 12.
    const kit::YearSpan era = kit::yearSpan(112, datetext::Mode::TaiwanEra);
    EXPECT_EQ(era.lcYear, QStringLiteral("0112"));
    EXPECT_EQ(era.first, QDate(2023, 1, 1));
    EXPECT_EQ(era.last, QDate(2023, 12, 31));
    EXPECT_EQ(era.firstMonth, QStringLiteral("011201"));
    EXPECT_EQ(era.lastMonth, QStringLiteral("011212"));
    EXPECT_EQ(era.monthKeys.size(), 12);
    // These modes differ only in the order of day, month and year, so the box already holds the
    // Gregorian year and it passes through unchanged.
    for (datetext::Mode m : {datetext::Mode::MonthDayYear, datetext::Mode::YearMonthDay, datetext::Mode::DayMonthYear}) {
        const kit::YearSpan y = kit::yearSpan(2026, m);
        EXPECT_EQ(y.first, QDate(2026, 1, 1));
        EXPECT_EQ(y.last, QDate(2026, 12, 31));
        EXPECT_EQ(y.firstMonth, QStringLiteral("202601"));
        EXPECT_EQ(kit::currentYear(QDate(2026, 12, 27), m), 2026);
    }
    EXPECT_EQ(kit::currentYear(QDate(2026, 12, 27), datetext::Mode::TaiwanEra), 115);
    EXPECT_EQ(kit::monthOfDay(QDate(2023, 5, 10), datetext::Mode::TaiwanEra), QStringLiteral("011205"));
    EXPECT_EQ(kit::monthOfDay(QDate(2023, 5, 10), datetext::Mode::DayMonthYear), QStringLiteral("202305"));
    // An invalid date gives an empty key, not a month made of zeros.
    EXPECT_EQ(kit::monthOfDay(QDate(), datetext::Mode::TaiwanEra), QString());
    EXPECT_EQ(kit::gregorianMonth(QDate(2023, 5, 10)), QStringLiteral("202305"));
    EXPECT_EQ(kit::monthOfKey(u"011212"), QStringLiteral("12"));
    EXPECT_EQ(kit::monthOfKey(u""), QString());
}

QVariant money(int v) { return QVariant::fromValue(Decimal(v)); }

TEST(ReportKit, TotalsInKeyOrderKeepTheFirstRowOfEachKey)
{
    // The rows go in as E2, E1, E2, E10, so the expected order can come from the keys alone. Keys
    // compare as text, which puts E10 between E1 and E2. The padded A01 joins the plain one: 10 +
    // 7 = 17, under the name of the first row.
    output::RowList rows({QStringLiteral("salesno"), QStringLiteral("sitemno"), QStringLiteral("name"), QStringLiteral("price")});
    rows.append({QStringLiteral("E2"), QStringLiteral("A01"), QStringLiteral("first"), money(10)});
    rows.append({QStringLiteral("E1"), QStringLiteral("B01"), QStringLiteral("only"), money(5)});
    rows.append({QStringLiteral("E2"), QStringLiteral("A01  "), QStringLiteral("second"), money(7)});   // the same key
    rows.append({QStringLiteral("E10"), QStringLiteral("A01"), QStringLiteral("ten"), money(1)});
    const output::RowList t = kit::totalInKeyOrder(rows, {QStringLiteral("salesno"), QStringLiteral("sitemno")}, {QStringLiteral("price")});
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, QStringLiteral("salesno")).toString() + u' ' + t.value(r, QStringLiteral("name")).toString() + u' '
                   + Decimal::fromVariant(t.value(r, QStringLiteral("price"))).toString();
    EXPECT_EQ(out, (QStringList{"E1 only 5", "E10 ten 1", "E2 first 17"}));

    output::RowList months({QStringLiteral("salesno"), QStringLiteral("month"), QStringLiteral("price")});
    months.append({QStringLiteral("E2"), QStringLiteral("03"), money(1200000)});
    months.append({QStringLiteral("E1"), QStringLiteral("12"), money(4)});
    months.append({QStringLiteral("E2"), QStringLiteral("03"), money(5)});
    months.append({QStringLiteral("E2"), QStringLiteral(""), money(9)});   // no month: no column, the row stays
    int unplaced = 0;
    const output::RowList p = kit::monthPivot(months, {QStringLiteral("salesno")}, QStringLiteral("month"), QStringLiteral("price"), &unplaced);
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.fieldNames().mid(1), kit::monthColumns());
    EXPECT_EQ(Decimal::fromVariant(p.value(0, QStringLiteral("DEC"))).toString(), QStringLiteral("4"));
    // 1200000 + 5 from the two rows of month 03; the 9 without a month is in no column.
    EXPECT_EQ(Decimal::fromVariant(p.value(1, QStringLiteral("MAR"))).toString(), QStringLiteral("1200005"));
    // Counts rows, not money.
    EXPECT_EQ(unplaced, 1);
}

// The statement forms, on both back ends: never LIKE, never a collation.
class ReportKitSql : public qevra::db::test::Store {};

TEST_P(ReportKitSql, SelectionsAgreeAsFarAsTheShorterAndRangesGoByCodeOrder)
{
    ASSERT_TRUE(db->createTable(*db::findTable(u"SITEM"))) << db->lastError().toStdString();
    // The codes are picked to show up a wrong comparison: a01 differs from A01 in case alone, and
    // % and _ would be wildcards in a LIKE.
    for (const char *code : {"A0", "A01", "A02", "A1", "a01", "B01_1", "%1", "_01"})
        ASSERT_GT(db->insertRow(u"SITEM", {{"sitemno", code}}), 0) << db->lastError().toStdString();
    // Runs a condition as the WHERE part with its values bound separately. Ordering by _recno
    // returns the codes as they were inserted, so the expected lists do not depend on how a back
    // end sorts text.
    auto codes = [&](const kit::Condition &c) {
        QStringList out;
        auto rows = db->query(QStringLiteral("SELECT \"sitemno\" FROM \"SITEM\" i WHERE %1 ORDER BY \"_recno\"").arg(c.sql), c.params);
        EXPECT_TRUE(rows) << db->lastError().toStdString();
        for (rows->first(); rows && !rows->eof(); rows->skip())
            out << rows->value(0).toString();
        return out;
    };
    // The alias i has to match the one in the statement that codes builds.
    const QString field = QStringLiteral("i.\"sitemno\"");
    struct Case {
        QStringList typed;
        QStringList expected;
    };
    // An empty list and an empty text are opposites: no typed text selects nothing, while one
    // empty text agrees with every code, even beside B0. Several texts are alternatives. A01XYZW
    // is cut to A01XYZ, which still meets blanks after A01, so nothing agrees.
    const Case cases[] = {
        {{"A0"}, {"A0", "A01", "A02"}},
        {{"A0 "}, {"A0"}},              // a blank after the text: only the code that is padded there
        {{"A01", "B01"}, {"A01", "B01_1"}},
        {{"%"}, {"%1"}},                // no pattern characters
        {{"_"}, {"_01"}},
        {{"A01XYZW"}, {}},
        {{}, {}},
        {{"B0", ""}, {"A0", "A01", "A02", "A1", "a01", "B01_1", "%1", "_01"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes(kit::agreesWithAny(field, 6, c.typed)), c.expected) << c.typed.join(u',').toStdString();
    const db::Column col = db->tableDef(u"SITEM")->fields.at(db->tableDef(u"SITEM")->indexOf(u"sitemno"));
    // Both ends belong to the range, and the blanks after A01 do not shut out A01 itself. By
    // character code a01 and B01_1 lie above A1, and A0 lies below A01.
    EXPECT_EQ(codes(kit::codeRange(*db, col, field, QStringLiteral("A01   "), QStringLiteral("A1"))), (QStringList{"A01", "A02", "A1"}));
    // An empty lower end leaves the range open below. The percent sign (0x25) sorts before A
    // (0x41) and the underscore (0x5F) after it, so %1 is in and _01 is out.
    EXPECT_EQ(codes(kit::codeRange(*db, col, field, QString(), QStringLiteral("A0"))), (QStringList{"A0", "%1"}));
}

// A TEST_P body runs only for the parameters it is instantiated with, which this line supplies.
QEVRA_BOTH_BACKENDS(ReportKitSql);

} // namespace
