/*
 * Builds the three printed forms of one allowance and deduction document: a summary line by line,
 * a pay sheet per employee, and a transfer roster with one row per employee. All three read
 * through documentLines, which applies the document number and the employee range in SQL; the
 * remark and department filters, signs, totals and department order are then worked out in memory.
 * The window turns its inputs into a WkpaySelection, calls the builder of the chosen form and
 * wraps the rows and named values in a report plan. The document number comes from the opening
 * arguments, so initWindowSet has to run before a report is built.
 */
#include "payroll/wkpayprints.h"

#include "admin/footers.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/itemkind.h"
#include "database/session.h"
#include "payroll/loanreports.h"
#include "payroll/sitemwindow.h"
#include "payroll/wkpayadjust.h"
#include "payroll/readfields.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace qevra::payroll {

namespace {

using db::Database;
QString q(const QString &name) { return Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant money(const Decimal &d) { return QVariant::fromValue(d); }
// Turns a null string into an empty one, so the range bounds passed as query parameters are not
// null strings.
QString nn(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
// Decides the sign of a line. A kind other than Deduction counts as an addition in all three
// forms.
bool deduction(const QString &itemtype) { return db::itemtype(itemtype) == db::ItemKind::Deduction; }

// One LEFT JOIN of documentLines. `other` is a finished SQL operand, either a line field such as
// l.salesno or a field of an alias joined earlier in the list, as s2.jobno is for JOBGRADE; such
// an entry must therefore come after the one it refers to.
struct Joined {
    QString table, alias;                 // table, its alias
    QString key, other;                   // joined where alias.key is the code `other`
    QStringList fields;                   // the fields taken, in order
};

// The document's lines in the employee range, each with the joined fields,
// in employee order (then as entered); columns by the catalogue.
std::optional<db::Cursor> documentLines(Database &db, const WkpaySelection &s, const QList<Joined> &joins,
                                        const QStringList &lineFields, QStringList *names, QString *error)
{
    // A table or field absent from the catalogue ends the read with nullopt and leaves *error
    // untouched; the text is filled in just for a failed query.
    const auto lines = db.tableDef(u"WKPITEM");
    if (!lines)
        return std::nullopt;
    // columns and select grow in step: position n of one describes position n of the other, and
    // the query result is read by that position. A field added to one must be added to the other
    // at the same place.
    QList<db::Column> columns;
    QStringList select;
    for (const QString &f : lineFields) {
        const int i = lines->indexOf(f);
        if (i < 0)
            return std::nullopt;
        columns << lines->fields[i];
        select << QStringLiteral("l.") + q(f);
    }
    QString from = QStringLiteral("%1 l").arg(q(QStringLiteral("WKPITEM")));
    for (const Joined &j : joins) {
        const auto def = db.tableDef(j.table);
        if (!def)
            return std::nullopt;
        // A left join keeps a line whose employee or item code has no match, with the joined
        // fields empty. A code found twice in the joined table would return the line twice, so the
        // key is expected to be unique there.
        from += QStringLiteral(" LEFT JOIN %1 %2 ON %3").arg(q(j.table), j.alias, db.sameCode(j.alias + u'.' + j.key, j.other));
        for (const QString &f : j.fields) {
            const int i = def->indexOf(f);
            if (i < 0)
                return std::nullopt;
            columns << def->fields[i];
            select << QStringLiteral("%1.%2").arg(j.alias, q(f));
        }
    }
    // The names are appended, so the caller passes a non-null, empty list. The line fields come
    // first and the joined ones follow in join order; where a name occurs twice, a lookup by
    // indexOf finds the first.
    for (const db::Column &c : columns)
        *names << c.name;
    const db::Column &salesno = lines->fields[lines->indexOf(u"salesno")];
    // The same expression serves both range bounds and the sort, so the employees between the
    // bounds are a continuous stretch of the printed order.
    const QString key = db.orderExpression(salesno, QStringLiteral("l.") + q(QStringLiteral("salesno")));
    const QString param = db.textParameter();
    // The three values bind in the order of the placeholders: document number, lower bound, upper
    // bound. Both bounds are inclusive, and _recno settles the order of the lines within one
    // employee.
    auto c = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE l.tradeno = ? AND %3 >= %4 AND %3 <= %4 ORDER BY %3, l.%5")
                          .arg(select.join(u", "), from, key, param, q(QStringLiteral("_recno"))),
                      {s.tradeno.trimmed(), nn(s.salesFrom.trimmed()), nn(s.salesTo.trimmed())}, columns);
    if (!c && error)
        *error = QStringLiteral("WKPITEM: ") + db.lastError();
    return c;
}

// Gives an empty list for an unknown table; documentLines looks the table up again itself and
// fails there, so the callers do not test for it.
QStringList allFields(Database &db, QStringView table)
{
    QStringList out;
    if (const auto def = db.tableDef(table))
        for (const db::Column &c : def->fields)
            out << c.name;
    return out;
}

// A blank filter lets everything through. Otherwise the whole trimmed text must be equal, case
// included: a remark filter of "May" does not match "May bonus".
bool keep(const WkpaySelection &s, const QString &remark, const QString &deptno)
{
    if (!s.remark.trimmed().isEmpty() && remark.trimmed() != s.remark.trimmed())
        return false;
    return s.deptno.trimmed().isEmpty() || deptno.trimmed() == s.deptno.trimmed();
}

// Row positions ordered by department (employee order kept within) or as read.
std::vector<int> ordered(const std::vector<QVariantList> &rows, int deptCol, bool byDept)
{
    // Sorts positions instead of the rows themselves. With departments B, A, B and byDept on, the
    // result is 1, 0, 2: the stable sort keeps the two B rows in employee order.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (byDept)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return rows[size_t(a)][deptCol].toString() < rows[size_t(b)][deptCol].toString();
        });
    return order;
}

} // namespace

