// The loan windows driven offscreen on both back ends: advance slips,
// repayment slips with their fills and balance moves, the subject grid and
// the advance-line pick. QEVRA_LOAN_SHOT names a folder for pictures of
// salbw and salbk.
#include "database/database.h"
#include "payroll/loans.h"
#include "payroll/loanwindows.h"
#include "payroll/tests/loanfixture.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "personnel/codewindows.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/stationedits.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Drives the real windows by clicking their buttons, with message boxes answered by a script and
// other windows replaced by fixed answers. As used here, pcondflag 1 is a new slip, 2 is viewing
// and 3 is editing. Saves are checked by SQL against the store.
class LoanWindows : public payroll::test::LoanStoreTest {
protected:
    void seed() override
    {
        // The views behind the windows, needed besides the tables of the base fixture.
        views({"BITEM_SV", "SABWITEM_SV", "SABKITEM_SV"});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}, {"leftdate", QDate(2025, 12, 31)}});
        insert("BITEM", {{"bitemno", "01"}, {"bitemname", "員工借支"}});
        insert("BITEM", {{"bitemno", "02"}, {"bitemname", "購屋借款"}});
        // The registry lasts for the whole process while seed runs for each test, so the windows
        // are registered once. One of their names serves as the mark that it was done.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        // Windows get their connection from this process-wide service. A test that switches it to
        // another station has to put it back.
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        // Needs the environment made on the line before, because the numbers are set up in it.
        loanNumbers(*ui);
        // Fixes the day, so that nothing in the windows depends on when the tests run.
        ui->env._xtoday = QDate(2026, 1, 15);
        ui->env._xformrgb = 14215660;   // the form colour, for the pictures
    }
    void TearDown() override
    {
        // The environment goes before the store is taken down, the reverse of the order in which
        // they were set up.
        ui.reset();
        StoreTest::TearDown();
    }
    // Makes a window of type W and opens it the way the menu would, without the registry. The
    // caller keeps the pointer and ends with release().
    template <typename W>
    W *open()
    {
        auto *w = new W;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 7));
        return w;
    }
    // -1 marks a failed query or no row, so that a missing slip is not taken for one with an
    // amount of 0.
    Decimal amount(const QString &sql)
    {
        const auto c = db->query(sql);
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-1);
    }
    void shot(QWidget *w, const char *file)
    {
        const QString dir = qEnvironmentVariable("QEVRA_LOAN_SHOT");
        // Without a folder in the environment no picture is taken. Pictures come from one back
        // end, as the other would write the same file names again.
        if (dir.isEmpty() || GetParam() != db::Backend::Sqlite)
            return;
        QDir().mkpath(dir);
        // The window is shown and its pending events are handled first, so that it is laid out and
        // painted when it is grabbed.
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + u'/' + QLatin1String(file)));
    }
    // Two stations edit slip `key` of window W, round by round: the other
    // station changes `field` of line 1 and its remark, then this one changes
    // the field too and answers the question with `answer`. `stored` checks
    // the store after each round (the field's value kept, the remark).
    struct Round {
        // `answer` decides whose amount is kept: Yes keeps `mine`, No keeps `theirs`.
        int answer, theirs, mine;
        const char16_t *remark;
    };
    template <typename W>
    void twoStations(const QString &key, const char16_t *field, std::initializer_list<Round> rounds,
                     const std::function<void(const Round &, int kept)> &stored)
    {
        // Opens the slip for an edit on the given connection. The service must name that
        // connection before the window is made, as that is where the window looks for it.
        auto editing = [&](db::Database *on) {
            ui::windowServices().database = [on] { return on; };
            W *w = open<W>();
            // Going to the slip moves the header alone. Its lines are loaded by the call after it,
            // and they must be there before the edit starts.
            EXPECT_TRUE(w->records()->findKey(key));
            w->records()->requeryItems();
            w->refresh();
            w->cmdmenu1->editbtn->click();
            EXPECT_EQ(w->pcondflag(), 3);
            return w;
        };
        // Puts the line cursor back on the first row at each use, since the window may have moved
        // it in between.
        auto line = [](W *w) {
            db::Cursor *l = w->records()->item(0);
            l->goTo(0);
            return l;
        };
        for (const Round &c : rounds) {
            SCOPED_TRACE(c.answer == button::No ? "No" : "Yes");
            // Both windows read the slip before either one saves; otherwise the second would start
            // from the first one's values and there would be nothing to ask about.
            W *a = editing(db);
            W *b = editing(station());
            line(b)->setValue(QString::fromUtf16(field), num(c.theirs));
            line(b)->setValue(u"remark", QString::fromUtf16(c.remark));
            // Forgets the boxes of the earlier steps, so that the first one shown below belongs to
            // the save being tested.
            ui->boxes.clear();
            ui->boxes.answer(button::No);   // not another slip
            b->cmdmenu1->savebtn->click();
            ASSERT_EQ(b->pcondflag(), 2) << ui->messages().join(u'|').toStdString();

            line(a)->setValue(QString::fromUtf16(field), num(c.mine));
            ui->boxes.clear();
            // Answers are used in the order given: first the question about the amount, then the
            // one after the save, whether to go on with another slip.
            ui->boxes.answer(c.answer);
            ui->boxes.answer(button::No);
            a->cmdmenu1->savebtn->click();
            ASSERT_GE(ui->boxes.shown().size(), 1u);
            const QString question = ui->boxes.shown().front().message;
            // The question names the row and sets both amounts side by side, so the user can tell
            // which one would be lost.
            EXPECT_TRUE(question.startsWith(u"下列欄位在讀取後已被其他工作站修改:\n第1行 "_s)) << question.toStdString();
            EXPECT_TRUE(question.contains(u":本站 %1,其他工作站 %2"_s.arg(c.mine).arg(c.theirs))) << question.toStdString();
            // Pressing Enter keeps the amount the other station has stored; overwriting it takes a
            // deliberate Yes.
            EXPECT_EQ(ui->boxes.shown().front().defaultButton, button::No);
            EXPECT_EQ(a->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
            stored(c, c.answer == button::Yes ? c.mine : c.theirs);
            // Both windows close after each round, so the next one reads the slip afresh and
            // starts from the amount this round stored.
            a->release();
            b->release();
        }
        // The service still names the second station at this point; what follows in the test must
        // work on the fixture's own connection again.
        ui::windowServices().database = [this] { return db; };
    }
    std::unique_ptr<UiEnv> ui;
};

