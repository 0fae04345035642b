#pragma once
// The pictures of the command bars, the navigator, the pick grid and the
// detail-lines grid, by their file names (kvadd.bmp, kvsave.bmp …): the
// installation's jpg folder's own file of that name when it holds one, else
// the picture drawn for the system (resources :/qevra/jpg/, ui/jpg).
#include <QIcon>
#include <QString>

namespace qevra::ui {

// The file the picture is read from; "" for a name we have no picture of.
QString buttonPicturePath(const QString &fileName);
QIcon buttonPicture(const QString &fileName);

} // namespace qevra::ui
