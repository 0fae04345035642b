/*
 * Sells one unit of the goods behind a button, reading the server tables whatever the mode. run()
 * resolves the goods number, checks for a sales stop, works out the price and appends the line and
 * any set parts to the host's sale. It leaves the new line's key in m_touched, from which
 * closing() finds the line again after recomputing the totals and then feeds the screen and
 * customer displays. In the lookups, an empty optional means the read failed and eof means there
 * is no such row, and the two are handled differently.
 */
#include "touch/serverbtn.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/closing.h"
#include "touch/fields.h"
#include "touch/totals.h"
#include <QFileInfo>

namespace qevra::touch {

using namespace fields;

ServerRetailTouch::ServerRetailTouch(SalesHost &host)
    : m_host(host), m_s(host.settings()), m_dec(host.settings().decimals())
{
}

bool ServerRetailTouch::run(const QString &buttonCode)
{
    const QString key = buttonCode.trimmed();
    if (key.isEmpty())
        return false;
    const QString customer = m_host.field(Field::CustomerNo).trimmed();
    SalesData &data = m_host.data();
    Sale &sale = m_host.sale();
    // Cleared so that closing(), when reached without a new line, makes no line current instead of
    // the one from the previous button.
    m_touched = Decimal();
    auto failed = [] {
        msgbox(channelMessage());
        return false;
    };

    // The goods number first: the stop-sale check takes the resolved number,
    // so a barcode button cannot sell stopped goods.
    QString goodno = key;
    auto goods = data.selectServer(u"goods", {eq("goodno", key)});
    // The code is tried as a barcode only when no goods number matches, so a goods number wins
    // over an equal barcode.
    if (goods && goods->eof())
        goods = data.selectServer(u"goods", {eq("gbarcode", key)});
    if (!goods)
        return failed();
    if (!goods->eof())
        goodno = txt(*goods, "goodno").trimmed();

    auto stop = data.selectServer(u"endsales", {eq("goodno", goodno)});
    if (!stop)
        return failed();
    // Only the first row for the goods is looked at, and it counts only while gmark is zero. Both
    // ends of the period are included: a stop that ends today still refuses the sale.
    if (!stop->eof() && num(*stop, "gmark").isZero()) {
        const QDate b = stop->value(u"besdate").toDate(), e = stop->value(u"eesdate").toDate();
        const QDate today = m_host.today();
        // An empty begin stops up to the end; an empty end never stops.
        if (e.isValid() && (!b.isValid() || b <= today) && today <= e) {
            msgbox(u"S 此商品目前於"_qs + (b.isValid() ? b.toString(u"yyyy/MM/dd") : QString()) + u'~'
                   + e.toString(u"yyyy/MM/dd") + u"停賣狀態,請選擇其它商品"_qs);
            return false;
        }
    }
    // Taken before the new line is appended.
    const Decimal highest = sale.highestLineNo();
    auto ctm = data.selectServer(u"ctm", {eq("ctmno", customer)});
    if (!ctm)
        return failed();
    const CustomerTerms terms = customerTerms(*ctm);
    int grade = terms.level;
    const Decimal customerFactor = terms.factor;
    // This setting drops the customer's price level only; the customer's factor still applies
    // under rule 3.
    if (m_s.is(u'm', 274, u"0"))
        grade = 0;

    // Nothing is added for unknown goods, but the totals and displays are still refreshed.
    if (goods->eof()) {
        msgbox(u"S 無此貨品,請重新輸入"_qs);
        return closing();
    }
    const Decimal rate = num(*goods, "discrate");
    // A zero rate means no discount. Used as a factor it would make the rule 2 price zero, and the
    // list price would then replace the dealer price.
    const Decimal factor = rate.isZero() ? Decimal(1) : rate * kPercent;
    const Decimal listprice = num(*goods, "listprice");
    const bool standard = m_s.is(u'm', 328, u"0");
    const Decimal cost = standard ? num(*goods, "scost") : num(*goods, "cost");
    const Decimal dealer = levelPrice(*goods, grade, listprice);
    const QString rule = m_s.mark(u'4', 79);
    // Stays the list price for any mark other than 1 to 4.
    Decimal price = listprice;
    if (rule == u"1") {
        price = dealer;
    } else if (rule == u"2") {
        price = (dealer * factor).round(m_dec.pri);
    } else if (rule == u"3") {
        price = (dealer * customerFactor).round(m_dec.pri);
    } else if (rule == u"4") {
        auto own = data.selectServer(u"cgitem", {eq("goodno", goodno), eq("ctmno", customer)});
        if (!own)
            return failed();
        // Zero stands for "no special price": with no row for this customer, or one whose end date
        // has passed, the list price is used below. A row without an end date does not expire.
        price = Decimal();
        if (!own->eof()) {
            const QDate end = own->value(u"edate").toDate();
            if (!end.isValid() || end >= m_host.today())
                price = num(*own, "saleprice");
        }
    }
    if (price.isZero())
        price = listprice;
    if (m_host.showsTouchedPhoto()) {
        const QString path = txt(*goods, "photopath").trimmed();
        m_host.showGoodsPhoto(!path.isEmpty() && QFileInfo::exists(path) ? path : u"emplogo.bmp"_qs);
    }
    const Decimal k = sale.header.imaxno + 1;
    sale.header.imaxno = k;
    SaleLine l;
    l.line_no = highest + 1;
    l.goodno = goodno;
    l.tradeqty = 1;
    l.saleprice = l.saleprice2 = price;
    l.pkno = k;
    l.cost = cost;
    l.gamount = price.round(m_dec.amo);
    l.stax = num(*goods, "stax");
    sale.lines << l;
    m_touched = k;

    // Quantity breaks; a row with no tier set leaves the price alone.
    if (m_s.is(u'9', 338, u"1")) {
        auto tiers = data.selectServer(u"goods2", {eq("goodno", goodno)});
        if (!tiers)
            return failed();
        if (!tiers->eof()) {
            SaleLine &line = sale.lines.last();
            const Decimal q = line.tradeqty;
            std::optional<Decimal> p;
            // Takes the first tier, from 1 upwards, whose limit covers the quantity; zero limits
            // are skipped. With limits 5 and 10, the quantity 1 set above gets mprice1. Only if
            // every set limit lies below the quantity does the second loop take the
            // highest-numbered one.
            for (int t = 1; t <= 10 && !p; ++t) {
                const Decimal max = num(*tiers, QStringLiteral("maxqty%1").arg(t));
                if (!max.isZero() && max >= q)
                    p = num(*tiers, QStringLiteral("mprice%1").arg(t));
            }
            for (int t = 10; t >= 1 && !p; --t) {
                const Decimal max = num(*tiers, QStringLiteral("maxqty%1").arg(t));
                if (!max.isZero() && max < q)
                    p = num(*tiers, QStringLiteral("mprice%1").arg(t));
            }
            if (p) {
                line.saleprice = line.saleprice2 = *p;
                line.discrate = 100;
                // The amount was computed from the earlier price and has to follow the new one.
                line.gamount = (line.tradeqty * *p).round(m_dec.amo);
            }
        }
    }
    // Components.
    if (num(*goods, "cobmk") == Decimal(1)) {
        auto bom = data.selectServer(u"bom", {eq("prodno", goodno)});
        if (!bom)
            return failed();
        // The bom row only tells that the goods are a set; the parts themselves come from bitem.
        if (!bom->eof()) {
            auto parts = data.selectServer(u"bitem", {eq("prodno", goodno)}, {u"line_no"_qs});
            if (!parts)
                return failed();
            for (parts->first(); !parts->eof(); parts->skip()) {
                const QString part = txt(*parts, "goodno").trimmed();
                auto pg = data.selectServer(u"goods", {eq("goodno", part)});
                if (!pg)
                    return failed();
                // A part missing from the goods table is still added, at cost zero. bomqty is used
                // as it stands because the set's own quantity is 1.
                sale.addPart(part, num(*parts, "bomqty"),
                             pg->eof() ? Decimal() : standard ? num(*pg, "scost") : num(*pg, "cost"));
            }
        }
    }
    return closing();
}

// Recomputes from the whole sale rather than adding the new line to old totals. Returns false only
// if the taxable amount cannot be determined; the counts and the amount are already on screen by
// then.
bool ServerRetailTouch::closing()
{
    Sale &sale = m_host.sale();
    SalesData &data = m_host.data();
    showCounts(m_host, sale, totals::quantityTotal(sale, totals::Qty::Q4, m_dec), m_dec);
    // Quantity x price, so a quantity the host changed counts.
    const Decimal amount = totals::amount(sale, m_dec);
    m_host.setField(Field::Amount, amount.toString(m_dec.amo));
    const auto taxable = totals::taxable(sale, m_dec, m_s.is(u'3', 386, u"!"), [&](const QString &goodno) {
        return marksOf(data.selectServer(u"goods", {eq("goodno", goodno)}));
    });
    if (!taxable) {
        msgbox(u"S 通道無法建立，請重新進入系統。"_qs);
        return false;
    }
    sale.header.taxamount = taxable->taxable;
    sale.header.taxamount0 = taxable->zeroRated;
    // Zero-rated goods are part of the taxable sum, so they are taken off before the tax is
    // computed.
    const Decimal tax = totals::tax(totals::Tax::T6, m_host.field(Field::InvoiceKind), false,
                                    taxable->taxable - taxable->zeroRated, presentTax(m_host), Decimal(5), m_dec);
    // Positioned on the touched line only: no line is current without one.
    sale.current = m_touched.isZero() ? -1 : sale.findKey(m_touched);
    const Decimal total = showTotal(m_host, tax, amount, m_dec);
    // Null when no line was touched; the name lookup is then skipped, and the display calls below
    // receive the null line with an empty name.
    const SaleLine *cur = sale.currentLine();
    const QString name = cur ? goodsName(data.selectServer(u"goods", {eq("goodno", cur->goodno)})) : QString();
    showLine(m_host, cur, name, m_dec, Blank::Zero);
    if (m_s.is(u'4', 80, u"1")) {
        const pole::Values v = pole::values(cur, name, total, m_dec);
        const int w = m_s.number(u'6', 378, 2) ? m_s.number(u'6', 378, 2) : 30;
        const QString kind = m_s.mark(u'6', 377), shape = m_s.mark(u'6', 376);
        // Kind 2 drives the price display and ignores the shape. Other kinds need shape 0, 1 or 2,
        // and without one nothing is sent: kind 0 picks layout A, B3 or B4 by shape, the rest a
        // form of layout C. A port the host does not provide is passed over.
        if (kind == u"2") {
            if (SerialPort *port = m_host.priceDisplay())
                pole::writePrice(*port, pole::layoutD(v, m_s.is(u'0', 171, u"0"), m_dec));
        } else if (shape == u"0" || shape == u"1" || shape == u"2") {
            QByteArray bytes;
            if (kind == u"0")
                bytes = shape == u"0"   ? pole::layoutA(v, w, m_dec)
                        : shape == u"1" ? pole::layoutB(v, pole::BForm::B3, w, m_dec)
                                        : pole::layoutB(v, pole::BForm::B4, w, m_dec);
            else
                bytes = pole::layoutC(v, shape == u"0"   ? pole::CForm::Plain
                                         : shape == u"1" ? pole::CForm::Narrow
                                                         : pole::CForm::Tail,
                                      shape == u"0", w, m_dec);
            if (SerialPort *port = m_host.poleDisplay())
                pole::write(*port, m_host.poleDisplayPort(), bytes);
        }
    }
    // Comes last, so the editor opens on the line made current above, with totals already shown.
    if (m_s.is(u'4', 81, u"1"))
        m_host.editCurrentLine();
    return true;
}

} // namespace qevra::touch
