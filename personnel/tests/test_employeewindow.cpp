// The employee window driven offscreen on both back ends, page by page.
#include "personnel/tests/employeewindowfixture.h"

#include "attendance/counterrebuild.h"
#include "database/cursor.h"
#include "personnel/numbering.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/xbrowse.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QStyle>
#include <QTableView>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// A fixed day stands in for the real one, so the dates a test expects can be written as constants.
// A save stamped with it is stored as "20260314".
const QDate kToday(2026, 3, 14);

// Typical flow: the test fills tables, opens the window with openSales(), clicks the command menu,
// then reads the tables back through field(), number() and count() before done(w). The mode is
// read from pcondflag(): 1 after New, 3 after Edit, 2 once a save or a refused New leaves the
// window viewing.
class SalesWindow : public EmployeeStore {
protected:
    // Lines typed into a page's view, as its grid would.
    static void line(db::Cursor *view, const QVariantMap &values)
    {
        // The values go to the row the cursor stands on, so the blank row has to be added first. A
        // column missing from the map keeps what the blank row holds, which is how a test gets a
        // line whose line_no is still 0.
        view->appendBlank();
        // A QVariantMap iterates in key order, not in the order written between the braces, so a
        // test can't rely on one column being set before another.
        for (auto it = values.begin(); it != values.end(); ++it)
            view->setValue(it.key(), it.value());
    }
    // Returns the path it was given, so a caller can create the file and keep its name in one
    // expression. A failed write is reported but doesn't stop the test.
    QString picture(const QString &path, QColor colour)
    {
        // QImage::save() does not create missing folders, so the whole chain above the file is
        // made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The photo test compares the pixmap shown in the window with this 64 by 80 size; change
        // both together.
        QImage img(64, 80, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path, "JPG"));
        return path;
    }
    // Lists the codes of the pay item view in view order. Codes are trimmed because stored text
    // may be padded, and lines without a code are left out, so the grid's blank entry line doesn't
    // disturb a comparison. The walk leaves the cursor at the end, so a caller that reads a row
    // afterwards must position it again.
    static QStringList codes(EmployeeWindow *w)
    {
        QStringList out;
        db::Cursor *c = w->records()->item(0);
        for (c->first(); !c->eof(); c->skip())
            if (!c->text(u"sitemno").trimmed().isEmpty())
                out << c->text(u"sitemno").trimmed();
        return out;
    }
    // Saves from the adding or editing window, answering No to "是否繼續".
    static void save(UiEnv &ui, EmployeeWindow *w)
    {
        // The answer is queued before the click because click() runs the whole save, question
        // included, before it returns.
        ui.boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
    }
};

