/*
 * Keeps a result set in memory as rows that each carry a state, and moves a current position over
 * the visible ones. Positions count visible rows only; rowIndex turns a position into an index
 * into m_rows through a map that is rebuilt when it is marked dirty. Edits go straight to the
 * database when buffering is off. Otherwise the row keeps a snapshot of its old values until the
 * caller either saves the pending rows and accepts them, or reverts. setOrder sorts the rows and
 * stores the key that keyText and seek depend on, so it has to come before them.
 */
#include "database/cursor.h"
#include "database/database.h"
#include "database/big5key.h"
#include "database/tagkey.h"
#include "runtime/cp950.h"
#include <algorithm>

namespace qevra::db {

Cursor::Cursor(QList<Column> columns) : m_columns(std::move(columns))
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_byName.insert(m_columns[i].name, i);
}

int Cursor::columnIndex(QStringView name) const { return m_byName.find(name); }

// Const because it only refreshes a cache. With three rows of which the middle one is deleted, the
// map becomes 0, 2 and rowCount gives 2.
void Cursor::rebuildVisible() const
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!isHidden(m_rows[i].state))
            m_visible.push_back(i);
    m_visibleDirty = false;
}

int Cursor::rowCount() const
{
    if (m_visibleDirty)
        rebuildVisible();
    return int(m_visible.size());
}

// Returns -1 outside the visible rows, which includes the end position. The call to rowCount also
// refreshes the map, so it must come before the map is read.
int Cursor::rowIndex(int position) const
{
    if (position < 0 || position >= rowCount())
        return -1;
    return m_visible[position];
}

bool Cursor::eof() const { return m_pos >= rowCount(); }

// A position out of range does not leave the cursor where it was: it goes to the end, where eof is
// true.
bool Cursor::goTo(int position)
{
    m_bof = false;
    if (position < 0 || position >= rowCount()) {
        m_pos = rowCount();
        return false;
    }
    m_pos = position;
    return true;
}

void Cursor::first()
{
    m_bof = false;
    m_pos = 0;
}

// With no rows this gives position 0, which equals rowCount, so eof is true.
void Cursor::last()
{
    m_bof = false;
    m_pos = std::max(0, rowCount() - 1);
}

// With five rows and position 1, skip(-3) stops at 0 and sets m_bof, while skip(10) stops at 5,
// the end. Stepping back onto the first row exactly does not set m_bof.
void Cursor::skip(int n)
{
    const int target = m_pos + n;
    m_bof = false;
    if (target < 0) {
        m_pos = 0;
        m_bof = true;
    } else {
        m_pos = std::min(target, rowCount());
    }
}

// Tests the first row itself, because locateNext begins by stepping past the current one. When
// nothing matches, the cursor is left at the end.
bool Cursor::locate(const std::function<bool(const Cursor &)> &pred)
{
    first();
    if (eof())
        return false;
    if (pred(*this))
        return true;
    return locateNext(pred);
}

bool Cursor::locateNext(const std::function<bool(const Cursor &)> &pred)
{
    for (skip(); !eof(); skip())
        if (pred(*this))
            return true;
    return false;
}

// The pointer goes into m_rows and does not outlast a call that adds, removes or sorts rows.
const Cursor::Row *Cursor::currentRow() const
{
    const int i = rowIndex(m_pos);
    return i < 0 ? nullptr : &m_rows[i];
}

// An unknown column gives an invalid QVariant, but a known column at the end gives that column's
// empty value, so callers can read past the last row without a special case.
QVariant Cursor::value(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const Row *r = currentRow();
    return r ? r->values[column] : emptyValue(m_columns[column]);
}

QVariant Cursor::value(QStringView name) const { return value(columnIndex(name)); }

qint64 Cursor::recno() const
{
    const Row *r = currentRow();
    return r ? r->recno : 0;
}

bool Cursor::setValue(int column, const QVariant &v)
{
    const int i = rowIndex(m_pos);
    if (i < 0 || column < 0 || column >= m_columns.size())
        return false;
    const Column &c = m_columns[column];
    bool ok = true;
    const QVariant n = normalizeValue(c, v, &ok);
    if (!ok)
        return false;
    Row &r = m_rows[i];
    // Unbuffered, the database is written first and the row only after that succeeds, so a refused
    // update leaves memory as it was. A row without a recno or a base table changes in memory
    // alone.
    if (buffering == Buffering::None) {
        if (database && !baseTable.isEmpty() && r.recno > 0) {
            const QString target = c.targetField.isEmpty() ? c.name : c.targetField;
            if (!database->updateRow(baseTable, r.recno, {{target, n}}))
                return false;
        }
        r.values[column] = n;
        return true;
    }
    if (sameValue(c, r.values[column], n))
        return true;
    // An empty original means that no snapshot exists yet. It must be taken before the new value
    // is stored, or the old one is lost.
    if (r.original.isEmpty()) {
        r.original = r.values;
        r.changed.assign(m_columns.size(), false);
    }
    r.values[column] = n;
    // Compared with the snapshot, not the previous value: 5 changed to 7 and back to 5 clears the
    // flag. The row's state stays Modified all the same.
    r.changed[column] = !sameValue(c, r.original[column], n);
    // An Appended row keeps its state, so it is still known as new.
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    return true;
}

