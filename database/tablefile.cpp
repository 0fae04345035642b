/*
 * Reads and writes DBF table files together with the memo file that holds their long text and
 * pictures. On the reading side, open checks the header, turns the field list into parallel lists
 * of fields, offsets and widths, and opens the memo file if a column needs it; rows are then
 * decoded one at a time from a shared record buffer. On the writing side the order is create,
 * append for the rows, then finish, which fills in the headers and puts both files in place.
 * Failures return false and leave a message in two languages in the object. The two free functions
 * at the end run a whole file through these classes.
 */
#include "database/tablefile.h"

#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace qevra::db {

namespace {

// Table file type bytes read here; the memo file kind follows from it.
enum class MemoKind { None, Fpt, Dbt3, Dbt4 };

// Gate on the first byte of the file. A value missing from this list makes openFile report that
// the file is not a table file, before any field is looked at.
bool acceptedType(unsigned char t)
{
    switch (t) {
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

// The result decides the suffix of the memo file, where its block size is stored and how an entry
// is framed. The type that finish writes, 0x30, falls to the default, so files written here are
// read back through the Fpt branch.
MemoKind memoKindOf(unsigned char t)
{
    switch (t) {
    case 0x83: return MemoKind::Dbt3;
    case 0x8B: case 0xCB: return MemoKind::Dbt4;
    default: return MemoKind::Fpt;
    }
}

constexpr unsigned char kTypeWritten = 0x30;   // the table type with I and G fields
constexpr unsigned char kCodePage950 = 0x78;   // code page mark of CP950
constexpr unsigned char kHasMemo = 0x02;       // table flag: a memo file belongs to it
constexpr int kBacklinkBytes = 263;            // after the field list, before the rows
constexpr int kMemoHeaderBytes = 512;
constexpr quint32 kMemoPicture = 0, kMemoText = 1;
constexpr char kEndOfFile = 0x1A;
// Memo and picture fields hold the block number as ten digits: the form that
// common office tools read, and that the binary four-byte form is read beside.
constexpr int kMemoPointerBytes = 10;

// Both kinds keep only a block number in the row; the content lies in the memo file.
bool isMemoType(FieldType t) { return t == FieldType::Memo || t == FieldType::General; }
// Bytes a field takes in a written row, which for memo types differs from f.width (4 in memory, 10
// on disk). The writer's create, append and finish all add up offsets with this function, so the
// record length, the row layout and the field list agree only while all three keep using it.
int storedWidth(const TableFileField &f) { return isMemoType(f.type) ? kMemoPointerBytes : f.width; }

QString plainNumber(const Decimal &d) { return d.toString(); }

// A value as the messages show it.
QString valueText(const QVariant &v)
{
    // Decimal is a custom type for QVariant, whose toString has no built-in conversion for it, so
    // it is unpacked first.
    if (v.userType() == qMetaTypeId<Decimal>())
        return plainNumber(v.value<Decimal>());
    return v.toString();
}

} // namespace

// Both texts are stored when the failure happens and the language is picked only here, so a change
// of mode also affects an error already recorded.
QString TableFileError::text() const { return englishMode() ? english : chinese; }

// Names go to lower case, the form the reader also gives its fields. Decimals are kept for numeric
// fields only and set to 0 for other types.
TableFileField TableFileField::fromSpec(const FieldSpec &spec)
{
    TableFileField f;
    f.name = QString::fromLatin1(spec.name).toLower();
    f.type = spec.type;
    f.width = spec.width;
    f.decimals = spec.type == FieldType::Numeric ? spec.decimals : 0;
    return f;
}

QList<TableFileField> tableFileFields(std::span<const FieldSpec> specs)
{
    QList<TableFileField> out;
    out.reserve(qsizetype(specs.size()));
    for (const FieldSpec &s : specs)
        out.append(TableFileField::fromSpec(s));
    return out;
}

// Compares a name as stored in a file, which may be cut, with a full field name. The prefix test
// applies only when the file name has exactly kTableFileNameBytes characters: a shorter one was
// never cut, so it must match in full. The arguments are therefore not interchangeable.
bool tableFileNameMatches(QStringView fileName, QStringView fieldName)
{
    if (fileName.compare(fieldName, Qt::CaseInsensitive) == 0)
        return true;
    return fileName.size() == kTableFileNameBytes && fieldName.size() > kTableFileNameBytes
        && fieldName.left(kTableFileNameBytes).compare(fileName, Qt::CaseInsensitive) == 0;
}

// Returns the position of the field or -1. A full match anywhere in the list wins over a cut one,
// hence two passes: with a single pass, an earlier field that matches only by its first characters
// could hide the exact one.
int findTableFileField(const QList<TableFileField> &fields, QStringView name)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    // The list may come from a file (names cut) or from a definition (names whole), so the match
    // is tried in both directions. The first hit is taken when several long names share the same
    // beginning.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (tableFileNameMatches(fields[i].name, name) || tableFileNameMatches(name, fields[i].name))
            return int(i);
    return -1;
}

// Adds the suffix only when the path has none and no file of that exact name exists. The
// upper-case suffix is chosen only if that file is there and the lower-case one is not; for a new
// file the result ends in ".dbf".
QString tableFilePath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.suffix().isEmpty() || info.exists())
        return path;
    if (QFileInfo::exists(path + QStringLiteral(".DBF")) && !QFileInfo::exists(path + QStringLiteral(".dbf")))
        return path + QStringLiteral(".DBF");
    return path + QStringLiteral(".dbf");
}

