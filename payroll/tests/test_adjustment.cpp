// The save of a salary adjustment order: order, lines, SALES and SAITEM in
// one transaction, on both back ends.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "payroll/adjustment.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"

#include <QDate>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;

// Fixture for saveAdjustment without a window. prepare() stores one employee, E01, with his items
// and the grade tables; a test then calls order() to fill the two buffered cursors, save() to
// write them, and standing(), sales() and rows() to read back what was stored. The amounts the
// tests expect are worked out from the figures in prepare(), so a change there moves them.
class Adjustment : public qevra::ui::test::StoreTest {
protected:
    // Builds the store and the settings together, because the item codes in s have to be the codes
    // given to E01's standing items.
    void prepare() override
    {
        tables({"PAYMV", "PAYMVI", "SALES", "SAITEM", "SITEM", "STERM", "JOBSITEM", "PAYEX", "LABOR", "HEALTH",
                "RETLAB", "TAX"});
        views({"PAYMV_V", "PAYMVI_V"});
        // Three insurance grades: 30300, 36300 and 42300. The divisions are between ints, so the
        // labour charge of the 36300 grade is 36300 / 40 = 907, not 907.5, and the tests expect
        // the truncated figure.
        for (int g = 0; g < 3; ++g) {
            const int amount = 30300 + g * 6000;
            insert("LABOR", {{"line_no", QStringLiteral("%1").arg(g + 1, 4, 10, QLatin1Char('0'))}, {"laboinsu", num(amount)},
                             {"laboprice", num(amount / 40)}});
            QVariantMap h{{"line_no", QStringLiteral("%1").arg(g + 1, 4, 10, QLatin1Char('0'))}, {"healinsu", num(amount)}};
            // Six health costs, hcost and hcost1 to hcost5, each a multiple of amount / 70. For
            // the 30300 grade that is 432, so hcost3 is 432 * 4 = 1728.
            for (int n = 0; n < 6; ++n)
                h.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), num(amount / 70 * (n + 1)));
            insert("HEALTH", h);
        }
        // A single band up to 40000 for now; the test of proposed amounts adds a second one that
        // starts at 40001.
        insert("RETLAB", {{"line_no", num(1)}, {"paydown", num(1)}, {"payup", num(40000)}, {"retlabor", num(36300)}});
        QVariantMap t{{"line_no", "0001"}, {"taxdown", num(0)}, {"taxup", num(80000)}};
        // The cost falls by 10 per column, from 1000 in tcost to 890 in tcost11, so the amount in
        // a result tells which column was read.
        for (int n = 0; n < 12; ++n)
            t.insert(n ? QStringLiteral("tcost%1").arg(n) : QStringLiteral("tcost"), num(1000 - 10 * n));
        insert("TAX", t);
        for (const char *code : {"TAX", "RET"})
            insert("STERM", {{"sitemno", code}, {"setupmk", false}});
        // The only row of SALES in these tests. sales() reads the first row and does not look for
        // a number, so a second employee here could change what it returns.
        insert("SALES", {{"salesno", "E01"}, {"salesname", "王小明"}, {"salarytype", num(1)}, {"salaryb", num(30000)},
                         {"laboinsu", num(30300)}, {"healinsu", num(30300)}, {"kindno", "K1"}, {"jobno", "J1"},
                         {"deptno", "D1"}, {"posin", "專員"}, {"datadate", QDate(2024, 1, 2)}});
        // LAB 757 and HEA 432 are the charges of the 30300 grade, and TAX 980 is tcost2. The rows
        // carry no datadate on purpose: the window's save test checks that they have one
        // afterwards.
        for (auto [code, price] : {std::pair{"SAL", 30000}, {"LAB", 757}, {"HEA", 432}, {"TAX", 980}, {"OTH01", 300}})
            insert("SAITEM", {{"salesno", "E01"}, {"sitemno", code}, {"payprice", num(price)}});
        // Indexed by pay type less one: type 1, monthly, writes its base pay to SAL, and type 2,
        // daily, writes it to DSA.
        s.basePay[0] = u"SAL"_s;
        s.basePay[1] = u"DSA"_s;
        s.labour = u"LAB"_s;
        s.health = u"HEA"_s;
        s.tax = u"TAX"_s;
        s.pension = u"RET"_s;
        // With pensionOnTop set, the first test expects the pension in RET and the same amount
        // negated in RCO, so the two cancel out.
        s.compensating = u"RCO"_s;
        s.pensionRate = Decimal(6);
        s.pensionOnTop = true;
        s.healthCap = u"3"_s;
    }
    // A new order in the buffered views, as the window holds it.
    void order(QVariantMap values, QList<QVariantMap> lineValues)
    {
        // Opened with a number no order has, so the view starts empty and holds just the row
        // appended below. Calling order() again replaces both cursors and drops whatever the
        // earlier ones had buffered.
        header = db->openView(*db::findView(u"PAYMV_V"), QStringLiteral("x"));
        ASSERT_TRUE(header) << db->lastError().toStdString();
        header->buffering = db::Buffering::Row;
        header->appendBlank();
        // A complete order that changes nothing in E01's base pay. A test passes only the fields
        // it is about.
        QVariantMap base{{"tradeno", "M00001"}, {"salesno", "E01"}, {"tradedate", QDate(2024, 7, 1)}, {"nstype", num(1)},
                         {"osalaryb", num(30000)}, {"nsalaryb", num(30000)}, {"ninsu", num(30300)}, {"nheainsu", num(30300)},
                         {"nretlabor", num(36300)}};
        // Defaults go in only where the caller gave no value, so a value passed in wins even when
        // it is blank, as with salesno "" in the refusal test.
        for (auto it = base.cbegin(); it != base.cend(); ++it)
            if (!values.contains(it.key()))
                values.insert(it.key(), it.value());
        // Each field must be accepted: a misspelt name stops here with the field printed, before a
        // save could run without it.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ASSERT_TRUE(header->setValue(it.key(), it.value())) << it.key().toStdString();
        lines = db->openView(*db::findView(u"PAYMVI_V"), QStringLiteral("M00001"));
        ASSERT_TRUE(lines) << db->lastError().toStdString();
        // Table buffering lets several appended lines wait unsaved together; the header needs it
        // for one row only.
        lines->buffering = db::Buffering::Table;
        for (const QVariantMap &l : lineValues) {
            lines->appendBlank();
            // Only the given fields are set. The employee and the line number are left for
            // saveAdjustment to fill in, which the first test checks.
            for (auto it = l.cbegin(); it != l.cend(); ++it)
                lines->setValue(it.key(), it.value());
        }
        header->last();   // the new order
    }
    // Runs on the cursors order() left, so order() has to come first: both are empty optionals
    // until then.
    AdjustmentResult save() { return saveAdjustment(*db, *header, *lines, s); }
    // The stored items as "code=amount" texts. They are sorted so that a comparison does not
    // depend on the record order, which may differ between the back ends.
    QStringList standing()
    {
        QStringList out;
        auto c = db->selectTable(u"SAITEM");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"sitemno").trimmed() + u'=' + Decimal::fromVariant(c->value(u"payprice")).toString();
        out.sort();
        return out;
    }
    // One field of the stored employee as text. A value that converts to Decimal but not to
    // QString is printed through Decimal; anything else is taken as a string and trimmed, since
    // stored text may be padded with blanks.
    QString sales(const char *field)
    {
        auto c = db->selectTable(u"SALES");
        c->first();
        const QVariant v = c->value(QString::fromLatin1(field));
        return v.canConvert<Decimal>() && !v.canConvert<QString>() ? Decimal::fromVariant(v).toString() : v.toString().trimmed();
    }
    // Opens the table anew on each call, so it counts stored rows and not those waiting in header
    // or lines.
    int rows(const char16_t *table) { return int(db->selectTable(QString::fromUtf16(table))->rowCount()); }

    // Tests may change these after prepare() and before save(), as the first one does with
    // kindGradeShown.
    AdjustmentSettings s;
    std::optional<db::Cursor> header, lines;
    ScopedRunEnv env;
};

