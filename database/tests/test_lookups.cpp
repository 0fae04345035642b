/*
 * Checks the lookup functions that fetch a field by key, first on cursors over local tables and
 * then through a ServerLink, where a refused request is tried again. One fixture creates the
 * tables from the catalogue and fills them with a few rows chosen for their similar keys.
 * FlakyLink sits in front of the real link and refuses a set number of requests, so that tries,
 * status lines and the final result can be counted. The last tests cover connection strings and
 * the flag strings kept in a server table.
 */
#include "database/catalogue.h"
#include "database/lookups.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "tablefixture.h"

using namespace qevra;
using namespace qevra::db;

namespace {

class Lookups : public qevra::db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or a fatal failure in the base set-up just returns to this point, so it must be
        // checked before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *name : {"SITEM", "SALES", "DEPT", "DEPTORG", "DORGITEM", "SABWITEM"})
            ASSERT_TRUE(db->createTable(*findTable(QString::fromLatin1(name)))) << name;
        // A01 is also the beginning of A011, and three codes begin with B. This lets the tests
        // tell an exact match from a match on the beginning.
        add(u"SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"payprice", Decimal(30000)}});
        add(u"SITEM", {{"sitemno", "A011"}, {"itemname", "伙食津貼"}});
        add(u"SITEM", {{"sitemno", "B01"}, {"itemname", "勞保費"}});
        add(u"SITEM", {{"sitemno", "B02"}, {"itemname", "健保費"}});
        add(u"SITEM", {{"sitemno", "B03"}, {"itemname", "所得稅"}});
        // E001 has a date and a logical, E002 has neither.
        add(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}, {"startdate", QDate(2020, 3, 1)}, {"marr", true}});
        add(u"SALES", {{"salesno", "E002"}, {"salesname", "李美華"}});
    }
    // A value of a test row: UTF-8 text, a date, a logical or a number.
    struct V {
        QVariant v;
        // The constructors are not explicit, so rows can be written as plain brace lists. A string
        // literal prefers this one to the bool constructor, because turning a pointer into a bool
        // is the weaker conversion.
        V(const char *text) : v(QString::fromUtf8(text)) {}
        V(QDate d) : v(d) {}
        V(bool b) : v(b) {}
        V(Decimal d) : v(QVariant::fromValue(d)) {}
    };
    // Returns nothing because ASSERT_NE needs a void function. A failed insert marks the test as
    // failed but leaves just this function; the caller goes on.
    void add(QStringView table, std::initializer_list<std::pair<const char *, V>> values)
    {
        QVariantMap m;
        for (const auto &[k, v] : values)
            m.insert(QString::fromLatin1(k), v.v);
        ASSERT_NE(db->insertRow(table, m), 0) << db->lastError().toStdString();
    }
    // The result of selectTable is dereferenced unchecked, so the table must exist and be
    // readable.
    Cursor table(QStringView name) { return *db->selectTable(name); }
    // Catches the boxes and status lines of a test, to be counted there.
    ScopedScriptedMessages boxes;
};

} // namespace