// Keeps one output row per document line. *empty is set before the remark and department filters,
// so it tells that the document has no line in the employee range; filters that drop every line
// give an empty list with *empty false. On failure *empty is not written.
std::optional<output::RowList> wkpaySummaryRows(Database &db, const WkpaySelection &s, bool *empty, QString *error)
{
    QStringList names;
    const auto c = documentLines(db, s,
                                 {{QStringLiteral("SALES"), QStringLiteral("s"), QStringLiteral("salesno"), QStringLiteral("l.salesno"),
                                   {QStringLiteral("salesname"), QStringLiteral("deptno")}},
                                  {QStringLiteral("SITEM"), QStringLiteral("i"), QStringLiteral("sitemno"), QStringLiteral("l.sitemno"),
                                   {QStringLiteral("itemname"), QStringLiteral("itemtype")}},
                                  {QStringLiteral("SALES"), QStringLiteral("s2"), QStringLiteral("salesno"), QStringLiteral("l.salesno"),
                                   {QStringLiteral("posin"), QStringLiteral("jobno")}},
                                  {QStringLiteral("JOBGRADE"), QStringLiteral("j"), QStringLiteral("jobno"), QStringLiteral("s2.jobno"),
                                   {QStringLiteral("jobgrade")}}},
                                 allFields(db, u"WKPITEM"), &names, error);
    if (!c)
        return std::nullopt;
    *empty = c->rowCount() == 0;
    output::RowList out(names);
    // These positions are used unchecked below, so WKPITEM must have remark, payprice, tax and
    // price2. The names taken from the joins were already checked by documentLines.
    const int remark = names.indexOf(u"remark"), dept = names.indexOf(u"deptno"), pay = names.indexOf(u"payprice"),
              tax = names.indexOf(u"tax"), price2 = names.indexOf(u"price2"), type = names.indexOf(u"itemtype");
    std::vector<QVariantList> rows;
    QSet<QString> seen;
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        if (!keep(s, v[remark].toString(), v[dept].toString()))
            continue;
        // The sign is applied before the tax is taken off, and price2 is replaced by the rounded
        // result. An allowance of 1000 with tax 50 gives payprice 1000 and price2 950; a deduction
        // of 300 without tax gives -300 in both.
        Decimal amount = dec(v[pay]);
        if (deduction(v[type].toString()))
            amount = Decimal() - amount;
        v[pay] = money(amount);
        v[price2] = money((amount - dec(v[tax])).round(s.amountDecimals));
        rows.push_back(std::move(v));
    }
    for (int i : ordered(rows, dept, s.byDept))
        out.append(rows[size_t(i)]);
    return out;
}

