#pragma once
// View definitions: each view of the application database declared once.
// The generator composes portable SQL (SQLite and PostgreSQL) from these.
#include "database/catalogue.h"

namespace qevra::db {

enum class ViewKind { Maintenance /*_v*/, PickList /*_sv*/, Batch /*_tv*/, BatchUpdate /*_tv1*/, SecondPick /*_cv*/ };

struct ViewFieldSpec {
    const char *name;      // column name of the view (lower case)
    const char *source;    // SQL expression over the aliases of the view, e.g. "a.salesno", "b.deptname"
    bool key;              // key field for matching an updated row
    bool updatable;        // written back when changed
    const char *target;    // "table.field" it updates, nullptr when none
    FieldType type;        // declared type and width of the column
    int width;
    int decimals;
};

struct ViewJoinSpec {
    const char *table; // catalogue table, joined by LEFT OUTER JOIN
    const char *alias;
    const char *on;    // condition over aliases, e.g. "b.deptno = a.deptno"
};

struct ViewSpec {
    const char *name;        // upper case (SALES_V)
    ViewKind kind;
    const char *baseTable;   // catalogue table, alias "a"
    std::span<const ViewJoinSpec> joins;
    std::span<const ViewFieldSpec> fields;
    const char *filter;      // fixed condition or nullptr
    const char *orderBy;     // SQL order over view columns, e.g. "salesno"
    // Parameter: a view column compared with a value supplied at query time.
    // Item views: column = header value (paramSource "sales_v.salesno");
    // pick lists: column >= pKeyvalue (paramSource "pKeyvalue").
    // A typed key compares with the column over the length of the shorter of
    // the two, so CHECKER_SV's "=" lists the numbers that begin with it; a
    // header key has the column's width and compares exactly.
    const char *paramColumn; // nullptr when the view has no parameter
    const char *paramOp;     // "=" or ">="
    const char *paramSource;
    bool sendsUpdates;
};

// All views, in creation order; lookup without regard to case.
std::span<const ViewSpec *const> applicationViews();
const ViewSpec *findView(QStringView name);

} // namespace qevra::db