// Puts many rules into one order because their sequence matters: charges are set first and the
// lines applied after them, in order. HEA is therefore set by the save and then removed by its
// marked line, and the second OTH01 line, 700, overrides the first, 500.
TEST_P(Adjustment, TheOrderSetsTheEmployeeAndHisItemsInOneSave)
{
    // Monthly to daily, 7 tax dependants, 6 insured dependants under a cap of 3,
    // two lines of one item, a marked line removing an item the save just set,
    // a marked line for an item the employee lacks, a new item.
    s.kindGradeShown = false;
    // Six lines go in and five are stored, since the one with a blank code is dropped. The marked
    // MISS line is stored too but creates no item, because E01 has none to remove.
    order({{"nstype", num(2)}, {"nsalaryb", num(36000)}, {"ninsu", num(36300)}, {"nheainsu", num(36300)},
           {"npeo1", num(7)}, {"npeo2", num(6)}, {"nkindno", ""}, {"njobno", ""}, {"npos", "組長"}},
          {{{"sitemno", "OTH01"}, {"newprice", num(500)}},
           {{"sitemno", ""}, {"newprice", num(9)}},
           {{"sitemno", "OTH01"}, {"newprice", num(700)}},
           {{"sitemno", "HEA"}, {"delmark", 1}},
           {{"sitemno", "MISS"}, {"newprice", num(5)}, {"delmark", 1}},
           {{"sitemno", "NEW1"}, {"newprice", num(100)}}});
    const AdjustmentResult r = save();
    ASSERT_TRUE(r.saved()) << r.error.toStdString();
    // 36,300 x 6 % = 2,178; tax of 36,000 with 7 dependants: tcost7 = 930.
    EXPECT_EQ(standing(), (QStringList{u"DSA=36000"_s, u"LAB=907"_s, u"NEW1=100"_s, u"OTH01=700"_s, u"RCO=-2178"_s,
                                       u"RET=2178"_s, u"SAL=30000"_s, u"TAX=930"_s}));
    // The change to daily pay adds DSA=36000 and leaves the monthly item at SAL=30000; the old
    // base pay item is not removed by the save.
    EXPECT_EQ(sales("salarytype"), u"2"_s);
    // Six insured dependants are cut to the cap of 3 for the employee, and fam is the sum after
    // the cut: 7 + 3 = 10. The order itself still stores 6.
    EXPECT_EQ(sales("people2"), u"3"_s);
    EXPECT_EQ(sales("fam"), u"10"_s);
    EXPECT_EQ(sales("kindno"), u"K1"_s);   // hidden boxes keep the employee's kind and grade
    EXPECT_EQ(sales("jobno"), u"J1"_s);
    EXPECT_EQ(sales("deptno"), u"D1"_s);   // a blank new department keeps his department
    EXPECT_EQ(sales("posin"), u"組長"_s);
    // The date of the order, written because the base pay went from 30000 to 36000. A later test
    // covers the case where it stays the same.
    EXPECT_EQ(db->selectTable(u"SALES")->value(u"lastsdd").toDate(), QDate(2024, 7, 1));
    EXPECT_TRUE(r.messageZh().contains(u"E01"_s));   // the capped count named
    auto o = db->selectTable(u"PAYMV");
    o->first();
    EXPECT_EQ(Decimal::fromVariant(o->value(u"npeo2")), Decimal(6));   // the order keeps 6
    // Counts the lines that were kept, so it must agree with the row count of PAYMVI below.
    EXPECT_EQ(o->value(u"imaxno").toInt(), 5);
    auto l = db->selectTable(u"PAYMVI", u"paymvin");
    ASSERT_EQ(l->rowCount(), 5);   // the line without a code dropped
    l->first();
    EXPECT_EQ(Decimal::fromVariant(l->value(u"line_no")), Decimal(1));
    EXPECT_EQ(l->text(u"salesno").trimmed(), u"E01"_s);
}