// Follows one new employee from the previewed number to the stored rows. E0001 is shown at New
// while SEQNO still has no used number; the save then writes the record, its lines and one SEQNO
// row for E0001.
TEST_P(SalesWindow, NewEmployeeOnEveryPageSavedWithStampedLines)
{
    UiEnv ui;
    // Both sources of the current day get the same value, so the result doesn't depend on which of
    // them the code under test reads.
    ui.env.today = [] { return kToday; };
    ui.env._xtoday = kToday;
    serial(ui);
    EmployeeWindow *w = openSales();
    // Keyboard focus needs an active window. Without it the focus changes that trigger the boxes'
    // entry and exit handling would not arrive, hence the hard stop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // If the number is wrong, the failure text gives the numbering setting, the number held in the
    // record and a fresh preview, which tells a bad setting from a box that was not refreshed.
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("E0001")) << getNmark(u"3", 8, 3).toStdString() << "|" << w->records()->main()->text(u"salesno").toStdString() << "|" << previewNumber(*db, NumberingSettings::fromRun()).value_or("none").toStdString();   // shown, nothing taken
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    // Rows with an empty number are not counted, so the check holds whether or not the table
    // starts with such a row.
    EXPECT_EQ(count("SEQNO", "salesseqno <> ''"), 0);

    type(w, "salesname", QStringLiteral("王小明"));
    type(w, "datadate", run().dateText(QDate(2026, 3, 1)));
    // Page 1: a box, a check box, an option, a list.
    type(w, "idno", QStringLiteral("A123456789"));
    box<QCheckBox>(w, "marr")->setChecked(true);
    box<ui::OpKey>(w, "sex")->setValue(2);
    auto *dept = box<QComboBox>(w, "deptno");
    // The entry is found by the code stored as item data, not by the department name the list
    // shows.
    dept->setCurrentIndex(dept->findData(QStringLiteral("D01")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The signal is emitted by hand so that handlers waiting for a user's choice run.
    emit dept->activated(dept->currentIndex());
    type(w, "people1", QStringLiteral("2"));
    type(w, "people2", QStringLiteral("1"));
    // The total follows from the two counts just typed, 2 + 1 = 3, and is stored with the record
    // below.
    EXPECT_EQ(w->fam->value(), QStringLiteral("3"));
    // Page 2: the base pay fills the insured amounts still 0.
    w->pages->setCurrentIndex(1);
    // This amount is typed before the base pay on purpose: when 26000 arrives, healinsu is no
    // longer 0 and stays at 27600, while laboinsu and retlabor take the grade 26400.
    type(w, "healinsu", QStringLiteral("27600"));
    type(w, "salaryb", QStringLiteral("26000"));
    EXPECT_EQ(w->laboinsu->value(), QStringLiteral("26400"));
    EXPECT_EQ(w->healinsu->value(), QStringLiteral("27600"));   // not 0: kept
    EXPECT_EQ(w->retlabor->value(), QStringLiteral("26400"));
    // Changed again before the save: the amounts now set stay, as for an
    // employee being edited (27600 would be the grade of 27000).
    type(w, "salaryb", QStringLiteral("27000"));
    EXPECT_EQ(w->laboinsu->value(), QStringLiteral("26400"));
    EXPECT_EQ(w->retlabor->value(), QStringLiteral("26400"));
    // Page 4, page 8.
    type(w, "bornl", QStringLiteral("臺北"));
    w->remark->setPlainText(QStringLiteral("備註一行"));
    type(w, "workday", QStringLiteral("20"));
    // Lines on pages 3, 5, 6, 7 and 9; an empty family line and a training
    // line without a number but with a course.
    line(w->records()->item(0), {{"sitemno", "A01"}, {"payprice", QVariant::fromValue(Decimal(26000))}});
    // The item views are addressed by index: 0 is stored in SAITEM, 1 in SACOM, 2 in SAFAM, 3 in
    // SATRAN and 4 in SADOC. The counts after the save rely on this order.
    line(w->records()->item(1), {{"line_no", QVariant::fromValue(Decimal(1))}, {"befcom", QStringLiteral("前公司")}});
    line(w->records()->item(2), {{"line_no", QVariant::fromValue(Decimal(1))}, {"famname", QStringLiteral("王大明")}});
    line(w->records()->item(2), {{"famname", QStringLiteral("無號")}});
    line(w->records()->item(3), {{"trplano", "C01"}});
    line(w->records()->item(4), {{"line_no", QVariant::fromValue(Decimal(1))}, {"dockind", QStringLiteral("學歷")}});

    save(ui, w);
    // A refused save would leave the mode at 1, so the collected messages are printed to show the
    // reason.
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("SALES", "salesname", "E0001"), QStringLiteral("王小明"));
    EXPECT_EQ(field("SALES", "idno", "E0001"), QStringLiteral("A123456789"));
    EXPECT_EQ(field("SALES", "deptno", "E0001"), QStringLiteral("D01"));
    EXPECT_EQ(number("SALES", "sex", "E0001"), Decimal(2));
    EXPECT_EQ(number("SALES", "fam", "E0001"), Decimal(3));
    EXPECT_EQ(number("SALES", "salaryb", "E0001"), Decimal(27000));
    EXPECT_EQ(number("SALES", "laboinsu", "E0001"), Decimal(26400));
    EXPECT_EQ(field("SALES", "bornl", "E0001"), QStringLiteral("臺北"));
    EXPECT_EQ(field("SALES", "remark", "E0001"), QStringLiteral("備註一行"));
    EXPECT_EQ(number("SALES", "workday", "E0001"), Decimal(20));
    // The date was typed in the run's display form, but the table holds it as yyyyMMdd text.
    EXPECT_EQ(field("SALES", "datadate", "E0001"), QStringLiteral("20260301"));
    // The line was typed without a date. It takes the record's 1 March, not the run's 14 March.
    EXPECT_EQ(count("SAITEM", "salesno = ? AND datadate = ?", {"E0001", "20260301"}), 1);
    EXPECT_EQ(count("SACOM", "salesno = ? AND datadate = ?", {"E0001", "20260301"}), 1);
    EXPECT_EQ(count("SAFAM", "salesno = ?", {"E0001"}), 1);   // the line 0 dropped
    EXPECT_EQ(count("SATRAN", "salesno = ?", {"E0001"}), 1);  // kept: it has a course
    EXPECT_EQ(count("SADOC", "salesno = ? AND datadate = ?", {"E0001", "20260301"}), 1);
    // The previewed number is taken at the save, and once.
    EXPECT_EQ(count("SEQNO", "salesseqno = ?", {"E0001"}), 1);
    done(w);
}

