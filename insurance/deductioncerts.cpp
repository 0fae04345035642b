/*
 * Loads the withholding lines of one unit and a range of months and employees, and turns them into
 * deduction certificates. DeductionRun::load reads lines and employees, cuts the sorted lines into
 * one span an employee, and lets build count each span's certificates without making them. Later
 * certificate finds the employee that a running number belongs to and builds that employee's
 * certificates on demand, keeping the latest set. The spans rest on the lines being sorted by
 * employee, and the numbering on build reaching the same count in both of its uses.
 */
#include "insurance/deductioncerts.h"

#include "database/database.h"
#include "insurance/premiumrules.h"
#include "output/reportkit.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QMap>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

const files::Reason kUnreadable{u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s};

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }

// A column described by name and width alone; its type stays at the default of db::Column.
db::Column text(const QString &name, int width)
{
    db::Column c;
    c.name = name;
    c.width = width;
    return c;
}

struct Employee {
    QString idno, name, address;
};

// The run's lines of one employee and type, as a table of the run's fields.
std::shared_ptr<output::RowList> tableOf(const QStringList &fields, const std::vector<const QVariantList *> &lines)
{
    auto t = std::make_shared<output::RowList>(fields);
    for (const QVariantList *l : lines)
        t->append(*l);
    return t;
}

} // namespace

const QStringList &deductionTypes()
{
    return incomeTypeCodes();
}

// Format 2 has one layout whether or not a filing copy is asked for. A format other than 2 and 3
// takes the same layouts as format 1.
QString deductionLayout(int format, bool filingCopy)
{
    switch (format) {
    case 2: return u"rpcutpayproy"_s;
    case 3: return filingCopy ? u"rpcutpaypros2"_s : u"rpcutpaypros"_s;
    default: return filingCopy ? u"rpcutpayprot2"_s : u"rpcutpayprot"_s;
    }
}

// Joins the lines of a calendar month into one row that keeps the first line's fields and adds up
// only addhifee. Fees of 120 and 80 in one month give one row with 200 and the first line's
// payment date. If either field is missing, the result has the fields but no rows.
output::RowList monthlyGroups(const output::RowList &rows)
{
    output::RowList out(rows.fieldNames());
    const int date = rows.fieldIndex(u"paydate"_s), fee = rows.fieldIndex(u"addhifee"_s);
    if (date < 0 || fee < 0)
        return out;
    // The month of a payment; the empty date sorts before every month.
    QMap<QString, QVariantList> groups;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QDate d = rows.row(i).value(date).toDate();
        const QString key = d.isValid() ? d.toString(u"yyyyMM"_s) : QString(u""_s);
        auto it = groups.find(key);
        if (it == groups.end()) {
            QVariantList first = rows.row(i);
            // The first fee is turned into a Decimal too, so the column has one type whether a
            // month has one line or several.
            first[fee] = var(dec(first.value(fee)));
            groups.insert(key, first);
        } else {
            (*it)[fee] = var(dec(it->value(fee)) + dec(rows.row(i).value(fee)));
        }
    }
    // The map runs in key order, and yyyyMM keys in text order are in calendar order, so the
    // groups need no sorting.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out.append(*it);
    return out;
}

