// The legacy employee conversion into a new installation, on both back ends.
#include "exchange/legacy.h"
#include "database/tablefile.h"
#include "exchange/tests/storedrows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/tablefixture.h"

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::exchange;
using qevra::db::test::num;
using qevra::exchange::test::storedRows;

namespace {

// Checks the small value rules on their own, without a store, so that a failure in the full
// conversion below can be told apart from a wrong rule.
TEST(LegacyValues, DatesBloodAndSex)
{
    // The fixed day decides the century of a two-digit year. Year 24 gives 2024, but 25 would lie
    // ahead of June 2024 and so becomes 1925; 99 becomes 1999 in the same way.
    const QDate today(2024, 6, 1);
    EXPECT_EQ(legacyLeavingDate(u"03/15/99"_qs, today), QDate(1999, 3, 15));
    EXPECT_EQ(legacyLeavingDate(u"03/15/00"_qs, today), QDate(2000, 3, 15));
    EXPECT_EQ(legacyLeavingDate(u"03/15/24"_qs, today), QDate(2024, 3, 15));
    EXPECT_EQ(legacyLeavingDate(u"03/15/25"_qs, today), QDate(1925, 3, 15));
    // Eight blanks, the full width of the old text column, mean that no leaving date was recorded,
    // and the result is an invalid date.
    EXPECT_FALSE(legacyLeavingDate(u"        "_qs, today).isValid());
    EXPECT_EQ(legacyBloodType(u"AB"_qs), 4);
    // Upper and lower case count as different here, so "ab" is unknown and gives 0, while blanks
    // around a letter are ignored, as the next line shows.
    EXPECT_EQ(legacyBloodType(u"ab"_qs), 0);
    EXPECT_EQ(legacyBloodType(u" O "_qs), 3);
    EXPECT_EQ(legacySex(u"M"_qs), 1);
    EXPECT_EQ(legacySex(u""_qs), 2);
}

// Gives each test an installation without employees and two old files on disk: the employee file
// and the template of pay items.
class Legacy : public db::test::CatalogueStore {
protected:
    Legacy() : CatalogueStore({"SALES", "DEPT", "BANK", "SAITEM", "PAYEX", "SEQNO"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        // A failed ASSERT in the base SetUp, like a skip, leaves only that function, so both cases
        // must be caught before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        using db::FieldType;
        // The starting date d_in is a real date column, but the leaving date d_res is eight
        // characters of text, which is why it needs the two-digit year rule.
        const QList<db::TableFileField> fields{{"emp_id", FieldType::Character, 10, 0},  {"chn_name", FieldType::Character, 12, 0},
                                               {"sex", FieldType::Character, 1, 0},     {"blood", FieldType::Character, 2, 0},
                                               {"d_in", FieldType::Date, 8, 0},         {"d_res", FieldType::Character, 8, 0},
                                               {"acno1", FieldType::Character, 6, 0},   {"acno2", FieldType::Character, 8, 0},
                                               {"be_sup1", FieldType::Numeric, 2, 0},   {"be_sup2", FieldType::Numeric, 2, 0},
                                               {"dep", FieldType::Character, 24, 0}};
        // A01 has every column filled. A02 holds the awkward cases: no sex, a blood type in lower
        // case, a blank leaving date, empty account parts and zero in both number columns.
        const QList<db::TableFileRow> rows{
            {false, {u"A01"_qs, u"陳大文"_qs, u"M"_qs, u"AB"_qs, QDate(1900, 4, 2), u"03/15/99"_qs, u"123"_qs, u"4567"_qs,
                     QVariant::fromValue(Decimal(1)), QVariant::fromValue(Decimal(2)), u"業務部"_qs}},
            {false, {u"A02"_qs, u"林小美"_qs, u""_qs, u"ab"_qs, QDate(2010, 5, 6), u"        "_qs, u""_qs, u""_qs,
                     QVariant::fromValue(Decimal(0)), QVariant::fromValue(Decimal(0)), u"行政部"_qs}},
        };
        legacyPath = dir.filePath(u"emp.dbf"_qs);
        ASSERT_TRUE(db::writeTableFile(legacyPath, fields, rows));
        templPath = dir.filePath(u"saitemp.dbf"_qs);
        // The template rows carry no employee number. Each converted employee gets its own copy of
        // them, so two items and two employees give four SAITEM rows.
        ASSERT_TRUE(db::writeTableFile(templPath, {{"salesno", FieldType::Character, 10, 0}, {"sitemno", FieldType::Character, 6, 0},
                                                   {"payprice", FieldType::Numeric, 9, 0}},
                                       {{false, {u""_qs, u"A01"_qs, QVariant::fromValue(Decimal(500))}},
                                        {false, {u""_qs, u"B01"_qs, QVariant::fromValue(Decimal(9))}}}));
        insert(u"SEQNO", {{"payexseqno", ""}});
        setNmark(u"", 290, u"A01");
    }
    QStringList rows(const char *sql) { return storedRows(*db, sql); }
    ScopedRunEnv env;
    // The old files live in a folder that goes away with the fixture, so no test sees the files of
    // another.
    QTemporaryDir dir;
    QString legacyPath, templPath;
};

TEST_P(Legacy, EmployeesDepartmentsItemsAndAStructureOnce)
{
    const QDate today(2024, 6, 1);
    const LegacyResult r = convertLegacyEmployees(*db, legacyPath, templPath, today);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u"s資料換轉完成"_qs);
    EXPECT_EQ(rows("SELECT deptno, deptname FROM \"DEPT\" ORDER BY deptno").size(), 2);
    // The employee file has account numbers but no bank name, so this single row is supplied by
    // the conversion itself.
    EXPECT_EQ(rows("SELECT bankno, bankname FROM \"BANK\""), QStringList{u"01/世華銀行"_qs});
    const QStringList sales = rows("SELECT salesno, sex, bloodtype, startdate, leftdate, account, fam, bankno FROM \"SALES\" ORDER BY salesno");
    ASSERT_EQ(sales.size(), 2);
    // Traced from A01: M gives 1, AB gives 4, the starting year 1900 is moved to 2000, 03/15/99
    // becomes 19990315, the two account parts are joined with a hyphen, and 1 + 2 gives 3.
    EXPECT_TRUE(sales[0].startsWith(u"A01/1/4/20000402/19990315/123-4567/3"_qs)) << sales[0].toStdString();
    // Empty input still yields a full row: sex falls to 2, blood type to 0, the leaving date stays
    // blank and the account is the bare hyphen.
    EXPECT_TRUE(sales[1].startsWith(u"A02/2/0/20100506//-/0"_qs)) << sales[1].toStdString();
    EXPECT_EQ(rows("SELECT salesno, sitemno FROM \"SAITEM\" ORDER BY salesno, sitemno").size(), 4);
    // One structure is stored for the whole conversion, not one for each employee.
    EXPECT_EQ(rows("SELECT noa1 FROM \"PAYEX\""), QStringList{u"A01"_qs});

