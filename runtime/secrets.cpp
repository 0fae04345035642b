/*
 * Seals short values with secretbox under one installation key and opens them again. SecretStore
 * asks its KeyProvider for the key when it needs it and keeps no copy; the provider reads it from
 * a key file or a keychain backend. Sealing may create the key, while unsealing just looks it up,
 * since a new key could not open an old value. Keys and opened values travel as SecretBytes, which
 * owns its buffer and wipes it on release. Sealing, unsealing and key making check sodiumReady()
 * first.
 */
#include "runtime/secrets.h"

#include "runtime/installation.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstring>
#include <utility>

#include <sodium.h>

namespace qevra::secrets {

namespace {

constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

bool sodiumReady()
{
    // The static runs sodium_init() once, on first use; it returns 1 when already initialized, so
    // any value from 0 up is success.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

SecretBytes randomKey()
{
    QByteArray k(kKeyBytes, '\0');
    randombytes_buf(k.data(), size_t(k.size()));
    SecretBytes key(k);
    // SecretBytes has made its own copy, so the ordinary heap buffer is wiped before it is freed.
    sodium_memzero(k.data(), size_t(k.size()));
    return key;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// ------------------------------------------------------------ secret bytes

SecretBytes::SecretBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // One byte more for the closing NUL, which size() does not count. Empty input allocates
    // nothing, and data() then gives an empty string.
    const size_t n = size_t(bytes.size()) + 1;
    if (sodiumReady())
        m_data = static_cast<char *>(sodium_malloc(n));   // guarded and locked
    // Records which allocator gave the buffer, because release() must free it with the matching
    // call. sodium_malloc may return null, and then plain heap memory is used.
    m_sodium = m_data != nullptr;
    if (!m_data)
        m_data = new char[n];
    m_locked = m_sodium;
    memcpy(m_data, bytes.data(), size_t(bytes.size()));
    m_data[bytes.size()] = '\0';
    m_size = bytes.size();
}

SecretBytes::~SecretBytes() { release(); }

void SecretBytes::release()
{
    if (!m_data)
        return;
    if (m_sodium) {
        sodium_free(m_data);   // wipes it
    } else {
        sodium_memzero(m_data, size_t(m_size) + 1);
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
    m_locked = m_sodium = false;
}

SecretBytes &SecretBytes::operator=(const SecretBytes &other)
{
    // Copies into a temporary and moves that in, so the old buffer is released only after the new
    // one has been built.
    if (this != &other)
        *this = SecretBytes(other.view());
    return *this;
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_locked(std::exchange(other.m_locked, false)), m_sodium(std::exchange(other.m_sodium, false))
{
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    // Without this check a self-move would release the buffer and lose the secret.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_locked = std::exchange(other.m_locked, false);
        m_sodium = std::exchange(other.m_sodium, false);
    }
    return *this;
}

SecretBytes SecretBytes::trimmed() const
{
    QByteArrayView v = view();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!v.isEmpty() && blank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    return SecretBytes(v);
}

// ------------------------------------------------------------ key file

QString KeyFileProvider::refusal(const QString &path)
{
    const QFileInfo fi(path);
    // Tested first because the permissions read below are those of a link's target, not of the
    // link.
    if (fi.isSymLink())
        return QStringLiteral("a link");
#ifndef Q_OS_WIN
    // Windows keeps its access lists apart from these bits
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A missing file is not refused here; key() then fails to open it and reports no key. Any
    // single group or other bit is enough, so mode 0640 is refused and 0600 passes.
    if (fi.exists() && (fi.permissions() & others))
        return QStringLiteral("open to other users");
#endif
    return {};
}

std::optional<SecretBytes> KeyFileProvider::key()
{
    if (const QString why = refusal(m_path); !why.isEmpty()) {
        // Keyed by path, so a second key file that is refused still gets its own message.
        static QSet<QString> told;
        if (!told.contains(m_path)) {
            told.insert(m_path);
            qWarning("installation key file %s refused: %s", qPrintable(m_path), qPrintable(why));
            msgbox(QStringLiteral("W安裝金鑰檔") + QDir::toNativeSeparators(m_path)
                       + QStringLiteral("可被其他使用者存取或是一個連結,不予使用;請改為只有擁有者可讀寫的檔案"),
                   QStringLiteral("WThe installation key file ") + QDir::toNativeSeparators(m_path)
                       + QStringLiteral(" is open to other users or is a link and is not used: make it a file only "
                                        "its owner may read and write"));
        }
        return std::nullopt;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A 32-byte key is 44 base64 characters and a newline, so 256 bytes leave room for blanks
    // around it while a huge file is not read whole.
    QByteArray text = f.read(256);
    QByteArray k = QByteArray::fromBase64(text.trimmed());
    sodium_memzero(text.data(), size_t(text.size()));
    std::optional<SecretBytes> out;
    // Any other decoded length counts as no key.
    if (k.size() == kKeyBytes)
        out = SecretBytes(k);
    sodium_memzero(k.data(), size_t(k.size()));
    return out;
}

std::optional<SecretBytes> KeyFileProvider::createKey()
{
    // exists() follows links and is false for a dangling one, so the link itself is tested too. An
    // existing file that key() refuses or cannot decode gives nullopt here, not a new key.
    if (QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink())
        return key();   // never replaced: values sealed with it would be lost
    if (!sodiumReady())
        return std::nullopt;
    const SecretBytes k = randomKey();
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves no
    // half-written key under the real name.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Set before the key is written, so that its bytes do not sit in a file with wider
    // permissions.
    f.setPermissions(kOwnerOnly);
    QByteArray text = QByteArray::fromRawData(k.data(), k.size()).toBase64() + '\n';
    f.write(text);
    sodium_memzero(text.data(), size_t(text.size()));
    if (!f.commit())
        return std::nullopt;
    QFile::setPermissions(m_path, kOwnerOnly);
    return k;
}

std::optional<SecretBytes> KeychainProvider::key()
{
    std::optional<QByteArray> k = m_backend.read(QStringLiteral("qevra"), m_account);
    if (!k || k->size() != kKeyBytes)
        return std::nullopt;
    SecretBytes out(*k);
    sodium_memzero(k->data(), size_t(k->size()));
    return out;
}

std::optional<SecretBytes> KeychainProvider::createKey()
{
    // An existing key is returned as it is, since replacing it would make the values sealed with
    // it unreadable.
    if (std::optional<SecretBytes> k = key())
        return k;
    if (!sodiumReady())
        return std::nullopt;
    const SecretBytes k = randomKey();
    // The key is handed out only once it is stored; otherwise a value could be sealed with a key
    // that is lost when the program ends.
    if (!m_backend.write(QStringLiteral("qevra"), m_account, k.toByteArray()))
        return std::nullopt;
    return k;
}

QString SecretStore::seal(QByteArrayView plain)
{
    if (plain.isEmpty())
        return {};
    if (!sodiumReady())
        return {};
    std::optional<SecretBytes> k = m_keys.key();
    // A refused key file also gets here; createKey() finds it in place and returns nullopt, so the
    // result is empty text.
    if (!k)
        k = m_keys.createKey();
    if (!k)
        return {};
    // Layout is nonce, then tag and ciphertext. "pass" takes 24 + 16 + 4 = 44 bytes, which is 60
    // base64 characters after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh random nonce for each call, as secretbox must not reuse one under the same key;
    // sealing the same value twice therefore gives different text.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(k->data()));
    return QLatin1String(kSealedPrefix) + QString::fromLatin1(out.toBase64());
}

std::optional<SecretBytes> SecretStore::unseal(const QString &sealed)
{
    if (!isSealed(sealed) || !sodiumReady())
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(int(qstrlen(kSealedPrefix))).toLatin1());
    // Too short to hold a nonce and a tag; this also keeps the length subtractions below from
    // wrapping around.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const std::optional<SecretBytes> k = m_keys.key();
    if (!k)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    const auto *box = nonce + crypto_secretbox_NONCEBYTES;
    const size_t boxLen = size_t(raw.size()) - crypto_secretbox_NONCEBYTES;
    // opened straight into locked memory
    SecretBytes plain(QByteArray(qsizetype(boxLen - crypto_secretbox_MACBYTES), ' '));
    // The tag is checked before anything is decrypted, so a wrong key or altered text ends in
    // nullopt, not in garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(const_cast<char *>(plain.data())), box, boxLen,
                                   nonce, reinterpret_cast<const unsigned char *>(k->data()))
        != 0)
        return std::nullopt;
    return plain;
}

namespace {
// Set by setInstallationKeys() and not owned here, so the provider must outlive its use.
KeyProvider *g_keys = nullptr;
std::unique_ptr<KeyFileProvider> g_default;
} // namespace

KeyProvider &installationKeys(const Installation &installation)
{
    if (g_keys)
        return *g_keys;
    const QString path = installation.path(QLatin1String(kKeyFileName));
    // The default provider is kept while the path stays the same. Asking for an installation with
    // another path replaces it, which ends references returned for the earlier one.
    if (!g_default || g_default->path() != path)
        g_default = std::make_unique<KeyFileProvider>(path);
    return *g_default;
}

void setInstallationKeys(KeyProvider *provider) { g_keys = provider; }

} // namespace qevra::secrets
