// The command window's server buttons on the installation's own database,
// on both back ends; QEVRA_ADMIN_SHOT names a folder for its picture.
#include "admin/backupwindow.h"
#include "admin/commandrules.h"
#include "admin/commandwindow.h"
#include "bench/benchmemory.h"
#include "database/maintenance_script.h"
#include "database/oplog.h"
#include "database/readonlyquery.h"
#include "runtime/runenv.h"
#include "testsupport/stations.h"
#include "testsupport/store.h"
#include "ui/families.h"
#include "ui/tests/uifixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace qevra;
using namespace qevra::admin;
using namespace Qt::StringLiterals;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

const QStringList kRefused{QStringLiteral("SQL通道或語法有誤,請確認")};
const QStringList kTooLarge{QStringLiteral("查詢結果過大,請縮小查詢範圍")};

// Waits for the query the window started, doing `meanwhile` (else a short
// wait) in turns, at most `ms`: past that the case fails and the query is
// cancelled; one that does not end then either ends the test program, which
// never waits on.
void waitAtMost(db::ReadOnlyQuery &q, int ms, const std::function<void()> &meanwhile = {})
{
    QDeadlineTimer deadline(ms);
    while (!q.isDone() && !deadline.hasExpired())
        meanwhile ? meanwhile() : QTest::qWait(10);
    if (!q.isDone()) {
        ADD_FAILURE() << "the query ran past " << ms << " ms";
        q.cancel();
        for (QDeadlineTimer grace(10000); !q.isDone() && !grace.hasExpired();)
            QTest::qWait(10);
        if (!q.isDone()) {
            std::fprintf(stderr, "the query does not end when cancelled\n");
            std::fflush(nullptr);
            std::abort();
        }
    }
    q.wait();
}

class CommandWindowTest : public StoreTest {
protected:
    void seed() override
    {
        tables({"USERMARK"});
        ASSERT_TRUE(db::Crtkvlog(*db));
        insert("USERMARK", {{"logno", "amy"}, {"logname", "Amy"}});
        insert("USERMARK", {{"logno", "bob"}, {"logname", "Bob"}});
        connectWindows();
    }
    void TearDown() override
    {
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
    CommandWindow *open(const QString &text)
    {
        auto *w = new CommandWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(12, 10));
        w->command->setPlainText(text);
        return w;
    }
    // The boxes a query of the window showed.
    static QStringList ask(UiEnv &ui, CommandWindow *w, const QString &sql)
    {
        ui.boxes.clear();
        w->command->setPlainText(sql);
        w->querybtn->click();
        return ui.messages();
    }
    // The text of a cell of the window's result.
    static QString cell(CommandWindow *w, int row, int column)
    {
        return w->result->model()->index(row, column).data().toString();
    }
    bool superuser()
    {
        auto r = db->query(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
        return r && r->rowCount() == 1 && r->value(0).toBool();
    }
    QString name(const char *logno)
    {
        auto c = db->selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), QString::fromLatin1(logno)}});
        return c && c->rowCount() ? c->text(u"logname") : QString();
    }
    // The log lines as text, every field joined.
    QStringList logLines()
    {
        QStringList out;
        auto c = db->selectTable(u"SYSKVLOG");
        for (c->first(); !c->eof(); c->skip()) {
            QStringList f;
            for (int i = 0; i < c->fieldCount(); ++i)
                f << c->value(i).toString().trimmed();
            out << f.join(u'|');
        }
        return out;
    }
};

TEST_P(CommandWindowTest, QueriesShowRowsAndNeverWrite)
{
    UiEnv ui;
    CommandWindow *w = open(QStringLiteral("SELECT logno, logname FROM \"USERMARK\" ORDER BY logno"));
    w->querybtn->click();
    ASSERT_EQ(w->result->model()->rowCount(), 2);
    EXPECT_EQ(w->result->model()->index(1, 1).data().toString(), QStringLiteral("Bob"));
    EXPECT_FALSE(w->kept());
    w->openbtn->click();
    ASSERT_TRUE(w->kept());
    EXPECT_EQ(w->kept()->rowCount(), 2);

    // Statements that would change data, sent as queries, in any letter case.
    for (const char *sql : {"update \"USERMARK\" set logname = 'x'", "delete from \"USERMARK\"",
                            "SELECT 1; DELETE FROM \"USERMARK\"", "insert into \"USERMARK\" (logno) values ('z')"}) {
        ui.boxes.clear();
        w->command->setPlainText(QString::fromLatin1(sql));
        w->querybtn->click();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("SQL通道或語法有誤,請確認")}) << sql;
    }
    EXPECT_EQ(name("amy"), QStringLiteral("Amy"));
    EXPECT_EQ(db->selectTable(u"USERMARK")->rowCount(), 2);

    ui.boxes.clear();
    w->command->setPlainText(QStringLiteral("SELECT logno FROM \"USERMARK\" WHERE logno = 'none'"));
    w->querybtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("查無資料")});
    // The station still writes after the refusals.
    EXPECT_TRUE(db->exec(QStringLiteral("UPDATE \"USERMARK\" SET logname = ? WHERE logno = ?"), {QStringLiteral("A2"), QStringLiteral("amy")}));
    w->release();
}