namespace {
// The file beside a table file with the same base name and another suffix,
// found without regard to letter case; when there is none, the name in the
// letter case of the table file's suffix.
QString besideFile(const QString &tablePath, const QString &suffix)
{
    const QFileInfo info(tablePath);
    // completeBaseName drops only the last suffix, so "a.b.dbf" gives "a.b" and its memo file is
    // "a.b.fpt".
    const QString base = info.completeBaseName();
    const QString own = info.suffix();
    const bool upper = !own.isEmpty() && own == own.toUpper();
    const QString wanted = base + u'.' + (upper ? suffix.toUpper() : suffix.toLower());
    const QDir dir = info.absoluteDir();
    if (QFileInfo::exists(dir.filePath(wanted)))
        return dir.filePath(wanted);
    // Reached only if the expected spelling is missing. On a file system that tells letter case
    // apart, this finds "Orders.FPT" beside "orders.dbf"; the writer gets its memo path the same
    // way and so replaces that file instead of adding a second one.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(wanted);
}
} // namespace

QString memoFilePath(const QString &tablePath) { return besideFile(tablePath, QStringLiteral("fpt")); }

// Gives a value of the field's own type and not an invalid QVariant, so callers can rely on the
// type of the result. A numeric zero carries the scale of the field.
QVariant emptyTableFileValue(const TableFileField &field)
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo: return QString();
    case FieldType::Numeric: return QVariant::fromValue(Decimal().withScale(field.decimals));
    case FieldType::Date: return QDate();
    case FieldType::Logical: return false;
    case FieldType::Integer: return 0;
    case FieldType::General: return QByteArray();
    }
    return {};
}

// ---------------------------------------------------------------------------
// Reader

struct TableFileReader::Memo {
    QFile file;
    MemoKind kind = MemoKind::None;
    // Bytes per block, taken from the memo header or fixed by the kind. The position of an entry
    // is its block number times this value, so openFile refuses a memo file where it stays 0.
    qint64 blockSize = 0;
    qint64 size = 0;
};

TableFileReader::TableFileReader() = default;
// Defined after Memo because destroying m_memo needs the complete type.
TableFileReader::~TableFileReader() = default;

bool TableFileReader::isOpen() const { return m_file.isOpen(); }

// Returns the reader to its unopened state but leaves m_error alone, which lets open clean up
// after a failure and still report it. With m_rowCount at 0, next and read then return false.
void TableFileReader::close()
{
    m_file.close();
    m_memo.reset();
    m_fields.clear();
    m_offsets.clear();
    m_widths.clear();
    m_rowCount = m_next = 0;
}

// Always returns false so that callers can record the message and leave in one statement.
bool TableFileReader::fail(const QString &chinese, const QString &english)
{
    m_error = {chinese, english};
    return false;
}

// Wraps openFile so that a failure at any step leaves no half-read field list or open file behind.
// The close at the start matters too: openFile appends to the field lists and expects them to be
// empty.
bool TableFileReader::open(const QString &path)
{
    close();
    m_error = {};
    if (openFile(path))
        return true;
    close();
    return false;
}

