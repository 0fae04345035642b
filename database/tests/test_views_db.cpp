// The views in a generated database, on SQLite and PostgreSQL: every view
// exists with its columns; item views follow their header, pick lists start
// at the typed key, views that send updates write back by key and changed
// fields only, and the others refuse to write.
#include "database/generator.h"
#include "database/tablesave.h"
#include "database/tests/view_columns.h"
#include "runtime/decimal.h"

#include "testsupport/testenv.h"

#include <QDate>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qevra::db;

namespace {

// Gives each test a newly generated database of its own, either an SQLite file in a fresh
// directory or a PostgreSQL schema. Rows are put straight into the tables and then read or changed
// through the views, so a test sees both what a view shows and what reaches the table.
class GeneratedViews : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            // Id128 writes the UUID as 32 bare hex digits; 20 of them after "v_" give a 22
            // character schema name that does not collide with other runs.
            m_schema = QStringLiteral("v_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            m_settings = ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
        } else {
            m_settings = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("views")) + QStringLiteral("/zq.db"));
        }
        QString error;
        QStringList progress;
        // The tables and views have to be generated before the database is opened for the test.
        // The collected progress lines then show that the generator got as far as creating views.
        ASSERT_TRUE(_index(m_settings, [&](const QString &t) { progress << t; }, &error)) << error.toStdString();
        ASSERT_TRUE(progress.contains(QStringLiteral("Creating view CHECKER_SV...")));
        m_db = Database::open(m_settings, &error);
        ASSERT_TRUE(m_db) << error.toStdString();
        db = m_db.get();
    }
    void TearDown() override
    {
        // The test's own connection goes first, so that it holds nothing in the schema when a
        // second connection drops it. On SQLite m_schema stays empty and there is nothing to drop.
        m_db.reset();
        if (!m_schema.isEmpty()) {
            auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection()));
            if (admin)
                admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_schema)));
        }
    }

    // Borrowed from m_db, so it is valid only from the end of SetUp until TearDown.
    Database *db = nullptr;

    const ViewSpec &view(const char *name)
    {
        const ViewSpec *v = findView(QString::fromLatin1(name).toLower());
        EXPECT_NE(v, nullptr) << name;
        return *v;
    }

    // Views without a parameter get an invalid QVariant. A failed open is recorded with the
    // database's error text and yields an empty Cursor, since EXPECT does not end the test.
    Cursor open(const char *name, const QVariant &parameter = {})
    {
        auto c = db->openView(view(name), parameter);
        EXPECT_TRUE(c) << name << ": " << db->lastError().toStdString();
        return c ? std::move(*c) : Cursor();
    }

    // insertRow returns 0 on failure. The ASSERT leaves only this helper, so a test goes on
    // without the row and may report further failures that follow from the first.
    void insert(const char *table, const QVariantMap &values)
    {
        ASSERT_NE(db->insertRow(QString::fromLatin1(table), values), 0) << table << ": " << db->lastError().toStdString();
    }

    // Walks the whole cursor and so loses its current row; it ends on the first row again, and
    // tests that call skip() afterwards count on that.
    QStringList column(Cursor &c, const char *name)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << textOf(c.value(QString::fromLatin1(name)));
        c.first();
        return out;
    }

    // A Decimal is a custom type inside a QVariant, so its text comes from its own toString
    // instead of the variant's.
    static QString textOf(const QVariant &v)
    {
        if (v.metaType() == QMetaType::fromType<qevra::Decimal>())
            return v.value<qevra::Decimal>().toString();
        return v.toString();
    }

    // Reads the table itself, past the views, to show what was really written. The key has to pick
    // out exactly one row; several matches fail the check, and no match also returns an empty
    // string.
    QString stored(const char *table, const char *field, const char *keyField, const QString &key)
    {
        auto c = db->selectTable(QString::fromLatin1(table), {},
                                 {{QString::fromLatin1(keyField), QStringLiteral("="), key}});
        EXPECT_TRUE(c && c->rowCount() == 1) << table << " " << key.toStdString();
        return c && c->rowCount() ? c->text(QString::fromLatin1(field)) : QString();
    }

