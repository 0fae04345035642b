#pragma once
// Small secrets of the installation (the default archive password, later the
// mail and bank passwords) sealed with one installation key:
//
//   secrets::SecretStore store(secrets::keyFile(installation));
//   QString sealed = store.seal("pass");          // "sealed:1:" + base64(nonce + box)
//   std::optional<SecretBytes> plain = store.unseal(sealed);  // nullopt: no key, or not ours
//
// The key is 32 random bytes, either in the key file "qevra.key" of the
// installation folder, readable and writable only by its owner (the stations
// that share the folder share the key), or in the desktop keychain of a single
// station. Values are sealed with libsodium's secretbox (XSalsa20-Poly1305).
// A station without the key shows a sealed value as unavailable and never
// writes over it. Secrets are never logged or shown.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace qevra {
class Installation;
}

namespace qevra::secrets {

// The bytes of a secret in memory of its own, locked so that the system does
// not write it to swap, and wiped when freed. Always followed by a NUL, for
// the libraries that take a C string.
class SecretBytes {
public:
    SecretBytes() = default;
    SecretBytes(QByteArrayView bytes);   // NOLINT: a secret is made from its bytes
    SecretBytes(const QByteArray &bytes) : SecretBytes(QByteArrayView(bytes)) {}
    SecretBytes(const char *text) : SecretBytes(QByteArrayView(text)) {}
    ~SecretBytes();
    SecretBytes(const SecretBytes &other) : SecretBytes(other.view()) {}
    SecretBytes &operator=(const SecretBytes &other);
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;

    const char *data() const { return m_data ? m_data : ""; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return QByteArrayView(data(), m_size); }
    // Without blanks around it.
    SecretBytes trimmed() const;
    // A plain copy, for a caller that hands the secret on at once.
    QByteArray toByteArray() const { return QByteArray(data(), m_size); }
    // Whether the bytes live in libsodium's guarded memory, which it locks
    // wherever the system allows (else plain memory, wiped all the same).
    bool locked() const { return m_locked; }

    friend bool operator==(const SecretBytes &a, const SecretBytes &b) { return a.view() == b.view(); }
    friend bool operator==(const SecretBytes &a, const QByteArray &b) { return a.view() == QByteArrayView(b); }

private:
    void release();
    char *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_locked = false;
    bool m_sodium = false;
};

// Where the installation key lives.
class KeyProvider {
public:
    virtual ~KeyProvider() = default;
    // The key, or nullopt when there is none (or it cannot be read).
    virtual std::optional<SecretBytes> key() = 0;
    // Makes a key when there is none; nullopt when it cannot be stored.
    virtual std::optional<SecretBytes> createKey() = 0;
};

// The key file of a folder (created with owner-only permissions). A key file
// that others may read, or that is a link, is refused with a message (once
// per run) and treated as no key; it is never replaced.
class KeyFileProvider : public KeyProvider {
public:
    explicit KeyFileProvider(QString path) : m_path(std::move(path)) {}
    std::optional<SecretBytes> key() override;
    std::optional<SecretBytes> createKey() override;
    const QString &path() const { return m_path; }
    // Why the key file is refused; empty when it is not.
    static QString refusal(const QString &path);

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
    std::optional<SecretBytes> key() override;
    std::optional<SecretBytes> createKey() override;

private:
    Backend &m_backend;
    QString m_account;
};

inline constexpr const char *kKeyFileName = "qevra.key";
// The fewest characters of a password kept for many (the archive password of all employees).
inline constexpr int kMinFixedPasswordLength = 8;
inline constexpr const char *kSealedPrefix = "sealed:1:";

class SecretStore {
public:
    explicit SecretStore(KeyProvider &keys) : m_keys(keys) {}
    static bool isSealed(const QString &value) { return value.startsWith(QLatin1String(kSealedPrefix)); }
    // Sealed text of `plain`, making the key when there is none; empty when
    // no key can be had. An empty plain value seals to empty text.
    QString seal(QByteArrayView plain);
    // The plain value; nullopt without the key or for a value not sealed with it.
    std::optional<SecretBytes> unseal(const QString &sealed);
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
