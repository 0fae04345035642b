/*
 * Turns a press on a goods button into lines of the sale. GoodsMenuButton shows the item and hands
 * it to a new GoodsTouch, whose run reads the menu and goods rows, asks for sizes, tastes or
 * set-meal dishes, adds the main line, applies the promotions and then updates totals, keypad and
 * customer display. The promotion steps share m_menu, m_item and m_group, which run sets before
 * calling them, and signal a refused dish through m_refusal. When one of these steps returns
 * false, a database read has failed; finding no promotion is a normal, true result.
 */
#include "touch/gmenubtn.h"
#include "touch/chooser.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/retailbtn.h"
#include "touch/fields.h"
#include "touch/totals.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qevra::touch {

using db::Condition;
using db::Cursor;

namespace {

using namespace fields;

// A 30-character key: group number in 20, item key right-aligned in 10.

bool countingLine(const SaleLine &l)
{
    // A line counts toward a quantity or combination offer only without these marks and before
    // markUsed has set gnote15 to Y. Since applyPrice sets 促, a dish that already got a promotion
    // price is not counted.
    const QString k = l.okind.trimmed();
    return k != u"附" && k != u"刪" && k != u"折" && k != u"促" && l.gnote15.trimmed() != u"Y";
}

} // namespace

GoodsTouch::GoodsTouch(SalesHost &host) : m_host(host), m_s(host.settings()), m_dec(host.settings().decimals()) {}

void GoodsTouch::fail(const QString &message) { msgbox(message); }

// Setting 3/91 also picks the customer display at the end of run: 1 is the pole display, 2 the
// second screen. Detail rows are therefore written only in the mode that writes the summary too.
bool GoodsTouch::detailOn() const { return m_s.is(u'3', 91, u"2") && m_s.is(u'8', 390, u"1"); }

bool GoodsTouch::readItemRow(std::optional<Cursor> &row)
{
    row = m_host.data().select(u"tsmmg", {eq("tsmno", m_menu), eq("kpkno", dv(m_item.kindKey)),
                                          eq("pkno", dv(m_item.itemKey))});
    // True says that the read worked, even when the item has no row; the caller has to test eof
    // itself.
    return row.has_value();
}

