// The premium detail windows over a settlement's withholding line: bound to
// the current line of ciaddsi_v (nL 0) or to the quick adjustment's row (nL 1,
// the work cursor named by cGridalias), the type-62 calculation on the values
// shown.
#include "database/session.h"
#include "payroll/tests/payvalues.h"
#include "payroll/wkpaydetail.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/windowregistry.h"

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

class SettlementDetail : public qevra::ui::test::StoreTest {};

using qevra::payroll::test::addColumns;
using qevra::payroll::test::num;

db::Cursor premiumRow()
{
    QList<db::Column> cols;
    addColumns(cols, {"bbonus", "nbonus", "tnbonus", "totbonus", "insuamo", "baddhifee", "addhifee", "payprice"}, db::FieldType::Numeric, 14, 4);
    addColumns(cols, {"divnote", "basday"}, db::FieldType::Character, 20);
    addColumns(cols, {"bossmark", "trustmk"}, db::FieldType::Integer, 4);
    addColumns(cols, {"benddate"}, db::FieldType::Date, 8);
    addColumns(cols, {"diftax", "ydiftax"}, db::FieldType::Numeric, 14, 4);
    db::Cursor row(cols);
    row.appendBlank();
    return row;
}

TEST_P(SettlementDetail, Type62OnTheLineOfTheCaller)
{
    qevra::ui::test::UiEnv ui;
    setNmark(ui.env, u"7", 112, u"4     ");
    setNmark(ui.env, u"7", 106, u"2     ");
    setNmark(ui.env, u"7", 96, u"10000000  ");   // the cap
    if (!ui::WindowRegistry::instance().contains(u"addhiremci"_s))
        registerPremiumDetailWindows();
    db::DataSession session(*db);
    db::Cursor *line = session.add(premiumRow(), u"ciaddsi_v"_s);
    db::Cursor *quick = session.add(premiumRow(), u"wk_quick"_s);
    ui::StdForms caller(u"ciadd"_s);
    caller.setSession(&session);

    struct Case {
        int total, bonus, base, premium;
    } cases[] = {{150000, 50000, 30000, 600}, {170000, 50000, 50000, 1000}, {110000, 50000, 0, 0}, {200000, 0, 0, 0}};
    for (const bool fromQuick : {false, true}) {
        run().setPublic(u"nL"_s, fromQuick ? 1 : 0);
        run().setPublic(u"cGridalias"_s, u"wk_quick"_s);
        db::Cursor *row = fromQuick ? quick : line;
        for (const Case &c : cases) {
            row->setValue(u"totbonus", num(c.total));
            row->setValue(u"tnbonus", num(c.bonus));
            row->setValue(u"insuamo", num(30000));
            row->setValue(u"baddhifee", num(99));
            qevra::test::whenModal<PremiumDetailWindow>([](PremiumDetailWindow *w) {
                w->calcbtn->click();
                w->exitbtn->click();
            });
            ui::WindowRegistry::instance().openModal(u"addhiremci"_s, {3}, &caller);
            EXPECT_EQ(Decimal::fromVariant(row->value(u"baddhifee")), Decimal(c.base)) << c.total << " " << fromQuick;
            EXPECT_EQ(Decimal::fromVariant(row->value(u"addhifee")), Decimal(c.premium)) << c.total;
        }
    }
    // The other line was not touched by the quick adjustment's calculation.
    EXPECT_EQ(Decimal::fromVariant(line->value(u"totbonus")), Decimal(200000));
    // The dividend window on the same binding.
    run().setPublic(u"nL"_s, 0);
    qevra::test::whenModal<DividendDetailWindow>([](DividendDetailWindow *w) {
        w->chkbox1->setChecked(true);
        w->exitbtn->click();
    });
    ui::WindowRegistry::instance().openModal(u"addhiremci2"_s, {3}, &caller);
    EXPECT_EQ(line->value(u"bossmark").toInt(), 1);
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(SettlementDetail);
