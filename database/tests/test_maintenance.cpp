// Maintain: pack and reindex every listed table, refusal while a table is in
// use, and the typed command forms.
#include "database/oplog.h"
#include "database/session.h"
#include "database/tests/maintenancefixture.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QSqlDriver>
#include <sqlite3.h>
#include <cstring>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::Installed;

namespace {

class Maintain : public Installed {
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that it is already in force there.
        ownDatabase = true;
        Installed::SetUp();
    }
};

// SQLite: rows written through a connection whose BIG5 collation orders
// backwards, so the character tags hold them in the wrong order.
int reversed(void *, int l1, const void *p1, int l2, const void *p2)
{
    // Compares the bytes both texts have; the lengths decide when these are equal.
    const int c = std::memcmp(p1, p2, size_t(std::min(l1, l2)));
    // The sign is turned round. "S1" against "S10" gives c = 0 and a length difference of -1, so
    // the result is 1 and the shorter text sorts last.
    return -(c ? c : l1 - l2);
}

void writeWithStaleTags(const QString &path, int rows)
{
    // Connection names are shared by the whole process, so each call makes its own.
    const QString name = QStringLiteral("stale-%1").arg(QUuid::createUuid().toString());
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(path);
        ASSERT_TRUE(d.open());
        // The driver hands out its handle as a QVariant that holds a sqlite3 pointer; the cast
        // reads that pointer from the variant's storage.
        sqlite3 *h = *static_cast<sqlite3 *const *>(d.driver()->handle().constData());
        // A collation belongs to the connection that registers it. The file stores just the name
        // and the resulting order, so the entries written here look misplaced to a connection with
        // the usual BIG5 order.
        ASSERT_EQ(sqlite3_create_collation_v2(h, "BIG5", SQLITE_UTF8, nullptr, reversed, nullptr), SQLITE_OK);
        QSqlQuery q(d);
        // With 200 rows salesno runs up from S0000 to S0199 while sitemno runs from I200 down to
        // I1.
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"SAITEM\" (\"salesno\", \"sitemno\") VALUES ('S%1', 'I%2')")
                                   .arg(i, 4, 10, QLatin1Char('0'))
                                   .arg(rows - i)));
        d.close();
    }
    // Qt wants no connection or query object alive when a name is removed, hence the inner block
    // above.
    QSqlDatabase::removeDatabase(name);
}

// SQLite answers with the single row "ok" or with one row for each problem, index entries out of
// order among them. The rows are joined so that one comparison with "ok" covers both cases.
QString integrity(Database &db)
{
    auto q = db.query(QStringLiteral("PRAGMA integrity_check"));
    QStringList out;
    for (q->first(); q && !q->eof(); q->skip())
        out << q->value(0).toString();
    return out.join(u'\n');
}

// PostgreSQL: the files of a table and its indexes; a packed table is
// written anew without its dead rows, a rebuilt index gets a new file.
QStringList relationFiles(Database &db, const QString &table)
{
    // The name is bound twice, for the table itself and for the table its indexes belong to.
    // Sorting by the text, which begins with the relation's name, lets two lists be compared place
    // by place.
    auto q = db.query(QStringLiteral("SELECT c.relname || ':' || c.relfilenode FROM pg_class c "
                                     "WHERE c.relnamespace = current_schema()::regnamespace AND (c.relname = ? OR c.oid IN "
                                     "(SELECT i.indexrelid FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                                     "WHERE t.relname = ? AND t.relnamespace = current_schema()::regnamespace)) ORDER BY 1"),
                      {table, table});
    QStringList out;
    for (q->first(); !q->eof(); q->skip())
        out << q->value(0).toString();
    return out;
}

// PostgreSQL: pages of the table that hold no live row (the space of deleted
// rows). A pack keeps rows that a transaction of another session may still
// see, so under parallel tests it is checked only before; the table's new
// file shows the pack ran.
int deadPages(Database &db, const QString &table)
{
    // Size divided by block size gives the pages, and the first number of a ctid is the page of a
    // row. With 10 pages and rows on 3 of them the result is 7. The bound name is quoted as well,
    // because regclass would otherwise fold it to small letters. A failed query gives -1.
    auto q = db.query(QStringLiteral("SELECT (pg_relation_size(CAST(? AS regclass)) / current_setting('block_size')::int "
                                     "- (SELECT COUNT(DISTINCT (ctid::text::point)[0]) FROM %1))::int")
                          .arg(Database::quote(table)),
                      {Database::quote(table)});
    return q ? q->value(0).toInt() : -1;
}

