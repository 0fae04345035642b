// The dining-table button: its display rules, ordering with the in-ordering
// mark, and the table operations, through the demo host.
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "touch/kvtablebtn.h"
#include "touch/tablebtn.h"
#include "touch/tests/demohost.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

// Wraps a whole number as a Decimal variant, the type in which the tests read the numeric columns
// back.
QVariant dv(int v) { return QVariant::fromValue(Decimal(v)); }

// Fixture for dining tables kept one row each in tstable. Tests change rows in the database, load
// the area again, touch buttons by key and then compare both the row and the state of the button.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        host = std::make_unique<DemoHost>(*dbs.local, nullptr);
        // The line numbers are 1, 2 and 7. The gap shows that a split continues after the highest
        // number, with 8, and does not count rows.
        for (int k = 1; k <= 3; ++k)
            table(k, QStringLiteral("A0%1").arg(k), k == 3 ? 7 : k);
        // The area has already given out keys up to 12 although its highest table is 3, so new
        // tables must start at 13.
        ASSERT_NE(dbs.local->insertRow(u"tsarea", {{u"areano"_qs, u"A"_qs}, {u"imaxno"_qs, dv(12)}}), 0);
        // Comes after the inserts, because the button states are made from the rows found at this
        // moment.
        ASSERT_TRUE(host->loadTables(u"A"_qs));
    }
    // Adds one table to area A; values in more replace the defaults. The width of 120 and the use
    // time of 60 minutes are the base of the time bar tests. An assertion that fails here leaves
    // this helper, not the calling test.
    void table(int key, const QString &no, int line, const QVariantMap &more = {})
    {
        QVariantMap v{{u"areano"_qs, u"A"_qs}, {u"pkno"_qs, dv(key)}, {u"line_no"_qs, dv(line)},
                      {u"tableno"_qs, no}, {u"tbwidth"_qs, dv(120)}, {u"tbheight"_qs, dv(90)},
                      {u"usetime"_qs, dv(60)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        ASSERT_NE(dbs.local->insertRow(u"tstable", v), 0) << dbs.local->lastError().toStdString();
    }
    // Changes a table row and loads the area again, since light, bar and texts are worked out on
    // loading. At least one row must match, which catches a mistyped table number. Set the clock
    // and the settings before calling it.
    void set(const QString &no, const QVariantMap &values)
    {
        ASSERT_GE(host->data().update(u"tstable", values, {{u"tableno"_qs, u"="_qs, no}}), 1);
        ASSERT_TRUE(host->loadTables(u"A"_qs));
    }
    // Reads the row anew on each call and stands on its first record. To see a later change, call
    // it again.
    db::Cursor row(const QString &no)
    {
        auto c = host->data().select(u"tstable", {{u"tableno"_qs, u"="_qs, no}});
        c->first();
        return *c;
    }
    bool touch(int key) { return host->tableButton(key)->touch(); }
    // The key must be loaded, as the pointer is not checked. Where a table may be missing the
    // tests ask host->find() first.
    TableButtonState &state(int key) { return *host->find(key); }
    // The texts since the last clear(), so tests clear between steps to compare the whole list.
    QStringList shown() const { return ui::test::shownMessages(messages); }

    // The host works on dbs.local, hence this order: the host is destroyed before the databases.
    SalesDatabases dbs;
    std::unique_ptr<DemoHost> host;
    ScopedScriptedMessages messages;
};

} // namespace

// The text on a table: guests, then the amount if the setting allows it and it is not zero.
TEST(TableRules, GuestsAmountAndServiceCharge)
{
    MemorySettings s;
    s.set(u'7', 258, u"00010"_qs);
    s.set(u'7', 340, u"1"_qs);
    // With 00010 the amount grows by 10 %, so 1000 shows as 1100. A settled table shows the 1000
    // as it is, without the charge.
    EXPECT_EQ(tables::guestsText(4, 1000, u"用餐中"_qs, s), u"4人$1100"_qs);
    EXPECT_EQ(tables::guestsText(4, 1000, u"已結帳"_qs, s), u"4人$1000"_qs);
    EXPECT_EQ(tables::guestsText(4, 0, u"用餐中"_qs, s), u"4人"_qs);
    // With this setting off the amount disappears and just the guests remain, whatever the charge
    // setting says.
    s.set(u'7', 340, u"0"_qs);
    EXPECT_EQ(tables::guestsText(4, 1000, u"用餐中"_qs, s), u"4人"_qs);
}

