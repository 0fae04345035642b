// The period detail of the allowance lines: selection, signs, orders and the
// runs per group, and a PDF page of its layouts, on both back ends.
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/tests/payvalues.h"
#include "payroll/wkpayperiod.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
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

// Both tests read the same seeded records, so a line added here changes the expected lists, the
// run counts and the group sizes below together.
class WkpayPeriod : public payroll::test::WkpayStoreTest {
protected:
    void seed() override
    {
        twoDepartments();
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"deptno", "D2"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"deptno", "D1"}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}});   // no department
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "獎金"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "B01"}, {"itemname", "扣款"}, {"itemtype", "-"}});
        insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(1)}, {"datadate", QDate(2026, 1, 10)}});
        insert("WKPAY", {{"tradeno", "W2"}, {"givetype", num(2)}, {"datadate", QDate(2026, 1, 31)}});
        // The rows differ in one respect each, so a wrong filter shows up as one extra or lost
        // key. The last row belongs to W2, whose own date is 31 January, yet it is expected to be
        // left out: the line's date decides, not that of its document.
        const struct {
            const char *no, *salesno, *item, *caseno;
            QDate date;
            int amount, tax;
        } lines[] = {{"W1", "E1", "A01", "", QDate(2026, 1, 10), 10000, 500},
                     {"W1", "E2", "B01", "", QDate(2026, 1, 10), 500, 0},
                     {"W2", "E1", "A01", "P1", QDate(2026, 1, 31), 300, 0},
                     {"W2", "E3", "A01", "P2", QDate(2026, 1, 31), 200, 0},
                     {"W2", "E9", "A01", "", QDate(2026, 1, 31), 100, 0},   // no employee record
                     {"W2", "E2", "A01", "", QDate(2026, 2, 1), 700, 0}};   // after the period
        for (const auto &l : lines)
            insert("WKPITEM", {{"tradeno", l.no}, {"salesno", l.salesno}, {"sitemno", l.item}, {"caseno", l.caseno},
                               {"datadate", l.date}, {"payprice", num(l.amount)}, {"tax", num(l.tax)}});
    }
    // A document number and an employee number together occur once in the seeded lines, so a list
    // of such pairs checks which rows were selected and their order in one comparison.
    static QStringList keys(const output::RowList &r)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, u"tradeno"_s).toString() + u':' + r.value(i, u"salesno"_s).toString();
        return out;
    }
    // The upper bounds take in all the seeded codes. E9 in particular lies inside the employee
    // range, so its absence from the results comes from the missing employee record and not from
    // the range. Each case changes a fresh copy of this selection.
    AllowancePeriod jan() const
    {
        AllowancePeriod p;
        p.from = QDate(2026, 1, 1);
        p.to = QDate(2026, 1, 31);
        p.salesTo = u"E9"_s;
        p.deptTo = u"D9"_s;
        p.itemTo = u"Z"_s;
        return p;
    }
};

