// The second model window on the maintenance-window base: a numbered
// document with a picker, driven offscreen on both back ends.
#include "database/docno.h"
#include "runtime/decimal.h"
#include "ui/sampleslip.h"
#include "ui/samplerules.h"
#include "ui/selectionwindow.h"
#include "ui/tests/uifixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

// Fixture for a numbered slip window over real tables. A test starts with three employees, one
// stored slip H00000 and no row in SEQNO, so a blank counter() means that no number has been drawn
// yet.
class SampleSlip : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // db can still be null after the base set-up; leaving here keeps the inserts and views
        // below from using it.
        if (!db)
            return;
        // SEQNO is made but given no row. The tests read the first draw from that, so seeding it
        // here would break their checks for a blank counter.
        tables({"SEQNO", "HLT", "HLTITEM", "SALES", "DEPT"});
        views({"HLT_V", "HLT_SV", "HLTITEM_V", "SALES_SV"});
        for (const char *e : {"E001", "E002", "E003"})
            insert("SALES", {{"salesno", e}, {"salesname", QStringLiteral("員工") + QLatin1String(e)}});
        insert("HLT", {{"tradeno", "H00000"}, {"salesno", "E001"}, {"pmonth", "202601"}});
        // The registry is shared by the tests of one process, so the class library windows are
        // registered once; seeksales serves as the sign that this was done.
        if (!WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            registerClassLibraryWindows();
    }

    SampleSlipWindow *openSlip()
    {
        // The database must be on offer before the window is built and opened. The lambda holds
        // the fixture's this and reads db when called, so the window must not outlive the test;
        // callers end with release().
        windowServices().database = [this] { return db; };
        auto *w = new SampleSlipWindow;
        w->openWindow(StdForms::OpenArgs::pair(9, 3));
        return w;
    }
    QString counter()
    {
        // Reads the stored counter itself and not what the window shows, so a proposed number and
        // a drawn one can be told apart. No row, or a failed query, gives an empty string.
        const auto c = db->query(QStringLiteral("SELECT hltseqno FROM \"SEQNO\""));
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    }
    int count(const char *table, const char *key)
    {
        // The table name is quoted into the text because a name cannot be bound; the key is bound.
        // A failed query gives -1, so it cannot pass for a count of zero.
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE tradeno = ?")
                                     .arg(db::Database::quote(QString::fromLatin1(table))),
                                 {QString::fromLatin1(key)});
        return c ? c->value(0).toInt() : -1;
    }
    // Picks the employee in row `row` of the picker the box opens.
    static void pickEmployee(FGetKey *box, int row)
    {
        // lookup() below runs the picker as a modal window and does not return until it closes, so
        // the choice is queued first and runs inside the picker's own event loop. An ASSERT in
        // here leaves only the lambda, not the test.
        QTimer::singleShot(0, [row] {
            auto *pick = qobject_cast<SelectionWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(pick);
            EXPECT_EQ(pick->windowSetName(), QStringLiteral("seeksales"));
            // Rows count from 0, so choosing row 1 needs at least two rows in the grid.
            ASSERT_GT(pick->Showgrid1->Grid1->model()->rowCount(), row);
            pick->Showgrid1->Grid1->setCurrentIndex(pick->Showgrid1->Grid1->model()->index(row, 0));
            pick->Showgrid1->Command1->click();
        });
        box->Text1->lookup();
    }
};