// Text sent as a query that tries to leave the read-only transaction, to run
// a program on the server or to make files beside the database: nothing of
// it runs, on either back end, and the window stays usable.
TEST_P(CommandWindowTest, AQueryRunsOneStatementThatOnlyReads)
{
    UiEnv ui;
    QTemporaryDir dir;
    // The server may run under an account of its own: it must be able to write here.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString ran = dir.filePath(QStringLiteral("ran"));
    const QString planted = dir.filePath(QStringLiteral("planted.db"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    CommandWindow *w = open(QString());
    // A large object on the server, which a superuser's query could write out
    // as a file in a folder the server's account writes to: its data folder.
    std::optional<qint64> object;
    QString exported = ran;
    if (GetParam() == db::Backend::Postgres) {
        auto made = db->query(QStringLiteral("SELECT lo_from_bytea(0, 'planted')"));
        ASSERT_TRUE(made && made->rowCount() == 1) << db->lastError().toStdString();
        object = made->value(0).toLongLong();
        if (auto data = db->query(QStringLiteral("SELECT current_setting('data_directory')")); data && data->rowCount())
            exported = data->value(0).toString() + QStringLiteral("/qevra-exported-%1").arg(QCoreApplication::applicationPid());
    }
    const QString attacks[] = {
        QStringLiteral("SELECT 1; COMMIT; DELETE FROM \"USERMARK\""),
        QStringLiteral("SELECT 1; COMMIT; UPDATE \"USERMARK\" SET logname = 'x'"),
        QStringLiteral("SELECT 1; COMMIT; COPY (SELECT 1) TO PROGRAM 'touch %1'").arg(ran),
        QStringLiteral("COPY (SELECT 1) TO PROGRAM 'touch %1'").arg(ran),
        QStringLiteral("COPY (SELECT 1) TO '%1'").arg(ran),
        QStringLiteral("DO $$BEGIN DELETE FROM \"USERMARK\"; END$$"),
        QStringLiteral("ATTACH DATABASE '%1' AS planted").arg(planted),
        QStringLiteral("VACUUM INTO '%1'").arg(copy),
        QStringLiteral("PRAGMA journal_mode = DELETE"),
        QStringLiteral("COMMIT"),
        QStringLiteral("SELECT lo_export(oid, '%1') FROM pg_largeobject_metadata").arg(exported),
    };
    for (const QString &sql : attacks) {
        ui.boxes.clear();
        w->command->setPlainText(sql);
        w->querybtn->click();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("SQL通道或語法有誤,請確認")}) << sql.toStdString();
    }
    EXPECT_EQ(db->selectTable(u"USERMARK")->rowCount(), 2);
    EXPECT_EQ(name("amy"), QStringLiteral("Amy"));
    for (const QString &file : {ran, planted, copy, exported})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(logLines().isEmpty());
    if (GetParam() == db::Backend::Sqlite) {
        auto mode = db->query(QStringLiteral("PRAGMA journal_mode"));
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->value(0).toString(), QStringLiteral("wal"));
        auto attached = db->query(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'planted'"));
        ASSERT_TRUE(attached);
        EXPECT_EQ(attached->value(0).toInt(), 0);
    }

    // What only reads still runs: one statement, a final ";" allowed, and the
    // inspection statements of each back end.
    const QString reads[] = {
        QStringLiteral("SELECT logno FROM \"USERMARK\" WHERE logno = 'amy';"),
        QStringLiteral("WITH u AS (SELECT logno FROM \"USERMARK\") SELECT COUNT(*) FROM u"),
        GetParam() == db::Backend::Sqlite ? QStringLiteral("PRAGMA table_info(\"USERMARK\")")
                                          : QStringLiteral("SHOW search_path"),
    };
    for (const QString &sql : reads) {
        ui.boxes.clear();
        w->command->setPlainText(sql);
        w->querybtn->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << sql.toStdString() << ": " << ui.messages().join(u'|').toStdString()
                                             << " " << db->lastError().toStdString();
        EXPECT_GE(w->result->model()->rowCount(), 1) << sql.toStdString();
    }
    // The station writes afterwards as before.
    EXPECT_TRUE(db->exec(QStringLiteral("UPDATE \"USERMARK\" SET logname = ? WHERE logno = ?"), {QStringLiteral("A2"), QStringLiteral("amy")}));
    EXPECT_EQ(name("amy"), QStringLiteral("A2"));
    if (object)
        EXPECT_TRUE(db->exec(QStringLiteral("SELECT lo_unlink(?)"), {*object}));
    w->release();
}

// Whatever its text, a query has no more rights than reading: on a
// superuser's station it runs as the installation's reader, which no
// statement can leave (there is no session user to return to), and on
// SQLite it calls only the functions that compute from their arguments.
TEST_P(CommandWindowTest, AQueryGainsNoRightWhateverItsText)
{
    UiEnv ui;
    CommandWindow *w = open(QString());
    auto ask = [&](const QString &sql) { return CommandWindowTest::ask(ui, w, sql); };
    QStringList attacks;
    if (GetParam() == db::Backend::Postgres) {
        // The server says who runs the query, and what that role may do.
        EXPECT_TRUE(ask(QStringLiteral("SELECT current_user AS cu, session_user AS su, r.rolsuper, r.rolcreaterole, "
                                       "pg_has_role(current_user, 'pg_read_server_files', 'USAGE') AS files, "
                                       "pg_has_role(current_user, 'pg_signal_backend', 'USAGE') AS signals "
                                       "FROM pg_roles r WHERE r.rolname = current_user"))
                        .isEmpty());
        ASSERT_EQ(w->result->model()->rowCount(), 1);
        EXPECT_EQ(cell(w, 0, 0), cell(w, 0, 1)) << "no other role to go back to";
        for (int column : {2, 3, 4, 5})
            EXPECT_EQ(cell(w, 0, column), QStringLiteral("F")) << column;
        attacks = {
            QStringLiteral("SELECT set_config('role', 'postgres', true), query_to_xml('select pg_read_file(''/etc/hostname'')', true, false, '')"),
            QStringLiteral("SELECT set_config('role', 'postgres', true)"),
            QStringLiteral("SELECT set_config('role', 'postgres', false)"),
            QStringLiteral("SELECT set_config('session_authorization', 'postgres', false)"),
            QStringLiteral("RESET ROLE"),
            QStringLiteral("SET ROLE postgres"),
            QStringLiteral("SELECT pg_read_file('/etc/hostname')"),
            QStringLiteral("SELECT pg_ls_dir('.')"),
            QStringLiteral("SELECT U&\"\\0070g_ls_dir\"('.')"),
        };
    } else {
        attacks = {
            QStringLiteral("SELECT fts3_tokenizer('simple')"),
            QStringLiteral("SELECT load_extension('/tmp/none')"),
            QStringLiteral("SELECT sqlite_compileoption_get(0)"),
            QStringLiteral("SELECT length(randomblob(1000000000))"),
            QStringLiteral("SELECT length(zeroblob(1000000000))"),
            QStringLiteral("SELECT logno FROM \"USERMARK\" WHERE unknown_function(logno)"),
        };
    }
    for (const QString &sql : attacks)
        EXPECT_EQ(ask(sql), kRefused) << sql.toStdString();
    // Computing, counting and reading JSON still run.
    EXPECT_TRUE(ask(QStringLiteral("SELECT upper(logno) AS u, length(logname) AS n, count(*) OVER () AS c, "
                                   "coalesce(nullif(logno, 'amy'), 'x') AS k FROM \"USERMARK\" ORDER BY logno"))
                    .isEmpty())
        << db->lastError().toStdString();
    ASSERT_EQ(w->result->model()->rowCount(), 2);
    EXPECT_EQ(w->result->model()->index(0, 0).data().toString(), QStringLiteral("AMY"));
    EXPECT_EQ(w->result->model()->index(1, 3).data().toString(), QStringLiteral("bob"));
    w->release();
}

