// The address windows offscreen on both back ends: composing an address by
// picks and keys, and the maintenance window's load and save.
#include "admin/addrwindows.h"
#include "admin/windows.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "admin/tests/adminwindowfixture.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Drives the address entry window and the maintenance window through their own buttons, with each
// case run on both back ends. Every modal window blocks the call that opens it, so the cases queue
// a zero timer first and the answer runs inside the modal loop. pickRow does this for the county,
// district and road pickers, also from within the entry window's own queued answer. The seeded
// rows form one chain, 100001 to 200001 to 300001, plus a second county, and the results are read
// from the caller's field or back from ADDR.
class AddressWindows : public qevra::admintest::AdminWindowTest {
protected:
    void seed() override
    {
        tables({"ADDR"});
        // The higher serial goes in first, so that a picker listing in insertion order would fail
        // the check for order by serial.
        insert("ADDR", {{"serno", "100002"}, {"name", QStringLiteral("基隆市")}, {"areano", "200"}, {"type", "0"}});
        insert("ADDR", {{"serno", "100001"}, {"name", QStringLiteral("台北市")}, {"areano", "100"}, {"type", "0"}});
        insert("ADDR", {{"serno", "200001"}, {"fatherno", "100001"}, {"name", QStringLiteral("中正區")}, {"type", "0"}});
        // The blanks around the scoop are deliberate: the road picker is expected to list it
        // trimmed.
        insert("ADDR", {{"serno", "300001"}, {"fatherno", "200001"}, {"name", QStringLiteral("重慶南路一段")},
                        {"areano", "10045"}, {"type", "1"}, {"scoop", QStringLiteral("  單全 ")}});
        // The window registry outlives a single test, so the admin windows are registered only
        // when "getaddr" is not there yet; the window services are reset each time.
        serveWindows("getaddr");
    }
    // The next level picker: picks `row`, or cancels when row < 0; records what it listed.
    static void pickRow(int row, QStringList *listed = nullptr)
    {
        // Must be queued before the click that opens the picker, since that click returns only
        // when the picker has closed. For the same reason `listed` may point to a local of the
        // caller.
        QTimer::singleShot(0, [row, listed] {
            auto *p = qobject_cast<CityPickWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(p);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("縣市資料瀏覽"));
            QAbstractItemModel *m = p->Showgrid1->Grid1->model();
            if (listed)
                for (int r = 0; r < m->rowCount(); ++r)
                    *listed << m->index(r, 0).data().toString() + u'/' + m->index(r, 1).data().toString();
            if (row < 0) {
                p->Showgrid1->cancel();
                return;
            }
            p->Showgrid1->Grid1->setCurrentIndex(m->index(row, 0));
            p->Showgrid1->pick();
        });
    }
};

TEST_P(AddressWindows, GetaddrComposesFromPicksAndKeys)
{
    UiEnv ui;
    db::DataSession session(*db);
    ui::StdForms caller(QStringLiteral("sales"));
    caller.setSession(&session);
    QLineEdit field(&caller);
    field.setText(QStringLiteral("  舊 "));

    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<AddressEntryWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("地址輸入法"));
        EXPECT_EQ(w->keys.size(), 41);
        QStringList counties;
        pickRow(-1, &counties);
        w->citybtn->click();   // cancelled: nothing changes
        EXPECT_EQ(counties, (QStringList{QStringLiteral("台北市/"), QStringLiteral("基隆市/")}));   // by serial
        EXPECT_TRUE(w->text1->text().isEmpty());
        pickRow(0);
        w->citybtn->click();
        pickRow(0);
        w->areabtn->click();
        QStringList roads;
        pickRow(0, &roads);
        w->roadbtn->click();
        EXPECT_EQ(roads, QStringList{QStringLiteral("重慶南路一段/單全")});
        // One click per character, in order, on the key with that label: "1", "2", "號" append 12號
        // after the road.
        for (const QString &c : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("號")})
            for (QPushButton *b : w->keys)
                if (b->text() == c)
                    b->click();
        // Only the road's code 10045 stands in front; the county's 100 from the first pick is
        // gone.
        EXPECT_EQ(w->text1->text(), QStringLiteral("10045台北市中正區重慶南路一段12號"));
        EXPECT_EQ(w->text1->cursorPosition(), int(w->text1->text().size()));
        w->okbtn->click();
    });
    appendComposedAddress(&field, &caller);
    // The field's own text is trimmed before the address is added: "  舊 " becomes "舊" with no
    // blank between.
    EXPECT_EQ(field.text(), QStringLiteral("舊10045台北市中正區重慶南路一段12號"));

    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<AddressEntryWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        w->text1->setText(QStringLiteral("不要"));
        w->cancelbtn->click();
    });
    appendComposedAddress(&field, &caller);
    EXPECT_EQ(field.text(), QStringLiteral("舊10045台北市中正區重慶南路一段12號"));
}

TEST_P(AddressWindows, AddreditLoadsALevelAndSavesTheTickedRows)
{
    UiEnv ui;
    auto *w = new AddressEditWindow;
    // Lets the end of the test delete the window if it still exists; if closing already destroyed
    // it, the pointer is null and the delete does nothing.
    QPointer<AddressEditWindow> guard(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 6));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("全省地址維護處理"));
    EXPECT_FALSE(w->savebtn->isEnabled());
    db::Cursor *list = w->workingList();
    EXPECT_EQ(list->rowCount(), 1);   // one blank row

    // Districts of 台北市.
    pickRow(0);
    w->pickCounty();
    EXPECT_EQ(w->citybox->text(), QStringLiteral("台北市"));
    EXPECT_EQ(w->countySerial, QStringLiteral("100001"));
    // With a county and no district chosen, the level loaded is that county's districts, here the
    // single row 200001.
    w->loadbtn->click();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(w->savebtn->isEnabled());
    list->first();
    // Three kinds of row for the save: an existing one changed and ticked, a new one ticked, and a
    // new one left without a tick, which must not reach the table.
    list->setValue(u"name", QStringLiteral("中正區改"));
    list->setValue(u"tranmk", QVariant::fromValue(Decimal(1)));
    list->appendBlank();
    list->setValue(u"name", QStringLiteral("大同區"));
    list->setValue(u"tranmk", QVariant::fromValue(Decimal(1)));
    list->appendBlank();
    list->setValue(u"name", QStringLiteral("不存"));
    ui.boxes.answer(button::Yes);   // continue
    w->savebtn->click();
    EXPECT_FALSE(w->savebtn->isEnabled());
    EXPECT_EQ(list->rowCount(), 0);
    auto stored = db->selectTable(u"ADDR", {}, {{QStringLiteral("fatherno"), QStringLiteral("="), QStringLiteral("100001")}});
    QStringList names;
    for (stored->first(); !stored->eof(); stored->skip())
        names << stored->text(u"serno") + u'|' + stored->text(u"name");
    names.sort();
    // The changed row keeps its serial, and the new one gets the next number of its level, 200001
    // + 1 = 200002.
    EXPECT_EQ(names, (QStringList{QStringLiteral("200001|中正區改"), QStringLiteral("200002|大同區")}));

    // A level without entries: the message, and the window stays.
    w->districtSerial = QStringLiteral("200002");
    w->loadbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無此期間資料"));
    w->closebtn->click();
    QApplication::processEvents();
    delete guard.data();
}

QEVRA_UI_BOTH_BACKENDS(AddressWindows);

} // namespace
