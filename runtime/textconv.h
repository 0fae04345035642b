#pragma once
// Chinese text conversions: the code pages 950 (Big5, ours) and 936 (GB), and
// the mapping between traditional and simplified characters (ICU's
// "Traditional-Simplified" and "Simplified-Traditional" transliterators).
//
//   QByteArray gb = big2gb(cp950::encode(u"臺灣"), true);   // 台湾 in GB
//   QByteArray big = gb2big(gb);                             // 臺灣 in Big5
//
// Text inside the system is Unicode (QString); only files and peers hold
// code-page bytes, so the QString forms are what tables use. A character
// without a form in the target code page becomes its substitute '?'.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qevra {

// The characters mapped to their simplified or traditional forms.
QString toSimplified(QStringView text);
QString toTraditional(QStringView text);

// Code page 936 bytes of a text and back.
QByteArray encodeGb(QStringView text);
QString decodeGb(QByteArrayView bytes);

// Big5 bytes to GB bytes; with `simplify` also mapped to simplified characters.
QByteArray big2gb(QByteArrayView big5, bool simplify);
// GB bytes mapped to traditional characters, as Big5 bytes.
QByteArray gb2big(QByteArrayView gb);

// The run environment's binding of the platform's text mapping: nothing to
// bind here (the mapping above is always there).
void decl_winapi();

} // namespace qevra
