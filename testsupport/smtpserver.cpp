/*
 * Runs a small mail server on a thread of its own, so that a test can send to it and then look at
 * what arrived. The constructor waits until the listener has its port. Each accepted connection
 * gets a Session, which answers line by line and files finished mails, refused logins and the raw
 * lines in the shared Impl. The test reads those back through accessors that take the same mutex.
 */
#include "testsupport/smtpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace qevra::test {

#ifndef QEVRA_TESTSUPPORT_DIR
#error "QEVRA_TESTSUPPORT_DIR must name the testsupport folder"
#endif

QString FakeSmtpServer::caFile() { return QStringLiteral(QEVRA_TESTSUPPORT_DIR "/smtp/localhost.crt"); }
QString FakeSmtpServer::keyFile() { return QStringLiteral(QEVRA_TESTSUPPORT_DIR "/smtp/localhost.key"); }

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Shared by two threads. mails, transcript and refused are touched under the mutex; options is set
// before the thread starts and port before ready is released, so both are read without it.
struct FakeSmtpServer::Impl {
    Options options;
    mutable QMutex mutex;
    QList<Mail> mails;
    QByteArray transcript;
    int refused = 0;
    quint16 port = 0;
    QThread thread;
    QSemaphore ready;
};

namespace {

// One client: the command dialogue of RFC 5321 as far as the tests need it.
class Session : public QObject {
public:
    Session(FakeSmtpServer::Impl &d, QSslSocket *socket) : QObject(socket), d(d), s(socket)
    {
        QSslConfiguration conf = s->sslConfiguration();
        conf.setLocalCertificate(QSslCertificate(readAll(FakeSmtpServer::caFile())));
        conf.setPrivateKey(QSslKey(readAll(FakeSmtpServer::keyFile()), QSsl::Rsa));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        s->setSslConfiguration(conf);
        connect(s, &QSslSocket::readyRead, this, [this] { onRead(); });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        // With neither option set the connection is TLS from the start, and the greeting goes out
        // once the handshake is done.
        if (d.options.startTls || d.options.relay) {
            reply("220 localhost fake ESMTP");
        } else {
            connect(s, &QSslSocket::encrypted, this, [this] { reply("220 localhost fake ESMTP"); });
            s->startServerEncryption();
        }
    }

private:
    void reply(const QByteArray &line) { s->write(line + "\r\n"); s->flush(); }

