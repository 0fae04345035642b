/*
 * Expands compact view declarations into full ViewSpec entries by looking up the base and joined
 * tables in the catalogue and copying the field details from there. buildViews does the work for
 * each declaration: base columns first, then the join and its columns, then the parameter. The
 * specs refer to one another through spans and raw pointers, so strings, field lists, joins and
 * view lists go into one process-wide store that only grows.
 */
#include "database/views/viewbuild.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>

namespace qevra::db::views {
namespace {

// Everything the built views point to; never freed.
struct Store {
    // Deques, because push_back leaves references to existing elements valid. In a vector, growth
    // would move the strings, and a short string's characters can move with it, breaking pointers
    // already handed out.
    std::deque<std::string> strings;
    std::deque<std::vector<ViewFieldSpec>> fields;
    std::deque<ViewJoinSpec> joins;
    std::deque<std::vector<ViewSpec>> views;

    const char *intern(std::string s)
    {
        strings.push_back(std::move(s));
        return strings.back().c_str();
    }
};

Store &store()
{
    static Store s;
    return s;
}

// The items are views into list, so its text must outlive the result. Null gives no items, and
// blank ones are dropped: "a, ,b" yields "a" and "b".
std::vector<std::string_view> splitList(const char *list)
{
    std::vector<std::string_view> out;
    if (!list)
        return out;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (!item.empty())
            out.push_back(item);
        // Without this exit the last item would loop forever, since npos + 1 wraps to 0 and
        // nothing would be removed.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

bool inList(const std::vector<std::string_view> &list, std::string_view name)
{
    for (std::string_view item : list)
        if (item == name)
            return true;
    return false;
}

// Returns 0 when the column has no entry, which callers take as keeping the catalogue width. With
// "salesname=20", eq is 9 and the result is 20. The text after '=' must start with a number, or
// std::stoi throws.
int narrowWidth(const char *narrow, std::string_view column)
{
    for (std::string_view item : splitList(narrow)) {
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos && item.substr(0, eq) == column)
            return std::stoi(std::string(item.substr(eq + 1)));
    }
    return 0;
}

const FieldSpec *catalogueField(const TableSpec *table, std::string_view name)
{
    return table ? findField(*table, QString::fromLatin1(name.data(), qsizetype(name.size())))
                 : nullptr;
}

ViewFieldSpec column(Store &s, const char *alias, const TableSpec &table, const FieldSpec &f)
{
    ViewFieldSpec c{};
    c.name = f.name;
    c.source = s.intern(std::string(alias) + "." + f.name);
    c.target = s.intern(std::string(table.name) + "." + f.name);
    c.type = f.type;
    c.width = f.width;
    c.decimals = f.decimals;
    return c;
}

} // namespace

bool sendsUpdates(const ViewDecl &decl)
{
    switch (decl.kind) {
    case ViewKind::Maintenance:
    case ViewKind::BatchUpdate:
        return true;
    case ViewKind::Batch:
        return decl.batchSends;
    case ViewKind::PickList:
    case ViewKind::SecondPick:
        break;
    }
    return false;
}

std::span<const ViewSpec> buildViews(std::span<const ViewDecl> decls)
{
    Store &s = store();
    s.views.emplace_back();
    std::vector<ViewSpec> &out = s.views.back();
    out.reserve(decls.size());

    for (const ViewDecl &d : decls) {
        const bool sends = sendsUpdates(d);
        const auto keys = splitList(d.keys);
        const TableSpec *base = findTable(QString::fromLatin1(d.base));

        s.fields.emplace_back();
        std::vector<ViewFieldSpec> &cols = s.fields.back();
        auto addBase = [&](const FieldSpec &f) {
            ViewFieldSpec c = column(s, "a", *base, f);
            c.key = sends && inList(keys, f.name);
            // In a sending view every base column is updatable, except a key when keyNotUpdatable
            // is set. Otherwise the declared mark decides.
            c.updatable = sends ? !(c.key && d.keyNotUpdatable) : d.marks == Marks::All;
            if (const int w = narrowWidth(d.narrow, f.name))
                c.width = w;
            cols.push_back(c);
        };
        if (base) {
            if (d.columns) {
                for (std::string_view name : splitList(d.columns))
                    if (const FieldSpec *f = catalogueField(base, name))
                        addBase(*f);
            } else {
                for (const FieldSpec &f : base->fields)
                    addBase(f);
            }
        }

        std::span<const ViewJoinSpec> joins;
        if (d.join.table) {
            // An on of "deptno" gives "b.deptno = a.deptno". The join is recorded even if the
            // catalogue lacks the table; only its columns are then left out.
            s.joins.push_back({d.join.table, "b",
                               s.intern(std::string("b.") + d.join.on + " = a." + d.join.on)});
            joins = std::span<const ViewJoinSpec>(&s.joins.back(), 1);
            const TableSpec *joined = findTable(QString::fromLatin1(d.join.table));
            for (std::string_view name : splitList(d.join.columns)) {
                const FieldSpec *f = catalogueField(joined, name);
                if (!f)
                    continue;
                // A non-null f means joined was found, so it can be dereferenced here.
                ViewFieldSpec c = column(s, "b", *joined, *f);
                // Joined display columns are never written; a pick list that
                // marks every column keeps its mark.
                c.updatable = !sends && d.marks == Marks::All;
                if (const int w = narrowWidth(d.narrow, f->name))
                    c.width = w;
                cols.push_back(c);
            }
        }

        ViewSpec v{};
        v.name = d.name;
        v.kind = d.kind;
        v.baseTable = d.base;
        v.joins = joins;
        // Taken only after the last push_back, because growth of cols would move its buffer.
        v.fields = std::span<const ViewFieldSpec>(cols.data(), cols.size());
        v.filter = d.filter;
        v.orderBy = d.order;
        // A header wins over a pick. "sales_v.salesno" gives the column "salesno", while the
        // source keeps the whole text.
        if (d.header) {
            const char *dot = std::strchr(d.header, '.');
            v.paramColumn = dot ? dot + 1 : d.header;
            v.paramOp = "=";
            v.paramSource = d.header;
        } else if (d.pick) {
            v.paramColumn = d.pick;
            v.paramOp = d.pickOp;
            v.paramSource = "pKeyvalue";
        }
        v.sendsUpdates = sends;
        out.push_back(v);
    }
    return std::span<const ViewSpec>(out.data(), out.size());
}

} // namespace qevra::db::views