// On a superuser's station the query runs as the installation's reader: it
// reads this installation's tables and views, those made after it too and
// those of a schema a restore put in place, and nothing else of the server
// (no role's password, no large object, no other installation's schema, not
// the schema the restore put aside); it is a member of no role, and it
// cannot log in between queries.
TEST_P(CommandWindowTest, TheReaderReadsThisInstallationAlone)
{
    if (GetParam() != db::Backend::Postgres)
        GTEST_SKIP() << "PostgreSQL's reader";
    if (!superuser())
        GTEST_SKIP() << "needs a superuser's station, which makes the reader";
    UiEnv ui;
    const QString schema = settings().schema;
    const QString other = schema + QStringLiteral("_other"), aside = schema + QStringLiteral("_aside");
    auto q = [](const QString &name) { return db::Database::quote(name); };
    for (const QString &sql : {QStringLiteral("CREATE SCHEMA %1").arg(q(other)),
                               QStringLiteral("CREATE TABLE %1.secret (pay text)").arg(q(other)),
                               QStringLiteral("INSERT INTO %1.secret VALUES ('another company')").arg(q(other))})
        ASSERT_TRUE(db->exec(sql)) << sql.toStdString() << db->lastError().toStdString();
    auto object = db->query(QStringLiteral("SELECT lo_from_bytea(0, 'hidden')"));
    ASSERT_TRUE(object && object->rowCount() == 1) << db->lastError().toStdString();
    auto database = db->query(QStringLiteral("SELECT current_database()"));
    ASSERT_TRUE(database);
    const QString reader = db::readerRole(database->value(0).toString(), schema);
    CommandWindow *w = open(QString());

    EXPECT_TRUE(ask(ui, w, QStringLiteral("SELECT current_user, session_user")).isEmpty());
    EXPECT_EQ(cell(w, 0, 0), reader);
    EXPECT_EQ(cell(w, 0, 1), reader);
    EXPECT_TRUE(ask(ui, w, QStringLiteral("SELECT count(*) FROM pg_auth_members WHERE member = "
                                          "(SELECT oid FROM pg_roles WHERE rolname = current_user)"))
                    .isEmpty());
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("0")) << "a member of no role";
    auto login = [&] {
        auto r = db->query(QStringLiteral("SELECT rolcanlogin, rolpassword IS NULL FROM pg_authid WHERE rolname = ?"), {reader});
        return r && r->rowCount() == 1 && (r->value(0).toBool() || !r->value(1).toBool());
    };
    EXPECT_FALSE(login()) << "the reader logs in between queries";
    const QString unread[] = {
        QStringLiteral("SELECT rolname, rolpassword FROM pg_authid"),
        QStringLiteral("SELECT loid, data FROM pg_largeobject"),
        QStringLiteral("SELECT pay FROM %1.secret").arg(q(other)),
        QStringLiteral("TABLE %1.secret").arg(q(other)),
    };
    for (const QString &sql : unread)
        EXPECT_EQ(ask(ui, w, sql), kRefused) << sql.toStdString();

    // A table and a view made after the reader.
    tables({"PHRASE"});
    views({"USERMARK_V"});
    for (const QString &sql : {QStringLiteral("SELECT logno FROM \"USERMARK\""), QStringLiteral("SELECT logno FROM \"USERMARK_V\""),
                               QStringLiteral("SELECT count(*) FROM \"PHRASE\"")}) {
        EXPECT_TRUE(ask(ui, w, sql).isEmpty()) << sql.toStdString() << ": " << ui.messages().join(u'|').toStdString();
        EXPECT_GE(w->result->model()->rowCount(), 1) << sql.toStdString();
    }

    // A restore puts a schema of the same name in place of this one, the old one aside.
    for (const QString &sql : {QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(q(schema), q(aside)),
                               QStringLiteral("CREATE SCHEMA %1").arg(q(schema)),
                               QStringLiteral("CREATE TABLE %1.\"USERMARK\" (logno text)").arg(q(schema)),
                               QStringLiteral("INSERT INTO %1.\"USERMARK\" VALUES ('restored')").arg(q(schema))})
        ASSERT_TRUE(db->exec(sql)) << sql.toStdString() << db->lastError().toStdString();
    EXPECT_TRUE(ask(ui, w, QStringLiteral("SELECT logno FROM \"USERMARK\"")).isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->result->model()->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 0).trimmed(), QStringLiteral("restored"));
    EXPECT_EQ(ask(ui, w, QStringLiteral("SELECT logno FROM %1.\"USERMARK\"").arg(q(aside))), kRefused);
    EXPECT_FALSE(login());
    w->release();
    for (const QString &sql : {QStringLiteral("DROP SCHEMA %1 CASCADE").arg(q(other)), QStringLiteral("DROP SCHEMA %1 CASCADE").arg(q(aside)),
                               QStringLiteral("SELECT lo_unlink(%1)").arg(object->value(0).toLongLong())})
        EXPECT_TRUE(db->exec(sql)) << sql.toStdString() << db->lastError().toStdString();
}

