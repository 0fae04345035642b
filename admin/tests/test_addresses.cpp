// The address tree: composing an address, the conversion's worked example,
// the import (wrong file, table in use, failure) and the maintenance save.
#include "admin/addrrules.h"
#include "database/session.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFileInfo>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Checks the address rules without opening windows, from the text a clerk composes to the rows
// that end up in ADDR. The conversion cases share workedExample, four postal rows that become nine
// entries, first in memory and then through table files. The Addresses cases run on both back ends
// and feed the same nine entries to the import, or save marked rows under a parent. Serials carry
// their level in the first digit, 1 for counties, 2 for districts and 3 for roads. After a refusal
// or failure the tests compare the whole result with what was there before, because a partial
// write is the main thing they guard against.
TEST(AddressComposer, PicksAndKeysComposeAsTheClerkGoes)
{
    AddressComposer a;
    // An answer that is no address entry leaves the text alone.
    a.pickCounty(QStringLiteral("NOSHOW"));
    EXPECT_TRUE(a.text.isEmpty());
    a.pickCounty(addressPick({QStringLiteral("100001"), {}, QStringLiteral("A"), QStringLiteral("101"), {}, {}, {}}));
    EXPECT_EQ(a.countySerial, QStringLiteral("100001"));
    // The parent for level 2, the districts, is the county just picked.
    EXPECT_EQ(a.parentOf(2), QStringLiteral("100001"));
    a.pickDistrict(addressPick({QStringLiteral("200002"), {}, QStringLiteral("B"), QStringLiteral("101"), {}, {}, {}}));
    a.text += QStringLiteral("  ");   // blanks the clerk typed
    a.pickRoad(addressPick({QStringLiteral("300007"), {}, QStringLiteral("C"), QStringLiteral("P"), {}, {}, {}}));
    // The road's code takes the place of 101 and is padded to five characters, "P" plus four
    // blanks, while the blanks typed after "B" are dropped before "C" is added.
    EXPECT_EQ(a.text, QStringLiteral("P    ABC"));   // the code as stored, five characters
    // Clearing the text starts a new address. This time county and district have no code, so the
    // road's P1234 is the first one to appear.
    a.text.clear();
    a.pickCounty(addressPick({QStringLiteral("100001"), {}, QStringLiteral("A"), {}, {}, {}, {}}));
    a.pickDistrict(addressPick({QStringLiteral("200002"), {}, QStringLiteral("B"), {}, {}, {}, {}}));
    a.pickRoad(addressPick({QStringLiteral("300007"), {}, QStringLiteral("C"), QStringLiteral("P1234"), {}, {}, {}}));
    for (const char16_t *k : {u"一", u"段", u"1", u"2", u"號"})
        a.append(QString::fromUtf16(k));
    EXPECT_EQ(a.text, QStringLiteral("P1234ABC一段12號"));
    EXPECT_EQ(a.districtSerial, QStringLiteral("200002"));

    const QStringList keys = addressKeypad();
    EXPECT_EQ(keys.size(), 41);
    EXPECT_EQ(keys.first(), QStringLiteral("縣"));
    EXPECT_EQ(keys.last(), QStringLiteral("萬"));
    // A 27-byte answer splits back: name of eight Chinese characters.
    const QString pick = addressPick({QStringLiteral("300001"), {}, QStringLiteral("中山北路一二三四"), QStringLiteral("10491"), {}, {}, {}});
    // Nineteen characters but 27 bytes: the eight Chinese ones take two bytes each, 16 + 6 + 5. A
    // split that counted 16 characters for the name would run into the serial.
    EXPECT_EQ(pick.size(), 8 + 6 + 5);
    const AddressEntry back = splitAddressPick(pick);
    EXPECT_EQ(back.name, QStringLiteral("中山北路一二三四"));
    EXPECT_EQ(back.serno, QStringLiteral("300001"));
    EXPECT_EQ(back.areano, QStringLiteral("10491"));
}

// Rows are zip code, three-digit code, city, area, road and scoop. They are out of order on
// purpose, and city X comes first with 101 and later with 100, so the results show which order and
// which code the conversion uses.
QList<PostalRow> workedExample()
{
    return {{"20001", "200", "Y", "Y1", "w", QStringLiteral("全　號 ")},
            {"10101", "101", "X", "X2", "u", ""},
            {"10001", "100", "X", "X1", "v", ""},
            {"20002", "200", "Y", "Y1", "t", ""}};
}

