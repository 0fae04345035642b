// The allowance document window wkpay driven offscreen on both back ends.
#include "database/database.h"
#include "insurance/premiumsettings.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "payroll/columnwindows.h"
#include "payroll/wkpaydetail.h"
#include "payroll/wkpaywindow.h"
#include "payroll/wkpdialogs.h"
#include "payroll/wkpfillwindows.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;

// Fixture for a payroll document window run against a real store. prepare() builds a small
// database and the settings, open() gives a live window, addLine() enters lines without the grid's
// editors, and stored() and amount() read back what a save wrote, so the tests check the window
// and the tables separately. The mode in pcondflag() reads 1 for a new document, 2 for viewing and
// 3 for editing.
class WkpayTest : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"WKPAY", "WKPITEM", "SEQNO", "SALES", "SITEM", "STERM", "PAYITEMA", "PAYITEMB", "PAYDOC", "PAY", "AUTOFMT",
                "JOBGRADE", "DEPT", "WKDITEM", "HOLIDAY", "SAITEM", "SALEFT"});
        views({"WKPAY_V", "WKPITEM_V", "WKPAY_SV"});
        // The counter holds the last number drawn, so the first new document is proposed as
        // A00042.
        insert("SEQNO", {{"wkpayseqno", "A00041"}});
        // E1 carries the figures the premium tests work from: 100000 of bonus already paid and an
        // insured amount of 30000. E2 is marked part-time and has neither, which changes the
        // category derived for the same format code.
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"bonuspay", num(100000)}, {"healinsu", num(30000)}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"pttmark", 1}});
        insert("SITEM", {{"sitemno", "A50"}, {"itemname", "年終獎金"}, {"itemtype", "+"}});
        insert("STERM", {{"sitemno", "A50"}, {"bonusmark", 1}});
        insert("AUTOFMT", {{"repno", "F1"}, {"repname", "年終格式"}, {"col1", "基數"}, {"col2", "考績"}});
        // The registry outlives a single test while prepare() runs before each one, so the payroll
        // windows are registered only when a known one is absent.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        // Windows ask this provider for their connection. It is set again for each test, which
        // also undoes a test that pointed it at another station.
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        // 364 is the first character of new document numbers, 365 "1" opens the number box for
        // typing, and 266 sets the decimal places of amounts. Tests that need other values
        // override them before open().
        ui->flag(364, "A");
        ui->flag(365, "0");
        ui->flag(266, "0");
        ui->flag(265, "0");
        // Group 7 holds the premium settings: 106 is the rate in percent and 112 the multiple of
        // the insured amount that stays free. With 2.11 and 4.00, an insured amount of 30000
        // leaves the first 120000 of bonus uncharged. Some values are padded with blanks.
        setNmark(ui->env, u"7", 85, u"1");
        setNmark(ui->env, u"7", 106, u"2.11  ");
        setNmark(ui->env, u"7", 112, u"4.00  ");
        setNmark(ui->env, u"7", 96, u"10000000  ");
        setNmark(ui->env, u"7", 184, u"29500     ");
        ui->env.Init(2);   // the window's date mode
        // Written through dateText() after Init(2), so the text is in the date mode in force. Text
        // in another mode might not read back as a valid period end, which the first test asserts
        // before anything else.
        setNmark(ui->env, u"7", 120, ui->env.dateText(QDate(2023, 12, 31)));
        // 180 decides how the premium is computed: "1" during the save, "2" by the button
        // Scmdbtn12, and "0", together with mark 85 at "0", not at all.
        setNmark(ui->env, u"7", 180, u"1");
    }
    void TearDown() override
    {
        // The environment goes before the base class tears down the store. Left to the member's
        // own destruction it would outlive that teardown.
        ui.reset();
        StoreTest::TearDown();
    }
    // Opens the window on the current database provider and settings, so both must be in place
    // before the call. The caller ends the window with release().
    WkpayWindow *open()
    {
        auto *w = new WkpayWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 5));
        return w;
    }
    // Appends a line and fills it through the cursor, which stands on the new row. Writing to the
    // cursor bypasses the grid's editors, so deriveCategory() is called by hand to work out addfmt
    // from fmt and the employee; without it the premium category would not follow the values set
    // here.
    void addLine(WkpayWindow *w, const char *salesno, int amount, const char *fmt = "50")
    {
        w->xbrowse1->appendLine();
        db::Cursor *l = w->records()->item(0);
        l->setValue(u"salesno", QString::fromLatin1(salesno));
        l->setValue(u"sitemno", QStringLiteral("A50"));
        l->setValue(u"payprice", num(amount));
        l->setValue(u"fmt", QString::fromLatin1(fmt));
        w->deriveCategory();
    }
    QString stored(const QString &sql)
    {
        const auto c = db->query(sql);
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QStringLiteral("<none>");
    }
    // Gives -1 when there is no row, so that an expected amount of 0 proves a row exists and holds
    // zero.
    Decimal amount(const QString &sql)
    {
        const auto c = db->query(sql);
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-1);
    }
    // Shares its name with the namespace ui. Both work side by side because a name before "::" is
    // looked up among namespaces and types only, so ui:: means the namespace and ui-> this member.
    std::unique_ptr<UiEnv> ui;
};

