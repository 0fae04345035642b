// The payroll run window paytot driven offscreen on both back ends: the
// checks, the existing-month question, the button states, clear, the
// shortcuts and their rights, the allowance-batch command, the month
// deletion, and a month calculated and saved end to end.
#include "attendance/slip.h"
#include "database/oplog.h"
#include "database/session.h"
#include "insurance/bonussums.h"
#include "insurance/settlement.h"
#include "output/rangechoosers.h"
#include "payroll/paytot.h"
#include "payroll/paytotcommands.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"
#include "ui/xbrowse.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// A stand-in window that records the pair it was opened with.
class PairWindow : public ui::StdForms {
public:
    PairWindow(QString name, QList<std::pair<int, int>> *seen) : StdForms(std::move(name)), m_seen(seen) {}

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        m_seen->append({args.col, args.row});
        StdForms::initWindowSet(args);
    }

private:
    QList<std::pair<int, int>> *m_seen;
};

class Paytot : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM", "QTY", "QTITEM",
                "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "LABOR", "HEALTH", "RETLAB", "TAX",
                "SEQNO"});
        insert("SEQNO", {{"payseqno", "A00041"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "管理部"}});
        insert("DEPT", {{"deptno", "D2"}, {"deptname", "業務部"}});
        for (const char *a : {"A01", "A04", "B01"})
            insert("SITEM", {{"sitemno", a}, {"itemtype", "+"}, {"itemname", QString::fromLatin1(a)}});
        for (const char *d : {"D01", "L01", "P01", "T01"})
            insert("SITEM", {{"sitemno", d}, {"itemtype", "-"}});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("paytot")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        ui->flag(31, "2");      // year/month/day dates, Gregorian month keys
        ui->flag(362, "A");
        ui->flag(363, "0");
        ui->flag(290, "A01");
        ui->flag(299, "A04");
        ui->flag(368, "L01");
        ui->flag(359, "T01");
        ui->flag(264, "0");
        ui->flag(265, "0");
        ui->flag(266, "0");
        setNmark(ui->env, u"7", 85, u"0");
        ui->env.Init(2);
    }
    void TearDown() override
    {
        ui.reset();
        StoreTest::TearDown();
    }
    void premiumOn()
    {
        setNmark(ui->env, u"7", 85, u"1");
        setNmark(ui->env, u"7", 96, u"10000000  ");
        setNmark(ui->env, u"7", 106, u"2.11  ");
        setNmark(ui->env, u"7", 112, u"4.00  ");
        setNmark(ui->env, u"7", 118, u"0");
        setNmark(ui->env, u"7", 120, ui->env.dateText(QDate(2025, 12, 31)));
        setNmark(ui->env, u"7", 130, u"P01   ");
        setNmark(ui->env, u"7", 184, u"28590     ");
    }
    void employee(const char *no, QVariantMap f = {})
    {
        f.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        if (!f.contains(QStringLiteral("salarytype")))
            f.insert(QStringLiteral("salarytype"), num(1));
        insert("SALES", f);
    }
    void standing(const char *no, const char *code, const QVariant &amount)
    {
        insert("SAITEM", {{"salesno", no}, {"sitemno", code}, {"payprice", amount}});
    }
    PaytotWindow *open()
    {
        auto *w = new PaytotWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
        // The month of the tests.
        w->bdayno->setText(u"2026/01/01"_s);
        w->edayno->setText(u"2026/01/31"_s);
        w->getkey6->setValue(u"202601"_s);
        return w;
    }
    // calc, save, clear, exit, delete: "1" enabled.
    static QString buttons(PaytotWindow *w)
    {
        QString s;
        for (QPushButton *b : {w->calcbtn, w->savebtn, w->clearbtn, w->exitbtn, w->delbtn})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
    QString last() const { return ui->messages().isEmpty() ? QString() : ui->messages().last(); }
    // The month's run calculated again and saved, beside what it holds.
    void calculateAgainAndSave(PaytotWindow *w, const QString &payday)
    {
        w->clearRun();
        w->getkey2->setValue(payday);
        ui->boxes.answer(button::Yes);   // the month has records: go on
        w->calcbtn->click();
        w->savebtn->click();
        ASSERT_EQ(last(), u"存檔完成");
    }
    // employee:kind:amount of every stored B01 line, kind 1 a calculated record, 2 a batch's.
    QStringList paidLines()
    {
        auto c = db->query(u"SELECT p.salesno, m.paykind, i.price FROM \"PAYITEMA\" i JOIN \"PAY\" p ON p.tradeno = i.tradeno "
                           u"JOIN \"PAYDOC\" m ON m.tradeno = p.tradeno AND m.docno = '' "
                           u"WHERE i.sitemno = 'B01' ORDER BY p.salesno, i.price"_s);
        QStringList out;
        if (!c)
            return {u"(PAYDOC not read)"_s};
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed() + u':' + Decimal::fromVariant(c->value(1)).round(0).toString() + u':'
                       + Decimal::fromVariant(c->value(2)).round(0).toString();
        return out;
    }
    // Two employees calculated with the counter at A00001 and `onFile` on file (of employee E9).
    PaytotWindow *behindTheCounter(const char *onFile)
    {
        EXPECT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET payseqno = 'A00001'"_s));
        insert("PAY", {{"tradeno", onFile}, {"salesno", "E9"}, {"pmonth", "202512"}});
        employee("E001");
        employee("E002");
        standing("E001", "A01", num(30000));
        standing("E002", "A01", num(20000));
        auto *w = open();
        w->getkey2->setValue(u"2026/02/05"_s);
        w->calcbtn->click();
        return w;
    }
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    std::unique_ptr<UiEnv> ui;
};

TEST_P(Paytot, OpensWithItsDefaultsAndIdleButtons)
{
    auto *w = new PaytotWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
    ASSERT_FALSE(w->isReleased());
    const QDate t = run()._xtoday, first(t.year(), t.month(), 1);
    EXPECT_EQ(w->windowTitle(), u"薪資計算處理");
    EXPECT_EQ(w->bdayno->text(), run().dateText(first));
    EXPECT_EQ(w->edayno->text(), run().dateText(first.addMonths(1).addDays(-1)));
    EXPECT_EQ(w->getkey6->value(), datetext::monthKey(t, datetext::Mode::YearMonthDay));
    EXPECT_TRUE(w->getkey2->value().trimmed().isEmpty());
    EXPECT_EQ(w->pchoice_w1->xendno->text(), u"D2") << "the highest department";
    EXPECT_EQ(w->getkey8->value(), QString::number(t.year()));
    EXPECT_EQ(buttons(w), u"10011");
    EXPECT_TRUE(w->bwkday->isHidden()) << "one period unless the attendance period is separate";
    EXPECT_TRUE(w->opkey1->isHidden());
    EXPECT_TRUE(w->bpremium->isHidden());
    w->release();
}

