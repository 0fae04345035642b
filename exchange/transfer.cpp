/*
 * Brings employees from another data folder into this installation's database in two stages.
 * selectTransfer copies the source rows that pass the number, date and salary type filters into
 * work tables in memory, which a caller may edit before going on. commitTransfer then checks the
 * numbers, locks the tables, applies the amount policy, prices the standing items if asked and
 * replaces the employees' rows in one transaction. The set of numbers it gathers from the sales
 * rows decides which rows of the other tables are deleted and inserted. sourceRanges supplies the
 * first and last number and date to offer for a selection.
 */
#include "exchange/transfer.h"

#include "database/catalogue.h"
#include "database/locks.h"
#include "database/multirow.h"
#include "database/placeholders.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qevra::exchange {

namespace {

// Numbers in one DELETE, each of them a bound parameter, so the statement stays bounded: 450
// employees go as 200, 200 and 50.
constexpr int kChunk = 200;

// The leading letter is a mark for the caller and not part of the text shown; the preview window
// displays the success message without it.
const QString kFailed = QStringLiteral("S資料傳輸不成功,請重新傳輸!");

// Character fields may come padded, so "E001" with trailing blanks and "E001" must give the same
// key for comparing, hashing and deleting.
QString no(const QVariant &v) { return cp950::trimRight(v.toString()); }

// Takes a stored Decimal as it is and converts only other variant types.
Decimal dec(const QVariant &v)
{
    return v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>()
                                                                             : Decimal::fromVariant(v);
}

// A work table with this installation's columns (plus the salary type),
// filled from the source's rows by column name.
db::Cursor workTable(const db::TableDef &def, bool withType)
{
    QList<db::Column> columns = def.fields;
    // The type column goes last, and selectTransfer relies on that position to fill it.
    if (withType)
        columns << db::Column::fromField({"salarytype", db::FieldType::Numeric, 1, 0});
    return db::Cursor(columns);
}

// Matches by column name, so the two installations' tables may differ: a column the source lacks
// gets its empty value, and one known only to the source is dropped.
QList<QVariant> carried(const db::Cursor &source, const db::Cursor::Row &row, const db::Cursor &work)
{
    QList<QVariant> values;
    for (const db::Column &c : work.columns()) {
        const int at = source.columnIndex(c.name);
        values << (at >= 0 ? row.values.value(at) : db::emptyValue(c));
    }
    return values;
}

// Visible rows of a cursor in employee-number order (stored order within).
std::vector<const db::Cursor::Row *> byNumber(const db::Cursor &c)
{
    // The pointers lead into the cursor's own rows, so the cursor must outlive the list and not
    // change meanwhile. rowIndex turns a visible position into the stored one.
    std::vector<const db::Cursor::Row *> rows;
    for (int pos = 0; pos < c.rowCount(); ++pos)
        rows.push_back(&c.rows()[size_t(c.rowIndex(pos))]);
    const int at = c.columnIndex(u"salesno");
    // A stable sort keeps the several lines of one employee in their stored order. Without a
    // salesno column all keys are empty and the order stays as it was.
    std::stable_sort(rows.begin(), rows.end(), [at](const db::Cursor::Row *a, const db::Cursor::Row *b) {
        return cp950::compare(no(a->values.value(at)), no(b->values.value(at))) < 0;
    });
    return rows;
}

// Both ends are included. The numbers have no open end: an empty toNo shuts out every number that
// is not itself blank.
bool inRange(const TransferSelection &sel, const QString &number, const QDate &date)
{
    if (cp950::compare(number, cp950::trimRight(sel.fromNo)) < 0 || cp950::compare(number, cp950::trimRight(sel.toNo)) > 0)
        return false;
    // An invalid limit leaves that side open, but as soon as a limit is set a row without a valid
    // date falls out.
    if (sel.from.isValid() && (!date.isValid() || date < sel.from))
        return false;
    if (sel.to.isValid() && (!date.isValid() || date > sel.to))
        return false;
    return true;
}

} // namespace

