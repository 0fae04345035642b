/*
 * Builds one window class in two variants, salary and allowance, and turns what the clerk entered
 * into the inputs of the press functions. The constructor creates and connects the controls, and
 * initWindowSet later fills them from the current date, the flag strings and the database. A
 * change of bank runs bankChosen, which decides which fields apply and sometimes which file is
 * proposed. A press takes a fresh form() and settings(), passes both to the salary or the
 * allowance function, and then shows the message or hands the report runs to runReports.
 * registerWindows enters the two variants in the window registry as paybank and wkpbank.
 */
#include "bank/windows.h"

#include "bank/masterwindows.h"
#include "bank/rosterwindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "output/xreport.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/homerules.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/pathbox.h"
#include "ui/printerchoice.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <memory>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// qevra::bank would be looked up under the wrong name and fail to link.
static void initBankResources() { Q_INIT_RESOURCE(bank); }

namespace qevra::bank {

namespace {

// Null when no database service is installed or the service returns none, so callers test the
// result before they use it.
db::Database *database()
{
    return ui::windowServices().database ? ui::windowServices().database() : nullptr;
}

// The default file locations: the clerk's documents folder with the given name.
QString documentsFile(const QString &name)
{
    // writableLocation can return an empty string; the home folder then takes its place, so the
    // proposed path still has a folder.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::toNativeSeparators(QDir(docs.isEmpty() ? QDir::homePath() : docs).filePath(name));
}

ui::GetKey *box(ui::StdForms *w, const char *name, const QString &caption, int maxLength, double top, double left,
                double width)
{
    auto *b = new ui::GetKey(w);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(caption);
    // The fixed caption width makes the entry parts of boxes that share a left edge start in the
    // same column.
    b->Label1->setFixedWidth(w->cellX(14));
    // A maxLength of 0 leaves the line edit's own limit alone, as for the date and the file path.
    if (maxLength > 0)
        b->Text1->setMaxLength(maxLength);
    w->place(b, top, left, width, 1.6);
    return b;
}

ui::PChoiceX *range(ui::StdForms *w, const char *name, const QString &caption, double top)
{
    auto *r = new ui::PChoiceX(w);
    r->setObjectName(QString::fromLatin1(name));
    r->Slabel1->setText(caption + QStringLiteral(" 從"));
    w->place(r, top, 2, 60, 1.6);
    return r;
}

QPushButton *button(ui::StdForms *w, const QString &caption, const char *name, double top, double left)
{
    auto *b = new QPushButton(caption, w);
    b->setObjectName(QString::fromLatin1(name));
    w->place(b, top, left, 10, 2.2);
    return b;
}

// Compares the whole code, so a partly typed "01" does not match "011".
bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// Reads the text in the run's date mode, the same mode that initWindowSet uses for the month key.
QDate dateOf(const ui::EntryLine *e) { return datetext::parse(e->text(), run().dateMode()); }

// The smallest and largest value of a code field (blank codes aside).
QPair<QString, QString> extremes(db::Database &db, const QString &table, const QString &field)
{
    // Blank codes are left out because an empty string would sort first and become the minimum.
    // With codes "", "A01" and "B20" the result is "A01" and "B20".
    auto c = db.query(QStringLiteral("SELECT MIN(%2), MAX(%2) FROM %1 WHERE %2 <> ''")
                          .arg(db::Database::quote(table), db::Database::quote(field)));
    if (!c || c->rowCount() == 0)
        return {};
    // An aggregate without GROUP BY gives one row even when nothing matches. Its values are then
    // null and become two empty strings, the same result as a failed query.
    const QVariantList &v = c->rows()[0].values;
    return {v.value(0).toString().trimmed(), v.value(1).toString().trimmed()};
}

} // namespace

// The flag picks the window name and which controls are created. Month, pay type and the EDI
// controls belong to the salary variant; document number, dates, remark and premium to the
// allowance variant. Shared code must test those pointers before use, as form() does.
BankTransferWindow::BankTransferWindow(bool allowance_, QWidget *parent)
    : StdForms(allowance_ ? QStringLiteral("wkpbank") : QStringLiteral("paybank"), parent), allowance(allowance_)
{
    setWindowTitle(allowance ? QStringLiteral("津貼/扣項(獨立發放)媒體傳送轉帳處理") : QStringLiteral("薪資媒體傳送轉帳處理"));
    resize(cellX(100), cellY(30));
    setPcondflag(3);
    // Running row position in cells. Each finished row adds 2, so a row that exists in one variant
    // moves everything below it without separate coordinates.
    double top = 1;
    if (allowance) {
        tradeno = box(this, "tradeno", QStringLiteral("津貼/扣項序號"), 10, top, 2, 30);
        queryButton = new QPushButton(QStringLiteral("..."), this);
        queryButton->setObjectName(QStringLiteral("querybtn"));
        place(queryButton, top, 33, 4, 1.6);
        connect(queryButton, &QPushButton::clicked, this, &BankTransferWindow::queryClick);
        top += 2;
        dates = range(this, "dates", QStringLiteral("建檔日期"), top);
        top += 2;
    } else {
        month = box(this, "month", QStringLiteral("薪資月份"), 8, top, 2, 24);
        payType = new ui::OpKey(this);
        payType->setObjectName(QStringLiteral("ptype"));
        payType->setCaptions({QStringLiteral("月薪"), QStringLiteral("日薪"), QStringLiteral("時薪"), QStringLiteral("計件"),
                              QStringLiteral("全部")});
        place(new QLabel(QStringLiteral("計薪方式"), this), top, 30, 8, 1.6);
        place(payType, top, 38, 50, 1.6);
        top += 2;
    }
    sales = range(this, "sales", QStringLiteral("員工代號"), top);
    top += 2;
    depts = range(this, "depts", QStringLiteral("部門代號"), top);
    top += 2;
    for (QLineEdit *b : {sales->xbeginno, sales->xendno})
        ui::setShownField(b, u"SALES", u"salesno");
    for (QLineEdit *b : {depts->xbeginno, depts->xendno})
        ui::setShownField(b, u"DEPT", u"deptno");
    if (dates)
        for (QLineEdit *b : {dates->xbeginno, dates->xendno})
            ui::setShownField(b, ui::shownDate());
    if (allowance) {
        remark = box(this, "remark", QStringLiteral("備註條件"), 60, top, 2, 50);
        place(new QLabel(QStringLiteral("(空白表示不過濾)"), this), top, 53, 20, 1.6);
        top += 2;
    }
    place(new QLabel(QStringLiteral("金融單位"), this), top, 2, 12, 1.6);
    bank = new ui::Combo(this);
    bank->setObjectName(QStringLiteral("bank"));
    bank->setEditable(true);
    // The blank first entry means no bank is chosen when the window opens.
    bank->addItem(QString());
    // The allowance window lists only the entries marked for allowance, while the salary window
    // lists the whole table.
    for (const BankEntry &e : bankTable())
        if (!allowance || e.allowance)
            bank->addItem(e.listText);
    place(bank, top, 14, 20, 1.6);
    place(new QLabel(QStringLiteral("銀行代號"), this), top, 40, 10, 1.6);
    bankno = new ui::Combo(this);
    bankno->setObjectName(QStringLiteral("bankno"));
    place(bankno, top, 50, 26, 1.6);
    place(new QLabel(QStringLiteral("(空白表示全部)"), this), top, 77, 16, 1.6);
    top += 2;
    branch = box(this, "branch", allowance ? QStringLiteral("分行/支庫代號") : QStringLiteral("分行代號"), 7, top, 2, 26);
    branchButton = new QPushButton(QStringLiteral("..."), this);
    branchButton->setObjectName(QStringLiteral("branchbtn"));
    branchButton->setToolTip(QStringLiteral("按此鍵瀏覽金融單位分行/支庫資料視窗"));
    place(branchButton, top, 29, 4, 1.6);
    date = box(this, "date", QStringLiteral("轉存日期"), 0, top, 40, 30);
    ui::setShownField(date->Text1, ui::shownDate());
    top += 2;
    customer = box(this, "customer", QStringLiteral("客戶/企業編號"), 20, top, 2, 36);
    place(new QLabel(QStringLiteral("金融單位提供"), this), top, 39, 12, 1.6);
    outAccount = box(this, "outaccno", QStringLiteral("公司提款帳號"), 20, top, 52, 40);
    top += 2;
    fileName = box(this, "fname", QStringLiteral("檔案位置"), 0, top, 2, 70);
    ui::makePathBox(fileName->Text1);
    top += 2;
    giroAccount = box(this, "account", QStringLiteral("劃撥儲金帳號"), 8, top, 2, 26);
    mno = box(this, "mno", QStringLiteral("媒體管制號碼"), 4, top, 30, 22);
    cardNo = box(this, "cardno", QStringLiteral("卡別"), 3, top, 54, 20);
    postNote = new QLabel(QStringLiteral("僅適用金融單位為郵局者"), this);
    place(postNote, top, 76, 22, 1.6);
    top += 2;
    remittance = new ui::ChkBox(this);
    remittance->setObjectName(QStringLiteral("rttype"));
    remittance->setText(QStringLiteral("匯款格式"));
    place(remittance, top, 2, 14, 1.6);
    layoutButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    layoutButton->setObjectName(QStringLiteral("layoutbtn"));
    place(layoutButton, top, 15, 3, 1.6);
    // Appears only through remittanceToggled, while the remittance box is ticked.
    layoutButton->hide();
    connect(layoutButton, &QPushButton::clicked, this, &BankTransferWindow::editRemittanceLayout);
    if (allowance) {
        premium = new ui::ChkBox(this);
        premium->setObjectName(QStringLiteral("premium"));
        premium->setText(QStringLiteral("合併補充保費"));
        place(premium, top, 18, 18, 1.6);
    } else {
        ediNo = box(this, "edino", QStringLiteral("EDI用戶代號"), 12, top, 18, 30);
        ediFormat = new ui::ChkBox(this);
        ediFormat->setObjectName(QStringLiteral("edi"));
        ediFormat->setText(QStringLiteral("EDI 匯出格式"));
        place(ediFormat, top, 50, 16, 1.6);
        oldFormat = new ui::ChkBox(this);
        oldFormat->setObjectName(QStringLiteral("old008"));
        oldFormat->setText(QStringLiteral("99年舊格式"));
        place(oldFormat, top, 68, 14, 1.6);
    }
    top += 2;
    note008 = new QLabel(QStringLiteral("*華南銀行若輸入客戶/企業編號,轉檔統編會依此輸入*"), this);
    place(note008, top, 2, 60, 1.6);
    top += 2;
    transferButton = button(this, QStringLiteral("轉檔"), "transferbtn", top, 20);
    previewButton = button(this, QStringLiteral("預視"), "previewbtn", top, 34);
    printButton = button(this, QStringLiteral("列印"), "printbtn", top, 48);
    closeButton = button(this, QStringLiteral("離開"), "closebtn", top, 62);
    scriptButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    scriptButton->setObjectName(QStringLiteral("scriptbtn"));
    place(scriptButton, top, 76, 5, 2.2);
    scriptButton->hide();
    connect(scriptButton, &QPushButton::clicked, this, [this] {
        shell::adjustScript(allowance ? QStringLiteral("scr_wkpbank") : QStringLiteral("scr_paybank"));
    });

    // The printer object is static, so one object serves every call and every window of this
    // class. An empty flag counts as '0' because getPrn needs a character. The report printer
    // changes only when getPrn returns true.
    askPrinter = [] {
        static QPrinter printer;
        const QString flag = getmark(60, 1);
        if (ui::getPrn(flag.isEmpty() ? QChar(u'0') : flag.at(0), printer))
            output::setCurrentReportPrinter(printer.printerName());
    };
    // Uses the window's own driver when one is set, otherwise a shared one that is built at the
    // first report and kept for later ones. Runs are printed in list order, which matters for the
    // post office, where rptotbkp comes before rptotbkt.
    runReports = [this](int mode, const QList<output::ReportRun> &runs) {
        static std::unique_ptr<output::ReportDriver> program;
        if (!driver && !program)
            program = std::make_unique<output::ReportDriver>(output::defaultReportServices());
        output::ReportDriver &d = driver ? *driver : *program;
        for (const output::ReportRun &r : runs) {
            if (mode == output::mode::Print && askPrinter)
                askPrinter();   // once per layout: the post office asks twice
            // Works on a copy because the runs are const; the page total is added to the copy and
            // the caller's list stays unchanged.
            QVariantHash values = r.values;
            values.insert(QStringLiteral("nTotpage"), -1);
            d.xReport2(mode, r.layout, 0, 0, {}, *r.source, values);
        }
    };
    // Connected only where the document box exists, so leaving it fills the date range in the
    // allowance window.
    if (tradeno)
        connect(tradeno->Text1, &QLineEdit::editingFinished, this, [this] { documentLeft(); });
    // Connected after the list is filled, so adding entries does not run bankChosen. The box is
    // editable, so later the slot runs at each change of the text, including while a code is being
    // typed.
    connect(bank, &QComboBox::currentTextChanged, this, [this] { bankChosen(); });
    connect(remittance, &QCheckBox::toggled, this, &BankTransferWindow::remittanceToggled);
    connect(transferButton, &QPushButton::clicked, this, &BankTransferWindow::transferClick);
    connect(previewButton, &QPushButton::clicked, this, [this] { rosterClick(output::mode::Preview); });
    connect(printButton, &QPushButton::clicked, this, [this] { rosterClick(output::mode::Print); });
    connect(branchButton, &QPushButton::clicked, this, &BankTransferWindow::branchClick);
    connect(closeButton, &QPushButton::clicked, this, &ui::StdForms::release);
    // The box stays hidden until bankChosen first meets code 007.
    remittance->hide();
    // Sets the starting state for the blank bank. It must come last because bankChosen touches
    // controls from all over the constructor.
    bankChosen();
}

void BankTransferWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

// Picks a document in the modal wkpayfmt window. The choice comes back either as the window's
// result or, when that is blank, in the public value cTradeno.
void BankTransferWindow::queryClick()
{
    // Cleared first, so that a number left from an earlier pick is not taken for a new one when
    // the window closes without a choice.
    run().setPublic(QStringLiteral("cTradeno"), QString());
    const QString result = ui::WindowRegistry::instance().openModal(QStringLiteral("wkpayfmt"), {}, this);
    // A result beginning with NOSHOW leaves the document number as it was.
    if (!result.startsWith(u"NOSHOW")) {
        const QString picked = result.trimmed().isEmpty() ? run().publicValue(u"cTradeno").toString() : result;
        if (!picked.trimmed().isEmpty()) {
            tradeno->setValue(picked.trimmed());
            // Called directly because QLineEdit sends editingFinished for the clerk's own editing,
            // not for text set by code.
            documentLeft();
        }
    }
    tradeno->Text1->setFocus();
}

// Fills the defaults after the base class has done its own setup. Without a database the dates,
// file name and flag values are still set; the bank list then holds its blank entry only, and the
// code ranges are not filled.
void BankTransferWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    const QDate today = run().currentDate();
    date->setValue(today);
    if (allowance) {
        // Named after the year and month: on 5 March 2024 the proposed file is "202403" in the
        // documents folder.
        fileName->setValue(documentsFile(today.toString(QStringLiteral("yyyyMM"))));
        // Ticked when the flag is "0"; any other value, an empty one included, leaves the box
        // clear.
        premium->setChecked(getNmark(u"7", 118, 1) == u"0");
    } else {
        const QString m = datetext::monthKey(today, run().dateMode());
        month->setValue(m);
        payType->setValue(5);
        fileName->setValue(documentsFile(m));
    }
    // Visibility and permission are separate: the marker decides whether the button is seen, right
    // 7 whether it can be pressed.
    scriptButton->setVisible(shell::adjustMarker(run()));
    scriptButton->setEnabled(allowed(7));
    giroAccount->setValue(get2mark(104, 8).trimmed());
    mno->setValue(get2mark(112, 4).trimmed());
    cardNo->setValue(get2mark(116, 3).trimmed());
    bankno->clear();
    // The blank entry carries blank data, which form() passes on as no employee bank filter.
    bankno->addItem(QString(), QString());
    if (db::Database *db = database()) {
        auto c = db->query(QStringLiteral("SELECT bankno, bankname FROM %1 ORDER BY bankno").arg(db::Database::quote(QStringLiteral("BANK"))));
        if (c)
            for (int i = 0; i < c->rowCount(); ++i) {
                const QVariantList &v = c->rows()[size_t(c->rowIndex(i))].values;
                // The text shows code and name, but the data holds the trimmed code alone. form()
                // reads the data, so the name never enters the filter.
                bankno->addItem(v[0].toString().trimmed() + QLatin1Char(' ') + v[1].toString().trimmed(), v[0].toString().trimmed());
            }
        // The ranges open at the lowest and highest existing codes, so an untouched form spans all
        // employees and departments with a code.
        const auto e = extremes(*db, QStringLiteral("SALES"), QStringLiteral("salesno"));
        sales->xbeginno->setValue(e.first);
        sales->xendno->setValue(e.second);
        const auto d2 = extremes(*db, QStringLiteral("DEPT"), QStringLiteral("deptno"));
        depts->xbeginno->setValue(d2.first);
        depts->xendno->setValue(d2.second);
        if (allowance) {
            const auto def = db->tableDef(u"WKPAY");
            // Both result columns copy the definition of datadate and take the aliases used in the
            // query, so the two aggregates are described as the same kind of column as the field
            // itself.
            db::Column lo = def ? def->fields[def->indexOf(u"datadate")] : db::Column{}, hi = lo;
            lo.name = QStringLiteral("lo");
            hi.name = QStringLiteral("hi");
            auto d = def ? db->query(QStringLiteral("SELECT MIN(datadate) AS lo, MAX(datadate) AS hi FROM %1 WHERE datadate IS NOT NULL")
                                         .arg(db::Database::quote(QStringLiteral("WKPAY"))),
                                     {}, {lo, hi})
                         : std::nullopt;
            // With no dated documents the query still returns one row, whose null values become
            // invalid dates.
            if (d && d->rowCount() > 0) {
                const QVariantList &v = d->rows()[0].values;
                dates->xbeginno->setValue(v[0].toDate());
                dates->xendno->setValue(v[1].toDate());
            }
        }
    }
}

