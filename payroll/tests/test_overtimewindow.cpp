// The overtime settlement window driven offscreen on both back ends: a new
// settlement brought in, calculated and saved into its allowance document,
// then deleted with it.
#include "database/database.h"
#include "payroll/overtimewindow.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/stationedits.h"
#include "testsupport/uifixture.h"
#include "ui/textdelegate.h"
#include "ui/windowservices.h"

#include <QTableView>
#include <QTest>

#include <QTabWidget>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Fixture with two employees whose pay can be checked by hand. E1 has one hour at 183 and E2 two
// hours at 200, both times 1.5: 183 x 1.5 = 274.5, rounded to 275, and 200 x 1.5 x 2 = 600,
// together 875. The tests count on these figures and on E1 being the first line, so a change to
// the data here reaches most of them.
class OttranWindowTest : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"OTTRAN", "OTTWKDI", "OTTWKPI", "OTTSEQNO", "SEQNO", "WKPAY", "WKPITEM", "SALES", "SITEM", "STERM",
                "WKDAY", "WKDITEM", "DEPT"});
        views({"OTTRAN_V", "OTTWKDI_V", "OTTWKPI_V", "OTTRAN_SV"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("ottran")))
            registerOvertimeWindows();
        ui::windowServices().database = [this] { return db; };
        // The counter holds the last number given out, so the first allowance document saved by a
        // test is A00042.
        insert("SEQNO", {{"wkpayseqno", "A00041"}});
        insert("SITEM", {{"sitemno", "101"}, {"itemtype", "+"}});
        insert("STERM", {{"sitemno", "101"}, {"hourpay", num("1.5")}});
        insert("SALES", {{"salesno", "E1"}, {"salarytype", num("3")}, {"salaryb", num("183")}});
        insert("SALES", {{"salesno", "E2"}, {"salarytype", num("3")}, {"salaryb", num("200")}});
        // Both days lie inside the November range that newNovember() sets, so the bring-in finds
        // exactly two lines.
        insert("WKDITEM", {{"salesno", "E1"}, {"tradedate", QDate(2026, 11, 3)}, {"ot1h", num("1")}});
        insert("WKDITEM", {{"salesno", "E2"}, {"tradedate", QDate(2026, 11, 4)}, {"ot1h", num("2")}});
    }
    // Must run before a window is opened. Flag 302 names item 101, the one item that prepare()
    // sets up; no other overtime item is named here, which the test of unpaid hours relies on.
    static void flags(UiEnv &ui)
    {
        ui.env.today = [] { return QDate(2026, 12, 21); };
        ui.flag(31, "0");
        ui.flag(364, "A");
        ui.flag(302, "101");
        ui.flag(265, "2");
        setNmark(ui.env, u"7", 83, u"0");   // serial numbers, prefix "0"
        setNmark(ui.env, u"7", 84, u"0");
    }
    // A new settlement of November's attendance, paid on 21 December.
    static OttranWindow *newNovember()
    {
        // The window comes back still in its new state, with nothing brought in; the caller clicks
        // on from there and releases it. The dates are set on the record rather than typed, hence
        // the binder load at the end.
        auto *w = new OttranWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
        w->cmdmenu1->newbtn->click();
        db::Cursor *m = w->records()->main();
        m->setValue(u"wkbdate", QDate(2026, 11, 1));
        m->setValue(u"wkedate", QDate(2026, 11, 30));
        m->setValue(u"datadate", QDate(2026, 12, 21));
        w->binder()->load();
        return w;
    }
    // November's settlement brought in, calculated and saved; its number.
    static QString savedNovember(UiEnv &ui)
    {
        OttranWindow *first = newNovember();
        first->bringbtn->click();
        first->calcbtn->click();
        // The answer is queued before the click because the question comes up while the save is
        // still running, inside click(). No ends the entry instead of starting another settlement.
        ui.boxes.answer(button::No);
        first->cmdmenu1->savebtn->click();
        // In these tests pcondflag() is 1 for a new settlement, 2 when viewing and 3 when editing,
        // so 2 after a save means it went through. The helpers use EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_EQ(first->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        const QString tradeno = first->records()->main()->text(u"tradeno").trimmed();
        first->release();
        return tradeno;
    }
    // Settlement `tradeno` open for editing at station `on`.
    static OttranWindow *editing(db::Database *on, const QString &tradeno)
    {
        // The service is set before the window is made so that it opens on the given connection.
        // It stays set afterwards: a test that next needs the fixture's own connection has to put
        // it back.
        ui::windowServices().database = [on] { return on; };
        auto *w = new OttranWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
        // The item lines are queried again only once the record is found, so that they belong to
        // this settlement. What is read here is what the station later compares with when another
        // one has saved in between.
        EXPECT_TRUE(w->records()->findKey(tradeno));
        w->records()->requeryItems();
        w->refresh();
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    }
    // First column of the first row as text. A failed query or an empty result gives "none", so a
    // comparison fails with a readable value. Decimals come back as whole numbers, without their
    // fraction.
    QString one(const QString &sql)
    {
        const auto c = db->query(sql);
        if (!c || c->rowCount() == 0)
            return QStringLiteral("none");
        const QVariant v = c->value(0);
        return v.userType() == qMetaTypeId<Decimal>() ? QString::number(v.value<Decimal>().toLongLong())
                                                      : v.toString().trimmed();
    }
};

