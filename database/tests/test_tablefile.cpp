/*
 * Checks the reading and writing of .dbf table files and their memo files, from whole tables down
 * to single bytes. Rows travel as lists of variants in field order; the writer fits each value to
 * its field, and the reader returns it in the field's own type and scale. Some tests write a file
 * and read it back, others compare bytes with the expected layout, and others patch or build the
 * bytes by hand before reading. The last groups exchange files with LibreOffice, where it is
 * installed, and run through every table of the application.
 */
#include "database/tablefile.h"

#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "testsupport/office.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;

namespace {

Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
// Keeps the scale of the text, so num("0.0000") and num("0") are equal in value but differ for
// sameValue.
QVariant num(const char *text) { return QVariant::fromValue(dec(text)); }
QString u8(const char *text) { return QString::fromUtf8(text); }

// Names the type along with the value, because sameValue can fail on the type alone: an int 3 and
// a Decimal 3 would otherwise print alike. An invalid variant has no type name and prints as
// "null".
QString describe(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return QStringLiteral("Decimal(") + v.value<Decimal>().toString() + u')';
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes(") + QString::fromLatin1(v.toByteArray().toHex()) + u')';
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QStringLiteral("empty date");
    return QString::fromLatin1(v.typeName() ? v.typeName() : "null") + u'(' + v.toString() + u')';
}

// Same value and same kind of value (a Decimal also at the same scale).
bool sameValue(const QVariant &a, const QVariant &b)
{
    // One Decimal is enough to enter this branch, so a Decimal never matches an int of the same
    // value. The scale is compared separately because == on Decimal does not tell 2.5 from 2.50.
    if (a.userType() == qMetaTypeId<Decimal>() || b.userType() == qMetaTypeId<Decimal>())
        return a.userType() == b.userType() && a.value<Decimal>() == b.value<Decimal>()
            && a.value<Decimal>().scale() == b.value<Decimal>().scale();
    if (a.typeId() != b.typeId())
        return false;
    // Any two invalid dates count as the same empty date.
    if (a.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate() || (!a.toDate().isValid() && !b.toDate().isValid());
    return a == b;
}

// The size checks are ASSERTs because the loops index both lists. In a helper an ASSERT returns
// from the helper only, so the calling test goes on after the failure.
void expectRows(const QList<TableFileRow> &expected, const QList<TableFileRow> &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(expected[r].deleted, actual[r].deleted) << "row " << r;
        ASSERT_EQ(expected[r].values.size(), actual[r].values.size()) << "row " << r;
        for (qsizetype i = 0; i < expected[r].values.size(); ++i)
            EXPECT_TRUE(sameValue(expected[r].values[i], actual[r].values[i]))
                << "row " << r << " field " << i << ": expected " << describe(expected[r].values[i]).toStdString()
                << ", read " << describe(actual[r].values[i]).toStdString();
    }
}

// A file that cannot be opened gives an empty array, so a test that indexes the result has to
// check it for emptiness first.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file at the end of the helper, so the bytes are on disk before the
    // caller reads them back.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Values in the rows are matched to these fields by position, so a change of order here has to be
// repeated in every row of the round-trip test.
const QList<TableFileField> kAllTypes = {
    {"salesno", FieldType::Character, 10, 0}, {"salesname", FieldType::Character, 6, 0},
    {"basepay", FieldType::Numeric, 9, 0},   {"bonus", FieldType::Numeric, 14, 4},
    {"line_no", FieldType::Numeric, 5, 1},   {"indate", FieldType::Date, 8, 0},
    {"okmark", FieldType::Logical, 1, 0},    {"pkno", FieldType::Integer, 4, 0},
    {"remark", FieldType::Memo, 4, 0},       {"gphoto", FieldType::General, 4, 0},
};

// Long enough to run over several memo blocks: each repeated line takes 22 bytes in CP950, so the
// whole is 12 * 22 + 4 = 268 bytes, and with the 8-byte block head it needs five blocks of 64.
QString longMemo() { return u8("第一行備註：員工資料\r\n").repeated(12) + u8("結束"); }
// After the 8-byte signature come 300 bytes that run through all 256 values, including NUL and
// 0x1A. A reader that stopped at an end mark instead of using the stored length would cut the
// picture short.
QByteArray picture()
{
    // The explicit length states the exact byte count instead of leaving it to a search for the
    // terminating NUL.
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i)
        b.append(char(i % 256));
    return b;
}

} // namespace

