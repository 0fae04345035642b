/*
 * Rows are carried between table files, tables and cursors by field name, and what arrives is
 * checked value by value. Most tests take one path: oldRows() in the shape of oldStructure() goes
 * to a file or a second database, is appended into a table made from newStructure(), and is read
 * back with rowsOf() for expectCarriedOver() to judge. The Transfer fixture supplies a fresh
 * folder per test and, on request, the second database. Row values are addressed by position, so
 * the field order of the two structures and the row lists must change together. The last test
 * needs no database and checks the conversion of single values.
 */
#include "database/tablefile_transfer.h"

#include "database/tests/tablefixture.h"
#include "runtime/decimal.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::Store;

namespace {

// Built from text so that the scale is kept: num("12.50") has to reach a character column as
// "12.50", with its last zero.
Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
QVariant num(const char *text) { return QVariant::fromValue(dec(text)); }
QString u8(const char *text) { return QString::fromUtf8(text); }

Column col(const char *name, FieldType t, int w, int d = 0) { return Column::fromField({name, t, w, d}); }

// The employee table as it was, and as the new structure has it: salesno
// narrower, oldmark dropped, kind from text to integer, amount from numeric
// to text, deptno and rate added.
TableDef oldStructure()
{
    TableDef t;
    t.name = QStringLiteral("EMPX");
    // The values in oldRows() follow this order, and tests reach into them by index: 6 is kind, 8
    // is photo.
    t.fields = {col("salesno", FieldType::Character, 10), col("name", FieldType::Character, 12),
                col("oldmark", FieldType::Numeric, 5),     col("amount", FieldType::Numeric, 9),
                col("birthday", FieldType::Date, 8),       col("active", FieldType::Logical, 1),
                col("kind", FieldType::Character, 3),      col("remark", FieldType::Memo, 4),
                col("photo", FieldType::General, 4)};
    // Both structures carry this tag because rowsOf() reads through it by default; it puts
    // A0000001 before B003.
    t.tags = {{QStringLiteral("empxn"), QStringLiteral("salesno")}};
    return t;
}

TableDef newStructure()
{
    TableDef t;
    t.name = QStringLiteral("EMPX");
    // expectCarriedOver() indexes by this order, in which deptno at 1 and rate at 9 have no
    // counterpart in the old structure.
    t.fields = {col("salesno", FieldType::Character, 6), col("deptno", FieldType::Character, 4),
                col("name", FieldType::Character, 12),   col("amount", FieldType::Character, 10),
                col("birthday", FieldType::Date, 8),     col("active", FieldType::Logical, 1),
                col("kind", FieldType::Integer, 4),      col("remark", FieldType::Memo, 4),
                col("photo", FieldType::General, 4),     col("rate", FieldType::Numeric, 14, 4)};
    t.tags = {{QStringLiteral("empxn"), QStringLiteral("salesno")}};
    return t;
}

QList<TableFileField> fileFields(const TableDef &def)
{
    QList<TableFileField> out;
    for (const Column &c : def.fields)
        out.append({c.name, c.type, c.width, c.decimals});
    return out;
}

const QString kMemo = u8("長備註，").repeated(40);

// Rows of the old structure; the second is marked deleted.
QList<TableFileRow> oldRows()
{
    // The three rows cover different edges: the first has a value in each field, the second exists
    // to be skipped, and the third has a negative amount, an empty date, blanks around its kind
    // and no photo. The photo bytes are given with their length because a zero byte sits in the
    // middle.
    return {
        {false, {"A0000001", u8("王小明"), 3, num("35000"), QDate(1980, 2, 29), true, "12", kMemo, QByteArray("\x01\x00\x02", 3)}},
        {true, {"A0000002", u8("刪除"), 0, num("1"), QDate(), false, "1", QString(), QByteArray()}},
        {false, {"B003", u8("李四"), 0, num("-12"), QDate(), false, " 7 ", u8("短"), QByteArray()}},
    };
}

// Owns the folder path and the second database; db, the database under test, comes from Store.
class Transfer : public Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        dir = qevra::test::freshDir(QStringLiteral("tft"));
    }
    void TearDown() override
    {
        // The second database is let go before its schema is dropped; a lock still held by its
        // session would make the DROP wait.
        m_other.reset();
        // The name is set only when other() ran on PostgreSQL, so there is nothing to drop after a
        // SQLite run or a test that used one database.
        if (!m_otherSchema.isEmpty()) {
            QString err;
            auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection()), &err);
            if (admin)
                admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_otherSchema)));
        }
        Store::TearDown();
    }
    // A second database on the same back end (another data folder, the bak copy).
    Database *other()
    {
        // Opened on the first call and reused after that. The fixture keeps ownership, so the
        // pointer is good until TearDown().
        if (!m_other) {
            ConnectionSettings s;
            if (GetParam() == Backend::Postgres) {
                // A random name keeps runs that share a server apart. Id128 gives hex digits
                // without hyphens, so the result is 2 + 20 = 22 characters, well under
                // PostgreSQL's limit of 63 bytes for a name.
                m_otherSchema = QStringLiteral("o_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
                s = ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_otherSchema);
            } else {
                s = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("tfo")) + QStringLiteral("/zq.db"));
            }
            QString err;
            m_other = Database::open(s, &err);
            // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is
            // recorded here and the caller must still check for null.
            EXPECT_TRUE(m_other) << err.toStdString();
        }
        return m_other.get();
    }
    // Reads the table from first to last in tag order and returns the values by field position. If
    // the table can't be opened, the failure is recorded and the list is empty, so callers check
    // the size before they index.
    QList<QVariantList> rowsOf(Database &d, QStringView table, QStringView tag = u"empxn")
    {
        QList<QVariantList> out;
        auto c = d.selectTable(table, tag);
        EXPECT_TRUE(c) << d.lastError().toStdString();
        if (c)
            for (c->first(); !c->eof(); c->skip())
                out.append(c->currentRow()->values);
        return out;
    }
    // Writes the three old rows, the deleted one included, and returns the path. The memo texts go
    // to a companion file whose path memoFilePath() gives.
    QString writeOldFile(const QString &name = QStringLiteral("old.dbf"))
    {
        const QString path = dir + u'/' + name;
        TableFileError e;
        EXPECT_TRUE(writeTableFile(path, fileFields(oldStructure()), oldRows(), &e)) << e.english.toStdString();
        return path;
    }

    QString dir;