bool TableFileReader::openFile(const QString &path)
{
    m_path = tableFilePath(path);
    const QString shown = QDir::toNativeSeparators(m_path);
    const auto damaged = [&] {
        m_file.close();
        return fail(QStringLiteral("資料檔表頭損壞或不是資料表檔: ") + shown,
                    QStringLiteral("Not a table file, or its header is damaged: ") + shown);
    };
    if (!QFileInfo::exists(m_path))
        return fail(QStringLiteral("找不到資料檔: ") + shown, QStringLiteral("Table file not found: ") + shown);
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("資料檔無法開啟: ") + shown,
                    QStringLiteral("Cannot open the table file: ") + shown);
    const qint64 size = m_file.size();
    if (size < 32)
        return damaged();
    const QByteArray head = m_file.read(32);
    if (head.size() != 32)
        return damaged();
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    m_type = h[0];
    const quint32 count = qFromLittleEndian<quint32>(h + 4);
    m_headerLength = qFromLittleEndian<quint16>(h + 8);
    m_recordLength = qFromLittleEndian<quint16>(h + 10);
    m_codePage = h[29];
    // The smallest useful header is 32 bytes of fixed part, 32 for one field and 1 for the end
    // mark, 65 in all, so 64 or less cannot be right. A row needs the deletion mark and at least
    // one byte of data, hence the minimum of 2.
    if (!acceptedType(m_type) || m_headerLength <= 64 || m_headerLength > size || m_recordLength < 2)
        return damaged();

    // The header is read again from the start, so that positions in the buffer equal positions in
    // the file and the first field entry is at 32.
    m_file.seek(0);
    const QByteArray header = m_file.read(m_headerLength);
    if (header.size() != m_headerLength)
        return damaged();
    // Byte 0 of a row is the deletion mark, so the first field starts at 1.
    int offset = 1;
    bool anyMemo = false;
    int pos = 32;
    for (;; pos += 32) {
        // The three checks must stay in this order: first that pos is inside the header, then the
        // end mark, which takes a single byte, and only then that a full 32-byte entry fits.
        if (pos >= m_headerLength)
            return damaged(); // no end mark of the field list
        if (header.at(pos) == '\r')
            break;
        if (pos + 32 > m_headerLength)
            return damaged();
        const char *d = header.constData() + pos;
        // The name takes up to 11 bytes and ends early at a zero byte; a name that fills all 11
        // has no terminator, so the length has to be bounded.
        const int nameLen = int(qstrnlen(d, 11));
        const QString name = cp950::decode(QByteArrayView(d, nameLen)).trimmed().toLower();
        const char type = d[11];
        const int width = uchar(d[16]);
        const int decimals = uchar(d[17]);
        const uchar flags = uchar(d[18]);
        if (name.isEmpty() || width == 0)
            return damaged();
        // System columns are not shown to callers, but their bytes are still in each row, so the
        // offset below moves on for them as well. Because of this, an index into m_fields is not
        // the column number in the file.
        const bool system = (flags & 0x01) != 0 || type == '0';
        if (!system) {
            TableFileField f;
            f.name = name;
            f.width = width;
            // The width on disk is kept apart from f.width: a memo field is given width 4 below
            // whatever it takes in the file, and decodeRow needs the real 4 or 10 to know how the
            // block number is written.
            int stored = width;
            bool ok = true;
            switch (type) {
            case 'C': f.type = FieldType::Character; break;
            case 'N':
            case 'F':
                f.type = FieldType::Numeric;
                f.decimals = decimals;
                ok = width <= 20 && decimals < width;
                break;
            case 'D': f.type = FieldType::Date; ok = width == 8; break;
            case 'L': f.type = FieldType::Logical; ok = width == 1; break;
            case 'I': f.type = FieldType::Integer; ok = width == 4; break;
            case 'M':
            case 'G':
                f.type = type == 'M' ? FieldType::Memo : FieldType::General;
                ok = width == 4 || width == 10;
                f.width = 4;
                anyMemo = true;
                break;
            default: {
                const QString t = QString::fromLatin1(&type, 1);
                m_file.close();
                return fail(QStringLiteral("資料檔 %1 的欄位 %2 型態 %3 無法讀取").arg(shown, name, t),
                            QStringLiteral("Field %2 of the table file %1 has the type %3, which cannot be read")
                                .arg(shown, name, t));
            }
            }
            if (!ok)
                return damaged();
            m_fields.append(f);
            m_offsets.append(offset);
            m_widths.append(stored);
        }
        offset += width;
    }
    // The widths must fill the row exactly. Fields of 10 and 5 bytes need a record length of 1 +
    // 10 + 5 = 16; any other value would shift the columns or the rows. A file with system columns
    // alone is refused too.
    if (offset != m_recordLength || m_fields.isEmpty())
        return damaged();

    // Integer division drops an incomplete tail, such as the end mark. With a header of 360, rows
    // of 12 and a file of 385 bytes, 25 / 12 gives 2 whole rows.
    const qint64 whole = (size - m_headerLength) / m_recordLength;
    // Only a shortage is an error. When the file holds more rows than the header counts, the
    // header decides and the rest is not read. This check also bounds the row count by the real
    // file size, which readTableFile relies on when it reserves memory.
    if (qint64(count) > whole) {
        m_file.close();
        return fail(QStringLiteral("資料檔不完整(表頭記載 %1 筆, 檔案只有 %2 筆): %3").arg(count).arg(whole).arg(shown),
                    QStringLiteral("The table file is truncated (its header counts %1 rows, the file holds %2): %3")
                        .arg(count)
                        .arg(whole)
                        .arg(shown));
    }
    m_rowCount = count;

    // The memo file is required only if a visible memo or picture field exists. A table without
    // one opens even if its type byte belongs to a memo kind.
    if (anyMemo) {
        auto memo = std::make_unique<Memo>();
        memo->kind = memoKindOf(m_type);
        const QString memoPath = memo->kind == MemoKind::Fpt ? memoFilePath(m_path) : besideFile(m_path, QStringLiteral("dbt"));
        const QString memoShown = QDir::toNativeSeparators(memoPath);
        memo->file.setFileName(memoPath);
        if (!QFileInfo::exists(memoPath) || !memo->file.open(QIODevice::ReadOnly)) {
            m_file.close();
            return fail(QStringLiteral("找不到備註檔或無法開啟: ") + memoShown,
                        QStringLiteral("The memo file is missing or cannot be opened: ") + memoShown);
        }
        memo->size = memo->file.size();
        const QByteArray mh = memo->file.read(kMemoHeaderBytes);
        const auto *m = reinterpret_cast<const uchar *>(mh.constData());
        // The block size is big-endian at byte 6 in one kind, little-endian at byte 20 in another
        // and fixed at 512 in the third. A header too short to hold it leaves 0, which is reported
        // as damage.
        if (memo->kind == MemoKind::Fpt && mh.size() >= 8)
            memo->blockSize = qFromBigEndian<quint16>(m + 6);
        else if (memo->kind == MemoKind::Dbt3)
            memo->blockSize = 512;
        else if (memo->kind == MemoKind::Dbt4 && mh.size() >= 22)
            memo->blockSize = qFromLittleEndian<quint16>(m + 20);
        if (memo->blockSize <= 0) {
            m_file.close();
            return fail(QStringLiteral("備註檔表頭損壞: ") + memoShown,
                        QStringLiteral("The header of the memo file is damaged: ") + memoShown);
        }
        m_memo = std::move(memo);
    }
    m_record.resize(m_recordLength);
    m_next = 0;
    return true;
}

