/*
 * Sets up the print window of the transfer roster and turns its inputs into a report plan. The
 * constructor declares the inputs, the layout choice and a builder; when the builder runs,
 * selectionOf translates the inputs into a RosterSelection, rosterTotals counts the rows and
 * divides them into rosters, and rosterRuns makes the runs of each. The input names link these
 * steps, so a name changed in the constructor must change in selectionOf and the builder too.
 * Opening the window also presets the pay-date range from the stored pay records.
 */
#include "bank/rosterwindow.h"

#include "admin/footers.h"
#include "bank/transferpress.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <memory>

namespace qevra::bank {

namespace {

output::ReportDriver *rosterDriver()
{
    // Made on the first call and kept until the program ends; the windows opened through the
    // registry share it by plain pointer, so none of them may delete it.
    static std::unique_ptr<output::ReportDriver> driver;
    if (!driver)
        driver = std::make_unique<output::ReportDriver>(output::defaultReportServices());
    return driver.get();
}

// Pads with blanks or cuts to exactly the given width: with 10, A01 gets seven blanks and a
// twelve-character text loses its last two.
QString fit(const QString &s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }

} // namespace

RosterWindow::RosterWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("ptotbk"), QStringLiteral("薪資轉帳名冊列印"), driver, parent)
{
    using output::ReportInput;
    // Options count from 1 in the order listed, so form 2 is 郵局 and order 2 is 員工代號; reordering a
    // list changes what the tests on those numbers mean. The range named period is read back as
    // period_from and period_to.
    addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("發薪期間 從")),
               ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                                   QStringLiteral("deptno"), QStringLiteral("seekdept"), 10),
               ReportInput::text(QStringLiteral("bankno"), QStringLiteral("銀行代號")).shows(u"BANK", u"bankno"),
               ReportInput::check(QStringLiteral("noacc"), QStringLiteral("不列印無轉帳帳號者")),
               ReportInput::option(QStringLiteral("form"), QStringLiteral("報表格式"), {QStringLiteral("標準"), QStringLiteral("郵局")}),
               ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"), {QStringLiteral("帳號"), QStringLiteral("員工代號")}),
               ReportInput::check(QStringLiteral("bydept"), QStringLiteral("依部門分別列印")),
               ReportInput::date(QStringLiteral("datadate"), QStringLiteral("轉帳日期")),
               ReportInput::date(QStringLiteral("date"), QStringLiteral("存款日期")),
               ReportInput::text(QStringLiteral("bkno"), QStringLiteral("受託局號")).shows(ui::shownText(7)),
               ReportInput::text(QStringLiteral("account"), QStringLiteral("劃撥儲金帳號")).shows(ui::shownText(8)),
               ReportInput::text(QStringLiteral("mno"), QStringLiteral("媒體管制號碼")).shows(ui::shownText(4)),
               ReportInput::text(QStringLiteral("cardno"), QStringLiteral("卡別")).shows(ui::shownText(3))});
    // The post-office boxes only with the post-office form.
    const QStringList postBoxes{QStringLiteral("date"), QStringLiteral("bkno"), QStringLiteral("account"),
                                QStringLiteral("mno"), QStringLiteral("cardno")};
    // The names are captured by value because the connection below keeps this lambda after the
    // constructor has returned.
    auto showPost = [this, postBoxes](int form) {
        for (const QString &n : postBoxes)
            if (QWidget *w = input(n))
                w->setVisible(form == 2);
    };
    // Set once by hand, as the signal tells only of later changes; 1 hides the post-office boxes
    // until the second form is picked.
    showPost(1);
    if (auto *form = qobject_cast<ui::OpKey *>(input(QStringLiteral("form"))))
        connect(form, &ui::OpKey::valueChanged, this, showPost);
    chooseLayout = [](const output::ReportSelection &s) {
        return s.option(QStringLiteral("form")) == 2 ? QStringLiteral("rptotbkp") : QStringLiteral("rptotbk");
    };
    setBuilder([this](const output::ReportSelection &in) {
        db::Database *db = session() ? &session()->database() : nullptr;
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        QString error;
        // Only the counting is done here. The rosters returned read their rows from the database
        // later, so it must stay open while the report is made.
        const auto set = rosterTotals(*db, selectionOf(in), &error);
        if (!set)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        const bool post = in.option(QStringLiteral("form")) == 2;
        QVariantHash values{{QStringLiteral("cIdno"), getmark(253, 8).trimmed()},
                            {QStringLiteral("cQtydec"), getmark(264, 1)},
                            {QStringLiteral("cPridec"), getmark(265, 1)},
                            {QStringLiteral("cAmodec"), getmark(266, 1)},
                            {QStringLiteral("cDaydec"), getmark(273, 1)},
                            {QStringLiteral("ldDatadate"), in.date(QStringLiteral("datadate"))},
                            {QStringLiteral("lcMonth"), set->lcMonth},
                            {QStringLiteral("lcBdayno"), in.date(QStringLiteral("period_from"))},
                            {QStringLiteral("lcEdayno"), in.date(QStringLiteral("period_to"))},
                            {QStringLiteral("lcDeptno"), fit(in.text(QStringLiteral("dept")), 10)},
                            {QStringLiteral("lcBankno"), fit(in.text(QStringLiteral("bankno")), 8)},
                            {QStringLiteral("nTotpage"), -1}};
        const admin::FooterLines footer = admin::readFooter(*db, 168);
        const QVariantHash lines = footer.values();
        // insert replaces an equal key, so a footer line named like one of the values above wins
        // over it.
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            values.insert(it.key(), it.value());
        if (post) {
            values.insert(QStringLiteral("ldDate"), in.date(QStringLiteral("date")));
            values.insert(QStringLiteral("lcAccount"), fit(in.text(QStringLiteral("account")), 8));
            values.insert(QStringLiteral("lcMno"), fit(in.text(QStringLiteral("mno")), 4));
            values.insert(QStringLiteral("lcCardno"), fit(in.text(QStringLiteral("cardno")), 3));
        }
        const bool hyphen = get2mark(119, 1) == u"1";
        QList<output::ReportRun> runs;
        for (const Roster &r : set->rosters) {
            // A copy per roster keeps the department name of one out of the next. By department
            // with no rows left there are no rosters, and the plan gets an empty list of runs.
            QVariantHash v = values;
            v.insert(QStringLiteral("cDeptname"), r.cDeptname);
            runs << rosterRuns(r.rows, post, false, hyphen, in.text(QStringLiteral("bkno")), 35, v);
        }
        return output::ReportPlan::of(runs);
    });
}