// Runs one refusal after another against the same store. That works only because a refused save
// writes nothing, so `before`, taken once, stays the right answer to the end.
TEST_P(Adjustment, RefusalsAndAFailedWriteChangeNothing)
{
    // Taken before the first save, as the state that all later comparisons in this test go back
    // to.
    const QStringList before = standing();
    // New scheme to old: refused.
    order({{"ooldmk", num(0)}, {"noldmk", num(1)}}, {});
    // Saved twice, here and in the next check: a refusal leaves the buffers as they were, so the
    // same order gives the same answer again.
    EXPECT_EQ(save().outcome, AdjustmentResult::Outcome::OldScheme);
    // messageZh() starts with a letter in front of the text. The window tests below see the same
    // message on screen without it.
    EXPECT_TRUE(save().messageZh().startsWith(u"w勞退原為新制,不可改為舊制!!"_s));
    // No employee: refused, no standing items with a blank number.
    order({{"salesno", ""}}, {{{"sitemno", "NEW1"}, {"newprice", num(1)}}});
    // The line for NEW1 is there to show that a blank employee number stops the save before an
    // item is stored under it.
    EXPECT_EQ(save().outcome, AdjustmentResult::Outcome::NoEmployee);
    order({{"salesno", "E99"}}, {});
    EXPECT_EQ(save().outcome, AdjustmentResult::Outcome::NoEmployee);
    // A number another station stored meanwhile: refused, nothing written.
    insert("PAYMV", {{"tradeno", "M00001"}});
    // The cursors are opened after the insert, yet the header view does not show the stored
    // M00001. The clash is found by the save and not by the form.
    order({}, {{{"sitemno", "NEW1"}, {"newprice", num(1)}}});
    EXPECT_EQ(save().outcome, AdjustmentResult::Outcome::KeyExists);
    EXPECT_EQ(standing(), before);
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAYMV\""_s));
    EXPECT_EQ(rows(u"PAYMV"), 0);
    EXPECT_EQ(standing(), before);

    // A refused SAITEM write: the order, its lines, SALES and SAITEM unchanged.
    db::Database *other = station();
    // Refusing UPDATE is enough to stop the save on either back end, as the window test further
    // down does, because the order changes items that already stand: SAL and OTH01.
    const QStringList refused =
        GetParam() == db::Backend::Postgres ? QStringList{u"INSERT"_s, u"UPDATE"_s} : QStringList{u"UPDATE"_s};
    ASSERT_TRUE(db::test::refuseWrites(*other, u"saitemrefuse"_s, u"SAITEM"_s, refused));
    order({{"nsalaryb", num(31000)}}, {{{"sitemno", "OTH01"}, {"newprice", num(1)}}});
    const AdjustmentResult r = save();
    // The write to SAITEM fails, yet the order, its lines and SALES are unchanged too. This is
    // what having all four in one transaction gives.
    EXPECT_EQ(r.outcome, AdjustmentResult::Outcome::WriteFailed);
    EXPECT_TRUE(r.messageZh().startsWith(u"S存檔不成功,請重存!"_s));
    EXPECT_EQ(rows(u"PAYMV"), 0);
    EXPECT_EQ(rows(u"PAYMVI"), 0);
    EXPECT_EQ(sales("salaryb"), u"30000"_s);
    EXPECT_EQ(standing(), before);
    // The window's buffers keep the order and its line.
    EXPECT_EQ(header->rowCount(), 1);
    // The buffers must outlive the rollback, so that the clerk can save again without typing the
    // order anew.
    EXPECT_EQ(lines->rowCount(), 1);
}

// The base pay equals the one in SALES, so lastsdd stays empty although other fields change. The
// order also goes past the end of three tables to show how the save picks a column or grade then.
TEST_P(Adjustment, LastRaiseDateOnlyWhenTheBasePayChanges)
{
    order({{"nstype", num(1)}, {"nsalaryb", num(30000)}, {"npeo1", num(12)}, {"npeo2", num(6)}, {"ninsu", num(31000)}}, {});
    const AdjustmentResult r = save();
    ASSERT_TRUE(r.saved()) << r.error.toStdString();
    EXPECT_TRUE(db->selectTable(u"SALES")->value(u"lastsdd").toDate().isNull());
    // tcost to tcost11 cover 0 to 11 dependants, so 12 takes the last column: 1000 - 10 * 11 =
    // 890.
    EXPECT_TRUE(standing().contains(u"TAX=890"_s));   // 12 dependants: tcost11
    EXPECT_TRUE(standing().contains(u"HEA=1728"_s));  // 6 insured dependants under a cap of 3: hcost3
    EXPECT_EQ(sales("people2"), u"3"_s);
    EXPECT_TRUE(standing().contains(u"LAB=907"_s));   // 31,000 is no grade: charged at 36,300
    EXPECT_TRUE(r.messageZh().contains(u"E01"_s));
    // The save succeeds but says that 31000 matched no grade, so the clerk learns that the charge
    // was taken from another amount.
    EXPECT_TRUE(r.messageZh().contains(u"勞保保額 31000"_s)) << r.messageZh().toStdString();
}

