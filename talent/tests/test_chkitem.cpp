// The appraisal item catalogue chkitem, offscreen on both back ends.
#include "talent/chkitemwindow.h"
#include "talent/tests/talentfixture.h"

#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Edits the item catalogue in its grid view and checks what a save lets through to CHKITEM. Rows
// are appended to the window's view and reach the table with the save button; a code used twice
// stops the whole save, while a row with a blank code is dropped.
class ChkItems : public TalentStore {
protected:
    void seed() override { views({"CHKITEM_V", "CHKITEM_SV"}); }
};

TEST_P(ChkItems, ACodeUsedTwiceIsRefusedAndBlankCodesGo)
{
    UiEnv ui;
    insert("CHKITEM", {{"line_no", num(1)}, {"chkitemno", "A01"}, {"chkname", u"遲到"_s}});
    connectWindows();
    auto *w = new ChkItemWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 15));
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    w->cmdmenu1->editbtn->click();
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_TRUE(v);
    const auto row = [v](int n, const char *code, const QString &name) {
        v->appendBlank();
        v->setValue(u"line_no", num(n));
        v->setValue(u"chkitemno", QString::fromLatin1(code));
        v->setValue(u"chkname", name);
    };
    row(2, "A01", u"早退"_s);
    row(3, "", u"無代號"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().join(u'|').contains(u"A01"_s)) << ui.messages().join(u'|').toStdString();
    // The refusal comes before anything is stored, so the table still has just the seeded A01.
    EXPECT_EQ(count("CHKITEM"), 1);
    EXPECT_EQ(v->rowCount(), 3);   // the edits stay
    // One of the two A01 rows gets a code of its own, which clears the clash.
    v->goTo(1);
    v->setValue(u"chkitemno", u"A02"_s);
    w->cmdmenu1->savebtn->click();
    // Three rows in the view give two in the table, A01 and A02.
    EXPECT_EQ(count("CHKITEM"), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("CHKITEM", "chkitemno = ?", {u"A02"_s}), 1);
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(ChkItems);

} // namespace
