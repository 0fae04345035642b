#pragma once
// The data of a maintenance window: its main view (or table) and up to ten
// item views whose parameter is the main row's key, open in the window's data
// environment; the writes of the command bar (save, undo, delete) and the
// moves of the navigator. No widgets: the command bar and the navigator show
// the messages and switch the buttons.
//
//   RecordSet rs(session, {.ptablename = "deptorg_v", .pmainfield = "orgno",
//                          .pitemtable = {"dorgitem_v"}, .potom = true, .pviewdbf = true});
//   rs.open();
//   rs.appendBlank();  ... edit rs.main() and rs.item(0) ...
//   QString result = rs.save();   // "11111111111" when every view was written
#include "database/cursor.h"
#include "database/tablesave.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace qevra::db {
class DataSession;
class Database;
} // namespace qevra::db

namespace qevra::ui {

// Why the last save or delete of a RecordSet failed.
enum class SaveFailure {
    None,
    Write,      // a view could not be written (the save's result says which)
    HeaderGone, // master/detail: another station deleted the record (or changed its key)
    KeyExists,  // the key of the new record is stored already ("此編號已存在檔內")
    Locked,     // another station held the record or its table too long
    Refused,    // the window's preparation inside the transaction refused (its message shown)
};

struct RecordSetSpec {
    QString ptablename;                  // main view, or a table (table mode)
    QString pmainfield;                  // key field of the main view
    std::array<QString, 10> pitemtable;  // pitemtable, pitemtable2 .. pitemtablea
    bool potom = false;                  // item views follow the main row
    bool pviewdbf = false;               // the main object is a view
    QString porder;                      // table mode: the index tag of the table's order
    bool pkeyed = false;                 // the main view opens empty and holds one record at a
                                         // time (loadKey; the navigator's key queries)
};

class RecordSet {
public:
    static constexpr int kItemViews = 10;

    RecordSet(db::DataSession &session, RecordSetSpec spec);
    // Opens the main view (all rows, in key order) and the item views of its
    // first row. False with the database's reason.
    bool open(QString *error = nullptr);

    const RecordSetSpec &spec() const { return m_spec; }
    db::DataSession &session() const { return m_session; }
    db::Database &database() const;
    db::Cursor *main() const;
    // Item view 0..9; nullptr when not used.
    db::Cursor *item(int i) const;
    QString mainAlias() const { return m_spec.ptablename.trimmed().toLower(); }
    bool masterDetail() const { return m_spec.potom && m_spec.pviewdbf; }

    // The key of the main view's current row (empty at the end).
    QString currentKey() const;
    int keyColumn() const;

    // Re-reads the main view (a table in table mode is read again too). A
    // failure is shown (reportReadFailure); the view keeps the rows it had.
    bool requeryMain();
    // Re-reads every item view for the current key and puts each on its first
    // line. A failure is shown once; a view that could not be read is empty.
    bool requeryItems();
    // Goes to the first row whose key equals `key`; false (first row) when none.
    bool findKey(const QString &key);
    // Re-reads the current row by its key; false when another station deleted
    // it (the row is then dropped from the view, the next row current).
    bool refreshCurrent();
    // The main view holding only the record of `key` (pdispkey of the server
    // and local-query modes); empty when there is no such record.
    bool loadKey(const QString &key);

