#include "database/views/groups.h"

namespace qevra::db {
std::span<const ViewSpec *const> applicationViews() { return {}; }
const ViewSpec *findView(QStringView) { return nullptr; }
} // namespace qevra::db