TEST_P(OttranWindowTest, BringInCalculateSaveAndDelete)
{
    UiEnv ui;
    flags(ui);
    auto *w = new OttranWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("加班轉補休管理系統"));
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());

    w->bringbtn->click();   // viewing: nothing
    EXPECT_TRUE(ui.messages().isEmpty());
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // OTTSEQNO starts empty, so the first serial number is 000001. Its box is disabled, so it
    // cannot be typed over.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    db::Cursor *m = w->records()->main();
    // A new settlement proposes the whole range of employees: E1 and E2 are the first and last in
    // SALES.
    EXPECT_EQ(m->text(u"bsalesno"), QStringLiteral("E1"));
    EXPECT_EQ(m->text(u"esalesno"), QStringLiteral("E2"));
    m->setValue(u"wkbdate", QDate(2026, 11, 1));
    m->setValue(u"wkedate", QDate(2026, 11, 30));
    m->setValue(u"datadate", QDate(2026, 12, 21));
    w->binder()->load();

    w->bringbtn->click();
    // Item cursor 0 holds the attendance lines brought in, item cursor 1 the pay lines calculated
    // from them.
    ASSERT_EQ(w->records()->item(0)->rowCount(), 2);
    w->calcbtn->click();
    db::Cursor *items = w->records()->item(1);
    ASSERT_EQ(items->rowCount(), 2) << ui.messages().join(u'|').toStdString();
    // A cursor reads from its current row, so it is placed on E1's line first.
    items->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(items->value(u"payprice")), Decimal(275)) << "183 x 1.5, one hour";
    EXPECT_EQ(w->pages->currentIndex(), 1);

    ui.boxes.answer(button::No);   // no further settlement
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成,是否繼續"));
    EXPECT_EQ(one(u"SELECT tradeno FROM \"OTTRAN\""_s), QStringLiteral("000001"));
    // A00042 follows the A00041 in SEQNO. The tax year is 2026 - 1911 = 115, padded to four
    // digits.
    EXPECT_EQ(one(u"SELECT taxyear FROM \"WKPAY\" WHERE tradeno = 'A00042' AND givetype = 1"_s), QStringLiteral("0115"));
    // 275 for E1 plus 600 for E2.
    EXPECT_EQ(one(u"SELECT SUM(payprice) FROM \"WKPITEM\" WHERE tradeno = 'A00042'"_s), QStringLiteral("875"));

    // A line added by hand: deleting asks twice, then takes the whole document.
    insert("WKPITEM", {{"tradeno", "A00042"}, {"salesno", "E1"}, {"sitemno", "900"}, {"payprice", num("5")}});
    // The answers are used in order: Yes to the deletion itself, No to the second question, which
    // names the document.
    ui.boxes.answer(button::Yes);
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("A00042"))) << ui.messages().last().toStdString();
    EXPECT_EQ(one(u"SELECT COUNT(*) FROM \"OTTRAN\""_s), QStringLiteral("1")) << "No keeps everything";
    ui.boxes.answer(button::Yes);
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    // The hand-made line of 5 must go as well, although the settlement never wrote it; otherwise
    // WKPITEM would still count 1.
    for (const char *t : {"OTTRAN", "OTTWKDI", "OTTWKPI", "WKPAY", "WKPITEM"})
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(t))), QStringLiteral("0")) << t;
    w->release();
}