private:
    ConnectionSettings m_settings;
    QString m_schema;
    std::unique_ptr<Database> m_db;
};

} // namespace

TEST_P(GeneratedViews, EveryViewExistsWithItsColumnsInOrder)
{
    int found = 0;
    for (const ViewSpec *v : applicationViews()) {
        // The condition is never true, so the query brings back the column names without reading a
        // row.
        auto rows = db->query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(Database::quote(QString::fromLatin1(v->name))));
        ASSERT_TRUE(rows) << v->name << ": " << db->lastError().toStdString();
        QStringList names;
        for (const Column &c : rows->columns())
            names << c.name;
        QStringList declared;
        for (const ViewFieldSpec &f : v->fields)
            declared << QString::fromLatin1(f.name);
        EXPECT_EQ(names, declared) << v->name;
        ++found;
    }
    EXPECT_EQ(found, 145); // the 143 of the generator, WKMSG_SV and HELPKV_SV

    for (const ExpectedColumns &e : kExpectedColumns) {
        // Opened without a parameter even where the view takes one, because only the columns
        // matter here. The first loop asks the database for names; this one checks the types and
        // widths that openView reports.
        Cursor c = open(e.view);
        std::vector<std::string> actual;
        for (const Column &col : c.columns()) {
            std::string t(1, char(col.type));
            if (col.type == FieldType::Character)
                t += std::to_string(col.width);
            else if (col.type == FieldType::Numeric)
                t += std::to_string(col.width) + "." + std::to_string(col.decimals);
            actual.push_back(col.name.toStdString() + ":" + t);
        }
        EXPECT_EQ(actual, e.names()) << e.view;
    }
}

TEST_P(GeneratedViews, ItemViewHoldsTheLinesOfTheCurrentHeaderOnly)
{
    insert("SALES", {{"salesno", "A001"}, {"salesname", QString::fromUtf8("王小明")}});
    insert("SALES", {{"salesno", "A002"}, {"salesname", QString::fromUtf8("李大同")}});
    // B20 goes in before A10, so the order expected below can only come from the view and not from
    // the order of insertion.
    insert("SAITEM", {{"salesno", "A001"}, {"sitemno", "B20"}, {"payprice", 200}});
    insert("SAITEM", {{"salesno", "A001"}, {"sitemno", "A10"}, {"payprice", 100}});
    insert("SAITEM", {{"salesno", "A002"}, {"sitemno", "C30"}, {"payprice", 300}});
    insert("SAITEM", {{"salesno", ""}, {"sitemno", "Z99"}, {"payprice", 9}});
    // A0011 begins with A001, so this line would slip into the first employee's list if the key
    // were compared as a prefix.
    insert("SAITEM", {{"salesno", "A0011"}, {"sitemno", "X00"}, {"payprice", 1}});

    Cursor header = open("SALES_V");
    ASSERT_EQ(header.rowCount(), 2);
    Cursor items = open("SAITEM_V", header.value(u"salesno"));
    EXPECT_EQ(column(items, "sitemno"), (QStringList{"A10", "B20"})) << "the employee's lines by item code";

    header.skip();
    // The same cursor is filled again for the new header key, which saves opening the view once
    // more.
    ASSERT_TRUE(db->requery(items, header.value(u"salesno")));
    EXPECT_EQ(column(items, "sitemno"), QStringList{"C30"});

    // A header being added has a blank key: only lines with a blank key show.
    header.appendBlank();
    ASSERT_TRUE(db->requery(items, header.value(u"salesno")));
    EXPECT_EQ(column(items, "sitemno"), QStringList{"Z99"});
}

