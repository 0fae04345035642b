#pragma once
// A 0/1 grid column shown as a check box; a click toggles it while the grid
// can be typed into (the click writes 1 or 0).
#include <QStyledItemDelegate>

namespace qevra::ui {

class CheckDelegate : public QStyledItemDelegate {
public:
    // When a cell's value counts as ticked.
    using Marked = bool (*)(const QVariant &value);
    static bool isOne(const QVariant &value);     // exactly 1
    static bool nonZero(const QVariant &value);   // any number but zero
    explicit CheckDelegate(QObject *parent, Marked marked = isOne);

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
    bool editorEvent(QEvent *e, QAbstractItemModel *model, const QStyleOptionViewItem &, const QModelIndex &index) override;

private:
    Marked m_marked;
};

} // namespace qevra::ui
