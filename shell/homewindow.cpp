#include "shell/homewindow.h"

#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/clickbox.h"
#include "shell/functionmap.h"
#include "shell/globals.h"
#include "shell/windowhost.h"
#include "ui/buttonpictures.h"
#include "ui/windowregistry.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace qevra::shell {

// ------------------------------------------------------------------ labels

ClickLabel::ClickLabel(const QString &text, QWidget *parent, bool underlineOnHover)
    : QLabel(text, parent), m_underline(underlineOnHover)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::underline(bool on)
{
    if (!m_underline)
        return;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void ClickLabel::enterEvent(QEnterEvent *event)
{
    underline(true);
    QLabel::enterEvent(event);
}

void ClickLabel::leaveEvent(QEvent *event)
{
    underline(false);
    QLabel::leaveEvent(event);
}

// ------------------------------------------------------------------ flow charts

namespace {

class HotspotBox : public ClickBox {
public:
    HotspotBox(int number, QString caption, QWidget *parent)
        : ClickBox(QStringLiteral("hotspot%1").arg(number), std::move(caption), parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, underMouse() ? QColor(255, 250, 205) : QColor(250, 252, 255));
        g.setColorAt(1, underMouse() ? QColor(255, 228, 140) : QColor(205, 222, 245));
        p.setBrush(g);
        p.setPen(QPen(QColor(40, 70, 130), 1.4));
        p.drawRoundedRect(r, 6, 6);
        p.setPen(QColor(20, 30, 60));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption());
    }
};

constexpr int kRowsPerColumn = 6;

void drawArrow(QPainter &p, const QList<QPointF> &points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QPointF tip = points.last(), from = points[points.size() - 2];
    QLineF back(tip, from);
    back.setLength(8);
    QLineF l1 = back, l2 = back;
    l1.setAngle(back.angle() + 25);
    l2.setAngle(back.angle() - 25);
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, l1.p2(), l2.p2()}));
}

} // namespace

FlowPanel::FlowPanel(int panel, const QSize &size, QWidget *parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("f%1").arg(panel));
    resize(size);
    const auto spots = hotspots(panel);
    const int n = int(spots.size());
    const int columns = (n + kRowsPerColumn - 1) / kRowsPerColumn;
    const double top = size.height() * 0.09, usable = size.height() - top - 6;
    const double cell = usable / kRowsPerColumn;
    const double colWidth = double(size.width()) / std::max(columns, 1);
    const int boxW = int(std::min(colWidth * 0.72, 210.0)), boxH = int(cell * 0.62);
    for (int i = 0; i < n; ++i) {
        const Hotspot &h = spots[size_t(i)];
        auto *box = new HotspotBox(h.number, chartCaption(h.window), this);
        const int col = i / kRowsPerColumn, row = i % kRowsPerColumn;
        box->setGeometry(int(col * colWidth + (colWidth - boxW) / 2), int(top + row * cell + (cell - boxH) / 2), boxW, boxH);
        const int number = h.number;
        box->onClick = [this, number] { emit hotspotClicked(number); };
        m_boxes << box;
    }
}

QWidget *FlowPanel::hotspot(int number) const
{
    for (QWidget *b : m_boxes)
        if (b->objectName() == QStringLiteral("hotspot%1").arg(number))
            return b;
    return nullptr;
}

void FlowPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(246, 249, 253));
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    p.setFont(f);
    p.setPen(QColor(40, 70, 130));
    p.drawText(QRect(12, 4, width() - 24, int(height() * 0.08)), Qt::AlignLeft | Qt::AlignVCenter,
               navigationCaption(m_panel + 1));
    p.setPen(QPen(QColor(90, 110, 150), 1.6));
    for (qsizetype i = 0; i + 1 < m_boxes.size(); ++i) {
        const QRectF a = m_boxes[i]->geometry(), b = m_boxes[i + 1]->geometry();
        if ((i + 1) % kRowsPerColumn != 0) {
            drawArrow(p, {QPointF(a.center().x(), a.bottom()), QPointF(b.center().x(), b.top())});
        } else {
            const double midX = (a.right() + b.left()) / 2;
            drawArrow(p, {QPointF(a.right(), a.center().y()), QPointF(midX, a.center().y()),
                          QPointF(midX, b.center().y()), QPointF(b.left(), b.center().y())});
        }
    }
}

