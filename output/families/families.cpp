/*
 * Expands a short report declaration in JSON into a full layout: bands of elements placed in
 * millimetres. One Expander serves one declaration. geometry() must run first, since it sets the
 * cell width and line height that the builders multiply by; the builder for the family then writes
 * its bands into `out`. Builders report trouble through fail(), which keeps the first message in
 * `error`, and run() hands over the layout only when that is still empty. list, register, columns
 * and crosstab all end in tabular(), while slip, form and label lay out their own bands.
 */
#include "output/families/families.h"

#include "runtime/cp950.h"

#include <QJsonArray>
#include <climits>
#include <cmath>

// Q_INIT_RESOURCE declares a function of the global namespace, so it has to be used outside any
// namespace. initBuiltinResources() at the end of the file calls this.
static void initOutputLibraryResources() { Q_INIT_RESOURCE(output); }

namespace qevra::output::families {
namespace {

// A formula, not a plain text: with _pageno 2 and nTotpage 5 it gives "第 2 頁 / 共 5 頁". ALLTRIM
// removes the padding that STR puts before a number.
const QString kPageText = QStringLiteral("'第 ' + ALLTRIM(STR(_pageno)) + ' 頁 / 共 ' + ALLTRIM(STR(nTotpage)) + ' 頁'");

// A text as a formula literal.
QString literal(const QString &text)
{
    // A text with an apostrophe goes into double quotes, as the apostrophe would end a
    // single-quoted literal.
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    return u'"' + text + u'"';
}

// The measures that every builder works with. fontSize and the margins come from the declaration
// or the defaults here; cw, lh and the page sizes are zero until geometry() has derived them.
struct Geometry {
    double fontSize = 10;
    double cw = 0, lh = 0;          // mm a cell wide, mm a line high
    double pageW = 0, pageH = 0;    // printable area, mm
    double left = 10, top = 10, right = 10, bottom = 10;
    double paperW = 0;              // whole page width, mm (oriented)
};

// A column of a tabular family, a value of a caption/value block or a slip line.
struct Column {
    // `expr` gives the value. `captionExpr`, when set, takes the place of `caption` in a table's
    // heading, and `sumWhen` becomes the print condition of the column's totals.
    QString caption, captionExpr, expr, align, sumWhen;
    double width = 0;               // cells
    bool sum = false;
    bool number = false;
    // These keys are copied as they stand onto the value element, both in the detail and in the
    // totals.
    QJsonObject format;             // picture, decimals_setting, blank_zero, date, fit, wrap
};

class Expander {
public:
    explicit Expander(const QJsonObject &d) : D(d) {}

    Expansion run()
    {
        Expansion ex;
        // The name is read before anything can fail, because fail() puts it in front of every
        // message.
        name = D.value(u"name").toString();
        if (!geometry()) {
            ex.error = error;
            return ex;
        }
        out = QJsonObject();
        out.insert(QStringLiteral("format"), QStringLiteral("qevra-report-layout"));
        out.insert(QStringLiteral("version"), 1);
        out.insert(QStringLiteral("name"), name);
        if (D.contains(u"font"))
            out.insert(QStringLiteral("font"), D.value(u"font"));
        // The page goes out as declared. label() replaces it later with margins and columns it has
        // worked out itself.
        out.insert(QStringLiteral("page"), D.value(u"page").toObject());
        const QString family = D.value(u"family").toString();
        bool ok = false;
        if (family == u"list" || family == u"register")
            ok = tabular(columns(D.value(u"columns"), QStringLiteral("columns")));
        else if (family == u"columns")
            ok = numberedColumns();
        else if (family == u"crosstab")
            ok = crosstab();
        else if (family == u"slip")
            ok = slip(&ex.block);
        else if (family == u"form")
            ok = form();
        else if (family == u"label")
            ok = label();
        else
            fail(QStringLiteral("unknown family \"%1\"").arg(family));
        // Some helpers, such as block(), return a height and not a success flag, so `error` is
        // tested as well as `ok`. On this path the layout stays unset.
        if (!ok || !error.isEmpty()) {
            ex.error = error;
            return ex;
        }
        ex.layout = out;
        return ex;
    }

private:
    // A reference: the declaration must live as long as the Expander. expand() meets this by
    // running a temporary within one expression.
    const QJsonObject &D;
    QJsonObject out;
    QString name, error;
    Geometry g;

    bool fail(const QString &why)
    {
        // The first message wins, as later ones tend to follow from it. The constant false lets a
        // builder write "return fail(...)".
        if (error.isEmpty())
            error = QStringLiteral("layout %1: %2").arg(name, why);
        return false;
    }

    bool geometry()
    {
        g.fontSize = D.value(u"font").toObject().value(u"size").toDouble(10);
        if (g.fontSize <= 0)
            return fail(QStringLiteral("font size must be positive"));
        // A point is 1/72 inch, so 10 pt gives an em of 3.53 mm, a cell of 1.76 mm and a line of
        // 5.29 mm. A cell is half an em: a Latin character takes one and a Chinese character two.
        const double em = g.fontSize * 25.4 / 72.0;
        g.cw = em / 2;
        g.lh = em * 1.5;
        const QJsonObject p = D.value(u"page").toObject();
        const QString paper = p.value(u"paper").toString(QStringLiteral("A4"));
        // A4 is the size for any paper name not matched below. Custom and continuous paper without
        // a width or height gets 0 there and is refused by the area test.
        double w = 210, h = 297;
        if (paper == u"A5") { w = 148; h = 210; }
        else if (paper == u"B4JIS") { w = 257; h = 364; }
        else if (paper == u"Letter") { w = 215.9; h = 279.4; }
        else if (paper == u"custom" || paper == u"continuous") {
            w = p.value(u"width").toDouble();
            h = p.value(u"height").toDouble();
        }
        // The sheet is turned before the margins are taken off, so "left" means the left of the
        // page as it is read.
        if (p.value(u"orientation").toString() == u"landscape")
            std::swap(w, h);
        const QJsonObject m = p.value(u"margins").toObject();
        g.left = m.value(u"left").toDouble(10);
        g.top = m.value(u"top").toDouble(10);
        g.right = m.value(u"right").toDouble(10);
        g.bottom = m.value(u"bottom").toDouble(10);
        g.paperW = w;
        // For portrait A4 with the default margins this leaves 190 by 277 mm, which at 10 pt is
        // 107 whole cells across and 52 whole lines down.
        g.pageW = w - g.left - g.right;
        g.pageH = h - g.top - g.bottom;
        if (!(g.pageW > 0) || !(g.pageH > 0))
            return fail(QStringLiteral("page: no printable area"));
        // The counts of a declaration are bounded by the cells a line and the
        // lines a page hold; a font too small for the page bounds nothing.
        if (!(cellsAcross() <= kMaxCells) || !(linesDown() <= kMaxCells))
            return fail(QStringLiteral("font: a size of %1 pt gives more than %2 cells a line or lines a page")
                            .arg(g.fontSize)
                            .arg(kMaxCells));
        return true;
    }

