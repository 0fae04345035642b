// Structure update: the bak copy, the generator and the rows carried over by
// field name from the copy, another data folder or a folder of table files;
// wrong sources refused; a kill halfway loses nothing.
#include "database/tablefile.h"
#include "database/tests/maintenancefixture.h"
#include "database/viewdef.h"
#include "runtime/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::Installed;

namespace {

// The tests compare this with the whole list of boxes shown, so on success it must be the only
// message the user sees.
const QString kDone = QStringLiteral("S資料結構更新完成");

// Each test calls fillOld first where it needs the older structure, runs structureUpdate, then
// checks both sides: the live database through open() and the copy through open(bak()). The two
// expect helpers hold the counts that fillOld wrote, so a change to its rows must be carried into
// them.
class StructureUpdate : public Installed {
protected:
    // A database of an older structure: SALES without `email`, with rows in
    // listed tables, in the tables the generator makes beyond the list and in
    // a table of the program's own.
    void fillOld()
    {
        auto db = open();
        // The rows go in while `email` still exists, and the column is dropped further down. The
        // addresses are thus lost on purpose: if one showed up after an update, the new field
        // would not have started empty. The passes give E1 to E3 with salaries 30001 to 30003 and
        // start dates 1 to 3 January 2020.
        for (int i = 1; i <= 3; ++i)
            ASSERT_GT(db->insertRow(u"SALES", {{"salesno", QStringLiteral("E%1").arg(i)},
                                               {"salesname", QStringLiteral("王%1").arg(i)},
                                               {"salaryb", QVariant::fromValue(Decimal(30000 + i))},
                                               {"startdate", QDate(2020, 1, i)},
                                               {"email", QStringLiteral("e%1@x.tw").arg(i)}}),
                      0);
        ASSERT_GT(db->insertRow(u"BANK", {{"bankno", u"004"_qs}}), 0);
        ASSERT_GT(db->insertRow(u"WKMSG", {{"tradeno", u"T001"_qs}, {"wksub", u"待辦"_qs}}), 0);
        ASSERT_GT(db->insertRow(u"CRSEQNO", {{"wkmsgno", u"T001"_qs}}), 0);
        ASSERT_GT(db->insertRow(u"CRWKSEQNO", {{"seqno", u"0007"_qs}}), 0);
        ASSERT_TRUE(db->exec(u"CREATE TABLE \"SYSKVLOG\" (\"logno\" TEXT NOT NULL DEFAULT '')"_qs));
        ASSERT_TRUE(db->exec(u"INSERT INTO \"SYSKVLOG\" (\"logno\") VALUES ('L1')"_qs));
        // This must come before the ALTER TABLE below, since both back ends refuse to drop a
        // column that a view still uses.
        for (const ViewSpec *v : applicationViews()) // the older views go with the older structure
            ASSERT_TRUE(db->dropView(QString::fromLatin1(v->name)));
        ASSERT_TRUE(db->exec(u"ALTER TABLE \"SALES\" DROP COLUMN \"email\""_qs)) << db->lastError().toStdString();
        // On SQLite the copy takes the folder and not just the database, which a plain file beside
        // the database proves. The QFile closes at the end of this block, so its bytes are on disk
        // before an update starts.
        if (!postgres()) {
            QFile note(home + QStringLiteral("/data/readme.txt"));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write("kept");
        }
    }
    void expectOldKeptInBak()
    {
        // The connection is asserted because the lines below dereference it. A failed ASSERT
        // leaves this helper only; the calling test goes on with its next line.
        auto b = open(bak());
        ASSERT_TRUE(b);
        EXPECT_EQ(count(*b, u"SALES"_qs), 3);
        // A copy taken after the new structure was made would have the column, so its absence
        // shows that the copy came first.
        EXPECT_FALSE(columns(*b, u"SALES"_qs).contains(u"email"_qs));
        EXPECT_EQ(count(*b, u"BANK"_qs), 1);
        EXPECT_EQ(count(*b, u"SYSKVLOG"_qs), 1);
        if (!postgres()) {
            EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/bak/readme.txt")));
        }
    }
    void expectExtrasKept(Database &db)
    {
        // One row each is what fillOld wrote. A 0 means that the update made the table anew
        // without its rows, a 2 that it brought them back twice.
        EXPECT_EQ(count(db, u"WKMSG"_qs), 1);
        EXPECT_EQ(count(db, u"CRSEQNO"_qs), 1);
        EXPECT_EQ(count(db, u"CRWKSEQNO"_qs), 1);
        EXPECT_EQ(count(db, u"SYSKVLOG"_qs), 1);
    }
};

TEST_P(StructureUpdate, FromTheBakCopyCarriesEveryRowAndTheNewFieldStartsEmpty)
{
    fillOld();
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    ASSERT_EQ(g.structureUpdate(Gendbc::initialBoxText()), Gendbc::Outcome::Done);
    EXPECT_EQ(messages(boxes), QStringList{kDone});
    // The copy, then the generator's own texts, then the rows coming back.
    const qsizetype copying = statusTexts.indexOf(u"資料整理中,請稍後!"_qs);
    // indexOf gives -1 for a text that was not shown. `copying` is therefore asserted to be 0 or
    // more, after which a later index being greater proves both that the text appeared and that it
    // came after the copy.
    const qsizetype replying = statusTexts.indexOf(u"資料回覆中請稍後!"_qs);
    ASSERT_GE(copying, 0);
    EXPECT_GT(statusTexts.indexOf(u"Creating database..."_qs), copying);
    EXPECT_GT(statusTexts.indexOf(u"Creating table SALES..."_qs), copying);
    EXPECT_GT(replying, statusTexts.indexOf(u"Finished."_qs));
    EXPECT_EQ(replying, statusTexts.size() - 1);
    // One text for each of the 96 tables that the kill helper below also sets as ptablecount; a
    // table added to the list changes this number too.
    ASSERT_EQ(progressTexts.size(), 96);
    EXPECT_EQ(progressTexts.back(), u" 100%"_qs);

    auto db = open();
    EXPECT_TRUE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
    auto sales = db->selectTable(u"SALES", u"salesn");
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // goTo counts from 0 while the rows count from 1, so i = 2 must find E3 with 30003 and 3
        // January 2020.
        sales->goTo(i);
        EXPECT_EQ(sales->text(u"salesno"), QStringLiteral("E%1").arg(i + 1));
        EXPECT_EQ(sales->text(u"salesname"), QStringLiteral("王%1").arg(i + 1));
        EXPECT_EQ(sales->value(u"salaryb").value<Decimal>(), Decimal(30001 + i));
        EXPECT_EQ(sales->value(u"startdate").toDate(), QDate(2020, 1, i + 1));
        EXPECT_EQ(sales->text(u"email"), QString());
    }
    EXPECT_EQ(count(*db, u"BANK"_qs), 1);
    expectExtrasKept(*db);
    EXPECT_TRUE(db->openView(*findView(u"SALES_SV"), u""_qs)); // views made anew
    expectOldKeptInBak();
    if (!postgres()) {
        EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/data/readme.txt")));
        // The new copy is made under bak.new, as AFailedCopyKeepsThePreviousBak relies on; after a
        // good run neither working name may remain beside bak.
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/bak.new")));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/bak.old")));
    }

    // A second run replaces bak with the copy of the new structure.
    boxes.clear();
    // The live database has `email` by now, so finding the column in bak shows that the copy from
    // the first run was replaced. The count stays 3 and not 6, because the tables are refilled and
    // not added to.
    ASSERT_EQ(g.structureUpdate(u"BAK\\"_qs), Gendbc::Outcome::Done);
    EXPECT_TRUE(columns(*open(bak()), u"SALES"_qs).contains(u"email"_qs));
    EXPECT_EQ(count(*open(), u"SALES"_qs), 3);
}

