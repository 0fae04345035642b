#include "database/catalogue.h"
#include "database/docno.h"
#include "runtime/msgbox.h"
#include "testsupport/stations.h"
#include "testsupport/tablefixture.h"

#include <QSet>

using namespace qevra;
using namespace qevra::db;

namespace {

class DocNo : public qevra::db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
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

TEST_P(DocNo, EmptyCounterGetsItsRowAndFirstNumber)
{
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00001"));
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QString()}); // one blank row
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00001"));
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), QStringLiteral("A00001"));
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00001")});
    EXPECT_EQ(getbotno(*db, u"seqno", u"PAYSEQNO", u"A", u"1"), QStringLiteral("A00002"));
    // other counters of the row are untouched
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"salesseqno", u"E", u"0"), QStringLiteral("E00001"));
    EXPECT_EQ(column("SEQNO", "payseqno").size(), 1);
}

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
        EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QString::fromLatin1(c.next)});
    }
    setCounter(QStringLiteral("A00041"));
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00042"));
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A00041")});
}

TEST_P(DocNo, VariableLengthNumbers)
{
    auto c = db->selectTable(u"SEQNO");
    ASSERT_NE(db->insertRow(u"SEQNO", {{QStringLiteral("salesseqno"), QStringLiteral("E000123")}}), 0);
    EXPECT_EQ(getbotno2(*db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 6), QStringLiteral("E000124"));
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
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), std::nullopt);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A99999")});
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().first().kind, u'W');
    EXPECT_TRUE(boxes.shown().first().message.startsWith(QStringLiteral("單據編號已達上限")));

    ASSERT_NE(db->insertRow(u"CIASEQNO", {{QStringLiteral("seqno"), QStringLiteral("23059999")}}), 0);
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"1", {}, u"2305", 4, u"1"), std::nullopt);
    EXPECT_EQ(column("CIASEQNO", "seqno"), QStringList{QStringLiteral("23059999")});
    EXPECT_EQ(boxes.shown().size(), 3);
}

TEST_P(DocNo, OtherModesAndNamesGiveNoNumber)
{
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"2"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"x"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO", u"nosuchfield", u"A", u"1"), std::nullopt);
    EXPECT_EQ(getbotno(*db, u"SEQNO; DROP TABLE SEQNO", u"payseqno", u"A", u"1"), std::nullopt);
    EXPECT_TRUE(column("SEQNO", "payseqno").isEmpty());
}

TEST_P(DocNo, PerPeriodNumbers)
{
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"0", {}, u"2305", 4, u"1"), QStringLiteral("A23050001"));
    EXPECT_TRUE(column("CIASEQNO", "seqno").isEmpty());
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", u"A", u"1", {}, u"2305", 4, u"1"), QStringLiteral("A23050001"));
    EXPECT_EQ(column("CIASEQNO", "seqno"), QStringList{QStringLiteral("23050001")});

    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(Database::quote(u"CIASEQNO"))));
    for (const char *v : {"23050007", "23050012", "23060003"})
        ASSERT_NE(db->insertRow(u"CIASEQNO", {{QStringLiteral("seqno"), QLatin1String(v)}}), 0);
    EXPECT_EQ(getbotn(*db, u"CIASEQNO", u"seqno", {}, u"1", {}, u"2305", 4, u"1"), QStringLiteral("23050013"));
    EXPECT_EQ(column("CIASEQNO", "seqno"),
              (QStringList{QStringLiteral("23050007"), QStringLiteral("23050013"), QStringLiteral("23060003")}));

    // style "0": ten digits
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 2, u"0"), QStringLiteral("2023052101"));
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(Database::quote(u"OTTSEQNO"))));
    ASSERT_NE(db->insertRow(u"OTTSEQNO", {{QStringLiteral("seqno"), QStringLiteral("2023052109")}}), 0);
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 2, u"0"), QStringLiteral("2023052110"));
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"0230521", 3, u"0"), QStringLiteral("0230521001"));
    // wider than the counter field
    EXPECT_EQ(getbotn(*db, u"OTTSEQNO", u"seqno", {}, u"1", {}, u"20230521", 3, u"1"), std::nullopt);
}

// Two stations drawing at once from one counter never get the same number.
TEST_P(DocNo, TwoStationsDrawDistinctNumbers)
{
    constexpr int perStation = 500;
    ASSERT_EQ(getbotno(*db, u"SEQNO", u"payseqno", u"A", u"0"), QStringLiteral("A00001"));
    qevra::test::StationProcesses run(QStringLiteral("DocNoStation.Draw"), settings());
    run.setEnv(QStringLiteral("QEVRA_DOCNO_COUNT"), QString::number(perStation));
    ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
    QSet<QString> numbers;
    QStringList first[2];
    int drawn = 0;
    for (int i = 0; i < 2; ++i) {
        const QStringList lines = run.lines(i);
        EXPECT_EQ(lines.size(), perStation);
        drawn += int(lines.size());
        first[i] = lines;
        for (const QString &l : lines)
            numbers.insert(l);
    }
    EXPECT_EQ(drawn, 2 * perStation);
    EXPECT_EQ(numbers.size(), 2 * perStation);
    EXPECT_EQ(column("SEQNO", "payseqno"), QStringList{QStringLiteral("A01000")});
    // the draws really overlapped: each station got numbers inside the other's run
    ASSERT_FALSE(first[0].isEmpty() || first[1].isEmpty());
    EXPECT_TRUE(first[0].first() < first[1].last() && first[1].first() < first[0].last());
}

QEVRA_BOTH_BACKENDS(DocNo);

// One station of TwoStationsDrawDistinctNumbers, run as a child process.
TEST(DocNoStation, Draw)
{
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of TwoStationsDrawDistinctNumbers";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(me->waitForGo());
    const int count = me->env(QStringLiteral("QEVRA_DOCNO_COUNT")).toInt();
    for (int i = 0; i < count; ++i) {
        const auto no = getbotno(*db, u"SEQNO", u"payseqno", u"A", u"1");
        ASSERT_TRUE(no.has_value()) << db->lastError().toStdString();
        me->write(*no);
    }
}
