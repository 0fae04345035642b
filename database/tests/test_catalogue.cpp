/*
 * Holds the table catalogue to fixed totals, order, widths and tag expressions, so that an
 * unintended change to a table fails a test. The tests read the catalogue's own functions and open
 * no database. The generated tables are checked for totals and places, the wider application list
 * for well-formed names and for what follows the generated part, and findTable and findField for
 * how they match. An intended change to a table needs the matching figures here changed with it.
 */
#include "database/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>
#include <map>

using namespace qevra::db;

namespace {

QString nameOf(const TableSpec *t) { return QString::fromLatin1(t->name); }

// Fields of a tag expression, whatever wraps them.
QStringList tagFields(const char *expression)
{
    QStringList out;
    // Splitting at the plus signs first relies on none standing inside parentheses, which holds
    // for the forms used here.
    for (QString part : QString::fromLatin1(expression).split(u'+')) {
        const qsizetype open = part.indexOf(u'(');
        // "STR(line_no,5,1)" is cut to "line_no,5,1)" and then to "line_no"; "ALLTRIM(remark)" has
        // no comma, so its closing parenthesis is removed instead.
        if (open >= 0)
            part = part.mid(open + 1).section(u',', 0, 0).remove(u')');
        out << part.trimmed();
    }
    return out;
}

} // namespace

TEST(Catalogue, GeneratedTablesHaveThePartsTotals)
{
    const auto tables = generatedTables();
    ASSERT_EQ(tables.size(), 96u);
    std::map<FieldType, int> byType;
    int fields = 0, tags = 0, tablesWithTags = 0;
    QStringList untagged;
    for (const TableSpec *t : tables) {
        fields += int(t->fields.size());
        // A type not met yet starts at 0 in the map, so no entry has to be prepared.
        for (const FieldSpec &f : t->fields)
            ++byType[f.type];
        tags += int(t->tags.size());
        if (t->tags.empty())
            untagged << nameOf(t);
        else
            ++tablesWithTags;
    }
    EXPECT_EQ(fields, 1544);
    // The seven type counts add up to the 1544 fields, so a field that only changes its type shows
    // here while the total stays the same.
    EXPECT_EQ(byType[FieldType::Character], 702);
    EXPECT_EQ(byType[FieldType::Numeric], 569);
    EXPECT_EQ(byType[FieldType::Date], 128);
    EXPECT_EQ(byType[FieldType::Logical], 86);
    EXPECT_EQ(byType[FieldType::Integer], 35);
    EXPECT_EQ(byType[FieldType::Memo], 22);
    EXPECT_EQ(byType[FieldType::General], 2);
    EXPECT_EQ(tags, 111);
    // Together with the 12 untagged tables below this makes the 96; with 111 tags, some tables
    // have more than one.
    EXPECT_EQ(tablesWithTags, 84);
    // Lists compare in order, so this also fixes which untagged table comes before which.
    EXPECT_EQ(untagged, (QStringList{"ADDR", "SEQNO", "PHRASE", "USERITEM", "USERMARK", "SASEQNO", "OTTSEQNO",
                                     "CIADDBI", "CIADDSI", "VATSEQNO", "BPBONUS", "CIASEQNO"}));
}

TEST(Catalogue, CreationOrderAndFieldCounts)
{
    // A sample of the creation list with each table's field count.
    const std::vector<std::pair<int, std::pair<const char *, int>>> rows = {
        {0, {"SALES", 155}},  {1, {"SAITEM", 5}},    {7, {"WKDITEM", 50}},  {8, {"STERM", 62}},
        {11, {"PAY", 85}},    {12, {"PAYITEMA", 22}}, {14, {"SEQNO", 24}},  {17, {"USERMARK", 11}},
        {25, {"INTVIEW", 64}}, {29, {"WKDAY", 49}},  {58, {"AUTOFMT", 75}}, {80, {"CR_PUBMSG", 7}},
        {84, {"SASEQNO", 19}}, {90, {"CIADD", 60}},  {92, {"CIADDSI", 29}}, {95, {"CIASEQNO", 1}},
    };
    const auto tables = generatedTables();
    // The index is the place in the creation list, counted from 0, so a table inserted early
    // shifts the samples after it and fails them.
    for (const auto &[index, row] : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(nameOf(tables[index]), QLatin1String(row.first));
        EXPECT_EQ(int(tables[index]->fields.size()), row.second);
    }
}

