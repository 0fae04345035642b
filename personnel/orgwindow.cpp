/*
 * Builds the maintenance window for an organisation unit and its member departments, with its
 * query dialog, unit browse and print window. deptorgSpec names the tables and helper windows for
 * the MaintenanceWindow base, the constructor adds boxes and signals, and dataOpened adds what
 * needs open cursors. Names and levels come from a DEPT cursor kept in the session, which
 * unitEntered, chooseMember and the member cell check share. Values go into the cursors of
 * records(), and the boxes and grid follow. Picker windows answer through public run variables
 * such as cOrgno and cDeptno. registerOrgWindows has to run before these windows can be opened by
 * name.
 */
#include "personnel/orgwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "personnel/orgrules.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/samplerules.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// The built-in layouts rpdeptorg and rpsallic.
static void initOrgResources() { Q_INIT_RESOURCE(orgreports); }

namespace qevra::personnel {

namespace {
// dataOpened stores the DEPT cursor under this alias and departments() finds it again by the same
// text.
const QString kDeptAlias = QStringLiteral("dept");

ui::MaintenanceSpec deptorgSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("deptorg");
    s.titleZh = QStringLiteral("部門組織結構管理系統");
    s.records.ptablename = QStringLiteral("deptorg_v");
    s.records.pmainfield = QStringLiteral("orgno");
    // Slot 0 is the one item table given here, so records()->item(0) means the member lines
    // throughout this window.
    s.records.pitemtable[0] = QStringLiteral("dorgitem_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("組織代號");
    // The number is picked from the departments although it is the key of DEPTORG: a unit carries
    // the number of the department it stands for, and unitEntered looks it up there.
    s.keyPicker = QStringLiteral("seekdept");
    s.keyTable = QStringLiteral("DEPTORG");
    s.keyOrder = QStringLiteral("deptorgn");
    // The browse, query and print names are linked to their windows by text alone and must match
    // the names used in registerOrgWindows.
    s.browseWindow = QStringLiteral("lookdorgbrs");
    s.queryWindow = QStringLiteral("dorgsfmt");
    s.printWindow = QStringLiteral("pdeptorg");
    return s;
}
} // namespace

DeptOrgWindow::DeptOrgWindow(QWidget *parent) : MaintenanceWindow(deptorgSpec(), parent)
{
    getkey1 = addField(QStringLiteral("組織名稱"), QStringLiteral("orgname"), 5, 33, 40);
    getkey1->props().penablephrase = true;
    getkey2 = addField(QStringLiteral("建檔日期"), QStringLiteral("datadate"), 7, 1, 30);
    getkey2->props().penablecalendar = true;
    addCalendarButton(*this, getkey2, 7, 31);
    getkey3 = addField(QStringLiteral("層級"), QStringLiteral("deptleve"), 7, 34, 20);
    // The level is taken from the department by unitEntered, so the box refuses typing and is left
    // out of the focus order.
    getkey3->Text1->setReadOnly(true);
    getkey3->Text1->setFocusPolicy(Qt::NoFocus);
    // The order of these columns matters: the cell handlers in dataOpened count from 1 and take
    // column 1 as line_no and column 2 as deptno.
    addLines({{QStringLiteral("line_no"), QStringLiteral("項 次")},
              {QStringLiteral("deptno"), QStringLiteral("部門代號")},
              {QStringLiteral("deptname"), QStringLiteral("部  門  名 稱")},
              {QStringLiteral("remark"), QStringLiteral("說      明")}},
             QStringLiteral("1101"), 9.5, 15.5);
    pfocus_f(8) = QStringLiteral("getkey1");
    // The focus event goes to the inner line edit, not to getkey2, so the filter has to sit on
    // Text1.
    getkey2->Text1->installEventFilter(this);
    // A number picked for a new unit is checked as a typed one is.
    connect(fgetkey1->Text1, &QLineEdit::textChanged, this, [this] {
        if (pcondflag() == 1)
            pfuture2 = QVariant();
    });
    // QLineEdit can emit editingFinished on Return and again on losing focus. unitEntered may thus
    // run twice for one number, which just writes the same values again.
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, [this] {
        if (pcondflag() == 1)
            unitEntered();
    });
}

bool DeptOrgWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An empty record date becomes today's on entering it.
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (watched == getkey2->Text1 && event->type() == QEvent::FocusIn && entryAllowed() && m && !m->eof()
        && getkey2->value().trimmed().isEmpty()) {
        // Record and box are both set, so they agree without a refresh of the window.
        m->setValue(u"datadate", run().workDate());
        getkey2->setValue(run().workDate());
    }
    // The event goes on to the base in either case; returning true here would keep the line edit
    // from receiving its focus.
    return MaintenanceWindow::eventFilter(watched, event);
}

