// The withholding-statement media file: golden records built by hand from the
// authority's field table, the merge, classes, order and serials, and the
// checks that refuse a file before a byte is written.
#include "output/files/fixedwidth.h"
#include "output/files/problems.h"
#include "runtime/cp950.h"
#include "tax/mediafile.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFile>

using namespace qevra;
using namespace qevra::tax;

namespace {

// Amounts reach the store as Decimal variants, the type in which the expected sums are worked out.
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
QByteArray blanks(int n) { return QByteArray(n, ' '); }
// The blanks between the groups are only for reading and are dropped first. "a4fd a46a a9fa" gives
// six bytes, two for each of three characters.
QByteArray hex(const char *h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

// The request, the settings and one complete employee, E001, are prepared before a test body runs,
// so a test changes just the fields it is about. Rows then go in through employee(), statement()
// and line(), and build() reads them back from the store and makes the file from them, so the
// golden records cover the reading as well as the layout.
class MediaFile : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"TAXLT", "TAXITEM", "SALES", "TAXWK"});
        settings.gov = QStringLiteral("031");
        settings.companyNo = QStringLiteral("12345675");
        // Zeros count as not yet set. They still let a file be built, but with a warning, which
        // WarningsForCheckDigitsAndFreshSettings looks for.
        settings.businessNo = QStringLiteral("000000000");
        settings.houseNo = QStringLiteral("000000000000");
        settings.boss = QString(40, u'0');
        request.year = QStringLiteral("0112");
        // The first record C takes this number, padded to "00000001".
        request.startNumber = QStringLiteral("1");
        // The golden records depend on this day: record C ends in "0510", and record D carries
        // "1120510", since 2023 - 1911 = 112.
        request.today = QDate(2023, 5, 10);
        request.medium = u'D';
        employee("E001", "A123456789", "", "王大明", "台北市中正區重慶南路1段1號");
    }
    void employee(const char *no, const char *id, const char *kind, const char *name, const char *add)
    {
        insert("SALES", {{"salesno", no}, {"idno", id}, {"idmark", kind}, {"salesname", QString::fromUtf8(name)},
                         {"add1", QString::fromUtf8(add)}});
    }
    void statement(const char *no, const char *fmt, const char *year = "0112")
    {
        insert("TAXLT", {{"tradeno", no}, {"fmt", fmt}, {"tyear", year}});
    }
    // The net amount is worked out here as paid less tax, so a test gets a faulty row just by
    // passing a tax above the payment: 100 and 200 store -100.
    void line(const char *no, const char *emp, int paid, int tax, int self, const char *mark = "")
    {
        insert("TAXITEM", {{"tradeno", no}, {"salesno", emp}, {"amounta", num(paid)}, {"tax", num(tax)},
                           {"tamount", num(paid - tax)}, {"retlabor", num(self)}, {"fmtmark", mark}});
    }
    // Reads the rows anew on each call, so rows inserted or settings changed between two builds
    // take effect. A failed read is reported with its error text and goes on with an empty list,
    // so the missing result isn't dereferenced. The width stays in the request afterwards.
    MediaBuild build(int width)
    {
        request.width = width;
        QString error;
        auto rows = readIncomeRows(*db, request.year, &error);
        EXPECT_TRUE(rows) << error.toStdString();
        return buildMediaFile(request, settings, rows ? *rows : QList<IncomeRow>{});
    }
    // Splits at the line feed and leaves the carriage return on the record, so a record of width
    // 250 measures 251 here. The last line feed leaves an empty piece behind it, which is dropped
    // so that the list size equals the number of records.
    static QList<QByteArray> lines(const QByteArray &bytes)
    {
        QList<QByteArray> out = bytes.split('\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // The record C of the case, from the field table: positions 1-80.
    static QByteArray head80()
    {
        // The lengths are 3+8+8+1+2+10+1+10+10+10+12+1+1+3 = 80. The three amounts are the two
        // lines of the case added up: 2 x 300000 paid, 2 x 6000 tax, and 588000 as the net.
        return "031" "00000001" "12345675" " " "50" "A123456789" " " "0000600000" "0000012000" "0000588000" +
               blanks(12) + "B" " " "112";
    }
    static QByteArray name() { return hex("a4fd a46a a9fa"); }
    // Fourteen characters, 28 bytes. The plain digits 1 of the stored address appear as the
    // two-byte a2b0, so this also pins the change to full width.
    static QByteArray address() { return hex("a578 a55f a5ab a4a4 a5bf b0cf adab bc79 ab6e b8f4 a2b0 ac71 a2b0 b8b9"); }
    MediaSettings settings;
    MediaRequest request;
};

// Two statements of one format for one employee must come out as a single record C with added
// amounts, followed by one record D.
TEST_P(MediaFile, RecordCMatchesTheFieldTableInBothWidths)
{
    statement("T1", "50");
    statement("T2", "50");
    line("T1", "E001", 300000, 6000, 18000);
    line("T2", "E001", 300000, 6000, 18000);
    request.summary = true;

    const MediaBuild b200 = build(200);
    ASSERT_TRUE(b200.errors.isEmpty()) << b200.errors.join(u'\n').toStdString();
    // The name fills 12 bytes and the address 60, both padded with blanks. 36000 is 2 x 18000 from
    // the two lines. With the carriage return the record has 201 bytes.
    const QByteArray c200 = head80() + name() + blanks(6) + address() + blanks(32) + "0000036000" + blanks(34) + "0510" + "\r";
    // One record C is counted, so the count is 000000001 and the first and last serials are both
    // 00000001. The sums repeat those of record C in 14 digits, and the 36000 stands in 14 digits
    // too.
    const QByteArray d200 = "031" "ZZ000001" "12345675" "9" "1" "1" "3" " " "000000001" "00000000600000" "00000000012000"
                            "000000000" "1" "000000000000" " " "112" "1120510" "00000001" "00000001" +
                            QByteArray(13, '0') + "00000000036000" + QByteArray(28, '0') + blanks(34) + "D" + "\r";
    const QList<QByteArray> l200 = lines(b200.bytes);
    ASSERT_EQ(l200.size(), 2);
    // Compared as hex so that a mismatch prints readable bytes, since the names aren't valid text
    // in the test's output.
    EXPECT_EQ(l200[0].toHex(' '), c200.toHex(' '));
    EXPECT_EQ(l200[1], d200);

    const MediaBuild b250 = build(250);
    // The wide layout gives the name 40 bytes in place of 12 and has ten more digits between the
    // address and the 36000. The rest of the difference is blanks: 80+40+60+10+10+46+4 = 250.
    const QByteArray c250 = head80() + name() + blanks(34) + address() + blanks(32) + "1120111212" + "0000036000" +
                            blanks(46) + "0510" + "\r";
    const QList<QByteArray> l250 = lines(b250.bytes);
    ASSERT_EQ(l250.size(), 2);
    EXPECT_EQ(l250[0], c250);
    EXPECT_EQ(l250[1].size(), 251);
    // Both widths share the first 137 bytes of record D. Behind them the wide one has 42 zeros and
    // 70 blanks, the narrow one 28 and 34, and both close with the medium.
    EXPECT_EQ(l250[1].left(137), d200.left(137));
    EXPECT_EQ(l250[1].mid(137), QByteArray(42, '0') + blanks(70) + "D" + "\r");
}

TEST_P(MediaFile, PartiesMergeClassesAndSerials)
{
    employee("E002", "12345675", "1", "ab", "x");          // an organisation
    employee("E003", "19750621AB", "3", "約翰", "y");       // a resident foreigner
    statement("T1", "50");
    statement("T2", "50");
    statement("T3", "9A");
    line("T1", "E001", 100, 10, 0);
    // Same employee and format as the T1 line, but the mark differs, so the two must not be added
    // together.
    line("T2", "E001", 100, 10, 0, "A");                  // another mark: another record C
    line("T3", "E001", 50, 5, 0);
    line("T1", "E002", 70, 0, 0);
    line("T1", "E003", 80, 8, 0);
    insert("TAXWK", {{"twkno", "U1"}, {"idno", "22099131"}, {"twkname", "大明公司"}, {"twkadd", "台北市1號"},
                     {"contact", "陳小姐"}, {"tel", "02-1234"}, {"email", "a@b.c"}, {"mark2", true}});
    request.unit = readParty(*db, QStringLiteral("U1"), nullptr);
    // One party serves as unit and as agent, so its number 22099131 is expected in record A and
    // again near the end of record B.
    request.agent = request.unit;
    request.summary = true;
    // Without a start number the serials begin at 00000000, where "1" makes them begin at
    // 00000001.
    request.startNumber.clear();
    const MediaBuild b = build(250);
    ASSERT_TRUE(b.errors.isEmpty()) << b.errors.join(u'\n').toStdString();
    const QList<QByteArray> l = lines(b.bytes);
    // Records A and B, five records C and four records D, one for each class.
    ASSERT_EQ(l.size(), 2 + 5 + 4);
    for (const QByteArray &x : l)
        EXPECT_EQ(x.size(), 251);
    // Record A and B: partition, full-width name, marks; B ends in the agent's number and 50 blanks.
    EXPECT_EQ(l[0].mid(11, 9), "220991311");
    EXPECT_EQ(l[0].mid(20, 8), hex("a46a a9fa a4bd a571"));
    EXPECT_EQ(l[0].mid(247, 3), "N1N");
    EXPECT_EQ(l[0].mid(242, 1), "Y");
    EXPECT_EQ(l[1].mid(11, 9), "123456752");
    EXPECT_EQ(l[1].mid(190, 60), "22099131" + blanks(52));
    // C in class-key order: "1121" (E001 9A), "113 " (E001 50, E001 50 A), "123 " (E002), "213 " (E003).
    QStringList order;
    // Serial, then mark and format in three bytes, then the ID. The ID is trimmed because an
    // eight-digit company number leaves two blanks in the ten-byte field. The serials run on from
    // class to class without starting again.
    for (int i = 2; i < 7; ++i)
        order << QString::fromLatin1(l[i].mid(3, 8) + ":" + l[i].mid(19, 3) + ":" + l[i].mid(22, 10).trimmed());
    EXPECT_EQ(order, (QStringList{"00000000: 9A:A123456789", "00000001: 50:A123456789", "00000002:A50:A123456789",
                                  "00000003: 50:12345675", "00000004: 50:19750621AB"}));
    EXPECT_EQ(l[5].mid(80, 6), cp950::encode(u"ａｂ") + "  ");   // two letters, four bytes
    // D: one per class, sums and serials.
    EXPECT_EQ(l[7].mid(3, 30), "ZZ000001123456759112100000000""1");
    EXPECT_EQ(l[8].mid(3, 30), "ZZ000001123456759113 000000002");
    // The two records of class "113 " give 100 + 100 paid and 10 + 10 tax, in 14 digits each.
    EXPECT_EQ(l[8].mid(33, 28), "0000000000020000000000000020");
    // First and last serial of the class: its two records took 1 and 2, after the "9A" record had
    // taken 0.
    EXPECT_EQ(l[8].mid(94, 16), "0000000100000002");
    EXPECT_EQ(l[9].mid(20, 4), "123 ");
    // The class whose key starts with 2 has the number ZZ000002, while "1121" and "113 " share
    // ZZ000001.
    EXPECT_EQ(l[10].mid(3, 8), "ZZ000002");
    EXPECT_EQ(l[10].mid(20, 4), "213 ");
}

// The checks must go on after a failure, so that one run names all the rows to correct. The valid
// line of E001 in T1 shows that good rows don't lead to a partial file either.
TEST_P(MediaFile, EveryFailingRowIsNamedAndNothingIsWritten)
{
    employee("E002", "", "", "李四", "x");                  // blank ID
    employee("E003", "B1234", "", "", "x");                  // wrong shape, blank name
    employee("E004", "C123456789", "2", "張三", "x");        // a kind outside the table
    statement("T1", "50");
    statement("T2", "54");
    line("T1", "E001", 100, 10, 0);
    line("T1", "E002", 100, 10, 0);
    line("T1", "E003", 100, 10, 0);
    line("T1", "E004", 100, 10, 0);
    line("T2", "E001", 100, 200, 0);                         // "54" and a negative net
    const MediaBuild b = build(250);
    EXPECT_TRUE(b.bytes.isEmpty());
    const QString text = mediaErrorText(b);
    EXPECT_TRUE(text.startsWith(u"s資料有誤,存檔不成功;"));
    // E003 raises two messages, for the shape of its ID and for its missing name, and so does the
    // T2 line, for its format and for its net of 100 - 200 = -100.
    for (const char *want : {"員工編號:E002無身份證字號", "員工編號:E003 身份證字號「B1234」", "員工編號:E003無員工名稱",
                             "員工編號:E004 證號別「2」不在申報類別內", "所得格式「54」不在申報類別內", "給付淨額為負數:-100"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();

    // The year is keyed as "0112" in the statements. With "112" the first error must name the
    // income year.
    request.year = QStringLiteral("112");
    EXPECT_TRUE(build(250).errors.first().contains(u"所得年度"));
    request.year = QStringLiteral("0112");
    // The first record could still take 99999999, but the next one would need nine digits, and the
    // serial field holds eight.
    request.startNumber = QStringLiteral("99999999");
    line("T1", "E005", 1, 0, 0);
    EXPECT_TRUE(mediaErrorText(build(250)).contains(u"流水號超過99999999"));
}

TEST_P(MediaFile, WarningsForCheckDigitsAndFreshSettings)
{
    // The shape is right and just the last digit differs from the valid A123456789. That is worth
    // a warning, not a refusal.
    employee("E002", "A123456788", "", "李四", "x");
    statement("T1", "50");
    line("T1", "E002", 100, 10, 0);
    settings.gov = QStringLiteral("000");
    const MediaBuild b = build(250);
    EXPECT_TRUE(b.errors.isEmpty());
    EXPECT_FALSE(b.bytes.isEmpty());
    EXPECT_TRUE(b.warnings.join(u'\n').contains(u"員工編號:E002 身份證字號「A123456788」檢查碼不符"));
    EXPECT_TRUE(b.warnings.join(u'\n').contains(u"稽徵機關代號尚未設定"));
    EXPECT_TRUE(b.warnings.join(u'\n').contains(u"營利事業稅籍編號尚未設定"));
    settings.companyNo = QStringLiteral("00000000");
    EXPECT_TRUE(build(250).warnings.join(u'\n').contains(u"公司統一編號尚未設定,請至基本計薪設定[05]設定公司統一編號"));
}

TEST_P(MediaFile, WrittenBesideAndMovedOverAnUnwritableDestinationLeavesNothing)
{
    const QString dir = qevra::test::freshDir(QStringLiteral("media"));
    // The extension .TXT is added when the name has none; one that was typed, such as .112, stays.
    EXPECT_EQ(mediaPath(dir + QStringLiteral("/12345675")), dir + QStringLiteral("/12345675.TXT"));
    EXPECT_EQ(mediaPath(dir + QStringLiteral("/12345675.112")), dir + QStringLiteral("/12345675.112"));
    files::Reason why;
    EXPECT_TRUE(writeMediaFile(dir + QStringLiteral("/x.112"), "abc\r\n", &why));
    EXPECT_EQ(qevra::test::readFile(dir + QStringLiteral("/x.112")), QByteArray("abc\r\n"));
    // The folder is not created on the way: the call fails and gives a reason.
    EXPECT_FALSE(writeMediaFile(dir + QStringLiteral("/missing/x.112"), "abc\r\n", &why));
    EXPECT_FALSE(why.isEmpty());
    // The single name in the list shows that neither the successful nor the failed write left a
    // second file beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"x.112"});
}

// Guards against a query per employee: the statement counts for 3 and for 40 employees must be
// equal.
TEST_P(MediaFile, OneReadWhateverTheNumberOfEmployees)
{
    statement("T1", "50");
    // Adds the half-open range from..to, so add(0, 3) and add(3, 40) together make 40 employees
    // without a duplicate number.
    auto add = [this](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Kept in a variable because constData() points into it and is used by both calls
            // below.
            const QByteArray no = QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            employee(no.constData(), "A123456789", "", "王", "x");
            line("T1", no.constData(), 100, 1, 0);
        }
    };
    add(0, 3);
    // The inserts ran on the same connection, so the counts are set back before the read that is
    // measured.
    db->resetStatements();
    ASSERT_TRUE(readIncomeRows(*db, request.year, nullptr));
    const auto few = db->statements();
    add(3, 40);
    db->resetStatements();
    EXPECT_EQ(readIncomeRows(*db, request.year, nullptr)->size(), 40);
    EXPECT_EQ(db->statements(), few);
    EXPECT_EQ(few.select, 1);
}

// Needs no store, hence a plain TEST that runs once and not per back end.
TEST(MediaLayouts, EveryRecordAddsUp)
{
    for (QChar k : {u'A', u'B', u'C', u'D'})
        for (int w : {200, 250})
            EXPECT_TRUE(recordLayout(k, w).fault().isEmpty()) << recordLayout(k, w).fault().toStdString();
}

// GoogleTest runs the TEST_P bodies above only for an instantiated suite, so they depend on this
// line.
QEVRA_UI_BOTH_BACKENDS(MediaFile);

} // namespace
