#pragma once
// The text a field element prints for a value.
#include "output/layout.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QVariant>

namespace qevra::output {

struct NumberPicture {
    bool thousands = false;
    int decimals = -1;        // -1: as the value holds them
};

// "999,999,999.99" -> thousands, 2 decimals; "" -> as held.
NumberPicture parsePicture(const QString &picture);
// Rounded half away from zero to the picture's decimals, grouped by thousands.
QString formatNumber(const Decimal &value, const NumberPicture &picture);

// `decimals` overrides the picture's decimals when >= 0 (from the settings);
// `mode` is the run's date mode.
QString formatValue(const QVariant &value, const Element &element, int decimals, datetext::Mode mode);

} // namespace qevra::output
