#include "output/docopen_zip.h"
#include "runtime/fileerror.h"

#include <QFile>
#include <array>

namespace qevra::output::zip {
namespace {

quint16 u16(const char *p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 u32(const char *p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

void put16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
void put32(QByteArray &b, quint32 v) { put16(b, quint16(v & 0xffff)); put16(b, quint16(v >> 16)); }

// Bit reader and Huffman decoding of RFC 1951.
struct Inflater {
    const uchar *in;
    qsizetype size;
    qsizetype pos = 0;
    quint32 bitbuf = 0;
    int bitcnt = 0;
    bool bad = false;
    QByteArray *out;

    int bits(int need)
    {
        quint32 v = bitbuf;
        while (bitcnt < need) {
            if (pos >= size) {
                bad = true;
                return 0;
            }
            v |= quint32(in[pos++]) << bitcnt;
            bitcnt += 8;
        }
        bitbuf = v >> need;
        bitcnt -= need;
        return int(v & ((1u << need) - 1));
    }

    struct Huffman {
        std::array<short, 16> count{};
        std::array<short, 320> symbol{};
    };

    // Canonical code from code lengths; false for an over-subscribed set.
    static bool build(Huffman &h, const short *lengths, int n)
    {
        h.count.fill(0);
        for (int s = 0; s < n; ++s)
            h.count[lengths[s]]++;
        if (h.count[0] == n)
            return true;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= h.count[len];
            if (left < 0)
                return false;
        }
        std::array<short, 16> offs{};
        for (int len = 1; len < 15; ++len)
            offs[len + 1] = short(offs[len] + h.count[len]);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0)
                h.symbol[offs[lengths[s]]++] = short(s);
        return true;
    }

    int decode(const Huffman &h)
    {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= bits(1);
            if (bad)
                return -1;
            const int count = h.count[len];
            if (code - count < first)
                return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        bad = true;
        return -1;
    }

    bool stored()
    {
        bitbuf = 0;
        bitcnt = 0;
        if (pos + 4 > size)
            return false;
        const quint16 len = quint16(in[pos] | in[pos + 1] << 8);
        const quint16 nlen = quint16(in[pos + 2] | in[pos + 3] << 8);
        pos += 4;
        if (quint16(~nlen) != len || pos + len > size)
            return false;
        out->append(reinterpret_cast<const char *>(in + pos), len);
        pos += len;
        return true;
    }

    bool codes(const Huffman &lencode, const Huffman &distcode)
    {
        static const short lbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                        35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const short lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                       3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const short dbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097,
                                        6145, 8193, 12289, 16385, 24577};
        static const short dext[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = decode(lencode);
            if (bad || sym < 0)
                return false;
            if (sym < 256) {
                out->append(char(sym));
            } else if (sym == 256) {
                return true;
            } else {
                sym -= 257;
                if (sym >= 29)
                    return false;
                const int len = lbase[sym] + bits(lext[sym]);
                const int dsym = decode(distcode);
                if (bad || dsym < 0 || dsym >= 30)
                    return false;
                const qsizetype dist = dbase[dsym] + bits(dext[dsym]);
                if (bad || dist > out->size())
                    return false;
                const qsizetype from = out->size() - dist;
                for (int i = 0; i < len; ++i)
                    out->append(out->at(from + i));
            }
        }
    }

    bool fixed()
    {
        static Huffman lencode, distcode;
        static const bool built = [] {
            short lengths[288];
            int s = 0;
            for (; s < 144; ++s) lengths[s] = 8;
            for (; s < 256; ++s) lengths[s] = 9;
            for (; s < 280; ++s) lengths[s] = 7;
            for (; s < 288; ++s) lengths[s] = 8;
            build(lencode, lengths, 288);
            for (s = 0; s < 30; ++s) lengths[s] = 5;
            build(distcode, lengths, 30);
            return true;
        }();
        Q_UNUSED(built);
        return codes(lencode, distcode);
    }

