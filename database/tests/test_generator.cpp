#include "database/catalogue.h"
#include "database/generator.h"
#include "database/viewdef.h"
#include "runtime/decimal.h"
#include "runtime/installation.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace qevra::db;
using qevra::Decimal;

namespace {

// One back end per test run: a fresh SQLite file, or a fresh PostgreSQL schema
// dropped afterwards.
class Target {
public:
    explicit Target(Backend backend) : m_backend(backend) {}
    ~Target()
    {
        if (m_backend == Backend::Postgres && !m_schema.isEmpty()) {
            if (auto db = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection())))
                db->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_schema)));
        }
    }
    ConnectionSettings fresh()
    {
        if (m_backend == Backend::Sqlite)
            return ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("gen")) + QStringLiteral("/data/zq.db"));
        if (!m_schema.isEmpty())
            if (auto db = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection())))
                db->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_schema)));
        m_schema = QStringLiteral("gen_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
        return ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
    }

private:
    Backend m_backend;
    QString m_schema;
};

QStringList rows(Database &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(db.sql());
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(u' ');
    }
    return out;
}

QString currentSchema(Database &db) { return rows(db, QStringLiteral("SELECT current_schema()")).value(0); }

// What the database holds, in the words of the catalogue: every table with its
// columns in order (name, type family, not null), its tags, and every view
// with its columns.
QStringList structureOf(Database &db)
{
    QStringList out;
    const bool pg = db.backend() == Backend::Postgres;
    const QString schema = pg ? currentSchema(db) : QString();
    auto columns = [&](const QString &object) {
        if (!pg)
            return rows(db, QStringLiteral("SELECT name, upper(type), \"notnull\" FROM pragma_table_info(?) ORDER BY cid"),
                        {object});
        return rows(db,
                    QStringLiteral("SELECT column_name, upper(data_type) || coalesce('(' || numeric_precision || ',' || "
                                   "numeric_scale || ')', ''), CASE is_nullable WHEN 'NO' THEN 1 ELSE 0 END "
                                   "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                                   "ORDER BY ordinal_position"),
                    {schema, object});
    };
    const QStringList tables =
        pg ? rows(db, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ? AND "
                                     "table_type = 'BASE TABLE' ORDER BY table_name"),
                  {schema})
           : rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                     "ORDER BY name"));
    for (const QString &t : tables) {
        out << QStringLiteral("TABLE ") + t;
        for (const QString &c : columns(t))
            out << QStringLiteral("  ") + c;
        const QStringList tags =
            pg ? rows(db, QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = ? AND tablename = ? "
                                         "AND indexname LIKE '%\\_\\_%' ORDER BY indexname"),
                      {schema, t})
               : rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND "
                                         "name LIKE '%\\_\\_%' ESCAPE '\\' ORDER BY name"),
                      {t});
        for (const QString &tag : tags)
            out << QStringLiteral("  tag ") + tag;
    }
    const QStringList views =
        pg ? rows(db, QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = ? ORDER BY 1"),
                  {schema})
           : rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
    for (const QString &v : views) {
        QStringList names;
        for (const QString &c : columns(v))
            names << c.section(u' ', 0, 0);
        out << QStringLiteral("VIEW %1: %2").arg(v, names.join(u','));
    }
    return out;
}

