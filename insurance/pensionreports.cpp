/*
 * Builds two in-memory row lists for pension reports: employees with a computed contribution, and
 * monthly records with subtotal columns. Both take the same path: fetch the table definition, turn
 * the selection into a condition plus bound values, query, sort in memory and append to a RowList
 * whose names match the value positions. The employee list also needs the grade tables, through
 * which contributionOf turns a pension wage into a wage and an amount. A null result means
 * failure, with the reason in error if the caller passed a pointer. Computed values go into the
 * rows only, not back to the database.
 */
#include "insurance/pensionreports.h"

#include "database/database.h"
#include "insurance/columns.h"
#include "insurance/employeeselect.h"
#include "insurance/gradelookup.h"
#include "runtime/cp950.h"

#include <algorithm>

namespace qevra::insurance {

namespace {
db::Column col(const QString &name, db::FieldType t, int w, int d = 0) { return column(name, t, w, d); }
QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
} // namespace

// The amount is taken on the wage that getretwage returns, not on the wage passed in. With a
// returned wage of 15840 and a rate of 6, 15840 * 6 / 100 is 950.4, which rounds to 950.
Contribution contributionOf(const GradeTables &g, const Decimal &w, const Decimal &rate)
{
    // A zero wage must leave before the lookup, otherwise it would be given whatever grade the
    // table holds for 0.
    if (w.isZero())
        return {};
    const Decimal wage = g.getretwage(w).wage;
    return {wage, (wage * rate / Decimal(100)).round(0)};
}

std::shared_ptr<output::RowList> contributionRows(db::Database &db, const ContributionSelection &s, QString *error)
{
    QString err;
    const std::optional<GradeTables> grades = GradeTables::load(db, &err);
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES");
    if (!grades || !sales) {
        // If both are missing, the grade table's own message wins; the bare table name is reported
        // only when the grades did load.
        if (error)
            *error = grades ? QStringLiteral("SALES") : err;
        return nullptr;
    }
    QVariantList p;
    // The alias is empty because the query below names SALES without one. The condition text and p
    // belong together: the placeholders in one are filled by the other.
    QString where = employeeRanges(db, QString(), s, &p);
    // Dates are compared as text here, so an empty leftdate means not left. Any kind other than 1
    // or 2 takes both groups.
    if (s.kind == 1)
        where += QStringLiteral(" AND leftdate = ''");
    else if (s.kind == 2)
        where += QStringLiteral(" AND leftdate <> ''");
    QStringList sel;
    for (const db::Column &c : sales->fields)
        sel << db::Database::quote(c.name);
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT %1 FROM \"SALES\" WHERE %2 ORDER BY \"_recno\"").arg(sel.join(QStringLiteral(", ")), where), p,
        sales->fields);
    if (!c) {
        if (error)
            *error = db.lastError();
        return nullptr;
    }
    const auto f = [&](const char *name) { return sales->indexOf(QString::fromLatin1(name)); };
    const int fNo = f("salesno"), fDept = f("deptno"), fJob = f("jobno"), fStart = f("startdate"), fLeft = f("leftdate"),
              fBirth = f("birthdate"), fYear = f("tyear"), fMonth = f("tmonth"), fOld = f("oldmk"), fWage = f("retlabor"),
              fRate = f("otrate"), fTax = f("tax"), fYearWord = f("otherdrvid"), fMonthWord = f("langoth"), fAcc = f("retaccno");
    std::vector<QVariantList> rows;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &src = c->rows()[size_t(c->rowIndex(i))].values;
        QVariantList v(src.begin(), src.end());
        // These two fields only carry the captions for year and month to the layout; their stored
        // values are replaced in the row.
        v[fYearWord] = QStringLiteral("年");
        v[fMonthWord] = QStringLiteral("月");
        if (!inSeniority(v, fStart, fLeft, fYear, fMonth, s))
            continue;
        const QDate born = v[fBirth].toDate();
        // The upper bound switches the filter on: bornFrom alone has no effect. Once it is on, a
        // row without a valid birth date is dropped.
        if (s.bornTo.isValid() && (!born.isValid() || (s.bornFrom.isValid() && born < s.bornFrom) || born > s.bornTo))
            continue;
        // An oldmk of zero takes the new-scheme rate, any other value the old-scheme rate.
        const Decimal rate = Decimal::fromVariant(v[fOld]).isZero() ? s.newRate : s.oldRate;
        const Contribution k = contributionOf(*grades, Decimal::fromVariant(v[fWage]), rate);
        // retlabor must be read by contributionOf above before it is overwritten here with the
        // contribution wage.
        v[fWage] = dv(k.wage);
        v[fRate] = dv(rate.withScale(3));
        v[fTax] = dv(k.amount);
        // Cutting the number to 19 characters leaves room for the leading one, so the result is at
        // most 20 characters long.
        if (s.convert)
            v[fAcc] = QString(QChar(1)) + v[fAcc].toString().left(19);
        rows.push_back(std::move(v));
    }
    // Sorting by employee number first gives the order within equal keys of the next sort, which
    // is stable and so keeps it.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return cp950::compare(a[fNo].toString(), b[fNo].toString()) < 0;
    });
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        switch (s.order) {
        case 1: return cp950::compare(a[fDept].toString(), b[fDept].toString()) < 0;
        case 3: return a[fStart].toDate() < b[fStart].toDate();
        case 4: return cp950::compare(a[fJob].toString(), b[fJob].toString()) < 0;
        case 5: return Decimal::fromVariant(a[fYear]) < Decimal::fromVariant(b[fYear]);
        // Order 2 ends here: no pair counts as less, so the employee order from the first sort
        // stands.
        default: return false;
        }
    });
    QStringList names;
    for (const db::Column &x : sales->fields)
        names << x.name;
    auto out = std::make_shared<output::RowList>(names);
    for (QVariantList &v : rows)
        out->append(std::move(v));
    return out;
}

