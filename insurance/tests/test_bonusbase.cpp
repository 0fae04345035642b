// The accumulated bonus base on both back ends: the opening list's save,
// zeroing, default list, recalculation, bring-in and import, and the
// period update with the end of the period in the merged store.
#include "database/database.h"
#include "database/oplog.h"
#include "insurance/bonusbase.h"
#include "insurance/premiumsettings.h"
#include "insurance/tests/premiumfixture.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "runtime/storechanges.h"
#include "testsupport/testenv.h"

#include <QDir>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;

namespace {

// Each test starts from three employees with a base of 1,000, month 011212 and date 31 December
// 2023. The expected sums below build on these values, so changing the seed changes nearly every
// check.
class Bonus : public PremiumStore {
protected:
    void seed() override
    {
        tables({"BPBONUS"});
        // A fatal assertion only returns from this function. A derived seed therefore has to look
        // at HasFatalFailure before it goes on, as BonusUpdate does.
        ASSERT_TRUE(db::Crtkvlog(*db));
        for (const char *no : {"A001", "A002", "A003"})
            insert("SALES", {{"salesno", no}, {"salesname", QStringLiteral("員工") + QLatin1String(no)},
                             {"bonuspay", dv(1000)}, {"pmonth", "011212"}, {"bonusdate", QDate(2023, 12, 31)},
                             {"deptno", "D1"}, {"startdate", QDate(2020, 1, 2)}, {"salarytype", dv(1)},
                             {"salaryb", dv(40000)}});
    }
    // Reads the table itself, so the checks see what was written and not what a call reported.
    Decimal bonus(const char *no)
    {
        return number(u"SELECT bonuspay FROM \"SALES\" WHERE salesno = ?"_s, {QString::fromLatin1(no)});
    }
    QString field(const char *f, const char *no)
    {
        // A column name can't be bound as a parameter, so it is put into the statement as text;
        // the employee code is bound. Dates come back as eight digits, for example 20240131, and a
        // cleared field as an empty text.
        return text(QStringLiteral("SELECT %1 FROM \"SALES\" WHERE salesno = ?").arg(QLatin1String(f)), {QString::fromLatin1(no)});
    }
    // Sets just the code and the amount. Name, department and start date stay empty, so where they
    // appear later they were taken from SALES.
    static BonusRow row(const char *no, int amount)
    {
        BonusRow r;
        r.salesno = QString::fromLatin1(no);
        r.bonuspay = Decimal(amount);
        return r;
    }
};

TEST_P(Bonus, SaveSetsTheListedEmployeesAndCopiesEveryone)
{
    // A 0 row and an unknown code change nothing; a later duplicate wins.
    const BonusWrite w = BonusBase::save(*db, {row("A001", 5000), row("A002", 0), row("Z999", 7000), row("A001", 6000)},
                                         u"011301"_s, QDate(2024, 1, 31));
    ASSERT_TRUE(w.ok) << w.message.toStdString();
    EXPECT_EQ(bonus("A001"), Decimal(6000));
    EXPECT_EQ(field("pmonth", "A001"), u"011301");
    EXPECT_EQ(field("bonusdate", "A001"), u"20240131");
    EXPECT_EQ(bonus("A002"), Decimal(1000));
    EXPECT_EQ(field("pmonth", "A002"), u"011212");
    // The copies hold the values from before this save, and for all employees, listed or not: A001
    // now has 6,000 but its bonuspay0 is the seeded 1,000.
    for (const char *no : {"A001", "A002", "A003"}) {
        EXPECT_EQ(number(u"SELECT bonuspay0 FROM \"SALES\" WHERE salesno = ?"_s, {QString::fromLatin1(no)}), Decimal(1000)) << no;
        EXPECT_EQ(field("pmonth0", no), u"011212");
        EXPECT_EQ(field("bonusdate0", no), u"20231231");
    }
    // Only the bonus fields are written: another station's salary stands.
    EXPECT_EQ(number(u"SELECT salaryb FROM \"SALES\" WHERE salesno = 'A001'"_s), Decimal(40000));

    // Zeroing: each row with an amount; a 0 row leaves its employee alone.
    const BonusWrite z = BonusBase::zero(*db, {row("A001", 1), row("A003", 0)});
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(bonus("A001"), Decimal());
    EXPECT_EQ(field("pmonth", "A001"), u"");
    EXPECT_EQ(field("bonusdate", "A001"), u"");
    EXPECT_EQ(bonus("A003"), Decimal(1000));
    // Zeroing refreshes the copies first, so bonuspay0 moves from 1,000 to the 6,000 of the save
    // above.
    EXPECT_EQ(number(u"SELECT bonuspay0 FROM \"SALES\" WHERE salesno = 'A001'"_s), Decimal(6000));

    // An empty list writes nothing, the copies neither.
    const BonusWrite e = BonusBase::save(*db, {BonusRow{}}, u"x"_s, QDate());
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.message, u"S 無員工資料代入，請選擇員工資料!");
    EXPECT_EQ(number(u"SELECT bonuspay0 FROM \"SALES\" WHERE salesno = 'A001'"_s), Decimal(6000));
}

