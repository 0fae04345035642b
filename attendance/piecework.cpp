/*
 * Works out piece-work sheets held in cursors, saves them and reads the rows of their reports.
 * Income, tax and net are rounded line by line, and pieceTotals sums them for the header. A save
 * settles the sheet number first, then drops and stamps lines and writes the totals in
 * preparePieceSheet, and at last hands header and lines to one save call. The report functions
 * share readLines, which joins the names to the lines, and differ in how they filter and sort.
 * There nullopt means a failed read, while an empty cursor or list means no rows.
 */
#include "attendance/piecework.h"
#include "attendance/columns.h"
#include "attendance/employeerange.h"
#include "database/big5key.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/tablesave.h"
#include "runtime/cp950.h"
#include "runtime/dateutil.h"
#include "runtime/flags.h"

#include <algorithm>

namespace qevra::attendance {

using db::Cursor;
using db::Database;

namespace {

// A flag that is blank or not a number gives 0, and a high digit is capped, so "7" gives 4. The
// masks rely on this range, because they turn the count into a single digit character.
int decimalsOf(const QString &flag)
{
    const int d = flag.trimmed().toInt();
    return d < 0 ? 0 : std::min(d, 4);
}
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant num(const Decimal &d) { return QVariant::fromValue(d); }
QString stored(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }
QString code(const QString &s) { return cp950::trimRight(s).trimmed(); }
const Decimal kHundred(100);

} // namespace

QString PieceDecimals::quantityMask() const { return getimk(13, QChar(u'0' + quantity)); }
QString PieceDecimals::priceMask() const { return getimk(14, QChar(u'0' + price)); }
QString PieceDecimals::amountMask() const { return getimk(14, QChar(u'0' + amount)); }

PieceDecimals PieceDecimals::fromFlags()
{
    PieceDecimals d;
    d.quantity = decimalsOf(getmark(264, 1));
    d.price = decimalsOf(getmark(265, 1));
    d.amount = decimalsOf(getmark(266, 1));
    return d;
}

Decimal lineIncome(const Decimal &qty, const Decimal &price, int d) { return (qty * price).round(d); }
Decimal lineNet(const Decimal &qty, const Decimal &price, const Decimal &tax, int d)
{
    return (qty * price - tax).round(d);
}

PieceTotals pieceTotals(const Cursor &lines, int d)
{
    // Each line is rounded before it is added. Net is rounded from its own product and not taken
    // as amount less tax, so the three totals can differ by a rounding unit: at 0 decimals, 1 x
    // 10.4 with a tax of 0.5 gives amount 10, tax 1 and net 10.
    PieceTotals t;
    const int q = lines.columnIndex(u"tradeqty"), p = lines.columnIndex(u"saleprice"), x = lines.columnIndex(u"tax");
    for (int i = 0; i < lines.rowCount(); ++i) {
        const QList<QVariant> &v = lines.rows()[size_t(lines.rowIndex(i))].values;
        const Decimal qty = dec(v[q]), price = dec(v[p]), tax = dec(v[x]);
        t.amount += lineIncome(qty, price, d);
        t.ttax += tax.round(d);
        t.tamount += lineNet(qty, price, tax, d);
    }
    return t;
}

void setTotals(Cursor &header, const PieceTotals &t)
{
    header.setValue(u"amount", num(t.amount));
    header.setValue(u"ttax", num(t.ttax));
    header.setValue(u"tamount", num(t.tamount));
}

Decimal proposedRate(const Decimal &tax, const Decimal &income, const Decimal &defaultRate)
{
    // Working back from the tax lets a line that is already taxed open with its present rate. The
    // test on income also guards the division.
    if (!tax.isZero() && !income.isZero())
        return tax / income * kHundred;
    return defaultRate;
}

Decimal lineTax(const Decimal &income, const Decimal &rate, int d) { return (income * rate / kHundred).round(d); }
Decimal sheetTax(const Decimal &qty, const Decimal &price, const Decimal &rate, int d)
{
    // Rounded once here but twice on the way through lineTax, so the two can differ: at 0
    // decimals, 3 x 33.5 at 50 percent is 50.25, so 50, while lineTax starts from the rounded
    // income 101 and gives 50.5, so 51.
    return (qty * price * rate / kHundred).round(d);
}

void taxAllLines(Cursor &lines, const Decimal &rate, int d)
{
    for (lines.first(); !lines.eof(); lines.skip())
        lines.setValue(u"tax", num(sheetTax(dec(lines.value(u"tradeqty")), dec(lines.value(u"saleprice")), rate, d)));
    lines.first();
}

Decimal defaultPieceRate()
{
    const Decimal d = Decimal::fromString(get2mark(4, 4).trimmed());
    return d.isValid() ? d : Decimal();
}

QString pieceIncomeYear(const QDate &date, bool taiwan)
{
    const int y = taiwan ? date.year() - 1911 : date.year();
    return QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
}

Decimal kindPrice(Database &db, const QString &qitemno)
{
    if (code(qitemno).isEmpty())
        return {};
    const auto c = db.selectTable(u"WORKTYPE", {}, {{QStringLiteral("qitemno"), QStringLiteral("="), code(qitemno)}});
    // A blank code, an unknown kind and a failed read all give 0, so callers cannot tell them from
    // a kind priced at 0.
    return c && c->rowCount() ? dec(c->value(u"unitprice")) : Decimal();
}

void defaultLinePrice(Database &db, Cursor &lines)
{
    // Only a price of 0 is filled, so a typed price survives a change of kind.
    if (lines.eof() || !dec(lines.value(u"saleprice")).isZero())
        return;
    lines.setValue(u"saleprice", num(kindPrice(db, lines.text(u"qitemno"))));
}

std::optional<int> fillPieceEmployees(Database &db, Cursor &lines, const QString &from, const QString &to,
                                      const QString &qitemno, const Decimal &price, const QDate &sheetDate)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES");
    if (!sales)
        return std::nullopt;
    const db::Column salesno = sales->fields[sales->indexOf(u"salesno")];
    // The first two placeholders belong to the employee range and the third to the leaving date,
    // so the values must keep this order. Someone who left on the sheet's own day is not included:
    // for a sheet of 20240531, a leaving date of 20240531 fails and 20240601 passes.
    const auto c = db.query(QStringLiteral("SELECT salesno FROM \"SALES\" WHERE %1 AND (leftdate = '' OR leftdate > ?)")
                                .arg(employeeRange(db, salesno, code(from), code(to))),
                            {notNull(code(from)), notNull(code(to)), stored(sheetDate)}, {salesno});
    if (!c)
        return std::nullopt;
    QStringList nos;
    for (int i = 0; i < c->rowCount(); ++i)
        nos << c->rows()[size_t(c->rowIndex(i))].values[0].toString();
    std::stable_sort(nos.begin(), nos.end(),
                     [](const QString &a, const QString &b) { return db::big5Bytes(a) < db::big5Bytes(b); });
    for (const QString &no : nos) {
        // Existing lines are not looked at, so an employee who has one gets another. Number, date
        // and income year are left to preparePieceSheet.
        lines.appendBlank();
        lines.setValue(u"salesno", no);
        lines.setValue(u"qitemno", code(qitemno));
        lines.setValue(u"saleprice", num(price));
        lines.setValue(u"tradeqty", num(Decimal()));
        lines.setValue(u"tax", num(Decimal()));
    }
    lines.first();
    return int(nos.size());
}

