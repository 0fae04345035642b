// salesimp driven offscreen on both back ends.
#include "exchange/legacywindow.h"
#include "exchange/mapimportwindow.h"
#include "database/tablefile.h"
#include "testsupport/testenv.h"
#include "ui/tests/uifixture.h"

#include <QFile>
#include <QTest>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::exchange;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// Fixture for the import and conversion windows. The windows ask ui::windowServices() for their
// database, so SetUp() hooks the fixture's db in there and TearDown() takes it out again; a test
// only creates its window, fills the fields, clicks, and then reads the message boxes and the
// tables.
class MapImportWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp() ends only that function, so the skip has to be tested
        // here; otherwise the tables would be created for a back end that is not there.
        if (IsSkipped())
            return;
        tables({"SALES"});
        // The lambda captures the fixture and reads db when it is called. It must not outlive the
        // fixture, which is why TearDown() resets it.
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        // Reset before the base tears down, so that no later call can reach db through a fixture
        // that is going away.
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
};

TEST_P(MapImportWindows, MapThenImport)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"emp.csv"_qs);
    ASSERT_TRUE(qevra::test::writeFile(path, QStringLiteral("no,name,pay\nE001,陳大文,30000\n").toUtf8()));

    auto *w = new MapImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(10, 7));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工基本資料匯入"));
    EXPECT_EQ(w->windowSetName(), QStringLiteral("ctmimp"));
    // item() counts rows from 0, so row 1 is entry 2. Setting the name in column 1 is enough for
    // the window to look the field up and fill column 2 with its type and column 3 with its width,
    // here C and 80.
    w->entries->item(1, 1)->setText(u"SalesName"_qs);   // entry 2, as typed
    EXPECT_EQ(w->entries->item(1, 2)->text(), u"C"_qs);
    EXPECT_EQ(w->entries->item(1, 3)->text(), u"80"_qs);
    // typeName() counts entries from 1, unlike item(): entry 3 is read back as row 2 below. An
    // unknown name must be named in the message, and the same entry must still accept a good name
    // afterwards.
    w->typeName(3, u"nosuch"_qs);
    EXPECT_TRUE(ui.messages().last().contains(u"nosuch"_qs));
    w->typeName(3, u"salaryb"_qs);
    EXPECT_EQ(w->entries->item(2, 2)->text(), u"N"_qs);
    // Runs only when the variable names a folder, and on one back end only, because both would
    // write the same picture file. The fields set for the picture are set again afterwards, so the
    // test does not depend on this block.
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        w->file->setValue(QDir::toNativeSeparators(path));
        w->kind->setValue(2);
        w->show();
        QTest::qWaitForWindowExposed(w);
        w->grab().save(shot + QStringLiteral("/salesimp.png"));
    }
    w->file->setValue(path);
    // In these tests kind 2 goes with a comma-separated file and kind 3 with an .xls workbook.
    w->kind->setValue(2);
    w->importbtn->click();
    EXPECT_TRUE(ui.messages().last().trimmed().startsWith(u"更新完成"_qs)) << ui.messages().last().toStdString();
    // The file stays the same and only the kind changes, so the refusal can come only from the two
    // not matching. The row count further down then shows that the refused attempt added nothing.
    w->kind->setValue(3);
    w->importbtn->click();
    EXPECT_EQ(ui.messages().last(), u"所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"_qs);
    auto c = db->selectTable(u"SALES");
    // The file has two lines, but the first holds the column titles, so one employee is expected.
    ASSERT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->text(u"salesname").trimmed(), u"陳大文"_qs);
    w->release();
}

// Workbooks made to crash or exhaust the .xls reader: a message naming the
// file, SALES as it was, and the window imports the next file.
TEST_P(MapImportWindows, AHostileWorkbookIsRefusedAndTheWindowGoesOn)
{
    UiEnv ui;
    // This row is the yardstick: after both refused workbooks SALES must still hold exactly this
    // employee with this name.
    insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("陳大文")}});
    auto *w = new MapImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(10, 7));
    w->entries->item(1, 1)->setText(u"SalesName"_qs);
    for (const char *name : {"crash.xls", "rows130m.xls"}) {
        // Without this, the message of the first workbook would still be in the list on the second
        // pass and the check for a non-empty list would prove nothing.
        ui.boxes.clear();
        const QString path = qevra::test::dataFile(QString::fromLatin1(name));
        w->file->setValue(path);
        w->kind->setValue(3);
        w->importbtn->click();
        // An ASSERT rather than an EXPECT, because last() must not be called on an empty list.
        ASSERT_FALSE(ui.messages().isEmpty()) << name;
        EXPECT_TRUE(ui.messages().last().startsWith(u"試算表檔案無法讀取:"_qs + path)) << ui.messages().last().toStdString();
    }
    auto c = db->selectTable(u"SALES");
    ASSERT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->text(u"salesname").trimmed(), u"陳大文"_qs);

    QTemporaryDir dir;
    const QString csv = dir.filePath(u"emp.csv"_qs);
    ASSERT_TRUE(qevra::test::writeFile(csv, QStringLiteral("no,name\nE002,林小美\n").toUtf8()));
    // The same window object is used on purpose: its mapping from before the refusals must still
    // work. E002 is new, so SALES goes from one row to two.
    w->file->setValue(csv);
    w->kind->setValue(2);
    w->importbtn->click();
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 2);
    w->release();
}