TEST_P(WkpayTest, NewSaveAndAutomaticPremiumOfASeparatelyPaidDocument)
{
    // Stands in for the window that asks for the period: its answer is a Y followed by two
    // eight-digit dates. It must be registered before the save, which opens it while computing the
    // premium.
    ui->registerWindow(QStringLiteral("addhidate"), qevra::ui::test::answering(QStringLiteral("Y2024010120240501")));
    ASSERT_TRUE(insurance::PremiumSettings::read().periodEnd.isValid())
        << getNmark(u"7", 120, 10).toStdString() << " " << getNmark(u"7", 106, 6).toStdString();
    WkpayWindow *w = open();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工津貼／扣項建立系統"));
    EXPECT_FALSE(w->Scmdbtn12->isVisible()) << "180 \"1\": the save computes";
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("A00042"));
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->opkey1->value(), 1);
    // 2 is a separately paid document, stored as givetype 2. The premium is computed here only for
    // this kind; a merged document, the initial 1, is refused.
    w->opkey1->setValue(2);
    w->repno->setValue(QStringLiteral("F1"));
    // Setting the value from code does not count as the user finishing the box, so the signal is
    // sent by hand to make the window look up the format's name and column titles.
    emit w->repno->Text1->editingFinished();
    EXPECT_EQ(w->repname->text(), QStringLiteral("年終格式"));
    EXPECT_EQ(w->xbrowse1->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("基數"));
    addLine(w, "E1", 50000);
    addLine(w, "E2", 1000);
    addLine(w, "", 0);   // blank employee: dropped
    db::Cursor *l = w->records()->item(0);
    l->goTo(0);
    EXPECT_EQ(l->text(u"addfmt").trimmed(), QStringLiteral("62"));
    l->goTo(1);
    EXPECT_EQ(l->text(u"addfmt").trimmed(), QStringLiteral("63")) << "a part-timer's 50";
    // Answers are used up in the order the boxes appear: the premium's completion first, then the
    // question whether to go on. Swapping them would give each box the other's button.
    ui->boxes.answer(button::Ok);   // 補充保費計算完成
    ui->boxes.answer(button::No);   // 存檔完成,是否繼續
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    const QStringList shown = ui->messages();
    EXPECT_TRUE(shown.contains(QStringLiteral("補充保費計算完成"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("存檔完成,是否繼續")));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\" WHERE tradeno = 'A00042'")), QStringLiteral("2"));
    // 100000 already paid plus 50000 here is 150000; less 4 x 30000 = 120000 that leaves 30000,
    // and 2.11 % of it is 633.
    EXPECT_EQ(amount(QStringLiteral("SELECT addhifee FROM \"WKPITEM\" WHERE salesno = 'E1'")), Decimal(633));
    EXPECT_EQ(amount(QStringLiteral("SELECT givetype FROM \"WKPAY\"")), Decimal(2));
    w->release();
}

