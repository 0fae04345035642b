// Loans: numbers, the instalment rule, the fills, and the saves of advance
// and repayment slips with their balance moves, on both back ends.
#include "database/database.h"
#include "database/viewdef.h"
#include "payroll/loans.h"
#include "payroll/payengine.h"
#include "payroll/tests/loanfixture.h"
#include "payroll/tests/payvalues.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/refusewrite.h"
#include "testsupport/stations.h"
#include "testsupport/uifixture.h"

#include <QSet>

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;

// The amount open is bw minus bk, and the proposal is the instalment written between the first two
// # marks of the remark, capped at what is open: 10000 - 9000 leaves 1000, so #3000# proposes
// 1000. Reading skips leading blanks and stops at the first character that no longer fits a
// number: "3,000" reads as 3, "1500.6x" as 1500.6 and rounds to 1501, "1.2.3" as 1.2 and rounds to
// 1. A negative instalment proposes 0.
TEST(LoanRulesPlain, Instalments)
{
    struct Case {
        int bw, bk;
        const char *remark;
        int expected;
    } cases[] = {
        {10000, 0, "#3000#", 3000},      {2000, 0, "#3000#", 2000},     {10000, 0, "##", 10000},
        {10000, 0, "only # one", 10000}, {10000, 0, "", 10000},         {10000, 0, "#abc#", 0},
        {10000, 0, "#3,000#", 3},        {3000, 0, "#3000#", 3000},     {10000, 4000, "每月#2500#扣", 2500},
        {10000, 0, "#  1500.6x#", 1501}, {10000, 9000, "#3000#", 1000}, {10000, 0, "#-5#", 0},
        {10000, 0, "a#1.2.3#b#9#", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(proposedRepayment(Decimal(c.bw), Decimal(c.bk), QString::fromUtf8(c.remark)), Decimal(c.expected))
            << c.remark << " open " << c.bw - c.bk;
    // Nothing between the marks means no instalment, so the whole open amount is proposed (10000
    // above). Text without a number is an instalment of zero, which proposes 0. The two must stay
    // distinct.
    EXPECT_FALSE(instalmentOf(u"##"_s));
    EXPECT_EQ(*instalmentOf(u"#abc#"_s), Decimal());
}

TEST(LoanRulesPlain, AdvancePickAnswer)
{
    // The answer is one text of fixed columns: slip number 10, employee 10, subject 4, then three
    // right-aligned amounts of 9 for advanced, repaid and open, 51 bytes together. The open amount
    // is worked out while the text is built, 12000 - 2500 = 9500. The reader relies on the same
    // positions, so a changed width has to change on both sides.
    const QString a = advancePickAnswer(u"B00001"_s, u"E01"_s, u"01"_s, Decimal(12000), Decimal(2500));
    EXPECT_EQ(cp950::byteLength(a), 51);
    EXPECT_EQ(a, u"B00001    E01       01      12000     2500     9500"_s);
    const auto p = readAdvancePick(a);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tradeno, u"B00001");
    EXPECT_EQ(p->salesno, u"E01");
    EXPECT_EQ(p->bitemno, u"01");
    EXPECT_EQ(p->open, Decimal(9500));
    // An answer that does not hold the columns, be it another word or a text cut short, reads as
    // no pick and not as a slip with blank fields.
    EXPECT_FALSE(readAdvancePick(u"NOSHOW"_s));
    EXPECT_FALSE(readAdvancePick(u"B1"_s));
}

// Runs each test against a fresh store on either back end. The helpers put rows in directly, while
// the functions under test work on cursors with buffered edits. Results are then read back by SQL,
// so that a test sees what was stored and not what a cursor still holds.
class Loans : public payroll::test::LoanStoreTest {
protected:
    void seed() override
    {
        // The numbers have to be set up before fromRun reads them, because the settings are taken
        // from the run at that moment.
        loanNumbers(ui);
        s = LoanSettings::fromRun();
        for (const char *e : {"E1", "E2", "E3"})
            insert("SALES", {{"salesno", e}});
    }
    // The name must be a known view that opens, as both results are dereferenced at once. A null
    // QString as the parameter gives a line view with no rows, which is how a new slip starts.
    // Table buffering holds the edits in the cursor until a save writes them.
    db::Cursor view(const char *name, const QVariant &p = {}, db::Database *on = nullptr)
    {
        auto c = *(on ? on : db)->openView(*db::findView(QString::fromLatin1(name)), p);
        c.buffering = db::Buffering::Table;
        return c;
    }
    // Writes the line past saveAdvance and its checks, so a test can set up states a save would
    // refuse, such as 600 repaid on an advance of 500. No SALBW header is written; a test that
    // opens or deletes the advance slip inserts one itself.
    void advanceLine(const char *tradeno, const char *salesno, const char *bitemno, int bw, int bk = 0,
                     const char *remark = "")
    {
        insert("SABWITEM", {{"tradeno", tradeno}, {"salesno", salesno}, {"bitemno", bitemno}, {"bwprice", num(bw)},
                            {"bkprice", num(bk)}, {"remark", QString::fromUtf8(remark)}});
    }
    // Several lines may share one key; the record order makes this read the first one inserted. A
    // missing line or a failed query gives the invalid value, which keeps it apart from a line
    // with nothing repaid.
    Decimal repaid(const char *tradeno, const char *salesno, const char *bitemno = "01")
    {
        const auto c = db->query(u"SELECT bkprice FROM \"SABWITEM\" WHERE tradeno = ? AND salesno = ? AND bitemno = ? "
                                 "ORDER BY \"_recno\""_s,
                                 {tradeno, salesno, bitemno});
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal::invalid();
    }
    // Reads the first value of the first row as a whole number, so it serves for stored totals as
    // well as for COUNT(*). The value may arrive as a decimal or as a plain integer depending on
    // the query, hence the two conversions. -1 stands for a failed query or no row.
    int count(const QString &sql, const QVariantList &p = {})
    {
        const auto c = db->query(sql, p);
        if (!c || c->rowCount() == 0)
            return -1;
        const Decimal d = Decimal::fromVariant(c->value(0));
        return d.isValid() ? d.toString(0).toInt() : c->value(0).toInt();
    }
    // One repayment line. The first three values together name the advance line it pays off; bwno
    // is the tradeno of that advance slip.
    struct Pay {
        const char *bwno, *salesno, *bitemno;
        int amount;
    };
    // Lines are added after those already in the cursor, so repeated calls build up one slip.
    static void addLines(db::Cursor &l, std::initializer_list<Pay> pays)
    {
        for (const Pay &p : pays) {
            l.appendBlank();
            l.setValue(u"bwno", QString::fromLatin1(p.bwno));
            l.setValue(u"salesno", QString::fromLatin1(p.salesno));
            l.setValue(u"bitemno", QString::fromLatin1(p.bitemno));
            l.setValue(u"saleprice", num(p.amount));
        }
    }
    // A new repayment slip of the lines, dated `date`, way `givetype`.
    LoanSave repay(std::initializer_list<Pay> pays, int givetype = 2, const QDate &date = QDate(2026, 1, 15),
                   db::Database *on = nullptr)
    {
        // With `on` given, both cursors and the save use that connection instead of the fixture's.
        // The header's tradeno is left blank for the save to number, and an empty list of lines
        // gives a slip with a header alone.
        db::Cursor h = view("SALBK_V", {}, on), l = view("SABKITEM_V", QString(), on);
        h.appendBlank();
        h.setValue(u"tradedate", date);
        h.setValue(u"givetype", num(givetype));
        addLines(l, pays);
        return saveRepayment(on ? *on : *db, s, h, l, true);
    }
    // The stored repayment slip `no` opened for an edit.
    std::pair<db::Cursor, db::Cursor> open(const QString &no, const char *header = "SALBK_V",
                                           const char *lines = "SABKITEM_V")
    {
        // The header cursor is returned standing on the slip, and that position is what tells a
        // later save or delete which slip is meant. The lines are loaded at this moment, so
        // whatever is stored afterwards is not in them.
        db::Cursor h = view(header);
        EXPECT_TRUE(h.locate([&](const db::Cursor &c) { return c.text(u"tradeno").trimmed() == no; })) << no.toStdString();
        return {h, view(lines, no)};
    }
    UiEnv ui;
    // A snapshot of the run's settings: after a flag is changed it has to be read again, or the
    // saves go on using the old rule.
    LoanSettings s;
};

TEST_P(Loans, NumbersPreviewAndTakeAtSave)
{
    // Two proposals in a row give the same number, because the counter moves when a slip is saved
    // and not when a number is shown.
    EXPECT_EQ(*proposeAdvanceNumber(*db, s), u"B00012");
    EXPECT_EQ(*proposeAdvanceNumber(*db, s), u"B00012") << "a preview takes nothing";
    db::Cursor h = view("SALBW_V"), l = view("SABWITEM_V", QString());
    h.appendBlank();
    h.setValue(u"tradedate", QDate(2026, 1, 5));
    l.appendBlank();
    l.setValue(u"salesno", u"E1"_s);
    l.setValue(u"bitemno", u"01"_s);
    l.setValue(u"bwprice", num(500));
    // Neither the header's number nor the line's number and date were set. The save takes the
    // number from the counter and copies it and the slip's date to the line, which the query below
    // finds under both.
    const LoanSave r = saveAdvance(*db, s, h, l, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.tradeno, u"B00012");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = 'B00012' AND tradedate = '20260105'"_s), 1);
    EXPECT_EQ(*proposeAdvanceNumber(*db, s), u"B00013");

    // Typed numbers: the counter stays, a stored number is refused in the save.
    ui.flag(391, "1");
    s = LoanSettings::fromRun();
    db::Cursor h2 = view("SALBW_V"), l2 = view("SABWITEM_V", QString());
    h2.appendBlank();
    h2.setValue(u"tradeno", u"B00012"_s);
    // The number B00012 is already taken by the slip above. The check belongs to the save itself,
    // and a refusal leaves the cursors as they were.
    const LoanSave dup = saveAdvance(*db, s, h2, l2, true);
    EXPECT_FALSE(dup.ok);
    EXPECT_EQ(dup.message, u"S此編號已存在檔內");
    EXPECT_EQ(h2.text(u"tradeno"), u"B00012") << "the edits stay";
    // The same cursors are saved again with another number, so a refused save must leave the
    // header still pending as a new row. The slip has no lines, which is allowed.
    h2.setValue(u"tradeno", u"X1"_s);
    EXPECT_TRUE(saveAdvance(*db, s, h2, l2, true).ok);
    // Saving X1 did not touch the counter: the proposal is B00013, as it was before the typed
    // numbers.
    EXPECT_EQ(*proposeAdvanceNumber(*db, s), u"B00013");

    // Repayments count on a letter and counter of their own, so the advances saved above leave the
    // first one at K00001.
    EXPECT_EQ(*proposeRepaymentNumber(*db, s), u"K00001");
    ASSERT_TRUE(repay({}).ok);
    EXPECT_EQ(*proposeRepaymentNumber(*db, s), u"K00002");
}

TEST_P(Loans, AdvanceFillReplacesTheLinesWithWorkingEmployees)
{
    // E4 lies within the range asked for below but has a leaving date; E5 is employed but lies
    // beyond it. Neither may appear in the filled lines.
    insert("SALES", {{"salesno", "E4"}, {"leftdate", QDate(2025, 12, 31)}});
    insert("SALES", {{"salesno", "E5"}});
    db::Cursor l = view("SABWITEM_V", QString());
    EXPECT_FALSE(advanceFillAsks(l));
    l.appendBlank();
    EXPECT_FALSE(advanceFillAsks(l)) << "a first line without an employee is replaced without asking";
    l.appendBlank();
    l.setValue(u"salesno", u"E9"_s);
    // The question hangs on the first line alone: E9 on the second line does not bring it up.
    EXPECT_FALSE(advanceFillAsks(l));
    // The range E2 to E4 takes in both its ends. The two lines from before are gone afterwards, so
    // the row count equals the number filled.
    EXPECT_EQ(*fillAdvanceEmployees(*db, l, u"E2"_s, u"E4"_s), 2);
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.text(u"salesno"), u"E2");
    l.goTo(1);
    EXPECT_EQ(l.text(u"salesno"), u"E3") << "the leaver E4 is skipped";
    EXPECT_TRUE(advanceFillAsks(l));
    // A range without employees is a success with 0 lines and still empties the slip; it does not
    // leave the old lines in place.
    EXPECT_EQ(*fillAdvanceEmployees(*db, l, u"X1"_s, u"X9"_s), 0);
    EXPECT_EQ(l.rowCount(), 0);
}

