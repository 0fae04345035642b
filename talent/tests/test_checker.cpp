// The employee appraisal window checker, offscreen on both back ends: the
// scores on screen and recomputed at save, numbering, a failed save, query,
// delete and undo.
#include "database/docno.h"
#include "runtime/runenv.h"
#include "talent/checkerwindow.h"
#include "talent/talentrules.h"
#include "runtime/msgbox.h"
#include "talent/tests/talentfixture.h"
#include "ui/controls.h"

#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Drives the appraisal window through its buttons and boxes and compares the cursors on screen
// with the rows stored in the database. The window's records hold a main cursor for the header and
// numbered item cursors for the lines; the tests fill the lines directly, then call the cell
// handlers or the save. The seeded counter, employee and catalogue item feed the numbering and the
// name lookup. Query, browser and phrase list are replaced by small answering windows, the first
// two handing a number back through the run value cTradeno. A last test, without a database,
// checks how a chosen picture path becomes a field value.
class Appraisals : public TalentStore {
protected:
    void seed() override
    {
        appraisalViews();
        insert("SALES", {{"salesno", "E001"}, {"salesname", u"王一"_s}});
        insert("CHKITEM", {{"line_no", num(1)}, {"chkitemno", "A01"}, {"chkname", u"遲到"_s}});
        // The counter holds the last number given out, so the next appraisal is K00008, and a
        // counter left alone still reads K00007.
        insert("SEQNO", {{"chkseqno", "K00007"}});
    }
    // Finds the box by its object name and passes it to the fixture's type, which this one hides.
    // A wrong name ends this helper alone, since ASSERT_TRUE returns from the function it stands
    // in; the test goes on with the failure recorded.
    static void type(CheckerWindow *w, const char *name, const QString &text)
    {
        auto *b = w->findChild<ui::GetKey *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        TalentStore::type(b, text);
    }
    Decimal stored(const char *f, const char *tradeno)
    {
        // A column name cannot be a bound parameter, so f goes into the statement as text and has
        // to be a column of CHECKER; the number is bound.
        auto c = db->query(QStringLiteral("SELECT %1 FROM \"CHECKER\" WHERE tradeno = ?").arg(QString::fromLatin1(f)),
                           {QString::fromLatin1(tradeno)});
        // A failed query or a missing row gives the invalid decimal and not 0, because a stored 0
        // is among the expected results.
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal::invalid();
    }
};

TEST_P(Appraisals, NewAppraisalScoresOnScreenAndAtSave)
{
    UiEnv ui;
    CheckerWindow *w = openAppraisals(ui);
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"K00008"_s);
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    w->salesno->Text1->setFocus();
    w->salesno->Text1->setText(u"E001"_s);
    // setText does not emit editingFinished, so the signal is sent by hand to run the lookup that
    // fills in the name of E001.
    emit w->salesno->Text1->editingFinished();
    EXPECT_EQ(w->salesname->text(), u"王一"_s);
    db::Cursor *n = w->records()->item(0);
    line(n, {{"line_no", num(1)}, {"fscore", QVariant::fromValue(dec("8.5"))}, {"sscore", QVariant::fromValue(dec("7.0"))}});
    // Leaving the cell works out the line and then the total: (8.5 + 7.0) / 2 = 7.75, rounded to
    // 7.8, and with one line the total is the same.
    w->ratedCellLeft(1, 4);
    EXPECT_EQ(Decimal::fromVariant(n->value(u"ascore")), dec("7.8"));
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"ntotamo")), dec("7.8"));
    type(w, "nurate", u"30"_s);
    type(w, "ndrate", u"0"_s);
    // nurate is divided by ndrate; a zero divisor has to give a score of 0, not an error or an
    // invalid number.
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"nscore")), dec("0"));   // weight 30/0
    db::Cursor *s = w->records()->item(2);
    line(s, {{"line_no", num(1)}, {"mp", "+"}, {"chkitemno", "A01"}, {"bscore", num(5)}, {"bqty", num(2)}});
    line(s, {{"line_no", num(2)}, {"mp", "-"}, {"bscore", num(5)}, {"bqty", num(2)}});
    line(s, {{"line_no", num(3)}, {"mp", "-"}, {"bscore", num(3)}, {"bqty", num(1)}});
    w->countedCellLeft(3, 6);
    // A counted line is worth bscore times bqty, summed by its sign: plus 5 * 2 = 10, minus 5 * 2
    // + 3 * 1 = 13. The balance 10 - 13 = -3 may go below zero.
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"saddscore")), dec("10"));
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"stotamo")), dec("-3"));
    type(w, "surate", u"1"_s);
    type(w, "sdrate", u"1"_s);
    // A changed score after the weights: the save stores no stale total.
    n->first();
    // The test calls no cell handler after this change, so the stored total of (8.5 + 9.5) / 2 = 9
    // has to come from the save itself.
    n->setValue(u"sscore", QVariant::fromValue(dec("9.5")));
    // Kept, this row would add 9 * 9 = 81 to the plus side; the stored 10 and the count of three
    // lines show that it went.
    line(s, {{"mp", "+"}, {"bscore", num(9)}, {"bqty", num(9)}});   // line 0: dropped at save
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"K00008"_s);
    // The test gave the lines neither tradeno nor salesno; finding three under both shows that
    // they take the header's keys.
    EXPECT_EQ(count("SCHK", "tradeno = ? AND salesno = ?", {u"K00008"_s, u"E001"_s}), 3) << count("SCHK");
    EXPECT_EQ(stored("saddscore", "K00008"), dec("10"));
    EXPECT_EQ(stored("smisscore", "K00008"), dec("13"));
    EXPECT_EQ(stored("stotamo", "K00008"), dec("-3"));
    EXPECT_EQ(stored("sscore", "K00008"), dec("-3"));
    EXPECT_EQ(stored("ntotamo", "K00008"), dec("9"));
    EXPECT_EQ(stored("nscore", "K00008"), dec("0"));
    // The two weighted parts together: 0 from the rated lines and -3 * 1 / 1 = -3 from the counted
    // ones.
    EXPECT_EQ(stored("chkscore", "K00008"), dec("-3"));
    done(w);
}