    void onRead()
    {
        while (s->canReadLine()) {
            const QByteArray raw = s->readLine();
            {
                // Recorded before it is answered, so a client that has its reply can already find
                // the line in transcript().
                QMutexLocker lock(&d.mutex);
                d.transcript += raw;
            }
            handle(raw.endsWith("\r\n") ? raw.chopped(2) : raw.trimmed());
            if (s->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }

    void login(const QString &user, const QByteArray &password)
    {
        if (user == d.options.user && password == d.options.password) {
            authUser = user;
            reply("235 2.7.0 Authentication successful");
        } else {
            QMutexLocker lock(&d.mutex);
            ++d.refused;
            reply("535 5.7.8 Authentication credentials invalid");
        }
    }

    void handle(const QByteArray &line)
    {
        if (inData) {
            if (line == ".") {
                inData = false;
                {
                    // Filed before the 250 goes out: once the client sees success, mails() holds
                    // the message.
                    QMutexLocker lock(&d.mutex);
                    d.mails.append(current);
                }
                current = {};
                reply("250 2.0.0 queued");
            } else {
                // Undoes SMTP's dot-stuffing, where a body line that begins with a dot is sent
                // with one more: "..a" is stored as ".a". The line end that onRead() cut off is
                // put back.
                current.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            return;
        }
        if (authStep == 1) { // AUTH PLAIN without an initial response
            authStep = 0;
            plain(line);
            return;
        }
        if (authStep == 2) { // AUTH LOGIN: the user
            loginUser = QString::fromUtf8(QByteArray::fromBase64(line));
            authStep = 3;
            reply("334 UGFzc3dvcmQ6");
            return;
        }
        if (authStep == 3) {
            authStep = 0;
            login(loginUser, QByteArray::fromBase64(line));
            return;
        }
        const QByteArray verb = line.split(' ').value(0).toUpper();
        const bool encrypted = s->isEncrypted();
        if (verb == "EHLO" || verb == "HELO") {
            // A hyphen after the code says that more lines follow, a space marks the last one, so
            // the 8BITMIME line has to stay at the end.
            QByteArray r = "250-localhost\r\n";
            if (!d.options.relay)
                r += encrypted ? "250-AUTH PLAIN LOGIN\r\n" : "250-STARTTLS\r\n";
            r += "250 8BITMIME";
            reply(r);
        } else if (verb == "STARTTLS" && !encrypted) {
            reply("220 2.0.0 Ready to start TLS");
            s->startServerEncryption();
        } else if (!encrypted && !d.options.relay) {
            // The order of the branches matters: the verbs below are reached over TLS or in relay
            // mode alone.
            reply("530 5.7.0 Must issue a STARTTLS command first");
        } else if (verb == "AUTH") {
            const QList<QByteArray> parts = line.split(' ');
            const QByteArray mech = parts.value(1).toUpper();
            if (mech == "PLAIN" && parts.size() > 2) {
                plain(parts.value(2));
            } else if (mech == "PLAIN") {
                authStep = 1;
                reply("334 ");
            } else if (mech == "LOGIN") {
                authStep = 2;
                reply("334 VXNlcm5hbWU6");
            } else {
                reply("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            if (authUser.isEmpty() && !d.options.relay) {
                reply("530 5.7.0 Authentication required");
                return;
            }
            current = {};
            // The login belongs to the connection, not to the mail: current is emptied for each
            // MAIL, so the user is copied in again.
            current.authUser = authUser;
            current.mailFrom = address(line);
            reply("250 2.1.0 OK");
        } else if (verb == "RCPT") {
            current.rcptTo << address(line);
            reply("250 2.1.5 OK");
        } else if (verb == "DATA") {
            inData = true;
            reply("354 Go ahead");
        } else if (verb == "RSET") {
            current = {};
            reply("250 OK");
        } else if (verb == "NOOP") {
            reply("250 OK");
        } else if (verb == "QUIT") {
            reply("221 2.0.0 Bye");
            s->disconnectFromHost();
        } else {
            reply("502 5.5.2 Command not recognized");
        }
    }

    void plain(const QByteArray &b64)
    {
        // The decoded text holds three fields parted by NUL bytes, the user second and the
        // password third. A field that is missing comes out of value() as empty and is compared
        // like that.
        const QList<QByteArray> f = QByteArray::fromBase64(b64).split('\0');
        login(QString::fromUtf8(f.value(1)), f.value(2));
    }

    static QString address(const QByteArray &line)
    {
        // For "RCPT TO:<ann>" a is 8 and b is 12, so mid(9, 3) gives "ann". A line with "<>" or
        // without brackets gives an empty string.
        const qsizetype a = line.indexOf('<'), b = line.indexOf('>');
        return a >= 0 && b > a ? QString::fromUtf8(line.mid(a + 1, b - a - 1)) : QString();
    }

    FakeSmtpServer::Impl &d;
    QSslSocket *s;
    bool inData = false;
    int authStep = 0;
    QString authUser, loginUser;
    FakeSmtpServer::Mail current;
};

class Listener : public QTcpServer {
public:
    explicit Listener(FakeSmtpServer::Impl &d) : d(d) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The socket owns the session and is itself a child of the listener, so both go when the
        // client disconnects or the listener is deleted.
        new Session(d, socket);
    }

private:
    FakeSmtpServer::Impl &d;
};

} // namespace

FakeSmtpServer::FakeSmtpServer(Options options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    Impl *impl = d.get();
    // started is emitted in the new thread and the lambda has no context object, so the listener
    // is created there and that thread's event loop serves its sockets.
    QObject::connect(&d->thread, &QThread::started, [impl] {
        auto *listener = new Listener(*impl);
        QObject::connect(&impl->thread, &QThread::finished, listener, &QObject::deleteLater);
        listener->listen(QHostAddress::LocalHost, 0);
        impl->port = listener->serverPort();
        impl->ready.release();
    });
    d->thread.start();
    // Blocks until the lambda has stored the port; without this port() could still return 0.
    d->ready.acquire();
}

FakeSmtpServer::~FakeSmtpServer()
{
    // The thread has to end before Impl is destroyed, as the listener and its sessions hold
    // references to it.
    d->thread.quit();
    d->thread.wait();
}

quint16 FakeSmtpServer::port() const { return d->port; }

QList<FakeSmtpServer::Mail> FakeSmtpServer::mails() const
{
    QMutexLocker lock(&d->mutex);
    return d->mails;
}

int FakeSmtpServer::refusedLogins() const
{
    QMutexLocker lock(&d->mutex);
    return d->refused;
}

QByteArray FakeSmtpServer::transcript() const
{
    QMutexLocker lock(&d->mutex);
    return d->transcript;
}

} // namespace qevra::test