// Returns nothing only when SALES cannot be read. An empty table gives empty numbers and invalid
// dates, which the caller has to expect.
std::optional<SourceRanges> sourceRanges(db::DataFolderReader &source, QString *error)
{
    std::optional<db::Cursor> sales = source.read(QStringLiteral("SALES"), error);
    if (!sales)
        return std::nullopt;
    SourceRanges r;
    const int n = sales->columnIndex(u"salesno"), d = sales->columnIndex(u"datadate");
    bool any = false;
    for (int pos = 0; pos < sales->rowCount(); ++pos) {
        const db::Cursor::Row &row = sales->rows()[size_t(sales->rowIndex(pos))];
        const QString number = n >= 0 ? no(row.values.value(n)) : QString();
        // The first row must set both ends whatever its number is, because the initial empty
        // firstNo would sort before every number and never be replaced.
        if (!any || cp950::compare(number, r.firstNo) < 0)
            r.firstNo = number;
        if (!any || cp950::compare(number, r.lastNo) > 0)
            r.lastNo = number;
        any = true;
        const QDate date = d >= 0 ? row.values.value(d).toDate() : QDate();
        // Dates need no such flag, as an invalid date marks an end not yet set. A row without a
        // date still counts for the numbers.
        if (date.isValid() && (!r.firstDate.isValid() || date < r.firstDate))
            r.firstDate = date;
        if (date.isValid() && (!r.lastDate.isValid() || date > r.lastDate))
            r.lastDate = date;
    }
    return r;
}

// Salary type 0 means all types. A failed read of any of the four tables gives up the whole
// selection, so a caller never gets a partial work.
std::optional<TransferWork> selectTransfer(db::DataFolderReader &source, const TransferSelection &sel, QString *error)
{
    const bool oneType = sel.salaryType != 0;
    std::optional<db::Cursor> sales = source.read(QStringLiteral("SALES"), error);
    if (!sales)
        return std::nullopt;
    const db::TableDef salesDef = db::TableDef::fromSpec(*db::findTable(u"SALES"));
    TransferWork work;
    work.sales = workTable(salesDef, false);
    work.sales.alias = QStringLiteral("saltran");

    // The salary type of every source employee.
    QHash<QString, int> typeOf;
    const int n = sales->columnIndex(u"salesno"), d = sales->columnIndex(u"datadate"), t = sales->columnIndex(u"salarytype");
    for (const db::Cursor::Row *row : byNumber(*sales)) {
        const QString number = no(row->values.value(n));
        const int type = t >= 0 ? int(dec(row->values.value(t)).toLongLong()) : 0;
        // Recorded before the filters, because rows of the other tables are judged by their own
        // dates and may belong to an employee whose SALES row is out of range. For a repeated
        // number the last row counts.
        typeOf.insert(number, type);
        if (!inRange(sel, number, d >= 0 ? row->values.value(d).toDate() : QDate()))
            continue;
        if (oneType && type != sel.salaryType)
            continue;
        work.sales.addLoadedRow(0, carried(*sales, *row, work.sales));
    }

    // Pairs each table name with the member it fills, so one loop serves all three.
    const struct {
        const char *table;
        db::Cursor TransferWork::*into;
    } items[] = {{"SACOM", &TransferWork::sacom}, {"SAFAM", &TransferWork::safam}, {"SATRAN", &TransferWork::satran}};
    for (const auto &it : items) {
        const QString table = QString::fromLatin1(it.table);
        std::optional<db::Cursor> rows = source.read(table, error);
        if (!rows)
            return std::nullopt;
        db::Cursor out = workTable(db::TableDef::fromSpec(*db::findTable(table)), oneType);
        const int in = rows->columnIndex(u"salesno"), id = rows->columnIndex(u"datadate");
        // Points to the type column added by workTable, or is -1 when no type was chosen and the
        // column was not added.
        const int typeAt = out.columnIndex(u"salarytype") >= 0 && oneType ? int(out.columns().size()) - 1 : -1;
        for (const db::Cursor::Row *row : byNumber(*rows)) {
            const QString number = in >= 0 ? no(row->values.value(in)) : QString();
            if (!inRange(sel, number, id >= 0 ? row->values.value(id).toDate() : QDate()))
                continue;
            const auto type = typeOf.constFind(number);
            // With a type chosen, rows whose employee is missing from the source's SALES are
            // dropped here. With type 0 they stay, and commitTransfer leaves them out by number.
            if (oneType && (type == typeOf.constEnd() || *type != sel.salaryType))
                continue;
            QList<QVariant> values = carried(*rows, *row, out);
            // The filter has just shown that the employee has this type, so the selected value can
            // be written without another lookup.
            if (typeAt >= 0)
                values[typeAt] = QVariant::fromValue(Decimal(sel.salaryType));
            out.addLoadedRow(0, values);
        }
        work.*(it.into) = std::move(out);
    }
    return work;
}

