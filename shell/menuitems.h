#pragma once
// The function catalogue MENUITEM, written from the menu catalogue and the
// home window's hotspots: one row per rights pair they pass to the windows
// they open, funno "PP-RR", funname the entry's caption trimmed, rem the
// pad's caption. The users window builds every user's rights lines from it.
#include <QList>
#include <QString>

namespace qevra::db {
class Database;
}

namespace qevra::shell {

struct MenuItemRow {
    QString funno, funname, rem;
    int menucol = 0, menurow = 0;
    bool operator==(const MenuItemRow &) const = default;
};

// The rows in menu order, then the hotspots' pairs the menu lacks.
QList<MenuItemRow> menuItemRows();

// Rewrites MENUITEM in one transaction when its rows differ from
// menuItemRows(). 1 written, 0 already equal, -1 failed (*error says why).
int writeMenuItems(db::Database &db, QString *error = nullptr);

} // namespace qevra::shell
