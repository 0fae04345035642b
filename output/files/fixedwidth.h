#pragma once
// Fixed-width records in code page 950: a layout is a list of fields, each with
// its width in CP950 bytes and its kind; positions follow from the order, and a
// stated start position is checked, so a field list copied from a byte table
// catches a shifted field.
//
//   const RecordLayout detail("bank7", 75, {
//       fw::literal("1797", 1), fw::blanks(10, 5), fw::text("account", 11, 15).required(),
//       fw::text("idno", 10, 26), fw::literal("0", 36), fw::whole("amount", 13, 37).summed(),
//       fw::literal("00", 50), ...});
//   FixedFile file{detail};
//   WriteResult r;
//   if (!writeFixedWidth(path, file, context, records, &r)) show(r.problems or r.error);
//
// Writing validates every record before a byte is written: a negative amount,
// a number too wide for its field, text CP950 cannot encode or a caller's check
// refuses the whole file with the list of problems; a number is never cut or
// written as a complement. The file is written beside its target and moved
// over it when complete. Lines end with CR LF; no end-of-file byte.
#include "output/files/problems.h"
#include "runtime/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
class QFileDevice;
#include <functional>
#include <memory>
#include <optional>

namespace qevra::files {

enum class FieldKind {
    Text,       // left or right aligned, blank- (or zero-) filled, cut at a character boundary
    FullWidth,  // trimmed, converted to full width, filled with full-width blanks (A1 40)
    Constant,   // a literal text of exactly the field's width
    Whole,      // whole number, rounded half away from zero, zero-filled
    Cents,      // the amount x 100, rounded, zero-filled
    Point,      // number with a decimal point and `decimals` places, blank- or zero-filled
    Date8,      // YYYYMMDD, Gregorian
    EraDate7,   // YYYMMDD, Taiwan-era year in three digits
    EraDate6,   // YYMMDD, the last two digits of the Taiwan-era year
    Count,      // the number of detail records (header and trailer), zero-filled
};

enum class Align { Left, Right };

// A caller's check of a value: an empty reason accepts it.
using FieldCheck = std::function<Reason(const QVariant &value)>;

struct FixedField {
    QString name;
    int width = 0;
    FieldKind kind = FieldKind::Text;
    int start = 0;                 // stated 1-based start position; 0: not stated
    QString constant;              // Constant
    Align align = Align::Left;     // Text
    char fill = ' ';               // Text (either side) and Point: ' ' or '0'
    bool trim = false;             // Text: leading and trailing blanks removed first
    bool squeeze = false;          // Text, FullWidth: every blank removed
    bool refuseLonger = false;     // Text: a longer value is refused, not cut
    bool require = false;          // a blank value is refused
    bool blankWhenEmpty = false;   // Text filled with '0': an empty value gives blanks
    int decimals = 0;              // Point
    bool zeroDate = false;         // dates: the empty date as zeros (else blanks)
    bool sum = false;              // detail number whose total a header or trailer carries
    QString totalOf;               // header or trailer number: the total of this detail field
    bool allowSign = false;        // Point filled with blanks: a negative number keeps its sign inside
    int readScale = -1;            // reader: numbers rounded to this scale (-1: as read)
    FieldCheck check;              // caller's check, run on the value before formatting

    FixedField &at(int pos) { start = pos; return *this; }
    FixedField &right(char with = ' ') { align = Align::Right; fill = with; return *this; }
    FixedField &filledWith(char with) { fill = with; return *this; }
    FixedField &trimmed() { trim = true; return *this; }
    FixedField &squeezed() { squeeze = true; return *this; }
    FixedField &refuseLongerValues() { refuseLonger = true; return *this; }
    FixedField &required() { require = true; return *this; }
    FixedField &blankIfEmpty() { blankWhenEmpty = true; return *this; }
    FixedField &zerosForEmptyDate() { zeroDate = true; return *this; }
    FixedField &summed() { sum = true; return *this; }
    FixedField &signedInBlanks() { allowSign = true; return *this; }
    FixedField &scale(int decimalsRead) { readScale = decimalsRead; return *this; }
    FixedField &checkedBy(FieldCheck c) { check = std::move(c); return *this; }
};

// Field builders that read like the rows of a byte table.
namespace fw {
FixedField text(const QString &name, int width, int start = 0);
FixedField fullWidth(const QString &name, int width, int start = 0);
FixedField literal(const QString &text, int start = 0);
FixedField blanks(int width, int start = 0);
FixedField zeros(int width, int start = 0);
FixedField whole(const QString &name, int width, int start = 0);
FixedField cents(const QString &name, int width, int start = 0);
FixedField point(const QString &name, int width, int decimals, char fill, int start = 0);
FixedField date8(const QString &name, int start = 0);
FixedField eraDate7(const QString &name, int start = 0);
FixedField eraDate6(const QString &name, int start = 0);
FixedField count(int width, int start = 0);
// A header or trailer number carrying the total of a summed detail field, in
// the given kind (Whole, Cents or Point).
FixedField total(const QString &detailField, FieldKind kind, int width, int start = 0, int decimals = 0, char fill = '0');
} // namespace fw

class RecordLayout {
public:
    RecordLayout() = default;
    RecordLayout(QString name, int width, QList<FixedField> fields);