// The plain calculations behind the time bar and the key lists, without a host or a database.
TEST(TableRules, SeatedMinutesAndFraction)
{
    EXPECT_EQ(tables::minutesSeated(u"11:12"_qs, QTime(12, 0)), 48);
    // A time later than now belongs to the day before: 30 minutes up to midnight and 10 after it.
    EXPECT_EQ(tables::minutesSeated(u"23:30"_qs, QTime(0, 10)), 40); // the seated time keeps its date
    EXPECT_EQ(tables::usedFraction(48, 60), Decimal::fromString(u"0.8"));
    // 49 / 60 is 0.81666..., cut after four places; rounding would give 0.8167.
    EXPECT_EQ(tables::usedFraction(49, 60), Decimal::fromString(u"0.8166"));
    // A table without a use time gives zero instead of a division by zero.
    EXPECT_EQ(tables::usedFraction(49, 0), Decimal());
    EXPECT_TRUE(tables::inKeyList(u",5,7"_qs, 7));
    // Keys are compared whole, so 7 is not found inside 17.
    EXPECT_FALSE(tables::inKeyList(u",5,17"_qs, 7));
}

// The light goes on past four fifths of the use time, and a second light has a threshold of its
// own in the settings.
TEST_F(TableTest, TimeBarWarnsPastTheThreshold)
{
    // The clock is fixed before the rows are loaded, because the minutes are counted during
    // loading.
    host->time = QTime(12, 0);
    set(u"A01"_qs, {{u"intime"_qs, u"11:12"_qs}, {u"nowcond"_qs, u"用餐中"_qs}});
    // 11:12 to 12:00 is 48 of 60 minutes. Reaching the threshold is not enough; one minute more,
    // 0.8166, turns the light on.
    EXPECT_FALSE(state(1).notelight); // exactly 0.8
    // 0.8 of the table's width of 120.
    EXPECT_DOUBLE_EQ(state(1).barWidth, 96);
    set(u"A01"_qs, {{u"intime"_qs, u"11:11"_qs}});
    EXPECT_TRUE(state(1).notelight);
    EXPECT_FALSE(state(1).notelight2);
    // 81 is a percentage: 0.8166 is past 0.81. The row is written again with the same time just to
    // have the state worked out anew.
    host->settingsStore.set(u'8', 360, u"81"_qs);
    set(u"A01"_qs, {{u"intime"_qs, u"11:11"_qs}});
    EXPECT_TRUE(state(1).notelight2);
}

// Three states in which a touch opens no order. Each gives its message and leaves the timer
// running.
TEST_F(TableTest, SettledReservedAndAnotherTerminalsMark)
{
    set(u"A01"_qs, {{u"nowcond"_qs, u"已結帳"_qs}});
    EXPECT_FALSE(touch(1));
    EXPECT_EQ(shown(), QStringList{u"請先清桌後,再行點餐!"_qs});
    EXPECT_TRUE(host->timerOn);
    EXPECT_TRUE(host->orders.isEmpty());

    messages.clear();
    set(u"A02"_qs, {{u"nowcond"_qs, u"保留中"_qs}});
    touch(2);
    EXPECT_EQ(shown(), QStringList{u"本桌保留中,無法執行點餐作業!"_qs});
    EXPECT_TRUE(host->timerOn);

    messages.clear();
    set(u"A03"_qs, {{u"opmark"_qs, 1}, {u"opuser"_qs, u"T9"_qs}});
    // A mark held by another terminal also stops the order, but unlike the settled table it
    // returns true. The message names the holder, so the result alone does not say whether an
    // order was opened.
    EXPECT_TRUE(touch(3));
    EXPECT_EQ(shown(), QStringList{u"目前此桌T9已在點餐中"_qs});
    EXPECT_TRUE(host->orders.isEmpty());
    EXPECT_TRUE(host->timerOn);
}

