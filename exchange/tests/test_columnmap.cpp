// Employees from another system's TXT, CSV or XLS file through the column
// map, on both back ends.
#include "exchange/columnmap.h"
#include "output/files/xls.h"
#include "runtime/cp950.h"
#include "testsupport/tablefixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::exchange;
using qevra::db::test::num;

namespace {

// Drives a column map from naming its entries to importing files through it. The first test works
// on a bare map, while the MapImportTest cases run against a SALES table seeded with one employee
// and hand the fixture's map to importByMap. Each import is judged by its counts and message and
// by the table, read back as slash-joined strings. Imports within one test build on the rows left
// by the previous one, so their order matters.
TEST(ColumnMapEntries, NamesFromTheEmployeeTable)
{
    ColumnMap m;
    EXPECT_EQ(m.entry(1).name, u"salesno"_qs);
    EXPECT_FALSE(m.setName(1, u"salesname"_qs));            // entry 1 is fixed
    ASSERT_TRUE(m.setName(2, u"SalesName"_qs));
    EXPECT_EQ(m.entry(2).name, u"salesname"_qs);
    // Type, length and decimals are joined into one string: "C" + "80" + "0" gives "C800".
    EXPECT_EQ(m.entry(2).type + QString::number(m.entry(2).length) + QString::number(m.entry(2).decimals), u"C800"_qs);
    ASSERT_TRUE(m.setName(3, u"remark"_qs));                  // the memo is read as text of 254
    EXPECT_EQ(m.entry(3).type, u"C"_qs);
    EXPECT_EQ(m.entry(3).length, 254);
    EXPECT_FALSE(m.setName(4, u"nosuch"_qs));
    EXPECT_FALSE(m.setName(4, u"password"_qs));               // the sealed code takes no file text
    EXPECT_TRUE(m.entry(4).name.isEmpty());
    // Entry 2 already holds salesname, so setName accepts the repeat and it is duplicate() that
    // reports it.
    ASSERT_TRUE(m.setName(5, u"salesname"_qs));
    EXPECT_EQ(m.duplicate(), u"salesname"_qs);
    // A null name clears the entry, its type included, and with it the duplicate.
    ASSERT_TRUE(m.setName(5, QString()));
    EXPECT_EQ(m.entry(5).type, QString());
    EXPECT_TRUE(m.duplicate().isEmpty());
    // Entries 1, 2 and 3 count; the refused entry 4 and the cleared entry 5 do not.
    EXPECT_EQ(m.columns().size(), 3);
}

class MapImportTest : public db::test::CatalogueStore {
protected:
    MapImportTest() : CatalogueStore({"SALES"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // idno is left out of the map below, so it shows whether a replace keeps fields the file
        // does not supply.
        insert(u"SALES", {{"salesno", "E001"}, {"salesname", "舊名"}, {"idno", "A123456789"}, {"salaryb", num(30000)}});
        // Entry numbers are the column positions in the file; entry 1 is already salesno.
        map.setName(2, u"salesname"_qs);
        map.setName(3, u"startdate"_qs);
        map.setName(4, u"salaryb"_qs);
    }
    // Returns a value, so a failed write can only be an EXPECT; the path comes back either way.
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(qevra::test::writeFile(path, bytes));
        return path;
    }
    // One string per employee, number/name/start/pay/idno, in the order of the salesn index. An
    // empty date leaves nothing between its slashes, as in "E001/舊名//30000/A123456789".
    QStringList sales()
    {
        QStringList out;
        auto c = db->selectTable(u"SALES", u"salesn");
        for (c->first(); !c->eof(); c->skip())
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(c->text(u"salesno").trimmed(), c->text(u"salesname").trimmed(),
                            c->value(u"startdate").toDate().toString(u"yyyyMMdd"_qs), c->value(u"salaryb").value<Decimal>().toString(),
                            c->text(u"idno").trimmed());
        return out;
    }
    QTemporaryDir dir;
    ColumnMap map;
};

TEST_P(MapImportTest, CsvIgnoreOrReplace)
{
    // The heading line is no record, which leaves three. The quoted comma must stay inside the
    // name, or the date and pay would shift one column.
    const QString path = write("emp.csv", QStringLiteral("no,name,start,pay\n"
                                                         "E002,\"王,一\",20240105,28000\n"
                                                         "E001,新名,20230101,31000\n"
                                                         "E002,王二,20240106,29000\n")
                                              .toUtf8());
    MapImportResult r = importByMap(*db, {MapFileKind::Csv, path, false, map});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.startsWith(u"S 更新完成"_qs)) << r.message.toStdString();
    EXPECT_EQ(r.added, 1);
    // E001 exists beforehand, and the second E002 meets the one just added from the same file.
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(sales(), (QStringList{u"E001/舊名//30000/A123456789"_qs, u"E002/王,一/20240105/28000/"_qs}));