// A table made before row ids were kept (SQLite reused the last deleted id):
// the next structure update makes it anew with ids that are never reused.
TEST_P(StructureUpdate, GivesAnOlderTableIdsThatAreNeverReused)
{
    // Only SQLite needs the older table built by hand. An INTEGER PRIMARY KEY without
    // AUTOINCREMENT takes the highest id present plus one, so deleting the last row frees its id
    // for the next insert. On PostgreSQL the table stays as installed.
    if (!postgres()) {
        auto db = open();
        ASSERT_TRUE(db->exec(u"DROP TABLE \"BANK\""_qs));
        ASSERT_TRUE(db->exec(u"CREATE TABLE \"BANK\" (\"_recno\" INTEGER PRIMARY KEY, \"bankno\" TEXT NOT NULL DEFAULT '')"_qs));
    }
    // Leaves one row, "004", behind and returns the id of the deleted "005", the id that the next
    // insert must not get again. In an empty older table "004" gets 1 and "005" gets 2, and "006"
    // then gets 2 once more.
    auto insertAndDeleteLast = [&](Database &db) {
        EXPECT_GT(db.insertRow(u"BANK", {{"bankno", "004"}}), 0);
        const qint64 last = db.insertRow(u"BANK", {{"bankno", "005"}});
        EXPECT_TRUE(db.deleteRow(u"BANK", last));
        return last;
    };
    {
        auto db = open();
        const qint64 deleted = insertAndDeleteLast(*db);
        if (!postgres()) {
            EXPECT_EQ(db->insertRow(u"BANK", {{"bankno", "006"}}), deleted); // the fault of the older tables
        }
    }
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    ASSERT_EQ(g.structureUpdate(Gendbc::initialBoxText()), Gendbc::Outcome::Done);
    auto db = open();
    // PostgreSQL has just "004" left over from the first round; SQLite also has "006", which was
    // inserted to show the reuse.
    EXPECT_EQ(count(*db, u"BANK"_qs), postgres() ? 1 : 2);
    // The same steps on the table made anew: an id equal to the deleted one would have passed for
    // the older kind, here it has to be greater.
    const qint64 deleted = insertAndDeleteLast(*db);
    EXPECT_GT(db->insertRow(u"BANK", {{"bankno", "007"}}), deleted);
}