    // Add: a blank current row; the item views re-read for the blank key.
    void appendBlank();
    // One transaction over the main view and every item view, forced in
    // master/detail windows, unforced otherwise. The result has one character
    // per view (main, then the ten item views): "1" written or unused, "0"
    // failed. On failure nothing is stored and the buffers keep the edits;
    // after an unforced save that another station's change refused, the
    // fields the clerk did not change show the stored values and the next
    // save writes the clerk's fields (refreshOriginals).
    // The table layer's save (db::saveCursors) checks, under the locks it
    // takes: a new record's key is not stored yet (another station may have
    // stored it since the key box checked it), and lines are written only
    // while their record is stored (another station may have deleted it).
    // A field the clerk changed that another station changed too since it
    // was read is asked about, naming each such field with both values, No
    // preselected: No keeps the other station's value, Yes writes the
    // clerk's; the clerk's other changes are saved either way. After a save
    // the record shows what is stored.
    QString save();
    static bool saved(const QString &result) { return !result.contains(u'0'); }
    // Discards the buffered changes of the main view and (master/detail) of
    // every item view.
    void revert();
    // Deletes the current main row and (master/detail) all its item rows in
    // one transaction, forced: under the record's lock, every line stored for
    // its key, also lines other stations added since this one read them. False
    // when nothing was deleted (no current row or a failed write, which is
    // rolled back and reverted).
    bool deleteCurrent();
    // The window's last steps of a save, run inside its transaction after the
    // key and record checks and before anything is written (a number drawn,
    // lines stamped, checks that must see what is stored at that moment).
    // False refuses the save: nothing is written (SaveFailure::Refused).
    std::function<bool()> prepareInTransaction;
    // Master/detail: the save works from the stored record (db::SaveOptions::
    // mergeStored), for a window whose prepareInTransaction works out totals
    // from its lines.
    bool mergeStored = false;
    // The window's own steps of a delete, inside its transaction before the
    // rows go (rows of its own tables tied to the record); false refuses it.
    std::function<bool()> prepareDeleteInTransaction;
    // The caption of a field of the main or an item view for messages (its
    // box or grid column); unset or empty: the field's name.
    std::function<QString(const db::Cursor &view, const QString &field)> fieldCaption;
    // The reason of the last failed save() or deleteCurrent().
    SaveFailure lastFailure() const { return m_failure; }
    // Its cause as far as the station can tell (a full disk, a record another
    // station deleted, a restore by another station, the server gone).
    db::FailureCause lastCause() const { return m_cause; }
    // Whether a table or view of the data has no rows (the edit check).
    bool isEmpty(const QString &name) const;

private:
    QVariant itemParameter(int i) const;
    std::optional<db::Cursor> fetchKey(const QVariant &key) const;
    db::DataSession &m_session;
    RecordSetSpec m_spec;
    SaveFailure m_failure = SaveFailure::None;
    db::FailureCause m_cause = db::FailureCause::Unknown;
};

// The question of a save that found fields changed here and by another
// station since they were read (db::SaveOptions::conflicts), No preselected:
// each field by its caption (else its name), a row of a view other than
// `record` by its line, this station's value and the other station's.
// Yes: this station's values; No: the other station's.
using FieldCaption = std::function<QString(const db::Cursor &view, const QString &field)>;
db::ConflictChoice askBothChanged(const std::vector<db::Cursor *> &cursors, const std::vector<db::FieldConflict> &conflicts,
                                  const db::Cursor *record, const FieldCaption &caption);

// "W資料無法重新讀取:" with the database's reason.
void reportReadFailure(const QString &error);

// Keys of a table in the field's order, read one at a time: the smallest (or
// the greatest) and the next after `key`; empty when there is none.
QString edgeKey(db::Database &database, QStringView table, QStringView field, bool last = false);
QString keyAfter(db::Database &database, QStringView table, QStringView field, const QString &key);

// The moves of the record navigator over a RecordSet, with their messages.
// Each returns the navigator's button state: 1 at the first record, 2 at
// the last, 3 in between, 0 when nothing moved (the message was shown).
// A move fetches only the row it lands on, by its key, so moving through a
// long view stays instant; rows that other stations deleted are stepped over.
class Navigator {
public:
    // The server and local-query modes: the keys are read from a table of
    // the database (psqlmaindbf) under the window's condition (psqlwhere)
    // and a company or department-group filter; the main view then holds the
    // record of the key read (pdispkey).
    struct KeyQueries {
        QString table;               // psqlmaindbf
        QString where;               // psqlwhere: the window's own clause
        QString filterField;         // titleno (server, _xcpymk 1) or dtgno (_xdtgmark 1)
        QStringList filterValues;    // the company code, or the user's groups
        bool server = true;          // server mode (else local-query mode): its messages
    };

    explicit Navigator(RecordSet &records) : m_records(records) {}
    void setKeyQueries(KeyQueries q) { m_keys = std::move(q); }
    int first();
    int last();
    int previous();
    int next();
    // The key the last keyed move read (pdispkey).
    const QString &pdispkey() const { return m_dispkey; }

private:
    int step(int direction);
    int end(int direction);
    bool landOn(int direction);
    int keyed(int which);   // 0 first, 2 last, -1 previous, +1 next
    RecordSet &m_records;
    std::optional<KeyQueries> m_keys;
    QString m_dispkey;
};

} // namespace qevra::ui
