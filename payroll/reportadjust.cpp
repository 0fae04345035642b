/*
 * One customisation window class serves six reports, and the AdjustedReport value decides which
 * extra controls it gets. The base class asks for a layout name through chooseLayout, which leads
 * to chosenLayout(): a fixed name, one picked by the option, or one worked out from settings and
 * the format's size in AUTOFMT. The OK button is rewired to okPressed, which checks the format
 * before the base class's okClick runs. Controls a report does not use stay null, so code that
 * touches them tests the pointer or the report first. The functions at the end register these
 * windows and plain customisation windows for other screens and reports.
 */
#include "payroll/reportadjust.h"
#include "payroll/userregisterwindows.h"
#include "personnel/codewindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/families/editing.h"
#include "output/xreport.h"
#include "payroll/payslips.h"
#include "payroll/registers.h"
#include "payroll/payslipwindow.h"
#include "payroll/sitemwindow.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "ui/adjust.h"
#include "ui/keyboxes.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>
#include <QHBoxLayout>

namespace qevra::payroll {

// Each name starts with the four characters "scr_", which the constructor cuts off with mid(4) to
// get the report window's name: "scr_pdaytot" gives "pdaytot". A new name has to keep that prefix.
QString adjustWindowName(AdjustedReport report)
{
    switch (report) {
    case AdjustedReport::Payslips: return QStringLiteral("scr_ppaylist");
    case AdjustedReport::Register: return QStringLiteral("scr_pdaytot");
    case AdjustedReport::Summary: return QStringLiteral("scr_ptotsal");
    case AdjustedReport::UserRegister: return QStringLiteral("scr_ppayauto");
    case AdjustedReport::DepartmentStatistics: return QStringLiteral("scr_ptpdauto");
    case AdjustedReport::SalarySheet: return QStringLiteral("scr_pspayauto");
    }
    return {};
}

ReportAdjustWindow::ReportAdjustWindow(AdjustedReport report, output::ReportDriver *driver, QWidget *parent)
    : ui::CustomisationWindow(adjustWindowName(report), adjustWindowName(report).mid(4), parent), m_report(report)
{
    ensurePayslipResources();
    ensureUserReportResources();
    auto *lay = qobject_cast<QBoxLayout *>(layout());
    auto *extra = new QHBoxLayout;
    if (report == AdjustedReport::Summary || report == AdjustedReport::DepartmentStatistics) {
        layoutOption = new ui::OpKey(this);
        layoutOption->setObjectName(QStringLiteral("layoutOption"));
        // The position of a caption is its meaning: departmentStatisticsLayout takes 1 to 4 in
        // this order, so choosing "20" passes 3. Reordering the captions would edit the wrong
        // layout.
        layoutOption->setCaptions(report == AdjustedReport::Summary
                                      ? QStringList{QStringLiteral("中文姓名"), QStringLiteral("中英文姓名")}
                                      : QStringList{QStringLiteral("7"), QStringLiteral("13"), QStringLiteral("20"),
                                                    QStringLiteral("23")});
        layoutOption->setValue(1);
        extra->addWidget(layoutOption);
    }
    if (report == AdjustedReport::UserRegister || report == AdjustedReport::SalarySheet) {
        extra->addWidget(new ui::SLabel(QStringLiteral("報表格式"), this));
        format = new ui::BGetKey(this);
        format->setObjectName(QStringLiteral("format"));
        format->props.pshowform = QStringLiteral("seekauto");
        format->props.pshowselect = QStringLiteral("AUTOFMT");
        format->props.pshowkey = QStringLiteral("repno");
        format->props.pshoworder = QStringLiteral("autofmtn");
        extra->addWidget(format);
        if (report == AdjustedReport::UserRegister) {
            subtotals = new ui::ChkBox(this);
            subtotals->setObjectName(QStringLiteral("subtotals"));
            subtotals->setText(QStringLiteral("小計"));
            extra->addWidget(subtotals);
        }
    }
    // `extra` has no owner until it is inserted, so an unused one is deleted here. The controls
    // are children of the window and do not depend on it.
    if (lay && extra->count())
        lay->insertLayout(2, extra);
    else
        delete extra;
    chooseLayout = [this](const ui::CustomisationWindow &) { return chosenLayout(); };
    // Without a driver both callbacks stay as the base class left them.
    if (driver) {
        locateLayout = output::layoutEditLocator(driver->services().searchPath);
        checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
    }
    // The format windows check the key before the option runs.
    disconnect(okbtn, nullptr, this, nullptr);
    // Has to follow the disconnect, which drops all links from the button to this window and would
    // take this one too.
    connect(okbtn, &QPushButton::clicked, this, &ReportAdjustWindow::okPressed);
}

void ReportAdjustWindow::openDataEnvironment()
{
    // The format windows read AUTOFMT in the report window's data, else in their own.
    if (format && !session())
        openPrivateSession();
}

// The repfmt of the format typed in, or 0 when there is no format box or session, the read fails
// or the key is unknown. 0 is no size userFormatLayout knows, so chosenLayout() ends with the
// no-layout message.
int ReportAdjustWindow::formatSize()
{
    if (!format || !session())
        return 0;
    const QString key = cp950::padRight(format->text().trimmed(), 4);
    // Should several rows share a repno, the one with the lowest _recno counts, as just the first
    // row is read.
    auto c = session()->database().query(QStringLiteral("SELECT repfmt FROM %1 WHERE repno = ? ORDER BY %2")
                                             .arg(db::Database::quote(QStringLiteral("AUTOFMT")),
                                                  db::Database::quote(QStringLiteral("_recno"))),
                                         {key.trimmed()});
    if (!c || c->rowCount() == 0)
        return 0;
    c->first();
    return Decimal::fromVariant(c->value(0)).toString(0).toInt();
}

// An empty result means that no layout can be edited and the user has been told why. Names that
// are worked out go through the check at the end; the fixed and option-driven ones return at once.
QString ReportAdjustWindow::chosenLayout()
{
    QString name;
    switch (m_report) {
    case AdjustedReport::Payslips: name = payslipFormat(getmark(261, 1)).layout; break;
    case AdjustedReport::Register: return QStringLiteral("rpdaytot");
    case AdjustedReport::Summary:
        return layoutOption->value() == 2 ? QStringLiteral("rptesal") : QStringLiteral("rptotsal");
    case AdjustedReport::DepartmentStatistics: return departmentStatisticsLayout(layoutOption->value());
    case AdjustedReport::UserRegister:
    case AdjustedReport::SalarySheet:
        // Asked before formatSize(), so that a blank format gets its own message and not the one
        // for an unknown size.
        if (format->text().trimmed().isEmpty()) {
            msgbox(QStringLiteral("s請輸入報表格式"), QStringLiteral("s請輸入報表格式"));
            return {};
        }
        // The salary sheet has no subtotal box; the null test comes first and makes the argument
        // false.
        name = userFormatLayout(m_report == AdjustedReport::UserRegister ? UserReport::Register : UserReport::SalarySheet,
                                formatSize(), subtotals && subtotals->isChecked(), get2mark(120, 1));
        break;
    }
    if (name.isEmpty())
        msgbox(noLayoutMessage(), noLayoutMessage());
    return name;
}

void ReportAdjustWindow::okPressed()
{
    // A key still waiting for its check is checked now; when it fails the window stays open and
    // nothing runs.
    if (format && !format->runPendingCheck())
        return;
    // The salary sheet needs its format before any option.
    if (m_report == AdjustedReport::SalarySheet && format->text().trimmed().isEmpty()) {
        // The user register is not stopped here for a blank format: chosenLayout() asks for it
        // when an option needs the layout.
        msgbox(QStringLiteral("s請輸入報表格式"), QStringLiteral("s請輸入報表格式"));
        return;
    }
    okClick();
}

void registerReportAdjustWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // `r` is captured by value, so each factory keeps its own report after the loop has moved on.
    for (AdjustedReport r : {AdjustedReport::Payslips, AdjustedReport::Register, AdjustedReport::Summary,
                             AdjustedReport::UserRegister, AdjustedReport::DepartmentStatistics, AdjustedReport::SalarySheet})
        reg.registerWindow(adjustWindowName(r), [r](const ui::OpenRequest &req) {
            auto *w = new ReportAdjustWindow(r, payrollReportDriver()());
            // Sharing the caller's session lets the format box read the report window's own data.
            // Without a caller, openDataEnvironment opens a private session for the format
            // windows.
            if (ui::StdForms *caller = req.callerForm())
                w->setSession(caller->session());
            return w;
        });
}

void registerScreenAdjust(const QString &name, const QString &title)
{
    ui::AdjustSpec s = personnel::siteScreenAdjust(name);
    // Replaces the title of the site's settings even when `title` is empty.
    s.title = title;
    ui::registerAdjust(std::move(s));
}

void registerReportAdjust(const QString &name, const QString &report, const QString &layout, void (*resources)(),
                          bool fromOpener)
{
    // `tune` leaves the window alone and serves as the moment to load the layouts. `resources` is
    // called without a test, so it must not be null.
    ui::registerAdjust({.name = name,
                        .report = report,
                        .layout = layout,
                        .reportFromOpener = fromOpener,
                        .tune = [resources](ui::CustomisationWindow &, const ui::OpenRequest &) { resources(); }});
}

} // namespace qevra::payroll
