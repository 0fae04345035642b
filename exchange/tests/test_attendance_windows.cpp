// wkdayin driven offscreen on both back ends: the sample, loading it back,
// the save and its message; a month of many employees with an edit far down
// the grid; what the grid's columns take; a spool that cannot be written.
#include "exchange/attendancewindows.h"
#include "database/multirow.h"
#include "exchange/tests/scriptbutton.h"
#include "runtime/decimal.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/tests/uifixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <string_view>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// What a grid cell shows (0-based).
QString cell(AttendanceImportWindow *w, int row, int column)
{
    return w->grid->model()->index(row, column).data().toString();
}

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
    ASSERT_EQ(w->grid->model()->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 2), u"王先生"_s);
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
        EXPECT_EQ(w->grid->model()->rowCount(), 1) << "only the row with a real date";
        const QString box = ui.messages().isEmpty() ? QString() : ui.messages().last();
        EXPECT_TRUE(box.startsWith(u"下列資料未匯入")) << box.toStdString();
        EXPECT_TRUE(box.contains(u"tradedate") && box.contains(u"20271345")) << box.toStdString();
        w->release();
    }
}

// A file from outside is read within bounds: a CSV line of more values
// than a sheet has columns, or longer than any record needs, is refused
// naming its line, while values past the 37th are ignored.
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
    EXPECT_EQ(w->grid->model()->rowCount(), 2);
    EXPECT_TRUE(box.startsWith(u"下列資料未匯入"_s)) << box.toStdString();
    for (const QString &named : {u"第 3 行超過 256 欄"_s, u"第 4 行超過 65536 位元組"_s, u"第 5 行有欄位值超過 256 個字元"_s})
        EXPECT_TRUE(box.contains(named)) << box.toStdString();
    w->release();
}

QString employee(int e) { return QStringLiteral("W%1").arg(e, 4, 10, QLatin1Char('0')); }

// The grid's view (its lines' table).
QTableView *view(AttendanceImportWindow *w) { return w->findChild<QTableView *>(); }

// Keys typed on a cell of the grid, as a clerk types them, then Return.
void type(AttendanceImportWindow *w, int row, int column, std::string_view keys)
{
    QTableView *g = view(w);
    g->setCurrentIndex(g->model()->index(row, column));
    for (const char k : keys)
        QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
}

qint64 stored(db::Database &db, const QString &sql, const QVariantList &params = {})
{
    auto q = db.query(sql, params);
    return q && q->rowCount() ? Decimal::fromVariant(q->value(0)).toLongLong() : -1;
}

QString storedText(db::Database &db, const QString &sql, const QVariantList &params = {})
{
    auto q = db.query(sql, params);
    return q && q->rowCount() ? Decimal::fromVariant(q->value(0)).normalized().toString() : QString();
}