TEST_P(Loans, RepaymentsMoveTheBalances)
{
    // Two lines of one slip that differ in the employee alone, so that a repayment can be moved
    // from one to the other below.
    advanceLine("B1", "E1", "01", 10000);
    advanceLine("B1", "E2", "01", 6000);

    // new 3,000 -> 3,000; the lines keep the advance line's amounts
    const LoanSave r = repay({{"B1", "E1", "01", 3000}});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(repaid("B1", "E1"), Decimal(3000));
    // The stored repayment line holds the advance line's repaid amount with this slip counted in:
    // 0 before, 3000 after. Its date comes from the header.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABKITEM\" WHERE tradeno = ? AND bwprice = 10000 AND bkprice = 3000 "
                    "AND tradedate = '20260115'"_s,
                    {r.tradeno}),
              1);
    EXPECT_EQ(count(u"SELECT tamount FROM \"SALBK\" WHERE tradeno = ?"_s, {r.tradeno}), 3000);

    // edited 2,500 -> 2,500
    auto [h, l] = open(r.tradeno);
    // An edit replaces the slip's earlier share and does not add to it: 3000 - 3000 + 2500 = 2500.
    l.first();
    l.setValue(u"saleprice", num(2500));
    ASSERT_TRUE(saveRepayment(*db, s, h, l, false).ok);
    EXPECT_EQ(repaid("B1", "E1"), Decimal(2500));

    // re-pointed -> the old line lowered, the new one raised
    auto [h2, l2] = open(r.tradeno);
    l2.first();
    // The share has to be taken off the line named in the stored row, not the one now typed: E1
    // goes 2500 - 2500 = 0 and E2 goes 0 + 2500.
    l2.setValue(u"salesno", u"E2"_s);
    ASSERT_TRUE(saveRepayment(*db, s, h2, l2, false).ok);
    EXPECT_EQ(repaid("B1", "E1"), Decimal(0));
    EXPECT_EQ(repaid("B1", "E2"), Decimal(2500));

    // two lines on one advance line both count
    const LoanSave two = repay({{"B1", "E1", "01", 1000}, {"B1", "E1", "01", 500}});
    ASSERT_TRUE(two.ok) << two.message.toStdString();
    EXPECT_EQ(repaid("B1", "E1"), Decimal(1500));

    // deleted -> 0
    auto [h3, l3] = open(r.tradeno);
    // The header alone is passed, so the delete finds the slip's lines in the store. It gives back
    // 2500 on E2 and leaves the other slip's 1500 on E1 alone.
    ASSERT_TRUE(deleteRepayment(*db, h3).ok);
    EXPECT_EQ(repaid("B1", "E2"), Decimal(0));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABKITEM\" WHERE tradeno = ?"_s, {r.tradeno}), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SALBK\" WHERE tradeno = ?"_s, {r.tradeno}), 0);
}

