/*
 * Checks the view declarations against each other and against the table catalogue, working purely
 * on the static specs with no database opened. A view's name suffix stands for its kind, so
 * suffixOf and suffixFor meet in the middle: one reads the suffix from the name, the other derives
 * it from the declared kind. The first two tests compare the creation-order list with the four
 * declared groups and with findTable and findField. The last two pin the system views down field
 * by field and then by keys, order, parameter and update setting.
 */
#include "database/viewdef.h"
#include "database/views/groups.h"
#include "database/views/registry.h"

#include <gtest/gtest.h>

#include <QSet>
#include <map>

using namespace qevra::db;

namespace {

// Takes the text after the last underscore, so "SAITEM_V" gives "v" and "CIADD_SV" gives "sv". A
// name without an underscore comes back whole in lower case.
QString suffixOf(const char *name) { return QString::fromLatin1(name).section(u'_', -1).toLower(); }

const char *suffixFor(ViewKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point here when a
    // kind is added.
    switch (kind) {
    case ViewKind::Maintenance: return "v";
    case ViewKind::PickList: return "sv";
    case ViewKind::Batch: return "tv";
    case ViewKind::BatchUpdate: return "tv1";
    case ViewKind::SecondPick: return "cv";
    }
    return "";
}

} // namespace

TEST(ViewRegistry, CreationListHasThePartsKinds)
{
    const auto order = views::viewCreationOrder();
    // 82 + 48 + 7 + 5 + 1 = 143, so the five counts below cover the whole list: a view with any
    // other suffix would leave one of them short.
    ASSERT_EQ(order.size(), 143u);
    std::map<QString, int> kinds;
    QSet<QString> names;
    for (const char *n : order) {
        EXPECT_FALSE(names.contains(QString::fromLatin1(n))) << n;
        names.insert(QString::fromLatin1(n));
        ++kinds[suffixOf(n)];
    }
    EXPECT_EQ(kinds["v"], 82);
    EXPECT_EQ(kinds["sv"], 48);
    EXPECT_EQ(kinds["tv"], 7);
    EXPECT_EQ(kinds["tv1"], 5);
    EXPECT_EQ(kinds["cv"], 1);
    EXPECT_STREQ(order.front(), "SAITEM_V");
    EXPECT_STREQ(order.back(), "CIADD_SV");
}

// Holds for every group, whatever its author has declared so far.
TEST(ViewRegistry, DeclaredViewsAreConsistentWithTheCatalogue)
{
    QSet<QString> onList;
    for (const char *n : views::viewCreationOrder())
        onList.insert(QString::fromLatin1(n));
    // Shared by all four groups, so a view declared in two different groups is caught as well as
    // one declared twice in the same group.
    QSet<QString> seen;
    QStringList offList;
    for (auto group : {views::systemViews(), views::employeeViews(), views::payrollViews(), views::attendanceViews()})
        for (const ViewSpec &v : group) {
            SCOPED_TRACE(v.name);
            const QString name = QString::fromLatin1(v.name);
            EXPECT_FALSE(seen.contains(name)) << "declared twice";
            seen.insert(name);
            // This comparison is case sensitive: a declared name must be spelled exactly as on the
            // creation list, although findView ignores case.
            if (!onList.contains(name))
                offList << name;
            EXPECT_EQ(suffixOf(v.name), QLatin1String(suffixFor(v.kind)));
            const TableSpec *base = findTable(QString::fromLatin1(v.baseTable));
            ASSERT_NE(base, nullptr);
            for (const ViewJoinSpec &j : v.joins)
                EXPECT_NE(findTable(QString::fromLatin1(j.table)), nullptr) << j.table;
            EXPECT_FALSE(v.fields.empty());
            for (const ViewFieldSpec &f : v.fields) {
                if (!f.target)
                    continue;
                const QString target = QString::fromLatin1(f.target);
                // A target is "table.field": "USERMARK.logno" splits into "USERMARK" and "logno".
                // The table must exist before its field can be looked up.
                const TableSpec *t = findTable(target.section(u'.', 0, 0));
                ASSERT_NE(t, nullptr) << f.target;
                EXPECT_NE(findField(*t, target.section(u'.', 1)), nullptr) << f.target;
            }
            // The operator matters only together with a parameter column; views without one are
            // not checked for it.
            if (v.paramColumn) {
                EXPECT_TRUE(qstrcmp(v.paramOp, "=") == 0 || qstrcmp(v.paramOp, ">=") == 0);
            }
        }
    // Names were collected in declaration order, so this also fixes which of the two is declared
    // first.
    EXPECT_EQ(offList, (QStringList{"WKMSG_SV", "HELPKV_SV"}));

    // The registry orders what is declared: list order first, then the rest.
    const auto all = applicationViews();
    EXPECT_EQ(all.size(), std::size_t(seen.size()));
    // Without two entries, size() - 2 would wrap round, being unsigned.
    ASSERT_GE(all.size(), 2u);
    EXPECT_STREQ(all[all.size() - 2]->name, "WKMSG_SV");
    EXPECT_STREQ(all[all.size() - 1]->name, "HELPKV_SV");
}

