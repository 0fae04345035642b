/*
 * Holds the Big5 key functions to cp950::encode as the reference: appendBig5 and big5Bytes must
 * give its bytes, and compareBig5Utf8 must order two UTF-8 texts as those bytes do.
 */
#include "database/big5key.h"
#include "runtime/cp950.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace qevra::db;

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(Big5Key, AgreesWithTheCodePage)
{
    // The character before the x in "𠀀x" takes four bytes in UTF-8 but two units in a QString, and
    // both ways of encoding must still agree on it.
    const QStringList texts{QString(),           QStringLiteral("A"),       QStringLiteral("王"),
                            QStringLiteral("李"), QStringLiteral("張三"),    QStringLiteral("陳 "),
                            QStringLiteral("ＡＢ"), QStringLiteral("한국"),   QStringLiteral("€5"),
                            QStringLiteral("𠀀x"), QStringLiteral("台北市"), QStringLiteral("臺北市"),
                            QStringLiteral("a\u00e9"), QStringLiteral("~"),  QStringLiteral("　")};
    for (const QString &a : texts) {
        const QByteArray ua = a.toUtf8();
        std::string key;
        appendBig5(key, ua.constData(), int(ua.size()));
        EXPECT_EQ(QByteArray::fromStdString(key), qevra::cp950::encode(a)) << a.toStdString();
        EXPECT_EQ(big5Bytes(a), qevra::cp950::encode(a)) << a.toStdString();
        for (const QString &b : texts) {
            const QByteArray ub = b.toUtf8();
            const QByteArray ea = qevra::cp950::encode(a), eb = qevra::cp950::encode(b);
            // Fifteen texts give 225 ordered pairs, each text with itself included, so a wrong
            // sign shows in both directions.
            const int expected = sign(ea < eb ? -1 : (eb < ea ? 1 : 0));
            EXPECT_EQ(sign(compareBig5Utf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), expected)
                << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

} // namespace