TEST_P(GeneratedViews, PickListStartsAtTheTypedKeyAndAppliesItsFilter)
{
    insert("SALES", {{"salesno", "A001"}});
    // The filter is leftmark <> 1, so only this row drops out. Mark 2 stays, and so does B002,
    // which has a leaving date but no mark. Rows inserted without a mark must not compare as NULL,
    // or SQL would drop them too.
    insert("SALES", {{"salesno", "A002"}, {"leftmark", 1}});
    insert("SALES", {{"salesno", "B001"}, {"leftmark", 2}});
    insert("SALES", {{"salesno", "B002"}, {"leftdate", QDate(2024, 5, 31)}});
    insert("SALES", {{"salesno", "C001"}});

    struct Case {
        const char *typed;
        QStringList listed;
    };
    // The comparison is salesno >= typed key. An empty or blank key sorts before every number, B
    // starts at B001, and Z lies beyond the last one and lists nothing. Padding a full number with
    // blanks must not change where the list starts.
    const Case cases[] = {
        {"", {"A001", "B001", "B002", "C001"}},
        {"          ", {"A001", "B001", "B002", "C001"}},
        {"A002", {"B001", "B002", "C001"}}, // marked transferred out: left out even when typed
        {"B", {"B001", "B002", "C001"}},
        {"B001      ", {"B001", "B002", "C001"}},
        {"Z", {}},
    };
    for (const Case &c : cases) {
        Cursor list = open("SALES_SV", QString::fromLatin1(c.typed));
        EXPECT_EQ(column(list, "salesno"), c.listed) << "typed \"" << c.typed << "\"";
    }

    // The appraisal list takes the numbers that begin with the typed key.
    insert("CHECKER", {{"tradeno", "K0"}});
    insert("CHECKER", {{"tradeno", "K001"}});
    insert("CHECKER", {{"tradeno", "K002"}});
    insert("CHECKER", {{"tradeno", "L001"}});
    // Blanks typed after the key count: K0 alone finds K0, K001 and K002, while K0 padded with
    // blanks finds only K0 itself. K1 begins none of the numbers, so its list is empty, where a >=
    // comparison would still have shown L001.
    const Case appraisals[] = {
        {"", {"K0", "K001", "K002", "L001"}},
        {"K0", {"K0", "K001", "K002"}},
        {"K001", {"K001"}},
        {"K0        ", {"K0"}},
        {"K1", {}},
    };
    for (const Case &c : appraisals) {
        Cursor list = open("CHECKER_SV", QString::fromLatin1(c.typed));
        EXPECT_EQ(column(list, "tradeno"), c.listed) << "typed \"" << c.typed << "\"";
    }

    // The signs are stored both in half width and in full width, and each of the two filtered
    // lists has to take both forms. C01 has no sign, so it appears only in the unfiltered
    // SITEM_SV.
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("SITEM", {{"sitemno", "A02"}, {"itemtype", QString::fromUtf8("＋")}});
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "-"}});
    insert("SITEM", {{"sitemno", "B02"}, {"itemtype", QString::fromUtf8("－")}});
    insert("SITEM", {{"sitemno", "C01"}, {"itemtype", ""}});
    Cursor additions = open("SITEMA_SV", QString());
    EXPECT_EQ(column(additions, "sitemno"), (QStringList{"A01", "A02"}));
    Cursor deductions = open("SITEMB_SV", QString());
    EXPECT_EQ(column(deductions, "sitemno"), (QStringList{"B01", "B02"}));
    Cursor items = open("SITEM_SV", QStringLiteral("A02"));
    EXPECT_EQ(column(items, "sitemno"), (QStringList{"A02", "B01", "B02", "C01"}));

    // The second pick list of the evaluation items filters and orders by category.
    insert("TRCKCONT", {{"line_no", 1}, {"trciname", "zz"}, {"trckname", "B"}});
    insert("TRCKCONT", {{"line_no", 2}, {"trciname", "aa"}, {"trckname", "A"}});
    insert("TRCKCONT", {{"line_no", 3}, {"trciname", "mm"}, {"trckname", "C"}});
    // Category B and later leaves B and C, so zz comes before mm although mm sorts first as text.
    Cursor byCategory = open("TRCKCONT_CV", QStringLiteral("B"));
    EXPECT_EQ(column(byCategory, "trciname"), (QStringList{"zz", "mm"}));
    Cursor byText = open("TRCKCONT_SV", QStringLiteral("b"));
    EXPECT_EQ(column(byText, "trciname"), (QStringList{"zz", "mm"})) << "filtered by text, in line order";
}