TEST(Catalogue, NamesAreWellFormedAndTagsNameTheirFields)
{
    QSet<QString> tableNames;
    for (const TableSpec *t : applicationTables()) {
        SCOPED_TRACE(t->name);
        // Checked before the insert, as afterwards each name would be found.
        EXPECT_FALSE(tableNames.contains(nameOf(t))) << "table twice";
        tableNames.insert(nameOf(t));
        EXPECT_EQ(nameOf(t), nameOf(t).toUpper());
        // Made anew for each table: the same field name may recur in other tables, and so may a
        // tag name below.
        QSet<QString> fieldNames;
        for (const FieldSpec &f : t->fields) {
            const QString n = QString::fromLatin1(f.name);
            EXPECT_EQ(n, n.toLower());
            EXPECT_FALSE(fieldNames.contains(n)) << f.name;
            fieldNames.insert(n);
            switch (f.type) {
            case FieldType::Character: EXPECT_GT(f.width, 0) << f.name; break;
            // N(14,4) passes, while a width equal to its decimals fails; 20 is also the widest
            // numeric field that createdbf accepts.
            case FieldType::Numeric: EXPECT_TRUE(f.width > f.decimals && f.width <= 20) << f.name; break;
            // The remaining types carry no decimals.
            default: EXPECT_EQ(f.decimals, 0) << f.name;
            }
        }
        QSet<QString> tagNames;
        for (const TagSpec &tag : t->tags) {
            EXPECT_FALSE(tagNames.contains(QString::fromLatin1(tag.name))) << tag.name;
            tagNames.insert(QString::fromLatin1(tag.name));
            // A tag that names a field its table lacks gets null from findField, and both names
            // are printed.
            for (const QString &f : tagFields(tag.expression))
                EXPECT_NE(findField(*t, f), nullptr) << tag.name << " names " << f.toStdString();
        }
    }
}

