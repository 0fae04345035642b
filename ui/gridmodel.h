#pragma once
// The grid model of the pick grids and the detail-lines grids: the table
// layer's cursor model narrowed to the columns a window shows, in its order,
// with its headings and its edit mask. Instead of a cursor it can draw from
// GridRows, rows made on demand.
#include "database/cursormodel.h"

#include <QHash>
#include <QString>

namespace qevra::ui {

// Rows a grid draws instead of a cursor's, for a long list held elsewhere
// (compactly): the grid asks only for the rows in view, and a typed value
// goes to setValue, which keeps it beside the rows.
class GridRows {
public:
    virtual ~GridRows() = default;
    virtual const QList<db::Column> &columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // A typed value, cut to its column as a cursor cuts it; false when it
    // does not fit.
    virtual bool setValue(int row, int field, const QVariant &value) = 0;
    // A blank row at the end (the grid moved below its last line while editing).
    virtual void appendBlank() = 0;
    // The row's id (the grid's pnowrecno).
    virtual qint64 recno(int row) const { return row + 1; }

    int columnIndex(QStringView name) const;
    // The current row, as a cursor's position: the grid's current line.
    int position() const { return m_position; }
    void setPosition(int row) { m_position = row; }

private:
    int m_position = 0;
};

struct GridColumn {
    QString field;
    QString heading;
};

class GridModel : public db::CursorModel {
    Q_OBJECT
public:
    GridModel(db::Cursor *cursor, QList<GridColumn> columns, QObject *parent = nullptr);

    void setCursor(db::Cursor *cursor);
    // Rows drawn instead of a cursor's (not owned); setCursor drops them.
    void setRows(GridRows *rows);
    // The rows' values changed: redrawn in place while their count is the
    // one drawn, else drawn anew.
    void rowsChanged();
    GridRows *rows() const { return m_rows; }
    // The field a grid column shows (its cursor's or its rows'), nullptr when none.
    const db::Column *fieldColumn(int column) const;
    const QList<GridColumn> &gridColumns() const { return m_columns; }
    void setColumns(QList<GridColumn> columns);
    void setHeading(int column, const QString &heading);
    // The cursor's field index of a grid column, -1 when the field is missing.
    int fieldIndex(int column) const;
    // Whether grid column n (0-based) may be typed into: the mask (pbrowmark,
    // character n+1 "0" = read-only, beyond the mask editable) and `editable`.
    void setMask(const QString &mask) { m_mask = mask; }
    void setEditable(bool on);
    bool editable() const { return m_editable; }
    bool columnEditable(int column) const;
    // Logical fields as tick boxes (a click ticks or clears them while the
    // column may be typed into) instead of T and F.
    void setTickBoxes(bool on) { m_ticks = on; }
    bool tickBoxes() const { return m_ticks; }
    // Numbers of grid column n (0-based) shown with `decimals` places (a
    // column's picture); a value with more places is shown whole, so that
    // the text always reads back as the stored value.
    void setDecimals(int column, int decimals) { m_decimals.insert(column, decimals); }
    // The places of column n's picture, -1 when it has none.
    int decimals(int column) const { return m_decimals.value(column, -1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A tick box of grid row `row`, column `column` (0-based) was changed.
    void ticked(int row, int column, bool on);

private:
    bool tickColumn(int column) const;
    QModelIndex source(const QModelIndex &index) const;
    // A field of the cursor or the rows (index made by source()).
    QVariant field(const QModelIndex &s, int role) const;
    bool setField(const QModelIndex &s, const QVariant &value);
    void mapFields(const db::Cursor *c, const GridRows *rows);
    GridRows *m_rows = nullptr;
    int m_rowsDrawn = 0;   // the rows' count when last drawn anew
    QList<GridColumn> m_columns;
    QList<int> m_fields;
    QString m_mask;
    bool m_editable = false;
    bool m_ticks = false;
    QHash<int, int> m_decimals;
};

// A value as the boxes show it: dates in the run's date mode, numbers as written.
QString displayText(const QVariant &v);

} // namespace qevra::ui
