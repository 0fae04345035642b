#pragma once
// Two-pass report rendering: layoutReport() lays the work table out into a
// display list (which gives the page count), the paint functions draw a
// display list onto a PDF file, a printer, images or any QPainter. A render
// with a page sink hands each page over as it is finished and keeps none, so
// that a report of any length is written page by page (PdfStream).
#include "output/expression.h"
#include "output/layout.h"
#include "runtime/datetext.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace qevra::output {

struct DrawItem {
    enum Kind { Text, Line, Rect, Image };
    Kind kind = Text;
    QRectF rect;                 // mm on the page; a line runs from topLeft to bottomRight
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    double lineWidth = 0.2;      // mm
    bool fill = false;
    QString imagePath;           // image from a file
    QByteArray imageData;        // image from a field's bytes
};

struct DisplayPage {
    QList<DrawItem> items;
};

struct DisplayList {
    PageSpec page;
    QString name;
    QList<DisplayPage> pages;    // the pages kept: all of them, unless a page sink took them
    int handed = 0;              // pages handed to the page sink
    bool stopped = false;        // the stop check (or the sink) ended the layout early
    QStringList errors;          // expressions that failed (printed empty)
    int pageCount() const { return handed + int(pages.size()); }
};

// Asked between pages; true stops the render.
using StopCheck = std::function<bool()>;
// Takes each page when it is finished, page number list.handed (1-based);
// `list` holds the set-up and the errors so far. False stops the render.
using PageSink = std::function<bool(const DisplayList &list, DisplayPage &&page)>;

struct RenderEnv {
    const ExpressionEvaluator *evaluator = nullptr;   // null: FormulaEvaluator
    const QVariantHash *variables = nullptr;          // the caller's named values (nTotpage...)
    const QVariantHash *globals = nullptr;            // the run's globals (null: the run environment's)
    QStringList imageFolders;                         // where relative image paths are looked for
    // Decimals from a settings position (the element's decimals_setting); -1 when unset.
    std::function<int(int position)> decimals;
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
    StopCheck stop;
    PageSink pages;                                   // set: the pages go there, none is kept
    // Only the pages' count: the bands placed as they would be (their
    // conditions, heights and group keys worked out), no element laid out.
    bool countOnly = false;
};

DisplayList layoutReport(const Layout &layout, const RowSource &rows, const RenderEnv &env);

// Pages to paint: first/last 1-based; 0 on either side means all pages.
// A reversed range paints nothing.
QList<int> pagesInRange(int pageCount, int first, int last);

// Paints one page at `dotsPerMm` device dots per millimetre.
void paintPage(QPainter &painter, const DisplayList &list, int pageIndex, double dotsPerMm);
void paintPage(QPainter &painter, const DisplayPage &page, double dotsPerMm);

// Writes the pages (all when first or last is 0) to a PDF file with its fonts embedded.
// Returns the number of pages written, -1 on failure with `error` set.
int writePdf(const DisplayList &list, const QString &file, int first = 0, int last = 0,
             const StopCheck &stop = {}, QString *error = nullptr);
// A PDF file written page by page, each page painted as it comes and none
// kept; the first page gives the document its title and page set-up. The
// pages go in chunks of `chunkPages` to files beside the target
// (<file>.part1, ...), joined into <file>.part as each chunk is done
// (PdfJoin), so that the writer's own bookkeeping stays that of one chunk;
// a file of one chunk is that chunk. The file appears at finish(), whole,
// or not at all. A render's page sink, or pages of several reports in one file:
//   PdfStream pdf(file);
//   env.pages = [&pdf](const DisplayList &l, DisplayPage &&p) { return pdf.add(l, p); };
//   layoutReport(layout, rows, env);
//   if (pdf.finish(&error) < 0) ...
class PdfStream {
public:
    static constexpr int kChunkPages = 2000;
    explicit PdfStream(const QString &file, int chunkPages = kChunkPages);
    ~PdfStream();
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;
    // False once the file cannot be written.
    bool add(const DisplayList &list, const DisplayPage &page);
    int pages() const;
    // The file complete: the pages written, -1 with `error` set (and no
    // file made). A stream dropped without finish() leaves no file.
    int finish(QString *error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m;
};

// printList page by page: pages first..last (0: all) of a report printed as
// they come; the first of them sets the printer up from its report.
class PrinterStream {
public:
    explicit PrinterStream(QPrinter &printer, int first = 0, int last = 0);
    ~PrinterStream();
    PrinterStream(const PrinterStream &) = delete;
    PrinterStream &operator=(const PrinterStream &) = delete;
    // Page `number` (1-based); false once the printer cannot be opened.
    bool add(const DisplayList &list, int number, const DisplayPage &page);
    // The pages printed, -1 with `error` set.
    int finish(QString *error = nullptr);
    // The print run cancelled: the pages given are not printed.
    void abort();

private:
    struct Painting;
    QPrinter &m_printer;
    int m_first, m_last;
    std::unique_ptr<Painting> m_painting;
    bool m_failed = false;
};

// Prints the pages to a set-up printer without a dialog; returns pages printed or -1.
int printList(const DisplayList &list, QPrinter &printer, int first = 0, int last = 0,
              const StopCheck &stop = {}, QString *error = nullptr);
// One page as an image at `dpi`, white background.
QImage renderPageImage(const DisplayList &list, int pageIndex, double dpi);

} // namespace qevra::output
