#pragma once
// Comma-separated files (RFC 4180).
//
// Reading: quoted fields, doubled quotes, separators and line breaks inside
// quotes, CR LF or LF, an optional heading line; UTF-8 with or without a byte
// order mark, else code page 950. Values stay text; numbers and dates are read
// from it through valueNumber/valueDate, so a quoted "1,234" is 1234.
//
// Writing: code page 950 or UTF-8 with a byte order mark, with a quoting
// policy per file: RFC 4180 quoting, or (for authority formats that read no
// quotes) refusing a value that holds the separator, a quote or a line break,
// naming its row and field. In the spreadsheet kind a text beginning with
// = + - or @ gets a leading apostrophe, so it never runs as a formula.
#include "output/files/problems.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qevra::files {

enum class TextEncoding { Cp950, Utf8, Utf8Bom };

struct CsvTable {
    QStringList heading;            // the first line, when read as a heading
    QList<QStringList> rows;
    QList<int> lines;               // 1-based line where each row starts
    TextEncoding encoding = TextEncoding::Cp950;
    int rowCount() const { return int(rows.size()); }
    // The value of a row's column; empty past the end of a short row.
    QString value(int row, int column) const;
    // Column of a heading name (case-insensitive, trimmed), -1 when absent.
    int column(const QString &name) const;
};

struct CsvReadOptions {
    bool heading = true;            // the first line names the columns and is not a row
    QChar separator = u',';
    // Bounds of one record: the values past `keepValues` are counted, not
    // kept (-1: all kept); more than `maxValues` values, a kept value longer
    // than `maxValueLength` characters or a line longer than `maxLineBytes`
    // bytes puts the record over them (CsvReader::over).
    int keepValues = -1;
    int maxValues = 4096;
    int maxValueLength = 65536;
    qsizetype maxLineBytes = 4 << 20;
    // readCsvFile: a file of more records is refused, read no further (0: no bound).
    int maxRows = 0;
};

// A CSV file or text, record by record. A file is never held: its encoding
// is found by a first pass over it, then its lines are decoded one at a time.
//
//   CsvReader in(options);
//   if (!in.open(path, &error)) return refuse(error);
//   while (in.next()) {
//       if (!in.over().isEmpty()) problems.add(in.line(), {}, {}, in.over());
//       else use(in.values());
//   }
//   if (in.unclosed()) ...   // a quote left open at the end
class CsvReader {
public:
    explicit CsvReader(const CsvReadOptions &options = {});
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    bool open(const QString &path, Reason *error);
    void setText(const QString &text);

    // The next record, blank lines skipped (the heading too, into heading()).
    bool next();
    const QStringList &values() const { return m_values; }
    int valueCount() const { return m_count; }    // kept or not
    int line() const { return m_recordLine; }      // 1-based line where the record starts
    const Reason &over() const { return m_over; }  // the bound the record passed; empty when none
    const QStringList &heading() const { return m_heading; }
    TextEncoding encoding() const { return m_encoding; }
    bool unclosed() const { return m_unclosed; }   // at the end, a quoted value not closed
    int lastLine() const { return m_line; }
    bool failed() const;                           // the file could not be read to its end

private:
    bool refill();
    bool keeping() const;
    void add(QChar c);
    void endValue();
    bool endRecord();
    bool endLine();   // the record ends with its line
    void setOver(const Reason &why);

    CsvReadOptions m_o;
    struct File;
    std::unique_ptr<File> m_file;
    QString m_text;
    qsizetype m_pos = 0;
    bool m_textGiven = false, m_cutLine = false, m_done = false;
    TextEncoding m_encoding = TextEncoding::Cp950;
    // The record being read.
    QStringList m_values, m_heading;
    QString m_cur;
    qsizetype m_curLength = 0;
    int m_count = 0;
    Reason m_over;
    bool m_quoted = false, m_any = false, m_first = true, m_unclosed = false;
    int m_line = 1, m_recordLine = 1, m_startLine = 1;
};

// Text of a file's bytes: UTF-8 (byte order mark dropped) when it is valid
// UTF-8, else code page 950.
QString decodeText(QByteArrayView bytes, TextEncoding *found = nullptr);

// A record over a bound, named by its line: "第 6 行超過 256 欄".
Problem overProblem(int line, const Reason &over);
// A quote left open at the end, at the file's last line.
Problem unclosedProblem(int line);

// Blank lines are skipped; a quote left open at the end of the file and a
// record over a bound (left out) are problems.
void parseCsv(const QString &text, const CsvReadOptions &options, CsvTable *table, ProblemList *problems);
bool readCsvFile(const QString &path, const CsvReadOptions &options, CsvTable *table, ProblemList *problems,
                 Reason *error);

enum class CsvQuoting {
    Rfc4180,    // a value holding the separator, a quote or a line break is quoted
    Refuse,     // such a value refuses the file
};

struct CsvWriteOptions {
    TextEncoding encoding = TextEncoding::Cp950;
    CsvQuoting quoting = CsvQuoting::Rfc4180;
    bool guardFormulas = false;     // text beginning with = + - @ gets a leading apostrophe
    QChar separator = u',';

    // Authority files: code page 950, no quotes (a value that would need them is refused).
    static CsvWriteOptions authority() { return {TextEncoding::Cp950, CsvQuoting::Refuse, false, u','}; }
    // For a spreadsheet program: UTF-8 with a byte order mark, quoted, formulas guarded.
    static CsvWriteOptions spreadsheet() { return {TextEncoding::Utf8Bom, CsvQuoting::Rfc4180, true, u','}; }
};

// Rows of values: text as given (trailing blanks kept), numbers in plain digits,
// dates as YYYYMMDD. `heading` (may be empty) is written first and counts as
// row 0 in problems. Every line ends with CR LF.
bool buildCsv(const QStringList &heading, const QList<QVariantList> &rows, const CsvWriteOptions &options,
              QByteArray *bytes, ProblemList *problems);
// buildCsv, then written beside `path` and moved over it; an earlier file stays
// untouched when a value is refused or the write fails.
bool writeCsvFile(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                  const CsvWriteOptions &options, ProblemList *problems, Reason *error);

} // namespace qevra::files
