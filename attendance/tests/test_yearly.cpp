/*
 * Builds a small payroll store, asks yearlyRows for one row per employee with a column per month,
 * and compares the sums with hand-worked figures. The fixture's helpers insert pay records and pay
 * lines, and its readers pull employee numbers and month cells out of the returned cursor, moving
 * it as they go. One plain test covers the year limits without a database. The last test goes
 * through the report windows instead, with the print step replaced by a page counter, so that it
 * checks inputs, messages and printed output together.
 */
#include "attendance/yearlystats.h"
#include "attendance/yearlywindows.h"
#include "attendancefixture.h"
#include "output/cursorrows.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/controls.h"
#include "ui/windowservices.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;

namespace {

// Parameterised fixture: the tables are created again for each case, so rows from one test do not
// reach the next.
class Yearly : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"PAY", "PAYITEMA", "SITEM"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    // Only the listed fields are put in the row, which lets a test show how an absent figure is
    // counted. The pay date and pay month are separate arguments because they may fall in
    // different months, or even years.
    void record(const char *tradeno, const char *salesno, const char *deptno, QDate paid, const char *pmonth,
                std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        QVariantMap m{{"tradeno", tradeno}, {"salesno", salesno}, {"deptno", deptno}, {"tradedate", paid},
                      {"pmonth", pmonth}};
        for (const auto &[f, v] : fields)
            m.insert(QString::fromLatin1(f), num(v));
        insert(u"PAY", m);
    }
    // Does not look at PAY: the caller must pass the same tradeno, employee, date and month as the
    // matching record. The line carries no department of its own.
    void payLine(const char *tradeno, const char *salesno, QDate paid, const char *pmonth, const char *item,
                 const char *price)
    {
        insert(u"PAYITEMA", {{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", paid}, {"pmonth", pmonth},
                             {"sitemno", item}, {"price", num(price)}});
    }
    // Leaves the cursor past the last row, so position it again before reading a value. Trimming
    // removes the padding a fixed-width column may return.
    static QStringList employees(db::Cursor &c)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << c.value(u"salesno").toString().trimmed();
        return out;
    }
    // Rows count from 0 and m is the column name, such as "MAR". The cursor stays on that row
    // afterwards.
    static Decimal month(db::Cursor &c, int row, const char *m)
    {
        c.goTo(row);
        return c.value(QString::fromLatin1(m)).value<Decimal>();
    }
    // Must agree with the year 113 in the selections, since yearlyRows receives the two
    // separately.
    YearBounds era113 = yearBounds(113, datetext::Mode::TaiwanEra);
};

} // namespace

// Era year 113 is 113 + 1911 = 2024. The key is the year in four digits followed by the month in
// two, giving "011301", or "202401" for a Western year; the equal width keeps text order the same
// as date order.
TEST(YearlyBounds, YearAndMonthKeys)
{
    const YearBounds b = yearBounds(113, datetext::Mode::TaiwanEra);
    EXPECT_EQ(b.firstMonth, QStringLiteral("011301"));
    EXPECT_EQ(b.lastMonth, QStringLiteral("011312"));
    EXPECT_EQ(b.from, QDate(2024, 1, 1));
    EXPECT_EQ(b.to, QDate(2024, 12, 31));
    const YearBounds c = yearBounds(2024, datetext::Mode::YearMonthDay);
    EXPECT_EQ(c.firstMonth, QStringLiteral("202401"));
    EXPECT_EQ(c.to, QDate(2024, 12, 31));
}

