/*
 * Lays report rows out into pages of drawing items measured in millimetres, then paints such pages
 * to PDF, printer or image. Engine does the layout and either keeps the pages in a DisplayList or
 * hands each one, once complete, to the env.pages sink. Every output path ends in paintPage, which
 * scales millimetres to device units. writePdf, printList and renderPageImage take a finished
 * list, while PdfStream and PrinterStream accept one page at a time and need finish() at the end.
 */
#include "output/renderer.h"

#include "output/barcode39.h"
#include "output/export.h"
#include "output/fonts.h"
#include "output/pdfjoin.h"
#include "output/valueformat.h"
#include "runtime/decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <climits>

namespace qevra::output {
namespace {

constexpr double kMeasureDpi = 1200.0;

// A paint device of a known resolution for measuring wrapped text.
const QImage &measureDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // The image carries its resolution as dots per metre, here 47244; font metrics taken
        // against it scale point sizes accordingly.
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254));
        return i;
    }();
    return img;
}

int qtAlign(HAlign h, VAlign v)
{
    int f = 0;
    switch (h) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (v) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Middle: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    return f;
}

// Returns millimetres. The rectangle is 1e7 units high, so the width alone decides where lines
// wrap; empty text or a missing width needs no height.
double wrappedHeight(const QString &text, const FontSpec &font, double widthMm)
{
    if (text.isEmpty() || widthMm <= 0)
        return 0;
    const QFontMetricsF fm(toQFont(font), &measureDevice());
    const double px = kMeasureDpi / 25.4;
    const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * px, 1e7), Qt::TextWordWrap, text);
    return r.height() / px;
}

// Running total of one aggregate element. The element's address in the layout is its identity,
// which is why accOf can find it again and why the layout must not change during a run.
struct Accumulator {
    const Element *element = nullptr;
    Decimal sum;
    qint64 count = 0;
};

// Lays out one report and serves for a single run, since run() moves the list out and the page
// number is not reset. `y` is where the next full-width band goes, and `footerTop` is the limit
// for body bands. `pageHasBody` tells whether a page break would achieve anything. The layout, the
// rows and the environment are held by reference and must outlive the run.
class Engine {
public:
    Engine(const Layout &l, const RowSource &r, const RenderEnv &e) : L(l), rows(r), env(e)
    {
        evaluator = env.evaluator ? env.evaluator : &formulas;
        list.page = L.page;
        list.name = L.name;
        top = L.page.marginTop;
        bottom = L.page.pageHeight() - L.page.marginBottom;
        footerTop = bottom - (L.pageFooter.present ? L.pageFooter.height : 0);
        const double printableW = L.page.pageWidth() - L.page.marginLeft - L.page.marginRight;
        // With 190 mm printable, 3 columns and 5 mm spacing, each column gets (190 - 10) / 3 = 60
        // mm.
        columnWidth = (printableW - L.page.columnSpacing * (L.page.columns - 1)) / L.page.columns;
        // Bands of all kinds are searched, so an aggregate may stand in a header or title as well
        // as in a footer.
        collect(L.title); collect(L.pageHeader); collect(L.columnHeader); collect(L.detail);
        collect(L.pageFooter); collect(L.summary);
        for (const Group &g : L.groups) {
            collect(g.header);
            collect(g.footer);
        }
    }