QString typeFamily(const FieldSpec &f, Backend b)
{
    const bool pg = b == Backend::Postgres;
    switch (f.type) {
    case FieldType::Character:
    case FieldType::Memo:
    case FieldType::Date: return QStringLiteral("TEXT");
    case FieldType::Numeric:
        return pg ? QStringLiteral("NUMERIC(%1,%2)").arg(f.width).arg(f.decimals) : QStringLiteral("NUMERIC");
    case FieldType::Integer: return QStringLiteral("INTEGER") + (pg ? QStringLiteral("(32,0)") : QString());
    case FieldType::Logical: return pg ? QStringLiteral("SMALLINT(16,0)") : QStringLiteral("INTEGER");
    case FieldType::General: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return {};
}

// The same description built from the catalogue alone.
QStringList expectedStructure(Backend b)
{
    std::vector<const TableSpec *> tables(applicationTables().begin(), applicationTables().end());
    std::sort(tables.begin(), tables.end(), [](auto *x, auto *y) { return qstrcmp(x->name, y->name) < 0; });
    QStringList out;
    for (const TableSpec *t : tables) {
        out << QStringLiteral("TABLE ") + QLatin1String(t->name);
        out << (b == Backend::Postgres ? QStringLiteral("  _recno BIGINT(64,0) 1") : QStringLiteral("  _recno INTEGER 0"));
        for (const FieldSpec &f : t->fields)
            out << QStringLiteral("  %1 %2 1").arg(QLatin1String(f.name), typeFamily(f, b));
        QStringList tags;
        for (const TagSpec &tag : t->tags)
            tags << QStringLiteral("  tag %1__%2").arg(QLatin1String(t->name), QLatin1String(tag.name));
        tags.sort();
        out << tags;
    }
    std::vector<const ViewSpec *> views(applicationViews().begin(), applicationViews().end());
    std::sort(views.begin(), views.end(), [](auto *x, auto *y) { return qstrcmp(x->name, y->name) < 0; });
    for (const ViewSpec *v : views) {
        QStringList names{QStringLiteral("_recno")};
        for (const ViewFieldSpec &f : v->fields)
            names << QString::fromLatin1(f.name);
        out << QStringLiteral("VIEW %1: %2").arg(QLatin1String(v->name), names.join(u','));
    }
    return out;
}

class Generator : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres)
            QEVRA_REQUIRE_POSTGRES();
    }
    // A generated database, opened.
    std::unique_ptr<Database> generate(Target &target, QStringList *texts = nullptr)
    {
        const ConnectionSettings s = target.fresh();
        QString error;
        EXPECT_TRUE(_index(s, [texts](const QString &t) { if (texts) *texts << t; }, &error)) << error.toStdString();
        auto db = Database::open(s, &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
};

} // namespace

TEST_P(Generator, BuildsExactlyTheCatalogueAndTheSameAgain)
{
    Target target(GetParam());
    QStringList texts;
    auto db = generate(target, &texts);
    ASSERT_TRUE(db);
    const QStringList first = structureOf(*db);
    EXPECT_EQ(first, expectedStructure(GetParam()));

    // Progress texts, in the order of creation.
    ASSERT_EQ(texts.size(), qsizetype(2 + applicationTables().size() + applicationViews().size()));
    EXPECT_EQ(texts.front(), QStringLiteral("Creating database..."));
    EXPECT_EQ(texts[1], QStringLiteral("Creating table SALES..."));
    EXPECT_EQ(texts[96], QStringLiteral("Creating table CIASEQNO..."));
    EXPECT_EQ(texts[97], QStringLiteral("Creating table WKMSG..."));
    EXPECT_EQ(texts[qsizetype(applicationTables().size()) + 1],
              QStringLiteral("Creating view %1...").arg(QLatin1String(applicationViews()[0]->name)));
    EXPECT_EQ(texts.back(), QStringLiteral("Finished."));

    db.reset();
    auto again = generate(target);
    ASSERT_TRUE(again);
    EXPECT_EQ(structureOf(*again), first);
}

TEST_P(Generator, ReplacesAnExistingDatabaseWithEmptyTables)
{
    Target target(GetParam());
    const ConnectionSettings s = target.fresh();
    ASSERT_TRUE(_index(s));
    {
        auto db = Database::open(s);
        ASSERT_TRUE(db);
        ASSERT_GT(db->insertRow(u"SALES", {{"salesno", "A001"}}), 0);
        ASSERT_GT(db->insertRow(u"WKMSG", {{"tradeno", "M00001"}}), 0);
        EXPECT_FALSE(databaseMissing(s));
    }
    QString error;
    ASSERT_TRUE(_index(s, {}, &error)) << error.toStdString();
    auto db = Database::open(s);
    ASSERT_TRUE(db);
    for (const char *table : {"SALES", "WKMSG"}) {
        auto c = db->selectTable(QString::fromLatin1(table));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->rowCount(), 0) << table;
    }
}

