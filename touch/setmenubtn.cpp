/*
 * Turns a touch on the set-menu panels into sale lines and keeps the two panels filled. Touching a
 * set menu stores its number in the host's selection and loads the item panel from it; touching an
 * item builds one main line plus any component lines, appends them to the host's sale and
 * refreshes totals and displays. The button and panel objects hold little themselves: selection,
 * page counters and the sale live in the host. Reads that can stop an order come before the first
 * change to the sale, so a failed one leaves it as it was.
 */
#include "touch/setmenubtn.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include "touch/gmenubtn.h"
#include "touch/menubtn.h"
#include "touch/retailbtn.h"
#include "touch/totals.h"
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qevra::touch {

using fields::colour;
using fields::dv;
using fields::eq;
using fields::kPercent;
using fields::num;
using fields::txt;

namespace {

// run() stamps component lines with these names and totalsAndDisplays() passes them to the totals,
// so both must take them from here. Outside English the defaults of LineNames stand.
totals::LineNames lineNames(const TouchSettings &s)
{
    totals::LineNames n;
    if (s.english())
        n = {u"Attach"_qs, u"Discount"_qs, u"Service"_qs};
    return n;
}

} // namespace

SetMenuTouch::SetMenuTouch(SalesHost &host) : m_host(host), m_s(host.settings()), m_dec(host.settings().decimals()) {}

// Gathers prices, tastes, weight and components into locals first, then advances the header
// counters and appends lines. True does not prove a line was added: a button without a name and a
// zero weight also return true, the latter reported by weighingFailed().
bool SetMenuTouch::run(const SetMenuItem &item)
{
    const QString name = item.goodname.trimmed();
    if (name.isEmpty())
        return true;
    const QString menu = menuKey(item.menuNo);
    const totals::LineNames names = lineNames(m_s);
    Sale &sale = m_host.sale();
    SalesData &data = m_host.data();
    const bool server = m_host.serverMode();
    // Shared exit for failed reads. It is used only above the counter updates, so no key or group
    // number has been spent when it runs.
    auto failed = [] {
        msgbox(channelMessage());
        return false;
    };

    // Quantity.
    Decimal qty = 1;
    if (m_s.is(u'2', 392, u"1") && item.picture) {
        // A quantity of 0 cancels the touch before anything is read or written; the grid is
        // refreshed and focused again because the quantity prompt interrupted it.
        qty = m_host.askQuantity(1);
        if (qty.isZero()) {
            m_host.refreshLines();
            m_host.focusLinesColumn(1);
            return false;
        }
    }
    // The set menu and its item.
    auto head = data.select(u"tsmenu", {eq("tsmno", menu)}, {}, 1);
    auto row = data.select(u"tsmenui", {eq("tsmno", menu), eq("pkno", dv(item.itemKey))}, {}, 1);
    if (!head || !row)
        return failed();
    // The comma expression positions the cursor with first() before eof() is asked. A missing row
    // is not a failed read: a missing set menu gives an empty name, and a missing item leaves the
    // values below at their defaults.
    const QString menuName = (head->first(), head->eof()) ? QString() : txt(*head, "tsmname").trimmed();
    Decimal goodtype, price, cost, proprice, nodismk, mebprice, weightmk;
    QDate probdate, proedate;
    QString goodno;
    if (row->first(), !row->eof()) {
        goodtype = num(*row, "goodtype");
        price = num(*row, "saleprice");
        cost = num(*row, "cost");
        probdate = row->value(u"probdate").toDate();
        proedate = row->value(u"proedate").toDate();
        proprice = num(*row, "proprice");
        nodismk = num(*row, "nodismk");
        goodno = txt(*row, "goodno");
        // Each mode reads one column of its own. As weightmk stays 0 in server mode, an item is
        // never weighed there, and mebprice stays 0 in local mode.
        if (server)
            mebprice = num(*row, "mebprice");
        else
            weightmk = num(*row, "weightmk");
    }
    // Tastes, local mode.
    FlavorChoice tastes;
    if (!server && m_s.is(u'5', 373, u"1") && goodtype == Decimal(1) && m_s.is(u'5', 376, u"0")) {
        auto set = data.select(u"tsfset", {eq("tsmno", menu), eq("pkno", dv(item.itemKey))}, {u"fsetno"_qs}, 1);
        // Tastes are optional, so a failed read or an empty taste set continues the order without
        // them. An unconfirmed choice is reset whole, so no surcharge or text from it reaches the
        // line.
        if (set && (set->first(), !set->eof())) {
            tastes = m_host.chooseFlavors({menu, item.itemKey, {}, name, {}});
            if (!tastes.confirmed)
                tastes = {};
        }
    }
    // Weight.
    const bool weighed = m_s.is(u'0', 172, u"1") && m_s.is(u'0', 173, u"0") && weightmk == Decimal(1);
    Decimal weight;
    if (weighed) {
        weight = weighedQuantity(m_host.scale(), m_s.number(u'0', 177, 2), m_s.number(u'0', 174, 2), 0);
        // A reading of 0 does not stop the touch here; the flag is tested further down, where it
        // keeps the lines out of the sale.
        m_weighFailed = weight.isZero();
    }
    // The customer's price, server mode.
    if (server && m_s.is(u'2', 353, u"1")) {
        auto ctm = data.select(u"ctm", {eq("ctmno", sale.header.ctmno)}, {}, 1);
        if (!ctm)
            return failed();
        const Decimal rate = (ctm->first(), ctm->eof()) ? Decimal() : num(*ctm, "discrate");
        if (!rate.isZero())
            price = (price * rate * kPercent).round(m_dec.pri);
    } else if (server && m_s.is(u'2', 353, u"2") && !mebprice.isZero()) {
        price = mebprice;
    }
    // Component lines of a set meal.
    QList<SaleLine> work;
    // Only goodtype 2 has component lines. They are collected in a separate list because their
    // group, line numbers and keys are not known until the reads have succeeded.
    if (goodtype == Decimal(2)) {
        auto parts = data.select(u"tststg", {eq("tsmno", menu), eq("pkno", dv(item.itemKey))});
        if (!parts)
            return failed();
        for (parts->first(); !parts->eof(); parts->skip()) {
            SaleLine l;
            l.goodname2 = u'-' + txt(*parts, "goodname").trimmed();
            // The component's price goes into listprice, not saleprice, and okind marks the line
            // as attached to the main one.
            l.listprice = num(*parts, "saleprice");
            l.okind = names.attached;
            l.tradeqty = qty;
            l.mkdname = menuName;
            work << l;
        }
    }
    // Counters, then the lines.
    const Decimal key = sale.header.imaxno + 1;
    const Decimal group = sale.header.bmaxno + 1;
    sale.header.imaxno = key;
    sale.header.bmaxno = group;
    for (SaleLine &l : work) {
        l.bpkno = group;
        l.tsmno = menu;
        l.tsgno = item.itemKey;
    }
    // Taken before any line is appended, since the components count on from it: with a highest
    // number of 4 the main line is 5 and two components are 6 and 7.
    const Decimal lineNo = sale.highestLineNo() + 1;
    const bool detail = m_s.is(u'm', 199, u"1") && m_s.is(u'm', 200, u"0");
    // A failed weighing adds neither the main line nor its components and resets the item fields,
    // yet the totals below are still refreshed.
    if (m_weighFailed) {
        msgbox(u"S 讀取重量為0,請重試!"_qs);
        m_host.setField(Field::ItemName, {});
        m_host.setField(Field::ItemQuantity, u"0"_qs);
    } else {
        SaleLine main;
        main.goodname2 = name;
        main.tradeqty = weighed ? weight : qty;
        main.saleprice2 = price;
        main.oaddpri = tastes.addprice;
        main.omemo = tastes.codes;
        main.rem = tastes.text;
        // saleprice includes the taste surcharge while saleprice2 keeps the price without it:
        // price 100 with a surcharge of 10 gives 110 and 100.
        main.saleprice = price + main.oaddpri + main.paddpri;
        const QDate today = m_host.today();
        // Both end dates belong to the promotion, and a missing date switches it off. The
        // promotion price replaces both prices after the surcharge was added, so 110 and 100 both
        // become 80 for a proprice of 80.
        if (probdate.isValid() && proedate.isValid() && probdate <= today && today <= proedate)
            main.saleprice = main.saleprice2 = proprice;
        main.cost = cost;
        main.goodno = goodno;
        main.notdis = nodismk;
        main.mkdname = menuName;
        main.tsmno = menu;
        main.tsgno = item.itemKey;
        main.bpkno = group;
        main.pkno = key;
        main.line_no = lineNo;
        sale.lines << main;
        // The second screen's rows go to the local database in server mode too.
        if (detail)
            screen2::writeDetail(data.local(), main, name, false);
        Decimal next = lineNo;
        for (SaleLine &l : work) {
            next = next + 1;
            l.line_no = next;
            sale.header.imaxno = sale.header.imaxno + 1;
            l.pkno = sale.header.imaxno;
            if (detail)
                screen2::writeDetail(data.local(), l, l.goodname2, false);
            sale.lines << l;
        }
        totals::assignKeys(sale);
        m_host.setField(Field::ItemName, name);
        m_host.setField(Field::ItemQuantity, qty.toString(m_dec.qty));
    }
    totalsAndDisplays();
    return true;
}

// Works from the sale as it stands, so run() calls it after the lines are in place. The order
// inside matters: tax needs the amount, and the displays need the total and the current line.
void SetMenuTouch::totalsAndDisplays()
{
    Sale &sale = m_host.sale();
    const totals::LineNames names = lineNames(m_s);
    const Decimal qtyTotal = totals::quantityTotal(sale, totals::Qty::Q3, m_dec, names);
    m_host.setField(Field::QuantityTotal, qtyTotal.toString(m_dec.qty));
    const Decimal amount = totals::amount(sale, m_dec);
    m_host.setField(Field::Amount, amount.toString(m_dec.amo));
    m_host.setField(Field::PartTotal, totals::amount(sale, m_dec, names.discount).toString(m_dec.amo));
    const Decimal tax = totals::tax(totals::Tax::T2, m_host.field(Field::InvoiceKind), m_s.english(), amount,
                                    Decimal::fromString(m_host.field(Field::Tax).trimmed()), sale.header.taxrate, m_dec);
    const Decimal total = tax + amount;
    m_host.setField(Field::Total, total.toString(m_dec.amo));
    // Moves to the last line so the displays show the newest entry; for a set meal that is its
    // last component. The current line can be null, hence the tests on cur.
    sale.goLast();
    const SaleLine *cur = sale.currentLine();
    const pole::Values v = pole::values(cur, cur ? cur->goodname2 : QString(), total, m_dec);
    if (m_s.is(u'm', 300, u"1")) {
        const QString kind = m_s.mark(u'm', 387);
        SerialPort *port = m_host.poleDisplay();
        const int number = m_host.poleDisplayPort();
        // Kind "2" writes to the price display, "0" and "1" to the pole display after its port
        // passes the open test. Another kind, or a missing device, is skipped silently.
        if (kind == u"2") {
            if (SerialPort *price = m_host.priceDisplay())
                pole::writePrice(*price, pole::layoutD(v, m_s.is(u'0', 171, u"0"), m_dec));
        } else if ((kind == u"0" || kind == u"1") && port && pole::testOpen(*port, number)) {
            pole::write(*port, number,
                        kind == u"0" ? pole::layoutB(v, pole::BForm::B1, 30, m_dec)
                                     : pole::layoutC(v, pole::CForm::Plain, false, 20, m_dec));
        }
    }
    if (m_s.is(u'm', 199, u"1") && m_s.is(u'm', 200, u"0"))
        screen2::writeSummary(m_host.data().local(),
                              screen2::summary(cur, cur ? cur->goodname2 : QString(), qtyTotal.toLongLong(), total,
                                               m_dec));
    m_host.refreshLines();
    m_host.focusLinesColumn(1);
    m_host.focusLinesColumn(2);
    m_host.activateCell(m_host.activeRow() + 1, m_host.activeColumn());
    m_host.setActiveRow(m_host.activeRow() + 1);
}

// --- panels ------------------------------------------------------------------

SetMenuPanels::SetMenuPanels(SalesHost &host) : m_host(host), m_looks(host.looks()) {}

// The item source reads the menu number from the host's selection at call time, so the selection
// must be set before rows(2) is called. Local mode puts an index column ahead of the key or name
// that server mode uses alone.
RowSource SetMenuPanels::rows(int mode) const
{
    const bool server = m_host.serverMode();
    if (mode == 1)
        return {u"tsmenu"_qs, {eq("showmk", 1)}, server ? QStringList{u"tsmno"_qs} : QStringList{u"tindex"_qs, u"tsmno"_qs}};
    return {u"tsmenui"_qs, {eq("tsmno", menuKey(m_host.selection().menuNo))},
            server ? QStringList{u"goodname"_qs} : QStringList{u"tiindex"_qs, u"goodname"_qs}};
}

void SetMenuPanels::clear(int mode)
{
    PanelView *p = m_host.panel(mode == 1 ? u"kindctn" : u"goodctn");
    if (!p)
        return;
    PanelEngine::clear(*p);
    setPlainLooks(*p, m_looks, mode == 1 ? m_looks.kindColor : m_looks.goodsColor);
}

// The returned function keeps this and the panel pointer, so it must be used while both exist. The
// panel is not tested inside; callers check it for null before filling.
FillButton SetMenuPanels::filler(int mode)
{
    PanelView *p = m_host.panel(mode == 1 ? u"kindctn" : u"goodctn");
    return [this, mode, p](int number, const db::Cursor &row) {
        const char *prefix = mode == 1 ? "tsm" : "tsg";
        // Builds the column name from the mode: "font" becomes tsmfont for set menus and tsgfont
        // for items. The presence of the font column decides whether the two colour columns are
        // read as well.
        auto f = [&](const char *suffix) { return QString::fromLatin1(prefix) + QString::fromLatin1(suffix); };
        const bool hasFont = row.columnIndex(f("font")) >= 0;
        const Look look = lookC(m_host.settings(), m_looks, mode == 1 ? m_looks.kindColor : m_looks.goodsColor,
                                hasFont, hasFont ? num(row, f("bcolor")).toLongLong() : 0,
                                hasFont ? row.value(f("font")).toString() : QString(),
                                hasFont ? num(row, f("color")).toLongLong() : 0);
        if (mode == 1) {
            if (auto *b = dynamic_cast<SetMenuSlot *>(p->panelButton(number))) {
                b->setLook(look);
                b->setSetMenu(txt(row, "tsmname").trimmed(), txt(row, "tsmno").trimmed());
            }
        } else if (auto *b = dynamic_cast<SetMenuItemSlot *>(p->panelButton(number))) {
            b->setLook(look);
            b->setSetMenuItem({txt(row, "goodname").trimmed(), num(row, "saleprice"), txt(row, "tsmno").trimmed(),
                               num(row, "pkno")});
        }
    };
}

bool SetMenuPanels::fillSetMenus()
{
    PanelView *p = m_host.panel(u"kindctn");
    if (!p)
        return true;
    clear(1);
    return PanelEngine(m_host.data()).fillFirst(*p, m_host.pages(u"kindctn"_qs), rows(1), 1, filler(1));
}

// Stores the menu number even when there is no item panel, and before rows(2) needs it. The fill
// function is wrapped to catch the key in button 1, which becomes the selected item once the fill
// has succeeded.
bool SetMenuPanels::touchSetMenu(const QString &menuNo)
{
    m_host.selection().menuNo = menuNo;
    PanelView *p = m_host.panel(u"goodctn");
    if (!p)
        return true;
    clear(2);
    Decimal first;
    bool any = false;
    const FillButton fill = filler(2);
    if (!PanelEngine(m_host.data()).fillFirst(*p, m_host.pages(u"goodctn"_qs), rows(2), 2,
                                              [&](int n, const db::Cursor &row) {
                                                  if (n == 1) {
                                                      first = num(row, "pkno");
                                                      any = true;
                                                  }
                                                  fill(n, row);
                                              }))
        return false;
    if (any)
        m_host.selection().itemKey = first;
    return true;
}

// A failed page read returns before the screen refresh. A mode other than 1 or 2, or a missing
// panel, turns nothing but still refreshes and refocuses the grid.
bool SetMenuPanels::turn(int mode, bool forward)
{
    if (mode == 1 || mode == 2) {
        PanelView *p = m_host.panel(mode == 1 ? u"kindctn" : u"goodctn");
        if (p) {
            clear(mode);
            PanelEngine engine(m_host.data());
            PageCounter &pages = m_host.pages(mode == 1 ? u"kindctn"_qs : u"goodctn"_qs);
            if (!engine.turn(forward, *p, pages, rows(mode), filler(mode)))
                return false;
        }
    }
    // The grid's active row stays.
    m_host.refreshScreen();
    m_host.refreshLines();
    m_host.focusLinesColumn(1);
    m_host.focusLinesColumn(2);
    return true;
}

bool SetMenuPanels::back(int mode) { return turn(mode, false); }
bool SetMenuPanels::next(int mode) { return turn(mode, true); }

// --- widgets -----------------------------------------------------------------

SetMenuButton::SetMenuButton(SalesHost &host, QWidget *parent) : GroupButtonBase(parent), m_host(host)
{
    setObjectName(u"tmenubtn"_qs);
}

void SetMenuButton::setSetMenu(const QString &caption, const QString &menuNo)
{
    data.pgoodname = caption;
    data.ptsmenuno = menuNo;
    refreshCaption();
    if (m_host.settings().english()) {
        QFont f = gname->font();
        f.setFamily(u"Arial"_qs);
        gname->setFont(f);
    }
}

void SetMenuButton::clearButton()
{
    data = {};
    gname->clear();
}

void SetMenuButton::setLook(const Look &look) { applyLook(this, gname, {}, look); }

// A temporary is enough here, because the selection and page counters it changes belong to the
// host.
void SetMenuButton::clickShape() { SetMenuPanels(m_host).touchSetMenu(data.ptsmenuno); }

SetMenuItemButton::SetMenuItemButton(SalesHost &host, QWidget *parent) : QFrame(parent), m_host(host)
{
    setObjectName(u"tgmenubtn"_qs);
    const GoodsFace face = goodsFace(this, QFrame::Panel);
    gname = face.name;
    gnote = face.note;
    gprice = face.price;
    gprice->setText(u"NT$10000"_qs);
    // The child widgets let mouse events through, so a press on the name or price reaches the
    // frame's own release handler.
    for (QWidget *w : {static_cast<QWidget *>(gname), static_cast<QWidget *>(gnote), static_cast<QWidget *>(gprice)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetMenuItemButton::setSetMenuItem(const SetMenuItem &item)
{
    m_item = item;
    gname->setText(item.goodname);
    refresh();
}

void SetMenuItemButton::refresh()
{
    gprice->setText(priceText(m_host.settings(), m_item.price));
    if (m_host.settings().english())
        for (QWidget *w : {static_cast<QWidget *>(gname), static_cast<QWidget *>(gnote),
                           static_cast<QWidget *>(gprice)}) {
            QFont f = w->font();
            f.setFamily(u"Arial"_qs);
            w->setFont(f);
        }
}

// Emptying the item also disarms the button: with no goodname, a touch returns at the start of
// SetMenuTouch::run().
void SetMenuItemButton::clearButton()
{
    m_item = {};
    gname->clear();
    refresh();
}

void SetMenuItemButton::setLook(const Look &look)
{
    applyLook(this, gname, {gnote, gprice}, look);
}

bool SetMenuItemButton::touch() { return SetMenuTouch(m_host).run(m_item); }

void SetMenuItemButton::mouseReleaseEvent(QMouseEvent *e)
{
    // Orders on release inside the frame, so sliding off the button before letting go cancels the
    // press.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        touch();
    QFrame::mouseReleaseEvent(e);
}

} // namespace qevra::touch