// False means either the end of the rows or a failure; the caller tells them apart by looking at
// error() afterwards, as readTableFile does. The error stays set until the next open.
bool TableFileReader::next(TableFileRow *row)
{
    if (m_next >= m_rowCount)
        return false;
    return read(m_next++, row);
}

// Direct access by zero-based index. It also moves the position of next to the following row, so
// the two can be mixed. An index out of range returns false without setting an error.
bool TableFileReader::read(qint64 index, TableFileRow *row)
{
    if (!m_file.isOpen() || index < 0 || index >= m_rowCount)
        return false;
    const qint64 at = m_headerLength + index * m_recordLength;
    // The seek is skipped when the file already stands at the row, which is the normal case when
    // reading in sequence.
    if ((m_file.pos() != at && !m_file.seek(at)) || m_file.read(m_record.data(), m_recordLength) != m_recordLength) {
        const QString shown = QDir::toNativeSeparators(m_path);
        return fail(QStringLiteral("資料檔讀取失敗: ") + shown, QStringLiteral("Cannot read the table file: ") + shown);
    }
    m_next = index + 1;
    return decodeRow(m_record.constData(), index, row);
}

// Fills row from one raw record. The caller's row is reused and values are replaced one by one, so
// after a failure it holds a mix of new and earlier values and must not be used.
bool TableFileReader::decodeRow(const char *record, qint64 index, TableFileRow *row)
{
    row->deleted = record[0] == '*';
    row->values.resize(m_fields.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const TableFileField &f = m_fields[i];
        const char *p = record + m_offsets[i];
        const int width = m_widths[i];
        QVariant &value = row->values[i];
        int n = width;
        const auto badValue = [&](const QString &kindZh, const QString &kindEn) {
            const QString shown = QDir::toNativeSeparators(m_path);
            const QString text = QString::fromLatin1(p, width).trimmed();
            // Messages count rows from 1, while index counts from 0.
            return fail(QStringLiteral("資料檔 %1 第 %2 筆欄位 %3 的%4無法辨識: %5")
                            .arg(shown).arg(index + 1).arg(f.name, kindZh, text),
                        QStringLiteral("Row %2 of the table file %1: field %3 is not a valid %4: %5")
                            .arg(shown).arg(index + 1).arg(f.name, kindEn, text));
        };
        switch (f.type) {
        case FieldType::Character:
            // Zero bytes are treated as padding like blanks. Only the end is trimmed; leading
            // blanks belong to the text.
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
                --n;
            value = cp950::decode(QByteArrayView(p, n));
            break;
        case FieldType::Numeric: {
            int s = 0;
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
                --n;
            while (s < n && (p[s] == ' ' || p[s] == '\0'))
                ++s;
            bool ok = true;
            // A field of nothing but padding reads as zero and not as an error, so a blank number
            // cannot be told from 0 afterwards.
            const Decimal d = s == n ? Decimal() : Decimal::fromString(QString::fromLatin1(p + s, n - s), &ok);
            if (!ok)
                return badValue(QStringLiteral("數值"), QStringLiteral("number"));
            value = QVariant::fromValue(d.withScale(f.decimals));
            break;
        }
        case FieldType::Date: {
            const QByteArrayView text(p, 8);
            // Blanks, eight zeros and a leading zero byte all stand for no date and give a null
            // QDate. Anything else has to be a real date.
            if (text.trimmed().isEmpty() || text == "00000000" || text.front() == '\0') {
                value = QDate();
                break;
            }
            int parts[3] = {0, 0, 0};
            bool digits = true;
            for (int k = 0; k < 8; ++k) {
                digits = digits && p[k] >= '0' && p[k] <= '9';
                // Digits 0 to 3 build the year, 4 and 5 the month, 6 and 7 the day: "20240229"
                // gives 2024, 2, 29 and passes, while "20230229" has no such day and is reported.
                int &part = parts[k < 4 ? 0 : (k < 6 ? 1 : 2)];
                part = part * 10 + (p[k] - '0');
            }
            const QDate d = digits ? QDate(parts[0], parts[1], parts[2]) : QDate();
            if (!d.isValid())
                return badValue(QStringLiteral("日期"), QStringLiteral("date"));
            value = d;
            break;
        }
        case FieldType::Logical:
            // Every other byte, a blank or "?" included, reads as false, so a value never filled
            // in looks the same as false.
            value = p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y';
            break;
        case FieldType::Integer:
            value = qFromLittleEndian<qint32>(p);
            break;
        case FieldType::Memo:
        case FieldType::General: {
            qint64 block = 0;
            // Four bytes hold the block number in binary, ten hold it as text. Blank text means
            // block 0, that is, no content.
            if (width == 4) {
                block = qFromLittleEndian<quint32>(p);
            } else {
                const QByteArray digits = QByteArray(p, width).trimmed();
                bool ok = true;
                block = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
                if (!ok || block < 0)
                    return badValue(QStringLiteral("備註位置"), QStringLiteral("memo block"));
            }
            if (!readMemo(block, f, index, &value))
                return false;
            break;
        }
        }
    }
    return true;
}

