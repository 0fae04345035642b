/*
 * Holds the choice made in one open size-and-taste or set-meal chooser as memo text, and fills and
 * marks the panels that show it. A touched button hands its item to Chooser::touch, which changes
 * the memo, marks the shown buttons again from it, then rebuilds names, prices and summary texts
 * from the database. The memo is the one source of the marks, so a choice survives page turns and
 * a change of group. Item pages and item touches work on the member `group`, so fillItems must
 * have run before them.
 */
#include "touch/chooser.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include "touch/menubtn.h"
#include <QCheckBox>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace qevra::touch {

using fields::colour;
using fields::dv;
using fields::eq;
using fields::num;
using fields::txt;

namespace {

QString whole(const Decimal &d) { return d.round(0).toString(0); }

bool hasKey(const QList<MemoEntry> &entries, const QString &key)
{
    return std::any_of(entries.begin(), entries.end(), [&](const MemoEntry &e) { return e.key == key; });
}

// Room for `key` in its group: a group of one choice drops the others, one
// of at most `maxflag` refuses (told) when full. The group's whole choice
// counts, on every page.
bool roomInGroup(QList<MemoEntry> &entries, const QString &group, const QString &key, const Decimal &oneflag,
                 const Decimal &maxflag)
{
    // The touched key is left out of the count, so a chosen item can be taken off even in a full
    // group. With a limit of 2 and A and B chosen, touching C counts 2 and is refused, while
    // touching B counts 1 and goes on. The prefix test relies on the group code being padded to a
    // fixed width, or T1 would also match T10.
    auto ofGroup = [&](const MemoEntry &e) { return e.key.startsWith(group) && e.key != key; };
    if (oneflag > Decimal(0)) {
        // Changes the caller's list, which the caller then writes back to the memo. This rule
        // comes first, so the limit is not looked at when both flags are set.
        entries.removeIf(ofGroup);
    } else if (maxflag > Decimal(0)) {
        if (std::count_if(entries.begin(), entries.end(), ofGroup) >= maxflag.toLongLong()) {
            msgbox(u"S 最多只能選"_qs + whole(maxflag) + u"項"_qs);
            return false;
        }
    }
    return true;
}

} // namespace

// The number 12 becomes eight spaces and "12". The fixed width lets keys be compared as text and
// cut out of the memo by position.
QString choiceItemKey(const Decimal &pkno) { return whole(pkno).rightJustified(10, u' ', true); }
QString choiceGroupKey(const QString &gtstno) { return ui::tasteSheetKey(gtstno); }
// The group is padded here again, because touches pass the padded member `group` and the summaries
// pass the code as read from a row. Both must give the same key, or chosen items would not be
// found.
QString choiceEntryKey(const QString &group, const Decimal &pkno)
{
    return choiceGroupKey(group) + choiceItemKey(pkno);
}

QList<MemoEntry> memoEntries(const QString &memo, bool withQty)
{
    // Entries of fixed CP950 widths (a key of 30 bytes, a quantity of 5); the
    // comma starts each. A Chinese group code takes fewer characters than bytes.
    const int width = withQty ? 35 : 30;
    QList<MemoEntry> out;
    for (qsizetype at = memo.indexOf(u','); at >= 0;) {
        const QStringView entry = QStringView(memo).mid(at + 1);
        // An entry shorter than its fixed width ends the reading, and whatever follows it is
        // ignored. `withQty` must therefore match the way the memo was written.
        if (cp950::byteLength(entry) < width)
            break;
        MemoEntry e;
        e.key = cp950::left(entry, 30);
        // Widths are in bytes but the search position is in characters. A group code of two
        // Chinese characters takes four bytes, so its key of 30 bytes is only 28 characters long,
        // and skipping 30 could jump over the next comma.
        qsizetype used = e.key.size();
        if (withQty) {
            // Counted from one, the key takes bytes 1 to 30 and the quantity bytes 31 to 35.
            const QString qty = cp950::mid(entry, 31, 5);
            e.qty = Decimal::fromString(qty.trimmed());
            used += qty.size();
        }
        out << e;
        at = memo.indexOf(u',', at + 1 + used);
    }
    return out;
}

// The reverse of memoEntries, keeping the order of the entries. A quantity of 2 is written as four
// spaces and "2"; quantities are stored without decimals.
QString memoText(const QList<MemoEntry> &entries, bool withQty)
{
    QString s;
    for (const MemoEntry &e : entries) {
        s += u',' + e.key;
        if (withQty)
            s += whole(e.qty).rightJustified(5, u' ', true);
    }
    return s;
}

