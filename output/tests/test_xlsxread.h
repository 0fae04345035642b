/*
 * Turns a workbook into plain values that tests can look up by cell reference. readXlsx unpacks
 * the archive and parses the shared strings, then the styles, then the sheet; the strings must
 * come before the sheet, because its cells may hold only an index into them. Style numbers stay as
 * indexes and are resolved when a caller asks an XSheet for a cell's style. Failures are reported
 * through the returned XSheet, not by exceptions.
 */
#pragma once
// Reads back the cells, styles, widths and merges of sheet 1 of an .xlsx
// file through our zip reader and QXmlStreamReader (no spreadsheet library).
#include "output/docopen_zip.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace qevra::output::xr {

// Serves three roles while styles are parsed: a font record with only the font members filled, a
// border record with only the four sides, and the finished cell format that combines the two.
struct XStyle {
    QString font;
    double size = 0;
    bool bold = false, italic = false;
    QString left, right, top, bottom;   // border styles, empty for none
    bool wrap = false;
    QString halign, valign;
    QString numFmt;                     // format code, or the builtin id as text
};

struct XCell {
    QString type;      // "s" shared text, "n" number, "str" / "inlineStr" text
    QString value;     // the text, or the number as written
    int style = 0;
    // A cell without a type attribute is stored as "n", so one that carries only a style and no
    // value also answers true; check value as well to tell them apart.
    bool isNumber() const { return type == u"n"; }
};

struct XSheet {
    bool ok = false;
    QString error;
    QMap<QString, XCell> cells;          // "A1" -> cell
    QHash<int, double> widths;           // 1-based column -> width
    QStringList merges;                  // "A1:C1"
    bool gridLines = true;
    QList<XStyle> styles;
    XStyle style(const QString &ref) const
    {
        // An unknown reference yields a default XCell with style 0, and so the first style of the
        // workbook when there is one. Only an index outside the list gives a blank XStyle.
        const int s = cells.value(ref).style;
        return s >= 0 && s < styles.size() ? styles.at(s) : XStyle{};
    }
    QString text(const QString &ref) const { return cells.value(ref).value; }
};

inline QString attr(const QXmlStreamReader &x, const char *name)
{
    return x.attributes().value(QLatin1String(name)).toString();
}

