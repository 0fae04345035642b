/*
 * Turns enter and leave events into repaints, and the release of the left button over the box into
 * a call of onClick.
 */
#include "shell/clickbox.h"

#include <QMouseEvent>

namespace qevra::shell {

ClickBox::ClickBox(const QString &objectName, QString caption, QWidget *parent)
    : QWidget(parent), m_caption(std::move(caption))
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_caption);
}

void ClickBox::enterEvent(QEnterEvent *) { update(); }

void ClickBox::leaveEvent(QEvent *) { update(); }

void ClickBox::mouseReleaseEvent(QMouseEvent *e)
{
    // Dragging off the box before releasing cancels the click; an unset onClick is skipped.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick();
}

} // namespace qevra::shell