private:
    std::unique_ptr<Database> m_other;
    QString m_otherSchema;
};

// The rows of oldRows() as the new structure holds them.
void expectCarriedOver(const QList<QVariantList> &rows)
{
    // Two rows, since the deleted one must not arrive. The rows must come in salesno order. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(rows.size(), 2);
    const QVariantList &a = rows[0];
    EXPECT_EQ(a[0].toString(), QStringLiteral("A00000")); // cut to the new width
    EXPECT_EQ(a[1].toString(), QString());                 // added: empty
    EXPECT_EQ(a[2].toString(), u8("王小明"));
    EXPECT_EQ(a[3].toString(), QStringLiteral("35000"));   // numeric to text
    EXPECT_EQ(a[4].toDate(), QDate(1980, 2, 29));
    EXPECT_TRUE(a[5].toBool());
    EXPECT_EQ(a[6].toInt(), 12);                            // text to integer
    EXPECT_EQ(a[7].toString(), kMemo);
    EXPECT_EQ(a[8].toByteArray(), QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(Decimal::fromVariant(a[9]), Decimal(0));      // added: zero at its scale
    // Checked apart from the value: rate has four decimals, so the zero put there must be 0.0000
    // and not a bare 0.
    EXPECT_EQ(a[9].value<Decimal>().scale(), 4);
    const QVariantList &b = rows[1];
    EXPECT_EQ(b[0].toString(), QStringLiteral("B003"));
    EXPECT_EQ(b[3].toString(), QStringLiteral("-12"));
    EXPECT_FALSE(b[4].toDate().isValid());
    // The source text is " 7 "; the blanks around the digit must not make the conversion fail.
    EXPECT_EQ(b[6].toInt(), 7);
    EXPECT_EQ(b[7].toString(), u8("短"));
}

} // namespace

