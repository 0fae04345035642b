/*
 * Drives the operations log through a real store: a test makes the log table with Crtkvlog, writes
 * rows with insertlog from a LogContext, then reads them back through a cursor and compares the
 * fields. The fixture shares one fixed context and a collector of message boxes, so stored text,
 * cuts and silence can be checked exactly. Crtkvlog has to come first, because insertlog does not
 * make the table itself. The tests run against both back ends.
 */
#include "database/oplog.h"
#include "runtime/msgbox.h"
#include "tablefixture.h"

using namespace qevra;
using namespace qevra::db;

namespace {

class OpLog : public qevra::db::test::Store {
protected:
    // Gives the context a known date and run id, which insertlog joins in transnote: 8 digits, a
    // slash and 10 characters make 19, just inside the field's 20. The switches enabled and
    // english keep their defaults.
    LogContext who()
    {
        LogContext c;
        c.today = QDate(2023, 5, 21);
        c.runId = QStringLiteral("_AB12CD34E");
        c.user = QStringLiteral("clerk01");
        c.host = QStringLiteral("PAYROLL-PC");
        c.osUser = QStringLiteral("wang");
        return c;
    }
    std::optional<Cursor> rows(const QString &table = QStringLiteral("SYSKVLOG"))
    {
        return db->selectTable(table);
    }
    ScopedScriptedMessages boxes;
};

} // namespace

TEST_P(OpLog, LineHoldsWhoWhereAndTheRunId)
{
    ASSERT_TRUE(Crtkvlog(*db));
    insertlog(*db, who(), QStringLiteral("員工基本資料維護作業"), QStringLiteral("進入處理"), QStringLiteral("Form1"));
    auto r = rows();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rowCount(), 1);
    r->first();
    // The row is dated by the clock; the context's own date, 2023-05-21, shows up in transnote
    // instead.
    EXPECT_EQ(r->value(u"datadate").toDate(), QDate::currentDate());
    EXPECT_EQ(r->text(u"sysname"), QStringLiteral("員工基本資料維護作業")); // 20 bytes in CP950
    EXPECT_EQ(r->text(u"tradeno"), QStringLiteral("進入處理"));
    EXPECT_EQ(r->text(u"cmdname"), QStringLiteral("Form1"));
    EXPECT_EQ(r->text(u"hostid"), QStringLiteral("PAYROLL-PC"));
    EXPECT_EQ(r->text(u"osuser"), QStringLiteral("wang"));
    EXPECT_EQ(r->text(u"dbuser"), QStringLiteral("clerk01"));
    EXPECT_EQ(r->text(u"okmark"), QString());
    EXPECT_EQ(r->text(u"transnote"), QStringLiteral("20230521/_AB12CD34E"));
    EXPECT_EQ(r->text(u"starttime").size(), 8);
    EXPECT_EQ(r->text(u"starttime").at(2), u':');
}

TEST_P(OpLog, CommandsTextsAndCuts)
{
    ASSERT_TRUE(Crtkvlog(*db));
    LogContext c = who();
    insertlog(*db, c, QStringLiteral("A caption of thirty characters"), QStringLiteral("O'Brien \"x\""),
              QStringLiteral(" abortbtn "), QStringLiteral("START"), QStringLiteral("N1"));
    c.english = true;
    insertlog(*db, c, QStringLiteral("x"), QString(), QStringLiteral("ABORTBTN"));
    insertlog(*db, c, QStringLiteral("x"), QString(), QStringLiteral("closebtn"), {}, {}, {}, u"DBF",
              QStringLiteral("a remark"));
    auto r = rows();
    ASSERT_EQ(r->rowCount(), 3);
    r->first();
    // The caption has 30 characters; its first 20 end in a blank, which is gone when read back, so
    // 19 are left.
    EXPECT_EQ(r->text(u"sysname"), QStringLiteral("A caption of thirty"));
    EXPECT_EQ(r->text(u"tradeno"), QStringLiteral("O'Brien \"x\""));
    // The command is matched without regard to case or outer blanks; a name with no translation,
    // such as closebtn below, is stored as given.
    EXPECT_EQ(r->text(u"cmdname"), QStringLiteral("放棄"));
    EXPECT_EQ(r->text(u"okmark"), QStringLiteral("START"));
    // 9 characters of date and slash, 2 of N1 and 10 of run id make 21, so the last one, E, is
    // lost.
    EXPECT_EQ(r->text(u"transnote"), QStringLiteral("20230521/N1_AB12CD34")); // cut to 20
    r->skip();
    EXPECT_EQ(r->text(u"cmdname"), QStringLiteral("Abort"));
    r->skip();
    EXPECT_EQ(r->text(u"cmdname"), QStringLiteral("closebtn"));
    EXPECT_EQ(r->text(u"rem"), QStringLiteral("a remark"));

    EXPECT_EQ(logCommand(u"newbtn", false), QStringLiteral("新增"));
    EXPECT_EQ(logCommand(u"SHOWBTN", true), QStringLiteral("Adjustment"));
    EXPECT_EQ(logCommand(u"進階參數設定", false), QStringLiteral("進階參數設定"));
}

