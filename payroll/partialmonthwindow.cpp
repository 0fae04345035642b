/*
 * Lets the user list partial-month employees and post their pay from one set of inputs. The
 * constructor adds the inputs, the posting button and a builder that turns the current selection
 * into a report; initWindowSet then fills the starting values. Both the builder and post() read
 * the period through periodOf and select the employees afresh, one with List and the other with
 * Posting, so posting does not depend on a list having been printed. The pay date and month key
 * start empty and are filled by eventFilter when the user enters them. post() checks the inputs
 * and the user's right, asks before replacing records and logs what was written.
 */
#include "payroll/partialmonthwindow.h"

#include "database/docno.h"
#include "database/oplog.h"
#include "database/session.h"
#include "payroll/partialmonth.h"
#include "payroll/reportadjust.h"
#include "payroll/sitemwindow.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"

#include <QLineEdit>
#include <mutex>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that has to be found
// in the global one.
static void initPartialMonthResources() { Q_INIT_RESOURCE(paypickers); }

namespace qevra::payroll {

using output::ReportInput;

namespace {

// Called by the constructor and also handed to registerReportAdjust, so it can run more than once;
// call_once keeps the initialisation to a single time.
void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initPartialMonthResources(); });
}

// Drops grouping commas before parsing, so "1,234.5" is read as 1234.5.
Decimal number(const QString &text) { return Decimal::fromString(text.trimmed().remove(u',')); }

// Shared by the list and the posting, so that both compute from the same inputs. The rounding of
// the daily rate comes from the settings and not from the window.
PartialMonthPeriod periodOf(const output::ReportSelection &s)
{
    PartialMonthPeriod p;
    p.begin = s.date(QStringLiteral("begin"));
    p.end = s.date(QStringLiteral("end"));
    p.daysPerMonth = number(s.text(QStringLiteral("days")));
    p.hoursPerDay = number(s.text(QStringLiteral("hours")));
    p.priceDecimals = getmark(265, 1).toInt();
    return p;
}

// Only warns, and the caller goes on. With zero days per month partialRow gives monthly-paid
// employees a rate and amount of 0, and zero hours per day does the same to hourly-paid ones.
void warnRates(const PartialMonthPeriod &p)
{
    if (p.daysPerMonth.isZero())
        msgbox(QStringLiteral("s請輸入換算天數,否則無法月薪換算日薪"), QStringLiteral("sEnter the days per month"));
    if (p.hoursPerDay.isZero())
        msgbox(QStringLiteral("s請輸入換算時數,否則無法時薪換算日薪"), QStringLiteral("sEnter the hours per day"));
}

// The pay-record add right (6,10, position 2).
bool mayAddPay()
{
    // With rights checking off, everyone may add.
    if (!ui::StdForms::rightsCheckOn())
        return true;
    // Only a '0' as the second character refuses: "10" is refused, while "11" and the too short
    // "1" are allowed.
    const QString r = rightsElement(run(), 6, 10);
    return r.size() < 2 || r.at(1) != u'0';
}

} // namespace

