/*
 * Decides which menu entries can be chosen, carries out a choice and keeps the Qt menus in step
 * with both. The free functions hold no state: they work from a catalogue row, the run and the
 * window host. MenuBar turns the rows into actions; showing a menu leads to refresh and
 * entryEnabled, and a triggered action leads to chooseEntry. Its two maps and its lambdas hold
 * addresses of catalogue rows, so those rows must stay in place while a bar is installed.
 */
#include "shell/mmenu.h"

#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/gates.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qevra::shell {

namespace {

QString windowName(const MenuEntry &e) { return QString::fromLatin1(e.window ? e.window : ""); }

// Module 0 means the entry depends on no module. For the others only the exact flag text "0"
// switches the entry off.
bool moduleOn(const RunEnv &env, const MenuEntry &e)
{
    return e.module == 0 || getNmark(env, u"7", e.module, 1) != u"0";
}

// A true isgetright disables the entry. So does a window that is already open, which keeps a
// second choice from opening it again.
bool standardRule(const RunEnv &env, const WindowHost &host, const MenuEntry &e)
{
    return moduleOn(env, e) && !host.isOpen(windowName(e)) && !isgetright(env, e.pad, e.row);
}

} // namespace

bool entryEnabled(const RunEnv &env, const WindowHost &host, const MenuEntry &e)
{
    using K = MenuEntry::Kind;
    switch (e.kind) {
    case K::Window:
    case K::NeedsJobTable:
    case K::Maintenance:
        return standardRule(env, host, e);
    case K::NeedsSerialHealthNumbers:
        return gatePasses(env, Gate::SerialHealthNumbers) && standardRule(env, host, e);
    case K::NeedsSerialPayNumbers:
        return gatePasses(env, Gate::SerialPayNumbers) && standardRule(env, host, e);
    case K::Help:
    case K::About:
    case K::Exit:
        return true;
    case K::Never:
        return false;
    case K::SubMenu:
        return moduleOn(env, e);
    }
    return false;
}

// The rule is tested again here because windows may have opened or closed since the menu was last
// refreshed.
void chooseEntry(const RunEnv &env, WindowHost &host, const MenuEntry &e)
{
    using K = MenuEntry::Kind;
    if (!entryEnabled(env, host, e))
        return;
    const QString window = windowName(e);
    switch (e.kind) {
    case K::Window:
    case K::NeedsSerialHealthNumbers:
    case K::NeedsSerialPayNumbers:
        host.open(window, e.pad, e.row, e.page ? QVariantList{e.page} : QVariantList{});
        break;
    case K::NeedsJobTable:
        // This gate is not part of entryEnabled, so the entry stays enabled and the user gets the
        // gate's message instead of a grey entry.
        if (gatePasses(env, Gate::JobTable))
            host.open(window, e.pad, e.row);
        else
            msgbox(gateMessage(Gate::JobTable));
        break;
    case K::Maintenance:
        if (host.isOpen(QStringLiteral("fmenuv5")))
            host.close(QStringLiteral("fmenuv5"));
        // The maintenance window takes the pair 10, 1; it consults no rights.
        host.openModal(window, 10, 1);
        // ProgramHost returns from openModal once the window is gone or hidden, so the program's
        // loop ends after maintenance and does not go back to the menu.
        host.endEventLoop();
        break;
    case K::Help:
    case K::About:
        host.open(window, 0, 0);
        break;
    case K::Exit:
        host.endEventLoop();
        break;
    case K::Never:
    case K::SubMenu:
        break;
    }
}

const MenuEntry *findEntry(int pad, int row)
{
    if (row <= 0)
        return nullptr;
    for (const MenuEntry &e : menuEntries())
        if (e.pad == pad && e.row == row)
            return &e;
    return nullptr;
}

const MenuEntry *findEntry(const QString &caption)
{
    for (const MenuEntry &e : menuEntries())
        if (QString::fromUtf16(e.caption) == caption)
            return &e;
    return nullptr;
}

MenuBar::MenuBar(const RunEnv &env, WindowHost &host, QObject *parent)
    : QObject(parent), m_env(env), m_host(host)
{
}

MenuBar::~MenuBar() { uninstall(); }

void MenuBar::install(QMenuBar *bar)
{
    uninstall();
    m_bar = bar;
    bar->clear();
    QHash<QString, QMenu *> submenus;
    for (const MenuPad &pad : menuPads()) {
        QMenu *menu = bar->addMenu(QString::fromUtf16(pad.caption));
        m_menus << menu;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { refresh(menu); });
        for (const MenuEntry &e : menuEntries()) {
            if (e.pad != pad.pad)
                continue;
            // A sub-menu row must come before the rows that name it; otherwise the lookup gives
            // null and those rows are left out.
            QMenu *in = e.submenu ? submenus.value(QString::fromUtf16(e.submenu)) : menu;
            if (!in)
                continue;
            if (e.separatorBefore)
                in->addSeparator();
            QAction *a = nullptr;
            if (e.kind == MenuEntry::Kind::SubMenu) {
                QMenu *sub = in->addMenu(QString::fromUtf16(e.caption));
                submenus.insert(QString::fromUtf16(e.caption), sub);
                connect(sub, &QMenu::aboutToShow, this, [this, sub] { refresh(sub); });
                // The sub-menu is mapped by its own action, so refreshing the parent menu can grey
                // the whole sub-menu.
                a = sub->menuAction();
            } else {
                a = in->addAction(QString::fromUtf16(e.caption));
                const MenuEntry *entry = &e;
                connect(a, &QAction::triggered, this, [this, entry] { chooseEntry(m_env, m_host, *entry); });
            }
            m_actions.insert(&e, a);
            m_entries.insert(a, &e);
        }
        refresh(menu);
    }
}

void MenuBar::uninstall()
{
    if (m_bar)
        m_bar->clear();
    // Clearing a QMenuBar removes the actions but does not delete the menus made by addMenu. The
    // QPointers are null for menus that went with their bar.
    for (const QPointer<QMenu> &m : std::as_const(m_menus))
        delete m.data();
    m_menus.clear();
    m_actions.clear();
    m_entries.clear();
    m_bar = nullptr;
}

QAction *MenuBar::action(const MenuEntry &entry) const { return m_actions.value(&entry); }

QMenu *MenuBar::padMenu(int pad) const
{
    // Pads count from 1, so pad 1 is m_menus[0]; 0 or a number past the last pad gives nullptr.
    return pad >= 1 && pad <= m_menus.size() ? m_menus[pad - 1].data() : nullptr;
}

void MenuBar::refresh(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *a : menu->actions())
        if (const MenuEntry *e = m_entries.value(a))
            a->setEnabled(entryEnabled(m_env, m_host, *e));
}

} // namespace qevra::shell