    // Walks the rows once. At a group change it closes the old groups, opens the new ones and then
    // places the detail row; after the last row come the remaining footers, the summary and the
    // last page's footer.
    DisplayList run()
    {
        const int n = rows.rowCount();
        QVariantList keys(L.groups.size());
        // Must be set before startPage, whose title and page header are evaluated on this row; -1
        // stands for a report without rows.
        current = n > 0 ? 0 : -1;
        open = QList<bool>(L.groups.size(), false);
        startPage();
        for (int r = 0; r < n && !stopped; ++r) {
            current = r;
            // Which group level changes first at this row.
            int changed = r == 0 ? 0 : int(L.groups.size());
            QVariantList now(L.groups.size());
            // All keys are evaluated even after a change is found, because the whole set is kept
            // for comparison with the next row. The outermost changed level wins, and every level
            // inside it restarts too.
            for (int g = 0; g < L.groups.size(); ++g) {
                now[g] = eval(L.groups.at(g).key, r);
                if (r > 0 && changed == L.groups.size() && !sameKey(now[g], keys[g]))
                    changed = g;
            }
            // Footers run from the innermost group outwards and with the previous row, which
            // belongs to the group being closed. This has to happen before resetGroup clears the
            // totals they print.
            if (r > 0)
                for (int g = int(L.groups.size()) - 1; g >= changed; --g) {
                    place(L.groups.at(g).footer, r - 1);
                    // Cleared after the footer is placed, so that a page break caused by the
                    // footer still repeats the header of its group.
                    open[g] = false;
                }
            keepHeadersWithRow(changed, r);
            for (int g = changed; g < L.groups.size() && !stopped; ++g) {
                resetGroup(L.groups.at(g).name);
                // A group that asks for its own page gets no break when the page holds no body
                // yet, which avoids an empty page.
                if (r > 0 && L.groups.at(g).newPage && pageHasBody)
                    breakPage();
                place(L.groups.at(g).header, r);
                // Set after place(): if this header itself causes the page break, startPage must
                // not repeat it above its first printing.
                open[g] = true;
            }
            keys = now;
            placeDetail(r);
        }
        // With no rows this is -1, and the summary is evaluated without a data row.
        const int last = n - 1;
        if (n > 0 && !stopped)
            for (int g = int(L.groups.size()) - 1; g >= 0; --g)
                place(L.groups.at(g).footer, last);
        if (!stopped)
            place(L.summary, last);
        if (!stopped)
            endPage(last);
        list.stopped = stopped;
        return std::move(list);
    }

private:
    const Layout &L;
    const RowSource &rows;
    const RenderEnv &env;
    FormulaEvaluator formulas;
    const ExpressionEvaluator *evaluator;
    DisplayList list;
    QVariantHash report;
    QList<Accumulator> accs;
    double top, bottom, footerTop, columnWidth;
    double y = 0;
    int column = 0;              // next column of a multi-across detail row
    double rowHeight = 0;        // height of the detail row being filled across
    int current = -1;
    int lastPlaced = -1;
    int pageNo = 0;              // the page being laid out
    bool pageHasBody = false;
    bool stopped = false;
    QList<bool> open;            // groups whose header has printed and whose footer has not
    bool evaluatedOnce = false;

    void collect(const Band &b)
    {
        for (const Element &e : b.elements)
            if (e.aggregate != Aggregate::None)
                accs.append({&e, Decimal(), 0});
    }

    QVariant eval(const QString &expr, int row)
    {
        EvalScope sc;
        sc.rows = &rows;
        sc.row = row;
        sc.report = &report;
        sc.variables = env.variables;
        sc.globals = env.globals;
        // The names of a render's value sets stay as they are once the first
        // page has its number; only the values change.
        sc.sameNames = evaluatedOnce && evaluator == &formulas;
        evaluatedOnce = true;
        QString err;
        QVariant v = evaluator->evaluate(expr, sc, &err);
        // Collects up to 20 different messages. An error does not end the layout; whatever value
        // the evaluator gave is used.
        if (!err.isEmpty() && list.errors.size() < 20 && !list.errors.contains(err))
            list.errors << err;
        return v;
    }

