/*
 * Carries one settlement header between the CIADD table and the forms it is needed in: a
 * PaymentSlip for the window, named values for the print layouts, and element values for two web
 * pages. loadPaymentSlip fills the struct from a row, and the value functions only convert it,
 * without reading the database again. Settlement numbers pass through slipNumber before a query,
 * so an overlong number or one with trailing blanks still finds its rows. writeBackBarcodes alone
 * changes stored data, and it checks and locks before its first update. Failures and notices come
 * back as text or steps; showing them is left to the caller.
 */
#include "insurance/paymentslips.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/heldlocks.h"
#include "database/locks.h"
#include "insurance/premiumrules.h"
#include "runtime/cp950.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

// The index counts from 0 and the field names from 1: type "66" with i = 0 gives pcode661.
QString barcodeField(const QString &type, int i) { return u"pcode%1%2"_s.arg(type).arg(i + 1); }

Decimal amountOf(const db::Cursor &c, const QString &field) { return Decimal::fromVariant(c.value(field)); }

} // namespace

const QStringList &slipTypes() { return incomeTypeCodes(); }

// An unknown type gives an empty name, not an error.
QString slipTypeName(const QString &type)
{
    for (const IncomeTypeName &n : incomeTypes())
        if (type == QStringView(n.code))
            return QString::fromUtf16(n.name);
    return {};
}

// The cut comes before the trim, so blanks that end up last because of the cut go too. Leading
// blanks are kept, which is why callers test for a blank number with trimmed().
QString slipNumber(const QString &typed) { return cp950::trimRight(cp950::left(typed, 15)); }

// nullopt has three causes: a blank number, a failed read, and no row. Only the failed read sets
// *error, and *error is not cleared here, so the caller must pass an empty string to tell the
// cases apart.
std::optional<PaymentSlip> loadPaymentSlip(db::Database &db, const QString &tradeno, QString *error)
{
    if (slipNumber(tradeno).trimmed().isEmpty())
        return std::nullopt;
    auto c = paymentSlipRows(db, tradeno);
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    if (c->rowCount() == 0)
        return std::nullopt;
    // Should several rows carry the number, the first one supplies the header; writeBackBarcodes,
    // in contrast, updates all of them.
    c->first();
    PaymentSlip s;
    s.tradeno = c->text(u"tradeno");
    s.paymonth = c->text(u"paymonth");
    s.paymdate = c->value(u"paymdate").toDate();
    s.cpyno = c->text(u"cpyno");
    s.cpyname = c->text(u"cpyname");
    s.tel = c->text(u"tel");
    s.idno = c->text(u"idno");
    s.bpayamo = amountOf(*c, u"bpayamo"_s);
    s.binsuamo = amountOf(*c, u"binsuamo"_s);
    s.bdifamo = amountOf(*c, u"bdifamo"_s);
    s.taddhif = amountOf(*c, u"taddhif"_s);
    for (int i = 0; i < 3; ++i)
        s.paycode[i] = c->text(u"paycode%1"_s.arg(i + 1));
    // Gives every slip type an entry in both maps, for "66" from spay66 and pcode661 to pcode663.
    // A default PaymentSlip has no entries at all, so the readers below use find with a fallback.
    for (const QString &t : slipTypes()) {
        s.spay[t] = amountOf(*c, u"spay"_s + t);
        for (int i = 0; i < 3; ++i)
            s.pcode[t][i] = c->text(barcodeField(t, i));
    }
    return s;
}

// Normalises the number itself, so raw typed text may be passed. A failed read is nullopt, while
// an unknown number is a cursor without rows; callers must test the two separately.
std::optional<db::Cursor> paymentSlipRows(db::Database &db, const QString &tradeno)
{
    return db.selectTable(u"CIADD", {}, {{u"tradeno"_s, u"="_s, slipNumber(tradeno)}});
}

// Walks slipTypes() and not the choice, so the print order is fixed, a type listed twice gives one
// layout, and a type outside slipTypes() gives none.
QStringList slipLayouts(const SlipChoice &choice)
{
    QStringList out;
    if (choice.employer)
        out << u"rpciaweb"_s;
    for (const QString &t : slipTypes())
        if (choice.types.contains(t))
            out << u"rpciaweb"_s + t;
    return out;
}