// In each record the flag before the values marks a row as deleted: D02 and F2 carry it and must
// not arrive. The two files differ in the case of name and extension, DEPT.DBF and sales.dbf, and
// both have to be found.
TEST_P(StructureUpdate, FromTableFilesLeavesOutDeletedRowsAndKeepsThePresentDataInBak)
{
    fillOld();
    const QString folder = home + QStringLiteral("/old");
    QDir().mkpath(folder);
    TableFileError err;
    ASSERT_TRUE(writeTableFile(folder + u"/DEPT.DBF"_qs, tableFileFields(findTable(u"DEPT")->fields),
                               {{false, {u"D01"_qs, u"總務"_qs}}, {true, {u"D02"_qs, u"刪除"_qs}}, {false, {u"D03"_qs, u"業務"_qs}}},
                               &err))
        << err.english.toStdString();
    // An older layout: fewer fields, one the new structure does not have.
    const QList<TableFileField> oldSales{{u"salesno"_qs, FieldType::Character, 10, 0},
                                         {u"salesname"_qs, FieldType::Character, 20, 0},
                                         {u"oldcode"_qs, FieldType::Character, 4, 0}};
    // Fields are matched by name and not by position: `oldcode` has no counterpart, so its "X" is
    // dropped, and the fields that the file lacks take their defaults.
    ASSERT_TRUE(writeTableFile(folder + u"/sales.dbf"_qs, oldSales,
                               {{false, {u"F1"_qs, u"陳一"_qs, u"X"_qs}}, {true, {u"F2"_qs, u"gone"_qs, u"Y"_qs}}}, &err));

    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    ASSERT_EQ(g.structureUpdate(folder + u"/"_qs), Gendbc::Outcome::Done);
    EXPECT_EQ(messages(boxes), QStringList{kDone});

    auto db = open();
    auto dept = db->selectTable(u"DEPT", u"deptn");
    // Of three records D01 and D03 remain, so row 1 in the order of deptn is D03.
    ASSERT_EQ(dept->rowCount(), 2);
    EXPECT_EQ(dept->text(u"deptno"), u"D01"_qs);
    dept->goTo(1);
    EXPECT_EQ(dept->text(u"deptname"), u"業務"_qs);
    auto sales = db->selectTable(u"SALES");
    // The three rows of fillOld are gone from the live table: the source replaces the contents of
    // a listed table and does not add to them. They live on in bak, which expectOldKeptInBak
    // checks at the end.
    ASSERT_EQ(sales->rowCount(), 1);
    EXPECT_EQ(sales->text(u"salesname"), u"陳一"_qs);
    EXPECT_EQ(sales->value(u"salaryb").value<Decimal>(), Decimal(0));
    // BANK did hold a row before the update. A listed table without a file in the source ends up
    // empty, while the tables beyond the list keep the present rows.
    EXPECT_EQ(count(*db, u"BANK"_qs), 0); // no file for it in the source
    expectExtrasKept(*db);
    expectOldKeptInBak();
}

