/*
 * Drives the report preview without a person at the screen, first through PreviewSession, which
 * holds the current page, the report and any opened document, then through the KvPreview window
 * around it. Hooks stand in for the printer, the page question and the file chooser, and
 * ScopedScriptedMessages records message boxes. A modal window holds up the call that opens it, so
 * its answer is queued beforehand and runs inside that window's event loop. English mode outlives
 * a single test, so tests that turn it on turn it off again at the end.
 */
#include "output/docformat.h"
#include "output/exportdialog.h"
#include "output/pagerange.h"
#include "output/preview.h"
#include "output/samples.h"
#include "output/xreport.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "test_export_fixtures.h"
#include "testsupport/testenv.h"
#include "testsupport/windowdriver.h"
#include "ui/stdforms.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;
using fx::ScopedLauncher;

namespace {

// One call of the print hook: the range as handed over, and the page count of the whole list, not
// of the range.
struct Printed {
    int first, last, pages;
};

// A session whose page-range dialog answers `answer` and whose printer records.
struct PrintFixture {
    PreviewSession session{fx::threePages(), QStringLiteral("three")};
    QList<Printed> printed;
    explicit PrintFixture(const QString &answer)
    {
        // The answer is captured by value, because the constructor's reference may be gone by the
        // time the session asks.
        session.setAskPageScope([answer] { return answer; });
        // The hook keeps a pointer to this fixture, so the fixture must stay where it was built.
        // It returns how many pages of the range exist in the list, and printReport() passes that
        // number on to its caller.
        session.setPrint([this](const DisplayList &l, int first, int last) {
            printed << Printed{first, last, l.pageCount()};
            return int(pagesInRange(l.pageCount(), first, last).size());
        });
    }
};

} // namespace

TEST(PreviewPrint, PageRangeAnswers)
{
    // Expected arguments of the hook, then the expected result. A reversed range is put in order,
    // a zero start becomes page 1, and a zero end takes the start, so "3-0" prints page 3 alone.
    // The pair 0, 0 stands for the whole report.
    const struct { const char *answer; bool prints; int first, last, pages; } cases[] = {
        {"9-5", true, 5, 9, 0},   // swapped; a three-page report has none of them
        {"0-0", true, 1, 1, 1},
        {"3-0", true, 3, 3, 1},
        {"2-3", true, 2, 3, 2},
        {"ALL", true, 0, 0, 3},
        {"", true, 0, 0, 3},      // the window closed by its title bar
        {"NOPRT", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        PrintFixture f(QString::fromLatin1(c.answer));
        const int done = f.session.printReport();
        // A refusal gives -1 and never reaches the printer. That differs from "9-5", where the
        // printer is called with pages 5 to 9 and reports 0 pages printed.
        if (!c.prints) {
            EXPECT_TRUE(f.printed.isEmpty()) << c.answer;
            EXPECT_EQ(done, -1) << c.answer;
            continue;
        }
        ASSERT_EQ(f.printed.size(), 1) << c.answer;
        EXPECT_EQ(f.printed.at(0).first, c.first) << c.answer;
        EXPECT_EQ(f.printed.at(0).last, c.last) << c.answer;
        EXPECT_EQ(done, c.pages) << c.answer;
    }
}

TEST(PreviewPrint, AnOpenedDocumentIsShownButTheReportIsPrinted)
{
    const QString dir = test::freshDir();
    const RowList rows = fx::registerRows(3);
    const DisplayList other = fx::render(fx::registerLayoutJson(), rows);
    // Saved and opened again, so the comparison below also checks that a document survives the
    // round trip through its file.
    ASSERT_TRUE(saveDocument(other, dir + QStringLiteral("/reg.QRD")));
    PrintFixture f(QStringLiteral("ALL"));
    ASSERT_TRUE(f.session.openDocument(dir + QStringLiteral("/reg.QRD")));
    EXPECT_TRUE(f.session.showsDocument());
    EXPECT_TRUE(sameDisplayList(f.session.shown(), other));
    f.session.printReport();
    ASSERT_EQ(f.printed.size(), 1);
    // Three is the page count of the session's own report, which shows that opening a document
    // changes the view but not what goes to the printer.
    EXPECT_EQ(f.printed.at(0).pages, 3);
}

TEST(PreviewOpen, AFileNotOursIsRefusedWithAMessage)
{
    const QString dir = test::freshDir();
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/x.QRD"), "not a report"));
    PreviewSession s(fx::threePages(), QStringLiteral("three"));
    // Must be in place before the call, so that the warning is recorded here instead of being put
    // on the screen.
    ScopedScriptedMessages boxes;
    EXPECT_FALSE(s.openDocument(dir + QStringLiteral("/x.QRD")));
    // A refused file leaves the session on its own report.
    EXPECT_FALSE(s.showsDocument());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, u'W');
}

