#include "payroll/payslips.h"

#include "database/itemkind.h"
#include "payroll/readfields.h"
#include "database/cursor.h"
#include "database/database.h"
#include "output/families/worktable.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <algorithm>

namespace qevra::payroll {

namespace {

using db::Database;
using namespace readfields;

// The PAY fields a payslip reads, in the order of Record::values.
const QStringList &recordFields()
{
    static const QStringList f = [] {
        QStringList l{QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("pmonth"),
                      QStringLiteral("salesno"), QStringLiteral("deptno"),    QStringLiteral("deptname")};
        for (const char *n : {"awkday", "bwkday", "cwkday", "dwkday", "ewkday", "fwkday", "dayoff", "ot1h", "ot2h", "ot3h",
                              "ot4h", "latert", "earlyt", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday",
                              "dother1", "dother2", "amounta", "amountb", "amount", "tax", "tamount"})
            l << QString::fromLatin1(n);
        for (int i = 1; i <= 15; ++i)
            l << QStringLiteral("pnote%1").arg(i);
        l << QStringLiteral("rem");
        return l;
    }();
    return f;
}

} // namespace

PayslipSettings PayslipSettings::fromFlags()
{
    PayslipSettings s;
    s.byMonth = getmark(248, 1) == QLatin1String("1");
    s.dateMode = datetext::modeFromFlag(getmark(31, 1).isEmpty() ? QChar(u' ') : getmark(31, 1).at(0));
    s.format = getmark(261, 1);
    s.spdayRule = getmark(272, 1);
    s.yearDays = getmark(396, 3).trimmed().toInt();
    s.qtydec = getmark(264, 1);
    s.pridec = getmark(265, 1);
    s.amodec = getmark(266, 1);
    s.daydec = getmark(273, 1);
    s.other1 = getmark(275, 6);
    s.other2 = getmark(281, 6);
    s.pensionItem = get2mark(360, 3);
    s.compensatingItem = get2mark(363, 3);
    s.pensionAdded = get2mark(371, 1) == QLatin1String("1");
    s.hidePension = getNmark(u"3", 2, 1) == QLatin1String("1");
    s.hideListed = getNmark(u"4", 45, 1) == QLatin1String("!");
    s.hiddenText = getNmark(u"4", 46, 100).trimmed();
    for (int j = 0; j < 10; ++j) {
        s.columnItemsA[j] = get2mark(200 + 6 * j, 6);
        s.columnItemsB[j] = get2mark(260 + 6 * j, 6);
    }
    return s;
}

QStringList hiddenItemCodes(QStringView text)
{
    QStringList codes;
    QString cur;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u',' || c == u';' || c == u'　' || c == u'，' || c == u'；') {
            if (!cur.isEmpty())
                codes << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        codes << cur;
    return codes;
}

PayslipFormat payslipFormat(QStringView code)
{
    static const struct {
        const char16_t *code, *layout;
        int block;
    } formats[] = {{u"0", u"rpaylt10", 10}, {u"1", u"rpaylt20", 20}, {u"2", u"rpayltu", 15},  {u"3", u"rpaylt15", 15},
                   {u"4", u"rpaylt10f", 10}, {u"5", u"rpayltA5", 10}, {u"6", u"rpaylt93f", 0}, {u"7", u"rpaylt93", 0}};
    for (const auto &f : formats)
        if (code == QStringView(f.code))
            return {QString::fromUtf16(f.layout), f.block, f.block == 0};
    return {};
}

const QStringList &payslipFields()
{
    static const QStringList f{QStringLiteral("sitemno"),   QStringLiteral("itemname"), QStringLiteral("itemtype"),
                               QStringLiteral("tradeqty"),  QStringLiteral("saleprice"), QStringLiteral("unit"),
                               QStringLiteral("price"),     QStringLiteral("remark"),   QStringLiteral("rem"),
                               QStringLiteral("rem1"),      QStringLiteral("amount"),   QStringLiteral("btradeqty"),
                               QStringLiteral("bsaleprice"), QStringLiteral("bunit"),   QStringLiteral("tradeno"),
                               QStringLiteral("tradedate"), QStringLiteral("salesno"),  QStringLiteral("amounta"),
                               QStringLiteral("tax"),       QStringLiteral("tamount"),  QStringLiteral("pmonth"),
                               QStringLiteral("taxyear"),   QStringLiteral("bonusmark"), QStringLiteral("bossadd")};
    return f;
}

std::optional<PayslipBuilder> PayslipBuilder::load(db::Database &db, const PayslipSelection &selection,
                                                   const PayslipSettings &settings, QString *error,
                                                   const PayslipOptions &options)
{
    auto fail = [&](const QString &why) -> std::optional<PayslipBuilder> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    PayslipBuilder b;
    b.m_settings = settings;
    b.m_selection = selection;
    b.m_selection.period.byMonth = settings.byMonth;
    b.m_options = options;
    b.m_format = payslipFormat(settings.format);
    b.m_hidden = hiddenItemCodes(settings.hiddenText);
    const PaySelection &period = b.m_selection.period;

    // The pay records.
    const auto payCols = columnsOf(db, u"PAY", recordFields());
    if (!payCols)
        return fail(QStringLiteral("PAY: not in the catalogue"));
    QVariantList params;
    const QString where = period.condition(db, QStringLiteral("p"), &params);
    auto pay = db.query(QStringLiteral("SELECT %1 FROM %2 p WHERE %3")
                            .arg(selectList(QStringLiteral("p"), recordFields()), Database::quote(QStringLiteral("PAY")), where),
                        params, *payCols);
    if (!pay)
        return fail(QStringLiteral("PAY: ") + db.lastError());
    QHash<QString, int> byNumber;
    b.m_records.reserve(size_t(pay->rowCount()));
    for (const db::Cursor::Row &row : pay->rows()) {
        Record r;
        r.values = row.values;
        r.tradeno = textOf(row.values.at(0));
        r.tradedate = row.values.at(1).toDate();
        r.salesno = textOf(row.values.at(3));
        if (byNumber.contains(r.tradeno))
            continue;   // one payslip a record number
        byNumber.insert(r.tradeno, int(b.m_records.size()));
        b.m_records.push_back(std::move(r));
    }

    // Their lines, by the record's own number, in pay-date and stored order.
    for (const bool deductions : {false, true}) {
        const QString table = deductions ? QStringLiteral("PAYITEMB") : QStringLiteral("PAYITEMA");
        QStringList fields{QStringLiteral("tradeno"), QStringLiteral("sitemno"), QStringLiteral("tradeqty"),
                           QStringLiteral("saleprice"), QStringLiteral("unit"),  QStringLiteral("price"),
                           QStringLiteral("remark")};
        if (!deductions)
            fields << QStringLiteral("pmonth") << QStringLiteral("taxyear") << QStringLiteral("bonusmark")
                   << QStringLiteral("bossadd") << QStringLiteral("amounta") << QStringLiteral("tax")
                   << QStringLiteral("tamount");
        const auto cols = columnsOf(db, table, fields);
        if (!cols)
            return fail(table + QStringLiteral(": not in the catalogue"));
        QVariantList lp;
        const QString w = period.condition(db, QStringLiteral("p"), &lp);
        auto lines = db.query(QStringLiteral("SELECT %1 FROM %2 i JOIN %3 p ON p.tradeno = i.tradeno WHERE %4 "
                                             "ORDER BY i.tradedate, i.%5")
                                  .arg(selectList(QStringLiteral("i"), fields), Database::quote(table),
                                       Database::quote(QStringLiteral("PAY")), w, Database::quote(QStringLiteral("_recno"))),
                              lp, *cols);
        if (!lines)
            return fail(table + QStringLiteral(": ") + db.lastError());
        for (const db::Cursor::Row &row : lines->rows()) {
            const auto it = byNumber.constFind(textOf(row.values.at(0)));
            if (it == byNumber.constEnd())
                continue;
            Line l;
            l.sitemno = textOf(row.values.at(1));
            l.tradeqty = decOf(row.values.at(2));
            l.saleprice = decOf(row.values.at(3));
            l.unit = textOf(row.values.at(4));
            l.price = decOf(row.values.at(5));
            l.remark = textOf(row.values.at(6));
            if (!deductions) {
                l.pmonth = textOf(row.values.at(7));
                l.taxyear = textOf(row.values.at(8));
                l.bonusmark = row.values.at(9).toInt();
                l.bossadd = row.values.at(10).toInt();
                l.amounta = decOf(row.values.at(11));
                l.tax = decOf(row.values.at(12));
                l.tamount = decOf(row.values.at(13));
            }
            Record &r = b.m_records[size_t(*it)];
            (deductions ? r.deductions : r.additions).push_back(std::move(l));
        }
    }

    // The employees of those records.
    {
        const QStringList fields{QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("idno"),
                                 QStringLiteral("account"), QStringLiteral("startdate"), QStringLiteral("posin"),
                                 QStringLiteral("jobno"),   QStringLiteral("deptno"),    QStringLiteral("salaryb"),
                                 QStringLiteral("spday")};
        QString error;
        const auto sales = selectedEmployees(db, period, fields, &error);
        if (!sales)
            return fail(QStringLiteral("SALES: ") + error);
        for (const db::Cursor::Row &row : sales->rows()) {
            const QString no = textOf(row.values.at(0));
            if (b.m_employees.contains(no))
                continue;
            Employee e;
            e.salesname = textOf(row.values.at(1));
            e.idno = textOf(row.values.at(2));
            e.account = textOf(row.values.at(3));
            e.startdate = row.values.at(4).toDate();
            e.posin = textOf(row.values.at(5));
            e.jobno = textOf(row.values.at(6));
            e.deptno = textOf(row.values.at(7));
            e.salaryb = decOf(row.values.at(8));
            e.spday = decOf(row.values.at(9));
            b.m_employees.insert(no, e);
        }
    }

    // Item names and kinds (the first row of a code), job-grade names.
    {
        auto items = db.query(QStringLiteral("SELECT sitemno, itemname, itemtype FROM %1 ORDER BY %2")
                                  .arg(Database::quote(QStringLiteral("SITEM")), Database::quote(QStringLiteral("_recno"))),
                              {}, *columnsOf(db, u"SITEM", {QStringLiteral("sitemno"), QStringLiteral("itemname"), QStringLiteral("itemtype")}));
        if (!items)
            return fail(QStringLiteral("SITEM: ") + db.lastError());
        for (const db::Cursor::Row &row : items->rows()) {
            const QString code = row.values.at(0).toString().trimmed();
            if (!b.m_items.contains(code))
                b.m_items.insert(code, {textOf(row.values.at(1)), textOf(row.values.at(2))});
        }
        auto grades = db.query(QStringLiteral("SELECT jobno, jobgrade FROM %1 ORDER BY %2")
                                   .arg(Database::quote(QStringLiteral("JOBGRADE")), Database::quote(QStringLiteral("_recno"))),
                               {}, *columnsOf(db, u"JOBGRADE", {QStringLiteral("jobno"), QStringLiteral("jobgrade")}));
        if (!grades)
            return fail(QStringLiteral("JOBGRADE: ") + db.lastError());
        for (const db::Cursor::Row &row : grades->rows()) {
            const QString no = textOf(row.values.at(0));
            if (!b.m_jobgrades.contains(no))
                b.m_jobgrades.insert(no, textOf(row.values.at(1)));
        }
    }

    // The list: employee number, then pay date and record number; then the
    // employee's current department when asked, that order kept inside it.
    for (Record &r : b.m_records) {
        const auto e = b.m_employees.constFind(r.salesno);
        r.currentDept = e == b.m_employees.constEnd() ? QString() : e->deptno;
    }
    b.m_list.resize(b.m_records.size());
    for (size_t i = 0; i < b.m_list.size(); ++i)
        b.m_list[i] = int(i);
    const auto &recs = b.m_records;
    std::stable_sort(b.m_list.begin(), b.m_list.end(), [&recs](int x, int y) {
        const Record &a = recs[size_t(x)], &c = recs[size_t(y)];
        if (const int k = cp950::compare(a.salesno, c.salesno))
            return k < 0;
        if (a.tradedate != c.tradedate)
            return a.tradedate < c.tradedate;
        return cp950::compare(a.tradeno, c.tradeno) < 0;
    });
    if (b.m_selection.byDepartment)
        std::stable_sort(b.m_list.begin(), b.m_list.end(), [&recs](int x, int y) {
            return cp950::compare(recs[size_t(x)].currentDept, recs[size_t(y)].currentDept) < 0;
        });
    return b;
}

QString PayslipBuilder::itemName(const QString &code) const
{
    const auto it = m_items.constFind(code.trimmed());
    return it == m_items.constEnd() ? QString() : it->name;
}

std::vector<PayslipBuilder::Line> PayslipBuilder::kept(const std::vector<Line> &lines, bool deductions, Decimal *xRT) const
{
    std::vector<Line> out;
    out.reserve(lines.size());
    const bool hiding = m_options.applyHiding && m_settings.hideListed && !m_hidden.isEmpty();
    for (const Line &l : lines)
        if (!hiding || !m_hidden.contains(l.sitemno.trimmed()))
            out.push_back(l);
    if (xRT) {
        *xRT = Decimal();
        for (const Line &l : out)
            if (db::sameItemCode(l.sitemno, m_settings.pensionItem)) {
                *xRT = l.price;
                break;
            }
    }
    if (m_selection.dropZero)
        out.erase(std::remove_if(out.begin(), out.end(), [](const Line &l) { return l.price.isZero(); }), out.end());
    if (deductions && m_settings.pensionAdded && m_settings.hidePension)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [this](const Line &l) {
                                     return db::sameItemCode(l.sitemno, m_settings.pensionItem)
                                         || db::sameItemCode(l.sitemno, m_settings.compensatingItem);
                                 }),
                  out.end());
    return out;
}

