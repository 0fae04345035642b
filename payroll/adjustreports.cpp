/*
 * Builds the rows of the two salary adjustment reports and the windows that print them. Each
 * window declares its inputs and a builder; on a run the builder calls one of the two row
 * functions and wraps the rows, a layout name and extra values in a report plan. The period report
 * takes its selection from the window's inputs, while the change order report takes its order
 * number from a public run value and its header from the caller's order cursor. A row function
 * that cannot read returns no list, which the builder turns into a message. The registration
 * function at the end makes both windows and their adjust windows known by name.
 */
#include "payroll/adjustreports.h"

#include "personnel/payrules.h"

#include "attendance/employeerange.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/datespan.h"
#include "payroll/reportadjust.h"
#include "payroll/sitemwindow.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <algorithm>
#include <numeric>

namespace qevra::payroll {

namespace {

using db::Database;

QString q(const char *name) { return Database::quote(QString::fromLatin1(name)); }
// Year first and fixed in width, so comparing these texts also compares the dates. An invalid date
// gives an empty text, hence the validity tests before its use.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// A selection that matches nothing gives an empty list; nullopt means that the catalogue or the
// query failed. The error pointer may be null.
std::optional<output::RowList> adjustmentPeriodRows(db::Database &db, const AdjustmentPeriod &p, QString *error)
{
    const auto order = db.tableDef(u"PAYMV"), lines = db.tableDef(u"PAYMVI");
    if (!order || !lines) {
        if (error)
            *error = QStringLiteral("PAYMV, PAYMVI: not in the catalogue");
        return std::nullopt;
    }
    // columns describes the selected expressions by position, so it and select must grow in step.
    // The four line fields come first, then the fields of the order.
    QList<db::Column> columns;
    QStringList select, fields;
    for (const char *f : {"sitemno", "payprice", "newprice", "note1"}) {
        columns << lines->fields[lines->indexOf(QString::fromLatin1(f))];
        select << QStringLiteral("i.") + q(f);
    }
    for (const db::Column &c : order->fields) {
        columns << c;
        select << QStringLiteral("m.") + Database::quote(c.name);
    }
    for (const db::Column &c : columns)
        fields << c.name;
    const db::Column &salesno = order->fields[order->indexOf(u"salesno")];
    // The same expression serves the range test and the ORDER BY, so the employees chosen and
    // their sequence follow one collation.
    const QString key = db.orderExpression(salesno, QStringLiteral("m.") + q("salesno"));
    const QString param = db.orderParameter(salesno);
    // The parameter text is used twice, once for each end of the range, which is why params starts
    // with two values. Every condition added below must append its value at the same time to keep
    // the placeholders matched.
    QStringList where{QStringLiteral("%1 >= %2 AND %1 <= %2").arg(key, param)};
    QVariantList params{attendance::notNull(p.salesFrom.trimmed()), attendance::notNull(p.salesTo.trimmed())};
    // Stored dates are YYYYMMDD text, the empty date ''.
    if (p.from.isValid()) {
        where << QStringLiteral("m.%1 >= ?").arg(q("tradedate"));
        params << dateText(p.from);
    }
    if (p.to.isValid()) {
        where << QStringLiteral("m.%1 <= ?").arg(q("tradedate"));
        params << dateText(p.to);
    }
    // A category or document number selects the whole value only.
    if (!p.tkindno.trimmed().isEmpty()) {
        where << QStringLiteral("m.%1 = ?").arg(q("tkindno"));
        params << p.tkindno.trimmed();
    }
    if (!p.docno.trimmed().isEmpty()) {
        where << QStringLiteral("m.%1 = ?").arg(q("docno"));
        params << p.docno.trimmed();
    }
    // All seven arguments go in with one arg call, so text inserted for one marker is not searched
    // for further markers. The sort is by employee, then stored order, then stored line; sorting
    // by date later relies on this.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 i JOIN %3 m ON m.%4 = i.%4 WHERE %5 ORDER BY %6, m.%7, i.%7")
                            .arg(select.join(QStringLiteral(", ")), q("PAYMVI"), q("PAYMV"), q("tradeno"),
                                 where.join(QStringLiteral(" AND ")), key, q("_recno"));
    std::optional<db::Cursor> c = db.query(sql, params, columns);
    if (!c) {
        if (error)
            *error = QStringLiteral("PAYMV, PAYMVI: ") + db.lastError();
        return std::nullopt;
    }
    // Only row indexes are sorted, not the rows themselves.
    std::vector<int> rows(size_t(c->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    const int dateCol = c->columnIndex(u"tradedate");
    // Stability carries the query's sequence into each day. Rows A on the 5th, A on the 3rd and B
    // on the 3rd come out as A on the 3rd, B on the 3rd, A on the 5th.
    if (!p.byEmployee)   // by date; one day's orders stay in employee order
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return c->rows()[size_t(a)].values[dateCol].toDate() < c->rows()[size_t(b)].values[dateCol].toDate();
        });
    const int typeCol = c->columnIndex(u"nstype");
    // cNstype is declared last because the loop appends the salary type's name after the stored
    // values; the two must stay in the same position.
    output::RowList out(fields + QStringList{QStringLiteral("cNstype")});
    for (int r : rows) {
        QVariantList v = c->rows()[size_t(r)].values;
        v << personnel::salaryTypeName(int(Decimal::fromVariant(v[typeCol]).toLongLong()));
        out.append(std::move(v));
    }
    return out;
}

// The number is trimmed before the lookup, so the blank-padded form the window passes is accepted.
std::optional<output::RowList> changeOrderRows(db::Database &db, const QString &tradeno, int pageLines, QString *error)
{
    std::optional<db::Cursor> c = db.selectTable(u"PAYMVI", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), tradeno.trimmed()}});
    const auto def = db.tableDef(u"PAYMVI");
    if (!c || !def) {
        if (error)
            *error = QStringLiteral("PAYMVI: ") + db.lastError();
        return std::nullopt;
    }
    QStringList fields;
    for (const db::Column &col : def->fields)
        fields << col.name;
    output::RowList out(fields);
    for (c->first(); !c->eof(); c->skip())
        out.append(c->currentRow()->values);
    // Keeps the divisor below at 1 or more when a page size of zero or less is passed.
    const int page = std::max(pageLines, 1);
    // With pages of 15, 17 lines get 15 - 2 = 13 blanks and 15 lines get 15. An order without
    // lines still yields one page of 15 blank rows.
    const int blanks = page - out.rowCount() % page;
    // The parentheses matter: they make a list of that many null values, as wide as the field
    // list, where braces would make a list holding one number.
    for (int i = 0; i < blanks; ++i)
        out.append(QVariantList(fields.size()));
    return out;
}