SizeTasteChoice ChoiceMemo::sizeTaste(bool confirmed) const
{
    return {confirmed, sizePrice, smemo, smemon, omemo, omemon, oaddprice};
}

SetMealChoice ChoiceMemo::setMeal(bool confirmed) const { return {confirmed, pmemo, pmemon, paddprice}; }

Chooser::Chooser(SalesHost &host, const ChoiceRequest &request, Kind kind)
    : m_host(host), m_req(request), m_kind(kind)
{
    // The two price texts start at zero, while the name texts start empty.
    summary[2] = summary[3] = u"0"_qs;
}

// A panel may be null: filling it then succeeds without doing anything. The panels are not owned
// here and must outlive their use by the chooser.
void Chooser::setPanels(PanelView *sizes, PanelView *groups, PanelView *items)
{
    m_sizes = sizes;
    m_groups = groups;
    m_items = items;
}

// Returns false so that a method can report a failed read and leave in one statement.
bool Chooser::failed()
{
    msgbox(channelMessage());
    return false;
}

// Set-meal groups, and taste groups when the taste source is "0", belong to the single item. With
// another taste source the groups are looked up by category alone, so items of one category share
// them.
RowSource Chooser::groupRows() const
{
    const QString menu = menuKey(m_req.menuNo);
    if (m_kind == SetMeal)
        return {u"tsmmgp"_qs,
                {eq("tsmno", menu), eq("kpkno", dv(m_req.categoryKey)), eq("gpkno", dv(m_req.itemKey))},
                {u"line_no"_qs}};
    if (m_req.tasteSource == u"0")
        return {u"tsmmgt"_qs,
                {eq("tsmno", menu), eq("kpkno", dv(m_req.categoryKey)), eq("gpkno", dv(m_req.itemKey))},
                {u"line_no"_qs}};
    return {u"tsmmkt"_qs, {eq("tsmno", menu), eq("kpkno", dv(m_req.categoryKey))}, {u"line_no"_qs}};
}

RowSource Chooser::itemRows() const
{
    return {m_kind == SetMeal ? u"tststgi"_qs : u"tststm"_qs, {eq("gtstno", group)}, {u"line_no"_qs}};
}

// The page counter is local because turn() handles only groups and items; the sizes have just this
// first page.
bool Chooser::fillSizes()
{
    if (!m_sizes)
        return true;
    PageCounter pages;
    PanelEngine engine(m_host.data());
    RowSource sizes{u"tsmmgs"_qs,
                    {eq("kpkno", dv(m_req.categoryKey)), eq("tsmno", menuKey(m_req.menuNo)),
                     eq("gpkno", dv(m_req.itemKey))},
                    {u"line_no"_qs}};
    return engine.fillFirst(*m_sizes, pages, sizes, 1, [this](int n, const db::Cursor &row) {
        auto *slot = dynamic_cast<ChoiceSlot *>(m_sizes->panelButton(n));
        if (!slot)
            return;
        ChoiceItem &it = slot->choice();
        // The values go in by position: mode 0 for a size, key, price, no quantity, not marked,
        // caption. A change in the order of the ChoiceItem fields must be followed here.
        it = {0, num(row, "pkno"), num(row, "listprice"), {}, false, txt(row, "sizename").trimmed()};
        // The blank test comes first so that an empty memo is not read as a number and matched
        // with a size.
        it.pselect = !memo.smemo.trimmed().isEmpty() && it.ppkno == Decimal::fromString(memo.smemo.trimmed());
        slot->refresh();
    });
}

void Chooser::fillGroup(int number, const db::Cursor &row)
{
    auto *slot = dynamic_cast<GroupSlot *>(m_groups->panelButton(number));
    if (!slot)
        return;
    ui::GroupButtonData &g = slot->group();
    g = {};
    g.ptsgsno = txt(row, "gtstno");
    if (m_kind == SetMeal) {
        g.pgoodname = txt(row, "pkname").trimmed();
    } else {
        // A taste group's row carries only its code, so the name needs a read of its own. The fill
        // callback cannot return an error, so a failed read is noted in m_failed, which fillGroups
        // and turn check afterwards. A group without a name row keeps an empty caption.
        auto name = m_host.data().select(u"tstst", {eq("gtstno", g.ptsgsno)}, {}, 1);
        if (!name)
            m_failed = true;
        else if (name->first(), !name->eof())
            g.pgoodname = txt(*name, "gtstname").trimmed();
    }
    slot->refreshGroup();
}

