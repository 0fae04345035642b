/*
 * Builds a goods button's child widgets for its kind, fills them from stored properties and host
 * settings, and turns a left press into that kind's sale touch. The kind splits the code into
 * picture and text layouts, which share some member names but use them differently. Storing new
 * properties changes nothing on screen: refresh() copies them into the widgets, sets what is
 * visible and then lays the widgets out. A touch builds a new handler on the host and gives it
 * just the goods number, so the price and name shown here are display only.
 */
#include "touch/goodsbtn.h"
#include "touch/retailbtn.h"
#include "touch/serverbtn.h"
#include "touch/simplebtn.h"
#include "touch/totals.h"
#include "touch/weighbtn.h"
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>

namespace qevra::touch {

namespace {

// The box is disabled so that nobody can type in it. A disabled box is painted from the palette's
// Disabled group, so the dark text and transparent base are set there; other groups would have no
// effect.
QLineEdit *displayBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEnabled(false);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(20, 20, 20));
    p.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    box->setPalette(p);
    return box;
}

// An invalid colour gives a frame that paints no background, used for the overlays that cover the
// whole button.
QFrame *shape(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(QFrame::NoFrame);
    f->setAutoFillBackground(colour.isValid());
    if (colour.isValid()) {
        QPalette p = f->palette();
        p.setColor(QPalette::Window, colour);
        f->setPalette(p);
    }
    return f;
}

} // namespace

// The kind never changes afterwards, so neither does the set of children. Text kinds leave
// m_image, m_shape2 and m_shape3 null; code using them must stay behind textButton(). The host is
// kept by reference, must outlive the button, and is already asked for settings here.
RetailGoodsButton::RetailGoodsButton(SalesHost &host, Kind kind, QWidget *parent)
    : QFrame(parent), m_host(host), m_kind(kind)
{
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xEF, 0xE2));
    setPalette(p);
    setMinimumSize(96, 96);
    if (!textButton()) {
        m_image = new QLabel(this);
        m_image->setObjectName(u"Image1"_qs);
        m_image->setScaledContents(true); // stretched, proportions not kept
        m_label = new QLabel(this);
        m_label->setObjectName(u"Slabel1"_qs);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        QFont f = m_label->font();
        f.setPointSize(13);
        m_label->setFont(f);
        m_shape1 = shape(this, u"Shape1"_qs, QColor(0xFF, 0xE0, 0x8A));
        m_box1 = displayBox(this, u"Stextbox1"_qs);
        m_shape2 = shape(this, u"Shape2"_qs, QColor(0xFF, 0xFF, 0xFF));
        m_box2 = displayBox(this, u"Stextbox2"_qs);
        m_shape3 = shape(this, u"Shape3"_qs, QColor());
        // place() raises this frame over the whole button, so mouse events have to pass through
        // it.
        m_shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        m_label = new QLabel(this);
        m_label->setObjectName(u"Slabel1"_qs);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        m_box2 = displayBox(this, u"Stextbox2"_qs);
        // In text kinds Shape1 is the full-size touch area, not the price strip; its visibility
        // tells touch() whether the slot is filled.
        m_shape1 = shape(this, u"Shape1"_qs, QColor());
        m_shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_box1 = displayBox(this, u"Stextbox1"_qs);
    }
    // Init of the price box: the unit-price picture.
    m_box1->setProperty("picture", host.settings().decimals().pricePicture());
    refresh();
}

// Gives null for a name the kind doesn't have, such as Image1 on a text button.
QWidget *RetailGoodsButton::member(QStringView name) const
{
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void RetailGoodsButton::refresh()
{
    if (textButton())
        refreshText();
    else
        refreshPicture();
    place();
}

void RetailGoodsButton::refreshPicture()
{
    const Decimals dec = m_host.settings().decimals();
    m_label->setText(m_p.pgoodname);
    m_box2->setText(m_p.pgoodname);
    m_box1->setText(m_p.pprice.round(dec.pri).toString(dec.pri));
    m_showpic = m_host.showPictures();
    m_showpri = m_host.showPrices();
    // The name has one place at a time: the bottom strip when pictures are on, otherwise the large
    // label.
    m_showname = m_showpic;
    // Drops the previous goods' picture, as the button is reused for other goods.
    m_image->clear();
    if (m_showpic) {
        m_label->hide();
        const QString path = m_p.ppath.trimmed();
        QPixmap picture;
        // With a blank path or a missing or unreadable file the pixmap stays null: the image is
        // hidden and the name strip still identifies the goods.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            picture.load(path);
        m_image->setVisible(!picture.isNull());
        if (!picture.isNull())
            m_image->setPixmap(picture);
    } else {
        m_label->show();
        m_image->hide();
    }
    m_shape1->setVisible(m_showpri);
    m_box1->setVisible(m_showpri && !m_p.pprice.isZero());
    m_shape2->setVisible(m_showname);
    m_box2->setVisible(m_showname);
    // Must come last, since the calls above would show the widgets of an empty slot again. A
    // number of only spaces counts as empty.
    if (m_p.pgoodno.trimmed().isEmpty())
        for (QWidget *w : {static_cast<QWidget *>(m_shape1), static_cast<QWidget *>(m_shape2),
                           static_cast<QWidget *>(m_box1), static_cast<QWidget *>(m_box2),
                           static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_label)})
            w->hide();
}

