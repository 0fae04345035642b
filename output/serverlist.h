#pragma once
// GetSQLServersList: the database servers a workstation can choose from, for
// our PostgreSQL back end: the services of the workstation's libpq service
// files (the user's PGSERVICEFILE or ~/.pg_service.conf, on Windows
// %APPDATA%\postgresql\.pg_service.conf; the system's
// pg_service.conf under PGSYSCONFDIR or /etc/postgresql-common) and the
// host of the installation's server.conf. "(local)" stands for this
// machine's name; names differing only in letter case count once (the first
// form found); the list is sorted, and holds one empty text when nothing is found.
#include <QString>
#include <QStringList>

namespace qevra {
class Installation;
}

namespace qevra::output {

struct ServerListSources {
    QStringList serviceFiles;   // libpq service files, in the order read
    QString serverConf;         // the installation's data/server.conf, may be empty
    QString machineName;        // for "(local)"
    // The workstation's sources: environment, home, system folder, installation.
    static ServerListSources workstation(const Installation &installation);
};

QStringList GetSQLServersList(const ServerListSources &sources);
QStringList GetSQLServersList(const Installation &installation);

// The service names of a libpq service file ([name] sections).
QStringList serviceNames(const QString &serviceFile);
// The host names of a libpq connection text ("host=a,b port=5432" gives a, b).
QStringList connectionHosts(const QString &conninfo);
// This workstation's name: COMPUTERNAME, else the text before the first "#"
// of the network identification (the host name here).
QString machineName();

} // namespace qevra::output
