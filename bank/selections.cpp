/*
 * Selects the pay and allowance records to be paid by transfer and hands them on as row sources or
 * plain records. Select builds each statement from the catalogue together with the column
 * definitions needed to read it. Salary and roster reads go twice over the data: a narrow
 * statement counts the rows that pass the filters, then a full one is streamed when the rows are
 * asked for, both through the same filter code so that the count fits the rows. Allowances are
 * read at once and merged per employee in memory. The streamed sources keep hold of the database,
 * which must outlive them.
 */
#include "bank/selections.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "database/itemkind.h"
#include "output/families/worktable.h"
#include "output/streamedrows.h"
#include "runtime/caseindex.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace qevra::bank {

namespace {

using db::Database;
QString q(const QString &name) { return Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant money(const Decimal &d) { return QVariant::fromValue(d); }
// Eight digits, year first, so that comparing the texts compares the dates: 5 March 2024 gives
// 20240305.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(QLatin1String("")); }

// The select list of one query: fields of the joined tables by the catalogue.
struct Select {
    Database &db;
    // exprs and columns grow together, one entry each: result column i is read by the definition
    // columns[i]. An expression added without its column would shift the ones after it.
    QStringList exprs;
    QList<db::Column> columns;
    // Stays set once a lookup has failed and is tested in sql(), so callers can go on adding
    // fields without checking each call. A later failure overwrites an earlier one.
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
                // The fields before the unknown one stay in the list, which does no harm to the
                // result: with error set, sql() makes no statement at all.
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
        // The copy keeps the type and width of the stored field and changes only its name; the
        // allowances use this to read price2 as tamount.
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
        // salesno is the field the employee is joined on, so it can be null only where the LEFT
        // JOIN found no employee.
        exprs << QStringLiteral("CASE WHEN %1.%2 IS NULL THEN 1 ELSE 0 END AS %3").arg(alias, q(QStringLiteral("salesno")), q(name));
    }
    void blank(const QString &name, int width)
    {
        db::Column c;
        c.name = name;
        c.type = db::FieldType::Character;
        c.width = width;
        columns << c;
        // A constant that holds a place in the row. The roster's postno and paccount start this
        // way and get their text from the account in PostOfficeRows.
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
        // An empty text is the sign of failure for the callers, so a failed lookup never reaches
        // the database as half a statement.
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
    // Needs a table and a field that the catalogue holds, since both lookups are used directly.
    // The callers with a Select therefore pass an empty order instead when its error is set.
    return db.orderExpression(d->fields[d->indexOf(field)], alias + QLatin1Char('.') + q(field));
}

bool trimmedEq(const QVariant &a, const QString &b) { return a.toString().trimmed() == b.trimmed(); }
// Paid in person (2) or otherwise (3).
bool notByTransfer(const QVariant &trantype)
{
    const Decimal t = dec(trantype);
    return t == Decimal(2) || t == Decimal(3);
}

// Both salary reads take these fields. The filters look up trantype, bankno and salarytype among
// them and the transfer records most of the others by name, so dropping one leaves its position at
// -1.
const QStringList kSalaryEmployee{QStringLiteral("fax"),       QStringLiteral("attention"), QStringLiteral("salesname"),
                                  QStringLiteral("idno"),      QStringLiteral("account"),   QStringLiteral("salarytype"),
                                  QStringLiteral("trantype"),  QStringLiteral("accname"),   QStringLiteral("bankname"),
                                  QStringLiteral("bankno"),    QStringLiteral("rbankno"),   QStringLiteral("rbkname")};

} // namespace

namespace {

// The month's records in the ranges with their employee, in pay-record
// order: every field of both (`full`, for the rosters) or those the writers
// take. `keep` tells the rows the filters leave.
struct SalaryRead {
    SalarySelection s;
    QString sql;
    QVariantList params;
    QList<db::Column> columns;
    QStringList names;
    // Places of the filter fields in a result row, looked up by salaryRead because the narrow and
    // the full statement put them at different positions. keep() relies on them being set.
    int tran = -1, held = -1, bank = -1, type = -1, emp = -1;
    bool keep(const db::RowReader &r) const
    {
        // A record without an employee passes the tests on employee fields, so that it reaches the
        // caller marked as such and is not silently lost; only the held mark still drops it.
        const bool missing = dec(r.value(emp)) == Decimal(1);
        if (!missing && notByTransfer(r.value(tran)))
            return false;
        if (dec(r.value(held)) == Decimal(1))
            return false;   // held: "暫不付款"
        // A blank bank number means every bank, and below a payType outside 1 to 4 means every
        // salary type.
        if (!missing && !s.bankno.trimmed().isEmpty() && !trimmedEq(r.value(bank), s.bankno))
            return false;
        if (!missing && s.payType >= 1 && s.payType <= 4 && dec(r.value(type)) != Decimal(s.payType))
            return false;
        return true;
    }
};

std::optional<SalaryRead> salaryRead(Database &db, const SalarySelection &s, bool full, QString *error)
{
    // Builds the statement and the field positions only; no record is read yet. The conditions and
    // the order are the same whether full or not, and a count taken with the narrow form holds for
    // the full one because of that.
    Select sel{db, {}, {}, {}};
    if (full) {
        sel.all(QStringLiteral("PAY"), QStringLiteral("p"));
        sel.add(QStringLiteral("SALES"), QStringLiteral("s"), kSalaryEmployee);
        sel.blank(QStringLiteral("postno"), 10);
        sel.blank(QStringLiteral("paccount"), 10);
    } else {
        sel.add(QStringLiteral("PAY"), QStringLiteral("p"),
                {QStringLiteral("tradeno"), QStringLiteral("tamount"), QStringLiteral("paymark")});
        sel.add(QStringLiteral("SALES"), QStringLiteral("s"), kSalaryEmployee);
    }
    sel.missing(QStringLiteral("s"), QStringLiteral("nosales"));
    SalaryRead in;
    in.s = s;
    // The stored month is cut on the right and the given one trimmed, so padding on the stored
    // side does not prevent a match.
    QStringList conds{QStringLiteral("RTRIM(p.pmonth) = ?")};
    in.params = {s.month.trimmed()};
    if (sel.error.isEmpty()) {
        // Each call gets the conditions and the parameters together, as the placeholders are
        // filled by position: the month first, then the employee range, then the department range.
        db.addCodeRange(QStringLiteral("p.salesno"), s.salesFrom, s.salesTo, &conds, &in.params);
        db.addCodeRange(QStringLiteral("p.deptno"), s.deptFrom, s.deptTo, &conds, &in.params);
    }
    in.sql = sel.sql(QStringLiteral("%1 p LEFT JOIN %2 s ON s.salesno = p.salesno").arg(q(QStringLiteral("PAY")), q(QStringLiteral("SALES"))),
                     conds, sel.error.isEmpty() ? orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("tradeno")) : QString(),
                     error);
    if (in.sql.isEmpty())
        return std::nullopt;
    in.columns = sel.columns;
    in.names = sel.names();
    in.tran = in.names.indexOf(u"trantype");
    in.held = in.names.indexOf(u"paymark");
    in.bank = in.names.indexOf(u"bankno");
    in.type = in.names.indexOf(u"salarytype");
    in.emp = in.names.indexOf(u"nosales");
    return in;
}

// The rows the filters leave one at a time, each with its place among the
// records read (before the filters: the 806 serial).
class SalaryStream {
public:
    // Keeps a reference to the SalaryRead, not a copy, so that object must live as long as the
    // stream.
    SalaryStream(Database &db, const SalaryRead &q) : m_q(q), m_in(db, q.sql, q.params, q.columns) {}
    bool next()
    {
        while (m_in.next()) {
            // Counted before the filter, so a dropped record still uses up its number: of three
            // records with the second one held, the rows come out with positions 1 and 3.
            ++m_position;
            if (m_q.keep(m_in))
                return true;
        }
        return false;
    }
    const db::RowReader &row() const { return m_in; }
    int position() const { return m_position; }
    bool ok(QString *error) const
    {
        // next() gives false both at the end and on a failed read; this tells the two apart and
        // must be asked after the loop.
        if (!m_in.ok() && error)
            *error = m_in.error();
        return m_in.ok();
    }

private:
    const SalaryRead &m_q;
    db::RowReader m_in;
    int m_position = 0;
};

class SalaryRows final : public output::StreamedRows {
public:
    // The names are taken from read before it is moved from, because a base class is initialised
    // before the members. The added name position matches the extra value that next() puts at the
    // end of each row.
    SalaryRows(Database &db, SalaryRead read, int count)
        : StreamedRows(read.names + QStringList{QStringLiteral("position")}, count), m_db(db), m_read(std::move(read))
    {
    }

private:
    Database &m_db;
    SalaryRead m_read;
    mutable std::optional<SalaryStream> m_in;