// The result is not null even on a refusal: the caller must look at message, and a refused run has
// no spans and no certificates.
std::shared_ptr<DeductionRun> DeductionRun::load(db::Database &db, const DeductionRequest &r)
{
    auto out = std::make_shared<DeductionRun>();
    out->m_request = r;
    const QString unit = QString(r.unitIdno).remove(u' ');
    if (unit.isEmpty()) {
        out->message = {u"S 請輸入扣費單位統一編號"_s, u"SPlease enter the withholding unit's business id"_s};
        out->focus = u"idno"_s;
        return out;
    }
    const auto def = db.tableDef(u"CIADDSI"_s);
    std::optional<db::Column> salesno;
    if (def)
        for (const db::Column &c : def->fields)
            if (c.name == u"salesno"_s)
                salesno = c;
    // Covers a missing table as well as a missing field, since salesno is found only through the
    // definition.
    if (!salesno) {
        out->message = kUnreadable;
        return out;
    }

    // The run's lines: every field of the line, then the settlement's month and unit.
    QList<db::Column> cols = def->fields;
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"i."_s + db::Database::quote(c.name);
    // The two settlement columns come last, as in the SELECT; the search for idno further down
    // relies on this.
    cols << text(u"paymonth"_s, 6) << text(u"idno"_s, 8);
    const output::kit::Condition emp = output::kit::codeRange(db, *salesno, u"i.salesno"_s, r.firstSalesno, r.lastSalesno);
    // The order follows the question marks: unit, first month, last month, then the values of the
    // employee range.
    QVariantList params{unit, r.beginMonth.trimmed(), r.endMonth.trimmed()};
    params << emp.params;
    // Sorting by employee first is what lets the lines be cut into spans; tradeno and pkno then
    // fix the order within an employee.
    auto lines = db.query(
        u"SELECT %1, c.paymonth AS paymonth, c.idno AS idno FROM \"CIADDSI\" i JOIN \"CIADD\" c ON %6"
        " WHERE %2 = ? AND %3 >= ? AND %3 <= ? AND %4 ORDER BY %5, i.tradeno, i.pkno"_s
            .arg(fields.join(u", "_s), db.plainOrder(u"TRIM(c.idno)"_s),
                 db.plainOrder(u"TRIM(c.paymonth)"_s), emp.sql, db.orderExpression(*salesno, u"i.salesno"_s),
                 db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s)),
        params, cols);
    if (!lines) {
        out->message = kUnreadable;
        return out;
    }
    if (lines->rowCount() == 0) {
        out->message = {u"S查無資料"_s, u"SNo data"_s};
        return out;
    }

    // The employees of the range: ID number, name and mailing address (the first row of a number).
    const QList<db::Column> salesCols{text(u"salesno"_s, 10), text(u"idno"_s, 10), text(u"salesname"_s, 80),
                                      text(u"add2"_s, 60)};
    // The same range as above, written for the other table, so that the employees read cover the
    // lines selected.
    const output::kit::Condition sEmp = output::kit::codeRange(db, *salesno, u"s.salesno"_s, r.firstSalesno, r.lastSalesno);
    const auto people = db.query(u"SELECT s.salesno, s.idno, s.salesname, s.add2 FROM \"SALES\" s WHERE %1 ORDER BY s._recno"_s
                                     .arg(sEmp.sql),
                                 sEmp.params, salesCols);
    if (!people) {
        out->message = kUnreadable;
        return out;
    }
    // Keyed by the number without trailing blanks. The spans trim in the same way, otherwise a
    // padded number would miss its employee.
    QHash<QString, Employee> employees;
    for (const db::Cursor::Row &p : people->rows()) {
        const QString key = cp950::trimRight(p.values.value(0).toString());
        if (!employees.contains(key))
            employees.insert(key, {p.values.value(1).toString(), p.values.value(2).toString(), p.values.value(3).toString()});
    }

    for (const db::Column &c : cols)
        out->m_names << c.name;
    out->m_sales = int(out->m_names.indexOf(u"salesno"_s));
    out->m_type = int(out->m_names.indexOf(u"addfmt"_s));
    out->m_amount = int(out->m_names.indexOf(u"amount"_s));
    out->m_fee = int(out->m_names.indexOf(u"addhifee"_s));
    out->m_date = int(out->m_names.indexOf(u"paydate"_s));
    // The last idno is the settlement's, appended above; searching from the front could find a
    // field of the same name in the line itself.
    out->m_idno = int(out->m_names.lastIndexOf(u"idno"_s));
    out->m_lines.reserve(lines->rows().size());
    // The values are moved out of the cursor, which avoids holding every line twice; the cursor is
    // of no use afterwards and is released.
    for (db::Cursor::Row &row : lines->rows())
        out->m_lines.push_back(std::move(row.values));
    lines.reset();

    // The values that are the same on every certificate. Each span starts from a copy and adds its
    // own employee's.
    QVariantHash common;
    common.insert(u"lcPayyear"_s, r.payYear);
    common.insert(u"lcBpayym"_s, r.beginMonth);
    common.insert(u"lcEpayym"_s, r.endMonth);
    common.insert(u"lcBsalesno"_s, cp950::trimRight(r.firstSalesno));
    common.insert(u"lcEsalesno"_s, cp950::trimRight(r.lastSalesno));
    common.insert(u"lcCutidno"_s, r.unitIdno.trimmed());
    common.insert(u"lnBackupmk"_s, r.filingCopy);
    common.insert(u"lnPtype"_s, r.format);
    common.insert(u"cAmodec"_s, r.amountDecimals);
    common.insert(u"nTotpage"_s, -1);

    // The lines come in employee order: one span an employee.
    const int n = int(out->m_lines.size());
    // Each turn takes the lines with an equal number. Lines of A, A, B give the spans 0 to 2 and 2
    // to 3, the end not included. The inner loop takes at least the line that supplied the key, so
    // the outer one ends.
    for (int at = 0; at < n;) {
        Span span;
        span.begin = at;
        const QString key = cp950::trimRight(out->m_lines[size_t(at)].value(out->m_sales).toString());
        while (at < n && cp950::trimRight(out->m_lines[size_t(at)].value(out->m_sales).toString()) == key)
            ++at;
        span.end = at;
        // A number without an employee gives empty texts, and its lines still make certificates.
        const Employee person = employees.value(key);
        span.values = common;
        span.values.insert(u"lcSalesno"_s, key);
        span.values.insert(u"lcSalesidno"_s, person.idno);
        span.values.insert(u"lcSalesname"_s, person.name);
        span.values.insert(u"lcSalesadd2"_s, person.address);
        out->m_spans.push_back(std::move(span));
    }
    // Numbers the certificates across all employees. Counts of 2, 0 and 3 give first values of 0,
    // 2 and 2, and a total of 5. An employee without certificates keeps a span with count 0.
    for (int e = 0; e < out->employees(); ++e) {
        Span &span = out->m_spans[size_t(e)];
        span.first = out->m_count;
        span.count = out->build(e, nullptr);
        out->m_count += span.count;
    }
    return out;
}

