// The pay record window pay driven offscreen on both back ends: pages and
// captions from the settings, line edits and totals, the save with its
// numbering, the keyed navigation, the employee field, "計算" and "覆製".
// QEVRA_PAYROLL_SHOT names a folder for pictures of its five pages.
#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "payroll/paywindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/stationedits.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;
using qevra::payroll::test::dec;

// Fixture for the cases below. Each starts with two stored pay records: P00001 for E001 with 30000
// added and 500 deducted, and P00002 for E002 with 20000 and no deduction. The counter stands at
// P00002, so the next number drawn is P00003. The cases trace their expected totals and row counts
// back to these figures, so a change to the seed data shifts many of them.
class PayWin : public qevra::ui::test::StoreTest {
protected:
    // Builds the store first, then the environment, then the settings and rows. The flags and
    // setNmark work on ui, so ui has to exist before them; the inserts need the tables created at
    // the top.
    void prepare() override
    {
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO", "SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY",
                "WKPITEM", "SALBK", "SABKITEM", "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "LABOR", "HEALTH", "RETLAB",
                "TAX"});
        views({"PAY_V", "PAYITEMA_V", "PAYITEMB_V"});
        // The registry is one instance for the whole process while this runs for each case, so the
        // windows are registered only the first time.
        if (!ui::WindowRegistry::instance().contains(u"pay"_s))
            payroll::registerWindows();
        // The lambda reads db at each call and keeps no copy of the pointer. The two-station case
        // replaces this function for a while and sets it back at its end.
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        // The date is fixed because the default month, income year and pay date that the cases
        // expect are worked out from it.
        ui->env.today = [] { return QDate(2026, 3, 14); };
        ui->env._xtoday = QDate(2026, 3, 14);
        ui->flag(362, "P");
        // With "0" a new record gets its number by itself and the key box is closed; the
        // typed-number case switches to "1", where the box opens empty.
        ui->flag(363, "0");
        // "2" gives four-digit Western years such as 2026/03/14. The date cases also run with "0",
        // where the same day reads 0115.03.14.
        ui->flag(31, "2");
        ui->flag(113, "1");            // no "continue?" after a save
        ui->flag(249, "30");
        ui->flag(290, "A01");
        ui->flag(314, "L01");
        // This switch and the next one are both on by default: the window then has five pages,
        // printing is allowed and the premium page is shown. The captions case turns each of them
        // off in turn.
        setNmark(ui->env, u"3", 5, u"1");
        setNmark(ui->env, u"7", 85, u"1");
        // The counter holds the last number taken, not the next free one.
        insert("SEQNO", {{"payseqno", "P00002"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        insert("SALES", {{"salesno", "E001"}, {"salesname", "王小明"}, {"deptno", "D1"}, {"salarytype", num(1)}});
        // E002 has the part-time mark and no department, E004 has pay method 4. The employee case
        // needs both: the mark leads to category 63 and method 4 makes the calculation refuse.
        insert("SALES", {{"salesno", "E002"}, {"salesname", "李四"}, {"pttmark", 1}, {"salarytype", num(1)}});
        insert("SALES", {{"salesno", "E004"}, {"salesname", "不計薪"}, {"paytype", num(4)}});
        // The standing items of E001, which "計算" turns into pay lines: 30000 less 500 gives the
        // net of 29500 expected later.
        insert("SAITEM", {{"salesno", "E001"}, {"sitemno", "A01"}, {"payprice", num(30000)}});
        insert("SAITEM", {{"salesno", "E001"}, {"sitemno", "D01"}, {"payprice", num(500)}});
        // The name of L01 is longer than ten characters on purpose, so that the caption made from
        // it shows the cut.
        for (auto [code, kind, name] : {std::tuple{"A01", "+", u"本薪"}, std::tuple{"A02", "+", u"加班費"},
                                        std::tuple{"D01", "-", u"借支"}, std::tuple{"L01", "-", u"遲到扣款的很長名稱超過十字"}})
            insert("SITEM", {{"sitemno", code}, {"itemtype", kind}, {"itemname", QString::fromUtf16(name)}});
        record("P00001", "E001", 30000, 500);
        record("P00002", "E002", 20000, 0);
    }
    // A case an assertion ended keeps no window open for the next one.
    void TearDown() override
    {
        // Windows go first, while the environment and the store they use still exist; then the
        // environment, then the store.
        qevra::ui::test::releaseOpenWindows();
        ui.reset();
        StoreTest::TearDown();
    }
    // Stores a header with lines that agree with it: amount and tamount both start as add - ded,
    // since no tax is given. No income year is written, so a case that needs one sets it itself.
    void record(const char *no, const char *salesno, int add, int ded)
    {
        insert("PAY", {{"tradeno", no}, {"salesno", salesno}, {"deptno", "D1"}, {"tradedate", QDate(2026, 2, 5)},
                       {"pmonth", "202601"}, {"amounta", num(add)}, {"amountb", num(ded)}, {"amount", num(add - ded)},
                       {"tamount", num(add - ded)}, {"sday", num(1)}});
        insert("PAYITEMA", {{"tradeno", no}, {"salesno", salesno}, {"sitemno", "A01"}, {"price", num(add)}});
        // A deduction of 0 writes no line at all, which is why P00002 has an empty deduction side.
        if (ded)
            insert("PAYITEMB", {{"tradeno", no}, {"salesno", salesno}, {"sitemno", "D01"}, {"price", num(ded)}});
    }
    // Opens the window and hands back a plain pointer. The case ends it with release(); if an
    // assertion stops the case earlier, TearDown closes it.
    PayWindow *open()
    {
        auto *w = new PayWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 10));
        return w;
    }
    // Reads the header cursor, not the box on the screen. A case that cares about the display
    // checks the box as well.
    static Decimal field(PayWindow *w, const char16_t *name) { return dec(w->header()->value(name)); }
    // A failed query gives -1, so it can't pass for an expected count of 0.
    int count(const char *table)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    // All messages shown so far, oldest first. Each begins with one letter before its text, such
    // as the W or S looked for below, so the cases compare with mid(1) or endsWith() where the
    // letter doesn't matter.
    QStringList said() const { return ui->boxes.said(); }
    std::unique_ptr<UiEnv> ui;
};

} // namespace