// ------------------------------------------------------------------ host

namespace {

class RegistryHost : public WindowHost {
public:
    bool isOpen(const QString &name) const override
    {
        return ui::WindowRegistry::instance().window(name) || isnullobj(name + QStringLiteral(".form1.name"));
    }
    void open(const QString &name, int pad, int row, const QVariantList &extra) override
    {
        ui::WindowRegistry::instance().open(name, pad, row, nullptr, extra);
    }
    void openModal(const QString &name, int pad, int row) override
    {
        if (pad == 0 && row == 0)
            ui::WindowRegistry::instance().openModal(name, {}, nullptr);
        else
            ui::WindowRegistry::instance().open(name, pad, row);
    }
    void close(const QString &) override {}
    void endEventLoop() override { QCoreApplication::exit(0); }
};

void paintLabel(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLineEdit *statusBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

std::unique_ptr<WindowHost> registryHost() { return std::make_unique<RegistryHost>(); }

// ------------------------------------------------------------------ the window

HomeWindow::HomeWindow(QWidget *parent) : StdForms(QStringLiteral("fmenu"), parent), m_start(systemStarter())
{
    setObjectName(QStringLiteral("fmenuv5"));
    setWindowTitle(QStringLiteral("人事薪資管理系統"));
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    if (parent)
        setWindowFlags(Qt::Widget);
    else
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    setFont(big);
    resize(cellX(124), cellY(36));
    if (parent)
        parent->installEventFilter(this);

    // Navigation strip.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("navstrip"));
    strip->setStyleSheet(QStringLiteral("#navstrip { background: #7f9fd0; border-radius: 4px; }"));
    place(strip, 0.3, 0.5, 123, 1.8);
    for (int i = 0; i < 9; ++i) {
        auto *l = new ClickLabel(navigationCaption(i + 1), this);
        l->setObjectName(QStringLiteral("nav%1").arg(i + 1));
        l->setAlignment(Qt::AlignCenter);
        // The colour through the palette: a style sheet set on a click would
        // polish the label anew and drop the window's larger font.
        paintLabel(l, Qt::black);
        place(l, 0.4, 1.5 + i * 11.5, 10.5, 1.6);
        m_nav[size_t(i)] = l;
        connect(l, &ClickLabel::pressed, this, [this, i] {
            for (int j = 0; j < 9; ++j)
                paintLabel(m_nav[size_t(j)], j == i ? Qt::yellow : Qt::black);
        });
        connect(l, &ClickLabel::clicked, this, [this, i] { showPanel(i); });
        if (i > 0) {
            auto *sep = new QFrame(this);
            sep->setFrameShape(QFrame::VLine);
            sep->setStyleSheet(QStringLiteral("color: #e8eef8;"));
            place(sep, 0.5, 1.5 + i * 11.5 - 0.7, 0.4, 1.4);
            if (i == 8)
                m_separator9 = sep;
        }
    }
    m_exits[0] = new ClickLabel(QStringLiteral("離開系統"), this);
    m_exits[0]->setObjectName(QStringLiteral("exit1"));
    m_exits[0]->setAlignment(Qt::AlignCenter);
    m_exits[0]->setStyleSheet(QStringLiteral("color: #7a0000; background: transparent; font-weight: bold;"));
    place(m_exits[0], 0.4, 110, 12, 1.6);

    // Panels: the home panel and the eight flow charts.
    const QRect area(cellX(0.5), cellY(2.4), cellX(123), cellY(24.4));
    auto *home = new QFrame(this);
    home->setObjectName(QStringLiteral("fmain"));
    home->setGeometry(area);
    home->setStyleSheet(QStringLiteral("#fmain { background: #f7f9fd; border: 1px solid #b8c6de; }"));
    m_panels[0] = home;
    for (int p = 1; p <= 8; ++p) {
        auto *fp = new FlowPanel(p, area.size(), this);
        fp->move(area.topLeft());
        connect(fp, &FlowPanel::hotspotClicked, this, [this, p](int number) {
            if (const Hotspot *h = findHotspot(p, number))
                clickHotspot(run(), host(), *h);
        });
        m_panels[size_t(p)] = fp;
    }

    // Home panel: bulletin list and calendar.
    auto *title = new QLabel(QStringLiteral("公  佈  欄"), home);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #29477a;"));
    place(title, 0.6, 2, 30, 1.6);
    for (int i = 0; i < kBulletinLines; ++i) {
        auto *bullet = new ClickLabel(QStringLiteral("●"), home, false);
        bullet->setObjectName(QStringLiteral("bullet%1").arg(i + 1));
        bullet->setStyleSheet(QStringLiteral("color: #d2691e;"));
        place(bullet, 2.6 + i * 1.4, 2, 2, 1.3);
        auto *line = new ClickLabel(QString(), home);
        line->setObjectName(QStringLiteral("pubmsg%1").arg(i + 1));
        place(line, 2.6 + i * 1.4, 4, 80, 1.3);
        m_bullets[size_t(i)] = bullet;
        m_lines[size_t(i)] = line;
        connect(bullet, &ClickLabel::clicked, this, [this, i] { openBulletin(i + 1); });
        connect(line, &ClickLabel::clicked, this, [this, i] { openBulletin(i + 1); });
        bullet->hide();
        line->hide();
    }
    for (int leaf = 0; leaf < 2; ++leaf) {
        auto *frame = new QFrame(home);
        frame->setObjectName(QStringLiteral("leaf%1").arg(leaf + 1));
        frame->setStyleSheet(QStringLiteral("#leaf%1 { background: #203a66; border-radius: 6px; }").arg(leaf + 1));
        place(frame, 2.6, 88 + leaf * 17, 15, 11);
        m_leafMonth[size_t(leaf)] = new QLabel(frame);
        m_leafDay[size_t(leaf)] = new QLabel(frame);
        m_leafWeek[size_t(leaf)] = new QLabel(frame);
        m_leafMonth[size_t(leaf)]->setStyleSheet(QStringLiteral("color: white;"));
        QFont df = font();
        df.setPointSizeF(df.pointSizeF() * 3.2);
        df.setBold(true);
        m_leafDay[size_t(leaf)]->setFont(df);
        for (QLabel *l : {m_leafMonth[size_t(leaf)], m_leafDay[size_t(leaf)], m_leafWeek[size_t(leaf)]})
            l->setAlignment(Qt::AlignCenter);
        m_leafMonth[size_t(leaf)]->setGeometry(0, cellY(0.3), cellX(15), cellY(1.5));
        m_leafDay[size_t(leaf)]->setGeometry(0, cellY(2), cellX(15), cellY(6));
        m_leafWeek[size_t(leaf)]->setGeometry(0, cellY(8.6), cellX(15), cellY(1.6));
    }

    // Ticker and status area.
    m_ticker = new QLineEdit(this);
    m_ticker->setObjectName(QStringLiteral("msgstrip"));
    m_ticker->setReadOnly(true);
    m_ticker->setFocusPolicy(Qt::NoFocus);
    m_ticker->setStyleSheet(QStringLiteral("background: #fffbe6; color: #8b0000;"));
    place(m_ticker, 27.1, 0.5, 123, 1.7);
    const char16_t *captions[] = {u"帳號", u"時間", u"電腦", u"系統"};
    const double widths[] = {14, 10, 20, 44};
    double left = 0.5;
    for (int i = 0; i < 4; ++i) {
        auto *c = new QLabel(QString::fromUtf16(captions[i]), this);
        place(c, 29.3, left, 4, 1.6);
        m_status[size_t(i)] = statusBox(this);
        m_status[size_t(i)]->setObjectName(QStringLiteral("status%1").arg(i + 1));
        place(m_status[size_t(i)], 29.3, left + 4, widths[i], 1.6);
        left += widths[i] + 5;
    }
    auto *sysCaption = new QLabel(QStringLiteral("系統:"), this);
    place(sysCaption, 31.4, 0.5, 5, 1.6);
    auto *sysName = new QLabel(QStringLiteral("人事薪資管理系統"), this);
    sysName->setObjectName(QStringLiteral("sysname"));
    place(sysName, 31.4, 5, 20, 1.6);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("version"));
    place(m_version, 31.4, 25, 16, 1.6);
    m_company = new QLabel(this);
    m_company->setObjectName(QStringLiteral("company"));
    place(m_company, 31.4, 41, 40, 1.6);

    for (int i = 0; i < 6; ++i) {
        auto *a = new ClickLabel(QStringLiteral("程式%1").arg(i + 1), this);
        a->setObjectName(QStringLiteral("launch%1").arg(i + 1));
        a->setAlignment(Qt::AlignCenter);
        a->setStyleSheet(QStringLiteral("color: #29477a; border: 1px solid #b8c6de; background: white;"));
        place(a, 33.5, 0.5 + i * 8, 7, 1.6);
        connect(a, &ClickLabel::clicked, this, [this, i] { launchSlot(i + 1); });
        m_launch[size_t(i)] = a;
    }
    m_adjust = new QPushButton(this);
    m_adjust->setObjectName(QStringLiteral("adjustbtn"));
    m_adjust->setIcon(ui::buttonPicture(QStringLiteral("kvsource.bmp")));
    m_adjust->setToolTip(QStringLiteral("調整"));
    place(m_adjust, 31.2, 104, 4, 2);
    connect(m_adjust, &QPushButton::clicked, this, [this] { adjustScript(scriptName()); });
    m_exits[1] = new ClickLabel(QStringLiteral("離開系統"), this);
    m_exits[1]->setObjectName(QStringLiteral("exit2"));
    m_exits[1]->setAlignment(Qt::AlignCenter);
    m_exits[1]->setStyleSheet(QStringLiteral("color: white; background: #8b1a1a; border-radius: 4px;"));
    place(m_exits[1], 31.4, 110, 12, 1.8);
    for (ClickLabel *e : m_exits)
        connect(e, &ClickLabel::clicked, this, &HomeWindow::exitRun);

    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &HomeWindow::tickOnce);
}

