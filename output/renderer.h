#pragma once
// Two-pass report rendering: layoutReport() lays the work table out into a
// display list (which gives the page count), the paint functions draw a
// display list onto a PDF file, a printer, images or any QPainter.
#include "output/expression.h"
#include "output/layout.h"
#include "runtime/datetext.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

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
    QList<DisplayPage> pages;
    bool stopped = false;        // the stop check ended the layout early
    QStringList errors;          // expressions that failed (printed empty)
    int pageCount() const { return int(pages.size()); }
};

// Asked between pages; true stops the render.
using StopCheck = std::function<bool()>;

struct RenderEnv {
    const ExpressionEvaluator *evaluator = nullptr;   // null: FormulaEvaluator
    const QVariantHash *variables = nullptr;          // the caller's named values (nTotpage...)
    const QVariantHash *globals = nullptr;            // the run's globals (null: the run environment's)
    QStringList imageFolders;                         // where relative image paths are looked for
    // Decimals from a settings position (the element's decimals_setting); -1 when unset.
    std::function<int(int position)> decimals;
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
    StopCheck stop;
};

DisplayList layoutReport(const Layout &layout, const RowSource &rows, const RenderEnv &env);

// Pages to paint: first/last 1-based; 0 on either side means all pages.
// A reversed range paints nothing.
QList<int> pagesInRange(int pageCount, int first, int last);

// Paints one page at `dotsPerMm` device dots per millimetre.
void paintPage(QPainter &painter, const DisplayList &list, int pageIndex, double dotsPerMm);

// Writes the pages (all when first or last is 0) to a PDF file with its fonts embedded.
// Returns the number of pages written, -1 on failure with `error` set.
int writePdf(const DisplayList &list, const QString &file, int first = 0, int last = 0,
             const StopCheck &stop = {}, QString *error = nullptr);
// Prints the pages to a set-up printer without a dialog; returns pages printed or -1.
int printList(const DisplayList &list, QPrinter &printer, int first = 0, int last = 0,
              const StopCheck &stop = {}, QString *error = nullptr);
// One page as an image at `dpi`, white background.
QImage renderPageImage(const DisplayList &list, int pageIndex, double dpi);

} // namespace qevra::output
