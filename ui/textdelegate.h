#pragma once
// Read-only grid columns: a text drawn from its row (a name looked up by the
// code in another column, an amount computed from others) or a fixed caption.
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
    // The text the cell shows.
    QString text(const QModelIndex &index) const { return m_text(index); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = m_text(index);
    }

private:
    std::function<QString(const QModelIndex &)> m_text;
};

// A column showing `lookup` of the value (as edited) in `keyColumn` (0-based)
// of its row.
inline TextDelegate *lookupDelegate(QObject *parent, int keyColumn, std::function<QString(const QString &)> lookup)
{
    return new TextDelegate(parent, [keyColumn, lookup = std::move(lookup)](const QModelIndex &index) {
        return lookup(index.sibling(index.row(), keyColumn).data(Qt::EditRole).toString());
    });
}

// A cell showing a fixed caption, centred (the "瀏灠" button of an attachment line).
class CaptionDelegate : public QStyledItemDelegate {
public:
    CaptionDelegate(QString caption, QObject *parent) : QStyledItemDelegate(parent), m_caption(std::move(caption)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = m_caption;
        option->displayAlignment = Qt::AlignCenter;
    }

private:
    QString m_caption;
};

} // namespace qevra::ui