// Fetches one memo entry. Block 0 is where the file's own header lies, so it can serve as the mark
// for "empty" and gives a null string or null byte array without touching the file.
bool TableFileReader::readMemo(qint64 block, const TableFileField &field, qint64 rowIndex, QVariant *value)
{
    const bool text = field.type == FieldType::Memo;
    if (block == 0 || !m_memo) {
        *value = text ? QVariant(QString()) : QVariant(QByteArray());
        return true;
    }
    Memo &m = *m_memo;
    const qint64 at = block * m.blockSize;
    const auto damaged = [&] {
        const QString shown = QDir::toNativeSeparators(m.file.fileName());
        return fail(QStringLiteral("備註檔損壞(第 %1 筆, 欄位 %2): %3").arg(rowIndex + 1).arg(field.name, shown),
                    QStringLiteral("The memo file is damaged (row %1, field %2): %3")
                        .arg(rowIndex + 1)
                        .arg(field.name, shown));
    };
    if (at < 0 || at >= m.size || !m.file.seek(at))
        return damaged();
    QByteArray data;
    switch (m.kind) {
    case MemoKind::Fpt: {
        const QByteArray head = m.file.read(8);
        if (head.size() != 8)
            return damaged();
        const quint32 length = qFromBigEndian<quint32>(head.constData() + 4);
        // The stored length is checked against the file size before reading, so a damaged length
        // is reported instead of causing a huge read. Here it counts the content only, without the
        // 8 bytes in front.
        if (at + 8 + qint64(length) > m.size)
            return damaged();
        data = m.file.read(length);
        break;
    }
    case MemoKind::Dbt4: {
        const QByteArray head = m.file.read(8);
        if (head.size() != 8 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xFF)
            return damaged();
        const quint32 length = qFromLittleEndian<quint32>(head.constData() + 4);
        // In this kind the length includes the 8 leading bytes: a stored 20 means 12 bytes of
        // content. A value under 8 would make the subtraction below wrap around, as the type is
        // unsigned.
        if (length < 8 || at + qint64(length) > m.size)
            return damaged();
        data = m.file.read(length - 8);
        break;
    }
    case MemoKind::Dbt3:
        // This kind stores no length. The content runs over as many 512-byte blocks as needed up
        // to the end mark, or to the end of the file if there is none.
        for (;;) {
            const QByteArray chunk = m.file.read(512);
            if (chunk.isEmpty())
                break;
            const qsizetype end = chunk.indexOf(kEndOfFile);
            if (end >= 0) {
                data += chunk.left(end);
                break;
            }
            data += chunk;
        }
        break;
    case MemoKind::None: break;
    }
    *value = text ? QVariant(cp950::decode(data)) : QVariant(data);
    return true;
}

// ---------------------------------------------------------------------------
// Writer

TableFileWriter::TableFileWriter() = default;
// A writer that goes away without a successful finish discards its output, and files already at
// the target paths stay as they were.
TableFileWriter::~TableFileWriter() { cancel(); }

bool TableFileWriter::fail(const QString &chinese, const QString &english)
{
    m_error = {chinese, english};
    return false;
}

// QSaveFile writes to a temporary file until commit, so dropping both objects leaves the targets
// untouched. m_error is kept, and calling this with nothing open does no harm.
void TableFileWriter::cancel()
{
    if (m_file)
        m_file->cancelWriting();
    if (m_memoFile)
        m_memoFile->cancelWriting();
    m_file.reset();
    m_memoFile.reset();
}

