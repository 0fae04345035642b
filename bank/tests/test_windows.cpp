// paybank and wkpbank driven offscreen on both back ends: the state by bank,
// the press through to the file and the roster runs.
#include "bank/masterwindows.h"
#include "bank/rosterwindow.h"
#include "bank/windows.h"
#include "output/printbar.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "database/cursor.h"
#include "testsupport/windowdriver.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::bank;
using namespace Qt::StringLiterals;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// Report services that print nothing and keep what each print drew.
output::ReportServices keepPrinted(QList<output::DisplayList> &printed)
{
    // The print function keeps a reference to `printed`, so the list must outlive any driver built
    // on these services. getmark answers with zeros of the length asked for, and print reports
    // every page as printed.
    output::ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.print = [&printed](const output::DisplayList &l, int, int) {
        printed << l;
        return l.pageCount();
    };
    return rs;
}


// The seeded employee E1 and payment P1 of 30000 are enough for a salary transfer to succeed.
// Tests that need a second person or a held payment add to these rows.
class BankWindows : public qevra::ui::test::StoreTest {
protected:
    QTemporaryDir dir;
    // The salary transfer window of December 0115, a bank chosen, writing `file`.
    BankTransferWindow *salaryTransfer(const QString &bank, const QString &file)
    {
        // false opens the salary window, true the allowance window.
        auto *w = new BankTransferWindow(false);
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 18));
        w->month->setValue(u"011512"_s);
        w->bank->setCurrentText(bank);
        // Set after the bank, because choosing a bank can put that bank's own file name in the
        // box: 007 brings MEDIA8.DAT.
        w->fileName->setValue(file);
        return w;
    }
    void seed() override
    {
        tables({"PAY", "SALES", "DEPT", "WKPAY", "WKPITEM", "SITEM", "SASIG", "BANK", "BANKLIST"});
        connectWindows();
        insert("BANK", {{"bankno", "0060012"}, {"bankname", u"合庫城內"_s}});
        insert("SALES", {{"salesno", "E1"}, {"salesname", u"王大明"_s}, {"trantype", num(1)}, {"account", "1234567890123"},
                         {"idno", "A123456789"}, {"accname", u"王大明"_s}, {"salarytype", num(1)}});
        insert("PAY", {{"tradeno", "P1"}, {"salesno", "E1"}, {"tamount", num(30000)}, {"pmonth", "011512"}, {"paymark", 0}});
    }
};