// True means the touch was carried through, which includes a button without a name and a dish
// refused by a timed rule. False means a failed read, a stopped item or a choice that was
// abandoned. Up to step 8 an early return leaves the sale's lines and counters as they were.
bool GoodsTouch::run(const GoodsItem &button)
{
    // 1. Start.
    m_item = button;
    m_item.goodno = button.goodno.trimmed();
    m_item.goodname = button.goodname.trimmed();
    // The sale's lines keep the menu number in this trimmed form, and countedQty and markUsed
    // compare it exactly, so both sides must stay trimmed alike.
    m_menu = cp950::trimRight(cp950::padRight(button.menuNo, 10));
    const QString customer = m_host.field(Field::CustomerNo).trimmed();
    if (m_item.goodname.isEmpty())
        return true;
    Sale &sale = m_host.sale();
    SalesData &data = m_host.data();

    // 2. Item flags.
    std::optional<Cursor> row;
    if (!readItemRow(row)) {
        fail(u"S 通道無法建立,請重新進入系統"_qs);
        return false;
    }
    const bool hasRow = !row->eof();
    // Without a menu row each flag reads as 0: the item is not stopped, is no set meal and asks
    // for no keypad, and its tastes can come only from the category.
    auto flag = [&](const char *f) { return hasRow ? num(*row, f) : Decimal(); };
    const Decimal pakmark = flag("pakmark"), pakqty = flag("pakqty"), sizeqty = flag("sizeqty"),
                  stopmark = flag("stopmark"), kbmark = flag("kbmark"), nosmark = flag("nosmark");
    Decimal tstqty = flag("tstqty");

    // 3. Stop sale.
    if (stopmark == Decimal(1)) {
        fail(u"S 此商品已停售"_qs);
        return false;
    }

    // 4. Taste source: the category's tastes when the item has none.
    QString tasteSource = u"0"_qs;
    if (tstqty.isZero()) {
        auto kind = data.select(u"tsmmk", {eq("tsmno", m_menu), eq("pkno", dv(m_item.kindKey))});
        if (!kind) {
            fail(u"S 通道無法建立,請重新進入系統"_qs);
            return false;
        }
        if (!kind->eof()) {
            tstqty = num(*kind, "tstqty");
            tasteSource = u"1"_qs;
        }
    }

    // 5. Goods data; a button price above 0 is the list price, whichever page filled it.
    auto goods = data.select(u"goods", {eq("goodno", m_item.goodno)});
    if (!goods) {
        fail(channelMessage());
        return false;
    }
    Decimal listprice, cost;
    if (!goods->eof()) {
        listprice = num(*goods, "listprice");
        // Stands only for an item without a menu row; otherwise step 7 replaces it with the cost
        // of that row.
        cost = m_s.is(u'm', 328, u"0") ? num(*goods, "scost") : num(*goods, "cost");
    }
    if (m_item.price > Decimal(0))
        listprice = m_item.price;

    // 6. Choices.
    Choice choice;
    ChoiceRequest request{m_host.mobile(), m_item.kindKey, m_item.itemKey, cp950::padRight(m_menu, 10), tasteSource};
    // The two dialogs exclude each other: pakmark 0 leads to sizes and tastes, pakmark 1 with a
    // pakqty to the set meal. An item with nothing to choose opens neither.
    if (pakmark.isZero() && (sizeqty > Decimal(0) || tstqty > Decimal(0))) {
        const SizeTasteChoice c = m_host.chooseSizeAndTaste(request);
        choice.confirmed = c.confirmed;
        if (c.confirmed) {
            // A size with its own price replaces the list price: goods at 50 with a size at 65 go
            // on from 65, while a size price of 0 keeps the 50.
            if (!c.sizePrice.isZero())
                listprice = c.sizePrice;
            choice.sizePrice = c.sizePrice;
            choice.smemo = c.smemo;
            choice.smemon = c.smemon;
            choice.omemo = c.omemo;
            choice.omemon = c.omemon;
            choice.oaddprice = c.oaddprice;
        }
    }
    // Component lines are collected here and enter the sale only after the promotions, so a
    // refused dish can drop them without touching the sale.
    QList<SaleLine> work;
    if (pakmark == Decimal(1) && pakqty > Decimal(0)) {
        request.tasteSource.clear();
        const SetMealChoice c = m_host.chooseSetMeal(request);
        choice.confirmed = c.confirmed;
        choice.pmemo = c.pmemo;
        choice.pmemon = c.pmemon;
        choice.paddprice = c.paddprice;
        if (!choice.pmemo.trimmed().isEmpty()) {
            auto groups = data.select(u"tsmmgp", {eq("tsmno", m_menu), eq("kpkno", dv(m_item.kindKey)),
                                                  eq("gpkno", dv(m_item.itemKey))},
                                      {u"line_no"_qs});
            if (!groups) {
                fail(channelMessage());
                return false;
            }
            // Finds the chosen dishes by walking the groups and their dishes in line_no order and
            // looking up each key in pmemo. The components thus follow the order of the menu, not
            // the order in pmemo.
            for (groups->first(); !groups->eof(); groups->skip()) {
                const QString list = txt(*groups, "gtstno");
                auto dishes = data.select(u"tststgi", {eq("gtstno", list)}, {u"line_no"_qs});
                if (!dishes) {
                    fail(channelMessage());
                    return false;
                }
                for (dishes->first(); !dishes->eof(); dishes->skip()) {
                    const QString key = choiceEntryKey(list, num(*dishes, "pkno"));
                    const qsizetype at = choice.pmemo.indexOf(key);
                    if (at < 0)
                        continue;
                    // The key takes 30 characters and the quantity the 5 after it: a key found at
                    // 35 has its quantity at 65 to 69. A quantity of 0 is taken as 1.
                    Decimal qty = Decimal::fromString(choice.pmemo.mid(at + 30, 5).trimmed());
                    if (qty.isZero())
                        qty = 1;
                    SaleLine l;
                    l.tradeqty = l.tradeqty2 = qty;
                    l.okind = u"附"_qs;
                    l.goodname2 = u"-"_qs + txt(*dishes, "pkgoodname").trimmed();
                    l.pmemo = key;
                    l.goodno = txt(*dishes, "goodno");
                    work << l;
                }
            }
        }
    }
    // Goods that offer a choice stay out of the sale when nothing was chosen and the dialog was
    // not confirmed; a confirmed dialog with no choice goes on. The return comes before the
    // counters move, so no key or group number is used up.
    const bool needsChoice = sizeqty > Decimal(0) || tstqty > Decimal(0) || !pakmark.isZero();
    if (choice.omemo.trimmed().isEmpty() && choice.smemo.trimmed().isEmpty() && choice.pmemo.trimmed().isEmpty()
        && needsChoice && !choice.confirmed) {
        sale.goLast();
        m_host.focusLinesColumn(1);
        return false;
    }
    if (!choice.confirmed && pakmark.isZero()) {
        // A size and taste dialog left without confirming keeps no choice.
        choice.oaddprice = choice.paddprice = Decimal();
        choice.smemo.clear();
        choice.smemon.clear();
        choice.omemo.clear();
        choice.omemon.clear();
    }

    // 7, 8. Cost and the not-discountable mark from the menu item.
    if (hasRow)
        cost = num(*row, "cost");
    const Decimal notdis = m_s.is(u'3', 381, u"1") && hasRow ? num(*row, "notdis") : Decimal();

    // 9, 10. Counters and the line number.
    const Decimal key = sale.header.imaxno + 1;
    m_group = sale.header.bmaxno + 1;
    sale.header.imaxno = key;
    sale.header.bmaxno = m_group;
    for (SaleLine &l : work) {
        l.bpkno = m_group;
        l.tsmno = m_menu;
        l.tskno = m_item.kindKey;
        l.tsgno = m_item.itemKey;
    }
    const Decimal lineNo = sale.highestLineNo() + 1;

    // 11. The main line.
    SaleLine main;
    main.goodname2 = m_item.goodname;
    main.goodno = m_item.goodno;
    main.tradeqty = 1;
    // saleprice2 is the price without extras, saleprice the price with them: a dish at 50 with a
    // taste at 5 gives 50 and 55. applyPrice relies on this split when it changes the base price
    // and adds the extras again.
    main.saleprice2 = listprice;
    main.saleprice = listprice + choice.oaddprice + choice.paddprice;
    main.pkno = key;
    main.bpkno = m_group;
    main.line_no = lineNo;
    main.cost = cost;
    main.smemo = choice.smemo;
    main.sizerem = choice.smemon;
    main.omemo = choice.omemo;
    main.orem = choice.omemon;
    main.oaddpri = choice.oaddprice;
    main.pmemo = choice.pmemo;
    main.pgrem = choice.pmemon;
    main.paddpri = choice.paddprice;
    main.rem = choice.smemon.trimmed();
    if (!choice.omemon.trimmed().isEmpty())
        main.rem += u'/' + choice.omemon.trimmed();
    main.tsmno = m_menu;
    main.tskno = m_item.kindKey;
    main.tsgno = m_item.itemKey;
    main.notdis = notdis;
    main.nosmark = nosmark;
    sale.lines << main;
    // The line is passed on by index, not by reference, because the promotions append to the same
    // list and its elements may move.
    const int mainIndex = int(sale.lines.size()) - 1;
    sale.current = mainIndex;

    // 12. The customer's discount.
    if (m_s.is(u'8', 317, u"1") && notdis.isZero()) {
        Decimal rate;
        if (auto ctm = data.select(u"ctm", {eq("ctmno", cp950::padRight(customer, 10))}); ctm && !ctm->eof())
            rate = num(*ctm, "discrate");
        if (!rate.isZero()) {
            SaleLine &l = sale.lines[mainIndex];
            // discrate is the percentage that remains to be paid: 55 at a rate of 90 becomes 49.5,
            // then rounded to the price decimals. saleprice2 is left alone, so a promotion applied
            // later rebuilds saleprice from it and replaces this discount.
            l.saleprice = (l.saleprice * rate * kPercent).round(m_dec.pri);
        }
    }

    // 13. Second-screen detail.
    if (detailOn())
        screen2::writeDetail(data.local(), sale.lines[mainIndex], m_item.goodname, false);

    // 14. Promotions.
    Decimal lastLineNo = lineNo;
    if (!promotions(mainIndex, choice, lastLineNo))
        return false;

    // 15. Component line numbers.
    for (SaleLine &l : work) {
        // Counts on from the last promotion line: with the main line at 4 and one add-on at 5, two
        // components take 6 and 7.
        lastLineNo = lastLineNo + 1;
        l.line_no = lastLineNo;
    }

    if (m_refusal != Refusal::None) {
        // 16. A refused dish leaves the sale and the second screen.
        fail(m_refusal == Refusal::TimedSale ? u"S 此商品為限時銷售"_qs : u"S 此商品為限時促銷"_qs);
        if (detailOn())
            data.local().exec(u"DELETE FROM \"scr2_datai\" WHERE \"pkno\"=?"_qs, {key.toString(0)});
        // Only the main line has to go: the rules that can refuse a dish append no lines, and
        // those that append are not run after a refusal.
        sale.lines.removeAt(mainIndex);
        work.clear();
        sale.goLast();
    } else {
        // 17. Component lines enter the sale; every unkeyed line takes its key.
        for (SaleLine &l : work) {
            if (detailOn()) {
                // The second-screen row is found by the line's key, so a component needs its key
                // before writeDetail. With the detail off, assignKeys gives it below.
                sale.header.imaxno = sale.header.imaxno + 1;
                l.pkno = sale.header.imaxno;
                screen2::writeDetail(data.local(), l, l.goodname2, false);
            }
            sale.lines << l;
        }
        const int count = totals::assignKeys(sale);
        // 18. Host fields.
        m_host.setField(Field::ItemName, m_item.goodname);
        m_host.setField(Field::ItemQuantity, u"1"_qs);
        m_host.setField(Field::LineCount, QString::number(count));
        m_host.setField(Field::QuantityTotal, totals::quantityTotal(sale, totals::Qty::Q1, m_dec).toString(0));
    }

    // 19. Totals.
    const Decimal amount = totals::amount(sale, m_dec);
    // Reached after a refusal too, so the totals shown are those of the sale without the dish.
    m_host.setField(Field::Amount, amount.toString(m_dec.amo));
    m_host.setField(Field::PartTotal, totals::amount(sale, m_dec, u"折"_qs).toString(m_dec.amo));
    const Decimal rate = m_s.is(u'4', 235, u"!") ? sale.header.taxrate : Decimal(5);
    const Decimal tax = totals::tax(totals::Tax::T1, m_host.field(Field::InvoiceKind), m_s.english(), amount,
                                    Decimal::fromString(m_host.field(Field::Tax).trimmed()), rate, m_dec);
    const Decimal total = tax + amount;
    m_host.setField(Field::Total, total.toString(m_dec.amo));

    // 20. Keypad.
    if (kbmark == Decimal(1)) {
        const int at = sale.findGroup(m_group);
        // With no line of the group in the sale, as after a refusal, there is no quantity to key
        // in, and the last line is selected instead.
        if (at < 0) {
            sale.goLast();
            m_host.refreshLines();
            m_host.focusLinesColumn(1);
        } else if (!m_host.mobile()) {
            // The dish's own line is made current before the keypad opens, since add-on and
            // component lines may stand behind it.
            sale.current = at;
            m_host.openQuantityKeypad();
        }
    } else {
        sale.goLast();
        m_host.refreshLines();
        m_host.focusLinesColumn(1);
    }

    // 21. Customer display.
    const SaleLine *cur = sale.currentLine();
    // cur is null when the sale has no current line, for example after its only dish was refused;
    // the name is then empty.
    const pole::Values v = pole::values(cur, cur ? cur->goodname2 : QString(), total, m_dec);
    if (m_s.is(u'3', 91, u"1")) {
        const QString kind = m_s.mark(u'8', 396);
        // A width of 0 in the settings stands for 30.
        const int w = m_s.number(u'8', 397, 2) ? m_s.number(u'8', 397, 2) : 30;
        SerialPort *port = m_host.poleDisplay();
        const int number = m_host.poleDisplayPort();
        // Kind 2 writes to the price display, so the pole port is not tested for it. The other
        // kinds go on only when there is a pole port and its test succeeds.
        const bool available = kind == u"2" || (port && pole::testOpen(*port, number));
        if (available) {
            const QString mode = m_s.mark(u'7', 367);
            QByteArray bytes;
            if (kind == u"0") {
                if (mode == u"0")
                    bytes = pole::layoutA(v, w, m_dec);
                else if (mode == u"1")
                    bytes = pole::layoutB(v, pole::BForm::B1, w, m_dec);
                else if (mode == u"2")
                    bytes = pole::layoutB(v, pole::BForm::B2, w, m_dec);
            } else if (kind == u"1") {
                bytes = pole::layoutC(v, mode == u"1" ? pole::CForm::Narrow : mode == u"2" ? pole::CForm::Tail
                                                                                          : pole::CForm::Plain,
                                      false, w, m_dec);
            }
            if (kind == u"0" || kind == u"1") {
                // Under kind 0 a mode other than 0, 1 or 2 leaves bytes empty, and nothing is
                // sent.
                if (!bytes.isEmpty() && port)
                    pole::write(*port, number, bytes);
            } else if (SerialPort *price = m_host.priceDisplay()) {
                pole::writePrice(*price, pole::layoutD(v, m_s.is(u'0', 171, u"0"), m_dec));
            }
        }
    } else if (m_s.is(u'3', 91, u"2")) {
        screen2::writeSummary(data.local(), screen2::summary(cur, cur ? cur->goodname2 : QString(),
                                                             m_host.field(Field::LineCount).toInt(), total, m_dec));
    }

    // 22. Grid.
    m_host.focusLinesColumn(2);
    m_host.activateCell(m_host.activeRow() + 1, m_host.activeColumn());
    m_host.setActiveRow(m_host.activeRow() + 1);
    return true;
}