    static bool sameKey(const QVariant &a, const QVariant &b)
    {
        // Trailing spaces do not start a new group: "A01" equals "A01  " when either side is text.
        // Numbers compare by value, so 1 and 1.00 are one group.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            QString x = a.toString(), y = b.toString();
            while (x.endsWith(u' ')) x.chop(1);
            while (y.endsWith(u' ')) y.chop(1);
            return x == y;
        }
        Decimal p, q;
        if (toDecimal(a, &p) && toDecimal(b, &q))
            return p == q;
        return a == b;
    }

    // Goes by the group's name. Page totals are cleared in startPage instead, and totals of
    // neither scope run on to the end of the report.
    void resetGroup(const QString &name)
    {
        for (Accumulator &a : accs)
            if (a.element->scope == AggregateScope::Group && a.element->group == name) {
                a.sum = Decimal();
                a.count = 0;
            }
    }

    void accumulate(int row)
    {
        // A counting run builds no drawing items, so the totals are not kept up.
        if (env.countOnly)
            return;
        for (Accumulator &a : accs) {
            // Count goes up for each row whatever the element's expression holds; the expression
            // is not evaluated.
            if (a.element->aggregate == Aggregate::Count) {
                ++a.count;
                continue;
            }
            Decimal d;
            // A value that does not convert to a number adds nothing to the sum.
            if (toDecimal(eval(a.element->expr, row), &d))
                a.sum += d;
            ++a.count;
        }
    }

    const Accumulator *accOf(const Element *e) const
    {
        // Compares addresses, not contents. nullptr tells elementText that the element is a plain
        // field to be evaluated.
        for (const Accumulator &a : accs)
            if (a.element == e)
                return &a;
        return nullptr;
    }

    // Opens the next page and emits its headers. The page number is published and the page totals
    // are cleared before any band is emitted, since those bands may print them.
    void startPage()
    {
        list.pages.append(DisplayPage());
        ++pageNo;
        report.insert(QStringLiteral("_pageno"), QVariant::fromValue(Decimal(pageNo)));
        y = top;
        column = 0;
        rowHeight = 0;
        // The page and column headers emitted below do not set this flag. A page with nothing but
        // headers therefore does not break again for a band that is too tall.
        pageHasBody = false;
        for (Accumulator &a : accs)
            if (a.element->scope == AggregateScope::Page) {
                a.sum = Decimal();
                a.count = 0;
            }
        const int row = current;
        // The title opens the first page, above the page header, or fills it alone.
        if (pageNo == 1 && bandPrints(L.title, row)) {
            emitBand(L.title, row, L.page.marginLeft, y, bandHeight(L.title, row));
            pageHasBody = true;
            if (L.titleOwnPage) {
                // Calls startPage again for page 2, which emits the headers there. The return
                // keeps this outer call from emitting them a second time.
                breakPage();
                return;
            }
        }
        for (const Band *b : {&L.pageHeader, &L.columnHeader})
            if (bandPrints(*b, row))
                emitBand(*b, row, L.page.marginLeft, y, bandHeight(*b, row));
        // A continuation page: the headers of the groups still open, with the
        // last row placed (a row of those groups).
        if (pageNo > 1 && lastPlaced >= 0)
            for (int g = 0; g < L.groups.size(); ++g)
                if (open.value(g) && L.groups.at(g).repeatHeader && bandPrints(L.groups.at(g).header, lastPlaced))
                    emitBand(L.groups.at(g).header, lastPlaced, L.page.marginLeft, y,
                             bandHeight(L.groups.at(g).header, lastPlaced));
    }

    // The result refers to an entry in the hash, and a later call may insert and move entries, so
    // use it before calling again. A bold font of size 9.5 has a key ending in "|9.5b-".
    static const QFontMetricsF &metricsOf(const FontSpec &f)
    {
        // Kept for the thread's later reports (a report per employee).
        thread_local QHash<QString, QFontMetricsF> metrics;
        const QString key = f.family + u'|' + QString::number(f.size) + (f.bold ? u'b' : u'-') + (f.italic ? u'i' : u'-');
        auto it = metrics.find(key);
        if (it == metrics.end())
            it = metrics.insert(key, QFontMetricsF(toQFont(f), &measureDevice()));
        return *it;
    }

    // fit shrink: a smaller font down to the floor, then the text cut at a
    // character boundary, so that the text fits the element's width.
    void shrinkToFit(DrawItem &it, double widthMm)
    {
        const double px = kMeasureDpi / 25.4;
        const double room = widthMm * px;
        if (metricsOf(it.font).horizontalAdvance(it.text) <= room)
            return;
        // A 12 pt font has the floor 7.2: it is tried at 11.5, 11 and so on down to 7.5, then set
        // to 7.2 and the text is cut. At 8 pt the floor is 5, since 60 percent would be 4.8.
        const double floor = qMax(5.0, it.font.size * 0.6);
        FontSpec f = it.font;
        while (f.size - 0.5 >= floor - 1e-9) {
            f.size -= 0.5;
            if (metricsOf(f).horizontalAdvance(it.text) <= room) {
                it.font = f;
                return;
            }
        }
        f.size = floor;
        it.font = f;
        const QFontMetricsF &fm = metricsOf(f);
        QString t = it.text;
        while (!t.isEmpty() && fm.horizontalAdvance(t) > room) {
            t.chop(1);
            if (!t.isEmpty() && t.back().isLowSurrogate())
                t.chop(1);
        }
        it.text = t;
    }

    // Finishes the page with its footer and hands it on. An unfinished row of columns is flushed
    // first.
    void endPage(int row)
    {
        flushColumns();
        if (L.pageFooter.present) {
            const int r = row < 0 ? lastPlaced : row;
            // A local copy, because emitBand advances the position it is given. The footer stands
            // at a fixed height however full the page is.
            double fy = footerTop;
            if (bandPrints(L.pageFooter, r))
                emitBand(L.pageFooter, r, L.page.marginLeft, fy, L.pageFooter.height);
        }
        // The page is complete: to the sink, when there is one.
        if (env.pages) {
            // The page leaves the list, so a long report does not pile up in memory. `handed` is
            // raised before the call and already counts this page when the sink sees the list.
            DisplayPage done = std::move(list.pages.last());
            list.pages.removeLast();
            ++list.handed;
            if (!env.pages(list, std::move(done)))
                stopped = true;
        }
    }

    void breakPage()
    {
        // The footer of the page being closed is evaluated with the last row placed on it, not
        // with the row that caused the break.
        endPage(lastPlaced);
        if (stopped)
            return;
        // The stop request is looked at between pages. When this returns with `stopped` set, no
        // new page has been started.
        if (env.stop && env.stop()) {
            stopped = true;
            return;
        }
        startPage();
    }

    // Ends a detail row that is filled across, moving `y` down by its tallest cell. Full-width
    // bands call this first, or they would be laid over the cells already placed.
    void flushColumns()
    {
        if (column > 0) {
            y += rowHeight;
            column = 0;
            rowHeight = 0;
        }
    }

    bool bandPrints(const Band &b, int row)
    {
        return b.present && (b.printWhen.isEmpty() || isTrue(eval(b.printWhen, row)));
    }

    double bandHeight(const Band &b, int row)
    {
        if (!bandPrints(b, row))
            return 0;
        // A 10 mm band with a 4 mm field whose text wraps to 12 mm becomes 10 - 4 + 12 = 18 mm
        // high. The tallest result among the wrapping elements counts.
        double h = b.height;
        if (b.stretch)
            for (const Element &e : b.elements)
                if (e.wrap && (e.kind == ElementKind::Label || e.kind == ElementKind::Field))
                    // The field grows; what the band had below it stays below it.
                    h = qMax(h, b.height - e.h + wrappedHeight(elementText(e, row), e.font, e.w));
        return h;
    }

    // Places a band across the page, breaking the page first when it does not fit.
    void place(const Band &b, int row)
    {
        if (stopped || !bandPrints(b, row))
            return;
        flushColumns();
        const double h = bandHeight(b, row);
        // The small tolerance lets a band that ends exactly at the footer stay in spite of
        // rounding. Without the `pageHasBody` test, a band taller than the page would keep asking
        // for another page; instead it is placed and runs over.
        if (y + h > footerTop + 1e-9 && pageHasBody) {
            breakPage();
            if (stopped)
                return;
        }
        emitBand(b, row, L.page.marginLeft, y, h);
        pageHasBody = true;
        lastPlaced = row;
    }

    // Group headers that start at `row` go to the next page with the row
    // when the page has no room for both.
    void keepHeadersWithRow(int firstGroup, int row)
    {
        if (stopped || !pageHasBody || firstGroup >= L.groups.size())
            return;
        double need = 0;
        for (int g = firstGroup; g < L.groups.size(); ++g) {
            if (row > 0 && L.groups.at(g).newPage)
                return;   // the group starts its own page anyway
            // Sums the headers that are about to print. With footerTop 280, y 265, headers of 8
            // and 6 mm and a 5 mm detail row, the end would be 284, so the break comes before the
            // first header.
            need += bandHeight(L.groups.at(g).header, row);
        }
        if (need <= 0)
            return;
        flushColumns();
        if (y + need + bandHeight(L.detail, row) > footerTop + 1e-9)
            breakPage();
    }

    // Places one row in the next free column, filling across before moving down.
    void placeDetail(int row)
    {
        const Band &b = L.detail;
        if (!bandPrints(b, row)) {
            // A row whose detail band does not print still counts in the totals.
            accumulate(row);
            return;
        }
        const double h = bandHeight(b, row);
        // The room is checked at the first column, so the cells of one row across stay on the same
        // page.
        if (column == 0 && y + h > footerTop + 1e-9 && pageHasBody) {
            breakPage();
            if (stopped)
                return;
        }
        // Comes after a possible break, so the row is added to the totals of the page it prints
        // on, and before emitBand, so aggregates in the detail band include it.
        accumulate(row);
        // With a 10 mm margin, 60 mm columns and 5 mm spacing, the third column (index 2) starts
        // at 10 + 2 * 65 = 140 mm.
        const double x = L.page.marginLeft + column * (columnWidth + L.page.columnSpacing);
        double yy = y;
        // Does not advance, because the cells beside it start at the same height; flushColumns
        // moves on when the row is full.
        emitBand(b, row, x, yy, h, false);
        rowHeight = qMax(rowHeight, h);
        pageHasBody = true;
        lastPlaced = row;
        if (++column >= L.page.columns)
            flushColumns();
    }

    QString elementText(const Element &e, int row)
    {
        if (e.kind == ElementKind::Label)
            return e.text;
        QVariant v;
        // An aggregate prints its total as it stands now and ignores `row`. It therefore covers
        // the rows accumulated so far, which is why the order of footers, resets and details in
        // run() matters.
        if (const Accumulator *a = accOf(&e)) {
            v = e.aggregate == Aggregate::Count ? QVariant::fromValue(Decimal(a->count)) : QVariant::fromValue(a->sum);
        } else {
            v = eval(e.expr, row);
        }
        // -1 means that no setting gives the number of decimals.
        const int decimals = e.decimalsSetting > 0 && env.decimals ? env.decimals(e.decimalsSetting) : -1;
        return formatValue(v, e, decimals, env.dateMode);
    }

    QString resolveImage(const QString &path) const
    {
        if (path.trimmed().isEmpty())
            return {};
        const QString p = path.trimmed();
        // An absolute path must exist. A relative one is looked up in the image folders in their
        // order, and the first match is used; an empty result makes emitBand leave the element
        // out.
        if (QFileInfo(p).isAbsolute())
            return QFileInfo::exists(p) ? p : QString();
        for (const QString &folder : env.imageFolders) {
            const QString f = findFileNoCase(folder, p);
            if (!f.isEmpty())
                return f;
        }
        return {};
    }

    // Turns a band into drawing items at (x, yy). `yy` is the caller's own position and moves down
    // by `h` unless `advance` is false. `h` is expected from the caller, which has usually
    // measured it for the page break already.
    void emitBand(const Band &b, int row, double x, double &yy, double h, bool advance = true)
    {
        if (h <= 0 && b.elements.isEmpty())
            return;
        if (!b.present)
            return;
        // Positions move on as in a full run so that bands still fill the pages, but no items are
        // built.
        if (env.countOnly) {
            if (advance)
                yy += h;
            return;
        }
        DisplayPage &page = list.pages.last();
        for (const Element &e : b.elements) {
            // An element that does not print is skipped without moving the others up, because each
            // one has its own offset within the band.
            if (!e.printWhen.isEmpty() && !isTrue(eval(e.printWhen, row)))
                continue;
            DrawItem it;
            it.rect = QRectF(x + e.x, yy + e.y, e.w, e.h);
            it.font = e.font;
            it.align = e.align;
            it.valign = e.valign;
            it.wrap = e.wrap;
            it.lineWidth = e.lineWidth;
            it.fill = e.fill;
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::Field:
                it.kind = DrawItem::Text;
                it.text = elementText(e, row);
                if (it.text.isEmpty())
                    continue;
                // Uses the same measurement as bandHeight, so the text box grows by what the band
                // was given for it.
                if (b.stretch && e.wrap)
                    it.rect.setHeight(qMax(e.h, wrappedHeight(it.text, e.font, e.w)));
                if (e.fitShrink && !e.wrap && e.w > 0)
                    shrinkToFit(it, e.w);
                break;
            case ElementKind::Line:
                it.kind = DrawItem::Line;
                break;
            case ElementKind::Box:
                it.kind = DrawItem::Rect;
                break;
            case ElementKind::Image: {
                it.kind = DrawItem::Image;
                if (!e.path.isEmpty()) {
                    it.imagePath = resolveImage(e.path);
                } else {
                    const QVariant v = eval(e.expr, row);
                    // A byte array is taken as the image itself, any other value as the path of a
                    // file.
                    if (v.typeId() == QMetaType::QByteArray)
                        it.imageData = v.toByteArray();
                    else
                        it.imagePath = resolveImage(v.toString());
                }
                if (it.imagePath.isEmpty() && it.imageData.isEmpty())
                    continue;
                break;
            }
            case ElementKind::Barcode39:
                emitBarcode(page, e, it.rect, e.expr.isEmpty() ? e.text : eval(e.expr, row).toString().trimmed());
                // The bar code has appended its own items, so this skips the common append below.
                continue;
            }
            page.items.append(it);
        }
        if (advance)
            yy += h;
    }

    void emitBarcode(DisplayPage &page, const Element &e, const QRectF &box, const QString &data)
    {
        // No value, no bar code (not the start and stop characters alone).
        if (data.isEmpty())
            return;
        const QList<int> pattern = code39Pattern(data);
        // An empty pattern means the data has a character that cannot be encoded: the element is
        // left out and the message goes to the errors.
        if (pattern.isEmpty()) {
            if (list.errors.size() < 20)
                list.errors << QStringLiteral("Code 39 cannot encode \"%1\"").arg(data);
            return;
        }
        int units = 0;
        for (int w : pattern)
            units += w;
        // The text line takes at most 35 percent of the box. A 10 pt font needs about 10 * 0.3528
        // * 1.3 = 4.6 mm, so a 12 mm box limits it to 4.2 mm and leaves 7.8 mm for the bars.
        const double textH = e.showText ? qMin(box.height() * 0.35, e.font.size * 0.3528 * 1.3) : 0;
        const double barH = box.height() - textH;
        // The symbol fills the width of the box. With 120 units in 60 mm a unit is 0.5 mm, and a
        // bar three units wide measures 1.5 mm.
        const double unit = box.width() / units;
        double x = box.left();
        for (qsizetype k = 0; k < pattern.size(); ++k) {
            const double w = pattern.at(k) * unit;
            // Even positions are bars and odd ones gaps; a gap draws nothing but still moves `x`.
            if (k % 2 == 0) {
                DrawItem bar;
                bar.kind = DrawItem::Rect;
                bar.fill = true;
                bar.lineWidth = 0;
                bar.rect = QRectF(x, box.top(), w, barH);
                page.items.append(bar);
            }
            x += w;
        }
        if (e.showText) {
            DrawItem t;
            t.kind = DrawItem::Text;
            t.text = data.toUpper();
            t.font = e.font;
            t.align = HAlign::Center;
            t.valign = VAlign::Top;
            t.rect = QRectF(box.left(), box.top() + barH, box.width(), textH);
            page.items.append(t);
        }
    }
};