TEST_P(Paytot, ChecksExistingMonthAndClear)
{
    auto *w = open();
    struct Case {
        const char *month, *payday, *from;
        const char16_t *message;
    };
    // The calculation and the allowance batch start alike.
    for (ui::SCmdBtn *start : {w->calcbtn, w->batchbtn})
        for (const Case &c : {Case{"", "2026/02/05", "2026/01/01", u"本期月份空白不能計算"},
                              Case{"202601", "", "2026/01/01", u"發薪日期空白不能計算"},
                              Case{"202601", "2026/02/05", "", u"計薪期間空白不能計算"}}) {
            SCOPED_TRACE(QString::fromUtf16(c.message).toStdString() + " " + start->objectName().toStdString());
            w->clearRun();
            w->getkey6->setValue(QString::fromLatin1(c.month));
            w->getkey2->setValue(QString::fromLatin1(c.payday));
            w->bdayno->setText(QString::fromLatin1(c.from));
            start->click();
            EXPECT_EQ(last(), QString::fromUtf16(c.message));
            EXPECT_EQ(buttons(w), u"01110") << "a stopped run needs clearing first";
        }
    w->clearRun();
    w->bdayno->setText(u"2026/01/01"_s);
    // A month already on file: No returns to idle with nothing calculated.
    insert("PAY", {{"tradeno", "A00001"}, {"salesno", "E9"}, {"pmonth", "202601"}});
    employee("E001");
    standing("E001", "A01", num(30000));
    w->clearRun();
    w->getkey2->setValue(u"2026/02/05"_s);
    ui->boxes.answer(button::No);
    w->calcbtn->click();
    EXPECT_EQ(last(), u"薪資管理檔,已有本期月份的薪資資料,是否繼續計算");
    EXPECT_EQ(buttons(w), u"10011");
    EXPECT_TRUE(w->records().empty());
    EXPECT_TRUE(w->getkey6->isEnabled());
    // Yes calculates; the four boxes are locked until clear.
    ui->boxes.answer(button::Yes);
    w->calcbtn->click();
    EXPECT_EQ(last(), u"計算完成");
    EXPECT_EQ(buttons(w), u"01110");
    EXPECT_EQ(w->records().size(), 1u);
    EXPECT_EQ(w->gridA->model()->rowCount(), 1);
    for (QWidget *b : {static_cast<QWidget *>(w->bdayno), static_cast<QWidget *>(w->edayno),
                       static_cast<QWidget *>(w->getkey2), static_cast<QWidget *>(w->getkey6)})
        EXPECT_FALSE(b->isEnabled());
    w->clearbtn->click();
    EXPECT_EQ(buttons(w), u"10011");
    EXPECT_TRUE(w->records().empty());
    EXPECT_EQ(w->gridA->model()->rowCount(), 0);
    for (QWidget *b : {static_cast<QWidget *>(w->bdayno), static_cast<QWidget *>(w->edayno),
                       static_cast<QWidget *>(w->getkey2), static_cast<QWidget *>(w->getkey6)})
        EXPECT_TRUE(b->isEnabled());
    w->release();
}

TEST_P(Paytot, ShortcutsTakeTheirPairAndTheRightsTest)
{
    QList<std::pair<int, int>> seen;
    for (const char *name : {"sales", "wkday", "wkpay", "qty", "pay"})
        ui->registerWindow(QString::fromLatin1(name), [&seen, name](const ui::OpenRequest &) {
            return new PairWindow(QString::fromLatin1(name), &seen);
        });
    auto *w = open();
    w->wkdaybtn->click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], std::make_pair(3, 3));
    // Rights on: a pair whose rights begin with "0" is refused.
    ui->flag(40, "1");
    ui->env._xur.reset(60, 200);
    ui->env._xur.set(6, 10, u"0111111111"_s);
    ui->env._xur.set(2, 1, u"1111111111"_s);
    w->paybtn->click();
    EXPECT_EQ(last(), u"使用權限不足,不可使用此功能");
    EXPECT_EQ(seen.size(), 1);
    w->salesbtn->click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], std::make_pair(2, 1));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<PairWindow *>(top))
            p->release();
    w->release();
}

// A batch command's result: E001 with one 500 allowance on the run's pay date.
PayRunCommandResult oneAllowance(PayRunContext &c)
{
    PayRecord r;
    r.salesno = QStringLiteral("E001");
    r.tradedate = c.run.payday;
    r.pmonth = c.run.pmonth;
    PayRecordLine l;
    l.sitemno = QStringLiteral("B01");
    l.price = l.saleprice = Decimal(500);
    l.tradeqty = Decimal(1);
    r.additions.push_back(l);
    r.settle();
    c.records.push_back(r);
    return PayRunCommandResult{};
}

TEST_P(Paytot, TheAllowanceBatchCommandFillsTheRunAndItsSaveChecksThePayDate)
{
    QList<RunValues> calls;
    const PayRunCommand previous =
        PayRunCommands::replaceCommand(QString::fromUtf16(kAllowanceBatch), [&calls](PayRunContext &c) {
            calls.append(c.run);
            return oneAllowance(c);
        });
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->fgetkey1->setValue(u"W0001"_s);
    w->batchbtn->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].payday, QDate(2026, 2, 5));
    EXPECT_EQ(last(), u"計算完成");
    EXPECT_EQ(buttons(w), u"01110");
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔完成");
    EXPECT_EQ(buttons(w), u"00110");
    EXPECT_EQ(count("PAY"), 1);
    EXPECT_EQ(w->gridA->model()->index(0, 0).data().toString().trimmed(), u"A00042") << "the grid shows the number";
    // The same batch for another pay date is no clash; for the same one it asks.
    w->clearRun();
    w->getkey2->setValue(u"2026/02/20"_s);
    w->batchbtn->click();
    ui->boxes.answer(button::Yes);   // the month has records: go on
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔完成");
    EXPECT_EQ(count("PAY"), 2);
    w->clearRun();
    w->getkey2->setValue(u"2026/02/20"_s);
    ui->boxes.answer(button::Yes);
    w->batchbtn->click();
    ui->boxes.answer(button::Yes);   // replace
    w->savebtn->click();
    const QStringList shown = ui->messages();
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[shown.size() - 2].startsWith(u"薪資管理檔,本期月份已有下列員工的薪資資料(共1筆)"))
        << shown[shown.size() - 2].toStdString();
    EXPECT_EQ(count("PAY"), 2);
    w->release();
    PayRunCommands::replaceCommand(QString::fromUtf16(kAllowanceBatch), previous);
}

// A refused allowance batch leaves the period, pay-date and month boxes as
// the run had them: open while the run is empty, locked once it holds records.
TEST_P(Paytot, ARefusedAllowanceBatchLocksNoInputOfAnEmptyRun)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}});
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(5000)}});
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    auto inputs = [w] {
        QString s;
        for (QWidget *b : {static_cast<QWidget *>(w->bdayno), static_cast<QWidget *>(w->edayno),
                           static_cast<QWidget *>(w->getkey2), static_cast<QWidget *>(w->getkey6)})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    };
    w->batchbtn->click();   // no document number
    EXPECT_EQ(last(), u"津貼/扣項序號空白不能代入");
    EXPECT_TRUE(w->records().empty());
    EXPECT_EQ(inputs(), u"1111");
    w->fgetkey1->setValue(u"W0001"_s);
    w->batchbtn->click();
    EXPECT_EQ(last(), u"計算完成");
    EXPECT_EQ(inputs(), u"0000");
    // A calculated run refuses the batch and stays as it was.
    w->clearRun();
    w->calcbtn->click();
    ASSERT_EQ(last(), u"計算完成");
    w->batchbtn->click();
    EXPECT_EQ(last(), u"已有計算結果,請先清除計算再代入津貼扣項");
    EXPECT_EQ(w->records().size(), 1u);
    EXPECT_EQ(inputs(), u"0000");
    w->clearbtn->click();
    EXPECT_EQ(inputs(), u"1111");
    w->release();
}

// A lower-case prefix setting numbers the run's records as the pay window
// numbers its own: upper case.
TEST_P(Paytot, RecordNumbersTakeThePrefixAsThePayWindowDoes)
{
    ui->flag(362, "a");
    const PayRunCommand previous =
        PayRunCommands::replaceCommand(QString::fromUtf16(kAllowanceBatch), oneAllowance);
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->fgetkey1->setValue(u"W0001"_s);
    w->batchbtn->click();
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔完成");
    const auto pay = db->query(u"SELECT tradeno FROM \"PAY\""_s);
    ASSERT_TRUE(pay && pay->rowCount() == 1);
    EXPECT_EQ(pay->value(0).toString().trimmed(), u"A00042");
    w->release();
    PayRunCommands::replaceCommand(QString::fromUtf16(kAllowanceBatch), previous);
}

