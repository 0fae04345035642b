#pragma once
// Pieces the supplementary-premium benchmarks share: employees E00000... with
// an ID number each, and a year (113) of premium payments of unit 12345678,
// one line an employee and month (types 62, 63 and 66).
#include "bench/benchstore.h"
#include "database/database.h"

#include <QDate>

namespace qevra::bench::premiumpay {

// Further columns of a row and their values (SQL expressions over i).
struct Extra {
    QString columns, values;
};

// SALES, CIADD and CIADDSI of `n` employees, in one transaction.
inline void fill(db::Database &db, db::Backend backend, int n, const Extra &sales = {}, const Extra &lines = {})
{
    const QString rows = seriesSql(backend, QString::number(n - 1));
    const QString no = codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
    const QString id = codeSql(backend, QStringLiteral("A"), QStringLiteral("i"), 9);
    db.transaction();
    db.exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, idno%1) SELECT %2, '王小明', %3%4 FROM %5")
                .arg(sales.columns, no, id, sales.values, rows));
    for (int m = 1; m <= 12; ++m) {
        const QString month = QStringLiteral("113%1").arg(m, 2, 10, QLatin1Char('0'));
        const QString trade = QStringLiteral("T%1").arg(m, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO \"CIADD\" (tradeno, paymonth, idno) VALUES (?, ?, '12345678')"), {trade, month});
        db.exec(QStringLiteral("INSERT INTO \"CIADDSI\" (tradeno, salesno, addfmt, pkno, paydate, amount, addhifee%1)"
                               " SELECT ?, %2, CASE WHEN i % 10 = 0 THEN '62' WHEN i % 10 = 1 THEN '66' ELSE '63' END,"
                               " i + 1, ?, 30000 + i % 97, 633%3 FROM %4")
                    .arg(lines.columns, no, lines.values, rows),
                {trade, QDate(2024, m, 5).toString(QStringLiteral("yyyyMMdd"))});
    }
    db.commit();
    if (backend == db::Backend::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

} // namespace qevra::bench::premiumpay
