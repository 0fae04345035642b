/*
 * Runs the payroll calculation window: a run turns the typed periods and settings into pay
 * records, shows them on an additions page and a deductions page, and saves them. The records in
 * m_records are the shared state; calculate() or allowanceBatch() fills them, both grids read them
 * through m_linesA and m_linesB, and takeGridEdits() brings the clerk's changes back before a
 * batch or a save. startRun() checks the inputs for both kinds of run, lockInputs() then freezes
 * the boxes the records depend on, and clearRun() releases them. save() repeats its question while
 * the stored pay records change under it. deleteMonth() works on the stored month and leaves
 * m_records alone.
 */
#include "payroll/paytot.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/lookups.h"
#include "database/oplog.h"
#include "database/session.h"
#include "output/rangechoosers.h"
#include "payroll/payedit.h"
#include "payroll/payscripts.h"
#include "payroll/paytotcommands.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/windowregistry.h"
#include "ui/xbrowse.h"

#include <QEvent>
#include <QHash>
#include <QRadioButton>
#include <QVBoxLayout>
#include <map>

namespace qevra::payroll {

namespace {

QDate today() { return run().workDate(); }
// The window's messages are Chinese in both modes.
int say(const QString &text) { return msgbox(text, text); }
QDate readDate(const QLineEdit *b) { return datetext::parse(b->text().trimmed(), run().dateMode()); }

ui::STextBox *dateBox(QWidget *parent, const char *name)
{
    auto *b = new ui::STextBox(parent);
    b->setObjectName(QLatin1String(name));
    b->props.penablecalendar = true;
    return b;
}

ui::SCmdBtn *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new ui::SCmdBtn(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QList<ui::GridColumn> gridColumns()
{
    // The order is a contract with the grid setup in the constructor: counted from 0, saleprice is
    // column 6, tradeqty 7 and price 9, the indexes given to setDecimals, and the mask there has
    // one character for each column. A column inserted in front of these shifts both.
    return {{QStringLiteral("tradeno"), QStringLiteral("序  號")},    {QStringLiteral("tradedate"), QStringLiteral("發薪日期")},
            {QStringLiteral("salesno"), QStringLiteral("員工代號")},  {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
            {QStringLiteral("sitemno"), QStringLiteral("科目代號")},  {QStringLiteral("itemname"), QStringLiteral("科目名稱")},
            {QStringLiteral("saleprice"), QStringLiteral("單位金額")}, {QStringLiteral("tradeqty"), QStringLiteral("數  量")},
            {QStringLiteral("unit"), QStringLiteral("單位")},         {QStringLiteral("price"), QStringLiteral("金    額")}};
}

// Keeps the message box at a readable size: with 25 notes, calculate() and allowanceBatch() show
// the first 20 and then a line with the total of 25.
constexpr int kShownNotes = 20;

} // namespace

PaytotWindow::PaytotWindow(QWidget *parent)
    : ui::StdForms(QStringLiteral("paytot"), parent), m_linesA(m_records, true), m_linesB(m_records, false)
{
    setWindowTitle(QStringLiteral("薪資計算處理"));
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    pxytype = 1;
    setPcondflag(3);
    m_opened = today();
    resize(cellX(118), cellY(36));

    auto label = [this](const QString &text, double top, double left, double width) {
        auto *l = new ui::SLabel(text, this);
        place(l, top, left, width, 1.6);
        return l;
    };
    // Pay period and attendance period.
    label(QStringLiteral("計薪期間 從"), 0.5, 1, 11);
    bdayno = dateBox(this, "pchoice_x1_from");
    edayno = dateBox(this, "pchoice_x1_to");
    place(bdayno, 0.5, 12, 13, 1.6);
    label(QStringLiteral("至"), 0.5, 25.5, 2);
    place(edayno, 0.5, 28, 13, 1.6);
    wkdayLabel = label(QStringLiteral("出勤期間 從"), 0.5, 46, 11);
    bwkday = dateBox(this, "pchoice_x2_from");
    ewkday = dateBox(this, "pchoice_x2_to");
    place(bwkday, 0.5, 57, 13, 1.6);
    wkdayTo = label(QStringLiteral("至"), 0.5, 70.5, 2);
    place(ewkday, 0.5, 73, 13, 1.6);
    // Department range.
    pchoice_w1 = new output::PChoiceW(this);
    pchoice_w1->setObjectName(QStringLiteral("pchoice_w1"));
    pchoice_w1->Slabel1->setText(QStringLiteral("部門代號 從"));
    for (ui::BGetKey *box : {pchoice_w1->xbeginno, pchoice_w1->xendno}) {
        box->props.pshowform = QStringLiteral("seekdept");
        box->props.pshowselect = QStringLiteral("DEPT");
        box->props.pshowkey = QStringLiteral("deptno");
        box->props.pshoworder = QStringLiteral("deptn");
    }
    place(pchoice_w1, 2.3, 1, 42, 1.6);
    getkey2 = new ui::GetKey(this);
    getkey2->setObjectName(QStringLiteral("getkey2"));
    getkey2->setCaption(QStringLiteral("發薪日期"));
    ui::setShownField(getkey2->Text1, ui::shownDate());
    place(getkey2, 2.3, 44, 26, 1.6);
    getkey6 = new ui::GetKey(this);
    getkey6->setObjectName(QStringLiteral("getkey6"));
    getkey6->setCaption(QStringLiteral("本期月份"));
    ui::setShownField(getkey6->Text1, u"PAY", u"pmonth");
    place(getkey6, 2.3, 71, 22, 1.6);
    // Instalments.
    paytypeLabel = label(QStringLiteral("薪資期別"), 4.1, 1, 9);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->setCaptions({QStringLiteral("上期"), QStringLiteral("下期")});
    place(opkey1, 4.1, 10, 16, 1.6);
    lmonthLabel = label(QStringLiteral("上期月份"), 4.1, 28, 9);
    stextbox1 = new ui::STextBox(this);
    stextbox2 = new ui::STextBox(this);
    stextbox3 = new ui::STextBox(this);
    const char *const lnames[] = {"stextbox1", "stextbox2", "stextbox3"};
    int i = 0;
    for (ui::STextBox *b : {stextbox1, stextbox2, stextbox3}) {
        b->setObjectName(QLatin1String(lnames[i]));
        ui::setShownField(b, u"PAY", u"pmonth");
        // The text "1.", "2." or "3." is also how openDataEnvironment finds these labels again, by
        // its two characters and the final dot, because no member holds them. Another label of
        // that form would be shown and hidden with them.
        label(QStringLiteral("%1.").arg(i + 1), 4.1, 37 + i * 12, 2);
        place(b, 4.1, 39 + i * 12, 9, 1.6);
        ++i;
    }
    // Income year, premium period, allowance document.
    getkey8 = new ui::GetKey(this);
    getkey8->setObjectName(QStringLiteral("getkey8"));
    getkey8->setCaption(QStringLiteral("所得年度"));
    place(getkey8, 5.9, 1, 22, 1.6);
    premiumLabel = label(QStringLiteral("補充保費累計獎金本期"), 5.9, 25, 21);
    label(QStringLiteral("計算期間 從"), 5.9, 46, 11)->setObjectName(QStringLiteral("premiumPeriodLabel"));
    bpremium = dateBox(this, "pchoice_x3_from");
    epremium = dateBox(this, "pchoice_x3_to");
    place(bpremium, 5.9, 57, 13, 1.6);
    label(QStringLiteral("至"), 5.9, 70.5, 2)->setObjectName(QStringLiteral("premiumPeriodTo"));
    place(epremium, 5.9, 73, 13, 1.6);
    fgetkey1 = new ui::FGetKey(this);
    fgetkey1->setObjectName(QStringLiteral("fgetkey1"));
    fgetkey1->setCaption(QStringLiteral("津貼/扣項序號"));
    fgetkey1->props().pshowform = QStringLiteral("seekwkpay");
    fgetkey1->props().pshowselect = QStringLiteral("WKPITEM");
    fgetkey1->props().pshowkey = QStringLiteral("tradeno");
    place(fgetkey1, 7.7, 1, 30, 1.6);

    // Buttons.
    calcbtn = button(this, "Scmdbtn1", QStringLiteral("薪資計算(&1)"));
    savebtn = button(this, "Scmdbtn2", QStringLiteral("計算存檔(&2)"));
    savebtn->setToolTip(QStringLiteral("存檔"));
    clearbtn = button(this, "Scmdbtn3", QStringLiteral("清除計算"));
    exitbtn = button(this, "Scmdbtn4", QStringLiteral("結束作業(&3)"));
    delbtn = button(this, "Scmdbtn5", QStringLiteral("刪除發薪"));
    salesbtn = button(this, "Scmdbtn6", QStringLiteral("員工檔"));
    wkdaybtn = button(this, "Scmdbtn7", QStringLiteral("出勤檔"));
    wkpaybtn = button(this, "Scmdbtn8", QStringLiteral("津貼檔"));
    qtybtn = button(this, "Scmdbtn9", QStringLiteral("計件檔"));
    paybtn = button(this, "Scmdbtn10", QStringLiteral("薪資檔"));
    batchbtn = button(this, "Scmdbtn11", QStringLiteral("代入津貼扣項"));
    i = 0;
    for (ui::SCmdBtn *b : {calcbtn, savebtn, clearbtn, exitbtn, delbtn})
        place(b, 9.5, 1 + 12 * i++, 11.5, 2);
    i = 0;
    for (ui::SCmdBtn *b : {salesbtn, wkdaybtn, wkpaybtn, qtybtn, paybtn})
        place(b, 9.5, 62 + 8.5 * i++, 8, 2);
    place(batchbtn, 7.7, 32, 14, 1.8);
    auto *fhelp1 = new ui::FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = QStringLiteral("PAYTOT");
    place(fhelp1, 7.4, 78, 40, 2);

    // The line pages.
    stdpage1 = new ui::StdPage(this);
    stdpage1->setObjectName(QStringLiteral("Stdpage1"));
    place(stdpage1, 11.9, 0.5, 117, 23.8);
    // Builds one line page; the address of lines decides which. m_linesA goes on page 1, the other
    // on page 2, while tab captions count from 0, hence n - 1.
    auto grid = [this](const QString &caption, PayLineRows &lines) {
        const int n = &lines == &m_linesA ? 1 : 2;
        QWidget *page = stdpage1->page(n);
        stdpage1->setTabText(n - 1, caption);
        auto *lay = new QVBoxLayout(page);
        lay->setContentsMargins(2, 2, 2, 2);
        auto *g = new ui::XBrowse(page);
        g->setObjectName(QStringLiteral("xbrowse1"));
        lay->addWidget(g);
        g->setRows(&lines);
        // The two ones stand at positions 7 and 8 counted from 0, which are tradeqty and unit, the
        // two fields takeGridEdits() copies back into the records.
        g->pbrowmark = QStringLiteral("0000000110");
        g->model()->setMask(g->pbrowmark);
        g->model()->setColumns(gridColumns());
        for (ui::SCmdBtn *b : {g->Scmdbtn1, g->Scmdbtn2, g->Scmdbtn3})
            b->hide();
        // The pictures of the unit amount, the quantity and the amount.
        auto digit = [](int pos) {
            // A flag that is not a single digit counts as no decimals, so a blank flag cannot pass
            // a wrong number to setDecimals.
            const QString d = getmark(pos, 1);
            return d.size() == 1 && d[0].isDigit() ? d[0].digitValue() : 0;
        };
        g->model()->setDecimals(6, digit(265));
        g->model()->setDecimals(7, digit(264));
        g->model()->setDecimals(9, 0);
        return g;
    };
    gridA = grid(QStringLiteral("加項明細"), m_linesA);
    gridB = grid(QStringLiteral("減項明細"), m_linesB);

    connect(calcbtn, &QPushButton::clicked, this, &PaytotWindow::calculate);
    connect(savebtn, &QPushButton::clicked, this, &PaytotWindow::save);
    connect(clearbtn, &QPushButton::clicked, this, &PaytotWindow::clearRun);
    connect(exitbtn, &QPushButton::clicked, this, &PaytotWindow::exitWindow);
    connect(delbtn, &QPushButton::clicked, this, &PaytotWindow::deleteMonth);
    connect(batchbtn, &QPushButton::clicked, this, &PaytotWindow::allowanceBatch);
    connect(salesbtn, &QPushButton::clicked, this, [this] { shortcut(QStringLiteral("sales"), 2, 1); });
    connect(wkdaybtn, &QPushButton::clicked, this, [this] { shortcut(QStringLiteral("wkday"), 3, 3); });
    connect(wkpaybtn, &QPushButton::clicked, this, [this] { shortcut(QStringLiteral("wkpay"), 6, 5); });
    connect(qtybtn, &QPushButton::clicked, this, [this] { shortcut(QStringLiteral("qty"), 6, 6); });
    connect(paybtn, &QPushButton::clicked, this, [this] { shortcut(QStringLiteral("pay"), 6, 10); });
    for (QWidget *w : {static_cast<QWidget *>(getkey2->Text1), static_cast<QWidget *>(getkey6->Text1),
                       static_cast<QWidget *>(getkey8->Text1)})
        w->installEventFilter(this);
    // Income is the year it is paid in: the income year follows the pay date.
    connect(getkey2->Text1, &QLineEdit::textChanged, this, [this] {
        // A half-typed date does not parse, so the income year keeps its last value until the pay
        // date is complete.
        if (datetext::parse(getkey2->value().trimmed(), run().dateMode()).isValid())
            getkey8->setValue(incomeYear());
    });
    // The month paid is the pay period's (its end's month), unless the clerk
    // types a month key of his own.
    connect(getkey6->Text1, &QLineEdit::textEdited, this, [this] { m_monthTyped = true; });
    // textChanged also fires when the program fills the box, so the month follows those changes
    // too. textEdited above fires on typing alone, which is why filling getkey6 here does not set
    // m_monthTyped.
    connect(edayno, &QLineEdit::textChanged, this, [this] {
        if (const QDate end = readDate(edayno); end.isValid() && !m_monthTyped)
            getkey6->setValue(datetext::monthKey(end, run().dateMode()));
    });
    // The idle state: calculate, exit and delete are available, save and clear are not until a run
    // has started. clearRun() returns to the same state.
    setButtons(1, 0, 0, 1, 1);
}

PaytotWindow::~PaytotWindow() = default;

void PaytotWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

QString PaytotWindow::incomeYear() const
{
    return payedit::incomeYear(datetext::parse(getkey2->value().trimmed(), run().dateMode()), today(),
                               run().dateMode() == datetext::Mode::TaiwanEra);
}

void PaytotWindow::openDataEnvironment()
{
    if (!session()) {
        say(QStringLiteral("W檔案無法開啟"));
        release();
        return;
    }
    // The window refuses to work unless pay numbers are set to the running number the message
    // speaks of; release() and the return come before any default is filled in.
    if (getmark(363, 1) != u"0") {
        say(QStringLiteral("s發薪單號之參數設定為流水碼才可使用本功能"));
        release();
        return;
    }
    const QDate t = today();
    const QDate first(t.year(), t.month(), 1);
    bdayno->setValue(first);
    // One month on and one day back gives the last day for any month length: 1 February 2024
    // becomes 1 March and then 29 February.
    edayno->setValue(first.addMonths(1).addDays(-1));
    const bool separate = get2mark(103, 1) == u"1";
    if (separate) {
        bwkday->setValue(first);
        ewkday->setValue(first.addMonths(1).addDays(-1));
    } else {
        // These boxes are hidden in this case but still read by runValues(), so the attendance
        // period of a run is the single day on which the window was opened.
        bwkday->setValue(m_opened);
        ewkday->setValue(m_opened);
    }
    for (QWidget *w : {static_cast<QWidget *>(wkdayLabel), static_cast<QWidget *>(bwkday),
                       static_cast<QWidget *>(ewkday), static_cast<QWidget *>(wkdayTo)}) {
        w->setVisible(separate);
        w->setEnabled(separate);
    }
    if (ui::KeyLookup *keys = keyLookup())
        pchoice_w1->xendno->setText(keys->extreme(QStringLiteral("DEPT"), QStringLiteral("deptno"), true).toString().trimmed());
    getkey6->setValue(datetext::monthKey(t, run().dateMode()));
    // runValues() tests the same flag before it reads the instalment boxes, so the two places have
    // to change together.
    const bool instalments = getmark(240, 1) == u"1";
    for (QWidget *w : {static_cast<QWidget *>(paytypeLabel), static_cast<QWidget *>(opkey1),
                       static_cast<QWidget *>(lmonthLabel), static_cast<QWidget *>(stextbox1),
                       static_cast<QWidget *>(stextbox2), static_cast<QWidget *>(stextbox3)}) {
        w->setVisible(instalments);
        w->setEnabled(instalments);
    }
    for (QObject *o : children())
        if (auto *l = qobject_cast<ui::SLabel *>(o); l && l->text().size() == 2 && l->text().endsWith(u'.'))
            l->setVisible(instalments);
    // Neither instalment chosen at first.
    for (int n = 1; n <= opkey1->count(); ++n) {
        QRadioButton *b = opkey1->option(n);
        // An auto-exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment of clearing and then restored.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // The year is filled even when the next line hides the box, because runs and saves read it
    // either way.
    getkey8->setValue(incomeYear());
    getkey8->setVisible(getNmark(u"4", 43, 1) != u"0");
    const bool premium = getNmark(u"7", 85, 1) != u"0";
    const insurance::PremiumSettings ps = insurance::PremiumSettings::read();
    // The start may be invalid; the end then takes today. With a valid start of 1 June and a work
    // date of 10 May, the end becomes 1 June, so that the period is not reversed.
    bpremium->setValue(ps.periodStart());
    // To today, but never before the period starts ([07] may lie ahead).
    epremium->setValue(ps.periodStart().isValid() && t < ps.periodStart() ? ps.periodStart() : t);
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o);
            w && (w == premiumLabel || w == bpremium || w == epremium || w->objectName() == u"premiumPeriodLabel"
                  || w->objectName() == u"premiumPeriodTo"))
            w->setVisible(premium);
}

bool PaytotWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Fills a box just when it is blank, so a value the clerk has typed survives another visit.
    // The event goes on to the base class afterwards.
    if (event->type() == QEvent::FocusIn) {
        if (watched == getkey2->Text1 && getkey2->value().trimmed().isEmpty())
            getkey2->setValue(today());
        else if (watched == getkey6->Text1 && getkey6->value().trimmed().isEmpty())
            getkey6->setValue(datetext::monthKey(today(), run().dateMode()));
        else if (watched == getkey8->Text1 && getkey8->value().trimmed().isEmpty())
            getkey8->setValue(incomeYear());
    }
    return StdForms::eventFilter(watched, event);
}

// 1 enables, 0 disables and a negative number leaves the button as it is: setButtons(-1, 1, -1,
// -1, -1) gives back the save button and nothing else.
void PaytotWindow::setButtons(int calc, int save, int clear, int exit, int del)
{
    const std::pair<ui::SCmdBtn *, int> states[] = {{calcbtn, calc}, {savebtn, save}, {clearbtn, clear},
                                                    {exitbtn, exit}, {delbtn, del}};
    for (const auto &[b, on] : states)
        if (on >= 0)
            b->setEnabled(on == 1);
}

// save() reads the pay date and month from these boxes again, so they must not change while
// records calculated for them are held. The department range and the instalment boxes stay open.
void PaytotWindow::lockInputs(bool locked)
{
    for (QWidget *w : {static_cast<QWidget *>(bdayno), static_cast<QWidget *>(edayno),
                       static_cast<QWidget *>(getkey2), static_cast<QWidget *>(getkey6)})
        w->setEnabled(!locked);
}

QString PaytotWindow::monthKey() const { return getkey6->value().trimmed().leftJustified(8, u' ', true); }

// what is the tail of the message, saying what cannot be done. The checks tell the clerk the
// reason themselves, so callers just return on false.
bool PaytotWindow::checkInputs(const char16_t *what)
{
    const QString w = QString::fromUtf16(what);
    if (getkey6->value().trimmed().isEmpty()) {
        say(QStringLiteral("W本期月份空白") + w);
        return false;
    }
    if (!datetext::parse(getkey2->value().trimmed(), run().dateMode()).isValid()) {
        say(QStringLiteral("W發薪日期空白") + w);
        return false;
    }
    return true;
}

// Shared by both kinds of run. An empty result means the reason has been shown already; the values
// in a full result have a month, a valid pay date and valid ends of the pay period.
std::optional<RunValues> PaytotWindow::startRun()
{
    setButtons(0, 1, 1, 1, 0);
    if (!checkInputs(u"不能計算"))
        return std::nullopt;
    RunValues rv = runValues();
    if (!rv.bdayno.isValid() || !rv.edayno.isValid()) {
        say(QStringLiteral("W計薪期間空白不能計算"));
        return std::nullopt;
    }
    return rv;
}

RunValues PaytotWindow::runValues() const
{
    RunValues r;
    r.runType = 1;
    r.bdayno = readDate(bdayno);
    r.edayno = readDate(edayno);
    r.bwkday = readDate(bwkday);
    r.ewkday = readDate(ewkday);
    r.bdeptno = pchoice_w1->xbeginno->text().trimmed();
    r.edeptno = pchoice_w1->xendno->text().trimmed();
    r.payday = datetext::parse(getkey2->value().trimmed(), run().dateMode());
    r.pmonth = monthKey();
    // With the flag off, lmonth and paytype keep the defaults of RunValues, so text left in the
    // hidden boxes cannot enter a run.
    if (getmark(240, 1) == u"1") {
        r.lmonth[0] = stextbox1->text().trimmed().leftJustified(8, u' ', true);
        r.lmonth[1] = stextbox2->text().trimmed().leftJustified(8, u' ', true);
        r.lmonth[2] = stextbox3->text().trimmed().leftJustified(8, u' ', true);
        r.paytype = opkey1->value();
    }
    r.today = today();
    r.taxyear = getkey8->value().trimmed();
    return r;
}

// The existing-month question; false (and the window back to idle) on No.
bool PaytotWindow::askExistingMonth()
{
    db::Database &db = session()->database();
    // Counts rows for the month whatever their department or instalment, so the question can come
    // up although the chosen departments have no pay yet.
    const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE pmonth = ?").arg(db::Database::quote(u"PAY")),
                            {getkey6->value().trimmed()});
    if (c && c->rowCount() && c->value(0).toInt() > 0
        && say(QStringLiteral("Y薪資管理檔,已有本期月份的薪資資料,是否繼續計算")) != button::Yes) {
        setButtons(1, 0, 0, 1, 1);
        return false;
    }
    return true;
}