TEST_P(Appraisals, AFailedLineWriteKeepsTheEditsAndDeleteTakesEveryPage)
{
    UiEnv ui;
    insert("CHECKER", {{"tradeno", "K00001"}, {"salesno", "E001"}});
    insert("RCHK", {{"tradeno", "K00001"}, {"line_no", num(1)}, {"chktext", u"好"_s}});
    CheckerWindow *w = openAppraisals(ui);
    ASSERT_EQ(w->records()->currentKey().trimmed(), u"K00001"_s);
    EXPECT_EQ(w->salesname->text(), u"王一"_s);
    w->cmdmenu1->editbtn->click();
    line(w->records()->item(2), {{"line_no", num(1)}, {"bscore", num(5)}, {"bqty", num(1)}});
    // With its table renamed away, the write of the counted lines fails while the other tables can
    // still be written.
    ASSERT_TRUE(station()->exec(u"ALTER TABLE \"SCHK\" RENAME TO \"SCHK_AWAY\""_s));
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"SCHK_AWAY\" RENAME TO \"SCHK\""_s));
    // The 0 stands fourth of the eleven digits, the place of item(2), whose table is away.
    EXPECT_TRUE(ui.messages().contains(u"存檔不成功!請檢查及重新輸入!(11101111111)"_s)) << ui.messages().join(u'|').toStdString();
    // pcondflag is 1 while adding, 2 while viewing and 3 while editing; a failed save must not
    // drop back to 2, or the clerk's line would be lost.
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(w->records()->item(2)->rowCount(), 1);
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->records()->item(2)->rowCount(), 0);
    // The answer is laid ready before the click, because the delete asks for confirmation while
    // the click is still running.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("CHECKER"), 0) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("RCHK"), 0);
    done(w);
}

