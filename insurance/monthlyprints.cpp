/*
 * Drives eight premium and pension reports through one window class, told apart by MonthlyPrint.
 * The constructor lays out the inputs of the kind and sets the rule that picks its layout;
 * initWindowSet then fills opening values from the work date and from the data on file; plan turns
 * the user's selection into rows and a report plan. Inputs are looked up by name in all three
 * steps, so a renamed input has to be changed in each. The last part registers the windows, along
 * with adjust windows that edit the same layouts.
 */
#include "insurance/monthlyprints.h"

#include "database/database.h"
#include "database/session.h"
#include "insurance/gradeprints.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "insurance/selectwindow.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>
#include <QEvent>
#include <algorithm>
#include <QLineEdit>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function and cannot be used
// inside one. Both the constructor and the registration call it, so the resources are there
// whichever comes first; repeated calls do no harm.
static void initMonthlyResources() { Q_INIT_RESOURCE(insurance); }

namespace qevra::insurance {

namespace {
using output::ReportInput;

// One department, read back as the text "dept". The windows that take a span use departmentRange
// instead, which is read back as a range under the same name, so a window can hold one or the
// other but not both.
ReportInput department()
{
    return ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                               QStringLiteral("deptno"), QStringLiteral("seekdept"));
}

// 1 in service, 2 left, 3 all.
ReportInput staffKind()
{
    return ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料型態"),
                               {QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部")});
}

// The name serves twice: the window is registered under it, and the constructor derives the
// default layout from it by putting an r in front, as in pinsu and rpinsu. Changing a name here
// therefore also changes the layout that is looked for.
QString nameOf(MonthlyPrint k)
{
    switch (k) {
    case MonthlyPrint::Labour: return QStringLiteral("plaborm");
    case MonthlyPrint::Health: return QStringLiteral("phealthm");
    case MonthlyPrint::Period: return QStringLiteral("pinsu");
    case MonthlyPrint::Year: return QStringLiteral("pyinsu");
    case MonthlyPrint::Certificate: return QStringLiteral("pinsudoc");
    case MonthlyPrint::Contribution: return QStringLiteral("psalretdi");
    case MonthlyPrint::PensionMonths: return QStringLiteral("pretlabm");
    case MonthlyPrint::BasicData: return QStringLiteral("pinsubas");
    }
    return {};
}

QString captionOf(MonthlyPrint k)
{
    switch (k) {
    case MonthlyPrint::Labour: return QStringLiteral("當月勞保扣繳清冊");
    case MonthlyPrint::Health: return QStringLiteral("當月健保扣繳清冊");
    case MonthlyPrint::Period: return QStringLiteral("期間勞健保費表");
    case MonthlyPrint::Year: return QStringLiteral("年度員工勞/健保保費統計列印");
    case MonthlyPrint::Certificate: return QStringLiteral("勞健保繳費證明書列印");
    case MonthlyPrint::Contribution: return QStringLiteral("員工勞退提撥表列印");
    case MonthlyPrint::PensionMonths: return QStringLiteral("期間員工勞退提撥明細表");
    case MonthlyPrint::BasicData: return QStringLiteral("勞健保基本資料查詢");
    }
    return {};
}

// The run's work date. The default years, the date handed to the staff lists and the issue date of
// the certificates all go by it.
QDate today() { return run().workDate(); }

// The year as typed in the run's date mode: Taiwan-era in the era mode.
int currentYear() { return run().dateMode() == datetext::Mode::TaiwanEra ? today().year() - datetext::kEraOffset : today().year(); }

// Wraps one row list and its layout into a plan with a single report. The values are what the
// layout can refer to by name; nTotpage is set here last, so a caller's own entry of that name
// would be replaced.
output::ReportPlan onRows(std::shared_ptr<output::RowList> rows, const QString &layout, QVariantHash values = {})
{
    output::ReportRun r;
    r.layout = layout;
    r.rows = std::move(rows);
    values.insert(QStringLiteral("nTotpage"), -1);
    r.values = values;
    return output::ReportPlan::of({r});
}
} // namespace

// Each case adds the inputs that plan later reads for the same kind. The ranges made by
// departmentRange, employeeRange and jobGradeRange are read back there as dept, emp and job;
// option groups count from 1 in the order of their captions.
MonthlyPrintWindow::MonthlyPrintWindow(MonthlyPrint kind, QWidget *parent)
    : output::ReportWindow(nameOf(kind), captionOf(kind), gradePrintDriver()(), parent), m_kind(kind)
{
    initMonthlyResources();
    switch (kind) {
    case MonthlyPrint::Labour:
    case MonthlyPrint::Health:
        addInputs({ReportInput::departmentRange(),
                   ReportInput::month(QStringLiteral("month"), QStringLiteral("薪資年月")),
                   ReportInput::employeeRange()});
        if (kind == MonthlyPrint::Health)
            addInputs({ReportInput::check(QStringLiteral("labour"), QStringLiteral("加入勞保"))});
        break;
    case MonthlyPrint::Period:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
                   ReportInput::employeeRange(),
                   department(),
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                       {QStringLiteral("依日期"), QStringLiteral("依員工")})});
        break;
    case MonthlyPrint::Year:
        addInputs({ReportInput::employeeRange(),
                   ReportInput::text(QStringLiteral("year"), QStringLiteral("年        度")).shows(ui::shownNumber(4)),
                   ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料類別"),
                                       {QStringLiteral("勞保保費"), QStringLiteral("健保保費")}),
                   department()});
        // Lets eventFilter see the focus enter this box. The certificate window has a year box
        // too, but it is not watched and keeps what was typed.
        input(QStringLiteral("year"))->installEventFilter(this);
        break;
    case MonthlyPrint::Certificate:
        addInputs({ReportInput::option(QStringLiteral("dtype"), QStringLiteral("查詢區間"),
                                       {QStringLiteral("年度"), QStringLiteral("處理日期")}),
                   ReportInput::text(QStringLiteral("year"), QStringLiteral("年        度")).shows(ui::shownNumber(4)),
                   ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("處理日期 從")),
                   ReportInput::employeeRange(),
                   department(),
                   ReportInput::option(QStringLiteral("layout"), QStringLiteral("報表格式"),
                                       {QStringLiteral("勞保"), QStringLiteral("健保"), QStringLiteral("全部")})});
        // "年度" opens the year and closes the dates; "處理日期" the reverse.
        if (auto *dtype = qobject_cast<ui::OpKey *>(input(QStringLiteral("dtype")))) {
            // Exactly one of the two inputs is open at a time, and anything other than option 2
            // counts as the year, as it does in plan.
            auto period = [this](int v) {
                input(QStringLiteral("year"))->setEnabled(v != 2);
                input(QStringLiteral("period"))->setEnabled(v == 2);
            };
            connect(dtype, &ui::OpKey::valueChanged, this, period);
            // Sets the opening state by hand, since the signal comes only with a change of the
            // value.
            period(1);
        }
        break;
    case MonthlyPrint::Contribution:
        addInputs({ReportInput::employeeRange(),
                   staffKind(),
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                       {QStringLiteral("依部門"), QStringLiteral("依員工代號"), QStringLiteral("依到職日"),
                                        QStringLiteral("依職等"), QStringLiteral("依年資")}),
                   ReportInput::check(QStringLiteral("subtotal"), QStringLiteral("依部門小計")),
                   ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2)),
                   ReportInput::dateRange(QStringLiteral("born"), QStringLiteral("出生日期 從")),
                   ReportInput::departmentRange(),
                   ReportInput::jobGradeRange()});
        // Subtotals by department make sense only when the rows are ordered by department, which
        // is option 1. Hiding the box does not untick it, so the layout rule below tests the order
        // as well as the tick.
        if (auto *order = qobject_cast<ui::OpKey *>(input(QStringLiteral("order"))))
            connect(order, &ui::OpKey::valueChanged, this, [this](int v) {
                if (QWidget *box = input(QStringLiteral("subtotal"))) {
                    box->setVisible(v == 1);
                    box->setEnabled(v == 1);
                }
            });
        break;
    case MonthlyPrint::PensionMonths:
        addInputs({ReportInput::departmentRange(),
                   ReportInput::employeeRange(),
                   ReportInput::textRange(QStringLiteral("month"), QStringLiteral("薪資月份 從")).shows(u"HLT", u"pmonth"),
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("小計方式"),
                                       {QStringLiteral("依部門"), QStringLiteral("依員工")})});
        break;
    case MonthlyPrint::BasicData:
        addInputs({ReportInput::employeeRange(),
                   ReportInput::departmentRange(),
                   ReportInput::jobGradeRange(),
                   ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2)),
                   staffKind(),
                   ReportInput::check(QStringLiteral("subtotal"), QStringLiteral("依部門小計"))});
        break;
    }
    // Picks the layout from the selection, for the kinds that have more than one. The rule is
    // stored and not evaluated here, because the user can still change the inputs until the report
    // is made.
    if (kind == MonthlyPrint::Health)
        chooseLayout = [](const output::ReportSelection &s) {
            return s.checked(QStringLiteral("labour")) ? QStringLiteral("rphealthm2") : QStringLiteral("rphealthm");
        };
    else if (kind == MonthlyPrint::BasicData)
        chooseLayout = [](const output::ReportSelection &s) {
            return s.checked(QStringLiteral("subtotal")) ? QStringLiteral("rpinsubas2") : QStringLiteral("rpinsubas");
        };
    else if (kind == MonthlyPrint::Contribution)
        chooseLayout = [](const output::ReportSelection &s) {
            // Both conditions are needed: a box ticked earlier and then hidden by another order
            // must not bring up the subtotal layout.
            return s.option(QStringLiteral("order")) == 1 && s.checked(QStringLiteral("subtotal")) ? QStringLiteral("rpsalretdi2")
                                                                                                  : QStringLiteral("rpsalretdi");
        };
    else if (kind == MonthlyPrint::Certificate)
        chooseLayout = [](const output::ReportSelection &s) {
            const int o = s.option(QStringLiteral("layout"));
            // Follows the caption order labour, health, both. Option 1 and any unexpected value
            // give the labour layout.
            return o == 2 ? QStringLiteral("rpinsudoc2") : o == 3 ? QStringLiteral("rpinsudoc") : QStringLiteral("rpinsudoc1");
        };
    else
        chooseLayout = [kind](const output::ReportSelection &) { return QStringLiteral("r") + nameOf(kind); };
    // The builder passes the selection on to plan, which does the reading and chooses the messages
    // for an empty result.
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void MonthlyPrintWindow::Load() { qevra::run().Init(2); }

