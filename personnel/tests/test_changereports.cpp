// The change-order prints psalmv and psalmv2, and the prints opened by the
// document windows taking their caller's rights and data.
#include "personnel/changereports.h"
#include "personnel/changewindows.h"
#include "personnel/spaywindow.h"
#include "output/renderer.h"
#include "personnel/tests/orgfixture.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/families.h"
#include "ui/pchoice.h"

#include <QLineEdit>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::ui::test::UiEnv;

namespace {

// Four orders on two dates, two departments and two document numbers, chosen so that each sort key
// and each filter gives a different list.
class ChangeReports : public OrgTables {
protected:
    void seed() override
    {
        tables({"SALESMV", "SALEFT", "SPAY", "SEQNO"});
        views({"SALESMV_SV", "SALES_SV", "SPAY_SV"});
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}});
        insert("SALES", {{"salesno", "E003"}, {"salesname", QStringLiteral("張三")}});
        // E002 has no row in SALES; its order carries the name itself.
        order("M00001", "E002", QDate(2026, 1, 2), "D2", "升遷", "人字1號");
        order("M00002", "E001", QDate(2025, 12, 31), "D1", "調職", "人字2號");
        order("M00003", "E003", QDate(2026, 1, 2), "D1", "升遷", "人字1號");
        // This category begins with the one used by M00001 and M00003, so a filter that matched
        // beginnings would wrongly bring in M00004.
        order("M00004", "E001", QDate(2026, 1, 2), "D2", "升遷獎勵", "人字1號");
    }
    // Fills the fields the tests do not vary with fixed texts. The effective date is ten days
    // after the order date, so the two cannot be mistaken for each other.
    void order(const char *no, const char *emp, QDate d, const char *dept, const char *kind, const char *doc)
    {
        insert("SALESMV", {{"tradeno", no}, {"salesno", emp}, {"salesname", QStringLiteral("員工") + QLatin1String(emp)},
                           {"tradedate", d}, {"atvdate", d.addDays(10)}, {"odeptno", dept}, {"odtname", QStringLiteral("舊部門")},
                           {"ndeptno", "D9"}, {"ndtname", QStringLiteral("新部門")}, {"opos", QStringLiteral("專員")},
                           {"npos", QStringLiteral("組長")}, {"tkindno", QString::fromUtf8(kind)},
                           {"docno", QString::fromUtf8(doc)}});
    }
    static QStringList keys(std::optional<db::Cursor> c)
    {
        QStringList out;
        // A failed query gives one telling entry instead of an empty list, so the cases that
        // expect no rows cannot pass on an error.
        if (!c)
            return {QStringLiteral("query failed")};
        for (c->first(); !c->eof(); c->skip(1))
            out << c->text(u"tradeno").trimmed();
        return out;
    }
    // The factory of a registered window, to open it with a caller.
    static ui::StdForms *make(const QString &name, ui::StdForms *caller)
    {
        ui::WindowRegistry &reg = ui::WindowRegistry::instance();
        // The factory is read by swapping in an empty one, since replaceWindow returns what it
        // replaces. The next line puts it back, so the registry is unchanged before the window is
        // made.
        const ui::WindowRegistry::Factory f = reg.replaceWindow(name, {});
        reg.replaceWindow(name, f);
        // An unregistered name gives null, which the callers assert on after their cast.
        return f ? f(ui::OpenRequest{name, {}, caller}) : nullptr;
    }
};