TEST(TableFile, RoundTripsEveryFieldType)
{
    const QString path = test::freshDir(QStringLiteral("tf")) + QStringLiteral("/types.dbf");
    // written values, then what reads back where it differs
    const QList<TableFileRow> written = {
        {false, {"A001", u8("王小明"), 35000, num("-1234.5678"), num("12.5"), QDate(2023, 5, 1), true, 42,
                 longMemo(), picture()}},
        // empty values of every type
        {false, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDate(), false, 0, QString(), QByteArray()}},
        // cut at the width (Chinese at the limit: no split character), rounding half away from zero
        {true, {"ABCDEFGHIJKL", u8("王小明明"), num("2.5"), num("2.67455"), num("-0.05"), QDate(1999, 12, 31), true,
                -2147483647 - 1, u8("短"), QByteArray("\0\x1a\0", 3)}},
        // a memo that exactly fills one block (8 bytes of block head + 56), and one just over
        {false, {u8("李"), u8("AB王"), num("999999999"), num("0.0001"), num("999.9"), QDate(2100, 2, 28), false,
                 2147483647, QString(56, u'x'), QByteArray(57, 'y')}},
    };
    // Nulls come back as the empty value of the field, a number as zero at the field's scale, so
    // bonus with four decimals reads 0.0000. In the third row 2.5 becomes 3 in a field without
    // decimals, 2.67455 becomes 2.6746, and the four Chinese characters, 8 bytes, are cut to three
    // in a width of 6.
    const QList<TableFileRow> expected = {
        written[0],
        {false, {QString(), QString(), num("0"), num("0.0000"), num("0.0"), QDate(), false, 0, QString(), QByteArray()}},
        {true, {"ABCDEFGHIJ", u8("王小明"), num("3"), num("2.6746"), num("-0.1"), QDate(1999, 12, 31), true,
                -2147483647 - 1, u8("短"), QByteArray("\0\x1a\0", 3)}},
        {false, {u8("李"), u8("AB王"), num("999999999"), num("0.0001"), num("999.9"), QDate(2100, 2, 28), false,
                 2147483647, QString(56, u'x'), QByteArray(57, 'y')}},
    };
    QList<TableFileRow> exp = expected;
    // The first expected row is the written one, where basepay is a plain int. A Numeric field
    // reads back as Decimal, and sameValue holds the two kinds apart.
    exp[0].values[2] = num("35000");
    exp[0].values[3] = num("-1234.5678");
    exp[0].values[4] = num("12.5");

    TableFileError error;
    ASSERT_TRUE(writeTableFile(path, kAllTypes, written, &error)) << error.english.toStdString();
    TableFileContents back;
    ASSERT_TRUE(readTableFile(path, &back, &error)) << error.english.toStdString();
    EXPECT_EQ(back.fields, kAllTypes);
    expectRows(exp, back.rows);

    // written again from what was read, the file is byte for byte the same
    const QString again = QFileInfo(path).absolutePath() + QStringLiteral("/again.dbf");
    // The rows read back are already cut and rounded, so a second pass must change nothing more.
    // Comparing the memo files as well shows that the blocks are laid out in the same order.
    ASSERT_TRUE(writeTableFile(again, back.fields, back.rows, &error));
    EXPECT_EQ(fileBytes(path), fileBytes(again));
    EXPECT_EQ(fileBytes(memoFilePath(path)), fileBytes(memoFilePath(again)));
}