HomeWindow::~HomeWindow() = default;

WindowHost &HomeWindow::host()
{
    if (m_host)
        return *m_host;
    if (!m_ownHost)
        m_ownHost = registryHost();
    return *m_ownHost;
}

FlowPanel *HomeWindow::flowPanel(int p) const
{
    return p >= 1 && p <= 8 ? static_cast<FlowPanel *>(m_panels[size_t(p)]) : nullptr;
}

db::Database *HomeWindow::database() const { return session() ? &session()->database() : nullptr; }

void HomeWindow::Load()
{
    run().Init(2);
    openPrivateSession();
    // The controls' own initialisation.
    fillCalendar();
    fillStatus();
    m_adjust->setVisible(adjustMarker(run()));
    m_supplementary = getNmark(run(), u"7", 85, 1) == u"1";
    m_nav[8]->setVisible(m_supplementary);
    m_separator9->setVisible(m_supplementary);
}

void HomeWindow::initForm()
{
    showPanel(0);
    fillBulletin();
    const qint64 rgb = run()._xformrgb ? run()._xformrgb : RunEnv::kDefaultFormRgb;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
    setPalette(pal);
    setAutoFillBackground(true);
    if (const auto &runScript = ui::windowServices().runScript) {
        const ui::ScriptResult r = runScript(scriptName(), *this);
        if (r.status == ui::ScriptResult::Status::Failed)
            ui::reportScriptFailure(r.path);
    }
}

