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

} // namespace qevra::insurance
