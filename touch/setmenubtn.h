#pragma once
// The set-menu screen: the set-menu panel (kindctn, buttons tmenubtn), its
// item panel (goodctn, buttons tgmenubtn) and their pager (pointbtnt: mode
// 1 the set menus, 2 the items). A touch of an item orders it: quantity,
// tastes (local mode), weight, the customer's price (server mode), the
// promotion price, the set meal's component lines, then the totals, pole
// display and second screen.
//
//   SetMenuPanels(host).fillSetMenus();            // the host's first page
//   SetMenuPanels(host).touchSetMenu(u"S1"_qs);    // tmenubtn
//   SetMenuTouch(host).run(item);                  // tgmenubtn
#include "touch/host.h"
#include "touch/panels.h"
#include "ui/groupbuttons.h"
#include <QFrame>

class QLabel;
class QLineEdit;

namespace qevra::touch {

struct SetMenuItem {
    QString goodname;   // pgoodname: empty, the touch does nothing
    Decimal price;      // pprice: shown only
    QString menuNo;     // ptsmenuno
    Decimal itemKey;    // ptsgno
    bool picture = false; // pimgmk
};

class SetMenuTouch {
public:
    explicit SetMenuTouch(SalesHost &host);
    // False when a quantity of 0 or a failed read stopped it.
    bool run(const SetMenuItem &item);
    bool weighingFailed() const { return m_weighFailed; }

private:
    void totalsAndDisplays();
    SalesHost &m_host;
    const TouchSettings &m_s;
    Decimals m_dec;
    bool m_weighFailed = false;
};

class SetMenuPanels {
public:
    explicit SetMenuPanels(SalesHost &host);
    bool fillSetMenus();
    bool touchSetMenu(const QString &menuNo);
    bool back(int mode);
    bool next(int mode);

private:
    RowSource rows(int mode) const;
    FillButton filler(int mode);
    void clear(int mode);
    bool turn(int mode, bool forward);
    SalesHost &m_host;
    DefaultLooks m_looks;
};

class SetMenuSlot : public PanelButton {
public:
    virtual void setSetMenu(const QString &caption, const QString &menuNo) = 0;
};
class SetMenuItemSlot : public PanelButton {
public:
    virtual void setSetMenuItem(const SetMenuItem &item) = 0;
};

// tmenubtn: the set menu's name on the shared group button.
class SetMenuButton : public ui::GroupButtonBase, public SetMenuSlot {
    Q_OBJECT
public:
    explicit SetMenuButton(SalesHost &host, QWidget *parent = nullptr);
    void setSetMenu(const QString &caption, const QString &menuNo) override;
    void clearButton() override;
    void setLook(const Look &look) override;
    void clickShape() override;

private:
    SalesHost &m_host;
};

// tgmenubtn: the item's name and price; a press orders it.
class SetMenuItemButton : public QFrame, public SetMenuItemSlot {
    Q_OBJECT
public:
    explicit SetMenuItemButton(SalesHost &host, QWidget *parent = nullptr);
    const SetMenuItem &item() const { return m_item; }
    void setSetMenuItem(const SetMenuItem &item) override;
    void refresh();
    void clearButton() override;
    void setLook(const Look &look) override;
    bool touch();
    QLabel *gname;
    QLineEdit *gnote, *gprice;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    SalesHost &m_host;
    SetMenuItem m_item;
};

} // namespace qevra::touch
