/*
 * Turns a repeated code into a message and a yes/no answer, where true tells the caller to drop
 * the save.
 */
#include "talent/gridsave.h"

#include "runtime/msgbox.h"
#include "ui/stdforms.h"

namespace qevra::talent {

bool refusedTwice(ui::StdForms &form, const QString &code, const QString &whatZh, const QString &whatEn)
{
    // Nothing repeated: no message, no redraw, the save goes on.
    if (code.isEmpty())
        return false;
    msgbox(QStringLiteral("W") + whatZh + QStringLiteral(" ") + code + QStringLiteral(" 重複,請修正後再存檔!"),
           QStringLiteral("W") + whatEn + QStringLiteral(" ") + code
               + QStringLiteral(" is used twice, please correct it and save again!"));
    form.refresh();
    return true;
}

} // namespace qevra::talent
