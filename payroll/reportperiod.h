#pragma once
// The period box of a payroll report window, spanned over the stored dates.
#include <QString>

namespace qevra::output {
class ReportWindow;
}

namespace qevra::payroll {

// Sets the window's "period" box from the earliest to the latest non-blank
// `field` of `table`; false, the box left, when there is no box or session or
// the dates cannot be read.
bool spanStoredPeriod(output::ReportWindow &w, const QString &table, const QString &field);

} // namespace qevra::payroll
