#include "payroll/registers.h"

#include "payroll/readfields.h"
#include "admin/footers.h"
#include "database/cursor.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

#include <QHash>
#include <algorithm>

namespace qevra::payroll {

namespace {

using db::Database;
using namespace readfields;

// The first three characters of a code as stored (six, blank-padded).
QString firstThree(QStringView code) { return cp950::left(cp950::padRight(code, 6), 3); }

// The first column whose codes hold the line's first three characters, else
// `other`; a blank slot matches nothing.
int matchColumn(QStringView sitemno, const std::vector<std::vector<const QString *>> &columns, int other)
{
    const QString c = firstThree(sitemno);
    for (size_t i = 0; i < columns.size(); ++i)
        for (const QString *s : columns[i])
            if (!s->trimmed().isEmpty() && c == cp950::padRight(*s, 3))
                return int(i);
    return other;
}

struct Record {
    QString tradeno, salesno, deptno, deptname, pmonth;
    QDate tradedate;
    Decimal amounta, amountb, amount, tax, tamount;
    Decimal add[8], ded[8];
};

struct Employee {
    QString salesname, esalesname, posin, jobno;
    int trantype = 0;
};

} // namespace

RegisterSlots RegisterSlots::fromFlags()
{
    RegisterSlots s;
    for (int i = 0; i < 4; ++i) {
        s.basepay[i] = getmark(290 + 3 * i, 3);
        s.allot[i] = getmark(302 + 3 * i, 3);
    }
    s.workpay = getmark(371, 3);
    s.gpay = getmark(329, 3);
    s.tpay = getmark(374, 3);
    s.wapay = getmark(377, 3);
    s.qtypay = getmark(380, 3);
    s.sday = getmark(320, 3);
    s.eday = getmark(323, 3);
    s.ptax = getmark(359, 3);
    s.labor = getmark(353, 3);
    s.health = getmark(356, 3);
    s.borrow = getmark(368, 3);
    s.later = getmark(314, 3);
    s.byPayDate = getmark(248, 1) == QLatin1String("0");
    return s;
}

const QStringList &registerAdditionColumns()
{
    static const QStringList c = names({"basepay", "workpay", "gpay", "tpay", "wapay", "allot", "qtypay", "othera"});
    return c;
}
const QStringList &registerDeductionColumns()
{
    static const QStringList c = names({"sday", "eday", "ptax", "labor", "health", "borrow", "later", "otherb"});
    return c;
}
const QStringList &summaryColumns()
{
    static const QStringList c = names({"ptax", "labor", "health", "borrow", "later", "other"});
    return c;
}

int additionColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno,
                       {{&s.basepay[0], &s.basepay[1], &s.basepay[2], &s.basepay[3]},
                        {&s.workpay},
                        {&s.gpay},
                        {&s.tpay},
                        {&s.wapay},
                        {&s.allot[0], &s.allot[1], &s.allot[2], &s.allot[3]},
                        {&s.qtypay}},
                       7);
}

int deductionColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno, {{&s.sday}, {&s.eday}, {&s.ptax}, {&s.labor}, {&s.health}, {&s.borrow}, {&s.later}}, 7);
}

int summaryColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno, {{&s.ptax}, {&s.labor}, {&s.health}, {&s.borrow}, {&s.later}}, 5);
}

const QStringList &registerFields(RegisterKind kind)
{
    static const QStringList reg = [] {
        QStringList f = names({"tradeno", "tradedate", "salesno", "salesname", "esalesname", "deptno", "deptname"});
        f << registerAdditionColumns() << QStringLiteral("amounta");
        f << registerDeductionColumns() << QStringLiteral("amountb");
        f << names({"amount", "tamount", "tax", "trantype", "posin", "jobno", "jobgrade"});
        return f;
    }();
    static const QStringList sum = [] {
        QStringList f = names({"deptno", "deptname", "tradedate", "salesno", "salesname", "esalesname", "amount"});
        f << summaryColumns();
        f << names({"tamount", "amountb", "amounta", "tax", "trantype", "posin", "jobno", "jobgrade"});
        return f;
    }();
    return kind == RegisterKind::Register ? reg : sum;
}

