// salesout and salesin driven offscreen on both back ends.
#include "exchange/exchangefiles.h"
#include "exchange/attendancewindows.h"
#include "exchange/exchangewindows.h"
#include "exchange/legacywindow.h"
#include "exchange/mapimportwindow.h"
#include "exchange/paymailwindow.h"
#include "exchange/paywindows.h"
#include "exchange/transferwindows.h"
#include "database/catalogue.h"
#include "database/tablefile.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::exchange;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// Every test starts from the same small store: two employees in SALES, with the family, item and
// other tables empty until a test fills them. E002 is inserted before E001 on purpose for the
// checks, since a window that shows E001 as the first number must have sorted rather than taken
// insertion order.
class ExchangeWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here, or the lines below would work on a store that was not opened.
        if (IsSkipped())
            return;
        tables({"SALES", "SAITEM", "SACOM", "SAFAM", "SATRAN"});
        insert("SALES", {{"salesno", "E002"}, {"salesname", "林小美"}, {"salarytype", 1}, {"datadate", QDate(2024, 1, 15)}});
        insert("SALES", {{"salesno", "E001"}, {"salesname", "陳大文"}, {"salarytype", 1}, {"datadate", QDate(2023, 12, 1)}});
        // The windows fetch their store through this shared hook. The lambda keeps the fixture
        // pointer and reads db at each call, so it must not outlive the test.
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        // Cleared before the base class takes the store down, because the hook is global and would
        // otherwise still point into a finished fixture.
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
};

// A round trip: export to a folder, delete one employee, import the employee file and expect both
// back. The refusals for an empty folder and for a path that is no employee file are checked on
// the same windows, which stay usable after a refused click.
TEST_P(ExchangeWindows, ExportThenImport)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    QTemporaryDir dir;
    auto *out = new EmployeeExportWindow;
    out->openWindow(ui::StdForms::OpenArgs::pair(10, 1));
    EXPECT_EQ(out->windowTitle(), QStringLiteral("員工基本資料匯出"));
    // The number range is prefilled from the stored rows, lowest to highest, so the export below
    // covers both employees without any typing.
    EXPECT_EQ(out->numbers->xbeginno->text().trimmed(), QStringLiteral("E001"));
    EXPECT_EQ(out->numbers->xendno->text().trimmed(), QStringLiteral("E002"));
    const QString b1 = exchangeFileName(QDate(2024, 1, 15), 1, run().dateMode());   // the latest change date
    EXPECT_EQ(out->names[0]->text(), b1);
    // A picture is saved only when the environment variable names a folder, and only in the SQLite
    // run, so that the run on the other back end does not write the same file again.
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QTest::qWaitForWindowExposed(out);
        out->grab().save(shot + QStringLiteral("/salesout.png"));
    }
    out->folder->setValue(QString());
    out->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入資料輸出之路徑"));
    out->folder->setValue(QDir::toNativeSeparators(dir.path()));
    out->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯出成功! 員工2筆、薪資項目0筆、經歷0筆、家屬0筆、訓練0筆"));
    // One file is written for each of the five tables, even for the four that have no rows.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.DBF")}).size(), 5);
    out->release();

    // With E001 gone and E002 still stored, the import has to do both jobs: insert the missing
    // employee and replace the existing one. A row added twice would show as three rows at the
    // end.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\" WHERE salesno = ?"), {QStringLiteral("E001")}));
    auto *in = new EmployeeImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 2));
    in->okbtn->click();   // the default text names a folder
    EXPECT_EQ(ui.messages().last(), QStringLiteral("所選擇匯入的檔案,不是員工資料檔,無法匯入"));
    // Stands in for the file dialog, so that the browse button works with nobody at the screen. It
    // captures by reference, so dir and b1 must live until the last click.
    in->chooseFile = [&] { return dir.filePath(b1); };
    in->browsebtn->click();
    in->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功! 員工2筆"));
    EXPECT_EQ(db->selectTable(u"SALES")->rowCount(), 2);
    in->release();
}