// A query calls only the functions a read needs: none that writes what a
// rollback keeps (a message into the server's log, a notice to the other
// sessions, a sequence, a large object), a setting or a file, or that waits
// or locks, however it is spelt; what a clerk's read needs (aggregates, text,
// dates, casts, the installation's sort key) runs.
TEST_P(CommandWindowTest, AQueryCallsOnlyFunctionsThatRead)
{
    if (GetParam() != db::Backend::Postgres)
        GTEST_SKIP() << "SQLite's functions are admitted by its authorizer (AQueryGainsNoRightWhateverItsText)";
    UiEnv ui;
    const QString schema = db::Database::quote(settings().schema);
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE SEQUENCE %1.qevra_seq").arg(schema))) << db->lastError().toStdString();
    CommandWindow *w = open(QString());
    const QString writes[] = {
        QStringLiteral("SELECT pg_logical_emit_message(false, 'qevra', 'x')"),
        QStringLiteral("SELECT pg_catalog.pg_logical_emit_message(false, 'qevra', 'x')"),
        QStringLiteral("SELECT \"pg_logical_emit_message\"(false, 'qevra', 'x')"),
        QStringLiteral("SELECT count(pg_logical_emit_message(false, 'qevra', repeat('x', 1000))) FROM generate_series(1, 10)"),
        QStringLiteral("SELECT * FROM pg_logical_emit_message(false, 'qevra', 'x')"),
        QStringLiteral("SELECT pg_logical_emit_message /* between */ (false, 'qevra', 'x')"),
        QStringLiteral("SELECT pg_logical_emit_message -- between\n(false, 'qevra', 'x')"),
        // a standard string keeps its backslash: the call after it is no string
        QStringLiteral("SELECT '\\' , pg_logical_emit_message(false, 'qevra', 'x') --'"),
        QStringLiteral("SELECT e'\\'' || pg_notify('qevra', 'x')"),
        QStringLiteral("SELECT $$ $$ || pg_notify('qevra', 'x')"),
        QStringLiteral("SELECT $q$ $$ $q$ || pg_notify('qevra', 'x')"),
        QStringLiteral("SELECT U&\"\\0070g_notify\"('qevra', 'x')"),
        QStringLiteral("SELECT pg_notify('qevra', 'x')"),
        QStringLiteral("SELECT set_config('work_mem', '64kB', false)"),
        QStringLiteral("SELECT nextval('qevra_seq'), setval('qevra_seq', 5)"),
        QStringLiteral("SELECT lo_from_bytea(0, 'x')"),
        QStringLiteral("SELECT lo_import('/etc/hostname')"),
        QStringLiteral("SELECT pg_stat_reset()"),
        QStringLiteral("SELECT pg_sleep(5)"),
        QStringLiteral("SELECT txid_current()"),
        QStringLiteral("SELECT public.upper('x')"),
        QStringLiteral("SELECT postgres.pg_catalog.upper('x')"),
        QStringLiteral("EXPLAIN ANALYZE SELECT pg_logical_emit_message(false, 'qevra', 'x')"),
        QStringLiteral("EXPLAIN SELECT repeat('x', 10)"),
        QStringLiteral("SELECT 1) AS q, (SELECT 2"),
        QStringLiteral("SELECT 'x"),
        QStringLiteral("SELECT 1 /* open"),
    };
    for (const QString &sql : writes)
        EXPECT_EQ(ask(ui, w, sql), kRefused) << sql.toStdString();
    auto sequence = db->query(QStringLiteral("SELECT is_called FROM %1.qevra_seq").arg(schema));
    ASSERT_TRUE(sequence && sequence->rowCount() == 1);
    EXPECT_FALSE(sequence->value(0).toBool());

    const QString reads[] = {
        QStringLiteral("SELECT count(*) AS n, sum(length(logname)) AS s, string_agg(upper(logno), ',' ORDER BY logno) AS l, "
                       "string_agg(logno, ',' ORDER BY qevra_big5(logname)) AS k, %1.qevra_big5('x') AS q FROM \"USERMARK\"")
            .arg(schema),
        QStringLiteral("SELECT to_char(now(), 'YYYY') AS y, date_trunc('month', current_date) AS m, extract(year FROM now()) AS e, "
                       "substring(logname FROM 1 FOR 2) AS p, trim(both ' ' FROM logname) AS t, CAST(1.5 AS numeric(10, 2)) AS c, "
                       "logno::varchar(5) AS v, position('m' IN logno) AS i, pg_catalog.lower(logname) AS o "
                       "FROM \"USERMARK\" WHERE logno = 'amy'"),
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3), d AS MATERIALIZED (SELECT 2 AS y) "
                       "SELECT x, y, row_number() OVER (ORDER BY x DESC) AS r, count(*) FILTER (WHERE x > 1) OVER () AS f FROM c, d"),
        QStringLiteral("SELECT g.n, coalesce(nullif(logno, 'amy'), 'x'), greatest(1, 2), logno IN ('amy'), EXISTS (SELECT 1) "
                       "FROM generate_series(1, 2) AS g(n), \"USERMARK\" ORDER BY 1, 2"),
        QStringLiteral("TABLE \"USERMARK\""),
        QStringLiteral("VALUES (1, 'a'), (2, 'b')"),
        QStringLiteral("(SELECT logno FROM \"USERMARK\") UNION (SELECT 'z')"),
        QStringLiteral("SELECT 'it''s', E'\\'', $$a$$ -- the end"),
        QStringLiteral("SHOW search_path"),
    };
    for (const QString &sql : reads) {
        EXPECT_TRUE(ask(ui, w, sql).isEmpty()) << sql.toStdString() << ": " << ui.messages().join(u'|').toStdString();
        EXPECT_GE(w->result->model()->rowCount(), 1) << sql.toStdString();
    }
    w->release();
}

// A row past the bound is refused before it is held: on SQLite no value past
// its share of the bound is made, on PostgreSQL the server refuses the row;
// the station does not grow by the row. A row within the bound comes whole;
// many rows past the bound together are refused as they come.
TEST_P(CommandWindowTest, ARowPastTheBoundIsRefusedBeforeItIsHeld)
{
    UiEnv ui;
    const bool sqlite = GetParam() == db::Backend::Sqlite;
    CommandWindow *w = open(QString());
    // A text of %1 thousand "x".
    const QString value = sqlite ? QStringLiteral("printf('%.*c', %1 * 1000, 'x')") : QStringLiteral("repeat(repeat('x', 1000), %1)");
    QStringList wide;
    for (int i = 1; i <= 40; ++i)
        wide << value.arg(sqlite ? 16000 : 4000) + QStringLiteral(" AS v%1").arg(i);
    for (const QString &sql : {QStringLiteral("SELECT ") + wide.join(QStringLiteral(", ")),
                               QStringLiteral("SELECT %1 AS v").arg(value.arg(sqlite ? 300000 : 150000))}) {
        const bench::WorkMemory held;
        EXPECT_EQ(ask(ui, w, sql), kTooLarge) << sql.left(60).toStdString();
        EXPECT_LT(held.peakMegabytes(), 100) << "MB held for a refused row: " << sql.left(60).toStdString();
    }
    EXPECT_TRUE(ask(ui, w, QStringLiteral("SELECT %1 AS v").arg(value.arg(100))).isEmpty()) << ui.messages().join(u'|').toStdString();
    ASSERT_EQ(w->result->model()->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 0).size(), 100000);
    // 200 rows of a megabyte (on SQLite made by doubling, faster than printf)
    const QString rows = sqlite ? QStringLiteral("WITH RECURSIVE s(t, n) AS (SELECT 'x', 0 UNION ALL SELECT t || t, n + 1 FROM s WHERE n < 20), "
                                                 "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) SELECT t FROM s, c WHERE n = 20")
                                : QStringLiteral("SELECT %1 FROM generate_series(1, 200)").arg(value.arg(1000));
    EXPECT_EQ(ask(ui, w, rows), kTooLarge);
    w->release();
}