void PaytotWindow::calculate()
{
    const std::optional<RunValues> start = startRun();
    if (!start)
        return;
    const RunValues &rv = *start;
    if (!askExistingMonth())
        return;
    // Locked after the last question, so a No leaves the inputs open for correction.
    lockInputs(true);
    db::Database &db = session()->database();
    const PaySettings settings = PaySettings::fromFlags();
    say(QStringLiteral("C處理中,請稍待 "));
    QString err;
    auto inputs = PayInputs::open(db, rv, settings, &err);
    if (!inputs) {
        // Set so that save() refuses until clearRun() resets it; startRun() has already enabled
        // the save button.
        m_stopped = true;
        say(QStringLiteral("W資料無法讀取:") + err);
        return;
    }
    script::ScriptHost host(run().installation().path(QStringLiteral("prg")));
    SitePayScripts scripts(host);
    PayEngine engine(*inputs, settings, rv, &scripts, &db);
    RunReport report = engine.run(m_records);
    m_kind = RunKind::Calculated;
    // A stopped run keeps what it computed on the pages, but cannot be saved.
    m_stopped = report.stopped && !m_records.empty();
    fillGrids();
    if (report.stopped) {
        say(report.message);
        return;
    }
    QString text = QStringLiteral("S計算完成");
    // Site programs that were refused do not stop the run; they are named in the closing message,
    // so the clerk knows the result was made without them.
    if (!scripts.refused().isEmpty())
        text += QStringLiteral("\n未執行的程式: ") + scripts.refused().join(QStringLiteral("; "));
    if (!report.notes.empty()) {
        text += QStringLiteral("\n");
        for (size_t n = 0; n < report.notes.size() && n < size_t(kShownNotes); ++n)
            text += u'\n' + report.notes[n].chinese;
        if (report.notes.size() > size_t(kShownNotes))
            text += QStringLiteral("\n…共 %1 筆").arg(report.notes.size());
    }
    say(text);
    stdpage1->setCurrentIndex(0);
    gridA->Grid1->setFocus();
}