// ---------------------------------------------------------------- promotions

bool GoodsTouch::inDates(const Cursor &row) const
{
    const QDate today = m_host.today();
    const QDate b = row.value(u"begdate").toDate(), e = row.value(u"enddate").toDate();
    // The first and the last day both belong to the promotion; a row with a missing or unreadable
    // date does not hold.
    return b.isValid() && e.isValid() && b <= today && today <= e;
}

bool GoodsTouch::inWindow(const Cursor &row) const
{
    const QString now = m_host.now().toString(u"HH:mm");
    const QString b = clock(txt(row, "beghour"), txt(row, "begmin"));
    const QString e = clock(txt(row, "endhour"), txt(row, "endmin"));
    // The times are compared as text, which works because clock pads both parts: 9 and 5 become
    // 09:05, which sorts before 10:00. The end minute belongs to the window. An end before the
    // start, such as 22:00 to 02:00, matches no time.
    return e >= b && now >= b && now <= e;
}

bool GoodsTouch::restDay(bool &rest)
{
    // The answer is read once and kept for the other rules of the same touch. A failed read stores
    // nothing, so it is not mistaken for an ordinary day.
    if (!m_rest) {
        auto rows = m_host.data().select(u"holitem", {eq("holdate", m_host.today())});
        if (!rows)
            return false;
        m_rest = !rows->eof();
    }
    rest = *m_rest;
    return true;
}

