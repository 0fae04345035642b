#include "output/windows.h"

#include "output/families/editing.h"
#include "output/xreport.h"
#include "ui/families.h"

namespace qevra::output {

void registerWindows()
{
    // Customisation windows edit the layout the driver prints, a built-in
    // one as a copy in the installation's rpt folder, and check it after.
    ui::CustomisationWindow::layoutLocator() = [](const QString &name) {
        return layoutEditLocator(defaultReportServices().searchPath)(name);
    };
    ui::CustomisationWindow::layoutCheck() = [](const QString &file) { return checkEditedLayout(file); };
}

} // namespace qevra::output
