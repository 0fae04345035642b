/*
 * Runs six training prints through one window class: the kind given at construction decides the
 * inputs, the layout choice and, later, the query. The constructor builds the input grid and
 * installs plan() as the builder, and openDataEnvironment() then fills the date spans and the
 * combos from the session. When a print is asked for, plan() turns the selection into a row set
 * plus a hash of named values, or into an empty plan with or without a message. Combos added here
 * are kept in m_combos and read back by comboValue(), apart from the selection that carries the
 * other inputs. registerTrainingPrintWindows() ties each kind's window name to a factory for it.
 */
#include "talent/trainingprints.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "output/datespan.h"
#include "output/rangechoosers.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "talent/trainingreports.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QLineEdit>

// Q_INIT_RESOURCE has to be expanded outside any namespace, so this wrapper stands at file scope
// and the namespaced code calls it.
static void initTrainingResources() { Q_INIT_RESOURCE(training); }

namespace qevra::talent {

namespace {

using output::ReportInput;
using K = TrainingPrintWindow::Kind;

struct Names {
    const char *window;
    const char16_t *caption;
};
// The window string serves both as the name handed to the base class and as the key in the window
// registry, so the two agree as long as both take it from here.
Names namesOf(K kind)
{
    switch (kind) {
    case K::PeriodDetail: return {"pdtrplan", u"期間教育訓練明細列印"};
    case K::Plan: return {"ptrplan", u"教育訓練課程編列列印"};
    case K::Record: return {"ptrplans", u"員工期間教育訓練記錄表"};
    case K::Attendance: return {"pttrplan", u"期間部門員工教育訓練出席率分析表列印"};
    case K::Survey: return {"ptrck", u"課程評估意見調查表"};
    case K::Evaluation: return {"ptrplani", u"訓練課程評估表"};
    }
    // Reached only by a value outside the enumeration; the empty strings keep both pointers valid
    // for the QString conversions.
    return {"", u""};
}

// The input is named "sales", and plan() reads its two ends as sales_from and sales_to; a new name
// here must be followed there.
ReportInput sales() { return ReportInput::employeeRange(QStringLiteral("sales")); }
ReportInput depts() { return ReportInput::departmentRange(); }

QString period(const QDate &from, const QDate &to)
{
    return qevra::run().dateText(from) + QStringLiteral(" 至 ") + qevra::run().dateText(to);
}

QString pad(const QString &t, int width) { return cp950::padRight(t, width); }

} // namespace

// Hands out a reference to a function-local static, so assigning to the result replaces the driver
// factory. The registered factories call it at each opening, so a replacement applies to windows
// opened afterwards and not to those already open.
std::function<output::ReportDriver *()> &trainingPrintDriver()
{
    static std::function<output::ReportDriver *()> driver = output::ownDriver();
    return driver;
}

// The base class is built before m_kind is set, which is why the name and caption come from the
// parameter. The key is used by the Plan and Survey kinds alone, as the starting number. Each case
// adds its inputs first and its notes after, since note() looks up an input that must already be
// in the grid.
TrainingPrintWindow::TrainingPrintWindow(Kind kind, output::ReportDriver *driver, ui::StdForms *caller,
                                         const QString &key, QWidget *parent)
    : ReportWindow(QString::fromLatin1(namesOf(kind).window), QString::fromUtf16(namesOf(kind).caption), driver, parent),
      m_kind(kind)
{
    initTrainingResources();
    takeCaller(caller);   // the plan and survey prints read in its data environment
    const auto note = [this](const QString &input, const QString &text) {
        QWidget *box = this->input(input);
        int row = 0, column = 0, rows = 0, columns = 0;
        // The label goes in the first column after the input, whatever its span: an input at
        // column 1 spanning 3 columns gets its note in column 4.
        inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
        inputGrid()->addWidget(new ui::SLabel(text, this), row, column + columns);
    };
    const auto comboRow = [this](const QString &name, const QString &caption) {
        // The combo takes the next free row, so the place of the comboRow() call among the
        // addInputs() calls sets its place in the window. It stays empty until fillCombos() runs,
        // and being editable it also accepts text that is not in its list.
        const int row = inputGrid()->rowCount();
        inputGrid()->addWidget(new ui::SLabel(caption, this), row, 0);
        auto *box = new ui::Combo(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setMinimumWidth(cellX(30));
        inputGrid()->addWidget(box, row, 1, Qt::AlignLeft);
        inputGrid()->addWidget(new ui::SLabel(QStringLiteral("(空白表示全部)"), this), row, 2);
        m_combos.insert(name, box);
    };
    const QString all = QStringLiteral("(空白表示全部)");
    switch (kind) {
    case K::PeriodDetail:
        addInputs({sales(), ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部        門"), QStringLiteral("DEPT"),
                                                QStringLiteral("deptno"), QStringLiteral("seekdept"))});
        note(QStringLiteral("dept"), all);
        comboRow(QStringLiteral("trkdno"), QStringLiteral("訓練類別"));
        // A second batch, so that the training kind combo comes before the dates; merging it with
        // the first would move the combo's row.
        addInputs({ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("訓練期間 從")),
                   ReportInput::text(QStringLiteral("clasrep"), QStringLiteral("評估項目")).shows(u"TRPLAN", u"clasrep")});
        note(QStringLiteral("date"), QStringLiteral("(起始日期)"));
        note(QStringLiteral("clasrep"), all);
        addInputs({ReportInput::option(QStringLiteral("format"), QStringLiteral("報表格式"),
                                       {QStringLiteral("訓練明細"), QStringLiteral("課程內容")})});
        // Options count from 1: choice 2 is the second caption, the course content layout, and
        // every other value falls back to the detail layout. plan() calls this same function for
        // the layout it runs.
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("format")) == 2 ? QStringLiteral("rpdtrplanc") : QStringLiteral("rpdtrplan");
        };
        break;
    case K::Plan: {
        ReportInput no = ReportInput::keyBox(QStringLiteral("trplano"), QStringLiteral("課程編號"), QStringLiteral("TRPLAN"),
                                             QStringLiteral("trplano"), QStringLiteral("seektrplan"));
        // The starting number must be set before addInputs(), because the braced list takes a copy
        // of the input.
        no.initial = key.trimmed();
        addInputs({no, ReportInput::option(QStringLiteral("format"), QStringLiteral("報表格式"),
                                           {QStringLiteral("標準"), QStringLiteral("簽到")})});
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("format")) == 2 ? QStringLiteral("rptrplans") : QStringLiteral("rptrplan");
        };
        break;
    }
    case K::Record: {
        ReportInput name = ReportInput::text(QStringLiteral("planame"), QStringLiteral("課程名稱")).shows(u"TRPLAN", u"planame");
        addInputs({ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("訓練期間 從")), sales(), name,
                   ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                                       QStringLiteral("deptno"), QStringLiteral("seekdept")),
                   ReportInput::check(QStringLiteral("card"), QStringLiteral("依員工分別列印"))});
        note(QStringLiteral("date"), QStringLiteral("(起始日期)"));
        note(QStringLiteral("planame"), all);
        note(QStringLiteral("dept"), QStringLiteral("(空白表全部)"));
        // plan() branches on the same check box and names these two layouts itself, so a renamed
        // layout has to be changed in both places.
        chooseLayout = [](const output::ReportSelection &s) {
            return s.checked(QStringLiteral("card")) ? QStringLiteral("rptrplans1") : QStringLiteral("rptrplana");
        };
        break;
    }
    case K::Attendance:
        addInputs({ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("訓練日期 從")), depts(), sales(),
                   ReportInput::keyRange(QStringLiteral("trkd"), QStringLiteral("訓練類別 從"), QStringLiteral("TRKD"),
                                         QStringLiteral("trkdno"), QStringLiteral("seektrkd")),
                   ReportInput::text(QStringLiteral("focusman"), QStringLiteral("主  持  人"))});
        note(QStringLiteral("date"), QStringLiteral("(起始日期)"));
        note(QStringLiteral("focusman"), all);
        // The limit of 20 matches the width to which plan() pads this text. The cast yields null
        // if the input is not a line edit, and the limit is then skipped.
        if (auto *host = qobject_cast<QLineEdit *>(input(QStringLiteral("focusman"))))
            host->setMaxLength(20);
        chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpttrplan"); };
        break;
    case K::Survey: {
        ReportInput no = ReportInput::keyBox(QStringLiteral("tradeno"), QStringLiteral("序        號"), QStringLiteral("TRCK"),
                                             QStringLiteral("tradeno"), QString(), 14);
        no.initial = key.trimmed();
        addInputs({no, ReportInput::option(QStringLiteral("opkey"), QStringLiteral("輸出表格"),
                                           {QStringLiteral("列印資料表格"), QStringLiteral("列印空白表格")})});
        // The number passed is printed as it is: hidden and disabled.
        if (QWidget *box = input(QStringLiteral("tradeno"))) {
            int row = 0, column = 0, rows = 0, columns = 0;
            inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
            // Goes through all columns because the caption and the box sit in separate cells of
            // the row. An item spanning several cells is met more than once, and hiding it again
            // changes nothing. plan() still takes the survey number from this input.
            for (int c = 0; c < inputGrid()->columnCount(); ++c)
                if (QLayoutItem *item = inputGrid()->itemAtPosition(row, c); item && item->widget())
                    item->widget()->hide();
            box->setEnabled(false);
        }
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("opkey")) == 2 ? QStringLiteral("rptrck2") : QStringLiteral("rptrck1");
        };
        break;
    }
    case K::Evaluation:
        addInputs({ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("評估期間 從")),
                   ReportInput::keyRange(QStringLiteral("trplan"), QStringLiteral("課程代號 從"), QStringLiteral("TRPLAN"),
                                         QStringLiteral("trplano"), QStringLiteral("seektrplan")),
                   depts()});
        comboRow(QStringLiteral("trciname"), QStringLiteral("評估項目內容"));
        comboRow(QStringLiteral("trckname"), QStringLiteral("評估項目類別"));
        chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rptrplani"); };
        break;
    }
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