TEST(PreviewFind, GoesToThePageHoldingTheText)
{
    PreviewSession s(fx::threePages(), QStringLiteral("three"));
    ScopedScriptedMessages boxes;
    // C11 stands on the last page only; "pagesum" on every page but the last.
    EXPECT_TRUE(s.find(QStringLiteral("c11")));
    // Pages count from zero, so 2 is the third and last page. The text was typed in lower case, so
    // the search ignores case.
    EXPECT_EQ(s.page(), 2);
    EXPECT_TRUE(s.find(QStringLiteral("pagesum")));
    EXPECT_EQ(s.page(), 0) << "the search wraps round to the first page";
    EXPECT_TRUE(s.find(QStringLiteral("pagesum")));
    EXPECT_EQ(s.page(), 1) << "and goes on from the page after the current";
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A failed search gives one message and leaves the current page where it was.
    EXPECT_FALSE(s.find(QStringLiteral("no such text")));
    EXPECT_EQ(s.page(), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
}

TEST(PreviewMail, OpensAnEmptyMailOrWarnsWhenThereIsNoClient)
{
    // Takes the place of the system's URL opener: it records each address and can be told to
    // refuse, so no mail program starts.
    ScopedLauncher launcher;
    PreviewSession s(fx::threePages(), QStringLiteral("three"));
    {
        ScopedScriptedMessages boxes;
        EXPECT_TRUE(s.mail());
        EXPECT_TRUE(boxes.shown().isEmpty());
        ASSERT_EQ(launcher.fake.urls.size(), 1);
        EXPECT_EQ(launcher.fake.urls.at(0).scheme(), QStringLiteral("mailto"));
        // An empty path in a mailto address means that no recipient is filled in.
        EXPECT_TRUE(launcher.fake.urls.at(0).path().isEmpty());
    }
    {
        // Refusing the address plays the part of a machine without a mail client. The new recorder
        // in this block starts empty, so exactly one message is expected.
        launcher.fake.accept = false;
        ScopedScriptedMessages boxes;
        EXPECT_FALSE(s.mail());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
    }
}

TEST(PreviewWindow, CaptionsButtonsAndTheConvertRight)
{
    // Set before the window is built, and each block builds a new one, so no block depends on a
    // window changing its language while open.
    setEnglishMode(false);
    {
        KvPreview w(fx::threePages(), QStringLiteral("three"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("報表預覽器 V1.0"));
        EXPECT_EQ(w.tbrpreviewer()->windowTitle(), QStringLiteral("報表預覽器 V1.0"));
        EXPECT_TRUE(w.isModal());
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        // The numbers in the member names do not follow the order of the formats: Command5 is
        // Excel, while Command2 is Word. These pairs fix which button converts to what.
        const struct { const char *member, *tip; } buttons[] = {
            {"print", "列印文件"}, {"Command5", "轉EXCEL"}, {"Command2", "轉WORD"}, {"Command3", "轉英文PDF"},
            {"Command4", "轉HTML"}, {"Command6", "轉JPG"}, {"txtbtn", "轉文字檔TXT"}, {"kvmailbtn", "E-MAIL電子郵件"},
            {"find", "Seek string data"}, {"quit", "結束"},
        };
        for (const auto &b : buttons) {
            // The lookup gives null for a button the window does not have, hence the ASSERT before
            // its tooltip is read.
            QToolButton *t = w.button(QString::fromLatin1(b.member));
            ASSERT_NE(t, nullptr) << b.member;
            EXPECT_EQ(t->toolTip(), QString::fromUtf8(b.tip)) << b.member;
        }
        ASSERT_NE(w.button(QStringLiteral("Command1")), nullptr);
        ASSERT_NE(w.button(QStringLiteral("qrdbtn")), nullptr);
    }
    {
        // Without the right to convert, the buttons are not created at all rather than disabled,
        // so code that asks for one must expect null. Printing remains available.
        KvPreview w(fx::threePages(), QStringLiteral("three"), false);
        for (const char *m : {"Command5", "Command2", "Command3", "Command4", "Command6", "txtbtn", "qrdbtn"})
            EXPECT_EQ(w.button(QString::fromLatin1(m)), nullptr) << m;
        EXPECT_NE(w.button(QStringLiteral("print")), nullptr);
    }
    setEnglishMode(true);
    {
        KvPreview w(fx::threePages(), QStringLiteral("three"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Preview V1.0"));
        EXPECT_EQ(w.button(QStringLiteral("print"))->toolTip(), QStringLiteral("列印文件")) << "tooltips stay";
    }
    // Put back for the tests that run after this one.
    setEnglishMode(false);
}

TEST(PreviewWindow, ThePlainPreviewIsTitledWithTheCaptionOfTheReportWindow)
{
    setEnglishMode(false);
    ui::StdForms report(QStringLiteral("prpaylt"));
    report.setWindowTitle(QStringLiteral("員工薪資明細表"));
    report.show();
    report.activateWindow();
    // Names the active window directly, because a headless or busy display may not grant the
    // activation asked for above. The preview takes its title from this window.
    QApplication::setActiveWindow(&report);
    ReportServices services = defaultReportServices(QStringList(), QString(), QString());
    QString title;
    // Registered first, because preview() does not return until its dialog is closed. The callback
    // copies the title while the dialog still exists and then dismisses it.
    qevra::test::whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        title = d->windowTitle();
        d->reject();
    });
    // The last argument selects the kind of preview: false gives Qt's plain dialog, while true,
    // used in the last test, gives KvPreview.
    services.preview(fx::threePages(), QStringLiteral("rpaylt10"), false);
    EXPECT_EQ(title, QStringLiteral("員工薪資明細表"));
    // Asked from no window of the system: the previewer's own caption.
    EXPECT_EQ(previewTitle(nullptr), QStringLiteral("報表預覽器 V1.0"));
}

TEST(PreviewWindow, ThePrintButtonAsksThePagesInItsOwnWindow)
{
    for (const bool english : {false, true}) {
        setEnglishMode(english);
        KvPreview w(fx::threePages(), QStringLiteral("three"));
        int printed = 0;
        w.session().setPrint([&](const DisplayList &, int, int) { return ++printed; });
        QString title;
        QSize size;
        // Queued before the click, since click() returns only once the page dialog has closed. The
        // title and size are copied out because the dialog may no longer exist afterwards.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<PageScopeDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            title = dlg->windowTitle();
            size = dlg->size();
            // This button cancels, so the print hook must not run and the counter stays at 0.
            dlg->panel()->command2()->click();
        });
        w.button(QStringLiteral("print"))->click();
        EXPECT_EQ(title, english ? QStringLiteral("Print Pages Select window") : QStringLiteral("列印頁數選擇視窗"));
        EXPECT_EQ(size, QSize(240, 180));
        EXPECT_EQ(printed, 0) << "cancel prints nothing";
    }
    setEnglishMode(false);
}