TEST_P(Maintain, PacksEveryTableAndRebuildsItsTags)
{
    {
        auto db = open();
        // Forty wide characters in each row spread the table over several pages, so that the
        // deletion leaves whole pages empty.
        for (int i = 0; i < 400; ++i)
            ASSERT_GT(db->insertRow(u"SALES", {{"salesno", QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))},
                                               {"salesname", QString(40, QChar(0x738b))}}),
                      0);
        // Removes A0000 to A0349 and leaves 50 rows.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\" WHERE \"salesno\" < 'A0350'")));
        if (postgres()) {
            ASSERT_GT(deadPages(*db, u"SALES"_qs), 0);
        } else {
            // The connection is closed before the other one writes to the file and is opened anew
            // afterwards.
            db.reset();
            writeWithStaleTags(live.sqlitePath, 200);
            db = open();
            // Proves that the tags are out of order before the run; otherwise the "ok" afterwards
            // would show nothing.
            ASSERT_NE(integrity(*db), u"ok"_qs);
            // Pages emptied by the deletion are still in the file, listed as free. Packing must
            // bring this to 0.
            auto free = db->query(QStringLiteral("PRAGMA freelist_count"));
            ASSERT_GT(free->value(0).toInt(), 0);
        }
    }
    // The files are noted before the run through a connection that lasts just for this statement.
    const QStringList before = postgres() ? relationFiles(*open(), u"SALES"_qs) : QStringList();

    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    EXPECT_EQ(g.maintain(Gendbc::initialBoxText()), Gendbc::Outcome::Done);
    EXPECT_EQ(messages(boxes), QStringList{u"S資料索引完成"_qs});
    // One text for each of the 96 listed tables. The 48th, at index 47, is exactly half.
    ASSERT_EQ(progressTexts.size(), 96);
    EXPECT_EQ(progressTexts.front(), u"   1%"_qs);
    EXPECT_EQ(progressTexts[47], u"  50%"_qs);
    EXPECT_EQ(progressTexts.back(), u" 100%"_qs);

    auto db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 50);
    if (postgres()) {
        const QStringList after = relationFiles(*db, u"SALES"_qs);
        ASSERT_EQ(after.size(), 3); // the table, its row id key and its tag salesn
        ASSERT_EQ(after.size(), before.size());
        // A file number that stayed the same would mean that the table or index was not written
        // anew.
        for (int i = 0; i < after.size(); ++i)
            EXPECT_NE(after[i], before[i]);
    } else {
        EXPECT_EQ(integrity(*db), u"ok"_qs);
        EXPECT_EQ(db->query(QStringLiteral("PRAGMA freelist_count"))->value(0).toInt(), 0);
        EXPECT_EQ(count(*db, u"SAITEM"_qs), 200);
        // The rebuilt tag finds every row again.
        auto c = db->selectTable(u"SAITEM", u"saitemn", {{u"salesno"_qs, u"="_qs, u"S0123"_qs}});
        EXPECT_EQ(c->rowCount(), 1);
    }
}

TEST_P(Maintain, RefusedWhileAnotherStationHasAListedTableOpen)
{
    // SALES and vatseqno, the last of the list: the whole list has to be checked before the first
    // table is packed, as the empty progress shows.
    for (const QString &table : {u"SALES"_qs, u"vatseqno"_qs}) {
        SCOPED_TRACE(table.toStdString());
        auto other = open();
        DataSession theirs(*other);
        ASSERT_TRUE(openfile(theirs, table));
        // Belongs to the fixture, so the texts of the previous table's successful run must go
        // first.
        progressTexts.clear();
        ScopedScriptedMessages boxes;
        Gendbc g = gendbc(setup());
        EXPECT_EQ(g.maintain(Gendbc::initialBoxText()), Gendbc::Outcome::Refused);
        // The structure update obeys the same check, which is why the message is expected twice.
        EXPECT_EQ(g.structureUpdate(Gendbc::initialBoxText()), Gendbc::Outcome::Refused);
        EXPECT_EQ(messages(boxes), QStringList(2, u"W本系統目前有使用使用中,請使用者離線後,再執行"_qs));
        EXPECT_TRUE(progressTexts.isEmpty());
        // The refusal comes before any copy is made.
        EXPECT_FALSE(bakExists());
        // Once the other station has left, maintain runs.
        theirs.closeAll();
        EXPECT_EQ(g.maintain(Gendbc::initialBoxText()), Gendbc::Outcome::Done);
    }
}

