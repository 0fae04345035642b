// The training pick, survey-number and memo windows and the course-plan and
// survey browsers, opened as their callers open them, on both back ends.
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "talent/tests/talentfixture.h"
#include "talent/trainingwindows.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/showgrid.h"

#include <QPlainTextEdit>
#include <QTableView>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// Fixture for windows that pick a value. seed() lists the tables and views, then builds a data
// session and a caller form bound to it; open() sends a window through the registry on behalf of
// that caller. A window's answer reaches a test as the return value of open() or as a public
// variable read through run(), depending on the window, so a new test has to know which of the two
// its window uses.
class Training : public TalentStore {
protected:
    void seed() override
    {
        tables({"TRCK", "TRCKITEM", "TRCKKIND", "TRCKCONT", "TRKD", "TRPLAN", "TRPLANS"});
        views({"TRCK_SV", "TRCKKIND_SV", "TRCKCONT_SV", "TRCKCONT_CV", "TRKD_SV"});
        session = std::make_unique<db::DataSession>(*db);
        caller = std::make_unique<ui::StdForms>(u"trck"_s);
        caller->setSession(session.get());
    }
    void TearDown() override
    {
        // The caller holds a plain pointer to the session, and the session was built on the
        // store's database. Taking them down in this order, before the base class, leaves neither
        // pointing at something already gone.
        caller.reset();
        session.reset();
        TalentStore::TearDown();
    }
    // Opens `name` modally from the caller; `act` runs in it; its answer.
    template <class W>
    QString open(const QString &name, const QVariantList &args, std::function<void(W *)> act)
    {
        // The action is registered first because openModal does not return until the window is
        // closed. It must end by clicking a button that closes the window, or the test would hang
        // there.
        whenModal<W>(std::move(act));
        return ui::WindowRegistry::instance().openModal(name, args, caller.get());
    }
    // Reads what the grid's model offers, so the list shows the window's own filter and order,
    // with the padding of fixed-width fields trimmed off.
    static QStringList column(ui::ShowGrid *g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->Grid1->model()->rowCount(); ++r)
            out << g->Grid1->model()->index(r, c).data().toString().trimmed();
        return out;
    }
    std::unique_ptr<db::DataSession> session;
    std::unique_ptr<ui::StdForms> caller;
};