// The income year follows the document's date, also while its box is hidden
// ([23] "0"): a document dated 0116.01.10 made in 0115 is income of 0116.
TEST_P(WkpayTest, TheIncomeYearFollowsTheDocumentsDate)
{
    ui->flag(31, "0");
    ui->env.Init(2);
    // 2026 is year 0115 in the calendar shown (1911 less), and 2027 is 0116. A date late in
    // December makes today's year and the document's year differ by a short step.
    ui->env.today = [] { return QDate(2026, 12, 28); };
    for (const char *shown : {"1", "0"}) {
        SCOPED_TRACE(shown);
        setNmark(ui->env, u"4", 43, QString::fromLatin1(shown));
        WkpayWindow *w = open();
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        EXPECT_EQ(w->taxyear->value().trimmed(), u"0115") << "a new document: today's year";
        w->datadate->Text1->setFocus();
        w->datadate->Text1->selectAll();
        // Typed key by key over the selected text, so the box's own input handling runs. The year
        // is checked while the focus is still in the box, so it must follow the typing and not
        // wait for the box to be left.
        QTest::keyClicks(w->datadate->Text1, u"0116.01.10"_s);
        EXPECT_EQ(w->taxyear->value().trimmed(), u"0116");
        addLine(w, "E1", 5000);
        ui->boxes.answer(button::No);   // 存檔完成,是否繼續
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(w->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
        // Each pass draws a new number, so the queries name the document by the number its own
        // window shows; the first pass's rows are still in the tables.
        const QString no = w->fgetkey1->value().trimmed();
        EXPECT_EQ(stored(u"SELECT taxyear FROM \"WKPAY\" WHERE tradeno = '"_s + no + u"'"_s), u"0116");
        EXPECT_EQ(stored(u"SELECT taxyear FROM \"WKPITEM\" WHERE tradeno = '"_s + no + u"'"_s), u"0116");
        w->release();
    }
}

TEST_P(WkpayTest, PremiumOffHidesTheColumnsAndNeverAsks)
{
    // The line entered below, 50000 for E1 on a separately paid document, earns 633 of premium
    // under the fixture's settings, so a stored 0 shows that the settings switched it off.
    setNmark(ui->env, u"7", 85, u"0");
    setNmark(ui->env, u"7", 180, u"0");
    WkpayWindow *w = open();
    EXPECT_TRUE(w->xbrowse1->Grid1->isColumnHidden(9));
    EXPECT_TRUE(w->xbrowse1->Grid1->isColumnHidden(10));
    EXPECT_FALSE(w->Scmdbtn12->isVisible());
    w->cmdmenu1->newbtn->click();
    w->opkey1->setValue(2);
    addLine(w, "E1", 50000);
    ui->boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // The list is searched for an exact match, so the blank at the front of the text belongs to
    // the comparison.
    EXPECT_FALSE(ui->messages().contains(QStringLiteral(" 是否要計算補充保費?")));
    EXPECT_EQ(amount(QStringLiteral("SELECT addhifee FROM \"WKPITEM\"")), Decimal(0));
    w->release();
}

TEST_P(WkpayTest, ATypedNumberOnFileKeepsTheEditsAndTheMode)
{
    ui->flag(365, "1");
    // The blank makes " T2" a different number from "T2". If the check trimmed it, "T2" would not
    // be found on file and the save would go through.
    for (const char *typed : {"T1", " T2"}) {   // a leading blank is part of the number
        SCOPED_TRACE(typed);
        insert("WKPAY", {{"tradeno", typed}});
        WkpayWindow *w = open();
        w->cmdmenu1->newbtn->click();
        EXPECT_TRUE(w->fgetkey1->isEnabled());
        // Puts the number into the record and lets the binder load it into the box, as the save
        // compares what the window holds.
        w->records()->main()->setValue(u"tradeno", QString::fromLatin1(typed));
        w->binder()->load();
        addLine(w, "E1", 100);
        w->cmdmenu1->savebtn->click();
        ASSERT_FALSE(ui->messages().isEmpty()) << w->pcondflag() << " " << w->fgetkey1->value().toStdString();
        EXPECT_EQ(ui->messages().last(), QStringLiteral("此編號已存在檔內"));
        EXPECT_EQ(w->pcondflag(), 1);
        // A refused save must leave three things as they were: the line in the window, the empty
        // item table and the counter, which still reads A00041.
        EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\"")), QStringLiteral("0"));
        EXPECT_EQ(stored(QStringLiteral("SELECT wkpayseqno FROM \"SEQNO\"")), QStringLiteral("A00041"));
        w->release();
    }
}

// A document number already on file (the counter behind after a restore or
// an import) is never drawn again: the proposal and the save go above it,
// also under a blank prefix (the number's first character).
TEST_P(WkpayTest, ANewDocumentIsNumberedAboveTheNumbersOnFile)
{
    struct Case {
        const char *prefix, *onFile, *want;
    };
    // Both passes share one database. In the first the counter says A00041 while A00042 is on
    // file, so the next number by the counter alone would collide. In the second it has moved to
    // A00043, still behind " 00045", and the prefix is a blank.
    for (const Case &c : {Case{"A", "A00042", "A00043"}, Case{" ", " 00045", " 00046"}}) {
        SCOPED_TRACE(c.onFile);
        ui->flag(364, c.prefix);
        const QString onFile = QString::fromLatin1(c.onFile), want = QString::fromLatin1(c.want);
        insert("WKPAY", {{"tradeno", onFile}, {"givetype", num(2)}});
        insert("WKPITEM", {{"tradeno", onFile}, {"salesno", "E1"}, {"sitemno", "A50"}, {"payprice", num(10)}});
        WkpayWindow *w = open();
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        // Only the right side is trimmed, because the leading blank is the prefix and part of the
        // number.
        EXPECT_EQ(cp950::trimRight(w->fgetkey1->value()), want);
        // The new line is for E2 and the one on file for E1, so the queries below can tell whose
        // line ended up under which number.
        addLine(w, "E2", 100);
        ui->boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
        ASSERT_EQ(w->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\" WHERE tradeno = '%1'").arg(onFile)),
                  QStringLiteral("1"))
            << "the document on file keeps its one line";
        EXPECT_EQ(stored(QStringLiteral("SELECT salesno FROM \"WKPITEM\" WHERE tradeno = '%1'").arg(want)),
                  QStringLiteral("E2"));
        // Read directly and not through stored(), which would strip the blank prefix and turn "
        // 00046" into "00046".
        const auto counter = db->query(QStringLiteral("SELECT wkpayseqno FROM \"SEQNO\""));
        ASSERT_TRUE(counter && counter->rowCount());
        EXPECT_EQ(cp950::trimRight(counter->value(0).toString()), want);
        w->release();
    }
}

