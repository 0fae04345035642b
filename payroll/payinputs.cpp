// The run's sources, each read once for the whole selection and merged per
// employee by employee number.
#include "database/database.h"
#include "database/rowreader.h"
#include "database/tabledef.h"
#include "payroll/payengine.h"
#include "personnel/tableread.h"
#include <QSet>
#include <algorithm>

namespace qevra::payroll {
namespace {

using personnel::tableread::rtrim;

Decimal dec(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

std::optional<db::Cursor> read(db::Database &db, const char *table, QString *error,
                               const QList<db::Condition> &where = {}, const char *tag = "")
{
    auto c = db.selectTable(QString::fromLatin1(table), QString::fromLatin1(tag), where);
    if (!c && error)
        *error = QString::fromLatin1(table) + QStringLiteral(": ") + db.lastError();
    return c;
}

// A select of the named fields of a table, typed by the catalogue; `where`
// with ? marks for `params` (bound by the fields they compare).
struct FieldsQuery {
    QString sql;
    QVariantList bound;
    QList<db::Column> columns;
};

std::optional<FieldsQuery> fieldsQuery(db::Database &db, const char *table, const QStringList &fields, QString *error,
                                       const QString &where = {},
                                       const QList<std::pair<QString, QVariant>> &params = {})
{
    const QString name = QString::fromLatin1(table);
    const auto def = db.tableDef(name);
    if (!def) {
        if (error)
            *error = name + QStringLiteral(": unknown table");
        return std::nullopt;
    }
    FieldsQuery q;
    QStringList quoted;
    for (const QString &f : fields) {
        q.columns << def->fields[size_t(def->indexOf(f))];
        quoted << db::Database::quote(f);
    }
    for (const auto &[field, value] : params) {
        const db::Column &c = def->fields[size_t(def->indexOf(field))];
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, value), &b);
        q.bound << b;
    }
    q.sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(u','), db::Database::quote(def->name));
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where;
    return q;
}

bool readFailed(const char *table, const db::RowReader &r, QString *error)
{
    if (error)
        *error = QString::fromLatin1(table) + QStringLiteral(": ") + r.error();
    return false;
}

// The header numbers of documents of one kind (givetype).
std::optional<QSet<QString>> documents(db::Database &db, const char *table, int givetype, QString *error)
{
    auto c = read(db, table, error, {{QStringLiteral("givetype"), QStringLiteral("="), QVariant::fromValue(Decimal(givetype))}});
    if (!c)
        return std::nullopt;
    QSet<QString> out;
    for (c->first(); !c->eof(); c->skip())
        out.insert(rtrim(c->text(u"tradeno")));
    return out;
}

QList<db::Condition> period(const char *field, const QDate &from, const QDate &to)
{
    return {{QString::fromLatin1(field), QStringLiteral(">="), from}, {QString::fromLatin1(field), QStringLiteral("<="), to}};
}

// The SALES fields the run reads, in the order employeeOf takes them.
const QStringList &salesFields()
{
    static const QStringList f = [] {
        QStringList f;
        for (const char *n : {"salesno", "salesname", "deptno", "sex", "salarytype", "paytype", "salaryb", "retlabor",
                              "laboinsu", "healinsu", "taxrate", "allbon", "people1", "oldmk", "tyear", "tmonth",
                              "leftdate", "startdate", "labordate", "lbrenddate", "npbdate", "npedate", "npaytype",
                              "workday", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                              "hday", "fday", "spdayt", "maday", "pday", "dother1", "dother2"})
            f << QString::fromLatin1(n);
        return f;
    }();
    return f;
}

// An integer field read as a number (a numeric or an integer column).
int integer(const db::RowReader &r, int at) { return int(Decimal::fromVariant(r.value(at)).toLongLong()); }

PayEmployee employeeOf(const db::RowReader &r)
{
    int at = 0;
    PayEmployee e;
    e.salesno = rtrim(r.text(at++));
    e.salesname = rtrim(r.text(at++));
    e.deptno = rtrim(r.text(at++));
    e.sex = integer(r, at++);
    e.salarytype = integer(r, at++);
    e.paytype = integer(r, at++);
    for (Decimal *d : {&e.salaryb, &e.retlabor, &e.laboinsu, &e.healinsu, &e.taxrate, &e.allbon})
        *d = r.number(at++);
    for (int *i : {&e.people1, &e.oldmk, &e.tyear, &e.tmonth})
        *i = integer(r, at++);
    for (QDate *d : {&e.leftdate, &e.startdate, &e.labordate, &e.lbrenddate, &e.npbdate, &e.npedate})
        *d = r.value(at++).toDate();
    e.npaytype = r.value(at++).toBool();
    for (int i = 0; i < 17; ++i)
        e.counters[i] = r.number(at++);
    return e;
}

// Allowance rows first among rows of one code; codes ascending.
void order(std::vector<SourceLine> &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const SourceLine &a, const SourceLine &b) {
        if (a.sitemno != b.sitemno)
            return a.sitemno < b.sitemno;
        return a.allowance && !b.allowance;
    });
}

} // namespace