TEST_P(Generator, RowWithOnlyItsKeyReadsBackTypedEmptyValues)
{
    Target target(GetParam());
    auto db = generate(target);
    ASSERT_TRUE(db);
    for (const TableSpec *t : applicationTables()) {
        SCOPED_TRACE(t->name);
        const FieldSpec &key = t->fields[0];
        QVariantMap values;
        if (key.type == FieldType::Character)
            values.insert(QString::fromLatin1(key.name), QStringLiteral("K1"));
        ASSERT_GT(db->insertRow(QString::fromLatin1(t->name), values), 0) << db->lastError().toStdString();
        auto c = db->selectTable(QString::fromLatin1(t->name));
        ASSERT_TRUE(c);
        ASSERT_EQ(c->rowCount(), 1);
        c->first();
        for (const FieldSpec &f : t->fields) {
            if (&f == &key && key.type == FieldType::Character)
                continue;
            const QVariant v = c->value(QString::fromLatin1(f.name));
            SCOPED_TRACE(f.name);
            ASSERT_TRUE(v.isValid());
            switch (f.type) {
            case FieldType::Character:
            case FieldType::Memo:
                EXPECT_EQ(v.metaType(), QMetaType::fromType<QString>());
                EXPECT_EQ(v.toString(), QString());
                break;
            case FieldType::Numeric:
                ASSERT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
                EXPECT_TRUE(v.value<Decimal>().isZero());
                EXPECT_EQ(v.value<Decimal>().scale(), f.decimals);
                break;
            case FieldType::Date:
                EXPECT_EQ(v.metaType(), QMetaType::fromType<QDate>());
                EXPECT_TRUE(v.toDate().isNull());
                break;
            case FieldType::Logical:
                EXPECT_EQ(v.metaType(), QMetaType::fromType<bool>());
                EXPECT_FALSE(v.toBool());
                break;
            case FieldType::Integer:
                EXPECT_EQ(v.metaType(), QMetaType::fromType<int>());
                EXPECT_EQ(v.toInt(), 0);
                break;
            case FieldType::General:
                EXPECT_EQ(v.metaType(), QMetaType::fromType<QByteArray>());
                EXPECT_TRUE(v.toByteArray().isEmpty());
                break;
            }
        }
    }
    // No column of any table holds a null.
    for (const TableSpec *t : applicationTables()) {
        for (const FieldSpec &f : t->fields) {
            const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL")
                                    .arg(Database::quote(QString::fromLatin1(t->name)), Database::quote(QString::fromLatin1(f.name)));
            EXPECT_EQ(rows(*db, sql).value(0), QStringLiteral("0")) << t->name << "." << f.name;
        }
    }
}

// Character widths live in the catalogue, not in the DDL: every field of every
// table keeps exactly its width of a longer text.
TEST_P(Generator, EveryCharacterFieldHoldsItsWidth)
{
    Target target(GetParam());
    auto db = generate(target);
    ASSERT_TRUE(db);
    for (const TableSpec *t : applicationTables()) {
        SCOPED_TRACE(t->name);
        QVariantMap values;
        for (const FieldSpec &f : t->fields)
            if (f.type == FieldType::Character)
                values.insert(QString::fromLatin1(f.name), QString(f.width + 3, u'x'));
        if (values.isEmpty())
            continue;
        const qint64 id = db->insertRow(QString::fromLatin1(t->name), values);
        ASSERT_GT(id, 0) << db->lastError().toStdString();
        auto c = db->selectTable(QString::fromLatin1(t->name));
        ASSERT_TRUE(c);
        c->first();
        for (const FieldSpec &f : t->fields) {
            if (f.type == FieldType::Character) {
                EXPECT_EQ(c->text(QString::fromLatin1(f.name)).size(), f.width) << f.name;
            }
        }
    }
}

