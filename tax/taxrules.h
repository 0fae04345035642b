#pragma once
// Rules of the tax table windows, without widgets: the save's preparation of
// the rows, the import of a 14-column band file, the reload of a statutory
// table from a table file and the tax at a flat rate. The lookup itself is
// TaxTable (taxlookup.h).
//
//   prepareTaxSave(*view);                       // (0, 0) rows out, sorted, "0001"...
//   TaxImportFile f = readTaxImport(path, TaxImportKind::Csv);
//   if (!f.ok()) msgbox(f.message, f.message);   // the window's rows untouched
//   int n = replaceTaxRows(*view, f.rows);       // n rows, numbered "0001"...
//   ReloadOutcome r = reloadTable(session, u"TAX", path, confirm);
//   Decimal tax = taxAtRate(995, 6, 0);          // 60
#include "runtime/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qevra::db {
class Cursor;
class DataSession;
} // namespace qevra::db

namespace qevra::tax {

// The 14 fields of a band, in file order.
constexpr int kBandFields = 14;
const QStringList &bandFields();   // taxdown, taxup, tcost, tcost1 .. tcost11

// "0001" for 1.
QString lineNumber(int n);

// The save's steps before the command bar writes: rows with both bounds 0
// are deleted, the rest sorted by taxdown (equal bounds keep their order)
// and numbered "0001" ... in that order. The cursor is left at its first row.
void prepareTaxSave(db::Cursor &rows);

enum class TaxImportKind { Csv, Xls };
// The kind test of the import: ".CSV" or ".XLS" anywhere in the upper-cased path.
bool pathMatchesKind(const QString &path, TaxImportKind kind);

struct TaxImportFile {
    QList<std::array<Decimal, kBandFields>> rows;
    QString message;   // set when the file was refused: nothing may be taken
    bool ok() const { return message.isEmpty(); }
};
// Bands of a file: as many as four-digit line numbers count.
constexpr int kMaxBands = 9999;
// Reads the whole file first (a CSV a line at a time, a file of more than
// kMaxBands bands refused unread past them): CSV without its heading line (a cell that is
// no number refuses the file, naming line and column), .xls every row from
// the top (a cell that is no number reads 0). Values are rounded to the
// fields' whole amounts; a value too wide for its field refuses the file.
TaxImportFile readTaxImport(const QString &path, TaxImportKind kind);

// A cursor of the 14 band fields holding the rows: the work table the clerk
// corrects before the rows are taken.
db::Cursor bandCursor(const QList<std::array<Decimal, kBandFields>> &rows);

// Marks every row of the tax view deleted, appends the bands of `bands`
// (a cursor with the band fields, in its order) and numbers them "0001"...
// Returns the number of rows appended.
int replaceTaxRows(db::Cursor &taxView, const db::Cursor &bands);

// The tables a reload may replace and the fields a file must carry for each.
struct ReloadTarget {
    QString table;
    QString caption;
    QStringList keyFields;
};
const QList<ReloadTarget> &reloadTargets();   // HEALTH, LABOR, RETLAB, TAX

struct ReloadOutcome {
    enum class Status { Done, Refused, Declined, InUse, Failed };
    Status status = Status::Failed;
    qint64 rows = 0;
    QString message;   // the refusal or failure shown (empty: the box was shown elsewhere)
};
// Replaces every row of `table` by the live rows of the table file, fields
// matched by name, under exclusive use of the table. The file is read and
// checked first (rows, the table's key fields); `confirm` is asked with the
// row count before anything changes; emptying and appending are one
// transaction. Messages go through msgbox.
ReloadOutcome reloadTable(db::DataSession &session, const QString &table, const QString &path,
                          const std::function<bool(qint64 rows)> &confirm);

// amount x rate / 100, rounded half away from zero to `decimals` places.
Decimal taxAtRate(const Decimal &amount, const Decimal &rate, int decimals);
// The rate that gives `tax` on `amount`, in percent, at full precision; 0
// for a zero amount.
Decimal rateOf(const Decimal &tax, const Decimal &amount);

} // namespace qevra::tax
