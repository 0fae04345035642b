/*
 * Recalculates insured amounts, premiums, pension and withheld tax for a range of employees, and
 * writes chosen results back to SALES and SAITEM. load reads the grade and tax tables, the
 * employees and their standing items, then evaluates up to four formulas per employee against one
 * shared set of item variables. The record numbers it finds travel in each RegradeRow, and save
 * addresses the stored rows by them alone, so rows passed to save must come from load. A failure
 * that stops load goes into error, while doubts about single employees go into notes.
 */
#include "insurance/regrading.h"

#include "database/database.h"
#include "database/itemkind.h"
#include "database/tablesave.h"
#include "insurance/batchwrite.h"
#include "insurance/employeeselect.h"
#include "insurance/gradelookup.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"
#include "tax/taxlookup.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace qevra::insurance {
namespace {

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }

QString quoted(const QList<db::Column> &cols)
{
    QStringList out{QStringLiteral("\"_recno\"")};
    for (const db::Column &c : cols)
        out << db::Database::quote(c.name);
    return out.join(QStringLiteral(", "));
}

// One standing item of an employee; the recno is kept so that save can update this very row.
struct Item {
    QString code;
    Decimal price;
    qint64 recno;
};

// A formula in one of three states: blank, ready in f, or faulty with compileError set. f may be
// evaluated in the second state only.
struct Compiled {
    QString text;
    formula::Formula f;
    QString compileError;
    bool blank() const { return text.trimmed().isEmpty(); }
};

Compiled compile(const QString &text)
{
    Compiled c;
    c.text = text;
    if (c.blank())
        return c;
    // The exception is turned into text here, so one faulty formula does not end the load; it is
    // reported later for each employee it affects.
    try {
        c.f = formula::Formula::compile(text.trimmed());
    } catch (const formula::FormulaError &e) {
        c.compileError = e.messageChinese();
    }
    return c;
}

} // namespace

// The six item codes tell load which standing items to pick up. save does not read the settings,
// because the record numbers found by load already identify those items.
RegradeSettings RegradeSettings::fromFlags()
{
    RegradeSettings s;
    s.labItem = getmark(353, 3);
    s.healItem = getmark(356, 3);
    s.taxItem = getmark(359, 3);
    s.retItem = get2mark(360, 3);
    s.compItem = get2mark(363, 3);
    s.selfItem = get2mark(139, 6);
    s.dependantCap = get2mark(80, 1);
    s.retRate = Decimal::fromString(get2mark(366, 5).trimmed());
    s.taxSetting = get2mark(373, 1);
    return s;
}

