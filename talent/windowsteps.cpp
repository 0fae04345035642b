/*
 * Moves a maintenance window to the record that a query or a browse answered with.
 */
#include "talent/windowsteps.h"

#include "database/session.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/maintwindow.h"
#include "ui/recordset.h"

namespace qevra::talent {

void goToAnswer(ui::MaintenanceWindow &w, const QString &number)
{
    if (ui::isNoShow(number))
        return;
    ui::applyQueryResult(*w.records(), number);
    w.session()->select(w.records()->mainAlias());
    w.refresh();
}

void browseRows(ui::MaintenanceWindow &w, std::optional<db::Cursor> rows, const QString &browseWindow,
                const QString &resultVariable)
{
    const std::optional<QString> picked = ui::browsePick(*w.records(), std::move(rows), browseWindow, resultVariable, w.fpointer1);
    // No value leaves the window untouched; a blank pick only refreshes it, because the browse may
    // have ended without a number to go to.
    if (!picked)
        return;
    if (!picked->trimmed().isEmpty())
        goToAnswer(w, *picked);
    w.refresh();
}

} // namespace qevra::talent