TEST_P(Paytot, MonthDeletionNeedsTheRightAndNamesTheCount)
{
    insert("PAY", {{"tradeno", "A00001"}, {"salesno", "E1"}, {"pmonth", "202601"}, {"tradedate", QDate(2026, 2, 5)}});
    insert("PAYITEMA", {{"tradeno", "A00001"}, {"salesno", "E1"}, {"sitemno", "A01"}, {"price", num(5)}});
    insert("PAY", {{"tradeno", "A00002"}, {"salesno", "E2"}, {"pmonth", "202601"}, {"tradedate", QDate(2026, 2, 20)}});
    auto *w = open();
    w->getkey6->setValue(QString());
    w->delbtn->click();
    EXPECT_EQ(last(), u"本期月份空白不能刪除");
    EXPECT_FALSE(w->delbtn->isEnabled()) << "until the run is cleared";
    w->clearRun();
    w->getkey6->setValue(u"202601"_s);
    w->getkey2->setValue(u"2026/03/01"_s);
    w->delbtn->click();
    EXPECT_EQ(last(), u"此月份無薪資資料,無法刪除");
    // Without the delete right of the pay records.
    ui->flag(40, "1");
    ui->env._xur.reset(60, 200);
    ui->env._xur.set(6, 10, u"1111011111"_s);
    w->clearRun();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->delbtn->click();
    EXPECT_EQ(last(), u"使用權限不足,不可使用此功能");
    EXPECT_EQ(count("PAY"), 2);
    ui->env._xur.set(6, 10, u"1111111111"_s);
    ASSERT_TRUE(db::Crtkvlog(*db));
    w->clearRun();
    ui->boxes.answer(button::Yes);
    w->delbtn->click();
    const auto log = db->query(u"SELECT tradeno, cmdname FROM \"SYSKVLOG\""_s);
    ASSERT_TRUE(log && log->rowCount() == 1);
    EXPECT_EQ(log->value(0).toString().trimmed(), u"202601");
    EXPECT_EQ(log->value(1).toString().trimmed(), u"刪除發薪");
    const QStringList shown = ui->messages();
    EXPECT_EQ(shown[shown.size() - 2], u"確定刪除[202601]的所有薪資資料");
    EXPECT_EQ(last(), u"資料已刪除");
    EXPECT_EQ(count("PAY"), 1);
    EXPECT_EQ(count("PAYITEMA"), 0);
    EXPECT_EQ(buttons(w), u"10110");
    w->release();
}

// Employees and items as rows, the attendance through its slip, an allowance
// document, a loan and piece work as rows; the saved records checked by hand.
TEST_P(Paytot, AMonthCalculatedAndSavedEndToEnd)
{
    premiumOn();
    employee("E001", {{"salesname", "王大明"}, {"deptno", "D1"}, {"bonuspay", num(100000)}, {"healinsu", num(30000)}});
    employee("E002", {{"salesname", "李小華"}, {"deptno", "D2"}, {"healinsu", num(30000)}});
    standing("E001", "A01", num(30000));
    standing("E001", "D01", num(0));
    standing("E002", "A01", num(26000));
    insert("STERM", {{"sitemno", "B01"}, {"bonusmark", 1}, {"fremark", true}});
    // Sick leave: a day's base pay for each sick day.
    insert("STERM", {{"sitemno", "D01"}, {"setupmk", true}, {"setupi", "nA01 / 30"}, {"smark", true}});
    // The attendance through its slip: two days, the second and third sick.
    tables({"WKDAY"});
    views({"WKDAY_V", "WKDITEM_V"});
    {
        auto h = db->openView(*db::findView(u"WKDAY_V"));
        auto l = db->openView(*db::findView(u"WKDITEM_V"), QString());
        ASSERT_TRUE(h && l);
        h->buffering = db::Buffering::Row;
        l->buffering = db::Buffering::Table;
        h->appendBlank();
        h->setValue(u"tradeno", u"W00001"_s);
        h->setValue(u"salesno", u"E001"_s);
        h->setValue(u"datadate", QDate(2026, 1, 31));
        for (auto [day, work, sick] : {std::tuple{5, 1, 0}, std::tuple{6, 0, 1}, std::tuple{7, 0, 1}}) {
            l->appendBlank();
            l->setValue(u"tradedate", QDate(2026, 1, day));
            l->setValue(u"workday", num(work));
            l->setValue(u"sday", num(sick));
        }
        ASSERT_EQ(attendance::saveSlip(*db, *h, *l), attendance::SlipWrite::Saved);
    }
    insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(1)}});
    insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", "E001"}, {"datadate", QDate(2026, 1, 20)}, {"sitemno", "B01"},
                       {"payprice", num(50000)}});
    insert("SALBK", {{"tradeno", "K1"}, {"givetype", num(2)}});
    insert("SABKITEM", {{"tradeno", "K1"}, {"salesno", "E002"}, {"tradedate", QDate(2026, 1, 9)}, {"saleprice", num(3000)}});
    insert("QTY", {{"tradeno", "Q1"}, {"givetype", num(1)}});
    insert("QTITEM", {{"tradeno", "Q1"}, {"salesno", "E002"}, {"tradedate", QDate(2026, 1, 9)}, {"tradeqty", num("12.5")},
                      {"saleprice", num(80)}});
    auto *w = open();
    ASSERT_FALSE(w->bpremium->isHidden());
    EXPECT_EQ(w->bpremium->text(), u"2026/01/01") << "the day after the last accumulation";
    w->epremium->setText(u"2026/12/31"_s);
    w->getkey2->setValue(u"2026/02/05"_s);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->calcbtn->click();
    ASSERT_EQ(last(), u"計算完成");
    // A typed quantity is kept and recomputes nothing.
    QTableView *g = w->gridA->Grid1;
    int row = 0;
    while (row < g->model()->rowCount()
           && !(g->model()->index(row, 2).data().toString() == u"E002" && g->model()->index(row, 4).data().toString().trimmed() == u"A01"))
        ++row;
    ASSERT_LT(row, g->model()->rowCount());
    g->setCurrentIndex(g->model()->index(row, 7));
    QTest::keyClick(g, '2');   // the first key opens the cell
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    g->setCurrentIndex(g->model()->index(row, 8));
    QTest::keyClick(g, Qt::Key_F2);
    auto *unit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(unit && g->isAncestorOf(unit));
    unit->setText(u"月"_s);
    QTest::keyClick(unit, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the value as the loop turns
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");

    struct Expect {
        const char *who;
        const char *tradeno, *dept;
        int amounta, amountb, tamount, premium;
        QStringList a, b;   // item:amount
    };
    const Expect expected[] = {
        // 30,000 + 50,000 bonus; 2 sick days 2,000; premium on 150,000 - 120,000 = 30,000: 633.
        {"E001", "A00042", "D1", 80000, 2633, 77367, 633, {"A01:30000", "B01:50000"}, {"D01:2000", "P01:633"}},
        // 26,000 + 12.5 x 80 piece work; loan 3,000.
        {"E002", "A00043", "D2", 27000, 3000, 24000, 0, {"A01:26000", "A04:1000"}, {"L01:3000"}},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.who);
        auto p = db->selectTable(u"PAY", u"payn", {db::Condition{u"salesno"_s, u"="_s, QString::fromLatin1(e.who)}});
        ASSERT_TRUE(p && p->rowCount() == 1);
        p->first();
        EXPECT_EQ(p->text(u"tradeno").trimmed(), QString::fromLatin1(e.tradeno));
        EXPECT_EQ(p->text(u"deptno").trimmed(), QString::fromLatin1(e.dept));
        EXPECT_EQ(p->text(u"pmonth").trimmed(), u"202601");
        EXPECT_EQ(p->text(u"taxyear").trimmed(), u"2026");
        EXPECT_EQ(p->value(u"tradedate").toDate(), QDate(2026, 2, 5));
        EXPECT_EQ(Decimal::fromVariant(p->value(u"amounta")), Decimal(e.amounta));
        EXPECT_EQ(Decimal::fromVariant(p->value(u"amountb")), Decimal(e.amountb));
        EXPECT_EQ(Decimal::fromVariant(p->value(u"tamount")), Decimal(e.tamount));
        EXPECT_EQ(Decimal::fromVariant(p->value(u"addhifee")), Decimal(e.premium));
        for (auto [table, want] : {std::pair{u"PAYITEMA", e.a}, std::pair{u"PAYITEMB", e.b}}) {
            QStringList got;
            auto l = db->selectTable(table, {}, {db::Condition{u"tradeno"_s, u"="_s, QString::fromLatin1(e.tradeno)}});
            for (l->first(); !l->eof(); l->skip())
                got << l->text(u"sitemno").trimmed() + u':' + Decimal::fromVariant(l->value(u"price")).toString();
            EXPECT_EQ(got, want) << QString(reinterpret_cast<const QChar *>(table)).toStdString();
        }
    }
    auto typed = db->query(QStringLiteral("SELECT tradeqty, unit FROM \"PAYITEMA\" WHERE tradeno = 'A00043' AND sitemno = 'A01'"));
    ASSERT_TRUE(typed && typed->rowCount() == 1);
    EXPECT_EQ(Decimal::fromVariant(typed->value(0)), Decimal(2));
    EXPECT_EQ(typed->value(1).toString().trimmed(), u"月");
    // A second save of the same month: the question, and Cancel saves nothing.
    w->clearRun();
    ui->boxes.answer(button::Yes);
    w->calcbtn->click();
    ui->boxes.answer(button::Cancel);
    w->savebtn->click();
    EXPECT_EQ(count("PAY"), 2);
    EXPECT_TRUE(w->savebtn->isEnabled());
    // A failure inside the transaction: nothing stored, save enabled again.
    w->beforeCommit = [](db::Database &) { return false; };
    ui->boxes.answer(button::Yes);
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔不成功,請重存!");
    EXPECT_TRUE(w->savebtn->isEnabled());
    EXPECT_EQ(count("PAY"), 2);
    EXPECT_EQ(db->query(u"SELECT tradeno FROM \"PAY\" ORDER BY tradeno"_s)->value(0).toString().trimmed(), u"A00042");
    w->release();
}

