// The bulletin board's save and its windows, on both back ends.
#include "database/cursor.h"
#include "database/locks.h"
#include "shell/bulletin.h"
#include "shell/pubmsgwindow.h"
#include "shell/tests/boardfixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace qevra;
using namespace qevra::shell;

namespace {

// The helpers keep two sides apart: view and add work on the edits in a cursor, while stored reads
// the table itself, so a check sees what a save really wrote.
class BulletinTest : public shell::test::BoardTest {
protected:
    db::Cursor view(db::Database *on = nullptr)
    {
        auto c = (on ? on : db)->openView(*db::findView(u"PUBMSG_V"));
        EXPECT_TRUE(c);
        return c ? std::move(*c) : db::Cursor();
    }
    // An invalid date leaves pubdate untouched, which is how a test makes a row with text but no
    // date. pkno is not set either, since giving numbers is the work of the save.
    static void add(db::Cursor &v, const QDate &date, const QString &rem, const QString &memo = {})
    {
        v.appendBlank();
        if (date.isValid())
            v.setValue(u"pubdate", date);
        v.setValue(u"pubrem", rem);
        v.setValue(u"pubmemo", memo);
    }
    // pubrem -> pkno of the stored notices.
    QMap<QString, int> stored()
    {
        // Keyed by the text, so the notices of a test need different texts; two equal ones would
        // collapse into one entry.
        QMap<QString, int> out;
        if (auto c = db->selectTable(u"CR_PUBMSG"))
            for (c->first(); !c->eof(); c->skip(1))
                out.insert(c->text(u"pubrem"), c->value(u"pkno").toInt());
        return out;
    }
};

// Stored is 7, so the new rows get 8, 9 and 10 in the order they were added, also where two share
// a date.
TEST_P(BulletinTest, NewNoticesFollowTheLargestNumberFromTheTopDown)
{
    notice(7, QDate(2026, 3, 1), QStringLiteral("seven"));
    db::Cursor v = view();
    add(v, QDate(2026, 4, 1), QStringLiteral("a"));
    add(v, QDate(2026, 4, 1), QStringLiteral("b"));
    add(v, QDate(2026, 4, 2), QStringLiteral("c"));
    EXPECT_EQ(BulletinSave(*db).run(v), BulletinSave::Result::Saved);
    const QMap<QString, int> s = stored();
    EXPECT_EQ(s.value(QStringLiteral("a")), 8);
    EXPECT_EQ(s.value(QStringLiteral("b")), 9);
    EXPECT_EQ(s.value(QStringLiteral("c")), 10);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存檔完畢!")});
    EXPECT_EQ(v.rowCount(), 4);   // re-read
}

TEST_P(BulletinTest, TheLargestNumberWhateverTheDates)
{
    // The newest notice has number 3 and the oldest 12. Counting on from the newest would give 4;
    // the largest number gives 13.
    notice(3, QDate(2026, 12, 1), QStringLiteral("newest"));
    notice(12, QDate(2020, 1, 1), QStringLiteral("oldest"));
    db::Cursor v = view();
    add(v, QDate(2026, 12, 26), QStringLiteral("today"));
    ASSERT_EQ(BulletinSave(*db).run(v), BulletinSave::Result::Saved);
    EXPECT_EQ(stored().value(QStringLiteral("today")), 13);
}

TEST_P(BulletinTest, ATextWithoutADateStopsTheSaveABlankRowIsDropped)
{
    notice(7, QDate(2026, 3, 1), QStringLiteral("seven"));
    db::Cursor v = view();
    add(v, QDate(2026, 4, 1), QStringLiteral("dated"));
    add(v, QDate(), QStringLiteral("no date"));
    BulletinSave save(*db);
    EXPECT_EQ(save.run(v), BulletinSave::Result::RowWithoutDate);
    // The row is counted from 1 and includes stored notices: "seven" is 1, "dated" is 2 and the
    // undated one is 3. Row 2 was complete, yet it is not stored either, because one bad row stops
    // the whole save.
    EXPECT_EQ(save.stoppedRow(), 3);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("第3列")));
    EXPECT_EQ(storedNumbers(), QList<int>{7});
    EXPECT_EQ(v.rowCount(), 3);   // the edits stay

    // A memo alone counts as text too.
    v.setValue(u"pubrem", QString());
    // These edits go to the cursor's current row, so the test relies on the refused save leaving
    // the cursor on the undated row.
    v.setValue(u"pubmemo", QStringLiteral("detail"));
    EXPECT_EQ(save.run(v), BulletinSave::Result::RowWithoutDate);

    // An entirely blank row between two new ones takes no number.
    v.setValue(u"pubmemo", QString());
    add(v, QDate(2026, 4, 3), QStringLiteral("after"));
    boxes.clear();
    ASSERT_EQ(save.run(v), BulletinSave::Result::Saved);
    // "after" gets 9 and not 10: the blank row is dropped before it can use up a number.
    EXPECT_EQ(stored(), (QMap<QString, int>{{QStringLiteral("seven"), 7}, {QStringLiteral("dated"), 8},
                                            {QStringLiteral("after"), 9}}));
}

