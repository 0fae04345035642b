/*
 * Converts, measures, cuts, pads and compares text by the bytes it takes in code page 950, where
 * ASCII takes one byte and other characters of the page two. A table built on first use, one bit
 * for each code point, tells what has a form there; encoding, measuring and cutting all ask it, so
 * they judge a character alike. What has no form counts as one byte, the ? that encode writes for
 * it, and a surrogate pair counts as one such character.
 */
#include "runtime/cp950.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <bitset>
#include <mutex>

namespace qevra::cp950 {
namespace {

constexpr const char *kCodec = "windows-950";

// One bit per BMP code point: has a CP950 form.
const std::bitset<65536> &encodable()
{
    // Threads that arrive together wait for a single build; afterwards the table is only read and
    // needs no lock.
    static std::bitset<65536> bits;
    static std::once_flag once;
    std::call_once(once, [] {
        for (char32_t c = 0; c < 0x80; ++c)
            bits.set(c);
        // Decode every double-byte code once; each code point met has a CP950 form.
        QByteArray all;
        // Two bytes for each pair of 126 lead bytes and 157 trail bytes, the latter rounded up to
        // 160.
        all.reserve(2 * 126 * 160);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                all.append(char(lead));
                all.append(char(trail));
            }
        }
        QStringDecoder dec(kCodec, QStringConverter::Flag::Stateless);
        const QString text = dec.decode(all);
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            // U+FFFD is what the decoder gives for a code it does not know, so it must not count
            // as encodable.
            if (u != 0xFFFD && !ch.isSurrogate() && u >= 0x80)
                bits.set(u);
        }
    });
    return bits;
}

inline bool isHigh(QChar c) { return c.isHighSurrogate(); }

} // namespace

// i must lie inside the text, on the first unit of a character. A lone low surrogate has no bit in
// the table and so counts 1 too.
int charBytes(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (u < 0x80)
        return 1;
    if (isHigh(text[i]))
        return 1; // written as '?'
    return encodable().test(u) ? 2 : 1;
}

// Counts UTF-16 units where charBytes counts bytes: a surrogate pair is 2 units but 1 byte. Loops
// step by this, or a pair would be taken for two characters.
static inline qsizetype charLen(QStringView text, qsizetype i)
{
    return (isHigh(text[i]) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

QByteArray encode(QStringView text)
{
    const auto &bits = encodable();
    QString clean;
    clean.reserve(text.size());
    bool ascii = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = charLen(text, i);
        const char16_t u = text[i].unicode();
        if (u >= 0x80)
            ascii = false;
        // Replacing here, before the codec runs, keeps the result free of whatever the codec would
        // do with a character it lacks.
        clean.append((n == 1 && !text[i].isSurrogate() && bits.test(u)) ? text[i] : QChar(u'?'));
        i += n;
    }
    if (ascii)
        return clean.toLatin1();
    QStringEncoder enc(kCodec, QStringConverter::Flag::Stateless);
    return enc.encode(clean);
}

QString decode(QByteArrayView bytes)
{
    // ASCII needs no codec; one decoder per thread for the rest.
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    // The decoder outlives the call, so it must keep no state: a lead byte at the end of one text
    // would otherwise join the start of the next.
    thread_local QStringDecoder dec(kCodec, QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

bool canEncode(QStringView text)
{
    const auto &bits = encodable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (text[i].isSurrogate() || !bits.test(u))
            return false;
    }
    return true;
}

// Gives each character without a form once, in order of first appearance, with surrogate pairs
// kept together. The result is empty exactly when canEncode is true.
QString unencodable(QStringView text)
{
    const auto &bits = encodable();
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = charLen(text, i);
        const char16_t u = text[i].unicode();
        if (n == 2 || text[i].isSurrogate() || !bits.test(u)) {
            const QStringView ch = text.mid(i, n);
            if (!out.contains(ch))
                out.append(ch);
        }
        i += n;
    }
    return out;
}

// The sum of charBytes over the text, with the table fetched only once. A change to the widths
// must be made in both places, or left and pad would disagree.
int byteLength(QStringView text)
{
    const auto &bits = encodable();
    int total = 0;
    const QChar *p = text.data();
    const QChar *end = p + text.size();
    while (p < end) {
        const char16_t u = p->unicode();
        if (u < 0x80) {
            ++total;
            ++p;
        } else if (p->isHighSurrogate() && p + 1 < end && (p + 1)->isLowSurrogate()) {
            ++total;
            p += 2;
        } else {
            total += (!p->isSurrogate() && bits.test(u)) ? 2 : 1;
            ++p;
        }
    }
    return total;
}

// A character that would cross the limit is left out whole, so the result can be a byte short:
// U+4E00 twice, cut to 3 bytes, gives one of them.
QString left(QStringView text, int bytes)
{
    if (bytes <= 0)
        return {};
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int w = charBytes(text, i);
        if (used + w > bytes)
            break;
        used += w;
        i += charLen(text, i);
    }
    return text.left(i).toString();
}