Payslip PayslipBuilder::build(int i) const
{
    const Record &r = m_records[size_t(m_list[size_t(i)])];
    const PayslipSettings &s = m_settings;
    auto field = [&r](const char *name) { return r.values.at(recordFields().indexOf(QLatin1String(name))); };
    auto num = [&](const char *name) { return decOf(field(name)); };

    Payslip p;
    p.tradeno = r.tradeno;
    p.salesno = r.salesno;
    p.deptno = r.currentDept;
    p.layout = m_format.layout;

    // Employee values: blank when the employee is not in SALES.
    QVariantHash &v = p.values;
    const auto e = m_employees.constFind(r.salesno);
    const Employee emp = e == m_employees.constEnd() ? Employee() : *e;
    v.insert(QStringLiteral("lcSalesno"), e == m_employees.constEnd() ? QString() : r.salesno);
    v.insert(QStringLiteral("lcSalesname"), emp.salesname);
    v.insert(QStringLiteral("lcIdno"), emp.idno);
    v.insert(QStringLiteral("lcAccount"), emp.account);
    v.insert(QStringLiteral("ldStartdate"), emp.startdate);
    v.insert(QStringLiteral("lcPosin"), emp.posin);
    v.insert(QStringLiteral("lcJobgrade"), emp.jobno.isEmpty() ? QString() : m_jobgrades.value(emp.jobno));
    v.insert(QStringLiteral("lnSalaryb"), dec(emp.salaryb));
    Decimal spday = emp.spday;
    if (s.spdayRule == QLatin1String("2") && emp.startdate.isValid() && r.tradedate.isValid()
        && emp.startdate.daysTo(r.tradedate) < s.yearDays)
        spday = Decimal();
    v.insert(QStringLiteral("lnTspday"), dec(spday));
    v.insert(QStringLiteral("cTspdaymk"), s.spdayRule);   // 272: the layouts leave it out for "0"

    // The record's own values.
    v.insert(QStringLiteral("lcTradeno"), r.tradeno);
    v.insert(QStringLiteral("ldTradedate"), r.tradedate);
    if (s.byMonth) {
        const QString key = cp950::padRight(m_selection.period.month.trimmed(), 8);
        v.insert(QStringLiteral("lcYear"), key.left(4));
        v.insert(QStringLiteral("lcMonth"), key.mid(4, 2));
    } else if (r.tradedate.isValid()) {
        const int year = s.dateMode == datetext::Mode::TaiwanEra ? datetext::eraYear(r.tradedate.year()) : r.tradedate.year();
        v.insert(QStringLiteral("lcYear"), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
        v.insert(QStringLiteral("lcMonth"), QStringLiteral("%1").arg(r.tradedate.month(), 2, 10, QLatin1Char('0')));
    } else {
        v.insert(QStringLiteral("lcYear"), QString());
        v.insert(QStringLiteral("lcMonth"), QString());
    }
    v.insert(QStringLiteral("lcDeptno"), textOf(field("deptno")));
    v.insert(QStringLiteral("lcDeptname"), textOf(field("deptname")));
    v.insert(QStringLiteral("lnWorkday"),
             dec(num("awkday") + num("bwkday") + num("cwkday") + num("dwkday") + num("ewkday") + num("fwkday")));
    v.insert(QStringLiteral("lnDayoff"), dec(num("dayoff")));
    v.insert(QStringLiteral("lnOt1h"), dec(num("ot1h") + num("ot2h") + num("ot3h")));
    v.insert(QStringLiteral("lnOt4h"), dec(num("ot4h")));
    static const struct {
        const char *name, *field;
    } plain[] = {{"lnLatert", "latert"},   {"lnEarlyt", "earlyt"},   {"lnSday", "sday"},     {"lnEday", "eday"},
                 {"lnDday", "dday"},       {"lnHday", "hday"},       {"lnFday", "fday"},     {"lnSpday", "spday"},
                 {"lnMaday", "maday"},     {"lnPday", "pday"},       {"lnDother1", "dother1"}, {"lnDother2", "dother2"},
                 {"lnAmounta", "amounta"}, {"lnAmountb", "amountb"}, {"lnAmount", "amount"}, {"lnTax", "tax"},
                 {"lnTamount", "tamount"}};
    for (const auto &f : plain)
        v.insert(QLatin1String(f.name), dec(num(f.field)));
    for (int n = 1; n <= 15; ++n)
        v.insert(QStringLiteral("nPnote%1").arg(n), dec(decOf(r.values.at(recordFields().indexOf(QStringLiteral("pnote%1").arg(n))))));
    v.insert(QStringLiteral("lcRem"), field("rem").toString());
    v.insert(QStringLiteral("lcOther1"), s.other1);
    v.insert(QStringLiteral("lcOther2"), s.other2);
    v.insert(QStringLiteral("cQtydec"), s.qtydec);
    v.insert(QStringLiteral("cPridec"), s.pridec);
    v.insert(QStringLiteral("cAmodec"), s.amodec);
    v.insert(QStringLiteral("cDaydec"), s.daydec);
    v.insert(QStringLiteral("nTotpage"), -1);

    // The lines kept, side by side.
    Decimal xRT;
    const std::vector<Line> deds = kept(r.deductions, true, &xRT);
    const std::vector<Line> adds = kept(r.additions, false, nullptr);
    v.insert(QStringLiteral("_xRT"), dec(xRT));

    p.rows = std::make_shared<output::RowList>(payslipFields());
    const QString recordMonth = textOf(field("pmonth"));
    const size_t n = std::max(adds.size(), deds.size());
    for (size_t k = 0; k < n; ++k) {
        const Line *a = k < adds.size() ? &adds[k] : nullptr;
        const Line *d = k < deds.size() ? &deds[k] : nullptr;
        const Decimal price = a ? a->price : Decimal(), qty = a ? a->tradeqty : Decimal();
        const Decimal amount = d ? d->price : Decimal(), bqty = d ? d->tradeqty : Decimal();
        // A row of nothing but zeros is left out.
        if (price.isZero() && amount.isZero() && qty.isZero() && bqty.isZero())
            continue;
        const auto item = a ? m_items.constFind(a->sitemno.trimmed()) : m_items.constEnd();
        const bool known = item != m_items.constEnd();
        QVariantList row{a ? a->sitemno : QString(),
                         known ? item->name : QString(),
                         known ? item->type : QString(),
                         dec(qty),
                         dec(a ? a->saleprice : Decimal()),
                         a ? a->unit : QString(),
                         dec(price),
                         a ? a->remark : QString(),
                         d ? itemName(d->sitemno) : QString(),
                         d ? d->remark : QString(),
                         dec(amount),
                         dec(bqty),
                         dec(d ? d->saleprice : Decimal()),
                         d ? d->unit : QString(),
                         r.tradeno,
                         r.tradedate,
                         r.salesno,
                         dec(a ? a->amounta : Decimal()),
                         dec(a ? a->tax : Decimal()),
                         dec(a ? a->tamount : Decimal()),
                         s.byMonth || !a ? recordMonth : a->pmonth,
                         a ? a->taxyear : QString(),
                         a ? a->bonusmark : 0,
                         a ? a->bossadd : 0};
        p.rows->append(std::move(row));
    }

    if (m_format.itemColumns) {
        // Ten addition and ten deduction columns of configured items.
        Decimal totA, totB;
        for (int j = 0; j < 10; ++j) {
            for (const bool deductions : {false, true}) {
                const QString code = deductions ? s.columnItemsB[j] : s.columnItemsA[j];
                Decimal sum;
                for (const Line &l : deductions ? deds : adds)
                    if (db::sameItemCode(l.sitemno, code))
                        sum += l.price;
                const QString suffix = QString::number(j + 1);
                v.insert((deductions ? QStringLiteral("cSitemb") : QStringLiteral("cSitema")) + suffix, code);
                v.insert((deductions ? QStringLiteral("cNameb") : QStringLiteral("cNamea")) + suffix,
                         code.trimmed().isEmpty() ? QString() : itemName(code));
                v.insert((deductions ? QStringLiteral("nPriceb") : QStringLiteral("nPricea")) + suffix, dec(sum));
                (deductions ? totB : totA) += sum;
            }
        }
        v.insert(QStringLiteral("nTotA"), dec(totA));
        v.insert(QStringLiteral("nTotb"), dec(totB));
    } else {
        output::padToBlock(*p.rows, m_format.block, QStringLiteral("itemname"));
    }
    return p;
}

} // namespace qevra::payroll