TEST_P(BulletinTest, ANoticeOffTheTickerKeepsNoTickerOrder)
{
    notice(1, QDate(2026, 3, 1), QStringLiteral("on"), {}, 1, 1, 2);
    // This stored row is not edited before the save, yet its order 5 becomes 0, so the rule
    // reaches rows beyond those the user changed.
    notice(2, QDate(2026, 3, 2), QStringLiteral("off"), {}, 1, 0, 5);
    db::Cursor v = view();
    add(v, QDate(2026, 4, 1), QStringLiteral("new"));
    // The new row gets an order but no ticker mark, so the 3 is not kept.
    v.setValue(u"runorder", 3);
    ASSERT_EQ(BulletinSave(*db).run(v), BulletinSave::Result::Saved);
    QMap<QString, int> orders;
    auto c = db->selectTable(u"CR_PUBMSG");
    for (c->first(); !c->eof(); c->skip(1))
        orders.insert(c->text(u"pubrem"), c->value(u"runorder").toInt());
    EXPECT_EQ(orders, (QMap<QString, int>{{QStringLiteral("on"), 2}, {QStringLiteral("off"), 0}, {QStringLiteral("new"), 0}}));
}

// Both stations read the board with 7 as the largest number; the second
// save takes the number after the first one's, not its own copy's.
TEST_P(BulletinTest, TwoStationsNeverGiveOneNumber)
{
    notice(7, QDate(2026, 3, 1), QStringLiteral("seven"));
    db::Database *other = station();
    ASSERT_TRUE(other);
    // Both views are opened before either save. Opened after the first save, the second would
    // already hold number 8 and the test would prove nothing.
    db::Cursor mine = view(), theirs = view(other);
    add(mine, QDate(2026, 4, 1), QStringLiteral("mine"));
    add(theirs, QDate(2026, 4, 1), QStringLiteral("theirs"));
    ASSERT_EQ(BulletinSave(*db).run(mine), BulletinSave::Result::Saved);
    ASSERT_EQ(BulletinSave(*other).run(theirs), BulletinSave::Result::Saved);
    EXPECT_EQ(stored(), (QMap<QString, int>{{QStringLiteral("seven"), 7}, {QStringLiteral("mine"), 8},
                                            {QStringLiteral("theirs"), 9}}));
    // The lock on the table must be given up by the time a save returns, or it would stay in the
    // way of the other stations.
    EXPECT_FALSE(db->locks().holdsFile(QStringLiteral("CR_PUBMSG")));
}

