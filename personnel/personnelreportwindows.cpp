/*
 * Gives each personnel report builder a print window: one window class serves every kind, and the
 * kind decides which boxes the constructor lays out and which builder runs. On a run, plan()
 * receives the user's selection, report() copies its named values into the builder's input struct
 * and reads the data, and plan() turns the outcome into a ReportPlan. The input names tie the
 * halves together: a box added as "sales" is read back as sales_from and sales_to. Starting values
 * that need the work date or the database are filled in openDataEnvironment(), after the base
 * class has done its part.
 */
#include "personnel/personnelreportwindows.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "output/reportkit.h"
#include "output/families/editing.h"
#include "output/xreport.h"
#include "runtime/msgbox.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <mutex>

// Q_INIT_RESOURCE declares an external function where it is expanded, so it must stand in the
// global namespace; moved inside qevra::personnel, it would look for a symbol of that namespace
// and fail to link.
static void initPersonnelReportResources() { Q_INIT_RESOURCE(personnelreports); }

namespace qevra::personnel {

using output::ReportInput;
namespace kit = output::kit;
using K = PersonnelReportKind;

namespace {

// The name serves three purposes: it is the base window's name, the key in the window registry
// and, with "scr_" in front, the key of the row in personnelReportAdjustRows(). For example psales
// finds scr_psales and from it the layout rpsales. A name changed here must change in that row as
// well, or the window is left with an empty layout name.
QString nameOf(K k)
{
    switch (k) {
    case K::EmployeeList: return QStringLiteral("psales");
    case K::PhoneList: return QStringLiteral("psaltel");
    case K::Skills: return QStringLiteral("psalesd");
    case K::Welfare: return QStringLiteral("psalsrv");
    case K::CardList: return QStringLiteral("psalcard");
    case K::Birthdays: return QStringLiteral("pbirth");
    case K::DeptEducation: return QStringLiteral("ptedudp");
    case K::DeptSeniority: return QStringLiteral("ptyeardp");
    case K::DeptHeadCount: return QStringLiteral("ptqtydp");
    case K::DeptAges: return QStringLiteral("ptagedp");
    case K::JobAges: return QStringLiteral("pagerange");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points at a
    // kind added without a name. The same holds for captionOf().
    return {};
}

// Like nameOf(), a free function of the kind and not a method reading m_kind: the base constructor
// needs both texts before any member of the window is set.
QString captionOf(K k)
{
    switch (k) {
    case K::EmployeeList: return QStringLiteral("員工基本資料表列印");
    case K::PhoneList: return QStringLiteral("員工聯絡電話表列印");
    case K::Skills: return QStringLiteral("員工學歷專長查詢");
    case K::Welfare: return QStringLiteral("福利委員明細表");
    case K::CardList: return QStringLiteral("員工門禁卡號查詢");
    case K::Birthdays: return QStringLiteral("員工生日名冊列印");
    case K::DeptEducation: return QStringLiteral("部門學歷統計分析列印");
    case K::DeptSeniority: return QStringLiteral("部門年資統計分析列印");
    case K::DeptHeadCount: return QStringLiteral("部門人數異動統計分析列印");
    case K::DeptAges: return QStringLiteral("部門員工年齡統計分析列印");
    case K::JobAges: return QStringLiteral("員工職等年齡統計報表");
    }
    return {};
}

// Shared range inputs. report() reads their ends as sales_from/sales_to, dept_from/dept_to and
// job_from/job_to, so windows using these helpers can share the same reading code.
ReportInput sales() { return ReportInput::employeeRange(QStringLiteral("sales")); }
ReportInput depts() { return ReportInput::departmentRange(); }
ReportInput jobs() { return ReportInput::jobGradeRange(); }
// A single department instead of a range, for the windows where blank means every department. The
// constructor later looks for the input name deptno to put the department's name beside it.
ReportInput deptBox() { return ReportInput::keyBox(QStringLiteral("deptno"), QStringLiteral("部        門"), QStringLiteral("DEPT"), QStringLiteral("deptno"), QStringLiteral("seekdept"), 10); }
// The captions differ by window but the positions may not: options count from 1, and the builders
// take 1 as at work, 2 as left and 3 as all. The third choice is fixed here for that reason.
ReportInput states(const QString &caption, const QString &first, const QString &second)
{
    return ReportInput::option(QStringLiteral("kind"), caption, {first, second, QStringLiteral("全部")});
}

// Blank text, text that is no whole number and a value too large for int all give 0. For the
// seniority range this is what makes an emptied upper box mean "no condition", the same as a typed
// 0.
int number(const QString &t) { return t.trimmed().toInt(); }

} // namespace

// The returned function keeps the bare driver pointer and uses it at each call, so the driver has
// to outlive every copy of the function. The report window meets this by owning the driver it
// passes in.
std::function<void(const QString &window, const QString &reportWindow, const QString &layout)>
personnelReportAdjust(output::ReportDriver *driver)
{
    return [driver](const QString &window, const QString &reportWindow, const QString &) {
        // The row is found by the name of the adjustment window, such as scr_psales; a name
        // without a row opens nothing.
        const kit::AdjustWindowRow *row = kit::adjustRow(personnelReportAdjustRows(), window);
        if (!row)
            return;
        ui::CustomisationWindow *w = kit::makeAdjustWindow(*row);
        w->locateLayout = output::layoutEditLocator(driver->services().searchPath);
        w->checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
        // Nothing here keeps the pointer after opening, so the window has to delete itself when it
        // is closed.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->openWindow(ui::StdForms::OpenArgs::other({reportWindow}));
    };
}

// Called both at registration and from the constructor, so a window created without the registry
// still finds its resources; the once flag makes the second and later calls do nothing, from
// whatever thread.
void ensurePersonnelReportResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initPersonnelReportResources(); });
}