// Under this setting the clerk can't change the record date. Saving moves the employee from 2
// January 2025 to the current day, while his pay item line stays at 20250102, so the two tables
// end up with different dates.
TEST_P(SalesWindow, DataDateTodaySettingDatesTheRecordTodayAndTheLinesAsShown)
{
    UiEnv ui;
    ui.env.today = [] { return kToday; };
    ui.env._xtoday = kToday;
    // The setting is made before the window opens, and the disabled date box is checked before
    // editing starts.
    setNmark(ui.env, u"2", 1, u"1");   // get2mark(1,1)
    employee("E0007", {{"salesname", QStringLiteral("陳")}, {"datadate", QDate(2025, 1, 2)}});
    insert("SAITEM", {{"salesno", "E0007"}, {"sitemno", "A01"}, {"datadate", QDate(2025, 1, 2)}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(w->datadate->isEnabled());
    w->cmdmenu1->editbtn->click();
    type(w, "salesname", QStringLiteral("陳大文"));
    save(ui, w);
    EXPECT_EQ(field("SALES", "datadate", "E0007"), kToday.toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(field("SAITEM", "datadate", "E0007"), QStringLiteral("20250102"));
    done(w);
}

// An employee saved with the record date left blank, new or edited, takes
// the save's date on his record and his lines: the export selects by it.
TEST_P(SalesWindow, ABlankRecordDateTakesTheSavesDate)
{
    UiEnv ui;
    ui.env.today = [] { return kToday; };
    ui.env._xtoday = kToday;
    serial(ui);
    // No datadate is given here or for the pay item below, so both start out blank in the tables.
    employee("E0007", {{"salesname", QStringLiteral("陳")}});
    insert("SAITEM", {{"salesno", "E0007"}, {"sitemno", "A01"}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QString today = kToday.toString(QStringLiteral("yyyyMMdd"));
    w->cmdmenu1->editbtn->click();
    type(w, "salesname", QStringLiteral("陳大文"));
    save(ui, w);
    EXPECT_EQ(field("SALES", "datadate", "E0007"), today);
    // The stored line was not touched by the clerk, yet the save dates it together with the
    // record.
    EXPECT_EQ(count("SAITEM", "salesno = ? AND datadate = ?", {"E0007", today}), 1);

    // The same window goes straight on to a new employee. He is found under E0001 although E0007
    // exists, so the serial doesn't follow the highest salesno stored.
    w->cmdmenu1->newbtn->click();
    type(w, "salesname", QStringLiteral("王小明"));
    line(w->records()->item(0), {{"sitemno", "A01"}, {"payprice", QVariant::fromValue(Decimal(26000))}});
    line(w->records()->item(2), {{"line_no", QVariant::fromValue(Decimal(1))}, {"famname", QStringLiteral("王大明")}});
    save(ui, w);
    ASSERT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("SALES", "datadate", "E0001"), today);
    EXPECT_EQ(count("SAITEM", "salesno = ? AND datadate = ?", {"E0001", today}), 1);
    EXPECT_EQ(count("SAFAM", "salesno = ? AND datadate = ?", {"E0001", today}), 1);
    done(w);
}

// The start date box fills in today when entered empty; the clerk's typing
// replaces it, whether the box is clicked or tabbed into.
TEST_P(SalesWindow, TypingReplacesTheStartDateFilledInOnEntry)
{
    UiEnv ui;
    ui.env.today = [] { return kToday; };
    ui.env._xtoday = kToday;
    serial(ui);
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    type(w, "salesname", QStringLiteral("王小明"));
    QLineEdit *start = box(w, "startdate")->Text1;
    // The two passes type different dates, so text left over from the first pass can't satisfy the
    // second.
    const QDate typed[] = {QDate(2025, 3, 1), QDate(2024, 7, 15)};
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "clicked" : "tabbed");
        // The box must be empty and focus must be elsewhere before each pass. Otherwise there
        // would be no entry into an empty box, and today would not be filled in.
        start->clear();
        box(w, "salesname")->Text1->setFocus();
        // The two ways in differ in Qt: focus by Tab selects the text of a QLineEdit, while a
        // mouse click places the cursor. The click lands near the right edge, where typing would
        // be appended if the filled-in date were not replaced.
        if (click)
            QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 3, start->height() / 2));
        else
            start->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A hard stop, because typing into a box that stayed empty would pass without testing the
        // replacement.
        ASSERT_EQ(start->text(), run().dateText(kToday));
        const QDate d = typed[click ? 0 : 1];
        QTest::keyClicks(start, run().dateText(d));
        EXPECT_EQ(start->text(), run().dateText(d));
    }
    // The box is left before the save. The stored value is that of the second pass, 15 July 2024.
    box(w, "salesname")->Text1->setFocus();
    save(ui, w);
    EXPECT_EQ(field("SALES", "startdate", "E0001"), QStringLiteral("20240715")) << ui.messages().join(u'|').toStdString();
    done(w);
}

// One table is made unwritable by renaming it, so the save fails although the other tables could
// be written. The stored data must stay as it was, and the window must keep the clerk's entries so
// that a second save succeeds.
TEST_P(SalesWindow, AFailedSaveLeavesEverySixTablesAndKeepsTheEdits)
{
    UiEnv ui;
    serial(ui);
    employee("E0001", {{"salesname", QStringLiteral("舊名")}});
    insert("SAITEM", {{"salesno", "E0001"}, {"sitemno", "A01"}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    type(w, "salesname", QStringLiteral("新名"));
    line(w->records()->item(0), {{"sitemno", "A02"}});
    line(w->records()->item(1), {{"line_no", QVariant::fromValue(Decimal(1))}, {"befcom", QStringLiteral("甲")}});
    line(w->records()->item(4), {{"line_no", QVariant::fromValue(Decimal(1))}, {"dockind", QStringLiteral("乙")}});
    // The fifth item view cannot be written.
    ASSERT_TRUE(station()->exec(QStringLiteral("ALTER TABLE \"SADOC\" RENAME TO \"SADOC_AWAY\"")));
    // Emptied so that the messages read below come from the failing save alone.
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // The table gets its name back before the checks, since count("SADOC") queries it by that name
    // and the second save needs it.
    ASSERT_TRUE(db->exec(QStringLiteral("ALTER TABLE \"SADOC_AWAY\" RENAME TO \"SADOC\"")));
    EXPECT_TRUE(ui.messages().join(u'|').contains(QStringLiteral("存檔不成功"))) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("SALES", "salesname", "E0001"), QStringLiteral("舊名"));
    // Just the stored A01 is there. A02 and the SACOM line had nothing wrong with them, yet they
    // are missing too: the tables are saved together or not at all.
    EXPECT_EQ(count("SAITEM"), 1);
    EXPECT_EQ(count("SACOM"), 0);
    EXPECT_EQ(count("SADOC"), 0);
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(w->salesname->value(), QStringLiteral("新名"));
    // The view still holds two lines, the stored A01 and the typed A02, while the table has one.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 2);
    EXPECT_EQ(w->records()->item(4)->rowCount(), 1);
    // Saved again once the table is back.
    save(ui, w);
    EXPECT_EQ(field("SALES", "salesname", "E0001"), QStringLiteral("新名"));
    EXPECT_EQ(count("SADOC"), 1);
    done(w);
}

// The value -1 is accepted while typing and refused at the save. The window stays in adding mode
// with the name still in its box, and neither SALES nor SEQNO gains a row.
TEST_P(SalesWindow, NegativeDependantsRefusedAtSaveWithTheEditsKept)
{
    UiEnv ui;
    serial(ui);
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    type(w, "salesname", QStringLiteral("負數"));
    type(w, "people2", QStringLiteral("-1"));
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // Exactly one message is required, and first() below needs the list not to be empty.
    ASSERT_EQ(ui.boxes.shown().size(), 1) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("眷口人數")));
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->salesname->value(), QStringLiteral("負數"));
    EXPECT_EQ(count("SALES"), 0);
    EXPECT_EQ(count("SEQNO", "salesseqno <> ''"), 0);   // no number used
    done(w);
}