// Works in two passes: first the filtered lines are summed per employee, then the employees whose
// trantype is not 1 are dropped. The filters act on lines, so with a remark given the total covers
// the lines with that remark alone.
std::optional<output::RowList> wkpayRosterRows(Database &db, const WkpaySelection &s, QString *error)
{
    QStringList names;
    const QStringList lineFields{QStringLiteral("tradeno"), QStringLiteral("addhifee"), QStringLiteral("datadate"),
                                 QStringLiteral("salesno"),  QStringLiteral("sitemno"),  QStringLiteral("payprice"),
                                 QStringLiteral("tax"),      QStringLiteral("price2"),   QStringLiteral("remark")};
    const auto c = documentLines(
        db, s,
        {{QStringLiteral("WKPAY"), QStringLiteral("h"), QStringLiteral("tradeno"), QStringLiteral("l.tradeno"), {QStringLiteral("givetype")}},
         {QStringLiteral("SALES"), QStringLiteral("s"), QStringLiteral("salesno"), QStringLiteral("l.salesno"),
          {QStringLiteral("deptno"), QStringLiteral("salesname"), QStringLiteral("idno"), QStringLiteral("account"),
           QStringLiteral("salarytype"), QStringLiteral("trantype"), QStringLiteral("accname"), QStringLiteral("bankname"),
           QStringLiteral("attention")}},
         {QStringLiteral("SITEM"), QStringLiteral("i"), QStringLiteral("sitemno"), QStringLiteral("l.sitemno"), {QStringLiteral("itemtype")}}},
        lineFields, &names, error);
    if (!c)
        return std::nullopt;
    // The column is renamed before the positions are looked up, because net is found under the new
    // name. Its stored value is overwritten by the computed net further down.
    names[names.indexOf(u"price2")] = QStringLiteral("tamount");
    const int remark = names.indexOf(u"remark"), dept = names.indexOf(u"deptno"), pay = names.indexOf(u"payprice"),
              tax = names.indexOf(u"tax"), net = names.indexOf(u"tamount"), type = names.indexOf(u"itemtype"),
              fee = names.indexOf(u"addhifee"), emp = names.indexOf(u"salesno"), tran = names.indexOf(u"trantype"),
              account = names.indexOf(u"account"), attention = names.indexOf(u"attention");
    // One row per employee: the first line's values, the nets summed.
    std::vector<QVariantList> rows;
    // Maps the trimmed employee code to a position in rows. A position stays valid when the vector
    // grows, where a pointer or reference to a row would not.
    QHash<QString, size_t> at;
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        if (!keep(s, v[remark].toString(), v[dept].toString()))
            continue;
        // Rounding happens line by line, before the sum, so the total can differ from a rounded
        // sum of exact values. Example: pay 5000, tax 250 gives 4750; with the premium merged and
        // a fee of 95 it becomes 4655; a second line, a deduction of 500 without tax or fee,
        // brings the employee to 4155.
        Decimal amount = (dec(v[pay]) - dec(v[tax])).round(s.amountDecimals);
        if (deduction(v[type].toString()))
            amount = Decimal() - amount;
        if (s.mergePremium)
            amount = (amount - dec(v[fee])).round(s.amountDecimals);
        const QString no = v[emp].toString().trimmed();
        if (const auto it = at.find(no); it != at.end()) {
            QVariantList &first = rows[*it];
            first[net] = money(dec(first[net]) + amount);
            continue;
        }
        v[net] = money(amount);
        // The position is taken before push_back, while rows.size() is still the index the new row
        // will get.
        at.insert(no, rows.size());
        rows.push_back(std::move(v));
    }
    output::RowList out(names);
    std::vector<QVariantList> paid;
    for (QVariantList &v : rows) {
        // trantype belongs to the employee, so testing it on the merged row is enough. The amount
        // is not tested: a total of zero or below stays on the roster.
        if (dec(v[tran]) != Decimal(1))
            continue;   // paid in person or otherwise
        // Replaces the employee's own attention text with a character of code 1 followed by the
        // account, cut to 20 characters in all, so at most 19 characters of the account remain.
        v[attention] = (QChar(1) + v[account].toString()).left(20);
        paid.push_back(std::move(v));
    }
    for (int i : ordered(paid, dept, s.byDept))
        out.append(paid[size_t(i)]);
    return out;
}

// Gives the number of detail rows a pay sheet is filled up to: 10 for the marks 4 and 5, 15 for
// any other value, a blank one included.
int paySheetBlock(const QString &payslipMark) { return payslipMark == u"4" || payslipMark == u"5" ? 10 : 15; }

