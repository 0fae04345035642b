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

#include <functional>
#include <memory>
#include <vector>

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
    // The rows are not ok(): `error` tells why (a spool they came through failed).
    void fail(const QString &error);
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

// Rows put in the order of a key (its bytes, unsigned), rows of equal keys
// in the order they came, in bounded memory: runs of `runRows` rows (a few
// hundred unless the caller's rows are small) sorted in memory and spooled,
// merged a few runs at a time.
//
//   SpooledSort sort(columns);
//   sort.append(key, values);                                   // each row
//   sort.finish([&](QList<QVariant> &&row) { ...; return true; }); // in order
class SpooledSort {
public:
    using Step = std::function<bool(QList<QVariant> &&row)>;
    using KeyedStep = std::function<bool(const QByteArray &key, QList<QVariant> &&row)>;
    explicit SpooledSort(QList<db::Column> columns, size_t runRows = 512);
    ~SpooledSort();
    SpooledSort(const SpooledSort &) = delete;
    SpooledSort &operator=(const SpooledSort &) = delete;

    void append(QByteArray key, QList<QVariant> values);
    // Each row in order to `step`; false when a spool failed (error()) or
    // `step` returned false.
    bool finish(const Step &step);
    // The same, each row given with its key.
    bool finishKeyed(const KeyedStep &step);
    const QString &error() const { return m_error; }

private:
    struct Keyed {
        QByteArray key;
        QList<QVariant> values;
    };
    struct Run {
        std::unique_ptr<SpooledRows> rows;
        int level = 0;
    };
    QList<db::Column> m_columns; // the rows' and the key's
    size_t m_runRows;
    std::vector<Keyed> m_held;
    std::vector<Run> m_runs;
    QString m_error;

    bool spill();
    bool merge(size_t from, const Step &step);
};

} // namespace qevra::attendance