TEST_P(LoanWindows, AdvanceSlipNewFillAndSave)
{
    auto *w = open<SalbwWindow>();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), u"員工借支管理");
    // The slip opens for viewing, where filling is off. It is on while a new slip is typed and off
    // again once that slip is saved.
    EXPECT_FALSE(w->fillbtn->isEnabled());
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"B00012");
    EXPECT_FALSE(w->fgetkey1->isEnabled()) << "serial numbers are not typed";
    EXPECT_TRUE(w->fillbtn->isEnabled());

    // "帶入資料": employees E1..E3 without the leaver, no question on an empty slip.
    ui->registerWindow(u"getsales"_s, qevra::ui::test::answering(u"YE1        E3        "_s));
    // The answer scripted above is Y followed by two codes padded to 10 characters, E1 and E3,
    // which the window takes as the range to fill.
    w->fillbtn->click();
    db::Cursor *l = w->records()->item(0);
    // E1 and E2. E3 lies in the range but left on 2025-12-31, before the day set for the run.
    ASSERT_EQ(l->rowCount(), 2);
    l->first();
    l->setValue(u"bitemno", u"01"_s);
    l->setValue(u"bwprice", num(10000));
    l->setValue(u"remark", u"#3000#"_s);
    l->goTo(1);
    l->setValue(u"bitemno", u"02"_s);
    l->setValue(u"bwprice", num(2000));
    // Refilled after the question: No keeps the lines.
    ui->boxes.answer(button::No);
    // The first line now has an employee, so the window asks before replacing. After No, the
    // amounts typed above must still be there.
    w->fillbtn->click();
    EXPECT_EQ(ui->messages().last(), u"此借支單已有員工資料,是否刪除重新抓入");
    EXPECT_EQ(l->rowCount(), 2);

    shot(w, "salbw.png");
    // No to going on with another slip returns the window to viewing, as checked by the flag
    // below.
    ui->boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui->messages().last(), u"存檔完畢!是否繼續");
    EXPECT_EQ(w->pcondflag(), 2);
    // 10000 + 2000: the header's total is stored along with the lines.
    EXPECT_EQ(amount(u"SELECT tbwprice FROM \"SALBW\" WHERE tradeno = 'B00012'"_s), Decimal(12000));
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = 'B00012'"_s), Decimal(2))
        << "the lines carry the slip's number";
    EXPECT_FALSE(w->fillbtn->isEnabled());
    w->release();
}

