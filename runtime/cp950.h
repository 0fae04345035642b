#pragma once
// Code page 950 (Traditional Chinese, Big5 with the Microsoft extensions).
// Widths, positions and cuts of stored and printed text count CP950 bytes:
// ASCII takes one, a Chinese or full-width character two. A character that
// CP950 cannot encode is written as '?' and counts one.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qevra::cp950 {

QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

// True when every character of the text has a CP950 form.
bool canEncode(QStringView text);
// The characters CP950 cannot encode, in order, each once.
QString unencodable(QStringView text);

int byteLength(QStringView text);
// Bytes taken by one character (the QChar at i, a surrogate pair counts once).
int charBytes(QStringView text, qsizetype i);

// The first `bytes` bytes, never splitting a character: a double-byte
// character that would straddle the cut is left out.
QString left(QStringView text, int bytes);
// `bytes` bytes starting at 1-based byte position `pos`; a character that
// starts before `pos` and ends at or after it is left out, as is one that
// straddles the end.
QString mid(QStringView text, int pos, int bytes = -1);
// Cut to `bytes`, then pad with blanks to exactly `bytes` bytes.
QString padRight(QStringView text, int bytes);
QString padLeft(QStringView text, int bytes);
// Trailing blanks removed (blanks only, as stored fields are padded with them).
QString trimRight(QStringView text);

// Half-width to full-width: ASCII 0x21-0x7E to U+FF01-U+FF5E, blank to the
// ideographic space (CP950 A1 40). Six ASCII characters have no CP950 form at
// their full-width code point and get a fixed substitute of the same meaning.
QString toFullWidth(QStringView text);

// The run's exact comparison: equal over the longer length, the shorter
// padded with blanks ("AB" equals "AB  ", not "ABC").
bool exactEquals(QStringView a, QStringView b);
// Byte-wise comparison of the CP950 forms (Big5 order), blank-padded like
// exactEquals. Returns <0, 0, >0.
int compare(QStringView a, QStringView b);

} // namespace qevra::cp950