// Two stations edit one document's line at once: the amount both changed is
// asked about by the second save, naming the line and both values, No
// preselected keeping the other station's; its other change is saved either way.
TEST_P(WkpayTest, AnAmountBothStationsChangedIsAskedAboutAndNoKeepsTheOtherStations)
{
    insert("WKPAY", {{"tradeno", "A00040"}, {"givetype", num(1)}});
    insert("WKPITEM", {{"tradeno", "A00040"}, {"salesno", "E1"}, {"sitemno", "A50"}, {"payprice", num(50000)}, {"fmt", "50"}});
    // Switches the provider before opening, so each window is opened on the connection given. The
    // checks inside are EXPECT because a fatal ASSERT returns nothing, which a lambda that returns
    // a window cannot do.
    auto editing = [&](db::Database *on) {
        ui::windowServices().database = [on] { return on; };
        WkpayWindow *w = open();
        EXPECT_TRUE(w->records()->findKey(QStringLiteral("A00040")));
        w->records()->requeryItems();
        w->refresh();
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    };
    // Both windows must have read the line at 50000 before either saves; opening b after a save
    // would show it the new amount and no conflict could arise.
    WkpayWindow *a = editing(db);
    WkpayWindow *b = editing(station());
    // Moves to the first line on each call, so a save or a reload in between cannot leave the
    // cursor elsewhere.
    auto line = [](WkpayWindow *w) {
        db::Cursor *l = w->records()->item(0);
        l->goTo(0);
        return l;
    };
    ASSERT_EQ(line(a)->rowCount(), 1);
    ASSERT_EQ(line(b)->rowCount(), 1);

    // b saves first, so the value a has read, 50000, is out of date by the time a saves its own
    // 70000.
    line(b)->setValue(u"payprice", num(60000));
    b->cmdmenu1->savebtn->click();
    ASSERT_EQ(b->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
    ASSERT_EQ(amount(QStringLiteral("SELECT payprice FROM \"WKPITEM\"")), Decimal(60000));

    line(a)->setValue(u"payprice", num(70000));
    // b did not touch the tax, so this change meets no conflict and has to be saved whatever is
    // answered about the amount.
    line(a)->setValue(u"tax", num(700));
    // Drops the boxes shown so far, so that the count below covers a's save alone.
    ui->boxes.clear();
    ui->boxes.answer(button::No);   // the other station's amount
    a->cmdmenu1->savebtn->click();
    ASSERT_EQ(ui->boxes.shown().size(), 1) << ui->messages().join(u'|').toStdString();
    const ScriptedMessages::Shown &question = ui->boxes.shown().front();
    EXPECT_TRUE(question.message.startsWith(QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n第1行 ")))
        << question.message.toStdString();
    EXPECT_TRUE(question.message.contains(QStringLiteral(":本站 70000"))) << question.message.toStdString();
    EXPECT_TRUE(question.message.contains(QStringLiteral(",其他工作站 60000"))) << question.message.toStdString();
    EXPECT_EQ(question.defaultButton, button::No);
    EXPECT_EQ(a->pcondflag(), 2);
    EXPECT_EQ(amount(QStringLiteral("SELECT payprice FROM \"WKPITEM\"")), Decimal(60000));
    EXPECT_EQ(amount(QStringLiteral("SELECT tax FROM \"WKPITEM\"")), Decimal(700));
    a->release();
    b->release();
}

// "補充保費計算" with a setting the lines need still unset is refused naming
// it, nothing computed; complete, a type-62 bonus of 200,000 over 4 x 30,000
// has a base of 80,000 and 1,688 premium.
TEST_P(WkpayTest, ThePremiumIsRefusedWhileASettingItNeedsIsUnset)
{
    // With "2" the save leaves the premium alone, which is why a single answer is queued for it;
    // the button computes afterwards on the stored document.
    setNmark(ui->env, u"7", 180, u"2");
    // E3 has no bonus paid before, so the whole base comes from this document: 200000 less 120000
    // is 80000, and 2.11 % of it is 1688.
    insert("SALES", {{"salesno", "E3"}, {"salesname", "陳三"}, {"healinsu", num(30000)}});
    ui->registerWindow(QStringLiteral("addhidate"), qevra::ui::test::answering(QStringLiteral("Y2024010120240501")));
    WkpayWindow *w = open();
    w->cmdmenu1->newbtn->click();
    w->opkey1->setValue(2);
    addLine(w, "E3", 200000);
    ui->boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2);
    const QString premium = QStringLiteral("SELECT baddhifee, addhifee FROM \"WKPITEM\" WHERE salesno = 'E3'");
    struct Case {
        const char16_t *cap;
        const char16_t *refusal;
        int base, premium;
    };
    // The refused case comes first, while the stored values are still 0; after a successful run
    // the row would hold 80000 and 1688 and could not show that nothing was computed. A null
    // refusal marks the case that succeeds.
    for (const Case &c : {Case{u"0         ", u"[02]最高費基", 0, 0}, Case{u"10000000  ", nullptr, 80000, 1688}}) {
        SCOPED_TRACE(QString::fromUtf16(c.cap).toStdString());
        // The window stays open between the cases, so the button has to read the settings again at
        // each click.
        setNmark(ui->env, u"7", 96, QString::fromUtf16(c.cap));
        w->Scmdbtn12->click();
        const QString said = ui->messages().last();
        if (c.refusal) {
            EXPECT_TRUE(said.startsWith(u"補充保費設定未完成")) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf16(c.refusal))) << said.toStdString();
        } else {
            EXPECT_EQ(said, QStringLiteral("補充保費計算完成"));
        }
        const auto r = db->query(premium);
        ASSERT_TRUE(r && r->rowCount() == 1);
        EXPECT_EQ(Decimal::fromVariant(r->value(0)), Decimal(c.base));
        EXPECT_EQ(Decimal::fromVariant(r->value(1)), Decimal(c.premium));
    }
    w->release();
}