TEST_P(Yearly, MonthsByPayDateOrPayMonth)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}});
    // Two records of March are summed; December's pay paid in January.
    record("P01", "E001", "D1", QDate(2024, 3, 5), "011303", {{"sday", "1"}, {"hday", "2"}});
    record("P02", "E001", "D1", QDate(2024, 3, 20), "011303", {{"sday", "0.5"}});
    record("P03", "E001", "D1", QDate(2025, 1, 5), "011312", {{"sday", "3"}});
    // E002 has no SALES row and must still be listed. Its eday of 1 must not leak into option 1,
    // which reads sday.
    record("P04", "E002", "D2", QDate(2024, 6, 5), "011306", {{"sday", "0"}, {"eday", "1"}});
    // In order: year, first employee, last employee, department, option. An empty text leaves that
    // filter off.
    YearlySelection s{113, {}, {}, {}, 1};
    auto byDate = yearlyRows(*db, YearlyStat::Leave, s, era113, false);
    ASSERT_TRUE(byDate);
    EXPECT_EQ(employees(*byDate), (QStringList{"E001", "E002"})); // a zero row is kept
    // P01 and P02 give 1 + 0.5.
    EXPECT_EQ(month(*byDate, 0, "MAR"), dec("1.5"));
    EXPECT_EQ(month(*byDate, 0, "DEC"), Decimal());
    EXPECT_EQ(month(*byDate, 1, "JUN"), Decimal());
    // The month checks above left the cursor on row 1, which is E002.
    byDate->goTo(0);
    EXPECT_EQ(byDate->value(u"salesname").toString().trimmed(), QStringLiteral("王小明"));
    auto byMonth = yearlyRows(*db, YearlyStat::Leave, s, era113, true);
    ASSERT_TRUE(byMonth);
    // P03 carries pay month 011312, so its 3 days move into December once the last argument
    // selects the pay month.
    EXPECT_EQ(month(*byMonth, 0, "DEC"), dec("3"));
    // Paid in January 2025, it counts in the next year by pay date.
    auto next = yearlyRows(*db, YearlyStat::Leave, {114, {}, {}, {}, 1}, yearBounds(114, datetext::Mode::TaiwanEra), false);
    ASSERT_TRUE(next);
    EXPECT_EQ(employees(*next), QStringList{"E001"});
    EXPECT_EQ(month(*next, 0, "JAN"), dec("3"));
    // The option picks the field; the record's department filters.
    s.option = 4;
    // The trailing blanks must not stop a match with the stored "D1".
    s.deptno = QStringLiteral("D1        ");
    auto injury = yearlyRows(*db, YearlyStat::Leave, s, era113, false);
    ASSERT_TRUE(injury);
    EXPECT_EQ(employees(*injury), QStringList{"E001"});
    // Option 4 reads hday: 2 from P01, and P02, which has none, adds nothing.
    EXPECT_EQ(month(*injury, 0, "MAR"), dec("2"));
    s.salesFrom = s.salesTo = QStringLiteral("E002");
    // E002 belongs to D2, so the old D1 filter would leave no row.
    s.deptno.clear();
    auto one = yearlyRows(*db, YearlyStat::Leave, s, era113, false);
    ASSERT_TRUE(one);
    EXPECT_EQ(employees(*one), QStringList{"E002"});
}

TEST_P(Yearly, MembersAndTheirValues)
{
    record("P01", "E001", "D1", QDate(2024, 2, 5), "011302",
           {{"awkday", "20"}, {"fwkday", "1.5"}, {"dayoff", "8"}, {"latert", "2"}, {"earlyt", "1"}, {"ot1h", "1"},
            {"ot2h", "2"}, {"ot3h", "3"}, {"ot4h", "4"}});
    // With only awkday set, E002 is zero in the other statistics, which shows which of them keep a
    // zero row.
    record("P02", "E002", "D1", QDate(2024, 2, 5), "011302", {{"awkday", "22"}});
    const YearlySelection s{113, {}, {}, {}, 1};
    struct Case {
        YearlyStat stat;
        int option;
        const char *feb;
        QStringList rows;
    } cases[] = {
        {YearlyStat::Workdays, 1, "21.5", {"E001", "E002"}},
        {YearlyStat::RestDays, 1, "8", {"E001", "E002"}},
        {YearlyStat::Lateness, 1, "2", {"E001", "E002"}},
        {YearlyStat::Lateness, 2, "1", {"E001", "E002"}},
        {YearlyStat::OvertimeHours, 1, "6", {"E001"}}, // an all-zero row is dropped
        {YearlyStat::OvertimeHours, 2, "4", {"E001"}},
    };
    for (const Case &c : cases) {
        YearlySelection t = s;
        t.option = c.option;
        auto rows = yearlyRows(*db, c.stat, t, era113, false);
        ASSERT_TRUE(rows);
        EXPECT_EQ(employees(*rows), c.rows) << int(c.stat) << '/' << c.option;
        EXPECT_EQ(month(*rows, 0, "FEB"), dec(c.feb)) << int(c.stat) << '/' << c.option;
    }
}

