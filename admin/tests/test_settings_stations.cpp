// Settings saved by several stations of one installation, and the counters,
// on both back ends.
#include "admin/counters.h"
#include "admin/defaultstore.h"
#include "admin/settingsform.h"
#include "database/locks.h"
#include "database/storelock.h"
#include "runtime/flags.h"
#include "runtime/storechanges.h"
#include "ui/tests/uifixture.h"

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::StoreTest;

namespace {

// Fixture for runs that share one installation folder. SetUp writes the store once through a
// short-lived run; the tests then start their own RunEnv objects on the same path, and station()
// supplies a second Database.
class Stations : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        home = test::freshDir(QStringLiteral("install"));
        ScopedRunEnv first{Installation(home)};
        // Set before Init, so that the hook is in place when the run first meets the still empty
        // folder.
        first.freshStore = [](RunEnv &e) { writeDefaultStore(e); };
        first.Init(1);
    }
    QString storeFile() const { return Installation(home).storeFile(); }

    QString home;
    ScopedScriptedMessages boxes;
};

} // namespace

TEST_P(Stations, TwoRunsSavingSetmarkAndBasemarkKeepBothChanges)
{
    db::Database *stationB = station();
    RunEnv a{Installation(home)}, b{Installation(home)};
    // Both runs start before either one saves. If b started after a's save it would already hold
    // the new value and the test would prove nothing.
    a.Init(1);
    b.Init(1);
    SettingsForm setmark(QStringLiteral("setmark"), a);
    SettingsForm basemark(QStringLiteral("basemark"), b);
    setmark.setShown(setmark.indexOf(1, QStringLiteral("[01]")), QStringLiteral("2"));
    basemark.setShown(basemark.indexOf(1, QStringLiteral("[01]")), QStringLiteral("26"));
    basemark.setShown(basemark.indexOf(1, QStringLiteral("[05]")), QStringLiteral("12345678"));

    {
        // The block ends before stationB locks below, so this lock is released by then.
        db::StoreLock lock(*db);
        EXPECT_FALSE(db::StoreLock::tryLock(*stationB)) << "the other station waits";
        ASSERT_TRUE(a.saveChanges(setmark.changes()));
    }
    // b read the store before a saved; its save keeps a's date setting.
    EXPECT_EQ(readStoredMark(storeFile(), u"", 31, 1), u"2") << "another station's change is readable at once";
    {
        db::StoreLock lock(*stationB);
        ASSERT_TRUE(b.saveChanges(basemark.changes()));
    }
    EXPECT_EQ(readStoredMark(storeFile(), u"", 31, 1), u"2");
    EXPECT_EQ(readStoredMark(storeFile(), u"", 249, 2), u"26");
    EXPECT_EQ(readStoredMark(storeFile(), u"", 253, 8), u"12345678");
    EXPECT_EQ(getNmark(b, u"", 249, 2), u"26") << "the writer's run takes its changes";
    EXPECT_EQ(getNmark(b, u"", 31, 1), u"0") << "and keeps its own copy of the rest until it starts again";

    RunEnv c{Installation(home)};
    c.Init(1);
    EXPECT_EQ(getNmark(c, u"", 31, 1), u"2");
    EXPECT_EQ(getNmark(c, u"", 249, 2), u"26");
    EXPECT_TRUE(db::StoreLock::tryLock(*stationB));
}

TEST_P(Stations, CountersAreWrittenLockedAndOnlyWhenWellFormed)
{
    tables({"SEQNO"});
    db::Database *other = station();
    CounterEdit pay(*db, QStringLiteral("SEQNO"), QStringLiteral("payseqno"));
    EXPECT_EQ(pay.current(), QString());
    // Typed in lower case, stored in upper case: a00012 comes back as A00012.
    EXPECT_EQ(pay.write(QStringLiteral("a00012")), CounterEdit::Result::Written) << "the first one makes the row";
    EXPECT_EQ(pay.current(), u"A00012");

    // The accepted form is one prefix character and five digits. A12 is too short, A0001X ends in
    // a letter, and A000123 has a digit too many. A refused write leaves the stored number alone.
    for (const char *bad : {"A12", "A0001X", "A 00012", "A000123", "中00012"})
        EXPECT_EQ(pay.write(QString::fromLatin1(bad)), CounterEdit::Result::Refused) << bad;
    EXPECT_EQ(pay.current(), u"A00012");
    EXPECT_TRUE(pay.wellFormed(QStringLiteral("000012"))) << "the fresh prefix is \"0\"";

    // Another counter of the same row: written into it, not a second row.
    CounterEdit salary(*other, QStringLiteral("SEQNO"), QStringLiteral("paymvseqno"));
    EXPECT_EQ(salary.write(QStringLiteral("B00003")), CounterEdit::Result::Written);
    EXPECT_EQ(db->selectTable(u"SEQNO")->rowCount(), 1);
    EXPECT_EQ(pay.current(), u"A00012");

    // Going down asks first, No first.
    boxes.clear();
    // The answer is queued before the write, because the question is asked inside it. From 12 down
    // to 5 counts as going back.
    boxes.answer(button::No);
    EXPECT_EQ(pay.write(QStringLiteral("A00005")), CounterEdit::Result::Declined);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].defaultButton, button::No);
    EXPECT_EQ(pay.current(), u"A00012");
    boxes.answer(button::Yes);
    EXPECT_EQ(pay.write(QStringLiteral("A00005")), CounterEdit::Result::Written);
    EXPECT_EQ(pay.current(), u"A00005");
    EXPECT_EQ(pay.write(QStringLiteral("A00005")), CounterEdit::Result::Unchanged);

    // The lock is given back: the other station can take a number.
    EXPECT_TRUE(other->locks().tryLockFile(QStringLiteral("SEQNO")));
    // Released again because the sales counter below writes to the same table.
    other->locks().unlockAll(QStringLiteral("SEQNO"));

    // Employee numbers by the serial length.
    ScopedRunEnv env{Installation(home)};
    env.Init(1);
    // Position 10 of string "3" sets the number of digits. With "7", E00001 has two too few and
    // E0000001 fits; a value that is no digit, such as X, gives a length of 0.
    setNmark(env, u"3", 10, u"7");
    CounterEdit sales(*db, QStringLiteral("SEQNO"), QStringLiteral("salesseqno"), CounterEdit::employeeDigits());
    EXPECT_EQ(sales.write(QStringLiteral("E00001")), CounterEdit::Result::Refused);
    EXPECT_EQ(sales.write(QStringLiteral("E0000001")), CounterEdit::Result::Written);
    setNmark(env, u"3", 10, u"X");
    EXPECT_EQ(CounterEdit::employeeDigits(), 0);
}

// A TEST_P suite runs nothing until it is instantiated.
QEVRA_UI_BOTH_BACKENDS(Stations);
