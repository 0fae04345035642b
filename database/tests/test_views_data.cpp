// The view declarations as data: kinds, columns against the catalogue,
// update settings, parameters and the views that depart from the pattern.
#include "database/catalogue.h"
#include "database/tests/view_columns.h"
#include "database/views/groups.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qevra::db;

namespace {

// The pointers outlive the loop's copy of each group, so a group must be a view over lasting
// storage and not a container that owns its elements. The last test compares these addresses with
// what findView returns.
std::vector<const ViewSpec *> ownViews()
{
    std::vector<const ViewSpec *> all;
    for (auto group : {views::employeeViews(), views::payrollViews(), views::attendanceViews()})
        for (const ViewSpec &v : group)
            all.push_back(&v);
    return all;
}

// Matches the name exactly, case included, and gives null for a view outside the three groups, so
// the system views are not found here.
const ViewSpec *own(const std::string &name)
{
    for (const ViewSpec *v : ownViews())
        if (name == v->name)
            return v;
    return nullptr;
}

// Exact match on the field name; the pointer refers into the view's own field list, and null means
// the view has no such column.
const ViewFieldSpec *column(const ViewSpec &v, const std::string &name)
{
    for (const ViewFieldSpec &f : v.fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

// Blanks end a piece just as the separator does, and empty pieces are dropped. "line_no, licno"
// gives line_no at the comma, nothing at the blank and licno at the end. A direction word after a
// column would come out as a piece of its own.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    // The extra separator flushes the last piece, which would otherwise stay in cur.
    for (char c : s + sep) {
        if (c == sep || c == ' ') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

// Must write types in the same form as the expected column lists: C20 for 20 characters, N8.2 for
// width 8 with 2 decimals, and for other types just the letter that is the enum's value.
std::string typeText(const ViewFieldSpec &f)
{
    switch (f.type) {
    case FieldType::Character:
        return "C" + std::to_string(f.width);
    case FieldType::Numeric:
        return "N" + std::to_string(f.width) + "." + std::to_string(f.decimals);
    default:
        return std::string(1, char(f.type));
    }
}

// Without an underscore rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back
// and the suffix lookup then fails on it.
std::string suffixOf(const std::string &name) { return name.substr(name.rfind('_') + 1); }

bool catalogueLoaded() { return !applicationTables().empty(); }

} // namespace

TEST(ViewsData, GroupsHoldEveryViewOfTheirPartsOnceWithTheKindItsSuffixTells)
{
    const auto all = ownViews();
    // The sum of the counts per kind checked below: 77 + 44 + 7 + 5 + 1 = 134. A new view changes
    // this total, its kind's count and perhaps the two tallies after them.
    EXPECT_EQ(all.size(), 134u);

    std::map<ViewKind, int> perKind;
    std::set<std::string> names;
    const std::map<std::string, ViewKind> bySuffix = {{"V", ViewKind::Maintenance},
                                                      {"SV", ViewKind::PickList},
                                                      {"TV", ViewKind::Batch},
                                                      {"TV1", ViewKind::BatchUpdate},
                                                      {"CV", ViewKind::SecondPick}};
    for (const ViewSpec *v : all) {
        // insert reports false in second when the name is already in the set, which is how a view
        // listed in two groups shows up.
        EXPECT_TRUE(names.insert(v->name).second) << "declared twice: " << v->name;
        ++perKind[v->kind];
        const auto kind = bySuffix.find(suffixOf(v->name));
        ASSERT_NE(kind, bySuffix.end()) << v->name;
        EXPECT_EQ(kind->second, v->kind) << v->name;
        EXPECT_EQ(std::string(v->name), QString::fromLatin1(v->name).toUpper().toStdString());
    }
    // The nine system views (five _v, four _sv) complete 82, 48, 7, 5 and 1.
    EXPECT_EQ(perKind[ViewKind::Maintenance], 77);
    EXPECT_EQ(perKind[ViewKind::PickList], 44);
    EXPECT_EQ(perKind[ViewKind::Batch], 7);
    EXPECT_EQ(perKind[ViewKind::BatchUpdate], 5);
    EXPECT_EQ(perKind[ViewKind::SecondPick], 1);

    int sending = 0, itemViews = 0;
    for (const ViewSpec *v : all) {
        // The flags add up as 0 or 1. An item view is counted as a maintenance view that has a
        // parameter column.
        sending += v->sendsUpdates;
        itemViews += v->kind == ViewKind::Maintenance && v->paramColumn != nullptr;
    }
    EXPECT_EQ(sending, 85);   // 90 with the five system views that send
    EXPECT_EQ(itemViews, 36); // 38 with USERITEM_V and INTDOC_V

    std::set<std::string> expected;
    for (const ExpectedColumns &e : kExpectedColumns)
        expected.insert(e.view);
    // Comparing whole sets works both ways: a view without an expected column list fails, and so
    // does a list whose view is gone.
    EXPECT_EQ(expected, names);
}

TEST(ViewsData, EveryViewHasItsColumnsInOrderWithTheirDeclaredTypes)
{
    if (!catalogueLoaded()) {
        GTEST_SKIP() << "the catalogue holds no tables yet";
    }
    for (const ExpectedColumns &e : kExpectedColumns) {
        const ViewSpec *v = own(e.view);
        ASSERT_NE(v, nullptr) << e.view;
        std::vector<std::string> actual;
        for (const ViewFieldSpec &f : v->fields)
            actual.push_back(std::string(f.name) + ":" + typeText(f));
        // The vectors are compared element by element, so a column that moved fails just like one
        // that is missing or has another width.
        EXPECT_EQ(actual, e.names()) << e.view;
    }
}

TEST(ViewsData, ViewsThatSendUpdatesWriteTheirOwnFieldsByKeyAndNeverAJoinedColumn)
{
    if (!catalogueLoaded()) {
        GTEST_SKIP() << "the catalogue holds no tables yet";
    }
    for (const ViewSpec *v : ownViews()) {
        SCOPED_TRACE(v->name);
        const TableSpec *base = findTable(QString::fromLatin1(v->baseTable));
        ASSERT_NE(base, nullptr);
        // One join at most is what lets joins[0] stand for the table behind the alias b further
        // down.
        ASSERT_LE(v->joins.size(), 1u);
        int keys = 0;
        for (const ViewFieldSpec &f : v->fields) {
            const std::string source = f.source;
            // rfind with position 0 can match only at the start, so this is a prefix test. Alias a
            // is the base table and b the joined one.
            const bool joined = source.rfind("b.", 0) == 0;
            EXPECT_TRUE(joined || source.rfind("a.", 0) == 0) << source;
            EXPECT_EQ(source.substr(2), std::string(f.name)) << "a column takes its field's name";
            // The target names the real table instead of the alias: source b.x over a joined table
            // T must have the target T.x.
            const std::string table = joined ? v->joins[0].table : v->baseTable;
            EXPECT_EQ(std::string(f.target), table + "." + f.name);
            keys += f.key;
            // A view that sends nothing may not mark keys, yet its updatable marks are left
            // unchecked because some pick lists carry them. In a sending view joined columns are
            // neither key nor updatable, and base columns are updatable except for the key of
            // HLT_TV.
            if (!v->sendsUpdates) {
                EXPECT_FALSE(f.key) << f.name;
            } else if (joined) {
                EXPECT_FALSE(f.key) << f.name;
                EXPECT_FALSE(f.updatable) << f.name;
            } else if (std::string(v->name) == "HLT_TV" && f.key) {
                EXPECT_FALSE(f.updatable) << "the key of HLT_TV is not written";
            } else {
                EXPECT_TRUE(f.updatable) << f.name;
            }
        }
        if (v->sendsUpdates) {
            EXPECT_GT(keys, 0) << "a view that writes needs a key to find its rows";
        }
    }
}

TEST(ViewsData, ParametersOrdersAndFiltersNameColumnsOfTheView)
{
    if (!catalogueLoaded()) {
        GTEST_SKIP() << "the catalogue holds no tables yet";
    }
    for (const ViewSpec *v : ownViews()) {
        SCOPED_TRACE(v->name);
        if (v->orderBy) {
            for (const std::string &c : split(v->orderBy, ','))
                EXPECT_NE(column(*v, c), nullptr) << "order by " << c;
        }
        const bool pick = v->kind == ViewKind::PickList || v->kind == ViewKind::SecondPick;
        if (pick) {
            ASSERT_NE(v->paramColumn, nullptr);
            EXPECT_NE(column(*v, v->paramColumn), nullptr);
            EXPECT_STREQ(v->paramSource, "pKeyvalue");
            // With >= the list runs from the typed key to the end. CHECKER_SV instead takes the
            // numbers that begin with the typed key, hence its equals sign.
            EXPECT_STREQ(v->paramOp, std::string(v->name) == "CHECKER_SV" ? "=" : ">=");
        } else if (v->paramColumn) {
            // An item view follows the key of its header view's current row.
            ASSERT_EQ(v->kind, ViewKind::Maintenance);
            EXPECT_STREQ(v->paramOp, "=");
            const std::string source = v->paramSource;
            const auto dot = source.find('.');
            ASSERT_NE(dot, std::string::npos);
            // The part before the dot names the header view and the part after it the header's
            // column. View names are declared in capitals and own() compares exactly, so a source
            // such as sales_v.salesno has to be raised to SALES_V first.
            const ViewSpec *header = own(QString::fromStdString(source.substr(0, dot)).toUpper().toStdString());
            ASSERT_NE(header, nullptr) << source;
            const ViewFieldSpec *headerKey = column(*header, source.substr(dot + 1));
            ASSERT_NE(headerKey, nullptr);
            EXPECT_TRUE(headerKey->key);
            // From here on own is the item view's column and hides the function of that name, so
            // the header has to be looked up before this line.
            const ViewFieldSpec *own = column(*v, v->paramColumn);
            ASSERT_NE(own, nullptr);
            EXPECT_TRUE(own->key);
            EXPECT_EQ(typeText(*own), typeText(*headerKey)) << "the two sides compare over the same width";
        } else {
            // An operator without a parameter column would have nothing to compare.
            EXPECT_EQ(v->paramOp, nullptr);
        }
    }
}

TEST(ViewsData, OnlyTheListedColumnsAreDeclaredNarrowerThanTheirField)
{
    if (!catalogueLoaded()) {
        GTEST_SKIP() << "the catalogue holds no tables yet";
    }
    std::set<std::string> narrower;
    for (const ViewSpec *v : ownViews()) {
        for (const ViewFieldSpec &f : v->fields) {
            const std::string source = f.source;
            // The declared width is measured against the table the column comes from, so a joined
            // name is held to the joined table's field and not to one in the base table.
            const char *table = source.rfind("b.", 0) == 0 ? v->joins[0].table : v->baseTable;
            const FieldSpec *field = findField(*findTable(QString::fromLatin1(table)), QString::fromLatin1(f.name));
            ASSERT_NE(field, nullptr) << v->name << "." << f.name;
            EXPECT_EQ(field->type, f.type) << v->name << "." << f.name;
            // Wider than the field is an error for every view; narrower is allowed, but only for
            // the columns listed below. The sets must be equal, so a column brought back to full
            // width has to leave the list too.
            EXPECT_LE(f.width, field->width) << v->name << "." << f.name;
            if (f.width < field->width)
                narrower.insert(std::string(v->name) + "." + f.name);
        }
    }
    const std::set<std::string> expected = {
        "CHECKER_V.salesname",   "CHECKER_SV.salesname", "WKDAY_V.salesname", "WKDAY_SV.salesname",
        "SABWITEM_SV.salesname", "SABKITEM_SV.salesname", "HLT_SV.salesname",  "TAXWK_V.contact",
        "TAXWK_SV.contact"};
    EXPECT_EQ(narrower, expected);
}

TEST(ViewsData, DeparturesFromTheKindPatternAreDeclared)
{
    struct Case {
        const char *view;
        const char *filter;
        const char *order;
        bool sends;
    };
    const Case cases[] = {
        {"WKDITEM_TV", "a.pday <= -1", nullptr, false},
        {"WKPITEM_TV", nullptr, nullptr, true},
        {"HLT_TV", nullptr, "tradeno", true},
        {"HLTITEM_TV", nullptr, "tradeno, line_no", true},
        {"PAY_TV", nullptr, "tradeno", false},
        {"SALES_SV", "a.leftmark <> 1", "salesno", false},
        {"TRCKCONT_CV", nullptr, "trckname", false},
        {"TRCKKIND_SV", nullptr, "line_no", false},
        {"LICTYPE_V", nullptr, "line_no, licno", true},
    };
    for (const Case &c : cases) {
        const ViewSpec *v = own(c.view);
        ASSERT_NE(v, nullptr) << c.view;
        // EXPECT_STREQ takes two null pointers as equal and null against text as different, so
        // nullptr in a case demands that the view declares no filter or order at all.
        EXPECT_STREQ(v->filter, c.filter) << c.view;
        EXPECT_STREQ(v->orderBy, c.order) << c.view;
        EXPECT_EQ(v->sendsUpdates, c.sends) << c.view;
    }
    // Two pick lists over the same table start at different columns, so the typed key is compared
    // with trckname in one and with trciname in the other.
    EXPECT_STREQ(own("TRCKCONT_CV")->paramColumn, "trckname");
    EXPECT_STREQ(own("TRCKCONT_SV")->paramColumn, "trciname");
    EXPECT_STREQ(own("CHECKER_SV")->paramOp, "=");

    // The checks above need no tables; those below read the field lists. Returning instead of
    // skipping keeps the first part counted as passed.
    if (!catalogueLoaded())
        return;
    // WKPITEM_TV is keyed by the document number alone.
    int keys = 0;
    for (const ViewFieldSpec &f : own("WKPITEM_TV")->fields)
        keys += f.key;
    // Lines of one document therefore share their view key, and a write has to tell them apart by
    // something more than that key.
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(column(*own("WKPITEM_TV"), "tradeno")->key);
    // Pick lists that mark every column updatable keep the marks; they send nothing.
    for (const char *name : {"PAY_SV", "SALESMV_SV", "TAXLT_SV", "CHKITEM_SV", "WITEM_SV", "PAYMV_SV"})
        for (const ViewFieldSpec &f : own(name)->fields)
            EXPECT_TRUE(f.updatable) << name << "." << f.name;
}

TEST(ViewsData, WindowsFindEveryViewByItsLowerCaseName)
{
    for (const ViewSpec *v : ownViews()) {
        const QString name = QString::fromLatin1(v->name);
        // Equality of pointers: both spellings must lead to the very declaration held in the
        // group, not to a copy of it.
        EXPECT_EQ(findView(name.toLower()), v) << v->name;
        EXPECT_EQ(findView(name), v) << v->name;
    }
    // 134 views of the three groups and nine system views make the 143.
    EXPECT_EQ(applicationViews().size(), 145u); // the 143 and WKMSG_SV, HELPKV_SV
    EXPECT_EQ(findView(u"sales_v2"), nullptr);
}
