/*
 * Writes rows to an EMP table through insertRow and reads them back through selectTable cursors,
 * checking what the layer does to values on the way in and in which order tags return them. Text
 * keys are expected to sort by CP950 bytes, so big5Bytes serves as the reference where an order is
 * not spelled out. The fixture makes the table before each test, and a test fills it with its own
 * rows. Raw queries are used where a cursor could hide what is really stored, such as a NULL.
 */
#include "database/big5key.h"
#include "database/tests/tablefixture.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include <QDate>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::Store;

namespace {

// A test can count on exact row counts and on reading only its own rows, because the table starts
// out without any.
class TableLayer : public Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the table is made.
        if (!HasFailure() && !IsSkipped())
            makeTable(qevra::db::test::empTable());
    }
    // The texts stored as names read back in the name tag's order: the order
    // of their CP950 bytes.
    void expectStoredInCodePageOrder(const QStringList &texts)
    {
        // Call this on an empty table, since every row read back is compared. Each text must also
        // fit the 12 bytes of name, or it comes back cut and no longer matches.
        int n = 0;
        for (const QString &t : texts)
            ASSERT_TRUE(db->insertRow(u"EMP", {{"salesno", QString::number(++n)}, {"name", t}})) << db->lastError().toStdString();
        QStringList expected = texts;
        // Texts with the same key keep their insertion order under stable_sort, so the tag is
        // expected to return ties in that order too. A plain sort could leave them either way and
        // make the comparison unreliable.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString &a, const QString &b) { return big5Bytes(a) < big5Bytes(b); });
        auto c = db->selectTable(u"EMP", u"empname");
        ASSERT_TRUE(c) << db->lastError().toStdString();
        QStringList got;
        for (c->first(); !c->eof(); c->skip())
            got << c->text(u"name");
        EXPECT_EQ(got, expected);
    }
};

TEST_P(TableLayer, BlankRowHoldsTypedEmptyValues)
{
    // No field is named, so each value read below is one the layer filled in itself. The returned
    // id is the row's recno, and an insert that is refused returns 0.
    const qint64 id = db->insertRow(u"EMP", {});
    ASSERT_GT(id, 0) << db->lastError().toStdString();
    auto c = db->selectTable(u"EMP");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->recno(), id);
    EXPECT_EQ(c->value(u"salesno").toString(), QString());
    EXPECT_EQ(Decimal::fromVariant(c->value(u"rate")), Decimal(0));
    // The scale comes from the field and not from the value, so even an empty number reads as zero
    // with four decimals.
    EXPECT_EQ(c->value(u"rate").value<Decimal>().scale(), 4);
    EXPECT_FALSE(c->value(u"birthday").toDate().isValid());
    EXPECT_EQ(c->value(u"active").typeId(), QMetaType::Bool);
    EXPECT_FALSE(c->value(u"active").toBool());
    EXPECT_EQ(c->value(u"kind").toInt(), 0);
    EXPECT_TRUE(c->value(u"photo").toByteArray().isEmpty());
    // The row id is no field.
    EXPECT_EQ(c->columnIndex(u"_recno"), -1);
    // Nothing in the stored row is null.
    auto nulls = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"EMP\" WHERE \"salesno\" IS NULL OR \"amount\" IS NULL "
                                          "OR \"birthday\" IS NULL OR \"active\" IS NULL OR \"remark\" IS NULL OR \"photo\" IS NULL"));
    // Checked in SQL because a cursor could turn a NULL into a typed empty value, and the checks
    // above would then pass all the same.
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->value(u"n").toInt(), 0);
}

