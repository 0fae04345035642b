#pragma once

#include "database/database.h"
#include "runtime/decimal.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

// Small readers the payroll batches and reports share: the columns of named
// fields, a qualified select list, a joined select, and a read value as money
// or text.
namespace qevra::payroll::readfields {

QVariant dec(const Decimal &d);
Decimal decOf(const QVariant &v);
QString textOf(const QVariant &v);
QStringList names(std::initializer_list<const char *> l);

// The catalogue columns of `fields` in `table`; none when one is missing.
std::optional<QList<db::Column>> columnsOf(const db::Database &db, QStringView table, const QStringList &fields);

// "q"."f1", "q"."f2", ... for a select.
QString selectList(const QString &qualifier, const QStringList &fields);

// The columns and select items of a query over joined tables, in step.
struct JoinedSelect {
    QList<db::Column> columns;
    QStringList select;
    // Every field of `def` as alias.field.
    void all(const db::TableDef &def, const char *alias);
    // One field of `def` (the catalogue has it) as alias.field.
    void add(const db::TableDef &def, const char *alias, const char *field);
    // The columns' names in order.
    QStringList names() const;
    // `sql` read into the columns; a failure gives none and "<table>: <the
    // database's message>" in `*error`.
    std::optional<db::Cursor> read(db::Database &db, const QString &sql, const QVariantList &params, const QString &table,
                                   QString *error) const;
};

} // namespace qevra::payroll::readfields
