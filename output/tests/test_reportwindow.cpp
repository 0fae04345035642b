/*
 * Drives report windows through their print bar and checks what reaches the output services. A
 * click has the window's builder turn the selection into a plan; the driver then takes the plan's
 * runs in order, finds the layout and hands pages or rows to a service, and the services here
 * mostly just record their calls. Message boxes are answered from a script, so no box waits for a
 * user. Some tests change state shared by the whole process, such as the run environment or the
 * editor hook, and put it back at their end.
 */
#include "fixtures.h"
#include "output/reportwindow.h"
#include "output/samplereports.h"
#include "output/stopkey.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/pchoice.h"
#include "output/printbar.h"
#include "output/xreport.h"
#include "testsupport/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// Employee keys E00001..E00050 for the key ranges.
class Keys : public ui::KeyLookup {
public:
    // Answers Found to every request and leaves the int untouched.
    Result find(const Request &, int *) override { return Result::Found; }
    // Supplies the first and last key that the employee range starts with. Any other table or
    // field gets an invalid QVariant.
    QVariant extreme(const QString &table, const QString &field, bool max) override
    {
        if (table != u"sales" || field != u"salesno")
            return {};
        return max ? QStringLiteral("E00050") : QStringLiteral("E00001");
    }
};

// Holds what a window needs and the record of what came out. Windows are given raw pointers to the
// driver and the keys, and the services and builders capture this, so a Frame has to outlive its
// windows and stay where it is; the tests declare it before them. home must stand before prg,
// which is initialised from it.
struct Frame {
    QString home = test::freshDir();
    QString prg = home + QStringLiteral("/prg");
    QStringList previewed, scriptsRun, chosen;
    QList<int> printedPages;
    std::unique_ptr<ReportDriver> driver;
    Keys keys;
    int made = 0, erased = 0;

    Frame()
    {
        QDir().mkpath(prg);
        ReportServices s;
        s.searchPath = {home};
        s.prgFolder = prg;
        s.tempFolder = home;
        // Any stretch of marks reads as zeros, as many as were asked for.
        s.getmark = [](int, int len) { return QString(len, u'0'); };
        // One entry for each call, so the size of the list is the number of documents printed and
        // its values are their page counts.
        s.print = [this](const DisplayList &l, int, int) {
            printedPages << l.pageCount();
            return l.pageCount();
        };
        s.preview = [this](const DisplayList &l, const QString &name, bool) {
            previewed << QStringLiteral("%1:%2").arg(name).arg(l.pageCount());
        };
        s.runScript = [this](const QString &file, const RowSource &r, QVariantHash &, const ScriptRoutines &) {
            scriptsRun << QStringLiteral("%1:%2").arg(QFileInfo(file).fileName()).arg(r.rowCount());
            return true;
        };
        // Records the suggested name and gives none back, so a test can see that a file was asked
        // for without one being chosen.
        s.chooseExportFile = [this](const QString &suggested) {
            chosen << suggested;
            return QString();
        };
        driver = std::make_unique<ReportDriver>(s);
    }

    // Makes a window whose plan has the given number of runs. during receives the zero-based index
    // while that run is being made, which lets a test act in the middle of a click. The builder
    // keeps its own copy of during but reaches the counters through the Frame.
    std::unique_ptr<ReportWindow> window(int runs, std::function<void(int)> during = {})
    {
        auto w = std::make_unique<ReportWindow>(QStringLiteral("pslips"), QStringLiteral("員工薪資單列印"), driver.get());
        w->setKeyLookup(&keys);
        w->addInputs({ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("sales"),
                                            QStringLiteral("salesno"), QStringLiteral("seeksales")),
                      ReportInput::dateRange(QStringLiteral("paid"), QStringLiteral("發薪日期")),
                      ReportInput::month(QStringLiteral("month"), QStringLiteral("發薪月份")),
                      ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                          {QStringLiteral("依員工代號"), QStringLiteral("依部門代號")}),
                      ReportInput::check(QStringLiteral("nozero"), QStringLiteral("金額0不印"))});
        w->setBuilder([this, runs, during](const ReportSelection &) {
            // The leading S is the kind of the message, not part of its text: the box shows 無此薪資資料
            // with kind S.
            if (runs == 0)
                return ReportPlan::none(QStringLiteral("S無此薪資資料"), QStringLiteral("SNo such salary data"));
            const ReportPlan sample = samplePayslipPlan(runs);
            // The plan is lazy, so made counts the runs really asked for and a click that stops
            // early leaves the rest unmade. The counter goes up before during is called.
            return ReportPlan::lazy(runs, [this, sample, during](int i) {
                ++made;
                if (during)
                    during(i);
                ReportRun r = sample.make(i);
                // The clean-up of the run only counts, which shows whether the driver calls it for
                // each run it made.
                r.erase = [this] { ++erased; };
                return r;
            });
        });
        return w;
    }
};

