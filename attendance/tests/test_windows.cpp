// The attendance windows driven offscreen: the converters, the shift table,
// the rest-day calendar, the note calculation and the rebuild windows.
#include "attendance/converterwindows.h"
#include "attendance/counterrebuild.h"
#include "attendance/holidaywindow.h"
#include "attendance/notecalc.h"
#include "attendance/rebuildwindows.h"
#include "attendance/windows.h"
#include "attendance/witemwindow.h"
#include "database/cursor.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "runtime/installation.h"
#include "runtime/script/scripthost.h"
#include "attendance/tests/refusewrite.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::attendance;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// The registry is shared by the whole test program, and any test may be the first to run. The
// presence of gethour stands for the whole set, so the windows are registered a single time.
void registerOnce()
{
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("gethour")))
        registerWindows();
}

// Answers are compared as numbers, not as text, so a different count of decimals does not matter.
Decimal dec(const QString &s) { return Decimal::fromString(s); }

// Opens a converter modally, lets `act` work in it and gives back its answer.
template <class W>
QString converse(const QString &name, const QVariantList &args, std::function<void(W *)> act)
{
    // The windows must be registered before one is opened by name, and the handler must be in
    // place before openModal, which does not return until the window closes. For that reason act
    // has to end by closing the window, through its confirm or quit button.
    registerOnce();
    whenModal<W>(std::move(act));
    return ui::WindowRegistry::instance().openModal(name, args, nullptr);
}

// Text set from code does not count as a finished edit, so the signal is emitted by hand to make
// the window take the new value.
void type(ui::STextBox *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    emit box->editingFinished();
}

} // namespace

TEST(Converters, DayConverterShowsConfirmsAndQuits)
{
    UiEnv ui;
    // Flag 273 sets the decimals of the converted result: with 2 an answer such as 0.5625 becomes
    // 0.56, with 0 it becomes a whole number.
    ui.flag(273, "2");
    QString shown;
    // The arguments are minutes, hours, hours per day and the mode. 4 hours of 8 show as 0.50;
    // with 30 minutes more it is 4.5 / 8 = 0.5625, answered as 0.56.
    const QString days = converse<GethourWindow>(QStringLiteral("gethour"), {0, 4, 8, 3}, [&](GethourWindow *w) {
        shown = w->days->text();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("換算天數顯示視窗"));
        type(w->minutes, QStringLiteral("30"));
        w->surebtn->click();
    });
    EXPECT_EQ(shown, QStringLiteral("0.50"));
    EXPECT_EQ(dec(days), dec(QStringLiteral("0.56")));

    // A new hours per day shows on confirm, not before.
    const QString perDay = converse<GethourWindow>(QStringLiteral("gethour"), {0, 4, 8, 3}, [&](GethourWindow *w) {
        // The text is set without the editing signal, so the shown days stay at 4 / 8. The confirm
        // button reads the box itself and answers 4 / 4 = 1.
        w->perday->setText(QStringLiteral("4"));
        shown = w->days->text();
        w->surebtn->click();
    });
    EXPECT_EQ(shown, QStringLiteral("0.50"));
    EXPECT_EQ(dec(perDay), dec(QStringLiteral("1")));

    // Quitting answers -999, which the caller can tell from a conversion that really came to 0.
    EXPECT_EQ(converse<GethourWindow>(QStringLiteral("gethour"), {0, 4, 8, 3},
                                      [](GethourWindow *w) { w->quitbtn->click(); }),
              QStringLiteral("-999"));
}

TEST(Converters, AnswersOfEachWindow)
{
    UiEnv ui;
    ui.flag(273, "2");
    // A generic lambda, because it serves converter classes that differ in type but share the
    // confirm button.
    auto confirm = [](auto *w) { w->surebtn->click(); };
    // 90 minutes are 1.5 hours, and 1.5 / 8 = 0.1875 rounds up to 0.19.
    EXPECT_EQ(dec(converse<GethourWindow>(QStringLiteral("gethour"), {90, 0, 8, 3}, confirm)), dec(u"0.19"_s));
    // Minutes to hours: 80 / 60 = 1.333 becomes 1.33.
    EXPECT_EQ(dec(converse<GetminWindow>(QStringLiteral("getmin"), {80, 3}, confirm)), dec(u"1.33"_s));
    EXPECT_EQ(dec(converse<GetothWindow>(QStringLiteral("getoth"), {3}, [](GetothWindow *w) {
                  EXPECT_EQ(dec(w->total->text()), Decimal(0));
                  type(w->total, QStringLiteral("3.25"));
                  w->surebtn->click();
              })),
              dec(u"3.25"_s));
    // Negative hours are converted like positive ones: -4 / 8 = -0.5. The text is passed on
    // through an initialised capture, since a structured binding cannot be captured by name before
    // C++20.
    for (const auto &[hours, days] : {std::pair{"12", "1.5"}, {"-4", "-0.5"}})
        EXPECT_EQ(dec(converse<Gethour2Window>(QStringLiteral("gethour2"), {}, [h = QString::fromLatin1(hours)](Gethour2Window *w) {
                      EXPECT_EQ(w->perday->text(), QStringLiteral("8"));
                      type(w->hours, h);
                      w->surebtn->click();
                  })),
                  dec(QString::fromLatin1(days)))
            << hours;
    EXPECT_EQ(dec(converse<Gethour1oldWindow>(QStringLiteral("gethour1old"), {6, 8, 3}, confirm)), dec(u"0.75"_s));
    // With 0 hours per day the answer is 0, so the division must not be attempted.
    EXPECT_EQ(dec(converse<Gethour1oldWindow>(QStringLiteral("gethour1old"), {6, 0, 3}, confirm)), Decimal(0));
    // The four windows are handled through their common base class. The handler is set again for
    // each window, since it serves one opening.
    for (const char *name : {"getmin", "getoth", "gethour2", "gethour1old"}) {
        registerOnce();
        whenModal<ConverterWindow>([](ConverterWindow *w) { w->quitbtn->click(); });
        EXPECT_EQ(ui::WindowRegistry::instance().openModal(QString::fromLatin1(name), {0, 0, 3}, nullptr),
                  QStringLiteral("-999"))
            << name;
    }

    // Without decimals 0.1875 becomes 0, and below 10 / 8 = 1.25 becomes 1.
    ui.flag(273, "0");
    EXPECT_EQ(dec(converse<GethourWindow>(QStringLiteral("gethour"), {90, 0, 8, 3}, confirm)), Decimal(0));
    EXPECT_EQ(dec(converse<Gethour2Window>(QStringLiteral("gethour2"), {}, [](Gethour2Window *w) {
                  type(w->hours, QStringLiteral("10"));
                  w->surebtn->click();
              })),
              Decimal(1));
}

