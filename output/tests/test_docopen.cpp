/*
 * Checks that opening a document hands it to the launcher unchanged, and that the zip reader
 * behind it takes sound archives and refuses harmful ones. The opening tests use a fake launcher
 * that records addresses and scripted message boxes that record warnings. The zip tests build
 * archives byte by byte with rawArchive, because a normal writer would not state false sizes or
 * overlapping entries. The plain data of an entry gives the check sum and zlib gives the packed
 * stream, so the reader is measured against zlib and not against its own writer.
 */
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
    // The 10 bytes taken off are 4 + 2 in front and 4 behind. A zip entry holds the bare stream
    // and has its own check sum in the headers.
    const QByteArray z = qCompress(data, level);   // 4-byte size, 2-byte header, stream, 4-byte check
    return z.mid(6, z.size() - 10);
}

// CRC-32 as zip headers state it, worked out bit by bit with the reflected polynomial. Empty data
// gives 0, since the start value and the final inversion cancel out.
quint32 crcOf(const QByteArray &data)
{
    quint32 c = 0xffffffffu;
    for (char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// An entry of a zip archive written byte by byte: its data stored as given
// (`packed` empty) or the deflated `packed` standing for `data`; `declared`
// overrides the uncompressed size and `crc` the check sum it states.
struct RawEntry {
    QByteArray name{};
    QByteArray data{};
    QByteArray packed{};
    // -1 stands for the true value, so that 0 can be declared as well.
    qint64 declared = -1;
    qint64 crc = -1;
};

// Low byte first: le(b, 0x04034b50, 4) appends 50 4b 03 04, which starts with the letters PK.
// Bytes of v above the count asked for are dropped.
void le(QByteArray &b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

QByteArray localHeader(const RawEntry &e)
{
    const bool deflated = !e.packed.isEmpty();
    const QByteArray &body = deflated ? e.packed : e.data;
    QByteArray h;
    le(h, 0x04034b50u, 4);
    // Version 20, no flags, method 8 for deflated or 0 for stored, time 0 and the date 0x21, which
    // is 1 January 1980. The fixed part comes to 30 bytes before the name.
    le(h, 20, 2), le(h, 0, 2), le(h, deflated ? 8 : 0, 2), le(h, 0, 2), le(h, 0x21, 2);
    le(h, e.crc >= 0 ? quint64(e.crc) : crcOf(e.data), 4);
    le(h, quint64(body.size()), 4);
    le(h, e.declared >= 0 ? quint64(e.declared) : quint64(e.data.size()), 4);
    le(h, quint64(e.name.size()), 2), le(h, 0, 2);
    return h + e.name;
}

// Local headers and data one after the other, then the directory. An entry
// whose `packed` is "@next" stores the bytes of every entry after it (their
// headers too): its data overlaps theirs.
QByteArray rawArchive(QList<RawEntry> entries)
{
    QList<QByteArray> locals(entries.size());
    // Last entry first: an "@next" entry takes in the finished local records of its successors, so
    // those must exist already.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].packed == "@next") {
            QByteArray rest;
            for (qsizetype j = i + 1; j < entries.size(); ++j)
                rest += locals[j];
            // Cleared so that the entry counts as stored, with the successors' bytes as its data.
            entries[i].packed.clear();
            entries[i].data = rest;
        }
        const RawEntry &e = entries[i];
        locals[i] = localHeader(e) + (e.packed.isEmpty() ? e.data : e.packed);
    }
    QByteArray out, directory;
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An overlapping entry's successors are inside its data already.
        if (i > 0 && entries[i - 1].data == locals.mid(i).join()) {
            // When entry a holds entry b, the header of a is 30 + 1 bytes, so b starts at 31
            // inside the data of a and is not written a second time.
            offsets << offsets[i - 1] + localHeader(entries[i - 1]).size();
        } else {
            offsets << out.size();
            out += locals[i];
        }
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray h = localHeader(entries[i]);
        le(directory, 0x02014b50u, 4);
        le(directory, 20, 2);
        // Bytes 4 to 29 of the local header, from the version needed to the extra length, stand in
        // the same order in a directory record. A false size or check sum therefore appears in
        // both places.
        directory += h.mid(4, 26);
        le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 4);
        le(directory, quint64(offsets[i]), 4);
        directory += entries[i].name;
    }
    // Taken before the directory is appended, as the end record states where the directory starts.
    const qsizetype cd = out.size();
    out += directory;
    le(out, 0x06054b50u, 4);
    le(out, 0, 2), le(out, 0, 2), le(out, quint64(entries.size()), 2), le(out, quint64(entries.size()), 2);
    le(out, quint64(directory.size()), 4), le(out, quint64(cd), 4), le(out, 0, 2);
    return out;
}

} // namespace

