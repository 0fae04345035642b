// Operation help: the shipped entries, their loading, the viewer, the
// browse's cancel and the print window's runs on both back ends.
#include "admin/helptexts.h"
#include "admin/helpwindows.h"
#include "admin/windows.h"
#include "database/session.h"
#include "output/printbar.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"
#include "admin/tests/adminwindowfixture.h"
#include "testsupport/uifixture.h"
#include "output/rangechoosers.h"
#include "ui/controls.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Checks the operation help from the text parser through to the printed report. The parser test
// needs no database; the Help tests work on the HELPKV table, which ensureHelpLoaded creates and
// fills from shippedHelp. That same list then supplies the expected row count, the first number of
// the browse and the bounds of the print range. New entries therefore need no change here, as long
// as CH07 stays, at least three entries remain and the list is kept in number order.
TEST(HelpTexts, ParsesEntriesAndShipsOneForTheBulletinBoard)
{
    // The sample puts the awkward input in one text: a # line ahead of the first entry, a tab
    // between number and topic, a blank line before the next @ line and one line ending in CR LF.
    // The details of A1 must end at 第二行, so the blank line does not count as text.
    const QList<HelpEntry> e = parseHelp(QStringLiteral("# note\n@A1\t主題一\n第一行\n第二行\n\n@B2\t主題二\r\n內容\n"));
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0].helpno, QStringLiteral("A1"));
    EXPECT_EQ(e[0].topic, QStringLiteral("主題一"));
    EXPECT_EQ(e[0].details, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(e[1].details, QStringLiteral("內容"));
    bool ch07 = false;
    for (const HelpEntry &h : shippedHelp()) {
        EXPECT_FALSE(h.topic.isEmpty()) << h.helpno.toStdString();
        EXPECT_FALSE(h.details.isEmpty()) << h.helpno.toStdString();
        // Ten is also the width of the blank answer that a cancelled browse gives further down.
        EXPECT_LE(h.helpno.size(), 10);
        ch07 = ch07 || h.helpno == u"CH07";
    }
    EXPECT_TRUE(ch07);
}

class Help : public qevra::admintest::AdminWindowTest {
protected:
    void seed() override
    {
        serveWindows("helpkv");
    }
    // Gives -1 when the query fails, so a missing table cannot pass for an empty one.
    int count()
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"HELPKV\""));
        return c ? c->value(0).toInt() : -1;
    }
};

TEST_P(Help, LoadedOnceIntoAnEmptyTableAndShownByTopic)
{
    UiEnv ui;
    QString err;
    ASSERT_TRUE(ensureHelpLoaded(*db, &err)) << err.toStdString();   // creates the table
    EXPECT_EQ(count(), int(shippedHelp().size()));
    ASSERT_TRUE(ensureHelpLoaded(*db, &err));
    EXPECT_EQ(count(), int(shippedHelp().size()));   // not twice
    // A table the site filled is left as it is.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"HELPKV\" WHERE helpno <> 'CH07'")));
    ASSERT_TRUE(ensureHelpLoaded(*db, &err));
    // One remaining row is enough to stop the loading: the rule is "table not empty", not "every
    // shipped entry present". Otherwise entries a site deleted would come back at the next call.
    EXPECT_EQ(count(), 1);
    ASSERT_GT(db->insertRow(u"HELPKV", {{QStringLiteral("helpno"), QStringLiteral("AA01")},
                                        {QStringLiteral("topic"), QStringLiteral("第一")},
                                        {QStringLiteral("details"), QStringLiteral("第一的說明")}}), 0);

    auto *v = new HelpViewer(QStringLiteral("CH07"));
    std::unique_ptr<HelpViewer> owner(v);
    v->openWindow(ui::StdForms::OpenArgs::pair(0, 0));
    ASSERT_FALSE(v->isReleased());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("系統操作說明"));
    ASSERT_EQ(v->list->rowCount(), 2);
    // AA01 was inserted last and still comes first, so the list is sorted and does not follow the
    // order of insertion.
    EXPECT_EQ(v->list->item(0, 0)->text(), QStringLiteral("AA01"));   // by number
    // The number given to the constructor decides the selected row; here that is the second row,
    // not the first.
    EXPECT_EQ(v->currentNumber(), QStringLiteral("CH07"));
    EXPECT_TRUE(v->text->toPlainText().contains(u"布告欄")) << v->text->toPlainText().toStdString();
    // Column 1 is chosen on purpose: the text has to follow the row, whichever cell of it becomes
    // current.
    v->list->setCurrentCell(0, 1);
    EXPECT_EQ(v->text->toPlainText(), QStringLiteral("第一的說明"));

    // The help bar's 說明 opens the viewer on the bar's topic.
    ui::FHelp bar;
    bar.ptopic = QStringLiteral("AA01");
    bar.helpClicked();
    // helpClicked hands back no pointer, so the new viewer is looked for among the top-level
    // widgets. The first viewer is still open and has to be left out by its address, released ones
    // by their state.
    HelpViewer *opened = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<HelpViewer *>(t); h && h != v && !h->isReleased())
            opened = h;
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->currentNumber(), QStringLiteral("AA01"));
    // No unique_ptr holds this viewer, so the test releases it itself and gives the event loop a
    // turn while ui still exists.
    opened->release();
    QApplication::processEvents();
}

