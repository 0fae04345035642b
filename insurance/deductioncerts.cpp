#include "insurance/deductioncerts.h"

#include "database/database.h"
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
    static const QStringList t{u"62"_s, u"63"_s, u"65"_s, u"66"_s, u"67"_s, u"68"_s};
    return t;
}

QString deductionLayout(int format, bool filingCopy)
{
    switch (format) {
    case 2: return u"rpcutpayproy"_s;
    case 3: return filingCopy ? u"rpcutpaypros2"_s : u"rpcutpaypros"_s;
    default: return filingCopy ? u"rpcutpayprot2"_s : u"rpcutpayprot"_s;
    }
}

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
            first[fee] = var(dec(first.value(fee)));
            groups.insert(key, first);
        } else {
            (*it)[fee] = var(dec(it->value(fee)) + dec(rows.row(i).value(fee)));
        }
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out.append(*it);
    return out;
}

DeductionLoad loadDeductionCertificates(db::Database &db, const DeductionRequest &r)
{
    DeductionLoad out;
    const QString unit = QString(r.unitIdno).remove(u' ');
    if (unit.isEmpty()) {
        out.message = {u"S 請輸入扣費單位統一編號"_s, u"SPlease enter the withholding unit's business id"_s};
        out.focus = u"idno"_s;
        return out;
    }
    const auto def = db.tableDef(u"CIADDSI"_s);
    const auto sales = db.tableDef(u"SALES"_s);
    if (!def || !sales) {
        out.message = kUnreadable;
        return out;
    }
    std::optional<db::Column> salesno;
    for (const db::Column &c : def->fields)
        if (c.name == u"salesno"_s)
            salesno = c;
    if (!salesno) {
        out.message = kUnreadable;
        return out;
    }

    // The run's lines: every field of the line, then the settlement's month and unit.
    QList<db::Column> cols = def->fields;
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"i."_s + db::Database::quote(c.name);
    cols << text(u"paymonth"_s, 6) << text(u"idno"_s, 8);
    const output::kit::Condition emp = output::kit::codeRange(db, *salesno, u"i.salesno"_s, r.firstSalesno, r.lastSalesno);
    QVariantList params{unit, r.beginMonth.trimmed(), r.endMonth.trimmed()};
    params << emp.params;
    const auto lines = db.query(
        u"SELECT %1, c.paymonth AS paymonth, c.idno AS idno FROM \"CIADDSI\" i JOIN \"CIADD\" c ON c.tradeno = i.tradeno"
        " WHERE %2 = ? AND %3 >= ? AND %3 <= ? AND %4 ORDER BY %5, i.tradeno, i.pkno"_s
            .arg(fields.join(u", "_s), output::kit::plainText(db, u"TRIM(c.idno)"_s),
                 output::kit::plainText(db, u"TRIM(c.paymonth)"_s), emp.sql, db.orderExpression(*salesno, u"i.salesno"_s)),
        params, cols);
    if (!lines) {
        out.message = kUnreadable;
        return out;
    }
    if (lines->rowCount() == 0) {
        out.message = {u"S查無資料"_s, u"SNo data"_s};
        return out;
    }

    // The employees of the range: ID number, name and mailing address (the first row of a number).
    const QList<db::Column> salesCols{text(u"salesno"_s, 10), text(u"idno"_s, 10), text(u"salesname"_s, 80),
                                      text(u"add2"_s, 60)};
    const output::kit::Condition sEmp = output::kit::codeRange(db, *salesno, u"s.salesno"_s, r.firstSalesno, r.lastSalesno);
    const auto people = db.query(u"SELECT s.salesno, s.idno, s.salesname, s.add2 FROM \"SALES\" s WHERE %1 ORDER BY s._recno"_s
                                     .arg(sEmp.sql),
                                 sEmp.params, salesCols);
    if (!people) {
        out.message = kUnreadable;
        return out;
    }
    QHash<QString, Employee> employees;
    for (const db::Cursor::Row &p : people->rows()) {
        const QString key = cp950::trimRight(p.values.value(0).toString());
        if (!employees.contains(key))
            employees.insert(key, {p.values.value(1).toString(), p.values.value(2).toString(), p.values.value(3).toString()});
    }

    QStringList names;
    for (const db::Column &c : cols)
        names << c.name;
    const int iSales = int(names.indexOf(u"salesno"_s)), iType = int(names.indexOf(u"addfmt"_s)),
              iAmount = int(names.indexOf(u"amount"_s)), iFee = int(names.indexOf(u"addhifee"_s)),
              iDate = int(names.indexOf(u"paydate"_s)), iIdno = int(names.lastIndexOf(u"idno"_s));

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
    const QString layout = deductionLayout(r.format, r.filingCopy);

    // Employee by employee (the lines come in employee order), type by type.
    const std::vector<db::Cursor::Row> &all = lines->rows();
    size_t at = 0;
    while (at < all.size()) {
        const QString key = cp950::trimRight(all[at].values.value(iSales).toString());
        QHash<QString, std::vector<const QVariantList *>> byType;
        for (; at < all.size() && cp950::trimRight(all[at].values.value(iSales).toString()) == key; ++at)
            byType[cp950::trimRight(all[at].values.value(iType).toString())].push_back(&all[at].values);
        const int index = out.employees++;
        const Employee person = employees.value(key);
        QVariantHash values = common;
        values.insert(u"lcSalesno"_s, key);
        values.insert(u"lcSalesidno"_s, person.idno);
        values.insert(u"lcSalesname"_s, person.name);
        values.insert(u"lcSalesadd2"_s, person.address);
        for (const QString &type : deductionTypes()) {
            const auto found = byType.constFind(type);
            if (found == byType.cend())
                continue;
            const std::vector<const QVariantList *> &mine = *found;
            Decimal amount, fee;
            for (const QVariantList *l : mine) {
                amount += dec(l->value(iAmount));
                fee += dec(l->value(iFee));
            }
            DeductionCertificate c;
            c.employee = index;
            c.type = type;
            c.layout = layout;
            c.values = values;
            c.values.insert(u"lcAddfmt"_s, type);
            if (r.format == 1) {
                if (amount.isZero() && fee.isZero())
                    continue;
                c.values.insert(u"lnTotamount"_s, var(amount));
                c.values.insert(u"lnTotaddhifee"_s, var(fee));
                c.values.insert(u"lcIdno"_s, mine.front()->value(iIdno).toString());
                c.rows = tableOf(names, mine);
                out.certificates.push_back(std::move(c));
            } else if (r.format == 2) {
                c.values.insert(u"lnTotamount"_s, var(amount));
                c.values.insert(u"lnTotaddhifee"_s, var(fee));
                auto groups = std::make_shared<output::RowList>(monthlyGroups(*tableOf(names, mine)));
                const int pairs = std::max(13, groups->rowCount());
                for (int n = 1; n <= pairs; ++n) {
                    const bool filled = n <= groups->rowCount();
                    c.values.insert(u"ldPaydate%1"_s.arg(n), filled ? groups->row(n - 1).value(iDate).toDate() : QDate());
                    c.values.insert(u"lnCutpay%1"_s.arg(n), var(filled ? dec(groups->row(n - 1).value(iFee)) : Decimal()));
                }
                c.rows = std::move(groups);
                out.certificates.push_back(std::move(c));
            } else {
                // One per payment, by payment date (undated first), lines of a date in run order.
                std::vector<const QVariantList *> byDate = mine;
                std::stable_sort(byDate.begin(), byDate.end(), [iDate](const QVariantList *a, const QVariantList *b) {
                    const QDate x = a->value(iDate).toDate(), y = b->value(iDate).toDate();
                    if (!x.isValid() || !y.isValid())
                        return !x.isValid() && y.isValid();
                    return x < y;
                });
                for (const QVariantList *l : byDate) {
                    const Decimal a = dec(l->value(iAmount)), f = dec(l->value(iFee));
                    if (a.isZero() && f.isZero())
                        continue;
                    DeductionCertificate one = c;
                    one.values.insert(u"ldPaydate"_s, l->value(iDate).toDate());
                    one.values.insert(u"lnAmount"_s, var(a));
                    one.values.insert(u"lnAddhifee"_s, var(f));
                    one.rows = tableOf(names, {l});
                    out.certificates.push_back(std::move(one));
                }
            }
        }
    }
    return out;
}

} // namespace qevra::insurance
