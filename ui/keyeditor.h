#pragma once
// A grid column whose code is picked in a lookup window and checked against a table.
#include "ui/xbrowse.h"

namespace qevra::ui {

inline CellEditor keyEditor(const QString &form, const QString &table, const QString &key)
{
    CellEditor e;
    e.kind = CellEditor::Kind::Key;
    e.pshowform = form;
    e.pshowselect = table;
    e.pshowkey = key;
    return e;
}

} // namespace qevra::ui
