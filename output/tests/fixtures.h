/*
 * Gives the output tests one small report whose pages can be worked out by hand: a layout as JSON
 * text, the rows that fill it, and readers for the result. Layout and rows belong together, since
 * the layout's expressions name the fields grp, code and amount. A test lays them out and reads a
 * page back with pageText, or prints to a PDF and reads that with pdfText. The functions are
 * inline so that several test sources can include them.
 */
#pragma once
#include "output/layout.h"
#include "output/renderer.h"
#include "output/rows.h"
#include "runtime/decimal.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace qevra::output::fx {

// 100 x 100 mm, 80 mm printable: header 10, footer 10, bands of 10 mm, so
// six bands a page. Groups A (1..4), B (10..40), C (100..300) fill three pages.
inline QByteArray threePageLayoutJson()
{
    // The rows make fifteen bands, 11 details, 3 group footers and the summary, so the pages hold
    // 6, 6 and 3. The group footer joins text to grp, which therefore has to be a character value.
    // test_driver.cpp cuts the nTotpage part out of the header expression by its exact text.
    return R"json({
  "format": "qevra-report-layout", "version": 1, "name": "three",
  "page": {"paper": "custom", "width": 100, "height": 100,
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {
    "page_header": {"height": 10, "elements": [
      {"type": "field", "expr": "'P' + ALLTRIM(STR(_pageno)) + '/' + ALLTRIM(STR(nTotpage))", "x": 0, "y": 0, "w": 80, "h": 5}]},
    "detail": {"height": 10, "elements": [
      {"type": "field", "expr": "code", "x": 0, "y": 0, "w": 20, "h": 5},
      {"type": "field", "expr": "amount", "picture": "9,999.99", "x": 20, "y": 0, "w": 30, "h": 5}]},
    "page_footer": {"height": 10, "elements": [
      {"type": "field", "expr": "amount", "aggregate": "sum", "reset": "page", "x": 0, "y": 0, "w": 40, "h": 5,
       "picture": "999", "print_when": ".T."},
      {"type": "label", "text": "pagesum", "x": 40, "y": 0, "w": 30, "h": 5}]},
    "summary": {"height": 10, "elements": [
      {"type": "label", "text": "total", "x": 0, "y": 0, "w": 20, "h": 5},
      {"type": "field", "expr": "amount", "aggregate": "sum", "x": 20, "y": 0, "w": 30, "h": 5},
      {"type": "field", "expr": "code", "aggregate": "count", "x": 50, "y": 0, "w": 20, "h": 5}]}
  },
  "groups": [{"name": "grp", "key": "grp",
    "footer": {"height": 10, "elements": [
      {"type": "field", "expr": "'sum ' + grp", "x": 0, "y": 0, "w": 20, "h": 5},
      {"type": "field", "expr": "amount", "aggregate": "sum", "reset": "group:grp", "x": 20, "y": 0, "w": 30, "h": 5},
      {"type": "field", "expr": "code", "aggregate": "count", "reset": "group:grp", "x": 50, "y": 0, "w": 20, "h": 5}]}}]
})json";
}

inline RowList threePageRows()
{
    RowList rows({QStringLiteral("grp"), QStringLiteral("code"), QStringLiteral("amount")});
    const struct { const char *g; int a; } data[] = {{"A", 1}, {"A", 2}, {"A", 3}, {"A", 4},
                                                     {"B", 10}, {"B", 20}, {"B", 30}, {"B", 40},
                                                     {"C", 100}, {"C", 200}, {"C", 300}};
    // Runs on across the groups, so the codes are A1 to A4, B5 to B8 and C9 to C11 and no two rows
    // share one.
    int n = 0;
    for (const auto &d : data)
        rows.append({QString::fromLatin1(d.g), QStringLiteral("%1%2").arg(QLatin1String(d.g)).arg(++n),
                     QVariant::fromValue(Decimal(d.a))});
    return rows;
}

// The texts of one page, in the order laid out, joined by "|".
inline QString pageText(const DisplayList &list, int page)
{
    QStringList t;
    for (const DrawItem &it : list.pages.at(page).items)
        if (it.kind == DrawItem::Text)
            t << it.text;
    return t.join(u'|');
}

using qevra::test::readFile;
using qevra::test::writeFile;

// pdftotext -layout of a PDF file; empty when the tool is missing.
inline QString pdfText(const QString &pdf)
{
    // A missing tool and a PDF without text both give an empty string; a caller cannot tell them
    // apart.
    return qevra::test::pdfText(pdf, {QStringLiteral("-layout")}).value_or(QString());
}

} // namespace qevra::output::fx