bool Chooser::fillGroups()
{
    if (!m_groups)
        return true;
    m_failed = false;
    PanelEngine engine(m_host.data());
    if (!engine.fillFirst(*m_groups, groupPages, groupRows(), 2,
                          [this](int n, const db::Cursor &row) { fillGroup(n, row); }))
        return false;
    return m_failed ? failed() : true;
}

void Chooser::clearItems()
{
    if (!m_items)
        return;
    PanelEngine::clear(*m_items);
    const DefaultLooks d = m_host.looks();
    // fillItem gives each button the colours and font of its row, so buttons that a shorter page
    // leaves empty need the plain look back.
    setPlainLooks(*m_items, d, d.itemColor);
}

void Chooser::fillItem(int number, const db::Cursor &row)
{
    auto *slot = dynamic_cast<ChoiceSlot *>(m_items->panelButton(number));
    if (!slot)
        return;
    slot->setLook(lookA(m_host.settings(), m_host.looks(), colour(row, "bbackcolor"), txt(row, "gfontname"),
                        colour(row, "gfontcolor")));
    ChoiceItem &it = slot->choice();
    it = {};
    // The mode decides which handler a later touch of this button reaches.
    it.pmode = m_kind == SetMeal ? 2 : 1;
    it.ppkno = num(row, "pkno");
    it.pprice = num(row, "addprice");
    it.caption = txt(row, m_kind == SetMeal ? "pkgoodname" : "tstname").trimmed();
    // The mark and the quantity come from the memo, not from the button's earlier state, as the
    // same button shows other items on other pages.
    const QString key = choiceEntryKey(group, it.ppkno);
    for (const MemoEntry &e : memoEntries(memoOf(), m_kind == SetMeal))
        if (e.key == key) {
            it.pselect = true;
            it.pqty = e.qty;
            break;
        }
    slot->refresh();
}

bool Chooser::fillItems(const QString &g)
{
    // Set before anything else, and even without an item panel, since itemRows, fillItem and the
    // item touches all read it.
    group = choiceGroupKey(g);
    clearItems();
    if (!m_items)
        return true;
    PanelEngine engine(m_host.data());
    bool first = true;
    return engine.fillFirst(*m_items, itemPages, itemRows(), 3, [&](int n, const db::Cursor &row) {
        // Remembers the key of the first row filled on the group's first page; turning pages does
        // not change it.
        if (first)
            groupFirstItem = num(row, "pkno");
        first = false;
        fillItem(n, row);
    });
}

bool Chooser::turn(int mode, bool forward)
{
    // Mode 2 turns the groups and mode 3 the items. Another mode, or a panel that was not given,
    // only refreshes the screen and counts as success.
    PanelView *panel = mode == 2 ? m_groups : mode == 3 ? m_items : nullptr;
    if (!panel) {
        m_host.refreshScreen();
        return true;
    }
    PanelEngine engine(m_host.data());
    // Cleared before the fill, so that a failure left from an earlier fill is not reported for
    // this page.
    m_failed = false;
    bool ok;
    if (mode == 2) {
        if (forward) {
            // The next page's clearing gives the groups the plain look; the back page's keeps theirs.
            const DefaultLooks d = m_host.looks();
            setPlainLooks(*panel, d, d.kindColor);
        }
        const FillButton fill = [this](int n, const db::Cursor &row) { fillGroup(n, row); };
        ok = engine.turn(forward, *panel, groupPages, groupRows(), fill);
    } else {
        clearItems();
        const FillButton fill = [this](int n, const db::Cursor &row) { fillItem(n, row); };
        ok = engine.turn(forward, *panel, itemPages, itemRows(), fill);
    }
    if (!ok)
        return false;
    if (m_failed)
        return failed();
    m_host.refreshScreen();
    return true;
}

bool Chooser::back(int mode) { return turn(mode, false); }
bool Chooser::next(int mode) { return turn(mode, true); }

