/*
 * Builds two windows on StdForms: a modal product notice and a maximised, frameless launcher
 * chart. The notice creates its version and company labels empty in the constructor and fills them
 * in Load. The launcher makes one clickable box per entry of launcherAreas() and keeps them in
 * that order in m_areas. Both layoutAreas and paintEvent depend on this order: the first places
 * the boxes, the second reads their geometry back to draw the arrows between them. Clicks go
 * through host(), which picks the window host when the click happens.
 */
#include "shell/aboutwindow.h"

#include "runtime/runenv.h"
#include "shell/clickbox.h"
#include "shell/functionmap.h"
#include "shell/homerules.h"
#include "shell/homewindow.h"
#include "shell/windowhost.h"
#include "ui/buttonpictures.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace qevra::shell {

namespace {

// Our own picture: the product's emblem, drawn.
QPixmap emblem(int side)
{
    QPixmap pm(side, side);
    // A new QPixmap holds undefined pixels; without this fill the corners outside the circle would
    // show them.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(side * 0.35, side * 0.3, side * 0.8);
    g.setColorAt(0, QColor(120, 170, 240));
    g.setColorAt(1, QColor(25, 55, 120));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    p.setPen(QPen(Qt::white, side * 0.05));
    QFont f;
    // Sizes follow side, so the emblem scales as a whole: for 96 the glyph is int(40.32) = 40
    // pixels high and the circle 92 across.
    f.setPixelSize(int(side * 0.42));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("薪"));
    return pm;
}

} // namespace

AboutWindow::AboutWindow(QWidget *parent) : StdForms(QStringLiteral("versview"), parent)
{
    setWindowTitle(QStringLiteral("軟體版本說明"));
    setWindowModality(Qt::ApplicationModal);
    // A title bar without a close box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    psetbackcolor = 0;
    pxytype = 5;
    pgetkey.clear();
    ppointer.clear();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 244, 250));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(emblem(96));
    // The picture spans rows 0 to 2 beside the three caption and value pairs; the button row below
    // takes row 3 across all three columns.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    auto caption = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color: #29477a; font-weight: bold;"));
        return l;
    };
    grid->addWidget(caption(QStringLiteral("軟體名稱")), 0, 1);
    product = new QLabel(QStringLiteral("人事薪資管理系統"), this);
    product->setObjectName(QStringLiteral("product"));
    grid->addWidget(product, 0, 2);
    grid->addWidget(caption(QStringLiteral("版        序")), 1, 1);
    version = new QLabel(this);
    version->setObjectName(QStringLiteral("version"));
    grid->addWidget(version, 1, 2);
    grid->addWidget(caption(QStringLiteral("授權公司")), 2, 1);
    company = new QLabel(this);
    company->setObjectName(QStringLiteral("company"));
    grid->addWidget(company, 2, 2);
    auto *buttons = new QHBoxLayout;
    adjustbtn = new QPushButton(this);
    adjustbtn->setObjectName(QStringLiteral("adjustbtn"));
    adjustbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsource.bmp")));
    adjustbtn->setFlat(true);
    closebtn = new QPushButton(this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvclose.bmp")));
    closebtn->setIconSize(QSize(32, 32));
    closebtn->setFlat(true);
    closebtn->setToolTip(QStringLiteral("離開"));
    buttons->addWidget(adjustbtn);
    buttons->addStretch(1);
    buttons->addWidget(closebtn);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // Extra width goes to the value column, so the captions stay next to their values when the
    // window grows.
    grid->setColumnStretch(2, 1);
    resize(cellX(60), cellY(12));
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    connect(adjustbtn, &QPushButton::clicked, this, [] { adjustScript(QStringLiteral("scr_versview")); });
}

void AboutWindow::Load()
{
    version->setText(QStringLiteral("Ver ") + run()._xverno);
    // remove() works in place, so it runs on a copy and the run's own title keeps its blanks. Only
    // the plain space character is taken out.
    company->setText(QString(run()._xtitle).remove(u' '));
    // The button is built in any case and only shown or hidden here, so adjustbtn is a valid
    // pointer whatever the marker says.
    adjustbtn->setVisible(adjustMarker(run()));
}

// ------------------------------------------------------------------ launcher

namespace {
constexpr int kColumns = 8;   // eight stages of five areas

// Paints the box itself. The hover colour needs no state of its own: ClickBox calls update() on
// enter and leave, and paintEvent then asks underMouse().
class AreaBox : public ClickBox {
public:
    AreaBox(int n, QString caption, QWidget *parent)
        : ClickBox(QStringLiteral("area%1").arg(n), std::move(caption), parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One pixel is kept free on each side because the 1.3 wide outline is centred on the
        // rectangle's edge and would otherwise be cut off by the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setBrush(underMouse() ? QColor(255, 236, 160) : QColor(255, 255, 255, 235));
        p.setPen(QPen(QColor(40, 70, 130), 1.3));
        p.drawRoundedRect(r, 5, 5);
        p.setPen(QColor(20, 30, 60));
        p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextWordWrap, caption());
    }
};
} // namespace