TEST_P(Training, SelectionsStartAtTheValueAndGiveTheirKeys)
{
    UiEnv ui;
    connectWindows();
    // Line order, category order and text order all differ. Starting at "B" drops A-item; the rest
    // come as C, B, D by line, where text order would give B, C, D and category order B, D, C.
    const struct {
        int line;
        const char *kind;
        const char16_t *text;
    } items[] = {{1, "K2", u"C-item"}, {2, "K1", u"B-item"}, {3, "K3", u"A-item"}, {4, "K1", u"D-item"}};
    for (const auto &i : items)
        insert("TRCKCONT", {{"line_no", num(i.line)}, {"trckname", QString::fromLatin1(i.kind)},
                            {"trciname", QString::fromUtf16(i.text)}});
    // Filtered on the item text, listed in line order.
    QStringList listed;
    const QString picked = open<ui::SelectionWindow>(u"seektrckcont"_s, {u"B"_s, 5, 5}, [&](ui::SelectionWindow *w) {
        listed = column(w->Showgrid1, 0);
        w->Showgrid1->Command1->click();
    });
    EXPECT_EQ(listed, (QStringList{u"C-item"_s, u"B-item"_s, u"D-item"_s}));
    // No row is chosen before OK, so the answer is the first listed one, filled with blanks to 60
    // bytes.
    EXPECT_EQ(picked, cp950::padRight(u"C-item"_s, 60));

    // Category and item together: 40 + 60.
    db->exec(u"DELETE FROM \"TRCKCONT\""_s);
    insert("TRCKCONT", {{"line_no", num(1)}, {"trckname", u"態度"_s}, {"trciname", u"準時出席課程"_s}});
    const QString both = open<ui::SelectionWindow>(u"seektrckkdct"_s, {QString(), 5, 5},
                                                   [](ui::SelectionWindow *w) { w->Showgrid1->Command1->click(); });
    // Widths are counted in CP950 bytes, not characters: 態度 takes 4 bytes and 36 blanks follow, so
    // the item starts at byte 41. mid() counts from 1.
    EXPECT_EQ(cp950::byteLength(both), 100);
    EXPECT_EQ(cp950::mid(both, 1, 40), cp950::padRight(u"態度"_s, 40));
    EXPECT_EQ(cp950::trimRight(cp950::mid(both, 41, 60)), u"準時出席課程"_s);

    // Cancel: NOSHOW; OK on an empty list: a blank key.
    db->exec(u"DELETE FROM \"TRCKCONT\""_s);
    // The three survey tables these windows could read have no rows left here. NOSHOW therefore
    // tells a cancelled window from an OK that found nothing, which a caller could not do from a
    // blank key.
    for (const char *name : {"seektrck", "seektrckkind", "seektrckcont", "seektrckkdct", "seektrkd"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_EQ(open<ui::SelectionWindow>(n, {QString(), 5, 5},
                                            [](ui::SelectionWindow *w) { w->Showgrid1->Command2->click(); }),
                  u"NOSHOW"_s)
            << name;
        EXPECT_TRUE(open<ui::SelectionWindow>(n, {u"ZZZ"_s, 5, 5},
                                              [](ui::SelectionWindow *w) { w->Showgrid1->Command1->click(); })
                        .trimmed()
                        .isEmpty())
            << name;
    }
}

TEST_P(Training, SurveyNumberWindows)
{
    UiEnv ui;
    connectWindows();
    insert("TRCK", {{"tradeno", "S0001"}});
    // trckfmt: blank OK gives 14 blanks, cancel NOSHOW; gettradeno: the number or "".
    run().setPublic(u"cTradeno"_s, u"x"_s);
    // The answer goes to cTradeno, so the return value is ignored. The "x" stored beforehand shows
    // that the 14 blanks were really written and not just left over.
    open<SurveyNumberWindow>(u"trckfmt"_s, {}, [](SurveyNumberWindow *w) { w->okbtn->click(); });
    EXPECT_EQ(run().value(u"cTradeno").toString(), QString(14, u' '));
    open<SurveyNumberWindow>(u"trckfmt"_s, {}, [](SurveyNumberWindow *w) { w->cancelbtn->click(); });
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"NOSHOW"_s);
    EXPECT_EQ(open<SurveyNumberWindow>(u"gettradeno"_s, {}, [](SurveyNumberWindow *w) { w->cancelbtn->click(); }),
              QString());
    EXPECT_EQ(open<SurveyNumberWindow>(u"gettradeno"_s, {},
                                       [](SurveyNumberWindow *w) {
                                           // Five typed characters come back with nine blanks
                                           // behind them, the full 14 of the number.
                                           w->fgetkey1->Text1->setText(u"S0001"_s);
                                           w->okbtn->click();
                                       }),
              u"S0001         "_s);
}

TEST_P(Training, ReflectionsKeepSixtyBytesAndViewingStoresNothing)
{
    UiEnv ui;
    connectWindows();
    insert("TRPLANS", {{"trplano", "P1"}, {"line_no", num(1)}, {"trem1", u"原本心得"_s}});
    auto rows = db->query(u"SELECT * FROM \"TRPLANS\""_s);
    ASSERT_TRUE(rows);
    // The cursor is put on its row before the session takes it over. After the move it must be
    // reached through session->cursor, as the last check of the loop does.
    rows->first();
    session->add(std::move(*rows), u"trplans_v"_s);
    const QString longText = QString(25, u'學') + u"end"_s;   // 53 bytes
    // Two copies of the long text make 106 bytes. The answer has room for 7 bytes after the first
    // 53: three more characters take 6, a fourth would be cut in half, so a blank fills byte 60.
    // The view-only case comes first because it expects the text that the editing case then
    // replaces.
    const struct {
        int mode;
        QString typed, stored, answer;
    } cases[] = {
        {2, u"改了"_s, u"原本心得"_s, cp950::padRight(u"原本心得"_s, 60)},
        {3, longText + longText, longText + longText, cp950::padRight(longText + QString(3, u'學'), 60)},
    };
    for (const auto &k : cases) {
        const QString answer = open<MemoViewer>(u"looktrplans"_s, {k.mode}, [&](MemoViewer *w) {
            EXPECT_EQ(w->windowTitle(), u"詳細心得記錄"_s);
            EXPECT_EQ(w->edit->isReadOnly(), k.mode == 2);
            // In mode 2 the typed text is never entered, so that case checks that closing alone
            // leaves the field as it was.
            if (!w->edit->isReadOnly())
                w->edit->setPlainText(k.typed);
            w->closebtn->click();
        });
        EXPECT_EQ(answer, k.answer) << k.mode;
        EXPECT_EQ(cp950::byteLength(answer), 60);
        // The 60-byte limit applies to the answer only; the field keeps the whole 106 bytes.
        EXPECT_EQ(session->cursor(u"trplans_v")->text(u"trem1"), k.stored) << k.mode;
    }
}

