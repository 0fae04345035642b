#include "database/views/groups.h"

namespace qevra::db::views {
std::span<const ViewSpec> attendanceViews() { return {}; }
} // namespace qevra::db::views
