// Windows that nothing but a command line opens, opened by name through the
// script interpreter's doform: from "執行命令" of the administrator command
// window and from a right-click entry (pshortcut1) of a window, on both back
// ends. A window opened so has every right (nothing of it is held back by
// the rights check); its answer comes back to the
// statement; a name that is not registered gives the not-available box.
#include "admin/commandwindow.h"
#include "admin/helptexts.h"
#include "app/tests/programwindows.h"
#include "database/oplog.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/windowservices.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

using namespace qevra;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

struct Target {
    const char *name;
    const char16_t *title;
    bool modal;
};
const Target kTargets[] = {
    {"tranemp", u"資料轉換", true},
    {"phelpkv", u"QEVRA系統操作說明列印", false},
    {"lookhelp", u"操作說明資料瀏覽視窗", true},
    {"funzq8x6", u"人事薪資作業流程", false},
    {"saitemex", u"員工基本資料薪資項目整批更新設定", false},
};

ui::StdForms *openWindowTitled(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<ui::StdForms *>(w); f && !f->isReleased() && f->isVisible() && f->windowTitle() == title)
            return f;
    return nullptr;
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class OpenByName : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || !db)
            return;
        app::test::programRegistry();
        tables({"SALES", "SAITEM", "PAYEX", "DEPT"});
        ASSERT_TRUE(db::Crtkvlog(*db));
        QString error;
        ASSERT_TRUE(admin::ensureHelpLoaded(*db, &error)) << error.toStdString();
        insert("SALES", {{"salesno", "E01"}, {"salesname", QStringLiteral("王小明")}});
    }
    void TearDown() override
    {
        ui::windowServices() = {};
        StoreTest::TearDown();
    }
    // The services the program installs, rights checked, the user holding
    // the command window's function (12, 10) and nothing else.
    void program(UiEnv &ui)
    {
        ui::installWindowServices(run().installation(), [this] { return db; });
        ui.flag(40, "1");
        ui.env._xur.reset(60, 200);
        ui.env._xur.set(12, 10, QStringLiteral("1111111111"));
    }
    // The positions 1-10 of the rights the window grants ("1" or "0").
    static QString granted(const ui::StdForms &w)
    {
        QString out;
        for (int pos = 1; pos <= 10; ++pos)
            out += w.allowed(pos) ? u'1' : u'0';
        return out;
    }
    // Runs `open`, which opens the window `t`, and closes that window again;
    // the rights the window granted, or "<none>" when it did not open.
    static QString openAndClose(const Target &t, const std::function<void()> &open)
    {
        QString rights = QStringLiteral("<none>");
        const QString title = QString::fromUtf16(t.title);
        if (t.modal) {
            qevra::test::whenModal<ui::StdForms>([&](ui::StdForms *w) {
                EXPECT_EQ(w->windowTitle(), title);
                rights = granted(*w);
                w->release();
            });
            open();
        } else {
            open();
            if (ui::StdForms *w = openWindowTitled(title)) {
                rights = granted(*w);
                w->release();
            }
        }
        settle();
        EXPECT_FALSE(openWindowTitled(title)) << "closed again";
        return rights;
    }
    admin::CommandWindow *commandWindow()
    {
        auto *w = new admin::CommandWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(12, 10));
        return w;
    }
};

TEST_P(OpenByName, FromTheCommandWindow)
{
    UiEnv ui;
    program(ui);
    admin::CommandWindow *cmd = commandWindow();
    // lookhelp browses the window's current work area.
    cmd->command->setPlainText(QStringLiteral("SELECT helpno, topic FROM \"HELPKV\" ORDER BY helpno"));
    cmd->openbtn->click();
    ASSERT_TRUE(cmd->current());
    for (const Target &t : kTargets) {
        SCOPED_TRACE(t.name);
        ui.boxes.clear();
        const QString command = QStringLiteral("doform(\"%1\")").arg(QLatin1String(t.name));
        cmd->command->setPlainText(command);
        EXPECT_EQ(openAndClose(t, [&] { cmd->runbtn->click(); }), QStringLiteral("1111111111"));
        EXPECT_EQ(ui.messages().value(0), QStringLiteral("命令:") + command + QStringLiteral("執行完成!"));
    }
    ui.boxes.clear();
    cmd->command->setPlainText(QStringLiteral("doform(\"nosuchwindow\")"));
    cmd->runbtn->click();
    EXPECT_EQ(ui.messages().value(0), QStringLiteral("此功能尚未提供:nosuchwindow"));
    // Without the command window's own right nothing runs, nothing opens.
    ui.env._xur.set(12, 10, QStringLiteral("0000000000"));
    ui.boxes.clear();
    cmd->command->setPlainText(QStringLiteral("doform(\"phelpkv\")"));
    cmd->runbtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("使用權限不足,不可使用此功能")});
    EXPECT_FALSE(openWindowTitled(QString::fromUtf16(kTargets[1].title)));
    cmd->release();
    settle();
}