    // Bounds both the cells of a line and the lines of a page, and so the loops that build
    // elements from declared counts. form() allows ten times this many items over its copies.
    static constexpr int kMaxCells = 2000;
    // Columns of positive width with a cell between them: at most one more
    // than the cells a line holds.
    double cellsAcross() const { return g.pageW / g.cw; }
    double linesDown() const { return g.pageH / g.lh; }
    // An upper limit, not a promise of room: 107.7 cells give 108. placeColumns() later checks the
    // real widths.
    int columnsAcross() const { return int(std::floor(cellsAcross())) + 1; }

    // A count of columns, lines or copies against what the page holds.
    bool fits(int count, int most, const QString &what)
    {
        // Called before the elements are built, so an absurd count is refused without the work of
        // making them.
        if (count <= most)
            return true;
        return fail(QStringLiteral("%1: %2 do not fit on the page (it holds %3)").arg(what).arg(count).arg(most));
    }

    // --- elements --------------------------------------------------------

    QJsonObject font(double delta, bool bold) const
    {
        // `delta` is in points on top of the declaration's size: with a base of 10, a delta of 2
        // gives 12.
        QJsonObject f;
        f.insert(QStringLiteral("size"), g.fontSize + delta);
        if (bold)
            f.insert(QStringLiteral("bold"), true);
        return f;
    }

    static QJsonObject rect(const char *type, double x, double y, double w, double h)
    {
        // Positions are in millimetres from the top left of the band that receives the element,
        // not of the page.
        QJsonObject e;
        e.insert(QStringLiteral("type"), QLatin1String(type));
        e.insert(QStringLiteral("x"), x);
        e.insert(QStringLiteral("y"), y);
        e.insert(QStringLiteral("w"), w);
        e.insert(QStringLiteral("h"), h);
        return e;
    }

    // A label's text or a field's expression in its box.
    static QJsonObject textAt(const char *type, const char *key, const QString &text, double x, double y, double w,
                              double h, const QString &align)
    {
        // `key` is "text" for a label and "expr" for a field. An empty alignment is left out of
        // the element, so none is forced on it.
        QJsonObject e = rect(type, x, y, w, h);
        e.insert(QLatin1String(key), text);
        if (!align.isEmpty())
            e.insert(QStringLiteral("align"), align);
        return e;
    }

    static QJsonObject labelAt(const QString &text, double x, double y, double w, double h, const QString &align = {})
    {
        return textAt("label", "text", text, x, y, w, h, align);
    }

    static QJsonObject fieldAt(const QString &expr, double x, double y, double w, double h, const QString &align = {})
    {
        return textAt("field", "expr", expr, x, y, w, h, align);
    }

    static QJsonObject lineAt(double x, double y, double w, double h = 0, double width = 0.2)
    {
        // A height of 0 gives a horizontal line and a width of 0 a vertical one.
        QJsonObject e = rect("line", x, y, w, h);
        e.insert(QStringLiteral("line_width"), width);
        return e;
    }

    static QJsonObject band(double height, const QJsonArray &elements, bool stretch = false)
    {
        QJsonObject b;
        b.insert(QStringLiteral("height"), height);
        if (stretch)
            b.insert(QStringLiteral("stretch"), true);
        b.insert(QStringLiteral("elements"), elements);
        return b;
    }

    // A value field of a column, with its format keys.
    QJsonObject valueField(const Column &c, const QString &expr, double x, double y, double h) const
    {
        // The width is turned from cells to millimetres here, while x, y and h already are
        // millimetres.
        QJsonObject e = fieldAt(expr, x, y, c.width * g.cw, h, c.align);
        for (auto it = c.format.begin(); it != c.format.end(); ++it)
            e.insert(it.key(), it.value());
        return e;
    }

    // --- declarations ------------------------------------------------------

    bool readColumn(const QJsonObject &o, const QString &where, Column *c)
    {
        c->caption = o.value(u"caption").toString();
        c->captionExpr = o.value(u"caption_expr").toString();
        c->expr = o.value(u"expr").toString();
        // "field" is the fallback for "expr". A column with neither is an error, since there would
        // be nothing to print.
        if (c->expr.isEmpty())
            c->expr = o.value(u"field").toString();
        if (c->expr.isEmpty())
            return fail(QStringLiteral("%1 \"%2\": no expr").arg(where, c->caption));
        c->sum = o.value(u"sum").toBool();
        c->sumWhen = o.value(u"sum_when").toString();
        // Keys missing from the declaration stay missing, so callers can test with contains()
        // whether the author set them.
        for (const char *k : {"picture", "decimals_setting", "blank_zero", "date", "fit", "wrap"})
            if (o.contains(QLatin1String(k)))
                c->format.insert(QLatin1String(k), o.value(QLatin1String(k)));
        // A sum, a picture or a decimals setting marks a numeric column, which changes the default
        // alignment and width below.
        c->number = c->sum || o.contains(u"picture") || o.contains(u"decimals_setting");
        c->align = o.value(u"align").toString(c->number ? QStringLiteral("right") : QString());
        // The default width is the caption's length in CP950 bytes, where a Chinese character
        // counts as two cells, but at least 12 for numbers and 10 for others. An eight-character
        // Chinese caption thus gives 16 cells, while "金額" on a number column gives 12.
        c->width = o.value(u"width").toDouble(qMax<double>(cp950::byteLength(c->caption), c->number ? 12 : 10));
        if (c->width <= 0)
            return fail(QStringLiteral("%1 \"%2\": width must be positive").arg(where, c->caption));
        return true;
    }

    // readColumn onto the end of `cols`.
    bool appendColumn(const QJsonObject &o, const QString &where, QList<Column> *cols)
    {
        Column c;
        if (!readColumn(o, where, &c))
            return false;
        cols->append(c);
        return true;
    }

