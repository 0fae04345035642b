#pragma once
// The amounts payroll tests store and compare: numbers as the variants a
// cursor holds, read back as decimals, and shown as text when a check fails.
#include "runtime/decimal.h"

#include <QString>
#include <QVariant>
#include <ostream>

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::payroll::test {

inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
inline QVariant num(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
inline Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

} // namespace qevra::payroll::test
