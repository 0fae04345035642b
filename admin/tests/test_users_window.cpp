// The users window driven offscreen on both back ends; QEVRA_ADMIN_SHOT
// names a folder for its picture (run under a display server).
#include "admin/userswindow.h"
#include "database/password.h"
#include "output/layout.h"
#include "output/renderer.h"
#include "runtime/decimal.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// Drives the real window through its buttons, boxes and grid model, then reads the tables to see
// what was saved. The clicks run synchronously, so an answer to a question or a modal window has
// to be arranged before the click that raises it.
class UsersWindowTest : public StoreTest {
protected:
    void seed() override
    {
        tables({"USERMARK", "USERITEM", "MENUITEM"});
        views({"USERMARK_V", "USERITEM_V", "USERMARK_SV"});
        int n = 0;
        for (const char *name : {"員工資料建立", "部門資料建立", "出勤資料建立", "薪資計算", "系統密碼設定"}) {
            ++n;
            // The first four names become 01-01 to 01-04 and the fifth 12-03, so the lines span
            // two menu pads. In the grid, 0-based row 1 is 01-02 and row 2 is 01-03.
            const int pad = n < 5 ? 1 : 12, row = n < 5 ? n : 3;
            insert("MENUITEM", {{"funno", QStringLiteral("%1-%2").arg(pad, 2, 10, QLatin1Char('0')).arg(row, 2, 10, QLatin1Char('0'))},
                                {"funname", QString::fromUtf8(name)},
                                {"menucol", QVariant::fromValue(Decimal(pad))},
                                {"menurow", QVariant::fromValue(Decimal(row))}});
        }
        // The registry is one instance for the whole process while seed runs for each test, so the
        // windows are registered only the first time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("usermarkcopy")))
            registerUsersWindows();
    }
    UsersWindow *open()
    {
        connectWindows();
        auto *w = new UsersWindow;
        // Has to be set before the first save, when prepareSave reads it.
        w->hashIterations = 2;
        w->openWindow(ui::StdForms::OpenArgs::pair(12, 3));
        return w;
    }
    QString stored(const char *logno, const char *field)
    {
        auto c = db->selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), QString::fromLatin1(logno)}});
        return c && c->rowCount() == 1 ? c->text(QString::fromLatin1(field)) : QStringLiteral("<none>");
    }
    // One "funno:usright" entry per line, such as "01-02:0000000000". The logno is left out, so
    // the lists of two users can be compared directly, and blanks padding a column are trimmed
    // away.
    QStringList rights(const char *logno)
    {
        QStringList r;
        auto c = db->query(QStringLiteral("SELECT funno, usright FROM \"USERITEM\" WHERE logno = ? ORDER BY funno"),
                           {QString::fromLatin1(logno)});
        for (c->first(); !c->eof(); c->skip())
            r << c->value(0).toString().trimmed() + u':' + c->value(1).toString().trimmed();
        return r;
    }
    // Clicks the tick box of grid line `row`, column `column` (0-based).
    static void tick(UsersWindow *w, int row, int column)
    {
        // Goes through the model's check state, the way a click on the box does, so the window's
        // usableTicked runs as well. The columns start with funno and funname, so ok<i> is column
        // i + 2.
        auto *m = w->xbrowse1->model();
        const QModelIndex i = m->index(row, column);
        const bool on = m->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
        ASSERT_TRUE(m->setData(i, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    }
    // Answers the copy window with `id` typed in its box.
    static void answerCopy(const QString &id)
    {
        // The copy window is modal and blocks inside the button's click. The zero timer is queued
        // beforehand and fires once that window's event loop is running, so this must be called
        // before the click.
        QTimer::singleShot(0, [id] {
            auto *k = qobject_cast<UserKeyWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(k);
            EXPECT_EQ(k->windowTitle(), QStringLiteral("權限複製視窗"));
            k->logno->setValue(id);
            k->okClick();
        });
    }
};

TEST_P(UsersWindowTest, AddTickEditCopy)
{
    UiEnv ui;
    UsersWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("系統權限設定"));
    EXPECT_FALSE(w->cmdmenu1->showbtn->isVisible());
    // The columns are funno, funname, the ten flags and rem.
    EXPECT_EQ(w->xbrowse1->model()->columnCount(), 13);

    // Copy outside adding or editing.
    w->copybtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("查詢模式下不可使用此功能"));

    w->cmdmenu1->newbtn->click();
    // The mode numbers used here: 1 while adding, 3 while editing, 2 when the record is only
    // shown.
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 5);
    EXPECT_EQ(w->password->value(), QString());
    w->fgetkey1->setValue(QStringLiteral("amy"));
    w->logname->setValue(QStringLiteral("王美"));
    w->password->setValue(QStringLiteral("pw1"));
    tick(w, 1, 2);   // "可用" off: the line's nine others go
    // Column 4 is ok2. Unlike ok0 it affects no other flag, so 01-03 is saved as "1101111111".
    tick(w, 2, 4);   // "查詢" off
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(rights("amy"), (QStringList{"01-01:1111111111", "01-02:0000000000", "01-03:1101111111",
                                          "01-04:1111111111", "12-03:1111111111"}));
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("pw1"), stored("amy", "logid")));
    // The box is emptied after the save, so the typed password does not linger for the next
    // record.
    EXPECT_EQ(w->password->value(), QString());

    // Edit: the catalogue gained a function; the empty box keeps the password.
    insert("MENUITEM", {{"funno", "02-01"}, {"funname", QStringLiteral("健保資料")}});
    // The new function has no line yet, so entering the edit rebuilds the lines from the
    // catalogue: six instead of five, the other five with their stored flags.
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("檢核項目有更新,請再定義權限")));
    EXPECT_EQ(w->records()->item(0)->rowCount(), 6);
    // Row 1 is 01-02, which the rebuild brought back as saved, with every flag clear. That is the
    // case in which ticking ok0 turns on the other nine.
    tick(w, 1, 2);   // "可用" on with the nine clear: all on
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(rights("amy"), (QStringList{"01-01:1111111111", "01-02:1111111111", "01-03:1101111111",
                                          "01-04:1111111111", "02-01:1111111111", "12-03:1111111111"}));
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("pw1"), stored("amy", "logid")));

    // A second user copies amy's lines.
    w->cmdmenu1->newbtn->click();
    w->fgetkey1->setValue(QStringLiteral("bob"));
    // Queued before the button is clicked, because the click does not return until the copy window
    // has closed.
    answerCopy(QStringLiteral("amy"));
    w->copybtn->click();
    ASSERT_EQ(w->records()->item(0)->rowCount(), 6);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // The copy brings over amy's cleared "查詢" on 01-03, which a freshly filled list would have
    // ticked.
    EXPECT_EQ(rights("bob"), rights("amy"));
    EXPECT_TRUE(db::verifyPassword(QString(), stored("bob", "logid")));   // empty password
    w->release();
}

