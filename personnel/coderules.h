#pragma once
// The save rules of the code tables kept whole in one grid (departments,
// certificate types, employee kinds, job grades), without widgets:
//
//   dropBlankCodes(rows, "kindno");                    // blank codes never stored
//   if (auto dup = firstDuplicateCode(rows, "kindno"))  // refuse, naming *dup
//       ...
//   numberInCodeOrder(rows, "kindno");                 // line_no 1..n by code
//   rewriteLoadedRows(rows);                           // the save deletes and re-inserts
//
// Codes compare byte by byte in the stored code page, blanks lowest.
#include <QString>

#include <optional>

namespace qevra::db {
class Cursor;
}

namespace qevra::personnel {

// Marks every row whose `codeField` is blank deleted.
void dropBlankCodes(db::Cursor &rows, const QString &codeField);
// The first code, in code order, that an earlier row holds too, as stored
// (padded to the field's width); nullopt when every code is unique.
std::optional<QString> firstDuplicateCode(const db::Cursor &rows, const QString &codeField);
// line_no 1, 2, 3 ... in ascending code order.
void numberInCodeOrder(db::Cursor &rows, const QString &codeField);
// Every row read from the table is marked deleted and added again as it now
// stands, so that the save deletes each loaded row and inserts each held row.
// Rows added since the load stay as they are; run again it changes nothing.
void rewriteLoadedRows(db::Cursor &rows);

// One code table's save: blank rows dropped, then the duplicate check
// (`duplicateMessage` + the code; false, nothing changed but the dropped
// rows), then the numbering and the rewrite the table asks for.
struct CodeSaveRules {
    QString codeField;
    QString duplicateMessage;   // "S 職等代號已重複"
    bool numberRows = false;    // line_no in code order (kind)
    bool rewrite = false;       // delete and re-insert every loaded row (kind, jobgrade)

    bool prepare(db::Cursor &rows) const;
};

} // namespace qevra::personnel