// Calls the proposal on its own, without an order. Rounding goes up to the next grade, and a wage
// above the table takes the top one instead of giving nothing.
TEST_P(Adjustment, ProposedInsuredAmountsGoUpward)
{
    // A second band makes the choice real: 31000 has to fall in the first, 1 to 40000, and give
    // 36300, not 45800.
    insert("RETLAB", {{"line_no", num(2)}, {"paydown", num(40001)}, {"payup", num(50000)}, {"retlabor", num(45800)}});
    QString err;
    auto g = insurance::GradeTables::load(*db, &err);
    ASSERT_TRUE(g) << err.toStdString();
    const InsuredProposal p = proposeInsured(*g, Decimal(31000));
    EXPECT_EQ(p.laboinsu, Decimal(36300));   // the lowest grade not below the wage
    EXPECT_EQ(p.healinsu, Decimal(36300));
    EXPECT_EQ(p.retlabor, Decimal(36300));
    EXPECT_EQ(proposeInsured(*g, Decimal(99999)).laboinsu, Decimal(42300));   // above the table: the top grade
}

QEVRA_UI_BOTH_BACKENDS(Adjustment);

} // namespace

// ------------------------------------------------------------------ the window

#include "payroll/paymvwindow.h"
#include "payroll/windows.h"
#include "testsupport/stationedits.h"
#include "testsupport/windowdriver.h"
#include "ui/families.h"
#include "ui/textdelegate.h"
#include "ui/windowservices.h"
#include <QPushButton>

namespace {

// Drives the real adjustment window over the same store as Adjustment. In these tests pcondflag()
// is 1 while adding, 2 while viewing and 3 while editing, so the checks of it tell whether a save
// went through or left the order open.
class PaymvWindows : public Adjustment {
protected:
    void SetUp() override
    {
        Adjustment::SetUp();
        // When the base set-up leaves db null there is no store to open tables on, and the rest
        // must not run.
        if (!db)
            return;
        tables({"SEQNO", "DEPT", "KIND", "JOBGRADE"});
        views({"PAYMV_SV"});
        // The registry is one instance shared by the whole test program, so the windows are
        // registered by the first test that needs them and not again.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("paymv")))
            payroll::registerWindows();
        // Set for each test, because the lambda holds this fixture and the previous test's one is
        // gone.
        ui::windowServices().database = [this] { return db; };
    }
    // The last number drawn, read from the store; an empty string when SEQNO has no row.
    QString counter()
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(u"paymvseqno").trimmed() : QString();
    }
    // Order M00001 open for editing at station `on`.
    PaymvWindow *editing(db::Database *on)
    {
        // The service stays on this station after the method returns. When two windows are opened
        // in a row, the last call decides which database the service gives from then on.
        ui::windowServices().database = [on] { return on; };
        auto *w = new PaymvWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
        EXPECT_TRUE(w->records()->findKey(u"M00001"_s));
        // findKey() moves the order only; its lines have to be fetched again before the screen is
        // refreshed, or the grid would not belong to M00001.
        w->records()->requeryItems();
        w->refresh();
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    }
};

// Follows one order through two refused saves and a good one. The number is drawn by the first
// refused save and must be kept for the others, so the three attempts use up M00005 and no more.
TEST_P(PaymvWindows, AddFillSaveAndTheRefusalsKeepTheOrderOnScreen)
{
    qevra::ui::test::UiEnv ui;
    ui.flag(387, "0");   // serial
    ui.flag(386, "M");
    ui.flag(290, "SAL");
    ui.flag(353, "LAB");
    ui.flag(356, "HEA");
    ui.flag(359, "TAX");
    setNmark(run(), u"2", 372, u"0");
    setNmark(run(), u"2", 121, u"0");
    ui.env._xtoday = QDate(2024, 7, 1);
    insert("SEQNO", {{"paymvseqno", "M00004"}});
    auto *w = new PaymvWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), u"員工薪資調整"_s);
    EXPECT_TRUE(w->newCode(u"nkindno"_s)->isHidden());   // kind and grade hidden
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // Only proposed at this point: the stored counter goes from M00004 to M00005 when the first
    // save runs.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"M00005"_s);
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    w->salesno->Text1->setText(u"E01"_s);
    // setText() does not stand for the clerk leaving the box, so the window's own step is called
    // directly. It fills the old values, proposes the new ones and builds a line from each
    // standing item.
    w->employeeChosen();
    EXPECT_EQ(w->salesname->value().trimmed(), u"王小明"_s);
    EXPECT_EQ(w->ostype->value().trimmed(), u"月薪"_s);
    EXPECT_EQ(w->newBox(u"nsalaryb"_s)->value().trimmed(), u"30000"_s);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 5);   // the lines from his standing items

    // New scheme to old: refused, the counter advanced, the order still there.
    w->noldmk->setChecked(true);
    // The number is drawn before the order is checked, which is why the counter has moved even
    // though this save is refused.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"勞退原為新制,不可改為舊制!!"_s);
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(counter(), u"M00005"_s);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 5);
    w->noldmk->setChecked(false);

    // A refused SAITEM write: the order stays on screen in adding mode.
    db::Database *other = station();
    // Set up through the second station's connection and lifted again below; while it stands, no
    // save that updates SAITEM can succeed.
    ASSERT_TRUE(db::test::refuseWrites(*other, u"saitemrefuse2"_s, u"SAITEM"_s, {u"UPDATE"_s}));
    w->newBox(u"nsalaryb"_s)->Text1->setText(u"31000"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔不成功,請重存!"_s);
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->newBox(u"nsalaryb"_s)->value().trimmed(), u"31000"_s);
    EXPECT_EQ(rows(u"PAYMV"), 0);
    ASSERT_TRUE(db::test::allowWrites(*other, u"saitemrefuse2"_s, u"SAITEM"_s));

    // Queued before the click, since the question comes up inside the save. No ends adding and
    // leaves the saved order in view.
    ui.boxes.answer(button::No);   // "continue?"
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(rows(u"PAYMV"), 1);
    EXPECT_EQ(sales("salaryb"), u"31000"_s);
    EXPECT_EQ(sales("kindno"), u"K1"_s);
    // The items it wrote, stored without a change date, take the order's (the export selects by it).
    EXPECT_FALSE(sales("datadate").isEmpty());
    // Counts items whose date is blank or differs from the employee's. Zero is possible because
    // the window made a line from each of the five standing items, so the save wrote them all.
    auto undated = db->query(u"SELECT COUNT(*) FROM \"SAITEM\" i, \"SALES\" s WHERE i.salesno = s.salesno "
                             "AND (i.datadate = '' OR i.datadate <> s.datadate)"_s);
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->value(0).toInt(), 0);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"M00005"_s);   // the number drawn by the refused save
    w->release();
}

