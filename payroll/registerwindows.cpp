/*
 * Two print windows and their two column explanations, each pair one class told apart by a
 * RegisterKind. The print window's constructor lays out the inputs and leaves callbacks with the
 * frame for the layout, the customisation window and the print plan. Opening the data fills the
 * period box; for a print, plan() turns the frame's selection into a RegisterSelection, has
 * buildRegister make the runs and passes them on one by one. The input names ("period", "order",
 * "emp", "names", "dept", "bydept") tie the constructor to the methods that read them, so a name
 * has to change in both places.
 */
#include "payroll/registerwindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/rangechoosers.h"
#include "payroll/reportadjust.h"
#include "payroll/payslipwindow.h"
#include "payroll/sitemwindow.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::payroll {

using output::ReportInput;

namespace {
QDate today() { return qevra::run().workDate(); }
} // namespace

RegisterWindow::RegisterWindow(RegisterKind kind, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(kind == RegisterKind::Register ? QStringLiteral("pdaytot") : QStringLiteral("ptotsal"),
                           kind == RegisterKind::Register ? QStringLiteral("員工薪資清冊列印") : QStringLiteral("員工薪資總表列印"),
                           driver, parent),
      m_kind(kind)
{
    ensurePayslipResources();
    const bool summary = kind == RegisterKind::Summary;
    QList<ReportInput> inputs{
        ReportInput::dateRange(QStringLiteral("period"), summary ? QStringLiteral("發薪日期 從") : QStringLiteral("發薪期間 從")),
        ReportInput::option(QStringLiteral("order"), QStringLiteral("排列方式"),
                            {QStringLiteral("依日期"), QStringLiteral("依員工"), QStringLiteral("依部門")}),
        ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                              QStringLiteral("salesno"), QStringLiteral("seeksales"))};
    // The name option belongs to the summary alone, as it picks between that report's two layouts.
    // registerSelection still asks for "names" with either kind.
    if (summary)
        inputs << ReportInput::option(QStringLiteral("names"), QStringLiteral("員工姓名"),
                                      {QStringLiteral("中文姓名"), QStringLiteral("中英文姓名")});
    inputs << ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                    QStringLiteral("deptno"), QStringLiteral("seekdept"))
           << ReportInput::check(QStringLiteral("bydept"), QStringLiteral("依部門分別列印"));
    addInputs(inputs);
    explainButton = new ui::SCmdBtn(QStringLiteral("欄位說明"), this);
    explainButton->setObjectName(QStringLiteral("explain"));
    explainButton->setToolTip(QStringLiteral("按此鈕顯示此報表欄位與科目設定的相關位置"));
    // rowCount() - 1 is the last row the grid has at this moment, so the button stands beside the
    // last input row. addInputs has to run before this, or the row would be another one.
    inputGrid()->addWidget(explainButton, inputGrid()->rowCount() - 1, 2, Qt::AlignLeft);
    const QString exName = summary ? QStringLiteral("ptotsalex") : QStringLiteral("pdaytotex");
    // exName is captured by value: the local is gone by the time the button is clicked. The name
    // has to be one that registerRegisterWindows registers.
    connect(explainButton, &QPushButton::clicked, this,
            [this, exName] { ui::WindowRegistry::instance().openModal(exName, {}, this); });
    // Returns the layout name for a selection. The test for option 2 is the same as the one behind
    // `bilingual` in registerSelection; keep the two alike, or the frame and the built runs would
    // name different layouts.
    chooseLayout = [summary](const output::ReportSelection &s) {
        if (!summary)
            return QStringLiteral("rpdaytot");
        return s.option(QStringLiteral("names")) == 2 ? QStringLiteral("rptesal") : QStringLiteral("rptotsal");
    };
    // The three arguments are ignored, since the kind alone decides which customisation window
    // opens. The driver pointer is kept in the callback and so must outlive this window.
    openAdjust = [this, driver, summary](const QString &, const QString &, const QString &) {
        auto *w = new ReportAdjustWindow(summary ? AdjustedReport::Summary : AdjustedReport::Register, driver);
        // Starts the customisation on the layout the user would print now: names at 2 sets the
        // option to 2, which chosenLayout() there turns into rptesal. The register's window has no
        // such option and its pointer is null.
        if (w->layoutOption)
            w->layoutOption->setValue(selection().option(QStringLiteral("names")) == 2 ? 2 : 1);
        // The window is created without a parent, so closing it is what frees it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Qt applies a change of modality when a window is shown, so this comes before openWindow.
        w->setWindowModality(Qt::ApplicationModal);
        w->openWindow(OpenArgs::other({windowSetName()}));
    };
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void RegisterWindow::Load() { qevra::run().Init(2); }

