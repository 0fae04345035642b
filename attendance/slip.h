#pragma once
// The attendance slip without its window: the settings it reads, the checks
// before a save, the preparation of the header and its day lines, and the
// save and delete that move the employee's running counters in SALES in the
// same transaction as the slip.
//
//   SlipSettings s = SlipSettings::fromRun();
//   if (!checkSlip(db, s, *header, *lines, adding, today)) return;   // message shown
//   std::optional<QString> no = s.serial ? takeSlipNumber(db, s) : typed;
//   header->setValue(u"tradeno", *no);
//   SlipWrite w = saveSlip(db, *header, *lines);                     // wkday_v, wkditem_v
//
// The save holds CountersLock (shared with the counter rebuild) and, inside
// one transaction, reads the stored header again (FOR UPDATE on PostgreSQL):
// its employee gets its old totals back, the employee now on the slip the new
// ones, as UPDATE SALES SET x = x + ?. A typed number already stored refuses
// the save, a counter that would outgrow its field refuses it naming the
// counter; on any refusal or failure nothing is stored and the buffers keep
// the slip as typed. The cursors take their changes only after the commit.
#include "database/tablesave.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <span>

namespace qevra::attendance {

struct SlipSettings {
    QString letter;          // getmark(366,1): first character of serial numbers
    bool serial = true;      // getmark(367,1) "0"; else numbers are typed
    QString leaveCheck;      // get2mark(183,1): "0" none, "1" message, "2" message and refusal
    bool seniority = false;  // get2mark(81,1) "1"
    Decimal yearDays;        // getmark(396,3): days of one year of service
    int dayDecimals = 0;     // getmark(273,1)
    static SlipSettings fromRun();
};

// A header total and the day-line field it sums (twkday .. tud6day).
struct SlipTotal {
    QLatin1StringView total, line;
};
std::span<const SlipTotal> slipTotals();

// The sum of a line field over the lines, each value first rounded to
// `roundTo` decimals when that is not negative; lines without a date count
// only with `undated`.
Decimal lineSum(const db::Cursor &lines, QStringView field, int roundTo = -1, bool undated = true);

// The checks a save runs first; false ends the save (the message shown),
// the buffers and the mode stay. Special leave above the remaining (new
// slips, setting 183), then the seniority check (setting 81).
bool checkSlip(db::Database &db, const SlipSettings &s, const QString &salesno, const db::Cursor &lines,
               bool adding, const QDate &today);

// The slip's next serial number, shown and not taken; taken (the counter
// moved). Never at or below the highest number of its form in WKDAY.
std::optional<QString> proposeSlipNumber(db::Database &db, const SlipSettings &s);
std::optional<QString> takeSlipNumber(db::Database &db, const SlipSettings &s);

// Undated lines dropped, the header's tradeno, salesno and datadate stamped
// into the others, every total summed into the header.
void prepareSlip(db::Cursor &header, db::Cursor &lines);

enum class SlipWrite {
    Saved,
    KeyExists,   // a new slip's number is stored already
    HeaderGone,  // another station deleted the slip or a line changed here
    Overflow,    // a counter would outgrow its field (message shown)
    Failed,      // a read or write failed: nothing stored
};

// The question about fields of the header (0) or the lines (1) that another
// station changed too since they were read; none given, the save overrides.
using SlipConflicts = std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)>;

// Prepares a copy of the lines, writes the current header row and the lines
// with the counters in one forced transaction; on success the lines are the
// prepared lines as stored. The preparation and the counters follow the
// answer to `conflicts`.
SlipWrite saveSlip(db::Database &db, db::Cursor &header, db::Cursor &lines, const SlipConflicts &conflicts = {});
// Deletes the current slip and every stored line of it, and gives every
// counter back what the stored slip had added.
SlipWrite deleteSlip(db::Database &db, db::Cursor &header);

} // namespace qevra::attendance