// Serial numbering with a length that is no digit 1-9: New says so and the
// window stays in viewing mode on the record it showed; typed numbers add.
TEST_P(SalesWindow, AnUnusableSerialLengthRefusesNewInViewingMode)
{
    UiEnv ui;
    serial(ui);
    employee("E0001", {{"salesname", QStringLiteral("甲")}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const char16_t *length : {u"0", u"x", u" "}) {
        // The setting changes while the window is open, so New has to read it at the click rather
        // than once at opening.
        setNmark(ui.env, u"3", 10, QString::fromUtf16(length));
        ui.boxes.clear();
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(ui.messages(), QStringList{QStringLiteral("員工代號流水號長度設定有誤，請確認。")})
            << QString::fromUtf16(length).toStdString();
        // The checks from here on show that New backed out completely: viewing mode, same record,
        // same row count, and the buttons as they are while viewing.
        EXPECT_EQ(w->pcondflag(), 2);
        EXPECT_EQ(w->records()->currentKey(), QStringLiteral("E0001"));
        EXPECT_EQ(w->records()->main()->rowCount(), 1) << "no row added";
        EXPECT_TRUE(w->cmdmenu1->newbtn->isEnabled());
        EXPECT_FALSE(w->cmdmenu1->savebtn->isEnabled());
        EXPECT_TRUE(w->fpointer1->browbtn->isEnabled());
    }
    setNmark(ui.env, u"3", 8, u"1");   // typed numbers need no length
    ui.boxes.clear();
    // The length is still the blank from the last pass, and New now succeeds because position 8
    // asks for typed numbers.
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->pcondflag(), 1);
    done(w);
}

// With the seventh right switched off, the base pay box and one grid column disappear. The insured
// amounts, the password box and the item code column must remain.
TEST_P(SalesWindow, RightsPositionSevenHidesTheBasePayAndTheAmountColumnOnly)
{
    UiEnv ui;
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    // The seventh character is the 0 in this string; the other nine stay 1, so a hidden control
    // can be put down to that one right.
    ui.env._xur.set(2, 1, QStringLiteral("1111110111"));
    employee("E0001");
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // box on a tab page that is not in front, and would prove nothing here.
    EXPECT_TRUE(w->salaryb->isHidden());
    EXPECT_FALSE(w->laboinsu->isHidden());
    EXPECT_FALSE(w->healinsu->isHidden());
    EXPECT_FALSE(w->retlabor->isHidden());
    EXPECT_FALSE(w->password->isHidden());
    EXPECT_TRUE(w->items->Grid1->isColumnHidden(3));
    EXPECT_FALSE(w->items->Grid1->isColumnHidden(0));
    done(w);
}

// Editing an employee: a new base pay leaves insured amounts already set, as
// for a new employee, and fills those the clerk cleared.
TEST_P(SalesWindow, EditedBasePayKeepsTheInsuredAmountsSetAndFillsTheClearedOnes)
{
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("王小明")}, {"salaryb", QVariant::fromValue(Decimal(25000))},
                       {"laboinsu", QVariant::fromValue(Decimal(25250))}, {"healinsu", QVariant::fromValue(Decimal(25250))},
                       {"retlabor", QVariant::fromValue(Decimal(25250))}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->pages->setCurrentIndex(1);
    // 26000 belongs to the grade 26400, but the three amounts already hold 25250 and are left
    // alone.
    type(w, "salaryb", QStringLiteral("26000"));
    EXPECT_EQ(w->laboinsu->value(), QStringLiteral("25250"));
    EXPECT_EQ(w->healinsu->value(), QStringLiteral("25250"));
    EXPECT_EQ(w->retlabor->value(), QStringLiteral("25250"));
    // One amount is cleared with 0 and the next by emptying the box, since both must count as not
    // set.
    type(w, "laboinsu", QStringLiteral("0"));
    type(w, "healinsu", QString());
    // The same base pay is entered again. The fill has to run although the figure is unchanged,
    // and it reaches the two cleared amounts but not retlabor.
    type(w, "salaryb", QStringLiteral("26000"));
    EXPECT_EQ(w->laboinsu->value(), QStringLiteral("26400"));
    EXPECT_EQ(w->healinsu->value(), QStringLiteral("26400"));
    EXPECT_EQ(w->retlabor->value(), QStringLiteral("25250"));
    save(ui, w);
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(number("SALES", "salaryb", "E0001"), Decimal(26000));
    EXPECT_EQ(number("SALES", "laboinsu", "E0001"), Decimal(26400));
    EXPECT_EQ(number("SALES", "healinsu", "E0001"), Decimal(26400));
    EXPECT_EQ(number("SALES", "retlabor", "E0001"), Decimal(25250));
    done(w);
}