TEST_P(ChangeReports, PeriodOrdersByDateValueThenDepartmentOrByEmployee)
{
    // Both dates are left unset, which leaves the period open at either end. The employee range
    // E001 to E999 takes in every order.
    ChangePeriodSelection all{{}, {}, QStringLiteral("E001"), QStringLiteral("E999"), {}, false};
    // In the first case M00002 leads by date. On 2026-01-02, D1 puts M00003 first, then D2 has
    // E001 with M00004 before E002 with M00001. By employee, E001 brings M00002 and M00004 in date
    // order. A blank upper employee bound matches nobody, unlike an unset date.
    const struct {
        const char *what;
        ChangePeriodSelection s;
        QStringList rows;
    } cases[] = {
        // 2025-12-31 first whatever the date mode's text; one day by department, then employee.
        {"by date", all, {"M00002", "M00003", "M00004", "M00001"}},
        {"by employee", {{}, {}, QStringLiteral("E001"), QStringLiteral("E999"), {}, true}, {"M00002", "M00004", "M00001", "M00003"}},
        {"whole category", {{}, {}, QStringLiteral("E001"), QStringLiteral("E999"), QStringLiteral("升遷"), false}, {"M00003", "M00001"}},
        {"category beginning", {{}, {}, QStringLiteral("E001"), QStringLiteral("E999"), QStringLiteral("升"), false}, {}},
        {"blank upper bound", {{}, {}, QStringLiteral("E001"), QString(), {}, false}, {}},
        {"from a date", {QDate(2026, 1, 1), QDate(2026, 1, 2), QStringLiteral("E001"), QStringLiteral("E002"), {}, false},
         {"M00004", "M00001"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(changePeriodRows(*db, c.s)), c.rows) << c.what;

    // The layout renders the rows with the period.
    auto rows = changePeriodRows(*db, all);
    ASSERT_TRUE(rows);
    // Puts the cursor on the first row before the layout reads it.
    rows->first();
    // The period is passed as ready-made text with years counted from 1911: 2025 is 114 and 2026
    // is 115.
    const QVariantHash values{{QStringLiteral("nTotpage"), 1}, {QStringLiteral("lcBdate"), QStringLiteral("114/12/31")},
                              {QStringLiteral("lcEdate"), QStringLiteral("115/01/02")}};
    if (const auto out = renderedReportText(QStringLiteral("rpsalmv"), *rows, values)) {
        EXPECT_TRUE(out->contains(QStringLiteral("M00003"))) << out->toStdString();
        EXPECT_TRUE(out->contains(QStringLiteral("115/01/02"))) << out->toStdString();
    }
}

TEST_P(ChangeReports, OrderPrintTakesTheNumberAloneOrWholeFields)
{
    // M00004 is found although its category is not the one given, so a number overrides the other
    // fields. With nothing given, all orders come by date and, within 2026-01-02, by rising
    // number. Category and document each have to match in full, which excludes M00004 from the
    // third case and everything from the fourth.
    const struct {
        const char *what;
        ChangeOrderSelection s;
        QStringList rows;
    } cases[] = {
        {"number, category ignored", {QStringLiteral("M00004"), QStringLiteral("調職"), {}}, {"M00004"}},
        {"every order by creation date", {}, {"M00002", "M00001", "M00003", "M00004"}},
        {"category and document", {{}, QStringLiteral("升遷"), QStringLiteral("人字1號")}, {"M00001", "M00003"}},
        {"document beginning", {{}, {}, QStringLiteral("人字")}, {}},
        {"unknown number", {QStringLiteral("M09999"), {}, {}}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(changeOrderPrintRows(*db, c.s)), c.rows) << c.what;

    // Both layouts print the letter's heading values.
    const QVariantHash values{{QStringLiteral("nTotpage"), 1}, {QStringLiteral("lcTouser"), QStringLiteral("各部門主管")},
                              {QStringLiteral("lcSubnote"), QStringLiteral("人事異動案")}, {QStringLiteral("ldTodate"), QDate(2026, 3, 9)}};
    for (const char *layout : {"rpsalmv21", "rpsalmv22"}) {
        // The rows are fetched anew for each layout, so the second does not start from a cursor
        // the first has moved.
        auto rows = changeOrderPrintRows(*db, {QStringLiteral("M00003"), {}, {}});
        ASSERT_TRUE(rows);
        rows->first();
        if (const auto out = renderedReportText(QString::fromLatin1(layout), *rows, values)) {
            // Two heading values, the year 115 for 2026, the order number and the new position:
            // the heading and the row must both reach the page.
            for (const char *text : {"各部門主管", "人事異動案", "115", "M00003", "組長"})
                EXPECT_TRUE(out->contains(QString::fromUtf8(text))) << layout << " " << text << "\n" << out->toStdString();
        }
    }
}

TEST_P(ChangeReports, WindowsAskForTheDateAndSayWhenNothingIsFound)
{
    UiEnv ui;
    connectWindows();
    // Filled by the driver as the window previews, so it is declared ahead of the window and
    // outlives its release.
    Previewed printed;
    auto *w = new ChangeOrderPrintWindow(previewingDriver(printed, QStringLiteral("salmv")));
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_FALSE(w->isReleased());
    auto *date = qobject_cast<QLineEdit *>(w->input(QStringLiteral("ldTodate")));
    ASSERT_TRUE(date);
    EXPECT_FALSE(date->text().trimmed().isEmpty()); // today
    // The date is prefilled with today, so it has to be emptied to reach the refusal.
    date->clear();
    w->run(output::mode::Preview, 0, 0, QString());
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("發文日期不可為空白"));
    EXPECT_EQ(w->lastRunCount(), 0);
    // An unknown number prints nothing, silently.
    date->setText(datetext::format(QDate(2026, 3, 9), run().dateMode()));
    qobject_cast<QLineEdit *>(w->input(QStringLiteral("tkindno")))->setText(QStringLiteral("無此類別"));
    // The message count is taken before the run; an unchanged count afterwards shows that nothing
    // was said.
    const int shown = int(ui.messages().size());
    w->run(output::mode::Preview, 0, 0, QString());
    EXPECT_EQ(int(ui.messages().size()), shown) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(printed.pages, 0);
    // The second format, one page a row in the first: here a list of two.
    qobject_cast<QLineEdit *>(w->input(QStringLiteral("tkindno")))->setText(QStringLiteral("升遷"));
    qobject_cast<QLineEdit *>(w->input(QStringLiteral("lcTouser")))->setText(QStringLiteral("各部門主管"));
    w->run(output::mode::Preview, 0, 0, QString());
    // The category matches M00001 and M00003, one page each.
    EXPECT_EQ(printed.pages, 2) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(printed.texts.contains(QStringLiteral("人 事 異 動 令")));
    // When the variable names a folder, the last preview is kept there as a PDF.
    const QString folder = qEnvironmentVariable("QEVRA_SALMV_PDF");
    if (!folder.isEmpty() && printed.last)
        output::writePdf(*printed.last, folder + QStringLiteral("/rpsalmv21.pdf"));
    w->release();

    // The period report: its dates start at the first and last order; nothing found is said.
    Previewed listed;
    auto *p = new ChangePeriodWindow(previewingDriver(listed, QStringLiteral("salmv")));
    p->openWindow(ui::StdForms::OpenArgs::pair(4, 10));
    ASSERT_FALSE(p->isReleased());
    auto *period = qobject_cast<ui::PChoiceX *>(p->input(QStringLiteral("trade")));
    ASSERT_TRUE(period);
    // The prefilled period runs from the earliest to the latest order date, not from the first to
    // the last number: M00002 supplies the start.
    EXPECT_EQ(period->xbeginno->text(), datetext::format(QDate(2025, 12, 31), run().dateMode()));
    EXPECT_EQ(period->xendno->text(), datetext::format(QDate(2026, 1, 2), run().dateMode()));
    p->run(output::mode::Preview, 0, 0, QString());
    EXPECT_EQ(p->lastRunCount(), 1) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(listed.texts.contains(QStringLiteral("M00002")));
    // Only the beginning of a category, which matches no order. Unlike the order print above, this
    // window then gives a message.
    qobject_cast<QLineEdit *>(p->input(QStringLiteral("tkindno")))->setText(QStringLiteral("升"));
    p->run(output::mode::Preview, 0, 0, QString());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("查無資料"));
    p->release();
}

// Opened by their document window without a rights pair, the prints take
// that window's rights and run in its data environment.
TEST_P(ChangeReports, PrintsTakeTheirCallersRightsAndData)
{
    UiEnv ui;
    ui.env._xformrgb = 200 + 256 * 230 + 65536 * 250;
    ui.flag(40, "1");   // rights are checked
    connectWindows();
    const struct {
        const char *print;
        // Each caller is created only when its case runs, after the environment is set and the
        // windows are connected.
        std::function<ui::StdForms *()> caller;
    } cases[] = {
        {"psalmv2", [] { return new SalesMvWindow; }},
        {"psaleft", [] { return new LeavingWindow; }},
        {"pspay", [] { return new SpayWindow; }},
    };
    for (const auto &c : cases) {
        ui::StdForms *caller = c.caller();
        // The caller is opened with a rights pair of its own, whereas the print further down gets
        // none and has to look to its caller.
        caller->openWindow(ui::StdForms::OpenArgs::pair(4, 1));
        ASSERT_FALSE(caller->isReleased()) << c.print;
        // Set after opening, so nothing the opening does to the rights can replace it. The zeros
        // in fifth and sixth place are what hides two of the buttons checked below.
        caller->puserright = QStringLiteral("1111001111");   // no printer set-up, no export
        auto *r = qobject_cast<output::ReportWindow *>(make(QString::fromLatin1(c.print), caller));
        ASSERT_TRUE(r) << c.print;
        r->openWindow(ui::StdForms::OpenArgs::other());
        EXPECT_EQ(r->puserright, caller->puserright) << c.print;
        // The print must work in the very session of its caller, not in another one with equal
        // settings.
        EXPECT_EQ(r->session(), caller->session()) << c.print;
        // isHidden tells whether the button itself was hidden; isVisible would also be false
        // merely because a parent window is not on screen.
        EXPECT_TRUE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden()) << c.print;
        EXPECT_TRUE(r->printBar()->button(QStringLiteral("prtsetbtn"))->isHidden()) << c.print;
        EXPECT_FALSE(r->printBar()->button(QStringLiteral("prvbtn"))->isHidden()) << c.print;
        EXPECT_FALSE(r->printBar()->button(QStringLiteral("prgsetbtn"))->isHidden()) << c.print;
        // The print goes first, because it still shares the session of its caller.
        r->release();
        caller->release();
    }
}

TEST_P(ChangeReports, OrderAdjustWindowEditsTheChosenFormat)
{
    UiEnv ui;
    // Opened without a caller, so the window has to manage without inherited rights or data.
    auto *w = qobject_cast<ui::CustomisationWindow *>(make(QStringLiteral("scr_psalmv2"), nullptr));
    ASSERT_TRUE(w);
    auto *formats = w->findChild<ui::OpKey *>(QStringLiteral("formats"));
    ASSERT_TRUE(formats);
    EXPECT_EQ(w->layoutName(), QStringLiteral("rpsalmv21"));
    // The layout name must follow the choice at once, with no save or reopening in between.
    formats->setValue(2);
    EXPECT_EQ(w->layoutName(), QStringLiteral("rpsalmv22"));
    w->release();
}

// Runs each test of the suite once per database backend.
QEVRA_BOTH_BACKENDS(ChangeReports);

} // namespace
