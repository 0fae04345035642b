// Fixed-width CP950 records: field kinds, validation before writing, the
// trailer's totals, and reading over the same layout.
#include "output/files/fixedwidth.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::files;

namespace {

using qevra::test::readFile;
using qevra::test::writeFile;

Decimal num(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }
// Field values travel as QVariant, so a Decimal has to be wrapped before it can stand in a case
// table or a record.
QVariant dec(const char *s) { return QVariant::fromValue(num(s)); }

// Gives the bytes of one field, or the marker "<refused>" when formatField fails, so that a table
// row can compare either outcome in one expression. The reason is copied out only when the caller
// passes a place for it.
QByteArray formatted(const FixedField &f, const QVariant &v, Reason *why = nullptr)
{
    QByteArray out;
    Reason r;
    if (!formatField(f, v, &out, &r)) {
        if (why)
            *why = r;
        return QByteArray("<refused>");
    }
    return out;
}

} // namespace

TEST(FixedWidthFields, EachKindWritesItsBytes)
{
    const QDate d(2026, 12, 21);
    // The expected 40 bytes: three characters of two bytes make 6, and 17 full-width blanks of two
    // bytes (A1 40) make the other 34. The blanks around the name in the case are gone from the
    // start of the field.
    const QByteArray fullName = QByteArray::fromHex("A4FDA470A9FA") + QByteArray(17, 'x').replace("x", "\xA1\x40");
    // Rounding is half up at the last place kept: 450.5 gives 451, 450.49 gives 450, and 1.005 in
    // cents gives 1.01, written 101. Era years are the year less 1911, so 2026 is 115; the
    // six-digit form drops the leading 1 and writes 15. Text is cut by whole characters: in 5
    // bytes, two characters take 4 and a blank fills the fifth.
    struct Case {
        const char *what;
        FixedField field;
        QVariant value;
        QByteArray bytes;
    } cases[] = {
        {"half rounds up", fw::whole("a", 11), dec("450.5"), "00000000451"},
        {"below half drops", fw::whole("a", 11), dec("450.49"), "00000000450"},
        {"int amount", fw::whole("a", 6), 35000, "035000"},
        {"cents", fw::cents("a", 11), 35000, "00003500000"},
        {"cents round", fw::cents("a", 6), dec("1.005"), "000101"},
        {"text in CP950", fw::text("t", 8), QStringLiteral("薪資轉帳"), QByteArray::fromHex("C17EB8EAC2E0B162")},
        {"full width", fw::fullWidth("t", 40), QStringLiteral(" 王小明 "), fullName},
        {"full width ASCII", fw::fullWidth("t", 6), QStringLiteral("AB"), QByteArray::fromHex("A2CFA2D0A140")},
        {"cut keeps whole characters", fw::text("t", 5), QStringLiteral("王小明"), QByteArray::fromHex("A4FDA47020")},
        {"blank filled", fw::text("t", 6), QStringLiteral("AB"), "AB    "},
        {"trimmed", fw::text("t", 6).trimmed(), QStringLiteral("  AB "), "AB    "},
        {"blanks squeezed", fw::text("t", 8).squeezed(), QStringLiteral("TA TUNG"), "TATUNG  "},
        {"right zero filled", fw::text("t", 8).trimmed().right('0'), QStringLiteral(" 12345 "), "00012345"},
        {"right keeps the right end", fw::text("t", 4).right('0'), QStringLiteral("123456"), "3456"},
        {"empty zero text as blanks", fw::text("t", 4).right('0').blankIfEmpty(), QString(), "    "},
        {"empty zero text as zeros", fw::text("t", 4).right('0'), QString(), "0000"},
        {"user-defined character", fw::text("t", 2), QString(QChar(0xE000)), QByteArray::fromHex("FA40")},
        {"Gregorian date", fw::date8("d"), d, "20261221"},
        {"era date 7", fw::eraDate7("d"), d, "1151221"},
        {"era date 6", fw::eraDate6("d"), d, "151221"},
        {"date as text", fw::eraDate6("d"), QStringLiteral("20261221"), "151221"},
        {"empty date blanks", fw::date8("d"), QDate(), "        "},
        {"empty date zeros", fw::eraDate7("d").zerosForEmptyDate(), QDate(), "0000000"},
        {"point blank filled", fw::point("a", 9, 1, ' '), 450, "    450.0"},
        {"point zero filled", fw::point("a", 14, 2, '0'), 450, "00000000450.00"},
        {"point rounds", fw::point("a", 13, 3, ' '), dec("3.1255"), "        3.126"},
        {"number from text", fw::whole("a", 5), QStringLiteral("1,234"), "01234"},
        {"sign inside blanks", fw::point("a", 10, 0, ' ').signedInBlanks(), dec("-20.4"), "       -20"},
        {"sign allowed, positive", fw::point("a", 10, 0, ' ').signedInBlanks(), dec("812.5"), "       813"},
        {"no value is zero", fw::whole("a", 3), QVariant(), "000"},
        {"constant", fw::literal(QStringLiteral("51CUST  1")), QVariant(), "51CUST  1"},
    };
    // Both sides are turned to hex, so a mismatch in CP950 bytes or in blanks can be read from the
    // failure message.
    for (const Case &c : cases)
        EXPECT_EQ(formatted(c.field, c.value).toHex(' '), c.bytes.toHex(' ')) << c.what;
}