// A family file with one column this installation does not have: the
// known fields load and the end message names the one left out; a file
// without a key field is still refused whole.
TEST_P(ExchangeWindows, AnExtraColumnIsLeftOutAndNamed)
{
    UiEnv ui;
    QTemporaryDir dir;
    // Three old rows against two in the file: after the import only the two new names may remain,
    // which shows that an employee's rows are replaced as a set and not merged by line number.
    for (int line = 1; line <= 3; ++line)
        insert("SAFAM", {{"salesno", "E001"}, {"line_no", line}, {"famname", QStringLiteral("舊%1").arg(line)}});
    // The layout comes from the catalogue and then gains one column, so the extra column is the
    // only difference from a file this installation would write itself.
    QList<db::TableFileField> fields = db::tableFileFields(db::findTable(u"SAFAM")->fields);
    fields.append({QStringLiteral("famemail"), db::FieldType::Character, 30, 0});
    // Values are matched to fields by position, so the row is built by walking the field list. The
    // list is captured by reference: a later change to fields changes the rows built after it.
    auto row = [&](int line, const QString &name) {
        db::TableFileRow r;
        for (const db::TableFileField &f : std::as_const(fields))
            r.values << (f.name == u"salesno"        ? QVariant(QStringLiteral("E001"))
                         : f.name == u"line_no"      ? QVariant::fromValue(Decimal(line))
                         : f.name == u"famname"      ? QVariant(name)
                         : f.name == u"famemail"     ? QVariant(QStringLiteral("a@b.tw"))
                         : f.type == db::FieldType::Numeric ? QVariant::fromValue(Decimal(0))
                         : f.type == db::FieldType::Date    ? QVariant(QDate())
                         : f.type == db::FieldType::Logical ? QVariant(false)
                                                            : QVariant(QString()));
        return r;
    };
    const QString b4 = dir.filePath(QStringLiteral("130131B4.DBF"));
    ASSERT_TRUE(db::writeTableFile(b4, fields, {row(1, QStringLiteral("新一")), row(2, QStringLiteral("新二"))}));

    auto *in = new EmployeeImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 2));
    in->chooseFile = [&] { return b4; };
    in->browsebtn->click();
    in->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功! 家屬2筆\n本系統沒有的欄位未匯入:famemail"));
    // Reads the stored names in line order, trimmed so that trailing blanks in a text column do
    // not matter to the comparison.
    auto names = [&] {
        QStringList out;
        auto c = db->query(QStringLiteral("SELECT famname FROM \"SAFAM\" ORDER BY line_no"));
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("新一"), QStringLiteral("新二")}));

    // Without the employee number: refused before anything is deleted.
    fields.removeAt(db::findTableFileField(fields, u"salesno"));
    // The field list has just lost salesno, and row() reads that same list, so this row has one
    // value fewer and still lines up with its columns.
    db::TableFileRow r = row(1, QStringLiteral("無號"));
    ASSERT_TRUE(db::writeTableFile(b4, fields, {r}));
    // No new browse is needed: the chosen path is kept, and the file is read afresh at each click,
    // so the rewritten content is what gets refused.
    in->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("所選擇匯入的檔案,不是員工資料檔,無法匯入"));
    // The names from the first import are still there, so the key field is checked before the
    // stored rows are deleted.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("新一"), QStringLiteral("新二")}));
    in->release();
}