TEST_P(Appraisals, TypedNumbersAndTheQueryAnswer)
{
    UiEnv ui;
    insert("CHECKER", {{"tradeno", "K00001"}});
    insert("CHECKER", {{"tradeno", "K00002"}});
    // The query's answer; none: closed without its buttons, cTradeno untouched.
    QString queried = u"K00002    "_s;
    ui.registerWindow(u"checkfmt"_s, [&queried](const ui::OpenRequest &) -> ui::StdForms * {
        // queried is captured by reference, so a later assignment changes what the next opening
        // answers. Only a null string counts as no answer; ten blanks are not null and are passed
        // on.
        if (!queried.isNull())
            run().setPublic(u"cTradeno"_s, queried);
        return new ui::test::AnsweringWindow(u"NOSHOW"_s, nullptr);
    });
    QString browsed;
    ui.registerWindow(u"lookckerbrs"_s, [&browsed](const ui::OpenRequest &r) -> ui::StdForms * {
        browsed = r.args.value(0).toString();
        run().setPublic(u"cTradeno"_s, u"K00001    "_s);
        return new ui::test::AnsweringWindow(u"K00001"_s, nullptr);
    });
    CheckerWindow *w = openAppraisals(ui, "1");
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00002"_s);
    for (const QString &answer : {QString(), u"NOSHOW    "_s}) {
        queried = answer;
        w->cmdmenu1->seabtn->click();
        EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00002"_s) << "a query left without an answer moves nothing";
    }
    queried = QString(10, u' ');   // confirmed blank, or a list left without a pick: the first appraisal
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00001"_s);
    // Back to K00002 first, so that the K00001 given by the browser below is a real move.
    queried = u"K00002    "_s;
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00002"_s);
    w->fpointer1->browse();
    EXPECT_FALSE(browsed.isEmpty());
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00001"_s);
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    w->fgetkey1->Text1->setText(QString());
    emit w->fgetkey1->Text1->editingFinished();
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(ui.messages().join(u'|').contains(u"序號不可空白"_s)) << ui.messages().join(u'|').toStdString();
    w->fgetkey1->Text1->setText(u"X1"_s);
    emit w->fgetkey1->Text1->editingFinished();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("CHECKER", "tradeno = ?", {u"X1"_s}), 1);
    auto c = db->selectTable(u"SEQNO");
    EXPECT_EQ(c->text(u"chkseqno").trimmed(), u"K00007"_s);   // typed: the counter stays
    done(w);
}

// GoogleTest expands the parameters when the test run is set up, so the Appraisals test further
// down runs on both back ends as well.
QEVRA_UI_BOTH_BACKENDS(Appraisals);

} // namespace

namespace {

// The phrase joins the text without its trailing blank: 準時 is 4 bytes and the phrase 48, together
// 52, so the last character of two bytes is dropped to reach 50.
TEST_P(Appraisals, APickedPhraseIsAppendedAndCutToFiftyBytes)
{
    UiEnv ui;
    insert("CHECKER", {{"tradeno", "K00001"}});
    const QString phrase = QStringLiteral("表現優良值得嘉許表現優良值得嘉許表現優良值得嘉許");   // 48 bytes
    ui.registerWindow(u"seekphra"_s, ui::test::answering(phrase));
    CheckerWindow *w = openAppraisals(ui);
    db::Cursor *n = w->records()->item(0);
    w->commentPicked(1, 1);   // viewing: nothing
    w->cmdmenu1->editbtn->click();
    line(n, {{"line_no", num(1)}, {"chktext", u"準時 "_s}});
    w->commentPicked(1, 1);
    n->first();
    EXPECT_EQ(n->text(u"chktext"), u"準時表現優良值得嘉許表現優良值得嘉許表現優良值得嘉"_s);   // 50 bytes, no half character
    done(w);
}

TEST(PictureField, RelativeUnderJpgAndLongPathsRefused)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const QString jpg = u"/srv/qevra/jpg"_s;
    const struct {
        QString chosen;
        int width;
        std::optional<QString> stored;
    } cases[] = {
        {u"/srv/qevra/jpg/T00001.jpg"_s, 30, u"T00001.jpg"_s},
        {u"/srv/qevra/jpg/talents/T00001.jpg"_s, 30, u"talents/T00001.jpg"_s},
        {u"/home/a/b.jpg"_s, 30, u"/home/a/b.jpg"_s},
        {u"/home/clerk/pictures/applicants/2026/T00001.jpg"_s, 30, std::nullopt},   // never cut
        {u"/home/clerk/pictures/applicants/2026/T00001.jpg"_s, 60, u"/home/clerk/pictures/applicants/2026/T00001.jpg"_s},
        {u"/srv/qevra/jpgold/x.jpg"_s, 30, u"/srv/qevra/jpgold/x.jpg"_s},   // not under jpg
    };
    for (const auto &k : cases) {
        boxes.clear();
        // The width is measured on the value to be stored: the talents path has 33 characters as
        // chosen but 18 below jpg, and so fits 30. The clerk's path of 47 is refused at 30 and
        // taken at 60.
        EXPECT_EQ(pictureFieldValue(jpg, k.chosen, k.width), k.stored) << k.chosen.toStdString();
        // A refusal shows exactly one message and an accepted path none; the boxes are cleared for
        // each case so that the counts do not add up.
        EXPECT_EQ(boxes.shown().size(), k.stored ? 0u : 1u) << k.chosen.toStdString();
    }
}

} // namespace
