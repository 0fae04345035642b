#pragma once

#include "database/database.h"
#include "runtime/decimal.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

// Small readers the payslip and register batches share: the columns of named
// fields, a qualified select list, and a read value as money or text.
namespace qevra::payroll::readfields {

QVariant dec(const Decimal &d);
Decimal decOf(const QVariant &v);
QString textOf(const QVariant &v);
QStringList names(std::initializer_list<const char *> l);

// The catalogue columns of `fields` in `table`; none when one is missing.
std::optional<QList<db::Column>> columnsOf(const db::Database &db, QStringView table, const QStringList &fields);

// "q"."f1", "q"."f2", ... for a select.
QString selectList(const QString &qualifier, const QStringList &fields);

} // namespace qevra::payroll::readfields