// The starting dates of the period box: the register from blank to the work date, the summary over
// the pay dates on file. The base class goes first, and session() is asked after it.
void RegisterWindow::openDataEnvironment()
{
    output::ReportWindow::openDataEnvironment();
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    if (!period)
        return;
    const datetext::Mode mode = qevra::run().dateMode();
    if (m_kind == RegisterKind::Register) {
        // No lower bound; up to today.
        period->xbeginno->clear();
        period->xendno->setText(datetext::format(today(), mode));
        return;
    }
    // The earliest and the latest pay date on file.
    if (!session())
        return;
    // The dates are yyyyMMdd text, so text order is date order. Blank dates are left out because a
    // blank sorts before any date and would become the minimum.
    auto c = session()->database().query(
        QStringLiteral("SELECT MIN(tradedate), MAX(tradedate) FROM %1 WHERE tradedate <> ''").arg(db::Database::quote(QStringLiteral("PAY"))));
    // A failed read leaves both boxes as they were. With no pay date on file the query still gives
    // one row, of nulls, which text() turns into empty boxes.
    if (!c || c->rowCount() == 0)
        return;
    c->first();
    // `i` is the result column, 0 the minimum and 1 the maximum. "20240131" becomes that day in
    // the run's date mode; "20241301" has no month 13, is invalid and gives an empty text.
    auto text = [&](int i) {
        const QDate d = QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(0));
    period->xendno->setText(text(1));
}

RegisterSelection RegisterWindow::registerSelection(const output::ReportSelection &s) const
{
    RegisterSelection r;
    s.period(r.period.from, r.period.to);
    s.range(QStringLiteral("emp"), r.period.salesFrom, r.period.salesTo);
    s.range(QStringLiteral("dept"), r.period.deptFrom, r.period.deptTo);
    // Keeps the order within the three choices sortRegister knows: 0 becomes 1 (by date), 5
    // becomes 3 (by department).
    r.order = qBound(1, s.option(QStringLiteral("order")), 3);
    r.byDepartment = s.checked(QStringLiteral("bydept"));
    r.bilingual = s.option(QStringLiteral("names")) == 2;
    return r;
}

// Ends in one of three ways: no session gives an empty plan with the no-data message, a failed
// read gives an empty plan without one, and anything else gives the runs, with the no-data message
// alongside for an empty list.
output::ReportPlan RegisterWindow::plan(const output::ReportSelection &s) const
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
    QString error;
    // The item-code slots are taken anew for each plan and not kept in the window.
    auto report = buildRegister(data->database(), m_kind, registerSelection(s), RegisterSlots::fromFlags(), &error);
    if (!report) {
        ui::reportReadFailure(error);
        // The texts are empty because the reason has just been shown; a no-data message after it
        // would mislead.
        return output::ReportPlan::none({}, {});
    }
    QList<output::ReportRun> runs;
    for (RegisterRun &r : report->runs) {
        output::ReportRun run;
        run.layout = r.layout;
        // No row is read here. The source reads the records while the report prints, so the
        // database has to stay open until the printing is done.
        run.source = r.rows;
        run.values = r.values;
        runs << run;
    }
    return output::ReportPlan::of(runs, QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
}