// The file is read as it is used, never held, whatever its employees:
// their stored rows are replaced a chunk of numbers at a time, and an
// employee met again after other chunks keeps every row the file brings.
TEST_P(ExchangeWindows, AFileOfManyEmployeesReplacesTheirRowsChunkByChunk)
{
    UiEnv ui;
    QTemporaryDir dir;
    // E001 does not occur in the file and must keep its row. N0 and N59999 are the first and last
    // employees of the file, so their old rows show whether replacing reaches both ends.
    insert("SAFAM", {{"salesno", "E001"}, {"line_no", 1}, {"famname", QStringLiteral("留")}});
    insert("SAFAM", {{"salesno", "N0"}, {"line_no", 1}, {"famname", QStringLiteral("舊")}});
    insert("SAFAM", {{"salesno", "N59999"}, {"line_no", 1}, {"famname", QStringLiteral("舊")}});
    constexpr int kEmployees = 60000;   // past what a column-map import holds
    const QList<db::TableFileField> fields = db::tableFileFields(db::findTable(u"SAFAM")->fields);
    auto row = [&](int i, int line) {
        db::TableFileRow r;
        for (const db::TableFileField &f : fields)
            r.values << (f.name == u"salesno"                  ? QVariant(QStringLiteral("N%1").arg(i))
                         : f.name == u"line_no"             ? QVariant::fromValue(Decimal(line))
                         : f.name == u"famname"             ? QVariant(QStringLiteral("新"))
                         : f.type == db::FieldType::Numeric ? QVariant::fromValue(Decimal(1))
                         : f.type == db::FieldType::Date    ? QVariant(QDate())
                         : f.type == db::FieldType::Logical ? QVariant(false)
                                                            : QVariant(QString()));
        return r;
    };
    QList<db::TableFileRow> rows;
    for (int i = 0; i < kEmployees; ++i)
        rows << row(i, 1);
    rows << row(0, 2);
    const QString b4 = dir.filePath(QStringLiteral("130131B4.DBF"));
    ASSERT_TRUE(db::writeTableFile(b4, fields, rows));
    // Drops the 60,001 rows once they are on disk, so the import does not run beside a second copy
    // in memory.
    rows = {};
    auto *in = new EmployeeImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 2));
    in->chooseFile = [&] { return b4; };
    in->browsebtn->click();
    in->okbtn->click();
    // Only the start is compared, because the message may go on after the count with further
    // lines.
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("匯入存檔成功! 家屬60001筆"))) << ui.messages().last().toStdString();
    auto count = [&](const QString &where, const QVariantList &params) {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"SAFAM\"") + where, params);
        c->first();
        return c->value(0).toInt();
    };
    // 60,000 first lines, the second line of N0 and the untouched row of E001 make 60,002.
    EXPECT_EQ(count({}, {}), kEmployees + 2);
    EXPECT_EQ(count(QStringLiteral(" WHERE famname = ?"), {QStringLiteral("舊")}), 0);
    EXPECT_EQ(count(QStringLiteral(" WHERE salesno = ?"), {QStringLiteral("N0")}), 2);
    EXPECT_EQ(count(QStringLiteral(" WHERE salesno = ?"), {QStringLiteral("E001")}), 1);
    in->release();
}

