#pragma once
// The boxes of the personnel query windows (the change, reward and
// punishment queries), `top` rows down with captions nine cells wide.
#include <QString>

namespace qevra::ui {
class FGetKey;
class GetKey;
class StdForms;
}

namespace qevra::personnel {

// A key of ten characters with its picker.
ui::FGetKey *queryKeyBox(ui::StdForms *form, const QString &name, const QString &caption, const QString &picker,
                         const QString &table, const QString &key, const QString &order, double top);
// A plain text of `length`.
ui::GetKey *queryTextBox(ui::StdForms *form, const QString &caption, double top, int length);

} // namespace qevra::personnel
