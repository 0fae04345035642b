/*
 * Connects the special-leave calculations to three windows: the grid that maintains TYM, the
 * dialog that starts the seniority batch and the report of days due. The grid keeps the key of
 * each row in step with its years and months, and refuses to save while two rows share one. The
 * dialog and the report each copy their inputs into a plain structure and pass it to
 * specialleave.h, where the computing is done. Settings read with getmark and get2mark decide
 * which inputs are offered and how the days are found. The registration at the end makes the
 * windows available by name.
 */
#include "attendance/specialleavewindows.h"

#include "attendance/formparts.h"
#include "attendance/periodwindows.h"
#include "attendance/specialleave.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/codegrid.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/pchoice.h"
#include "ui/plaindialog.h"
#include "ui/recordset.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

// The built-in layouts of special leave and piece work.
static void initPieceResources() { Q_INIT_RESOURCE(piecework); }

namespace qevra::attendance {

namespace {
// The work date of the running program, not the clock of the machine; batch and report both count
// up to it.
QDate today() { return run().workDate(); }
int whole(const QVariant &v) { return int(Decimal::fromVariant(v).toLongLong()); }

// ymno from tyear and tmonth of the current row.
void rebuildKey(db::Cursor &v)
{
    // Past the last row there is nothing to write to, as in an empty grid.
    if (!v.eof())
        v.setValue(u"ymno", seniorityKey(whole(v.value(u"tyear")), whole(v.value(u"tmonth"))));
}
} // namespace

// ------------------------------------------------------------------ tym

void TymBar::saveClick()
{
    // Runs through the whole view before anything is saved: keys are rebuilt first, then compared,
    // so an outdated ymno cannot hide or fake a duplicate.
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    QStringList seen;
    QString twice;
    for (v->first(); !v->eof(); v->skip()) {
        // Rows with line number 0 are the ones pdelkey marks for removal, so their keys must not
        // count as duplicates.
        if (whole(v->value(u"line_no")) == 0)
            continue;
        rebuildKey(*v);
        const QString key = v->text(u"ymno");
        // Only the first repeated key is kept for the message, but the loop goes on so that the
        // remaining rows get their keys too. Keys "0100", "0106", "0106", "0200", "0200" report
        // "0106".
        if (twice.isEmpty() && seen.contains(key))
            twice = key;
        seen << key;
    }
    // The loop leaves the view past its end; both the refresh and the inherited save start from
    // the first row.
    v->first();
    if (!twice.isEmpty()) {
        // The lookup would take one of them at random: one step, one row.
        msgbox(QStringLiteral("W年資代號 ") + twice + QStringLiteral(" 重複,請修正後再存檔!"));
        f->refresh();
        return;
    }
    CmdMenu2::saveClick();
}

TymWindow::TymWindow(QWidget *parent) : StdForms(QStringLiteral("tym"), parent)
{
    setWindowTitle(QStringLiteral("特休天數建立"));
    cmdmenu1 = new TymBar(this);
    // Sets fhelp1 and xbrowse1, so the signals can be connected only after it; the bar is passed
    // in and must exist before.
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("TYM"), QStringLiteral("111011"), 60, 27, 88, false, 90}, fhelp1, xbrowse1);
    // Entering the line-number cell of a row that still has 0 numbers it by its position: at
    // position 4 it gets 5. From then on saveClick and pdelkey treat it as a real row.
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int, int column) {
        db::Cursor *v = cmdmenu1->view();
        if (column != 1 || !v || v->eof() || whole(v->value(u"line_no")) != 0)
            return;
        v->setValue(u"line_no", QVariant::fromValue(Decimal(v->position() + 1)));
        xbrowse1->refresh();
    });
    // Leaving years, months or days rebuilds the key at once, so the grid shows the ymno that will
    // be saved.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        db::Cursor *v = cmdmenu1->view();
        if ((column != 2 && column != 3 && column != 5) || !v || v->eof())
            return;
        rebuildKey(*v);
        xbrowse1->refresh();
    });
}

void TymWindow::Load()
{
    // openDataEnvironment works on session(), so the private session is opened here.
    run().Init(2);
    openPrivateSession();
}

