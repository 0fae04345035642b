/*
 * Builds three report windows, each from its own factory, and registers them by name together with
 * a window to adjust each layout. A factory adds the inputs, names the layout and installs a
 * builder. The builder copies the selection and the marks into one query of payreports.h, then
 * turns the typed rows into a RowList. The shared window class runs a hook once the frame has set
 * its defaults, and the pay dates or the year are filled in there. Queries get no error pointer,
 * so a failed query and an empty result both end as a report without rows.
 */
#include "tax/payreportwindows.h"

#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "output/rows.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "tax/payreports.h"
#include "tax/taxwindows.h"
#include "ui/adjust.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QPointer>

namespace qevra::tax {

namespace {

// Follows the work date held by the run, so the year offered below is that date's year and is not
// read from the clock here.
QDate todayDate()
{
    return run().workDate();
}

// The window's own session comes first, then the database of the window services. The result is
// null if neither has one, and w itself may be null when a builder's guarded pointer has been
// cleared, so callers test the result.
db::Database *databaseOf(output::ReportWindow *w)
{
    if (w && w->session())
        return &w->session()->database();
    return ui::windowServices().database ? ui::windowServices().database() : nullptr;
}

// Wraps the rows in a plan with exactly one run. The hash is taken by value, so the entry added
// here does not reach the caller's copy.
output::ReportPlan planOf(const QString &layout, std::shared_ptr<output::RowList> rows, QVariantHash values = {})
{
    output::ReportRun r;
    r.layout = layout;
    r.rows = std::move(rows);
    r.values = std::move(values);
    // Inserted last, so it replaces an entry of the same name passed in by a caller.
    r.values.insert(QStringLiteral("nTotpage"), -1);
    return output::ReportPlan::of({r});
}

// Keeps the Decimal itself inside the variant, so no amount passes through a double or a text on
// its way into the row list.
QVariant n(const Decimal &d) { return QVariant::fromValue(d); }

// A report window with a step after its inputs got their defaults.
class PayReportWindow : public output::ReportWindow {
public:
    using ReportWindow::ReportWindow;
    // Set by a factory before the window is initialised; empty means there is no extra step, as in
    // pmtpay by month.
    std::function<void()> opened;

protected:
    // Replaces the frame's Load: the base version is not called from here.
    void Load() override { qevra::run().Init(2); }
    void initWindowSet(const OpenArgs &args) override
    {
        // The base call must come first, since it gives the inputs their defaults and would
        // otherwise overwrite what the hook fills in.
        ReportWindow::initWindowSet(args);
        if (opened)
            opened();
    }
};

// A date range from the earliest to the latest pay date of PAY.
void payDates(output::ReportWindow *w, const QString &input)
{
    // The cast gives null when the named input is not a range box; the defaults then stay as they
    // are.
    auto *range = qobject_cast<ui::PChoiceX *>(w->input(input));
    db::Database *db = databaseOf(w);
    if (!range || !db)
        return;
    // The dates are stored as yyyyMMdd text, whose text order is also date order, so MIN and MAX
    // find the earliest and latest day. A blank date would sort before them all and become the
    // minimum, hence the condition.
    auto c = db->query(QStringLiteral("SELECT MIN(tradedate) AS d1, MAX(tradedate) AS d2 FROM %1 WHERE tradedate <> ''")
                           .arg(db::Database::quote(u"PAY")));
    if (!c || c->rowCount() == 0)
        return;
    c->first();
    const QDate d1 = QDate::fromString(c->text(u"d1"), QStringLiteral("yyyyMMdd"));
    const QDate d2 = QDate::fromString(c->text(u"d2"), QStringLiteral("yyyyMMdd"));
    // An aggregate over no rows still returns one row, with nulls, so the row count does not
    // reveal an empty PAY. The nulls fail to parse as dates and the range keeps its defaults.
    if (d1.isValid() && d2.isValid()) {
        range->xbeginno->setText(datetext::format(d1, run().dateMode()));
        range->xendno->setText(datetext::format(d2, run().dateMode()));
    }
}

ui::StdForms *makePeriodTax(const ui::OpenRequest &)
{
    auto *w = newTaxPrint<PayReportWindow>(QStringLiteral("ptax"), QStringLiteral("期間代扣所得稅表"));
    w->addInputs({output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
                  output::ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                                QStringLiteral("salesno"), QStringLiteral("seeksales")),
                  output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                              {QStringLiteral("依日期"), QStringLiteral("依員工")}),
                  output::ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號(空白表全部)"), QStringLiteral("DEPT"),
                                              QStringLiteral("deptno"), QStringLiteral("seekdept"))});
    // The raw pointer is enough here because the hook is stored in the window it points to.
    w->opened = [w] { payDates(w, QStringLiteral("period")); };
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rptax"); };
    QPointer<output::ReportWindow> self(w);
    w->setBuilder([self](const output::ReportSelection &s) {
        db::Database *db = databaseOf(self);
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("S無資料"));
        // Options count from 1: the first choice sorts by date, the second gives 2 and turns on
        // the order by employee.
        auto rows = periodTax(*db, s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to")),
                              {s.text(QStringLiteral("emp_from")), s.text(QStringLiteral("emp_to"))}, s.text(QStringLiteral("dept")),
                              s.option(QStringLiteral("order")) == 2, getmark(359, 3), nullptr);
        // The names here and the values appended below must stay in the same order, because they
        // are matched by position.
        auto list = std::make_shared<output::RowList>(QStringList{"tradeno", "tradedate", "sitemno", "price", "salesno",
                                                                  "salesname", "deptno", "deptname", "tax"});
        for (const PeriodTaxRow &r : rows.value_or(QList<PeriodTaxRow>{}))
            list->append({r.tradeno, r.tradedate, r.sitemno, n(r.price), r.salesno, r.salesname, r.deptno, r.deptname, n(r.tax)});
        return planOf(QStringLiteral("rptax"), list);
    });
    return w;
}

