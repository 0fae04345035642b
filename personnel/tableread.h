#pragma once
// Whole-table reads for the personnel batches, the failure named after the
// table, the trailing-blank trim of stored codes, and a field's definition.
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

// The catalogue's definition of table.field; a character field of
// `fallbackWidth` when the catalogue does not have it.
inline db::Column fieldOf(const db::Database &db, QStringView table, QStringView field, int fallbackWidth = 10)
{
    const auto def = db.tableDef(table);
    const int at = def ? def->indexOf(field) : -1;
    if (at >= 0)
        return def->fields.at(at);
    db::Column c;
    c.name = field.toString();
    c.type = db::FieldType::Character;
    c.width = fallbackWidth;
    return c;
}

} // namespace qevra::personnel::tableread