TEST(TableFile, WritesTheDocumentedLayout)
{
    const QString dir = test::freshDir(QStringLiteral("tf"));
    const QList<TableFileField> fields = {{"salesname", FieldType::Character, 5, 0},
                                          {"amount", FieldType::Numeric, 4, 2},
                                          {"rem", FieldType::Memo, 4, 0}};
    TableFileError error;
    ASSERT_TRUE(writeTableFile(dir + QStringLiteral("/lay"), fields,
                               {{false, {u8("王小明"), num("0.5"), u8("中文備註").repeated(10)}},
                                {true, {"AB", num("-0.5"), QString()}}},
                               &error))
        << error.english.toStdString();
    // a name without suffix is the .dbf file, with its memo file beside it
    const QByteArray dbf = fileBytes(dir + QStringLiteral("/lay.dbf"));
    const QByteArray fpt = fileBytes(dir + QStringLiteral("/lay.fpt"));
    ASSERT_FALSE(dbf.isEmpty());
    ASSERT_FALSE(fpt.isEmpty());
    const auto *h = reinterpret_cast<const uchar *>(dbf.constData());
    // 32 bytes of file header, 32 for each of the three fields, the closing carriage return and
    // 263 further bytes make 392, the offset where the first row begins.
    const int headerLength = 32 + 3 * 32 + 1 + 263;
    // One byte for the deletion mark, then 5 and 4 for the first two fields. The memo field takes
    // ten bytes, a block number in digits, although its definition says width 4. A row is 20 bytes
    // long.
    const int recordLength = 1 + 5 + 4 + 10;
    EXPECT_EQ(h[0], 0x30);
    // These numbers are stored little-endian, so they are read through qFromLittleEndian and the
    // test does not depend on the byte order of the machine.
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), 2u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 8), headerLength);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 10), recordLength);
    EXPECT_EQ(h[28] & 0x02, 0x02); // has a memo file
    EXPECT_EQ(h[29], 0x78);        // code page 950
    // A field entry starts with an 11-byte name filled up with NULs, and the type letter follows
    // at offset 11. The name is stored in capitals although it was given in small letters.
    EXPECT_EQ(dbf.mid(32, 11), QByteArray("SALESNAME\0\0", 11));
    EXPECT_EQ(dbf.at(32 + 11), 'C');
    EXPECT_EQ(dbf.at(64 + 11), 'N');
    EXPECT_EQ(h[64 + 17], 2);
    EXPECT_EQ(dbf.at(32 + 3 * 32), '\r');
    // 392 + 2 * 20 + 1 = 433 bytes, the last one being the end-of-file mark.
    EXPECT_EQ(dbf.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(dbf.back(), '\x1a');
    // rows: CP950 cut at a character boundary, numbers right-aligned at their scale
    const QByteArray row1 = dbf.mid(headerLength, recordLength);
    const QByteArray row2 = dbf.mid(headerLength + recordLength, recordLength);
    // The third character would need bytes 5 and 6 of a five-byte field, so it is dropped whole
    // and a blank fills the remaining byte.
    EXPECT_EQ(row1.left(10), QByteArray(" ") + cp950::encode(u8("王小")) + QByteArray(" ") + QByteArray("0.50"));
    // The memo head of 512 bytes takes up blocks 0 to 7 of 64 bytes each, so the first memo starts
    // at block 8.
    EXPECT_EQ(row1.mid(10), QByteArray("         8"));
    // The asterisk marks the row as deleted. "-0.50" would need five characters in a field of
    // four, so the zero before the point is left out rather than the value refused.
    EXPECT_EQ(row2.left(10), QByteArray("*AB   -.50"));
    // An empty memo gets no block, and its block number stays blank.
    EXPECT_EQ(row2.mid(10), QByteArray(10, ' '));
    // memo file: 512-byte head with the next free block and the block size, big-endian
    const auto *m = reinterpret_cast<const uchar *>(fpt.constData());
    EXPECT_EQ(qFromBigEndian<quint16>(m + 6), TableFileWriter::kMemoBlockSize);
    // The 80 bytes of text and their 8-byte head fill two blocks, so the next free block is 8 + 2
    // = 10 and the file is 640 bytes long. The equality holds only if the last block is padded to
    // its full size.
    EXPECT_EQ(qint64(qFromBigEndian<quint32>(m)) * TableFileWriter::kMemoBlockSize, fpt.size());
    EXPECT_EQ(qFromBigEndian<quint32>(m + 512), 1u); // text memo
    EXPECT_EQ(qFromBigEndian<quint32>(m + 516), 80u);
    EXPECT_EQ(fpt.mid(520, 80), cp950::encode(u8("中文備註").repeated(10)));
}

TEST(TableFile, RefusesValuesThatDoNotFitAndKeepsTheEarlierFile)
{
    const QString path = test::freshDir(QStringLiteral("tf")) + QStringLiteral("/fit.dbf");
    const QList<TableFileField> fields = {{"amount", FieldType::Numeric, 5, 1}, {"pkno", FieldType::Integer, 4, 0},
                                          {"indate", FieldType::Date, 8, 0}};
    // Puts a good file in place first, so that each refused write below has something it could
    // spoil.
    ASSERT_TRUE(writeTableFile(path, fields, {{false, {num("1.5"), 1, QDate(2020, 1, 1)}}}));
    const QByteArray before = fileBytes(path);

    // Each case pairs a row with the text its error has to quote. For numbers too wide for the
    // field that is the value after rounding to the field's scale: -999.95 becomes -1000.0, seven
    // characters where five are allowed.
    struct Case {
        QVariantList values;
        const char *mentions;
    } cases[] = {
        {{num("1000"), 1, QDate()}, "1000.0"},          // 6 characters in numeric(5,1)
        {{num("-999.95"), 1, QDate()}, "-1000.0"},      // rounds out of the width
        {{QStringLiteral("abc"), 1, QDate()}, "abc"},   // not a number
        {{num("1"), num("1.5"), QDate()}, "1.5"},       // not a whole number
        {{num("1"), QVariant(5000000000LL), QDate()}, "5000000000"},
        {{num("1"), 1, QStringLiteral("2023-02-30")}, "2023-02-30"},
    };
    for (const Case &c : cases) {
        TableFileError error;
        // The bad row comes second, after a row that is accepted. The error therefore has to count
        // rows from 1, and the file on disk must be untouched even though writing had already
        // begun.
        EXPECT_FALSE(writeTableFile(path, fields, {{false, {num("1"), 2, QDate()}}, {false, c.values}}, &error))
            << c.mentions;
        EXPECT_TRUE(error.english.contains(QLatin1String(c.mentions))) << error.english.toStdString();
        EXPECT_TRUE(error.english.contains(QLatin1String("row 2"))) << error.english.toStdString();
        EXPECT_TRUE(error.chinese.contains(QLatin1String("fit.dbf"))) << error.chinese.toStdString();
        EXPECT_EQ(fileBytes(path), before);
    }

    // the writer takes the values the round-trip holds exact
    TableFileWriter w;
    // The streaming form needs create, then one append for each row, then finish before the file
    // is read. -99.94 rounds to -99.9 and fills the five characters exactly; a Decimal 7 is taken
    // for an integer field, and a date may come as eight digits.
    ASSERT_TRUE(w.create(path, fields));
    EXPECT_TRUE(w.append({num("-99.94"), num("7"), QStringLiteral("20240229")}));
    EXPECT_TRUE(w.append({num("999.94"), 0, QDate(2024, 2, 29)}));
    ASSERT_TRUE(w.finish());
    TableFileContents back;
    ASSERT_TRUE(readTableFile(path, &back));
    expectRows({{false, {num("-99.9"), 7, QDate(2024, 2, 29)}}, {false, {num("999.9"), 0, QDate(2024, 2, 29)}}},
               back.rows);
}

