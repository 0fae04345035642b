// CSV reading and writing: quoting, encodings, the strict authority policy and
// the spreadsheet formula guard.
#include "output/files/csv.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "testsupport/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::files;

namespace {

using qevra::test::readFile;
using qevra::test::writeFile;

} // namespace

// The first parse is checked cell by cell, the second takes the same text with its heading as
// data, and the third has a quote that never closes.
TEST(CsvReader, QuotesSeparatorsAndBreaks)
{
    // By physical line: 1 is the heading, 2 is E01, 3 is blank, 4 and 5 are E02 with a break
    // inside its quotes, 6 is E03 and 7 is E04, which ends without a break. CRLF and LF are mixed
    // on purpose of the test.
    const QString text = QStringLiteral(
        "員工代號,累計獎金,備註說明\r\n"
        "E01,\"1,234\",\"他說\"\"好\"\"\"\r\n"
        "\r\n"
        "E02,  12.5 ,\"兩行\n備註\"\n"
        "E03,,\n"
        "E04");
    CsvTable t;
    ProblemList problems;
    parseCsv(text, CsvReadOptions(), &t, &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(t.heading, (QStringList{QStringLiteral("員工代號"), QStringLiteral("累計獎金"), QStringLiteral("備註說明")}));
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.rows[0], (QStringList{QStringLiteral("E01"), QStringLiteral("1,234"), QStringLiteral("他說\"好\"")}));
    // The table keeps the text as read, comma included; only the reading as a number drops the
    // thousands comma, so "1,234" gives 1234.
    EXPECT_EQ(valueNumber(t.value(0, 1)), Decimal(1234));
    EXPECT_EQ(valueNumber(t.value(1, 1)), Decimal::fromString(u"12.5"));
    EXPECT_EQ(t.value(1, 2), QStringLiteral("兩行\n備註"));
    // Two commas make three values, so the empty ones are really in the row, while E04 holds one
    // value and its third column is read past the end.
    EXPECT_EQ(t.rows[2], (QStringList{QStringLiteral("E03"), QString(), QString()}));
    EXPECT_EQ(t.value(3, 2), QString());     // past a short row's end
    EXPECT_EQ(t.lines, (QList<int>{2, 4, 6, 7}));
    EXPECT_EQ(t.column(QStringLiteral(" 累計獎金 ")), 1);

    CsvReadOptions noHeading;
    noHeading.heading = false;
    CsvTable all;
    parseCsv(text, noHeading, &all, &problems);
    // The heading line is now a row like the others: 1 + 4 = 5, the blank line still left out.
    EXPECT_EQ(all.rowCount(), 5);

    CsvTable open;
    parseCsv(QStringLiteral("a\n\"unclosed,x\n"), CsvReadOptions(), &open, &problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.at(0).reason.english, QStringLiteral("a quoted value is not closed"));
}

// A file read a line at a time reads as its whole text does: records and
// quoted values across the reader's blocks, and a code page 950 file whose
// first character past ASCII comes after the first megabyte.
TEST(CsvReader, AFileReadsAsItsWholeText)
{
    QString text = QStringLiteral("no,note\r\n");
    for (int i = 0; i < 90000; ++i)
        text += QStringLiteral("%1,\"x,\ny\"\r\n").arg(i);
    text += QStringLiteral("E01,\"李,大華\"\r\n\"unclosed,z\n");
    // Up to the E01 record the text is ASCII, one byte a character, so a length over 1,048,576
    // puts the first Chinese character past the first megabyte. With fewer records the encoding
    // would be settled earlier and the case lost.
    ASSERT_GT(text.size(), 1 << 20);
    const QString path = test::freshDir() + QStringLiteral("/big.csv");
    ASSERT_TRUE(writeFile(path, cp950::encode(text)));
    CsvTable whole, read;
    ProblemList p1, p2;
    Reason error;
    parseCsv(text, CsvReadOptions(), &whole, &p1);
    ASSERT_TRUE(readCsvFile(path, CsvReadOptions(), &read, &p2, &error)) << error.english.toStdString();
    EXPECT_EQ(read.encoding, TextEncoding::Cp950);
    EXPECT_EQ(read.heading, whole.heading);
    EXPECT_EQ(read.rows, whole.rows);
    EXPECT_EQ(read.lines, whole.lines);
    // 90,000 numbered records, E01 and the unclosed one, which is kept as a row although it is
    // also reported.
    ASSERT_EQ(read.rowCount(), 90002);
    EXPECT_EQ(read.rows[90000], (QStringList{QStringLiteral("E01"), QStringLiteral("李,大華")}));
    EXPECT_EQ(read.lines.last(), 180003);
    ASSERT_EQ(p2.size(), 1);
    EXPECT_EQ(p2.at(0).text(false), p1.at(0).text(false));
}

