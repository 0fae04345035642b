#pragma once
// How long a folder or file path may be: a path is refused whole, never cut.
// A path that is only used may take up to kLongestPath characters; one kept
// in a stored field of fixed width no more code-page-950 bytes than the field.
#include <QString>

namespace qevra {

inline constexpr int kLongestPath = 1024;

enum class PathUnit { Characters, Cp950Bytes };

struct PathLimit {
    int length = kLongestPath;
    PathUnit unit = PathUnit::Characters;
    bool fits(const QString &path) const;
};

// Shows "路徑過長,最多 N 個字元" / "The path is longer than N characters".
void refuseLongPath(const PathLimit &limit);
// True when `path` fits; otherwise shows the message.
bool checkPathFits(const QString &path, const PathLimit &limit);

} // namespace qevra
