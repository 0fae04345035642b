#pragma once
// A table-layer cursor seen as the rows of a report, in the cursor's order.
#include "database/cursor.h"
#include "output/rows.h"

namespace qevra::output {

class CursorRows : public RowSource {
public:
    explicit CursorRows(const db::Cursor &cursor) : m_cursor(cursor) {}
    QStringList fieldNames() const override;
    int rowCount() const override { return m_cursor.rowCount(); }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;
    QString alias() const override { return m_cursor.alias; }

private:
    const db::Cursor &m_cursor;
};

} // namespace qevra::output
