/*
 * Tests a window for its data session, and reports and releases a window without one.
 */
#include "ui/sessionguard.h"

#include "runtime/msgbox.h"
#include "ui/stdforms.h"

namespace qevra::ui {

bool sessionOrRelease(StdForms &form)
{
    if (form.session())
        return true;
    msgbox(QStringLiteral("W檔案無法開啟"), QStringLiteral("WThe data cannot be opened"));
    form.release();
    return false;
}

} // namespace qevra::ui