TEST(FixedWidthFields, RefusalsNameTheirReason)
{
    // A null english marks a value that must be accepted: -0.4 rounds to zero before its sign is
    // judged. The widths count what is written: 10000 in cents is 1000000, seven digits for six
    // places; 10000000 with one decimal needs ten places of nine; -100 needs four places of three,
    // sign included.
    struct Case {
        const char *what;
        FixedField field;
        QVariant value;
        const char *english;
    } cases[] = {
        {"negative", fw::whole("a", 11), -1, "negative"},
        {"no sign in zeros", fw::point("a", 10, 0, '0').signedInBlanks(), -1, "negative"},
        {"signed too wide", fw::point("a", 3, 0, ' ').signedInBlanks(), -100, "does not fit"},
        {"negative rounding to zero is zero", fw::whole("a", 11), dec("-0.4"), nullptr},
        {"too wide", fw::whole("a", 11), QVariant::fromValue(Decimal(1000000000000LL)), "does not fit its 11"},
        {"cents too wide", fw::cents("a", 6), 10000, "does not fit"},
        {"point too wide", fw::point("a", 9, 1, ' '), 10000000, "does not fit"},
        {"not a number", fw::whole("a", 5), QStringLiteral("12x"), "not a number"},
        {"unencodable", fw::text("t", 10), QStringLiteral("王堃"), "cannot encode: 堃"},
        {"unencodable full width", fw::fullWidth("t", 10), QStringLiteral("喆"), "cannot encode"},
        {"required", fw::text("t", 10).required(), QStringLiteral("   "), "must not be blank"},
        {"longer refused", fw::text("t", 16).refuseLongerValues(), QStringLiteral("123456789012345678"), "longer than its 16"},
        {"no era year", fw::eraDate6("d"), QDate(1900, 1, 1), "Taiwan-era"},
        {"impossible date text", fw::date8("d"), QStringLiteral("20240230"), "not a date"},
    };
    for (const Case &c : cases) {
        Reason why;
        const QByteArray out = formatted(c.field, c.value, &why);
        // The accepted case only has to produce bytes; continue then skips the reason checks,
        // which would read the null pointer.
        if (!c.english) {
            EXPECT_NE(out, "<refused>") << c.what;
            continue;
        }
        EXPECT_EQ(out, "<refused>") << c.what;
        // Only a part of the English reason is compared, enough to tell one refusal from another;
        // the Chinese one just has to be there.
        EXPECT_TRUE(why.english.contains(QString::fromUtf8(c.english))) << c.what << ": " << why.english.toStdString();
        EXPECT_FALSE(why.chinese.isEmpty()) << c.what;
    }
}