// Adjusts the form to the first three characters of the bank text. It also runs for blank or
// half-typed text, which matches no special bank and gets the general layout.
void BankTransferWindow::bankChosen()
{
    const QString code = bankCode(bank->currentText());
    // Banks 011, 014 and 806 take no branch in either window; 012 takes none in the salary window
    // only.
    const bool noBranch = isOneOf(code, {"011", "014", "806"}) || (!allowance && code == u"012");
    branch->setEnabled(!noBranch);
    // The lookup button follows stricter rules than the branch box. With 007 a branch can be typed
    // but not looked up. With 012 the allowance window fails the first half, since 012 is in the
    // list, and passes the second, so the button is on; in the salary window both halves fail.
    branchButton->setEnabled((!noBranch && !isOneOf(code, {"007", "!!!", "012"})) || (allowance && code == u"012"));
    const bool post = code == u"!!!";
    for (QWidget *w : {static_cast<QWidget *>(giroAccount), static_cast<QWidget *>(mno), static_cast<QWidget *>(cardNo),
                       static_cast<QWidget *>(postNote)})
        w->setVisible(post);
    note008->setVisible(code == u"008");
    // The three controls are created together, so testing ediNo covers the other two as well.
    if (ediNo) {
        ediNo->setVisible(code == u"006");
        ediFormat->setVisible(code == u"006");
        oldFormat->setVisible(code == u"008");
    }
    // Only these banks have a proposed file name, and choosing one replaces the path in the box.
    // Any other code leaves the path as it stands.
    if (code == u"007") {
        remittance->show();
        fileName->setValue(documentsFile(remittance->isChecked() ? QStringLiteral("RMT0.DAT") : QStringLiteral("MEDIA8.DAT")));
    } else if (code == u"CCB") {
        fileName->setValue(documentsFile(QStringLiteral("PCCUT.TXT")));
    } else if (code == u"012" && !allowance) {
        fileName->setValue(documentsFile(QStringLiteral("lc")));
    }
}