TEST_P(TableLayer, WritesCutTextAtCharacterBoundaryAndRoundNumbers)
{
    // name is character(12): 5 Chinese characters (10 bytes) + "AB" fit; one more
    // Chinese character would straddle the end and is left out.
    const QString longName = QStringLiteral("王小明大中AB") + QStringLiteral("華");
    // The numbers are halfway cases: 2.67455 at four decimals becomes 2.6746, and -2.5 without
    // decimals becomes -3, so halves round away from zero. Rounding to even would give -2 for the
    // second.
    ASSERT_GT(db->insertRow(u"EMP", {{"salesno", "A001"}, {"name", QStringLiteral("王小明大中A華")},
                                     {"rate", "2.67455"}, {"amount", "-2.5"}}), 0);
    ASSERT_GT(db->insertRow(u"EMP", {{"salesno", "A002"}, {"name", longName}}), 0);
    auto c = db->selectTable(u"EMP", u"empn");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(u"name"), QStringLiteral("王小明大中A")); // 11 bytes, the next takes two
    EXPECT_EQ(Decimal::fromVariant(c->value(u"rate")).toString(), QStringLiteral("2.6746"));
    EXPECT_EQ(Decimal::fromVariant(c->value(u"amount")).toString(), QStringLiteral("-3"));
    c->skip();
    EXPECT_EQ(c->text(u"name"), QStringLiteral("王小明大中AB"));
    EXPECT_EQ(cp950::byteLength(c->text(u"name")), 12);
    // Out of the field's range: refused, nothing stored.
    EXPECT_EQ(db->insertRow(u"EMP", {{"salesno", "A003"}, {"amount", "1234567890"}}), 0);
    // Text that is too long is cut and stored, but a number that is too large refuses the whole
    // row, so only A001 and A002 are there.
    EXPECT_EQ(db->selectTable(u"EMP")->rowCount(), 2);
}

TEST_P(TableLayer, TextWithQuotesAndSqlIsStoredLiterally)
{
    // Put into the statement unescaped, these would end the literal early, add a second statement
    // or widen a condition. The field named end is a test as well, being a reserved word in SQL.
    const QStringList texts{QStringLiteral("O'Brien"), QStringLiteral("x\"; DROP TABLE \"EMP\"; --"),
                            QStringLiteral("' OR '1'='1"), QStringLiteral("a\\b%_?")};
    for (const QString &t : texts)
        ASSERT_GT(db->insertRow(u"EMP", {{"salesno", "Q"}, {"remark", t}, {"end", "'"}}), 0) << db->lastError().toStdString();
    // Spliced into the condition as it stands, this value would make it true for every row; taken
    // as a plain text it matches just the one row that holds it.
    auto c = db->selectTable(u"EMP", {}, {{QStringLiteral("remark"), QStringLiteral("="), texts[2]}});
    ASSERT_TRUE(c);
    ASSERT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->text(u"remark"), texts[2]);
    EXPECT_EQ(c->text(u"end"), QStringLiteral("'"));
    // No tag is given, so the rows are expected in the order they were inserted. The loop needs no
    // first() because a new cursor already stands on its first row.
    auto all = db->selectTable(u"EMP");
    ASSERT_EQ(all->rowCount(), 4);
    for (int i = 0; i < 4; ++i, all->skip())
        EXPECT_EQ(all->text(u"remark"), texts[i]);
}

TEST_P(TableLayer, TypedValuesRoundTrip)
{
    // The length is passed because the data begins with a zero byte, at which a constructor
    // reading a C string would stop and leave the array empty.
    const QByteArray picture("\x00\x01\xff'\"", 5);
    ASSERT_GT(db->insertRow(u"EMP", {{"salesno", "A001  "}, {"birthday", QDate(1990, 2, 28)}, {"active", true},
                                     {"kind", 42}, {"rate", QVariant::fromValue(Decimal::fromString(u"12345.6789"))},
                                     {"photo", picture}, {"remark", QStringLiteral("第一行\n第二行  ")}}),
              0);
    auto c = db->selectTable(u"EMP");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(u"salesno"), QStringLiteral("A001")); // trailing blanks are not kept
    // Trailing blanks do not count in this comparison, so the trimmed value still equals the text
    // padded to ten characters.
    EXPECT_TRUE(cp950::exactEquals(c->text(u"salesno"), u"A001      "));
    EXPECT_EQ(c->value(u"birthday").toDate(), QDate(1990, 2, 28));
    EXPECT_TRUE(c->value(u"active").toBool());
    EXPECT_EQ(c->value(u"kind").toInt(), 42);
    EXPECT_EQ(Decimal::fromVariant(c->value(u"rate")).toString(), QStringLiteral("12345.6789"));
    EXPECT_EQ(c->value(u"photo").toByteArray(), picture);
    EXPECT_EQ(c->text(u"remark"), QStringLiteral("第一行\n第二行  ")); // memo kept as written
}

