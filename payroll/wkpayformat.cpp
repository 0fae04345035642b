/*
 * Prints one allowance document with the captions of its report format, either as the free-format
 * list or as the signature list. The window turns its inputs into a FormatPrint, formatPrintRows
 * reads the document's lines, formatPrintValues fetches the title, remark and captions, and
 * formatPrintRuns sorts the lines and cuts them into runs. The builder set in the constructor
 * joins these steps and gives each run the same values and layout. Rows travel as plain value
 * lists, so fields are found by name in the list of column names.
 */
#include "payroll/wkpayformat.h"

#include "admin/footers.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "payroll/loanreports.h"
#include "payroll/sitemwindow.h"
#include "payroll/readfields.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/windowregistry.h"

#include <algorithm>
#include <numeric>

namespace qevra::payroll {

namespace {
using db::Database;
QString q(const QString &name) { return Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
// A null string may be bound as SQL NULL, and a comparison with NULL is not true for any row. An
// empty bound is therefore passed as empty text.
QString nn(const QString &s) { return s.isNull() ? QStringLiteral("") : s.trimmed(); }
} // namespace

// Selects the lines of one document whose employee, and that employee's department in SALES, lie
// within the given ranges, both ends included. The department is the one on the employee's record
// at the time of printing, not one kept with the line. On failure error is filled if the caller
// passed one.
std::optional<output::RowList> formatPrintRows(Database &db, const FormatPrint &p, QString *error)
{
    const auto lines = db.tableDef(u"WKPITEM"), sales = db.tableDef(u"SALES"), dept = db.tableDef(u"DEPT"),
               job = db.tableDef(u"JOBGRADE");
    if (!lines || !sales || !dept || !job) {
        if (error)
            *error = QStringLiteral("WKPITEM, SALES, DEPT, JOBGRADE: not in the catalogue");
        return std::nullopt;
    }
    readfields::JoinedSelect joined;
    // All line fields go in, since payprice, tax and price2 are looked up by name further down.
    // The names, the select list and the column descriptions stay in step because they come from
    // the same object.
    joined.all(*lines, "l");
    for (const char *f : {"salesname", "posin", "deptno", "jobno"})
        joined.add(*sales, "s", f);
    // The birth date is read for the signature list only, so the other list's rows have no such
    // field.
    if (p.signature)
        joined.add(*sales, "s", "birthdate");
    joined.add(*dept, "d", "deptname");
    joined.add(*job, "j", "jobgrade");
    const QString param = db.textParameter();
    const QString ekey = db.orderExpression(lines->fields[lines->indexOf(u"salesno")], QStringLiteral("l.salesno"));
    const QString dkey = db.orderExpression(sales->fields[sales->indexOf(u"deptno")], QStringLiteral("s.deptno"));
    // The employee join is an inner one: a line whose employee is not in SALES is left out. A
    // missing department or job grade only leaves its fields empty.
    const QString joins = QStringLiteral("%1 l JOIN %2 s ON %5 LEFT JOIN %3 d ON %6 LEFT JOIN %4 j ON %7")
                              .arg(q(QStringLiteral("WKPITEM")), q(QStringLiteral("SALES")), q(QStringLiteral("DEPT")),
                                   q(QStringLiteral("JOBGRADE")), db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")),
                                   db.sameCode(QStringLiteral("d.deptno"), QStringLiteral("s.deptno")),
                                   db.sameCode(QStringLiteral("j.jobno"), QStringLiteral("s.jobno")));
    // The bounds are bound by position: first the document number, then employee from and to, then
    // department from and to. A condition added here needs its value at the same place in the list
    // below.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 "
                                       "WHERE l.tradeno = ? AND %3 >= %5 AND %3 <= %5 AND %4 >= %5 AND %4 <= %5 "
                                       "ORDER BY l.%6")
                            .arg(joined.select.join(u", "), joins, ekey, dkey, param, q(QStringLiteral("_recno")));
    std::optional<db::Cursor> c = db.query(sql, {p.tradeno.trimmed(), nn(p.salesFrom), nn(p.salesTo), nn(p.deptFrom), nn(p.deptTo)},
                                           joined.columns);
    if (!c) {
        if (error)
            *error = QStringLiteral("WKPITEM: ") + db.lastError();
        return std::nullopt;
    }
    QStringList names;
    for (const db::Column &col : joined.columns)
        names << col.name;
    const int pay = names.indexOf(u"payprice"), tax = names.indexOf(u"tax"), price2 = names.indexOf(u"price2");
    output::RowList out(names);
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        // The net replaces price2 in the copied row only, and nothing is written back to the
        // table. With payprice 1000.5, tax 50.2 and no decimals, 950.3 becomes 950. No sign is
        // turned here for deductions.
        v[price2] = QVariant::fromValue((dec(v[pay]) - dec(v[tax])).round(p.amountDecimals));
        out.append(std::move(v));
    }
    return out;
}