// The row carries opmark and the terminal's name while the order screen is open, and the touch
// takes the mark off again unless it was there before.
TEST_F(TableTest, OrderingHoldsTheMarkOnlyWhileTheOrderIsOpen)
{
    host->time = QTime(18, 5);
    // A key left over from an earlier operation; ordering must set it back to 0.
    host->tableModes().poldpkno = 2;
    QString markDuringOrder;
    // Runs while the order is open, the one moment at which the mark can be seen in the database.
    // It also writes what an order would leave behind, so that the refresh after the order has
    // something new to read.
    host->onOrder = [&](const TableOrderRequest &) {
        const db::Cursor r = row(u"A01"_qs);
        markDuringOrder = r.text(u"opuser") + QString::number(Decimal::fromVariant(r.value(u"opmark")).toLongLong());
        host->data().update(u"tstable", {{u"nowcond"_qs, u"用餐中"_qs}, {u"intime"_qs, u"18:05"_qs},
                                         {u"inpeople"_qs, 4}, {u"tamount"_qs, 1000}},
                            {{u"tableno"_qs, u"="_qs, u"A01"_qs}});
    };
    host->settingsStore.set(u'7', 258, u"00010"_qs);
    host->settingsStore.set(u'7', 340, u"1"_qs);
    ASSERT_TRUE(touch(1));
    ASSERT_EQ(host->orders.size(), 1);
    EXPECT_EQ(host->orders[0].tableno, u"A01"_qs);
    EXPECT_EQ(host->orders[0].time, u"18:05"_qs);
    EXPECT_EQ(host->orders[0].waiter, u"W01"_qs);
    // Terminal T1 followed by the mark 1.
    EXPECT_EQ(markDuringOrder, u"T11"_qs);
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"opmark")), Decimal(0));
    // The button shows the values written during the order: 4 guests and 1000 with the 10 %
    // charge.
    EXPECT_EQ(state(1).tbinpno, u"4人$1100"_qs);
    EXPECT_EQ(state(1).pnowcond, u"用餐中"_qs);
    EXPECT_EQ(host->tableModes().poldpkno, Decimal(0));
    EXPECT_TRUE(host->timerOn);

    // This terminal's own mark: the order opens and the mark stays.
    set(u"A02"_qs, {{u"opmark"_qs, 1}, {u"opuser"_qs, u"T1"_qs}});
    // The handler above writes to A01 and has to go before another table is touched.
    host->onOrder = nullptr;
    ASSERT_TRUE(touch(2));
    EXPECT_EQ(host->orders.size(), 2);
    // The mark was this terminal's own before the touch, so ending the order does not clear it.
    EXPECT_EQ(Decimal::fromVariant(row(u"A02"_qs).value(u"opmark")), Decimal(1));

    // A blank waiter: the message, no order, the button still refreshed.
    host->onWaiter = [](bool) { return WaiterChoice{}; };
    ASSERT_TRUE(touch(3));
    EXPECT_EQ(host->orders.size(), 2);
    EXPECT_TRUE(shown().contains(u"請輸入正確的資訊"_qs));

    // In local mode the lock command has no effect and keeps its text.
    host->onWaiter = nullptr;
    // The server test shows the other side: there the same command locks the table and is then
    // cleared.
    host->tableModes().command = u"鎖定處理"_qs;
    ASSERT_TRUE(touch(3));
    EXPECT_EQ(host->tableModes().command, u"鎖定處理"_qs);
    EXPECT_EQ(host->orders.size(), 3);
}

// A change takes two touches, first the table with the sale and then the target. The sale number
// and the old key are held in the table modes between them.
TEST_F(TableTest, ChangeMovesTheSaleAndTheStateInOneStep)
{
    set(u"A01"_qs, {{u"nowcond"_qs, u"用餐中"_qs}, {u"intime"_qs, u"12:00"_qs}, {u"inpeople"_qs, 3},
                    {u"tamount"_qs, 450}, {u"prncond"_qs, 1}});
    // The open sale is tied to its table by deskno alone; that column is what the change rewrites.
    ASSERT_NE(dbs.local->insertRow(u"toutp", {{u"deskno"_qs, u"A01"_qs}, {u"tradeno"_qs, u"S0001"_qs}}), 0);
    host->tableModes().pcmdtype = 3;
    // A target chosen first without a sale: refused, mode back to normal.
    EXPECT_TRUE(touch(2));
    EXPECT_EQ(shown(), QStringList{u"本桌無點餐資料,不須執行換桌作業!"_qs});
    EXPECT_EQ(host->tableModes().pcmdtype, 0);
    EXPECT_TRUE(host->timerOn);

    messages.clear();
    // The refusal ended the mode, so it has to be chosen again.
    host->tableModes().pcmdtype = 3;
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(host->tableModes().poldtradeno, u"S0001"_qs);
    EXPECT_EQ(state(1).frame, Frame::Chosen);
    // The timer rests while a table is chosen and runs again once the change is done.
    EXPECT_FALSE(host->timerOn);
    ASSERT_TRUE(touch(2));
    // The question comes first and is answered with yes here; the second text follows once the
    // data has moved.
    EXPECT_EQ(shown(), (QStringList{u"確定換桌至A02?"_qs, u"換桌完成!"_qs}));
    auto sale = dbs.local->selectTable(u"toutp");
    sale->first();
    EXPECT_EQ(sale->text(u"deskno"), u"A02"_qs);
    EXPECT_EQ(row(u"A02"_qs).text(u"nowcond"), u"用餐中"_qs);
    EXPECT_EQ(row(u"A02"_qs).text(u"intime"), u"12:00"_qs);
    EXPECT_EQ(Decimal::fromVariant(row(u"A02"_qs).value(u"tamount")), Decimal(450));
    // The old table is emptied, not just copied: state and guests are gone, and so are the frame
    // and the print light that came from prncond.
    EXPECT_EQ(row(u"A01"_qs).text(u"nowcond"), QString());
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"inpeople")), Decimal(0));
    EXPECT_EQ(state(1).frame, Frame::None);
    EXPECT_FALSE(state(1).prnlight);
    EXPECT_EQ(host->tableModes().pcmdtype, 0);
    EXPECT_EQ(host->tableModes().poldpkno, Decimal(0));
    EXPECT_TRUE(host->timerOn);
}