// An advance line names one of the subjects set up: a blank one is refused,
// and with no subject set up the refusal says so; the slip stays as typed.
TEST_P(LoanWindows, AnAdvanceLineNeedsItsSubject)
{
    auto *w = open<SalbwWindow>();
    w->cmdmenu1->newbtn->click();
    db::Cursor *l = w->records()->item(0);
    // Entering the grid of an empty new slip gives it a first line to type on, the one counted
    // below.
    w->xbrowse1->enterGrid();
    l->setValue(u"salesno", u"E1"_s);
    l->setValue(u"bwprice", num(5000));
    // The same click is refused for two different reasons. In the first pass subjects exist and
    // the line's is blank. The delete at the end of the loop body empties the subjects, so the
    // second pass has none to choose from and the message must say that instead.
    for (const char *said : {"借支科目不可空白!員工代號:E1", "尚未建立借支科目,請先於[借支科目建立]建立借支科目後再輸入"}) {
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(ui->messages().last(), QString::fromUtf8(said));
        // The window stays in the state of a new slip with its line, and nothing has reached the
        // store, so the user can correct the line and save again.
        EXPECT_EQ(w->pcondflag(), 1);
        EXPECT_EQ(l->rowCount(), 1);
        EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"SABWITEM\""_s), Decimal(0));
        db->exec(u"DELETE FROM \"BITEM\""_s);
    }
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(LoanWindows, RepaymentSlipBatchFillSaveAndDelete)
{
    insert("SALBW", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 2)}});
    insert("SABWITEM", {{"tradeno", "B1"}, {"salesno", "E1"}, {"bitemno", "01"}, {"bwprice", num(10000)},
                        {"remark", "#3000#"}});
    // No remark, so the proposal for this line is the whole 2000.
    insert("SABWITEM", {{"tradeno", "B1"}, {"salesno", "E2"}, {"bitemno", "02"}, {"bwprice", num(2000)}});
    auto *w = open<SalbkWindow>();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), u"還款資料管理");
    w->allbtn->click();   // viewing: nothing
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // The number is shown before anything is saved; the save further down stores the slip under
    // it.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"K00001");
    EXPECT_TRUE(w->pickbtn->isEnabled());
    w->allbtn->click();
    db::Cursor *l = w->records()->item(0);
    ASSERT_EQ(l->rowCount(), 2);
    // 3000, the instalment of the first line, plus 2000. The header's total follows the fill at
    // once and does not wait for the save.
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"tamount")), Decimal(5000));

    // Without a way of repayment the save is refused; the edits stay.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui->messages().last(), u"請選擇歸還方式(獨立歸還或合併薪資)!");
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(l->rowCount(), 2);
    // The choice 2 is stored as givetype 2, the value the query after the save looks for.
    w->opkey1->setValue(2);
    shot(w, "salbk.png");
    ui->boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui->messages().last(), u"存檔完成,是否繼續");
    EXPECT_EQ(w->pcondflag(), 2);
    // The repayment arrives on the advance lines: 3000 of 10000 for E1, and E2's 2000 settled in
    // full.
    EXPECT_EQ(amount(u"SELECT bkprice FROM \"SABWITEM\" WHERE salesno = 'E1'"_s), Decimal(3000));
    EXPECT_EQ(amount(u"SELECT bkprice FROM \"SABWITEM\" WHERE salesno = 'E2'"_s), Decimal(2000));
    EXPECT_EQ(amount(u"SELECT givetype FROM \"SALBK\" WHERE tradeno = 'K00001'"_s), Decimal(2));

    // Delete: Enter keeps it, so does No; Yes gives the balances back.
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui->boxes.shown().last().defaultButton, button::No);
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"SALBK\""_s), Decimal(1));
    ui->boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui->messages().last(), u"確定刪除本筆資料");
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"SALBK\""_s), Decimal(1));
    ui->boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"SALBK\""_s), Decimal(0));
    // The 3000 and the 2000 have been taken off again; the advance lines themselves stay.
    EXPECT_EQ(amount(u"SELECT SUM(bkprice) FROM \"SABWITEM\""_s), Decimal(0));
    w->release();
}

