// Workstation routines and the database server list.
#include "database/database.h"
#include "database/session.h"
#include "output/serverlist.h"
#include "output/workstation.h"
#include "runtime/installation.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/selectionwindow.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

// Fields count from 1. A field that is blank, past the end or numbered 0 comes back empty, and a
// separator after the last field does not disturb it: field 3 of "a,b,c," is still "c". QString
// comparison treats null and empty strings as equal, so these rows do not tell the two apart.
TEST(Workstation, GetMarkStrFields)
{
    struct Case {
        QString text;
        int n;
        QString field;
    };
    const Case cases[] = {
        {QStringLiteral("a,b,c"), 1, QStringLiteral("a")}, {QStringLiteral("a,b,c"), 2, QStringLiteral("b")},
        {QStringLiteral("a,b,c"), 3, QStringLiteral("c")}, {QStringLiteral("a,b,c,"), 3, QStringLiteral("c")},
        {QStringLiteral("a,b,c"), 4, QString()},           {QStringLiteral("a,,c"), 2, QString()},
        {QString(), 1, QString()},                          {QStringLiteral("a,b"), 0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getMarkStr(c.text, QStringLiteral(","), c.n), c.field) << c.text.toStdString() << " " << c.n;
}

TEST(Workstation, OperatingSystemNames)
{
    // section(' ', -1) keeps what follows the last space, so "(Unknown) (64-bit)" gives
    // "(64-bit)". The suffix is taken from the running build and reused in the expected names
    // below, which lets the table hold for either word size.
    const QString bits = getOS().section(u' ', -1);
    EXPECT_TRUE(bits == u"(64-bit)" || bits == u"(32-bit)");
    struct Case {
        const char *version;
        bool workstation;
        const char *name;
    };
    // The version alone does not settle the name: "Windows 6.01" is WIN7 with the workstation flag
    // and WIN2008R2 without it. A pair that has no name yields "(Unknown)", still followed by the
    // word size.
    const Case cases[] = {
        {"Windows 6.02", true, "WIN8"},       {"Windows 6.02", false, "(Unknown)"}, {"Windows 6.01", true, "WIN7"},
        {"Windows 6.01", false, "WIN2008R2"}, {"Windows 6.00", true, "VISTA"},      {"Windows 6.00", false, "WIN2008"},
        {"Windows 5.01", true, "WINXP"},      {"Windows 4.10", true, "WIN98"},      {"Windows 10.00", true, "(Unknown)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(osName(QString::fromLatin1(c.version), c.workstation), QString::fromLatin1(c.name) + u' ' + bits)
            << c.version;
#ifndef Q_OS_WIN
    EXPECT_EQ(getOS(), QStringLiteral("(Unknown) ") + bits);
#endif
}

TEST(Workstation, AddressIsAnIpv4OtherThanLoopback)
{
    const QString ip = GetLoIp();
    // "!!!!" is an accepted result in place of an address, so the address checks are skipped for
    // it and the test can pass on a machine where no address is reported.
    if (ip != u"!!!!") {
        QHostAddress a(ip);
        EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
        EXPECT_FALSE(a.isLoopback());
    }
}

TEST(Workstation, DesktopShortcut)
{
    const QString desk = test::freshDir(QStringLiteral("desk"));
    // The name goes in with spaces around it, while the file and the Name key below are expected
    // without them, so trimming has to happen before the file name is built.
    ASSERT_TRUE(genlnk(QStringLiteral("  薪資系統  "), QStringLiteral("/opt/qevra/bin/qevra"), QStringLiteral("/opt/qevra/qevra.png"),
                       QStringLiteral("/srv/qevra"), desk));
    const QString file = QDir(desk).filePath(QStringLiteral("薪資系統.desktop"));
    const QString entry = QString::fromUtf8(test::readFile(file));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The leading and trailing line breaks in the expected text pin the key to a whole line of its
    // own; a match inside another value or a longer line would not count.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=薪資系統\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/qevra/bin/qevra\"\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nPath=/srv/qevra\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=/opt/qevra/qevra.png\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nComment=KorvaneERP執行捷徑 2005.05.10\n")));
    // Replaced, with what the format reserves escaped and no line break let in.
    ASSERT_TRUE(genlnk(QStringLiteral("薪資系統"), QStringLiteral("/a b/$x\"%\nExec=evil"), {}, {}, desk));
    const QString again = QString::fromUtf8(test::readFile(file));
    // Traced through, $ becomes \$, the quote becomes \" and % is doubled, because Exec values
    // give each of these a meaning of its own. The line break turns into a space, so "Exec=evil"
    // stays inside the quoted value instead of starting a second key.
    EXPECT_TRUE(again.contains(QStringLiteral("\nExec=\"/a b/\\$x\\\"%% Exec=evil\"\n"))) << again.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("\nExec=evil")));
    // The name becomes part of the file path, so "../x" would land outside the desktop folder, and
    // a name of spaces only leaves nothing to call the file. Both are refused with false.
    EXPECT_FALSE(genlnk(QStringLiteral("../x"), QStringLiteral("/bin/true"), {}, {}, desk));
    EXPECT_FALSE(genlnk(QStringLiteral("  "), QStringLiteral("/bin/true"), {}, {}, desk));
}

TEST(ServerList, ServicesAndServerConf)
{
    const QString dir = test::freshDir(QStringLiteral("pgsvc"));
    const QString user = QDir(dir).filePath(QStringLiteral("user.conf"));
    const QString sys = QDir(dir).filePath(QStringLiteral("sys.conf"));
    const QString conf = QDir(dir).filePath(QStringLiteral("server.conf"));
    test::writeFile(user, "# mine\n[payroll]\nhost=db1\n\n[(local)]\nhost=/run/postgresql\n[Archive]\nhost=db2\n");
    test::writeFile(sys, "[PAYROLL]\nhost=db1\n[archive]\n[branch]\n");
    test::writeFile(conf, "conninfo host='db9.example.com',/tmp port=5432 dbname=zq\nschema zq\n");
    ServerListSources s{{user, sys, QDir(dir).filePath(QStringLiteral("missing.conf"))}, conf, QStringLiteral("HRPC")};
    // Names that differ only in case merge, and the spelling read first wins: "Archive" and
    // "payroll" come from the user file, ahead of the system file's "archive" and "PAYROLL".
    // "(local)" and the socket directory /tmp are not listed under those names, and the absent
    // file adds nothing. Upper case sorts before lower case, which puts HRPC ahead of branch.
    EXPECT_EQ(GetSQLServersList(s), (QStringList{QStringLiteral("Archive"), QStringLiteral("HRPC"), QStringLiteral("branch"),
                                                 QStringLiteral("db9.example.com"), QStringLiteral("payroll")}));

    // The workstation's own sources: the environment's service files and the installation's server.conf.
    const QString home = test::freshDir(QStringLiteral("pghome"));
    test::writeFile(QDir(home).filePath(QStringLiteral("data/server.conf")), "conninfo host=pg.local dbname=zq\n");
    test::writeFile(QDir(dir).filePath(QStringLiteral("etc/pg_service.conf")), "[hq]\n");
    const QByteArray keepUser = qgetenv("PGSERVICEFILE"), keepSys = qgetenv("PGSYSCONFDIR");
    // PGSERVICEFILE names a file, but PGSYSCONFDIR names a directory in which pg_service.conf is
    // looked up. That is why "hq" from etc/pg_service.conf is expected here and "branch" from
    // sys.conf is not.
    qputenv("PGSERVICEFILE", QFile::encodeName(user));
    qputenv("PGSYSCONFDIR", QFile::encodeName(QDir(dir).filePath(QStringLiteral("etc"))));
    const QStringList found = GetSQLServersList(Installation(home));
    qputenv("PGSERVICEFILE", keepUser);
    qputenv("PGSYSCONFDIR", keepSys);
    QStringList expected{QStringLiteral("Archive"), machineName(), QStringLiteral("hq"), QStringLiteral("payroll"),
                         QStringLiteral("pg.local")};
    // The machine name differs from host to host, so its place in the list cannot be written down
    // and the expected list has to be sorted at run time.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    ServerListSources none{{QDir(dir).filePath(QStringLiteral("x"))}, {}, QStringLiteral("HRPC")};
    // With no service and no server.conf host found, the result is one empty string; the machine
    // name is not offered by itself.
    EXPECT_EQ(GetSQLServersList(none), QStringList{QString()});
    // A connection string without a host key gives an empty list; the service name is not taken
    // for a host.
    EXPECT_EQ(connectionHosts(QStringLiteral("service=payroll")), QStringList());
    EXPECT_EQ(connectionHosts(QStringLiteral("host = a,b port=1")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

namespace {

// The suite needs a class name of its own for the instantiation below to refer to; a TEST_P body
// does not run until its suite is instantiated.
class PickStart : public ui::test::StoreTest {};

TEST_P(PickStart, ShowinitRequeriesThePickWindowsOwnView)
{
    ui::test::UiEnv ui;
    tables({"SALES", "DEPT"});
    views({"SALES_SV"});
    insert("SALES", {{QStringLiteral("salesno"), QStringLiteral("A001")}, {QStringLiteral("salesname"), QStringLiteral("王")}});
    db::DataSession session(*db);
    ui::SelectionWindow w(ui::seeksalesSpec(), &session);
    // This row is added after the window was built, so the count of 2 further down requires
    // Showinit to have queried the table itself.
    insert("SALES", {{QStringLiteral("salesno"), QStringLiteral("B002")}, {QStringLiteral("salesname"), QStringLiteral("李")}});
    Showinit(w, QStringLiteral("A"), 3, 10);
    EXPECT_EQ(w.pkeyvalue, u"A");
    // Showinit takes the row before the column, 3 and then 10, whereas QPoint wants the horizontal
    // value first.
    EXPECT_EQ(w.pos(), QPoint(w.cellX(10), w.cellY(3)));
    ASSERT_TRUE(w.cursor());
    EXPECT_EQ(w.cursor()->rowCount(), 2);
    insert("SALES", {{QStringLiteral("salesno"), QStringLiteral("C003")}});
    Showinit(w, QStringLiteral("B"), 1, 1);
    EXPECT_EQ(w.cursor()->rowCount(), 2) << "read again, from B on: B002 and C003";
}

QEVRA_UI_BOTH_BACKENDS(PickStart);

} // namespace