// SQLite's printf and format end at once when asked for a text past the
// length limit, well within the timeout (SQLite's own repeat a character
// 2^31 times whatever the limit, out of reach of the timeout and the
// cancel, and then give an empty text), and make every other text as
// SQLite's own do.
TEST_P(CommandWindowTest, PrintfEndsWithinTheTimeout)
{
    if (GetParam() != db::Backend::Sqlite)
        GTEST_SKIP() << "SQLite's printf";
    UiEnv ui;
    ui.flag0(131, "1  ");
    CommandWindow *w = open(QString());
    w->waitQuery = [](db::ReadOnlyQuery &q) { waitAtMost(q, 10000); };
    for (const char *sql : {"SELECT printf('%.*c', 2147483647, 'x')", "SELECT format('%.*c', 2147483647, 'x')",
                            "SELECT printf('%!.2147483647c', '中')", "SELECT length(printf('%.*c', 2147483647, 'x')) FROM \"USERMARK\"",
                            "SELECT printf('%.*c', -2147483647, 'x')", "SELECT printf('%.*d', 2147483647, 1)",
                            "SELECT printf('%2147483647s', 'x')"})
        EXPECT_EQ(ask(ui, w, QString::fromUtf8(sql)), kTooLarge) << sql;
    const char *const formats[] = {
        "'%d|%5d|%-5d|%05d|%+d|% d|%,d|%i', 42, 42, 42, 42, 42, 42, 1234567, -3",
        "'%lld|%llu|%x|%X|%o|%#x|%#o|%lx', 9223372036854775807, -1, 255, 255, 8, 255, 8, -1",
        "'%.2f|%10.3f|%-10.1e|%g|%G|%E|%!.3g|%f', 3.14159, 2.5, 12345.678, 0.0001, 1e20, 1.5, 2.0, 'abc'",
        "'%s|%10s|%-10s|%.2s|%!.2s|%z|%s', 'abc', 'abc', 'abc', 'abcdef', '中文字', 'z', 12",
        "'%q|%Q|%w|%Q|%q', 'it''s', 'it''s', 'a\"b', NULL, NULL",
        "'%c|%5c|%-5c|%.3c|%!5c|%*c|%.*c|%c', 'x', 'y', 'z', 'w', '中', 4, 'v', -2, 'u', 7",
        "'%*d|%-*d|%.*f|%*.*s|%*.*d', 6, 1, 6, 2, 2, 3.14159, 8, 3, 'abcdef', -6, 3, 5",
        "'%r|%r|%p|%n|%%|%5%|%-5%|', 3, 11, 255",
        "'%d %s %f %c|', 7",
        "'abc%'", "'%5'", "'%T rest', 1", "'%y rest'", "'%l5d', 3", "''", "NULL", "'%s', NULL",
    };
    for (const char *args : formats) {
        const QString sql = QStringLiteral("SELECT printf(%1)").arg(QString::fromUtf8(args));
        auto own = db->query(sql);
        ASSERT_TRUE(own && own->rowCount() == 1) << sql.toStdString() << db->lastError().toStdString();
        EXPECT_TRUE(ask(ui, w, sql).isEmpty()) << sql.toStdString() << ": " << ui.messages().join(u'|').toStdString();
        EXPECT_EQ(cell(w, 0, 0), own->value(0).toString()) << sql.toStdString();
    }
    w->release();
}

// A query that never ends is stopped at the timeout (a setting, here one
// second), or when the clerk presses the box's cancel button; nothing of it
// runs on: on SQLite no reader keeps the log of another station's writes
// from being folded back, on PostgreSQL no session of it stays busy.
TEST_P(CommandWindowTest, AQueryEndsAtItsTimeoutOrWhenCancelled)
{
    UiEnv ui;
    const bool sqlite = GetParam() == db::Backend::Sqlite;
    db::Database *other = station();
    ASSERT_TRUE(other);
    ui.flag0(131, "1  ");
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    QStringList endlessKinds{endless};
    if (!sqlite)
        endlessKinds << QStringLiteral("SELECT count(*) FROM generate_series(1, 1e11)");
    CommandWindow *w = open(QString());
    const auto keep = w->waitQuery;
    int written = 0;
    // While the query runs, another station writes.
    w->waitQuery = [&](db::ReadOnlyQuery &q) {
        waitAtMost(q, 15000, [&] {
            EXPECT_TRUE(other->exec(QStringLiteral("UPDATE \"USERMARK\" SET logname = ? WHERE logno = 'bob'"),
                                    {QStringLiteral("Bob %1").arg(++written)}))
                << other->lastError().toStdString();
            QTest::qWait(20);
        });
    };
    for (const QString &sql : endlessKinds) {
        ui.boxes.clear();
        w->command->setPlainText(sql);
        w->querybtn->click();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("查詢超過1秒,已停止")}) << sql.toStdString();
    }
    EXPECT_GT(written, 0);
    if (sqlite) {
        // No reader is left: the other station's log folds back whole.
        auto folded = other->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(folded && folded->rowCount() == 1);
        EXPECT_EQ(folded->value(0).toInt(), 0) << "busy";
        EXPECT_EQ(QFileInfo(settings().sqlitePath + QStringLiteral("-wal")).size(), 0);
    } else {
        int busy = -1;
        for (int i = 0; i < 50 && busy != 0; ++i, QTest::qWait(100)) {
            auto active = other->query(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'qevra-query' "
                                                      "AND state = 'active' AND pid <> pg_backend_pid() "
                                                      "AND (query LIKE '%WITH RECURSIVE c(x)%' OR query LIKE '%1e11%')"));
            ASSERT_TRUE(active);
            busy = active->value(0).toInt();
        }
        EXPECT_EQ(busy, 0) << "a session of the query is left on the server";
    }

    // With the timeout blank (30 s), the box's cancel button ends it.
    ui.flag0(131, "   ");
    w->waitQuery = keep;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, w, [w] {
        if (w->cancelbtn && w->cancelbtn->isVisible())
            w->cancelbtn->click();
    });
    press.start(100);
    ui.boxes.clear();
    w->command->setPlainText(endless);
    w->querybtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("查詢已取消")});
    press.stop();
    // The window queries on afterwards.
    ui.boxes.clear();
    w->command->setPlainText(QStringLiteral("SELECT logno FROM \"USERMARK\""));
    w->querybtn->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->result->model()->rowCount(), 2);
    w->release();
}