// Two runs of the structure button. In the first the clerk agrees to drop the lines but picks no
// structure, so the view is left empty until the edit is cancelled. In the second S01 replaces the
// line with its three items, and the save stores them.
TEST_P(SalesWindow, StructureYesThenCancelLeavesNoLineAndUndoRestoresThem)
{
    UiEnv ui;
    employee("E0001", {{"salaryb", QVariant::fromValue(Decimal(30000))}});
    insert("SAITEM", {{"salesno", "E0001"}, {"sitemno", "A01"}, {"payprice", QVariant::fromValue(Decimal(30000))}});
    // NOSHOW is what the chooser returns when it is cancelled.
    ui.registerWindow(QStringLiteral("getstur"), ui::test::answering(QStringLiteral("NOSHOW")));
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->pages->setCurrentIndex(2);
    w->structureButton->click();   // viewing: nothing
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    w->cmdmenu1->editbtn->click();
    ui.boxes.answer(button::Yes);   // "已有薪資項目,是否刪除重新抓入"
    w->structureButton->click();
    EXPECT_EQ(codes(w), QStringList());   // at most the grid's blank line
    // The deletion was made in the view and not saved, so cancelling the edit brings the stored
    // line back.
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);

    // A structure chosen: its items priced from the boxes as they stand.
    ui.registerWindow(QStringLiteral("getstur"), ui::test::answering(QStringLiteral("S01       ")));
    w->cmdmenu1->editbtn->click();
    ui.boxes.answer(button::Yes);
    w->structureButton->click();
    db::Cursor *items = w->records()->item(0);
    EXPECT_EQ(codes(w), (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("B01")}));
    // codes() left the cursor at the end, so the walk restarts at the first line. It stops on A02,
    // or at the end if that item is missing.
    for (items->first(); !items->eof() && items->text(u"sitemno").trimmed() != u"A02"; items->skip())
        ;
    EXPECT_EQ(Decimal::fromVariant(items->value(u"payprice")), Decimal(2400));   // the item default
    save(ui, w);
    EXPECT_EQ(count("SAITEM", "salesno = ?", {"E0001"}), 3);
    done(w);
}

// The record starts with a workday of 3. A recount gives 2, so the old total is replaced: adding
// to it would give 5.
TEST_P(SalesWindow, RecountSumsTheDayLinesAndResetZeroes)
{
    UiEnv ui;
    employee("E0001", {{"workday", QVariant::fromValue(Decimal(3))}});
    // Two day lines, each with 1 workday, 1 spday and 2 latert, make 2, 2 and 4. The spday sum
    // lands in the record's spdayt.
    for (int d : {2, 3})
        insert("WKDITEM", {{"salesno", "E0001"}, {"tradedate", QDate(2026, 2, d)}, {"workday", QVariant::fromValue(Decimal(1))},
                           {"spday", QVariant::fromValue(Decimal(1))}, {"latert", QVariant::fromValue(Decimal(2))}});
    // Another employee's line inside the same period. Counted by mistake, it would raise the
    // workday total to 3.
    insert("WKDITEM", {{"salesno", "E0002"}, {"tradedate", QDate(2026, 2, 2)}, {"workday", QVariant::fromValue(Decimal(1))}});
    // Builds the period window's answer: option 2 recounts and option 1 zeroes. The dates are
    // encoded in the run's date mode at the time of the call, so it is used after the window has
    // opened.
    const auto answer = [](int option, QDate from, QDate to) {
        return ui::test::answering(attendance::getsawkResult(option, from, to, run().dateMode()));
    };
    EmployeeWindow *w = openSales();   // the run's date mode is the window's from here
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ui.registerWindow(QStringLiteral("getsawk"), answer(2, QDate(2026, 2, 1), QDate(2026, 2, 28)));
    w->cmdmenu1->editbtn->click();
    w->recountButton->click();
    db::Cursor *m = w->records()->main();
    EXPECT_EQ(Decimal::fromVariant(m->value(u"workday")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(m->value(u"spdayt")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(m->value(u"latert")), Decimal(4));
    // An empty period sums nothing; "歸零" zeroes.
    ui.registerWindow(QStringLiteral("getsawk"), answer(2, QDate(2025, 1, 1), QDate(2025, 1, 2)));
    // No line falls in this period, so the earlier 2 becomes 0 instead of being kept.
    w->recountButton->click();
    EXPECT_EQ(Decimal::fromVariant(m->value(u"workday")), Decimal(0));
    // The total is already 0 at this point; it is set to 5 so that the reset has something to
    // clear.
    m->setValue(u"workday", QVariant::fromValue(Decimal(5)));
    ui.registerWindow(QStringLiteral("getsawk"), answer(1, QDate(2026, 2, 1), QDate(2026, 2, 28)));
    w->recountButton->click();
    EXPECT_EQ(Decimal::fromVariant(m->value(u"workday")), Decimal(0));
    done(w);
}

// Copies an applicant's data over an employee being edited. The question depends on page 5 alone:
// the first copy runs unasked although a family line exists, because the employment view is still
// empty.
TEST_P(SalesWindow, ApplicantCopyAsksOnlyWhenTheFirstEmploymentLineHasANumber)
{
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("原名")}, {"salaryb", QVariant::fromValue(Decimal(30000))}});
    insert("SAFAM", {{"salesno", "E0001"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"famname", QStringLiteral("舊眷")}});
    insert("INTVIEW", {{"tradeno", "T01"}, {"salesname", QStringLiteral("應徵者")}, {"idno", "B123456780"}});
    insert("INTCOM", {{"tradeno", "T01"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"befcom", QStringLiteral("某公司")}});
    ui.registerWindow(QStringLiteral("getint"), ui::test::answering(QStringLiteral("T01       ")));
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ui.boxes.clear();
    w->talentClicked();
    EXPECT_TRUE(ui.boxes.shown().isEmpty());   // page 5 was empty: no question
    EXPECT_EQ(w->salesname->value(), QStringLiteral("應徵者"));
    EXPECT_EQ(w->records()->main()->text(u"idno").trimmed(), QStringLiteral("B123456780"));
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"salaryb")), Decimal(30000));   // not one of the 48
    EXPECT_EQ(w->records()->item(1)->rowCount(), 1);
    // The employee had one family line before. The copy replaces the view's lines with the
    // applicant's and does not append to them.
    EXPECT_EQ(w->records()->item(2)->rowCount(), 0);   // the applicant has no family lines
    // Now page 5's first line has a number: asked, and No changes nothing.
    ui.boxes.answer(button::No);
    // The name is changed first so that a second copy would show, since it would put the
    // applicant's name back.
    type(w, "salesname", QStringLiteral("改過"));
    w->talentClicked();
    EXPECT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(w->records()->main()->text(u"salesname").trimmed(), QStringLiteral("改過"));
    done(w);
}