TEST_P(Generator, TagOrdersThatMatter)
{
    Target target(GetParam());
    auto db = generate(target);
    ASSERT_TRUE(db);
    auto n = [](int v, int scale) { return QVariant::fromValue(Decimal(v).withScale(scale)); };
    struct Row {
        const char *label;
        QVariantMap values;
    };
    struct Case {
        const char *table, *tag;
        std::vector<Row> inserted; // in an order the tag must change
        QStringList expected;      // labels in tag order
    };
    const std::vector<Case> cases = {
        // Document and item at full width, then the remark trimmed of blanks.
        {"PAYITEMA",
         "payitemas",
         {{"A10/0", {{"tradeno", "A10"}, {"sitemno", "0"}, {"remark", "x"}}},
          {"A1/9/ z", {{"tradeno", "A1"}, {"sitemno", "9"}, {"remark", " z"}}},
          {"A1/9/a", {{"tradeno", "A1"}, {"sitemno", "9"}, {"remark", "a"}}}},
         {"A1/9/a", "A1/9/ z", "A10/0"}},
        {"PAYITEMB",
         "payitembs",
         {{"P2/001/b", {{"tradeno", "P2"}, {"sitemno", "001"}, {"remark", "  b"}}},
          {"P2/001/a", {{"tradeno", "P2"}, {"sitemno", "001"}, {"remark", "a  "}}}},
         {"P2/001/a", "P2/001/b"}},
        // The line number as right-aligned text of width 10: 9 before 10 before 100.
        {"HLTITEM",
         "hltitemn",
         {{"100", {{"tradeno", "H1"}, {"line_no", n(100, 0)}}},
          {"10", {{"tradeno", "H1"}, {"line_no", n(10, 0)}}},
          {"9", {{"tradeno", "H1"}, {"line_no", n(9, 0)}}},
          {"H0/500", {{"tradeno", "H0"}, {"line_no", n(500, 0)}}}},
         {"H0/500", "9", "10", "100"}},
        // Width 5 with one decimal.
        {"PAYMVI",
         "paymvin",
         {{"12.0", {{"tradeno", "M1"}, {"line_no", n(12, 1)}}}, {"2.0", {{"tradeno", "M1"}, {"line_no", n(2, 1)}}}},
         {"2.0", "12.0"}},
        // Chinese names in Big5 byte order: 一 A440, 乙 A441, 丁 A442, 王 A4FD (code points
        // would put 丁 before 乙).
        {"SITEM",
         "itemname",
         {{"王", {{"sitemno", "004"}, {"itemname", "王"}}},
          {"丁", {{"sitemno", "003"}, {"itemname", "丁"}}},
          {"乙", {{"sitemno", "002"}, {"itemname", "乙"}}},
          {"一", {{"sitemno", "001"}, {"itemname", "一"}}},
          {"B", {{"sitemno", "005"}, {"itemname", "B"}}}},
         {"B", "一", "乙", "丁", "王"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString table = QString::fromLatin1(c.table);
        QHash<qint64, QString> labels;
        for (const Row &r : c.inserted) {
            const qint64 id = db->insertRow(table, r.values);
            ASSERT_GT(id, 0) << db->lastError().toStdString();
            labels.insert(id, QString::fromUtf8(r.label));
        }
        auto cursor = db->selectTable(table, QString::fromLatin1(c.tag));
        ASSERT_TRUE(cursor) << db->lastError().toStdString();
        QStringList got;
        for (cursor->first(); !cursor->eof(); cursor->skip())
            got << labels.value(cursor->recno());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(Generator, SystemViewsWork)
{
    Target target(GetParam());
    auto db = generate(target);
    ASSERT_TRUE(db);
    ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", "A"}, {"deptname", "總務"}}), 0);
    ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", "C"}}), 0);
    ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", "B"}}), 0);
    auto depts = db->openView(*findView(u"DEPT_SV"), QStringLiteral("B"));
    ASSERT_TRUE(depts) << db->lastError().toStdString();
    QStringList got;
    for (depts->first(); !depts->eof(); depts->skip())
        got << depts->text(u"deptno");
    EXPECT_EQ(got, (QStringList{"B", "C"}));

    for (const auto &[pk, date] : {std::pair{1, QDate(2024, 1, 5)}, {2, QDate(2024, 3, 1)}, {3, QDate(2023, 12, 31)}})
        ASSERT_GT(db->insertRow(u"CR_PUBMSG", {{"pkno", pk}, {"pubdate", date}}), 0);
    auto board = db->openView(*findView(u"PUBMSG_V"));
    ASSERT_TRUE(board) << db->lastError().toStdString();
    QList<int> order;
    for (board->first(); !board->eof(); board->skip())
        order << board->value(u"pkno").toInt();
    EXPECT_EQ(order, (QList<int>{2, 1, 3}));

    ASSERT_GT(db->insertRow(u"PHRASE", {{"phraseno", "00002"}, {"phrasename", "乙"}}), 0);
    ASSERT_GT(db->insertRow(u"PHRASE", {{"phraseno", "00001"}, {"phrasename", "甲"}}), 0);
    auto phrases = db->openView(*findView(u"PHRASE_SV"), QStringLiteral("ZZZ"));
    ASSERT_TRUE(phrases);
    EXPECT_EQ(phrases->rowCount(), 2); // every phrase, whatever the key
}

INSTANTIATE_TEST_SUITE_P(Backends, Generator, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

TEST(GeneratorInstallation, FirstStartFindsNoDatabase)
{
    qevra::Installation inst(qevra::test::freshDir(QStringLiteral("inst")));
    const ConnectionSettings s = installationDatabase(inst);
    EXPECT_EQ(s.sqlitePath, inst.dataDir() + QStringLiteral("/zq.db"));
    EXPECT_TRUE(databaseMissing(s));
    ASSERT_TRUE(inst.ensureFolders());
    {
        QFile empty(s.sqlitePath); // left by an interrupted first run
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(databaseMissing(s));
    ASSERT_TRUE(_index(s));
    EXPECT_FALSE(databaseMissing(s));
}

TEST(GeneratorInstallation, ServerSettingsFileChoosesPostgresql)
{
    qevra::Installation inst(qevra::test::freshDir(QStringLiteral("inst")));
    ASSERT_TRUE(inst.ensureFolders());
    auto writeConf = [&](const QByteArray &text) {
        QFile f(inst.dataDir() + QStringLiteral("/server.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    struct Case { const char *text; bool ok; const char *conninfo; const char *schema; } cases[] = {
        {"# shared by the workstations\nconninfo service=payroll\nschema zq\n", true, "service=payroll", "zq"},
        {"conninfo host=db.local dbname=hr user=clerk\n", true, "host=db.local dbname=hr user=clerk", ""},
        {"conninfo host=db.local password=secret\n", false, "", ""},
        {"schema zq\n", false, "", ""},
        {"conninfo service=payroll\nschema zq;drop\n", false, "", ""},
        {"conninfo service=payroll\nport 5432\n", false, "", ""},
    };
    for (const auto &c : cases) {
        writeConf(c.text);
        bool ok = false;
        QString error;
        const ConnectionSettings s = installationDatabase(inst, &ok, &error);
        EXPECT_EQ(ok, c.ok) << c.text << error.toStdString();
        EXPECT_EQ(s.backend, Backend::Postgres) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.postgres, QString::fromLatin1(c.conninfo));
            EXPECT_EQ(s.schema, QString::fromLatin1(c.schema));
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(error.contains(QStringLiteral("secret")));
        }
    }
}