TEST(PreviewWindow, PagingFindAndZoom)
{
    KvPreview w(fx::threePages(), QStringLiteral("three"));
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The label counts pages from one while session().page() counts from zero, so "/ 3" goes with
    // a last index of 2.
    EXPECT_EQ(w.pageLabel()->text().trimmed(), QStringLiteral("/ 3"));
    w.button(QStringLiteral("next"))->click();
    EXPECT_EQ(w.session().page(), 1);
    w.button(QStringLiteral("last"))->click();
    w.button(QStringLiteral("next"))->click();
    EXPECT_EQ(w.session().page(), 2) << "no page after the last";
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.session().page(), 1);

    // Back to the first page, so that reaching index 2 below can only be the work of the search.
    w.button(QStringLiteral("first"))->click();
    w.findBox()->setText(QStringLiteral("C11"));
    // Enter in a dialog usually presses its default button, so the find box has to keep the key to
    // itself. The visibility check covers that.
    QTest::keyClick(w.findBox(), Qt::Key_Return);
    EXPECT_EQ(w.session().page(), 2);
    EXPECT_TRUE(w.isVisible()) << "Enter in the find box does not close the window";

    w.setZoom(100);
    const int at100 = w.pageView()->pixmap().width();
    w.setZoom(200);
    // Doubling the zoom doubles the width; the tolerance of 2 allows for rounding to whole pixels.
    EXPECT_NEAR(w.pageView()->pixmap().deviceIndependentSize().width(), 2.0 * at100, 2.0);
    // Zero means fit: the whole page has to stand in the height left under the toolbar, and so
    // comes out narrower than at 200 percent.
    w.setZoom(0);
    const QSizeF fit = w.pageView()->pixmap().deviceIndependentSize();
    EXPECT_LE(fit.height(), w.height() - w.tbrpreviewer()->height());
    EXPECT_LT(fit.width(), 2.0 * at100);
    w.button(QStringLiteral("quit"))->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(PreviewWindow, TheOpenButtonShowsTheChosenDocument)
{
    const QString dir = test::freshDir();
    // Eight rows make a register of two pages. That differs from the three of the report, so the
    // page label tells which of them is on view.
    const RowList rows = fx::registerRows(8);
    const DisplayList reg = fx::render(fx::registerLayoutJson(), rows);
    ASSERT_TRUE(saveDocument(reg, dir + QStringLiteral("/reg.QRD")));
    KvPreview w(fx::threePages(), QStringLiteral("three"));
    // An empty name is what a cancelled file chooser returns.
    w.setChooseFile([] { return QString(); });
    w.button(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(w.session().showsDocument()) << "no file chosen: nothing changes";
    w.setChooseFile([&] { return dir + QStringLiteral("/reg.QRD"); });
    w.button(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(w.session().showsDocument());
    EXPECT_EQ(w.pageLabel()->text().trimmed(), QStringLiteral("/ 2"));
}

// The PDF button writes the file named in the options window and says
// where it went: a name typed without a folder is in the current folder.
TEST(PreviewWindow, APdfExportSaysWhereTheFileWent)
{
    // Makes a new folder the current one, so that a bare file name lands there and the folder
    // holds nothing else.
    fx::InFreshFolder here(test::freshDir());
    KvPreview w(fx::threePages(), QStringLiteral("three"));
    ScopedScriptedMessages boxes;
    // Tells a dialog that never appeared from an export that failed after it was answered.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<FrmOptions *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        answered = true;
        dlg->fileName()->setText(QStringLiteral("pay.PDF"));
        dlg->okButton()->click();
    });
    w.button(QStringLiteral("Command3"))->click();
    ASSERT_TRUE(answered) << "no options window";
    // The whole listing is compared, so a leftover temporary file would fail the check as well.
    EXPECT_EQ(here.files(), QStringList{QStringLiteral("pay.PDF")});
    // The message shows the full path in the form native to the platform, although only a bare
    // name was typed.
    const QString path = QDir::toNativeSeparators(QDir(here.dir).absoluteFilePath(QStringLiteral("pay.PDF")));
    EXPECT_EQ(boxes.said(), QStringList{QStringLiteral("S檔案名稱:") + path + QStringLiteral("  轉檔完成")});
}