// Fills in blank defaults first and overwrites them once the document is found, so the layout has
// its names defined even when the read fails or the number is unknown.
QVariantHash formatPrintValues(Database &db, const QString &tradeno, bool totals)
{
    QVariantHash v{{QStringLiteral("lcTitle"), QString()}, {QStringLiteral("lcRem"), QString()}};
    for (int i = 1; i <= 7; ++i) {
        v.insert(QStringLiteral("lcCol%1").arg(i), QString());
        if (totals)
            v.insert(QStringLiteral("lnTot%1").arg(i), 0);
    }
    QStringList cols;
    // Caption and total flag are selected in pairs after remnote and repname. Pair i therefore
    // sits at result columns 2i and 2i+1: the first at 2 and 3, the seventh at 14 and 15.
    for (int i = 1; i <= 7; ++i)
        cols << QStringLiteral("f.col%1").arg(i) << QStringLiteral("f.stype%1").arg(i);
    // The test on repno belongs to the join and not to the WHERE part. A document without a format
    // thus still returns its row, and its remark is printed under empty captions.
    const auto c = db.query(QStringLiteral("SELECT h.remnote, f.repname, %1 FROM \"WKPAY\" h LEFT JOIN \"AUTOFMT\" f "
                                           "ON %2 AND h.repno <> '' WHERE h.tradeno = ?")
                                .arg(cols.join(u", "), db.sameCode(QStringLiteral("f.repno"), QStringLiteral("h.repno"))),
                            {tradeno.trimmed()});
    if (!c || c->rowCount() == 0)
        return v;
    v.insert(QStringLiteral("lcRem"), c->value(0).toString().trimmed());
    v.insert(QStringLiteral("lcTitle"), c->value(1).toString().trimmed());
    for (int i = 1; i <= 7; ++i) {
        v.insert(QStringLiteral("lcCol%1").arg(i), c->value(2 * i).toString().trimmed());
        if (totals)
            v.insert(QStringLiteral("lnTot%1").arg(i), int(Decimal::fromVariant(c->value(2 * i + 1)).toLongLong()));
    }
    return v;
}

// Sorts row indexes instead of rows, then copies the rows out in that order. The result holds
// copies, so the input list stays unchanged.
std::vector<output::RowList> formatPrintRuns(const output::RowList &rows, bool perDept)
{
    const int dept = rows.fieldIndex(QStringLiteral("deptno")), emp = rows.fieldIndex(QStringLiteral("salesno"));
    std::vector<int> order(size_t(rows.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString da = rows.row(a)[dept].toString(), db = rows.row(b)[dept].toString();
        // Per department the employee is not compared, and the stable sort keeps the rows of a
        // department in the order they came in. Otherwise equal departments are ordered by
        // employee.
        if (da != db || perDept)
            return da < db;
        return rows.row(a)[emp].toString() < rows.row(b)[emp].toString();
    });
    std::vector<output::RowList> out;
    if (!perDept) {
        // The single run is created before any row is added, so an empty input still gives one run
        // with the field names.
        out.emplace_back(rows.fieldNames());
        for (int i : order)
            out.back().append(rows.row(i));
        return out;
    }
    QString last;
    for (int i : order) {
        const QString d = rows.row(i)[dept].toString();
        // A new run starts where the department changes, which is enough because equal departments
        // are adjacent after the sort. Rows of departments B, A, B, A give two runs: A with the
        // second and fourth row, B with the first and third.
        if (out.empty() || d != last) {
            out.emplace_back(rows.fieldNames());
            last = d;
        }
        out.back().append(rows.row(i));
    }
    return out;
}