TEST(Converters, ViewingModeOffersOnlyQuit)
{
    UiEnv ui;
    ui.flag(273, "2");
    // Mode 2 as the last argument means viewing, where 3 in the other tests allowed input. The
    // click on the disabled confirm button must not close the window, or the answer would be a
    // number of days instead of -999.
    EXPECT_EQ(converse<GethourWindow>(QStringLiteral("gethour"), {0, 4, 8, 2}, [](GethourWindow *w) {
                  EXPECT_FALSE(w->surebtn->isEnabled());
                  EXPECT_TRUE(w->quitbtn->isEnabled());
                  EXPECT_TRUE(w->hours->isReadOnly());
                  EXPECT_TRUE(w->perday->isReadOnly());
                  w->surebtn->click();   // does nothing
                  w->quitbtn->click();
              }),
              QStringLiteral("-999"));
}

// ------------------------------------------------------------------ windows on a store

namespace {

// Gives the window tests a store with the attendance tables and views, and two readers that go
// straight to the database. They show what was really written, as opposed to what a window still
// holds in its buffer.
class AttendanceWindows : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base class can come back without a database; then there is nothing to set up.
        if (!db)
            return;
        tables({"WITEM", "HOLIDAY", "HOLITEM", "SALES", "WKDAY", "WKDITEM", "TYM"});
        views({"WITEM_V", "HOLIDAY_V", "HOLITEM_V", "HOLIDAY_SV", "WKDAY_V", "WKDITEM_V"});
        registerOnce();
        // Windows ask this service for their database, so it has to point at the store of the
        // current test before any of them opens.
        ui::windowServices().database = [this] { return db; };
    }
    // A failed query gives -1, so it cannot pass for a table with no matching rows. The condition
    // is put into the statement as it stands; values belong in params.
    int count(const char *table, const QString &where = {}, const QVariantList &params = {})
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 %2")
                                     .arg(db::Database::quote(QString::fromLatin1(table)), where),
                                 params);
        return c ? c->value(0).toInt() : -1;
    }
    // Gives the field of the first matching row, or a null value if the query fails or finds
    // nothing.
    QVariant stored(const char *table, const char *field, const char *keyField, const QString &key)
    {
        const auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(QString::fromLatin1(field), db::Database::quote(QString::fromLatin1(table)),
                                          QString::fromLatin1(keyField)),
                                 {key});
        return c && c->rowCount() ? c->value(0) : QVariant();
    }
};

} // namespace