// Sets both ends of the date range to the date of the entered document, so the range covers
// exactly that day. A blank or unknown number, or a document without a valid date, leaves the
// range untouched.
void BankTransferWindow::documentLeft()
{
    db::Database *db = database();
    const QString no = tradeno->value().trimmed();
    if (!db || no.isEmpty())
        return;
    const auto def = db->tableDef(u"WKPAY");
    if (!def)
        return;
    // The number is bound as a parameter, and RTRIM lets a trimmed entry match a stored number
    // padded with spaces.
    auto c = db->query(QStringLiteral("SELECT datadate FROM %1 WHERE RTRIM(tradeno) = ?").arg(db::Database::quote(QStringLiteral("WKPAY"))),
                       {no}, {def->fields[def->indexOf(u"datadate")]});
    if (!c || c->rowCount() == 0)
        return;
    const QDate d = c->rows()[0].values.value(0).toDate();
    if (!d.isValid())
        return;
    dates->xbeginno->setValue(d);
    dates->xendno->setValue(d);
}

void BankTransferWindow::editRemittanceLayout()
{
    const QString name = QStringLiteral("rptotbk1");
    // The locator may be unset, so it is tested before the call; an unset locator and an unknown
    // layout both end in the same message.
    const QString file = ui::CustomisationWindow::layoutLocator() ? ui::CustomisationWindow::layoutLocator()(name) : QString();
    if (file.isEmpty()) {
        msgbox(QStringLiteral("S報表格式檔(") + name + QStringLiteral("),不存在"));
        return;
    }
    ui::CustomisationWindow::editFile()(file, this);
    // The check is optional and runs after the editor call, on the same layout file.
    if (const auto &check = ui::CustomisationWindow::layoutCheck())
        check(file);
}