// After "計算完成" is closed, the clerk types a quantity into the additions
// at once: the grid takes entry though the box had the focus.
TEST_P(Paytot, TheLinesTakeEntryAfterTheCompletionBoxCloses)
{
    employee("E001", {{"salesname", u"員工1"_s}});
    standing("E001", "A01", num(30000));
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    {
        ui::test::WindowTakingBoxes boxes;
        w->calcbtn->click();
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().last().message, u"計算完成");
    }
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTableView *g = w->gridA->Grid1;
    ASSERT_TRUE(g->hasFocus());
    ASSERT_EQ(g->model()->rowCount(), 1);
    g->setCurrentIndex(g->model()->index(0, 7));
    QTest::keyClick(g, '2');
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor && g->isAncestorOf(editor)) << "the first key opens the cell";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the value as the loop turns
    EXPECT_EQ(g->model()->index(0, 7).data().toString(), u"2");
    w->release();
}

// Return in a cell: the value is taken once, the focus stays on the grid's
// line, and Qt has no editor to complain of.
TEST_P(Paytot, ReturnInACellTakesTheValueOnceAndKeepsTheFocusOnTheGrid)
{
    for (const char *no : {"E001", "E002"}) {
        employee(no);
        standing(no, "A01", num(30000));
    }
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->calcbtn->click();
    QTableView *g = w->gridA->Grid1;
    ASSERT_EQ(g->model()->rowCount(), 2);
    static int strayEditors;
    strayEditors = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        if (m.contains(u"does not belong to this view"))
            ++strayEditors;
    });
    int taken = 0;
    QObject::connect(g->model(), &QAbstractItemModel::dataChanged, g, [&taken] { ++taken; });
    for (const int column : {7, 8}) {   // the quantity, then the unit after F2
        SCOPED_TRACE(column);
        taken = 0;
        g->setCurrentIndex(g->model()->index(1, column));
        if (column == 7)
            QTest::keyClick(g, '3');
        else
            QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor && g->isAncestorOf(editor));
        if (column == 8)
            editor->setText(u"D"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(QApplication::focusWidget(), g) << "the focus stays on the grid";
        EXPECT_EQ(g->currentIndex().row(), 1);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(strayEditors, 0);
    EXPECT_EQ(Decimal::fromVariant(g->model()->index(1, 7).data(Qt::EditRole)), Decimal::fromString(u"3"));
    EXPECT_EQ(g->model()->index(1, 8).data().toString().trimmed(), u"D");
    w->release();
}

// A run longer than the grid's page: the lines far down are drawn as the grid
// seeks or scrolls to them, with their employee, item and pictures; a
// quantity and a unit typed there after scrolling reach the save, a blank
// line added below the last does not.
TEST_P(Paytot, ALineTypedFarDownTheGridAfterScrollingIsSaved)
{
    for (int i = 1; i <= 60; ++i) {
        const QByteArray no = QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')).toLatin1();
        employee(no.constData(), {{"salesname", QStringLiteral("員工%1").arg(i)}});
        standing(no.constData(), "A01", num(30000 + i));
        standing(no.constData(), "B01", num("1234.5"));
    }
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->calcbtn->click();   // the focus goes to the additions
    ASSERT_EQ(last(), u"計算完成");
    QTableView *g = w->gridA->Grid1;
    QAbstractItemModel *m = g->model();
    ASSERT_EQ(m->rowCount(), 120);
    ASSERT_LT(g->rowAt(g->viewport()->height() - 1), 100) << "the last lines start out of view";
    auto shown = [m](int row, int column) { return m->index(row, column).data().toString(); };
    ASSERT_TRUE(g->hasFocus());
    // Typing in a column that takes no entry seeks the line that starts so.
    g->setCurrentIndex(m->index(0, 2));
    QTest::keyClicks(g, u"E050"_s);
    EXPECT_EQ(g->currentIndex().row(), 98);
    // E060's lines are the last two; the bonus line B01 comes second.
    g->scrollToBottom();
    g->setCurrentIndex(m->index(119, 7));
    QCoreApplication::processEvents();
    EXPECT_EQ(g->rowAt(g->viewport()->height() - 1), 119);
    EXPECT_EQ(shown(119, 2), u"E060");
    EXPECT_EQ(shown(119, 3), u"員工60");
    EXPECT_EQ(shown(119, 4).trimmed(), u"B01");
    EXPECT_EQ(shown(119, 5), u"B01") << "the item's name";
    EXPECT_EQ(shown(119, 9), u"1235");
    EXPECT_EQ(shown(118, 9), u"30060");
    QTest::keyClick(g, '2');   // the first key opens the cell
    QTest::keyClicks(QApplication::focusWidget(), u".5"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the value as the loop turns
    EXPECT_EQ(shown(119, 7), u"2.5") << "more places than the picture: shown whole";
    g->setCurrentIndex(m->index(119, 8));
    QTest::keyClick(g, Qt::Key_F2);
    auto *unit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(unit);
    unit->setText(u"月"_s);
    QTest::keyClick(unit, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the value as the loop turns
    // Up to the top and down again: the typed values stay on their line.
    g->scrollToTop();
    g->setCurrentIndex(m->index(0, 7));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(0, 2), u"E001");
    g->scrollToBottom();
    EXPECT_EQ(shown(119, 7), u"2.5");
    EXPECT_EQ(shown(119, 8), u"月");
    // Below the last line a blank one is added: no line of the run.
    g->setCurrentIndex(m->index(119, 7));
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(m->rowCount(), 121);
    EXPECT_EQ(g->currentIndex().row(), 120);
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    auto typed = db->query(QStringLiteral("SELECT i.tradeqty, i.unit, i.sitemno FROM \"PAYITEMA\" i JOIN \"PAY\" p ON p.tradeno = i.tradeno "
                                          "WHERE p.salesno = 'E060' ORDER BY i.sitemno"));
    ASSERT_TRUE(typed && typed->rowCount() == 2);
    typed->goTo(1);
    EXPECT_EQ(typed->text(u"sitemno").trimmed(), u"B01");
    EXPECT_EQ(Decimal::fromVariant(typed->value(0)), Decimal::fromString(u"2.5"));
    EXPECT_EQ(typed->value(1).toString().trimmed(), u"月");
    auto others = db->query(QStringLiteral("SELECT COUNT(*) FROM \"PAYITEMA\" WHERE unit = ?"), {u"月"_s});
    EXPECT_EQ(others->value(0).toInt(), 1) << "no other line took the unit";
    EXPECT_EQ(count("PAYITEMA"), 120);
    // After the save the grid shows the numbers given.
    EXPECT_EQ(shown(0, 0).trimmed(), u"A00042");
    EXPECT_EQ(shown(119, 0).trimmed(), u"A00101");
    w->release();
}

// A December run made on 27 December and paid on 5 January is income of the
// year it is paid in, in both date modes; leaving the period box changes nothing.
TEST_P(Paytot, TheIncomeYearFollowsThePayDate)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    struct Case {
        const char *mode;
        const char16_t *today, *paid;   // the year of each as the box shows it
    };
    for (const Case &c : {Case{"2", u"2026", u"2027"}, Case{"0", u"0115", u"0116"}}) {
        SCOPED_TRACE(c.mode);
        ui->flag(31, c.mode);
        ui->env.today = [] { return QDate(2026, 12, 27); };
        ui->env.Init(2);
        auto *w = new PaytotWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
        EXPECT_EQ(w->getkey8->value(), QString::fromUtf16(c.today)) << "no pay date yet: today's year";
        w->bdayno->setValue(QDate(2026, 12, 1));
        w->edayno->setValue(QDate(2026, 12, 31));
        w->getkey6->setValue(datetext::monthKey(QDate(2026, 12, 1), run().dateMode()));
        w->getkey2->setValue(QDate(2027, 1, 5));
        EXPECT_EQ(w->getkey8->value(), QString::fromUtf16(c.paid));
        w->edayno->setFocus();
        w->getkey2->Text1->setFocus();
        EXPECT_EQ(w->getkey8->value(), QString::fromUtf16(c.paid)) << "the period end is no income year";
        w->calcbtn->click();
        w->savebtn->click();
        ASSERT_EQ(last(), u"存檔完成");
        const auto y = db->query(u"SELECT taxyear FROM \"PAY\""_s);
        ASSERT_TRUE(y && y->rowCount() == 1);
        EXPECT_EQ(y->value(0).toString().trimmed(), QString::fromUtf16(c.paid));
        w->release();
        for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
            ASSERT_TRUE(db->exec(u"DELETE FROM %1"_s.arg(db::Database::quote(QString::fromLatin1(t)))));
    }
}