    const QString &name() const { return m_name; }
    int width() const { return m_width; }
    const QList<FixedField> &fields() const { return m_fields; }
    int indexOf(const QString &field) const { return m_index.value(field, -1); }
    // 0-based byte offset of field i.
    int offset(int i) const { return m_offsets.at(i); }
    // Faults of the layout itself: a stated start that the widths do not give,
    // widths that do not add up to the record width, a constant of another
    // width. Empty when the layout is sound.
    const QString &fault() const { return m_fault; }

private:
    QString m_name;
    int m_width = 0;
    QList<FixedField> m_fields;
    QList<int> m_offsets;
    QHash<QString, int> m_index;
    QString m_fault;
};

using Values = QHash<QString, QVariant>;

// One record to write: its values by field name, and the caller's name for it
// (shown in problems, e.g. the pay record number).
struct FixedRecord {
    Values values;
    QString key;
};

// A file: an optional header record, the details, an optional trailer record.
struct FixedFile {
    RecordLayout detail;
    std::optional<RecordLayout> header;
    std::optional<RecordLayout> trailer;
    bool dropBlankLines = false;   // detail lines that are all blanks are left out
};

struct WriteResult {
    int lines = 0;                    // lines written
    int details = 0;                  // detail lines written
    QHash<QString, Decimal> totals;   // totals of the summed detail fields
    ProblemList problems;             // why the file was refused
    Reason error;                     // why it could not be written
    bool ok() const { return problems.isEmpty() && error.isEmpty(); }
};

// The bytes of one field for a value, or false with the reason.
bool formatField(const FixedField &field, const QVariant &value, QByteArray *out, Reason *why);

// Validates every record (values looked up in the record, then in `context`)
// and builds the file's bytes; false with result->problems when any record is
// refused (nothing is built then). A caller's per-record check may add problems.
using RecordCheck = std::function<void(int row, const FixedRecord &record, ProblemList *problems)>;
bool buildFixedWidth(const FixedFile &file, const Values &context, const QList<FixedRecord> &details,
                     QByteArray *bytes, WriteResult *result, const RecordCheck &check = {});
// buildFixedWidth for records made one at a time, for a batch that holds no
// list of them: the same bytes and result.
//   FixedWidthBuilder b(file, context, &result);
//   for (...) b.add(record);            // checked and laid out as it comes
//   if (b.finish(&bytes)) ...
// Or written to `out` as they come, nothing held (the header first; one
// that carries a count or a total over blanks kept for it at the start, or,
// on a sequential device, before the details held; the trailer at the end),
// the caller putting
// the file in place only when finish() is true; with no device, only checked:
//   FixedWidthBuilder b(file, context, &result, &saveFile);
//   for (...) b.add(record);
//   if (b.finish()) saveFile.commit();   // else result.problems or result.error
class FixedWidthBuilder {
public:
    FixedWidthBuilder(const FixedFile &file, const Values &context, WriteResult *result, const RecordCheck &check = {});
    FixedWidthBuilder(const FixedFile &file, const Values &context, WriteResult *result, QFileDevice *out,
                      const RecordCheck &check = {});
    ~FixedWidthBuilder();
    FixedWidthBuilder(const FixedWidthBuilder &) = delete;
    FixedWidthBuilder &operator=(const FixedWidthBuilder &) = delete;
    void add(const FixedRecord &record);
    bool finish(QByteArray *bytes);
    bool finish();

private:
    struct State;
    std::unique_ptr<State> m;
};
// buildFixedWidth, then the bytes written beside `path` and moved over it. An
// earlier file stays untouched when the records are refused or the write fails.
bool writeFixedWidth(const QString &path, const FixedFile &file, const Values &context,
                     const QList<FixedRecord> &details, WriteResult *result, const RecordCheck &check = {});

// Reading over the same layout.
struct FixedRow {
    int line = 0;              // 1-based line of the file
    QVariantList values;       // one per layout field: QString, Decimal or QDate
};
struct FixedReadResult {
    QList<FixedRow> rows;
    ProblemList problems;      // values that could not be read (the row is kept)
    Reason error;              // the file could not be read
};

// Each field decoded from its own bytes: text without its trailing blanks,
// numbers as Decimal (rounded to the field's readScale), dates as QDate (blanks,
// zeros or an impossible date give the empty date; the last also a problem). A
// short line leaves the missing fields empty or 0, bytes past the record are
// ignored, and a field boundary splitting a double-byte character is a problem
// of that field.
QVariantList decodeRecord(QByteArrayView line, const RecordLayout &layout, int lineNo, ProblemList *problems);
// The lines of a file: CR LF or LF, a final end-of-file byte (1A) dropped.
QList<QByteArrayView> splitLines(QByteArrayView bytes);
void readFixedWidth(QByteArrayView bytes, const RecordLayout &layout, FixedReadResult *result,
                    bool skipBlankLines = true);
bool readFixedWidthFile(const QString &path, const RecordLayout &layout, FixedReadResult *result,
                        bool skipBlankLines = true);

// A fixed-width file a line at a time, never held whole: of a line only the
// bytes the record can use are kept.
//
//   FixedWidthReader in(layout);
//   if (!in.open(path, &error)) return refuse(error);
//   FixedRow row;
//   while (in.next(&row, &problems)) use(row);
//   if (in.failed()) ...   // the file could not be read to its end
class FixedWidthReader {
public:
    explicit FixedWidthReader(const RecordLayout &layout, bool skipBlankLines = true);
    ~FixedWidthReader();
    bool open(const QString &path, Reason *error);
    bool next(FixedRow *row, ProblemList *problems);
    bool failed() const;

private:
    const RecordLayout &m_layout;
    bool m_skipBlank;
    struct File;
    std::unique_ptr<File> m_file;
};

} // namespace qevra::files
