#pragma once
// Employees taken straight from another installation's data folder: the
// selection (SALES, SACOM, SAFAM, SATRAN of the source, each read once) and
// the commit into this installation.
//
//   auto reader = db::DataFolderReader::open(folder, &err);          // read only
//   auto work = selectTransfer(*reader, sel, &err);                  // the preview's rows
//   ... the clerk edits work->sales in the preview ...
//   ExchangeResult r = commitTransfer(db, *work, TransferSettings::fromRun(), notes);
//
// The commit holds the twelve tables it reads or writes for exclusive use
// (another station's open refuses it, naming the table) and writes SALES,
// SAITEM, SACOM, SAFAM and SATRAN in one transaction: any failure leaves
// this installation as it was. Standing items are never copied: with the
// rebuild on they are priced anew from a structure of this installation.
// The verification code stays with the installation that sealed it: an
// existing employee keeps this installation's, a new one arrives without.
#include "database/datafolder.h"
#include "exchange/exchangefiles.h"
#include "personnel/itempricer.h"
#include "personnel/payrules.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::exchange {

struct TransferSelection {
    QDate from, to;          // change dates, both included
    QString fromNo, toNo;    // employee numbers, both included
    int salaryType = 1;      // 1 月薪 … 4 計件; 0 every type
};

// The work tables of one selection, with this installation's columns (a
// column the source lacks is empty), in employee-number order. The item
// tables carry `salarytype` at the end when one salary type is chosen.
struct TransferWork {
    db::Cursor sales, sacom, safam, satran;
};

// The earliest and latest change date and the lowest and highest employee
// number of the source's SALES (the defaults of the selection's ranges).
struct SourceRanges {
    QDate firstDate, lastDate;
    QString firstNo, lastNo;
};
std::optional<SourceRanges> sourceRanges(db::DataFolderReader &source, QString *error = nullptr);

std::optional<TransferWork> selectTransfer(db::DataFolderReader &source, const TransferSelection &sel,
                                           QString *error = nullptr);

struct TransferSettings {
    // get2mark(3,1): "0" the insured amounts come from the source, "1" the base
    // pay, "2" all three, "3" none (an existing employee keeps his own).
    QString amountPolicy = QStringLiteral("0");
    bool rebuildItems = false;  // get2mark(2,1) "1"
    QString structure;          // PAYEX.tradeno of the rebuild
    personnel::PricingSettings pricing;
    static TransferSettings fromRun(const QString &structure);
};

// The tables the commit holds for exclusive use, in this order.
const QStringList &transferTables();

// Rows of work.sales with a blank employee number are left out, with their
// history, family and training rows. Two rows with one number refuse the
// commit, naming it. "S資料傳輸成功" or the failure; nothing written on any
// refusal or failure.
ExchangeResult commitTransfer(db::Database &db, const TransferWork &work, const TransferSettings &settings,
                              const personnel::NoteSink &notes = {});

} // namespace qevra::exchange
