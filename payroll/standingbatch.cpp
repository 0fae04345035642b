#include "payroll/standingbatch.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/tablesave.h"
#include "personnel/batch.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"

#include <QSet>

namespace qevra::payroll {

using personnel::tableread::rtrim;

QString StandingBatchResult::messageZh() const
{
    QString m;
    switch (outcome) {
    case Outcome::Saved:
        m = QStringLiteral("S資料存檔成功");
        break;
    case Outcome::NoStructure:
        m = QStringLiteral("S薪資結構代號空白或不存在,未更新任何資料");
        break;
    case Outcome::ReadFailed:
    case Outcome::WriteFailed:
        m = QStringLiteral("S資料存檔不成功,請重新執行");
        break;
    }
    if (!notes.isEmpty())
        m += u'\n' + notes.join(u'\n');
    return m;
}

QString StandingBatchResult::messageEn() const
{
    QString m;
    switch (outcome) {
    case Outcome::Saved:
        m = QStringLiteral("SThe data was saved");
        break;
    case Outcome::NoStructure:
        m = QStringLiteral("SThe salary structure is blank or does not exist; nothing was changed");
        break;
    case Outcome::ReadFailed:
    case Outcome::WriteFailed:
        m = QStringLiteral("SThe data could not be saved, please run again");
        break;
    }
    if (!notes.isEmpty())
        m += u'\n' + notes.join(u'\n');
    return m;
}

StandingBatchResult runStandingBatch(db::Database &db, const StandingBatchRequest &request,
                                     const personnel::PricingSettings &settings)
{
    using Outcome = StandingBatchResult::Outcome;
    StandingBatchResult result;
    const QString tradeno = rtrim(request.tradeno);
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
    const QList<personnel::ItemLine> structure = personnel::structureLines(*tables, tradeno);

    // The selection, in employee-number order.
    QList<db::Condition> range{{QStringLiteral("salesno"), QStringLiteral(">="), rtrim(request.salesFrom)},
                               {QStringLiteral("salesno"), QStringLiteral("<="), rtrim(request.salesTo)}};
    QList<db::Condition> salesWhere = range;
    if (!request.deptno.trimmed().isEmpty())
        salesWhere.append({QStringLiteral("deptno"), QStringLiteral("="), rtrim(request.deptno)});
    std::optional<db::Cursor> sales = db.selectTable(u"SALES", u"salesn", salesWhere);
    std::optional<db::Cursor> items = sales ? db.selectTable(u"SAITEM", {}, range) : std::nullopt;
    if (!sales || !items) {
        result.outcome = Outcome::ReadFailed;
        result.error = QStringLiteral("SALES, SAITEM: ") + db.lastError();
        return result;
    }
    std::vector<personnel::PayData> pay;
    QSet<QString> selected;
    for (sales->first(); !sales->eof(); sales->skip()) {
        pay.push_back(personnel::payDataOf(*sales));
        selected.insert(pay.back().salesno);
    }

    // Every standing item of the selected employees out, the structure's in.
    items->buffering = db::Buffering::Table;
    items->baseTable = QStringLiteral("SAITEM");
    // Rows are marked and added in the buffer directly: a cursor's row-at-a-time
    // moves would make a large selection quadratic.
    using Row = db::Cursor::Row;
    for (Row &r : items->rows())
        if (r.state == Row{}.state && selected.contains(rtrim(r.values.value(items->columnIndex(u"salesno")).toString())))
            r.state = db::Cursor::RowState::Deleted;
    items->appendBlank();
    const Row blank = items->rows().back();
    items->rows().pop_back();
    const personnel::StandingItemPricer pricer(*tables, settings, personnel::PricingVariant::batchUpdate());
    const personnel::NoteSink notes = [&](const personnel::Note &n) { result.notes.append(n.chinese); };
    const int salesnoCol = items->columnIndex(u"salesno"), sitemnoCol = items->columnIndex(u"sitemno"),
              priceCol = items->columnIndex(u"payprice");
    for (const personnel::PayData &p : pay) {
        QList<personnel::ItemLine> lines = structure;
        pricer.priceAll(lines, p, notes);
        for (const personnel::ItemLine &l : lines) {
            Row r = blank;
            r.values[salesnoCol] = p.salesno;
            r.values[sitemnoCol] = l.sitemno;
            r.values[priceCol] = QVariant::fromValue(l.payprice);
            for (int col : {salesnoCol, sitemnoCol, priceCol})
                r.changed[size_t(col)] = true;
            items->rows().push_back(std::move(r));
            ++result.rows;
        }
        ++result.employees;
    }
    items->invalidate();
    items->first();
    const std::vector<bool> ok = db::saveAll(db, {&*items}, db::WriteMode::Forced, true);
    if (ok.size() != 1 || !ok[0]) {
        result.outcome = Outcome::WriteFailed;
        result.error = db.lastError();
        result.employees = result.rows = 0;
    }
    return result;
}

} // namespace qevra::payroll