TEST_P(AttendanceWindows, ShiftTableStoresCapitalsKeepsHiddenFieldsAndRefusesATwiceUsedCode)
{
    UiEnv ui;
    // The record has working hours, a number and times that the grid does not show; they are
    // compared again after the save.
    insert("WITEM", {{"worktype", "A"}, {"workname", QStringLiteral("日班")}, {"workno", "W01"},
                     {"whours", QVariant::fromValue(dec(u"7.5"_s))}, {"lbtime", "12:00"}, {"ablate", 3}});
    auto *w = new WitemWindow;
    // The pair is the window's column and row in the menu, from which it takes its rights.
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 2));
    // A window may release itself while opening, so this is checked before its controls are used.
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("公司班別建立管理系統"));
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->rowCount(), 1);

    w->cmdmenu1->editbtn->click();
    // The flag is 1 while adding, 2 while viewing and 3 while editing.
    ASSERT_EQ(w->pcondflag(), 3);
    v->setValue(u"workname", QStringLiteral("早班"));
    // The new line becomes the current one and setValue writes to the current line, so each append
    // has to come before the values meant for it.
    w->xbrowse1->appendLine();
    v->setValue(u"worktype", QStringLiteral("n1"));
    v->setValue(u"worktime", QVariant::fromValue(dec(u"7.5"_s)));
    w->xbrowse1->appendLine();
    // The codes are compared after being turned into capitals, so this line collides with the
    // first. The save must then write none of the three lines: the table still has one row with
    // its old name.
    v->setValue(u"worktype", QStringLiteral("a"));   // A again, in lower case
    w->cmdmenu1->savebtn->click();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral(" A "))) << ui.messages().last().toStdString();
    EXPECT_EQ(w->pcondflag(), 3);                    // still editing, the edits kept
    EXPECT_EQ(v->rowCount(), 3);
    EXPECT_EQ(count("WITEM"), 1);
    EXPECT_EQ(stored("WITEM", "workname", "worktype", u"A"_s).toString().trimmed(), QStringLiteral("日班"));

    // Positions count from 0, so this is the line with the second A. Blanking its code removes the
    // clash, and two lines remain to be saved: A with its new name and n1, stored as N1.
    v->goTo(2);
    v->setValue(u"worktype", QString());             // a blank code is dropped
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(count("WITEM"), 2);
    EXPECT_EQ(count("WITEM", u"WHERE worktype = ?"_s, {u"N1"_s}), 1);
    EXPECT_EQ(stored("WITEM", "workname", "worktype", u"A"_s).toString().trimmed(), QStringLiteral("早班"));
    // The fields the grid does not show stay as stored.
    EXPECT_EQ(Decimal::fromVariant(stored("WITEM", "whours", "worktype", u"A"_s)), dec(u"7.5"_s));
    EXPECT_EQ(stored("WITEM", "workno", "worktype", u"A"_s).toString().trimmed(), QStringLiteral("W01"));
    EXPECT_EQ(stored("WITEM", "lbtime", "worktype", u"A"_s).toString().trimmed(), QStringLiteral("12:00"));
    EXPECT_EQ(Decimal::fromVariant(stored("WITEM", "ablate", "worktype", u"A"_s)), Decimal(3));
    w->release();
}

TEST_P(AttendanceWindows, CalendarFillsWeekendsDropsUnnumberedLinesAndKeepsUndatedOnes)
{
    UiEnv ui;
    auto *w = new HolidayWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 1));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("公休日期建立系統"));
    // The key depends on the date mode: March 2025 is 202503 or, in the Taiwan era, 011403. Taking
    // it from monthKey lets the test hold in both.
    const QString march = datetext::monthKey(QDate(2025, 3, 1), run().dateMode());

    w->weekbtn->click();                              // viewing: nothing
    EXPECT_TRUE(ui.messages().isEmpty());
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // A blank month is answered with a request to enter one, before any line is made.
    w->fgetkey1->setValue(QString());
    w->weekbtn->click();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入月份"));

    // In both date modes the first four characters are the year, so this is month 13 of the same
    // year and yields no days.
    w->fgetkey1->setValue(march.left(4) + QStringLiteral("13"));
    w->weekbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無資料"));

    w->fgetkey1->setValue(march);
    w->weekbtn->click();
    db::Cursor *lines = w->records()->item(0);
    // March 2025 starts on a Saturday, which gives five Saturdays and five Sundays. Their lines
    // are numbered from 1 in date order.
    ASSERT_EQ(lines->rowCount(), 10);
    QList<int> days;
    for (int i = 0; i < lines->rowCount(); ++i) {
        lines->goTo(i);
        days << lines->value(u"holdate").toDate().day();
        EXPECT_EQ(Decimal::fromVariant(lines->value(u"line_no")), Decimal(i + 1));
    }
    EXPECT_EQ(days, (QList<int>{1, 2, 8, 9, 15, 16, 22, 23, 29, 30}));

    // Filling again asks first; No leaves the lines.
    ui.boxes.answer(button::No);
    w->weekbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此單已有資料,是否刪除重新抓入"));
    // A refused refill leaves the ten lines as they were, neither cleared nor doubled.
    EXPECT_EQ(lines->rowCount(), 10);

    w->xbrowse1->appendLine();                         // typed by hand, left at 0: dropped
    // The number decides whether a line is kept: 0 drops this one in spite of its note, while the
    // line below is stored without a date because it has number 11.
    lines->setValue(u"line_no", 0);
    lines->setValue(u"holdnote", QStringLiteral("手動"));
    w->xbrowse1->appendLine();                         // numbered, no date: kept
    lines->setValue(u"line_no", 11);
    // The answer is laid ready before the click, because the question comes up during the save.
    ui.boxes.answer(button::No);                       // no further month
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("HOLIDAY"), 1);
    // Ten weekend days and the numbered line without a date make 11.
    EXPECT_EQ(count("HOLITEM", u"WHERE hmonth = ?"_s, {march}), 11);
    EXPECT_EQ(count("HOLITEM", u"WHERE holdnote = ?"_s, {u"手動"_s}), 0);
    EXPECT_EQ(Decimal::fromVariant(stored("HOLIDAY", "monthday", "hmonth", march)), Decimal(31));
    // The working days are the 31 days of the month less the 11 lines kept, so the undated line
    // counts as a rest day and the dropped one does not.
    EXPECT_EQ(Decimal::fromVariant(stored("HOLIDAY", "hwkday", "hmonth", march)), Decimal(20));
    w->release();
}