// The close button releases the window (the title bar's close box does nothing).
TEST(BankWindowButtons, TheCloseButtonClosesTheWindow)
{
    ui::test::UiEnv ui;
    // The salary and the allowance form are both tried, as each builds its own window.
    for (bool allowance : {false, true}) {
        auto *w = new BankTransferWindow(allowance);
        w->show();
        QSignalSpy released(w, &ui::StdForms::released);
        w->closeButton->click();
        EXPECT_EQ(released.count(), 1);
        EXPECT_FALSE(w->isVisible());
    }
    // No event loop runs here, so deletions posted by the release are carried out now, while `ui`
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One window goes through the whole test, so the order of steps matters: later checks rely on
// banks chosen earlier, such as the remittance box that 007 brought up.
TEST_P(BankWindows, PaybankByBankAndPress)
{
    ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;   // the installation's default colour
    auto *w = new BankTransferWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 18));
    // isVisible() is true only for children of a shown window, so the checks below need this call.
    w->show();
    EXPECT_EQ(w->bank->count(), 13) << "a blank and the twelve banks";
    EXPECT_EQ(w->bankno->count(), 2);
    // The four flags are the expected state of the branch box, its button, the EDI number and the
    // giro account. A null file means the name is not checked for that bank.
    struct Case {
        const char *bank;
        bool branch, button, edi, post;
        const char *file;
    } cases[] = {
        {"006合作金庫", true, true, true, false, nullptr},
        {"007第一銀行", true, false, false, false, "MEDIA8.DAT"},
        {"011上海銀行", false, false, false, false, nullptr},
        {"CCB彰化銀行", true, true, false, false, "PCCUT.TXT"},
        {"!!!郵局", true, false, false, true, nullptr},
        {"012台北富邦", false, false, false, false, "lc"},
        {"050臺灣企銀", true, true, false, false, nullptr},
    };
    // Choosing the banks in turn also tests that the previous state is undone: the giro account
    // shown for the post office must be hidden again at 012.
    for (const Case &c : cases) {
        w->bank->setCurrentText(QString::fromUtf8(c.bank));
        EXPECT_EQ(w->branch->isEnabled(), c.branch) << c.bank;
        EXPECT_EQ(w->branchButton->isEnabled(), c.button) << c.bank;
        EXPECT_EQ(w->ediNo->isVisible(), c.edi) << c.bank;
        EXPECT_EQ(w->giroAccount->isVisible(), c.post) << c.bank;
        if (c.file)
            EXPECT_TRUE(w->fileName->value().endsWith(QString::fromLatin1(c.file))) << c.bank;
    }
    EXPECT_TRUE(w->remittance->isVisible()) << "stays shown once 007 was chosen";
    // Ticking remittance changes the proposed file name and brings up the layout button; unticking
    // it below hides the button again.
    w->remittance->setChecked(true);
    EXPECT_TRUE(w->fileName->value().endsWith(u"RMT0.DAT"));
    EXPECT_TRUE(w->layoutButton->isVisible());
    {
        const auto locator = ui::CustomisationWindow::layoutLocator();
        const auto editor = ui::CustomisationWindow::editFile();
        QStringList edited;
        ui::CustomisationWindow::layoutLocator() = [](const QString &name) { return u"/rpt/"_s + name + u".json"_s; };
        ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited << path; };
        w->layoutButton->click();
        EXPECT_EQ(edited, QStringList{u"/rpt/rptotbk1.json"_s});
        ui::CustomisationWindow::layoutLocator() = locator;
        ui::CustomisationWindow::editFile() = editor;
    }
    w->remittance->setChecked(false);
    EXPECT_FALSE(w->layoutButton->isVisible());

    // CCB has no branch list.
    w->bank->setCurrentText(u"CCB彰化銀行"_s);
    w->branchClick();
    EXPECT_EQ(ui.messages().last(), u"無CCB的分行/支庫資料,請自行輸入四碼受理分行代號");

    w->month->setValue(u"011512"_s);
    w->bank->setCurrentText(u"006合作金庫"_s);
    w->branch->setValue(u"0012"_s);
    // CCB has just put its own name in the box, so the test path goes in after the change to 006.
    w->fileName->setValue(dir.filePath(u"pay.txt"_s));
    // Pictures are saved only when the variable is set. Its value is joined to the name as it
    // stands, so a directory needs its closing slash.
    if (const QByteArray shots = qgetenv("QEVRA_BANK_SHOTS"); !shots.isEmpty())
        w->grab().save(QString::fromLocal8Bit(shots) + u"paybank.png"_s);
    w->transferClick();
    EXPECT_EQ(ui.messages().last(), u"存檔完成");
    EXPECT_TRUE(QFile::exists(dir.filePath(u"pay.txt"_s)));

    QList<QString> layouts;
    int asked = -1;
    // Kept so that the real run can be put back once the stub has shown which layouts each button
    // asks for.
    const auto realRun = w->runReports;
    // The stub stores mode and layout names in locals by reference; it prints nothing.
    w->runReports = [&](int mode, const QList<output::ReportRun> &runs) {
        asked = mode;
        for (const auto &r : runs)
            layouts << r.layout;
    };
    w->printButton->click();
    EXPECT_EQ(asked, output::mode::Print);
    EXPECT_EQ(layouts, (QList<QString>{u"rptotbk"_s}));
    layouts.clear();
    // The post office needs a seven digit branch and yields two runs, where 006 gave one.
    w->bank->setCurrentText(u"!!!郵局"_s);
    w->branch->setValue(u"1234567"_s);
    w->previewButton->click();
    EXPECT_EQ(asked, output::mode::Preview);
    EXPECT_EQ(layouts, (QList<QString>{u"rptotbkp"_s, u"rptotbkt"_s}));
    // Printing asks for the printer once per layout: the post office twice.
    initRosterLayouts();
    // `pages` goes up once per call of print, which here means once per layout.
    int printers = 0, pages = 0;
    output::ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.print = [&](const output::DisplayList &l, int, int) {
        ++pages;
        return l.pageCount();
    };
    output::ReportDriver driver(rs);
    // The window is given a pointer to a local driver, so it must not print after this test ends.
    // With askPrinter replaced, no printer dialog can block the run.
    w->driver = &driver;
    w->askPrinter = [&] { ++printers; };
    w->runReports = realRun;
    w->printButton->click();
    EXPECT_EQ(printers, 2);
    EXPECT_EQ(pages, 2) << ui.messages().join(u'|').toStdString();
    w->release();
}

