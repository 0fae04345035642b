#pragma once
// A window's buffered view of the catalogue, opened in its own data session.
#include <QString>
#include <QStringView>

namespace qevra::db {
class Cursor;
}

namespace qevra::ui {

class StdForms;

// True when form has its data session. Without one: "W檔案無法開啟", the
// form is released and the result is false.
bool sessionOrRelease(StdForms &form);

// Opens view (a catalogue view name) in form's session under alias. When
// there is no session or the view cannot be opened: "W檔案無法開啟", the form
// is released and the result is null.
db::Cursor *openViewOrRelease(StdForms &form, QStringView view, const QString &alias);

} // namespace qevra::ui
