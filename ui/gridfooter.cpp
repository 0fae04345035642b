/*
 * Lays out a row of boxes so that each stands under its grid column. Changes of the header, the
 * scroll bar, the viewport or the footer itself all end in arrange(), which works out every
 * position afresh from the header's current state, so no positions are stored between calls.
 * Header and viewport changes reach it through a zero timer, scrolling and the footer's own
 * resizing directly.
 */
#include "ui/gridfooter.h"

#include "ui/xbrowse.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace qevra::ui {

GridFooter::GridFooter(XBrowse *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    QHeaderView *header = grid->Grid1->horizontalHeader();
    // Queued: the header has its new section positions once it has handled the change.
    auto later = [this] { QTimer::singleShot(0, this, &GridFooter::arrange); };
    connect(header, &QHeaderView::sectionResized, this, later);
    connect(header, &QHeaderView::sectionMoved, this, later);
    connect(header, &QHeaderView::geometriesChanged, this, later);
    connect(grid->Grid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::arrange);
    grid->Grid1->viewport()->installEventFilter(this);
}

void GridFooter::setCaption(QWidget *caption)
{
    m_caption = caption;
    caption->setParent(this);
    arrange();
}

void GridFooter::addBox(int column, QWidget *box)
{
    // Boxes may be added in any column order; arrange() finds the leftmost shown one itself.
    box->setParent(this);
    m_boxes.append({column, box});
    arrange();
}

QSize GridFooter::sizeHint() const
{
    int h = 0;
    for (const auto &[column, box] : m_boxes)
        h = std::max(h, box->sizeHint().height());
    if (m_caption)
        h = std::max(h, m_caption->sizeHint().height());
    // The width is 0, so the footer asks for no width of its own; the height is that of the
    // tallest box or the caption.
    return {0, h};
}

QSize GridFooter::minimumSizeHint() const { return sizeHint(); }

void GridFooter::arrange()
{
    const QTableView *view = m_grid->Grid1;
    const QHeaderView *header = view->horizontalHeader();
    QWidget *viewport = view->viewport();
    // The viewport's edges in the footer.
    const int left = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))).x();
    const int right = left + viewport->width();
    const int h = height();
    // With no box shown this stays at the right edge, and the caption stands there.
    int firstBox = right;
    for (const auto &[column, box] : m_boxes) {
        const int logical = column - 1;
        const int x = left + header->sectionViewportPosition(logical);
        const int w = header->sectionSize(logical);
        const int from = std::max(x, left), to = std::min(x + w, right);
        // At least half of the column must be in view. With a viewport 300 wide, a column 100 wide
        // at x 250 shows 50 and keeps a box of that width; at x 251 it shows 49 and the box is
        // hidden.
        const bool shown = logical < header->count() && !header->isSectionHidden(logical) && w > 0 && to - from >= w / 2;
        box->setVisible(shown);
        if (!shown)
            continue;
        box->setGeometry(from, 0, to - from, h);
        firstBox = std::min(firstBox, from);
    }
    if (m_caption) {
        // The caption ends 2 pixels before the first box and is cut when room is short: with the
        // box at 50 and a hint of 80 it gets 48 pixels from x 0.
        const int w = std::max(0, std::min(m_caption->sizeHint().width(), firstBox - 2));
        m_caption->setGeometry(std::max(0, firstBox - w - 2), 0, w, h);
        m_caption->setVisible(w > 0);
    }
}

bool GridFooter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        QTimer::singleShot(0, this, &GridFooter::arrange);
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void GridFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void GridFooter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange();
}

} // namespace qevra::ui
