/*
 * Replaces the standing items of a selection of employees by one salary structure priced for each
 * of them. runStandingBatch reads the pricing tables, the employees and the table definition
 * first, then prices in memory while collecting the values to bind, and opens the transaction
 * last, so a failed read leaves nothing to undo. Outcome, counts, error and notes travel in the
 * result, from which messageZh and messageEn build the closing text.
 */
#include "payroll/standingbatch.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/tabledef.h"
#include "personnel/batch.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"


namespace qevra::payroll {

using personnel::tableread::rtrim;

namespace {

// The outcome's message, in English when asked, the notes after it.
QString batchMessage(const StandingBatchResult &r, bool english)
{
    using Outcome = StandingBatchResult::Outcome;
    QString m;
    switch (r.outcome) {
    case Outcome::Saved:
        m = english ? QStringLiteral("SThe data was saved")
                    : QStringLiteral("S資料存檔成功");
        break;
    case Outcome::NoStructure:
        m = english ? QStringLiteral("SThe salary structure is blank or does not exist; nothing was changed")
                    : QStringLiteral("S薪資結構代號空白或不存在,未更新任何資料");
        break;
    // Both failures share one text; the cause is kept in error and is not part of the message.
    case Outcome::ReadFailed:
    case Outcome::WriteFailed:
        m = english ? QStringLiteral("SThe data could not be saved, please run again")
                    : QStringLiteral("S資料存檔不成功,請重新執行");
        break;
    }
    if (!r.notes.isEmpty())
        m += u'\n' + r.notes.join(u'\n');
    return m;
}

} // namespace

QString StandingBatchResult::messageZh() const { return batchMessage(*this, false); }

QString StandingBatchResult::messageEn() const { return batchMessage(*this, true); }

StandingBatchResult runStandingBatch(db::Database &db, const StandingBatchRequest &request,
                                     const personnel::PricingSettings &settings)
{
    using Outcome = StandingBatchResult::Outcome;
    StandingBatchResult result;
    const QString tradeno = rtrim(request.tradeno);
    // Settled before any table is read.
    if (tradeno.trimmed().isEmpty()) {
        result.outcome = Outcome::NoStructure;
        return result;
    }
    std::optional<personnel::PricingTables> tables = personnel::PricingTables::load(db, &result.error);
    if (!tables) {
        result.outcome = Outcome::ReadFailed;
        return result;
    }
    if (!tables->structureCodes(tradeno)) {
        result.outcome = Outcome::NoStructure;
        return result;
    }
    // Worked out once, since every selected employee gets the same codes; the prices are filled in
    // per employee below.
    const QList<personnel::ItemLine> structure = personnel::structureLines(*tables, tradeno);

    // The selection, in employee-number order.
    QList<db::Condition> salesWhere{{QStringLiteral("salesno"), QStringLiteral(">="), rtrim(request.salesFrom)},
                                    {QStringLiteral("salesno"), QStringLiteral("<="), rtrim(request.salesTo)}};
    // A blank department adds no condition, so the number range alone selects.
    if (!request.deptno.trimmed().isEmpty())
        salesWhere.append({QStringLiteral("deptno"), QStringLiteral("="), rtrim(request.deptno)});
    std::optional<db::Cursor> sales = db.selectTable(u"SALES", u"salesn", salesWhere);
    if (!sales) {
        result.outcome = Outcome::ReadFailed;
        result.error = QStringLiteral("SALES: ") + db.lastError();
        return result;
    }
    std::vector<personnel::PayData> pay;
    for (sales->first(); !sales->eof(); sales->skip())
        pay.push_back(personnel::payDataOf(*sales));

    // Every standing item of the selected employees out (also one another
    // station added meanwhile), the structure's in: a few hundred employees or
    // rows a statement, all in one transaction.
    const std::optional<db::TableDef> def = db.tableDef(u"SAITEM");
    if (!def) {
        result.outcome = Outcome::ReadFailed;
        result.error = QStringLiteral("SAITEM: not in the catalogue");
        return result;
    }
    const personnel::StandingItemPricer pricer(*tables, settings, personnel::PricingVariant::batchUpdate());
    const personnel::NoteSink notes = [&](const personnel::Note &n) { result.notes.append(n.chinese); };
    // These three refer into def, which has to live until the statements have run.
    const db::Column &salesno = def->fields[def->indexOf(u"salesno")];
    const db::Column &sitemno = def->fields[def->indexOf(u"sitemno")];
    const db::Column &payprice = def->fields[def->indexOf(u"payprice")];
    QVariantList gone;    // the selected employees, whose every item goes
    QVariantList added;   // salesno, sitemno, payprice of each new row
    for (const personnel::PayData &p : pay) {
        QVariant no;
        db.bindValue(salesno, p.salesno, &no);
        // Entered whether or not the structure has lines, so the old items go in either case.
        gone << no;
        // A fresh copy for each employee, because priceAll writes the prices into the lines it is
        // given.
        QList<personnel::ItemLine> lines = structure;
        pricer.priceAll(lines, p, notes);
        // Three values a row, in the order salesno, sitemno, payprice, which has to match the
        // column list of the INSERT.
        for (const personnel::ItemLine &l : lines) {
            QVariant v;
            db.bindValue(salesno, p.salesno, &v);
            added << v;
            db.bindValue(sitemno, l.sitemno, &v);
            added << v;
            db.bindValue(payprice, QVariant::fromValue(l.payprice), &v);
            added << v;
            ++result.rows;
        }
        ++result.employees;
    }

    const QString table = db::Database::quote(QStringLiteral("SAITEM"));
    // When the transaction cannot be started, ok is false and both loops are passed over.
    bool ok = db.transaction();
    // A row binds three values, so 300 rows make the same 900 values as the ids of a full DELETE.
    constexpr int kIds = 900, kRows = 300;   // within every back end's limit of bound values
    // All deletes run before the first insert, or they would take the new rows with them. For 2000
    // employees the statements carry 900, 900 and 200 numbers. With no employee selected neither
    // loop runs, and the empty transaction is committed as Saved.
    for (qsizetype i = 0; ok && i < gone.size(); i += kIds) {
        const QVariantList ids = gone.mid(i, kIds);
        QStringList marks(ids.size(), QStringLiteral("?"));
        ok = db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                         .arg(table, db::Database::quote(salesno.name), marks.join(u',')),
                     ids);
    }
    const QString columns = QStringList{db::Database::quote(salesno.name), db::Database::quote(sitemno.name),
                                        db::Database::quote(payprice.name)}
                                .join(u',');
    for (qsizetype i = 0; ok && i < added.size(); i += 3 * kRows) {
        const QVariantList values = added.mid(i, 3 * kRows);
        // The list grows by three values at a time and is cut at multiples of 900, so the division
        // leaves no remainder: 2100 values go out as 300, 300 and 100 rows.
        QStringList rows(values.size() / 3, QStringLiteral("(?,?,?)"));
        ok = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns, rows.join(u',')), values);
    }
    if (ok)
        ok = db.commit();
    else if (db.inTransaction()) {
        // Read before the rollback, which could replace the error of the failed statement.
        result.error = db.lastError();
        db.rollback();
    }
    if (!ok) {
        result.outcome = Outcome::WriteFailed;
        // Still empty when the start or the commit failed; a statement's error taken above is
        // kept.
        if (result.error.isEmpty())
            result.error = db.lastError();
        // The counts were made during pricing, before anything was written, so a failed write
        // takes them back.
        result.employees = result.rows = 0;
    }
    return result;
}

} // namespace qevra::payroll
