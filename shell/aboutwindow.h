#pragma once
// versview, the about window: the product, the version and the company; a
// picture of our own; the close picture is the only way out; the adjust
// button works on its site script when the marker file exists.
// funzq8x6, the flow-chart launcher: maximised, forty areas over a chart of
// our own drawing, an exit area and the adjust picture.
#include "ui/stdforms.h"

#include <QLabel>

class QPushButton;

namespace qevra::shell {

class WindowHost;
class ClickLabel;

class AboutWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
    QLabel *product, *version, *company, *picture;
    QPushButton *closebtn, *adjustbtn;

protected:
    void Load() override;
};

class LauncherWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit LauncherWindow(QWidget *parent = nullptr);
    ~LauncherWindow() override;
    void setHost(WindowHost *host) { m_host = host; }
    // Area 1..40 (objectName "area<n>").
    QWidget *area(int n) const { return m_areas.value(n - 1); }
    ClickLabel *exitArea() const { return m_exit; }
    QPushButton *adjustbtn;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WindowHost &host();
    void layoutAreas();
    WindowHost *m_host = nullptr;
    std::unique_ptr<WindowHost> m_ownHost;
    QList<QWidget *> m_areas;
    ClickLabel *m_exit;
};

} // namespace qevra::shell