void setupPdf(QPdfWriter &pdf, const DisplayList &list)
{
    pdf.setResolution(600);
    pdf.setCreator(QStringLiteral("QEVRA"));
    pdf.setTitle(list.name);
    pdf.setPageSize(QPageSize(QSizeF(list.page.pageWidth(), list.page.pageHeight()), QPageSize::Millimeter,
                              QString(), QPageSize::ExactMatch));
    // Width and height are used as they come, so a wide page is already wide; Portrait keeps it
    // from being turned again.
    pdf.setPageOrientation(QPageLayout::Portrait);
    // No margins on the device, since the item positions are measured from the edge of the paper
    // and already include them.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Pages painted one after another onto a paged device: the first begins
// the painter, each later one starts a new page of the device.
struct PagePainter {
    QPainter painter;
    int pages = 0;

    // May be called repeatedly: an active painter is left as it is.
    bool begin(QPagedPaintDevice &device) { return painter.isActive() || painter.begin(&device); }
    bool paint(QPagedPaintDevice &device, const DisplayPage &page)
    {
        if (pages > 0 ? !device.newPage() : !begin(device))
            return false;
        // The scale is in device units per millimetre; at 600 dpi that is about 23.6.
        paintPage(painter, page, device.logicalDpiX() / 25.4);
        ++pages;
        return true;
    }
    void end()
    {
        if (painter.isActive())
            painter.end();
    }
};

// Pages `pages` (1-based) of the list until the stop check ends them; -1
// when the device cannot be painted on.
int paintPages(PagePainter &out, QPagedPaintDevice &device, const DisplayList &list, const QList<int> &pages,
               const StopCheck &stop)
{
    static const DisplayPage blank;
    for (int page : pages) {
        // Looked at from the second page on, so a stop request still lets the first page through.
        // A device that fails later ends the loop with the pages painted so far; -1 is for failure
        // on the first.
        if (out.pages > 0 && stop && stop())
            break;
        if (!out.paint(device, page >= 1 && page <= list.pages.size() ? list.pages.at(page - 1) : blank))
            return out.pages > 0 ? out.pages : -1;
    }
    return out.pages;
}

} // namespace

