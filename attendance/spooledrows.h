#pragma once
// Report rows made once, in print order, and written as they come to a
// spool file beside the program's temporary files; read back as the report
// asks for them (its count, then its pages), the row asked and the one
// before it held, an earlier row read again from the start: a report's
// rows in bounded memory, the selection read once.
//
//   auto rows = std::make_shared<SpooledRows>(columns);
//   rows->append(values);                 // each row, in order
//   if (!rows->finish()) ... rows->error();
//   rows->value(0, u"salesno"_s);
//
// The values keep their types (Decimal with its scale, dates, texts, null).
#include "database/tabledef.h"
#include "output/streamedrows.h"

#include <QList>
#include <QVariant>

#include <memory>

class QDataStream;
class QTemporaryFile;

namespace qevra::attendance {

// Of two columns of one name, a name finds the first.
class SpooledRows final : public output::StreamedRows {
public:
    explicit SpooledRows(QList<db::Column> columns);
    ~SpooledRows() override;
    SpooledRows(const SpooledRows &) = delete;
    SpooledRows &operator=(const SpooledRows &) = delete;

    const QList<db::Column> &columns() const { return m_columns; }
    int columnIndex(QStringView name) const { return fieldIndex(name); }
    // Appends a row of columns().size() values; the rows end with finish().
    void append(const QList<QVariant> &values);
    // False when the spool could not be written (then error()).
    bool finish();
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    QList<db::Column> m_columns;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QDataStream> m_out;
    int m_count = 0;
    bool m_finished = false;
    QString m_error;
    mutable std::unique_ptr<QDataStream> m_in;

    void restart() const override;
    bool next(QVariantList *values) const override;
    void end() const override { m_in.reset(); }
};

} // namespace qevra::attendance