// Null without a session. Callers test the result, as dataOpened adds the cursor only when DEPT
// could be opened.
db::Cursor *DeptOrgWindow::departments() const
{
    return session() ? session()->cursor(kDeptAlias) : nullptr;
}

// Gives 0 when there is no unit record; the cell check and the candidate list both measure a
// member's level against this value.
int DeptOrgWindow::unitLevel() const
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    return m ? int(Decimal::fromVariant(m->value(u"deptleve")).toDouble()) : 0;
}

void DeptOrgWindow::dataOpened()
{
    // If DEPT does not open, the window still works, but the cell check then refuses each member
    // number that is not blank.
    if (auto dept = session()->database().selectTable(u"DEPT", u"deptn"))
        session()->add(std::move(*dept), kDeptAlias, QStringLiteral("DEPT"));
    // Leaves the unit table selected, whatever the step above did to the selection.
    session()->select(records()->mainAlias());
    setColumnWidths(xbrowse1, {6, 12, 24, 34});
    // The browse starts from a blank cOrgno, which a cancel leaves blank.
    fpointer1->browse = [this] {
        // lookdorgbrs is registered to answer in cOrgno, so the variable is reset before the
        // browse opens and an earlier answer cannot be taken for a new one.
        run().setPublic(QStringLiteral("cOrgno"), QString(10, u' '));
        if (ui::browseStep(*records(), spec().browseWindow, fpointer1))
            refresh();
    };
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        db::Cursor *lines = records()->item(0);
        if (column == 2)
            xbrowse1->Grid1->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料"));
        else
            xbrowse1->Grid1->setToolTip(QString());
        if (column != 1 || !entryAllowed() || !lines || lines->eof())
            return;
        // A line without a number takes its grid row: entering column 1 of row 3 with line_no 0
        // writes 3. A number already there is kept.
        if (Decimal::fromVariant(lines->value(u"line_no")).isZero()) {
            lines->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
            xbrowse1->refresh();
        }
    });
    connect(xbrowse1, &ui::XBrowse::cellDoubleClicked, this, [this](int, int column) {
        if (column == 2)
            chooseMember();
    });
    // Leaving a member cell: a department deeper than the unit, else refused.
    xbrowse1->cellValid = [this](int row, int column, const QVariant &value) {
        if (column != 2)
            return true;
        const QString typed = value.toString();
        if (typed.trimmed().isEmpty())
            return true;
        db::Cursor *dept = departments();
        if (!dept || !acceptableMember(*dept, typed, unitLevel())) {
            msgbox(QStringLiteral("S無此部門代號，請重新輸入"));
            return false;
        }
        // Grid rows count from 1 and records from 0, so row 1 is record 0. The name is written
        // only once the cursor stands on that line.
        if (db::Cursor *lines = records()->item(0); lines && lines->goTo(row - 1))
            lines->setValue(u"deptname", unitDepartment(*dept, typed).name);
        return true;
    };
}

void DeptOrgWindow::unitEntered()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    db::Cursor *dept = departments();
    const QString number = fgetkey1->value();
    // Leaving the box blank changes nothing, so a name and level already in the record stay.
    if (!m || !dept || number.trimmed().isEmpty())
        return;
    m->setValue(u"orgno", number);
    const UnitDept d = unitDepartment(*dept, number);
    m->setValue(u"orgname", d.name);
    m->setValue(u"deptleve", QVariant::fromValue(Decimal(d.level)));
    // The boxes are filled from the record rather than from the department, so they show what the
    // record really holds.
    getkey1->setValue(m->value(u"orgname"));
    getkey3->setValue(m->value(u"deptleve"));
}

void DeptOrgWindow::chooseMember()
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    db::Cursor *dept = departments();
    if (!entryAllowed() || !lines || lines->eof() || !dept)
        return;
    // The line is remembered by position and sought again after the modal window, during which the
    // cursor may have moved.
    const int line = lines->position();
    db::DataSession *s = session();
    const QString keep = s->selected();
    // A fresh alias keeps the candidate cursor from clashing with one already in the session.
    const QString alias = db::uniqueTempName().toLower();
    s->add(memberCandidates(*dept, unitLevel(), lines->text(u"deptno")), alias);
    s->select(alias);
    // lookdept is opened without arguments; the selected cursor and this variable are what is set
    // up for it. If it closes without a pick, NOSHOW is still there and the line stays as it was.
    run().setPublic(QStringLiteral("cDeptno"), QStringLiteral("NOSHOW"));
    ui::WindowRegistry::instance().openModal(QStringLiteral("lookdept"), {}, xbrowse1);
    // The candidates last only for this call. The earlier selection is put back afterwards, unless
    // nothing was selected.
    s->close(alias);
    if (!keep.isEmpty())
        s->select(keep);
    const QString answer = run().value(u"cDeptno").toString();
    if (!ui::isNoShow(answer) && lines->goTo(line)) {
        lines->setValue(u"deptno", answer);
        lines->setValue(u"deptname", unitDepartment(*dept, answer).name);
    }
    xbrowse1->refresh();
}