    // Runs the statement again from the first record, which also sets the position back to 0. The
    // stream refers to m_read of this same object.
    void restart() const override { m_in.emplace(m_db, m_read); }
    bool next(QVariantList *row) const override
    {
        if (!m_in || !m_in->next())
            return false;
        // The full row with its position, as the rosters print it.
        const int columns = int(m_read.names.size());
        row->clear();
        row->reserve(columns + 1);
        for (int i = 0; i < columns; ++i)
            *row << m_in->row().value(i);
        *row << m_in->position();
        return true;
    }
    // Drops the reader as soon as the rows are done; until the next restart, next() then gives
    // false.
    void end() const override { m_in.reset(); }
};

} // namespace

std::shared_ptr<const output::RowSource> salaryRows(Database &db, const SalarySelection &s, QString *error)
{
    // Counted over the fields the filters need, then read in full as printed.
    const auto count = salaryRead(db, s, false, error);
    // The second statement is built only when the first one was, so the error told is that of the
    // first failure.
    auto full = count ? salaryRead(db, s, true, error) : std::nullopt;
    if (!full)
        return nullptr;
    int n = 0;
    {
        // Goes through the same keep() as the later read, so n is the number of rows SalaryRows
        // will deliver as long as the records do not change in between.
        SalaryStream in(db, *count);
        while (in.next())
            ++n;
        if (!in.ok(error))
            return nullptr;
    }
    return std::make_shared<SalaryRows>(db, std::move(*full), n);
}