PartialMonthWindow::PartialMonthWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("psalunm"), QStringLiteral("不足月員工查詢列印"), driver, parent)
{
    ensureResources();
    QList<ReportInput> inputs{ReportInput::date(QStringLiteral("begin"), QStringLiteral("本月起始日")),
                              ReportInput::date(QStringLiteral("end"), QStringLiteral("本月終止日")),
                              ReportInput::text(QStringLiteral("days"), QStringLiteral("換算天數")).shows(ui::shownNumber(2)),
                              ReportInput::text(QStringLiteral("hours"), QStringLiteral("換萛時數")).shows(ui::shownNumber(5)),
                              ReportInput::date(QStringLiteral("payday"), QStringLiteral("發薪日期")),
                              ReportInput::text(QStringLiteral("pmonth"), QStringLiteral("本期月份")).shows(u"PAY", u"pmonth")};
    // post() reads this same setting again and then fetches paytype and lmonth1 to lmonth3 by
    // name, so the condition and the names have to agree in both places.
    const bool instalments = getmark(240, 1) == u"1";
    if (instalments) {
        inputs << ReportInput::option(QStringLiteral("paytype"), QStringLiteral("薪資期別"),
                                      {QStringLiteral("上期"), QStringLiteral("下期")}, 0);
        for (int i = 1; i <= 3; ++i)
            inputs << ReportInput::text(QStringLiteral("lmonth%1").arg(i), i == 1 ? QStringLiteral("上期月份") : QString())
                          .shows(u"PAY", u"pmonth");
    }
    addInputs(inputs);
    // Rows 3 and 4 are fixed and go with the third and fourth inputs, days and hours; a change in
    // the order of the inputs has to change them too.
    inputGrid()->addWidget(new ui::SLabel(QStringLiteral("天"), this), 3, 2);
    inputGrid()->addWidget(new ui::SLabel(QStringLiteral("小時"), this), 4, 2);
    Scmdbtn1 = new ui::SCmdBtn(QStringLiteral("轉入  薪資檔"), this);
    Scmdbtn1->setObjectName(QStringLiteral("Scmdbtn1"));
    Scmdbtn1->setToolTip(QStringLiteral("按此鈕將不足月員工日薪轉入薪資檔"));
    // rowCount() is asked after the inputs are in, so the button comes below them with or without
    // the instalment fields.
    inputGrid()->addWidget(Scmdbtn1, inputGrid()->rowCount(), 1);
    Scmdbtn1->setVisible(get2mark(61, 1) != u"1");
    connect(Scmdbtn1, &QPushButton::clicked, this, &PartialMonthWindow::post);
    // The pay date and the month key fill in when entered empty.
    for (const char *name : {"payday", "pmonth"})
        if (auto *box = qobject_cast<QLineEdit *>(input(QString::fromLatin1(name))))
            box->installEventFilter(this);
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsalunm"); };
    // The builder reads the selection and the tables each time it runs, so changed inputs or
    // employee data show up in the next report.
    setBuilder([this](const output::ReportSelection &s) {
        const PartialMonthPeriod p = periodOf(s);
        warnRates(p);
        db::DataSession *ds = session();
        if (!ds)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        QString err;
        const auto rows = selectPartialMonth(ds->database(), p, PartialUse::List, &err);
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + err, QStringLiteral("WThe data cannot be read: ") + err);
        // Several columns carry something other than their names say: people1 holds the days,
        // allbon the amount, edu the remark and saleprice the daily rate. The values appended
        // below have to keep this order.
        auto list = std::make_shared<output::RowList>(QStringList{
            QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("deptno"), QStringLiteral("deptname"),
            QStringLiteral("salarytype"), QStringLiteral("salaryb"), QStringLiteral("startdate"), QStringLiteral("leftdate"),
            QStringLiteral("people1"), QStringLiteral("allbon"), QStringLiteral("edu"), QStringLiteral("saleprice")});
        for (const PartialRow &r : *rows)
            list->append({r.e.salesno, r.e.salesname, r.e.deptno, r.e.deptname, r.e.salarytype,
                          QVariant::fromValue(r.e.salaryb), r.e.startdate, r.e.leftdate, r.days,
                          QVariant::fromValue(r.amount), r.remark, QVariant::fromValue(r.rate)});
        if (rows->empty())
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        output::ReportRun run;
        run.layout = QStringLiteral("rpsalunm");
        run.rows = list;
        run.values = {{QStringLiteral("nTotpage"), -1}};
        return output::ReportPlan::of({run});
    });
}

// The base class goes first, so the values set here are the ones that stay. The period becomes the
// calendar month of the work date; stepping a month on and a day back finds its last day, such as
// 29 in a leap year's February.
void PartialMonthWindow::initWindowSet(const OpenArgs &args)
{
    output::ReportWindow::initWindowSet(args);
    const QDate t = qevra::run().workDate();
    const QDate first(t.year(), t.month(), 1);
    if (auto *b = qobject_cast<ui::STextBox *>(input(QStringLiteral("begin"))))
        b->setValue(first);
    if (auto *e = qobject_cast<ui::STextBox *>(input(QStringLiteral("end"))))
        e->setValue(first.addMonths(1).addDays(-1));
    if (auto *d = qobject_cast<ui::STextBox *>(input(QStringLiteral("days"))))
        d->setText(getmark(249, 2));
    if (auto *h = qobject_cast<ui::STextBox *>(input(QStringLiteral("hours"))))
        h->setText(get2mark(75, 5));
    // Left empty on purpose for eventFilter to fill; post() refuses them empty, so a default is
    // not posted before the user has entered the field.
    for (const char *name : {"payday", "pmonth"})
        if (auto *box = qobject_cast<ui::STextBox *>(input(QString::fromLatin1(name))))
            box->clear();
}

// Fills a box only while it is blank, so a typed value survives a return to it. The event is
// passed on to the base class in either case, and the box takes the focus as usual.
bool PartialMonthWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *payday = qobject_cast<ui::STextBox *>(input(QStringLiteral("payday")));
        auto *month = qobject_cast<ui::STextBox *>(input(QStringLiteral("pmonth")));
        const QDate t = qevra::run().workDate();
        if (watched == payday && payday->text().trimmed().isEmpty())
            payday->setValue(t);
        if (watched == month && month->text().trimmed().isEmpty())
            month->setText(datetext::monthKey(t, qevra::run().dateMode()));
    }
    return output::ReportWindow::eventFilter(watched, event);
}

