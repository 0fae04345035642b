#pragma once
// thobj: the retail goods touch, on the local tables only. A touch adds the button's goods to the open
// sale: stop-sale check, customer terms, lookup by goods number, barcode or
// composite barcode, the configured price rule, accumulation or weighing,
// quantity breaks, components, the limit price and promotions, then the
// sale's totals and the customer displays.
//
//   RetailTouch touch(host);
//   touch.run(u"A001");              // false on the early exits
//   touch.touchedKey();              // the line added or added to (0: none)
#include "touch/host.h"

namespace qevra::touch {

// The price of a promotion row on a base: promprice when set, else the base
// at promdis percent; nullopt when the row sets neither.
std::optional<Decimal> promotionPrice(const Decimal &base, const Decimal &promprice, const Decimal &promdis,
                                      int priceDecimals);

// Up to `attempts` readings of the scale (below 1: one); the first that is
// not 0, less the tare. At or below the tare, or nothing read: 0.
Decimal weighedQuantity(Scale *scale, int attempts, int port, const Decimal &tare);

class RetailTouch {
public:
    explicit RetailTouch(SalesHost &host);
    bool run(const QString &code);
    Decimal touchedKey() const { return m_touched; }
    bool accumulated() const { return m_accumulated; }
    // "1" when a preset price (dealer, discount, price list, last price) set the price.
    QString priority() const { return m_priority; }

private:
    struct Goods {
        bool found = false;
        QString goodno, goodname, kindno, photopath;
        Decimal factor = 1, listprice, cost, limitprice, stax, safeqty, quantity;
        Decimal dealer[10];
        int cobmk = 0, weightmk = 0, pgmark = 0;
        Decimal tare;
        Decimal maxqty[10], mprice[10];
    };
    std::optional<db::Cursor> read(QStringView table, const QList<db::Condition> &where,
                                   const QStringList &order = {});
    std::optional<db::Cursor> readInventory(QStringView table, const QList<db::Condition> &where,
                                            const QStringList &order = {});
    bool lookup(const QString &code, std::optional<db::Cursor> &row);
    bool readGoods(const QString &goodno, Goods &g);
    bool stopped(const QString &goodno, bool &stop);
    bool price(const Goods &g, int level, const Decimal &customerFactor, const QString &customer, Decimal &price);
    bool weigh(const Goods &g, Decimal &qty);
    void stockWarning(const Goods &g, const Decimal &qty);
    void quantityBreak(const Goods &g);
    bool components(const Goods &g, QList<Decimal> &added);
    bool promotions(const Goods &g, bool &refused);
    void priceByPromotion(const Goods &g, const Decimal &promprice, const Decimal &promdis);
    void limitRule(const Goods &g);
    bool quantityPromotion(const Goods &g);
    bool current(const db::Cursor &row) const;
    bool weekdayHolds(const db::Cursor &row, bool &allZero) const;
    void closing();
    void writeDetail(const SaleLine &line, bool update);
    bool detailOn() const;
    QString localName(const QString &goodno);
    SaleLine *touched();

    SalesHost &m_host;
    const TouchSettings &m_s;
    Decimals m_dec;
    Decimal m_touched;
    bool m_accumulated = false;
    QString m_priority = u"0"_qs;
};

} // namespace qevra::touch