bool eachSalaryRow(Database &db, const SalarySelection &s, const std::function<void(const TransferRow &)> &row,
                   QString *error)
{
    // The narrow statement is enough here, since it holds every field a TransferRow takes; nothing
    // is counted first. On a failed read the result is false although earlier rows may already
    // have been handed to the callback, so a caller must be ready to discard them.
    const auto read = salaryRead(db, s, false, error);
    if (!read)
        return false;
    const QStringList &f = read->names;
    const int amount = f.indexOf(u"tamount"), account = f.indexOf(u"account"), idno = f.indexOf(u"idno"),
              name = f.indexOf(u"salesname"), holder = f.indexOf(u"accname"), remit = f.indexOf(u"rbankno"),
              remitName = f.indexOf(u"rbkname"), key = f.indexOf(u"tradeno");
    SalaryStream in(db, *read);
    // One record is filled again for each row, so a callback that wants to keep it must copy it.
    TransferRow t;
    while (in.next()) {
        const db::RowReader &r = in.row();
        auto text = [&](int i) { return r.value(i).toString().trimmed(); };
        t.amount = dec(r.value(amount));
        t.account = text(account);
        t.idno = text(idno);
        t.name = text(name);
        t.holder = text(holder);
        t.remitCode = text(remit);
        t.remitName = text(remitName);
        t.position = in.position();
        t.key = text(key);
        t.employeeMissing = dec(r.value(read->emp)) == Decimal(1);
        row(t);
    }
    return in.ok(error);
}