TEST_P(Maintain, OwnDataEnvironmentWithAListedTableOpenIsRefusedAndClosed)
{
    auto mine = open();
    DataSession session(*mine);
    ASSERT_TRUE(openfile(session, u"kind"_qs));
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup(&session));
    // "1" reports a listed table open in the caller's own session. The refused run closes it, so
    // the same question gives "0" afterwards.
    EXPECT_EQ(g.pcheckdbf(), u"1"_qs);
    EXPECT_EQ(g.maintain(u"BAK\\"_qs), Gendbc::Outcome::Refused);
    EXPECT_EQ(messages(boxes), QStringList{u"W本系統目前有使用使用中,請使用者離線後,再執行"_qs});
    EXPECT_TRUE(session.aliases().isEmpty());
    EXPECT_EQ(g.pcheckdbf(), u"0"_qs);
}

QEVRA_BOTH_BACKENDS(Maintain);

// The command forms, on SQLite: what ran, with which table current.
class Commands : public Installed {
protected:
    // One row in each of four tables is enough to see later whether a table was emptied. The
    // connection ends with this function and holds nothing open during the tests.
    void SetUp() override
    {
        Installed::SetUp();
        auto db = open();
        for (const char *t : {"SALES", "KIND", "BANK", "HELPKV"})
            ASSERT_GT(db->insertRow(QString::fromLatin1(t), {}), 0);
    }
    MaintenanceSetup recording(DataSession *session = nullptr)
    {
        MaintenanceSetup s = setup(session);
        // Replaces the command runner: it notes the command and the current alias, such as "x =
        // 1|kind", and reports success without carrying anything out.
        s.runCommand = [this](const QString &command, DataSession *ds, QString *) {
            ran << command + u'|' + (ds ? ds->selected() : QString());
            return true;
        };
        return s;
    }
    QStringList ran;
};