// Proposes the same two names as bankChosen does for 007, so for that bank the path agrees with
// the box whichever of the two was changed last.
void BankTransferWindow::remittanceToggled(bool on)
{
    layoutButton->setVisible(on);
    fileName->setValue(documentsFile(on ? QStringLiteral("RMT0.DAT") : QStringLiteral("MEDIA8.DAT")));
}

// Takes a snapshot of the controls. Fields whose control is absent from this variant keep the
// defaults of TransferForm, and so do the fees and the page length, which have no control here.
TransferForm BankTransferWindow::form() const
{
    TransferForm f;
    if (month)
        f.month = month->value().trimmed();
    // A value of 0 is passed on as 5, the same value initWindowSet presets.
    if (payType)
        f.payType = payType->value() == 0 ? 5 : payType->value();
    if (tradeno)
        f.tradeno = tradeno->value().trimmed();
    if (dates) {
        f.dateFrom = dateOf(dates->xbeginno);
        f.dateTo = dateOf(dates->xendno);
    }
    if (remark)
        f.remark = remark->value();
    f.salesFrom = sales->xbeginno->text();
    f.salesTo = sales->xendno->text();
    f.deptFrom = depts->xbeginno->text();
    f.deptTo = depts->xendno->text();
    f.bank = bank->currentText();
    f.branch = branch->value();
    f.fileName = fileName->value();
    f.date = dateOf(date->Text1);
    f.customer = customer->value();
    f.outAccount = outAccount->value();
    f.bankno = bankno->currentData().toString();
    f.giroAccount = giroAccount->value();
    f.mno = mno->value();
    f.cardNo = cardNo->value();
    f.remittance = remittance->isChecked();
    // One option field serves two banks. Checking the code as well as the box keeps a hidden tick
    // from counting: if the old format is ticked under 008 and the bank then changes to 006,
    // option is true only if the EDI box is ticked.
    if (ediFormat) {
        const QString code = bankCode(f.bank);
        f.option = (code == u"006" && ediFormat->isChecked()) || (code == u"008" && oldFormat->isChecked());
        f.ediNo = ediNo->value();
    }
    if (premium)
        f.mergePremium = premium->isChecked();
    return f;
}