// The lines grid names each line's item; the new job grade and department
// are chosen from drop-down lists of their tables, the department's name
// following the choice, and the save writes the chosen codes.
TEST_P(PaymvWindows, LinesShowTheItemNameAndGradeAndDepartmentAreLists)
{
    // Uses the setting that shows kind and grade, the opposite of the test above, because the
    // drop-down lists can be used only when they are on screen.
    qevra::ui::test::UiEnv ui;
    ui.flag(387, "0");
    ui.flag(386, "M");
    setNmark(run(), u"2", 372, u"0");
    setNmark(run(), u"2", 121, u"1");   // kind and grade shown
    insert("SEQNO", {{"paymvseqno", "M00001"}});
    // SITEM names just two of the five standing items; LAB is left out so that the case of a
    // missing name can be checked below.
    for (auto [code, name] : {std::pair{"SAL", "本薪"}, {"OTH01", "伙食津貼"}})
        insert("SITEM", {{"sitemno", code}, {"itemname", QString::fromUtf8(name)}});
    for (auto [code, name] : {std::pair{"J1", "一等"}, {"J2", "二等"}})
        insert("JOBGRADE", {{"jobno", code}, {"jobgrade", QString::fromUtf8(name)}});
    for (auto [code, name] : {std::pair{"D1", "管理部"}, {"D2", "業務部"}})
        insert("DEPT", {{"deptno", code}, {"deptname", QString::fromUtf8(name)}});
    auto *w = new PaymvWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    ASSERT_FALSE(w->isReleased());
    QAbstractItemModel *lines = w->xbrowse1->Grid1->model();
    ASSERT_EQ(lines->columnCount(), 8);
    EXPECT_EQ(lines->headerData(2, Qt::Horizontal).toString(), u"項目名稱"_s);
    EXPECT_EQ(lines->headerData(3, Qt::Horizontal).toString(), u"原金額"_s);
    EXPECT_EQ(w->njobno->count(), 3);   // a blank entry, then every grade
    // Entry 0 is the blank one, so index 2 is the second department. An entry shows the code, two
    // spaces and the name, and the bare code is kept as its data.
    EXPECT_EQ(w->ndeptno->itemText(2), u"D2  業務部"_s);
    EXPECT_FALSE(w->ndeptno->isEnabled()) << "viewing";

    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(w->njobno->isEnabled());
    EXPECT_TRUE(w->ndeptno->isEnabled());
    w->salesno->Text1->setText(u"E01"_s);
    w->employeeChosen();
    EXPECT_EQ(w->njobno->currentData().toString(), u"J1"_s);
    EXPECT_EQ(w->ndeptno->currentData().toString(), u"D1"_s);
    // The name is not in the model's data for column 2: the column's delegate looks it up when
    // drawing, so the test has to ask the delegate for the text.
    auto *names = static_cast<ui::TextDelegate *>(w->xbrowse1->Grid1->itemDelegateForColumn(2));
    QStringList shown;
    for (int r = 0; r < lines->rowCount(); ++r)
        shown << lines->index(r, 1).data().toString().trimmed() + u'=' + names->text(lines->index(r, 2));
    EXPECT_TRUE(shown.contains(u"SAL=本薪"_s)) << shown.join(u' ').toStdString();
    EXPECT_TRUE(shown.contains(u"OTH01=伙食津貼"_s));
    EXPECT_TRUE(shown.contains(u"LAB="_s)) << "an item SITEM lacks shows no name";
    EXPECT_EQ(w->xbrowse1->Grid1->model()->flags(lines->index(0, 2)) & Qt::ItemIsEditable, Qt::ItemFlags{})
        << "the name is not typed";

    w->njobno->setCurrentIndex(w->njobno->findData(u"J2"_s));
    // Qt emits activated() only when a user picks an entry, not on setCurrentIndex(). Without the
    // emit the window would not hear of the choice, and the department's name would not follow.
    emit w->njobno->activated(w->njobno->currentIndex());
    w->ndeptno->setCurrentIndex(w->ndeptno->findData(u"D2"_s));
    emit w->ndeptno->activated(w->ndeptno->currentIndex());
    EXPECT_EQ(w->newBox(u"ndtname"_s)->value().trimmed(), u"業務部"_s);
    ui.boxes.answer(button::No);   // "continue?"
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(sales("jobno"), u"J2"_s);
    EXPECT_EQ(sales("deptno"), u"D2"_s);
    auto order = db->selectTable(u"PAYMV");
    ASSERT_TRUE(order && order->rowCount() == 1);
    // The order keeps the old grade next to the new one, so J1 can still be read here after SALES
    // has moved to J2.
    EXPECT_EQ(order->text(u"ojobno").trimmed(), u"J1"_s);
    EXPECT_EQ(order->text(u"ndtname").trimmed(), u"業務部"_s);
    EXPECT_EQ(w->ndeptno->currentData().toString(), u"D2"_s) << "the saved order shows its codes";
    EXPECT_FALSE(w->ndeptno->isEnabled());
    w->release();
}

