#pragma once
// The old spreadsheet format (.xls).
//
// Reading goes through libfreexl, which reads BIFF8 workbooks (Excel 97 and
// later, inside their compound document) and also the plain streams of the
// older versions down to Excel 2.0, converting their code page (950 for the
// Chinese files) to Unicode. A sheet is read whole into rows of typed cells.
// Encrypted workbooks and files that are not spreadsheets are refused, naming
// the file.
//
// Writing makes an Excel 2.0 worksheet (BIFF2: BOF, CODEPAGE 950, DIMENSIONS,
// LABEL, NUMBER, EOF), the form of the sample files the imports offer: text
// cells in code page 950 (at most 255 bytes), numbers as doubles (at most 15
// significant digits, so they read back exactly), dates as YYYYMMDD text.
#include "output/files/problems.h"
#include "runtime/decimal.h"

#include <QDate>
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

struct XlsSheet {
    QString name;
    QList<QList<XlsCell>> rows;   // every row of the sheet's dimensions, each as wide as the sheet
    int rowCount() const { return int(rows.size()); }
    const XlsCell &cell(int row, int column) const;   // an empty cell outside the sheet
};

class XlsReader {
public:
    XlsReader() = default;
    ~XlsReader();
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    bool open(const QString &path);
    void close();
    // 2, 3, 4, 5 or 8; 0 when not open.
    int biffVersion() const { return m_version; }
    QStringList sheetNames() const { return m_names; }
    bool readSheet(int index, XlsSheet *sheet);
    // By name, without regard to case.
    bool readSheet(const QString &name, XlsSheet *sheet);
    const Reason &error() const { return m_error; }

private:
    const void *m_handle = nullptr;
    QString m_path;
    int m_version = 0;
    QStringList m_names;
    Reason m_error;
};

// Reads one sheet (the first when `sheet` is empty) of a file.
bool readXlsFile(const QString &path, XlsSheet *sheet, Reason *error, const QString &sheetName = QString());

// Rows of values (text, numbers, dates, empty) as one worksheet. A text over
// 255 bytes or not encodable, a number of more than 15 significant digits or
// a sheet beyond 16,384 rows or 256 columns is refused by row and column (named
// from `heading` when given); nothing is written then. `heading` (may be empty)
// is the first row.
bool buildExcel2(const QStringList &heading, const QList<QVariantList> &rows, QByteArray *bytes, ProblemList *problems);
bool writeExcel2File(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                     ProblemList *problems, Reason *error);

} // namespace qevra::files
