/*
 * Shows a cursor or a set of rows as an editable grid, with buttons that insert, delete and copy
 * lines. The source goes into one GridModel; refresh() draws it anew and puts the current cell
 * back. When the current cell moves, currentMoved() takes the source's position along, so the line
 * commands work on the line the user sees as current. A typed value passes the cell delegate's
 * checks before it reaches the model. Inserting and deleting go through rebuild(), while copying
 * appends at the end. Model indexes count from 0; rows and columns in callbacks and signals count
 * from 1.
 */
#include "ui/xbrowse.h"

#include "database/session.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "ui/binding.h"
#include "ui/buttonpictures.h"
#include "ui/conventions.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace qevra::ui {

namespace {

// Cell editors: plain text, an editable list, or a lookup key box; the
// window's cell check decides whether a value is taken.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(XBrowse *owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const CellEditor *e = m_owner->cellEditor(index.column() + 1);
        QWidget *editor = nullptr;
        if (e && e->kind == CellEditor::Kind::Combo) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // The item shows its caption and carries its code as data. A missing caption falls
            // back on the code: items 1, 2 with the one caption Yes show Yes and 2.
            for (int i = 0; i < e->items.size(); ++i)
                combo->addItem(e->shown.value(i, e->items[i]), e->items[i]);
            editor = combo;
        } else if (e && e->kind == CellEditor::Kind::Key) {
            auto *key = new BGetKey(parent);
            key->props.pshowform = e->pshowform;
            key->props.pshowselect = e->pshowselect;
            key->props.pshowkey = e->pshowkey;
            // The check belongs to setModelData(), which asks valid() and leaves the cell's old
            // value when it fails.
            key->checkOnLeave = false;
            editor = key;
        } else if (const db::Column *c = column(index); c && c->type == db::FieldType::Date) {
            // The date boxes' entry: typed as shown in the run's date mode.
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            FieldBinder::limitEntry(line, *c);
            InputConventions::install(line, InputConventions::NoEntryRule);
            editor = line;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            InputConventions::install(editor, InputConventions::NoEntryRule);
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The cell's value is looked up as a code among the item data; a value outside the
            // list is put in as plain text, so opening the editor does not lose it.
            const int at = combo->findData(index.data(Qt::DisplayRole).toString());
            if (at >= 0)
                combo->setCurrentIndex(at);
            else
                combo->setCurrentText(index.data(Qt::DisplayRole).toString());
            // The key that opened the list replaces what it shows, as in a text
            // cell; Return alone keeps it (the completion follows the text shown).
            if (QLineEdit *line = combo->lineEdit()) {
                line->selectAll();
                if (QCompleter *completer = combo->completer())
                    completer->setCompletionPrefix(line->text());
            }
        }
        else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const db::Column *c = column(index);
            const bool date = c && c->type == db::FieldType::Date;
            // An empty date is an empty box, so that the first key starts the date.
            line->setText(date ? ui::displayText(index.data(Qt::EditRole)) : index.data(Qt::DisplayRole).toString());
            if (date)
                line->selectAll();
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QVariant value;
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A chosen item stores its code; a typed text is taken as typed.
            const int at = combo->currentIndex();
            // The index can still point at the item chosen before while the text has been edited,
            // so the two are compared: item Yes with code 1 stores 1, but Yes typed over to Yet
            // stores Yet.
            value = at >= 0 && combo->itemText(at) == combo->currentText() ? combo->itemData(at) : QVariant(combo->currentText());
        }
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            value = line->text();
        else
            return QStyledItemDelegate::setModelData(editor, model, index);
        if (const db::Column *c = column(index); c && c->type == db::FieldType::Date) {
            // A blank cell stays the empty date; a text that is no date is refused.
            value = FieldBinder::fromText(*c, value.toString());
            if (!value.isValid()) {
                errorBox(QStringLiteral("輸入的資料格式不正確:") + editorText(editor),
                         QStringLiteral("The value is not valid: ") + editorText(editor));
                return refused(editor);
            }
            // The same date again ends here, before cellValid runs and before anything is written.
            if (db::sameValue(*c, value, index.data(Qt::EditRole)))
                return;
        }
        if (auto *key = qobject_cast<BGetKey *>(editor); key && !key->valid())
            return refused(editor);
        if (m_owner->cellValid && !m_owner->cellValid(index.row() + 1, index.column() + 1, value))
            return refused(editor);
        model->setData(index, value, Qt::EditRole);
    }