TEST_P(GeneratedViews, JoinedNamesAreCutToTheirDeclaredWidthAndMissingOnesAreEmpty)
{
    // 25 bytes; the appraisal views hold 20, and the character that would
    // straddle the cut is left out.
    const QString longName = QString::fromUtf8("A王小明大同李四張三趙錢孫");
    insert("SALES", {{"salesno", "A001"}, {"salesname", longName}});
    insert("CHECKER", {{"tradeno", "K001"}, {"salesno", "A001"}});
    // An appraisal whose employee does not exist must still be listed, with an empty name; an
    // inner join would lose the row.
    insert("CHECKER", {{"tradeno", "K002"}, {"salesno", "NOBODY"}});
    Cursor appraisals = open("CHECKER_V");
    // A takes one byte and each Chinese character two. A and nine characters make 19 bytes, and a
    // tenth would end at byte 21, past the 20 allowed, so ten characters in all remain.
    EXPECT_EQ(column(appraisals, "salesname"), (QStringList{longName.left(10), QString()}));
    Cursor slips = open("WKDAY_V");
    insert("WKDAY", {{"tradeno", "W001"}, {"salesno", "A001"}});
    // The cursor was opened while WKDAY was still empty; requery without a parameter brings in the
    // row inserted since.
    ASSERT_TRUE(db->requery(slips));
    EXPECT_EQ(column(slips, "salesname"), QStringList{longName.left(10)});
    Cursor pays = open("PAY_V"); // the full width elsewhere
    insert("PAY", {{"tradeno", "P001"}, {"salesno", "A001"}});
    ASSERT_TRUE(db->requery(pays));
    EXPECT_EQ(column(pays, "salesname"), QStringList{longName});
}

TEST_P(GeneratedViews, ViewThatSendsUpdatesWritesChangedFieldsButNeverAJoinedColumn)
{
    insert("DEPT", {{"deptno", "D1"}, {"deptname", QString::fromUtf8("總務部")}});
    insert("SALES", {{"salesno", "A001"}, {"salesname", "Old"}, {"deptno", "D1"}, {"tel", "123"}});
    insert("SALES", {{"salesno", "A002"}, {"salesname", "Other"}, {"deptno", "D1"}});

    Cursor employees = open("SALES_V");
    ASSERT_EQ(employees.text(u"deptname"), QString::fromUtf8("總務部"));
    ASSERT_TRUE(employees.setValue(u"salesname", QStringLiteral("New")));
    // The cursor accepts a change to the joined name, but the write must leave it out. The update
    // as a whole still succeeds, and the department keeps its name in DEPT.
    ASSERT_TRUE(employees.setValue(u"deptname", QStringLiteral("Renamed")));
    ASSERT_TRUE(tableUpdate(*db, employees, WriteMode::Forced)) << db->lastError().toStdString();

    EXPECT_EQ(stored("SALES", "salesname", "salesno", "A001"), QStringLiteral("New"));
    // tel was not touched in the cursor and must keep its value, as must the other employee's row.
    EXPECT_EQ(stored("SALES", "tel", "salesno", "A001"), QStringLiteral("123"));
    EXPECT_EQ(stored("SALES", "salesname", "salesno", "A002"), QStringLiteral("Other"));
    EXPECT_EQ(stored("DEPT", "deptname", "deptno", "D1"), QString::fromUtf8("總務部"));

    // An item view writes its lines, a renumbered key included, and inserts new ones.
    insert("PAYITEMA", {{"tradeno", "P001"}, {"sitemno", "A01"}, {"remark", "x"}, {"price", 100}});
    // Both lines carry the key P001 and A01, so only remark and price tell them apart.
    insert("PAYITEMA", {{"tradeno", "P001"}, {"sitemno", "A01"}, {"remark", "y"}, {"price", 200}});
    Cursor lines = open("PAYITEMA_V", QStringLiteral("P001"));
    ASSERT_EQ(lines.rowCount(), 2);
    ASSERT_TRUE(lines.locate([](const Cursor &c) { return c.text(u"remark") == u"y"; }));
    ASSERT_TRUE(lines.setValue(u"sitemno", QStringLiteral("A02")));
    lines.appendBlank();
    // The appended row starts blank and does not take over the view's parameter, so the document
    // number is set by hand; without it the requery for P001 would not list the line.
    ASSERT_TRUE(lines.setValue(u"tradeno", QStringLiteral("P001")));
    ASSERT_TRUE(lines.setValue(u"sitemno", QStringLiteral("A03")));
    ASSERT_TRUE(tableUpdate(*db, lines, WriteMode::Forced)) << db->lastError().toStdString();
    ASSERT_TRUE(db->requery(lines, QStringLiteral("P001")));
    EXPECT_EQ(column(lines, "sitemno"), (QStringList{"A01", "A02", "A03"}));
    // Price 200 now stands beside A02, which proves that line y was renumbered and not line x. The
    // new line was given no price and reads 0.
    EXPECT_EQ(column(lines, "price"), (QStringList{"100", "200", "0"}));
}

