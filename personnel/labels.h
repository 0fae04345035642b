#pragma once
// Mailing labels (plabelc) without windows: the list of employees to label,
// one row each with the count of labels in `fam`, and the label table that
// count gives, one row per label.
//
//   LabelInput in{u"E001"_s, u"E999"_s, u""_s, 2, 1};
//   reports::PersonnelReport list = labelList(db, in);   // every SALES field, fam 1
//   ... the user edits the counts in plabbroc ...
//   db::Cursor labels = labelRows(list.table);          // fam rows per employee
//   print labels with labelLayout(in.paper) and list.values
#include "personnel/personnelreports.h"

namespace qevra::personnel::labels {

struct LabelInput {
    QString salesFrom, salesTo;
    QString incomeYear;   // blank: the employees of the range; else those with statements of that year
    int paper = 1;        // 1 連續標籤紙 (lplabelt), 2 A4 標籤紙 (lplabelc)
    int address = 1;      // 1 依戶籍住址, 2 依通訊住址 (nAddtype: the layout picks)
};

// The work table: without a year every field of SALES; with one every field
// of TAXITEM, then fam, tyear and the employee's salesname, areacode, add1,
// add2; one row per employee by number, fam 1 in every row.
reports::PersonnelReport labelList(db::Database &db, const LabelInput &in);

// One row per label in the order of `list`: `fam` rows for a row whose
// salesno is not blank (none for 0 or less), only salesno, salesname,
// areacode, add1 and add2 filled.
db::Cursor labelRows(const db::Cursor &list);

QString labelLayout(int paper);

} // namespace qevra::personnel::labels