    // A second run into the now filled installation is refused, nothing doubled.
    const LegacyResult again = convertLegacyEmployees(*db, legacyPath, templPath, today);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(rows("SELECT salesno FROM \"SALES\"").size(), 2);
    EXPECT_EQ(rows("SELECT tradeno FROM \"PAYEX\"").size(), 1);
    // The installation is already filled at this point, yet the message is about the file name, so
    // an empty path is reported ahead of the refusal for existing data.
    EXPECT_EQ(convertLegacyEmployees(*db, QString(), templPath, today).message, u"s請輸入新資料檔名"_qs);
}

// The rows of each table go in multi-row inserts: as many statements for eight
// employees as for two.
TEST_P(Legacy, StatementsStayFlatAsEmployeesGrow)
{
    using db::FieldType;
    // Runs one complete conversion and returns the statements it took. The tables are emptied
    // first, because a conversion into a filled installation is refused.
    auto convert = [&](int employees) {
        for (const char *t : {"SALES", "DEPT", "BANK", "SAITEM", "PAYEX"})
            EXPECT_TRUE(db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(t))));
        QList<db::TableFileRow> rows;
        // The employee index also sets the day of January 2010, so more than 31 employees would
        // produce invalid dates. Departments repeat after three, so two employees bring two
        // departments and eight bring three.
        for (int i = 0; i < employees; ++i)
            rows.push_back({false, {QStringLiteral("B%1").arg(i), QStringLiteral("員工%1").arg(i), QStringLiteral("M"),
                                    QStringLiteral("A"), QDate(2010, 1, 1 + i), QString(),
                                    QVariant::fromValue(Decimal(0)), QStringLiteral("部門%1").arg(i % 3)}});
        const QString path = dir.filePath(QStringLiteral("emp%1.dbf").arg(employees));
        // This layout has no account columns and no be_sup2, and the conversion must still succeed
        // without them.
        EXPECT_TRUE(db::writeTableFile(path,
                                       {{"emp_id", FieldType::Character, 10, 0}, {"chn_name", FieldType::Character, 12, 0},
                                        {"sex", FieldType::Character, 1, 0}, {"blood", FieldType::Character, 2, 0},
                                        {"d_in", FieldType::Date, 8, 0}, {"d_res", FieldType::Character, 8, 0},
                                        {"be_sup1", FieldType::Numeric, 2, 0}, {"dep", FieldType::Character, 24, 0}},
                                       rows));
        // Reset only after the deletes and the file are done, so the count covers the conversion
        // alone.
        db->resetStatements();
        const LegacyResult r = convertLegacyEmployees(*db, path, templPath, QDate(2024, 6, 1));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.employees, employees);
        EXPECT_EQ(r.items, 2 * employees);
        EXPECT_EQ(r.departments, std::min(employees, 3));
        return db->statements();
    };
    const db::StatementCounts two = convert(2), eight = convert(8);
    // The complete counts must match. A single insert or lookup made per employee would make the
    // run with eight larger.
    EXPECT_EQ(eight, two);
    EXPECT_EQ(rows("SELECT salesno FROM \"SAITEM\" WHERE sitemno = 'B01' ORDER BY salesno").size(), 8);
    // B7 is the last row of the file, so this shows that the end of a multi-row insert is not cut
    // off or shifted.
    EXPECT_EQ(rows("SELECT salesname FROM \"SALES\" WHERE salesno = 'B7'"), QStringList{u"員工7"_qs});
}