// A bank whose file carries the company's business number (808: header
// columns 34-41) refuses to write it while the number is not set, naming
// where it is set; set, the file carries it.
TEST_P(BankWindows, AFileCarryingTheCompanyNumberNeedsIt)
{
    ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;
    const QString path = dir.filePath(u"esun.txt"_s);
    auto *w = salaryTransfer(u"808玉山銀行"_s, path);
    w->branch->setValue(u"0012"_s);
    // An empty number and eight zeros both count as not set. The refusal comes before anything is
    // written, so the path must stay free.
    for (const char *unset : {"", "00000000"}) {
        ui.flag(253, unset);
        w->transferClick();
        EXPECT_EQ(ui.messages().last(), u"轉帳檔未產生:請至基本計薪設定[05]設定公司統一編號") << unset;
        EXPECT_FALSE(QFile::exists(path));
    }
    ui.flag(253, "12345678");
    w->transferClick();
    EXPECT_EQ(ui.messages().last(), u"存檔完成");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Offset 33 from 0 is column 34, and eight characters reach column 41.
    EXPECT_EQ(f.readLine().mid(33, 8), "12345678");
    w->release();
}

// The 806 serial is the record's place among the month's pay records, held
// ones counted: a held first record leaves the next one numbered 00002.
TEST_P(BankWindows, Bank806NumbersTheRecordsBeforeTheHeldOnesAreLeftOut)
{
    ui::test::UiEnv ui;
    // E2 and P2 come second after the seeded E1 and P1, so P2 is record 2 of the month.
    insert("SALES", {{"salesno", "E2"}, {"salesname", u"李小華"_s}, {"trantype", num(1)}, {"account", "9876543210"},
                     {"idno", "B234567890"}, {"salarytype", num(1)}});
    insert("PAY", {{"tradeno", "P2"}, {"salesno", "E2"}, {"tamount", num(450)}, {"pmonth", "011512"}, {"paymark", 0}});
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET paymark = 1 WHERE tradeno = 'P1'"_s));   // held
    const QString file = dir.filePath(u"806.txt"_s);
    auto *w = salaryTransfer(u"806元大銀行"_s, file);
    // The customer follows the five digit serial directly: 00002 and 12345 give the expected start
    // 0000212345.
    w->customer->setValue(u"12345"_s);
    w->transferClick();
    EXPECT_EQ(ui.messages().last(), u"存檔完成");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The held P1 has no line, so the first line belongs to P2. The file has a further line after
    // the details, and trimmed() removes the carriage return before the amount at the end is
    // compared.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("0000212345")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].trimmed().endsWith("00000000450.00")) << lines[0].toStdString();
    w->release();
}

