#pragma once
// A row under a grid whose boxes stand under the columns they belong to (the
// totals of a slip's lines): each box as wide as its column, following the
// columns' widths, their hiding and the grid's scrolling; a box whose column
// is scrolled out of the grid is hidden. The caption stands under the
// columns before the first box.
//
//   auto *totals = new GridFooter(grid, page);
//   totals->setCaption(new SLabel(u"合        計"_s, totals));
//   totals->addBox(3, workdayTotal);      // under the grid's third column
//   pageLayout->addWidget(totals);
#include <QList>
#include <QPair>
#include <QWidget>

namespace qevra::ui {

class XBrowse;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(XBrowse *grid, QWidget *parent = nullptr);
    void setCaption(QWidget *caption);
    // `column` 1-based; the box becomes the footer's child.
    void addBox(int column, QWidget *box);
    // Places the caption and the boxes under their columns now.
    void arrange();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    XBrowse *m_grid;
    QWidget *m_caption = nullptr;
    QList<QPair<int, QWidget *>> m_boxes;
};

} // namespace qevra::ui
