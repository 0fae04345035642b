#pragma once
// Report layouts: the page, the bands, the groups and the elements of a
// report, read from the JSON files of the installation's rpt folder
// (format described in docs/report-layouts.md).
#include "runtime/filesearch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qevra::output {

// Version 2 adds the short declarations of the report families (a layout with
// "family", expanded by output/families/ into the ordinary layout).
constexpr int kLayoutVersion = 2;

struct FontSpec {
    QString family;          // as written in the layout (may be a Windows name)
    double size = 10;        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ElementKind { Label, Field, Line, Box, Image, Barcode39 };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Aggregate { None, Sum, Count };
enum class AggregateScope { Group, Page, Report };
enum class DateStyle { Run, TaiwanEra, Gregorian };

struct Element {
    ElementKind kind = ElementKind::Label;
    double x = 0, y = 0, w = 0, h = 0;   // millimetres from the band's top left
    QString text;                         // label text
    QString expr;                         // field, image path or barcode data expression
    QString path;                         // fixed image path
    QString printWhen;                    // condition; empty prints always
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    // Number picture: "999,999,999.99"; empty prints numbers as they come.
    QString picture;
    int decimalsSetting = 0;              // settings position that gives the decimals (0: none)
    bool blankZero = false;
    DateStyle date = DateStyle::Run;
    Aggregate aggregate = Aggregate::None;
    AggregateScope scope = AggregateScope::Report;
    QString group;                        // group name for AggregateScope::Group
    double lineWidth = 0.2;               // mm, lines and boxes
    bool fill = false;                    // box filled black
    bool showText = true;                 // barcode: print the data under the bars
    // "fit": "shrink": a text too wide for its box is printed in a smaller
    // font, down to a floor, then cut at a character boundary.
    bool fitShrink = false;
};

struct Band {
    bool present = false;
    double height = 0;                    // mm
    bool stretch = false;                 // grow to fit wrapped fields
    QString printWhen;
    QList<Element> elements;
};

struct Group {
    QString name;
    QString key;                          // expression; a change of value starts a group
    bool newPage = false;
    bool repeatHeader = false;            // the header again atop a continuation page
    Band header;
    Band footer;
};

enum class Paper { A4, A5, B4Jis, Letter, Custom, Continuous };

struct PageSpec {
    Paper paper = Paper::A4;
    double width = 210, height = 297;     // mm, portrait dimensions
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    int copies = 1;
    int columns = 1;                      // multi-across labels
    double columnSpacing = 0;
    // Continuous stock: height of one form; pages are cut at this height.
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
};

struct Layout {
    int version = kLayoutVersion;
    QString name;
    PageSpec page;
    FontSpec defaultFont;
    Band title, pageHeader, columnHeader, detail, pageFooter, summary;
    QList<Group> groups;                  // outermost first
    bool titleOwnPage = false;
    QString family;                       // the family a declaration was expanded from
    int block = 0;                        // slips: lines per block (the work table is padded to it)
};

// Bounds of a layout, each far above what a real one needs (the largest
// built-ins, expanded: 182 elements, a text of 275 characters, one group, a
// file of 15 KB). A layout past one is refused, naming it and where it was
// passed.
constexpr qsizetype kLayoutMaxBytes = 256 * 1024;   // the file
constexpr int kLayoutMaxElements = 2000;        // in all bands, a family's expanded
constexpr int kLayoutMaxText = 4096;            // characters of one text: a label, an expression, a picture...
constexpr int kLayoutMaxGroups = 32;

// Parses layout JSON; on failure returns nullopt and a reason in `error`.
std::optional<Layout> parseLayout(const QByteArray &json, QString *error = nullptr);
// Reads and parses a layout file ("<file>: <reason>" in `error`); a file
// over kLayoutMaxBytes is refused unread.
std::optional<Layout> readLayoutFile(const QString &file, QString *error = nullptr);

// Finds "<name>.json" (also "<name>.rpt.json") in the rpt folder of each
// folder of the search path, without regard to case, then among the built-in
// layouts (:/qevra/rpt/). Empty when missing.
QString findLayoutFile(const QString &name, const QStringList &searchPath);
std::optional<Layout> loadLayout(const QString &name, const QStringList &searchPath,
                                 QString *error = nullptr);

// The folder of the built-in layouts (Qt resources).
QString builtinLayoutFolder();

using qevra::findFileNoCase;

} // namespace qevra::output
