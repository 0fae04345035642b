// The income-earner and income-detail exports on both back ends: the files
// byte for byte, the selection, refusals that leave an earlier file alone,
// failed writes, and the two windows offscreen.
#include "database/database.h"
#include "insurance/exportwindows.h"
#include "insurance/premiumexports.h"
#include "insurance/tests/premiumfixture.h"
#include "insurance/windows.h"
#include "output/files/values.h"
#include "output/rangechoosers.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/entryboxes.h"
#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

QByteArray sp(int n) { return QByteArray(n, ' '); }
QByteArray big5(const QString &s) { return cp950::encode(s); }
// Three characters of two bytes each, so a name column of 80 bytes needs 74 blanks after it.
const QByteArray kWang = QByteArray::fromHex("A4FDA470A9FA");   // 王小明
const QByteArray kCrLf = "\r\n";

// The lines of a file without their CR LF (each line must end with one).
QList<QByteArray> fileLines(const QByteArray &all)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf(kCrLf, at);
        // Stopping here is needed as well as reporting: with end at -1 the step below would set
        // the position back to 1 and the loop might never finish.
        if (end < 0) {
            ADD_FAILURE() << "a line without CR LF at byte " << at;
            break;
        }
        out << all.mid(at, end - at);
        at = end + 2;
    }
    return out;
}

TEST(PremiumExportValues, AmountsMarksDatesAndPaths)
{
    // An amount is rounded to a whole number, halves away from zero (812.5 gives 813, -2.5 gives
    // -3), and right-aligned in ten characters. The width is checked after rounding: 9999999999.4
    // fits, while 9999999999.5 becomes 10000000000 and gives an empty string. A value that rounds
    // to zero loses its minus sign.
    const struct {
        const char *amount, *expected;
    } amounts[] = {
        {"812.5", "       813"},  {"812.4", "       812"},  {"-20.4", "       -20"}, {"-2.5", "        -3"},
        {"-0.4", "         0"},  {"0", "         0"},     {"9999999999.4", "9999999999"},
        {"-999999999.4", "-999999999"},
        {"9999999999.5", ""},    {"-999999999.5", ""},   // eleven characters: no room
    };
    for (const auto &a : amounts)
        EXPECT_EQ(exportAmount(Decimal::fromString(QString::fromLatin1(a.amount))), QString::fromLatin1(a.expected))
            << a.amount;

    // Blanks after the text are ignored, but a blank before it prevents the match. Text that is
    // not one of the three known notes gives an empty mark, not an error.
    const struct {
        QString divnote, mark;
    } marks[] = {{u"現金股利"_s, u"1"_s},       {u"股票股利  "_s, u"2"_s}, {u"現金及股票股利"_s, u"3"_s},
                 {u""_s, u""_s},               {u"股利"_s, u""_s},       {u" 現金股利"_s, u""_s}};
    for (const auto &m : marks)
        EXPECT_EQ(dividendMark(m.divnote), m.mark) << m.divnote.toStdString();

    // The year is counted in the Republic of China era, the western year less 1911, and filled to
    // four digits: 2013 - 1911 = 102, so the date starts with 0102. An invalid date gives an empty
    // string.
    EXPECT_EQ(eraDate8(QDate(2013, 3, 15)), u"01020315"_s);
    EXPECT_EQ(eraDate8(QDate(2024, 12, 1)), u"01131201"_s);
    EXPECT_EQ(eraDate8(QDate()), QString());

    // Folder and name are trimmed first. A slash is then put between them unless the folder
    // already ends in a slash or backslash, or is empty. No extension is added to a bare name.
    const struct {
        const char *folder, *name, *path;
    } paths[] = {
        {"c:\\temp", "a.csv", "c:\\temp/a.csv"}, {"c:\\temp\\", "a.csv", "c:\\temp\\a.csv"},
        {" /tmp/x/ ", " a.csv ", "/tmp/x/a.csv"}, {"", "a.csv", "a.csv"}, {"/tmp/x", "a", "/tmp/x/a"},
    };
    for (const auto &p : paths)
        EXPECT_EQ(files::joinFolder(QString::fromLatin1(p.folder), QString::fromLatin1(p.name)),
                  QString::fromLatin1(p.path));
}

