#pragma once
// The menu, category and goods panels of the restaurant screen (menuctn,
// kindctn, goodctn): the menu button fills the categories of its menu and the
// goods of the first category, the category button fills its goods, and the
// pager of each panel (mode 1 menus, 2 categories, 3 goods) turns its pages.
// Every fill prices a dish alike: the goods' list price, else the menu's.
//
//   MenuPanels panels(host);
//   panels.fillMenus();                       // the host's first menu page
//   panels.touchMenu(u"M1"_qs);               // mmenubtn
//   panels.touchKind(u"M1"_qs, 2);            // kmenubtn
//   panels.next(3);                           // pointbtn, goods panel
#include "touch/gmenubtn.h"
#include "ui/groupbuttons.h"

namespace qevra::touch {

// The menu number as the rows key it: cut or padded to 10.
QString menuKey(const QString &menuNo);

// A button of the menu or category panel: what a fill writes.
struct MenuButtonData {
    QString caption;
    QString menuNo;   // ptsmenuno
    Decimal kindKey;  // ptskno (categories)
};

class MenuSlot : public PanelButton {
public:
    virtual void setMenu(const MenuButtonData &data) = 0;
};

class MenuPanels {
public:
    explicit MenuPanels(SalesHost &host);
    // The host's first fill of the menu panel: every menu by number.
    bool fillMenus();
    // False (message shown) when a server read failed.
    bool touchMenu(const QString &menuNo);
    bool touchKind(const QString &menuNo, const Decimal &kindKey);
    // The pager of the panel of `mode`; other modes only refresh the screen.
    bool back(int mode);
    bool next(int mode);
    // The price of a menu row's dish; none when the read failed.
    std::optional<Decimal> price(const db::Cursor &menuRow);

private:
    struct KindLook {
        qint64 color = 0;
        QString font;
    };
    PanelView *panelOf(int mode) const;
    RowSource rows(int mode) const;
    FillButton filler(int mode);
    void clear(int mode);
    bool readKindLook();
    bool fillGoods();
    bool turn(int mode, bool forward);
    bool failed();

    SalesHost &m_host;
    DefaultLooks m_looks;
    KindLook m_kind;
    bool m_failed = false;
};

// mmenubtn (border 1) and kmenubtn (border 3): the caption gname and the
// touch surface Shape1 of the shared group button.
class MenuButton : public ui::GroupButtonBase, public MenuSlot {
    Q_OBJECT
public:
    enum Kind { Menu, Category };
    MenuButton(SalesHost &host, Kind kind, QWidget *parent = nullptr);
    void setMenu(const MenuButtonData &d) override;
    void clearButton() override;
    void setLook(const Look &look) override;
    void clickShape() override;
    bool lastTouch() const { return m_lastTouch; }

private:
    SalesHost &m_host;
    Kind m_kind;
    bool m_lastTouch = false;
};

// Wires a panel's pager to the panels' back and next of its mode.
void connectMenuPager(PagerWidget *pager, SalesHost &host);

} // namespace qevra::touch
