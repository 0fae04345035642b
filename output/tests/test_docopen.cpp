#include "output/docopen.h"
#include "output/docopen_zip.h"
#include "output/eprint_sheet.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "test_export_fixtures.h"
#include "testsupport/testenv.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;
using fx::ScopedLauncher;

namespace {

// A workbook saved with its grid lines hidden.
QString hiddenGridWorkbook(const QString &dir)
{
    ESheet sheet;
    sheet.setGridLines(false);
    sheet.cell(1, 1).value = QStringLiteral("x");
    const QString file = dir + QStringLiteral("/book.xlsx");
    EXPECT_TRUE(sheet.save(file));
    return file;
}

// The raw deflate stream inside zlib's own output.
QByteArray zlibDeflate(const QByteArray &data, int level)
{
    const QByteArray z = qCompress(data, level);   // 4-byte size, 2-byte header, stream, 4-byte check
    return z.mid(6, z.size() - 10);
}

} // namespace

TEST(DocOpen, GridLineChoiceIsWrittenIntoTheWorkbook)
{
    ScopedLauncher launcher;
    ScopedScriptedMessages boxes;
    const QString file = hiddenGridWorkbook(test::freshDir());
    ASSERT_EQ(xlsxGridlines(file), 0);
    EXPECT_TRUE(excelopen(file, 3));
    EXPECT_EQ(xlsxGridlines(file), 0) << "3 leaves them as the workbook has them";
    EXPECT_TRUE(excelopen(file, gridlines::Show));
    EXPECT_EQ(xlsxGridlines(file), 1) << "1 shows them though the file was saved without";
    EXPECT_TRUE(excelopen(file, gridlines::Hide));
    EXPECT_EQ(xlsxGridlines(file), 0);
    ASSERT_EQ(launcher.fake.urls.size(), 3);
    EXPECT_EQ(launcher.fake.urls.at(0), QUrl::fromLocalFile(file));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The rewritten workbook still reads: the cell is there.
    QList<zip::Entry> entries;
    ASSERT_TRUE(zip::readArchiveFile(file, &entries));
    EXPECT_TRUE(zip::entryData(entries, QStringLiteral("xl/sharedStrings.xml")).contains(">x<"));
}

TEST(DocOpen, OtherKindsOpenAsTheyAre)
{
    ScopedLauncher launcher;
    ScopedScriptedMessages boxes;
    const QString dir = test::freshDir();
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/raw.csv"), "a,b\n1,2\n"));
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/letter.odt"), "doc"));
    EXPECT_TRUE(excelopen(dir + QStringLiteral("/raw.csv"), gridlines::Hide));
    EXPECT_EQ(fx::fx_readFile(dir + QStringLiteral("/raw.csv")), QByteArray("a,b\n1,2\n"));
    EXPECT_TRUE(wordopen(dir + QStringLiteral("/letter.odt")));
    EXPECT_EQ(launcher.fake.urls.size(), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(DocOpen, MissingFilesAndMissingProgramsAreReported)
{
    ScopedLauncher launcher;
    const QString dir = test::freshDir();
    {
        ScopedScriptedMessages boxes;
        EXPECT_FALSE(wordopen(dir + QStringLiteral("/none.odt")));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).kind, u'W');
        EXPECT_TRUE(launcher.fake.urls.isEmpty());
    }
    {
        launcher.fake.accept = false;
        ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/a.xlsx"), "not a zip"));
        ScopedScriptedMessages boxes;
        EXPECT_FALSE(excelopen(dir + QStringLiteral("/a.xlsx"), gridlines::Show));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(fx::fx_readFile(dir + QStringLiteral("/a.xlsx")), QByteArray("not a zip"))
            << "an unreadable workbook is left alone";
    }
}

TEST(DocOpenZip, InflatesWhatZlibDeflates)
{
    QByteArray random(70000, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : random)
        c = char(gen.bounded(256));
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "<c r=\"A" + QByteArray::number(i) + "\" s=\"1\"><v>" + QByteArray::number(i * 7 % 113) + "</v></c>";
    const struct { const char *name; QByteArray data; int level; } cases[] = {
        {"one byte", QByteArray("x"), 6}, {"text", text, 9},
        {"text fast", text, 1}, {"stored", text, 0}, {"random", random, 6},
        {"runs", QByteArray(100000, 'a'), 9},
    };
    for (const auto &c : cases) {
        QByteArray out;
        ASSERT_TRUE(zip::inflate(zlibDeflate(c.data, c.level), &out)) << c.name;
        EXPECT_EQ(out, c.data) << c.name;
    }
    QByteArray out;
    QByteArray broken = zlibDeflate(text, 9);
    broken.truncate(broken.size() / 2);
    EXPECT_FALSE(zip::inflate(broken, &out));
}

TEST(DocOpenZip, ArchivesRoundTripAndDamageIsCaught)
{
    const QList<zip::Entry> in = {{QStringLiteral("mimetype"), "application/x"},
                                  {QStringLiteral("目錄/內容.xml"), QByteArray(3000, 'z')},
                                  {QStringLiteral("empty"), QByteArray()}};
    const QByteArray archive = zip::writeArchive(in);
    QList<zip::Entry> out;
    QString error;
    ASSERT_TRUE(zip::readArchive(archive, &out, &error)) << error.toStdString();
    ASSERT_EQ(out.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.at(i).name, in.at(i).name);
        EXPECT_EQ(out.at(i).data, in.at(i).data);
    }
    EXPECT_TRUE(zip::entryData(out, QStringLiteral("missing")).isNull());
    QByteArray damaged = archive;
    damaged[archive.indexOf("zzzz") + 10] = 'y';
    EXPECT_FALSE(zip::readArchive(damaged, &out, &error)) << "the check sum finds a changed byte";
    EXPECT_FALSE(zip::readArchive(archive.left(archive.size() - 30), &out, &error));
    EXPECT_FALSE(zip::readArchive(QByteArray("PK"), &out, &error));
}
