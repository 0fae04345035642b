// The employee window after the database server restarted: the station
// connects again at its next use outside a transaction; a transaction the
// restart cut fails as a whole; a station whose locks others took meanwhile
// is told to start the program again.
#include "personnel/tests/employeewindowfixture.h"

#include "database/locks.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

class AfterARestart : public EmployeeStoreOnOwnServer {
protected:
    // The server stopped as an administrator stops it and started again (SQLite has none).
    void restart()
    {
        QString err;
        if (postgres())
            ASSERT_TRUE(s_server->restart(&err)) << err.toStdString();
    }
    QStringList depts(db::Database &on)
    {
        QStringList out;
        auto c = on.query(QStringLiteral("SELECT deptno FROM \"DEPT\" ORDER BY deptno"));
        if (!c)
            return {on.lastError()};
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    }
};

TEST_P(AfterARestart, TheWindowOpensAndSavesAtTheNextUse)
{
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("王小明")}, {"tel", QStringLiteral("0911000000")}});
    EmployeeWindow *w = openSales();
    EXPECT_EQ(w->salesname->value(), QStringLiteral("王小明"));
    done(w);
    restart();

    ui.boxes.clear();
    w = openSales();
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->salesname->value(), QStringLiteral("王小明"));
    w->cmdmenu1->editbtn->click();
    type(w, "tel", QStringLiteral("0922222222"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續")) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("SALES", "tel", "E0001"), QStringLiteral("0922222222"));
    done(w);
}

// Inside a transaction the lost connection is not replaced: the rest of the
// transaction fails and nothing of it is kept; the next use outside it works.
TEST_P(AfterARestart, ATransactionTheRestartCutFailsWhole)
{
    if (!postgres())
        GTEST_SKIP() << "no server on SQLite";
    ASSERT_TRUE(db->transaction());
    ASSERT_GT(db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D02")}}), 0);
    restart();
    EXPECT_EQ(db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D03")}}), 0);
    EXPECT_FALSE(db->commit());
    EXPECT_GT(db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D04")}}), 0) << db->lastError().toStdString();
    EXPECT_EQ(depts(*station()), (QStringList{"D01", "D04"}));
}

// The locks of a station end with its session. Taken again when it connects
// anew; when another station took one meanwhile, every later use says that
// the program must be started again, and the window says so too.
TEST_P(AfterARestart, LocksTakenMeanwhileEndTheStation)
{
    if (!postgres())
        GTEST_SKIP() << "no server on SQLite";
    UiEnv ui;
    employee("E0001", {{"salesname", QStringLiteral("王小明")}});
    db::Database *other = station();
    ASSERT_TRUE(db->locks().openShared(QStringLiteral("DEPT")));
    ASSERT_TRUE(db->locks().tryLockRow(QStringLiteral("SALES"), 1));
    restart();
    // Its own locks come back with the connection.
    EXPECT_EQ(depts(*db), QStringList{"D01"});
    EXPECT_FALSE(other->locks().tryLockRow(QStringLiteral("SALES"), 1));
    EXPECT_FALSE(other->locks().openExclusive(QStringLiteral("DEPT")));

    restart();
    EXPECT_EQ(depts(*other), QStringList{"D01"});
    ASSERT_TRUE(other->locks().tryLockRow(QStringLiteral("SALES"), 1));
    const QString restartNow = QStringLiteral("請結束並重新啟動本系統");
    EXPECT_FALSE(db->query(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(db->lastError().contains(restartNow)) << db->lastError().toStdString();
    ui.boxes.clear();
    EmployeeWindow *w = openSales();
    EXPECT_TRUE(ui.messages().join(u'|').contains(restartNow)) << ui.messages().join(u'|').toStdString();
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(AfterARestart);

} // namespace
