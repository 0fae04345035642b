#pragma once
// A read-only grid column whose text is drawn from its row: a name looked up
// by the code in another column, or an amount computed from others.
//
//   g->setItemDelegateForColumn(1, new ui::TextDelegate(g, [&names](const QModelIndex &i) {
//       return names.value(i.siblingAtColumn(0).data().toString().trimmed());
//   }));
#include <QStyledItemDelegate>

#include <functional>

namespace qevra::ui {

class TextDelegate : public QStyledItemDelegate {
public:
    TextDelegate(QObject *parent, std::function<QString(const QModelIndex &)> text)
        : QStyledItemDelegate(parent), m_text(std::move(text))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = m_text(index);
    }

private:
    std::function<QString(const QModelIndex &)> m_text;
};

} // namespace qevra::ui