// Two stations saving at the same moment, many times over: every number once.
TEST_P(BulletinTest, TwoStationsSavingAtOnceGetDistinctNumbers)
{
    constexpr int kSaves = 15;
    notice(7, QDate(2026, 3, 1), QStringLiteral("seven"));
    std::atomic<int> failures{0};
    auto work = [&](const QString &tag) {
        db::Database *s = nullptr;
        std::unique_ptr<db::Database> own;
        {
            QString err;
            // Each thread opens a connection of its own, so the two behave like separate stations
            // and share no cursor or transaction.
            own = db::Database::open(db->settings(), &err);
            s = own.get();
        }
        if (!s) {
            // Failures are counted in an atomic and checked after the join, as an assertion in
            // here would only leave the lambda and not the test.
            ++failures;
            return;
        }
        auto v = s->openView(*db::findView(u"PUBMSG_V"));
        // The save's messages go to an empty function, which keeps the two threads from writing
        // into the shared scripted boxes at the same time.
        BulletinSave save(*s, [](const QString &, const QString &) {});
        for (int i = 0; i < kSaves && v; ++i) {
            // The same view serves all 15 rounds, so each round adds one row to what the previous
            // save left in it.
            add(*v, QDate(2026, 4, 1), tag + QString::number(i));
            if (save.run(*v) != BulletinSave::Result::Saved)
                ++failures;
        }
    };
    std::thread a(work, QStringLiteral("a")), b(work, QStringLiteral("b"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    const QList<int> numbers = storedNumbers();
    // Two threads with 15 saves each and the first notice make 31 rows. The set drops duplicates,
    // so equal sizes mean that no number was given twice; gaps would not be noticed.
    EXPECT_EQ(numbers.size(), 2 * kSaves + 1);
    EXPECT_EQ(QSet<int>(numbers.begin(), numbers.end()).size(), numbers.size());
}

// A row another station deleted fails the forced write: nothing is stored,
// the edits stay and the new row keeps number 0 for the next try.
TEST_P(BulletinTest, AFailedSaveStoresNothingAndKeepsTheEdits)
{
    notice(7, QDate(2026, 3, 1), QStringLiteral("seven"));
    db::Cursor v = view();
    v.first();
    v.setValue(u"pubrem", QStringLiteral("seven edited"));
    add(v, QDate(2026, 4, 1), QStringLiteral("new"));
    // The row is deleted behind the cursor's back, so the write of its edited text finds nothing
    // to update. The new row in the same save could be stored by itself, but must not be.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM ") + db::Database::quote(u"CR_PUBMSG")));
    EXPECT_EQ(BulletinSave(*db).run(v), BulletinSave::Result::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存檔不成功!請重存!")});
    EXPECT_TRUE(storedNumbers().isEmpty());
    ASSERT_EQ(v.rowCount(), 2);
    // goTo counts from 0, unlike stoppedRow: 1 is the second row, the new one.
    v.goTo(1);
    EXPECT_EQ(v.text(u"pubrem"), QStringLiteral("new"));
    EXPECT_EQ(v.value(u"pkno").toInt(), 0);
}

TEST_P(BulletinTest, WindowEditsSavesAndShowsTheDetailByMode)
{
    auto *w = new PubMsgWindow;
    // Frees the window when an ASSERT leaves the test early; the normal way out gives it up at the
    // end.
    std::unique_ptr<PubMsgWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 6));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("布告欄建立系統"));
    // The flag is 2 while viewing, with edit enabled and save disabled, and 3 while editing; a
    // successful save brings it back to 2.
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_FALSE(w->cmdmenu1->savebtn->isEnabled());
    EXPECT_TRUE(w->cmdmenu1->editbtn->isEnabled());
    EXPECT_TRUE(w->cmdmenu1->prnbtn->isHidden());

    w->cmdmenu1->editbtn->click();
    EXPECT_EQ(w->pcondflag(), 3);
    db::Cursor *v = w->view();
    ASSERT_EQ(v->rowCount(), 1);   // a blank row in an empty board
    v->first();
    v->setValue(u"pubdate", QDate(2026, 12, 1));
    v->setValue(u"pubrem", QStringLiteral("公告"));
    w->xbrowse1->refresh();
    // The ticker column is a check box that a click toggles while editing.
    QTableView *grid = w->xbrowse1->Grid1;
    // Column 5, counted from 0, is the ticker mark. The click goes to the viewport because a Qt
    // item view receives its mouse events there, and visualRect uses the same coordinates.
    const QModelIndex tickerCell = grid->model()->index(0, 5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(tickerCell).center());
    v->first();
    EXPECT_EQ(v->value(u"runmark").toInt(), 1);

    // The detail text follows the window's mode: editable while editing.
    QString typedInto;
    // showDetail does not return until the detail window closes, so the timer is set beforehand
    // and fires inside that window's own event loop, where it can type and close.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<PubMsgDetail *>(QApplication::activeModalWidget());
        if (!d)
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<PubMsgDetail *>(t); p && !p->isReleased())
                    d = p;
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->edit1->isReadOnly());
        d->edit1->setPlainText(QStringLiteral("十二月五日入帳"));
        d->closebtn->click();
    });
    w->showDetail(1);
    // Nothing but the close button was pressed in the detail window, so closing it is what carries
    // the typed text into the view's row.
    EXPECT_EQ(v->text(u"pubmemo"), QStringLiteral("十二月五日入帳"));

    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    // The first notice of an empty board gets number 1.
    EXPECT_EQ(storedNumbers(), QList<int>{1});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存檔完畢!")});

    // Viewing: the detail is read-only.
    bool readOnly = false;
    // readOnly starts as false, so the check below also fails when no open detail window is found.
    // Released ones are skipped, as they may still be among the top-level widgets.
    QTimer::singleShot(0, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<PubMsgDetail *>(t); p && !p->isReleased()) {
                readOnly = p->edit1->isReadOnly();
                p->closebtn->click();
            }
    });
    w->showDetail(1);
    EXPECT_TRUE(readOnly);
    w->cmdmenu1->closebtn->click();
    // Once its close button is pressed the window sees to its own deletion; owner must let go of
    // it, or it would be deleted twice.
    owner.release();
}

TEST_P(BulletinTest, DetailWindowShowsTheTextReadOnlyAndCopyable)
{
    FPubMsg w(QStringLiteral("十二月份薪資將於一月五日匯入"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("發佈詳細內容"));
    EXPECT_TRUE(w.edit1->isReadOnly());
    // Read-only text still takes the focus, so that it can be selected and copied from the
    // keyboard.
    EXPECT_EQ(w.edit1->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(w.edit1->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(w.edit1->toPlainText(), QStringLiteral("十二月份薪資將於一月五日匯入"));
}

QEVRA_BOARD_BOTH_BACKENDS(BulletinTest);

} // namespace