TEST(CsvReader, AByteOrderMarkFileAndACp950FileReadAlike)
{
    const QString dir = test::freshDir();
    const QString text = QStringLiteral("salesno,salesname\r\nE01,王小明\r\nE02,\"李,大華\"\r\n");
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/bom.csv"), "\xEF\xBB\xBF" + text.toUtf8()));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/utf8.csv"), text.toUtf8()));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/big5.csv"), cp950::encode(text)));
    CsvTable first;
    for (const char *name : {"bom", "utf8", "big5"}) {
        CsvTable t;
        ProblemList problems;
        Reason error;
        ASSERT_TRUE(readCsvFile(dir + u'/' + QLatin1String(name) + QStringLiteral(".csv"), CsvReadOptions(), &t,
                                &problems, &error));
        // A byte order mark left in the text would stick to the first heading, so this comparison
        // also shows that it was taken off.
        EXPECT_EQ(t.heading, (QStringList{QStringLiteral("salesno"), QStringLiteral("salesname")})) << name;
        ASSERT_EQ(t.rowCount(), 2) << name;
        EXPECT_EQ(t.value(0, 1), QStringLiteral("王小明")) << name;
        EXPECT_EQ(t.value(1, 1), QStringLiteral("李,大華")) << name;
    }
    CsvTable t;
    ProblemList problems;
    Reason error;
    EXPECT_FALSE(readCsvFile(dir + QStringLiteral("/missing.csv"), CsvReadOptions(), &t, &problems, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("missing.csv")));
}

TEST(CsvWriter, RfcQuotingAndTheStrictPolicy)
{
    const QStringList heading{QStringLiteral("統一編號"), QStringLiteral("所得人姓名"), QStringLiteral("金額")};
    const QList<QVariantList> rows{
        {QStringLiteral("12345678"), QStringLiteral("王小明  "), QVariant::fromValue(Decimal::fromString(u"812.50"))},
        {QStringLiteral("12345678"), QStringLiteral("李,大華"), 5},
        {QStringLiteral("12345678"), QStringLiteral("說\"好\""), QDate(2026, 12, 21)},
    };
    QByteArray bytes;
    ProblemList problems;
    ASSERT_TRUE(buildCsv(heading, rows, CsvWriteOptions(), &bytes, &problems));
    // The default form is CP950 with CRLF after each line. Only values holding a comma or a quote
    // are quoted; the two blanks after the first name stay, unquoted, and the date becomes eight
    // digits.
    EXPECT_EQ(cp950::decode(bytes), QStringLiteral("統一編號,所得人姓名,金額\r\n12345678,王小明  ,812.50\r\n"
                                                   "12345678,\"李,大華\",5\r\n12345678,\"說\"\"好\"\"\",20261221\r\n"));

    // the authority form reads no quotes: such values are refused by row and field, nothing is built
    EXPECT_FALSE(buildCsv(heading, rows, CsvWriteOptions::authority(), &bytes, &problems));
    // Rows are counted from 1 without the heading, so the comma in the second row and the quotes
    // in the third give rows 2 and 3.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems.at(0).row, 2);
    EXPECT_EQ(problems.at(0).field, QStringLiteral("所得人姓名"));
    EXPECT_EQ(problems.at(0).value, QStringLiteral("李,大華"));
    EXPECT_EQ(problems.at(1).row, 3);
    // The buffer still held the output of the build above, so its being empty shows that a refused
    // build clears it.
    EXPECT_TRUE(bytes.isEmpty());

    // CP950 cannot hold 堃; UTF-8 can
    problems.clear();
    EXPECT_FALSE(buildCsv({}, {{QStringLiteral("王堃")}}, CsvWriteOptions(), &bytes, &problems));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.at(0).row, 1);
    problems.clear();
    ASSERT_TRUE(buildCsv({}, {{QStringLiteral("王堃")}}, CsvWriteOptions::spreadsheet(), &bytes, &problems));
    // An empty heading list writes no heading line: the bytes are the mark, the one value and
    // CRLF.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + QStringLiteral("王堃\r\n").toUtf8());
}

