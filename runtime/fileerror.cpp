/*
 * Turns a failed file operation into a reason in Chinese and English. fileFailure() goes by the
 * error code of the device; for a failed open, a permission error or no recorded error it passes
 * the file name to pathFailure(), which looks at the file and its folder for a likely cause. Both
 * texts are filled in at once, and the language is chosen when text() is called.
 */
#include "runtime/fileerror.h"

#include "runtime/msgbox.h"

#include <QDir>
#include <QFileInfo>

namespace qevra {

QString FileFailure::text() const { return englishMode() ? english : chinese; }

FileFailure pathFailure(const QString &path, bool writing)
{
    const QFileInfo info(path);
    // Taken from the absolute path, so that a bare file name is judged by the current directory.
    const QFileInfo folder(info.absolutePath());
    if (writing) {
        // Tested before the permissions: a missing folder is not writable either, and would
        // otherwise be reported as a lack of permission.
        if (!folder.exists())
            return {QStringLiteral("資料夾不存在"), QStringLiteral("the folder does not exist")};
        if (info.isDir())
            return {QStringLiteral("已有同名的資料夾"), QStringLiteral("a folder of that name exists")};
        if ((info.exists() && !info.isWritable()) || !folder.isWritable())
            return {QStringLiteral("沒有寫入的權限"), QStringLiteral("no permission to write")};
        // None of the tests explains the failure, so the reason stays general.
        return {QStringLiteral("無法建立檔案"), QStringLiteral("the file cannot be created")};
    }
    if (!info.exists())
        return {QStringLiteral("檔案不存在"), QStringLiteral("the file does not exist")};
    if (info.isDir())
        return {QStringLiteral("這是資料夾,不是檔案"), QStringLiteral("it is a folder, not a file")};
    if (!info.isReadable())
        return {QStringLiteral("沒有讀取的權限"), QStringLiteral("no permission to read")};
    return {QStringLiteral("檔案無法開啟"), QStringLiteral("the file cannot be opened")};
}

FileFailure fileFailure(const QFileDevice &file, bool writing)
{
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
    // With no error recorded on the device, the path can still show a cause.
    case QFileDevice::NoError:
        return pathFailure(file.fileName(), writing);
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
    case QFileDevice::ResizeError:
        return {QStringLiteral("寫入失敗,磁碟可能已滿"), QStringLiteral("writing failed (the disk may be full)")};
    case QFileDevice::ReadError:
    case QFileDevice::PositionError:
        return {QStringLiteral("讀取失敗"), QStringLiteral("reading failed")};
    case QFileDevice::RemoveError:
        return {QStringLiteral("無法刪除"), QStringLiteral("it cannot be removed")};
    case QFileDevice::RenameError:
        return {QStringLiteral("無法更名或取代"), QStringLiteral("it cannot be renamed or replaced")};
    case QFileDevice::CopyError:
        return {QStringLiteral("無法複製"), QStringLiteral("it cannot be copied")};
    default:
        return {QStringLiteral("檔案存取失敗"), QStringLiteral("the file could not be used")};
    }
}

} // namespace qevra