const QList<kit::AdjustWindowRow> &personnelReportAdjustRows()
{
    // Built once and kept for the whole run, so references to the list and pointers to its rows
    // stay valid. The constructor takes the first layout of a row as the window's layout. Where a
    // row has two layouts, their order follows the two choice captions: for scr_pagerange 總計表 goes
    // with rpagerange2 and 明細表 with rpagerange1, the same pairing that chooseLayout makes. The
    // rows for plabelc, pwkdoc and pleftdoc have no PersonnelReportKind and serve only the
    // adjustment windows.
    static const QList<kit::AdjustWindowRow> rows{
        {QStringLiteral("scr_psales"), QStringLiteral("調整處理視窗"), QStringLiteral("psales"), {}, {QStringLiteral("rpsales")}, {}, {}, 1},
        {QStringLiteral("scr_psaltel"), QStringLiteral("調整處理視窗"), QStringLiteral("psaltel"), {}, {QStringLiteral("rpsaltel")}, {}, {}, 1},
        {QStringLiteral("scr_psalcard"), QStringLiteral("調整處理視窗"), QStringLiteral("psalcard"), {}, {QStringLiteral("rpsalcard")}, {}, {}, 1},
        {QStringLiteral("scr_psalesd"), QStringLiteral("調整處理視窗"), QStringLiteral("psalesd"), {}, {QStringLiteral("rpsalesd")}, {}, {}, 1},
        {QStringLiteral("scr_psalsrv"), QStringLiteral("課程評估意見調查表調整劃面"), QStringLiteral("psalsrv"),
         {QStringLiteral("福利委員明細表欄位名稱調整(Report]"), QStringLiteral("欄位名稱調整(Screen)")}, {QStringLiteral("rpsalsrv")}, {}, {}, 1},
        {QStringLiteral("scr_plabelc"), QStringLiteral("調整處理視窗"), QStringLiteral("plabelc"), {},
         {QStringLiteral("lplabelt"), QStringLiteral("lplabelc")}, QStringLiteral("紙張格式"), {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")}, 1},
        {QStringLiteral("scr_pwkdoc"), QStringLiteral("調整處理視窗"), QStringLiteral("pwkdoc"), {}, {QStringLiteral("rpwkdoc")}, {}, {}, 1},
        {QStringLiteral("scr_pleftdoc"), QStringLiteral("調整處理視窗"), QStringLiteral("pleftdoc"), {}, {QStringLiteral("rpleftdoc")}, {}, {}, 1},
        {QStringLiteral("scr_ptedudp"), QStringLiteral("調整處理視窗"), QStringLiteral("ptedudp"), {}, {QStringLiteral("rptedudp")}, {}, {}, 1},
        {QStringLiteral("scr_ptyeardp"), QStringLiteral("調整處理視窗"), QStringLiteral("ptyeardp"), {}, {QStringLiteral("rptyeardp")}, {}, {}, 1},
        {QStringLiteral("scr_ptqtydp"), QStringLiteral("調整處理視窗"), QStringLiteral("ptqtydp"), {}, {QStringLiteral("rptqtydp")}, {}, {}, 1},
        {QStringLiteral("scr_ptagedp"), QStringLiteral("部門員工年齡統計表調整劃面"), QStringLiteral("ptagedp"),
         {QStringLiteral("部門員工年齡統計表欄位名稱調整(Report]"), QStringLiteral("欄位名稱調整(Screen)")}, {QStringLiteral("rptagedp")}, {}, {}, 1},
        {QStringLiteral("scr_pagerange"), QStringLiteral("員工職等年齡統計表調整劃面"), QStringLiteral("pagerange"), {},
         {QStringLiteral("rpagerange2"), QStringLiteral("rpagerange1")}, QStringLiteral("報表格式"), {QStringLiteral("總計表"), QStringLiteral("明細表")}, 2},
        {QStringLiteral("scr_pbirth"), QStringLiteral("調整處理視窗"), QStringLiteral("pbirth"), {}, {QStringLiteral("rpbirth")}, {}, {}, 1},
    };
    return rows;
}

// The base class is initialised before the members, so driver.get() still yields the pointer
// there, and only afterwards does the move hand ownership to m_ownDriver. From then on the
// parameter is empty: the code below must use m_ownDriver.
PersonnelReportWindow::PersonnelReportWindow(K kind, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : output::ReportWindow(nameOf(kind), captionOf(kind), driver.get(), parent), m_kind(kind), m_ownDriver(std::move(driver))
{
    ensurePersonnelReportResources();
    // Puts a remark right of an input already in the grid. The free column is the input's column
    // plus its span: a box at column 1 spanning 2 gets its remark in column 3. An unknown input
    // name is ignored, so it must be called after addInputs().
    auto note = [this](const QString &input, const QString &text) {
        if (QWidget *box = this->input(input)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
            inputGrid()->addWidget(new ui::SLabel(text, this), row, column + columns);
        }
    };
    switch (kind) {
    case K::EmployeeList: {
        // The two seniority boxes start at 0, and an upper value of 0 means no condition, so the
        // untouched window takes employees of any seniority.
        ReportInput years = ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2));
        years.initial = QStringLiteral("0");
        // The option positions are the numbers EmployeeListInput documents: order 1 部門 to 6 職等,
        // pension 1 新制 to 3 全部. Inserting or moving a caption would change what the builder sorts
        // or selects by. Pension starts at 3, so it excludes nobody.
        addInputs({sales(), ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料類別"), {QStringLiteral("在職"), QStringLiteral("離職"), QStringLiteral("全部")}),
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                       {QStringLiteral("部門"), QStringLiteral("員工"), QStringLiteral("到職日"), QStringLiteral("通訊地"),
                                        QStringLiteral("年資"), QStringLiteral("職等")}),
                   years, ReportInput::dateRange(QStringLiteral("birth"), QStringLiteral("出生日期 從")), depts(), jobs(),
                   ReportInput::option(QStringLiteral("pension"), QStringLiteral("勞退類別"), {QStringLiteral("新制"), QStringLiteral("舊制"), QStringLiteral("全部")}, 3)});
        auto *l = new ui::SLabel(QStringLiteral("(年資0至0表全部/生日空白表全部)"), this);
        // rowCount() is the first row below everything added so far, and the column span of -1
        // stretches the remark to the right edge.
        inputGrid()->addWidget(l, inputGrid()->rowCount(), 0, 1, -1);
        break;
    }
    case K::PhoneList:
        addInputs({sales(), states(QStringLiteral("資料型態"), QStringLiteral("在職員工"), QStringLiteral("離職員工")),
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"), {QStringLiteral("依部門"), QStringLiteral("依員工代號")}),
                   depts(), jobs()});
        break;
    case K::Skills: {
        // Tied to SALES.spec1 for its display, though the builder compares the text with spec1,
        // spec2 and spec3.
        addInputs({ReportInput::text(QStringLiteral("getkey3"), QStringLiteral("專        長")).shows(u"SALES", u"spec1")});
        // The boxes of a group side by side under its caption.
        auto boxes = [this](const QString &caption, const QList<QPair<const char *, const char *>> &names) {
            QList<QWidget *> out;
            auto *line = new QHBoxLayout;
            line->addWidget(new ui::SLabel(caption, this));
            for (const auto &n : names) {
                // addInputs() makes the box a named input, so report() can read it by name, but
                // also gives it a grid cell of its own. It is therefore taken out of the grid and
                // put into the line; only the placing changes, the widget and its name stay.
                addInputs({ReportInput::check(QString::fromLatin1(n.first), QString::fromUtf8(n.second))});
                QWidget *box = input(QString::fromLatin1(n.first));
                inputGrid()->removeWidget(box);
                line->addWidget(box);
                out << box;
            }
            line->addStretch(1);
            inputGrid()->addLayout(line, inputGrid()->rowCount(), 0, 1, -1);
            return out;
        };
        // Groups are numbered in the order they are added: 0 speciality, 1 education, 2 licences,
        // 3 languages, and groupChanged() is called with that number. The department, the job
        // grades and 排除離職 belong to no group, so they stay usable whichever criterion is chosen.
        m_groups << QList<QWidget *>{input(QStringLiteral("getkey3"))};
        m_groups << boxes(QStringLiteral("學        歷:"), {{"chkbox4", "國小以下"}, {"chkbox9", "國小"}, {"chkbox10", "國中"}, {"chkbox11", "高中"},
                                                        {"chkbox12", "專科"}, {"chkbox13", "大學"}, {"chkbox14", "碩士"}, {"chkbox15", "博士"},
                                                        {"chkbox16", "其他"}});
        m_groups << boxes(QStringLiteral("駕駛執照:"), {{"chkbox1", "機車"}, {"chkbox2", "汽車"}});
        m_groups << boxes(QStringLiteral("語言能力:"), {{"chkbox3", "國語"}, {"chkbox5", "台語"}, {"chkbox8", "客語"}, {"chkbox6", "英語"}, {"chkbox7", "日語"}});
        addInputs({deptBox(), ReportInput::keyRange(QStringLiteral("job"), QStringLiteral("職等 從"), QStringLiteral("JOBGRADE"), QStringLiteral("jobno"),
                                                    QStringLiteral("seekjobg")),
                   ReportInput::check(QStringLiteral("chkbox17"), QStringLiteral("排除離職"))});
        // Connected only after every group is complete. g is captured by value, since the slots
        // run long after the loop has ended. For the speciality, text made up of blanks counts as
        // empty and gives the other groups back.
        for (int g = 0; g < m_groups.size(); ++g)
            for (QWidget *w : m_groups.at(g)) {
                if (auto *box = qobject_cast<QCheckBox *>(w))
                    connect(box, &QCheckBox::toggled, this, [this, g](bool on) { groupChanged(g, on); });
                else if (auto *edit = qobject_cast<QLineEdit *>(w))
                    connect(edit, &QLineEdit::textChanged, this, [this, g](const QString &t) { groupChanged(g, !t.trimmed().isEmpty()); });
            }
        break;
    }
    case K::Welfare:
        addInputs({sales(), depts(), jobs()});
        break;
    case K::DeptEducation:
        addInputs({depts(), jobs()});
        break;
    // No job grade range here; report() passes both of its ends empty.
    case K::DeptSeniority:
        addInputs({depts()});
        break;
    case K::DeptHeadCount:
        addInputs({depts(), ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("異動期間 從"))});
        break;
    case K::DeptAges:
    // Both age reports take the same ranges; only the last inputs differ, the age bands for one
    // and the report format for the other.
    case K::JobAges: {
        ReportInput years = ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2));
        years.initial = QStringLiteral("0");
        addInputs({sales(), states(QStringLiteral("資料型態"), QStringLiteral("在職員工"), QStringLiteral("離職員工")), years, depts(), jobs()});
        note(QStringLiteral("years"), QStringLiteral("年 (空白表示全部)"));
        if (kind == K::DeptAges) {
            ReportInput start = ReportInput::text(QStringLiteral("start"), QStringLiteral("起始年齡")).shows(ui::shownNumber(3));
            start.initial = QStringLiteral("0");
            ReportInput width = ReportInput::text(QStringLiteral("width"), QStringLiteral("年齡間隔")).shows(ui::shownNumber(3));
            width.initial = QStringLiteral("0");
            addInputs({start, width});
        } else {
            // Starts at 2, 明細表, the same default as JobAgeInput::format. The choice is read twice,
            // by chooseLayout for the layout and by report() for the builder, and both take 1 as
            // 總計表.
            addInputs({ReportInput::option(QStringLiteral("format"), QStringLiteral("報表格式"), {QStringLiteral("總計表"), QStringLiteral("明細表")}, 2)});
        }
        break;
    }
    case K::CardList:
        addInputs({states(QStringLiteral("資料型態"), QStringLiteral("在職員工"), QStringLiteral("離職員工")), deptBox(), sales()});
        break;
    case K::Birthdays: {
        ReportInput gift = ReportInput::text(QStringLiteral("gift"), QStringLiteral("生日禮金")).shows(ui::shownNumber(8));
        gift.initial = QStringLiteral("0");
        addInputs({sales(), ReportInput::text(QStringLiteral("month"), QStringLiteral("生日月份")).shows(ui::shownNumber(2)), deptBox()});
        // The job grades as a drop-down list: code and name, the value the code; blank for all.
        const int row = inputGrid()->rowCount();
        // The row number was taken after the inputs above were placed and before the gift is
        // added, which puts the list between the department and the gift. The list is a plain
        // combo box and not a ReportInput, so it does not appear in the selection: report() reads
        // it straight from jobList.
        inputGrid()->addWidget(new ui::SLabel(QStringLiteral("職等代號"), this), row, 0);
        jobList = new QComboBox(this);
        jobList->setObjectName(QStringLiteral("combo1"));
        jobList->setMinimumWidth(cellX(30));
        inputGrid()->addWidget(jobList, row, 1, Qt::AlignLeft);
        inputGrid()->addWidget(new ui::SLabel(QStringLiteral("(空白表示全部)"), this), row, 2);
        addInputs({gift});
        break;
    }
    }
    // Has to follow the switch, since it needs the grid position of the deptno box placed there.
    // The line starts in the column after the box and runs to the right edge.
    if (kind == K::CardList || kind == K::Birthdays || kind == K::Skills) {
        if (QWidget *box = input(QStringLiteral("deptno"))) {
            int row = 0, column = 0, rows = 0, columns = 0;
            inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
            auto *line = new QHBoxLayout;
            line->addWidget(new ui::SLabel(QStringLiteral("(空白表示全部)  名稱"), this));
            deptName = new QLabel(this);
            deptName->setObjectName(QStringLiteral("stextbox1"));
            deptName->setMinimumWidth(cellX(20));
            deptName->setFrameShape(QFrame::StyledPanel);
            line->addWidget(deptName, 1);
            inputGrid()->addLayout(line, row, column + columns, 1, -1);
            // editingFinished comes on Enter or when the box loses the focus, so the department is
            // looked up once per entry and not at every key.
            if (auto *edit = qobject_cast<QLineEdit *>(box))
                connect(edit, &QLineEdit::editingFinished, this, &PersonnelReportWindow::showDeptName);
        }
    }
    // Without a row the layout name stays empty; value(0) also gives an empty text for a row
    // without layouts instead of failing.
    const kit::AdjustWindowRow *row = kit::adjustRow(personnelReportAdjustRows(), QStringLiteral("scr_") + nameOf(kind));
    const QString layout = row ? row->layouts.value(0) : QString();
    // The one kind whose layout depends on the selection, so it is decided at each run; the other
    // kinds capture their fixed name by value, as the local variable is gone by then.
    if (kind == K::JobAges)
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("format")) == 1 ? QStringLiteral("rpagerange2") : QStringLiteral("rpagerange1");
        };
    else
        chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    // Uses m_ownDriver because the driver parameter was emptied by the move.
    openAdjust = personnelReportAdjust(m_ownDriver.get());
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

