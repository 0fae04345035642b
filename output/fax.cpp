/*
 * Hands one document to the sendfax client as a child process and reports each step through
 * npassokmark. Connecting finds the program and checks the form of the host name, setting a
 * document needs that connection, and sending needs both. The job number is then read from the
 * text the program prints. Connecting starts no process, so a result of 1 says nothing yet about
 * whether the server answers.
 */
#include "output/fax.h"

#include "runtime/msgbox.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

namespace qevra::output {

namespace {

QString firstWord(const QString &s) { return s.trimmed().split(u' ', Qt::SkipEmptyParts).value(0); }

// Digits and the dialling marks a fax number may hold.
bool dialString(const QString &n)
{
    static const QRegularExpression re(QStringLiteral(R"(^[0-9+*#(),. -]+$)"));
    // The pattern alone would accept marks without a number, such as "()-", so at least one digit
    // is asked for as well.
    return re.match(n).hasMatch() && n.contains(QRegularExpression(QStringLiteral("[0-9]")));
}

// Text that sendfax takes as one value: no line breaks, not an option.
QString plainValue(QString s)
{
    s.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]")), QStringLiteral(" "));
    return s.trimmed();
}

} // namespace

void FaxSession::MSFaxon(const QString &server)
{
    // A refused connect thus leaves no earlier server behind, and a document has to be set again
    // after a new connect.
    MSFaxoff();
    QString host = firstWord(server);
    if (host.isEmpty())
        host = firstWord(QSysInfo::machineHostName());
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sendfax"));
    // A host name only: no option, no path.
    static const QRegularExpression hostRe(QStringLiteral(R"(^[A-Za-z0-9_.:\[\]@-]+$)"));
    // The pattern allows a hyphen in any position, so a leading one, which sendfax would read as
    // an option, needs its own test.
    if (program.isEmpty() || host.isEmpty() || host.startsWith(u'-') || !hostRe.match(host).hasMatch()) {
        npassokmark = -1;
        return;
    }
    m_program = program;
    m_server = host;
    npassokmark = 1;
}

void FaxSession::MSFaxSetdoc(const std::optional<QString> &document)
{
    if (!document || document->trimmed().isEmpty()) {
        msgbox(QStringLiteral("W未設定傳真文件檔!"));
        npassokmark = -2;
        return;
    }
    const QFileInfo file(document->trimmed());
    if (!connected() || !file.isFile() || !file.isReadable()) {
        npassokmark = -2;
        return;
    }
    // sendfax gets the path as its last bare argument; an absolute path does not begin with a
    // hyphen and does not depend on the working directory.
    m_document = file.absoluteFilePath();
    npassokmark = 2;
}

void FaxSession::MSFaxsend(const QString &)
{
    msgbox(QStringLiteral("W未設定傳真號碼!"));
    npassokmark = -3;
}

void FaxSession::MSFaxsend(const QString &recipient, const QString &number, const QString &senderName,
                           const QString &senderFax)
{
    if (number.trimmed().isEmpty()) {
        MSFaxsend(recipient);
        return;
    }
    // Set ahead of the checks so that the plain returns below report the failure; the last line
    // alone turns it into 3.
    npassokmark = -3;
    if (!connected() || m_document.isEmpty() || !dialString(number.trimmed())
        || (!senderFax.trimmed().isEmpty() && !dialString(senderFax.trimmed())))
        return;
    QProcess p;
    p.setProgram(m_program);
    p.setArguments(sendfaxArguments(m_server, m_document, recipient, number, senderName, senderFax));
    // The answer is searched as one text, whichever of the two output streams it came on.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    // The two waits have a limit of 60 seconds each, and the caller is blocked meanwhile. A
    // process past its limit is killed and given a second to end before p is destroyed.
    if (!p.waitForStarted(kTimeoutMs) || !p.waitForFinished(kTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return;
    }
    const QString answer = QString::fromLocal8Bit(p.readAll());
    const QString job = jobNumberOf(answer);
    // An exit code of 0 is not enough: an answer without a job number counts as a failed send.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || job.isEmpty())
        return;
    njobno = job;
    m_jobs.append({job, m_document, plainValue(recipient), number.trimmed(), QDateTime::currentDateTime()});
    npassokmark = 3;
}

void FaxSession::MSFaxoff()
{
    m_document.clear();
    m_program.clear();
    m_server.clear();
}

QStringList FaxSession::sendfaxArguments(const QString &server, const QString &document, const QString &recipient,
                                         const QString &number, const QString &senderName, const QString &senderFax)
{
    QStringList args{QStringLiteral("-n"), QStringLiteral("-h"), server};
    const QString from = plainValue(senderName);
    if (!from.isEmpty())
        args << QStringLiteral("-f") << from;
    if (!senderFax.trimmed().isEmpty())
        args << QStringLiteral("-S") << senderFax.trimmed();
    // "name@number": an @ of the name would be read as the separator.
    QString name = plainValue(recipient);
    // The name "Lee@Home" with the number 0227001234 becomes "Lee Home@0227001234".
    name.replace(u'@', u' ');
    args << QStringLiteral("-d") << (name.isEmpty() ? number.trimmed() : name + u'@' + number.trimmed());
    args << document;
    return args;
}

QString FaxSession::jobNumberOf(const QString &answer)
{
    static const QRegularExpression re(QStringLiteral(R"(request id is (\d+))"));
    // Without a match captured(1) is empty, which the send takes as failure; "request id is 42"
    // gives "42".
    return re.match(answer).captured(1);
}

} // namespace qevra::output