// Returns with error set and no rows as soon as a table or query cannot be read. All such checks
// come before the loop that builds rows, so a caller does not get half a selection.
RegradeLoad Regrading::load(db::Database &db, const RegradeSelection &sel, const RegradeSettings &set)
{
    RegradeLoad out;
    QString err;
    const std::optional<GradeTables> grades = GradeTables::load(db, &err);
    if (!grades) {
        out.error = err;
        return out;
    }
    const std::optional<tax::TaxTable> taxTable = tax::TaxTable::load(db, set.taxSetting, &err);
    if (!taxTable) {
        out.error = err;
        return out;
    }
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), saitem = db.tableDef(u"SAITEM"),
                                      sitem = db.tableDef(u"SITEM");
    if (!sales || !saitem || !sitem) {
        out.error = QStringLiteral("SALES, SAITEM, SITEM");
        return out;
    }

    // One store of item amounts: nA01 for item A01.
    NamedValues items;
    {
        const std::optional<db::Cursor> codes = db.query(QStringLiteral("SELECT sitemno FROM %1").arg(db::Database::quote(u"SITEM")), {},
                                                         {sitem->fields[sitem->indexOf(u"sitemno")]});
        if (!codes) {
            out.error = db.lastError();
            return out;
        }
        for (int i = 0; i < codes->rowCount(); ++i) {
            // Codes are trimmed, and blank or repeated ones skipped, so each variable is defined
            // once. Defining every code in SITEM beforehand lets a formula name an item that a
            // given employee does not have.
            const QString code = codes->rows()[size_t(codes->rowIndex(i))].values[0].toString().trimmed();
            if (!code.isEmpty() && !items.contains(QStringLiteral("n") + code))
                items.define(QStringLiteral("n") + code, Value(Decimal()));
        }
    }

    QVariantList params;
    // The condition uses the alias s and fills params. Both queries below reuse the pair, so the
    // items fetched belong to the same selection as the employees.
    const QString where = rangeCondition(db, QStringLiteral("s"),
                                         {{QStringLiteral("salesno"), sel.salesFrom, sel.salesTo},
                                          {QStringLiteral("deptno"), sel.deptFrom, sel.deptTo}},
                                         &params);
    // Values are read by position further down: 0 number, 1 name, 2 leaving date, 3 unpaid leave,
    // 4 base pay, 5 to 7 old insured amounts, 8 oldmk, 9 and 10 the two head counts. Append new
    // columns at the end.
    QList<db::Column> salesCols;
    for (const char *f : {"salesno", "salesname", "leftdate", "npaytype", "salaryb", "laboinsu", "healinsu",
                          "retlabor", "oldmk", "people1", "people2"})
        salesCols << savedColumn(*sales, f);
    // The record number is selected first but is read as r.recno, so it does not shift the
    // positions in values.
    QStringList salesSelect{QStringLiteral("s.\"_recno\"")};
    for (const db::Column &c : salesCols)
        salesSelect << QStringLiteral("s.") + db::Database::quote(c.name);
    // Passing the strings to one arg() call fills the markers in a single pass, so a percent
    // marker inside the condition would not be replaced.
    const std::optional<db::Cursor> emp = db.query(QStringLiteral("SELECT %1 FROM %2 s WHERE %3")
                                                       .arg(salesSelect.join(QStringLiteral(", ")),
                                                            db::Database::quote(u"SALES"), where),
                                                   params, salesCols);
    if (!emp) {
        out.error = db.lastError();
        return out;
    }

    // The selection's standing items, in one statement, grouped by employee
    // in stored order.
    QList<db::Column> itemCols{savedColumn(*saitem, "salesno"), savedColumn(*saitem, "sitemno"), savedColumn(*saitem, "payprice")};
    QStringList itemSelect{QStringLiteral("i.\"_recno\"")};
    for (const db::Column &c : itemCols)
        itemSelect << QStringLiteral("i.") + db::Database::quote(c.name);
    // The order by record number matters: where an employee has the same item twice, it decides
    // which row is taken below.
    const std::optional<db::Cursor> its =
        db.query(QStringLiteral("SELECT %1 FROM %2 i WHERE i.salesno IN (SELECT s.salesno FROM %3 s WHERE %4) ORDER BY i.\"_recno\"")
                     .arg(itemSelect.join(QStringLiteral(", ")), db::Database::quote(u"SAITEM"),
                          db::Database::quote(u"SALES"), where),
                 params, itemCols);
    if (!its) {
        out.error = db.lastError();
        return out;
    }
    QHash<QString, std::vector<Item>> byEmployee;
    for (int i = 0; i < its->rowCount(); ++i) {
        const db::Cursor::Row &r = its->rows()[size_t(its->rowIndex(i))];
        byEmployee[r.values[0].toString()].push_back({r.values[1].toString(), dec(r.values[2]), r.recno});
    }

    // Employees in the order of their numbers (CP950 bytes), left and unpaid leave dropped.
    struct Emp {
        QByteArray key;
        int row;
    };
    std::vector<Emp> order;
    for (int i = 0; i < emp->rowCount(); ++i) {
        const db::Cursor::Row &r = emp->rows()[size_t(emp->rowIndex(i))];
        // Any valid leaving date drops the employee; it is not compared with today.
        if (r.values[2].toDate().isValid() || r.values[3].toBool())
            continue;
        order.push_back({QByteArray(), i});
    }
    {
        std::vector<std::pair<QString, int>> keyed;
        for (const Emp &e : order)
            keyed.emplace_back(emp->rows()[size_t(emp->rowIndex(e.row))].values[0].toString(), e.row);
        // The employee query has no ORDER BY, so this sort alone sets the order of the grid.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
        order.clear();
        for (const auto &k : keyed)
            order.push_back({QByteArray(), k.second});
    }

    // Compiled once, before the loop. The order labour, health, tax, pension is shared with refs
    // and the four wages below.
    const Compiled formulas[4] = {compile(sel.labFormula), compile(sel.healFormula), compile(sel.taxFormula),
                                  compile(sel.retFormula)};
    // Points to the item store, so changing the amounts there is enough for the next evaluation to
    // see them.
    const Scopes scopes{&items};
    out.rows.reserve(order.size());
    for (const Emp &e : order) {
        const db::Cursor::Row &r = emp->rows()[size_t(emp->rowIndex(e.row))];
        RegradeRow row;
        row.salesRecno = r.recno;
        row.salesno = r.values[0].toString();
        row.salesname = r.values[1].toString();
        row.salaryb = dec(r.values[4]);
        row.laboinsu = dec(r.values[5]);
        row.healinsu = dec(r.values[6]);
        row.retlabor = dec(r.values[7]);
        const int oldmk = dec(r.values[8]).toLongLong() ? 1 : 0;
        const int people1 = int(dec(r.values[9]).toLongLong());
        const int people2 = int(dec(r.values[10]).toLongLong());

        // Clears the previous employee's amounts, which would otherwise count for an employee
        // without that item.
        items.resetValues();
        // Links a configured item code to the fields of this row that receive its price and record
        // number. The pointers lead into the local row, so they must not be used after it has been
        // moved into out.rows.
        struct Slot {
            const QString &setting;
            Decimal *price;
            qint64 *recno;
        };
        // The compItem entry takes no price: save needs only its record number, to write the
        // negated pension amount there.
        const Slot itemSlots[] = {{set.labItem, &row.labprice, &row.labRecno},   {set.healItem, &row.healprice, &row.healRecno},
                              {set.taxItem, &row.taxprice, &row.taxRecno},   {set.retItem, &row.retlprice, &row.retRecno},
                              {set.selfItem, &row.retlfprice, &row.selfRecno}, {set.compItem, nullptr, &row.compRecno}};
        // An item may serve as a formula variable, fill slots, or both. With A01 stored twice,
        // first 30000 and then 2000, nA01 ends as 2000, while a slot set to A01 keeps 30000 and
        // the first record number, because a filled recno is not replaced.
        for (const Item &it : byEmployee.value(row.salesno)) {
            // A code that is not in SITEM has no variable, but it can still match a slot.
            const int slot = items.find(QStringLiteral("n") + it.code.trimmed());
            if (slot >= 0)
                items.set(slot, Value(it.price));
            for (const Slot &s : itemSlots)
                if (!*s.recno && db::sameItemCode(it.code, s.setting)) {
                    *s.recno = it.recno;
                    if (s.price)
                        *s.price = it.price;
                }
        }

        // Health premiums are charged for the adjusted count, not the stored one. The notes give
        // the stored count, so the clerk can see why the figures differ.
        const ChargedDependants dependants = chargedDependants(people2, set.dependantCap);
        auto name = [&row](const QString &what) { return row.salesno.trimmed() + u' ' + row.salesname.trimmed() + QStringLiteral(": ") + what; };
        if (dependants.capped)
            out.notes << name(QStringLiteral("健保眷口數%1超過上限,以%2人計").arg(people2).arg(dependants.charged));
        if (dependants.negative)
            out.notes << name(QStringLiteral("健保眷口數%1為負,以0人計").arg(people2));

        Decimal *refs[4] = {&row.salarybl, &row.salarybh, &row.salarybt, &row.salarybrl};
        bool failed = false;
        // The loop goes on after a fault, so one load reports every faulty formula for the
        // employee, not just the first.
        for (int k = 0; k < 4; ++k) {
            const Compiled &c = formulas[k];
            if (c.blank())
                continue;
            if (!c.compileError.isEmpty()) {
                out.notes << name(c.compileError);
                failed = true;
                continue;
            }
            try {
                *refs[k] = c.f.number(scopes);
            } catch (const formula::FormulaError &ex) {
                out.notes << name(ex.messageChinese());
                failed = true;
            }
        }
        if (failed) {
            // The new values stay empty; the old self-contribution too.
            out.rows.push_back(std::move(row));
            continue;
        }
        // A blank formula stands for base pay, and its reference column is left unset. With base
        // pay 30000, a blank labour formula and a health formula nA01 worth 32000, labour is
        // graded on 30000 and health on 32000.
        const Decimal labWage = formulas[0].blank() ? row.salaryb : row.salarybl;
        const Decimal healWage = formulas[1].blank() ? row.salaryb : row.salarybh;
        const Decimal taxWage = formulas[2].blank() ? row.salaryb : row.salarybt;
        const Decimal retWage = formulas[3].blank() ? row.salaryb : row.salarybrl;

        // With zero base pay no grade is looked up, even if a formula gave a wage, and the three
        // new insured amounts keep their initial values. Premiums and tax are still worked out
        // below.
        if (!row.salaryb.isZero()) {
            row.newlab = grades->getlabinsu(labWage);
            row.newheal = grades->gethealinsu(healWage);
            const PensionWage w = grades->getretlabor(retWage);
            row.newretl = w.wage;
            if (w.aboveTable)
                out.notes << name(QStringLiteral("勞退工資%1高於分級表,以最高級%2計").arg(retWage.toString(), w.wage.toString()));
        }
        // Premiums depend on the graded amounts, not on the raw wages, so they must follow the
        // grade lookup.
        const Premium lab = grades->getlabprice(row.newlab);
        const Premium heal = grades->gethealprice(row.newheal, dependants.charged);
        row.newlabp = lab.amount;
        row.newhealp = heal.amount;
        if (lab.offGrade)
            out.notes << name(QStringLiteral("勞保投保金額%1不在勞保費表中").arg(row.newlab.toString()));
        if (heal.offGrade)
            out.notes << name(QStringLiteral("健保投保金額%1不在健保費表中").arg(row.newheal.toString()));

        // Under "!" the table is not read and the amount is the tax: the tax
        // formula's value, 0 when it is blank.
        const bool skip = taxTable->skipsTable();
        // With base pay 50000 and a blank tax formula, the table is looked up for 50000, but when
        // the table is skipped the amount is 0. Base pay must not be used there, since the amount
        // itself becomes the tax.
        const Decimal taxAmount = skip ? (formulas[2].blank() ? Decimal() : row.salarybt) : taxWage;
        const tax::TaxResult t = taxTable->lookup(taxAmount, people1);
        row.newtaxp = t.tax;
        if (!skip && (t.lastColumn || t.negative))
            out.notes << name(QStringLiteral("扶養人數%1超出所得稅表").arg(people1));

        // A nonzero oldmk means no new pension amount. Otherwise it is worked out from the graded
        // pension wage and the configured rate.
        row.newretlp = oldmk == 0 ? grades->getretprice(row.newretl, set.retRate).amount : Decimal();
        // Nothing recalculates the self-contribution. The old price is offered as the new one, so
        // saving that group changes something only where the clerk has edited it.
        row.newretlfp = row.retlfprice;
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Collects the changes in one cursor per table and sends both in a single call. An empty string
// means success, anything else is the error text.
QString Regrading::save(db::Database &db, const std::vector<RegradeRow> &rows, const RegradeGroups &g,
                        const RegradeSettings &)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), saitem = db.tableDef(u"SAITEM");
    if (!sales || !saitem)
        return QStringLiteral("SALES, SAITEM");
    // The positions 0, 1 and 2 are the column numbers used for sv below.
    db::Cursor s({savedColumn(*sales, "laboinsu"), savedColumn(*sales, "healinsu"), savedColumn(*sales, "retlabor")});
    db::Cursor i({savedColumn(*saitem, "payprice")});
    for (db::Cursor *c : {&s, &i})
        c->buffering = db::Buffering::Table;
    s.baseTable = QStringLiteral("SALES");
    i.baseTable = QStringLiteral("SAITEM");
    auto setRow = [](db::Cursor &c, qint64 recno, QList<std::pair<int, Decimal>> values) {
        // Record number 0 means the employee has no such item. It is then passed over, and no new
        // SAITEM row is created for it.
        if (!recno || values.isEmpty())
            return;
        addStoredRow(c, recno);
        for (const auto &[col, v] : values)
            writeField(c, col, var(v));
    };
    for (const RegradeRow &r : rows) {
        if (!r.ckmark)
            continue;
        // Holds just the fields of the chosen groups. With labour and health chosen it carries
        // columns 0 and 1, and the pension wage is not written.
        QList<std::pair<int, Decimal>> sv;
        if (g.labor)
            sv.append({0, r.newlab});
        if (g.health)
            sv.append({1, r.newheal});
        if (g.pension)
            sv.append({2, r.newretl});
        setRow(s, r.salesRecno, sv);
        if (g.labor)
            setRow(i, r.labRecno, {{0, r.newlabp}});
        if (g.health)
            setRow(i, r.healRecno, {{0, r.newhealp}});
        if (g.pension) {
            setRow(i, r.retRecno, {{0, r.newretlp}});
            // The counter-item receives the same amount with the opposite sign: 1800 on the
            // pension item gives -1800 here, so the two cancel out.
            setRow(i, r.compRecno, {{0, -r.newretlp}});
        }
        if (g.tax)
            setRow(i, r.taxRecno, {{0, r.newtaxp}});
        if (g.selfContribution)
            setRow(i, r.selfRecno, {{0, r.newretlfp}});
    }
    const std::vector<bool> ok = db::saveAllChecked(
        db, {&s, &i}, db::WriteMode::Forced, [&] { return dropVanished(db, s) && dropVanished(db, i); }, true);
    // One flag per cursor is expected. A shorter list counts as a failure too.
    if (ok.size() == 2 && ok[0] && ok[1])
        return {};
    // The fixed text covers a failure without a database message, because an empty result would be
    // taken for success.
    return db.lastError().isEmpty() ? QStringLiteral("write failed") : db.lastError();
}

// Flips every tick and puts the rows in the order load uses. The sort is stable, so rows with
// equal numbers keep their relative order.
void Regrading::invertTicks(std::vector<RegradeRow> &rows)
{
    for (RegradeRow &r : rows)
        r.ckmark = !r.ckmark;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RegradeRow &a, const RegradeRow &b) { return cp950::compare(a.salesno, b.salesno) < 0; });
}

} // namespace qevra::insurance