private:
    // A refused value's box took the focus from the editor, which closes: the
    // focus comes back to the grid, on the same cell, not to the next control.
    void refused(QWidget *editor) const
    {
        if (!editor->hasFocus())
            m_owner->Grid1->setFocus(Qt::OtherFocusReason);
    }
    // The cursor column a grid cell shows, nullptr when none.
    const db::Column *column(const QModelIndex &index) const
    {
        const GridModel *m = m_owner->model();
        return m ? m->fieldColumn(index.column()) : nullptr;
    }
    static QString editorText(QWidget *editor)
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        return line ? line->text().trimmed() : QString();
    }

    XBrowse *m_owner;
};

bool numericField(const db::Cursor &c, const char *name)
{
    const int i = c.columnIndex(QString::fromLatin1(name));
    return i >= 0 && c.columns()[i].type == db::FieldType::Numeric;
}

} // namespace

// ------------------------------------------------------------------ grid

BrowseGrid::BrowseGrid(XBrowse *owner) : QTableView(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("Grid1"));
    InputConventions::install(this, InputConventions::NoEntryRule);
}

void BrowseGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // A click chooses the line itself: the mode and mask apply, the current line stays.
    // Back from another window only the mode and mask apply: the grid may have
    // been given the focus while a box was up, and never entered.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        m_owner->applyEntryMode();
    else
        m_owner->enterGrid(event->reason() != Qt::MouseFocusReason);
}

void BrowseGrid::keyPressEvent(QKeyEvent *event)
{
    // Moving below the last line adds a blank one while editing.
    if (event->key() == Qt::Key_Down && m_owner->model()->editable() && model()
        && currentIndex().row() == model()->rowCount() - 1) {
        // An empty grid passes the test too: the current row is -1 and so is rowCount() - 1, so
        // Down adds the first line, and the column -1 is raised to 0 below. The column is read
        // first because appendLine() refreshes the grid and may move the current cell.
        const int col = currentIndex().column();
        m_owner->appendLine();
        setCurrentIndex(model()->index(model()->rowCount() - 1, std::max(0, col)));
        return;
    }
    QTableView::keyPressEvent(event);
}

void BrowseGrid::keyboardSearch(const QString &search)
{
    if (m_owner->seeksByTyping)
        QTableView::keyboardSearch(search);
}

QModelIndex BrowseGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // tabTo speaks in columns from 1: on index 1 it is asked about column 2, and an answer of 4
    // moves to index 3. An answer below 1 or beyond the last column leaves the usual move.
    const QModelIndex at = currentIndex();
    if (action == MoveNext && at.isValid() && m_owner->tabTo)
        if (const int to = m_owner->tabTo(at.column() + 1); to > 0 && to <= model()->columnCount())
            return model()->index(at.row(), to - 1);
    return QTableView::moveCursor(action, modifiers);
}

void BrowseGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        emit m_owner->cellRightClicked(at.row() + 1, at.column() + 1);
}

void BrowseGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex at = currentIndex();
    if (at.isValid())
        emit m_owner->cellDoubleClicked(at.row() + 1, at.column() + 1);
}

// ------------------------------------------------------------------ xbrowse

