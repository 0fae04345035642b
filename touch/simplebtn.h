#pragma once
// thobjmp, thobjmt, thobje: the points button (one unit with its points),
// the timed-goods button (one unit with its minutes; the server's goods in
// server mode) and the goods-entry button (fills the host's entry fields and
// the weight, adds no line).
//
//   UnitTouch(host, UnitTouch::Kind::Timed).run(u"T001");
//   GoodsEntryTouch(host).run(u"4710001");
#include "touch/host.h"

namespace qevra::touch {

class UnitTouch {
public:
    enum class Kind { Points, Timed };
    UnitTouch(SalesHost &host, Kind kind);
    // False when the code is blank, the goods disabled or a server read failed.
    bool run(const QString &code);

private:
    void closing(const Decimal &touched);
    SalesHost &m_host;
    Kind m_kind;
};

// thobjr: one rented unit of the goods on the host's open rental, by list
// price or the customer's dealer grade; never accumulates.
class RentalTouch {
public:
    explicit RentalTouch(SalesHost &host) : m_host(host) {}
    // False when the code is blank or the host has no rental.
    bool run(const QString &code);

private:
    SalesHost &m_host;
};

class GoodsEntryTouch {
public:
    explicit GoodsEntryTouch(SalesHost &host) : m_host(host) {}
    bool run(const QString &code);

private:
    SalesHost &m_host;
};

} // namespace qevra::touch