std::optional<AllowanceRows> allowanceSelection(Database &db, const AllowanceSelection &s, QString *error)
{
    Select sel{db, {}, {}, {}};
    sel.add(QStringLiteral("WKPITEM"), QStringLiteral("l"),
            {QStringLiteral("tradeno"), QStringLiteral("addhifee"), QStringLiteral("datadate"), QStringLiteral("salesno"),
             QStringLiteral("sitemno"), QStringLiteral("payprice"), QStringLiteral("tax")});
    // Gives the merged row its tamount column. The stored price2 is not what comes out: each row's
    // value is replaced below by the net worked out from payprice, tax and fee.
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
    // With a document number the employee is joined by LEFT JOIN, so an item without one stays and
    // is marked by nosales. For a date range the word is left out, and the inner join drops such
    // items.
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
        // Dates, employee range and department range count only without a document number, and
        // then only items of a document with givetype 2 are taken.
        conds << QStringLiteral("l.datadate >= ?") << QStringLiteral("l.datadate <= ?") << QStringLiteral("h.givetype = 2");
        params << dateText(s.dateFrom) << dateText(s.dateTo);
        db.addCodeRange(QStringLiteral("l.salesno"), s.salesFrom, s.salesTo, &conds, &params);
        db.addCodeRange(QStringLiteral("s.deptno"), s.deptFrom, s.deptTo, &conds, &params);
    }
    // Items of one employee come in record order, which decides whose other fields the merged row
    // keeps: those of the first item that passes the filters.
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
    // Maps an employee number to a place in rows. An index stays right when the vector grows,
    // which a pointer to the row would not.
    QHash<QString, size_t> at;
    for (int i = 0; i < c->rowCount(); ++i) {
        QVariantList v = c->rows()[size_t(c->rowIndex(i))].values;
        // Can arise only for a single document, as the range statement asks for givetype 2. One
        // such item stops the whole selection: the result then carries the flag and the field
        // names but no rows, not even those gathered so far.
        if (!s.tradeno.trimmed().isEmpty() && dec(v[give]) == Decimal(1)) {
            // Paid with the salary already: paying it here would pay it twice.
            result.paidWithSalary = true;
            return result;
        }
        // Bank and remark are tested per item, before merging, so an employee's net sums only the
        // items that match.
        if (!s.bankno.trimmed().isEmpty() && !trimmedEq(v[bank], s.bankno))
            continue;
        if (!s.remark.trimmed().isEmpty() && v[remark].toString().trimmed() != s.remark.trimmed())
            continue;
        // Rounded per item, first to the set decimals and then to a whole amount, so the merged
        // net is a sum of whole amounts. A payprice of 1000 with tax 50.4 gives 950, and as a
        // deduction -950. The fee comes off after the sign is set: with 19 these become 931 and
        // -969, so it lowers the net in both cases.
        Decimal amount = (dec(v[pay]) - dec(v[tax])).round(s.amountDecimals).round(0);
        if (db::isDeduction(v[type].toString()))
            amount = Decimal() - amount;
        if (s.mergePremium)
            amount = (amount - dec(v[fee])).round(s.amountDecimals).round(0);
        const QString no = v[emp].toString().trimmed();
        if (const auto it = at.find(no); it != at.end()) {
            // Only the net grows; remark, date and the other fields remain those of the employee's
            // first item.
            rows[*it][net] = money(dec(rows[*it][net]) + amount);
            continue;
        }
        v[net] = money(amount);
        at.insert(no, rows.size());
        rows.push_back(std::move(v));
    }
    // Left until after the merging; trantype belongs to the employee, so it is the same for all
    // items of a row. A net of zero or below is not filtered out.
    for (QVariantList &v : rows)
        if (!notByTransfer(v[tran]))
            result.rows.append(std::move(v));
    return result;
}

