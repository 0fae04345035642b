#pragma once
// The rows of an attendance import, held in a spool file of ours in the
// temporary folder and removed with them: records of one size, the date, the
// employee and the shift as text of their width, the 33 numbers as whole
// units of their WKDITEM scale. What is held in memory is a page of rows,
// whatever their number.
//
//   AttendanceRows rows(*db.tableDef(u"WKDITEM"), run().tempFolder());
//   if (!rows.append(values)) msgbox(u"W"_s + rows.error().chinese);   // columns() order
//   rows.value(i, rows.columnIndex(u"workday"));
//   rows.setValue(i, c, v);                                            // an edit, written back
//
// Values are brought to their column as a cursor brings them; a number that
// does not fit is refused, the rows unchanged. The file is made with the
// first row; a write or a read back that fails sets error() for good.
#include "database/tabledef.h"
#include "output/files/problems.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace qevra::exchange {

class AttendanceRows {
public:
    // The layout's fields as `wkditem` has them (the name left out).
    AttendanceRows(const db::TableDef &wkditem, QString folder);
    ~AttendanceRows();
    AttendanceRows(const AttendanceRows &) = delete;
    AttendanceRows &operator=(const AttendanceRows &) = delete;

    const QList<db::Column> &columns() const { return m_columns; }
    int columnIndex(QStringView name) const;
    int count() const { return m_count; }
    // Bytes a row takes in the file.
    int recordBytes() const { return m_recordBytes; }

    // A row of columns().size() values at the end; a blank one (empty date,
    // blank texts, zeros). False when a value does not fit or the file fails.
    bool append(const QVariantList &values);
    bool appendBlank();
    // The rows appended so far on disk: false when the file fails.
    bool flush();

    // A row's values, or one of them (an invalid QVariant when it cannot be read).
    bool read(int row, QVariantList *values) const;
    QVariant value(int row, int column) const;
    // A value into a row's field, written back at once; false when it does
    // not fit its column (nothing written) or the file fails.
    bool setValue(int row, int column, const QVariant &value);

    bool ok() const { return m_error.isEmpty(); }
    const files::Reason &error() const { return m_error; }
    // The spool's path, empty before the first row.
    QString path() const;

private:
    struct Slot {
        int offset = 0;
        int bytes = 0;
    };
    bool pack(const QVariantList &values, char *record) const;
    QVariant unpack(const char *record, int column) const;
    bool ensureFile();
    bool writeAt(qint64 offset, const char *data, qint64 bytes);
    // A row's bytes: from the page (read for `paged` access and for rows
    // read in their order), else alone.
    const char *record(int row, bool paged) const;
    bool failWrite();
    bool failRead() const;

    QList<db::Column> m_columns;
    QList<Slot> m_slots;
    int m_recordBytes = 0;
    QString m_folder;
    class File;
    std::unique_ptr<File> m_file;
    int m_count = 0;
    QByteArray m_pending;   // rows appended, not yet written
    int m_written = 0;      // rows in the file
    // The page of rows last read, and the row last read alone.
    mutable QByteArray m_page, m_one;
    mutable int m_pageFirst = -1, m_pageRows = 0, m_oneRow = -1;
    mutable files::Reason m_error;
};

} // namespace qevra::exchange