// Follows one number through a race: add shows H00001, the other station draws H00001, the save
// therefore stores H00002, and the next add shows H00003.
TEST_P(SampleSlip, AddProposesANumberSaveTakesOneAndThePickerFillsTheEmployee)
{
    UiEnv ui;
    // A fixed day makes the proposed month and date predictable; it must be set before the add
    // that fills them in.
    ui.env.today = [] { return QDate(2026, 3, 14); };
    SampleSlipWindow *w = openSlip();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->records()->main()->rowCount(), 1);
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("H00001"));   // shown, not taken
    EXPECT_EQ(counter(), QString());
    EXPECT_EQ(w->pmonth->value(), datetext::monthKey(QDate(2026, 3, 14), run().dateMode()));
    EXPECT_EQ(w->datadate->value(), run().dateText(QDate(2026, 3, 14)));

    // Another station takes the number shown here before this one saves.
    EXPECT_EQ(db::getbotno(*station(), u"SEQNO", u"hltseqno", u"H", u"1"), QStringLiteral("H00001"));

    // Row 1 is the second employee, E002. Choosing a row other than the first shows that the
    // selection counts and not a default.
    pickEmployee(w->salesno, 1);
    EXPECT_EQ(w->salesno->value(), QStringLiteral("E002"));
    w->activateWindow();   // back from the picker
    // The grid gets its focus event only in an active window, and that event is what adds the
    // blank line below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->xbrowse1->Grid1->setFocus(Qt::TabFocusReason);   // an empty grid gets a blank line
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setValue(u"famname", QStringLiteral("王小明"));
    lines->setValue(u"famcost", QVariant::fromValue(Decimal(826)));
    w->xbrowse1->appendLine();   // left blank: dropped

    // The box is answered while click() is still running, so the answer has to be queued before
    // the button is pressed.
    ui.boxes.answer(button::Yes);   // go on adding
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(count("HLT", "H00002"), 1);
    // Nothing may be stored under H00001, the number on show until the save, because the other
    // station owns it now.
    EXPECT_EQ(count("HLT", "H00001"), 0);
    ASSERT_EQ(count("HLTITEM", "H00002"), 1);
    // The test never set these three fields on the line. Employee and month must come from the
    // header during the save, and the one line left after dropping the blank one is numbered 1.
    const auto line = db->query(QStringLiteral("SELECT salesno, pmonth, line_no FROM \"HLTITEM\""));
    ASSERT_TRUE(line && line->rowCount() == 1);
    EXPECT_EQ(line->value(0).toString().trimmed(), QStringLiteral("E002"));
    EXPECT_EQ(line->value(1).toString().trimmed(), datetext::monthKey(QDate(2026, 3, 14), run().dateMode()));
    EXPECT_EQ(Decimal::fromVariant(line->value(2)), Decimal(1));
    EXPECT_EQ(counter(), QStringLiteral("H00002"));

    // The next add proposes the number after the one taken.
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("H00003"));
    w->cmdmenu1->abortbtn->click();
    // Two records remain, H00000 and H00002; aborting took away the blank one that the go-on
    // answer had started.
    EXPECT_EQ(w->records()->main()->rowCount(), 2);
    w->release();
}

