// Repairs of table and memo file headers.
#include "output/tablerepair.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// A table header: type, stored count, header length, record length, one
// character field and the end of the field list, then the file padded to
// `size` bytes.
QString tableFile(const QString &dir, const QString &name, uchar type, quint32 count, int header, int record,
                  qint64 size)
{
    // Blanks fill the records, which marks them as not deleted in this format. size must cover at
    // least the 12 header bytes written below.
    QByteArray b(int(size), '\x20');
    // The field descriptor takes bytes 32 to 63 and the end mark byte 64, so a shorter file goes
    // without both.
    if (size >= 65) {
        b.replace(32, 11, QByteArray("NAME\0\0\0\0\0\0\0", 11));
        b[43] = 'C';
        // A record starts with its one-byte delete mark, which leaves record - 1 for the field; a
        // record length of 0 still gets a field of 1.
        b[48] = char(qMax(1, record - 1));
        b[64] = '\r';
    }
    b[0] = char(type);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((count >> (8 * i)) & 0xFF);
    // Lengths are stored low byte first: 296 is 0x0128 and is written as 28 01.
    b[8] = char(header & 0xFF);
    b[9] = char(header >> 8);
    b[10] = char(record & 0xFF);
    b[11] = char(record >> 8);
    const QString path = QDir(dir).filePath(name);
    EXPECT_TRUE(test::writeFile(path, b));
    return path;
}

QByteArray bytesAt(const QString &path, int at, int n) { return test::readFile(path).mid(at, n); }

} // namespace

TEST(TableRepair, UfixdbfCases)
{
    const QString dir = test::freshDir(QStringLiteral("ufix"));
    // 12 whole records and an end-of-file byte, the header saying 10.
    const QString pay = tableFile(dir, QStringLiteral("pay.dbf"), 0x30, 10, 296, 100, 1497);
    // The count comes from the file size: (1497 - 296) / 100 is 12, with one byte over. A repair
    // answers the type byte, here 0x30, and 0 means the header was already right.
    EXPECT_EQ(UFIXDBF(pay), 0x30);
    EXPECT_EQ(bytesAt(pay, 4, 4), QByteArray("\x0C\x00\x00\x00", 4));
    EXPECT_EQ(UFIXDBF(pay), 0) << "a second run finds it right";

    struct Case {
        const char *what;
        uchar type;
        int header, record;
        qint64 size;
        int result;
    };
    // The size is tested before the lengths, as the 64-byte file also has a header length past its
    // end and still answers -11. A type that is not accepted answers -12, impossible lengths -13.
    const Case cases[] = {
        {"64 bytes", 0x30, 296, 100, 64, -11},
        {"type 0x04", 0x04, 296, 100, 1497, -12},
        {"type 0x31 is accepted here", 0x31, 296, 100, 1497, 0x31},
        {"header of 64", 0x03, 64, 100, 1497, -13},
        {"header past the end", 0x03, 2000, 100, 1497, -13},
        {"record length 0", 0x30, 296, 0, 1497, -13},
    };
    for (const Case &c : cases) {
        const QString p = tableFile(dir, QStringLiteral("t.dbf"), c.type, 10, c.header, c.record, c.size);
        const QByteArray before = test::readFile(p);
        EXPECT_EQ(UFIXDBF(p), c.result) << c.what;
        if (c.result < 0) {
            EXPECT_EQ(test::readFile(p), before) << c.what << ": nothing written";
        }
    }
    EXPECT_EQ(UFIXDBF(QDir(dir).filePath(QStringLiteral("none.dbf"))), -2);

    // 70,000 records of 10 bytes after a header of 100.
    const QString big = tableFile(dir, QStringLiteral("big.dbf"), 0x03, 1, 100, 10, 100 + 700000);
    // 70,000 is 0x00011170, so the count needs its third byte; a result cut to 16 bits would give
    // 4,464.
    EXPECT_EQ(UFIXDBF(big), 3);
    EXPECT_EQ(bytesAt(big, 4, 4), QByteArray("\x70\x11\x01\x00", 4));
}