TEST_P(Lookups, NamesAndTypedEmptyValues)
{
    Cursor sitem = table(u"SITEM");
    EXPECT_EQ(getname(sitem, QStringLiteral("A01"), u"sitemno", u"itemname"), QStringLiteral("本薪"));
    // Blanks at the end of the key do not count.
    EXPECT_EQ(getname(sitem, QStringLiteral("A01   "), u"sitemno", u"itemname"), QStringLiteral("本薪"));
    EXPECT_EQ(getname(sitem, QStringLiteral("Z99"), u"sitemno", u"itemname"), QString());
    // A failed seek leaves the cursor behind the last row, and the next lookup still finds its row
    // from there.
    EXPECT_TRUE(sitem.eof());
    // A number comes back as text, here without decimals.
    EXPECT_EQ(getname(sitem, QStringLiteral("A01"), u"sitemno", u"payprice"), QStringLiteral("30000"));
    EXPECT_EQ(getmat(sitem, u"B02"), QStringLiteral("健保費"));
    EXPECT_EQ(getmat(sitem, u"B0"), QString()); // no prefix match

    Cursor sales = table(u"SALES");
    EXPECT_EQ(getfldname(sales, QStringLiteral("E002"), u"salesno", u"salesname").toString(), QStringLiteral("李美華"));
    EXPECT_EQ(sales.text(u"salesno"), QStringLiteral("E002")); // stands on the row found
    EXPECT_EQ(getfldname(sales, QStringLiteral("E001"), u"salesno", u"startdate").toDate(), QDate(2020, 3, 1));
    // When no row is found the result still has the type of the wanted field: an invalid date
    // here, then 0 for a number, false for a logical and empty text for a character field.
    const QVariant date = getfldname(sales, QStringLiteral("E999"), u"salesno", u"startdate");
    EXPECT_EQ(date.metaType().id(), QMetaType::QDate);
    EXPECT_FALSE(date.toDate().isValid());
    const QVariant number = getfldname(sales, QStringLiteral("E999"), u"salesno", u"people1");
    EXPECT_EQ(number.value<Decimal>(), Decimal(0));
    const QVariant logical = getfldname(sales, QStringLiteral("E999"), u"salesno", u"marr");
    EXPECT_EQ(logical.metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(logical.toBool());
    EXPECT_EQ(getfldname(sales, QStringLiteral("E999"), u"salesno", u"salesname").toString(), QString());
    EXPECT_TRUE(sales.eof());
}

TEST_P(Lookups, KeysOfSeveralFieldsAndExpressions)
{
    add(u"SABWITEM", {{"tradeno", "L001"}, {"salesno", "E001"}, {"bitemno", "01"}, {"bwprice", Decimal(50000)}, {"bkprice", Decimal(1000)}});
    // Both lines share tradeno and bitemno, so salesno has to take part in the match to tell 50000
    // from 20000.
    add(u"SABWITEM", {{"tradeno", "L001"}, {"salesno", "E002"}, {"bitemno", "01"}, {"bwprice", Decimal(20000)}});
    Cursor lines = table(u"SABWITEM");
    EXPECT_EQ(get2fldname(lines, QStringLiteral("L001"), QStringLiteral("E002"), u"tradeno", u"salesno", u"bwprice").value<Decimal>(),
              Decimal(20000));
    EXPECT_EQ(get3fldname(lines, QStringLiteral("L001"), QStringLiteral("E001"), QStringLiteral("01"), u"tradeno",
                          u"salesno", u"bitemno", u"bkprice")
                  .value<Decimal>(),
              Decimal(1000));
    // Both values occur in other combinations or not at all; without a row that has both, the
    // number is 0.
    EXPECT_EQ(get2fldname(lines, QStringLiteral("L001"), QStringLiteral("E003"), u"tradeno", u"salesno", u"bwprice").value<Decimal>(),
              Decimal(0));
    // a key expression of the tag language
    EXPECT_EQ(getfldname(lines, QStringLiteral("L001      E002      01"), u"tradeno+salesno+bitemno", u"bwprice").value<Decimal>(),
              Decimal(20000));

    // getbwno seeks in the tag sabwitems; not found is an empty text for any field
    EXPECT_EQ(getbwno(lines, u"L001      E001      01", u"bwprice").value<Decimal>(), Decimal(50000));
    // The order chosen for the seek stays set on the cursor afterwards.
    EXPECT_EQ(lines.order().name, QStringLiteral("sabwitems"));
    // Unlike getfldname, which would give a number here, the result is text although bwprice is
    // numeric.
    const QVariant missing = getbwno(lines, u"L009      E001      01", u"bwprice");
    EXPECT_EQ(missing.metaType().id(), QMetaType::QString);
    EXPECT_EQ(missing.toString(), QString());
}

TEST_P(Lookups, ValuesOfSeveralRows)
{
    // The key is matched as a beginning, and the last argument but the date mode limits the rows.
    // With a limit of 3 a comma follows each value, the last one too; with a limit of 1 there is
    // none.
    EXPECT_EQ(getbfldname(*db, u"B", u"SITEM", u"sitemno", u"itemname", u"C", 3).toString(),
              QStringLiteral("勞保費,健保費,所得稅,"));
    EXPECT_EQ(getbfldname(*db, u"B", u"SITEM", u"sitemno", u"itemname", u"C", 1).toString(), QStringLiteral("勞保費"));
    // Both A01 and A011 begin with A; the limit of 1 takes A01. The expression keeps sitemno at
    // its width of six, hence the three blanks.
    EXPECT_EQ(getbfldname(*db, u"A", u"SITEM", u"sitemno", u"sitemno+itemname", u"C", 1).toString(),
              QStringLiteral("A01   本薪"));
    // a key padded with blanks to the field's width still begins the stored code
    EXPECT_EQ(getbfldname(*db, u"A01   ", u"SITEM", u"sitemno", u"itemname", u"C", 1).toString(),
              QStringLiteral("本薪"));
    // Seven characters are more than the field's six, so no stored code can begin with them.
    EXPECT_EQ(getbfldname(*db, u"A01    ", u"SITEM", u"sitemno", u"itemname", u"C", 1).toString(), QString());
    // Type N gives the number of rows found, not their values: the limit cuts three to 2, and a
    // limit of 9 still gives 3.
    EXPECT_EQ(getbfldname(*db, u"B", u"SITEM", u"sitemno", u"itemname", u"N", 2).toInt(), 2);
    EXPECT_EQ(getbfldname(*db, u"B", u"SITEM", u"sitemno", u"itemname", u"N", 9).toInt(), 3);
    // E001 comes first among the codes beginning with E0. The Taiwan era year is 2020 - 1911 =
    // 109, written with four digits.
    EXPECT_EQ(getbfldname(*db, u"E0", u"SALES", u"salesno", u"startdate", u"D", 1, datetext::Mode::TaiwanEra).toString(),
              QStringLiteral("0109.03.01"));
    // A blank key gives nothing; it does not count as the beginning of every code.
    EXPECT_EQ(getbfldname(*db, u"  ", u"SITEM", u"sitemno", u"itemname", u"C", 3).toString(), QString());
    EXPECT_EQ(getbfldname(*db, u"Z", u"SITEM", u"sitemno", u"itemname", u"C", 3).toString(), QString());
    // names outside the catalogue never reach a statement
    EXPECT_EQ(getbfldname(*db, u"B", u"SITEM", u"sitemno", u"itemname FROM x --", u"C", 3).toString(), QString());
}

TEST_P(Lookups, OrganisationTree)
{
    add(u"DEPT", {{"deptno", "D4"}, {"deptleve", Decimal(4)}});
    add(u"DEPT", {{"deptno", "X"}, {"deptleve", Decimal(3)}});
    add(u"DEPTORG", {{"orgno", "U3"}, {"deptleve", Decimal(3)}});
    add(u"DEPTORG", {{"orgno", "U2"}, {"deptleve", Decimal(2)}});
    add(u"DEPTORG", {{"orgno", "U1"}, {"deptleve", Decimal(1)}});
    add(u"DEPTORG", {{"orgno", "X"}, {"deptleve", Decimal(3)}});
    // In these rows orgno is the upper unit and deptno its member, which makes the chain D4, U3,
    // U2, U1 with levels 4 down to 1.
    add(u"DORGITEM", {{"orgno", "U3"}, {"deptno", "D4"}});
    add(u"DORGITEM", {{"orgno", "U2"}, {"deptno", "U3"}});
    add(u"DORGITEM", {{"orgno", "U1"}, {"deptno", "U2"}});
    add(u"DORGITEM", {{"orgno", "X"}, {"deptno", "X"}}); // a unit listed as its own member
    Cursor dept = table(u"DEPT");
    // The climb goes from D4 at level 4 over U3 to U2 and stops there, because its level is the
    // one asked for.
    EXPECT_EQ(getdeptlv(*db, dept, u"D4", 2), QStringLiteral("U2"));
    EXPECT_EQ(getdeptlv(*db, dept, u"D4", 3), QStringLiteral("U3"));
    EXPECT_EQ(getdeptlv(*db, dept, u"D4", 1), QStringLiteral("U1"));
    EXPECT_EQ(getdeptlv(*db, dept, u"D4", 4), QStringLiteral("D4"));
    // D4 is already above level 6, so there is nothing to climb and the department itself is the
    // answer.
    EXPECT_EQ(getdeptlv(*db, dept, u"D4", 6), QStringLiteral("D4"));
    // X leads back to itself and never reaches level 1. The search must end all the same and gives
    // X.
    EXPECT_EQ(getdeptlv(*db, dept, u"X", 1), QStringLiteral("X"));
    // A department that is not in the table comes back unchanged.
    EXPECT_EQ(getdeptlv(*db, dept, u"NOPE", 1), QStringLiteral("NOPE"));
}

TEST(Getmemotrim, JoinsLines)
{
    // Line ends are removed without a blank in their place, so words of neighbouring lines run
    // together. Blanks at both ends go too.
    EXPECT_EQ(getmemotrim(u"  first\r\nsecond\nthird  "), QStringLiteral("firstsecondthird"));
    EXPECT_EQ(getmemotrim(u""), QString());
}

namespace {

// A server that refuses a number of times, then answers from a real database.
class FlakyLink : public ServerLink {
public:
    // The link is borrowed, so it must outlive this object. Without one, queries and statements
    // fail even when nothing is refused, while the two transaction calls can still succeed.
    explicit FlakyLink(ServerLink *real = nullptr) : m_real(real) {}
    // Refusals still to come. Queries, statements and transaction calls all draw on this one
    // number.
    int refusals = 0;
    // These count the calls made, refused ones included; exec is not counted.
    int queries = 0, transTries = 0, commits = 0;
    std::optional<Cursor> query(const QString &sql, const QVariantList &params,
                                const QList<Column> &columns) override
    {
        ++queries;
        // refuse() stands first so that a refusal is used up whether or not there is a real link.
        if (refuse() || !m_real)
            return std::nullopt;
        return m_real->query(sql, params, columns);
    }
    QVariant bindKey(const Column &field, const QVariant &value) const override
    {
        // Binding a key is no request to the server, so it takes no refusal.
        return m_real ? m_real->bindKey(field, value) : value;
    }
    bool exec(const QString &sql, const QVariantList &params) override
    {
        return !refuse() && m_real && m_real->exec(sql, params);
    }
    int setTransactionMode(int) override
    {
        ++transTries;
        // Answers with the codes the callers test for: -1 for a refusal, 1 for success.
        return refuse() ? -1 : 1;
    }
    int commitTransaction() override
    {
        ++commits;
        return refuse() ? -1 : 1;
    }

private:
    bool refuse()
    {
        if (refusals <= 0)
            return false;
        --refusals;
        return true;
    }
    ServerLink *m_real;
};

} // namespace

TEST_P(Lookups, ServerLookupsAndStatements)
{
    DatabaseLink real(*db);
    ServerRetry retry;
    retry.interrupted = [] { return false; };
    // The list of columns to fetch may be longer than the one field wanted.
    EXPECT_EQ(getsqlname(real, retry, QStringLiteral("A01"), u"SITEM", u"sitemno", u"sitemno,itemname", u"itemname").toString(),
              QStringLiteral("本薪"));
    // The apostrophe must not end the text inside the statement. A key that is not found gives one
    // blank here, not empty text, and so does a null key.
    EXPECT_EQ(getsqlname(real, retry, QStringLiteral("O'Brien"), u"SITEM", u"sitemno", u"itemname", u"itemname").toString(),
              QStringLiteral(" "));
    EXPECT_EQ(getsqlname(real, retry, QVariant(), u"SITEM", u"sitemno", u"itemname", u"itemname").toString(), QStringLiteral(" "));
    EXPECT_EQ(getsqlname(real, retry, QStringLiteral("A01"), u"SITEM", u"sitemno", u"payprice", u"payprice").value<Decimal>(),
              Decimal(30000));
    EXPECT_EQ(get2sqlname(real, retry, QStringLiteral("E001"), QStringLiteral("王小明"), u"SALES", u"salesno",
                          u"salesname", u"startdate", u"startdate")
                  .toDate(),
              QDate(2020, 3, 1));
    // No row has a salesname that is two different names at once, so the third condition must rule
    // out the row found by the first two.
    EXPECT_EQ(get3sqlname(real, retry, QStringLiteral("E001"), QStringLiteral("王小明"), QStringLiteral("x"), u"SALES",
                          u"salesno", u"salesname", u"salesno", u"salesname", u"salesname")
                  .toString(),
              QStringLiteral(" "));

    // a refusing server: one status line a try, then one blank
    FlakyLink flaky(&real);
    // Far more refusals than tries, so it is the limit of 3 that ends the lookup.
    flaky.refusals = 100;
    retry.lookupTries = 3;
    EXPECT_EQ(getsqlname(flaky, retry, QStringLiteral("A01"), u"SITEM", u"sitemno", u"itemname", u"itemname").toString(),
              QStringLiteral(" "));
    EXPECT_EQ(flaky.queries, 3);
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown().first().kind, u'C');
    // The first status line carries the limit itself.
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("遠端存取中.........#3"));
    // ... and one that recovers
    boxes.clear();
    // Two refusals leave the third and last try to succeed, with a status line for each refusal
    // and none for the answer.
    flaky.refusals = 2;
    EXPECT_EQ(getsqlname(flaky, retry, QStringLiteral("A01"), u"SITEM", u"sitemno", u"itemname", u"itemname").toString(),
              QStringLiteral("本薪"));
    EXPECT_EQ(boxes.shown().size(), 2);
    // without a limit the user's interruption ends the tries
    boxes.clear();
    flaky.refusals = 1000;
    // Zero means no limit. The callback then decides: it says yes the fifth time it is asked, long
    // before the 1000 refusals run out.
    retry.lookupTries = 0;
    int asked = 0;
    retry.interrupted = [&] { return ++asked == 5; };
    EXPECT_EQ(getsqlname(flaky, retry, QStringLiteral("A01"), u"SITEM", u"sitemno", u"itemname", u"itemname").toString(),
              QStringLiteral(" "));
    EXPECT_EQ(asked, 5);

    boxes.clear();
    std::optional<Cursor> rows;
    // The value is bound to the question mark, while the names are quoted into the text. The
    // cursor is handed out through the last argument, which may be left out.
    EXPECT_TRUE(sqlrun(real, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(real.quote(u"itemname"), real.quote(u"SITEM")),
                       {QStringLiteral("本薪")}, &rows));
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_FALSE(sqlrun(real, QStringLiteral("SELECT * FROM no_such_table")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("通道無法建立,請重新進入"));
}