// In mode 4 a touch splits a whole table and puts a split one back together, so the same mode is
// set for both directions.
TEST_F(TableTest, SplitTakesKeysAfterTheAreasHighestAndUndoes)
{
    host->tableModes().pcmdtype = 4;
    // Answers the split dialog. The first row is the main table itself with its new place and size
    // and gets no new key; the two others become new tables.
    host->onSplit = [](const SplitRequest &r, QList<SplitRow> &rows) {
        EXPECT_EQ(r.mainTableno, u"A01"_qs);
        rows << SplitRow{u"A01"_qs, 10, 10, 60, 90, 0, 0, 0} << SplitRow{u"A01-1"_qs, 10, 80, 60, 90, 2, 0, 0}
             << SplitRow{u"A01-2"_qs, 10, 150, 60, 90, 3, 0, 0};
        return true;
    };
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(shown(), QStringList{u"A01拆桌作業完成!"_qs});
    // The area's counter stood at 12, so the members get 13 and 14, and the counter is moved to 14
    // with them. Line numbers go on from 7 to 8 and 9.
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-1"_qs).value(u"pkno")), Decimal(13));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-2"_qs).value(u"pkno")), Decimal(14));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-1"_qs).value(u"line_no")), Decimal(8));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-2"_qs).value(u"line_no")), Decimal(9));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-2"_qs).value(u"tbpamt")), Decimal(3));
    auto area = dbs.local->selectTable(u"tsarea");
    area->first();
    EXPECT_EQ(Decimal::fromVariant(area->value(u"imaxno")), Decimal(14));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"tablebind")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"actleft")), Decimal(10));
    // Checked before use: the new tables must have buttons at once, without loading the area
    // again.
    ASSERT_NE(host->find(13), nullptr);
    EXPECT_EQ(host->find(14)->tbname, u"A01-2"_qs);
    EXPECT_EQ(host->find(14)->tbinpno, u"0人"_qs);
    EXPECT_EQ(host->tableModes().pcmdtype, 0);
    EXPECT_TRUE(host->timerOn);

    // Undo: only from the main table, and not while a member has an open sale.
    messages.clear();
    host->tableModes().pcmdtype = 4;
    // Touching a member is answered with a hint and keeps the mode, so the main table can be
    // touched next.
    EXPECT_TRUE(touch(13));
    EXPECT_EQ(shown(), QStringList{u"還原拆桌請點選主桌,請重新選擇"_qs});
    EXPECT_EQ(host->tableModes().pcmdtype, 4);
    ASSERT_NE(dbs.local->insertRow(u"toutp", {{u"deskno"_qs, u"A01-2"_qs}, {u"tradeno"_qs, u"S9"_qs}}), 0);
    messages.clear();
    // The question is asked before the open sale is found. Nothing is undone then, not even for
    // the member without a sale.
    touch(1);
    EXPECT_EQ(shown(), (QStringList{u"確定執行還原拆桌處理?"_qs, u"桌位A01-2尚有點餐資料,無法取消拆桌!"_qs}));
    EXPECT_NE(host->find(14), nullptr);

    dbs.local->exec(u"DELETE FROM \"toutp\""_qs);
    messages.clear();
    host->tableModes().pcmdtype = 4;
    touch(1);
    EXPECT_EQ(shown(), (QStringList{u"確定執行還原拆桌處理?"_qs, u"桌位併桌已取消完成!"_qs}));
    // Undoing removes the members from the screen and from the table, which is back to its three
    // rows, and clears the marks of the main table.
    EXPECT_EQ(host->find(13), nullptr);
    EXPECT_EQ(host->find(14), nullptr);
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"tablebind")), Decimal(0));
    EXPECT_EQ(Decimal::fromVariant(row(u"A01"_qs).value(u"kvmark")), Decimal(0));
    EXPECT_EQ(dbs.local->selectTable(u"tstable")->rowCount(), 3);

    // Keys go on rising: the next split starts at 15.
    messages.clear();
    host->tableModes().pcmdtype = 4;
    ASSERT_TRUE(touch(1));
    // 13 and 14 are not given out a second time, although their rows are gone.
    EXPECT_EQ(Decimal::fromVariant(row(u"A01-1"_qs).value(u"pkno")), Decimal(15));
}

