/*
 * Readies a code table's rows for saving, working on the cursor alone and writing nothing to the
 * database. prepare() runs the steps in a fixed order and stops at the first repeated code, before
 * anything is numbered or re-added. Numbering comes before the rewrite, so the rows added again
 * already carry their new line_no.
 */
#include "personnel/coderules.h"

#include "database/cursor.h"
#include "database/cursorcodes.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <algorithm>
#include <vector>

namespace qevra::personnel {

namespace {
int widthOf(const db::Cursor &rows, const QString &field)
{
    const int i = rows.columnIndex(field);
    return i < 0 ? 10 : rows.columns().at(i).width;
}

// Visible positions with their stored codes, in code order (stable).
std::vector<std::pair<int, QString>> byCode(const db::Cursor &rows, const QString &field)
{
    const int col = rows.columnIndex(field);
    const int width = widthOf(rows, field);
    std::vector<std::pair<int, QString>> out;
    for (int p = 0; p < rows.rowCount(); ++p) {
        const auto &row = rows.rows()[size_t(rows.rowIndex(p))];
        // With the field missing every code is the same run of 10 blanks, so the stable sort
        // leaves the visible order as it is.
        out.emplace_back(p, cp950::padRight(col < 0 ? QString() : row.values.value(col).toString(), width));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return cp950::compare(a.second, b.second) < 0; });
    return out;
}
} // namespace

void numberInCodeOrder(db::Cursor &rows, const QString &codeField)
{
    const int line = rows.columnIndex(u"line_no");
    if (line < 0)
        return;
    const int keep = rows.position();
    int n = 0;
    for (const auto &[position, code] : byCode(rows, codeField)) {
        rows.goTo(position);
        // Rows already numbered right are not written and stay unedited: in code order 1, 3, 3
        // becomes 1, 2, 3 with one write.
        if (Decimal::fromVariant(rows.value(line)) != Decimal(++n))
            rows.setValue(line, QVariant::fromValue(Decimal(n)));
    }
    if (rows.rowCount() > 0)
        rows.goTo(std::clamp(keep, 0, rows.rowCount() - 1));
}

void rewriteLoadedRows(db::Cursor &rows)
{
    std::vector<QList<QVariant>> held;
    rows.first();
    while (!rows.eof()) {
        const db::Cursor::Row *row = rows.currentRow();
        if (row && row->recno != 0 && row->state != db::Cursor::RowState::Appended) {
            held.push_back(row->values);
            // No skip after this: the loop counts on the marked row leaving the visible rows,
            // which brings the next one under the cursor.
            rows.markDeleted();
        } else {
            rows.skip(1);
        }
    }
    // Added only after the walk, so the loop above never meets its own new rows.
    for (const QList<QVariant> &values : held) {
        rows.appendBlank();
        for (int f = 0; f < values.size(); ++f)
            rows.setValue(f, values[f]);
    }
    rows.first();
}

bool CodeSaveRules::prepare(db::Cursor &rows) const
{
    db::dropBlankField(rows, codeField);
    if (const QString dup = db::firstDuplicate(rows, codeField); !dup.isEmpty()) {
        msgbox(duplicateMessage + dup);
        return false;
    }
    if (numberRows)
        numberInCodeOrder(rows, codeField);
    if (rewrite)
        rewriteLoadedRows(rows);
    rows.first();
    return true;
}

} // namespace qevra::personnel
