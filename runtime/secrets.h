#pragma once
// Small secrets of the installation (the default archive password, later the
// mail and bank passwords) sealed with one installation key:
//
//   secrets::SecretStore store(secrets::keyFile(installation));
//   QString sealed = store.seal("pass");          // "sealed:1:" + base64(nonce + box)
//   std::optional<QByteArray> plain = store.unseal(sealed);   // nullopt: no key, or not ours
//
// The key is 32 random bytes, either in the key file "qevra.key" of the
// installation folder, readable and writable only by its owner (the stations
// that share the folder share the key), or in the desktop keychain of a single
// station. Values are sealed with libsodium's secretbox (XSalsa20-Poly1305).
// A station without the key shows a sealed value as unavailable and never
// writes over it. Secrets are never logged or shown.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace qevra {
class Installation;
}

namespace qevra::secrets {

// Where the installation key lives.
class KeyProvider {
public:
    virtual ~KeyProvider() = default;
    // The key, or nullopt when there is none (or it cannot be read).
    virtual std::optional<QByteArray> key() = 0;
    // Makes a key when there is none; nullopt when it cannot be stored.
    virtual std::optional<QByteArray> createKey() = 0;
};

// The key file of a folder (created with owner-only permissions).
class KeyFileProvider : public KeyProvider {
public:
    explicit KeyFileProvider(QString path) : m_path(std::move(path)) {}
    std::optional<QByteArray> key() override;
    std::optional<QByteArray> createKey() override;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// A keychain seen through two calls (the desktop keychain in the program,
// a map in tests).
class KeychainProvider : public KeyProvider {
public:
    struct Backend {
        virtual ~Backend() = default;
        virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
        virtual bool write(const QString &service, const QString &account, const QByteArray &secret) = 0;
    };
    KeychainProvider(Backend &backend, QString account) : m_backend(backend), m_account(std::move(account)) {}
    std::optional<QByteArray> key() override;
    std::optional<QByteArray> createKey() override;

private:
    Backend &m_backend;
    QString m_account;
};

inline constexpr const char *kKeyFileName = "qevra.key";
inline constexpr const char *kSealedPrefix = "sealed:1:";

class SecretStore {
public:
    explicit SecretStore(KeyProvider &keys) : m_keys(keys) {}
    static bool isSealed(const QString &value) { return value.startsWith(QLatin1String(kSealedPrefix)); }
    // Sealed text of `plain`, making the key when there is none; empty when
    // no key can be had. An empty plain value seals to empty text.
    QString seal(const QByteArray &plain);
    // The plain value; nullopt without the key or for a value not sealed with it.
    std::optional<QByteArray> unseal(const QString &sealed);
    bool hasKey() { return m_keys.key().has_value(); }

private:
    KeyProvider &m_keys;
};

// The key provider of the installation: the program's choice (key file or
// keychain), by default the key file of the installation folder. Tests put
// their own in place; nullptr restores the default.
KeyProvider &installationKeys(const Installation &installation);
void setInstallationKeys(KeyProvider *provider);

} // namespace qevra::secrets
