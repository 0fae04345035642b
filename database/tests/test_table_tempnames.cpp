/*
 * Follows a work table through its life: a generated name, a table made in the database under that
 * name, a cursor open on it in a data session, and its removal. The path ties these steps
 * together, since the session knows the table by the alias taken from the path and the database
 * knows it by that alias in upper case. Closing the alias keeps the table stored, and erasing by
 * path leaves a table that is still open. Tables already stored in the database must survive both
 * creation and erasure under their own names.
 */
#include "database/session.h"
#include "database/tempnames.h"
#include "database/tests/tablefixture.h"
#include "runtime/msgbox.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace qevra;
using namespace qevra::db;

namespace {

// Of the kinds tried here, "F" alone puts the directory in front of the name; "C" and the
// lower-case "f" return the bare alias although a directory is passed. The alias comes back
// through the pointer in both forms.
TEST(TempNames, NamesAndKinds)
{
    QString alias;
    const QString path = tempfile(QStringLiteral("F"), QStringLiteral("C:\\TEMP\\"), &alias);
    EXPECT_EQ(alias.size(), 10);
    EXPECT_TRUE(alias.startsWith(QLatin1Char('_')));
    EXPECT_EQ(path, QStringLiteral("C:\\TEMP\\") + alias);
    for (const char *kind : {"C", "f"}) {
        const QString bare = tempfile(QString::fromLatin1(kind), QStringLiteral("C:\\TEMP\\"), &alias);
        EXPECT_EQ(bare, alias);
        EXPECT_EQ(bare.size(), 10);
    }
    // The set drops repeats, so 1000 entries after 1000 calls mean that no name came twice.
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString n = tempfile(QStringLiteral("C"), {}, &alias);
        EXPECT_TRUE(n.mid(1).contains(QRegularExpression(QStringLiteral("^[0-9A-Z]{9}$")))) << n.toStdString();
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 1000);
}

class WorkTables : public qevra::db::test::Store {};

TEST_P(WorkTables, CreatedbfOpenonlyAndErasetemp)
{
    DataSession s(*db);
    const QString dir = qevra::test::freshDir(QStringLiteral("tmp")) + QLatin1Char('/');
    QString alias;
    const QString path = tempfile(QStringLiteral("F"), dir, &alias);

    // The caller's selection survives.
    ASSERT_TRUE(createdbf(s, path, {QStringLiteral("pay C(4)")}));
    // Closing ends the session's use of the table but keeps it stored. The later createdbf on the
    // same path therefore has to replace this one-column definition, and the seven columns found
    // afterwards show that it did.
    s.close(alias);
    const QString payPath = tempfile(QStringLiteral("F"), dir, &alias);
    ASSERT_TRUE(createdbf(s, payPath, {QStringLiteral("x C(1)")}));
    s.select(alias);
    // With another table selected there is a selection to lose: createdbf has to hand it back,
    // whereas openonly further down moves the selection to the table it opens.
    const QString selectedBefore = s.selected();

    ASSERT_TRUE(createdbf(s, path, {QStringLiteral("deptno   C(10)"), QStringLiteral("amount N(9,0)"),
                                    QStringLiteral("tradedate D"), QStringLiteral("d2 D(8)"),
                                    QStringLiteral("serial INT"), QStringLiteral("posin C(30) null"),
                                    QStringLiteral("allfld C(250)")}))
        << db->lastError().toStdString();
    EXPECT_EQ(s.selected(), selectedBefore);
    const QString workAlias = aliasFor(path);
    Cursor *w = s.cursor(workAlias);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->columns().size(), 7);
    EXPECT_EQ(w->columns()[6].width, 250);
    // The null column takes null; the others hold their empty values.
    ASSERT_GT(db->insertRow(aliasFor(path).toUpper(), {{"deptno", "D1"}, {"posin", QVariant(QMetaType::fromType<QString>())}}), 0)
        << db->lastError().toStdString();
    // The insert left amount out, so this also tests a column that was given no value: a null
    // there instead of 0 would make the count 0.
    auto nulls = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE \"posin\" IS NULL AND \"amount\" = 0")
                               .arg(Database::quote(workAlias.toUpper())));
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->value(u"n").toInt(), 1);

    // Close, open again exclusively through its path, erase.
    s.close(workAlias);
    Cursor *again = openonly(s, path);
    ASSERT_TRUE(again) << db->lastError().toStdString();
    EXPECT_EQ(again->rowCount(), 1);
    EXPECT_EQ(s.selected(), workAlias);
    // Erasing by path while the table is open under its alias leaves it.
    erasetemp(s, path);
    EXPECT_TRUE(db->tableExists(workAlias.toUpper()));
    s.close(workAlias);
    // Each QFile is a temporary, so the empty file is created and closed within its statement.
    // erasetemp has to remove both along with the table.
    QFile(path + QStringLiteral(".cdx")).open(QIODevice::WriteOnly);
    QFile(path + QStringLiteral(".fpt")).open(QIODevice::WriteOnly);
    erasetemp(s, path);
    EXPECT_FALSE(db->tableExists(workAlias.toUpper()));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).filter(QFileInfo(path).fileName()).isEmpty());
    erasetemp(s, dir + QStringLiteral("_NOTHING99")); // nothing there: nothing said
}