int DeductionRun::employeeOf(int certificate) const
{
    // Finds the first span whose end lies beyond the number. With counts of 2, 0 and 3 the ends
    // are 2, 2 and 5, so certificate 2 belongs to the third employee and the empty span is passed
    // over. A number past the last gives -1.
    const auto it = std::upper_bound(m_spans.begin(), m_spans.end(), certificate,
                                     [](int i, const Span &s) { return i < s.first + s.count; });
    return it == m_spans.end() ? -1 : int(it - m_spans.begin());
}

// The number must lie within the run's count; it is not checked here. The reference points into
// the cache and holds only until a certificate of another employee is asked for. Going through the
// certificates in order builds each employee once.
const DeductionCertificate &DeductionRun::certificate(int i)
{
    const int e = employeeOf(i);
    if (e != m_cached) {
        m_cache = certificatesOf(e);
        m_cached = e;
    }
    return m_cache[size_t(i - m_spans[size_t(e)].first)];
}

// Builds afresh at each call and leaves the cache alone; an employee number out of range gives an
// empty list.
std::vector<DeductionCertificate> DeductionRun::certificatesOf(int employee) const
{
    std::vector<DeductionCertificate> out;
    if (employee >= 0 && employee < employees())
        build(employee, &out);
    return out;
}

