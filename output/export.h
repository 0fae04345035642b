#pragma once
// Conversions of a rendered report into files: spreadsheet (.xlsx), word
// processor (OpenDocument text), PDF, HTML, plain text, our own document
// format and one JPEG picture per page. Each toolbar button of the preview
// fills a CusOptions, asks the options dialog and writes the file.
#include "output/renderer.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
struct lxw_workbook;
struct lxw_worksheet;

namespace qevra::output {

// Format codes of the options dialog's list, in its row order.
namespace target {
inline const QString XLS = QStringLiteral("XLS");
inline const QString HTML = QStringLiteral("HTML");
inline const QString PDF = QStringLiteral("PDF");
inline const QString DOC = QStringLiteral("DOC");
inline const QString QRD = QStringLiteral("QRD");     // our own document
inline const QString XML = QStringLiteral("XML");
inline const QString TXT = QStringLiteral("TXT");
inline const QString TIF = QStringLiteral("TIF");
inline const QString JPG = QStringLiteral("JPG");
} // namespace target

// The options record handed to the dialog and read back.
struct CusOptions {
    QString cPagescope;     // empty: all pages; else "first-last"
    QString cTarget;        // format code
    QString cOutputFile;    // empty after the dialog: cancelled
};

// Rows of the format list: code and row text.
struct FormatRow {
    QString code;
    QString text;
};
const QList<FormatRow> &formatRows();
int formatRow(const QString &code);                 // 0-based row, -1 unknown
// Extension of what is written for the code, upper case as the dialog writes it
// ("XLS" gives "XLSX", "DOC" gives "ODT").
QString fileExtension(const QString &code);
// The file name box's text for a name and a format: the name's stem, ".", extension.
QString defaultFileName(const QString &name, const QString &code);
// The hint shown in the dialog for a button's format, in the run's language.
QString exportHint(const QString &code);

// A page-range text resolved as the print and conversion buttons read it:
// first page 0 becomes 1, last page 0 becomes the first, a reversed range is
// swapped. An empty text or one without "-" gives 0, 0 (all pages).
struct PageSpan {
    int first = 0;
    int last = 0;
    bool all() const { return first == 0 && last == 0; }
};
PageSpan resolvePageSpan(const QString &range);

// A file written under a part name beside `file` and moved over it in one
// step once whole, so a failed write keeps the old file; a part not put in
// place is removed when this goes (a stale one when it is made).
class PartFile {
public:
    explicit PartFile(const QString &file);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    const QString &name() const { return m_part; }
    // False, the part removed, when it cannot replace the file.
    bool putInPlace();

private:
    QString m_file, m_part;
    bool m_placed = false;
};

// Writes `file` through `write`, which is handed a name beside it: the file
// is replaced only when the write succeeds, and a failed write leaves
// neither a part file nor a changed target. `error` tells why it failed.
using WritePart = std::function<bool(const QString &part, QString *error)>;
bool writeBeside(const QString &file, const WritePart &write, QString *error);
// Moves the complete `part` over `file` in one step: on a failure the old
// file stays and the part is removed.
bool moveOver(const QString &part, const QString &file, QString *error);
// A workbook of one sheet written beside `file` and moved over it: `fill`
// writes the sheet and returns false when a write failed.
using FillSheet = std::function<bool(lxw_workbook *workbook, lxw_worksheet *sheet)>;
bool writeWorkbook(const QString &file, const FillSheet &fill, QString *error);

// A copy of the list holding only pages first..last (0, 0: all).
DisplayList selectPages(const DisplayList &list, int first, int last);

// Writers. Each takes the pages first..last (0, 0: all) and returns false
// with `error` set when the file cannot be written; a failed write leaves no
// partial file behind.
bool writeReportXlsx(const DisplayList &list, const QString &file, int first, int last, QString *error);
bool writeReportOdt(const DisplayList &list, const QString &file, int first, int last, QString *error);
bool writeReportHtml(const DisplayList &list, const QString &file, int first, int last, QString *error);
bool writeReportText(const DisplayList &list, const QString &file, int first, int last, QString *error);
bool writeReportPdf(const DisplayList &list, const QString &file, int first, int last, QString *error);
// Page i as mainName + i + ".JPG"; returns the pictures written, -1 on failure.
int writeReportJpegs(const DisplayList &list, const QString &mainName, int first, int last, QString *error);
// The JPEG main name of a chosen file name: every ".JPG" removed.
QString jpegMainName(const QString &file);

// The placement of a page's texts in spreadsheet cells: the columns are the
// distinct edges the texts line up on over all pages (the right edge of a
// right-aligned text, so a total stands under its amounts; else the left),
// so a field keeps its column on every page; numbers are recognised for
// numeric cells.
struct SheetCell {
    int row = 0;            // 0-based
    int column = 0;         // 0-based
    QString text;
    bool isNumber = false;
    int decimals = 0;       // of a number
    bool grouped = false;   // a number written with thousands separators
    bool bold = false;
};
struct SheetGrid {
    QList<SheetCell> cells;
    QList<double> columnWidths;    // character widths
    int rowCount = 0;
};
SheetGrid reportGrid(const DisplayList &list, int first, int last);
// True when the text is a number as reports print them (sign, thousands
// separators, decimals); a code with leading zeros is not a number.
bool reportNumber(const QString &text, int *decimals = nullptr, bool *grouped = nullptr);

// The conversions of the preview toolbar over one rendered report.
class ReportConverter {
public:
    explicit ReportConverter(const DisplayList *report);

    // Shows the options dialog; returns with cOutputFile empty when cancelled.
    using AskOptions = std::function<void(CusOptions &options, const QString &hint)>;
    void setAskOptions(AskOptions ask) { m_ask = std::move(ask); }

    // One toolbar button: dialog, overwrite question, wait window for a
    // range, then the file. False when cancelled, refused or failed.
    bool convert(const QString &code);

    const QString &lastFile() const { return m_lastFile; }

private:
    const DisplayList *m_report;
    AskOptions m_ask;
    QString m_lastFile;
    bool write(const QString &code, const QString &file, const PageSpan &span, QString *error);
};

// The options dialog shown modally (the default AskOptions).
void askExportOptions(CusOptions &options, const QString &hint, QWidget *parent = nullptr);

} // namespace qevra::output
