#pragma once
// Pieces the selection windows share (pension set-up, re-grading): a grid
// column of the in-memory cursor, and a "from .. to" range with its picker.
#include "database/cursor.h"
#include "output/rangechoosers.h"
#include "ui/stdforms.h"

namespace qevra::ui {
class KeyLookup;
}

namespace qevra::insurance {

db::Column gridColumn(const char *name, db::FieldType type, int width, int decimals);

// The code ranges the selection windows offer.
enum class CodeRange { Employee, Department, Kind, JobGrade };

// A range on form at top, left, both boxes picking from table's key field
// through picker; or the range of one of the codes above.
output::PChoiceW *rangeChooser(ui::StdForms *form, const QString &caption, const QString &picker, const QString &table,
                               const QString &key, double top);
output::PChoiceW *rangeChooser(ui::StdForms *form, CodeRange codes, double top);

// The lowest (max false) or highest key of table's field, trimmed.
QString keyExtreme(ui::KeyLookup &keys, const char *table, const char *field, bool max);
QString keyExtreme(ui::KeyLookup &keys, CodeRange codes, bool max);

// Both boxes of range set to the lowest and the highest code on file.
void fillExtremes(ui::KeyLookup &keys, output::PChoiceW *range, CodeRange codes);

} // namespace qevra::insurance