// The browse list and the deletion share one setup: E0002 carries the leftmark and must not be
// listed, and E0003 has lines in two tables that must go with its record.
TEST_P(SalesWindow, BrowseLeavesOutTransferredAndDeleteRemovesTheLines)
{
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("甲")}});
    employee("E0002", {{"salesname", QStringLiteral("乙")}, {"leftmark", 1}});
    employee("E0003", {{"salesname", QStringLiteral("丙")}, {"deptno", "D01"}});
    insert("SAITEM", {{"salesno", "E0003"}, {"sitemno", "A01"}});
    insert("SAFAM", {{"salesno", "E0003"}, {"line_no", QVariant::fromValue(Decimal(1))}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QStringList listed;
    QString deptName;
    // The handler is registered before browse() because that call blocks until the browse window
    // closes. It reads the list, moves to E0003 and takes it, which also ends the wait.
    qevra::test::whenModal<ui::SortedBrowseWindow>([&](ui::SortedBrowseWindow *b) {
        QAbstractItemModel *model = b->Showgrid1->Grid1->model();
        for (int r = 0; r < model->rowCount(); ++r)
            listed << model->index(r, 0).data().toString().trimmed();
        // The last listed row is E0003, with department D01. The column shows the department's
        // name instead of the stored code.
        deptName = model->index(model->rowCount() - 1, 6).data().toString().trimmed();
        b->quickSearch(QStringLiteral("E0003"));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browse();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("E0001"), QStringLiteral("E0003")}));
    EXPECT_EQ(deptName, QStringLiteral("管理部"));
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("E0003"));
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    // Deleting asks first, so the Yes has to be waiting before the click.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("SALES", "salesno = ?", {"E0003"}), 0);
    EXPECT_EQ(count("SAITEM"), 0);
    EXPECT_EQ(count("SAFAM"), 0);
    done(w);
}

// The chosen picture is copied into the jpg folder and the record keeps the bare file name, so the
// photo doesn't depend on the place it was picked from.
TEST_P(SalesWindow, APhotoFromALongPathLandsInJpgAndShowsAfterReopening)
{
    UiEnv ui;
    employee("E0001");
    const QString chosen = picture(m_dir + QStringLiteral("/My Pictures/staff/2026/employee-portrait-large.jpg"), Qt::darkGreen);
    ASSERT_GT(chosen.size(), 30);
    // pictureChooser() gives access to a hook shared by the class, replaced here so that no file
    // dialog opens. The lambda holds its own copy of the path. The hook outlives the window and is
    // cleared at the end of the test.
    EmployeeWindow::pictureChooser() = [chosen](QWidget *) { return chosen; };
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    w->photoButton->click();
    save(ui, w);
    const QString stored = field("SALES", "photopath", "E0001");
    EXPECT_FALSE(stored.contains(u'/'));
    // The folder is relative, so it is looked up under the working directory of the test run.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("jpg/") + stored)) << stored.toStdString();
    done(w);
    // With the source file gone, the reopened window can get the picture from the stored copy
    // alone.
    QFile::remove(chosen);
    w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_FALSE(w->photo->pixmap().isNull());
    EXPECT_EQ(w->photo->pixmap().size(), QSize(64, 80));
    done(w);
    EmployeeWindow::pictureChooser() = nullptr;
}