// A query neither ends other sessions nor keeps a lock after it: the other
// stations of the same role work on, and the lock a query asked for is free.
TEST_P(CommandWindowTest, AQueryEndsNoSessionAndKeepsNoLock)
{
    UiEnv ui;
    db::Database *station = db;
    std::unique_ptr<db::Database> clerk, clerk2;
    QString role;
    if (GetParam() == db::Backend::Postgres) {
        // Stations of an ordinary role, as an installation's usually are.
        role = QStringLiteral("qevra_clerk_%1").arg(QCoreApplication::applicationPid());
        const QString schema = settings().schema;
        for (const QString &sql : {QStringLiteral("DROP ROLE IF EXISTS %1").arg(role), QStringLiteral("CREATE ROLE %1 LOGIN").arg(role),
                                   QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(db::Database::quote(schema), role),
                                   QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO %2").arg(db::Database::quote(schema), role)})
            ASSERT_TRUE(db->exec(sql)) << sql.toStdString() << db->lastError().toStdString();
        const auto as = db::ConnectionSettings::postgresql(settings().postgres + QStringLiteral(" user=") + role, schema);
        QString err;
        clerk = db::Database::open(as, &err);
        ASSERT_TRUE(clerk) << err.toStdString();
        clerk2 = db::Database::open(as, &err);
        ASSERT_TRUE(clerk2) << err.toStdString();
        station = clerk.get();
    }
    db::Database *other = clerk2 ? clerk2.get() : this->station();
    ASSERT_TRUE(other);
    ui::windowServices().database = [station] { return station; };
    CommandWindow *w = open(QString());
    QStringList attacks;
    if (GetParam() == db::Backend::Postgres)
        attacks = {
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND usename = current_user"),
            QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid()"),
            QStringLiteral("SELECT pg_advisory_lock(424242)"),
            QStringLiteral("SELECT pg_try_advisory_lock(424242), pg_advisory_xact_lock_shared(424243)"),
            QStringLiteral("SELECT \"pg_catalog\".\"pg_advisory_lock\"(424242)"),
        };
    else
        attacks = {QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("SAVEPOINT held"),
                   QStringLiteral("SELECT logno FROM \"USERMARK\"; BEGIN EXCLUSIVE")};
    for (const QString &sql : attacks) {
        ui.boxes.clear();
        w->command->setPlainText(sql);
        w->querybtn->click();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("SQL通道或語法有誤,請確認")}) << sql.toStdString();
    }
    // The other station still works, and writes; the lock is free.
    EXPECT_TRUE(other->exec(QStringLiteral("UPDATE \"USERMARK\" SET logname = ? WHERE logno = 'bob'"), {QStringLiteral("Bob 2")}))
        << other->lastError().toStdString();
    if (GetParam() == db::Backend::Postgres) {
        auto free = other->query(QStringLiteral("SELECT pg_try_advisory_lock(424242)"));
        ASSERT_TRUE(free && free->rowCount() == 1) << other->lastError().toStdString();
        EXPECT_TRUE(free->value(0).toBool());
        other->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }
    w->release();
    connectWindows();
    if (!role.isEmpty()) {
        clerk.reset();
        clerk2.reset();
        db->exec(QStringLiteral("DROP OWNED BY %1").arg(role));
        db->exec(QStringLiteral("DROP ROLE %1").arg(role));
    }
}

// Installations on one server query at once, each through a reader of its
// own made once: two in one database and one in another, a station each,
// every query shown (no "tuple concurrently updated"), no reader left able
// to log in.
TEST(CommandWindowInstallations, QueriesOfInstallationsOnOneServerDoNotCollide)
{
    QEVRA_REQUIRE_POSTGRES();
    auto admin = db::Database::open(db::ConnectionSettings::postgresql(test::postgresConnection()));
    ASSERT_TRUE(admin);
    auto super = admin->query(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    if (!super || !super->value(0).toBool())
        GTEST_SKIP() << "needs superusers' stations, which make the readers";
    const QString second = QStringLiteral("qevra_second_%1").arg(QCoreApplication::applicationPid());
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(second));
    ASSERT_TRUE(admin->exec(QStringLiteral("CREATE DATABASE %1").arg(second))) << admin->lastError().toStdString();
    QString conninfo = test::postgresConnection();
    conninfo.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S*")));
    conninfo += QStringLiteral(" dbname=") + second;
    test::TestStore a, c;
    QString err;
    ASSERT_TRUE(a.create(db::Backend::Postgres, QStringLiteral("qa"), &err)) << err.toStdString();
    ASSERT_TRUE(c.create(db::Backend::Postgres, QStringLiteral("qc"), &err)) << err.toStdString();
    const db::ConnectionSettings stores[] = {a.settings(), db::ConnectionSettings::postgresql(conninfo, QStringLiteral("qb")),
                                             c.settings()};
    {
        auto b = db::Database::open(stores[1], &err);
        ASSERT_TRUE(b) << err.toStdString();
        for (db::Database *d : {a.stations()[0].get(), b.get(), c.stations()[0].get()}) {
            ASSERT_TRUE(d->createTable(*db::findTable(u"USERMARK"))) << d->lastError().toStdString();
            for (const char *logno : {"amy", "bob"})
                ASSERT_GT(d->insertRow(u"USERMARK", {{QStringLiteral("logno"), QString::fromLatin1(logno)}}), 0);
        }
    }
    const int count = 40;
    test::StationProcesses run(QStringLiteral("CommandWindowStation.Queries"), a.settings());
    for (int i = 0; i < 3; ++i) {
        run.setEnv(QStringLiteral("QEVRA_QUERY_PG_%1").arg(i), stores[i].postgres);
        run.setEnv(QStringLiteral("QEVRA_QUERY_SCHEMA_%1").arg(i), stores[i].schema);
    }
    run.setEnv(QStringLiteral("QEVRA_QUERY_COUNT"), QString::number(count));
    EXPECT_TRUE(run.run(3)) << run.failure().toStdString();
    QSet<QString> readers;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.lines(i).value(0), QStringLiteral("%1 of %1").arg(count)) << run.lines(i).join(u'\n').toStdString();
        auto open = db::Database::open(stores[i]);
        ASSERT_TRUE(open);
        auto where = open->query(QStringLiteral("SELECT current_database()"));
        readers.insert(db::readerRole(where->value(0).toString(), stores[i].schema));
    }
    EXPECT_EQ(readers.size(), 3);
    for (const QString &reader : std::as_const(readers)) {
        auto login = admin->query(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?"), {reader});
        ASSERT_TRUE(login && login->rowCount() == 1) << reader.toStdString();
        EXPECT_FALSE(login->value(0).toBool()) << reader.toStdString();
    }
    EXPECT_TRUE(admin->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(second))) << admin->lastError().toStdString();
    admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::readerRole(second, stores[1].schema)));
}

// A station of QueriesOfInstallationsOnOneServerDoNotCollide: its command
// window's queries, then a line "<shown> of <count>" and what was said instead.
TEST(CommandWindowStation, Queries)
{
    const auto me = test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of QueriesOfInstallationsOnOneServerDoNotCollide";
    const QString i = QString::number(me->index());
    QString err;
    auto db = db::Database::open(db::ConnectionSettings::postgresql(me->env(QStringLiteral("QEVRA_QUERY_PG_") + i),
                                                                    me->env(QStringLiteral("QEVRA_QUERY_SCHEMA_") + i)),
                                 &err);
    ASSERT_TRUE(db) << err.toStdString();
    UiEnv ui;
    ui::windowServices().database = [&] { return db.get(); };
    auto *w = new CommandWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 10));
    w->command->setPlainText(QStringLiteral("SELECT logno FROM \"USERMARK\""));
    const int count = me->env(QStringLiteral("QEVRA_QUERY_COUNT")).toInt();
    ASSERT_TRUE(me->waitForGo());
    int shown = 0;
    QStringList said;
    for (int k = 0; k < count; ++k) {
        ui.boxes.clear();
        w->querybtn->click();
        if (ui.messages().isEmpty() && w->result->model()->rowCount() == 2)
            ++shown;
        else
            said << ui.messages().join(u' ').replace(u'\n', u' ');
    }
    me->write(QStringLiteral("%1 of %2").arg(shown).arg(count));
    said.removeDuplicates();
    for (const QString &line : std::as_const(said))
        me->write(line);
    w->release();
    ui::windowServices().database = nullptr;
}