ui::StdForms *makeDeclared(const ui::OpenRequest &)
{
    // Read once and captured, so the inputs on show and the query agree even if the mark changes
    // while the window is open.
    const bool byMonth = getmark(248, 1) == u"1";
    auto *w = newTaxPrint<PayReportWindow>(QStringLiteral("pmtpay"), QStringLiteral("每月申報所得明細列印"));
    w->addInputs({output::ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                                QStringLiteral("salesno"), QStringLiteral("seeksales"))});
    // The inputs are added in three calls so that the month or date range sits between employee
    // and department.
    if (byMonth)
        w->addInputs({output::ReportInput::monthRange(QStringLiteral("month"), QStringLiteral("發薪月份 從"))});
    else
        w->addInputs({output::ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("發薪日期 從"))});
    w->addInputs({output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                                QStringLiteral("deptno"), QStringLiteral("seekdept"))});
    if (!byMonth)
        w->opened = [w] { payDates(w, QStringLiteral("date")); };
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpmtpay"); };
    QPointer<output::ReportWindow> self(w);
    w->setBuilder([self, byMonth](const output::ReportSelection &s) {
        db::Database *db = databaseOf(self);
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("S無資料"));
        DeclaredSelection sel;
        sel.emp = {s.text(QStringLiteral("emp_from")), s.text(QStringLiteral("emp_to"))};
        sel.deptFrom = s.text(QStringLiteral("dept_from"));
        sel.deptTo = s.text(QStringLiteral("dept_to"));
        sel.byMonth = byMonth;
        // The window has either the date range or the month range, never both; sel.byMonth tells
        // the query which pair counts.
        sel.dateFrom = s.date(QStringLiteral("date_from"));
        sel.dateTo = s.date(QStringLiteral("date_to"));
        sel.monthFrom = s.text(QStringLiteral("month_from"));
        sel.monthTo = s.text(QStringLiteral("month_to"));
        // Read on each build, unlike byMonth, so a changed mark applies to the next report from an
        // open window.
        sel.net = get2mark(60, 1) == u"1";
        sel.loanItem = getmark(368, 3);
        auto rows = declaredIncome(*db, sel, nullptr);
        auto list = std::make_shared<output::RowList>(QStringList{"tradeno", "tradedate", "pmonth", "salesno", "salesname",
                                                                  "deptno", "deptname", "amounta", "amount", "tax"});
        for (const DeclaredRow &r : rows.value_or(QList<DeclaredRow>{}))
            list->append({r.tradeno, r.tradedate, r.pmonth, r.salesno, r.salesname, r.deptno, r.deptname, n(r.amounta),
                          n(r.amount), n(r.tax)});
        return planOf(QStringLiteral("rpmtpay"), list,
                      {{QStringLiteral("cQtydec"), getmark(264, 1)}, {QStringLiteral("cPridec"), getmark(265, 1)},
                       {QStringLiteral("cAmodec"), getmark(266, 1)}});
    });
    return w;
}