TEST_P(Loans, RefusedRepaymentsStoreNothing)
{
    advanceLine("B1", "E1", "01", 10000, 0);
    // Leaves 10000 - 6000 = 4000 open, the limit the cases below run against.
    const LoanSave first = repay({{"B1", "E1", "01", 6000}});
    ASSERT_TRUE(first.ok);
    struct Case {
        // A vector, as some cases need two lines. In the second case 3000 and 1001 each fit into
        // 4000 but together make 4001, so the check has to sum the lines of one key. A line
        // without an employee has no key to report and is named by its position.
        std::vector<Pay> pays;
        int givetype;
        const char *message;
    } cases[] = {
        {{{"B1", "E1", "01", 4001}}, 2, "S還款金額超過未還金額 4000!預支單號:B1 員工代號:E1 科目:01"},
        {{{"B1", "E1", "01", 3000}, {"B1", "E1", "01", 1001}}, 1, "S還款金額超過未還金額 4000!預支單號:B1 員工代號:E1 科目:01"},
        {{{"B1", "E1", "01", -1}}, 2, "S還款金額不可為負數!預支單號:B1 員工代號:E1 科目:01"},
        {{{"B1", "E1", "01", 100}}, 0, "S請選擇歸還方式(獨立歸還或合併薪資)!"},
        {{{"B1", "", "", 100}}, 2, "S第1筆有還款金額而無員工代號,請先選擇預支單!"},
        {{{"B9", "E1", "01", 100}}, 2, "S無此預支資料,不可還款!預支單號:B9 員工代號:E1 科目:01"},
    };
    for (const Case &c : cases) {
        db::Cursor h = view("SALBK_V"), l = view("SABKITEM_V", QString());
        h.appendBlank();
        h.setValue(u"givetype", num(c.givetype));
        // addLines takes an initializer list, which a vector does not convert to, so the lines go
        // in one by one.
        for (const Pay &p : c.pays)
            addLines(l, {p});
        const LoanSave r = saveRepayment(*db, s, h, l, true);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(l.rowCount(), int(c.pays.size())) << "the lines stay as typed";
    }
    EXPECT_EQ(repaid("B1", "E1"), Decimal(6000));
    // One header is left, that of the first slip: a refused save must not leave a header without
    // lines behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SALBK\""_s), 1);

    // This slip's stored amount is given back before the check: 6,000 -> 10,000 fits.
    auto [h, l] = open(first.tradeno);
    l.first();
    l.setValue(u"saleprice", num(10000));
    // The check sees 10000 - (6000 - 6000) = 10000 open. Without giving back the slip's own 6000
    // first, just 4000 would seem open and a valid edit would be refused.
    const LoanSave all = saveRepayment(*db, s, h, l, false);
    EXPECT_TRUE(all.ok) << all.message.toStdString();
    EXPECT_EQ(repaid("B1", "E1"), Decimal(10000));
}