// The statement hands parameters in and takes the answer back: a picker
// with its start value, the browse's pick and cancel, a modeless window.
TEST_P(OpenByName, ParametersInAndTheAnswerBack)
{
    UiEnv ui;
    program(ui);
    admin::CommandWindow *cmd = commandWindow();
    cmd->command->setPlainText(QStringLiteral("SELECT helpno, topic FROM \"HELPKV\" ORDER BY helpno"));
    cmd->openbtn->click();
    const db::Cursor *entries = cmd->current();
    ASSERT_TRUE(entries && entries->rowCount() > 2);
    db::Cursor rows = *entries;
    rows.goTo(1);
    const QString second = rows.text(u"helpno").trimmed();
    rows.goTo(2);
    const QString third = rows.text(u"helpno").trimmed();

    auto run = [&](const QString &statement) {
        ui.boxes.clear();
        cmd->command->setPlainText(statement);
        cmd->runbtn->click();
        return ui.messages().value(0);
    };
    qevra::test::whenModal<ui::SelectionWindow>([&](ui::SelectionWindow *w) {
        ASSERT_TRUE(w->cursor() && w->cursor()->rowCount() > 0);
        w->cursor()->first();
        EXPECT_EQ(w->cursor()->text(u"helpno").trimmed(), third) << "requeried from the value handed in";
        w->Showgrid1->Command1->click();
    });
    EXPECT_EQ(run(QStringLiteral("msgbox('S[' + doform('seekhelp', '%1', 5, 20) + ']')").arg(third)),
              u'[' + third + u']');
    qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *w) {
        w->Showgrid1->Grid1->setCurrentIndex(w->Showgrid1->Grid1->model()->index(1, 0));
        w->Showgrid1->Command1->click();
    });
    EXPECT_EQ(run(QStringLiteral("msgbox('S[' + doform('LookHelp').trim() + ']')")), u'[' + second + u']');
    qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *w) { w->Showgrid1->Command2->click(); });
    EXPECT_EQ(run(QStringLiteral("msgbox('S[' + doform('lookhelp') + ']')")), QStringLiteral("[          ]"));
    EXPECT_EQ(run(QStringLiteral("msgbox('S[' + doform('phelpkv') + ']')")), QStringLiteral("[]")) << "it stays open";
    if (ui::StdForms *w = openWindowTitled(QStringLiteral("QEVRA系統操作說明列印")))
        w->release();
    EXPECT_EQ(run(QStringLiteral("msgbox('S[' + doform('nosuch') + ']')")), QStringLiteral("此功能尚未提供:nosuch"));
    EXPECT_EQ(ui.messages().value(1), QStringLiteral("[NOSHOW]"));
    cmd->release();
    settle();
}

TEST_P(OpenByName, FromARightClickEntry)
{
    UiEnv ui;
    program(ui);
    auto *host = new ui::StdForms(QStringLiteral("wiringhost"));
    ASSERT_TRUE(host->openPrivateSession());
    auto help = admin::helpEntries(*db);
    ASSERT_TRUE(help);
    host->session()->add(std::move(*help), QStringLiteral("helpkv"));
    host->openWindow(ui::StdForms::OpenArgs::other());
    auto choose = [&](const QString &caption) {
        std::unique_ptr<QMenu> menu(host->createContextMenu());
        for (QAction *a : menu->actions())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    };
    for (const Target &t : kTargets) {
        SCOPED_TRACE(t.name);
        host->pshortcut[0] = QStringLiteral("開啟 %1@ doform(\"%1\") ").arg(QLatin1String(t.name));
        EXPECT_EQ(openAndClose(t, [&] { choose(QStringLiteral("開啟 %1").arg(QLatin1String(t.name))); }),
                  QStringLiteral("1111111111"));
    }
    // The bare name as before; a name nothing registers; a statement that fails.
    host->pshortcut[0] = QStringLiteral("轉換@tranemp");
    EXPECT_EQ(openAndClose(kTargets[0], [&] { choose(QStringLiteral("轉換")); }), QStringLiteral("1111111111"));
    ui.boxes.clear();
    host->pshortcut[0] = QStringLiteral("無@doform(\"nosuch\")");
    choose(QStringLiteral("無"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("此功能尚未提供:nosuch")});
    ui.boxes.clear();
    host->pshortcut[0] = QStringLiteral("錯@doform(");
    choose(QStringLiteral("錯"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("命令錯誤!")});
    host->release();
    settle();
}

QEVRA_UI_BOTH_BACKENDS(OpenByName);

} // namespace