bool GoodsTouch::dayRuleHolds(const Cursor &row, bool timedPromotion, bool &holds)
{
    // day1 to day7 are Monday to Sunday, as Qt numbers them. day8 shuts out the days listed in
    // holitem; day9, which counts only for timed promotions, lets them in whatever the weekday.
    // With day6 and day8 set, an ordinary Saturday holds and a listed one does not.
    const int flags = timedPromotion ? 10 : 8;
    bool any = false;
    for (int d = 1; d <= flags; ++d)
        any = any || !num(row, QStringLiteral("day%1").arg(d).toLatin1().constData()).isZero();
    // A row without flags holds on each day and needs no look at holitem.
    if (!any) {
        holds = true;
        return true;
    }
    auto day = [&](int d) { return num(row, QStringLiteral("day%1").arg(d).toLatin1().constData()) == Decimal(1); };
    bool rest = false;
    // holitem is read only when a flag depends on it. False reports a failed read; whether the day
    // fits goes into holds.
    if ((day(8) || (timedPromotion && day(9))) && !restDay(rest))
        return false;
    holds = day(m_host.today().dayOfWeek()) || (timedPromotion && day(9) && rest);
    // Tested last, so day8 wins over both a matching weekday and day9.
    if (day(8) && rest)
        holds = false;
    return true;
}

