#pragma once
// The amounts payroll tests store and compare: numbers as the variants a
// cursor holds, read back as decimals, and shown as text when a check fails;
// the columns of a bare cursor holding them.
#include "database/tabledef.h"
#include "runtime/decimal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <ostream>

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::payroll::test {

inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
inline QVariant num(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
inline Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// Columns `names`, each of `type`, `width` wide with `decimals` places.
inline void addColumns(QList<db::Column> &cols, std::initializer_list<const char *> names, db::FieldType type,
                       int width, int decimals = 0)
{
    for (const char *f : names) {
        db::Column c;
        c.name = QString::fromLatin1(f);
        c.type = type;
        c.width = width;
        c.decimals = decimals;
        cols << c;
    }
}

} // namespace qevra::payroll::test