// Field names must be unique without regard to case and also after the cut to ten bytes, which is
// why riskinseqno and riskinseqn clash. A numeric field of width 4 may have two decimals, as in
// the layout test, but not three.
TEST(TableFile, ChecksFieldDefinitions)
{
    const QString path = test::freshDir(QStringLiteral("tf")) + QStringLiteral("/f.dbf");
    struct Case {
        QList<TableFileField> fields;
        const char *why;
    } cases[] = {
        {{}, "no fields"},
        {{{"a b", FieldType::Character, 4, 0}}, "blank in name"},
        {{{"1abc", FieldType::Character, 4, 0}}, "starts with a digit"},
        {{{u8("姓名"), FieldType::Character, 4, 0}}, "not ASCII"},
        {{{"name", FieldType::Character, 0, 0}}, "zero width"},
        {{{"name", FieldType::Character, 255, 0}}, "too wide"},
        {{{"amount", FieldType::Numeric, 21, 0}}, "numeric too wide"},
        {{{"amount", FieldType::Numeric, 4, 3}}, "decimals leave no room"},
        {{{"name", FieldType::Character, 4, 0}, {"NAME", FieldType::Numeric, 4, 0}}, "same name"},
        {{{"riskinseqno", FieldType::Numeric, 4, 0}, {"riskinseqn", FieldType::Numeric, 4, 0}}, "same when cut"},
    };
    for (const Case &c : cases) {
        TableFileWriter w;
        EXPECT_FALSE(w.create(path, c.fields)) << c.why;
        EXPECT_FALSE(w.error().chinese.isEmpty()) << c.why;
        // All cases share this path, so a file left behind by one refused definition would also
        // show up in the cases after it.
        EXPECT_FALSE(QFileInfo::exists(path)) << c.why;
    }

    // a long name is cut to ten bytes and still found by its full name
    TableFileWriter w;
    ASSERT_TRUE(w.create(path, {{"riskinseqno", FieldType::Numeric, 10, 0}, {"Tradeno", FieldType::Character, 10, 0}}));
    ASSERT_TRUE(w.append({5, "X"}));
    ASSERT_TRUE(w.finish());
    TableFileReader r;
    ASSERT_TRUE(r.open(path));
    // The stored name has lost its last letter and comes back in small letters.
    EXPECT_EQ(r.fields().at(0).name, QStringLiteral("riskinseqn"));
    // The name asked for is cut in the same way before it is compared, and case is ignored. A
    // shorter beginning such as riskinseq is not a match, so the lookup is exact and not by
    // prefix.
    EXPECT_EQ(r.fieldIndex(u"riskinseqno"), 0);
    EXPECT_EQ(r.fieldIndex(u"TRADENO"), 1);
    EXPECT_EQ(r.fieldIndex(u"riskinseq"), -1);
}

namespace {
// A small table file with one memo field, for the damage cases.
QString writeSample(const QString &dir, int rows = 3)
{
    const QString path = dir + QStringLiteral("/sample.dbf");
    QList<TableFileRow> list;
    // Row 1 is the deleted one, so with the default three rows the file has live rows on both
    // sides of it. Callers rely on this and on the values R0, R1 and so on.
    for (int i = 0; i < rows; ++i)
        list.append({i == 1, {QStringLiteral("R%1").arg(i), num("1.25"), u8("備註%1").arg(i)}});
    TableFileError error;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(writeTableFile(path,
                               {{"code", FieldType::Character, 4, 0}, {"qty", FieldType::Numeric, 6, 2},
                                {"rem", FieldType::Memo, 4, 0}},
                               list, &error));
    return path;
}
} // namespace