PersonnelReportWindow::~PersonnelReportWindow() = default;

void PersonnelReportWindow::Load() { qevra::run().Init(2); }

// The base class goes first: the values below replace whatever the boxes hold after it, and the
// job grade list needs the session. Inputs that the current kind does not have fail the cast and
// are skipped, so one method serves all kinds.
void PersonnelReportWindow::openDataEnvironment()
{
    output::ReportWindow::openDataEnvironment();
    // The birth dates start empty: no condition.
    if (auto *birth = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("birth")))) {
        birth->xbeginno->clear();
        birth->xendno->clear();
    }
    // The change period: this month.
    if (auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")))) {
        const QDate today = qevra::run().workDate();
        const datetext::Mode mode = qevra::run().dateMode();
        // First to last day of the month of the work date, leap years included: a work date of 15
        // February 2024 gives 1 to 29 February. The text is written in the date mode of the run,
        // like the other dates the user sees.
        period->xbeginno->setText(datetext::format(QDate(today.year(), today.month(), 1), mode));
        period->xendno->setText(datetext::format(QDate(today.year(), today.month(), today.daysInMonth()), mode));
    }
    if (jobList && session()) {
        // Emptied first so that a second call does not double the entries. The blank entry comes
        // first and carries an empty code; being the first item added, it becomes the current one,
        // so the window starts with every job grade.
        jobList->clear();
        jobList->addItem(QString(), QString());
        db::Database &db = session()->database();
        const QString no = db::Database::quote(QStringLiteral("jobno"));
        const auto def = db.tableDef(u"JOBGRADE");
        const int at = def ? def->indexOf(u"jobno") : -1;
        // The ordering expression needs the field's definition; when the table or the field is not
        // found in it, at is -1 and the plain column name is used, so the list is still filled.
        const QString order = at >= 0 ? db.orderExpression(def->fields.at(at), no) : no;   // code order, as bytes
        auto c = db.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                              .arg(no, db::Database::quote(QStringLiteral("jobgrade")), db::Database::quote(QStringLiteral("JOBGRADE")), order));
        // If the query fails, only the blank entry remains and the report can still be run for all
        // job grades.
        if (c)
            for (c->first(); !c->eof(); c->skip()) {
                // The code is trimmed before it is stored, so the builder receives it without
                // padding; the entry shows code and name, but only the code is handed on.
                const QString code = c->text(u"jobno").trimmed();
                jobList->addItem(code + QStringLiteral("  ") + c->text(u"jobgrade").trimmed(), code);
            }
    }
    if (m_kind == K::Birthdays)
        if (auto *m = qobject_cast<QLineEdit *>(input(QStringLiteral("month")))) {
            const QDate today = qevra::run().workDate();
            // Padded to two digits, the form birthMonth() gives as well: March becomes 03.
            // Clearing the box selects every month.
            m->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        }
}