ui::StdForms *makeYearTax(const ui::OpenRequest &)
{
    auto *w = newTaxPrint<PayReportWindow>(QStringLiteral("pytax"), QStringLiteral("年度員工代扣所得稅統計列印"));
    w->addInputs({output::ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                                QStringLiteral("salesno"), QStringLiteral("seeksales")),
                  output::ReportInput::text(QStringLiteral("year"), QStringLiteral("年        度")).shows(ui::shownNumber(4)),
                  output::ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料類別"),
                                              {QStringLiteral("全部"), QStringLiteral("薪資"), QStringLiteral("津貼/扣項(獨立發放)"),
                                               QStringLiteral("計件薪資(獨立發放)")}),
                  output::ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號(空白表全部)"), QStringLiteral("DEPT"),
                                              QStringLiteral("deptno"), QStringLiteral("seekdept"))});
    // The year is there from the opening: no run lacks one.
    const bool taiwan = getmark(31, 1) == u"0";
    // The era flag is captured by both lambdas, so the year offered and the year queried are in
    // the same calendar: for a work date in 2024 the box shows 113 in the Taiwan era, else 2024.
    w->opened = [w, taiwan] {
        const int year = taiwan ? datetext::eraYear(todayDate().year()) : todayDate().year();
        static_cast<QLineEdit *>(w->input(QStringLiteral("year")))->setText(QString::number(year));
    };
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpytax"); };
    QPointer<output::ReportWindow> self(w);
    w->setBuilder([self, taiwan](const output::ReportSelection &s) {
        db::Database *db = databaseOf(self);
        bool ok = false;
        const int y = s.text(QStringLiteral("year")).trimmed().toInt(&ok);
        // Blank text and letters fail the conversion, and 0 or a negative number is refused too.
        // This comes before the database test, so a missing year is reported first.
        if (!ok || y <= 0)
            return output::ReportPlan::none(QStringLiteral("s請輸入年度"), QStringLiteral("s請輸入年度"));
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("S無資料"));
        YearTaxSelection sel;
        sel.emp = {s.text(QStringLiteral("emp_from")), s.text(QStringLiteral("emp_to"))};
        sel.dept = s.text(QStringLiteral("dept"));
        sel.year = y;
        sel.taiwan = taiwan;
        sel.byMonth = getmark(248, 1) == u"1";
        // The four choices are in the order of TaxSource, which starts at 1. The bound keeps the
        // cast inside the enum: 0 becomes All, 5 would become Piecework.
        sel.source = TaxSource(qBound(1, s.option(QStringLiteral("kind")), 4));
        sel.taxItem = getmark(359, 3);
        auto rows = yearTax(*db, sel, nullptr);
        QStringList fields{QStringLiteral("salesno"), QStringLiteral("salesname")};
        // One column per element of months, in array order, so each row holds 2 + 12 = 14 values.
        for (const char *m : {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"})
            fields << QString::fromLatin1(m);
        auto list = std::make_shared<output::RowList>(fields);
        for (const YearTaxRow &r : rows.value_or(QList<YearTaxRow>{})) {
            QVariantList v{r.salesno, r.salesname};
            for (const Decimal &m : r.months)
                v << n(m);
            list->append(v);
        }
        return planOf(QStringLiteral("rpytax"), list, {{QStringLiteral("cPtype"), sourceCaption(sel.source)}});
    });
    return w;
}

} // namespace

// Only the factories are stored here; a window is built when its name is opened.
void registerPayReportWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("ptax"), makePeriodTax);
    reg.registerWindow(QStringLiteral("pmtpay"), makeDeclared);
    reg.registerWindow(QStringLiteral("pytax"), makeYearTax);
    struct Adjust {
        const char *window, *caption, *layout;
    };
    for (const Adjust &a : {Adjust{"ptax", "期間代扣所得稅表調整劃面", "rptax"}, Adjust{"pmtpay", "調整處理視窗", "rpmtpay"},
                            Adjust{"pytax", "調整處理視窗", "rpytax"}}) {
        // The names are plain ASCII, but the caption holds Chinese text in UTF-8, which fromLatin1
        // would split into one character per byte.
        const QString report = QString::fromLatin1(a.window), caption = QString::fromUtf8(a.caption),
                      layout = QString::fromLatin1(a.layout);
        // The name and the script are derived from the report, such as scr_ptax for ptax. Each
        // report has a single layout, so it can be given here as a fixed value.
        ui::registerAdjust({.name = QStringLiteral("scr_") + report,
                            .title = caption,
                            .script = QStringLiteral("scr_") + report,
                            .report = report,
                            .layout = layout});
    }
}

} // namespace qevra::tax
