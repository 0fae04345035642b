/*
 * Finds directory entries by name in any letter case, and builds on that to locate a layout file
 * along a search path. findUserLayout() uses findFileNoCase() both for the rpt folder and for the
 * file in it; no match is an empty string in either.
 */
#include "runtime/filesearch.h"

#include <QDir>
#include <QFileInfo>

namespace qevra {

QString findFileNoCase(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    // The empty name is refused first, because QDir takes it for the current directory.
    if (folder.isEmpty() || !dir.exists())
        return {};
    if (QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    for (const QString &e : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString findUserLayout(const QString &name, const QStringList &searchPath)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed.contains(u'\\') || trimmed.contains(u".."))
        return {};
    const QStringList candidates = {trimmed + QStringLiteral(".json"), trimmed + QStringLiteral(".rpt.json")};
    for (const QString &folder : searchPath) {
        QStringList dirs;
        const QString rpt = findFileNoCase(folder, QStringLiteral("rpt"));
        if (!rpt.isEmpty() && QFileInfo(rpt).isDir())
            dirs << rpt;
        dirs << folder;
        // The directory outranks the ending: x.rpt.json in rpt is found before x.json in the
        // folder itself.
        for (const QString &dir : dirs)
            for (const QString &c : candidates)
                if (const QString f = findFileNoCase(dir, c); !f.isEmpty() && QFileInfo(f).isFile())
                    return f;
    }
    return {};
}

} // namespace qevra
