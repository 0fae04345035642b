#pragma once
// The old spreadsheet format (.xls).
//
// Reading goes through libfreexl, which reads BIFF8 workbooks (Excel 97 and
// later, inside their compound document) and also the plain streams of the
// older versions down to Excel 2.0, converting their code page (950 for the
// Chinese files) to Unicode. A file from outside is never parsed in the
// program's own process: readXlsFile starts the reader program qevra-xls
// (beside the program, or QEVRA_XLS_READER), which reads the file under a
// limit of memory and processor time and hands back the cells or a refusal;
// a reader that dies, overruns or answers what is not a sheet is a refusal
// too, naming the file. A sheet is kept as the rows that hold a cell, each
// up to its last cell that holds a value, and one larger than kXlsMaxRows
// rows, kXlsMaxColumns columns or kXlsMaxCells cells so kept (the empty ones
// before a row's last value count), or whose texts pass kXlsMaxTextBytes, is
// refused. Encrypted workbooks and files that are
// not spreadsheets are refused, naming the file.
//
// Writing makes an Excel 2.0 worksheet (BIFF2: BOF, CODEPAGE 950, DIMENSIONS,
// LABEL, NUMBER, EOF), the form of the sample files the imports offer: text
// cells in code page 950 (at most 255 bytes), numbers as doubles (at most 15
// significant digits, so they read back exactly), dates as YYYYMMDD text.
#include "output/files/problems.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qevra::files {

struct XlsCell {
    enum class Type { Empty, Text, Integer, Double, Date };
    Type type = Type::Empty;
    QString text;         // Text; also the text form of every other type
    long long integer = 0;
    double real = 0;
    QDate date;

    bool isEmpty() const { return type == Type::Empty; }
    // A number through its 15 significant digits; text is read as a number
    // ("1,234"); empty is 0. `ok` is false for text that is not a number.
    Decimal number(bool *ok = nullptr) const;
    // The cell as the file readers' values: QString, Decimal or QDate.
    QVariant value() const;
};

constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
constexpr int kXlsMaxCells = 1000000;
// The texts of a sheet's cells in all, in UTF-8 bytes: counted as the cells
// are read, so a sheet of long texts is refused before it is held.
constexpr qsizetype kXlsMaxTextBytes = 16 << 20;

struct XlsRow {
    int number = 0;              // the sheet's row, from 0
    QList<XlsCell> cells;        // up to its last cell that holds a value
};

struct XlsSheet {
    QString name;
    int columnCount = 0;         // the width the sheet declares
    QList<XlsRow> rows;          // the rows that hold a cell, in order
    int rowCount() const { return int(rows.size()); }
    // Cell `column` of rows[index]; an empty cell outside.
    const XlsCell &cell(int index, int column) const;
};

// Reads one sheet (the first when `sheetName` is empty) of a file through
// the reader program.
bool readXlsFile(const QString &path, XlsSheet *sheet, Reason *error, const QString &sheetName = QString());

// The longest wait for the reader program's answer, 20 s; tests shorten it.
void setXlsReaderWait(int milliseconds);

// The reader program's side: reads `path` with libfreexl in this process and
// writes the reply to `out` (the sheet or a refusal). Only the reader
// program calls it, after limiting itself (xlsReaderMain).
void readXlsForReply(const QString &path, const QString &sheetName, QIODevice *out);
// The reader program: arguments FILE [SHEET]; the reply on standard output.
int xlsReaderMain(int argc, char **argv);
// A reply of the reader program into `sheet`; false with `error` (naming
// `path`) for a refusal or a reply that is damaged or out of bounds.
bool decodeXlsReply(const QByteArray &reply, const QString &path, XlsSheet *sheet, Reason *error);

// Rows of values (text, numbers, dates, empty) as one worksheet. A text over
// 255 bytes or not encodable, a number of more than 15 significant digits or
// a sheet beyond 16,384 rows or 256 columns is refused by row and column (named
// from `heading` when given); nothing is written then. `heading` (may be empty)
// is the first row.
bool buildExcel2(const QStringList &heading, const QList<QVariantList> &rows, QByteArray *bytes, ProblemList *problems);
bool writeExcel2File(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                     ProblemList *problems, Reason *error);

} // namespace qevra::files