TEST_P(Loans, ARepaymentDeleteThatWouldLeaveLessThanZeroRepaidIsRefused)
{
    advanceLine("B1", "E1", "01", 10000);
    const LoanSave r = repay({{"B1", "E1", "01", 3000}});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The advance line lowered behind the slip's back: taking 3,000 off 1,000 would go below zero.
    ASSERT_TRUE(db->exec(u"UPDATE \"SABWITEM\" SET bkprice = 1000 WHERE tradeno = 'B1'"_s));
    auto [h, l] = open(r.tradeno);
    // 1000 - 3000 would be -2000. The refusal covers the whole delete: the balance stays at 1000
    // and the slip's line stays stored.
    const LoanSave gone = deleteRepayment(*db, h);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, u"S已還金額將小於零,不可刪除!預支單號:B1 員工代號:E1 科目:01"_s);
    EXPECT_EQ(repaid("B1", "E1"), Decimal(1000));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABKITEM\" WHERE tradeno = ?"_s, {r.tradeno}), 1);
}

TEST_P(Loans, AFailedWriteChangesNoBalance)
{
    advanceLine("B1", "E1", "01", 10000);
    const LoanSave first = repay({{"B1", "E1", "01", 1000}});
    ASSERT_TRUE(first.ok);
    // Just the repayment lines refuse writes; changes to SABWITEM still go through. The balances
    // below therefore hold because the save and the delete undo the whole transaction, whichever
    // step came first. The block stays on for the delete further down.
    ASSERT_TRUE(db::test::refuseWrites(*db, u"loanfail"_s, u"SABKITEM"_s, {u"INSERT"_s, u"DELETE"_s}));
    const LoanSave bad = repay({{"B1", "E1", "01", 2000}});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, u"S存檔不成功,請重存!");
    EXPECT_EQ(repaid("B1", "E1"), Decimal(1000));
    auto [h, l] = open(first.tradeno);
    const LoanSave gone = deleteRepayment(*db, h);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, u"S刪除不成功,請重來!");
    EXPECT_EQ(repaid("B1", "E1"), Decimal(1000));
    // One header proves both halves: the failed save left none behind, and the failed delete did
    // not remove the first slip's.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SALBK\""_s), 1);
}

