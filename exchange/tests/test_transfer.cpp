// Employees taken from another installation's data folder (its zq.db, a
// server.conf naming a schema, or table files): the selection, the amount
// policy, the standing items priced anew, the exclusive use and the single
// transaction, on both back ends.
#include "exchange/transfer.h"
#include "database/tablefile_transfer.h"
#include "exchange/tests/sourcestore.h"
#include "exchange/tests/storedrows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

using namespace qevra;
using namespace qevra::exchange;
using qevra::exchange::test::SourceStore;
using qevra::exchange::test::storedRows;
using qevra::db::test::dec;
using qevra::db::test::num;

namespace {

// The first list names the tables set up here, the second those of the source. The first covers
// the twelve tables commitTransfer locks plus JOBSITEM; the second covers the five the tests fill
// as the other installation's.
class Transfer : public SourceStore {
protected:
    Transfer()
        : SourceStore({"SALES", "SAITEM", "SACOM", "SAFAM", "SATRAN", "PAYEX", "HEALTH", "LABOR", "STERM", "TAX",
                       "RETLAB", "SITEM", "JOBSITEM"},
                      {"SALES", "SACOM", "SAFAM", "SATRAN", "SAITEM"})
    {
    }
    void SetUp() override
    {
        SourceStore::SetUp();
        // A skip or a fatal assertion in the base's SetUp only returns from that function, so it
        // has to be asked for here before src and db are used.
        if (IsSkipped() || HasFatalFailure())
            return;

        // The source: two monthly employees and a daily one; history with an old stamp.
        put(*src, u"SALES", employee("E001", "陳大文", 1, QDate(2024, 1, 10), 32000, 33300, 33300));
        // 27,475 is also the pension wage, since employee() copies the base pay into it, and it
        // falls in the second RETLAB band below.
        put(*src, u"SALES", employee("E002", "林小美", 1, QDate(2024, 1, 12), 27475, 27600, 27600));
        // Dated inside January, so only the salary type keeps this employee out of the selection.
        put(*src, u"SALES", employee("E003", "王一", 2, QDate(2024, 1, 15), 1000, 25200, 25200));
        // Never selected by january(), yet this row supplies the first date and the last number
        // that sourceRanges must report.
        put(*src, u"SALES", employee("E004", "李四", 1, QDate(2023, 12, 1), 40000, 40100, 40100)); // before the range
        put(*src, u"SACOM", {{"salesno", "E001"}, {"line_no", num(Decimal(1))}, {"datadate", QDate(2024, 1, 10)}});
        // The number is in range and the employee is chosen; the row's own date alone shuts it
        // out.
        put(*src, u"SACOM", {{"salesno", "E001"}, {"line_no", num(Decimal(2))}, {"datadate", QDate(2020, 1, 1)}});
        for (int i = 1; i <= 3; ++i)
            put(*src, u"SAFAM", {{"salesno", "E001"}, {"line_no", num(Decimal(i))}, {"famp", QStringLiteral("F%1").arg(i)},
                                 {"datadate", QDate(2024, 1, 10)}});
        // Shows up only when the salary type is not restricted, which takes the family count from
        // 3 to 4.
        put(*src, u"SAFAM", {{"salesno", "E003"}, {"line_no", num(Decimal(1))}, {"datadate", QDate(2024, 1, 15)}});
        put(*src, u"SATRAN", {{"salesno", "E002"}, {"datadate", QDate(2024, 1, 12)}});
        // A decoy: selectTransfer does not read SAITEM, so ZZZ must not turn up in any result.
        put(*src, u"SAITEM", {{"salesno", "E001"}, {"sitemno", "ZZZ"}, {"payprice", num(Decimal(1))}});

        // Here: E001 with its own amounts, code and rows; E009 untouched.
        put(*db, u"SALES", employee("E001", "陳大文", 1, QDate(2023, 5, 1), 30000, 28800, 28800, "sealed-here"));
        // E009 is not in the source, so its number never enters the commit's set and its rows must
        // survive every delete.
        put(*db, u"SALES", employee("E009", "外人", 1, QDate(2023, 5, 1), 50000, 50600, 50600));
        // Five lines without famp against the source's three with F1 to F3, so a merge could not
        // be mistaken for a replacement.
        for (int i = 1; i <= 5; ++i)
            put(*db, u"SAFAM", {{"salesno", "E001"}, {"line_no", num(Decimal(i))}});
        put(*db, u"SACOM", {{"salesno", "E009"}, {"line_no", num(Decimal(1))}});
        // Marks whether SAITEM was rewritten: OLD stays when the rebuild is off or the commit
        // fails, and goes when the rebuild succeeds.
        put(*db, u"SAITEM", {{"salesno", "E001"}, {"sitemno", "OLD"}, {"payprice", num(Decimal(7))}});

        // The set-up for the standing items.
        setNmark(u"", 290, u"SAL");
        setNmark(u"", 353, u"LAB");
        setNmark(u"2", 360, u"RET");
        setNmark(u"2", 363, u"RCO");
        setNmark(u"2", 366, u"06.00");
        setNmark(u"2", 371, u"1");
        // The single grade of 33,300 matches E001 exactly, while E002's 27,600 has no grade of its
        // own and must fall to this one with a note.
        put(*db, u"LABOR", {{"line_no", "0001"}, {"laboinsu", num(Decimal(33300))}, {"laboprice", num(Decimal(766))}});
        // Pension wages are looked up in bands: 27,475 lies between 27,471 and 28,800 and takes
        // that band's 27,475, while 32,000 is above both bands and is expected to end with the
        // same charge.
        put(*db, u"RETLAB", {{"line_no", num(Decimal(1))}, {"paydown", num(Decimal(19273))}, {"payup", num(Decimal(20008))},
                             {"retlabor", num(Decimal(20008))}});
        put(*db, u"RETLAB", {{"line_no", num(Decimal(2))}, {"paydown", num(Decimal(27471))}, {"payup", num(Decimal(28800))},
                             {"retlabor", num(Decimal(27475))}});
        put(*db, u"STERM", {{"sitemno", "RET"}, {"setupmk", false}});
        put(*db, u"SITEM", {{"sitemno", "OTH01"}, {"payprice", num(Decimal(300))}});
        // Four lines make up structure S01. The priced result has five for each employee, because
        // RCO is added beside RET.
        put(*db, u"PAYEX", {{"tradeno", "S01"}, {"noa1", "SAL01"}, {"noa2", "OTH01"}, {"nob1", "RET"}, {"nob2", "LAB01"}});
    }
    // Sets retlabor equal to salaryb, so a test that names a base pay also fixes the pension wage.
    // The name goes through UTF-8 because it is Chinese; the other texts are plain ASCII.
    static QVariantMap employee(const char *no, const char *name, int type, const QDate &date, int salaryb, int labo,
                                int heal, const char *code = "")
    {
        return {{"salesno", QString::fromLatin1(no)}, {"salesname", QString::fromUtf8(name)},
                {"salarytype", num(Decimal(type))},   {"datadate", date},
                {"salaryb", num(Decimal(salaryb))},   {"laboinsu", num(Decimal(labo))},
                {"healinsu", num(Decimal(heal))},     {"retlabor", num(Decimal(salaryb))},
                {"password", QString::fromLatin1(code)}};
    }
    // E000 to E999 takes in all the fixture's numbers, so only date and type decide; type 0 lifts
    // the type filter. A failed selection is recorded as a non-fatal failure and an empty work is
    // returned, so the calling test goes on.
    TransferWork january(db::DataFolderReader &r, int type = 1)
    {
        QString err;
        auto w = selectTransfer(r, {QDate(2024, 1, 1), QDate(2024, 1, 31), u"E000"_qs, u"E999"_qs, type}, &err);
        EXPECT_TRUE(w) << err.toStdString();
        return w ? std::move(*w) : TransferWork{};
    }
    // Starts from the run's marks to get the pricing settings, then overwrites policy and rebuild
    // so that each test states both itself.
    TransferSettings settings(const char *policy, bool rebuild = false)
    {
        TransferSettings s = TransferSettings::fromRun(QStringLiteral("S01"));
        s.amountPolicy = QString::fromLatin1(policy);
        s.rebuildItems = rebuild;
        return s;
    }
    // Gives one string for each row with its columns joined by a slash and dates as yyyymmdd,
    // which lets a whole query be compared with a list.
    QStringList rows(const char *sql) { return storedRows(*db, sql); }

