/*
 * Converts text between Big5, GB and Unicode and between traditional and simplified characters.
 * big2gb and gb2big both go through QString: the bytes are decoded, the characters mapped by ICU,
 * and the result encoded for the other code page; gb2big always maps, big2gb only on request. When
 * ICU cannot supply a mapping, the text passes on unmapped.
 */
#include "runtime/textconv.h"

#include "runtime/cp950.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace qevra {

namespace {

constexpr const char *kGbCodec = "GBK";

// One transliterator of each direction per thread (they are not safe to share).
icu::Transliterator *transliterator(bool simplified)
{
    struct Pair {
        std::unique_ptr<icu::Transliterator> toHans, toHant;
        bool made = false;
    };
    thread_local Pair pair;
    if (!pair.made) {
        // Set before the attempt, so a failed creation is not repeated on each call; the pointer
        // stays null and mapped returns the text as it came.
        pair.made = true;
        UErrorCode status = U_ZERO_ERROR;
        pair.toHans.reset(icu::Transliterator::createInstance("Traditional-Simplified", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            pair.toHans.reset();
        // ICU calls do nothing when handed a failed status, so an error in the first direction
        // would otherwise block the second.
        status = U_ZERO_ERROR;
        pair.toHant.reset(icu::Transliterator::createInstance("Simplified-Traditional", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            pair.toHant.reset();
    }
    return simplified ? pair.toHans.get() : pair.toHant.get();
}

QString mapped(QStringView text, bool simplified)
{
    if (text.isEmpty())
        return {};
    icu::Transliterator *t = transliterator(simplified);
    if (!t)
        return text.toString();
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

} // namespace

QString toSimplified(QStringView text) { return mapped(text, true); }
QString toTraditional(QStringView text) { return mapped(text, false); }

QByteArray encodeGb(QStringView text)
{
    QStringEncoder enc(kGbCodec, QStringConverter::Flag::Stateless);
    QByteArray whole = enc.encode(text);
    if (!enc.hasError())
        return whole;
    // Characters without a GB form come out as '?', as in CP950.
    enc = QStringEncoder(kGbCodec, QStringConverter::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = text.mid(i, n);
        const QByteArray b = enc.encode(ch);
        out += enc.hasError() || b.isEmpty() ? QByteArray("?") : b;
        // The error flag stays set once raised; without a new encoder every later character would
        // become '?' as well.
        if (enc.hasError())
            enc = QStringEncoder(kGbCodec, QStringConverter::Flag::Stateless);
        i += n;
    }
    return out;
}

QString decodeGb(QByteArrayView bytes)
{
    QStringDecoder dec(kGbCodec, QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

QByteArray big2gb(QByteArrayView big5, bool simplify)
{
    const QString text = cp950::decode(big5);
    return encodeGb(simplify ? toSimplified(text) : text);
}

QByteArray gb2big(QByteArrayView gb) { return cp950::encode(toTraditional(decodeGb(gb))); }

void decl_winapi() {}

} // namespace qevra