// Not a check: writes a picture of the preview over the sample report when
// QEVRA_PREVIEW_SHOT names the file (run under a display server).
TEST(PreviewScreenshot, SampleReport)
{
    const QString shot = qEnvironmentVariable("QEVRA_PREVIEW_SHOT");
    if (shot.isEmpty())
        GTEST_SKIP() << "set QEVRA_PREVIEW_SHOT to a .png file";
    const RowList rows = sampleEmployees(60);
    QVariantHash vars = sampleVariables();
    // The total number of pages is handed in as a variable, because expressions in the layout can
    // only show it if it is known before rendering.
    vars.insert(QStringLiteral("nTotpage"), 3);
    const DisplayList list = fx::render(sampleLayoutJson(), rows, vars);
    KvPreview w(list, QStringLiteral("qsample"));
    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setZoom(-1);
    // Runs the event loop for a moment so that the new zoom is painted before the picture is
    // taken.
    QTest::qWait(300);
    EXPECT_TRUE(w.grab().save(shot));
    CusOptions o{QString(), target::XLS, QStringLiteral("output")};
    FrmOptions dlg(&o, exportHint(target::XLS), &w);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Works on a copy, because replace() changes the string in place. A shot named a.png puts the
    // options window in a-options.png.
    EXPECT_TRUE(dlg.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-options.png"))));
}

TEST(PreviewDriver, ConvertModeOfTheProgramsDriverOpensThePreview)
{
    const ReportServices s = defaultReportServices({test::freshDir()}, QString(), QString());
    QString shownTitle;
    // Three states: -1 if the preview never opened, 0 if it opened without the convert button, 1
    // if the button is there.
    int converting = -1;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<KvPreview *>(QApplication::activeModalWidget());
        if (!w)
            return;
        shownTitle = w->windowTitle();
        converting = w->button(QStringLiteral("Command5")) != nullptr;
        w->button(QStringLiteral("quit"))->click();
    });
    // Blocks until the queued callback presses quit, so both values are settled when the checks
    // run.
    s.preview(fx::threePages(), QStringLiteral("three"), true);
    EXPECT_EQ(shownTitle, QStringLiteral("報表預覽器 V1.0"));
    EXPECT_EQ(converting, 1);
}
