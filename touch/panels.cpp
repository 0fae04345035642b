/*
 * Pages database rows through a fixed set of buttons and works out how those buttons look. The
 * engine keeps no page state: the caller passes a PageCounter, which fillFirst() sets from the row
 * count and the paging calls then move within its limits. It reaches the widgets through
 * PanelView, while the caller's fill function writes a row to its button. The look rules merge a
 * row's colours and font with defaults and settings into a Look, which applyLook() paints with
 * fallbacks of its own.
 */
#include "touch/panels.h"
#include "runtime/msgbox.h"
#include "touch/host.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace qevra::touch {

namespace {

// Up to `per` buttons, one a row of `c` from its first; `pager` before each.
void showRows(PanelView &panel, db::Cursor &c, int per, const FillButton &fill, const std::function<void()> &pager)
{
    // Buttons are numbered from 1. The pager call sits inside the loop, so an empty result shows
    // no pager. With two or more buttons `per` is below their count, which leaves the last one
    // free for the pager.
    int b = 0;
    for (c.first(); !c.eof() && b < per; c.skip()) {
        ++b;
        pager();
        fill(b, c);
        panel.showButton(b, true);
    }
}

} // namespace

void PanelEngine::clear(PanelView &panel)
{
    panel.setPagerVisible(false);
    for (int i = 1; i <= panel.buttonCount(); ++i) {
        panel.showButton(i, false);
        panel.clearButton(i);
    }
}

void setPlainLooks(PanelView &panel, const DefaultLooks &looks, qint64 colour)
{
    Look plain;
    plain.background = rgbColor(colour);
    plain.fontName = looks.fontName;
    plain.fontSize = looks.fontSize;
    for (int i = 1; i <= panel.buttonCount(); ++i)
        if (PanelButton *b = panel.panelButton(i))
            b->setLook(plain);
}

bool PanelEngine::fillFirst(PanelView &panel, PageCounter &pages, const RowSource &rows, int mode,
                            const FillButton &fill)
{
    clear(panel);
    const auto n = m_data.count(rows.table, rows.where);
    if (!n) {
        msgbox(channelMessage());
        return false;
    }
    const int per = capacity(panel);
    // Rounds up: ten buttons give nine rows a page, so 19 rows make (19 + 8) / 9 = 3 pages. No
    // rows give 0 pages with current 1, and next() then stays at 1.
    pages.pages = (*n + per - 1) / per;
    pages.current = 1;
    auto c = m_data.select(rows.table, rows.where, rows.order, per);
    if (!c) {
        msgbox(channelMessage());
        return false;
    }
    showRows(panel, *c, per, fill, [&] {
        if (pages.pages > 1) {
            panel.setPagerVisible(true);
            panel.setPagerMode(mode);
        }
    });
    return true;
}

// With nine rows a page, page 3 skips 18 rows; a page below 1 is read as page 1. The pager's mode
// is not set here but stands from fillFirst(), which has to come first.
bool PanelEngine::showPage(PanelView &panel, int page, const RowSource &rows, const FillButton &fill)
{
    const int per = capacity(panel);
    // The rows of the earlier pages are skipped by the read itself.
    auto c = m_data.select(rows.table, rows.where, rows.order, per, per * (std::max(page, 1) - 1));
    if (!c) {
        msgbox(channelMessage());
        return false;
    }
    showRows(panel, *c, per, fill, [&] { panel.setPagerVisible(true); });
    return true;
}

// On the first page the counter stays and the same page is read again; next() does likewise on the
// last.
bool PanelEngine::back(PanelView &panel, PageCounter &pages, const RowSource &rows, const FillButton &fill)
{
    clear(panel);
    if (pages.current > 1)
        --pages.current;
    return showPage(panel, pages.current, rows, fill);
}

bool PanelEngine::next(PanelView &panel, PageCounter &pages, const RowSource &rows, const FillButton &fill)
{
    clear(panel);
    if (pages.current < pages.pages)
        ++pages.current;
    return showPage(panel, pages.current, rows, fill);
}