TEST(AddressConversion, TheWorkedExampleGivesNineEntriesInOrder)
{
    const ConversionResult r = convertPostalList(workedExample());
    ASSERT_TRUE(r.ok);
    QStringList got;
    for (const AddressEntry &e : r.entries)
        got << QStringList{e.serno, e.fatherno, e.name, e.areano, e.type}.join(u'|');
    // Two cities, three districts and four roads make nine. Cities and districts are numbered in
    // sorted order, X before Y, while roads keep the order of the list: w, u, v, t. City X has
    // 101, the code of its first row in the list, not the lower 100.
    EXPECT_EQ(got, (QStringList{"100001||X|101|0", "100002||Y|200|0", "200001|100001|X1|100|0", "200002|100001|X2|101|0",
                                "200003|100002|Y1|200|0", "300001|200003|w|20001|1", "300002|200002|u|10101|1",
                                "300003|200001|v|10001|1", "300004|200003|t|20002|1"}));
    EXPECT_EQ(r.entries[5].scoop, QStringLiteral("全號"));   // ideographic spaces and blanks removed

    // A city name longer than the field leaves its districts without a parent.
    QList<PostalRow> orphan = workedExample();
    // Nine Chinese characters need 18 bytes and the name field holds 16; eight would just fit.
    orphan[0].city = QStringLiteral("一二三四五六七八九");
    const ConversionResult o = convertPostalList(orphan);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.orphan);
    // One orphan voids the whole conversion, including the entries of the rows that were in order.
    EXPECT_TRUE(o.entries.isEmpty());
}

TEST(AddressConversion, MoreCitiesThanSerialsAreRefused)
{
    QList<PostalRow> rows;
    rows.reserve(100000);
    // Every row names another city, so 100000 serials are needed, but 100001 to 199999 gives only
    // 99999.
    for (int i = 0; i < 100000; ++i)
        rows << PostalRow{QStringLiteral("10000"), QStringLiteral("100"), QString::number(i), QStringLiteral("A"),
                          QStringLiteral("r"), {}};
    const ConversionResult r = convertPostalList(rows);
    EXPECT_FALSE(r.ok);
    // Tells this refusal apart from the orphan one, which also has ok false.
    EXPECT_FALSE(r.orphan);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_TRUE(r.entries.isEmpty());
}

TEST(AddressConversion, FileInFileOutAndNoFileOnAnOrphan)
{
    const QString dir = test::freshDir();
    const QList<db::TableFileField> in = {{"zipcode", db::FieldType::Character, 5, 0}, {"zip3a", db::FieldType::Character, 3, 0},
                                          {"city", db::FieldType::Character, 20, 0},   {"area", db::FieldType::Character, 16, 0},
                                          {"road", db::FieldType::Character, 40, 0},   {"scoop", db::FieldType::Character, 60, 0}};
    // Each call replaces rall1.dbf. The ASSERT inside leaves only the lambda, not the test.
    auto write = [&](const QList<PostalRow> &rows) {
        QList<db::TableFileRow> out;
        for (const PostalRow &r : rows)
            out << db::TableFileRow{false, {r.zipcode, r.zip3a, r.city, r.area, r.road, r.scoop}};
        ASSERT_TRUE(db::writeTableFile(dir + "/rall1.dbf", in, out));
    };
    write(workedExample());
    ConversionResult r = convertPostalFile(dir + "/rall1.dbf", dir + "/oaddr.dbf");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    db::TableFileContents back;
    ASSERT_TRUE(db::readTableFile(dir + "/oaddr.dbf", &back));
    EXPECT_EQ(back.fields, oaddrFields());
    ASSERT_EQ(back.rows.size(), 9);
    EXPECT_EQ(back.rows[8].values.value(0).toString(), QStringLiteral("300004"));
    // Value 6 is the city, which the file keeps beside the six address fields: road t belongs to
    // Y.
    EXPECT_EQ(back.rows[8].values.value(6).toString(), QStringLiteral("Y"));

    // An orphan: nothing written, the earlier file stays.
    QList<PostalRow> orphan = workedExample();
    orphan[1].city = QStringLiteral("一二三四五六七八九");
    write(orphan);
    // Same target as the good conversion, so the nine rows read back below prove that the earlier
    // output was not touched.
    r = convertPostalFile(dir + "/rall1.dbf", dir + "/oaddr.dbf");
    EXPECT_TRUE(r.orphan);
    ASSERT_TRUE(db::readTableFile(dir + "/oaddr.dbf", &back));
    EXPECT_EQ(back.rows.size(), 9);
    // A missing input must not leave an empty output file behind.
    r = convertPostalFile(dir + "/other.dbf", dir + "/none.dbf");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(dir + "/none.dbf"));
}

