#pragma once
// The rules of the withholding statement (TAXLT with its TAXITEM lines)
// without widgets: the income-year default, the line recomputation, the
// checks before a save and the gathered lines put into the line buffer.
// The statement window (statementwindow.h) calls them with its cursors.
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "tax/gathering.h"

#include <QList>
#include <QString>

namespace qevra::db {
class Cursor;
}

namespace qevra::tax {

struct IncomeFormat {
    QString code, name;
};
// The ten income formats of a statement, in list order.
const QList<IncomeFormat> &incomeFormats();
// The twelve of the yearly list: the ten with "54M" and "54" after "53".
const QList<IncomeFormat> &listFormats();

// A Taiwan-era year as four characters: 2023 -> "0112".
QString eraYear4(int gregorianYear);
// The income year proposed on entry into its box: in the Taiwan date mode the
// first four characters of the period end as text (blank without an end),
// otherwise today's Taiwan-era year.
QString defaultIncomeYear(const QDate &periodEnd, const QDate &today, datetext::Mode mode);

// Leaving "扣繳稅額": net paid and rate of the current line. False when the
// rate does not fit the rate field (the rate is then left as it was).
bool recomputeLine(db::Cursor &lines);

// The checks before a save: a second line of one employee and a rate that
// the rate field cannot hold are refused, naming the employee ("s..." box).
bool checkStatementLines(db::Cursor &lines);

// Every line deleted, then one per gathered employee.
void replaceLines(db::Cursor &lines, const QList<StatementLine> &gathered);

} // namespace qevra::tax
