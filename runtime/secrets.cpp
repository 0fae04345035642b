#include "runtime/secrets.h"

#include "runtime/installation.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

#include <sodium.h>

namespace qevra::secrets {

namespace {

constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray randomKey()
{
    QByteArray k(kKeyBytes, '\0');
    randombytes_buf(k.data(), size_t(k.size()));
    return k;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

std::optional<QByteArray> KeyFileProvider::key()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray k = QByteArray::fromBase64(f.readAll().trimmed());
    if (k.size() != kKeyBytes)
        return std::nullopt;
    return k;
}

std::optional<QByteArray> KeyFileProvider::createKey()
{
    if (QFile::exists(m_path))
        return key();   // never replaced: values sealed with it would be lost
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray k = randomKey();
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return std::nullopt;
    f.setPermissions(kOwnerOnly);
    f.write(k.toBase64() + '\n');
    if (!f.commit())
        return std::nullopt;
    QFile::setPermissions(m_path, kOwnerOnly);
    return k;
}

std::optional<QByteArray> KeychainProvider::key()
{
    std::optional<QByteArray> k = m_backend.read(QStringLiteral("qevra"), m_account);
    if (!k || k->size() != kKeyBytes)
        return std::nullopt;
    return k;
}

std::optional<QByteArray> KeychainProvider::createKey()
{
    if (std::optional<QByteArray> k = key())
        return k;
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray k = randomKey();
    if (!m_backend.write(QStringLiteral("qevra"), m_account, k))
        return std::nullopt;
    return k;
}

QString SecretStore::seal(const QByteArray &plain)
{
    if (plain.isEmpty())
        return {};
    if (!sodiumReady())
        return {};
    std::optional<QByteArray> k = m_keys.key();
    if (!k)
        k = m_keys.createKey();
    if (!k)
        return {};
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(k->constData()));
    return QLatin1String(kSealedPrefix) + QString::fromLatin1(out.toBase64());
}

std::optional<QByteArray> SecretStore::unseal(const QString &sealed)
{
    if (!isSealed(sealed) || !sodiumReady())
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(int(qstrlen(kSealedPrefix))).toLatin1());
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const std::optional<QByteArray> k = m_keys.key();
    if (!k)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    const auto *box = nonce + crypto_secretbox_NONCEBYTES;
    const size_t boxLen = size_t(raw.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray plain(int(boxLen - crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), box, boxLen, nonce,
                                   reinterpret_cast<const unsigned char *>(k->constData()))
        != 0)
        return std::nullopt;
    return plain;
}

namespace {
KeyProvider *g_keys = nullptr;
std::unique_ptr<KeyFileProvider> g_default;
} // namespace

KeyProvider &installationKeys(const Installation &installation)
{
    if (g_keys)
        return *g_keys;
    const QString path = installation.path(QLatin1String(kKeyFileName));
    if (!g_default || g_default->path() != path)
        g_default = std::make_unique<KeyFileProvider>(path);
    return *g_default;
}

void setInstallationKeys(KeyProvider *provider) { g_keys = provider; }

} // namespace qevra::secrets