// One class serves both windows, and the flag decides the name, the title, the preset of the
// department split and whether the gift box exists. The input keys given here are the ones printOf
// and the builder ask for, so they must change together.
FormatPrintWindow::FormatPrintWindow(bool signature, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(signature ? QStringLiteral("pwkpsig") : QStringLiteral("pwkpauto"),
                           signature ? QStringLiteral("員工津貼/扣項具領名冊列印") : QStringLiteral("員工津貼/扣項自定列印"), driver,
                           parent),
      m_signature(signature)
{
    ensureLoanResources();
    QList<output::ReportInput> inputs{
        output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                      QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
        output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                      QStringLiteral("deptno"), QStringLiteral("seekdept"), 10),
        output::ReportInput::check(QStringLiteral("perdept"), QStringLiteral("依部門分別列印"), !signature),
        output::ReportInput::keyBox(QStringLiteral("tradeno"), QStringLiteral("序        號"), QStringLiteral("WKPITEM"),
                                    QStringLiteral("tradeno"), QStringLiteral("seekwkpay"), 10)};
    if (signature)
        inputs << output::ReportInput::check(QStringLiteral("gift"), QStringLiteral("生日禮金列印"), false);
    addInputs(inputs);
    // The gift input is asked for only after the signature test, as the other window does not add
    // it.
    chooseLayout = [signature](const output::ReportSelection &s) {
        if (!signature)
            return QStringLiteral("rpwkpauto");
        return s.checked(QStringLiteral("gift")) ? QStringLiteral("rpwkpsig1") : QStringLiteral("rpwkpsig");
    };
    setBuilder([this](const output::ReportSelection &in) {
        const FormatPrint p = printOf(in);
        if (p.tradeno.trimmed().isEmpty())
            return output::ReportPlan::none(QStringLiteral("s請輸入津貼/扣項之序號"), QStringLiteral("sEnter the document number"));
        db::Database *db = session() ? &session()->database() : nullptr;
        QString error;
        // With no session the read is skipped and the message appears with an empty reason. Past
        // the next check db is known to be set, so it can be dereferenced.
        std::optional<output::RowList> rows = db ? formatPrintRows(*db, p, &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        QVariantHash values = formatPrintValues(*db, p.tradeno, !m_signature);
        // The number is padded with blanks to ten characters, so A12 is passed on with seven
        // blanks after it.
        values.insert({{QStringLiteral("lcTradeno"), p.tradeno.leftJustified(10, u' ')},
                       {QStringLiteral("lcBsalesno"), p.salesFrom},
                       {QStringLiteral("lcEsalesno"), p.salesTo},
                       {QStringLiteral("lcBdeptno"), p.deptFrom},
                       {QStringLiteral("lcEdeptno"), p.deptTo},
                       {QStringLiteral("cQtydec"), getmark(264, 1)},
                       {QStringLiteral("cPridec"), getmark(265, 1)},
                       {QStringLiteral("cAmodec"), getmark(266, 1)},
                       {QStringLiteral("cDaydec"), getmark(273, 1)},
                       {QStringLiteral("cIdno"), getmark(253, 8)},
                       {QStringLiteral("nTotpage"), -1}});
        // Inserted last, so a footer value replaces an earlier one of the same name.
        values.insert(admin::readFooter(*db, 172).values());
        const QString layout = chooseLayout(in);
        const bool perDept = in.checked(QStringLiteral("perdept"));
        QList<output::ReportRun> runs;
        for (output::RowList &g : formatPrintRuns(*rows, perDept)) {
            output::ReportRun run;
            run.layout = layout;
            // Each run takes over its own group of rows; the values are copied into every run.
            run.rows = std::make_shared<output::RowList>(std::move(g));
            run.values = values;
            runs << run;
        }
        // With no line: one empty report, or none per department.
        return runs.isEmpty() ? output::ReportPlan::none(QString(), QString()) : output::ReportPlan::of(runs);
    });
}

FormatPrint FormatPrintWindow::printOf(const output::ReportSelection &s) const
{
    FormatPrint p;
    p.tradeno = s.text(QStringLiteral("tradeno")).trimmed();
    s.range(QStringLiteral("sales"), p.salesFrom, p.salesTo);
    s.range(QStringLiteral("dept"), p.deptFrom, p.deptTo);
    p.signature = m_signature;
    // The net is rounded by the same flag that the layout receives as cAmodec. It is held within 0
    // to 4: 2 stays 2, 7 becomes 4, and text that is not a number counts as 0.
    p.amountDecimals = std::clamp(getmark(266, 1).toInt(), 0, 4);
    return p;
}

void registerFormatPrintWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The flag is captured by value, so each registration keeps its own. The report driver is
    // fetched when a window is opened, not at registration.
    for (bool sig : {false, true})
        reg.registerWindow(sig ? QStringLiteral("pwkpsig") : QStringLiteral("pwkpauto"), [sig](const ui::OpenRequest &) {
            return new FormatPrintWindow(sig, payrollReportDriver()());
        });
}

} // namespace qevra::payroll