// Follows the allowance window from the query to the press: an ended query changes nothing, a pick
// brings number and dates, and a missing first date stops the transfer even with a number chosen.
TEST_P(BankWindows, WkpbankNeedsDates)
{
    ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;
    auto *w = new BankTransferWindow(true);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 19));
    w->show();
    EXPECT_EQ(w->bank->count(), 10) << "a blank and the nine banks";
    EXPECT_EQ(w->sales->xbeginno->text().trimmed(), u"E1") << "the lowest employee";
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}, {"datadate", QDate(2026, 11, 3)}});
    // The query window is replaced by one that answers at once. NOSHOW stands for leaving without
    // a pick and must not end up in the number box.
    ui.registerWindow(u"wkpayfmt"_s, ui::test::answering(u"NOSHOW"_s));
    w->queryClick();
    EXPECT_EQ(w->tradeno->value(), u"") << "a query ended without a pick";
    ui.registerWindow(u"wkpayfmt"_s, ui::test::answering(u"W0001"_s));
    w->queryClick();
    EXPECT_EQ(w->tradeno->value(), u"W0001");
    // The pick copies the allowance's datadate into both ends of the range, so a single day is
    // selected.
    EXPECT_EQ(w->form().dateFrom, QDate(2026, 11, 3));
    EXPECT_EQ(w->form().dateTo, QDate(2026, 11, 3));
    // Only the first date is cleared; W0001 stays in its box, so the message below shows that the
    // number does not make up for it.
    w->dates->xbeginno->setText(QString());
    w->bank->setCurrentText(u"006合作金庫"_s);
    w->transferClick();
    EXPECT_EQ(ui.messages().last(), u"請輸入建檔日期,否則無法轉存");
    w->bank->setCurrentText(u"008華南銀行"_s);
    EXPECT_TRUE(w->note008->isVisible());
    if (const QByteArray shots = qgetenv("QEVRA_BANK_SHOTS"); !shots.isEmpty())
        w->grab().save(QString::fromLocal8Bit(shots) + u"wkpbank.png"_s);
    w->release();
}