TEST_P(OpLog, OffOrMissingTableWritesNothing)
{
    LogContext c = who();
    insertlog(*db, c, QStringLiteral("x"), QString(), QStringLiteral("Form1"));
    // A missing local table is passed over without a message, unlike the server case in
    // ServerTables.
    EXPECT_FALSE(db->tableExists(u"SYSKVLOG"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    ASSERT_TRUE(Crtkvlog(*db));
    QString flags(500, u'1');
    // Position 103 is the log's switch: '0' turns it off, while a blank counts as on.
    flags[103] = u'0';
    c.enabled = LogContext::enabledBy(flags);
    insertlog(*db, c, QStringLiteral("x"), QString(), QStringLiteral("Form1"));
    EXPECT_EQ(rows()->rowCount(), 0);
    flags[103] = u' ';
    EXPECT_TRUE(LogContext::enabledBy(flags));
}

TEST_P(OpLog, OldLayoutKeepsItsRows)
{
    // The old layout is today's definition without rem, so kvlogCurrent must see the difference
    // and Crtkvlog must add the field while carrying the three rows over.
    TableDef old = syskvlogDef();
    old.fields.removeIf([](const Column &c) { return c.name == u"rem"; });
    ASSERT_TRUE(db->createTable(old));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(db->insertRow(u"SYSKVLOG", {{QStringLiteral("sysname"), QStringLiteral("old %1").arg(i)},
                                              {QStringLiteral("datadate"), QDate(2020, 1, i + 1)},
                                              {QStringLiteral("transnote"), QStringLiteral("20200101/_OLDRUNID1")}}),
                  0);
    EXPECT_FALSE(kvlogCurrent(*db));
    ASSERT_TRUE(Crtkvlog(*db)) << db->lastError().toStdString();
    EXPECT_TRUE(kvlogCurrent(*db));
    insertlog(*db, who(), QStringLiteral("new"), QString(), QStringLiteral("Form1"), {}, {}, {}, u"DBF",
              QStringLiteral("kept"));
    auto r = rows();
    ASSERT_EQ(r->rowCount(), 4);
    r->first();
    EXPECT_EQ(r->text(u"sysname"), QStringLiteral("old 0"));
    EXPECT_EQ(r->value(u"datadate").toDate(), QDate(2020, 1, 1));
    EXPECT_EQ(r->text(u"transnote"), QStringLiteral("20200101/_OLDRUNID1"));
    r->last();
    EXPECT_EQ(r->text(u"rem"), QStringLiteral("kept"));
    // a current table is left as it is
    ASSERT_TRUE(Crtkvlog(*db));
    EXPECT_EQ(rows()->rowCount(), 4);
}

TEST_P(OpLog, ServerTables)
{
    // The first suffix wins, a blank one gives way to the second, and with neither the plain name
    // is used. A suffix unfit for a table name yields an empty string.
    EXPECT_EQ(serverLogTable(u"", u""), QStringLiteral("syskvlog"));
    EXPECT_EQ(serverLogTable(u"ab", u"hq"), QStringLiteral("syskvlog_ab"));
    EXPECT_EQ(serverLogTable(u" ", u"hq"), QStringLiteral("syskvlog_hq"));
    EXPECT_EQ(serverLogTable(u"x\"; DROP TABLE pay; --", u""), QString());

    TableDef t = syskvlogDef();
    t.name = QStringLiteral("syskvlog_ab");
    t.fields.removeIf([](const Column &c) { return c.name == u"rem"; });
    ASSERT_TRUE(db->createTable(t));
    // This table lacks rem, yet the row must still go in, with the apostrophe stored as typed.
    insertlog(*db, who(), QStringLiteral("x"), QStringLiteral("It's"), QStringLiteral("exitbtn"), {}, {},
              QStringLiteral("ab"), u"SQL");
    auto r = rows(QStringLiteral("syskvlog_ab"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rowCount(), 1);
    r->first();
    EXPECT_EQ(r->text(u"tradeno"), QStringLiteral("It's"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // a server table that is not there: both messages, the caller goes on
    insertlog(*db, who(), QStringLiteral("x"), QString(), QStringLiteral("exitbtn"), {}, {},
              QStringLiteral("zz"), u"SQL");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("通道無法建立,請重新進入"));
    EXPECT_EQ(boxes.shown().at(1).message, QStringLiteral("LOG通道無法建立"));
}

TEST_P(OpLog, TwoStationsLogTogether)
{
    ASSERT_TRUE(Crtkvlog(*db));
    Database *other = station();
    ASSERT_TRUE(other);
    for (int i = 0; i < 20; ++i) {
        // The two connections write in turn, so neither may hold the table locked after its
        // insert: 2 times 20 rows must arrive.
        insertlog(*db, who(), QStringLiteral("a"), QString::number(i), QStringLiteral("Form1"));
        insertlog(*other, who(), QStringLiteral("b"), QString::number(i), QStringLiteral("Form1"));
    }
    EXPECT_EQ(rows()->rowCount(), 40);
}

QEVRA_BOTH_BACKENDS(OpLog);
