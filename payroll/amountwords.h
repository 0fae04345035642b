#pragma once
// capprice: an amount in formal Chinese numerals for slips, rounded to a
// whole number; zero digits write nothing, a negative amount has "＜負＞"
// in front, and "圓整" ends it. 1,005 -> "壹仟伍圓整",
// 123,456,789 -> "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖圓整".
#include "runtime/decimal.h"

#include <QString>

namespace qevra::payroll {

QString capprice(const Decimal &amount);

} // namespace qevra::payroll