void PaytotWindow::allowanceBatch()
{
    const std::optional<RunValues> start = startRun();
    if (!start)
        return;
    const RunValues &rv = *start;
    // The command is looked up at run time; when none is registered under this name, the clerk is
    // told the function is not available and the records stay as they are.
    const PayRunCommand command = PayRunCommands::find(QString::fromUtf16(kAllowanceBatch));
    if (!command) {
        ui::WindowRegistry::notAvailable(QStringLiteral("代入津貼扣項"));
        return;
    }
    if (!askExistingMonth())
        return;
    say(QStringLiteral("C處理中,請稍待 "));
    // Quantities and units typed into the grids are held by the line models until now; without
    // this step the command would work on the old figures.
    takeGridEdits();
    // The last member tells the command whether m_records holds a calculated run; it is false for
    // an empty list and for the records of an earlier allowance batch.
    PayRunContext ctx{session()->database(), rv, fgetkey1->value().trimmed(), m_records,
                      m_kind == RunKind::Calculated && !m_records.empty()};
    const PayRunCommandResult r = command(ctx);
    if (!r.ok) {
        // The run as it was: its inputs stay open while it holds nothing.
        msgbox(r.message, r.messageEn.isEmpty() ? r.message : r.messageEn);
        return;
    }
    lockInputs(true);
    m_kind = RunKind::AllowanceBatch;
    m_stopped = false;
    fillGrids();
    QString text = QStringLiteral("S計算完成"), english = QStringLiteral("SCalculation completed");
    if (!r.notes.isEmpty()) {
        text += QStringLiteral("\n\n下列津貼/扣項未代入:");
        english += QStringLiteral("\n\nLeft out of the document:");
        for (qsizetype n = 0; n < r.notes.size() && n < kShownNotes; ++n) {
            text += u'\n' + r.notes[n];
            english += u'\n' + r.notesEn.value(n, r.notes[n]);
        }
        if (r.notes.size() > kShownNotes) {
            text += QStringLiteral("\n…共 %1 筆").arg(r.notes.size());
            english += QStringLiteral("\n… %1 in all").arg(r.notes.size());
        }
    }
    msgbox(text, english);
    stdpage1->setCurrentIndex(0);
    gridA->Grid1->setFocus();
}

