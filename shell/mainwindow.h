#pragma once
// The main window of the run (it asks for no close box, and a close request
// does nothing: the run ends from the menu or the home window). The home window fmenuv5 stands in its area.
#include <QMainWindow>

namespace qevra::shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    // Icon and background picture from the tools folders, when present.
    void setPictures(const QString &icon, const QString &background);
    void clearAll();   // caption, icon and picture
    // Lets the window close (at the end of the run).
    void allowClose() { m_mayClose = true; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_mayClose = false;
};

} // namespace qevra::shell