// Two refused saves and one with the clerk's own number, and the counter stays blank through all
// three: a number is drawn only after the checks pass and only if the proposed one was left in the
// box.
TEST_P(SampleSlip, ARefusedSaveTakesNoNumberAndATypedNumberStands)
{
    UiEnv ui;
    SampleSlipWindow *w = openSlip();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->fgetkey1->value(), QStringLiteral("H00001"));
    w->cmdmenu1->savebtn->click();   // no employee
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("員工編號不可空白")});
    EXPECT_EQ(w->pcondflag(), 1);
    // A refusal also puts the cursor in the box at fault, and the window stays in adding with the
    // entry kept.
    EXPECT_TRUE(w->salesno->Text1->hasFocus());
    EXPECT_EQ(counter(), QString());

    w->salesno->setValue(QStringLiteral("E003"));
    // Month 13 does not exist, so 202613 is refused, while 202612 below passes as the last month
    // of the year.
    w->pmonth->setValue(QStringLiteral("202613"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("月份錯誤,請重新輸入"));
    EXPECT_EQ(counter(), QString());

    w->pmonth->setValue(QStringLiteral("202612"));
    // M77 differs from the proposed H00001, so it is stored as typed and nothing is drawn.
    w->fgetkey1->setValue(QStringLiteral("M77"));   // a number of the clerk's own
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(count("HLT", "M77"), 1);
    EXPECT_EQ(counter(), QString());
    // Answering No ends the adding and sets the flag to 2; Yes in the test before left it at 1
    // with a new record begun.
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

// The number is drawn before the lines are written and stays drawn when they fail. The window has
// to remember it, or the retry would draw H00002 and leave H00001 unused.
TEST_P(SampleSlip, AFailedSaveKeepsItsNumberForTheRetry)
{
    UiEnv ui;
    SampleSlipWindow *w = openSlip();
    w->cmdmenu1->newbtn->click();
    w->salesno->setValue(QStringLiteral("E001"));
    // Moves the box values into the record first, so the header is filled in before the line is
    // added.
    w->binder()->store();
    w->records()->item(0)->appendBlank();
    w->records()->item(0)->setValue(u"famname", QStringLiteral("甲"));
    // The lines cannot be written: another station dropped their table.
    const bool pg = GetParam() == db::Backend::Postgres;
    // Postgres refuses to drop a table that a view depends on unless CASCADE is given, and CASCADE
    // takes the view as well. That is why the view is made again further down on this back end
    // only.
    station()->exec(QStringLiteral("DROP TABLE \"HLTITEM\"") + (pg ? QStringLiteral(" CASCADE") : QString()));
    w->cmdmenu1->savebtn->click();
    // Only the start of the message is compared, as the text after it may differ between back
    // ends.
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("存檔不成功!"))) << ui.messages().last().toStdString();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("H00001"));
    EXPECT_EQ(counter(), QStringLiteral("H00001"));
    // The header had no trouble of its own, yet it must not stay behind without its lines; the
    // counter alone keeps its new value.
    EXPECT_EQ(count("HLT", "H00001"), 0);
    EXPECT_EQ(w->pcondflag(), 1);

    // The table comes back empty, so the single line counted after the retry is the one the window
    // had kept.
    tables({"HLTITEM"});
    if (pg)
        views({"HLTITEM_V"});
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(count("HLT", "H00001"), 1);
    EXPECT_EQ(count("HLTITEM", "H00001"), 1);
    EXPECT_EQ(counter(), QStringLiteral("H00001"));   // no second number drawn
    w->release();
}

