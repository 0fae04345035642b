/*
 * Draws document numbers from counter tables and checks both the numbers handed out and what the
 * counter row holds afterwards. Single draws, per-period draws, blocks and draws with a floor
 * share one pattern: read the last serial, add one, refuse if the digits run out, and store the
 * last number given. Further tests cover a draw inside a transaction that rolls back or stays
 * open. For real concurrency, one test starts two child processes that both run DocNoStation.Draw,
 * passing its settings through environment variables and collecting the numbers each child writes.
 */
#include "database/catalogue.h"
#include "database/docno.h"
#include "runtime/msgbox.h"
#include "testsupport/stations.h"
#include "testsupport/tablefixture.h"

#include <QSet>
#include <QThread>

using namespace qevra;
using namespace qevra::db;

namespace {

// Creates the three counter tables from their catalogue definitions, so field names and widths are
// the real ones. Message boxes are captured for the whole test, which lets a test count the
// warnings.
class DocNo : public qevra::db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so it must be
        // checked here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *name : {"SEQNO", "CIASEQNO", "OTTSEQNO"})
            ASSERT_TRUE(db->createTable(*findTable(QString::fromLatin1(name)))) << db->lastError().toStdString();
    }
    QStringList column(const char *table, const char *field)
    {
        QStringList v;
        auto c = db->selectTable(QString::fromLatin1(table));
        for (c->first(); !c->eof(); c->skip())
            v << c->text(QString::fromLatin1(field));
        return v;
    }
    // Keeps SEQNO at one row: inserts when the table is empty, otherwise overwrites the first row.
    // A failing ASSERT in here ends only this helper, and the calling test goes on.
    void setCounter(const QString &value)
    {
        auto c = db->selectTable(u"SEQNO");
        if (c->rowCount() == 0)
            ASSERT_NE(db->insertRow(u"SEQNO", {{QStringLiteral("payseqno"), value}}), 0);
        else {
            c->first();
            ASSERT_TRUE(db->updateRow(u"SEQNO", c->recno(), {{QStringLiteral("payseqno"), value}}));
        }
    }
    ScopedScriptedMessages boxes;
};

} // namespace

// Mode "0" shows the next number without taking it and mode "1" takes it. A00001 therefore comes
// back three times before A00002 appears.
TEST_P(DocNo, EmptyCounterGetsItsRowAndFirstNumber)
{
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00001"));
    // Even a mere look at the next number creates the counter row, but leaves the field empty.
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QString()}); // one blank row
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00001"));
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00001"));
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00001")});
    // Table and field names are accepted in any case and still reach the same counter.
    EXPECT_EQ(getbotno(*db, u"seqno", u"PAYSEQNO", u"A", u"1"), QStringLiteral("A00002"));
    // other counters of the row are untouched
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"salesseqno", u"E", u"0"), QStringLiteral("E00001"));
    // The second counter is another field of the same row, so no second row may appear.
    EXPECT_EQ(column("SEQNO", "payseqno").size(), 1);
}

// The serial is read from the digits after the one-character prefix and the stored prefix is
// ignored: "A00041" drawn with "B" gives 41 + 1 = "B00042". A value without digits counts as 0, so
// "X" leads to "A00001".
TEST_P(DocNo, NextNumberFromTheStoredCounter)
{
    struct Case {
        const char *stored, *prefix, *next;
    } cases[] = {
        {"A00041", "B", "B00042"}, // a new prefix continues the count
        {"A99998", "A", "A99999"},
        {"", "A", "A00001"},
        {"X", "A", "A00001"},
        {"A0012x", "A", "A00013"}, // reading stops at the first non-digit
        {"A00009", " ", " 00010"},
    };
    for (const Case &c : cases) {
        setCounter(QString::fromLatin1(c.stored));
        EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", QString::fromLatin1(c.prefix), u"1"),
                  QString::fromLatin1(c.next))
            << c.stored;
        // The full new number is stored, prefix included, so the stored prefix changes with each
        // draw that uses another one.
        EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QString::fromLatin1(c.next)});
    }
    setCounter(QStringLiteral("A00041"));
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00042"));
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00041")});
}

