#pragma once
#include <QHash>
// The grid model of the pick grids and the detail-lines grids: the table
// layer's cursor model narrowed to the columns a window shows, in its order,
// with its headings and its edit mask.
#include "database/cursormodel.h"

#include <QString>

namespace qevra::ui {

struct GridColumn {
    QString field;
    QString heading;
};

class GridModel : public db::CursorModel {
    Q_OBJECT
public:
    GridModel(db::Cursor *cursor, QList<GridColumn> columns, QObject *parent = nullptr);

    void setCursor(db::Cursor *cursor);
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
    void mapFields(const db::Cursor *c);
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