TEST(Catalogue, RecurringWidthsAndMendedWidths)
{
    struct Case {
        const char *table, *field;
        FieldType type;
        int width, decimals;
    };
    // One field name can differ between tables: tradeno is 10, 15 or 14 wide, and line_no is text
    // in TAX but numeric in INTDOC, TYM and PAYMVI. A width must therefore be looked up with its
    // table.
    const Case cases[] = {
        {"SALES", "salesno", FieldType::Character, 10, 0},
        {"SALES", "gphoto", FieldType::General, 4, 0},
        {"SALES", "udfn1", FieldType::Numeric, 14, 4},
        {"SALES", "leftmark", FieldType::Integer, 4, 0},
        {"PAY", "tradeno", FieldType::Character, 10, 0},
        {"CIADD", "tradeno", FieldType::Character, 15, 0},
        {"TRCK", "tradeno", FieldType::Character, 14, 0},
        {"TAX", "line_no", FieldType::Character, 4, 0},
        {"INTDOC", "line_no", FieldType::Numeric, 10, 0},
        {"TYM", "line_no", FieldType::Numeric, 4, 0},
        {"PAYMVI", "line_no", FieldType::Numeric, 5, 1},
        {"WKDITEM", "ot4h", FieldType::Numeric, 7, 2},
        {"WKDITEM", "pnote20", FieldType::Numeric, 14, 4},
        {"SASEQNO", "riskinseqn", FieldType::Character, 10, 0},
        {"USERMARK", "logid", FieldType::Character, 128, 0},
        // The full-width kinds take two bytes; a sheet's item code is a full item code.
        {"SITEM", "itemtype", FieldType::Character, 2, 0},
        {"JOBS", "sitemno", FieldType::Character, 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const TableSpec *t = findTable(QString::fromLatin1(c.table));
        // ASSERT ends the test at a missing table, before the pointer is used on the next line.
        ASSERT_NE(t, nullptr);
        const FieldSpec *f = findField(*t, QString::fromLatin1(c.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, c.type);
        EXPECT_EQ(f->width, c.width);
        EXPECT_EQ(f->decimals, c.decimals);
    }
}

TEST(Catalogue, TablesOutsideTheGeneratorAndLookups)
{
    const auto all = applicationTables();
    ASSERT_EQ(all.size(), 103u);
    QStringList extra;
    // Starts just past the 96 generated tables; the 7 names expected below make up the 103.
    for (std::size_t i = 96; i < all.size(); ++i)
        extra << nameOf(all[i]);
    EXPECT_EQ(extra, (QStringList{"WKMSG", "CRSEQNO", "CRWKSEQNO", "HELPKV", "MENUITEM", "BANKLIST", "PAYDOC"}));

    // Compares pointers: both spellings must lead to the same entry, not merely to an equal one.
    EXPECT_EQ(findTable(u"menuitem"), findTable(u"MENUITEM"));
    // A name with a database prefix is not taken apart, so it finds nothing, just like an empty
    // name.
    EXPECT_EQ(findTable(u"zq!sales"), nullptr);
    EXPECT_EQ(findTable(u""), nullptr);
    ASSERT_NE(findTable(u"Sales"), nullptr);
    // The lookup ignores case, but the name that comes back is the stored lower-case spelling.
    EXPECT_STREQ(findField(*findTable(u"sales"), u"EMPMARK")->name, "empmark");
    EXPECT_EQ(findField(*findTable(u"sales"), u"nosuch"), nullptr);
    EXPECT_STREQ(findTable(u"wkmsg")->tags[0].name, "wkmsgn");
    EXPECT_STREQ(findTable(u"helpkv")->tags[0].name, "helpkvn");
}

TEST(Catalogue, DerivedTagExpressions)
{
    // STR appears both with decimals, as in "STR(line_no,5,1)", and without them, as in
    // "STR(line_no,10)".
    const std::vector<std::tuple<const char *, const char *, const char *>> cases = {
        {"PAYITEMA", "payitemas", "tradeno+sitemno+ALLTRIM(remark)"},
        {"PAYITEMB", "payitembs", "tradeno+sitemno+ALLTRIM(remark)"},
        {"PAYMVI", "paymvin", "tradeno+STR(line_no,5,1)"},
        {"HLTITEM", "hltitemn", "tradeno+STR(line_no,10)"},
        {"WKDITEM", "wkditemsd", "salesno+DTOC(tradedate)"},
        {"SALESMV", "salesmvd", "salesno+DTOC(tradedate)"},
        {"PAYMV", "paymvd", "salesno+DTOC(tradedate)"},
        {"JOBSITEM", "jobss", "line_no"},
        {"TRCKCONT", "trcknamen", "trckname"},
    };
    for (const auto &[table, tag, expression] : cases) {
        SCOPED_TRACE(tag);
        const TableSpec *t = findTable(QString::fromLatin1(table));
        ASSERT_NE(t, nullptr);
        // The names are character pointers, so qstrcmp compares their text where == would compare
        // addresses.
        const auto it = std::find_if(t->tags.begin(), t->tags.end(),
                                     [&](const TagSpec &s) { return qstrcmp(s.name, tag) == 0; });
        ASSERT_NE(it, t->tags.end());
        // The text must match exactly; even an added space after a comma would fail.
        EXPECT_STREQ(it->expression, expression);
    }
}
