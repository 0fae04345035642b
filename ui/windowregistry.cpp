/*
 * Makes windows from factories filed under a trimmed, lower-case name and opens them, either
 * modeless or in a nested event loop that waits for an answer. An opening call that needs a new
 * window goes through create(), then adopt() for its parent and flags, then openWindow(). The
 * modeless calls first look in m_open and bring a window found there to the front; what they show
 * themselves is filed there afterwards. m_open holds guarded pointers, because a window can close
 * and be deleted at any time, even while it is opening.
 */
#include "ui/windowregistry.h"

#include "runtime/msgbox.h"
#include "ui/stdforms.h"

#include <QEventLoop>
#include <QWidget>
#include <QPointer>

namespace qevra::ui {

StdForms *OpenRequest::callerForm() const { return StdForms::of(caller); }

db::DataSession *OpenRequest::callerSession() const
{
    const StdForms *form = callerForm();
    return form ? form->session() : nullptr;
}

WindowRegistry &WindowRegistry::instance()
{
    // Built on the first call, so windows can be registered before anything else has touched the
    // registry.
    static WindowRegistry registry;
    return registry;
}

bool WindowRegistry::registerWindow(const QString &name, Factory factory)
{
    const QString key = name.trimmed().toLower();
    if (m_factories.count(key)) {
        if (m_duplicate)
            m_duplicate(key);
        else
            qCritical("qevra: window %s registered twice; the first one stays", qPrintable(key));
        return false;
    }
    m_factories.emplace(key, std::move(factory));
    return true;
}

WindowRegistry::Factory WindowRegistry::replaceWindow(const QString &name, Factory factory)
{
    const QString key = name.trimmed().toLower();
    Factory previous;
    if (const auto it = m_factories.find(key); it != m_factories.end()) {
        previous = std::move(it->second);
        m_factories.erase(it);
    }
    // An empty factory is not filed: contains() would report the name, and create() would throw on
    // calling an empty std::function.
    if (factory)
        m_factories.emplace(key, std::move(factory));
    return previous;
}

WindowRegistry::DuplicateHandler WindowRegistry::setDuplicateHandler(DuplicateHandler handler)
{
    std::swap(m_duplicate, handler);
    return handler;
}

QString WindowRegistry::adjustWindow(const QString &scriptName) const
{
    if (!scriptName.trimmed().isEmpty() && contains(scriptName))
        return scriptName.trimmed();
    if (contains(QStringLiteral("scr_stdadj")))
        return QStringLiteral("scr_stdadj");
    return {};
}

void WindowRegistry::unregisterWindow(const QString &name) { m_factories.erase(name.trimmed().toLower()); }

bool WindowRegistry::contains(const QString &name) const
{
    return m_factories.count(name.trimmed().toLower()) > 0;
}

QStringList WindowRegistry::names() const
{
    QStringList out;
    for (const auto &[name, f] : m_factories)
        out << name;
    return out;
}

void WindowRegistry::notAvailable(const QString &name)
{
    msgbox(QStringLiteral("S此功能尚未提供:") + name.trimmed(),
           QStringLiteral("SThis function is not available yet: ") + name.trimmed());
}

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowRegistry::setOwner(QWidget *owner) { m_owner = owner; }

QWidget *WindowRegistry::owner() const { return m_owner; }

// A window joins the owner (a window without a parent of its own) as its
// transient window, which the window manager keeps above it. On X11 only a
// dialog-type window carries WM_TRANSIENT_FOR (Qt gives a plain one none),
// so a plain window becomes one, its title-bar hints kept.
static void adopt(StdForms *w, QWidget *owner)
{
    // An embedded window (isWindow() false) keeps its place in its parent. Call this before the
    // window is shown: setParent() and setWindowFlags() both hide a widget.
    if (!owner || !w->isWindow())
        return;
    Qt::WindowFlags flags = w->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (!w->parentWidget())
        w->setParent(owner, flags);
    else if (flags != w->windowFlags())
        w->setWindowFlags(flags);
}

StdForms *WindowRegistry::window(const QString &name) const
{
    // A released or hidden window counts as not open even while its entry is still filed, so
    // open() then makes a new one.
    const auto open = m_open.find(name.trimmed().toLower());
    StdForms *w = open == m_open.end() ? nullptr : open->second.data();
    return w && !w->isReleased() && w->isVisible() ? w : nullptr;
}

StdForms *WindowRegistry::create(const QString &name, const QVariantList &args, QWidget *caller) const
{
    const auto it = m_factories.find(name.trimmed().toLower());
    StdForms *w = it == m_factories.end() ? nullptr : it->second(OpenRequest{name, args, caller});
    if (!w)
        notAvailable(name);
    return w;
}

namespace {
// Opens a made window (modeless); nullptr when it closed itself meanwhile.
StdForms *show(StdForms *w, const StdForms::OpenArgs &how)
{
    QPointer<StdForms> guard = w;
    w->openWindow(how);
    return guard && !guard->isReleased() ? guard.data() : nullptr;
}

// Opens a made window modally above `above` and waits for its answer.
QString runModal(StdForms *w, const QVariantList &args, QWidget *above)
{
    // "NOSHOW" stands until released delivers pkeyvalue, so a window destroyed without that signal
    // answers "NOSHOW". Both connections are made before openWindow(), since the window may close
    // while it opens; done records that, because quit() on a loop not yet running has no effect
    // and exec() would then wait on. The lambdas may hold references to locals, since their
    // connections end with loop.
    QString answer = QStringLiteral("NOSHOW");
    bool done = false;
    QEventLoop loop;
    QObject::connect(w, &StdForms::released, &loop, [&] {
        answer = w->pkeyvalue;
        done = true;
        loop.quit();
    });
    QObject::connect(w, &QObject::destroyed, &loop, [&] {
        done = true;
        loop.quit();
    });
    adopt(w, above);
    w->setWindowModality(Qt::ApplicationModal);
    w->openWindow(StdForms::OpenArgs::other(args));
    if (!done)
        loop.exec();
    return answer;
}
} // namespace

// A modal window stands above the window that asks (the owner's when it is
// embedded in it).
QWidget *WindowRegistry::modalOwner(QWidget *caller) const
{
    // Without an owner adopt() gets null and leaves the window with the parent and flags it was
    // made with.
    if (!m_owner)
        return nullptr;
    return caller && caller->window() ? caller->window() : m_owner.data();
}

void WindowRegistry::remember(const QString &name, StdForms *w)
{
    if (w && w->isWindow())
        m_open[name.trimmed().toLower()] = w;
}

StdForms *WindowRegistry::open(const QString &name, int pad, int row, QWidget *parent, const QVariantList &args)
{
    const QString key = name.trimmed().toLower();
    if (StdForms *w = window(key)) {
        bringToFront(w);
        return w;
    }
    // What is left under the key is a window that is gone, released or hidden. Its entry goes
    // before the new window is made, and remember() files the new one only if it survived its
    // opening.
    m_open.erase(key);
    StdForms *w = create(name, args, parent);
    if (!w)
        return nullptr;
    adopt(w, m_owner);
    StdForms *shown = show(w, StdForms::OpenArgs::pair(pad, row));
    remember(key, shown);
    return shown;
}

QString WindowRegistry::openModal(const QString &name, const QVariantList &args, QWidget *caller)
{
    StdForms *w = create(name, args, caller);
    return w ? runModal(w, args, modalOwner(caller)) : QStringLiteral("NOSHOW");
}

QString WindowRegistry::openByName(const QString &name, const QVariantList &args, QWidget *caller)
{
    if (StdForms *open = window(name)) {
        bringToFront(open);
        return {};
    }
    StdForms *w = create(name, args, caller);
    if (!w)
        return QStringLiteral("NOSHOW");
    // Only the made window tells whether it is modal, so it is created first and the way to open
    // it is chosen afterwards.
    if (w->windowModality() != Qt::NonModal || w->answersCaller())
        return runModal(w, args, modalOwner(caller));
    adopt(w, m_owner);
    remember(name, show(w, StdForms::OpenArgs::other(args)));
    return {};
}

} // namespace qevra::ui
