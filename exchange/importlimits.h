#pragma once
// The bounds the imports of outside files keep, whatever the file's size.
#include <QString>

namespace qevra::exchange {

// Employees a column-map import holds before it saves: a file of more is
// refused whole.
constexpr int kImportMaxEmployees = 50000;
inline QString tooManyEmployees()
{
    return QStringLiteral("W檔案超過 %1 位員工,請分批匯入").arg(kImportMaxEmployees);
}
// Of the records refused, the first listed; the rest counted.
constexpr int kImportShownProblems = 100;

} // namespace qevra::exchange
