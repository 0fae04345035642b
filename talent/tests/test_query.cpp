// The talent query window intvfmt over the talent pool's data, on both back
// ends: the answers it leaves in cTradeno and the one-criterion rule.
#include "database/session.h"
#include "runtime/runenv.h"
#include "talent/talentquery.h"
#include "talent/tests/talentfixture.h"

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Each test drives a real query window on a data session over the store. The two records share the
// characters 王 and 明, so one name part can find both.
class TalentQuery : public TalentStore {
protected:
    void seed() override
    {
        session = std::make_unique<db::DataSession>(*db);
        talent("T00001", {{"salesname", u"王小明"_s}});
        talent("T00002", {{"salesname", u"王大明"_s}});
    }
    void TearDown() override
    {
        // The session was built on *db, so it goes before the base class takes the store down.
        session.reset();
        TalentStore::TearDown();
    }
    // Opens a window, lets the caller fill it, presses OK or cancel and returns the window's
    // answer. Whether the press closed the window stays behind in released.
    QString run(const std::function<void(TalentQueryWindow &)> &fill, bool confirm = true)
    {
        TalentQueryWindow w(session.get());
        w.openWindow(ui::StdForms::OpenArgs::other());
        fill(w);
        (confirm ? w.okbtn : w.cancelbtn)->click();
        released = w.isReleased();
        // The run variable cTradeno is compared when the window has closed; a refused OK leaves
        // the window open with no answer handed over.
        if (released)
            EXPECT_EQ(w.pkeyvalue, qevra::run().value(u"cTradeno"_s).toString());
        return w.pkeyvalue;
    }
    std::unique_ptr<db::DataSession> session;
    bool released = false;
};

TEST_P(TalentQuery, AnswersForEachWayOut)
{
    UiEnv ui;
    // The list stands on its second row when it closes.
    ui.registerWindow(u"lookint"_s, [this](const ui::OpenRequest &r) -> ui::StdForms * {
        if (db::Cursor *c = session->cursor(r.args.value(0).toString()))
            c->goTo(c->rowCount() - 1);
        return new ui::test::AnsweringWindow(u"NOSHOW"_s, nullptr);
    });
    EXPECT_EQ(run([](TalentQueryWindow &) {}), u"NOSHOW"_s);   // nothing filled: stays open
    EXPECT_FALSE(released);
    EXPECT_EQ(ui.messages().value(0), u"沒輸入何任資料請重新輸入!!"_s);
    // The messages pile up, so they are cleared between steps to keep value(0) the first message
    // of the step at hand.
    ui.boxes.clear();

    EXPECT_EQ(run([](TalentQueryWindow &w) { w.fgetkey1->setValue(u"t00009"_s); }), u"t00009    "_s);
    EXPECT_EQ(ui.messages().value(0), u"資料不在檔內"_s);   // kept as typed all the same
    ui.boxes.clear();

    // 王大明 sorts before 王小明 in code-page order: the list's last row is T00001.
    EXPECT_EQ(run([](TalentQueryWindow &w) { w.getkey1->setValue(u"明"_s); }), u"T00001    "_s);
    EXPECT_TRUE(ui.messages().isEmpty());

    // A search without a match answers ten blanks, which tells it apart from the NOSHOW of a
    // cancelled query.
    EXPECT_EQ(run([](TalentQueryWindow &w) { w.getkey1->setValue(u"趙"_s); }), QString(10, u' '));
    EXPECT_EQ(ui.messages().value(0), u"資料不在檔內"_s);

    // Cancel ignores the criterion already typed.
    EXPECT_EQ(run([](TalentQueryWindow &w) { w.getkey1->setValue(u"王"_s); }, false), u"NOSHOW"_s);
}

TEST_P(TalentQuery, OneCriterionAtATime)
{
    UiEnv ui;
    TalentQueryWindow w(session.get());
    w.openWindow(ui::StdForms::OpenArgs::other());
    w.getkey1->setValue(u"王"_s);
    EXPECT_FALSE(w.getkey2->isEnabled());
    EXPECT_FALSE(w.combo1->isEnabled());
    EXPECT_FALSE(w.languages[0]->isEnabled());
    // Emptying the box frees the other criteria, so a different group can be ticked next.
    w.getkey1->setValue(QString());
    w.languages[0]->setChecked(true);
    w.languages[1]->setChecked(true);
    EXPECT_TRUE(w.getkey2->isEnabled());         // the identity number stays open
    EXPECT_TRUE(w.languages[4]->isEnabled());
    EXPECT_FALSE(w.licences[0]->isEnabled());
    EXPECT_FALSE(w.getkey1->isEnabled());
    // Both ticks have to go before the name box and the licences are checked as open again.
    w.languages[1]->setChecked(false);
    w.languages[0]->setChecked(false);
    EXPECT_TRUE(w.getkey1->isEnabled());
    EXPECT_TRUE(w.licences[0]->isEnabled());
    w.licences[1]->setChecked(true);
    EXPECT_TRUE(w.licences[0]->isEnabled());
    EXPECT_FALSE(w.languages[0]->isEnabled());
    w.release();
}

QEVRA_UI_BOTH_BACKENDS(TalentQuery);

} // namespace
