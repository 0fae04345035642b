/*
 * Drives selection windows, and the boxes that open them, through key presses, clicks and signals,
 * and checks what comes back in pkeyvalue, pshowmark or the calling box. The PickGrid test needs
 * no database, since its window fills a model by hand. The Pickers tests work on rows inserted by
 * SetUp, with one session per test serving both the calling window and the picker. Where a picker
 * opens modally, a zero-delay timer is queued first, so that its lambda makes the pick inside the
 * modal event loop while the opening call is still waiting.
 */
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/tests/uifixture.h"

#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

// The program's selection windows, registered once for the whole test program.
void classLibraryWindows()
{
    // The comma expression turns the call into a value that can initialise the static, so
    // registration runs on the first call and later tests skip it.
    static const bool once = (registerClassLibraryWindows(), true);
    (void)once;
}

class PickWindow : public StdForms {
public:
    PickWindow() : StdForms(QStringLiteral("seektest"))
    {
        resize(400, 300);
        grid = new ShowGrid(this);
        grid->resize(380, 280);
        model.setHorizontalHeaderLabels({QStringLiteral("代號"), QStringLiteral("名稱"), QStringLiteral("備註")});
        // Rows 0, 1 and 2 carry the keys A01, A02 and B01 in column 0, the column whose text the
        // tests expect back as pkeyvalue.
        for (const char *k : {"A01", "A02", "B01"})
            model.appendRow({new QStandardItem(QString::fromLatin1(k)), new QStandardItem(QStringLiteral("名")),
                             new QStandardItem(QStringLiteral("x"))});
        // The grid must show this very model, with no proxy between, because the tests hand
        // indexes of model straight to Grid1.
        grid->setModel(&model);
    }
    ShowGrid *grid;
    QStandardItemModel model;
};

// Each block builds its own window, because a pick releases the one it was made in.
TEST(PickGrid, EnterDoubleClickOkAndCancel)
{
    UiEnv ui;
    {
        PickWindow w;
        w.openWindow(StdForms::OpenArgs::other());
        // The grid can take real keyboard focus only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grid->Grid1->setFocus();
        w.grid->Grid1->setCurrentIndex(w.model.index(1, 2));
        QTest::keyClick(w.grid->Grid1, Qt::Key_Return);   // another column: nothing special
        EXPECT_FALSE(w.isReleased());
        w.grid->Grid1->setCurrentIndex(w.model.index(1, 0));
        QTest::keyClick(w.grid->Grid1, Qt::Key_Return);
        EXPECT_TRUE(w.isReleased());
        EXPECT_EQ(w.pkeyvalue, QStringLiteral("A02"));
        EXPECT_TRUE(w.pshowmark);
    }
    {
        PickWindow w;
        w.openWindow(StdForms::OpenArgs::other());
        // Emitting the signal avoids working out a pixel position. The index is in column 1, yet
        // the key comes from column 0 of the same row.
        emit w.grid->Grid1->doubleClicked(w.model.index(2, 1));   // the second column picks too
        EXPECT_EQ(w.pkeyvalue, QStringLiteral("B01"));
    }
    {
        PickWindow w;
        w.openWindow(StdForms::OpenArgs::other());
        // A valid row is made current first, so NOSHOW proves that cancelling ignores it.
        w.grid->Grid1->setCurrentIndex(w.model.index(2, 0));
        w.grid->Command2->click();
        EXPECT_EQ(w.pkeyvalue, QStringLiteral("NOSHOW"));
        EXPECT_FALSE(w.pshowmark);
    }
    {
        PickWindow w;   // an empty grid hands back the empty key, not NOSHOW
        // The rows go before the window opens. pshowmark still ends up true, which is how a caller
        // tells this empty pick from a cancel.
        w.model.removeRows(0, 3);
        w.openWindow(StdForms::OpenArgs::other());
        w.grid->Command1->click();
        EXPECT_EQ(w.pkeyvalue, QString());
        EXPECT_TRUE(w.pshowmark);
    }
}

// The pickers and the range chooser over the database.
class Pickers : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Without a database there is nothing to fill, and the session below would dereference a
        // null pointer.
        if (!db)
            return;
        tables({"DEPT", "SALES", "PHRASE"});
        views({"SALES_SV", "PHRASE_SV"});
        struct E {
            const char *no;
            const char *name;
            int left;
            QDate start;
        };
        // A003 is the only one with leftmark 1 and also has the earliest startdate, so the picker
        // must drop it while the range chooser must still find its date.
        for (const E &e : {E{"A001", "王一", 0, QDate(2020, 1, 2)}, E{"A002", "李二", 0, QDate(2021, 5, 6)},
                           E{"A003", "張三", 1, QDate(2019, 3, 4)}, E{"B001", "陳四", 0, QDate(2022, 7, 8)}})
            insert("SALES", {{"salesno", e.no}, {"salesname", QString::fromUtf8(e.name)}, {"leftmark", e.left},
                             {"startdate", e.start}, {"datadate", e.start}});
        // Inserted out of order on purpose: 00002 comes first here but must be row 1 in the
        // picker.
        insert("PHRASE", {{"phraseno", "00002"}, {"phrasename", QStringLiteral("費")}});
        insert("PHRASE", {{"phraseno", "00001"}, {"phrasename", QStringLiteral("津貼")}});
        session = std::make_unique<db::DataSession>(*db);
    }
    std::unique_ptr<db::DataSession> session;
};

