#pragma once
// Sending a document as a fax through a HylaFAX server: its client program
// sendfax, found on the search path and started with an argument list (no
// shell). One caller holds the session and calls, in this order:
//
//   FaxSession fax;
//   fax.MSFaxon("faxhost");                 // npassokmark 1, or -1
//   fax.MSFaxSetdoc("/tmp/notice.pdf");     // 2, or -2 ("W未設定傳真文件檔!" for no path)
//   fax.MSFaxsend("王小明", "0227001234");   // 3 with njobno, or -3 ("W未設定傳真號碼!")
//   fax.MSFaxoff();
//
// The fax goes without a cover page; the sender's name is its identity on
// the server, the sender's fax number the station identification sent.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qevra::output {

// One fax handed to the server.
struct FaxJob {
    QString jobNumber;
    QString document;
    QString recipient;
    QString number;
    QDateTime handedOver;
};

class FaxSession {
public:
    // The caller's variables: the result code of the last routine and the
    // job number of the last send.
    int npassokmark = 0;
    QString njobno;

    // The server: the first blank-separated word of the name, this
    // workstation's name when none is given.
    void MSFaxon(const QString &server = {});
    void MSFaxSetdoc(const std::optional<QString> &document = std::nullopt);
    // Fewer than two arguments (or a blank number): the message and -3.
    void MSFaxsend(const QString &recipient);
    void MSFaxsend(const QString &recipient, const QString &number, const QString &senderName = {},
                   const QString &senderFax = {});
    // Releases the document and the connection; nothing without a connection.
    void MSFaxoff();

    bool connected() const { return !m_program.isEmpty(); }
    const QString &server() const { return m_server; }
    const QString &document() const { return m_document; }
    // The faxes this session handed over.
    const QList<FaxJob> &jobs() const { return m_jobs; }

    // The arguments of sendfax for one fax (without the program).
    static QStringList sendfaxArguments(const QString &server, const QString &document, const QString &recipient,
                                        const QString &number, const QString &senderName, const QString &senderFax);
    // The job number of sendfax's answer, empty when there is none.
    static QString jobNumberOf(const QString &answer);
    static constexpr int kTimeoutMs = 60000;

private:
    QString m_program;   // sendfax, once connected
    QString m_server;
    QString m_document;
    QList<FaxJob> m_jobs;
};

} // namespace qevra::output