// An assertion that ends a case before its release: the tear-down closes the
// window, which would otherwise outlive the case's store.
TEST_P(PayWin, AWindowLeftOpenIsClosedWithItsCase)
{
    // QPointer turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<PayWindow> w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // TearDown runs by hand here and SetUp then builds everything again, because the framework
    // calls TearDown once more after the body and needs a complete fixture to take down.
    TearDown();
    EXPECT_TRUE(w.isNull());
    SetUp();
}

TEST_P(PayWin, PagesAndCaptionsFollowTheSettings)
{
    // The first argument is the whole width including the point: 10 with 2 decimals leaves 10 - 2
    // - 1 = 7 digits before it. Without decimals there is no point and all 14 places are digits.
    EXPECT_EQ(payMask(10, 2), u"9999999.99");
    EXPECT_EQ(payMask(14, 0), u"99999999999999");
    // The four entries lie seven bytes apart, at 1, 8, 15 and 22, six for the name and one for the
    // switch. A value of another length would run into its neighbour or leave old bytes behind.
    setNmark(ui->env, u"4", 1, u"特別假1");    // custom leave 1 shown (six bytes of name, the switch)
    setNmark(ui->env, u"4", 8, u"0000001");   // named "000000": hidden
    setNmark(ui->env, u"4", 15, u"      1");  // blank name: hidden
    setNmark(ui->env, u"4", 22, u"婚育假0");   // switched off
    // Turning off hold removes a page, but the fourth page stays the premium one. Turning off
    // premium keeps five pages and the fourth becomes the remarks page.
    const struct {
        const char *hold, *premium;
        int pages;
        const char16_t *page4;
    } cases[] = {{"1", "1", 5, u"補充保費"}, {"0", "1", 4, u"補充保費"}, {"1", "0", 5, u"備　　註"}};
    // The settings are written before the window opens, and each round opens a new window, since
    // pages and captions are checked right after opening.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.hold) + c.premium);
        setNmark(ui->env, u"3", 5, QString::fromLatin1(c.hold));
        setNmark(ui->env, u"7", 85, QString::fromLatin1(c.premium));
        PayWindow *w = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->windowTitle(), u"發薪資料建立系統");
        EXPECT_EQ(w->stdpage1->count(), c.pages);
        EXPECT_EQ(w->stdpage1->tabText(3), QString::fromUtf16(c.page4));
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for a widget on a tab that isn't in front.
        EXPECT_EQ(!w->premiumPanel->isHidden(), QLatin1String(c.premium) == QLatin1String("1"));
        const bool hold = QLatin1String(c.hold) == QLatin1String("1");
        EXPECT_EQ(!w->paymark->isHidden(), hold);
        EXPECT_EQ(w->cmdmenu1->prnbtn->isEnabled(), hold);
        // Print stays off through a new record and its undo.
        w->cmdmenu1->newbtn->click();
        w->cmdmenu1->abortbtn->click();
        EXPECT_EQ(w->cmdmenu1->prnbtn->isEnabled(), hold);
        // The first record, alone in the main view.
        EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00001");
        EXPECT_EQ(w->header()->rowCount(), 1);
        // The item name is cut to its first ten characters. The two boxes after this one have no
        // item set for them in the fixture and show their built-in captions.
        EXPECT_EQ(w->boxes.value(u"latert"_s)->Label1->text(), u"遲到扣款的很長名稱超");
        EXPECT_EQ(w->boxes.value(u"earlyt"_s)->Label1->text(), u"早退");
        EXPECT_EQ(w->boxes.value(u"dother1"_s)->Label1->text(), u"其他1");
        EXPECT_EQ(w->boxes.value(u"ud1day"_s)->Label1->text(), u"特別假");
        EXPECT_FALSE(w->captions.value(u"ud1day"_s)->isHidden());
        for (const char16_t *hidden : {u"ud2day", u"ud3day", u"ud4day"})
            EXPECT_TRUE(w->captions.value(QString::fromUtf16(hidden))->isHidden()) << QString::fromUtf16(hidden).toStdString();
        w->release();
    }
}

