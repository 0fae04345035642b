#pragma once
// A PostgreSQL server of one test's own (scripts/pg-server), for the cases
// that restart it: the shared test server stays up under the other tests.
//
//   qevra::test::OwnServer server;
//   ASSERT_TRUE(server.start(&err)) << err.toStdString();
//   qevra::test::ServerInUse use(server.conninfo());   // QEVRA_TEST_PG names it
//   ... stores and stations on it ...
//   ASSERT_TRUE(server.restart(&err));                  // every session ends
//   ASSERT_TRUE(server.stop(&err));                     // gone until restart()
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qevra::test {

class OwnServer {
public:
    OwnServer() = default;
    ~OwnServer(); // stops it
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    // A fresh cluster started on a free loopback port; false with the reason.
    bool start(QString *error);
    // Stopped as an administrator stops it (its sessions told and ended),
    // then started again on its port (also when it was stopped).
    bool restart(QString *error);
    // Stopped at once, as a machine that goes down stops it.
    bool stop(QString *error);
    const QString &conninfo() const { return m_conninfo; }

private:
    bool script(const char *command, QString *output, QString *error);
    QTemporaryDir m_dir{QStringLiteral("/tmp/qevra-ownpg-XXXXXX")};
    QString m_conninfo;
};

// QEVRA_TEST_PG set to `conninfo` for the scope, as it was afterwards.
class ServerInUse {
public:
    explicit ServerInUse(const QString &conninfo);
    ~ServerInUse();
    ServerInUse(const ServerInUse &) = delete;
    ServerInUse &operator=(const ServerInUse &) = delete;

private:
    QByteArray m_before;
};

} // namespace qevra::test
