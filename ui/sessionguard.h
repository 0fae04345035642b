#pragma once

namespace qevra::ui {

class StdForms;

// True when form has its data session. Without one: "W檔案無法開啟", the
// form is released and the result is false.
bool sessionOrRelease(StdForms &form);

} // namespace qevra::ui