TEST_P(TableLayer, EmptyValuesWrittenExplicitlyAreNeverNull)
{
    // What a blank row of a cursor holds, written back field by field.
    ASSERT_GT(db->insertRow(u"EMP", {{"salesno", "A002"}, {"photo", QByteArray()}, {"remark", QString()},
                                     {"birthday", QDate()}, {"name", QString()}}),
              0)
        << db->lastError().toStdString();
    auto c = db->selectTable(u"EMP");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->value(u"photo").toByteArray().isEmpty());
    EXPECT_FALSE(c->value(u"birthday").toDate().isValid());
    // A raw query compares a null text as the empty text the layer stored.
    auto hits = db->query(QStringLiteral("SELECT salesno FROM \"EMP\" WHERE name = ? AND remark >= ?"),
                          {QString(), QString()});
    // Had the null QString reached the server as NULL, both comparisons would be unknown and the
    // row would not be found. One hit shows that it was compared as ''.
    ASSERT_TRUE(hits) << db->lastError().toStdString();
    EXPECT_EQ(hits->rowCount(), 1);
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"EMP\" SET remark = ? WHERE salesno = ?"),
                         {QString(), QStringLiteral("A002")}));
    // The update above went through exec and not through insertRow, so the rule has to hold for
    // parameters of raw statements too.
    hits = db->query(QStringLiteral("SELECT salesno FROM \"EMP\" WHERE remark IS NULL"));
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->rowCount(), 0) << "a null text writes '', never NULL";
}

TEST_P(TableLayer, TagsOrderInBig5AndSeek)
{
    const QStringList names{QStringLiteral("陳"), QStringLiteral("張"), QStringLiteral("王"), QStringLiteral("李"),
                            QStringLiteral("林"), QStringLiteral("Z")};
    // The number follows the insertion order, so 陳 is E1 and 林 is E5, which is how the seek below
    // proves it landed on the right row.
    int n = 0;
    for (const QString &name : names)
        db->insertRow(u"EMP", {{"salesno", QStringLiteral("E%1").arg(++n)}, {"name", name}});
    auto c = db->selectTable(u"EMP", u"empname");
    ASSERT_TRUE(c) << db->lastError().toStdString();
    QStringList got;
    for (c->first(); !c->eof(); c->skip())
        got << c->text(u"name");
    // CP950 byte order: ASCII, then 王 A4FD, 李 A7F5, 林 AA4C, 張 B169, 陳 B3AF (not Unicode order).
    EXPECT_EQ(got, (QStringList{u"Z"_qs, u"王"_qs, u"李"_qs, u"林"_qs, u"張"_qs, u"陳"_qs}));
    EXPECT_TRUE(c->seek(u"林"));
    EXPECT_EQ(c->text(u"salesno"), QStringLiteral("E5"));
    // A seek that finds nothing leaves the cursor at the end and not on the row it stood on
    // before, so callers must test the result or eof() before reading fields.
    EXPECT_FALSE(c->seek(u"黃"));
    EXPECT_TRUE(c->eof());
    // Nearest: the first key not less than the value.
    c->seek(QStringLiteral("林A"), SeekMode::Nearest);
    // 林A is AA4C 41, which is past 林 at AA4C and before 張 at B169, so 張 is the nearest key.
    EXPECT_EQ(c->text(u"name"), QStringLiteral("張"));
}

TEST_P(TableLayer, TextWithoutABig5FormStillOrders)
{
    db->insertRow(u"EMP", {{"salesno", "1"}, {"name", QStringLiteral("B")}});
    db->insertRow(u"EMP", {{"salesno", "2"}, {"name", QStringLiteral("한국")}}); // no CP950 form: sorts as "??"
    db->insertRow(u"EMP", {{"salesno", "3"}, {"name", QStringLiteral("@")}});
    auto c = db->selectTable(u"EMP", u"empname");
    ASSERT_TRUE(c) << db->lastError().toStdString();
    QStringList got;
    for (c->first(); !c->eof(); c->skip())
        got << c->text(u"salesno");
    EXPECT_EQ(got, (QStringList{u"2"_qs, u"3"_qs, u"1"_qs})); // '?' 3F < '@' 40 < 'B' 42
    auto from = db->selectTable(u"EMP", u"empname", {{QStringLiteral("name"), QStringLiteral(">="), QStringLiteral("@")}});
    ASSERT_TRUE(from);
    EXPECT_EQ(from->rowCount(), 2);
}