namespace {

// One statement of the roster: the records of the pay-date range, not held,
// with their employee and department, and where the fields are.
struct RosterQuery {
    QString sql;
    QList<db::Column> columns;
    QStringList names;
    // attention is not in the counting statement and stays -1 there, which RosterStream tests
    // before it writes to that field.
    int emp = -1, net = -1, dept = -1, bank = -1, tran = -1, account = -1, attention = -1, dname = -1, month = -1;
};

// What the roster reads: the counting pass in employee order over the fields
// the filters need, the rows pass in print order over every field.
struct RosterReads {
    Database *db = nullptr;
    RosterSelection sel;
    // One list serves both statements, since each has the same two placeholders, the first and the
    // last pay date.
    QVariantList params;
    RosterQuery count, rows;
};

std::optional<RosterQuery> rosterQuery(Database &db, const RosterSelection &s, bool full, QString *error)
{
    Select sel{db, {}, {}, {}};
    if (full) {
        sel.all(QStringLiteral("PAY"), QStringLiteral("p"));
        sel.add(QStringLiteral("SALES"), QStringLiteral("s"),
                {QStringLiteral("account"), QStringLiteral("accname"), QStringLiteral("bankname"), QStringLiteral("trantype"),
                 QStringLiteral("attention"), QStringLiteral("idno"), QStringLiteral("bankno")});
        sel.blank(QStringLiteral("postno"), 10);
        sel.blank(QStringLiteral("paccount"), 10);
    } else {
        sel.add(QStringLiteral("PAY"), QStringLiteral("p"),
                {QStringLiteral("salesno"), QStringLiteral("tamount"), QStringLiteral("deptno"), QStringLiteral("pmonth")});
        sel.add(QStringLiteral("SALES"), QStringLiteral("s"),
                {QStringLiteral("account"), QStringLiteral("trantype"), QStringLiteral("bankno")});
    }
    sel.as(QStringLiteral("DEPT"), QStringLiteral("d"), QStringLiteral("deptname"), QStringLiteral("dname"));
    RosterQuery out;
    out.columns = sel.columns;
    out.names = sel.names();
    out.emp = out.names.indexOf(u"salesno");
    out.net = out.names.indexOf(u"tamount");
    out.dept = out.names.indexOf(u"deptno");
    out.bank = out.names.indexOf(u"bankno");
    out.tran = out.names.indexOf(u"trantype");
    out.account = out.names.indexOf(u"account");
    out.attention = out.names.indexOf(u"attention");
    out.dname = out.names.indexOf(u"dname");
    out.month = out.names.indexOf(u"pmonth");
    // Employee order, or by account (equal accounts in employee order) for the rows by account.
    QString order;
    if (sel.error.isEmpty()) {
        // RosterStream merges only neighbouring records, so all records of an employee must come
        // together; tradeno then fixes which of them is first.
        order = orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("salesno")) + QStringLiteral(", ")
                + orderKey(db, QStringLiteral("PAY"), QStringLiteral("p"), QStringLiteral("tradeno"));
        // The account can lead the order because it belongs to the employee and is equal on all of
        // that person's records, which therefore stay together. COALESCE sorts records without an
        // employee or account as blank ones instead of leaving their place to the treatment of
        // nulls.
        if (full && s.byAccount)
            order = db.trimmedOrder(QStringLiteral("COALESCE(s.%1, '')").arg(q(QStringLiteral("account")))) + QStringLiteral(", ") + order;
    }
    // The null test on paymark is needed, as a null compared with 1 is neither true nor false in
    // SQL and the record would be left out.
    out.sql = sel.sql(QStringLiteral("%1 p LEFT JOIN %2 s ON s.salesno = p.salesno LEFT JOIN %3 d ON d.deptno = p.deptno")
                          .arg(q(QStringLiteral("PAY")), q(QStringLiteral("SALES")), q(QStringLiteral("DEPT"))),
                      {QStringLiteral("p.tradedate >= ?"), QStringLiteral("p.tradedate <= ?"),
                       QStringLiteral("(p.paymark IS NULL OR p.paymark <> 1)")},
                      order, error);
    if (out.sql.isEmpty())
        return std::nullopt;
    return out;
}

