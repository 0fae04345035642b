/*
 * Builds the window that shows one stored settlement, prints its slips, writes typed barcodes back
 * and fills web pages, and a small second window that opens the upload page. Print, write-back and
 * web fill all pass through current(), which loads the typed number if it is not the one held in
 * m_loaded. After that, slip() joins the loaded header with the barcodes standing in the boxes.
 * Printing hands out its runs one at a time, each with its own copy of the rows in the data
 * session. registerPaymentSlipWindows must have run before the registry can open either window by
 * name.
 */
#include "insurance/paymentslipwindow.h"

#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "insurance/gradeprints.h"
#include "insurance/premiumsettings.h"
#include "insurance/webfiling.h"
#include "output/families/editing.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Q_INIT_RESOURCE declares an external function, which inside a namespace would take on that
// namespace and fail to link. The wrapper therefore stands outside qevra.
static void initPaymentSlipResources() { Q_INIT_RESOURCE(paymentslips); }

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

// A box showing the settlement's field `name`.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    ui::setShownField(b, u"CIADD", name);
    b->setReadOnly(true);
    // A read-only line edit would still take the focus; without it, Tab and clicks pass over the
    // display boxes.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The width limits typing only. writeBackBarcodes still measures the encoded bytes against the
// table before anything is stored.
ui::STextBox *barcodeBox(QWidget *parent, const QString &name, int width)
{
    auto *b = new ui::STextBox(parent);
    b->setObjectName(name);
    b->setMaxLength(width);
    return b;
}

// Falls back to 40 when the catalogue lacks the table or the field, so the window can still be
// built.
int fieldWidth(const QString &field)
{
    const db::TableSpec *t = db::findTable(u"CIADD");
    const db::FieldSpec *f = t ? db::findField(*t, field) : nullptr;
    return f ? f->width : 40;
}

// Rounds for display only; m_slip keeps the amount as it was read, and print and web values start
// from that.
QString amountText(const Decimal &v, int decimals) { return v.round(decimals).toString(decimals); }

} // namespace

// choices and layouts are parallel lists: the entry at one index in choices belongs to the layout
// at the same index, so both must grow together. The row is built on the first call and shared by
// reference afterwards.
const output::kit::AdjustWindowRow &paymentSlipAdjustRow()
{
    static const output::kit::AdjustWindowRow row = [] {
        output::kit::AdjustWindowRow r;
        r.name = u"scr_pciaweb"_s;
        r.caption = u"調整劃面"_s;
        r.reportWindow = u"pciaweb"_s;
        r.choices = {u"僱主"_s};
        r.layouts = {u"rpciaweb"_s};
        for (const QString &t : slipTypes()) {
            r.choices << t;
            r.layouts << u"rpciaweb"_s + t;
        }
        return r;
    }();
    return row;
}