// Seeds two counties with one district each. District 200007 belongs to the second county, so a
// save under the first one shows whether numbers are counted per parent or across the level.
class Addresses : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"ADDR"});
        insert("ADDR", {{"serno", "100001"}, {"name", QStringLiteral("台北市")}, {"areano", "100"}, {"type", "0"}});
        insert("ADDR", {{"serno", "100002"}, {"name", QStringLiteral("基隆市")}, {"areano", "200"}, {"type", "0"}});
        insert("ADDR", {{"serno", "200001"}, {"fatherno", "100001"}, {"name", QStringLiteral("中正區")}, {"type", "0"}});
        insert("ADDR", {{"serno", "200007"}, {"fatherno", "100002"}, {"name", QStringLiteral("仁愛區")}, {"type", "0"}});
    }
    // The whole table as sorted text, so that comparisons do not depend on the order in which a
    // back end returns rows. Codes and scoops are not part of it, so a change there alone would go
    // unnoticed.
    QStringList stored()
    {
        QStringList out;
        auto c = db->selectTable(u"ADDR");
        for (c->first(); !c->eof(); c->skip())
            out << QStringList{c->text(u"serno"), c->text(u"fatherno"), c->text(u"name"), c->text(u"type")}.join(u'|');
        out.sort();
        return out;
    }
    // Writes the nine converted entries as an import file and returns its path. With `duplicate`
    // the last entry takes the serial of the one before, so 300003 occurs twice and 300004 not at
    // all.
    QString oaddr(const QString &dir, bool duplicate = false)
    {
        ConversionResult r = convertPostalList(workedExample());
        if (duplicate)
            r.entries[8].serno = r.entries[7].serno;
        QList<db::TableFileRow> rows;
        for (const AddressEntry &e : r.entries)
            rows << db::TableFileRow{false, {e.serno, e.fatherno, e.name, e.areano, e.type, e.scoop, e.city}};
        EXPECT_TRUE(db::writeTableFile(dir + "/oaddr.dbf", oaddrFields(), rows));
        return dir + "/oaddr.dbf";
    }
};

TEST_P(Addresses, ImportReplacesTheTreeOrLeavesItAsItWas)
{
    UiEnv ui;
    // The measure for every refusal and failure below: the table must still equal this list.
    const QStringList before = stored();
    const QString dir = test::freshDir();
    EXPECT_EQ(importAddressFile(*db, dir + "/missing.dbf").message, QStringLiteral("W找不到檔案"));
    // A file whose serno is a number.
    ASSERT_TRUE(db::writeTableFile(dir + "/wrong.dbf",
                                   {{"serno", db::FieldType::Numeric, 6, 0}, {"fatherno", db::FieldType::Character, 6, 0},
                                    {"name", db::FieldType::Character, 16, 0}, {"areano", db::FieldType::Character, 5, 0},
                                    {"type", db::FieldType::Character, 4, 0}, {"scoop", db::FieldType::Character, 100, 0}},
                                   {}));
    EXPECT_EQ(importAddressFile(*db, dir + "/wrong.dbf").message, QStringLiteral("W所選擇的匯入檔格式不正確，請確認"));
    const QString file = oaddr(dir);
    // Open in a window of this station, then on another station: refused.
    {
        // The session lives only in this block; the table has to be let go before the next case,
        // or that one would be refused for the wrong reason.
        db::DataSession s(*db);
        ASSERT_TRUE(db::openfile(s, QStringLiteral("ADDR")));
        EXPECT_EQ(importAddressFile(*db, file).message, QStringLiteral("W檔案使用中(ADDR)"));
    }
    {
        db::Database *other = station();
        db::DataSession s(*other);
        ASSERT_TRUE(db::openfile(s, QStringLiteral("ADDR")));
        EXPECT_EQ(importAddressFile(*db, file).outcome, ImportOutcome::InUse);
    }
    EXPECT_EQ(stored(), before);
    // A failed append (a unique index in the way) rolls the emptying back.
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE UNIQUE INDEX addr_test_u ON \"ADDR\" (serno)")));
    // Written to a folder of its own, because `file` must stay intact for the successful import
    // below.
    const ImportResult failed = importAddressFile(*db, oaddr(test::freshDir(), true));   // a serial twice
    EXPECT_EQ(failed.outcome, ImportOutcome::Failed);
    EXPECT_EQ(stored(), before);
    // Removed again so that the import that should succeed runs on the table as it normally is.
    ASSERT_TRUE(db->exec(QStringLiteral("DROP INDEX addr_test_u")));

    const ImportResult ok = importAddressFile(*db, file);
    EXPECT_EQ(ok.message, QStringLiteral("S 匯入資料成功。"));
    EXPECT_EQ(ok.rows, 9);
    // Nine rows and not thirteen: the four seeded ones are replaced, not added to.
    EXPECT_EQ(stored().size(), 9);
    EXPECT_TRUE(stored().contains(QStringLiteral("300004|200003|t|1")));
    // The table is free again.
    db::DataSession s(*db);
    // A lock left over from the import would make this open fail.
    EXPECT_TRUE(db::openfile(s, QStringLiteral("ADDR")));
}

