/*
 * Works out a sale's line keys, quantities, amounts and tax, and turns the results into text for a
 * pole display and a second screen. For the pole, values collects the raw figures, parts formats
 * them to fixed widths, a layout function joins them into bytes, and write or writePrice sends
 * those to a serial port. The second screen reuses the same number formatting but stores its text
 * in database rows. Both displays take the line amount from lineAmount, so they round it just as
 * amount does. No state is kept here between calls; changes land in the sale, port or database
 * passed in.
 */
#include "touch/totals.h"
#include "database/database.h"
#include "runtime/cp950.h"

namespace qevra::touch {

namespace totals {

// Numbers lines whose pkno is zero, in list order, by raising the header's imaxno one step at a
// time. Lines that have a key keep it, so a second call changes nothing. Returns the line count,
// not the number of new keys.
int assignKeys(Sale &sale)
{
    for (SaleLine &l : sale.lines) {
        if (l.pkno.isZero()) {
            sale.header.imaxno = sale.header.imaxno + 1;
            l.pkno = sale.header.imaxno;
        }
    }
    return int(sale.lines.size());
}

// Rounding happens per line, so a sum of lines can differ from one rounding of the exact total.
Decimal lineAmount(const SaleLine &line, const Decimals &dec) { return (line.tradeqty * line.saleprice).round(dec.amo); }

// Variants differ in which lines they skip and when they round. Q1 compares with fixed Chinese
// words, while Q2 and Q3 use the names passed in. Q4, Q5 and Q8 add unrounded values and rely on
// the final rounding.
Decimal quantityTotal(const Sale &sale, Qty variant, const Decimals &dec, const LineNames &names)
{
    Decimal sum;
    for (const SaleLine &l : sale.lines) {
        const QString kind = l.okind.trimmed();
        const QString name = l.goodname2.trimmed();
        switch (variant) {
        case Qty::Q1:
            // A leading dash skips a line whatever its kind. The continue leaves the switch and
            // moves on to the next line.
            if (kind == u"折" || kind == u"刪" || name == u"服務費" || name.startsWith(u'-'))
                continue;
            sum += l.tradeqty.round(0);
            break;
        case Qty::Q2:
            if (kind == names.discount || name == names.service || name.startsWith(u'-'))
                continue;
            sum += l.tradeqty.round(0);
            break;
        case Qty::Q3:
            // Unlike Q1, this neither tests for a dash nor skips voided lines, so a 刪 line with
            // quantity 1 still counts.
            if (kind == names.discount || kind == names.attached || name == names.service)
                continue;
            sum += l.tradeqty.round(dec.qty);
            break;
        case Qty::Q4:
            sum += l.tradeqty;
            break;
        case Qty::Q5:
            if (kind != u"附")
                sum += l.tradeqty;
            break;
        case Qty::Q6:
            sum += (l.tradeqty * l.pointqty).round(dec.qty);
            break;
        case Qty::Q7:
            sum += (l.tradeqty * l.tunitqty).round(dec.qty);
            break;
        case Qty::Q8:
            sum += l.rentqty;
            break;
        }
    }
    // Q1 ends in whole numbers whatever the quantity decimals are.
    return sum.round(variant == Qty::Q1 ? 0 : dec.qty);
}

// A null kind adds up each line. A non-null kind must equal the line's trimmed kind, so an empty
// one matches only lines with a blank kind.
Decimal amount(const Sale &sale, const Decimals &dec, const QString &kind)
{
    Decimal sum;
    for (const SaleLine &l : sale.lines)
        if (kind.isNull() || l.okind.trimmed() == kind)
            sum += lineAmount(l, dec);
    return sum;
}

// Adds the gamount held on each line instead of recomputing quantity times price, so it can differ
// from amount.
Decimal storedAmount(const Sale &sale, const Decimals &dec)
{
    Decimal sum;
    for (const SaleLine &l : sale.lines)
        sum += l.gamount.round(dec.amo);
    return sum;
}

Decimal rentalAmount(const Sale &sale, const Decimals &dec)
{
    Decimal sum;
    for (const SaleLine &l : sale.lines)
        sum += (l.rentqty * l.saleprice).round(dec.amo);
    return sum;
}

// Splits the sale by the tax marks of its goods. With the switch off, the full amount is taxable
// and lookup is not called. Otherwise lookup runs once per line, and a missing result abandons the
// sums and returns nullopt.
std::optional<Taxable> taxable(const Sale &sale, const Decimals &dec, bool switchOn,
                               const std::function<std::optional<GoodsTaxMarks>(const QString &)> &lookup)
{
    if (!switchOn)
        return Taxable{amount(sale, dec), Decimal()};
    Taxable t;
    for (const SaleLine &l : sale.lines) {
        const auto marks = lookup(l.goodno);
        if (!marks)
            return std::nullopt;
        const Decimal a = lineAmount(l, dec);
        if (marks->notaxmk == 0)
            t.taxable += a;
        if (marks->staxmk == 1 && marks->shmark == 0)
            t.taxable -= (l.tradeqty * marks->stax).round(dec.amo);
        // Zero-rated is a separate tally, not a deduction: the same line stays in the taxable sum
        // unless notaxmk is set.
        if (marks->zmark == 1)
            t.zeroRated += a;
    }
    return t;
}

QString triplicateKind(Tax variant, bool english)
{
    // Only these three variants switch to the English word; the rest compare with 三聯 in either
    // language.
    const bool hasEnglish = variant == Tax::T2 || variant == Tax::T4 || variant == Tax::T5;
    return english && hasEnglish ? u"Plus_tax"_qs : u"三聯"_qs;
}

Decimal tax(Tax variant, const QString &invoiceKind, bool english, const Decimal &base, const Decimal &presentTax,
            const Decimal &rate, const Decimals &dec)
{
    // The kind is trimmed before comparing. For a kind that does not match, the present tax passes
    // through without rounding.
    if (invoiceKind.trimmed() != triplicateKind(variant, english))
        return presentTax;
    return (base * rate * Decimal::fromString(u"0.01")).round(dec.amo);
}

} // namespace totals

namespace pole {

// Right-aligns a value in width characters, giving up decimals before giving up the number.
// 12345.678 in 7 places with 3 decimals is too long; its whole part 12346 leaves room for one
// decimal, giving 12345.7. Asterisks appear only when the whole part itself is too wide.
QString number(const Decimal &value, int width, int decimals)
{
    const Decimal v = value.round(decimals);
    QString s = v.toString(decimals);
    if (s.size() > width) {
        const QString whole = v.round(0).toString(0);
        if (whole.size() > width)
            return QString(width, u'*');
        const int room = width - int(whole.size()) - 1;
        s = room > 0 ? v.round(room).toString(room) : whole;
        // Falls back to the whole part if the shortened text is still too wide, which also keeps
        // the blank count below from going negative.
        if (s.size() > width)
            s = whole;
    }
    return QString(width - s.size(), u' ') + s;
}

// Strips only the plain blank. QString::trimmed would also remove tabs and the full-width space
// U+3000.
QString trimmed(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b).toString();
}

// Widths are counted in CP950 bytes, where a Chinese character takes two. Longer text is cut at a
// character boundary.
QString fit(QStringView text, int bytes) { return cp950::padRight(trimmed(text), bytes); }

namespace {

// A negative count gives no blanks, so a figure wider than its room follows the label directly.
QString blanks(int n) { return QString(std::max(n, 0), u' '); }

QByteArray bytesOf(const QString &text) { return cp950::encode(text); }

// The amt7 and qty5 texts keep their leading blanks, which layouts A and B use for alignment; the
// other three are trimmed and padded by the layouts.
struct Parts {
    QString qty5, amt7, tot7, tot14, price14;
};

Parts parts(const Values &v, const Decimals &dec)
{
    return {number(v.qty, 5, dec.qty), number(v.lineAmount.round(dec.amo), 7, dec.amo),
            trimmed(number(v.total, 7, dec.amo)), trimmed(number(v.total, 14, dec.amo)),
            trimmed(number(v.price, 14, dec.pri))};
}

} // namespace

// Without a line only the total is filled in.
Values values(const SaleLine *line, const QString &name, const Decimal &total, const Decimals &dec)
{
    Values v;
    if (line)
        v = {name, line->tradeqty, line->saleprice, totals::lineAmount(*line, dec), total};
    else
        v.total = total;
    return v;
}

QByteArray layoutA(const Values &v, int w, const Decimals &dec)
{
    const Parts p = parts(v, dec);
    // The 14 bytes kept from the name are X, five for quantity, one blank and seven for the
    // amount.
    const QString line1 = cp950::padRight(v.name, w - 14) + u'X' + p.qty5 + u' ' + p.amt7;
    const QString line2 = u"小計:"_qs + blanks(w - 5 - int(p.tot14.size())) + p.tot14;
    return bytesOf(fit(line1, w) + fit(line2, w));
}

QByteArray layoutB(const Values &v, BForm form, int w, const Decimals &dec)
{
    const Parts p = parts(v, dec);
    const QString name = cp950::toFullWidth(v.name);
    // Full-width characters take two bytes, so a row holds w / 2 of them: X, 5 and 7 make the 13.
    // At w 30 that leaves two blanks.
    const QString qty = cp950::toFullWidth(u"X"_qs + p.qty5 + blanks(w / 2 - 13) + p.amt7);
    const QString sub = u"小計："_qs + cp950::toFullWidth(blanks(w / 2 - 3 - int(p.tot7.size())) + p.tot7);
    switch (form) {
    case BForm::B1:
        return bytesOf(fit(cp950::left(name, w), w) + fit(qty, w) + fit(sub, w));
    case BForm::B2:
        return bytesOf(fit(cp950::left(name, w), 2 * w) + fit(qty, w) + fit(sub, w));
    case BForm::B3:
        return bytesOf(fit(cp950::left(name, w) + qty, 2 * w) + fit(sub, w));
    case BForm::B4:
        return bytesOf(fit(cp950::left(name, 2 * w) + qty, 3 * w) + fit(sub, w));
    }
    return {};
}

// Unfitted rows are sent as built, so an overlong figure lengthens them; fitted rows are cut or
// padded to exact widths. For Tail both ways come to four widths, with the extra blanks after the
// total when unfitted and after the price row when fitted.
QByteArray layoutC(const Values &v, CForm form, bool fitted, int w, const Decimals &dec)
{
    const Parts p = parts(v, dec);
    const QString amt = trimmed(p.amt7);
    const QString line1 = u"PRICE:"_qs + blanks(w - 6 - int(amt.size())) + amt;
    QString line2 = u"TOTAL:"_qs + blanks((form == CForm::Narrow ? w / 2 : w) - 6 - int(p.tot14.size())) + p.tot14;
    if (!fitted) {
        if (form == CForm::Tail)
            line2 += blanks(2 * w);
        return bytesOf(line1 + line2);
    }
    switch (form) {
    case CForm::Plain: return bytesOf(fit(line1, w) + fit(line2, w));
    case CForm::Narrow: return bytesOf(fit(line1, w) + fit(line2, w / 2));
    case CForm::Tail: return bytesOf(fit(line1, 3 * w) + fit(line2, w));
    }
    return {};
}

QByteArray layoutD(const Values &v, bool unitPrice, const Decimals &dec)
{
    const Parts p = parts(v, dec);
    QByteArray b("\x1bQA");
    b += (unitPrice ? p.price14 : p.tot14).toLatin1();
    b += '\r';
    // The closing code tells the two figures apart: s1 follows a unit price, s2 a total.
    b += unitPrice ? QByteArray("\x1bs1") : QByteArray("\x1bs2");
    return b;
}

bool testOpen(SerialPort &port, int number)
{
    if (!port.setPort(number) || !port.open())
        return false;
    if (port.isOpen())
        port.close();
    return true;
}

// Handshaking is set to 0 before the port opens and put back on both ways out, whether the open
// fails or the write has run. The form feed goes ahead of the layout in the same write.
bool write(SerialPort &port, int number, const QByteArray &layout)
{
    if (!port.setPort(number))
        return false;
    const int handshaking = port.handshaking();
    port.setHandshaking(0);
    if (!port.open()) {
        port.setHandshaking(handshaking);
        return false;
    }
    const bool ok = port.write(QByteArray(1, '\f') + layout);
    port.setHandshaking(handshaking);
    port.close();
    return ok;
}

// Uses a port the caller already holds open: it does not open or close it, leaves handshaking
// alone and adds no form feed.
bool writePrice(SerialPort &port, const QByteArray &layout) { return port.isOpen() && port.write(layout); }

} // namespace pole