namespace {

// The range's boxes set to the first and the last value of table's field on
// file: dates (blanks left out) in the date mode, or 8-character keys.
void fillFromFile(ui::PChoiceX *range, db::Database &db, const char *table, const char *field, bool dates)
{
    // A null range means the input is absent or of another type; there is then nothing to fill.
    if (!range)
        return;
    const QString f = QString::fromLatin1(field);
    // Table and field are put into the statement as text, so callers should pass fixed names, as
    // those below do. Leaving out blank dates matters for the minimum: empty text sorts before any
    // date and would otherwise be the result.
    const QString sql = QStringLiteral("SELECT MIN(%1) AS a, MAX(%1) AS b FROM %2").arg(f, db::Database::quote(QString::fromLatin1(table)))
                        + (dates ? QStringLiteral(" WHERE %1 <> ''").arg(f) : QString());
    const db::FieldType type = dates ? db::FieldType::Date : db::FieldType::Character;
    const auto c = db.query(sql, {}, {gridColumn("a", type, 8, 0), gridColumn("b", type, 8, 0)});
    // A failed read leaves the boxes as they were and shows no message, as these are only opening
    // values.
    if (!c || !c->rowCount())
        return;
    // Column 0 holds the lowest value and goes to the first box, column 1 the highest to the last.
    // Dates are written in the run's date mode, so the user sees them in the form used for typing;
    // month keys are shown as stored.
    for (const auto &[box, at] : {std::pair{range->xbeginno, 0}, std::pair{range->xendno, 1}})
        box->setText(dates ? datetext::format(c->value(at).toDate(), qevra::run().dateMode()) : c->value(at).toString());
}

} // namespace

