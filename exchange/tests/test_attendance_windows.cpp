// wkdayin driven offscreen on both back ends: the sample, loading it back,
// the save and its message.
#include "exchange/attendancewindows.h"
#include "exchange/tests/scriptbutton.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

class AttendanceWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        tables({"WKDAY", "WKDITEM", "SALES", "SEQNO"});
        insert("SALES", {{"salesno", "E01"}, {"salesname", u"王先生"_s}});
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
};

TEST_P(AttendanceWindows, SampleLoadsBackAndSaves)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    ui.env._xtoday = QDate(2024, 1, 15);
    ui.flag(366, "A");
    auto *w = new AttendanceImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
    EXPECT_EQ(w->windowTitle(), u"出勤資料匯入處理"_s);
    w->kind->setValue(2);
    w->samplebtn->click();
    const QString sample = QDir(QDir::tempPath()).filePath(u"wkditem.csv"_s);
    EXPECT_EQ(ui.messages().last(), u"檔案位置："_s + QDir::toNativeSeparators(sample));
    w->file->setValue(sample);
    w->kind->setValue(1);
    w->loadbtn->click();
    EXPECT_EQ(ui.messages().last(), u"所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"_s);
    w->kind->setValue(2);
    w->loadbtn->click();
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->item(0, 2)->text(), u"王先生"_s);
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QTest::qWaitForWindowExposed(w);
        w->grab().save(shot + QStringLiteral("/wkdayin.png"));
    }
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"資料已成功匯入。"_s);
    EXPECT_EQ(db->selectTable(u"WKDAY")->text(u"tradeno").trimmed(), u"A00001"_s);
    QFile::remove(sample);
    w->release();
}

// An impossible date refuses its row by name, as "abc" in a number does,
// in a CSV file and in a fixed-width one; the good rows load.
TEST_P(AttendanceWindows, AnImpossibleDateRefusesItsRow)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    const QString dir = qevra::test::freshDir(u"wkdayin-dates"_s);
    QByteArray csv = "tradedate,salesno,salesname,worktype,workday\r\n";
    csv += "20260105,E01,x,A,1\r\n";
    csv += "20271345,E01,x,A,1\r\n";
    QByteArray txt;
    for (const char *date : {"20260105", "20271345"}) {
        QByteArray line = QByteArray(date) + QByteArray("E01").leftJustified(10) + QByteArray(10, ' ') + QByteArray("A").leftJustified(10);
        line += QByteArray("1.000").rightJustified(13);
        txt += line.leftJustified(467) + "\r\n";
    }
    const std::pair<int, QByteArray> files[] = {{2, csv}, {1, txt}};
    for (const auto &[kind, bytes] : files) {
        SCOPED_TRACE(kind);
        const QString file = dir + (kind == 2 ? u"/day.csv"_s : u"/day.txt"_s);
        ASSERT_TRUE(qevra::test::writeFile(file, bytes));
        auto *w = new AttendanceImportWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
        w->kind->setValue(kind);
        w->file->setValue(file);
        w->loadbtn->click();
        EXPECT_EQ(w->grid->rowCount(), 1) << "only the row with a real date";
        const QString box = ui.messages().isEmpty() ? QString() : ui.messages().last();
        EXPECT_TRUE(box.startsWith(u"下列資料未匯入")) << box.toStdString();
        EXPECT_TRUE(box.contains(u"tradedate") && box.contains(u"20271345")) << box.toStdString();
        w->release();
    }
}

