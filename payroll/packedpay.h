#pragma once
// Pay records held packed, for a run that holds thousands of them between
// its calculation and its save: each record in a few bytes a field (numbers
// as variable-length units, item codes, units and attendance names from one
// table, a line's header fields only where they differ from its record's),
// read back into a PayRecord when needed. A record of 30 lines takes about
// 1 KB instead of 13.
//
//   PackedPayRecords packed;
//   packed.push_back(record);
//   PayRecord r = packed.at(0);          // a copy, equal to the record pushed
//   r.tradeno = ...;  packed.set(0, r);
//
// Every field reads back as it was: null and empty texts, invalid dates and
// numbers, a number's scale.
#include "payroll/payrecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>
#include <utility>
#include <vector>

namespace qevra::payroll {

class PackedPayRecords {
public:
    PackedPayRecords() = default;
    explicit PackedPayRecords(const std::vector<PayRecord> &records);

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    void clear();
    void reserve(size_t n) { m_records.reserve(n); }
    void push_back(const PayRecord &r);
    PayRecord at(size_t i) const;
    void set(size_t i, const PayRecord &r);
    // A record packed beside the records (its texts join their table), put
    // in the place of record i later: a save packs the records it writes and
    // puts them in once it committed.
    class Block {
        friend class PackedPayRecords;
        QByteArray m_bytes;
    };
    Block packBeside(const PayRecord &r);
    void place(size_t i, Block &&b);
    // The row ids of record i, its header's and its lines' in their order,
    // changed without reading the rest of it.
    void setIds(size_t i, qint64 recno, std::span<const qint64> additions, std::span<const qint64> deductions);
    // Removes the records at `indexes` (ascending).
    void erase(const std::vector<size_t> &indexes);

    // What a save changes in a record it writes: the number, the income
    // year, the zero lines of an item it leaves out; the lines take the
    // record's key fields.
    struct Stamp {
        QString tradeno, taxyear;
        QString dropZero;   // deductions of this item with a zero amount are left out (empty: none)
    };
    // Where a viewed record's lines begin in its bytes, when the stamp changes
    // none of them (their key fields all the record's, none left out): the
    // restamp then copies them whole.
    struct Lines {
        qsizetype from = -1;
    };
    // The lines of a viewed record as they lie in its bytes, written from
    // them as the stamp has them (its zero lines left out); the item codes
    // and units made ready once for all the records.
    class LineRows final : public PayRecordWriter::LineSource {
    public:
        bool write(db::RowWriter &additions, db::RowWriter &deductions, const PayRecordWriter::LineKey &key,
                   Decimal *additionSum, Decimal *deductionSum) override;
        // After the write: the lines written, and where they lie.
        size_t additions() const { return m_kept[0]; }
        size_t deductions() const { return m_kept[1]; }
        Lines lines() const { return m_lines; }

    private:
        friend class PackedPayRecords;
        const char *m_from = nullptr;
        qsizetype m_offset = 0;   // of m_from in the record's bytes
        size_t m_count[2] = {0, 0}, m_kept[2] = {0, 0};
        const QStringList *m_names = nullptr;
        QString m_dropZero;
        Lines m_lines;
        std::u16string m_arena;
        // By name: its text made ready for the item code's and the unit's column.
        const QStringList *m_readyFor = nullptr;
        std::vector<db::RowWriter::Text> m_ready[2];
    };
    // Record i's header as a save writes it with `stamp`, read from its bytes
    // without making a PayRecord (its views valid until the next one is
    // made), and its lines ready to be written by `lines`.
    void view(size_t i, const Stamp &stamp, PayRecordView *v, LineRows *lines) const;
    // After the save committed: record i becomes the record written with
    // `stamp`, with those row ids; `lines` as its view gave them.
    void restamp(size_t i, const Stamp &stamp, qint64 recno, std::span<const qint64> additions,
                 std::span<const qint64> deductions, const Lines *lines = nullptr);
    std::vector<PayRecord> unpacked() const;

    // Without reading the rest of the record: its employee, and its
    // attendance fields appended to `fields` where not there yet.
    QString salesno(size_t i) const;
    // Its addition and deduction lines.
    std::pair<size_t, size_t> lineCounts(size_t i) const;
    void addAttendanceFields(size_t i, QStringList &fields) const;

private:
    QByteArray pack(const PayRecord &r);
    int nameIndex(const QString &s);

    std::vector<QByteArray> m_records;
    // Texts that repeat from record to record, by index (0 is the null text).
    QStringList m_names{QString()};
    QHash<QString, int> m_nameIndex;
};

// The run's records, held plainly or packed, as a command over the whole
// run reads them one at a time and replaces them.
class PayRecordsRef {
public:
    PayRecordsRef(std::vector<PayRecord> &records) : m_plain(&records) {}
    PayRecordsRef(PackedPayRecords &records) : m_packed(&records) {}

    size_t size() const { return m_plain ? m_plain->size() : m_packed->size(); }
    bool empty() const { return size() == 0; }
    PayRecord at(size_t i) const { return m_plain ? (*m_plain)[i] : m_packed->at(i); }
    void push_back(const PayRecord &r);
    // All the records replaced by `records`.
    void assign(PackedPayRecords &&records);

private:
    std::vector<PayRecord> *m_plain = nullptr;
    PackedPayRecords *m_packed = nullptr;
};

} // namespace qevra::payroll