// The derived fixture is a suite of its own and needs its own call, apart from the one for
// Adjustment.
QEVRA_UI_BOTH_BACKENDS(PaymvWindows);

} // namespace

namespace {

// Opens the query window as the order window does and reads the number it leaves behind. Each call
// of ask() is a whole round: open, fill in, press OK, read the answer.
TEST_P(PaymvWindows, QueryByNumberEmployeeOrIdNumber)
{
    qevra::ui::test::UiEnv ui;
    QVariantList seen;
    ui.registerWindow(u"lookpaymv"_s, qevra::ui::test::answering(QString(), &seen));
    ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET idno = 'A123456789' WHERE salesno = 'E01'"_s));
    // E01 has two orders, M1 and M3, so a search by employee finds more than one and the answer
    // shows which row was taken.
    for (auto [no, emp] : {std::pair{"M1", "E01"}, {"M2", "E02"}, {"M3", "E01"}})
        insert("PAYMV", {{"tradeno", no}, {"salesno", emp}, {"salesname", "王小明"}});
    auto *w = new PaymvWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    // The handler has to be armed before openModal(), which does not return until the window
    // closes. The chosen number comes back in the public variable cTradeno, not as a return value.
    auto ask = [&](const std::function<void(ui::StdForms *)> &fill) {
        qevra::test::whenModal<ui::QueryWindow>([fill](ui::QueryWindow *q) {
            fill(q);
            q->okbtn->click();
        });
        ui::WindowRegistry::instance().openModal(u"paymvfmt"_s, {}, w->cmdmenu1);
        return run().publicValue(u"cTradeno").toString().trimmed();
    };
    // Looks up the named box and then the line edit inside it. Both must exist, since neither
    // pointer is tested.
    auto box = [](ui::StdForms *q, const char *name) { return q->findChild<QWidget *>(QString::fromLatin1(name))->findChild<QLineEdit *>(); };
    // The employee's orders listed; the current row chosen.
    EXPECT_EQ(ask([&](ui::StdForms *q) { box(q, "fgetkey2")->setText(u"E01"_s); }), u"M1"_s);
    // The ID fills the employee and searches as the employee.
    EXPECT_EQ(ask([&](ui::StdForms *q) {
                  box(q, "getkey2")->setText(u"A123456789"_s);
                  // setText() does not emit editingFinished(), and the search for the ID number
                  // hangs on that signal, so the test sends it.
                  emit box(q, "getkey2")->editingFinished();
                  EXPECT_EQ(box(q, "fgetkey2")->text(), u"E01"_s);
              }),
              u"M1"_s);
    // An unknown ID: "無此員工", nothing chosen.
    EXPECT_EQ(ask([&](ui::StdForms *q) {
                  box(q, "getkey2")->setText(u"Z999999999"_s);
                  emit box(q, "getkey2")->editingFinished();
              }),
              QString());
    EXPECT_TRUE(ui.messages().contains(u"無此員工"_s)) << ui.messages().join(u'|').toStdString();
    // A number that does not exist: the message, the number kept.
    EXPECT_EQ(ask([&](ui::StdForms *q) { box(q, "fgetkey1")->setText(u"M9"_s); }), u"M9"_s);
    EXPECT_EQ(ui.messages().last(), u"資料不在檔內"_s);
    w->release();
}

} // namespace

