/*
 * Fills a store with a few item codes and three small grades of labour, health and retirement
 * amounts plus two tax brackets, for tests of insurance batches. prepare lays down these tables; a
 * test then adds people with employee and their standing items with item, runs its batch, and
 * reads the result back with stored and count. The rows of one person are tied together by
 * salesno, so the same number must go to all of these helpers.
 */
#pragma once
// Employees, standing items and small statutory tables for the batch tests.
#include "runtime/decimal.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"

namespace qevra::insurance::test {

inline QVariant dv(const char *s) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s))); }
inline QVariant dv(int n) { return QVariant::fromValue(Decimal(n)); }
inline Decimal D(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

class InsuranceStore : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SALES", "SAITEM", "SITEM", "LABOR", "HEALTH", "RETLAB", "TAX"});
        for (const char *code : {"A01", "A10", "L01", "H01", "T01", "R01", "R02", "S01"})
            insert("SITEM", {{"sitemno", code}});
        // Labour 11,100 / 28,800 / 30,300; health the same amounts.
        const int grades[][3] = {{11100, 250, 0}, {28800, 700, 0}, {30300, 735, 0}};
        int line = 0;
        for (const auto &g : grades) {
            ++line;
            // The line number is text padded to four digits, so 1 is stored as "0001".
            insert("LABOR", {{"line_no", QStringLiteral("%1").arg(line, 4, 10, QLatin1Char('0'))}, {"laboinsu", dv(g[0])},
                             {"laboprice", dv(g[1])}});
            QVariantMap h{{"line_no", QStringLiteral("%1").arg(line, 4, 10, QLatin1Char('0'))}, {"healinsu", dv(g[0])}};
            // Half the labour price is an integer division, taken before the multiplication: for
            // 735 it is 367, so hcost is 367 and hcost5 is 2202, not 2205.
            for (int n = 0; n < 6; ++n)
                h.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), dv(g[1] / 2 * (n + 1)));
            insert("HEALTH", h);
        }
        // The brackets join without a gap or overlap: 28,800 belongs to the second and 28,801 to
        // the third. Pay above 30,300 has no row.
        insert("RETLAB", {{"line_no", dv(1)}, {"paydown", dv(1)}, {"payup", dv(150)}, {"retlabor", dv(150)}});
        insert("RETLAB", {{"line_no", dv(2)}, {"paydown", dv(151)}, {"payup", dv(28800)}, {"retlabor", dv(28800)}});
        insert("RETLAB", {{"line_no", dv(3)}, {"paydown", dv(28801)}, {"payup", dv(30300)}, {"retlabor", dv(30300)}});
        insert("TAX", {{"line_no", "0001"}, {"taxdown", dv(0)}, {"taxup", dv(29999)}, {"tcost", dv(0)}});
        insert("TAX", {{"line_no", "0002"}, {"taxdown", dv(30000)}, {"taxup", dv(999999)}, {"tcost", dv(900)},
                       {"tcost1", dv(400)}});
    }
    // For the window tests: more tables, and the windows open this store.
    void windowStore(std::initializer_list<const char *> more)
    {
        tables(more);
        connectWindows();
    }
    void employee(const char *no, int salaryb, QVariantMap more = {})
    {
        QVariantMap v{{"salesno", no}, {"salesname", QStringLiteral("員工") + QLatin1String(no)}, {"salaryb", dv(salaryb)},
                      {"deptno", "D01"}};
        // Inserting an existing key replaces its value, so more can override a default such as
        // deptno as well as add fields.
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    void item(const char *no, const char *code, int price)
    {
        insert("SAITEM", {{"salesno", no}, {"sitemno", code}, {"payprice", dv(price)}});
    }
    Decimal stored(const char *table, const char *field, const char *salesno, const char *code = nullptr)
    {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE salesno = ?").arg(QLatin1String(field), db::Database::quote(QString::fromLatin1(table)));
        QVariantList p{QString::fromLatin1(salesno)};
        if (code) {
            sql += QStringLiteral(" AND sitemno = ?");
            p << QString::fromLatin1(code);
        }
        const auto c = db->query(sql, p);
        // A failed query or a missing row gives -999999, so it can't pass for a stored 0. If
        // several rows match, the first one counts.
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-999999);
    }
    int count(const char *table)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        // -1 marks a failed query, as 0 is a valid count for an empty table.
        return c ? c->value(0).toInt() : -1;
    }
};

} // namespace qevra::insurance::test
