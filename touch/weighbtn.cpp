/*
 * Turns one touch of a goods button into changes on the open sale, then refreshes what depends on
 * its lines. run() reads the customer's terms and the goods, settles cost and price, and raises a
 * matching line, adds a new one or hands process goods to processGoods(). The key of the affected
 * line is left in m_touched, which closing() uses to pick the line it shows. closing() works out
 * amount, taxable amounts, tax and total in that order, since tax needs the taxable amounts and
 * the total needs the tax. The two kinds read different setting numbers for the same decisions.
 */
#include "touch/weighbtn.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/retailbtn.h"
#include "touch/closing.h"
#include "touch/fields.h"
#include "touch/totals.h"

namespace qevra::touch {

using namespace fields;

// The host is held by reference and must outlive this object. The decimals are copied here once,
// so a later change to them in the settings does not reach m_dec.
WeighingTouch::WeighingTouch(SalesHost &host, Kind kind)
    : m_kind(kind), m_host(host), m_s(host.settings()), m_dec(host.settings().decimals())
{
}

// Both ways to return false come before the sale is changed; counters and lines move only after
// the choice is confirmed. The goods line is followed by one attached line per chosen step.
bool WeighingTouch::processGoods(const QString &goodno, const Decimal &cost, const Decimal &stax)
{
    SalesData &data = m_host.data();
    auto rows = data.selectLocal(u"prbitem", {eq("goodno", goodno)});
    if (!rows) {
        msgbox(channelMessage());
        return false;
    }
    QList<ProcessStep> steps;
    for (rows->first(); !rows->eof(); rows->skip()) {
        ProcessStep step;
        step.pkno = num(*rows, "pkno");
        step.mkno = txt(*rows, "mkno").trimmed();
        // A failed or empty makei read only leaves the step without a name, while a failed prbitem
        // read above ends the touch.
        if (auto item = data.selectLocal(u"makei", {eq("mkno", step.mkno)}); item && !item->eof())
            step.mkname = txt(*item, "mkname");
        steps << step;
    }
    const ProcessChoice choice = m_host.chooseProcessSteps(!m_s.is(u'7', 26, u"0"), steps, Decimal(1), Decimal());
    if (!choice.confirmed)
        return false;
    QString list;
    QList<ProcessStep> chosen;
    // The dialog was given this same list, so its choices are read back here. Picking steps 1 and
    // 3 gives the list "1,3,", with the trailing comma kept; the goods line and its step lines all
    // store it.
    for (const ProcessStep &step : steps)
        if (step.chosen) {
            list += step.pkno.round(0).toString(0) + u',';
            chosen << step;
        }
    Sale &sale = m_host.sale();
    // One new group number goes into bpkno of the goods line and of its step lines, which ties
    // them together.
    const Decimal group = sale.header.bmaxno + 1;
    sale.header.bmaxno = group;
    // Keys run on from the highest one in use: with imaxno 7 and two chosen steps the goods line
    // gets 8, the steps 9 and 10, and 10 is stored back after the loop.
    Decimal key = sale.header.imaxno + 1;
    SaleLine line;
    line.goodno = goodno;
    line.tradeqty = choice.qty;
    line.saleprice = line.saleprice2 = choice.amount;
    line.pkno = key;
    line.cost = cost;
    line.stax = stax;
    line.pklist1 = list;
    line.pklist2 = choice.pklist2;
    line.pklist3 = choice.pklist3;
    line.bpkno = group;
    sale.lines << line;
    // Taken before key moves on, so closing() shows the goods line and not its last step.
    m_touched = key;
    for (const ProcessStep &step : chosen) {
        key += 1;
        SaleLine l;
        l.goodname2 = u'-' + step.mkname.trimmed();
        l.tradeqty = choice.qty;
        l.pkno = key;
        l.rem = step.mkspec.trimmed();
        l.pklist1 = list;
        l.okind = u"附"_qs;
        l.bpkno = group;
        sale.lines << l;
    }
    sale.header.imaxno = key;
    // Renumbers the whole sale from 1, so line_no matches the list order once the group is
    // appended.
    for (int i = 0; i < sale.lines.size(); ++i)
        sale.lines[i].line_no = i + 1;
    return true;
}

bool WeighingTouch::run(const QString &buttonCode)
{
    const QString key = buttonCode.trimmed();
    if (key.isEmpty())
        return false;
    const QString customer = m_host.field(Field::CustomerNo).trimmed();
    const bool english = m_s.english();
    const QString attached = english ? u"Attach"_qs : u"附"_qs;
    SalesData &data = m_host.data();
    Sale &sale = m_host.sale();
    const Decimal highest = sale.highestLineNo();
    auto failed = [&] {
        msgbox(channelMessage());
        return false;
    };

    // Customer terms.
    auto ctm = data.select(u"ctm", {eq("ctmno", customer)});
    if (!ctm)
        return failed();
    const CustomerTerms terms = customerTerms(*ctm);
    int grade = terms.level;
    const Decimal customerFactor = terms.factor;
    // Goods number and record.
    QString goodno = key;
    auto goods = data.select(u"goods", {eq("goodno", key)});
    // The barcode is tried only when the first read worked but found nothing. A failure of either
    // read is caught by the check below. The record's own number then replaces the typed code, so
    // a barcode touch can match lines stored under the goods number.
    if (goods && goods->eof())
        goods = data.select(u"goods", {eq("gbarcode", key)});
    if (!goods)
        return failed();
    if (!goods->eof())
        goodno = txt(*goods, "goodno").trimmed();

    // Cleared so that a key from an earlier touch is not shown again. Unknown goods get a message
    // but still go on to closing(), which redraws the totals of the unchanged sale.
    m_touched = Decimal();
    if (goods->eof()) {
        msgbox(english ? u"S The absence of such goods, please re-enter"_qs : u"S 無此貨品,請重新輸入"_qs);
    } else {
        const Decimal rate = num(*goods, "discrate");
        // A discrate of 0 means no discount is set, so the factor is 1 and not a price of nothing.
        const Decimal factor = rate.isZero() ? Decimal(1) : rate * kPercent;
        const Decimal listprice = num(*goods, "listprice");
        const bool process = m_kind == Kind::Process;
        // The process button: m/328 "0" is the standard cost, as on the other buttons.
        const bool standard = process ? m_s.is(u'm', 328, u"0") : m_s.is(u'6', 40, u"1");
        const Decimal cost = standard ? num(*goods, "scost") : num(*goods, "cost");
        const Decimal stax = num(*goods, "stax");
        const bool scaleOn = !process && m_s.is(u'0', 172, u"1");
        const int weightmk = scaleOn ? int(num(*goods, "weightmk").toLongLong()) : 0;
        const Decimal tare = scaleOn ? num(*goods, "gw") : Decimal();
        const bool rates = !process && m_s.is(u'5', 293, u"1") && m_s.is(u'5', 400, u"1");
        Decimal rate_[5];
        for (int k = 0; k < 5 && rates; ++k)
            rate_[k] = num(*goods, QStringLiteral("gdrate%1").arg(k + 1));
        // Grades above 5 have no price: 0, then the list price.
        const Decimal dealer = levelPrice(*goods, grade, listprice);
        // Rules 2 and 3 round to the price decimals; any mark other than 1, 2 or 3 takes the list
        // price. Under rule 3 a dealer price of 80 and a customer factor of 0.9 give 72. A result
        // of 0 falls back to the list price below.
        const QString rule = m_s.mark(u'6', process ? 352 : 32);
        Decimal price = rule == u"1"   ? dealer
                        : rule == u"2" ? (dealer * factor).round(m_dec.pri)
                        : rule == u"3" ? (dealer * customerFactor).round(m_dec.pri)
                                       : listprice;
        if (price.isZero())
            price = listprice;
        const bool weighing = weightmk == 1 && scaleOn && m_s.is(u'0', 173, u"0");
        // Reads the scale when called, so each path below calls it once. Goods that are not
        // weighed count as 1; a reading of 0 is reported and returned for the caller to handle.
        auto quantity = [&] {
            if (!weighing)
                return Decimal(1);
            const Decimal q = weighedQuantity(m_host.scale(), m_s.number(u'0', 177, 2), m_s.number(u'0', 174, 2), tare);
            if (q.isZero())
                msgbox(u"S 讀取重量為0,請重試!"_qs);
            return q;
        };
        // The step dialog already supplied quantity and amount, so closing() runs without opening
        // the line editor.
        if (process && !num(*goods, "prmark").isZero()) {
            if (!processGoods(goodno, cost, stax))
                return true; // cancelled: the sale and the fields stay
            return closing(false);
        }
        // With the setting on, the first line of the same goods is raised instead of adding
        // another. Attached lines are passed over because they belong to a main line.
        int at = -1;
        if (m_s.is(u'6', process ? 333 : 34, u"1"))
            for (int i = 0; i < sale.lines.size() && at < 0; ++i)
                if (sale.lines[i].goodno.trimmed() == goodno && sale.lines[i].okind.trimmed() != attached)
                    at = i;
        if (at >= 0) {
            const Decimal q = quantity();
            SaleLine &l = sale.lines[at];
            l.tradeqty += q;
            // Attached quantities are recomputed from the new main quantity, not added to: a
            // gnote15 of 2 with the main line going from 3 to 4 gives 8.
            for (SaleLine &c : sale.lines)
                if (c.prodno.trimmed() == goodno && c.okind.trimmed() == attached)
                    c.tradeqty = (Decimal::fromString(c.gnote15.trimmed()) * l.tradeqty).round(m_dec.qty);
            m_touched = l.pkno;
        } else {
            const Decimal q = quantity();
            // A zero weight adds no line and uses up no key; closing() is pointed at the highest
            // key given so far.
            if (q.isZero()) {
                m_touched = sale.header.imaxno;
            } else {
                const Decimal k = sale.header.imaxno + 1;
                sale.header.imaxno = k;
                SaleLine l;
                // Ordinary goods on the process button also take a group number of their own, as
                // process goods do.
                if (process) {
                    sale.header.bmaxno = sale.header.bmaxno + 1;
                    l.bpkno = sale.header.bmaxno;
                }
                l.line_no = highest + 1;
                l.goodno = goodno;
                l.tradeqty = q;
                l.saleprice = l.saleprice2 = price;
                l.pkno = k;
                l.cost = cost;
                l.stax = stax;
                if (rates) {
                    l.rate1 = rate_[0];
                    l.rate2 = rate_[1];
                    l.rate3 = rate_[2];
                    l.rate4 = rate_[3];
                    l.rate5 = rate_[4];
                }
                sale.lines << l;
                m_touched = k;
            }
        }
        // The head count of ticket goods, in server mode, on the touched line.
        if (!process && data.serverMode() && m_s.is(u'5', 123, u"1") && num(*goods, "peoplemk") == Decimal(1)) {
            const int line = sale.findKey(m_touched);
            if (line >= 0)
                sale.lines[line].peopleqty = m_host.askHeadCount();
        }
    }
    return closing(m_s.is(u'6', m_kind == Kind::Process ? 377 : 33, u"1"));
}

// Returns false when the tax marks of a goods number cannot be read. The header's taxable amounts
// are then left as they were, but lines already added or raised stay in the sale.
bool WeighingTouch::closing(bool editor)
{
    const bool process = m_kind == Kind::Process;
    Sale &sale = m_host.sale();
    SalesData &data = m_host.data();
    showCounts(m_host, sale, totals::quantityTotal(sale, process ? totals::Qty::Q5 : totals::Qty::Q4, m_dec), m_dec);
    const Decimal amount = totals::amount(sale, m_dec);
    m_host.setField(Field::Amount, amount.toString(m_dec.amo));
    const auto taxable = totals::taxable(sale, m_dec, m_s.is(u'6', process ? 351 : 41, u"1"), [&](const QString &goodno) {
        return marksOf(data.select(u"goods", {eq("goodno", goodno)}));
    });
    if (!taxable) {
        msgbox(channelMessage());
        return false;
    }
    sale.header.taxamount = taxable->taxable;
    sale.header.taxamount0 = taxable->zeroRated;
    // The base leaves out the zero-rated part: 1000 taxable with 200 zero-rated gives 800, and 5
    // percent of that is 40. The weighing button uses a fixed 5, the process button the rate in
    // the sale's header.
    const Decimal tax = totals::tax(process ? totals::Tax::T4 : totals::Tax::T5, m_host.field(Field::InvoiceKind),
                                    m_s.english(), taxable->taxable - taxable->zeroRated, presentTax(m_host),
                                    process ? sale.header.taxrate : Decimal(5), m_dec);
    // Must come before currentLine() below, which supplies the line for the window and the
    // customer display.
    sale.goToKey(m_touched);
    const Decimal total = showTotal(m_host, tax, amount, m_dec);
    const SaleLine *cur = sale.currentLine();
    const QString name = cur ? goodsName(data.select(u"goods", {eq("goodno", cur->goodno)})) : QString();
    showLine(m_host, cur, name, m_dec, Blank::Empty);
    if (process ? m_s.is(u'6', 64, u"1") : m_s.is(u'm', 300, u"1")) {
        const pole::Values v = pole::values(cur, name, total, m_dec);
        // The process button chooses between layouts 0 and 1 only. The other button takes its mark
        // as it stands, and a mark other than 0, 1 or 2 sends nothing.
        const QString layout = process ? (m_s.is(u'6', 67, u"0") ? u"0"_qs : u"1"_qs) : m_s.mark(u'm', 387);
        if (layout == u"2") {
            if (SerialPort *port = m_host.priceDisplay())
                pole::writePrice(*port, pole::layoutD(v, m_s.is(u'0', 171, u"0"), m_dec));
        } else if (layout == u"0" || layout == u"1") {
            const QByteArray bytes = layout == u"0" ? pole::layoutB(v, pole::BForm::B3, 30, m_dec)
                                                    : pole::layoutC(v, pole::CForm::Plain, true, 20, m_dec);
            if (SerialPort *port = m_host.poleDisplay())
                pole::write(*port, m_host.poleDisplayPort(), bytes);
        }
    }
    if (editor)
        m_host.editCurrentLine();
    return true;
}

} // namespace qevra::touch