// The modes that collect tables in a key list, each key with a comma before it, and the ways a
// mode comes to an end.
TEST_F(TableTest, ClearChoosesAJoinReserveListsTwiceAndModesEnd)
{
    set(u"A02"_qs, {{u"tablebind"_qs, 1}, {u"btableno"_qs, u"A01"_qs}});
    set(u"A01"_qs, {{u"tablebind"_qs, 1}});
    host->tableModes().pcmdtype = 1;
    ASSERT_TRUE(touch(1));
    // A02 names A01 as its main table, so one touch on A01 takes both keys and frames both
    // buttons.
    EXPECT_EQ(host->tableModes().ppklist, u",1,2"_qs);
    EXPECT_EQ(state(2).frame, Frame::Chosen);
    touch(1);
    EXPECT_EQ(shown(), QStringList{u"本桌已選入,不必重覆選取"_qs});
    // A table chosen twice is refused, but choosing goes on and the timer stays off.
    EXPECT_FALSE(host->timerOn);

    host->tableModes().ppklist.clear();
    host->tableModes().pcmdtype = 2;
    touch(3);
    touch(3);
    // This mode does not look for duplicates: two touches give the key twice.
    EXPECT_EQ(host->tableModes().ppklist, u",3,3"_qs);

    // A mode the button does not know ends and lets the timer run.
    host->tableModes().pcmdtype = 9;
    touch(3);
    EXPECT_TRUE(host->timerOn);
    EXPECT_EQ(host->tableModes().pcmdtype, 0);

    // Without their rights clear, change and split are refused and end the mode.
    for (auto [right, mode] : {std::pair{Right::ClearTable, 1}, {Right::ChangeTable, 3}, {Right::SplitTable, 4}}) {
        // Replaces the whole set, so just one right is missing in each round. The mode is set
        // again each time because the refusal ended it.
        host->deniedRights = {int(right)};
        host->tableModes().pcmdtype = mode;
        messages.clear();
        EXPECT_FALSE(touch(3)) << mode;
        EXPECT_EQ(shown(), QStringList{u"權限不足,無法執行此作業!"_qs});
        EXPECT_EQ(host->tableModes().pcmdtype, 0);
        EXPECT_TRUE(host->timerOn);
    }
}

namespace {

// Fixture for tables whose state lies in one row per area. The table's key is part of the column
// name: the time of table 1 is in ttime1, its guests in tmqty1 and its amount in tamo1.
class AreaTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        host = std::make_unique<DemoHost>(*dbs.local, nullptr);
        host->areaStateTables = true;
        host->tableModes().pnowareano = u"A"_qs;
        // There are no tstable rows to load here, so the buttons are added by hand with key and
        // number.
        for (int k : {1, 2}) {
            TableButtonState *b = host->add(k);
            b->pnowtableno = QStringLiteral("A0%1").arg(k);
        }
        // Table 1 has been in use since 11:30; the columns of table 2 stay empty. Area B gets an
        // empty row, which a change needs as its target.
        ASSERT_NE(dbs.local->insertRow(u"tstable_area", {{u"areano"_qs, u"A"_qs}, {u"usetime"_qs, 60},
                                                         {u"ttime1"_qs, u"11:30"_qs}, {u"tmqty1"_qs, 2},
                                                         {u"tamo1"_qs, 300}}),
                  0);
        ASSERT_NE(dbs.local->insertRow(u"tstable_area", {{u"areano"_qs, u"B"_qs}}), 0);
    }
    bool touch(int key) { return host->tableButton(key)->touch(); }
    // Reads the row of one area anew; call it again after a change.
    db::Cursor area(const char *a)
    {
        auto c = host->data().select(u"tstable_area", {{u"areano"_qs, u"="_qs, QString::fromLatin1(a)}});
        c->first();
        return *c;
    }
    SalesDatabases dbs;
    std::unique_ptr<DemoHost> host;
    ScopedScriptedMessages messages;
};

} // namespace