// With a null out it only counts. Both uses must pass the same tests, because load takes the
// numbering from the count and certificate indexes the built list by it. A new condition therefore
// belongs before the step that raises made.
int DeductionRun::build(int employee, std::vector<DeductionCertificate> *out) const
{
    const Span &span = m_spans[size_t(employee)];
    QHash<QString, std::vector<const QVariantList *>> byType;
    // The lines are grouped as pointers into m_lines, in run order, so nothing is copied until a
    // table is made.
    for (int i = span.begin; i < span.end; ++i)
        byType[cp950::trimRight(m_lines[size_t(i)].value(m_type).toString())].push_back(&m_lines[size_t(i)]);
    const int format = m_request.format;
    const QString layout = deductionLayout(format, m_request.filingCopy);
    int made = 0;
    // The type list sets the order of an employee's certificates; lines of a type outside it make
    // none.
    for (const QString &type : deductionTypes()) {
        const auto found = byType.constFind(type);
        if (found == byType.cend())
            continue;
        const std::vector<const QVariantList *> &mine = *found;
        // A certificate of this employee and type with the run's values.
        const auto certificate = [&] {
            DeductionCertificate c;
            c.employee = employee;
            c.type = type;
            c.layout = layout;
            c.values = span.values;
            c.values.insert(u"lcAddfmt"_s, type);
            return c;
        };
        // Added up without rounding; the number of decimals travels with the values as cAmodec.
        Decimal amount, fee;
        for (const QVariantList *l : mine) {
            amount += dec(l->value(m_amount));
            fee += dec(l->value(m_fee));
        }
        if (format == 1 || format == 2) {
            // Format 1 only when something was paid or withheld; format 2 always.
            if (format == 1 && amount.isZero() && fee.isZero())
                continue;
            // Counted before the test of out, so that counting and building agree.
            ++made;
            if (!out)
                continue;
            DeductionCertificate c = certificate();
            c.values.insert(u"lnTotamount"_s, var(amount));
            c.values.insert(u"lnTotaddhifee"_s, var(fee));
            if (format == 1) {
                c.values.insert(u"lcIdno"_s, mine.front()->value(m_idno).toString());
                c.rows = tableOf(m_names, mine);
            } else {
                auto groups = std::make_shared<output::RowList>(monthlyGroups(*tableOf(m_names, mine)));
                // At least 13 pairs are set, so a layout finds each of those names. With 3 groups,
                // pairs 1 to 3 are filled and 4 to 13 get a null date and a zero; with 15 groups
                // all 15 are set.
                const int pairs = std::max(13, groups->rowCount());
                for (int k = 1; k <= pairs; ++k) {
                    const bool filled = k <= groups->rowCount();
                    c.values.insert(u"ldPaydate%1"_s.arg(k), filled ? groups->row(k - 1).value(m_date).toDate() : QDate());
                    c.values.insert(u"lnCutpay%1"_s.arg(k), var(filled ? dec(groups->row(k - 1).value(m_fee)) : Decimal()));
                }
                c.rows = std::move(groups);
            }
            out->push_back(std::move(c));
            // Formats 1 and 2 end here with one certificate a type; the rest of the loop makes one
            // for each payment.
            continue;
        }
        // One per payment, by payment date (undated first), lines of a date in run order.
        std::vector<const QVariantList *> byDate = mine;
        const int date = m_date;
        // Two undated lines count as equal, which the sort needs for a consistent order, and the
        // stable sort then leaves them in run order.
        std::stable_sort(byDate.begin(), byDate.end(), [date](const QVariantList *a, const QVariantList *b) {
            const QDate x = a->value(date).toDate(), y = b->value(date).toDate();
            if (!x.isValid() || !y.isValid())
                return !x.isValid() && y.isValid();
            return x < y;
        });
        for (const QVariantList *l : byDate) {
            const Decimal a = dec(l->value(m_amount)), f = dec(l->value(m_fee));
            // A payment with neither amount nor fee gets no certificate, and as it is skipped
            // before the count it takes no number.
            if (a.isZero() && f.isZero())
                continue;
            ++made;
            if (!out)
                continue;
            DeductionCertificate one = certificate();
            one.values.insert(u"ldPaydate"_s, l->value(m_date).toDate());
            one.values.insert(u"lnAmount"_s, var(a));
            one.values.insert(u"lnAddhifee"_s, var(f));
            one.rows = tableOf(m_names, {l});
            out->push_back(std::move(one));
        }
    }
    return made;
}

// Makes every certificate at once, for callers that do not page through a run. After a refusal the
// run has no employees, so only message and focus are filled. The employee count includes those
// whose lines made no certificate.
DeductionLoad loadDeductionCertificates(db::Database &db, const DeductionRequest &r)
{
    DeductionLoad out;
    const std::shared_ptr<DeductionRun> run = DeductionRun::load(db, r);
    out.message = run->message;
    out.focus = run->focus;
    out.employees = run->employees();
    for (int e = 0; e < run->employees(); ++e)
        for (DeductionCertificate &c : run->certificatesOf(e))
            out.certificates.push_back(std::move(c));
    return out;
}

} // namespace qevra::insurance