TEST_P(Bonus, AFailedSaveRollsEverythingBack)
{
    // The callback returning false makes the write fail on purpose, after which save has to report
    // the failure and leave SALES as it was.
    const BonusWrite w = BonusBase::save(*db, {row("A001", 5000)}, u"011301"_s, QDate(2024, 1, 31),
                                         [](db::Database &) { return false; });
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.message.startsWith(u"S存檔不成功,請重存!"));
    EXPECT_EQ(bonus("A001"), Decimal(1000));
    // The seed gives bonuspay0 no value, so reading zero here shows that the copies did not
    // survive the failure either. With the copies kept it would be 1,000.
    EXPECT_EQ(number(u"SELECT bonuspay0 FROM \"SALES\" WHERE salesno = 'A001'"_s), Decimal());
}

TEST_P(Bonus, ABigListStaysFewStatements)
{
    std::vector<BonusRow> list;
    // The amounts run from 1 to 1000 over three codes in turn. The last row, k = 999, falls to
    // A001 with 1000; k = 997 gives A002 its 998 and k = 998 gives A003 its 999.
    for (int k = 0; k < 1000; ++k)
        list.push_back(row(k % 3 == 0 ? "A001" : (k % 3 == 1 ? "A002" : "A003"), k + 1));
    // Clears the count of the statements that the seed needed, so the limit below applies to the
    // save alone.
    db->resetStatements();
    ASSERT_TRUE(BonusBase::save(*db, list, u"m"_s, QDate(2024, 1, 31)).ok);
    EXPECT_LE(db->statements().update, 2) << "copies and one batch of three employees";
    EXPECT_EQ(bonus("A001"), Decimal(1000));   // the last of each code wins
    EXPECT_EQ(bonus("A002"), Decimal(998));
    EXPECT_EQ(bonus("A003"), Decimal(999));
}

TEST_P(Bonus, DefaultListAndRecalculation)
{
    // A list that opens with a blank row is refused as having no data, even though its second row
    // names A001.
    const BonusWrite none = BonusBase::storeDefault(*db, {BonusRow{}, row("A001", 5)}, u"m"_s, QDate());
    EXPECT_EQ(none.message, u"W無資料可以存取");
    BonusRow noted = row("A001", 5000);
    noted.deptno = QStringLiteral("D1");
    noted.note = QStringLiteral("期初");
    ASSERT_TRUE(BonusBase::storeDefault(*db, {noted, row("A002", 300)}, u"011301"_s, QDate(2024, 1, 31)).ok);
    // The second call replaces the stored list, so A002's 300 is gone. The recalculation below
    // depends on this: it gives A002 the sum of the period with no opening amount.
    ASSERT_TRUE(BonusBase::storeDefault(*db, {noted}, u"011301"_s, QDate(2024, 1, 31)).ok) << "rewritten whole";
    std::vector<BonusRow> loaded = BonusBase::loadDefault(*db);
    ASSERT_EQ(loaded.size(), 1u);
    // The stored row carried neither a name nor a start date; both come from the employee's SALES
    // record.
    EXPECT_EQ(loaded[0].salesname, u"員工A001");
    EXPECT_EQ(loaded[0].startdate, QDate(2020, 1, 2));
    EXPECT_EQ(loaded[0].deptno, u"") << "the department and the note are stored empty";
    EXPECT_EQ(loaded[0].note, u"");
    EXPECT_EQ(loaded[0].pmonth, u"011301");

    // The item flags must be there before the recalculation, because a pay line counts through its
    // item's bonus mark. A50 is one of the marked items.
    bonusItems();
    payLine("PAYITEMA", "P1", "A001", "A50", 2000, QDate(2024, 2, 1));
    payLine("PAYITEMB", "P1", "A001", "A50", 500, QDate(2024, 2, 1));
    payLine("PAYITEMA", "P2", "A002", "A50", 700, QDate(2024, 2, 1));
    document("W1", 2, {{"A002", "A50", 100, "62"}});
    document("W2", 2, {{"A002", "A50", 9000, "65"}}, QDate(2024, 4, 10), "9A");   // not format 50
    // The four empty bounds leave the range open, so all three employees get a row, with or
    // without payments.
    RecalcRange r{QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, {}, {}};
    std::vector<BonusRow> rows = BonusBase::recalculate(*db, r, 0);
    ASSERT_EQ(rows.size(), 3u);
    // A line in PAYITEMA adds and one in PAYITEMB subtracts: 2,000 - 500 = 1,500 on top of the
    // default 5,000.
    EXPECT_EQ(rows[0].bonuspay, Decimal(6500));   // default 5,000 + 1,500
    // 700 from the pay line and 100 from document W1. The 9,000 of W2 stays out because of its
    // format.
    EXPECT_EQ(rows[1].bonuspay, Decimal(800));    // not in the default list: the period alone
    EXPECT_EQ(rows[2].bonuspay, Decimal());       // neither: a row with 0
    EXPECT_EQ(rows[2].salesname, u"員工A003");
    // With just the lower bound set, the range runs from A002 to the last employee, which leaves
    // A002 and A003.
    r.salesFrom = QStringLiteral("A002");
    EXPECT_EQ(BonusBase::recalculate(*db, r, 0).size(), 2u);
}