bool PayInputs::loadSources(db::Database &db, const RunValues &run, const PaySettings &settings,
                            const QStringList &employees, QString *error)
{
    const QSet<QString> wanted(employees.begin(), employees.end());
    const QDate B = run.bdayno, E = run.edayno;
    // Day lines of the attendance period, first: their sums are made while
    // the source lines are not in yet.
    const QDate from = settings.separateAttendance ? run.bwkday : B;
    const QDate to = settings.separateAttendance ? run.ewkday : E;
    QString err;
    static const QStringList dayFields = [] {
        QStringList f{QStringLiteral("workday")};
        for (const char *n : {"dayoff", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                              "hday", "fday", "spday", "maday", "pday", "dother1", "dother2"})
            f << QString::fromLatin1(n);
        for (int i = 1; i <= 15; ++i)
            f << QStringLiteral("pnote%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            f << QStringLiteral("ud%1day").arg(i);
        return f;
    }();
    days = attendance::DayLineSums::read(db, employees, from, to, &err, dayFields);
    if (!days) {
        if (error)
            *error = QStringLiteral("WKDITEM: ") + err;
        return false;
    }
    for (const QString &no : employees)
        sources[no] = {};
    auto kind = [&](const QString &code) { return items->kind(code); };
    // Standing items. A code's text is kept once for all its lines.
    QHash<QString, QString> codes;
    auto saitemQuery = fieldsQuery(db, "SAITEM", {QStringLiteral("salesno"), QStringLiteral("sitemno"), QStringLiteral("payprice")}, error);
    if (!saitemQuery)
        return false;
    db::RowReader saitem(db, saitemQuery->sql, saitemQuery->bound, saitemQuery->columns);
    // An employee's lines mostly come together: the last one's sources are kept at hand.
    QString lastNo;
    EmployeeSources *lastSources = nullptr;
    while (saitem.next()) {
        const QString no = rtrim(saitem.text(0));
        if (!lastSources || no != lastNo) {
            // The last one's lines are likely all in: their room to grow goes.
            if (lastSources) {
                lastSources->additions.shrink_to_fit();
                lastSources->deductions.shrink_to_fit();
            }
            lastNo = no;
            const auto it = wanted.contains(no) ? sources.find(no) : sources.end();
            lastSources = it == sources.end() ? nullptr : &*it;
        }
        if (!lastSources)
            continue;
        QString code = rtrim(saitem.text(1));
        if (const auto it = codes.constFind(code); it != codes.cend())
            code = *it;
        else
            codes.insert(code, code);
        const db::ItemKind k = kind(code);
        if (k == db::ItemKind::Neither)
            continue;
        SourceLine l{code, saitem.number(2), {}, false};
        (k == db::ItemKind::Addition ? lastSources->additions : lastSources->deductions).push_back(l);
    }
    if (!saitem.ok())
        return readFailed("SAITEM", saitem, error);
    // Allowance and deduction documents paid with the salary.
    auto wkpay = documents(db, "WKPAY", 1, error);
    if (!wkpay)
        return false;
    // An employee's lines of a document that a batch has paid to that
    // employee (the batch's records name their documents in other1 and other2).
    const auto batchedQuery =
        fieldsQuery(db, "PAY", {QStringLiteral("other1"), QStringLiteral("other2"), QStringLiteral("salesno")}, error,
                    QStringLiteral("other1 <> ''"));
    if (!batchedQuery)
        return false;
    QSet<QString> paidByBatch;
    db::RowReader batched(db, batchedQuery->sql, batchedQuery->bound, batchedQuery->columns);
    while (batched.next())
        for (int f : {0, 1})
            if (const QString doc = rtrim(batched.text(f)); !doc.isEmpty())
                paidByBatch.insert(doc + u'|' + rtrim(batched.text(2)));
    if (!batched.ok())
        return readFailed("PAY", batched, error);
    auto wkpitem = read(db, "WKPITEM", error, period("datadate", B, E));
    if (!wkpitem)
        return false;
    for (wkpitem->first(); !wkpitem->eof(); wkpitem->skip()) {
        const QString no = rtrim(wkpitem->text(u"salesno"));
        const QString doc = rtrim(wkpitem->text(u"tradeno"));
        if (!wanted.contains(no) || !wkpay->contains(doc) || paidByBatch.contains(doc + u'|' + no))
            continue;
        const QString code = rtrim(wkpitem->text(u"sitemno"));
        const db::ItemKind k = kind(code);
        if (k == db::ItemKind::Neither)
            continue;
        EmployeeSources &s = sources[no];
        SourceLine l{code, dec(*wkpitem, u"payprice"), rtrim(wkpitem->text(u"remark")).left(40), true};
        if (k == db::ItemKind::Addition) {
            s.additions.push_back(l);
            s.wkpaytax += dec(*wkpitem, u"tax");
        } else {
            s.deductions.push_back(l);
        }
    }
    // Piece work paid with the salary.
    auto qty = documents(db, "QTY", 1, error);
    if (!qty)
        return false;
    auto qtitem = read(db, "QTITEM", error, period("tradedate", B, E));
    if (!qtitem)
        return false;
    for (qtitem->first(); !qtitem->eof(); qtitem->skip()) {
        const QString no = rtrim(qtitem->text(u"salesno"));
        if (!wanted.contains(no) || !qty->contains(rtrim(qtitem->text(u"tradeno"))))
            continue;
        EmployeeSources &s = sources[no];
        s.qtyprice += dec(*qtitem, u"tradeqty") * dec(*qtitem, u"saleprice");
        s.qtytax += dec(*qtitem, u"tax");
    }
    // Loan repayments deducted from the salary.
    auto salbk = documents(db, "SALBK", 2, error);
    if (!salbk)
        return false;
    auto sabk = read(db, "SABKITEM", error, period("tradedate", B, E));
    if (!sabk)
        return false;
    for (sabk->first(); !sabk->eof(); sabk->skip()) {
        const QString no = rtrim(sabk->text(u"salesno"));
        if (wanted.contains(no) && salbk->contains(rtrim(sabk->text(u"tradeno"))))
            sources[no].tbwprice += dec(*sabk, u"saleprice");
    }
    // Earlier instalments: this-period pay lines of the earlier months' records.
    if (settings.instalments && run.paytype == 2) {
        QHash<QString, std::pair<QString, Decimal>> records; // tradeno -> employee, net pay
        QSet<QString> months;
        for (const QString &m : run.lmonth)
            if (!rtrim(m).isEmpty())
                months.insert(rtrim(m));
        for (const QString &m : months) {
            auto pay = read(db, "PAY", error, {{QStringLiteral("pmonth"), QStringLiteral("="), m}});
            if (!pay)
                return false;
            for (pay->first(); !pay->eof(); pay->skip()) {
                const QString no = rtrim(pay->text(u"salesno"));
                if (wanted.contains(no))
                    records.insert(rtrim(pay->text(u"tradeno")), {no, dec(*pay, u"tamount")});
            }
        }
        if (!records.isEmpty()) {
            auto lines = read(db, "PAYITEMA", error,
                              {{QStringLiteral("sitemno"), QStringLiteral("="), rtrim(settings.cTmpay)}});
            if (!lines)
                return false;
            for (lines->first(); !lines->eof(); lines->skip()) {
                const auto it = records.constFind(rtrim(lines->text(u"tradeno")));
                if (it == records.cend())
                    continue;
                sources[it->first].earlierPay += settings.earlierByNetPay ? it->second : dec(*lines, u"price");
            }
        }
    }
    for (const QString &no : employees) {
        for (auto *lines : {&sources[no].additions, &sources[no].deductions}) {
            order(*lines);
            lines->shrink_to_fit();
        }
    }
    for (const QString &no : employees)
        sources[no].days = days->find(no);
    // The month's working days: of the month key the sources are read for.
    if (settings.workingDaysLessLeave) {
        auto hw = attendance::monthWorkingDays(db, run.pmonth.leftJustified(8, u' '), &err);
        if (!hw) {
            if (error)
                *error = QStringLiteral("HOLIDAY: ") + err;
            return false;
        }
        hwkday = *hw;
    }
    for (const QString &no : employees)
        sources[no].hwkday = hwkday;
    return true;
}

std::optional<PayInputs> PayInputs::load(db::Database &db, const RunValues &run, const PaySettings &settings,
                                         QString *error, const QStringList &only)
{
    PayInputs in;
    QString err;
    in.items = ItemConditions::load(db, &err);
    if (!in.items) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    auto salesQuery = fieldsQuery(db, "SALES", salesFields(), error);
    if (!salesQuery)
        return std::nullopt;
    std::vector<PayEmployee> all;
    const QSet<QString> onlySet(only.begin(), only.end());
    {
        db::RowReader sales(db, salesQuery->sql, salesQuery->bound, salesQuery->columns);
        while (sales.next()) {
            PayEmployee e = employeeOf(sales);
            if (onlySet.isEmpty() || onlySet.contains(e.salesno))
                all.push_back(std::move(e));
        }
        if (!sales.ok()) {
            readFailed("SALES", sales, error);
            return std::nullopt;
        }
    }
    in.employees = only.isEmpty() ? selectEmployees(all, run) : std::move(all);
    all = {};   // the whole staff goes before the sources come
    in.employees.shrink_to_fit();
    auto dept = read(db, "DEPT", error);
    if (!dept)
        return std::nullopt;
    for (dept->first(); !dept->eof(); dept->skip())
        in.deptNames.insert(rtrim(dept->text(u"deptno")), rtrim(dept->text(u"deptname")));
    QStringList numbers;
    numbers.reserve(qsizetype(in.employees.size()));
    for (const PayEmployee &e : in.employees)
        numbers << e.salesno;
    if (!in.loadSources(db, run, settings, numbers, error))
        return std::nullopt;
    in.grades = insurance::GradeTables::load(db, &err);
    if (!in.grades) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    in.taxTable = tax::TaxTable::load(db, settings.taxSkip, &err);
    if (!in.taxTable) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    return in;
}

} // namespace qevra::payroll
