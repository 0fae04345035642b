// The special-leave and piece-work windows driven offscreen on both back
// ends: tym, saltyear, worktype, qty and the report pqty.
#include "attendance/pieceworkwindows.h"
#include "attendance/specialleavewindows.h"
#include "attendance/windows.h"
#include "database/cursor.h"
#include "database/session.h"
#include "output/printbar.h"
#include "runtime/decimal.h"
#include "testsupport/stationedits.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QDir>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::attendance;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// The registry is one object for the whole process, while SetUp runs before each test on each back
// end, so the windows must not be registered again. Finding "tym" is taken to mean that the whole
// set is there.
void registerOnce()
{
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("tym")))
        registerWindows();
}

// Wraps the number as a Decimal, so that cursors and inserts get an exact figure such as 10.6 and
// not a double or a text.
QVariant num(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }

// StoreTest supplies db, this station's connection, and station(), a second one for the test where
// two windows edit one sheet. stored() and count() ask the database itself, so a check sees what a
// save wrote and not what a window still holds in its cursors.
class LeavePieceWindows : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        // The base sets db up. Where it stays null the set-up stops here, before tables, views and
        // the window hook would rely on it.
        StoreTest::SetUp();
        if (!db)
            return;
        // The tables are made before the views that are laid over them.
        tables({"SALES", "SALEFT", "TYM", "WORKTYPE", "QTY", "QTITEM", "SEQNO", "DEPT", "JOBGRADE"});
        views({"TYM_V", "WORKTYPE_V", "WORKTYPE_SV", "QTY_V", "QTITEM_V", "QTITEM_SV"});
        registerOnce();
        // The windows ask this hook for their database, so it has to be set before a window is
        // opened. It captures the fixture and reads db when called; a test that points it
        // elsewhere has to put it back.
        ui::windowServices().database = [this] { return db; };
    }
    // Gives the first column of the first row as text, or "none" both for a query that fails and
    // for one without rows. A Decimal needs its own toString, as QVariant does not turn the type
    // into text by itself; other values are trimmed, so a padded code compares equal to the plain
    // one.
    QString stored(const QString &sql)
    {
        const auto c = db->query(sql);
        if (!c || c->rowCount() == 0)
            return QStringLiteral("none");
        const QVariant v = c->value(0);
        return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString().trimmed();
    }
    // Goes through stored(), so a failed query reads "none", which toInt turns into 0. A check for
    // 0 rows therefore says less than a check for a positive count.
    int count(const char *table)
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(table))).toInt();
    }
};

// The key ymno is two digits of years and two of months: 1 year and 6 months give 0106, 1 year
// alone gives 0100. The test follows the key through both places where it is built, leaving a cell
// and saving.
TEST_P(LeavePieceWindows, TymBuildsKeysDropsUnnumberedRowsAndRefusesAKeyTwice)
{
    UiEnv ui;
    insert("TYM", {{"line_no", num("1")}, {"tyear", num("1")}, {"ymno", "0100"}, {"spday", num("7")}});
    auto *w = new TymWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 4));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("特休天數建立"));
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    // pcondflag tells the window's mode in these tests: 3 after the edit button, 1 after the new
    // button and 2 once a sheet has been saved.
    ASSERT_EQ(w->pcondflag(), 3);
    w->xbrowse1->appendLine();
    v->setValue(u"line_no", num("2"));
    v->setValue(u"tyear", num("1"));
    v->setValue(u"tmonth", num("6"));
    // setValue writes to the cursor behind the grid and moves no focus, so the signal that the
    // user has left the cell is emitted by hand.
    emit w->xbrowse1->cellLeft(2, 3);
    EXPECT_EQ(v->text(u"ymno"), QStringLiteral("0106")) << "the key as the months cell is left";
    w->xbrowse1->appendLine();
    v->setValue(u"line_no", num("3"));
    v->setValue(u"tyear", num("1"));   // 0100 again
    v->setValue(u"spday", num("9"));
    // No cell was left on the third line, so the save itself has to work out 0100 from its year
    // before it can find the stored row with the same key.
    w->cmdmenu1->savebtn->click();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("年資代號 0100 重複,請修正後再存檔!"));
    EXPECT_EQ(w->pcondflag(), 3) << "still editing";
    // The refusal covers the whole save: the valid 0106 line is not written either, and the one
    // row inserted at the start remains.
    EXPECT_EQ(count("TYM"), 1);

    // The cursor still stands on the third line after the refused save, so this changes the
    // duplicate.
    v->setValue(u"line_no", num("0"));  // dropped at the save
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    // The stored 0100 and the new 0106. With the unnumbered line gone there is no second 0100 to
    // refuse.
    EXPECT_EQ(count("TYM"), 2);
    EXPECT_EQ(stored(u"SELECT ymno FROM \"TYM\" WHERE line_no = 2"_s), QStringLiteral("0106"));
    w->release();
}