TEST(ServerRetry, TransactionStepsAndTheirTries)
{
    ScopedScriptedMessages boxes;
    QString flags(500, u' ');
    // Offsets count from 0. Three digits at 80 give the tries of a transaction step and three at
    // 100 those of a lookup; blanks at 80 give 20.
    flags.replace(80, 3, QStringLiteral("002"));
    flags.replace(100, 3, QStringLiteral("005"));
    const ServerRetry retry = ServerRetry::fromFlags(flags);
    EXPECT_EQ(retry.transactionTries, 2);
    EXPECT_EQ(retry.lookupTries, 5);
    EXPECT_EQ(ServerRetry::fromFlags(QString(500, u' ')).transactionTries, 20);

    FlakyLink link;
    link.refusals = 10;
    // Both tries are refused. One status line appears between them, and after the last one a
    // warning takes its place.
    EXPECT_EQ(sqlsettrans(link, retry, 2), -1);
    EXPECT_EQ(link.transTries, 2);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0).kind, u'C');
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("通道品質不良,請檢查通道<trans error>.....#    2"));
    EXPECT_EQ(boxes.shown().at(1).kind, u'W');
    EXPECT_EQ(boxes.shown().at(1).message, QStringLiteral("通道連結不成功(Set Trans. Error),請重存"));

    boxes.clear();
    // One refusal, so the second commit succeeds and no warning follows.
    link.refusals = 1;
    EXPECT_EQ(sqlsetcomi(link, retry), 1);
    EXPECT_EQ(link.commits, 2);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("通道品質不良,請檢查通道<commimt error>...#    2"));
}

