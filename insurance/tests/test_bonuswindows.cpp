// The bonus-period question and the bonus base windows, offscreen on both
// back ends. QEVRA_SALESBONUS_SCREENSHOT=file.png saves a picture of
// salesbonus with a list.
#include "database/cursor.h"
#include "insurance/bonuswindows.h"
#include "insurance/tests/premiumfixture.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

class BonusWindows : public PremiumStore {
protected:
    void seed() override
    {
        tables({"BPBONUS", "DEPT", "JOBGRADE"});
        // The registry is shared by the whole process while seed runs for each test and back end,
        // so the windows are registered the first time only.
        if (!ui::WindowRegistry::instance().contains(u"addhidate"_s))
            registerBonusWindows();
        // Has to come before a window is opened, so that the windows work on the test's store.
        connectWindows();
        for (const char *no : {"A001", "A002", "A003"})
            insert("SALES", {{"salesno", no}, {"salesname", QStringLiteral("員工") + QLatin1String(no)},
                             {"bonuspay", dv(1000)}, {"deptno", "D1"}, {"startdate", QDate(2020, 1, 2)},
                             {"salarytype", dv(1)}});
    }
    Decimal bonus(const char *no)
    {
        return number(u"SELECT bonuspay FROM \"SALES\" WHERE salesno = ?"_s, {QString::fromLatin1(no)});
    }
    // Opens the window with the pair (11, 32), the same pair the rights test below uses. The
    // caller closes it through its button. EXPECT is used as the function returns a value.
    SalesBonusWindow *open()
    {
        auto *w = new SalesBonusWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 32));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};

TEST_P(BonusWindows, SalesbonusSavesTheTypedList)
{
    UiEnv ui;
    ui.env._xformrgb = RunEnv::kDefaultFormRgb;   // as the program paints it
    SalesBonusWindow *w = open();
    ASSERT_EQ(w->windowTitle(), u"員工獎金期初建立系統");
    // One blank row; saving it is refused.
    ASSERT_EQ(w->list().size(), 1u);
    w->savebtn->click();
    // The window shows the text without the leading letter that BonusBase puts before its
    // messages.
    EXPECT_EQ(ui.messages().last(), u"無員工資料代入，請選擇員工資料!");
    setEnglishMode(true);
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"No employees in the list, please choose employees!");
    // The language is a global setting, so it must be set back before the checks that expect
    // Chinese texts.
    setEnglishMode(false);

    BonusRow a, b;
    a.salesno = QStringLiteral("A001");
    a.bonuspay = Decimal(5000);
    b.salesno = QStringLiteral("A002");
    b.bonuspay = Decimal(0);
    w->show({a, b});
    w->xmonth->setValue(u"011301"_s);
    // The click below does not return until its questions are answered, so the answers are queued
    // first, in the order in which the questions come.
    ui.boxes.answer(button::No);   // not the default list
    ui.boxes.answer(button::No);   // keep the list
    w->savebtn->click();
    EXPECT_EQ(bonus("A001"), Decimal(5000));
    EXPECT_EQ(bonus("A002"), Decimal(1000));
    EXPECT_EQ(text(u"SELECT pmonth FROM \"SALES\" WHERE salesno = 'A001'"_s), u"011301");
    const QStringList shown = ui.messages();
    // Guards the index from the end that follows.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[shown.size() - 2], u"是否將此次資料存為預設值");
    EXPECT_EQ(shown.last(), u"存檔完成,是否繼續");
    EXPECT_EQ(w->list().size(), 2u) << "No keeps the list";

    // Leaving the code cell fills the row from SALES.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(0, 0));
    // Moving from column 0 to column 4 is what counts as leaving the code cell. The row was shown
    // without a name, so the name can only come from SALES.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(0, 4));
    EXPECT_EQ(w->list()[0].salesname, u"員工A001");

    // Runs just when the variable is set; it adds a third row with a note for the picture and has
    // no checks.
    if (const QString shot = qEnvironmentVariable("QEVRA_SALESBONUS_SCREENSHOT"); !shot.isEmpty()) {
        BonusRow c;
        c.salesno = QStringLiteral("A003");
        c.bonuspay = dec("12345");
        c.note = QStringLiteral("期初匯入");
        std::vector<BonusRow> rows = w->list();
        rows.push_back(c);
        BonusBase::fillFromEmployees(*db, rows);
        w->show(rows);
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(50);
        w->grab().save(shot);
    }
    w->closebtn->click();
}