TEST_P(LeavePieceWindows, SaltyearRunsTheChosenOptionAndCloses)
{
    UiEnv ui;
    // Seniority depends on the current date, so both the clock and the date held by the
    // environment are fixed at the last day of 2025.
    ui.env.today = [] { return QDate(2025, 12, 31); };
    ui.env._xtoday = QDate(2025, 12, 31);
    // The steps are keyed by years and months: 0006 is half a year, 0100 one year, 0200 two. An
    // employee takes the highest step reached, so 3 years fall on 0200 with 10 days and 7 months
    // on 0006 with 3.
    for (const auto &[key, days] : {std::pair{"0006", "3"}, {"0100", "7"}, {"0200", "10"}})
        insert("TYM", {{"ymno", key}, {"spday", num(days)}});
    insert("SALES", {{"salesno", "E001"}, {"startdate", QDate(2023, 1, 1)}, {"spday", num("10")}});
    insert("SALES", {{"salesno", "E002"}, {"startdate", QDate(2025, 6, 1)}, {"spday", num("1")}});
    setNmark(ui.env, u"2", 84, u"2");   // carry-over policy "2"

    auto *w = new SaltyearWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 5));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("年資特休計算處理"));
    EXPECT_EQ(w->opkey1->value(), 1);
    EXPECT_TRUE(w->chkbox1->isChecked());
    // The range opens on the lowest and highest employee codes stored, so a run without typing
    // covers both employees.
    EXPECT_EQ(w->xbeginno->text().trimmed(), QStringLiteral("E001"));
    EXPECT_EQ(w->xendno->text().trimmed(), QStringLiteral("E002"));
    // Option 3 works out the years of service and the leave days in one run, which is why tyear,
    // spdaydue and spday are all read back below.
    w->opkey1->setValue(3);
    w->okbtn->click();
    // The window closes itself after the run; the object can still be asked for its state at this
    // point.
    EXPECT_TRUE(w->isReleased());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料計算完成"));
    EXPECT_EQ(Decimal::fromString(stored(u"SELECT tyear FROM \"SALES\" WHERE salesno = 'E001'"_s)), Decimal(3));
    // 3 y 0 m: this 10 (0200), last (2 y) 10, R 10 -> 20 under policy "2".
    EXPECT_EQ(Decimal::fromString(stored(u"SELECT spdaydue FROM \"SALES\" WHERE salesno = 'E001'"_s)), Decimal(20));
    EXPECT_EQ(Decimal::fromString(stored(u"SELECT spday FROM \"SALES\" WHERE salesno = 'E002'"_s)), Decimal(3))
        << "0 y 7 m: this 3, no step of last year, the balance reset";

    // Automatic seniority: only the days, no end date.
    ui.flag(289, "1");
    // The flag is read as a window opens, so a second window is needed to see its effect.
    auto *again = new SaltyearWindow;
    again->openWindow(ui::StdForms::OpenArgs::pair(3, 5));
    EXPECT_EQ(again->opkey1->value(), 2);
    // isVisibleTo asks whether the option would show if its window did. isVisible would also
    // depend on the window being on screen.
    EXPECT_FALSE(again->opkey1->option(1)->isVisibleTo(again));
    EXPECT_FALSE(again->opkey1->option(3)->isVisibleTo(again));
    EXPECT_FALSE(again->xenddate->isEnabled());
    again->closebtn->click();
    EXPECT_TRUE(again->isReleased());
}

