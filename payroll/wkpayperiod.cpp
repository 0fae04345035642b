/*
 * Prints the allowance and deduction lines of a period as a detail list, optionally split by
 * department or employee. The window turns its inputs into an AllowancePeriod, allowancePeriodRows
 * reads, sorts and signs the lines, and allowancePeriodGroups cuts the sorted list wherever the
 * group changes. That cut relies on the sort, so the order chosen in the window also governs which
 * split it offers. The builder then makes one report run per group, all with the same values and
 * layout.
 */
#include "payroll/wkpayperiod.h"

#include "admin/footers.h"
#include "attendance/employeerange.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/itemkind.h"
#include "database/session.h"
#include "payroll/loanreports.h"
#include "output/datespan.h"
#include "payroll/sitemwindow.h"
#include "payroll/wkpayadjust.h"
#include "payroll/readfields.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <algorithm>
#include <numeric>

namespace qevra::payroll {

namespace {
using db::Database;
QString q(const QString &name) { return Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
using attendance::notNull;
} // namespace

// Reads the lines in employee order, re-sorts them in memory if another order is wanted, and
// finally sets the sign and the net. A table missing from the catalogue or a failed read gives
// nullopt; a period without lines gives an empty list, which the builder reports separately.
std::optional<output::RowList> allowancePeriodRows(Database &db, const AllowancePeriod &p, QString *error)
{
    const auto lines = db.tableDef(u"WKPITEM"), head = db.tableDef(u"WKPAY"), sales = db.tableDef(u"SALES"),
               job = db.tableDef(u"JOBGRADE"), item = db.tableDef(u"SITEM");
    if (!lines || !head || !sales || !job || !item) {
        if (error)
            *error = QStringLiteral("WKPITEM, WKPAY, SALES, JOBGRADE, SITEM: not in the catalogue");
        return std::nullopt;
    }
    readfields::JoinedSelect joined;
    joined.all(*lines, "l");
    joined.add(*head, "h", "givetype");
    joined.add(*sales, "s", "salesname");
    joined.add(*sales, "s", "deptno");
    joined.add(*sales, "s", "posin");
    joined.add(*sales, "s", "jobno");
    joined.add(*job, "j", "jobgrade");
    joined.add(*item, "i", "itemname");
    joined.add(*item, "i", "itemtype");
    const QString param = db.textParameter();
    // Builds the expression a field is compared and sorted by, from the field's own definition, so
    // that the range tests and the ORDER BY follow the same ordering.
    auto key = [&](const db::TableDef &def, const char *alias, const char *field) {
        return db.orderExpression(def.fields[def.indexOf(QString::fromLatin1(field))],
                                  QStringLiteral("%1.%2").arg(QLatin1String(alias), q(QString::fromLatin1(field))));
    };
    const QString ekey = key(*lines, "l", "salesno"), ikey = key(*lines, "l", "sitemno"), dkey = key(*sales, "s", "deptno");
    // Only the employee is required: a line without a matching SALES record is dropped. A line
    // lacking its header, job grade or item stays in with those fields empty. The department comes
    // from the employee's record, not from the line.
    const QString joins = QStringLiteral("%1 l LEFT JOIN %2 h ON %5 JOIN %3 s ON %6 LEFT JOIN %4 j ON %7")
                              .arg(q(QStringLiteral("WKPITEM")), q(QStringLiteral("WKPAY")), q(QStringLiteral("SALES")),
                                   q(QStringLiteral("JOBGRADE")), db.sameCode(QStringLiteral("h.tradeno"), QStringLiteral("l.tradeno")),
                                   db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")),
                                   db.sameCode(QStringLiteral("j.jobno"), QStringLiteral("s.jobno")))
                          + QStringLiteral(" LEFT JOIN %1 i ON %2")
                                .arg(q(QStringLiteral("SITEM")), db.sameCode(QStringLiteral("i.sitemno"), QStringLiteral("l.sitemno")));
    // The placeholders are filled by position: the two dates, then the from and to values of
    // employee, item and department. The optional conditions are appended after these, each
    // together with its parameter, which keeps both lists in step.
    QString sql = QStringLiteral("SELECT %1 FROM %2 "
                                 "WHERE l.datadate >= ? AND l.datadate <= ? AND %3 >= %6 AND %3 <= %6 "
                                 "AND %4 >= %6 AND %4 <= %6 AND %5 >= %6 AND %5 <= %6")
                      .arg(joined.select.join(u", "), joins, ekey, ikey, dkey, param);
    // Dates are compared as yyyyMMdd text. A missing start becomes 99999999 and a missing end the
    // empty text, so leaving out either date finds no dated line instead of opening the range.
    QVariantList params{p.from.isValid() ? datetext::dtos(p.from) : QStringLiteral("99999999"),
                        p.to.isValid() ? datetext::dtos(p.to) : QStringLiteral(""),
                        notNull(p.salesFrom.trimmed()), notNull(p.salesTo.trimmed()), notNull(p.itemFrom.trimmed()),
                        notNull(p.itemTo.trimmed()), notNull(p.deptFrom.trimmed()), notNull(p.deptTo.trimmed())};
    if (!p.caseno.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND l.caseno = ?");
        params << p.caseno.trimmed();
    }
    // Any other value means no filter. Since the field belongs to the header, filtering on it also
    // drops lines that have no header, because their givetype is NULL.
    if (p.givetype == 1 || p.givetype == 2) {
        sql += QStringLiteral(" AND h.givetype = ?");
        params << p.givetype;
    }
    // The record number settles the order among lines of the same employee. For order 1 this is
    // already the final order.
    std::optional<db::Cursor> c = joined.read(db, sql + QStringLiteral(" ORDER BY %1, l.%2").arg(ekey, q(QStringLiteral("_recno"))),
                                                    params, QStringLiteral("WKPITEM"), error);
    if (!c)
        return std::nullopt;
    const QStringList names = joined.names();
    const int emp = names.indexOf(u"salesno"), dept = names.indexOf(u"deptno"), pay = names.indexOf(u"payprice"),
              tax = names.indexOf(u"tax"), price2 = names.indexOf(u"price2"), type = names.indexOf(u"itemtype");
    std::vector<int> rows(size_t(c->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    auto val = [&](int r, int col) { return c->rows()[size_t(r)].values[col].toString(); };
    // The sort is stable, so within a department the lines keep the employee order of the read.
    // Order 3 compares department and employee together.
    if (p.order == 2)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return val(a, dept) < val(b, dept); });
    else if (p.order == 3)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return std::pair(val(a, dept), val(a, emp)) < std::pair(val(b, dept), val(b, emp));
        });
    output::RowList out(names);
    for (int r : rows) {
        QVariantList v = c->rows()[size_t(r)].values;
        // A deduction is turned negative here and written back to payprice, so that sums over the
        // list come out as net amounts. A deduction of 500 without tax gives -500 in both payprice
        // and price2; an allowance of 1000 with 50 tax keeps 1000 and gets 950.
        Decimal amount = dec(v[pay]);
        if (db::isDeduction(v[type].toString()))
            amount = Decimal() - amount;
        v[pay] = QVariant::fromValue(amount);
        // Only the net is rounded; payprice keeps its decimals. The sign must be settled before
        // this line, as the tax is taken off the signed amount.
        v[price2] = QVariant::fromValue((amount - dec(v[tax])).round(p.amountDecimals));
        out.append(std::move(v));
    }
    return out;
}