// The last argument is the number of serial digits. "E000123" with 6 digits gives "E000124" and
// "E8" with 1 digit gives "E9", while widths of 0 and 10 are refused.
TEST_P(DocNo, VariableLengthNumbers)
{
    auto c = db->selectTable(u"SEQNO");
    ASSERT_NE(db->insertRow(u"SEQNO", {{QStringLiteral("salesseqno"), QStringLiteral("E000123")}}), 0);
    EXPECT_EQ(getbotno2(*db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 6), QStringLiteral("E000124"));
    // The table is read again because the cursor opened above predates the inserted row, and its
    // row id is needed for the update.
    c = db->selectTable(u"SEQNO");
    c->first();
    ASSERT_TRUE(db->updateRow(u"SEQNO", c->recno(), {{QStringLiteral("salesseqno"), QStringLiteral("E8")}}));
    EXPECT_EQ(getbotno2(*db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 1), QStringLiteral("E9"));
    EXPECT_EQ(getbotno2(*db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 0), std::nullopt);
    EXPECT_EQ(getbotno2(*db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 10), std::nullopt);
}

TEST_P(DocNo, FullCounterTakesNothingAndSaysSo)
{
    setCounter(QStringLiteral("A99999"));
    // 99999 + 1 would need a sixth digit. The draw returns nothing instead of wrapping round or
    // growing wider, and the stored value stays.
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), std::nullopt);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A99999")});
    // Both calls warned, so merely looking at a full counter tells the user as well.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().first().kind, u'W');
    EXPECT_TRUE(boxes.shown().first().message.startsWith(QStringLiteral("單據編號已達上限")));

    ASSERT_NE(db->insertRow(u"CIASEQNO", {{QStringLiteral("seqno"), QStringLiteral("23059999")}}), 0);
    // The same limit applies within a period: with four serial digits 9999 is the last, so period
    // 2305 is full and adds the third warning.
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"1", {}, u"2305", 4, u"1"), std::nullopt);
    EXPECT_EQ(column("CIASEQNO", "seqno"), QStringList{QStringLiteral("23059999")});
    EXPECT_EQ(boxes.shown().size(), 3);
}

// An unknown mode, an unknown field and a table name carrying SQL all give no number. SEQNO is
// still empty at the end, so they are turned away before the blank counter row would be made.
TEST_P(DocNo, OtherModesAndNamesGiveNoNumber)
{
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"2"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"x"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"nosuchfield", u"A", u"1"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO; DROP TABLE SEQNO", u"payseqno", u"A", u"1"), std::nullopt);
    EXPECT_TRUE(column("SEQNO", "payseqno").isEmpty());
}

// A number is prefix, period and serial, as in "A" + "2305" + "0001". The counter stores it
// without the prefix and keeps separate rows for separate periods.
TEST_P(DocNo, PerPeriodNumbers)
{
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"0", {}, u"2305", 4, u"1"), QStringLiteral("A23050001"));
    // Unlike getbotno, looking at the next number of a period leaves the table without a row.
    EXPECT_TRUE(column("CIASEQNO", "seqno").isEmpty());
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"1", {}, u"2305", 4, u"1"), QStringLiteral("A23050001"));
    EXPECT_EQ(column("CIASEQNO", "seqno"), QStringList{QStringLiteral("23050001")});

    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(Database::quote(u"CIASEQNO"))));
    for (const char *v : {"23050007", "23050012", "23060003"})
        ASSERT_NE(db->insertRow(u"CIASEQNO", {{QStringLiteral("seqno"), QLatin1String(v)}}), 0);
    // Two rows belong to period 2305. The higher serial, 12, is the one raised to 13; the lower
    // row and the row of 2306 stay as they were.
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", {}, u"1", {}, u"2305", 4, u"1"), QStringLiteral("23050013"));
    EXPECT_EQ(column("CIASEQNO", "seqno"),
              (QStringList{QStringLiteral("23050007"), QStringLiteral("23050013"), QStringLiteral("23060003")}));

    // style "0": ten digits
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 2, u"0"), QStringLiteral("2023052101"));
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(Database::quote(u"OTTSEQNO"))));
    ASSERT_NE(db->insertRow(u"OTTSEQNO", {{QStringLiteral("seqno"), QStringLiteral("2023052109")}}), 0);
    // The serial carries over into its second digit, 09 to 10, while the date in front stays
    // unchanged.
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 2, u"0"), QStringLiteral("2023052110"));
    // Seven period digits and three serial digits again make ten, so the split may vary as long as
    // the total fits.
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"0230521", 3, u"0"), QStringLiteral("0230521001"));
    // wider than the counter field
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 3, u"1"), std::nullopt);
}

