#pragma once
// The open sale the host holds: the header (outp_v's current record) and its
// lines (opitem_v) in record order. Lines removed from the sale are gone from
// `lines`; `current` is the index of the line the grid is on (-1: none).
#include "runtime/decimal.h"
#include <QList>
#include <QString>

namespace qevra::touch {

struct SaleLine {
    Decimal pkno, bpkno, line_no;
    QString goodno, goodname2;
    Decimal tradeqty, tradeqty2, saleprice2, saleprice, listprice, oaddpri, paddpri;
    QString smemo, sizerem, omemo, orem, pmemo, pgrem, rem;
    QString tsmno;
    Decimal tskno, tsgno;
    QString mkdname, okind, gnote15, gnote2;
    Decimal prtmark, cost, stax, notdis, nosmark, discrate;
    QString prodno;
    Decimal pointqty, tunitqty, gamount, rentqty, unitp;
    Decimal rate1, rate2, rate3, rate4, rate5, peopleqty;
    QString pklist1, pklist2, pklist3;

    bool operator==(const SaleLine &) const = default;
};

struct SaleHeader {
    Decimal imaxno, bmaxno, taxrate;
    QString ctmno;
    Decimal taxamount, taxamount0;
};

struct Sale {
    SaleHeader header;
    QList<SaleLine> lines;
    int current = -1;

    SaleLine *currentLine() { return current >= 0 && current < lines.size() ? &lines[current] : nullptr; }
    const SaleLine *currentLine() const { return current >= 0 && current < lines.size() ? &lines[current] : nullptr; }
    void goLast() { current = int(lines.size()) - 1; }
    // To the first line of this key; with key 0 or no such line, to the last.
    void goToKey(const Decimal &pkno)
    {
        const int at = pkno.isZero() ? -1 : findKey(pkno);
        if (at >= 0)
            current = at;
        else
            goLast();
    }
    // Index of the first line with this key or group (-1: none).
    int findKey(const Decimal &pkno) const;
    int findGroup(const Decimal &bpkno) const;
    Decimal highestLineNo() const;
    // A part of a set ("附"), numbered and keyed by the next key; the line as added.
    SaleLine &addPart(const QString &goodno, const Decimal &qty, const Decimal &cost);
};

} // namespace qevra::touch
