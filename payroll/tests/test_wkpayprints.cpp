// The allowance document print: the rows of its three forms and a PDF page
// of each layout through the window, on both back ends.
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/tests/payvalues.h"
#include "payroll/wkpayprints.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;
using qevra::payroll::test::dec;

// The employees cover the ways of being paid: E1 and E3 have trantype 1 and an account, E2 has
// trantype 2 and no account. The pay lines are left to each test, because the expected totals
// depend on exactly which lines exist.
class WkpayPrints : public payroll::test::WkpayStoreTest {
protected:
    void seed() override
    {
        twoDepartments();
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"deptno", "D2"}, {"trantype", num(1)},
                         {"account", "0012345678"}, {"accname", "王大明"}, {"bankname", "台灣銀行"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"deptno", "D1"}, {"trantype", num(2)}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}, {"deptno", "D1"}, {"trantype", num(1)},
                         {"account", "0099"}});
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "獎金"}, {"itemtype", "+"}});
        // The type here is the full-width minus sign, not the ASCII one. The summary test expects
        // -1000 for a B01 line, so both forms have to count as a deduction.
        insert("SITEM", {{"sitemno", "B01"}, {"itemname", "借支扣款"}, {"itemtype", "－"}});
        insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(1)}});
    }
    // Amounts are given positive for both items; whether a line adds or deducts follows from the
    // item's type. The premium fee is the last amount and is zero unless a test needs it.
    void line(const char *salesno, const char *item, int amount, int tax = 0, const char *remark = "", int fee = 0,
              const char *no = "W1")
    {
        insert("WKPITEM", {{"tradeno", no}, {"salesno", salesno}, {"sitemno", item}, {"payprice", num(amount)},
                           {"tax", num(tax)}, {"remark", remark}, {"addhifee", num(fee)}});
    }
    // Selects document W1 for employees up to E9. The tests assign it afresh before setting
    // another filter, so that an earlier one does not linger.
    WkpaySelection all() const
    {
        WkpaySelection s;
        s.tradeno = u"W1"_s;
        s.salesFrom = u""_s;
        s.salesTo = u"E9"_s;
        return s;
    }
};

TEST_P(WkpayPrints, SummaryNetsAndSigns)
{
    line("E1", "A01", 1000, 50, "獎");
    line("E2", "B01", 1000);
    // It starts as true so that the check for false proves the function wrote it.
    bool empty = true;
    auto r = wkpaySummaryRows(*db, all(), &empty);
    ASSERT_TRUE(r);
    EXPECT_FALSE(empty);
    ASSERT_EQ(r->rowCount(), 2);
    // E1 nets 1,000 less 50 tax. E2 has a deduction and no tax, so both its amount and its net are
    // -1,000.
    EXPECT_EQ(dec(r->value(0, u"price2"_s)), Decimal(950));
    EXPECT_EQ(dec(r->value(1, u"payprice"_s)), Decimal(-1000));
    EXPECT_EQ(dec(r->value(1, u"price2"_s)), Decimal(-1000));
    EXPECT_EQ(r->value(1, u"deptno"_s).toString(), u"D1");
    // By department: D1 first.
    WkpaySelection s = all();
    s.byDept = true;
    // E2 belongs to D1 and E1 to D2, so sorting by department reverses the employee order seen
    // above.
    EXPECT_EQ(wkpaySummaryRows(*db, s, &empty)->value(0, u"salesno"_s).toString(), u"E2");
    // Filters come after the emptiness check: printed, without lines.
    s.remark = u"other"_s;
    r = wkpaySummaryRows(*db, s, &empty);
    EXPECT_FALSE(empty);
    EXPECT_EQ(r->rowCount(), 0);
    s = all();
    // No line carries the number W9, so here the document itself is empty, unlike the remark that
    // merely matched nothing.
    s.tradeno = u"W9"_s;
    wkpaySummaryRows(*db, s, &empty);
    EXPECT_TRUE(empty);
}