TEST_P(LeavePieceWindows, WorktypeRefusesACodeTwice)
{
    UiEnv ui;
    insert("WORKTYPE", {{"qitemno", "K01"}, {"qitemname", "車縫"}});
    auto *w = new WorktypeWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 4));
    ASSERT_FALSE(w->isReleased());
    db::Cursor *v = w->cmdmenu1->view();
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    // Typed in lower case on purpose: the code is turned into K01 before it is compared with the
    // stored one, and k02 below is stored as K02.
    v->setValue(u"qitemno", QStringLiteral("k01"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("加工項目 K01 重複,請修正後再存檔!"));
    EXPECT_EQ(count("WORKTYPE"), 1);
    v->setValue(u"qitemno", QStringLiteral("k02"));
    v->setValue(u"unitprice", num("2.5"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    // The name was left blank, so the new row is the one found by an empty qitemname.
    EXPECT_EQ(stored(u"SELECT qitemno FROM \"WORKTYPE\" WHERE qitemname = ''"_s), QStringLiteral("K02"));
    w->release();
}

TEST_P(LeavePieceWindows, QtySavesASheetWithItsSerialNumberAndTotals)
{
    UiEnv ui;
    ui.env.today = [] { return QDate(2024, 5, 3); };
    ui.env._xtoday = QDate(2024, 5, 3);
    ui.flag(31, "0");
    ui.flag(262, "A");
    ui.flag(263, "0");
    ui.flag(266, "0");
    // SEQNO holds the last number given out, so the next sheet takes A00042.
    insert("SEQNO", {{"qtyseqno", "A00041"}});
    insert("SALES", {{"salesno", "E1"}, {"salesname", "甲"}});
    insert("SALES", {{"salesno", "E2"}, {"salesname", "乙"}});
    insert("WORKTYPE", {{"qitemno", "K01"}, {"qitemname", "車縫"}, {"unitprice", num("10.6")}});
    auto *w = new QtyWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 6));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("計件資料管理"));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("A00042"));
    EXPECT_FALSE(w->fgetkey1->isEnabled()) << "serial numbers are not typed";
    db::Cursor *m = w->records()->main();
    // The tax year counts from 1911 and is padded to four digits: 2024 - 1911 = 113, written 0113.
    EXPECT_EQ(m->text(u"taxyear"), QStringLiteral("0113"));
    EXPECT_EQ(Decimal::fromVariant(m->value(u"givetype")), Decimal(1));

    // Bulk fill: both employees on K01 at price 0; the kind's price as the cell is left.
    whenModal<ui::StdForms>([](ui::StdForms *g) {
        EXPECT_EQ(g->windowTitle(), QStringLiteral("帶入計件資料輸入視窗"));
        g->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QStringLiteral("K01"));
        g->findChild<ui::SCmdBtn *>(QStringLiteral("okbtn"))->click();
    });
    // The click does not return until the modal window has closed, so the handler that fills it in
    // had to be in place first.
    w->fillbtn->click();
    db::Cursor *l = w->records()->item(0);
    ASSERT_EQ(l->rowCount(), 2);
    l->goTo(0);
    emit w->xbrowse1->cellLeft(1, 3);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"saleprice")), Decimal::fromString(u"10.6"_s));
    l->setValue(u"tradeqty", num("1"));
    l->setValue(u"tax", num("0.4"));
    // 1 x 10.6 is 10.6, shown as 11. Less the tax of 0.4 it is 10.2, shown as 10, so the net total
    // is rounded from the exact figures and not taken from the rounded amount. The other line is
    // still at price 0.
    emit w->xbrowse1->cellLeft(1, 8);
    EXPECT_EQ(Decimal::fromVariant(m->value(u"amount")), Decimal(11));
    EXPECT_EQ(Decimal::fromVariant(m->value(u"tamount")), Decimal(10));
    // The tax windows: the line's rate proposed from its tax, the sheet's rate on every line.
    QVariantList seen;
    ui.registerWindow(QStringLiteral("gettax"), qevra::ui::test::answering(QStringLiteral("1"), &seen));
    ui.registerWindow(QStringLiteral("gettaxh"), qevra::ui::test::answering(QStringLiteral("50"), nullptr));
    w->taxOfLine();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(Decimal::fromString(seen[0].toString()), Decimal(11)) << "the rounded income";
    EXPECT_EQ(Decimal::fromVariant(l->value(u"tax")), Decimal(1));
    w->taxOfAll();
    l->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"tax")), Decimal(5)) << "ROUND(10.6 x 50 %)";
    // Set back from 5 to 0.4, so that the ttax saved with the sheet rounds to 0.
    l->setValue(u"tax", num("0.4"));
    l->goTo(1);
    l->setValue(u"salesno", QString());   // dropped at the save

    // The question after a save is answered before the click that raises it. No ends the entry,
    // which leaves the window in mode 2 and not on another new sheet.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(stored(u"SELECT tradeno FROM \"QTY\""_s), QStringLiteral("A00042"));
    EXPECT_EQ(count("QTITEM"), 1);
    // The saved line carries the tax year and date of its sheet, though neither was typed on the
    // line.
    EXPECT_EQ(stored(u"SELECT taxyear FROM \"QTITEM\""_s), QStringLiteral("0113"));
    EXPECT_EQ(stored(u"SELECT tradedate FROM \"QTITEM\""_s), QStringLiteral("20240503"));
    EXPECT_EQ(Decimal::fromString(stored(u"SELECT ttax FROM \"QTY\""_s)), Decimal(0));
    w->release();
}