// Characters whose code-page bytes a plain Big5 conversion does not give
// (user-defined characters of rare names, the middle dot of transliterated
// names, the euro, box drawing, full-width symbols) order by their CP950
// bytes on every back end, in tags and in comparisons alike.
TEST_P(TableLayer, CodePageOnlyCharactersOrderByTheirCp950Bytes)
{
    // Each character is set between an x and a y, so its bytes are compared inside a longer key
    // and not only at the start.
    const QList<char16_t> chars{0xE000, 0xE09D, 0xE310, 0xE311, 0xEEB8, 0xF6B1, 0xF6EF, 0xF848, 0x2027,
                                0x20AC, 0x2550, 0x2554, 0x256C, 0xFF0F, 0xFF3C, 0xFF5E, 0x5341, 0x00AF,
                                0x738B /* 王 */, u'B'};
    QStringList names;
    for (char16_t ch : chars)
        names << QStringLiteral("x") + QChar(ch) + QStringLiteral("y");
    expectStoredInCodePageOrder(names);
    // There is no y here, so this text is a prefix of the name built from the same character. That
    // name is the longer one and must be counted in the tail.
    const QString from = QStringLiteral("x") + QChar(char16_t(0xE311));
    auto tail = db->selectTable(u"EMP", u"empname", {{QStringLiteral("name"), QStringLiteral(">="), from}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->rowCount(), int(std::count_if(names.begin(), names.end(), [&](const QString &n) {
                  return big5Bytes(n) >= big5Bytes(from);
              })));
}

// The server's key of a text is its CP950 bytes, whichever way the key is
// computed: plain ASCII, ASCII with a backslash or a control character, mixed
// and code-page-only texts. SQLite orders by the same bytes.
TEST_P(TableLayer, TheOrderKeyIsTheCodePageBytes)
{
    // Backslashes appear alone, between letters and after a Chinese character because Postgres
    // reads a backslash as an escape when it casts text to bytea.
    const QStringList texts{QString(""),
                            QStringLiteral("A00001"),
                            QStringLiteral("a\\b"),
                            QStringLiteral("\\"),
                            QStringLiteral("tab\there"),
                            QString(QChar(0x7f)) + u'x',
                            QStringLiteral("ABC 123 ~{}"),
                            QStringLiteral("王小明"),
                            QStringLiteral("x王\\"),
                            QStringLiteral("A") + QChar(char16_t(0xE000)),
                            QStringLiteral("한"),
                            QStringLiteral("é")};
    // The function exists on the server only, so SQLite skips this part and is covered by the
    // order check at the end.
    if (db->backend() == Backend::Postgres)
        for (const QString &t : texts) {
            auto c = db->query(QStringLiteral("SELECT qevra_big5(CAST(? AS TEXT))"), {t});
            ASSERT_TRUE(c) << db->lastError().toStdString();
            c->first();
            // Compared as hex so that a failure prints readable bytes.
            EXPECT_EQ(c->value(0).toByteArray().toHex(), big5Bytes(t).toHex()) << t.toStdString();
        }
    expectStoredInCodePageOrder(texts);
}

TEST_P(TableLayer, CompoundAndNumberKeysAndEmptyDateFirst)
{
    // Inserted out of order for all three tags, and two of the rows have no birthday.
    db->insertRow(u"EMP", {{"salesno", "B"}, {"end", "2"}, {"line_no", "10"}, {"birthday", QDate(2001, 1, 1)}});
    db->insertRow(u"EMP", {{"salesno", "A"}, {"end", "9"}, {"line_no", "2.5"}, {"birthday", QDate(1999, 12, 31)}});
    db->insertRow(u"EMP", {{"salesno", "AB"}, {"end", "1"}, {"line_no", "1"}});
    db->insertRow(u"EMP", {{"salesno", "A"}, {"end", "1"}, {"line_no", "11"}});
    // Blanks in a key are shown as dots so that the padding can be counted: salesno fills ten
    // places and end four.
    auto order = [&](QStringView tag) {
        auto c = db->selectTable(u"EMP", tag);
        EXPECT_TRUE(c) << db->lastError().toStdString();
        QStringList keys;
        for (c->first(); !c->eof(); c->skip())
            keys << c->keyText(c->position()).replace(QLatin1Char(' '), QLatin1Char('.'));
        return keys;
    };
    EXPECT_EQ(order(u"emps"), (QStringList{u"A.........1..."_qs, u"A.........9..."_qs, u"AB........1..."_qs,
                                           u"B.........2..."_qs}));
    // The number is right-aligned in five places, so "  2.5" sorts before " 11.0" because a blank
    // is less than '1'. Left-aligned, 11.0 would come first.
    EXPECT_EQ(order(u"empl"), (QStringList{u"A...........2.5"_qs, u"A..........11.0"_qs, u"AB..........1.0"_qs,
                                           u"B..........10.0"_qs}));
    // An empty date is eight blanks in the key, which sort before any digit.
    EXPECT_EQ(order(u"empd"), (QStringList{u"........"_qs, u"........"_qs, u"19991231"_qs, u"20010101"_qs}));
    auto c = db->selectTable(u"EMP", u"emps");
    // The value stops after the 9 although the key has three more blanks, so a full seek ignores
    // trailing blanks. "AB" fails below because its key goes on with a 1 from the second field.
    EXPECT_TRUE(c->seek(u"A         9"));
    EXPECT_EQ(c->value(u"line_no").value<Decimal>(), Decimal::fromString(u"2.5"));
    EXPECT_TRUE(c->seek(u"AB", SeekMode::Prefix));
    EXPECT_EQ(c->text(u"salesno"), QStringLiteral("AB"));
    EXPECT_FALSE(c->seek(u"AB")); // exact: "AB" is not the whole key
}

TEST_P(TableLayer, DateTextKeysFollowTheDateMode)
{
    for (const QDate &d : {QDate(2023, 12, 1), QDate(2024, 1, 15), QDate(2023, 2, 28)})
        db->insertRow(u"EMP", {{"salesno", "A"}, {"birthday", d}});
    db->insertRow(u"EMP", {{"salesno", "A"}});
    // The cursor is opened anew on each call, so that each order is read under the date mode set
    // just before.
    auto dates = [&] {
        auto c = db->selectTable(u"EMP", u"empdt");
        EXPECT_TRUE(c) << db->lastError().toStdString();
        QStringList out;
        for (c->first(); !c->eof(); c->skip())
            out << c->value(u"birthday").toDate().toString(Qt::ISODate);
        return out;
    };
    // Taiwan era (0112.12.01): year first with fixed digits, so by calendar date.
    EXPECT_EQ(dates(), (QStringList{QString(), u"2023-02-28"_qs, u"2023-12-01"_qs, u"2024-01-15"_qs}));
    db->setDateMode(datetext::Mode::MonthDayYear);
    // As text the keys now run 01/15/2024, 02/28/2023, 12/01/2023, so the latest date comes first
    // and the order is no longer that of the calendar.
    EXPECT_EQ(dates(), (QStringList{QString(), u"2024-01-15"_qs, u"2023-02-28"_qs, u"2023-12-01"_qs}));
    auto c = db->selectTable(u"EMP", u"empdt");
    EXPECT_TRUE(c->seek(u"A         02/28/2023"));
    EXPECT_EQ(c->value(u"birthday").toDate(), QDate(2023, 2, 28));
    db->setDateMode(datetext::Mode::DayMonthYear);
    // With the day first the keys run 01/12/2023, 15/01/2024, 28/02/2023. The empty date stays in
    // front in every mode.
    EXPECT_EQ(dates(), (QStringList{QString(), u"2023-12-01"_qs, u"2024-01-15"_qs, u"2023-02-28"_qs}));
}

TEST_P(TableLayer, UnbufferedCursorWritesAtOnce)
{
    db->insertRow(u"EMP", {{"salesno", "A001"}});
    auto c = db->selectTable(u"EMP");
    ASSERT_TRUE(c->setValue(u"name", QStringLiteral("新名")));
    // Read through a second cursor, because the first would show the new name even if it had not
    // been written.
    EXPECT_EQ(db->selectTable(u"EMP")->text(u"name"), QStringLiteral("新名"));
    ASSERT_TRUE(c->markDeleted());
    EXPECT_EQ(db->selectTable(u"EMP")->rowCount(), 0);
}

// TEST_P only defines the cases; without an instantiation none of them would run.
QEVRA_BOTH_BACKENDS(TableLayer);

} // namespace