// A verification code written into an employee file (in clear) never
// replaces the receiving installation's, nor arrives for a new employee.
TEST_P(ExchangeWindows, AFilesVerificationCodeIsIgnored)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    QTemporaryDir dir;
    // Only E001 gets a stored code. E002 stays without one, so the import is tested both against a
    // code to keep and against an empty one that must stay empty.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET password = ? WHERE salesno = ?"),
                         {QStringLiteral("sealed:1:ours"), QStringLiteral("E001")}));
    auto *out = new EmployeeExportWindow;
    out->openWindow(ui::StdForms::OpenArgs::pair(10, 1));
    out->folder->setValue(QDir::toNativeSeparators(dir.path()));
    out->okbtn->click();
    const QString b1 = dir.filePath(exchangeFileName(QDate(2024, 1, 15), 1, run().dateMode()));
    out->release();

    // the file as another program could write it: codes in clear, and a new employee
    db::TableFileContents c;
    ASSERT_TRUE(db::readTableFile(b1, &c));
    const int code = db::findTableFileField(c.fields, QStringLiteral("password"));
    const int no = db::findTableFileField(c.fields, QStringLiteral("salesno"));
    // The exported file does carry the password column; without it the rest of the test would
    // prove nothing.
    ASSERT_GE(code, 0);
    for (db::TableFileRow &r : c.rows)
        r.values[code] = QStringLiteral("CLEAR-") + r.values[no].toString().trimmed();
    // The new employee is a copy of a valid row with only the number and code changed, so nothing
    // else in it can be a reason to refuse it.
    db::TableFileRow added = c.rows.first();
    added.values[no] = QStringLiteral("E003");
    added.values[code] = QStringLiteral("CLEAR-E003");
    c.rows << added;
    ASSERT_TRUE(db::writeTableFile(b1, c.fields, c.rows));

    auto *in = new EmployeeImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 2));
    in->chooseFile = [&] { return b1; };
    in->browsebtn->click();
    in->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功! 員工3筆"));
    in->release();
    auto rows = db->query(QStringLiteral("SELECT salesno, password FROM \"SALES\" ORDER BY salesno"));
    ASSERT_TRUE(rows);
    QStringList got;
    for (rows->first(); !rows->eof(); rows->skip())
        got << rows->value(0).toString().trimmed() + u'=' + rows->value(1).toString().trimmed();
    // E001 keeps its own code, E002 does not pick up CLEAR-E002, and E003 is created with an empty
    // code.
    EXPECT_EQ(got, (QStringList{QStringLiteral("E001=sealed:1:ours"), QStringLiteral("E002="), QStringLiteral("E003=")}));
}

// Rows saved without a change date go with the default range, which ends
// today; each file's rows are counted at both ends, and an employee whose
// department or standing item the receiving installation lacks is named.
TEST_P(ExchangeWindows, UndatedRowsTravelAndBothEndsCountTheRows)
{
    UiEnv ui;
    // Fixes the clock, since the default range ends today and the expected file names below are
    // built from the same day.
    ui.env.today = [] { return QDate(2024, 1, 15); };
    tables({"DEPT", "SITEM"});
    insert("DEPT", {{"deptno", "D1"}, {"deptname", "總務部"}});
    insert("SITEM", {{"sitemno", "001"}, {"itemname", "本薪"}, {"itemtype", "+"}});
    // Runs before E003 is inserted, so E001 and E002 get the known department D1 while E003 keeps
    // D9, which DEPT does not have.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET deptno = 'D1'")));
    insert("SALES", {{"salesno", "E003"}, {"salesname", "王小明"}, {"salarytype", 1}, {"deptno", "D9"}});
    // Two employees with two items each give the four rows counted below. Item 002 is missing from
    // SITEM, and none of these rows has a change date.
    for (const char *no : {"E001", "E003"})
        for (const char *item : {"001", "002"})
            insert("SAITEM", {{"salesno", no}, {"sitemno", item}, {"payprice", QVariant::fromValue(Decimal(100))}});
    QTemporaryDir dir;
    auto *out = new EmployeeExportWindow;
    out->openWindow(ui::StdForms::OpenArgs::pair(10, 1));
    out->salarytype->setValue(5);   // 全部
    out->folder->setValue(QDir::toNativeSeparators(dir.path()));
    out->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯出成功! 員工3筆、薪資項目4筆、經歷0筆、家屬0筆、訓練0筆"));
    // A range that ends before today leaves them.
    out->dates->xendno->setText(run().dateText(QDate(2024, 1, 14)));
    out->okbtn->click();
    // Only E001, dated 2023-12-01, falls in a range ending on 2024-01-14. E002 is dated the 15th,
    // and the undated employee and item rows go only with a range that reaches today.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯出成功! 員工1筆、薪資項目0筆、經歷0筆、家屬0筆、訓練0筆"));
    out->release();

    // DEPT and SITEM are left as they are, so the imports can still tell known codes from unknown
    // ones.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\"")));
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SAITEM\"")));
    auto *in = new EmployeeImportWindow;
    in->openWindow(ui::StdForms::OpenArgs::pair(10, 2));
    // Named after the 15th, these are the files of the first export; the shorter one did not
    // overwrite them, as the three employees found below show.
    const QString files[] = {dir.filePath(exchangeFileName(QDate(2024, 1, 15), 1, run().dateMode())),
                             dir.filePath(exchangeFileName(QDate(2024, 1, 15), 2, run().dateMode()))};
    in->chooseFile = [&] { return files[0]; };
    in->browsebtn->click();
    in->okbtn->click();
    // An unknown code is a notice and not a refusal: E003 is counted among the three and is stored
    // all the same.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功! 員工3筆\n下列員工的代號本系統沒有,請補建:\nE003 部門代號 D9"));
    in->chooseFile = [&] { return files[1]; };
    in->browsebtn->click();
    in->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("匯入存檔成功! 薪資項目4筆\n下列員工的代號本系統沒有,請補建:\nE001 科目代號 002\nE003 科目代號 002"));
    EXPECT_EQ(db->selectTable(u"SAITEM")->rowCount(), 4);
    in->release();
}