TrainingPrintWindow::~TrainingPrintWindow() = default;

// Gives null for a name this kind has no combo for.
QComboBox *TrainingPrintWindow::combo(const QString &name) const { return m_combos.value(name); }

void TrainingPrintWindow::Load()
{
    // The period windows read in a data environment of their own.
    if (m_kind != K::Plan && m_kind != K::Survey)
        qevra::run().Init(2);
}

// The base call comes first because the steps after it read through the session. Plan and Survey
// have no date range and no combos, so for them nothing is filled here.
void TrainingPrintWindow::openDataEnvironment()
{
    ReportWindow::openDataEnvironment();
    switch (m_kind) {
    case K::PeriodDetail:
    case K::Record:
    case K::Attendance:
        output::fillDateSpan(*this, QStringLiteral("date"), QStringLiteral("TRPLAN"), QStringLiteral("plandate"));
        break;
    // Evaluations take their span from the survey table's dates, where the other period kinds use
    // the planned dates of the courses.
    case K::Evaluation:
        output::fillDateSpan(*this, QStringLiteral("date"), QStringLiteral("TRCK"), QStringLiteral("datadate"));
        break;
    default:
        break;
    }
    fillCombos();
}

// Loads the combos this window has; without a session, or for a kind without combos, it leaves
// everything as it is.
void TrainingPrintWindow::fillCombos()
{
    db::DataSession *data = session();
    if (!data || m_combos.isEmpty())
        return;
    // The calls below are made for every kind with combos, and a name the window lacks is skipped
    // before its query runs. A failed query leaves just the blank entry.
    const auto fill = [&](const QString &name, const QString &sql, bool withName) {
        QComboBox *box = m_combos.value(name);
        if (!box)
            return;
        box->clear();
        // The blank entry comes first with an empty code, which is how "all" reaches plan().
        box->addItem(QString(), QString());
        if (auto c = data->database().query(sql)) {
            for (c->first(); !c->eof(); c->skip(1)) {
                const QString code = c->value(0).toString().trimmed();
                // The code is stored as item data beside the visible text: code A01 with name
                // Safety shows as "A01 Safety" and carries "A01". Without a name the text and the
                // data are the same.
                box->addItem(withName ? code + u' ' + c->value(1).toString().trimmed() : code, code);
            }
        }
        box->setCurrentIndex(0);
    };
    // The column's description lets the database supply its own ordering expression for the code;
    // _recno then settles the order of equal codes.
    const db::Column code = db::Column::fromField(*db::findField(*db::findTable(u"TRKD"), u"trkdno"));
    fill(QStringLiteral("trkdno"),
         QStringLiteral("SELECT trkdno, trkdname FROM \"TRKD\" ORDER BY %1, _recno")
             .arg(data->database().orderExpression(code, QStringLiteral("trkdno"))),
         true);
    fill(QStringLiteral("trciname"),
         QStringLiteral("SELECT trciname FROM \"TRCKCONT\" ORDER BY line_no, _recno"), false);
    fill(QStringLiteral("trckname"),
         QStringLiteral("SELECT trckname FROM \"TRCKKIND\" ORDER BY line_no, _recno"), false);
}