TEST_P(WkpayTest, TaxWindowsAndTheMergedDocumentsPremium)
{
    setNmark(ui->env, u"7", 180, u"2");
    QVariantList seen;
    // The stub answers 741 and also records the arguments it was opened with in seen, which shows
    // what the window proposed. 6 % of 12345 is 740.7, in line with the answer.
    ui->registerWindow(QStringLiteral("gettax"), qevra::ui::test::answering(QStringLiteral("741"), &seen));
    ui->registerWindow(QStringLiteral("gettaxh"), qevra::ui::test::answering(QStringLiteral("10"), nullptr));
    WkpayWindow *w = open();
    EXPECT_TRUE(w->Scmdbtn12->isVisible());
    w->cmdmenu1->newbtn->click();
    addLine(w, "E1", 12345);
    w->taxOfLine();
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(Decimal::fromVariant(seen[1]), Decimal(6)) << "no tax yet: 6 %";
    db::Cursor *l = w->records()->item(0);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"tax")), Decimal(741));
    w->taxOfAll();
    // 10 % of 12345 is 1234.5, rounded up to 1235. Unlike the single line's tax, this amount is
    // computed by the window from the rate it was given.
    EXPECT_EQ(Decimal::fromVariant(l->value(u"tax")), Decimal(1235));
    ui->boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2);
    // opkey1 was left at its initial 1, a merged document, so the button explains that the premium
    // belongs to the monthly payroll.
    w->Scmdbtn12->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("採合併薪資時，當月計算薪資時才計算補充保費"));
    w->release();
}

TEST_P(WkpayTest, SeniorityWindowAppendsToTheOpenDocument)
{
    // The only employee here with a salary type other than 0, and so the only one the fill picks
    // up.
    insert("SALES", {{"salesno", "E3"}, {"startdate", QDate(2010, 1, 1)}, {"tyear", num(14)}, {"salarytype", num(1)}});
    insert("STERM", {{"sitemno", "A70"}, {"setupi", "_Sy*100"}, {"qtysetup", "2"}});
    insert("SITEM", {{"sitemno", "A70"}, {"itemname", "年資獎金"}});
    WkpayWindow *w = open();
    w->cmdmenu1->newbtn->click();
    auto *f = new AllowanceFillWindow(AllowanceFillWindow::Kind::Seniority);
    // The fill window works on the open document's session, so the lines it adds appear in w's
    // cursor and not in a document of its own.
    f->setSession(w->session());
    f->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("年資計算資料輸入視窗"));
    // The employee range starts out as the lowest and highest number on file.
    EXPECT_EQ(f->range[0]->text(), QStringLiteral("E1"));
    EXPECT_EQ(f->range[1]->text(), QStringLiteral("E3"));
    f->fgetkey1->setValue(QStringLiteral("A70"));
    // Called directly in place of leaving the item box; it brings in the item's name and its two
    // formulas.
    f->itemLeft();
    EXPECT_EQ(f->amountFormula->text(), QStringLiteral("_Sy*100"));
    EXPECT_EQ(f->quantityFormula->text(), QStringLiteral("2"));
    EXPECT_EQ(f->itemname->text(), QStringLiteral("年資獎金"));
    f->calcbtn->click();
    // A successful calculation closes the window by itself, so there is no release() for it here,
    // and the messages are printed if it stayed open.
    EXPECT_TRUE(f->isReleased()) << ui->messages().join(u'|').toStdString();
    db::Cursor *l = w->records()->item(0);
    ASSERT_EQ(l->rowCount(), 1) << "E1 and E2 have salary type 0; the blank first line is gone";
    EXPECT_EQ(l->text(u"salesno").trimmed(), QStringLiteral("E3"));
    // _Sy comes to 14, so the amount is 14 x 100 = 1400, times the quantity 2.
    EXPECT_EQ(Decimal::fromVariant(l->value(u"payprice")), Decimal(2800));
    w->release();
}