    ScopedRunEnv env;
};

TEST_P(Transfer, SelectionByRangesAndSalaryTypeReadOnly)
{
    auto r = reader(sourceFolder());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source().kind, db::DataFolder::Kind::Database);
    // The ranges are taken over all SALES rows with no filter, so E004 and the daily employee E003
    // count here though january() leaves both out.
    const auto ranges = sourceRanges(*r);
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->firstDate, QDate(2023, 12, 1));
    EXPECT_EQ(ranges->lastDate, QDate(2024, 1, 15));
    EXPECT_EQ(ranges->firstNo, u"E001"_qs);
    EXPECT_EQ(ranges->lastNo, u"E004"_qs);

    TransferWork w = january(*r);
    QStringList nos;
    // Walks the cursor as a window would. E003 has dropped out by type and E004 by date.
    for (w.sales.first(); !w.sales.eof(); w.sales.skip())
        nos << w.sales.text(u"salesno").trimmed();
    EXPECT_EQ(nos, (QStringList{u"E001"_qs, u"E002"_qs}));
    EXPECT_EQ(w.sacom.rowCount(), 1);   // the row stamped 2020 stays behind
    EXPECT_EQ(w.safam.rowCount(), 3);   // E003 is a daily employee
    EXPECT_EQ(w.satran.rowCount(), 1);
    // With a type chosen the work tables carry one extra column at the end; the commit has to
    // leave it out when it writes to SAFAM.
    EXPECT_EQ(w.safam.columns().last().name, u"salarytype"_qs);
    EXPECT_EQ(january(*r, 0).safam.rowCount(), 4);

    // The source is only read: a write there is refused.
    ASSERT_TRUE(r->database());
    // The reader's own connection must reject the insert, so a mistake in the transfer cannot
    // alter the other installation.
    EXPECT_FALSE(r->database()->insertRow(u"SALES", {{"salesno", "X"}}));
}