// ------------------------------------------------------------------ ppaymv

AdjustmentPeriodWindow::AdjustmentPeriodWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("ppaymv"), QStringLiteral("期間員工薪資調整明細表"), driver, parent)
{
    ensurePayrollResources();
    // The input names are the keys that period() and openDataEnvironment() use, so a rename has to
    // be made there too.
    addInputs({output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("異動期間 從")),
               output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
               output::ReportInput::text(QStringLiteral("tkindno"), QStringLiteral("類　　別")).shows(u"PAYMV", u"tkindno"),
               output::ReportInput::text(QStringLiteral("docno"), QStringLiteral("文　　號")).shows(u"PAYMV", u"docno"),
               output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                           {QStringLiteral("依日期"), QStringLiteral("依員工")})});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rppaymv"); };
    setBuilder([this](const output::ReportSelection &s) {
        QString error;
        // Without a session no query is made, and the message appears with no error detail after
        // it.
        std::optional<output::RowList> rows =
            session() ? adjustmentPeriodRows(session()->database(), period(s), &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        output::ReportRun run;
        run.layout = QStringLiteral("rppaymv");
        run.rows = std::make_shared<output::RowList>(std::move(*rows));
        run.values = {{QStringLiteral("nTotpage"), -1}};
        return output::ReportPlan::of({run});
    });
}

AdjustmentPeriod AdjustmentPeriodWindow::period(const output::ReportSelection &s) const
{
    AdjustmentPeriod p;
    s.period(p.from, p.to);
    s.range(QStringLiteral("sales"), p.salesFrom, p.salesTo);
    p.tkindno = s.text(QStringLiteral("tkindno"));
    p.docno = s.text(QStringLiteral("docno"));
    // Choices count from 1 in the sequence they were added, so 2 is the second one, by employee.
    p.byEmployee = s.option(QStringLiteral("order")) == 2;
    return p;
}