TEST_P(WkpayTest, FillDialogsAndTheirAnswers)
{
    WkpayWindow *w = open();
    w->cmdmenu1->newbtn->click();
    auto *d = new AllowanceDialog(AllowanceDialog::Kind::Employees);
    d->setSession(w->session());
    d->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(d->range[0]->text(), QStringLiteral("E1"));
    EXPECT_EQ(d->range[1]->text(), QStringLiteral("E2"));
    d->opkey1->setValue(5);
    d->fgetkey1->setValue(QStringLiteral("A50"));
    d->getkey1->setText(QStringLiteral("1234.56"));
    d->combo1->setCurrentIndex(d->combo1->findData(QStringLiteral("9A")));
    // The dialog packs its choices into one string of fixed-width fields: a Y, then the two
    // employee numbers padded to ten characters each. The same string is fed to the fill below, so
    // packing and unpacking are tested against each other.
    const QString a = d->answer();
    d->release();
    EXPECT_EQ(a.left(21), QStringLiteral("YE1        E2        "));
    ui->registerWindow(QStringLiteral("getallwkp"), qevra::ui::test::answering(a));
    w->fillEmployees();
    db::Cursor *l = w->records()->item(0);
    QStringList got;
    for (l->first(); !l->eof(); l->skip(1))
        got << l->text(u"salesno").trimmed() + u':' + Decimal::fromVariant(l->value(u"payprice")).toString() + u':' +
                   l->text(u"addfmt").trimmed();
    // 1234.56 arrives as 1235, since amounts have no decimals under setting 266 "0". Both lines
    // get category 65, although format 50 gives E1 and E2 different ones.
    EXPECT_EQ(got, (QStringList{u"E1:1235:65"_qs, u"E2:1235:65"_qs})) << "9A is 65, a part-timer's too";

    auto *g = new AllowanceDialog(AllowanceDialog::Kind::Format);
    g->setSession(w->session());
    g->openWindow(ui::StdForms::OpenArgs::other());
    g->fgetkey1->setValue(QStringLiteral("A50"));
    g->combo1->setCurrentIndex(g->combo1->findData(QStringLiteral("54M")));
    const QString p = g->answer();
    g->release();
    // The item and format start at position 61 and take 11 characters with their padding, which
    // makes 72. A field of another width would shift what the reader finds after it.
    EXPECT_EQ(p.size(), 72);
    EXPECT_EQ(p.mid(1, 20), QStringLiteral("E1        E2        "));
    EXPECT_EQ(p.mid(61), QStringLiteral("1A50   54M "));

    ui->registerWindow(QStringLiteral("getallbir"),
                       qevra::ui::test::answering(packed::birthdays(7, u"A50"_qs, Decimal(500), u"50"_qs)));
    w->fillBirthdays();
    // Neither employee has a birth date on file, so month 7 finds nobody and the fill reports
    // that.
    EXPECT_EQ(ui->messages().last(), QStringLiteral("無此月份生日員工!!"));
    w->release();
}

TEST_P(WkpayTest, UserProgramsRunOnTheLinesWithTheRemarks)
{
    // An installation of its own, so that the program never lands in the tree.
    QTemporaryDir home;
    // Declared after the temporary folder and so destroyed before it: the environment is gone by
    // the time its folder is deleted.
    ScopedRunEnv local{Installation(home.path())};
    // The new environment starts without the marks set in prepare(), so they are copied over for
    // the window to run under the same settings.
    local._xsysmark = ui->env._xsysmark;
    const QString prg = local.installation().path(QStringLiteral("prg"));
    QDir().mkpath(prg);
    QFile f(prg + QStringLiteral("/udfwkpay2.js"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The loop writes the first and fourth remark to each existing line, and the program then
    // appends one of its own. The result must be two lines, with R1R4 on the first and E2 on the
    // second.
    f.write("for (wkpitem_v.goTop(); !wkpitem_v.eof(); wkpitem_v.skip()) wkpitem_v.remark = params[0] + params[3];\n"
            "wkpitem_v.appendBlank(); wkpitem_v.salesno = 'E2'; wkpitem_v.payprice = 7;\n");
    // Closing flushes the buffered text, so the whole program is on disk before the button runs
    // it.
    f.close();
    WkpayWindow *w = open();
    w->Scmdbtn11->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("本功能請於新增或修改狀態下方能執行!"));
    w->cmdmenu1->newbtn->click();
    addLine(w, "E1", 100);
    w->rem[0]->setValue(QStringLiteral("R1"));
    w->rem[3]->setValue(QStringLiteral("R4"));
    w->Scmdbtn11->click();
    db::Cursor *l = w->records()->item(0);
    ASSERT_EQ(l->rowCount(), 2);
    l->goTo(0);
    EXPECT_EQ(l->text(u"remark"), QStringLiteral("R1R4"));
    l->goTo(1);
    EXPECT_EQ(l->text(u"salesno").trimmed(), QStringLiteral("E2"));
    w->release();
}

TEST_P(WkpayTest, FormatComputeByTheDocumentsFormat)
{
    // The rules run in order and may use earlier columns. For E1, nA50 is 5000: column 1 is 500,
    // column 2 is 100, column 3 is 600, and the amount is 600 x 2.5 = 1500.
    insert("AUTOFMT", {{"repno", "F2"}, {"repname", "津貼"}, {"repfmt", num(1)}, {"repkind", num(3)},
                       {"frule1", "nA50/10"}, {"frule2", "100"}, {"frule3", "nCol1+nCol2"}, {"fincol", "nCol3*2.5"}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A50"}, {"payprice", num(5000)}});
    WkpayWindow *w = open();
    EXPECT_FALSE(w->Scmdbtn5->isEnabled()) << "viewing";
    // The call itself must also do nothing while viewing, without a message, and not rely on the
    // disabled button.
    w->formatCompute();
    EXPECT_TRUE(ui->messages().isEmpty());
    w->cmdmenu1->newbtn->click();
    w->Scmdbtn5->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("請輸入報表格式代號"));
    w->repno->setValue(QStringLiteral("F9"));
    w->Scmdbtn5->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("格式代號未建立"));
    w->repno->setValue(QStringLiteral("F2"));
    addLine(w, "E1", 1);
    addLine(w, "E9", 1);   // not on file: every variable at its default
    // No recomputes the columns and the amount; Yes further down recomputes the amount from the
    // columns as they stand.
    ui->boxes.answer(button::No);   // all columns
    w->Scmdbtn5->click();
    db::Cursor *l = w->records()->item(0);
    l->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"amount3")), Decimal(600));
    EXPECT_EQ(Decimal::fromVariant(l->value(u"payprice")), Decimal(1500));
    l->goTo(1);
    // E9 has no figure for A50, which counts as 0, so column 3 is 0 + 100.
    EXPECT_EQ(Decimal::fromVariant(l->value(u"amount3")), Decimal(100));
    // A value the rules would not give. It survives the run answered with Yes, and the amount
    // becomes 10 x 2.5 = 25; a full run would have put back 100 and 250.
    l->setValue(u"amount3", num(10));
    ui->boxes.answer(button::Yes);   // the amount alone
    w->Scmdbtn5->click();
    l->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"amount3")), Decimal(10)) << "the columns kept";
    EXPECT_EQ(Decimal::fromVariant(l->value(u"payprice")), Decimal(25));
    w->release();
}