// Starts with one known department and no pay records. The pay and bonus conversions share this
// fixture.
class LegacyPay : public db::test::CatalogueStore {
protected:
    LegacyPay() : CatalogueStore({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "DEPT", "WKPAY", "WKPITEM", "SEQNO"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insert(u"SEQNO", {{"payseqno", ""}});
        insert(u"DEPT", {{"deptno", "0001"}, {"deptname", "業務部"}});
        setNmark(u"", 362, u"P");
        setNmark(u"", 364, u"W");
    }
    ScopedRunEnv env;
    QTemporaryDir dir;
};

TEST_P(LegacyPay, PayRecordsAndOneBonusDocument)
{
    using db::FieldType;
    auto n = [](int v) { return QVariant::fromValue(Decimal(v)); };
    QList<db::TableFileField> fields{{"year", FieldType::Numeric, 4, 0}, {"month", FieldType::Numeric, 2, 0},
                                     {"emp_id", FieldType::Character, 10, 0}, {"dep", FieldType::Character, 20, 0}};
    // Ten amounts follow the four leading columns, so every row below needs fourteen values in
    // this order.
    for (const char *f : {"base", "house", "other", "ot", "tax", "ins1", "ins2", "advance", "other_d", "sign_amt"})
        fields << db::TableFileField{f, FieldType::Numeric, 9, 0};
    const QString pay = dir.filePath(u"pay.dbf"_qs);
    // April stands before March in the file to show that records are stored by month. The amounts
    // add up: for A01, 30000 + 1000 + 500 less 900 + 700 + 400 gives the 29500 in sign_amt.
    ASSERT_TRUE(db::writeTableFile(pay, fields,
                                   {{false, {n(1999), n(4), u"A02"_qs, u"無此部門"_qs, n(100), n(0), n(0), n(0), n(5), n(0), n(0), n(0), n(0), n(95)}},
                                    {false, {n(1999), n(3), u"A01"_qs, u"業務部"_qs, n(30000), n(1000), n(0), n(500), n(900), n(700), n(400), n(0), n(0), n(29500)}}}));
    // The same file is converted with both ways of writing the year: 1999 less 1911 is 88, so
    // March is 008803 with the era and 199903 without.
    for (const bool era : {true, false}) {
        SCOPED_TRACE(era);
        // Only PAY is emptied between the passes, which is enough for the second one to be
        // accepted. The item rows of the first pass stay and are part of the counts further down.
        ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\""_qs));
        const LegacyResult r = convertLegacyPay(*db, pay, era);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        auto c = db->query(u"SELECT pmonth, tradedate, salesno, deptno, deptname, tradeno FROM \"PAY\" ORDER BY tradeno"_qs);
        ASSERT_TRUE(c);
        ASSERT_EQ(c->rowCount(), 2);
        c->first();   // March first
        EXPECT_EQ(c->value(0).toString().trimmed(), era ? u"008803"_qs : u"199903"_qs);
        EXPECT_EQ(c->value(2).toString().trimmed(), u"A01"_qs);
        // The old file knows departments by name only; the number is found by looking up that name
        // in DEPT.
        EXPECT_EQ(c->value(3).toString().trimmed(), u"0001"_qs);
        c->skip();
        EXPECT_EQ(c->value(3).toString().trimmed(), QString());   // no such department: blank, the name kept
        EXPECT_EQ(c->value(4).toString().trimmed(), u"無此部門"_qs);
    }
    // Run again over the same months: refused, nothing doubled.
    const LegacyResult again = convertLegacyPay(*db, pay, false);
    // PAY still holds 199903 and 199904 from the last pass, so the same months collide, and the
    // message has to name an employee concerned.
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains(u"A01"_qs)) << again.message.toStdString();
    EXPECT_EQ(db->selectTable(u"PAY")->rowCount(), 2);
    // Each record makes four PAYITEMA rows and five PAYITEMB rows, zero amounts included. Two
    // records in two passes give 16 and 20, so the refused run added nothing.
    EXPECT_EQ(db->selectTable(u"PAYITEMA")->rowCount(), 16);
    EXPECT_EQ(db->selectTable(u"PAYITEMB")->rowCount(), 20);

    const QString bonus = dir.filePath(u"bonus.dbf"_qs);
    // A01 is second in the file but must come first among the stored lines, so the order has to
    // come from the employee number.
    ASSERT_TRUE(db::writeTableFile(bonus, {{"emp_id", FieldType::Character, 10, 0}, {"total2", FieldType::Numeric, 9, 0},
                                           {"tax", FieldType::Numeric, 9, 0}},
                                   {{false, {u"A03"_qs, n(3000), n(0)}}, {false, {u"A01"_qs, n(5000), n(250)}},
                                    {false, {u"A02"_qs, n(4000), n(0)}}}));
    const LegacyResult b = convertLegacyBonus(*db, bonus);
    ASSERT_TRUE(b.ok) << b.message.toStdString();
    // All three employees share one document, with one WKPITEM line each.
    EXPECT_EQ(db->selectTable(u"WKPAY")->rowCount(), 1);
    auto items = db->selectTable(u"WKPITEM");
    ASSERT_EQ(items->rowCount(), 3);
    items->first();
    EXPECT_EQ(items->text(u"salesno").trimmed(), u"A01"_qs);
    EXPECT_EQ(items->text(u"fmt").trimmed(), u"50"_qs);
}

