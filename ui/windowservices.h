#pragma once
// The system's services for the window base: site scripts from the
// installation's prg folder, the operation log of the station's database.
//
//   installWindowServices(installation, [&] { return database.get(); });
#include <functional>

namespace qevra {
class Installation;
}
namespace qevra::db {
class Database;
}

namespace qevra::ui {

void installWindowServices(const Installation &installation, std::function<db::Database *()> database);

} // namespace qevra::ui
