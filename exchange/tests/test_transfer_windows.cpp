// saltran and its preview saltranf driven offscreen on both back ends, the
// source a folder of table files.
#include "database/tablefile_transfer.h"
#include "exchange/transferwindows.h"
#include "output/cursorrows.h"
#include "output/layout.h"
#include "output/renderer.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QTest>
#include <QTemporaryDir>

// Q_INIT_RESOURCE declares a function and must be used outside any namespace, which is why this
// wrapper stands ahead of the anonymous one.
static void initExchange() { Q_INIT_RESOURCE(exchange); }

using namespace qevra;
using namespace qevra::exchange;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// One database plays both installations in turn: the source's employees are inserted, copied to a
// table file and deleted, and only then are the local rows put in.
class TransferWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        tables({"SALES", "SAITEM", "SACOM", "SAFAM", "SATRAN", "PAYEX", "HEALTH", "LABOR", "STERM", "TAX", "RETLAB",
                "SITEM", "JOBSITEM"});
        ASSERT_TRUE(dir.isValid());
        // The other installation's employees, as its table files hold them.
        insert("SALES", {{"salesno", "E001"}, {"salesname", "陳大文"}, {"salarytype", 1}, {"datadate", QDate(2024, 1, 10)},
                         {"idno", "A123456789"}, {"salaryb", 32000}, {"laboinsu", 33300}, {"healinsu", 33300}});
        insert("SALES", {{"salesno", "E002"}, {"salesname", "林小美"}, {"salarytype", 1}, {"datadate", QDate(2024, 1, 12)},
                         {"salaryb", 27475}, {"laboinsu", 27600}, {"healinsu", 27600}});
        // Must come before the DELETE below, since the file is the only place the source's
        // employees remain.
        const auto w = db::copyToTableFile(*db, u"SALES", dir.filePath(QStringLiteral("sales.dbf")));
        ASSERT_TRUE(w.ok()) << w.error.text().toStdString();
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\"")));
        // The local E001 has a base pay of 30,000 and no insured amounts, so after the commit each
        // figure shows which side it came from.
        insert("SALES", {{"salesno", "E001"}, {"salesname", "陳大文"}, {"salarytype", 1}, {"salaryb", 30000}});
        insert("PAYEX", {{"tradeno", "S01"}, {"noa1", "SAL01"}});
        // The windows fetch their database through this hook. It captures the fixture, so TearDown
        // has to clear it.
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so that no window can reach the store through a
        // fixture that is going away.
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_P(TransferWindows, SelectPreviewAndCommit)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    // TransferSettings::fromRun reads the amount policy from this mark; "0" keeps the local base
    // pay and takes the source's insured amounts.
    setNmark(u"2", 3, u"0");
    auto *w = new TransferWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(10, 3));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工基本資料傳輸"));
    EXPECT_EQ(w->structure->value().trimmed(), QStringLiteral("S01"));
    EXPECT_EQ(w->folder->value(), QDir::toNativeSeparators(run().installation().dataDir()) + QDir::separator());   // the folder on disk

    // An empty folder must stop the OK button with a message before anything is read.
    w->folder->setValue(QString());
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入資料來源之路徑"));

    // The ranges follow the source folder.
    w->folder->setValue(QDir::toNativeSeparators(dir.path()));
    w->sourceDefaults(true, true);
    EXPECT_EQ(w->numbers->xendno->text().trimmed(), QStringLiteral("E002"));
    // Parsed with the run's date mode, so the check does not depend on how the date is displayed.
    EXPECT_EQ(datetext::parse(w->dates->xendno->text(), run().dateMode()), QDate(2024, 1, 12));

    TransferPreviewWindow *preview = nullptr;
    // Replaces the window's way of opening its preview, so that the test gets hold of the pointer
    // and can press the buttons itself.
    w->openPreview = [&] {
        preview = new TransferPreviewWindow(w);
        preview->openWindow(ui::StdForms::OpenArgs::other({w->lcPayexno}));
    };
    w->okbtn->click();
    ASSERT_TRUE(preview);
    // Both employees of the file fit the ranges that sourceDefaults has just filled in.
    EXPECT_EQ(preview->grid->model()->rowCount(), 2);
    // Pictures are saved only when the variable names a folder, and only in the SQLite run, so the
    // second back end does not overwrite them.
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        preview->show();
        QTest::qWaitForWindowExposed(preview);
        preview->grab().save(shot + QStringLiteral("/saltranf.png"));
        w->show();
        QTest::qWaitForWindowExposed(w);
        w->grab().save(shot + QStringLiteral("/saltran.png"));
    }
    // The print's layout over the preview's rows.
    initExchange();
    QString error;
    const auto layout = output::loadLayout(QStringLiteral("rpsaitra"), {}, &error);
    ASSERT_TRUE(layout) << error.toStdString();
    // The render environment keeps a pointer to this hash, so it has to stay alive until
    // layoutReport is done.
    QVariantHash vars{{QStringLiteral("lcPayexno"), w->lcPayexno}, {QStringLiteral("nTotpage"), 1}};
    output::RenderEnv renv;
    renv.variables = &vars;
    // The report reads the selecting window's own work rows, the same ones the commit sends, not a
    // second selection.
    const output::DisplayList list = output::layoutReport(*layout, output::CursorRows(w->work->sales), renv);
    QStringList texts;
    for (const auto &page : list.pages)
        for (const auto &item : page.items)
            texts << item.text;
    EXPECT_TRUE(texts.filter(QStringLiteral("陳大文")).size() > 0) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("S01")).size() > 0) << texts.join(u'|').toStdString();
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite)
        output::writePdf(list, shot + QStringLiteral("/rpsaitra.pdf"));
    // Commits the rows as previewed; the message below is the commit's text without its leading
    // letter.
    preview->sendbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料傳輸成功"));
    // Policy "0": the insured amounts from the source, the base pay kept here.
    auto c = db->query(QStringLiteral("SELECT salesno, salaryb, laboinsu FROM \"SALES\" ORDER BY salesno"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->rowCount(), 2);
    c->first();
    // 30,000 is the local pay, not the file's 32,000, while the 33,300 below can only have come
    // from the file.
    EXPECT_EQ(Decimal::fromVariant(c->value(1)), Decimal(30000));
    EXPECT_EQ(Decimal::fromVariant(c->value(2)), Decimal(33300));
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(TransferWindows);

} // namespace