QString getallqtyAnswer(const QString &from, const QString &to, const QString &qitemno, const Decimal &price,
                        int priceDecimals)
{
    // Widths count CP950 bytes, in which a Chinese character takes two. The fields sit at fixed
    // places: Y at 0, the codes at 1, 11 and 21, the price at 31, where 12.5 at 2 decimals is nine
    // blanks and 12.50. readGetallqty cuts the bytes at the same places, so change both together.
    auto pad = [](const QString &s) { return cp950::padRight(cp950::left(s, 10), 10); };
    return QStringLiteral("Y") + pad(from) + pad(to) + pad(qitemno)
           + cp950::padLeft(price.round(priceDecimals).toString(priceDecimals), 14).right(14);
}

std::optional<GetallqtyChoice> readGetallqty(const QString &answer)
{
    if (!answer.startsWith(u'Y'))
        return std::nullopt;
    const QByteArray bytes = cp950::encode(answer);
    auto field = [&](int at, int width) { return cp950::decode(bytes.mid(at, width)); };
    GetallqtyChoice c;
    c.from = field(1, 10).trimmed();
    c.to = field(11, 10).trimmed();
    c.qitemno = field(21, 10).trimmed();
    c.price = Decimal::fromString(field(31, 14).trimmed());
    if (!c.price.isValid())
        c.price = Decimal();
    return c;
}

