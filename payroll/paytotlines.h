#pragma once
// The lines of one side of a run (its additions or its deductions) as the
// rows of the run window's grid, made from the packed records a few records
// at a time as the grid draws them. A typed value is kept beside the
// records until the window takes it into its record (edits()); rows the grid
// adds at the end belong to no record.
//
//   PayLineRows a(records, true);
//   a.reset(names, items);               // after the records changed
//   grid->setRows(&a);
//   for (const PayLineRows::Edit &e : a.edits()) ... record e.record, line e.line
#include "payroll/packedpay.h"
#include "ui/gridmodel.h"

#include <QHash>
#include <map>
#include <vector>

namespace qevra::payroll {

class PayLineRows : public ui::GridRows {
public:
    // Fields: tradeno, tradedate, salesno, salesname, sitemno, itemname,
    // saleprice, tradeqty, unit, price.
    enum Field { Tradeno, Tradedate, Salesno, Salesname, Sitemno, Itemname, Saleprice, Tradeqty, Unit, Price };

    PayLineRows(const PackedPayRecords &records, bool additions);

    // The rows of the records as they are now, employee and item names
    // from `names` and `items` (by trimmed code). Edits and added rows go;
    // the current row is the first.
    void reset(QHash<QString, QString> names, QHash<QString, QString> items);
    // Records changed in place (their lines the same): read again when drawn.
    void recordsChanged() { m_cache.clear(); }

    const QList<db::Column> &columns() const override { return m_columns; }
    int rowCount() const override { return m_lines + int(m_added.size()); }
    QVariant value(int row, int field) const override;
    bool setValue(int row, int field, const QVariant &value) override;
    void appendBlank() override;
    // A run line's record and line (record * kLinesPerRecord + line + 1); 0
    // for an added row.
    qint64 recno(int row) const override;
    static constexpr qint64 kLinesPerRecord = 100000;

    struct Edit {
        size_t record, line;
        QVariant tradeqty, unit;   // as the row shows them
    };
    // The run lines with a typed value, in row order.
    std::vector<Edit> edits() const;

private:
    // The record of a run line and its line within the record.
    std::pair<size_t, size_t> place(int row) const;
    const PayRecord &record(size_t r) const;

    const PackedPayRecords &m_records;
    bool m_additions;
    QList<db::Column> m_columns;
    QHash<QString, QString> m_names, m_items;
    std::vector<int> m_start;   // each record's first row
    int m_lines = 0;
    std::map<int, std::map<int, QVariant>> m_edits;   // row -> field -> typed value
    std::vector<QList<QVariant>> m_added;
    // The records last drawn, the latest first.
    mutable std::vector<std::pair<size_t, PayRecord>> m_cache;
};

} // namespace qevra::payroll