TEST_P(WorkTables, BadDefinitionFailsAndCursorIsClosedByErasetemp)
{
    DataSession s(*db);
    QString alias;
    const QString path = tempfile(QStringLiteral("F"), QStringLiteral("/tmp/"), &alias);
    // Neither an unknown column type nor an empty column list may leave the alias open.
    EXPECT_FALSE(createdbf(s, path, {QStringLiteral("a X(3)")}));
    EXPECT_FALSE(createdbf(s, path, {}));
    EXPECT_FALSE(s.isOpen(alias));
    // A query cursor under a tempfile("C") name is closed by erasetemp.
    const QString cur = tempfile(QStringLiteral("C"), {}, &alias);
    auto q = db->query(QStringLiteral("SELECT 1 AS one"));
    ASSERT_TRUE(q);
    // The cursor is moved into the session, so q must not be read after this. Given the bare name,
    // erasetemp closes the open cursor, unlike the path of an open work table, which it leaves
    // alone.
    s.add(std::move(*q), cur);
    EXPECT_TRUE(s.isOpen(cur));
    erasetemp(s, cur);
    EXPECT_FALSE(s.isOpen(cur));
}

// A work table never takes the place of a stored table: a path whose base
// name is that of a table of the database is refused and the table keeps its
// rows; erasetemp of such a name leaves the table alone.
TEST_P(WorkTables, StoredTablesAreNeverReplacedOrErased)
{
    ASSERT_TRUE(db->createTable(*findTable(u"SALES")));
    TableDef log;
    log.name = QStringLiteral("SYSKVLOG");
    log.fields.append(Column::fromField({"sysname", FieldType::Character, 20, 0}));
    makeTable(log);
    ASSERT_GT(db->insertRow(u"SALES", {{QStringLiteral("salesno"), QStringLiteral("E001")}}), 0);
    ASSERT_GT(db->insertRow(u"SYSKVLOG", {{QStringLiteral("sysname"), QStringLiteral("x")}}), 0);

    DataSession s(*db);
    const QString dir = qevra::test::freshDir(QStringLiteral("tmp")) + QLatin1Char('/');
    // The lower-case name has to be matched with the stored SALES, so the refusal cannot depend on
    // case. Erasing is tried both by bare name and by path.
    for (const QString &name : {QStringLiteral("sales"), QStringLiteral("SYSKVLOG")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(createdbf(s, dir + name, {QStringLiteral("a C(3)")}));
        EXPECT_FALSE(db->lastError().isEmpty());
        EXPECT_FALSE(s.isOpen(name));
        erasetemp(s, name);
        erasetemp(s, dir + name);
    }
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 1);
    // Counting through a second Database shows that the rows are still in the shared store, not
    // just in what db itself sees.
    EXPECT_EQ(station()->selectTable(u"SALES")->rowCount(), 1);
    EXPECT_EQ(station()->selectTable(u"SYSKVLOG")->rowCount(), 1);
}

TEST_P(WorkTables, WorkTablesBelongToTheirStation)
{
    DataSession s(*db);
    QString alias;
    const QString path = tempfile(QStringLiteral("F"), QStringLiteral("/tmp/"), &alias);
    ASSERT_TRUE(createdbf(s, path, {QStringLiteral("a C(3)")}));
    Database *other = station();
    EXPECT_FALSE(other->tableExists(alias.toUpper()));
}

// Each data row becomes one line of tab-separated text with its numbers rounded half away from
// zero: 1.5 gives 2, -2.5 gives -3, 10.49 gives 10 and 7.5 gives 8. The template table has five
// rows but the output keeps one, whose olegraph holds the returned text as UTF-8.
TEST_P(WorkTables, GengraphFeedsTheKeptTemplateRows)
{
    TableDef g;
    g.name = QStringLiteral("GRAPHXY");
    Column ole;
    ole.name = QStringLiteral("olegraph"), ole.type = FieldType::General, ole.width = 4, ole.updatable = true;
    g.fields = {ole};
    makeTable(g);
    for (int i = 0; i < 5; ++i)
        db->insertRow(u"GRAPHXY", {});
    DataSession s(*db);
    QString alias;
    const QString data = tempfile(QStringLiteral("F"), QStringLiteral("/tmp/"), &alias);
    ASSERT_TRUE(createdbf(s, data, {QStringLiteral("month C(6)"), QStringLiteral("a N(9,2)"), QStringLiteral("b N(9,2)"),
                                    QStringLiteral("c N(9,2)")}));
    db->insertRow(alias, {{"month", "11501"}, {"a", "1.5"}, {"b", "-2.5"}, {"c", "3"}});
    db->insertRow(alias, {{"month", "11502"}, {"a", "10.49"}, {"b", "0"}, {"c", "7.5"}});
    // The two rows went in through the database and not through the session's cursor, so the alias
    // is opened again on a fresh selection that includes them.
    s.close(alias);
    s.add(*db->selectTable(alias), alias, alias);
    QString outAlias;
    const QString out = tempfile(QStringLiteral("F"), QStringLiteral("/tmp/"), &outAlias);
    // Has to exist before Gengraph runs, so that both of its boxes are recorded here.
    ScopedScriptedMessages boxes;
    const QString text = Gengraph(s, alias, 3, QStringLiteral("月份"), QStringLiteral("month"), QStringLiteral("a,b,c"),
                                  out, outAlias, 2);
    EXPECT_EQ(text, QStringLiteral(" \t月份\r\n11501\t2\t-3\t3\r\n11502\t10\t0\t8\r\n"));
    Cursor *o = s.current();
    ASSERT_TRUE(o);
    EXPECT_EQ(s.selected(), outAlias.toLower());
    EXPECT_EQ(o->rowCount(), 1);
    EXPECT_EQ(QString::fromUtf8(o->value(u"olegraph").toByteArray()), text);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("圖表整理中,請稍後"));
    EXPECT_EQ(boxes.shown()[1].kind, QLatin1Char('C'));
    EXPECT_EQ(boxes.shown()[1].message.trimmed(), QStringLiteral("圖表整理完成")); // the box layer trims
}

QEVRA_BOTH_BACKENDS(WorkTables);

} // namespace