TEST(FixedWidthLayout, AStatedStartCatchesAShiftedField)
{
    // The second number is the place where the field should start, counted from 1: the literal
    // takes bytes 1 and 2, so the text starts at 3, and 2 + 8 fills the 10.
    const RecordLayout good(QStringLiteral("ok"), 10, {fw::literal(QStringLiteral("02"), 1), fw::text("a", 8, 3)});
    EXPECT_TRUE(good.fault().isEmpty()) << good.fault().toStdString();
    // The widths still add up to the record, 2 + 7 + 1 = 10, so a check of the sum alone would
    // pass. Only the stated start 4, against the real start 3, shows that the field has moved.
    const RecordLayout shifted(QStringLiteral("bad"), 10, {fw::literal(QStringLiteral("02"), 1), fw::text("a", 7, 4),
                                                           fw::blanks(1)});
    EXPECT_TRUE(shifted.fault().contains(QStringLiteral("starts at 3, not at the stated 4")));
    // No start is stated here, so the sum of the widths is what gives the fault.
    const RecordLayout shortOne(QStringLiteral("short"), 10, {fw::text("a", 9)});
    EXPECT_TRUE(shortOne.fault().contains(QStringLiteral("9 bytes, the record 10")));

    FixedFile file;
    file.detail = shifted;
    WriteResult r;
    QByteArray bytes;
    // The value itself would fit. A layout with a fault stops the build with a single problem and
    // no bytes.
    EXPECT_FALSE(buildFixedWidth(file, {}, {FixedRecord{{{"a", QStringLiteral("x")}}, {}}}, &bytes, &r));
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(bytes.isEmpty());
}

namespace {

// A small transfer-like file: header with the total, details, trailer with total and count.
FixedFile transferFile()
{
    // The three records are 20 bytes wide, 22 with CRLF, and the offsets in the tests below rest
    // on that. Header: 1 + 6 + 13. Detail: 1 + 6 + 11 + 2. Trailer: 1 + 13 + 6. The detail's
    // summed amount feeds both totals by its name "amount", in whole units in the header and in
    // cents in the trailer.
    FixedFile f;
    f.header = RecordLayout(QStringLiteral("head"), 20, {
        fw::literal(QStringLiteral("1"), 1), fw::eraDate6("date", 2), fw::total("amount", FieldKind::Whole, 13, 8)});
    f.detail = RecordLayout(QStringLiteral("detail"), 20, {
        fw::literal(QStringLiteral("2"), 1), fw::text("name", 6, 2), fw::whole("amount", 11, 8).summed(),
        fw::literal(QStringLiteral("00"), 19)});
    f.trailer = RecordLayout(QStringLiteral("tail"), 20, {
        fw::literal(QStringLiteral("3"), 1), fw::total("amount", FieldKind::Cents, 13, 2), fw::count(6, 15)});
    return f;
}

// Makes one detail for transferFile, so the value names must match the field names of its detail
// layout. The key is carried along to name the record in problems.
FixedRecord rec(const QString &name, const QVariant &amount, const QString &key = QString())
{
    return FixedRecord{{{QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}}, key};
}

} // namespace

