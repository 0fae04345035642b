// One allowance document in its format's captions and as a receipt list:
// rows, values, runs per department and a PDF page of each layout.
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/tests/payvalues.h"
#include "payroll/wkpayformat.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/keyboxes.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QCheckBox>
#include <QFile>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;
using qevra::payroll::test::dec;

// Seeds one document, W1, in format F1, and builds the print request that the tests then narrow or
// vary.
class WkpayFormat : public payroll::test::WkpayStoreTest {
protected:
    void seed() override
    {
        for (const char *d : {"D1", "D2", "D3"})
            insert("DEPT", {{"deptno", d}, {"deptname", QStringLiteral("部門") + QString::fromLatin1(d)}});
        // Employee order and department order differ on purpose of the checks: E1, E2, E3 sit in
        // D3, D1, D2, so a result sorted by department can be told from one sorted by employee.
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"deptno", "D3"}, {"birthdate", QDate(1990, 5, 1)}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"deptno", "D1"}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}, {"deptno", "D2"}});
        insert("SALES", {{"salesno", "E4"}, {"salesname", "林志明"}});   // no department
        insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "-"}});
        // Only three captions are filled and only the first column has stype1 set; the checks on
        // lcCol4 and lnTot1 build on this.
        insert("AUTOFMT", {{"repno", "F1"}, {"repname", "年終獎金"}, {"col1", "基數"}, {"col2", "考績"}, {"col3", "比率"},
                           {"stype1", num(1)}});
        insert("WKPAY", {{"tradeno", "W1"}, {"repno", "F1"}, {"remnote", "年終"}});
        const struct {
            const char *salesno, *item;
            int amount, tax;
        } lines[] = {{"E1", "A01", 12000, 600}, {"E2", "B01", 800, 0}, {"E3", "A01", 100, 0}, {"E4", "A01", 50, 0}};
        for (const auto &l : lines)
            insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", l.salesno}, {"sitemno", l.item}, {"payprice", num(l.amount)},
                               {"tax", num(l.tax)}, {"amount1", num(2)}});
    }
    // The upper ends lie beyond the seeded codes, so the ranges drop no employee who has a
    // department. E4's missing department falls outside D1 to D9.
    FormatPrint all(bool sig = false) const
    {
        FormatPrint p;
        p.tradeno = u"W1"_s;
        p.salesTo = u"E9"_s;
        p.deptFrom = u"D1"_s;
        p.deptTo = u"D9"_s;
        p.signature = sig;
        return p;
    }
};

TEST_P(WkpayFormat, RowsValuesAndRuns)
{
    const auto r = formatPrintRows(*db, all());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rowCount(), 3) << "E4 without a department is left out";
    // The net amount is the pay price less tax: 12000 - 600 = 11400.
    EXPECT_EQ(dec(r->value(0, u"price2"_s)), Decimal(11400));
    EXPECT_EQ(dec(r->value(1, u"price2"_s)), Decimal(800)) << "a deduction keeps its sign";
    EXPECT_EQ(r->value(0, u"deptname"_s).toString(), u"部門D3");
    // The birth date is a field of the signature rows only; the plain rows must not carry it.
    EXPECT_FALSE(r->hasField(u"birthdate"_s));
    const auto s = formatPrintRows(*db, all(true));
    EXPECT_EQ(s->rowCount(), 3);
    EXPECT_EQ(s->value(0, u"birthdate"_s).toDate(), QDate(1990, 5, 1));
    FormatPrint narrow = all();
    // D1 to D2 leaves out E1 in D3, so E2 and E3 remain.
    narrow.deptTo = u"D2"_s;
    EXPECT_EQ(formatPrintRows(*db, narrow)->rowCount(), 2);

    const QVariantHash v = formatPrintValues(*db, u"W1"_s, true);
    EXPECT_EQ(v.value(u"lcTitle"_s).toString(), u"年終獎金");
    EXPECT_EQ(v.value(u"lcRem"_s).toString(), u"年終");
    EXPECT_EQ(v.value(u"lcCol3"_s).toString(), u"比率");
    // value() gives an empty string for a missing key too, so this holds whether the unused
    // caption is blank or absent.
    EXPECT_EQ(v.value(u"lcCol4"_s).toString(), QString());
    EXPECT_EQ(v.value(u"lnTot1"_s).toInt(), 1);
    EXPECT_FALSE(formatPrintValues(*db, u"W1"_s, false).contains(u"lnTot1"_s));

    // The rows arrive as D3, D1, D2, yet the runs must come out in department order. Without the
    // split, the same rows form a single run.
    const auto runs = formatPrintRuns(*r, true);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].value(0, u"deptno"_s).toString(), u"D1");
    EXPECT_EQ(runs[2].value(0, u"deptno"_s).toString(), u"D3");
    EXPECT_EQ(formatPrintRuns(*r, false).size(), 1u);
}

TEST_P(WkpayFormat, WindowsAndLayouts)
{
    qevra::ui::test::UiEnv ui;
    payroll::test::PrintCapture capture;
    // Binds names to the two members of capture without copying them, so capture has to outlive
    // the windows that hold the driver's address.
    auto &[printed, driver] = capture;
    struct Case {
        bool sig, gift;
        const char *layout, *expected;
        // The caption layout prints one run per department, three here, while both receipt lists
        // print as a single run.
        int runs;
    } cases[] = {{false, false, "rpwkpauto", "基數", 3}, {true, false, "rpwkpsig", "簽收", 1}, {true, true, "rpwkpsig1", "生日", 1}};
    for (const Case &c : cases) {
        auto *w = new FormatPrintWindow(c.sig, &driver);
        w->openWindow(ui::StdForms::OpenArgs::pair(6, c.sig ? 16 : 15));
        ASSERT_FALSE(w->isReleased());
        // A blank number is refused.
        w->printBar()->printClicked();
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.messages().last(), u"請輸入津貼/扣項之序號");
        qobject_cast<ui::BGetKey *>(w->input(u"tradeno"_s))->setText(u"W1"_s);
        if (c.gift)
            qobject_cast<QCheckBox *>(w->input(u"gift"_s))->setChecked(true);
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(c.layout));
        // printed keeps growing from case to case, so the size before the click is the index of
        // the first report this case adds.
        const int before = int(printed.size());
        w->printBar()->printClicked();
        EXPECT_EQ(w->lastRunCount(), c.runs) << ui.messages().join(u"/"_s).toStdString();
        ASSERT_GT(int(printed.size()), before);
        const QString texts = payroll::test::firstPageText(printed[before]);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.expected))) << texts.toStdString();
        const QString pdf = qevra::test::freshDir(u"pwkpauto"_s) + QStringLiteral("/%1.pdf").arg(w->layoutName());
        QString err;
        EXPECT_EQ(output::writePdf(printed[before], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // Set this variable to keep the PDFs for viewing. Its value is put straight in front of
        // the file name, so a folder needs its closing slash: "out/" gives out/rpwkpsig.pdf.
        // QFile::copy does not overwrite a file that is already there.
        if (const QByteArray keep = qgetenv("QEVRA_WKPAY_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + w->layoutName() + u".pdf"_s);
        w->release();
    }
}

QEVRA_UI_BOTH_BACKENDS(WkpayFormat);

} // namespace