TEST_P(BonusWindows, ImportOfAHeadingOnlyFileLeavesOneBlankRow)
{
    UiEnv ui;
    const QString dir = qevra::test::freshDir(QStringLiteral("salesbonusin"));
    ASSERT_TRUE(qevra::test::writeFile(dir + u"/sales.csv"_s, QByteArray("code,amount,note\r\n")));
    SalesBonusWindow *w = open();
    // Must be set up before the click: the dialog is modal, so the click returns only after this
    // handler has closed it.
    whenModal<SalesBonusInWindow>([&](SalesBonusInWindow *in) {
        EXPECT_TRUE(in->xpath->value().endsWith(u"sales.csv")) << "proposed in the documents folder";
        in->xpath->setValue(dir + u"/missing.csv"_s);
        // The dialog stays open after the refusal, so the same handler can correct the path and
        // confirm again.
        in->okbtn->click();   // refused, stays open
        in->xpath->setValue(dir + u"/sales.csv"_s);
        in->okbtn->click();
    });
    w->importbtn->click();
    const QStringList shown = ui.messages();
    ASSERT_GE(shown.size(), 2);
    // The message of the missing file comes first, then the one for the file without rows.
    EXPECT_EQ(shown[shown.size() - 2], u"檔案不存在,請檢查");
    EXPECT_EQ(shown.last(), u"無資料代入");
    ASSERT_EQ(w->list().size(), 1u);
    EXPECT_TRUE(w->list()[0].salesno.isEmpty());

    // A file with rows: names filled from SALES, unknown codes kept bare.
    ASSERT_TRUE(qevra::test::writeFile(dir + u"/sales.csv"_s, QByteArray("code,amount,note\r\nA002,\"1,234\",x\r\nZZ,5\r\n")));
    whenModal<SalesBonusInWindow>([&](SalesBonusInWindow *in) {
        in->xpath->setValue(dir + u"/sales.csv"_s);
        in->okbtn->click();
    });
    w->importbtn->click();
    const std::vector<BonusRow> rows = w->list();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].salesname, u"員工A002");
    EXPECT_EQ(rows[0].bonuspay, Decimal(1234));
    // ZZ is not in SALES; its row stays in the list with an empty name and is not dropped.
    EXPECT_EQ(rows[1].salesname, u"");
    w->closebtn->click();
}

TEST_P(BonusWindows, BringInAndRecalculateThroughTheirDialogs)
{
    UiEnv ui;
    SalesBonusWindow *w = open();
    whenModal<GetAllSalesWindow>([](GetAllSalesWindow *g) {
        // The dialog proposes the first and the last employee code. Raising the start to A002
        // leaves two of the three.
        EXPECT_EQ(g->xbeginno->text(), u"A001");
        EXPECT_EQ(g->xendno->text(), u"A003");
        g->xbeginno->setText(u"A002"_s);
        g->opkey1->setValue(5);
        g->okbtn->click();
    });
    w->bringbtn->click();
    ASSERT_EQ(w->list().size(), 2u);
    EXPECT_EQ(w->list()[0].salesno, u"A002");
    EXPECT_EQ(w->list()[0].bonuspay, Decimal(1000));

    insert("BPBONUS", {{"salesno", "A001"}, {"bonuspay", dv(400)}});
    // The list already has rows, so the window asks before replacing them; the answer has to be
    // waiting.
    ui.boxes.answer(button::Yes);   // replace the list
    whenModal<BonRecalWindow>([](BonRecalWindow *r) {
        r->xbegindate->setValue(QDate(2024, 1, 1));
        r->xenddate->setValue(QDate(2024, 12, 31));
        r->okbtn->click();
    });
    w->recalcbtn->click();
    ASSERT_EQ(w->list().size(), 3u);
    // 400 from the default list and nothing from the period, as the store has no payments. The
    // other two employees are listed with it, which makes three rows.
    EXPECT_EQ(w->list()[0].bonuspay, Decimal(400));
    w->closebtn->click();
}

