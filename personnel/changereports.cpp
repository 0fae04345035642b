/*
 * Selects change orders from SALESMV and feeds them to two report windows, one for a period and
 * one for formal orders. A window's constructor declares its inputs, a layout rule and a builder.
 * The builder reads the answers into a selection struct, runs the matching row function on the
 * session's database and passes the cursor to workTablePlan with the values for the layout. The
 * input names tie these steps together, as the builder reads each answer back by its text name.
 * registerChangeReports() makes both windows and their adjust windows available by name.
 */
#include "personnel/changereports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/datespan.h"
#include "personnel/codewindows.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>

// The built-in layouts rpsalmv, rpsalmv21 and rpsalmv22.
static void initChangeReportResources() { Q_INIT_RESOURCE(changereports); }

namespace qevra::personnel {

namespace {

using db::Database;

// Only identifiers go through here into the SQL text; the values a clerk enters are bound as
// parameters instead.
QString q(const char *name) { return Database::quote(QString::fromLatin1(name)); }

// A key compared in the sort order of its tag (Big5), as the range choosers pick it.
struct KeyOrder {
    // The two sides of one comparison: the SQL expression for the column and the placeholder text
    // for the bound value. They belong together, since a plain "?" against a converted column
    // could compare in another order.
    QString column, param;
};
KeyOrder keyOrder(const Database &db, const char *field)
{
    // Name and type are all that is filled in; the other members of the column keep their
    // defaults.
    db::Column c;
    c.name = QString::fromLatin1(field);
    c.type = db::FieldType::Character;
    return {db.orderExpression(c, QStringLiteral("m.") + q(field)),
            db.textParameter()};
}

// The order's fields, so that the rows come typed (dates as dates).
QList<db::Column> orderColumns(const Database &db)
{
    // Without a table definition the list is empty, and the query runs with no column types given.
    const auto def = db.tableDef(u"SALESMV");
    return def ? QList<db::Column>(def->fields.begin(), def->fields.end()) : QList<db::Column>();
}

// A text bound as given (a null text would bind as NULL and match nothing).
QString bound(const QString &s) { return QStringLiteral("") + s; }

} // namespace

// Conditions and arguments grow in step, because the placeholders are filled by position. With
// employees E001 to E009, a start of 5 January 2024, no end and category A, the arguments are
// E001, E009, 20240105, A. A new condition must append its value at the same point.
std::optional<db::Cursor> changePeriodRows(db::Database &db, const ChangePeriodSelection &s)
{
    const KeyOrder emp = keyOrder(db, "salesno"), dept = keyOrder(db, "odeptno");
    // The employee bounds apply even when blank: an empty upper bound is compared as empty text
    // and does not leave the range open.
    QStringList where{QStringLiteral("%1 >= %2 AND %1 <= %2").arg(emp.column, emp.param)};
    QVariantList args{bound(cp950::trimRight(s.salesFrom)), bound(cp950::trimRight(s.salesTo))};
    // Dates are stored as yyyyMMdd keys: their text order is their value order.
    if (s.from.isValid()) {
        where << QStringLiteral("m.%1 >= ?").arg(q("tradedate"));
        args << s.from.toString(QStringLiteral("yyyyMMdd"));
    }
    if (s.to.isValid()) {
        where << QStringLiteral("m.%1 <= ?").arg(q("tradedate"));
        args << s.to.toString(QStringLiteral("yyyyMMdd"));
    }
    // A category of blanks alone sets no condition. Otherwise only trailing blanks are cut before
    // the comparison.
    if (!s.tkindno.trimmed().isEmpty()) {
        where << QStringLiteral("m.%1 = ?").arg(q("tkindno"));
        args << cp950::trimRight(s.tkindno);
    }
    // The row id comes last in both orders, so rows with equal keys print in the same sequence on
    // every run.
    const QString order = s.byEmployee
                              ? QStringLiteral("%1, %2, m.%3").arg(emp.column, dept.column, q("_recno"))
                              : QStringLiteral("m.%1, %2, %3, m.%4").arg(q("tradedate"), dept.column, emp.column, q("_recno"));
    return db.query(QStringLiteral("SELECT m.* FROM %1 m WHERE %2 ORDER BY %3")
                        .arg(q("SALESMV"), where.join(QStringLiteral(" AND ")), order),
                    args, orderColumns(db));
}

// A number given makes the category and document number irrelevant, even when they are filled in.
// With all three blank no WHERE is added and the whole table is selected.
std::optional<db::Cursor> changeOrderPrintRows(db::Database &db, const ChangeOrderSelection &s)
{
    // The values need no bound() here: each is added only after its blank test, so a null text
    // does not get this far.
    QStringList where;
    QVariantList args;
    if (!s.tradeno.trimmed().isEmpty()) {
        where << QStringLiteral("m.%1 = ?").arg(q("tradeno"));
        args << cp950::trimRight(s.tradeno);
    } else {
        if (!s.tkindno.trimmed().isEmpty()) {
            where << QStringLiteral("m.%1 = ?").arg(q("tkindno"));
            args << cp950::trimRight(s.tkindno);
        }
        if (!s.docno.trimmed().isEmpty()) {
            where << QStringLiteral("m.%1 = ?").arg(q("docno"));
            args << cp950::trimRight(s.docno);
        }
    }
    QString sql = QStringLiteral("SELECT m.* FROM %1 m").arg(q("SALESMV"));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return db.query(sql + QStringLiteral(" ORDER BY m.%1, m.%2").arg(q("tradedate"), q("_recno")), args, orderColumns(db));
}

// ------------------------------------------------------------------ psalmv

ChangePeriodWindow::ChangePeriodWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("psalmv"), QStringLiteral("期間員工人事調整查詢"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    // Repeated in registerChangeReports(), so a window constructed directly finds its layouts too.
    // The helper stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
    initChangeReportResources();
    using output::ReportInput;
    // The range inputs answer under two names each: "trade" as trade_from and trade_to, "sales" as
    // sales_from and sales_to. Renaming one means changing the builder, and for "trade" also the
    // fillDateSpan call.
    addInputs({ReportInput::dateRange(QStringLiteral("trade"), QStringLiteral("建檔期間 從")),
               ReportInput::employeeRange(QStringLiteral("sales")),
               ReportInput::text(QStringLiteral("tkindno"), QStringLiteral("類　　別")).shows(u"SALESMV", u"tkindno"),
               ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                   {QStringLiteral("依日期"), QStringLiteral("依員工")})});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsalmv"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("SNo data"));
        // Filled by position, so the order must follow the members of ChangePeriodSelection.
        // Options count from 1, which makes 2 the second caption, by employee.
        ChangePeriodSelection sel{s.date(QStringLiteral("trade_from")), s.date(QStringLiteral("trade_to")),
                                  s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                                  s.text(QStringLiteral("tkindno")),    s.option(QStringLiteral("order")) == 2};
        // Read on each build, so the dates follow the mode in force when the report is run.
        const datetext::Mode mode = qevra::run().dateMode();
        // An open bound prints as empty text.
        auto text = [mode](const QDate &d) { return d.isValid() ? datetext::format(d, mode) : QString(); };
        QVariantHash values{{QStringLiteral("lcBdate"), text(sel.from)}, {QStringLiteral("lcEdate"), text(sel.to)}};
        output::ReportPlan plan = workTablePlan(changePeriodRows(data->database(), sel), QStringLiteral("rpsalmv"), values);
        // Only this exact text is replaced, to match the wording used above when there is no
        // session. Other messages from workTablePlan pass through unchanged.
        if (plan.emptyZh == u"S無資料") {
            plan.emptyZh = QStringLiteral("S 查無資料");
            plan.emptyEn = QStringLiteral("SNo data");
        }
        return plan;
    });
}

