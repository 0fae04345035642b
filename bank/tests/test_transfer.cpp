// The transfer files of the twelve banks, each compared byte for byte with
// the layout's byte table, and the refusals that keep a wrong file from a bank.
#include "bank/transfer.h"
#include "runtime/cp950.h"
#include "testsupport/testenv.h"
#include "testsupport/transfersample.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::bank;

namespace {

using qevra::test::readFile;
using qevra::test::writeFile;

// The notation of the byte tables: "|" splits fields, ␣×n is n blanks, □×n is
// n full-width blanks (A1 40), a lone ␣ one blank.
QByteArray expand(const QString &notation)
{
    // The run must end its field, hence the `$`: "李大華␣×74" is a name of 6 bytes and 74 blanks, 80
    // in all. Further text after a run needs a new "|", which costs nothing since the fields are
    // joined without a separator.
    static const QRegularExpression run(QStringLiteral("([␣□])×(\\d+)$"));
    QString s;
    for (QString field : notation.split(u'|')) {
        const QRegularExpressionMatch m = run.match(field);
        if (m.hasMatch())
            field.replace(m.capturedStart(), m.capturedLength(), QString(m.captured(2).toInt(), m.captured(1).at(0)));
        s += field;
    }
    // Done after the runs are expanded, so blanks written one by one, as in "12345678901␣␣", are
    // turned by the same step.
    s.replace(u'␣', u' ');
    s.replace(u'□', QChar(0x3000));
    // Encoding comes last because the widths are in bytes: "第一銀行□×11" is 15 characters but 30
    // bytes.
    return cp950::encode(s);
}

// The third argument is true for the post office code "!!!" alone, whose file needs a context of
// its own.
TransferContext context(const QString &bank, const QString &file)
{
    return test::transferContext(bank, file, bank == QLatin1String("!!!"));
}

// Name and account holder start out equal, so a test that needs them to differ changes one
// afterwards. The key is made from the position, 2 giving "P0002", and the refusal test looks for
// it in the reported problem.
TransferRow employee(int amount, const QString &account, const char *idno, const QString &name, const char *remitCode,
                     const QString &remitName, int position)
{
    TransferRow r;
    r.amount = Decimal(amount);
    r.account = account;
    r.idno = QString::fromLatin1(idno);
    r.name = name;
    r.holder = name;
    r.remitCode = QString::fromLatin1(remitCode);
    r.remitName = remitName;
    r.position = position;
    r.key = QStringLiteral("P%1").arg(position, 4, 10, QLatin1Char('0'));
    return r;
}

// With `post` the account has the 14 digits the post office layout wants: 00012340123456 is
// printed there as 0001234 and 0123456.
TransferRow employeeA(bool post = false)
{
    return employee(35000, post ? QStringLiteral("00012340123456") : QStringLiteral("12345678901"), "A123456789",
                    QStringLiteral("王小明"), "0070012", QStringLiteral("第一銀行"), 1);
}

// Differs from employeeA in what padding depends on: 10 account digits against 11, one of them a
// leading zero that must survive, and an amount of three digits against five.
TransferRow employeeB(bool post = false)
{
    return employee(450, post ? QStringLiteral("00056780654321") : QStringLiteral("0123456789"), "B234567890",
                    QStringLiteral("李大華"), "8080123", QStringLiteral("玉山銀行"), 2);
}

// `width` is the length of a line in bytes without CR and LF. `lines` is the whole file in order,
// header and trailer included, in the notation expand() reads.
struct WriterCase {
    Writer writer;
    const char *bank;
    int width;
    QStringList lines;
};

// Expected files for employeeA and employeeB, 35000 + 450 = 35450. A change to either sample or to
// the sample context changes these lines for every writer.
QList<WriterCase> writerCases()
{
    // The same values take different shapes by bank. 35000 is 00000035000 followed by 00 for
    // bank1, has the two decimals run in as 00003500000 for bank2, and carries a point for bank050
    // and bank806. Accounts are filled with blanks on the right or, as for bank71 and bank017,
    // zeros on the left. The line with the total comes first for bank8, bank9, bank91 and bank050,
    // and last for bank4, bank4_98, bank017 and bank806.
    return {
        {Writer::bank1, "006", 80, {
            u"02|12345678901␣␣|00000035000|00|A123456789|␣×23|123|␣×12|0012"_qs,
            u"02|0123456789␣␣␣|00000000450|00|B234567890|␣×23|123|␣×12|0012"_qs}},
        {Writer::bank12, "006", 405, {
            u"EDI000000001|13|␣|20261221|␣×35|00000000035000|98765432109876|0060012|12345678␣␣|大同行␣×74|12345678901␣␣␣|0060012|A123456789|王小明␣×74|␣×35|EI|␣×71|SAL"_qs,
            u"EDI000000001|13|␣|20261221|␣×35|00000000000450|98765432109876|0060012|12345678␣␣|大同行␣×74|0123456789␣×4|0060012|B234567890|李大華␣×74|␣×35|EI|␣×71|SAL"_qs}},
        {Writer::bank7, "007", 75, {
            u"1797|␣×10|12345678901|A123456789|0|0000000035000|00|001|31|␣×10|薪資轉帳|␣"_qs,
            u"1797|␣×10|0123456789␣|B234567890|0|0000000000450|00|001|31|␣×10|薪資轉帳|␣"_qs}},
        {Writer::bank71, "007", 200, {
            u"61|0070012|第一銀行□×11|0000000035000|00|0001000|0001000|00012345678901|王小明□×17|大同行□×17|␣×38"_qs,
            u"61|8080123|玉山銀行□×11|0000000000450|00|0001000|0001000|00000123456789|李大華□×17|大同行□×17|␣×38"_qs}},
        {Writer::bank2, "008", 127, {
            u"20261221|0012|12345678␣␣|0000012345678901|A123456789|101|00003500000|␣×65"_qs,
            u"20261221|0012|12345678␣␣|0000000123456789|B234567890|101|00000045000|␣×65"_qs}},
        {Writer::bank21, "008", 58, {
            u"151221|0012|12345678␣␣|12345678901␣|A123456789|101|00000035000|00"_qs,
            u"151221|0012|12345678␣␣|0123456789␣␣|B234567890|101|00000000450|00"_qs}},
        {Writer::bank3, "011", 78, {
            u"TATUNG|151221|2|12345678901␣␣␣|0000000035000|00|A123456789|****|␣×22"_qs,
            u"TATUNG|151221|2|0123456789␣×4|0000000000450|00|B234567890|****|␣×22"_qs}},
        {Writer::bank6, "014", 37, {
            u"␣|12345678901␣␣␣|014|00000035000|00|151221"_qs,
            u"␣|0123456789␣×4|014|00000000450|00|151221"_qs}},
        {Writer::bank4, "CCB", 130, {
            u"1|123|F|0012|20261221|2|51CUST␣␣1|12345678|␣␣|98765432109876|␣×79"_qs,
            u"2|123|F|0012|20261221|251|␣×6|12345678901␣␣␣|000000035000|0099|␣×20|A123456789|␣×20|N|␣×23"_qs,
            u"2|123|F|0012|20261221|251|␣×6|0123456789␣×4|000000000450|0099|␣×20|B234567890|␣×20|N|␣×23"_qs,
            u"3|123|F|0012|20261221|251|␣×6|00000000035450|00|0000000002|␣×78"_qs}},
        {Writer::bank4_98, "CCB", 120, {
            u"1|1234|0012|CCB|␣×5|251|151221|1|␣×93"_qs,
            u"2|1234|0012|CCB|␣×5|251|151221|12345678901␣␣␣|000000035000|00|␣×8|99|␣×20|A123456789|王小明␣×20"_qs,
            u"2|1234|0012|CCB|␣×5|251|151221|0123456789␣×4|000000000450|00|␣×8|99|␣×20|B234567890|李大華␣×20"_qs,
            u"3|1234|0012|CCB|␣×5|251|151221|00000000035450|00|0000000002|␣×68"_qs}},
        {Writer::bank5, "!!!", 80, {
            u"001|0001234|␣×6|12345678|1151221|0001234|0123456|A123456789|00035000|00|␣×15"_qs,
            u"001|0001234|␣×6|12345678|1151221|0005678|0654321|B234567890|00000450|00|␣×15"_qs}},
        {Writer::bank8, "012", 54, {
            u"D|1234567|00000|␣×12|151221|00000035450|00|␣×10"_qs,
            u"C|1234567|00000|12345678901␣|000000|00000035000|00|␣×10"_qs,
            u"C|1234567|00000|0123456789␣␣|000000|00000000450|00|␣×10"_qs}},
        {Writer::bank9, "808", 80, {
            u"151221|0012|123456789␣|9876543210987|12345678␣␣|001|0000000035450|␣×21"_qs,
            u"151221|0012|123456789␣|12345678901␣␣|A123456789|101|0000000035000|␣×21"_qs,
            u"151221|0012|123456789␣|0123456789␣␣␣|B234567890|101|0000000000450|␣×21"_qs}},
        {Writer::bank91, "808", 80, {
            u"151221|0012|123456789␣|9876543210987|12345678␣␣|003|0000000035450|␣×21"_qs,
            u"151221|0012|123456789␣|12345678901␣␣|A123456789|103|0000000035000|␣×21"_qs,
            u"151221|0012|123456789␣|0123456789␣␣␣|B234567890|103|0000000000450|␣×21"_qs}},
        {Writer::bank017, "017", 120, {
            u"1|0012␣×4|017␣×5|201|151221|1|01|␣×91"_qs,
            u"2|0012␣×4|017␣×5|201|151221|00012345678901|00000003500000|12345678|99|*C201|␣×15|A123456789|王小明␣×20"_qs,
            u"2|0012␣×4|017␣×5|201|151221|00000123456789|00000000045000|12345678|99|*C201|␣×15|B234567890|李大華␣×20"_qs,
            u"3|0012␣×4|017␣×5|201|151221|0000000003545000|0000000002|0000000000000000|0000000000|␣×42"_qs}},
        {Writer::bank050, "050", 128, {
            u"*|151221|000000002|000035450|␣×103"_qs,
            u"␣|12345678901␣␣|␣␣35000.0|␣×20|A123456789|␣×56|..|␣×17"_qs,
            u"␣|0123456789␣␣␣|␣×4|450.0|␣×20|B234567890|␣×56|..|␣×17"_qs}},
        {Writer::bank806, "806", 49, {
            u"00001|12345|151221|12345678901␣×4|071|1|00000035000.00"_qs,
            u"00002|12345|151221|0123456789␣×5|071|1|00000000450.00"_qs,
            u"␣×5|00002|999999|␣×19|00000035450.00"_qs}},
    };
}

} // namespace