// Read again at each press, so a changed flag counts from the next press without reopening the
// window. The two readers take a position and a length; the codes are trimmed because they can be
// shorter than their slots.
TransferSettings BankTransferWindow::settings() const
{
    TransferSettings s;
    s.comid = getmark(253, 8).trimmed();
    s.btaxno = get2mark(19, 9).trimmed();
    s.houseno = get2mark(28, 12).trimmed();
    s.qtydec = getmark(264, 1);
    s.pridec = getmark(265, 1);
    s.amodec = getmark(266, 1);
    s.daydec = getmark(273, 1);
    s.hyphen = get2mark(119, 1) == u"1";
    s.footer = get2mark(168, 1) == u"1";
    s.footerCode = get2mark(169, 2);
    s.title = run()._xtitle;
    s.englishTitle = run()._xetitle;
    return s;
}

void BankTransferWindow::transferClick()
{
    db::Database *db = database();
    if (!db)
        return;
    const PressResult r = allowance ? allowanceTransfer(*db, form(), settings()) : salaryTransfer(*db, form(), settings());
    // The press function supplies the whole message, kind letter included, so success and refusal
    // are shown the same way.
    msgbox(r.message);
}

void BankTransferWindow::rosterClick(int mode)
{
    db::Database *db = database();
    if (!db)
        return;
    const RosterResult r = allowance ? allowanceRoster(*db, form(), settings()) : salaryRoster(*db, form(), settings());
    // A non-empty message is a refusal, so no report is started; an empty one means the runs are
    // ready.
    if (!r.message.isEmpty()) {
        msgbox(r.message);
        return;
    }
    runReports(mode, r.runs);
}