TEST_P(PayWin, LineEditsKeepTypedAmountsAndTheNetWaitsForTheTax)
{
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Viewing: the handlers do nothing.
    w->lineLeft(true, 1, 3);
    // The button is disabled while viewing, so the click must lead to no message and no
    // calculation.
    w->Scmdbtn1->click();
    EXPECT_TRUE(said().isEmpty());
    EXPECT_FALSE(w->Scmdbtn1->isEnabled());

    // Edit mode is pcondflag 3; a new record is 1 and viewing, also after a save, is 2. The other
    // cases rely on the same three values.
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    EXPECT_TRUE(w->Scmdbtn1->isEnabled());
    db::Cursor *a = w->additions();
    // An amount of 0 gets quantity x unit amount, rounded.
    a->appendBlank();
    a->setValue(u"sitemno", u"A02"_s);
    a->setValue(u"tradeqty", num(3));
    a->setValue(u"saleprice", num("333.5"));
    // The arguments are the side (true for additions), the line counted from 1, and the column.
    // The record has one stored addition, so the appended line is number 2.
    w->lineLeft(true, 2, 4);
    // 3 x 333.5 = 1000.5, which rounds up to 1001.
    EXPECT_EQ(dec(a->value(u"price")), Decimal(1001));
    // 加項小計 and 應付金額 move on leaving 單位金額 or 金額; 實發金額 waits.
    EXPECT_EQ(field(w, u"amounta"), Decimal(30000));
    // Now the totals follow: 30000 + 1001 = 31001 in additions, less the 500 deduction makes
    // 30501. tamount still holds the 29500 it was stored with.
    w->lineLeft(true, 2, 6);
    EXPECT_EQ(field(w, u"amounta"), Decimal(31001));
    EXPECT_EQ(field(w, u"amount"), Decimal(30501));
    EXPECT_EQ(field(w, u"tamount"), Decimal(29500));
    EXPECT_EQ(w->amount->value().trimmed(), u"30501");
    // A typed amount stays.
    a->appendBlank();
    a->setValue(u"sitemno", u"A02"_s);
    a->setValue(u"tradeqty", num(2));
    a->setValue(u"saleprice", num(300));
    a->setValue(u"price", num(500));
    // Quantity times unit amount would be 600, but the 500 already in the line wins, and additions
    // grow to 31001 + 500 = 31501.
    w->lineLeft(true, 3, 3);
    EXPECT_EQ(dec(a->value(u"price")), Decimal(500));
    EXPECT_EQ(field(w, u"amounta"), Decimal(31501));
    // Leaving the tax box sets the net.
    w->tax->setValue(u"1000"_s);
    w->taxLeft();
    // The amount due is 31501 - 500 = 31001 at this point, and the tax of 1000 comes off it.
    EXPECT_EQ(field(w, u"tamount"), Decimal(31001 - 1000));
    // Deduction side.
    db::Cursor *b = w->deductions();
    b->first();
    b->setValue(u"price", num(800));
    w->lineLeft(false, 1, 6);
    EXPECT_EQ(field(w, u"amountb"), Decimal(800));
    EXPECT_EQ(field(w, u"amount"), Decimal(31501 - 800));
    w->cmdmenu1->abortbtn->click();
    EXPECT_FALSE(w->Scmdbtn1->isEnabled());
    // An undone new record: 計算 off, the key box open again.
    w->cmdmenu1->newbtn->click();
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_TRUE(w->Scmdbtn1->isEnabled());
    w->cmdmenu1->abortbtn->click();
    EXPECT_FALSE(w->Scmdbtn1->isEnabled());
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00001");
    w->release();
}