// 255 gives pure red and 16711680 pure blue. Zero and negative numbers give an invalid colour,
// which applyLook() replaces with its fallback for the background and black for the caption.
QColor rgbColor(qint64 value)
{
    if (value <= 0)
        return {};
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// "Arial,12," splits into three parts and gives Arial at 12, while "Arial,12" has two and gives
// Arial with size 0. A size that is not a number also becomes 0, which applyFont() passes over.
FontSpec parseFontString(const QString &text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(u',');
    FontSpec f;
    if (parts.size() < 2)
        return f;
    f.name = parts[0].trimmed();
    if (parts.size() >= 3)
        f.size = parts[1].trimmed().toDouble();
    return f;
}

void applyLook(QWidget *frame, QLabel *caption, const QList<QLineEdit *> &boxes, const Look &look, const QColor &fallback)
{
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, look.background.isValid() ? look.background : fallback);
    frame->setPalette(p);
    const QColor text = look.caption.isValid() ? look.caption : QColor(Qt::black);
    QPalette lp = caption->palette();
    lp.setColor(QPalette::WindowText, text);
    caption->setPalette(lp);
    for (QLineEdit *box : boxes) {
        QPalette bp = box->palette();
        // goodsFace() disables its boxes, so their text is drawn from the Disabled colour group
        // and the caption's colour has to be set there.
        bp.setColor(QPalette::Disabled, QPalette::Text, text);
        box->setPalette(bp);
    }
    QFont f = caption->font();
    // An empty name or a zero size leaves that part of the caption's current font as it is.
    if (!look.fontName.isEmpty())
        f.setFamily(look.fontName);
    if (look.fontSize > 0)
        f.setPointSizeF(look.fontSize);
    caption->setFont(f);
}

