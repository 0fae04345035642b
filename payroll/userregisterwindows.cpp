/*
 * Makes three print windows out of one class, with the kind deciding the inputs, the layouts and
 * the adjust window that opens. The constructor builds the inputs and hands the print frame its
 * callbacks; opening the data environment then fills the pay dates from PAY. A print request goes
 * through plan, which converts the frame's selection with userSelection, runs buildUserReport and
 * passes the finished runs back to the frame. Inputs are found again by the names given in the
 * constructor ("period", "dept", "repno", "level" and so on), so a renamed input must be renamed
 * in the other methods too.
 */
#include "payroll/userregisterwindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "payroll/registers.h"
#include "payroll/reportadjust.h"
#include "payroll/sitemwindow.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <mutex>

// Kept at global scope because Q_INIT_RESOURCE declares an external function and does not work
// inside a namespace.
static void initUserReportResources() { Q_INIT_RESOURCE(userregisters); }

namespace qevra::payroll {

using output::ReportInput;

void ensureUserReportResources()
{
    // Each window's constructor comes through here; the once flag lets the resources be
    // initialised a single time, even with calls from several threads.
    static std::once_flag once;
    std::call_once(once, [] { initUserReportResources(); });
}

namespace {

// The same text is the registry key and the name given to the window's base class, so both take it
// from here and cannot drift apart.
QString windowName(UserReportKind k)
{
    switch (k) {
    case UserReportKind::Register: return QStringLiteral("ppayauto");
    case UserReportKind::Statistics: return QStringLiteral("ptpdauto");
    default: return QStringLiteral("pspayauto");
    }
}

QString captionOf(UserReportKind k)
{
    switch (k) {
    case UserReportKind::Register: return QStringLiteral("自定薪資清冊列印");
    case UserReportKind::Statistics: return QStringLiteral("自訂部門薪資統計分析列印");
    default: return QStringLiteral("員工自定薪資表");
    }
}

AdjustedReport adjustedOf(UserReportKind k)
{
    switch (k) {
    case UserReportKind::Register: return AdjustedReport::UserRegister;
    case UserReportKind::Statistics: return AdjustedReport::DepartmentStatistics;
    default: return AdjustedReport::SalarySheet;
    }
}

} // namespace

UserReportWindow::UserReportWindow(UserReportKind kind, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(windowName(kind), captionOf(kind), driver, parent), m_kind(kind)
{
    ensureUserReportResources();
    const bool statistics = kind == UserReportKind::Statistics;
    QList<ReportInput> inputs{
        ReportInput::dateRange(QStringLiteral("period"), statistics ? QStringLiteral("發薪日期 從") : QStringLiteral("發薪期間 從"))};
    if (!statistics)
        inputs << ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                        QStringLiteral("salesno"), QStringLiteral("seeksales"));
    inputs << ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                    QStringLiteral("deptno"), QStringLiteral("seekdept"));
    // The level is free text, so nothing stops a wrong entry at this point; plan checks it before
    // a report is built.
    if (statistics) {
        ReportInput level = ReportInput::text(QStringLiteral("level"), QStringLiteral("部門層級")).shows(u"DEPT", u"deptleve");
        level.initial = QStringLiteral("0");
        inputs << level;
    }
    inputs << ReportInput::keyBox(QStringLiteral("repno"), QStringLiteral("報表格式"), QStringLiteral("AUTOFMT"),
                                  QStringLiteral("repno"), QStringLiteral("seekauto"), 4);
    // The choices stand in the order of UserReportSelection::order (1 date, 2 employee, 3
    // department). userSelection clamps to 1 to 3, so a fourth choice would need that bound raised
    // as well.
    if (kind == UserReportKind::Register)
        inputs << ReportInput::option(QStringLiteral("order"), QStringLiteral("排列方式"),
                                      {QStringLiteral("依日期"), QStringLiteral("依員工"), QStringLiteral("依部門")})
               << ReportInput::check(QStringLiteral("subtotal"), QStringLiteral("依目前排序小計"))
               << ReportInput::check(QStringLiteral("bydept"), QStringLiteral("依部門分別列印"), true);
    addInputs(inputs);
    // The key box lists formats by the order autofmtn, which formatSize uses for its lookup too.
    if (auto *key = qobject_cast<ui::BGetKey *>(input(QStringLiteral("repno"))))
        key->props.pshoworder = QStringLiteral("autofmtn");
    if (auto *f4 = findChild<QLabel *>(QStringLiteral("f4label")); f4 && !statistics)
        f4->setText(QStringLiteral("*F4中斷列印"));
    // The layout depends on the format's size, which is read from AUTOFMT on each call, so a
    // changed format code is picked up. get2mark(120, 1) supplies the paper setting.
    chooseLayout = [this](const output::ReportSelection &s) {
        const QString repno = s.text(QStringLiteral("repno"));
        if (m_kind == UserReportKind::Statistics)
            return statisticsLayout(formatSize(repno));
        return userFormatLayout(m_kind == UserReportKind::Register ? UserReport::Register : UserReport::SalarySheet,
                                formatSize(repno), s.checked(QStringLiteral("subtotal")), get2mark(120, 1));
    };
    // Carries the present choices over to the adjust window, so that it opens on the layout this
    // window would print. The controls are tested for null first, and the window deletes itself
    // when closed.
    openAdjust = [this, driver](const QString &, const QString &, const QString &) {
        auto *w = new ReportAdjustWindow(adjustedOf(m_kind), driver);
        w->setSession(session());
        const output::ReportSelection s = selection();
        if (w->format)
            w->format->setText(s.text(QStringLiteral("repno")).trimmed());
        if (w->subtotals)
            w->subtotals->setChecked(s.checked(QStringLiteral("subtotal")));
        if (w->layoutOption) {
            const int size = formatSize(s.text(QStringLiteral("repno")));
            // The options run by column count while the size codes do not: size 3 (7 columns) is
            // option 1, size 1 (13) option 2, size 4 (20) option 3 and size 2 (23) option 4. A
            // format not found has size 0 and falls to option 1.
            w->layoutOption->setValue(size == 1 ? 2 : size == 4 ? 3 : size == 2 ? 4 : 1);
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->openWindow(OpenArgs::other({windowSetName()}));
    };
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void UserReportWindow::Load() { qevra::run().Init(2); }

void UserReportWindow::openDataEnvironment()
{
    output::ReportWindow::openDataEnvironment();
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    if (!period || !session())
        return;
    // The earliest and the latest pay date on file.
    auto c = session()->database().query(
        QStringLiteral("SELECT MIN(tradedate), MAX(tradedate) FROM %1").arg(db::Database::quote(QStringLiteral("PAY"))));
    if (!c || c->rowCount() == 0)
        return;
    c->first();
    const datetext::Mode mode = qevra::run().dateMode();
    // The date may arrive as a date value or as text, so three readings are tried in turn: the
    // variant's own, a leading yyyy-MM-dd, then eight bare digits. "20240305" gets through on the
    // last.
    auto text = [&](int i) {
        const QVariant v = c->value(i);
        QDate d = v.toDate();
        if (!d.isValid())
            d = QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(0));
    period->xendno->setText(text(1));
}

// Returns the format's repfmt, or 0 without a session, for a blank code, after a failed read or
// when the code is not on file. Callers pass the 0 on to the layout choice, so it has to stay
// distinct from the real sizes 1 to 4.
int UserReportWindow::formatSize(const QString &repno) const
{
    if (!session() || repno.trimmed().isEmpty())
        return 0;
    auto c = session()->database().selectTable(u"AUTOFMT", u"autofmtn",
                                               {{QStringLiteral("repno"), QStringLiteral("="), repno.trimmed()}});
    if (!c || c->rowCount() == 0)
        return 0;
    c->first();
    return admin::ReportFormat::fromCursor(*c).repfmt;
}

UserReportSelection UserReportWindow::userSelection(const output::ReportSelection &s) const
{
    UserReportSelection r;
    s.period(r.period.from, r.period.to);
    s.range(QStringLiteral("emp"), r.period.salesFrom, r.period.salesTo);
    s.range(QStringLiteral("dept"), r.period.deptFrom, r.period.deptTo);
    r.repno = s.text(QStringLiteral("repno"));
    r.order = qBound(1, s.option(QStringLiteral("order")), 3);
    r.subtotals = s.checked(QStringLiteral("subtotal"));
    r.byDepartment = s.checked(QStringLiteral("bydept"));
    // toInt gives 0 for blank or non-numeric text and qMax lifts negatives to 0, so the level
    // handed on is never below 0.
    r.level = qMax(0, s.text(QStringLiteral("level")).trimmed().toInt());
    return r;
}

output::ReportPlan UserReportWindow::plan(const output::ReportSelection &s) const
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo data"));
    if (m_kind == UserReportKind::Statistics) {
        // The level is a whole number, blank for 0.
        const QString level = s.text(QStringLiteral("level")).trimmed();
        bool ok = level.isEmpty();
        // toInt sets ok before && reads it, so the order of the terms matters. "7" passes, "-1"
        // fails the first test, "x" the second and "100" the length test.
        if (!ok)
            ok = level.toInt(&ok) >= 0 && ok && level.size() <= 2;
        if (!ok) {
            msgbox(QStringLiteral("s部門層級請輸入 0 至 99 的數字"), QStringLiteral("sThe department level must be a number from 0 to 99"));
            // The texts are blank because the message box has already told the user.
            return output::ReportPlan::none({}, {});
        }
    }
    UserReportResult r = buildUserReport(data->database(), m_kind, userSelection(s), UserReportSettings::fromFlags());
    // A problem can carry a message without stop being set; it is then shown and the printing goes
    // on.
    if (r.stop || !r.problem.chinese.isEmpty())
        r.problem.show();
    if (r.stop || r.noLayout)
        return output::ReportPlan::none({}, {});
    QList<output::ReportRun> runs;
    // The print run takes the layout, rows and values; the department or employee key is not
    // passed on. With nothing selected the list stays empty and goes to the plan together with the
    // no-data texts.
    for (UserReportRun &u : r.runs) {
        output::ReportRun run;
        run.layout = u.layout;
        run.rows = u.rows;
        run.values = u.values;
        runs << run;
    }
    return output::ReportPlan::of(runs, QStringLiteral("S無此資料"), QStringLiteral("SNo data"));
}

void registerUserReportWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (UserReportKind k : {UserReportKind::Register, UserReportKind::Statistics, UserReportKind::SalarySheet})
        reg.registerWindow(windowName(k), [k](const ui::OpenRequest &) {
            return new UserReportWindow(k, payrollReportDriver()());
        });
}

} // namespace qevra::payroll
