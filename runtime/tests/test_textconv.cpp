#include "runtime/cp950.h"
#include "runtime/textconv.h"

#include <gtest/gtest.h>

using namespace qevra;

TEST(TextConversion, BigAndGbOfTexts)
{
    struct Case {
        QString text;
        bool simplify;
        QString inGb;     // the GB text, read back
        QString back;     // gb2big of it, read back
    };
    const Case cases[] = {
        {QString(), true, QString(), QString()},
        {QString(), false, QString(), QString()},
        {QStringLiteral("臺灣"), false, QStringLiteral("臺灣"), QStringLiteral("臺灣")},
        // 台 is traditional too: the way back keeps it.
        {QStringLiteral("臺灣"), true, QStringLiteral("台湾"), QStringLiteral("台灣")},
        {QStringLiteral("薪資計算 A1"), true, QStringLiteral("薪资计算 A1"), QStringLiteral("薪資計算 A1")},
        {QStringLiteral("員工"), false, QStringLiteral("員工"), QStringLiteral("員工")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.simplify ? " simplified" : " traditional"));
        const QByteArray gb = big2gb(cp950::encode(c.text), c.simplify);
        EXPECT_EQ(decodeGb(gb), c.inGb);
        EXPECT_EQ(cp950::decode(gb2big(gb)), c.back);
    }
    // GB bytes, not Big5: 台 is D4 C6 in GB.
    EXPECT_EQ(big2gb(cp950::encode(u"台"), false), QByteArray("\xCC\xA8"));
}

TEST(TextConversion, CharactersMapBothWays)
{
    EXPECT_EQ(toSimplified(u"臺灣員工薪資"), QStringLiteral("台湾员工薪资"));
    EXPECT_EQ(toTraditional(u"台湾员工薪资"), QStringLiteral("台灣員工薪資"));
    EXPECT_EQ(toSimplified(u"ABC 123"), QStringLiteral("ABC 123"));
    // A character GB cannot hold comes out as '?'.
    EXPECT_EQ(encodeGb(u"a\U0001F600b"), QByteArray("a?b"));
}
