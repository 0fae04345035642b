#pragma once
// "salesno within [from, to]" in the order of employee numbers (CP950 bytes),
// for the statements of the attendance batches.
#include "database/database.h"

namespace qevra::attendance {

// An empty text binds as '', never as NULL.
inline QString notNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The condition, with two placeholders for the bounds (see Database::codeRange).
inline QString employeeRange(const db::Database &db, const db::Column &salesno, const QString &from, const QString &to)
{
    return db.codeRange(db::Database::quote(salesno.name), from, to);
}

} // namespace qevra::attendance