// Every name is inserted even when the slip has no entry for a type; the amount is then a default
// Decimal and the three barcodes are empty. A layout can therefore refer to any of the names,
// whatever the slip holds.
QVariantHash slipValues(const PaymentSlip &s)
{
    QVariantHash v;
    v.insert(u"cPaymonth"_s, s.paymonth);
    v.insert(u"dPaymdate"_s, s.paymdate);
    v.insert(u"cCpyno"_s, s.cpyno);
    v.insert(u"cCpyname"_s, s.cpyname);
    v.insert(u"cTel"_s, s.tel);
    v.insert(u"cIdno"_s, s.idno);
    v.insert(u"nBpayamo"_s, QVariant::fromValue(s.bpayamo));
    v.insert(u"nBinsuamo"_s, QVariant::fromValue(s.binsuamo));
    v.insert(u"nBdifamo"_s, QVariant::fromValue(s.bdifamo));
    v.insert(u"nTaddhif"_s, QVariant::fromValue(s.taddhif));
    for (int i = 0; i < 3; ++i)
        v.insert(u"cPaycode%1"_s.arg(i + 1), s.paycode[i]);
    for (const QString &t : slipTypes()) {
        const auto pay = s.spay.find(t);
        v.insert(u"nSpay"_s + t, QVariant::fromValue(pay == s.spay.end() ? Decimal() : pay->second));
        const auto codes = s.pcode.find(t);
        for (int i = 0; i < 3; ++i)
            v.insert(u"cPcode%1%2"_s.arg(t).arg(i + 1), codes == s.pcode.end() ? QString() : codes->second[i]);
    }
    return v;
}

// Works in the order check, collect, lock, update, so a barcode that does not fit or a row that
// cannot be locked ends the call before any row changes. A blank number returns the same empty
// text as success without writing, so a caller that must tell them apart tests the number first,
// as the window does.
QString writeBackBarcodes(db::Database &db, const PaymentSlip &slip, bool employer)
{
    const QString number = slipNumber(slip.tradeno);
    if (number.trimmed().isEmpty())
        return {};
    const auto def = db.tableDef(u"CIADD");
    if (!def)
        return u"S資料庫錯誤: "_s + db.lastError();
    QVariantMap values;
    // Only the chosen group enters the map, so the barcode fields of the other group keep their
    // stored values.
    if (employer) {
        for (int i = 0; i < 3; ++i)
            values.insert(u"paycode%1"_s.arg(i + 1), slip.paycode[i]);
    } else {
        for (const QString &t : slipTypes()) {
            const auto codes = slip.pcode.find(t);
            for (int i = 0; i < 3; ++i)
                values.insert(barcodeField(t, i), codes == slip.pcode.end() ? QString() : codes->second[i]);
        }
    }
    // A barcode the field cannot hold whole is refused, never cut.
    QStringList faults;
    // Width is measured in CP950 bytes, where a Chinese character takes two, and trailing blanks
    // do not count. A field the table lacks gets width 0, so any text for it is refused. The loop
    // goes on after a fault, so that the message names every refused field with its width.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString text = it.value().toString();
        const int i = def->indexOf(it.key());
        const int width = i >= 0 ? def->fields[i].width : 0;
        if (!cp950::canEncode(text) || cp950::byteLength(cp950::trimRight(text)) > width)
            faults << u"%1(%2)"_s.arg(it.key()).arg(width);
    }
    if (!faults.isEmpty())
        return u"S 條碼超過欄位長度或含無法儲存的字元: "_s + faults.join(u", "_s);

    auto rows = paymentSlipRows(db, number);
    if (!rows)
        return u"S資料庫錯誤: "_s + db.lastError();
    QList<qint64> recnos;
    for (rows->first(); !rows->eof(); rows->skip())
        recnos << rows->recno();
    // One lock holder spans both loops, and all rows are locked before the first is updated.
    // Locking and updating in a single loop could leave earlier rows changed when a later one is
    // refused.
    db::HeldLocks locks(db.locks());
    for (qint64 r : recnos)
        if (!locks.row(u"CIADD"_s, r))
            return u"S目前記錄被鎖定,請重試"_s;
    for (qint64 r : recnos)
        if (!db.updateRow(u"CIADD", r, values))
            return u"S資料庫錯誤: "_s + db.lastError();
    return {};
}

QString wholeAmount(const Decimal &amount) { return amount.round(0).toString(0); }

