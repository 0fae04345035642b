/*
 * Packs a PayRecord into one run of bytes and back, and lets a save write database rows straight
 * from those bytes. The fields carry no tags, so position alone tells them apart: pack sets the
 * order, and at, view, LineRows::write, restamp and the partial readers must walk the same one.
 * Repeated texts are stored as indexes into a name table that the records share and that only
 * clear or a whole-object assignment replaces. In a save, view reads the header and points a
 * LineRows at the lines, write sends them out as rows, and restamp then makes the bytes match what
 * was written.
 */
#include "payroll/packedpay.h"

#include "database/itemkind.h"

#include <algorithm>
#include <string>

namespace qevra::payroll {
namespace {

// 1970-01-01: dates of these years pack in three bytes.
constexpr qint64 kEpochDay = 2440588;

// One bit for each key field a line can share with its record. A set bit means the field isn't
// stored with the line and is taken from the record. A line that differs only in salesno has mask
// 29 (31 without 2) and one text after it.
enum LineSame : quint8 { SameTradeno = 1, SameSalesno = 2, SamePmonth = 4, SameTaxyear = 8, SameDate = 16 };
constexpr quint8 kAllSame = SameTradeno | SameSalesno | SamePmonth | SameTaxyear | SameDate;

// QString counts a null and an empty text as equal, so nullness is compared as well. Without that,
// a line's empty text would come back null when the record's text is null.
bool same(const QString &a, const QString &b) { return a.isNull() == b.isNull() && a == b; }

// Into a scratch buffer, copied once into the record's block when done.
class Writer {
public:
    explicit Writer(std::string &out) : m_out(out) {}

    // Seven bits a byte, lowest first, the top bit set while more bytes follow: 300 becomes 0xAC
    // 0x02. The wide loop runs only while bits above the 64th remain, and the rest goes through
    // cheaper 64-bit steps.
    void varint(unsigned __int128 v)
    {
        while (v >> 64) {
            m_out.push_back(char(quint8(v) | 0x80));
            v >>= 7;
        }
        // The rest in 64 bits.
        quint64 w = quint64(v);
        while (w >= 0x80) {
            m_out.push_back(char(quint8(w) | 0x80));
            w >>= 7;
        }
        m_out.push_back(char(quint8(w)));
    }
    // Folds the sign into the lowest bit so that small negative values stay short too: 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    void integer(__int128 v) { varint((unsigned __int128)(v << 1) ^ (unsigned __int128)(v >> 127)); }
    void byte(quint8 b) { m_out.push_back(char(b)); }
    // 0 null; else the length times two, plus one for Latin-1 bytes, plus one.
    void text(const QString &s)
    {
        if (s.isNull()) {
            varint(0);
            return;
        }
        // One character above 0xFF makes the whole text two bytes a character. "AB" gets the
        // header 6 and two bytes; two Chinese characters get 5 and four bytes. An empty text that
        // isn't null gets 2, which keeps it apart from the 0 of a null one.
        const bool latin1 = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
        varint((quint64(s.size()) << 1 | (latin1 ? 1 : 0)) + 1);
        if (latin1)
            for (QChar c : s)
                m_out.push_back(char(quint8(c.unicode())));
        else
            m_out.append(reinterpret_cast<const char *>(s.utf16()), size_t(s.size()) * 2);
    }
    void number(const Decimal &d)
    {
        // 0xff stands in the scale's place and no units follow, so every reader has to test the
        // scale before it reads on. Scale 2 with units 1250 is stored as 02 C4 13.
        if (!d.isValid()) {
            byte(0xff);
            return;
        }
        byte(quint8(d.scale()));
        integer(d.units());
    }
    void date(const QDate &d) { integer(d.isValid() ? d.toJulianDay() - kEpochDay + 1 : 0); }
    void bytes(const char *p, size_t n) { m_out.append(p, n); }

private:
    std::string &m_out;
};

// Walks a packed record from front to back. It holds a bare pointer and a reference to the name
// table, so both must outlive it unchanged, and it doesn't know where the record ends: the caller
// must read or skip each field in the order pack wrote it.
class Reader {
public:
    Reader(const QByteArray &in, const QStringList &names) : Reader(in.constData(), names) {}
    Reader(const char *p, const QStringList &names) : m_p(p), m_names(names) {}