TEST(TableFile, ToleratesEndOfFileByteAndShortTrailingGarbage)
{
    const QString dir = test::freshDir(QStringLiteral("tf"));
    const QString path = writeSample(dir);
    const QByteArray good = fileBytes(path);
    // One mark byte, 4 for code, 6 for qty and 10 for the memo number: 21 bytes. The longest
    // garbage below is one byte shorter, so it cannot pass for a row.
    const int recordLength = qFromLittleEndian<quint16>(good.constData() + 10);
    const QByteArray bare = good.left(good.size() - 1); // without the end-of-file byte
    struct Case {
        QByteArray bytes;
        const char *what;
    } cases[] = {
        {bare, "no end-of-file byte"},
        {bare + QByteArray("\x1a\x1a garbage"), "garbage shorter than a row"},
        {bare + QByteArray(recordLength - 1, 'Z'), "almost a row"},
    };
    for (const Case &c : cases) {
        // Only the table file is replaced. The memo file from writeSample stays beside it, so the
        // memo of the last row can still be checked.
        putBytes(path, c.bytes);
        TableFileContents back;
        TableFileError error;
        ASSERT_TRUE(readTableFile(path, &back, &error)) << c.what << ": " << error.english.toStdString();
        ASSERT_EQ(back.rows.size(), 3) << c.what;
        EXPECT_TRUE(back.rows[1].deleted);
        EXPECT_FALSE(back.rows[2].deleted);
        EXPECT_EQ(back.rows[2].values[2].toString(), u8("備註2")) << c.what;
    }
    // a header that counts fewer rows than follow (an append that never finished) reads what it counts
    QByteArray fewer = good;
    // The count in the header decides how many rows are read, here 2 of the 3 present. The
    // opposite case, more rows counted than present, is refused in the next test.
    qToLittleEndian<quint32>(2, fewer.data() + 4);
    putBytes(path, fewer);
    TableFileContents back;
    ASSERT_TRUE(readTableFile(path, &back));
    EXPECT_EQ(back.rows.size(), 2);
}

