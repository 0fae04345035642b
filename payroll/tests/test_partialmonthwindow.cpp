// The partial-month window psalunm driven offscreen on both back ends: the
// list through the print bar, the posting's refusals and its question.
#include "database/database.h"
#include "database/oplog.h"
#include "output/renderer.h"
#include "payroll/partialmonthwindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/entryboxes.h"
#include "ui/windowregistry.h"

#include <QFile>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Gives each test a store with two partial-month employees, a user interface environment and a
// report driver that keeps its output in memory.
class PartialMonthWin : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SALES", "DEPT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO"});
        ASSERT_TRUE(db::Crtkvlog(*db));
        insert("SEQNO", {{"payseqno", "A00010"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"deptno", "D1"}, {"salarytype", 1},
                         {"salaryb", num(30000)}, {"startdate", QDate(2024, 1, 22)}});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"salarytype", 3}, {"salaryb", num(183)},
                         {"startdate", QDate(2024, 1, 31)}});
        // The registry is one instance for the whole process, and these tests run once per back
        // end, so the windows are registered only the first time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("psalunm")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        // The window takes its default period from this date: 15 January 2024 gives 1 to 31
        // January.
        ui->env._xtoday = QDate(2024, 1, 15);
        ui->flag(249, "30");
        ui->flag(290, "A01");
        ui->flag(362, "A");
        setNmark(ui->env, u"2", 75, u"07.50"_s);
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        // Takes the place of a printer. The display list is kept for the test to look at, and the
        // page count is returned as the result of the printing.
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            return l.pageCount();
        };
        driver = std::make_unique<output::ReportDriver>(rs);
    }
    void TearDown() override
    {
        // The driver and then the interface environment go before the base class tears down the
        // store beneath them.
        driver.reset();
        ui.reset();
        StoreTest::TearDown();
    }
    PartialMonthWindow *open()
    {
        // The window is created without a parent or an owner here, so each test ends its use with
        // release().
        auto *w = new PartialMonthWindow(driver.get());
        w->openWindow(ui::StdForms::OpenArgs::pair(2, 14));
        return w;
    }
    void set(PartialMonthWindow *w, const char *name, const QString &text)
    {
        // The name must belong to an STextBox of the window. The cast result is used unchecked, so
        // any other name would crash the test.
        qobject_cast<ui::STextBox *>(w->input(QString::fromLatin1(name)))->setText(text);
    }
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    std::unique_ptr<UiEnv> ui;
    output::ReportServices rs;
    std::unique_ptr<output::ReportDriver> driver;
    QList<output::DisplayList> printed;
};