void PaytotWindow::save()
{
    if (m_stopped) {
        say(QStringLiteral("W計算未完成,不能存檔,請清除計算後重新計算"));
        return;
    }
    say(QStringLiteral("C存檔中,請稍待 "));
    // Save stays off after a success, which keeps a finished run from being saved twice. The paths
    // that fail or are cancelled turn it on again.
    setButtons(0, 0, 1, 1, 0);
    takeGridEdits();
    db::Database &db = session()->database();
    PayRunSave s;
    s.kind = m_kind;
    s.pmonth = monthKey();
    // The instalment the records were calculated for (its box stays editable).
    s.paytype = m_records.empty() ? 0 : m_records.at(0).paytype;
    s.payday = datetext::parse(getkey2->value().trimmed(), run().dateMode());
    s.taxyear = getkey8->value().trimmed();
    s.prefix = db::numberPrefix(getmark(362, 1));
    s.premium = insurance::PremiumSettings::read();
    s.premiumStart = readDate(bpremium);
    s.premiumEnd = readDate(epremium);
    s.beforeCommit = beforeCommit;
    QString err;
    auto existing = existingPay(db, m_records, s, &err);
    if (!existing) {
        say(QStringLiteral("S存檔不成功,請重存!\n") + err);
        setButtons(-1, 1, -1, -1, -1);
        return;
    }
    // Each pass asks about the current list and tries to save. Changed brings a new list and
    // another pass; the other outcomes return. If the new list is empty, the next pass saves
    // without a question.
    for (;;) {
        s.choice = ExistingChoice::None;
        if (!existing->empty()) {
            QStringList shown;
            // Lists at most ten employees with their pay numbers; with 14 found, ten lines and an
            // ellipsis follow the total of 14.
            for (size_t n = 0; n < existing->size() && n < 10; ++n)
                shown << (*existing)[n].salesno + u' ' + (*existing)[n].tradeno;
            if (existing->size() > 10)
                shown << QStringLiteral("…");
            const int answer = askKeepFirst(QStringLiteral("Z薪資管理檔,本期月份已有下列員工的薪資資料(共%1筆):\n").arg(existing->size())
                                   + shown.join(u'\n')
                                   + QStringLiteral("\n\n是:刪除原有資料後存檔\n否:已有資料的員工略過不存檔\n取消:不存檔"));
            if (answer == button::Yes)
                s.choice = ExistingChoice::Replace;
            else if (answer == button::No)
                s.choice = ExistingChoice::LeaveOut;
            else {
                setButtons(-1, 1, -1, -1, -1);
                return;
            }
        }
        // Tells savePayRun() which documents the clerk has been shown, so that it can answer
        // Changed when the stored ones differ.
        s.shown = numbersOf(*existing);
        const PayRunSaveResult r = savePayRun(db, m_records, s);
        switch (r.status) {
        case PayRunSaveResult::Status::Changed:
            *existing = r.existing;
            continue;
        case PayRunSaveResult::Status::Refused:
            say(r.message);
            setButtons(-1, 1, -1, -1, -1);
            return;
        case PayRunSaveResult::Status::Failed:
            say(r.message);
            setButtons(-1, 1, -1, -1, -1);
            return;
        case PayRunSaveResult::Status::Saved:
            fillGrids();
            say(QStringLiteral("S存檔完成"));
            return;
        }
    }
}