// Fills the box maps by field name and by type. showSlip looks them up with operator[], which
// yields a null pointer for a missing name, so a field dropped here must be dropped there too.
PaymentSlipWindow::PaymentSlipWindow(QWidget *parent)
    : output::ReportWindow(u"pciaweb"_s, u"繳款書網路列印"_s, gradePrintDriver()(), parent)
{
    initPaymentSlipResources();
    auto *body = new QWidget(this);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);

    auto *keyLine = new QHBoxLayout;
    fgetkey1 = ui::lookupBox(body, u"fgetkey1"_s, u"結算單號"_s, u"seekciadd"_s, u"CIADD"_s, u"tradeno"_s, u"ciaddn"_s);
    // The same limit as the cut in slipNumber.
    fgetkey1->Text1->setMaxLength(15);
    fgetkey1->Text1->installEventFilter(this);
    // Enter loads at once. When the focus then leaves the box, current() finds the number already
    // loaded and does not read again.
    connect(fgetkey1->Text1, &QLineEdit::returnPressed, this, [this] { current(); });
    keyLine->addWidget(fgetkey1, 1);
    querybtn = new QPushButton(u"查詢"_s, body);
    querybtn->setObjectName(u"querybtn"_s);
    keyLine->addWidget(querybtn);
    keyLine->addStretch(1);
    lay->addLayout(keyLine);

    auto *head = new QGridLayout;
    const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"paymonth", u"給付年月"}, {u"paymdate", u"繳費期限"}, {u"cpyno", u"投保單位"},
        {u"cpyname", u"單位名稱"}, {u"tel", u"電        話"},  {u"idno", u"統一編號"}};
    int at = 0;
    for (const auto &[field, caption] : fields) {
        // Two caption and box pairs share a grid row. For cpyname, at is 3, which gives row 1 with
        // the caption in column 2 and the box in column 3.
        head->addWidget(new ui::SLabel(QString::fromUtf16(caption), body), at / 2, (at % 2) * 2);
        QLineEdit *b = readOnlyBox(body, QString::fromUtf16(field));
        boxes[QString::fromUtf16(field)] = b;
        head->addWidget(b, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    lay->addLayout(head);

    auto *employer = new QGroupBox(u"雇主保費:"_s, body);
    auto *eg = new QGridLayout(employer);
    const std::pair<const char16_t *, const char16_t *> amounts[] = {
        {u"bpayamo", u"本月發薪總額"}, {u"binsuamo", u"投保薪資總額"}, {u"bdifamo", u"費基(差額)"},
        {u"taddhif", u"應繳補充保費"}};
    at = 0;
    for (const auto &[field, caption] : amounts) {
        // The four pairs take columns 0 to 7 of one row; the barcode row below is laid out to the
        // same eight columns.
        eg->addWidget(new ui::SLabel(QString::fromUtf16(caption), employer), 0, at * 2);
        QLineEdit *b = readOnlyBox(employer, QString::fromUtf16(field));
        b->setAlignment(Qt::AlignRight);
        boxes[QString::fromUtf16(field)] = b;
        eg->addWidget(b, 0, at * 2 + 1);
        ++at;
    }
    eg->addWidget(new ui::SLabel(u"繳費條碼"_s, employer), 1, 0);
    auto *codes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        const QString f = u"paycode%1"_s.arg(i + 1);
        paycode[i] = barcodeBox(employer, f, fieldWidth(f));
        codes->addWidget(paycode[i]);
    }
    // Spans columns 1 to 6, which leaves column 7 for the button.
    eg->addLayout(codes, 1, 1, 1, 6);
    employerBack = new QPushButton(u"回填條碼"_s, employer);
    employerBack->setObjectName(u"employerback"_s);
    eg->addWidget(employerBack, 1, 7);
    lay->addWidget(employer);

    auto *income = new QGroupBox(u"所得保費:"_s, body);
    auto *ig = new QGridLayout(income);
    const QStringList headings{u"類別"_s, u"類別名稱"_s, u"應繳保費"_s, u"條碼"_s};
    // The barcode heading spans columns 3 to 5, over the three barcode boxes of each type.
    for (int c = 0; c < headings.size(); ++c)
        ig->addWidget(new ui::SLabel(headings[c], income), 0, c, 1, c == 3 ? 3 : 1);
    int row = 1;
    for (const QString &t : slipTypes()) {
        ig->addWidget(new ui::SLabel(t, income), row, 0);
        ig->addWidget(new ui::SLabel(slipTypeName(t), income), row, 1);
        QLineEdit *pay = readOnlyBox(income, u"spay"_s + t);
        pay->setAlignment(Qt::AlignRight);
        spay[t] = pay;
        ig->addWidget(pay, row, 2);
        for (int i = 0; i < 3; ++i) {
            const QString f = u"pcode%1%2"_s.arg(t).arg(i + 1);
            pcode[t][i] = barcodeBox(income, f, fieldWidth(f));
            ig->addWidget(pcode[t][i], row, 3 + i);
        }
        ++row;
    }
    // After the loop, row is one past the last type, so the button stands below the third barcode
    // column however many types there are.
    incomeBack = new QPushButton(u"回填條碼"_s, income);
    incomeBack->setObjectName(u"incomeback"_s);
    ig->addWidget(incomeBack, row, 5, Qt::AlignRight);
    ig->setColumnStretch(1, 1);
    lay->addWidget(income);

    auto *choices = new QHBoxLayout;
    employerSlip = new ui::ChkBox(body);
    employerSlip->setObjectName(u"employerslip"_s);
    employerSlip->setText(u"顧主保費繳款書"_s);
    choices->addWidget(employerSlip);
    choices->addSpacing(16);
    choices->addWidget(new ui::SLabel(u"代扣繳款書"_s, body));
    // choice() reads these boxes with at(), which throws for a missing key, so every slip type
    // needs its check box.
    for (const QString &t : slipTypes()) {
        auto *c = new ui::ChkBox(body);
        c->setObjectName(u"slip"_s + t);
        c->setText(t);
        typeSlips[t] = c;
        choices->addWidget(c);
    }
    choices->addWidget(new ui::SLabel(u"類"_s, body));
    choices->addStretch(1);
    webbtn = new QPushButton(u"網路列表"_s, body);
    webbtn->setObjectName(u"webbtn"_s);
    choices->addWidget(webbtn);
    lay->addLayout(choices);

    // Stays hidden until webFill has pages to show; loading a settlement hides it again.
    panel = new CopyPanel(body);
    panel->hide();
    lay->addWidget(panel);
    // The boxes scroll, so that with the copy panel shown the window still
    // fits the screen and keeps its print bar in sight.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    inputGrid()->addWidget(scroll, 0, 0, 1, 3);
    // Gives spare height to the input grid, and so to the scroll area, when the window's own
    // layout is a box layout.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        outer->setStretchFactor(inputGrid(), 1);

    // Only print and preview reach the run.
    for (const char *name : {"trsbtn", "exportbtn"})
        if (QPushButton *b = printBar()->button(QString::fromLatin1(name))) {
            b->setEnabled(false);
            b->hide();
        }
    // Names the employer's layout whatever the selection; each run made by plan() carries its own
    // layout name.
    chooseLayout = [](const output::ReportSelection &) { return u"rpciaweb"_s; };
    openAdjust = [this](const QString &, const QString &reportWindow, const QString &) {
        ui::CustomisationWindow *w = output::kit::makeAdjustWindow(paymentSlipAdjustRow());
        // The driver may be null; the layout locator is then left as makeAdjustWindow set it.
        if (output::ReportDriver *d = gradePrintDriver()())
            w->locateLayout = output::layoutEditLocator(d->services().searchPath);
        w->checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
        // No pointer to the window is kept here, so it has to delete itself when closed.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->openWindow(OpenArgs::other({reportWindow}));
    };
    // plan() is called when a run is asked for, so it sees the boxes as they stand then and not as
    // they were at construction.
    setBuilder([this](const output::ReportSelection &) { return plan(); });

    connect(querybtn, &QPushButton::clicked, this, &PaymentSlipWindow::query);
    connect(employerBack, &QPushButton::clicked, this, [this] { writeBack(true); });
    connect(incomeBack, &QPushButton::clicked, this, [this] { writeBack(false); });
    connect(webbtn, &QPushButton::clicked, this, &PaymentSlipWindow::webFill);
    resize(960, 700);
}