// A tick or a typed speciality switches off the controls of every other group, and taking it back
// switches them on again. This matches skillsQuery(), which applies one criterion group only. For
// example a speciality (group 0) greys out education, licences and languages.
void PersonnelReportWindow::groupChanged(int group, bool set)
{
    // Only the changed control decides; a disabled control keeps its value.
    for (int g = 0; g < m_groups.size(); ++g)
        if (g != group)
            for (QWidget *w : m_groups.at(g))
                w->setEnabled(!set);
}

// Shows the name for the typed department number. The label is set on every path past the first
// check, so a blank or unknown number, or a failed query, clears it and never leaves the name of
// the previous department standing.
void PersonnelReportWindow::showDeptName()
{
    if (!session() || !deptName)
        return;
    auto *box = qobject_cast<QLineEdit *>(input(QStringLiteral("deptno")));
    const QString no = box ? box->text().trimmed() : QString();
    QString name;
    if (!no.isEmpty()) {
        db::Database &db = session()->database();
        // The typed number is bound as a parameter and not written into the statement, so quotes
        // in it do no harm; the names are quoted as identifiers.
        auto c = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(db::Database::quote(QStringLiteral("deptname")), db::Database::quote(QStringLiteral("DEPT")),
                                   db::Database::quote(QStringLiteral("deptno"))),
                          {no});
        if (c && c->rowCount() > 0) {
            c->first();
            name = c->text(u"deptname").trimmed();
        }
    }
    deptName->setText(name);
}