TEST(DocOpen, OpeningNeverChangesTheFile)
{
    ScopedLauncher launcher;
    ScopedScriptedMessages boxes;
    const QString file = hiddenGridWorkbook(test::freshDir());
    // Read before opening, so that the comparison covers the whole file, the hidden grid lines
    // included.
    const QByteArray saved = fx::fx_readFile(file);
    EXPECT_TRUE(excelopen(file));
    EXPECT_EQ(fx::fx_readFile(file), saved);
    ASSERT_EQ(launcher.fake.urls.size(), 1);
    EXPECT_EQ(launcher.fake.urls.at(0), QUrl::fromLocalFile(file));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(DocOpen, OtherKindsOpenAsTheyAre)
{
    ScopedLauncher launcher;
    ScopedScriptedMessages boxes;
    const QString dir = test::freshDir();
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/raw.csv"), "a,b\n1,2\n"));
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/letter.odt"), "doc"));
    EXPECT_TRUE(excelopen(dir + QStringLiteral("/raw.csv")));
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
        // Two conditions at once: the content is no workbook and the launcher declines. One box
        // results, not two.
        ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/a.xlsx"), "not a zip"));
        ScopedScriptedMessages boxes;
        EXPECT_FALSE(excelopen(dir + QStringLiteral("/a.xlsx")));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(fx::fx_readFile(dir + QStringLiteral("/a.xlsx")), QByteArray("not a zip"))
            << "an unreadable workbook is left alone";
    }
}

TEST(DocOpenZip, ReadsWhatZlibDeflates)
{
    QByteArray random(70000, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : random)
        c = char(gen.bounded(256));
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "<c r=\"A" + QByteArray::number(i) + "\" s=\"1\"><v>" + QByteArray::number(i * 7 % 113) + "</v></c>";
    // Level 0 makes zlib emit stored blocks, which hold at most 65535 bytes each, so the text of
    // more than 140000 bytes needs several of them. The run of one letter packs into long copies
    // that overlap their own source.
    const struct { const char *name; QByteArray data; int level; } cases[] = {
        {"one byte", QByteArray("x"), 6}, {"text", text, 9},
        {"text fast", text, 1}, {"stored", text, 0}, {"random", random, 6},
        {"runs", QByteArray(100000, 'a'), 9},
    };
    QList<RawEntry> entries;
    for (const auto &c : cases)
        entries << RawEntry{c.name, c.data, zlibDeflate(c.data, c.level)};
    QList<zip::Entry> out;
    QString error;
    ASSERT_TRUE(zip::readArchive(rawArchive(entries), &out, &error)) << error.toStdString();
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(out.at(qsizetype(i)).data, cases[i].data) << cases[i].name;
}

// Archives built to exhaust the reader: each is refused whole, quickly and
// without taking what it declares.
TEST(DocOpenZip, BombsAndOverlapsAreRefused)
{
    const qint64 mib = 1 << 20;
    const QByteArray zeros(65 * mib, '\0');
    const QByteArray packed = zlibDeflate(zeros, 9);   // 65 MiB in about 65 KiB
    // 60 MiB is within the limit for one entry, so the five together can be refused just for their
    // sum of 300 MiB.
    const QByteArray sixty = zeros.left(60 * mib);
    const QByteArray packedSixty = zlibDeflate(sixty, 9);
    const QByteArray small("<worksheet/>");
    QList<RawEntry> total;
    for (int i = 0; i < 5; ++i)   // 300 MiB in all
        total << RawEntry{"xl/sheet" + QByteArray::number(i), sixty, packedSixty};
    // The entry that declares 100 bytes also carries the check sum of 100 zeros, so a reader that
    // stopped there would find both in order; it has to notice that the stream goes on. 0xfffffff0
    // is 16 bytes short of 4 GiB.
    const struct {
        const char *name;
        QByteArray archive;
    } cases[] = {
        {"an entry over 64 MiB", rawArchive({{"a", zeros, packed}})},
        {"entries over 256 MiB together", rawArchive(total)},
        {"an entry that inflates beyond its size",
         rawArchive({{"a", zeros, packed, 100, qint64(crcOf(zeros.left(100)))}})},
        {"a size of 4 GiB declared", rawArchive({{"a", small, zlibDeflate(small, 9), 0xfffffff0ll}})},
        {"an entry whose data holds the next one", rawArchive({{"a", {}, "@next"}, {"b", small}})},
        {"a stored entry longer than the archive", rawArchive({{"a", small}}).replace(18, 4, "\xff\xff\x00\x00")},
    };
    for (const auto &c : cases) {
        QList<zip::Entry> out;
        QString error;
        EXPECT_FALSE(zip::readArchive(c.archive, &out, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
    // Just under the limits it reads.
    QList<zip::Entry> out;
    QString error;
    // The 60 MiB entry is accepted here beside a small one, which shows that the refusals above do
    // not come from its size or its packing.
    EXPECT_TRUE(zip::readArchive(rawArchive({{"a", sixty, packedSixty}, {"b", small}}), &out, &error))
        << error.toStdString();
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
    // Ten bytes into the run of z, so headers and sizes stay as they are. This needs the run to
    // stand uncompressed in the archive.
    damaged[archive.indexOf("zzzz") + 10] = 'y';
    EXPECT_FALSE(zip::readArchive(damaged, &out, &error)) << "the check sum finds a changed byte";
    // Cuts off the 22-byte end record and more, without which the directory cannot be located.
    EXPECT_FALSE(zip::readArchive(archive.left(archive.size() - 30), &out, &error));
    EXPECT_FALSE(zip::readArchive(QByteArray("PK"), &out, &error));
}