TEST(TransferFiles, EveryLayoutByteForByte)
{
    const QString dir = test::freshDir();
    for (const WriterCase &c : writerCases()) {
        const QString name = writerName(c.writer);
        // The post office layout takes 14-digit accounts, so this writer gets the other form of
        // both samples.
        const bool post = c.writer == Writer::bank5;
        const QString path = dir + u'/' + name + QStringLiteral(".txt");
        const TransferOutcome r = writeTransferFile(c.writer, context(QString::fromLatin1(c.bank), path),
                                                    {employeeA(post), employeeB(post)});
        ASSERT_TRUE(r.ok()) << name.toStdString() << ": " << r.message().english.toStdString();
        // `lines` counts everything written, header and trailer too, while `details` counts
        // employees: bank4 gives 4 and 2, bank1 gives 2 and 2.
        EXPECT_EQ(r.lines, c.lines.size()) << name.toStdString();
        EXPECT_EQ(r.details, 2) << name.toStdString();
        EXPECT_EQ(r.total, Decimal(35450)) << name.toStdString();
        const QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name.toStdString();
        // No Ctrl-Z end-of-file mark may follow the last line; the file ends with CR LF.
        EXPECT_FALSE(bytes.contains('\x1A')) << name.toStdString();
        QList<QByteArray> lines = bytes.split('\n');
        // The file ends in a line feed, so the split leaves an empty piece after it, which is not
        // a line.
        lines.removeLast();
        ASSERT_EQ(lines.size(), c.lines.size()) << name.toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(lines[i].endsWith('\r'));
            // The CR is checked first and then cut off, because the widths and the byte tables do
            // not include it.
            lines[i].chop(1);
            EXPECT_EQ(lines[i].size(), c.width) << name.toStdString() << " line " << i + 1;
            const QByteArray want = expand(c.lines[i]);
            // Checks the table itself: a miscounted run in the notation is reported as a wrong
            // expected line and not blamed on the writer.
            EXPECT_EQ(want.size(), c.width) << name.toStdString() << " expected line " << i + 1;
            // The decoded comparison gives a readable message when a line differs; the comparison
            // of raw bytes after it is the one that decides.
            EXPECT_EQ(cp950::decode(lines[i]), cp950::decode(want)) << name.toStdString() << " line " << i + 1;
            EXPECT_TRUE(lines[i] == want) << name.toStdString() << " line " << i + 1 << " bytes differ";
        }
    }
}