TEST_P(PartialMonthWin, ListsThroughThePrintBar)
{
    auto *w = open();
    EXPECT_EQ(w->windowTitle(), u"不足月員工查詢列印");
    EXPECT_EQ(w->selection().date(u"begin"_s), QDate(2024, 1, 1));
    EXPECT_EQ(w->selection().date(u"end"_s), QDate(2024, 1, 31));
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 1) << ui->messages().join(u'|').toStdString();
    QStringList texts;
    for (const output::DrawItem &it : printed[0].pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    // The separator keeps neighbouring texts apart, so digits from two items cannot join into an
    // expected amount.
    const QString t = texts.join(u'|');
    // E1 works one day at 183 x 7.5 = 1372.5, rounded to 1,373. E2 works the 22nd to the 31st, 10
    // days at 1000, which makes 10,000.
    EXPECT_TRUE(t.contains(u"1,373"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"10,000"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"業務部"_s));
    const QString pdf = qevra::test::freshDir(u"psalunm"_s) + u"/rpsalunm.pdf"_s;
    QString err;
    EXPECT_EQ(output::writePdf(printed[0], pdf, 1, 1, {}, &err), 1) << err.toStdString();
    // When the variable is set, the PDF is also copied to the path it names, for looking at by
    // eye. The test result does not depend on it.
    if (const QByteArray keep = qgetenv("QEVRA_PSALUNM_PDF"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    payroll::test::keepShot(w, "QEVRA_PSALUNM_SHOT");
    w->release();
}

TEST_P(PartialMonthWin, PostingChecksAsksAndReplaces)
{
    // The setting is changed between two openings, and a fresh window is opened to see each value:
    // 1 hides the posting button, 0 shows it.
    setNmark(ui->env, u"2", 61, u"1"_s);
    auto *hidden = open();
    EXPECT_FALSE(hidden->Scmdbtn1->isVisibleTo(hidden)) << "the run pro-rates itself";
    hidden->release();
    setNmark(ui->env, u"2", 61, u"0"_s);

    auto *w = open();
    EXPECT_TRUE(w->Scmdbtn1->isVisibleTo(w));
    // The checks come one at a time. With both fields blank the pay date is asked for first, and
    // the month only once the date is filled in.
    w->Scmdbtn1->click();
    EXPECT_EQ(ui->messages().last(), u"請輸入[發薪日期],否則無法轉入薪資檔");
    set(w, "payday", ui->env.dateText(QDate(2024, 2, 5)));
    w->Scmdbtn1->click();
    EXPECT_EQ(ui->messages().last(), u"請輸入[本期月份],否則無法轉入薪資檔");
    set(w, "pmonth", u"202401"_s);
    // Without the pay-record add right nothing is written.
    ui->flag(40, "1");
    ui->env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    // The two rights strings differ in the second character alone, so that character is what
    // withholds the add right in the first try.
    ui->env._xur.set(6, 10, u"1011111111"_s);
    w->Scmdbtn1->click();
    EXPECT_EQ(count("PAY"), 0);
    ui->env._xur.set(6, 10, u"1111111111"_s);
    w->Scmdbtn1->click();
    EXPECT_EQ(ui->messages().last(), u"薪資轉檔成功");
    EXPECT_EQ(count("PAY"), 2);
    // Again: asked with the count, No keeps the records, Yes replaces them.
    ui->boxes.answer(button::No);
    w->Scmdbtn1->click();
    // The question must give the number of records about to be replaced, which is the two just
    // posted.
    EXPECT_TRUE(ui->messages().last().contains(u"共2筆"_s)) << ui->messages().last().toStdString();
    auto numbers = [&] {
        auto c = db->query(u"SELECT tradeno FROM \"PAY\" ORDER BY tradeno"_s);
        QStringList out;
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    };
    // The counter stood at A00010, so the first posting took 11 and 12. Answering No leaves those
    // two. Yes replaces them with records numbered 13 and 14, so the numbers of the removed
    // records are not used again.
    EXPECT_EQ(numbers(), (QStringList{u"A00011"_s, u"A00012"_s}));
    ui->boxes.answer(button::Yes);
    w->Scmdbtn1->click();
    EXPECT_EQ(numbers(), (QStringList{u"A00013"_s, u"A00014"_s}));
    EXPECT_GE(count("SYSKVLOG"), 2) << "the postings are logged";
    w->release();
}

// With the counter behind PAY (a restore, an import, a hand edit), the
// posting numbers above the highest number on file instead of failing on
// every try; a failure's box names its reason in Chinese too.
TEST_P(PartialMonthWin, PostingNumbersAboveTheNumbersOnFile)
{
    setNmark(ui->env, u"2", 61, u"0"_s);
    // The counter still says A00010, so the next number by the counter alone would be A00011,
    // which this record already holds.
    insert("PAY", {{"tradeno", "A00011"}, {"salesno", "E9"}, {"pmonth", "202312"}});
    auto *w = open();
    set(w, "payday", ui->env.dateText(QDate(2024, 2, 5)));
    set(w, "pmonth", u"202401"_s);
    // Renaming the table makes the posting fail partway. The count of 1 afterwards shows that no
    // pay record stayed behind, and renaming it back lets the same window post on the next click.
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"PAYITEMA\" RENAME TO \"PAYITEMA_AWAY\""_s));
    w->Scmdbtn1->click();
    const QStringList box = ui->messages().last().split(u'\n');
    ASSERT_GE(box.size(), 2) << ui->messages().last().toStdString();
    EXPECT_EQ(box[0], u"資料傳輸不成功,請重新傳輸!");
    EXPECT_FALSE(box[1].trimmed().isEmpty());
    EXPECT_EQ(count("PAY"), 1);
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"PAYITEMA_AWAY\" RENAME TO \"PAYITEMA\""_s));
    w->Scmdbtn1->click();
    EXPECT_EQ(ui->messages().last(), u"薪資轉檔成功");
    const auto c = db->query(u"SELECT tradeno FROM \"PAY\" WHERE salesno <> 'E9' ORDER BY tradeno"_s);
    ASSERT_TRUE(c && c->rowCount() == 2);
    // The rows are ordered by number, so when the first of them is above A00011 the second is too.
    EXPECT_GT(c->value(0).toString().trimmed(), u"A00011"_s) << "never a number on file";
    w->release();
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(PartialMonthWin);