// The other station adds or deletes a line of a sheet this one edits: the
// sheet's totals are worked out from the lines as stored; a line this one
// changed that the other deleted refuses the save.
TEST_P(LeavePieceWindows, QtyTotalsCountTheLinesAnotherStationAddedOrDeleted)
{
    UiEnv ui;
    ui.env.today = [] { return QDate(2024, 5, 3); };
    ui.env._xtoday = QDate(2024, 5, 3);
    ui.flag(31, "0");
    ui.flag(113, "1");   // no "continue?" after a save
    ui.flag(262, "A");
    ui.flag(263, "0");
    insert("SALES", {{"salesno", "E1"}, {"salesname", "甲"}});
    insert("SALES", {{"salesno", "E2"}, {"salesname", "乙"}});
    insert("WORKTYPE", {{"qitemno", "K01"}, {"qitemname", "車縫"}, {"unitprice", num("100")}});
    using qevra::test::dropLine;
    auto price = [](int row, const char *value) { return qevra::test::setLine(row, u"saleprice"_s, num(value)); };
    const qevra::test::LineEdit added = [](db::Cursor &l) {
        l.appendBlank();
        l.setValue(u"salesno", u"E1"_s);
        l.setValue(u"qitemno", u"K01"_s);
        l.setValue(u"tradeqty", num("2"));
        l.setValue(u"saleprice", num("50"));
    };
    // A case holds what the other station does, what this one does, and the lines expected
    // afterwards, with 0 for a refused save. In the first, 110 + 200 + 2 x 50 must give 410 over
    // three lines; in the second, 110 over the one line left.
    const qevra::test::StationCase<> cases[] = {
        {"a line added", added, price(0, "110"), 3},
        {"a line deleted", dropLine(1), price(0, "110"), 1},
        {"a changed line deleted", dropLine(1), price(1, "210"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(u"DELETE FROM \"QTY\""_s);
        db->exec(u"DELETE FROM \"QTITEM\""_s);
        insert("QTY", {{"tradeno", "A00001"}, {"tradedate", QDate(2024, 5, 3)}, {"amount", num("300")},
                       {"tamount", num("300")}, {"givetype", num("1")}, {"taxyear", "0113"}});
        for (auto [who, p] : {std::pair{"E1", "100"}, {"E2", "200"}})
            insert("QTITEM", {{"tradeno", "A00001"}, {"tradedate", QDate(2024, 5, 3)}, {"salesno", who}, {"qitemno", "K01"},
                              {"tradeqty", num("1")}, {"saleprice", num(p)}, {"taxyear", "0113"}});
        // Opens a window on the given connection and brings it to editing the stored sheet. The
        // hook is switched before the window is made, which gives the two stations their own
        // connections. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        auto editing = [&](db::Database *on) {
            ui::windowServices().database = [on] { return on; };
            auto *w = new QtyWindow;
            w->openWindow(ui::StdForms::OpenArgs::pair(6, 6));
            EXPECT_TRUE(w->records()->findKey(u"A00001"_s));
            w->records()->requeryItems();
            w->refresh();
            w->cmdmenu1->editbtn->click();
            EXPECT_EQ(w->pcondflag(), 3);
            return w;
        };
        // Both windows are editing before either saves, so the first still holds the lines as they
        // were when the second one's change reaches the store.
        QtyWindow *a = editing(db);
        QtyWindow *b = editing(station());
        c.theirs(*b->records()->item(0));
        ui.boxes.clear();
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        // The total after the other station's save. A refused save must leave it as it is.
        const QString before = stored(u"SELECT amount FROM \"QTY\""_s);

        c.mine(*a->records()->item(0));
        ui.boxes.clear();
        a->cmdmenu1->savebtn->click();
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
            EXPECT_EQ(count("QTITEM"), c.lines);
        } else {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_TRUE(ui.messages().last().startsWith(qevra::test::kCheckAndReinput)) << ui.messages().last().toStdString();
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(stored(u"SELECT amount FROM \"QTY\""_s), before);
        }
        // Holds after a refusal too: with the 200 line deleted by the other station, sheet and
        // lines both stand at 100. No tax is stored, so tamount equals amount.
        const Decimal amount = Decimal::fromString(stored(u"SELECT amount FROM \"QTY\""_s));
        EXPECT_EQ(amount, Decimal::fromString(stored(u"SELECT SUM(tradeqty * saleprice) FROM \"QTITEM\""_s)));
        EXPECT_EQ(Decimal::fromString(stored(u"SELECT tamount FROM \"QTY\""_s)), amount);
        a->release();
        b->release();
    }
    // The hook still points at the other station's connection from the last case.
    ui::windowServices().database = [this] { return db; };
}