// Choosing "A01 Safety" finds that entry and returns its data, "A01". Typing just "A01" matches no
// entry text, so the typed text comes back trimmed. An empty box matches the blank first entry and
// gives an empty string.
QString TrainingPrintWindow::comboValue(const QString &name) const
{
    QComboBox *box = m_combos.value(name);
    if (!box)
        return {};
    // A chosen entry gives its code; a typed text is taken as it stands.
    const QString text = box->currentText().trimmed();
    const int i = box->findText(box->currentText());
    return i >= 0 ? box->itemData(i).toString() : text;
}

// Each case reads its rows first and gives up through failed() if the read did not succeed, then
// collects the heading values and moves the rows into the run. That move must stay the last use of
// the rows. Whether an empty result prints or gives a message differs by kind.
output::ReportPlan TrainingPrintWindow::plan(const output::ReportSelection &s)
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    db::Database &dbase = data->database();
    // The read error is shown here at once, so the plan returned carries no message of its own and
    // the user is not told twice. It must run before another query can replace lastError().
    const auto failed = [&] {
        ui::reportReadFailure(dbase.lastError());
        return output::ReportPlan::none({}, {});
    };
    // Plan and Survey have no date input and do not use these two.
    const QDate from = s.date(QStringLiteral("date_from")), to = s.date(QStringLiteral("date_to"));
    // An unknown code and a failed query both give an empty name, so the heading is left blank and
    // the print goes on.
    const auto deptName = [&](const QString &code) {
        auto c = dbase.query(QStringLiteral("SELECT deptname FROM \"DEPT\" WHERE deptno = ?"), {code.trimmed()});
        return c && c->rowCount() ? c->value(0).toString() : QString();
    };
    switch (m_kind) {
    case K::PeriodDetail: {
        // The combo is not part of the selection, so its value is fetched by comboValue() and
        // padded to 10 before it goes to the query.
        PeriodTrainingSelection sel{from, to, s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                                    s.text(QStringLiteral("dept")), pad(comboValue(QStringLiteral("trkdno")), 10),
                                    s.text(QStringLiteral("clasrep")), s.option(QStringLiteral("format"))};
        auto rows = periodTrainingRows(dbase, sel);
        if (!rows)
            return failed();
        QString trkdName = QStringLiteral("所有類別");
        // The code was padded above, so a blank choice shows only after trimming. Blank keeps the
        // "all kinds" caption; a typed code that is not in TRKD gives an empty name.
        if (!sel.trkdno.trimmed().isEmpty()) {
            auto c = dbase.query(QStringLiteral("SELECT trkdname FROM \"TRKD\" WHERE trkdno = ?"), {sel.trkdno.trimmed()});
            trkdName = c && c->rowCount() ? c->value(0).toString() : QString();
        }
        // The layout name is used twice: to choose the report and as the value lnPname.
        const QString layout = chooseLayout(s);
        const QVariantHash values{{QStringLiteral("lcBdayno"), from},
                                  {QStringLiteral("lcEdayno"), to},
                                  {QStringLiteral("cPeriod"), period(from, to)},
                                  {QStringLiteral("lcBsalesno"), sel.salesFrom},
                                  {QStringLiteral("lcEsalesno"), sel.salesTo},
                                  {QStringLiteral("lcDeptno"), sel.deptno},
                                  {QStringLiteral("lcDeptname"), sel.deptno.trimmed().isEmpty() ? QStringLiteral("所有部門")
                                                                                               : deptName(sel.deptno)},
                                  {QStringLiteral("lcTrkdno"), sel.trkdno},
                                  {QStringLiteral("lcTrkdname"), trkdName},
                                  {QStringLiteral("lcClasrep"), sel.clasrep},
                                  {QStringLiteral("lnPtype"), sel.format},
                                  {QStringLiteral("lnPname"), layout}};
        // No enrolment still prints: the layout's heading over no row.
        return output::ReportPlan::of({workTableRun(std::move(*rows), layout, values)});
    }
    case K::Plan: {
        const QString no = s.text(QStringLiteral("trplano"));
        auto rows = planAttendeeRows(dbase, no);
        if (!rows)
            return failed();
        // Unlike the period detail, a course without rows gives a message here. A failed read was
        // dealt with above, so zero rows really means nothing was found.
        if (rows->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        // This hash must be filled before the period text below, which takes its two dates from
        // it.
        QVariantHash values = planPrintValues(dbase, no);
        values.insert(QStringLiteral("cQtydec"), getmark(264, 1));
        values.insert(QStringLiteral("cPridec"), getmark(265, 1));
        values.insert(QStringLiteral("cAmodec"), getmark(266, 1));
        values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
        values.insert(QStringLiteral("cIdno"), getmark(253, 8));
        values.insert(QStringLiteral("lcTrplano"), no);
        values.insert(QStringLiteral("lnPtype"), s.option(QStringLiteral("format")));
        values.insert(QStringLiteral("cPlanperiod"), period(values.value(QStringLiteral("ldPlandate")).toDate(),
                                                            values.value(QStringLiteral("ldPlanedate")).toDate()));
        const QString layout = chooseLayout(s);
        return output::ReportPlan::of({workTableRun(std::move(*rows), layout, values)});
    }
    case K::Record: {
        // The course name is padded to 30 before the query; the other texts go as they were
        // entered.
        TrainingRecordSelection sel{from, to, s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                                    pad(s.text(QStringLiteral("planame")), 30), s.text(QStringLiteral("dept"))};
        auto rows = trainingRecordRows(dbase, sel);
        if (!rows)
            return failed();
        const bool cards = s.checked(QStringLiteral("card"));
        const QVariantHash values{{QStringLiteral("lcBdatadate"), from},   {QStringLiteral("lcEdatadate"), to},
                                  {QStringLiteral("cPeriod"), period(from, to)},
                                  {QStringLiteral("lcBsalesno"), sel.salesFrom}, {QStringLiteral("lcEsalesno"), sel.salesTo},
                                  {QStringLiteral("lcPlaname"), sel.planame},     {QStringLiteral("lcDeptno"), sel.deptno},
                                  {QStringLiteral("lFmtmk"), cards}};
        // Without cards all employees go into one run, and the rows are moved out here; the card
        // branch below still needs them whole.
        if (!cards)
            return output::ReportPlan::of({workTableRun(std::move(*rows), QStringLiteral("rptrplana"), values)});
        // A card an employee, one report each; no employee, no card and no message.
        auto list = std::make_shared<QList<db::Cursor>>(trainingRecordCards(*rows));
        // The reports are built later, when the window may already be gone. The guarded pointer
        // turns null in that case and the lambda returns an empty run.
        QPointer<TrainingPrintWindow> self(this);
        return output::ReportPlan::lazy(
            int(list->size()),
            [self, list, values](int i) {
                // The cursor is moved out of the list, so each index can be built only once. With
                // three employees the plan has size 3 and the valid indexes are 0 to 2.
                db::Cursor card = std::move((*list)[i]);
                // Puts the cursor on the card's first row, from which the employee's fields below
                // are read.
                card.first();
                // The common values are captured as constants, so each card works on its own copy
                // and adds its employee's four fields to that.
                QVariantHash v = values;
                v.insert(QStringLiteral("cSalesno"), card.value(u"salesno"));
                v.insert(QStringLiteral("cSalesname"), card.value(u"salesname"));
                v.insert(QStringLiteral("cDeptname"), card.value(u"deptname"));
                v.insert(QStringLiteral("cStartdate"), qevra::run().dateText(card.value(u"startdate").toDate()));
                return self ? self->workTableRun(std::move(card), QStringLiteral("rptrplans1"), v) : output::ReportRun{};
            },
            QString(), QString());
    }
    case K::Attendance: {
        AttendanceSelection sel{from,
                                to,
                                s.text(QStringLiteral("dept_from")),
                                s.text(QStringLiteral("dept_to")),
                                s.text(QStringLiteral("sales_from")),
                                s.text(QStringLiteral("sales_to")),
                                s.text(QStringLiteral("trkd_from")),
                                s.text(QStringLiteral("trkd_to")),
                                pad(s.text(QStringLiteral("focusman")), 20)};
        AttendanceShares shares = departmentAttendance(dbase, sel);
        if (!shares.rows)
            return failed();
        // The test is on the attendance count and not on the rows: a result that has rows but a
        // count of zero also ends in the message.
        if (shares.attended == 0)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        const QVariantHash values{{QStringLiteral("ldBdate"), from},          {QStringLiteral("ldEdate"), to},
                                  {QStringLiteral("cPeriod"), period(from, to)},
                                  {QStringLiteral("lcBdeptno"), sel.deptFrom},  {QStringLiteral("lcEdeptno"), sel.deptTo},
                                  {QStringLiteral("lcBsalesno"), sel.salesFrom}, {QStringLiteral("lcEsalesno"), sel.salesTo},
                                  {QStringLiteral("lcBtrkdno"), sel.trkdFrom},  {QStringLiteral("lcEtrkdno"), sel.trkdTo},
                                  {QStringLiteral("lcFocusman"), sel.focusman},
                                  {QStringLiteral("nTotp"), QVariant::fromValue(shares.nTotp)},
                                  {QStringLiteral("cDaydec"), getmark(273, 1)}};
        return output::ReportPlan::of({workTableRun(std::move(*shares.rows), QStringLiteral("rpttrplan"), values)});
    }
    case K::Survey: {
        const QString no = s.text(QStringLiteral("tradeno"));
        // The row count is deliberately not tested, as a survey without lines still prints.
        auto rows = surveyFormRows(dbase, no);
        if (!rows)
            return failed();
        QVariantHash values{{QStringLiteral("lcStradeno"), no}, {QStringLiteral("lOpkey"), s.option(QStringLiteral("opkey"))}};
        // The survey's heading also without lines (a blank form of a new survey).
        auto head = dbase.query(QStringLiteral("SELECT planame, salesname, datadate FROM \"TRCK\" WHERE tradeno = ?"),
                                {no.trimmed()});
        // A failed query counts as not found, and the heading fields then stay blank while the
        // print goes on.
        const bool found = head && head->rowCount() > 0;
        values.insert(QStringLiteral("cPlaname"), found ? head->value(0).toString() : QString());
        values.insert(QStringLiteral("cSalesname"), found ? head->value(1).toString() : QString());
        // The date is handled as eight digits, year first: "20240305" is shown as 5 March 2024 in
        // the program's date format. Text of another length, the empty one included, gives a blank
        // date.
        const QString day = found ? head->value(2).toString() : QString();
        values.insert(QStringLiteral("cDatadate"),
                      day.size() == 8 ? qevra::run().dateText(QDate::fromString(day, QStringLiteral("yyyyMMdd"))) : QString());
        const QString layout = chooseLayout(s);
        return output::ReportPlan::of({workTableRun(std::move(*rows), layout, values)});
    }
    case K::Evaluation: {
        // For these two combos the stored code is the entry's own text, so the query gets the
        // item's name, or an empty string for all. Neither is padded, unlike the training kind of
        // the period detail.
        EvaluationSelection sel{from,
                                to,
                                s.text(QStringLiteral("trplan_from")),
                                s.text(QStringLiteral("trplan_to")),
                                s.text(QStringLiteral("dept_from")),
                                s.text(QStringLiteral("dept_to")),
                                comboValue(QStringLiteral("trciname")),
                                comboValue(QStringLiteral("trckname"))};
        // Only a failed read stops this print; an empty result still goes to the layout.
        auto rows = evaluationRows(dbase, sel);
        if (!rows)
            return failed();
        const QVariantHash values{{QStringLiteral("lcBdatadate"), from},      {QStringLiteral("lcEdatadate"), to},
                                  {QStringLiteral("cPeriod"), period(from, to)},
                                  {QStringLiteral("lcBtrplano"), sel.trplanoFrom}, {QStringLiteral("lcEtrplano"), sel.trplanoTo},
                                  {QStringLiteral("lcBdeptno"), sel.deptFrom},  {QStringLiteral("lcEdeptno"), sel.deptTo},
                                  {QStringLiteral("lcTrciname"), sel.trciname}, {QStringLiteral("lcTrckname"), sel.trckname}};
        return output::ReportPlan::of({workTableRun(std::move(*rows), QStringLiteral("rptrplani"), values)});
    }
    }
    // Every case above returns, so this is reached only by a value outside the enumeration.
    return output::ReportPlan::none({}, {});
}

// Gives code outside this source a way to the resource call, since the wrapper itself is static.
void loadTrainingLayouts() { initTrainingResources(); }

// Registers one factory per kind; no window is created until the registry calls it. The kind is
// captured by value because the loop variable is gone by then.
void registerTrainingPrintWindows()
{
    initTrainingResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (K kind : {K::PeriodDetail, K::Plan, K::Record, K::Attendance, K::Survey, K::Evaluation})
        reg.registerWindow(QString::fromLatin1(namesOf(kind).window), [kind](const ui::OpenRequest &r) -> ui::StdForms * {
            // Only these two kinds receive the calling form, matching Load(), which leaves them
            // out of its own initialisation. The driver factory is called anew for each window,
            // and the first argument becomes the starting key.
            const bool called = kind == K::Plan || kind == K::Survey;
            return new TrainingPrintWindow(kind, trainingPrintDriver()(), called ? r.callerForm() : nullptr,
                                           r.args.value(0).toString());
        });
}

} // namespace qevra::talent