TEST_P(PayWin, SaveNumbersCompletesLinesAndRefusesUnknownCodes)
{
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // An unknown code is refused in the grid; a blank one passes, and any kind is taken.
    EXPECT_FALSE(w->itemCodeValid(u"ZZZ"_s));
    EXPECT_TRUE(said().last().endsWith(u"此資料不在檔內"));
    EXPECT_TRUE(w->itemCodeValid(u""_s));
    EXPECT_TRUE(w->itemCodeValid(u"D01"_s));

    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003");
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->header()->text(u"taxyear").trimmed(), u"2026");
    // Another station takes the next number meanwhile.
    EXPECT_EQ(db::getbotno(*db, u"SEQNO", u"payseqno", u"P", u"1").value_or(QString()), u"P00003");
    // The employee is set in the box and in the header directly, without employeeLeft(), so the
    // department found in the stored record below was filled in by the save.
    w->fgetkey2->setValue(u"E001"_s);
    w->header()->setValue(u"salesno", u"E001"_s);
    db::Cursor *a = w->additions();
    a->appendBlank();
    a->setValue(u"sitemno", u"A01"_s);
    a->setValue(u"price", num(30000));
    a->appendBlank();
    a->setValue(u"price", num(77));       // no code: goes at save
    w->deductions()->appendBlank();
    w->deductions()->setValue(u"sitemno", u"D01"_s);
    w->deductions()->setValue(u"price", num(200));
    w->tax->setValue(u"300"_s);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << said().join(u'|').toStdString();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00004");
    const auto pay = db->query(u"SELECT amounta, amountb, amount, tamount, deptno FROM \"PAY\" WHERE tradeno = 'P00004'"_s);
    ASSERT_TRUE(pay && pay->rowCount() == 1);
    EXPECT_EQ(dec(pay->value(0)), Decimal(30000));
    EXPECT_EQ(dec(pay->value(1)), Decimal(200));
    // 30000 - 200 - 300 = 29500, so the save itself takes the tax into account.
    EXPECT_EQ(dec(pay->value(3)), Decimal(30000 - 200 - 300));   // the net without leaving the tax box
    EXPECT_EQ(pay->value(4).toString().trimmed(), u"D1");      // the employee's department
    const auto lines = db->query(u"SELECT sitemno, salesno, taxyear FROM \"PAYITEMA\" WHERE tradeno = 'P00004'"_s);
    ASSERT_TRUE(lines);
    // The line with price 77 had no item code and is gone, and the additions total is 30000, not
    // 30077.
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->value(1).toString().trimmed(), u"E001");
    EXPECT_EQ(lines->value(2).toString().trimmed(), u"2026");
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    w->release();
}

// The other station adds or deletes a line of a slip this one edits: the
// slip's totals are worked out from the lines as stored; a line this one
// changed that the other deleted refuses the save.
TEST_P(PayWin, TotalsCountTheLinesAnotherStationAddedOrDeleted)
{
    using Edit = std::function<void(PayWindow *)>;
    // Makes an edit that changes the price of the first line on one side. goTo() counts from 0,
    // unlike the line number given to lineLeft().
    auto price = [](bool addition, int value) {
        return Edit([=](PayWindow *w) {
            db::Cursor *l = addition ? w->additions() : w->deductions();
            l->goTo(0);
            l->setValue(u"price", num(value));
        });
    };
    const Edit added = [](PayWindow *w) {
        db::Cursor *l = w->additions();
        l->appendBlank();
        l->setValue(u"sitemno", u"A02"_s);
        l->setValue(u"price", num(1000));
    };
    const Edit dropped = [](PayWindow *w) {
        w->deductions()->goTo(0);
        w->deductions()->markDeleted();
    };
    // Each case gives what the other station does, what this one does, and how many lines remain;
    // 0 lines means that this station's save is refused. In the first case the result is 30000 +
    // 1000 - 600 = 30400 over three lines, in the second 30500 over one.
    const qevra::test::StationCase<Edit> cases[] = {
        {"an addition added", added, price(false, 600), 3},
        {"a deduction deleted", dropped, price(true, 30500), 1},
        {"a changed deduction deleted", dropped, price(false, 600), 0},
    };
    // Gives the first value of a query, or -1 when it fails or finds no row, so that a missing
    // record can't look like a total of 0. The queries need no condition because each round leaves
    // just one record in PAY.
    auto value = [&](const QString &sql) {
        const auto c = db->query(sql);
        return c && c->rowCount() ? dec(c->value(0)) : Decimal(-1);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one store, so the slip is put back to its first state before each of
        // them.
        for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
            db->exec(u"DELETE FROM \"%1\""_s.arg(QLatin1StringView(t)));
        record("P00001", "E001", 30000, 500);
        // Points the window service at the given connection before opening, so that each of the
        // two windows works as its own station. The pointer is captured by value because the
        // lambda is called after this function has returned.
        auto editing = [&](db::Database *on) {
            ui::windowServices().database = [on] { return on; };
            PayWindow *w = open();
            EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00001");
            w->cmdmenu1->editbtn->click();
            EXPECT_EQ(w->pcondflag(), 3);
            return w;
        };
        // Both windows are in edit mode before either saves. If the second opened after the first
        // save it would read the new lines and there would be no conflict to test.
        PayWindow *a = editing(db);
        PayWindow *b = editing(station());
        c.theirs(b);
        ui->boxes.clear();
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << said().join(u'|').toStdString();
        // Taken after the other station's save, as a refused save must leave exactly this amount
        // behind.
        const Decimal before = value(u"SELECT amount FROM \"PAY\""_s);

        c.mine(a);
        ui->boxes.clear();
        a->cmdmenu1->savebtn->click();
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << said().join(u'|').toStdString();
            EXPECT_EQ(count("PAYITEMA") + count("PAYITEMB"), c.lines);
        } else {
            ASSERT_FALSE(said().isEmpty());
            EXPECT_TRUE(said().last().startsWith(u'S' + qevra::test::kCheckAndReinput)) << said().last().toStdString();
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(value(u"SELECT amount FROM \"PAY\""_s), before);
        }
        // Checked for saved and refused rounds alike: the header has to match the sums of the
        // stored lines. COALESCE gives 0 when a side has no lines, as after the deleted deduction.
        const Decimal additions = value(u"SELECT COALESCE(SUM(price), 0) FROM \"PAYITEMA\""_s),
                      deductions = value(u"SELECT COALESCE(SUM(price), 0) FROM \"PAYITEMB\""_s);
        EXPECT_EQ(value(u"SELECT amounta FROM \"PAY\""_s), additions);
        EXPECT_EQ(value(u"SELECT amountb FROM \"PAY\""_s), deductions);
        EXPECT_EQ(value(u"SELECT amount FROM \"PAY\""_s), additions - deductions);
        a->release();
        b->release();
    }
    // The last window opened left the service pointing at the second station; later windows need
    // the fixture's store again.
    ui::windowServices().database = [this] { return db; };
}