// A file is taken a record at a time within bounds: a line of more values
// than a record may have is left out naming its line, and a file of more
// employees than one import takes is refused whole, SALES as it was.
TEST_P(MapImportWindows, AFileIsTakenWithinItsBounds)
{
    UiEnv ui;
    QTemporaryDir dir;
    auto *w = new MapImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(10, 7));
    w->entries->item(1, 1)->setText(u"SalesName"_qs);
    // Writes the bytes to one reused path, imports them, and returns the last message, or an empty
    // string when none was shown. The boxes are cleared first so that the text belongs to this
    // import.
    auto import = [&](const QByteArray &bytes) {
        const QString path = dir.filePath(u"emp.csv"_qs);
        EXPECT_TRUE(qevra::test::writeFile(path, bytes));
        ui.boxes.clear();
        w->file->setValue(path);
        w->kind->setValue(2);
        w->importbtn->click();
        return ui.messages().isEmpty() ? QString() : ui.messages().last();
    };
    const QString box = import("no,name\nE001,a" + QByteArray(5000, ',') + "\nE002,b\n");
    EXPECT_TRUE(box.contains(u"不匯入 1 筆"_qs)) << box.toStdString();
    EXPECT_TRUE(box.contains(u"第 2 行超過 4096 欄"_qs)) << box.toStdString();
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 1);

    QByteArray many = "no,name\n";
    // The <= is deliberate: it makes one employee more than the limit. With the 50000 named in the
    // message, N0 to N50000 are 50001 employees.
    for (int i = 0; i <= kImportMaxEmployees; ++i)
        many += 'N' + QByteArray::number(i) + ",x\n";
    EXPECT_EQ(import(many), u"檔案超過 50000 位員工,請分批匯入"_qs);
    // The one row is E002 from the first import. None of the rows below the limit may have been
    // stored before the file was refused.
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 1);
    w->release();
}

TEST_P(MapImportWindows, LegacyConversionRefusesAFilledInstallation)
{
    UiEnv ui;
    tables({"DEPT", "BANK", "SAITEM", "PAYEX", "SEQNO"});
    // One employee is enough to make the installation count as filled.
    insert("SALES", {{"salesno", "E001"}});
    auto *w = new LegacyWindow;
    w->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("資料轉換"));
    // Clicked with no file name entered, so this is the earlier check, which asks for the name;
    // the next click gets past it.
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入新資料檔名"));
    w->file->setValue(u"/nowhere/emp.dbf"_qs);
    w->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("未轉換"))) << ui.messages().last().toStdString();
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 1);
    w->release();
}

// Pay records and the bonus document of the conversion are numbered above the
// numbers already on file, whatever the counters hold.
TEST_P(MapImportWindows, LegacyPayAndBonusNumberedAboveTheNumbersOnFile)
{
    UiEnv ui;
    tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "DEPT", "WKPAY", "WKPITEM", "SEQNO"});
    setNmark(ui.env, u"", 362, u"P");
    setNmark(ui.env, u"", 364, u"W");
    // Both counters lag behind the tables: they stand at 00001 while the tables already hold
    // 00002. Numbering from the counter alone would hand out P00002 and W00002 a second time.
    insert("SEQNO", {{"payseqno", "P00001"}, {"wkpayseqno", "W00001"}});
    insert("PAY", {{"tradeno", "P00002"}, {"salesno", "E9"}, {"pmonth", "199812"}});
    insert("WKPAY", {{"tradeno", "W00002"}});
    using db::FieldType;
    auto n = [](int v) { return QVariant::fromValue(Decimal(v)); };
    QTemporaryDir dir;
    const QString pay = dir.filePath(u"pay.dbf"_qs), bonus = dir.filePath(u"bonus.dbf"_qs);
    // The field list gives name, type, width and decimals. Each row begins with its deleted flag,
    // false here, followed by the values in field order.
    ASSERT_TRUE(db::writeTableFile(pay,
                                   {{"year", FieldType::Numeric, 4, 0}, {"month", FieldType::Numeric, 2, 0},
                                    {"emp_id", FieldType::Character, 10, 0}, {"base", FieldType::Numeric, 9, 0},
                                    {"sign_amt", FieldType::Numeric, 9, 0}},
                                   {{false, {n(1999), n(3), u"A01"_qs, n(30000), n(30000)}},
                                    {false, {n(1999), n(3), u"A02"_qs, n(20000), n(20000)}}}));
    ASSERT_TRUE(db::writeTableFile(bonus, {{"emp_id", FieldType::Character, 10, 0}, {"total2", FieldType::Numeric, 9, 0}},
                                   {{false, {u"A01"_qs, n(5000)}}}));
    auto *w = new LegacyWindow;
    w->openWindow(ui::StdForms::OpenArgs::other());
    // Reads the numbers back sorted and trimmed, so the comparison depends neither on storage
    // order nor on padding.
    auto numbers = [&](const char *table) {
        QStringList out;
        auto c = db->query(QStringLiteral("SELECT tradeno FROM \"%1\" ORDER BY tradeno").arg(QLatin1String(table)));
        for (c->first(); c && !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    };
    w->file->setValue(pay);
    w->kind->setValue(2);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"資料換轉完成"_qs);
    // P00002 was there before; the two rows of the file take the next two numbers after it.
    EXPECT_EQ(numbers("PAY"), (QStringList{u"P00002"_qs, u"P00003"_qs, u"P00004"_qs}));
    w->file->setValue(bonus);
    w->kind->setValue(3);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"資料換轉完成"_qs);
    // The bonus file makes one document, so a single number follows W00002.
    EXPECT_EQ(numbers("WKPAY"), (QStringList{u"W00002"_qs, u"W00003"_qs}));
    w->release();
}

// The TEST_P bodies run only through this instantiation, once per back end; GetParam() tells a
// test which one it is on.
QEVRA_UI_BOTH_BACKENDS(MapImportWindows);

} // namespace