TEST_P(Training, SurveyBrowserPicksFourteenCharacters)
{
    UiEnv ui;
    connectWindows();
    // The higher number goes in first, so a browser that kept the order of insertion would pick
    // S0002 below.
    insert("TRCK", {{"tradeno", "S0002"}, {"datadate", QDate(2024, 1, 3)}});
    insert("TRCK", {{"tradeno", "S0001"}, {"datadate", QDate(2023, 12, 9)}});
    auto rows = db->query(u"SELECT * FROM \"TRCK\""_s);
    ASSERT_TRUE(rows);
    session->add(std::move(*rows), u"brs1"_s);
    run().setPublic(u"cTradeno"_s, QString());
    open<ui::SortedBrowseWindow>(u"looktrckbrs"_s, {u"brs1"_s}, [](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), u"課程評估意見調查資料瀏覽"_s);
        EXPECT_EQ(b->sortlist->count(), 4);
        b->Showgrid1->Command1->click();
    });
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"S0001         "_s);
    // The variable is emptied again, since the earlier pick would otherwise still be in it and
    // hide what a cancel does.
    run().setPublic(u"cTradeno"_s, QString());
    open<ui::SortedBrowseWindow>(u"looktrckbrs"_s, {u"brs1"_s},
                                 [](ui::SortedBrowseWindow *b) { b->Showgrid1->Command2->click(); });
    EXPECT_TRUE(run().value(u"cTradeno").toString().isEmpty());
}

TEST_P(Training, CoursePlanBrowserOpensOnTheNumberAndPicksIntoTrplano)
{
    UiEnv ui;
    connectWindows();
    // Number order and hours order are opposite: P0001 has 8 hours and P0002 has 3. Changing the
    // sort must therefore change the first row.
    insert("TRPLAN", {{"trplano", "P0002"}, {"planame", u"乙"_s}, {"planhrs", num(3)}});
    insert("TRPLAN", {{"trplano", "P0001"}, {"planame", u"甲"_s}, {"planhrs", num(8)}});
    auto rows = db->query(u"SELECT * FROM \"TRPLAN\""_s);
    ASSERT_TRUE(rows);
    session->add(std::move(*rows), u"brs2"_s);
    run().setPublic(u"cTrplano"_s, QString());
    open<ui::SortedBrowseWindow>(u"looktrplanbrs"_s, {u"brs2"_s}, [](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), u"教育訓練課程編列資料瀏覽"_s);
        EXPECT_EQ(b->sortlist->count(), 11);
        EXPECT_EQ(b->sortColumn(), 0);
        EXPECT_EQ(b->Showgrid1->Grid1->currentIndex().row(), 0);
        EXPECT_EQ(b->proxy()->index(0, 0).data().toString().trimmed(), u"P0001"_s);
        b->sortlist->setCurrentIndex(7);   // 每次時數, by number
        EXPECT_EQ(b->proxy()->index(0, 0).data().toString().trimmed(), u"P0002"_s);
        // OK takes P0002, first under the new order, although P0001 was first when the window
        // opened. A new sort thus moves the pick as well as the rows.
        b->Showgrid1->Command1->click();
    });
    EXPECT_EQ(run().value(u"cTrplano").toString(), u"P0002     "_s);
}

TEST_P(Training, SurveyListSetsTheNumberOnAPickOnly)
{
    UiEnv ui;
    connectWindows();
    insert("TRCK", {{"tradeno", "S0001"}, {"planame", u"安全講習"_s}});
    auto rows = db->query(u"SELECT * FROM \"TRCK\" ORDER BY tradeno"_s);
    ASSERT_TRUE(rows);
    rows->first();
    // looktrck is opened without arguments, so the cursor must already be in the session under
    // this name, placed on a row.
    session->add(std::move(*rows), u"trck_v"_s);
    run().setPublic(u"cTradeno"_s, u"before"_s);
    open<ui::BrowseWindow>(u"looktrck"_s, {}, [](ui::BrowseWindow *b) { b->Showgrid1->Command2->click(); });
    // Cancelling here keeps the old value, unlike trckfmt, which overwrites the same variable with
    // NOSHOW.
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"before"_s);
    open<ui::BrowseWindow>(u"looktrck"_s, {}, [](ui::BrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), u"課程評估意見資料瀏覽"_s);
        b->Showgrid1->Command1->click();
    });
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"S0001         "_s);
}

// Parameterised tests need this instantiation to run. It covers each TEST_P of the fixture, so a
// new one needs no line of its own.
QEVRA_UI_BOTH_BACKENDS(Training);

} // namespace