TEST_P(PayWin, TypedNumberAlreadyStoredIsRefusedAtSave)
{
    ui->flag(363, "1");
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    EXPECT_TRUE(w->fgetkey1->value().trimmed().isEmpty());
    // The number goes into the header and the box, as if it had been typed and the box left.
    w->header()->setValue(u"tradeno", u"P00001"_s);
    w->fgetkey1->setValue(u"P00001"_s);
    w->additions()->appendBlank();
    w->additions()->setValue(u"sitemno", u"A01"_s);
    w->additions()->setValue(u"price", num(5));
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(said().join(u'|').contains(u"此編號已存在檔內")) << said().join(u'|').toStdString();
    EXPECT_EQ(w->pcondflag(), 1);   // the edits stay
    EXPECT_EQ(w->additions()->rowCount(), 1);
    EXPECT_EQ(count("PAY"), 2);
    // Neither the header nor its line was written: the two additions are the ones the fixture
    // stored.
    EXPECT_EQ(count("PAYITEMA"), 2);
    // Another number saves.
    w->header()->setValue(u"tradeno", u"X00001"_s);
    w->fgetkey1->setValue(u"X00001"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << said().join(u'|').toStdString();
    EXPECT_EQ(count("PAY"), 3);
    w->release();
}

// A number already on file is never drawn again: with the counter behind
// PAY (a restore, an import), a new record is numbered above the highest.
TEST_P(PayWin, ANewRecordIsNumberedAboveTheNumbersOnFile)
{
    // Going by the counter alone the next number would be P00002, which a stored record already
    // has.
    ASSERT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET payseqno = 'P00001'"_s));
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003") << "P00002 is on file";
    w->fgetkey2->setValue(u"E001"_s);
    w->header()->setValue(u"salesno", u"E001"_s);
    w->additions()->appendBlank();
    w->additions()->setValue(u"sitemno", u"A01"_s);
    w->additions()->setValue(u"price", num(100));
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << said().join(u'|').toStdString();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003");
    EXPECT_EQ(count("PAY"), 3);
    w->release();
}

// "補充保費計算" with a setting the record needs still unset is refused
// naming it, and nothing is computed; with the settings complete a type-62
// bonus of 200,000 over 4 x 30,000 has a base of 80,000 and 1,688 premium.
TEST_P(PayWin, ThePremiumIsRefusedWhileASettingItNeedsIsUnset)
{
    // The values are padded because each setting has a fixed place: the ten characters written at
    // 96 in the loop end where 106 begins, and the six at 106 end where 112 begins.
    setNmark(ui->env, u"7", 106, u"2.11  ");
    setNmark(ui->env, u"7", 112, u"4.00  ");
    setNmark(ui->env, u"7", 118, u"0");
    // The item code under which the premium is kept as a deduction line; the last query of this
    // case looks for it.
    setNmark(ui->env, u"7", 130, u"P01   ");
    setNmark(ui->env, u"7", 120, ui->env.dateText(QDate(2025, 12, 31)));
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "+"}, {"itemname", "獎金"}});
    insert("SITEM", {{"sitemno", "P01"}, {"itemtype", "-"}, {"itemname", "補充保費"}});
    insert("STERM", {{"sitemno", "B01"}, {"bonusmark", 1}});
    // The insured amount of the employee, which is multiplied by 4 to give the 120000 of a bonus
    // that stays free of the premium.
    ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET healinsu = 30000 WHERE salesno = 'E001'"_s));
    insert("PAYITEMA", {{"tradeno", "P00001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"price", num(200000)},
                        {"tradedate", QDate(2026, 2, 5)}});
    // Replaces the period window and answers at once: Y for accepted, then the first and last day
    // as eight digits each. The bonus line is dated 5 February 2026 and falls within that period.
    ui->registerWindow(u"addhidate"_s, qevra::ui::test::answering(u"Y2026010120260228"_s));
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->header()->setValue(u"addfmt", u"62"_s);
    w->binder()->load();
    struct Case {
        const char16_t *cap;
        const char16_t *refusal;   // a setting named, or none
        int base, premium;
    };
    // The incomplete round comes first and both use the same open window, so the setting must be
    // read at the click and not just when the window opens. In the second round 200000 - 120000 =
    // 80000, and 2.11 percent of it is 1688.
    for (const Case &c : {Case{u"0         ", u"[02]最高費基", 0, 0}, Case{u"10000000  ", nullptr, 80000, 1688}}) {
        SCOPED_TRACE(QString::fromUtf16(c.cap).toStdString());
        setNmark(ui->env, u"7", 96, QString::fromUtf16(c.cap));
        // Messages pile up across the rounds, so just those added by this click are looked at.
        const qsizetype before = said().size();
        w->premiumbtn->click();
        const QStringList shown = said().mid(before);
        if (c.refusal) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(u"W補充保費設定未完成")) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains(QString::fromUtf16(c.refusal))) << shown[0].toStdString();
            EXPECT_FALSE(shown[0].contains(u"[15]")) << "a type-62 record needs no basic wage";
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        }
        EXPECT_EQ(field(w, u"baddhifee"), Decimal(c.base));
        EXPECT_EQ(field(w, u"addhifee"), Decimal(c.premium));
    }
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << said().join(u'|').toStdString();
    const auto pay = db->query(u"SELECT baddhifee, addhifee FROM \"PAY\" WHERE tradeno = 'P00001'"_s);
    ASSERT_TRUE(pay && pay->rowCount() == 1);
    EXPECT_EQ(dec(pay->value(0)), Decimal(80000));
    EXPECT_EQ(dec(pay->value(1)), Decimal(1688));
    // The premium is more than two header fields: after the save it also stands as a deduction
    // line for the item named in the settings.
    const auto line = db->query(u"SELECT price FROM \"PAYITEMB\" WHERE tradeno = 'P00001' AND sitemno = 'P01'"_s);
    ASSERT_TRUE(line && line->rowCount() == 1);
    EXPECT_EQ(dec(line->value(0)), Decimal(1688));
    w->release();
}

