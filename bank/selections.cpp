#include "bank/selections.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "database/itemkind.h"
#include "output/families/worktable.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <numeric>

namespace qevra::bank {

namespace {

using db::Database;
QString q(const QString &name) { return Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant money(const Decimal &d) { return QVariant::fromValue(d); }
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(QLatin1String("")); }

// The select list of one query: fields of the joined tables by the catalogue.
struct Select {
    Database &db;
    QStringList exprs;
    QList<db::Column> columns;
    QString error;
    std::optional<db::TableDef> def(const QString &table)
    {
        auto d = db.tableDef(table);
        if (!d)
            error = table + QStringLiteral(": not in the catalogue");
        return d;
    }
    void all(const QString &table, const QString &alias)
    {
        if (const auto d = def(table))
            for (const db::Column &c : d->fields) {
                columns << c;
                exprs << alias + QLatin1Char('.') + q(c.name);
            }
    }
    void add(const QString &table, const QString &alias, const QStringList &fields)
    {
        const auto d = def(table);
        if (!d)
            return;
        for (const QString &f : fields) {
            const int i = d->indexOf(f);
            if (i < 0) {
                error = table + QLatin1Char('.') + f + QStringLiteral(": not in the catalogue");
                return;
            }
            columns << d->fields[i];
            exprs << alias + QLatin1Char('.') + q(f);
        }
    }
    // A field under another name (a second use of a name, or a marker).
    void as(const QString &table, const QString &alias, const QString &field, const QString &name)
    {
        const auto d = def(table);
        if (!d || d->indexOf(field) < 0)
            return;
        db::Column c = d->fields[d->indexOf(field)];
        c.name = name;
        columns << c;
        exprs << QStringLiteral("%1.%2 AS %3").arg(alias, q(field), q(name));
    }
    // 1 where the joined employee row is missing, else 0.
    void missing(const QString &alias, const QString &name)
    {
        db::Column c;
        c.name = name;
        c.type = db::FieldType::Numeric;
        c.width = 1;
        columns << c;
        exprs << QStringLiteral("CASE WHEN %1.%2 IS NULL THEN 1 ELSE 0 END AS %3").arg(alias, q(QStringLiteral("salesno")), q(name));
    }
    void blank(const QString &name, int width)
    {
        db::Column c;
        c.name = name;
        c.type = db::FieldType::Character;
        c.width = width;
        columns << c;
        exprs << QStringLiteral("'' AS ") + q(name);
    }
    QStringList names() const
    {
        QStringList n;
        for (const db::Column &c : columns)
            n << c.name;
        return n;
    }
    // The statement; empty (with the error told) when a field was not found.
    QString sql(const QString &from, const QStringList &conds, const QString &order, QString *err) const
    {
        if (!error.isEmpty()) {
            if (err)
                *err = error;
            return {};
        }
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(exprs.join(u", "), from);
        if (!conds.isEmpty())
            sql += QStringLiteral(" WHERE ") + conds.join(u" AND ");
        return sql + QStringLiteral(" ORDER BY ") + order;
    }
    std::optional<db::Cursor> run(const QString &from, const QStringList &conds, const QVariantList &params,
                                  const QString &order, QString *err)
    {
        const QString text = sql(from, conds, order, err);
        if (text.isEmpty())
            return std::nullopt;
        auto c = db.query(text, params, columns);
        if (!c && err)
            *err = db.lastError();
        return c;
    }
    // The same rows one at a time, as a cursor of them would hold them.
    bool each(const QString &from, const QStringList &conds, const QVariantList &params, const QString &order,
              QString *err, const std::function<void(QVariantList &&)> &row)
    {
        const QString text = sql(from, conds, order, err);
        if (text.isEmpty())
            return false;
        db::RowReader r(db, text, params, columns);
        while (r.next()) {
            QVariantList v;
            v.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                v << r.value(i);
            row(std::move(v));
        }
        if (!r.ok() && err)
            *err = r.error();
        return r.ok();
    }
};

QString orderKey(Database &db, const QString &table, const QString &alias, const QString &field)
{
    const auto d = db.tableDef(table);
    return db.orderExpression(d->fields[d->indexOf(field)], alias + QLatin1Char('.') + q(field));
}

bool trimmedEq(const QVariant &a, const QString &b) { return a.toString().trimmed() == b.trimmed(); }
// Paid in person (2) or otherwise (3).
bool notByTransfer(const QVariant &trantype)
{
    const Decimal t = dec(trantype);
    return t == Decimal(2) || t == Decimal(3);
}

const QStringList kSalaryEmployee{QStringLiteral("fax"),       QStringLiteral("attention"), QStringLiteral("salesname"),
                                  QStringLiteral("idno"),      QStringLiteral("account"),   QStringLiteral("salarytype"),
                                  QStringLiteral("trantype"),  QStringLiteral("accname"),   QStringLiteral("bankname"),
                                  QStringLiteral("bankno"),    QStringLiteral("rbankno"),   QStringLiteral("rbkname")};

} // namespace

std::optional<output::RowList> salarySelection(Database &db, const SalarySelection &s, QString *error)
{
    Select sel{db, {}, {}, {}};
    sel.all(QStringLiteral("PAY"), QStringLiteral("p"));
    sel.add(QStringLiteral("SALES"), QStringLiteral("s"), kSalaryEmployee);
    sel.blank(QStringLiteral("postno"), 10);
    sel.blank(QStringLiteral("paccount"), 10);
    sel.missing(QStringLiteral("s"), QStringLiteral("nosales"));
    QStringList conds{QStringLiteral("RTRIM(p.pmonth) = ?")};
    QVariantList params{s.month.trimmed()};
    if (sel.error.isEmpty()) {
        db.addCodeRange(QStringLiteral("p.salesno"), s.salesFrom, s.salesTo, &conds, &params);
        db.addCodeRange(QStringLiteral("p.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    }
    const auto c = sel.run(QStringLiteral("%1 p LEFT JOIN %2 s ON s.salesno = p.salesno").arg(q(QStringLiteral("PAY")), q(QStringLiteral("SALES"))),
                           conds, params, sel.error.isEmpty() ? orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("tradeno")) : QString(),
                           error);
    if (!c)
        return std::nullopt;
    QStringList names = sel.names();
    const int tran = names.indexOf(u"trantype"), held = names.indexOf(u"paymark"), bank = names.indexOf(u"bankno"),
              type = names.indexOf(u"salarytype"), emp = names.indexOf(u"nosales");
    // The row's place among the month's records in the ranges, before the filters below.
    names << QStringLiteral("position");
    output::RowList out(names);
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        v << i + 1;
        const bool missing = dec(v[emp]) == Decimal(1);
        if (!missing && notByTransfer(v[tran]))
            continue;
        if (dec(v[held]) == Decimal(1))
            continue;   // held: "暫不付款"
        if (!missing && !s.bankno.trimmed().isEmpty() && !trimmedEq(v[bank], s.bankno))
            continue;
        if (!missing && s.payType >= 1 && s.payType <= 4 && dec(v[type]) != Decimal(s.payType))
            continue;
        out.append(std::move(v));
    }
    return out;
}

std::optional<AllowanceRows> allowanceSelection(Database &db, const AllowanceSelection &s, QString *error)
{
    Select sel{db, {}, {}, {}};
    sel.add(QStringLiteral("WKPITEM"), QStringLiteral("l"),
            {QStringLiteral("tradeno"), QStringLiteral("addhifee"), QStringLiteral("datadate"), QStringLiteral("salesno"),
             QStringLiteral("sitemno"), QStringLiteral("payprice"), QStringLiteral("tax")});
    sel.as(QStringLiteral("WKPITEM"), QStringLiteral("l"), QStringLiteral("price2"), QStringLiteral("tamount"));
    sel.add(QStringLiteral("WKPITEM"), QStringLiteral("l"), {QStringLiteral("remark")});
    sel.add(QStringLiteral("WKPAY"), QStringLiteral("h"), {QStringLiteral("givetype")});
    sel.add(QStringLiteral("SALES"), QStringLiteral("s"),
            {QStringLiteral("deptno"), QStringLiteral("salesname"), QStringLiteral("idno"), QStringLiteral("account"),
             QStringLiteral("salarytype"), QStringLiteral("trantype"), QStringLiteral("accname"), QStringLiteral("bankname"),
             QStringLiteral("bankno"), QStringLiteral("rbankno"), QStringLiteral("rbkname")});
    sel.add(QStringLiteral("SITEM"), QStringLiteral("i"), {QStringLiteral("itemtype")});
    sel.blank(QStringLiteral("postno"), 10);
    sel.blank(QStringLiteral("paccount"), 10);
    sel.missing(QStringLiteral("s"), QStringLiteral("nosales"));
    QStringList conds;
    QVariantList params;
    QString from = QStringLiteral("%1 l LEFT JOIN %2 h ON h.tradeno = l.tradeno %3 JOIN %4 s ON s.salesno = l.salesno "
                                  "LEFT JOIN %5 i ON i.sitemno = l.sitemno")
                       .arg(q(QStringLiteral("WKPITEM")), q(QStringLiteral("WKPAY")),
                            s.tradeno.trimmed().isEmpty() ? QString() : QStringLiteral("LEFT"), q(QStringLiteral("SALES")),
                            q(QStringLiteral("SITEM")));
    if (!s.tradeno.trimmed().isEmpty()) {
        // That document exactly (a number is no prefix of another).
        conds << QStringLiteral("RTRIM(l.tradeno) = ?");
        params << s.tradeno.trimmed();
    } else if (sel.error.isEmpty()) {
        conds << QStringLiteral("l.datadate >= ?") << QStringLiteral("l.datadate <= ?") << QStringLiteral("h.givetype = 2");
        params << dateText(s.dateFrom) << dateText(s.dateTo);
        db.addCodeRange(QStringLiteral("l.salesno"), s.salesFrom, s.salesTo, &conds, &params);
        db.addCodeRange(QStringLiteral("s.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    }
    const auto c = sel.run(from, conds, params,
                           sel.error.isEmpty() ? orderKey(db, QStringLiteral("WKPITEM"), QStringLiteral("l"), QStringLiteral("salesno")) +
                                                     QStringLiteral(", l.") + q(QStringLiteral("_recno"))
                                               : QString(),
                           error);
    if (!c)
        return std::nullopt;
    const QStringList names = sel.names();
    const int emp = names.indexOf(u"salesno"), bank = names.indexOf(u"bankno"), remark = names.indexOf(u"remark"),
              pay = names.indexOf(u"payprice"), tax = names.indexOf(u"tax"), net = names.indexOf(u"tamount"),
              type = names.indexOf(u"itemtype"), fee = names.indexOf(u"addhifee"), tran = names.indexOf(u"trantype"),
              give = names.indexOf(u"givetype");
    AllowanceRows result;
    result.rows.setFields(names);
    std::vector<QVariantList> rows;
    QHash<QString, size_t> at;
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        if (!s.tradeno.trimmed().isEmpty() && dec(v[give]) == Decimal(1)) {
            // Paid with the salary already: paying it here would pay it twice.
            result.paidWithSalary = true;
            return result;
        }
        if (!s.bankno.trimmed().isEmpty() && !trimmedEq(v[bank], s.bankno))
            continue;
        if (!s.remark.trimmed().isEmpty() && v[remark].toString().trimmed() != s.remark.trimmed())
            continue;
        Decimal amount = (dec(v[pay]) - dec(v[tax])).round(s.amountDecimals).round(0);
        if (db::isDeduction(v[type].toString()))
            amount = Decimal() - amount;
        if (s.mergePremium)
            amount = (amount - dec(v[fee])).round(s.amountDecimals).round(0);
        const QString no = v[emp].toString().trimmed();
        if (const auto it = at.find(no); it != at.end()) {
            rows[*it][net] = money(dec(rows[*it][net]) + amount);
            continue;
        }
        v[net] = money(amount);
        at.insert(no, rows.size());
        rows.push_back(std::move(v));
    }
    for (QVariantList &v : rows)
        if (!notByTransfer(v[tran]))
            result.rows.append(std::move(v));
    return result;
}

std::optional<RosterSet> rosterTotals(Database &db, const RosterSelection &s, QString *error)
{
    Select sel{db, {}, {}, {}};
    sel.all(QStringLiteral("PAY"), QStringLiteral("p"));
    sel.add(QStringLiteral("SALES"), QStringLiteral("s"),
            {QStringLiteral("account"), QStringLiteral("accname"), QStringLiteral("bankname"), QStringLiteral("trantype"),
             QStringLiteral("attention"), QStringLiteral("idno"), QStringLiteral("bankno")});
    sel.blank(QStringLiteral("postno"), 10);
    sel.blank(QStringLiteral("paccount"), 10);
    sel.as(QStringLiteral("DEPT"), QStringLiteral("d"), QStringLiteral("deptname"), QStringLiteral("dname"));
    const QStringList names = sel.names();
    const int emp = names.indexOf(u"salesno"), net = names.indexOf(u"tamount"), dept = names.indexOf(u"deptno"),
              bank = names.indexOf(u"bankno"), tran = names.indexOf(u"trantype"), account = names.indexOf(u"account"),
              attention = names.indexOf(u"attention"), dname = names.indexOf(u"dname"), month = names.indexOf(u"pmonth");
    // One row per employee, summed as the records come: the first kept
    // record's values, the nets summed.
    std::vector<QVariantList> rows;
    QHash<QString, size_t> at;
    const bool read = sel.each(
        QStringLiteral("%1 p LEFT JOIN %2 s ON s.salesno = p.salesno LEFT JOIN %3 d ON d.deptno = p.deptno")
            .arg(q(QStringLiteral("PAY")), q(QStringLiteral("SALES")), q(QStringLiteral("DEPT"))),
        {QStringLiteral("p.tradedate >= ?"), QStringLiteral("p.tradedate <= ?"),
         QStringLiteral("(p.paymark IS NULL OR p.paymark <> 1)")},
        {dateText(s.from), dateText(s.to)},
        sel.error.isEmpty() ? orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("salesno")) +
                                  QStringLiteral(", ") + orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("tradeno"))
                            : QString(),
        error, [&](QVariantList &&v) {
            const QString no = v[emp].toString().trimmed();
            if (const auto it = at.find(no); it != at.end()) {
                rows[*it][net] = money(dec(rows[*it][net]) + dec(v[net]));
                return;
            }
            v[net] = money(dec(v[net]));
            at.insert(no, rows.size());
            rows.push_back(std::move(v));
        });
    if (!read)
        return std::nullopt;
    std::vector<QVariantList> kept;
    for (QVariantList &v : rows) {
        if (!s.deptno.trimmed().isEmpty() && !trimmedEq(v[dept], s.deptno))
            continue;
        if (!s.bankno.trimmed().isEmpty() && !trimmedEq(v[bank], s.bankno))
            continue;
        if (notByTransfer(v[tran]) || (s.skipNoAccount && v[account].toString().trimmed().isEmpty()))
            continue;
        v[attention] = (QString(QChar(1)) + v[account].toString()).left(20);
        kept.push_back(std::move(v));
    }
    RosterSet out;
    if (s.from.isValid() && s.from == s.to && !kept.empty())
        out.lcMonth = s.monthByPayDate ? s.from.toString(QStringLiteral("MM")) : kept.front()[month].toString().trimmed();
    else if (s.from.isValid() && s.from == s.to && s.monthByPayDate)
        out.lcMonth = s.from.toString(QStringLiteral("MM"));
    // Print order: by account (equal accounts in employee order) or by employee.
    if (s.byAccount)
        std::stable_sort(kept.begin(), kept.end(), [&](const QVariantList &a, const QVariantList &b) {
            return a[account].toString().trimmed() < b[account].toString().trimmed();
        });
    auto roster = [&](const QString &deptno, const QString &deptname, bool byDept) {
        Roster r;
        r.deptno = deptno;
        if (byDept)
            r.cDeptname = QStringLiteral("部門:") + deptname;
        r.rows.setFields(names);
        for (const QVariantList &v : kept)
            if (!byDept || v[dept].toString().trimmed() == deptno)
                r.rows.append(v);
        return r;
    };
    if (!s.byDept) {
        out.rosters.push_back(roster(QString(), QString(), false));
        return out;
    }
    QMap<QString, QString> depts;   // in department order, a blank one too
    for (const QVariantList &v : kept)
        depts.insert(v[dept].toString().trimmed(), v[dname].toString().trimmed());
    for (auto it = depts.cbegin(); it != depts.cend(); ++it)
        out.rosters.push_back(roster(it.key(), it.value(), true));
    return out;
}

PostOfficeRoster postOfficeRoster(const output::RowList &rows, bool hyphen, const QString &branch, int pageLines)
{
    PostOfficeRoster out;
    out.rows.setFields(rows.fieldNames());
    const int account = rows.fieldIndex(QStringLiteral("account")), postno = rows.fieldIndex(QStringLiteral("postno")),
              paccount = rows.fieldIndex(QStringLiteral("paccount")), tran = rows.fieldIndex(QStringLiteral("trantype")),
              net = rows.fieldIndex(QStringLiteral("tamount"));
    for (int i = 0; i < rows.rowCount(); ++i) {
        QVariantList v = rows.row(i);
        QString a = v[account].isNull() ? QString(20, QLatin1Char(' ')) : v[account].toString();
        a = a.leftJustified(14, QLatin1Char(' '));
        v[account] = a;
        if (hyphen) {
            v[postno] = a.mid(0, 6) + QLatin1Char('-') + a.mid(6, 1);
            v[paccount] = a.mid(7, 6) + QLatin1Char('-') + a.mid(13, 1);
        } else {
            v[postno] = a.mid(0, 7);
            v[paccount] = a.mid(7, 7);
        }
        v[tran] = money(Decimal(1));
        out.nTamount = out.nTamount + dec(v[net]);
        ++out.nTotqty;
        out.rows.append(std::move(v));
    }
    const QString b = branch.leftJustified(7, QLatin1Char(' ')).left(7);
    out.lcBkno = hyphen ? b.left(6) + QLatin1Char('-') + b.mid(6, 1) : b;
    if (pageLines > 0)
        output::padToBlock(out.rows, pageLines, QStringLiteral("accname"));
    return out;
}

std::vector<Branch> branchList(Database &db, const QString &bank)
{
    std::vector<Branch> out;
    const auto def = db.tableDef(u"BANKLIST");
    if (!def)
        return out;
    auto c = db.query(QStringLiteral("SELECT bkunitno, bran_num, bran_nam, address FROM %1 WHERE TRIM(bkunitno) = ? ORDER BY %2")
                          .arg(q(QStringLiteral("BANKLIST")), orderKey(db, QStringLiteral("BANKLIST"), q(QStringLiteral("BANKLIST")), QStringLiteral("bran_num"))),
                      {bank.trimmed()}, def->fields);
    if (!c)
        return out;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QVariantList &v = c->rows()[size_t(c->rowIndex(i))].values;
        out.push_back({v[0].toString().trimmed(), v[1].toString().trimmed(), v[2].toString().trimmed(), v[3].toString().trimmed()});
    }
    return out;
}

QList<TransferRow> transferRows(const output::RowSource &rows)
{
    QList<TransferRow> out;
    auto text = [&](int i, const char *f) { return rows.value(i, QString::fromLatin1(f)).toString().trimmed(); };
    for (int i = 0; i < rows.rowCount(); ++i) {
        TransferRow r;
        r.amount = dec(rows.value(i, QStringLiteral("tamount")));
        r.account = text(i, "account");
        r.idno = text(i, "idno");
        r.name = text(i, "salesname");
        r.holder = text(i, "accname");
        r.remitCode = text(i, "rbankno");
        r.remitName = text(i, "rbkname");
        const QVariant at = rows.value(i, QStringLiteral("position"));
        r.position = at.isValid() ? at.toInt() : i + 1;
        r.key = text(i, "tradeno");
        r.employeeMissing = dec(rows.value(i, QStringLiteral("nosales"))) == Decimal(1);
        out << r;
    }
    return out;
}

} // namespace qevra::bank