// Picks the messages of one kind in the order they were shown. The tests ask for S, for W
// (warnings) and for Y (questions).
QStringList shownOf(const ScriptedMessages &m, QChar kind)
{
    QStringList out;
    for (const auto &s : m.shown())
        if (s.kind == kind)
            out << s.message;
    return out;
}

} // namespace

TEST(ReportFrame, InputsStartAtTheirDefaults)
{
    Frame f;
    auto w = f.window(1);
    auto *emp = qobject_cast<PChoiceW *>(w->input(QStringLiteral("emp")));
    ASSERT_TRUE(emp);
    EXPECT_EQ(emp->xbeginno->text(), QStringLiteral("E00001"));
    EXPECT_EQ(emp->xendno->text(), QStringLiteral("E00050"));
    // The expected values must start from the same day as the window: the run's date if it is
    // valid, otherwise the clock.
    const QDate today = run()._xtoday.isValid() ? run()._xtoday : QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    const ReportSelection s = w->selection();
    // The box shows the bare key, but the selection pads it to ten characters: E00001 and four
    // blanks.
    EXPECT_EQ(s.text(QStringLiteral("emp_from")), QStringLiteral("E00001    "));
    EXPECT_EQ(s.date(QStringLiteral("paid_from")), first);
    // The last day of the month is found by way of the next one: 1 February 2026 becomes 1 March,
    // and a day less is 28 February.
    EXPECT_EQ(s.date(QStringLiteral("paid_to")), first.addMonths(1).addDays(-1));
    EXPECT_EQ(s.text(QStringLiteral("month")), datetext::monthKey(today, run().dateMode()));
    // Options count from 1, so the default is the first, 依員工代號.
    EXPECT_EQ(s.option(QStringLiteral("order")), 1);
    EXPECT_FALSE(s.checked(QStringLiteral("nozero")));
    // With no chooser set, the window's own name serves as the layout name.
    EXPECT_EQ(w->layoutName(), QStringLiteral("pslips"));
    // A picture is saved only when this variable is set; nothing is checked on it.
    const QString shots = qEnvironmentVariable("QEVRA_SAMPLE_PDF");
    if (!shots.isEmpty()) {
        w->resize(760, 260);
        w->grab().save(QDir(shots).filePath(QStringLiteral("reportwindow.png")));
    }
    // The chooser gets the selection as it stands when the layout name is asked for, so moving the
    // option to 2 changes the answer without a click.
    w->chooseLayout = [](const ReportSelection &sel) {
        return sel.option(QStringLiteral("order")) == 2 ? QStringLiteral("rpaylt20") : QStringLiteral("rpaylt10");
    };
    qobject_cast<ui::OpKey *>(w->input(QStringLiteral("order")))->setValue(2);
    EXPECT_EQ(w->layoutName(), QStringLiteral("rpaylt20"));
}

