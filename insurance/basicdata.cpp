/*
 * Two queries share one condition: the first reads the employees with their department names, the
 * second their dependants, which are then grouped in memory by salesno. One pass over the
 * employees applies the seniority test, prices both insurances, adds to the totals and builds each
 * employee's finished rows. Only then are the employees sorted and flattened into the output list.
 * The steps communicate by column position, so the select lists, the column lists and the output
 * names must stay in the same order.
 */
#include "insurance/basicdata.h"

#include "database/database.h"
#include "insurance/employeeselect.h"
#include "insurance/gradelookup.h"
#include "runtime/cp950.h"

#include <QHash>
#include <algorithm>

namespace qevra::insurance {

namespace {
QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
} // namespace

BasicData basicDataRows(db::Database &db, const BasicDataSelection &s)
{
    // Until the row list is made near the end, rows is a null pointer, so a return with error set
    // carries no rows. A selection that matches nobody gives an empty list and no error.
    BasicData out;
    QString err;
    const std::optional<GradeTables> grades = GradeTables::load(db, &err);
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), safam = db.tableDef(u"SAFAM");
    if (!grades || !sales || !safam) {
        out.error = grades ? QStringLiteral("SALES, SAFAM") : err;
        return out;
    }
    QVariantList p;
    // This text must be a complete condition, because it follows WHERE directly and more is
    // appended with AND. It refers to the alias s, which both queries give to SALES, and p holds
    // its bound values for both.
    QString where = employeeRanges(db, QStringLiteral("s"), s, &p);
    if (s.kind == 1)
        where += QStringLiteral(" AND s.leftdate = '' AND s.npaytype = 0");
    else if (s.kind == 2)
        where += QStringLiteral(" AND s.leftdate <> ''");
    QStringList sel;
    for (const db::Column &c : sales->fields)
        sel << QStringLiteral("s.") + db::Database::quote(c.name);
    QList<db::Column> cols = sales->fields;
    db::Column dname;
    dname.name = QStringLiteral("deptname");
    dname.width = 20;
    cols << dname;
    // The left join keeps an employee whose deptno has no DEPT row; COALESCE turns the missing
    // name into an empty one.
    sel << QStringLiteral("COALESCE(d.deptname, '') AS deptname");
    const std::optional<db::Cursor> emp = db.query(
        QStringLiteral("SELECT %1 FROM \"SALES\" s LEFT JOIN \"DEPT\" d ON d.deptno = s.deptno WHERE %2 ORDER BY s.\"_recno\"")
            .arg(sel.join(QStringLiteral(", ")), where),
        p, cols);
    if (!emp) {
        out.error = db.lastError();
        return out;
    }
    // The selection's dependants, in one statement, in stored order.
    const QList<db::Column> famCols{safam->fields[safam->indexOf(u"salesno")], safam->fields[safam->indexOf(u"line_no")],
                                    safam->fields[safam->indexOf(u"famname")], safam->fields[safam->indexOf(u"famp")],
                                    safam->fields[safam->indexOf(u"famidno")], safam->fields[safam->indexOf(u"insubdate")],
                                    safam->fields[safam->indexOf(u"insuedate")], safam->fields[safam->indexOf(u"faminsu")]};
    QStringList famSel;
    for (const db::Column &c : famCols)
        famSel << QStringLiteral("f.") + db::Database::quote(c.name);
    const std::optional<db::Cursor> fam = db.query(
        QStringLiteral("SELECT %1 FROM \"SAFAM\" f WHERE f.salesno IN (SELECT s.salesno FROM \"SALES\" s WHERE %2) ORDER BY f.\"_recno\"")
            .arg(famSel.join(QStringLiteral(", ")), where),
        p, famCols);
    if (!fam) {
        out.error = db.lastError();
        return out;
    }
    QHash<QString, std::vector<QList<QVariant>>> deps;
    for (int i = 0; i < fam->rowCount(); ++i) {
        const QList<QVariant> &v = fam->rows()[size_t(fam->rowIndex(i))].values;
        deps[v[0].toString()].push_back(v);
    }

    // Positions in the SALES definition also fit the result rows, since the query selects those
    // fields first and in that order.
    const auto f = [&](const char *name) { return sales->indexOf(QString::fromLatin1(name)); };
    const int fNo = f("salesno"), fName = f("salesname"), fDept = f("deptno"), fStart = f("startdate"), fLeft = f("leftdate"),
              fYear = f("tyear"), fMonth = f("tmonth"), fLab = f("laboinsu"), fHeal = f("healinsu"), fPeople = f("people2"),
              fAllbon = f("allbon"), fTax = f("tax");
    QStringList names;
    for (const db::Column &c : sales->fields)
        names << c.name;
    names << QStringLiteral("deptname") << QStringLiteral("line_no") << QStringLiteral("famname") << QStringLiteral("famp")
          << QStringLiteral("famidno") << QStringLiteral("insubdate") << QStringLiteral("insuedate") << QStringLiteral("faminsu");

