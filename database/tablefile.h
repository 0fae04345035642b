#pragma once
// Table files: the dBase-family exchange table (.dbf) with its memo file
// (.fpt, block-size header), text in code page 950. Stands alone: no database
// connection is needed to read or write one.
//
// Written: type 0x30, code page mark 0x78, memo blocks of 64 bytes; memo and
// picture fields hold their block number as ten digits, which office tools
// read. Read: the dBase III/IV and FoxPro variants as well, block numbers in
// four binary bytes or in digits, .fpt or .dbt memo files.
//
// Values of a row, in field order, by field type:
//   C  QString, trailing blanks removed       N  qevra::Decimal at the field's scale
//   D  QDate, invalid for the empty date       L  bool
//   I  int                                     M  QString (from the memo file)
//   G  QByteArray (from the memo file)
#include "database/catalogue.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QVariantList>

#include <memory>
#include <span>

namespace qevra::db {

// A failure, in both languages of the run; empty when there is none.
struct TableFileError {
    QString chinese;
    QString english;
    bool isEmpty() const { return chinese.isEmpty() && english.isEmpty(); }
    // The text in the language of the run.
    QString text() const;
};

struct TableFileField {
    QString name; // lower case
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;

    static TableFileField fromSpec(const FieldSpec &spec);
    bool operator==(const TableFileField &) const = default;
};
QList<TableFileField> tableFileFields(std::span<const FieldSpec> specs);

// Field names hold at most this many bytes in a table file; longer names are
// cut when written, and a cut name still matches its full name.
constexpr int kTableFileNameBytes = 10;
// Does a field name of a table file stand for the given field name?
bool tableFileNameMatches(QStringView fileName, QStringView fieldName);

// Index of the field of `fields` the name stands for (exact name first, then
// a cut name), -1 when none.
int findTableFileField(const QList<TableFileField> &fields, QStringView name);

struct TableFileRow {
    bool deleted = false;
    QVariantList values;
};

// The path a table file name stands for: "oaddr" is "oaddr.dbf".
QString tableFilePath(const QString &path);
// The memo file beside a table file, found without regard to letter case;
// for a file that does not exist yet, the .fpt name in the table file's case.
QString memoFilePath(const QString &tableFilePath);

class TableFileReader {
public:
    TableFileReader();
    ~TableFileReader();
    TableFileReader(const TableFileReader &) = delete;
    TableFileReader &operator=(const TableFileReader &) = delete;

    // Opens the file and checks its header and memo file; false with error().
    bool open(const QString &path);
    void close();
    bool isOpen() const;

    const QString &path() const { return m_path; }
    const QList<TableFileField> &fields() const { return m_fields; }
    int fieldIndex(QStringView name) const { return findTableFileField(m_fields, name); }
    // Rows in the file, deleted ones included.
    qint64 rowCount() const { return m_rowCount; }
    unsigned char typeByte() const { return m_type; }
    unsigned char codePageByte() const { return m_codePage; }

    // Reads row `index` (0-based); false with error() when it cannot be read.
    bool read(qint64 index, TableFileRow *row);
    // Reads the next row; false at the end (error() empty) or on a failure.
    bool next(TableFileRow *row);

    const TableFileError &error() const { return m_error; }

private:
    struct Memo;
    bool openFile(const QString &path);
    bool fail(const QString &chinese, const QString &english);
    bool decodeRow(const char *record, qint64 index, TableFileRow *row);
    bool readMemo(qint64 block, const TableFileField &field, qint64 rowIndex, QVariant *value);

    QString m_path;
    QFile m_file;
    std::unique_ptr<Memo> m_memo;
    QList<TableFileField> m_fields;
    QList<int> m_offsets;
    QList<int> m_widths; // as stored
    qint64 m_rowCount = 0;
    qint64 m_next = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    unsigned char m_type = 0;
    unsigned char m_codePage = 0;
    QByteArray m_record;
    TableFileError m_error;
};

// Writes a new table file; the files replace any earlier ones only when
// finish() succeeds.
class TableFileWriter {
public:
    static constexpr int kMemoBlockSize = 64;

    TableFileWriter();
    ~TableFileWriter();
    TableFileWriter(const TableFileWriter &) = delete;
    TableFileWriter &operator=(const TableFileWriter &) = delete;

    // Checks the fields and starts the file; false with error().
    bool create(const QString &path, const QList<TableFileField> &fields);
    bool create(const QString &path, std::span<const FieldSpec> fields)
    {
        return create(path, tableFileFields(fields));
    }
    // Adds a row (values in field order; a missing or null value is the
    // field's empty value). Text is cut to the width at a character boundary;
    // a number that does not fit its width is refused.
    bool append(const QVariantList &values, bool deleted = false);
    bool append(const TableFileRow &row) { return append(row.values, row.deleted); }
    // Completes the header and the memo file and puts both in place.
    bool finish();
    // Drops what was written; earlier files stay.
    void cancel();

    const QString &path() const { return m_path; }
    const QList<TableFileField> &fields() const { return m_fields; }
    qint64 rowCount() const { return m_rowCount; }
    const TableFileError &error() const { return m_error; }

private:
    bool fail(const QString &chinese, const QString &english);
    bool encodeValue(const TableFileField &field, const QVariant &value, char *out);
    bool writeMemo(const QByteArray &data, int kind, quint32 *block);

    QString m_path;
    QList<TableFileField> m_fields;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QSaveFile> m_memoFile;
    qint64 m_rowCount = 0;
    quint32 m_nextBlock = 0;
    int m_recordLength = 0;
    int m_headerLength = 0;
    QByteArray m_record;
    TableFileError m_error;
};

// Whole-file helpers.
struct TableFileContents {
    QList<TableFileField> fields;
    QList<TableFileRow> rows;
};
bool readTableFile(const QString &path, TableFileContents *out, TableFileError *error = nullptr);
bool writeTableFile(const QString &path, const QList<TableFileField> &fields,
                    const QList<TableFileRow> &rows, TableFileError *error = nullptr);

// The empty value of a field type (blank text, zero, empty date, false, empty memo).
QVariant emptyTableFileValue(const TableFileField &field);

} // namespace qevra::db
