// The media-file window taxltcopy offscreen on both back ends: a refused run
// writes nothing, a run answered through its warnings writes the file.
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "tax/mediawindow.h"
#include "tax/windows.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace qevra;
using namespace qevra::tax;
using qevra::ui::test::UiEnv;

namespace {

// E001 has all that a record needs, while E002 has no ID. A line for E002 is therefore enough to
// have a run refused, and taking it away again makes the same data pass.
class MediaWin : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"TAXLT", "TAXITEM", "SALES", "TAXWK"});
        views({"TAXWK_SV"});
        insert("SALES", {{"salesno", "E001"}, {"idno", "A123456789"}, {"salesname", QStringLiteral("王大明")},
                         {"add1", QStringLiteral("台北市中正區重慶南路1段1號")}});
        insert("SALES", {{"salesno", "E002"}, {"salesname", QStringLiteral("李四")}});
        insert("TAXLT", {{"tradeno", "T1"}, {"fmt", "50"}, {"tyear", "0112"}});
        insert("TAXITEM", {{"tradeno", "T1"}, {"salesno", "E001"}, {"amounta", QVariant::fromValue(Decimal(300000))},
                           {"tax", QVariant::fromValue(Decimal(6000))}, {"tamount", QVariant::fromValue(Decimal(294000))}});
        // The registry is one instance for the whole process and keeps its names from test to
        // test, so the windows are registered just the first time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("taxltcopy")))
            registerWindows();
    }
};

TEST_P(MediaWin, RefusedRowsWriteNothingAndWarningsMayBePassed)
{
    UiEnv ui;
    // The year box is expected to offer 0112 without typing, which is 2023 - 1911 in four digits.
    ui.env.today = [] { return QDate(2023, 5, 10); };
    // This number and the "031" set on the next line come back in the first 19 bytes of the
    // written file.
    ui.flag(253, "12345675");
    setNmark(ui.env, u"2", 10, u"031");
    connectWindows();
    const QString dir = qevra::test::freshDir(QStringLiteral("mediawin"));
    run()._xformrgb = 0xECE9D8;   // the user's window colour (screenshots)
    auto *w = new MediaCopyWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 5));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->year->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->year->value(), u"0112");
    w->start->setValue(QStringLiteral("1"));
    // No extension, so the file must be written as 12345675.TXT.
    w->destination->setValue(dir + QStringLiteral("/12345675"));

    // Takes a picture only when the variable names a folder; no check depends on it.
    if (const QString shots = qEnvironmentVariable("QEVRA_TAX_SCREENSHOT"); !shots.isEmpty())
        w->screen()->grabWindow(w->winId()).save(shots + QStringLiteral("/taxltcopy.png"));
    // Inserted while the window is open, so the refusal shows that the rows are read at the click.
    insert("TAXITEM", {{"tradeno", "T1"}, {"salesno", "E002"}});
    w->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"員工編號:E002無身份證字號")) << ui.messages().last().toStdString();
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

    // The same window is used again, as a refused run must leave it ready for another try.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"TAXITEM\" WHERE salesno = ?"), {QStringLiteral("E002")}));
    ui.boxes.answer(button::Yes);   // past the settings still at zeros
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔完成");
    EXPECT_EQ(w->written, dir + QStringLiteral("/12345675.TXT"));
    const QByteArray bytes = qevra::test::readFile(w->written);
    // One record of 250 bytes with carriage return and line feed. No records for a unit or a
    // summary are in the file, as neither was asked for.
    ASSERT_EQ(bytes.size(), 252);
    EXPECT_EQ(bytes.left(33), QByteArray("0310000000112345675 50A123456789 "));
    EXPECT_TRUE(bytes.endsWith("0510\r\n"));

    // A year without statements says so and writes no file, also with a filing unit.
    QFile::remove(w->written);
    // In test_mediafile.cpp a unit and agent bring records ahead of the incomes. Here a unit alone
    // must not be enough for a file when the year has no statements.
    insert("TAXWK", {{"twkno", "U1"}, {"idno", "12345675"}, {"twkname", QStringLiteral("總公司")}});
    w->unit->setValue(QStringLiteral("U1"));
    w->year->setValue(QStringLiteral("0099"));
    w->destination->setValue(dir + QStringLiteral("/12345675"));
    ui.boxes.answer(button::Yes);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"所得年度0099沒有扣繳憑單資料,未存檔");
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    // Unit and year go back to the values that worked, so that the destination is the one thing
    // wrong in the last run.
    w->unit->setValue(QString());
    w->year->setValue(QStringLiteral("0112"));

    // An unwritable destination leaves nothing.
    w->destination->setValue(dir + QStringLiteral("/missing/x.112"));
    ui.boxes.answer(button::Yes);
    w->okbtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(u"存檔不成功")) << ui.messages().last().toStdString();
    // What failed, in the message's words: the folder is missing.
    EXPECT_TRUE(ui.messages().last().contains(u"資料夾不存在")) << ui.messages().last().toStdString();
    // The system's own English wording must not reach the user in place of the message above.
    EXPECT_FALSE(ui.messages().last().contains(u"No such file")) << ui.messages().last().toStdString();
    EXPECT_FALSE(QDir(dir + QStringLiteral("/missing")).exists());
    w->release();
    // The deletion after release() is deferred to an event loop, and none is running at this
    // point. Sending it by hand destroys the window while the objects of this test still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QEVRA_UI_BOTH_BACKENDS(MediaWin);

} // namespace