void PaymentSlipWindow::Load() { qevra::run().Init(2); }

bool PaymentSlipWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the key box loads its settlement (after the box's own check).
    if (watched == fgetkey1->Text1 && event->type() == QEvent::FocusOut) {
        QPointer<PaymentSlipWindow> self(this);
        // A zero timer fires once control is back in the event loop, after the focus change has
        // been handled. The window may have been released or deleted by then, hence both tests.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->isReleased())
                self->current();
        });
    }
    // The event is passed on and not consumed, since the key box still needs its own focus-out
    // handling.
    return output::ReportWindow::eventFilter(watched, event);
}

// Reads the number of decimals on each call, so a changed setting takes effect with the next load.
// Given an empty PaymentSlip, it clears the text boxes and shows default amounts, as the type maps
// then have no entries.
void PaymentSlipWindow::showSlip(const PaymentSlip &s)
{
    const int d = PremiumSettings::read().amountDecimals;
    boxes[u"paymonth"_s]->setText(s.paymonth);
    boxes[u"paymdate"_s]->setText(s.paymdate.isValid() ? qevra::run().dateText(s.paymdate) : QString());
    boxes[u"cpyno"_s]->setText(s.cpyno);
    boxes[u"cpyname"_s]->setText(s.cpyname);
    boxes[u"tel"_s]->setText(s.tel);
    boxes[u"idno"_s]->setText(s.idno);
    boxes[u"bpayamo"_s]->setText(amountText(s.bpayamo, d));
    boxes[u"binsuamo"_s]->setText(amountText(s.binsuamo, d));
    boxes[u"bdifamo"_s]->setText(amountText(s.bdifamo, d));
    boxes[u"taddhif"_s]->setText(amountText(s.taddhif, d));
    for (int i = 0; i < 3; ++i)
        paycode[i]->setText(s.paycode[i]);
    for (const QString &t : slipTypes()) {
        const auto pay = s.spay.find(t);
        spay[t]->setText(amountText(pay == s.spay.end() ? Decimal() : pay->second, d));
        const auto codes = s.pcode.find(t);
        for (int i = 0; i < 3; ++i)
            pcode[t][i]->setText(codes == s.pcode.end() ? QString() : codes->second[i]);
    }
}