namespace {

// Two stations edit one stored order: the second save asks about the base
// pay both changed (No keeps the other station's, Yes writes its own), the
// title only the other changed is kept, and the employee's record and items
// follow the order as stored.
TEST_P(PaymvWindows, ABasePayBothStationsChangedIsAskedAboutAndTheEmployeeFollows)
{
    // Two rounds on the same order, the second starting from what the first stored. After No the
    // base pay is 32000, so 34000 and 35000 are both real changes to it.
    qevra::ui::test::UiEnv ui;
    ui.flag(290, "SAL");
    setNmark(run(), u"2", 372, u"0");
    setNmark(run(), u"2", 121, u"0");
    insert("PAYMV", {{"tradeno", "M00001"}, {"salesno", "E01"}, {"tradedate", QDate(2024, 7, 1)}, {"nstype", num(1)},
                     {"osalaryb", num(30000)}, {"nsalaryb", num(30000)}, {"ninsu", num(30300)}, {"nheainsu", num(30300)},
                     {"nretlabor", num(36300)}, {"opos", "專員"}, {"npos", "專員"}, {"imaxno", 1}});
    insert("PAYMVI", {{"tradeno", "M00001"}, {"salesno", "E01"}, {"sitemno", "OTH01"}, {"newprice", num(300)},
                      {"line_no", num(1)}, {"pkno", 1}});
    // The first value of the first row, or an invalid variant when the query fails or finds
    // nothing.
    auto stored = [&](const QString &sql) {
        const auto r = db->query(sql);
        return r && r->rowCount() ? r->value(0) : QVariant();
    };
    const struct {
        int answer;
        const char16_t *theirs, *mine, *title, *kept;
    } rounds[] = {{button::No, u"32000", u"33000", u"組長", u"32000"}, {button::Yes, u"34000", u"35000", u"課長", u"35000"}};
    for (const auto &c : rounds) {
        SCOPED_TRACE(c.answer == button::No ? "No" : "Yes");
        // Both windows read the order before either saves. Opening the second one after the first
        // save would leave no conflict to ask about.
        PaymvWindow *a = editing(db);
        PaymvWindow *b = editing(station());
        b->newBox(u"nsalaryb"_s)->Text1->setText(QString::fromUtf16(c.theirs));
        b->newBox(u"npos"_s)->Text1->setText(QString::fromUtf16(c.title));
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();

        a->newBox(u"nsalaryb"_s)->Text1->setText(QString::fromUtf16(c.mine));
        // Drops what b's save may have asked, so that the count below covers a's save alone.
        ui.boxes.clear();
        ui.boxes.answer(c.answer);
        a->cmdmenu1->savebtn->click();
        // Exactly one question: the base pay was changed by both, while the title was changed by b
        // alone and is taken over without asking.
        ASSERT_EQ(ui.boxes.shown().size(), 1u) << ui.messages().join(u'|').toStdString();
        const QString question = ui.boxes.shown().front().message;
        EXPECT_TRUE(question.startsWith(u"下列欄位在讀取後已被其他工作站修改:\n"_s)) << question.toStdString();
        EXPECT_TRUE(question.contains(u":本站 "_s + QString::fromUtf16(c.mine) + u",其他工作站 "_s + QString::fromUtf16(c.theirs)))
            << question.toStdString();
        // No is the default, so pressing Enter without reading keeps the other station's value.
        EXPECT_EQ(ui.boxes.shown().front().defaultButton, button::No);
        EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        const QString kept = QString::fromUtf16(c.kept), title = QString::fromUtf16(c.title);
        // Compared as decimals, not as text, because the back ends may return the same amount in
        // different forms.
        EXPECT_EQ(Decimal::fromVariant(stored(u"SELECT nsalaryb FROM \"PAYMV\""_s)), Decimal::fromString(kept));
        EXPECT_EQ(stored(u"SELECT npos FROM \"PAYMV\""_s).toString().trimmed(), title);
        EXPECT_EQ(Decimal::fromString(sales("salaryb")), Decimal::fromString(kept));
        EXPECT_EQ(sales("posin"), title);
        // The items must follow the value finally stored: after No that is the other station's
        // 32000, not the 33000 typed here.
        EXPECT_TRUE(standing().contains(u"SAL="_s + kept)) << standing().join(u' ').toStdString();
        EXPECT_EQ(a->newBox(u"npos"_s)->value().trimmed(), title);
        a->release();
        b->release();
    }
}

// The other station adds or deletes a line of an order this one edits: the
// employee's items follow the lines as stored (the later line of an item
// deciding), the lines numbered once; a line this one changed that the other
// deleted refuses the save.
TEST_P(PaymvWindows, LinesAnotherStationAddedOrDeletedDecideTheEmployeesItems)
{
    qevra::ui::test::UiEnv ui;
    ui.flag(290, "SAL");
    setNmark(run(), u"2", 372, u"0");
    setNmark(run(), u"2", 121, u"0");
    using Edit = std::function<void(PaymvWindow *)>;
    // A change to the header only, so that this station has something to save while its lines stay
    // as it read them.
    const Edit title = [](PaymvWindow *w) { w->newBox(u"npos"_s)->Text1->setText(u"組長"_s); };
    auto price = [](int row, int value) {
        // Captures row and value by copy: the edit is run long after price() has returned.
        return Edit([=](PaymvWindow *w) {
            db::Cursor *l = w->records()->item(0);
            l->goTo(row);
            l->setValue(u"newprice", num(value));
        });
    };
    const Edit added = [](PaymvWindow *w) {
        db::Cursor *l = w->records()->item(0);
        l->appendBlank();
        l->setValue(u"sitemno", u"OTH01"_s);
        l->setValue(u"newprice", num(700));
    };
    const Edit dropped = [](PaymvWindow *w) {
        db::Cursor *l = w->records()->item(0);
        l->goTo(1);
        l->markDeleted();
    };
    // The number is the count of lines expected after this station's save: 2 + 1 = 3 and 2 - 1 =
    // 1. A 0 marks the case where the save must be refused.
    const qevra::test::StationCase<Edit> cases[] = {
        {"a line added", added, title, 3},
        {"a line deleted", dropped, title, 1},
        {"a changed line deleted", dropped, price(1, 600), 0},
    };
    auto stored = [&](const QString &sql) {
        const auto r = db->query(sql);
        return r && r->rowCount() ? r->value(0) : QVariant();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(u"DELETE FROM \"PAYMV\""_s);
        db->exec(u"DELETE FROM \"PAYMVI\""_s);
        // The case with the added line leaves OTH01 at 700, so the item is set back to the 500 of
        // the order's second line before each case.
        db->exec(u"UPDATE \"SAITEM\" SET payprice = 500 WHERE sitemno = 'OTH01'"_s);
        insert("PAYMV", {{"tradeno", "M00001"}, {"salesno", "E01"}, {"tradedate", QDate(2024, 7, 1)}, {"nstype", num(1)},
                         {"osalaryb", num(30000)}, {"nsalaryb", num(30000)}, {"ninsu", num(30300)}, {"nheainsu", num(30300)},
                         {"nretlabor", num(36300)}, {"opos", "專員"}, {"npos", "專員"}, {"imaxno", 2}});
        for (int n : {1, 2})
            insert("PAYMVI", {{"tradeno", "M00001"}, {"salesno", "E01"}, {"sitemno", "OTH01"}, {"newprice", num(n == 1 ? 300 : 500)},
                              {"line_no", num(n)}, {"pkno", n}});
        PaymvWindow *a = editing(db);
        PaymvWindow *b = editing(station());
        c.theirs(b);
        ui.boxes.clear();
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        // Taken after b's save, because b may change the items itself; a refused save by a must
        // leave them as b did.
        const QStringList before = standing();

        c.mine(a);
        ui.boxes.clear();
        a->cmdmenu1->savebtn->click();
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
            EXPECT_EQ(rows(u"PAYMVI"), c.lines);
            // As many different numbers as rows means no number is used twice, even when b's new
            // line meets the two that a read earlier.
            EXPECT_EQ(stored(u"SELECT COUNT(DISTINCT line_no) FROM \"PAYMVI\""_s).toInt(), c.lines) << "numbered once";
            EXPECT_EQ(stored(u"SELECT npos FROM \"PAYMV\""_s).toString().trimmed(), u"組長"_s);
        } else {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().last(), qevra::test::kSaveAgain);
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(standing(), before);
        }
        // Sorted downward so that the first row is the last line, the one that decides the item.
        // With b's added line that is 700, and the item must show it although a never had that
        // line on screen.
        const Decimal last = Decimal::fromVariant(stored(u"SELECT newprice FROM \"PAYMVI\" ORDER BY line_no DESC, pkno DESC"_s));
        EXPECT_EQ(Decimal::fromVariant(stored(u"SELECT payprice FROM \"SAITEM\" WHERE sitemno = 'OTH01'"_s)), last);
        a->release();
        b->release();
    }
    // The last call of editing() left the service at the other station, so it is pointed back at
    // this fixture's store.
    ui::windowServices().database = [this] { return db; };
}

