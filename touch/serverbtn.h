#pragma once
// thobjs: the retail goods touch on the server's records whatever the host's
// mode: stop-sale periods, customers, price rules with the customer's price
// list, quantity breaks and components are read from the server, every
// compared value bound; the open sale stays local. Every touch adds a line.
//
//   ServerRetailTouch(host).run(u"A001");   // false: blank, stopped, or a failed read
#include "touch/host.h"

namespace qevra::touch {

class ServerRetailTouch {
public:
    explicit ServerRetailTouch(SalesHost &host);
    bool run(const QString &code);
    Decimal touchedKey() const { return m_touched; }

private:
    bool closing();
    SalesHost &m_host;
    const TouchSettings &m_s;
    Decimals m_dec;
    Decimal m_touched;
};

} // namespace qevra::touch