inline XSheet readXlsx(const QString &path)
{
    XSheet sheet;
    QList<zip::Entry> entries;
    if (!zip::readArchiveFile(path, &entries, &sheet.error))
        return sheet;
    QStringList shared;
    {
        QXmlStreamReader x(zip::entryData(entries, QStringLiteral("xl/sharedStrings.xml")));
        // One si entry may split its text over several t runs, so they are joined until the entry
        // closes: "ab" and "cd" become the single string "abcd". Appending one string per si, even
        // an empty one, keeps list positions equal to the indexes used by cells.
        QString cur;
        bool in = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") { in = true; cur.clear(); }
            else if (x.isStartElement() && x.name() == u"t" && in) cur += x.readElementText();
            else if (x.isEndElement() && x.name() == u"si") { shared << cur; in = false; }
        }
    }
    {
        QXmlStreamReader x(zip::entryData(entries, QStringLiteral("xl/styles.xml")));
        QHash<int, QString> numFmts;
        QList<XStyle> fonts, borders;
        // Tracks the enclosing list, because the same element names occur in several places.
        // cellStyleXfs also holds xf elements, and counting those would shift the indexes that
        // cells use into cellXfs.
        QString section;
        XStyle cur;
        QString side;
        while (!x.atEnd()) {
            x.readNext();
            const auto n = x.name();
            if (x.isStartElement()) {
                if (n == u"numFmt") numFmts[attr(x, "numFmtId").toInt()] = attr(x, "formatCode");
                else if (n == u"fonts" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs") section = n.toString();
                else if (section == u"fonts" && n == u"font") cur = {};
                else if (section == u"fonts" && n == u"name") cur.font = attr(x, "val");
                else if (section == u"fonts" && n == u"sz") cur.size = attr(x, "val").toDouble();
                else if (section == u"fonts" && n == u"b") cur.bold = true;
                else if (section == u"fonts" && n == u"i") cur.italic = true;
                else if (section == u"borders" && n == u"border") cur = {};
                else if (section == u"borders" && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
                    const QString st = attr(x, "style");
                    if (n == u"left") cur.left = st;
                    else if (n == u"right") cur.right = st;
                    else if (n == u"top") cur.top = st;
                    else cur.bottom = st;
                } else if (section == u"cellXfs" && n == u"xf") {
                    XStyle s;
                    // fontId and borderId are positions in the lists gathered earlier in this same
                    // pass, which works because the format places fonts and borders ahead of
                    // cellXfs. An index out of range gives default values.
                    const XStyle f = fonts.value(attr(x, "fontId").toInt());
                    const XStyle b = borders.value(attr(x, "borderId").toInt());
                    s.font = f.font; s.size = f.size; s.bold = f.bold; s.italic = f.italic;
                    s.left = b.left; s.right = b.right; s.top = b.top; s.bottom = b.bottom;
                    const int id = attr(x, "numFmtId").toInt();
                    // A declared id gives its format code; an undeclared one stays a number, so id
                    // 4 without a numFmt element reads "4".
                    s.numFmt = numFmts.contains(id) ? numFmts.value(id) : QString::number(id);
                    sheet.styles << s;
                } else if (section == u"cellXfs" && n == u"alignment" && !sheet.styles.isEmpty()) {
                    // alignment is a child of xf, so it belongs to the style appended last. This
                    // is why styles are appended at the start of xf rather than at its end.
                    sheet.styles.last().wrap = attr(x, "wrapText") == u"1";
                    sheet.styles.last().halign = attr(x, "horizontal");
                    sheet.styles.last().valign = attr(x, "vertical");
                }
            } else if (x.isEndElement()) {
                // Fonts and borders are stored at their end tag, once the child elements have
                // filled cur.
                if (section == u"fonts" && n == u"font") fonts << cur;
                else if (section == u"borders" && n == u"border") borders << cur;
                else if (n == u"fonts" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs") section.clear();
            }
        }
    }
    const QByteArray xml = zip::entryData(entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xml.isNull()) {
        sheet.error = QStringLiteral("no sheet1");
        return sheet;
    }
    QXmlStreamReader x(xml);
    QString ref;
    XCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            // Grid lines count as shown unless the attribute is exactly "0", so leaving it out
            // means true.
            if (n == u"sheetView") sheet.gridLines = attr(x, "showGridLines") != u"0";
            else if (n == u"col") {
                // One col element covers a range: min 2, max 4 and width 12.5 set columns 2, 3 and
                // 4 to 12.5 each.
                for (int c = attr(x, "min").toInt(); c <= attr(x, "max").toInt(); ++c)
                    sheet.widths[c] = attr(x, "width").toDouble();
            } else if (n == u"mergeCell") sheet.merges << attr(x, "ref");
            else if (n == u"c") {
                ref = attr(x, "r");
                cell = {};
                cell.type = attr(x, "t").isEmpty() ? QStringLiteral("n") : attr(x, "t");
                cell.style = attr(x, "s").toInt();
                // Stored before any value is seen, so a cell that has only a style is still found
                // in the map.
                sheet.cells[ref] = cell;
            } else if (n == u"v" || n == u"t") {
                const QString v = x.readElementText();
                XCell &c = sheet.cells[ref];
                // For type "s" the text is an index: "3" fetches the fourth shared string, and an
                // index past the end gives an empty value. Other types append, so the several t
                // runs of an inline string join up. Formula text is in neither v nor t and is not
                // collected.
                c.value = c.type == u"s" ? shared.value(v.toInt()) : c.value + v;
            }
        }
    }
    // ok reflects the sheet part alone. After a parse error the cells read up to that point remain
    // in the result, so check ok before relying on them.
    sheet.ok = !x.hasError();
    if (x.hasError())
        sheet.error = x.errorString();
    return sheet;
}

} // namespace qevra::output::xr