TEST_P(WkpayPrints, RosterOneRowPerEmployeePaidByTransfer)
{
    line("E1", "A01", 1000, 100);
    line("E1", "A01", 100);
    line("E2", "A01", 5000);   // paid in person
    // E3 comes to 20,000 less 1,000, or 19,000. The fee of 422 is left out of that sum until
    // mergePremium is set, which then gives 18,578.
    line("E3", "A01", 20000, 0, "", 422);
    line("E3", "B01", 1000);
    auto r = wkpayRosterRows(*db, all());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rowCount(), 2);
    EXPECT_EQ(r->value(0, u"salesno"_s).toString(), u"E1");
    EXPECT_EQ(dec(r->value(0, u"tamount"_s)), Decimal(1000)) << "900 + 100";
    // The account is preceded by the character with code 1, not by the digit "1". Its leading
    // zeros have to survive, so it is compared as text.
    EXPECT_EQ(r->value(0, u"attention"_s).toString(), QString(QChar(1)) + u"0012345678"_s);
    EXPECT_EQ(dec(r->value(1, u"tamount"_s)), Decimal(19000));
    WkpaySelection s = all();
    s.mergePremium = true;
    EXPECT_EQ(dec(wkpayRosterRows(*db, s)->value(1, u"tamount"_s)), Decimal(18578)) << "20,000 less 422, less 1,000";
    for (const char *f : {"tradeno", "salesno", "deptno", "idno", "account", "accname", "bankname", "trantype", "tamount",
                          "tax", "addhifee"})
        EXPECT_TRUE(r->hasField(QString::fromLatin1(f))) << f;
}

TEST_P(WkpayPrints, PaySheetsPerEmployee)
{
    line("E1", "A01", 30000);
    line("E1", "B01", 2000, 0);
    // A line may carry tax and no amount. E1 then has 30,000 added and 2,000 deducted, which
    // leaves 28,000, and 1,500 tax brings the sheet to 26,500.
    line("E1", "A01", 0, 1500);
    // E3's lines are stored before E2's, so finding E2 at index 1 shows that the sheets go by
    // employee number and not by stored order.
    for (int i = 0; i < 7; ++i)
        line("E3", "A01", 100, 0, i == 0 ? "x" : "");
    for (int i = 0; i < 16; ++i)
        line("E2", "A01", 10);
    auto sheets = wkpaySheets(*db, all(), 15);
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 3u);
    const PaySheet &e1 = (*sheets)[0];
    EXPECT_EQ(e1.payprice, Decimal(30000));
    EXPECT_EQ(e1.price2, Decimal(2000));
    EXPECT_EQ(e1.tax, Decimal(1500));
    EXPECT_EQ(e1.amount, Decimal(28000));
    EXPECT_EQ(e1.tprice, Decimal(26500));
    EXPECT_EQ(e1.deptname, u"業務部");
    EXPECT_EQ((*sheets)[1].salesno, u"E2");
    // One line more than the block opens a second block: rows 0 to 15 are the lines, row 16 is the
    // marker and 13 empty rows fill up to 30.
    EXPECT_EQ((*sheets)[1].rows.rowCount(), 30) << "16 lines under the 15-line block";
    EXPECT_EQ((*sheets)[1].rows.value(16, u"itemname"_s).toString(), u"***以下空白***");
    EXPECT_EQ((*sheets)[1].rows.value(16, u"itemtype"_s).toString(), u"*");
    const auto ten = wkpaySheets(*db, all(), paySheetBlock(u"4"_s));
    EXPECT_EQ((*ten)[2].rows.rowCount(), 10) << "7 lines: the marker and 2 empty rows";
    EXPECT_EQ((*ten)[2].rows.value(7, u"itemname"_s).toString(), u"***以下空白***");
    // A remark: E3's other lines and E1, E2 drop out; the employees after go on.
    WkpaySelection s = all();
    // Just the first of E3's seven lines has this remark, so one sheet is left although E1 and E2
    // come before it.
    s.remark = u"x"_s;
    const auto x = wkpaySheets(*db, s, 10);
    ASSERT_EQ(x->size(), 1u);
    EXPECT_EQ((*x)[0].salesno, u"E3");
    s = all();
    s.deptno = u"D1"_s;
    EXPECT_EQ(wkpaySheets(*db, s, 15)->size(), 2u);
}