// Of A001, A002, A003 and B001, starting at A002 drops the first and leftmark drops the third,
// which leaves two rows.
TEST_P(Pickers, SeeksalesStartsAtTheTypedKeyAndHidesThoseWhoLeft)
{
    UiEnv ui;
    SelectionWindow w(seeksalesSpec(), session.get());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("員工資料選擇視窗"));
    w.openWindow(StdForms::OpenArgs::other({QStringLiteral("A002"), 5, 20}));
    QAbstractItemModel *m = w.Showgrid1->Grid1->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("A002"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("B001"));   // A003 has left
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("李二"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("員工代號"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("身份證號"));
    w.Showgrid1->Grid1->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(w.Showgrid1->Grid1, Qt::Key_Return);
    EXPECT_EQ(w.pkeyvalue, QStringLiteral("B001"));

    // Without a start key, only A003 is missing from the four employees, so three remain.
    SelectionWindow all(seeksalesSpec(), session.get());
    all.openWindow(StdForms::OpenArgs::other({QString(), 5, 20}));
    EXPECT_EQ(all.Showgrid1->Grid1->model()->rowCount(), 3);
}

TEST_P(Pickers, KeyBoxOpensSeeksalesModallyAndTakesThePick)
{
    UiEnv ui;
    classLibraryWindows();
    StdForms w(QStringLiteral("caller"));
    w.setSession(session.get());
    // The box is a child of w, which deletes it.
    auto *key = new FGetKey(&w);
    key->props().pshowform = QStringLiteral("seeksales");
    key->props().pshowselect = QStringLiteral("SALES");
    key->props().pshowkey = QStringLiteral("salesno");
    w.openWindow(StdForms::OpenArgs::other());
    w.setPcondflag(3);
    key->setValue(QStringLiteral("A0"));
    // Queued before lookup(), which does not return until the picker closes; a timer set
    // afterwards would come too late.
    QTimer::singleShot(0, [] {
        auto *pick = qobject_cast<SelectionWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(pick);
        // The typed A0 sorts before every key, so the list is A001, A002, B001 and row 1 is A002.
        pick->Showgrid1->Grid1->setCurrentIndex(pick->Showgrid1->Grid1->model()->index(1, 0));
        pick->Showgrid1->Command1->click();
    });
    key->Text1->lookup();
    EXPECT_EQ(key->value(), QStringLiteral("A002"));
    EXPECT_TRUE(w.pshowmark);
    EXPECT_TRUE(key->Text1->valid());   // the check after the lookup is skipped
    key->setValue(QStringLiteral("A003"));
    EXPECT_TRUE(key->Text1->valid());   // the check is over the table: left employees exist
    // Z999 is in no SALES row, so a failure here shows that the check really looks the key up.
    key->setValue(QStringLiteral("Z999"));
    EXPECT_FALSE(key->Text1->valid());
    w.release();
}

TEST_P(Pickers, PhrasePickerAppendsTheChosenPhrase)
{
    UiEnv ui;
    ui.flag(106, "0");
    classLibraryWindows();
    StdForms w(QStringLiteral("caller"));
    w.setSession(session.get());
    auto *box = new GetKey(&w);
    box->props().penablephrase = true;
    w.openWindow(StdForms::OpenArgs::other());
    box->setValue(QStringLiteral("加班"));
    QTimer::singleShot(0, [] {
        auto *pick = qobject_cast<SelectionWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->windowTitle(), QStringLiteral("片語選擇視窗"));
        QAbstractItemModel *m = pick->Showgrid1->Grid1->model();
        ASSERT_EQ(m->rowCount(), 2);   // every phrase, by number
        EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("費"));
        pick->Showgrid1->Grid1->setCurrentIndex(m->index(1, 0));
        QTest::keyClick(pick->Showgrid1->Grid1, Qt::Key_Return);
    });
    // Blocks until the lambda has picked; the phrase is then added to the text already in the box,
    // 加班 plus 費 giving 加班費.
    box->Text1->doubleClickAction();
    EXPECT_EQ(box->value(), QStringLiteral("加班費"));
    w.release();
}

TEST_P(Pickers, RangeChooserStartsAtTheSmallestAndLargestValue)
{
    UiEnv ui;
    StdForms w(QStringLiteral("report"));
    w.setSession(session.get());
    auto *range = new PChoiceX(&w);
    // With pdispvalue 1 a box opens on the smallest value of its column, with 2 on the largest.
    range->xbeginno->pdispvalue = 1;
    range->xendno->pdispvalue = 2;
    for (STextBox *b : {range->xbeginno, range->xendno}) {
        b->pdispkey = QStringLiteral("startdate");
        b->pdispselect = QStringLiteral("sales");
    }
    // No pdispvalue is set here, so opening the window must leave the preset 0 alone.
    auto *fixed = new PChoiceX(&w);
    fixed->xbeginno->setText(QStringLiteral("0"));
    w.openWindow(StdForms::OpenArgs::other());
    // This is the date of A003, so the range covers employees who have left as well.
    EXPECT_EQ(range->xbeginno->text(), run().dateText(QDate(2019, 3, 4)));
    EXPECT_EQ(range->xendno->text(), run().dateText(QDate(2022, 7, 8)));
    EXPECT_EQ(fixed->xbeginno->text(), QStringLiteral("0"));

    // A table without rows leaves the boxes empty.
    auto *empty = new PChoiceX;
    // The x shows that opening really clears the box, since an untouched one would keep it. SetUp
    // creates DEPT but puts no rows in it.
    empty->xbeginno->setText(QStringLiteral("x"));
    empty->xbeginno->pdispvalue = 1;
    empty->xbeginno->pdispkey = QStringLiteral("phrasename");
    empty->xbeginno->pdispselect = QStringLiteral("dept");
    // This chooser has no parent and was made after w opened, so the test calls the opening step
    // itself and deletes the object by hand.
    empty->windowOpening(w);
    EXPECT_EQ(empty->xbeginno->text(), QString());
    delete empty;
    w.release();
}

QEVRA_UI_BOTH_BACKENDS(Pickers);

} // namespace
