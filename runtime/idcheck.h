#pragma once
// Check digits of Taiwanese identity and company tax numbers.
#include <QStringView>

namespace qevra {

// Kind "C": unified business number, 8 digits, weighted digit sum divisible
// by 5 (numbers issued under the older rule are divisible by 10, which this
// includes). Kind "P": national identity number, a letter and 9 digits.
// The number is trimmed first; any other kind, length or a non-digit where a
// digit belongs gives false.
bool chkid(QStringView kind, QStringView number);

} // namespace qevra