TEST(TableRepair, FixTableRepairsTypeAndCountWithBackupAndMessages)
{
    ScopedScriptedMessages boxes;
    const QString dir = test::freshDir(QStringLiteral("fixt"));
    const QString pay = tableFile(dir, QStringLiteral("pay.dbf"), 0x04, 10, 296, 100, 1497);
    const QByteArray original = test::readFile(pay);
    // Two repairs are counted: type 0x04 becomes 0x30 and the count goes from 10 to 12. UFIXDBF
    // refuses that same type with -12. The second argument asks for the .FIX copy, the third for
    // messages.
    EXPECT_EQ(FixTable(pay, 1, 0), 2);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "display 0 shows nothing";
    EXPECT_EQ(test::readFile(QDir(dir).filePath(QStringLiteral("pay.FIX"))), original) << "copy before any write";
    EXPECT_EQ(bytesAt(pay, 0, 1), QByteArray("\x30"));
    EXPECT_EQ(bytesAt(pay, 4, 4), QByteArray("\x0C\x00\x00\x00", 4));

    // Type byte only, with the messages.
    const QString typeOnly = tableFile(dir, QStringLiteral("t2.dbf"), 0x32, 12, 296, 100, 1497);
    EXPECT_EQ(FixTable(typeOnly, 0, 1), 1);
    EXPECT_EQ(bytesAt(typeOnly, 0, 1), QByteArray("\x30"));
    // Each entry is the kind letter followed by the text. The count was already 12, so its step
    // reports normal and the total is one.
    EXPECT_EQ(boxes.said(), (QStringList{QStringLiteral("D------開始檢查文件錯誤\r1、檢查文件類型字節"),
                                  QStringLiteral("D2、檢查表記錄數目     正常"),
                                  QStringLiteral("S共修覆    1個錯誤,修覆完成")}));
    boxes.clear();

    // Nothing to repair; an empty file is not longer than its header: count 0.
    const QString ok = tableFile(dir, QStringLiteral("ok.dbf"), 0x30, 12, 296, 100, 1497);
    EXPECT_EQ(FixTable(ok, 0, 1), 0);
    EXPECT_EQ(boxes.shown().last().message, u"檢查無誤,或無法修覆");
    const QString empty = tableFile(dir, QStringLiteral("e.dbf"), 0x30, 5, 296, 100, 296);
    // With 296 bytes the file is all header, so the stored 5 becomes 0.
    EXPECT_EQ(FixTable(empty), 1);
    EXPECT_EQ(bytesAt(empty, 4, 4), QByteArray(4, '\0'));

    // A record length of 0: the count is left alone, with a message.
    boxes.clear();
    // No count can be derived by dividing by 0, so 7 stays and the call reports no repair.
    const QString zero = tableFile(dir, QStringLiteral("z.dbf"), 0x30, 7, 296, 0, 1497);
    EXPECT_EQ(FixTable(zero, 0, 1), 0);
    EXPECT_EQ(bytesAt(zero, 4, 4), QByteArray("\x07\x00\x00\x00", 4));
    EXPECT_TRUE(boxes.shown()[1].message.contains(QStringLiteral("記錄長度為0")));

    // Cannot be opened.
    boxes.clear();
    EXPECT_EQ(FixTable(QDir(dir).filePath(QStringLiteral("none.dbf")), 0, 1), -2);
    EXPECT_EQ(boxes.shown().value(0).message, u"表格開啟確誤!");
}

// Files that are not table files are left as they are by both repairs, even
// when their first byte is a table type and their header fields look possible.
TEST(TableRepair, WhatIsNotATableFileIsNeverWritten)
{
    ScopedScriptedMessages boxes;
    const QString dir = test::freshDir(QStringLiteral("nottable"));
    QByteArray sheet, codes, noEnd;
    for (int i = 0; i < 3000; ++i)
        sheet += "Sheet1,a,b\n";
    // Both lengths read from this text are nonzero and fall inside its 33,000 bytes, so it takes
    // the missing field list to tell it from a table.
    for (int i = 0; i < 3000; ++i)
        codes += "0001,abc,1\n";   // '0' is the type byte 0x30; the header length reads 0x2C31
    noEnd = test::readFile(tableFile(dir, QStringLiteral("t.dbf"), 0x30, 10, 296, 100, 1497));
    noEnd[64] = ' ';   // the field list runs to the end of the header
    const struct {
        const char *name;
        QByteArray bytes;
        int ufix;
    } cases[] = {
        {"sheet.txt", sheet, -12},
        {"codes.csv", codes, -13},
        {"noend.dbf", noEnd, -13},
    };
    for (const auto &c : cases) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(test::writeFile(path, c.bytes));
        EXPECT_EQ(UFIXDBF(path), c.ufix) << c.name;
        boxes.clear();
        // Even with the copy asked for, the refusal comes before it, so the folder must end up
        // without a .FIX file.
        EXPECT_EQ(FixTable(path, 1, 1), -3) << c.name;
        EXPECT_EQ(test::readFile(path), c.bytes) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1) << c.name;
        EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("不是資料表檔,未作任何修改:") + path);
        EXPECT_EQ(FixTable(path), -3) << c.name;
        EXPECT_EQ(test::readFile(path), c.bytes) << c.name;
    }
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.FIX")}, QDir::Files), QStringList()) << "no copy of a refused file";
}

