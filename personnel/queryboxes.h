#pragma once
// The frame of the query and input windows, and the boxes of the personnel
// query windows (the change, reward and punishment queries), `top` rows
// down with captions nine cells wide.
#include <QString>

namespace qevra::ui {
class FGetKey;
class GetKey;
class StdForms;
}

namespace qevra::personnel {

// The frame of a query or input window: its title, no key or pointer box of a
// maintenance window, centred (pxytype 5) unless `centred` is false, in query
// mode, `columns` by `rows` cells.
void startQueryForm(ui::StdForms &w, const QString &title, double columns, double rows, bool centred = true);

// A key of ten characters with its picker.
ui::FGetKey *queryKeyBox(ui::StdForms *form, const QString &name, const QString &caption, const QString &picker,
                         const QString &table, const QString &key, const QString &order, double top);
// A plain text of `length`.
ui::GetKey *queryTextBox(ui::StdForms *form, const QString &caption, double top, int length);

} // namespace qevra::personnel