void AdjustmentPeriodWindow::openDataEnvironment()
{
    // The base class sets up the data environment first; the date span is filled in after that.
    output::ReportWindow::openDataEnvironment();
    // The period runs from the earliest to the latest change date.
    output::fillDateSpan(*this, QStringLiteral("period"), QStringLiteral("PAYMV"));
}

// ------------------------------------------------------------------ ppaymv2

ChangeOrderWindow::ChangeOrderWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("ppaymv2"), QStringLiteral("薪資異動命令列印處理"), driver, parent)
{
    ensurePayrollResources();
    addInputs({output::ReportInput::keyBox(QStringLiteral("tradeno"), QStringLiteral("序        號"), QStringLiteral("PAYMV"),
                                           QStringLiteral("tradeno"), QStringLiteral("seekpaymv"), 10)});
    // The box is for display only, as the builder takes the number from the public value cTradeno
    // and not from this input.
    if (QWidget *box = input(QStringLiteral("tradeno")))
        box->setEnabled(false);
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rppaymv2"); };
    setBuilder([this](const output::ReportSelection &) {
        const QString tradeno = qevra::run().publicValue(QStringLiteral("cTradeno")).toString().leftJustified(10, u' ');
        db::Database *db = session() ? &session()->database() : nullptr;
        QString error;
        // xpage_line is read when the report is built, so a value set on the window after
        // construction still takes effect.
        std::optional<output::RowList> rows = db ? changeOrderRows(*db, tradeno, xpage_line, &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        output::ReportRun run;
        run.layout = QStringLiteral("rppaymv2");
        run.rows = std::make_shared<output::RowList>(std::move(*rows));
        // The header values from the order window's current order.
        QVariantHash v{{QStringLiteral("nTotpage"), -1}};
        // The lines above were read from the table by cTradeno, but these header values come from
        // the cursor's current row. The cursor must therefore stand on the same order. With no
        // cursor, or one at its end, the header values are left out and the lines still print.
        db::Cursor *order = session() ? session()->cursor(u"paymv_v") : nullptr;
        if (order && !order->eof()) {
            v.insert(QStringLiteral("cSalesno"), order->text(u"salesno"));
            v.insert(QStringLiteral("cDocno"), order->text(u"docno"));
            v.insert(QStringLiteral("cOdtname"), order->text(u"odtname"));
            v.insert(QStringLiteral("cNdtname"), order->text(u"ndtname"));
            v.insert(QStringLiteral("cOpos"), order->text(u"opos"));
            v.insert(QStringLiteral("cNpos"), order->text(u"npos"));
            v.insert(QStringLiteral("dAtvdate"), order->value(u"atvdate"));
            QString name;
            QDate start;
            // db cannot be null here, since rows were obtained through it. If the employee is not
            // found, the name stays empty and the start date null, and both are still passed to
            // the layout.
            if (auto e = db->selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), order->text(u"salesno")}});
                e && e->rowCount() > 0) {
                e->first();
                name = e->text(u"salesname");
                start = e->value(u"startdate").toDate();
            }
            v.insert(QStringLiteral("cSalesname"), name);
            v.insert(QStringLiteral("dStartdate"), start);
        }
        run.values = v;
        return output::ReportPlan::of({run});
    });
}

// ------------------------------------------------------------------ registration

void registerAdjustmentReportWindows()
{
    // Each opening creates a new window with the shared payroll report driver; only the change
    // order window needs to know its caller.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("ppaymv"), [](const ui::OpenRequest &) {
        return new AdjustmentPeriodWindow(payrollReportDriver()());
    });
    reg.registerWindow(QStringLiteral("ppaymv2"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new ChangeOrderWindow(payrollReportDriver()());
        w->takeCaller(r.callerForm());   // the order window's data and rights
        return w;
    });
    // Ties an adjust window to its report window and layout. The layout names must match the ones
    // the builders above put into their runs.
    registerReportAdjust(QStringLiteral("scr_ppaymv"), QStringLiteral("ppaymv"), QStringLiteral("rppaymv"));
    registerReportAdjust(QStringLiteral("scr_ppaymv2"), QStringLiteral("ppaymv2"), QStringLiteral("rppaymv2"));
}

} // namespace qevra::payroll
