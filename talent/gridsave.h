#pragma once
// The save of the talent code grids (appraisal items, training categories,
// survey categories): a code that stands twice stops it.
#include <QString>

namespace qevra::ui {
class StdForms;
}

namespace qevra::talent {

// True when `code` (none: empty) stands twice: "W<whatZh> <code> 重複,請修正後再存檔!"
// is shown and `form` redrawn, every edit kept.
bool refusedTwice(ui::StdForms &form, const QString &code, const QString &whatZh, const QString &whatEn);

} // namespace qevra::talent