PieceNumbering PieceNumbering::fromFlags()
{
    PieceNumbering n;
    n.serial = getmark(263, 1) == u"0";
    n.prefix = getmark(262, 1);
    return n;
}

std::optional<QString> proposePieceNumber(Database &db, const PieceNumbering &n)
{
    if (!n.serial)
        return std::nullopt;
    // The "0" leaves the counter as it is, so the number shown can differ from the one
    // savePieceSheet draws with "1" if another station saves first.
    return db::getbotno(db, u"SEQNO", u"qtyseqno", n.prefix, u"0");
}

bool pieceNumberUsed(Database &db, const QString &tradeno)
{
    const auto c = db.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"QTY\" WHERE tradeno = ?) + "
                                           "(SELECT COUNT(*) FROM \"QTITEM\" WHERE tradeno = ?)"),
                            {code(tradeno), code(tradeno)});
    // Lines count as well as headers, because lines left under a number would join a new sheet
    // that took it. A failed query counts as used, so the save is refused when the answer is not
    // known.
    return !c || c->value(0).toInt() > 0;
}

void preparePieceSheet(Cursor &header, Cursor &lines, int amountDecimals)
{
    const QString tradeno = code(header.text(u"tradeno"));
    const QDate date = header.value(u"tradedate").toDate();
    const QString year = code(header.text(u"taxyear"));
    header.setValue(u"taxyear", year);
    // There is no skip after markDeleted: the loop relies on the next line moving into the current
    // position, and a skip would pass it over. Dropping comes first so that the stamping and the
    // totals below see just the lines that stay.
    for (lines.first(); !lines.eof();) {
        if (code(lines.text(u"salesno")).isEmpty())
            lines.markDeleted();
        else
            lines.skip();
    }
    for (lines.first(); !lines.eof(); lines.skip()) {
        lines.setValue(u"tradeno", tradeno);
        lines.setValue(u"tradedate", date);
        lines.setValue(u"taxyear", year);
    }
    lines.first();
    setTotals(header, pieceTotals(lines, amountDecimals));
}

