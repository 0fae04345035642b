/*
 * Fills a test store with employees' pay lines, items and allowance documents, and reads single
 * results back. prepare creates the tables first, the insert helpers then write rows into them,
 * and number and text return the first value of a query.
 */
#pragma once
// Employees, items, pay lines and allowance documents for the premium and
// bonus-base tests.
#include "runtime/decimal.h"
#include "ui/tests/uifixture.h"

#include <QDate>

namespace qevra::insurance::test {

// The text form takes fractions such as 0.5 without passing through a binary float.
inline QVariant dv(const char *s) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s))); }
inline QVariant dv(int n) { return QVariant::fromValue(Decimal(n)); }
using qevra::db::test::dec;

class PremiumStore : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SALES", "STERM", "SITEM", "PAY", "PAYITEMA", "PAYITEMB", "WKPAY", "WKPITEM", "PAYDOC"});
    }
    // A50 and A51 bonus-marked; A01 and B01 not.
    void bonusItems()
    {
        insert("STERM", {{"sitemno", "A50"}, {"bonusmark", 1}});
        insert("STERM", {{"sitemno", "A51"}, {"bonusmark", 1}});
        // No bonusmark is given for these two, so they rest on the column's default.
        insert("STERM", {{"sitemno", "A01"}});
        insert("STERM", {{"sitemno", "B01"}});
    }
    // The quantity is fixed at 1, so price and saleprice are equal: 500 gives 500 in both.
    void payLine(const char *table, const char *tradeno, const char *salesno, const char *item, int price,
                 const QDate &date)
    {
        insert(table, {{"tradeno", tradeno}, {"salesno", salesno}, {"sitemno", item}, {"price", dv(price)},
                       {"tradeqty", dv(1)}, {"saleprice", dv(price)}, {"tradedate", date}});
    }
    // addfmt varies by line, while fmt is given once for the whole document.
    struct DocLine {
        const char *salesno, *item;
        int amount;
        const char *addfmt;
    };
    // Header and lines share number and date; an empty list writes the header alone.
    void document(const char *tradeno, int givetype, std::initializer_list<DocLine> lines,
                  const QDate &date = QDate(2024, 4, 10), const char *fmt = "50")
    {
        insert("WKPAY", {{"tradeno", tradeno}, {"datadate", date}, {"givetype", dv(givetype)}});
        for (const DocLine &l : lines)
            insert("WKPITEM", {{"tradeno", tradeno}, {"datadate", date}, {"salesno", l.salesno}, {"sitemno", l.item},
                               {"payprice", dv(l.amount)}, {"addfmt", l.addfmt}, {"fmt", fmt}});
    }
    // A failed or empty query gives -999999, so a test cannot mistake it for a real 0.
    Decimal number(const QString &sql, const QVariantList &params = {})
    {
        const auto c = db->query(sql, params);
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-999999);
    }
    // Trimmed, so column padding does not matter in comparisons; a missing row gives a marker text
    // instead of an empty one.
    QString text(const QString &sql, const QVariantList &params = {})
    {
        const auto c = db->query(sql, params);
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QStringLiteral("<none>");
    }
};

} // namespace qevra::insurance::test