TEST_P(Transfer, AmountPolicyAndTheRowsReplaced)
{
    // Local 30,000 / 28,800 / 28,800; source 32,000 / 33,300 / 33,300.
    const struct {
        const char *policy;
        const char *e001;
    } cases[] = {{"0", "30000/33300/33300"}, {"1", "32000/28800/28800"}, {"2", "32000/33300/33300"}, {"3", "30000/28800/28800"}};
    // Each round commits the same employee under another policy and checks the three amounts that
    // result.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.policy);
        // The previous round has overwritten E001, so its local amounts are put back first. After
        // policy "0" the insured amounts would stand at 33,300, and policy "1" would then keep
        // those instead of 28,800.
        ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET salaryb = ?, laboinsu = ?, healinsu = ? WHERE salesno = 'E001'"_qs,
                             {30000, 28800, 28800}));
        auto r = reader(sourceFolder());
        ASSERT_TRUE(r);
        const ExchangeResult res = commitTransfer(*db, january(*r), settings(c.policy));
        EXPECT_TRUE(res.ok) << res.message.toStdString();
        EXPECT_EQ(res.message, u"S資料傳輸成功"_qs);
        EXPECT_EQ(rows("SELECT salaryb, laboinsu, healinsu FROM \"SALES\" WHERE salesno = 'E001'"),
                  QStringList{QString::fromLatin1(c.e001)});
    }
    // The pension wage and change date come from the source; the code stays here.
    EXPECT_EQ(rows("SELECT salesno, retlabor, datadate, password FROM \"SALES\" ORDER BY salesno"),
              (QStringList{u"E001/32000/20240110/sealed-here"_qs, u"E002/27475/20240112/"_qs,
                           u"E009/50000/20230501/"_qs}));
    // Five local family lines replaced by the source's three; E009's history kept;
    // standing items untouched with the rebuild off.
    EXPECT_EQ(rows("SELECT salesno, famp FROM \"SAFAM\" ORDER BY salesno, line_no"),
              (QStringList{u"E001/F1"_qs, u"E001/F2"_qs, u"E001/F3"_qs}));
    EXPECT_EQ(rows("SELECT salesno, line_no FROM \"SACOM\" ORDER BY salesno, line_no"),
              (QStringList{u"E001/1"_qs, u"E009/1"_qs}));
    EXPECT_EQ(rows("SELECT salesno, sitemno FROM \"SAITEM\""), QStringList{u"E001/OLD"_qs});
}

