#pragma once
// Compact declarations of views, expanded into ViewSpec data over the
// catalogue: a view takes the fields of its base table (all, or a chosen
// subset) and the name columns of one left-outer-joined table.
#include "database/viewdef.h"

#include <vector>

namespace qevra::db::views {

struct JoinDecl {
    const char *table = nullptr;   // catalogue table, alias "b"
    const char *on = nullptr;      // code field equal in both tables
    const char *columns = nullptr; // "deptname,deptleve": fields of the joined table
};

// How the updatable flags of a view that sends no updates are set; they
// have no effect, but are kept as declared.
enum class Marks : char { None, All };

struct ViewDecl {
    const char *name = nullptr;
    ViewKind kind = ViewKind::Maintenance;
    const char *base = nullptr;
    const char *keys = "";            // comma list of key columns (views that send updates)
    const char *order = nullptr;      // "tradeno,line_no"
    const char *header = nullptr;     // item view: "sales_v.salesno", compared for equality
    const char *pick = nullptr;       // pick list: column compared with pKeyvalue
    const char *pickOp = ">=";
    const char *filter = nullptr;     // fixed condition over alias "a"
    JoinDecl join{};
    const char *columns = nullptr;    // subset of the base fields; nullptr = all in table order
    const char *narrow = nullptr;     // "salesname=20": columns declared narrower than their field
    bool batchSends = false;          // _tv views: whether updates are sent
    bool keyNotUpdatable = false;     // HLT_TV: key columns are not updatable
    Marks marks = Marks::None;
};

bool sendsUpdates(const ViewDecl &decl);

// Expands the declarations; the result and everything it points to live for
// the whole run. A base or joined table missing from the catalogue yields a
// view without those columns, which the view tests report.
std::span<const ViewSpec> buildViews(std::span<const ViewDecl> decls);

} // namespace qevra::db::views