// The base class received the raw pointer before the member took ownership. Members are destroyed
// before the base, so the driver is already gone when the base destructor runs.
ChangePeriodWindow::~ChangePeriodWindow() = default;

void ChangePeriodWindow::Load() { qevra::run().Init(2); }

void ChangePeriodWindow::openDataEnvironment()
{
    // The base call comes first, so that the data is open when the date span is read from it.
    ReportWindow::openDataEnvironment();
    // The period runs from the earliest to the latest creation date.
    output::fillDateSpan(*this, QStringLiteral("trade"), QStringLiteral("SALESMV"));
}

// ------------------------------------------------------------------ psalmv2

QList<output::ReportInput> orderInputs(const QString &table, const QString &numberCaption, const QString &picker,
                                       const QString &document, const QString &documentCaption)
{
    using output::ReportInput;
    // `document` is both the input's name and the table field that sets its width, so a builder
    // must read the answer under the name it passed in. The addressee and subject have no table
    // field and take a fixed width.
    return {ReportInput::keyBox(QStringLiteral("tradeno"), numberCaption, QString(), QStringLiteral("tradeno"), picker)
                .shows(table, u"tradeno"),
            ReportInput::text(QStringLiteral("tkindno"), QStringLiteral("類　　別")).shows(table, u"tkindno"),
            ReportInput::text(document, documentCaption).shows(table, document),
            ReportInput::text(QStringLiteral("lcTouser"), QStringLiteral("受  文  者")).shows(ui::shownText(200)),
            ReportInput::text(QStringLiteral("lcSubnote"), QStringLiteral("主　　旨")).shows(ui::shownText(200)),
            ReportInput::date(QStringLiteral("ldTodate"), QStringLiteral("發文日期"))};
}

