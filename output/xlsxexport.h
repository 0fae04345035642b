#pragma once
// Raw export of a work table to a spreadsheet file: field names on the first
// row, every value in a text cell (a text beginning with "=" stays a text).
#include "output/rows.h"
#include "runtime/datetext.h"

namespace qevra::output {

bool xlsxAvailable();
bool exportRowsXlsx(const RowSource &rows, const QString &file, datetext::Mode dateMode, QString *error);
// The text a value takes in an exported cell.
QString cellText(const QVariant &value, datetext::Mode dateMode);

} // namespace qevra::output
