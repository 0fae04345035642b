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

bool isPasswordHash(QStringView stored);
// True when the stored form should be replaced after a successful login: it
// is not a hash, or it was made with fewer than kPasswordIterations.
bool passwordNeedsRehash(QStringView stored, int iterations = kPasswordIterations);

// True when `stored` is a password kept as typed by an earlier version and
// `password` equals it (compared in constant time over their digests).
bool matchesLegacyPassword(QStringView password, QStringView stored);

// For rows written by earlier versions, which kept the password as typed:
// the stored form of that password. A value that already is a stored form is
// returned unchanged.
QString upgradeStoredPassword(QStringView stored);

} // namespace qevra::db