// Expects a number already passed through slipNumber, because current() compares it with m_loaded
// as plain text. After a failed read the method returns before touching any member, so the boxes
// keep the former settlement, and a different number still counts as not loaded and is read again
// next time.
void PaymentSlipWindow::load(const QString &number)
{
    db::DataSession *data = session();
    if (!data || number.trimmed().isEmpty())
        return;
    QString error;
    const std::optional<PaymentSlip> s = loadPaymentSlip(data->database(), number, &error);
    if (!error.isEmpty()) {
        msgbox(u"S資料庫錯誤: "_s + error);
        return;
    }
    // A number not on file shows nothing of the settlement shown before.
    m_slip = s ? *s : PaymentSlip{};
    m_slip.tradeno = number;
    // Recorded for a number not on file as well, so asking for it again costs no second read;
    // m_found then makes current() answer false.
    m_loaded = number;
    m_found = s.has_value();
    showSlip(m_slip);
    // The panel holds values of the settlement shown before, which must not be copied for the new
    // one.
    panel->hide();
}

// With A00002 shown and A00001 typed, the numbers differ and load() replaces the boxes. If that
// read fails, m_loaded is still A00002 and the last test gives false. For an unchanged number
// nothing is read, so barcodes typed but not yet written back survive.
bool PaymentSlipWindow::current()
{
    const QString number = slipNumber(fgetkey1->value());
    if (number.trimmed().isEmpty())
        return false;
    if (number != m_loaded)
        load(number);
    return m_found && number == m_loaded;
}

// Loads even when the number is already shown, so barcodes typed but not written back are replaced
// by the stored ones.
void PaymentSlipWindow::query()
{
    load(slipNumber(fgetkey1->value()));
}

// Takes only the barcodes from the boxes. The amounts come from m_slip, since the text of their
// boxes has lost the digits rounded away for display.
PaymentSlip PaymentSlipWindow::slip() const
{
    PaymentSlip s = m_slip;
    for (int i = 0; i < 3; ++i)
        s.paycode[i] = paycode[i]->text();
    for (const QString &t : slipTypes())
        for (int i = 0; i < 3; ++i)
            s.pcode[t][i] = pcode.at(t)[i]->text();
    return s;
}

SlipChoice PaymentSlipWindow::choice() const
{
    SlipChoice c;
    c.employer = employerSlip->isChecked();
    for (const QString &t : slipTypes())
        if (typeSlips.at(t)->isChecked())
            c.types << t;
    return c;
}

// The checks run from the blank number to the ticked boxes, so the first thing missing decides the
// message. current() must come before slip() and slipValues, or the values could belong to the
// settlement shown earlier.
output::ReportPlan PaymentSlipWindow::plan()
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    const QString number = slipNumber(fgetkey1->value());
    if (number.trimmed().isEmpty())
        return output::ReportPlan::none(u"S 結算單號未選擇"_s, u"S 結算單號未選擇"_s);
    if (!current())
        return output::ReportPlan::none(u"S 查無資料"_s, u"S 查無資料"_s);
    const QStringList layouts = slipLayouts(choice());
    if (layouts.isEmpty())
        return output::ReportPlan::none({}, {});   // nothing ticked: nothing said
    std::optional<db::Cursor> rows = paymentSlipRows(data->database(), number);
    if (!rows) {
        // The failure is reported here, so the plan returned next carries empty texts and does not
        // bring a second message.
        ui::reportReadFailure(data->database().lastError());
        return output::ReportPlan::none({}, {});
    }
    // Barcodes print as typed, whether or not they were written back. The hash is captured by
    // value below, so later edits in the boxes do not reach runs already planned.
    QVariantHash values = slipValues(slip());
    insertPrintValues(values);
    // The runs are made after this method has returned, so the rows must live as long as the
    // lambda that copies them.
    auto shared = std::make_shared<db::Cursor>(std::move(*rows));
    QPointer<PaymentSlipWindow> self(this);
    // Each slip over its own copy of the rows, from the first row.
    return output::ReportPlan::lazy(int(layouts.size()), [self, shared, layouts, values](int i) {
        output::ReportRun r;
        r.layout = layouts.at(i);
        r.values = values;
        // If the window or its session has gone in the meantime, the run has a layout and values
        // but no work table.
        if (!self || !self->session())
            return r;
        // A unique alias keeps the tables of different runs apart in one session. The same alias
        // is captured by erase, so that each run closes just the table it added.
        const QString alias = db::uniqueTempName().toLower();
        db::Cursor copy = *shared;
        copy.first();
        r.workTable = self->session()->add(std::move(copy), alias);
        r.erase = [self, alias] {
            if (self && self->session())
                self->session()->close(alias);
        };
        return r;
    });
}

