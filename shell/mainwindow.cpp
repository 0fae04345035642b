#include "shell/mainwindow.h"


#include <QCloseEvent>
#include <QFileInfo>
#include <QPalette>

namespace qevra::shell {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("qevra_main"));
    // No close box is asked for: the run ends from the menu or the home window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint);
}

void MainWindow::setPictures(const QString &icon, const QString &background)
{
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    if (QFileInfo::exists(background)) {
        QPalette p = palette();
        p.setBrush(QPalette::Window, QBrush(QPixmap(background)));
        setPalette(p);
        setAutoFillBackground(true);
    }
}

void MainWindow::clearAll()
{
    setWindowTitle(QString());
    setWindowIcon(QIcon());
    setPalette(QPalette());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_mayClose)
        event->accept();
    else
        event->ignore();
}

} // namespace qevra::shell
