#pragma once
// A text column of a cursor the lists and batches build in memory.
#include "database/tabledef.h"

namespace qevra::attendance {

inline db::Column character(const char *name, int width)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Character;
    c.width = width;
    return c;
}

} // namespace qevra::attendance