TEST_P(Addresses, SaveUpdatesMarkedRowsAndNumbersNewOnesAcrossTheLevel)
{
    UiEnv ui;
    // The deepest choice made is the parent: neither gives the top level, a county gives its
    // districts, a district its roads.
    EXPECT_EQ(workingParent({}, {}), QString());
    EXPECT_EQ(workingParent(QStringLiteral("100001"), {}), QStringLiteral("100001"));
    EXPECT_EQ(workingParent({}, QStringLiteral("200001")), QStringLiteral("200001"));
    auto children = childrenOf(*db, QStringLiteral("100001"));
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 1);

    // Districts of 台北市: the next number runs on from 200007 of another city.
    AddressRow renamed{children->at(0), true};
    renamed.entry.name = QStringLiteral("中正區二");
    AddressRow untouched{{QString(), {}, QStringLiteral("不存"), {}, {}, {}, {}}, false};
    AddressRow added{{QString(), {}, QStringLiteral("大同區"), QStringLiteral("103"), {}, {}, {}}, true};
    AddressRow added2{{QString(), {}, QStringLiteral("萬華區"), QStringLiteral("108"), {}, {}, {}}, true};
    // The highest district number is 200007, so the two new rows become 200008 and 200009 in list
    // order. The unmarked row is skipped and takes no number, which leaves three written.
    const AddressSaveResult r = saveAddressRows(*db, QStringLiteral("100001"), {renamed, untouched, added, added2});
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(r.written, 3);
    const QStringList after = stored();
    EXPECT_TRUE(after.contains(QStringLiteral("200001|100001|中正區二|0")));
    EXPECT_TRUE(after.contains(QStringLiteral("200008|100001|大同區|0")));
    EXPECT_TRUE(after.contains(QStringLiteral("200009|100001|萬華區|0")));
    // Four seeded rows plus two new ones; the rename adds none.
    EXPECT_EQ(after.size(), 6);

    // A new county; then a level that is full refuses and writes nothing.
    ASSERT_TRUE(saveAddressRows(*db, QString(), {{{QString(), {}, QStringLiteral("新竹市"), {}, {}, {}, {}}, true}}).saved);
    EXPECT_TRUE(stored().contains(QStringLiteral("100003||新竹市|0")));
    // Takes the last number of the road level, so another road would need 400000, which no longer
    // starts with 3.
    insert("ADDR", {{"serno", "399999"}, {"fatherno", "200001"}, {"name", QStringLiteral("末")}});
    const QStringList full = stored();
    // The first row alone could be saved and only the second finds no number. Comparing the whole
    // table shows that the first was not written either.
    const AddressSaveResult refused = saveAddressRows(
        *db, QStringLiteral("200001"),
        {{{QStringLiteral("200001"), {}, QStringLiteral("改"), {}, {}, {}, {}}, true},
         {{QString(), {}, QStringLiteral("路"), {}, {}, {}, {}}, true}});
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.message.contains(u"99999")) << refused.message.toStdString();
    EXPECT_EQ(stored(), full);
}

// Runs the TEST_P cases above once per back end; without an instantiation they would not run at
// all.
QEVRA_UI_BOTH_BACKENDS(Addresses);

} // namespace