// Checks and normalizes all fields before any file is opened, so a bad definition leaves nothing
// on disk. m_file is then still null, and append and finish refuse to work.
bool TableFileWriter::create(const QString &path, const QList<TableFileField> &fields)
{
    cancel();
    m_error = {};
    m_path = tableFilePath(path);
    m_rowCount = 0;
    m_fields.clear();
    const QString shown = QDir::toNativeSeparators(m_path);
    const auto badField = [&](const QString &name, const QString &zh, const QString &en) {
        return fail(QStringLiteral("資料檔 %1 的欄位 %2 %3").arg(shown, name, zh),
                    QStringLiteral("Table file %1, field %2: %3").arg(shown, name, en));
    };
    if (fields.isEmpty() || fields.size() > 255)
        return fail(QStringLiteral("資料檔的欄位數必須在 1 到 255 之間: ") + shown,
                    QStringLiteral("A table file holds 1 to 255 fields: ") + shown);
    bool anyMemo = false;
    int recordLength = 1;
    for (const TableFileField &in : fields) {
        TableFileField f = in;
        f.name = in.name.trimmed().toLower();
        bool nameOk = !f.name.isEmpty() && f.name.at(0).isLetter();
        for (const QChar c : f.name)
            nameOk = nameOk && c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_');
        if (!nameOk)
            return badField(in.name, QStringLiteral("名稱不合法"), QStringLiteral("the name is not valid"));
        // Cut before the comparison below, since the cut name is what the file will hold: two long
        // names that differ only after kTableFileNameBytes characters count as duplicates.
        f.name.truncate(kTableFileNameBytes);
        for (const TableFileField &g : std::as_const(m_fields))
            if (g.name == f.name)
                return badField(in.name, QStringLiteral("名稱重複"), QStringLiteral("the name appears twice"));
        switch (f.type) {
        case FieldType::Character:
            if (f.width < 1 || f.width > 254)
                return badField(in.name, QStringLiteral("寬度必須在 1 到 254 之間"),
                                QStringLiteral("the width must be 1 to 254"));
            f.decimals = 0;
            break;
        case FieldType::Numeric:
            // With decimals, two places are kept for the point and one digit before it: width 5
            // allows up to 3 decimals, as in "1.234". A sign needs a further place, which is
            // checked per value in encodeValue.
            if (f.width < 1 || f.width > 20 || f.decimals < 0 || f.decimals > 15
                || (f.decimals > 0 && f.decimals > f.width - 2))
                return badField(in.name, QStringLiteral("寬度或小數位數不合法"),
                                QStringLiteral("the width or the decimals are not valid"));
            break;
        case FieldType::Date: f.width = 8; f.decimals = 0; break;
        case FieldType::Logical: f.width = 1; f.decimals = 0; break;
        case FieldType::Integer: f.width = 4; f.decimals = 0; break;
        case FieldType::Memo:
        case FieldType::General:
            f.width = 4;
            f.decimals = 0;
            anyMemo = true;
            break;
        }
        recordLength += storedWidth(f);
        m_fields.append(f);
    }
    // The header has only 16 bits for the record length, so it must stay below 65536.
    if (recordLength > 65500)
        return fail(QStringLiteral("資料檔的記錄太長: ") + shown, QStringLiteral("The rows are too long: ") + shown);
    m_recordLength = recordLength;
    // For two fields this is 32 + 64 + 1 + 263 = 360. Even 255 fields give 8456, well within the
    // 16 bits the header has for it.
    m_headerLength = 32 + 32 * int(m_fields.size()) + 1 + kBacklinkBytes;
    m_record = QByteArray(m_recordLength, ' ');

    const auto cannotWrite = [&](const QString &file) {
        const QString s = QDir::toNativeSeparators(file);
        cancel();
        return fail(QStringLiteral("檔案無法寫入: ") + s, QStringLiteral("Cannot write the file: ") + s);
    };
    m_file = std::make_unique<QSaveFile>(m_path);
    // Zeros hold the place of the header, because the number of rows is known only in finish,
    // which returns to the start and overwrites them.
    if (!m_file->open(QIODevice::WriteOnly) || m_file->write(QByteArray(m_headerLength, '\0')) != m_headerLength)
        return cannotWrite(m_path);
    if (anyMemo) {
        const QString memoPath = memoFilePath(m_path);
        m_memoFile = std::make_unique<QSaveFile>(memoPath);
        if (!m_memoFile->open(QIODevice::WriteOnly)
            || m_memoFile->write(QByteArray(kMemoHeaderBytes, '\0')) != kMemoHeaderBytes)
            return cannotWrite(memoPath);
        // The first block after the space kept for the header, so no entry can get block 0, the
        // mark for empty content.
        m_nextBlock = kMemoHeaderBytes / kMemoBlockSize;
    }
    return true;
}

// Adds one entry at the end of the memo file and returns its block number. It needs m_memoFile,
// which create opens only when a memo or picture field is present.
bool TableFileWriter::writeMemo(const QByteArray &data, int kind, quint32 *block)
{
    if (data.isEmpty()) {
        *block = 0;
        return true;
    }
    const qint64 used = 8 + qint64(data.size());
    // Rounds up to whole blocks. Were a block 64 bytes, 100 bytes of content plus 8 in front would
    // use 108, so 2 blocks with 20 bytes of filling. The filling keeps the end of the file at
    // m_nextBlock times the block size; without it the next block number would point to the wrong
    // place.
    const qint64 blocks = (used + kMemoBlockSize - 1) / kMemoBlockSize;
    if (qint64(m_nextBlock) + blocks > qint64(0xFFFFFFFFu))
        return fail(QStringLiteral("備註檔太大: ") + QDir::toNativeSeparators(m_memoFile->fileName()),
                    QStringLiteral("The memo file is too large: ") + QDir::toNativeSeparators(m_memoFile->fileName()));
    uchar head[8];
    qToBigEndian<quint32>(quint32(kind), head);
    qToBigEndian<quint32>(quint32(data.size()), head + 4);
    QByteArray chunk;
    chunk.reserve(blocks * kMemoBlockSize);
    chunk.append(reinterpret_cast<const char *>(head), 8);
    chunk.append(data);
    chunk.append(QByteArray(blocks * kMemoBlockSize - used, '\0'));
    if (m_memoFile->write(chunk) != chunk.size())
        return fail(QStringLiteral("檔案無法寫入: ") + QDir::toNativeSeparators(m_memoFile->fileName()),
                    QStringLiteral("Cannot write the file: ") + QDir::toNativeSeparators(m_memoFile->fileName()));
    *block = m_nextBlock;
    m_nextBlock += quint32(blocks);
    return true;
}