bool HomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        centre();
    return StdForms::eventFilter(watched, event);
}

int HomeWindow::centre()
{
    QWidget *p = parentWidget();
    const int left = p ? std::max(0, (p->width() - width()) / 2) : 0;
    if (p)
        move(left, 0);
    return left;
}

void HomeWindow::initWindowSet(const OpenArgs &)
{
    const int left = centre();
    lower();
    showPanel(0);
    // The slots in character cells from the form's top (0) and left.
    const double L = double(left) / std::max(1, QFontMetrics(font()).averageCharWidth());
    positionSlots(0, L).applyTo(run());
    // The launch areas whose slot holds a program (the site script sets them).
    for (int i = 1; i <= 6; ++i) {
        const QString exe = property(QStringLiteral("psys%1exe").arg(i, 2, 10, QLatin1Char('0')).toLatin1()).toString();
        m_launch[size_t(i - 1)]->setVisible(!exe.trimmed().isEmpty());
    }
    m_timer->start();
}

void HomeWindow::showPanel(int index)
{
    if (index < 0 || index > 8 || (index == 8 && !m_supplementary))
        return;
    for (int i = 0; i < 9; ++i)
        m_panels[size_t(i)]->setVisible(i == index);
}

void HomeWindow::fillBulletin()
{
    ppub.fill(0);
    for (int i = 0; i < kBulletinLines; ++i) {
        m_lines[size_t(i)]->clear();
        m_lines[size_t(i)]->hide();
        m_bullets[size_t(i)]->hide();
    }
    db::Database *db = database();
    if (!db)
        return;
    const std::vector<BulletinLine> lines = bulletinLines(*db, run());
    for (size_t i = 0; i < lines.size(); ++i) {
        m_lines[i]->setText(lines[i].text);
        m_lines[i]->show();
        m_bullets[i]->show();
        ppub[i] = lines[i].pkno;
    }
}