    // An empty list means either that nothing was declared or that a column was bad; callers look
    // at `error` to tell which. On a bad column the ones already read are dropped.
    QList<Column> columns(const QJsonValue &v, const QString &where)
    {
        QList<Column> cols;
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!appendColumn(a.at(i).toObject(), where, &cols))
                return {};
        return cols;
    }

    // Left edges (mm) of columns laid out with one cell between them; fails
    // naming the first column that crosses `room`.
    bool placeColumns(const QList<Column> &cols, double room, QList<double> *xs, double start = 0)
    {
        double x = start;
        for (const Column &c : cols) {
            // At 10 pt, columns of 10 and 12 cells run from 0 to 17.6 mm and from 19.4 to 40.6 mm.
            // The gap after the last column is not counted against the room, and the tiny
            // tolerance absorbs rounding in columns that fill it exactly.
            const double end = x + c.width * g.cw;
            if (end > start + room + 1e-6)
                return fail(QStringLiteral("column \"%1\" does not fit on the page (it ends at %2 mm, the page has %3 mm)")
                                .arg(c.caption.isEmpty() ? c.expr : c.caption)
                                .arg(end, 0, 'f', 1)
                                .arg(start + room, 0, 'f', 1));
            xs->append(x);
            x = end + g.cw;
        }
        return true;
    }

    // Company, title, subtitle, print date and page n of N; returns the height used.
    double reportHeading(QJsonArray *els, bool pageText)
    {
        // Counts down the heading as parts are added. With a title it ends at 3.6 lines, or 19 mm
        // at 10 pt; without one the later parts move up and it ends at 2.2 lines.
        double y = 0;
        QJsonObject company = fieldAt(QStringLiteral("_xtitle"), 0, y, g.pageW, g.lh, QStringLiteral("center"));
        company.insert(QStringLiteral("font"), font(2, true));
        els->append(company);
        y += g.lh * 1.2;
        const QString title = D.value(u"title").toString();
        const QString titleExpr = D.value(u"title_expr").toString();
        if (!title.isEmpty() || !titleExpr.isEmpty()) {
            // The expression wins when both a title and a title expression are declared.
            QJsonObject t = titleExpr.isEmpty() ? labelAt(title, 0, y, g.pageW, g.lh * 1.3, QStringLiteral("center"))
                                                : fieldAt(titleExpr, 0, y, g.pageW, g.lh * 1.3, QStringLiteral("center"));
            t.insert(QStringLiteral("font"), font(4, true));
            els->append(t);
            y += g.lh * 1.4;
        }
        const double dateW = 20 * g.cw;
        const double pageW = pageText ? 22 * g.cw : 0;
        // The last line is filled from the right: 22 cells for the page text if wanted, 20 for the
        // date, 9 for its caption. On the 190 mm page at 10 pt the caption starts at 100 mm, which
        // leaves the subtitle 98.3 mm.
        const double dateX = g.pageW - pageW - dateW - 9 * g.cw;
        const QString subtitle = D.value(u"subtitle").toString();
        if (!subtitle.isEmpty()) {
            // Up to the print date; a long one in a smaller font, not cut.
            QJsonObject sub = fieldAt(subtitle, 0, y, qMax(g.pageW * 0.5, dateX - g.cw), g.lh);
            sub.insert(QStringLiteral("fit"), QStringLiteral("shrink"));
            els->append(sub);
        }
        els->append(labelAt(QStringLiteral("列印日期:"), dateX, y, 9 * g.cw, g.lh, QStringLiteral("right")));
        QJsonObject date = fieldAt(QStringLiteral("_xtoday"), g.pageW - pageW - dateW, y, dateW, g.lh);
        date.insert(QStringLiteral("date"), QStringLiteral("run"));
        els->append(date);
        if (pageText)
            els->append(fieldAt(kPageText, g.pageW - pageW, y, pageW, g.lh, QStringLiteral("right")));
        return y + g.lh;
    }

    // The sums of the sum columns and a caption, reset as given; one line.
    QJsonArray totalsLine(const QList<Column> &cols, const QList<double> &xs, const QString &caption,
                          const QString &reset, bool rowCount)
    {
        QJsonArray els;
        els.append(lineAt(0, 0.3, g.pageW));
        // The caption takes the width of the first column but at least 8 cells, so a narrow first
        // column does not cut it.
        const double capW = qMax(cols.isEmpty() ? 0 : cols.first().width * g.cw, 8 * g.cw);
        QJsonObject cap = labelAt(caption, 0, 0.8, capW, g.lh);
        cap.insert(QStringLiteral("font"), font(0, true));
        els.append(cap);
        if (rowCount) {
            // "共 n 筆" after the caption, where the key columns are.
            const double x = capW + g.cw;
            els.append(labelAt(QStringLiteral("共"), x, 0.8, 2 * g.cw, g.lh));
            // A count needs no expression. `reset` names the span it covers: a group, the page or
            // the report.
            QJsonObject n = rect("field", x + 1.5 * g.cw, 0.8, 6 * g.cw, g.lh);
            n.insert(QStringLiteral("aggregate"), QStringLiteral("count"));
            n.insert(QStringLiteral("reset"), reset);
            n.insert(QStringLiteral("picture"), QStringLiteral("999,999"));
            n.insert(QStringLiteral("align"), QStringLiteral("right"));
            els.append(n);
            els.append(labelAt(QStringLiteral("筆"), x + 8 * g.cw, 0.8, 2 * g.cw, g.lh));
        }
        for (int i = 0; i < cols.size(); ++i) {
            const Column &c = cols.at(i);
            if (!c.sum)
                continue;
            // Uses the expression, left edge and format of the detail column, so a total stands
            // right under its figures.
            QJsonObject s = valueField(c, c.expr, xs.at(i), 0.8, g.lh);
            s.insert(QStringLiteral("aggregate"), QStringLiteral("sum"));
            s.insert(QStringLiteral("reset"), reset);
            // A total of zero is printed even where the rows leave zeros blank.
            s.remove(QStringLiteral("blank_zero"));
            // The condition governs the total alone; the detail fields of the column are printed
            // regardless.
            if (!c.sumWhen.isEmpty())
                s.insert(QStringLiteral("print_when"), c.sumWhen);
            els.append(s);
        }
        return els;
    }