// The element strings are the control names of the web page and must match it exactly; the
// captions are for the person reading the values.
QList<FillValue> employerFillValues(const PaymentSlip &s)
{
    return {{u"投保單位"_s, u"ctl00$cphPage$txt_Unit"_s, s.cpyno},
            {u"單位名稱"_s, u"ctl00$cphPage$txt_UnitName"_s, s.cpyname},
            {u"電        話"_s, u"ctl00$cphPage$txt_LiaisonTEL"_s, s.tel},
            {u"給付年月"_s, u"ctl00$cphPage$yym_PayYYYMM"_s, s.paymonth},
            {u"應繳補充保費"_s, u"ctl00$cphPage$int_HealthAmt"_s, wholeAmount(s.taddhif)}};
}

// Identifies the payer by idno, where the employer's page takes cpyno. A type without an entry in
// spay falls back to a default Decimal for the amount.
QList<FillValue> incomeFillValues(const PaymentSlip &s, const QString &type)
{
    const auto pay = s.spay.find(type);
    return {{u"統一編號"_s, u"ctl00$cphPage$txt_Company"_s, s.idno},
            {u"單位名稱"_s, u"ctl00$cphPage$txt_CompanyNA"_s, s.cpyname},
            {u"電        話"_s, u"ctl00$cphPage$txt_LiaisonTEL"_s, s.tel},
            {u"類別"_s, u"ctl00$cphPage$ddl_IncomeType"_s, type},
            {u"給付年月"_s, u"ctl00$cphPage$yym_PayYYYMM"_s, s.paymonth},
            {u"應繳保費"_s, u"ctl00$cphPage$int_HealthAmt"_s, wholeAmount(pay == s.spay.end() ? Decimal() : pay->second)}};
}

// Blank is told apart from NotWeb so that a setting left empty is not reported as a wrong address.
// Strict parsing keeps QUrl from repairing a malformed address, and a name typed without its
// scheme ends as NotWeb.
WebAddress checkWebAddress(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return WebAddress::Blank;
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return WebAddress::NotWeb;
    return WebAddress::Good;
}

QString notWebMessage(const QString &address) { return u"S 網址須以 http:// 或 https:// 開頭: "_s + address.trimmed(); }

// Each of the two halves, employer first, adds either a page to open or a notice. With nothing
// ticked the result is two Say steps; a ticked box whose address is not a web page adds two
// messages, the one naming the address and then the general one.
QList<FillStep> webFillSteps(const PaymentSlip &slip, const SlipChoice &choice, const QString &employerAddress,
                             const QString &incomeAddress)
{
    QList<FillStep> steps;
    if (slipNumber(slip.tradeno).trimmed().isEmpty())
        return steps;
    auto say = [&](const QString &m) { steps.append(FillStep{FillStep::Kind::Say, {}, m}); };
    auto open = [&](FillPage page) { steps.append(FillStep{FillStep::Kind::Open, std::move(page), {}}); };
    // An address that is set but not a web page is named, and counts as not set.
    auto usable = [&](const QString &address) {
        const WebAddress a = checkWebAddress(address);
        if (a == WebAddress::NotWeb)
            say(notWebMessage(address));
        return a == WebAddress::Good;
    };
    // The tick is tested first, so a wrong address is not mentioned while its box is unticked.
    if (choice.employer && usable(employerAddress))
        open({u"雇主保費繳款書"_s, employerAddress.trimmed(), employerFillValues(slip)});
    else
        say(u"S 未勾選雇主保費繳款書或網址未設定"_s);
    QStringList ticked;
    for (const QString &t : slipTypes())
        if (choice.types.contains(t))
            ticked << t;
    // The income page takes a single type, so two or more ticks end the list here. An employer
    // step added above stays in the list and is still carried out.
    if (ticked.size() >= 2) {
        say(u"S 使用網路列表只能選擇一種代扣繳款書"_s);
        return steps;
    }
    if (ticked.size() == 1 && usable(incomeAddress))
        open({u"代扣繳款書 %1類 %2"_s.arg(ticked.first(), slipTypeName(ticked.first())), incomeAddress.trimmed(),
              incomeFillValues(slip, ticked.first())});
    else
        say(u"S 未勾選保費繳款書或網址未設定"_s);
    return steps;
}

} // namespace qevra::insurance