TEST(TableFile, RefusesDamagedFilesNamingThem)
{
    const QString dir = test::freshDir(QStringLiteral("tf"));
    const QString path = writeSample(dir);
    const QByteArray good = fileBytes(path);
    const QByteArray goodMemo = fileBytes(memoFilePath(path));
    const int headerLength = qFromLittleEndian<quint16>(good.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(good.constData() + 10);
    // Overwrites bytes in a copy and keeps the length, so the offsets of everything behind the
    // patch still hold.
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    QByteArray farMemo = good;
    // Skips the deletion mark, code and qty of the first row to reach its ten-digit memo number.
    // The sample's memo file is far too short to have a block 99999.
    farMemo.replace(headerLength + 1 + 4 + 6, 10, QByteArray("     99999"));
    QByteArray badNumber = good;
    badNumber.replace(headerLength + 1 + 4, 6, QByteArray("  1x.5"));
    // A null memo means that no memo file is written at all, which differs from one with damaged
    // content. The header length of 64 is too small because three fields need at least 32 + 96 + 1
    // = 129 bytes.
    struct Case {
        QByteArray bytes;
        QByteArray memo;
        const char *what;
    } cases[] = {
        {QByteArray(), goodMemo, "empty file"},
        {good.left(31), goodMemo, "shorter than a header"},
        {QByteArray("Name,Amount\r\n") + QByteArray(200, 'x'), goodMemo, "a text file"},
        {patched(0, QByteArray("\x04")), goodMemo, "unknown type byte"},
        {patched(8, QByteArray("\x40\x00", 2)), goodMemo, "header length of 64"},
        {patched(8, QByteArray("\xff\xff")), goodMemo, "header length beyond the file"},
        {patched(10, QByteArray("\x05\x00", 2)), goodMemo, "record length that the fields do not make"},
        {patched(32 + 11, QByteArray("X")), goodMemo, "unknown field type"},
        {patched(32 + 3 * 32, QByteArray(" ")), goodMemo, "no end of the field list"},
        {good.left(headerLength + 2 * recordLength + 5), goodMemo, "truncated: fewer rows than counted"},
        {good, QByteArray(), "memo file missing"},
        {good, goodMemo.left(100), "memo file cut inside its header"},
        {farMemo, goodMemo, "memo block beyond the memo file"},
        {badNumber, goodMemo, "number field holding letters"},
    };
    for (const Case &c : cases) {
        putBytes(path, c.bytes);
        // Clears the memo file of the previous case, which would otherwise stand in for the
        // missing one.
        QFile::remove(memoFilePath(path));
        if (!c.memo.isNull())
            putBytes(memoFilePath(path), c.memo);
        TableFileContents back;
        TableFileError error;
        EXPECT_FALSE(readTableFile(path, &back, &error)) << c.what;
        // Some of the damage lies behind good rows, as in the truncated file with two whole rows,
        // yet the caller must not be handed a partial result.
        EXPECT_TRUE(back.rows.isEmpty()) << c.what;
        EXPECT_FALSE(error.english.isEmpty()) << c.what;
        // The check ends at the dot because the damage may lie in the table file or in the memo
        // file, and the error names the file concerned.
        EXPECT_TRUE(error.chinese.contains(QLatin1String("sample."))) << c.what << ": " << error.chinese.toStdString();
        EXPECT_TRUE(error.english.contains(QLatin1String("sample."))) << c.what << ": " << error.english.toStdString();
    }
    TableFileReader r;
    EXPECT_FALSE(r.open(dir + QStringLiteral("/none")));
    EXPECT_TRUE(r.error().english.contains(QLatin1String("none.dbf")));
    // text() chooses the language when it is called, so the same error gives both texts. The mode
    // is global and has to be switched back before other tests run.
    setEnglishMode(true);
    EXPECT_EQ(r.error().text(), r.error().english);
    setEnglishMode(false);
    EXPECT_EQ(r.error().text(), r.error().chinese);
}

TEST(TableFile, ReadsFilesOfOtherDbaseVariants)
{
    const QString dir = test::freshDir(QStringLiteral("tf"));
    // dBase III with a .DBT memo file, upper-case file names, no back-link area,
    // NUL-padded text and a logical "?" (not yet set)
    QByteArray dbf(32, '\0');
    dbf[0] = char(0x83);
    // Without the 263 bytes that the layout test finds behind the field list, rows start right
    // after the carriage return, at 32 + 96 + 1 = 129. A reader therefore has to take the start
    // from the header and not assume it.
    const int headerLength = 32 + 3 * 32 + 1;
    const int recordLength = 1 + 6 + 1 + 10;
    qToLittleEndian<quint32>(2, dbf.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), dbf.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), dbf.data() + 10);
    // Builds one 32-byte field entry: the name at 0, the type letter at 11 and the width at 16,
    // with NULs in the rest.
    const auto field = [](const char *name, char type, int width) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(name)), name);
        d[11] = type;
        d[16] = char(width);
        return d;
    };
    dbf += field("CITY", 'C', 6) + field("OK", 'L', 1) + field("NOTE", 'M', 10) + "\r";
    // Four bytes of text and two NULs fill the six-byte field, and the NULs must not show up in
    // the value. The note refers to block 1.
    dbf += " " + cp950::encode(u8("台北")) + QByteArray(2, '\0') + "T" + "         1";
    dbf += " " + QByteArray("AB    ") + "?" + QByteArray(10, ' ');
    dbf += "\x1a";
    // Blocks in this kind of memo file are 512 bytes long, so block 1 follows directly after the
    // head. No length is stored; the text runs up to the two 0x1A bytes.
    QByteArray dbt(512, '\0');
    dbt += cp950::encode(u8("多行\r\n備註")) + "\x1a\x1a";
    putBytes(dir + QStringLiteral("/OLD.DBF"), dbf);
    putBytes(dir + QStringLiteral("/OLD.DBT"), dbt);

    TableFileContents back;
    TableFileError error;
    ASSERT_TRUE(readTableFile(dir + QStringLiteral("/OLD.DBF"), &back, &error)) << error.english.toStdString();
    // The note field reports width 4 although the file gives it 10: the reader returns its own
    // fixed width for memo fields.
    const QList<TableFileField> fields = {{"city", FieldType::Character, 6, 0}, {"ok", FieldType::Logical, 1, 0},
                                          {"note", FieldType::Memo, 4, 0}};
    EXPECT_EQ(back.fields, fields);
    expectRows({{false, {u8("台北"), true, u8("多行\r\n備註")}}, {false, {"AB", false, QString()}}}, back.rows);

    // a table of this format's own kind with binary block numbers, memo file in capitals
    const QString path = writeSample(dir, 1);
    // Turns the sample into a file whose memo number is a four-byte binary integer instead of ten
    // digits. Field width, row data and record length have to change together, or the record
    // length would no longer match the fields.
    QByteArray own = fileBytes(path);
    const QByteArray memo = fileBytes(memoFilePath(path));
    QFile::remove(memoFilePath(path));
    const int hl = qFromLittleEndian<quint16>(own.constData() + 8);
    own[32 + 2 * 32 + 16] = 4; // memo field of four bytes
    // Removes the last six of the ten digits, and the next line overwrites the four bytes that
    // remain with block number 8. The record length falls from 21 to 15.
    own.remove(hl + 1 + 4 + 6 + 4, 6);
    qToLittleEndian<quint32>(8, own.data() + hl + 1 + 4 + 6);
    qToLittleEndian<quint16>(1 + 4 + 6 + 4, own.data() + 10);
    putBytes(dir + QStringLiteral("/BIN.DBF"), own);
    putBytes(dir + QStringLiteral("/BIN.FPT"), memo);
    // Asked for without a suffix, the reader has to find both files although their suffixes are in
    // capitals.
    ASSERT_TRUE(readTableFile(dir + QStringLiteral("/BIN"), &back, &error)) << error.english.toStdString();
    expectRows({{false, {"R0", num("1.25"), u8("備註0")}}}, back.rows);
}