void DeptOrgWindow::afterAdd()
{
    records()->main()->setValue(u"datadate", run().workDate());
}

// A missing date does not stop a save: once the unit passes the rules, an invalid date is replaced
// by the work date. A refusal puts the focus back on the unit number.
bool DeptOrgWindow::checkSave()
{
    if (ui::OrgChartRules::check(*records()->main())) {
        if (!records()->main()->value(u"datadate").toDate().isValid())
            records()->main()->setValue(u"datadate", run().workDate());
        return true;
    }
    fgetkey1->setFocus();
    return false;
}

void DeptOrgWindow::prepareSave()
{
    // The lines are prepared against the unit record, so that record must already hold its final
    // values.
    if (db::Cursor *lines = records()->item(0))
        prepareOrgLines(*records()->main(), *lines);
}

// ------------------------------------------------------------------ dorgsfmt

namespace {

class DorgQueryWindow : public ui::QueryWindow {
public:
    explicit DorgQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("stdforms"), 10)
    {
        // The dialog works in the caller's session instead of opening one of its own.
        setSession(callerSession);
        setWindowTitle(QStringLiteral("部門組織結構查詢"));
        pgetkey.clear();
        ppointer.clear();
        presultvar = QStringLiteral("cOrgno");
        auto *lay = new QVBoxLayout(this);
        unit = new ui::FGetKey(this);
        unit->setObjectName(QStringLiteral("fgetkey1"));
        unit->setCaption(QStringLiteral("組織代號"));
        unit->props().pshowform = QStringLiteral("seekdorg");
        unit->props().pshowselect = QStringLiteral("DEPTORG");
        unit->props().pshowkey = QStringLiteral("orgno");
        unit->props().pshoworder = QStringLiteral("deptorgn");
        lay->addWidget(unit);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(okbtn);
        buttons->addWidget(cancelbtn);
        lay->addLayout(buttons);
        // Lets the base read the typed number. The captured box is a child of this window and
        // lives as long as it does.
        typedKey = [this] { return unit->value(); };
        resize(cellX(44), cellY(5));
    }
    ui::FGetKey *unit;
};

} // namespace

// ------------------------------------------------------------------ pdeptorg

DeptOrgPrintWindow::DeptOrgPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("pdeptorg"), QStringLiteral("部門組織結構資料查詢"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The name org gives the selection its two values org_from and org_to, which the builder below
    // reads; renaming one means renaming the others.
    addInputs({ReportInput::keyRange(QStringLiteral("org"), QStringLiteral("組織代號 從"), QStringLiteral("DEPTORG"),
                                     QStringLiteral("orgno"), QStringLiteral("seekdorg"))});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpdeptorg"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        return workTablePlan(orgReportRows(data->database(), s.text(QStringLiteral("org_from")), s.text(QStringLiteral("org_to"))),
                             QStringLiteral("rpdeptorg"));
    });
}

DeptOrgPrintWindow::~DeptOrgPrintWindow() = default;

void DeptOrgPrintWindow::Load() { qevra::run().Init(2); }

// ------------------------------------------------------------------ registry

void registerOrgWindows()
{
    // Qt requires Q_INIT_RESOURCE to be used outside a namespace, so the helper called here is
    // defined at global scope.
    initOrgResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("deptorg"), [](const ui::OpenRequest &) { return new DeptOrgWindow; });
    reg.registerWindow(QStringLiteral("dorgsfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new DorgQueryWindow(r.callerSession());
    });
    ui::registerSortedBrowse(QStringLiteral("lookdorgbrs"), QStringLiteral("deptorg_v"),
                             {{QStringLiteral("orgno"), QStringLiteral("組織代號")},
                              {QStringLiteral("orgname"), QStringLiteral("組織名稱")},
                              {QStringLiteral("deptleve"), QStringLiteral("層級")},
                              {QStringLiteral("datadate"), QStringLiteral("建檔日期")}},
                             {0, 1, 2, 3}, QStringLiteral("cOrgno"));
    reg.registerWindow(QStringLiteral("pdeptorg"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Each print window gets a report driver of its own and owns it from here on.
        auto *w = new DeptOrgPrintWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
        w->takeCaller(r.callerForm());
        return w;
    });
    ui::registerAdjust(siteScreenAdjust(QStringLiteral("scr_deptorg")));
    ui::registerAdjust(siteReportAdjust(QStringLiteral("scr_pdeptorg"), QStringLiteral("pdeptorg"), QStringLiteral("rpdeptorg")));
}

} // namespace qevra::personnel
