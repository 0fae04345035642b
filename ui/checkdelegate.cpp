/*
 * Draws a grid cell as a centred check box and toggles it on a mouse release, writing straight to
 * the model without an editor; the same m_marked function decides both what is drawn and what a
 * click writes.
 */
#include "ui/checkdelegate.h"

#include "runtime/formula/value.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace qevra::ui {

bool CheckDelegate::isOne(const QVariant &value) { return value.toInt() == 1; }

bool CheckDelegate::nonZero(const QVariant &value) { return !Value::fromVariant(value).number().isZero(); }

CheckDelegate::CheckDelegate(QObject *parent, Marked marked) : QStyledItemDelegate(parent), m_marked(marked) {}

void CheckDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem bg = option;
    initStyleOption(&bg, index);
    // Leaves the cell's background and selection but not its number.
    bg.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &bg, p);
    QStyleOptionButton box;
    // A row 24 high gives a box of 16, one 14 high a box of 10.
    const int side = std::min(option.rect.height() - 4, 16);
    box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled | (m_marked(index.data(Qt::EditRole)) ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, p);
}

bool CheckDelegate::editorEvent(QEvent *e, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                const QModelIndex &index)
{
    if (e->type() != QEvent::MouseButtonRelease || !(model->flags(index) & Qt::ItemIsEditable))
        return false;
    // With nonZero a 5 counts as ticked and becomes 0; with isOne it is unticked and becomes 1.
    model->setData(index, m_marked(index.data(Qt::EditRole)) ? 0 : 1, Qt::EditRole);
    return true;
}

} // namespace qevra::ui