TEST_P(Help, BrowseCancelGivesTenBlanksAndPickGivesTheNumber)
{
    UiEnv ui;
    ASSERT_TRUE(ensureHelpLoaded(*db));
    db::DataSession session(*db);
    auto rows = helpEntries(*db);
    ASSERT_TRUE(rows);
    // The cursor moves into the session, so rows must not be used after this line. The caller
    // carries the session into openModal.
    session.add(std::move(*rows), QStringLiteral("helpkv"));
    session.select(QStringLiteral("helpkv"));
    ui::StdForms caller(QStringLiteral("caller"));
    caller.setSession(&session);
    for (bool pick : {false, true}) {
        // openModal returns only when the window closes, so the action is queued first and runs
        // inside the modal event loop. Queued after the call it would never get its turn.
        QTimer::singleShot(0, [pick] {
            auto *w = qobject_cast<LookHelpWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("操作說明資料瀏覽視窗"));
            if (pick)
                w->Showgrid1->pick();
            else
                w->Showgrid1->Command2->click();
        });
        // The pick happens without moving the selection, so it answers with the first row. It is
        // compared trimmed, the cancel untrimmed, because there the exact width of ten blanks is
        // the result.
        const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("lookhelp"), {}, &caller);
        if (pick)
            EXPECT_EQ(answer.trimmed(), shippedHelp().value(0).helpno);   // the file is in number order
        else
            EXPECT_EQ(answer, QString(10, u' '));
    }
}

TEST_P(Help, PrintsOneReportPerEntryAndAsksOnceAboutAMissingScript)
{
    UiEnv ui;
    const QString home = test::freshDir();
    QDir().mkpath(home + QStringLiteral("/prg"));
    QStringList previewed, chosen;
    output::ReportServices s;
    s.searchPath = {home};
    s.prgFolder = home + QStringLiteral("/prg");
    s.tempFolder = home;
    // Every setting reads as zeros of the asked length, so the report does not depend on stored
    // flags.
    s.getmark = [](int, int len) { return QString(len, u'0'); };
    s.preview = [&](const output::DisplayList &l, const QString &name, bool) {
        previewed << QStringLiteral("%1:%2").arg(name).arg(l.pageCount());
    };
    s.chooseExportFile = [&](const QString &suggested) {
        chosen << suggested;
        return QString();
    };
    output::ReportDriver driver(s);
    auto *w = new HelpPrintWindow(&driver);
    std::unique_ptr<HelpPrintWindow> owner(w);
    // The test does not call ensureHelpLoaded, so the shipped entries must be in HELPKV by the
    // time the range is read below.
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 0));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QEVRA系統操作說明列印"));
    const QList<HelpEntry> shipped = shippedHelp();
    // shipped[2] is used as the upper bound below.
    ASSERT_GE(shipped.size(), 3);
    // The range starts at the lowest and highest number.
    auto *range = static_cast<output::PChoiceW *>(w->input(QStringLiteral("helpno")));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->xbeginno->text().trimmed(), shipped.first().helpno);
    EXPECT_EQ(range->xendno->text().trimmed(), shipped.last().helpno);

    range->xbeginno->setText(shipped[0].helpno);
    range->xendno->setText(shipped[2].helpno);
    // Each entry in the range is a report of its own, so three numbers give three calls of the
    // preview callback, each recorded as name:pages.
    w->run(2, 0, 0, QString());
    EXPECT_EQ(previewed.size(), 3) << previewed.join(u' ').toStdString();
    EXPECT_TRUE(previewed.value(0).startsWith(u"rphelpkv:1")) << previewed.join(u' ').toStdString();
    for (const auto &m : ui.boxes.shown())
        EXPECT_TRUE(m.kind == u'D' || m.kind == u'C') << m.message.toStdString();   // progress lines only

    // Three entries exported without a script: one question.
    ui.boxes.answer(button::Yes);
    // The answer is queued before the click because the question comes up during it. The chooser
    // returns an empty name, and after that it is not called again for the other two entries.
    w->printBar()->exportClicked();
    // Counts over all boxes since the start; the loop above has already shown that none of the
    // earlier ones was a question.
    int asked = 0;
    for (const auto &m : ui.boxes.shown())
        asked += m.kind == u'Y';
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chosen.size(), 1);

    // Bounds equal: that one entry; a range holding none: W無此資料.
    previewed.clear();
    // The lower bound is still shipped[0], so both ends now name the same entry.
    range->xendno->setText(shipped[0].helpno);
    w->run(2, 0, 0, QString());
    EXPECT_EQ(previewed.size(), 1);
    range->xbeginno->setText(QStringLiteral("ZZZ1"));
    range->xendno->setText(QStringLiteral("ZZZ9"));
    ui.boxes.clear();
    w->run(2, 0, 0, QString());
    // previewed was not cleared after the last run, so a size of 1 means this run added nothing.
    EXPECT_EQ(previewed.size(), 1);
    ASSERT_FALSE(ui.boxes.shown().isEmpty());
    EXPECT_EQ(ui.boxes.shown().last().kind, u'W');
    EXPECT_EQ(ui.boxes.shown().last().message, QStringLiteral("無此資料"));
}

QEVRA_UI_BOTH_BACKENDS(Help);

} // namespace
