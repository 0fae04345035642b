#pragma once
// The kind and size rules of the report-format window, without widgets.
// Kinds: 1 payroll register, 2 department statistics, 3 allowances, 0 none.
// Sizes: 1 = 13 columns, 2 = 23, 3 = 7, 4 = 20, 0 none.
#include <QString>

namespace qevra::admin::formatrules {

// The size proposed on leaving the kind: 1 for kind 1, 3 for kinds 2 and 3, else 0.
int sizeForKind(int kind);
// The warning on leaving the size; empty when the size suits the kind.
QString sizeLeftMessage(int kind, int size);
// The refusal at save; empty when the format may be saved.
QString saveMessage(int kind, int size);

} // namespace qevra::admin::formatrules