// Groups the lines by employee, filters them and builds one sheet for each employee left with at
// least one line. The sums are not rounded here; amountDecimals is not used. A block of 0 or less
// turns the filling with blank rows off.
std::optional<std::vector<PaySheet>> wkpaySheets(Database &db, const WkpaySelection &s, int block, QString *error)
{
    QStringList names;
    WkpaySelection all = s;
    const auto c = documentLines(db, all,
                                 {{QStringLiteral("SITEM"), QStringLiteral("i"), QStringLiteral("sitemno"), QStringLiteral("l.sitemno"),
                                   {QStringLiteral("itemname"), QStringLiteral("itemtype")}},
                                  {QStringLiteral("SALES"), QStringLiteral("s"), QStringLiteral("salesno"), QStringLiteral("l.salesno"),
                                   {QStringLiteral("salesname"), QStringLiteral("deptno")}},
                                  {QStringLiteral("DEPT"), QStringLiteral("d"), QStringLiteral("deptno"), QStringLiteral("s.deptno"),
                                   {QStringLiteral("deptname")}}},
                                 allFields(db, u"WKPITEM"), &names, error);
    if (!c)
        return std::nullopt;
    // Depends on SITEM being the first join with exactly two fields. If WKPITEM had 12 fields, the
    // sheet rows would take columns 0 to 13 and the employee and department columns would start at
    // 14. Changing that join means changing the 2.
    const int lineCount = int(allFields(db, u"WKPITEM").size()) + 2;   // the lines' fields, itemname, itemtype
    const QStringList sheetFields = names.mid(0, lineCount);
    const int emp = names.indexOf(u"salesno"), remark = names.indexOf(u"remark"), item = names.indexOf(u"sitemno"),
              pay = names.indexOf(u"payprice"), price2 = names.indexOf(u"price2"), tax = names.indexOf(u"tax"),
              type = names.indexOf(u"itemtype"), itemname = names.indexOf(u"itemname"),
              ename = names.indexOf(u"salesname"), dept = names.indexOf(u"deptno"), dname = names.indexOf(u"deptname");
    // The employees of the document (remarks aside), then the department.
    std::vector<QVariantList> people;
    QHash<QString, std::vector<QVariantList>> linesOf;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QVariantList &v = c->rows()[size_t(c->rowIndex(i))].values;
        const QString no = v[emp].toString().trimmed();
        // Must be tested before linesOf[no] below, which creates the entry. The employee's first
        // line is kept as the carrier of name and department.
        if (!linesOf.contains(no))
            people.push_back(v);
        linesOf[no].push_back(v);
    }
    std::vector<QVariantList> chosen;
    for (const QVariantList &p : people)
        if (s.deptno.trimmed().isEmpty() || p[dept].toString().trimmed() == s.deptno.trimmed())
            chosen.push_back(p);
    std::vector<PaySheet> out;
    for (int i : ordered(chosen, dept, s.byDept)) {
        const QVariantList &p = chosen[size_t(i)];
        std::vector<QVariantList> lines;
        // The remark is applied to the lines here, not when the employees are collected; an
        // employee with no matching line gets no sheet.
        for (const QVariantList &v : linesOf.value(p[emp].toString().trimmed()))
            if (s.remark.trimmed().isEmpty() || v[remark].toString().trimmed() == s.remark.trimmed())
                lines.push_back(v.mid(0, lineCount));
        if (lines.empty())
            continue;
        // Orders the sheet by item code; lines with the same item stay in the order they were
        // entered.
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const QVariantList &a, const QVariantList &b) { return a[item].toString() < b[item].toString(); });
        PaySheet sheet;
        sheet.salesno = p[emp].toString().trimmed();
        sheet.salesname = p[ename].toString().trimmed();
        sheet.deptno = p[dept].toString().trimmed();
        sheet.deptname = p[dname].toString().trimmed();
        sheet.rows = output::RowList(sheetFields);
        for (QVariantList &v : lines) {
            // Splits the amount over two columns, additions in payprice and deductions, still
            // positive, in price2. The stored price2 is cleared first so that it cannot show on an
            // addition, and payprice is copied before it is zeroed.
            v[price2] = money(Decimal());
            if (deduction(v[type].toString())) {
                v[price2] = v[pay];
                v[pay] = money(Decimal());
            }
            sheet.payprice = sheet.payprice + dec(v[pay]);
            sheet.price2 = sheet.price2 + dec(v[price2]);
            sheet.tax = sheet.tax + dec(v[tax]);
            sheet.rows.append(v);
        }
        // With an allowance of 3000 taxed 150 and a deduction of 500, payprice is 3000, price2 500
        // and tax 150, so amount is 2500 and tprice 2350.
        sheet.amount = sheet.payprice - sheet.price2;
        sheet.tprice = sheet.payprice - sheet.price2 - sheet.tax;
        // Fills the last block. With a block of 15 and 7 lines, the marker is row 8 and seven
        // empty rows follow; with 14 lines only the marker is added; with exactly 15 nothing is,
        // as the block is already full.
        if (block > 0 && sheet.rows.rowCount() % block != 0) {
            QVariantList marker(sheetFields.size());
            marker[itemname] = QStringLiteral("***以下空白***");
            marker[type] = QStringLiteral("*");
            sheet.rows.append(marker);
            while (sheet.rows.rowCount() % block != 0)
                sheet.rows.append(QVariantList(sheetFields.size()));
        }
        out.push_back(std::move(sheet));
    }
    return out;
}

