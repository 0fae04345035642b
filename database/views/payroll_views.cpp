#include "database/views/groups.h"

namespace qevra::db::views {
std::span<const ViewSpec> payrollViews() { return {}; }
} // namespace qevra::db::views