// Parameterised tests run only once they are instantiated, here for each back end.
QEVRA_UI_BOTH_BACKENDS(ExchangeWindows);

// The close button of each window releases it (the title bar's close box does nothing).
TEST(ExchangeWindowButtons, EveryCloseButtonClosesItsWindow)
{
    UiEnv ui;
    // Kept in a variable because the preview window is built on this same window.
    auto *selection = new TransferWindow;
    // Each window is paired with a function that fetches its close button, as the base class does
    // not know it. The cast is unchecked, so the class in the lambda must be the one created
    // beside it.
    const std::pair<ui::StdForms *, QPushButton *(*)(ui::StdForms *)> windows[] = {
        {new EmployeeExportWindow, [](ui::StdForms *w) { return static_cast<EmployeeExportWindow *>(w)->closebtn; }},
        {new EmployeeImportWindow, [](ui::StdForms *w) { return static_cast<EmployeeImportWindow *>(w)->closebtn; }},
        {new PayMailWindow, [](ui::StdForms *w) { return static_cast<PayMailWindow *>(w)->Scmdbtn7; }},
        {new MapImportWindow, [](ui::StdForms *w) { return static_cast<MapImportWindow *>(w)->closebtn; }},
        {new LegacyWindow, [](ui::StdForms *w) { return static_cast<LegacyWindow *>(w)->closebtn; }},
        {selection, [](ui::StdForms *w) { return static_cast<TransferWindow *>(w)->closebtn; }},
        {new TransferPreviewWindow(selection), [](ui::StdForms *w) { return static_cast<TransferPreviewWindow *>(w)->quitbtn; }},
        {new PayExportWindow, [](ui::StdForms *w) { return static_cast<PayExportWindow *>(w)->closebtn; }},
        {new PayImportWindow, [](ui::StdForms *w) { return static_cast<PayImportWindow *>(w)->closebtn; }},
        {new AttendanceImportWindow, [](ui::StdForms *w) { return static_cast<AttendanceImportWindow *>(w)->quitbtn; }},
        {new AttendanceTransferWindow, [](ui::StdForms *w) { return static_cast<AttendanceTransferWindow *>(w)->closebtn; }},
    };
    // Goes backwards so that the preview window is released before the selection window it was
    // built on.
    for (auto it = std::rbegin(windows); it != std::rend(windows); ++it) {
        ui::StdForms *w = it->first;
        w->show();
        // The spy must be in place before the click, as it counts only signals sent after it is
        // made. Exactly one is expected, so a double release fails too.
        QSignalSpy released(w, &ui::StdForms::released);
        it->second(w)->click();
        EXPECT_EQ(released.count(), 1) << w->windowTitle().toStdString();
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
    }
    // Deletion put off with deleteLater waits for an event loop, and none runs here. Sending the
    // events by hand destroys the windows while the UI environment still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