// Writes exactly storedWidth(f) bytes at out, with no terminator. Invalid and null values become
// the empty form of the type: blanks, zero, F, or no memo block.
bool TableFileWriter::encodeValue(const TableFileField &f, const QVariant &value, char *out)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const auto bad = [&](const QString &zh, const QString &en) {
        return fail(QStringLiteral("資料檔 %1 第 %2 筆欄位 %3 %4").arg(shown).arg(m_rowCount + 1).arg(f.name, zh),
                    QStringLiteral("Table file %1, row %2, field %3: %4").arg(shown).arg(m_rowCount + 1).arg(f.name, en));
    };
    const bool empty = !value.isValid() || value.isNull();
    switch (f.type) {
    case FieldType::Character: {
        QString text;
        if (!empty)
            text = valueText(value);
        QByteArray bytes = cp950::encode(cp950::padRight(text, f.width));
        // Makes the result exactly f.width bytes by filling or cutting, so the copy below can
        // neither read past the end nor leave bytes of the row before.
        bytes = bytes.leftJustified(f.width, ' ', true);
        std::memcpy(out, bytes.constData(), size_t(f.width));
        return true;
    }
    case FieldType::Numeric: {
        bool ok = true;
        const Decimal d = empty ? Decimal() : Decimal::fromVariant(value, &ok);
        if (!ok)
            return bad(QStringLiteral("不是數值: ") + valueText(value),
                       QStringLiteral("not a number: ") + valueText(value));
        QString text = d.round(f.decimals).toString(f.decimals);
        // A number one character too long may still fit without the zero before the point: -0.5 in
        // a field of width 3 with 1 decimal is "-0.5", 4 characters, and is stored as "-.5". What
        // is still too long is refused, never cut, since cutting would change the number.
        if (text.size() > f.width && f.decimals > 0) {
            if (text.startsWith(QLatin1String("0.")))
                text.remove(0, 1);
            else if (text.startsWith(QLatin1String("-0.")))
                text.remove(1, 1);
        }
        if (text.size() > f.width)
            return bad(QStringLiteral("的數值 %1 超過欄位寬度 %2").arg(text).arg(f.width),
                       QStringLiteral("the value %1 does not fit the width %2").arg(text).arg(f.width));
        const QByteArray bytes = text.toLatin1().rightJustified(f.width, ' ');
        std::memcpy(out, bytes.constData(), size_t(f.width));
        return true;
    }
    case FieldType::Date: {
        QDate d;
        if (!empty) {
            if (value.typeId() == QMetaType::QDate)
                d = value.toDate();
            else if (value.typeId() == QMetaType::QDateTime)
                d = value.toDateTime().date();
            else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
                const QString t = value.toString().trimmed();
                if (!t.isEmpty()) {
                    // Text may be eight digits or an ISO date; blank text is an empty date.
                    // Numbers and other types are refused, as there is no agreed reading of them
                    // as a date.
                    d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
                    if (!d.isValid())
                        d = QDate::fromString(t, Qt::ISODate);
                    if (!d.isValid())
                        return bad(QStringLiteral("不是日期: ") + t, QStringLiteral("not a date: ") + t);
                }
            } else {
                return bad(QStringLiteral("不是日期: ") + valueText(value),
                           QStringLiteral("not a date: ") + valueText(value));
            }
        }
        // QDate accepts years outside this range, but the field has only four digits for the year.
        if (d.isValid() && (d.year() < 1 || d.year() > 9999))
            return bad(QStringLiteral("日期超出範圍"), QStringLiteral("the date is out of range"));
        const QByteArray bytes = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
        std::memcpy(out, bytes.constData(), 8);
        return true;
    }
    case FieldType::Logical: {
        bool on = false;
        if (!empty) {
            if (value.typeId() == QMetaType::QString) {
                // QVariant would turn any text other than empty, "0" and "false" into true, so "F"
                // or ".F." would come out wrong. Text is therefore compared with the accepted
                // forms of true, and everything else is false.
                const QString t = value.toString().trimmed().toUpper();
                on = t == QLatin1String("T") || t == QLatin1String(".T.") || t == QLatin1String("Y")
                    || t == QLatin1String("TRUE") || t == QLatin1String("1");
            } else {
                on = value.toBool();
            }
        }
        out[0] = on ? 'T' : 'F';
        return true;
    }
    case FieldType::Integer: {
        qint64 n = 0;
        if (!empty) {
            bool ok = true;
            const Decimal d = Decimal::fromVariant(value, &ok);
            const Decimal r = d.round(0);
            // A fraction is refused and not rounded: 3.0 is stored as 3, 3.5 is an error. The
            // range is checked before the conversion, because the cast to 32 bits would drop the
            // upper bits unnoticed.
            if (!ok || r != d)
                return bad(QStringLiteral("不是整數: ") + valueText(value),
                           QStringLiteral("not a whole number: ") + valueText(value));
            if (r < Decimal(-2147483647LL - 1) || r > Decimal(2147483647LL))
                return bad(QStringLiteral("的數值 %1 超出整數範圍").arg(plainNumber(r)),
                           QStringLiteral("the value %1 is out of the integer range").arg(plainNumber(r)));
            n = r.toLongLong();
        }
        qToLittleEndian<qint32>(qint32(n), out);
        return true;
    }
    case FieldType::Memo:
    case FieldType::General: {
        QByteArray data;
        if (!empty)
            data = f.type == FieldType::Memo ? cp950::encode(value.toString()) : value.toByteArray();
        quint32 block = 0;
        if (!writeMemo(data, f.type == FieldType::Memo ? kMemoText : kMemoPicture, &block))
            return false;
        // Block 0 is written as ten blanks, which decodeRow reads back as block 0.
        const QByteArray digits =
            (block ? QByteArray::number(block) : QByteArray()).rightJustified(kMemoPointerBytes, ' ');
        std::memcpy(out, digits.constData(), kMemoPointerBytes);
        return true;
    }
    }
    return false;
}

