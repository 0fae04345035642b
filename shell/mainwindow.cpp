#include "shell/mainwindow.h"

#include "runtime/runenv.h"
#include "shell/startup.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace qevra::shell {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("qevra_main"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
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

HomeArea::HomeArea(const RunEnv &env, const QString &loginTime, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmenuv5"));
    const qint64 rgb = env._xformrgb ? env._xformrgb : RunEnv::kDefaultFormRgb;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
    setPalette(p);
    setAutoFillBackground(true);

    const QString company = StartupOrder::companyName(env);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("人事薪資管理系統"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QString lines;
    if (!company.isEmpty())
        lines += company + u'\n';
    lines += QStringLiteral("版序_") + env._xverno;
    const QString user = env._xnowuser.trimmed();
    if (!user.isEmpty())
        lines += QStringLiteral("\n使用者:") + user;
    lines += QStringLiteral("\n登入時間:") + loginTime;
    auto *info = new QLabel(lines, this);
    info->setObjectName(QStringLiteral("info"));
    info->setAlignment(Qt::AlignCenter);
    layout->addWidget(info);
    layout->addStretch();
}

} // namespace qevra::shell