void RosterWindow::initWindowSet(const OpenArgs &args)
{
    output::ReportWindow::initWindowSet(args);
    db::Database *db = session() ? &session()->database() : nullptr;
    const auto def = db ? db->tableDef(u"PAY") : std::nullopt;
    if (!def)
        return;
    // MIN and MAX come back under new names, so both are described by copies of the tradedate
    // column, which lets them be read as dates.
    db::Column lo = def->fields[def->indexOf(u"tradedate")], hi = lo;
    lo.name = QStringLiteral("lo");
    hi.name = QStringLiteral("hi");
    auto c = db->query(QStringLiteral("SELECT MIN(tradedate) AS lo, MAX(tradedate) AS hi FROM %1 WHERE tradedate IS NOT NULL")
                           .arg(db::Database::quote(QStringLiteral("PAY"))),
                       {}, {lo, hi});
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    if (!c || c->rowCount() == 0 || !period)
        return;
    // An aggregate without grouping gives one row even for an empty table, with nulls in it. So
    // the test of the first date, not the row count, tells that there was no pay date, and the
    // boxes then stay as they were.
    const QVariantList &v = c->rows()[0].values;
    if (v.value(0).toDate().isValid()) {
        period->xbeginno->setValue(v.value(0).toDate());
        period->xendno->setValue(v.value(1).toDate());
    }
}

RosterSelection RosterWindow::selectionOf(const output::ReportSelection &in) const
{
    RosterSelection s;
    s.from = in.date(QStringLiteral("period_from"));
    s.to = in.date(QStringLiteral("period_to"));
    s.deptno = in.text(QStringLiteral("dept")).trimmed();
    s.bankno = in.text(QStringLiteral("bankno")).trimmed();
    s.skipNoAccount = in.checked(QStringLiteral("noacc"));
    // Account order is the fallback: it applies for every value other than 2.
    s.byAccount = in.option(QStringLiteral("order")) != 2;
    s.byDept = in.checked(QStringLiteral("bydept"));
    s.monthByPayDate = getmark(248, 1) == u"0";
    return s;
}

void registerRosterWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("ptotbk"), [](const ui::OpenRequest &) -> ui::StdForms * { return new RosterWindow(rosterDriver()); });
    ui::registerAdjust({.name = QStringLiteral("scr_ptotbk"), .report = QStringLiteral("ptotbk")});
}

} // namespace qevra::bank