    // list, register, columns and crosstab: a heading, column captions, one
    // line a row, group subtotals, page totals, totals and footer lines.
    bool tabular(const QList<Column> &cols)
    {
        // The argument was read before this call, so a bad column shows up here as an error with
        // an empty list. Testing it first keeps it apart from a declaration without columns.
        if (!error.isEmpty())
            return false;
        if (cols.isEmpty())
            return fail(QStringLiteral("no columns"));
        QList<double> xs;
        if (!placeColumns(cols, g.pageW, &xs))
            return false;
        // Without a sum column or a row count there is nothing to total, and the subtotal and
        // total lines are left out. One wrapping column is enough to make the detail band stretch.
        bool anySum = false, wrap = false;
        for (const Column &c : cols) {
            anySum = anySum || c.sum;
            wrap = wrap || c.format.value(u"wrap").toBool();
        }
        const bool rowCount = D.value(u"row_count").toBool();
        QJsonObject bands;
        QJsonArray head;
        const double headH = reportHeading(&head, true);
        bands.insert(QStringLiteral("page_header"), band(headH + 0.5, head));
        QJsonArray caps;
        caps.append(lineAt(0, 0.3, g.pageW, 0, 0.4));
        for (int i = 0; i < cols.size(); ++i) {
            const Column &c = cols.at(i);
            QJsonObject e = c.captionExpr.isEmpty() ? labelAt(c.caption, xs.at(i), 0.8, c.width * g.cw, g.lh, c.align)
                                                    : fieldAt(c.captionExpr, xs.at(i), 0.8, c.width * g.cw, g.lh, c.align);
            e.insert(QStringLiteral("font"), font(0, true));
            // A caption longer than its column is shrunk, so it does not run into the next one.
            e.insert(QStringLiteral("fit"), QStringLiteral("shrink"));
            caps.append(e);
        }
        caps.append(lineAt(0, g.lh + 1.1, g.pageW, 0, 0.4));
        bands.insert(QStringLiteral("column_header"), band(g.lh + 1.5, caps));
        QJsonArray detail;
        for (int i = 0; i < cols.size(); ++i)
            detail.append(valueField(cols.at(i), cols.at(i).expr, xs.at(i), 0, g.lh));
        bands.insert(QStringLiteral("detail"), band(g.lh, detail, wrap));

        QJsonArray groupsOut;
        const QJsonArray groups = D.value(u"groups").toArray();
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QJsonObject gd = groups.at(i).toObject();
            QJsonObject go;
            // Unnamed groups become g1, g2 and so on. The name matters because the group's totals
            // refer to it in their reset, as in "group:g1".
            const QString gname = gd.value(u"name").toString(QStringLiteral("g%1").arg(i + 1));
            const QString key = gd.value(u"key").toString();
            // Groups are taken in the declared order, and one without a key stops the expansion.
            if (key.isEmpty())
                return fail(QStringLiteral("groups[%1]: no key").arg(i));
            go.insert(QStringLiteral("name"), gname);
            go.insert(QStringLiteral("key"), key);
            go.insert(QStringLiteral("new_page"), gd.value(u"new_page").toBool());
            go.insert(QStringLiteral("repeat_header"), gd.value(u"repeat_header").toBool(true));
            const QString header = gd.value(u"header").toString();
            if (!header.isEmpty()) {
                QJsonObject h = fieldAt(header, 0, 0.5, g.pageW, g.lh);
                h.insert(QStringLiteral("font"), font(0, true));
                go.insert(QStringLiteral("header"), band(g.lh + 0.5, QJsonArray{h}));
            }
            const QJsonValue sub = gd.value(u"subtotal");
            // "subtotal" has three forms: false drops the line, a text becomes its caption, and
            // anything else, including its absence, prints it as "小計".
            if (!(sub.isBool() && !sub.toBool()) && (anySum || rowCount))
                go.insert(QStringLiteral("footer"),
                          band(g.lh + 1.5, totalsLine(cols, xs, sub.toString(QStringLiteral("小計")),
                                                      QStringLiteral("group:") + gname, rowCount)));
            groupsOut.append(go);
        }
        if (!groupsOut.isEmpty())
            out.insert(QStringLiteral("groups"), groupsOut);

        // Unlike the other totals, page totals must be asked for. They carry no row count, so a
        // sum column is required.
        if (D.value(u"page_totals").toBool() && anySum)
            bands.insert(QStringLiteral("page_footer"),
                         band(g.lh + 1.5, totalsLine(cols, xs, D.value(u"page_totals_caption").toString(QStringLiteral("本頁小計")),
                                                     QStringLiteral("page"), false)));
        const QJsonValue totals = D.value(u"totals");
        QJsonArray summary;
        double sumH = 0;
        // Follows the same rule as "subtotal": left out only on an explicit false, with a text
        // used as the caption in place of "合計".
        if (!(totals.isBool() && !totals.toBool()) && (anySum || rowCount)) {
            summary = totalsLine(cols, xs, totals.toString(QStringLiteral("合計")), QStringLiteral("report"), rowCount);
            summary.append(lineAt(0, g.lh + 1.3, g.pageW, 0, 0.4));
            sumH = g.lh + 1.5;
        }
        if (D.value(u"footer_lines").toBool()) {
            // lnLine_1 to lnLine_3 under the totals, those that are not blank.
            for (int i = 1; i <= 3; ++i) {
                const QString v = QStringLiteral("lnLine_%1").arg(i);
                // Starts below the totals, or near the top of the band when there are none,
                // because sumH is then still 0.
                QJsonObject f = fieldAt(v, 0, sumH + 1 + (i - 1) * g.lh, g.pageW, g.lh);
                f.insert(QStringLiteral("print_when"), QStringLiteral("LEN(ALLTRIM(%1)) > 0").arg(v));
                summary.append(f);
            }
            // Room for all three lines is reserved, since which of them are blank is known only
            // when the report is printed.
            sumH += 1 + 3 * g.lh;
        }
        if (!summary.isEmpty())
            bands.insert(QStringLiteral("summary"), band(sumH, summary));
        out.insert(QStringLiteral("bands"), bands);
        return true;
    }