TEST_P(LegacyPay, StatementsStayFlatAsRecordsGrow)
{
    using db::FieldType;
    // One layout serves both conversions: the pay run needs the year, month and pay amounts, and
    // the bonus run takes total2 and tax for the same employees.
    QList<db::TableFileField> fields{{"year", FieldType::Numeric, 4, 0}, {"month", FieldType::Numeric, 2, 0},
                                     {"emp_id", FieldType::Character, 10, 0}, {"base", FieldType::Numeric, 9, 0},
                                     {"tax", FieldType::Numeric, 9, 0}, {"sign_amt", FieldType::Numeric, 9, 0},
                                     {"total2", FieldType::Numeric, 9, 0}};
    auto n = [](int v) { return QVariant::fromValue(Decimal(v)); };
    auto convert = [&](int records) {
        QList<db::TableFileRow> rows;
        // The year depends on the record count, 2001 for one record and 2003 for three. PAY is not
        // emptied between the runs, so shared months could be refused as repeats.
        for (int i = 0; i < records; ++i)
            rows.push_back({false, {n(2000 + records), n(1 + i), QStringLiteral("C%1").arg(i), n(1000), n(10), n(990), n(7)}});
        const QString path = dir.filePath(QStringLiteral("pay%1.dbf").arg(records));
        EXPECT_TRUE(db::writeTableFile(path, fields, rows));
        db->resetStatements();
        const LegacyResult pay = convertLegacyPay(*db, path, false);
        EXPECT_TRUE(pay.ok) << pay.message.toStdString();
        EXPECT_EQ(pay.employees, records);
        const LegacyResult bonus = convertLegacyBonus(*db, path);
        EXPECT_TRUE(bonus.ok) << bonus.message.toStdString();
        EXPECT_EQ(bonus.employees, records);
        return db->statements();
    };
    const db::StatementCounts one = convert(1), three = convert(3);
    // Covers the pay and bonus conversions together, as the counter is reset once before both.
    EXPECT_EQ(three, one);
    EXPECT_EQ(db->selectTable(u"PAY")->rowCount(), 4);
    // Four records from the two runs at four rows each; the next line is four at five. The file
    // has only base and tax as item amounts, so columns it lacks still get their rows.
    EXPECT_EQ(db->selectTable(u"PAYITEMA")->rowCount(), 16);
    EXPECT_EQ(db->selectTable(u"PAYITEMB")->rowCount(), 20);
    EXPECT_EQ(db->selectTable(u"WKPITEM")->rowCount(), 4);
}

QEVRA_BOTH_BACKENDS(Legacy);
QEVRA_BOTH_BACKENDS(LegacyPay);

} // namespace
