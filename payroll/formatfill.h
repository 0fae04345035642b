#pragma once
// "格式代入" and "格式計算" of the allowance document: the 13 columns and the
// amount of each line by the document's report format, on the format
// evaluator of admin/formats.h (Allowances reader: frule1-13, then fincol).
// SALES and SAITEM are read once for all lines.
//
//   QString m = FormatFill::compute(db, u"F1"_qs, lines, /*amountOnly*/ false);   // empty: done
#include <QString>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

struct FormatSelection {
    QString fromEmployee, toEmployee, fromGrade, toGrade, fromDept, toDept;
    int salaryType = 5;
    QString sitemno, fmt;
};

class FormatFill {
public:
    // Every line recomputed: all columns and the amount, or (amountOnly) the
    // amount from the columns as they stand. The message to show, empty when
    // done ("S請輸入報表格式代號", "S格式代號未建立", a formula's problem).
    static QString compute(db::Database &db, const QString &repno, db::Cursor &lines, bool amountOnly);
    // The lines replaced by one line an employee of the selection (no leave
    // date), with the columns, the amount, the item and the format.
    static QString fill(db::Database &db, const QString &repno, const FormatSelection &s, db::Cursor &lines);
};

} // namespace qevra::payroll
