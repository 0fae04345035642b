#pragma once
// A table model over a cursor for the grids. The cursor is not owned and
// must outlive the model; call refresh() after the cursor changed under it
// (re-read, revert, rows appended or deleted elsewhere).
// Display text: numbers at their scale, dates in the date mode, logicals
// as "T"/"F"; edit values are the typed values of the cursor.
#include "database/cursor.h"
#include "runtime/datetext.h"
#include <QAbstractTableModel>

namespace qevra::db {

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(Cursor *cursor, QObject *parent = nullptr);

    void setCursor(Cursor *cursor);
    Cursor *cursor() const { return m_cursor; }
    void setDateMode(datetext::Mode mode) { m_mode = mode; }
    datetext::Mode dateMode() const { return m_mode; }
    // A value of column c as a cell shows it.
    static QVariant displayValue(const Column &c, const QVariant &v, datetext::Mode mode);
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Cursor *m_cursor;
    datetext::Mode m_mode = datetext::Mode::TaiwanEra;
};

} // namespace qevra::db
