/*
 * Picks the installation folder, builds paths inside it and creates its folder tree. chooseHome
 * only works out a path; nothing is created on disk until ensureFolders is called on an
 * Installation made from it.
 */
#include "runtime/installation.h"

#include <QDir>
#include <QStandardPaths>

namespace qevra {

QString Installation::chooseHome(const QStringList &arguments)
{
    // The first usable option wins. A --home that is the last argument has no value and is passed
    // over, so the environment variable is tried next.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return QDir(arguments[i + 1]).absolutePath();
        if (a.startsWith(QLatin1String("--home=")))
            return QDir(a.mid(7)).absolutePath();
    }
    const QString env = qEnvironmentVariable("QEVRA_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Made absolute once, so a later change of the current folder does not move the installation.
Installation::Installation(QString home) : m_home(QDir(home).absolutePath()) {}

QString Installation::path(const QString &relative) const
{
    return QDir(m_home).filePath(relative);
}

const QStringList &Installation::standardFolders()
{
    static const QStringList folders = {QStringLiteral("data"), QStringLiteral("bak"),
                                        QStringLiteral("jpg"),  QStringLiteral("prg"),
                                        QStringLiteral("rpt"),  QStringLiteral("upd")};
    return folders;
}

bool Installation::ensureFolders(QString *error) const
{
    QDir dir;
    // mkpath also succeeds when the folder exists, so this can run again on a complete
    // installation.
    if (!dir.mkpath(m_home)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(m_home);
        return false;
    }
    for (const QString &f : standardFolders()) {
        // Stops at the first failure; folders made before it stay.
        if (!dir.mkpath(path(f))) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(path(f));
            return false;
        }
    }
    return true;
}

} // namespace qevra
