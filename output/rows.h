#pragma once
// The work table as the report output sees it: named-value rows in order.
#include "runtime/caseindex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qevra::output {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // The value of a field in a row; an invalid QVariant when the field is unknown.
    virtual QVariant value(int row, const QString &field) const = 0;
    virtual bool hasField(const QString &field) const;
    // The name scripts know the work table by (its alias); empty when it has none.
    virtual QString alias() const { return {}; }
};

// Rows held in memory; field names are matched without regard to case.
class RowList : public RowSource {
public:
    RowList() = default;
    explicit RowList(QStringList fields) { setFields(std::move(fields)); }
    void setFields(QStringList fields);
    void append(QVariantList values);
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;
    int fieldIndex(const QString &field) const;
    const QVariantList &row(int i) const { return m_rows.at(i); }
    QString alias() const override { return m_alias; }
    void setAlias(const QString &alias) { m_alias = alias; }

private:
    QStringList m_fields;
    CaseIndex m_index;   // name (trimmed) -> column
    QList<QVariantList> m_rows;
    QString m_alias;
};

// Reads a CSV file (first line the field names, UTF-8 or CP950 text) into rows.
// Values stay text (numbers are read by the pictures and sums that use
// them), except ISO dates (2023-05-01), which become dates.
bool readCsv(const QString &path, RowList *rows, QString *error);
// Reads a table file (.dbf with its memo file) into rows; rows marked as
// deleted are left out.
bool readTableFile(const QString &path, RowList *rows, QString *error);

} // namespace qevra::output