std::optional<Cursor> GoodsTouch::promotionRows(const QString &table, bool datesAndWindow, bool perItem)
{
    QList<Condition> where{eq("tsmno", m_menu), eq("gpkno", dv(m_item.itemKey))};
    if (perItem)
        where << eq("dstype", 2);
    auto rows = m_host.data().select(table, where);
    // Nullopt is a failed read, a cursor at eof means no promotion. Without datesAndWindow the
    // first row comes back unchecked, because timedSale must tell a dish without rows from one
    // that is outside its time.
    if (!rows)
        return std::nullopt;
    if (datesAndWindow) {
        // The first row in its dates and window decides.
        for (rows->first(); !rows->eof(); rows->skip())
            if (inDates(*rows) && inWindow(*rows))
                return rows;
        return rows; // at eof: none
    }
    rows->first();
    return rows;
}

void GoodsTouch::applyPrice(int mainIndex, const Choice &choice, const Decimal &promprice, const Decimal &promdis)
{
    SaleLine &l = m_host.sale().lines[mainIndex];
    // Starts from saleprice2 as it stands, so a second rule works on the price the first one left.
    // Without a resulting price the line keeps its price and gets no mark.
    const auto price = promotionPrice(l.saleprice2, promprice, promdis, m_dec.pri);
    if (!price)
        return;
    l.saleprice2 = *price;
    l.saleprice = l.saleprice2 + choice.oaddprice + choice.paddprice;
    l.okind = u"促"_qs;
}

void GoodsTouch::refreshDetail(int mainIndex)
{
    // The detail row was written before the promotions ran, so it is written again with the new
    // price; the last argument is true here and false when a line is first written.
    if (detailOn())
        screen2::writeDetail(m_host.data().local(), m_host.sale().lines[mainIndex], m_item.goodname, true);
}

void GoodsTouch::appendPromotionLine(SaleLine line, Decimal &lastLineNo)
{
    Sale &sale = m_host.sale();
    // The line gets a key and a group of its own. spendThreshold leaves out only m_group, so an
    // add-on taken just before counts toward the amount to be reached.
    sale.header.imaxno = sale.header.imaxno + 1;
    sale.header.bmaxno = sale.header.bmaxno + 1;
    lastLineNo = lastLineNo + 1;
    line.line_no = lastLineNo;
    line.pkno = sale.header.imaxno;
    line.bpkno = sale.header.bmaxno;
    line.okind = u"促"_qs;
    line.saleprice2 = line.saleprice;
    sale.lines << line;
    if (detailOn()) {
        // The second screen gets a copy without these marks; the line in the sale keeps them.
        SaleLine shown = line;
        shown.okind.clear();
        shown.gnote2.clear();
        screen2::writeDetail(m_host.data().local(), shown, line.goodname2, false);
    }
}