// The print takes the lines as shown, unsaved ticks included, and no password.
TEST_P(UsersWindowTest, PrintRowsAsShown)
{
    UiEnv ui;
    UsersWindow *w = open();
    w->cmdmenu1->newbtn->click();
    w->fgetkey1->setValue(QStringLiteral("amy"));
    w->logname->setValue(QStringLiteral("王美"));
    w->password->setValue(QStringLiteral("secret"));
    // Clears all ten flags of the first line in the view. Its usright is only worked out when
    // saving, so the print has to derive the string from the flags.
    tick(w, 0, 2);   // unsaved
    // Moves the text of the boxes into the header row, as the print window does before it builds
    // its report. Otherwise the row would lack the name typed above.
    w->binder()->store();
    const output::ReportRun r = usersReportRun(*w->records()->main(), *w->records()->item(0));
    ASSERT_TRUE(r.rows);
    ASSERT_EQ(r.rows->rowCount(), 5);
    EXPECT_EQ(r.rows->value(0, QStringLiteral("usright")).toString(), QStringLiteral("0000000000"));
    EXPECT_EQ(r.rows->value(1, QStringLiteral("usright")).toString(), QStringLiteral("1111111111"));
    // The rows carry neither the hash nor a field for it, and the loop below checks that the typed
    // word is in none of the header values.
    EXPECT_FALSE(r.rows->hasField(QStringLiteral("logid")));
    EXPECT_EQ(r.values.value(QStringLiteral("cLogname")).toString(), QStringLiteral("王美"));
    for (const QVariant &v : r.values)
        EXPECT_FALSE(v.toString().contains(QStringLiteral("secret")));

    QString error;
    const auto layout = output::loadLayout(QStringLiteral("rpumark"), {}, &error);
    ASSERT_TRUE(layout) << error.toStdString();
    output::RenderEnv env;
    // The environment holds a pointer to the run's values, so r must stay alive while the layout
    // is worked out.
    env.variables = &r.values;
    const output::DisplayList list = output::layoutReport(*layout, *r.rows, env);
    QStringList texts;
    // Collects the text of the items on all pages, so the checks do not depend on where a line
    // falls.
    for (const auto &page : list.pages)
        for (const auto &item : page.items)
            texts << item.text;
    // Written on one back end only, so the two runs do not overwrite each other's file.
    if (const QString shot = qEnvironmentVariable("QEVRA_ADMIN_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite)
        output::writePdf(list, shot + QStringLiteral("/rpumark.pdf"));
    EXPECT_TRUE(texts.contains(QStringLiteral("系統密碼設定")));
    EXPECT_TRUE(texts.filter(QStringLiteral("王美")).size() > 0) << texts.join(u'|').toStdString();
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Makes a picture rather than checking behaviour, and is skipped unless the folder is set. It
// saves nothing to the tables: the add is aborted at the end.
TEST_P(UsersWindowTest, Picture)
{
    const QString dir = qEnvironmentVariable("QEVRA_ADMIN_SHOT");
    if (dir.isEmpty() || GetParam() != db::Backend::Sqlite)
        GTEST_SKIP() << "set QEVRA_ADMIN_SHOT to a folder";
    QDir().mkpath(dir);
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    UsersWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cmdmenu1->newbtn->click();
    w->fgetkey1->setValue(QStringLiteral("ADMIN"));
    w->logname->setValue(QStringLiteral("系統管理員"));
    w->password->setValue(QStringLiteral("secret"));
    tick(w, 1, 2);
    // Runs the event loop for a moment, so the grid is repainted after the tick before the screen
    // is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(w->screen()->grabWindow(w->winId()).save(dir + QStringLiteral("/usermark.png")));
    w->cmdmenu1->abortbtn->click();
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(UsersWindowTest);

} // namespace