PieceSave savePieceSheet(Database &db, Cursor &header, Cursor &lines, bool adding, const PieceNumbering &n,
                         int amountDecimals, QString &drawn)
{
    PieceSave r;
    QString tradeno = code(header.text(u"tradeno"));
    if (adding && n.serial) {
        // The number leaves the counter before the rows are written, so it is used up even if the
        // save fails. `drawn` belongs to the caller and carries it to the next try, which uses it
        // again in place of drawing another; success clears it.
        if (drawn.isEmpty()) {
            const std::optional<QString> taken = db::getbotno(db, u"SEQNO", u"qtyseqno", n.prefix, u"1");
            if (!taken) {
                r.message = QStringLiteral("S存檔不成功!請檢查及重新輸入!(01111111111)");
                return r;
            }
            drawn = *taken;
        }
        tradeno = drawn;
        header.setValue(u"tradeno", tradeno);
    } else if (adding && tradeno.isEmpty()) {
        // Lines belong to their sheet by number alone: a sheet needs one.
        r.message = QStringLiteral("W單號未輸入,無法存檔");
        return r;
    }
    preparePieceSheet(header, lines, amountDecimals);

    QString refusal;
    const std::vector<bool> ok = db::saveAllChecked(db, {&header, &lines}, db::WriteMode::Forced, [&] {
        // Edits skip this test, because a stored sheet would find its own number. The text in
        // `refusal` then takes the place of the digit message below.
        if (adding && !n.serial && pieceNumberUsed(db, tradeno)) {
            refusal = QStringLiteral("S此編號已存在檔內");
            return false;
        }
        return true;
    });
    r.ok = !ok.empty() && std::all_of(ok.begin(), ok.end(), [](bool b) { return b; });
    if (!r.ok) {
        if (!refusal.isEmpty()) {
            r.message = refusal;
        } else {
            QString result;
            // One digit for each cursor, header first, 1 for saved and 0 for failed, filled up to
            // eleven with 1. A failure of the lines alone reads 10111111111.
            for (bool b : ok)
                result += b ? u'1' : u'0';
            r.message = QStringLiteral("S存檔不成功!請檢查及重新輸入!(") + result.leftJustified(11, u'1') + u')';
        }
        return r;
    }
    r.tradeno = tradeno;
    drawn.clear();
    return r;
}

// ---- reports ----

namespace {

QString kLineSelect(const db::TableDef &def)
{
    QStringList f;
    for (const db::Column &c : def.fields)
        f << QStringLiteral("i.") + Database::quote(c.name);
    return f.join(QStringLiteral(", "));
}

// The lines of the period and employee range with the joined names.
std::optional<Cursor> readLines(Database &db, const PieceSelection &s, const QString &only, bool withDept)
{
    const std::optional<db::TableDef> def = db.tableDef(u"QTITEM");
    if (!def)
        return std::nullopt;
    QList<db::Column> columns = def->fields;
    // These columns follow the order of `extra`, after the table's own fields. The left joins
    // below keep a line whose employee or kind is not on file, and COALESCE gives it blank names.
    columns << character("salesname", 80) << character("qitemname", 60) << character("unit", 6);
    QString extra = QStringLiteral(", COALESCE(e.salesname, '') AS salesname, COALESCE(w.qitemname, '') AS qitemname, "
                                   "COALESCE(w.unit, '') AS unit");
    if (withDept) {
        columns << character("deptno", 10);
        extra += QStringLiteral(", COALESCE(e.deptno, '') AS deptno");
    }
    QString range = employeeRange(db, def->fields[def->indexOf(u"salesno")], code(s.salesFrom), code(s.salesTo));
    range.replace(Database::quote(QStringLiteral("salesno")), QStringLiteral("i.salesno"));
    QVariantList params{stored(s.from), stored(s.to), notNull(code(s.salesFrom)), notNull(code(s.salesTo))};
    QString sql = QStringLiteral("SELECT \"_recno\", %1%2 FROM \"QTITEM\" i "
                                 "LEFT JOIN \"SALES\" e ON %3 "
                                 "LEFT JOIN \"WORKTYPE\" w ON %4 "
                                 "WHERE i.tradedate >= ? AND i.tradedate <= ? AND %5")
                      .arg(kLineSelect(*def), extra, db.sameCode(QStringLiteral("e.salesno"), QStringLiteral("i.salesno")),
                           db.sameCode(QStringLiteral("w.qitemno"), QStringLiteral("i.qitemno")), range);
    sql.replace(QStringLiteral("SELECT \"_recno\""), QStringLiteral("SELECT i.\"_recno\""));
    if (!only.isNull()) {
        sql += QStringLiteral(" AND i.salesno = ?");
        params << only;
    }
    // Without both dates the answer is an empty cursor with the full columns, so the caller sees
    // no rows and not a failed read.
    if (!s.from.isValid() || !s.to.isValid())
        return Cursor(columns);
    return db.query(sql, params, columns);
}

// A stable sort of the cursor's rows by the keys (text as CP950, dates and numbers by value).
void sortRows(Cursor &c, const QStringList &keys)
{
    std::vector<int> at;
    for (const QString &k : keys)
        at.push_back(c.columnIndex(k));
    auto &rows = c.rows();
    std::stable_sort(rows.begin(), rows.end(), [&](const Cursor::Row &a, const Cursor::Row &b) {
        for (int i : at) {
            const QVariant &x = a.values[i], &y = b.values[i];
            if (x.userType() == QMetaType::QString) {
                const QByteArray p = db::big5Bytes(x.toString()), q = db::big5Bytes(y.toString());
                if (p != q)
                    return p < q;
            } else if (x.userType() == QMetaType::QDate) {
                // An invalid date counts as -1, so undated rows come first.
                const qint64 p = x.toDate().isValid() ? x.toDate().toJulianDay() : -1;
                const qint64 q = y.toDate().isValid() ? y.toDate().toJulianDay() : -1;
                if (p != q)
                    return p < q;
            }
        }
        return false;
    });
    c.invalidate();
    c.first();
}

} // namespace