namespace screen2 {

namespace {
// Qt tells a null string from an empty one, so a text never set is turned into an empty value
// before it is bound.
QString nonNull(const QString &s) { return s.isNull() ? QString(u""_qs) : s; }
} // namespace

Summary summary(const SaleLine *line, const QString &name, int itemCount, const Decimal &total, const Decimals &dec)
{
    Summary s;
    s.itemCount = itemCount;
    s.total = total.round(dec.amo);
    // Count and total are set before this return, so a summary without a line still carries them.
    if (!line)
        return s;
    s.line1 = name.trimmed() + line->rem.trimmed();
    s.line2 = pole::trimmed(pole::number(line->tradeqty, 13, dec.qty)) + u" X "_qs
              + pole::trimmed(pole::number(line->saleprice, 14, dec.pri)) + u'='
              + pole::trimmed(pole::number(totals::lineAmount(*line, dec), 14, dec.amo));
    return s;
}

bool writeSummary(db::Database &database, const Summary &s)
{
    // With no WHERE clause, each row of the table takes these values and an empty table gains
    // none. The two payment columns go back to 0.
    return database.exec(u"UPDATE \"scr2_data\" SET \"scr_line1\"=?, \"scr_line2\"=?, \"scr_line3\"=?, "
                         "\"itemcount\"=?, \"tamount\"=?, \"cashpay\"=?, \"retcash\"=?"_qs,
                         {nonNull(s.line1), nonNull(s.line2), nonNull(s.line3), s.itemCount, s.total.toString(4), u"0"_qs, u"0"_qs});
}

bool writeDetail(db::Database &database, const SaleLine &line, const QString &name, bool update)
{
    const QVariantMap values{{u"goodname2"_qs, name},
                             {u"okind"_qs, line.okind},
                             {u"gnote2"_qs, line.gnote2},
                             {u"rem"_qs, line.rem},
                             {u"tradeqty"_qs, QVariant::fromValue(line.tradeqty)},
                             {u"saleprice"_qs, QVariant::fromValue(line.saleprice)},
                             {u"prtmark"_qs, QVariant::fromValue(line.prtmark)},
                             {u"pkno"_qs, QVariant::fromValue(line.pkno)},
                             {u"bpkno"_qs, QVariant::fromValue(line.bpkno)}};
    if (!update)
        return database.insertRow(u"scr2_datai", values) != 0;
    // Several rows may share the key and each is updated; if none matches, the result is still
    // true.
    auto rows = database.selectTable(u"scr2_datai", {}, {{u"pkno"_qs, u"="_qs, QVariant::fromValue(line.pkno)}});
    if (!rows)
        return false;
    QVariantMap changed = values;
    // The stored keys stay as they are, so an update cannot change the pkno that later calls
    // search by.
    changed.remove(u"pkno"_qs);
    changed.remove(u"bpkno"_qs);
    // Stops at the first failure; rows updated before it are not undone here.
    for (rows->first(); !rows->eof(); rows->skip())
        if (!database.updateRow(u"scr2_datai", rows->recno(), changed))
            return false;
    return true;
}

} // namespace screen2

} // namespace qevra::touch
