/*
 * Repairs table and memo files in place by recomputing header fields from the file size. UFIXDBF()
 * and UFIXFPT() work silently and answer with codes, while FixTable() can ask for the file, keep a
 * copy and show messages. Files inside the installation's own data folder are refused by all
 * three, and the two table routines write nothing until notATable() has accepted the header. Table
 * headers store numbers low byte first, memo headers high byte first, hence the two sets of byte
 * helpers.
 */
#include "output/tablerepair.h"

#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace qevra::output {

namespace {

// Empty until setRepairFileChooser() sets one; FixTable() then falls back to the dialog.
RepairFileChooser g_chooser;

QString chooseWithDialog(const QString &title, const QString &nameLabel, const QString &openLabel)
{
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("* (*)"));
    dialog.setLabelText(QFileDialog::FileName, nameLabel);
    dialog.setLabelText(QFileDialog::Accept, openLabel);
    // Cancelling gives an empty path, which FixTable() answers with -1.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool acceptedByUfix(uchar t)
{
    switch (t) {
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x43:
    case 0x63: case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

// Narrower than UFIXDBF's list: 0x31 and 0x32 pass there, but FixTable() overwrites them with
// 0x30.
bool acceptedByFixTable(uchar t) { return t != 0x31 && t != 0x32 && acceptedByUfix(t); }

quint32 le32(const QByteArray &b, int at)
{
    // The casts to uchar keep a byte of 0x80 or more from spreading its sign into the higher bits.
    // Bytes 10 27 00 00 give 10000.
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
           | quint32(uchar(b[at + 3])) << 24;
}

QByteArray toLe32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The field list of a table header: 32-byte descriptors from offset 32,
// each with a name and a type letter, ended by 0x0D inside the header.
bool hasFieldList(const QByteArray &header)
{
    static const QByteArray types("CNFDLMGBPYTIVWQ0@+O");
    int pos = 32;
    for (; pos < header.size() && header.at(pos) != '\r'; pos += 32) {
        // The size test comes first so that reading the type letter at pos + 11 stays inside the
        // header.
        if (pos + 32 > header.size() || header.at(pos) == '\0' || !types.contains(header.at(pos + 11)))
            return false;
    }
    // Demands at least one field and an end mark that was really found. With two fields the
    // descriptors start at 32 and 64 and the mark is at 96.
    return pos > 32 && pos < header.size();
}

// Why `f` (open) is not a table file: 0 when it is one, else UFIXDBF's code
// (-11 too short, -13 no possible header). The type byte is judged by the caller.
int notATable(QFile &f, int *header, int *record)
{
    const qint64 size = f.size();
    if (size <= 64)
        return -11;
    // Reads from the start wherever the caller left the position, and leaves it moved, so callers
    // must seek before reading on.
    f.seek(0);
    const QByteArray h = f.read(32);
    if (h.size() < 32)
        return -11;
    *header = Word2Dec(QByteArrayView(h).sliced(8, 2));
    *record = Word2Dec(QByteArrayView(h).sliced(10, 2));
    // The smallest header is 32 bytes, one 32-byte descriptor and the end mark, 65 in all. A file
    // exactly as long as its header passes as an empty table.
    if (size < *header || *header <= 64)
        return -13;
    f.seek(0);
    return hasFieldList(f.read(*header)) ? 0 : -13;
}

// Inside the installation's data folder (its database and everything beside it).
bool ownDatabase(const QString &path)
{
    // Canonical paths resolve links and "..", so another spelling of the same place still matches.
    // They are empty for a path that does not exist.
    const QString data = QFileInfo(run().installation().dataDir()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (data.isEmpty() || file.isEmpty() || run().installation().home().isEmpty())
        return false;
    // The added slash keeps a neighbour such as "data2" from counting as inside "data".
    return file.startsWith(data + u'/');
}

// Opens for reading and writing; the negated error code on failure.
int openBoth(QFile &f)
{
    // Must come before the open, since ReadWrite would create a missing file.
    if (!QFileInfo::exists(f.fileName()))
        return -2;
    if (ownDatabase(f.fileName()))
        return -5;
    return f.open(QIODevice::ReadWrite) ? 0 : -5;
}

} // namespace

void setRepairFileChooser(RepairFileChooser chooser) { g_chooser = std::move(chooser); }

// Returns 0 when the stored count was already right, the type byte when it was corrected, and a
// negative code otherwise. No accepted type byte is 0, so the first two cannot be confused.
int UFIXDBF(const QString &path)
{
    QFile f(path);
    if (const int e = openBoth(f))
        return e;
    const qint64 size = f.size();
    if (size <= 64)
        return -11;
    const QByteArray h = f.read(32);
    if (h.size() < 32)
        return -11;
    const uchar type = uchar(h[0]);
    const quint32 stored = le32(h, 4);
    // Judged before the header's structure, so an unknown type gives -12 even if the rest is
    // unusable too.
    if (!acceptedByUfix(type))
        return -12;
    int header = 0, record = 0;
    if (const int e = notATable(f, &header, &record))
        return e;
    if (record == 0)
        return -13;
    // Whole records only: size 797, header 296 and record length 50 give 501 / 50 = 10, and the
    // odd byte, such as an end-of-file mark, is not counted.
    const quint32 right = quint32((size - header) / record);
    if (stored == right)
        return 0;
    if (!f.seek(4) || f.write(toLe32(right)) != 4 || !f.flush())
        return -5;
    return type;
}

int UFIXFPT(const QString &path)
{
    QFile f(path);
    if (const int e = openBoth(f))
        return e;
    const qint64 size = f.size();
    // Padding a short read to 8 bytes keeps the slices below in range.
    const QByteArray h = f.read(8).leftJustified(8, '\0');
    qint64 block = UnMSBLSB(QByteArrayView(h).sliced(6, 2));
    // A stored block size of 0 is counted as 1 to avoid dividing by zero; the stored bytes
    // themselves are written back unchanged.
    if (block == 0)
        block = 1;
    // The first four bytes become the next free block: 6400 bytes in blocks of 64 give 100, stored
    // as 00 00 00 64.
    const QByteArray out = ToMSBLSB(size / block, 4) + QByteArray(2, '\0') + h.mid(6, 2);
    if (!f.seek(0) || f.write(out) != 8 || !f.flush())
        return -5;
    return 0;
}

// Returns the number of repairs, 0 to 2, or -1 when no file was chosen, -2 when the file is
// refused or cannot be opened, and -3 when it is not a table. The messages depend on display
// alone; the repairs are the same without them.
int FixTable(const QString &given, int backup, int display)
{
    const bool show = display == 1;
    QString path = given.trimmed();
    if (path.isEmpty()) {
        const RepairFileChooser &choose = g_chooser ? g_chooser : RepairFileChooser(chooseWithDialog);
        const bool en = englishMode();
        path = choose(en ? QStringLiteral("Select need to fix table") : QStringLiteral("選擇需要修復的表格"),
                      en ? QStringLiteral("Table name") : QStringLiteral("表格名稱"),
                      en ? QStringLiteral("Select") : QStringLiteral("選定"));
        if (path.isEmpty())
            return -1;
    }
    if (ownDatabase(path)) {
        if (show)
            msgbox(QStringLiteral("W本系統的資料庫不可修復!"), QStringLiteral("WThe system's own database cannot be repaired!"));
        return -2;
    }
    QFile f(path);
    // The isFile() test also keeps ReadWrite from creating a file under a mistyped name.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadWrite)) {
        if (show)
            msgbox(QStringLiteral("W表格開啟確誤!"), QStringLiteral("WTable open error!"));
        return -2;
    }
    // What is not a table file is left as it is, whatever its first byte.
    int header = 0, record = 0;
    if (notATable(f, &header, &record) != 0) {
        if (show)
            msgbox(QStringLiteral("W不是資料表檔,未作任何修改:") + QDir::toNativeSeparators(path),
                   QStringLiteral("WNot a table file; nothing was changed: ") + QDir::toNativeSeparators(path));
        return -3;
    }
    f.seek(0);
    // The copy is taken before the first write, so it holds the header as it was found.
    if (backup == 1) {
        // Takes the last four characters as the extension: SALES.DBF becomes SALES.FIX.
        const QString copy = path.left(path.size() - 4) + QStringLiteral(".FIX");
        // QFile::copy() does not overwrite, so an older copy has to go first.
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
    if (show)
        msgbox(QStringLiteral("D------開始檢查文件錯誤\r1、檢查文件類型字節"),
               QStringLiteral("D------Start check the file error\r1、check file type"));
    int repairs = 0;
    const QByteArray h = f.read(32).leftJustified(32, '\0');
    if (!acceptedByFixTable(uchar(h[0]))) {
        f.seek(0);
        f.write(QByteArray(1, char(0x30)));
        ++repairs;
    }
    const qint64 size = f.size();
    const quint32 stored = le32(h, 4);
    // With a record length of 0 and data after the header there is nothing to divide by, so the
    // stored count stays as it is.
    if (record == 0 && size > header) {
        if (show)
            msgbox(QStringLiteral("W 2、記錄長度為0,無法檢查表記錄數目"),
                   QStringLiteral("W 2、The record length is 0; the number of table records cannot be checked"));
    } else {
        // An empty table gets 0 without dividing, which also covers a record length of 0.
        const quint32 right = size <= header ? 0 : quint32((size - header) / record);
        if (right != stored) {
            if (show)
                msgbox(QStringLiteral("D 2、檢查表記錄數目     錯誤！！已修復！"),
                       QStringLiteral("D 2、Check the number of table records     error！！fiexed！"));
            f.seek(4);
            f.write(toLe32(right));
            f.flush();
            ++repairs;
        } else if (show) {
            msgbox(QStringLiteral("D 2、檢查表記錄數目     正常"), QStringLiteral("D 2、Check the number of table records     normal"));
        }
    }
    f.close();
    if (show) {
        if (repairs == 0)
            msgbox(QStringLiteral("S檢查無誤,或無法修覆"), QStringLiteral("SCheck, or repair can not be covered"));
        else
            msgbox(QStringLiteral("S共修覆") + QString::number(repairs).rightJustified(5) + QStringLiteral("個錯誤,修覆完成"),
                   QStringLiteral("STotal fiexed") + QString::number(repairs).rightJustified(5)
                       + QStringLiteral("errors,revised cover is complete"));
    }
    return repairs;
}

void errHandler(int number, const QString &message, const QString &codeLine, const QString &program, int lineNumber)
{
    msgbox(QStringLiteral("DError number: ") + QString::number(number) + QStringLiteral("\rError message: ") + message
           + QStringLiteral("\rLine of code with error: ") + codeLine + QStringLiteral("\rLine number of error: ")
           + QString::number(lineNumber) + QStringLiteral("\rProgram with error: ") + program);
}

// Low byte first, and only the low 16 bits are kept: 296 gives 28 01.
QByteArray Dec2Word(int number)
{
    QByteArray b(2, '\0');
    b[0] = char(number & 0xFF);
    b[1] = char((number >> 8) & 0xFF);
    return b;
}

int Word2Dec(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    // The reverse of Dec2Word(): 28 01 gives 296. A single byte stands for itself.
    return int(uchar(bytes[0])) | (bytes.size() > 1 ? int(uchar(bytes[1])) << 8 : 0);
}

qint64 UnMSBLSB(QByteArrayView bytes)
{
    qint64 v = 0;
    // Each byte shifts the earlier ones up by 256, so 00 40 gives 64 and no bytes give 0.
    for (char c : bytes)
        v = v * 256 + uchar(c);
    return v;
}

QByteArray ToMSBLSB(qint64 number, int count)
{
    if (count < 1)
        count = 1;
    QByteArray b(count, '\0');
    // Filled from the last byte backwards; what does not fit is cut off at the top. 300 gives 01
    // 2C in two bytes but only 2C in one.
    for (int i = count - 1; i >= 0; --i) {
        b[i] = char(number & 0xFF);
        number >>= 8;
    }
    return b;
}

} // namespace qevra::output
