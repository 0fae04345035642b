#pragma once
// A small SMTP server on loopback for mail tests: TLS from the first byte
// (as on port 465), STARTTLS, or a plain relay, with the certificate of testsupport/smtp
// (localhost and 127.0.0.1), AUTH PLAIN and LOGIN against one account. It
// runs in its own thread, so a blocking client can talk to it.
//
//   FakeSmtpServer server;                           // listening once constructed
//   SmtpAccount a{"localhost", server.port(), ...};  a.caFile = FakeSmtpServer::caFile();
//   ... send ...
//   QList<FakeSmtpServer::Mail> got = server.mails();
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace qevra::test {

class FakeSmtpServer {
public:
    struct Options {
        bool startTls = false;           // plain greeting, TLS after STARTTLS
        bool relay = false;              // a relay on this machine: no TLS, mail taken without a login
        QString user = QStringLiteral("clerk@example.com");
        QByteArray password = "Pa55-word";
    };
    struct Mail {
        QString authUser;                // who logged in
        QString mailFrom;
        QStringList rcptTo;
        QByteArray data;                 // the message as sent, dots unstuffed
    };

    FakeSmtpServer() : FakeSmtpServer(Options{}) {}
    explicit FakeSmtpServer(Options options);
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer &) = delete;
    FakeSmtpServer &operator=(const FakeSmtpServer &) = delete;

    quint16 port() const;
    QList<Mail> mails() const;
    // Failed logins so far.
    int refusedLogins() const;
    // Everything the clients sent, as one text (for checks that a secret
    // was sent only inside the encrypted AUTH exchange).
    QByteArray transcript() const;

    static QString caFile();
    static QString keyFile();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace qevra::test
