/*
 * Collects the inputs of the deduction print and turns them into report runs, and builds the
 * separate window that adjusts the layouts. The constructor sets up the inputs and installs plan()
 * as the builder; plan() copies a selection into a DeductionRequest, loads one DeductionRun and
 * returns a lazy plan that asks that run for certificates by index. The callbacks of the plan
 * share ownership of the run, so it outlives plan() itself. Both windows pick their layout through
 * deductionLayout(), each from its own format and filing-copy controls.
 */
#include "insurance/deductionwindow.h"

#include "database/session.h"
#include "insurance/deductioncerts.h"
#include "insurance/gradeprints.h"
#include "output/families/editing.h"
#include "output/rangechoosers.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>
#include <QGridLayout>

// Q_INIT_RESOURCE has to be expanded outside a namespace, hence this global function. Both windows
// call it, as either can be the first one opened; repeated calls do no harm.
static void initDeductionResources() { Q_INIT_RESOURCE(deductioncerts); }

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

// The position of a caption is the format number passed to deductionLayout(), counted from 1, so
// the order must stay in step with formats 1 to 3. Both windows share the list.
const QStringList &formatCaptions()
{
    static const QStringList c{u"[1]年度總額總計式"_s, u"[2]年度月明細總計式"_s, u"[3]單筆式"_s};
    return c;
}

// Works on its own copy, so a preset input can be written inline in the lists given to addInputs.
output::ReportInput withText(output::ReportInput in, const QString &text)
{
    in.initial = text;
    return in;
}

QString eraYearOf(const QDate &d) { return QString::number(datetext::eraYear(d.year())); }

} // namespace