void TymWindow::openDataEnvironment()
{
    // If the view cannot be opened, nothing is bound to the bar or the grid.
    if (!ui::openViewOrRelease(*this, u"TYM_V", QStringLiteral("tym_v")))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, QStringLiteral("tym_v"));
    // The same test as in saveClick; the two must agree on which rows count.
    cmdmenu1->pdelkey = [](const db::Cursor &row) { return whole(row.value(u"line_no")) == 0; };
    // The order fixes the column numbers in the cell handlers, which count from 1: line_no is 1,
    // tyear 2, tmonth 3, spday 5. setDecimals below counts from 0, so its 4 is spday as well. The
    // setting is held between 0 and 5 decimals, and text that is no number gives 0.
    xbrowse1->setSource(s, QStringLiteral("tym_v"),
                        {{QStringLiteral("line_no"), QStringLiteral("項次")},
                         {QStringLiteral("tyear"), QStringLiteral("年資(年)")},
                         {QStringLiteral("tmonth"), QStringLiteral("年資(月)")},
                         {QStringLiteral("ymno"), QStringLiteral("年資代號")},
                         {QStringLiteral("spday"), QStringLiteral("特休天數")},
                         {QStringLiteral("remark"), QStringLiteral("備註")}});
    // Days with the day decimals of the settings.
    xbrowse1->model()->setDecimals(4, std::clamp(getmark(273, 1).trimmed().toInt(), 0, 5));
}

// ------------------------------------------------------------------ saltyear

SaltyearWindow::SaltyearWindow(QWidget *parent) : EmployeeRangeRun(QStringLiteral("saltyear"), parent)
{
    setWindowTitle(QStringLiteral("年資特休計算處理"));
    auto *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    employeeRangeBoxes(this, grid, 0, xbeginno, xendno);
    grid->addWidget(new ui::SLabel(QStringLiteral("計算資料"), this), 1, 0, Qt::AlignRight);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    // The position of a caption, counted from 1, is the value of opkey1 and goes unchanged into
    // SeniorityBatch::option. Reordering the captions would change what the batch computes.
    opkey1->setCaptions({QStringLiteral("年資"), QStringLiteral("特休天數"), QStringLiteral("全部")});
    grid->addWidget(opkey1, 1, 1, 1, 3);
    grid->addWidget(new ui::SLabel(QStringLiteral("計算終止日"), this), 2, 0, Qt::AlignRight);
    xenddate = new ui::STextBox(this);
    xenddate->setObjectName(QStringLiteral("xenddate"));
    xenddate->props.penablecalendar = true;
    grid->addWidget(xenddate, 2, 1);
    chkbox1 = new ui::ChkBox(this);
    chkbox1->setObjectName(QStringLiteral("chkbox1"));
    chkbox1->setText(QStringLiteral("重置目前未休特休天數"));
    // Checked at the start, which makes the batch overwrite the balance spday and not just
    // spdaydue.
    chkbox1->setChecked(true);
    grid->addWidget(chkbox1, 3, 1, 1, 3);
    grid->addWidget(new ui::SLabel(QStringLiteral("(新年度計算應休天數時,此欄必須V)"), this), 4, 1, 1, 3);
    lay->addLayout(okButtons(this, okbtn, closebtn, ButtonQuit));
    connect(okbtn, &QPushButton::clicked, this, &SaltyearWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void SaltyearWindow::openDataEnvironment()
{
    if (!openRange())
        return;
    xenddate->setValue(today());
    // With this setting the batch takes seniority from the start date to today and does not use
    // the end date, so that box is disabled. Option 2 also keeps tyear, tmonth and tduring from
    // being written.
    if (getmark(289, 1) == u"1") {
        // Seniority counts itself up to today: only the days are computed.
        opkey1->setValue(2);
        opkey1->option(1)->hide();
        opkey1->option(3)->hide();
        xenddate->setEnabled(false);
    } else {
        opkey1->setValue(1);
    }
}

void SaltyearWindow::okClick()
{
    // Pending checks of the key boxes must pass before their texts are read below.
    if (!session() || !ui::KeyLine::runPendingChecks(this))
        return;
    SeniorityBatch b;
    b.fromEmployee = xbeginno->text();
    b.toEmployee = xendno->text();
    b.option = opkey1->value();
    // The text is read in the date mode of the running program, and an empty or unreadable entry
    // gives an invalid date.
    b.end = datetext::parse(xenddate->text().trimmed(), run().dateMode());
    b.today = today();
    b.reset = chkbox1->isChecked();
    b.automaticSeniority = getmark(289, 1) == u"1";
    b.policy = get2mark(84, 1);
    // Without this fallback netSeniority would return zeros for everybody, and the batch would
    // write them.
    if (!b.end.isValid())
        b.end = b.today;
    // The batch shows its own messages for success and failure, so the outcome is not used here
    // and the window closes after either.
    runSeniorityBatch(session()->database(), b);
    release();
}

// ------------------------------------------------------------------ punrest

PunrestWindow::PunrestWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("punrest"), QStringLiteral("員工特休未休明細表"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The builder reads these inputs by name, with _from and _to added for the two ends of a
    // range: "sales" becomes "sales_from" and "sales_to". The captions of "order" must stay in the
    // sequence of UnrestSelection::order, which counts from 1.
    addInputs({ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                     QStringLiteral("salesno"), QStringLiteral("seeksales")),
               ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                     QStringLiteral("deptno"), QStringLiteral("seekdept")),
               ReportInput::keyRange(QStringLiteral("job"), QStringLiteral("職等代號 從"), QStringLiteral("JOBGRADE"),
                                     QStringLiteral("jobno"), QStringLiteral("seekjobg")),
               ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2)),
               ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                   {QStringLiteral("依部門"), QStringLiteral("依員工代號"), QStringLiteral("依到職日"),
                                    QStringLiteral("依年資")})});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpunrest"); };
    // Runs for each report request and reads inputs and settings afresh, so a changed selection
    // takes effect without reopening the window.
    setBuilder([this](const output::ReportSelection &s) -> output::ReportPlan {
        if (!session())
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        UnrestSelection u;
        u.salesFrom = s.text(QStringLiteral("sales_from")).left(10);
        u.salesTo = s.text(QStringLiteral("sales_to")).left(10);
        u.deptFrom = s.text(QStringLiteral("dept_from")).left(10);
        u.deptTo = s.text(QStringLiteral("dept_to")).left(10);
        u.jobFrom = s.text(QStringLiteral("job_from")).left(10);
        u.jobTo = s.text(QStringLiteral("job_to")).left(10);
        // Text that is not a number becomes 0. An emptied upper box therefore means every
        // seniority, not none.
        u.yearFrom = s.text(QStringLiteral("years_from")).trimmed().toInt();
        u.yearTo = s.text(QStringLiteral("years_to")).trimmed().toInt();
        // Keeps the order within the four known ones; a value of 0 becomes 1, by department.
        u.order = std::clamp(s.option(QStringLiteral("order")), 1, 4);
        u.dueFromEmployee = get2mark(321, 1) == u"1";
        u.automaticSeniority = getmark(289, 1) == u"1";
        u.today = today();
        std::optional<db::Cursor> rows = punrestRows(session()->database(), u);
        // The read failure is reported here, so the plan returned carries no message of its own.
        if (!rows) {
            ui::reportReadFailure(session()->database().lastError());
            return output::ReportPlan::none({}, {});
        }
        // The same values go three ways: into the public variables, to the report with the work
        // table, and into m_lastValues for lastValues().
        QVariantHash values{{QStringLiteral("lcStype"), punrestOrderCaption(u.order)},
                            {QStringLiteral("cDaydec"), getmark(273, 1)}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            qevra::run().setPublic(it.key(), it.value());
        m_lastValues = values;
        // No message of its own: an empty selection hands an empty work table over.
        return output::ReportPlan::of({workTableRun(std::move(*rows), QStringLiteral("rpunrest"), values)});
    });
}

