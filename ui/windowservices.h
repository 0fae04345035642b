#pragma once
// The system's services for the window base: site scripts from the
// installation's prg folder, the commands of the right-click menu, the
// operation log of the station's database.
//
//   installWindowServices(installation, [&] { return database.get(); });
#include "runtime/script/scripthost.h"

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

namespace qevra {
class Installation;
}
namespace qevra::db {
class Database;
}

namespace qevra::ui {

void installWindowServices(const Installation &installation, std::function<db::Database *()> database);

// The script interpreter's commands that reach windows, for a run on behalf
// of `caller` (the window whose data environment it works in):
//   doform(name, param...)   opens the registered window `name` with the
//                            parameters, without rights coordinates, and
//                            gives back its answer ("" from a window that
//                            stays open; "NOSHOW" after the not-available
//                            box for a name that is not registered).
QMap<QString, script::ScriptRoutine> windowRoutines(QWidget *caller);

} // namespace qevra::ui