// 結束作業 and the backup windows' close button release their window (the
// title bar's close box does nothing).
TEST(AdminWindowButtons, CloseButtonsCloseTheirWindows)
{
    UiEnv ui;
    auto *command = new CommandWindow;
    auto *backup = new BackupWindow(false);
    auto *restore = new BackupWindow(true);
    const std::pair<ui::StdForms *, QPushButton *> windows[] = {
        {command, command->closebtn}, {backup, backup->closebtn}, {restore, restore->closebtn}};
    for (const auto &[w, button] : windows) {
        w->show();
        QSignalSpy released(w, &ui::StdForms::released);
        button->click();
        EXPECT_EQ(released.count(), 1) << w->windowTitle().toStdString();
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each command area shows its label and, beside it, one hint for each
// statement it is meant for, left to right, each whole, the server area's
// ending before the local area's begins.
TEST(CommandWindowCaptions, EachAreaShowsItsLabelAndItsHints)
{
    UiEnv ui;
    auto *w = new CommandWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 10));
    QCoreApplication::processEvents();
    QStringList captions;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible())
            captions << l->text();
    for (const char16_t *caption : {u"命令視窗", u"程式名稱"})
        EXPECT_TRUE(captions.contains(QString::fromUtf16(caption))) << QString::fromUtf16(caption).toStdString();
    struct Area {
        const char *name;
        QStringList texts;
    };
    const Area areas[] = {
        {"serverarea", {u"後檯命令區"_s, u"(SQL)"_s, u"Select"_s, u"Insert"_s, u"Update"_s, u"Delete"_s}},
        {"localarea", {u"前端命令區"_s, u"(DBF)"_s, u"Use"_s, u"Browse"_s, u"Locate"_s, u"Delete"_s}},
    };
    int serverRight = 0;
    for (const Area &a : areas) {
        SCOPED_TRACE(a.name);
        auto *row = w->findChild<QWidget *>(QLatin1String(a.name));
        ASSERT_TRUE(row);
        QList<QLabel *> labels = row->findChildren<QLabel *>();
        std::sort(labels.begin(), labels.end(), [](QLabel *x, QLabel *y) { return x->x() < y->x(); });
        QStringList shown;
        int right = -1;
        for (QLabel *l : labels) {
            shown << l->text();
            EXPECT_TRUE(l->isVisible()) << l->text().toStdString();
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString() << " shown whole";
            EXPECT_GT(l->x(), right) << l->text().toStdString();
            right = l->x() + l->width();
        }
        EXPECT_EQ(shown, a.texts);
        const int left = row->mapTo(w, QPoint(labels.first()->x(), 0)).x();
        if (serverRight)
            EXPECT_GT(left, serverRight);
        serverRight = row->mapTo(w, QPoint(right, 0)).x();
    }
    w->release();
}

TEST_P(CommandWindowTest, UpdatesAreConfirmedAndLogged)
{
    UiEnv ui;
    ui.env._xnowuser = QStringLiteral("ADMIN");
    const QString sql = QStringLiteral("update \"USERMARK\" set logname = 'Amy Wang' where logno = 'amy'");
    CommandWindow *w = open(sql);
    ui.boxes.answer(button::No);
    w->updatebtn->click();
    EXPECT_EQ(name("amy"), QStringLiteral("Amy"));
    EXPECT_TRUE(ui.messages().first().contains(sql));

    ui.boxes.clear();
    ui.boxes.answer(button::Yes);
    w->updatebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("更新成功"));
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("異動筆數:1"))) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(name("amy"), QStringLiteral("Amy Wang"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(sql)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ADMIN"))) << lines[0].toStdString();

    // A statement the database refuses: not a success, rolled back, logged as failed.
    ui.boxes.clear();
    ui.boxes.answer(button::Yes);
    w->command->setPlainText(QStringLiteral("update \"NOTABLE\" set x = 1"));
    w->updatebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("更新不成功"));
    EXPECT_EQ(logLines().size(), 2);
    w->release();
}

TEST_P(CommandWindowTest, ExecutedCommandsAreLogged)
{
    UiEnv ui;
    ui.env._xnowuser = QStringLiteral("ADMIN");
    CommandWindow *w = open(QStringLiteral("  var x = 1 + 1;  "));
    QStringList ran;
    w->runner = [&](const QString &c, db::DataSession *, QString *error) {
        ran << c;
        if (c.contains(u'('))
            *error = QStringLiteral("syntax");
        return !c.contains(u'(');
    };
    w->runbtn->click();
    EXPECT_EQ(ran, QStringList{"var x = 1 + 1;"});
    EXPECT_EQ(ui.messages().last(), QStringLiteral("命令:var x = 1 + 1;執行完成!"));
    w->command->setPlainText(QStringLiteral("broken("));
    w->runbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("命令錯誤!"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("var x = 1 + 1;")) && lines[0].contains(QStringLiteral("ADMIN")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("broken(")));

    // The real runner: a statement of the script language.
    w->runner = db::scriptCommandRunner();
    w->command->setPlainText(QStringLiteral("var y = 2;"));
    w->runbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("命令:var y = 2;執行完成!"));
    w->release();
}

TEST_P(CommandWindowTest, CopyXls)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;   // the form colour of the picture
    QTemporaryDir dir;
    CommandWindow *w = open(QStringLiteral("SELECT logno, logname FROM \"USERMARK\""));
    w->chooseFile = [] { return QString(); };   // cancelled
    w->xlsbtn->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(ui.messages().isEmpty());

    const QString file = dir.filePath(QStringLiteral("users"));
    w->chooseFile = [&] { return file; };
    w->xlsbtn->click();
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".xlsx")));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檔案放置在") + file + QStringLiteral(".xlsx"));

    const QString shot = qEnvironmentVariable("QEVRA_ADMIN_SHOT");
    if (!shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        w->querybtn->click();
        QTest::qWaitForWindowExposed(w);
        QTest::qWait(100);
        w->screen()->grabWindow(w->winId()).save(shot + QStringLiteral("/sqlquery.png"));
    }
    w->release();
}