// Encodes one row into the shared record buffer and writes it whole. Missing values at the end are
// stored as empty and surplus ones are ignored. If a value is refused, the table gets no row and
// the count stays, though memo entries already written for that row remain in the memo file.
bool TableFileWriter::append(const QVariantList &values, bool deleted)
{
    if (!m_file)
        return fail(QStringLiteral("資料檔尚未建立"), QStringLiteral("The table file has not been created"));
    char *rec = m_record.data();
    rec[0] = deleted ? '*' : ' ';
    int offset = 1;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const TableFileField &f = m_fields[i];
        if (!encodeValue(f, i < values.size() ? values[i] : QVariant(), rec + offset))
            return false;
        offset += storedWidth(f);
    }
    if (m_file->write(m_record) != m_recordLength)
        return fail(QStringLiteral("檔案無法寫入: ") + QDir::toNativeSeparators(m_path),
                    QStringLiteral("Cannot write the file: ") + QDir::toNativeSeparators(m_path));
    ++m_rowCount;
    return true;
}

// Completes the headers and commits. On success both file objects are gone, so a later append
// fails until create is called again.
bool TableFileWriter::finish()
{
    if (!m_file)
        return fail(QStringLiteral("資料檔尚未建立"), QStringLiteral("The table file has not been created"));
    if (m_rowCount > qint64(0xFFFFFFFFu))
        return fail(QStringLiteral("資料檔筆數太多: ") + QDir::toNativeSeparators(m_path),
                    QStringLiteral("Too many rows for a table file: ") + QDir::toNativeSeparators(m_path));
    QByteArray header(m_headerLength, '\0');
    auto *h = reinterpret_cast<uchar *>(header.data());
    const QDate today = QDate::currentDate();
    h[0] = kTypeWritten;
    // One byte holds the years since 1900: 2024 is stored as 124.
    h[1] = uchar(today.year() - 1900);
    h[2] = uchar(today.month());
    h[3] = uchar(today.day());
    qToLittleEndian<quint32>(quint32(m_rowCount), h + 4);
    qToLittleEndian<quint16>(quint16(m_headerLength), h + 8);
    qToLittleEndian<quint16>(quint16(m_recordLength), h + 10);
    // Depends on m_memoFile still being open, so the header has to be built before the commits
    // below.
    h[28] = m_memoFile ? kHasMemo : 0;
    h[29] = kCodePage950;
    int offset = 1;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const TableFileField &f = m_fields[i];
        uchar *d = h + 32 + 32 * i;
        const QByteArray name = f.name.toUpper().toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        // The enum value itself goes into the file as the type letter, so the values of FieldType
        // must be the letters that openFile accepts in its switch.
        d[11] = uchar(char(f.type));
        // Position of the field within the row, counted like in append. The reader here does not
        // use it but adds up the widths again.
        qToLittleEndian<quint32>(quint32(offset), d + 12);
        d[16] = uchar(storedWidth(f));
        d[17] = uchar(f.decimals);
        offset += storedWidth(f);
    }
    h[32 + 32 * m_fields.size()] = '\r';

    const auto cannotWrite = [&](const QString &file) {
        const QString s = QDir::toNativeSeparators(file);
        cancel();
        return fail(QStringLiteral("檔案無法寫入: ") + s, QStringLiteral("Cannot write the file: ") + s);
    };
    // The end mark goes where the last row stopped, so it must be written before the seek to the
    // start.
    if (m_file->write(&kEndOfFile, 1) != 1 || !m_file->seek(0) || m_file->write(header) != header.size())
        return cannotWrite(m_path);
    // The memo file is committed before the table: if that fails, the new table is dropped as well
    // and does not end up pointing into a memo file that was never put in place.
    if (m_memoFile) {
        uchar mh[8] = {};
        // The memo header records the next free block and the block size, the latter at the same
        // bytes 6 and 7 where openFile looks for it.
        qToBigEndian<quint32>(m_nextBlock, mh);
        qToBigEndian<quint16>(quint16(kMemoBlockSize), mh + 6);
        if (!m_memoFile->seek(0) || m_memoFile->write(reinterpret_cast<const char *>(mh), 8) != 8
            || !m_memoFile->commit())
            return cannotWrite(m_memoFile->fileName());
    }
    if (!m_file->commit()) {
        m_file.reset();
        return cannotWrite(m_path);
    }
    m_file.reset();
    m_memoFile.reset();
    return true;
}

// ---------------------------------------------------------------------------

bool readTableFile(const QString &path, TableFileContents *out, TableFileError *error)
{
    // Loads a whole file into memory. Deleted rows are included with their flag set, and error may
    // be null if the caller wants no message.
    TableFileReader reader;
    out->fields.clear();
    out->rows.clear();
    if (!reader.open(path)) {
        if (error)
            *error = reader.error();
        return false;
    }
    out->fields = reader.fields();
    out->rows.reserve(reader.rowCount());
    TableFileRow row;
    while (reader.next(&row))
        out->rows.append(row);
    // The loop above also ends on a failed row, so this check is what separates a complete read
    // from a broken one. Rows read so far are then thrown away, while the fields stay filled.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        out->rows.clear();
        return false;
    }
    return true;
}

bool writeTableFile(const QString &path, const QList<TableFileField> &fields, const QList<TableFileRow> &rows,
                    TableFileError *error)
{
    // Stops at the first step that fails, with ok carrying the result through, and finish runs
    // only if every row was accepted. Nothing is committed before finish, so a refused row leaves
    // an existing file at the path as it was.
    TableFileWriter writer;
    bool ok = writer.create(path, fields);
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = writer.append(rows[i]);
    ok = ok && writer.finish();
    if (!ok) {
        if (error)
            *error = writer.error();
        writer.cancel();
    }
    return ok;
}

} // namespace qevra::db