DisplayList layoutReport(const Layout &layout, const RowSource &rows, const RenderEnv &env)
{
    // The engine keeps references to the arguments, which is fine because it ends with this call.
    Engine e(layout, rows, env);
    return e.run();
}

QList<int> pagesInRange(int pageCount, int first, int last)
{
    QList<int> out;
    // A 0 on either side selects the whole report. Otherwise the range is cut to the pages there
    // are: 3 to 9 of 5 pages gives 3, 4, 5, and a range past the end gives an empty list.
    if (first == 0 || last == 0) {
        first = 1;
        last = pageCount;
    }
    for (int p = qMax(1, first); p <= qMin(last, pageCount); ++p)
        out << p;
    return out;
}

void paintPage(QPainter &p, const DisplayList &list, int pageIndex, double k)
{
    if (pageIndex < 0 || pageIndex >= list.pages.size())
        return;
    paintPage(p, list.pages.at(pageIndex), k);
}

// `k` is the number of device units per millimetre. Positions and line widths are multiplied by
// it, while fonts keep their point size and follow the resolution of the device.
void paintPage(QPainter &p, const DisplayPage &page, double k)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawItem &it : page.items) {
        const QRectF r(it.rect.left() * k, it.rect.top() * k, it.rect.width() * k, it.rect.height() * k);
        switch (it.kind) {
        case DrawItem::Text: {
            p.setPen(Qt::black);
            p.setFont(toQFont(it.font));
            int flags = qtAlign(it.align, it.valign);
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            // Fields without a width print from their position to the right.
            const QRectF box = r.width() > 0 ? r : QRectF(r.left(), r.top(), 1e5, qMax(r.height(), 1e3));
            p.drawText(box, flags | (r.width() > 0 ? 0 : int(Qt::TextDontClip)), it.text);
            break;
        }
        case DrawItem::Line:
            // Lines thinner than 0.05 mm are drawn at 0.05 mm, also when the width is 0.
            p.setPen(QPen(Qt::black, qMax(0.05, it.lineWidth) * k));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case DrawItem::Rect:
            if (it.fill) {
                p.fillRect(r, Qt::black);
            } else {
                p.setPen(QPen(Qt::black, qMax(0.05, it.lineWidth) * k));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        case DrawItem::Image: {
            // Pictures are loaded at painting time, so a file named by path must still be there
            // then. One that does not load is skipped and the rest of the page goes on.
            QImage img;
            if (!it.imageData.isEmpty())
                img.loadFromData(it.imageData);
            else
                img.load(it.imagePath);
            if (img.isNull())
                break;
            // Keeps the proportions and aligns to the top left corner: a 400 x 200 picture in a
            // 300 x 300 box is drawn at 300 x 150.
            const QSizeF s = img.size().scaled(r.size().toSize(), Qt::KeepAspectRatio).toSizeF();
            p.drawImage(QRectF(r.topLeft(), s), img);
            break;
        }
        }
    }
    p.restore();
}

