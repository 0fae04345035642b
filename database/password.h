#pragma once
// Stored form of a user's password (USERMARK.logid): a salted PBKDF2 digest,
// never the password itself.
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>
//
// The iteration count travels with the digest, so it can be raised later:
// a stored form below the current count still verifies, and
// passwordNeedsRehash() tells the caller to store a fresh one.
#include <QString>
#include <QStringView>

namespace qevra::db {

inline constexpr int kPasswordIterations = 600000;
inline constexpr int kPasswordMaxLength = 20; // characters, after trimming

// The password as the users and login windows take it: without leading and
// trailing blanks, at most kPasswordMaxLength characters.
QString normalisedPassword(QStringView typed);

// A new stored form with a fresh random salt. The password is normalised first.
QString hashPassword(QStringView password, int iterations = kPasswordIterations);

// True when the password matches the stored form. Comparison takes the same
// time wherever the digests differ. A value that is not a stored form (empty,
// malformed, or a password kept as typed by an earlier version) never matches.
bool verifyPassword(QStringView password, QStringView stored);

// Does the work of one verifyPassword() at `iterations` against no stored
// form, so that a refusal without a stored hash (an unknown user) takes as
// long as a wrong password.
void spendPasswordCheck(QStringView password, int iterations = kPasswordIterations);
// Iterations of the digest done by this process so far (for tests and benchmarks).
quint64 passwordIterationsDone();

// What a USERMARK.logid value is:
//   Hash      a stored form that parses;
//   Legacy    a password kept as typed by an earlier version;
//   Damaged   a value that starts like a hash (a "$", or the name of a
//             hashing scheme before a "$") but does not parse: another
//             algorithm, a cost outside 1..100,000,000, a damaged field; or a
//             value longer than any typed password. It refuses every password.
enum class StoredPassword { Hash, Legacy, Damaged };
StoredPassword storedPasswordKind(QStringView stored);

bool isPasswordHash(QStringView stored);
// True when the stored form should be replaced after a successful login: it
// is not a hash, or it was made with fewer than kPasswordIterations.
bool passwordNeedsRehash(QStringView stored, int iterations = kPasswordIterations);

// True when `stored` is a password kept as typed by an earlier version
// (StoredPassword::Legacy) and `password` equals it (compared in constant
// time over their digests).
bool matchesLegacyPassword(QStringView password, QStringView stored);

// For rows written by earlier versions, which kept the password as typed:
// the stored form of that password. A value that is not Legacy is returned
// unchanged (trimmed).
QString upgradeStoredPassword(QStringView stored, int iterations = kPasswordIterations);

} // namespace qevra::db