std::optional<RegisterReport> buildRegister(db::Database &db, RegisterKind kind, const RegisterSelection &sel,
                                            const RegisterSlots &codes, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<RegisterReport> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    PaySelection period = sel.period;
    period.byMonth = false;
    const bool summary = kind == RegisterKind::Summary;

    // The pay records.
    const QStringList payFields = names({"tradeno", "tradedate", "pmonth", "salesno", "deptno", "deptname", "amounta",
                                         "amountb", "amount", "tax", "tamount"});
    const auto payCols = columnsOf(db, u"PAY", payFields);
    if (!payCols)
        return fail(QStringLiteral("PAY: not in the catalogue"));
    QVariantList params;
    const QString where = period.condition(db, QStringLiteral("p"), &params);
    auto pay = db.query(QStringLiteral("SELECT %1 FROM %2 p WHERE %3")
                            .arg(selectList(QStringLiteral("p"), payFields), Database::quote(QStringLiteral("PAY")), where),
                        params, *payCols);
    if (!pay)
        return fail(QStringLiteral("PAY: ") + db.lastError());
    std::vector<Record> recs;
    recs.reserve(size_t(pay->rowCount()));
    QHash<QString, int> byNumber;
    for (const db::Cursor::Row &row : pay->rows()) {
        Record r;
        r.tradeno = textOf(row.values.at(0));
        r.tradedate = row.values.at(1).toDate();
        r.pmonth = row.values.at(2).toString();
        r.salesno = textOf(row.values.at(3));
        r.deptno = textOf(row.values.at(4));
        r.deptname = textOf(row.values.at(5));
        r.amounta = decOf(row.values.at(6));
        r.amountb = decOf(row.values.at(7));
        r.amount = decOf(row.values.at(8));
        r.tax = decOf(row.values.at(9));
        r.tamount = decOf(row.values.at(10));
        if (byNumber.contains(r.tradeno))
            continue;   // one row per record number
        byNumber.insert(r.tradeno, int(recs.size()));
        recs.push_back(std::move(r));
    }
    if (recs.empty())
        return RegisterReport{};

    // Their lines, both sides in one statement, each to its column.
    {
        const auto cols = columnsOf(db, u"PAYITEMB", names({"tradeno", "sitemno", "price", "bonusmark"}));
        if (!cols)
            return fail(QStringLiteral("PAYITEMB: not in the catalogue"));
        QList<db::Column> lineCols = *cols;
        lineCols.last().name = QStringLiteral("side");
        QVariantList lp;
        QStringList parts;
        const QStringList tables = summary ? QStringList{QStringLiteral("PAYITEMB")}
                                           : QStringList{QStringLiteral("PAYITEMA"), QStringLiteral("PAYITEMB")};
        for (const QString &t : tables) {
            parts << QStringLiteral("SELECT i.tradeno, i.sitemno, i.price, %1 AS side FROM %2 i JOIN %3 p ON p.tradeno = i.tradeno WHERE %4")
                         .arg(t == u"PAYITEMA" ? QStringLiteral("0") : QStringLiteral("1"))
                         .arg(Database::quote(t), Database::quote(QStringLiteral("PAY")),
                              period.condition(db, QStringLiteral("p"), &lp));
        }
        auto lines = db.query(parts.join(QStringLiteral(" UNION ALL ")), lp, lineCols);
        if (!lines)
            return fail(QStringLiteral("PAYITEMA/PAYITEMB: ") + db.lastError());
        // A code's column is the same on every line: found once a code.
        QHash<QString, int> addAt, dedAt;
        auto columnOf = [&](QHash<QString, int> &seen, const QString &code, int (*find)(const RegisterSlots &, QStringView)) {
            auto at = seen.constFind(code);
            if (at == seen.constEnd())
                at = seen.insert(code, find(codes, code));
            return *at;
        };
        for (const db::Cursor::Row &row : lines->rows()) {
            const auto it = byNumber.constFind(textOf(row.values.at(0)));
            if (it == byNumber.constEnd())
                continue;
            Record &r = recs[size_t(*it)];
            const QString code = row.values.at(1).toString();
            const Decimal price = decOf(row.values.at(2));
            if (row.values.at(3).toInt() == 0)
                r.add[columnOf(addAt, code, additionColumn)] += price;
            else
                r.ded[columnOf(dedAt, code, summary ? summaryColumn : deductionColumn)] += price;
        }
    }

    // The employees and their job grades.
    QHash<QString, Employee> employees;
    QHash<QString, QString> grades;
    {
        const QStringList fields = names({"salesno", "salesname", "esalesname", "trantype", "posin", "jobno"});
        QString error;
        const auto sales = selectedEmployees(db, period, fields, &error);
        if (!sales)
            return fail(QStringLiteral("SALES: ") + error);
        for (const db::Cursor::Row &row : sales->rows()) {
            const QString no = textOf(row.values.at(0));
            if (employees.contains(no))
                continue;
            employees.insert(no, {textOf(row.values.at(1)), textOf(row.values.at(2)), textOf(row.values.at(4)),
                                  textOf(row.values.at(5)), decOf(row.values.at(3)).toString().toInt()});
        }
        auto jg = db.query(QStringLiteral("SELECT jobno, jobgrade FROM %1 ORDER BY %2")
                               .arg(Database::quote(QStringLiteral("JOBGRADE")), Database::quote(QStringLiteral("_recno"))),
                           {}, *columnsOf(db, u"JOBGRADE", names({"jobno", "jobgrade"})));
        if (!jg)
            return fail(QStringLiteral("JOBGRADE: ") + db.lastError());
        for (const db::Cursor::Row &row : jg->rows()) {
            const QString no = textOf(row.values.at(0));
            if (!grades.contains(no))
                grades.insert(no, textOf(row.values.at(1)));
        }
    }

    // Created in employee order (then pay date and number); the chosen order is stable on it.
    std::vector<int> order(recs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Record &a = recs[size_t(x)], &b = recs[size_t(y)];
        if (const int k = cp950::compare(a.salesno, b.salesno))
            return k < 0;
        if (a.tradedate != b.tradedate)
            return a.tradedate < b.tradedate;
        return cp950::compare(a.tradeno, b.tradeno) < 0;
    });
    const std::vector<int> created = order;
    sortRegister(order, recs, sel.order);

    // The named values.
    QVariantHash values;
    const admin::FooterLines footer = admin::readFooter(db, summary ? 156 : 159);
    if (!footer.ok)
        return fail(QStringLiteral("SASIG: ") + footer.error);
    values.insert(footer.values());
    QString lcMonth;
    if (period.from.isValid() && period.from == period.to)
        lcMonth = codes.byPayDate ? QStringLiteral("%1").arg(period.from.month(), 2, 10, QLatin1Char('0'))
                                  : cp950::padRight(recs[size_t(created.front())].pmonth, 8);
    values.insert(QStringLiteral("lcMonth"), lcMonth);
    {
        auto items = db.query(QStringLiteral("SELECT sitemno, itemname FROM %1 ORDER BY %2")
                                  .arg(Database::quote(QStringLiteral("SITEM")), Database::quote(QStringLiteral("_recno"))),
                              {}, *columnsOf(db, u"SITEM", names({"sitemno", "itemname"})));
        if (!items)
            return fail(QStringLiteral("SITEM: ") + db.lastError());
        QHash<QString, QString> itemNames;
        // In code order, the first of a code.
        std::vector<std::pair<QString, QString>> sorted;
        for (const db::Cursor::Row &row : items->rows())
            sorted.emplace_back(row.values.at(0).toString().trimmed(), textOf(row.values.at(1)));
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
        for (const auto &[code, name] : sorted)
            if (!itemNames.contains(code))
                itemNames.insert(code, name);
        auto heading = [&](const char *name, const QString &slot) {
            const QString code = slot.trimmed();
            values.insert(QLatin1String(name), code.isEmpty() ? QString() : itemNames.value(code));
        };
        heading("cTaxn", codes.ptax);
        heading("cLaborn", codes.labor);
        heading("cHealthn", codes.health);
        heading("cBorrown", codes.borrow);
        heading("cLatern", codes.later);
        if (!summary) {
            heading("cSdayn", codes.sday);
            heading("cEdayn", codes.eday);
            heading("cWorkpayn", codes.workpay);
            heading("cGpayn", codes.gpay);
            heading("cTpayn", codes.tpay);
            heading("cWapayn", codes.wapay);
            heading("cQtypayn", codes.qtypay);
        }
    }
    values.insert(QStringLiteral("lcBdayno"), period.from);
    values.insert(QStringLiteral("lcEdayno"), period.to);
    values.insert(QStringLiteral("lcBsalesno"), cp950::padRight(period.salesFrom, 10));
    values.insert(QStringLiteral("lcEsalesno"), cp950::padRight(period.salesTo, 10));
    values.insert(QStringLiteral("lcBdeptno"), cp950::padRight(period.deptFrom, 10));
    values.insert(QStringLiteral("lcEdeptno"), cp950::padRight(period.deptTo, 10));
    values.insert(QStringLiteral("nTotpage"), -1);

    // The rows.
    auto rowOf = [&](const Record &r) {
        const auto e = employees.constFind(r.salesno);
        const bool known = e != employees.constEnd();
        const QString trantype = known && (e->trantype == 2 || e->trantype == 3) ? QStringLiteral("*") : QString();
        const QVariant posin = known ? QVariant(cp950::left(e->posin, 30)) : QVariant();
        const QVariant jobno = known ? QVariant(e->jobno) : QVariant();
        QVariant jobgrade;
        if (known && grades.contains(e->jobno))
            jobgrade = cp950::left(grades.value(e->jobno), summary ? 20 : 30);
        const QString name = known ? cp950::left(e->salesname, 20) : QString();
        const QString ename = known ? cp950::left(e->esalesname, 40) : QString();
        QVariantList v;
        if (!summary) {
            v << r.tradeno << r.tradedate << r.salesno << name << ename << r.deptno << r.deptname;
            for (const Decimal &d : r.add)
                v << dec(d);
            v << dec(r.amounta);
            for (const Decimal &d : r.ded)
                v << dec(d);
            v << dec(r.amountb) << dec(r.amount) << dec(r.tamount) << dec(r.tax);
        } else {
            v << r.deptno << r.deptname << r.tradedate << r.salesno << name << ename << dec(r.amount);
            for (int i = 0; i < 6; ++i)
                v << dec(r.ded[i]);
            v << dec(r.tamount) << dec(r.amountb) << dec(r.amounta) << dec(r.tax);
        }
        v << trantype << posin << jobno << jobgrade;
        return v;
    };
    const QString layout = !summary ? QStringLiteral("rpdaytot") : sel.bilingual ? QStringLiteral("rptesal")
                                                                                 : QStringLiteral("rptotsal");
    RegisterReport report;
    for (RegisterPart &p : registerParts(order, sel.byDepartment, [&](int i) { return recs[size_t(i)].deptno; },
                                         registerFields(kind), [&](int i) { return rowOf(recs[size_t(i)]); }))
        report.runs.push_back({layout, p.deptno, std::move(p.rows), values});
    return report;
}