void HomeWindow::fillCalendar()
{
    const QDate today = m_today.isValid() ? m_today : run().currentDate();
    for (int leaf = 0; leaf < 2; ++leaf) {
        const CalendarLeaf l = calendarLeaf(today.addDays(leaf));
        const QString colour = l.weekend ? QStringLiteral("color: #ff4040;") : QStringLiteral("color: white;");
        m_leafMonth[size_t(leaf)]->setText(l.yearMonth);
        m_leafDay[size_t(leaf)]->setText(l.day);
        m_leafWeek[size_t(leaf)]->setText(l.weekday);
        m_leafDay[size_t(leaf)]->setStyleSheet(colour);
        m_leafWeek[size_t(leaf)]->setStyleSheet(colour);
    }
}

void HomeWindow::fillStatus()
{
    const StatusValues s = statusValues(run(), globals()._xlogin_time);
    m_status[0]->setText(s.user);
    m_status[1]->setText(s.time);
    m_status[2]->setText(s.computer);
    m_status[3]->setText(s.system);
    for (QLineEdit *e : m_status)
        e->setCursorPosition(0);
    m_version->setText(s.version);
    m_company->setText(s.company);
}

void HomeWindow::tickOnce()
{
    Ticker t{pscroget, pscroorder, pscroloop, pscrotime, pscromsg};
    db::Database *db = database();
    const TickerFrame f = t.tick([db](int order) -> std::optional<QString> {
        return db ? tickerNotice(*db, order) : std::nullopt;
    });
    pscroget = t.pscroget;
    pscroorder = t.pscroorder;
    pscroloop = t.pscroloop;
    pscrotime = t.pscrotime;
    pscromsg = t.pscromsg;
    if (f.changed) {
        m_ticker->setAlignment(f.alignRight ? Qt::AlignRight : Qt::AlignLeft);
        m_ticker->setText(f.text);
    }
}

void HomeWindow::openBulletin(int line)
{
    const int pkno = line >= 1 && line <= kBulletinLines ? ppub[size_t(line - 1)] : 0;
    db::Database *db = database();
    if (pkno == 0 || !db)
        return;
    const QString memo = bulletinMemo(*db, pkno);
    if (!memo.trimmed().isEmpty())
        ui::WindowRegistry::instance().openModal(QStringLiteral("fpubmsg"), {memo}, this);
}

void HomeWindow::exitRun()
{
    if (const std::optional<ExitLog> line = exitLogLine(run(), globals()._xsysidkey)) {
        ui::WindowServices &s = ui::windowServices();
        const bool server = run()._xprgver.trimmed().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
        if (s.insertlog && (server || (s.logTableExists && s.logTableExists(*this)))) {
            ui::LogLine l;
            l.sysname = line->sysname;
            l.tradeno = line->tradeno;
            l.cmdname = line->cmdname;
            l.backend = server ? QStringLiteral("SQL") : QStringLiteral("DBF");
            s.insertlog(l, *this);
        }
    }
    m_timer->stop();
    host().endEventLoop();
}

void HomeWindow::launchSlot(int n)
{
    if (n < 1 || n > 6)
        return;
    const QByteArray exe = QStringLiteral("psys%1exe").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
    const QByteArray path = QStringLiteral("psys%1path").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
    launch({property(exe).toString(), property(path).toString()}, m_start);
}

} // namespace qevra::shell
