#include "database/views/groups.h"

namespace qevra::db::views {
std::span<const ViewSpec> systemViews() { return {}; }
} // namespace qevra::db::views
