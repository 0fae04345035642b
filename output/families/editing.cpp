#include "output/families/editing.h"

#include "output/layout.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qevra::output {

QString layoutFileForEdit(const QString &name, const QString &rptFolder, const QStringList &searchPath,
                          QString *error)
{
    const QString found = findLayoutFile(name, searchPath);
    if (found.isEmpty() || !found.startsWith(u':'))
        return found;
    QFile in(found);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return {};
    }
    const QByteArray bytes = in.readAll();
    QDir().mkpath(rptFolder);
    const QString target = QDir(rptFolder).filePath(QFileInfo(found).fileName());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return {};
    }
    return target;
}

bool checkEditedLayout(const QString &file)
{
    QFile f(file);
    QString why;
    if (!f.open(QIODevice::ReadOnly))
        why = f.errorString();
    else if (!parseLayout(f.readAll(), &why))
        why = why.isEmpty() ? QStringLiteral("?") : why;
    else
        return true;
    const QString shown = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), why);
    msgbox(QStringLiteral("W報表格式檔有誤:") + shown, QStringLiteral("WReport layout error:") + shown);
    return false;
}

} // namespace qevra::output