// The first half needs a sealed value that can't be opened here: the box is read-only, and saving
// another field must leave the stored text unchanged. The second half types a new code for another
// employee.
TEST_P(SalesWindow, AStationWithoutTheKeyShowsTheCodeUnavailableAndKeepsIt)
{
    UiEnv ui;
    const QString sealed = QStringLiteral("sealed:1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    employee("E0001", {{"password", sealed}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(w->shownVerificationCode());
    EXPECT_TRUE(w->password->Text1->isReadOnly());
    w->cmdmenu1->editbtn->click();
    type(w, "salesname", QStringLiteral("改名"));
    save(ui, w);
    EXPECT_EQ(field("SALES", "salesname", "E0001"), QStringLiteral("改名"));
    EXPECT_EQ(field("SALES", "password", "E0001"), sealed);
    done(w);

    // A code typed on a station with the key is stored sealed, shown in clear.
    employee("E0002");
    w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // findKey() moves the records and refresh() brings the boxes along. Without the second call
    // they could still show the employee the window opened on.
    ASSERT_TRUE(w->records()->findKey(QStringLiteral("E0002")));
    w->refresh();
    w->cmdmenu1->editbtn->click();
    w->password->Text1->setFocus();
    QTest::keyClicks(w->password->Text1, QStringLiteral("abc123"));
    save(ui, w);
    const QString stored = field("SALES", "password", "E0002");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("sealed:"))) << stored.toStdString();
    // The code was typed in lower case and is shown back as ABC123. The stored text must not
    // contain it in readable form.
    EXPECT_FALSE(stored.contains(QStringLiteral("ABC123")));
    EXPECT_EQ(w->shownVerificationCode(), QStringLiteral("ABC123"));
    done(w);
}

// What the clerk types on the first page shows whole, the captions beside
// the boxes are not covered, and the standing items show their headings.
TEST_P(SalesWindow, FirstPageShowsTypedValuesCaptionsAndHeadingsWhole)
{
    UiEnv ui;
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    QWidget *page = w->pages->widget(0);
    const struct {
        const char *box, *text;
    } typed[] = {{"idno", "A123456789"}, {"startdate", "0114.03.01"}, {"leftdate", "0114.12.31"},
                 {"birthdate", "0070.10.25"}, {"datadate", "0114.03.01"}, {"tel", "02-23456789#1234"}};
    for (const auto &t : typed) {
        ui::GetKey *b = box(w, t.box);
        b->Text1->setFocus();
        // Selecting first makes the typing replace what the box holds, such as a date filled in on
        // entry.
        b->Text1->selectAll();
        QTest::keyClicks(b->Text1, QString::fromLatin1(t.text));
        EXPECT_EQ(b->value(), QString::fromLatin1(t.text)) << t.box;
        // With the cursor after the last character the first still stands at
        // the box's left edge: the text did not scroll.
        b->Text1->end(false);
        // cursorPositionAt() gives an index into the whole text. If the box had scrolled by two
        // characters, the point near the left edge would give about 2 instead of 0.
        EXPECT_EQ(b->Text1->cursorPositionAt(QPoint(b->Text1->contentsRect().left() + 4, b->Text1->height() / 2)), 0)
            << t.box << " cuts " << t.text;
    }
    // A caption's text against every other control of the page.
    for (const char *caption : {"證  號  別", "學        歷", "專        長"}) {
        QLabel *label = nullptr;
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(caption))
                label = l;
        ASSERT_TRUE(label) << caption;
        // The width of the text is measured, not that of the label: a label may reach under a
        // neighbouring box as long as its words don't.
        const int text = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(text, label->contentsRect().width()) << caption;
        const QRect drawn(label->mapTo(page, QPoint(0, 0)), QSize(text, label->height()));
        // Labels and boxes may have different parents, so both rectangles are mapped to the page
        // before they are compared. Visible edit and list boxes count, except one that contains
        // the label or sits directly in the label's grandparent.
        for (QWidget *other : page->findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(other) || qobject_cast<QComboBox *>(other)) && other->isVisible()
                && !other->isAncestorOf(label) && other->parentWidget() != label->parentWidget()->parentWidget())
                EXPECT_FALSE(drawn.intersects(QRect(other->mapTo(page, QPoint(0, 0)), other->size())))
                    << caption << " under " << other->objectName().toStdString();
    }
    // The page is brought forward and the events processed, so the header has its laid-out column
    // widths when it is measured.
    w->pages->setCurrentIndex(2);
    QApplication::processEvents();
    const QHeaderView *header = w->items->Grid1->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString heading = w->items->model()->headerData(c, Qt::Horizontal).toString();
        // The style draws a margin on both sides of a heading. A text 60 pixels wide with a margin
        // of 4 therefore needs a column of at least 68.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        EXPECT_LE(header->fontMetrics().horizontalAdvance(heading) + 2 * margin, header->sectionSize(c))
            << heading.toStdString();
    }
    w->cmdmenu1->abortbtn->click();
    done(w);
}

// TEST_P bodies don't run until their suite is instantiated. This covers the tests of SalesWindow;
// the derived fixture below is a suite of its own and has its own line.
QEVRA_UI_BOTH_BACKENDS(SalesWindow);

} // namespace

