/*
 * Finds a button's picture by file name, first in the installation's jpg folder and then among the
 * built-in resources, and reads it into an icon, an empty one when nothing is found or readable.
 */
#include "ui/buttonpictures.h"

#include "runtime/installation.h"
#include "runtime/runenv.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

// Outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void initUiResources() { Q_INIT_RESOURCE(ui); }

namespace qevra::ui {

QString buttonPicturePath(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return {};
    const QDir jpg(run().installation().path(QStringLiteral("jpg")));
    // Three spellings for file systems that tell case apart: KvAdd.bmp, kvadd.bmp, KVADD.BMP.
    for (const QString &candidate : {name, name.toLower(), name.toUpper()})
        if (QFileInfo(jpg.filePath(candidate)).isFile())
            return jpg.filePath(candidate);
    // Runs once; the resources must be registered before the lookup below.
    static const bool resources = (initUiResources(), true);
    (void)resources;
    const QString ours = QStringLiteral(":/qevra/jpg/") + name.toLower();
    return QFileInfo::exists(ours) ? ours : QString();
}

QIcon buttonPicture(const QString &fileName)
{
    const QString path = buttonPicturePath(fileName);
    if (path.isEmpty())
        return {};
    // Ours are PNG under the bitmap names; the installation's may be either.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace qevra::ui
