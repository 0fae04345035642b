#pragma once
// Writing buffered cursors back.
//
// Each changed row goes back to the stored row it was read from (by its
// hidden row id), as an update in place of only the fields that changed
// (updatable fields with a target). An unforced write also requires the
// changed fields and the key fields to still hold their original values;
// a row that another station changed since it was read fails it (a save
// given SaveOptions::conflicts asks about such fields instead). Added
// rows are inserted, deleted rows deleted. Runs of added rows, and with a
// forced write runs of changed rows that change the same fields, go as
// multi-row statements (multirow.h); the results are the same.
//
//   std::vector<bool> ok = saveAll(db, {&main, &items}, WriteMode::Forced);
//   // one transaction: all written and accepted, or all rolled back; every
//   // cursor is attempted and ok[i] says whether cursor i could be written.
#include "database/cursor.h"
#include "database/database.h"
#include <functional>
#include <utility>
#include <vector>

namespace qevra::db {

enum class WriteMode { Unforced, Forced };
enum class WriteScope { AllRows, CurrentRow };

// Writes a cursor's buffered changes inside the caller's transaction, or in
// a transaction of its own when none is open. On success (and commit) the
// buffered state becomes the stored state; on failure nothing is accepted
// and the buffer stays as it was.
bool tableUpdate(Database &db, Cursor &cursor, WriteMode mode = WriteMode::Unforced,
                 WriteScope scope = WriteScope::AllRows);

// After an unforced write failed because another station changed rows
// since they were read: reads the stored rows of the cursor's changed and
// deleted rows again. Their stored values become the originals, fields not
// changed here take the other station's values and the edits stay, so the
// next unforced write succeeds and writes this station's fields. A row this
// station deleted that is gone already is dropped; a changed row that
// another station deleted stays (the next write fails again). False when
// the stored rows cannot be read.
//
//   if (!tableUpdate(db, view, WriteMode::Unforced)) {
//       refreshOriginals(db, view);      // message, then the clerk saves again
//       tableUpdate(db, view, WriteMode::Unforced);
//   }
bool refreshOriginals(Database &db, Cursor &cursor);

// Records and their lines. A cursor over an item view (one whose parameter
// is a header view's key, e.g. DORGITEM_V under DEPTORG_V) holds lines of
// the records of the header view's table; a cursor of the same save over that
// table holds the records. Every save of the layer keeps, under the records'
// locks and inside its transaction:
// - a line written (added or changed) has its record stored when the save
//   commits: lines whose record another station deleted are refused
//   (HeaderGone), also when the record is not part of the save;
// - a record read from the store, changed here or holding lines written here,
//   is still stored under the key it was read with (HeaderGone);
// - a record deleted or re-keyed here takes its stored lines with it, when
//   its lines' cursor is part of the save (LinesLeft);
// - a new (or re-keyed) record's key is stored once only (KeyExists): the key
//   of every header view, and the keys a caller names in SaveOptions.
// The locks: the row of each stored record concerned (as a delete of the
// record takes it), the table of each new key; taken before the transaction
// and released when the save ends.
enum class SaveRefusal {
    None,
    Write,      // a cursor could not be written (its result says which), or the commit failed
    HeaderGone, // lines whose record is gone, a record another station deleted or re-keyed, or
                // (mergeStored) a line changed here that another station deleted
    LinesLeft,  // a record deleted or re-keyed here whose stored lines would stay
    KeyExists,  // a new record's key is stored already
    Locked,     // another station held a record or its table too long
    Refused,    // the caller's check refused
};

// A field this station changed that another station changed too since the
// row was read: what is stored now is neither the value read nor this
// station's (a field changed back to the value read is no conflict).
struct FieldConflict {
    size_t cursor = 0; // in the save's cursors
    int row = -1;      // index into the cursor's rows()
    int column = -1;   // the cursor's column
    QVariant mine;     // this station's value
    QVariant theirs;   // the value stored now
};

// Which value a save keeps for the fields both stations changed.
enum class ConflictChoice { Mine, Theirs };

struct SaveOptions {
    // Runs once the transaction has begun, before the checks above and any
    // write (it may still fill the cursors given, e.g. with rows it re-read);
    // false refuses the save (Refused).
    std::function<bool()> check;
    // Same-field conflicts. Given, the save reads the changed rows again
    // inside its transaction, under their row locks (PostgreSQL: FOR UPDATE;
    // SQLite: the transaction's write lock), before the check above. When a
    // field changed here was changed by another station too, it asks: its own
    // transaction rolled back and the locks released, so that nobody waits on
    // the answer (inside a caller's transaction, at once). Mine writes this
    // station's values, Theirs keeps the stored ones; the other changed
    // fields are written either way, and the rows are checked again, so a
    // third station's change meanwhile is asked about too. After the commit
    // the fields not written here hold what is stored. Empty: no check (a
    // forced write overrides, an unforced one fails on such a row).
    std::function<ConflictChoice(const std::vector<FieldConflict> &)> conflicts;
    // With conflicts: every stored row of the cursors is read again, not only
    // the changed ones, and once no conflict is left the fields not changed
    // here take what is stored before the check runs, so that a check working
    // out totals, counters or documents from the cursors works from the
    // stored record with this station's changes. The lines of a stored record
    // of the save are its stored lines with this station's changes: lines
    // another station added since the read come in (in the view's order,
    // before the lines added here), lines it deleted go; a line changed here
    // that it deleted refuses the save (HeaderGone).
    bool mergeStored = false;
    // The cursors' buffers reverted after a rollback.
    bool revertOnFailure = false;
    // Record keys besides the header views': a cursor of the save and its key
    // column, whose new rows must not repeat a stored key (a blank key is no key).
    std::vector<std::pair<const Cursor *, QString>> uniqueKeys;
};

struct SaveResult {
    std::vector<bool> written; // per cursor: all false when the save was refused
    SaveRefusal refusal = SaveRefusal::None;
    // A failure's cause as far as the station can tell (causeText gives its
    // words): a full disk, a record another station deleted (HeaderGone, or a
    // row gone under a write), a record held too long (Locked), a restore by
    // another station, the server gone.
    FailureCause cause = FailureCause::Unknown;
    bool ok() const { return refusal == SaveRefusal::None; }
};

// What the station can tell of a failed save's cause: what the connection
// knows first (a restore elsewhere, the server gone, a full disk), then the
// refusal's own (`gone`: a write found its row deleted).
FailureCause saveFailureCause(const Database &db, SaveRefusal refusal, bool gone = false);

// Several cursors in one transaction with the checks above; the reason of a
// refusal in db.lastError() too.
SaveResult saveCursors(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                       const SaveOptions &options = {});

// saveCursors without options; with revertOnFailure the cursors' buffers are
// reverted after a rollback.
std::vector<bool> saveAll(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                          bool revertOnFailure = false);

// saveAll with a check inside the same transaction (SaveOptions::check):
// false rolls back and writes nothing, and every result is false.
std::vector<bool> saveAllChecked(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                                 const std::function<bool()> &check, bool revertOnFailure = false);

} // namespace qevra::db
