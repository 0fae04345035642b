// The .xls reader (libfreexl) and the Excel 2.0 writer, with LibreOffice as
// the other side where it is installed.
#include "output/files/csv.h"
#include "output/files/xls.h"
#include "runtime/cp950.h"
#include "testsupport/office.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::files;

namespace {

using qevra::test::writeFile;

// Exact values from text, so the comparisons below do not pass through a floating-point literal.
Decimal num(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

const QStringList kHeading{QStringLiteral("tradedate"), QStringLiteral("salesno"), QStringLiteral("salesname"),
                           QStringLiteral("workday"), QStringLiteral("amount")};

// One row for each kind of trouble: a date, Chinese text, a negative whole number and fractions.
// 35000.25 and 0.125 are sums of powers of two, so a double holds them exactly and they can be
// compared for equality after the round trip.
QList<QVariantList> sampleRows()
{
    return {{QDate(2026, 12, 21), QStringLiteral("E01"), QStringLiteral("王先生"), 3,
             QVariant::fromValue(num("35000.25"))},
            {QDate(2026, 12, 22), QStringLiteral("E02"), QStringLiteral("李大華"), -1,
             QVariant::fromValue(num("0.125"))}};
}

} // namespace

#ifdef QEVRA_HAVE_FREEXL

TEST(Excel2, AFileWrittenHereReadsBackEqual)
{
    const QString path = test::freshDir() + QStringLiteral("/wkditem.xls");
    ProblemList problems;
    Reason error;
    ASSERT_TRUE(writeExcel2File(path, kHeading, sampleRows(), &problems, &error)) << error.english.toStdString();
    XlsSheet sheet;
    ASSERT_TRUE(readXlsFile(path, &sheet, &error)) << error.english.toStdString();
    // The heading is an ordinary row of the sheet, so two data rows make three.
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.columnCount, 5);
    // Rows and columns count from 0: row 0 is the heading, and number is the row's place in the
    // sheet, not a count from 1.
    EXPECT_EQ(sheet.rows.at(2).number, 2);
    EXPECT_EQ(sheet.cell(0, 2).text, QStringLiteral("salesname"));
    // The date comes back as its eight digits, not as a serial number of days.
    EXPECT_EQ(sheet.cell(1, 0).text, QStringLiteral("20261221"));
    EXPECT_EQ(sheet.cell(1, 2).type, XlsCell::Type::Text);
    EXPECT_EQ(sheet.cell(1, 2).text, QStringLiteral("王先生"));
    EXPECT_EQ(sheet.cell(2, 2).text, QStringLiteral("李大華"));
    EXPECT_EQ(sheet.cell(1, 3).number(), Decimal(3));
    EXPECT_EQ(sheet.cell(2, 3).number(), Decimal(-1));
    EXPECT_EQ(sheet.cell(1, 4).number(), num("35000.25"));
    EXPECT_EQ(sheet.cell(2, 4).number(), num("0.125"));
    EXPECT_EQ(sheet.cell(2, 4).value().value<Decimal>(), num("0.125"));
    // A place outside the sheet gives an empty cell, so a caller may ask for any column without
    // checking the size first.
    EXPECT_TRUE(sheet.cell(9, 9).isEmpty());
}

TEST(Excel2, RefusesWhatTheFormatCannotHoldByName)
{
    ProblemList problems;
    QByteArray bytes;
    // Three values are refused: a text of 256 bytes, one byte too long; a character that CP950
    // lacks; and a number of 16 significant digits, more than a double is sure to keep.
    const QList<QVariantList> rows{{QStringLiteral("E01"), QString(256, u'x'), 1},
                                   {QStringLiteral("E02"), QStringLiteral("王堃"), QVariant::fromValue(num("1234567890123.456"))}};
    EXPECT_FALSE(buildExcel2({QStringLiteral("salesno"), QStringLiteral("remark"), QStringLiteral("amount")}, rows,
                             &bytes, &problems));
    // All three are listed in one run, by row and then by column, and the row numbers leave the
    // heading out.
    ASSERT_EQ(problems.size(), 3) << problems.text(true).toStdString();
    EXPECT_EQ(problems.at(0).row, 1);
    EXPECT_EQ(problems.at(0).field, QStringLiteral("remark"));
    EXPECT_TRUE(problems.at(0).reason.english.contains(QStringLiteral("255 bytes")));
    EXPECT_EQ(problems.at(1).row, 2);
    EXPECT_TRUE(problems.at(1).reason.english.contains(QStringLiteral("堃")));
    EXPECT_EQ(problems.at(2).field, QStringLiteral("amount"));
    EXPECT_TRUE(bytes.isEmpty());

    // 255 bytes of Chinese text fit
    problems.clear();
    // 127 characters of two bytes and one of a single byte make 255, the most a text cell takes.
    // The limit is on the encoded bytes, not on the 128 characters.
    EXPECT_TRUE(buildExcel2({}, {{QString(127, QChar(0x738B)) + u'x'}}, &bytes, &problems));
}