TEST(CsvWriter, TheSpreadsheetKindGuardsFormulas)
{
    // The guard goes by the first character of a text. The number -5 begins with a minus but is no
    // text, and a=b has its sign in the middle, so both stay as they are.
    const QList<QVariantList> rows{{QStringLiteral("=SUM(A1)"), QStringLiteral("+886"), QStringLiteral("-x"),
                                    QStringLiteral("@cmd"), -5, QStringLiteral("a=b")}};
    QByteArray bytes;
    ProblemList problems;
    ASSERT_TRUE(buildCsv({}, rows, CsvWriteOptions::spreadsheet(), &bytes, &problems));
    // The first three bytes are the UTF-8 byte order mark.
    EXPECT_EQ(bytes.mid(3), QByteArray("'=SUM(A1),'+886,'-x,'@cmd,-5,a=b\r\n"));
    ASSERT_TRUE(buildCsv({}, rows, CsvWriteOptions(), &bytes, &problems));
    EXPECT_EQ(bytes, QByteArray("=SUM(A1),+886,-x,@cmd,-5,a=b\r\n"));
}

TEST(CsvWriter, ARefusedOrFailedWriteLeavesTheEarlierFile)
{
    const QString dir = test::freshDir();
    const QString path = dir + QStringLiteral("/out.csv");
    ASSERT_TRUE(writeFile(path, "earlier"));
    ProblemList problems;
    Reason error;
    // The comma would need quotes, which the authority form refuses, so the write ends before the
    // earlier file is touched.
    EXPECT_FALSE(writeCsvFile(path, {}, {{QStringLiteral("a,b")}}, CsvWriteOptions::authority(), &problems, &error));
    EXPECT_EQ(readFile(path), QByteArray("earlier"));
    problems.clear();
    EXPECT_FALSE(writeCsvFile(dir + QStringLiteral("/none/out.csv"), {}, {{1}}, CsvWriteOptions(), &problems, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("cannot be written")));
    ASSERT_TRUE(writeCsvFile(path, {QStringLiteral("a")}, {{1}}, CsvWriteOptions(), &problems, &error));
    EXPECT_EQ(readFile(path), QByteArray("a\r\n1\r\n"));
}

TEST(CsvReader, ValuesThatCannotBeReadAreProblemsOfTheirRowAndField)
{
    CsvTable t;
    ProblemList problems;
    parseCsv(QStringLiteral("tradedate,ot1h\n20261221,3.125\n20240230,x\n,\n"), CsvReadOptions(), &t, &problems);
    ASSERT_EQ(t.rowCount(), 3);
    QList<Decimal> hours;
    QList<QDate> dates;
    for (int r = 0; r < t.rowCount(); ++r) {
        dates << readDate(t.value(r, 0), t.lines[r], t.heading[0], &problems);
        hours << readNumber(t.value(r, 1), t.lines[r], t.heading[1], &problems, 2);
    }
    // With two decimals 3.125 rounds up to 3.13. The unreadable x and the blank value both give
    // zero; only the problem list tells them apart, as a blank adds nothing to it.
    EXPECT_EQ(hours, (QList<Decimal>{Decimal::fromString(u"3.13"), Decimal(), Decimal()}));
    EXPECT_EQ(dates, (QList<QDate>{QDate(2026, 12, 21), QDate(), QDate()}));
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems.at(0).text(true), QStringLiteral("row 3, tradedate \"20240230\": not a valid date"));
    EXPECT_EQ(problems.at(1).text(true), QStringLiteral("row 3, ot1h \"x\": not a number"));
}