TEST_P(LeavePieceWindows, QtyRefusesABlankTypedNumber)
{
    UiEnv ui;
    // With "1" here the sheet's number is typed and its field enabled; the test above sets "0" and
    // gets serial numbers.
    ui.flag(263, "1");
    insert("SALES", {{"salesno", "E1"}});
    auto *w = new QtyWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 6));
    ASSERT_FALSE(w->isReleased());
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    w->xbrowse1->appendLine();
    w->records()->item(0)->setValue(u"salesno", u"E1"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("單號未輸入,無法存檔"));
    EXPECT_EQ(w->pcondflag(), 1) << "the sheet stays as typed";
    EXPECT_EQ(count("QTY"), 0);
    w->release();
}

TEST_P(LeavePieceWindows, PqtyRunsOnceAnEmployeeAndAsksAboutTheScriptOnce)
{
    UiEnv ui;
    // Three employees share one sheet, so a run for each of them can be told from a run for each
    // sheet.
    for (const char *no : {"E1", "E2", "E3"}) {
        insert("SALES", {{"salesno", no}});
        insert("QTITEM", {{"tradeno", "Q1"}, {"tradedate", QDate(2025, 3, 1)}, {"salesno", no}, {"qitemno", "K01"},
                          {"tradeqty", num("1")}});
    }
    insert("QTY", {{"tradeno", "Q1"}, {"tradedate", QDate(2025, 3, 1)}});
    const QString home = qevra::test::freshDir();
    int printed = 0;
    output::ReportServices services = output::defaultReportServices({home}, home + u"/prg"_s, home);
    QDir().mkpath(home + u"/prg"_s);
    // Stands in for the printer: it counts the calls and reports the pages as printed.
    services.print = [&](const output::DisplayList &pages, int, int) {
        ++printed;
        return pages.pageCount();
    };
    services.chooseExportFile = [](const QString &) { return QString(); };
    auto *w = new PieceReportWindow(true, std::make_unique<output::ReportDriver>(services));
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 6));
    ASSERT_FALSE(w->isReleased());
    w->run(1, 0, 0, QString());
    EXPECT_EQ(w->lastRunCount(), 3);
    EXPECT_EQ(printed, 3);

    // One answer is prepared, and below the yes/no boxes are counted: the export repeats the three
    // reports but must ask a single time.
    ui.boxes.answer(button::Yes);
    w->printBar()->exportClicked();
    int asked = 0;
    for (const auto &s : ui.boxes.shown())
        asked += s.kind == u'Y';
    EXPECT_EQ(asked, 1) << "one question for the three reports";

    // No line in the range.
    if (auto *range = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")))) {
        range->xbeginno->setText(QStringLiteral("2030/01/01"));
        range->xendno->setText(QStringLiteral("2030/01/31"));
    }
    // The lines are dated March 2025, so a range in January 2030 selects none of them and the
    // window says so.
    w->run(1, 0, 0, QString());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無此薪資資料"));
    w->release();
}

