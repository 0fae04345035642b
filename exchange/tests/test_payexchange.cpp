// Pay records out to the three exchange files and back in: the selection,
// the lines that travel with their record, the duplicate answers, the rows
// of another employee, the counter, on both back ends.
#include "exchange/payexchange.h"
#include "database/tablefile.h"
#include "database/database.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFile>

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;

namespace {

// Amounts are handed over as Decimal inside a QVariant, not as plain int.
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// Fixture for calling the export and import functions directly, without a window. SetUp() stores
// three pay records with their lines, selection() picks two of them, and file() and load() find an
// exported file by its index and import it with a prepared answer.
class PayExchange : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Without a database there is nothing to fill, so the set-up stops here.
        if (!db)
            return;
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO", "SALES"});
        folder = qevra::test::freshDir();
        record("A00001", "E01", QDate(2024, 1, 31), "01130100", 30000);
        record("A00002", "E02", QDate(2024, 1, 31), "01130100", 28000);
        record("A00003", "E03", QDate(2024, 1, 31), "01130200", 1000);   // another month
        // A line without its own month still belongs to A00001.
        insert("PAYITEMB", {{"tradeno", "A00001"}, {"tradedate", QDate(2024, 1, 31)}, {"salesno", "E01"},
                            {"sitemno", "B02"}, {"remark", "補扣"}, {"price", num(50)}});
    }
    // Stores one PAY row plus one line in each of the two line tables, all under the same number.
    // With the extra line from SetUp() that makes 3 rows in PAY, 3 in PAYITEMA and 4 in PAYITEMB.
    void record(const char *no, const char *emp, QDate d, const char *month, int amount)
    {
        insert("PAY", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"pmonth", month}, {"deptno", "D1"},
                       {"amounta", num(amount)}, {"amount", num(amount)}, {"taxyear", "2024"}, {"pnote1", num(7)},
                       {"rem", u"備註"_s}});
        insert("PAYITEMA", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"pmonth", month}, {"sitemno", "A01"},
                            {"remark", ""}, {"price", num(amount)}, {"taxyear", "2024"}, {"bonusmark", num(1)}});
        insert("PAYITEMB", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"pmonth", month}, {"sitemno", "B01"},
                            {"remark", "勞保"}, {"price", num(500)}});
    }
    PayExport selection() const
    {
        PayExport x;
        x.from = QDate(2024, 1, 1);
        x.to = QDate(2024, 1, 31);
        // Months are compared as text: 01130100 lies inside this range and 01130200 outside, which
        // leaves A00003 out although its date fits.
        x.monthFrom = u"01130100"_s;
        x.monthTo = u"01130199"_s;
        x.salesFrom = u""_s;
        // ZZZ sorts after E01 to E03, so the employee range excludes nobody.
        x.salesTo = u"ZZZ"_s;
        x.folder = folder;   // no separator at its end
        return x;
    }
    // Every stored row of a table but its row id, in key order.
    QStringList dump(const char *table)
    {
        QStringList out;
        auto c = db->selectTable(QString::fromLatin1(table));
        EXPECT_TRUE(c);
        if (!c)
            return out;
        for (c->first(); !c->eof(); c->skip()) {
            QStringList cells;
            // The row id is left out because rows that were deleted and imported again may get a
            // new one, while everything else must match.
            for (int i = 0; i < c->columns().size(); ++i)
                if (c->columns()[i].name != u"_recno")
                    cells << c->columns()[i].name + u'=' + c->value(i).toString();
            out << cells.join(u'|');
        }
        // Sorting makes two dumps comparable even when the rows were stored in a different order.
        out.sort();
        return out;
    }
    // k is 0 for the records and 1 or 2 for the two line files. The name starts with the date; in
    // the Taiwan era 2024 is year 113, of which the last two digits are used, giving 130131B1.DBF
    // for k = 0.
    QString file(int k) const { return folder + u'/' + payExchangeNames(QDate(2024, 1, 31), datetext::Mode::TaiwanEra)[k]; }
    PayImportResult load(int k, const char *answer, int *asked = nullptr)
    {
        // The callback stands for the question about duplicates. It captures by value, but asked
        // is a pointer, so the caller's counter goes up each time the import asks.
        return importPayFile(*db, file(k), [=] {
            if (asked)
                ++*asked;
            return QString::fromLatin1(answer);
        });
    }

    QString folder;
};

