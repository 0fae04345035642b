/*
 * Fills three linked button panels, where a menu decides the categories and a category decides the
 * goods. A touch writes its choice into the host's selection first, because the row conditions are
 * built from that selection, and then has PanelEngine refill the panels that depend on it.
 * Selection and page counters live in the host, so a MenuPanels object can be made for a single
 * click and thrown away. The engine reports its own read errors; failed() reports those found
 * here.
 */
#include "touch/menubtn.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include <QPushButton>

namespace qevra::touch {

using fields::colour;
using fields::dv;
using fields::eq;
using fields::num;
using fields::txt;

namespace {

const QString kMenus = QStringLiteral("menuctn");
const QString kKinds = QStringLiteral("kindctn");
const QString kGoods = QStringLiteral("goodctn");

const QString &panelName(int mode)
{
    // The function returns a reference, so the empty name has to outlive the call. An unknown mode
    // gets it, and panelOf() turns it into a null panel.
    static const QString none;
    return mode == 1 ? kMenus : mode == 2 ? kKinds : mode == 3 ? kGoods : none;
}

Look clearLook(const DefaultLooks &d, qint64 panelDefault)
{
    Look l;
    l.background = rgbColor(panelDefault);
    l.fontName = d.fontName;
    l.fontSize = d.fontSize;
    return l;
}

} // namespace

// M1 becomes M1 followed by eight spaces. The row conditions and the category lookup build their
// key here, so they compare the same form.
QString menuKey(const QString &menuNo) { return menuNo.leftJustified(10, u' ', true); }

MenuPanels::MenuPanels(SalesHost &host) : m_host(host), m_looks(host.looks()) {}

PanelView *MenuPanels::panelOf(int mode) const
{
    const QString &name = panelName(mode);
    return name.isEmpty() ? nullptr : m_host.panel(name);
}

RowSource MenuPanels::rows(int mode) const
{
    const MenuSelection &s = m_host.selection();
    switch (mode) {
    case 1:
        return {u"tsmenu"_qs, {}, {u"tsmno"_qs}};
    case 2:
        return {u"tsmmk"_qs, {eq("tsmno", menuKey(s.menuNo))}, {u"line_no"_qs}};
    default:
        return {u"tsmmg"_qs, {eq("tsmno", menuKey(s.menuNo)), eq("kpkno", dv(s.kindKey))}, {u"line_no"_qs}};
    }
}

void MenuPanels::clear(int mode)
{
    PanelView *p = panelOf(mode);
    if (!p)
        return;
    const qint64 def = mode == 1 ? m_looks.menuColor : mode == 2 ? m_looks.kindColor : m_looks.goodsColor;
    PanelEngine::clear(*p);
    for (int i = 1; i <= p->buttonCount(); ++i)
        if (PanelButton *b = p->panelButton(i))
            b->setLook(clearLook(m_looks, def));
}

// A zero in the goods row counts as no price: goods 0 and menu row 120 give 120. An empty result
// is kept for a failed read, so that a price of zero remains possible.
std::optional<Decimal> MenuPanels::price(const db::Cursor &menuRow)
{
    auto goods = m_host.data().select(u"goods", {eq("goodno", txt(menuRow, "goodno"))}, {}, 1);
    if (!goods)
        return std::nullopt;
    if (goods->first(), !goods->eof()) {
        const Decimal p = num(*goods, "listprice");
        if (!p.isZero())
            return p;
    }
    return num(menuRow, "listprice");
}

// The returned function holds `this` and the panel pointer. Use it while this object lives, and
// for a mode whose panel exists, as the pointer is not tested inside.
FillButton MenuPanels::filler(int mode)
{
    PanelView *p = panelOf(mode);
    return [this, mode, p](int number, const db::Cursor &row) {
        PanelButton *b = p->panelButton(number);
        if (mode == 3) {
            auto *g = dynamic_cast<GoodsMenuButton *>(b);
            const std::optional<Decimal> pr = price(row);
            // A price that could not be read does not stop the fill: the item gets 0, and
            // fillGoods() or turn() reports the failure once at the end. Both reset m_failed
            // before they start.
            if (!pr)
                m_failed = true;
            const QString goodsFont = txt(row, "tsgfont");
            // The goods row's own caption colour and font come first, then those of its category.
            // readKindLook() must have run before the fill for m_kind to hold them.
            const qint64 caption = colour(row, "tsgcolor") ? colour(row, "tsgcolor") : m_kind.color;
            const Look look = lookB(m_looks, m_looks.goodsColor, colour(row, "tsgbcolor"),
                                    goodsFont.trimmed().isEmpty() ? m_kind.font : goodsFont, caption);
            if (g) {
                g->setLook(look);
                g->setItem({txt(row, "goodno"), txt(row, "goodname2"), pr.value_or(Decimal()),
                            m_host.selection().menuNo, m_host.selection().kindKey, num(row, "pkno")});
            }
            return;
        }
        auto *m = dynamic_cast<MenuSlot *>(b);
        if (!m)
            return;
        if (mode == 1) {
            m->setLook(lookB(m_looks, m_looks.menuColor, colour(row, "tsmbcolor"), txt(row, "tsmfont"),
                             colour(row, "tsmcolor")));
            m->setMenu({txt(row, "tsmname").trimmed(), txt(row, "tsmno").trimmed(), {}});
        } else {
            m->setLook(lookB(m_looks, m_looks.kindColor, colour(row, "tskbcolor"), txt(row, "tskfont"),
                             colour(row, "tskcolor")));
            m->setMenu({txt(row, "mkdname").trimmed(), txt(row, "tsmno").trimmed(), num(row, "pkno")});
        }
    };
}

// The fixed false lets callers write `return failed()`. Where the engine's own fill fails they
// return a plain false, since its message has already been shown.
bool MenuPanels::failed()
{
    msgbox(channelMessage());
    return false;
}

bool MenuPanels::readKindLook()
{
    const MenuSelection &s = m_host.selection();
    auto k = m_host.data().select(u"tsmmk", {eq("pkno", dv(s.kindKey)), eq("tsmno", menuKey(s.menuNo))}, {},
                                  1);
    if (!k)
        return false;
    m_kind = {};
    if (k->first(), !k->eof())
        m_kind = {colour(*k, "tskcolor"), txt(*k, "tskfont")};
    return true;
}

bool MenuPanels::fillMenus()
{
    PanelView *p = panelOf(1);
    if (!p)
        return true;
    clear(1);
    PanelEngine engine(m_host.data());
    if (!engine.fillFirst(*p, m_host.pages(kMenus), rows(1), 1, filler(1)))
        return false;
    m_host.refreshScreen();
    return true;
}

bool MenuPanels::fillGoods()
{
    PanelView *goods = panelOf(3);
    if (!goods)
        return true;
    clear(3);
    if (!readKindLook())
        return failed();
    m_failed = false;
    PanelEngine engine(m_host.data());
    const RowSource r = rows(3);
    if (!engine.fillFirst(*goods, m_host.pages(kGoods), r, 3, filler(3)))
        return false;
    if (m_failed)
        return failed();
    // The first item on the page becomes the selected one if it has a name; otherwise itemKey
    // keeps its earlier value.
    if (auto *g = dynamic_cast<GoodsMenuButton *>(goods->panelButton(1)); g && !g->item().goodname.isEmpty())
        m_host.selection().itemKey = g->item().itemKey;
    return true;
}

bool MenuPanels::touchMenu(const QString &menuNo)
{
    MenuSelection &s = m_host.selection();
    s.menuNo = menuNo;
    // Both panels are emptied before the reads, so a failed read does not leave another menu's
    // buttons on show.
    clear(2);
    clear(3);
    if (PanelView *kinds = panelOf(2)) {
        PanelEngine engine(m_host.data());
        Decimal first;
        bool any = false;
        FillButton fill = filler(2);
        // Notes the key of the first category while its button is filled, which saves a second
        // read. It must reach kindKey before fillGoods(), whose rows are chosen by it.
        auto keep = [&](int n, const db::Cursor &row) {
            if (n == 1) {
                first = num(row, "pkno");
                any = true;
            }
            fill(n, row);
        };
        if (!engine.fillFirst(*kinds, m_host.pages(kKinds), rows(2), 2, keep))
            return false;
        if (any)
            s.kindKey = first;
    }
    if (!fillGoods())
        return false;
    m_host.refreshScreen();
    return true;
}

bool MenuPanels::touchKind(const QString &menuNo, const Decimal &kindKey)
{
    MenuSelection &s = m_host.selection();
    s.menuNo = menuNo;
    s.kindKey = kindKey;
    if (!fillGoods())
        return false;
    m_host.refreshScreen();
    return true;
}

bool MenuPanels::turn(int mode, bool forward)
{
    PanelView *p = panelOf(mode);
    if (!p) {
        m_host.refreshScreen();
        return true;
    }
    clear(mode);
    // The pager makes a new MenuPanels for each click, so m_kind starts empty and the category's
    // look is read again before goods are drawn.
    if (mode == 3 && !readKindLook())
        return failed();
    m_failed = false;
    PanelEngine engine(m_host.data());
    PageCounter &pages = m_host.pages(panelName(mode));
    if (!engine.turn(forward, *p, pages, rows(mode), filler(mode)))
        return false;
    if (m_failed)
        return failed();
    m_host.refreshScreen();
    return true;
}

bool MenuPanels::back(int mode) { return turn(mode, false); }
bool MenuPanels::next(int mode) { return turn(mode, true); }

MenuButton::MenuButton(SalesHost &host, Kind kind, QWidget *parent)
    : GroupButtonBase(parent), m_host(host), m_kind(kind)
{
    setObjectName(kind == Menu ? u"mmenubtn"_qs : u"kmenubtn"_qs);
    setLineWidth(kind == Menu ? 1 : 3);
}

void MenuButton::setMenu(const MenuButtonData &d)
{
    data.pgoodname = d.caption;
    data.ptsmenuno = d.menuNo;
    data.ptskno = d.kindKey;
    refreshCaption();
}

void MenuButton::clearButton()
{
    data = {};
    gname->clear();
}

void MenuButton::setLook(const Look &look) { applyLook(this, gname, {}, look); }

void MenuButton::clickShape()
{
    MenuPanels panels(m_host);
    m_lastTouch = m_kind == Menu ? panels.touchMenu(data.ptsmenuno) : panels.touchKind(data.ptsmenuno, data.ptskno);
}

// The pager is also the context object, so the connections end with it. The host is captured by
// reference and must live as long as the pager can be clicked.
void connectMenuPager(PagerWidget *pager, SalesHost &host)
{
    QObject::connect(pager, &PagerWidget::backClicked, pager, [&host](int mode) { MenuPanels(host).back(mode); });
    QObject::connect(pager, &PagerWidget::nextClicked, pager, [&host](int mode) { MenuPanels(host).next(mode); });
}

} // namespace qevra::touch
