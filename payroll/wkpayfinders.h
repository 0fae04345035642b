#pragma once
// The finders of the allowance documents, each in its caller's data
// environment: the pick `seekwkpay` over WKPITEM_SV (one row a line, the
// item's name beside it), the query `wkpayfmt` with its hit list `lookwkpay`,
// and the record browser `lookwkpbrs`; the number comes back as the pick
// value or in the run's `cTradeno`.
#include "database/cursor.h"
#include "ui/datedquery.h"
#include "ui/lookupbox.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class DataSession;
class Database;
}

namespace qevra::payroll {

// The query's hit set: the lines dated in [from, to] (and of one employee
// when given), with the employee's and the item's names, by number.
std::optional<db::Cursor> allowanceHits(db::Database &db, const QDate &from, const QDate &to, const QString &salesno);

// The pick seekwkpay in the caller's data environment.
ui::StdForms *seekwkpayWindow(db::DataSession *callerSession);

class WkpayQueryWindow : public ui::DatedQueryWindow {
    Q_OBJECT
public:
    explicit WkpayQueryWindow(db::DataSession *callerSession);
    // Leaving the number box: the employee and dates of the document's first
    // line, the criteria closed while a number is given.
    void numberLeft() override;
};

void registerWkpayFinders();

} // namespace qevra::payroll
