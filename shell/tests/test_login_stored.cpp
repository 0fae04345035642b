// Stored passwords the login cannot read, the work an unknown user costs, and
// the start's step that replaces passwords kept as typed by earlier versions.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/oplog.h"
#include "database/password.h"
#include "fakehost.h"
#include "runtime/configstore.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/login.h"
#include "shell/startup.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "userstore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::shell;
using db::Backend;

namespace {

constexpr int kCost = 1000;

class StoredPasswordTest : public shell::test::UserStoreTest {
protected:
    void seed() override
    {
        ASSERT_TRUE(db::Crtkvlog(*database));
    }

    // A user with the stored value as given and one right.
    void addUser(const QString &logno, const QString &stored)
    {
        ASSERT_NE(database->insertRow(u"USERMARK", {{QStringLiteral("logno"), logno}, {QStringLiteral("logid"), stored}}), 0)
            << database->lastError().toStdString();
        ASSERT_NE(database->insertRow(u"USERITEM", {{QStringLiteral("logno"), logno},
                                                    {QStringLiteral("funno"), QStringLiteral("01-01")},
                                                    {QStringLiteral("usright"), QStringLiteral("1111111111")}}),
                  0);
    }
    QString storedOf(const QString &logno)
    {
        auto c = database->selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), logno}});
        return c && c->rowCount() == 1 ? c->text(u"logid") : QStringLiteral("<none>");
    }
    QStringList logRemarks()
    {
        QStringList out;
        auto c = database->selectTable(u"SYSKVLOG");
        for (c->first(); c && !c->eof(); c->skip())
            out << c->text(u"tradeno") + u'|' + c->text(u"rem");
        return out;
    }
};

// A value that starts like a hash but does not parse refuses every password,
// its visible text included, and the operation log says so.
TEST_P(StoredPasswordTest, AnUnreadableHashRefusesEveryPasswordAndIsLogged)
{
    const QString good = db::hashPassword(u"pw", kCost);
    const QString unreadable[] = {
        QString(good).replace(QLatin1String("pbkdf2-sha256"), QLatin1String("pbkdf2-sha1")),   // another algorithm
        QString(good).replace(QLatin1String("$1000$"), QLatin1String("$0$")),                   // cost out of range
        QString(good).replace(QLatin1String("$1000$"), QLatin1String("$999999999999$")),
        good.left(good.size() - 6) + QLatin1String("!!!!!="),                                  // damaged digest
        good.left(19),                                                                          // cut short
        QStringLiteral("$2y$10$abcdefghijklmnopqrstuv"),                                        // bcrypt
        QStringLiteral("sha1$salt$0123456789"),
        QStringLiteral("x").repeated(40),                                                       // no typed password is that long
    };
    LoginCheck check(*database, env);
    check.hashIterations = kCost;
    int n = 0;
    for (const QString &stored : unreadable) {
        SCOPED_TRACE(stored.toStdString());
        const QString user = QStringLiteral("u%1").arg(++n);
        addUser(user, stored);
        ASSERT_EQ(db::storedPasswordKind(stored), db::StoredPassword::Damaged);
        // What earlier versions compared: the stored text cut to 20 characters.
        for (const QString &typed : {stored.left(20), stored, QStringLiteral("pw"), QString()}) {
            boxes.clear();
            EXPECT_EQ(check.enter(user, typed), LoginCheck::Result::WrongPassword) << typed.toStdString();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("密碼不符,請重新輸入"));   // the message of every refusal
        }
        EXPECT_EQ(storedOf(user), stored);   // left for the administrator
    }
    EXPECT_TRUE(env._xnowuser.isEmpty());
    const QStringList log = logRemarks();
    EXPECT_EQ(log.size(), n * 4);
    for (const QString &line : log)
        EXPECT_TRUE(line.contains(QStringLiteral("使用者密碼存放格式無法辨識"))) << line.toStdString();
    EXPECT_TRUE(log.value(0).startsWith(QStringLiteral("u1|")));
    for (const QString &stored : unreadable)   // the stored value is never written to the log
        for (const QString &line : log)
            EXPECT_FALSE(line.contains(stored.left(12)));
}

// An unknown user id costs the digest work of a wrong password, so the time
// of a refusal tells nothing about which ids exist.
TEST_P(StoredPasswordTest, UnknownUserCostsTheWorkOfAWrongPassword)
{
    addUser(QStringLiteral("admin"), db::hashPassword(u"secret", kCost));
    addUser(QStringLiteral("old"), QStringLiteral("plain"));
    addUser(QStringLiteral("bad"), QStringLiteral("$1$damaged"));
    LoginCheck check(*database, env);
    check.hashIterations = kCost;
    auto work = [&](const char16_t *user, const char16_t *password, LoginCheck::Result expected) {
        const quint64 before = db::passwordIterationsDone();
        EXPECT_EQ(check.enter(QString::fromUtf16(user), QString::fromUtf16(password)), expected);
        return db::passwordIterationsDone() - before;
    };
    const quint64 wrong = work(u"admin", u"guess", LoginCheck::Result::WrongPassword);
    EXPECT_EQ(wrong, quint64(kCost));
    EXPECT_EQ(work(u"nobody", u"guess", LoginCheck::Result::UnknownUser), wrong);
    EXPECT_EQ(work(u"ADMIN", u"secret", LoginCheck::Result::UnknownUser), wrong);
    EXPECT_EQ(work(u"old", u"guess", LoginCheck::Result::WrongPassword), wrong);
    EXPECT_EQ(work(u"bad", u"guess", LoginCheck::Result::WrongPassword), wrong);
    // The two refusals keep their own messages.
    const QStringList shown = ui::test::shownMessages(boxes);
    EXPECT_EQ(shown.value(0), QStringLiteral("密碼不符,請重新輸入"));
    EXPECT_EQ(shown.value(1), QStringLiteral("密碼不符,請重新輸入"));   // the same text: nothing tells the ids apart
}