    bool numberedColumns()
    {
        // A bad key column leaves the list empty and `error` set. The loop below may still run,
        // but tabular() then refuses the result.
        QList<Column> cols = columns(D.value(u"keys"), QStringLiteral("keys"));
        const int n = D.value(u"n").toInt();
        if (n <= 0)
            return fail(QStringLiteral("columns: \"n\" must be a positive number of columns"));
        // Tested before the loop, so a large "n" is turned down without building its columns.
        if (!fits(int(cols.size()) + n, columnsAcross(), QStringLiteral("columns: \"n\" with the keys")))
            return false;
        const QJsonObject proto = D.value(u"column").toObject();
        // The value of column i: nCol{i}, or the prototype's "field" ("sitem{i}").
        const QString field = proto.value(u"field").toString(QStringLiteral("nCol{i}"));
        for (int i = 1; i <= n; ++i) {
            // Each column starts as a copy of the prototype, so a picture or width given once
            // applies to all of them.
            QJsonObject o = proto;
            o.remove(QStringLiteral("field"));
            o.insert(QStringLiteral("caption"), QStringLiteral("%1").arg(i));
            o.insert(QStringLiteral("caption_expr"), QStringLiteral("cName%1").arg(i));
            // With the field "sitem{i}", column 3 prints sitem3 under the caption cName3, and its
            // totals appear when nTot3 = 1.
            o.insert(QStringLiteral("expr"), QString(field).replace(QStringLiteral("{i}"), QString::number(i)));
            o.insert(QStringLiteral("sum"), true);
            o.insert(QStringLiteral("sum_when"), QStringLiteral("nTot%1 = 1").arg(i));
            if (!o.contains(u"width"))
                o.insert(QStringLiteral("width"), 10);
            if (!appendColumn(o, QStringLiteral("column"), &cols))
                return false;
        }
        return tabular(cols);
    }

    bool crosstab()
    {
        QList<Column> cols = columns(D.value(u"keys"), QStringLiteral("keys"));
        const QJsonObject across = D.value(u"across").toObject();
        const QJsonArray captions = across.value(u"captions").toArray();
        // The number of captions is the default for "n", so a declaration that lists its captions
        // need not count them.
        const int n = across.value(u"n").toInt(int(captions.size()));
        if (n <= 0)
            return fail(QStringLiteral("across: no columns"));
        if (!fits(int(cols.size()) + n, columnsAcross(), QStringLiteral("across: \"n\" with the keys")))
            return false;
        const QString field = across.value(u"field").toString(QStringLiteral("nCol{i}"));
        const QString caption = across.value(u"caption").toString(QStringLiteral("{i}"));
        QStringList parts;
        for (int i = 1; i <= n; ++i) {
            QJsonObject o = across;
            // These keys describe the whole set and not a single column. The rest, such as picture
            // and width, is passed on to every column.
            o.remove(QStringLiteral("captions"));
            o.remove(QStringLiteral("n"));
            o.remove(QStringLiteral("field"));
            const QString f = QString(field).replace(QStringLiteral("{i}"), QString::number(i));
            // Listed captions are used as far as they reach, then the pattern takes over: with n =
            // 3 and two captions, the third column is headed "3" by the default pattern.
            o.insert(QStringLiteral("caption"), i <= captions.size() ? captions.at(i - 1).toString()
                                                                     : QString(caption).replace(QStringLiteral("{i}"), QString::number(i)));
            o.insert(QStringLiteral("expr"), f);
            o.insert(QStringLiteral("sum"), true);
            if (!o.contains(u"width"))
                o.insert(QStringLiteral("width"), 10);
            if (!appendColumn(o, QStringLiteral("across"), &cols))
                return false;
            parts << f;
        }
        const QJsonValue rowTotal = D.value(u"row_total");
        // The row total is on by default. An explicit false turns it off, and a text replaces its
        // caption.
        if (!(rowTotal.isBool() && !rowTotal.toBool())) {
            QJsonObject o = across;
            for (const char *k : {"captions", "n", "field", "caption"})
                o.remove(QLatin1String(k));
            o.insert(QStringLiteral("caption"), rowTotal.toString(QStringLiteral("合計")));
            // The total is computed from the columns' own expressions: three default columns give
            // "nCol1 + nCol2 + nCol3". Being a sum column too, it gets a grand total.
            o.insert(QStringLiteral("expr"), parts.join(QStringLiteral(" + ")));
            o.insert(QStringLiteral("sum"), true);
            // One cell wider than the other columns unless "total_width" is given, so the default
            // of 10 gives 11.
            o.insert(QStringLiteral("width"), across.value(u"total_width").toDouble(across.value(u"width").toDouble(10) + 1));
            if (!appendColumn(o, QStringLiteral("row_total"), &cols))
                return false;
        }
        return tabular(cols);
    }