// Takes the roster all the way from the rows to drawn pages and a PDF, without the window. The two
// runs must give two separate prints, in the order of r.runs.
TEST_P(BankWindows, PostOfficeLayoutsRenderAPage)
{
    ui::test::UiEnv ui;
    initRosterLayouts();
    QList<output::DisplayList> printed;
    output::ReportDriver driver(keepPrinted(printed));
    TransferForm f;
    f.month = u"011512"_s;
    f.bank = u"!!!郵局"_s;
    f.branch = u"1234567"_s;
    TransferSettings s;
    s.hyphen = true;
    const RosterResult r = salaryRoster(*db, f, s);
    ASSERT_EQ(r.runs.size(), 2);
    for (const output::ReportRun &run : r.runs) {
        // A copy, because the runs are const here and the driver gets a variable of its own to
        // work with.
        QVariantHash values = run.values;
        driver.xReport2(output::mode::Print, run.layout, 0, 0, {}, *run.source, values);
    }
    ASSERT_EQ(printed.size(), 2) << ui.messages().join(u'|').toStdString();
    // Collects the drawn text of the first layout's first page. Even with a single employee it
    // must carry the marker for the blank remainder, and the count must still be 1.
    QStringList texts;
    for (const output::DrawItem &it : printed[0].pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(u"***以下空白***")) << all.toStdString();
    EXPECT_TRUE(all.contains(u"123456-7")) << all.toStdString();
    EXPECT_TRUE(all.contains(u"郵局薪資轉帳名冊"));
    EXPECT_TRUE(all.contains(u"筆數: 1")) << all.toStdString();
    for (int i = 0; i < 2; ++i) {
        const QString pdf = qevra::test::freshDir(u"bankrosters"_s) + QStringLiteral("/r%1.pdf").arg(i);
        QString err;
        EXPECT_EQ(output::writePdf(printed[i], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // QFile::copy does not overwrite, so a PDF kept from an earlier run stays as it is until
        // it is removed.
        if (const QByteArray keep = qgetenv("QEVRA_BANK_SHOTS"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + r.runs[i].layout + u".pdf"_s);
    }
}

// Runs the bank list through a refused save, a good save and a failed write. Editing has to be
// switched on before a line is added or changed.
TEST_P(BankWindows, BankMasterSavesCodesOnce)
{
    ui::test::UiEnv ui;
    views({"BANK_V"});
    auto *w = new BankWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 2));
    ASSERT_FALSE(w->isReleased());
    db::Cursor *v = w->cmdmenu1->view();
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    // The seed already holds this code, so the save is refused. The line stays open, and the next
    // values correct it in place.
    v->setValue(u"bankno", u"0060012"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"銀行代號 0060012 重複,請修正後再存檔!");
    // Entered in small letters, it is expected in the table as ABC1.
    v->setValue(u"bankno", u"abc1"_s);
    v->setValue(u"bankname", u"新銀行"_s);
    w->xbrowse1->appendLine();
    v->setValue(u"bankname", u"無代號"_s);   // a blank code: dropped at save
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔完畢!");
    // Reads the table itself rather than the window's cursor, so it proves what was stored: the
    // seeded code and one new one.
    auto c = db->query(u"SELECT bankno FROM %1 ORDER BY bankno"_s.arg(db::Database::quote(u"BANK"_s)));
    ASSERT_TRUE(c);
    QStringList codes;
    // rowIndex() turns the position in the sorted result into the index of the stored row;
    // trimming removes any padding of the code.
    for (int i = 0; i < c->rowCount(); ++i)
        codes << c->rows()[size_t(c->rowIndex(i))].values[0].toString().trimmed();
    EXPECT_EQ(codes, (QStringList{u"0060012"_s, u"ABC1"_s}));
    // A failed write: the clerk is told to save again.
    w->cmdmenu1->editbtn->click();
    v->setValue(u"bankname", u"改名"_s);
    // PostgreSQL refuses to drop a table that a view depends on unless told to cascade.
    const QString cascade = db->backend() == db::Backend::Postgres ? u" CASCADE"_s : QString();
    // With the table gone the write behind the next save must fail, while the window still holds
    // the edited line.
    ASSERT_TRUE(db->exec(u"DROP TABLE %1"_s.arg(db::Database::quote(u"BANK"_s)) + cascade));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔不成功!請重存!");
    w->release();
}

// The rows are inserted against the expected order to prove the sorting by bran_num. A code with a
// leading blank still counts as 006, while 0067 does not, so the match is on the whole trimmed
// code and not on its beginning.
TEST_P(BankWindows, BranchPickerListsTheBankAndCuts)
{
    ui::test::UiEnv ui;
    insert("BANKLIST", {{"bkunitno", " 006"}, {"bran_num", "0069999"}, {"bran_nam", u"乙"_s}});
    insert("BANKLIST", {{"bkunitno", "006"}, {"bran_num", "0012345"}, {"bran_nam", u"甲"_s}});
    insert("BANKLIST", {{"bkunitno", "0067"}, {"bran_num", "0010000"}});
    insert("BANKLIST", {{"bkunitno", "008"}, {"bran_num", "0080000"}});
    const std::vector<Branch> b = branchList(*db, u"006"_s);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].bran_num, u"0012345");
    EXPECT_EQ(b[1].bran_nam, u"乙");
    EXPECT_TRUE(branchList(*db, u"017"_s).empty());

    auto *w = new BankTransferWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 18));
    w->bank->setCurrentText(u"006合作金庫"_s);
    w->branch->setValue(u"7777"_s);
    // Builds a new picker for each click, since the test opens it twice.
    ui.registerWindow(u"lookbklt"_s, [&](const ui::OpenRequest &) -> ui::StdForms * {
        return new BranchPicker(branchList(*db, u"006"_s));
    });
    // Must be set up before the click: branchClick() does not return until the modal picker has
    // closed.
    qevra::test::whenModal<BranchPicker>([](BranchPicker *p) { p->grid->cancel(); });
    w->branchClick();
    EXPECT_EQ(w->branch->value(), u"7777") << "cancel leaves the box";
    qevra::test::whenModal<BranchPicker>([](BranchPicker *p) { p->grid->pick(); });
    w->branchClick();
    // The picked branch 0012345 is cut to its first four characters for the box, and the same
    // value is left in the public cBkno.
    EXPECT_EQ(w->branch->value(), u"0012");
    EXPECT_EQ(run().publicValue(u"cBkno").toString(), u"0012");
    w->release();
}

