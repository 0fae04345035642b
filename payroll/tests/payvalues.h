#pragma once
// The amounts payroll tests store and compare: numbers as the variants a
// cursor holds, read back as decimals, and shown as text when a check fails;
// the columns of a bare cursor holding them (testsupport/tablefixture.h).
#include "database/tabledef.h"
#include "testsupport/tablefixture.h"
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

using db::test::addColumns;

} // namespace qevra::payroll::test