TEST_P(PayWin, NavigatorReadsOneRecordPerMoveAndDeleteMovesOn)
{
    record("P00003", "E001", 100, 0);
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->fpointer1->nextbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00002");
    EXPECT_EQ(w->salesname->text(), u"李四");
    EXPECT_EQ(w->header()->rowCount(), 1);
    // Lines are read along with the header, so the grid holds the lines of the record shown and
    // not those of the whole table.
    EXPECT_EQ(w->additions()->rowCount(), 1);
    w->fpointer1->endbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003");
    w->fpointer1->backbtn->click();
    w->fpointer1->backbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00001");
    EXPECT_EQ(w->deptname->text(), u"業務部");
    // Delete: the record that follows, then the last.
    ui->boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("PAY"), 2);
    // P00001 was the one record with a deduction, so no row left here means that its lines went
    // with it.
    EXPECT_EQ(count("PAYITEMB"), 0);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00002");
    // P00003 is last and nothing follows it, so after its deletion the window falls back to
    // P00002, the last record left.
    w->fpointer1->endbtn->click();
    ui->boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00002");
    w->release();
}

TEST_P(PayWin, QueryBrowseAndPrintHandOverTheNumber)
{
    record("P00003", "E001", 100, 0);
    // A query or browse window stands in: it leaves its choice in cTradeno.
    QString chosen;
    int browsed = -1;
    // Builds a handler that takes the place of a query or browse window. chosen is captured by
    // reference, so the case changes the answer between clicks without registering again; browse
    // is copied, because the parameter is gone by the time the handler runs.
    auto choosing = [&](bool browse) {
        return [&, browse](const ui::OpenRequest &r) {
            if (browse) {
                const QString list = run().value(u"cTfileBrs").toString();
                // The browse list is looked up by name in the session of the calling window. If
                // the caller is no such form or the cursor isn't there, browsed becomes -1 and the
                // check for 3 fails.
                db::DataSession *s = ui::StdForms::of(r.caller) ? ui::StdForms::of(r.caller)->session() : nullptr;
                browsed = s && s->cursor(list) ? s->cursor(list)->rowCount() : -1;
            }
            run().setPublic(u"cTradeno"_s, chosen);
            return new qevra::ui::test::AnsweringWindow(QString(), nullptr);
        };
    };
    ui->registerWindow(u"payfmt"_s, choosing(false));
    ui->registerWindow(u"lookpaybrs"_s, choosing(true));
    QVariantList printed;
    ui->registerWindow(u"ppay"_s, qevra::ui::test::answering(QString(), &printed));
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    chosen = u"P00003"_s;
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003");
    chosen = u"NOSHOW"_s;   // cancelled: the record stays
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00003");
    chosen = u"P00002"_s;
    w->fpointer1->browse();
    EXPECT_EQ(browsed, 3);   // every record, for the browse
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00002");
    EXPECT_EQ(w->additions()->rowCount(), 1);
    // Ten blanks, like NOSHOW above, mean that nothing was chosen.
    chosen = QString(10, u' ');
    w->fpointer1->browse();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"P00002");
    // The number reaches the print window in two ways, as the public cTradeno and as an argument,
    // and both are checked.
    w->cmdmenu1->prnbtn->click();
    EXPECT_EQ(run().value(u"cTradeno").toString().trimmed(), u"P00002");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].toString().trimmed(), u"P00002");
    w->release();
}

