#pragma once
// Rows of named fields that a site script or a formula works on: the
// caller's work cursors and buffered views, adapted to this interface.
#include "runtime/namedvalues.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace qevra::script {

class ScriptCursor {
public:
    virtual ~ScriptCursor() = default;

    // The name a script uses for it ("wkpitem_v"), matched without regard to case.
    virtual QString alias() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // 0-based current row; -1 before the first row, rowCount() past the last.
    virtual int position() const = 0;
    // Moves to the row, held within -1 .. rowCount().
    virtual void moveTo(int row) = 0;
    // The field of the current row; outside the rows, the field's empty value.
    virtual Value field(int index) const = 0;
    // False when the value is refused (no current row, wrong type, read only).
    virtual bool setField(int index, const Value &v) = 0;
    // Appends a blank row and makes it current.
    virtual bool appendRow() = 0;
    // Deletes the current row; the row after it becomes current.
    virtual bool deleteRow() = 0;

    int fieldIndex(QStringView name) const;
    bool atEnd() const { return position() >= rowCount(); }
};

// A cursor held in memory: typed fields, rows of values.
class MemoryCursor : public ScriptCursor {
public:
    using Field = QPair<QString, Value::Type>;
    MemoryCursor(QString alias, QList<Field> fields);

    QString alias() const override { return m_alias; }
    QStringList fieldNames() const override;
    int rowCount() const override { return int(m_rows.size()); }
    int position() const override { return m_pos; }
    void moveTo(int row) override { m_pos = std::clamp(row, -1, rowCount()); }
    Value field(int index) const override;
    bool setField(int index, const Value &v) override;
    bool appendRow() override;
    bool deleteRow() override;

    const QList<QList<Value>> &rows() const { return m_rows; }
    void appendRow(const QList<Value> &values);

private:
    QString m_alias;
    QList<Field> m_fields;
    QList<QList<Value>> m_rows;
    int m_pos = 0;
};

// The fields of a cursor's current row as a scope of formulas.
class CursorScope : public Scope {
public:
    explicit CursorScope(ScriptCursor *cursor) : m_cursor(cursor) {}
    int find(QStringView name) const override { return m_cursor->fieldIndex(name); }
    Value value(int slot) const override { return m_cursor->field(slot); }
    bool assign(int slot, const Value &v) override { return m_cursor->setField(slot, v); }

private:
    ScriptCursor *m_cursor;
};

} // namespace qevra::script
