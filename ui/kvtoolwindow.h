#pragma once
// The service console's window over its rules (database/kvtool.h), and the
// edit shortcut menu of a control.
class QMenu;
class QWidget;

namespace qevra {
class RunEnv;
}
namespace qevra::db {
class Database;
}

namespace qevra::ui {

// The console window; returns when the user quits it.
void kvtool(RunEnv &env, db::Database *log = nullptr);

// The edit shortcut menu for a control (cut, copy, paste, select all).
QMenu *editShortcutMenu(QWidget *control, bool english, QWidget *parent = nullptr);
// Opens it at the mouse for the control that has the focus.
void tool_menu_model();

} // namespace qevra::ui
