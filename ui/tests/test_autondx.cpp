// The maintenance window offscreen: captions in both languages, the box's
// start text, the window base's opening, maintain releasing the window with
// the bar at full width, and a refusal leaving it open.
#include "database/catalogue.h"
#include "database/generator.h"
#include "database/session.h"
#include "database/tests/maintenancefixture.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/autondx.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;

namespace {

// Gives each test its own folder with a prepared SQLite database, and the setup values a window on
// that database needs.
class AutondxWindow : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so no test works on a database that
    // _index could not prepare. The data folder has to exist first, as SQLite creates a file but
    // not its directory.
    void SetUp() override
    {
        home = qevra::test::freshDir(QStringLiteral("autondx"));
        QDir(home).mkpath(QStringLiteral("data"));
        settings = ConnectionSettings::sqlite(home + QStringLiteral("/data/zq.db"));
        ASSERT_TRUE(_index(settings));
    }
    // The status callback swallows its text. A test that wants to see the status lines replaces it
    // in the returned copy before building the window.
    MaintenanceSetup setup()
    {
        MaintenanceSetup s;
        s.programDir = home;
        s.database = settings;
        s.status = [](const QString &) {};
        return s;
    }
    QString home;
    ConnectionSettings settings;
};

// The order is fixed: the warning labels, the folder label, then the maintain, update and quit
// buttons. The expected lists in the test below follow it position by position.
QStringList captions(ui::Autondx &w)
{
    QStringList out;
    for (QLabel *l : w.warningLabels())
        out << l->text();
    out << w.folderLabel()->text() << w.maintainButton()->text() << w.updateButton()->text() << w.quitButton()->text();
    return out;
}

TEST_F(AutondxWindow, CaptionsInBothLanguages)
{
    // The language is set before each window is built, so each of the two blocks looks at a window
    // that was created in its own language.
    setEnglishMode(false);
    {
        ui::Autondx &w = *new ui::Autondx(setup());
        EXPECT_EQ(w.windowTitle(), u"系統資料索引管理系統"_qs);
        EXPECT_EQ(captions(w), (QStringList{u"注   意"_qs, u"執行本功能,系統必需於專用狀況下,"_qs, u"請確認無使用者,進入本系統,否則會"_qs,
                                            u"造成資料遺失,產生系統程式錯誤."_qs, u"暫存目錄"_qs, u"執行維護"_qs, u"結構更新"_qs,
                                            u"離     開"_qs}));
        // Four characters and 60 blanks, 64 in all; the comparison is exact, so the padding counts
        // too.
        EXPECT_EQ(w.folderBox()->text(), u"BAK\\"_qs + QString(60, u' '));
        EXPECT_TRUE(w.progressBox()->isReadOnly());
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.pcondflag(), 3);
        delete &w;
    }
    setEnglishMode(true);
    {
        std::unique_ptr<ui::Autondx> w(new ui::Autondx(setup()));
        // The title is the same Chinese text in English mode; only the captions change.
        EXPECT_EQ(w->windowTitle(), u"系統資料索引管理系統"_qs);
        EXPECT_EQ(captions(*w), (QStringList{u"NOTE"_qs, u"run the function,need for Exclusive"_qs,
                                            u"please check no user enter the system"_qs,
                                            u"Cause loss of data,result system errors"_qs, u"Temp path"_qs, u"Maintain"_qs,
                                            u"Data update"_qs, u"Quit"_qs}));
    }
    // The mode outlives the windows of this test, so it is put back for the tests that run after
    // it in the same process.
    setEnglishMode(false);
}