int writePdf(const DisplayList &list, const QString &file, int first, int last, const StopCheck &stop,
             QString *error)
{
    const QList<int> pages = pagesInRange(list.pageCount(), first, last);
    QPdfWriter pdf(file);
    setupPdf(pdf, list);
    // Declared after the writer so that it is destroyed first; a painter must not outlive its
    // device.
    PagePainter out;
    // Begun also for no page: an empty document.
    const int done = out.begin(pdf) ? paintPages(out, pdf, list, pages, stop) : -1;
    // Ends the document before the test below, which looks for the file on disk.
    out.end();
    if (done < 0 || !QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(file);
        return -1;
    }
    return done;
}

struct PdfStream::State {
    QString file;
    int chunkPages = 0;
    DisplayList setup;            // the first page's report: its page set-up and title, no page
    std::unique_ptr<QPdfWriter> pdf;
    PagePainter out;              // the chunk's pages
    QString chunk;                // the chunk being written
    int chunks = 0;
    std::unique_ptr<PdfJoin> join;   // from the second chunk on: the chunks joined into <file>.part
    int pages = 0;
    bool failed = false, finished = false;
    QString error;

    QString part() const { return file + QStringLiteral(".part"); }
    void startChunk()
    {
        // `setup` must be filled before the first call, since every chunk takes its page size and
        // title from it.
        chunk = file + QStringLiteral(".part%1").arg(++chunks);
        pdf = std::make_unique<QPdfWriter>(chunk);
        setupPdf(*pdf, setup);
    }
    // The chunk complete; joined to the ones before when it is not the only one.
    bool endChunk(bool last)
    {
        // The order matters: the painter ends before its device goes, and the writer is gone
        // before the chunk file is read for joining. With the page count back at 0, the next paint
        // begins the painter again instead of asking for a new page.
        out.end();
        out.pages = 0;
        pdf.reset();
        if (!QFileInfo::exists(chunk))
            return fail(QStringLiteral("cannot write %1").arg(file));
        // A report that fits in one chunk needs no joining; finish() moves that chunk to the
        // target.
        if (last && !join)
            return true;
        if (!join)
            join = std::make_unique<PdfJoin>(part());
        const bool joined = join->append(chunk, &error);
        // Removed whether or not the join worked, so chunks do not gather on the disk.
        QFile::remove(chunk);
        return joined || fail(error);
    }
    bool fail(const QString &why)
    {
        failed = true;
        // Keeps the first reason, as later failures tend to follow from it.
        if (error.isEmpty())
            error = why;
        return false;
    }
    void clear()
    {
        out.end();
        pdf.reset();
        join.reset();
        if (!chunk.isEmpty())
            QFile::remove(chunk);
        QFile::remove(part());
    }
};

