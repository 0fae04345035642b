#pragma once
// Fast CP950 byte forms for ordering: a table of every BMP character's bytes,
// built once from the code page; characters without a form become '?', as
// cp950::encode gives them.
#include <QByteArray>
#include <QStringView>
#include <string>

namespace qevra::db {

// The CP950 bytes of a text (as cp950::encode, without a converter per call).
QByteArray big5Bytes(QStringView text);
// Appends the CP950 bytes of UTF-8 text.
void appendBig5(std::string &out, const char *utf8, int length);
// CP950 byte order of two UTF-8 texts (<0, 0, >0).
int compareBig5Utf8(const char *a, int lengthA, const char *b, int lengthB);
// The SQLite collation BIG5 over compareBig5Utf8; ASCII texts compare as they are.
int big5Collate(void *, int len1, const void *p1, int len2, const void *p2);

} // namespace qevra::db