TEST(ReportFrame, ABoxHiddenByItsWindowTakesItsCaptionAlong)
{
    Frame f;
    auto w = f.window(1);
    w->addInputs({ReportInput::text(QStringLiteral("bkno"), QStringLiteral("受託局號"))});
    // isVisible is true only when the parents are shown as well, so the window must be shown
    // before the caption can be tested.
    w->show();
    QWidget *box = w->input(QStringLiteral("bkno"));
    QWidget *order = w->input(QStringLiteral("order"));
    // Finds a caption by its exact text and gives null when no label carries it.
    auto captionOf = [&](const QString &text) -> QWidget * {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text() == text)
                return l;
        return nullptr;
    };
    QWidget *caption = captionOf(QStringLiteral("受託局號"));
    ASSERT_TRUE(box && caption && order);
    EXPECT_TRUE(caption->isVisible());
    box->hide();
    EXPECT_FALSE(caption->isVisible());
    EXPECT_TRUE(captionOf(QStringLiteral("排序方式"))->isVisible()) << "the other rows keep theirs";
    box->show();
    EXPECT_TRUE(caption->isVisible());
}

TEST(ReportFrame, EmptySelectionShowsTheBuildersMessageAndRunsNothing)
{
    Frame f;
    auto w = f.window(0);
    ScopedScriptedMessages boxes;
    w->printBar()->printClicked();
    EXPECT_EQ(shownOf(boxes, u'S'), QStringList{QStringLiteral("無此薪資資料")});
    EXPECT_TRUE(f.printedPages.isEmpty());
    EXPECT_EQ(w->lastRunCount(), 0);
}

