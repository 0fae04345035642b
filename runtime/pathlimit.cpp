/*
 * Measures a path in UTF-16 characters or in code-page-950 bytes, as the limit's unit says, and
 * refuses one that is too long with a message worded for that unit.
 */
#include "runtime/pathlimit.h"

#include "runtime/cp950.h"
#include "runtime/msgbox.h"

namespace qevra {

bool PathLimit::fits(const QString &path) const
{
    // A path of exactly `length` fits; with length 10 in bytes, five Chinese characters pass and
    // six do not.
    return (unit == PathUnit::Cp950Bytes ? cp950::byteLength(path) : int(path.size())) <= length;
}

void refuseLongPath(const PathLimit &limit)
{
    if (limit.unit == PathUnit::Cp950Bytes)
        msgbox(QStringLiteral("W路徑過長,最多 %1 個字元(中文字算兩個)").arg(limit.length),
               QStringLiteral("WThe path is longer than %1 characters (a Chinese character counts as two)").arg(limit.length));
    else
        msgbox(QStringLiteral("W路徑過長,最多 %1 個字元").arg(limit.length),
               QStringLiteral("WThe path is longer than %1 characters").arg(limit.length));
}

bool checkPathFits(const QString &path, const PathLimit &limit)
{
    if (limit.fits(path))
        return true;
    refuseLongPath(limit);
    return false;
}

} // namespace qevra