// January paid early in February: the month key follows the pay period the
// clerk types, until he types a month key himself.
TEST_P(Paytot, TheMonthKeyFollowsThePeriodUntilTyped)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    ui->env.today = [] { return QDate(2026, 2, 3); };
    ui->env.Init(2);
    auto *w = new PaytotWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->getkey6->value(), u"202602") << "the month of the run's date at first";
    auto typeInto = [](QLineEdit *box, const QString &text) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    typeInto(w->bdayno, u"2026/01/01"_s);
    typeInto(w->edayno, u"2026/01/31"_s);
    typeInto(w->getkey2->Text1, u"2026/02/05"_s);
    EXPECT_EQ(w->getkey6->value(), u"202601");
    w->calcbtn->click();
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    const auto m = db->query(u"SELECT pmonth FROM \"PAY\""_s);
    ASSERT_TRUE(m && m->rowCount() == 1);
    EXPECT_EQ(m->value(0).toString().trimmed(), u"202601");

    w->release();

    // A month key typed stays when the period changes.
    w = new PaytotWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    typeInto(w->getkey6->Text1, u"202512"_s);
    typeInto(w->bdayno, u"2026/01/01"_s);
    typeInto(w->edayno, u"2026/01/31"_s);
    EXPECT_EQ(w->getkey6->value(), u"202512");
    w->release();
}

// The pay date box fills in today when entered empty; the clerk's typing
// replaces it, whether the box is clicked or tabbed into.
TEST_P(Paytot, TypingReplacesThePayDateFilledInOnEntry)
{
    ui->env.today = [] { return QDate(2026, 1, 28); };
    ui->env.Init(2);
    auto *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLineEdit *payday = w->getkey2->Text1;
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "clicked" : "tabbed");
        payday->clear();
        w->getkey6->Text1->setFocus();
        if (click)
            QTest::mouseClick(payday, Qt::LeftButton, {}, QPoint(payday->width() - 3, payday->height() / 2));
        else
            payday->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(payday->text(), u"2026/01/28");
        QTest::keyClicks(payday, u"2026/02/05"_s);
        EXPECT_EQ(payday->text(), u"2026/02/05");
    }
    w->release();
}

// Enter on the questions that delete stored pay records keeps them.
TEST_P(Paytot, TheDefaultAnswersKeepTheStoredRecords)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    w->savebtn->click();
    ASSERT_EQ(count("PAY"), 1);
    // The month again: the existing-records question preselects 取消.
    w->clearRun();
    ui->boxes.answer(button::Yes);   // go on calculating
    w->calcbtn->click();
    w->savebtn->click();
    ASSERT_FALSE(ui->boxes.shown().isEmpty());
    EXPECT_EQ(ui->boxes.shown().last().kind, u'Z');
    EXPECT_EQ(ui->boxes.shown().last().defaultButton, button::Cancel);
    EXPECT_TRUE(w->savebtn->isEnabled()) << "nothing saved";
    const auto kept = db->query(u"SELECT tradeno FROM \"PAY\""_s);
    ASSERT_TRUE(kept && kept->rowCount() == 1);
    EXPECT_EQ(kept->value(0).toString().trimmed(), u"A00042");
    // The month deletion preselects No.
    w->clearRun();
    w->delbtn->click();
    ASSERT_FALSE(ui->boxes.shown().isEmpty());
    EXPECT_TRUE(ui->boxes.shown().last().message.startsWith(u"確定刪除[")) << last().toStdString();
    EXPECT_EQ(ui->boxes.shown().last().defaultButton, button::No);
    EXPECT_EQ(count("PAY"), 1);
    EXPECT_EQ(count("PAYITEMA"), 1);
    w->release();
}

TEST_P(Paytot, AStoppedRunCannotBeSaved)
{
    employee("E001");
    employee("E002");
    standing("E001", "A01", num(100));
    standing("E002", "D01", num(0));
    insert("STERM", {{"sitemno", "D01"}, {"setupmk", true}, {"setupi", ""}});
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    EXPECT_TRUE(last().startsWith(u"科目代號:D01")) << last().toStdString();
    EXPECT_TRUE(w->stopped());
    EXPECT_EQ(w->records().size(), 1u) << "the employee before it stays on the pages";
    w->savebtn->click();
    EXPECT_TRUE(last().startsWith(u"計算未完成")) << last().toStdString();
    EXPECT_EQ(count("PAY"), 0);
    w->release();
}

TEST_P(Paytot, TheEndReportNamesTheEmployeesToLookAt)
{
    employee("E001", {{"people1", num(-1)}});
    employee("E002", {{"people1", num(13)}});
    for (const char *e : {"E001", "E002"}) {
        standing(e, "A01", num(30000));
        standing(e, "T01", num(0));
    }
    insert("STERM", {{"sitemno", "T01"}, {"setupmk", true}, {"setupi", "nA01"}});
    QVariantMap band{{"line_no", "0001"}, {"taxdown", num(0)}, {"taxup", num(99999)}, {"tcost", num(500)}};
    for (int c = 1; c <= 11; ++c)
        band.insert(QStringLiteral("tcost%1").arg(c), num(500 - c * 10));
    insert("TAX", band);
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    const QString report = last();
    EXPECT_TRUE(report.startsWith(u"計算完成")) << report.toStdString();
    EXPECT_TRUE(report.contains(u"E001") && report.contains(u"扶養人數小於0")) << report.toStdString();
    EXPECT_TRUE(report.contains(u"E002") && report.contains(u"扶養人數超過11人")) << report.toStdString();
    w->release();
}