    // Keeps an employee's rows together, so sorting moves them as a block and leaves the
    // dependants in stored order.
    struct Emp {
        QString no, dept;
        std::vector<QVariantList> rows;
    };
    std::vector<Emp> emps;
    Decimal tLab, tLabPay, tHeal, tHealPay;
    for (int i = 0; i < emp->rowCount(); ++i) {
        const QList<QVariant> &src = emp->rows()[size_t(emp->rowIndex(i))].values;
        QVariantList v(src.begin(), src.end());
        // Tested before anything is added, so an employee left out here affects neither totals,
        // notes nor the count.
        if (!inSeniority(v, fStart, fLeft, fYear, fMonth, s))
            continue;
        const QString who = v[fNo].toString().trimmed() + u' ' + v[fName].toString().trimmed();
        const Decimal lab = Decimal::fromVariant(v[fLab]), heal = Decimal::fromVariant(v[fHeal]);
        const Premium lp = grades->getlabprice(lab);
        const ChargedDependants n = chargedDependants(int(Decimal::fromVariant(v[fPeople]).toLongLong()), s.dependantCap);
        const Premium hp = grades->gethealprice(heal, n.charged);
        if (lp.offGrade)
            out.notes << who + QStringLiteral(": 勞保投保金額%1不是級距,以所屬級距計").arg(lab.toString());
        if (hp.offGrade)
            out.notes << who + QStringLiteral(": 健保投保金額%1不是級距,以所屬級距計").arg(heal.toString());
        if (n.capped || n.negative)
            out.notes << who + QStringLiteral(": 眷口人數以%1人計").arg(n.charged);
        // The looked-up premiums replace the stored allbon and tax in this copy only. This has to
        // come before the rows are copied from v, so that each of them carries the premiums.
        v[fAllbon] = dv(lp.amount);
        v[fTax] = dv(hp.amount);
        tLab += lab;
        tLabPay += lp.amount;
        tHeal += heal;
        tHealPay += hp.amount;
        Emp e{v[fNo].toString(), v[fDept].toString(), {}};
        const auto &list = deps.value(v[fNo].toString());
        int insured = 0;
        if (list.empty()) {
            QVariantList r = v;
            // Seven empty values stand in for the dependant columns, keeping the row as wide as
            // the names.
            for (int k = 0; k < 7; ++k)
                r << QVariant();
            e.rows.push_back(std::move(r));
        }
        for (const QList<QVariant> &d : list) {
            QVariantList r = v;
            const bool ins = !Decimal::fromVariant(d[7]).isZero();
            // Insured dependants are renumbered from 1, the others keep their stored line_no: with
            // flags 1, 0, 1 the first and third get 1 and 2.
            r << (ins ? dv(Decimal(++insured)) : d[1]) << d[2] << d[3] << d[4] << d[5] << d[6] << d[7];
            e.rows.push_back(std::move(r));
        }
        emps.push_back(std::move(e));
    }
    std::stable_sort(emps.begin(), emps.end(), [](const Emp &a, const Emp &b) { return cp950::compare(a.no, b.no) < 0; });
    if (s.byDepartment) {
        // Being stable, this second sort keeps the employee number order within each department.
        std::stable_sort(emps.begin(), emps.end(), [](const Emp &a, const Emp &b) { return cp950::compare(a.dept, b.dept) < 0; });
        for (Emp &e : emps)
            for (size_t k = 1; k < e.rows.size(); ++k) {
                // With three dependants, rows two and three get 0 here, so adding up either column
                // counts the employee's insured amount once. The totals were taken earlier and are
                // unaffected.
                e.rows[k][fLab] = dv(Decimal());
                e.rows[k][fHeal] = dv(Decimal());
            }
    }
    out.rows = std::make_shared<output::RowList>(names);
    for (Emp &e : emps)
        for (QVariantList &r : e.rows)
            out.rows->append(std::move(r));
    static const QStringList kinds{QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部員工")};
    out.values.insert(QStringLiteral("lcPtype"), kinds.value(std::clamp(s.kind, 1, 3) - 1));
    // Counts employees, not output rows.
    out.values.insert(QStringLiteral("lnCounter"), int(emps.size()));
    out.values.insert(QStringLiteral("lnLinsu"), dv(tLab));
    out.values.insert(QStringLiteral("lnTlpay"), dv(tLabPay));
    out.values.insert(QStringLiteral("lnHinsu"), dv(tHeal));
    out.values.insert(QStringLiteral("lnThpay"), dv(tHealPay));
    return out;
}

} // namespace qevra::insurance