// The buttons these windows do not offer stay off after a save or an undo
// brings the bar back to viewing.
TEST_P(AttendanceWindows, CalendarAndShiftTableKeepTheirMissingButtonsOffAfterSaveAndUndo)
{
    UiEnv ui;
    // One shift is enough for the table window to have something to view and edit.
    insert("WITEM", {{"worktype", "A"}, {"workname", QStringLiteral("日班")}});
    auto *cal = new HolidayWindow;
    cal->openWindow(ui::StdForms::OpenArgs::pair(3, 1));
    ASSERT_FALSE(cal->isReleased());
    auto *shifts = new WitemWindow;
    shifts->openWindow(ui::StdForms::OpenArgs::pair(3, 2));
    ASSERT_FALSE(shifts->isReleased());
    // Checks the calendar's bar in viewing mode: no printing, but searching is offered. The step
    // is put into the trace, so a failure tells after which action the state was wrong.
    auto calOff = [cal](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(cal->pcondflag(), 2);
        EXPECT_FALSE(cal->cmdmenu1->prnbtn->isEnabled());
        EXPECT_TRUE(cal->cmdmenu1->seabtn->isEnabled());
    };
    // The shift table offers neither printing nor searching. Editing must be on, so a bar that was
    // simply switched off as a whole would not pass.
    auto shiftsOff = [shifts](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(shifts->pcondflag(), 2);
        EXPECT_FALSE(shifts->cmdmenu1->prnbtn->isEnabled());
        EXPECT_FALSE(shifts->cmdmenu1->seabtn->isEnabled());
        EXPECT_TRUE(shifts->cmdmenu1->editbtn->isEnabled());
    };
    // The state right after opening is the one each later step has to come back to.
    calOff("opened");
    cal->cmdmenu1->newbtn->click();
    cal->fgetkey1->setValue(datetext::monthKey(QDate(2025, 4, 1), run().dateMode()));
    ui.boxes.answer(button::No);   // no further month
    cal->cmdmenu1->savebtn->click();
    // The save is confirmed in the table first; otherwise the next check might look at a bar that
    // was never taken through a save.
    ASSERT_EQ(count("HOLIDAY"), 1) << ui.messages().join(u'|').toStdString();
    calOff("saved");
    cal->cmdmenu1->newbtn->click();
    cal->cmdmenu1->abortbtn->click();
    calOff("undone");
    // A cancelled query also ends in viewing mode and goes through the same check.
    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) { q->cancelbtn->click(); });
    cal->cmdmenu1->seabtn->click();
    calOff("queried");

    shiftsOff("opened");
    shifts->cmdmenu1->editbtn->click();
    // Saving without a change is accepted and reported like any other save.
    shifts->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    shiftsOff("saved");
    shifts->cmdmenu1->editbtn->click();
    shifts->cmdmenu1->abortbtn->click();
    shiftsOff("undone");
    cal->release();
    shifts->release();
}

TEST_P(AttendanceWindows, CalendarQueryAndBrowseMoveToTheChosenMonth)
{
    UiEnv ui;
    // Three months, of which the second alone has a line, so the line count tells whether the
    // lines followed the header.
    for (const char *m : {"202501", "202502", "202503"})
        insert("HOLIDAY", {{"hmonth", m}, {"monthday", 30}});
    insert("HOLITEM", {{"hmonth", "202502"}, {"line_no", 1}, {"holdate", QDate(2025, 2, 1)}});
    auto *w = new HolidayWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 1));
    ASSERT_FALSE(w->isReleased());
    // The window opens on the first month in key order.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("202501"));

    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        EXPECT_EQ(q->windowTitle(), QStringLiteral("公休日期設定查詢視窗"));
        // The query window has its own box called fgetkey1. It is looked up below q, so the box of
        // the same name in the calendar is not touched.
        q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QStringLiteral("202502"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("202502"));
    // The lines were loaded along with the month: 202502 has one.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    // The month found is also kept in the run's values under cHmonth.
    EXPECT_EQ(run().value(u"cHmonth").toString().trimmed(), QStringLiteral("202502"));

    // Cancelling must leave the month chosen before, not return to the first.
    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) { q->cancelbtn->click(); });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("202502"));

    // The browse window is the second way to move: the search goes to the month, and the grid's
    // button takes it over into the calendar.
    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("公休日期資料瀏覽"));
        b->quickSearch(QStringLiteral("202503"));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("202503"));
    w->release();
}