TEST(FixedWidthFile, TheTrailerEqualsItsDetails)
{
    const Values context{{QStringLiteral("date"), QDate(2026, 12, 21)}};
    QByteArray bytes;
    WriteResult r;
    ASSERT_TRUE(buildFixedWidth(transferFile(), context,
                                {rec(QStringLiteral("王小明"), 35000), rec(QStringLiteral("李四"), dec("450.5")),
                                 rec(QStringLiteral("Z"), 0)},
                                &bytes, &r));
    // The total is 35451 and not 35450.5: the amounts are added as written, after 450.5 became
    // 451. The header holds it although it comes first in the file, so it must be known before
    // that line is final.
    EXPECT_EQ(QString::fromLatin1(bytes.left(22)), QStringLiteral("11512210000000035451\r\n"));
    EXPECT_EQ(cp950::decode(bytes.mid(22, 22)), QStringLiteral("2王小明0000003500000\r\n"));
    // The third line starts at byte 44; 7 more skip the record mark and the six bytes of the name.
    EXPECT_EQ(QString::fromLatin1(bytes.mid(44 + 7, 11)), QStringLiteral("00000000451"));
    // The same total in cents is 3545100 in 13 places, then the count 3 in six places. The record
    // with amount 0 counts too.
    EXPECT_EQ(QString::fromLatin1(bytes.right(22)), QStringLiteral("30000003545100000003\r\n"));
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.details, 3);
    EXPECT_EQ(r.totals.value(QStringLiteral("amount")), Decimal(35451));
    EXPECT_FALSE(bytes.contains('\x1A'));
    // Header, three details and trailer, each 20 bytes and CRLF; nothing follows the last CRLF,
    // not even an end-of-file byte.
    EXPECT_EQ(bytes.size(), 5 * 22);

    // no details: header and trailer with zero totals
    ASSERT_TRUE(buildFixedWidth(transferFile(), context, {}, &bytes, &r));
    // Without details the sums and the count are zero, and the header and trailer are written all
    // the same.
    EXPECT_EQ(QString::fromLatin1(bytes), QStringLiteral("11512210000000000000\r\n30000000000000000000\r\n"));
}

TEST(FixedWidthFile, EveryProblemIsListedAndNothingIsWritten)
{
    const QString dir = test::freshDir();
    const QString path = dir + QStringLiteral("/out.txt");
    ASSERT_TRUE(writeFile(path, "earlier file"));

    const Values context{{QStringLiteral("date"), QDate(2026, 12, 21)}};
    WriteResult r;
    // Only the first record can be written. The second has a character CP950 lacks, the third a
    // negative amount, and the fourth an amount of 12 digits for 11 places, besides what the check
    // below finds in it.
    const QList<FixedRecord> rows = {rec(QStringLiteral("王小明"), 35000, QStringLiteral("P001")),
                                     rec(QStringLiteral("王堃"), 100, QStringLiteral("P002")),
                                     rec(QStringLiteral("B"), -200, QStringLiteral("P003")),
                                     rec(QStringLiteral("C"), QVariant::fromValue(Decimal(100000000000LL)), QStringLiteral("P004"))};
    // The caller's own check on a record, run beside the field checks and adding to the same list.
    // It passes on the row it is given and the record's key, so its problem reads like those of
    // the fields.
    const RecordCheck idCheck = [](int row, const FixedRecord &record, ProblemList *problems) {
        if (record.values.value(QStringLiteral("name")).toString() == QStringLiteral("C"))
            problems->add(row, QStringLiteral("idno"), QString(), {QStringLiteral("無身分證號"), QStringLiteral("no ID")},
                          record.key);
    };
    EXPECT_FALSE(writeFixedWidth(path, transferFile(), context, rows, &r, idCheck));
    // Four problems from three records: a bad record does not end the run, and the later ones are
    // still looked at.
    ASSERT_EQ(r.problems.size(), 4) << r.problems.text(true).toStdString();
    EXPECT_EQ(r.problems.at(0).row, 2);
    EXPECT_EQ(r.problems.at(0).key, QStringLiteral("P002"));
    EXPECT_EQ(r.problems.at(0).field, QStringLiteral("name"));
    EXPECT_EQ(r.problems.at(1).row, 3);
    EXPECT_EQ(r.problems.at(1).value, QStringLiteral("-200"));
    // For one record the caller's check comes before its fields: row 4 gives idno first and then
    // the amount that is too wide.
    EXPECT_EQ(r.problems.at(2).field, QStringLiteral("idno"));
    EXPECT_EQ(r.problems.at(3).row, 4);
    // The same list gives English text for true and Chinese for false; the key stands in brackets
    // after the row.
    EXPECT_TRUE(r.problems.text(true).contains(QStringLiteral("row 3 (P003), amount \"-200\": a negative number")))
        << r.problems.text(true).toStdString();
    EXPECT_TRUE(r.problems.text(false).contains(QStringLiteral("第 2 筆 (P002) name「王堃」")))
        << r.problems.text(false).toStdString();
    EXPECT_EQ(readFile(path), QByteArray("earlier file"));
    // The first record was good, yet no line is counted, as nothing went into the file.
    EXPECT_EQ(r.lines, 0);
}