// Runs the rebuild under policy "2", so the items are priced from the source's pay: 32,000 for
// E001 and 27,475 for E002. Ordering by _recno also checks that the lines are written in the
// structure's order.
TEST_P(Transfer, StandingItemsPricedFromTheStructure)
{
    auto r = reader(sourceFolder());
    ASSERT_TRUE(r);
    QStringList notes;
    const ExchangeResult res = commitTransfer(*db, january(*r), settings("2", true),
                                              [&](const personnel::Note &n) { notes << n.chinese; });
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    // Nothing copied from the source's SAITEM; 27,475 x 6 % = 1,648.5 -> 1,649 and
    // its compensating line; E001's pension wage 32,000 lies above the top band.
    EXPECT_EQ(rows("SELECT salesno, sitemno, payprice FROM \"SAITEM\" ORDER BY salesno, _recno"),
              (QStringList{u"E001/SAL01/32000"_qs, u"E001/OTH01/300"_qs, u"E001/RET/1649"_qs, u"E001/LAB01/766"_qs,
                           u"E001/RCO/-1649"_qs, u"E002/SAL01/27475"_qs, u"E002/OTH01/300"_qs, u"E002/RET/1649"_qs,
                           u"E002/LAB01/766"_qs, u"E002/RCO/-1649"_qs}));
    // E002's 27,600 is no grade of the labour table here: charged at the grade not below it, named.
    ASSERT_EQ(notes.size(), 1);
    // The note must name both the employee and the amount. E001's 33,300 is a grade, so it causes
    // none.
    EXPECT_TRUE(notes[0].contains(u"E002"_qs) && notes[0].contains(u"27600"_qs)) << notes[0].toStdString();
}