TEST(ViewRegistry, SystemViewsTakeTheirTablesFieldsAndTypes)
{
    QStringList names;
    for (const ViewSpec &v : views::systemViews()) {
        names << QString::fromLatin1(v.name);
        SCOPED_TRACE(v.name);
        const TableSpec *t = findTable(QString::fromLatin1(v.baseTable));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(v.joins.empty());
        // qstrcmp is non-zero for different names, so this is true for every view except the two
        // named. Those two are matched field by field through their names, the others by position.
        const bool complete = qstrcmp(v.name, "WKMSG_SV") && qstrcmp(v.name, "HELPKV_SV");
        if (complete) {
            // Equal sizes keep t->fields[i] in range in the loop below.
            ASSERT_EQ(v.fields.size(), t->fields.size());
        }
        for (std::size_t i = 0; i < v.fields.size(); ++i) {
            const ViewFieldSpec &vf = v.fields[i];
            const FieldSpec *tf = complete ? &t->fields[i] : findField(*t, QString::fromLatin1(vf.name));
            ASSERT_NE(tf, nullptr);
            EXPECT_STREQ(vf.name, tf->name);
            EXPECT_EQ(vf.type, tf->type);
            EXPECT_EQ(vf.width, tf->width);
            EXPECT_EQ(vf.decimals, tf->decimals);
            // Pick lists send nothing, so nothing in them is updatable or a key.
            if (!v.sendsUpdates) {
                EXPECT_FALSE(vf.key || vf.updatable) << vf.name;
            }
        }
    }
    EXPECT_EQ(names, (QStringList{"DEPT_SV", "PHRASE_V", "PHRASE_SV", "USERMARK_V", "USERITEM_V", "AUTOFMT_SV",
                                  "INTDOC_V", "USERMARK_SV", "PUBMSG_V", "WKMSG_SV", "HELPKV_SV"}));
}

TEST(ViewRegistry, SystemViewSettings)
{
    // Collects in field order, so the expected key lists below depend on that order too.
    auto keys = [](const ViewSpec *v) {
        QStringList out;
        for (const ViewFieldSpec &f : v->fields)
            if (f.key)
                out << QString::fromLatin1(f.name);
        return out;
    };
    struct Case {
        const char *view;
        QStringList keys;
        const char *order, *paramColumn, *paramSource;
        bool sends;
    };
    // "dept_sv" and "Helpkv_Sv" are spelled this way to show that findView ignores case. A nullptr
    // column matches only a null setting: EXPECT_STREQ tells null from an empty string.
    const Case cases[] = {
        {"dept_sv", {}, "deptno", "deptno", "pKeyvalue", false},
        {"PHRASE_V", {"phrasename"}, "phraseno", nullptr, nullptr, true},
        {"PHRASE_SV", {}, "phraseno", nullptr, nullptr, false},
        {"USERMARK_V", {"logno"}, "logno", nullptr, nullptr, true},
        {"USERITEM_V", {"logno", "funno"}, "funno", "logno", "usermark_v.logno", true},
        {"INTDOC_V", {"tradeno", "line_no"}, "tradeno, line_no", "tradeno", "intview_v.tradeno", true},
        {"PUBMSG_V", {"pkno"}, "pubdate DESC", nullptr, nullptr, true},
        {"USERMARK_SV", {}, "logno", "logno", "pKeyvalue", false},
        {"Helpkv_Sv", {}, "helpno", "helpno", "pKeyvalue", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        const ViewSpec *v = findView(QString::fromLatin1(c.view));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(keys(v), c.keys);
        EXPECT_STREQ(v->orderBy, c.order);
        EXPECT_STREQ(v->paramColumn, c.paramColumn);
        EXPECT_STREQ(v->paramSource, c.paramSource);
        EXPECT_EQ(v->sendsUpdates, c.sends);
    }
    // The user pick list names its table for updates, the other pick lists none.
    EXPECT_STREQ(findView(u"USERMARK_SV")->fields[0].target, "USERMARK.logno");
    EXPECT_EQ(findView(u"DEPT_SV")->fields[0].target, nullptr);
    EXPECT_EQ(findView(u"NO_SUCH_V"), nullptr);
}
