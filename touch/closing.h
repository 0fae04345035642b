#pragma once
// What the closing steps of a touch show on the host's form: the counts,
// the tax and total, and the current line.
//
//   showCounts(host, sale, totals::quantityTotal(sale, totals::Qty::Q4, dec), dec);
//   const Decimal total = showTotal(host, tax, amount, dec);
//   showLine(host, sale.currentLine(), name, dec, Blank::Empty);
#include "runtime/decimal.h"
#include "touch/host.h"
#include "touch/sale.h"
#include "touch/settings.h"

namespace qevra::touch {

// The line count and the quantity total.
void showCounts(SalesHost &host, const Sale &sale, const Decimal &quantity, const Decimals &dec);
// The tax in the host's box, 0 when it holds no number.
Decimal presentTax(const SalesHost &host);
// The tax and the total (tax + amount), the lines drawn again; the total.
Decimal showTotal(SalesHost &host, const Decimal &tax, const Decimal &amount, const Decimals &dec);
// The current line's goods name (cut to 12 bytes), number and quantity;
// without a line the name is blank and the others are empty or zero.
enum class Blank { Empty, Zero };
void showLine(SalesHost &host, const SaleLine *line, const QString &name, const Decimals &dec, Blank blank);

} // namespace qevra::touch