// Takes policy and rebuild from the run's marks; the structure comes from the caller, since it is
// chosen for each transfer.
TransferSettings TransferSettings::fromRun(const QString &structure)
{
    TransferSettings s;
    s.amountPolicy = get2mark(3, 1);
    s.rebuildItems = get2mark(2, 1) == u"1";
    s.structure = structure;
    s.pricing = personnel::PricingSettings::fromRun();
    return s;
}

const QStringList &transferTables()
{
    // Holds the tables read for pricing as well as those written, so that grades and prices stay
    // put between reading and commit. Locks are taken in this order.
    static const QStringList t{QStringLiteral("SALES"), QStringLiteral("SAITEM"), QStringLiteral("SACOM"), QStringLiteral("SAFAM"), QStringLiteral("SATRAN"), QStringLiteral("PAYEX"),
                               QStringLiteral("HEALTH"), QStringLiteral("LABOR"), QStringLiteral("STERM"), QStringLiteral("TAX"), QStringLiteral("RETLAB"), QStringLiteral("SITEM")};
    return t;
}

// Refusals, local reading and pricing all come before the transaction, so an early return has
// nothing to undo. The work is only read and can be committed again after a refusal.
ExchangeResult commitTransfer(db::Database &db, const TransferWork &work, const TransferSettings &settings,
                              const personnel::NoteSink &notes)
{
    ExchangeResult result;

    // The employees to bring, in order; a number twice refuses the commit.
    const int sn = work.sales.columnIndex(u"salesno");
    // Pointers into work.sales, valid because the work stays constant throughout the call.
    std::vector<const db::Cursor::Row *> rows;
    QSet<QString> numbers;
    for (int pos = 0; pos < work.sales.rowCount(); ++pos) {
        const db::Cursor::Row &row = work.sales.rows()[size_t(work.sales.rowIndex(pos))];
        const QString number = no(row.values.value(sn));
        // A row whose number was blanked is left behind, and its history goes with it, since
        // appendItems asks the same set of numbers.
        if (number.isEmpty())
            continue;
        if (numbers.contains(number)) {
            result.message = QStringLiteral("W員工代號 %1 在傳輸資料中出現兩次,請修正後再傳輸").arg(number);
            return result;
        }
        numbers.insert(number);
        rows.push_back(&row);
    }

    // Exclusive use of the twelve tables, given back however the commit ends.
    db::LockManager &locks = db.locks();
    QStringList held;
    // Declared after held, so it is destroyed first and can still read the list. Standing before
    // the loop, it covers each later return, including a refusal halfway through the locks.
    struct Release {
        db::LockManager &locks;
        QStringList &held;
        ~Release()
        {
            for (const QString &t : std::as_const(held))
                locks.closeTable(t);
        }
    } release{locks, held};
    for (const QString &t : transferTables()) {
        if (!locks.openExclusive(t)) {
            result.message = QStringLiteral("W資料表 %1 目前有其他使用者使用中,請使用者離線後,再傳輸").arg(t);
            return result;
        }
        // Noted only after the lock is granted, so the release never closes a table this call did
        // not get.
        held << t;
    }

    // This installation's amounts and codes of the employees, read once.
    struct Local {
        Decimal salaryb, laboinsu, healinsu;
        QString password;
    };
    QHash<QString, Local> local;
    {
        // Has to run before the DELETE on SALES, which removes the only copy of these amounts and
        // codes. The locks are already held, so the values cannot go stale.
        auto c = db.query(QStringLiteral("SELECT salesno, salaryb, laboinsu, healinsu, password FROM \"SALES\""), {},
                          {db::Column::fromField({"salesno", db::FieldType::Character, 10, 0}),
                           db::Column::fromField({"salaryb", db::FieldType::Numeric, 9, 0}),
                           db::Column::fromField({"laboinsu", db::FieldType::Numeric, 9, 0}),
                           db::Column::fromField({"healinsu", db::FieldType::Numeric, 9, 0}),
                           db::Column::fromField({"password", db::FieldType::Character, 20, 0})});
        if (!c) {
            result.message = kFailed;
            return result;
        }
        for (c->first(); !c->eof(); c->skip()) {
            const QString number = no(c->value(0));
            if (numbers.contains(number))
                local.insert(number, {dec(c->value(1)), dec(c->value(2)), dec(c->value(3)), c->value(4).toString()});
        }
    }

    // The employee rows as they go in: the amount policy, the code kept.
    const QString policy = settings.amountPolicy.trimmed();
    const auto &cols = work.sales.columns();
    const db::TableDef salesDef = db::TableDef::fromSpec(*db::findTable(u"SALES"));
    std::vector<QVariantMap> salesRows;
    salesRows.reserve(rows.size());
    for (const db::Cursor::Row *row : rows) {
        QVariantMap v;
        // Passes on only values that are set and columns the catalogue's SALES knows; anything
        // else stays out of the INSERT.
        for (qsizetype c = 0; c < cols.size(); ++c)
            if (row->values.value(c).isValid() && salesDef.indexOf(cols[c].name) >= 0)
                v.insert(cols[c].name, row->values.value(c));
        const QString number = no(row->values.value(sn));
        // Stores the trimmed number, the same form that numbers holds and the DELETE uses.
        v.insert(QStringLiteral("salesno"), number);
        const auto here = local.constFind(number);
        if (here != local.constEnd()) {
            // Policy "0" keeps the local base pay, "1" the local insured amounts, "3" both, and
            // other values keep neither. With 30,000/28,800/28,800 here and 32,000/33,300/33,300
            // in the source, "0" gives 30,000/33,300/33,300 and "1" gives 32,000/28,800/28,800.
            if (policy == u"0" || policy == u"3")
                v.insert(QStringLiteral("salaryb"), QVariant::fromValue(here->salaryb));
            if (policy == u"1" || policy == u"3") {
                v.insert(QStringLiteral("laboinsu"), QVariant::fromValue(here->laboinsu));
                v.insert(QStringLiteral("healinsu"), QVariant::fromValue(here->healinsu));
            }
            v.insert(QStringLiteral("password"), here->password);
        } else {
            // The source's code is never taken over: an employee new to this installation starts
            // with an empty one.
            v.insert(QStringLiteral("password"), QString());
        }
        salesRows.push_back(std::move(v));
    }

    // Standing items priced anew from the structure.
    std::vector<QVariantMap> itemRows;
    // Priced in memory before the transaction opens, so a failure to load the tables leaves the
    // database untouched.
    if (settings.rebuildItems) {
        QString error;
        const std::optional<personnel::PricingTables> tables = personnel::PricingTables::load(db, &error);
        if (!tables) {
            result.message = kFailed;
            return result;
        }
        const personnel::StandingItemPricer pricer(*tables, settings.pricing, personnel::PricingVariant::transfer());
        const QList<personnel::ItemLine> template_ = personnel::structureLines(*tables, settings.structure);
        // Reads the rows after the policy was applied, so the items agree with the amounts stored.
        // Under policy "0" the pay item follows the local pay, not the source's.
        for (const QVariantMap &v : salesRows) {
            personnel::PayData pay;
            pay.salesno = v.value(QStringLiteral("salesno")).toString();
            pay.salesname = cp950::trimRight(v.value(QStringLiteral("salesname")).toString());
            pay.salarytype = int(dec(v.value(QStringLiteral("salarytype"))).toLongLong());
            pay.salaryb = dec(v.value(QStringLiteral("salaryb")));
            pay.laboinsu = dec(v.value(QStringLiteral("laboinsu")));
            pay.healinsu = dec(v.value(QStringLiteral("healinsu")));
            pay.retlabor = dec(v.value(QStringLiteral("retlabor")));
            pay.allbon = dec(v.value(QStringLiteral("allbon")));
            pay.allpre = v.value(QStringLiteral("allpre")).toBool();
            pay.oldmk = !dec(v.value(QStringLiteral("oldmk"))).isZero();
            pay.kindno = cp950::trimRight(v.value(QStringLiteral("kindno")).toString());
            pay.jobno = cp950::trimRight(v.value(QStringLiteral("jobno")).toString());
            pay.people1 = int(dec(v.value(QStringLiteral("people1"))).toLongLong());
            pay.people2 = int(dec(v.value(QStringLiteral("people2"))).toLongLong());
            // Each employee needs a fresh copy, because pricing writes into the lines and may add
            // some: the test's structure of four lines comes out as five.
            QList<personnel::ItemLine> lines = template_;
            pricer.priceAll(lines, pay, notes);
            for (const personnel::ItemLine &l : std::as_const(lines))
                itemRows.push_back({{QStringLiteral("salesno"), pay.salesno},
                                    {QStringLiteral("sitemno"), l.sitemno},
                                    {QStringLiteral("payprice"), QVariant::fromValue(l.payprice)}});
        }
    }

    QStringList list(numbers.begin(), numbers.end());
    // A QSet has no fixed order; sorting makes the deletes run in the same order each time.
    std::sort(list.begin(), list.end());
    // From here on ok is carried through all the steps: after the first failure the remaining
    // deletes and inserts do nothing, and control falls through to the rollback.
    bool ok = db.transaction();
    auto deleteOf = [&](const QString &table) {
        // Stops at the first failed chunk. With no numbers the loop does not run, so an empty IN
        // list is never built.
        for (qsizetype i = 0; ok && i < list.size(); i += kChunk) {
            const QStringList part = list.mid(i, kChunk);
            QVariantList params(part.begin(), part.end());
            ok = db.exec(QStringLiteral("DELETE FROM %1 WHERE salesno IN (%2)")
                             .arg(db::Database::quote(table), db::placeholders(part.size())),
                         params);
        }
    };
    // Inserts the work rows of one table, limited to the employees being transferred. Rows of an
    // employee removed in the preview would otherwise land beside the local ones.
    auto appendItems = [&](const db::Cursor &items, const QString &table) {
        const int at = items.columnIndex(u"salesno");
        const auto def = db.tableDef(table);
        std::vector<QVariantMap> lines;
        for (int pos = 0; ok && pos < items.rowCount(); ++pos) {
            const db::Cursor::Row &row = items.rows()[size_t(items.rowIndex(pos))];
            if (!numbers.contains(no(row.values.value(at))))
                continue;
            QVariantMap v;
            for (qsizetype c = 0; c < items.columns().size(); ++c) {
                const QString &name = items.columns()[c].name;
                // Checked against the table as it stands in this database, which also drops the
                // salary type column added for the selection when the table has none.
                if (row.values.value(c).isValid() && def && def->indexOf(name) >= 0)
                    v.insert(name, row.values.value(c));
            }
            lines.push_back(std::move(v));
        }
        ok = ok && db::insertRows(db, table, lines);
    };
    // Old rows go before new ones come in, so an employee already here is replaced and not stored
    // twice.
    deleteOf(QStringLiteral("SALES"));
    ok = ok && db::insertRows(db, u"SALES", salesRows);
    // With the rebuild off, SAITEM is neither deleted from nor written to, and the local items
    // stay as they are.
    if (settings.rebuildItems) {
        deleteOf(QStringLiteral("SAITEM"));
        ok = ok && db::insertRows(db, u"SAITEM", itemRows);
    }
    deleteOf(QStringLiteral("SACOM"));
    appendItems(work.sacom, QStringLiteral("SACOM"));
    deleteOf(QStringLiteral("SAFAM"));
    appendItems(work.safam, QStringLiteral("SAFAM"));
    deleteOf(QStringLiteral("SATRAN"));
    appendItems(work.satran, QStringLiteral("SATRAN"));
    // A commit that fails is treated like a failed statement. The row count reported is that of
    // employees, not of all the lines written.
    if (ok && db.commit()) {
        result.ok = true;
        result.rows = qint64(salesRows.size());
        result.message = QStringLiteral("S資料傳輸成功");
        return result;
    }
    // transaction() may itself have failed, and then there is nothing open to roll back.
    if (db.inTransaction())
        db.rollback();
    result.message = kFailed;
    return result;
}

} // namespace qevra::exchange
