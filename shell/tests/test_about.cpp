// The about window and the flow-chart launcher offscreen, with their adjust buttons.
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/aboutwindow.h"
#include "shell/homewindow.h"
#include "shell/tests/fakehost.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::shell;

namespace {

// Gives a test a fresh installation folder and puts a recorder in place of the script editor, so a
// click on an adjust button starts no real editor.
class AdjustTest : public ::testing::Test {
protected:
    AdjustTest() : home(qevra::test::freshDir(QStringLiteral("about"))), env(Installation(home))
    {
        Installation(home).ensureFolders();
        m_editor = ui::CustomisationWindow::editFile();
        ui::CustomisationWindow::editFile() = [this](const QString &path, QWidget *) { edited << QFileInfo(path).fileName(); };
    }
    // The editor hook is shared state and holds a captured this; left in place after the fixture
    // is gone, it would write into a destroyed list.
    ~AdjustTest() override { ui::CustomisationWindow::editFile() = m_editor; }
    void file(const QString &relative, const QByteArray &text = {})
    {
        ASSERT_TRUE(qevra::test::writeFile(QDir(home).filePath(relative), text));
    }
    QStringList messages() const { return ui::test::shownMessages(boxes); }
    // Must stay declared before env: members are built in declaration order, and env takes its
    // installation from this path.
    QString home;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    QStringList edited;

private:
    std::function<void(const QString &, QWidget *)> m_editor;
};

TEST_F(AdjustTest, AboutWindowShowsTheVersionAndTheCompanyWithoutBlanks)
{
    env._xverno = QStringLiteral("06.00.0237");
    env._xtitle = QStringLiteral("大東 科技 公司");
    auto *w = new AboutWindow;
    QPointer<AboutWindow> guard = w;
    w->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(w->version->text(), QStringLiteral("Ver 06.00.0237"));
    EXPECT_EQ(w->company->text(), QStringLiteral("大東科技公司"));
    EXPECT_TRUE(w->adjustbtn->isHidden());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    w->closebtn->click();
    // The close button only posts the deletion and no event loop runs here, so the posted delete
    // is delivered by hand; until then guard would still point at the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

TEST_F(AdjustTest, AdjustButtonsNeedTheMarkerAndReportAMissingScript)
{
    auto *w = new AboutWindow;
    w->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_TRUE(w->adjustbtn->isHidden());
    w->release();

    file(QStringLiteral("SYSINIT.SET"));
    // A new window is opened once the marker exists; the test does not claim that a window already
    // open would notice the file.
    w = new AboutWindow;
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_FALSE(w->adjustbtn->isHidden());
    w->adjustbtn->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("欄位名稱調整檔(") + QDir::toNativeSeparators(QStringLiteral("prg/scr_versview.js"))
                                 + QStringLiteral("),不存在"));
    EXPECT_TRUE(edited.isEmpty());

    // With the script: the editor, then the message and the check.
    boxes.clear();
    // The name differs in case from the one in the message above, and the editor receives it as it
    // stands on disk, so the script must be found whatever its case.
    file(QStringLiteral("prg/Scr_versview.js"), "var x = 1;\n");
    w->adjustbtn->click();
    EXPECT_EQ(edited, QStringList{QStringLiteral("Scr_versview.js")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("請按確定鈕開始編譯程式!")});
    w->release();

    // The home window shows its button by the same marker.
    HomeWindow home;
    shell::test::FakeHost host;
    home.setHost(&host);
    home.openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_FALSE(home.adjustButton()->isHidden());
    home.tickTimer()->stop();
}

TEST_F(AdjustTest, LauncherOpensItsAreasEndsTheRunAndChecksItsScript)
{
    // With position 40 at "0" the rights are off, and the launcher passes sales without a menu
    // pair, hence "open sales 0 0" below.
    setNmark(env, u"", 40, u"0");
    shell::test::FakeHost host;
    auto *w = new LauncherWindow;
    w->setHost(&host);
    w->openWindow(ui::StdForms::OpenArgs::other());
    w->resize(1200, 800);
    ASSERT_TRUE(w->area(13));
    EXPECT_EQ(w->area(13)->toolTip(), QStringLiteral("員工資料建立系統"));
    QTest::mouseClick(w->area(13), Qt::LeftButton);
    QTest::mouseClick(w->exitArea(), Qt::LeftButton);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("open sales 0 0"), QStringLiteral("end")}));
    EXPECT_EQ(w->adjustbtn->toolTip(), QStringLiteral("調整劃面"));
    // No SYSINIT.SET was written in this test: the launcher shows its button without the marker
    // that the about window needs.
    EXPECT_FALSE(w->adjustbtn->isHidden());

    w->adjustbtn->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("欄位名稱及程式調整檔(")));

    boxes.clear();
    // An unfinished function cannot be parsed, so the check fails and its error message follows
    // the compile prompt.
    file(QStringLiteral("prg/scr_funzq8x6.js"), "function (\n");
    w->adjustbtn->click();
    const QString shown = QDir::toNativeSeparators(QStringLiteral("prg/scr_funzq8x6.js"));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("按確定編譯程式") + shown,
                                       QStringLiteral("程式") + shown + QStringLiteral("編寫錯誤,請修正")}));
    w->release();
}

} // namespace