RegisterExplanationWindow::RegisterExplanationWindow(RegisterKind kind, QWidget *parent)
    : ui::StdForms(kind == RegisterKind::Register ? QStringLiteral("pdaytotex") : QStringLiteral("ptotsalex"), parent)
{
    const bool summary = kind == RegisterKind::Summary;
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    setWindowTitle(summary ? QStringLiteral("月薪薪資總表欄位說明") : QStringLiteral("員工薪資清冊欄位說明"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new ui::SLabel(summary ? QStringLiteral("*月薪薪資總表的欄位如下:") : QStringLiteral("*員工薪資清冊的欄位如下:"), this));
    // The cells are fixed texts in column order, not taken from registerAdditionColumns() and its
    // companions, so a change to the report's columns has to be repeated here. The number in
    // brackets is the item's position in the basic pay settings, as the first note tells the user.
    const QStringList cells = summary
        ? QStringList{QStringLiteral("部門"), QStringLiteral("發薪日期"), QStringLiteral("員工姓名"), QStringLiteral("應發薪資"),
                      QStringLiteral("[21]代扣所得稅"), QStringLiteral("[19]勞保費"), QStringLiteral("[20]健保費"),
                      QStringLiteral("[22]借支科目"), QStringLiteral("[06]遲到"), QStringLiteral("其他"), QStringLiteral("實發薪資")}
        : QStringList{QStringLiteral("單號"), QStringLiteral("發薪日期"), QStringLiteral("員工代號/中文姓名"),
                      QStringLiteral("英文姓名"), QStringLiteral("部門"), QStringLiteral("[01]底薪"),
                      QStringLiteral("[23]房屋津貼"), QStringLiteral("[11]全勤獎金"), QStringLiteral("[24]其他津貼"),
                      QStringLiteral("[25]工作獎金"), QStringLiteral("[2-5]加班費"), QStringLiteral("[26]計件獎金"),
                      QStringLiteral("其他加項"), QStringLiteral("加項總計"), QStringLiteral("[08]病假"), QStringLiteral("[09]事假"),
                      QStringLiteral("[21]代扣所得稅"), QStringLiteral("[19]勞保費"), QStringLiteral("[20]健保費"),
                      QStringLiteral("[22]借支科目"), QStringLiteral("[06]遲到"), QStringLiteral("其他減項"),
                      QStringLiteral("減項總計"), QStringLiteral("實發")};
    // The cells in rows, drawn with lines as the report's columns.
    auto *grid = new QGridLayout;
    // Without spacing the framed cells touch and look like a ruled table.
    grid->setSpacing(0);
    // Cells per row: the summary's 11 cells fill rows of 6 and 5, the register's 24 three rows of
    // 8. In the register i = 13 falls in row 13 / 8 = 1, column 13 % 8 = 5, and is named cell14.
    const int per = summary ? 6 : 8;
    for (int i = 0; i < cells.size(); ++i) {
        auto *cell = new ui::SLabel(cells.at(i), this);
        cell->setObjectName(QStringLiteral("cell%1").arg(i + 1));
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setAlignment(Qt::AlignCenter);
        cell->setMargin(4);
        grid->addWidget(cell, i / per, i % per);
    }
    lay->addLayout(grid);
    const QString setup = QStringLiteral("設定處理");
    // The sample number in the first note is one the reader can find in the cells above: [21] in
    // the summary, [01] in the register.
    QStringList notes{QStringLiteral("*表格中數字的部份(") + (summary ? QStringLiteral("[21]") : QStringLiteral("[01]"))
                          + QStringLiteral(")即是") + setup + QStringLiteral("中的[基本計薪設定]內的科目設定的項目位置。"),
                      QStringLiteral("*須注意") + setup + QStringLiteral("中的[薪資項目建立]內的項目代號應與") + setup
                          + QStringLiteral("中的[基本計薪設定]內的科目設定的代號") + QStringLiteral("相同以便科目屬性統一。")};
    if (summary)
        notes << QStringLiteral("*表格中的[其他]即是其他減項科目的金額加總。");
    else
        notes << QStringLiteral("*表格中的[底薪]為所有薪制的金額加總(即是月薪+日薪+時薪+計件)。")
              << QStringLiteral("*表格中的[加班費]為各類加班費的金額加總(即是第1類加班+第2類加班+第3類加班+假日加班)。");
    for (int i = 0; i < notes.size(); ++i) {
        auto *n = new ui::SLabel(notes.at(i), this);
        n->setObjectName(QStringLiteral("note%1").arg(i + 1));
        n->setWordWrap(true);
        lay->addWidget(n);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new ui::SCmdBtn(QStringLiteral("離 開"), this);
    close->setObjectName(QStringLiteral("closebtn"));
    buttons->addWidget(close);
    lay->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &StdForms::release);
}

void registerRegisterWindows()
{
    // The names must match those the constructors give their base class, and the two explanation
    // names also the exName of the button.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // payrollReportDriver() is asked when the window opens, not at registration, so the driver in
    // force at that time is used.
    reg.registerWindow(QStringLiteral("pdaytot"), [](const ui::OpenRequest &) {
        return new RegisterWindow(RegisterKind::Register, payrollReportDriver()());
    });
    reg.registerWindow(QStringLiteral("ptotsal"), [](const ui::OpenRequest &) {
        return new RegisterWindow(RegisterKind::Summary, payrollReportDriver()());
    });
    reg.registerWindow(QStringLiteral("pdaytotex"),
                       [](const ui::OpenRequest &) { return new RegisterExplanationWindow(RegisterKind::Register); });
    reg.registerWindow(QStringLiteral("ptotsalex"),
                       [](const ui::OpenRequest &) { return new RegisterExplanationWindow(RegisterKind::Summary); });
}

} // namespace qevra::payroll