TEST_P(AttendanceWindows, NoteCalculationRunsTheScriptOnTheSlipLinesBuffer)
{
    UiEnv ui;
    insert("WKDAY", {{"tradeno", "W0001"}, {"salesno", "E001"}});
    for (int d = 1; d <= 2; ++d)
        insert("WKDITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"tradedate", QDate(2026, 3, d)},
                           {"ot1h", QVariant::fromValue(Decimal(d))}});
    // The view is opened for one slip number, which gives the buffer the calculation works on.
    auto lines = db->openView(*db::findView(u"WKDITEM_V"), QStringLiteral("W0001"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->rowCount(), 2);
    // The folder starts empty, so the first calls meet a host without a program.
    const QString prg = qevra::test::freshDir(QStringLiteral("adjpnote"));
    script::ScriptHost host(prg);
    ui::StdForms slip(QStringLiteral("wkday"));
    slip.setObjectName(QStringLiteral("wkday"));
    NamedValues caller;
    // The script sees the caller's variables: it reads nFactor and writes seenWindow, so
    // seenWindow has to exist here to receive the name.
    caller.set(QStringLiteral("seenWindow"), Value(QString()));
    caller.set(QStringLiteral("nFactor"), Value(Decimal(3)));
    Scopes scopes{&caller};

    // The mode is checked before the program is looked for. The program is missing here as well,
    // yet viewing mode is what gets reported.
    EXPECT_EQ(runNoteCalculation(host, 2, &slip, *lines, &scopes), NoteCalc::NotEditing);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("本功能請於新增或修改狀態下方能執行!"));
    EXPECT_EQ(runNoteCalculation(host, 3, &slip, *lines, &scopes), NoteCalc::Missing);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("計算程式未建立,請於調整功能中建立!"));

    // Replaces the program on disk. The same host runs both versions below, so it has to take up a
    // changed file without being made anew.
    auto write = [&](const char *source) {
        QFile f(QDir(prg).filePath(QStringLiteral("Adj_pnote.js")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source);
    };
    // The script reaches the buffer through the alias handed to it and deliberately ends on the
    // last line, which shows that the runner, not the script, goes back to the first.
    write("var c = cursor(lcAdj_alias);\n"
          "for (c.goTop(); !c.eof(); c.skip(1)) c.pnote1 = c.ot1h * nFactor;\n"
          "c.goBottom();\n"
          "seenWindow = ooKey.objectName;\n");
    // Success adds no message, unlike the other outcomes.
    const int shown = int(ui.messages().size());
    EXPECT_EQ(runNoteCalculation(host, 1, &slip, *lines, &scopes), NoteCalc::Done);
    EXPECT_EQ(int(ui.messages().size()), shown);
    EXPECT_EQ(lines->position(), 0);                  // back on the first line
    // Each line is its ot1h times the factor: 1 * 3 = 3 here and 2 * 3 = 6 on the next.
    EXPECT_EQ(lines->value(u"pnote1").value<Decimal>(), Decimal(3));
    lines->goTo(1);
    EXPECT_EQ(lines->value(u"pnote1").value<Decimal>(), Decimal(6));
    EXPECT_EQ(caller.text(u"seenWindow"), QStringLiteral("wkday"));
    EXPECT_EQ(count("WKDITEM", u"WHERE pnote1 <> 0"_s), 0);   // nothing written before the save

    // The first statement works and the second fails. What the script had already changed is not
    // taken back, and the notes from the earlier run stay too, all of it in the buffer and none in
    // the table.
    write("wkditem_v.pnote2 = 9;\nundefinedRoutine();\n");
    EXPECT_EQ(runNoteCalculation(host, 3, &slip, *lines, &scopes), NoteCalc::Failed);
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("調整程式"))) << ui.messages().last().toStdString();
    EXPECT_EQ(lines->value(u"pnote2").value<Decimal>(), Decimal(9));   // the buffer stays
    lines->goTo(1);
    EXPECT_EQ(lines->value(u"pnote1").value<Decimal>(), Decimal(6));
    EXPECT_EQ(count("WKDITEM", u"WHERE pnote2 <> 0"_s), 0);
}