// ------------------------------------------------------------------ window

WkpayPrintWindow::WkpayPrintWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("pwkpay"), QStringLiteral("員工津貼/扣項列印"), driver, parent)
{
    ensureLoanResources();
    const bool premiumOn = getNmark(u"7", 85, 1) != u"0";
    // The options count from 1, and the code below relies on their order: form 1 is the summary, 2
    // the pay sheet, 3 the roster; order 2 is by department. The input names are the keys by which
    // selectionOf and the builder read them back.
    addInputs({output::ReportInput::option(QStringLiteral("form"), QStringLiteral("列印格式"),
                                           {QStringLiteral("總表"), QStringLiteral("薪資表"), QStringLiteral("轉帳名冊")}),
               output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
               output::ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                                           QStringLiteral("deptno"), QStringLiteral("seekdept"), 10),
               output::ReportInput::text(QStringLiteral("remark"), QStringLiteral("備註條件")).shows(u"WKPITEM", u"remark"),
               output::ReportInput::date(QStringLiteral("paydate"), QStringLiteral("發放日期")),
               output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                           {QStringLiteral("員工"), QStringLiteral("部門")}),
               output::ReportInput::check(QStringLiteral("merge"), QStringLiteral("合併補充保費"),
                                          getNmark(u"7", 118, 1) == u"0")});
    // The payment date only for the pay sheet and the roster (today when
    // chosen), the merge only for the roster with the premium on.
    if (QWidget *m = input(QStringLiteral("merge")))
        m->setVisible(false);
    if (QWidget *d = input(QStringLiteral("paydate")))
        d->setVisible(false);
    if (auto *form = qobject_cast<ui::OpKey *>(input(QStringLiteral("form"))))
        connect(form, &ui::OpKey::valueChanged, this, [this, premiumOn](int v) {
            if (QWidget *m = input(QStringLiteral("merge")))
                m->setVisible(v == 3 && premiumOn);
            if (auto *d = qobject_cast<ui::STextBox *>(input(QStringLiteral("paydate")))) {
                // Each change to form 2 or 3 sets the date to the work date again, so a date typed
                // before switching between these two is replaced.
                d->setVisible(v != 1);
                if (v != 1)
                    d->setValue(qevra::run().workDate());
            }
        });
    // Takes the same arguments as the layout call in the builder. The two must stay alike, or the
    // layout chosen here and the one printed would differ.
    chooseLayout = [](const output::ReportSelection &s) {
        return pwkpayLayout(s.option(QStringLiteral("form")), getNmark(u"7", 85, 1), getmark(261, 1));
    };
    setBuilder([this](const output::ReportSelection &in) {
        db::Database *db = session() ? &session()->database() : nullptr;
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        const WkpaySelection s = selectionOf(in);
        const int form = in.option(QStringLiteral("form"));
        const QString layout = pwkpayLayout(form, getNmark(u"7", 85, 1), getmark(261, 1));
        // Values common to the three forms. The padding to 60 and 10 only lengthens; a longer text
        // is passed on uncut.
        QVariantHash values{{QStringLiteral("cQtydec"), getmark(264, 1)},
                            {QStringLiteral("cPridec"), getmark(265, 1)},
                            {QStringLiteral("cAmodec"), getmark(266, 1)},
                            {QStringLiteral("cDaydec"), getmark(273, 1)},
                            {QStringLiteral("cIdno"), getmark(253, 8)},
                            {QStringLiteral("lcTradeno"), s.tradeno},
                            {QStringLiteral("lcPtype"), form == 1   ? QStringLiteral("總表")
                                                        : form == 2 ? QStringLiteral("薪資表")
                                                                    : QStringLiteral("薪資名冊")},
                            {QStringLiteral("lcRemark"), s.remark.leftJustified(60, u' ')},
                            {QStringLiteral("lcDeptno"), s.deptno.leftJustified(10, u' ')},
                            {QStringLiteral("lcBsalesno"), s.salesFrom},
                            {QStringLiteral("lcEsalesno"), s.salesTo},
                            {QStringLiteral("ldDate"), in.date(QStringLiteral("paydate"))},
                            {QStringLiteral("ldDatadate"), in.date(QStringLiteral("paydate"))},
                            {QStringLiteral("nTotpage"), -1}};
        QString error;
        if (form == 2) {
            const auto sheets = wkpaySheets(*db, s, paySheetBlock(getmark(261, 1)), &error);
            if (!sheets)
                return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
            // The callback builds each run on request, after this function has returned, so it
            // holds the sheets through a shared pointer and its own copies of values and layout.
            // Those copies are made before the footer is read, so pay sheets carry no footer
            // values.
            auto shared = std::make_shared<std::vector<PaySheet>>(std::move(*sheets));
            return output::ReportPlan::lazy(int(shared->size()), [shared, values, layout](int i) {
                const PaySheet &p = (*shared)[size_t(i)];
                output::ReportRun run;
                run.layout = layout;
                run.rows = std::make_shared<output::RowList>(p.rows);
                run.values = values;
                run.values.insert({{QStringLiteral("lcSalesno"), p.salesno},
                                   {QStringLiteral("lcSalesname"), p.salesname},
                                   {QStringLiteral("cDeptno"), p.deptno},
                                   {QStringLiteral("lcDeptname"), p.deptname},
                                   {QStringLiteral("lnPayprice"), money(p.payprice)},
                                   {QStringLiteral("lnPrice2"), money(p.price2)},
                                   {QStringLiteral("lnTax"), money(p.tax)},
                                   {QStringLiteral("lnAmount"), money(p.amount)},
                                   {QStringLiteral("lnTprice"), money(p.tprice)}});
                return run;
            });
        }
        // Footer lines are read for the summary and the roster only, each under its own number,
        // and must be merged in before values is copied into the run.
        const admin::FooterLines f = admin::readFooter(*db, form == 1 ? 165 : 168);
        values.insert(f.values());
        std::optional<output::RowList> rows;
        if (form == 1) {
            bool empty = false;
            rows = wkpaySummaryRows(*db, s, &empty, &error);
            // The summary reports no data by the flag, that is before filtering, while the roster
            // below counts the rows left after filtering and the trantype test.
            if (rows && empty)
                return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        } else {
            values.insert(QStringLiteral("lcMonth"), QString());
            values.insert(QStringLiteral("cDeptname"), QString());
            rows = wkpayRosterRows(*db, s, &error);
            if (rows && rows->rowCount() == 0)
                return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
        }
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        output::ReportRun run;
        run.layout = layout;
        run.rows = std::make_shared<output::RowList>(std::move(*rows));
        run.values = values;
        return output::ReportPlan::of({run});
    });
}

