/*
 * Puts a sale's closing figures and its current line into the host's fields as text, formatted
 * with the decimals of the settings. A tax read back with presentTax can be handed to showTotal,
 * which writes the sum and has the lines drawn again.
 */
#include "touch/closing.h"

#include "runtime/cp950.h"

namespace qevra::touch {

void showCounts(SalesHost &host, const Sale &sale, const Decimal &quantity, const Decimals &dec)
{
    host.setField(Field::LineCount, QString::number(sale.lines.size()));
    host.setField(Field::RetailQuantity, quantity.toString(dec.qty));
}

Decimal presentTax(const SalesHost &host)
{
    const Decimal present = Decimal::fromString(host.field(Field::Tax).trimmed());
    return present.isValid() ? present : Decimal();
}

Decimal showTotal(SalesHost &host, const Decimal &tax, const Decimal &amount, const Decimals &dec)
{
    // Added from the values as passed, not from the shown text, so the caller gets the total
    // unformatted.
    const Decimal total = tax + amount;
    host.setField(Field::Tax, tax.toString(dec.amo));
    host.setField(Field::Total, total.toString(dec.amo));
    host.refreshLines();
    return total;
}

void showLine(SalesHost &host, const SaleLine *line, const QString &name, const Decimals &dec, Blank blank)
{
    // Matters only when line is null; a given line shows its own values.
    const bool zero = blank == Blank::Zero;
    host.setField(Field::ItemName, cp950::left(name, 12));
    host.setField(Field::LineNumber, line ? line->line_no.toString(0) : zero ? u"0"_qs : QString());
    host.setField(Field::ItemQuantity,
                  line ? line->tradeqty.toString(dec.qty) : zero ? Decimal().toString(dec.qty) : QString());
}

} // namespace qevra::touch
