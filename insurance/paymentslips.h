#pragma once
// The payment slips of a stored settlement (pciaweb), without widgets: the
// header boxes of one CIADD row, the slip layouts of the ticked boxes, the
// named values the layouts print, the barcodes written back, and the values
// the authority's web pages take, in the order the web fill opens them.
//
//   std::optional<PaymentSlip> s = loadPaymentSlip(db, u"A00001");
//   SlipChoice c{.employer = true, .types = {"66"}};
//   slipLayouts(c);                    // rpciaweb, rpciaweb66
//   webFillSteps(*s, c, boss, emp);    // open the employer's page, then the 66 page
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <array>
#include <map>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
}

namespace qevra::insurance {

// The income types of the withholding slips, in print order, and their names.
const QStringList &slipTypes();
QString slipTypeName(const QString &type);

// The settlement number of a key box: cut to 15 bytes, without trailing blanks.
QString slipNumber(const QString &typed);

// The boxes of the window: one settlement header.
struct PaymentSlip {
    QString tradeno, paymonth, cpyno, cpyname, tel, idno;
    QDate paymdate;
    Decimal bpayamo, binsuamo, bdifamo, taddhif;
    std::array<QString, 3> paycode;
    std::map<QString, Decimal> spay;                     // by type
    std::map<QString, std::array<QString, 3>> pcode;     // by type
};

// The stored header of a number; nullopt when none (or a failed read, with
// *error set).
std::optional<PaymentSlip> loadPaymentSlip(db::Database &db, const QString &tradeno, QString *error = nullptr);
// Every CIADD field of the rows of the number (the layouts' work table).
std::optional<db::Cursor> paymentSlipRows(db::Database &db, const QString &tradeno);

// The ticked slip boxes.
struct SlipChoice {
    bool employer = false;
    QStringList types;   // of slipTypes()
};
// rpciaweb for the employer, rpciaweb<type> for each type, in slipTypes() order.
QStringList slipLayouts(const SlipChoice &choice);
// cPaymonth, dPaymdate, ... nTaddhif, cPaycode1-3, nSpay62-68, cPcode621-683.
QVariantHash slipValues(const PaymentSlip &slip);

// Writes the three employer barcodes (employer) or the eighteen income-type
// barcodes into every CIADD row of the number, one statement under the rows'
// locks. An empty result is success; else the message (nothing written).
QString writeBackBarcodes(db::Database &db, const PaymentSlip &slip, bool employer);

// An amount as the web page takes it: rounded half away from zero to a whole
// number, digits without separators ("813").
QString wholeAmount(const Decimal &amount);

// One value of a page: the caption of its box, the page's element, the text.
struct FillValue {
    QString caption, element, value;
};
struct FillPage {
    QString title;     // "雇主保費繳款書", "代扣繳款書 66類"
    QString address;
    QList<FillValue> values;
};
QList<FillValue> employerFillValues(const PaymentSlip &slip);
QList<FillValue> incomeFillValues(const PaymentSlip &slip, const QString &type);

// An address the browser may be given: blank, not http(s), or good.
enum class WebAddress { Blank, NotWeb, Good };
WebAddress checkWebAddress(const QString &address);
// What is said of an address that is set but not a web page.
QString notWebMessage(const QString &address);

// "網路列表": pages to open and messages to say, in order.
struct FillStep {
    enum class Kind { Open, Say } kind = Kind::Say;
    FillPage page;
    QString message;
};
QList<FillStep> webFillSteps(const PaymentSlip &slip, const SlipChoice &choice, const QString &employerAddress,
                             const QString &incomeAddress);

} // namespace qevra::insurance
