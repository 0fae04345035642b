// The employee data sheet psalfmt: selection, variables, one sheet a record.
#include "personnel/tests/employeewindowfixture.h"

#include "database/cursor.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "personnel/datasheet.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/runenv.h"
#include "ui/keyboxes.h"

#include <QCheckBox>
#include <QRegularExpression>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// Prints employee data sheets into a preview and compares the texts and page counts with three
// seeded employees. seed() stores one who still works here and two who left; openSheet() gives the
// window a driver that fills a Previewed, so a test sets the range, runs the window and reads what
// was printed. Other tests call dataSheetEmployees() and dataSheetValues() without a window, or
// open the employee window for its rights and its seniority fields.
class DataSheet : public EmployeeStore {
protected:
    void seed() override
    {
        // The only one of the three without a leaving date. X99 is missing from the department
        // names the variables test passes in.
        employee("E0004", {{"salesname", QStringLiteral("甲")}, {"salaryb", QVariant::fromValue(Decimal(30000))},
                           {"laboinsu", QVariant::fromValue(Decimal(30300))}, {"deptno", "X99"}});
        // Base pay 32000 and insured pay 33300 differ, so a test can tell which of the two a right
        // has hidden.
        employee("E0005", {{"salesname", QStringLiteral("乙")}, {"salaryb", QVariant::fromValue(Decimal(32000))},
                           {"laboinsu", QVariant::fromValue(Decimal(33300))}, {"healinsu", QVariant::fromValue(Decimal(33300))},
                           {"deptno", "D01"}, {"sex", QVariant::fromValue(Decimal(2))}, {"marr", true},
                           {"startdate", QDate(2020, 1, 15)}, {"leftdate", QDate(2021, 3, 20)}});
        // A second leaver: the range E0004 to E0006 without leavers holds E0004 alone.
        employee("E0006", {{"salesname", QStringLiteral("丙")}, {"leftdate", QDate(2025, 1, 31)}});
    }
    // The employee numbers on the sheets previewed.
    static QStringList numbers(const Previewed &printed)
    {
        // A number counts once for each text that begins with it, in printing order, so a repeated
        // sheet would show. Seeded numbers have to keep the E000 prefix.
        return printed.texts.filter(QRegularExpression(QStringLiteral("^E000")));
    }
    // Runs made after this call still write into `printed`, so it has to outlive the window. The
    // caller ends the window with done().
    DataSheetWindow *openSheet(Previewed &printed)
    {
        connectWindows();
        auto *w = new DataSheetWindow(previewingDriver(printed, QStringLiteral("sheet")));
        w->openWindow(ui::StdForms::OpenArgs::other());
        return w;
    }
};

TEST_P(DataSheet, OpenedOnAnEmployeePrintsHimAloneAndLeaversAreLeftOut)
{
    UiEnv ui;
    // Set before the window opens: the range is checked right after opening, with both ends at
    // this number.
    run().setPublic(QStringLiteral("cInitsalesno"), QStringLiteral("E0005"));
    Previewed printed;
    DataSheetWindow *w = openSheet(printed);
    auto *range = qobject_cast<output::PChoiceW *>(w->input(QStringLiteral("emp")));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->xbeginno->text().trimmed(), QStringLiteral("E0005"));
    EXPECT_EQ(range->xendno->text().trimmed(), QStringLiteral("E0005"));
    // E0005 has left: "排除離職" is ticked at first.
    auto *noleft = qobject_cast<QCheckBox *>(w->input(QStringLiteral("noleft")));
    ASSERT_TRUE(noleft);
    EXPECT_TRUE(noleft->isChecked());
    // E0005 is the whole range and has a leaving date, so with the box ticked nothing is left to
    // print.
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_TRUE(numbers(printed).isEmpty());
    noleft->setChecked(false);
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_EQ(numbers(printed), QStringList{QStringLiteral("E0005")}) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(printed.pages, 1);
    // A wider range: one sheet a record, in number order.
    printed = {};
    // E0004 to E0006 takes in two leavers: one sheet with the box ticked, three without it.
    range->xbeginno->setText(QStringLiteral("E0004"));
    range->xendno->setText(QStringLiteral("E0006"));
    noleft->setChecked(true);
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_EQ(numbers(printed), QStringList{QStringLiteral("E0004")});
    noleft->setChecked(false);
    // Emptied again so that the numbers and pages below come from the next run alone.
    printed = {};
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_EQ(numbers(printed), (QStringList{"E0004", "E0005", "E0006"}));
    EXPECT_EQ(printed.pages, 3);
    EXPECT_EQ(w->lastRunCount(), 3);
    // The picture of a sheet for the notes (QEVRA_SALES_SCREENSHOTS).
    const QString folder = qEnvironmentVariable("QEVRA_SALES_SCREENSHOTS");
    // Skipped unless the variable names a folder and the last run left a report to write.
    if (!folder.isEmpty() && printed.last)
        output::writePdf(*printed.last, folder + QStringLiteral("/psalfmt.pdf"));
    done(w);
}

