/*
 * Helpers about the machine and its desktop that share no state with each other. genlnk writes a
 * shortcut, taking its text from desktopEntry except on Windows. getOS builds a version text on
 * Windows and lets osName look it up in an ordered table.
 */
#include "output/workstation.h"

#include "runtime/msgbox.h"
#include "ui/selectionwindow.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QOperatingSystemVersion>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace qevra::output {

namespace {

// Each key of a desktop entry is one line, so a line break inside a value would start a new key.
QString oneLine(QString s)
{
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s.trimmed();
}

// A value of the Exec key: quoted, with the characters the format reserves escaped.
QString execArgument(const QString &s)
{
    // The whole text becomes one quoted argument. A percent sign starts a field code in Exec and
    // is doubled: a$b 5% becomes "a\$b 5%%".
    QString out;
    for (QChar c : oneLine(s)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + out + u'"';
}

QString description()
{
    return englishMode() ? QStringLiteral("Korvane ERP run path 2005.05.10") : QStringLiteral("KorvaneERP執行捷徑 2005.05.10");
}

QString bitness()
{
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("(64-bit)")
                                                                            : QStringLiteral("(32-bit)");
}

} // namespace

QString desktopEntry(const QString &name, const QString &target, const QString &icon, const QString &workingFolder)
{
    QString e = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    e += QStringLiteral("Name=") + oneLine(name) + u'\n';
    e += QStringLiteral("Comment=") + description() + u'\n';
    e += QStringLiteral("Exec=") + execArgument(target) + u'\n';
    if (!oneLine(workingFolder).isEmpty())
        e += QStringLiteral("Path=") + oneLine(workingFolder) + u'\n';
    if (!oneLine(icon).isEmpty())
        e += QStringLiteral("Icon=") + oneLine(icon) + u'\n';
    e += QStringLiteral("Terminal=false\n");
    return e;
}

bool genlnk(const QString &name, const QString &target, const QString &icon, const QString &workingFolder,
            const QString &desktopFolder)
{
    const QString folder = desktopFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                                   : desktopFolder;
    const QString base = name.trimmed();
    // A plain file name: no folder can be reached through it.
    if (folder.isEmpty() || base.isEmpty() || base.contains(u'/') || base.contains(u'\\') || base == u".."
        || !QDir().mkpath(folder))
        return false;
#ifdef Q_OS_WIN
    const QString link = QDir(folder).filePath(base + QStringLiteral(".lnk"));
    // QFile::link does not replace an existing file, so the old shortcut goes first.
    QFile::remove(link);
    Q_UNUSED(icon);
    Q_UNUSED(workingFolder);
    return QFile::link(target, link);
#else
    // QSaveFile writes to a temporary file and takes the final name at commit, so a failed write
    // leaves an existing entry as it was.
    QSaveFile f(QDir(folder).filePath(base + QStringLiteral(".desktop")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(desktopEntry(base, target, icon, workingFolder).toUtf8());
    if (!f.commit())
        return false;
    // Set after the commit, when the file exists under its final name. The execute bit for the
    // owner lets desktops that ask for it start the entry.
    QFile::setPermissions(f.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ReadOther);
    return true;
#endif
}

QString osName(const QString &v, bool workstation)
{
    struct Row {
        const char *contains;
        bool needsWorkstation;
        const char *name;
    };
    // The first matching row wins, so the order matters: "5.02" and "5.01" also contain "5.0", and
    // "3.9" also contains "3.", so the longer texts stand first. "Windows 6.01" with workstation
    // false skips the WIN7 row and gives WIN2008R2.
    static const Row rows[] = {
        {"6.02", true, "WIN8"},   {"6.01", true, "WIN7"},     {"6.01", false, "WIN2008R2"},
        {"6.00", true, "VISTA"},  {"6.00", false, "WIN2008"}, {"5.02", false, "WIN2003"},
        {"5.01", false, "WINXP"}, {"5.0", false, "WIN2000"},  {"NT", false, "WINNT"},
        {"4.0", false, "WIN95"},  {"3.9", false, "WIN95"},    {"4.1", false, "WIN98"},
        {"4.9", false, "WINME"},  {"3.", false, "WIN31"},
    };
    QString name = QStringLiteral("(Unknown)");
    for (const Row &r : rows) {
        if (v.contains(QLatin1String(r.contains)) && (!r.needsWorkstation || workstation)) {
            name = QLatin1String(r.name);
            break;
        }
    }
    return name + u' ' + bitness();
}

QString getOS()
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    // The minor number is padded to two digits to fit the table: 6 and 1 give "6.01".
    const QString version = QStringLiteral("Windows %1.%2").arg(os.majorVersion()).arg(os.minorVersion(), 2, 10, QLatin1Char('0'));
    const bool server = QSysInfo::prettyProductName().contains(QLatin1String("Server"), Qt::CaseInsensitive);
    return osName(version, !server);
#else
    return QStringLiteral("(Unknown) ") + bitness();
#endif
}

QString GetLoIp()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return QStringLiteral("!!!!");
}

QString getMarkStr(const QString &text, const QString &delimiter, int n)
{
    if (n < 1 || delimiter.isEmpty())
        return {};
    // Only the first character of the delimiter counts.
    const QChar d = delimiter[0];
    QString t = text;
    // A closing delimiter lets the last field end like the others. "a,b" becomes "a,b,": for n = 2
    // the loop moves from to 2, the next comma is at 3, and the result is "b". For n = 3 no comma
    // is left and the result is empty.
    if (!t.endsWith(d))
        t += d;
    qsizetype from = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = t.indexOf(d, from);
        if (at < 0)
            return {};
        from = at + 1;
    }
    const qsizetype end = t.indexOf(d, from);
    return end < 0 ? QString() : t.mid(from, end - from);
}

void Showinit(ui::SelectionWindow &window, const QString &key, double top, double left)
{
    window.pkeyvalue = key;
    // move takes x first, so left comes before top here, the reverse of the parameters.
    window.move(window.cellX(left), window.cellY(top));
    window.requery(key);
}

} // namespace qevra::output
