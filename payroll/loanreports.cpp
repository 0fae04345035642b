/*
 * Reads the advance or repayment lines of a period from the database and feeds them to a report
 * window. One boolean picks the advance or the repayment side throughout: table, window name,
 * titles and layout. When the report is built, the window's inputs become a LoanPeriod,
 * loanPeriodRows turns that into one joined statement and sorts and thins the result, and the
 * builder packs the rows with the chosen bounds into a single report run. The same bounds go into
 * the query and into the values handed to the layout. Registration hangs both variants and their
 * adjust windows on the window registry.
 */
#include "payroll/loanreports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/datespan.h"
#include "payroll/sitemwindow.h"
#include "payroll/readfields.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <algorithm>
#include <mutex>
#include <numeric>

// Q_INIT_RESOURCE declares a function at the point of use and cannot be used inside a namespace,
// so this wrapper stays at global scope, outside qevra::payroll.
static void initLoanResources() { Q_INIT_RESOURCE(loans); }

namespace qevra::payroll {

namespace {
using db::Database;
QString q(const QString &name) { return Database::quote(name); }
// Replaces a null string by an empty one, so that a blank range box is compared as text; in SQL a
// comparison with NULL is true for no row.
QString notNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
} // namespace

// Reached from the window's constructor and also handed to the adjust windows, so it may run many
// times; the once flag lets the registration happen a single time, whichever comes first.
void ensureLoanResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initLoanResources(); });
}

std::optional<output::RowList> loanPeriodRows(db::Database &db, const LoanPeriod &p, QString *error)
{
    const QString table = p.repayments ? QStringLiteral("SABKITEM") : QStringLiteral("SABWITEM");
    const auto lines = db.tableDef(table), sales = db.tableDef(u"SALES"), bitem = db.tableDef(u"BITEM"),
               dept = db.tableDef(u"DEPT");
    // The column positions further down are used without a test, so the four table definitions
    // must be there before any SQL is put together.
    if (!lines || !sales || !bitem || !dept) {
        if (error)
            *error = table + QStringLiteral(", SALES, BITEM, DEPT: not in the catalogue");
        return std::nullopt;
    }
    // The list of selected expressions and the list of column definitions must stay in step, since
    // the definitions are passed to the query to describe its result. The row id comes first in
    // the select and has no entry in the columns.
    readfields::JoinedSelect joined;
    joined.select << QStringLiteral("l.\"_recno\" AS \"_recno\"");
    joined.all(*lines, "l");
    joined.add(*sales, "s", "salesname");
    joined.add(*sales, "s", "deptno");
    joined.add(*bitem, "b", "bitemname");
    // The department's own fields, those the line does not name already.
    for (const db::Column &c : dept->fields) {
        // The employee's deptno is already selected from SALES. A department field sharing a name
        // with a line field would make lookups by name ambiguous, so the line's own field wins.
        if (c.name == u"deptno" || lines->indexOf(c.name) >= 0)
            continue;
        joined.columns << c;
        joined.select << QStringLiteral("d.") + q(c.name);
    }
    const db::Column &salesno = lines->fields[lines->indexOf(u"salesno")];
    const db::Column &deptno = sales->fields[sales->indexOf(u"deptno")];
    const QString param = db.textParameter();
    const QString ekey = db.orderExpression(salesno, QStringLiteral("l.") + q(QStringLiteral("salesno")));
    const QString dkey = db.orderExpression(deptno, QStringLiteral("s.") + q(QStringLiteral("deptno")));
    // The first arg call fills %1 to %8 and the second %9 to %12, with the parameter mark %10 used
    // four times. The six marks are bound in order: two dates, two employee bounds, two department
    // bounds. SALES is joined inwardly, so a line whose employee is not on file drops out; a
    // missing subject or department leaves the line in with those fields empty.
    QString sql = QStringLiteral("SELECT %1 FROM %2 l JOIN %3 s ON %4 "
                                 "LEFT JOIN %5 b ON %6 LEFT JOIN %7 d ON %8 "
                                 "WHERE l.tradedate >= ? AND l.tradedate <= ? AND %9 >= %10 AND %9 <= %10 AND %11 >= %10 AND %11 <= %10 "
                                 "ORDER BY l.tradeno, l.%12")
                      .arg(joined.select.join(u", "), q(table), q(QStringLiteral("SALES")),
                           db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")), q(QStringLiteral("BITEM")),
                           db.sameCode(QStringLiteral("b.bitemno"), QStringLiteral("l.bitemno")), q(QStringLiteral("DEPT")),
                           db.sameCode(QStringLiteral("d.deptno"), QStringLiteral("s.deptno")))
                      .arg(ekey, param, dkey, q(QStringLiteral("_recno")));
    // Empty period boxes select nothing.
    const QVariantList params{p.from.isValid() ? datetext::dtos(p.from) : QStringLiteral("99999999"),
                              p.to.isValid() ? datetext::dtos(p.to) : QStringLiteral(""),
                              notNull(p.salesFrom.trimmed()), notNull(p.salesTo.trimmed()),
                              notNull(p.deptFrom.trimmed()), notNull(p.deptTo.trimmed())};
    std::optional<db::Cursor> c = db.query(sql, params, joined.columns);
    if (!c) {
        if (error)
            *error = table + QStringLiteral(": ") + db.lastError();
        return std::nullopt;
    }
    // BITEM may hold a code twice: the first row's name, each line once.
    std::vector<int> rows(size_t(c->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    const int dateCol = c->columnIndex(u"tradedate"), empCol = c->columnIndex(u"salesno");
    // Sorts row indexes rather than rows. Stability matters: lines of the same date, or of the
    // same employee, keep the statement's order by slip number and row id.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const QList<QVariant> &x = c->rows()[size_t(a)].values, &y = c->rows()[size_t(b)].values;
        if (p.byEmployee)
            return x[empCol].toString() < y[empCol].toString();
        return x[dateCol].toDate() < y[dateCol].toDate();
    });
    QStringList fields;
    for (const db::Column &col : joined.columns)
        fields << col.name;
    output::RowList out(fields);
    // Rows multiplied by a join share row id, date and employee, so they are still neighbours
    // after the stable sort and comparing with the previous id is enough. For ids 7, 7, 9 the
    // output holds 7 and 9. A row id of 0 is never treated as a repeat.
    qint64 last = -1;
    for (int r : rows) {
        const db::Cursor::Row &row = c->rows()[size_t(r)];
        if (row.recno != 0 && row.recno == last)
            continue;
        last = row.recno;
        out.append(row.values);
    }
    return out;
}