TEST_P(GeneratedViews, LinesSharingTheirViewKeyAreStillWrittenEachToItsOwnRow)
{
    // Training lines entered by hand carry no plan number: one key for both.
    insert("SATRAN", {{"salesno", "A001"}, {"line_no", 1}, {"trem", "first"}});
    insert("SATRAN", {{"salesno", "A001"}, {"line_no", 2}, {"trem", "second"}});
    Cursor lines = open("SATRAN_V", QStringLiteral("A001"));
    ASSERT_EQ(column(lines, "trem"), (QStringList{"first", "second"}));
    // column() left the cursor on the first line, so one skip reaches the second.
    lines.skip();
    ASSERT_TRUE(lines.setValue(u"trem", QStringLiteral("changed")));
    lines.first();
    // One line is changed and the other deleted in the same update. Finding rows by the view key
    // alone would hit both lines with each statement.
    ASSERT_TRUE(lines.markDeleted());
    ASSERT_TRUE(tableUpdate(*db, lines, WriteMode::Forced)) << db->lastError().toStdString();
    auto stored = db->selectTable(u"SATRAN");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->rowCount(), 1);
    EXPECT_EQ(stored->text(u"trem"), QStringLiteral("changed"));
    // Line number 2 confirms that the surviving row is the second line and not the first with its
    // text replaced.
    EXPECT_EQ(textOf(stored->value(u"line_no")), QStringLiteral("2"));
}

TEST_P(GeneratedViews, ViewThatSendsNoUpdatesRefusesToWrite)
{
    insert("SALES", {{"salesno", "A001"}, {"salesname", "Kept"}});
    insert("WKDITEM", {{"tradeno", "W1"}, {"salesno", "A001"}, {"pday", 2}});
    for (const char *name : {"SALES_SV", "PAY_TV", "WKDITEM_TV"}) {
        Cursor c = open(name, QString());
        // SALES_SV has a row to change. PAY is empty, and the only WKDITEM line has pday 2, which
        // the filter pday <= -1 shuts out, so those two cursors get a blank row. Between them the
        // refusal is tried on a changed row and on new ones.
        if (c.rowCount() == 0)
            c.appendBlank();
        ASSERT_TRUE(c.setValue(u"salesno", QStringLiteral("A009"))) << name;
        EXPECT_FALSE(tableUpdate(*db, c, WriteMode::Forced)) << name << " must not write";
    }
    // A false result alone is not enough: the tables are read to see that no row was changed or
    // added.
    EXPECT_EQ(stored("SALES", "salesname", "salesno", "A001"), QStringLiteral("Kept"));
    auto pay = db->selectTable(u"PAY");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->rowCount(), 0);
    auto lines = db->selectTable(u"WKDITEM");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->text(u"salesno"), QStringLiteral("A001"));
}