bool Cursor::setValue(QStringView name, const QVariant &v) { return setValue(columnIndex(name), v); }

// Adds the row in memory only. It goes at the end, whatever order is set.
void Cursor::appendBlank()
{
    Row r;
    r.state = RowState::Appended;
    for (const Column &c : m_columns)
        r.values.append(emptyValue(c));
    r.original = r.values;
    r.changed.assign(m_columns.size(), false);
    m_rows.push_back(std::move(r));
    // The new row is visible: the row map grows by it rather than being rebuilt.
    if (!m_visibleDirty)
        m_visible.push_back(int(m_rows.size()) - 1);
    goTo(rowCount() - 1);
}

// Unbuffered, a stored row is deleted from the database and erased here. Otherwise it is only
// hidden, with its snapshot kept so that revert can bring it back.
bool Cursor::markDeleted()
{
    const int i = rowIndex(m_pos);
    if (i < 0)
        return false;
    Row &r = m_rows[i];
    if (buffering == Buffering::None && database && !baseTable.isEmpty() && r.recno > 0) {
        if (!database->deleteRow(baseTable, r.recno))
            return false;
        m_rows.erase(m_rows.begin() + i);
        m_visibleDirty = true;
        goTo(std::min(m_pos, rowCount()));
        return true;
    }
    if (r.original.isEmpty()) {
        r.original = r.values;
        r.changed.assign(m_columns.size(), false);
    }
    // A row that was appended and then deleted was never stored, so it gets a state of its own
    // that hasChanges and pendingRows pass over.
    r.state = r.state == RowState::Appended ? RowState::AppendedDeleted : RowState::Deleted;
    m_visibleDirty = true;
    goTo(std::min(m_pos, rowCount())); // the next row becomes current
    return true;
}

// A buffered row back to the values it was read with.
static void restoreOriginal(Cursor::Row &r)
{
    if (!r.original.isEmpty())
        r.values = r.original;
    r.original.clear();
    r.changed.clear();
    r.state = Cursor::RowState::Unchanged;
}

// Drops appended rows and brings deleted ones back into view. The position ends on a row if any is
// left, not at the end.
void Cursor::revert()
{
    std::vector<Row> kept;
    kept.reserve(m_rows.size());
    for (Row &r : m_rows) {
        if (r.state == RowState::Appended || r.state == RowState::AppendedDeleted)
            continue;
        restoreOriginal(r);
        kept.push_back(std::move(r));
    }
    m_rows = std::move(kept);
    m_visibleDirty = true;
    goTo(std::min(m_pos, std::max(0, rowCount() - 1)));
}

void Cursor::revertRow()
{
    const int i = rowIndex(m_pos);
    if (i < 0)
        return;
    Row &r = m_rows[i];
    // The current row is always visible, so a deleted row cannot be reached here; revert handles
    // those.
    if (r.state == RowState::Appended) {
        m_rows.erase(m_rows.begin() + i);
        m_visibleDirty = true;
        goTo(std::min(m_pos, std::max(0, rowCount() - 1)));
        return;
    }
    restoreOriginal(r);
}

bool Cursor::hasChanges() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) {
        return r.state != RowState::Unchanged && r.state != RowState::AppendedDeleted;
    });
}

// Returns indices into m_rows, not positions, because deleted rows are included and have no
// position. acceptRow and refreshOriginal take the same indices, which stop being valid once rows
// are removed or sorted.
std::vector<int> Cursor::pendingRows() const
{
    std::vector<int> out;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i].state != RowState::Unchanged && m_rows[i].state != RowState::AppendedDeleted)
            out.push_back(i);
    return out;
}

// The index must be valid, as it is not checked. A newRecno of 0 or less keeps the present recno.
// Deleted rows stay in place, so the other indices from pendingRows still hold during a save loop;
// acceptChanges removes them.
void Cursor::acceptRow(int rowIndex, qint64 newRecno)
{
    Row &r = m_rows[rowIndex];
    if (newRecno > 0)
        r.recno = newRecno;
    r.original.clear();
    r.changed.clear();
    if (r.state != RowState::Deleted && r.state != RowState::AppendedDeleted)
        r.state = RowState::Unchanged;
}