// The order guards against mixing settlements. If the number was changed since the last load,
// current() refills the barcode boxes before slip() reads them, so codes typed for the former
// settlement are not written under the new number.
void PaymentSlipWindow::writeBack(bool employer)
{
    if (!ui::KeyLine::runPendingChecks(this))
        return;
    db::DataSession *data = session();
    const QString number = slipNumber(fgetkey1->value());
    if (!data || number.trimmed().isEmpty())
        return;
    if (!current()) {
        msgbox(u"S 查無資料"_s);
        return;
    }
    const QString failure = writeBackBarcodes(data->database(), slip(), employer);
    msgbox(failure.isEmpty() ? u"S 回填條碼完成"_s : failure);
}

// Carries out the steps of webFillSteps in order, so a message box can come up before a later page
// is opened. The pages are gathered on the way and shown together on the copy panel at the end.
void PaymentSlipWindow::webFill()
{
    if (!ui::KeyLine::runPendingChecks(this))
        return;
    if (slipNumber(fgetkey1->value()).trimmed().isEmpty())
        return;
    if (!current()) {
        msgbox(u"S 查無資料"_s);
        return;
    }
    QList<FillPage> opened;
    for (const FillStep &step : webFillSteps(slip(), choice(), qevra::run()._xwebboss, qevra::run()._xwebemp)) {
        if (step.kind == FillStep::Kind::Say) {
            msgbox(step.message);
            continue;
        }
        // Added before the browser is tried, so the values can still be copied from the panel when
        // opening the page fails.
        opened << step.page;
        if (const QString failure = openWebPage(step.page.address); !failure.isEmpty())
            msgbox(failure);
    }
    if (opened.isEmpty())
        return;
    panel->setPages(opened);
    // Must be read before show(), which changes it. Without it, each press would add the panel's
    // height to the window again.
    const bool grow = panel->isHidden();
    panel->show();
    // Stops 60 pixels short of the available height: a window 700 high with a panel of 200 on a
    // screen with 768 available becomes min(900, 708) = 708.
    if (QScreen *s = screen(); s && grow)
        resize(width(), std::min(height() + panel->sizeHint().height(), s->availableGeometry().height() - 60));
}

// ------------------------------------------------------------------ webup

WebUploadWindow::WebUploadWindow(QWidget *parent) : ui::StdForms(u"webup"_s, parent)
{
    setWindowTitle(u"補充保費網路上傳作業"_s);
    auto *lay = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    line->addWidget(new ui::SLabel(u"上傳網址:"_s, this));
    address = new QLabel(this);
    address->setObjectName(u"address"_s);
    // Shows the configured address literally; by default a QLabel would render text that looks
    // like markup.
    address->setTextFormat(Qt::PlainText);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(address, 1);
    lay->addLayout(line);
    lay->addWidget(new ui::SLabel(u"注意事項:"_s, this));
    lay->addWidget(new ui::SLabel(u"[1]上傳前須先執行補充保費申報明細媒體製作,產生媒體檔案"_s, this));
    lay->addWidget(new ui::SLabel(u"[2]執行上傳作業必須有單位憑證IC卡,或指派操作者之自然人憑證"_s, this));
    auto *buttons = new QHBoxLayout;
    openbtn = new QPushButton(u"開啟上傳網頁"_s, this);
    openbtn->setObjectName(u"openbtn"_s);
    closebtn = new QPushButton(u"結束上傳網頁"_s, this);
    closebtn->setObjectName(u"closebtn"_s);
    buttons->addStretch(1);
    buttons->addWidget(openbtn);
    buttons->addWidget(closebtn);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    connect(openbtn, &QPushButton::clicked, this, &WebUploadWindow::openPage);
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
    resize(620, 220);
}

// The address is filled in here and not in the constructor, and is trimmed for display only.
void WebUploadWindow::Load()
{
    setPcondflag(3);
    address->setText(qevra::run()._xwebtran.trimmed());
}

// Reads the setting again at the click and does not use the label's text. An empty result from
// openWebPage means there is nothing to report.
void WebUploadWindow::openPage()
{
    if (const QString failure = openWebPage(qevra::run()._xwebtran); !failure.isEmpty())
        msgbox(failure);
}

// Registers factories only; a window is created when one is asked for, without a parent, so the
// caller must take charge of it. The adjust row is the same object that openAdjust uses, so both
// ways in offer the same layouts.
void registerPaymentSlipWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(u"pciaweb"_s, [](const ui::OpenRequest &) -> ui::StdForms * { return new PaymentSlipWindow; });
    reg.registerWindow(u"webup"_s, [](const ui::OpenRequest &) -> ui::StdForms * { return new WebUploadWindow; });
    output::kit::registerAdjustWindows({paymentSlipAdjustRow()});
}

} // namespace qevra::insurance