TEST_P(Transfer, RefusalsAndFailuresChangeNothing)
{
    auto r = reader(sourceFolder());
    ASSERT_TRUE(r);
    // Pictures of the local rows, compared again after three failed commits to show that none of
    // them left a trace.
    const QStringList before = rows("SELECT salesno, salaryb FROM \"SALES\" ORDER BY salesno");
    const QStringList familyBefore = rows("SELECT salesno, line_no FROM \"SAFAM\" ORDER BY salesno, line_no");

    // A number on two rows of the preview.
    TransferWork twice = january(*r);
    // Turns E002's row into a second E001. The commit finds the repeat before it takes a lock or
    // opens a transaction.
    twice.sales.goTo(1);
    twice.sales.setValue(u"salesno", u"E001"_qs);
    ExchangeResult res = commitTransfer(*db, twice, settings("2"));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.message.contains(u"E001"_qs)) << res.message.toStdString();

    // A value the family table cannot hold: the fourth table fails, all roll back.
    TransferWork bad = january(*r);
    // Written straight into the stored row rather than through the cursor's setValue. Eleven nines
    // are too many for the field, so the error comes only when the row is inserted.
    bad.safam.rows()[0].values[bad.safam.columnIndex(u"line_no")] = QVariant::fromValue(dec("99999999999"));
    // With the rebuild on, SALES, SAITEM and SACOM have already been rewritten when SAFAM fails,
    // so the later check for E001/OLD proves that they were rolled back.
    res = commitTransfer(*db, bad, settings("2", true));
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.message, u"S資料傳輸不成功,請重新傳輸!"_qs);

    // Another station holds a table open.
    db::Database *other = station();
    ASSERT_TRUE(other);
    // SITEM is the last name in transferTables(), so eleven tables are already held when this one
    // is refused, and they must be given back.
    ASSERT_TRUE(other->locks().openShared(u"SITEM"_qs));
    res = commitTransfer(*db, january(*r), settings("2"));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.message.contains(u"SITEM"_qs)) << res.message.toStdString();
    // Without this the remaining commits of the test would be refused as well.
    other->locks().closeTable(u"SITEM"_qs);

    EXPECT_EQ(rows("SELECT salesno, salaryb FROM \"SALES\" ORDER BY salesno"), before);
    EXPECT_EQ(rows("SELECT salesno, line_no FROM \"SAFAM\" ORDER BY salesno, line_no"), familyBefore);
    EXPECT_EQ(rows("SELECT salesno, sitemno FROM \"SAITEM\""), QStringList{u"E001/OLD"_qs});

    // An empty selection: the preview's one blank row is dropped, nothing changes.
    TransferWork none = selectTransfer(*r, {QDate(2030, 1, 1), QDate(2030, 1, 31), u"E000"_qs, u"E999"_qs, 1}).value();
    EXPECT_EQ(none.sales.rowCount(), 0);
    // A blank row has an empty number, which the commit passes over. The set of numbers is then
    // empty and no DELETE is sent at all.
    none.sales.appendBlank();
    res = commitTransfer(*db, none, settings("2", true));
    // Having no employee to bring counts as success, not as a refusal.
    EXPECT_EQ(res.message, u"S資料傳輸成功"_qs);
    EXPECT_EQ(rows("SELECT salesno, salaryb FROM \"SALES\" ORDER BY salesno"), before);

    // After the hold ends the commit goes through; a blanked row is left behind with its rows.
    TransferWork blank = january(*r);
    blank.sales.first();
    // Emptying the number takes E001 out of the set, so its family rows in the work are not
    // inserted and its five local ones are not deleted.
    blank.sales.setValue(u"salesno", QString());
    res = commitTransfer(*db, blank, settings("2"));
    EXPECT_TRUE(res.ok) << res.message.toStdString();
    EXPECT_EQ(rows("SELECT salesno, line_no FROM \"SAFAM\" ORDER BY salesno, line_no"), familyBefore);
    // E002 has come in from the same commit, and E001 is still the local row.
    EXPECT_EQ(rows("SELECT salesno FROM \"SALES\" ORDER BY salesno"), (QStringList{u"E001"_qs, u"E002"_qs, u"E009"_qs}));
}

TEST_P(Transfer, TableFilesAndFolderTexts)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // Only two of the tables are exported, so SACOM and SATRAN are absent from this folder.
    for (const char *t : {"SALES", "SAFAM"}) {
        const auto w = db::copyToTableFile(*src, QString::fromLatin1(t),
                                           files.filePath(QString::fromLatin1(t).toLower() + u".dbf"_qs));
        ASSERT_TRUE(w.ok()) << w.error.text().toStdString();
    }
    // With or without its separator at the end, with backslashes.
    for (const QString &text : {files.path(), files.path() + u"/"_qs, QDir::toNativeSeparators(files.path()) + u"\\"_qs}) {
        SCOPED_TRACE(text.toStdString());
        auto r = reader(text);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->source().kind, db::DataFolder::Kind::TableFiles);
        EXPECT_TRUE(r->holds(u"SALES"_qs));
        EXPECT_FALSE(r->holds(u"SACOM"_qs));
        TransferWork w = january(*r);
        EXPECT_EQ(w.sales.rowCount(), 2);
        EXPECT_EQ(w.safam.rowCount(), 3);
        // A table the folder lacks reads as empty. Were it an error, selectTransfer would return
        // nothing and january() would fail.
        EXPECT_EQ(w.sacom.rowCount(), 0);
    }
    db::DataFolder none;
    QString err;
    // A folder that does not exist must give false together with a text for the user.
    EXPECT_FALSE(db::resolveDataFolder(files.filePath(u"nope"_qs), QString(), none, &err));
    EXPECT_FALSE(err.isEmpty());
}

// TEST_P bodies do not run until the suite is instantiated; this does it for both back ends.
QEVRA_BOTH_BACKENDS(Transfer);

} // namespace