// Two stations edit one saved settlement: the second save asks about the
// amount both changed (No keeps the other station's, Yes writes its own), the
// remark only the other changed is kept, and the allowance document follows
// the lines as stored.
TEST_P(OttranWindowTest, AnAmountBothStationsChangedIsAskedAboutAndTheDocumentFollows)
{
    UiEnv ui;
    flags(ui);
    ASSERT_EQ(savedNovember(ui), QStringLiteral("000001"));
    // Every call goes back to the first row and checks that it is E1's, so an edit cannot land on
    // E2's line unnoticed.
    auto line = [](OttranWindow *w) {
        db::Cursor *l = w->records()->item(1);
        l->goTo(0);
        EXPECT_EQ(l->text(u"salesno").trimmed(), QStringLiteral("E1"));
        return l;
    };
    // In each round both amounts must differ from the stored one, or there would be nothing to ask
    // about. The first round starts from the calculated 275; the second starts from the 300 that
    // the first one kept.
    const struct {
        int answer;
        int theirs, mine;
        const char16_t *remark;
        int kept;
    } rounds[] = {{button::No, 300, 320, u"補登", 300}, {button::Yes, 330, 340, u"改正", 340}};
    for (const auto &c : rounds) {
        SCOPED_TRACE(c.answer == button::No ? "No" : "Yes");
        // Both stations read the settlement before either saves, so a still holds the old amount
        // when b has stored its own.
        OttranWindow *a = editing(db, QStringLiteral("000001"));
        OttranWindow *b = editing(station(), QStringLiteral("000001"));
        line(b)->setValue(u"payprice", num(c.theirs));
        line(b)->setValue(u"remnote", QString::fromUtf16(c.remark));
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();

        // Only the amount is changed here. The remark in a is merely out of date, and saving it
        // back would wipe out the one b wrote.
        line(a)->setValue(u"payprice", num(c.mine));
        ui.boxes.clear();
        ui.boxes.answer(c.answer);
        a->cmdmenu1->savebtn->click();
        // Exactly one box: the amount is asked about, the remark is not, and saving an edit does
        // not ask whether to go on as saving a new settlement does.
        ASSERT_EQ(ui.boxes.shown().size(), 1u) << ui.messages().join(u'|').toStdString();
        const QString question = ui.boxes.shown().front().message;
        EXPECT_TRUE(question.startsWith(QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n第1行 "))) << question.toStdString();
        // In the first round the text gives 320 for this station and 300 for the other.
        EXPECT_TRUE(question.contains(QStringLiteral(":本站 %1,其他工作站 %2").arg(c.mine).arg(c.theirs))) << question.toStdString();
        // With No as the default, simply pressing Enter keeps the other station's amount.
        EXPECT_EQ(ui.boxes.shown().front().defaultButton, button::No);
        EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        const QString remark = QString::fromUtf16(c.remark);
        // The settlement line and the document line are both read from the store and must agree:
        // 300 after No, 340 after Yes, each with b's remark.
        EXPECT_EQ(one(u"SELECT payprice FROM \"OTTWKPI\" WHERE salesno = 'E1'"_s), QString::number(c.kept));
        EXPECT_EQ(one(u"SELECT remnote FROM \"OTTWKPI\" WHERE salesno = 'E1'"_s), remark);
        EXPECT_EQ(one(u"SELECT payprice FROM \"WKPITEM\" WHERE tradeno = 'A00042' AND salesno = 'E1'"_s), QString::number(c.kept));
        EXPECT_EQ(one(u"SELECT remark FROM \"WKPITEM\" WHERE tradeno = 'A00042' AND salesno = 'E1'"_s), remark);
        a->release();
        b->release();
    }
}

// Rest-day hours brought in with no holiday item set up: the calculation's
// end box names the employee and the hours it could not pay.
TEST_P(OttranWindowTest, HoursNoItemPaysAreNamedAtTheEnd)
{
    UiEnv ui;
    flags(ui);
    // 7 November lies in the settled range, but flags() names no item for ot4h hours, so these 8
    // hours are brought in and cannot be paid.
    insert("WKDITEM", {{"salesno", "E1"}, {"tradedate", QDate(2026, 11, 7)}, {"ot4h", num("8")}});
    OttranWindow *w = newNovember();
    w->bringbtn->click();
    w->calcbtn->click();
    EXPECT_EQ(ui.messages().last(), u"員工E1 假日加班 8小時無加班費科目,未轉入"_s);
    EXPECT_EQ(w->records()->item(1)->rowCount(), 2) << "the hours an item pays stay";
    // The settlement was never saved, so the entry is given up before the window is released.
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// The other station adds or deletes an item line of a settlement this one
// edits: the allowance document holds the item lines as stored; a line this
// one changed that the other deleted refuses the save.
TEST_P(OttranWindowTest, ItemLinesAnotherStationAddedOrDeletedAreOnTheDocument)
{
    UiEnv ui;
    flags(ui);
    using qevra::test::dropLine;
    auto price = [](int row, int value) { return qevra::test::setLine(row, QStringLiteral("payprice"), num(value)); };
    // The new line repeats E2 and item 101, a pair the settlement already has, so lines cannot be
    // told apart by employee and item alone.
    const qevra::test::LineEdit added = [](db::Cursor &l) {
        l.appendBlank();
        l.setValue(u"salesno", QStringLiteral("E2"));
        l.setValue(u"sitemno", QStringLiteral("101"));
        l.setValue(u"payprice", num("50"));
    };
    // The last figure is the number of lines expected after both saves, with 0 meaning that the
    // second save is refused. Rows count from 0: row 0 is E1 with 275, row 1 is E2 with 600. The
    // first case should store 280 + 600 + 50 = 930, the second only 280. In the third, a changes
    // the very row that b deleted.
    const qevra::test::StationCase<> cases[] = {
        {"a line added", added, price(0, 280), 3},
        {"a line deleted", dropLine(1), price(0, 280), 1},
        {"a changed line deleted", dropLine(1), price(1, 610), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no settlement and no document, so the sums and counts below need
        // no tradeno. The number tables are not emptied, which is why the number is taken from
        // savedNovember() and not written out.
        for (const char *t : {"OTTRAN", "OTTWKDI", "OTTWKPI", "WKPAY", "WKPITEM"})
            db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1StringView(t)));
        // The previous round left the service on the other station's connection, and
        // savedNovember() opens its window through it.
        ui::windowServices().database = [this] { return db; };
        const QString tradeno = savedNovember(ui);
        OttranWindow *a = editing(db, tradeno);
        OttranWindow *b = editing(station(), tradeno);
        ASSERT_EQ(b->records()->item(1)->rowCount(), 2);
        c.theirs(*b->records()->item(1));
        ui.boxes.clear();
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        // Taken after b's save and before a's, so a refused save can be shown to have left the
        // document alone.
        const QString before = one(u"SELECT SUM(payprice) FROM \"WKPITEM\""_s);

        c.mine(*a->records()->item(1));
        ui.boxes.clear();
        a->cmdmenu1->savebtn->click();
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
            EXPECT_EQ(one(u"SELECT COUNT(*) FROM \"OTTWKPI\""_s), QString::number(c.lines));
        } else {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().last(), qevra::test::kSaveAgain);
            // After the refusal the window is still editing, so the clerk's entries have not been
            // closed off.
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(one(u"SELECT SUM(payprice) FROM \"WKPITEM\""_s), before);
        }
        // Holds in all three cases, refused or not: the document has as many lines as the
        // settlement and the same total.
        EXPECT_EQ(one(u"SELECT COUNT(*) FROM \"WKPITEM\""_s), one(u"SELECT COUNT(*) FROM \"OTTWKPI\""_s));
        EXPECT_EQ(one(u"SELECT SUM(payprice) FROM \"WKPITEM\""_s), one(u"SELECT SUM(payprice) FROM \"OTTWKPI\""_s));
        // COUNT(DISTINCT) skips nulls, so this catches a line stored without a number as well as
        // two lines sharing one.
        EXPECT_EQ(one(u"SELECT COUNT(DISTINCT line_no) FROM \"OTTWKPI\""_s), one(u"SELECT COUNT(*) FROM \"OTTWKPI\""_s))
            << "numbered once";
        a->release();
        b->release();
    }
    // Puts back the fixture's own connection after the last round.
    ui::windowServices().database = [this] { return db; };
}

