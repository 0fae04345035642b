#pragma once
// Key expressions of index tags: field, a+b (end to end), ALLTRIM(f),
// STR(f,w[,d]), DTOC(f), DTOS(f).
#include "database/tabledef.h"
#include "runtime/datetext.h"
#include <QList>
#include <optional>

namespace qevra::db {

struct KeyPart {
    enum Kind { Field, Trim, Str, Date /*DTOS or a date field*/, DateText /*DTOC*/ } kind = Field;
    QString field;
    int width = 0;    // Str: text width; Field: the field's width
    int decimals = 0; // Str
};

// nullopt when the expression is not of the forms above or names an unknown field.
std::optional<QList<KeyPart>> parseKey(const QString &expression, const QList<Column> &columns);

// The key text of one part for a value of its column.
// DTOC parts follow the date mode of the run.
QString keyPartText(const KeyPart &part, const Column &column, const QVariant &value,
                    datetext::Mode mode = datetext::Mode::TaiwanEra);

} // namespace qevra::db