// Turns the selection into the input struct of the builder for this kind and runs it. It does not
// change the window; what the builder reports, whether table, message or error, is returned as it
// is for plan() to deal with.
reports::PersonnelReport PersonnelReportWindow::report(const output::ReportSelection &s) const
{
    reports::PersonnelReport none;
    if (!session()) {
        // The session is dereferenced just below, so without one the run ends here with an error
        // text, which plan() passes on like a failed read.
        none.error = QStringLiteral("no data");
        return none;
    }
    db::Database &db = session()->database();
    // Read anew at each run, so a changed setting or a new day takes effect without reopening the
    // window.
    const reports::ReportSettings set = reports::ReportSettings::fromFlags();
    auto text = [&](const char *n) { return s.text(QString::fromLatin1(n)); };
    // Fills the part that the employee list and the two age reports have in common through
    // EmployeeRanges. It reads kind and both years boxes, so it suits only windows that have these
    // inputs.
    auto ranges = [&](reports::EmployeeRanges &in) {
        in.salesFrom = text("sales_from");
        in.salesTo = text("sales_to");
        in.deptFrom = text("dept_from");
        in.deptTo = text("dept_to");
        in.jobFrom = text("job_from");
        in.jobTo = text("job_to");
        in.kind = s.option(QStringLiteral("kind"));
        in.yearsFrom = number(text("years_from"));
        in.yearsTo = number(text("years_to"));
    };
    switch (m_kind) {
    case K::EmployeeList: {
        reports::EmployeeListInput in;
        ranges(in);
        in.order = s.option(QStringLiteral("order"));
        in.birthFrom = s.date(QStringLiteral("birth_from"));
        in.birthTo = s.date(QStringLiteral("birth_to"));
        in.pension = s.option(QStringLiteral("pension"));
        return reports::employeeList(db, in, set);
    }
    case K::Skills: {
        reports::SkillsInput in;
        in.jobFrom = text("job_from");
        in.jobTo = text("job_to");
        in.deptno = text("deptno");
        in.speciality = text("getkey3");
        // The builder knows the levels by position, not by box name, so this order must stay that
        // of educationLevels(): chkbox4 is 國小以下 at 0, chkbox9 國小 at 1, chkbox10 國中 at 2. The box
        // numbers do not run in step with the positions.
        for (const char *n : {"chkbox4", "chkbox9", "chkbox10", "chkbox11", "chkbox12", "chkbox13", "chkbox14", "chkbox15", "chkbox16"})
            in.education << s.checked(QString::fromLatin1(n));
        in.motorcycle = s.checked(QStringLiteral("chkbox1"));
        in.car = s.checked(QStringLiteral("chkbox2"));
        // Again by position: 國語, 台語, 客語, 英語, 日語. 客語 is chkbox8 and comes third, before chkbox6 and
        // chkbox7; sorting the names by number would mix up the languages.
        for (const char *n : {"chkbox3", "chkbox5", "chkbox8", "chkbox6", "chkbox7"})
            in.languages << s.checked(QString::fromLatin1(n));
        in.withoutLeavers = s.checked(QStringLiteral("chkbox17"));
        return reports::skillsQuery(db, in, set);
    }
    case K::Welfare:
        // The braces fill the struct by member order. All six are texts, so two swapped values, or
        // members reordered in RangesInput, would still compile and select the wrong employees.
        // The same care applies to the other calls written this way.
        return reports::welfareCommittee(db, {text("sales_from"), text("sales_to"), text("dept_from"), text("dept_to"), text("job_from"), text("job_to")}, set);
    case K::DeptEducation:
        return reports::departmentEducation(db, {text("dept_from"), text("dept_to"), text("job_from"), text("job_to")}, set);
    case K::DeptSeniority:
        // The two empty texts are the job grade range, which this window does not ask for.
        return reports::departmentSeniority(db, {text("dept_from"), text("dept_to"), {}, {}}, set);
    case K::DeptHeadCount:
        return reports::departmentHeadCount(db, {text("dept_from"), text("dept_to"), s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to"))},
                                            set);
    case K::DeptAges: {
        reports::AgeBandsInput in;
        ranges(in);
        in.start = number(text("start"));
        in.width = number(text("width"));
        return reports::departmentAges(db, in, set);
    }
    case K::JobAges: {
        reports::JobAgeInput in;
        ranges(in);
        in.format = s.option(QStringLiteral("format"));
        return reports::jobGradeAges(db, in, set);
    }
    case K::PhoneList:
        return reports::phoneList(db, {text("sales_from"), text("sales_to"), text("dept_from"), text("dept_to"), text("job_from"), text("job_to"),
                                       s.option(QStringLiteral("kind")), s.option(QStringLiteral("order"))},
                                  set);
    case K::CardList:
        return reports::cardList(db, {s.option(QStringLiteral("kind")), text("deptno"), text("sales_from"), text("sales_to")}, set);
    case K::Birthdays:
        // The job grade comes from the item's data, the bare code, not from the shown text with
        // the name. Month and gift are passed as typed; turning them into values is left to the
        // builder.
        return reports::birthdayRoster(db, {text("sales_from"), text("sales_to"), text("month"), text("deptno"),
                                                jobList ? jobList->currentData().toString() : QString(), text("gift")}, set);
    }
    // Reached only by a kind without a case above; the result then has neither error nor message.
    return none;
}

// The builder function given to setBuilder(). Only the table is moved out of the result; error,
// message, layout and values are separate members and remain intact for the same call.
output::ReportPlan PersonnelReportWindow::plan(const output::ReportSelection &s)
{
    reports::PersonnelReport r = report(s);
    return output::kit::builtReportPlan(*this, r.error, r.message, std::move(r.table), r.layout, r.values, &m_lastAlias);
}

void registerPersonnelReportWindows()
{
    ensurePersonnelReportResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // A new kind has to be added to this list too, or its window cannot be opened by name.
    for (K k : {K::EmployeeList, K::Skills, K::PhoneList, K::CardList, K::Welfare, K::Birthdays, K::DeptEducation, K::DeptSeniority, K::DeptHeadCount, K::DeptAges, K::JobAges})
        reg.registerWindow(nameOf(k), [k](const ui::OpenRequest &) -> ui::StdForms * {
            // Runs at each opening, long after the loop, hence the capture of k by value. Every
            // window gets a driver of its own, so windows open at the same time share none.
            return new PersonnelReportWindow(k, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
        });
    // Registers the adjustment windows from the same rows that give the report windows their
    // layouts, so the layout printed and the layout offered for editing come from one place.
    kit::registerAdjustWindows(personnelReportAdjustRows());
}

} // namespace qevra::personnel