// The base alone, from a MaintenanceSpec: numbers without gaps close the key box while
// adding, so the number is always the one taken at save.
TEST_P(SampleSlip, GaplessNumbersCloseTheKeyBoxWhileAdding)
{
    UiEnv ui;
    // openSlip() is no use here because it builds the finished slip window; this test wants the
    // plain base, so it sets the database itself.
    windowServices().database = [this] { return db; };
    MaintenanceSpec spec;
    spec.name = QStringLiteral("hlt");
    spec.titleZh = QStringLiteral("投保");
    // These values are given by position, so their order must match the members of the record
    // spec.
    spec.records = {QStringLiteral("hlt_v"), QStringLiteral("tradeno"), {}, false, true, {}};
    spec.keyCaption = QStringLiteral("單據號碼");
    spec.counter.field = QStringLiteral("hltseqno");
    spec.counter.prefix = QStringLiteral("G");
    // The length counts the digits after the prefix: G and 7 give G0000001, eight characters in
    // all.
    spec.counter.length = 7;
    spec.counter.gapless = [] { return true; };
    auto *w = new MaintenanceWindow(spec);
    w->openWindow(StdForms::OpenArgs::pair(9, 3));
    ASSERT_TRUE(w->records());
    w->cmdmenu1->newbtn->click();
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("G0000001"));
    // This window was given no employee box, so the value goes straight into the record.
    w->records()->main()->setValue(u"salesno", QStringLiteral("E001"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(count("HLT", "G0000001"), 1);
    EXPECT_EQ(w->pcondflag(), 2);
    // The key box is shut only for the time of adding; at flag 2 it must open again, or the clerk
    // could not type a key to look up.
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    w->release();
}

namespace {
// A window with two more boxes than the base. The first should get the typing when the key box is
// shut; the second has no caption, to check how its text is laid out.
struct NumberedSlip : MaintenanceWindow {
    explicit NumberedSlip(const MaintenanceSpec &spec) : MaintenanceWindow(spec)
    {
        salesno = addField(QStringLiteral("員工編號"), QStringLiteral("salesno"), 5, 33, 30);
        uncaptioned = addField(QString(), QStringLiteral("pmonth"), 7, 33, 11);
    }
    // Proposes E999 so that the box is not empty when typing starts: E001 has to replace it whole,
    // and text added before or after E999 would fail the test.
    void afterAdd() override { records()->main()->setValue(u"salesno", QStringLiteral("E999")); }
    GetKey *salesno = nullptr;
    GetKey *uncaptioned = nullptr;
};
} // namespace

TEST_P(SampleSlip, AddWithTheKeyShutStartsTheTypingInTheNextField)
{
    UiEnv ui;
    windowServices().database = [this] { return db; };
    MaintenanceSpec spec;
    spec.name = QStringLiteral("hlt");
    spec.titleZh = QStringLiteral("投保");
    spec.records = {QStringLiteral("hlt_v"), QStringLiteral("tradeno"), {}, false, true, {}};
    spec.keyCaption = QStringLiteral("單據號碼");
    spec.counter.field = QStringLiteral("hltseqno");
    spec.counter.length = 7;
    spec.counter.gapless = [] { return true; };
    auto *w = new NumberedSlip(spec);
    w->openWindow(StdForms::OpenArgs::pair(9, 3));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The press on the button takes the focus, and the button is shut by the click.
    w->cmdmenu1->newbtn->setFocus(Qt::MouseFocusReason);
    // A real mouse click is sent where the other tests call click(), because the way the focus
    // leaves the button is part of what is checked.
    QTest::mouseClick(w->cmdmenu1->newbtn, Qt::LeftButton);
    ASSERT_FALSE(w->fgetkey1->isEnabled());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    // The focus may rest on the box itself or on a widget inside it, such as its text, so either
    // is accepted.
    EXPECT_TRUE(focus == w->salesno || w->salesno->isAncestorOf(focus)) << focus->objectName().toStdString();
    QTest::keyClicks(focus, QStringLiteral("E001"));   // typed over the proposed value
    w->binder()->store();
    EXPECT_EQ(w->records()->main()->text(u"salesno"), QStringLiteral("E001"));
    // A box without a caption: its text takes the box's width, no blank label in front.
    EXPECT_FALSE(w->uncaptioned->Label1->isVisible());
    // Allows the text up to 8 pixels less than the box; a blank label kept in front would take
    // more than that.
    EXPECT_GE(w->uncaptioned->Text1->width(), w->uncaptioned->width() - 8);
    EXPECT_TRUE(w->salesno->Label1->isVisible());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(SampleSlip, QueryAndPrintButtonsOpenTheWindowsOfTheSpec)
{
    UiEnv ui;
    insert("HLT", {{"tradeno", "H00009"}, {"salesno", "E002"}, {"pmonth", "202602"}});
    QVariantList printed;
    // The query window answers with the key padded by four blanks, as a fixed-width field gives
    // it. The window must find the record all the same, and the print window below must get the
    // key without the blanks.
    ui.registerWindow(QStringLiteral("hltfmt"), qevra::ui::test::answering(QStringLiteral("H00009    ")));
    ui.registerWindow(QStringLiteral("phlt"), qevra::ui::test::answering(QString(), &printed));
    windowServices().database = [this] { return db; };
    MaintenanceSpec spec;
    spec.name = QStringLiteral("hlt");
    spec.titleZh = QStringLiteral("投保");
    spec.records = {QStringLiteral("hlt_v"), QStringLiteral("tradeno"), {}, false, true, {}};
    spec.queryWindow = QStringLiteral("hltfmt");
    spec.printWindow = QStringLiteral("phlt");
    auto *w = new MaintenanceWindow(spec);
    w->openWindow(StdForms::OpenArgs::pair(9, 3));
    // The window starts on H00000, so being on H00009 afterwards can only come from the query's
    // answer.
    ASSERT_EQ(w->records()->currentKey(), QStringLiteral("H00000"));
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("H00009"));
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("H00009"));
    w->cmdmenu1->prnbtn->click();
    EXPECT_EQ(printed, QVariantList{QStringLiteral("H00009")});
    // Printing must leave the session's selected cursor on the slip's own records.
    EXPECT_EQ(w->session()->selected(), QStringLiteral("hlt_v"));
    w->release();
}