TEST_P(PayExchange, ExportTakesTheRecordsAndAllTheirLines)
{
    const ExchangeResult r = exportPay(*db, selection(), datetext::Mode::TaiwanEra);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The leading S is not part of the text the user reads: the window test sees the same message
    // without it.
    EXPECT_EQ(r.message, u"S匯出成功!"_s);
    EXPECT_EQ(QDir(folder).entryList({u"*.DBF"_s}, QDir::Files, QDir::Name),
              (QStringList{u"130131B1.DBF"_s, u"130131B2.DBF"_s, u"130131B3.DBF"_s}));
    // In year-month-day mode the same date begins with 24, from 2024, instead of 13.
    EXPECT_EQ(payExchangeNames(QDate(2024, 1, 31), datetext::Mode::YearMonthDay)[0], u"240131B1.DBF"_s);
    // Two rows from PAY, two from PAYITEMA and three from PAYITEMB, 7 in all.
    EXPECT_EQ(r.rows, 2 + 2 + 3);   // A00003 stays; the line without a month goes with A00001

    PayExport blank = selection();
    // A folder made of spaces only counts as missing.
    blank.folder = u"  "_s;
    EXPECT_EQ(exportPay(*db, blank, datetext::Mode::TaiwanEra).message, u"S請輸入匯出路徑"_s);
}

TEST_P(PayExchange, ARoundTripIsIdenticalAndRepeatingItChangesNothing)
{
    ASSERT_TRUE(exportPay(*db, selection(), datetext::Mode::TaiwanEra).ok);
    // Keep what was exported; the rest goes, and so does everything here.
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\" WHERE tradeno = 'A00003'"_s));
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAYITEMA\" WHERE tradeno = 'A00003'"_s));
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAYITEMB\" WHERE tradeno = 'A00003'"_s));
    // The snapshots must be taken after A00003 is removed: it is not in the files, so the import
    // could not bring it back and the dumps would differ.
    const QStringList before[] = {dump("PAY"), dump("PAYITEMA"), dump("PAYITEMB")};
    for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
        ASSERT_TRUE(db->exec(u"DELETE FROM \""_s + QString::fromLatin1(t) + u'"'));

    // The tables are empty now, so no key can be a duplicate and the question must not come up in
    // any of the three files.
    int asked = 0;
    for (int k = 0; k < 3; ++k) {
        const PayImportResult r = load(k, "1", &asked);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.message, u"S匯入存檔成功!"_s);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(dump("PAY"), before[0]);
    EXPECT_EQ(dump("PAYITEMA"), before[1]);
    EXPECT_EQ(dump("PAYITEMB"), before[2]);
    // SEQNO had no row before. The import has to set the counter to the highest number it brought
    // in, so that the next new record does not get a number already used.
    EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"payseqno").trimmed(), u"A00002"_s);

    // Now each file meets its own rows and asks once, three questions in all. Answer 1 replaces
    // them with identical values; in particular the lines must not double.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(load(k, "1", &asked).ok);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(dump("PAY"), before[0]);
    EXPECT_EQ(dump("PAYITEMA"), before[1]);
    EXPECT_EQ(dump("PAYITEMB"), before[2]);
}

TEST_P(PayExchange, TheAnswerDecidesForTheWholeFile)
{
    // The file: A00001, A00002 and A00003; here only A00003 (the third row) exists.
    PayExport all = selection();
    // Raises the upper month so that A00003 is exported too.
    all.monthTo = u"99999999"_s;
    ASSERT_TRUE(exportPay(*db, all, datetext::Mode::TaiwanEra).ok);
    ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\" WHERE tradeno <> 'A00003'"_s));
    // Marker values: amount 1 shows whether the row was replaced, since the file holds 1000, and
    // KEEP shows whether a column the file does not carry was left alone.
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET amount = 1, taxyear = 'KEEP'"_s));

    // Answer 3 gives up the whole file: the two new rows that come before the duplicate must not
    // stay either, and there is no message. Answer 2 adds the new rows and leaves A00003 at 1.
    // Answer 1 adds them and sets A00003 to 1000.
    struct Case {
        const char *answer;
        int rows;          // PAY rows afterwards
        const char *amount; // of A00003
        bool message;
    } cases[] = {{"3", 1, "1", false}, {"2", 3, "1", true}, {"1", 3, "1000", true}};
    for (const Case &c : cases) {
        // Brings back the starting state, since an earlier case may have added A00001 and A00002
        // or replaced the amount. taxyear is not reset, because it has to survive the cases in
        // turn.
        ASSERT_TRUE(db->exec(u"DELETE FROM \"PAY\" WHERE tradeno <> 'A00003'"_s));
        ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET amount = 1"_s));
        int asked = 0;
        const PayImportResult r = load(0, c.answer, &asked);
        EXPECT_EQ(asked, 1) << c.answer;
        EXPECT_EQ(!r.message.isEmpty(), c.message) << c.answer;
        EXPECT_EQ(db->selectTable(u"PAY")->rowCount(), c.rows) << c.answer;
        // The filter is a list of column, operator and value.
        auto a3 = db->selectTable(u"PAY", {}, {{u"tradeno"_s, u"="_s, u"A00003"_s}});
        EXPECT_EQ(Decimal::fromVariant(a3->value(u"amount")).toString(0), QString::fromLatin1(c.amount)) << c.answer;
        EXPECT_EQ(a3->text(u"taxyear").trimmed(), u"KEEP"_s) << "not carried";
    }
}

