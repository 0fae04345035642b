/*
 * Keeps the chosen tastes as one string of codes and turns a touch into a toggle of that string,
 * from which marks, names and add price are worked out anew. On the sales screen the string lives
 * in the host's selection and in the current line's omemo, which wins; the touch then reprices the
 * line and the totals. In a dialog it stays in FlavorSheet until the owner asks for the choice.
 * TastePager marks the buttons it fills from the same selection, so a mark survives paging.
 * TasteButton holds one taste's state and sends a touch to the handler of its kind.
 */
#include "touch/tastebtn.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include "touch/totals.h"
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qevra::touch {

using fields::num;
using fields::txt;

namespace {

const QString kTastes = QStringLiteral("menuctn");

// Gives codes of exactly 10 characters, short ones padded with blanks and long ones cut. The
// search goes on 11 places after the comma just used, so a comma inside a code starts no new
// entry: with A1 and B2 in the list the commas stand at 0 and 11. Text before the first comma is
// dropped.
QList<QString> codeList(const QString &codes)
{
    QList<QString> out;
    for (int at = codes.indexOf(u','); at >= 0; at = codes.indexOf(u',', at + 11)) {
        out << codes.mid(at + 1, 10).leftJustified(10, u' ', true);
        if (at + 11 > codes.size())
            break;
    }
    return out;
}

void remark(PanelView *panel, const QString &codes)
{
    if (!panel)
        return;
    for (int i = 1; i <= panel->buttonCount(); ++i)
        if (auto *b = dynamic_cast<TasteSlot *>(panel->panelButton(i))) {
            b->taste().pselect = !codes.trimmed().isEmpty() && hasTaste(codes, b->taste().ptasteno);
            b->refresh();
        }
}

} // namespace

QString tasteCode(const QString &tasteno) { return tasteno.leftJustified(10, u' ', true); }

bool hasTaste(const QString &codes, const QString &tasteno)
{
    // Whole entries only: a code never matches inside another or across two.
    return codeList(codes).contains(tasteCode(tasteno));
}

// Takes the list apart and writes it anew, so an entry comes out as a comma and 10 characters
// whatever its length before. A new code goes to the end: B2 added to a list of A1 gives 22
// characters.
QString toggleTaste(const QString &codes, const QString &tasteno, bool on)
{
    const QString code = tasteCode(tasteno);
    QList<QString> list = codeList(codes);
    if (on) {
        if (!list.contains(code))
            list << code;
    } else {
        list.removeAll(code);
    }
    QString out;
    for (const QString &c : list)
        out += u',' + c;
    return out;
}

// Walks the whole taste table and picks the rows whose code is in the list. So names come in
// tasteno order and not in order of touch, a code listed twice is not priced twice, and a code
// without a row adds nothing. No value means the read failed.
std::optional<TasteSummary> summarizeTastes(SalesData &data, const QString &codes, bool localOnly)
{
    auto rows = localOnly ? data.selectLocal(u"taste", {}, {u"tasteno"_qs}) : data.select(u"taste", {}, {u"tasteno"_qs});
    if (!rows)
        return std::nullopt;
    TasteSummary s;
    const QList<QString> list = codeList(codes);
    for (rows->first(); !rows->eof(); rows->skip())
        if (list.contains(tasteCode(txt(*rows, "tasteno")))) {
            s.names += u',' + txt(*rows, "taname").trimmed();
            s.total += num(*rows, "taprice");
        }
    s.names = s.names.mid(1);
    return s;
}

// --- tamenubtn ----------------------------------------------------------------

TasteTouch::TasteTouch(SalesHost &host) : m_host(host) {}

bool TasteTouch::run(TasteState &touched)
{
    Sale &sale = m_host.sale();
    const TouchSettings &s = m_host.settings();
    const Decimals dec = s.decimals();
    const QString attached = s.english() ? u"Attach"_qs : u"附"_qs;
    SaleLine *line = sale.currentLine();
    QString &codes = m_host.selection().tasteCodes;
    // codes is the host's own selection, not a copy. The line's stored tastes replace it before
    // the toggle, so the touch works on what this line has.
    if (line)
        codes = line->omemo;
    touched.pselect = !touched.pselect;
    codes = toggleTaste(codes, touched.ptasteno, touched.pselect);
    remark(m_host.panel(kTastes), codes);
    // Read before the line is written, so a failure leaves the line's names, add price and codes
    // as they were.
    const auto summary = summarizeTastes(m_host.data(), codes, false);
    if (!summary) {
        msgbox(channelMessage());
        return false;
    }
    int shown = -1;
    if (line) {
        line->rem = summary->names;
        line->oaddpri = summary->total;
        line->omemo = codes;
        if (line->okind.trimmed() != attached) {
            // Built from saleprice2 and not from the last saleprice, so repeated touches don't
            // pile up: 120 with a taste of 10 and paddpri 0 gives 130, and 120 again once the
            // taste is off.
            line->saleprice = line->saleprice2 + line->oaddpri + line->paddpri;
            shown = sale.current;
        } else {
            // The goods line of the group carries the tastes of its attached lines.
            Decimal sum;
            // This line's new oaddpri is already set and belongs to the sum: 10 here and 5 on
            // another attached line of the same bpkno give 15.
            for (const SaleLine &l : sale.lines)
                if (l.bpkno == line->bpkno && l.okind.trimmed() == attached)
                    sum += l.oaddpri;
            const Decimal group = line->bpkno;
            // The first line of the group that is not attached takes the sum and becomes the
            // current line below. Without one, shown stays -1 and the sale goes to its last line.
            for (int i = 0; i < sale.lines.size(); ++i) {
                SaleLine &g = sale.lines[i];
                if (g.bpkno == group && g.okind.trimmed() != attached) {
                    g.oaddpri = sum;
                    g.saleprice = g.saleprice2 + g.oaddpri + g.paddpri;
                    shown = i;
                    break;
                }
            }
        }
    }
    totals::LineNames names;
    if (s.english())
        names = {u"Attach"_qs, u"Discount"_qs, u"Service"_qs};
    m_host.setField(Field::QuantityTotal, totals::quantityTotal(sale, totals::Qty::Q2, dec, names).toString(dec.qty));
    const Decimal amount = totals::amount(sale, dec);
    m_host.setField(Field::Amount, amount.toString(dec.amo));
    m_host.setField(Field::PartTotal, totals::amount(sale, dec, attached).toString(dec.amo));
    const Decimal tax = totals::tax(totals::Tax::T2, m_host.field(Field::InvoiceKind), s.english(), amount,
                                    Decimal::fromString(m_host.field(Field::Tax).trimmed()), sale.header.taxrate, dec);
    m_host.setField(Field::Total, (tax + amount).toString(dec.amo));
    if (shown >= 0)
        sale.current = shown;
    else
        sale.goLast();
    m_host.refreshScreen();
    m_host.refreshLines();
    m_host.focusLinesColumn(1);
    m_host.focusLinesColumn(2);
    return true;
}

// --- tapointbtn ---------------------------------------------------------------

TastePager::TastePager(SalesHost &host) : m_host(host) {}

void TastePager::clear(PanelView &panel)
{
    // The looks are reset here because the filler styles only buttons that get a row and
    // clearButton() leaves the look alone; a short page would keep colours of the page before.
    PanelEngine::clear(panel);
    const DefaultLooks d = m_host.looks();
    setPlainLooks(panel, d, d.menuColor);
}

FillButton TastePager::filler(PanelView &panel)
{
    return [this, &panel](int number, const db::Cursor &row) {
        auto *b = dynamic_cast<TasteSlot *>(panel.panelButton(number));
        if (!b)
            return;
        // tstfont stands for all three look columns: when the rows lack it, the two colours are
        // not read either.
        const bool hasFont = row.columnIndex(u"tstfont") >= 0;
        b->setLook(lookC(m_host.settings(), m_host.looks(), m_host.looks().menuColor, hasFont,
                         hasFont ? num(row, "tstbcolor").toLongLong() : 0, hasFont ? txt(row, "tstfont") : QString(),
                         hasFont ? num(row, "tstcolor").toLongLong() : 0));
        TasteState &t = b->taste();
        t.pshowname = txt(row, "taname").trimmed();
        t.ptasteno = txt(row, "tasteno");
        t.paddprice = num(row, "taprice");
        const QString &codes = m_host.selection().tasteCodes;
        t.pselect = !codes.trimmed().isEmpty() && hasTaste(codes, t.ptasteno);
        b->refresh();
    };
}

bool TastePager::fillFirst()
{
    PanelView *p = m_host.panel(kTastes);
    if (!p)
        return true;
    clear(*p);
    return PanelEngine(m_host.data()).fillFirst(*p, m_host.pages(kTastes), {u"taste"_qs, {}, {u"tasteno"_qs}}, 0,
                                                filler(*p));
}

bool TastePager::back()
{
    PanelView *p = m_host.panel(kTastes);
    if (!p)
        return true;
    clear(*p);
    if (!PanelEngine(m_host.data()).back(*p, m_host.pages(kTastes), {u"taste"_qs, {}, {u"tasteno"_qs}}, filler(*p)))
        return false;
    m_host.refreshScreen();
    return true;
}

bool TastePager::next()
{
    PanelView *p = m_host.panel(kTastes);
    if (!p)
        return true;
    clear(*p);
    return PanelEngine(m_host.data()).next(*p, m_host.pages(kTastes), {u"taste"_qs, {}, {u"tasteno"_qs}}, filler(*p));
}

// --- gflavbtn -----------------------------------------------------------------

bool FlavorSheet::fill()
{
    // Asks for no more rows than there are buttons, and the loop checks the count again. Marks
    // come from codes, so a list set before the call shows as chosen. Buttons past the last row
    // keep their state.
    auto rows = m_host.data().selectLocal(u"taste", {}, {u"tasteno"_qs}, int(buttons.size()));
    if (!rows)
        return false;
    int i = 0;
    for (rows->first(); !rows->eof() && i < buttons.size(); rows->skip(), ++i) {
        TasteState &t = buttons[i]->taste();
        t = {txt(*rows, "tasteno"), txt(*rows, "taname").trimmed(), num(*rows, "taprice"), hasTaste(codes, txt(*rows, "tasteno"))};
        buttons[i]->refresh();
    }
    return true;
}

bool FlavorSheet::touch(TasteState &touched)
{
    touched.pselect = !touched.pselect;
    codes = toggleTaste(codes, touched.ptasteno, touched.pselect);
    for (TasteSlot *b : buttons) {
        b->taste().pselect = !codes.trimmed().isEmpty() && hasTaste(codes, b->taste().ptasteno);
        b->refresh();
    }
    const auto summary = summarizeTastes(m_host.data(), codes, true);
    if (!summary)
        return false;
    names = summary->names;
    addprice = summary->total;
    return true;
}

// --- widget -------------------------------------------------------------------

TasteButton::TasteButton(SalesHost &host, Kind kind, FlavorSheet *sheet, QWidget *parent)
    : QFrame(parent), m_host(host), m_kind(kind), m_sheet(sheet)
{
    setObjectName(kind == Screen ? u"tamenubtn"_qs : u"gflavbtn"_qs);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(kind == Screen ? 3 : 2);
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    selimg = new QLabel(u"✔"_qs, this);
    selimg->setObjectName(u"selimg"_qs);
    selimg->setAlignment(Qt::AlignLeft);
    gname = buttonCaption(this);
    gprice = new QLineEdit(this);
    gprice->setObjectName(u"gprice"_qs);
    gprice->setEnabled(false);
    gprice->setFrame(false);
    gprice->setAlignment(Qt::AlignRight);
    QPalette p = gprice->palette();
    // The edit is disabled, so the colour has to go to the Disabled group to let the button's own
    // colour show through.
    p.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    gprice->setPalette(p);
    lay->addWidget(selimg);
    lay->addWidget(gname, 1);
    lay->addWidget(gprice);
    // A press on the texts falls through to the frame, whose release handler does the touch.
    for (QWidget *w : {static_cast<QWidget *>(selimg), static_cast<QWidget *>(gname), static_cast<QWidget *>(gprice)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

void TasteButton::refresh()
{
    const int pri = m_host.settings().decimals().pri;
    gprice->setText(m_state.paddprice.isZero() ? QString() : u'+' + m_state.paddprice.round(pri).toString(pri));
    gname->setText(m_state.pshowname);
    setFrameShadow(m_state.pselect ? QFrame::Sunken : QFrame::Raised);
    selimg->setVisible(m_state.pselect);
    // Only the family changes; size and weight stay. The pager calls setLook() before refresh(),
    // so the family set here comes last.
    if (m_host.settings().english())
        for (QWidget *w : {static_cast<QWidget *>(gname), static_cast<QWidget *>(gprice)}) {
            QFont f = w->font();
            f.setFamily(u"Arial"_qs);
            w->setFont(f);
        }
}

void TasteButton::clearButton()
{
    m_state = {};
    refresh();
}

void TasteButton::setLook(const Look &look) { applyLook(this, gname, {gprice}, look); }

bool TasteButton::touch()
{
    // The handler flips pselect, so the refresh below is needed even when it fails or the button
    // is on no panel. A dialog button without a sheet returns false.
    const bool ok = m_kind == Screen ? TasteTouch(m_host).run(m_state) : (m_sheet && m_sheet->touch(m_state));
    refresh();
    return ok;
}

void TasteButton::clickCaption()
{
    setFrameShadow(QFrame::Sunken);
    refresh();
}

void TasteButton::mouseReleaseEvent(QMouseEvent *e)
{
    // Sliding off the button before letting go cancels the touch.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        touch();
    QFrame::mouseReleaseEvent(e);
}

} // namespace qevra::touch
