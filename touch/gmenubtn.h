#pragma once
// gmenubtn: the goods button of the restaurant menu. A touch orders the item:
// stop-sale check, size/taste or set-meal choice, the priced main line and
// its component lines, the customer's discount, the menu promotions, the
// sale's totals, the quantity keypad and the customer displays.
//
//   GoodsItem item{goodno, name, price, menuNo, kindKey, itemKey};
//   GoodsTouch touch(host);
//   bool ok = touch.run(item);        // false on the early exits
//
// GoodsMenuButton is the widget a host places in its goods panel (buttons
// gbtn1..n); it holds the item and runs the touch when pressed.
#include "touch/host.h"
#include "touch/panels.h"
#include <QFrame>

class QLabel;
class QLineEdit;

namespace qevra::touch {

struct GoodsItem {
    QString goodno;      // pgoodno
    QString goodname;    // pgoodname: empty, the touch does nothing
    Decimal price;       // pprice: above 0 it is also the list price
    QString menuNo;      // ptsmenuno
    Decimal kindKey;     // ptskno
    Decimal itemKey;     // ptsgno
};

class GoodsTouch {
public:
    enum class Refusal { None, TimedSale, TimedPromotion };
    explicit GoodsTouch(SalesHost &host);
    bool run(const GoodsItem &item);
    Refusal refusal() const { return m_refusal; }

private:
    struct Choice {
        bool confirmed = false;
        Decimal sizePrice, oaddprice, paddprice;
        QString smemo, smemon, omemo, omemon, pmemo, pmemon;
    };
    bool readItemRow(std::optional<db::Cursor> &row);
    bool promotions(int mainIndex, const Choice &choice, Decimal &lastLineNo);
    bool timedSale(int mainIndex, const Choice &choice);
    bool timedPromotion(int mainIndex, const Choice &choice);
    bool quantityPromotion(Decimal &lastLineNo);
    bool spendThreshold(int mainIndex, const Choice &choice);
    bool combination(Decimal &lastLineNo);
    bool restDay(bool &rest);
    bool dayRuleHolds(const db::Cursor &row, bool withDay9, bool &holds);
    bool inWindow(const db::Cursor &row) const;
    bool inDates(const db::Cursor &row) const;
    std::optional<db::Cursor> promotionRows(const QString &table, bool datesAndWindow, bool perItem = false);
    // The first row of a dated promotion table when its day rule holds; none
    // with ok false when a read failed, none with ok true when nothing applies.
    std::optional<db::Cursor> heldPromotion(const QString &table, bool &ok);
    // The menu row of one item key.
    std::optional<db::Cursor> menuItem(const QString &menuNo, const Decimal &itemKey);
    void applyPrice(int mainIndex, const Choice &choice, const Decimal &promprice, const Decimal &promdis);
    void refreshDetail(int mainIndex);
    void appendPromotionLine(SaleLine line, Decimal &lastLineNo);
    Decimal countedQty(const QString &menuNo, const Decimal &itemKey) const;
    void markUsed();
    void fail(const QString &message);
    bool detailOn() const;

    SalesHost &m_host;
    const TouchSettings &m_s;
    Decimals m_dec;
    GoodsItem m_item;
    QString m_menu;
    Decimal m_group;
    Refusal m_refusal = Refusal::None;
    std::optional<bool> m_rest;
};

// "NT$12.50" (the prefix from 0/92 when 0/95 is "!"), nothing at 0.
QString priceText(const TouchSettings &s, const Decimal &price);

class GoodsMenuButton : public QFrame, public PanelButton {
    Q_OBJECT
public:
    GoodsMenuButton(SalesHost &host, QWidget *parent = nullptr);
    const GoodsItem &item() const { return m_item; }
    void setItem(const GoodsItem &item);
    // gprice: "NT$120" (prefix from 0/92 when 0/95 is "!"), nothing at 0.
    void refresh();
    QString priceText() const;
    bool touch();

    void clearButton() override;
    void setLook(const Look &look) override;

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    SalesHost &m_host;
    GoodsItem m_item;
    QLabel *m_name;
    QLineEdit *m_note;
    QLineEdit *m_price;
};

} // namespace qevra::touch
