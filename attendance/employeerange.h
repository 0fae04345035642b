#pragma once
// "salesno within [from, to]" in the order of employee numbers (CP950 bytes),
// for the statements of the attendance batches.
#include "database/database.h"
#include <algorithm>

namespace qevra::attendance {

// An empty text binds as '', never as NULL.
inline QString notNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The condition, with two ? for the bounds. Bounds of ASCII text compare as
// plain bytes: against an ASCII text, UTF-8 and CP950 order every value
// alike (a non-ASCII character sorts above all ASCII in both), and the
// plain comparison spares the server its sort-key function on every row.
inline QString employeeRange(const db::Database &db, const db::Column &salesno, const QString &from, const QString &to)
{
    auto ascii = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    const QString field = db::Database::quote(salesno.name);
    if (ascii(from) && ascii(to)) {
        const QString plain = db.backend() == db::Backend::Postgres ? field + QStringLiteral(" COLLATE \"C\"")
                                                                    : field + QStringLiteral(" COLLATE BINARY");
        return QStringLiteral("%1 >= ? AND %1 <= ?").arg(plain);
    }
    const QString key = db.orderExpression(salesno, field);
    const QString param = db.backend() == db::Backend::Postgres ? QStringLiteral("qevra_big5(CAST(? AS TEXT))")
                                                                : QStringLiteral("?");
    return QStringLiteral("%1 >= %2 AND %1 <= %2").arg(key, param);
}

} // namespace qevra::attendance