TEST(TransferFiles, RulesShownByOneRow)
{
    const QString dir = test::freshDir();
    // A held by the caller: B keeps its serial in the 806 file
    TransferOutcome r = writeTransferFile(Writer::bank806, context(QStringLiteral("806"), dir + QStringLiteral("/806")),
                                          {employeeB()});
    ASSERT_TRUE(r.ok());
    // The serial comes from the row's position and the trailer's count from the rows written, so a
    // file with B alone has serial 00002 but count 00001.
    EXPECT_EQ(readFile(dir + QStringLiteral("/806")),
              expand(u"00002|12345|151221|0123456789␣×5|071|1|00000000450.00"_qs) + "\r\n"
                  + expand(u"␣×5|00001|999999|␣×19|00000000450.00"_qs) + "\r\n");

    // amount 0 gives the kind "1" in bank 011's file; 450.5 is written one unit higher
    TransferRow zero = employeeA();
    // The kind follows "TATUNG" and the six-digit date, hence offset 12; with a positive amount
    // the same place holds "2".
    zero.amount = Decimal(0);
    r = writeTransferFile(Writer::bank3, context(QStringLiteral("011"), dir + QStringLiteral("/011")), {zero});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(readFile(dir + QStringLiteral("/011")).mid(12, 1), QByteArray("1"));
    TransferRow half = employeeA();
    half.amount = Decimal::fromString(u"450.5");
    r = writeTransferFile(Writer::bank1, context(QStringLiteral("006"), dir + QStringLiteral("/006")), {half});
    ASSERT_TRUE(r.ok());
    // The amount starts after "02" and the 13-byte account, at offset 15: 450.5 becomes 451,
    // printed in 11 digits and followed by 00.
    EXPECT_EQ(readFile(dir + QStringLiteral("/006")).mid(15, 13), QByteArray("0000000045100"));
    // The total adds the amounts as written, 451 and not 450.5, so it agrees with the file.
    EXPECT_EQ(r.total, Decimal(451));
}

