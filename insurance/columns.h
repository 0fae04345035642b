#pragma once
// A column of an in-memory cursor (the lists, prints and grids build their cursors from these).
#include "database/tabledef.h"

namespace qevra::insurance {

inline db::Column column(const QString &name, db::FieldType type, int width, int decimals = 0)
{
    db::Column c;
    c.name = name;
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    return c;
}

} // namespace qevra::insurance
