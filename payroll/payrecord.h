#pragma once
// A pay record in memory: the PAY header with its addition (PAYITEMA) and
// deduction (PAYITEMB) lines, and the writer of numbered records.
//
//   PayRecord r;  r.salesno = u"E001"_s; ... r.additions.push_back({u"A01"_s, Decimal(30000)});
//   r.settle();                       // amounta, amountb, amount, tamount from the lines
//   r.setNumber(u"P00001"_s);         // the header's key fields into every line
//   QString err;
//   writePayRecords(db, records, &err);   // one transaction, multi-row inserts
//
// Invariants the writer checks before any row goes in: every record is
// numbered, no two share a number, PAY holds none of the numbers, the lines
// carry their header's tradeno, salesno, tradedate, pmonth and taxyear, and
// the totals are those of the lines. After the write every line knows its
// row id (recno).
#include "database/rowwriter.h"
#include "runtime/decimal.h"
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// A field added to a line or a record is packed too (packedpay.cpp).
struct PayRecordLine {
    QString sitemno;
    Decimal price;      // amount, whole units
    Decimal saleprice;  // unit amount
    Decimal tradeqty;   // quantity
    QString unit;
    QString remark;
    int bonusmark = 0, bossadd = 0;
    // Stamped from the header by setNumber / stamp.
    QString tradeno, salesno, pmonth, taxyear;
    QDate tradedate;
    qint64 recno = 0;   // the row id once written
};

// An allowance-document line a record pays, as it was when taken (the save
// writes it into PAYDOC, payroll/paidlines.h).
struct PaidLine {
    QString docno, sitemno;
    Decimal payprice;
    QDate datadate;
    // A separately paid document (give type 2) whose supplementary premium
    // was computed on the line: the record carries it instead of computing it
    // again over the line.
    bool premium = false;
    QString addfmt;
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee;
    QDate benddate;
};

struct PayRecord {
    QString tradeno, salesno, deptno, deptname, pmonth, taxyear;
    QString other1, other2;   // as stored; the run and the batch leave them blank
    QString lmonth[3];
    int paytype = 0;
    QDate tradedate, bpdate, epdate, bwdate, ewdate;
    // Attendance fields of the header by PAY field name (awkday .. ud6day).
    std::vector<std::pair<QString, Decimal>> attendance;
    Decimal amounta, amountb, amount, tax, tamount, taxamt;
    // The supplementary premium of the record, set by the run's save.
    QString addfmt;
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee, bassamo;
    QDate benddate;
    std::vector<PayRecordLine> additions, deductions;
    std::vector<PaidLine> paid;
    qint64 recno = 0;

    // amounta and amountb the sums of the lines, amount = amounta - amountb,
    // tamount = amount - tax.
    void settle();
    // The number, and the header's key fields into every line.
    void setNumber(const QString &number);
    void stamp();
    // The attendance value of a header field (0 when not set).
    Decimal attendanceValue(QStringView field) const;
    // Empty when the invariants hold, else what is wrong (Chinese, English).
    std::pair<QString, QString> check() const;
};

// A record's header as a save writes it, viewing texts held elsewhere (a
// packed record's bytes, `arena`): a record read without being made a
// PayRecord; its lines stay with their holder (PayRecordWriter::LineSource).
struct PayRecordView {
    QStringView tradeno, salesno, deptno, deptname, pmonth, taxyear, other1, other2, lmonth[3], addfmt;
    int paytype = 0;
    QDate tradedate, bpdate, epdate, bwdate, ewdate, benddate;
    std::vector<std::pair<QStringView, Decimal>> attendance;
    Decimal amounta, amountb, amount, tax, tamount, taxamt, bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee,
        addhifee, bassamo;
    std::vector<PaidLine> paid;   // document lines it pays
    std::u16string arena;
    Decimal attendanceValue(QStringView field) const;
};

// Writes numbered records and their lines in one transaction: multi-row
// inserts (COPY on PostgreSQL), every value bound straight from the records.
// Refused (nothing written) when a record breaks its invariants or PAY
// already holds one of the numbers; *error says which.
bool writePayRecords(db::Database &db, std::vector<PayRecord> &records, QString *error = nullptr);

// The pieces of writePayRecords for a save that makes its records one at a
// time: the attendance fields the records set (in their first order), the
// check that PAY holds none of the numbers (in the caller's transaction), and
// the writer of records as they come, in the caller's transaction.
//
//   PayRecordWriter w(db, attendanceFields(records));
//   for (...) if (!w.add(record)) fail(w.error());
//   if (!w.finish()) fail(w.error());
//   ... commit; then in the same order: w.takeIds(record);
QStringList attendanceFields(const std::vector<PayRecord> &records);
// The fields the writer writes: a record's (its attendance fields after
// them) and a line's, in order.
const QStringList &payRecordFields();
const QStringList &payLineFields();
bool numbersFree(db::Database &db, const QSet<QString> &numbers, QString *error);

class PayRecordWriter {
public:
    PayRecordWriter(db::Database &db, QStringList attendance);
    ~PayRecordWriter();
    PayRecordWriter(const PayRecordWriter &) = delete;
    PayRecordWriter &operator=(const PayRecordWriter &) = delete;

    bool add(const PayRecord &r);
    // The key fields every line of a viewed record takes, made ready once.
    struct LineKey {
        db::RowWriter::Text tradeno, salesno, pmonth, taxyear;
        QDate tradedate;
    };
    // The lines of a viewed record, written by their holder straight into the
    // line tables' writers (the fields of payLineFields(), in order), the
    // sums of their prices into *additions and *deductions; false when a
    // writer refused a value.
    class LineSource {
    public:
        virtual bool write(db::RowWriter &additions, db::RowWriter &deductions, const LineKey &key,
                           Decimal *additionSum, Decimal *deductionSum) = 0;

    protected:
        ~LineSource() = default;
    };
    // A record as its view gives its header and `lines` its lines; refused
    // when unnumbered or when its totals are not its lines'.
    bool add(const PayRecordView &v, LineSource &lines);
    bool finish();
    const QString &error() const { return m_error; }
    // The row ids of the next record added (its header and lines) into r.
    void takeIds(PayRecord &r);
    struct Ids {
        qint64 recno;
        std::span<const qint64> additions, deductions;
    };
    // The same, for a record of that many lines.
    Ids takeIds(size_t additions, size_t deductions);

private:
    struct Tables;
    bool fail(const db::RowWriter &w);

    QStringList m_attendance;
    std::unique_ptr<Tables> m_tables;
    QString m_error;
    size_t m_record = 0, m_a = 0, m_b = 0;
};

} // namespace qevra::payroll