TEST_P(WkpayPeriod, SelectionFiltersAndOrders)
{
    // In order 2 the employee without a department comes first, then D1 and D2. A lower department
    // bound of D1 therefore drops E3, whose department is blank. The lower item bound B drops the
    // A01 lines and leaves B01, and ending on 30 January drops the W2 lines dated the 31st.
    struct Case {
        std::function<void(AllowancePeriod &)> change;
        QStringList rows;
    } cases[] = {
        {[](AllowancePeriod &) {}, {u"W1:E1"_s, u"W2:E1"_s, u"W1:E2"_s, u"W2:E3"_s}},
        {[](AllowancePeriod &p) { p.order = 2; }, {u"W2:E3"_s, u"W1:E2"_s, u"W1:E1"_s, u"W2:E1"_s}},
        {[](AllowancePeriod &p) { p.givetype = 2; p.caseno = u"P1"_s; }, {u"W2:E1"_s}},
        {[](AllowancePeriod &p) { p.givetype = 1; }, {u"W1:E1"_s, u"W1:E2"_s}},
        {[](AllowancePeriod &p) { p.deptFrom = u"D1"_s; }, {u"W1:E1"_s, u"W2:E1"_s, u"W1:E2"_s}},
        {[](AllowancePeriod &p) { p.itemFrom = u"B"_s; }, {u"W1:E2"_s}},
        {[](AllowancePeriod &p) { p.to = QDate(2026, 1, 30); }, {u"W1:E1"_s, u"W1:E2"_s}},
    };
    for (const Case &c : cases) {
        AllowancePeriod p = jan();
        c.change(p);
        const auto r = allowancePeriodRows(*db, p);
        ASSERT_TRUE(r);
        EXPECT_EQ(keys(*r), c.rows);
    }
    const auto r = allowancePeriodRows(*db, jan());
    // Row 0 is W1:E1, 10,000 less 500 tax. Row 2 is W1:E2, stored as a positive 500 on an item of
    // type "-", so the sign is put on while the rows are built.
    EXPECT_EQ(dec(r->value(0, u"price2"_s)), Decimal(9500));
    EXPECT_EQ(dec(r->value(2, u"payprice"_s)), Decimal(-500));
    EXPECT_EQ(dec(r->value(2, u"price2"_s)), Decimal(-500));
    EXPECT_EQ(dec(r->value(1, u"givetype"_s)), Decimal(2));

    // Runs per group.
    EXPECT_EQ(allowancePeriodGroups(*r, 1, false, true).size(), 3u);
    EXPECT_EQ(allowancePeriodGroups(*r, 1, false, false).size(), 1u);
    AllowancePeriod byDept = jan();
    byDept.order = 2;
    const auto d = allowancePeriodRows(*db, byDept);
    const auto groups = allowancePeriodGroups(*d, 2, true, false);
    ASSERT_EQ(groups.size(), 3u);
    // The groups follow the row order: blank department, D1, then D2, so index 2 holds E1's lines
    // from W1 and W2.
    EXPECT_EQ(groups[2].rowCount(), 2) << "D2's two lines in employee order";
}

TEST_P(WkpayPeriod, RunsPerEmployeeAndBothLayouts)
{
    qevra::ui::test::UiEnv ui;
    payroll::test::PrintCapture capture;
    // The two names refer to members of capture, which has to outlive the windows that print
    // through driver.
    auto &[printed, driver] = capture;
    for (const char *premium : {"0", "1"}) {
        // The mark is set before the window is created, so each pass has its value in place from
        // the start.
        setNmark(ui.env, u"7", 85, QString::fromLatin1(premium));
        auto *w = new AllowancePeriodWindow(&driver);
        w->openWindow(ui::StdForms::OpenArgs::pair(7, 10));
        EXPECT_EQ(w->selection().date(u"period_from"_s), QDate(2026, 1, 10));
        // The proposed end is 31 January although a line dated 1 February is stored; it agrees
        // with the date of W2.
        EXPECT_EQ(w->selection().date(u"period_to"_s), QDate(2026, 1, 31));
        EXPECT_TRUE(w->selection().checked(u"peremp"_s));
        // Changing the order moves the tick between the two run options: 2 ticks perdept and
        // clears peremp, and 1 brings peremp back, which the check after printing confirms.
        qobject_cast<ui::OpKey *>(w->input(u"order"_s))->setValue(2);
        EXPECT_TRUE(w->selection().checked(u"perdept"_s));
        EXPECT_FALSE(w->selection().checked(u"peremp"_s));
        qobject_cast<ui::OpKey *>(w->input(u"order"_s))->setValue(1);
        // The captured documents pile up over both passes, so the size before printing is the
        // index of this pass's first document.
        const int before = int(printed.size());
        w->printBar()->printClicked();
        EXPECT_TRUE(w->selection().checked(u"peremp"_s));
        EXPECT_EQ(w->lastRunCount(), 3) << "one run per employee";
        ASSERT_GT(int(printed.size()), before);
        const QString pdf = qevra::test::freshDir(u"pdwkpay"_s) + QStringLiteral("/%1.pdf").arg(w->layoutName());
        QString err;
        EXPECT_EQ(output::writePdf(printed[before], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // The variable's value is put straight in front of the layout name, so a folder has to end
        // with a separator. QFile::copy does not overwrite, so a file of that name already there
        // stays as it is.
        if (const QByteArray keep = qgetenv("QEVRA_WKPAY_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + w->layoutName() + u".pdf"_s);
        w->release();
    }
}

QEVRA_UI_BOTH_BACKENDS(WkpayPeriod);

} // namespace