// Gives up the held records and reopens the inputs for another run. The records go before
// fillGrids(), which would otherwise show them again, and m_stopped goes with them because it
// describes that run.
void PaytotWindow::clearRun()
{
    setButtons(1, 0, 0, 1, 1);
    m_records.clear();
    m_stopped = false;
    m_kind = RunKind::Calculated;
    fillGrids();
    lockInputs(false);
}

void PaytotWindow::exitWindow()
{
    m_records.clear();
    fillGrids();
    release();
}

void PaytotWindow::deleteMonth()
{
    setButtons(1, 0, 1, 1, 0);
    if (!checkInputs(u"不能刪除"))
        return;
    // The pay-record delete right.
    if (rightsCheckOn()) {
        const QString r = rightsElement(run(), 6, 10);
        // The right to delete is the fifth character, index 4: "11111" passes, "11110" does not,
        // and a string shorter than five is refused before at(4) could read past its end.
        if (r.size() < 5 || r.at(4) != u'1') {
            say(QStringLiteral("S 使用權限不足,不可使用此功能"));
            return;
        }
    }
    db::Database &db = session()->database();
    const QString month = getkey6->value().trimmed();
    const QDate payday = datetext::parse(getkey2->value().trimmed(), run().dateMode());
    QString err;
    // A negative count means the read failed and 0 that there is nothing to delete, so both end
    // the job before the clerk is asked.
    const int n = countPayMonth(db, month, payday, &err);
    if (n < 0) {
        say(QStringLiteral("S資料刪除不成功!"));
        return;
    }
    if (n == 0) {
        say(QStringLiteral("S 此月份無薪資資料,無法刪除"));
        return;
    }
    if (askKeepFirst(QStringLiteral("Y確定刪除[%1]的所有薪資資料").arg(month)) != button::Yes)
        return;
    const int deleted = deletePayMonth(db, month, payday, &err);
    if (deleted < 0) {
        say(QStringLiteral("S資料刪除不成功!"));
        return;
    }
    // Written once the delete has not failed, with the month, the pay date and the number
    // deletePayMonth() returned.
    db::insertlog(db, db::LogContext::fromRun(run()), windowTitle(), month, QStringLiteral("刪除發薪"), {},
                  QStringLiteral("%1 %2 %3").arg(month, datetext::dtos(payday)).arg(deleted), QStringLiteral("PAY"));
    // Zero is tested again because the count was taken before the question; the rows may have gone
    // while it was open.
    if (deleted == 0)
        say(QStringLiteral("S 此月份無薪資資料,無法刪除"));
    else
        say(QStringLiteral("S資料已刪除"));
}

