/*
 * Orders text by its CP950 bytes. Both encoders look characters up in one table, built on first
 * use and only read after that: UTF-16 text indexes it directly, UTF-8 text is decoded first. The
 * collation compares pure ASCII byte by byte and otherwise builds a CP950 key for each side and
 * compares the keys.
 */
#include "database/big5key.h"
#include "runtime/cp950.h"
#include <QString>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace qevra::db {

namespace {

// Bytes of each BMP character: high byte 0 for single-byte forms.
const std::vector<quint16> &table()
{
    static std::vector<quint16> t;
    static std::once_flag once;
    // The encoder's output has no marks between characters, so the walk below relies on one form
    // for each of the 65536 inputs. Zero and the surrogate halves go in as '?' for that reason; a
    // dropped or merged form would shift every later entry.
    std::call_once(once, [] {
        t.assign(65536, quint16('?'));
        QString all;
        all.reserve(65536);
        for (int u = 0; u < 65536; ++u)
            all.append(QChar::isSurrogate(char32_t(u)) || u == 0 ? QChar(u'?') : QChar(char16_t(u)));
        const QByteArray bytes = cp950::encode(all);
        qsizetype p = 0;
        for (int u = 0; u < 65536 && p < bytes.size(); ++u) {
            const auto lead = quint8(bytes[p]);
            if (lead >= 0x81 && lead <= 0xFE && p + 1 < bytes.size()) {
                // Lead byte in the high half: U+4E00 encodes as A4 40 and is stored as 0xA440,
                // while 'A' is stored as 0x0041.
                t[u] = quint16(lead << 8 | quint8(bytes[p + 1]));
                p += 2;
            } else {
                t[u] = lead;
                p += 1;
            }
        }
        t[0] = 0;
    });
    return t;
}

// Next code point of UTF-8 text; malformed bytes count as '?'.
char32_t next(const unsigned char *s, int n, int &i)
{
    const unsigned c = s[i];
    auto cont = [&](int k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(1)) {
        const char32_t r = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        i += 2;
        return r;
    }
    if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t r = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        i += 3;
        return r;
    }
    if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        i += 4;
        return U'?';
    }
    // Only one byte is consumed, so decoding picks up again at the next valid start; a text cut
    // off after E4 B8 gives two '?'.
    ++i;
    return U'?';
}

} // namespace

QByteArray big5Bytes(QStringView text)
{
    const auto &t = table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        quint16 b;
        // A pair gives a single '?', as next() does for a four-byte sequence, so both encoders
        // agree on such characters.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            b = quint16('?');
            ++i;
        } else {
            b = c.isSurrogate() ? quint16('?') : t[c.unicode()];
        }
        if (b > 0xFF)
            out.append(char(b >> 8));
        out.append(char(b & 0xFF));
    }
    return out;
}

void appendBig5(std::string &out, const char *utf8, int length)
{
    const auto &t = table();
    const auto *s = reinterpret_cast<const unsigned char *>(utf8);
    for (int i = 0; i < length;) {
        const char32_t u = next(s, length, i);
        const quint16 b = u < 0x10000 ? t[u] : quint16('?');
        if (b > 0xFF)
            out.push_back(char(b >> 8));
        out.push_back(char(b & 0xFF));
    }
}

int compareBig5Utf8(const char *a, int lengthA, const char *b, int lengthB)
{
    // The buffers keep their capacity between calls, which spares a sort an allocation per
    // comparison; being per thread, they need no lock.
    thread_local std::string ka, kb;
    ka.clear();
    kb.clear();
    appendBig5(ka, a, lengthA);
    appendBig5(kb, b, lengthB);
    const size_t n = std::min(ka.size(), kb.size());
    const int c = n ? std::memcmp(ka.data(), kb.data(), n) : 0;
    if (c)
        return c;
    // A text that is a prefix of the other sorts first. Different characters without a CP950 form
    // all become '?', so unequal texts can return 0 here.
    return ka.size() < kb.size() ? -1 : (ka.size() > kb.size() ? 1 : 0);
}

int big5Collate(void *, int len1, const void *p1, int len2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    bool ascii = true;
    for (int i = 0; i < len1 && ascii; ++i)
        ascii = a[i] < 0x80;
    for (int i = 0; i < len2 && ascii; ++i)
        ascii = b[i] < 0x80;
    // One byte above 0x7F in either text sends both through the table, since the two sides must be
    // compared in the same form.
    if (!ascii)
        return compareBig5Utf8(static_cast<const char *>(p1), len1, static_cast<const char *>(p2), len2);
    const int n = std::min(len1, len2);
    const int c = n ? std::memcmp(a, b, size_t(n)) : 0;
    if (c)
        return c;
    return len1 < len2 ? -1 : (len1 > len2 ? 1 : 0);
}

} // namespace qevra::db