// Sets the opening values of the inputs. The base class runs first, so that what is set here is
// not overwritten by it. Without a data session the method stops early, and the boxes that need no
// data, such as the year, are left alone as well.
void MonthlyPrintWindow::initWindowSet(const OpenArgs &args)
{
    ReportWindow::initWindowSet(args);
    db::DataSession *data = session();
    if (!data)
        return;
    if (m_kind == MonthlyPrint::Period) {
        // The earliest and the latest pay date on file.
        fillFromFile(qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period"))), data->database(), "PAY", "tradedate", true);
    }
    if (m_kind == MonthlyPrint::Year || m_kind == MonthlyPrint::Certificate)
        if (auto *year = qobject_cast<QLineEdit *>(input(QStringLiteral("year"))))
            year->setText(QString::number(currentYear()));
    if (m_kind == MonthlyPrint::Contribution || m_kind == MonthlyPrint::BasicData) {
        // No seniority or birth-date filter at first; departments and job grades from blank.
        if (auto *years = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("years")))) {
            // The zeros are what plan would also read from empty boxes, since text that is not a
            // number converts to 0 there.
            years->xbeginno->setText(QStringLiteral("0"));
            years->xendno->setText(QStringLiteral("0"));
        }
        // The basic-data window has no birth-date input; the cast then gives null and the step is
        // skipped. That lets both kinds share this block.
        if (auto *born = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("born")))) {
            born->xbeginno->clear();
            born->xendno->clear();
        }
        // Only the lower box is cleared; the upper one keeps what the base class gave it.
        for (const char *r : {"dept", "job"})
            if (auto *w = qobject_cast<output::PChoiceW *>(input(QString::fromLatin1(r))))
                w->xbeginno->clear();
    }
    if (m_kind == MonthlyPrint::PensionMonths) {
        if (auto *w = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
            w->xbeginno->clear();
        // The lowest and the highest month key on file.
        fillFromFile(qobject_cast<ui::PChoiceX *>(input(QStringLiteral("month"))), data->database(), "HLT", "pmonth", false);
    }
    if (m_kind == MonthlyPrint::Certificate) {
        // The earliest and the latest processing date of the records.
        fillFromFile(qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period"))), data->database(), "HLT", "datadate", true);
    }
}

// Puts the current year back each time the focus enters the year box of the yearly report, so a
// year typed earlier is replaced when the user returns to it. The event is then handed to the base
// class and not swallowed, as the box still needs it to take the focus.
bool MonthlyPrintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_kind == MonthlyPrint::Year && watched == input(QStringLiteral("year")) && event->type() == QEvent::FocusIn)
        if (auto *year = qobject_cast<QLineEdit *>(watched))
            year->setText(QString::number(currentYear()));
    return ReportWindow::eventFilter(watched, event);
}