// An amount both stations changed on an advance or a repayment slip is asked
// about; the remark only the other changed is kept, and the slip's total and
// the advance line's repaid amount follow the amount as stored.
TEST_P(LoanWindows, AnAmountBothStationsChangedIsAskedAboutAndTheBalancesFollow)
{
    // The four rows agree with each other: one advance of 10000 with 3000 repaid, and the slip K1
    // that repaid it. The checks below compare header, line and balance, so they need a start
    // without differences.
    insert("SALBW", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 2)}, {"tbwprice", num(10000)}});
    insert("SABWITEM", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 2)}, {"salesno", "E1"}, {"bitemno", "01"},
                        {"bwprice", num(10000)}, {"bkprice", num(3000)}});
    insert("SALBK", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 1, 5)}, {"tamount", num(3000)}, {"givetype", num(1)}});
    insert("SABKITEM", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 1, 5)}, {"bwno", "B1"}, {"salesno", "E1"},
                        {"bitemno", "01"}, {"bwprice", num(10000)}, {"bkprice", num(3000)}, {"saleprice", num(3000)}});
    // Reads the first row without naming a slip, which is enough while each line table holds a
    // single one.
    auto remark = [&](const char *table) {
        const auto c = db->query(u"SELECT remark FROM \"%1\""_s.arg(QLatin1StringView(table)));
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    };
    // Round one keeps the other station's 12000, round two this one's 16000. The repaid amount
    // stays at 3000 in both, as an advance slip does not write it. The remark is the other
    // station's in each round, because this one never changed it.
    twoStations<SalbwWindow>(u"B1"_s, u"bwprice", {{button::No, 12000, 15000, u"補登"}, {button::Yes, 13000, 16000, u"改正"}},
                             [&](const Round &c, int kept) {
                                 EXPECT_EQ(amount(u"SELECT bwprice FROM \"SABWITEM\""_s), Decimal(kept));
                                 EXPECT_EQ(amount(u"SELECT tbwprice FROM \"SALBW\""_s), Decimal(kept));
                                 EXPECT_EQ(amount(u"SELECT bkprice FROM \"SABWITEM\""_s), Decimal(3000));
                                 EXPECT_EQ(remark("SABWITEM"), QString::fromUtf16(c.remark));
                             });
    // Here the advance line's repaid amount must move with the amount kept: 4000 after round one,
    // then 6000. Each change starts from the stored share, so 4000 is replaced by 4500 and that by
    // 6000, and nothing is counted twice.
    twoStations<SalbkWindow>(u"K1"_s, u"saleprice", {{button::No, 4000, 5000, u"補登"}, {button::Yes, 4500, 6000, u"改正"}},
                             [&](const Round &c, int kept) {
                                 EXPECT_EQ(amount(u"SELECT saleprice FROM \"SABKITEM\""_s), Decimal(kept));
                                 EXPECT_EQ(amount(u"SELECT tamount FROM \"SALBK\""_s), Decimal(kept));
                                 EXPECT_EQ(amount(u"SELECT bkprice FROM \"SABWITEM\""_s), Decimal(kept));
                                 EXPECT_EQ(remark("SABKITEM"), QString::fromUtf16(c.remark));
                             });
}