TEST_P(DataSheet, VariablesByTheRightsAndALeaversSeniority)
{
    UiEnv ui;
    // With false as the last argument the leaver E0005 comes too, hence two rows.
    auto rows = dataSheetEmployees(*db, QStringLiteral("E0004"), QStringLiteral("E0005"), false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 2);
    // An index below 0 means that the column is absent: the password is not even read for a sheet.
    EXPECT_LT(rows->columnIndex(u"password"), 0);
    const QHash<QString, QString> depts{{QStringLiteral("D01"), QStringLiteral("管理部")}};
    DataSheetAmounts amounts;
    amounts.basePay = false;   // position 7 "0"
    amounts.automaticSeniority = true;
    // Rows count from 0, so this is E0005. dataSheetValues() takes the row the cursor stands on,
    // so the move has to come first.
    rows->goTo(1);
    QVariantHash v = dataSheetValues(*rows, depts, amounts, QDate(2026, 3, 14));
    EXPECT_EQ(v.value(QStringLiteral("cSalesno")).toString().trimmed(), QStringLiteral("E0005"));
    // 32000 is stored, but without the right to base pay the sheet gets 0; the insured pay on the
    // next line is untouched.
    EXPECT_EQ(v.value(QStringLiteral("nSalaryb")).value<Decimal>(), Decimal(0));
    EXPECT_EQ(v.value(QStringLiteral("nLaboinsu")).value<Decimal>(), Decimal(33300));
    EXPECT_EQ(v.value(QStringLiteral("cSex")).toString(), QStringLiteral("女"));
    EXPECT_EQ(v.value(QStringLiteral("cMarried")).toString(), QStringLiteral("己婚"));
    EXPECT_EQ(v.value(QStringLiteral("cDeptname")).toString(), QStringLiteral("管理部"));
    // Left 2021-03-20: 1 year 2 months, whatever today is.
    EXPECT_EQ(v.value(QStringLiteral("nYear")).toInt(), 1);
    // From 2020-01-15, fourteen full months end on 2021-03-15; the five days left over do not
    // count. Reckoned to 2026-03-14 it would be 6 years and 1 month.
    EXPECT_EQ(v.value(QStringLiteral("nMonth")).toInt(), 2);
    rows->goTo(0);
    v = dataSheetValues(*rows, depts, amounts, QDate(2026, 3, 14));
    EXPECT_EQ(v.value(QStringLiteral("cDeptname")).toString(), QString(20, u' '));   // not in DEPT

    // The run's rights: position 7 "0" hides the base pay only.
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    // Positions count from 1, so the single "0" is the seventh.
    ui.env._xur.set(2, 1, QStringLiteral("1111110111"));
    const DataSheetAmounts fromRun = DataSheetAmounts::fromRun();
    EXPECT_FALSE(fromRun.basePay);
    EXPECT_TRUE(fromRun.insured);
}

// The sheet window is opened without a menu position of its own and ends up with the rights string
// of the window that opened it.
TEST_P(DataSheet, TakesTheEmployeeWindowsRights)
{
    UiEnv ui;
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(2, 1, QStringLiteral("1111101111"));   // no print or export
    connectWindows();
    auto *sales = new EmployeeWindow;
    sales->openWindow(ui::StdForms::OpenArgs::pair(2, 1));
    ASSERT_TRUE(QTest::qWaitForWindowActive(sales));
    output::ReportServices s;
    auto *w = new DataSheetWindow(std::make_unique<output::ReportDriver>(s));
    // Named before openWindow(), because the rights are expected to be there once the window is
    // open.
    w->setOpener(sales);
    w->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(w->puserright, QStringLiteral("1111101111"));
    auto *exportButton = w->findChild<QWidget *>(QStringLiteral("exportbtn"));
    ASSERT_TRUE(exportButton);
    // isHidden() is true for a button hidden on purpose; isVisible() would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(exportButton->isHidden());
    done(w);
    done(sales);
}

TEST_P(DataSheet, ALeaversPageTwoCountsToTheLeavingDate)
{
    UiEnv ui;
    ui.flag(289, "1");
    // Today is fixed in both places, five years after E0005 left, so a count up to today would
    // show 6 years instead of 1.
    ui.env.today = [] { return QDate(2026, 3, 14); };
    ui.env._xtoday = QDate(2026, 3, 14);
    connectWindows();
    auto *w = new EmployeeWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(2, 1));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Finding the key moves the records; refresh() then puts E0005 into the fields read below.
    ASSERT_TRUE(w->records()->findKey(QStringLiteral("E0005")));
    w->refresh();
    EXPECT_EQ(w->seniorityYears->value(), QStringLiteral("1"));
    EXPECT_EQ(w->seniorityMonths->value(), QStringLiteral("2"));
    // Both the first and the last day count: 430 days lie between the dates, so 431 is shown.
    EXPECT_EQ(w->tduring->value(), QString::number(QDate(2020, 1, 15).daysTo(QDate(2021, 3, 20)) + 1));
    EXPECT_FALSE(w->records()->main()->hasChanges());   // shown, not written while viewing
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(DataSheet);

} // namespace