// Withholding is never silently 0 or silently guessed: the end report names
// every employee taxed from an empty table, above the table or from the band
// below a gap, before anything is saved.
TEST_P(Paytot, TheEndReportNamesEveryEmployeeTaxedOutsideTheBands)
{
    for (auto [e, pay] : {std::pair{"E001", 10000}, std::pair{"E002", 35000}, std::pair{"E003", 70000}}) {
        employee(e);
        standing(e, "A01", num(pay));
        standing(e, "T01", num(0));
    }
    insert("STERM", {{"sitemno", "T01"}, {"setupmk", true}, {"setupi", "nA01"}});
    // 30,001 to 40,000 is a gap; the table ends at 60,000.
    for (auto [line, down, up, tax] : {std::tuple{"0001", 0, 20000, 0}, std::tuple{"0002", 20001, 30000, 100},
                                       std::tuple{"0003", 40001, 60000, 300}})
        insert("TAX", {{"line_no", line}, {"taxdown", num(down)}, {"taxup", num(up)}, {"tcost", num(tax)}});
    struct Case {
        const char *who;
        const char16_t *note;   // nullptr: none
        int tax;
    };
    auto *w = open();
    auto check = [&](const QString &report, const Case &c) {
        SCOPED_TRACE(c.who);
        const QStringList lines = report.split(u'\n');
        const auto mine = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString &l) { return l.contains(QString::fromLatin1(c.who)); });
        if (c.note) {
            ASSERT_NE(mine, lines.end()) << report.toStdString();
            EXPECT_TRUE(mine->contains(QString::fromUtf16(c.note))) << mine->toStdString();
        } else {
            EXPECT_EQ(mine, lines.end()) << report.toStdString();
        }
        const std::vector<PayRecord> &records = w->records();
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const PayRecord &r) { return r.salesno == QString::fromLatin1(c.who); });
        ASSERT_NE(it, records.end());
        const auto tax = std::find_if(it->deductions.begin(), it->deductions.end(),
                                      [](const PayRecordLine &l) { return l.sitemno.trimmed() == u"T01"; });
        ASSERT_NE(tax, it->deductions.end());
        EXPECT_EQ(tax->price, Decimal(c.tax));
    };
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    QString report = last();
    ASSERT_TRUE(report.startsWith(u"計算完成")) << report.toStdString();
    for (const Case &c : {Case{"E001", nullptr, 0}, Case{"E002", u"不在所得稅表級距內", 100},
                          Case{"E003", u"超過所得稅表最高級距", 300}})
        check(report, c);
    // A fresh installation's empty table names everyone.
    ASSERT_TRUE(db->exec(u"DELETE FROM \"TAX\""_s));
    w->clearRun();
    w->calcbtn->click();
    report = last();
    for (const Case &c : {Case{"E001", u"所得稅表無資料", 0}, Case{"E002", u"所得稅表無資料", 0},
                          Case{"E003", u"所得稅表無資料", 0}})
        check(report, c);
    w->release();
}

// The premium step refuses while a setting it needs is unset, naming it;
// with the settings complete, a bonus of 200,000 over 4 x 30,000 insured has
// a base of 80,000 and a premium of 1,688.
TEST_P(Paytot, ThePremiumIsRefusedWhileASettingItNeedsIsUnset)
{
    premiumOn();
    employee("E001", {{"healinsu", num(30000)}});
    standing("E001", "B01", num(200000));
    insert("STERM", {{"sitemno", "B01"}, {"bonusmark", 1}, {"fremark", true}});
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->epremium->setText(u"2026/12/31"_s);
    w->calcbtn->click();
    ASSERT_EQ(last(), u"計算完成");
    setNmark(ui->env, u"7", 96, u"0         ");
    w->savebtn->click();
    EXPECT_TRUE(last().startsWith(u"補充保費設定未完成")) << last().toStdString();
    EXPECT_TRUE(last().contains(u"[02]最高費基")) << last().toStdString();
    EXPECT_EQ(count("PAY"), 0);
    EXPECT_TRUE(w->savebtn->isEnabled()) << "saved again once the setting is made";
    setNmark(ui->env, u"7", 96, u"10000000  ");
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    const auto pay = db->query(u"SELECT baddhifee, addhifee, addfmt FROM \"PAY\""_s);
    ASSERT_TRUE(pay && pay->rowCount() == 1);
    EXPECT_EQ(Decimal::fromVariant(pay->value(0)), Decimal(80000));
    EXPECT_EQ(Decimal::fromVariant(pay->value(1)), Decimal(1688));
    EXPECT_EQ(pay->value(2).toString().trimmed(), u"62");
    w->release();
}

// With the counter behind PAY (a restore, an import, a hand edit), the run
// numbers above the highest number on file instead of failing every save;
// a failure names its reason in the Chinese box too.
TEST_P(Paytot, ARunIsNumberedAboveTheNumbersOnFile)
{
    auto *w = behindTheCounter("A00002");
    // A table the write cannot reach: the box says why, and nothing is stored.
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"PAYITEMA\" RENAME TO \"PAYITEMA_AWAY\""_s));
    w->savebtn->click();
    const QStringList box = last().split(u'\n');
    ASSERT_GE(box.size(), 2) << last().toStdString();
    EXPECT_EQ(box[0], u"存檔不成功,請重存!");
    EXPECT_FALSE(box[1].trimmed().isEmpty());
    EXPECT_EQ(count("PAY"), 1);
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"PAYITEMA_AWAY\" RENAME TO \"PAYITEMA\""_s));
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    auto numbers = db->query(u"SELECT tradeno FROM \"PAY\" WHERE salesno <> 'E9' ORDER BY tradeno"_s);
    ASSERT_TRUE(numbers && numbers->rowCount() == 2);
    const QString first = numbers->value(0).toString().trimmed();
    EXPECT_GT(first, u"A00002"_s) << "never a number on file";
    numbers->skip();
    EXPECT_GT(numbers->value(0).toString().trimmed(), first);
    w->release();
}

// The first save already numbers above the numbers on file: no failed save
// before it has moved the counter on.
TEST_P(Paytot, TheFirstSaveIsNumberedAboveTheNumbersOnFile)
{
    auto *w = behindTheCounter("A00003");
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    auto numbers = db->query(u"SELECT tradeno FROM \"PAY\" WHERE salesno <> 'E9' ORDER BY tradeno"_s);
    ASSERT_TRUE(numbers && numbers->rowCount() == 2);
    EXPECT_GT(numbers->value(0).toString().trimmed(), u"A00003"_s) << "never a number on file";
    w->release();
}

// A full disk (the database at its size limit; on the server its code for a
// full disk) fails the save with the cause in the system's words, never the
// complaint of the rollback after it, and stores nothing; once there is room
// the same run saves.
TEST_P(Paytot, AFullDiskFailsTheSaveNamingTheCause)
{
    // Enough records that the save needs pages the database does not have.
    constexpr int kEmployees = 40;
    for (int i = 1; i <= kEmployees; ++i) {
        const QByteArray no = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        employee(no.constData());
        standing(no.constData(), "A01", num(30000));
        standing(no.constData(), "B01", num(1000));
    }
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    ASSERT_EQ(last(), u"計算完成");
    const bool sqlite = GetParam() == db::Backend::Sqlite;
    if (sqlite) {
        auto pages = db->query(u"PRAGMA page_count"_s);
        ASSERT_TRUE(pages && pages->rowCount() == 1);
        ASSERT_TRUE(db->exec(u"PRAGMA max_page_count = %1"_s.arg(pages->value(0).toInt())));
    } else {
        ASSERT_TRUE(db::test::refuseWrites(*db, u"full_disk"_s, u"PAYITEMA"_s, {u"INSERT"_s}, {}, u"disk_full"_s));
    }
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔不成功,請重存!\n寫入失敗,磁碟可能已滿");
    EXPECT_EQ(count("PAY"), 0);
    EXPECT_EQ(count("PAYITEMA"), 0);
    if (sqlite)
        ASSERT_TRUE(db->exec(u"PRAGMA max_page_count = 1073741823"_s));
    else
        ASSERT_TRUE(db::test::allowWrites(*db, u"full_disk"_s, u"PAYITEMA"_s));
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔完成");
    EXPECT_EQ(count("PAY"), kEmployees);
    w->release();
}