TEST_P(Loans, TheAdvanceWindowNeverWritesWhatIsRepaid)
{
    advanceLine("B1", "E1", "01", 10000);
    advanceLine("B1", "E2", "01", 4000);
    insert("SALBW", {{"tradeno", "B1"}});
    // Loaded before the repayment below, so these lines go on showing 0 repaid for E1 while the
    // store already says 3000.
    auto [h, l] = open(u"B1"_s, "SALBW_V", "SABWITEM_V");
    // A repayment saved while the advance slip is being edited survives its save.
    ASSERT_TRUE(repay({{"B1", "E1", "01", 3000}}).ok);
    l.first();
    l.setValue(u"bwprice", num(12000));
    l.setValue(u"bkprice", num(0));   // never typed; any change here is not written
    l.appendBlank();
    l.setValue(u"salesno", u"E3"_s);
    l.setValue(u"bitemno", u"01"_s);
    l.setValue(u"bwprice", num(700));
    l.setValue(u"bkprice", num(99));
    ASSERT_TRUE(saveAdvance(*db, s, h, l, false).ok);
    EXPECT_EQ(repaid("B1", "E1"), Decimal(3000));
    EXPECT_EQ(repaid("B1", "E3"), Decimal(0)) << "new lines start at 0";
    // 12000 for the edited line, 4000 for the untouched one and 700 for the new one. The repaid
    // total is 3000, taken from the stored lines and not from the 0 and 99 set in the cursor.
    EXPECT_EQ(count(u"SELECT tbwprice FROM \"SALBW\" WHERE tradeno = 'B1'"_s), 16700);
    EXPECT_EQ(count(u"SELECT tbkprice FROM \"SALBW\" WHERE tradeno = 'B1'"_s), 3000);

    // A line with repayments: not deleted, not re-pointed, not below what is repaid.
    struct Case {
        // The change made to E1's line, which has 3000 repaid. The last case goes one below that,
        // 2999, to mark the limit.
        std::function<void(db::Cursor &)> edit;
        const char *message;
    } cases[] = {
        {[](db::Cursor &c) { c.markDeleted(); }, "S此預支資料已有還款,不可刪除!預支單號:B1 員工代號:E1 科目:01"},
        {[](db::Cursor &c) { c.setValue(u"salesno", u"E3"_s); },
         "S此預支資料已有還款,不可更改員工或科目!預支單號:B1 員工代號:E1 科目:01"},
        {[](db::Cursor &c) { c.setValue(u"bitemno", u"02"_s); },
         "S此預支資料已有還款,不可更改員工或科目!預支單號:B1 員工代號:E1 科目:01"},
        {[](db::Cursor &c) { c.setValue(u"bwprice", num(2999)); },
         "S預支金額不可小於已還金額 3000!預支單號:B1 員工代號:E1 科目:01"},
    };
    // The slip is opened anew for each case, since a refused save keeps its edits in the cursor
    // and they would carry over into the next case.
    for (const Case &c : cases) {
        auto [h2, l2] = open(u"B1"_s, "SALBW_V", "SABWITEM_V");
        ASSERT_TRUE(l2.locate([](const db::Cursor &x) { return x.text(u"salesno") == u"E1"; }));
        c.edit(l2);
        const LoanSave r = saveAdvance(*db, s, h2, l2, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // The refill replaces lines: refused while one has repayments; the slip neither.
    auto [h3, l3] = open(u"B1"_s, "SALBW_V", "SABWITEM_V");
    // The fill itself succeeds, as it changes the cursor alone. It is the save that finds E1's old
    // line, with its repayments, among the deleted ones.
    ASSERT_TRUE(fillAdvanceEmployees(*db, l3, u"E1"_s, u"E9"_s));
    EXPECT_FALSE(saveAdvance(*db, s, h3, l3, false).ok);
    auto [h4, l4] = open(u"B1"_s, "SALBW_V", "SABWITEM_V");
    const LoanSave del = deleteAdvance(*db, h4);
    EXPECT_FALSE(del.ok);
    EXPECT_TRUE(del.message.startsWith(u"S此借支單已有還款資料,不可刪除!"));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = 'B1'"_s), 3);
    // A line without repayments goes; a slip without any goes with its lines.
    auto [h5, l5] = open(u"B1"_s, "SALBW_V", "SABWITEM_V");
    // E2 has nothing repaid, so its line may go even though E1's line on the same slip has
    // repayments. The rule is kept for each line; deleting the whole slip asks it of all its
    // lines.
    ASSERT_TRUE(l5.locate([](const db::Cursor &x) { return x.text(u"salesno") == u"E2"; }));
    l5.markDeleted();
    ASSERT_TRUE(saveAdvance(*db, s, h5, l5, false).ok);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = 'B1'"_s), 2);
    insert("SALBW", {{"tradeno", "B2"}});
    advanceLine("B2", "E1", "01", 100);
    auto [h6, l6] = open(u"B2"_s, "SALBW_V", "SABWITEM_V");
    ASSERT_TRUE(deleteAdvance(*db, h6).ok);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = 'B2'"_s), 0);
}

TEST_P(Loans, RepaymentFills)
{
    // Put in before B1, yet it comes out second below: the fill orders its lines by slip number
    // and not by the order they were stored.
    advanceLine("B2", "E2", "01", 10000, 0, "#3000#");
    advanceLine("B1", "E1", "01", 2000, 0, "#3000#");
    advanceLine("B1", "E3", "02", 500, 500);   // settled
    advanceLine("B1", "E3", "03", 500, 600);   // over-repaid: not proposed
    advanceLine("B1", "E1", "01", 9999);       // a second line of one key: never reached
    db::Cursor l = view("SABKITEM_V", QString());
    EXPECT_FALSE(repaymentFillAsks(l));
    // Two of the five lines are proposed, B1/E1 with 2000, as the instalment of 3000 is capped by
    // what is open, and B2/E2 with 3000. The repeated key must not give a second line, because a
    // repayment finds its advance line by that key.
    EXPECT_EQ(*fillAllOpen(*db, l), 2);
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.text(u"bwno"), u"B1");
    EXPECT_EQ(Decimal::fromVariant(l.value(u"saleprice")), Decimal(2000));
    EXPECT_EQ(l.text(u"remark"), u"#3000#");
    l.goTo(1);
    EXPECT_EQ(l.text(u"salesno"), u"E2");
    EXPECT_EQ(Decimal::fromVariant(l.value(u"saleprice")), Decimal(3000));
    EXPECT_TRUE(repaymentFillAsks(l));

    // Replaces the lines of the earlier fill with the open lines of B1, where E1's is the one
    // left.
    EXPECT_EQ(*fillFromAdvance(*db, l, u"B1"_s), 1);
    ASSERT_EQ(l.rowCount(), 1);
    EXPECT_EQ(Decimal::fromVariant(l.value(u"saleprice")), Decimal(0)) << "the single-slip fill leaves the amount";

    // A typed slip number: one open line fills it, several ask for the pick.
    struct Case {
        const char *no;
        TypedAdvance result;
        const char *salesno;
    } cases[] = {{"B2", TypedAdvance::Filled, "E2"}, {"B9", TypedAdvance::NotFound, ""}};
    // A number that is not found leaves the line's employee blank, so a wrong number does not half
    // fill the line.
    for (const Case &c : cases) {
        db::Cursor t = view("SABKITEM_V", QString());
        t.appendBlank();
        EXPECT_EQ(typeAdvanceNumber(*db, t, QString::fromLatin1(c.no)), c.result) << c.no;
        EXPECT_EQ(t.text(u"salesno"), QString::fromLatin1(c.salesno));
    }
    // A second open line on B2 makes the number ambiguous: the same entry that filled the line
    // above now asks for a pick.
    advanceLine("B2", "E3", "01", 100);
    db::Cursor t = view("SABKITEM_V", QString());
    t.appendBlank();
    EXPECT_EQ(typeAdvanceNumber(*db, t, u"B2"_s), TypedAdvance::Several);
}

TEST_P(Loans, SubjectsRefuseDuplicateCodes)
{
    db::Cursor b = view("BITEM_V");
    // The blank code stands between the two equal ones: it must neither hide the duplicate nor
    // count as a code.
    for (const char *code : {"01", "", "01"}) {
        b.appendBlank();
        b.setValue(u"bitemno", QString::fromLatin1(code));
    }
    const LoanSave dup = saveSubjects(*db, b);
    EXPECT_FALSE(dup.ok);
    EXPECT_EQ(dup.message, u"S科目代號重複:01,請修改後再存檔!");
    EXPECT_EQ(b.rowCount(), 3) << "the edits stay";
    // Rows count from 0, so this is the third line, the second "01". The same cursor is saved
    // again after the refusal.
    b.goTo(2);
    b.setValue(u"bitemno", u"02"_s);
    ASSERT_TRUE(saveSubjects(*db, b).ok);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM \"BITEM\""_s), 2) << "the blank code dropped";
}