// Brings the marks on the visible buttons in line with the memo. A touch can change more than the
// touched button: a new size replaces the old one, and a group of one choice drops its other
// entries.
void Chooser::remark()
{
    const bool sizes = m_kind == SizeTaste;
    if (sizes && m_sizes)
        for (int i = 1; i <= m_sizes->buttonCount(); ++i)
            if (auto *s = dynamic_cast<ChoiceSlot *>(m_sizes->panelButton(i)); s && s->choice().pmode == 0) {
                s->choice().pselect = !memo.smemo.trimmed().isEmpty()
                                      && s->choice().ppkno == Decimal::fromString(memo.smemo.trimmed());
                s->refresh();
            }
    if (!m_items)
        return;
    const QList<MemoEntry> entries = memoEntries(memoOf(), !sizes);
    for (int i = 1; i <= m_items->buttonCount(); ++i) {
        auto *s = dynamic_cast<ChoiceSlot *>(m_items->panelButton(i));
        // An item button still in mode 0 has not been given a taste or a dish by fillItem, so it
        // has no key to look up.
        if (!s || s->choice().pmode == 0)
            continue;
        ChoiceItem &it = s->choice();
        const QString key = choiceEntryKey(group, it.ppkno);
        it.pselect = false;
        if (!sizes)
            it.pqty = 0;
        for (const MemoEntry &e : entries)
            if (e.key == key) {
                it.pselect = true;
                if (!sizes)
                    it.pqty = e.qty;
                break;
            }
        s->refresh();
    }
}

// `item` is the touched button's own data, so the handlers and remark() work on the same object. A
// mode without a handler is accepted and changes nothing.
bool Chooser::touch(ChoiceItem &item)
{
    switch (item.pmode) {
    case 0:
        return touchSize(item);
    case 1:
        return touchTaste(item);
    case 2:
        return touchSetMeal(item);
    default:
        return true;
    }
}

// At most one size is chosen. With size 3 chosen, touching size 5 overwrites the memo and remark()
// moves the mark; touching 5 again clears the memo and sets the price back to zero.
bool Chooser::touchSize(ChoiceItem &item)
{
    if (!item.pselect) {
        memo.smemo = choiceItemKey(item.ppkno);
    } else {
        memo.smemo.clear();
        summary[2] = u"0"_qs;
        // The loop below writes the price only for a matching size, so with no size left it has to
        // be reset here.
        memo.sizePrice = 0;
    }
    item.pselect = !memo.smemo.isEmpty();
    remark();
    auto sizes = m_host.data().select(u"tsmmgs",
                                      {eq("kpkno", dv(m_req.categoryKey)), eq("tsmno", menuKey(m_req.menuNo)),
                                       eq("gpkno", dv(m_req.itemKey))},
                                      {u"line_no"_qs});
    if (!sizes)
        return failed();
    QString names;
    // Finds the name and the price of the size now in the memo. After a size is taken off nothing
    // matches, and both the name and its summary text become empty.
    for (sizes->first(); !sizes->eof(); sizes->skip())
        if (!memo.smemo.isEmpty() && choiceItemKey(num(*sizes, "pkno")) == memo.smemo) {
            names += u',' + txt(*sizes, "sizename").trimmed();
            memo.sizePrice = num(*sizes, "listprice");
            summary[2] = memo.sizePrice.normalized().toString();
        }
    memo.smemon = names.mid(1);
    summary[0] = memo.smemon;
    return true;
}

bool Chooser::touchTaste(ChoiceItem &item)
{
    auto row = m_host.data().select(u"tststm", {eq("gtstno", group), eq("pkno", dv(item.ppkno))}, {}, 1);
    if (!row)
        return failed();
    Decimal oneflag, maxflag;
    // The limits are read from the touched item's own row, though they apply to its whole group.
    // Without a row they stay zero, which means no limit.
    if (row->first(), !row->eof()) {
        oneflag = num(*row, "oneflag");
        maxflag = num(*row, "maxflag");
    }
    const QString key = choiceEntryKey(group, item.ppkno);
    QList<MemoEntry> entries = memoEntries(memo.omemo, false);
    // Works on a parsed copy, so a refusal leaves the memo and the marks as they were.
    if (!roomInGroup(entries, group, key, oneflag, maxflag))
        return false;
    if (hasKey(entries, key))
        entries.removeIf([&](const MemoEntry &e) { return e.key == key; });
    else
        entries << MemoEntry{key, {}};
    memo.omemo = memoText(entries, false);
    item.pselect = hasKey(entries, key);
    remark();
    return tasteSummary();
}