TEST_P(StructureUpdate, FromAnotherInstallationsDataFolder)
{
    fillOld();
    const QString otherHome = qevra::test::freshDir(QStringLiteral("other"));
    // The source is SQLite under both parameters, so in the PostgreSQL run the rows cross from one
    // back end to the other.
    const ConnectionSettings other = ConnectionSettings::sqlite(otherHome + QStringLiteral("/data/zq.db"));
    ASSERT_TRUE(_index(other));
    {
        auto o = open(other);
        ASSERT_GT(o->insertRow(u"KIND", {{"kindno", u"K1"_qs}}), 0);
        // A decoy: this row must not reach the updated database, where T001 has to be the only one
        // in WKMSG.
        ASSERT_GT(o->insertRow(u"WKMSG", {{"tradeno", u"OTHER"_qs}}), 0);
    }
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    // Backslashes read as separators.
    ASSERT_EQ(g.structureUpdate(QString(otherHome + u"/data/"_qs).replace(u'/', u'\\')), Gendbc::Outcome::Done);
    auto db = open();
    // KIND has the other installation's row, and SALES is empty because that installation has
    // none, although this one had three.
    EXPECT_EQ(count(*db, u"KIND"_qs), 1);
    EXPECT_EQ(count(*db, u"SALES"_qs), 0);
    // The to-do list and counters are this installation's.
    auto wk = db->selectTable(u"WKMSG");
    ASSERT_EQ(wk->rowCount(), 1);
    EXPECT_EQ(wk->text(u"tradeno"), u"T001"_qs);
    expectOldKeptInBak();
}