TEST(ReportFrame, RunsInOrderPaddedErasedAndTheLayoutReadOnce)
{
    Frame f;
    auto w = f.window(5);
    ScopedScriptedMessages boxes;
    w->printBar()->printClicked();
    EXPECT_EQ(f.printedPages, (QList<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(f.erased, 5);
    EXPECT_EQ(f.driver->layoutReads(), 1);
    w->printBar()->previewClicked();
    EXPECT_EQ(f.previewed.size(), 5);
    // The count runs on over the driver's life. It is still 1 after ten runs in two clicks, so the
    // preview uses the layout already read for printing.
    EXPECT_EQ(f.driver->layoutReads(), 1);
}

TEST(ReportFrame, AClickFindsItsLayoutOnceTheNextFindsItAgain)
{
    Frame f;
    // A copy of the layout saved in the rpt folder (found before the one in
    // use) while the third slip is made serves from the next click on: the
    // click's runs keep the layout they found.
    const QString used = findLayoutFile(QStringLiteral("qslip"), {f.home});
    ASSERT_FALSE(used.isEmpty());
    const QString own = f.home + QStringLiteral("/rpt/qslip.json");
    // The two paths must differ, or the copy made below would change nothing for the next search.
    ASSERT_NE(used, own);
    // Index 2 is the third slip. The exists check keeps the second click, which passes index 2
    // again, from copying once more. A failing ASSERT_TRUE in here leaves the lambda only, not the
    // test.
    auto w = f.window(5, [&](int i) {
        if (i == 2 && !QFile::exists(own))
            ASSERT_TRUE(QDir().mkpath(f.home + QStringLiteral("/rpt")) && QFile::copy(used, own));
    });
    ScopedScriptedMessages boxes;
    w->printBar()->printClicked();
    EXPECT_EQ(f.printedPages.size(), 5);
    EXPECT_EQ(f.driver->layoutReads(), 1);
    w->printBar()->printClicked();
    EXPECT_EQ(f.printedPages.size(), 10);
    // Ten documents but two reads: the second click finds the file in rpt instead and reads it
    // once for its five runs.
    EXPECT_EQ(f.driver->layoutReads(), 2);
}

TEST(ReportFrame, F4DuringTheSecondOfFiveRunsStopsAfterIt)
{
    Frame f;
    // The request arrives while the second slip (index 1) is being made. That slip is still
    // printed and erased, and the third is never made.
    auto w = f.window(5, [](int i) {
        if (i == 1)
            StopKey::request();
    });
    ScopedScriptedMessages boxes;
    w->printBar()->printClicked();
    EXPECT_EQ(f.printedPages.size(), 2);
    EXPECT_EQ(f.made, 2);
    EXPECT_EQ(f.erased, 2);
    // The next click starts afresh.
    f.made = 0;
    auto again = f.window(3);
    again->printBar()->printClicked();
    // Two from the stopped click and three from this one, so the earlier request no longer holds.
    EXPECT_EQ(f.printedPages.size(), 5);
}

TEST(ReportFrame, AMissingExportScriptIsAskedAboutOnceForAllRuns)
{
    Frame f;
    // The blocks below share this window and the prg folder, and their order matters: the script
    // made in the third is what the fourth finds. Each block has its own message recorder, so
    // questions are counted afresh, while scriptsRun and chosen run on.
    auto w = f.window(5);
    {
        // Raw export: one question, one spreadsheet of the rows of the five runs.
        ScopedScriptedMessages boxes;
        boxes.answer(button::Yes);
        w->printBar()->exportClicked();
        EXPECT_EQ(shownOf(boxes, u'Y').size(), 1);
        EXPECT_EQ(f.chosen.size(), 1);
        EXPECT_EQ(f.made, 5);
        EXPECT_TRUE(f.scriptsRun.isEmpty());
    }
    {
        // No, then no: two questions and nothing else.
        ScopedScriptedMessages boxes;
        boxes.answer(button::No);
        boxes.answer(button::No);
        f.made = 0;
        w->printBar()->exportClicked();
        EXPECT_EQ(shownOf(boxes, u'Y').size(), 2);
        // Zero shows that the questions come before the first run is made.
        EXPECT_EQ(f.made, 0);
    }
    {
        // No, then make the script: made once, then run for every document.
        ScopedScriptedMessages boxes;
        boxes.answer(button::No);
        boxes.answer(button::Yes);
        w->printBar()->exportClicked();
        EXPECT_EQ(shownOf(boxes, u'Y').size(), 2);
        EXPECT_EQ(f.scriptsRun.size(), 5);
        EXPECT_TRUE(QFileInfo::exists(f.prg + QStringLiteral("/ex_pslips.js")));
    }
    {
        ScopedScriptedMessages boxes;
        w->printBar()->exportClicked();
        EXPECT_TRUE(shownOf(boxes, u'Y').isEmpty());
        // Five from the block before and five now, this time without a question.
        EXPECT_EQ(f.scriptsRun.size(), 10);
    }
}

TEST(ReportFrame, OpenedByAnotherWindowItTakesTheCallersRights)
{
    // The string belongs to the whole process, so it is kept here and put back after the inner
    // block, when the Frame is gone.
    const QString saved = run()._xsysmark;
    setNmark(run(), u"", 40, u"1");
    {
        Frame f;
        ui::StdForms caller(QStringLiteral("ppay"));
        // Only the sixth place is 0, and of the three buttons checked below only the export button
        // goes.
        caller.puserright = QStringLiteral("1111101111");
        auto w = f.window(1);
        w->setOpener(&caller);
        w->openWindow(ui::StdForms::OpenArgs::other());
        EXPECT_EQ(w->puserright, QStringLiteral("1111101111"));
        EXPECT_TRUE(w->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
        EXPECT_FALSE(w->printBar()->button(QStringLiteral("prtbtn"))->isHidden());
        EXPECT_FALSE(w->printBar()->button(QStringLiteral("prgsetbtn"))->isHidden());
        w->release();
        // unique_ptr::release gives the pointer up without deleting it, so the window is not ended
        // a second time after its own release().
        w.release();
    }
    run()._xsysmark = saved;
}

// A user who may preview only: the print bar shows the preview button alone,
// its other actions do nothing however they are reached, and the preview
// offers neither printing nor the page set-up.
TEST(ReportFrame, APreviewOnlyUserPreviewsAndNothingElse)
{
    // The mark string and the rights table are both shared by the process and both replaced below;
    // these copies restore them at the end.
    const QString saved = run()._xsysmark;
    const RightsArray savedRights = run()._xur;
    setNmark(run(), u"", 40, u"1");
    run()._xur.reset(RunEnv::kPads, RunEnv::kRows);
    run()._xur.set(9, 3, QStringLiteral("1010001111"));   // preview (3) and adjust (7) only
    {
        ScopedScriptedMessages boxes;
        Frame f;
        QList<OutputRights> seen;
        QStringList actions;
        ReportServices s;
        s.searchPath = {f.home};
        s.prgFolder = f.prg;
        s.tempFolder = f.home;
        s.getmark = [](int, int len) { return QString(len, u'0'); };
        s.print = [&f](const DisplayList &l, int, int) {
            f.printedPages << l.pageCount();
            return l.pageCount();
        };
        // the preview of the program, looked at while it is open
        const ReportServices real = defaultReportServices({f.home}, f.prg, f.home);
        // Notes the rights in force while the preview runs, since they end with the click, and
        // then opens the real preview. The look at the dialog has to be arranged first, because
        // real.preview holds on until the modal dialog is closed, and the reject in the callback
        // is what closes it.
        s.preview = [&](const DisplayList &l, const QString &name, bool convert) {
            seen << currentOutputRights();
            f.previewed << name;
            test::whenModal<QDialog>([&](QDialog *d) {
                for (QAction *a : d->findChildren<QAction *>())
                    if (a->isVisible() && !a->text().isEmpty())
                        actions << a->text();
                if (const QString shot = qEnvironmentVariable("QEVRA_PREVIEW_SHOT"); !shot.isEmpty())
                    d->grab().save(shot + QStringLiteral("/preview-only-user.png"));
                d->reject();
            });
            real.preview(l, name, convert);
        };
        s.runScript = [&f](const QString &file, const RowSource &, QVariantHash &, const ScriptRoutines &) {
            f.scriptsRun << file;
            return true;
        };
        // The driver is replaced before the window is made, because the window is given the raw
        // pointer to it.
        f.driver = std::make_unique<ReportDriver>(s);
        auto w = f.window(1);
        // The pair 9, 3 names the cell of the rights table filled above, which is where the window
        // takes its rights from.
        w->openWindow(ui::StdForms::OpenArgs::pair(9, 3));
        EXPECT_EQ(w->puserright, QStringLiteral("1010001111"));
        PrintBar *bar = w->printBar();
        for (const char *b : {"prtbtn", "trsbtn", "prtsetbtn", "exportbtn"})
            EXPECT_TRUE(bar->button(QString::fromLatin1(b))->isHidden()) << b;
        EXPECT_FALSE(bar->button(QStringLiteral("prvbtn"))->isHidden());

        // reached without their buttons (a hot key, a script), the refused actions do nothing
        bar->printClicked();
        bar->convertClicked();
        bar->exportClicked();
        EXPECT_TRUE(f.printedPages.isEmpty());
        EXPECT_TRUE(f.previewed.isEmpty());
        EXPECT_TRUE(f.scriptsRun.isEmpty());

        bar->previewClicked();
        // An ASSERT, because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_FALSE(seen[0].print);
        EXPECT_FALSE(seen[0].pageSetup);
        // Gives the next check its meaning: an empty list would not contain the refused actions
        // either.
        EXPECT_FALSE(actions.isEmpty());
        // The names are looked up in the translation context of Qt's own dialog, so they match its
        // actions in whichever language is loaded.
        for (const char *refused : {"Print", "Page setup"})
            EXPECT_FALSE(actions.contains(QCoreApplication::translate("QPrintPreviewDialog", refused))) << refused;
        EXPECT_TRUE(f.printedPages.isEmpty());
        EXPECT_TRUE(currentOutputRights().print) << "the rights end with the bar's run";
        w->release();
        w.release();
    }
    run()._xsysmark = saved;
    run()._xur = savedRights;
}

TEST(ReportFrame, ABrokenEditedLayoutShowsItsMessageOnceAndPrintsNothing)
{
    Frame f;
    const QString copy = f.home + QStringLiteral("/rpt/qslip.json");
    // Starts from the built-in layout and widens a column from 20 to 70, which leaves the JSON
    // well formed but makes the layout fail its check.
    QByteArray broken = fx::readFile(QStringLiteral(":/qevra/rpt/qslip.json"));
    broken.replace("\"width\": 20", "\"width\": 70");
    ASSERT_TRUE(fx::writeFile(copy, broken));
    auto w = f.window(5);
    ScopedScriptedMessages boxes;
    w->printBar()->printClicked();
    const QStringList warnings = shownOf(boxes, u'W');
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("報表格式檔有誤:"))) << warnings.at(0).toStdString();
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("column \"項目\""))) << warnings.at(0).toStdString();
    EXPECT_TRUE(f.printedPages.isEmpty());
    // One warning and one erase for a plan of five: the first failure ends the click, and the run
    // already made is still cleaned up.
    EXPECT_EQ(f.erased, 1);

    // Mended: the next click prints, the file read again.
    ASSERT_TRUE(fx::writeFile(copy, fx::readFile(QStringLiteral(":/qevra/rpt/qslip.json"))));
    w->printBar()->printClicked();
    EXPECT_EQ(f.printedPages.size(), 5);
}