// The employees of a roster statement one at a time: the first record's
// values with the nets of all its records summed, those the filters leave
// (and of one department, when given), the attention mark set.
class RosterStream {
public:
    RosterStream(const RosterReads &q, const RosterQuery &query, std::optional<QString> deptno)
        : m_q(q), m_query(query), m_dept(std::move(deptno)), m_in(*q.db, query.sql, q.params, query.columns)
    {
        // Reads one record ahead: while m_more is true, the reader stands on a record that has not
        // been used yet. next() starts from there and leaves the same state behind.
        m_more = m_in.next();
    }
    bool ok() const { return m_in.ok(); }
    const QString &error() const { return m_in.error(); }

    // The next employee's row; false at the end or when the read failed.
    bool next(QVariantList *v)
    {
        const RosterQuery &c = m_query;
        const RosterSelection &s = m_q.sel;
        while (m_more) {
            QVariantList row;
            row.reserve(c.columns.size());
            for (int i = 0; i < c.columns.size(); ++i)
                row << m_in.value(i);
            // The record's values are copied into row before this point because the loop below
            // moves the reader on.
            const QString no = row[c.emp].toString().trimmed();
            Decimal net = dec(row[c.net]);
            // Sums until the number changes and stops on the first record of the next employee.
            // With nets 100 and 50 for one employee and then another, the row gets 150 and the
            // reader waits on the other one.
            while ((m_more = m_in.next()) && m_in.value(c.emp).toString().trimmed() == no)
                net = net + dec(m_in.value(c.net));
            // A read that breaks off inside an employee's records would leave too small a sum, so
            // that row is not delivered.
            if (!m_in.ok())
                return false;
            row[c.net] = money(net);
            // Tested after summing and on the first record's department: an employee whose records
            // lie in two departments is counted in full under the first one. Both passes see the
            // same first record, so they place the employee alike.
            if (!s.deptno.trimmed().isEmpty() && !trimmedEq(row[c.dept], s.deptno))
                continue;
            if (!s.bankno.trimmed().isEmpty() && !trimmedEq(row[c.bank], s.bankno))
                continue;
            if (notByTransfer(row[c.tran]) || (s.skipNoAccount && row[c.account].toString().trimmed().isEmpty()))
                continue;
            // Here a blank department is a real value and matches only rows without one, while no
            // value at all lets every row through. The blank deptno of the selection above means
            // no filter.
            if (m_dept && row[c.dept].toString().trimmed() != *m_dept)
                continue;
            // The field is used as a mark: a character with code 1, then the account, cut to 20
            // characters in all.
            if (c.attention >= 0)
                row[c.attention] = (QString(QChar(1)) + row[c.account].toString()).left(20);
            *v = std::move(row);
            return true;
        }
        return false;
    }

private:
    const RosterReads &m_q;
    const RosterQuery &m_query;
    std::optional<QString> m_dept;
    db::RowReader m_in;
    bool m_more = false;
};

// A roster's rows, read in print order as the report asks for them.
class RosterRows final : public output::StreamedRows {
public:
    // The rosters of one print share a single RosterReads, which each keeps alive for its stream.
    // Each roster runs the full statement for itself and keeps only its own department's rows.
    RosterRows(std::shared_ptr<const RosterReads> reads, std::optional<QString> deptno, int count)
        : StreamedRows(reads->rows.names, count), m_reads(std::move(reads)), m_dept(std::move(deptno))
    {
    }

private:
    std::shared_ptr<const RosterReads> m_reads;
    std::optional<QString> m_dept;
    mutable std::optional<RosterStream> m_in;

    void restart() const override { m_in.emplace(*m_reads, m_reads->rows, m_dept); }
    bool next(QVariantList *row) const override { return m_in && m_in->next(row); }
    void end() const override { m_in.reset(); }
};

} // namespace

