#include "database/catalogue.h"

namespace qevra::db {
std::span<const TableSpec *const> applicationTables() { return {}; }
std::span<const TableSpec *const> generatedTables() { return {}; }
const TableSpec *findTable(QStringView) { return nullptr; }
const FieldSpec *findField(const TableSpec &table, QStringView field)
{
    for (const FieldSpec &f : table.fields)
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
} // namespace qevra::db