XBrowse::XBrowse(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xbrowse1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Grid1 = new BrowseGrid(this);
    Grid1->verticalHeader()->setDefaultSectionSize(25);
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setFixedWidth(14);
    Grid1->horizontalHeader()->setFixedHeight(25);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
    Grid1->setItemDelegate(new CellDelegate(this));
    m_model = new GridModel(nullptr, {}, this);
    Grid1->setModel(m_model);
    lay->addWidget(Grid1, 1);

    auto *buttons = new QVBoxLayout;
    auto make = [&](const char *name, const char *picture, const QString &zh, const QString &en) {
        auto *b = new SCmdBtn(QString(), this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(buttonPicture(QLatin1String(picture)));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(tx(zh, en));
        buttons->addWidget(b);
        return b;
    };
    Scmdbtn1 = make("Scmdbtn1", "kvinst.bmp", QStringLiteral("插入一行"), QStringLiteral("Insert a row"));
    Scmdbtn2 = make("Scmdbtn2", "kvcutter.bmp", QStringLiteral("刪除一行"), QStringLiteral("Delete a row"));
    Scmdbtn3 = make("Scmdbtn3", "kvcopy.bmp", QStringLiteral("覆製一行"), QStringLiteral("Copy a row"));
    buttons->addStretch(1);
    lay->addLayout(buttons);
    connect(Scmdbtn1, &QPushButton::clicked, this, &XBrowse::insertLine);
    connect(Scmdbtn2, &QPushButton::clicked, this, &XBrowse::deleteLine);
    connect(Scmdbtn3, &QPushButton::clicked, this, &XBrowse::copyLine);
    // Connected after setModel(), which gives the view a new selection model. Later sources go
    // into the same GridModel, so the connection lasts.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &XBrowse::currentMoved);
}

void XBrowse::setSource(db::DataSession *session, const QString &alias, QList<GridColumn> columns)
{
    m_session = session;
    // Setting a session source drops a direct cursor and rows, which cursor() would otherwise
    // prefer.
    m_direct = nullptr;
    m_rows = nullptr;
    pbrowselect = alias;
    m_model->setColumns(std::move(columns));
    refresh();
    StdForms *f = StdForms::of(this);
    // m_watched keeps a repeated setSource() from connecting the same window twice, which would
    // refresh twice on each signal.
    if (f && f != m_watched) {
        m_watched = f;
        connect(f, &StdForms::refreshed, this, &XBrowse::refresh);
        // Leaving the adding or editing mode ends the typing at once.
        connect(f, &StdForms::modeChanged, this, [this](int mode) {
            m_model->setMask(pbrowmark);
            m_model->setEditable(mode == 1 || mode == 3);
        });
    }
}

void XBrowse::setCursor(db::Cursor *cursor)
{
    m_direct = cursor;
    m_rows = nullptr;
    refresh();
}

void XBrowse::setRows(GridRows *rows)
{
    m_direct = nullptr;
    m_rows = rows;
    m_model->setRows(rows);   // drawn anew, though they be the same rows
    refresh();
}

db::Cursor *XBrowse::cursor() const
{
    // Rows come before a direct cursor, and that before the session's alias. With rows the answer
    // is null, so insertLine(), deleteLine() and copyLine() do nothing there. The alias is looked
    // up at each call and not kept, so a cursor made anew under it is found.
    if (m_rows)
        return nullptr;
    if (m_direct)
        return m_direct;
    return m_session ? m_session->cursor(pbrowselect.trimmed().toLower()) : nullptr;
}

void XBrowse::setColumnHeading(int column, const QString &caption) { m_model->setHeading(column - 1, caption); }

void XBrowse::setColumnVisible(int column, bool visible) { Grid1->setColumnHidden(column - 1, !visible); }

void XBrowse::setCellEditor(int column, CellEditor editor) { m_editors[column] = std::move(editor); }

const CellEditor *XBrowse::cellEditor(int column) const
{
    const auto it = m_editors.find(column);
    return it == m_editors.end() ? nullptr : &it->second;
}

void XBrowse::numberLinesOnEntry(std::function<bool()> allowed, int column, std::function<db::Cursor *()> lines)
{
    connect(this, &XBrowse::cellEntered, this, [this, allowed = std::move(allowed), column, lines = std::move(lines)](int row, int entered) {
        // currentMoved() has already put the grid's cursor on the entered line when this runs.
        // Only a zero line_no is filled: entering row 3 writes 3. That test also ends the round if
        // refresh() enters the cell again, since the number is then no longer zero.
        db::Cursor *c = lines ? lines() : cursor();
        if (entered != column || !allowed() || !c || c->eof() || !Decimal::fromVariant(c->value(u"line_no")).isZero())
            return;
        c->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
        refresh();
    });
}

void XBrowse::refresh()
{
    if (m_rows) {
        // The position is read before the model is touched: a redraw can move the current cell,
        // and currentMoved() would move the position with it.
        const int row = m_rows->position();
        if (m_model->rows() == m_rows)
            m_model->rowsChanged();
        else
            m_model->setRows(m_rows);
        if (row >= 0 && row < m_model->rowCount())
            Grid1->setCurrentIndex(m_model->index(row, std::max(0, pactivecol - 1)));
        return;
    }
    db::Cursor *c = cursor();
    const int row = c && !c->eof() ? c->position() : -1;
    m_model->setCursor(c);
    if (row >= 0 && row < m_model->rowCount())
        Grid1->setCurrentIndex(m_model->index(row, std::max(0, pactivecol - 1)));
}

bool XBrowse::buttonsAllowed() const
{
    const StdForms *f = StdForms::of(this);
    return !f || f->entryAllowed();
}

void XBrowse::applyEntryMode()
{
    m_model->setMask(pbrowmark);
    m_model->setEditable(buttonsAllowed() && (cursor() || m_rows));
}

void XBrowse::enterGrid(bool restoreCell)
{
    db::Cursor *c = cursor();
    const bool editing = buttonsAllowed();
    applyEntryMode();
    // An empty source gets its first blank line when the grid is entered for editing, so there is
    // a cell to type in.
    if (editing && (c ? c->rowCount() == 0 : m_rows && m_rows->rowCount() == 0))
        appendLine();
    if (!restoreCell || m_model->rowCount() == 0)
        return;
    // Back to the cell last visited: pactiverow and pactivecol count from the
    // visible part of the grid. A current line in view is the one last
    // visited (the grid may have scrolled since), so it stays.
    const QModelIndex now = Grid1->currentIndex();
    const int top = topVisibleRow();
    const int visible = visibleRowCount();
    int row = top + std::clamp(pactiverow - 1, 0, std::max(0, visible - 1));
    if (now.isValid() && now.row() >= top && now.row() < top + visible)
        row = now.row();
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const int col = std::clamp(pactivecol - 1, 0, std::max(0, m_model->columnCount() - 1));
    Grid1->setCurrentIndex(m_model->index(row, col));
}

int XBrowse::topVisibleRow() const
{
    const int top = Grid1->rowAt(0);
    return top < 0 ? 0 : top;
}

int XBrowse::visibleRowCount() const
{
    const int top = topVisibleRow();
    // When the lines do not fill the viewport, rowAt() gives -1 and the last line is the bottom: 5
    // lines from row 0 give 4 - 0 + 1 = 5, an empty grid -1 - 0 + 1 = 0.
    const int bottom = Grid1->rowAt(Grid1->viewport()->height() - 1);
    return (bottom < 0 ? m_model->rowCount() - 1 : bottom) - top + 1;
}

void XBrowse::appendLine()
{
    if (m_rows) {
        m_rows->appendBlank();
        m_rows->setPosition(m_rows->rowCount() - 1);
        refresh();
        return;
    }
    db::Cursor *c = cursor();
    if (!c)
        return;
    c->appendBlank();
    refresh();
}

void XBrowse::currentMoved(const QModelIndex &now, const QModelIndex &before)
{
    // cellLeft goes out before syncCursor() moves the source to the new line; cellEntered comes
    // after it, so its listeners find the source on the line entered. A move to no cell ends after
    // cellLeft, with the position untouched.
    if (before.isValid())
        emit cellLeft(before.row() + 1, before.column() + 1);
    if (!now.isValid())
        return;
    pactiverow = now.row() - topVisibleRow() + 1;
    pactivecol = now.column() + 1;
    syncCursor();
    emit cellEntered(now.row() + 1, now.column() + 1);
    emit rowColChanged(now.row() + 1, now.column() + 1);
}

void XBrowse::syncCursor()
{
    const QModelIndex now = Grid1->currentIndex();
    if (m_rows && now.isValid()) {
        m_rows->setPosition(now.row());
        pnowrecno = m_rows->recno(now.row());
        return;
    }
    db::Cursor *c = cursor();
    if (!c || !now.isValid())
        return;
    c->goTo(now.row());
    pnowrecno = c->recno();
}

int XBrowse::lineNumberColumn(const db::Cursor &c)
{
    // line_no wins over no where a cursor has both as numeric fields; -1 tells the callers to
    // number nothing.
    if (numericField(c, "line_no"))
        return c.columnIndex(u"line_no");
    if (numericField(c, "no"))
        return c.columnIndex(u"no");
    return -1;
}

void XBrowse::renumber(db::Cursor &c)
{
    const int col = lineNumberColumn(c);
    if (col < 0)
        return;
    const int keep = c.position();
    for (int i = 0; i < c.rowCount(); ++i) {
        c.goTo(i);
        // Only a wrong number is written, so lines already right stay untouched: 1, 2, 4 changes
        // the third line alone, to 3.
        if (Decimal::fromVariant(c.value(col)) != Decimal(i + 1))
            c.setValue(col, QVariant::fromValue(Decimal(i + 1)));
    }
    c.goTo(keep);
}

// The lines are rebuilt in their new order: the rows shown before become
// deleted rows and every line shown is a new row, so the save replaces
// them as a whole.
void XBrowse::rebuild(const std::function<void(QList<QList<QVariant>> &rows)> &change, int current)
{
    db::Cursor *c = cursor();
    QList<QList<QVariant>> rows;
    // The values are copied out first, because the loop below deletes the lines they come from.
    // rowIndex() leads from the shown order to the stored row.
    for (int i = 0; i < c->rowCount(); ++i)
        rows << c->rows()[size_t(c->rowIndex(i))].values;
    change(rows);
    c->first();
    while (c->rowCount() > 0 && c->markDeleted()) {
    }
    for (const QList<QVariant> &values : rows) {
        c->appendBlank();
        for (int f = 0; f < values.size(); ++f)
            c->setValue(f, values[f]);
    }
    if (c->rowCount() > 0)
        c->goTo(std::clamp(current, 0, c->rowCount() - 1));
    refresh();
    // With no line left only the focus moves. If the grid gains it by this, enterGrid() gives the
    // empty grid a blank line while entry is allowed.
    focusLine(c->rowCount() > 0 ? c->position() : -1);
}

// The focus to the first column of a line; entering the grid must not pick
// another line on the way.
void XBrowse::focusLine(int row)
{
    // The focus comes first because enterGrid() may set a current cell of its own; the index set
    // afterwards has the last word.
    Grid1->setFocus(Qt::OtherFocusReason);
    if (row >= 0 && row < m_model->rowCount())
        Grid1->setCurrentIndex(m_model->index(row, 0));
}

db::Cursor *XBrowse::lineCursor() const
{
    db::Cursor *c = cursor();
    return buttonsAllowed() && c && !c->eof() && c->rowCount() > 0 ? c : nullptr;
}

namespace {
void numberRows(QList<QList<QVariant>> &rows, int column)
{
    for (int i = 0; column >= 0 && i < rows.size(); ++i)
        rows[i][column] = QVariant::fromValue(Decimal(i + 1));
}
} // namespace

void XBrowse::insertLine()
{
    // An empty grid takes its first line from the button too.
    if (db::Cursor *empty = cursor(); empty && buttonsAllowed() && empty->rowCount() == 0) {
        // lineCursor() gives null for a cursor without lines, so this case is served before it is
        // asked.
        empty->appendBlank();
        renumber(*empty);
        refresh();
        focusLine(0);
        return;
    }
    db::Cursor *c = lineCursor();
    if (!c)
        return;
    // The new line goes below the current one: from position 2, k is 3, the blank is inserted at
    // index 3 and becomes current.
    const int k = c->position() + 1;
    rebuild(
        [&](QList<QList<QVariant>> &rows) {
            // One empty value for each column, so the blank row is as long as the others;
            // numberRows() and rebuild() index it by column.
            QList<QVariant> blank;
            for (const db::Column &col : c->columns())
                blank << db::emptyValue(col);
            rows.insert(k, blank);
            numberRows(rows, lineNumberColumn(*c));
        },
        k);
}

void XBrowse::deleteLine()
{
    db::Cursor *c = lineCursor();
    if (!c)
        return;
    // k counts from 1. On position 3 it is 4: index 3 is removed and the line above, k - 2 = 2,
    // becomes current. On the first line k - 2 is -1, raised to 0.
    const int k = c->position() + 1;
    rebuild(
        [&](QList<QList<QVariant>> &rows) {
            rows.removeAt(k - 1);
            // With another mark the gaps stay: deleting the second of 1, 2, 3 leaves 1, 3.
            if (getmark(26, 1) == u"0")
                numberRows(rows, lineNumberColumn(*c));
        },
        std::max(0, k - 2));
}

void XBrowse::copyLine()
{
    db::Cursor *c = lineCursor();
    if (!c)
        return;
    // Taken as a copy before appendBlank() changes the rows. Memo fields are skipped below and
    // stay as appendBlank() left them.
    const QList<QVariant> values = c->rows()[size_t(c->rowIndex(c->position()))].values;
    c->appendBlank();
    for (int f = 0; f < values.size(); ++f)
        if (c->columns()[f].type != db::FieldType::Memo)
            c->setValue(f, values[f]);
    // The new line brought along the number of the line it was copied from; added to 5 lines, it
    // gets 6 here. This runs whatever getmark(26, 1) says and corrects the other lines too.
    renumber(*c);
    refresh();
    focusLine(c->position());
}

QString columnHeading(const QWidget &within, const db::Cursor &view, const QString &field)
{
    // Grids are matched by the cursor's address, so view must be the very object on show; a grid
    // fed with rows has a null cursor and never matches. The first matching grid that has the
    // field, whatever its case, gives the heading.
    for (const XBrowse *grid : within.findChildren<XBrowse *>())
        if (grid->cursor() == &view)
            for (const GridColumn &c : grid->model()->gridColumns())
                if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                    return c.heading;
    return {};
}

} // namespace qevra::ui