Decimal GoodsTouch::countedQty(const QString &menuNo, const Decimal &itemKey) const
{
    // Each quantity is rounded before it is added: with no decimals, two lines of 1.4 give 1 + 1 =
    // 2, not 3.
    Decimal sum;
    for (const SaleLine &l : m_host.sale().lines)
        if (cp950::exactEquals(l.tsmno, menuNo) && l.tsgno == itemKey && countingLine(l))
            sum += l.tradeqty.round(m_dec.qty);
    return sum;
}

void GoodsTouch::markUsed()
{
    // Marks all lines of the dish, including those beyond the needed quantity: of 5 bought under
    // an offer for 2, none is left for a later offer.
    for (SaleLine &l : m_host.sale().lines)
        if (cp950::exactEquals(l.tsmno, m_menu) && l.tsgno == m_item.itemKey)
            l.gnote15 = u"Y"_qs;
}

// Size rows of a timed sale or promotion: the price of the chosen size.
static void sizedPrice(Cursor &rows, const QString &size, Decimal &promprice, Decimal &promdis)
{
    promprice = num(rows, "promprice");
    promdis = num(rows, "promdis");
    if (size.trimmed().isEmpty())
        return;
    const int keep = rows.position();
    // Once a size is chosen, the current row no longer gives the price by itself; without a row
    // for that size both values stay 0. The cursor returns to its old row afterwards, so the
    // caller can go on reading it.
    promprice = promdis = Decimal();
    for (rows.first(); !rows.eof(); rows.skip()) {
        if (txt(rows, "gsize").trimmed() == size.trimmed()) {
            promprice = num(rows, "promprice");
            promdis = num(rows, "promdis");
            break;
        }
    }
    rows.goTo(keep);
}

bool GoodsTouch::timedSale(int mainIndex, const Choice &choice)
{
    auto rows = promotionRows(u"promotion3"_qs, false);
    if (!rows)
        return false;
    // A dish without rows is not tied to a time and passes. If there are rows, the first one
    // decides: within its dates and hours it may set the price, outside them the dish is refused.
    if (rows->eof())
        return true;
    if (inDates(*rows) && inWindow(*rows)) {
        Decimal price, dis;
        sizedPrice(*rows, choice.smemon, price, dis);
        applyPrice(mainIndex, choice, price, dis);
        refreshDetail(mainIndex);
    } else {
        m_refusal = Refusal::TimedSale;
    }
    return true;
}

bool GoodsTouch::timedPromotion(int mainIndex, const Choice &choice)
{
    auto rows = promotionRows(u"promotion1"_qs, true);
    if (!rows)
        return false;
    if (!rows->eof()) {
        bool holds = false;
        if (!dayRuleHolds(*rows, true, holds))
            return false;
        if (holds) {
            Decimal price, dis;
            sizedPrice(*rows, choice.smemon, price, dis);
            applyPrice(mainIndex, choice, price, dis);
        } else if (num(*rows, "day10") == Decimal(1)) {
            // Comes into play when the dates and hours fit but the day does not: day10 then bars
            // the dish instead of letting it go at its price so far.
            m_refusal = Refusal::TimedPromotion;
        }
    }
    refreshDetail(mainIndex);
    return true;
}

std::optional<Cursor> GoodsTouch::heldPromotion(const QString &table, bool &ok)
{
    // An empty result has two meanings, and ok tells them apart: true when no promotion holds
    // today, false when a read failed. Callers return ok directly in that case.
    ok = true;
    auto rows = promotionRows(table, true);
    if (!rows) {
        ok = false;
        return std::nullopt;
    }
    if (rows->eof())
        return std::nullopt;
    bool holds = false;
    if (!dayRuleHolds(*rows, false, holds)) {
        ok = false;
        return std::nullopt;
    }
    if (!holds)
        return std::nullopt;
    return rows;
}

std::optional<Cursor> GoodsTouch::menuItem(const QString &menuNo, const Decimal &itemKey)
{
    // Searches without kpkno, because a promotion row names its partner dish by menu and item key
    // alone; callers take the category from the row found.
    return m_host.data().select(u"tsmmg", {eq("tsmno", menuNo), eq("pkno", dv(itemKey))});
}