TEST_P(AttendanceWindows, NoteTotalsViewOnlyAndAdjustWindowCreatesOnlyTheProgram)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("scrwkday"));
    // For the length of the test this folder counts as the installation, so programs are looked
    // for and created below it and not in a real one.
    ScopedRunEnv env{Installation(home)};
    QDir(home).mkpath(QStringLiteral("prg"));
    insert("WKDAY", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"tpnote3", QVariant::fromValue(dec(u"2.5"_s))}});
    db::DataSession session(*db);
    auto header = db->openView(*db::findView(u"WKDAY_V"));
    ASSERT_TRUE(header);
    // The session takes over the cursor under the name wkday_v, by which the totals window and the
    // code below find it.
    session.add(std::move(*header), QStringLiteral("wkday_v"));
    ui::StdForms slip(QStringLiteral("wkday"));
    slip.setSession(&session);
    // The slip is being edited, yet the totals window opened from it must be in viewing mode with
    // its boxes read-only.
    slip.setPcondflag(3);

    whenModal<WktotpnoteWindow>([](WktotpnoteWindow *t) {
        EXPECT_EQ(t->pcondflag(), 2);
        ASSERT_EQ(t->notes.size(), 15);
        EXPECT_EQ(t->notes[0]->Label1->text(), QStringLiteral("註記 1"));
        // The list counts from 0 and the fields from 1, so entry 2 shows tpnote3.
        EXPECT_EQ(dec(t->notes[2]->value()), dec(u"2.5"_s));
        EXPECT_TRUE(t->notes[2]->Text1->isReadOnly());
        t->scmdbtn1->click();
    });
    ui::WindowRegistry::instance().openModal(QStringLiteral("wktotpnote"), {3}, &slip);

    db::Cursor &lines = *session.cursor(u"wkday_v");   // any buffered cursor will do here
    // This overload takes the mode from the slip and the folder from the installation. The slip is
    // in editing mode, so the missing program is what it reports.
    EXPECT_EQ(runNoteCalculation(slip, lines), NoteCalc::Missing);   // the installation's prg folder
    EXPECT_EQ(ui.messages().last(), QStringLiteral("計算程式未建立,請於調整功能中建立!"));

    QStringList edited;
    // The hook that opens a file for editing is replaced by one that records the file name, so no
    // editor starts. It is shared state, hence the copy put back at the end.
    auto keep = ui::CustomisationWindow::editFile();
    ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited << QFileInfo(path).fileName(); };
    std::unique_ptr<ui::CustomisationWindow> adjust(ui::adjustWindow(wkdayAdjustSpec(), {}));
    adjust->okbtn->click();                            // option 1, missing: only said
    EXPECT_EQ(ui.messages().last(), QStringLiteral("欄位名稱調整檔(") + QDir::toNativeSeparators(u"prg/scr_wkday.js"_s) + QStringLiteral("),不存在"));
    // Option 3 concerns the script of the totals window. Like option 1 it reports the missing file
    // and neither opens nor creates anything.
    adjust->options->setValue(3);
    adjust->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("scr_wktotpnote")));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(QDir(home + QStringLiteral("/prg")).entryList(QDir::Files), QStringList());
    // Option 2 is the calculation program, the one file this window creates: it asks first, writes
    // the file, opens it for editing and then asks for the confirm button to be pressed.
    adjust->options->setValue(2);
    adjust->okbtn->click();
    EXPECT_EQ(edited, QStringList{QStringLiteral("adj_pnote.js")});
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("程式調整檔(") + QDir::toNativeSeparators(u"prg/adj_pnote.js"_s) + QStringLiteral("),不存在,按確定建立")));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請按確定鈕開始編譯程式!"));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/prg/adj_pnote.js")));
    // The same call reported a missing program above, so the difference comes from the file just
    // created.
    EXPECT_EQ(runNoteCalculation(slip, lines), NoteCalc::Done);   // the empty program runs
    ui::CustomisationWindow::editFile() = keep;
}

// The slip's adjust button opens scr_wkday: its option group and buttons keep
// the names the slip's site scripts address.
TEST_P(AttendanceWindows, SlipAdjustWindowKeepsTheNamesOfItsOptionsAndButtons)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("scrwkdaynames"));
    ScopedRunEnv env{Installation(home)};
    QDir(home).mkpath(QStringLiteral("prg"));
    ui::StdForms slip(QStringLiteral("wkday"));
    // The checks sit inside the handler and would be skipped without a word if the window did not
    // open; the flag turns that into a failure.
    bool opened = false;
    whenModal<ui::CustomisationWindow>([&](ui::CustomisationWindow *w) {
        opened = true;
        EXPECT_EQ(w->windowSetName(), QStringLiteral("scr_wkday"));
        auto *options = w->findChild<ui::OpKey *>(QStringLiteral("opkey1"));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("scmdbtn1"));
        auto *close = w->findChild<QPushButton *>(QStringLiteral("scmdbtn2"));
        // findChild gives null for a name that does not exist. The window has to be released
        // before returning, or the modal call would go on waiting.
        if (!options || !ok || !close) {
            ADD_FAILURE() << "opkey1, scmdbtn1 or scmdbtn2 missing";
            w->release();
            return;
        }
        // Options are numbered from 1, and the number is also the value that selects them.
        EXPECT_EQ(options->option(2)->text(), QStringLiteral("註記計算調整(Program)"));
        options->setValue(3);
        ok->click();
        EXPECT_EQ(ui.messages().last(), QStringLiteral("欄位名稱調整檔(") +
                                            QDir::toNativeSeparators(u"prg/scr_wktotpnote.js"_s) + QStringLiteral("),不存在"));
        // The ok button reports the missing script but leaves the window open, so it has to be
        // closed for openModal to return.
        close->click();
    });
    ui::WindowRegistry::instance().openModal(QStringLiteral("scr_wkday"), {}, &slip);
    EXPECT_TRUE(opened);
}

