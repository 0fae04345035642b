/*
 * Draws a touch button and turns a touch into a fill of the window's panel. A transparent widget
 * lies over the label and catches the mouse; the event filter turns a left release on it into
 * clickShape(), then emits touched(). The fill buttons override clickShape() to press the button
 * and call the TasteSheetFill they were given, which is not owned and must outlive its use here.
 */
#include "ui/groupbuttons.h"

#include "runtime/cp950.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace qevra::ui {

// The key field holds 20 code-page-950 bytes.
QString tasteSheetKey(const QString &ptsgsno) { return cp950::padRight(ptsgsno, 20); }

GroupButtonBase::GroupButtonBase(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    // Needed for the Window colour set in setPressed() to be painted.
    setAutoFillBackground(true);
    gname = new QLabel(this);
    gname->setObjectName(QStringLiteral("gname"));
    gname->setWordWrap(true);
    gname->setAlignment(Qt::AlignCenter);
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAttribute(Qt::WA_NoSystemBackground);
    Shape1->installEventFilter(this);
    // Shape1 must lie above the label, or the label would be hit first.
    Shape1->raise();
    setMinimumSize(80, 60);
    setPressed(false);
}

void GroupButtonBase::refreshCaption() { gname->setText(data.pgoodname.trimmed()); }

void GroupButtonBase::setPressed(bool pressed)
{
    m_pressed = pressed;
    setFrameShadow(pressed ? QFrame::Sunken : QFrame::Raised);
    QPalette p = palette();
    p.setColor(QPalette::Window, pressed ? QColor(255, 214, 153) : QColor(236, 233, 216));
    setPalette(p);
    update();
}

// A touch always ends in the pressed look; raising the button again takes a call of
// setPressed(false).
void GroupButtonBase::clickLabel() { setPressed(true); }

void GroupButtonBase::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect inner = contentsRect();
    gname->setGeometry(inner.adjusted(2, 2, -2, -2));
    Shape1->setGeometry(inner);
}

bool GroupButtonBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Shape1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        clickShape();
        // Emitted after clickShape(), so a slot that asks a fill button for lastFill() gets the
        // result of this touch.
        emit touched();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TasteFillButton::clickShape()
{
    clickLabel();
    // Without a fill object the result is false, and an earlier true does not linger.
    m_lastFill = m_fill && m_fill->fillTasteSheet(tasteSheetKey(data.ptsgsno), data);
}

GMenuBtnO::GMenuBtnO(QWidget *parent) : TasteFillButton(parent) { setObjectName(QStringLiteral("gmenubtno")); }

GMenuBtnP::GMenuBtnP(QWidget *parent) : TasteFillButton(parent)
{
    setObjectName(QStringLiteral("gmenubtnp"));
    data.ptsgsno = QString(20, u' ');
}

} // namespace qevra::ui