// A layout past a bound is refused naming the bound and where it was
// passed, and prints nothing: the file's size, the elements of all bands, a
// text's length, the groups. Within them the same layout prints.
TEST(ReportFrame, ALayoutPastABoundIsRefusedNamingIt)
{
    Frame f;
    const QString copy = f.home + QStringLiteral("/rpt/qslip.json");
    // Puts the given elements into a single detail band. The groups stay empty unless a case
    // supplies them.
    auto layout = [](const QByteArray &elements, const QByteArray &groups = "[]") {
        return "{\"format\": \"qevra-report-layout\", \"version\": 1, \"name\": \"qslip\", \"groups\": " + groups
               + ", \"bands\": {\"detail\": {\"height\": 5, \"elements\": [" + elements + "]}}}";
    };
    const QByteArray line = "{\"type\": \"line\", \"w\": 10}";
    // Joins n copies and puts the number of the copy in place of %, so the groups are named g0, g1
    // and so on. The line element has no % and is repeated as it stands.
    auto repeated = [](const QByteArray &item, int n) {
        QByteArrayList items;
        for (int i = 0; i < n; ++i)
            items << QByteArray(item).replace("%", QByteArray::number(i));
        return items.join(',');
    };
    // One character over the bound, so that the length of the text is all that can be refused.
    const QByteArray label = "{\"type\": \"label\", \"w\": 10, \"text\": \"" + QByteArray(kLayoutMaxText + 1, 'x') + "\"}";
    const QByteArray group = "{\"name\": \"g%\", \"key\": \"salesno\"}";
    // The messages spell the bounds out as numbers, so changing a kLayoutMax constant means
    // changing the text here too. The first two cases stand on either side of a limit: 2000
    // elements print, 2001 do not. The last adds blanks, which JSON allows after the value, so
    // nothing but the size of the file is wrong.
    const struct {
        QByteArray json;
        const char *named;   // empty: prints
    } cases[] = {
        {layout(repeated(line, kLayoutMaxElements)), ""},
        {layout(repeated(line, kLayoutMaxElements + 1)), "detail.elements: more than 2000 elements in the layout"},
        {layout(label), "detail.elements[0].text: longer than 4096 characters"},
        {layout(line, "[" + repeated(group, kLayoutMaxGroups + 1) + "]"), "groups: more than 32 groups"},
        {layout(line) + QByteArray(kLayoutMaxBytes, ' '), "qslip.json: larger than 256 KB"},
    };
    auto w = f.window(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(fx::writeFile(copy, c.json));
        f.printedPages.clear();
        ScopedScriptedMessages boxes;
        w->printBar()->printClicked();
        const QStringList warnings = shownOf(boxes, u'W');
        if (!*c.named) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
            EXPECT_EQ(f.printedPages.size(), 1);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("報表格式檔有誤:"))) << warnings.at(0).toStdString();
        EXPECT_TRUE(warnings.at(0).contains(QLatin1String(c.named))) << warnings.at(0).toStdString();
        EXPECT_LT(warnings.at(0).size(), 400) << "the text is not quoted whole";
        EXPECT_TRUE(f.printedPages.isEmpty());
    }
}