// pos counts bytes from 1, and a smaller one is taken as 1. A negative bytes means the rest of the
// text.
QString mid(QStringView text, int pos, int bytes)
{
    if (pos < 1)
        pos = 1;
    int at = 1; // byte position of character i
    qsizetype i = 0;
    while (i < text.size() && at < pos) {
        at += charBytes(text, i);
        i += charLen(text, i);
    }
    // a character straddling pos was skipped whole: at may now exceed pos
    if (bytes < 0)
        return text.mid(i).toString();
    // Bytes of a straddling character come off the count, so the end of the field stays put. For
    // U+4E00 followed by AB, with pos 2 and 2 bytes, at is 3, 1 byte remains and the result is A.
    const int remaining = bytes - (at - pos);
    return left(text.mid(i), remaining);
}

// Cut to `bytes`, then blanks on the chosen side up to exactly `bytes`.
static QString pad(QStringView text, int bytes, bool onLeft)
{
    QString s = left(text, bytes);
    // Measured again because left may have stopped a byte short; a blank then fills the gap.
    const int n = byteLength(s);
    if (n < bytes) {
        const QString blanks(bytes - n, QLatin1Char(' '));
        onLeft ? s.prepend(blanks) : s.append(blanks);
    }
    return s;
}

QString padRight(QStringView text, int bytes) { return pad(text, bytes, false); }

QString padLeft(QStringView text, int bytes) { return pad(text, bytes, true); }

// Takes off U+0020 only; tabs and the full-width blank U+3000 stay.
QString trimRight(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n).toString();
}

QString toFullWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            out.append(QChar(0x3000));
        } else if (u > 0x20 && u < 0x7F) {
            // Full-width forms that CP950 lacks, replaced by its nearest glyphs.
            switch (u) {
            case u'"': out.append(QChar(0x201D)); break;  // ”
            case u'\'': out.append(QChar(0x2019)); break; // ’
            case u'[': out.append(QChar(0x3014)); break;  // 〔
            case u']': out.append(QChar(0x3015)); break;  // 〕
            case u'^': out.append(QChar(0xFE3F)); break;  // ︿
            case u'`': out.append(QChar(0x2035)); break;  // ‵
            // The other signs lie at a fixed distance from their full-width forms: A is 0x41, and
            // 0x41 - 0x20 + 0xFF00 = 0xFF21.
            default: out.append(QChar(char16_t(u - 0x20 + 0xFF00))); break;
            }
        } else {
            out.append(c);
        }
    }
    return out;
}

bool exactEquals(QStringView a, QStringView b)
{
    return trimRight(a) == trimRight(b);
}

// Orders by CP950 bytes, the shorter text filled up with blanks. Two different characters without
// a form both become ? and compare as equal here, while exactEquals tells them apart.
int compare(QStringView a, QStringView b)
{
    const QByteArray x = encode(trimRight(a));
    const QByteArray y = encode(trimRight(b));
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Unsigned, so that lead bytes from 0x81 up sort after ASCII.
        const unsigned char cx = i < x.size() ? uchar(x[i]) : ' ';
        const unsigned char cy = i < y.size() ? uchar(y[i]) : ' ';
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return 0;
}

} // namespace qevra::cp950