ChangeOrderPrintWindow::ChangeOrderPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("psalmv2"), QStringLiteral("人事異動命令列印處理"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    initChangeReportResources();
    using output::ReportInput;
    addInputs(orderInputs(QStringLiteral("SALESMV"), QStringLiteral("序        號:"), QStringLiteral("seeksalmv"),
                          QStringLiteral("docno"), QStringLiteral("文　　號")));
    addInputs({ReportInput::option(QStringLiteral("lnPtype"), QStringLiteral("報表格式"),
                                   {QStringLiteral("格式一"), QStringLiteral("格式二")})});
    chooseLayout = [](const output::ReportSelection &s) {
        // Any answer other than 2 means the first format. The builder makes the same test for its
        // layout name and lnPtype; the two must stay in agreement.
        return s.option(QStringLiteral("lnPtype")) == 2 ? QStringLiteral("rpsalmv22") : QStringLiteral("rpsalmv21");
    };
    setBuilder([this](const output::ReportSelection &s) {
        const QDate issued = s.date(QStringLiteral("ldTodate"));
        // Checked before the session is asked for, so a missing issue date is refused without
        // running a query.
        if (!issued.isValid())
            return output::ReportPlan::none(QStringLiteral("S 發文日期不可為空白"), QStringLiteral("SThe issue date is required"));
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none({}, {});
        const ChangeOrderSelection sel{s.text(QStringLiteral("tradeno")), s.text(QStringLiteral("tkindno")),
                                       s.text(QStringLiteral("docno"))};
        const int type = s.option(QStringLiteral("lnPtype")) == 2 ? 2 : 1;
        // The three selection values are padded for the layout only: A001 becomes ten characters
        // with six trailing blanks, while `sel` keeps the text as entered for the query. Longer
        // texts are not cut. The issue date goes in as a date, unlike the formatted texts of
        // psalmv.
        const QVariantHash values{{QStringLiteral("lcTouser"), s.text(QStringLiteral("lcTouser"))},
                                  {QStringLiteral("lcSubnote"), s.text(QStringLiteral("lcSubnote"))},
                                  {QStringLiteral("ldTodate"), issued},
                                  {QStringLiteral("lcTradeno"), sel.tradeno.leftJustified(10, u' ')},
                                  {QStringLiteral("lcTkindno"), sel.tkindno.leftJustified(20, u' ')},
                                  {QStringLiteral("lcDocno"), sel.docno.leftJustified(20, u' ')},
                                  {QStringLiteral("lnPtype"), type}};
        output::ReportPlan plan = workTablePlan(changeOrderPrintRows(data->database(), sel),
                                                type == 2 ? QStringLiteral("rpsalmv22") : QStringLiteral("rpsalmv21"), values);
        // Nothing selected: nothing printed, without a message.
        if (plan.count == 0)
            plan.emptyZh.clear();
        return plan;
    });
}

ChangeOrderPrintWindow::~ChangeOrderPrintWindow() = default;

// ------------------------------------------------------------------ registry

namespace {

// scr_psalmv2: a second option group chooses which of the two layouts the
// report option edits.
ui::AdjustSpec orderAdjustSpec()
{
    ui::AdjustSpec s = siteReportAdjust(QStringLiteral("scr_psalmv2"), QStringLiteral("psalmv2"), QStringLiteral("rpsalmv21"));
    s.tune = [](ui::CustomisationWindow &w, const ui::OpenRequest &) {
        // Owned by the window through its parent, so the pointer captured by chooseLayout below
        // stays valid as long as the window does.
        auto *formats = new ui::OpKey(&w);
        formats->setObjectName(QStringLiteral("formats"));
        formats->setCaptions({QStringLiteral("格式一"), QStringLiteral("格式二")});
        formats->setValue(1);
        // Placed directly after the existing options: with those at index 3 the group goes in at
        // 4. If they are not in the layout, indexOf gives -1 and the group lands at the top.
        if (auto *lay = qobject_cast<QBoxLayout *>(w.layout()))
            lay->insertWidget(lay->indexOf(w.options) + 1, formats);
        // The group is read when the layout is asked for, so switching the format later takes
        // effect.
        w.chooseLayout = [formats](const ui::CustomisationWindow &) {
            return formats->value() == 2 ? QStringLiteral("rpsalmv22") : QStringLiteral("rpsalmv21");
        };
    };
    return s;
}

} // namespace

void registerChangeReports()
{
    initChangeReportResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // Each opening builds its own driver, which the window then owns.
    reg.registerWindow(QStringLiteral("psalmv"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new ChangePeriodWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    reg.registerWindow(QStringLiteral("psalmv2"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new ChangeOrderPrintWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
        // Only psalmv2 is linked to the form that opened it; psalmv ignores its request.
        w->takeCaller(r.callerForm());
        return w;
    });
    ui::registerAdjust(siteReportAdjust(QStringLiteral("scr_psalmv"), QStringLiteral("psalmv"), QStringLiteral("rpsalmv")));
    ui::registerAdjust(orderAdjustSpec());
}

} // namespace qevra::personnel
