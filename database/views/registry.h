#pragma once
// The generator's list of view names in creation order (143 names). Views
// declared by the groups but not on this list follow them in
// applicationViews().
#include <span>

namespace qevra::db::views {
std::span<const char *const> viewCreationOrder();
} // namespace qevra::db::views