// The start replaces every password kept as typed with its salted hash, at
// once, and leaves hashes and unreadable values as they are.
TEST_P(StoredPasswordTest, TheStartReplacesClearPasswordsWithTheirHash)
{
    const QString hashed = db::hashPassword(u"kept", kCost);
    addUser(QStringLiteral("a"), QStringLiteral("pw1"));
    addUser(QStringLiteral("b"), QStringLiteral("  pa$$ word "));
    addUser(QStringLiteral("c"), QString());   // an empty password stays an empty password
    addUser(QStringLiteral("d"), hashed);
    addUser(QStringLiteral("e"), QStringLiteral("$6$broken"));

    QString error;
    EXPECT_EQ(LoginCheck::upgradeStoredPasswords(*database, env, kCost, &error), 3) << error.toStdString();
    for (const char *u : {"a", "b", "c"}) {
        const QString stored = storedOf(QString::fromLatin1(u));
        EXPECT_EQ(db::storedPasswordKind(stored), db::StoredPassword::Hash) << u;
    }
    EXPECT_TRUE(db::verifyPassword(u"pw1", storedOf(QStringLiteral("a"))));
    EXPECT_TRUE(db::verifyPassword(u"pa$$ word", storedOf(QStringLiteral("b"))));
    EXPECT_TRUE(db::verifyPassword(u"", storedOf(QStringLiteral("c"))));
    EXPECT_EQ(storedOf(QStringLiteral("d")), hashed);
    EXPECT_EQ(storedOf(QStringLiteral("e")), QStringLiteral("$6$broken"));
    EXPECT_EQ(logRemarks().size(), 1);
    EXPECT_TRUE(logRemarks().value(0).startsWith(QStringLiteral("e|")));

    // The next start finds nothing to do; the login takes the hashes.
    EXPECT_EQ(LoginCheck::upgradeStoredPasswords(*database, env, kCost, &error), 0);
    LoginCheck check(*database, env);
    check.hashIterations = kCost;
    EXPECT_EQ(check.enter(u"c", u""), LoginCheck::Result::Accepted);
    EXPECT_EQ(check.enter(u"a", u"pw1"), LoginCheck::Result::Accepted);
    EXPECT_EQ(check.enter(u"a", u"pw1 "), LoginCheck::Result::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredPasswordTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

// The password step comes with the version check, at every start, before the
// menu and the login; a declined upgrade ends the run before it.
TEST(StartupPasswords, TheStepRunsAfterTheVersionCheckAtEveryStart)
{
    ScopedScriptedMessages boxes;
    const QString home = qevra::test::freshDir(QStringLiteral("startpw"));
    QString flags(500, u' ');
    flags[39] = u'1';
    ASSERT_TRUE(ConfigStore::write(QDir(home).filePath(QStringLiteral("sysinit.ovl")),
                                   {{QStringLiteral("_xoldverno"), ConfigStore::Kind::Text, QStringLiteral("06.00.0100")},
                                    {QStringLiteral("_xsysmark"), ConfigStore::Kind::Text, flags}}));
    ScopedRunEnv env{Installation(home)};
    qevra::shell::test::FakeHost host;
    QStringList log;
    host.onModal = [&](const QString &name) { log << name; };
    StartupSteps steps;
    steps.osText = [] { return QStringLiteral("WINDOWS 6.01"); };
    steps.upgradePasswords = [&] { log << QStringLiteral("passwords"); };
    steps.installMenu = [&] { log << QStringLiteral("menu"); };
    steps.login = [&] {
        log << QStringLiteral("login");
        return true;
    };

    boxes.answer(button::No);
    EXPECT_EQ(StartupOrder(env, host, steps).run(), StartupOrder::Outcome::UpgradeDeclined);
    EXPECT_TRUE(log.isEmpty());

    boxes.answer(button::Yes);
    EXPECT_EQ(StartupOrder(env, host, steps).run(), StartupOrder::Outcome::Finished);
    EXPECT_EQ(log, (QStringList{QStringLiteral("autondx"), QStringLiteral("passwords"), QStringLiteral("menu"),
                                QStringLiteral("login")}));
    log.clear();
    EXPECT_EQ(StartupOrder(env, host, steps).run(), StartupOrder::Outcome::Finished);   // no version change
    EXPECT_EQ(log, (QStringList{QStringLiteral("passwords"), QStringLiteral("menu"), QStringLiteral("login")}));
}

} // namespace
