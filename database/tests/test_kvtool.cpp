#include "database/kvtool.h"
#include "database/oplog.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/consolefixture.h"
#include "tablefixture.h"

#include <QFile>

using namespace qevra;
using namespace qevra::db;

namespace {

class Console : public qevra::db::test::ConsoleTest {};

} // namespace

TEST_F(Console, FlagPositionsOfEachString)
{
    ServiceConsole console(env, log.get());
    ASSERT_TRUE(console.setFlag(u'1', 104, u'1'));
    EXPECT_EQ(getNmark(env, u"", 104, 1), QStringLiteral("1"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().kind, u'S');
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("參數設定完成"));
    EXPECT_FALSE(store().isEmpty());

    ASSERT_TRUE(console.setFlag(u'a', 97, u'!'));
    EXPECT_EQ(getNmark(env, u"0", 97, 1), QStringLiteral("!"));
    ASSERT_TRUE(console.setFlag(u'5', 400, u' '));
    EXPECT_EQ(getNmark(env, u"5", 400, 1), QStringLiteral(" "));
    // in English mode too this box is Chinese, its title included
    ASSERT_TRUE(englishMode());
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("參數設定完成"));
    EXPECT_EQ(console.flagAt(u'5', 400), QStringLiteral(" "));
    EXPECT_FALSE(console.setFlag(u'1', 0, u'1'));
    EXPECT_FALSE(console.setFlag(u'1', 401, u'1'));
    EXPECT_FALSE(console.setFlag(u'Z', 10, u'1'));
    EXPECT_EQ(env._xsysmark.size(), 500);

    // the saved store gives the next start the change
    ScopedRunEnv next(inst);
    next.Init(1);
    EXPECT_EQ(getNmark(next, u"", 104, 1), QStringLiteral("1"));
    EXPECT_EQ(getNmark(next, u"0", 97, 1), QStringLiteral("!"));
    EXPECT_EQ(logRows(), 3); // every change is in the operation log
}

TEST_F(Console, NamedValuesTempPathAndPages)
{
    ServiceConsole console(env, log.get());
    EXPECT_TRUE(console.setValue(QStringLiteral(" _xtitle "), QStringLiteral("  新公司  ")));
    EXPECT_EQ(env._xtitle, QStringLiteral("新公司"));
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("變數設定完成"));
    EXPECT_FALSE(console.setValue(QStringLiteral("_xformrgb"), QStringLiteral("1"))); // not a text
    EXPECT_FALSE(console.setValue(QStringLiteral("_nosuchvalue"), QStringLiteral("1")));
    // the password never shows nor changes here
    env._xnowpwd = QStringLiteral("s3cret");
    EXPECT_FALSE(console.isEditableValue(QStringLiteral("_XNOWPWD")));
    EXPECT_EQ(console.valueOf(QStringLiteral("_xnowpwd")), QString());

    EXPECT_TRUE(console.setTempPath(QStringLiteral(" D:\\temp ")));
    EXPECT_EQ(env._xtemppath, QStringLiteral("D:\\temp\\"));
    EXPECT_TRUE(console.setTempPath(QStringLiteral("E:\\tmp\\")));
    EXPECT_EQ(env._xtemppath, QStringLiteral("E:\\tmp\\"));

    setNmark(env, u"", 78, u"0");
    EXPECT_TRUE(console.choosePages());
    EXPECT_EQ(getNmark(env, u"", 78, 1), QStringLiteral("1"));
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("頁數選擇設定完成"));
    EXPECT_FALSE(store().contains("s3cret"));
}

TEST_F(Console, ConnectionTestKeepsThePasswordToItself)
{
    ServiceConsole console(env, log.get());
    QString seenPassword;
    console.setConnectionTester([&](const QString &server, const QString &db, const QString &, const QString &pwd) {
        seenPassword = pwd;
        return server == u"db1" && db == u"KVERP";
    });
    EXPECT_TRUE(console.testConnection(QStringLiteral(" db1 "), QStringLiteral("KVERP"), QStringLiteral("sa"),
                                       QStringLiteral("pw")));
    EXPECT_EQ(seenPassword, QStringLiteral("pw"));
    EXPECT_EQ(env._xconnectionid, 1);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0).kind, u'C');
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("連結登入SQL SERVER 中..........."));
    EXPECT_EQ(boxes.shown().at(1).message, QStringLiteral("通道測試成功"));
    EXPECT_FALSE(console.testConnection(QStringLiteral("db2"), QStringLiteral("KVERP"), {}, {}));
    EXPECT_EQ(env._xconnectionid, -1);
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("通道無法建立,測試失敗"));
    EXPECT_EQ(logRows(), 0);
}

TEST_F(Console, RealServerTest)
{
    QEVRA_REQUIRE_POSTGRES();
    QString host, port, user;
    for (const QString &part : qevra::test::postgresConnection().split(u' ', Qt::SkipEmptyParts)) {
        if (part.startsWith(QStringLiteral("host=")))
            host = part.mid(5);
        else if (part.startsWith(QStringLiteral("port=")))
            port = part.mid(5);
        else if (part.startsWith(QStringLiteral("user=")))
            user = part.mid(5);
    }
    EXPECT_TRUE(ServiceConsole::testPostgres(host + u':' + port, QStringLiteral("postgres"), user, {}));
    EXPECT_FALSE(ServiceConsole::testPostgres(host + u':' + port, QStringLiteral("no_such_db_kv"), user, {}));
}