TEST(TableRepair, FixTableChooserAndTheInstallationsOwnDatabase)
{
    ScopedScriptedMessages boxes;
    const QString home = test::freshDir(QStringLiteral("fixhome"));
    ScopedRunEnv env{Installation(home)};
    QStringList asked;
    QString answer;
    // The chooser is kept globally and refers to locals of this test, so it is cleared at the end.
    setRepairFileChooser([&](const QString &title, const QString &name, const QString &open) {
        asked << title << name << open;
        return answer;
    });
    // An empty answer is a cancelled choice: -1 and no message.
    EXPECT_EQ(FixTable(), -1);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("選擇需要修復的表格"), QStringLiteral("表格名稱"), QStringLiteral("選定")}));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The live database and its neighbours are never touched.
    ASSERT_TRUE(QDir().mkpath(env.installation().dataDir()));
    const QString live = tableFile(env.installation().dataDir(), QStringLiteral("zq.db"), 0x53, 10, 296, 100, 1497);
    const QByteArray before = test::readFile(live);
    // Goes in through the chooser, so picking the live file by hand is covered too. FixTable
    // answers -2, its code for a file that cannot be opened, while the other two answer -5.
    answer = live;
    EXPECT_EQ(FixTable({}, 1, 1), -2);
    EXPECT_EQ(UFIXDBF(live), -5);
    EXPECT_EQ(UFIXFPT(live), -5);
    EXPECT_EQ(test::readFile(live), before);
    EXPECT_FALSE(QFile::exists(QDir(env.installation().dataDir()).filePath(QStringLiteral("zq.FIX"))));
    setRepairFileChooser({});
}

TEST(TableRepair, MemoHeaderAndByteConversions)
{
    const QString dir = test::freshDir(QStringLiteral("fpt"));
    // 65,600 bytes are 1,025 blocks of 64, so the next free block is 1025, or 0x0401. Unlike the
    // table header, this one is stored high byte first.
    QByteArray memo(65600, '\0');
    memo[3] = 8;      // a stale pointer
    memo[4] = 'x';    // reserved, written as zeros
    memo[7] = 64;     // block size 64
    const QString path = QDir(dir).filePath(QStringLiteral("pay.fpt"));
    ASSERT_TRUE(test::writeFile(path, memo));
    EXPECT_EQ(UFIXFPT(path), 0);
    EXPECT_EQ(bytesAt(path, 0, 8), QByteArray("\x00\x00\x04\x01\x00\x00\x00\x40", 8));
    EXPECT_EQ(UFIXFPT(QDir(dir).filePath(QStringLiteral("none.fpt"))), -2);

    EXPECT_EQ(Dec2Word(296), QByteArray("\x28\x01", 2));
    EXPECT_EQ(Word2Dec(QByteArray("\x28\x01", 2)), 296);
    // A single byte is taken as the low half.
    EXPECT_EQ(Word2Dec(QByteArray("\xFF", 1)), 255);
    EXPECT_EQ(UnMSBLSB(QByteArray("\x00\x00\x04\x01", 4)), 1025);
    EXPECT_EQ(ToMSBLSB(1025, 4), QByteArray("\x00\x00\x04\x01", 4));
    // A width of 0 still gives one byte, the low one of 0x1234.
    EXPECT_EQ(ToMSBLSB(0x1234, 0), QByteArray("\x34", 1));
}

TEST(TableRepair, ErrHandlerShowsTheFiveLines)
{
    ScopedScriptedMessages boxes;
    // The program is passed before the line number but shown after it.
    errHandler(1234, QStringLiteral("Variable not found"), QStringLiteral("x = y"), QStringLiteral("PAYRUN"), 17);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'D');
    EXPECT_EQ(boxes.shown()[0].message,
              QStringLiteral("Error number: 1234\rError message: Variable not found\rLine of code with error: x = y\r"
                             "Line number of error: 17\rProgram with error: PAYRUN"));
}