TEST(Getcnt, ConnectionStringAndConnection)
{
    // Blanks around the server name go, and the part behind the colon becomes the port. Without a
    // colon, as below, no port is written.
    EXPECT_EQ(serverConninfo(QStringLiteral(" db1:5433 "), QStringLiteral("KVERP"), QStringLiteral("clerk")),
              QStringLiteral("host=db1 port=5433 dbname=KVERP user=clerk"));
    // a typed value never adds a setting of its own
    EXPECT_EQ(serverConninfo(QStringLiteral("db1"), QStringLiteral("x password=y"), QStringLiteral("o'k")),
              QStringLiteral("host=db1 dbname='x password=y' user='o\\'k'"));
    // The string checks above need no server, so they run before this may skip the rest.
    QEVRA_REQUIRE_POSTGRES();
    QString host, port;
    // Takes host and port out of the configured connection, because getcnt wants them joined by a
    // colon.
    for (const QString &part : qevra::test::postgresConnection().split(u' ', Qt::SkipEmptyParts)) {
        if (part.startsWith(QStringLiteral("host=")))
            host = part.mid(5);
        else if (part.startsWith(QStringLiteral("port=")))
            port = part.mid(5);
    }
    EXPECT_TRUE(getcnt(host + u':' + port, QStringLiteral("postgres"), QStringLiteral("postgres")));
    EXPECT_FALSE(getcnt(host + u':' + port, QStringLiteral("no_such_db_kv"), QStringLiteral("postgres")));
}