// The other station adds or deletes a line of a slip this one edits: what
// this station saves counts the lines as stored, so the slip's total and the
// advance lines' repaid amounts agree with the stored lines; a line this one
// changed that the other deleted refuses the save, nothing stored.
TEST_P(LoanWindows, LinesAnotherStationAddedOrDeletedCountInTheTotalsAndBalances)
{
    // Each case starts from the same rows, because the one before has changed lines, totals and
    // balances.
    auto reset = [&] {
        for (const char *t : {"SALBW", "SABWITEM", "SALBK", "SABKITEM"})
            db->exec(u"DELETE FROM \"%1\""_s.arg(QLatin1StringView(t)));
        insert("SALBW", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 2)}, {"tbwprice", num(16000)}});
        // The advances sum to 16000 and the repaid amounts to 4000, the totals put in the two
        // headers. E1/02 has nothing repaid, which makes it the one advance line that may be
        // deleted.
        const struct {
            const char *salesno, *bitemno;
            int bw, bk;
        } advances[] = {{"E1", "01", 10000, 3000}, {"E2", "02", 2000, 1000}, {"E1", "02", 4000, 0}};
        for (const auto &a : advances)
            insert("SABWITEM", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 2)}, {"salesno", a.salesno},
                                {"bitemno", a.bitemno}, {"bwprice", num(a.bw)}, {"bkprice", num(a.bk)}});
        insert("SALBK", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 1, 5)}, {"tamount", num(4000)}, {"givetype", num(1)}});
        // A line with nothing repaid gets no repayment line, so K1 holds two lines against three
        // on B1.
        for (const auto &a : advances)
            if (a.bk)
                insert("SABKITEM", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 1, 5)}, {"bwno", "B1"}, {"salesno", a.salesno},
                                    {"bitemno", a.bitemno}, {"bwprice", num(a.bw)}, {"bkprice", num(a.bk)},
                                    {"saleprice", num(a.bk)}});
    };
    // The headers' totals and every advance line's repaid amount as the stored lines say.
    auto agree = [&] {
        EXPECT_EQ(amount(u"SELECT tbwprice FROM \"SALBW\""_s), amount(u"SELECT SUM(bwprice) FROM \"SABWITEM\""_s));
        EXPECT_EQ(amount(u"SELECT tamount FROM \"SALBK\""_s), amount(u"SELECT SUM(saleprice) FROM \"SABKITEM\""_s));
        auto lines = db->query(u"SELECT salesno, bitemno, bkprice FROM \"SABWITEM\""_s);
        ASSERT_TRUE(lines);
        for (lines->first(); !lines->eof(); lines->skip()) {
            const QString who = lines->text(u"salesno").trimmed(), item = lines->text(u"bitemno").trimmed();
            // Employee and subject are enough to name an advance line here, as there is just the
            // slip B1. COALESCE turns the sum over no lines into 0, the repaid amount such a line
            // must show.
            const Decimal repaid = amount(u"SELECT COALESCE(SUM(saleprice), 0) FROM \"SABKITEM\" WHERE salesno = '%1' AND bitemno = '%2'"_s.arg(who, item));
            EXPECT_EQ(Decimal::fromVariant(lines->value(u"bkprice")), repaid) << who.toStdString() << ' ' << item.toStdString();
        }
    };
    using qevra::test::dropLine;
    auto at = [](int row, const char16_t *field, int value) { return qevra::test::setLine(row, QString::fromUtf16(field), num(value)); };
    // Makes an edit to be applied later to whichever window's lines it is given. It captures by
    // value, since it runs after this call has returned. An empty bwno leaves that field alone, as
    // for the advance lines.
    auto add = [](const char *bwno, const char *salesno, const char *bitemno, const char16_t *field, int value) {
        return qevra::test::LineEdit([=](db::Cursor &l) {
            l.appendBlank();
            if (*bwno)
                l.setValue(u"bwno", QString::fromLatin1(bwno));
            l.setValue(u"salesno", QString::fromLatin1(salesno));
            l.setValue(u"bitemno", QString::fromLatin1(bitemno));
            l.setValue(QString::fromUtf16(field), num(value));
        });
    };
    // Each row gives the other station's edit, this station's edit, and the number of lines stored
    // after both saves. Advances start with 3 lines, so one added makes 4 and one deleted 2;
    // repayments start with 2. A 0 is no count but says that this station's save must be refused.
    const struct {
        bool repayment;
        qevra::test::StationCase<> edits;
    } cases[] = {
        {false, {"advance, a line added", add("", "E2", "01", u"bwprice", 1500), at(0, u"bwprice", 11000), 4}},
        {false, {"advance, a line deleted", dropLine(1), at(0, u"bwprice", 11000), 2}},
        {false, {"advance, a changed line deleted", dropLine(1), at(1, u"bwprice", 4500), 0}},
        {true, {"repayment, a line added", add("B1", "E1", "02", u"saleprice", 500), at(0, u"saleprice", 3500), 3}},
        {true, {"repayment, a line deleted", dropLine(1), at(0, u"saleprice", 3500), 1}},
        {true, {"repayment, a changed line deleted", dropLine(1), at(1, u"saleprice", 800), 0}},
    };
    for (const auto &row : cases) {
        const bool repayment = row.repayment;
        const auto &c = row.edits;
        SCOPED_TRACE(c.name);
        reset();
        // Returns the base type, so the same steps serve both kinds of slip. One side of the
        // choice is cast to it because the two window types have no other common type.
        auto editing = [&](db::Database *on) -> LoanSlipWindow * {
            ui::windowServices().database = [on] { return on; };
            LoanSlipWindow *w = repayment ? static_cast<LoanSlipWindow *>(open<SalbkWindow>()) : open<SalbwWindow>();
            EXPECT_TRUE(w->records()->findKey(repayment ? u"K1"_s : u"B1"_s));
            w->records()->requeryItems();
            w->refresh();
            w->cmdmenu1->editbtn->click();
            EXPECT_EQ(w->pcondflag(), 3);
            return w;
        };
        LoanSlipWindow *a = editing(db);
        LoanSlipWindow *b = editing(station());
        // The other station edits and saves completely first; this one's lines were loaded before
        // that and know nothing of it.
        c.theirs(*b->records()->item(0));
        ui->boxes.clear();
        ui->boxes.answer(button::No);   // not another slip
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
        // Taken after the other station's save, since a refused save has to leave exactly this
        // total and not the one from the start of the case.
        const Decimal before = amount(repayment ? u"SELECT tamount FROM \"SALBK\""_s : u"SELECT tbwprice FROM \"SALBW\""_s);

        c.mine(*a->records()->item(0));
        ui->boxes.clear();
        ui->boxes.answer(button::No);
        a->cmdmenu1->savebtn->click();
        const QString table = repayment ? u"SABKITEM"_s : u"SABWITEM"_s;
        // A save that goes through returns to viewing. A refused one shows its message last and
        // stays in the edit, with the store as the other station left it.
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << ui->messages().join(u'|').toStdString();
            EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"%1\""_s.arg(table)), Decimal(c.lines));
        } else {
            ASSERT_FALSE(ui->messages().isEmpty());
            EXPECT_EQ(ui->messages().last(), qevra::test::kSaveAgain);
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(amount(repayment ? u"SELECT tamount FROM \"SALBK\""_s : u"SELECT tbwprice FROM \"SALBW\""_s), before);
        }
        agree();
        a->release();
        b->release();
    }
    // The last window was opened on the second station, so the service is put back on the
    // fixture's connection.
    ui::windowServices().database = [this] { return db; };
}

