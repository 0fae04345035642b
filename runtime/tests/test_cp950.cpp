/*
 * Tests text handling in CP950, where a character takes one or two bytes and widths and positions
 * are counted in bytes. The cases cover encoding, measuring, cutting, padding, full-width forms
 * and comparison. They share one rule: a double-byte character is kept whole or left out, so a cut
 * can return fewer bytes than asked for and only padding restores an exact width.
 */
#include "runtime/cp950.h"

#include <gtest/gtest.h>

using namespace qevra;

TEST(Cp950, EncodesAndDecodesBig5)
{
    // The last character is the full-width blank, which has its own code a1 40 and must not turn
    // into an ASCII 20.
    const QString s = QStringLiteral("中文 AB　");
    const QByteArray b = cp950::encode(s);
    EXPECT_EQ(b.toHex(' '), QByteArray("a4 a4 a4 e5 20 41 42 a1 40"));
    EXPECT_EQ(cp950::decode(b), s);
}

TEST(Cp950, ByteLengthCountsDoubleBytes)
{
    struct Case { const char *text; int bytes; } cases[] = {
        {"", 0}, {"ABC", 3}, {"王小明", 6}, {"A王B", 4}, {"ＡＢ", 4}, {"　", 2}, {"€", 2},
        {"😀", 1} /* not in CP950: written as '?' */, {"é", 1} /* no CP950 form */,
    };
    for (const auto &c : cases)
        EXPECT_EQ(cp950::byteLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
    // byteLength always agrees with the encoded form
    const QString mixed = QString::fromUtf8("王A😀éＡ中");
    // The mixed text gives 2+1+1+1+2+2 = 9 bytes both ways; measuring must count a replaced
    // character as the one '?' that encoding writes.
    EXPECT_EQ(cp950::byteLength(mixed), cp950::encode(mixed).size());
}

// Five bytes of "王小明" give only four, because the third character needs bytes 5 and 6.
TEST(Cp950, CutsNeverSplitACharacter)
{
    struct Case { const char *text; int bytes; const char *left; } cases[] = {
        {"王小明", 5, "王小"}, {"王小明", 6, "王小明"}, {"王小明", 1, ""},
        {"A王B", 2, "A"}, {"A王B", 3, "A王"}, {"ABC", 10, "ABC"}, {"ABC", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cp950::left(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.left))
            << c.text << " " << c.bytes;
}

TEST(Cp950, MidCountsBytePositions)
{
    // In bytes, A is 1, B is 2, 王 is 3-4, 小 is 5-6 and C is 7.
    const QString s = QString::fromUtf8("AB王小C");
    EXPECT_EQ(cp950::mid(s, 3, 2), QString::fromUtf8("王"));
    EXPECT_EQ(cp950::mid(s, 3, 3), QString::fromUtf8("王")); // 小 would straddle the end
    EXPECT_EQ(cp950::mid(s, 4, 2), QString::fromUtf8(""));   // starts inside 王, 小 straddles
    EXPECT_EQ(cp950::mid(s, 4, 3), QString::fromUtf8("小"));
    EXPECT_EQ(cp950::mid(s, 5), QString::fromUtf8("小C"));
    EXPECT_EQ(cp950::mid(s, 1, 1), QStringLiteral("A"));
}

TEST(Cp950, PadsToExactByteWidth)
{
    EXPECT_EQ(cp950::padRight(QString::fromUtf8("王"), 5), QString::fromUtf8("王   "));
    // padRight also cuts: 6 bytes into 5 keep two characters and add one blank.
    EXPECT_EQ(cp950::byteLength(cp950::padRight(QString::fromUtf8("王小明"), 5)), 5);
    EXPECT_EQ(cp950::padRight(QString::fromUtf8("王小明"), 5), QString::fromUtf8("王小 "));
    EXPECT_EQ(cp950::padLeft(QStringLiteral("12"), 5), QStringLiteral("   12"));
    EXPECT_EQ(cp950::trimRight(QStringLiteral(" a  ")), QStringLiteral(" a"));
}

TEST(Cp950, FullWidthFormsAllEncode)
{
    QString ascii;
    // Runs from the blank to the tilde, 95 characters, so the full-width text has to measure 190
    // bytes.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii.append(QChar(c));
    const QString full = cp950::toFullWidth(ascii);
    EXPECT_EQ(full.size(), ascii.size());
    EXPECT_TRUE(cp950::canEncode(full)) << qPrintable(cp950::unencodable(full));
    EXPECT_EQ(cp950::byteLength(full), 2 * ascii.size());
    EXPECT_EQ(cp950::encode(cp950::toFullWidth(QStringLiteral(" "))).toHex(), QByteArray("a140"));
    EXPECT_EQ(cp950::toFullWidth(QStringLiteral("A1")), QString::fromUtf8("Ａ１"));
    EXPECT_EQ(cp950::toFullWidth(QString::fromUtf8("王")), QString::fromUtf8("王"));
}

TEST(Cp950, ReportsUnencodableText)
{
    EXPECT_TRUE(cp950::canEncode(QString::fromUtf8("薪資 Salary")));
    EXPECT_FALSE(cp950::canEncode(QString::fromUtf8("Zoë 😀 ë")));
    // Each character is listed once, in order of first appearance, though ë occurs twice.
    EXPECT_EQ(cp950::unencodable(QString::fromUtf8("Zoë 😀 ë")), QString::fromUtf8("ë😀"));
    // The emoji is two QChars but one character, so it becomes a single '?'.
    EXPECT_EQ(cp950::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}

TEST(Cp950, ExactComparisonPadsTheShorter)
{
    EXPECT_TRUE(cp950::exactEquals(QStringLiteral("AB"), QStringLiteral("AB  ")));
    EXPECT_FALSE(cp950::exactEquals(QStringLiteral("AB"), QStringLiteral("ABC")));
    EXPECT_FALSE(cp950::exactEquals(QStringLiteral(" AB"), QStringLiteral("AB")));
    // Trailing blanks never count, so an empty string equals a blank one.
    EXPECT_TRUE(cp950::exactEquals(QString(), QStringLiteral("   ")));
}

TEST(Cp950, CompareIsBig5ByteOrder)
{
    // 一 A440 < 乙 A441 < 丁 A442 in Big5; Unicode puts 丁 (4E01) before 乙 (4E59)
    EXPECT_LT(cp950::compare(QString::fromUtf8("一"), QString::fromUtf8("乙")), 0);
    EXPECT_LT(cp950::compare(QString::fromUtf8("乙"), QString::fromUtf8("丁")), 0);
    // A single byte such as Z (5A) sorts before any character that starts with A4.
    EXPECT_LT(cp950::compare(QStringLiteral("Z"), QString::fromUtf8("一")), 0);
    EXPECT_EQ(cp950::compare(QStringLiteral("A "), QStringLiteral("A")), 0);
    EXPECT_LT(cp950::compare(QStringLiteral("A"), QStringLiteral("AB")), 0);
}