std::optional<RosterSet> rosterTotals(Database &db, const RosterSelection &s, QString *error)
{
    auto reads = std::make_shared<RosterReads>();
    reads->db = &db;
    reads->sel = s;
    reads->params = {dateText(s.from), dateText(s.to)};
    auto count = rosterQuery(db, s, false, error);
    auto rows = count ? rosterQuery(db, s, true, error) : std::nullopt;
    if (!rows)
        return std::nullopt;
    // Moved into the shared object before a stream is made, as the streams refer to the statements
    // held there.
    reads->count = std::move(*count);
    reads->rows = std::move(*rows);

    // Counted first, in employee order: the rosters and their sizes.
    struct Dept {
        QString name;
        int count = 0;
    };
    // The map sorts by the trimmed department number, and the rosters below come out in that
    // order.
    QMap<QString, Dept> depts;   // in department order, a blank one too
    int kept = 0;
    QString firstMonth;
    {
        const RosterQuery &c = reads->count;
        RosterStream in(*reads, c, std::nullopt);
        QVariantList v;
        while (in.next(&v)) {
            // The month of the first employee kept, by employee number, even when the rows are
            // printed by account.
            if (kept++ == 0)
                firstMonth = v[c.month].toString().trimmed();
            Dept &d = depts[v[c.dept].toString().trimmed()];
            d.name = v[c.dname].toString().trimmed();
            ++d.count;
        }
        if (!in.ok()) {
            if (error)
                *error = in.error();
            return std::nullopt;
        }
    }
    RosterSet out;
    // Only a range of a single day gets a month. For 5 March 2024 with monthByPayDate it is 03,
    // with or without rows; otherwise it is the first kept record's pmonth, and with no rows it
    // stays empty.
    if (s.from.isValid() && s.from == s.to && kept > 0)
        out.lcMonth = s.monthByPayDate ? s.from.toString(QStringLiteral("MM")) : firstMonth;
    else if (s.from.isValid() && s.from == s.to && s.monthByPayDate)
        out.lcMonth = s.from.toString(QStringLiteral("MM"));
    // Undivided, there is always one roster, if need be with no rows; by department, an empty
    // selection gives no roster at all.
    if (!s.byDept) {
        out.rosters.push_back({QString(), QString(), std::make_shared<RosterRows>(reads, std::nullopt, kept)});
        return out;
    }
    for (auto it = depts.cbegin(); it != depts.cend(); ++it)
        out.rosters.push_back({it.key(), QStringLiteral("部門:") + it->name, std::make_shared<RosterRows>(reads, it.key(), it->count)});
    return out;
}

namespace {

// The post-office roster's rows over a roster's: the account split, every
// trantype 1, then the filler rows (the first row's kinds blanked, the first
// one marked).
class PostOfficeRows final : public output::RowSource {
public:
    PostOfficeRows(std::shared_ptr<const output::RowSource> rows, bool hyphen, int pageLines)
        : m_rows(std::move(rows)), m_hyphen(hyphen), m_count(m_rows->rowCount()), m_fields(m_rows->fieldNames())
    {
        // Fills the last page up: 40 rows with 35 lines a page leave 5 on the second page, so 30
        // are added to make 70. A full last page gets nothing, and no rows stay no rows.
        m_padded = m_count;
        if (pageLines > 0 && m_count > 0 && m_count % pageLines != 0)
            m_padded += pageLines - m_count % pageLines;
        for (int i = int(m_fields.size()) - 1; i >= 0; --i)
            m_index.insert(QStringView(m_fields.at(i)).trimmed(), i);
        m_marked = m_index.find(u"accname");
    }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_padded; }
    bool hasField(const QString &field) const override { return m_index.find(QStringView(field).trimmed()) >= 0; }
    QString alias() const override { return m_rows->alias(); }
    QVariant value(int row, const QString &field) const override
    {
        const int c = m_index.find(QStringView(field).trimmed());
        if (row < 0 || row >= m_padded || c < 0)
            return QVariant();
        if (row < m_count) {
            // The blank row is made from the first row, so it is built while that one is being
            // read; otherwise a source that streams forward would have to go back for it at the
            // first filler row.
            if (row == 0)
                makeBlank();   // the first row is at hand
            return at(row, c);
        }
        makeBlank();
        // Only the first filler row carries the marker, in accname; the rest of it and all later
        // ones are plain blanks.
        return c == m_marked && row == m_count ? QVariant(output::kBlankMarker) : m_blank.value(c);
    }

private:
    std::shared_ptr<const output::RowSource> m_rows;
    bool m_hyphen;
    int m_count, m_padded = 0;
    QStringList m_fields;
    CaseIndex m_index;
    int m_marked = -1;
    mutable QVariantList m_blank;
    mutable bool m_making = false;