void PaytotWindow::shortcut(const QString &window, int pad, int row)
{
    // As the menu tests them: a loaded rights string must begin with "1".
    if (getmark(40, 1) == u"1") {
        if (!rightsElement(run(), pad, row).startsWith(u'1')) {
            say(QStringLiteral("S 使用權限不足,不可使用此功能"));
            return;
        }
    }
    ui::WindowRegistry::instance().open(window, pad, row);
}

void PaytotWindow::fillGrids()
{
    // The name lists stay empty when there are no records or no session, which spares two table
    // reads when clearing or closing.
    QHash<QString, QString> names, items;
    if (!m_records.empty() && session()) {
        db::Database &db = session()->database();
        names = db::codeNames(db, QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesname"));
        items = db::codeNames(db, QStringLiteral("SITEM"), QStringLiteral("sitemno"), QStringLiteral("itemname"), true);
    }
    m_linesA.reset(names, items);
    // The second reset is the last use of the lists, so they can be moved here; moving them into
    // the first would leave m_linesB without names.
    m_linesB.reset(std::move(names), std::move(items));
    gridA->setRows(&m_linesA);
    gridB->setRows(&m_linesB);
}

void PaytotWindow::takeGridEdits()
{
    struct Edit {
        bool addition;
        size_t line;
        Decimal tradeqty;
        QString unit;
    };
    // Grouped by record so that each changed record is copied, edited and stored once, however
    // many of its lines were touched on either page.
    std::map<size_t, std::vector<Edit>> edits;   // by record
    for (auto [lines, additions] : {std::pair{&m_linesA, true}, std::pair{&m_linesB, false}})
        for (const PayLineRows::Edit &e : lines->edits())
            edits[e.record].push_back({additions, e.line, Decimal::fromVariant(e.tradeqty), e.unit.toString()});
    bool changed = false;
    for (const auto &[r, list] : edits) {
        // Works on a copy; set() stores it only if a line really differs, so an edit typed back to
        // the old value changes nothing.
        PayRecord rec = m_records.at(r);
        bool recordChanged = false;
        for (const Edit &e : list) {
            auto &lines = e.addition ? rec.additions : rec.deductions;
            // A line index past the end of the record's lines is dropped instead of reaching
            // lines[e.line].
            if (e.line >= lines.size())
                continue;
            PayRecordLine &x = lines[e.line];
            // Compares the stored form and not just the value: the same quantity with another
            // scale counts as a change, and so do an empty unit in place of a null one and a
            // quantity that became invalid.
            if (x.tradeqty.units() != e.tradeqty.units() || x.tradeqty.scale() != e.tradeqty.scale()
                || x.tradeqty.isValid() != e.tradeqty.isValid() || x.unit.isNull() != e.unit.isNull() || x.unit != e.unit) {
                x.tradeqty = e.tradeqty;
                x.unit = e.unit;
                recordChanged = true;
            }
        }
        if (recordChanged) {
            m_records.set(r, rec);
            changed = true;
        }
    }
    // Both pages are told after the last record is stored, so neither redraws from a half-updated
    // set.
    if (changed)
        for (PayLineRows *lines : {&m_linesA, &m_linesB})
            lines->recordsChanged();
}

void registerPaytotWindow()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("paytot"), [](const ui::OpenRequest &) {
        return new PaytotWindow;
    });
}

} // namespace qevra::payroll
