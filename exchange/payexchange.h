#pragma once
// Pay records between installations: B1 (PAY), B2 (PAYITEMA) and B3
// (PAYITEMB) exchange files out of a selection, and one such file back in.
//
//   PayExport x;  x.from = ...; x.to = ...; x.monthFrom = ...; x.folder = ...;
//   ExchangeResult r = exportPay(db, x, run().dateMode());
//   ExchangeResult r = importPayFile(db, path, [] { return askInchoice(); });
//   msgbox(r.message);
//
// The export selects the records by pay date, pay month and employee, and
// their lines by the records' numbers (a line without its own month goes
// with its record); each table is read once. The import adds the rows whose
// key is new with every column of the file and, on answer "1", sets the
// carried fields of the rows that exist, unless the local row belongs to
// another employee (refused and listed); all in one transaction, the pay
// record counter raised past the highest record number loaded.
#include "exchange/exchangefiles.h"

#include <functional>

namespace qevra::exchange {

struct PayExport {
    QDate from, to;                    // pay dates, both included
    QString monthFrom, monthTo;        // pay months (8 characters), both included
    QString salesFrom, salesTo;        // employee numbers, both included
    QString folder;                    // as typed; without its separator still a folder
};

// The three names the end of the pay-date range gives.
QStringList payExchangeNames(const QDate &end, datetext::Mode mode);

ExchangeResult exportPay(db::Database &db, const PayExport &x, datetext::Mode mode);

// The table a pay exchange file loads, by the capitals "B1.DBF" … "B3.DBF"
// in its path: empty when none is found, "*" when more than one is.
QString payTableOf(const QString &path);

// The fields of a table carried into a row that exists.
const QStringList &carriedPayFields(const QString &table);

struct PayImportResult : ExchangeResult {
    qint64 added = 0, replaced = 0;
    QStringList refused;               // keys of rows that are another employee's here
    bool asked = false;
};

// Loads one pay exchange file. `askDuplicate` is asked once, at the first
// row whose key exists here, and answers "1" replace, "2" leave those rows
// out, "3" cancel (nothing written, no message).
PayImportResult importPayFile(db::Database &db, const QString &path, const std::function<QString()> &askDuplicate);

} // namespace qevra::exchange
