/*
 * Hands an existing file to the desktop launcher and tells the user when that cannot be done; both
 * public functions take the same path.
 */
#include "output/docopen.h"

#include "runtime/mail.h"
#include "runtime/msgbox.h"

#include <QFileInfo>
#include <QUrl>

namespace qevra::output {
namespace {

bool openInDesktop(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        msgbox(QStringLiteral("W檔案不存在:") + path, QStringLiteral("WThe file does not exist:") + path);
        return false;
    }
    // The path is made absolute because a file URL has no working directory to resolve it against.
    if (desktopLauncher()->openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return true;
    msgbox(QStringLiteral("W沒有可開啟此檔案的程式:") + path, QStringLiteral("WNo program can open the file:") + path);
    return false;
}

} // namespace

bool excelopen(const QString &path)
{
    return openInDesktop(path);
}

bool wordopen(const QString &path)
{
    return openInDesktop(path);
}

} // namespace qevra::output
