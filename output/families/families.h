#pragma once
// The report families: a short declaration ("version": 2, "family": ...)
// expanded into the ordinary layout JSON that parseLayout reads. Families:
// list, register, columns, crosstab, slip, form, label (described in
// docs/report-layouts.md, "Families").
//
//   {"format": "qevra-report-layout", "version": 2, "family": "register",
//    "name": "rsalreg", "title": "薪資名冊", "page": {"paper": "A4"},
//    "columns": [{"caption": "員工代號", "expr": "salesno", "width": 10},
//                {"caption": "本薪", "expr": "salary", "width": 11,
//                 "decimals_setting": 266, "sum": true}],
//    "groups": [{"key": "deptno", "header": "deptno + ' ' + deptname"}],
//    "totals": "總計", "count": true}
//
// Widths, heights and positions of a declaration count character cells of
// the layout font: a cell is one CP950 byte wide (half the font's em) and one
// line high (1.5 em); page margins and label stock stay in millimetres.
#include <QJsonObject>
#include <QString>

namespace qevra::output::families {

struct Expansion {
    QJsonObject layout;   // the ordinary layout (version 1 form)
    int block = 0;        // slips: lines per block
    QString error;        // set when the declaration is refused, naming layout and key
};

Expansion expand(const QJsonObject &declaration);

// The family names, in the order of the documentation.
QStringList familyNames();

// Registers the Qt resources of the output library (built-in layouts).
void initBuiltinResources();

} // namespace qevra::output::families
