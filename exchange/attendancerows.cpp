/*
 * Packs attendance rows into binary records of equal size, so that row n starts at n times the
 * record size and can be read or overwritten in place. New rows gather in m_pending and go to the
 * file in blocks; m_count counts both kinds, m_written those on disk. Reads go through record(),
 * which tries the pending bytes, the cached page and the cached single row before it touches the
 * file. The first failure stays in m_error and stops later reads and writes. Const methods also
 * change the caches, so threads must not share an instance without a lock.
 */
#include "exchange/attendancerows.h"

#include "exchange/attendanceimport.h"
#include "output/files/lines.h"
#include "output/files/values.h"
#include "runtime/decimal.h"
#include "runtime/fileerror.h"

#include <QDate>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace qevra::exchange {

namespace {

constexpr int kPageRows = 64;              // rows read back at once
constexpr qsizetype kPendingBytes = 64 * 1024;   // appended rows written at once
// Stands for an empty date in a record; no valid QDate has this Julian day.
constexpr qint64 kNoDate = std::numeric_limits<qint64>::min();

// A number's units in four bytes when every value of its column fits there.
int numberBytes(const db::Column &c)
{
    // The loop counts the digits left once the decimal point has its place, and stops when the
    // product passes the 32-bit limit, so it cannot overflow. Width 10 with 2 decimals leaves 9
    // digits, at most 999,999,999, and takes 4 bytes; width 10 without decimals reaches
    // 9,999,999,999 and takes 8.
    qint64 most = 1;
    for (int i = c.width - (c.decimals > 0 ? 1 : 0); i > 0 && most <= std::numeric_limits<qint32>::max(); --i)
        most *= 10;
    return most - 1 <= std::numeric_limits<qint32>::max() ? 4 : 8;
}

} // namespace

// Read and written without Qt's buffer: the rows keep their own page.
class AttendanceRows::File : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    // QTemporaryFile keeps the open() that takes a mode protected, hence the subclass.
    bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

// Lays out the record once, each slot starting where the one before it ends. pack and unpack both
// work from these slots, so m_columns and m_slots must stay parallel and must not change once a
// row is stored.
AttendanceRows::AttendanceRows(const db::TableDef &wkditem, QString folder) : m_folder(std::move(folder))
{
    for (const QString &name : attendanceLayoutFields()) {
        const int at = wkditem.indexOf(name);
        // A layout field the table lacks gets no slot, and the columns after it move up by one;
        // columnIndex gives the real position.
        if (name == u"salesname" || at < 0)
            continue;
        const db::Column &c = wkditem.fields.at(at);
        // A text of `width` CP950 bytes holds at most `width` characters of
        // two UTF-16 units each: its length, then the units.
        const int bytes = c.type == db::FieldType::Date      ? 8
                          : c.type == db::FieldType::Numeric ? numberBytes(c)
                                                             : 1 + 4 * std::min(c.width, 63);
        // The cap of 63 characters keeps a text's count of units within its one byte: 63 give 126
        // units and a slot of 253 bytes, a width of 10 gives 41 bytes.
        m_columns << c;
        m_slots << Slot{m_recordBytes, bytes};
        m_recordBytes += bytes;
    }
}

// Defined here, where File is a complete type, because unique_ptr needs that to delete it.
AttendanceRows::~AttendanceRows() = default;

int AttendanceRows::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString AttendanceRows::path() const { return m_file ? m_file->fileName() : QString(); }