// An allowance batch and the month's calculated run of one month key are
// both stored: each is refused or replaced only against records of its own
// kind, in either order.
TEST_P(Paytot, AnAllowanceBatchAndTheMonthsRunMeetOnlyTheirOwnKind)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}});
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(5000)}});
    struct Step {
        bool batch;
        const char *payday;
    };
    struct Order {
        const char *name;
        Step first, second;
    };
    const Order orders[] = {
        {"batch, then the run", {true, "2026/01/20"}, {false, "2026/02/05"}},
        {"the run, then a batch on its pay date", {false, "2026/02/05"}, {true, "2026/02/05"}},
    };
    auto *w = open();
    // Brings in the batch or calculates, then saves with `answer` to the
    // existing-records question; what that save showed.
    auto runAndSave = [&](const Step &s, int answer) {
        w->clearRun();
        w->getkey2->setValue(QString::fromLatin1(s.payday));
        if (count("PAY") > 0)
            ui->boxes.answer(button::Yes);   // the month has records: go on
        if (s.batch) {
            w->fgetkey1->setValue(u"W0001"_s);
            w->batchbtn->click();
        } else {
            w->calcbtn->click();
        }
        EXPECT_EQ(last(), u"計算完成");
        const qsizetype before = ui->messages().size();
        if (answer != button::None)
            ui->boxes.answer(answer);
        w->savebtn->click();
        QStringList shown = ui->messages().mid(before);
        shown.removeAll(u"存檔中,請稍待"_s);   // the status line
        return shown;
    };
    auto numberOf = [&](bool batch) {
        const auto c = db->query(u"SELECT p.tradeno FROM \"PAY\" p JOIN \"PAYDOC\" m ON m.tradeno = p.tradeno "
                                 u"WHERE m.docno = '' AND m.paykind = ?"_s,
                                 {batch ? 2 : 1});
        return c && c->rowCount() == 1 ? c->value(0).toString().trimmed() : QString();
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\""_s));
        ASSERT_TRUE(db->exec(u"DELETE FROM \"PAYITEMA\""_s));
        EXPECT_EQ(runAndSave(o.first, button::None), QStringList{u"存檔完成"_s});
        // The other kind beside it: no question, both stored.
        EXPECT_EQ(runAndSave(o.second, button::None), QStringList{u"存檔完成"_s});
        ASSERT_EQ(count("PAY"), 2);
        const QString kept = numberOf(o.first.batch), before = numberOf(o.second.batch);
        ASSERT_FALSE(kept.isEmpty());
        ASSERT_FALSE(before.isEmpty());
        // The second kind again: asked about its own record only, which Yes replaces.
        const QStringList shown = runAndSave(o.second, button::Yes);
        ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown[0].contains(u"(共1筆)")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(before)) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains(kept)) << shown[0].toStdString();
        EXPECT_EQ(shown[1], u"存檔完成");
        EXPECT_EQ(count("PAY"), 2);
        EXPECT_EQ(numberOf(o.first.batch), kept) << "the other kind's record stays";
        EXPECT_NE(numberOf(o.second.batch), before) << "replaced";
    }
    const auto marked = db->query(u"SELECT m.docno, p.other1 FROM \"PAYDOC\" m JOIN \"PAY\" p ON p.tradeno = m.tradeno "
                                  u"WHERE m.docno <> ''"_s);
    ASSERT_TRUE(marked && marked->rowCount() == 1);
    EXPECT_EQ(marked->value(0).toString().trimmed(), u"W0001") << "a batch record's row names its document line";
    EXPECT_EQ(marked->value(1).toString().trimmed(), u"") << "PAY's own fields stay blank";
    w->release();
}

// A document paid with the salary that a batch has already paid to an
// employee is left out of that employee's month's run; the month's other
// documents, and an employee whose batch record is gone, are still taken.
TEST_P(Paytot, TheMonthsRunLeavesOutADocumentABatchHasPaid)
{
    for (const char *no : {"E001", "E002"}) {
        employee(no);
        standing(no, "A01", num(30000));
    }
    for (const char *no : {"W0001", "W0002"})
        insert("WKPAY", {{"tradeno", no}, {"givetype", num(1)}, {"datadate", QDate(2026, 1, 15)}});
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(5000)},
                       {"datadate", QDate(2026, 1, 15)}});
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E002"}, {"sitemno", "B01"}, {"payprice", num(6000)},
                       {"datadate", QDate(2026, 1, 15)}});
    insert("WKPITEM", {{"tradeno", "W0002"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(700)},
                       {"datadate", QDate(2026, 1, 16)}});
    auto *w = open();
    w->getkey2->setValue(u"2026/01/20"_s);
    w->fgetkey1->setValue(u"W0001"_s);
    w->batchbtn->click();
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\" WHERE salesno = 'E002'"_s));   // E002's batch record removed
    calculateAgainAndSave(w, u"2026/02/05"_s);
    EXPECT_EQ(paidLines(), (QStringList{u"E001:1:700"_s, u"E001:2:5000"_s, u"E002:1:6000"_s}))
        << "E001's 5000 paid once, by the batch";
    w->release();
}

// Any number of documents merge into one batch record, and the month's run
// pays none of their lines again.
TEST_P(Paytot, DocumentsMergedIntoABatchRecordArePaidOnce)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    const std::pair<const char *, int> documents[] = {{"W0001", 5000}, {"W0002", 700}, {"W0003", 90}};
    for (const auto &[no, amount] : documents) {
        insert("WKPAY", {{"tradeno", no}, {"givetype", num(1)}, {"datadate", QDate(2026, 1, 15)}});
        insert("WKPITEM", {{"tradeno", no}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(amount)},
                           {"datadate", QDate(2026, 1, 15)}});
    }
    auto *w = open();
    w->getkey2->setValue(u"2026/01/20"_s);
    for (const char *no : {"W0001", "W0002", "W0003"}) {
        w->fgetkey1->setValue(QString::fromLatin1(no));
        w->batchbtn->click();
        EXPECT_EQ(last(), u"計算完成") << no;
    }
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    auto batch = db->query(u"SELECT other1, other2, amounta FROM \"PAY\""_s);
    ASSERT_TRUE(batch && batch->rowCount() == 1);
    EXPECT_EQ(batch->value(0).toString().trimmed() + batch->value(1).toString().trimmed(), u"");
    EXPECT_EQ(Decimal::fromVariant(batch->value(2)), Decimal(5790));
    calculateAgainAndSave(w, u"2026/02/05"_s);
    EXPECT_EQ(paidLines(), (QStringList{u"E001:2:90"_s, u"E001:2:700"_s, u"E001:2:5000"_s}))
        << "every document line paid once, by the batch";
    w->release();
}

// A document line the month's run paid is not paid again by a batch of the
// document; a line added to it afterwards is, by the next batch; the batch's
// end box names what it left out and why.
TEST_P(Paytot, ALinePaidByTheRunIsNotPaidAgainByABatch)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(1)}, {"datadate", QDate(2026, 1, 15)}});
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(5000)},
                       {"datadate", QDate(2026, 1, 15)}});
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    const auto run = db->query(u"SELECT tradeno FROM \"PAY\""_s);
    ASSERT_TRUE(run && run->rowCount() == 1);
    const QString runRecord = run->value(0).toString().trimmed();
    // A batch of the document, paid on another day.
    auto batch = [&](const char *payday) {
        w->clearRun();
        w->getkey2->setValue(QString::fromLatin1(payday));
        ui->boxes.answer(button::Yes);   // the month has records: go on
        w->fgetkey1->setValue(u"W0001"_s);
        w->batchbtn->click();
        const QString box = last();
        w->savebtn->click();
        EXPECT_EQ(last(), u"存檔完成");
        return box;
    };
    const QString first = batch("2026/02/10");
    EXPECT_TRUE(first.startsWith(u"計算完成")) << first.toStdString();
    EXPECT_TRUE(first.contains(u"E001 B01 5000 已由薪資單"_s + runRecord + u"發放"_s)) << first.toStdString();
    EXPECT_EQ(count("PAY"), 1) << "nothing to pay: no record";
    EXPECT_EQ(paidLines(), QStringList{u"E001:1:5000"_s});

    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(300)},
                       {"datadate", QDate(2026, 1, 15)}});
    const QString second = batch("2026/02/12");
    EXPECT_TRUE(second.contains(u"E001 B01 5000 已由薪資單"_s + runRecord + u"發放"_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"300")) << second.toStdString();
    EXPECT_EQ(paidLines(), (QStringList{u"E001:2:300"_s, u"E001:1:5000"_s})) << "the added line, by the batch";
    // Once more: both lines are paid.
    const QString third = batch("2026/02/14");
    EXPECT_TRUE(third.contains(u"E001 B01 300 已由薪資單")) << third.toStdString();
    EXPECT_EQ(count("PAY"), 2);
    w->release();
}