std::optional<QStringList> pqtyEmployees(Database &db, const PieceSelection &s)
{
    std::optional<Cursor> rows = readLines(db, s, QString(), false);
    if (!rows)
        return std::nullopt;
    QStringList out;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QString no = rows->rows()[size_t(rows->rowIndex(i))].values[rows->columnIndex(u"salesno")].toString();
        if (!out.contains(no))
            out << no;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const QString &a, const QString &b) { return db::big5Bytes(a) < db::big5Bytes(b); });
    return out;
}

std::optional<Cursor> pqtyRows(Database &db, const PieceSelection &s, const QString &salesno)
{
    std::optional<Cursor> rows = readLines(db, s, code(salesno), false);
    if (rows)
        sortRows(*rows, {QStringLiteral("tradeno")});
    return rows;
}

std::optional<Cursor> pdqtyRows(Database &db, const PieceSelection &s)
{
    std::optional<Cursor> rows = readLines(db, s, QString(), true);
    if (!rows)
        return std::nullopt;
    if (!code(s.dept).isEmpty()) {
        for (rows->first(); !rows->eof();) {
            // A line whose employee is not in SALES has a blank department, so it drops out as
            // soon as a department is asked for.
            if (code(rows->text(u"deptno")) != code(s.dept))
                rows->markDeleted();
            else
                rows->skip();
        }
        rows->acceptChanges();
    }
    // This first sort decides ties, since the later ones are stable: in date order, the lines of
    // one day stay in employee order, and so do the lines of one kind and day.
    sortRows(*rows, {QStringLiteral("salesno")});
    switch (s.order) {
    case 2: sortRows(*rows, {QStringLiteral("salesno"), QStringLiteral("tradedate")}); break;
    case 3: sortRows(*rows, {QStringLiteral("qitemno"), QStringLiteral("tradedate")}); break;
    case 4: sortRows(*rows, {QStringLiteral("salesno"), QStringLiteral("qitemno")}); break;
    default: sortRows(*rows, {QStringLiteral("tradedate")}); break;
    }
    return rows;
}

// An order outside 1 to 4 falls back to the date layout, in step with the default caption and
// sort.
QString pdqtyLayout(int order) { return QStringLiteral("rpdqty%1").arg(order >= 1 && order <= 4 ? order : 1); }

QString pdqtyCaption(int order)
{
    switch (order) {
    case 2: return QStringLiteral("員工+日期");
    case 3: return QStringLiteral("加工項目+日期");
    case 4: return QStringLiteral("員工+加工項目");
    default: return QStringLiteral("依日期");
    }
}

} // namespace qevra::attendance
