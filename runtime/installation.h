#pragma once
// The installation folder: the program folder that holds the configuration
// store sysinit.ovl, with data, bak, jpg, prg, rpt and upd beside it.
#include <QString>
#include <QStringList>

namespace qevra {

class Installation {
public:
    // Chosen by --home DIR, else QEVRA_HOME, else the desktop's per-user data location.
    static QString chooseHome(const QStringList &arguments);

    explicit Installation(QString home);
    const QString &home() const { return m_home; }
    QString path(const QString &relative) const;   // home/relative
    QString dataDir() const { return path(QStringLiteral("data")); }
    QString storeFile() const { return path(QStringLiteral("sysinit.ovl")); }
    // Creates the home and its standard folders when missing; false with a
    // reason when a folder cannot be made.
    bool ensureFolders(QString *error = nullptr) const;

    static const QStringList &standardFolders(); // data bak jpg prg rpt upd

private:
    QString m_home;
};

} // namespace qevra