TEST(XlsReader, AForeignOrMissingFileIsRefusedNamingIt)
{
    const QString dir = test::freshDir();
    const QString text = dir + QStringLiteral("/notes.xls");
    // Plain text under an .xls name: the content decides, not the name.
    ASSERT_TRUE(writeFile(text, "salesno,amount\r\nE01,1\r\n"));
    XlsSheet sheet;
    Reason error;
    EXPECT_FALSE(readXlsFile(text, &sheet, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("notes.xls"))) << error.english.toStdString();
    EXPECT_TRUE(error.chinese.contains(QStringLiteral("notes.xls")));
    EXPECT_FALSE(readXlsFile(dir + QStringLiteral("/missing.xls"), &sheet, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("missing.xls")));
    // an encrypted workbook: its file-password record follows the BOF record
    QByteArray sheetBytes;
    ProblemList none;
    ASSERT_TRUE(buildExcel2(kHeading, sampleRows(), &sheetBytes, &none));
    // The first 8 bytes are the BOF record. The record put in behind it has type 2F and length 4,
    // both low byte first, and then four bytes of content; the rest of the file follows unchanged.
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/secret.xls"),
                          sheetBytes.left(8) + QByteArray::fromHex("2F00040012345678") + sheetBytes.mid(8)));
    EXPECT_FALSE(readXlsFile(dir + QStringLiteral("/secret.xls"), &sheet, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("secret.xls (the workbook is encrypted)")))
        << error.english.toStdString();
    // a truncated spreadsheet
    QByteArray bytes;
    ProblemList problems;
    ASSERT_TRUE(buildExcel2(kHeading, sampleRows(), &bytes, &problems));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/cut.xls"), bytes.left(bytes.size() / 2)));
    // The result is left unchecked, since half a file may give some rows or a refusal, and both
    // are allowed.
    readXlsFile(dir + QStringLiteral("/cut.xls"), &sheet, &error);   // whatever it reads, it must not crash
    // a sheet name that is not there
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/ok.xls"), bytes));
    // The file is a good one. A sheet asked for by name must exist, and the reader does not fall
    // back on the first sheet.
    EXPECT_FALSE(readXlsFile(dir + QStringLiteral("/ok.xls"), &sheet, &error, QStringLiteral("工資")));
    EXPECT_TRUE(error.english.contains(QStringLiteral("no worksheet 工資"))) << error.english.toStdString();
}

