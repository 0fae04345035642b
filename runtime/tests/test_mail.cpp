/*
 * Drives kvmail and kvmailOrWarn against a launcher that records what it is handed instead of
 * starting a mail client. The fixture installs the fake before each test and withdraws it
 * afterwards. A test sets the fake's fields to decide whether the program is found, what it exits
 * with and whether a URL opens, then reads back the arguments or URLs. Together the tests expect
 * xdg-email to be used when it is there, and a mailto: URL when it is missing or fails.
 */
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

class FakeLauncher : public DesktopLauncher {
public:
    bool hasXdg = true;
    int exitCode = 0;
    bool urlOpens = true;
    // Holds the last run only, while urls keeps growing until a test clears it.
    QStringList arguments;
    QList<QUrl> urls;
    int runs = 0;
    QString changeFolderTo; // a client that moves the current folder

    QString findProgram(const QString &name) override
    {
        return hasXdg ? QStringLiteral("/usr/bin/") + name : QString();
    }
    int run(const QString &, const QStringList &args, int) override
    {
        ++runs;
        arguments = args;
        // The move happens while kvmail is still waiting for the client, so a caller can be
        // checked for putting the folder back.
        if (!changeFolderTo.isEmpty())
            QDir::setCurrent(changeFolderTo);
        return exitCode;
    }
    bool openUrl(const QUrl &url) override
    {
        urls << url;
        return urlOpens;
    }
};

class Mail : public ::testing::Test {
protected:
    void SetUp() override { setDesktopLauncher(&fake); }
    // Runs before the fixture's members are destroyed, so the launcher in force never outlives
    // fake.
    void TearDown() override { setDesktopLauncher(nullptr); }
    FakeLauncher fake;
    ScopedScriptedMessages boxes;
};

} // namespace

TEST_F(Mail, EmptyDraftOpensAnEmptyComposeWindow)
{
    EXPECT_TRUE(kvmail({}, {}, {}, {}));
    EXPECT_EQ(fake.arguments, QStringList{QStringLiteral("--utf8")});
    EXPECT_TRUE(fake.urls.isEmpty());
}

TEST_F(Mail, PartsBecomeSeparateArgumentsNeverAShellLine)
{
    const QString file = test::freshDir() + QStringLiteral("/slip.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(kvmail(QStringLiteral("hr@example.com"), QStringLiteral("薪資單 $(rm -rf ~)"),
                       QStringLiteral("line 1\nline 2; echo x"), file));
    EXPECT_EQ(fake.arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QStringLiteral("薪資單 $(rm -rf ~)"), QStringLiteral("--body"),
                           QStringLiteral("line 1\nline 2; echo x"), QStringLiteral("--attach"), file,
                           QStringLiteral("hr@example.com")}));
    // an address that looks like an option stays an address
    kvmail(QStringLiteral("--help"), {}, {}, {});
    // Only the tail is compared: the "--" must stand directly before the address, or the client
    // would read --help as an option.
    EXPECT_EQ(fake.arguments.mid(fake.arguments.size() - 2),
              (QStringList{QStringLiteral("--"), QStringLiteral("--help")}));
}

TEST_F(Mail, AddressOnlyHasNoSubject)
{
    // A subject of three blanks counts as none, so no --subject pair is passed.
    kvmail(QStringLiteral("support@example.com"), QStringLiteral("   "), {}, {});
    EXPECT_EQ(fake.arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("support@example.com")}));
}

TEST_F(Mail, FallsBackToAMailtoUrl)
{
    fake.hasXdg = false;
    ASSERT_TRUE(kvmail(QStringLiteral("a@b.tw"), QStringLiteral("請假 & 加班?"), QStringLiteral("x=1"), {}));
    ASSERT_EQ(fake.urls.size(), 1);
    const QUrl url = fake.urls.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("a@b.tw"));
    // The encoded form matters: a bare & or = in the text would split it into further query
    // fields, hence %26 and %3D.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@b.tw?subject=%E8%AB%8B%E5%81%87%20%26%20%E5%8A%A0%E7%8F%AD%3F&body=x%3D1"));

    // a failing xdg-email also falls back
    fake.hasXdg = true;
    fake.exitCode = 3;
    fake.urls.clear();
    EXPECT_TRUE(kvmail(QStringLiteral("a@b.tw"), {}, {}, {}));
    EXPECT_EQ(fake.urls.size(), 1);
}

TEST_F(Mail, FailuresShowTheServiceMessageAndKeepTheFolder)
{
    const QString before = QDir::currentPath();
    fake.changeFolderTo = test::freshDir();
    // Exit code 4 together with urlOpens false makes both routes fail, which is what brings up the
    // warning.
    fake.exitCode = 4;
    fake.urlOpens = false;
    EXPECT_FALSE(kvmailOrWarn(QStringLiteral("a@b.tw")));
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().kind, u'W');
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("電子郵件服務程式未安裝完整,請洽硬體資訊人員"));

    // an attachment cannot travel in a mailto: URL, and a missing file is no mail
    fake.exitCode = 0;
    fake.hasXdg = false;
    fake.urlOpens = true;
    fake.urls.clear();
    const QString file = test::freshDir() + QStringLiteral("/a.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(kvmail({}, {}, {}, file));
    EXPECT_TRUE(fake.urls.isEmpty());
    fake.hasXdg = true;
    EXPECT_FALSE(kvmail({}, {}, {}, file + QStringLiteral(".missing")));
    // The one run is the failed call at the top. Neither the call without xdg-email nor the one
    // with the missing file got as far as starting a program.
    EXPECT_EQ(fake.runs, 1);
}