// Covers the question asked when the base pay box is left: Yes fills in the insured amounts for
// the new wage, No leaves them. Nothing is saved here.
TEST_P(PaymvWindows, ANewBasePayProposesTheInsuredAmountsUpward)
{
    qevra::ui::test::UiEnv ui;
    ASSERT_TRUE(db->exec(u"DELETE FROM \"RETLAB\""_s));
    // Bands ending 301 to 999; a wage above them takes the top band's 330.
    insert("RETLAB", {{"line_no", num(1)}, {"paydown", num(1)}, {"payup", num(301)}, {"retlabor", num(300)}});
    insert("RETLAB", {{"line_no", num(2)}, {"paydown", num(302)}, {"payup", num(999)}, {"retlabor", num(330)}});
    auto *w = new PaymvWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    // A site script may set pdel_no_change: the rebuilt lines keep new amounts of 0.
    setNmark(run(), u"2", 372, u"0");
    // setProperty() returns true only for a property the class declares, so this also checks that
    // the name is one the window knows. It is set before the employee is chosen, since that step
    // builds the lines.
    EXPECT_TRUE(w->setProperty("pdel_no_change", true));
    w->cmdmenu1->newbtn->click();
    w->salesno->Text1->setText(u"E01"_s);
    w->employeeChosen();
    ASSERT_EQ(w->records()->item(0)->rowCount(), 5);
    w->records()->item(0)->first();
    EXPECT_TRUE(Decimal::fromVariant(w->records()->item(0)->value(u"newprice")).isZero());
    // The answer must be waiting before basePayLeft() runs, as the question is asked inside it.
    ui.boxes.answer(button::Yes);
    w->newBox(u"nsalaryb"_s)->Text1->setText(u"1200"_s);
    w->basePayLeft();
    EXPECT_TRUE(ui.messages().last().contains(u"是否重新代入勞健保保額及勞退提繳工資"_s)) << ui.messages().last().toStdString();
    // 1200 lies above the top band, which ends at 999, so the top band's 330 is taken, while the
    // lowest insurance grade not below 1200 is the first, 30300.
    EXPECT_EQ(w->newBox(u"nretlabor"_s)->value().trimmed(), u"330"_s);
    EXPECT_EQ(w->newBox(u"ninsu"_s)->value().trimmed(), u"30300"_s);   // the first grade
    // No: nothing changes.
    ui.boxes.answer(button::No);
    // With Yes, 40000 would have moved ninsu up to the 42300 grade, so finding 30300 still there
    // shows that No was obeyed.
    w->newBox(u"nsalaryb"_s)->Text1->setText(u"40000"_s);
    w->basePayLeft();
    EXPECT_EQ(w->newBox(u"ninsu"_s)->value().trimmed(), u"30300"_s);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

} // namespace