// A block moves the counter once, to its last number: from 41, three numbers are 42, 43 and 44,
// and "B00044" is stored. The next single draw goes on from there.
TEST_P(DocNo, BlockDrawsTakeTheirNumbersInOneUpdate)
{
    setCounter(QStringLiteral("A00041"));
    // Clears the statement counts so that the update made by setCounter is not counted with the
    // draw.
    db->resetStatements();
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"payseqno", u"B", 3),
              (QStringList{QStringLiteral("B00042"), QStringLiteral("B00043"), QStringLiteral("B00044")}));
    EXPECT_EQ(db->statements().update, 1);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("B00044")});
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"B", u"1"), QStringLiteral("B00045"));
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"salesseqno", u"E", 2, 6),
              (QStringList{QStringLiteral("E000001"), QStringLiteral("E000002")}));

    // A block the counter cannot give whole takes nothing.
    setCounter(QStringLiteral("A99997"));
    // 99997 + 3 = 100000 is past the last serial, so the whole block is refused instead of giving
    // the two numbers that are left. A request for two then succeeds.
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"payseqno", u"A", 3), std::nullopt);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A99997")});
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().message.startsWith(QStringLiteral("單據編號已達上限")));
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"payseqno", u"A", 2),
              (QStringList{QStringLiteral("A99998"), QStringLiteral("A99999")}));
    // An empty block is no draw and gives no list, not an empty one.
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"payseqno", u"A", 0), std::nullopt);

    ASSERT_NE(db->insertRow(u"CIASEQNO", {{QStringLiteral("seqno"), QStringLiteral("23050007")}}), 0);
    EXPECT_EQ(takePeriodNumbers(*db, u"CIASEQNO", u"seqno", u"A", u"2305", 4, 3),
              (QStringList{QStringLiteral("A23050008"), QStringLiteral("A23050009"), QStringLiteral("A23050010")}));
    // Nothing is stored yet for 2306, so its serials start at 1 in a row of their own, and 2305
    // keeps its count.
    EXPECT_EQ(takePeriodNumbers(*db, u"CIASEQNO", u"seqno", {}, u"2306", 4, 2),
              (QStringList{QStringLiteral("23060001"), QStringLiteral("23060002")}));
    EXPECT_EQ(column("CIASEQNO", "seqno"), (QStringList{QStringLiteral("23050010"), QStringLiteral("23060002")}));
    // 10 + 9990 = 10000 does not fit four digits, so neither period's row moves.
    EXPECT_EQ(takePeriodNumbers(*db, u"CIASEQNO", u"seqno", {}, u"2305", 4, 9990), std::nullopt);
    EXPECT_EQ(column("CIASEQNO", "seqno"), (QStringList{QStringLiteral("23050010"), QStringLiteral("23060002")}));

    // The same draws as blocks, numbers made when asked for.
    const auto block = takeNumberBlock(*db, u"SEQNO", u"payseqno", u"A", 1000, 6);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->count, 1000);
    EXPECT_EQ(block->at(0), QStringLiteral("A100000"));
    EXPECT_EQ(block->at(999), QStringLiteral("A100999"));
    // The counter already holds the end of the block, whether or not its numbers are ever asked
    // for with at().
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A100999")});
    const auto period = takePeriodNumberBlock(*db, u"CIASEQNO", u"seqno", u"B", u"2305", 4, 2);
    ASSERT_TRUE(period);
    EXPECT_EQ(period->at(0), QStringLiteral("B23050011"));
    EXPECT_EQ(period->at(1), QStringLiteral("B23050012"));
    // The period now stands at 12, and 12 + 9990 = 10002 is again too many.
    EXPECT_EQ(takePeriodNumberBlock(*db, u"CIASEQNO", u"seqno", {}, u"2305", 4, 9990), std::nullopt);
}