TEST_P(Loans, ThePayrollRunDeductsMergedRepaymentsOfItsPeriod)
{
    // The loan fixture does not create these tables. They are made, and left empty, before the
    // payroll inputs are loaded.
    for (const char *t : {"SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "QTY", "QTITEM", "WKDITEM",
                          "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "LABOR", "HEALTH", "RETLAB", "TAX"})
        ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    advanceLine("B1", "E1", "01", 100000);
    // The first and the last day of the period both count, which gives 1000 + 200 = 1200 in the
    // run.
    ASSERT_TRUE(repay({{"B1", "E1", "01", 1000}}, 2, QDate(2026, 1, 1)).ok);
    ASSERT_TRUE(repay({{"B1", "E1", "01", 200}}, 2, QDate(2026, 1, 31)).ok);
    ASSERT_TRUE(repay({{"B1", "E1", "01", 30}}, 1, QDate(2026, 1, 20)).ok);   // repaid separately
    ASSERT_TRUE(repay({{"B1", "E1", "01", 4}}, 2, QDate(2026, 2, 1)).ok);     // next period
    ASSERT_TRUE(repay({{"B1", "E1", "01", 5}}, 2, QDate(2025, 12, 31)).ok);   // last period
    // Each of the five slips lowers what is owed, whatever its date or way of repayment: 1000 +
    // 200 + 30 + 4 + 5. The narrower choice belongs to the payroll run.
    EXPECT_EQ(repaid("B1", "E1"), Decimal(1239));
    PaySettings settings;
    settings.nMd = Decimal(30);
    RunValues run;
    run.bdayno = QDate(2026, 1, 1);
    run.edayno = QDate(2026, 1, 31);
    run.pmonth = u"202601"_s;
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    EXPECT_EQ(in->sources[u"E1"_s].tbwprice, Decimal(1200));
}

// Two stations as processes repaying one advance line at the same time.
TEST_P(Loans, ConcurrentRepaymentsAddUp)
{
    // A1 and A2 are large enough never to be used up, so each slip on them has to succeed. A3 with
    // 150 has room for one repayment of 100 and not for two.
    advanceLine("A1", "E1", "01", 1000000);
    advanceLine("A2", "E1", "01", 1000000);
    advanceLine("A3", "E1", "01", 150);
    constexpr int perStation = 60;
    // Each station is a process of its own that runs the test LoanStation.Repay, so the saves meet
    // in the database and share no memory.
    qevra::test::StationProcesses run(u"LoanStation.Repay"_s, settings());
    run.setEnv(u"QEVRA_LOAN_COUNT"_s, QString::number(perStation));
    ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
    QSet<QString> numbers;
    int refused = 0;
    for (int i = 0; i < 2; ++i)
        for (const QString &line : run.lines(i)) {
            if (line == u"refused")
                ++refused;
            else
                numbers.insert(line);
        }
    // 60 slips from each station and the one accepted slip on A3 make 121. The set drops equal
    // numbers, so a number given out twice would show as a smaller size.
    EXPECT_EQ(numbers.size(), 2 * perStation + 1);
    EXPECT_EQ(refused, 1) << "together over the balance: one of the two is refused";
    // Each slip puts 10 on A1 and 10 on A2, on one line or as 5 + 5, so 120 slips come to 1200 on
    // each. A lost update would leave less.
    EXPECT_EQ(repaid("A1", "E1"), Decimal(2 * perStation * 10));
    EXPECT_EQ(repaid("A2", "E1"), Decimal(2 * perStation * 10));
    EXPECT_EQ(repaid("A3", "E1"), Decimal(100));
}

TEST(LoanStation, Repay)
{
    // Empty in an ordinary run of the test program, where the test skips itself; set when the
    // parent test starts it as a station.
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of ConcurrentRepaymentsAddUp";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    LoanSettings s;
    // The settings are built by hand in this process, since the fixture's seed does not run here.
    s.repayLetter = u"K"_s;
    const int n = me->env(u"QEVRA_LOAN_COUNT"_s).toInt();
    const bool odd = me->index() % 2 == 1;
    auto slip = [&](std::initializer_list<std::tuple<const char *, int>> pays) {
        auto h = *db->openView(*db::findView(u"SALBK_V"));
        auto l = *db->openView(*db::findView(u"SABKITEM_V"), QString());
        h.buffering = l.buffering = db::Buffering::Table;
        h.appendBlank();
        h.setValue(u"givetype", QVariant::fromValue(Decimal(2)));
        for (const auto &[no, amount] : pays) {
            l.appendBlank();
            l.setValue(u"bwno", QString::fromLatin1(no));
            l.setValue(u"salesno", u"E1"_s);
            l.setValue(u"bitemno", u"01"_s);
            l.setValue(u"saleprice", QVariant::fromValue(Decimal(amount)));
        }
        return saveRepayment(*db, s, h, l, true);
    };
    // All preparation is done before this point, so that the stations begin saving together and
    // really overlap.
    ASSERT_TRUE(me->waitForGo());
    // One slip each over the small advance: 100 of 150 fits once.
    const LoanSave big = slip({{"A3", 100}});
    // The parent reads these lines back: one slip number each, or exactly this word, which it
    // compares against.
    me->write(big.ok ? big.tradeno : u"refused"_s);
    for (int i = 0; i < n; ++i) {
        // Opposite orders of the two advance lines on the two stations.
        const LoanSave r = odd ? slip({{"A2", 5}, {"A1", 10}, {"A2", 5}}) : slip({{"A1", 5}, {"A2", 10}, {"A1", 5}});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        me->write(r.tradeno);
    }
}

// Gives the TEST_P bodies their back end parameter. The plain TESTs above need no store and do not
// depend on it.
QEVRA_UI_BOTH_BACKENDS(Loans);

} // namespace