// A data folder whose server.conf names this installation's own schema, in
// another spelling of the connection: read from the fresh copy, as "BAK\".
TEST_P(StructureUpdate, AServerConfNamingThisInstallationReadsItsCopy)
{
    if (!postgres())
        GTEST_SKIP() << "a server.conf names a PostgreSQL schema";
    fillOld();
    const QString folder = qevra::test::freshDir(QStringLiteral("conf"));
    QFile conf(folder + QStringLiteral("/server.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The added connect_timeout makes the connection text differ from the one in use while it
    // still leads to the same database and schema, so comparing the two texts would not reveal
    // that they are the same.
    conf.write(("conninfo " + live.postgres + " connect_timeout=10\nschema " + live.schema + "\n").toUtf8());
    // Closing writes out the buffer; the update opens the file by its path and would otherwise
    // find it empty.
    conf.close();
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    ASSERT_EQ(g.structureUpdate(folder + u"/"_qs), Gendbc::Outcome::Done);
    auto db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 3);
    EXPECT_TRUE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
}

TEST_P(StructureUpdate, AWrongSourceIsRefusedBeforeAnythingChanges)
{
    fillOld();
    QDir().mkpath(home + QStringLiteral("/data/empty"));
    QDir().mkpath(home + QStringLiteral("/junk"));
    QFile junk(home + QStringLiteral("/junk/notes.dbf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();
    // A sign that bak was not replaced: it has to survive every pass of the loop. Opening it also
    // needs the folder bak to exist already, as QFile makes no folders.
    QFile marker(home + QStringLiteral("/bak/previous.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    // In turn: a folder that does not exist, a bak without a database in it, a folder with nothing
    // in it, a table file of zero bytes, blanks only, and a file where a folder is expected.
    for (const QString &text : {u"nosuch\\"_qs, u"bak\\"_qs, u"empty\\"_qs, home + u"/junk/"_qs, u"   "_qs,
                                home + u"/bak/previous.txt"_qs}) {
        SCOPED_TRACE(text.toStdString());
        // New boxes for each pass, so that the size of 1 below counts this text's warning alone.
        ScopedScriptedMessages boxes;
        Gendbc g = gendbc(setup());
        EXPECT_EQ(g.structureUpdate(text), Gendbc::Outcome::Failed);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().front().kind, u'W');
        EXPECT_TRUE(boxes.shown().front().message.startsWith(u"來源資料不存在或沒有資料表("_qs));
        auto db = open();
        EXPECT_EQ(count(*db, u"SALES"_qs), 3);
        EXPECT_FALSE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
        EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/bak/previous.txt")));
        // previous.txt being there while no copy exists shows that the refusal came before the
        // copying step.
        EXPECT_FALSE(bakExists());
    }
}

TEST_P(StructureUpdate, AValueThatDoesNotFitFailsTheWholeUpdate)
{
    fillOld();
    const QString folder = home + QStringLiteral("/old");
    QDir().mkpath(folder);
    // salaryb is numeric(9,0) in the new structure.
    const QList<TableFileField> wide{{u"salesno"_qs, FieldType::Character, 10, 0}, {u"salaryb"_qs, FieldType::Numeric, 14, 0}};
    // The number has 13 digits: it fits the file's field of 14 but not the 9 of the new structure,
    // so the failure comes while rows are being carried over and not while the source is checked.
    ASSERT_TRUE(writeTableFile(folder + u"/SALES.dbf"_qs, wide, {{false, {u"W1"_qs, QVariant::fromValue(Decimal(1234567890123LL))}}}));
    ASSERT_TRUE(writeTableFile(folder + u"/DEPT.dbf"_qs, tableFileFields(findTable(u"DEPT")->fields), {{false, {u"D9"_qs}}}));

    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    EXPECT_EQ(g.structureUpdate(folder + u"/"_qs), Gendbc::Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().message.startsWith(u"資料結構更新失敗,資料未變更:"_qs));
    auto db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 3);
    // fillOld writes no DEPT rows, so a count of 1 would mean that D9, a valid row, was kept
    // although SALES failed.
    EXPECT_EQ(count(*db, u"DEPT"_qs), 0);
    EXPECT_FALSE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
    expectExtrasKept(*db);
    // Unlike a refused source, this failure comes after the copy was made, so bak already holds
    // the old structure.
    expectOldKeptInBak();
}

TEST_P(StructureUpdate, AFailedCopyKeepsThePreviousBak)
{
    if (postgres())
        GTEST_SKIP() << "the copy folder is SQLite's";
    fillOld();
    QFile previous(home + QStringLiteral("/bak/previous.txt"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.close();
    // A plain file takes the name that the copy needs for its folder. Since the copy is built
    // there and not in bak itself, the failure leaves bak as it was.
    QFile blocker(home + QStringLiteral("/bak.new")); // the new copy cannot be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    EXPECT_EQ(g.structureUpdate(Gendbc::initialBoxText()), Gendbc::Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().message.startsWith(u"資料結構更新失敗,資料未變更:"_qs));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/bak/previous.txt")));
    auto db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 3);
    expectExtrasKept(*db);
}

// The helper run of the kill test: a structure update that stops for good at
// the 48th table, reporting its progress on stdout.
TEST(MaintenanceKillHelper, RunStructureUpdate)
{
    // Unset in an ordinary run of the tests, which skips this one; KilledHalfwayLosesNothing sets
    // it for its child process. A plain TEST is used because the child has to work on the parent's
    // database and not on one that a fixture installs.
    const QString home = qEnvironmentVariable("QEVRA_MAINT_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "helper of StructureUpdate.KilledHalfwayLosesNothing";
    MaintenanceSetup s;
    s.programDir = home;
    // The parent sets the schema for PostgreSQL only, so an empty value chooses the SQLite file
    // under home.
    const QString schema = qEnvironmentVariable("QEVRA_MAINT_SCHEMA");
    s.database = schema.isEmpty() ? ConnectionSettings::sqlite(home + QStringLiteral("/data/zq.db"))
                                  : ConnectionSettings::postgresql(qevra::test::postgresConnection(), schema);
    s.progress = [](int n, int) {
        std::printf("PROGRESS %d\n", n);
        // Stdout is a pipe here and thus fully buffered: without the flush the line would stay in
        // the child during the sleep, and the parent would wait in vain.
        std::fflush(stdout);
        if (n == 48)
            QThread::sleep(120);
    };
    Gendbc g(s);
    // Set by hand, as a plain TEST has no gendbc() of the fixture to call.
    g.ptablecount = 96;
    g.ptablelist = autondxTableList;
    g.structureUpdate(Gendbc::initialBoxText());
    ADD_FAILURE() << "the helper should have been killed";
}

TEST_P(StructureUpdate, KilledHalfwayLosesNothing)
{
    fillOld();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QEVRA_MAINT_HOME"_qs, home);
    if (postgres())
        env.insert(u"QEVRA_MAINT_SCHEMA"_qs, live.schema);
    child.setProcessEnvironment(env);
    // The child's error output goes straight to this process, so its stdout, read below for the
    // progress lines, stays apart.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=MaintenanceKillHelper.RunStructureUpdate"_qs});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The output is collected in `out` because a line can arrive in pieces, and the newline in the
    // marker means that the whole line is there. The loop also ends after 120 seconds or when the
    // child stops, and the assertion below then shows what was read.
    while (!out.contains("PROGRESS 48\n") && clock.elapsed() < 120000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("PROGRESS 48\n")) << out.toStdString();
    // A kill runs no destructors and no rollback in the child, so whatever holds afterwards is due
    // to the order of the update's own steps and to the database.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));

    // The live database is the old one, whole; bak holds its complete copy.
    auto db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 3);
    EXPECT_FALSE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
    EXPECT_EQ(count(*db, u"BANK"_qs), 1);
    expectExtrasKept(*db);
    db.reset();
    expectOldKeptInBak();

    // The next run finishes the work, once the server has noticed that the
    // killed station is gone (until then its locks refuse the exclusive use).
    ScopedScriptedMessages boxes;
    Gendbc g = gendbc(setup());
    // Starts as Refused so that the loop is entered. Only that outcome is tried again, with 100 ms
    // between tries or about 10 seconds in all; Failed ends the loop at once and the assertion
    // reports it.
    Gendbc::Outcome outcome = Gendbc::Outcome::Refused;
    for (int i = 0; i < 100 && outcome == Gendbc::Outcome::Refused; ++i) {
        if (i > 0)
            QThread::msleep(100);
        outcome = g.structureUpdate(Gendbc::initialBoxText());
    }
    ASSERT_EQ(outcome, Gendbc::Outcome::Done);
    db = open();
    EXPECT_EQ(count(*db, u"SALES"_qs), 3);
    EXPECT_TRUE(columns(*db, u"SALES"_qs).contains(u"email"_qs));
    expectExtrasKept(*db);
}

// The TEST_P bodies above run only through an instantiation such as this one; the kill helper is a
// plain TEST and does not depend on it.
QEVRA_BOTH_BACKENDS(StructureUpdate);

} // namespace
