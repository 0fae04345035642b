#pragma once
// "欄位計算" of the allowance document: a destination column "&ColNN" and an
// expression over "&ColNN" references, checked as getacc checks them and
// evaluated by our formula evaluator for every line with each reference bound
// to the line's field (06 payprice, 07 tax, 12-24 amount1-amount13).
//
//   if (QString m = ColumnFormula::check(u"&col15"_qs, u"&Col12*2"_qs); !m.isEmpty()) msgbox(m, m);
//   ColumnFormula::apply(lines, u"&col15"_qs, u"&Col12*2"_qs, &error);
#include <QString>

namespace qevra::db {
class Cursor;
}

namespace qevra::payroll {

class ColumnFormula {
public:
    // The field of a column number (6, 7, 12..24), empty for any other.
    static QString field(int column);
    // Empty when the pair is acceptable, else the message ("s目地欄位有錯",
    // "S 目地欄位範圍不在6,7,12~24之間", "s運算欄位有錯", "S 目地欄位範圍不在12~24之間").
    static QString check(const QString &destination, const QString &expression);
    // Sets the destination of every line; false (error set, lines as they
    // were from the failing line on) when the pair is refused or a line's
    // value cannot be computed.
    static bool apply(db::Cursor &lines, const QString &destination, const QString &expression, QString *error);
};

} // namespace qevra::payroll
