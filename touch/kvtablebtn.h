#pragma once
// kvtablebtn: the simpler dining-table button whose state lives in columns of
// one row per dining area (ttime<k>, tmqty<k>, tamo<k>, tabcolor<k> for the
// table of key k). It orders, changes a table and chooses tables for
// clearing; its texts follow the interface language.
//
//   KvTableTouch(host, *panel.find(key)).run();
#include "touch/tablebtn.h"

namespace qevra::touch {

class KvTableTouch {
public:
    KvTableTouch(SalesHost &host, TableButtonState &button);
    bool run();
    // A click on the container outside the touch area: the state text turns
    // green on a settled table ("已結帳"), black otherwise.
    static void containerClick(TableButtonState &button);
    // The column of a table key in the area row ("ttime", 12 -> "ttime12");
    // empty when the key is not a whole number of 1..99999 with such a column.
    static QString column(SalesHost &host, const QString &prefix, const Decimal &key);
    QString inUseText() const;

private:
    bool ordering();
    bool change();
    bool clear();
    bool endMode(bool result = true);
    bool say(const QString &chinese, const QString &english);

    SalesHost &m_host;
    TableButtonState &m_b;
    TableModes &m_m;
    const TouchSettings &m_s;
};

} // namespace qevra::touch
