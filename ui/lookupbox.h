#pragma once
#include "ui/keyboxes.h"

namespace qevra::ui {

// A captioned key box that picks from `table` (by `key`, in index `order`) through the window `picker`.
FGetKey *lookupBox(QWidget *parent, const QString &name, const QString &caption, const QString &picker,
                   const QString &table, const QString &key, const QString &order);

} // namespace qevra::ui