TEST_F(AutondxWindow, OpensOnTheWindowBaseAndMaintainReleasesIt)
{
    ScopedScriptedMessages boxes;
    QStringList opened;
    // Stands in for the site script and notes the name it is asked for. The empty result lets the
    // window go on opening.
    ui::windowServices().runScript = [&](const QString &name, ui::StdForms &) {
        opened << name;
        return ui::ScriptResult{};
    };
    QPointer<ui::Autondx> w = new ui::Autondx(setup(), ui::Autondx::RightsPair{12, 1});
    // The hook refers to a local list, so it is taken out as soon as the constructor has run. The
    // check on the next line therefore covers scripts run during construction only.
    ui::windowServices() = {};
    EXPECT_EQ(opened, QStringList{u"Scr_autondx"_qs});
    EXPECT_EQ(w->pmenucol.trimmed(), u"12"_qs);
    QSignalSpy released(w.data(), &ui::StdForms::released);
    QLineEdit *box = w->progressBox();
    QFrame *bar = w->progressBar();
    // The click runs the whole maintenance before it returns, which is why the signal, the box
    // text and the bar can be checked directly after it.
    QTest::mouseClick(w->maintainButton(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(box->text(), u" 100%"_qs);
    EXPECT_EQ(bar->width(), box->width());
    // Drawn over the box, the full bar shows and the percentage stays legible.
    const QImage shown = box->grab().toImage();
    // Four pixels are left out on each side to keep the frame out of the count. A pixel counts as
    // bar when its blue exceeds its red by more than 40, and as text when its grey value is below
    // 90.
    int barPixels = 0, textPixels = 0;
    for (int y = 4; y < shown.height() - 4; ++y)
        for (int x = 4; x < shown.width() - 4; ++x) {
            const QColor c = shown.pixelColor(x, y);
            barPixels += c.blue() - c.red() > 40;
            textPixels += qGray(c.rgb()) < 90;
        }
    // More than half of the inner area must be bar: with a box of 108 by 28 pixels that is over
    // 1000 of 100 x 20 = 2000.
    EXPECT_GT(barPixels, (shown.width() - 8) * (shown.height() - 8) / 2);
    EXPECT_GT(textPixels, 10);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().message, u"資料索引完成"_qs);
    // No event loop runs here, so a deletion asked for with deleteLater() would stay pending.
    // Sending the deferred deletes by hand destroys the window, and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Boxes seen with the busy cursor still set.
struct CursorWatch : ScopedScriptedMessages {
    // Notes the box first and then hands it to the base class, which records and answers it as
    // usual. The kind goes in front of the message, so a status line is stored as C followed by
    // its text.
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override
    {
        if (QApplication::overrideCursor())
            busy << QString(kind) + message;
        return ScopedScriptedMessages::show(kind, title, message, defaultButton);
    }
    QStringList busy;
};

TEST_F(AutondxWindow, StructureUpdateFromTheBoxAndAWrongFolder)
{
    {
        // The block closes this connection before the window starts its work on the same file.
        auto db = Database::open(settings);
        ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", u"D1"_qs}}), 0);
    }
    CursorWatch boxes;
    MaintenanceSetup s = setup();
    // Sends the status lines through msgbox with kind C, so they reach the same recorder as the
    // other boxes and the cursor can be checked for both.
    s.status = [](const QString &t) { msgbox(u"C"_qs + t); };
    QPointer<ui::Autondx> w = new ui::Autondx(s);
    QSignalSpy released(w.data(), &ui::StdForms::released);
    QLineEdit *progress = w->progressBox();
    // First a folder that does not exist: the update must refuse and leave the window open. Then
    // the box gets its start text back and the same window carries the update through.
    w->folderBox()->setText(u"nosuch\\"_qs);
    QTest::mouseClick(w->updateButton(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 0);
    w->folderBox()->setText(db::Gendbc::initialBoxText());
    QTest::mouseClick(w->updateButton(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 1);
    // With the C lines left out, one box remains for each click, the refusal and the completion,
    // in that order.
    QStringList waited;
    for (const auto &b : boxes.shown())
        if (b.kind != u'C')
            waited << b.message;
    EXPECT_EQ(waited, (QStringList{u"來源資料不存在或沒有資料表(nosuch\\),請確認後再執行"_qs, u"資料結構更新完成"_qs}));
    // The boxes that wait for the clerk come with the ordinary cursor, the
    // status lines with the busy one; none is left set afterwards.
    EXPECT_FALSE(boxes.busy.isEmpty());
    for (const QString &b : std::as_const(boxes.busy))
        EXPECT_TRUE(b.startsWith(u'C')) << b.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(progress->text(), u" 100%"_qs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened afresh to read what is on disk after the update: the department inserted at the start
    // is still the one row, and a copy of the database lies in bak.
    auto db = Database::open(settings);
    EXPECT_EQ(db->selectTable(u"DEPT")->rowCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(home + u"/bak/zq.db"_qs));
}

TEST_F(AutondxWindow, RefusalAndAtFormLeaveItOpen)
{
    // A second session keeps PAY open for the whole test. That is what makes the update refuse, so
    // both objects must live as long as the window is being clicked.
    auto other = Database::open(settings);
    DataSession theirs(*other);
    ASSERT_TRUE(openfile(theirs, u"PAY"_qs));
    ScopedScriptedMessages boxes;
    QPointer<ui::Autondx> w = new ui::Autondx(setup(), ui::Autondx::RightsPair{12, 1});
    QSignalSpy released(w.data(), &ui::StdForms::released);
    QTest::mouseClick(w->updateButton(), Qt::LeftButton);
    // "@QUIT" in the folder box makes maintain answer with its closing message instead of doing
    // the work, and the window is not released.
    w->folderBox()->setText(u"@QUIT"_qs);
    QTest::mouseClick(w->maintainButton(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 0);
    EXPECT_TRUE(w->isVisible());
    QStringList shown;
    for (const auto &s : boxes.shown())
        shown << s.message;
    EXPECT_EQ(shown, (QStringList{u"本系統目前有使用使用中,請使用者離線後,再執行"_qs, u"結束資料維護"_qs}));
    // After both attempts the button can be pressed again; the window ends only through its quit
    // button.
    EXPECT_TRUE(w->maintainButton()->isEnabled());
    QTest::mouseClick(w->quitButton(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}


// "ZAP" typed into the window from the menu, on both back ends: the question
// comes with No preselected, so Enter (the default answer) empties nothing.
class AutondxZap : public db::test::Installed {
protected:
    // Counts the rows of each generated table over a connection of its own, which closes on
    // return. Two calls can be compared as maps, and a table that lost rows shows up by name.
    QMap<QString, qint64> rowCounts()
    {
        auto db = open();
        QMap<QString, qint64> out;
        for (const TableSpec *t : generatedTables())
            out.insert(QString::fromLatin1(t->name), count(*db, QString::fromLatin1(t->name)));
        return out;
    }
};
// Runs the TEST_P below once for each back end.
QEVRA_BOTH_BACKENDS(AutondxZap);

TEST_P(AutondxZap, TheDefaultAnswerLeavesEveryTableAsItWas)
{
    {
        // Three tables get a row, so that an emptying would show; with empty tables the counts
        // before and after would agree in any case.
        auto db = open();
        ASSERT_GT(db->insertRow(u"SALES", {{"salesno", u"A001"_qs}, {"salesname", u"王小明"_qs}}), 0);
        ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", u"D1"_qs}}), 0);
        ASSERT_GT(db->insertRow(u"BANK", {{"bankno", u"B1"_qs}}), 0);
    }
    const QMap<QString, qint64> before = rowCounts();
    ScopedScriptedMessages boxes; // every box answered with its preselected button
    QPointer<ui::Autondx> w = new ui::Autondx(setup(), ui::Autondx::RightsPair{12, 1});
    w->folderBox()->setText(u"ZAP"_qs);
    QTest::mouseClick(w->maintainButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].message.startsWith(u"資料清除(ZAP)將清空下列96個資料表"_qs));
    EXPECT_EQ(boxes.shown()[0].defaultButton, button::No);
    EXPECT_EQ(rowCounts(), before);
    // Shows that the counting really sees the inserted rows; otherwise the comparison above could
    // hold between two maps of zeros.
    EXPECT_EQ(before.value(u"SALES"_qs), 1);
    EXPECT_FALSE(bakExists());
    EXPECT_TRUE(w->isVisible()); // not released: nothing was done
    QTest::mouseClick(w->quitButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
