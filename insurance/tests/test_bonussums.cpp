// The period sums N, the item flags and the employees' premium fields, read
// for a whole set at once on both back ends.
#include "database/database.h"
#include "insurance/bonussums.h"
#include "insurance/tests/premiumfixture.h"

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;

namespace {

// Has no seed of its own: each test inserts the rows it needs, so its sums can be followed within
// the test.
class Sums : public PremiumStore {};

TEST_P(Sums, PayAndSeparatelyPaidBonusLinesOfThePeriod)
{
    // Comes first because the sums look up the bonus mark of each line's item, and these rows
    // supply it.
    bonusItems();
    // A001: two earlier records in the period, one before it, one after it.
    payLine("PAYITEMA", "P001", "A001", "A50", 30000, QDate(2024, 1, 31));
    payLine("PAYITEMA", "P001", "A001", "A01", 40000, QDate(2024, 1, 31));   // not bonus-marked
    // A line in PAYITEMB is a deduction and lowers the sum.
    payLine("PAYITEMB", "P001", "A001", "A50", 5000, QDate(2024, 1, 31));
    payLine("PAYITEMA", "P002", "A001", "A51", 12000, QDate(2024, 6, 30));
    // This line and the next lie one day outside the year on either side. The amount is large so
    // that a wrong limit can't go unnoticed.
    payLine("PAYITEMA", "P000", "A001", "A50", 99999, QDate(2023, 12, 31));
    payLine("PAYITEMA", "P009", "A001", "A50", 99999, QDate(2025, 1, 1));
    // The copy of the flag on the line is not read: STERM says A01 is no bonus.
    insert("PAYITEMA", {{"tradeno", "P003"}, {"salesno", "A001"}, {"sitemno", "A01"}, {"price", dv(777)},
                        {"tradedate", QDate(2024, 2, 1)}, {"bonusmark", 1}});
    // Documents: separately paid counts, merged does not.
    document("W001", 2, {{"A001", "A50", 8000, "62"}, {"B001", "A50", 6000, "65"}, {"A001", "A01", 5000, "62"}});
    document("W002", 1, {{"A001", "A50", 70000, "62"}});
    payLine("PAYITEMA", "P004", "B001", "A50", 1000, QDate(2024, 3, 1));

    QString err;
    // An empty set of employees means everyone, and the two empty sets at the end leave out no
    // record and no document.
    const auto all = BonusSums::load(*db, {}, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, &err);
    ASSERT_TRUE(all) << err.toStdString();
    EXPECT_EQ(all->payPart(u"A001"_s), Decimal(30000 - 5000 + 12000));
    EXPECT_EQ(all->allowancePart(u"A001"_s), Decimal(8000));
    // 37,000 from pay and 8,000 from W001. The document's 5,000 on A01 has no bonus mark and stays
    // out.
    EXPECT_EQ(all->of(u"A001"_s), Decimal(45000));
    // 1,000 from P004 and 6,000 from W001: these sums go by the item's mark, so type 65 counts as
    // well as 62.
    EXPECT_EQ(all->of(u"B001"_s), Decimal(7000));
    // An employee without any line reads as zero and needs no special handling by the caller.
    EXPECT_EQ(all->of(u"C001"_s), Decimal());

    // The given record and document are left out; both ends of the period count.
    const auto some = BonusSums::load(*db, {u"A001"_s}, QDate(2024, 1, 31), QDate(2024, 6, 30), {u"P002"_s},
                                      {u"W001"_s}, &err);
    ASSERT_TRUE(some) << err.toStdString();
    // P001 falls on the first day of the period and gives 30,000 - 5,000. The 12,000 of P002 and
    // the 8,000 of W001 are the ones left out.
    EXPECT_EQ(some->of(u"A001"_s), Decimal(25000));
    EXPECT_EQ(some->of(u"B001"_s), Decimal()) << "not asked for";
    // A run's many numbers are left out as well as one record's.
    QSet<QString> many{u"P002"_s};
    // 601 numbers to leave out, of which P002 alone exists. The result must therefore equal the
    // one above, however the long list is handled.
    for (int k = 0; k < 600; ++k)
        many.insert(QStringLiteral("X%1").arg(k));
    const auto run = BonusSums::load(*db, {u"A001"_s}, QDate(2024, 1, 31), QDate(2024, 6, 30), many, {u"W001"_s}, &err);
    ASSERT_TRUE(run) << err.toStdString();
    EXPECT_EQ(run->of(u"A001"_s), Decimal(25000));

    // No period: refused.
    EXPECT_FALSE(BonusSums::load(*db, {}, QDate(), QDate(2024, 12, 31), {}, {}, &err));
}

TEST_P(Sums, StatementsStayFlatAsEmployeesGrow)
{
    bonusItems();
    // Returns the statement counts of one round of loading. It uses EXPECT because a fatal
    // assertion can't be used in a function that returns a value.
    auto run = [&](int employees) {
        QStringList who;
        for (int k = 0; k < employees; ++k) {
            const QString no = QStringLiteral("E%1").arg(k, 4, 10, QLatin1Char('0'));
            who << no;
            insert("SALES", {{"salesno", no}, {"healinsu", dv(30000)}, {"bonuspay", dv(1000 * k)}});
            insert("PAYITEMA", {{"tradeno", QStringLiteral("R%1").arg(k)}, {"salesno", no}, {"sitemno", "A50"},
                                {"price", dv(100 + k)}, {"tradedate", QDate(2024, 3, 1)}});
        }
        // Reset after the inserts, which grow with the number of employees and would hide what is
        // measured.
        db->resetStatements();
        QString err;
        const auto sums = BonusSums::load(*db, who, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, &err);
        const auto emps = loadPremiumEmployees(*db, who, &err);
        const auto flags = ItemFlags::load(*db, &err);
        EXPECT_TRUE(sums && emps && flags) << err.toStdString();
        // EXPECT does not stop the run, so this guard keeps an empty result from being
        // dereferenced.
        if (sums && emps) {
            // The last employee's price is 100 + employees - 1: 102 for three and 799 for 700.
            EXPECT_EQ(sums->of(who.last()), Decimal(100 + employees - 1));
            EXPECT_EQ(emps->size(), employees);
            EXPECT_EQ(emps->value(who.last()).bonuspay, Decimal(1000 * (employees - 1)));
        }
        // Taken before the deletes so that they are not counted. The deletes let the next round
        // use the same codes again.
        const db::StatementCounts n = db->statements();
        db->exec(QStringLiteral("DELETE FROM \"SALES\""));
        db->exec(QStringLiteral("DELETE FROM \"PAYITEMA\""));
        return n;
    };
    const db::StatementCounts few = run(3);
    const db::StatementCounts many = run(700);   // past the bound list: filtered in memory
    EXPECT_EQ(few.total(), 6) << "three sums, the documents brought into pay, the flags, the employees";
    // Compares the counts by kind and not just their total, so a shift between kinds would show
    // too.
    EXPECT_EQ(few, many);
}

TEST_P(Sums, FlagsAndEmployees)
{
    bonusItems();
    insert("STERM", {{"sitemno", "A60"}, {"bossadd", 1}});
    insert("SALES", {{"salesno", "A001"}, {"healinsu", dv(30300)}, {"bonuspay", dv("1234.5")}, {"ahifree", 1}});
    insert("SALES", {{"salesno", "A002"}, {"pttmark", 1}});
    QString err;
    const auto flags = ItemFlags::load(*db, &err);
    ASSERT_TRUE(flags) << err.toStdString();
    // Trailing blanks in the code do not matter, as padded codes must find their item.
    EXPECT_TRUE(flags->of(u"A50   "_s).bonusmark);
    EXPECT_FALSE(flags->of(u"A01"_s).bonusmark);
    EXPECT_TRUE(flags->of(u"A60"_s).bossadd);
    // An unknown code reads as an item with no marks.
    EXPECT_FALSE(flags->of(u"ZZZ"_s).bonusmark);
    const auto emps = loadPremiumEmployees(*db, {}, &err);
    ASSERT_TRUE(emps) << err.toStdString();
    EXPECT_TRUE(emps->value(u"A001"_s).exempt);
    EXPECT_EQ(emps->value(u"A001"_s).healinsu, Decimal(30300));
    EXPECT_EQ(emps->value(u"A001"_s).bonuspay, dec("1234.5"));
    EXPECT_TRUE(emps->value(u"A002"_s).partTimer);
}

TEST_P(Sums, ThePlacesOverStoredLines)
{
    bonusItems();
    insert("SALES", {{"salesno", "A001"}, {"healinsu", dv(30000)}, {"bonuspay", dv(100000)}});
    // An earlier record of the period, and the record being computed, already stored.
    payLine("PAYITEMA", "P1", "A001", "A50", 20000, QDate(2024, 2, 29));
    // P2 is in the store and is also built by hand below, as when a saved record is computed
    // again.
    payLine("PAYITEMA", "P2", "A001", "A50", 50000, QDate(2024, 3, 31));
    payLine("PAYITEMA", "P2", "A001", "A01", 40000, QDate(2024, 3, 31));
    PremiumSettings s;
    s.cap = Decimal(10000000);
    s.floor = Decimal(20000);
    s.rate = dec("2.11");
    s.multiple = Decimal(4);
    s.premiumItem = QStringLiteral("B90");
    QString err;
    // P2 has to be left out here, since its 50,000 enters again as the record's own bonus. Counted
    // twice, it would make the total 220,000.
    const auto sums = BonusSums::load(*db, {u"A001"_s}, QDate(2024, 1, 1), QDate(2024, 3, 31), {u"P2"_s}, {}, &err);
    const auto emps = loadPremiumEmployees(*db, {u"A001"_s}, &err);
    const auto flags = ItemFlags::load(*db, &err);
    ASSERT_TRUE(sums && emps && flags) << err.toStdString();
    EXPECT_EQ(sums->of(u"A001"_s), Decimal(20000)) << "the record's own lines left out";
    PremiumRecord r;
    r.tradeno = QStringLiteral("P2");
    r.salesno = QStringLiteral("A001");
    r.addfmt = QStringLiteral("62");
    for (const auto &[code, price] : {std::pair{"A50", 50000}, std::pair{"A01", 40000}}) {
        // The mark comes from the store, so just the 50,000 on A50 is bonus; the 40,000 on A01 is
        // part of the pay total only.
        const ItemFlag f = flags->of(QString::fromLatin1(code));
        r.additions.push_back({QString::fromLatin1(code), Decimal(price), f.bonusmark, f.bossadd});
    }
    r.amounta = Decimal(90000);
    // B 100,000 + N 20,000 + P 50,000: T 170,000, E 50,000: the whole payment.
    const RecordPremium p = recordPremium(PremiumPlace::PayWindow, s, emps->value(u"A001"_s), r, sums->of(u"A001"_s),
                                          QDate(2024, 3, 31));
    EXPECT_EQ(p.fields.totbonus, Decimal(170000));
    // Four times the insured 30,000 is 120,000, which the total of 170,000 exceeds by 50,000. At
    // 2.11 percent that is 1,055.
    EXPECT_EQ(p.fields.addhifee, Decimal(1055));
    EXPECT_EQ(p.line.amount, Decimal(1055));
    // The premium is a deduction of the record, so it also appears in the deduction total.
    EXPECT_EQ(p.totals.amountb, Decimal(1055));
}

QEVRA_UI_BOTH_BACKENDS(Sums);

} // namespace