TEST_P(Transfer, AppendsATableFileByFieldName)
{
    makeTable(newStructure());
    // The table was made as EMPX and is named in lower case here, so table names have to match
    // without regard to case.
    const TransferResult r = appendFromTableFile(*db, u"empx", writeOldFile());
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.skippedDeleted, 1);
    // emptied names target fields the file lacks, dropped names file fields the target lacks. Of
    // the ten target fields two are emptied, which leaves the eight in filled.
    EXPECT_EQ(r.emptied, QStringList({"deptno", "rate"}));
    EXPECT_EQ(r.dropped, QStringList({"oldmark"}));
    EXPECT_EQ(r.filled.size(), 8);
    expectCarriedOver(rowsOf(*db, u"EMPX"));
}

TEST_P(Transfer, RefusesABadFileAndAppendsNothing)
{
    makeTable(newStructure());
    // A row that was there beforehand: each refused append must leave it as the only one, which
    // shows that nothing was added and nothing was lost.
    ASSERT_GT(db->insertRow(u"EMPX", {{"salesno", "KEEP"}}), 0);
    const QString good = writeOldFile();
    const QByteArray bytes = [&] {
        QFile f(good);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Bytes 10 and 11 of a DBF header hold the length of one record, low byte first. Taking that
    // many bytes off the end leaves data for two of the three records the header counts.
    const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);

    // a value that the target cannot hold, in the last row: the rows before it go too
    TableFileError e;
    QList<TableFileRow> rows = oldRows();
    // Field 6 is kind, an integer in the target, and "x1" is no number. The message must say row 3
    // although this is the second live row, so the count includes the deleted one.
    rows[2].values[6] = QStringLiteral("x1");
    ASSERT_TRUE(writeTableFile(dir + QStringLiteral("/badvalue.dbf"), fileFields(oldStructure()), rows, &e));

    struct Case {
        // A path with null bytes is used as it stands: badvalue.dbf has been written above, and
        // none.dbf must not exist.
        QString path;
        QByteArray bytes; // written to the path first, when not null
        // Text the English message must contain; it also labels the failing case in the test
        // output.
        const char *mentions;
        bool missing;
    } cases[] = {
        {dir + QStringLiteral("/cut.dbf"), bytes.left(bytes.size() - recordLength), "cut.dbf", false},
        {dir + QStringLiteral("/text.dbf"), QByteArray("salesno,name\r\n").repeated(20), "text.dbf", false},
        {dir + QStringLiteral("/badvalue.dbf"), QByteArray(), "row 3", false},
        {dir + QStringLiteral("/none.dbf"), QByteArray(), "none.dbf", true},
    };
    // The shortened file gets its memo file too, so that the missing record is the only thing
    // wrong with it.
    QFile::copy(memoFilePath(good), dir + QStringLiteral("/cut.fpt"));
    for (const Case &c : cases) {
        if (!c.bytes.isNull()) {
            // The file object lives only in this block, so its data is flushed and the file closed
            // before the append reads it.
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        const TransferResult r = appendFromTableFile(*db, u"EMPX", c.path);
        EXPECT_FALSE(r.ok()) << c.mentions;
        EXPECT_EQ(r.rows, 0) << c.mentions;
        EXPECT_EQ(r.sourceMissing, c.missing) << c.mentions;
        EXPECT_TRUE(r.error.english.contains(QLatin1String(c.mentions))) << r.error.english.toStdString();
        EXPECT_FALSE(r.error.chinese.isEmpty());
        const auto now = rowsOf(*db, u"EMPX");
        ASSERT_EQ(now.size(), 1) << c.mentions;
        EXPECT_EQ(now[0][0].toString(), QStringLiteral("KEEP"));
    }
    // Here the file is good and the target table is unknown; the message has to name the table.
    const TransferResult r = appendFromTableFile(*db, u"NOSUCH", good);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.english.contains(QLatin1String("NOSUCH")));
}

