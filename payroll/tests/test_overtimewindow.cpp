// The overtime settlement window driven offscreen on both back ends: a new
// settlement brought in, calculated and saved into its allowance document,
// then deleted with it.
#include "database/database.h"
#include "payroll/overtimewindow.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QTabWidget>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

class OttranWindowTest : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
        tables({"OTTRAN", "OTTWKDI", "OTTWKPI", "OTTSEQNO", "SEQNO", "WKPAY", "WKPITEM", "SALES", "SITEM", "STERM",
                "WKDAY", "WKDITEM", "DEPT"});
        views({"OTTRAN_V", "OTTWKDI_V", "OTTWKPI_V", "OTTRAN_SV"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("ottran")))
            registerOvertimeWindows();
        ui::windowServices().database = [this] { return db; };
        insert("SEQNO", {{"wkpayseqno", "A00041"}});
        insert("SITEM", {{"sitemno", "101"}, {"itemtype", "+"}});
        insert("STERM", {{"sitemno", "101"}, {"hourpay", num("1.5")}});
        insert("SALES", {{"salesno", "E1"}, {"salarytype", num("3")}, {"salaryb", num("183")}});
        insert("SALES", {{"salesno", "E2"}, {"salarytype", num("3")}, {"salaryb", num("200")}});
        insert("WKDITEM", {{"salesno", "E1"}, {"tradedate", QDate(2026, 11, 3)}, {"ot1h", num("1")}});
        insert("WKDITEM", {{"salesno", "E2"}, {"tradedate", QDate(2026, 11, 4)}, {"ot1h", num("2")}});
    }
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
    ui.env.today = [] { return QDate(2026, 12, 21); };
    ui.flag(31, "0");
    ui.flag(364, "A");
    ui.flag(302, "101");
    ui.flag(265, "2");
    setNmark(ui.env, u"7", 83, u"0");   // serial numbers, prefix "0"
    setNmark(ui.env, u"7", 84, u"0");
    auto *w = new OttranWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("加班轉補休管理系統"));
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());

    w->bringbtn->click();   // viewing: nothing
    EXPECT_TRUE(ui.messages().isEmpty());
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    db::Cursor *m = w->records()->main();
    EXPECT_EQ(m->text(u"bsalesno"), QStringLiteral("E1"));
    EXPECT_EQ(m->text(u"esalesno"), QStringLiteral("E2"));
    m->setValue(u"wkbdate", QDate(2026, 11, 1));
    m->setValue(u"wkedate", QDate(2026, 11, 30));
    m->setValue(u"datadate", QDate(2026, 12, 21));
    w->binder()->load();

    w->bringbtn->click();
    ASSERT_EQ(w->records()->item(0)->rowCount(), 2);
    w->calcbtn->click();
    db::Cursor *items = w->records()->item(1);
    ASSERT_EQ(items->rowCount(), 2) << ui.messages().join(u'|').toStdString();
    items->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(items->value(u"payprice")), Decimal(275)) << "183 x 1.5, one hour";
    EXPECT_EQ(w->pages->currentIndex(), 1);

    ui.boxes.answer(button::No);   // no further settlement
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成,是否繼續"));
    EXPECT_EQ(one(u"SELECT tradeno FROM \"OTTRAN\""_s), QStringLiteral("000001"));
    EXPECT_EQ(one(u"SELECT taxyear FROM \"WKPAY\" WHERE tradeno = 'A00042' AND givetype = 1"_s), QStringLiteral("0115"));
    EXPECT_EQ(one(u"SELECT SUM(payprice) FROM \"WKPITEM\" WHERE tradeno = 'A00042'"_s), QStringLiteral("875"));

    // A line added by hand: deleting asks twice, then takes the whole document.
    insert("WKPITEM", {{"tradeno", "A00042"}, {"salesno", "E1"}, {"sitemno", "900"}, {"payprice", num("5")}});
    ui.boxes.answer(button::Yes);
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("A00042"))) << ui.messages().last().toStdString();
    EXPECT_EQ(one(u"SELECT COUNT(*) FROM \"OTTRAN\""_s), QStringLiteral("1")) << "No keeps everything";
    ui.boxes.answer(button::Yes);
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    for (const char *t : {"OTTRAN", "OTTWKDI", "OTTWKPI", "WKPAY", "WKPITEM"})
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(t))), QStringLiteral("0")) << t;
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(OttranWindowTest);

} // namespace