TEST_P(AttendanceWindows, RebuildWindowRunsTheBatchAndGetsawkAnswersByPosition)
{
    UiEnv ui;
    // Both employees start from an old total of 50, which none of the lines can produce.
    insert("SALES", {{"salesno", "E001"}, {"ot1h", QVariant::fromValue(Decimal(50))}});
    insert("SALES", {{"salesno", "E002"}, {"ot1h", QVariant::fromValue(Decimal(50))}});
    insert("WKDITEM", {{"salesno", "E001"}, {"tradedate", QDate(2026, 3, 2)}, {"ot1h", QVariant::fromValue(Decimal(2))}});
    insert("WKDITEM", {{"salesno", "E001"}, {"tradedate", QDate(2026, 3, 20)}, {"ot1h", QVariant::fromValue(Decimal(3))}});
    auto *w = new SaltwkdWindow;
    // Becomes null by itself once the window is deleted, so it may still be asked after the window
    // has closed.
    QPointer<SaltwkdWindow> alive(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 6));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("出勤累計計算處理"));
    EXPECT_EQ(w->opkey1->value(), 1);
    EXPECT_FALSE(w->chkbox1->isChecked());
    // The dates offered are the earliest and the latest among the stored lines.
    EXPECT_EQ(datetext::parse(w->xbegindate->text(), run().dateMode()), QDate(2026, 3, 2));
    EXPECT_EQ(datetext::parse(w->xenddate->text(), run().dateMode()), QDate(2026, 3, 20));
    EXPECT_EQ(w->xbeginno->text().trimmed(), QStringLiteral("E001"));   // the smallest and largest employee
    EXPECT_EQ(w->xendno->text().trimmed(), QStringLiteral("E002"));
    w->opkey1->setValue(2);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料計算完成"));
    // The total is built anew from the lines, 2 + 3 = 5, and replaces the 50 instead of being
    // added to it.
    EXPECT_EQ(Decimal::fromVariant(stored("SALES", "ot1h", "salesno", u"E001"_s)), Decimal(5));
    EXPECT_EQ(Decimal::fromVariant(stored("SALES", "ot1h", "salesno", u"E002"_s)), Decimal(50));   // no line: left
    QTest::qWait(0);
    // A window that closes itself is deleted later through a posted event. These events are sent
    // here explicitly, since ordinary event handling need not run them at this level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || alive->isReleased());

    ui::StdForms employee(QStringLiteral("sales"));
    db::DataSession session(*db);
    // The employee window passes its session on, so the dialog can work out the dates to offer.
    employee.setSession(&session);
    whenModal<GetsawkWindow>([](GetsawkWindow *g) {
        EXPECT_EQ(g->windowTitle(), QStringLiteral("出勤累計重新計算視窗"));
        g->opkey1->setValue(2);
        g->okbtn->click();
    });
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("getsawk"), {}, &employee);
    // The answer is one string with its parts at fixed positions and dates in the run's date mode,
    // so reading it needs the same mode that wrote it.
    const auto choice = readGetsawk(answer, run().dateMode());
    ASSERT_TRUE(choice) << answer.toStdString();
    EXPECT_EQ(choice->option, 2);
    EXPECT_EQ(choice->from, QDate(2026, 3, 2));
    EXPECT_EQ(choice->to, QDate(2026, 3, 20));
    // Cancelling answers a single blank, which is not a choice.
    whenModal<GetsawkWindow>([](GetsawkWindow *g) { g->cancelbtn->click(); });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(QStringLiteral("getsawk"), {}, &employee), QStringLiteral(" "));
}

// The instantiation covers the whole suite, including the tests defined further down.
QEVRA_UI_BOTH_BACKENDS(AttendanceWindows);

// The menu's entries open the real windows by name with their rights pair.
TEST_P(AttendanceWindows, MenuNamesOpenTheWindows)
{
    UiEnv ui;
    const struct {
        const char *name;
        int row;
        const char *caption;
    } entries[] = {{"holiday", 1, "公休日期建立系統"}, {"witem", 2, "公司班別建立管理系統"}, {"saltwkd", 6, "出勤累計計算處理"}};
    // The names are plain ASCII, but the captions hold Chinese text in a char array and have to be
    // read as UTF-8.
    for (const auto &e : entries) {
        ui::StdForms *w = ui::WindowRegistry::instance().open(QString::fromLatin1(e.name), 3, e.row);
        ASSERT_TRUE(w) << e.name;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.caption));
        EXPECT_EQ(w->pmenucol.toInt(), 3) << e.name;
        w->release();
    }
    // Opening and releasing must not raise a message, on an empty store as well.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
}

// A new month: the month box takes this month, the days its length, the
// working days the days less the rest days.
TEST_P(AttendanceWindows, CalendarDefaultsOfANewMonth)
{
    UiEnv ui;
    // The date is fixed before the window exists, so the month offered for a new record does not
    // depend on the clock.
    ui.env.today = [] { return QDate(2025, 3, 15); };
    auto *w = new HolidayWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 1));
    // Focus changes reach the boxes of an active window, and the defaults below are filled in when
    // a box gets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // The Taiwan era counts from 1911, so 2025 is year 114, written with four digits before the
    // month.
    EXPECT_EQ(w->fgetkey1->value(), run().dateMode() == datetext::Mode::TaiwanEra ? QStringLiteral("011403")
                                                                                 : QStringLiteral("202503"));
    // February of a leap year shows that the length comes from the month entered and not from the
    // one first offered.
    w->fgetkey1->setValue(datetext::monthKey(QDate(2024, 2, 1), run().dateMode()));
    w->monthday->Text1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dec(w->monthday->value()), Decimal(29));
    // The weekends have to be filled in before the working days get the focus, because the lines
    // are what is subtracted. February 2024 has four Saturdays and four Sundays, which leaves 29 -
    // 8 = 21.
    w->weekbtn->click();
    w->hwkday->Text1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dec(w->hwkday->value()), Decimal(29 - 8));
    w->release();
}