DeductionCertificateWindow::DeductionCertificateWindow(QWidget *parent)
    : output::ReportWindow(u"pcutpaypro"_s, u"補充保費扣費證明列印作業"_s, gradePrintDriver()(), parent)
{
    initDeductionResources();
    using output::ReportInput;
    // Year and month go in first and alone, because the hint below is placed by the last grid row
    // at that moment.
    addInputs({withText(ReportInput::text(u"year"_s, u"給付年度"_s), eraYearOf(qevra::run().workDate())),
               ReportInput::textRange(u"month"_s, u"給付年月 從"_s).shows(u"CIADD", u"paymonth")});
    // rowCount() - 1 is the month row only until more inputs are added; moved below the next
    // addInputs, the hint would land beside another input.
    inputGrid()->addWidget(new ui::SLabel(u"(格式為YYYMM)"_s, this), inputGrid()->rowCount() - 1, 2);
    addInputs({ReportInput::keyRange(u"emp"_s, u"員工代號 從"_s, u"SALES"_s, u"salesno"_s, u"seeksales"_s),
               withText(ReportInput::text(u"idno"_s, u"扣費單位統編"_s), getmark(253, 8).trimmed()),
               ReportInput::option(u"format"_s, u"報表格式"_s, formatCaptions()),
               ReportInput::check(u"backup"_s, u"列印備查聯"_s)});
    // editingFinished comes on Enter or when the field loses focus, so the months follow a
    // completed year and not each keystroke.
    if (auto *year = qobject_cast<QLineEdit *>(input(u"year"_s))) {
        year->setMaxLength(3);
        connect(year, &QLineEdit::editingFinished, this, &DeductionCertificateWindow::payYearLeft);
    }
    if (auto *idno = qobject_cast<QLineEdit *>(input(u"idno"_s)))
        idno->setMaxLength(8);
    monthDefaults();
    // Reads the same two inputs, format and backup, that plan() puts into the request.
    chooseLayout = [](const output::ReportSelection &s) {
        return deductionLayout(s.option(u"format"_s), s.checked(u"backup"_s));
    };
    // The adjust window keeps its own format choice; it edits the layouts along this driver's path.
    openAdjust = [this](const QString &, const QString &reportWindow, const QString &) {
        // The locator and the layout check are set before openWindow, so they are in place once
        // the window shows. It has no owner here and deletes itself on closing.
        ui::CustomisationWindow *w = makeDeductionAdjustWindow(reportWindow);
        w->locateLayout = output::layoutEditLocator(gradePrintDriver()()->services().searchPath);
        w->checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->openWindow(OpenArgs::other({reportWindow}));
    };
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void DeductionCertificateWindow::Load() { qevra::run().Init(2); }

void DeductionCertificateWindow::openDataEnvironment()
{
    // The base class runs first, so the month defaults written afterwards are the ones that stand.
    ReportWindow::openDataEnvironment();
    monthDefaults();
}

void DeductionCertificateWindow::monthDefaults()
{
    // This year's January to this month.
    const QDate today = qevra::run().workDate();
    // The month is padded to two digits because months compare as text: in May of year 113 the
    // range is 11301 to 11305, while an unpadded 1135 would sort after 11312.
    if (auto *months = qobject_cast<ui::PChoiceX *>(input(u"month"_s))) {
        months->xbeginno->setText(eraYearOf(today) + u"01"_s);
        months->xendno->setText(eraYearOf(today) + u"%1"_s.arg(today.month(), 2, 10, QLatin1Char('0')));
    }
}

void DeductionCertificateWindow::payYearLeft()
{
    auto *year = qobject_cast<QLineEdit *>(input(u"year"_s));
    auto *months = qobject_cast<ui::PChoiceX *>(input(u"month"_s));
    if (!year || !months)
        return;
    // Replaces whatever months were typed before: 113 gives 11301 to 11312.
    const QString y = year->text().trimmed();
    months->xbeginno->setText(y + u"01"_s);
    months->xendno->setText(y + u"12"_s);
}

output::ReportPlan DeductionCertificateWindow::plan(const output::ReportSelection &s)
{
    db::Database *db = session() ? &session()->database() : nullptr;
    if (!db)
        return output::ReportPlan::none(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    DeductionRequest r;
    r.payYear = s.text(u"year"_s);
    r.beginMonth = s.text(u"month_from"_s);
    r.endMonth = s.text(u"month_to"_s);
    r.firstSalesno = s.text(u"emp_from"_s);
    r.lastSalesno = s.text(u"emp_to"_s);
    r.unitIdno = s.text(u"idno"_s);
    // Keeps the format within the three that exist: 0 becomes 1 and 4 becomes 3.
    r.format = std::clamp(s.option(u"format"_s), 1, 3);
    r.filingCopy = s.checked(u"backup"_s);
    r.amountDecimals = getmark(266, 1).trimmed();
    const std::shared_ptr<DeductionRun> run = DeductionRun::load(*db, r);
    // A refusal moves the focus only when the run names an input; an empty selection may come with
    // a message alone.
    if (!run->ok()) {
        if (QWidget *w = run->focus.isEmpty() ? nullptr : input(run->focus))
            w->setFocus();
        return output::ReportPlan::none(run->message.chinese, run->message.english);
    }
    // Lines that give no certificate end the run without a message.
    output::ReportPlan p = output::ReportPlan::lazy(
        run->count(),
        [run](int i) {
            // The reference points into the run's cache, which holds one employee at a time, so
            // layout, rows and values are copied out before the next call can replace them.
            const DeductionCertificate &c = run->certificate(i);
            output::ReportRun one;
            one.layout = c.layout;
            one.rows = c.rows;
            one.values = c.values;
            return one;
        },
        QString(), QString());
    // Certificates of one employee get the same group number, which lets the print tell where one
    // employee ends and the next begins.
    p.group = [run](int i) { return run->employeeOf(i); };
    return p;
}

ui::CustomisationWindow *makeDeductionAdjustWindow(const QString &reportWindow)
{
    initDeductionResources();
    auto *w = new ui::CustomisationWindow(u"scr_pcutpaypro"_s, reportWindow.isEmpty() ? u"pcutpaypro"_s : reportWindow);
    w->setWindowTitle(u"調整處理視窗"_s);
    auto *row = new QHBoxLayout;
    row->addWidget(new ui::SLabel(u"報表格式"_s, w));
    auto *format = new ui::OpKey(w, Qt::Vertical);
    format->setObjectName(u"opkey2"_s);
    format->setCaptions(formatCaptions());
    format->setValue(1);
    row->addWidget(format);
    row->addStretch();
    auto *backup = new ui::ChkBox(w);
    backup->setObjectName(u"backup"_s);
    backup->setText(u"列印備查聯"_s);
    // The format row goes in at position 2 and the filing-copy box at 3, directly beneath it; the
    // second index counts on the first insertion.
    if (auto *box = qobject_cast<QBoxLayout *>(w->layout())) {
        box->insertLayout(2, row);
        box->insertWidget(3, backup);
    }
    // The captured controls are children of the window that holds this callback, so they live as
    // long as it can be called.
    w->chooseLayout = [format, backup](const ui::CustomisationWindow &) {
        return deductionLayout(format->value(), backup->isChecked());
    };
    return w;
}

void registerDeductionWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(u"pcutpaypro"_s, [](const ui::OpenRequest &) -> ui::StdForms * { return new DeductionCertificateWindow; });
    reg.registerWindow(u"scr_pcutpaypro"_s, [](const ui::OpenRequest &) -> ui::StdForms * {
        // Opened by name there is no report window to pass on, so the empty name falls back to
        // pcutpaypro. The window is returned unopened and without the delete-on-close attribute
        // that openAdjust sets.
        auto *w = makeDeductionAdjustWindow(QString());
        w->locateLayout = output::layoutEditLocator(gradePrintDriver()()->services().searchPath);
        w->checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
        return w;
    });
}

} // namespace qevra::insurance