// Files made to crash or exhaust the reader: the program gets a refusal
// naming the file, or the few rows the sheet really holds, and lives on.
TEST(XlsReader, AHostileFileNeverReachesTheProgram)
{
    const QString dir = test::freshDir();
    // A sheet whose dimensions claim 65,535 rows and 256 columns around three rows.
    QByteArray claims;
    ProblemList none;
    ASSERT_TRUE(buildExcel2(kHeading, sampleRows(), &claims, &none));
    // This looks for the header of the dimensions record: type 0 and length 8, each as two bytes,
    // low byte first.
    const qsizetype dim = claims.indexOf(QByteArray::fromHex("00000800"));
    // indexOf gives -1 when the bytes are not found, and the replacement below would then spoil
    // some other place or none.
    ASSERT_GT(dim, 0);
    // The 4 skips the record header. The eight bytes are four numbers, low byte first: first row
    // 0, row end 65535 (ffff), first column 0, column end 256 (0001).
    claims.replace(dim + 4, 8, QByteArray::fromHex("0000ffff00000001"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/claims.xls"), claims));
    XlsSheet sheet;
    Reason error;
    ASSERT_TRUE(readXlsFile(dir + QStringLiteral("/claims.xls"), &sheet, &error)) << error.english.toStdString();
    // The column count follows the claim in the file, while rows and their cells follow what is
    // really stored: three rows, the last with five cells.
    EXPECT_EQ(sheet.columnCount, 256);
    ASSERT_EQ(sheet.rowCount(), 3) << "only the rows that hold cells";
    EXPECT_EQ(sheet.rows.at(2).cells.size(), 5);
    EXPECT_EQ(sheet.cell(2, 2).text, QStringLiteral("李大華"));

    const struct {
        const char *file, *expect;
    } hostile[] = {
        {"crash.xls", "the reader stopped; the file may be damaged"},   // libfreexl faults on it
        {"rows130m.xls", nullptr},   // 130 million rows claimed: libfreexl runs out of the reader's memory
    };
    for (const auto &h : hostile) {
        const QString path = test::dataFile(QString::fromLatin1(h.file));
        // A row is put in beforehand, so that the empty list after the refusal shows the reader
        // clearing the sheet and not just leaving it as it was.
        sheet.rows.append(XlsRow{});
        EXPECT_FALSE(readXlsFile(path, &sheet, &error)) << h.file;
        EXPECT_TRUE(sheet.rows.isEmpty());
        EXPECT_TRUE(error.english.startsWith(QStringLiteral("The spreadsheet file cannot be read: %1 (").arg(path)))
            << error.english.toStdString();
        // A null expect leaves the reason in the brackets open; the beginning of the message, with
        // the path, is checked in both cases.
        if (h.expect)
            EXPECT_TRUE(error.english.endsWith(QStringLiteral("(%1)").arg(QLatin1String(h.expect)))) << error.english.toStdString();
        EXPECT_TRUE(error.chinese.contains(path));
    }

    // A sheet over the rows the reader keeps: 70,000 rows claimed in the workbook.
    QByteArray over = test::readFile(test::dataFile(QStringLiteral("rows130m.xls")));
    // The same kind of record in the newer format has type 0200 and length 14, and its row numbers
    // take four bytes each.
    const qsizetype d8 = over.indexOf(QByteArray::fromHex("00020e00"));
    ASSERT_GT(d8, 0);
    // Four bytes of header and four of the first row are skipped, so this sets the row end:
    // 70110100, low byte first, is 0x11170 = 70,000. That is over the 65,536 rows allowed but far
    // below the claim that uses up the memory, so the limit itself is what answers.
    over.replace(d8 + 8, 4, QByteArray::fromHex("70110100"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/rows70k.xls"), over));
    EXPECT_FALSE(readXlsFile(dir + QStringLiteral("/rows70k.xls"), &sheet, &error));
    EXPECT_TRUE(error.english.contains(QStringLiteral("the sheet has more than 65536 rows, 256 columns or 1000000 cells")))
        << error.english.toStdString();

    // 65,535 values, each the last of a row 256 cells wide: the cells built count.
    const QString wide = dir + QStringLiteral("/wide.xls");
    ASSERT_TRUE(test::writeWideSparseXls(wide));
    // The values alone are well under the limit of 1,000,000, but 65,535 rows of 256 cells would
    // build 16,776,960 cells, and that number is what counts.
    EXPECT_FALSE(readXlsFile(wide, &sheet, &error));
    EXPECT_TRUE(sheet.rows.isEmpty());
    EXPECT_TRUE(error.english.contains(QStringLiteral("the sheet has more than 65536 rows, 256 columns or 1000000 cells")))
        << error.english.toStdString();
}

// A reader program that dies, hangs, floods or answers nonsense is a refusal.
TEST(XlsReader, WhatTheReaderProgramAnswersIsCheckedWhole)
{
    const QString dir = test::freshDir();
    const QString file = dir + QStringLiteral("/any.xls");
    // The content does not matter: the scripts below stand in for the reader program and never
    // look at the file.
    ASSERT_TRUE(writeFile(file, "x"));
    const QByteArray saved = qgetenv("QEVRA_XLS_READER");
    // The wait is cut down for this test, so that the script that sleeps for 30 seconds is given
    // up early. It is set for the whole program and must be put back at the end.
    setXlsReaderWait(1500);
    // The scripts end by a signal, end with an error code, stay silent too long, write without
    // end, or exit normally with a bad answer. exec replaces the shell, so the process being
    // waited for is the sleeping or writing one itself. The long printf claims one column and
    // 4,294,967,295 rows and then stops.
    const struct {
        const char *script, *expect;
    } readers[] = {
        {"kill -SEGV $$", "the reader stopped; the file may be damaged"},
        {"exit 3", "the reader stopped; the file may be damaged"},
        {"exec sleep 30", "reading it passed the limits of time or size"},
        {"exec yes", "reading it passed the limits of time or size"},
        {"printf 'QEVRA-XLS 1\\n\\000\\000\\000\\000\\000\\001\\000\\000\\000\\377\\377\\377\\377'", "the reader's answer is damaged"},
        {"printf 'hello'", "the reader's answer is damaged"},
    };
    for (const auto &r : readers) {
        const QString program = dir + QStringLiteral("/reader.sh");
        ASSERT_TRUE(writeFile(program, QByteArray("#!/bin/sh\n") + r.script + "\n"));
        // The script is started as a program, so the owner needs the right to execute it.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Set anew in each round, and read when the reader is started; it stays in force for later
        // tests until it is put back below.
        qputenv("QEVRA_XLS_READER", QFile::encodeName(program));
        XlsSheet sheet;
        Reason error;
        EXPECT_FALSE(readXlsFile(file, &sheet, &error)) << r.script;
        EXPECT_TRUE(error.english.endsWith(QStringLiteral("(%1)").arg(QLatin1String(r.expect))))
            << r.script << ": " << error.english.toStdString();
    }
    qputenv("QEVRA_XLS_READER", saved);
    setXlsReaderWait(20000);

    // Replies out of bounds, decoded directly.
    auto u32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    // The common beginning of a reply. After it come the number of columns and of rows; then for
    // each row its number, its count of cells and the cells. A cell starts with a byte for its
    // kind: 0 has nothing after it, 1 a length and a text, 2 eight bytes of a number.
    const QByteArray head = QByteArray("QEVRA-XLS 1\n") + char(0) + u32(0);
    // Each reply breaks one rule and keeps the others. In the second, one row is announced and the
    // start of another follows; in the third, row 5 comes twice, so row numbers must rise and may
    // not repeat; in the fifth, a length of 2,147,483,647 has no bytes behind it and must be
    // checked before it is used.
    const QByteArray replies[] = {
        head + u32(300) + u32(0),                                           // wider than a sheet
        head + u32(2) + u32(1) + u32(5) + u32(1) + char(1) + u32(1) + "a"   // rows of a count it does not hold
            + u32(7) + u32(1),
        head + u32(2) + u32(2) + u32(5) + u32(1) + char(1) + u32(1) + "a"   // rows out of order
            + u32(5) + u32(1) + char(1) + u32(1) + "b",
        head + u32(2) + u32(1) + u32(5) + u32(3),                           // a row wider than the sheet
        head + u32(2) + u32(1) + u32(5) + u32(1) + char(1) + u32(0x7fffffff),   // a text longer than the reply
        head + u32(2) + u32(1) + u32(5) + u32(1) + char(9),                 // a kind of cell there is not
    };
    for (const QByteArray &reply : replies) {
        XlsSheet sheet;
        Reason error;
        EXPECT_FALSE(decodeXlsReply(reply, file, &sheet, &error)) << reply.toHex().toStdString();
        EXPECT_TRUE(error.english.contains(QStringLiteral("the reader's answer is damaged")));
    }

    // A reply of rows 256 cells wide holding one value each: refused for the
    // cells it would build, whatever the reader counted.
    QByteArray wide = head + u32(256) + u32(65535);
    // A row is 255 empty cells and one number, 272 bytes in all. At 256 cells a row the limit of
    // 1,000,000 is passed in row 3,907.
    for (quint32 r = 0; r < 65535; ++r)
        wide += u32(r) + u32(256) + QByteArray(255, '\0') + char(2) + QByteArray(8, '\0');
    XlsSheet sheet;
    Reason error;
    EXPECT_FALSE(decodeXlsReply(wide, file, &sheet, &error));
    // The rows decoded before the limit was reached are not handed out.
    EXPECT_TRUE(sheet.rows.isEmpty());
    EXPECT_TRUE(error.english.contains(QStringLiteral("the sheet has more than 65536 rows, 256 columns or 1000000 cells")))
        << error.english.toStdString();
}

TEST(XlsReader, ReadsAWorkbookWrittenByLibreOffice)
{
    if (test::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("xlslo"));
    // In the last line the name is not quoted, so its comma splits it in two and that row has four
    // cells where the heading has three.
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/tax.csv"),
                          QStringLiteral("taxdown,taxup,name\n0,86000,\"王小明\"\n86001,88500,李,大華\n").toUtf8()));
    QString log;
    // The first two numbers of the filter are the character codes of the comma and the double
    // quote.
    ASSERT_TRUE(test::runOffice(dir, {QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                                      QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                                      dir + QStringLiteral("/out"), dir + QStringLiteral("/tax.csv")},
                                &log))
        << log.toStdString();
    XlsSheet sheet;
    Reason error;
    ASSERT_TRUE(readXlsFile(dir + QStringLiteral("/out/tax.xls"), &sheet, &error)) << error.english.toStdString();
    // The name is taken from the sheet just read, as the converting program chose it.
    EXPECT_TRUE(readXlsFile(dir + QStringLiteral("/out/tax.xls"), &sheet, &error, sheet.name.toUpper()))
        << "a sheet by its name in any letter case: " << error.english.toStdString();
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.cell(0, 1).text, QStringLiteral("taxup"));
    EXPECT_EQ(sheet.cell(1, 1).number(), Decimal(86000));
    EXPECT_EQ(sheet.cell(1, 2).text, QStringLiteral("王小明"));
    EXPECT_EQ(sheet.cell(2, 0).number(), Decimal(86001));
    EXPECT_EQ(sheet.cell(2, 2).text, QStringLiteral("李"));
    EXPECT_EQ(sheet.cell(2, 3).text, QStringLiteral("大華"));
}

TEST(Excel2, OpensInLibreOfficeWithTheSameValues)
{
    if (test::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("xlslo"));
    ProblemList problems;
    Reason error;
    ASSERT_TRUE(writeExcel2File(dir + QStringLiteral("/wkditem.xls"), kHeading, sampleRows(), &problems, &error));
    QString log;
    // The way round is our writer, LibreOffice, then our CSV reader, so another program's reading
    // of the file is tested and not only our own. The reader's default options have to cope with
    // the text it exports.
    ASSERT_TRUE(test::runOffice(dir, {QStringLiteral("--convert-to"),
                                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                                      QStringLiteral("--outdir"), dir + QStringLiteral("/out"),
                                      dir + QStringLiteral("/wkditem.xls")},
                                &log))
        << log.toStdString();
    CsvTable t;
    Reason why;
    ASSERT_TRUE(readCsvFile(dir + QStringLiteral("/out/wkditem.csv"), CsvReadOptions(), &t, &problems, &why))
        << log.toStdString();
    EXPECT_EQ(t.heading, kHeading);
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(0, 2), QStringLiteral("王先生"));
    // The date must survive as eight digits; a cell taken for a date would come out in some local
    // form.
    EXPECT_EQ(t.value(1, 0), QStringLiteral("20261222"));
    EXPECT_EQ(t.value(0, 4), QStringLiteral("35000.25"));
    EXPECT_EQ(t.value(1, 3), QStringLiteral("-1"));
}

