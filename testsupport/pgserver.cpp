/*
 * Drives a PostgreSQL server through one bash script, called with a command and the server's
 * folder and given two minutes each time. The connection string that the start command prints is
 * kept, and also tells the destructor that there is something to stop.
 */
#include "testsupport/pgserver.h"

#include <QProcess>

namespace qevra::test {

OwnServer::~OwnServer()
{
    // stop() leaves the string set, so a server stopped earlier gets the command once more here.
    if (!m_conninfo.isEmpty())
        script("stop", nullptr, nullptr);
}

bool OwnServer::script(const char *command, QString *output, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QEVRA_PG_SERVER_SCRIPT), QString::fromLatin1(command), m_dir.path()});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (!ok && error)
        *error = QStringLiteral("pg-server %1: %2").arg(QString::fromLatin1(command), QString::fromUtf8(p.readAllStandardError()).trimmed());
    return ok;
}

bool OwnServer::start(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no folder for the server");
        return false;
    }
    return script("start", &m_conninfo, error) && !m_conninfo.isEmpty();
}

bool OwnServer::restart(QString *error) { return script("restart", nullptr, error); }

bool OwnServer::stop(QString *error) { return script("stop", nullptr, error); }

// The old value is saved in the initialiser list, before the body overwrites it.
ServerInUse::ServerInUse(const QString &conninfo) : m_before(qgetenv("QEVRA_TEST_PG"))
{
    qputenv("QEVRA_TEST_PG", conninfo.toUtf8());
}

ServerInUse::~ServerInUse() { qputenv("QEVRA_TEST_PG", m_before); }

} // namespace qevra::test
