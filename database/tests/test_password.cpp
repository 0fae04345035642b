/*
 * Checks how passwords are hashed, verified and upgraded. A stored value has four parts split by
 * $: algorithm, iteration count, salt and digest, and verifyPassword takes the count and salt from
 * it, so a hash of a lower cost can still be checked. Tests for damaged values cut or replace
 * these parts in a good hash; others follow an old plain value through storedPasswordKind and
 * upgradeStoredPassword.
 */
#include "database/catalogue.h"
#include "database/password.h"
#include "runtime/cp950.h"

#include <gtest/gtest.h>

using namespace qevra::db;

namespace {
// Lies below the default cost, so hashes made with it verify but also ask for a rehash.
constexpr int kFast = 1000; // keeps the tests quick; the default is checked once
}

TEST(Password, DefaultStoredFormCarriesCostAndFitsTheField)
{
    const QString stored = hashPassword(u"s3cret");
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$600000$")));
    EXPECT_FALSE(stored.contains(QLatin1String("s3cret")));
    EXPECT_TRUE(verifyPassword(u"s3cret", stored));
    EXPECT_FALSE(verifyPassword(u"s3cret!", stored));
    EXPECT_FALSE(passwordNeedsRehash(stored));
    const FieldSpec *logid = findField(*findTable(u"USERMARK"), u"logid");
    ASSERT_NE(logid, nullptr);
    // Measured in CP950 bytes, as the field's width is; a hash that did not fit could not be kept
    // whole.
    EXPECT_LE(qevra::cp950::byteLength(stored), logid->width);
}

TEST(Password, SaltIsFreshForEveryHash)
{
    const QString a = hashPassword(u"same", kFast), b = hashPassword(u"same", kFast);
    EXPECT_NE(a, b);
    EXPECT_NE(a.section(u'$', 2, 2), b.section(u'$', 2, 2));
    EXPECT_TRUE(verifyPassword(u"same", a));
    EXPECT_TRUE(verifyPassword(u"same", b));
}

TEST(Password, TypedPasswordIsTrimmedAndCappedLikeTheWindows)
{
    const QString stored = hashPassword(u"  abc  ", kFast);
    EXPECT_TRUE(verifyPassword(u"abc", stored));
    EXPECT_TRUE(verifyPassword(u" abc", stored));
    EXPECT_FALSE(verifyPassword(u"ab c", stored));

    const QString empty = hashPassword(u"", kFast); // allowed, hashed like any other
    EXPECT_TRUE(verifyPassword(u"   ", empty));
    EXPECT_FALSE(verifyPassword(u"x", empty));

    const QString chinese = hashPassword(u"密碼測試", kFast);
    EXPECT_TRUE(verifyPassword(u"密碼測試", chinese));
    EXPECT_FALSE(verifyPassword(u"密碼", chinese));

    // Blanks go first, then the cut to 20: cutting first would leave only 19 digits.
    EXPECT_EQ(normalisedPassword(u" 12345678901234567890XYZ "), QStringLiteral("12345678901234567890"));
}

TEST(Password, MalformedOrLegacyValuesNeverMatch)
{
    const QString good = hashPassword(u"pw", kFast);
    // The replacements look for $1000$, so they depend on kFast being 1000; with another value
    // they would change nothing and the good hash would be tested as bad.
    const QStringList bad = {
        QString(),
        QStringLiteral("pw"), // kept as typed by an earlier version
        good.section(u'$', 0, 2),
        QString(good).replace(QLatin1String("pbkdf2-sha256"), QLatin1String("pbkdf2-sha1")),
        QString(good).replace(QLatin1String("$1000$"), QLatin1String("$0$")),
        QString(good).replace(QLatin1String("$1000$"), QLatin1String("$-5$")),
        QString(good).replace(QLatin1String("$1000$"), QLatin1String("$999999999999$")),
        good.left(good.size() - 4) + QLatin1String("!!!="),
        good + QLatin1String("$extra"),
    };
    for (const QString &stored : bad) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(verifyPassword(u"pw", stored));
        EXPECT_FALSE(isPasswordHash(stored));
        EXPECT_TRUE(passwordNeedsRehash(stored));
    }
    // A changed digest byte is refused.
    QByteArray digest = QByteArray::fromBase64(good.section(u'$', 3, 3).toLatin1());
    // Flips the lowest bit of the last of 32 bytes. The form stays valid, so only the comparison
    // of digests can refuse it.
    digest[31] = char(digest[31] ^ 1);
    const QString tampered = good.section(u'$', 0, 2) + u'$' + QString::fromLatin1(digest.toBase64());
    EXPECT_TRUE(isPasswordHash(tampered));
    EXPECT_FALSE(verifyPassword(u"pw", tampered));
}

TEST(Password, LowerCostStillVerifiesButAsksForRehash)
{
    const QString old = hashPassword(u"pw", kFast);
    EXPECT_TRUE(verifyPassword(u"pw", old));
    EXPECT_TRUE(passwordNeedsRehash(old));
    // Stored fields are blank-padded to their width.
    EXPECT_TRUE(verifyPassword(u"pw", old + QString(20, u' ')));
}

TEST(Password, LegacyPlainValueIsUpgradedOnce)
{
    const QString upgraded = upgradeStoredPassword(u"oldpw   ");
    EXPECT_TRUE(isPasswordHash(upgraded));
    EXPECT_TRUE(verifyPassword(u"oldpw", upgraded));
    // A second upgrade must return the hash unchanged; hashing a hash would shut out the real
    // password.
    EXPECT_EQ(upgradeStoredPassword(upgraded), upgraded);
    EXPECT_TRUE(verifyPassword(u"", upgradeStoredPassword(u"")));
}

TEST(Password, StoredValuesAreTold)
{
    using K = StoredPassword;
    // Length and form decide: 20 characters may be a typed password, 21 may not. A $ inside a word
    // is accepted, but a leading $ or an algorithm's name before one marks a damaged hash.
    const struct {
        const char *stored;
        K kind;
    } cases[] = {
        {"", K::Legacy}, {"pw", K::Legacy}, {"pa$$word", K::Legacy}, {"shanghai1", K::Legacy},
        {"12345678901234567890", K::Legacy}, {"$1$abc", K::Damaged}, {"pbkdf2", K::Damaged},
        {"PBKDF2-SHA512$1$a$b", K::Damaged}, {"argon2id$v=19$m", K::Damaged}, {"md5$x", K::Damaged},
        {"123456789012345678901", K::Damaged},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storedPasswordKind(QString::fromLatin1(c.stored)), c.kind) << c.stored;
    EXPECT_EQ(storedPasswordKind(hashPassword(u"x", kFast)), K::Hash);
    EXPECT_EQ(upgradeStoredPassword(u"$1$abc"), QStringLiteral("$1$abc"));   // not taken for a password
}
