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
};

// Text of a file's bytes: UTF-8 (byte order mark dropped) when it is valid
// UTF-8, else code page 950.
QString decodeText(QByteArrayView bytes, TextEncoding *found = nullptr);

// Blank lines are skipped; a quote left open at the end of the file is a problem.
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