// A block drawn with a floor starts above the highest number of its form on
// file, whatever the counter says (a restore, an import, a hand edit).
TEST_P(DocNo, BlockDrawsWithAFloorStartAboveTheNumbersOnFile)
{
    ASSERT_TRUE(db->createTable(*findTable(u"PAY")));
    // Only the prefix followed by exactly five digits counts as the same form, so "A9" and
    // "A0001X" do not raise the floor. The highest on file is then 4 for "A", 9 for "B" and 3 for
    // the blank prefix.
    for (const char *n : {"A00002", "A00004", "B00009", "A9", "A0001X", " 00003"})
        ASSERT_NE(db->insertRow(u"PAY", {{QStringLiteral("tradeno"), QString::fromLatin1(n)}}), 0);
    struct Case {
        const char *counter, *prefix;
        int count;
        QStringList want;
        const char *after;
    };
    // The draw starts at the larger of the counter's serial and the highest on file, plus one.
    // Counter 1 with "A" gives max(1, 4) + 1 = 5, and counter 10 gives 11. "C" has nothing on
    // file, so the counter alone decides: 2.
    const Case cases[] = {
        {"A00001", "A", 3, {"A00005", "A00006", "A00007"}, "A00007"},   // behind the file
        {"A00010", "A", 1, {"A00011"}, "A00011"},                       // ahead of it
        {"A00001", "B", 2, {"B00010", "B00011"}, "B00011"},             // the prefix's own numbers
        {"A00001", "C", 1, {"C00002"}, "C00002"},                       // none on file
        {"A00001", " ", 2, {" 00004", " 00005"}, " 00005"},             // the blank prefix
        {" 00005", " ", 1, {" 00006"}, " 00006"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter + std::string(" ") + c.prefix);
        setCounter(QString::fromLatin1(c.counter));
        EXPECT_EQ(takeNumbersFloor(*db, u"SEQNO", u"payseqno", QString::fromLatin1(c.prefix), c.count, u"PAY", u"tradeno"),
                  c.want);
        EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QString::fromLatin1(c.after)});
    }
    // A block the floor pushes past the last serial takes nothing.
    ASSERT_NE(db->insertRow(u"PAY", {{QStringLiteral("tradeno"), QStringLiteral("A99998")}}), 0);
    setCounter(QStringLiteral("A00001"));
    // The floor is now 99998, which leaves only 99999, one short of the two requested.
    EXPECT_EQ(takeNumbersFloor(*db, u"SEQNO", u"payseqno", u"A", 2, u"PAY", u"tradeno"), std::nullopt);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00001")});
    // A single number still fits, so the same floor yields the last serial.
    EXPECT_EQ(getbotnoFloor(*db, u"SEQNO", u"payseqno", u"A", u"1", u"PAY", u"tradeno"), QStringLiteral("A99999"));
    // Without a table to read the floor from, no number is given, and the counter is not used on
    // its own.
    EXPECT_EQ(takeNumbersFloor(*db, u"SEQNO", u"payseqno", u"A", 1, u"NOSUCH", u"tradeno"), std::nullopt);
}

// A number taken inside a save that rolls back is never given to another
// document: on SQLite the counter rolls back with the save, on PostgreSQL
// the number stays taken (a gap).
TEST_P(DocNo, NumberOfARolledBackSave)
{
    ASSERT_TRUE(db->transaction());
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00001"));
    // This row plays the document that carries the number. Its absence after the rollback shows
    // that the save really was undone.
    ASSERT_NE(db->insertRow(u"OTTSEQNO", {{QStringLiteral("seqno"), QStringLiteral("A00001")}}), 0);
    ASSERT_TRUE(db->rollback());
    EXPECT_TRUE(column("OTTSEQNO", "seqno").isEmpty());
    const bool pg = GetParam() == Backend::Postgres;
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), pg ? QStringLiteral("A00002") : QStringLiteral("A00001"));
}

