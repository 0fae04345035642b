/*
 * Turns a password into salted PBKDF2 text and checks typed passwords against stored values. One
 * parser decides whether a value is a usable hash, and one derivation routine serves both making
 * and checking, so both normalise the password alike. Values that do not parse are sorted into
 * passwords kept as typed and damaged ones; only the former can still be matched as text or
 * converted.
 */
#include "database/password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

namespace qevra::db {
namespace {

constexpr QLatin1StringView kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr int kMaxIterations = 100'000'000; // refuses absurd counts from a damaged row

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

// out may be partly filled when this returns false, so it may be read only after true.
bool parse(QStringView stored, Parsed &out)
{
    const auto parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    // With this option a stray character makes decoding fail instead of being skipped, so an
    // altered field is refused.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any length but zero; the digest must be exactly 32 bytes, the length
    // derive() produces.
    if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.size() != kDigestBytes)
        return false;
    out.salt = salt.decoded;
    out.digest = digest.decoded;
    return true;
}

// Atomic so that checks running in several threads lose no counts.
std::atomic<quint64> g_iterationsDone{0};

QByteArray derive(QStringView password, const QByteArray &salt, int iterations)
{
    g_iterationsDone += quint64(iterations);
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, normalisedPassword(password).toUtf8(), salt,
                                              iterations, kDigestBytes);
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are collected over the whole length with no early exit, so the time taken does
    // not show where the first one lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString normalisedPassword(QStringView typed) { return typed.trimmed().left(kPasswordMaxLength).toString(); }

QString hashPassword(QStringView password, int iterations)
{
    // Keeps the count within the range parse() accepts; a form written with a count outside it
    // could never be verified.
    iterations = std::clamp(iterations, 1, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray digest = derive(password, salt, iterations);
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(digest.toBase64());
}

bool verifyPassword(QStringView password, QStringView stored)
{
    Parsed p;
    if (!parse(stored.trimmed(), p))
        return false;
    // Derives with the count stored in the row, not the current default, so older rows keep
    // working after the default is raised.
    return equalInConstantTime(derive(password, p.salt, p.iterations), p.digest);
}

void spendPasswordCheck(QStringView password, int iterations)
{
    // A fixed salt is enough because the digest is thrown away; it has the length of a real one.
    static const QByteArray salt(kSaltBytes, '\x5a');
    static const QByteArray none(kDigestBytes, '\0');
    const QByteArray digest = derive(password, salt, std::clamp(iterations, 1, kMaxIterations));
    // compared as verifyPassword() compares, so that the step is not left out
    static volatile bool sink;
    sink = equalInConstantTime(digest, none);
}

quint64 passwordIterationsDone() { return g_iterationsDone.load(); }

StoredPassword storedPasswordKind(QStringView stored)
{
    const QStringView v = stored.trimmed();
    Parsed p;
    // Must come first: a valid hash is far longer than 20 characters and would otherwise be called
    // damaged below.
    if (parse(v, p))
        return StoredPassword::Hash;
    // Earlier versions kept the password as typed, at most kPasswordMaxLength
    // characters; anything else that looks like a digest is one that cannot be read.
    if (v.size() > kPasswordMaxLength || v.startsWith(u'$'))
        return StoredPassword::Damaged;
    // "md5$x" is Damaged, while "md5x" has no "$" and stays Legacy. "pbkdf2" counts as Damaged
    // even without a "$".
    static const QRegularExpression scheme(
        QStringLiteral("^(pbkdf2|sha|md5|bcrypt|scrypt|argon2|crypt)[A-Za-z0-9_-]*\\$"),
        QRegularExpression::CaseInsensitiveOption);
    if (v.startsWith(QLatin1StringView("pbkdf2"), Qt::CaseInsensitive) || scheme.match(v).hasMatch())
        return StoredPassword::Damaged;
    return StoredPassword::Legacy;
}

bool isPasswordHash(QStringView stored)
{
    Parsed p;
    return parse(stored.trimmed(), p);
}

bool passwordNeedsRehash(QStringView stored, int iterations)
{
    Parsed p;
    // True for any value that does not parse, damaged ones included, so it means something only
    // after a successful login.
    return !parse(stored.trimmed(), p) || p.iterations < iterations;
}

bool matchesLegacyPassword(QStringView password, QStringView stored)
{
    if (storedPasswordKind(stored) != StoredPassword::Legacy)
        return false;
    // Hashing both sides gives two arrays of 32 bytes, so the loop below runs equally long
    // whatever the lengths of the passwords.
    const QByteArray a = QCryptographicHash::hash(normalisedPassword(password).toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(normalisedPassword(stored).toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

QString upgradeStoredPassword(QStringView stored, int iterations)
{
    // A value that is already a hash must not be hashed again, as the password would then no
    // longer match. This also makes a second run over the same rows harmless.
    if (storedPasswordKind(stored) != StoredPassword::Legacy)
        return stored.trimmed().toString();
    return hashPassword(stored, iterations);
}

} // namespace qevra::db