TEST_P(WkpayPrints, EachLayoutRendersAPdfPage)
{
    qevra::ui::test::UiEnv ui;
    line("E1", "A01", 30000, 1500);
    line("E1", "B01", 2000);
    line("E3", "A01", 1000);
    payroll::test::PrintCapture capture;
    auto &[printed, driver] = capture;
    // E1 and E3 have lines and E2 has none, so the pay sheets of form 2 make two runs, while forms
    // 1 and 3 put both employees in one. The expected text is one that has to appear on the first
    // page with those flag values.
    struct Case {
        int form;
        const char *premium, *payslip, *expected;
        int runs;
    } cases[] = {{1, "0", "1", "獎金", 1},   {1, "1", "1", "補充保費", 1}, {2, "0", "1", "王大明", 2},
                 {2, "1", "1", "補充保費", 2}, {2, "0", "4", "實發金額", 2}, {2, "0", "5", "王大明", 2},
                 {2, "1", "5", "補充保費", 2}, {3, "0", "1", "0012345678", 1}};
    int n = 0;
    for (const Case &c : cases) {
        setNmark(ui.env, u"7", 85, QString::fromLatin1(c.premium));
        ui.flag(261, c.payslip);
        auto *w = new WkpayPrintWindow(&driver);
        // The number is handed over padded to ten characters while the stored one is "W1", so the
        // window has to match it in spite of the trailing spaces.
        w->openWindow(ui::StdForms::OpenArgs::other({u"W1        "_s}));
        ASSERT_FALSE(w->isReleased());
        qobject_cast<ui::OpKey *>(w->input(u"form"_s))->setValue(c.form);
        const int before = int(printed.size());
        w->printBar()->printClicked();
        // The count is taken as a difference because printed keeps the documents of the earlier
        // cases. It is an ASSERT since the next line reads the entry at before.
        ASSERT_EQ(int(printed.size()) - before, c.runs) << c.form << c.payslip;
        const QString texts = payroll::test::firstPageText(printed[before]);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.expected))) << w->layoutName().toStdString() << ": "
                                                                             << texts.toStdString();
        const QString pdf = qevra::test::freshDir(u"wkpayprints"_s) + QStringLiteral("/r%1.pdf").arg(n);
        QString err;
        EXPECT_EQ(output::writePdf(printed[before], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        if (const QByteArray keep = qgetenv("QEVRA_WKPAY_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("%1-%2.pdf").arg(n).arg(w->layoutName()));
        // The running number keeps the PDF names apart even where two cases share a layout.
        ++n;
        w->release();
    }
}

TEST_P(WkpayPrints, ExportingThreePaySheetsWithoutAScriptAsksOnce)
{
    qevra::ui::test::UiEnv ui;
    line("E1", "A01", 100);
    line("E2", "A01", 200);
    line("E3", "A01", 300);
    const QString home = qevra::test::freshDir(u"pwkpayexport"_s);
    QDir().mkpath(home + u"/prg"_s);
    output::ReportServices rs;
    rs.searchPath = {home};
    rs.prgFolder = home + u"/prg"_s;
    rs.tempFolder = home;
    // Each mark reads as a string of zeros of the requested length, whatever its number.
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    QStringList chosen;
    // An empty answer stands for a cancelled dialog. The lambda keeps a reference to chosen, which
    // is declared before the driver and so outlives it.
    rs.chooseExportFile = [&](const QString &suggested) {
        chosen << suggested;
        return QString();
    };
    output::ReportDriver driver(rs);
    auto *w = new WkpayPrintWindow(&driver);
    w->openWindow(ui::StdForms::OpenArgs::other({u"W1        "_s}));
    qobject_cast<ui::OpKey *>(w->input(u"form"_s))->setValue(2);
    // Two answers are queued and two questions are expected for three sheets; a question repeated
    // for each sheet would raise the count.
    ui.boxes.answer(button::No);
    ui.boxes.answer(button::No);
    const int before = int(ui.messages().size());
    w->printBar()->exportClicked();
    int questions = 0;
    for (const auto &shown : ui.boxes.shown())
        questions += shown.kind == u'Y';
    EXPECT_EQ(questions, 2) << "one missing script, asked about once for the three sheets";
    EXPECT_EQ(int(ui.messages().size()) - before, 2);
    // After the refusals the export must end before a file name is asked for.
    EXPECT_TRUE(chosen.isEmpty());
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(WkpayPrints);

} // namespace
