/*
 * Opens, finds and closes the shell's windows by name. Names are trimmed and lower-cased before
 * they become keys, so " FMenu " and "fmenu" are the same window. build prefers a registered
 * opener to the registry and records the window in m_open, whose pointers turn null when a window
 * is deleted. isOpen looks further than that record, since windows are also opened elsewhere.
 */
#include "shell/programhost.h"

#include "runtime/flags.h"

#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

namespace qevra::shell {

ProgramHost::ProgramHost(QWidget *mainWindow) : m_main(mainWindow) {}

void ProgramHost::registerWindow(const QString &name, Opener opener)
{
    m_openers.insert(name.trimmed().toLower(), std::move(opener));
}

// A hidden or released window counts as gone even while m_open still holds it.
QWidget *ProgramHost::window(const QString &name) const
{
    QWidget *w = m_open.value(name.trimmed().toLower()).data();
    if (const auto *f = qobject_cast<ui::StdForms *>(w); f && f->isReleased())
        return nullptr;
    return w && !w->isHidden() ? w : nullptr;
}

bool ProgramHost::isOpen(const QString &name) const
{
    // Menu entries without a window pass an empty name, which never counts as open.
    if (name.trimmed().isEmpty())
        return false;
    // Opened here, or elsewhere through the registry (a hotspot of the home window).
    if (window(name) || ui::WindowRegistry::instance().window(name) || isnullobj(name + QStringLiteral(".form1.name")))
        return true;
    // Windows of the class library opened elsewhere (the home window's map).
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const auto *f = qobject_cast<ui::StdForms *>(w);
        if (f && !f->isReleased() && f->windowSetName().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QWidget *ProgramHost::build(const QString &name, int pad, int row, const QVariantList &extra)
{
    const QString key = name.trimmed().toLower();
    const auto it = m_openers.constFind(key);
    QWidget *w = nullptr;
    if (it != m_openers.constEnd())
        w = (*it)(name, pad, row, extra);
    else
        w = ui::WindowRegistry::instance().open(name, pad, row, m_main, extra);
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
    if (pad == 0 && row == 0 && !m_openers.contains(name.trimmed().toLower())) {
        // Without a rights pair: the window gets every right.
        ui::WindowRegistry::instance().openModal(name, {}, m_main);
        return;
    }
    QPointer<QWidget> w = build(name, pad, row, {});
    if (!w)
        return;
    if (w->windowModality() == Qt::NonModal && w->isWindow()) {
        // Qt applies a new modality to a visible window only after it is hidden and shown again.
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
    }
    if (!w->isVisible())
        w->show();
    // Until the window is gone or hidden.
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Closing a widget may only hide it, in which case destroyed never comes and the loop would
    // not end without this watch.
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
    // A window that hid itself while being shown did so before the filter was installed; entering
    // the loop then would wait for an event already past.
    if (w->isVisible())
        loop.exec();
    if (w)
        w->removeEventFilter(&watch);
}

void ProgramHost::close(const QString &name)
{
    if (QWidget *w = window(name)) {
        w->close();
        // Deletion waits for the event loop, so a handler of this window that is still running can
        // finish.
        w->deleteLater();
    }
    m_open.remove(name.trimmed().toLower());
}

void ProgramHost::closeAll()
{
    // The keys are copied first because close removes entries from m_open.
    const QStringList names = m_open.keys();
    for (const QString &n : names)
        close(n);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::StdForms *>(w)) {
            w->close();
            w->deleteLater();
        }
}

// This leaves nested loops on the main thread too, such as the one in openModal.
void ProgramHost::endEventLoop() { QCoreApplication::exit(0); }

} // namespace qevra::shell