TEST_P(BonusWindows, AddhidateProposesTheDayAfterThePeriodEnd)
{
    UiEnv ui;
    ui.env._xtoday = QDate(2024, 7, 15);
    ui.env.today = [] { return QDate(2024, 7, 15); };
    // The stored period end of 31 May makes 1 June the start that the dialog proposes.
    setNmark(ui.env, u"7", 120, ui.env.dateText(QDate(2024, 5, 31)));
    whenModal<AddhidateWindow>([](AddhidateWindow *a) {
        EXPECT_EQ(datetext::parse(a->xbegindate->text(), run().dateMode()), QDate(2024, 6, 1));
        EXPECT_EQ(datetext::parse(a->xenddate->text(), run().dateMode()), QDate(2024, 7, 15)) << "no end: today";
        // 1 May lies before the proposed start, so the first click is refused and the dialog stays
        // open for the second.
        a->xenddate->setValue(QDate(2024, 5, 1));
        a->calcbtn->click();   // refused: the start after the end
        a->xenddate->setValue(QDate(2024, 6, 30));
        a->calcbtn->click();
    });
    // The null date means that no end is proposed, so the dialog falls back to today, 15 July. The
    // call returns once the handler has confirmed.
    BonusPeriodAnswer p = askBonusPeriod(nullptr, QDate());
    EXPECT_TRUE(p.accepted);
    EXPECT_EQ(p.start, QDate(2024, 6, 1));
    EXPECT_EQ(p.end, QDate(2024, 6, 30));
    // Still the refusal: the accepted click added no message after it.
    EXPECT_EQ(ui.messages().last(), u"獎金計算期間起日不可大於止日");

    // The proposed end; cancel answers nothing. No period end: no start, and
    // the calculation is refused naming the setting.
    setNmark(ui.env, u"7", 120, u"0000000000");
    whenModal<AddhidateWindow>([](AddhidateWindow *a) {
        EXPECT_EQ(datetext::parse(a->xenddate->text(), run().dateMode()), QDate(2024, 3, 31));
        EXPECT_TRUE(a->xbegindate->text().trimmed().isEmpty() ||
                    !datetext::parse(a->xbegindate->text(), run().dateMode()).isValid());
        // With no start the calculation is refused and the dialog stays open, so it has to be
        // cancelled for the call to return.
        a->calcbtn->click();
        a->cancelbtn->click();
    });
    p = askBonusPeriod(nullptr, QDate(2024, 3, 31));
    EXPECT_FALSE(p.accepted);
    EXPECT_TRUE(ui.messages().last().contains(u"[07]獎金累計止日"));
}

TEST_P(BonusWindows, UpbonusNeedsTheEditRightAndReportsAFailedWrite)
{
    UiEnv ui;
    ui.env._xtoday = QDate(2024, 5, 31);
    ui.env.today = [] { return QDate(2024, 5, 31); };
    auto *w = new UpBonusWindow;
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->xmonth->value(), u"011305") << "from the end date";
    // Setting the value in code does not stand for a finished entry, so the signal is sent by
    // hand; the month then follows the new end date.
    w->xenddate->setValue(QDate(2024, 4, 30));
    emit w->xenddate->editingFinished();
    EXPECT_EQ(w->xmonth->value(), u"011304");

    // Rights on, no edit right for (11,32).
    ui.flag(40, "1");
    ui.env._xur.reset(60, 200);
    // This text differs from the one set below in the fourth place alone, which is the edit right.
    // The refusal is thus due to that right and no other.
    ui.env._xur.set(11, 32, u"1110111111"_s);
    w->calcbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"權限"));
    ui.env._xur.set(11, 32, u"1111111111"_s);
    // The end date is 30 April by now, so the start is set to 1 April to get past the date check
    // and reach the write.
    w->xbegindate->setValue(QDate(2024, 4, 1));
    // Makes the write fail, to show that the window reports it and keeps its entries on screen.
    w->check = [](db::Database &) { return false; };
    w->calcbtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(u"存檔不成功,請重存!"));
    EXPECT_FALSE(w->isReleased()) << "stays open";
    w->cancelbtn->click();
}

QEVRA_UI_BOTH_BACKENDS(BonusWindows);

} // namespace
