#pragma once
// The employees of a batch's selection in one statement per table: a text
// field within [from, to] in the order of its codes (CP950 bytes), bound as
// parameters. Bounds of ASCII text compare as plain bytes, which orders them
// as CP950 does; others through the back end's Big5 sort key.
#include "database/database.h"

namespace qevra::insurance {

struct TextRange {
    QString field;      // lower-case field of the table
    QString from, to;   // blank from: no lower bound; blank to: no upper bound
};

// "a.f >= ? AND a.f <= ? AND ..." over `qualifier`.field with its parameters
// appended to `params`; "1=1" when no range bounds anything.
QString rangeCondition(const db::Database &db, const QString &qualifier, const QList<TextRange> &ranges,
                       QVariantList *params);

} // namespace qevra::insurance