TEST_P(Lookups, FlagStringsOnTheServer)
{
    TableDef t;
    t.name = QStringLiteral("sysinit");
    Column prg;
    prg.name = QStringLiteral("prgname");
    prg.width = 20;
    t.fields << prg;
    // One column of 500 characters for each flag string, next to the program name that serves as
    // the key.
    for (const QString &c : sqlmarkColumns()) {
        Column col;
        col.name = c;
        col.width = 500;
        t.fields << col;
    }
    ASSERT_TRUE(db->createTable(t));
    db->registerDef(t);
    DatabaseLink link(*db);
    // -4 stands for a column name that is not one of the flag columns, and -2 below for a program
    // without a row.
    EXPECT_EQ(savesqlmark(link, u"PAY'01", u"mark5", u"x"), -4);
    QVariantMap strings;
    EXPECT_EQ(getsqlmark(link, u"PAY'01", &strings), -2);
    // The first save creates the row and the second changes the same one, as the row count further
    // down shows. The column name may be in capitals.
    EXPECT_EQ(savesqlmark(link, u"PAY'01", u"sysmark5", u"15"), 1);
    EXPECT_EQ(savesqlmark(link, u"PAY'01", u"SYSMARK", u"1"), 1);
    EXPECT_EQ(getsqlmark(link, u"PAY'01", &strings), 1);
    // The text comes back filled with blanks, so its beginning is compared.
    EXPECT_TRUE(strings.value(QStringLiteral("sysmark5")).toString().startsWith(QStringLiteral("15 ")));
    EXPECT_TRUE(strings.value(QStringLiteral("sysmark")).toString().startsWith(QStringLiteral("1 ")));
    EXPECT_EQ(db->selectTable(u"sysinit")->rowCount(), 1);

    // on the globals of a run
    ScopedRunEnv env;
    // Exactly 500 characters, the full width, so this string must come back equal. The one-letter
    // string below comes back filled to 500.
    env._xsysmark2 = QStringLiteral("2") + QString(499, u'0');
    env._xsysmarkc = QStringLiteral("c");
    EXPECT_EQ(savesqlmark(link, u"PAY'01", u"sysmark2", env), 1);
    EXPECT_EQ(savesqlmark(link, u"PAY'01", u"sysmarkc", env), 1);
    ScopedRunEnv fresh;
    // The values must come from the table, since they are read into a second set of globals.
    // _xsysmark5 was saved further up from a plain text.
    EXPECT_EQ(getsqlmark(link, u"PAY'01", fresh), 1);
    EXPECT_EQ(fresh._xsysmark2, env._xsysmark2);
    EXPECT_TRUE(fresh._xsysmark5.startsWith(QStringLiteral("15 ")));
    EXPECT_EQ(fresh._xsysmarkc.size(), 500);
    EXPECT_EQ(getsqlmark(link, u"NOPE", fresh), -2);
}

QEVRA_BOTH_BACKENDS(Lookups);
