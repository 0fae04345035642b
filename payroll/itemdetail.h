#pragma once
// The rows of the item detail reports psitema and psitemb: the lines of one
// addition (PAYITEMA) or deduction (PAYITEMB) item within a pay-date period,
// an employee range and a department range (of the pay record), one row per
// employee, pay date and item with the amounts summed (the other fields those
// of the group's first line), with salesname of SALES and deptno, deptname of
// PAY. One statement; every bound inclusive; a blank item selects nothing.
//
//   ItemDetailSelection s{Side::Addition, u"A01"_s, from, to, u"E001"_s, u"E999"_s, u""_s, u"ZZ"_s};
//   std::optional<db::Cursor> rows = itemDetailRows(db, s, &error);
#include "payroll/pricing.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

enum class DetailOrder { ByDate = 1, ByEmployee = 2, ByDepartment = 3 };

struct ItemDetailSelection {
    Side side = Side::Addition;
    QString sitemno;
    QDate from, to;
    QString salesFrom, salesTo;
    QString deptFrom, deptTo;
    DetailOrder order = DetailOrder::ByDate;
};

// nullopt with the reason when the statement fails.
std::optional<db::Cursor> itemDetailRows(db::Database &db, const ItemDetailSelection &s, QString *error = nullptr);

// "依日期", "依員工", "依部門".
QString orderCaption(DetailOrder order);

} // namespace qevra::payroll