TEST_P(Commands, TableFormsRunOnTheEntryAsWritten)
{
    // The part before the @ must match a list entry in its case: the entry is "kind", so "#KIND"
    // runs nothing. Blanks behind the name are dropped. Without a name or without an @ nothing
    // runs either.
    struct Case {
        QString text;
        QStringList ran;
    } cases[] = {
        {u"#SALES@replace all"_qs, {u"replace all|sales"_qs}},
        {u"#kind@x = 1"_qs, {u"x = 1|kind"_qs}},
        {u"#KIND@x = 1"_qs, {}},
        {u"#SALES  @y"_qs, {u"y|sales"_qs}},
        {u"#SALES"_qs, {}},
        {u"#@y"_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ran.clear();
        ScopedScriptedMessages boxes;
        Gendbc g = gendbc(recording());
        // Packing follows whether or not a command ran.
        EXPECT_EQ(g.maintain(c.text), Gendbc::Outcome::Done);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(messages(boxes), QStringList{u"S資料索引完成"_qs});
    }
    EXPECT_EQ(count(*open(), u"SALES"_qs), 1);
}

TEST_P(Commands, AtFormRunsOneCommandAndLeavesTheWindowOpen)
{
    auto mine = open();
    DataSession session(*mine);
    ASSERT_TRUE(openfile(session, u"SALES"_qs)); // the "@" form runs even so
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(recording(&session));
    // Blanks around the text and the case of QUIT do not matter. It shows the closing message and
    // never reaches the runner, so one command alone is recorded below.
    EXPECT_EQ(g.maintain(u"  @QUIT "_qs), Gendbc::Outcome::StayOpen);
    EXPECT_EQ(g.maintain(u"@quit"_qs), Gendbc::Outcome::StayOpen);
    EXPECT_EQ(g.maintain(u"@use sales"_qs), Gendbc::Outcome::StayOpen);
    EXPECT_EQ(ran, QStringList{u"use sales|sales"_qs});
    EXPECT_EQ(messages(boxes), (QStringList{u"S結束資料維護"_qs, u"S結束資料維護"_qs, u"S完成use sales指令,請繼續<@QUIT結束>"_qs}));
    // The "@" form does no packing.
    EXPECT_TRUE(progressTexts.isEmpty());
    EXPECT_TRUE(session.isOpen(u"sales"));

    // A failing command is reported; the window stays open.
    MaintenanceSetup failing = setup(&session);
    // The runner returns false and leaves its reason in error, which the message shows in brackets
    // behind the command.
    failing.runCommand = [](const QString &, DataSession *, QString *error) {
        *error = u"SyntaxError"_qs;
        return false;
    };
    boxes.clear();
    Gendbc f = gendbc(failing);
    EXPECT_EQ(f.maintain(u"@bad("_qs), Gendbc::Outcome::StayOpen);
    EXPECT_EQ(messages(boxes), QStringList{u"W指令執行失敗:bad( (SyntaxError)"_qs});
}

// "ZAP", on both back ends.
class Zap : public Commands {};
// Commands itself runs on SQLite alone, so the ZAP tests need this type of their own to run on
// both.
QEVRA_BOTH_BACKENDS(Zap);

// "ZAP" asks first (No preselected), naming the tables; Yes
// copies the database into bak as the structure update does, empties every
// listed table but HELPKV and writes the operation log.
TEST_P(Zap, AsksThenCopiesThenEmptiesTheListedTablesButSparesHelpkv)
{
    // HELPKV is added to the list as entry 97; just so can the test show that ZAP leaves out a
    // table that is listed.
    auto withHelp = [] {
        TableList l = autondxTableList();
        l.tables << u"HELPKV"_qs;
        return l;
    };
    // The log table must exist before the run that writes to it.
    ASSERT_TRUE(Crtkvlog(*open()));
    {
        ScopedScriptedMessages boxes;
        Gendbc g = gendbc(recording());
        // Raised along with the list, which now has 97 entries.
        g.ptablecount = 97;
        g.ptablelist = withHelp;
        EXPECT_EQ(g.maintain(u"zap"_qs), Gendbc::Outcome::Done); // small letters: only packs
        EXPECT_EQ(messages(boxes), QStringList{u"S資料索引完成"_qs});
        EXPECT_EQ(count(*open(), u"SALES"_qs), 1);

        boxes.clear();
        boxes.answer(button::No);
        // No leaves the window open, with neither a copy made nor a row removed.
        EXPECT_EQ(g.maintain(u" ZAP "_qs), Gendbc::Outcome::StayOpen);
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString question = boxes.shown()[0].message;
        EXPECT_EQ(boxes.shown()[0].kind, u'Y');
        // 97 entries less HELPKV make the 96 of the question.
        EXPECT_TRUE(question.startsWith(u"資料清除(ZAP)將清空下列96個資料表的全部資料:\nACHK, ADDR, BANK,"_qs))
            << question.toStdString();
        EXPECT_TRUE(question.contains(u"SALES"_qs));
        EXPECT_FALSE(question.contains(u"HELPKV"_qs));
        EXPECT_FALSE(bakExists());
        EXPECT_EQ(count(*open(), u"SALES"_qs), 1);

        boxes.clear();
        boxes.answer(button::Yes);
        EXPECT_EQ(g.maintain(u" ZAP "_qs), Gendbc::Outcome::Done);
        // The question and the final message; the copy and the emptying show no box of their own.
        EXPECT_EQ(messages(boxes).size(), 2);
        EXPECT_EQ(messages(boxes).last(), u"S資料索引完成"_qs);
    }
    auto db = open();
    for (const char *t : {"SALES", "KIND", "BANK"})
        EXPECT_EQ(count(*db, QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(count(*db, u"HELPKV"_qs), 1);
    auto copy = open(bak());
    ASSERT_TRUE(copy);
    // One row in each table of the copy, so it was taken before the tables were emptied.
    for (const char *t : {"SALES", "KIND", "BANK", "HELPKV"})
        EXPECT_EQ(count(*copy, QString::fromLatin1(t)), 1) << t;
    auto log = db->query(QStringLiteral("SELECT cmdname, rem FROM \"SYSKVLOG\""));
    ASSERT_TRUE(log);
    // The small-letter run and the declined one have left no entry.
    ASSERT_EQ(log->rowCount(), 1);
    EXPECT_EQ(log->value(0).toString(), u"ZAP"_qs);
    EXPECT_TRUE(log->value(1).toString().startsWith(u"emptied 96 tables (ACHK, "_qs)) << log->value(1).toString().toStdString();
}

// A copy that cannot be made empties nothing.
TEST_P(Zap, WithoutItsCopyEmptiesNothing)
{
    if (postgres())
        GTEST_SKIP() << "the copy folder is SQLite's";
    // An ordinary file stands where the copy folder is to be made, so the copy fails after the
    // user has said Yes.
    QFile blocker(home + QStringLiteral("/bak.new"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedScriptedMessages boxes;
    boxes.answer(button::Yes);
    Gendbc g = gendbc(recording());
    EXPECT_EQ(g.maintain(u"ZAP"_qs), Gendbc::Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[1].message.startsWith(u"資料清除失敗,資料未變更:"_qs)) << boxes.shown()[1].message.toStdString();
    EXPECT_EQ(count(*open(), u"SALES"_qs), 1);
}

TEST_P(Commands, BeforeTheLoginTheBoxTextIsPlainText)
{
    ScopedRunEnv env;
    // The flag is the 40th character, index 39. When it is 1, commands are refused for the
    // argument false but still allowed for true; when it is 0, both are allowed.
    env._xsysmark = QString(39, QLatin1Char('0')) + QLatin1Char('1');
    EXPECT_FALSE(Gendbc::commandsAllowed(false));
    EXPECT_TRUE(Gendbc::commandsAllowed(true));
    env._xsysmark[39] = QLatin1Char('0');
    EXPECT_TRUE(Gendbc::commandsAllowed(false));

    for (const QString &text : {u"ZAP"_qs, u"@QUIT"_qs, u"@use sales"_qs, u"#SALES@x"_qs}) {
        SCOPED_TRACE(text.toStdString());
        ran.clear();
        progressTexts.clear();
        ScopedScriptedMessages boxes;
        MaintenanceSetup s = recording();
        // With this off, each text leads to plain packing: all 96 tables pass, nothing reaches the
        // runner, and ZAP empties nothing.
        s.commandsAllowed = false;
        Gendbc g = gendbc(s);
        EXPECT_EQ(g.maintain(text), Gendbc::Outcome::Done);
        EXPECT_TRUE(ran.isEmpty());
        EXPECT_EQ(messages(boxes), QStringList{u"S資料索引完成"_qs});
        EXPECT_EQ(progressTexts.size(), 96);
    }
    EXPECT_EQ(count(*open(), u"SALES"_qs), 1);
}

TEST_P(Commands, TheSiteScriptHostRunsTheCommandOnTheCurrentTable)
{
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup()); // the default runner: the script host
    // One script of three steps: it names the current row, adds a row and fills in its code. The
    // set-up's single row makes two afterwards, and both changes must outlast the packing that
    // follows.
    EXPECT_EQ(g.maintain(u"#SALES@sales.salesname = '維護'; sales.appendBlank(); sales.salesno = 'NEW'"_qs),
              Gendbc::Outcome::Done);
    EXPECT_EQ(messages(boxes), QStringList{u"S資料索引完成"_qs});
    auto db = open();
    auto sales = db->selectTable(u"SALES");
    ASSERT_EQ(sales->rowCount(), 2);
    EXPECT_EQ(sales->text(u"salesname"), u"維護"_qs);
    sales->goTo(1);
    EXPECT_EQ(sales->text(u"salesno"), u"NEW"_qs);

    // A command that fails is reported with the engine's text.
    boxes.clear();
    EXPECT_EQ(g.maintain(u"@nosuch.call()"_qs), Gendbc::Outcome::StayOpen);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().message.startsWith(u"指令執行失敗:nosuch.call() ("_qs))
        << boxes.shown().front().message.toStdString();
}

// The ZAP tests are instantiated apart from these, through their own type.
INSTANTIATE_TEST_SUITE_P(Backends, Commands, ::testing::Values(Backend::Sqlite), qevra::db::test::backendName);

TEST(MaintainProgress, PercentTextAndBar)
{
    struct Case {
        int n, count;
        const char *text;
        int bar; // of a 300-wide box
    } cases[] = {
        {1, 96, "   1%", 3}, {48, 96, "  50%", 150}, {95, 96, "  98%", 296}, {96, 96, " 100%", 300},
        {1, 3, "  33%", 100}, {2, 3, "  66%", 200}, {3, 3, " 100%", 300}, {0, 0, "   0%", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Gendbc::progressText(c.n, c.count), QString::fromLatin1(c.text)) << c.n << "/" << c.count;
        EXPECT_EQ(Gendbc::barWidth(300, c.n, c.count), c.bar) << c.n << "/" << c.count;
    }
    // Four characters and 60 blanks, 64 in all.
    EXPECT_EQ(Gendbc::initialBoxText(), u"BAK\\"_qs + QString(60, u' '));
}

TEST(MaintainList, NinetySixGeneratedTablesInTheWindowsOrder)
{
    const TableList l = autondxTableList();
    EXPECT_EQ(l.dbcName, u"ZQ"_qs);
    // Sets ignore repeated names, so the length of the list is checked on its own.
    ASSERT_EQ(l.tables.size(), 96);
    EXPECT_EQ(l.tables.front(), u"ACHK"_qs);
    EXPECT_EQ(l.tables[8], u"kind"_qs);
    EXPECT_EQ(l.tables.back(), u"vatseqno"_qs);
    QSet<QString> listed, generated;
    // The list has some names in small letters, such as kind, so they are raised before the
    // comparison with the generated names, which are taken as they are.
    for (const QString &t : l.tables)
        listed.insert(t.toUpper());
    for (const TableSpec *t : generatedTables())
        generated.insert(QString::fromLatin1(t->name));
    EXPECT_EQ(listed, generated);
}

} // namespace