bool Chooser::touchSetMeal(ChoiceItem &item)
{
    auto row = m_host.data().select(u"tststgi", {eq("gtstno", group), eq("pkno", dv(item.ppkno))}, {}, 1);
    if (!row)
        return failed();
    Decimal oneflag, maxflag, qtyflag;
    if (row->first(), !row->eof()) {
        oneflag = num(*row, "oneflag");
        maxflag = num(*row, "maxflag");
        qtyflag = num(*row, "qtyflag");
    }
    const QString key = choiceEntryKey(group, item.ppkno);
    QList<MemoEntry> entries = memoEntries(memo.pmemo, true);
    if (!roomInGroup(entries, group, key, oneflag, maxflag))
        return false;
    if (hasKey(entries, key)) {
        entries.removeIf([&](const MemoEntry &e) { return e.key == key; });
        item.pselect = false;
        item.pqty = 0;
    } else {
        // The host is asked for a quantity only when the dish's qtyflag is 1; otherwise one
        // portion is taken. A dish being taken off never asks.
        const Decimal qty = qtyflag == Decimal(1) ? m_host.chooseItemQuantity(m_host.mobile(), item.pqty) : Decimal(1);
        entries << MemoEntry{key, qty};
        item.pselect = true;
        item.pqty = qty;
    }
    memo.pmemo = memoText(entries, true);
    // The quantities shown are read back from the memo text, so they are the whole numbers stored
    // there.
    remark();
    return setMealSummary();
}

// Goes through all groups of the request, not only the open one, so the names follow the groups'
// and items' line order and not the order of touching. An item A without an extra price and an
// item B with one of 10 give "A,B(+10)" and a sum of 10.
bool Chooser::tasteSummary()
{
    auto groups = m_host.data().select(groupRows().table, groupRows().where, groupRows().order);
    if (!groups)
        return failed();
    const QList<MemoEntry> entries = memoEntries(memo.omemo, false);
    QString names;
    Decimal sum;
    for (groups->first(); !groups->eof(); groups->skip()) {
        const QString g = txt(*groups, "gtstno");
        auto items = m_host.data().select(u"tststm", {eq("gtstno", g)}, {u"line_no"_qs});
        if (!items)
            return failed();
        for (items->first(); !items->eof(); items->skip()) {
            if (!hasKey(entries, choiceEntryKey(g, num(*items, "pkno"))))
                continue;
            const Decimal add = num(*items, "addprice");
            names += u',' + txt(*items, "tstname").trimmed();
            if (!add.isZero())
                names += u"(+"_qs + whole(add) + u')';
            sum += add;
        }
    }
    // The text and the sum are set only after all reads have succeeded, so a failed read keeps the
    // previous ones. mid(1) drops the leading comma.
    memo.omemon = names.mid(1);
    summary[1] = memo.omemon;
    memo.oaddprice = sum;
    summary[3] = sum.normalized().toString();
    return true;
}

bool Chooser::setMealSummary()
{
    auto groups = m_host.data().select(groupRows().table, groupRows().where, groupRows().order);
    if (!groups)
        return failed();
    const int amo = m_host.settings().decimals().amo;
    const QList<MemoEntry> entries = memoEntries(memo.pmemo, true);
    QString names;
    Decimal sum;
    for (groups->first(); !groups->eof(); groups->skip()) {
        const QString g = txt(*groups, "gtstno");
        // Each group prices its own dishes: its add mode and its fixed add price.
        auto head = m_host.data().select(u"tststg", {eq("gtstno", g)}, {}, 1);
        auto items = m_host.data().select(u"tststgi", {eq("gtstno", g)}, {u"line_no"_qs});
        if (!head || !items)
            return failed();
        Decimal addmark, taddpri;
        if (head->first(), !head->eof()) {
            addmark = num(*head, "addmark");
            taddpri = num(*head, "taddpri");
        }
        Decimal groupSum;
        bool chosen = false;
        for (items->first(); !items->eof(); items->skip()) {
            const QString key = choiceEntryKey(g, num(*items, "pkno"));
            auto e = std::find_if(entries.begin(), entries.end(), [&](const MemoEntry &m) { return m.key == key; });
            if (e == entries.end())
                continue;
            chosen = true;
            const Decimal add = num(*items, "addprice");
            // With addmark zero the extra price counts once, whatever the quantity: 15 for two
            // portions stays 15. Otherwise it is multiplied, giving 30, and each dish is rounded
            // to the amount decimals before it is added.
            const Decimal shown = addmark.isZero() ? add : add * e->qty;
            names += u',' + txt(*items, "pkgoodname").trimmed();
            if (!add.isZero())
                names += u"(+"_qs + whole(shown) + u')';
            groupSum += addmark.isZero() ? add : shown.round(amo);
        }
        // A fixed group price replaces the dishes' own sum once at least one dish is chosen.
        // Dishes of 15 and 20 with a fixed price of 30 add 30, while the names still show each
        // dish's own extra price.
        if (chosen && taddpri > Decimal(0))
            groupSum = taddpri;
        sum += groupSum;
    }
    memo.pmemon = names.mid(1);
    summary[0] = memo.pmemon;
    memo.paddprice = sum;
    summary[2] = sum.normalized().toString();
    return true;
}

