#pragma once
// The presses of the transfer windows without widgets: "轉檔" checks the form
// in order, selects, and hands the rows to the bank's writer; "預視" and
// "列印" build the roster runs (rptotbk, rptotbk1, or rptotbkp then rptotbkt).
//
//   TransferForm f = window.form();                 // what the clerk typed
//   PressResult r = salaryTransfer(db, f, settings);
//   msgbox(r.message);                              // "S存檔完成", a refusal, the problem list
//   RosterResult p = salaryRoster(db, f, settings); // p.runs to the report driver
#include "bank/selections.h"
#include "bank/transfer.h"
#include "output/reportwindow.h"

#include <QDate>
#include <QString>

namespace qevra::db {
class Database;
}

namespace qevra::bank {

// The inputs of paybank and wkpbank (the allowance window ignores the month,
// the salary type and the 006/008 options; the salary window the dates,
// the document number and the remark).
struct TransferForm {
    QString month;                 // lcPmonth
    int payType = 5;               // lnPtype
    QString tradeno;               // lcTradeno
    QDate dateFrom, dateTo;        // ldBdate, ldEdate
    QString salesFrom, salesTo, deptFrom, deptTo;
    QString remark;                // lcRemark
    QString bank;                  // the list text ("006合作金庫") or what was typed
    QString branch;                // lcBkno as typed
    QString fileName;              // lcFname
    QDate date;                    // ldDate
    QString customer;              // lcCtmno
    QString outAccount;            // lcOutAccno
    QString bankno;                // lcBankno: the employees' bank filter
    QString giroAccount, mno, cardNo;   // post office
    QString ediNo;                 // lcEdino (006)
    bool option = false;           // 006 "EDI 匯出格式", 008 "99年舊格式"
    bool remittance = false;       // "匯款格式": 007's remittance form; the roster rptotbk1 for every bank
    bool ccbOld = false;           // pccbmark
    bool mergePremium = false;     // "合併補充保費"
    QString handlingFee = QStringLiteral("10"), postageFee = QStringLiteral("10");
    int pageLines = 35;            // pxpage_line
};

// The settings a press reads (the windows fill them from the flag strings).
struct TransferSettings {
    QString comid;                 // getmark(253,8)
    QString btaxno;                // get2mark(19,9)
    QString houseno;               // get2mark(28,12)
    QString title, englishTitle;
    QString qtydec = QStringLiteral("0"), pridec = QStringLiteral("0"), amodec = QStringLiteral("0"),
            daydec = QStringLiteral("0");
    bool hyphen = false;           // get2mark(119,1) == "1"
    bool footer = false;           // get2mark(168,1) == "1"
    QString footerCode;            // get2mark(169,2)
};

struct PressResult {
    bool written = false;
    QString message;               // with its kind letter
    TransferOutcome outcome;
};

struct RosterResult {
    QString message;               // a refusal; empty when the runs are ready
    QList<output::ReportRun> runs;
};

// The bank code of a list text: its first three characters.
QString bankCode(const QString &listText);

// The first refusal of the form, empty when it passes. `transfer` is the
// "轉檔" press (the customer number of 012 is checked there only).
QString checkSalaryForm(const TransferForm &f, bool transfer);
QString checkAllowanceForm(const TransferForm &f, bool transfer);

PressResult salaryTransfer(db::Database &db, const TransferForm &f, const TransferSettings &s);
RosterResult salaryRoster(db::Database &db, const TransferForm &f, const TransferSettings &s);
PressResult allowanceTransfer(db::Database &db, const TransferForm &f, const TransferSettings &s);
RosterResult allowanceRoster(db::Database &db, const TransferForm &f, const TransferSettings &s);

// The roster runs of rows: rptotbkp and rptotbkt for the post office, else
// rptotbk1 (remittance) or rptotbk. `values` are the layouts' named values.
QList<output::ReportRun> rosterRuns(std::shared_ptr<const output::RowSource> rows, bool postOffice, bool remittance,
                                    bool hyphen, const QString &branch, int pageLines, QVariantHash values);

} // namespace qevra::bank
