/*
 * Prepares and stores the pension contribution of a selection of employees. load reads the grade
 * tables, the SALES rows and the matching SAITEM rows, and proposes a wage and an amount for each
 * employee. The caller may change the rows and then hands them to save, which relies on the record
 * numbers that load put into them to choose between updating and adding an item. Both steps take
 * the same PensionSettings, which name the two item codes; amountFor is shared with callers that
 * need the amount of a newly typed wage.
 */
#include "insurance/pensionsetup.h"

#include "database/database.h"
#include "database/itemkind.h"
#include "database/tablesave.h"
#include "insurance/batchwrite.h"
#include "insurance/employeeselect.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>
#include <algorithm>

namespace qevra::insurance {
namespace {

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

} // namespace

PensionSettings PensionSettings::fromFlags()
{
    PensionSettings s;
    // The flag is fixed-width text, so its blanks are trimmed before it is parsed as a number.
    s.rate = Decimal::fromString(get2mark(366, 5).trimmed());
    s.retItem = get2mark(360, 3);
    s.compItem = get2mark(363, 3);
    s.addedOn = get2mark(371, 1) == u"1";
    return s;
}

// Only an oldmk of 0 passes the configured rate; any other value passes a default Decimal instead.
Decimal PensionSetup::amountFor(const GradeTables &grades, const Decimal &wage, int oldmk, const PensionSettings &s)
{
    return grades.getretprice(wage, oldmk == 0 ? s.rate : Decimal()).amount;
}

PensionSetupLoad PensionSetup::load(db::Database &db, const PensionSelection &sel, const PensionSettings &set)
{
    PensionSetupLoad out;
    QString err;
    // The tables stay in the result after load returns, so that the caller can work out further
    // amounts without reading them again.
    out.grades = GradeTables::load(db, &err);
    if (!out.grades) {
        out.error = err;
        return out;
    }
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), saitem = db.tableDef(u"SAITEM");
    if (!sales || !saitem) {
        out.error = QStringLiteral("SALES, SAITEM");
        return out;
    }
    // Range bounds as ten-character codes.
    auto bound = [](const QString &s) { return cp950::padRight(s, 10).trimmed(); };
    QVariantList params;
    const QString where = rangeCondition(db, QStringLiteral("s"),
                                         {{QStringLiteral("salesno"), bound(sel.salesFrom), bound(sel.salesTo)},
                                          {QStringLiteral("deptno"), bound(sel.deptFrom), bound(sel.deptTo)},
                                          {QStringLiteral("kindno"), bound(sel.kindFrom), bound(sel.kindTo)},
                                          {QStringLiteral("jobno"), bound(sel.jobFrom), bound(sel.jobTo)}},
                                         &params);
    QList<db::Column> cols;
    QStringList select{QStringLiteral("s.\"_recno\"")};
    // This order fixes the numeric indexes used further down: 5 is oldmk, 6 retlabor, 8 salaryb, 9
    // leftdate, 10 npaytype and 11 datadate. _recno is selected ahead of them but has no entry in
    // cols; it arrives as the row's recno.
    for (const char *f : {"salesno", "salesname", "kindno", "jobno", "retaccno", "oldmk", "retlabor", "oldtyear",
                          "salaryb", "leftdate", "npaytype", "datadate"}) {
        cols << savedColumn(*sales, f);
        select << QStringLiteral("s.") + db::Database::quote(cols.back().name);
    }
    const std::optional<db::Cursor> emp = db.query(
        QStringLiteral("SELECT %1 FROM %2 s WHERE %3").arg(select.join(QStringLiteral(", ")), db::Database::quote(u"SALES"), where),
        params, cols);
    QList<db::Column> itemCols{savedColumn(*saitem, "salesno"), savedColumn(*saitem, "sitemno")};
    // The inner select gives SALES the alias s again, so the same condition and parameters serve
    // both queries. It runs only if the first query succeeded, which keeps lastError about the one
    // that failed.
    const std::optional<db::Cursor> items = emp ? db.query(
        QStringLiteral("SELECT i.\"_recno\", i.salesno, i.sitemno FROM %1 i WHERE i.salesno IN (SELECT s.salesno FROM %2 s WHERE %3) ORDER BY i.\"_recno\"")
            .arg(db::Database::quote(u"SAITEM"), db::Database::quote(u"SALES"), where),
        params, itemCols) : std::nullopt;
    if (!emp || !items) {
        out.error = db.lastError();
        return out;
    }
    QHash<QString, std::pair<qint64, qint64>> itemRows;   // pension, compensating
    for (int i = 0; i < items->rowCount(); ++i) {
        const db::Cursor::Row &r = items->rows()[size_t(items->rowIndex(i))];
        // Rows come in record order and a filled slot is not replaced, so the lowest record number
        // wins when an employee has the same item twice. 0 means none found.
        auto &slot = itemRows[r.values[0].toString()];
        if (!slot.first && db::sameItemCode(r.values[1].toString(), set.retItem))
            slot.first = r.recno;
        if (!slot.second && db::sameItemCode(r.values[1].toString(), set.compItem))
            slot.second = r.recno;
    }
    for (int i = 0; i < emp->rowCount(); ++i) {
        const db::Cursor::Row &r = emp->rows()[size_t(emp->rowIndex(i))];
        if (r.values[9].toDate().isValid() || r.values[10].toBool())
            continue;   // left (past or future) or on unpaid leave
        PensionRow p;
        p.salesRecno = r.recno;
        p.salesno = r.values[0].toString();
        p.salesname = r.values[1].toString();
        p.kindno = r.values[2].toString();
        p.jobno = r.values[3].toString();
        p.retaccno = r.values[4].toString();
        // A stored number other than 0 or 1 is kept as it is; later tests only ask whether it is
        // 0.
        p.oldmk = dec(r.values[5]).isZero() ? 0 : int(dec(r.values[5]).toLongLong());
        p.oldtyear = dec(r.values[7]);
        p.datadate = r.values[11].toDate();
        const Decimal stored = dec(r.values[6]);
        // The stored pension wage has priority and salaryb is the fallback. With retlabor 0 and
        // salaryb 30000, 30000 is looked up; with retlabor 31800, salaryb is ignored.
        const Decimal wage = stored.isZero() ? dec(r.values[8]) : stored;
        const PensionWage w = out.grades->getretwage(wage);
        p.retlabor = w.wage;
        p.payprice = amountFor(*out.grades, wage, p.oldmk, set);
        // The row is still proposed, at the wage the table returned; the note only tells the clerk
        // to check it.
        if (w.aboveTable)
            out.notes << p.salesno.trimmed() + u' ' + p.salesname.trimmed()
                             + QStringLiteral(": 工資%1高於提繳工資分級表,以最高級%2計").arg(wage.toString(), w.wage.toString());
        // An employee without either item keeps both record numbers at 0, which makes save append
        // new rows.
        const auto it = itemRows.constFind(p.salesno);
        if (it != itemRows.constEnd()) {
            p.retRecno = it->first;
            p.compRecno = it->second;
        }
        out.rows.push_back(std::move(p));
    }
    // The query has no ORDER BY; the order is made here by code page 950 comparison.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const PensionRow &a, const PensionRow &b) { return cp950::compare(a.salesno, b.salesno) < 0; });
    return out;
}

