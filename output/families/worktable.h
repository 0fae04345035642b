#pragma once
// Work-table helpers of the report windows (no widgets): the shapes the
// family layouts print.
//
//   RowList lines = pairSides(additions, deductions,
//                             {{"itemname", "rem"}, {"price", "amount"}});
//   padToBlock(lines, 10, "itemname");        // 13 lines -> 20, marker on line 14
//   RowList months = pivot(pay, {"deptno", "salesno"}, "month", "amount",
//                          {1, 2, ..., 12});   // nCol1..nCol12 and nTotal
#include "output/rows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qevra::output {

// The marker of the first filler row of a padded block.
inline const QString kBlankMarker = QStringLiteral("***以下空白***");

// Appends blank rows until the count is a multiple of k (nothing for an
// empty table or a count already a multiple); the first appended row has
// the marker in `markerField`. Returns the number of rows appended.
int padToBlock(RowList &rows, int k, const QString &markerField, const QString &marker = kBlankMarker);

// A row of the fields' blanks, each of the kind of the first row's value
// ("", 0, the empty date, false); "" for every field of an empty table.
QVariantList blankRow(const RowSource &rows, const QStringList &fields);

// Every row of `rows` n times in a row (copies of a document, cards).
RowList repeatRows(const RowSource &rows, int n);

// Two line lists side by side: row i holds left row i (blank past its end)
// and the fields of right row i renamed by `rightFields` (source, target);
// max(left, right) rows. A target that is a field of the left list is
// overwritten on every row (blank where the right list has ended).
RowList pairSides(const RowSource &left, const RowSource &right, const QList<QPair<QString, QString>> &rightFields);

// One row per distinct key (in the order of first appearance) with the key
// fields, the sums of `sumFields` (exact decimals) and the row count nCount.
RowList totalByKey(const RowSource &rows, const QStringList &keyFields, const QStringList &sumFields);

// Rows by `rowKeys` (order of first appearance) and `valueField` summed into
// nCol1..nColN by the position of `columnKey`'s value in `columnSet`, with
// the row total nTotal. Values whose column key is not in the set are not
// placed; their count goes to `unplaced`.
RowList pivot(const RowSource &rows, const QStringList &rowKeys, const QString &columnKey, const QString &valueField,
              const QVariantList &columnSet, const QString &prefix = QStringLiteral("nCol"), int *unplaced = nullptr);

} // namespace qevra::output