bool GoodsTouch::quantityPromotion(Decimal &lastLineNo)
{
    bool ok = true;
    auto rows = heldPromotion(u"promotion2"_qs, ok);
    if (!rows)
        return ok;
    SalesData &data = m_host.data();
    AddOnOffer offer;
    auto self = menuItem(m_menu, m_item.itemKey);
    const QString addMenu = txt(*rows, "tsmno2");
    const Decimal addKey = num(*rows, "gpkno2");
    auto addon = menuItem(addMenu, addKey);
    if (!self || !addon)
        return false;
    if (!self->eof())
        offer.itemName = txt(*self, "goodname2");
    Decimal addKind;
    if (!addon->eof()) {
        offer.goodno = txt(*addon, "goodno");
        offer.goodname = txt(*addon, "goodname2");
        offer.listprice = num(*addon, "listprice");
        addKind = num(*addon, "kpkno");
    }
    auto goods = data.select(u"goods", {eq("goodno", offer.goodno)});
    if (!goods)
        return false;
    if (!goods->eof())
        offer.cost = num(*goods, "cost");
    offer.countedQty = countedQty(m_menu, m_item.itemKey);
    offer.needQty = num(*rows, "tradeqty");
    offer.giveQty = num(*rows, "tradeqty2");
    // With 5 counted, 2 needed and 1 given, 5 / 2 is cut to 2 and the most to give is 2. The tests
    // for 0 keep the division from running with an empty needQty.
    offer.maxQty = offer.countedQty.isZero() || offer.needQty.isZero()
                       ? Decimal()
                       : (offer.countedQty / offer.needQty).truncate(0) * offer.giveQty;
    if (!(offer.needQty > Decimal(0) && offer.needQty <= offer.countedQty))
        return true;
    const AddOnChoice got = m_host.chooseAddOn(offer);
    if (!(got.qty > Decimal(0) && got.take))
        return true;
    // Marked when the add-on is taken, not when it is offered, so a declined offer leaves the
    // quantities free for combination, which runs later.
    markUsed();
    const Decimal promprice = num(*rows, "promprice");
    SaleLine l;
    l.goodno = offer.goodno;
    l.goodname2 = offer.goodname;
    l.tradeqty = got.qty;
    // A fixed price above 0 wins; otherwise promdis is a percentage of the list price, so 60 at 50
    // gives 30.
    l.saleprice = promprice > Decimal(0) ? promprice
                                         : (offer.listprice * num(*rows, "promdis") * kPercent).round(m_dec.pri);
    l.cost = offer.cost;
    l.tsmno = addMenu;
    l.tskno = addKind;
    l.tsgno = addKey;
    l.gnote15 = u"Y"_qs;
    appendPromotionLine(l, lastLineNo);
    return true;
}

bool GoodsTouch::spendThreshold(int mainIndex, const Choice &choice)
{
    auto rows = promotionRows(u"promotion4"_qs, true, true);
    if (!rows)
        return false;
    if (!rows->eof()) {
        bool holds = false;
        if (!dayRuleHolds(*rows, false, holds))
            return false;
        if (holds) {
            Decimal base;
            // The new dish cannot help to reach its own threshold: with a setamo of 300, other
            // lines worth 280 are not enough even if the dish costs 50. Lines marked 刪 do not
            // count either.
            for (const SaleLine &l : m_host.sale().lines)
                if (l.okind.trimmed() != u"刪" && l.bpkno != m_group)
                    base += totals::lineAmount(l, m_dec);
            const Decimal setamo = num(*rows, "setamo");
            if (!base.isZero() && !setamo.isZero() && base >= setamo)
                applyPrice(mainIndex, choice, num(*rows, "promprice"), num(*rows, "promdis"));
        }
    }
    refreshDetail(mainIndex);
    return true;
}

bool GoodsTouch::combination(Decimal &lastLineNo)
{
    bool ok = true;
    auto rows = heldPromotion(u"promotion5"_qs, ok);
    if (!rows)
        return ok;
    SalesData &data = m_host.data();
    auto self = menuItem(m_menu, m_item.itemKey);
    if (!self)
        return false;
    const QString itemName = self->eof() ? QString() : txt(*self, "goodname2");
    const Decimal counted = countedQty(m_menu, m_item.itemKey);
    const Decimal need = num(*rows, "tradeqty");
    if (!(need > Decimal(0) && need <= counted && counted > Decimal(0)))
        return true;
    // The row found above only opens the offer; the rows that share its promno, each naming a
    // partner dish, make up the list to choose from.
    auto all = data.select(u"promotion5", {eq("promno", txt(*rows, "promno"))}, {u"line_no"_qs});
    if (!all)
        return false;
    struct Partner {
        QString goodno;
        Decimal kind, cost;
    };
    // The two lists run in parallel: choices goes to the dialog, partners keeps what the new line
    // needs besides. They are joined by index afterwards, so chooseCombination must not reorder or
    // remove rows.
    QList<ComboRow> choices;
    QList<Partner> partners;
    for (all->first(); !all->eof(); all->skip()) {
        ComboRow r;
        r.tsmno2 = txt(*all, "tsmno2");
        r.gpkno2 = num(*all, "gpkno2");
        r.selqty = num(*all, "tradeqty2");
        r.promprice = num(*all, "promprice");
        Partner p;
        auto menuRow = menuItem(r.tsmno2, r.gpkno2);
        if (!menuRow)
            return false;
        if (!menuRow->eof()) {
            r.goodname2 = txt(*menuRow, "goodname2");
            r.mkdname = txt(*menuRow, "mkdname");
            r.saleprice = num(*menuRow, "listprice");
            p.goodno = txt(*menuRow, "goodno");
            p.kind = num(*menuRow, "kpkno");
        }
        auto goods = data.select(u"goods", {eq("goodno", p.goodno)});
        if (!goods)
            return false;
        if (!goods->eof())
            p.cost = num(*goods, "cost");
        // Without a fixed price the partner's list price is reduced by percentage: 80 at a promdis
        // of 75 gives 60.
        if (r.promprice.isZero())
            r.promprice = (r.saleprice * kPercent * num(*all, "promdis")).round(m_dec.pri);
        choices << r;
        partners << p;
    }
    m_host.chooseCombination(itemName, counted, choices);
    for (int i = 0; i < choices.size() && i < partners.size(); ++i) {
        if (!choices[i].chosen)
            continue;
        markUsed();
        SaleLine l;
        l.goodno = partners[i].goodno;
        l.goodname2 = choices[i].goodname2;
        l.tradeqty = choices[i].selqty;
        l.saleprice = choices[i].promprice;
        l.cost = partners[i].cost;
        l.tsmno = choices[i].tsmno2;
        l.tskno = partners[i].kind;
        l.tsgno = choices[i].gpkno2;
        appendPromotionLine(l, lastLineNo);
    }
    return true;
}