PdfStream::PdfStream(const QString &file, int chunkPages) : m(new State)
{
    m->file = file;
    // At least 1: add() compares this with the pages already painted, and 0 would never match,
    // leaving the chunk without an end.
    m->chunkPages = qMax(1, chunkPages);
}

PdfStream::~PdfStream()
{
    // A stream dropped before a successful finish() removes its temporary files.
    if (!m->finished)
        m->clear();
}

bool PdfStream::add(const DisplayList &list, const DisplayPage &page)
{
    if (m->failed || m->finished)
        return false;
    if (!m->pdf) {
        // The first page fixes the page size and title of the whole document; those of lists
        // passed later are not read.
        m->setup.page = list.page;
        m->setup.name = list.name;
        m->startChunk();
    } else if (m->out.pages == m->chunkPages) {
        // A full chunk is closed when a further page arrives and not when it fills up, so finish()
        // still has an open chunk to treat as the last one.
        if (!m->endChunk(false))
            return false;
        m->startChunk();
    }
    if (!m->out.paint(*m->pdf, page))
        return m->fail(QStringLiteral("cannot write %1").arg(m->file));
    ++m->pages;
    return true;
}

int PdfStream::pages() const { return m->pages; }

// Returns the number of pages, or -1 with the reason. Calling it again after success gives the
// same number; after a failure it fails again with the reason kept.
int PdfStream::finish(QString *error)
{
    State &s = *m;
    if (s.finished)
        return s.pages;
    bool done = false;
    if (!s.failed && !s.pdf) {
        // Nothing added: an empty document.
        done = writeBeside(s.file, [](const QString &part, QString *why) {
            return writePdf(DisplayList(), part, 0, 0, {}, why) >= 0;
        }, &s.error);
    } else if (!s.failed && s.endChunk(true)) {
        if (!s.join)
            done = moveOver(s.chunk, s.file, &s.error);
        else if (!s.join->finish(&s.error))
            s.fail(s.error);
        else if (s.join->pages() != s.pages)
            s.fail(QStringLiteral("%1: %2 pages joined of %3").arg(s.file).arg(s.join->pages()).arg(s.pages));
        else
            done = moveOver(s.part(), s.file, &s.error);
    }
    if (!done) {
        // Takes away the chunk and the joined part file, so a failed run leaves no pieces beside
        // the target.
        s.clear();
        s.failed = true;
        if (error)
            *error = s.error.isEmpty() ? QStringLiteral("cannot write %1").arg(s.file) : s.error;
        return -1;
    }
    s.finished = true;
    return s.pages;
}