TEST_P(LoanWindows, PickAnAdvanceLineAndTypeAnAdvanceNumber)
{
    insert("SABWITEM", {{"tradeno", "B1"}, {"salesno", "E1"}, {"bitemno", "01"}, {"bwprice", num(800)}, {"bkprice", num(300)}});
    insert("SABWITEM", {{"tradeno", "B2"}, {"salesno", "E2"}, {"bitemno", "01"}, {"bwprice", num(100)}});
    auto *w = open<SalbkWindow>();
    w->cmdmenu1->newbtn->click();
    db::Cursor *l = w->records()->item(0);
    w->xbrowse1->appendLine();
    // The pick answers the 51-character text: the line takes its advance and the open amount.
    ui->registerWindow(u"seekbwno"_s, qevra::ui::test::answering(
                                          advancePickAnswer(u"B1"_s, u"E1"_s, u"01"_s, Decimal(800), Decimal(300))));
    // The line takes 800 - 300 = 500, the open amount in the answer. The pick starts from the
    // grid's current line, so one was appended first.
    w->pickAdvance();
    EXPECT_EQ(l->text(u"salesno"), u"E1");
    EXPECT_EQ(Decimal::fromVariant(l->value(u"saleprice")), Decimal(500));
    // A typed number of a slip with one open line fills the line; an unknown one is refused.
    w->xbrowse1->appendLine();
    l->setValue(u"bwno", u"B2"_s);
    w->advanceTyped();
    EXPECT_EQ(l->text(u"salesno"), u"E2");
    // Nothing is repaid and there is no instalment in the remark, so the whole 100 is proposed.
    EXPECT_EQ(Decimal::fromVariant(l->value(u"saleprice")), Decimal(100));
    w->xbrowse1->appendLine();
    l->setValue(u"bwno", u"B9"_s);
    w->advanceTyped();
    ASSERT_FALSE(ui->messages().isEmpty());
    EXPECT_EQ(ui->messages().last(), u"此資料不在檔內");
    // The number is cleared along with the message, so a slip that does not exist cannot stay on
    // the line.
    EXPECT_EQ(l->text(u"bwno"), QString());
    w->release();
}