// The touch reads the columns of its own key and turns them into the texts and the bar of the
// button.
TEST_F(AreaTableTest, OrderingShowsTheAreaColumnsInTheInterfaceLanguage)
{
    host->time = QTime(12, 0);
    ASSERT_TRUE(touch(1));
    TableButtonState &b = *host->find(1);
    EXPECT_EQ(b.tbnowcond, u"用餐中"_qs);
    EXPECT_EQ(b.tbinpno, u"2人$300"_qs);
    // 11:30 to 12:00 is 30 of 60 minutes, one half.
    EXPECT_DOUBLE_EQ(b.barWidth, 50);
    // value(0) gives an empty request if no order was made, so the check fails without reading
    // past the list.
    EXPECT_EQ(host->orders.value(0).waiter, u"amy"_qs);
    // Switches the interface language; the same state then reads Dine In on the next touch.
    host->settingsStore.set(u'0', 97, u"!"_qs);
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(b.pnowcond, u"Dine In"_qs);
    ASSERT_TRUE(touch(2));
    // Empty columns make a free table: no guests and no state text.
    EXPECT_EQ(host->find(2)->tbinpno, u"0人"_qs);
    EXPECT_TRUE(host->find(2)->tbnowcond.isEmpty());

    // Modes the button does not serve end and let the timer run.
    for (int mode : {2, 4, 5, 6, 8}) {
        host->tableModes().pcmdtype = mode;
        // Turned off first, so that a timer found running must have been started by the touch.
        host->timerOn = false;
        touch(2);
        EXPECT_TRUE(host->timerOn) << mode;
        EXPECT_EQ(host->tableModes().pcmdtype, 0);
    }
    // The key becomes part of a column name, so a fraction, zero and a key far too large give an
    // empty name, while 12 gives ttime12.
    EXPECT_TRUE(KvTableTouch::column(*host, u"ttime"_qs, Decimal::fromString(u"1.5")).isEmpty());
    EXPECT_TRUE(KvTableTouch::column(*host, u"ttime"_qs, 0).isEmpty());
    EXPECT_TRUE(KvTableTouch::column(*host, u"ttime"_qs, 100000).isEmpty());
    EXPECT_EQ(KvTableTouch::column(*host, u"ttime"_qs, 12), u"ttime12"_qs);
}

// The edge of the button is the container: a click there colours the state
// text and orders nothing; the touch area inside it orders.
TEST_F(AreaTableTest, AClickOnTheContainerColoursTheStateText)
{
    TableButton *w = host->tableButton(1);
    ASSERT_TRUE(w);
    w->resize(120, 90);
    TableButtonState &b = *host->find(1);
    // Draws the button and counts nearly pure green pixels. The limits leave room for the smoothed
    // edges of the letters. This shows that the colour is painted and not just stored.
    auto greenPixels = [&] {
        const QImage img = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 80 && c.blue() < 80;
            }
        return n;
    };
    // The blank at the end is meant: the state must be recognised as settled all the same.
    b.tbnowcond = u"已結帳 "_qs;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(1, 45));
    EXPECT_EQ(b.tbnowcondColor, QColor(0, 255, 0));
    EXPECT_GT(greenPixels(), 0);
    EXPECT_TRUE(host->orders.isEmpty()) << "the edge is not the touch";
    b.tbnowcond = u"用餐中"_qs;
    // Two pixels above the lower edge, still on the container. Any other state sets the colour
    // back to black.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(60, w->height() - 2));
    EXPECT_EQ(b.tbnowcondColor, QColor(0, 0, 0));
    EXPECT_EQ(greenPixels(), 0);
    EXPECT_TRUE(host->orders.isEmpty());
    // The centre lies in the touch area, so this click is the first to make an order.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    EXPECT_EQ(host->orders.size(), 1);
    EXPECT_EQ(b.tbnowcondColor, QColor(0, 0, 0)) << "a touch leaves the colour";
}

