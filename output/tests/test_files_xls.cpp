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
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::files;

namespace {

using qevra::test::writeFile;

Decimal num(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

const QStringList kHeading{QStringLiteral("tradedate"), QStringLiteral("salesno"), QStringLiteral("salesname"),
                           QStringLiteral("workday"), QStringLiteral("amount")};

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
    XlsReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.error().english.toStdString();
    EXPECT_EQ(reader.biffVersion(), 2);
    XlsSheet sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.cell(0, 2).text, QStringLiteral("salesname"));
    EXPECT_EQ(sheet.cell(1, 0).text, QStringLiteral("20261221"));
    EXPECT_EQ(sheet.cell(1, 2).type, XlsCell::Type::Text);
    EXPECT_EQ(sheet.cell(1, 2).text, QStringLiteral("王先生"));
    EXPECT_EQ(sheet.cell(2, 2).text, QStringLiteral("李大華"));
    EXPECT_EQ(sheet.cell(1, 3).number(), Decimal(3));
    EXPECT_EQ(sheet.cell(2, 3).number(), Decimal(-1));
    EXPECT_EQ(sheet.cell(1, 4).number(), num("35000.25"));
    EXPECT_EQ(sheet.cell(2, 4).number(), num("0.125"));
    EXPECT_EQ(sheet.cell(2, 4).value().value<Decimal>(), num("0.125"));
    EXPECT_TRUE(sheet.cell(9, 9).isEmpty());
}

TEST(Excel2, RefusesWhatTheFormatCannotHoldByName)
{
    ProblemList problems;
    QByteArray bytes;
    const QList<QVariantList> rows{{QStringLiteral("E01"), QString(256, u'x'), 1},
                                   {QStringLiteral("E02"), QStringLiteral("王堃"), QVariant::fromValue(num("1234567890123.456"))}};
    EXPECT_FALSE(buildExcel2({QStringLiteral("salesno"), QStringLiteral("remark"), QStringLiteral("amount")}, rows,
                             &bytes, &problems));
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
    EXPECT_TRUE(buildExcel2({}, {{QString(127, QChar(0x738B)) + u'x'}}, &bytes, &problems));
}

TEST(XlsReader, AForeignOrMissingFileIsRefusedNamingIt)
{
    const QString dir = test::freshDir();
    const QString text = dir + QStringLiteral("/notes.xls");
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
    XlsReader reader;
    if (reader.open(dir + QStringLiteral("/cut.xls")))
        reader.readSheet(0, &sheet);   // whatever it reads, it must not crash
}

TEST(XlsReader, ReadsAWorkbookWrittenByLibreOffice)
{
    if (test::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString dir = test::freshDir(QStringLiteral("xlslo"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/tax.csv"),
                          QStringLiteral("taxdown,taxup,name\n0,86000,\"王小明\"\n86001,88500,李,大華\n").toUtf8()));
    QString log;
    ASSERT_TRUE(test::runOffice(dir, {QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                                      QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                                      dir + QStringLiteral("/out"), dir + QStringLiteral("/tax.csv")},
                                &log))
        << log.toStdString();
    XlsReader reader;
    ASSERT_TRUE(reader.open(dir + QStringLiteral("/out/tax.xls"))) << reader.error().english.toStdString();
    EXPECT_EQ(reader.biffVersion(), 8);
    ASSERT_FALSE(reader.sheetNames().isEmpty());
    XlsSheet sheet;
    ASSERT_TRUE(reader.readSheet(reader.sheetNames().first(), &sheet)) << reader.error().english.toStdString();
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
    EXPECT_FALSE(test::runOffice(dir, {QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                                       dir, dir + QStringLiteral("/a.csv")},
                                 &log, 200));
    EXPECT_TRUE(log.contains(QStringLiteral("did not finish"))) << log.toStdString();
#ifdef Q_OS_LINUX
    // no process still runs with this test's profile (a killed process may
    // take a moment to leave the process table)
    QStringList running;
    for (int tries = 0; tries < 50; ++tries) {
        running.clear();
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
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