TEST_P(PayWin, EmployeeFieldRecalculationAndCopy)
{
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    // Leaving the employee field: name, part-time mark, category; the department when blank.
    w->fgetkey2->setValue(u"E002"_s);
    // setValue() alone isn't the same as leaving the field, so the handler is called directly.
    // E002 has no department; the one checked further down comes from E001.
    w->employeeLeft();
    EXPECT_EQ(w->salesname->text(), u"李四");
    EXPECT_TRUE(w->pttmark->isChecked());
    EXPECT_EQ(w->header()->text(u"addfmt").trimmed(), u"63");
    w->fgetkey2->setValue(u"E001"_s);
    w->employeeLeft();
    EXPECT_EQ(w->header()->text(u"addfmt").trimmed(), u"62");
    EXPECT_EQ(w->header()->text(u"deptno").trimmed(), u"D1");
    EXPECT_EQ(w->deptname->text(), u"業務部");

    // 計算: cancelled, then the periods; the focus goes to the tax box.
    w->periodDialog = [] { return u"N"_s; };
    w->Scmdbtn1->click();
    EXPECT_EQ(w->additions()->rowCount(), 0);
    // Four dates of ten characters each, joined without separators and placed after the Y; the
    // first turns up in bpdate.
    const QString dates = u"2026/01/01"_s + u"2026/01/31"_s + u"2026/01/01"_s + u"2026/01/31"_s;
    w->periodDialog = [&] { return u"Y"_s + dates; };
    w->pmonth->setValue(u"202601"_s);
    w->Scmdbtn1->click();
    EXPECT_EQ(w->additions()->rowCount(), 1);
    EXPECT_EQ(field(w, u"tamount"), Decimal(29500));
    EXPECT_EQ(w->tamount->value().trimmed(), u"29500");
    EXPECT_EQ(w->header()->value(u"bpdate").toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(QApplication::focusWidget(), w->tax->Text1);

    // The pay method 4 refusal.
    w->fgetkey2->setValue(u"E004"_s);
    w->employeeLeft();
    w->Scmdbtn1->click();
    // The refusal comes before anything is changed, so the net from the calculation for E001 is
    // still there.
    EXPECT_EQ(said().last().mid(1), u"此員工基本資料之發薪方式為[不計薪],請查明更改後再計算");
    EXPECT_EQ(field(w, u"tamount"), Decimal(29500));

    // 覆製 from record P00002: its employee and lines, not the month.
    ui->boxes.answer(button::Yes);
    w->copyDialog = [] { return u"YP00002    N"_s; };
    w->copybtn->click();
    EXPECT_EQ(said().last().mid(1), u"已有發薪資料,是否刪除重新抓入");
    EXPECT_EQ(w->header()->text(u"salesno").trimmed(), u"E002");
    EXPECT_EQ(w->header()->text(u"pmonth").trimmed(), u"202601");
    EXPECT_EQ(w->additions()->rowCount(), 1);
    // P00002 has no deductions, so the 500 from the calculation must be gone and not mixed with
    // the copied lines.
    EXPECT_EQ(w->deductions()->rowCount(), 0);
    EXPECT_EQ(field(w, u"amounta"), Decimal(20000));
    EXPECT_EQ(QApplication::focusWidget(), w->tradedate->Text1);
    w->cmdmenu1->abortbtn->click();
    // Calculation and copy work on the open record alone; after the undo the store holds the two
    // records it began with.
    EXPECT_EQ(count("PAY"), 2);
    w->release();
}

TEST_P(PayWin, MonthIncomeYearAndPayDateDefaultsOnEntering)
{
    const struct {
        const char *mode;
        // Mode "0" counts years from 1912, so 2026 is 2026 - 1911 = 115, written with four digits
        // as 0115.
        const char16_t *month, *year, *date;
    } cases[] = {{"2", u"202603", u"2026", u"2026/03/14"}, {"0", u"011503", u"0115", u"0115.03.14"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ui->flag(31, c.mode);
        PayWindow *w = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->cmdmenu1->newbtn->click();
        EXPECT_EQ(w->header()->text(u"taxyear").trimmed(), QString::fromUtf16(c.year));   // set at new
        // A new record already has its year, so the box is emptied to show that entering it fills
        // it again.
        w->taxyear->setValue(QString());
        for (ui::GetKey *g : {w->pmonth, w->taxyear, w->tradedate}) {
            g->Text1->setFocus();
            // Lets the focus events be handled before the next box takes the focus, as the
            // defaults are filled on entering.
            QApplication::processEvents();
        }
        EXPECT_EQ(w->pmonth->value(), QString::fromUtf16(c.month));
        EXPECT_EQ(w->taxyear->value(), QString::fromUtf16(c.year));
        EXPECT_EQ(w->tradedate->value(), QString::fromUtf16(c.date));
        // A month already typed stays.
        w->pmonth->setValue(u"202512"_s);
        w->pmonth->Text1->setFocus();
        EXPECT_EQ(w->pmonth->value(), u"202512");
        w->cmdmenu1->abortbtn->click();
        w->release();
    }
}

// Income is the year it is paid in: a record added on 27 December for a
// payment on 5 January belongs to the new year, typed or picked.
TEST_P(PayWin, TheIncomeYearFollowsThePayDate)
{
    const struct {
        const char *mode;
        const char16_t *today, *typed, *paid;
    } cases[] = {{"2", u"2026", u"2027/01/05", u"2027"}, {"0", u"0115", u"0116.01.05", u"0116"}};
    // Both sources of today's date are moved together; otherwise one part of the code could still
    // work with the fixture's March date.
    ui->env.today = [] { return QDate(2026, 12, 27); };
    ui->env._xtoday = QDate(2026, 12, 27);
    // 1999 matches neither the record's own pay date nor today, so a year worked out again on
    // opening would show at once.
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET taxyear = '1999' WHERE tradeno = 'P00001'"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ui->flag(31, c.mode);
        PayWindow *w = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // A stored record opened for editing keeps its year: only a pay date typed moves it.
        ASSERT_EQ(w->fgetkey1->value().trimmed(), u"P00001");
        w->cmdmenu1->editbtn->click();
        ASSERT_EQ(w->pcondflag(), 3);
        EXPECT_EQ(w->taxyear->value().trimmed(), u"1999");
        w->cmdmenu1->abortbtn->click();
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        EXPECT_EQ(w->taxyear->value().trimmed(), QString::fromUtf16(c.today)) << "no pay date yet: today's year";
        w->tradedate->Text1->setFocus();   // fills today's date
        w->tradedate->Text1->selectAll();
        // Real key presses are used so that the change goes through the box as typing does. The
        // text was selected first, so the typed date replaces the one filled on entering.
        QTest::keyClicks(w->tradedate->Text1, QString::fromUtf16(c.typed));
        EXPECT_EQ(w->taxyear->value().trimmed(), QString::fromUtf16(c.paid));
        w->fgetkey2->setValue(u"E001"_s);
        w->header()->setValue(u"salesno", u"E001"_s);
        w->additions()->appendBlank();
        w->additions()->setValue(u"sitemno", u"A01"_s);
        w->additions()->setValue(u"price", num(30000));
        w->cmdmenu1->savebtn->click();
        ASSERT_EQ(w->pcondflag(), 2) << said().join(u'|').toStdString();
        const QString no = w->fgetkey1->value().trimmed();
        // The year has to reach the lines as well as the header, and both must carry the year of
        // the pay date, not that of the day the record was added.
        for (const char *t : {"PAY", "PAYITEMA"}) {
            const auto y = db->query(u"SELECT taxyear FROM %1 WHERE tradeno = ?"_s.arg(db::Database::quote(QString::fromLatin1(t))),
                                     {no});
            ASSERT_TRUE(y && y->rowCount() == 1) << t;
            EXPECT_EQ(y->value(0).toString().trimmed(), QString::fromUtf16(c.paid)) << t;
        }
        w->release();
    }
}

namespace {

// Reuses the store and settings of PayWin for taking pictures; the name passed on is the
// environment variable that holds the target folder.
class PayWinShots : public qevra::ui::test::Shots<PayWin> {
protected:
    PayWinShots() : Shots("QEVRA_PAYROLL_SHOT") {}
};

} // namespace

TEST_P(PayWinShots, Screenshots)
{
    ui->env._xformrgb = 14215660;
    ui->flag(240, "1");
    // Fills fields the fixture leaves empty, so that the pictures show the pages with data in
    // them.
    db->exec(u"UPDATE \"PAY\" SET addfmt = '62', insuamo = 30000, bassamo = 29500, rem = '一月薪資', "
             "pdtname = '人事室', pitname = '薪資' WHERE tradeno = 'P00001'"_s);
    insert("PAYITEMA", {{"tradeno", "P00001"}, {"sitemno", "A02"}, {"tradeqty", num(3)}, {"saleprice", num(200)},
                        {"unit", "時"}, {"price", num(600)}, {"remark", "加班"}});
    PayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (int p = 0; p < w->stdpage1->count(); ++p) {
        w->stdpage1->setCurrentIndex(p);
        // Gives the page just brought to the front time to lay out and paint before it is grabbed.
        QTest::qWait(50);
        w->grab().save(dir + QStringLiteral("/pay%1.png").arg(p + 1));
    }
    w->release();
}

// A TEST_P suite runs only once it is instantiated, so each fixture needs its own line here; a new
// fixture without one would have its cases left out.
QEVRA_UI_BOTH_BACKENDS(PayWin);
QEVRA_UI_BOTH_BACKENDS(PayWinShots);