TEST_P(Bonus, BringInEmployeesOfTheRange)
{
    // B001 differs from the seeded employees in salary type, job and department, so each filter
    // below can single it out. B002 leaves on the very day used as today and B003 two days later,
    // which tests both sides of that limit.
    insert("SALES", {{"salesno", "B001"}, {"salarytype", dv(2)}, {"jobno", "J2"}, {"deptno", "D2"}, {"bonuspay", dv(77)}});
    insert("SALES", {{"salesno", "B002"}, {"salarytype", dv(1)}, {"leftdate", QDate(2024, 6, 1)}});
    insert("SALES", {{"salesno", "B003"}, {"salarytype", dv(1)}, {"leftdate", QDate(2024, 6, 3)}});
    BringInRange r;
    r.today = QDate(2024, 6, 1);
    // 5 takes both salary types present here, 1 and 2, while 2 takes just its own type.
    r.payKind = 5;
    // The lambda holds r by reference, so it runs with whatever the test has set last. A filter
    // must be cleared before the next one is tried, or the two would combine.
    auto codes = [&] {
        QStringList out;
        for (const BonusRow &b : BonusBase::bringIn(*db, r))
            out << b.salesno;
        return out.join(u',');
    };
    EXPECT_EQ(codes(), u"A001,A002,A003,B001,B003") << "left on or before today: out";
    r.payKind = 2;
    EXPECT_EQ(codes(), u"B001");
    r.payKind = 5;
    r.deptno = QStringLiteral("D2");
    EXPECT_EQ(codes(), u"B001");
    r.deptno.clear();
    r.jobFrom = QStringLiteral("J1");
    EXPECT_EQ(codes(), u"B001") << "a job range leaves out employees without a grade";
    r.jobFrom.clear();
    r.salesFrom = QStringLiteral("A002");
    // Both ends belong to the range, so A002 to A003 gives two employees.
    r.salesTo = QStringLiteral("A003");
    EXPECT_EQ(codes(), u"A002,A003");
    // The rows bring along the base now stored in SALES and do not start at zero.
    EXPECT_EQ(BonusBase::bringIn(*db, r)[0].bonuspay, Decimal(1000));
}