TEST_P(Transfer, AppendsATableOfAnotherDatabaseByFieldName)
{
    // The source is a live table whose columns differ from the definition registered for it, so
    // the append has to go by the columns really there.
    Database *bak = other();
    ASSERT_TRUE(bak);
    ASSERT_TRUE(bak->createTable(oldStructure())) << bak->lastError().toStdString();
    for (const TableFileRow &row : oldRows()) {
        if (row.deleted)
            continue; // the table layer removes deleted rows
        QVariantMap m;
        // insertRow() takes values by field name, so the position in the row is turned into the
        // name from the old structure.
        for (qsizetype i = 0; i < row.values.size(); ++i)
            m.insert(oldStructure().fields[i].name, row.values[i]);
        // Replaces the entry the loop has just set: a row without a photo gets an empty byte array
        // that is not null, where oldRows() holds a null one.
        m.insert(QStringLiteral("photo"), row.values[8].toByteArray().isEmpty() ? QByteArray("") : row.values[8]);
        ASSERT_GT(bak->insertRow(u"EMPX", m), 0) << bak->lastError().toStdString();
    }
    // here EMPX has the new structure; the source keeps its own
    makeTable(newStructure());
    // The definition registered with bak now has no oldmark while its table still does. That
    // dropped names oldmark below shows the fields were taken from the table and not from the
    // definition.
    bak->registerDef(newStructure());
    const TransferResult r = appendFromTable(*db, u"EMPX", *bak, u"EMPX");
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.dropped, QStringList({"oldmark"}));
    expectCarriedOver(rowsOf(*db, u"EMPX"));

    // a table the source does not have
    TableDef absent = newStructure();
    // EMPY is registered but never created, so a known definition alone must not count as an
    // existing source.
    absent.name = QStringLiteral("EMPY");
    bak->registerDef(absent);
    const TransferResult missing = appendFromTable(*db, u"EMPX", *bak, u"EMPY");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.sourceMissing);
    EXPECT_EQ(rowsOf(*db, u"EMPX").size(), 2);
}

TEST_P(Transfer, AppendsWithinOneDatabaseAndIntoItself)
{
    makeTable(newStructure());
    ASSERT_TRUE(appendFromTableFile(*db, u"EMPX", writeOldFile()).ok());
    // Source and target are the same table. The rows to read must be settled before new ones
    // count: two rows give two more, four in total, and not an append that keeps meeting its own
    // output.
    const TransferResult r = appendFromTable(*db, u"EMPX", *db, u"EMPX");
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 2);
    const auto rows = rowsOf(*db, u"EMPX");
    ASSERT_EQ(rows.size(), 4);
    // Both copies of A00000 sort ahead of the two of B003, so rows 0 and 1 must each hold the long
    // memo.
    EXPECT_EQ(rows[0][7].toString(), kMemo);
    EXPECT_EQ(rows[1][7].toString(), kMemo);
}