TEST(TransferFiles, EmptySelections)
{
    const QString dir = test::freshDir();
    // These layouts have detail lines alone, so without rows there is nothing to write: the
    // outcome says so and no file is created.
    for (Writer w : {Writer::bank1, Writer::bank12, Writer::bank5, Writer::bank2}) {
        const QString path = dir + u'/' + writerName(w);
        const TransferOutcome r = writeTransferFile(w, context(QStringLiteral("006"), path), {});
        EXPECT_TRUE(r.noData) << writerName(w).toStdString();
        EXPECT_EQ(r.message().chinese, QStringLiteral("S無此資料"));
        EXPECT_FALSE(QFile::exists(path));
    }
    const QString path = dir + QStringLiteral("/ccb");
    // This layout has a header and a trailer, so an empty selection still makes a valid file of
    // two lines.
    const TransferOutcome r = writeTransferFile(Writer::bank4, context(QStringLiteral("CCB"), path), {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.lines, 2);
    // The trailer begins after a header of 130 bytes plus CR LF, at 132. Its total and count start
    // 26 bytes further on and are 14 + 2 + 10 = 26 digits, all zero.
    EXPECT_EQ(readFile(path).mid(132 + 26, 26), QByteArray("00000000000000000000000000"));
}

TEST(TransferFiles, ARefusalListsRowAndFieldAndWritesNothing)
{
    const QString dir = test::freshDir();
    // Each case spoils one row in one way and names the field and a part of the message expected.
    // The values sit close to a limit: "0001234-012345" is 14 characters but 13 digits, so digits
    // are what counts, and 100000000 needs nine places where the post office amount has eight.
    struct Case {
        const char *what;
        Writer writer;
        const char *bank;
        std::function<void(TransferRow &)> spoil;
        const char *field;
        const char *english;
    } cases[] = {
        {"blank account", Writer::bank1, "006", [](TransferRow &r) { r.account = QStringLiteral("  "); }, "account", "blank"},
        {"18 digits for 008", Writer::bank2, "008", [](TransferRow &r) { r.account = QStringLiteral("123456789012345678"); },
         "account", "longer than its 16"},
        {"post account of 13 digits", Writer::bank5, "!!!", [](TransferRow &r) { r.account = QStringLiteral("0001234-012345"); },
         "account", "14 digits"},
        {"missing employee", Writer::bank7, "007",
         [](TransferRow &r) {
             // Account and ID are cleared as well, as they would be without an employee record,
             // yet one problem is expected: the missing employee is reported once, with no field,
             // and not again for each blank.
             r.employeeMissing = true;
             r.account.clear();
             r.idno.clear();
         },
         "", "no longer exists"},
        {"short ID", Writer::bank9, "808", [](TransferRow &r) { r.idno = QStringLiteral("A12345678"); }, "idno", "ten letters"},
        {"negative amount", Writer::bank1, "006", [](TransferRow &r) { r.amount = Decimal(-200); }, "amount", "negative"},
        {"too wide amount", Writer::bank5, "!!!", [](TransferRow &r) { r.amount = Decimal(100000000); }, "amount", "does not fit"},
        {"name CP950 cannot hold", Writer::bank4_98, "CCB", [](TransferRow &r) { r.name = QStringLiteral("王堃"); }, "name", "堃"},
        {"holder CP950 cannot hold", Writer::bank71, "007", [](TransferRow &r) { r.holder = QStringLiteral("林峯"); }, "holder", "峯"},
    };
    for (const Case &c : cases) {
        const QString path = dir + QStringLiteral("/old.txt");
        // Written afresh for each case, so that a case which damaged the file cannot affect the
        // next.
        ASSERT_TRUE(writeFile(path, "earlier file"));
        const bool post = c.writer == Writer::bank5;
        TransferRow b = employeeB(post);
        // Only the second row is spoiled. Employee A stays valid, which shows that one bad row
        // refuses the whole file and that rows are numbered from 1.
        c.spoil(b);
        const TransferOutcome r = writeTransferFile(c.writer, context(QString::fromLatin1(c.bank), path),
                                                    {employeeA(post), b});
        ASSERT_FALSE(r.ok()) << c.what;
        // Asserted because at(0) follows; it also catches a second complaint about the same fault.
        ASSERT_EQ(r.problems.size(), 1) << c.what << ": " << r.problems.text(true).toStdString();
        const files::Problem &p = r.problems.at(0);
        EXPECT_EQ(p.row, 2) << c.what;
        EXPECT_EQ(p.key, QStringLiteral("P0002")) << c.what;
        EXPECT_EQ(p.field, QString::fromLatin1(c.field)) << c.what;
        // The fragments are read as UTF-8 because two of them are the very characters CP950 lacks,
        // which the message must name.
        EXPECT_TRUE(p.reason.english.contains(QString::fromUtf8(c.english))) << c.what << ": " << p.reason.english.toStdString();
        EXPECT_TRUE(r.message().chinese.startsWith(u'W')) << c.what;
        EXPECT_EQ(readFile(path), QByteArray("earlier file")) << c.what;
        EXPECT_EQ(r.lines, 0);
    }
}

// Both failures lie in the file system and not in the rows, so they are told through `error` and
// not through `problems`.
TEST(TransferFiles, AnUnwritableFolderIsReportedAndTheOldFileKept)
{
    const QString dir = test::freshDir();
    const QString path = dir + QStringLiteral("/pay.txt");
    ASSERT_TRUE(writeFile(path, "earlier file"));
    // A folder that is not empty now stands at "pay.txt.part", the name needed for the partial
    // file, so writing fails before pay.txt is touched.
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("pay.txt.part/x")));
    TransferOutcome r = writeTransferFile(Writer::bank1, context(QStringLiteral("006"), path), {employeeA()});
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.message().english.startsWith(QStringLiteral("WThe file cannot be written")));
    EXPECT_EQ(readFile(path), QByteArray("earlier file"));
    // The folder "none" does not exist, and the writer reports that instead of creating it.
    r = writeTransferFile(Writer::bank1, context(QStringLiteral("006"), dir + QStringLiteral("/none/pay.txt")),
                          {employeeA()});
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(TransferFiles, NamesAndTheBankTable)
{
    // Blanks around the typed name are removed, and ".txt" is added where there is no extension.
    // An extension already typed is kept, and for bank 011 a name without one stays as it is.
    EXPECT_EQ(transferFileName(QStringLiteral("012"), QStringLiteral(" c:\\lc ")), QStringLiteral("c:\\lc.txt"));
    EXPECT_EQ(transferFileName(QStringLiteral("007"), QStringLiteral("/tmp/pay")), QStringLiteral("/tmp/pay.txt"));
    EXPECT_EQ(transferFileName(QStringLiteral("007"), QStringLiteral("/tmp/pay.dat")), QStringLiteral("/tmp/pay.dat"));
    EXPECT_EQ(transferFileName(QStringLiteral("011"), QStringLiteral("/tmp/pay")), QStringLiteral("/tmp/pay"));

    ASSERT_EQ(bankTable().size(), 12);
    // `option` is the window's extra choice and `writer` the expected result, where nullopt means
    // the bank has no file for that window, as for 017 allowances. Where a window has no layout
    // for the option, the plain one is used: 006 allowances give bank1 even with it set.
    struct Case {
        const char *code;
        TransferWindow window;
        bool option;
        std::optional<Writer> writer;
    } cases[] = {
        {"006", TransferWindow::Salary, false, Writer::bank1},   {"006", TransferWindow::Salary, true, Writer::bank12},
        {"006", TransferWindow::Allowance, true, Writer::bank1}, {"007", TransferWindow::Salary, true, Writer::bank71},
        {"008", TransferWindow::Salary, true, Writer::bank21},   {"CCB", TransferWindow::Salary, true, Writer::bank4_98},
        {"CCB", TransferWindow::Allowance, true, Writer::bank4_98}, {"CCB", TransferWindow::Allowance, false, Writer::bank4},
        {"808", TransferWindow::Salary, false, Writer::bank9},   {"808", TransferWindow::Allowance, false, Writer::bank91},
        {"017", TransferWindow::Allowance, false, std::nullopt}, {"806", TransferWindow::Salary, false, Writer::bank806},
        {"!!!", TransferWindow::Salary, false, Writer::bank5},
    };
    for (const Case &c : cases) {
        // Asserted before the entry is dereferenced; an unknown code would give a null pointer.
        const BankEntry *e = findBank(QString::fromLatin1(c.code));
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(writerFor(*e, c.window, c.option), c.writer) << c.code;
    }
    // The text shown in the list finds the entry as well as the bare code does, so a window can
    // pass on what was picked.
    EXPECT_EQ(findBank(QStringLiteral("012台北富邦"))->listText, QStringLiteral("012台北富邦"));
    // Goes through the whole table instead of a list of writers, so a bank added later is checked
    // too. The salary writer is wrapped in an optional to share one loop with the three that may
    // be absent.
    for (const BankEntry &e : bankTable())
        for (std::optional<Writer> w : {std::optional<Writer>(e.salary), e.salaryOption, e.allowance, e.allowanceOption})
            if (w) {
                // fault() returns an empty text for a layout that is consistent in itself. Header
                // and trailer are checked where present, since many layouts have detail lines
                // alone.
                const files::FixedFile f = transferLayout(*w);
                EXPECT_TRUE(f.detail.fault().isEmpty()) << f.detail.fault().toStdString();
                if (f.header) {
                    EXPECT_TRUE(f.header->fault().isEmpty()) << f.header->fault().toStdString();
                }
                if (f.trailer) {
                    EXPECT_TRUE(f.trailer->fault().isEmpty()) << f.trailer->fault().toStdString();
                }
            }
}
