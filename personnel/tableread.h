#pragma once
// Whole-table reads for the personnel batches, the failure named after the
// table, and the trailing-blank trim of stored codes.
//   auto c = tableread::readAll(db, "SALES", "salesn", &error); // nullopt: error says why
#include "database/database.h"

namespace qevra::personnel::tableread {

inline QString rtrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Every row of `table` in `tag` order (empty: none); on failure nullopt and,
// when error is given, "TABLE: why".
inline std::optional<db::Cursor> readAll(db::Database &db, const char *table, const char *tag, QString *error)
{
    std::optional<db::Cursor> c = db.selectTable(QString::fromLatin1(table), QString::fromLatin1(tag));
    if (!c && error)
        *error = QString::fromLatin1(table) + QStringLiteral(": ") + db.lastError();
    return c;
}

} // namespace qevra::personnel::tableread