TEST(FixedWidthFile, AFailedWriteLeavesTheEarlierFile)
{
    const QString dir = test::freshDir();
    const QString path = dir + QStringLiteral("/out.txt");
    ASSERT_TRUE(writeFile(path, "earlier file"));
    // the side file cannot be made: a folder holding a file stands in its place
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("out.txt.part/x")));
    // Writing goes through a side file named after the target with ".part" added. As that name is
    // taken by a folder that is not empty, the write fails before the target is replaced.
    const Values context{{QStringLiteral("date"), QDate(2026, 12, 21)}};
    WriteResult r;
    EXPECT_FALSE(writeFixedWidth(path, transferFile(), context, {rec(QStringLiteral("A"), 1)}, &r));
    // Failures come by two ways: problems for values that cannot be written, error for the file
    // itself. The record here is good, so only the error is set.
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_TRUE(r.error.english.contains(QStringLiteral("cannot be written"))) << r.error.english.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("earlier file"));

    // a folder that does not exist
    EXPECT_FALSE(writeFixedWidth(path + QStringLiteral("/nofolder/x.txt"), transferFile(), context,
                                 {rec(QStringLiteral("A"), 1)}, &r));
    // Here the path leads through out.txt, which is a file and not a folder, so nothing can be
    // made below it.
    EXPECT_FALSE(r.error.isEmpty());

    // With the folder gone the same call succeeds, which shows that it alone stood in the way.
    ASSERT_TRUE(QDir(dir + QStringLiteral("/out.txt.part")).removeRecursively());
    ASSERT_TRUE(writeFixedWidth(path, transferFile(), context, {rec(QStringLiteral("A"), 1)}, &r));
    // Header, one detail and trailer. The new content has taken the place of the earlier file, and
    // the side file is gone by then.
    EXPECT_EQ(readFile(path).size(), 3 * 22);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(FixedWidthFile, WrittenAsTheRecordsComeAreTheBytesOfTheBuild)
{
    const Values context{{QStringLiteral("date"), QDate(2026, 12, 21)}};
    const QList<FixedRecord> rows{rec(QStringLiteral("王小明"), 35000), rec(QStringLiteral("李四"), dec("450.5")),
                                  rec(QStringLiteral("Z"), 0)};
    // A header without totals goes first, each detail as it comes, the trailer at the end.
    FixedFile plain = transferFile();
    // The 13 bytes of the total become blanks, so the record keeps its 20 bytes and the offsets
    // stay those of transferFile.
    plain.header = RecordLayout(QStringLiteral("head"), 20, {fw::literal(QStringLiteral("1"), 1), fw::eraDate6("date", 2),
                                                             fw::blanks(13, 8)});
    const QString dir = test::freshDir();
    // Both passes use the same file name. Truncate matters for the second pass, as the first has
    // left a full file there.
    for (const bool first : {true, false}) {
        const FixedFile file = first ? plain : transferFile();
        QByteArray whole;
        WriteResult built;
        ASSERT_TRUE(buildFixedWidth(file, context, rows, &whole, &built));
        QFile out(dir + QStringLiteral("/stream.txt"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        WriteResult r;
        // The builder works on the result and the open file given to it, so both must outlive it.
        // The order is construct, add once for each record, then finish, which writes the trailer
        // and reports whether all went well.
        FixedWidthBuilder b(file, context, &r, &out);
        // The position is taken after the builder is made and before any record is added, so the
        // first entry shows what the constructor alone has written.
        QList<qint64> written{out.pos()};
        for (const FixedRecord &row : rows) {
            b.add(row);
            written << out.pos();
        }
        ASSERT_TRUE(b.finish());
        out.close();
        // This holds only after finish: in the pass with a total in the header, the amount is
        // known once the last record has been added, and the header's place is filled then.
        EXPECT_EQ(readFile(out.fileName()), whole);
        EXPECT_EQ(r.lines, built.lines);
        EXPECT_EQ(r.details, 3);
        // 22 bytes are there before the first add, and each add moves on by one line of 22. The
        // trailer would bring the position to 110 and is not in the list.
        EXPECT_EQ(r.totals, built.totals);
        // A header carrying the total: its place kept, the details out as they come all the same.
        EXPECT_EQ(written, (QList<qint64>{22, 44, 66, 88}));
    }
    // Only checked (no device): the problems all the same, nothing kept.
    WriteResult r;
    {
        // The null is given as a device pointer: the builder checks the records in the usual way
        // and has nowhere to write them.
        FixedWidthBuilder check(plain, context, &r, static_cast<QFileDevice *>(nullptr));
        check.add(rec(QStringLiteral("A"), 1));
        check.add(rec(QStringLiteral("B"), -200, QStringLiteral("P2")));
        // The second record's -200 makes finish fail, although the first one was good.
        EXPECT_FALSE(check.finish());
    }
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems.at(0).key, QStringLiteral("P2"));
    // A device that refuses the bytes.
    QFile readOnly(dir + QStringLiteral("/stream.txt"));
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // The result still holds the problem of P2 from the check above. That the list is empty
    // further down shows that a new builder starts its result afresh.
    FixedWidthBuilder refused(plain, context, &r, &readOnly);
    refused.add(rec(QStringLiteral("A"), 1));
    EXPECT_FALSE(refused.finish());
    // The record was fine and the device was not, so the failure is in error and the problem list
    // stays empty.
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(FixedWidthFile, BlankDetailLinesAreDroppedWhereTheLayoutSaysSo)
{
    FixedFile f;
    f.detail = RecordLayout(QStringLiteral("d"), 4, {fw::text("a", 4)});
    f.dropBlankLines = true;
    QByteArray bytes;
    WriteResult r;
    // The second record has no value for the field, so its line would be four blanks. It is
    // dropped and not counted, which leaves one detail.
    ASSERT_TRUE(buildFixedWidth(f, {}, {FixedRecord{{{"a", QStringLiteral("x")}}, {}}, FixedRecord{}}, &bytes, &r));
    EXPECT_EQ(bytes, QByteArray("x   \r\n"));
    EXPECT_EQ(r.details, 1);
    f.dropBlankLines = false;
    ASSERT_TRUE(buildFixedWidth(f, {}, {FixedRecord{{{"a", QStringLiteral("x")}}, {}}, FixedRecord{}}, &bytes, &r));
    // With the switch off the same record stays as a line of four blanks, so the position of a
    // line in the file still matches its record.
    EXPECT_EQ(bytes, QByteArray("x   \r\n    \r\n"));
}

namespace {

// The attendance import's first fields and its last: date, number, name, three numbers.
RecordLayout attendanceLike()
{
    // The width is 8 + 10 + 10 + 39 = 67, and the stated starts follow from it: 1, 9, 19, 29, 42,
    // 55. One number has three decimals in the file but a scale of 2, so it is rounded when read.
    return RecordLayout(QStringLiteral("wk"), 8 + 10 + 10 + 3 * 13, {
        fw::date8("tradedate", 1), fw::text("salesno", 10, 9), fw::text("salesname", 10, 19),
        fw::point("workday", 13, 3, ' ', 29), fw::point("ot1h", 13, 3, ' ', 42).scale(2),
        fw::point("pnote15", 13, 3, ' ', 55)});
}

// Layout widths count bytes, and a Chinese character takes two of them in CP950, so test lines are
// encoded before they are cut or measured.
QByteArray line(const QString &text) { return cp950::encode(text); }

} // namespace

TEST(FixedWidthReader, EachFieldFromItsOwnBytes)
{
    const RecordLayout l = attendanceLike();
    // The name takes 6 bytes and 4 blanks to fill its 10. Each number is set to the right of its
    // 13 places, with 8 blanks before its 5 characters.
    const QByteArray full = line(QStringLiteral("20261221E01       王先生    ") + QStringLiteral("1.000").rightJustified(13)
                                 + QStringLiteral("3.125").rightJustified(13) + QStringLiteral("1.000").rightJustified(13));
    ASSERT_EQ(full.size(), l.width());
    ProblemList problems;
    QVariantList v = decodeRecord(full, l, 1, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.text(true).toStdString();
    EXPECT_EQ(v[0].toDate(), QDate(2026, 12, 21));
    EXPECT_EQ(v[1].toString(), QStringLiteral("E01"));
    EXPECT_EQ(v[2].toString(), QStringLiteral("王先生"));
    EXPECT_EQ(v[3].value<Decimal>(), Decimal(1));
    // The file says 3.125; the scale of 2 on this field makes it 3.13. The fields beside it keep
    // their three decimals.
    EXPECT_EQ(v[4].value<Decimal>(), num("3.13"));
    EXPECT_EQ(v[5].value<Decimal>(), Decimal(1));

    // bytes past the record are ignored; a line 7 bytes short leaves its last field 0
    v = decodeRecord(full + "EXTRA", l, 1, &problems);
    EXPECT_EQ(v[5].value<Decimal>(), Decimal(1));
    // 67 less 7 leaves 60 bytes, so the last field, which starts at 55, has only six of its
    // leading blanks and reads as 0 without a problem.
    v = decodeRecord(QByteArrayView(full).chopped(7), l, 2, &problems);
    EXPECT_EQ(v[5].value<Decimal>(), Decimal(0));
    EXPECT_EQ(v[4].value<Decimal>(), num("3.13"));
    // The line ends inside the second field. What is there is read, E01, and the fields after it
    // give empty text and zero.
    v = decodeRecord("20261221E01", l, 3, &problems);
    EXPECT_EQ(v[2].toString(), QString());
    EXPECT_EQ(v[3].value<Decimal>(), Decimal(0));
    EXPECT_TRUE(problems.isEmpty()) << problems.text(true).toStdString();

    // an impossible date gives the empty date and a problem; blanks and zeros give it quietly
    v = decodeRecord(line(QStringLiteral("20240230E01")), l, 4, &problems);
    // The text had the right length and only digits, but there is no 30 February. The value is the
    // empty date, and the problem keeps the text as it stood.
    EXPECT_FALSE(v[0].toDate().isValid());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.at(0).row, 4);
    EXPECT_EQ(problems.at(0).field, QStringLiteral("tradedate"));
    EXPECT_EQ(problems.at(0).value, QStringLiteral("20240230"));
    problems.clear();
    // The list was cleared just before, so it staying empty covers both lines: eight blanks and
    // eight zeros each mean no date.
    decodeRecord("        E01", l, 5, &problems);
    decodeRecord("00000000E01", l, 6, &problems);
    EXPECT_TRUE(problems.isEmpty());
}

TEST(FixedWidthReader, ABoundarySplittingACharacterIsAProblemOfThatField)
{
    const RecordLayout l(QStringLiteral("s"), 6, {fw::text("a", 3), fw::text("b", 3)});
    ProblemList problems;
    // The bytes are A, B, A4 | FD, C, with the field boundary inside the character. Each field
    // drops its half, giving "AB" and "C", and only the field where the character begins is
    // reported.
    const QVariantList v = decodeRecord(line(QStringLiteral("AB王C")), l, 7, &problems);
    EXPECT_EQ(v[0].toString(), QStringLiteral("AB"));
    EXPECT_EQ(v[1].toString(), QStringLiteral("C"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.at(0).field, QStringLiteral("a"));
    EXPECT_EQ(problems.at(0).row, 7);
    // a character whose second byte looks like ASCII ("功" is A5 5C) is not cut
    problems.clear();
    // The bytes are 41 A5 5C | 42 43: the boundary falls after the second byte of the character. A
    // reader that took 5C for a backslash, and not for half of a character, would go wrong here.
    const QVariantList w = decodeRecord(line(QStringLiteral("A功BC")), l, 8, &problems);
    EXPECT_EQ(w[0].toString(), QStringLiteral("A功"));
    EXPECT_EQ(w[1].toString(), QStringLiteral("BC"));
    EXPECT_TRUE(problems.isEmpty());
}

TEST(FixedWidthReader, AFileWrittenHereReadsBack)
{
    FixedFile f;
    // The file has details only, without header or trailer, so the one layout that wrote it can
    // read each of its lines.
    f.detail = RecordLayout(QStringLiteral("d"), 8 + 40 + 11 + 7 + 11, {
        fw::date8("d"), fw::fullWidth("name", 40), fw::cents("amount", 11), fw::eraDate7("era"),
        fw::text("acct", 11).right('0')});
    const QString path = test::freshDir() + QStringLiteral("/rt.txt");
    WriteResult w;
    ASSERT_TRUE(writeFixedWidth(path, f, {}, {FixedRecord{{{"d", QDate(2026, 12, 21)}, {"name", QStringLiteral("王小明")},
                                                            {"amount", dec("35000.25")}, {"era", QDate(2026, 12, 21)},
                                                            {"acct", QStringLiteral("123")}}, {}},
                                              FixedRecord{}},
                                &w));
    FixedReadResult r;
    ASSERT_TRUE(readFixedWidthFile(path, f.detail, &r));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.text(true).toStdString();
    const QVariantList &v = r.rows[0].values;
    EXPECT_EQ(v[0].toDate(), QDate(2026, 12, 21));
    EXPECT_EQ(v[1].toString(), QStringLiteral("王小明"));
    EXPECT_EQ(v[2].value<Decimal>(), num("35000.25"));
    EXPECT_EQ(v[3].toDate(), QDate(2026, 12, 21));
    // The field is text, so the zeros that filled it on the left stay: 123 comes back as eleven
    // characters.
    EXPECT_EQ(v[4].toString(), QStringLiteral("00000000123"));
    // The second record was written with no values, and its blank date field reads back as an
    // empty date without a problem.
    EXPECT_FALSE(r.rows[1].values[0].toDate().isValid());
    EXPECT_EQ(r.rows[1].line, 2);

    // LF endings, a blank line and an end-of-file byte
    FixedReadResult r2;
    readFixedWidth("20261221\n\n20261222\n\x1A", RecordLayout(QStringLiteral("x"), 8, {fw::date8("d")}), &r2);
    ASSERT_EQ(r2.rows.size(), 2);
    EXPECT_EQ(r2.rows[1].line, 3);
    EXPECT_EQ(r2.rows[1].values[0].toDate(), QDate(2026, 12, 22));

    // Read as a file, a line at a time, the same and a last line closed by
    // CR and the end-of-file byte; a line far past its record.
    const RecordLayout text(QStringLiteral("t"), 6, {fw::text("t", 6)});
    const QString file = test::freshDir() + QStringLiteral("/eof.txt");
    // The second line is 200,000 bytes for a record of 6. The reader has to pass over the rest up
    // to the line end, or the surplus would turn into further rows.
    ASSERT_TRUE(test::writeFile(file, "ab\r\n" + QByteArray(200000, 'c') + "\r\nde\r\x1A"));
    FixedReadResult r3;
    ASSERT_TRUE(readFixedWidthFile(file, text, &r3));
    ASSERT_EQ(r3.rows.size(), 3);
    EXPECT_EQ(r3.rows[0].values[0].toString(), QStringLiteral("ab"));
    EXPECT_EQ(r3.rows[1].values[0].toString(), QStringLiteral("cccccc"));
    // Neither the CR nor the end-of-file byte may stay in the value, although no LF closes the
    // line.
    EXPECT_EQ(r3.rows[2].values[0].toString(), QStringLiteral("de"));
}
