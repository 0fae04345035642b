/*
 * Lays a read-only table above an OK and a cancel button and turns a choice into the answer of the
 * window around it. The OK button, a double-click and Enter lead to pick, the other button to
 * cancel. Both write pshowmark and pkeyvalue into the nearest StdForms before they release it,
 * because release emits released() at once and a listener may read the answer there.
 */
#include "ui/showgrid.h"

#include "runtime/cp950.h"

#include "ui/buttonpictures.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace qevra::ui {

ShowGrid::ShowGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Showgrid1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With edit triggers a double-click could open a cell editor, where here it has to pick the
    // row.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid1->horizontalHeader()->setSectionsMovable(false);
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setFixedWidth(14);   // the record mark
    setRowHeight(25);
    setHighlight(true);
    // The filter sees a key press before the table does, which lets Enter pick a row instead of
    // being handled by QTableView.
    Grid1->installEventFilter(this);
    lay->addWidget(Grid1, 1);

    auto *buttons = new QHBoxLayout;
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(buttonPicture(QStringLiteral("kvsure.bmp")));
    Command1->setIconSize(QSize(20, 20));
    Command1->setToolTip(tx(QStringLiteral("確定"), QStringLiteral("OK")));
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setIcon(buttonPicture(QStringLiteral("kvquit.bmp")));
    Command2->setIconSize(QSize(20, 20));
    Command2->setToolTip(tx(QStringLiteral("放棄"), QStringLiteral("Cancel")));
    Command2->setProperty("qevraSkipsCheck", true);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    lay->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &ShowGrid::pick);
    connect(Command2, &QPushButton::clicked, this, &ShowGrid::cancel);
    connect(Grid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The first two columns pick; a double-click in the second moves to the first.
        if (index.column() == 1)
            Grid1->setCurrentIndex(index.siblingAtColumn(0));
        // index is still the cell that was clicked, so a double-click in column 1 passes this test
        // after the current cell has moved to column 0. From column 2 on nothing happens.
        if (index.column() <= 1)
            pick();
    });
}

// A new model leaves the table without a current cell, so the first row is made current here. With
// an empty or null model there is none, which pick and eventFilter allow for.
void ShowGrid::setModel(QAbstractItemModel *model)
{
    Grid1->setModel(model);
    if (model && model->rowCount() > 0)
        Grid1->setCurrentIndex(model->index(0, 0));
}

void ShowGrid::setRowHeight(int pixels)
{
    Grid1->verticalHeader()->setDefaultSectionSize(pixels);
    Grid1->horizontalHeader()->setFixedHeight(pixels);
}

// Switched off, the selected row stays selected but is painted white with black text, so it looks
// like the others. An empty style sheet would bring back the style's own selection colour.
void ShowGrid::setHighlight(bool on)
{
    Grid1->setStyleSheet(on ? QStringLiteral("QTableView { background: rgb(255,255,255); }"
                                             "QTableView::item:selected { background: rgb(128,255,255); color: black; }")
                            : QStringLiteral("QTableView::item:selected { background: rgb(255,255,255); color: black; }"));
}

// Hands the key of the current row to the window and ends it; outside a StdForms nothing happens.
void ShowGrid::pick()
{
    StdForms *form = StdForms::of(this);
    if (!form)
        return;
    QString key;
    if (QAbstractItemModel *m = Grid1->model()) {
        // The key comes from column 0 whichever column is current, and row 0 stands in when there
        // is no current cell.
        const int row = Grid1->currentIndex().isValid() ? Grid1->currentIndex().row() : 0;
        key = m->data(m->index(row, 0)).toString();
    }
    // SelectionWindow::initWindowSet sets this property when its spec asks for padding. Unset it
    // reads as 0, and the key goes back as it is.
    if (const int width = form->property("qevraPadPick").toInt(); width > 0)
        key = cp950::padRight(key, width);
    form->pshowmark = true;
    form->pkeyvalue = key;
    form->release();
}

// NOSHOW also replaces the start value that a selection window put into pkeyvalue at opening, so
// an abandoned pick cannot hand that value back as an answer.
void ShowGrid::cancel()
{
    StdForms *form = StdForms::of(this);
    if (!form)
        return;
    form->pshowmark = false;
    form->pkeyvalue = QStringLiteral("NOSHOW");
    form->release();
}

bool ShowGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Without a current cell column() is -1, so the test covers that case and the first
        // column. In later columns Enter goes on to the table; where it picks, returning true
        // keeps it from the table.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Grid1->currentIndex().column() <= 0) {
            pick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qevra::ui