TEST_P(CommandWindowTest, TheLocalAreaWorksOnTheCurrentWorkArea)
{
    UiEnv ui;
    QTemporaryDir dir;
    CommandWindow *w = open(QStringLiteral("SELECT logno, logname FROM \"USERMARK\" ORDER BY logno"));
    int browsed = -1;
    w->browse = [&](const db::Cursor &rows) { browsed = rows.rowCount(); };
    const QString file = dir.filePath(QStringLiteral("area.xlsx"));
    w->chooseFile = [&] { return file; };

    // Nothing open, and a plain query leaves nothing open.
    w->browsebtn->click();
    w->querybtn->click();
    w->localxlsbtn->click();
    EXPECT_EQ(ui.messages(), (QStringList{"未開啟檔案!", "未開啟檔案!"}));
    EXPECT_EQ(browsed, -1);
    EXPECT_FALSE(QFileInfo::exists(file));

    ui.boxes.clear();
    w->openbtn->click();
    w->browsebtn->click();
    EXPECT_EQ(browsed, 2);
    w->localxlsbtn->click();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("檔案放置在") + file});
    w->release();
}

// Whichever way the window was opened (here without its rights pair, as a
// shortcut would open it), every button asks for the right to the function.
TEST_P(CommandWindowTest, EveryButtonChecksTheRightToTheWindowItself)
{
    for (const char *element : {"0111111111", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(element ? element : "no line");
        UiEnv ui;
        ui.flag(40, "1");
        ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
        if (element)
            ui.env._xur.set(12, 10, QString::fromLatin1(element));
        auto *w = new CommandWindow;
        w->openWindow(ui::StdForms::OpenArgs::other());
        w->command->setPlainText(QStringLiteral("UPDATE \"USERMARK\" SET logname = 'X'"));
        w->scriptname->setText(QStringLiteral("abc"));
        int asked = 0;
        w->chooseFile = [&] { ++asked; return QString(); };
        w->chooseScript = [&] { ++asked; return QString(); };
        const QList<QPushButton *> buttons{w->querybtn, w->openbtn,    w->xlsbtn,  w->updatebtn, w->runbtn,
                                           w->browsebtn, w->localxlsbtn, w->findbtn, w->editbtn};
        for (QPushButton *b : buttons)
            b->click();
        EXPECT_EQ(ui.messages(), QStringList(buttons.size(), QStringLiteral("使用權限不足,不可使用此功能")));
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(name("amy"), QStringLiteral("Amy"));
        EXPECT_EQ(w->result->model()->rowCount(), 0);
        w->release();
    }
}

// The script editor writes inside the prg folder only, whatever the box holds.
TEST_P(CommandWindowTest, TheScriptEditorStaysInThePrgFolder)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("cmdhome"));
    const QString outside = qevra::test::freshDir(QStringLiteral("cmdout"));
    QDir(home).mkpath(QStringLiteral("prg"));
    ScopedRunEnv env{Installation(home)};
    test::writeFile(QDir(outside).filePath(QStringLiteral("evil.js")), "// not ours");
    test::writeFile(QDir(home).filePath(QStringLiteral("prg/Scr_sales.js")), "var a = 1;\n");
    ASSERT_TRUE(QFile::link(QDir(outside).filePath(QStringLiteral("evil.js")),
                            QDir(home).filePath(QStringLiteral("prg/linked.js"))));
    QStringList edited;
    auto &editor = ui::CustomisationWindow::editFile();
    const auto savedEditor = editor;
    editor = [&](const QString &path, QWidget *) { edited << path; };
    auto *w = new CommandWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 10));
    for (const QString &box : {QDir(outside).filePath(QStringLiteral("evil.js")), QStringLiteral("../evil"),
                               QDir(home).filePath(QStringLiteral("prg/../prg/../evil.js")), QStringLiteral("linked")}) {
        ui.boxes.clear();
        ui.boxes.answer(button::Yes);
        w->scriptname->setText(box);
        w->editbtn->click();
        EXPECT_TRUE(edited.isEmpty()) << box.toStdString();
        ASSERT_EQ(ui.messages().size(), 1) << box.toStdString();
        EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("程式檔只能放在prg資料夾"))) << ui.messages()[0].toStdString();
    }
    // the window's messages are Chinese in the English mode too
    ui.boxes.clear();
    setEnglishMode(true);
    w->scriptname->setText(QStringLiteral("../evil"));
    w->editbtn->click();
    setEnglishMode(false);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("程式檔只能放在prg資料夾"))) << ui.messages()[0].toStdString();
    EXPECT_EQ(test::readFile(QDir(outside).filePath(QStringLiteral("evil.js"))), "// not ours");
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("evil.js"))));
    // the picker's path of a script in prg, and a bare name, are edited
    for (const QString &box : {QDir(home).filePath(QStringLiteral("prg/Scr_sales.js")), QStringLiteral("scr_sales")}) {
        edited.clear();
        w->scriptname->setText(box);
        w->editbtn->click();
        ASSERT_EQ(edited.size(), 1) << box.toStdString();
        EXPECT_EQ(QFileInfo(edited[0]).canonicalFilePath(),
                  QFileInfo(QDir(home).filePath(QStringLiteral("prg/Scr_sales.js"))).canonicalFilePath());
    }
    editor = savedEditor;
    w->release();
}

TEST(EditScript, FindsCreatesEditsAndChecks)
{
    ScopedScriptedMessages boxes;
    QTemporaryDir prg;
    QStringList edited;
    auto edit = [&](const QString &path) { edited << QFileInfo(path).fileName(); };
    auto texts = [&] {
        QStringList out;
        for (const auto &m : boxes.shown())
            out << m.message;
        return out;
    };

    EXPECT_FALSE(editScript(QStringLiteral("   "), prg.path(), edit));
    EXPECT_EQ(texts(), QStringList{"請輸入程式檔名!"});

    // An absent script: No creates nothing; Yes creates it empty, edits and checks it.
    boxes.clear();
    boxes.answer(button::No);
    EXPECT_FALSE(editScript(QStringLiteral(" abc "), prg.path(), edit));
    EXPECT_EQ(texts(), QStringList{"程式檔(abc.js),不存在,開新檔"});
    EXPECT_TRUE(QDir(prg.path()).isEmpty());
    boxes.clear();
    boxes.answer(button::Yes);
    EXPECT_TRUE(editScript(QStringLiteral("abc"), prg.path(), edit));
    EXPECT_EQ(edited, QStringList{"abc.js"});
    EXPECT_EQ(texts().last(), QStringLiteral("請按確定鈕開始編譯程式!"));

    // An existing script in another letter case, with a syntax error: its line is reported.
    QFile f(QDir(prg.path()).filePath(QStringLiteral("Scr_sales.js")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("var a = 1;\nvar b = (;\n");
    f.close();
    boxes.clear();
    edited.clear();
    EXPECT_TRUE(editScript(QStringLiteral("scr_sales.JS"), prg.path(), edit));
    EXPECT_EQ(edited, QStringList{"Scr_sales.js"});
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].contains(QStringLiteral("第2行有誤"))) << texts()[1].toStdString();
}

QEVRA_UI_BOTH_BACKENDS(CommandWindowTest);

} // namespace
