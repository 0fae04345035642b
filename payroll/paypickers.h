#pragma once
// The windows that find a pay record and hand its number back: the query
// payfmt (a number, or an employee and a pay-date range) with its result
// list lookpay, the pick list seekpay over PAY_SV and the sorted browse
// lookpaybrs. The number goes into the run's cTradeno ("NOSHOW" when the
// query is cancelled).
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The pay records paid within [from, to] (an invalid end is open), of one
// employee when `salesno` is not blank: tradeno, tradedate, salesno,
// salesname, deptname, tamount, ordered by pay date. Every value bound.
std::optional<db::Cursor> queryPayRecords(db::Database &db, const QDate &from, const QDate &to, const QString &salesno);

void registerPayPickers();

} // namespace qevra::payroll
