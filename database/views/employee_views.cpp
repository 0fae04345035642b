#include "database/views/groups.h"

namespace qevra::db::views {
std::span<const ViewSpec> employeeViews() { return {}; }
} // namespace qevra::db::views