// Option 1 gives 1000 + 250 = 1250, so A01_1 counts with A01; option 2 gives the 800 of A04;
// option 3 gives 1250 + 800 = 2050. B01 is not among the codes, so its 99 stays out. E002 has only
// an A02 line and therefore drops out under option 2. The D1 case has to take the department from
// the pay record.
TEST_P(Yearly, OvertimeAmountsByItemCode)
{
    record("P01", "E001", "D1", QDate(2024, 4, 5), "011304", {});
    record("P02", "E002", "D2", QDate(2024, 4, 5), "011304", {});
    payLine("P01", "E001", QDate(2024, 4, 5), "011304", "A01", "1000");
    payLine("P01", "E001", QDate(2024, 4, 5), "011304", "A01_1", "250");
    payLine("P01", "E001", QDate(2024, 4, 5), "011304", "A04", "800");
    payLine("P01", "E001", QDate(2024, 4, 5), "011304", "B01", "99");
    payLine("P02", "E002", QDate(2024, 4, 5), "011304", "A02", "300");
    const QStringList codes{"A01", "A02", "A03", "A04"};
    for (const auto &[option, e001, dept, rows] :
         {std::tuple{1, "1250", "", QStringList{"E001", "E002"}}, std::tuple{2, "800", "", QStringList{"E001"}},
          std::tuple{3, "2050", "", QStringList{"E001", "E002"}}, std::tuple{3, "2050", "D1", QStringList{"E001"}}}) {
        auto t = yearlyRows(*db, YearlyStat::OvertimePay, {113, {}, {}, QString::fromLatin1(dept), option}, era113,
                            true, codes);
        ASSERT_TRUE(t);
        EXPECT_EQ(employees(*t), rows) << option;
        EXPECT_EQ(month(*t, 0, "APR"), dec(e001)) << option;
    }
    auto none = yearlyRows(*db, YearlyStat::OvertimePay, {112, {}, {}, {}, 3}, yearBounds(112, datetext::Mode::TaiwanEra),
                           false, codes);
    // A year without lines yields a valid cursor with no rows, not a null result.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rowCount(), 0);
}

TEST_P(Yearly, OneStatementWhateverTheEmployees)
{
    // Three-digit numbers keep E100 to E129 in text order, so row 29 is E129. The pay month is the
    // same throughout; only the pay date spreads the days over the year.
    for (int e = 0; e < 30; ++e) {
        const QByteArray no = "E" + QByteArray::number(100 + e);
        for (int m = 1; m <= 12; ++m)
            record((no + QByteArray::number(m)).constData(), no.constData(), "D1", QDate(2024, m, 5), "011301",
                   {{"sday", "1"}});
    }
    // Clears the count left by the 360 inserts.
    db->resetStatements();
    auto rows = yearlyRows(*db, YearlyStat::Leave, {113, {}, {}, {}, 1}, era113, false);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 30);
    EXPECT_EQ(month(*rows, 29, "DEC"), dec("1"));
    // Counted after rows have been read, so statements issued while moving through the cursor
    // would show up too.
    EXPECT_EQ(db->statements().total(), 1);
}

