#pragma once
// Writing buffered cursors back.
//
// Each changed row goes back to the stored row it was read from (by its
// hidden row id), as an update in place of only the fields that changed
// (updatable fields with a target). An unforced write also requires the
// changed fields and the key fields to still hold their original values;
// a row that another station changed since it was read fails it. Added
// rows are inserted, deleted rows deleted. Runs of added rows, and with a
// forced write runs of changed rows that change the same fields, go as
// multi-row statements (multirow.h); the results are the same.
//
//   std::vector<bool> ok = saveAll(db, {&main, &items}, WriteMode::Forced);
//   // one transaction: all written and accepted, or all rolled back; every
//   // cursor is attempted and ok[i] says whether cursor i could be written.
#include "database/cursor.h"
#include <functional>
#include <vector>

namespace qevra::db {

class Database;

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

// Several cursors in one transaction; see above. With revertOnFailure the
// cursors' buffers are reverted after a rollback.
std::vector<bool> saveAll(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                          bool revertOnFailure = false);

// saveAll with a check inside the same transaction: `check` runs once the
// transaction has begun, before any write (it may still fill the cursors
// given, e.g. with rows it re-read); false rolls back and writes nothing, and
// every result is false.
std::vector<bool> saveAllChecked(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                                 const std::function<bool()> &check, bool revertOnFailure = false);

} // namespace qevra::db
