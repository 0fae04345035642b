#pragma once
// The save rules of the code tables kept whole in one grid (departments,
// certificate types, employee kinds, job grades), without widgets:
//
//   db::dropBlankField(rows, u"kindno");                 // database/cursorcodes.h
//   if (QString dup = db::firstDuplicate(rows, u"kindno"); !dup.isEmpty()) ...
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
