/*
 * Turns the premium records and dependant lines of a period into certificate data, and a
 * certificate into the input of a print run. load runs one query for the records and one for the
 * lines, groups both in memory by employee number and joins the groups at the end, so no query is
 * made per employee. A failed query ends the load with error set and no certificates. run touches
 * no database: it needs a Certificate filled by load and the same selection again.
 */
#include "insurance/certificates.h"

#include "database/database.h"
#include "insurance/columns.h"
#include "insurance/employeeselect.h"
#include "runtime/cp950.h"

#include <QHash>
#include <map>

namespace qevra::insurance {

namespace {
db::Column col(const QString &name, db::FieldType t, int w, int d = 0) { return column(name, t, w, d); }
// Pads to four digits, so a typed 113 gives 0113 and the month bounds in load become 011301 and
// 011312; the text comparison there relies on this equal length.
QString yearText(int year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }
// A missing date leaves that side open: all zeros sorts below and all nines above any yyyyMMdd
// text, so one SQL condition serves both the bounded and the open case.
QString bound(const QDate &d, bool upper)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : (upper ? QStringLiteral("99999999") : QStringLiteral("00000000"));
}
} // namespace

Decimal Certificate::dependants() const
{
    Decimal t;
    for (const DependantSlot &s : family)
        t += s.amount;
    return t;
}

CertificateLoad Certificates::load(db::Database &db, const CertificateSelection &s)
{
    CertificateLoad out;
    const std::optional<db::TableDef> hlt = db.tableDef(u"HLT");
    if (!hlt) {
        out.error = QStringLiteral("HLT");
        return out;
    }
    // The period of a record, and of a line through its record.
    QString period;
    // pp holds the values of the period condition alone. Both queries start from a copy of it, and
    // %1 in the condition is filled later with the alias of the table that carries the period.
    QVariantList pp;
    if (s.byYear) {
        period = QStringLiteral("substr(%1.pmonth, 1, 6) >= ? AND substr(%1.pmonth, 1, 6) <= ?");
        pp << yearText(s.year) + QStringLiteral("01") << yearText(s.year) + QStringLiteral("12");
    } else {
        period = QStringLiteral("%1.datadate >= ? AND %1.datadate <= ?");
        pp << bound(s.from, false) << bound(s.to, true);
    }
    QVariantList p = pp;
    const QString range = rangeCondition(db, QStringLiteral("h"), {{QStringLiteral("salesno"), s.salesFrom, s.salesTo}}, &p);
    QList<db::Column> cols = hlt->fields;
    QStringList sel;
    for (const db::Column &c : cols)
        sel << QStringLiteral("h.") + db::Database::quote(c.name);
    // These two go after the table's own fields, and the grouping below finds them as the last two
    // columns, so nothing may be appended behind them. The LEFT JOIN keeps a record without an
    // employee row, and COALESCE gives it empty text.
    cols << col(QStringLiteral("salesname"), db::FieldType::Character, 80) << col(QStringLiteral("idno"), db::FieldType::Character, 10);
    sel << QStringLiteral("COALESCE(s.salesname, '') AS salesname") << QStringLiteral("COALESCE(s.idno, '') AS idno");
    const std::optional<db::Cursor> recs = db.query(
        QStringLiteral("SELECT %1 FROM \"HLT\" h LEFT JOIN \"SALES\" s ON s.salesno = h.salesno WHERE %2 AND %3 ORDER BY h.\"_recno\"")
            .arg(sel.join(QStringLiteral(", ")), period.arg(QStringLiteral("h")), range),
        p, cols);
    if (!recs) {
        out.error = db.lastError();
        return out;
    }
    // The lines of the period: by their own month, or by their record's date.
    QVariantList lp = pp;
    const QString lrange = rangeCondition(db, QStringLiteral("i"), {{QStringLiteral("salesno"), s.salesFrom, s.salesTo}}, &lp);
    // In the year mode a line is tested by its own pmonth, without its record; datadate is taken
    // from the record, so the date mode joins HLT by tradeno.
    const QString lineSql = s.byYear
        ? QStringLiteral("SELECT i.salesno, i.famidno, i.famname, i.famcost FROM \"HLTITEM\" i WHERE %1 AND %2 ORDER BY i.\"_recno\"")
              .arg(period.arg(QStringLiteral("i")), lrange)
        : QStringLiteral("SELECT i.salesno, i.famidno, i.famname, i.famcost FROM \"HLTITEM\" i JOIN \"HLT\" h ON h.tradeno = i.tradeno "
                         "WHERE %1 AND %2 ORDER BY i.\"_recno\"")
              .arg(period.arg(QStringLiteral("h")), lrange);
    const std::optional<db::Cursor> lines =
        db.query(lineSql, lp,
                 {col(QStringLiteral("salesno"), db::FieldType::Character, 10), col(QStringLiteral("famidno"), db::FieldType::Character, 10),
                  col(QStringLiteral("famname"), db::FieldType::Character, 20), col(QStringLiteral("famcost"), db::FieldType::Numeric, 9)});
    if (!lines) {
        out.error = db.lastError();
        return out;
    }

    const int fNo = hlt->indexOf(u"tradeno"), fSales = hlt->indexOf(u"salesno"), fDept = hlt->indexOf(u"deptno"),
              fLab = hlt->indexOf(u"labop"), fHeal = hlt->indexOf(u"healp");
    const QString dept = s.deptno.trimmed();
    struct Emp {
        QList<QVariant> first;
        QString firstNo;
        Decimal labour, health;
        bool selected = false;   // a record of the department (or no department asked)
        QString name, idno;
    };
    std::map<QByteArray, Emp> emps;   // in CP950 order of the number
    for (int i = 0; i < recs->rowCount(); ++i) {
        const QList<QVariant> &v = recs->rows()[size_t(recs->rowIndex(i))].values;
        Emp &e = emps[cp950::encode(v[fSales].toString())];
        const QString no = v[fNo].toString();
        // The first record met fills the empty entry; after that a smaller number replaces it, so
        // the result does not depend on the read order.
        if (e.first.isEmpty() || cp950::compare(no, e.firstNo) < 0) {
            e.first = v;
            e.firstNo = no;
        }
        e.labour += Decimal::fromVariant(v[fLab]);
        e.health += Decimal::fromVariant(v[fHeal]);
        // The department picks employees, not records: one record in the department selects the
        // employee, and the sums still take in the records of other departments. With 500 in A and
        // 300 in B, asking for A gives 800.
        e.selected = e.selected || dept.isEmpty() || v[fDept].toString().trimmed() == dept;
        e.name = v[cols.size() - 2].toString();
        e.idno = v[cols.size() - 1].toString();
    }
    // Dependants per employee: by identity number, the first line's name.
    QHash<QString, std::map<QByteArray, DependantSlot>> deps;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const QList<QVariant> &v = lines->rows()[size_t(lines->rowIndex(i))].values;
        auto &m = deps[v[0].toString()];
        // Lines with the same identity number add up in one entry, so 826 in two months becomes
        // 1652.
        auto [it, fresh] = m.try_emplace(cp950::encode(v[1].toString()));
        if (fresh) {
            it->second.idno = v[1].toString();
            it->second.name = v[2].toString();
        }
        it->second.amount += Decimal::fromVariant(v[3]);
    }
    for (auto &[key, e] : emps) {
        if (!e.selected)
            continue;
        Certificate c;
        for (int f = 0; f < hlt->fields.size(); ++f)
            c.record.insert(hlt->fields[f].name, e.first[f]);
        // The totals replace the first record's own amounts under the same names, so this must
        // follow the loop that copies the fields.
        c.record.insert(QStringLiteral("labop"), QVariant::fromValue(e.labour));
        c.record.insert(QStringLiteral("healp"), QVariant::fromValue(e.health));
        c.record.insert(QStringLiteral("salesname"), e.name);
        c.record.insert(QStringLiteral("idno"), e.idno);
        c.salesname = e.name;
        c.idno = e.idno;
        c.labour = e.labour;
        c.health = e.health;
        int slot = 0;
        for (const auto &[k, d] : deps.value(e.first[fSales].toString())) {
            // Slots fill in CP950 order of the identity number, and entries after the fifth are
            // left out.
            if (slot == 5)
                break;
            c.family[size_t(slot++)] = d;
        }
        out.certificates.push_back(std::move(c));
    }
    return out;
}

