/*
 * Collects database server names from libpq service files and from the connection text in
 * server.conf, and merges them into one sorted list. ServerListSources::workstation() settles
 * which files to read; GetSQLServersList() then reads the service files first and the configured
 * hosts after them. Both go through addName(), so the order of reading decides which spelling of a
 * name is kept. A file that cannot be opened simply adds nothing.
 */
#include "output/serverlist.h"

#include "runtime/installation.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <algorithm>

namespace qevra::output {

namespace {

// The "name value" lines of server.conf (database/generator.h).
QString confValue(const QString &path, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Only the first blank splits the line, so "conninfo host=a port=5432" yields "host=a
        // port=5432" with its inner blanks kept. The first line with the key wins.
        if (line.section(u' ', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
            return line.section(u' ', 1).trimmed();
    }
    return {};
}

void addName(QStringList &list, QString name, const QString &machine)
{
    name = name.trimmed();
    // Replaced before the two tests below, so this machine is not listed twice under both forms,
    // and an unknown machine name drops the entry.
    if (name.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        name = machine;
    if (name.isEmpty())
        return;
    for (const QString &n : std::as_const(list))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return;
    list << name;
}

} // namespace

QStringList serviceNames(const QString &serviceFile)
{
    QStringList names;
    QFile f(serviceFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Settings and comment lines fail this test; "[]" yields an empty name, which addName()
        // drops later.
        if (line.startsWith(u'[') && line.endsWith(u']'))
            names << line.mid(1, line.size() - 2).trimmed();
    }
    return names;
}

QStringList connectionHosts(const QString &conninfo)
{
    // key = value pairs; values may be quoted with ' and escape with \.
    QStringList hosts;
    const QString s = conninfo;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    // Each pass reads one pair and leaves i behind its value.
    while (i < s.size()) {
        skipBlanks();
        const qsizetype k = i;
        while (i < s.size() && s[i] != u'=' && !s[i].isSpace())
            ++i;
        const QString key = s.mid(k, i - k);
        skipBlanks();
        // A word without "=" ends the reading; hosts found up to there are still returned.
        // Trailing blanks end here too.
        if (i >= s.size() || s[i] != u'=')
            break;
        ++i;
        skipBlanks();
        QString value;
        if (i < s.size() && s[i] == u'\'') {
            ++i;
            while (i < s.size() && s[i] != u'\'') {
                // Stepping over the backslash takes the next character as it stands, so an escaped
                // quote does not end the value.
                if (s[i] == u'\\' && i + 1 < s.size())
                    ++i;
                value += s[i++];
            }
            // Skips the closing quote. If the text ended without one, i moves past the end, which
            // the loop condition allows for.
            ++i;
        } else {
            while (i < s.size() && !s[i].isSpace())
                value += s[i++];
        }
        // Both keywords add entries: "host=a,/tmp" gives a and "(local)", and addName() turns the
        // latter into the machine name.
        if (key == u"host" || key == u"hostaddr") {
            // A socket folder is this machine.
            for (const QString &h : value.split(u',', Qt::SkipEmptyParts))
                hosts << (h.startsWith(u'/') ? QStringLiteral("(local)") : h.trimmed());
        }
    }
    return hosts;
}

QString machineName()
{
    const QString computer = qEnvironmentVariable("COMPUTERNAME").trimmed();
    if (!computer.isEmpty())
        return computer;
    return QSysInfo::machineHostName().section(u'#', 0, 0).trimmed();
}

ServerListSources ServerListSources::workstation(const Installation &installation)
{
    ServerListSources s;
    const QString user = qEnvironmentVariable("PGSERVICEFILE");
#ifdef Q_OS_WIN
    const QString userDefault = QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("postgresql/.pg_service.conf"));
#else
    const QString userDefault = QDir::home().filePath(QStringLiteral(".pg_service.conf"));
#endif
    // PGSERVICEFILE takes the place of the default file. The user's file comes before the
    // system's, so its spelling of a shared name is kept.
    s.serviceFiles << (user.isEmpty() ? userDefault : user);
    const QString sys = qEnvironmentVariable("PGSYSCONFDIR");
    s.serviceFiles << QDir(sys.isEmpty() ? QStringLiteral("/etc/postgresql-common") : sys)
                          .filePath(QStringLiteral("pg_service.conf"));
    // Without a home the path stays empty, which tells GetSQLServersList() to skip this source.
    if (!installation.home().isEmpty())
        s.serverConf = QDir(installation.dataDir()).filePath(QStringLiteral("server.conf"));
    s.machineName = output::machineName();
    return s;
}

QStringList GetSQLServersList(const ServerListSources &sources)
{
    msgbox(QStringLiteral("C 尋找可用的 SQL 伺服器 ... 請稍待"));
    QStringList list;
    for (const QString &file : sources.serviceFiles)
        for (const QString &name : serviceNames(file))
            addName(list, name, sources.machineName);
    if (!sources.serverConf.isEmpty())
        for (const QString &host : connectionHosts(confValue(sources.serverConf, QStringLiteral("conninfo"))))
            addName(list, host, sources.machineName);
    // The order is by character code, so "Beta" comes before "alpha".
    std::sort(list.begin(), list.end());
    if (list.isEmpty())
        list << QString();
    return list;
}

QStringList GetSQLServersList(const Installation &installation)
{
    return GetSQLServersList(ServerListSources::workstation(installation));
}

} // namespace qevra::output
