#pragma once
// Pieces the payroll-run benchmarks share: generated rows, the formula items
// every employee's lines use, the day lines and a loan repayment, and the
// run's settings.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/payengine.h"

#include <map>
#include <memory>

namespace qevra::bench::payrun {

// The rows name = 0 .. last as a FROM item.
inline QString series(db::Backend backend, const char *name, int last) { return seriesOf(backend, name, last); }

inline QString code(db::Backend backend, const char *prefix, const char *expr, int width)
{
    return codeSql(backend, QString::fromLatin1(prefix), QString::fromLatin1(expr), width);
}

// An item and its conditions.
inline void item(db::Database &db, const QString &c, const char *type, QVariantMap cond)
{
    db.insertRow(u"SITEM", {{QStringLiteral("sitemno"), c}, {QStringLiteral("itemtype"), QString::fromLatin1(type)}});
    cond.insert(QStringLiteral("sitemno"), c);
    db.insertRow(u"STERM", cond);
}

// A30 a formula addition, D01..D08 deductions, D30 a formula deduction, T01
// the tax, itself a formula.
inline void formulaItems(db::Database &db)
{
    const QVariant yes = true;
    item(db, QStringLiteral("A30"), "+", {{QStringLiteral("setupmk"), yes}, {QStringLiteral("setupi"), QStringLiteral("nA01 / 30 * 2")},
                                          {QStringLiteral("prmark"), yes}, {QStringLiteral("tradeqty"), QVariant::fromValue(Decimal(1))}});
    for (int d = 1; d <= 8; ++d)
        item(db, QStringLiteral("D%1").arg(d, 2, 10, QChar(u'0')), "-", {{QStringLiteral("fremark"), yes}});
    item(db, QStringLiteral("D30"), "-", {{QStringLiteral("setupmk"), yes}, {QStringLiteral("setupi"), QStringLiteral("ROUND(nA01 * 0.02, 0)")},
                                          {QStringLiteral("prmark"), yes}, {QStringLiteral("tradeqty"), QVariant::fromValue(Decimal(1))}});
    item(db, QStringLiteral("T01"), "-", {{QStringLiteral("setupmk"), yes}, {QStringLiteral("setupi"), QStringLiteral("nA01 + nA02 - nD01")}});
}

// 22 day lines of each of the n employees `no` names, and a repayment of one
// in ten (i % 10 = 1).
inline void daysAndRepayments(db::Database &db, db::Backend backend, const QString &no, int n)
{
    db.exec(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, workday, worktype, ot1h) "
                           "SELECT %1, %2, 1, 'A', CASE WHEN d % 5 = 0 THEN 2 ELSE 0 END FROM %3 CROSS JOIN %4")
                .arg(no, code(backend, "202601", "d + 1", 2), series(backend, "i", n - 1), series(backend, "d", 21)));
    db.insertRow(u"SALBK", {{QStringLiteral("tradeno"), QStringLiteral("K1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(2))}});
    db.exec(QStringLiteral("INSERT INTO \"SABKITEM\" (tradeno, tradedate, salesno, saleprice) "
                           "SELECT 'K1', '20260110', %1, 3000 FROM %2 WHERE i % 10 = 1")
                .arg(no, series(backend, "i", n - 1)));
}

// The filled store's statistics brought up to date.
inline void settle(db::Database &db, db::Backend backend)
{
    db.exec(backend == db::Backend::Postgres ? QStringLiteral("ANALYZE") : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The store of a month's run: the tables it reads and writes, n employees
// with 30 standing lines each (A01 base pay, A02..A19 with the bonuses A02
// and A05, A30 a formula, D01..D08, D30 a formula, T01 the tax) and 22 day
// lines; one in ten has a bonus allowance, one in ten a loan repayment, one
// in ten piece work.
inline void fillMonth(db::Database &db, db::Backend backend, int n)
{
    for (const char *t : {"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM",
                          "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "LABOR", "HEALTH",
                          "RETLAB", "TAX", "SEQNO"})
        db.createTable(*db::findTable(QString::fromLatin1(t)));
    auto series = [backend](const char *name, int last) { return bench::payrun::series(backend, name, last); };
    auto code = [backend](const char *prefix, const char *expr, int width) {
        return bench::payrun::code(backend, prefix, expr, width);
    };
    const QString no = code("E", "i", 5);
    db.transaction();
    const QVariant yes = true;
    auto item = [&](const QString &c, const char *type, const QVariantMap &cond) { bench::payrun::item(db, c, type, cond); };
    // A01 base pay, A02..A19 (A02 and A05 bonuses), A30 a formula,
    // D01..D08, D30 a formula, T01 the tax, P01 the premium line.
    item(QStringLiteral("A01"), "+", {{QStringLiteral("fremark"), yes}});
    for (int a = 2; a <= 19; ++a) {
        QVariantMap c{{QStringLiteral("fremark"), yes}};
        if (a == 2 || a == 5)
            c.insert(QStringLiteral("bonusmark"), 1);
        if (a == 19)
            c.insert(QStringLiteral("bossadd"), 1);
        item(QStringLiteral("A%1").arg(a, 2, 10, QChar(u'0')), "+", c);
    }
    bench::payrun::formulaItems(db);
    item(QStringLiteral("P01"), "-", {});
    for (int b = 0; b < 10; ++b) {
        QVariantMap row{{QStringLiteral("line_no"), QStringLiteral("%1").arg(b + 1, 4, 10, QChar(u'0'))},
                        {QStringLiteral("taxdown"), QVariant::fromValue(Decimal(b * 10000))},
                        {QStringLiteral("taxup"), QVariant::fromValue(Decimal(b * 10000 + 9999))},
                        {QStringLiteral("tcost"), QVariant::fromValue(Decimal(b * 300))}};
        db.insertRow(u"TAX", row);
    }
    db.insertRow(u"SEQNO", {{QStringLiteral("payseqno"), QStringLiteral("A00000")}});
    db.exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, salarytype, salaryb, sex, people1, startdate, "
                           "deptno, bonuspay, healinsu, pttmark) "
                           "SELECT %1, 'N', 1, 30000 + (i % 40) * 1000, i % 2, i % 4, '20200101', 'D1', "
                           "(i % 7) * 30000, 30000 + (i % 40) * 1000, CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END FROM %2")
                .arg(no, series("i", n - 1)));
    db.exec(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) "
                           "SELECT %1, CASE WHEN l < 19 THEN %2 WHEN l = 19 THEN 'A30' WHEN l < 28 THEN %3 "
                           "WHEN l = 28 THEN 'D30' ELSE 'T01' END, "
                           "CASE WHEN l = 0 THEN 30000 + (i % 40) * 1000 WHEN l = 1 THEN 20000 ELSE 100 + l END "
                           "FROM %4 CROSS JOIN %5")
                .arg(no, code("A", "l + 1", 2), code("D", "l - 19", 2), series("i", n - 1), series("l", 29)));
    bench::payrun::daysAndRepayments(db, backend, no, n);
    db.insertRow(u"WKPAY", {{QStringLiteral("tradeno"), QStringLiteral("W1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
    db.exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, datadate, salesno, sitemno, payprice) "
                           "SELECT 'W1', '20260115', %1, 'A05', 60000 FROM %2 WHERE i % 10 = 0")
                .arg(no, series("i", n - 1)));
    db.insertRow(u"QTY", {{QStringLiteral("tradeno"), QStringLiteral("Q1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
    db.exec(QStringLiteral("INSERT INTO \"QTITEM\" (tradeno, tradedate, salesno, tradeqty, saleprice) "
                           "SELECT 'Q1', '20260112', %1, 12.5, 80 FROM %2 WHERE i % 10 = 2")
                .arg(no, series("i", n - 1)));
    db.commit();
    bench::payrun::settle(db, backend);
}

// The month's store of n employees on a back end: filled on first use,
// dropped when every benchmark has run.
struct MonthStore : BenchStore {
    MonthStore(db::Backend backend, int n) : BenchStore(backend)
    {
        if (db)
            fillMonth(*db, backend, n);
    }
};

inline MonthStore &monthStore(db::Backend backend, int n)
{
    static auto *all = [] {
        auto *m = new std::map<std::pair<int, int>, std::unique_ptr<MonthStore>>;
        atEnd([m] { m->clear(); });
        return m;
    }();
    auto &s = (*all)[{int(backend), n}];
    if (!s)
        s = std::make_unique<MonthStore>(backend, n);
    return *s;
}

inline void clearPay(db::Database &db)
{
    for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
        db.exec(QStringLiteral("DELETE FROM ") + db::Database::quote(QString::fromLatin1(t)));
}

// A01 base pay, A04 the overtime base, T01 the tax, D08 the loan deduction.
inline payroll::PaySettings settings()
{
    payroll::PaySettings s;
    s.nMd = Decimal(30);
    s.nDh = Decimal(8);
    s.cBasep[0] = QStringLiteral("A01");
    s.cBasep[3] = QStringLiteral("A04");
    s.cTax = QStringLiteral("T01");
    s.cBorrow = QStringLiteral("D08");
    s.cOt[0] = QStringLiteral("A04");
    s.nMoth = s.nFoth = Decimal(46);
    s.overtimeSplit = true;
    return s;
}

} // namespace qevra::bench::payrun
