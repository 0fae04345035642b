#pragma once
// Repairs the employee names stored in the salary adjustment orders.
namespace qevra::db {

class Database;

// Opens SALES and PAYMV for this station alone and writes every order's
// employee name from SALES (cut to the order's width; blanks when the
// employee is gone). False, with a message, when another station has either
// table open or a write fails; nothing is changed then.
bool upd_mv_sales(Database &db);

} // namespace qevra::db