// The premium period's end box starts at today, or at the period's start
// when [07] lies ahead of today; an inverted period is refused at the save
// with a message, and nothing is stored.
TEST_P(Paytot, ThePremiumPeriodStartsInOrderAndAnInvertedOneIsRefused)
{
    premiumOn();
    setNmark(ui->env, u"7", 120, ui->env.dateText(QDate::currentDate().addDays(10)));
    employee("E001");
    standing("E001", "A01", num(30000));
    auto *w = open();
    const QDate start = QDate::currentDate().addDays(11);
    EXPECT_EQ(w->bpremium->text(), ui->env.dateText(start));
    EXPECT_EQ(w->epremium->text(), ui->env.dateText(start)) << "not today, before the start";
    w->epremium->setText(ui->env.dateText(start.addDays(-1)));
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    w->savebtn->click();
    EXPECT_EQ(last(), u"補充保費計算期間起日大於止日不能存檔");
    EXPECT_EQ(count("PAY"), 0);
    w->epremium->setText(ui->env.dateText(start));
    w->savebtn->click();
    EXPECT_EQ(last(), u"存檔完成");
    w->release();
}

// A bonus paid separately (give type 2) whose premium its document computed,
// brought into pay by a batch: the pay record carries the document's
// premium and computes none over it; the settlement and the premium sums of
// the period count the bonus once.
TEST_P(Paytot, ASeparatelyPaidBonusBroughtIntoPayCarriesItsDocumentsPremium)
{
    premiumOn();
    insert("SITEM", {{"sitemno", "P01"}, {"itemtype", "-"}});
    insert("STERM", {{"sitemno", "B01"}, {"bonusmark", 1}});
    employee("E001", {{"healinsu", num(42000)}});
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}, {"datadate", QDate(2026, 1, 15)}});
    // As the document's own premium computation stored it: 42,000 x 4 = 168,000
    // accumulated free, 32,000 above it at 2.11%.
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(200000)},
                       {"datadate", QDate(2026, 1, 15)}, {"addfmt", "62"}, {"fmt", "50"}, {"bbonus", num(0)}, {"nbonus", num(0)},
                       {"tnbonus", num(200000)}, {"totbonus", num(200000)}, {"insuamo", num(42000)}, {"baddhifee", num(32000)},
                       {"addhifee", num(675)}, {"benddate", QDate(2026, 1, 31)}});
    auto *w = open();
    w->getkey2->setValue(u"2026/01/20"_s);
    w->bpremium->setText(u"2026/01/01"_s);
    w->epremium->setText(u"2026/01/31"_s);
    w->fgetkey1->setValue(u"W0001"_s);
    w->batchbtn->click();
    ASSERT_EQ(last(), u"計算完成");
    w->savebtn->click();
    ASSERT_EQ(last(), u"存檔完成");
    const auto pay = db->query(u"SELECT addfmt, tnbonus, baddhifee, addhifee, totbonus, amountb, tamount FROM \"PAY\""_s);
    ASSERT_TRUE(pay && pay->rowCount() == 1);
    QStringList fields;
    for (int i = 1; i < 7; ++i)
        fields << Decimal::fromVariant(pay->value(i)).round(0).toString();
    EXPECT_EQ(pay->value(0).toString().trimmed(), u"62");
    EXPECT_EQ(fields, (QStringList{u"200000"_s, u"32000"_s, u"675"_s, u"200000"_s, u"675"_s, u"199325"_s}))
        << "the document's 32,000 / 675, not 200,000 / 4,220";
    const auto premiumLine = db->query(u"SELECT price FROM \"PAYITEMB\" WHERE sitemno = 'P01'"_s);
    ASSERT_TRUE(premiumLine && premiumLine->rowCount() == 1);
    EXPECT_EQ(Decimal::fromVariant(premiumLine->value(0)), Decimal(675));

    // The settlement of the month takes the bonus from the pay record only.
    QString err;
    const auto src = insurance::SettlementSources::load(*db, u"202601"_s, QDate(2026, 1, 1), QDate(2026, 1, 31), &err);
    ASSERT_TRUE(src) << err.toStdString();
    ASSERT_EQ(src->pay.size(), 1u);
    EXPECT_EQ(src->pay[0].amount, Decimal(200000));
    EXPECT_EQ(src->pay[0].addhifee, Decimal(675));
    EXPECT_EQ(src->pay[0].paydate, QDate(2026, 1, 20));
    EXPECT_TRUE(src->allowance.empty()) << "the document line is the pay record's now";
    // A later record's N counts the 200,000 once.
    const auto sums = insurance::BonusSums::load(*db, {u"E001"_s}, QDate(2026, 1, 1), QDate(2026, 12, 31), {}, {}, &err);
    ASSERT_TRUE(sums) << err.toStdString();
    EXPECT_EQ(sums->of(u"E001"_s), Decimal(200000));
    w->release();
}

// Batch records stored before PAYDOC name their documents in other1 and
// other2: they are still batch records, and their documents' lines stay paid.
TEST_P(Paytot, ABatchRecordStoredBeforeKeepsItsDocumentsPaid)
{
    employee("E001");
    standing("E001", "A01", num(30000));
    for (const char *no : {"W0001", "W0002"}) {
        insert("WKPAY", {{"tradeno", no}, {"givetype", num(1)}, {"datadate", QDate(2026, 1, 15)}});
        insert("WKPITEM", {{"tradeno", no}, {"salesno", "E001"}, {"sitemno", "B01"}, {"payprice", num(no[4] == '1' ? 5000 : 700)},
                           {"datadate", QDate(2026, 1, 15)}});
    }
    insert("PAY", {{"tradeno", "A00007"}, {"salesno", "E001"}, {"pmonth", "202601"}, {"tradedate", QDate(2026, 1, 20)},
                   {"other1", "W0001"}, {"other2", "W0002"}, {"amounta", num(5700)}, {"amount", num(5700)}, {"tamount", num(5700)}});
    insert("PAYITEMA", {{"tradeno", "A00007"}, {"salesno", "E001"}, {"sitemno", "B01"}, {"price", num(5700)}});
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    ui->boxes.answer(button::Yes);   // the month has records: go on
    w->calcbtn->click();
    const qsizetype before = ui->messages().size();
    w->savebtn->click();
    EXPECT_EQ(ui->messages().mid(before).filter(u"已有下列員工").size(), 0) << "the batch record is of the other kind";
    ASSERT_EQ(last(), u"存檔完成");
    auto c = db->query(u"SELECT COUNT(*) FROM \"PAYITEMA\" WHERE sitemno = 'B01'"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->value(0).toInt(), 1) << "neither document paid again by the run";
    w->clearRun();
    w->getkey2->setValue(u"2026/02/10"_s);
    ui->boxes.answer(button::Yes);
    w->fgetkey1->setValue(u"W0002"_s);
    w->batchbtn->click();
    EXPECT_TRUE(last().contains(u"E001 B01 700 已由薪資單A00007發放")) << last().toStdString();
    w->release();
}

class PaytotShots : public qevra::ui::test::Shots<Paytot> {
protected:
    PaytotShots() : Shots("QEVRA_PAYROLL_SHOT") {}
};

TEST_P(PaytotShots, Screenshot)
{
    ui->env._xformrgb = 14215660;
    premiumOn();
    ui->flag(240, "1");
    employee("E001", {{"salesname", "王大明"}, {"deptno", "D1"}});
    employee("E002", {{"salesname", "李小華"}, {"deptno", "D2"}});
    standing("E001", "A01", num(30000));
    standing("E002", "A01", num(26000));
    standing("E002", "L01", num(1000));
    auto *w = open();
    w->getkey2->setValue(u"2026/02/05"_s);
    w->calcbtn->click();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + u"/paytot.png"_s));
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(Paytot);
QEVRA_UI_BOTH_BACKENDS(PaytotShots);

} // namespace