TEST_P(WkpayTest, ColumnCalculationThroughGetacc)
{
    WkpayWindow *w = open();
    w->cmdmenu1->newbtn->click();
    addLine(w, "E1", 1000);
    addLine(w, "E2", 2000);
    db::Cursor *l = w->records()->item(0);
    for (int i = 0; i < 2; ++i) {
        l->goTo(i);
        // amount1 is &Col12 in a formula but column 13 of the grid model, so the two numberings
        // must not be mixed.
        l->setValue(u"amount1", num(1000 * (i + 1)));
    }
    auto *g = new GetaccWindow;
    g->openWindow(ui::StdForms::OpenArgs::other());
    // Column 8 is outside the allowed targets, so OK is refused and the window stays open for a
    // correction.
    g->getkey2->setText(QStringLiteral("&Col08"));
    g->getkey1->setText(QStringLiteral("&Col12*0.05"));
    g->okbtn->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("目地欄位範圍不在6,7,12~24之間"));
    EXPECT_FALSE(g->isReleased());
    g->getkey2->setText(QStringLiteral("&Col07"));
    g->checkbtn->click();
    EXPECT_EQ(ui->messages().last(), QStringLiteral("查驗ok"));
    g->release();
    // In place of the real window, the stub leaves the target column and the formula in the two
    // public variables that columnFormula() works from, then hands back a window that simply
    // answers.
    ui->registerWindow(QStringLiteral("getacc"), [](const ui::OpenRequest &) -> ui::StdForms * {
        run().setPublic(QStringLiteral("lcCol"), QStringLiteral("&Col07"));
        run().setPublic(QStringLiteral("lcAcc"), QStringLiteral("&Col12*0.05"));
        return qevra::ui::test::answering(QStringLiteral(" "))(ui::OpenRequest{});
    });
    w->columnFormula();
    for (int i = 0; i < 2; ++i) {
        l->goTo(i);
        // 5 % of amount1 goes to the tax: 50 for 1000 and 100 for 2000.
        EXPECT_EQ(Decimal::fromVariant(l->value(u"tax")), Decimal(50 * (i + 1)));
    }
    w->release();
}

// The detail window works on any row with the premium fields.
TEST_P(WkpayTest, PremiumDetailOnABareRow)
{
    QList<db::Column> cols;
    payroll::test::addColumns(cols, {"bbonus", "nbonus", "tnbonus", "totbonus", "insuamo", "baddhifee", "addhifee"},
                              db::FieldType::Numeric, 14, 4);
    payroll::test::addColumns(cols, {"benddate"}, db::FieldType::Date, 8);
    // The windows are given a pointer to this row on the stack, so both are released before it
    // goes out of scope.
    db::Cursor row(cols);
    row.appendBlank();
    row.setValue(u"bbonus", num(100000));
    row.setValue(u"tnbonus", num(50000));
    row.setValue(u"totbonus", num(150000));
    row.setValue(u"insuamo", num(30000));
    // An impossible result for these figures, so that any computation in the viewing window would
    // show as a change.
    row.setValue(u"baddhifee", num(99));

    auto *view = new PremiumDetailWindow(QStringLiteral("addhirem"), &row, 2);
    view->openWindow(ui::StdForms::OpenArgs::other({2}));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("補充保費明細視窗"));
    view->calcbtn->click();
    EXPECT_EQ(Decimal::fromVariant(row.value(u"baddhifee")), Decimal(99)) << "viewing: nothing computed";
    view->release();

    auto *w = new PremiumDetailWindow(QStringLiteral("addhirem"), &row, 3);
    w->openWindow(ui::StdForms::OpenArgs::other({3}));
    w->calcbtn->click();
    EXPECT_EQ(Decimal::fromVariant(row.value(u"baddhifee")), Decimal(30000));
    EXPECT_EQ(Decimal::fromVariant(row.value(u"addhifee")), Decimal(633));
    w->getkey[2]->setText(QStringLiteral("60000"));
    // Leaving the bonus box adds up the total again, 100000 + 60000, and writes it to the row as
    // well as to the box.
    w->bonusLeft();
    EXPECT_EQ(w->getkey[3]->text(), QStringLiteral("160000"));
    EXPECT_EQ(Decimal::fromVariant(row.value(u"totbonus")), Decimal(160000));
    // Typed over the total without leaving the box, so the row may still hold 160000; the 0 shows
    // that the calculation takes the total from the box.
    w->getkey[3]->setText(QStringLiteral("120000"));   // T at I x M: nothing to charge
    w->calcbtn->click();
    EXPECT_EQ(Decimal::fromVariant(row.value(u"baddhifee")), Decimal(0));
    EXPECT_EQ(Decimal::fromVariant(row.value(u"addhifee")), Decimal(0));
    w->release();
}