QLabel *buttonCaption(QWidget *button)
{
    auto *l = new QLabel(button);
    l->setObjectName(u"gname"_qs);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

GoodsFace goodsFace(QFrame *button, QFrame::Shape shape)
{
    button->setFrameStyle(shape | QFrame::Raised);
    button->setLineWidth(3);
    // Without this the frame would not paint the Window colour that applyLook() sets.
    button->setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(button);
    lay->setContentsMargins(4, 4, 4, 4);
    GoodsFace f{buttonCaption(button), new QLineEdit(button), new QLineEdit(button)};
    f.note->setObjectName(u"gnote"_qs);
    f.price->setObjectName(u"gprice"_qs);
    f.price->setAlignment(Qt::AlignRight);
    for (QLineEdit *box : {f.note, f.price}) {
        box->setEnabled(false);
        box->setFrame(false);
        QPalette p = box->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
        box->setPalette(p);
    }
    lay->addWidget(f.name, 1);
    lay->addWidget(f.note);
    lay->addWidget(f.price);
    return f;
}

void applyFont(Look &look, const QString &fontString)
{
    const FontSpec f = parseFontString(fontString);
    if (!f.name.isEmpty())
        look.fontName = f.name;
    if (f.size > 0)
        look.fontSize = f.size;
}

// If the setting matches, the row's own look counts: a zero `back` falls to itemColor, and an
// empty font leaves name and size unset, so applyLook() keeps the widget's font. Otherwise the
// row's values are ignored.
Look lookA(const TouchSettings &s, const DefaultLooks &d, qint64 back, const QString &font, qint64 caption)
{
    Look l;
    if (s.is(u'6', 55, u"1")) {
        l.background = rgbColor(back ? back : d.itemColor);
        applyFont(l, font);
        if (caption)
            l.caption = rgbColor(caption);
        return l;
    }
    l.fontName = d.fontName;
    l.fontSize = d.fontSize;
    l.background = rgbColor(d.itemColor);
    return l;
}

// With fontMark "1" the row overrides piece by piece: a zero colour keeps the panel's background
// or the black caption, and a blank font falls back to fontString. With another mark the row's
// values are ignored.
Look lookB(const DefaultLooks &d, qint64 panelDefault, qint64 back, const QString &font, qint64 caption)
{
    Look l;
    l.background = rgbColor(panelDefault);
    if (d.fontMark == u"1") {
        if (caption)
            l.caption = rgbColor(caption);
        if (back)
            l.background = rgbColor(back);
        applyFont(l, font.trimmed().isEmpty() ? d.fontString : font);
        return l;
    }
    l.fontName = d.fontName;
    l.fontSize = d.fontSize;
    return l;
}

// The first test can end the work with the panel's background alone and no font set. After it, 137
// guards the row's background, and 138 guards caption colour and font together.
Look lookC(const TouchSettings &s, const DefaultLooks &d, qint64 panelDefault, bool hasFont, qint64 back,
           const QString &font, qint64 caption)
{
    Look l;
    l.background = rgbColor(panelDefault);
    if (!hasFont || s.is(u'8', 136, u"0"))
        return l;
    if (!s.is(u'8', 137, u"0") && back)
        l.background = rgbColor(back);
    if (!s.is(u'8', 138, u"0")) {
        if (caption)
            l.caption = rgbColor(caption);
        applyFont(l, font.trimmed().isEmpty() ? d.fontString : font);
    }
    return l;
}

PagerWidget::PagerWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"point1"_qs);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_back = new QPushButton(u"上頁"_qs, this);
    m_back->setObjectName(u"backbtn"_qs);
    m_next = new QPushButton(u"下頁"_qs, this);
    m_next->setObjectName(u"nextbtn"_qs);
    for (QPushButton *b : {m_back, m_next}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        lay->addWidget(b);
    }
    // The mode is read at the click, so a later setMode() takes effect without connecting again.
    connect(m_back, &QPushButton::clicked, this, [this] { emit backClicked(m_mode); });
    connect(m_next, &QPushButton::clicked, this, [this] { emit nextClicked(m_mode); });
}

void PagerWidget::setEnglish(bool on)
{
    m_back->setText(on ? u"PgUp"_qs : u"上頁"_qs);
    m_next->setText(on ? u"PgDn"_qs : u"下頁"_qs);
    QFont f = m_back->font();
    f.setBold(on);
    if (on)
        f.setFamily(u"Arial"_qs);
    m_back->setFont(f);
    m_next->setFont(f);
}

PanelWidget::PanelWidget(const QString &prefix, int count, int columns, const Factory &make, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(4);
    for (int i = 1; i <= count; ++i) {
        QWidget *b = make(i, this);
        b->setObjectName(prefix + QString::number(i));
        grid->addWidget(b, (i - 1) / columns, (i - 1) % columns);
        m_buttons << b;
    }
    m_pager = new PagerWidget(this);
    // The pager shares the last button's cell: with 10 buttons in 5 columns both sit at row 1,
    // column 4. `count` and `columns` must be at least 1 for this sum.
    grid->addWidget(m_pager, (count - 1) / columns, (count - 1) % columns);
    m_pager->hide();
}

void PanelWidget::clearButton(int number)
{
    if (auto *b = dynamic_cast<PanelButton *>(button(number)))
        b->clearButton();
}

void PanelWidget::showButton(int number, bool visible)
{
    if (QWidget *b = button(number)) {
        // The last button's place is the pager's while it is shown.
        b->setVisible(visible);
        // A hidden button keeps its space, so a page with few rows does not shift the grid.
        QSizePolicy p = b->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        b->setSizePolicy(p);
    }
}

// Hiding the pager does not bring the last button back; that takes a showButton() call.
void PanelWidget::setPagerVisible(bool visible)
{
    m_pager->setVisible(visible);
    if (visible && !m_buttons.isEmpty())
        m_buttons.last()->hide();
}

} // namespace qevra::touch
