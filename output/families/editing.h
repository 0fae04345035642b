#pragma once
// "報表格式調整(Report)" for the customisation window: a built-in layout is
// copied into the installation's rpt folder before it is edited (the copy
// then wins over the built-in), and the edited file is parsed and expanded
// after saving.
//
//   const QString file = layoutFileForEdit(layout, rptFolder, searchPath);
//   if (file.isEmpty()) ... "S報表格式檔(...),不存在"
//   editFile(file);
//   checkEditedLayout(file);      // "W報表格式檔有誤:" with the key when it is broken
#include <QString>
#include <QStringList>

#include <functional>

namespace qevra::output {

// The file to edit for layout `name`: the one found along the search path,
// or a copy of the built-in layout written into `rptFolder`. Empty when
// there is no such layout (or the copy cannot be written; `error` says why).
QString layoutFileForEdit(const QString &name, const QString &rptFolder, const QStringList &searchPath,
                          QString *error = nullptr);

// The customisation window's locator over a driver's search path: the file
// the driver prints, a built-in first copied into the rpt folder of the
// path's first folder (where the driver then finds the copy first).
std::function<QString(const QString &name)> layoutEditLocator(const QStringList &searchPath);

// Parses and expands a saved layout; when it is broken shows
// "W報表格式檔有誤:" with the reason (naming the key) and returns false.
bool checkEditedLayout(const QString &file);

} // namespace qevra::output