namespace {
// Looks among the application's top-level windows for the one the adjust button opened. Hidden
// ones are passed over, and null means that none is open.
ui::CustomisationWindow *openCustomisation()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<ui::CustomisationWindow *>(w); c && c->isVisible())
            return c;
    return nullptr;
}
} // namespace

TEST(ReportFrame, AdjustEditsACopyOfTheBuiltInLayoutInRptAndChecksItAfterSaving)
{
    Frame f;
    auto w = f.window(1);
    // Without a chooser the window would adjust pslips, its own name, and not the qslip file this
    // test watches.
    w->chooseLayout = [](const ReportSelection &) { return QStringLiteral("qslip"); };
    w->openWindow(ui::StdForms::OpenArgs::other());
    const QString copy = f.home + QStringLiteral("/rpt/qslip.json");
    QStringList edited;
    QByteArray written;   // what the editor saves (empty: closed without saving)
    qint64 grown = 0;     // the size the saved file is then given, zeros after it
    // editFile() hands out a reference to a hook that outlives this test. The function put in its
    // place captures locals by reference, so the old one has to be back before they go.
    auto keep = ui::CustomisationWindow::editFile();
    ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) {
        edited << path;
        if (!written.isEmpty())
            fx::writeFile(path, written);
        if (grown)
            QFile(path).resize(grown);
    };
    ScopedScriptedMessages boxes;

    w->printBar()->adjustClicked();
    ui::CustomisationWindow *adjust = openCustomisation();
    ASSERT_NE(adjust, nullptr);
    EXPECT_TRUE(adjust->reportVariant());
    EXPECT_EQ(adjust->layoutName(), QStringLiteral("qslip"));
    // With option 1, OK leads to editFile. The first time, the built-in layout is copied into rpt
    // beforehand, which is why the two files are equal byte for byte below.
    adjust->options->setValue(1);
    adjust->okClick();
    ASSERT_EQ(edited, QStringList{copy});
    EXPECT_EQ(fx::readFile(copy), fx::readFile(QStringLiteral(":/qevra/rpt/qslip.json")));
    EXPECT_EQ(findLayoutFile(QStringLiteral("qslip"), f.driver->services().searchPath), copy);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A broken save is reported; the copy stays to be mended.
    written = fx::readFile(copy).replace("\"width\": 20", "\"width\": 70");
    // The replacement changes the bytes just read, not the file; the hook writes them at the next
    // OK.
    adjust->okClick();
    EXPECT_EQ(edited, (QStringList{copy, copy}));
    const QStringList warnings = shownOf(boxes, u'W');
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("報表格式檔有誤:qslip.json"))) << warnings.at(0).toStdString();

    // A save of 2 GB is refused by its size, not read.
    grown = (qint64(1) << 31) + 1;
    adjust->okClick();
    // boxes still holds the first warning, so the new one is at index 1. value(1) gives an empty
    // string when there is none, which fails the comparison instead of reading past the list.
    EXPECT_EQ(shownOf(boxes, u'W').value(1), QStringLiteral("報表格式檔有誤:qslip.json: larger than 256 KB"));
    grown = 0;
    // Puts the short broken text back. It differs from the built-in layout, so the comparison
    // below shows that the copy was not overwritten.
    ASSERT_TRUE(fx::writeFile(copy, written));

    // The copy is edited from now on, not the built-in again.
    written.clear();
    adjust->okClick();
    // The plain edit, the broken save, the oversized save and this one without a save make four.
    EXPECT_EQ(edited.size(), 4);
    EXPECT_NE(fx::readFile(copy), fx::readFile(QStringLiteral(":/qevra/rpt/qslip.json")));
    adjust->release();
    ui::CustomisationWindow::editFile() = keep;
    w->release();
    w.release();
}
