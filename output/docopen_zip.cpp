/*
 * Reads zip archives from memory through libzip and writes simple ones by hand. Reading goes in
 * two passes: the first checks the directory as a whole, the second inflates entry by entry under
 * the limits, and a failure at any point empties the result list. Writing puts out the local
 * entries while collecting the directory beside them, then appends the directory and the end
 * record.
 */
#include "output/docopen_zip.h"
#include "runtime/fileerror.h"

#include <QFile>
#include <array>
#include <zip.h>

namespace qevra::output::zip {
namespace {

void put16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
// Zip fields are little-endian: 0x04034b50 goes out as the bytes 50 4b 03 04.
void put32(QByteArray &b, quint32 v) { put16(b, quint16(v & 0xffff)); put16(b, quint16(v >> 16)); }

quint32 crc32(const QByteArray &data)
{
    // Built once on first use: entry n is the result of eight shift steps on byte n, so the loop
    // below handles a byte per lookup.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (char ch : data)
        c = table[(c ^ uchar(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

} // namespace

bool readArchive(const QByteArray &a, QList<Entry> *entries, QString *error, const Limits &limits)
{
    entries->clear();
    auto fail = [&](const QString &why) {
        entries->clear();
        if (error)
            *error = why;
        return false;
    };
    if (a.size() > limits.archiveBytes)
        return fail(QStringLiteral("the archive is larger than %1 bytes").arg(limits.archiveBytes));
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves the buffer with the caller; libzip reads from it until the archive is closed.
    zip_source_t *src = zip_source_buffer_create(a.constData(), zip_uint64_t(a.size()), 0, &ze);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!z) {
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        // A successful open takes over the source, but a failed one leaves it to be freed here.
        if (src)
            zip_source_free(src);
        return fail(QStringLiteral("not a zip archive (%1)").arg(why));
    }
    zip_error_fini(&ze);
    // Closes the archive on every return from here on; discarding is enough, as nothing was
    // changed.
    struct Closer {
        zip_t *z;
        ~Closer() { zip_discard(z); }
    } closer{z};

    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0 || count > limits.entries)
        return fail(QStringLiteral("more than %1 entries").arg(limits.entries));
    // The local header of an entry takes at least 30 bytes and its name, its
    // directory record 46 and the name; entries whose data share bytes need more.
    qint64 room = 22;
    QList<zip_stat_t> stats;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            return fail(QStringLiteral("damaged central directory"));
        const qint64 nameBytes = qint64(qstrlen(st.name));
        // 76 is 30 plus 46. One entry with a 5-byte name and 10 compressed bytes needs at least 22
        // + 76 + 10 + 10 = 118 bytes.
        room += 76 + 2 * nameBytes;
        // The single size is compared first, so the cast and the sum stay within qint64.
        if (st.comp_size > zip_uint64_t(a.size()) || (room += qint64(st.comp_size)) > a.size())
            return fail(QStringLiteral("entries overlap"));
        stats << st;
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t &st = stats.at(i);
        const QString name = QString::fromUtf8(st.name);
        // Directory entries have no data to return, though they counted towards the room above.
        if (name.endsWith(u'/'))
            continue;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("encrypted entry %1").arg(name));
        if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
            return fail(QStringLiteral("unsupported compression in %1").arg(name));
        // Judged by the declared size before anything is inflated; the first test also keeps the
        // cast in range.
        if (st.size > zip_uint64_t(limits.entryBytes) || total + qint64(st.size) > limits.totalBytes)
            return fail(QStringLiteral("entry %1 inflates beyond the limit").arg(name));
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f)
            return fail(QStringLiteral("damaged entry %1 (%2)").arg(name, QString::fromUtf8(zip_strerror(z))));
        // Read as it comes, never more than the entry declares: a false size
        // is found by the check sum or by one byte too many.
        Entry entry{name, QByteArray("")};
        const qint64 declared = qint64(st.size);
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (entry.data.size() + n > declared) {
                ok = false;
                break;
            }
            entry.data.append(buffer, qsizetype(n));
        }
        // Taken before zip_fclose, which frees the handle that holds the text.
        const QString why = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        // A stream that ends short is refused as well as one that runs over.
        if (!ok || entry.data.size() != declared)
            return fail(QStringLiteral("entry %1 fails its check (%2)").arg(name, why));
        total += declared;
        entries->append(std::move(entry));
    }
    return true;
}

bool readArchiveFile(const QString &path, QList<Entry> *entries, QString *error, const Limits &limits)
{
    entries->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = fileFailure(f, false).text();
        return false;
    }
    if (f.size() > limits.archiveBytes) {
        if (error)
            *error = QStringLiteral("the archive is larger than %1 bytes").arg(limits.archiveBytes);
        return false;
    }
    // One byte beyond the limit is asked for, so a file that grew after the size test is still
    // refused by readArchive.
    return readArchive(f.read(limits.archiveBytes + 1), entries, error, limits);
}

QByteArray entryData(const QList<Entry> &entries, const QString &name)
{
    // The first entry of that name wins; an empty one comes back non-null to tell it from a
    // missing one.
    for (const Entry &e : entries)
        if (e.name == name)
            return e.data.isNull() ? QByteArray("") : e.data;
    return {};
}

QByteArray writeArchive(const QList<Entry> &entries)
{
    QByteArray out, central;
    for (const Entry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        const quint32 crc = crc32(e.data);
        // Taken before the header is appended, because the directory record points at the header's
        // first byte.
        const quint32 offset = quint32(out.size());
        // These 26 bytes are the same in both records: with the 4-byte signature they make the
        // 30-byte local header, and with 20 more the 46-byte directory record.
        auto common = [&](QByteArray &b) {
            put16(b, 20);                 // version needed
            put16(b, 0x0800);             // names in UTF-8
            put16(b, 0);                  // stored
            put16(b, 0);                  // time
            put16(b, 0x21);               // date 1980-01-01
            put32(b, crc);
            put32(b, quint32(e.data.size()));
            put32(b, quint32(e.data.size()));
            put16(b, quint16(name.size()));
            put16(b, 0);                  // extra
        };
        put32(out, 0x04034b50u);
        common(out);
        out += name;
        out += e.data;
        put32(central, 0x02014b50u);
        put16(central, 20);               // made by
        common(central);
        put16(central, 0);                // comment
        put16(central, 0);                // disk
        put16(central, 0);                // internal attributes
        put32(central, 0);                // external attributes
        put32(central, offset);
        central += name;
    }
    // Must be read before the directory is appended.
    const quint32 cdOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

} // namespace qevra::output::zip