TEST_P(LoanWindows, SeekBwnoAnswersTheLineAndItsAmounts)
{
    insert("SABWITEM", {{"tradeno", "B1"}, {"salesno", "E1"}, {"bitemno", "01"}, {"bwprice", num(800)}, {"bkprice", num(300)}});
    insert("SABWITEM", {{"tradeno", "B2"}, {"salesno", "E2"}, {"bitemno", "02"}, {"bwprice", num(100)}});
    auto *caller = open<SalbkWindow>();
    // Set up before the window is opened, because openModal does not return until the window is
    // closed; the handler works inside that wait.
    qevra::test::whenModal<ui::SelectionWindow>([this](ui::SelectionWindow *pick) {
        shot(pick, "seekbwno.png");
        // Rows count from 0, so this is the second line, B2 with 100 open.
        pick->Showgrid1->Grid1->setCurrentIndex(pick->Showgrid1->Grid1->model()->index(1, 0));
        pick->Showgrid1->pick();
    });
    const QString answer = ui::WindowRegistry::instance().openModal(u"seekbwno"_s, {u"B"_s, 5, 20}, caller);
    // Compared with the function that builds the answer, so the window and the code that reads it
    // back keep the same columns: 100 advanced, 0 repaid.
    EXPECT_EQ(answer, advancePickAnswer(u"B2"_s, u"E2"_s, u"02"_s, Decimal(100), Decimal(0)));
    EXPECT_EQ(cp950::byteLength(answer), 51);
    caller->release();
}