    // "取代": the second record of E002 wins; E001 keeps the fields the map does not name.
    r = importByMap(*db, {MapFileKind::Csv, path, true, map});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Counts employees rather than records: three records, two of them for E002, give 2.
    EXPECT_EQ(r.replaced, 2);
    EXPECT_EQ(sales(), (QStringList{u"E001/新名/20230101/31000/A123456789"_qs, u"E002/王二/20240106/29000/"_qs}));
}

// Each record but the last breaks one rule: no number, a name too long, month 13, ten digits of
// pay, and 堃, which has no CP950 code.
TEST_P(MapImportTest, RecordsThatDoNotFitAreLeftOutAndNamed)
{
    const QString longName = QString(41, QChar(0x738B));   // 82 bytes in an 80-byte field
    const QString path = write("emp.csv", (QStringLiteral("h\n"
                                                          ",無號,20240101,1\n"
                                                          "E003,") + longName + QStringLiteral(",20240101,1\n"
                                                          "E004,好,20241301,1\n"
                                                          "E005,好,20240101,1234567890\n"
                                                          "E006,堃,20240101,1\n"
                                                          "E007,好,,\n"))
                                              .toUtf8());
    const MapImportResult r = importByMap(*db, {MapFileKind::Csv, path, true, map});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.added, 1);
    // The total matters because E003 and E006 both fail on salesname, so the field names in the
    // message cannot tell whether both were refused.
    EXPECT_EQ(r.refused, 5);
    for (const char *f : {"salesno", "salesname", "startdate", "salaryb"})
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(f))) << f << r.message.toStdString();
    EXPECT_EQ(sales().last(), u"E007/好//0/"_qs);   // empty values are the fields' empty values
}

TEST_P(MapImportTest, FixedWidthAndSpreadsheet)
{
    // 10 + 80 + 8 + 9 bytes; the second line stops after the name.
    QByteArray txt = cp950::encode(cp950::padRight(u"E010", 10) + cp950::padRight(u"陳大文", 80) + u"20240301"_qs +
                                   QStringLiteral("%1").arg(25000, 9));
    // This line is 12 bytes long, 10 for the number and 2 for the name. The columns it never
    // reaches import as an empty date and a zero pay.
    txt += "\r\n" + cp950::encode(cp950::padRight(u"E011", 10) + u"林"_qs) + "\r\n";
    MapImportResult r = importByMap(*db, {MapFileKind::Txt, write("emp.txt", txt), true, map});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.added, 2);

    files::ProblemList problems;
    files::Reason error;
    const QString xls = dir.filePath(u"emp.xls"_qs);
    // The columns are written in the map's order, since the map goes by position.
    ASSERT_TRUE(files::writeExcel2File(xls, {u"salesno"_qs, u"salesname"_qs, u"startdate"_qs, u"salaryb"_qs},
                                       {{u"E012"_qs, u"張三"_qs, QDate(2024, 4, 1), QVariant::fromValue(Decimal(26000))}},
                                       &problems, &error));
    r = importByMap(*db, {MapFileKind::Xls, xls, true, map});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(sales(), (QStringList{u"E001/舊名//30000/A123456789"_qs, u"E010/陳大文/20240301/25000/"_qs,
                                    u"E011/林//0/"_qs, u"E012/張三/20240401/26000/"_qs}));

    // The refusals before anything is read.
    EXPECT_EQ(importByMap(*db, {MapFileKind::None, xls, true, map}).message, u"S須選擇標準型態"_qs);
    // The file exists and is readable; it is the chosen kind that disagrees with it.
    EXPECT_EQ(importByMap(*db, {MapFileKind::Csv, xls, true, map}).message,
              u"S所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"_qs);
    // A copy, so the fixture's map stays free of the repeat. Entries 5 to 8 are left empty, and
    // the message gives the name in lower case.
    ColumnMap twice = map;
    twice.setName(9, u"SALESNAME"_qs);
    EXPECT_EQ(importByMap(*db, {MapFileKind::Xls, xls, true, twice}).message, u"S 欄位建立已有重複，請檢查salesname"_qs);
}

// TEST_P cases run only once instantiated; the plain TEST at the top needs no back end.
QEVRA_BOTH_BACKENDS(MapImportTest);

} // namespace