TEST_P(Yearly, WindowsPrintTheirLayouts)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}});
    // Supplies the label for item L01, which the settings below name and the lateness window
    // shows.
    insert(u"SITEM", {{"sitemno", "L01"}, {"itemname", "遲到次數"}});
    record("P01", "E001", "D1", QDate(2024, 2, 5), "011302", {{"sday", "1"}, {"ot1h", "2"}, {"latert", "1"}});
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    int printed = 0;
    output::ReportServices services =
        output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir());
    // Keeps the page count instead of printing; printed is captured by reference, so the drivers
    // built from these services all report into it.
    services.print = [&](const output::DisplayList &pages, int, int) { return printed = pages.pageCount(); };
    auto settings = [] {
        setNmark(u"", 31, u"0");
        setNmark(u"", 248, u"0");
        setNmark(u"", 302, u"A01A02A03A04");
        setNmark(u"", 314, u"L01");
        setNmark(u"4", 1, u"補休假1000000 0"); // custom 1 enabled, custom 2 named "000000"
        setNmark(u"4", 14, u"1");
    };
    settings();
    // August 2024 makes 113 the current era year, the value expected when the year field resets.
    run()._xtoday = QDate(2024, 8, 1);
    for (const auto &[stat, pair, option] :
         {std::tuple{YearlyStat::Workdays, 1, 0}, std::tuple{YearlyStat::RestDays, 2, 0},
          std::tuple{YearlyStat::Lateness, 3, 1}, std::tuple{YearlyStat::Leave, 4, 1},
          std::tuple{YearlyStat::OvertimeHours, 5, 1}, std::tuple{YearlyStat::OvertimePay, 6, 1}}) {
        auto *w = new YearlyWindow(stat, std::make_unique<output::ReportDriver>(services));
        w->openWindow(ui::StdForms::OpenArgs::pair(9, pair));
        w->show();
        ASSERT_FALSE(w->isReleased()) << pair;
        // Applied again after opening, so the run uses these flags and this date whatever opening
        // the window did to them.
        settings();
        run()._xtoday = QDate(2024, 8, 1);
        auto *year = qobject_cast<QLineEdit *>(w->input(QStringLiteral("year")));
        ASSERT_TRUE(year);
        EXPECT_FALSE(year->text().trimmed().isEmpty());
        year->setText(QStringLiteral("113"));
        if (stat == YearlyStat::Leave) {
            auto *type = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("type")));
            ASSERT_TRUE(type);
            EXPECT_EQ(type->count(), 16);
            EXPECT_EQ(type->option(11)->text(), QStringLiteral("補休假"));
            EXPECT_FALSE(type->option(11)->isHidden());
            EXPECT_TRUE(type->option(12)->isHidden());
            EXPECT_TRUE(type->option(13)->isHidden());
            // The year resets on focus.
            year->setText(QStringLiteral("100"));
            // Sent directly, so the check does not depend on the desktop giving the window focus.
            // It also puts 113 back for the run below.
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(year, &in);
            EXPECT_EQ(year->text().trimmed(), QStringLiteral("113"));
        }
        if (stat == YearlyStat::Lateness) {
            auto *type = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("type")));
            ASSERT_TRUE(type);
            EXPECT_EQ(type->option(1)->text(), QStringLiteral("遲到次數"));
        }
        // Cleared per window, or an earlier window's pages would satisfy the check.
        printed = 0;
        ScopedScriptedMessages boxes;
        w->run(1, 0, 0, QString());
        bool said = false;
        for (const auto &m : boxes.shown()) {
            said = said || m.message.contains(QStringLiteral("查無資料"));
            // The progress message is expected; another message fails the test, except for
            // overtime pay, where the no-data message is the expected result.
            if (!m.message.startsWith(QStringLiteral("報表資料整理中")) && stat != YearlyStat::OvertimePay)
                ADD_FAILURE() << pair << ": " << m.message.toStdString();
        }
        if (stat == YearlyStat::OvertimePay) {
            // No overtime line: "查無資料", nothing printed.
            EXPECT_TRUE(said);
            EXPECT_EQ(printed, 0);
        } else {
            EXPECT_GE(printed, 1) << pair;
        }
        if (stat == YearlyStat::Leave) {
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cBpmonth")).toString(), QStringLiteral("011301"));
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cPtype")).toString(), QStringLiteral("病假"));
            // Optional output for viewing: a screenshot and a PDF are written only when the
            // variable names a folder.
            if (const QByteArray keep = qgetenv("QEVRA_ATTENDANCE_SHOT_DIR"); !keep.isEmpty()) {
                const QString dir = QString::fromLocal8Bit(keep);
                w->grab().save(dir + QStringLiteral("/pydyoff.png"));
                auto rows = yearlyRows(*db, YearlyStat::Leave, {113, {}, {}, {}, 1}, era113, false);
                ASSERT_TRUE(rows);
                output::ReportDriver driver(services);
                output::CursorRows source(*rows);
                QVariantHash values = w->lastValues();
                values.insert(QStringLiteral("nTotpage"), 1);
                EXPECT_TRUE(driver.bz_rpt2pdf(QString(), QStringLiteral("rpydyoff"), dir + QStringLiteral("/rpydyoff.pdf"),
                                              source, values));
            }
        }
        w->release();
    }
}

// TEST_P cases need this instantiation to run; it supplies the two backends as parameters.
QEVRA_BOTH_BACKENDS(Yearly);