// A write that fails: the window adds nothing to the one message and SALES stays.
TEST_P(AttendanceWindows, RebuildWindowAfterAFailedWriteShowsOnlyItsMessage)
{
    UiEnv ui;
    // The lines would bring both totals from 9 to 1, so a total that was written after all is easy
    // to see.
    for (const char *e : {"E001", "E002"}) {
        insert("SALES", {{"salesno", e}, {"workday", QVariant::fromValue(Decimal(9))}});
        insert("WKDITEM", {{"salesno", e}, {"tradedate", QDate(2026, 3, 2)}, {"workday", QVariant::fromValue(Decimal(1))}});
    }
    // A fatal failure inside the helper would end just the helper. The macro ends the test too,
    // which would otherwise go on with writes that succeed.
    ASSERT_NO_FATAL_FAILURE(attendance::test::refuseSalesUpdatesOfE002(*db));
    auto *w = new SaltwkdWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 6));
    ASSERT_FALSE(w->isReleased());
    w->opkey1->setValue(2);
    // Messages from opening the window are left out of the comparison by remembering how many
    // there were.
    const int before = int(ui.messages().size());
    w->okbtn->click();
    const QStringList shown = ui.messages().mid(before);
    EXPECT_EQ(shown.filter(QStringLiteral("資料計算完成")), QStringList());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("存檔不成功,請重新計算!")) << shown.join(u'|').toStdString();
    // The write for E001 was not refused itself, but it must not survive the failure of the other.
    EXPECT_EQ(Decimal::fromVariant(stored("SALES", "workday", "salesno", u"E001"_s)), Decimal(9));
}

// The month box: its picker lists the months, and a month already kept is
// refused while adding.
TEST_P(AttendanceWindows, CalendarMonthBoxPicksAndRefusesAKeptMonth)
{
    UiEnv ui;
    for (const char *m : {"202501", "202502"})
        insert("HOLIDAY", {{"hmonth", m}, {"monthday", 30}, {"hwkday", 20}});
    auto *w = new HolidayWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 1));
    ASSERT_FALSE(w->isReleased());
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // Setting the value does not check it, so the box's own check is called directly, as leaving
    // the box would do.
    w->fgetkey1->setValue(QStringLiteral("202502"));
    EXPECT_FALSE(w->fgetkey1->Text1->valid());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此編號已存在檔內"));

    // The refused month must not prevent leaving the adding mode by an undo.
    w->cmdmenu1->abortbtn->click();
    ASSERT_EQ(w->pcondflag(), 2);
    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        auto *box = q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"));
        // The picker opens from within the query window, so its handler is set inside the outer
        // one, before lookup() opens it and waits.
        whenModal<ui::SelectionWindow>([](ui::SelectionWindow *pick) {
            EXPECT_EQ(pick->windowTitle(), QStringLiteral("公休日期資料選擇視窗"));
            QTableView *grid = pick->Showgrid1->Grid1;
            ASSERT_EQ(grid->model()->rowCount(), 2);
            // Rows count from 0, so this is the second month, 202502.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            pick->Showgrid1->Command1->click();
        });
        box->Text1->lookup();
        EXPECT_EQ(box->value().trimmed(), QStringLiteral("202502"));
        // The picked month is in the query's box by now; confirming moves the calendar to it.
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("202502"));
    w->release();
}

// The adjust windows of the shift table and the calendar edit only their
// window's script and create nothing.
TEST(AdjustWindows, ShiftTableAndCalendarOnlySayTheScriptIsMissing)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("scrwitem"));
    ScopedRunEnv env{Installation(home)};
    QDir(home).mkpath(QStringLiteral("prg"));
    registerOnce();
    // Both windows share one class and differ in what they offer, so the handler tells them apart
    // by name.
    for (const char *name : {"scr_witem", "scr_holiday"}) {
        whenModal<ui::CustomisationWindow>([name](ui::CustomisationWindow *a) {
            if (QLatin1String(name) == QLatin1String("scr_witem")) {
                EXPECT_EQ(a->windowTitle(), QStringLiteral("班別資料管理調整劃面"));
                // The shift table has no program to adjust. Its first option is hidden and the
                // second is chosen from the start, so the confirm button works without a choice
                // being made.
                EXPECT_TRUE(a->options->option(1)->isHidden());
                EXPECT_EQ(a->options->value(), 2);
            } else {
                EXPECT_EQ(a->windowTitle(), QStringLiteral("調整視窗"));
                EXPECT_EQ(a->options->option(2)->text(), QStringLiteral("欄位名稱調整(Screen)"));
            }
            a->okbtn->click();
            a->closebtn->click();
        });
        ui::WindowRegistry::instance().openModal(QString::fromLatin1(name), {}, nullptr);
        // The message names the window's own script, in the prg folder and with the platform's
        // path separators.
        EXPECT_EQ(ui.messages().last(), QStringLiteral("欄位名稱調整檔(") +
                                            QDir::toNativeSeparators(QStringLiteral("prg/") + QLatin1String(name) + QStringLiteral(".js")) +
                                            QStringLiteral("),不存在"));
    }
    // The folder is looked at after both windows have run, so a file made by either would show.
    EXPECT_EQ(QDir(home + QStringLiteral("/prg")).entryList(QDir::Files), QStringList());
}
