// The customisation windows of the training and appraisal windows: the
// layout each choice edits, the variants' options, and a missing site
// script reported without making one.
#include "runtime/runenv.h"
#include "talent/adjustwindows.h"
#include "talent/tests/talentfixture.h"
#include "ui/controls.h"
#include "ui/families.h"

#include <QDir>

using namespace qevra;
using namespace qevra::talent;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Looks the window up by name in the module's rows, builds it and opens it with `arg` as its one
// argument. An unknown name fails the test and gives nullptr, so callers check before use.
ui::CustomisationWindow *adjust(const QString &name, const QString &arg = {})
{
    const output::kit::AdjustWindowRow *row = output::kit::adjustRow(talentAdjustRows(), name);
    EXPECT_TRUE(row) << name.toStdString();
    if (!row)
        return nullptr;
    auto *w = output::kit::makeAdjustWindow(*row);
    w->openWindow(ui::StdForms::OpenArgs::other({arg}));
    return w;
}

// Sets the second group where a case names a choice, then compares the layout: scr_ptrplan edits
// rptrplan with choice 1 and rptrplans with choice 2.
TEST(TalentAdjust, EachChoiceNamesItsLayout)
{
    UiEnv ui;
    const struct {
        const char *window;
        int choice;   // of the second group; 0: none
        const char *layout;
        int options;  // visible choices of the first group
    } cases[] = {
        {"scr_ptrplan", 1, "rptrplan", 3},   {"scr_ptrplan", 2, "rptrplans", 3}, {"scr_ptrplans", 2, "rptrplans1", 3},
        {"scr_pdtrplan", 2, "rpdtrplanc", 3}, {"scr_pintview", 0, "rpintview", 3}, {"scr_pchecker", 0, "rpchkerf", 3},
        {"scr_ptrck", 1, "rptrck1", 2},      {"scr_ptrck", 2, "rptrck2", 2},     {"scr_trck", 0, "", 1},
    };
    for (const auto &k : cases) {
        ui::CustomisationWindow *w = adjust(QString::fromLatin1(k.window), u"x"_s);
        ASSERT_TRUE(w);
        // For choice 0 the second group is not touched, and the layout is read as the window
        // opened.
        if (k.choice) {
            auto *second = w->findChild<ui::OpKey *>(u"opkey2"_s);
            ASSERT_TRUE(second) << k.window;
            second->setValue(k.choice);
        }
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(k.layout)) << k.window << " " << k.choice;
        int shown = 0;
        // Options are numbered from 1. isHidden looks at the option's own state, so the count does
        // not depend on the window being on screen.
        for (int i = 1; i <= w->options->count(); ++i)
            shown += !w->options->option(i)->isHidden();
        EXPECT_EQ(shown, k.options) << k.window;
        w->release();
    }
    EXPECT_EQ(adjust(u"scr_trck"_s)->windowTitle(), u"課程評估意見調查表調整劃面"_s);
    EXPECT_EQ(talentAdjustRows().size(), 13);
}

TEST(TalentAdjust, MissingSiteScriptIsReportedAndNotMade)
{
    UiEnv ui;
    const QString prg = run().installation().path(u"prg"_s);
    // Counted before any click, to be compared at the end; subfolders are not counted.
    const int before = QDir(prg).entryList(QDir::Files).size();
    for (const char *name : {"scr_trck", "scr_ptrck"}) {
        ui::CustomisationWindow *w = adjust(QString::fromLatin1(name));
        ASSERT_TRUE(w);
        // The case table above gives scr_trck a single visible choice, hence 1, and scr_ptrck two,
        // hence 2.
        w->options->setValue(QString::fromLatin1(name) == u"scr_trck"_s ? 1 : 2);
        w->okbtn->click();
        ASSERT_FALSE(ui.messages().isEmpty()) << name;
        // Only the latest message matters, because the first window's message may still be in the
        // list.
        const QString shown = ui.messages().last();
        EXPECT_TRUE(shown.startsWith(u"欄位名稱調整檔("_s)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(u"),不存在"_s)) << shown.toStdString();
        w->release();
    }
    EXPECT_EQ(QDir(prg).entryList(QDir::Files).size(), before);
}

} // namespace