TEST_P(Transfer, CopiesATableOrCursorToATableFileByFieldList)
{
    makeTable(newStructure());
    ASSERT_TRUE(appendFromTableFile(*db, u"EMPX", writeOldFile()).ok());

    // every field, in tag order, and back into an empty copy of the table: the same rows
    const QString all = dir + QStringLiteral("/all.dbf");
    // An empty field list means every field.
    TransferResult r = copyToTableFile(*db, u"EMPX", all, {}, u"empxn");
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 2);
    TableDef copy = newStructure();
    copy.name = QStringLiteral("EMPZ");
    // The copy's tag has its own name, so rowsOf() must be given empzn for this table in place of
    // its default.
    copy.tags = {{QStringLiteral("empzn"), QStringLiteral("salesno")}};
    makeTable(copy);
    ASSERT_TRUE(appendFromTableFile(*db, u"EMPZ", all).ok());
    EXPECT_EQ(rowsOf(*db, u"EMPZ", u"empzn"), rowsOf(*db, u"EMPX"));

    // a field list, in its own order
    const QString some = dir + QStringLiteral("/some");
    // The list decides the order in the file, so name comes before salesno. SALESNO matches
    // without regard to case and is written in the structure's own spelling.
    r = copyToTableFile(*db, u"EMPX", some, {"name", "SALESNO", "rate"}, u"empxn");
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    TableFileContents back;
    ASSERT_TRUE(readTableFile(some, &back));
    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_EQ(back.fields[0], (TableFileField{"name", FieldType::Character, 12, 0}));
    EXPECT_EQ(back.fields[1], (TableFileField{"salesno", FieldType::Character, 6, 0}));
    EXPECT_EQ(back.fields[2], (TableFileField{"rate", FieldType::Numeric, 14, 4}));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].values[0].toString(), u8("王小明"));
    EXPECT_EQ(back.rows[1].values[1].toString(), QStringLiteral("B003"));

    // an unknown field: refused, no file
    r = copyToTableFile(*db, u"EMPX", dir + QStringLiteral("/bad.dbf"), {"name", "nosuch"});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.english.contains(QLatin1String("nosuch")));
    // The field list must be refused without leaving a file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/bad.dbf")));

    // a buffered cursor: its visible rows, a row deleted in the buffer left out
    auto c = db->selectTable(u"EMPX", u"empxn");
    ASSERT_TRUE(c);
    // Set before the deletion, so that the mark stays in the cursor's buffer. The copy must then
    // follow the cursor and leave out A00000, although the table itself still has it.
    c->buffering = Buffering::Table;
    c->first();
    ASSERT_TRUE(c->markDeleted());
    r = copyToTableFile(*c, dir + QStringLiteral("/cursor.dbf"), {"salesno"});
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    ASSERT_TRUE(readTableFile(dir + QStringLiteral("/cursor.dbf"), &back));
    // back held two rows from the earlier read; one row now shows that reading replaces the
    // contents and does not add to them.
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.rows[0].values[0].toString(), QStringLiteral("B003"));
    // and the cursor appended into a table
    r = appendFromCursor(*db, u"EMPZ", *c);
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 1);
    // Two rows from all.dbf and the one row still visible in the cursor make three.
    EXPECT_EQ(rowsOf(*db, u"EMPZ", u"empzn").size(), 3);
}

TEST_P(Transfer, ImportsTheAddressFileIntoTheAddressTable)
{
    const TableSpec *addr = findTable(u"ADDR");
    ASSERT_TRUE(addr);
    ASSERT_TRUE(db->createTable(*addr)) << db->lastError().toStdString();
    // the layout the conversion writes, with the extra city field; a wider name field
    const QList<TableFileField> layout = {
        {"serno", FieldType::Character, 6, 0},  {"fatherno", FieldType::Character, 6, 0},
        {"name", FieldType::Character, 20, 0},  {"areano", FieldType::Character, 5, 0},
        {"type", FieldType::Character, 4, 0},   {"scoop", FieldType::Character, 100, 0},
        {"city", FieldType::Character, 6, 0},
    };
    const QString path = dir + QStringLiteral("/oaddr");
    // The second name has ten characters and fills the 20-byte field at two bytes each. The
    // target's 16 bytes hold eight of them, so the last two are lost.
    ASSERT_TRUE(writeTableFile(path, layout,
                               {{false, {"100001", "", u8("臺北市"), "100", "0", "", u8("臺北市")}},
                                {false, {"300001", "200001", u8("重慶南路一段一二三巷"), "10048", "1", u8("全"), u8("臺北市")}}}));
    const TransferResult r = appendFromTableFile(*db, u"ADDR", path);
    ASSERT_TRUE(r.ok()) << r.error.english.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.dropped, QStringList({"city"}));
    // Each field of the address table has a counterpart in the file; only city is left over on the
    // file's side.
    EXPECT_TRUE(r.emptied.isEmpty());
    // Read without a tag; the checks below expect the rows in the order of the file.
    const auto rows = rowsOf(*db, u"ADDR", {});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][2].toString(), u8("臺北市"));
    EXPECT_EQ(rows[1][2].toString(), u8("重慶南路一段一二")); // 16 bytes: cut at a character boundary
    EXPECT_EQ(rows[1][3].toString(), QStringLiteral("10048"));
    EXPECT_EQ(rows[1][5].toString(), u8("全"));
}