QString PensionSetup::save(db::Database &db, const std::vector<PensionRow> &rows, const PensionSettings &set)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), saitem = db.tableDef(u"SAITEM");
    if (!sales || !saitem)
        return QStringLiteral("SALES, SAITEM");
    db::Cursor s({savedColumn(*sales, "retaccno"), savedColumn(*sales, "oldmk"), savedColumn(*sales, "retlabor"),
                  savedColumn(*sales, "oldtyear")});
    db::Cursor i({savedColumn(*saitem, "salesno"), savedColumn(*saitem, "datadate"), savedColumn(*saitem, "sitemno"),
                  savedColumn(*saitem, "payprice"), savedColumn(*saitem, "fcno")});
    s.baseTable = QStringLiteral("SALES");
    i.baseTable = QStringLiteral("SAITEM");
    // Changes to both cursors are collected first and handed over together in the single save call
    // at the end.
    s.buffering = i.buffering = db::Buffering::Table;
    // Updates one item or adds it. An empty item code writes nothing; a known record changes only
    // payprice, while a new one also gets employee, date, code and fcno.
    auto item = [&](const PensionRow &r, qint64 recno, const QString &code, const Decimal &amount) {
        if (code.trimmed().isEmpty())
            return;
        if (recno) {
            addStoredRow(i, recno);
            writeField(i, 3, QVariant::fromValue(amount));
            return;
        }
        {
            i.appendBlank();
            i.setValue(0, r.salesno.trimmed());
            i.setValue(1, r.datadate);
            i.setValue(2, code.trimmed());
            i.setValue(4, false);
        }
        i.setValue(3, QVariant::fromValue(amount));
    };
    for (const PensionRow &r : rows) {
        // Without a SALES record number there is nothing to update, so the row is passed over, its
        // items included.
        if (r.salesno.trimmed().isEmpty() || !r.salesRecno)
            continue;
        addStoredRow(s, r.salesRecno);
        writeField(s, 0, r.retaccno);
        writeField(s, 1, QVariant::fromValue(Decimal(r.oldmk)));
        writeField(s, 2, QVariant::fromValue(r.retlabor));
        writeField(s, 3, QVariant::fromValue(r.oldtyear));
        if (r.oldmk != 0)
            continue;   // old scheme: the items stay as they are
        // With a payprice of 1818, the pension item gets 1818 and, if addedOn is set, the
        // compensating item gets -1818.
        item(r, r.retRecno, set.retItem, r.payprice);
        if (set.addedOn)
            item(r, r.compRecno, set.compItem, -r.payprice);
    }
    // The callback handles SALES before SAITEM, and a false result for the first skips the second.
    const std::vector<bool> ok = db::saveAllChecked(
        db, {&s, &i}, db::WriteMode::Forced, [&] { return dropVanished(db, s) && dropVanished(db, i); }, true);
    if (ok.size() == 2 && ok[0] && ok[1])
        return {};
    // An empty string means success to the caller, so a failure without a database message needs a
    // text of its own.
    return db.lastError().isEmpty() ? QStringLiteral("write failed") : db.lastError();
}

} // namespace qevra::insurance
