#pragma once
// Employees' pay data and standing items for a whole selection, each table
// read once (batch updates, transfers, re-pricing): the statements issued do
// not grow with the number of employees.
//
//   auto pay = readPayData(db, selection, &err);         // one read of SALES
//   auto items = readStandingItems(db, selection, &err); // one read of SAITEM
//   for (PayData &p : *pay) pricer.priceAll((*items)[p.salesno], p, notes);
#include "personnel/itempricer.h"
#include "personnel/payrules.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace qevra::db {
class Cursor;
class Database;
}

namespace qevra::personnel {

// The pay data of the current SALES row (the readers' mapping, for a
// caller that selects the rows itself).
PayData payDataOf(const db::Cursor &sales);

// The pay data of the employees in `selection` (every employee when it is
// empty), in employee-number order.
std::optional<std::vector<PayData>> readPayData(db::Database &db, const QSet<QString> &selection, QString *error = nullptr);

// The standing items of those employees by employee number, in stored order.
std::optional<QHash<QString, QList<ItemLine>>> readStandingItems(db::Database &db, const QSet<QString> &selection,
                                                               QString *error = nullptr);

} // namespace qevra::personnel
