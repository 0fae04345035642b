#pragma once
// The closing steps of every touch that changes the open sale: line keys,
// counts, amount, taxable amounts, tax and total, the customer pole display
// (layouts as CP950 bytes) and the second customer screen.
//
//   int lines = totals::assignKeys(sale);
//   Decimal qty = totals::quantityTotal(sale, totals::Qty::Q1, dec);
//   Decimal amount = totals::amount(sale, dec);
//   Decimal tax = totals::tax(totals::Tax::T1, invoiceKind, english, amount, presentTax, rate, dec);
//   QByteArray bytes = pole::layoutA(name, qty, lineAmount, total, 30, dec);
//   pole::write(port, portNumber, bytes);
#include "runtime/decimal.h"
#include "touch/devices.h"
#include "touch/sale.h"
#include "touch/settings.h"
#include <functional>
#include <optional>

namespace qevra::db { class Database; }

namespace qevra::touch {

namespace totals {

// Quantity-total variants (which lines count and how they round).
enum class Qty { Q1, Q2, Q3, Q4, Q5, Q6, Q7, Q8 };
// Tax variants (triplicate kind, rate and base).
enum class Tax { T1, T2, T3, T4, T5, T6, T7, T8 };

// Names of the special lines; English hosts may hand their own.
struct LineNames {
    QString attached = QStringLiteral("附");
    QString discount = QStringLiteral("折");
    QString service = QStringLiteral("服務費");
};

// Gives every line whose pkno is 0 the header's imaxno + 1 (stored back);
// returns the number of lines.
int assignKeys(Sale &sale);
Decimal quantityTotal(const Sale &sale, Qty variant, const Decimals &dec, const LineNames &names = {});
// Sum of the line amounts rounded each to the amount decimals; with a kind,
// only the lines of that kind (compared trimmed).
Decimal amount(const Sale &sale, const Decimals &dec, const QString &kind = QString());
Decimal storedAmount(const Sale &sale, const Decimals &dec); // thobjs: gamount
Decimal rentalAmount(const Sale &sale, const Decimals &dec); // thobjr: rentqty x saleprice
Decimal lineAmount(const SaleLine &line, const Decimals &dec);

struct GoodsTaxMarks {
    int notaxmk = 0, staxmk = 0, shmark = 0, zmark = 0;
    Decimal stax;
};
struct Taxable {
    Decimal taxable, zeroRated;
};
// Taxable and zero-rated amounts; with the switch off the amount and 0.
// lookup gives the marks of a goods number (nullopt: the read failed).
std::optional<Taxable> taxable(const Sale &sale, const Decimals &dec, bool switchOn,
                               const std::function<std::optional<GoodsTaxMarks>(const QString &)> &lookup);

// The triplicate kind of a variant in the interface's language.
QString triplicateKind(Tax variant, bool english);
// Tax: base x rate % rounded when the invoice kind is the triplicate kind,
// else the present tax unchanged.
Decimal tax(Tax variant, const QString &invoiceKind, bool english, const Decimal &base, const Decimal &presentTax,
            const Decimal &rate, const Decimals &dec);

} // namespace totals

namespace pole {

// A number right-aligned in `width` positions with `decimals` places;
// asterisks when the whole part does not fit.
QString number(const Decimal &value, int width, int decimals);
// Leading and trailing single-byte blanks removed.
QString trimmed(QStringView text);
// Trimmed, then padded with blanks or cut (at a character boundary) to `bytes`.
QString fit(QStringView text, int bytes);

struct Values {
    QString name;
    Decimal qty, price, lineAmount, total;
};

// The values of a sale's line and the total; without a line the total only.
Values values(const SaleLine *line, const QString &name, const Decimal &total, const Decimals &dec);

QByteArray layoutA(const Values &v, int w, const Decimals &dec);
enum class BForm { B1, B2, B3, B4 };
QByteArray layoutB(const Values &v, BForm form, int w, const Decimals &dec);
enum class CForm { Plain, Narrow, Tail };
QByteArray layoutC(const Values &v, CForm form, bool fitted, int w, const Decimals &dec);
// The eight-digit display: the unit price (0/171 "0") or the total.
QByteArray layoutD(const Values &v, bool unitPrice, const Decimals &dec);

// Opens the port once and closes it; false: the display is unavailable.
bool testOpen(SerialPort &port, int number);
// Port number, handshaking off, open, form feed and the bytes, handshaking
// restored, close. False (nothing sent) when the port cannot be set or opened.
bool write(SerialPort &port, int number, const QByteArray &layout);
// The eight-digit display: written only when the host's port is open.
bool writePrice(SerialPort &port, const QByteArray &layout);

} // namespace pole

namespace screen2 {

// scr_line1..3 of the summary row of the current line.
struct Summary {
    QString line1, line2, line3;
    int itemCount = 0;
    Decimal total;
};
Summary summary(const SaleLine *line, const QString &name, int itemCount, const Decimal &total, const Decimals &dec);
// Writes the summary into every row of scr2_data.
bool writeSummary(db::Database &database, const Summary &s);
// Appends the detail row of a line to scr2_datai, or updates the row of its
// pkno when `update` is set (no row: nothing changes).
bool writeDetail(db::Database &database, const SaleLine &line, const QString &name, bool update);

} // namespace screen2

} // namespace qevra::touch
