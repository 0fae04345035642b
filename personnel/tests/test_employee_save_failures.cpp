// The employee window's save says why it failed: a full disk, the record
// deleted by another station, the database restored by another station, the
// server stopped, each on a line of its own below the save's message. Nothing
// is stored, the entered data stays, and the same save goes through once the
// cause is gone.
#include "personnel/tests/employeewindowfixture.h"

#include "database/databasecopy.h"
#include "testsupport/refusewrite.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

const QString kFailed = QStringLiteral("存檔不成功!請檢查及重新輸入!(");

class SaveFailures : public EmployeeStoreOnOwnServer {
protected:
    // The employee window editing E0001, its telephone typed anew.
    EmployeeWindow *editing(UiEnv &ui)
    {
        employee("E0001", {{"salesname", QStringLiteral("王小明")}, {"tel", QStringLiteral("0911000000")}});
        EmployeeWindow *w = openSales();
        w->cmdmenu1->editbtn->click();
        type(w, "tel", QStringLiteral("0922222222"));
        ui.boxes.clear();
        return w;
    }
    // The failure box of the save, naming `cause` on its second line.
    static void expectFailure(const UiEnv &ui, const QString &cause)
    {
        const QStringList said = ui.messages();
        ASSERT_FALSE(said.isEmpty());
        const QString box = said.first();
        EXPECT_TRUE(box.startsWith(kFailed) && box.endsWith(u")\n"_qs + cause)) << said.join(u'|').toStdString();
    }
    // Saved again once the cause is gone: stored, the question asked.
    void savesNow(UiEnv &ui, EmployeeWindow *w)
    {
        ui.boxes.clear();
        ui.boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(ui.messages().value(0), QStringLiteral("存檔完畢!是否繼續")) << ui.messages().join(u'|').toStdString();
        EXPECT_EQ(field("SALES", "tel", "E0001"), QStringLiteral("0922222222"));
    }

};

} // namespace

// SQLite at the size it may grow to; the server refusing with its code for a full disk.
TEST_P(SaveFailures, AFullDisk)
{
    UiEnv ui;
    EmployeeWindow *w = editing(ui);
    // A note too long for the pages the database has.
    w->remark->setPlainText(QString(40000, u'備'));
    if (postgres()) {
        ASSERT_TRUE(db::test::refuseWrites(*db, u"full_disk"_qs, u"SALES"_qs, {u"UPDATE"_qs}, {}, u"disk_full"_qs));
    } else {
        auto pages = db->query(u"PRAGMA page_count"_qs);
        ASSERT_TRUE(pages && pages->rowCount() == 1);
        ASSERT_TRUE(db->exec(u"PRAGMA max_page_count = %1"_qs.arg(pages->value(0).toInt())));
    }
    w->cmdmenu1->savebtn->click();
    expectFailure(ui, QStringLiteral("寫入失敗,磁碟可能已滿"));
    EXPECT_EQ(field("SALES", "tel", "E0001"), QStringLiteral("0911000000"));
    EXPECT_EQ(box(w, "tel")->value().trimmed(), QStringLiteral("0922222222")) << "the entered data stays";

    if (postgres())
        ASSERT_TRUE(db::test::allowWrites(*db, u"full_disk"_qs, u"SALES"_qs));
    else
        ASSERT_TRUE(db->exec(u"PRAGMA max_page_count = 1073741823"_qs));
    savesNow(ui, w);
    done(w);
}

TEST_P(SaveFailures, TheRecordAnotherStationDeleted)
{
    UiEnv ui;
    EmployeeWindow *w = editing(ui);
    ASSERT_TRUE(station()->exec(u"DELETE FROM \"SALES\" WHERE salesno = 'E0001'"_qs));
    w->cmdmenu1->savebtn->click();
    expectFailure(ui, QStringLiteral("此筆資料已被其他工作站刪除"));
    EXPECT_EQ(count("SALES"), 0) << "not brought back";
    done(w);
}

// Another station puts an earlier copy of the database in place as the
// restore does (SQLite: a new file renamed over the old; PostgreSQL: the
// restored schema swapped in under the name). This station's save would
// write into what it read before: it is refused, and nothing is written.
TEST_P(SaveFailures, ARestoreByAnotherStation)
{
    UiEnv ui;
    EmployeeWindow *w = editing(ui);
    db::Database *other = station();
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("copy.db"));
    QString err;
    ASSERT_TRUE(db::backupDatabase(*other, copy, &err)) << err.toStdString();
    {
        db::ConnectionSettings read = db::ConnectionSettings::sqlite(copy);
        read.readOnly = true;
        std::unique_ptr<db::Database> from = db::Database::open(read, &err);
        ASSERT_TRUE(from) << err.toStdString();
        if (postgres()) {
            ASSERT_TRUE(db::restoreDatabase(*other, *from, &err)) << err.toStdString();
        } else {
            const QString live = settings().sqlitePath, fresh = copies.filePath(QStringLiteral("fresh.db"));
            ASSERT_TRUE(db::buildFreshCopy(*from, fresh, &err)) << err.toStdString();
            ASSERT_TRUE(QFile::rename(live, copies.filePath(QStringLiteral("replaced.db"))));
            ASSERT_TRUE(QFile::rename(fresh, live));
        }
    }
    // The server sends the restoring station's notice at its commit: waited
    // for here, as a clerk's next save comes after it.
    for (QDeadlineTimer sent(5000); postgres() && !db->restoredElsewhere() && !sent.hasExpired();)
        QThread::msleep(5);
    w->cmdmenu1->savebtn->click();
    expectFailure(ui, QStringLiteral("資料庫已被其他工作站還原,請結束並重新啟動本系統"));
    // What a station started now reads.
    std::unique_ptr<db::Database> fresh = db::Database::open(settings(), &err);
    ASSERT_TRUE(fresh) << err.toStdString();
    auto tel = fresh->query(u"SELECT tel FROM \"SALES\" WHERE salesno = 'E0001'"_qs);
    ASSERT_TRUE(tel && tel->rowCount() == 1) << fresh->lastError().toStdString();
    EXPECT_EQ(tel->value(0).toString().trimmed(), QStringLiteral("0911000000"));
    done(w);
}

TEST_P(SaveFailures, AStoppedServer)
{
    if (!postgres())
        GTEST_SKIP() << "no server on SQLite";
    UiEnv ui;
    EmployeeWindow *w = editing(ui);
    // What is committed is on disk before the server goes down at once.
    ASSERT_TRUE(station()->exec(u"CHECKPOINT"_qs));
    QString err;
    ASSERT_TRUE(s_server->stop(&err)) << err.toStdString();
    // Up again however the test ends: the store is dropped there.
    auto up = qScopeGuard([&] {
        QString why;
        EXPECT_TRUE(s_server->restart(&why)) << why.toStdString();
    });
    w->cmdmenu1->savebtn->click();
    expectFailure(ui, QStringLiteral("資料庫伺服器已停止或連線中斷"));
    EXPECT_EQ(box(w, "tel")->value().trimmed(), QStringLiteral("0922222222")) << "the entered data stays";
    up.dismiss();
    ASSERT_TRUE(s_server->restart(&err)) << err.toStdString();
    savesNow(ui, w);
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(SaveFailures);