// The tax, the premium and the custom amounts show the amount picture's
// places (setting 266), not the four of their fields.
TEST_P(WkpayTest, AmountColumnsFollowTheAmountPicture)
{
    insert("WKPAY", {{"tradeno", "A00041"}, {"datadate", QDate(2024, 1, 31)}, {"givetype", num(1)}});
    insert("WKPITEM", {{"tradeno", "A00041"}, {"salesno", "E1"}, {"sitemno", "A50"}, {"payprice", num(50000)},
                       {"tax", num(2500)}, {"addhifee", num(633)}, {"amount1", num(2)}, {"fmt", "50"}});
    const struct {
        const char *places;
        const char *tax, *premium, *custom;
    } cases[] = {{"0", "2500", "633", "2"}, {"2", "2500.00", "633.00", "2.00"}};
    for (const auto &c : cases) {
        // Set before the window opens, and a new window is opened for each case, as the columns
        // are set up with the picture in force.
        ui->flag(266, c.places);
        WkpayWindow *w = open();
        ASSERT_FALSE(w->isReleased());
        const QAbstractItemModel *m = w->xbrowse1->model();
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->index(0, 6).data().toString(), QString::fromLatin1(c.tax)) << c.places;
        EXPECT_EQ(m->index(0, 10).data().toString(), QString::fromLatin1(c.premium)) << c.places;
        EXPECT_EQ(m->index(0, 13).data().toString(), QString::fromLatin1(c.custom)) << c.places;
        w->release();
        // Deferred deletions wait for an event loop, which this test does not run; delivering them
        // here clears any window queued for deletion before the next one opens.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs on the same prepared store as the tests above; the base takes the name of the environment
// variable that gives the output folder.
class WkpayShots : public qevra::ui::test::Shots<WkpayTest> {
protected:
    WkpayShots() : Shots("QEVRA_PAYROLL_SHOT") {}
};

// A picture for a person to look at: QEVRA_PAYROLL_SHOT names a folder (run
// under a display server).
TEST_P(WkpayShots, Screenshot)
{
    ui->env._xformrgb = 14215660;
    setNmark(ui->env, u"7", 180, u"2");
    insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}});
    insert("SITEM", {{"sitemno", "B10"}, {"itemname", "借支扣回"}, {"itemtype", "-"}});
    insert("WKPAY", {{"tradeno", "A00041"}, {"datadate", QDate(2024, 1, 31)}, {"givetype", num(2)}, {"repno", "F1"},
                     {"remnote", "112年度年終獎金"}, {"taxyear", "2024"}});
    const struct {
        const char *salesno, *item;
        int amount, tax;
        const char *fmt, *addfmt;
        int fee, a1, a2;
    } rows[] = {{"E1", "A50", 50000, 2500, "50", "62", 633, 2, 90},
                {"E2", "A50", 12000, 600, "50", "63", 253, 1, 80},
                {"E3", "A50", 36000, 1800, "50", "62", 0, 1, 85},
                {"E3", "B10", 5000, 0, "", "", 0, 0, 0}};
    for (const auto &r : rows)
        insert("WKPITEM", {{"tradeno", "A00041"}, {"datadate", QDate(2024, 1, 31)}, {"salesno", r.salesno},
                           {"sitemno", r.item}, {"payprice", num(r.amount)}, {"tax", num(r.tax)}, {"fmt", r.fmt},
                           {"addfmt", r.addfmt}, {"addhifee", num(r.fee)}, {"amount1", num(r.a1)},
                           {"amount2", num(r.a2)}, {"remark", "年終"}});
    WkpayWindow *w = open();
    w->show();
    // The grab has to wait until the window is on screen, and a little longer for its painting to
    // settle, or the picture could be incomplete.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/wkpay.png")));
    // The document is put into editing first, since the seniority window appends its lines to it.
    w->cmdmenu1->editbtn->click();
    auto *f = new AllowanceFillWindow(AllowanceFillWindow::Kind::Seniority);
    f->setSession(w->session());
    f->openWindow(ui::StdForms::OpenArgs::other());
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(dir + QStringLiteral("/getyear.png")));
    f->release();
    w->release();
}

// Parameterized tests run only once their suite is instantiated; each fixture needs its own line
// here to run on both back ends.
QEVRA_UI_BOTH_BACKENDS(WkpayTest);
QEVRA_UI_BOTH_BACKENDS(WkpayShots);

} // namespace
