#pragma once
// A table model over a cursor of the table layer: one row per visible row of
// the cursor, the columns chosen by field name. The current row of the grid
// and the cursor's current row follow each other through setCurrent/current.
#include "database/cursor.h"

#include <QAbstractTableModel>
#include <QString>

namespace qevra::ui {

struct GridColumn {
    QString field;
    QString heading;
};

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CursorModel(db::Cursor *cursor, QList<GridColumn> columns, QObject *parent = nullptr);

    db::Cursor *cursor() const { return m_cursor; }
    // A new cursor or the same one re-read: the rows are taken again.
    void setCursor(db::Cursor *cursor);
    void reload();
    const QList<GridColumn> &gridColumns() const { return m_columns; }
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value as the grid shows it (dates in the run's date mode).
    static QString displayText(const QVariant &v);

private:
    db::Cursor *m_cursor;
    QList<GridColumn> m_columns;
    QList<int> m_fields;
};

} // namespace qevra::ui