// False leaves the record half filled, so callers pack into space they can throw away.
bool AttendanceRows::pack(const QVariantList &values, char *record) const
{
    // Otherwise the unused tail of a short text would carry leftover memory into the file.
    std::memset(record, 0, size_t(m_recordBytes));
    for (int i = 0; i < m_columns.size(); ++i) {
        const db::Column &c = m_columns[i];
        bool fits = true;
        const QVariant v = db::normalizeValue(c, values.value(i), &fits);
        if (!fits)
            return false;
        char *at = record + m_slots[i].offset;
        if (c.type == db::FieldType::Date) {
            const QDate d = v.toDate();
            qToLittleEndian<qint64>(d.isValid() ? d.toJulianDay() : kNoDate, at);
        } else if (c.type == db::FieldType::Numeric) {
            // The scale is not stored; unpack takes it from the column. 12.5 in a field of two
            // decimals is kept as 1250.
            const qint64 units = qint64(v.value<Decimal>().units());
            if (m_slots[i].bytes == 4)
                qToLittleEndian<qint32>(qint32(units), at);
            else
                qToLittleEndian<qint64>(units, at);
        } else {
            const QString t = v.toString();
            const int units = int(std::min<qsizetype>(t.size(), (m_slots[i].bytes - 1) / 2));
            *at = char(units);
            qToLittleEndian<char16_t>(t.utf16(), units, at + 1);
        }
    }
    return true;
}

