#pragma once
// Owned table and column definitions: what a cursor knows of each column and
// what the layer creates for work tables. Catalogue tables convert to these.
#include "database/catalogue.h"
#include "database/viewdef.h"
#include <QList>
#include <QString>
#include <QVariant>

namespace qevra::db {

struct Column {
    QString name; // lower case
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;
    bool nullable = false;   // work tables only ("null" in a field definition)
    bool key = false;        // view key field
    bool updatable = false;  // written back by a save
    QString targetField;     // field of the base table written by a save

    static Column fromField(const FieldSpec &f);
};

struct TagDef {
    QString name;       // lower case, unique in its table
    QString expression; // key expression (see TagSpec)
};

struct TableDef {
    QString name; // as created (upper case for catalogue tables)
    QList<Column> fields;
    QList<TagDef> tags;

    static TableDef fromSpec(const TableSpec &spec);
    int indexOf(QStringView field) const;
    const TagDef *tag(QStringView name) const;
};

// The typed empty value of a column: "" (character, memo, date text), a
// Decimal 0 at the column's scale, false, 0, an empty QByteArray; a null
// QDate for dates.
QVariant emptyValue(const Column &c);

// A value brought to what the column holds: text cut at a CP950 character
// boundary to the width and trimmed of trailing blanks, numbers rounded to
// the scale (ok=false when out of the numeric range, the value then clamped
// to nothing: the empty value), dates as QDate, logicals as bool.
QVariant normalizeValue(const Column &c, const QVariant &v, bool *ok = nullptr);

// Equality of two normalized values of one column (text compared exactly,
// blank-padded).
bool sameValue(const Column &c, const QVariant &a, const QVariant &b);

} // namespace qevra::db
