#pragma once
// mmenu, the menu bar. The rules are plain functions over the run and the
// open windows; MenuBar builds the Qt menus from the catalogue and works the
// rules out again each time a pull-down menu or sub-menu is shown.
//
//   MenuBar menu(run(), host);
//   menu.install(mainWindow.menuBar());     // replaces the menus there
//   ...
//   menu.uninstall();                       // the default (empty) bar again
#include "shell/menucatalogue.h"
#include "shell/windowhost.h"

#include <QHash>
#include <QObject>
#include <QMenu>
#include <QMenuBar>
#include <QAction>
#include <QPointer>


namespace qevra {
class RunEnv;
}

namespace qevra::shell {

// Whether the entry can be chosen now.
bool entryEnabled(const RunEnv &env, const WindowHost &host, const MenuEntry &entry);
// What choosing the entry does; nothing for an entry that is not enabled.
void chooseEntry(const RunEnv &env, WindowHost &host, const MenuEntry &entry);

// The entry of a pad (1-12) and row, or of a caption; nullptr when none.
const MenuEntry *findEntry(int pad, int row);
const MenuEntry *findEntry(const QString &caption);

class MenuBar : public QObject {
    Q_OBJECT
public:
    MenuBar(const RunEnv &env, WindowHost &host, QObject *parent = nullptr);
    ~MenuBar() override;

    void install(QMenuBar *bar);
    void uninstall();
    QMenuBar *bar() const { return m_bar; }

    // The Qt action of a catalogue entry (tests).
    QAction *action(const MenuEntry &entry) const;
    QMenu *padMenu(int pad) const;
    // Works out the enabling of every entry of one menu.
    void refresh(QMenu *menu);

private:
    const RunEnv &m_env;
    WindowHost &m_host;
    QPointer<QMenuBar> m_bar;
    QList<QPointer<QMenu>> m_menus;   // pads in order
    QHash<const MenuEntry *, QPointer<QAction>> m_actions;
    QHash<QAction *, const MenuEntry *> m_entries;
};

} // namespace qevra::shell