output::ReportRun Certificates::run(const Certificate &c, const QString &layout, const QString &boss, const QDate &today,
                                    datetext::Mode mode, const CertificateSelection &s)
{
    output::ReportRun r;
    r.layout = layout;
    // A hash gives its keys in no fixed order; sorting fixes the columns, and the values are
    // appended in that same order.
    QStringList fields = c.record.keys();
    fields.sort();
    auto rows = std::make_shared<output::RowList>(fields);
    QVariantList v;
    for (const QString &f : fields)
        v << c.record.value(f);
    rows->append(v);
    r.rows = rows;
    const Decimal fam = c.dependants();
    QVariantHash &n = r.values;
    n.insert(QStringLiteral("nTotpage"), -1);
    n.insert(QStringLiteral("cBoss"), boss);
    n.insert(QStringLiteral("cSalesname"), c.salesname);
    n.insert(QStringLiteral("cIdno"), c.idno);
    n.insert(QStringLiteral("nTLabor"), QVariant::fromValue(c.labour));
    n.insert(QStringLiteral("nTHinsu"), QVariant::fromValue(c.health));
    for (int i = 0; i < 5; ++i) {
        n.insert(QStringLiteral("lcName%1").arg(i + 1), c.family[size_t(i)].name);
        n.insert(QStringLiteral("lcId%1").arg(i + 1), c.family[size_t(i)].idno);
        n.insert(QStringLiteral("lnFamcost%1").arg(i + 1), QVariant::fromValue(c.family[size_t(i)].amount));
    }
    n.insert(QStringLiteral("nTfam"), QVariant::fromValue(fam));
    // What is left is the employee's own part: 2478 of health premium with 1652 for dependants
    // gives 826.
    n.insert(QStringLiteral("nTHeal"), QVariant::fromValue(c.health - fam));
    const int year = mode == datetext::Mode::TaiwanEra ? today.year() - datetext::kEraOffset : today.year();
    n.insert(QStringLiteral("lcTyear"), yearText(year));
    n.insert(QStringLiteral("lcTmonth"), QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    n.insert(QStringLiteral("lcTday"), QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    n.insert(QStringLiteral("lnYear"), s.year);
    n.insert(QStringLiteral("ldBdate"), s.from);
    n.insert(QStringLiteral("ldEdate"), s.to);
    n.insert(QStringLiteral("nDtype"), s.byYear ? 1 : 2);
    return r;
}

} // namespace qevra::insurance