// Looks up a branch for the chosen bank. When there is no database or the bank has no branch list,
// the lookup is skipped and the cursor goes to the branch box for typing.
void BankTransferWindow::branchClick()
{
    const QString code = bankCode(bank->currentText());
    // Handled before the database is asked for, since this bank's branch code has to be typed in
    // any case.
    if (code == u"CCB") {
        msgbox(QStringLiteral("s無") + code + QStringLiteral("的分行/支庫資料,請自行輸入四碼受理分行代號"));
        return;
    }
    db::Database *db = database();
    if (db && !branchList(*db, code).empty()) {
        const QString picked = ui::WindowRegistry::instance().openModal(QStringLiteral("lookbklt"), {code}, this);
        // An empty result or "-999" counts as no choice. Otherwise the first four characters are
        // the branch code, so a result "0123 Main" would enter "0123".
        if (!picked.isEmpty() && picked != u"-999")
            branch->setValue(picked.left(4));
    }
    branch->Text1->setFocus();
}

// Gives code that needs the roster layouts without the windows a way to load the embedded
// resources.
void initRosterLayouts() { initBankResources(); }

// Call once the application's window registry is in use and before paybank or wkpbank is opened by
// name. The factories run at each opening, so every opening gets a new window without a parent.
void registerWindows()
{
    initBankResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("paybank"), [](const ui::OpenRequest &) -> ui::StdForms * { return new BankTransferWindow(false); });
    reg.registerWindow(QStringLiteral("wkpbank"), [](const ui::OpenRequest &) -> ui::StdForms * { return new BankTransferWindow(true); });
    registerMasterWindows();
    registerRosterWindows();
}

} // namespace qevra::bank