// Cuts the list in one pass and does not sort. The rows must therefore arrive with equal keys side
// by side, or the same department or employee would open several groups. If both splits are asked
// for, the department wins.
std::vector<output::RowList> allowancePeriodGroups(const output::RowList &rows, int order, bool perDept, bool perEmployee)
{
    std::vector<output::RowList> out;
    if (!perDept && !perEmployee) {
        out.push_back(rows);
        return out;
    }
    const int emp = rows.fieldIndex(QStringLiteral("salesno")), dept = rows.fieldIndex(QStringLiteral("deptno"));
    QString last;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QVariantList &v = rows.row(i);
        // In order 3 an employee group is keyed by department and employee. The separator keeps
        // the two parts apart: without it, department A1 with employee 2 and department A with
        // employee 12 would both read A12.
        const QString key = perDept ? v[dept].toString() : order == 3 ? v[dept].toString() + u'\x1f' + v[emp].toString()
                                                                        : v[emp].toString();
        // The test for an empty result makes the first row open a group even when its key is empty
        // and so equals the initial value of last.
        if (out.empty() || key != last) {
            out.emplace_back(rows.fieldNames());
            last = key;
        }
        out.back().append(v);
    }
    return out;
}

// The input keys named here are read again in periodOf, in the builder and in openDataEnvironment.
// The position of each choice in the option lists matters as well, because periodOf and the
// builder work with the numbers.
AllowancePeriodWindow::AllowancePeriodWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("pdwkpay"), QStringLiteral("期間員工津貼/扣項明細列印"), driver, parent)
{
    ensureLoanResources();
    addInputs({output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
               output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
               output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                             QStringLiteral("deptno"), QStringLiteral("seekdept"), 10),
               output::ReportInput::keyRange(QStringLiteral("item"), QStringLiteral("科目代號 從"), QStringLiteral("SITEM"),
                                             QStringLiteral("sitemno"), QStringLiteral("seeksitem"), 6),
               output::ReportInput::option(QStringLiteral("givetype"), QStringLiteral("發放方式"),
                                           {QStringLiteral("全部"), QStringLiteral("合併薪資"), QStringLiteral("獨立發放")}),
               output::ReportInput::text(QStringLiteral("caseno"), QStringLiteral("專案代號")).shows(u"WKPITEM", u"caseno"),
               output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                           {QStringLiteral("員工"), QStringLiteral("部門"), QStringLiteral("部門+員工")}),
               output::ReportInput::check(QStringLiteral("perdept"), QStringLiteral("依部門分別列印"), false),
               output::ReportInput::check(QStringLiteral("peremp"), QStringLiteral("依員工分別列印"), true)});
    // The department split stays closed until order 2 is chosen, as only then are the rows sorted
    // for it.
    if (QWidget *d = input(QStringLiteral("perdept")))
        d->setEnabled(false);
    // Each change of order resets both splits. Order 2 ticks and opens the department box and
    // clears and closes the employee box; orders 1 and 3 do the opposite. A tick the user removed
    // is therefore set again when going from 1 to 3.
    if (auto *order = qobject_cast<ui::OpKey *>(input(QStringLiteral("order"))))
        connect(order, &ui::OpKey::valueChanged, this, [this](int v) {
            auto *d = qobject_cast<QCheckBox *>(input(QStringLiteral("perdept")));
            auto *e = qobject_cast<QCheckBox *>(input(QStringLiteral("peremp")));
            if (!d || !e)
                return;
            d->setChecked(v == 2);
            d->setEnabled(v == 2);
            e->setChecked(v != 2);
            e->setEnabled(v != 2);
        });
    // The layout depends on a flag that is read on each call. The builder repeats the same
    // expression for its runs, so the two have to be changed together.
    chooseLayout = [](const output::ReportSelection &) { return pdwkpayLayout(getNmark(u"7", 85, 1)); };
    setBuilder([this](const output::ReportSelection &in) {
        db::Database *db = session() ? &session()->database() : nullptr;
        QString error;
        const AllowancePeriod p = periodOf(in);
        // Without a session nothing is read and the failure message carries no reason. After the
        // check that follows, db can be used directly.
        std::optional<output::RowList> rows = db ? allowancePeriodRows(*db, p, &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        // Handled here because an empty list would give no group, and so no run, when a split is
        // on.
        if (rows->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        // The values repeat the selection for the printed heading, with the texts chosen by the
        // same numbers that steer the filter and the sort.
        QVariantHash values{{QStringLiteral("cQtydec"), getmark(264, 1)},
                            {QStringLiteral("cPridec"), getmark(265, 1)},
                            {QStringLiteral("cAmodec"), getmark(266, 1)},
                            {QStringLiteral("cDaydec"), getmark(273, 1)},
                            {QStringLiteral("cIdno"), getmark(253, 8)},
                            {QStringLiteral("lcBdayno"), p.from},
                            {QStringLiteral("lcEdayno"), p.to},
                            {QStringLiteral("lcBsalesno"), p.salesFrom},
                            {QStringLiteral("lcEsalesno"), p.salesTo},
                            {QStringLiteral("lcBdeptno"), p.deptFrom},
                            {QStringLiteral("lcEdeptno"), p.deptTo},
                            {QStringLiteral("lcBsitemno"), p.itemFrom},
                            {QStringLiteral("lcEsitemno"), p.itemTo},
                            {QStringLiteral("lcCaseno"), p.caseno.leftJustified(10, u' ')},
                            {QStringLiteral("lcGivetype"), p.givetype == 1   ? QStringLiteral("合併薪資")
                                                           : p.givetype == 2 ? QStringLiteral("獨立發放")
                                                                             : QString()},
                            {QStringLiteral("lcPtype"), p.order == 1   ? QStringLiteral("依員工排序")
                                                        : p.order == 2 ? QStringLiteral("依部門排序")
                                                                       : QStringLiteral("依部門+員工排序")},
                            {QStringLiteral("nTotpage"), -1}};
        // Added after the others, so the footer's value stands where a name occurs twice.
        values.insert(admin::readFooter(*db, 165).values());
        const QString layout = pdwkpayLayout(getNmark(u"7", 85, 1));
        QList<output::ReportRun> runs;
        // The groups are temporary, so their rows are moved into the runs rather than copied.
        for (output::RowList &g : allowancePeriodGroups(*rows, p.order, in.checked(QStringLiteral("perdept")),
                                                        in.checked(QStringLiteral("peremp")))) {
            output::ReportRun run;
            run.layout = layout;
            run.rows = std::make_shared<output::RowList>(std::move(g));
            run.values = values;
            runs << run;
        }
        return output::ReportPlan::of(runs);
    });
}

// Translates the inputs into the numbers the reading code expects. The texts are taken as they
// stand, since allowancePeriodRows trims the range bounds itself.
AllowancePeriod AllowancePeriodWindow::periodOf(const output::ReportSelection &s) const
{
    AllowancePeriod p;
    s.period(p.from, p.to);
    s.range(QStringLiteral("sales"), p.salesFrom, p.salesTo);
    s.range(QStringLiteral("dept"), p.deptFrom, p.deptTo);
    s.range(QStringLiteral("item"), p.itemFrom, p.itemTo);
    p.caseno = s.text(QStringLiteral("caseno")).trimmed();
    // The options count from 1 while the field counts from 0: the first choice, everything,
    // becomes 0 and sets no filter, the second becomes 1 and the third 2.
    p.givetype = s.option(QStringLiteral("givetype")) - 1;
    // Falls back to employee order when no option is set.
    p.order = std::max(1, s.option(QStringLiteral("order")));
    // Kept within 0 to 4, and 0 if the flag holds no number. The layout gets the same flag as
    // cAmodec.
    p.amountDecimals = std::clamp(getmark(266, 1).toInt(), 0, 4);
    return p;
}

void AllowancePeriodWindow::openDataEnvironment()
{
    // The base call goes first, so that nothing it puts into the inputs can replace the starting
    // values set below.
    output::ReportWindow::openDataEnvironment();
    // The departments from blank (employees without one included).
    if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        dept->xbeginno->setText(QString());
    // The period from the earliest to the latest document date.
    output::fillDateSpan(*this, QStringLiteral("period"), QStringLiteral("WKPAY"), QStringLiteral("datadate"));
}

// The driver is obtained each time the window is opened, so registering does not need one yet.
void registerAllowancePeriodWindow()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("pdwkpay"), [](const ui::OpenRequest &) {
        return new AllowancePeriodWindow(payrollReportDriver()());
    });
}

} // namespace qevra::payroll
