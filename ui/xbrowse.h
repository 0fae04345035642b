#pragma once
// xbrowse, the detail-lines grid: the rows of a buffered view in an editable
// grid, with buttons that insert, delete and copy a line. The lines can be
// typed into only while the window adds or edits, each column as the edit
// mask pbrowmark allows; line numbers (line_no, else no) are kept in order.
// The grid changes only the view's buffer: the command bar writes it.
//
// Several grids may show one cursor (the pages of one slip): each has its
// own columns; all redraw when the window refreshes.
//
// A grid may draw GridRows instead (setRows): a long list the window holds
// compactly, made a page at a time as it scrolls; typed values go to the
// rows, and the line buttons do nothing.
#include "ui/controls.h"
#include "ui/gridmodel.h"

#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>

namespace qevra::db {
class DataSession;
}

namespace qevra::ui {

class StdForms;
class XBrowse;

// What a column offers beyond a plain text cell.
struct CellEditor {
    enum class Kind { Text, Combo, Key };
    Kind kind = Kind::Text;
    QStringList items;        // Combo: the list; a typed code is taken as well
    QString pshowform, pshowselect, pshowkey;   // Key: lookup and check
    QStringList shown;        // Combo: what each item shows in the list (empty: the item)
};

class BrowseGrid : public QTableView {
    Q_OBJECT
public:
    explicit BrowseGrid(XBrowse *owner);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Typing on a cell that cannot be typed into seeks the line that starts
    // so, unless the grid's lines all start alike (dates).
    void keyboardSearch(const QString &search) override;
    // Tab follows the window's order of the line's cells (tabTo).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    XBrowse *m_owner;
};

class XBrowse : public QWidget {
    Q_OBJECT
public:
    explicit XBrowse(QWidget *parent = nullptr);
    BrowseGrid *Grid1;
    SCmdBtn *Scmdbtn1, *Scmdbtn2, *Scmdbtn3;

    QString pbrowselect;                       // alias of the view in the window's data environment
    QString pbrowmark = QStringLiteral("1111111");
    int pactivecol = 1, pactiverow = 1;        // relative to the visible part of the grid
    bool seeksByTyping = true;                 // keys typed on a cell taking none seek a line
    qint64 pnowrecno = 0;

    // The view and its columns (Column1 .. ColumnN in this order).
    void setSource(db::DataSession *session, const QString &alias, QList<GridColumn> columns);
    // A cursor handed over directly (a batch window's work cursor).
    void setCursor(db::Cursor *cursor);
    // Rows made on demand instead of a cursor (not owned); setCursor and
    // setSource drop them.
    void setRows(GridRows *rows);
    GridRows *rows() const { return m_rows; }
    db::Cursor *cursor() const;
    GridModel *model() const { return m_model; }

    void setColumnHeading(int column, const QString &caption);   // 1-based
    void setColumnVisible(int column, bool visible);              // 1-based
    void setCellEditor(int column, CellEditor editor);            // 1-based
    const CellEditor *cellEditor(int column) const;

    // Entering the grid: editable (with a blank line when empty) in modes 1
    // and 3, read-only otherwise; back to the cell last visited, by its place
    // in the visible part (not when a click enters: the click picks the line).
    void enterGrid(bool restoreCell = true);
    // The mode and mask alone, as the focus comes back from another window
    // (a message box): the line and the cell stay.
    void applyEntryMode();
    // The line operations of the three buttons; nothing outside modes 1 and 3.
    void insertLine();
    void deleteLine();
    void copyLine();
    // A blank line at the end (moving below the last line while editing).
    void appendLine();
    // Redraws from the cursor.
    void refresh();
    // Numbers line_no (else a numeric no) 1, 2, 3 ... in the view's order.
    static void renumber(db::Cursor &cursor);
    static int lineNumberColumn(const db::Cursor &cursor);

    // Entering `column` of a line whose line_no is still 0 while `allowed()`
    // holds (adding or editing) numbers it by its row; `lines` gives the
    // cursor numbered (the grid's own when not given).
    void numberLinesOnEntry(std::function<bool()> allowed, int column = 1, std::function<db::Cursor *()> lines = {});

    // Per-cell checks and events (rows and columns 1-based).
    std::function<bool(int row, int column, const QVariant &value)> cellValid;
    // The column Tab moves to from `column`, on the same line; 0: the next one.
    std::function<int(int column)> tabTo;
signals:
    void cellEntered(int row, int column);
    void cellLeft(int row, int column);
    void cellRightClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    void rowColChanged(int row, int column);

private:
    friend class BrowseGrid;
    bool buttonsAllowed() const;
    // The view when a line operation may run on its current line.
    db::Cursor *lineCursor() const;
    void rebuild(const std::function<void(QList<QList<QVariant>> &rows)> &change, int current);
    void currentMoved(const QModelIndex &now, const QModelIndex &before);
    void focusLine(int row);
    int topVisibleRow() const;
    int visibleRowCount() const;
    void syncCursor();

    db::DataSession *m_session = nullptr;
    const StdForms *m_watched = nullptr;
    db::Cursor *m_direct = nullptr;
    GridRows *m_rows = nullptr;
    GridModel *m_model;
    std::map<int, CellEditor> m_editors;
};

// The heading of the column that shows `field` of `view` in a grid inside
// `within`; empty when no grid shows it.
QString columnHeading(const QWidget &within, const db::Cursor &view, const QString &field);

} // namespace qevra::ui