// Takes in freshly stored values without losing edits. Say a column was read as 10 and edited to
// 12: if 11 is now stored, original becomes 11 and the edit stays; if 12 is stored, the flag
// clears. An unedited column simply takes the stored value, and columns not marked in known are
// left alone.
void Cursor::refreshOriginal(int rowIndex, const QList<QVariant> &stored, const std::vector<bool> &known)
{
    Row &r = m_rows[size_t(rowIndex)];
    if (r.original.isEmpty()) {
        r.original = r.values;
        r.changed.assign(m_columns.size(), false);
    }
    r.changed.resize(m_columns.size(), false);
    bool anyChanged = false;
    for (int i = 0; i < m_columns.size() && i < stored.size(); ++i) {
        if (i < int(known.size()) && known[i]) {
            r.original[i] = stored[i];
            if (r.changed[i])
                r.changed[i] = !sameValue(m_columns[i], stored[i], r.values[i]);
            else
                r.values[i] = stored[i];
        }
        anyChanged = anyChanged || r.changed[i];
    }
    // With no edit left, the row is no longer pending.
    if (r.state == RowState::Modified && !anyChanged) {
        r.original.clear();
        r.changed.clear();
        r.state = RowState::Unchanged;
    }
}

// Makes the current values the new baseline and drops hidden rows. It writes nothing to the
// database, so saving must come first.
void Cursor::acceptChanges()
{
    std::vector<Row> kept;
    kept.reserve(m_rows.size());
    for (Row &r : m_rows) {
        if (isHidden(r.state))
            continue;
        r.original.clear();
        r.changed.clear();
        r.state = RowState::Unchanged;
        kept.push_back(std::move(r));
    }
    m_rows = std::move(kept);
    m_visibleDirty = true;
    goTo(std::min(m_pos, std::max(0, rowCount() - 1)));
}

void Cursor::addLoadedRow(qint64 recno, QList<QVariant> values)
{
    Row r;
    r.recno = recno;
    r.values = std::move(values);
    m_rows.push_back(std::move(r));
    // Extending a current map by one entry saves a rebuild per loaded row. A dirty map will pick
    // the row up when it is rebuilt.
    if (!m_visibleDirty)
        m_visible.push_back(int(m_rows.size()) - 1);
}

void Cursor::clearRows()
{
    m_rows.clear();
    m_visible.clear();
    m_visibleDirty = false;
    m_pos = 0;
    m_bof = false;
}

QString Cursor::keyText(int position) const
{
    const int i = rowIndex(position);
    if (i < 0)
        return {};
    const auto parts = parseKey(m_order.expression, m_columns);
    if (!parts)
        return {};
    QString key;
    for (const KeyPart &p : *parts) {
        const int c = columnIndex(p.field);
        key += keyPartText(p, m_columns[c], m_rows[i].values[c], dateMode);
    }
    return key;
}

// A key that cannot be parsed leaves the former order and rows untouched. The sort changes the
// indices into m_rows, so any taken earlier no longer apply.
bool Cursor::setOrder(const TagDef &tag)
{
    const auto parts = parseKey(tag.expression, m_columns);
    if (!parts)
        return false;
    m_order = tag;
    orderTag = tag.name;
    // Sort the row list by key text, stably, keeping hidden rows at their place in the sequence.
    std::vector<std::pair<QByteArray, int>> keys;
    keys.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        QString key;
        for (const KeyPart &p : *parts) {
            const int c = columnIndex(p.field);
            key += keyPartText(p, m_columns[c], m_rows[i].values[c], dateMode);
        }
        // Keys are compared as Big5 bytes, the form seek uses too; its binary search would go
        // wrong if the two differed.
        keys.emplace_back(big5Bytes(key), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(m_rows[k.second]));
    m_rows = std::move(sorted);
    m_visibleDirty = true;
    first();
    return true;
}

// Needs the visible rows in key order. appendBlank and setValue do not sort again, so setOrder
// must follow them before a seek.
bool Cursor::seek(QStringView key, SeekMode mode)
{
    const auto parts = parseKey(m_order.expression, m_columns);
    if (!parts) {
        goTo(rowCount());
        return false;
    }
    const QByteArray want = big5Bytes(key);
    auto keyAt = [&](int pos) { return big5Bytes(keyText(pos)); };
    // Lower bound over the visible rows in key order.
    int lo = 0, hi = rowCount();
    // For keys A, B, B, D and the search key B, the range narrows to 0-2, 0-1 and then 1-1, so the
    // first of equal keys is found.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (keyAt(mid) < want)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= rowCount()) {
        goTo(rowCount());
        return false;
    }
    const QString found = keyText(lo);
    bool hit = false;
    switch (mode) {
    case SeekMode::Exact:
        hit = cp950::exactEquals(found, key);
        break;
    case SeekMode::Prefix:
        hit = big5Bytes(found).startsWith(want);
        break;
    // Stays on the first key not below the one sought, even without a match: with A01 and A03,
    // seeking A02 stops on A03 and returns false.
    case SeekMode::Nearest:
        goTo(lo);
        return cp950::exactEquals(found, key) || big5Bytes(found).startsWith(want);
    }
    if (!hit) {
        goTo(rowCount());
        return false;
    }
    goTo(lo);
    return true;
}

} // namespace qevra::db