// Turns the selection into a report plan, one case per kind. Each case fills a selection struct,
// has the rows read and ends in one of three ways: a read failure is reported, an empty result may
// give a message, and otherwise the rows go to a layout. Nothing in the window is changed, so the
// method can run again for the same selection.
output::ReportPlan MonthlyPrintWindow::plan(const output::ReportSelection &s) const
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("S無資料"));
    db::Database &db = data->database();
    QString err;
    // Captures err by reference, so err has to be filled before the call. The failure has been
    // reported by then, which is why the plan it returns carries empty texts.
    auto failed = [&] {
        ui::reportReadFailure(err);
        return output::ReportPlan::none({}, {});
    };
    // The employees of the contribution and basic-data lists.
    auto readStaff = [&](EmployeeSelection &e) {
        s.range(QStringLiteral("emp"), e.salesFrom, e.salesTo);
        s.range(QStringLiteral("dept"), e.deptFrom, e.deptTo);
        s.range(QStringLiteral("job"), e.jobFrom, e.jobTo);
        // The clamp keeps the kind within 1 to 3 even if no option is set, so the label lookup by
        // kind - 1 further down stays inside its list.
        e.kind = std::clamp(s.option(QStringLiteral("kind")), 1, 3);
        e.yearsFrom = s.text(QStringLiteral("years_from")).trimmed().toInt();
        e.yearsTo = s.text(QStringLiteral("years_to")).trimmed().toInt();
        e.recomputeSeniority = getmark(289, 1) == QLatin1String("1");
        e.today = today();
    };
    switch (m_kind) {
    case MonthlyPrint::Labour:
    // Labour and health share the same rows; they differ in the layout and in the wording of the
    // empty message, which repeats the month as typed so that a mistyped key is easy to spot.
    case MonthlyPrint::Health: {
        WithholdingSelection w;
        w.month = s.text(QStringLiteral("month"));
        s.range(QStringLiteral("dept"), w.deptFrom, w.deptTo);
        s.range(QStringLiteral("emp"), w.salesFrom, w.salesTo);
        auto rows = withholdingRows(db, w, &err);
        // A null list is a failed read and an empty one is a month without records; the two must
        // be told apart before the row count is taken.
        if (!rows)
            return failed();
        if (rows->rowCount() == 0) {
            const QString text = QStringLiteral("s無") + w.month.trimmed()
                               + (m_kind == MonthlyPrint::Labour ? QStringLiteral("月份的勞保費用資料") : QStringLiteral("月份的健保費用資料"));
            return output::ReportPlan::none(text, text);
        }
        return onRows(rows, chooseLayout(s));
    }
    case MonthlyPrint::Period: {
        PeriodSelection p;
        s.period(p.from, p.to);
        s.range(QStringLiteral("emp"), p.salesFrom, p.salesTo);
        p.deptno = s.text(QStringLiteral("dept"));
        // Anything but option 2 means by date, so an unset option falls back to the first choice.
        p.byDate = s.option(QStringLiteral("order")) != 2;
        p.dateMode = qevra::run().dateMode();
        auto rows = periodPremiumRows(db, p, PremiumCodes::fromFlags(), &err);
        if (!rows)
            return failed();
        return onRows(rows, QStringLiteral("rpinsu"));
    }
    case MonthlyPrint::Year: {
        YearSelection y;
        // Taken as typed, in the run's date mode; yearPremiumRows converts it where it needs the
        // Gregorian year. Text that is not a number gives 0.
        y.year = s.text(QStringLiteral("year")).trimmed().toInt();
        s.range(QStringLiteral("emp"), y.salesFrom, y.salesTo);
        y.deptno = s.text(QStringLiteral("dept"));
        y.health = s.option(QStringLiteral("kind")) == 2;
        y.byPayDate = getmark(248, 1) == QLatin1String("0");
        y.dateMode = qevra::run().dateMode();
        auto rows = yearPremiumRows(db, y, PremiumCodes::fromFlags(), &err);
        if (!rows)
            return failed();
        // The layout gets the premium's name and the year as text. The year is the typed one, so
        // the heading shows a Taiwan-era year in that mode.
        return onRows(rows, QStringLiteral("rpyinsu"),
                      {{QStringLiteral("cPtype"), y.health ? QStringLiteral("健保保費") : QStringLiteral("勞保保費")},
                       {QStringLiteral("cYear"), QString::number(y.year)}});
    }
    case MonthlyPrint::Certificate: {
        CertificateSelection c;
        // Both the year and the dates are handed over, although the window opens only one of them;
        // this flag tells which one counts.
        c.byYear = s.option(QStringLiteral("dtype")) != 2;
        c.year = s.text(QStringLiteral("year")).trimmed().toInt();
        s.period(c.from, c.to);
        s.range(QStringLiteral("emp"), c.salesFrom, c.salesTo);
        c.deptno = s.text(QStringLiteral("dept"));
        // Held by a shared pointer because the lazy plan below outlives this call: its function
        // keeps a copy of the pointer, and with it the loaded certificates.
        auto load = std::make_shared<CertificateLoad>(Certificates::load(db, c));
        if (!load->error.isEmpty()) {
            err = load->error;
            return failed();
        }
        if (load->certificates.empty())
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
        // Layout, name, issue date and mode are fixed once here and copied into the function, so
        // all certificates of a run agree even if a setting changes while they are being made.
        const QString layout = chooseLayout(s), boss = get2mark(40, 20).trimmed();
        const QDate issued = today();
        const datetext::Mode mode = qevra::run().dateMode();
        // One report an employee, made when its turn comes.
        return output::ReportPlan::lazy(int(load->certificates.size()), [load, layout, boss, issued, mode, c](int i) {
            return Certificates::run(load->certificates[size_t(i)], layout, boss, issued, mode, c);
        });
    }
    case MonthlyPrint::Contribution: {
        // The labels follow the option numbers, which start at 1, hence the lookups with kind - 1
        // and order - 1. Order 3, for example, reads index 2, the hire-date label.
        static const QStringList kinds{QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部員工")};
        static const QStringList orders{QStringLiteral("依部門"), QStringLiteral("依員工代號"), QStringLiteral("依到職日"),
                                        QStringLiteral("依職等"), QStringLiteral("依年資")};
        ContributionSelection c;
        readStaff(c);
        c.order = std::clamp(s.option(QStringLiteral("order")), 1, 5);
        c.bornFrom = s.date(QStringLiteral("born_from"));
        c.bornTo = s.date(QStringLiteral("born_to"));
        c.newRate = Decimal::fromString(get2mark(366, 5).trimmed());
        c.oldRate = Decimal::fromString(get2mark(134, 5).trimmed());
        // A rate setting that is blank or not a number falls back to a default Decimal, so an
        // invalid value does not get into the calculation.
        if (!c.newRate.isValid())
            c.newRate = Decimal();
        if (!c.oldRate.isValid())
            c.oldRate = Decimal();
        auto rows = contributionRows(db, c, &err);
        if (!rows)
            return failed();
        return onRows(rows, chooseLayout(s),
                      {{QStringLiteral("lcPtype"), kinds.value(c.kind - 1)}, {QStringLiteral("lcStype"), orders.value(c.order - 1)}});
    }
    case MonthlyPrint::BasicData: {
        BasicDataSelection b;
        readStaff(b);
        b.byDepartment = s.checked(QStringLiteral("subtotal"));
        b.dependantCap = get2mark(80, 1);
        // This reader returns its error inside the result and not through a pointer, so it is
        // copied to err before failed() runs. The values it delivers go to the layout along with
        // the rows.
        BasicData d = basicDataRows(db, b);
        if (!d.error.isEmpty()) {
            err = d.error;
            return failed();
        }
        return onRows(d.rows, chooseLayout(s), d.values);
    }
    case MonthlyPrint::PensionMonths: {
        PensionMonthSelection m;
        s.range(QStringLiteral("month"), m.monthFrom, m.monthTo);
        s.range(QStringLiteral("dept"), m.deptFrom, m.deptTo);
        s.range(QStringLiteral("emp"), m.salesFrom, m.salesTo);
        // Decides the grouping of the rows only; the layout is the same for both choices.
        m.byDepartment = s.option(QStringLiteral("order")) != 2;
        auto rows = pensionMonthRows(db, m, &err);
        if (!rows)
            return failed();
        // The message names both ends of the month range, as typed or as filled in from the file
        // when the window opened.
        if (rows->rowCount() == 0) {
            const QString text = QStringLiteral("s無") + m.monthFrom.trimmed() + QStringLiteral("月至") + m.monthTo.trimmed()
                               + QStringLiteral("月的勞退提撥資料");
            return output::ReportPlan::none(text, text);
        }
        return onRows(rows, QStringLiteral("rpretlabm"));
    }
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return output::ReportPlan::none({}, {});
}

namespace {

// An adjust window's own choice, below its options.
void addAdjustChoice(ui::CustomisationWindow &w, QWidget *choice)
{
    // Places the widget directly after the options. If the options are not in this layout, indexOf
    // gives -1 and the widget lands at position 0, the top. A window whose layout is not a box
    // layout gets no placement at all.
    if (auto *lay = qobject_cast<QBoxLayout *>(w.layout()))
        lay->insertWidget(lay->indexOf(w.options) + 1, choice);
}

// The check box "labourbox" chooses the layout the report option edits.
ui::AdjustSpec checkedAdjust(const QString &name, const QString &title, const QString &print, const QString &caption,
                             const QString &layout, const QString &checkedLayout)
{
    // The function runs later, when the window is set up, so it copies the texts and does not
    // refer to the parameters. The box belongs to the window, and the layout rule reads its state
    // at the time it is asked.
    return {.name = name, .title = title, .report = print, .tune = [=](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                auto *box = new ui::ChkBox(&w);
                box->setObjectName(QStringLiteral("labourbox"));
                box->setText(caption);
                addAdjustChoice(w, box);
                w.chooseLayout = [box, layout, checkedLayout](const ui::CustomisationWindow &) {
                    return box->isChecked() ? checkedLayout : layout;
                };
            }};
}

// The option group "layoutchoice": the layout of the option chosen (the first by default).
ui::AdjustSpec choiceAdjust(const QString &name, const QString &print, const QStringList &captions, const QStringList &layouts)
{
    // Captions and layouts must be listed in the same order, because the chosen number is the only
    // link between them.
    return {.name = name, .report = print, .tune = [=](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                auto *choice = new ui::OpKey(&w);
                choice->setObjectName(QStringLiteral("layoutchoice"));
                choice->setCaptions(captions);
                choice->setValue(1);
                addAdjustChoice(w, choice);
                w.chooseLayout = [choice, layouts](const ui::CustomisationWindow &) {
                    const int o = choice->value();
                    // Option 2 gives index 1, the second layout; a value of 0 or beyond the list
                    // gives the first. With an empty list the result is an empty name.
                    return layouts.value(o >= 1 && o <= layouts.size() ? o - 1 : 0);
                };
            }};
}

} // namespace

// Makes the report windows and their adjust windows known to the registry by name. A window is
// created only when its name is opened; the kind is captured by value, since the loop variable is
// gone by then.
void registerMonthlyPrints()
{
    initMonthlyResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (MonthlyPrint k : {MonthlyPrint::Labour, MonthlyPrint::Health, MonthlyPrint::Period, MonthlyPrint::Year,
                           MonthlyPrint::Certificate, MonthlyPrint::Contribution, MonthlyPrint::PensionMonths,
                           MonthlyPrint::BasicData})
        reg.registerWindow(nameOf(k), [k](const ui::OpenRequest &) { return new MonthlyPrintWindow(k); });
    // The adjust windows: the layout, screen and export options of the report form.
    struct Plain {
        const char *name, *print, *layout;
    };
    // These reports have a single layout and no title of their own here, so three names are enough
    // to describe each.
    for (const Plain &a : {Plain{"scr_plaborm", "plaborm", "rplaborm"}, Plain{"scr_pretlabm", "pretlabm", "rpretlabm"},
                           Plain{"scr_pyinsu", "pyinsu", "rpyinsu"}})
        ui::registerAdjust({.name = QString::fromLatin1(a.name), .report = QString::fromLatin1(a.print),
                            .layout = QString::fromLatin1(a.layout)});
    ui::registerAdjust({.name = QStringLiteral("scr_pinsu"), .title = QStringLiteral("期間勞健保費表調整劃面"),
                        .report = QStringLiteral("pinsu"), .layout = QStringLiteral("rpinsu")});
    // The unticked layout comes first and the ticked one second, in line with the report window,
    // where the same tick leads to rphealthm2.
    ui::registerAdjust(checkedAdjust(QStringLiteral("scr_phealthm"), QString(), QStringLiteral("phealthm"),
                                     QStringLiteral("加入勞保"), QStringLiteral("rphealthm"), QStringLiteral("rphealthm2")));
    ui::registerAdjust(checkedAdjust(QStringLiteral("scr_pinsubas"), QStringLiteral("勞健保基本資料表調整劃面"),
                                     QStringLiteral("pinsubas"), QStringLiteral("依部門小計"), QStringLiteral("rpinsubas"),
                                     QStringLiteral("rpinsubas2")));
    // Same order as the layout option of the certificate window, so option 2 edits the health
    // layout in both places.
    ui::registerAdjust(choiceAdjust(QStringLiteral("scr_pinsudoc"), QStringLiteral("pinsudoc"),
                                    {QStringLiteral("勞保"), QStringLiteral("健保"), QStringLiteral("全部")},
                                    {QStringLiteral("rpinsudoc1"), QStringLiteral("rpinsudoc2"), QStringLiteral("rpinsudoc")}));
    // The report window needs an order and a tick to reach the subtotal layout; here the two
    // layouts are offered directly.
    ui::registerAdjust(choiceAdjust(QStringLiteral("scr_psalretdi"), QStringLiteral("psalretdi"),
                                    {QStringLiteral("無小計"), QStringLiteral("有小計")},
                                    {QStringLiteral("rpsalretdi"), QStringLiteral("rpsalretdi2")}));
}
} // namespace qevra::insurance
