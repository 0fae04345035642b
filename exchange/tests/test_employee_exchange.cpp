// Employee exchange files: names, export with its ranges and salary type,
// import replacing an employee's rows, on both back ends.
#include "exchange/exchangefiles.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "testsupport/tablefixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::exchange;
using qevra::db::test::dec;
using qevra::db::test::num;

namespace {

// Takes employee data out to table files and back in, checking the file names, the rows chosen and
// the rows replaced. The fixture seeds employees, pay items and family lines around a January 2024
// range; tests export them, alter the files or the local tables, then import and compare. The
// digit after B in a file name decides the table, and the date before it is the end of the export
// range, so the fixture's exports are all named 130131B1.DBF and so on. A later export or write
// under the same name replaces the earlier file, which makes the order of steps matter.
TEST(ExchangeNames, YearInTheCalendarOfTheDateMode)
{
    const QDate d(2024, 1, 15);
    // The Taiwan year is 2024 - 1911 = 113, of which the last two digits are kept: "13" + "0115".
    EXPECT_EQ(exchangeFileName(d, 1, datetext::Mode::TaiwanEra), QStringLiteral("130115B1.DBF"));
    for (auto m : {datetext::Mode::YearMonthDay, datetext::Mode::MonthDayYear, datetext::Mode::DayMonthYear})
        EXPECT_EQ(exchangeFileName(d, 5, m), QStringLiteral("240115B5.DBF"));
    // 2011 is Taiwan year 100, so the two digits become "00".
    EXPECT_EQ(exchangeFileName(QDate(2011, 3, 2), 2, datetext::Mode::TaiwanEra), QStringLiteral("000302B2.DBF"));

    EXPECT_EQ(employeeTableOf(QStringLiteral("/x/130115B4.DBF")), QStringLiteral("SAFAM"));
    // The match is case-sensitive; a lower-case name belongs to no table.
    EXPECT_EQ(employeeTableOf(QStringLiteral("/x/130115b1.dbf")), QString());
    // The whole path is searched, folders included. Two different matches give "*" instead of a
    // choice between them.
    EXPECT_EQ(employeeTableOf(QStringLiteral("/B1.DBF/130115B2.DBF")), QStringLiteral("*"));
}

class EmployeeExchange : public db::test::CatalogueStore {
protected:
    // PAY is no employee table; it supplies a file of the wrong kind for the refusal test.
    EmployeeExchange() : CatalogueStore({"SALES", "SAITEM", "SACOM", "SAFAM", "SATRAN", "PAY"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fatal failure here keeps the test body from running, so no test exports into an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
        // E001 is the one employee with a code, which export must leave out and import must not
        // wipe.
        employee("E001", "陳大文", 1, QDate(2024, 1, 10), "sealed-code");
        employee("E002", "林小美", 2, QDate(2024, 1, 12));
        employee("E003", "王一", 1, QDate(2024, 2, 1));   // changed after the range
        item("E001", "A01", QDate(2024, 1, 10));
        item("E001", "A02", QDate(2024, 1, 10));
        item("E002", "A01", QDate(2024, 1, 12));
        // With no SALES row there is no salary type to look up, so this item tells an export by
        // type from an export of all types.
        item("E009", "A01", QDate(2024, 1, 10));          // no employee record
        for (int i = 1; i <= 5; ++i)
            family("E001", i);
    }
    // datadate is the date the export range is compared with, so it decides whether the row is
    // taken.
    void employee(const char *no, const char *name, int type, const QDate &date, const char *code = "")
    {
        insert(u"SALES", {{"salesno", QString::fromLatin1(no)}, {"salesname", QString::fromUtf8(name)},
                          {"salarytype", num(Decimal(type))}, {"datadate", date}, {"password", QString::fromLatin1(code)}});
    }
    void item(const char *no, const char *code, const QDate &date)
    {
        insert(u"SAITEM", {{"salesno", QString::fromLatin1(no)}, {"sitemno", QString::fromLatin1(code)},
                           {"payprice", num(dec("30000"))}, {"datadate", date}});
    }
    void family(const char *no, int line)
    {
        insert(u"SAFAM", {{"salesno", QString::fromLatin1(no)}, {"line_no", num(Decimal(line))},
                          {"famp", QStringLiteral("F%1").arg(line)}, {"datadate", QDate(2024, 1, 10)}});
    }
    // Type 0 takes every salary type, 1 or 2 that type alone. The end date of 31 January gives the
    // files their 130131 prefix.
    EmployeeExport january(int type) const
    {
        return {QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("E000"), QStringLiteral("E999"), type,
                QDir::toNativeSeparators(dir.path())};
    }
    // Reads the file as it is now, so call it before the next export if the old contents are
    // needed. A failed read is reported but does not stop the test.
    db::TableFileContents file(int suffix) const
    {
        db::TableFileContents c;
        EXPECT_TRUE(db::readTableFile(dir.filePath(QStringLiteral("130131B%1.DBF").arg(suffix)), &c));
        return c;
    }
    static QStringList names(const QList<db::TableFileField> &fields)
    {
        QStringList out;
        for (const auto &f : fields)
            out << f.name;
        return out;
    }
    // Table files hold shortened field names, so the catalogue's names are cut to the same length
    // before comparing. The table must be in the catalogue, as its definition is dereferenced
    // unchecked.
    QStringList tableNames(const char *table) const
    {
        QStringList out;
        for (const db::Column &c : db->tableDef(QString::fromLatin1(table))->fields)
            out << c.name.left(db::kTableFileNameBytes);
        return out;
    }
    // value() yields an empty string for an index outside the row, so blanks alone do not prove
    // that the field exists.
    static QStringList column(const db::TableFileContents &c, const char *field)
    {
        QStringList out;
        const int i = db::findTableFileField(c.fields, QString::fromLatin1(field));
        for (const auto &r : c.rows)
            out << r.values.value(i).toString();
        return out;
    }
    // _recno keeps one employee's rows in record order, so repeated numbers compare predictably.
    // The names go straight into the SQL text and must be literals from the tests.
    QStringList rows(const char *table, const char *field)
    {
        QStringList out;
        auto c = db->query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY salesno, _recno").arg(QLatin1String(field), QLatin1String(table)));
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    }
    QTemporaryDir dir;
};

TEST_P(EmployeeExchange, ExportTakesEachTableByItsOwnRangesAndTheSalaryType)
{
    ExchangeResult r = exportEmployees(*db, january(1), datetext::Mode::TaiwanEra);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // E002 has type 2 and E003 is dated February, which leaves E001 with two items and five family
    // lines.
    EXPECT_EQ(r.message, QStringLiteral("S匯出成功! 員工1筆、薪資項目2筆、經歷0筆、家屬5筆、訓練0筆"));
    EXPECT_EQ(r.files.size(), 5);
    db::TableFileContents b1 = file(1), b2 = file(2), b3 = file(3);
    EXPECT_EQ(column(b1, "salesno"), QStringList{"E001"});
    EXPECT_EQ(column(b1, "password"), QStringList{""});     // the code stays here
    // Also shows that the password field is still in the file and merely blank.
    EXPECT_EQ(names(b1.fields), tableNames("SALES"));
    EXPECT_EQ(column(b2, "salesno"), (QStringList{"E001", "E001"}));
    // An export by type appends the salary type to the tables that have none of their own; the
    // export of all types below does not.
    EXPECT_EQ(names(b2.fields), tableNames("SAITEM") << "salarytype");
    EXPECT_TRUE(b3.rows.isEmpty());                         // written all the same
    EXPECT_EQ(names(b3.fields), tableNames("SACOM") << "salarytype");

    r = exportEmployees(*db, january(0), datetext::Mode::TaiwanEra);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(column(file(1), "salesno"), (QStringList{"E001", "E002"}));
    // E009 appears now: without a type to match, its item needs no employee record.
    EXPECT_EQ(column(file(2), "salesno"), (QStringList{"E001", "E001", "E002", "E009"}));
    EXPECT_EQ(names(file(2).fields), tableNames("SAITEM"));

    // No lower number: from the first employee.
    EmployeeExport open = january(0);
    open.fromNo = QString();
    ASSERT_TRUE(exportEmployees(*db, open, datetext::Mode::TaiwanEra).ok);
    EXPECT_EQ(column(file(1), "salesno"), (QStringList{"E001", "E002"}));

    EmployeeExport blank = january(0);
    // Spaces alone count as no folder.
    blank.folder = QStringLiteral("   ");
    r = exportEmployees(*db, blank, datetext::Mode::TaiwanEra);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("s請輸入資料輸出之路徑"));
}

// Import works per employee: rows of the employees in the file are replaced as a set, and all
// others stay. Both local changes below are made after the export, so the file holds the older
// state.
TEST_P(EmployeeExchange, ImportReplacesTheFilesEmployeesOnly)
{
    ASSERT_TRUE(exportEmployees(*db, january(0), datetext::Mode::TaiwanEra).ok);
    // The local data moves on: E001 renamed, a sixth family line; E003 untouched by the file.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET salesname = ? WHERE salesno = ?"), {QStringLiteral("改名"), QStringLiteral("E001")}));
    family("E001", 6);

    ExchangeResult r = importEmployeeFile(*db, dir.filePath(QStringLiteral("130131B1.DBF")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("S匯入存檔成功! 員工2筆"));
    // E001 gets the exported name back, and E003, absent from the file because of its February
    // date, is still there.
    EXPECT_EQ(rows("SALES", "salesname"), (QStringList{"陳大文", "林小美", "王一"}));
    EXPECT_EQ(rows("SALES", "password"), (QStringList{"sealed-code", "", ""}));   // the file's blank code keeps ours

    // Three family lines in the file for an employee with six here: three stay.
    {
        db::TableFileContents b4 = file(4);
        // Cut to fewer lines than the table has, so that rows merely overwritten by line number
        // would leave F4 to F6 behind.
        b4.rows = b4.rows.mid(0, 3);
        ASSERT_TRUE(db::writeTableFile(dir.filePath(QStringLiteral("130131B4.DBF")), b4.fields, b4.rows));
    }
    // The first pass goes from six lines to three; the second must find three and leave three,
    // neither doubling nor failing on existing keys.
    for (int twice = 0; twice < 2; ++twice) {
        r = importEmployeeFile(*db, dir.filePath(QStringLiteral("130131B4.DBF")));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(rows("SAFAM", "famp"), (QStringList{"F1", "F2", "F3"}));
    }
    // Items of an employee without a record come in as well.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SAITEM\"")));
    ASSERT_TRUE(importEmployeeFile(*db, dir.filePath(QStringLiteral("130131B2.DBF"))).ok);
    EXPECT_EQ(rows("SAITEM", "salesno"), (QStringList{"E001", "E001", "E002", "E009"}));
}

TEST_P(EmployeeExchange, RefusalsAndFailuresChangeNothing)
{
    ASSERT_TRUE(exportEmployees(*db, january(1), datetext::Mode::TaiwanEra).ok);
    // Taken before any import, as the state the failed one at the end must leave behind.
    const QStringList before = rows("SALES", "salesname");
    const QString notEmployees = QStringLiteral("S所選擇匯入的檔案,不是員工資料檔,無法匯入");
    // A folder alone carries no table file name.
    EXPECT_EQ(importEmployeeFile(*db, QDir::toNativeSeparators(dir.path()) + QStringLiteral("/")).message, notEmployees);
    EXPECT_EQ(importEmployeeFile(*db, dir.filePath(QStringLiteral("130131b1.dbf"))).message, notEmployees);
    // Two table names in one path are ambiguous; this refusal carries no message, so ok has to be
    // checked too.
    const ExchangeResult two = importEmployeeFile(*db, dir.filePath(QStringLiteral("B2.DBF/130131B1.DBF")));
    EXPECT_FALSE(two.ok);
    EXPECT_TRUE(two.message.isEmpty());

    // A pay record file under an employee name is refused before anything is deleted.
    const QString pay = dir.filePath(QStringLiteral("990131B1.DBF"));
    ASSERT_TRUE(db::copyToTableFile(*db, u"PAY", pay).ok());
    EXPECT_EQ(importEmployeeFile(*db, pay).message, notEmployees);
    // Items without their item code (a key field), and a file holding the
    // employee number and a few employee fields only: refused as well.
    {
        db::TableFileContents b2 = file(2);
        const int code = db::findTableFileField(b2.fields, u"sitemno");
        // The field and its value in each row go together; removing just one would shift every
        // later value to the wrong field.
        b2.fields.removeAt(code);
        for (db::TableFileRow &r : b2.rows)
            r.values.removeAt(code);
        ASSERT_TRUE(db::writeTableFile(dir.filePath(QStringLiteral("770131B2.DBF")), b2.fields, b2.rows));
        EXPECT_EQ(importEmployeeFile(*db, dir.filePath(QStringLiteral("770131B2.DBF"))).message, notEmployees);
        const QString few = dir.filePath(QStringLiteral("770131B1.DBF"));
        ASSERT_TRUE(db::copyToTableFile(*db, u"SALES", few, {QStringLiteral("salesno"), QStringLiteral("salesname"),
                                                             QStringLiteral("datadate")}).ok());
        EXPECT_EQ(importEmployeeFile(*db, few).message, notEmployees);
        // All four seeded items are still there, so the refusal came before any delete.
        EXPECT_EQ(rows("SAITEM", "salesno"), (QStringList{"E001", "E001", "E002", "E009"}));
    }

    // A value the table cannot hold: rolled back whole.
    {
        db::TableFileContents b1 = file(1);
        QList<db::TableFileField> fields = b1.fields;
        const int t = db::findTableFileField(fields, u"salarytype");
        // The field is widened in the file so that 123 can be written there; the failure then
        // comes from the table, not from writing the file.
        fields[t].width = 3;
        b1.rows[0].values[t] = QVariant::fromValue(dec("123"));
        ASSERT_TRUE(db::writeTableFile(dir.filePath(QStringLiteral("130131B1.DBF")), fields, b1.rows));
    }
    const ExchangeResult failed = importEmployeeFile(*db, dir.filePath(QStringLiteral("130131B1.DBF")));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, QStringLiteral("S存檔不成功,請重存!"));
    // The file holds E001, so a delete that was not rolled back would show here as a missing name.
    EXPECT_EQ(rows("SALES", "salesname"), before);
}

// Runs the fixture's cases on each back end; the name test above needs no database and stays
// outside.
QEVRA_BOTH_BACKENDS(EmployeeExchange);

} // namespace
