// Two stations on one record: a record deleted on one while the other saves
// its lines leaves no line without its record, in either order; a new key two
// stations both found free is stored once.
#include "database/locks.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "ui/cmdmenu.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/tests/orgfixture.h"

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

class RecordStations : public qevra::ui::test::OrgStoreTest {
protected:
    void fill() override
    {
        for (const char *o : {"O1", "O2", "O3"})
            insert("DEPTORG", {{"orgno", o}, {"orgname", QStringLiteral("組織") + QLatin1String(o)}});
        for (int i = 1; i <= 3; ++i)
            insert("DORGITEM", {{"orgno", "O2"}, {"line_no", QVariant::fromValue(Decimal(i))},
                                {"deptno", QStringLiteral("D0%1").arg(i)}});
    }
    // A station's organisation window data, on the record `key` with its lines.
    struct Station {
        explicit Station(db::Database &db)
            : session(db), records(session, qevra::ui::test::orgRecords())
        {
        }
        bool on(const QString &key)
        {
            if (!records.open() || !records.findKey(key))
                return false;
            records.requeryItems();
            return true;
        }
        void addLine(const char *deptno)
        {
            db::Cursor *lines = records.item(0);
            lines->appendBlank();
            lines->setValue(u"orgno", records.currentKey());
            lines->setValue(u"line_no", QVariant::fromValue(Decimal(9)));
            lines->setValue(u"deptno", QString::fromLatin1(deptno));
        }
        db::DataSession session;
        RecordSet records;
    };
    int count(const char *table, const QString &orgno)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE orgno = ?")
                                     .arg(db::Database::quote(QString::fromLatin1(table))),
                                 {orgno});
        return c ? c->value(0).toInt() : -1;
    }
};

// B deletes the record first: A's lines find no record and nothing is written.
TEST_P(RecordStations, LinesSavedAfterTheRecordWasDeletedAreRefused)
{
    UiEnv ui;
    Station a(*db), b(*station());
    ASSERT_TRUE(a.on(u"O2"_qs) && b.on(u"O2"_qs));
    ASSERT_TRUE(b.records.deleteCurrent());
    EXPECT_EQ(count("DEPTORG", u"O2"_qs), 0);

    a.addLine("D09");
    a.records.item(0)->first();
    a.records.item(0)->setValue(u"deptno", u"D07"_qs);
    EXPECT_EQ(a.records.save(), u"01111111111"_qs);
    EXPECT_EQ(a.records.lastFailure(), SaveFailure::HeaderGone);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 0);
    EXPECT_TRUE(a.records.item(0)->hasChanges()); // the edits stay for the clerk
}

// A saves a line first: B's delete, which read the lines before, removes it too.
TEST_P(RecordStations, ADeleteRemovesLinesAddedElsewhereSinceItRead)
{
    UiEnv ui;
    Station a(*db), b(*station());
    ASSERT_TRUE(a.on(u"O2"_qs) && b.on(u"O2"_qs));
    ASSERT_EQ(b.records.item(0)->rowCount(), 3);
    a.addLine("D09");
    ASSERT_EQ(a.records.save(), u"11111111111"_qs);
    ASSERT_EQ(count("DORGITEM", u"O2"_qs), 4);

    ASSERT_TRUE(b.records.deleteCurrent());
    EXPECT_EQ(count("DEPTORG", u"O2"_qs), 0);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 0);
    EXPECT_EQ(b.records.item(0)->rowCount(), 0);
    EXPECT_EQ(count("DEPTORG", u"O1"_qs) + count("DEPTORG", u"O3"_qs), 2);
}

// The save waits for the record's lock that a delete holds, and a held lock
// refuses the save (nothing written) instead of letting it past the delete.
TEST_P(RecordStations, ASaveOfLinesTakesTheRecordsLock)
{
    UiEnv ui;
    Station a(*db);
    db::Database *other = station();
    ASSERT_TRUE(a.on(u"O2"_qs));
    const qint64 recno = a.records.main()->recno();
    ASSERT_TRUE(other->locks().tryLockRow(u"DEPTORG"_qs, recno));
    a.addLine("D09");
    EXPECT_EQ(a.records.save(), u"01111111111"_qs);
    EXPECT_EQ(a.records.lastFailure(), SaveFailure::Locked);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 3);
    other->locks().unlockAll(u"DEPTORG"_qs);
    EXPECT_EQ(a.records.save(), u"11111111111"_qs);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 4);
    EXPECT_FALSE(db->locks().holdsAny(u"DEPTORG"_qs)); // taken for the save only
}

// Both stations found X3 free; the second save is told as the key box tells
// it, keeps its edits and stores nothing.
TEST_P(RecordStations, ANewKeyTwoStationsFoundFreeIsStoredOnce)
{
    UiEnv ui;
    Station a(*db), b(*station());
    ASSERT_TRUE(a.on(u"O1"_qs) && b.on(u"O1"_qs));
    StdForms w(QStringLiteral("org"));
    auto *bar = new CmdMenu(&w);
    bar->setRecords(&b.records);
    w.openWindow(StdForms::OpenArgs::other());

    a.records.appendBlank();
    a.records.main()->setValue(u"orgno", u"X3"_qs);
    a.records.main()->setValue(u"orgname", u"甲站的"_qs);
    a.addLine("D01");
    bar->newbtn->click();
    b.records.main()->setValue(u"orgno", u"X3"_qs);
    b.records.main()->setValue(u"orgname", u"乙站的"_qs);
    b.addLine("D02");

    ASSERT_EQ(a.records.save(), u"11111111111"_qs);
    ui.boxes.clear();
    bar->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"此編號已存在檔內"_qs});
    EXPECT_EQ(b.records.lastFailure(), SaveFailure::KeyExists);
    EXPECT_EQ(w.pcondflag(), 1); // still adding, the entries kept
    EXPECT_EQ(b.records.main()->text(u"orgname"), u"乙站的"_qs);
    EXPECT_EQ(b.records.item(0)->rowCount(), 1);

    EXPECT_EQ(count("DEPTORG", u"X3"_qs), 1);
    const auto stored = db->query(QStringLiteral("SELECT orgname FROM \"DEPTORG\" WHERE orgno = 'X3'"));
    ASSERT_TRUE(stored && stored->rowCount() == 1);
    EXPECT_EQ(stored->value(0).toString(), u"甲站的"_qs);
    EXPECT_EQ(count("DORGITEM", u"X3"_qs), 1);
    EXPECT_FALSE(b.records.database().locks().holdsAny(u"DEPTORG"_qs));
    w.release();
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(RecordStations);