TEST_P(GeneratedViews, BatchViewsThatSendUpdatesWriteAsDeclared)
{
    insert("HLT", {{"tradeno", "H001"}, {"salesno", "A001"}, {"pmonth", "011301"}});
    Cursor records = open("HLT_TV");
    ASSERT_EQ(records.rowCount(), 1);
    ASSERT_TRUE(records.setValue(u"pmonth", QStringLiteral("011302")));
    // The key of HLT_TV is not updatable, so the new number is left out of the write while the row
    // is still found under H001 and takes the new month.
    ASSERT_TRUE(records.setValue(u"tradeno", QStringLiteral("H999")));
    ASSERT_TRUE(tableUpdate(*db, records, WriteMode::Forced)) << db->lastError().toStdString();
    EXPECT_EQ(stored("HLT", "pmonth", "tradeno", "H001"), QStringLiteral("011302")) << "its key is never written";

    insert("WKPITEM", {{"tradeno", "K1"}, {"salesno", "A001"}, {"sitemno", "S1"}, {"payprice", 10}});
    insert("WKPITEM", {{"tradeno", "K1"}, {"salesno", "A002"}, {"sitemno", "S1"}, {"payprice", 20}});
    Cursor lines = open("WKPITEM_TV");
    ASSERT_TRUE(lines.locate([](const Cursor &c) { return c.text(u"salesno") == u"A002"; }));
    ASSERT_TRUE(lines.setValue(u"remark", QStringLiteral("second")));
    ASSERT_TRUE(tableUpdate(*db, lines, WriteMode::Forced)) << db->lastError().toStdString();
    // Looked up by employee, since tradeno K1 matches two rows and stored() wants exactly one.
    EXPECT_EQ(stored("WKPITEM", "remark", "salesno", "A002"), QStringLiteral("second"));
    EXPECT_EQ(stored("WKPITEM", "remark", "salesno", "A001"), QString()) << "one line of the document only";
}

TEST_P(GeneratedViews, BulletinBoardListsNewestFirst)
{
    insert("CR_PUBMSG", {{"pkno", 1}, {"pubdate", QDate(2024, 1, 5)}, {"pubrem", "old"}});
    insert("CR_PUBMSG", {{"pkno", 2}, {"pubdate", QDate(2024, 3, 1)}, {"pubrem", "new"}});
    insert("CR_PUBMSG", {{"pkno", 3}, {"pubdate", QDate(2024, 2, 1)}, {"pubrem", "mid"}});
    Cursor board = open("PUBMSG_V");
    // The dates run January, March, February in order of pkno, so neither insertion order nor its
    // reverse could give this result.
    EXPECT_EQ(column(board, "pubrem"), (QStringList{"new", "mid", "old"}));
}

TEST_P(GeneratedViews, AttendanceImportCursorOpensEmptyOverOrdinaryLines)
{
    insert("WKDITEM", {{"tradeno", "W1"}, {"salesno", "A001"}, {"pday", 0}});
    insert("WKDITEM", {{"tradeno", "W2"}, {"salesno", "A001"}, {"pday", 3}});
    // The filter is pday <= -1, so lines with 0 and 3 stay out and the line with -1 added next is
    // the only one to show.
    EXPECT_EQ(open("WKDITEM_TV").rowCount(), 0);
    insert("WKDITEM", {{"tradeno", "W3"}, {"salesno", "A001"}, {"pday", -1}});
    Cursor c = open("WKDITEM_TV");
    EXPECT_EQ(column(c, "tradeno"), QStringList{"W3"});
}

// Runs every test once per backend. The name function returns plain letters because gtest accepts
// only letters, digits and underscores in these suffixes, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Backends, GeneratedViews, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return std::string(info.param == Backend::Sqlite ? "Sqlite" : "Postgres");
                         });