// The input and rights checks come before any table is read, and each refusal ends the posting
// with nothing changed.
void PartialMonthWindow::post()
{
    const output::ReportSelection s = selection();
    const QDate payday = s.date(QStringLiteral("payday"));
    const QString pmonth = s.text(QStringLiteral("pmonth")).trimmed();
    if (!payday.isValid()) {
        msgbox(QStringLiteral("s請輸入[發薪日期],否則無法轉入薪資檔"), QStringLiteral("sEnter the pay date"));
        return;
    }
    if (pmonth.isEmpty()) {
        msgbox(QStringLiteral("s請輸入[本期月份],否則無法轉入薪資檔"), QStringLiteral("sEnter the month"));
        return;
    }
    if (!mayAddPay()) {
        msgbox(QStringLiteral("W您沒有新增發薪資料的權限"), QStringLiteral("WYou may not add pay records"));
        return;
    }
    const PartialMonthPeriod p = periodOf(s);
    warnRates(p);
    db::DataSession *ds = session();
    if (!ds)
        return;
    db::Database &db = ds->database();
    QString err;
    // Selected anew with Posting, so an employee on unpaid leave who has a leaving date comes out
    // with 0 days here even if the list showed some.
    const auto rows = selectPartialMonth(db, p, PartialUse::Posting, &err);
    if (!rows) {
        msgbox(QStringLiteral("S資料傳輸不成功,請重新傳輸!"), QStringLiteral("SThe transfer failed: ") + err);
        return;
    }
    // This count only serves the question below; postPartialMonth counts again inside its
    // transaction, and that figure is the one logged.
    const int replaced = countPartialReplaced(db, *rows, pmonth, &err);
    if (replaced < 0) {
        msgbox(QStringLiteral("S資料傳輸不成功,請重新傳輸!"), QStringLiteral("SThe transfer failed: ") + err);
        return;
    }
    // Nothing to replace means no question. Any answer other than Yes stops here, before the first
    // write.
    if (replaced > 0
        && askKeepFirst(QStringLiteral("Y薪資管理檔,本期月份已有這些員工的薪資資料共%1筆,轉入後將被取代,是否繼續").arg(replaced),
                  QStringLiteral("YThe month already holds %1 pay records of these employees; replace them?").arg(replaced))
               != button::Yes)
        return;
    msgbox(QStringLiteral("C處理中,請稍待 "), QStringLiteral("CWorking, please wait "));
    PartialPosting post;
    post.payday = payday;
    post.pmonth = pmonth;
    post.instalments = getmark(240, 1) == u"1";
    // The pay item for the addition line comes from a different setting when pay is split into
    // instalments.
    post.item = post.instalments ? getmark(241, 3) : getmark(290, 3);
    post.prefix = db::numberPrefix(getmark(362, 1));
    if (post.instalments) {
        post.paytype = s.option(QStringLiteral("paytype"));
        for (int i = 0; i < 3; ++i)
            post.lmonth[i] = s.text(QStringLiteral("lmonth%1").arg(i + 1));
    }
    const PartialPostResult r = postPartialMonth(db, *rows, post);
    // Logged only after postPartialMonth has committed. An empty selection also returns ok, but
    // with written at 0, and leaves no log entry. The text ends in written/replaced, so 12/3 means
    // 12 records written and 3 replaced.
    if (r.ok && r.written > 0)
        db::insertlog(db, db::LogContext::fromRun(qevra::run()), windowTitle(), pmonth, QStringLiteral("轉入薪資檔"), {},
                      QStringLiteral("%1 %2 %3/%4").arg(pmonth, datetext::dtos(payday)).arg(r.written).arg(r.replaced),
                      QStringLiteral("PAY"));
    msgbox(r.message, r.messageEn);
}

void registerPartialMonthWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // A new window and a new call for its report driver for each opening.
    reg.registerWindow(QStringLiteral("psalunm"), [](const ui::OpenRequest &) {
        return new PartialMonthWindow(payrollReportDriver()());
    });
    // The layout name is the same as in chooseLayout and in the builder's report run; a rename has
    // to reach all three.
    registerReportAdjust(QStringLiteral("scr_psalunm"), QStringLiteral("psalunm"), QStringLiteral("rpsalunm"), &ensureResources,
                         true);
}

} // namespace qevra::payroll
