/*
 * Drives the console window that kvtool opens and the shortcut menu of an edit control. Options
 * typed into the window must change a flag and end its modal loop, and the menu's actions must
 * work on the control they were made for.
 */
#include "database/database.h"
#include "database/oplog.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/consolefixture.h"
#include "testsupport/testenv.h"
#include "ui/kvtoolwindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::ui;

namespace {

class ConsoleWindowTest : public qevra::db::test::ConsoleTest {};

} // namespace

TEST_F(ConsoleWindowTest, RunsOptionsUntilQuit)
{
    setNmark(env, u"", 78, u"0");
    auto type = [](const char *key) {
        auto *dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto *entry = dialog->findChild<QLineEdit *>(QStringLiteral("option"));
        ASSERT_TRUE(entry);
        entry->setText(QString::fromLatin1(key));
        QTest::keyClick(entry, Qt::Key_Return);
    };
    // kvtool does not return until its window is closed, so the typing is queued first and runs
    // inside the window's own event loop. The last key, "0", ends it.
    QTimer::singleShot(0, [&] {
        type("k");
        type("Z"); // nothing
        type("0");
    });
    kvtool(env, log.get());
    EXPECT_EQ(getNmark(env, u"", 78, 1), QStringLiteral("1"));
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST(EditMenu, FourCommandsOnTheControl)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("薪資"));
    std::unique_ptr<QMenu> menu(editShortcutMenu(&edit, false));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("剪  下"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("覆  製"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("貼 上"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("全 選"));
    actions[3]->trigger();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("薪資"));
    // Cut comes before paste on purpose: it empties the control and puts the text on the
    // clipboard, from where paste brings it back.
    actions[0]->trigger();
    EXPECT_EQ(edit.text(), QString());
    actions[2]->trigger();
    EXPECT_EQ(edit.text(), QStringLiteral("薪資"));
    std::unique_ptr<QMenu> english(editShortcutMenu(&edit, true));
    EXPECT_EQ(english->actions()[1]->text(), QStringLiteral("Copy"));
}
