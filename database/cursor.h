#pragma once
// A cursor: typed rows in memory with a current row, read from a table, a
// view or a query. Rows of a table or view remember the hidden row id they
// were read from, so a buffered change is written back to that very row.
//
// Positions are 0-based over the visible rows (rows marked deleted are
// hidden from every read). eof() is true past the last row, bof() before
// the first; an empty cursor is at eof and bof.
//
// Buffering: None writes every change at once (tables opened by name);
// Row and Table keep the changes and the original values until a save
// (tableUpdate) or a revert.
#include "database/tabledef.h"
#include "runtime/caseindex.h"
#include "runtime/datetext.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace qevra::db {

class Database;
struct ViewSpec;

enum class Buffering { None, Row, Table };
enum class SeekMode {
    Exact,   // the key equals the value (blank-padded)
    Prefix,  // the key begins with the value
    Nearest, // the first key not less than the value
};

class Cursor {
public:
    enum class RowState : unsigned char { Unchanged, Modified, Appended, Deleted, AppendedDeleted };

    struct Row {
        qint64 recno = 0; // hidden row id; 0 for rows not yet stored
        RowState state = RowState::Unchanged;
        QList<QVariant> values;
        QList<QVariant> original; // empty until the row is first changed
        std::vector<bool> changed;
    };

    Cursor() = default;
    explicit Cursor(QList<Column> columns);

    // Identity of the source, for saving and re-reading.
    QString alias;         // name the cursor is known by in its session
    QString baseTable;     // table its rows come from (empty for queries)
    const ViewSpec *view = nullptr;
    QVariant parameter;    // value of the view's parameter at the last read
    QString orderTag;      // tag the rows are in, when any
    Buffering buffering = Buffering::None;
    Database *database = nullptr; // for immediate writes (Buffering::None)
    datetext::Mode dateMode = datetext::Mode::TaiwanEra; // of DTOC keys

    const QList<Column> &columns() const { return m_columns; }
    int columnIndex(QStringView name) const;
    int fieldCount() const { return int(m_columns.size()); }

    // Navigation over visible rows.
    int rowCount() const;
    int position() const { return m_pos; }
    bool eof() const;
    bool bof() const { return m_bof || rowCount() == 0; }
    bool goTo(int position);      // false (and eof) when out of range
    void first();
    void last();
    void skip(int n = 1);         // past either end: eof or bof
    // First row from the top for which pred holds; false (eof) when none.
    bool locate(const std::function<bool(const Cursor &)> &pred);
    bool locateNext(const std::function<bool(const Cursor &)> &pred);

    // Values of the current row (an empty value at eof).
    QVariant value(int column) const;
    QVariant value(QStringView name) const;
    QString text(QStringView name) const { return value(name).toString(); }
    qint64 recno() const;
    const Row *currentRow() const;
    // Sets a field of the current row, cut to its width and scale. With
    // Buffering::None the change is written at once. False when the value
    // does not fit or the write fails.
    bool setValue(int column, const QVariant &v);
    bool setValue(QStringView name, const QVariant &v);

    // Buffered editing.
    void appendBlank();               // a blank row at the end, made current
    bool markDeleted();               // the current row; it disappears
    void revert();                    // all rows
    void revertRow();                 // the current row only
    bool hasChanges() const;
    // Rows with changes, as indexes into rows() (deleted rows included).
    std::vector<int> pendingRows() const;
    // After a successful write: the buffered state becomes the stored state.
    void acceptChanges();
    void acceptRow(int rowIndex, qint64 newRecno);
    // After a write that found the row changed elsewhere: `stored` (one
    // value a column, used where `known`) becomes the row's original
    // values; fields not changed here take them, changed fields keep the
    // edit (no longer changed when they equal the stored value).
    void refreshOriginal(int rowIndex, const QList<QVariant> &stored, const std::vector<bool> &known);

    // Tag order in memory and seek in it (the key text of each row:
    // character fields padded to their width, ALLTRIM trimmed, STR right
    // aligned, dates as YYYYMMDD, DTOC in the cursor's date mode).
    bool setOrder(const TagDef &tag);
    bool seek(QStringView key, SeekMode mode = SeekMode::Exact);
    QString keyText(int position) const;
    const TagDef &order() const { return m_order; }

    // Raw access.
    const std::vector<Row> &rows() const { return m_rows; }
    std::vector<Row> &rows() { return m_rows; }
    int rowIndex(int position) const; // visible position -> index in rows()
    void addLoadedRow(qint64 recno, QList<QVariant> values);
    void clearRows();
    void invalidate() { m_visibleDirty = true; }

private:
    void rebuildVisible() const;
    static bool isHidden(RowState s) { return s == RowState::Deleted || s == RowState::AppendedDeleted; }

    QList<Column> m_columns;
    CaseIndex m_byName; // column name -> its first column
    std::vector<Row> m_rows;
    mutable std::vector<int> m_visible;
    mutable bool m_visibleDirty = false;
    int m_pos = 0;
    bool m_bof = false;
    TagDef m_order;
};

} // namespace qevra::db
