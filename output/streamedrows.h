#pragma once
// Rows of a report read in order as the report asks for them, for batches
// too large to hold: the row asked and the one before it are kept, an
// earlier row reads them again from the start.
//
//   class Lines final : public StreamedRows {
//       void restart() const override { m_in.emplace(db, sql, params, columns); }
//       bool next(QVariantList *row) const override { ... one row from m_in ... }
//       void end() const override { m_in.reset(); }
//   };
#include "output/rows.h"
#include "runtime/caseindex.h"

namespace qevra::output {

class StreamedRows : public RowSource {
public:
    // Which of two fields of one name a name finds.
    enum class SameName { Last, First };
    // `count` rows of `fields`, counted by the caller beforehand (or set
    // once known, setCount).
    StreamedRows(QStringList fields, int count, SameName same = SameName::Last);
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_count; }
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;
    // The place of a field (blanks around the name ignored); -1 if none.
    int fieldIndex(QStringView field) const { return m_index.find(field.trimmed()); }
    // A row's values, in field order; null past the last row or when the read failed.
    const QVariantList *row(int i) const;

protected:
    void setCount(int count) { m_count = count; }
    // A read from the first row (the one before has ended); the next row
    // (false at the end or when the read failed); the read ends.
    virtual void restart() const = 0;
    virtual bool next(QVariantList *row) const = 0;
    virtual void end() const = 0;

private:
    QStringList m_fields;
    CaseIndex m_index;
    int m_count;
    mutable bool m_reading = false;
    mutable int m_at = -1;   // the row in m_row
    mutable QVariantList m_row, m_before;
};

} // namespace qevra::output
