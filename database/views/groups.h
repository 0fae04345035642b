#pragma once
// The view groups; each file declares its views, the registry orders them.
#include "database/viewdef.h"

namespace qevra::db::views {
std::span<const ViewSpec> systemViews();     // administration and system views
std::span<const ViewSpec> employeeViews();   // employee, recruitment, training, appraisal
std::span<const ViewSpec> payrollViews();    // pay records, allowances, loans, items, banks
std::span<const ViewSpec> attendanceViews(); // attendance, insurance, tax
} // namespace qevra::db::views