    unsigned __int128 varint()
    {
        // Most values take a few bytes: gathered in 64 bits while they fit.
        quint64 v = 0;
        for (int shift = 0; shift < 63; shift += 7) {
            const quint8 b = quint8(*m_p++);
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        // Nine bytes have given 63 bits by now. The tenth starts at bit 63 and may reach past 64
        // bits, so the gathering goes on in 128.
        unsigned __int128 w = v;
        for (int shift = 63;; shift += 7) {
            const quint8 b = quint8(*m_p++);
            w |= (unsigned __int128)(b & 0x7f) << shift;
            if (!(b & 0x80))
                return w;
        }
    }
    // Undoes the fold of Writer::integer: 5 gives 2 with the sign bit set, and 2 ^ -1 is -3.
    __int128 integer()
    {
        const unsigned __int128 v = varint();
        return __int128(v >> 1) ^ -__int128(v & 1);
    }
    quint8 byte() { return quint8(*m_p++); }
    // Only meaningful when `in` is the very array this reader was started on, since it is a plain
    // pointer difference.
    qsizetype offset(const QByteArray &in) const { return qsizetype(m_p - in.constData()); }
    QString text()
    {
        const quint64 h = quint64(varint());
        if (h == 0)
            return {};
        const qsizetype n = qsizetype((h - 1) >> 1);
        QString s;
        if ((h - 1) & 1) {
            s = QString::fromLatin1(m_p, n);
            m_p += n;
        } else {
            s = QString(reinterpret_cast<const QChar *>(m_p), n);
            m_p += n * 2;
        }
        // A header other than 0 means the text wasn't null, so a text of no characters must come
        // back empty and not null.
        if (s.isNull())
            s = QStringLiteral("");
        return s;
    }
    const QString &name() { return m_names.at(qsizetype(varint())); }
    // The next text as a view: of its bytes when stored wide, else widened into `arena` (reserved ahead).
    QStringView textView(std::u16string &arena)
    {
        const quint64 h = quint64(varint());
        if (h == 0)
            return {};
        const qsizetype n = qsizetype((h - 1) >> 1);
        if ((h - 1) & 1) {
            // The arena must have room for this text already. If push_back moved its storage, the
            // views handed out earlier would point at freed memory.
            const size_t at = arena.size();
            for (qsizetype k = 0; k < n; ++k)
                arena.push_back(char16_t(quint8(m_p[k])));
            m_p += n;
            return QStringView(arena.data() + at, n);
        }
        const QStringView v(reinterpret_cast<const QChar *>(m_p), n);
        m_p += n * 2;
        return v;
    }
    // Skips the next text, or copies it as stored into `out`.
    void copyText(Writer *out)
    {
        // The start is kept so that the header and characters go out byte for byte, with no
        // decoding. Passing null for `out` only moves the reader past the text.
        const char *from = m_p;
        const quint64 h = quint64(varint());
        if (h > 0)
            m_p += qsizetype((h - 1) >> 1) * (((h - 1) & 1) ? 1 : 2);
        if (out)
            out->bytes(from, size_t(m_p - from));
    }
    const char *at() const { return m_p; }
    // A number as held: its scale (0xff invalid) and units.
    struct Units {
        quint8 scale;
        __int128 units;
        bool isZero() const { return scale != 0xff && units == 0; }
        Decimal decimal() const
        {
            if (scale == 0xff)
                return Decimal::invalid();
            // Whole amounts, most of them, as fromUnits makes them.
            if (scale == 0 && units > -__int128(INT64_MAX) && units <= __int128(INT64_MAX))
                return Decimal(qint64(units));
            return Decimal::fromUnits(units, scale);
        }
        void writeTo(db::RowWriter &w) const
        {
            if (scale == 0xff)
                w.number(Decimal::invalid());
            else
                w.number(units, scale);
        }
    };
    Units units()
    {
        // An invalid number ends after its scale byte. Reading units for it would swallow the
        // start of the next field.
        const quint8 scale = byte();
        return {scale, scale == 0xff ? 0 : integer()};
    }
    Decimal number() { return units().decimal(); }
    void skipNumber()
    {
        // The units are stepped over as a plain varint, as the sign needn't be unfolded to find
        // their end.
        if (byte() != 0xff)
            varint();
    }
    QDate date()
    {
        const qint64 d = qint64(integer());
        return d ? QDate::fromJulianDay(d - 1 + kEpochDay) : QDate();
    }

private:
    const char *m_p;
    const QStringList &m_names;
};

// A document line a record pays.
void readPaid(Reader &in, PaidLine &p)
{
    // The order must match the loop over r.paid in pack. For a line that isn't a premium the
    // fields after the flag aren't stored and aren't touched here, so `p` has to arrive freshly
    // made.
    p.docno = in.text();
    p.sitemno = in.name();
    p.payprice = in.number();
    p.datadate = in.date();
    p.premium = in.byte() != 0;
    if (!p.premium)
        return;
    p.addfmt = in.text();
    for (Decimal *d : {&p.bbonus, &p.nbonus, &p.tnbonus, &p.totbonus, &p.insuamo, &p.baddhifee, &p.addhifee})
        *d = in.number();
    p.benddate = in.date();
}

// The row ids of a record, its header's and then its lines' in order, each
// after the first as the step from the one before: ids written together
// step by one.
class IdWriter {
public:
    IdWriter(Writer &w, qint64 recno) : m_w(w), m_last(recno) { w.integer(recno); }
    void add(qint64 id)
    {
        // The difference is taken in 128 bits because two 64-bit ids can lie further apart than 64
        // bits hold.
        m_w.integer(__int128(id) - m_last);
        m_last = id;
    }

private:
    Writer &m_w;
    qint64 m_last;
};

} // namespace

PackedPayRecords::PackedPayRecords(const std::vector<PayRecord> &records)
{
    m_records.reserve(records.size());
    for (const PayRecord &r : records)
        push_back(r);
}

void PackedPayRecords::clear()
{
    // The name table goes together with the records, as their indexes mean nothing without it. It
    // starts again with its one null text, because index 0 must read as null.
    m_records.clear();
    m_records.shrink_to_fit();
    m_names = QStringList{QString()};
    m_nameIndex.clear();
}

int PackedPayRecords::nameIndex(const QString &s)
{
    // Null is answered before the lookup: the hash would take it for the empty text, which has an
    // entry of its own once it is used.
    if (s.isNull())
        return 0;
    const auto it = m_nameIndex.constFind(s);
    if (it != m_nameIndex.cend())
        return *it;
    // Names are only appended, and stay when records are replaced or erased, so an index already
    // packed into some record keeps its meaning.
    m_names << s;
    m_nameIndex.insert(s, int(m_names.size() - 1));
    return int(m_names.size() - 1);
}

// The employee, the line counts, the row ids and the attendance first, so
// that they read, and the ids change, without the rest.
QByteArray PackedPayRecords::pack(const PayRecord &r)
{
    // The buffer keeps its capacity from one record to the next on the same thread. The return at
    // the end copies it into an array of just the size needed.
    thread_local std::string out;
    out.clear();
    Writer w(out);
    w.text(r.salesno);
    w.varint(r.additions.size());
    w.varint(r.deductions.size());
    IdWriter ids(w, r.recno);
    for (const auto *lines : {&r.additions, &r.deductions})
        for (const PayRecordLine &l : *lines)
            ids.add(l.recno);
    w.varint(r.attendance.size());
    for (const auto &[field, value] : r.attendance) {
        w.varint(nameIndex(field));
        w.number(value);
    }
    // restamp replaces the first and the fifth of these texts and counts past the others, the
    // paytype, the six dates and the fourteen numbers. A field added, removed or moved here needs
    // the same change in at, view and restamp.
    for (const QString *s : {&r.tradeno, &r.deptno, &r.deptname, &r.pmonth, &r.taxyear, &r.other1, &r.other2, &r.lmonth[0],
                             &r.lmonth[1], &r.lmonth[2], &r.addfmt})
        w.text(*s);
    w.integer(r.paytype);
    for (const QDate *d : {&r.tradedate, &r.bpdate, &r.epdate, &r.bwdate, &r.ewdate, &r.benddate})
        w.date(*d);
    for (const Decimal *d : {&r.amounta, &r.amountb, &r.amount, &r.tax, &r.tamount, &r.taxamt, &r.bbonus, &r.nbonus,
                             &r.tnbonus, &r.totbonus, &r.insuamo, &r.baddhifee, &r.addhifee, &r.bassamo})
        w.number(*d);
    for (const auto *lines : {&r.additions, &r.deductions}) {
        for (const PayRecordLine &l : *lines) {
            // The price comes right after the item code, and restamp relies on that: it decides
            // from these two whether a line is left out before it reads the rest.
            w.varint(nameIndex(l.sitemno));
            w.number(l.price);
            w.number(l.saleprice);
            w.number(l.tradeqty);
            w.varint(nameIndex(l.unit));
            w.text(l.remark);
            w.integer(l.bonusmark);
            w.integer(l.bossadd);
            // The key fields the line shares with its record cost this one byte together. Those
            // that differ follow in the order of the bits, the date last, and skipOwnKeys steps
            // over them in that order.
            const quint8 mask = (same(l.tradeno, r.tradeno) ? SameTradeno : 0) | (same(l.salesno, r.salesno) ? SameSalesno : 0)
                                | (same(l.pmonth, r.pmonth) ? SamePmonth : 0) | (same(l.taxyear, r.taxyear) ? SameTaxyear : 0)
                                | (l.tradedate == r.tradedate ? SameDate : 0);
            w.byte(mask);
            if (!(mask & SameTradeno))
                w.text(l.tradeno);
            if (!(mask & SameSalesno))
                w.text(l.salesno);
            if (!(mask & SamePmonth))
                w.text(l.pmonth);
            if (!(mask & SameTaxyear))
                w.text(l.taxyear);
            if (!(mask & SameDate))
                w.date(l.tradedate);
        }
    }
    w.varint(r.paid.size());
    for (const PaidLine &p : r.paid) {
        w.text(p.docno);
        w.varint(nameIndex(p.sitemno));
        w.number(p.payprice);
        w.date(p.datadate);
        w.byte(p.premium ? 1 : 0);
        if (!p.premium)
            continue;
        w.text(p.addfmt);
        for (const Decimal *d : {&p.bbonus, &p.nbonus, &p.tnbonus, &p.totbonus, &p.insuamo, &p.baddhifee, &p.addhifee})
            w.number(*d);
        w.date(p.benddate);
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

void PackedPayRecords::push_back(const PayRecord &r) { m_records.push_back(pack(r)); }

PackedPayRecords::Block PackedPayRecords::packBeside(const PayRecord &r)
{
    Block b;
    // The block holds indexes into this object's name table, so it can only be placed in the same
    // object, and not after a clear().
    b.m_bytes = pack(r);
    return b;
}

// Record i must exist already; the block replaces its bytes and is left moved from.
void PackedPayRecords::place(size_t i, Block &&b) { m_records[i] = std::move(b.m_bytes); }

void PackedPayRecords::setIds(size_t i, qint64 recno, std::span<const qint64> additions, std::span<const qint64> deductions)
{
    // The new ids may take more or fewer bytes than the old ones, so they can't be overwritten in
    // place. The record is put together again from the bytes before the ids, the new ids and the
    // bytes after them.
    QByteArray &bytes = m_records[i];
    Reader in(bytes, m_names);
    in.text();
    const size_t a = size_t(in.varint()), b = size_t(in.varint());
    // The counts in front of the ids stay as they are, so the caller must bring one id for each
    // line the record holds.
    Q_ASSERT(a == additions.size() && b == deductions.size());
    const qsizetype from = in.offset(bytes);
    for (size_t ids = 1 + a + b; ids > 0; --ids)
        in.varint();
    const qsizetype to = in.offset(bytes);
    thread_local std::string out;
    out.assign(bytes.constData(), size_t(from));
    Writer w(out);
    IdWriter ids(w, recno);
    for (std::span<const qint64> lines : {additions, deductions})
        for (const qint64 id : lines)
            ids.add(id);
    out.append(bytes.constData() + to, size_t(bytes.size() - to));
    bytes = QByteArray(out.data(), qsizetype(out.size()));
}

void PackedPayRecords::set(size_t i, const PayRecord &r) { m_records[i] = pack(r); }

PayRecord PackedPayRecords::at(size_t i) const
{
    Reader in(m_records[i], m_names);
    PayRecord r;
    r.salesno = in.text();
    r.additions.resize(size_t(in.varint()));
    r.deductions.resize(size_t(in.varint()));
    // `id` runs on from the record through the additions into the deductions, as IdWriter laid the
    // steps down. Starting afresh for the deductions would give them wrong ids.
    qint64 id = r.recno = qint64(in.integer());
    for (auto *lines : {&r.additions, &r.deductions})
        for (PayRecordLine &l : *lines)
            l.recno = id = qint64(id + in.integer());
    r.attendance.resize(size_t(in.varint()));
    for (auto &[field, value] : r.attendance) {
        field = in.name();
        value = in.number();
    }
    for (QString *s : {&r.tradeno, &r.deptno, &r.deptname, &r.pmonth, &r.taxyear, &r.other1, &r.other2, &r.lmonth[0],
                       &r.lmonth[1], &r.lmonth[2], &r.addfmt})
        *s = in.text();
    r.paytype = int(in.integer());
    for (QDate *d : {&r.tradedate, &r.bpdate, &r.epdate, &r.bwdate, &r.ewdate, &r.benddate})
        *d = in.date();
    for (Decimal *d : {&r.amounta, &r.amountb, &r.amount, &r.tax, &r.tamount, &r.taxamt, &r.bbonus, &r.nbonus,
                       &r.tnbonus, &r.totbonus, &r.insuamo, &r.baddhifee, &r.addhifee, &r.bassamo})
        *d = in.number();
    for (auto *lines : {&r.additions, &r.deductions}) {
        for (PayRecordLine &l : *lines) {
            l.sitemno = in.name();
            l.price = in.number();
            l.saleprice = in.number();
            l.tradeqty = in.number();
            l.unit = in.name();
            l.remark = in.text();
            l.bonusmark = int(in.integer());
            l.bossadd = int(in.integer());
            const quint8 mask = in.byte();
            // The record's own key fields were read further up, so a set bit can copy from them.
            // The copied QString shares its characters with the record's.
            l.tradeno = mask & SameTradeno ? r.tradeno : in.text();
            l.salesno = mask & SameSalesno ? r.salesno : in.text();
            l.pmonth = mask & SamePmonth ? r.pmonth : in.text();
            l.taxyear = mask & SameTaxyear ? r.taxyear : in.text();
            l.tradedate = mask & SameDate ? r.tradedate : in.date();
        }
    }
    r.paid.resize(size_t(in.varint()));
    for (PaidLine &p : r.paid)
        readPaid(in, p);
    return r;
}

QString PackedPayRecords::salesno(size_t i) const { return Reader(m_records[i], m_names).text(); }

std::pair<size_t, size_t> PackedPayRecords::lineCounts(size_t i) const
{
    Reader in(m_records[i], m_names);
    in.text();
    const size_t additions = size_t(in.varint());
    return {additions, size_t(in.varint())};
}

void PackedPayRecords::addAttendanceFields(size_t i, QStringList &fields) const
{
    Reader in(m_records[i], m_names);
    in.text();
    // One id for the record and one for each line. The two counts are only added up, so it doesn't
    // matter which varint is read first.
    for (size_t ids = 1 + size_t(in.varint()) + size_t(in.varint()); ids > 0; --ids)
        in.varint();
    // Records mostly name the same fields in the same order: each looked for
    // first where the last record had it.
    qsizetype at = 0;
    for (size_t n = size_t(in.varint()); n > 0; --n, ++at) {
        const QString &field = in.name();
        in.skipNumber();
        // With fields A, B and a record naming A, C, B: A matches in place, C is appended, and B,
        // now compared with C at the third place, is found by the full search.
        if (at < fields.size() && fields[at] == field)
            continue;
        if (!fields.contains(field))
            fields << field;
    }
}

namespace {
// A stamp's view of a record's text: the stamp's own when it sets it.

// A line's key fields of its own (those that are not its record's), passed over.
void skipOwnKeys(Reader &in)
{
    // The reader must stand on the mask byte. Each clear bit among the first four means a text
    // follows; the date is tested apart because it is stored as a number.
    const quint8 mask = in.byte();
    for (quint8 own : {SameTradeno, SameSalesno, SamePmonth, SameTaxyear})
        if (!(mask & own))
            in.copyText(nullptr);
    if (!(mask & SameDate))
        in.date();
}
} // namespace

void PackedPayRecords::view(size_t i, const Stamp &stamp, PayRecordView *v, LineRows *rows) const
{
    // Views and `rows` point into these bytes, so record i must stay unchanged until both are done
    // with.
    const QByteArray &bytes = m_records[i];
    Reader in(bytes, m_names);
    v->arena.clear();
    v->arena.reserve(size_t(bytes.size()));   // no text is longer than the bytes: the views stay put
    v->salesno = in.textView(v->arena);
    const size_t a = size_t(in.varint()), b = size_t(in.varint());
    for (size_t ids = 1 + a + b; ids > 0; --ids)
        in.varint();
    v->attendance.resize(size_t(in.varint()));
    for (auto &[field, value] : v->attendance) {
        field = in.name();
        value = in.number();
    }
    in.textView(v->arena);   // the stored number and income year give way to the stamp's
    v->tradeno = stamp.tradeno;
    v->deptno = in.textView(v->arena);
    v->deptname = in.textView(v->arena);
    v->pmonth = in.textView(v->arena);
    in.textView(v->arena);
    v->taxyear = stamp.taxyear;
    v->other1 = in.textView(v->arena);
    v->other2 = in.textView(v->arena);
    for (QStringView &m : v->lmonth)
        m = in.textView(v->arena);
    v->addfmt = in.textView(v->arena);
    v->paytype = int(in.integer());
    for (QDate *d : {&v->tradedate, &v->bpdate, &v->epdate, &v->bwdate, &v->ewdate, &v->benddate})
        *d = in.date();
    for (Decimal *d : {&v->amounta, &v->amountb, &v->amount, &v->tax, &v->tamount, &v->taxamt, &v->bbonus, &v->nbonus,
                       &v->tnbonus, &v->totbonus, &v->insuamo, &v->baddhifee, &v->addhifee, &v->bassamo})
        *d = in.number();
    // The start is kept as a pointer for write and as an offset for restamp, which compares it
    // with the place it reaches itself.
    rows->m_from = in.at();
    rows->m_offset = in.offset(bytes);
    rows->m_count[0] = a;
    rows->m_count[1] = b;
    // Until a write has finished, `rows` reports no lines written and no span to copy whole.
    rows->m_kept[0] = rows->m_kept[1] = 0;
    rows->m_names = &m_names;
    rows->m_dropZero = stamp.dropZero;
    rows->m_lines = {};
    // The document lines it pays lie past its lines.
    for (size_t k = a + b; k > 0; --k) {
        in.varint();   // item
        for (int n = 0; n < 3; ++n)
            in.skipNumber();
        in.varint();   // unit
        in.copyText(nullptr);   // remark
        in.integer();
        in.integer();
        skipOwnKeys(in);
    }
    // Clearing first makes every element anew. readPaid leaves the premium fields alone on other
    // lines, so a plain resize would let values of the record viewed before show through.
    v->paid.clear();
    v->paid.resize(size_t(in.varint()));
    for (PaidLine &p : v->paid)
        readPaid(in, p);
}

bool PackedPayRecords::LineRows::write(db::RowWriter &additions, db::RowWriter &deductions,
                                       const PayRecordWriter::LineKey &key, Decimal *additionSum, Decimal *deductionSum)
{
    // The item code's and the unit's columns of the line tables.
    constexpr int kColumn[2] = {3, 6};
    // The prepared texts are found by name index, so they hold for one name table, told by its
    // address. Records of the same table go on using them.
    if (m_readyFor != m_names) {
        m_readyFor = m_names;
        for (auto &texts : m_ready)
            texts.clear();
    }
    auto ready = [this, &kColumn](const db::RowWriter &w, int which, qsizetype name) -> const db::RowWriter::Text & {
        std::vector<db::RowWriter::Text> &texts = m_ready[which];
        // The table may have grown since the last record, so the slots are made as indexes turn
        // up. A text is prepared once and then given to both writers, which is why the two line
        // tables must have these columns at the same positions.
        if (size_t(name) >= texts.size())
            texts.resize(size_t(name) + 1);
        db::RowWriter::Text &t = texts[size_t(name)];
        if (t.column != kColumn[which])
            t = w.prepare(kColumn[which], m_names->at(name));
        return t;
    };
    // A fresh reader at the first line. The sums are added to what the caller passes in, so they
    // need a starting value.
    Reader in(m_from, *m_names);
    bool unchanged = true;
    for (int side = 0; side < 2; ++side) {
        db::RowWriter &w = side ? deductions : additions;
        Decimal &sum = side ? *deductionSum : *additionSum;
        size_t kept = 0;
        for (size_t k = 0; k < m_count[side]; ++k) {
            const qsizetype sitemno = qsizetype(in.varint());
            const Reader::Units price = in.units(), saleprice = in.units(), tradeqty = in.units();
            const qsizetype unit = qsizetype(in.varint());
            m_arena.clear();
            const QStringView remark = in.textView(m_arena);
            const int bonusmark = int(in.integer()), bossadd = int(in.integer());
            // The line's own key fields give way to the record's.
            if (quint8(*in.at()) != kAllSame)
                unchanged = false;
            skipOwnKeys(in);
            // Applies to deductions only, and both the zero price and the item must match. The
            // line gets no row, no id and no place in the count. restamp makes the same test and
            // the two must stay alike, or its ids won't fit its lines.
            if (side && !m_dropZero.isEmpty() && price.isZero() && db::sameItemCode(m_names->at(sitemno), m_dropZero)) {
                unchanged = false;
                continue;
            }
            // The calls fill the columns from 0 upward, which puts the item code at 3 and the unit
            // at 6 as in kColumn. A column added before either of them changes those numbers too.
            w.text(key.tradeno);
            w.date(key.tradedate);
            w.text(key.salesno);
            w.text(ready(w, 0, sitemno));
            tradeqty.writeTo(w);
            saleprice.writeTo(w);
            w.text(ready(w, 1, unit));
            price.writeTo(w);
            w.text(remark);
            w.text(key.pmonth);
            w.text(key.taxyear);
            w.integer(bonusmark);
            w.integer(bossadd);
            // A failed row ends the write at once, before this side's count and the span are set.
            if (!w.endRow())
                return false;
            sum = sum + price.decimal();
            ++kept;
        }
        m_kept[side] = kept;
    }
    // The offset is handed on only if every line was written with its bytes' own content;
    // otherwise `from` stays -1.
    m_lines = unchanged ? Lines{m_offset} : Lines{};
    return true;
}

void PackedPayRecords::restamp(size_t i, const Stamp &stamp, qint64 recno, std::span<const qint64> additions,
                               std::span<const qint64> deductions, const Lines *span)
{
    const QByteArray &bytes = m_records[i];
    Reader in(bytes, m_names);
    thread_local std::string out;
    out.clear();
    Writer w(out);
    in.copyText(&w);   // salesno
    const size_t a = size_t(in.varint()), b = size_t(in.varint());
    for (size_t ids = 1 + a + b; ids > 0; --ids)
        in.varint();
    // The lines kept, known only further on: the counts and ids go in front once they are.
    thread_local std::string body;
    body.clear();
    Writer rest(body);
    const char *from = in.at();
    // Started before the count was read, so the copy below takes the attendance count and its
    // entries in one piece.
    for (size_t n = size_t(in.varint()); n > 0; --n) {
        in.varint();
        in.skipNumber();
    }
    rest.bytes(from, size_t(in.at() - from));
    rest.text(stamp.tradeno);
    in.copyText(nullptr);
    for (int k = 0; k < 3; ++k)   // deptno, deptname, pmonth
        in.copyText(&rest);
    rest.text(stamp.taxyear);
    in.copyText(nullptr);
    for (int k = 0; k < 6; ++k)   // other1, other2, lmonth 1-3, addfmt
        in.copyText(&rest);
    from = in.at();
    in.integer();   // paytype
    for (int k = 0; k < 6; ++k)
        in.integer();   // dates
    for (int k = 0; k < 14; ++k)
        in.skipNumber();
    rest.bytes(from, size_t(in.at() - from));
    size_t kept[2] = {0, 0};
    // The default -1 never equals an offset, so a span from a record with changed lines falls
    // through to the walk below, as does a null pointer.
    const bool whole = span && span->from == in.offset(bytes);
    if (whole) {
        // Every line kept as it is, and the document lines after them.
        rest.bytes(in.at(), size_t(bytes.size() - span->from));
        kept[0] = a;
        kept[1] = b;
    }
    // Lines kept as they are (their key fields already the record's) are
    // copied a run at a time.
    const char *run = in.at();
    // `run` marks the first byte not yet copied. With lines A and C unchanged and B holding its
    // own salesno, B first flushes A, is written with a full mask and without its key, and `run`
    // moves to C, which goes out with the last copy.
    for (size_t side = 0; side < 2 && !whole; ++side)
        for (size_t k = 0, n = side ? b : a; k < n; ++k) {
            const char *line = in.at();
            const QString &sitemno = in.name();
            bool dropped = false;
            if (side && !stamp.dropZero.isEmpty())
                dropped = in.number().isZero() && db::sameItemCode(sitemno, stamp.dropZero);
            else
                in.skipNumber();   // the price
            in.skipNumber();
            in.skipNumber();
            in.varint();   // unit
            in.copyText(nullptr);   // remark
            in.integer();
            in.integer();
            const char *beforeMask = in.at();
            skipOwnKeys(in);
            // With all bits set no key fields follow, so the line ends one byte after its mask and
            // can stay in the run.
            if (!dropped && quint8(*beforeMask) == kAllSame && in.at() == beforeMask + 1) {
                ++kept[side];
                continue;
            }
            rest.bytes(run, size_t(line - run));
            run = in.at();
            // The run already restarts behind this line, so leaving here is enough to drop it.
            if (dropped)
                continue;
            rest.bytes(line, size_t(beforeMask - line));
            rest.byte(kAllSame);
            ++kept[side];
        }
    if (!whole)
        rest.bytes(run, size_t(bytes.constData() + bytes.size() - run));   // the last lines kept and the document lines it pays
    // The ids come from the rows the save wrote, so they must match the lines kept here and not
    // the counts the record had before.
    Q_ASSERT(kept[0] == additions.size() && kept[1] == deductions.size());
    w.varint(kept[0]);
    w.varint(kept[1]);
    IdWriter ids(w, recno);
    for (std::span<const qint64> lines : {additions, deductions})
        for (const qint64 id : lines)
            ids.add(id);
    out += body;
    // Comes last because the reader, `bytes` and `run` all refer to the old array until here.
    m_records[i] = QByteArray(out.data(), qsizetype(out.size()));
}

void PackedPayRecords::erase(const std::vector<size_t> &indexes)
{
    // Closes the gaps in one pass: erasing 1 and 3 of five records moves 2 to place 1 and 4 to
    // place 2, then cuts to three. Each index must be given once and in rising order, as a
    // repeated one would never be passed and those after it would be ignored.
    size_t next = 0, out = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            ++next;
            continue;
        }
        if (out != i)
            m_records[out] = std::move(m_records[i]);
        ++out;
    }
    m_records.resize(out);
}

std::vector<PayRecord> PackedPayRecords::unpacked() const
{
    std::vector<PayRecord> out;
    out.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        out.push_back(at(i));
    return out;
}

void PayRecordsRef::push_back(const PayRecord &r)
{
    // One of the two pointers is set by whichever constructor was used, so a null m_plain means
    // the records are packed.
    if (m_plain)
        m_plain->push_back(r);
    else
        m_packed->push_back(r);
}

void PayRecordsRef::assign(PackedPayRecords &&records)
{
    if (m_plain)
        *m_plain = records.unpacked();
    else
        *m_packed = std::move(records);
}

} // namespace qevra::payroll
