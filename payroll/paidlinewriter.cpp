/*
 * Writes pay records to PAYDOC through one row writer, each as a row with blank document fields
 * followed by one per paid document line. The first error is kept and makes later add and finish
 * calls return false at once. finish has to follow the last add. addPaid puts the same document
 * lines into a collection in memory instead.
 */
#include "payroll/paidlinewriter.h"

#include "database/rowwriter.h"
#include "payroll/readfields.h"

namespace qevra::payroll {

struct PaidLineWriter::Rows {
    Rows(db::Database &db, const QList<db::Column> &cols) : w(db, QStringLiteral("PAYDOC"), cols, false) {}
    db::RowWriter w;
};

PaidLineWriter::PaidLineWriter(db::Database &db)
{
    const auto cols = readfields::columnsOf(
        db, u"PAYDOC", readfields::names({"tradeno", "salesno", "paykind", "docno", "sitemno", "payprice", "datadate"}));
    if (!cols)
        m_error = QStringLiteral("PAYDOC: unknown table");
    else
        m_rows = std::make_unique<Rows>(db, *cols);
}

// Defined here because unique_ptr needs the complete Rows to delete it.
PaidLineWriter::~PaidLineWriter() = default;

bool PaidLineWriter::add(const PayRecord &r, RunKind kind)
{
    // After a failed constructor m_rows is null, so this test has to come before its use.
    if (!m_error.isEmpty())
        return false;
    db::RowWriter &w = m_rows->w;
    // The calls follow the column order named in the constructor; change both together.
    auto row = [&](const QString &docno, const QString &sitemno, const Decimal &payprice, const QDate &date) {
        w.text(r.tradeno);
        w.text(r.salesno);
        w.number(Decimal(int(kind)));
        w.text(docno);
        w.text(sitemno);
        w.number(payprice);
        w.date(date);
        if (w.endRow())
            return true;
        m_error = w.error();
        return false;
    };
    // Written even when r.paid is empty; two paid lines make three rows.
    if (!row({}, {}, Decimal(), {}))
        return false;
    for (const PaidLine &l : r.paid)
        if (!row(l.docno, l.sitemno, l.payprice, l.datadate))
            return false;
    return true;
}

bool PaidLineWriter::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (!m_rows->w.finish()) {
        m_error = m_rows->w.error();
        return false;
    }
    return true;
}

void addPaid(db::PaidLines &paid, const PayRecord &r, const QString &label)
{
    for (const PaidLine &l : r.paid)
        paid.add(r.salesno, l.docno, l.sitemno, label);
}

} // namespace qevra::payroll
