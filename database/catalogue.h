#pragma once
// The catalogue: every stored table, its fields and index tags, declared once
// as data. The table layer generates DDL from it; table and field names reach
// SQL only from here.
#include <QString>
#include <QStringView>
#include <span>

namespace qevra::db {

enum class FieldType : char {
    Character = 'C', // character(width), width in CP950 bytes
    Numeric = 'N',   // numeric(width, decimals); width counts point and sign
    Date = 'D',
    Logical = 'L',
    Integer = 'I',
    Memo = 'M',
    General = 'G', // picture blob
};

struct FieldSpec {
    const char *name; // lower case, as the tables name it
    FieldType type;
    int width;    // C and N; 8 for D, 1 for L, 4 for I, 4 for M and G
    int decimals; // N only
};

// Key expression of a tag, in the small language of index keys:
//   field                   one field
//   a+b+c                   fields joined end to end (character fields at full width)
//   ALLTRIM(field)          the field trimmed of leading and trailing blanks
//   STR(field,w[,d])        a number as right-aligned text of width w with d decimals
//   DTOC(field)             a date as text in the date mode of the run
//   DTOS(field)             a date as YYYYMMDD
struct TagSpec {
    const char *name; // lower case, unique within its table only
    const char *expression;
};

struct TableSpec {
    const char *name; // upper case (SALES)
    std::span<const FieldSpec> fields;
    std::span<const TagSpec> tags;
};

// All tables of the application database, in creation order (the 96 of the
// generator, then the tables it does not create but windows open).
std::span<const TableSpec *const> applicationTables();
// The 96 tables the generator creates, in creation order.
std::span<const TableSpec *const> generatedTables();
// Lookup without regard to letter case; nullptr when unknown.
const TableSpec *findTable(QStringView name);
const FieldSpec *findField(const TableSpec &table, QStringView field);

} // namespace qevra::db