    // A caption/value block in `per` columns across the page; returns its height.
    double block(const QJsonArray &items, int per, double y0, QJsonArray *els, const QString &where)
    {
        // Items fill the rows from left to right. With three to a row, the fifth item (index 4)
        // lands in the second column of the second row. `per` must be at least 1, which slip()
        // checks.
        const double colW = g.pageW / per;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonObject o = items.at(i).toObject();
            const QString caption = o.value(u"caption").toString();
            const double x = (i % per) * colW;
            const double y = y0 + (i / per) * g.lh;
            // The caption gets its own length plus one cell but at most 60 % of the slot, so a
            // long caption still leaves room for the value.
            const double capW = qMin(colW * 0.6, (cp950::byteLength(caption) + 1) * g.cw);
            els->append(labelAt(caption, x, y, capW, g.lh));
            Column c;
            QJsonObject co = o;
            // Three cells between a value and the next caption.
            co.insert(QStringLiteral("width"), qMax(1.0, (colW - capW - 3 * g.cw) / g.cw));
            // The 0 is not a usable height; the caller must test `error` after the call.
            if (!readColumn(co, where, &c))
                return 0;
            // readColumn() would set numbers to the right, away from the caption. Here they keep
            // to the left unless the declaration says otherwise.
            if (!o.contains(u"align"))
                c.align = QString();
            c.format.insert(QStringLiteral("fit"), o.value(u"fit").toString(QStringLiteral("shrink")));
            els->append(valueField(c, c.expr, x + capW, y, g.lh));
        }
        // Rounds up to whole rows: 5 items at 3 to a row give (5 + 2) / 3 = 2 lines, and no items
        // give a height of 0.
        return ((items.size() + per - 1) / per) * g.lh;
    }

    bool slip(int *blockSize)
    {
        const QJsonObject lines = D.value(u"lines").toObject();
        const int k = lines.value(u"k").toInt();
        // k is handed to the caller as the expansion's block size. Zero is accepted, and the upper
        // limit is the number of whole lines on a page.
        if (k < 0)
            return fail(QStringLiteral("lines: k must not be negative"));
        if (!fits(k, int(linesDown()), QStringLiteral("lines: k lines")))
            return false;
        *blockSize = k;
        // The same number of columns serves the header block and the totals block.
        const int per = D.value(u"header").toObject().value(u"columns").toInt(3);
        if (per < 1 || per > 4)
            return fail(QStringLiteral("header: columns must be 1 to 4"));
        const QJsonObject left = lines.value(u"left").toObject();
        const QJsonObject right = lines.value(u"right").toObject();
        // A slip has two sides only when "lines.right" holds something. Without it the left side
        // takes the full width and `rcols` stays empty, so the loops over it do nothing.
        const bool paired = !right.isEmpty();
        const QList<Column> lcols = columns(left.value(u"columns"), QStringLiteral("lines.left"));
        const QList<Column> rcols = columns(right.value(u"columns"), QStringLiteral("lines.right"));
        if (!error.isEmpty())
            return false;
        if (lcols.isEmpty())
            return fail(QStringLiteral("lines.left: no columns"));
        // Two sides share the width less one cell. At 10 pt on 190 mm each gets 94.1 mm, and the
        // dividing line runs down the middle of the gap.
        const double half = paired ? (g.pageW - g.cw) / 2 : g.pageW;
        QList<double> lx, rx;
        // The right side is placed from its own start but measured against the same width, so
        // either side can fail by itself.
        if (!placeColumns(lcols, half, &lx) || (paired && !placeColumns(rcols, half, &rx, half + g.cw)))
            return false;

        QJsonObject bands;
        QJsonArray head;
        double y = reportHeading(&head, D.value(u"page_text").toBool(false));
        y += 0.5;
        y += block(D.value(u"header").toObject().value(u"items").toArray(), per, y, &head, QStringLiteral("header"));
        if (!error.isEmpty())
            return false;
        y += 0.5;
        head.append(lineAt(0, y, g.pageW, 0, 0.4));
        y += 0.5;
        // Draws one side's captions from the shared `y` and returns where they end. `y` must stay
        // unchanged until both sides are done, or the right side would start lower than the left.
        auto sideCaptions = [&](const QJsonObject &side, const QList<Column> &cols, const QList<double> &xs, double x0) {
            const QString cap = side.value(u"caption").toString();
            double yy = y;
            if (!cap.isEmpty()) {
                QJsonObject c = labelAt(cap, x0, yy, half, g.lh, QStringLiteral("center"));
                c.insert(QStringLiteral("font"), font(0, true));
                head.append(c);
                yy += g.lh;
            }
            for (int i = 0; i < cols.size(); ++i)
                head.append(labelAt(cols.at(i).caption, xs.at(i), yy, cols.at(i).width * g.cw, g.lh, cols.at(i).align));
            return yy + g.lh;
        };
        double yl = sideCaptions(left, lcols, lx, 0);
        if (paired) {
            // One side may have a title line above its captions and the other not; the taller one
            // decides where the rows begin.
            yl = qMax(yl, sideCaptions(right, rcols, rx, half + g.cw));
            // Starts half a millimetre higher, at the rule above the captions, so the two lines
            // meet.
            head.append(lineAt(half + g.cw / 2, y - 0.5, 0, yl - y + 0.5));
        }
        y = yl + 0.3;
        head.append(lineAt(0, y, g.pageW));
        bands.insert(QStringLiteral("page_header"), band(y + 0.5, head));

        QJsonArray detail;
        // One detail row carries both sides, so a row of the table must hold the left and the
        // right values together.
        for (int i = 0; i < lcols.size(); ++i)
            detail.append(valueField(lcols.at(i), lcols.at(i).expr, lx.at(i), 0, g.lh));
        for (int i = 0; i < rcols.size(); ++i)
            detail.append(valueField(rcols.at(i), rcols.at(i).expr, rx.at(i), 0, g.lh));
        // As tall as the row, so that the pieces of successive rows join into one divider.
        if (paired)
            detail.append(lineAt(half + g.cw / 2, 0, 0, g.lh));
        bands.insert(QStringLiteral("detail"), band(g.lh, detail));

        QJsonArray summary;
        summary.append(lineAt(0, 0.3, g.pageW, 0, 0.4));
        double sy = 0.8;
        sy += block(D.value(u"totals").toArray(), per, sy, &summary, QStringLiteral("totals"));
        if (!error.isEmpty())
            return false;
        const QString remarks = D.value(u"remarks").toString();
        // Remarks come last because their text wraps and makes the band stretch, and nothing fixed
        // stands below to be overrun.
        if (!remarks.isEmpty()) {
            summary.append(lineAt(0, sy + 0.3, g.pageW));
            summary.append(labelAt(D.value(u"remarks_caption").toString(QStringLiteral("備註:")), 0, sy + 0.8, 6 * g.cw, g.lh));
            QJsonObject r = fieldAt(remarks, 6 * g.cw, sy + 0.8, g.pageW - 6 * g.cw, g.lh);
            r.insert(QStringLiteral("wrap"), true);
            summary.append(r);
            sy += g.lh + 0.8;
        }
        bands.insert(QStringLiteral("summary"), band(sy + 0.5, summary, !remarks.isEmpty()));
        out.insert(QStringLiteral("bands"), bands);
        return true;
    }

    // "text {expr} text" as a formula joining the texts and the expressions.
    QString paragraphExpr(const QString &text, const QString &where)
    {
        // "Dear {cName}:" becomes 'Dear ' + (cName) + ':'. A "}" with no "{" before it is kept as
        // ordinary text.
        QStringList parts;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(u'{', i);
            if (open < 0) {
                parts << literal(text.mid(i));
                break;
            }
            // Skipped when a brace comes first or follows another directly, so no empty literal is
            // added.
            if (open > i)
                parts << literal(text.mid(i, open - i));
            const qsizetype close = text.indexOf(u'}', open);
            if (close < 0) {
                fail(QStringLiteral("%1: \"{\" without \"}\"").arg(where));
                return {};
            }
            // The parentheses keep an operator inside the braces from binding with the joins
            // around it.
            parts << u'(' + text.mid(open + 1, close - open - 1) + u')';
            i = close + 1;
        }
        // An empty text still needs a valid expression, hence the empty literal.
        return parts.isEmpty() ? QStringLiteral("''") : parts.join(QStringLiteral(" + "));
    }

    // One form item at (x, y) mm, sizes in cells and lines.
    bool formItem(const QJsonObject &o, double dy, QJsonArray *els, const QString &where)
    {
        const QString type = o.value(u"type").toString(QStringLiteral("cell"));
        // Positions and sizes count in cells across and lines down, so a form scales with its
        // font. `dy` moves the item down to the copy being drawn.
        const double x = o.value(u"x").toDouble() * g.cw, y = dy + o.value(u"y").toDouble() * g.lh;
        const double w = o.value(u"w").toDouble(10) * g.cw, h = o.value(u"h").toDouble(1) * g.lh;
        if (x + w > g.pageW + 1e-6)
            return fail(QStringLiteral("%1 \"%2\" does not fit on the page").arg(where, o.value(u"caption").toString()));
        // Adds the item's own font and print condition to one element. In a cell it is applied to
        // the value alone, so a false condition leaves the box and the caption in place.
        auto withFont = [&](QJsonObject e) {
            if (o.contains(u"font"))
                e.insert(QStringLiteral("font"), o.value(u"font"));
            if (o.contains(u"print_when"))
                e.insert(QStringLiteral("print_when"), o.value(u"print_when"));
            return e;
        };
        if (type == u"label") {
            els->append(withFont(labelAt(o.value(u"text").toString(), x, y, w, h, o.value(u"align").toString())));
        } else if (type == u"cell") {
            const QString caption = o.value(u"caption").toString();
            double capW = 0;
            if (o.value(u"box").toBool(true))
                els->append(rect("box", x, y, w, h));
            if (!caption.isEmpty()) {
                // The caption's bytes plus two cells leave about one cell free on either side of
                // the centred text.
                capW = o.value(u"caption_width").toDouble(cp950::byteLength(caption) + 2) * g.cw;
                QJsonObject c = labelAt(caption, x, y, capW, h, QStringLiteral("center"));
                c.insert(QStringLiteral("valign"), QStringLiteral("middle"));
                els->append(c);
                if (o.value(u"box").toBool(true))
                    els->append(lineAt(x + capW, y, 0, h));
            }
            if (o.contains(u"expr")) {
                Column c;
                QJsonObject co = o;
                // Half a cell is kept free on both sides of the value. A cell 30 wide with an
                // 8-byte caption gives the caption 10 and the value 19, starting at 10.5. The
                // minimum of 0.1 keeps the width positive for readColumn().
                co.insert(QStringLiteral("width"), qMax(0.1, (w - capW - g.cw) / g.cw));
                if (!readColumn(co, where, &c))
                    return false;
                // In a boxed cell plain texts are centred, unlike in a table column; numbers stay
                // on the right.
                if (!o.contains(u"align"))
                    c.align = c.number ? QStringLiteral("right") : QStringLiteral("center");
                // Shrinking is the default only when neither "fit" nor "wrap" was declared, as a
                // wrapping text should grow and not shrink.
                if (!c.format.contains(u"fit") && !c.format.contains(u"wrap"))
                    c.format.insert(QStringLiteral("fit"), QStringLiteral("shrink"));
                QJsonObject v = valueField(c, c.expr, x + capW + g.cw / 2, y, h);
                v.insert(QStringLiteral("valign"), QStringLiteral("middle"));
                els->append(withFont(v));
            }
        } else if (type == u"text") {
            const QString expr = paragraphExpr(o.value(u"text").toString(), where);
            // paragraphExpr() has no other way to signal a missing "}" than through `error`.
            if (!error.isEmpty())
                return false;
            QJsonObject p = fieldAt(expr, x, y, w, h, o.value(u"align").toString());
            p.insert(QStringLiteral("wrap"), true);
            els->append(withFont(p));
        } else if (type == u"signature") {
            els->append(rect("box", x, y, w, h));
            QJsonObject c = labelAt(o.value(u"caption").toString(), x + 0.8, y + 0.5, w - 1.6, g.lh);
            c.insert(QStringLiteral("font"), font(-1, false));
            els->append(c);
            if (o.value(u"seal").toBool()) {
                // The seal's square at the right of the box.
                const double s = qMin(w * 0.5, h - g.lh - 1);
                // The square takes half the box's width or the height left under the caption,
                // whichever is less. A box of 40 by 20 mm at 10 pt gives 13.7 mm. At 2 mm or less
                // no square is drawn.
                if (s > 2) {
                    QJsonObject sq = rect("box", x + w - s - 1.5, y + h - s - 1, s, s);
                    sq.insert(QStringLiteral("line_width"), 0.15);
                    els->append(sq);
                    QJsonObject t = labelAt(QStringLiteral("(印)"), x + w - s - 1.5, y + h - s / 2 - g.lh / 2 - 1, s,
                                            g.lh, QStringLiteral("center"));
                    t.insert(QStringLiteral("font"), font(-2, false));
                    els->append(t);
                }
            }
        } else if (type == u"barcode") {
            QJsonObject b = rect("barcode39", x, y, w, h);
            // An expression wins over a fixed text when both are given.
            if (o.contains(u"expr"))
                b.insert(QStringLiteral("expr"), o.value(u"expr"));
            else
                b.insert(QStringLiteral("text"), o.value(u"text"));
            b.insert(QStringLiteral("show_text"), o.value(u"show_text").toBool(true));
            QJsonObject f;
            f.insert(QStringLiteral("family"), QStringLiteral("Noto Sans Mono CJK TC"));
            f.insert(QStringLiteral("size"), qMax(6.0, g.fontSize - 2));
            b.insert(QStringLiteral("font"), f);
            els->append(b);
        } else if (type == u"line" || type == u"box") {
            // Sizes are read again with a default of 0 in place of 10 cells and 1 line, so a line
            // given only a width comes out horizontal.
            QJsonObject e = rect(type == u"line" ? "line" : "box", x, y, o.value(u"w").toDouble() * g.cw,
                                 o.value(u"h").toDouble() * g.lh);
            e.insert(QStringLiteral("line_width"), o.value(u"line_width").toDouble(0.2));
            els->append(e);
        } else if (type == u"image") {
            QJsonObject e = rect("image", x, y, w, h);
            for (const char *k : {"path", "expr"})
                if (o.contains(QLatin1String(k)))
                    e.insert(QLatin1String(k), o.value(QLatin1String(k)));
            els->append(e);
        } else {
            return fail(QStringLiteral("%1: unknown item type \"%2\"").arg(where, type));
        }
        return true;
    }

    // A page a row; the items repeated for every copy (第一聯, 第二聯 ...) down the page.
    bool form()
    {
        const QJsonArray items = D.value(u"items").toArray();
        if (items.isEmpty())
            return fail(QStringLiteral("items: a form needs items"));
        const QJsonArray copies = D.value(u"copies").toArray();
        // Without "copies" the form is drawn once, and the loop below then adds no copy name.
        const int n = qMax<int>(1, int(copies.size()));
        // A copy takes a line at least, and its items are drawn on each.
        if (!fits(n, int(linesDown()), QStringLiteral("copies"))
            || !fits(int(qMin<qint64>(items.size() * n, INT_MAX)), 10 * kMaxCells, QStringLiteral("items of every copy")))
            return false;
        // The page is shared evenly unless a height in lines is given: three copies on 277 mm get
        // 92.3 mm each.
        const double copyH = D.contains(u"copy_height") ? D.value(u"copy_height").toDouble() * g.lh : g.pageH / n;
        if (copyH * n > g.pageH + 1e-6)
            return fail(QStringLiteral("copy_height: %1 copies do not fit on the page").arg(n));
        QJsonArray els;
        for (int c = 0; c < n; ++c) {
            const double dy = c * copyH;
            // A thin line just above every copy but the first marks where the sheet is parted.
            if (c > 0) {
                QJsonObject cut = lineAt(0, dy - 0.5, g.pageW, 0, 0.1);
                els.append(cut);
            }
            if (c < copies.size()) {
                QJsonObject t = labelAt(copies.at(c).toString(), g.pageW - 24 * g.cw, dy, 24 * g.cw, g.lh,
                                        QStringLiteral("right"));
                t.insert(QStringLiteral("font"), font(-1, false));
                els.append(t);
            }
            for (qsizetype i = 0; i < items.size(); ++i)
                if (!formItem(items.at(i).toObject(), dy, &els, QStringLiteral("items[%1]").arg(i)))
                    return false;
        }
        QJsonObject bands;
        // The detail fills the page, so every row has a page of its own.
        bands.insert(QStringLiteral("detail"), band(g.pageH - 0.01, els));
        out.insert(QStringLiteral("bands"), bands);
        return true;
    }

    // Labels: stock in millimetres (size, across, pitch, offsets), lines of text.
    bool label()
    {
        const QJsonObject size = D.value(u"label").toObject();
        // Label stock is measured in millimetres, unlike the cells and lines used by the other
        // families.
        const double w = size.value(u"width").toDouble(), h = size.value(u"height").toDouble();
        if (w <= 0 || h <= 0)
            return fail(QStringLiteral("label: width and height are needed"));
        const int across = qMax(1, D.value(u"across").toInt(1));
        if (!fits(across, columnsAcross(), QStringLiteral("label: across")))
            return false;
        const QJsonObject pitch = D.value(u"pitch").toObject();
        // Pitch is the distance from one label's edge to the same edge of the next. Left out, it
        // equals the label's size, meaning no gap between labels.
        const double px = pitch.value(u"x").toDouble(w), py = pitch.value(u"y").toDouble(h);
        if (px < w || py < h)
            return fail(QStringLiteral("pitch: smaller than the label"));
        const QJsonObject off = D.value(u"offset").toObject();
        QJsonObject page = D.value(u"page").toObject();
        QJsonObject margins = page.value(u"margins").toObject();
        const double left = off.value(u"left").toDouble(g.left), top = off.value(u"top").toDouble(g.top);
        // The right margin is what remains, so that the columns come out exactly as wide as the
        // labels. On 210 mm paper with a left offset of 5, three labels of 64 mm at a pitch of 66
        // leave 210 - 5 - 192 - 4 = 9 mm.
        const double right = g.paperW - left - across * w - (across - 1) * (px - w);
        if (right < 0)
            return fail(QStringLiteral("label: %1 across do not fit on the page").arg(across));
        margins.insert(QStringLiteral("left"), left);
        margins.insert(QStringLiteral("top"), top);
        margins.insert(QStringLiteral("right"), right);
        // Defaults to 0, not to the usual 10 mm, so that a last row of labels near the paper's
        // edge still has room.
        if (!margins.contains(u"bottom"))
            margins.insert(QStringLiteral("bottom"), 0);
        page.insert(QStringLiteral("margins"), margins);
        page.insert(QStringLiteral("columns"), across);
        page.insert(QStringLiteral("column_spacing"), px - w);
        // Overwrites the page that run() copied from the declaration.
        out.insert(QStringLiteral("page"), page);
        const double pad = D.value(u"padding").toDouble(2);
        QJsonArray els;
        double y = pad;
        const QJsonArray lines = D.value(u"lines").toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject o = lines.at(i).toObject();
            const double fs = o.value(u"font").toObject().value(u"size").toDouble(g.fontSize);
            // Every line is as high as its own font needs, with less spacing than a report line:
            // 10 pt gives 4.94 mm.
            const double lh = fs * 25.4 / 72.0 * 1.4;
            QJsonObject e = o.contains(u"text") ? labelAt(o.value(u"text").toString(), pad, y, w - 2 * pad, lh)
                                                : fieldAt(o.value(u"expr").toString(), pad, y, w - 2 * pad, lh);
            if (!o.contains(u"text") && o.value(u"expr").toString().isEmpty())
                return fail(QStringLiteral("lines[%1]: expr or text").arg(i));
            for (const char *k : {"font", "align", "print_when", "picture", "date"})
                if (o.contains(QLatin1String(k)))
                    e.insert(QLatin1String(k), o.value(QLatin1String(k)));
            e.insert(QStringLiteral("fit"), o.value(u"fit").toString(QStringLiteral("shrink")));
            els.append(e);
            y += lh;
        }
        // `y` began at the padding and now marks the end of the last line. On a 30 mm label with 2
        // mm padding, five 10 pt lines end at 26.7 mm and fit; six would end at 31.6 mm and are
        // refused.
        if (y > h + 1e-6)
            return fail(QStringLiteral("lines: %1 lines do not fit on the label").arg(lines.size()));
        if (D.value(u"outline").toBool())
            els.append(rect("box", 0, 0, w, h));
        QJsonObject bands;
        // The band is as high as the pitch, not the label, so the gap between rows of labels is
        // part of it. The outline above keeps to the label's own size.
        bands.insert(QStringLiteral("detail"), band(py, els));
        out.insert(QStringLiteral("bands"), bands);
        return true;
    }
};

} // namespace

Expansion expand(const QJsonObject &declaration) { return Expander(declaration).run(); }

QStringList familyNames()
{
    // Must be kept in step with the family tests in Expander::run(), which compares against its
    // own literals.
    return {QStringLiteral("list"),  QStringLiteral("register"), QStringLiteral("columns"), QStringLiteral("crosstab"),
            QStringLiteral("slip"),  QStringLiteral("form"),     QStringLiteral("label")};
}

void initBuiltinResources() { initOutputLibraryResources(); }

} // namespace qevra::output::families