namespace {
void setupPrinter(QPrinter &printer, const DisplayList &list)
{
    // Makes the origin the edge of the paper, as in the PDF, so the same positions serve both.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(list.page.pageWidth(), list.page.pageHeight()), QPageSize::Millimeter,
                                  QString(), QPageSize::FuzzyOrientationMatch));
    // The size may have been matched to a standard sheet in either direction, so the orientation
    // is set from the layout's own width and height.
    printer.setPageOrientation(list.page.pageWidth() > list.page.pageHeight() ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setCopyCount(list.page.copies);
    printer.setDocName(list.name);
}
} // namespace

struct PrinterStream::Painting : PagePainter {};

PrinterStream::PrinterStream(QPrinter &printer, int first, int last)
    : m_printer(printer), m_first(first == 0 || last == 0 ? 1 : first), m_last(first == 0 || last == 0 ? INT_MAX : last),
      m_painting(new Painting)
{
}

PrinterStream::~PrinterStream() { m_painting->end(); }

bool PrinterStream::add(const DisplayList &list, int number, const DisplayPage &page)
{
    if (m_failed)
        return false;
    if (number < m_first || number > m_last)
        return number < m_last;
    // Set up just before the first page in the range, because the page size has to be known when
    // the painter begins.
    if (m_painting->pages == 0)
        setupPrinter(m_printer, list);
    if (!m_painting->paint(m_printer, page)) {
        m_failed = true;
        return false;
    }
    return true;
}

void PrinterStream::abort()
{
    if (m_painting->painter.isActive()) {
        // Aborted while the painter is still active; ending it first would complete the job. The
        // count goes back to 0, so a later finish() reports no pages.
        m_printer.abort();
        m_painting->end();
    }
    m_painting->pages = 0;
}

int PrinterStream::finish(QString *error)
{
    // Ends the painter, which completes the print job. When no page fell into the range, the
    // printer was never opened and the result is 0.
    m_painting->end();
    if (m_failed) {
        if (error)
            *error = QStringLiteral("the printer %1 cannot be opened").arg(m_printer.printerName());
        return -1;
    }
    return m_painting->pages;
}

int printList(const DisplayList &list, QPrinter &printer, int first, int last, const StopCheck &stop,
              QString *error)
{
    const QList<int> pages = pagesInRange(list.pageCount(), first, last);
    // Leaves before the printer is touched, so an empty range starts no job.
    if (pages.isEmpty())
        return 0;
    setupPrinter(printer, list);
    PagePainter out;
    const int done = paintPages(out, printer, list, pages, stop);
    out.end();
    if (done < 0 && error)
        *error = QStringLiteral("the printer %1 cannot be opened").arg(printer.printerName());
    return done;
}

QImage renderPageImage(const DisplayList &list, int pageIndex, double dpi)
{
    const double k = dpi / 25.4;
    // An A4 page at 96 dpi gives 794 x 1123 pixels.
    QImage img(qRound(list.page.pageWidth() * k), qRound(list.page.pageHeight() * k), QImage::Format_RGB32);
    // The resolution has to be set on the image before painting, because point sizes of fonts are
    // converted with it.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined contents. A page index outside the list paints nothing and gives
    // this white sheet.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, list, pageIndex, k);
    p.end();
    return img;
}

} // namespace qevra::output