TEST_P(LeavePieceWindows, PunrestAndPdqtyHandTheirWorkTablesOver)
{
    UiEnv ui;
    insert("TYM", {{"ymno", "0100"}, {"spday", num("7")}});
    insert("SALES", {{"salesno", "E1"}, {"tyear", num("2")}, {"spdayt", num("3")}});
    const QString home = qevra::test::freshDir();
    int printed = 0;
    output::ReportServices services = output::defaultReportServices({home}, QString(), home);
    services.print = [&](const output::DisplayList &pages, int, int) {
        ++printed;
        return pages.pageCount();
    };
    auto *w = new PunrestWindow(std::make_unique<output::ReportDriver>(services));
    w->openWindow(ui::StdForms::OpenArgs::pair(2, 16));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工特休未休明細表"));
    w->run(1, 0, 0, QString());
    // Unlike the piece-work report above, this list prints in one run, whatever the number of
    // employees.
    EXPECT_EQ(w->lastRunCount(), 1);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(w->lastValues().value(QStringLiteral("lcStype")).toString(), QStringLiteral("依部門"));
    w->release();

    // pdqty on no line: the layout runs on the empty work table, without a word.
    auto *d = new PieceReportWindow(false, std::make_unique<output::ReportDriver>(services));
    d->openWindow(ui::StdForms::OpenArgs::pair(7, 11));
    ASSERT_FALSE(d->isReleased());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("期間計件明細列印"));
    d->run(1, 0, 0, QString());
    EXPECT_EQ(d->lastRunCount(), 1);
    // The progress message is the one text allowed; a notice of missing data would fail here.
    for (const QString &m : ui.messages())
        EXPECT_TRUE(m.startsWith(QStringLiteral("報表資料整理中"))) << m.toStdString();
    d->release();
}

// Instantiates the tests above for both back ends.
QEVRA_UI_BOTH_BACKENDS(LeavePieceWindows);

} // namespace
