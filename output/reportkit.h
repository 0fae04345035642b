#pragma once
// The small kit of the statistics reports (payroll, personnel, appraisal):
// the two text comparisons of their selections, the year of a year box in
// the run's date mode, the month key of one date, totals by a key in key
// order, the month pivot JAN..DEC, and the adjust windows as data.
//
//   kit::Condition c = kit::agreesWithAny(u"i.\"sitemno\""_s, 6, {u"A0"_s, u""_s});   // "1 = 1": a blank box
//   kit::YearSpan y = kit::yearSpan(112, datetext::Mode::TaiwanEra);   // "0112", 2023-01-01..12-31, "011201".."011212"
//   RowList t = kit::totalInKeyOrder(lines, {"salesno", "sitemno"}, {"price1", "price2"});
//   RowList m = kit::monthPivot(sums, {"salesno"}, "month", "price");   // salesno, JAN..DEC
//   kit::registerAdjustWindows({{"scr_pyitem", "年度加項扣項分析表調整劃面", "pyitem", {}, {"rpyitem"}}});
//
// Selections compare "as far as the shorter": a stored code and a typed text
// agree over the length of the shorter (an empty text matches every code, a
// text that begins a code matches it). Everywhere else texts are equal when
// they are equal once the shorter is padded with blanks (cp950::exactEquals).
// Neither is SQL LIKE or a collation: the statement compares plain text.
#include "output/rows.h"
#include "runtime/datetext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <functional>

namespace qevra::ui {
class CustomisationWindow;
}
namespace qevra::db {
class Database;
class Cursor;
struct Column;
}
namespace qevra::output {
class ReportWindow;
struct ReportPlan;
}

namespace qevra::output::kit {

// --- texts -------------------------------------------------------------------
// `stored` (a field of `width` CP950 bytes, blank-padded) and `typed` agree
// over the length of the shorter.
bool agreesAsFarAsShorter(QStringView stored, QStringView typed, int width);
// Equal but for trailing blanks; case counts.
bool equalsPadded(QStringView a, QStringView b);

// A piece of a WHERE clause with its bound values, in order.
struct Condition {
    QString sql;
    QVariantList params;
};
// The field (a quoted, qualified SQL expression of a `width`-byte text field)
// agrees as far as the shorter with one of `typed` (each cut to the width);
// an empty text makes it true for every row, no text at all false for every row.
Condition agreesWithAny(const QString &fieldSql, int width, const QStringList &typed);
// "from <= field <= to" in the order of the codes (CP950 bytes), the bounds
// without their trailing blanks; `qualified` is the field as the statement
// names it.
Condition codeRange(const db::Database &db, const db::Column &field, const QString &qualified, const QString &from,
                    const QString &to);

// --- years and months --------------------------------------------------------
struct YearSpan {
    int year = 0;               // as typed
    QString lcYear;             // four digits, zero-padded: "0112"
    QDate first, last;          // 1 January and 31 December (Taiwan era read in the era mode)
    QString firstMonth, lastMonth;   // lcYear + "01" / "12"
    QStringList monthKeys;      // lcYear + "01" .. lcYear + "12"
};
YearSpan yearSpan(int typedYear, datetext::Mode mode);
// The year a year box shows for `today`: the Taiwan-era year in the era mode.
int currentYear(const QDate &today, datetext::Mode mode);
// lcMonth of one day as the date mode writes a period month: "011205" in the
// era mode, else "202305"; empty for the empty date.
QString monthOfDay(const QDate &day, datetext::Mode mode);
// "202305" whatever the mode; empty for the empty date.
QString gregorianMonth(const QDate &day);
// The two-digit month of a month key (its characters 5 and 6), "" when it has none.
QString monthOfKey(QStringView key);
// The month columns JAN .. DEC.
const QStringList &monthColumns();

// --- totals ------------------------------------------------------------------
// One row per distinct key, in ascending key order (texts by CP950 bytes,
// blank-padded; numbers by value; dates by date): the `sums` fields summed
// exactly, every other field that of the key's first row in the order the
// rows came. The fields are those of `rows`.
RowList totalInKeyOrder(const RowSource &rows, const QStringList &keys, const QStringList &sums);
// One row per distinct key in ascending key order: the key fields and
// JAN..DEC, the sums of `value` by the month "01".."12" in `month`; a row of
// another month adds to no column (its key still has its row). `unplaced`
// counts those rows.
RowList monthPivot(const RowSource &rows, const QStringList &keys, const QString &month, const QString &value,
                   int *unplaced = nullptr);

// --- adjust windows ----------------------------------------------------------
// One row per adjust window scr_<report>: its caption, the texts of its
// options (two texts: no export option), the layout option 1 edits for each
// choice of its second option group (one layout: no second group).
struct AdjustWindowRow {
    QString name{};              // scr_<report>
    QString caption{};
    QString reportWindow{};      // passed to the window as its argument
    QStringList options{};       // empty: "報表格式調整(Report)", "欄位名稱調整(Screen)", "匯出程式調整(Export)"
    QStringList layouts{};       // by choice of opkey2
    QString choiceCaption{};     // opkey2's label
    QStringList choices{};       // opkey2's options
    int choiceInitial = 1;
};
// The window of a row (not opened): the class library's customisation
// window, whose layout hook picks the layout by opkey2.
ui::CustomisationWindow *makeAdjustWindow(const AdjustWindowRow &row);
// Registers every row by its name.
void registerAdjustWindows(const QList<AdjustWindowRow> &rows);
// The row of a name among `rows`; nullptr when none.
const AdjustWindowRow *adjustRow(const QList<AdjustWindowRow> &rows, QStringView name);

// --- plans ---------------------------------------------------------------------
// The plan of a built report on `w`: a failed read is reported and nothing
// runs, a message stops the run with it, else one run over `table` (its
// alias left in *alias).
ReportPlan builtReportPlan(ReportWindow &w, const QString &error, const QString &message, db::Cursor table, const QString &layout,
                           const QVariantHash &values, QString *alias);

} // namespace qevra::output::kit