LauncherWindow::LauncherWindow(QWidget *parent) : StdForms(QStringLiteral("funzq8x6"), parent)
{
    setWindowTitle(QStringLiteral("人事薪資作業流程"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    psetbackcolor = 0;
    pgetkey.clear();
    ppointer.clear();
    const auto areas = launcherAreas();
    for (int i = 0; i < int(areas.size()); ++i) {
        const LauncherArea &a = areas[size_t(i)];
        // Box numbers start at 1 while the table index starts at 0, so the first entry becomes
        // "area1".
        auto *box = new AreaBox(i + 1, QString::fromUtf16(a.caption), this);
        // Holding a by reference is sound because it refers to an element of the static launcher
        // table, not to the local span. run() and host() are called at click time, so a host set
        // after construction is still used.
        box->onClick = [this, &a] { clickLauncherArea(run(), host(), a); };
        m_areas << box;
    }
    m_exit = new ClickLabel(QStringLiteral("離開系統"), this);
    m_exit->setObjectName(QStringLiteral("exitarea"));
    m_exit->setAlignment(Qt::AlignCenter);
    m_exit->setStyleSheet(QStringLiteral("color: white; background: #8b1a1a; border-radius: 4px;"));
    connect(m_exit, &ClickLabel::clicked, this, [this] { host().endEventLoop(); });
    adjustbtn = new QPushButton(this);
    adjustbtn->setObjectName(QStringLiteral("adjustbtn"));
    adjustbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsource.bmp")));
    adjustbtn->setToolTip(QStringLiteral("調整劃面"));
    connect(adjustbtn, &QPushButton::clicked, this, [this] { adjustScript(scriptName(), true); });
    // Resizing comes after the children are made: the resize event leads to layoutAreas, which
    // dereferences m_exit and adjustbtn. This size is the one for the unmaximised state.
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);
}

// Defined here, where WindowHost is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
LauncherWindow::~LauncherWindow() = default;

// A host given through setHost comes first and is not owned. Without one, the first call creates a
// registry host, which m_ownHost keeps for later calls and deletes with the window.
WindowHost &LauncherWindow::host()
{
    if (m_host)
        return *m_host;
    if (!m_ownHost)
        m_ownHost = registryHost();
    return *m_ownHost;
}

void LauncherWindow::resizeEvent(QResizeEvent *event)
{
    StdForms::resizeEvent(event);
    layoutAreas();
}

// Fills the grid column by column, so that successive areas stand below each other. With 40 areas
// there are (40 + 7) / 8 = 5 rows, and index 6 falls in column 1, row 1.
void LauncherWindow::layoutAreas()
{
    const int rows = (int(m_areas.size()) + kColumns - 1) / kColumns;
    const double top = height() * 0.12, colW = width() / double(kColumns);
    // The top 12% is left for the title and the lowest 70 pixels for the exit and adjust buttons.
    // std::max avoids a division by zero when there are no areas.
    const double rowH = (height() - top - 70) / std::max(rows, 1);
    const int w = int(colW * 0.8), h = int(std::min(rowH * 0.6, 60.0));
    for (int i = 0; i < int(m_areas.size()); ++i) {
        const int col = i / rows, row = i % rows;
        // Centres the box in its cell. At 1024 x 700 a cell is 128 x 109.2 and a box 102 x 60, so
        // index 6 lands at x = 141, y = 217.
        m_areas[i]->setGeometry(int(col * colW + (colW - w) / 2), int(top + row * rowH + (rowH - h) / 2), w, h);
    }
    m_exit->setGeometry(width() - 130, height() - 50, 110, 32);
    adjustbtn->setGeometry(20, height() - 50, 36, 32);
}

void LauncherWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(232, 240, 252));
    g.setColorAt(1, QColor(200, 216, 240));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 70, 130));
    p.drawText(QRect(0, 0, width(), int(height() * 0.1)), Qt::AlignCenter, windowTitle());
    // Arrows down each stage and across to the next.
    p.setPen(QPen(QColor(90, 110, 150), 1.6));
    for (int i = 0; i + 1 < int(m_areas.size()); ++i) {
        const QRectF a = m_areas[i]->geometry(), b = m_areas[i + 1]->geometry();
        QList<QPointF> line;
        // Equal left edges mean the same column, since layoutAreas derives x from the column
        // alone. The arrow then runs straight down from one box to the next.
        if (qFuzzyCompare(a.left(), b.left())) {
            line = {QPointF(a.center().x(), a.bottom()), QPointF(b.center().x(), b.top())};
        } else {
            // From the foot of one stage to the head of the next.
            const double midX = (a.right() + b.left()) / 2;
            // Goes out to the middle of the gap, up along it and into the next box. At 1024 x 700,
            // area 5 to area 6 runs (115,575), (128,575), (128,138), (141,138).
            line = {QPointF(a.right(), a.center().y()), QPointF(midX, a.center().y()), QPointF(midX, b.center().y()),
                    QPointF(b.left(), b.center().y())};
        }
        const QPointF to = line.last(), from = line[line.size() - 2];
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line.data(), int(line.size()));
        // The arrowhead is built backwards from the tip: an 8 pixel line along the last segment,
        // turned 25 degrees to either side, gives the two rear corners. setAngle keeps the start
        // point, so both copies still begin at the tip.
        QLineF back(to, from);
        back.setLength(8);
        QLineF l1 = back, l2 = back;
        l1.setAngle(back.angle() + 25);
        l2.setAngle(back.angle() - 25);
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({to, l1.p2(), l2.p2()}));
    }
}

} // namespace qevra::shell