std::vector<RegisterPart> registerParts(const std::vector<int> &order, bool split, const std::function<QString(int)> &deptno,
                                        const QStringList &fields, const std::function<QVariantList(int)> &row)
{
    auto part = [&](const QString &dept, const std::vector<int> &rows) {
        RegisterPart p{dept, std::make_shared<output::RowList>(fields)};
        for (int i : rows)
            p.rows->append(row(i));
        return p;
    };
    if (!split)
        return {part(QString(), order)};
    std::vector<RegisterPart> parts;
    for (const DepartmentRows &d : byDepartment(order, deptno))
        parts.push_back(part(d.deptno, d.rows));
    return parts;
}

std::vector<DepartmentRows> byDepartment(const std::vector<int> &order, const std::function<QString(int)> &deptno)
{
    std::vector<DepartmentRows> out;
    QHash<QString, size_t> at;
    for (int i : order) {
        const QString d = deptno(i);
        auto it = at.constFind(d);
        if (it == at.constEnd()) {
            it = at.insert(d, out.size());
            out.push_back({d, {}});
        }
        out[*it].rows.push_back(i);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DepartmentRows &a, const DepartmentRows &b) { return cp950::compare(a.deptno, b.deptno) < 0; });
    return out;
}

QString userFormatLayout(UserReport report, int size, bool subtotals, QStringView paper)
{
    const bool b4 = paper.trimmed() != u"0";
    if (report == UserReport::SalarySheet) {
        switch (size) {
        case 2: return b4 ? QStringLiteral("rppayautos5") : QStringLiteral("rppayautos4");
        case 4: return b4 ? QStringLiteral("rppayautos8") : QStringLiteral("rppayautos7");
        default: return QStringLiteral("rppayautos3");
        }
    }
    switch (size) {
    case 1: return subtotals ? QStringLiteral("rppayauto3") : QStringLiteral("rppayauto1");
    case 2:
        return subtotals ? (b4 ? QStringLiteral("rppayauto5") : QStringLiteral("rppayauto4"))
                         : (b4 ? QStringLiteral("rppayauto6") : QStringLiteral("rppayauto2"));
    case 4:
        return subtotals ? (b4 ? QStringLiteral("rppayauto8") : QStringLiteral("rppayauto7"))
                         : (b4 ? QStringLiteral("rppayauto10") : QStringLiteral("rppayauto9"));
    default: return {};
    }
}

QString departmentStatisticsLayout(int option)
{
    switch (option) {
    case 2: return QStringLiteral("rptpdauto13");
    case 3: return QStringLiteral("rptpdauto20");
    case 4: return QStringLiteral("rptpdauto23");
    default: return QStringLiteral("rptpdauto");
    }
}

QString noLayoutMessage() { return QStringLiteral("S此報表格式設定未指定報表格式檔,無法列印"); }

} // namespace qevra::payroll