// As a clerk goes: the employee bounds typed and left, the bring-in, the
// calculation and the save with the focus in a bound. The bounds are looked
// up among the employees (a missing one is refused once), and the grids show
// the names of the employees and items they hold.
TEST_P(OttranWindowTest, TheBoundsAreEmployeesAndTheGridsShowNames)
{
    UiEnv ui;
    flags(ui);
    // prepare() gives neither the employees nor the item a name, so the names the grids should
    // show are set before the window opens.
    db->exec(u"UPDATE \"SALES\" SET salesname = 'Wang' WHERE salesno = 'E1'"_s);
    db->exec(u"UPDATE \"SITEM\" SET itemname = 'OT1' WHERE sitemno = '101'"_s);
    auto *w = new OttranWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
    // Unlike the other tests, this one needs a visible, active window: without it a box does not
    // get the keyboard focus, and the checks made on leaving a box would not run.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    // The short wait lets the focus change be handled before typing. Selecting everything makes
    // the keys replace what the box proposed instead of adding to it.
    auto typeInto = [&](QLineEdit *box, const QString &text) {
        box->setFocus();
        QTest::qWait(10);
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    // Moving the focus to another box sets off the check of the one being left. The wait gives a
    // refusal time to bring the focus back.
    auto leave = [&] {
        w->wkbdate->Text1->setFocus();
        QTest::qWait(30);
    };
    // The dates are typed in the form that the running settings use, so the text suits the box
    // whatever that form is.
    typeInto(w->wkbdate->Text1, run().dateText(QDate(2026, 11, 1)));
    typeInto(w->wkedate->Text1, run().dateText(QDate(2026, 11, 30)));
    typeInto(w->datadate->Text1, run().dateText(QDate(2026, 12, 21)));
    typeInto(w->esalesno->Text1, u"E9"_s);
    leave();
    // Comparing the whole list shows that E9, which is not in SALES, is refused once and not again
    // as the focus returns.
    EXPECT_EQ(ui.messages(), QStringList{u"此資料不在檔內"_s});
    EXPECT_TRUE(w->esalesno->Text1->hasFocus());
    ui.boxes.clear();
    typeInto(w->esalesno->Text1, u"E2"_s);
    leave();
    typeInto(w->bsalesno->Text1, u"E1"_s);
    leave();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();

    w->bringbtn->click();
    ASSERT_EQ(w->records()->item(0)->rowCount(), 2) << ui.messages().join(u'|').toStdString();
    // Gives the text as the grid paints it. A column with a TextDelegate may show a looked-up name
    // in place of the stored code; for a column without one the cast gives null and the model's
    // own text is used.
    auto shown = [](ui::XBrowse *b, int row, int column) {
        QTableView *g = b->Grid1;
        const QModelIndex i = g->model()->index(row, column);
        auto *d = dynamic_cast<ui::TextDelegate *>(g->itemDelegateForColumn(column));
        return d ? d->text(i) : i.data().toString().trimmed();
    };
    EXPECT_EQ(shown(w->xbrowse1, 0, 2), u"Wang"_s);
    w->calcbtn->click();
    ASSERT_EQ(w->records()->item(1)->rowCount(), 2) << ui.messages().join(u'|').toStdString();
    w->xbrowse2->refresh();
    EXPECT_EQ(shown(w->xbrowse2, 0, 2), u"Wang"_s);
    EXPECT_EQ(shown(w->xbrowse2, 0, 4), u"OT1"_s);
    EXPECT_EQ(shown(w->xbrowse2, 0, 5), u"+"_s);

    ui.boxes.clear();
    ui.boxes.answer(button::No);
    // click() does not move the focus, so the save runs while the bound is still being edited. The
    // message list below must then hold the closing question alone, with no complaint about the
    // bound.
    w->esalesno->Text1->setFocus();
    QTest::qWait(10);
    w->cmdmenu1->savebtn->click();
    QTest::qWait(100);
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(ui.messages(), QStringList{u"存檔完成,是否繼續"_s});
    EXPECT_EQ(one(u"SELECT COUNT(*) FROM \"OTTWKPI\""_s), QStringLiteral("2"));
    w->release();
}

// Runs every test above on both back ends, each with its own prepare().
QEVRA_UI_BOTH_BACKENDS(OttranWindowTest);

} // namespace