TEST_P(PayExchange, AnotherEmployeesRecordIsNeverOverwritten)
{
    ASSERT_TRUE(exportPay(*db, selection(), datetext::Mode::TaiwanEra).ok);
    // The file says A00002 belongs to E02, and the store now says E99. The same number therefore
    // stands for two different records.
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET salesno = 'E99' WHERE tradeno = 'A00002'"_s));
    // The file has 30000 and 28000, so an amount still at 1 proves that a row was not written.
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET amount = 1"_s));
    const PayImportResult r = load(0, "1");
    // A refused row does not fail the import: the result is ok, the refused number is listed, and
    // A00001 in the same file is still replaced.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.refused, QStringList{u"A00002"_s});
    EXPECT_TRUE(r.message.contains(u"A00002"_s));
    auto a2 = db->selectTable(u"PAY", {}, {{u"tradeno"_s, u"="_s, u"A00002"_s}});
    EXPECT_EQ(a2->text(u"salesno").trimmed(), u"E99"_s);
    EXPECT_EQ(Decimal::fromVariant(a2->value(u"amount")).toString(0), u"1"_s);
    auto a1 = db->selectTable(u"PAY", {}, {{u"tradeno"_s, u"="_s, u"A00001"_s}});
    EXPECT_EQ(Decimal::fromVariant(a1->value(u"amount")).toString(0), u"30000"_s);
}

TEST_P(PayExchange, RowsOfOneKeyTheLastOfTheRightEmployeeCounts)
{
    // A file whose keys repeat: a record here twice (the second row counts)
    // and then once more under another employee (refused), a new record
    // twice (added once, with the second row's values).
    ASSERT_TRUE(exportPay(*db, selection(), datetext::Mode::TaiwanEra).ok);
    // The exported file is read back so that the altered rows can be written with exactly the
    // field layout the import expects.
    db::TableFileContents exported;
    ASSERT_TRUE(db::readTableFile(file(0), &exported));
    const int no = db::findTableFileField(exported.fields, u"tradeno"), emp = db::findTableFileField(exported.fields, u"salesno"),
              amount = db::findTableFileField(exported.fields, u"amount");
    // The lookup gives a negative index for a field that is not there; the indexes are used
    // unchecked from here on.
    ASSERT_TRUE(no >= 0 && emp >= 0 && amount >= 0);
    db::TableFileRow a1;
    for (const db::TableFileRow &r : exported.rows)
        if (r.values[no].toString().trimmed() == u"A00001")
            a1 = r;
    // Copies the exported A00001 row and changes only number, employee and amount, so the other
    // columns stay valid.
    auto row = [&](const char *tradeno, const char *salesno, int value) {
        db::TableFileRow r = a1;
        r.values[no] = QString::fromLatin1(tradeno);
        r.values[emp] = QString::fromLatin1(salesno);
        r.values[amount] = num(value);
        return r;
    };
    // A00001 of E01 comes with 11 and then 12, so 12 must win; its third row names E99 and is
    // refused, so 13 must not appear. A00009 is new and comes with 1 and then 2, which makes one
    // added record with amount 2.
    const QList<db::TableFileRow> rows{row("A00001", "E01", 11), row("A00009", "E01", 1), row("A00001", "E01", 12),
                                       row("A00009", "E01", 2), row("A00001", "E99", 13)};
    ASSERT_TRUE(db::writeTableFile(file(0), exported.fields, rows));
    int asked = 0;
    const PayImportResult r = load(0, "1", &asked);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Three rows hit the stored A00001, yet the answer is asked for once and holds for the file.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.refused, QStringList{u"A00001"_s});
    // Returns the amount when exactly one row has the number, otherwise a text with the row count,
    // or -1 if the query failed, so that a failed comparison shows the reason.
    auto amountOf = [&](const char *tradeno) {
        auto c = db->selectTable(u"PAY", {}, {{u"tradeno"_s, u"="_s, QString::fromLatin1(tradeno)}});
        return c && c->rowCount() == 1 ? Decimal::fromVariant(c->value(u"amount")).toString(0) : u"rows: %1"_s.arg(c ? c->rowCount() : -1);
    };
    EXPECT_EQ(amountOf("A00001"), u"12"_s);
    EXPECT_EQ(amountOf("A00009"), u"2"_s);
}