// --- widgets ---------------------------------------------------------------

ChoiceButton::ChoiceButton(Chooser &chooser, SalesHost &host, QWidget *parent)
    : QFrame(parent), m_chooser(chooser), m_host(host)
{
    setObjectName(u"gmenubtns"_qs);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *bottom = new QHBoxLayout;
    Chkbox1 = new QCheckBox(this);
    Chkbox1->setObjectName(u"Chkbox1"_qs);
    gname = buttonCaption(this);
    gnote = new QLineEdit(this);
    gnote->setObjectName(u"gnote"_qs);
    gprice = new QLineEdit(this);
    gprice->setObjectName(u"gprice"_qs);
    gprice->setAlignment(Qt::AlignRight);
    for (QLineEdit *box : {gnote, gprice}) {
        box->setReadOnly(true);
        box->setFrame(false);
        box->setMinimumWidth(10);
        // The text's length does not count towards the button's width, so a long price or note
        // cannot stretch the panel.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QPalette p = box->palette();
        // Lets the button's own back colour show through the boxes.
        p.setColor(QPalette::Base, Qt::transparent);
        box->setPalette(p);
    }
    top->addWidget(Chkbox1);
    top->addWidget(gname, 1);
    bottom->addWidget(gnote, 1);
    bottom->addWidget(gprice, 2);
    lay->addLayout(top, 1);
    lay->addLayout(bottom);
    // The whole face is the touch surface (Shape3).
    for (QWidget *w : {static_cast<QWidget *>(Chkbox1), static_cast<QWidget *>(gname),
                       static_cast<QWidget *>(gnote), static_cast<QWidget *>(gprice)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A size shows its price as it is, a taste or dish shows it as an addition: 10 without decimals
// becomes "+10". A zero price shows nothing.
QString ChoiceButton::priceText() const
{
    if (m_item.pprice.isZero())
        return {};
    const TouchSettings &s = m_host.settings();
    if (m_item.pmode == 0)
        return touch::priceText(s, m_item.pprice);
    return u'+' + m_item.pprice.round(s.decimals().pri).toString(s.decimals().pri);
}

// A quantity of 2 without decimals is shown as "X2"; zero leaves the note empty.
QString ChoiceButton::noteText() const
{
    if (m_item.pqty.isZero())
        return {};
    const int q = m_host.settings().decimals().qty;
    return u'X' + m_item.pqty.round(q).toString(q);
}

void ChoiceButton::refresh()
{
    gname->setText(m_item.caption);
    if (m_item.pmode >= 0 && m_item.pmode <= 2)
        gprice->setText(priceText());
    gnote->setText(noteText());
    Chkbox1->setChecked(m_item.pselect);
}

void ChoiceButton::clearButton()
{
    // A new ChoiceItem has mode 0, which Chooser::touch takes for a size, so the button's mode is
    // carried over.
    const int mode = m_item.pmode;
    m_item = {};
    m_item.pmode = mode;
    refresh();
}

void ChoiceButton::setLook(const Look &look) { applyLook(this, gname, {}, look); }

bool ChoiceButton::touch()
{
    const bool ok = m_chooser.touch(m_item);
    // Runs after a refusal too, and so does touched(): a listener cannot tell from the signal
    // whether the choice was accepted.
    refresh();
    emit touched();
    return ok;
}

void ChoiceButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A touch counts on release, and only inside the button, so sliding off it cancels. The base
    // handler still runs afterwards, so a slot of touched() must not delete the button directly.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        touch();
    QFrame::mouseReleaseEvent(e);
}

template<class Base>
void ChooserGroupButton<Base>::setLook(const Look &look)
{
    applyLook(this, Base::gname, {}, look);
}

// setLook is defined only in this source file, so the template is instantiated here for the two
// bases in use. A further base needs its own line, or other sources will fail to link.
template class ChooserGroupButton<ui::GMenuBtnO>;
template class ChooserGroupButton<ui::GMenuBtnP>;

} // namespace qevra::touch