LoanPeriodWindow::LoanPeriodWindow(bool repayments, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(repayments ? QStringLiteral("psalbk") : QStringLiteral("psalbw"),
                           repayments ? QStringLiteral("期間員工歸還明細查詢") : QStringLiteral("期間員工借支明細查詢"), driver,
                           parent),
      m_repay(repayments)
{
    ensureLoanResources();
    addInputs({output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
               output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                           {QStringLiteral("依日期"), QStringLiteral("依員工")}),
               output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
               output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                             QStringLiteral("deptno"), QStringLiteral("seekdept"), 10)});
    const QString layout = repayments ? QStringLiteral("rpsalbk") : QStringLiteral("rpsalbw");
    chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    // Runs for a given selection and captures the window, from which it takes the session and the
    // side to report. Without a session there are no rows, and the message goes out with no error
    // detail after the colon.
    setBuilder([this, layout](const output::ReportSelection &s) {
        QString error;
        std::optional<output::RowList> rows =
            session() ? loanPeriodRows(session()->database(), period(s), &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        const LoanPeriod p = period(s);
        output::ReportRun run;
        run.layout = layout;
        // The rows are moved into shared ownership, so the run carries them on after this function
        // has returned.
        run.rows = std::make_shared<output::RowList>(std::move(*rows));
        run.values = {{QStringLiteral("nTotpage"), -1},
                      {QStringLiteral("lcBdayno"), p.from},
                      {QStringLiteral("lcEdayno"), p.to},
                      {QStringLiteral("lcBsalesno"), p.salesFrom},
                      {QStringLiteral("lcEsalesno"), p.salesTo},
                      {QStringLiteral("lcBdeptno"), p.deptFrom},
                      {QStringLiteral("lcEdeptno"), p.deptTo},
                      {QStringLiteral("lnPtype"), p.byEmployee ? 2 : 1}};
        return output::ReportPlan::of({run});
    });
}

LoanPeriod LoanPeriodWindow::period(const output::ReportSelection &s) const
{
    LoanPeriod p;
    p.repayments = m_repay;
    s.period(p.from, p.to);
    s.range(QStringLiteral("sales"), p.salesFrom, p.salesTo);
    s.range(QStringLiteral("dept"), p.deptFrom, p.deptTo);
    // Options count from 1 in the order they were added: 1 is 依日期, 2 is 依員工. The builder sends the
    // same numbers back to the layout as lnPtype.
    p.byEmployee = s.option(QStringLiteral("order")) == 2;
    return p;
}

void LoanPeriodWindow::openDataEnvironment()
{
    // The base opening goes first; the starting values below are put into the inputs after it.
    output::ReportWindow::openDataEnvironment();
    // The departments from blank (employees without one included).
    if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        dept->xbeginno->setText(QString());
    // The period from the earliest to the latest slip date.
    output::fillDateSpan(*this, QStringLiteral("period"), m_repay ? QStringLiteral("SALBK") : QStringLiteral("SALBW"), QStringLiteral("tradedate"));
}

void registerLoanReportWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (bool repay : {false, true}) {
        const QString name = repay ? QStringLiteral("psalbk") : QStringLiteral("psalbw");
        const QString layout = repay ? QStringLiteral("rpsalbk") : QStringLiteral("rpsalbw");
        // The side is captured by value because the factory runs long after the loop has ended.
        // The doubled call first fetches the driver factory and then asks it for a driver, at the
        // moment a window is opened.
        reg.registerWindow(name, [repay](const ui::OpenRequest &) { return new LoanPeriodWindow(repay, payrollReportDriver()()); });
        registerReportAdjust(QStringLiteral("scr_") + name, name, layout, &ensureLoanResources);
    }
}

} // namespace qevra::payroll