namespace {

// Adds nothing to the base. It gives the tests below a separate suite name while they keep helpers
// such as line().
class SalesPage3 : public SalesWindow {};

// Both grids fill a cell when it is entered, provided the line still holds 0: the pay item grid
// looks up the item's default amount, and the family grid uses the line's position.
TEST_P(SalesPage3, CodeCellFillsTheDefaultAndLineNumbersTakeTheirPlace)
{
    UiEnv ui;
    employee("E0001");
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    w->pages->setCurrentIndex(2);
    db::Cursor *items = w->records()->item(0);
    line(items, {{"sitemno", "A01"}});
    line(items, {{"sitemno", "A02"}});
    // The lines were added through the cursor, behind the grid's back. It must be refreshed before
    // row 1 can be addressed in its model.
    w->items->refresh();
    // Entering the code cell of a 0 line gives it the item's default.
    w->items->Grid1->setCurrentIndex(w->items->Grid1->model()->index(1, 1));
    // The code cell is entered from the cell beside it, because setting an index that is already
    // current changes nothing and would not count as entering.
    w->items->Grid1->setCurrentIndex(w->items->Grid1->model()->index(1, 0));
    // Rows count from 0, so this is the A02 line.
    items->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(items->value(u"payprice")), Decimal(2400));
    // A line with an amount keeps it.
    items->setValue(u"payprice", QVariant::fromValue(Decimal(100)));
    // The cursor goes up to the first line and back so that the code cell is entered a second
    // time, now with 100 in the amount.
    w->items->Grid1->setCurrentIndex(w->items->Grid1->model()->index(0, 0));
    w->items->Grid1->setCurrentIndex(w->items->Grid1->model()->index(1, 0));
    items->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(items->value(u"payprice")), Decimal(100));

    // Page 6: the "項次" cell of a line at 0 takes its place in the list.
    w->pages->setCurrentIndex(5);
    db::Cursor *family = w->records()->item(2);
    line(family, {{"line_no", QVariant::fromValue(Decimal(5))}, {"famname", QStringLiteral("甲")}});
    line(family, {{"famname", QStringLiteral("乙")}});
    w->family->refresh();
    w->family->Grid1->setCurrentIndex(w->family->Grid1->model()->index(1, 1));
    w->family->Grid1->setCurrentIndex(w->family->Grid1->model()->index(1, 0));
    family->goTo(1);
    // The line stands second in the list and gets 2. The number is its position, not one more than
    // the 5 above it.
    EXPECT_EQ(Decimal::fromVariant(family->value(u"line_no")), Decimal(2));
    family->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(family->value(u"line_no")), Decimal(5));   // typed: kept
    done(w);
}

// Opens the real chooser three times through the window registry: a number set directly, a number
// fetched by the lookup of its key box, and a cancel. The result is the chosen number, or NOSHOW.
TEST_P(SalesPage3, StructureChooserTakesAStoredNumberOnly)
{
    UiEnv ui;
    employee("E0001");
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Registered ahead of openModal(), which does not return until a handler has closed the
    // chooser.
    qevra::test::whenModal<StructureChooser>([](StructureChooser *c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("薪資結構查詢視窗"));
        c->number->setValue(QStringLiteral("S01"));
        c->okbtn->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(QStringLiteral("getstur"), {}, w->structureButton).trimmed(),
              QStringLiteral("S01"));
    // Its key box looks the structure up in seekpayex, opened by name.
    QVariantList seen;
    ui.registerWindow(QStringLiteral("seekpayex"), ui::test::answering(QStringLiteral("S01       "), &seen));
    qevra::test::whenModal<StructureChooser>([](StructureChooser *c) {
        c->number->Text1->lookup();
        EXPECT_EQ(c->number->value().trimmed(), QStringLiteral("S01"));
        c->okbtn->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(QStringLiteral("getstur"), {}, w->structureButton).trimmed(),
              QStringLiteral("S01"));
    EXPECT_FALSE(seen.isEmpty());
    qevra::test::whenModal<StructureChooser>([](StructureChooser *c) { c->cancelbtn->click(); });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(QStringLiteral("getstur"), {}, w->structureButton),
              QStringLiteral("NOSHOW"));
    done(w);
}

// Two duplicate checks run as the clerk leaves a box. An ID number held by another employee brings
// a warning and stays in the box; a card number in use is reported with its holder's number.
TEST_P(SalesPage3, IdWarnsAndACardHeldElsewhereIsRefusedWhenTheBoxesAreLeft)
{
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("甲")}, {"idno", "A123456789"}, {"incardno", "C77"}});
    employee("E0002", {{"salesname", QStringLiteral("乙")}});
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // E0001 owns both values, so the edit has to take place on E0002 for them to belong to
    // somebody else.
    ASSERT_TRUE(w->records()->findKey(QStringLiteral("E0002")));
    w->refresh();
    w->cmdmenu1->editbtn->click();
    ui.boxes.clear();
    // The lower-case entry is turned into A123456789 before the comparison, otherwise it would not
    // match the stored number.
    type(w, "idno", QStringLiteral("a123456789"));   // upper case, another employee's
    ASSERT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(ui.boxes.shown().first().kind, u'W');
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("E0001")));
    EXPECT_EQ(w->idno->value(), QStringLiteral("A123456789"));   // a warning: the value stays
    ui.boxes.clear();
    // As with the ID number, c77 has to match the stored C77 whatever its case. The boxes were
    // cleared first, so the single message belongs to the card.
    type(w, "incardno", QStringLiteral("c77"));
    ASSERT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(ui.messages().first(), QStringLiteral(" 此卡號已被E0001使用").trimmed());
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(SalesPage3);

} // namespace