void WkpayPrintWindow::initWindowSet(const OpenArgs &args)
{
    output::ReportWindow::initWindowSet(args);
    // Without opening values tradeno keeps what it had. The base class is initialised first.
    if (!args.values.isEmpty())
        tradeno = args.values.value(0).toString();
}

WkpaySelection WkpayPrintWindow::selectionOf(const output::ReportSelection &in) const
{
    WkpaySelection s;
    s.tradeno = tradeno.trimmed();
    in.range(QStringLiteral("sales"), s.salesFrom, s.salesTo);
    s.deptno = in.text(QStringLiteral("dept")).trimmed();
    s.remark = in.text(QStringLiteral("remark")).trimmed();
    s.byDept = in.option(QStringLiteral("order")) == 2;
    const bool premiumOn = getNmark(u"7", 85, 1) != u"0";
    // The premium mark is read again here, so a ticked merge box has no effect while the premium
    // is off. The box may also stay ticked under another form, but only the roster uses the flag.
    s.mergePremium = premiumOn && in.checked(QStringLiteral("merge"));
    // A blank or non-numeric mark becomes 0 and a 7 becomes 4, which keeps the rounding between 0
    // and 4 places.
    s.amountDecimals = std::clamp(getmark(266, 1).toInt(), 0, 4);
    return s;
}

void registerWkpayPrintWindows()
{
    // Has to run before the window can be opened by this name. The driver is fetched at each
    // opening, not at registration, and the new window is handed to the registry's caller.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("pwkpay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new WkpayPrintWindow(payrollReportDriver()());
        w->takeCaller(r.callerForm());   // the document window's data and rights
        return w;
    });
}

} // namespace qevra::payroll