// The areas of source and target may differ, so the columns move from one row to another and from
// one key to another: ttime1 of A becomes ttime2 of B.
TEST_F(AreaTableTest, ChangeMovesColumnsToTheTargetsOwnArea)
{
    ASSERT_NE(dbs.local->insertRow(u"toutp", {{u"deskno"_qs, u"A01"_qs}, {u"tradeno"_qs, u"S1"_qs}}), 0);
    host->find(1)->pnowcond = u"用餐中"_qs;
    host->tableModes().pcmdtype = 3;
    ASSERT_TRUE(touch(1));
    // The target is shown in area B (the panel switched areas).
    host->tableModes().pnowareano = u"B"_qs;
    // The current area is B by now, yet the values are taken from A, so the source area must be
    // kept from the first touch.
    ASSERT_TRUE(touch(2));
    EXPECT_EQ(messages.shown().last().message, u"換桌完成!"_qs);
    // The source columns are emptied in the same step that fills those of the target.
    EXPECT_TRUE(area("A").text(u"ttime1").isEmpty());
    EXPECT_EQ(Decimal::fromVariant(area("A").value(u"tamo1")), Decimal(0));
    EXPECT_EQ(area("B").text(u"ttime2"), u"11:30"_qs);
    EXPECT_EQ(Decimal::fromVariant(area("B").value(u"tmqty2")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(area("B").value(u"tamo2")), Decimal(300));
    EXPECT_TRUE(host->find(1)->pnowcond.isEmpty());
    EXPECT_EQ(host->tableModes().pcmdtype, 0);

    // A missing area row: nothing moves, the sale stays where it was.
    messages.clear();
    host->tableModes().pnowareano = u"B"_qs;
    host->find(2)->pnowcond = u"用餐中"_qs;
    host->tableModes().pcmdtype = 3;
    ASSERT_NE(dbs.local->insertRow(u"toutp", {{u"deskno"_qs, u"A02"_qs}, {u"tradeno"_qs, u"S2"_qs}}), 0);
    ASSERT_TRUE(touch(2));
    // There is no row for area C. It is set after the first touch, so the source is still found in
    // B and only the target is missing.
    host->tableModes().pnowareano = u"C"_qs;
    // The target has to be free, or the touch could be refused for another reason than the missing
    // row.
    host->find(1)->pnowcond.clear();
    EXPECT_FALSE(touch(1));
    EXPECT_EQ(messages.shown().last().message, u"桌區資料不存在,無法執行換桌作業!"_qs);
    EXPECT_EQ(area("B").text(u"ttime2"), u"11:30"_qs);
    // Two sales are in the table by now, so the row is picked by its number.
    auto sale = dbs.local->selectTable(u"toutp", {}, {{u"tradeno"_qs, u"="_qs, u"S2"_qs}});
    sale->first();
    EXPECT_EQ(sale->text(u"deskno"), u"A02"_qs);
}

// The lock on settlement works on the server only. One command locks or unlocks depending on the
// state of the table, and the second half repeats the change of table there.
TEST(TableServer, LockToggleMarkAndChangeOnPostgres)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    ScopedScriptedMessages messages;
    DemoHost host(*dbs.local, dbs.server.get());
    host.server = true;
    for (int k : {1, 2})
        ASSERT_NE(dbs.server->insertRow(u"jq_tstable", {{u"areano"_qs, u"A"_qs}, {u"pkno"_qs, k}, {u"line_no"_qs, k},
                                                        {u"tableno"_qs, QStringLiteral("A0%1").arg(k)},
                                                        {u"usetime"_qs, 60}}),
                  0)
            << dbs.server->lastError().toStdString();
    ASSERT_TRUE(host.loadTables(u"A"_qs));
    // Reads the lock from the database at each call, because the tests are about the stored value
    // and not the button.
    auto paylock = [&] {
        auto c = host.data().select(u"tstable", {{u"tableno"_qs, u"="_qs, u"A01"_qs}});
        c->first();
        return Decimal::fromVariant(c->value(u"paylock"));
    };
    // The lock command locks an open table; the order does not open.
    host.tableModes().command = u"鎖定處理"_qs;
    ASSERT_TRUE(host.tableButton(1)->touch());
    EXPECT_EQ(paylock(), Decimal(1));
    EXPECT_TRUE(host.orders.isEmpty());
    EXPECT_EQ(messages.shown().last().message, u"A01用餐結帳鎖定,目前無法再加點餐!"_qs);
    // The command holds for one touch. It has to be set again before the next try.
    EXPECT_TRUE(host.tableModes().command.isEmpty());
    // Locked: refused; the command again unlocks and orders at once.
    ASSERT_TRUE(host.tableButton(1)->touch());
    EXPECT_EQ(messages.shown().last().message, u"A01目前此桌用餐結帳鎖定,無法加點餐!"_qs);
    host.tableModes().command = u"鎖定處理"_qs;
    // The order opens in the same touch that unlocks, so the count goes from none to one.
    ASSERT_TRUE(host.tableButton(1)->touch());
    EXPECT_EQ(paylock(), Decimal(0));
    EXPECT_EQ(host.orders.size(), 1);
    // Without the right the lock stays as it is.
    host.deniedRights.insert(int(Right::SettlementLock));
    host.tableModes().command = u"鎖定處理"_qs;
    // Neither the lock nor the order happens when the right is missing.
    host.tableButton(1)->touch();
    EXPECT_EQ(paylock(), Decimal(0));
    EXPECT_EQ(host.orders.size(), 1);

    // A change on the server: the sale and the state move in one transaction.
    host.deniedRights.clear();
    ASSERT_GE(host.data().update(u"tstable", {{u"nowcond"_qs, u"用餐中"_qs}, {u"inpeople"_qs, 2}},
                                 {{u"tableno"_qs, u"="_qs, u"A01"_qs}}),
              1);
    ASSERT_NE(dbs.server->insertRow(u"jq_toutp", {{u"deskno"_qs, u"A01"_qs}, {u"tradeno"_qs, u"S1"_qs}}), 0);
    // The rows were changed behind the buttons, so the area is loaded before the change is
    // started.
    ASSERT_TRUE(host.loadTables(u"A"_qs));
    host.tableModes().pcmdtype = 3;
    ASSERT_TRUE(host.tableButton(1)->touch());
    ASSERT_TRUE(host.tableButton(2)->touch());
    EXPECT_EQ(messages.shown().last().message, u"換桌完成!"_qs);
    auto target = host.data().select(u"tstable", {{u"tableno"_qs, u"="_qs, u"A02"_qs}});
    target->first();
    EXPECT_EQ(target->text(u"nowcond"), u"用餐中"_qs);
    auto sale = host.data().select(u"toutp", {});
    sale->first();
    EXPECT_EQ(sale->text(u"deskno"), u"A02"_qs);
}