TEST_P(PayExchange, NewRecordsComeInTheOrderOfTheirFirstRowWithTheirLastValues)
{
    // New keys repeated out of order; the counter raised past the highest
    // number of its letter, or of any letter when it has no form.
    ASSERT_TRUE(exportPay(*db, selection(), datetext::Mode::TaiwanEra).ok);
    db::TableFileContents exported;
    ASSERT_TRUE(db::readTableFile(file(0), &exported));
    const int no = db::findTableFileField(exported.fields, u"tradeno"), amount = db::findTableFileField(exported.fields, u"amount");
    ASSERT_TRUE(no >= 0 && amount >= 0);
    auto row = [&](const char *tradeno, int value) {
        db::TableFileRow r = exported.rows.first();
        r.values[no] = QString::fromLatin1(tradeno);
        r.values[amount] = num(value);
        return r;
    };
    // Expected order is that of first appearance, A00007, A00005, B00009, A00006, each with its
    // last amount: 3, 5, 4 and 7.
    QList<db::TableFileRow> rows{row("A00007", 1), row("A00005", 2), row("A00007", 3), row("B00009", 4),
                                 row("A00005", 5), row("X", 6), row("A00006", 7)};
    // A row flagged as deleted in the file must be passed over; otherwise five records would be
    // added instead of four.
    rows[5].deleted = true;
    ASSERT_TRUE(db::writeTableFile(file(0), exported.fields, rows));

    // Starting at A00003, the counter rises to A00007, the highest A number, and B00009 is
    // ignored. A00008 is already higher and must not be lowered. With no counter row, or with ?
    // which has no letter and number to go by, the highest number of any letter counts, B00009.
    struct Case {
        const char *counter;   // before; empty: no counter row
        const char *after;
    } cases[] = {{"A00003", "A00007"}, {"A00008", "A00008"}, {"", "B00009"}, {"?", "B00009"}};
    for (const Case &c : cases) {
        // Emptied for each case, so that the records are new again and the question never comes
        // up.
        for (const char *t : {"PAY", "SEQNO"})
            ASSERT_TRUE(db->exec(u"DELETE FROM \""_s + QString::fromLatin1(t) + u'"'));
        if (*c.counter)
            insert("SEQNO", {{"payseqno", c.counter}});
        int asked = 0;
        const PayImportResult r = load(0, "1", &asked);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(r.added, 4);
        // Ordered by row id to see the order of insertion, which sorting by number would hide.
        auto stored = db->query(u"SELECT tradeno, amount FROM \"PAY\" ORDER BY \"_recno\""_s);
        ASSERT_TRUE(stored);
        QStringList got;
        for (const db::Cursor::Row &s : stored->rows())
            got << s.values.value(0).toString().trimmed() + u'=' + Decimal::fromVariant(s.values.value(1)).toString(0);
        EXPECT_EQ(got, (QStringList{u"A00007=3"_s, u"A00005=5"_s, u"B00009=4"_s, u"A00006=7"_s})) << c.counter;
        EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"payseqno").trimmed(), QString::fromLatin1(c.after)) << c.counter;
    }
}

TEST_P(PayExchange, FilesThatAreNotPayFilesAreRefused)
{
    ASSERT_TRUE(exportPay(*db, selection(), datetext::Mode::TaiwanEra).ok);
    // The content is a good copy of the records file, so this refusal rests on the name alone.
    const QString lower = folder + u"/x-b1.dbf"_s;
    ASSERT_TRUE(QFile::copy(file(0), lower));
    // A lines file renamed as a record file: its columns are not PAY's.
    const QString renamed = folder + u"/sub/"_s;
    // QFile::copy() does not create folders, so the target must exist first.
    QDir().mkpath(renamed);
    ASSERT_TRUE(QFile::copy(file(1), renamed + u"990101B1.DBF"_s));
    // The third path was never created and carries two endings in one name. It is refused as well,
    // but without a message.
    struct Case {
        QString path;
        bool message;
    } cases[] = {{lower, true}, {renamed + u"990101B1.DBF"_s, true}, {folder + u"/B1.DBFB2.DBF"_s, false}};
    for (const Case &c : cases) {
        // Answer 1 would allow replacing, so the rows are kept by the refusal and not by the
        // answer.
        const PayImportResult r = importPayFile(*db, c.path, [] { return u"1"_s; });
        EXPECT_FALSE(r.ok) << c.path.toStdString();
        EXPECT_EQ(!r.message.isEmpty(), c.message) << c.path.toStdString();
    }
    EXPECT_EQ(db->selectTable(u"PAY")->rowCount(), 3);
}

QEVRA_UI_BOTH_BACKENDS(PayExchange);

} // namespace
