/*
 * Turns one button code into a change of the host's open sale. run() resolves the code to a goods
 * record, then adds to an existing line or appends one; the later steps find that line again
 * through the key in m_touched. m_priority carries the outcome of the price rule to the promotion
 * steps, which treat a preset price differently. Order matters: quantity breaks set the base that
 * promotions work from, and closing() totals the lines after both. Helpers that read tables return
 * false for a failed read and hand their findings back through reference arguments.
 */
#include "touch/retailbtn.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/closing.h"
#include "touch/fields.h"
#include "touch/totals.h"
#include <QFileInfo>

namespace qevra::touch {

using db::Condition;
using db::Cursor;

namespace {

using namespace fields;

// An invalid date gives an empty text, so a stop without a begin date shows nothing before the ~
// in its message.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(u"yyyy/MM/dd") : QString(); }

// The part of a code from a 1-based start.
QString part(const QString &code, int start, int length) { return code.mid(std::max(start, 1) - 1, length); }

} // namespace

// A set promprice is returned as it stands, without rounding, and promdis is then ignored.
// Otherwise a base of 200 with promdis 85 gives 170, rounded to priceDecimals.
std::optional<Decimal> promotionPrice(const Decimal &base, const Decimal &promprice, const Decimal &promdis,
                                      int priceDecimals)
{
    if (!promprice.isZero())
        return promprice;
    if (!promdis.isZero())
        return (base * promdis * kPercent).round(priceDecimals);
    return std::nullopt;
}

Decimal weighedQuantity(Scale *scale, int attempts, int port, const Decimal &tare)
{
    if (attempts <= 0)
        attempts = 1;
    Decimal qty;
    for (int i = 0; scale && i < attempts; ++i) {
        // Going through text with 4 decimals keeps binary fractions out of the Decimal. A reading
        // that rounds to 0.0000 counts as zero and uses up an attempt.
        const Decimal reading = Decimal::fromString(QString::number(scale->readWeight(port), 'f', 4));
        if (!reading.isZero()) {
            qty = reading - tare;
            break;
        }
    }
    // A reading of 1.25 with a tare of 0.25 gives 1. A first nonzero reading of 0.2 gives 0, since
    // the loop has already stopped and does not try again.
    return qty > Decimal(0) ? qty : Decimal();
}

RetailTouch::RetailTouch(SalesHost &host)
    : m_host(host), m_s(host.settings()), m_dec(host.settings().decimals())
{
}

std::optional<Cursor> RetailTouch::read(QStringView table, const QList<Condition> &where, const QStringList &order)
{
    return m_host.data().selectLocal(table, where, order);
}

std::optional<Cursor> RetailTouch::readInventory(QStringView table, const QList<Condition> &where,
                                                 const QStringList &order)
{
    return m_host.data().selectInventory(table, where, order);
}

// Both settings are needed. closing() tests only the first, so with 208 at 1 and 308 off the
// summary is written but no detail rows are.
bool RetailTouch::detailOn() const { return m_s.is(u'6', 208, u"1") && m_s.is(u'6', 308, u"1"); }

void RetailTouch::writeDetail(const SaleLine &line, bool update)
{
    // Works on a copy because okind is trimmed for the row only; the sale's own line keeps its
    // text. Callers pass update as false for a line just added and true for one already written.
    SaleLine shown = line;
    shown.okind = line.okind.trimmed();
    screen2::writeDetail(m_host.data().local(), shown, localName(line.goodno).trimmed(), update);
}

QString RetailTouch::localName(const QString &goodno)
{
    auto row = m_host.data().selectLocal(u"goods", {eq("goodno", goodno)});
    return row && !row->eof() ? txt(*row, "goodname") : QString();
}

// Null when nothing is touched yet or the line has left the sale. The pointer goes into
// sale.lines, so adding or removing lines can invalidate it; fetch it again after such a change
// instead of keeping it.
SaleLine *RetailTouch::touched()
{
    Sale &sale = m_host.sale();
    const int at = m_touched.isZero() ? -1 : sale.findKey(m_touched);
    return at < 0 ? nullptr : &sale.lines[at];
}

// By goods number, then by barcode.
bool RetailTouch::lookup(const QString &code, std::optional<Cursor> &row)
{
    // False means a read failed. True may still come with a row at eof, which means neither number
    // matched, so callers test eof() before reading a column.
    row = read(u"goods", {eq("goodno", code)});
    if (!row)
        return false;
    if (row->eof())
        row = read(u"goods", {eq("gbarcode", code)});
    return row.has_value();
}

// Searches by goods number only, so a barcode must go through lookup() first. An unknown number
// returns true with g.found false and the other fields at their defaults; false is kept for a
// failed read.
bool RetailTouch::readGoods(const QString &goodno, Goods &g)
{
    auto row = read(u"goods", {eq("goodno", goodno)});
    if (!row)
        return false;
    if (row->eof())
        return true;
    g.found = true;
    g.goodno = txt(*row, "goodno").trimmed();
    g.goodname = txt(*row, "goodname");
    g.kindno = txt(*row, "kindno");
    g.photopath = txt(*row, "photopath").trimmed();
    const Decimal rate = num(*row, "discrate");
    // A rate of 0 means no discount is set and gives factor 1, not a price of 0. A rate of 85
    // gives 0.85.
    g.factor = rate.isZero() ? Decimal(1) : rate * kPercent;
    g.listprice = num(*row, "listprice");
    // Slot 0 holds the list price, so level 0 can index the array like levels 1 to 9.
    g.dealer[0] = g.listprice;
    for (int k = 1; k <= 9; ++k)
        g.dealer[k] = num(*row, QStringLiteral("listprice%1").arg(k));
    g.cost = m_s.is(u'm', 328, u"0") ? num(*row, "scost") : num(*row, "cost");
    g.limitprice = num(*row, "limitprice");
    g.stax = num(*row, "stax");
    g.safeqty = num(*row, "safeqty");
    g.quantity = num(*row, "quantity");
    g.cobmk = num(*row, "cobmk").toLongLong();
    g.pgmark = num(*row, "pgmark").toLongLong();
    // With the setting off, weightmk and tare stay 0 and the goods are sold by count.
    if (m_s.is(u'0', 172, u"1")) {
        g.weightmk = num(*row, "weightmk").toLongLong();
        g.tare = num(*row, "wgw");
    }
    for (int k = 1; k <= 10; ++k) {
        g.maxqty[k - 1] = num(*row, QStringLiteral("maxqty%1").arg(k));
        g.mprice[k - 1] = num(*row, QStringLiteral("mprice%1").arg(k));
    }
    return true;
}

bool RetailTouch::stopped(const QString &goodno, bool &stop)
{
    stop = false;
    auto row = read(u"endsales", {eq("goodno", goodno)});
    if (!row)
        return false;
    // No row, or a row with a nonzero gmark, leaves the goods on sale whatever the dates say.
    if (row->eof() || !num(*row, "gmark").isZero())
        return true;
    const QDate today = m_host.today();
    const QDate b = row->value(u"besdate").toDate(), e = row->value(u"eesdate").toDate();
    // An empty begin stops up to the end; an empty end never stops the goods.
    if (e.isValid() && (!b.isValid() || b <= today) && today <= e) {
        msgbox(u"S 此商品目前於"_qs + dateText(b) + u'~' + dateText(e) + u"停賣狀態,請選擇其它商品"_qs);
        stop = true;
    }
    return true;
}

// Sets p by the one rule chosen in setting 3/133 and marks m_priority when a preset price applied.
// run() resets m_priority to 0 beforehand, so the branches here only ever raise it.
bool RetailTouch::price(const Goods &g, int level, const Decimal &customerFactor, const QString &customer,
                        Decimal &p)
{
    // Levels above 9 have no column: the list price.
    const Decimal dealer = level >= 0 && level <= 9 ? g.dealer[level] : g.listprice;
    const QString rule = m_s.mark(u'3', 133);
    // Goods with a negative list price in a kind starting with 折扣 keep that price under every
    // rule, so no dealer level or factor changes the amount taken off.
    if (g.listprice < Decimal(0) && g.kindno.startsWith(u"折扣")) {
        p = g.listprice;
    } else if (rule == u"0") {
        p = g.listprice;
    } else if (rule == u"1") {
        p = dealer;
        // Level 0 is the list price itself and an empty dealer column falls back to it below, so
        // neither counts as a preset price.
        if (level != 0 && !dealer.isZero())
            m_priority = u"1"_qs;
    } else if (rule == u"2") {
        p = (dealer * g.factor).round(m_dec.pri);
        if (g.factor != Decimal(1))
            m_priority = u"1"_qs;
    } else if (rule == u"3") {
        p = (dealer * customerFactor).round(m_dec.pri);
        if (customerFactor != Decimal(1))
            m_priority = u"1"_qs;
    } else if (rule == u"4") {
        auto rows = read(u"cgitem", {eq("goodno", g.goodno), eq("ctmno", customer)});
        if (!rows)
            return false;
        p = Decimal();
        if (!rows->eof()) {
            const QDate end = rows->value(u"edate").toDate();
            // A row without an end date stays in force. One past its end leaves p at 0, and the
            // fallback at the end turns that into the list price.
            if (!end.isValid() || end >= m_host.today()) {
                p = num(*rows, "saleprice");
                m_priority = u"1"_qs;
            }
        }
    } else if (rule == u"5") {
        auto rows = read(u"opitem", {eq("goodno", g.goodno), eq("ctmno", customer)}, {u"tradedate"_qs});
        if (!rows)
            return false;
        p = Decimal();
        // The rows are sorted by tradedate, so the last one holds the most recent price for this
        // customer.
        if (rows->rowCount() > 0) {
            rows->last();
            p = num(*rows, "saleprice");
            m_priority = u"1"_qs;
        }
    } else {
        p = g.listprice;
    }
    // Catches an empty dealer column, a price row not found and a stored price of 0 alike, so a
    // zero here can only come from the list price.
    if (p.isZero())
        p = g.listprice;
    return true;
}

bool RetailTouch::weigh(const Goods &g, Decimal &qty)
{
    // The tare is already taken off, so goods that weigh no more than their container are reported
    // as 0 too. Callers must leave the sale's lines alone when this returns false.
    qty = weighedQuantity(m_host.scale(), m_s.number(u'0', 177, 2), m_s.number(u'0', 174, 2), g.tare);
    if (qty.isZero()) {
        msgbox(u"S 讀取重量為0,請重試!"_qs);
        return false;
    }
    return true;
}

void RetailTouch::stockWarning(const Goods &g, const Decimal &qty)
{
    if (!m_s.is(u'9', 397, u"1"))
        return;
    // With 10 in stock, a safety stock of 5 and 6 sold, 4 would be left and the message appears.
    // It only informs; the sale goes on.
    const Decimal left = g.quantity - qty;
    if (left < g.safeqty)
        msgbox(u"S注意!銷售後庫存量: "_qs + pole::trimmed(pole::number(left, 13, m_dec.qty)) + u" 將小於安全庫存"_qs);
}

// The tier whose bound first holds the quantity, else the highest tier set
// below it; no tier set leaves the line's price alone.
void RetailTouch::quantityBreak(const Goods &g)
{
    SaleLine *line = touched();
    const Decimal q = line ? line->tradeqty : Decimal();
    std::optional<Decimal> p;
    // With bounds 10 and 50, a quantity of 10 takes the first price and 12 the second. For 60 no
    // bound holds, so the next loop walks down from the top and takes the price at 50. Bounds of 0
    // are unset and skipped.
    for (int k = 0; k < 10 && !p; ++k)
        if (!g.maxqty[k].isZero() && g.maxqty[k] >= q)
            p = g.mprice[k];
    for (int k = 9; k >= 0 && !p; --k)
        if (!g.maxqty[k].isZero() && g.maxqty[k] < q)
            p = g.mprice[k];
    if (!p || !line)
        return;
    // listprice changes too because priceByPromotion() uses it as its base; a promotion then
    // discounts the tier price.
    line->saleprice = line->saleprice2 = line->listprice = *p;
    line->discrate = 100;
}

bool RetailTouch::components(const Goods &g, QList<Decimal> &added)
{
    auto bom = read(u"bom", {eq("bomno", g.goodno)});
    if (!bom)
        return false;
    // Without a bom row the goods simply have no components, which is not an error.
    if (bom->eof())
        return true;
    auto parts = readInventory(u"bitem", {eq("prodno", g.goodno)}, {u"line_no"_qs});
    if (!parts)
        return false;
    Sale &sale = m_host.sale();
    for (parts->first(); !parts->eof(); parts->skip()) {
        const QString goodno = txt(*parts, "goodno").trimmed();
        Goods part;
        if (!readGoods(goodno, part))
            return false;
        SaleLine &l = sale.addPart(goodno, num(*parts, "bomqty"), part.found ? part.cost : Decimal());
        // prodno ties the component to its product, and gnote15 keeps the quantity for one unit as
        // text. Accumulation in run() needs both to find the component and scale it again.
        l.prodno = g.goodno;
        l.gnote15 = pole::number(l.tradeqty, 13, m_dec.qty);
        // The keys let run() take these lines out again if a promotion refuses the goods.
        added << l.pkno;
        if (detailOn())
            writeDetail(l, false);
    }
    return true;
}

bool RetailTouch::current(const Cursor &row) const
{
    const QDate today = m_host.today();
    const QDate b = row.value(u"begdate").toDate(), e = row.value(u"enddate").toDate();
    // Both dates are required here, unlike in stopped(), and both end days count as inside.
    if (!b.isValid() || !e.isValid() || today < b || today > e)
        return false;
    const QString now = m_host.now().toString(u"HH:mm");
    // Times compare as text, which works only while both sides are zero-padded HH:mm. The hours
    // apply on each day of the range, and the closing minute itself still counts.
    return now >= clock(txt(row, "beghour"), txt(row, "begmin")) && now <= clock(txt(row, "endhour"), txt(row, "endmin"));
}

bool RetailTouch::weekdayHolds(const Cursor &row, bool &allZero) const
{
    allZero = true;
    for (int d = 1; d <= 7; ++d)
        allZero = allZero && num(row, QStringLiteral("day%1").arg(d)).isZero();
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so day1 is Monday. allZero lets
    // callers tell a row with no weekday set from one that excludes today.
    return num(row, QStringLiteral("day%1").arg(m_host.today().dayOfWeek())) == Decimal(1);
}

void RetailTouch::limitRule(const Goods &g)
{
    SaleLine *l = touched();
    // Only raises a price, never lowers one. listprice stays as it was, so the base for promotions
    // is kept.
    if (l && l->saleprice2 < g.limitprice)
        l->saleprice = l->saleprice2 = g.limitprice;
}

// The base is the line's undiscounted price, so an accumulated line is not
// discounted again.
void RetailTouch::priceByPromotion(const Goods &g, const Decimal &promprice, const Decimal &promdis)
{
    SaleLine *l = touched();
    if (!l)
        return;
    const Decimal base = l->listprice;
    const auto p = promotionPrice(base, promprice, promdis, m_dec.pri);
    if (!p)
        return;
    // With no preset price the promotion price replaces the line's price outright, without
    // comparison with the base or the limit price.
    if (m_priority == u"0") {
        l->saleprice = l->saleprice2 = *p;
        l->okind = u"促"_qs;
    } else if (base > *p) {
        // A preset price yields only to a lower promotion price. With a base of 100, a promotion
        // at 80 and a limit of 85, the line gets 85 and no 促 mark; with a limit of 70 it gets 80
        // and the mark.
        if (*p < g.limitprice) {
            l->saleprice = l->saleprice2 = g.limitprice;
        } else {
            l->saleprice = l->saleprice2 = *p;
            l->okind = u"促"_qs;
        }
    } else {
        l->saleprice = l->saleprice2 = std::max(base, g.limitprice);
    }
}

bool RetailTouch::promotions(const Goods &g, bool &refused)
{
    refused = false;
    // Drops the preset mark, so the promotion steps below treat a dealer or customer price like a
    // plain list price.
    if (m_s.is(u'a', 241, u"0"))
        m_priority = u"0"_qs;
    if (m_s.is(u'9', 299, u"0") && m_s.is(u'9', 300, u"0") && m_priority == u"1")
        limitRule(g);
    if (m_s.is(u'9', 299, u"1")) {
        auto rows = readInventory(u"promotion1", {eq("goodno", g.goodno)});
        if (!rows)
            return false;
        bool found = false;
        // Only the first row in force today counts; later rows are not looked at even if this one
        // does not hold on this weekday.
        for (rows->first(); !rows->eof() && !found; rows->skip())
            if (current(*rows)) {
                found = true;
                bool allZero = true;
                const bool today = weekdayHolds(*rows, allZero);
                const bool only = num(*rows, "day10") == Decimal(1);
                // Suppose only day3 is 1. On Wednesday the promotion price applies; on Tuesday the
                // goods are refused if day10 is 1 and otherwise keep their price. With no weekday
                // set, the row applies every day, or refuses every day when day10 is 1.
                if ((allZero && !only) || today)
                    priceByPromotion(g, num(*rows, "promprice"), num(*rows, "promdis"));
                else if (only)
                    refused = true;
            }
        if (!found && m_priority == u"1")
            limitRule(g);
    }
    // The row was written before limit price and promotion, so it is written again with the final
    // price.
    if (detailOn())
        if (SaleLine *l = touched())
            writeDetail(*l, true);
    if (m_s.is(u'9', 300, u"1") && !refused && m_priority == u"0")
        return quantityPromotion(g);
    return true;
}

bool RetailTouch::quantityPromotion(const Goods &g)
{
    auto rows = readInventory(u"promotion2", {eq("goodno", g.goodno)});
    if (!rows)
        return false;
    // Stops at the first row in force; its eof state afterwards tells whether there was one.
    for (rows->first(); !rows->eof() && !current(*rows); rows->skip()) {
    }
    if (rows->eof())
        return true;
    bool allZero = true;
    // A row with no weekday set holds every day; otherwise today's column must be 1.
    if (!weekdayHolds(*rows, allZero) && !allZero)
        return true;
    Sale &sale = m_host.sale();
    AddOnOffer offer;
    offer.itemName = g.goodname.trimmed();
    offer.goodno = txt(*rows, "goodno2").trimmed();
    Goods addon;
    if (!readGoods(offer.goodno, addon))
        return false;
    offer.goodname = addon.goodname.trimmed();
    offer.cost = addon.cost;
    offer.listprice = addon.listprice;
    const Decimal last = sale.lines.isEmpty() ? Decimal() : sale.lines.last().line_no;
    Decimal counted;
    for (const SaleLine &l : sale.lines) {
        const QString k = l.okind.trimmed();
        // Components, discounts and promotion lines do not count towards the threshold, nor do
        // lines marked Y because an earlier offer already used them.
        if (l.goodno.trimmed() == g.goodno && k != u"附" && k != u"折" && k != u"促" && l.gnote15.trimmed() != u"Y")
            counted += l.tradeqty.round(m_dec.qty);
    }
    const Decimal threshold = num(*rows, "tradeqty");
    offer.countedQty = counted;
    offer.needQty = threshold;
    offer.giveQty = num(*rows, "tradeqty2");
    // With 7 counted, a threshold of 3 and 1 given each time, 7 / 3 is cut to 2 and at most 2 are
    // offered. The zero test avoids a division by zero.
    offer.maxQty = counted.isZero() || threshold.isZero() ? Decimal() : (counted / threshold).truncate(0) * offer.giveQty;
    if (!(threshold > Decimal(0) && threshold <= counted))
        return true;
    const AddOnChoice choice = m_host.chooseAddOn(offer);
    if (!(choice.qty > Decimal(0) && choice.take))
        return true;
    const Decimal k = sale.header.imaxno + 1;
    sale.header.imaxno = k;
    // Marks every line of the goods as used, so the next touch does not count the same quantity
    // towards another offer.
    for (SaleLine &l : sale.lines)
        if (l.goodno.trimmed() == g.goodno)
            l.gnote15 = u"Y"_qs;
    SaleLine l;
    l.line_no = last + 1;
    l.goodno = offer.goodno;
    l.tradeqty = choice.qty;
    const Decimal promprice = num(*rows, "promprice");
    // Without a positive promprice the add-on costs promdis percent of its own list price, not of
    // the touched goods' price.
    l.saleprice = promprice > Decimal(0) ? promprice
                                         : (num(*rows, "promdis") * kPercent * offer.listprice).round(m_dec.pri);
    l.saleprice2 = l.listprice = l.saleprice;
    l.cost = offer.cost;
    l.okind = u"促"_qs;
    l.gnote15 = u"Y"_qs;
    l.pkno = k;
    sale.lines << l;
    if (detailOn())
        writeDetail(l, false);
    return true;
}

// True does not mean a line was added: unknown goods, a zero weight and a refused promotion also
// end in true, after closing() has refreshed the totals. Stopped goods, an empty code and a failed
// read give false and skip closing().
bool RetailTouch::run(const QString &buttonCode)
{
    // 1. Codes.
    const QString code = buttonCode.trimmed();
    if (code.isEmpty())
        return false;
    const QString key = code.left(20);
    const QString customer = m_host.field(Field::CustomerNo).trimmed().left(10);
    Sale &sale = m_host.sale();
    // Reset for each touch, so the accessors describe this one. An empty code returns earlier and
    // leaves the previous results in place.
    m_touched = Decimal();
    m_accumulated = false;
    m_priority = u"0"_qs;

    // 5. The goods number the code resolves to (read first: the stop-sale and
    // group checks use it, so a barcode button cannot sell stopped goods).
    QString goodno = code;
    bool composite = false;
    Decimal barcodePrice;
    QString remark;
    if (m_s.is(u'5', 206, u"1")) {
        // The settings give 1-based starts and lengths. With goods at 1, length 4, and price at 5,
        // length 4, the code A0010350 gives goods A001 and price 350. If the goods part matches
        // nothing, the plain lookup below is tried.
        const QString goodsCode = part(code, m_s.number(u'5', 207, 2), m_s.number(u'5', 209, 2));
        barcodePrice = Decimal::fromString(part(code, m_s.number(u'5', 211, 2), m_s.number(u'5', 213, 2)).trimmed());
        if (!barcodePrice.isValid())
            barcodePrice = Decimal();
        remark = part(code, m_s.number(u'5', 215, 2), m_s.number(u'5', 217, 2));
        std::optional<Cursor> row;
        if (!lookup(goodsCode, row)) {
            msgbox(channelMessage());
            return false;
        }
        if (!row->eof()) {
            goodno = txt(*row, "goodno").trimmed();
            composite = true;
        }
    }
    if (!composite) {
        std::optional<Cursor> row;
        if (!lookup(key, row)) {
            msgbox(channelMessage());
            return false;
        }
        if (!row->eof())
            goodno = txt(*row, "goodno").trimmed();
    }

    // 2. Stop sale.
    bool stop = false;
    if (!stopped(goodno, stop)) {
        msgbox(channelMessage());
        return false;
    }
    if (stop)
        return false;

    // 3, 4. Highest line number and the customer's terms.
    const Decimal highest = sale.highestLineNo();
    const auto ctm = read(u"ctm", {eq("ctmno", customer)});
    if (!ctm) {
        msgbox(channelMessage());
        return false;
    }
    const CustomerTerms terms = customerTerms(*ctm);
    int level = terms.level;
    const Decimal customerFactor = terms.factor;
    // Ignores the customer's dealer level, while the customer factor stays in force.
    if (m_s.is(u'm', 274, u"0"))
        level = 0;

    // 6. The goods record.
    Goods g;
    if (!readGoods(goodno, g)) {
        msgbox(channelMessage());
        return false;
    }
    if (!g.found) {
        msgbox(u"S 無此貨品,請重新輸入"_qs);
        closing();
        return true;
    }

    // 7. Price.
    Decimal p;
    // A price carried in the barcode bypasses price(), so m_priority stays 0 and promotions treat
    // it like a list price.
    if (composite)
        p = barcodePrice.isZero() ? g.listprice : barcodePrice;
    else if (!price(g, level, customerFactor, customer, p)) {
        msgbox(channelMessage());
        return false;
    }

    // 8. Photo.
    if (m_host.showsTouchedPhoto())
        m_host.showGoodsPhoto(!g.photopath.isEmpty() && QFileInfo::exists(g.photopath) ? g.photopath
                                                                                        : u"emplogo.bmp"_qs);

    const bool weighing = g.weightmk == 1 && m_s.is(u'0', 172, u"1") && m_s.is(u'0', 173, u"0");
    // 9. Accumulation.
    if (m_s.is(u'9', 393, u"1")) {
        int at = -1;
        // Takes the first line of the same goods and skips components, whose quantity follows
        // their own product.
        for (int i = 0; i < sale.lines.size() && at < 0; ++i)
            if (sale.lines[i].goodno.trimmed() == g.goodno && sale.lines[i].okind.trimmed() != u"附")
                at = i;
        if (at >= 0) {
            // Set before weighing, so that after a zero weight closing() still shows this line,
            // with its quantity unchanged.
            m_touched = sale.lines[at].pkno;
            Decimal qty = 1;
            if (weighing && !weigh(g, qty)) {
                closing();
                return true;
            }
            SaleLine &l = sale.lines[at];
            // Only the quantity changes here; the line keeps its price, and p is used for new
            // lines only. The stock warning gets the whole line quantity, not just the part added.
            l.tradeqty += qty;
            stockWarning(g, l.tradeqty);
            const Decimal total = l.tradeqty;
            for (SaleLine &c : sale.lines)
                if (c.prodno.trimmed() == g.goodno && c.okind.trimmed() == u"附")
                    c.tradeqty = (Decimal::fromString(c.gnote15.trimmed()) * total).round(m_dec.qty);
            if (detailOn())
                for (const SaleLine &c : sale.lines)
                    writeDetail(c, true);
            m_accumulated = true;
        }
    }
    // 10. A new line.
    if (!m_accumulated) {
        Decimal qty = 1;
        if (weighing && !weigh(g, qty)) {
            // No line is added, so the last key handed out is used to give closing() a line to
            // show.
            m_touched = sale.header.imaxno;
            closing();
            return true;
        }
        // The key comes from the header's running number, apart from line_no, and identifies the
        // line from here on even when its position in the list changes.
        const Decimal k = sale.header.imaxno + 1;
        sale.header.imaxno = k;
        SaleLine l;
        l.line_no = highest + 1;
        l.goodno = g.goodno;
        l.tradeqty = qty;
        l.saleprice = l.saleprice2 = l.listprice = p;
        l.pkno = k;
        l.rem = remark;
        l.cost = g.cost;
        l.stax = g.stax;
        sale.lines << l;
        m_touched = k;
        if (detailOn())
            writeDetail(l, false);
        stockWarning(g, qty);
    }

    // 11. Quantity breaks.
    if (m_s.is(u'9', 392, u"1") && !m_touched.isZero())
        quantityBreak(g);

    // 12. Group goods.
    if (g.pgmark == 1) {
        // The touched line is made current before the host takes over.
        sale.current = sale.findKey(m_touched);
        m_host.groupGoods();
    }

    // 13. Components.
    QList<Decimal> parts;
    // Only a new line brings in components; on accumulation the existing ones were already
    // rescaled above.
    if (m_s.is(u'7', 84, u"1") && g.cobmk == 1 && !m_accumulated && !components(g, parts)) {
        msgbox(channelMessage());
        return false;
    }

    // 14-17. Limit price and promotions.
    bool refused = false;
    if (!promotions(g, refused)) {
        msgbox(channelMessage());
        return false;
    }

    // 18. A refused goods leaves the sale with its components and their rows.
    if (refused) {
        msgbox(u"S 此商品為限時促銷"_qs);
        QList<Decimal> gone = parts;
        gone << m_touched;
        for (const Decimal &k : gone) {
            // The position is looked up for every key, since each removal shifts the lines behind
            // it.
            const int at = sale.findKey(k);
            if (at >= 0)
                sale.lines.removeAt(at);
            if (detailOn())
                m_host.data().local().exec(u"DELETE FROM \"scr2_datai\" WHERE \"pkno\"=?"_qs, {k.toString(0)});
        }
    }
    closing();
    return true;
}

// 19-23: totals, tax, the host's fields and the customer displays.
void RetailTouch::closing()
{
    Sale &sale = m_host.sale();
    showCounts(m_host, sale, totals::quantityTotal(sale, totals::Qty::Q4, m_dec), m_dec);
    const Decimal amount = totals::amount(sale, m_dec);
    m_host.setField(Field::Amount, amount.toString(m_dec.amo));

    const bool switchOn = m_s.is(u'5', 394, u"!");
    const auto t = totals::taxable(sale, m_dec, switchOn, [this](const QString &goodno) {
        return marksOf(m_host.data().selectLocal(u"goods", {eq("goodno", goodno)}));
    });
    // If the taxable split yields no result, the whole amount counts as taxable and nothing as
    // zero-rated.
    const totals::Taxable taxable = t ? *t : totals::Taxable{amount, Decimal()};
    sale.header.taxamount = taxable.taxable;
    sale.header.taxamount0 = taxable.zeroRated;
    // With the switch on, tax is worked out on the taxable part less the zero-rated part at the
    // sale's own rate; with it off, on the full amount with a fixed 5.
    const Decimal tax = switchOn ? totals::tax(totals::Tax::T7, m_host.field(Field::InvoiceKind), false,
                                               taxable.taxable - taxable.zeroRated, presentTax(m_host),
                                               sale.header.taxrate, m_dec)
                                 : totals::tax(totals::Tax::T7, m_host.field(Field::InvoiceKind), false, amount,
                                               presentTax(m_host), Decimal(5), m_dec);

    // The touched line, or the last line.
    sale.goToKey(m_touched);
    const Decimal total = showTotal(m_host, tax, amount, m_dec);
    const SaleLine *cur = sale.currentLine();
    const QString name = cur ? localName(cur->goodno) : QString();
    showLine(m_host, cur, name, m_dec, Blank::Empty);

    const pole::Values v = pole::values(cur, name, total, m_dec);
    if (m_s.is(u'6', 208, u"0")) {
        if (m_s.mark(u'3', 91) >= u"1") {
            // A width of 0 or an unset one falls back to 30.
            const int w = m_s.number(u'6', 382, 2) ? m_s.number(u'6', 382, 2) : 30;
            const QString kind = m_s.mark(u'6', 381), form = m_s.mark(u'6', 380);
            QByteArray bytes;
            if (form == u"0" || form == u"1" || form == u"2") {
                if (kind == u"0")
                    bytes = form == u"0"   ? pole::layoutA(v, w, m_dec)
                            : form == u"1" ? pole::layoutB(v, pole::BForm::B3, w, m_dec)
                                           : pole::layoutB(v, pole::BForm::B4, w, m_dec);
                else if (kind != u"2")
                    bytes = pole::layoutC(v, form == u"0"   ? pole::CForm::Plain
                                             : form == u"1" ? pole::CForm::Narrow
                                                            : pole::CForm::Tail,
                                          false, w, m_dec);
                // Kind 2 goes to the price display with its own layout; other kinds send bytes to
                // the pole display. Without the matching port nothing is sent, and a form other
                // than 0, 1 or 2 never gets this far.
                if (kind == u"2") {
                    if (SerialPort *port = m_host.priceDisplay())
                        pole::writePrice(*port, pole::layoutD(v, m_s.is(u'0', 171, u"0"), m_dec));
                } else if (SerialPort *port = m_host.poleDisplay()) {
                    pole::write(*port, m_host.poleDisplayPort(), bytes);
                }
            }
        }
    } else {
        screen2::Summary s;
        s.line1 = name.trimmed();
        s.itemCount = m_host.field(Field::RetailQuantity).toDouble();
        s.total = total.round(m_dec.amo);
        screen2::writeSummary(m_host.data().local(), s);
    }
    // Comes last, so the editor opens on the selected line with totals and displays already up to
    // date.
    if (m_s.is(u'7', 255, u"1"))
        m_host.editCurrentLine();
}

} // namespace qevra::touch