void RetailGoodsButton::refreshText()
{
    const Decimals dec = m_host.settings().decimals();
    m_label->setText(m_p.pgoodname);
    // The name's size, setting 3/91 (2), 0 meaning 12: on the button's own
    // label, so that a panel without a label of that name needs nothing.
    const int size = m_host.settings().number(u'3', 91, 2);
    QFont f = m_label->font();
    f.setPointSize(size > 0 ? size : 12);
    m_label->setFont(f);
    // Points use the quantity decimals, minutes none; zero leaves the box blank.
    if (m_kind == Kind::Points)
        m_box1->setText(m_p.ppoint.isZero() ? QString() : pole::trimmed(pole::number(m_p.ppoint, 13, dec.qty)));
    else
        m_box1->setText(m_p.ptunitqty.isZero() ? QString() : pole::trimmed(pole::number(m_p.ptunitqty, 10, 0)));
    m_box2->setText(m_p.pprice.isZero() ? QString() : pole::trimmed(pole::number(m_p.pprice, 14, dec.pri)));
    const bool on = !m_p.pgoodno.trimmed().isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(m_shape1), static_cast<QWidget *>(m_box1),
                       static_cast<QWidget *>(m_box2), static_cast<QWidget *>(m_label)})
        w->setVisible(on);
}

void RetailGoodsButton::place()
{
    const int w = width(), h = height();
    // A strip is a fifth of the height but at least 20 pixels. At height 96, 96 / 5 = 19 becomes
    // 20: the picture gets 76, while a text button's name gets 56 above two strips.
    const int row = std::max(20, h / 5);
    if (!textButton()) {
        m_image->setGeometry(0, 0, w, h - row);
        m_label->setGeometry(4, 0, w - 8, h - row);
        m_shape1->setGeometry(0, 0, w, row);
        m_box1->setGeometry(0, 0, w, row);
        m_shape2->setGeometry(0, h - row, w, row);
        m_box2->setGeometry(0, h - row, w, row);
        if (!m_showname) { // the name fills the button, the price on top
            m_label->setGeometry(4, row, w - 8, h - row);
        }
        m_shape3->setGeometry(0, 0, w, h);
        m_shape3->raise();
    } else {
        m_label->setGeometry(4, 0, w - 8, h - 2 * row);
        m_box2->setGeometry(0, h - 2 * row, w, row);
        m_box1->setGeometry(0, h - row, w, row);
        m_shape1->setGeometry(0, 0, w, h);
        m_box1->raise();
    }
}

// The layout is computed from the current size, so each resize has to repeat it.
void RetailGoodsButton::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    place();
}

bool RetailGoodsButton::touch()
{
    // An empty text slot has no touch shape.
    if (textButton() && !m_shape1->isVisibleTo(this))
        return false;
    const QString code = m_p.pgoodno;
    // There is no default case; the final return is reached only by a value outside the enum.
    switch (m_kind) {
    case Kind::Retail: return RetailTouch(m_host).run(code);
    case Kind::Server: return ServerRetailTouch(m_host).run(code);
    case Kind::Rental: return RentalTouch(m_host).run(code);
    case Kind::Entry: return GoodsEntryTouch(m_host).run(code);
    case Kind::Points: return UnitTouch(m_host, UnitTouch::Kind::Points).run(code);
    case Kind::Timed: return UnitTouch(m_host, UnitTouch::Kind::Timed).run(code);
    case Kind::Weighing: return WeighingTouch(m_host).run(code);
    case Kind::Process: return WeighingTouch(m_host, WeighingTouch::Kind::Process).run(code);
    }
    return false;
}

// The touch's result is dropped, and the base handler still gets the press, whichever button it
// was.
void RetailGoodsButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        touch();
    QFrame::mousePressEvent(e);
}

} // namespace qevra::touch