std::shared_ptr<output::RowList> pensionMonthRows(db::Database &db, const PensionMonthSelection &s, QString *error)
{
    const std::optional<db::TableDef> hlt = db.tableDef(u"HLT");
    if (!hlt) {
        if (error)
            *error = QStringLiteral("HLT");
        return nullptr;
    }
    QList<db::Column> cols = hlt->fields;
    QStringList sel;
    for (const db::Column &c : cols)
        sel << QStringLiteral("h.") + db::Database::quote(c.name);
    // These seven columns go behind the HLT fields, so positions taken from hlt->indexOf stay
    // valid in the joined row. COALESCE turns NULL into empty text or 0.
    const QList<std::pair<db::Column, QString>> extra{
        {col(QStringLiteral("salesname"), db::FieldType::Character, 80), QStringLiteral("COALESCE(s.salesname, '')")},
        {col(QStringLiteral("idno"), db::FieldType::Character, 10), QStringLiteral("COALESCE(s.idno, '')")},
        {col(QStringLiteral("birthdate"), db::FieldType::Date, 8), QStringLiteral("COALESCE(s.birthdate, '')")},
        {col(QStringLiteral("retlabor"), db::FieldType::Numeric, 9), QStringLiteral("COALESCE(s.retlabor, 0)")},
        {col(QStringLiteral("startdate"), db::FieldType::Date, 8), QStringLiteral("COALESCE(s.startdate, '')")},
        {col(QStringLiteral("leftdate"), db::FieldType::Date, 8), QStringLiteral("COALESCE(s.leftdate, '')")},
        {col(QStringLiteral("deptname"), db::FieldType::Character, 20), QStringLiteral("COALESCE(d.deptname, '')")}};
    // cols and sel must grow in step, since the cursor matches values to columns by position.
    for (const auto &[c, e] : extra) {
        cols << c;
        sel << e + QStringLiteral(" AS ") + c.name;
    }
    QVariantList p;
    const QString range = rangeCondition(db, QStringLiteral("h"),
                                         {{QStringLiteral("pmonth"), s.monthFrom, s.monthTo},
                                          {QStringLiteral("deptno"), s.deptFrom, s.deptTo},
                                          {QStringLiteral("salesno"), s.salesFrom, s.salesTo}},
                                         &p);
    const std::optional<db::Cursor> c = premiumRecords(db, sel, range, p, cols, error);
    if (!c)
        return nullptr;
    const int fDept = hlt->indexOf(u"deptno"), fNo = hlt->indexOf(u"salesno"), fMonth = hlt->indexOf(u"pmonth");
    std::vector<QVariantList> rows;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        rows.emplace_back(v.begin(), v.end());
    }
    // The grouping field has to lead the sort so that the rows of one subtotal stand together; the
    // month comes last, within an employee.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        if (s.byDepartment) {
            if (const int d = cp950::compare(a[fDept].toString(), b[fDept].toString()))
                return d < 0;
        }
        if (const int d = cp950::compare(a[fNo].toString(), b[fNo].toString()))
            return d < 0;
        return cp950::compare(a[fMonth].toString(), b[fMonth].toString()) < 0;
    });
    // The subtotal's key and caption for the layout: the department or the employee.
    QStringList names;
    for (const db::Column &x : cols)
        names << x.name;
    names << QStringLiteral("groupkey") << QStringLiteral("groupname");
    // Counted from the end of cols: salesname is the first of the seven extra columns and deptname
    // the last. Adding, removing or moving an extra column means changing these offsets.
    const int fName = int(cols.size()) - 7, fDeptName = int(cols.size()) - 1;
    auto out = std::make_shared<output::RowList>(names);
    for (QVariantList &v : rows) {
        // Appended in the order of the two names added above, key before caption.
        v << (s.byDepartment ? v[fDept] : v[fNo]) << (s.byDepartment ? v[fDeptName] : v[fName]);
        out->append(std::move(v));
    }
    return out;
}

} // namespace qevra::insurance