// Prints one roster per department over a range of pay dates. Department D1 gets P1 and P3, D2
// gets P2 alone.
TEST_P(BankWindows, RosterWindowOnePerDepartment)
{
    ui::test::UiEnv ui;
    initRosterLayouts();
    insert("SALES", {{"salesno", "E2"}, {"salesname", u"李"_s}, {"trantype", num(1)}, {"account", "22222222222222"}});
    insert("PAY", {{"tradeno", "P2"}, {"salesno", "E2"}, {"tamount", num(100)}, {"tradedate", QDate(2026, 12, 5)},
                   {"deptno", "D2"}});
    insert("PAY", {{"tradeno", "P3"}, {"salesno", "E1"}, {"tamount", num(5000)}, {"tradedate", QDate(2026, 12, 5)},
                   {"deptno", "D1"}});
    // The seeded P1 has neither pay date nor department, so both are filled in here; otherwise it
    // would fall outside the range and D1 would total 5000.
    ASSERT_TRUE(db->exec(u"UPDATE %1 SET tradedate = ?, deptno = ? WHERE tradeno = ?"_s.arg(db::Database::quote(u"PAY"_s)),
                         {u"20261205"_s, u"D1"_s, u"P1"_s}));
    QList<output::DisplayList> printed;
    output::ReportDriver driver(keepPrinted(printed));
    auto *w = new RosterWindow(&driver);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 17));
    ASSERT_FALSE(w->isReleased());
    auto *period = qobject_cast<ui::PChoiceX *>(w->input(u"period"_s));
    EXPECT_EQ(w->selection().date(u"period_from"_s), QDate(2026, 12, 5)) << "the first pay date";
    EXPECT_TRUE(w->input(u"bkno"_s)->isHidden());
    period->xbeginno->setValue(QDate(2026, 12, 1));
    period->xendno->setValue(QDate(2026, 12, 31));
    // Choice 2 brings up the bkno box, hidden until now, and prints two layouts per roster.
    qobject_cast<ui::OpKey *>(w->input(u"form"_s))->setValue(2);
    EXPECT_FALSE(w->input(u"bkno"_s)->isHidden());
    qobject_cast<ui::ChkBox *>(w->input(u"bydept"_s))->setChecked(true);
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 4) << "two departments, two layouts each; " << ui.messages().join(u'|').toStdString();
    QStringList texts;
    // The first print is D1's: 30000 + 5000 is drawn as 35,000. A sum over both departments would
    // be 35,100.
    for (const output::DrawItem &it : printed[0].pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    EXPECT_TRUE(texts.join(u'|').contains(u"35,000")) << texts.join(u'|').toStdString();
    w->release();
}

// The mere presence of sysinit.set in the installation's home shows the button; the file stays
// empty. A new window is opened after the file is made, as the first one was set up without it.
TEST_P(BankWindows, ScriptButtonByMarkerAndAdjustRight)
{
    ui::test::UiEnv ui;
    const QString home = run().installation().home();
    ASSERT_FALSE(home.isEmpty());
    auto *w = new BankTransferWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 18));
    EXPECT_TRUE(w->scriptButton->isHidden()) << "no marker file";
    w->release();
    QFile marker(QDir(home).filePath(u"sysinit.set"_s));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    w = new BankTransferWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 18));
    EXPECT_FALSE(w->scriptButton->isHidden());
    w->release();
    // The home directory is not this test's own, so a marker left there could show the button in
    // later tests.
    QFile::remove(marker.fileName());
}

// Runs the TEST_P tests above on both back ends; the plain TEST for the close button is not
// repeated.
QEVRA_UI_BOTH_BACKENDS(BankWindows);

} // namespace
