#pragma once
// The allowance-document lines pay records have paid, kept in PAYDOC beside
// the records the month's run and the allowance batch save: one row of the
// record (its kind, paykind 1 the run, 2 a batch) and one row per document
// line it pays, written and deleted with the record in its transaction
// (payroll/paidlinewriter.h). PAY's own fields stay as they are.
//
//   auto paid = PaidLines::load(db, {{u"W0001"_s}, {}, replaced}, &err);
//   PaidLines::Matcher m = paid->matcher();
//   // one employee's lines of the document, in the order they were written:
//   if (const QString by = m.paidBy(u"E001"_s, u"W0001"_s, u"A01"_s); !by.isEmpty()) ... paid by record `by` ...
//
// The lines of one employee, document and item count in the order they were
// written: as many as the records' rows name are paid, so that a line added
// to the document after its payment is not. A batch record stored before the
// table names its documents in other1 and other2 and has paid every line of
// them to its employee.
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qevra::db {

class Database;

class PaidLines {
public:
    struct Scope {
        QStringList documents;     // empty: every document
        QSet<QString> employees;   // empty: every employee
        QSet<QString> except;      // records left out (those a save would replace)
    };
    static std::optional<PaidLines> load(Database &db, const Scope &scope, QString *error = nullptr);

    // A line a record in memory pays (a run not saved yet), as `label` names it.
    void add(const QString &salesno, const QString &docno, const QString &sitemno, const QString &label);

    class Matcher {
    public:
        // The record that paid this line (the next of its employee, document
        // and item), empty when none did.
        QString paidBy(const QString &salesno, const QString &docno, const QString &sitemno);

    private:
        friend class PaidLines;
        explicit Matcher(const PaidLines &paid) : m_paid(&paid) {}
        const PaidLines *m_paid;
        QHash<QString, qsizetype> m_used;
    };
    Matcher matcher() const { return Matcher(*this); }
    bool empty() const { return m_lines.isEmpty() && m_whole.isEmpty(); }

private:
    static QString key(const QString &salesno, const QString &docno, const QString &sitemno);
    QHash<QString, QStringList> m_lines;   // employee|document|item -> the paying records, one per line
    QHash<QString, QString> m_whole;       // employee|document -> a record that paid all its lines
};

// The lines of separately paid documents (WKPAY.givetype 2) that records on
// file (but `exceptRecords`) brought into pay, dated (datadate) from `from`
// to `to`: they count as the pay lines they became, not as the document's.
struct BroughtLine {
    qint64 recno = 0;   // WKPITEM's row id
    QString salesno, docno, sitemno, fmt;
    Decimal payprice;
    QDate datadate;
};
std::optional<std::vector<BroughtLine>> broughtIntoPay(Database &db, const QDate &from, const QDate &to,
                                                       const QSet<QString> &exceptRecords, QString *error = nullptr);

// The SQL of a stored record's kind, of PAY aliased `pay`: 2 an allowance
// batch (its row says so or, stored before the rows, other1 names a
// document), else 1.
QString recordKindSql(const QString &pay);

// Deletes the rows of the records `numbers`, in the caller's transaction.
bool deletePaidLines(Database &db, const QStringList &numbers);

} // namespace qevra::db