// With this setting a touch also starts the program of the second screen, and the autoexit value
// in scr2_data decides whether it needs starting.
TEST_F(TableTest, TwoScreenModeStartsTheSecondScreenOnce)
{
    host->settingsStore.set(u'3', 91, u"2"_qs);
    // Dropped on purpose: the touch must create the table and its single row by itself.
    ASSERT_TRUE(dbs.local->dropTable(u"scr2_data"));
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(host->starter.started, QStringList{u"/opt/sales/qbscreen2"_qs});
    auto screen = dbs.local->selectTable(u"scr2_data");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->rowCount(), 1);
    screen->first();
    EXPECT_EQ(screen->value(u"autoexit").toInt(), 1);
    // autoexit is still 1, which counts as running, so nothing is started. The value -1 below
    // brings the second start.
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(host->starter.started.size(), 1);
    dbs.local->exec(u"UPDATE \"scr2_data\" SET \"autoexit\"=-1"_qs);
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(host->starter.started.size(), 2);

    // The real starter takes only an absolute path to a program.
    DetachedStarter real;
    // A bare name, a path that does not exist and an empty string are refused, so no process is
    // started here.
    EXPECT_FALSE(real.startDetached(u"qbscreen2.exe"_qs));
    EXPECT_FALSE(real.startDetached(u"/nonexistent/qbscreen2"_qs));
    EXPECT_FALSE(real.startDetached(QString()));
}

// First the layout mode, where a touch frames a table instead of ordering, then joining, where
// mode 5 and mode 6 treat a table in use differently.
TEST_F(TableTest, LayoutFramesOneTableAndJoinsByMode)
{
    for (int k : {1, 2})
        state(k).prunmode = 1;
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(state(1).frame, Frame::Layout);
    // The frame moves: the table framed before, kept in pprepkno, loses it, so one table at a time
    // is framed.
    ASSERT_TRUE(touch(2));
    EXPECT_EQ(state(1).frame, Frame::None);
    EXPECT_EQ(state(2).frame, Frame::Layout);
    EXPECT_EQ(host->tableModes().pprepkno, Decimal(2));
    // While a table is being moved a touch must not frame it.
    host->tableModes().ptablemove = true;
    ASSERT_TRUE(touch(1));
    EXPECT_EQ(state(1).frame, Frame::None);
    // Back to normal first, as a button in layout mode would not take part in the join.
    for (int k : {1, 2})
        state(k).prunmode = 0;

    // Join: a table in use joins only for settlement.
    set(u"A02"_qs, {{u"nowcond"_qs, u"用餐中"_qs}});
    host->tableModes().pcmdtype = 5;
    ASSERT_TRUE(touch(1));
    // The first touch names the main table. It is not in the key list, which holds just the tables
    // joined to it.
    EXPECT_EQ(host->tableModes().paddtableno, u"A01"_qs);
    EXPECT_EQ(state(1).frame, Frame::Chosen);
    touch(2);
    EXPECT_EQ(shown().last(), u"本桌用餐中無法執行併桌作業,請重新選擇"_qs);
    // The refused table must not enter the list.
    EXPECT_TRUE(host->tableModes().ppklist.isEmpty());
    host->tableModes().pcmdtype = 6;
    touch(2);
    EXPECT_EQ(host->tableModes().ppklist, u",2"_qs);
    EXPECT_EQ(state(2).frame, Frame::Joined);
    // The mode goes on after a table is joined, so more can be added.
    EXPECT_EQ(host->tableModes().pcmdtype, 6);
}