    void makeBlank() const
    {
        // blankRow is given this same object, and a request for row 0 from there would lead back
        // here. m_making ends that circle, and once built the blank row is kept.
        if (!m_blank.isEmpty() || m_making)
            return;
        m_making = true;
        m_blank = output::blankRow(*this, m_fields);
        m_making = false;
    }

    QVariant at(int row, int c) const
    {
        const QString &field = m_fields.at(c);
        const QString name = field.trimmed().toLower();
        if (name == u"trantype")
            return money(Decimal(1));
        // Only the account and its two parts are worked out here; other fields pass through from
        // the roster below.
        if (name != u"account" && name != u"postno" && name != u"paccount")
            return m_rows->value(row, field);
        const QVariant raw = m_rows->value(row, QStringLiteral("account"));
        // Padded to at least 14 characters so that the cuts below find their full length; a longer
        // account is kept whole in its own field.
        const QString a = (raw.isNull() ? QString(20, QLatin1Char(' ')) : raw.toString()).leftJustified(14, QLatin1Char(' '));
        if (name == u"account")
            return a;
        // The first 7 characters form postno and the next 7 paccount. Account 01234567654321 gives
        // 012345-6 and 765432-1 with hyphens, 0123456 and 7654321 without; characters past the
        // fourteenth enter neither.
        if (m_hyphen)
            return name == u"postno" ? a.mid(0, 6) + QLatin1Char('-') + a.mid(6, 1) : a.mid(7, 6) + QLatin1Char('-') + a.mid(13, 1);
        return name == u"postno" ? a.mid(0, 7) : a.mid(7, 7);
    }
};

} // namespace

PostOfficeRoster postOfficeRoster(std::shared_ptr<const output::RowSource> rows, bool hyphen, const QString &branch,
                                  int pageLines)
{
    PostOfficeRoster out;
    // Totals are taken from the roster itself, before the filler rows are added, so those count
    // neither in the sum nor in the quantity. This reads the rows through once before printing.
    for (int i = 0; i < rows->rowCount(); ++i) {
        out.nTamount = out.nTamount + dec(rows->value(i, QStringLiteral("tamount")));
        ++out.nTotqty;
    }
    // Brought to exactly 7 characters first, so the hyphen has a fixed place: 1234567 becomes
    // 123456-7.
    const QString b = branch.leftJustified(7, QLatin1Char(' ')).left(7);
    out.lcBkno = hyphen ? b.left(6) + QLatin1Char('-') + b.mid(6, 1) : b;
    out.rows = std::make_shared<PostOfficeRows>(std::move(rows), hyphen, pageLines);
    return out;
}

std::vector<Branch> branchList(Database &db, const QString &bank)
{
    std::vector<Branch> out;
    const auto def = db.tableDef(u"BANKLIST");
    // A table the catalogue lacks, a failed read and a bank without branches all give an empty
    // list; no error is passed on.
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
    // Fills the same record as eachSalaryRow, but from a row source that is already built, finding
    // each field by its name.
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
        // The salary rows bring their own position, counted before the filters. A source without
        // that field gets its place in the list, from 1.
        r.position = at.isValid() ? at.toInt() : i + 1;
        r.key = text(i, "tradeno");
        r.employeeMissing = dec(rows.value(i, QStringLiteral("nosales"))) == Decimal(1);
        out << r;
    }
    return out;
}

} // namespace qevra::bank