PunrestWindow::~PunrestWindow() = default;

void PunrestWindow::Load() { qevra::run().Init(2); }

void PunrestWindow::openDataEnvironment()
{
    // The inherited set-up runs first, so that the starting values below are the ones that remain.
    ReportWindow::openDataEnvironment();
    // The seniority range starts at 0 to 0 (every seniority); the department
    // and grade ranges without a lower bound.
    if (auto *years = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("years")))) {
        years->xbeginno->setText(QStringLiteral("0"));
        years->xendno->setText(QStringLiteral("0"));
    }
    // Only the lower boxes are cleared. The upper bounds and the employee range keep what the
    // inherited set-up gave them.
    for (const char *name : {"dept", "job"})
        if (auto *range = qobject_cast<output::PChoiceW *>(input(QString::fromLatin1(name))))
            range->xbeginno->setText(QString());
}

// ------------------------------------------------------------------ registry

void registerSpecialLeaveWindows()
{
    // Makes the built-in layouts available before any of the windows is registered. The helper
    // stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
    initPieceResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("tym"), [](const ui::OpenRequest &) { return new TymWindow; });
    ui::registerAdjust(ui::screenAdjustSpec(QStringLiteral("scr_tym")));
    reg.registerWindow(QStringLiteral("saltyear"), [](const ui::OpenRequest &) { return new SaltyearWindow; });
    // The factory moves the driver it is given into the window, which owns it from then on.
    registerListWindow(QStringLiteral("punrest"), QStringLiteral("rpunrest"), QStringLiteral("調整處理視窗"),
                       [](auto driver) { return new PunrestWindow(std::move(driver)); });
}

} // namespace qevra::attendance