    bool dynamic()
    {
        static const short order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        short lengths[320] = {};
        const int nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
        if (bad || nlen > 286 || ndist > 30)
            return false;
        for (int i = 0; i < ncode; ++i)
            lengths[order[i]] = short(bits(3));
        Huffman lencode, distcode;
        if (bad || !build(lencode, lengths, 19))
            return false;
        int index = 0;
        while (index < nlen + ndist) {
            int sym = decode(lencode);
            if (bad || sym < 0)
                return false;
            if (sym < 16) {
                lengths[index++] = short(sym);
                continue;
            }
            short len = 0;
            int rep;
            if (sym == 16) {
                if (index == 0)
                    return false;
                len = lengths[index - 1];
                rep = 3 + bits(2);
            } else if (sym == 17) {
                rep = 3 + bits(3);
            } else {
                rep = 11 + bits(7);
            }
            if (bad || index + rep > nlen + ndist)
                return false;
            while (rep--)
                lengths[index++] = len;
        }
        if (lengths[256] == 0)
            return false;
        if (!build(lencode, lengths, nlen) || !build(distcode, lengths + nlen, ndist))
            return false;
        return codes(lencode, distcode);
    }

    bool run()
    {
        int last;
        do {
            last = bits(1);
            const int type = bits(2);
            if (bad)
                return false;
            bool ok = false;
            if (type == 0)
                ok = stored();
            else if (type == 1)
                ok = fixed();
            else if (type == 2)
                ok = dynamic();
            if (!ok)
                return false;
        } while (!last);
        return true;
    }
};

} // namespace

quint32 crc32(const QByteArray &data)
{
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

bool inflate(const QByteArray &deflated, QByteArray *out, qsizetype expectedSize)
{
    out->clear();
    if (expectedSize > 0)
        out->reserve(expectedSize);
    Inflater inf{reinterpret_cast<const uchar *>(deflated.constData()), deflated.size(), 0, 0, 0, false, out};
    return inf.run();
}

bool readArchive(const QByteArray &a, QList<Entry> *entries, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    entries->clear();
    // End of central directory: the last "PK\5\6" within the final 64 KiB.
    qsizetype eocd = -1;
    for (qsizetype i = a.size() - 22; i >= 0 && i >= a.size() - 22 - 65535; --i)
        if (u32(a.constData() + i) == 0x06054b50u) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return fail("not a zip archive");
    const char *e = a.constData() + eocd;
    const int count = u16(e + 10);
    qsizetype cd = u32(e + 16);
    for (int n = 0; n < count; ++n) {
        if (cd + 46 > a.size() || u32(a.constData() + cd) != 0x02014b50u)
            return fail("damaged central directory");
        const char *h = a.constData() + cd;
        const quint16 flags = u16(h + 8), method = u16(h + 10);
        const quint32 crc = u32(h + 16), csize = u32(h + 20), usize = u32(h + 24);
        const quint16 nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
        const qsizetype local = u32(h + 42);
        if (cd + 46 + nameLen > a.size())
            return fail("damaged central directory");
        const QString name = QString::fromUtf8(h + 46, nameLen);
        cd += 46 + nameLen + extraLen + commentLen;
        if (flags & 1)
            return fail("encrypted entry");
        if (name.endsWith(u'/'))
            continue;
        if (local + 30 > a.size() || u32(a.constData() + local) != 0x04034b50u)
            return fail("damaged local header");
        const qsizetype start = local + 30 + u16(a.constData() + local + 26) + u16(a.constData() + local + 28);
        if (start + qsizetype(csize) > a.size())
            return fail("truncated entry");
        const QByteArray raw = a.mid(start, csize);
        Entry entry{name, {}};
        if (method == 0)
            entry.data = raw;
        else if (method == 8) {
            if (!inflate(raw, &entry.data, usize))
                return fail("damaged deflate stream");
        } else
            return fail("unsupported compression");
        if (quint32(entry.data.size()) != usize || crc32(entry.data) != crc)
            return fail("entry fails its check");
        entries->append(entry);
    }
    return true;
}

bool readArchiveFile(const QString &path, QList<Entry> *entries, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = fileFailure(f, false).text();
        return false;
    }
    return readArchive(f.readAll(), entries, error);
}

QByteArray entryData(const QList<Entry> &entries, const QString &name)
{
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
        const quint32 offset = quint32(out.size());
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
