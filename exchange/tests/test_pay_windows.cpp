// payout and payin driven offscreen on both back ends.
#include "exchange/payexchange.h"
#include "exchange/paywindows.h"
#include "runtime/runenv.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::exchange;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

class PayWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // Two records in two months for two employees, so that the lowest and the highest value
        // differ and the ranges the window proposes can be told apart.
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SEQNO"});
        insert("SALES", {{"salesno", "E01"}});
        insert("SALES", {{"salesno", "E02"}});
        insert("PAY", {{"tradeno", "A00001"}, {"salesno", "E01"}, {"tradedate", QDate(2024, 1, 31)}, {"pmonth", "01130100"}});
        insert("PAY", {{"tradeno", "A00002"}, {"salesno", "E02"}, {"tradedate", QDate(2024, 2, 29)}, {"pmonth", "01130200"}});
        // Windows get their database through this hook; it refers to the fixture and is therefore
        // cleared in TearDown().
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
};

TEST_P(PayWindows, ExportThenImportAskingOnce)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    QTemporaryDir dir;
    auto *out = new PayExportWindow;
    out->openWindow(ui::StdForms::OpenArgs::pair(10, 5));
    EXPECT_EQ(out->windowTitle(), QStringLiteral("薪資資料匯出系統"));
    // The window proposes its ranges from the stored records: the months run from the first
    // record's to the last one's, and the employees end at E02.
    EXPECT_EQ(out->months->xbeginno->text().trimmed(), QStringLiteral("01130100"));
    EXPECT_EQ(out->months->xendno->text().trimmed(), QStringLiteral("01130200"));
    EXPECT_EQ(out->numbers->xendno->text().trimmed(), QStringLiteral("E02"));
    // The proposed file names follow the latest record date, 29 February 2024, written in the
    // run's date mode. Index 0 is the file of the pay records, which is imported again below.
    const QString b1 = payExchangeNames(QDate(2024, 2, 29), run().dateMode())[0];
    EXPECT_EQ(out->names[0]->text(), b1);
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QTest::qWaitForWindowExposed(out);
        out->grab().save(shot + QStringLiteral("/payout.png"));
    }
    out->folder->setValue(QString());
    out->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入匯出路徑"));
    out->folder->setValue(QDir::toNativeSeparators(dir.path()));   // no separator at the end
    out->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯出成功!"));
    out->release();

    // With A00001 gone and A00002 still there, the exported file now holds one new record and one
    // duplicate, so a single import covers both paths.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"PAY\" WHERE tradeno = ?"), {QStringLiteral("A00001")}));
    auto *in = new PayImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 6));
    in->okbtn->click();   // the default text names a folder
    EXPECT_EQ(ui.messages().last(), QStringLiteral("所選擇匯入的檔案,不是薪資資料檔,無法匯入"));
    // Stands in for the file dialog, which would otherwise wait for a user; clicking browse puts
    // the returned path into the window.
    in->chooseFile = [&] { return dir.filePath(b1); };
    in->browsebtn->click();
    // The real question, answered "不匯入相同資料".
    int asked = 0;
    // Replaces the window's question but still runs the real dialog, so its default, its buttons
    // and the answer it returns are covered as well.
    in->askDuplicate = [&] {
        ++asked;
        DuplicateChoiceDialog d(in);
        EXPECT_TRUE(d.replace->isChecked());
        d.skip->setChecked(true);
        // Must be queued before exec(), which blocks in its own event loop; that loop then
        // delivers the click and closes the dialog.
        QTimer::singleShot(0, d.okbtn, &QPushButton::click);
        d.exec();
        return d.answer();
    };
    in->okbtn->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功!"));
    // A00001 was added and A00002 skipped, which makes two rows again.
    EXPECT_EQ(db->selectTable(u"PAY")->rowCount(), 2);
    in->release();
}

QEVRA_UI_BOTH_BACKENDS(PayWindows);

} // namespace