TEST(TableFile, ReaderStreamsAndSeeksRows)
{
    const QString dir = test::freshDir(QStringLiteral("tf"));
    const QString path = writeSample(dir, 5);
    TableFileReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.rowCount(), 5);
    EXPECT_EQ(r.typeByte(), 0x30);
    EXPECT_EQ(r.codePageByte(), 0x78);
    TableFileRow row;
    // read places the reader on a row and next goes on from there, so row 4 follows row 3.
    ASSERT_TRUE(r.read(3, &row));
    EXPECT_EQ(row.values[0].toString(), QStringLiteral("R3"));
    ASSERT_TRUE(r.next(&row));
    EXPECT_EQ(row.values[2].toString(), u8("備註4"));
    // At the end next returns false just as it does on a failure; an empty error() is what tells
    // the caller that the rows simply ran out.
    EXPECT_FALSE(r.next(&row));
    EXPECT_TRUE(r.error().isEmpty());
    EXPECT_FALSE(r.read(5, &row));
}

namespace {
// Runs LibreOffice headless in `dir` with a profile of its own and a time limit.
bool runOffice(const QString &, const QString &dir, const QStringList &arguments, QString *log)
{
    return test::runOffice(dir, arguments, log);
}
} // namespace

// Files written here open in LibreOffice Calc with the same values, and files
// it writes read here. Run only where LibreOffice is installed.
TEST(TableFile, ReadsATableFileWrittenByLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("tflo"));
    QFile csv(dir + QStringLiteral("/addr.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(u8("serno,name,scoop\n100001,台北市,\n200001,中正區,全段\n").toUtf8());
    // Closes the file so that all its text is on disk before LibreOffice opens it.
    csv.close();
    QString log;
    ASSERT_TRUE(runOffice(office, dir,
                          {QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                           QStringLiteral("dbf:dBase:63"), QStringLiteral("--outdir"), dir + QStringLiteral("/out"),
                           dir + QStringLiteral("/addr.csv")},
                          &log))
        << log.toStdString();
    TableFileContents back;
    TableFileError error;
    ASSERT_TRUE(readTableFile(dir + QStringLiteral("/out/addr.dbf"), &back, &error)) << error.english.toStdString();
    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_EQ(back.fields[1].name, QStringLiteral("name"));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].values[1].toString(), u8("台北市"));
    EXPECT_EQ(back.rows[1].values[1].toString(), u8("中正區"));
    EXPECT_EQ(back.rows[1].values[2].toString(), u8("全段"));
    // LibreOffice picks the column type for serno itself, so the value is compared as a Decimal
    // whatever kind of variant was read.
    EXPECT_EQ(Decimal::fromVariant(back.rows[1].values[0]), Decimal(200001));
}

