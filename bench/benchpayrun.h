#pragma once
// Pieces the payroll-run benchmarks share: generated rows, the formula items
// every employee's lines use, the day lines and a loan repayment, and the
// run's settings.
#include "bench/benchstore.h"
#include "database/database.h"
#include "payroll/payengine.h"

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
