/*
 * Finds a layout file that can be edited and checks it after the edit. Layouts compiled into the
 * program live under Qt resource paths, which begin with a colon and cannot be written, so
 * layoutFileForEdit() copies such a layout to a folder on disk first. layoutEditLocator() wraps
 * that step for a fixed search path, and checkEditedLayout() reads the saved file back.
 */
#include "output/families/editing.h"
#include "runtime/fileerror.h"

#include "output/layout.h"
#include "runtime/msgbox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qevra::output {

QString layoutFileForEdit(const QString &name, const QString &rptFolder, const QStringList &searchPath,
                          QString *error)
{
    const QString found = findLayoutFile(name, searchPath);
    // An empty result passes through with `error` untouched, which lets the caller tell a missing
    // layout from a failed copy.
    if (found.isEmpty() || !found.startsWith(u':'))
        return found;
    QFile in(found);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = fileFailure(in, false).text();
        return {};
    }
    const QByteArray bytes = in.readAll();
    QDir().mkpath(rptFolder);
    const QString target = QDir(rptFolder).filePath(QFileInfo(found).fileName());
    // QSaveFile replaces the target at commit(), so a failed write leaves an earlier file as it
    // was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = fileFailure(out, true).text();
        return {};
    }
    return target;
}

std::function<QString(const QString &)> layoutEditLocator(const QStringList &searchPath)
{
    // The path is captured by value because the returned function outlives this call.
    return [searchPath](const QString &name) {
        const QString first = searchPath.value(0);
        if (first.isEmpty()) {   // nowhere to put a copy: only a file of its own
            const QString found = findLayoutFile(name, searchPath);
            return found.startsWith(u':') ? QString() : found;
        }
        // An existing folder such as "RPT" is reused, so no second one differing in case is made.
        const QString existing = findFileNoCase(first, QStringLiteral("rpt"));
        const QString rpt = existing.isEmpty() ? QDir(first).filePath(QStringLiteral("rpt")) : existing;
        QString error;
        const QString file = layoutFileForEdit(name, rpt, searchPath, &error);
        if (file.isEmpty() && !error.isEmpty())
            qWarning("layout %s not copied for editing: %s", qPrintable(name), qPrintable(error));
        return file;
    };
}

bool checkEditedLayout(const QString &file)
{
    QString why;
    if (readLayoutFile(file, &why))
        return true;
    // The file's name, not its whole path, before the reason.
    const QString shown = QFileInfo(file).fileName() + why.mid(file.size());
    msgbox(QStringLiteral("W報表格式檔有誤:") + shown, QStringLiteral("WReport layout error:") + shown);
    return false;
}

} // namespace qevra::output