TEST(TableFile, OpensInLibreOfficeWithTheSameValues)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("tflo"));
    const QList<TableFileField> fields = {
        {"salesno", FieldType::Character, 10, 0}, {"salesname", FieldType::Character, 6, 0},
        {"basepay", FieldType::Numeric, 9, 0},   {"bonus", FieldType::Numeric, 14, 4},
        {"indate", FieldType::Date, 8, 0},      {"okmark", FieldType::Logical, 1, 0},
        {"pkno", FieldType::Integer, 4, 0},      {"remark", FieldType::Memo, 4, 0},
    };
    // The third row is deleted and has to be absent from the export. Texts wider than their fields
    // and the largest integer go along with the ordinary values.
    const QList<TableFileRow> rows = {
        {false, {"A001", u8("王小明明"), 35000, num("-1234.5678"), QDate(2023, 5, 1), true, 42, longMemo()}},
        {false, {"A002", QString(), 0, num("0.0001"), QDate(), false, -7, QString()}},
        {true, {"A003", "gone", 1, 1, QDate(1999, 12, 31), true, 1, "deleted"}},
        {false, {u8("陳"), u8("林美"), num("999999999"), num("123456789.1234"), QDate(1949, 10, 1), false,
                 2147483647, u8("短備註")}},
    };
    TableFileError error;
    ASSERT_TRUE(writeTableFile(dir + QStringLiteral("/lo.dbf"), fields, rows, &error)) << error.english.toStdString();

    // dBase import with character set 63 (MS 950); CSV out in UTF-8, raw values
    QString log;
    ASSERT_TRUE(runOffice(office, dir,
                          {QStringLiteral("--infilter=dBase:63"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,false,false"),
                           QStringLiteral("--outdir"), dir + QStringLiteral("/out"), dir + QStringLiteral("/lo.dbf")},
                          &log))
        << log.toStdString();
    QFile csv(dir + QStringLiteral("/out/lo.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << log.toStdString();
    const QString text = QString::fromUtf8(csv.readAll());

    // split the CSV (quoted fields may hold line breaks)
    QList<QStringList> lines(1);
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, so both are consumed
            // here; a single one ends the quoted part.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            lines.last().append(cell);
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            // A CR followed by LF is one line end. Without the skip the LF would add an empty
            // line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.last().append(cell);
            cell.clear();
            lines.append(QStringList());
        } else {
            cell += c;
        }
    }
    // Text that ends with a line break leaves an empty line open, which is removed so that the
    // count below is right. Without a final line break the last cell is still pending and is added
    // here.
    if (!lines.last().isEmpty() || !cell.isEmpty())
        lines.last().append(cell);
    else
        lines.removeLast();

    ASSERT_EQ(lines.size(), 4) << text.toStdString(); // heading and the three live rows
    EXPECT_TRUE(lines[0][0].startsWith(QLatin1String("SALESNO,C,10"))) << lines[0][0].toStdString();
    const int live[] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        const QStringList &got = lines[k + 1];
        const QVariantList &want = rows[live[k]].values;
        ASSERT_EQ(got.size(), fields.size()) << text.toStdString();
        // The expected text is cut to the field width in CP950 bytes, since that is what the file
        // holds: four Chinese characters in a width of 6 come out as three.
        EXPECT_EQ(got[0], cp950::left(want[0].toString(), 10));
        EXPECT_EQ(got[1], cp950::left(want[1].toString(), 6));
        EXPECT_EQ(dec(got[2].toLatin1().constData()), Decimal::fromVariant(want[2])) << got[2].toStdString();
        EXPECT_EQ(dec(got[3].toLatin1().constData()), Decimal::fromVariant(want[3])) << got[3].toStdString();
        // An empty cell parses to an invalid date, which equals the empty date that was written.
        const QDate d = QDate::fromString(got[4], QStringLiteral("MM/dd/yyyy"));
        EXPECT_EQ(d, want[4].toDate()) << got[4].toStdString();
        EXPECT_EQ(got[5], want[5].toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        EXPECT_EQ(got[6].toInt(), want[6].toInt());
        // the CSV export writes a line break inside a cell as LF
        EXPECT_EQ(got[7], want[7].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

// Every table of the application database can be written as a table file and
// reads back with its fields (names longer than ten bytes cut).
TEST(TableFile, HoldsEveryCatalogueTable)
{
    const QString dir = test::freshDir(QStringLiteral("tfc"));
    int tables = 0;
    for (const TableSpec *t : applicationTables()) {
        const QString path = dir + u'/' + QString::fromLatin1(t->name).toLower() + QStringLiteral(".dbf");
        // The row is given no values at all, so the writer has to fill in the empty value of each
        // field.
        QVariantList blank;
        TableFileError error;
        ASSERT_TRUE(writeTableFile(path, tableFileFields(t->fields), {{false, blank}}, &error))
            << t->name << ": " << error.english.toStdString();
        TableFileContents back;
        ASSERT_TRUE(readTableFile(path, &back, &error)) << t->name << ": " << error.english.toStdString();
        ASSERT_EQ(back.fields.size(), qsizetype(t->fields.size())) << t->name;
        for (qsizetype i = 0; i < back.fields.size(); ++i) {
            TableFileField want = TableFileField::fromSpec(t->fields[size_t(i)]);
            // Applies the same cut as the writer. Names are ASCII, as the writer refuses others,
            // so characters and bytes count alike.
            want.name.truncate(kTableFileNameBytes);
            EXPECT_EQ(back.fields[i], want) << t->name << "." << t->fields[size_t(i)].name;
            EXPECT_EQ(back.rows.at(0).values[i], emptyTableFileValue(want)) << t->name;
        }
        ++tables;
    }
    // Guards against an empty or shortened table list, with which the loop would pass without
    // checking much.
    EXPECT_GE(tables, 96);
}
