#pragma once
// thobjp: the goods button with weighing, commission share rates and a head
// count. A touch adds the goods (by number or barcode, priced by the list or
// dealer price, a goods or customer discount) or raises its line, weighs
// goods sold by weight, and asks the head count of ticket goods in server
// mode; then the sale's totals, tax and displays.
//
//   WeighingTouch touch(host);
//   if (!touch.run(u"A001")) ...     // false: blank code or a failed read
#include "touch/host.h"

namespace qevra::touch {

class WeighingTouch {
public:
    // Process: thobjpr, ordinary goods without weighing, rates or head count,
    // process goods with the steps chosen in the host's step dialog.
    enum class Kind { Weighing, Process };
    explicit WeighingTouch(SalesHost &host, Kind kind = Kind::Weighing);
    bool run(const QString &code);
    Decimal touchedKey() const { return m_touched; }

private:
    // False: cancelled (nothing changed).
    bool processGoods(const QString &goodno, const Decimal &cost, const Decimal &stax);
    bool closing(bool editor);
    Kind m_kind;
    SalesHost &m_host;
    const TouchSettings &m_s;
    Decimals m_dec;
    Decimal m_touched;
};

} // namespace qevra::touch