// TEST_P bodies run only once they are instantiated; this line does it for the fixture, whose
// GetParam() tells the back ends apart.
QEVRA_BOTH_BACKENDS(Transfer);

TEST(TableFileTransfer, ConvertsValuesBetweenFieldTypes)
{
    // Some rows pin down a limit. Halves round away from zero: 2.25 becomes 2.3 and -2.5 becomes
    // -3. In a numeric field of width 5 with one decimal, 1000 would need the six characters of
    // "1000.0" and is refused. 3000000000 is above the 32-bit maximum of 2147483647. Blank text is
    // a valid empty value, zero for a number and no date for a date, while "12a" and 30 February
    // are errors. A text of three characters cut to 3 bytes keeps one whole character.
    struct Case {
        Column column;
        QVariant in;
        QVariant out;
        bool ok;
    } cases[] = {
        {col("c", FieldType::Character, 5), num("12.50"), QStringLiteral("12.50"), true},
        {col("c", FieldType::Character, 8), QDate(2023, 5, 1), QStringLiteral("20230501"), true},
        {col("c", FieldType::Character, 1), true, QStringLiteral("T"), true},
        {col("c", FieldType::Character, 3), u8("王小明"), u8("王"), true},
        {col("c", FieldType::Character, 3), QVariant(), QString(), true},
        {col("n", FieldType::Numeric, 5, 1), QStringLiteral(" 2.25 "), num("2.3"), true},
        {col("n", FieldType::Numeric, 5, 1), QStringLiteral(""), num("0.0"), true},
        {col("n", FieldType::Numeric, 5, 1), QStringLiteral("12a"), num("0.0"), false},
        {col("n", FieldType::Numeric, 5, 1), num("1000"), num("0.0"), false},
        {col("n", FieldType::Numeric, 4, 0), true, num("1"), true},
        {col("n", FieldType::Numeric, 4, 0), QDate(2020, 1, 1), num("0"), false},
        {col("i", FieldType::Integer, 4), num("-2.5"), -3, true},
        {col("i", FieldType::Integer, 4), QStringLiteral("3000000000"), 0, false},
        {col("d", FieldType::Date, 8), QStringLiteral("20240229"), QDate(2024, 2, 29), true},
        {col("d", FieldType::Date, 8), QStringLiteral("2024-02-29"), QDate(2024, 2, 29), true},
        {col("d", FieldType::Date, 8), QStringLiteral("        "), QDate(), true},
        {col("d", FieldType::Date, 8), QStringLiteral("20240230"), QDate(), false},
        {col("d", FieldType::Date, 8), num("5"), QDate(), false},
        {col("l", FieldType::Logical, 1), QStringLiteral(".T."), true, true},
        {col("l", FieldType::Logical, 1), QStringLiteral("n"), false, true},
        {col("l", FieldType::Logical, 1), QStringLiteral("maybe"), false, false},
        {col("l", FieldType::Logical, 1), num("2"), true, true},
        {col("m", FieldType::Memo, 4), 12, QStringLiteral("12"), true},
        {col("g", FieldType::General, 4), QByteArray("\0\1", 2), QByteArray("\0\1", 2), true},
        {col("g", FieldType::General, 4), QStringLiteral("text"), QByteArray(), false},
    };
    for (const Case &c : cases) {
        // Starts as true, so a case that must be refused passes only if the call clears the flag.
        bool ok = true;
        const QVariant out = convertForColumn(c.column, c.in, &ok);
        EXPECT_EQ(ok, c.ok) << c.column.name.toStdString() << " " << c.in.toString().toStdString();
        // After a refusal only the flag is checked; the out value listed for such a case is not
        // compared.
        if (c.ok) {
            EXPECT_TRUE(sameValue(c.column, out, c.out))
                << c.column.name.toStdString() << " " << c.in.toString().toStdString() << " -> "
                << out.toString().toStdString();
        }
    }
}
