#include "shell/programhost.h"

#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace qevra::shell {

ProgramHost::ProgramHost(QWidget *mainWindow) : m_main(mainWindow) {}

void ProgramHost::registerWindow(const QString &name, Opener opener)
{
    m_openers.insert(name.trimmed().toLower(), std::move(opener));
}

void ProgramHost::notAvailable(const QString &name)
{
    msgbox(QStringLiteral("S此功能尚未提供:") + name.trimmed(),
           QStringLiteral("SThis function is not available yet: ") + name.trimmed());
}

QWidget *ProgramHost::window(const QString &name) const
{
    QWidget *w = m_open.value(name.trimmed().toLower()).data();
    return w && !w->isHidden() ? w : nullptr;
}

bool ProgramHost::isOpen(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return false;
    return window(name) != nullptr || isnullobj(name + QStringLiteral(".form1.name"));
}

QWidget *ProgramHost::build(const QString &name, int pad, int row, const QVariantList &extra)
{
    const QString key = name.trimmed().toLower();
    const auto it = m_openers.constFind(key);
    QWidget *w = nullptr;
    if (it != m_openers.constEnd())
        w = (*it)(name, pad, row, extra);
    else if (m_fallback)
        w = m_fallback(name, pad, row, extra);
    else
        notAvailable(name);
    if (w)
        m_open.insert(key, w);
    return w;
}

void ProgramHost::open(const QString &name, int pad, int row, const QVariantList &extra)
{
    build(name, pad, row, extra);
}

void ProgramHost::openModal(const QString &name, int pad, int row)
{
    QPointer<QWidget> w = build(name, pad, row, {});
    if (!w)
        return;
    w->setWindowModality(Qt::ApplicationModal);
    if (!w->isVisible())
        w->show();
    // Until the window is gone or hidden.
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct HideWatch : QObject {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    w->installEventFilter(&watch);
    if (w->isVisible())
        loop.exec();
    if (w)
        w->removeEventFilter(&watch);
}

void ProgramHost::close(const QString &name)
{
    if (QWidget *w = window(name)) {
        w->close();
        w->deleteLater();
    }
    m_open.remove(name.trimmed().toLower());
}

void ProgramHost::closeAll()
{
    const QStringList names = m_open.keys();
    for (const QString &n : names)
        close(n);
}

void ProgramHost::endEventLoop() { QCoreApplication::exit(0); }

} // namespace qevra::shell