// The import needs just a file and no store, so this is a plain test that runs once and not for
// each back end.
TEST(BonusImportFile, ReadsCodesAmountsAndNotes)
{
    const QString dir = qevra::test::freshDir(QStringLiteral("bonusimport"));
    const QString path = dir + QStringLiteral("/Sales.csv");
    ASSERT_TRUE(qevra::test::writeFile(path, QStringLiteral("員工代號,累計獎金,備註說明\r\n"
                                                            "A001,\"1,234\",期初\r\n"
                                                            ",500,no code\r\n"
                                                            "  A002  ,12.5\r\n"
                                                            "A003ABCDEFGHIJ,7,x,extra\r\n")
                                                 .toUtf8()));
    BonusImport in = importBonusFile(path);
    ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
    // Four lines follow the heading and three are kept: the one with 500 has no code and is passed
    // over without an error.
    ASSERT_EQ(in.rows.size(), 3u);
    EXPECT_EQ(in.rows[0].salesno, u"A001");
    EXPECT_EQ(in.rows[0].bonuspay, Decimal(1234)) << "a quoted thousands separator";
    EXPECT_EQ(in.rows[0].note, u"期初");
    // Blanks around a code are dropped, and a row that ends after the amount is still valid.
    EXPECT_EQ(in.rows[1].salesno, u"A002");
    EXPECT_EQ(in.rows[1].bonuspay, dec("12.5"));
    // A code is cut to ten characters, so the fourteen of A003ABCDEFGHIJ become A003ABCDEF. The
    // extra fifth-line column does no harm.
    EXPECT_EQ(in.rows[2].salesno, u"A003ABCDEF");

    // The path as typed: another case is another file.
    EXPECT_EQ(importBonusFile(dir + QStringLiteral("/SALES.CSV")).error, u"S 檔案不存在,請檢查");
    // A bad amount is refused by its line.
    ASSERT_TRUE(qevra::test::writeFile(path, QByteArray("code,amount\r\nA001,100\r\nA002,abc\r\n")));
    in = importBonusFile(path);
    EXPECT_EQ(in.error, u"S第 3 行累計獎金不是數字:abc");
    // One bad amount refuses the whole file: the good row for A001 before it is not handed back
    // either.
    EXPECT_TRUE(in.rows.empty());
    // Only the heading: no rows.
    ASSERT_TRUE(qevra::test::writeFile(path, QByteArray("code,amount,note\r\n")));
    in = importBonusFile(path);
    // A file without rows is not an error here. A caller has to test rows as well as error before
    // it uses the result.
    EXPECT_TRUE(in.error.isEmpty());
    EXPECT_TRUE(in.rows.empty());

    const QString sample = writeBonusSample(dir + QStringLiteral("/docs"));
    ASSERT_FALSE(sample.isEmpty());
    // The comparison is made on raw bytes, so a changed encoding or line ending fails even if the
    // text would look the same. The path comes back with native separators and is converted first.
    EXPECT_EQ(qevra::test::readFile(QDir::fromNativeSeparators(sample)),
              QByteArray("\xad\xfb\xa4\x75\xa5\x4e\xb8\xb9,\xb2\xd6\xad\x70\xbc\xfa\xaa\xf7,\xb3\xc6\xb5\xf9\xbb\xa1\xa9\xfa\r\n"));
}

// Adds a run environment in its own folder, with a period that ended on 30 April 2024, and
// payments around May for the update to pick from.
class BonusUpdate : public Bonus {
protected:
    void seed() override
    {
        Bonus::seed();
        // If the base seed failed, its assertion has only returned from that function; without
        // this test the set-up would carry on over a half-filled store.
        if (HasFatalFailure())
            return;
        home = qevra::test::freshDir(QStringLiteral("upbonus"));
        env = std::make_unique<ScopedRunEnv>(Installation(home));
        env->Init(1);
        setNmark(*env, u"7", 120, env->dateText(QDate(2024, 4, 30)));
        // The mark has to reach the store file: the test starts a second RunEnv on the same
        // folder, and that one can learn of the period end from the file alone.
        ASSERT_TRUE(env->saveStore(RunEnv::Writer::Program));
        // Pay records: A001 twice in the period, once before it; a type-62
        // separately paid line of A002; a merged one and a type-65 one do not count.
        insert("PAY", {{"tradeno", "P1"}, {"salesno", "A001"}, {"tradedate", QDate(2024, 5, 10)}, {"tnbonus", dv(3000)}});
        // Dated on the last day of the period, so it counts: A001 gets 3,000 + 500. P0 below falls
        // on the last day of the previous period and must stay out.
        insert("PAY", {{"tradeno", "P2"}, {"salesno", "A001"}, {"tradedate", QDate(2024, 5, 31)}, {"tnbonus", dv(500)}});
        insert("PAY", {{"tradeno", "P0"}, {"salesno", "A001"}, {"tradedate", QDate(2024, 4, 30)}, {"tnbonus", dv(99999)}});
        // The 800 is on A01, an item without a bonus mark in this store, and is still counted: the
        // update goes by the line's type 62. The 900 has type 65 and is left out.
        document("W1", 2, {{"A002", "A01", 800, "62"}, {"A002", "A50", 900, "65"}}, QDate(2024, 5, 20));
        document("W2", 1, {{"A002", "A50", 7000, "62"}}, QDate(2024, 5, 20));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the environment was made after the base
        // class had prepared the store, so it goes first.
        env.reset();
        Bonus::TearDown();
    }
    QString home;
    std::unique_ptr<ScopedRunEnv> env;
};

