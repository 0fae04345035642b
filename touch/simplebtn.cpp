/*
 * Handles three kinds of goods button: points or timed goods added to the sale, goods added to the
 * rental, and goods whose data fill the entry fields. The two that add lines look the goods up,
 * append a line with the next key, then recompute totals and move to that key so fields and
 * customer display show it. Unknown goods are not a failure: the first two show a message and
 * still refresh the totals, and all three return true.
 */
#include "touch/simplebtn.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/closing.h"
#include "touch/fields.h"
#include "touch/totals.h"

namespace qevra::touch {

using namespace fields;

UnitTouch::UnitTouch(SalesHost &host, Kind kind) : m_host(host), m_kind(kind) {}

// Returns false for a blank code, a failed read or stopped goods, in each case before the sale
// changes.
bool UnitTouch::run(const QString &buttonCode)
{
    const QString code = buttonCode.trimmed();
    if (code.isEmpty())
        return false;
    const QString key = code.left(20);
    const TouchSettings &s = m_host.settings();
    // The points button reads the local goods; the timed button follows the mode.
    SalesData &data = m_host.data();
    auto goods = m_kind == Kind::Points ? data.selectLocal(u"goods", {eq("goodno", key)})
                                        : data.select(u"goods", {eq("goodno", key)});
    if (!goods) {
        msgbox(channelMessage());
        return false;
    }
    if (!goods->eof() && num(*goods, "stopmark") == Decimal(1)) {
        msgbox(u"S 此品項目前停用狀態,請選擇其它品項"_qs);
        return false;
    }
    Sale &sale = m_host.sale();
    const Decimal highest = sale.highestLineNo();
    Decimal touched;
    if (goods->eof()) {
        msgbox(u"S 無此貨品,請重新輸入"_qs);
    } else {
        SaleLine l;
        l.saleprice = l.saleprice2 = num(*goods, "listprice");
        // Setting 2/267 selects which cost column is recorded on the line.
        l.cost = s.is(u'2', 267, u"1") ? num(*goods, "scost") : num(*goods, "cost");
        if (m_kind == Kind::Points) {
            const Decimal qty = num(*goods, "pointqty");
            const int type = num(*goods, "pointtype").toLongLong();
            // Type 1 records no points, type 3 records them as negative, and other types record
            // them as they are: a pointqty of 50 becomes 0, -50 or 50.
            l.pointqty = type == 1 ? Decimal() : type == 3 ? -qty : qty;
        } else {
            l.tunitqty = num(*goods, "tunitqty");
        }
        // The header counter moves together with the line's key, so the next line cannot get the
        // same one. With unknown goods, touched stays 0 and the counter is unchanged.
        touched = sale.header.imaxno + 1;
        sale.header.imaxno = touched;
        l.line_no = highest + 1;
        l.goodno = txt(*goods, "goodno").trimmed();
        l.tradeqty = 1;
        l.pkno = touched;
        sale.lines << l;
    }
    closing(touched);
    return true;
}

void UnitTouch::closing(const Decimal &touched)
{
    const TouchSettings &s = m_host.settings();
    const Decimals dec = s.decimals();
    Sale &sale = m_host.sale();
    const Decimal qty = totals::quantityTotal(sale, m_kind == Kind::Points ? totals::Qty::Q6 : totals::Qty::Q7, dec);
    showCounts(m_host, sale, qty, dec);
    // The timed total is shown in sixtieths: a quantity of 90 becomes 1.5, rounded to two places
    // and put in brackets.
    if (m_kind == Kind::Timed)
        m_host.setField(Field::TimeTotal,
                        u'(' + pole::trimmed(pole::number((qty / Decimal(60)).round(2), 10, 2)) + u')');
    const Decimal amount = totals::amount(sale, dec);
    m_host.setField(Field::Amount, amount.toString(dec.amo));
    const Decimal tax = totals::tax(totals::Tax::T3, m_host.field(Field::InvoiceKind), false, amount,
                                    presentTax(m_host), sale.header.taxrate, dec);
    // Must come before currentLine(), which supplies the fields and the display with the line just
    // added.
    sale.goToKey(touched);
    const Decimal total = showTotal(m_host, tax, amount, dec);
    const SaleLine *cur = sale.currentLine();
    QString name;
    if (cur) {
        SalesData &data = m_host.data();
        // The name is read again from the source run() used, local for points and by mode for
        // timed goods, because the line itself is given only the goods number.
        name = goodsName(m_kind == Kind::Points ? data.selectLocal(u"goods", {eq("goodno", cur->goodno)})
                                                : data.select(u"goods", {eq("goodno", cur->goodno)}));
    }
    showLine(m_host, cur, name, dec, Blank::Empty);
    if (!s.is(u'4', 67, u"1"))
        return;
    const pole::Values v = pole::values(cur, name, total, dec);
    const QByteArray bytes = s.is(u'4', 70, u"0") ? pole::layoutB(v, pole::BForm::B3, 30, dec)
                                                  : pole::layoutC(v, pole::CForm::Plain, true, 20, dec);
    if (SerialPort *port = m_host.poleDisplay())
        pole::write(*port, m_host.poleDisplayPort(), bytes);
}

// Needs an open rental and always reads the local database, customer included. The line goes to
// the rental, not to the sale.
bool RentalTouch::run(const QString &buttonCode)
{
    const QString code = buttonCode.trimmed();
    Sale *rental = m_host.rental();
    if (code.isEmpty() || !rental)
        return false;
    const TouchSettings &s = m_host.settings();
    const Decimals dec = s.decimals();
    SalesData &data = m_host.data();
    const QString customer = m_host.field(Field::CustomerNo).trimmed();
    const Decimal highest = rental->highestLineNo();
    auto ctm = data.selectLocal(u"ctm", {eq("ctmno", customer)});
    auto goods = data.selectLocal(u"goods", {eq("goodno", code)});
    // The code is tried as a goods number first and as a barcode only when that finds nothing. A
    // failed read skips the second try and is caught below.
    if (goods && goods->eof())
        goods = data.selectLocal(u"goods", {eq("gbarcode", code)});
    if (!ctm || !goods) {
        msgbox(channelMessage());
        return false;
    }
    const int grade = ctm->eof() ? 0 : int(num(*ctm, "outside").toLongLong());
    Decimal touched;
    if (goods->eof()) {
        msgbox(u"S 無此貨品,請重新輸入"_qs);
    } else {
        // A grade's price of 0 stays 0.
        Decimal price = num(*goods, "listprice");
        // Grades 1 to 5 choose the matching column, so grade 3 reads listprice3. An unknown
        // customer has grade 0 and pays listprice, as does everyone when setting m/336 is "0". The
        // temporary Latin-1 text lives until num() returns.
        if (!s.is(u'm', 336, u"0") && grade >= 1 && grade <= 5)
            price = num(*goods, QStringLiteral("listprice%1").arg(grade).toLatin1().constData());
        touched = rental->header.imaxno + 1;
        rental->header.imaxno = touched;
        SaleLine l;
        l.line_no = highest + 1;
        l.goodno = txt(*goods, "goodno").trimmed();
        l.rentqty = l.tradeqty = 1;
        l.saleprice = price;
        l.pkno = touched;
        l.unitp = num(*goods, "unitp");
        rental->lines << l;
    }

    showCounts(m_host, *rental, totals::quantityTotal(*rental, totals::Qty::Q8, dec), dec);
    const Decimal amount = totals::rentalAmount(*rental, dec);
    m_host.setField(Field::Amount, amount.toString(dec.amo));
    // The amount is also kept in the rental header, and the tax call below uses a fixed rate
    // argument of 5 instead of the header's taxrate.
    rental->header.taxamount = amount;
    const Decimal tax = totals::tax(totals::Tax::T8, m_host.field(Field::InvoiceKind), false, amount,
                                    presentTax(m_host), Decimal(5), dec);
    rental->goToKey(touched);
    const Decimal total = showTotal(m_host, tax, amount, dec);
    const SaleLine *cur = rental->currentLine();
    const QString name = cur ? goodsName(data.selectLocal(u"goods", {eq("goodno", cur->goodno)})) : QString();
    m_host.setField(Field::ItemName, cp950::left(name, 12));
    m_host.setField(Field::LineNumber, cur ? cur->line_no.toString(0) : QString());
    m_host.setField(Field::ItemQuantity, cur ? cur->rentqty.toString(dec.qty) : QString());
    if (s.is(u'6', 80, u"1")) {
        pole::Values v;
        // The display amount is computed from the current line, quantity times price rounded to
        // the amount decimals. Without a line only the total is filled in.
        if (cur)
            v = {name, cur->rentqty, cur->saleprice, (cur->rentqty * cur->saleprice).round(dec.amo), total};
        else
            v.total = total;
        const QString layout = s.mark(u'6', 83);
        if (layout == u"2") {
            if (SerialPort *port = m_host.priceDisplay())
                pole::writePrice(*port, pole::layoutD(v, s.is(u'0', 171, u"0"), dec));
        } else if (layout == u"0" || layout == u"1") {
            const QByteArray bytes = layout == u"0" ? pole::layoutB(v, pole::BForm::B3, 30, dec)
                                                    : pole::layoutC(v, pole::CForm::Plain, true, 20, dec);
            if (SerialPort *port = m_host.poleDisplay())
                pole::write(*port, m_host.poleDisplayPort(), bytes);
        }
    }
    // Opens the editor last, when the touched line is already the current one.
    if (s.is(u'6', 264, u"1"))
        m_host.editCurrentLine();
    return true;
}

// Adds no line: it copies the goods record into the entry fields, with the goods number going to
// Field::CustomerNo and the quantity to Field::Amount. Unknown goods leave those fields alone
// without a message, and the scan box is focused either way.
bool GoodsEntryTouch::run(const QString &buttonCode)
{
    const QString code = buttonCode.trimmed();
    if (code.isEmpty())
        return false;
    const TouchSettings &s = m_host.settings();
    SalesData &data = m_host.data();
    QString goodno = code;
    auto row = data.selectLocal(u"goods", {eq("goodno", code)});
    if (row && row->eof())
        row = data.selectLocal(u"goods", {eq("gbarcode", code)});
    if (!row) {
        msgbox(channelMessage());
        return false;
    }
    if (!row->eof()) {
        goodno = txt(*row, "goodno").trimmed();
        m_host.setField(Field::CustomerNo, goodno);
        m_host.setField(Field::EntryName, txt(*row, "goodname").trimmed());
        m_host.setField(Field::EntrySpec, txt(*row, "spec").trimmed());
        m_host.setField(Field::EntryUnit, txt(*row, "unit").trimmed());
        m_host.setField(Field::EntryWeightUnit, txt(*row, "wunit").trimmed());
        m_host.setField(Field::EntryWeightPrice, num(*row, "wgprice").toString(s.decimals().pri));
        m_host.setField(Field::Tax, u"1"_qs);
        Decimal qty = 1;
        if (s.is(u'2', 1, u"1")) {
            qty = Decimal();
            // At least one reading is tried, even when the setting is blank or 0.
            int attempts = s.number(u'0', 5, 2);
            if (attempts <= 0)
                attempts = 1;
            Scale *scale = m_host.scale();
            // Stops at the first reading that is not 0. Without a scale the loop does not run, the
            // quantity stays 0 and the retry message appears.
            for (int i = 0; scale && i < attempts && qty.isZero(); ++i)
                qty = Decimal::fromString(QString::number(scale->readWeight(s.number(u'2', 2, 2)), 'f', 4));
            if (qty.isZero())
                msgbox(u"S 讀取重量為0,請重試!"_qs);
        }
        m_host.setField(Field::Amount, qty.toString(s.decimals().qty));
    }
    m_host.focusScanBox();
    m_host.setField(Field::PartTotal, {});
    m_host.setField(Field::QuantityTotal, u"商品"_qs);
    return true;
}

} // namespace qevra::touch