// A month of 670 employees, day after day (20,100 records, more than the
// grid once took), in a fixed-width file and in a CSV one: each loads whole,
// a clerk's edit of a far row is saved with it, every employee gets one
// document in code order with its lines, and the counters move by the
// month's totals; the spool goes with the window.
TEST_P(AttendanceWindows, AMonthOfManyEmployeesLoadsAndAFarEditIsSaved)
{
    UiEnv ui;
    ui.env._xtoday = QDate(2026, 3, 2);
    ui.env._xtemppath = qevra::test::freshDir(u"wkdayin-month-spool"_s);
    ui.flag(366, "A");
    ui.flag(273, "2");
    constexpr int kEmployees = 670, kDays = 30, kFar = (kDays - 1) * kEmployees + 620;
    std::vector<QVariantList> sales;
    for (int e = 0; e < kEmployees; ++e)
        sales.push_back({employee(e), QStringLiteral("員工%1").arg(e)});
    ASSERT_TRUE(db::insertRows(*db, u"SALES", {u"salesno"_s, u"salesname"_s}, sales));
    const QString dir = qevra::test::freshDir(u"wkdayin-month"_s);
    const struct {
        int kind, month;
        const char *name;
    } cases[] = {{1, 1, "month.txt"}, {2, 3, "month.csv"}};
    int months = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.kind == 2 ? "tradedate,salesno,salesname,worktype,workday,dayoff,ot1h\r\n" : "";
        for (int d = 1; d <= kDays; ++d)
            for (int e = 0; e < kEmployees; ++e) {
                const QByteArray date = QDate(2026, c.month, d).toString(u"yyyyMMdd"_s).toLatin1();
                const QByteArray no = employee(e).toLatin1();
                if (c.kind == 2)
                    bytes += date + ',' + no + ",x,D,1,0,0.5\r\n";
                else
                    bytes += (date + no.leftJustified(10) + QByteArray(10, ' ') + QByteArray("D").leftJustified(10)
                              + QByteArray("1.000").rightJustified(13) + QByteArray("0.000").rightJustified(13)
                              + QByteArray("0.500").rightJustified(13))
                                 .leftJustified(467)
                             + "\r\n";
            }
        const QString path = dir + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(qevra::test::writeFile(path, bytes));
        ui.boxes.clear();
        auto *w = new AttendanceImportWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->kind->setValue(c.kind);
        w->file->setValue(path);
        w->loadbtn->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
        ASSERT_EQ(w->grid->model()->rowCount(), kEmployees * kDays);
        EXPECT_EQ(cell(w, kFar, 1), employee(620));
        EXPECT_EQ(cell(w, kFar, 2), u"員工620"_s);
        view(w)->setFocus(Qt::TabFocusReason);
        type(w, kFar, 4, "2.5");
        EXPECT_EQ(cell(w, kFar, 4), u"2.50"_s);
        w->savebtn->click();
        ASSERT_EQ(ui.messages().last(), u"資料已成功匯入。"_s);
        ++months;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QDir(ui.env._xtemppath).isEmpty()) << "the spool removed with the window";

        EXPECT_EQ(stored(*db, u"SELECT COUNT(*) FROM \"WKDAY\""_s), months * kEmployees);
        EXPECT_EQ(stored(*db, u"SELECT COUNT(*) FROM \"WKDITEM\""_s), months * kEmployees * kDays);
        const QString last = QStringLiteral("A%1").arg(months * kEmployees, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"wkdayseqno").trimmed(), last);
        auto ownerOf = [&](const QString &number) {
            auto q = db->query(u"SELECT salesno FROM \"WKDAY\" WHERE tradeno = ?"_s, {number});
            return q && q->rowCount() ? q->value(0).toString().trimmed() : QString();
        };
        EXPECT_EQ(ownerOf(QStringLiteral("A%1").arg((months - 1) * kEmployees + 1, 5, 10, QLatin1Char('0'))), employee(0));
        EXPECT_EQ(ownerOf(last), employee(kEmployees - 1));
        auto day = [&](int d) { return QDate(2026, c.month, d).toString(u"yyyyMMdd"_s); };
        const QVariantList far{employee(620), day(kDays)};
        EXPECT_EQ(storedText(*db, u"SELECT workday FROM \"WKDITEM\" WHERE salesno = ? AND tradedate = ?"_s, far), u"2.5"_s);
        const QVariantList month{employee(620), day(1), day(kDays)};
        EXPECT_EQ(storedText(*db, u"SELECT d.twkday FROM \"WKDAY\" d WHERE d.salesno = ? AND EXISTS (SELECT 1 FROM \"WKDITEM\" i "
                                  u"WHERE i.tradeno = d.tradeno AND i.tradedate >= ? AND i.tradedate <= ?)"_s,
                             month),
                  u"31.5"_s);
        EXPECT_EQ(storedText(*db, u"SELECT workday FROM \"SALES\" WHERE salesno = ?"_s, {employee(620)}),
                  QString::number(months * 31.5));
        EXPECT_EQ(storedText(*db, u"SELECT workday FROM \"SALES\" WHERE salesno = ?"_s, {employee(0)}), QString::number(months * 30));
        EXPECT_EQ(storedText(*db, u"SELECT ot1h FROM \"SALES\" WHERE salesno = ?"_s, {employee(0)}), QString::number(months * 15));
    }
}

// The grid as the Part's detail grid: entering it empty adds a blank row,
// Down below the last another; the employee box refuses a number SALES lacks
// and F2 or a double click picks one, its name shown beside it; the numbers
// take what the day picture allows and their field holds; a load replaces
// whatever the grid held.
TEST_P(AttendanceWindows, TheGridTakesWhatItsColumnsAllow)
{
    UiEnv ui;
    ui.flag(273, "2");
    insert("SALES", {{"salesno", "E02"}, {"salesname", u"李小姐"_s}});
    ui.registerWindow(u"seeksales"_s, ui::test::answering(u"E02"_s));
    auto *w = new AttendanceImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTableView *g = view(w);
    g->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(g->model()->rowCount(), 1) << "a blank row to type into";
    ui::test::WindowTakingBoxes boxes;
    const struct {
        int column;
        const char *typed, *shown, *refused;
    } cases[] = {
        {1, "ZZ", "", "此資料不在檔內"},
        {1, "E01", "E01", nullptr},
        {4, "1.234", "0.00", "輸入的資料格式不正確:1.234"},      // more places than the picture's two
        {4, "12345678", "0.00", "輸入的資料格式不正確:12345678"}, // more digits than it has
        {6, "99999.5", "0.00", "數值超過欄位寬度:99999.5"},     // hours of four digits
        {6, "3.25", "3.25", nullptr},
        {4, "1.5", "1.50", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        type(w, 0, c.column, c.typed);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(cell(w, 0, c.column), QString::fromUtf8(c.shown));
        EXPECT_EQ(ui::test::shownMessages(boxes), c.refused ? QStringList{QString::fromUtf8(c.refused)} : QStringList{});
    }
    EXPECT_EQ(cell(w, 0, 2), u"王先生"_s) << "the name of the number typed";
    // F2 in the box, then a double click on it, open the picker.
    g->setCurrentIndex(g->model()->index(0, 1));
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(w, 0, 1), u"E02"_s);
    EXPECT_EQ(cell(w, 0, 2), u"李小姐"_s);
    type(w, 0, 1, "E01");
    QTest::keyClick(g, Qt::Key_F2);
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(box);
    QTest::mouseDClick(box, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(w, 0, 1), u"E02"_s);
    // Down below the last row adds another; the name column takes no typing.
    g->setCurrentIndex(g->model()->index(0, 2));
    EXPECT_FALSE(g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 1);

    w->kind->setValue(2);
    w->samplebtn->click();
    const QString sample = QDir(QDir::tempPath()).filePath(u"wkditem.csv"_s);
    w->file->setValue(sample);
    w->loadbtn->click();
    QFile::remove(sample);
    ASSERT_EQ(g->model()->rowCount(), 1) << "the file's row alone";
    EXPECT_EQ(cell(w, 0, 1), u"E01"_s);
    EXPECT_EQ(cell(w, 0, 6), u"3.00"_s);
    w->release();
}

