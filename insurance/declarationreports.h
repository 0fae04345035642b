#pragma once
// The work tables of the declaration prints, without windows: the form
// paddhidec (six rows, one per income type 62 .. 68, with the number of
// lines, the amount paid and the premium withheld) and the declared-details
// list pbaddlist (every withholding line of the range with its settlement's
// payment month and business id, in declaration-number order, filled with
// blank rows to whole pages). Both select the settlements of one business id
// (compared exactly) and of payment months begin..end (yyymm, as text).
//
//   DeclarationReportRequest r{"11301", "11312", "12345678"};
//   r.amountDecimals = 0;
//   DeclarationReport f = declarationFormRows(db, r);      // message set: nothing to print
//   DeclarationReport l = declaredListRows(db, r, 20);
//
// One statement each, whatever the number of lines.
#include "output/files/problems.h"
#include "output/rows.h"

#include <QString>
#include <QVariantHash>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct DeclarationReportRequest {
    QString beginMonth, endMonth;   // yyymm
    QString idno;                   // business id; blanks are removed
    int amountDecimals = 0;         // each line's amounts are rounded to these first
};

struct DeclarationReport {
    files::Reason message;          // a refusal or an empty selection; nothing to print
    QString focus;                  // the input to focus after a refusal ("idno", "begin")
    std::shared_ptr<output::RowList> rows;
    QVariantHash values;            // the named values of the totals (form) or counts (list)
    bool ok() const { return message.isEmpty(); }
};

// The six income types of the form and their names.
const QStringList &declarationFormTypes();
QString declarationFormTypeName(const QString &type);

// Rows addfmtw, addfmt, Qty, Price, Addhifee for 62, 63, 65, 66, 67, 68 (a
// type without lines has zeros); values ln62qty .. ln68add and the grand
// totals lnTqty, lnTprice, lnTaddhifee, the sums of the six rows.
DeclarationReport declarationFormRows(db::Database &db, const DeclarationReportRequest &r);

// Every field of the withholding lines, then paymonth and idno; ordered by
// pubno (blank first), then addfmt; blank rows appended to a multiple of
// `pageLines` (0: 20). Values nTotrecno (lines before the blanks) and
// nPage_lineno.
DeclarationReport declaredListRows(db::Database &db, const DeclarationReportRequest &r, int pageLines);

// --- the premium reports pdsaddhi, pysaddhi, pdciaddbi ---------------------

struct PremiumReportRequest {
    QDate firstDate, lastDate;                  // payment dates (pdsaddhi); a null first takes undated lines
    QString firstMonth, lastMonth;              // payment months yyymm (pysaddhi, pdciaddbi)
    QString firstSalesno, lastSalesno, firstDeptno, lastDeptno, firstType, lastType;
};

// The income types' names of the premium reports ("62" .. "68"); blank for another code.
QString premiumTypeName(const QString &type);

// pdsaddhi: every field of the withholding lines in the ranges, then
// salesname, deptno (the employee's current department) and addname; by
// payment date. A line whose employee is gone is left out.
DeclarationReport premiumLineRows(db::Database &db, const PremiumReportRequest &r);
// pysaddhi: salesno, salesname, jan .. dec, tamount; the premium withheld by
// the month of the settlement's payment month, one row per employee with a
// line in the ranges, by employee number. A range over 12 months is refused
// (two years' months would add into one column).
DeclarationReport premiumYearRows(db::Database &db, const PremiumReportRequest &r);
// pdciaddbi: every field of the settlements of the payment months, by month.
DeclarationReport employerPremiumRows(db::Database &db, const PremiumReportRequest &r);

} // namespace qevra::insurance
