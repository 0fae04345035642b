// The installation key and sealed values.
#include "runtime/msgbox.h"
#include "runtime/process.h"
#include "runtime/secrets.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace qevra::secrets;

namespace {

// Checks sealing with an installation key that comes either from a key file or from a keychain,
// whose backend here is a map. Each test puts a key provider under a SecretStore, seals a text and
// opens the sealed string through the same or another provider, so the outcome hangs on the key
// that provider finds. The first seal makes the key, and must therefore run before a second
// provider on the same path can unseal. The map is the backend's whole memory, so a new map is a
// station without a key.
struct MapKeychain : KeychainProvider::Backend {
    QMap<QString, QByteArray> items;
    std::optional<QByteArray> read(const QString &service, const QString &account) override
    {
        const auto it = items.constFind(service + u'/' + account);
        // A missing entry gives nullopt, which a reader can tell from an entry that holds an empty
        // array.
        return it == items.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    bool write(const QString &service, const QString &account, const QByteArray &secret) override
    {
        items.insert(service + u'/' + account, secret);
        return true;
    }
};

} // namespace

TEST(Secrets, KeyFileIsTheOwnersOnlyAndAnotherStationOnTheFolderUnseals)
{
    const QString path = QDir(qevra::test::freshDir(QStringLiteral("keys"))).filePath(QLatin1String(kKeyFileName));
    KeyFileProvider keys(path);
    SecretStore store(keys);
    // Asking for a key does not make one; the seal on the next line does.
    EXPECT_FALSE(store.hasKey());
    const QString sealed = store.seal("zip-pass");
    ASSERT_TRUE(SecretStore::isSealed(sealed));
    EXPECT_FALSE(sealed.contains(QLatin1String("zip-pass")));
    EXPECT_NE(store.seal("zip-pass"), sealed) << "a fresh nonce every time";
    // Qt reports the current user's rights as User flags beside the Owner flags, so both pairs are
    // masked out. Any bit left over, such as ReadGroup, fails the test.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());

    KeyFileProvider second(path);   // another station sharing the folder
    EXPECT_EQ(SecretStore(second).unseal(sealed), QByteArray("zip-pass"));

    // Without the key, or with another key, nothing comes out.
    KeyFileProvider none(path + QStringLiteral(".missing"));
    EXPECT_EQ(SecretStore(none).unseal(sealed), std::nullopt);
    const QString otherPath = QDir(qevra::test::freshDir(QStringLiteral("keys2"))).filePath(QLatin1String(kKeyFileName));
    KeyFileProvider other(otherPath);
    // Sealing makes a key in this folder. Without it the next line would fail for lack of a key
    // and not show that a different key is refused.
    SecretStore(other).seal("x");
    EXPECT_EQ(SecretStore(other).unseal(sealed), std::nullopt);

    // A damaged value does not open.
    QString broken = sealed;
    // An A becomes B and anything else becomes A, so the string always changes while its length
    // stays the same.
    broken[broken.size() - 3] = broken[broken.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_EQ(store.unseal(broken), std::nullopt);
    EXPECT_EQ(store.unseal(QStringLiteral("plain")), std::nullopt);
    // The key is never replaced once made.
    const auto k = keys.key();
    EXPECT_EQ(keys.createKey(), k);
    // Empty input seals to an empty string even with a key at hand, so an empty result means a
    // refused key only when the input was not empty.
    EXPECT_EQ(store.seal(QByteArray()), QString());
}

TEST(Secrets, KeychainHoldsTheKeyOfASingleStation)
{
    MapKeychain chain;
    KeychainProvider keys(chain, QStringLiteral("install-1"));
    SecretStore store(keys);
    const QString sealed = store.seal("mail");
    // The one item is the key that seal wrote through the backend.
    ASSERT_EQ(chain.items.size(), 1);
    EXPECT_EQ(store.unseal(sealed), QByteArray("mail"));
    MapKeychain empty;
    // The same installation name over an empty map: the name alone does not bring the key back.
    KeychainProvider elsewhere(empty, QStringLiteral("install-1"));
    EXPECT_EQ(SecretStore(elsewhere).unseal(sealed), std::nullopt);
}

#ifndef Q_OS_WIN
// The cases need group and other permission bits and symbolic links; on Windows QFile::link makes
// a shortcut file instead.
TEST(Secrets, AKeyFileOthersMayReadOrALinkIsRefused)
{
    qevra::ScopedScriptedMessages boxes;
    const QDir dir(qevra::test::freshDir(QStringLiteral("keys3")));
    const QString good = dir.filePath(QStringLiteral("good.key"));
    ASSERT_TRUE(KeyFileProvider(good).createKey());
    // The copies hold a valid key, so their permissions are the only ground for refusing them.
    QFile::copy(good, dir.filePath(QStringLiteral("group.key")));
    QFile::copy(good, dir.filePath(QStringLiteral("world.key")));
    QFile::setPermissions(dir.filePath(QStringLiteral("group.key")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QFile::setPermissions(dir.filePath(QStringLiteral("world.key")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // The target itself is accepted at the end of the test, so being a link is the sole reason for
    // this refusal.
    ASSERT_TRUE(QFile::link(good, dir.filePath(QStringLiteral("link.key"))));
    for (const char *name : {"group.key", "world.key", "link.key"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Kept to show that a failed seal does not write a new key over the refused file.
        const QByteArray before = qevra::test::readFile(path);
        KeyFileProvider keys(path);
        EXPECT_FALSE(keys.key()) << name;
        EXPECT_TRUE(SecretStore(keys).seal("zip-pass").isEmpty()) << name;   // nothing sealed, no key made
        EXPECT_EQ(qevra::test::readFile(path), before) << name;
        EXPECT_FALSE(KeyFileProvider::refusal(path).isEmpty()) << name;
    }
    // one message for each file, however often it is asked for
    ASSERT_EQ(boxes.shown().size(), 3);
    // Messages stand in the order of the loop, which starts with group.key.
    EXPECT_TRUE(boxes.shown()[0].message.contains(QStringLiteral("group.key")));
    EXPECT_TRUE(KeyFileProvider(good).key());
}
#endif

TEST(Secrets, OpenedSecretsLiveInLockedMemoryAndTheProcessIsNotDumped)
{
    MapKeychain chain;
    KeychainProvider keys(chain, QStringLiteral("install-2"));
    SecretStore store(keys);
    auto plain = store.unseal(store.seal("mail-pass"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, QByteArray("mail-pass"));
    EXPECT_TRUE(plain->locked());
    // The byte after the last one is zero and is not counted in size().
    EXPECT_EQ(plain->data()[plain->size()], '\0');
    // From here the content belongs to moved, and plain is not read again.
    const SecretBytes moved = std::move(*plain);
    EXPECT_EQ(moved, QByteArray("mail-pass"));
    EXPECT_EQ(SecretBytes("  a b  ").trimmed(), QByteArray("a b"));
    ASSERT_TRUE(qevra::process::forbidDumps());
    EXPECT_TRUE(qevra::process::dumpsForbidden());
}