// The rows go to a spool in the temporary folder: one that fills the disk
// halfway, or that cannot be made, fails the load with its reason; the grid
// keeps the rows it had, and no spool is left behind.
TEST_P(AttendanceWindows, ASpoolThatCannotBeWrittenFailsTheLoadWhole)
{
    UiEnv ui;
    const QString temp = qevra::test::freshDir(u"wkdayin-spool"_s);
    ui.env._xtemppath = temp;
    auto *w = new AttendanceImportWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 26));
    const QString dir = qevra::test::freshDir(u"wkdayin-spool-files"_s);
    QByteArray one = "tradedate,salesno,salesname,worktype,workday\r\n20260105,E01,x,A,7\r\n";
    QByteArray many = "tradedate,salesno,salesname,worktype,workday\r\n";
    for (int i = 0; i < 2000; ++i)
        many += "20260106,E02,x,A,1\r\n";
    ASSERT_TRUE(qevra::test::writeFile(dir + u"/one.csv"_s, one));
    ASSERT_TRUE(qevra::test::writeFile(dir + u"/many.csv"_s, many));
    w->kind->setValue(2);
    w->file->setValue(dir + u"/one.csv"_s);
    w->loadbtn->click();
    ASSERT_EQ(w->grid->model()->rowCount(), 1);
    const QStringList spools = QDir(temp).entryList(QDir::Files);   // the grid's (unnamed where the system allows)
    auto keptAsItWas = [&] {
        EXPECT_EQ(w->grid->model()->rowCount(), 1);
        EXPECT_EQ(cell(w, 0, 1), u"E01"_s);
        EXPECT_EQ(cell(w, 0, 4), u"7"_s);
    };
#if defined(Q_OS_UNIX)
    {
        SCOPED_TRACE("disk full");
        // Files of this process stop at 256 KB while the 2,000 rows load.
        ui.boxes.clear();
        struct rlimit was {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        struct rlimit full = was;
        full.rlim_cur = 256 * 1024;
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        w->file->setValue(dir + u"/many.csv"_s);
        w->loadbtn->click();
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, handler);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().startsWith(u"檔案無法寫入:"_s + QDir::toNativeSeparators(temp)))
            << ui.messages().first().toStdString();
        EXPECT_TRUE(ui.messages().first().contains(u"寫入失敗,磁碟可能已滿"_s)) << ui.messages().first().toStdString();
        keptAsItWas();
        EXPECT_EQ(QDir(temp).entryList(QDir::Files), spools);
    }
#endif
    {
        SCOPED_TRACE("no folder");
        ui.boxes.clear();
        ASSERT_TRUE(QDir().rename(temp, temp + u"-gone"_s));
        w->loadbtn->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().startsWith(u"檔案無法寫入:"_s + QDir::toNativeSeparators(temp)))
            << ui.messages().first().toStdString();
        EXPECT_TRUE(ui.messages().first().contains(u"資料夾不存在"_s)) << ui.messages().first().toStdString();
        keptAsItWas();
    }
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
        EXPECT_EQ(w->grid->model()->rowCount(), 0) << path.toStdString();
    }
    w->kind->setValue(2);
    w->samplebtn->click();
    const QString sample = QDir(QDir::tempPath()).filePath(u"wkditem.csv"_s);
    w->file->setValue(sample);
    w->loadbtn->click();
    EXPECT_EQ(w->grid->model()->rowCount(), 1);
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
