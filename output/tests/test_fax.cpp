// Fax sending through a stand-in sendfax on the search path.
#include "output/fax.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// A folder with a sendfax that records its arguments and answers as
// HylaFAX's does (or fails with FAIL=1), first on PATH for the test.
class StandInSendfax {
public:
    // Puts the new folder in front of the old PATH, so this script is found before an installed
    // sendfax. The old value is kept for the destructor.
    StandInSendfax() : m_dir(test::freshDir(QStringLiteral("sendfax"))), m_path(qgetenv("PATH"))
    {
        const QString script = QDir(m_dir).filePath(QStringLiteral("sendfax"));
        // The script finds its folder through its own path. It writes the arguments one to a line,
        // replacing those of the run before, and only then looks for the fail file, so a failing
        // run is recorded too.
        test::writeFile(script, QByteArray("#!/bin/sh\n"
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                                           "if [ -f \"$(dirname \"$0\")/fail\" ]; then echo 'sendfax: cannot connect' >&2; exit 1; fi\n"
                                           "echo 'request id is 4711 (group id 4711) for host faxhost (1 file)'\n"));
        // Without the execute permission the script would not count as a program on the PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir) + ':' + m_path);
    }
    ~StandInSendfax() { qputenv("PATH", m_path); }
    QStringList arguments() const
    {
        // One line is one argument, so a value with blanks inside is still seen as a single
        // argument.
        return QString::fromUtf8(test::readFile(QDir(m_dir).filePath(QStringLiteral("args")))).split(u'\n', Qt::SkipEmptyParts);
    }
    // Nothing removes the file again, so the sends that follow fail as well.
    void failNext() { test::writeFile(QDir(m_dir).filePath(QStringLiteral("fail")), "1"); }
    bool ran() const { return QFile::exists(QDir(m_dir).filePath(QStringLiteral("args"))); }

private:
    QString m_dir;
    QByteArray m_path;
};

} // namespace

// Walks one session through its order: connect, set the document, send, disconnect. npassokmark
// holds the step reached, 1 to 3, or the negative number of the step that failed.
TEST(Fax, SendsThroughSendfaxWithTheJobNumber)
{
    StandInSendfax sendfax;
    ScopedScriptedMessages boxes;
    const QString doc = QDir(test::freshDir(QStringLiteral("faxdoc"))).filePath(QStringLiteral("notice.pdf"));
    ASSERT_TRUE(test::writeFile(doc, "%PDF-1.4"));

    FaxSession fax;
    // Only the first word counts as the server name; leading blanks are dropped.
    fax.MSFaxon(QStringLiteral("  faxhost second-word"));
    EXPECT_EQ(fax.npassokmark, 1);
    EXPECT_EQ(fax.server(), u"faxhost");
    fax.MSFaxSetdoc(doc);
    EXPECT_EQ(fax.npassokmark, 2);

    fax.MSFaxsend(QStringLiteral("王小明"));
    EXPECT_EQ(fax.npassokmark, -3);
    EXPECT_EQ(boxes.shown().value(0).message, u"未設定傳真號碼!");
    // The missing number is noticed before the program is started.
    EXPECT_FALSE(sendfax.ran());
    EXPECT_EQ(fax.document(), doc) << "the document is left as it was";

    fax.MSFaxsend(QStringLiteral("王小明"), QStringLiteral("02-2700 1234"));
    EXPECT_EQ(fax.npassokmark, 3);
    EXPECT_EQ(fax.njobno, u"4711");
    EXPECT_EQ(sendfax.arguments(), (QStringList{QStringLiteral("-n"), QStringLiteral("-h"), QStringLiteral("faxhost"),
                                                QStringLiteral("-d"), QStringLiteral("王小明@02-2700 1234"), doc}));

    // An @ parts name and number in the -d value, so the one inside the name becomes a blank. The
    // sender's name and number add -f and -S, which the send before did not have.
    fax.MSFaxsend(QStringLiteral("a@b"), QStringLiteral("0227001234"), QStringLiteral("人事部 陳"), QStringLiteral("+886 2 2700 9999"));
    EXPECT_EQ(fax.npassokmark, 3);
    EXPECT_EQ(sendfax.arguments(), (QStringList{QStringLiteral("-n"), QStringLiteral("-h"), QStringLiteral("faxhost"),
                                                QStringLiteral("-f"), QStringLiteral("人事部 陳"), QStringLiteral("-S"),
                                                QStringLiteral("+886 2 2700 9999"), QStringLiteral("-d"),
                                                QStringLiteral("a b@0227001234"), doc}));
    // The refused send without a number is not among the jobs.
    EXPECT_EQ(fax.jobs().size(), 2);

    // A number that is no dialling string never reaches sendfax; a failed send is -3.
    fax.MSFaxsend(QStringLiteral("x"), QStringLiteral("-h evil"));
    EXPECT_EQ(fax.npassokmark, -3);
    sendfax.failNext();
    fax.MSFaxsend(QStringLiteral("x"), QStringLiteral("123"));
    EXPECT_EQ(fax.npassokmark, -3);
    EXPECT_EQ(fax.njobno, u"4711") << "the last job number stays";

    fax.MSFaxoff();
    EXPECT_FALSE(fax.connected());
    fax.MSFaxSetdoc(doc);
    // The file exists, so the refusal comes from the closed connection alone.
    EXPECT_EQ(fax.npassokmark, -2) << "out of order: no connection";
}

TEST(Fax, RefusalsAndMessages)
{
    ScopedScriptedMessages boxes;
    FaxSession fax;
    fax.MSFaxoff();   // without a connection: nothing happens
    EXPECT_EQ(fax.npassokmark, 0);
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(test::freshDir(QStringLiteral("nofax"))));
        fax.MSFaxon(QStringLiteral("faxhost"));
        qputenv("PATH", path);
    }
    EXPECT_EQ(fax.npassokmark, -1) << "no sendfax on the path";

    StandInSendfax sendfax;
    fax.MSFaxon(QStringLiteral("-oProxy=x"));
    EXPECT_EQ(fax.npassokmark, -1) << "a server name is never an option";
    fax.MSFaxon();
    EXPECT_EQ(fax.npassokmark, 1) << "this workstation";
    fax.MSFaxSetdoc();
    EXPECT_EQ(fax.npassokmark, -2);
    fax.MSFaxSetdoc(QStringLiteral("  "));
    EXPECT_EQ(fax.npassokmark, -2);
    fax.MSFaxSetdoc(QStringLiteral("/no/such/file.pdf"));
    EXPECT_EQ(fax.npassokmark, -2);
    // The two boxes come from the missing and the blank file name; the failed connections above
    // showed none.
    ASSERT_EQ(boxes.shown().size(), 2) << "a missing file is no message";
    EXPECT_EQ(boxes.shown()[0].message, u"未設定傳真文件檔!");
    EXPECT_EQ(boxes.shown()[0].kind, u'W');
    // The number is valid here, so -3 comes from the document that was never set.
    fax.MSFaxsend(QStringLiteral("x"), QStringLiteral("123"));
    EXPECT_EQ(fax.npassokmark, -3) << "no document";
    EXPECT_FALSE(sendfax.ran());
    // Reads the number after "request id is"; output without it gives an empty string.
    EXPECT_EQ(FaxSession::jobNumberOf(QStringLiteral("request id is 9 (group id 9) for host h (2 files)")), u"9");
    EXPECT_TRUE(FaxSession::jobNumberOf(QStringLiteral("sendfax: no such host")).isEmpty());
}