bool GoodsTouch::promotions(int mainIndex, const Choice &choice, Decimal &lastLineNo)
{
    // The order matters: the timed rules can refuse the dish and so run before the rules that
    // append lines, and quantityPromotion uses up quantities before combination counts them. A
    // failed read stops the remaining rules and is reported once, at the end.
    auto on = [this](int pos) { return m_s.is(u'8', pos, u"1"); };
    bool ok = true;
    if (ok && on(362))
        ok = timedSale(mainIndex, choice);
    if (ok && on(363) && m_refusal == Refusal::None)
        ok = timedPromotion(mainIndex, choice);
    if (ok && on(364) && m_refusal == Refusal::None)
        ok = quantityPromotion(lastLineNo);
    if (ok && on(365) && m_refusal == Refusal::None)
        ok = spendThreshold(mainIndex, choice);
    if (ok && on(366) && m_refusal == Refusal::None)
        ok = combination(lastLineNo);
    if (!ok)
        fail(channelMessage());
    return ok;
}

// ---------------------------------------------------------------- the widget

GoodsMenuButton::GoodsMenuButton(SalesHost &host, QWidget *parent) : QFrame(parent), m_host(host)
{
    const GoodsFace face = goodsFace(this, QFrame::Box);
    m_name = face.name;
    m_note = face.note;
    m_price = face.price;
    // Display boxes: disabled, but read as plainly as the caption.
    for (QLineEdit *box : {m_note, m_price}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
        box->setPalette(p);
    }
    m_note->hide();
}

void GoodsMenuButton::setItem(const GoodsItem &item)
{
    m_item = item;
    m_name->setText(item.goodname);
    refresh();
}

QString priceText(const TouchSettings &s, const Decimal &price)
{
    // A price of 0 is shown as an empty box, not as a zero amount.
    if (price.isZero())
        return {};
    QString prefix = u"NT"_qs;
    if (s.is(u'0', 95, u"!"))
        prefix = s.mark(u'0', 92, 3).remove(u' ');
    // A price of 50 without decimals shows as NT$50. With the mark ! at 0/95 the prefix comes from
    // the settings, its blanks removed.
    return prefix + u'$' + price.round(s.decimals().pri).toString(s.decimals().pri);
}

QString GoodsMenuButton::priceText() const { return touch::priceText(m_host.settings(), m_item.price); }

void GoodsMenuButton::refresh() { m_price->setText(priceText()); }

// Each press gets its own GoodsTouch, because run does not clear an earlier refusal or the stored
// rest-day answer.
bool GoodsMenuButton::touch() { return GoodsTouch(m_host).run(m_item); }

void GoodsMenuButton::clearButton()
{
    // The emptied item has no name, so a press on a cleared button ends at the start of run and
    // adds nothing to the sale.
    m_item = {};
    m_name->clear();
    m_price->clear();
}

void GoodsMenuButton::setLook(const Look &look)
{
    // Without a background of its own: the default window colour.
    applyLook(this, m_name, {m_note, m_price}, look, QApplication::palette().color(QPalette::Window));
}

void GoodsMenuButton::mousePressEvent(QMouseEvent *e)
{
    // The touch, with its dialogs, is finished before the base class sees the press; other mouse
    // buttons go straight to the base class.
    if (e->button() == Qt::LeftButton)
        touch();
    QFrame::mousePressEvent(e);
}

} // namespace qevra::touch