// Needs no database, as both cursors are built in memory. Of the names "", 甲, a blank and 乙 only
// two lines stay, and their numbers go from 9 and 9 to 1 and 2.
TEST(SampleRules, LinePreparationDropsBlankLinesStampsTheHeaderAndRenumbers)
{
    UiEnv ui;
    db::Cursor header({{QStringLiteral("tradeno"), db::FieldType::Character, 10, 0},
                                              {QStringLiteral("salesno"), db::FieldType::Character, 10, 0},
                                              {QStringLiteral("pmonth"), db::FieldType::Character, 8, 0}});
    header.appendBlank();
    header.setValue(u"tradeno", QStringLiteral("H00005"));
    header.setValue(u"salesno", QStringLiteral("E001"));
    header.setValue(u"pmonth", QStringLiteral("202601"));
    db::Cursor lines({{QStringLiteral("tradeno"), db::FieldType::Character, 10, 0},
                                                 {QStringLiteral("line_no"), db::FieldType::Numeric, 5, 1},
                                                 {QStringLiteral("salesno"), db::FieldType::Character, 10, 0},
                                                 {QStringLiteral("pmonth"), db::FieldType::Character, 8, 0},
                                                 {QStringLiteral("famname"), db::FieldType::Character, 20, 0}});
    for (const char *name : {"", "甲", " ", "乙"}) {
        lines.appendBlank();
        lines.setValue(u"famname", QString::fromUtf8(name));
        // Each line starts with the same number 9, so 1 and 2 at the end can only come from the
        // renumbering.
        lines.setValue(u"line_no", QVariant::fromValue(Decimal(9)));
    }
    EXPECT_TRUE(InsuranceSlipRules::check(header));
    InsuranceSlipRules::prepare(header, lines);
    ASSERT_EQ(lines.rowCount(), 2);
    QStringList seen;
    // Starts from first() because the cursor may stand on any row after the preparation.
    for (lines.first(); !lines.eof(); lines.skip(1))
        seen << lines.text(u"famname") + u'/' + lines.text(u"tradeno") + u'/' + lines.text(u"salesno") + u'/'
                    + lines.text(u"pmonth") + u'/' + Decimal::fromVariant(lines.value(u"line_no")).toString(0);
    EXPECT_EQ(seen, (QStringList{"甲/H00005/E001/202601/1", "乙/H00005/E001/202601/2"}));

    header.setValue(u"salesno", QString());
    EXPECT_FALSE(InsuranceSlipRules::check(header));
    db::Cursor org({{QStringLiteral("orgno"), db::FieldType::Character, 10, 0}});
    org.appendBlank();
    EXPECT_FALSE(OrgChartRules::check(org));
    // Exactly two messages, one for each refusal; the check that passed earlier must have shown
    // none.
    EXPECT_EQ(ui.messages(), (QStringList{"員工編號不可空白", "組織代號不可空白"}));
}

QEVRA_UI_BOTH_BACKENDS(SampleSlip);

} // namespace
