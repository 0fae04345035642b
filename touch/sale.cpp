/*
 * Finds lines of the open sale by linear scan and appends set parts; the int results are positions
 * in `lines`, so they go stale once a line is removed.
 */
#include "touch/sale.h"

namespace qevra::touch {

int Sale::findKey(const Decimal &pkno) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].pkno == pkno)
            return i;
    return -1;
}

int Sale::findGroup(const Decimal &bpkno) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].bpkno == bpkno)
            return i;
    return -1;
}

Decimal Sale::highestLineNo() const
{
    Decimal h;
    for (const SaleLine &l : lines)
        if (l.line_no > h)
            h = l.line_no;
    return h;
}

SaleLine &Sale::addPart(const QString &goodno, const Decimal &qty, const Decimal &cost)
{
    // Raised first, so line number and key share the new value: 7 gives 8 for both.
    header.imaxno = header.imaxno + 1;
    SaleLine l;
    l.line_no = header.imaxno;
    l.goodno = goodno;
    l.tradeqty = qty;
    l.pkno = header.imaxno;
    l.cost = cost;
    l.okind = QStringLiteral("附");
    lines << l;
    return lines.last();
}

} // namespace qevra::touch