// A file from outside is read within bounds: a CSV line of more values
// than a sheet has columns, or longer than any record needs, is refused
// naming its line, while values past the 37th are ignored; a file of more
// records than the grid takes is refused whole.
TEST_P(AttendanceWindows, AnOutsideFileIsReadWithinItsBounds)
{
    UiEnv ui;
    const QString dir = qevra::test::freshDir(u"wkdayin-bounds"_s);
    auto *w = new AttendanceImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
    auto load = [&](const char *name, const QByteArray &bytes) {
        const QString file = dir + u'/' + QLatin1String(name);
        EXPECT_TRUE(qevra::test::writeFile(file, bytes));
        ui.boxes.clear();
        w->kind->setValue(2);
        w->file->setValue(file);
        w->loadbtn->click();
        return ui.messages().isEmpty() ? QString() : ui.messages().last();
    };
    auto values = [](int n, const QByteArray &last = "1") {
        QByteArray line = "20260105,E01,x,A";
        for (int i = 4; i < n; ++i)
            line += ',' + (i + 1 == n ? last : QByteArray("1"));
        return line + "\r\n";
    };
    const QByteArray long100k = '"' + QByteArray(100 * 1024, '9') + '"';
    QByteArray csv = "tradedate,salesno,salesname,worktype,workday\r\n";
    csv += values(38, "x");          // line 2: the 38th ignored
    csv += values(300);              // line 3: more values than a sheet's columns
    csv += values(38, long100k);     // line 4: 100 KB, in a value ignored
    csv += values(5, long100k);      // line 5: 100 KB in a value of the layout
    csv += "20260107,E01,x,A,1\r\n"; // line 6
    const QString box = load("bounds.csv", csv);
    EXPECT_EQ(w->grid->rowCount(), 2);
    EXPECT_TRUE(box.startsWith(u"下列資料未匯入"_s)) << box.toStdString();
    for (const QString &named : {u"第 3 行超過 256 欄"_s, u"第 4 行超過 65536 位元組"_s, u"第 5 行有欄位值超過 256 個字元"_s})
        EXPECT_TRUE(box.contains(named)) << box.toStdString();

    QByteArray many = "tradedate,salesno,salesname,worktype,workday\r\n";
    for (int i = 0; i <= kAttendanceMaxRecords; ++i)
        many += "20260105,E01,x,A,1\r\n";
    EXPECT_EQ(load("many.csv", many), u"檔案超過 20000 筆出勤資料,請分批匯入"_s);
    EXPECT_EQ(w->grid->rowCount(), 2) << "the grid as it was";
    w->release();
}

// Workbooks made to crash or exhaust the .xls reader: the clerk gets a
// message naming the file, nothing is loaded, and the window goes on.
TEST_P(AttendanceWindows, AHostileWorkbookIsRefusedAndTheWindowGoesOn)
{
    UiEnv ui;
    ui.env._xtoday = QDate(2024, 1, 15);
    ui.flag(366, "A");
    auto *w = new AttendanceImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
    // 65,535 rows of one value in the 256th column: 1.2 MB that read as 16.8 million cells.
    const QString wide = qevra::test::freshDir(u"wide"_s) + u"/wide.xls"_s;
    ASSERT_TRUE(qevra::test::writeWideSparseXls(wide));
    for (const QString &path : {qevra::test::dataFile(u"crash.xls"_s), qevra::test::dataFile(u"rows130m.xls"_s), wide}) {
        ui.boxes.clear();
        w->file->setValue(path);
        w->kind->setValue(3);
        w->loadbtn->click();
        ASSERT_EQ(ui.messages().size(), 1) << path.toStdString();
        EXPECT_TRUE(ui.messages().first().startsWith(u"試算表檔案無法讀取:"_s + path)) << ui.messages().first().toStdString();
        EXPECT_EQ(w->grid->rowCount(), 0) << path.toStdString();
    }
    w->kind->setValue(2);
    w->samplebtn->click();
    const QString sample = QDir(QDir::tempPath()).filePath(u"wkditem.csv"_s);
    w->file->setValue(sample);
    w->loadbtn->click();
    EXPECT_EQ(w->grid->rowCount(), 1);
    QFile::remove(sample);
    EXPECT_TRUE(db->selectTable(u"WKDITEM")->rowCount() == 0);
    w->release();
}

// The adjust button's site script, shown only with the installation's marker file.
TEST_P(AttendanceWindows, ScriptButtonOnlyWithTheMarkerFile)
{
    UiEnv ui;
    exchange::test::expectScriptButtonOnlyWithTheMarkerFile([] {
        auto *w = new AttendanceImportWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
        return w;
    });
}

QEVRA_UI_BOTH_BACKENDS(AttendanceWindows);

} // namespace

namespace {

TEST_P(AttendanceWindows, TransferWarnsThenNeedsItsSource)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    ui.env._xtoday = QDate(2024, 1, 15);
    insert("WKDAY", {{"tradeno", "A00001"}, {"salesno", "E01"}, {"datadate", QDate(2024, 1, 15)}});
    auto *w = new AttendanceTransferWindow;
    bool previewed = false;
    w->preview = [&](AttendanceTransferWork &) { return previewed = true; };
    w->openWindow(ui::StdForms::OpenArgs::pair(10, 4));
    EXPECT_EQ(w->windowTitle(), u"出勤資料傳輸"_s);
    w->source->setValue(QString());
    w->okbtn->click();
    EXPECT_EQ(ui.messages(), (QStringList{u"有重覆[建檔日期]傳輸"_s, u"請輸入資料來源之路徑"_s}));
    w->datekind->setValue(2);
    EXPECT_TRUE(w->days->isVisibleTo(w));
    EXPECT_FALSE(w->created->isVisibleTo(w));
    EXPECT_FALSE(previewed);
    w->release();
}

} // namespace