#endif

// An office run past its time is killed with the processes it started, so a
// hanging office cannot hold up the suite.
TEST(OfficeRuns, AnOverrunIsKilledWithItsChildren)
{
    if (test::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("lohang"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/a.csv"), "a,b\n1,2\n"));
    QString log;
    // The last argument cuts the time allowed to 200, too little for the office to start and
    // convert, so the run has to fail.
    EXPECT_FALSE(test::runOffice(dir, {QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                                       dir, dir + QStringLiteral("/a.csv")},
                                 &log, 200));
    EXPECT_TRUE(log.contains(QStringLiteral("did not finish"))) << log.toStdString();
#ifdef Q_OS_LINUX
    // no process still runs with this test's profile (a killed process may
    // take a moment to leave the process table)
    QStringList running;
    // At most 50 looks with pauses of 100 ms, about 5 seconds, and the loop ends at the first look
    // that finds nothing. The list is emptied each time, so only the last look counts.
    for (int tries = 0; tries < 50; ++tries) {
        running.clear();
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            // Names in /proc that are not numbers give 0 and are passed over before anything is
            // opened. The command line is raw bytes, so the folder is encoded as a file name
            // before the search; a process that has just ended fails to open and is not counted.
            if (pid.toInt() > 0 && cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(QFile::encodeName(dir)))
                running << pid;
        }
        if (running.isEmpty())
            break;
        QThread::msleep(100);
    }
    EXPECT_TRUE(running.isEmpty()) << "processes " << running.join(u' ').toStdString();
#endif
}