TEST(PremiumExportValues, Headings)
{
    const QByteArray earners = big5(earnerHeading().join(u','));
    // 21 characters of two bytes and 3 commas make 45 bytes, so the sizes here count encoded bytes
    // and not characters.
    EXPECT_EQ(earners.size(), 45);
    EXPECT_EQ(earnerHeading().size(), 4);
    const QStringList names = detailHeading();
    ASSERT_EQ(names.size(), 14);
    const QByteArray details = big5(names.join(u','));
    EXPECT_EQ(details.size(), 213);
    // Fourteen names need 13 separators. The ninth name holds a full-width comma, which encodes to
    // two other bytes and so does not disturb this count or split the column.
    EXPECT_EQ(details.count(','), 13);
    EXPECT_TRUE(names.at(8).contains(u'，'));
    EXPECT_TRUE(cp950::canEncode(names.join(u',')));
}

// Gives the export cases a database with two departments and two grades, and a request wide enough
// to select ordinary employees. A test adds people and lines, changes settings or request where it
// needs to, and then calls run().
class PremiumExports : public PremiumStore {
protected:
    void seed() override
    {
        tables({"DEPT", "JOBGRADE", "CIADDSI"});
        settings.taxId = u" 1234567 "_s;   // trimmed, then blank-filled to 8
        settings.unitCode = u"UNIT0001"_s;
        request.salesFrom = u"E1"_s;
        request.salesTo = u"E9"_s;
        request.deptFrom = u"D1"_s;
        request.deptTo = u"D2"_s;
        request.jobFrom = u"J1"_s;
        request.jobTo = u"J2"_s;
        // Just the upper record date is set; dateFrom stays blank, which means no lower bound.
        request.dateTo = QDate(2026, 12, 31);
        request.folder = dir.path();
        request.name = u"out.csv"_s;
        insert("DEPT", {{"deptno", "D1"}});
        insert("DEPT", {{"deptno", "D2"}});
        insert("JOBGRADE", {{"jobno", "J1"}});
        insert("JOBGRADE", {{"jobno", "J2"}});
    }
    // Entries in more replace the defaults of the same key, so a test states only what differs.
    // The default ID is built from the employee number, which lets exported() recover it.
    void person(const char *salesno, const QString &name, QVariantMap more = {})
    {
        QVariantMap v{{"salesno", salesno}, {"salesname", name}, {"idno", QString::fromLatin1("ID%1").arg(salesno)},
                      {"deptno", "D1"}, {"jobno", "J1"}, {"datadate", QDate(2024, 1, 10)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    // Adds an income line for an employee, with defaults that more can replace. The line does not
    // create the employee, so a test calls person() as well.
    void line(const char *salesno, QVariantMap more = {})
    {
        QVariantMap v{{"tradeno", "S1"}, {"salesno", salesno}, {"addfmt", "62"}, {"paydate", QDate(2024, 3, 5)},
                      {"amount", dv(50000)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("CIADDSI", v);
    }
    // Reads settings and request as they stand at the call, so changes to them must come first.
    PremiumExportResult run(PremiumExport kind) { return exportPremiumFile(*db, kind, settings, request); }
    QString path() const { return dir.filePath(u"out.csv"_s); }
    QByteArray file() const { return qevra::test::readFile(path()); }
    // The employee numbers (from the IDs "ID<no>") of the income-earner file.
    QStringList exported()
    {
        QStringList out;
        // Starts at 1 below to skip the heading. In a data line the tax number and its comma take
        // 9 bytes and the letters ID 2 more, which leaves 8 of the ten-byte ID column for the
        // employee number. It works for people who keep the default ID.
        const QList<QByteArray> lines = fileLines(file());
        for (qsizetype i = 1; i < lines.size(); ++i)
            out << QString::fromLatin1(lines[i].mid(9 + 2, 8)).trimmed();
        return out;
    }
    // Removed together with the fixture object, so no file is carried over from one test to the
    // next.
    QTemporaryDir dir;
    PremiumExportSettings settings;
    PremiumExportRequest request;
};

TEST_P(PremiumExports, EarnerFileByteForByte)
{
    // E2 is stored before E1 on purpose: the file has to come out in employee order, not in the
    // order of storing.
    person("E2", u"Tom"_s, {{"add2", u"台北市"_s}});
    person("E1", u"王小明"_s, {{"idno", "A123456789"}, {"add2", u"新竹市"_s}});
    // An earlier file of the path is replaced without a question.
    ASSERT_TRUE(qevra::test::writeFile(path(), "old file, longer than the new one" + sp(1000)));
    const PremiumExportResult r = run(PremiumExport::Earners);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The first letter of a message gives its kind: S here and for no data, W for a refusal or a
    // failed write. The windows show the text without it.
    EXPECT_EQ(r.message, u"S匯出完成"_s);
    EXPECT_EQ(r.lines, 2);
    const QByteArray heading = big5(u"統一編號,所得人身分證號,所得人姓名,所得人地址"_s);
    ASSERT_EQ(heading.size(), 45);
    const QByteArray e1 = "1234567 ,A123456789," + kWang + sp(74) + ',' + big5(u"新竹市"_s) + sp(54);
    const QByteArray e2 = "1234567 ,IDE2      ,Tom" + sp(77) + ',' + big5(u"台北市"_s) + sp(54);
    // The columns have fixed widths in bytes besides the commas: 8 + 10 + 80 + 60 for tax number,
    // ID, name and address, plus 3 commas, is 161. Padding by characters would make the lines with
    // Chinese text too long.
    ASSERT_EQ(e1.size(), 161);
    // Comparing the whole file also shows that nothing of the longer earlier file is left behind
    // the new end.
    EXPECT_EQ(file(), heading + kCrLf + e1 + kCrLf + e2 + kCrLf);
}

TEST_P(PremiumExports, DetailFileByteForByte)
{
    person("E2", u"Tom"_s);
    person("E1", u"王小明"_s, {{"idno", "A123456789"}});
    line("E1", {{"paydate", QDate(2013, 3, 15)}, {"amount", dv("812.5")}, {"insuamo", dv("-20.4")},
                {"divnote", u"現金及股票股利"_s}, {"trustmk", 1}, {"diftax", dv("1.5")}, {"ydiftax", dv("-2.5")},
                {"basday", "1020301"}});
    line("E2", {{"addfmt", "66"}, {"amount", dv(100)}});
    // Stored after E2's line, written before it: by employee, then as stored.
    line("E1", {{"addfmt", "66"}, {"paydate", QDate()}, {"amount", dv(7)}, {"payprice", dv("30000.5")}});
    const PremiumExportResult r = run(PremiumExport::Details);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.lines, 3);
    const QList<QByteArray> lines = fileLines(file());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], big5(detailHeading().join(u',')));
    EXPECT_EQ(lines[0].size(), 213);
    // The unit code is filled to 20 bytes and the tax number to 8, so these two columns start each
    // detail line in the same way.
    const QByteArray head = "UNIT0001" + sp(12) + ",1234567 ,";
    const QByteArray wang = "A123456789," + kWang + sp(74) + ',';
    // The amounts follow the rounding of exportAmount: 812.5 gives 813, -20.4 gives -20, 1.5 gives
    // 2 and -2.5 gives -3. The missing payprice is written as 0, the trust mark 1 as T, and the
    // seven characters of basday are filled to 8.
    EXPECT_EQ(lines[1], head + wang + "01020315,62        ,       813,       -20,         0,3,T,         2,        -3,1020301 ");
    // No date, no dividend mark, trust 0: an empty column 10 and one blank in 11.
    EXPECT_EQ(lines[2], head + wang + ",66        ,         7,         0,     30001,, ,         0,         0," + sp(8));
    EXPECT_EQ(lines[3], head + "IDE2      ,Tom" + sp(77) + ",01130305,66        ,       100,         0,         0,, ,"
                                                          "         0,         0," + sp(8));
    EXPECT_EQ(lines[1].size(), 209);
    // The undated line has no date (8 bytes) and no mark (1), the third no mark.
    EXPECT_EQ(file().size(), 213 + 209 + 200 + 208 + 4 * 2);
}

TEST_P(PremiumExports, SelectionByRangesRecordDateAndLeavers)
{
    // The people differ in the field that a case tests, so the expected lists show which condition
    // dropped whom. With the default request just E1 and E4 meet them all.
    person("E1", u"A"_s);
    person("E2", u"B"_s, {{"deptno", ""}});                          // blank department
    person("E3", u"C"_s, {{"deptno", "D9"}});                        // not in DEPT
    person("E4", u"D"_s, {{"deptno", "D2"}, {"jobno", "J2"}, {"datadate", QDate(2024, 6, 1)}});
    person("E5", u"E"_s, {{"leftdate", QDate(2024, 5, 1)}});         // a leaver
    person("E6", u"F"_s, {{"jobno", ""}, {"datadate", QDate()}});    // blank grade, no record date
    line("E5");
    line("E5");
    // A blank bound is no bound, and it also lets in employees whose own field is blank: clearing
    // deptFrom adds E2, whose department is empty. E3, in D9, comes in once deptTo is cleared too,
    // and E6 once jobFrom is. In the last case the X is the eleventh character, so the range ends
    // at E1.
    const struct {
        const char *what;
        std::function<void(PremiumExportRequest &)> change;
        QStringList expected;
    } cases[] = {
        {"defaults", [](PremiumExportRequest &) {}, {u"E1"_s, u"E4"_s}},
        {"blank department from", [](PremiumExportRequest &r) { r.deptFrom.clear(); }, {u"E1"_s, u"E2"_s, u"E4"_s}},
        {"blank bounds", [](PremiumExportRequest &r) { r.deptFrom.clear(); r.deptTo.clear(); r.jobFrom.clear(); },
         {u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s, u"E6"_s}},
        {"record date from", [](PremiumExportRequest &r) { r.dateFrom = QDate(2024, 2, 1); }, {u"E4"_s}},
        {"record date to", [](PremiumExportRequest &r) { r.dateTo = QDate(2024, 5, 31); }, {u"E1"_s}},
        {"employee range", [](PremiumExportRequest &r) { r.salesFrom = u"E2"_s; r.salesTo = u"E4"_s; }, {u"E4"_s}},
        {"only the first 10 characters", [](PremiumExportRequest &r) { r.salesTo = u"E1        X"_s; }, {u"E1"_s}},
    };
    for (const auto &c : cases) {
        // The request is put back after each case, so a bound cleared in one does not widen the
        // next.
        PremiumExportRequest saved = request;
        c.change(request);
        const PremiumExportResult r = run(PremiumExport::Earners);
        EXPECT_TRUE(r.ok()) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(exported(), c.expected) << c.what;
        request = saved;
    }
    // The leaver's lines are not exported either.
    PremiumExportRequest saved = request;
    request.salesFrom = request.salesTo = u"E5"_s;
    const PremiumExportResult r = run(PremiumExport::Details);
    // E5 has two lines, but the employees are selected first, so a leaver's lines count as no
    // data.
    EXPECT_EQ(r.outcome, PremiumExportResult::Outcome::NoData);

    // One read, however many employees and lines.
    request = saved;
    for (PremiumExport kind : {PremiumExport::Earners, PremiumExport::Details}) {
        // The counter is reset for each kind, so the single SELECT has to cover both the employees
        // and their lines. A query per employee would raise it.
        db->resetStatements();
        ASSERT_TRUE(run(kind).ok());
        EXPECT_EQ(db->statements().select, 1);
    }
}

TEST_P(PremiumExports, NoLinesGiveTheHeadingOnlyNoEmployeesNoFile)
{
    person("E1", u"王小明"_s);
    PremiumExportResult r = run(PremiumExport::Details);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.message, u"S匯出完成"_s);
    // An employee without lines is still a successful export, with employees at 1 and lines at 0.
    // Only a selection without employees gives NoData, as shown below.
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(r.employees, 1);
    EXPECT_EQ(file(), big5(detailHeading().join(u',')) + kCrLf);

    // No employee in the ranges: "S查無資料" and the file is not touched.
    ASSERT_TRUE(qevra::test::writeFile(path(), "keep"));
    request.salesFrom = request.salesTo = u"E7"_s;
    for (PremiumExport kind : {PremiumExport::Earners, PremiumExport::Details}) {
        r = run(kind);
        EXPECT_EQ(r.outcome, PremiumExportResult::Outcome::NoData);
        EXPECT_EQ(r.message, u"S查無資料"_s);
        EXPECT_EQ(file(), "keep");
    }
}

TEST_P(PremiumExports, CommasUnencodableTextAndWideAmountsRefuseTheFile)
{
    // Values are written without quoting, so a comma or a double quote inside one is a problem, as
    // is text that cp950 cannot encode, such as Hangul. The lines added below give the detail
    // export something to write for each person.
    person("E1", u"王,小明"_s);
    person("E2", u"Kim 서"_s, {{"add2", u"서울"_s}});
    person("E3", u"Lee"_s, {{"add2", u"5\"F"_s}});
    line("E1");
    line("E2");
    line("E3");
    ASSERT_TRUE(qevra::test::writeFile(path(), "earlier"));
    // The problems are gathered over the whole selection rather than ending at the first one, by
    // employee and then by column. The detail file has no address column, so the two address
    // problems are absent from its list.
    const struct {
        PremiumExport kind;
        QStringList expected;   // employee | column | value
    } cases[] = {
        {PremiumExport::Earners,
         {u"E1|所得人姓名|王,小明"_s, u"E2|所得人姓名|Kim 서"_s, u"E2|所得人地址|서울"_s, u"E3|所得人地址|5\"F"_s}},
        {PremiumExport::Details, {u"E1|姓名|王,小明"_s, u"E2|姓名|Kim 서"_s}},
    };
    for (const auto &c : cases) {
        const PremiumExportResult r = run(c.kind);
        EXPECT_EQ(r.outcome, PremiumExportResult::Outcome::Refused);
        EXPECT_TRUE(r.message.startsWith(u"W"_s)) << r.message.toStdString();
        QStringList seen;
        for (const files::Problem &p : r.problems)
            seen << p.key + u'|' + p.field + u'|' + p.value;
        EXPECT_EQ(seen, c.expected);
        // The part before the first bar is the employee number, which the message has to mention
        // for each problem.
        for (const QString &e : c.expected)
            EXPECT_TRUE(r.message.contains(e.section(u'|', 0, 0))) << r.message.toStdString();
        EXPECT_EQ(file(), "earlier");
    }
}

TEST_P(PremiumExports, FailedCreateIsReported)
{
    person("E1", u"王小明"_s);
    // A missing folder is not created; the export fails and leaves nothing behind.
    request.folder = dir.filePath(u"missing"_s);
    PremiumExportResult r = run(PremiumExport::Earners);
    EXPECT_EQ(r.outcome, PremiumExportResult::Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith(u"W檔案無法寫入"_s)) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing/out.csv"_s)));
    request.folder = dir.path();
    // A name of blanks is empty once trimmed, and the folder alone is no file to write. The
    // message names the file name as the cause, and no file appears in the folder.
    request.name = u"  "_s;
    r = run(PremiumExport::Details);
    EXPECT_EQ(r.outcome, PremiumExportResult::Outcome::Failed);
    EXPECT_TRUE(r.message.contains(u"檔案名稱"_s));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

QEVRA_UI_BOTH_BACKENDS(PremiumExports);

} // namespace

// The windows offscreen: defaults from the tables and the settings, a run
// that writes and says so, another run on the same window, and each
// window's own site script.
namespace {

class PremiumExportWin : public PremiumStore {
protected:
    void seed() override
    {
        tables({"DEPT", "JOBGRADE", "CIADDSI"});
        // The registry is shared by the whole process while seed() runs for each test, so the
        // windows are registered just the first time.
        if (!ui::WindowRegistry::instance().contains(u"inmanout"_s))
            registerWindows();
    }
};

TEST_P(PremiumExportWin, DefaultsRunAndScript)
{
    UiEnv ui;
    // Today is fixed because it becomes the default upper record date, which makes the selection
    // independent of the day the test runs.
    ui.env.today = [] { return QDate(2024, 3, 5); };
    // This value is the tax number and the next one the unit code; both are seen again at the
    // start of the exported lines.
    ui.flag(253, "12345678");
    setNmark(ui.env, u"7", 136, u"UNIT0001");
    connectWindows();
    run()._xformrgb = 0xECE9D8;   // the user's window colour (screenshots)
    insert("DEPT", {{"deptno", "D1"}});
    insert("DEPT", {{"deptno", "D3"}});
    insert("JOBGRADE", {{"jobno", "J1"}});
    insert("SALES", {{"salesno", "E1"}, {"salesname", u"王小明"_s}, {"idno", "A123456789"}, {"deptno", "D1"},
                     {"jobno", "J1"}, {"datadate", QDate(2024, 1, 2)}});
    insert("SALES", {{"salesno", "E2"}, {"salesname", u"李四"_s}, {"idno", "B123456789"}, {"deptno", "D3"},
                     {"jobno", "J1"}, {"datadate", QDate(2024, 3, 6)}});   // after today
    insert("CIADDSI", {{"tradeno", "S1"}, {"salesno", "E1"}, {"addfmt", "62"}, {"amount", dv(50000)},
                       {"paydate", QDate(2024, 3, 5)}});
    const QString dir = qevra::test::freshDir(u"premiumexports"_s);

    for (const char *name : {"inmanout", "saleslist"}) {
        SCOPED_TRACE(name);
        // Both names open the same window class; the row passed to the registry goes with the
        // name, 43 for inmanout and 44 for saleslist.
        const int row = QString::fromLatin1(name) == u"inmanout" ? 43 : 44;
        auto *w = qobject_cast<PremiumExportWindow *>(
            ui::WindowRegistry::instance().open(QString::fromLatin1(name), 11, row));
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->scriptName(), u"Scr_"_s + QString::fromLatin1(name));
        // The adjust route finds the window's own scr_ window, not the standard one.
        EXPECT_EQ(ui::WindowRegistry::instance().adjustWindow(w->scriptName()).toLower(),
                  u"scr_"_s + QString::fromLatin1(name));
        // The employee, department and grade ranges start at the lowest and highest stored keys,
        // E1 to E2 and D1 to D3 here. The record date has an upper bound alone.
        EXPECT_EQ(w->pchoice_w1->xbeginno->text(), u"E1"_s);
        EXPECT_EQ(w->pchoice_w1->xendno->text(), u"E2"_s);
        EXPECT_EQ(w->pchoice_w2->xendno->text(), u"D3"_s);
        EXPECT_EQ(w->pchoice_w3->xbeginno->text(), u"J1"_s);
        EXPECT_TRUE(ui::isEmptyValue(w->pchoice_x1->xbeginno->text()));
        EXPECT_EQ(w->pchoice_x1->xendno->text(), run().dateText(QDate(2024, 3, 5)));
        EXPECT_EQ(w->folder->value(), files::defaultFileFolder());   // not C:\TEMP\, a file name here
        // Pictures are saved just when the environment variable names a folder; a normal run skips
        // this.
        if (const QString shots = qEnvironmentVariable("QEVRA_INSURANCE_SCREENSHOT"); !shots.isEmpty())
            w->screen()->grabWindow(w->winId()).save(shots + u'/' + QString::fromLatin1(name) + u".png"_s);

        w->folder->setValue(dir);
        w->name->setValue(QString::fromLatin1(name) + u".csv"_s);
        w->okbtn->click();
        EXPECT_EQ(ui.messages().last(), u"匯出完成"_s);
        const QList<QByteArray> lines = fileLines(qevra::test::readFile(dir + u'/' + QString::fromLatin1(name) + u".csv"_s));
        ASSERT_EQ(lines.size(), 2);   // E2 was made after today
        // The earner file starts with the tax number, the detail file with the unit code filled to
        // 20 bytes.
        EXPECT_TRUE(lines[1].startsWith(QString::fromLatin1(name) == u"inmanout" ? "12345678,A123456789,"
                                                                                  : "UNIT0001            ,12345678,"));
        // The window stays open for another run.
        EXPECT_FALSE(w->isReleased());
        // The range is now E2 to E2, and E2's record date of 6 March is after the upper bound of 5
        // March, so nothing is selected.
        w->pchoice_w1->xbeginno->setText(u"E2"_s);
        w->okbtn->click();
        EXPECT_EQ(ui.messages().last(), u"查無資料"_s);
        // There is no month 13. The range still selects nobody, yet the date message appears, so
        // the entry is checked before the no-data answer is given.
        w->pchoice_x1->xendno->setText(u"2024/13/45"_s);
        w->okbtn->click();
        EXPECT_EQ(ui.messages().last(), u"建檔日期輸入錯誤"_s);
        w->closebtn->click();
        EXPECT_TRUE(w->isReleased());
        // Qt holds back deleteLater() until an event loop gets control. Sending these events now
        // carries out pending deletions before the next window opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(PremiumExportWin);

} // namespace
