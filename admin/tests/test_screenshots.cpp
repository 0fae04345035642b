// Pictures of administration windows for a person to look at:
// QEVRA_ADMIN_SHOT names a folder (run under a display server, e.g. xvfb-run
// with QT_QPA_PLATFORM=xcb): getaddr, addredit and autofmt.
#include "admin/addrwindows.h"
#include "admin/autofmtwindow.h"
#include "admin/windows.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include <QApplication>
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QTest>

using namespace qevra;
using namespace qevra::admin;

namespace {

// Opens three administration windows on a small set of sample rows and saves a PNG of each in the
// folder named by the environment variable. The rows go in before any window opens, and each
// window is shown, waited for, grabbed and released before the next one starts. The only checks
// are that a window appears and its file is written; the content is for the eye.
class AdminScreenshot : public qevra::ui::test::ShotTest {
protected:
    AdminScreenshot() : ShotTest("QEVRA_ADMIN_SHOT") {}
};

TEST_P(AdminScreenshot, Windows)
{
    qevra::ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;   // the installation's default colour
    tables({"ADDR", "AUTOFMT"});
    insert("ADDR", {{"serno", "100001"}, {"name", QStringLiteral("台北市")}, {"areano", "100"}, {"type", "0"}});
    // fatherno ties a district to the serno of its city, so both districts hang under 100001.
    insert("ADDR", {{"serno", "200001"}, {"fatherno", "100001"}, {"name", QStringLiteral("中正區")}, {"areano", "100"}, {"type", "0"}});
    insert("ADDR", {{"serno", "200002"}, {"fatherno", "100001"}, {"name", QStringLiteral("大同區")}, {"areano", "103"}, {"type", "0"}});
    insert("AUTOFMT", {{"repno", "0001"}, {"repname", QStringLiteral("業務部薪資清冊")}, {"repfmt", 1}, {"repkind", 1},
                       {"col1", QStringLiteral("本薪")}, {"frule1", "nA01"}, {"stype1", 1},
                       {"col2", QStringLiteral("伙食津貼")}, {"frule2", "nA02"}, {"stype2", 1},
                       {"col3", QStringLiteral("應發合計")}, {"frule3", "nCol1+nCol2"}, {"stype3", 1},
                       {"remnote", QStringLiteral("每月五日前列印")}});
    // The services are emptied first and connected afterwards; the other way round the reset would
    // drop the connections.
    ui::windowServices() = {};
    connectWindows();
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("getaddr")))
        admin::registerWindows();

    db::DataSession session(*db);
    auto *entry = new AddressEntryWindow(&session);
    entry->openWindow(ui::StdForms::OpenArgs::other());
    entry->text1->setText(QStringLiteral("10045台北市中正區重慶南路一段12號"));
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
    // Exposed does not yet mean fully painted, so the event loop runs a little longer before the
    // grab.
    QTest::qWait(200);
    EXPECT_TRUE(entry->grab().save(dir + QStringLiteral("/getaddr.png")));
    entry->release();

    auto *edit = new AddressEditWindow;
    edit->openWindow(ui::StdForms::OpenArgs::pair(12, 6));
    // Serial and city name are set by hand in place of a user's choice, and must be there before
    // loadLevel reads the districts below them.
    edit->countySerial = QStringLiteral("100001");
    edit->citybox->setText(QStringLiteral("台北市"));
    edit->loadLevel();
    // Marks the first district so that the picture shows a marked row. The cursor is changed
    // directly, so the grid needs the refresh.
    if (db::Cursor *w = edit->workingList()) {
        w->first();
        w->setValue(u"tranmk", QVariant::fromValue(Decimal(1)));
        edit->xbrowse1->refresh();
    }
    edit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::qWait(200);
    EXPECT_TRUE(edit->grab().save(dir + QStringLiteral("/addredit.png")));
    edit->release();

    auto *fmt = new AutofmtWindow;
    fmt->openWindow(ui::StdForms::OpenArgs::pair(1, 7));
    fmt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fmt));
    QTest::qWait(200);
    EXPECT_TRUE(fmt->grab().save(dir + QStringLiteral("/autofmt.png")));
    fmt->release();
    QApplication::processEvents();
}

QEVRA_UI_BOTH_BACKENDS(AdminScreenshot);

} // namespace