// PostgreSQL: another station draws at once while a save that took a number
// is still open, and the save can still draw and commit.
TEST_P(DocNo, PostgresNoLockOutlivesTheDraw)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "SQLite: one writer at a time; the other station waits for the commit";
    Database *other = station();
    ASSERT_TRUE(db->transaction());
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00001"));
    // The first station's transaction is still open here. A counter row locked until its commit
    // would leave this draw waiting.
    EXPECT_EQ(getbotno(*other, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00002"));
    EXPECT_EQ(takeNumbers(*db, u"SEQNO", u"payseqno", u"A", 2),
              (QStringList{QStringLiteral("A00003"), QStringLiteral("A00004")}));
    ASSERT_TRUE(other->transaction());
    // Both stations now have open transactions, and draws still follow on from each other without
    // a repeat: 1, 2, 3 to 4, then 5.
    EXPECT_EQ(getbotno(*other, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00005"));
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(other->commit());
    // Neither commit sets the counter back to an older value it had seen.
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00005")});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Two stations drawing at once from one counter never get the same number:
// by themselves, inside a save's transaction each, or in blocks for a batch.
TEST_P(DocNo, TwoStationsDrawDistinctNumbers)
{
    constexpr int perStation = 500;
    struct Case {
        const char *name;
        const char *inTransaction; // which stations draw inside a transaction
        // "first" puts only station 0 inside transactions, "all" both of them, and "none" neither.
        int block;
    } cases[] = {{"alone", "none", 1},
                 {"inside a transaction", "all", 1},
                 {"one inside a transaction, one alone", "first", 1},
                 {"blocks inside a transaction", "all", 10},
                 {"blocks, one inside a transaction", "first", 7}};
    // With blocks of 7, 500 is not a multiple: 71 blocks make 497, and the last one asks for 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A busy machine may now and then run one station's draws before the
        // other's start: such a run is drawn again (its numbers are checked
        // all the same), so that the draws are seen to overlap.
        bool overlapped = false;
        for (int attempt = 0; attempt < 5 && !overlapped; ++attempt) {
            // Each attempt starts from an empty counter, which makes the final value below
            // predictable.
            setCounter(QString());
            qevra::test::StationProcesses run(QStringLiteral("DocNoStation.Draw"), settings());
            run.setEnv(QStringLiteral("QEVRA_DOCNO_COUNT"), QString::number(perStation));
            run.setEnv(QStringLiteral("QEVRA_DOCNO_TRANSACTION"), QString::fromLatin1(c.inTransaction));
            run.setEnv(QStringLiteral("QEVRA_DOCNO_BLOCK"), QString::number(c.block));
            ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
            QSet<QString> numbers;
            QStringList drawn[2];
            for (int i = 0; i < 2; ++i) {
                drawn[i] = run.lines(i);
                EXPECT_EQ(drawn[i].size(), perStation);
                // Both stations fill one set, so a number given twice leaves it smaller than 1000.
                for (const QString &l : std::as_const(drawn[i]))
                    numbers.insert(l);
            }
            EXPECT_EQ(numbers.size(), 2 * perStation);
            // Two times 500 draws from an empty counter must end at exactly 1000; a lost update
            // would end lower and a gap higher.
            EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A01000")});
            // first() and last() below need at least one number from each station.
            ASSERT_FALSE(drawn[0].isEmpty() || drawn[1].isEmpty());
            // each station got numbers inside the other's run
            overlapped = drawn[0].first() < drawn[1].last() && drawn[1].first() < drawn[0].last();
        }
        EXPECT_TRUE(overlapped) << "the two stations' draws never overlapped";
    }
}

QEVRA_BOTH_BACKENDS(DocNo);

// One station of TwoStationsDrawDistinctNumbers, run as a child process:
// each draw (or block) inside a transaction of its own that also writes a
// document row, as a save does, when asked.
TEST(DocNoStation, Draw)
{
    const auto me = qevra::test::StationChild::current();
    // In an ordinary test run there is no parent station, so the test skips itself.
    if (!me)
        GTEST_SKIP() << "runs only as a station of TwoStationsDrawDistinctNumbers";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedScriptedMessages boxes;
    const int count = me->env(QStringLiteral("QEVRA_DOCNO_COUNT")).toInt();
    const QString which = me->env(QStringLiteral("QEVRA_DOCNO_TRANSACTION"));
    // Station 0 is the one meant by "first"; any other value than these two means no transaction.
    const bool inTransaction = which == u"all" || (which == u"first" && me->index() == 0);
    // A missing or unreadable setting converts to 0, which would keep the loop below from ever
    // advancing.
    const int block = qMax(1, me->env(QStringLiteral("QEVRA_DOCNO_BLOCK")).toInt());
    // Waits only once the database is open, so that connection time does not separate the two
    // stations' draws.
    ASSERT_TRUE(me->waitForGo());
    for (int i = 0; i < count; i += block) {
        if (inTransaction) {
            ASSERT_TRUE(db->transaction()) << db->lastError().toStdString();
        }
        QStringList numbers;
        if (block == 1) {
            const auto no = getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1");
            ASSERT_TRUE(no.has_value()) << db->lastError().toStdString();
            numbers << *no;
        } else {
            // The last block is shortened to what is left, so the station delivers exactly count
            // numbers.
            const auto nos = takeNumbers(*db, u"SEQNO", u"payseqno", u"A", qMin(block, count - i));
            ASSERT_TRUE(nos.has_value()) << db->lastError().toStdString();
            numbers = *nos;
        }
        if (inTransaction) {
            // the document the number is for, written in the same transaction
            ASSERT_NE(db->insertRow(u"OTTSEQNO", {{QStringLiteral("seqno"), numbers.first()}}), 0);
            ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
        }
        // Numbers are reported only after the commit, so the parent counts none from a transaction
        // that failed.
        for (const QString &n : std::as_const(numbers))
            me->write(n);
        QThread::usleep(300); // other work between two documents: the other station gets its turn
    }
}
