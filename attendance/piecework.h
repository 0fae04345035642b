#pragma once
// Piece work: the kinds (WORKTYPE), the sheets (QTY with their lines QTITEM)
// and the work tables of the piece-work reports, without a window.
//
//   PieceDecimals d = PieceDecimals::fromFlags();
//   PieceTotals t = pieceTotals(lines, d.amount);      // header totals
//   lines.setValue(u"tax", lineTax(qty, price, rate, d.amount));
//   PieceSave r = savePieceSheet(db, header, lines, adding, PieceNumbering::fromFlags());
//   auto rows = pdqtyRows(db, sel);                    // the work table of rpdqty1..4
//
// Amounts round half away from zero at the amount decimals.
#include "database/cursor.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

struct PieceDecimals {
    int quantity = 0, price = 0, amount = 0;   // getmark 264, 265, 266
    // The input masks: cQtypic (13), cPripic and cAmopic (14).
    QString quantityMask() const;
    QString priceMask() const;
    QString amountMask() const;
    static PieceDecimals fromFlags();
};

// ROUND(qty x price, d) and ROUND(qty x price - tax, d).
Decimal lineIncome(const Decimal &qty, const Decimal &price, int d);
Decimal lineNet(const Decimal &qty, const Decimal &price, const Decimal &tax, int d);

struct PieceTotals {
    Decimal amount, ttax, tamount;
};
// Over every line of the cursor (lines without an employee included).
PieceTotals pieceTotals(const db::Cursor &lines, int d);
// The totals written into the header's amount, ttax and tamount.
void setTotals(db::Cursor &header, const PieceTotals &t);

// The rate the one-line tax window proposes: tax / income x 100 when both are
// not 0, else the default rate.
Decimal proposedRate(const Decimal &tax, const Decimal &income, const Decimal &defaultRate);
// The tax of one line from its rounded income, ROUND(income x rate / 100, d).
Decimal lineTax(const Decimal &income, const Decimal &rate, int d);
// The tax of the whole sheet's rate on a line, from the unrounded product.
Decimal sheetTax(const Decimal &qty, const Decimal &price, const Decimal &rate, int d);
// Every line's tax at the sheet's rate.
void taxAllLines(db::Cursor &lines, const Decimal &rate, int d);
// get2mark(4,4) as a number ("0000" -> 0).
Decimal defaultPieceRate();

// "0113" in the Taiwan date type (getmark(31,1) "0"), "2024" otherwise.
QString pieceIncomeYear(const QDate &date, bool taiwan);

// The unit price of a kind (0 when none).
Decimal kindPrice(db::Database &db, const QString &qitemno);
// A line's price when its kind cell is left: the kind's price when the line's
// price is 0, else the line's own.
void defaultLinePrice(db::Database &db, db::Cursor &lines);

// getallqty: one line per employee of [from, to] who has no leaving date or
// left after the sheet's date, after the existing lines; the count added.
std::optional<int> fillPieceEmployees(db::Database &db, db::Cursor &lines, const QString &from, const QString &to,
                                      const QString &qitemno, const Decimal &price, const QDate &sheetDate);
// The packed answer of getallqty: "Y", three codes of 10 and the price in 14
// at the unit-price decimals; a blank when cancelled.
QString getallqtyAnswer(const QString &from, const QString &to, const QString &qitemno, const Decimal &price,
                        int priceDecimals);
struct GetallqtyChoice {
    QString from, to, qitemno;
    Decimal price;
};
std::optional<GetallqtyChoice> readGetallqty(const QString &answer);

struct PieceNumbering {
    bool serial = true;        // getmark(263,1) "0"
    QString prefix = QStringLiteral("0"); // getmark(262,1)
    static PieceNumbering fromFlags();
};
// The number a new sheet shows (nothing taken); nullopt for typed numbers.
std::optional<QString> proposePieceNumber(db::Database &db, const PieceNumbering &n);

struct PieceSave {
    bool ok = false;
    QString message;
    QString tradeno;
};
// The save: a serial number taken (kept in `drawn` for the retry), a typed
// one refused when blank or used by a sheet or by lines; lines without an
// employee dropped; number, date and income year stamped into every line;
// the totals; header and lines in one transaction. On failure nothing is
// written and the edits stay.
PieceSave savePieceSheet(db::Database &db, db::Cursor &header, db::Cursor &lines, bool adding,
                         const PieceNumbering &n, int amountDecimals, QString &drawn);
// The save's preparation: lines without an employee dropped, the header's
// number, date and trimmed income year in every line, the totals.
void preparePieceSheet(db::Cursor &header, db::Cursor &lines, int amountDecimals);
// A typed sheet number already on file (a sheet or lines).
bool pieceNumberUsed(db::Database &db, const QString &tradeno);

// ---- reports ----

struct PieceSelection {
    QDate from, to;
    QString salesFrom, salesTo;
    QString dept;          // pdqty: blank for every department
    int order = 1;         // pdqty: 1 date, 2 employee + date, 3 kind + date, 4 employee + kind
};
// pqty: the employees with lines of the period, in code order.
std::optional<QStringList> pqtyEmployees(db::Database &db, const PieceSelection &s);
// pqty: one employee's lines of the period (every QTITEM field, salesname,
// qitemname, unit), by sheet number.
std::optional<db::Cursor> pqtyRows(db::Database &db, const PieceSelection &s, const QString &salesno);
// pdqty: every line of the selection (every QTITEM field, qitemname,
// salesname and the employee's present deptno), in the order's order.
std::optional<db::Cursor> pdqtyRows(db::Database &db, const PieceSelection &s);
QString pdqtyLayout(int order);
QString pdqtyCaption(int order);

} // namespace qevra::attendance
