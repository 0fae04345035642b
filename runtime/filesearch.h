#pragma once
// Files found by name without regard to letter case (installations copied
// from case-blind file systems), and the user layouts along a search path.
#include <QString>
#include <QStringList>

namespace qevra {

// A file or folder in `folder` whose name matches `fileName` without regard
// to case (the exact name first); empty when there is none.
QString findFileNoCase(const QString &folder, const QString &fileName);

// "<name>.json" or "<name>.rpt.json" in the rpt folder of each folder of
// the search path, then in the folder itself, without regard to case;
// empty when missing or when the name is not a plain file name.
QString findUserLayout(const QString &name, const QStringList &searchPath);

} // namespace qevra
