#pragma once
// Steps the talent maintenance windows share.
#include "database/cursor.h"

#include <QString>

#include <optional>

namespace qevra::ui {
class MaintenanceWindow;
}

namespace qevra::talent {

// The record of a query's or browse's answer shown ("NOSHOW": the window
// stays), the main view selected.
void goToAnswer(ui::MaintenanceWindow &w, const QString &number);
// The navigator's browse: `rows` in the look window `browseWindow`; a number
// picked (answered in `resultVariable`) is shown.
void browseRows(ui::MaintenanceWindow &w, std::optional<db::Cursor> rows, const QString &browseWindow,
                const QString &resultVariable);

} // namespace qevra::talent