TEST_P(LoanWindows, SubjectsNumberNewLinesAndRefuseDuplicates)
{
    // The cast gives null if the registry opens another kind of window under this name, which the
    // check after it catches.
    auto *w = qobject_cast<personnel::CodeGridWindow *>(ui::WindowRegistry::instance().open(u"bitem"_s, 1, 3));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"借支科目建立");
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    // The number is filled in when the grid reports a cell as entered. The signal is raised by
    // hand here, on the line just appended.
    emit w->xbrowse1->cellEntered(3, 1);
    db::Cursor *v = w->cmdmenu1->view();
    // The proposed code has four digits and does not copy the two-digit form of the codes stored.
    EXPECT_EQ(v->text(u"bitemno"), u"0003");
    // Typing over the proposal is allowed, and that is how a duplicate can come about. The save
    // refuses it and stores nothing, so the count stays at 2.
    v->setValue(u"bitemno", u"01"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui->messages().last(), u"科目代號已重複01");
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"BITEM\""_s), Decimal(2));
    // The same line is corrected and saved again, without starting the edit anew.
    v->setValue(u"bitemno", u"03"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(amount(u"SELECT COUNT(*) FROM \"BITEM\""_s), Decimal(3));
    w->release();
}

TEST_P(LoanWindows, TheRepaymentBrowseListsLinesAndChoosesTheirSlip)
{
    insert("SALBK", {{"tradeno", "K1"}, {"givetype", num(2)}});
    insert("SALBK", {{"tradeno", "K2"}, {"givetype", num(1)}});
    insert("SABKITEM", {{"tradeno", "K1"}, {"salesno", "E1"}, {"bwno", "B1"}, {"saleprice", num(10)}});
    insert("SABKITEM", {{"tradeno", "K2"}, {"salesno", "E1"}, {"bwno", "B1"}, {"saleprice", num(20)}});
    insert("SABKITEM", {{"tradeno", "K2"}, {"salesno", "E2"}, {"bwno", "B2"}, {"saleprice", num(30)}});
    auto *w = open<SalbkWindow>();
    ASSERT_FALSE(w->isReleased());
    // -1 stays if the handler never runs, so the check on the rows would fail and not pass by
    // chance.
    int rows = -1;
    QString name;
    // The handler writes to the variables above by reference. That works because browse() below
    // returns after the window has closed, while they still exist.
    qevra::test::whenModal<ui::SortedBrowseWindow>([&](ui::SortedBrowseWindow *b) {
        rows = b->Showgrid1->Grid1->model()->rowCount();
        // The employee's name is not stored on the repayment line; it is looked up by the employee
        // number E2.
        name = b->Showgrid1->Grid1->model()->index(2, 4).data().toString().trimmed();
        b->Showgrid1->Grid1->setCurrentIndex(b->Showgrid1->Grid1->model()->index(2, 0));
        b->Showgrid1->pick();
    });
    w->fpointer1->browse();
    EXPECT_EQ(rows, 3) << "one row a line";
    EXPECT_EQ(name, u"李小華");
    // The choice was a line, but the window goes to the slip that line belongs to and loads both
    // of its lines, not just the one chosen.
    EXPECT_EQ(w->records()->main()->text(u"tradeno").trimmed(), u"K2");
    EXPECT_EQ(w->records()->item(0)->rowCount(), 2);
    w->release();
}

// Gives each test above its back end; GetParam in the picture helper reads the same parameter.
QEVRA_UI_BOTH_BACKENDS(LoanWindows);

} // namespace
