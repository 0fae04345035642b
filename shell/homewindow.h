#pragma once
// fmenuv5, the home window: the navigation strip, the home panel with the
// bulletin list and the calendar, the eight flow-chart panels with their
// hotspots, the ticker, the status area, the adjust button, the exit and
// launch areas. It is the back window of the run: without a title bar, at
// the top of the main window's area, centred. The rules are in
// shell/homerules.h and shell/functionmap.h.
#include "shell/homerules.h"
#include "ui/stdforms.h"

#include <QLabel>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTimer;
class QFrame;

namespace qevra::shell {

class WindowHost;

// A label that reacts to clicks: a hand pointer or an underline while the
// mouse is over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr, bool underlineOnHover = true);

signals:
    void pressed();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void underline(bool on);

    bool m_underline;
};

// A flow-chart panel drawn from the function map: a box per hotspot with its
// window's menu caption, arrows in the order of the numbers.
class FlowPanel : public QWidget {
    Q_OBJECT
public:
    FlowPanel(int panel, const QSize &size, QWidget *parent = nullptr);
    int panel() const { return m_panel; }
    // The box of hotspot `number` (objectName "hotspot<number>").
    QWidget *hotspot(int number) const;

signals:
    void hotspotClicked(int number);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_panel;
    QList<QWidget *> m_boxes;
};

class HomeWindow : public ui::StdForms {
    Q_OBJECT
    Q_PROPERTY(QString psys01exe MEMBER psys01exe)
    Q_PROPERTY(QString psys01path MEMBER psys01path)
    Q_PROPERTY(QString psys02exe MEMBER psys02exe)
    Q_PROPERTY(QString psys02path MEMBER psys02path)
    Q_PROPERTY(QString psys03exe MEMBER psys03exe)
    Q_PROPERTY(QString psys03path MEMBER psys03path)
    Q_PROPERTY(QString psys04exe MEMBER psys04exe)
    Q_PROPERTY(QString psys04path MEMBER psys04path)
    Q_PROPERTY(QString psys05exe MEMBER psys05exe)
    Q_PROPERTY(QString psys05path MEMBER psys05path)
    Q_PROPERTY(QString psys06exe MEMBER psys06exe)
    Q_PROPERTY(QString psys06path MEMBER psys06path)

public:
    explicit HomeWindow(QWidget *parent = nullptr);
    ~HomeWindow() override;

    // The windows the hotspots open and the end of the run; by default the
    // window registry and the application's event loop.
    void setHost(WindowHost *host) { m_host = host; }
    // Program start for the launch areas (tests record it).
    void setStarter(StartDetached start) { m_start = std::move(start); }
    // The date of the calendar (today by default), before opening.
    void setToday(const QDate &date) { m_today = date; }

    QString psys01exe, psys01path, psys02exe, psys02path, psys03exe, psys03path, psys04exe, psys04path,
        psys05exe, psys05path, psys06exe, psys06path;
    std::array<int, kBulletinLines> ppub{};

    // Members by number, for the tests and the site script.
    ClickLabel *navigation(int label) const { return m_nav[size_t(label - 1)]; }
    QWidget *panel(int index) const { return m_panels[size_t(index)]; }   // 0 fmain, 1..8 f1..f8
    FlowPanel *flowPanel(int panel) const;
    ClickLabel *bulletinLine(int line) const { return m_lines[size_t(line - 1)]; }
    ClickLabel *exitArea(int n) const { return m_exits[size_t(n - 1)]; }
    ClickLabel *launchArea(int n) const { return m_launch[size_t(n - 1)]; }
    QLineEdit *ticker() const { return m_ticker; }
    QPushButton *adjustButton() const { return m_adjust; }
    QTimer *tickTimer() const { return m_timer; }
    QLabel *leafDay(int leaf) const { return m_leafDay[size_t(leaf)]; }

    void showPanel(int index);
    // One step of the ticker (the timer calls it).
    void tickOnce();
    void openBulletin(int line);
    void exitRun();
    void launchSlot(int n);

protected:
    void Load() override;
    void initForm() override;
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int centre();
    void fillBulletin();
    void fillCalendar();
    void fillStatus();
    db::Database *database() const;
    WindowHost &host();

    WindowHost *m_host = nullptr;
    std::unique_ptr<WindowHost> m_ownHost;
    StartDetached m_start;
    QDate m_today;
    std::array<ClickLabel *, 9> m_nav{};
    QFrame *m_separator9 = nullptr;
    bool m_supplementary = false;
    std::array<QWidget *, 9> m_panels{};
    std::array<ClickLabel *, kBulletinLines> m_bullets{}, m_lines{};
    std::array<ClickLabel *, 2> m_exits{};
    std::array<ClickLabel *, 6> m_launch{};
    std::array<QLabel *, 2> m_leafDay{}, m_leafMonth{}, m_leafWeek{};
    std::array<QLineEdit *, 4> m_status{};
    QLabel *m_version = nullptr, *m_company = nullptr;
    QLineEdit *m_ticker = nullptr;
    QTimer *m_timer = nullptr;
    QPushButton *m_adjust = nullptr;
};

// The host that opens windows through the window registry and ends the
// application's event loop.
std::unique_ptr<WindowHost> registryHost();

} // namespace qevra::shell