QVariant AttendanceRows::unpack(const char *record, int column) const
{
    const db::Column &c = m_columns[column];
    const char *at = record + m_slots[column].offset;
    if (c.type == db::FieldType::Date) {
        const qint64 jd = qFromLittleEndian<qint64>(at);
        return jd == kNoDate ? QDate() : QDate::fromJulianDay(jd);
    }
    if (c.type == db::FieldType::Numeric) {
        const qint64 units = m_slots[column].bytes == 4 ? qFromLittleEndian<qint32>(at) : qFromLittleEndian<qint64>(at);
        return QVariant::fromValue(Decimal::fromUnits(units, c.decimals));
    }
    // The count is read unsigned and capped to the slot, so a damaged record cannot lead the read
    // into the next field.
    const int units = std::min(int(uchar(*at)), (m_slots[column].bytes - 1) / 2);
    QString t(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(at + 1, units, t.data());
    return t;
}

bool AttendanceRows::ensureFile()
{
    // m_file stays set after a failed open, so the open is not tried again and later calls return
    // false through ok().
    if (m_file)
        return ok();
    const QString name = QDir(m_folder).filePath(QStringLiteral("qevra-wkdayin-XXXXXX"));
    m_file = std::make_unique<File>(name);
    if (m_file->openUnbuffered())
        return true;
    m_error = files::cannotWriteReason(QDir::toNativeSeparators(m_folder), pathFailure(name, true));
    return false;
}

bool AttendanceRows::failWrite()
{
    // The first reason is kept; a later failure does not replace it.
    if (ok()) {
        const FileFailure why = fileFailure(*m_file, true);
        m_error = files::cannotWriteReason(QDir::toNativeSeparators(m_file->fileName()), why);
    }
    return false;
}

bool AttendanceRows::failRead() const
{
    if (ok())
        m_error = files::unreadable(QDir::toNativeSeparators(m_file->fileName()));
    return false;
}

bool AttendanceRows::writeAt(qint64 offset, const char *data, qint64 bytes)
{
    if (!ok())
        return false;
    if (!m_file->seek(offset))
        return failWrite();
    // A short write is tried again for the rest, so that a full disk says so.
    for (qint64 done = 0; done < bytes;) {
        const qint64 n = m_file->write(data + done, bytes - done);
        // Zero counts as a failure too, or the loop might never end.
        if (n <= 0)
            return failWrite();
        done += n;
    }
    return true;
}

bool AttendanceRows::append(const QVariantList &values)
{
    if (!ensureFile())
        return false;
    // The record is packed straight into the tail of m_pending; a refused value cuts that tail off
    // again.
    const qsizetype at = m_pending.size();
    m_pending.resize(at + m_recordBytes);
    if (!pack(values, m_pending.data() + at)) {
        m_pending.resize(at);
        return false;
    }
    // Counted before the flush, because flush() sets m_written to m_count. With records of 200
    // bytes, the 328th append reaches 65,536 bytes and writes the block.
    ++m_count;
    return m_pending.size() < kPendingBytes || flush();
}

bool AttendanceRows::appendBlank()
{
    QVariantList blank;
    for (const db::Column &c : std::as_const(m_columns))
        blank << db::emptyValue(c);
    return append(blank);
}

bool AttendanceRows::flush()
{
    if (m_pending.isEmpty())
        return ok();
    // m_written and m_pending change only once the whole block is written, so after a failure they
    // still describe the same rows.
    if (!writeAt(qint64(m_written) * m_recordBytes, m_pending.constData(), m_pending.size()))
        return false;
    m_written = m_count;
    m_pending.clear();
    return true;
}

// The pointer returned leads into m_pending, m_page or m_one, and holds only until the next
// append, flush or record() call.
const char *AttendanceRows::record(int row, bool paged) const
{
    if (row < 0 || row >= m_count || !ok())
        return nullptr;
    if (row >= m_written)
        return m_pending.constData() + qsizetype(row - m_written) * m_recordBytes;
    if (row >= m_pageFirst && row < m_pageFirst + m_pageRows)
        return m_page.constData() + qsizetype(row - m_pageFirst) * m_recordBytes;
    if (row == m_oneRow)
        return m_one.constData();
    // A page for the grid and for rows read in their order; else the row alone.
    const bool page = paged || row == m_pageFirst + m_pageRows || row == m_oneRow + 1;
    // Paged access starts at a multiple of 64: row 130 loads rows 128 to 191, or fewer if the file
    // ends sooner. A read in order starts at the row itself. As m_oneRow begins at -1, reading row
    // 0 first counts as in order and loads a page.
    const int first = page ? row - (paged ? row % kPageRows : 0) : row;
    const int count = page ? std::min(kPageRows, m_written - first) : 1;
    QByteArray &into = page ? m_page : m_one;
    const qint64 bytes = qint64(count) * m_recordBytes;
    into.resize(bytes);
    // The buffer about to be overwritten is marked empty first, so a failed read leaves no
    // half-filled rows that look valid.
    m_pageFirst = page ? -1 : m_pageFirst;
    m_pageRows = page ? 0 : m_pageRows;
    m_oneRow = -1;
    if (!m_file->seek(qint64(first) * m_recordBytes) || m_file->read(into.data(), bytes) != bytes) {
        failRead();
        return nullptr;
    }
    if (page) {
        m_pageFirst = first;
        m_pageRows = count;
    } else {
        m_oneRow = row;
    }
    return into.constData() + qsizetype(row - first) * m_recordBytes;
}

bool AttendanceRows::read(int row, QVariantList *values) const
{
    values->clear();
    const char *r = record(row, false);
    if (!r)
        return false;
    values->reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values->append(unpack(r, c));
    return true;
}

QVariant AttendanceRows::value(int row, int column) const
{
    const char *r = column >= 0 && column < m_columns.size() ? record(row, true) : nullptr;
    return r ? unpack(r, column) : QVariant();
}

bool AttendanceRows::setValue(int row, int column, const QVariant &value)
{
    QVariantList values;
    if (column < 0 || column >= m_columns.size() || !read(row, &values))
        return false;
    values[column] = value;
    // The whole row is packed again, but only the changed slot is copied out, so the other fields
    // keep their bytes.
    QByteArray packed(m_recordBytes, Qt::Uninitialized);
    if (!pack(values, packed.data()))
        return false;
    const Slot &s = m_slots[column];
    // A pending row has no place in the file yet; the change goes out with flush().
    if (row >= m_written) {
        std::memcpy(m_pending.data() + qsizetype(row - m_written) * m_recordBytes + s.offset, packed.constData() + s.offset,
                    size_t(s.bytes));
        return true;
    }
    if (!writeAt(qint64(row) * m_recordBytes + s.offset, packed.constData() + s.offset, s.bytes))
        return false;
    // The cached copies are patched after the write has succeeded, so the next read agrees with
    // the file without going back to it.
    if (row >= m_pageFirst && row < m_pageFirst + m_pageRows)
        std::memcpy(m_page.data() + qsizetype(row - m_pageFirst) * m_recordBytes + s.offset, packed.constData() + s.offset,
                    size_t(s.bytes));
    if (row == m_oneRow)
        std::memcpy(m_one.data() + s.offset, packed.constData() + s.offset, size_t(s.bytes));
    return true;
}

} // namespace qevra::exchange