TEST_P(BonusUpdate, AddsThePeriodAndMovesTheEnd)
{
    const UpdateRequest req{BonusBase::monthOf(QDate(2024, 5, 31)), QDate(2024, 5, 1), QDate(2024, 5, 31), {}, {}};
    // The month text holds the year counted from 1911: 2024 - 1911 = 113, followed by 05 for May.
    EXPECT_EQ(req.month, u"011305");
    RunEnv other{Installation(home)};   // another station, started before the update
    // This environment must be started before the update. The check after it then proves that a
    // running station sees the new period end.
    other.Init(1);
    EXPECT_EQ(PremiumSettings::read(other).periodStart(), QDate(2024, 5, 1));
    const BonusWrite w = BonusBase::update(*db, *env, req);
    ASSERT_TRUE(w.ok) << w.message.toStdString();
    EXPECT_EQ(w.message, u"S 存檔成功");
    EXPECT_EQ(PremiumSettings::read(other).periodStart(), QDate(2024, 6, 1)) << "without a restart";
    // 1,000 + 3,000 + 500.
    EXPECT_EQ(bonus("A001"), Decimal(4500));
    EXPECT_EQ(field("pmonth", "A001"), u"011305");
    EXPECT_EQ(field("bonusdate", "A001"), u"20240531");
    // 1,000 + 800.
    EXPECT_EQ(bonus("A002"), Decimal(1800));
    EXPECT_EQ(bonus("A003"), Decimal(1000)) << "no payment: unchanged";
    EXPECT_EQ(field("pmonth", "A003"), u"011212");
    EXPECT_EQ(number(u"SELECT bonuspay0 FROM \"SALES\" WHERE salesno = 'A003'"_s), Decimal(1000)) << "copies refreshed";
    // 120(10) in the run and in the stored file: the next period starts on 1 June.
    const QString stored = readStoredMark(Installation(home).storeFile(), u"7", 120, 10);
    EXPECT_EQ(datetext::parse(stored, env->dateMode()), QDate(2024, 5, 31));
    EXPECT_EQ(PremiumSettings::read(*env).periodStart(), QDate(2024, 6, 1));
    EXPECT_GT(number(u"SELECT COUNT(*) FROM \"SYSKVLOG\""_s), Decimal()) << "the update is logged";

    // A rerun of the same period is refused: it would add the bonuses twice.
    const BonusWrite again = BonusBase::update(*db, *env, req);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains(u"上期累計止日"));
    // So is another station's, which read its settings before the update.
    db::Database *b = station();
    ASSERT_TRUE(b);
    // Neither this connection nor this environment took part in the first update, so the refusal
    // has to rest on the stored period end.
    EXPECT_FALSE(BonusBase::update(*b, other, req).ok);
    EXPECT_EQ(bonus("A001"), Decimal(4500));
}

TEST_P(BonusUpdate, RefusalsAndAFailedWriteChangeNothing)
{
    // The start lies after the end, which is refused before anything is calculated or moved.
    UpdateRequest req{u"011305"_s, QDate(2024, 5, 31), QDate(2024, 5, 1), {}, {}};
    EXPECT_EQ(BonusBase::update(*db, *env, req).message, u"S計算期間起日不可大於止日");
    req = {u"011305"_s, QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("A002"), {}};
    // The failing callback stands in for a write error in the database.
    const BonusWrite w = BonusBase::update(*db, *env, req, [](db::Database &) { return false; });
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.message.startsWith(u"S存檔不成功,請重存!"));
    EXPECT_EQ(bonus("A002"), Decimal(1000));
    // The period end must not move when the amounts were not written. Otherwise the next run would
    // begin in June and the May bonuses would be missed. Both the value in memory and the one in
    // the file are checked.
    EXPECT_EQ(datetext::parse(getNmark(*env, u"7", 120, 10), env->dateMode()), QDate(2024, 4, 30));
    EXPECT_EQ(datetext::parse(readStoredMark(Installation(home).storeFile(), u"7", 120, 10), env->dateMode()),
              QDate(2024, 4, 30));
    // The employee range.
    ASSERT_TRUE(BonusBase::update(*db, *env, req).ok);
    // A001 has payments in May but lies below the lower bound A002, so its base stays.
    EXPECT_EQ(bonus("A001"), Decimal(1000));
    EXPECT_EQ(bonus("A002"), Decimal(1800));
}

// A parameterised suite runs through such a line. The derived fixture is a suite of its own and
// needs a line too.
QEVRA_UI_BOTH_BACKENDS(Bonus);
QEVRA_UI_BOTH_BACKENDS(BonusUpdate);

} // namespace
