/*
 * Runs the entry window for one pay record: a header row with two sets of lines, additions and
 * deductions, edited through boxes, two grids and a set of pages. The constructor reads the
 * settings, builds the widgets and connects them; dataOpened() then attaches the grids, fills the
 * lookups and loads the first record. Most handlers take one path: store the boxes into the header
 * row, let payedit or the recalculation change the cursors, then load the boxes again. Combos,
 * check boxes and memos are outside the binder, so showExtras() fills them, and their own signals
 * or storeExtras() write them back.
 */
#include "payroll/paywindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/paidlines.h"
#include "database/session.h"
#include "insurance/bonuswindows.h"
#include "insurance/premiumrules.h"
#include "insurance/premiumsettings.h"
#include "payroll/payedit.h"
#include "payroll/payrecalc.h"
#include "payroll/payscripts.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/modalrows.h"
#include "ui/keyboxes.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qevra::payroll {

namespace {

QDate today() { return run().workDate(); }
bool taiwanDates() { return getmark(31, 1) == u"0"; }
// Any value other than 1 turns numbering on. Both the counter in paySpec() and the state of the
// key box after a save depend on this answer.
bool serialNumbers() { return getmark(363, 1) != u"1"; }
using payedit::num;

// Grid columns (1-based) of pages 2 and 3.
enum LineCol { CCode = 1, CName, CUnitPrice, CQty, CUnit, CAmount, CRemark };

// Called as the base class argument in the constructor, before any member of PayWindow exists, so
// it may use settings and free functions but no window state.
ui::MaintenanceSpec paySpec()
{
    ui::MaintenanceSpec s;
    s.name = u"pay"_s;
    s.titleZh = u"發薪資料建立系統"_s;
    s.titleEn = u"Pay records"_s;
    // The order of the two line views matters: additions() reads item 0 and deductions() item 1.
    s.records = {u"pay_v"_s, u"tradeno"_s, {u"payitema_v"_s, u"payitemb_v"_s}, true, true, {}};
    s.records.pkeyed = true;
    s.keyCaption = u"序        號"_s;
    s.keyPicker = u"seekpay"_s;
    s.keyTable = u"PAY"_s;
    s.keyOrder = u"payn"_s;
    s.printWindow = u"ppay"_s;
    s.labelWidth = 9;
    s.width = 128;
    s.height = 44;
    // With numbering off the counter keeps its defaults, and no field, prefix or floor is given to
    // it.
    if (serialNumbers()) {
        s.counter.field = u"payseqno"_s;
        s.counter.prefix = db::numberPrefix(getmark(362, 1));
        s.counter.gapless = [] { return true; };
        s.counter.floorTable = u"PAY"_s;
        s.counter.floorField = u"tradeno"_s;
    }
    return s;
}

const char16_t *const kIncomeTypes[] = {u"62", u"63", u"65", u"66", u"67", u"68"};

} // namespace

// The point counts towards the width: 14 with 2 decimals gives eleven nines, a point and two
// nines. With no decimals all places are nines, and the max() keeps the count from going negative
// when the decimals fill the width.
QString payMask(int width, int decimals)
{
    if (decimals <= 0)
        return QString(width, u'9');
    return QString(std::max(0, width - decimals - 1), u'9') + u'.' + QString(decimals, u'9');
}

PayWindow::PayWindow(QWidget *parent) : MaintenanceWindow(paySpec(), parent)
{
    // The decimals are read before any widget is built, since the masks, m_places and later the
    // grid columns are all made from them.
    m_qtyDecimals = insurance::decimalsSetting(getmark(264, 1));
    m_priceDecimals = insurance::decimalsSetting(getmark(265, 1));
    m_amountDecimals = insurance::decimalsSetting(getmark(266, 1));
    m_dayDecimals = insurance::decimalsSetting(getmark(273, 1));
    m_noteDecimals = insurance::decimalsSetting(getNmark(u"3", 3, 1));
    // The decimals and the masks made from them are published under fixed names, so code that
    // looks them up by name depends on this spelling.
    for (auto [name, value] : {std::pair{u"cQtydec", m_qtyDecimals}, std::pair{u"cPridec", m_priceDecimals},
                               std::pair{u"cAmodec", m_amountDecimals}, std::pair{u"cDaydec", m_dayDecimals},
                               std::pair{u"cRemdec", m_noteDecimals}})
        run().setPublic(QString::fromUtf16(name), QString::number(value));
    run().setPublic(u"cDaypic"_s, payMask(10, m_dayDecimals));
    run().setPublic(u"cQtypic"_s, payMask(13, m_qtyDecimals));
    run().setPublic(u"cPripic"_s, payMask(14, m_priceDecimals));
    run().setPublic(u"cAmopic"_s, payMask(14, m_amountDecimals));
    run().setPublic(u"cRempic"_s, payMask(14, m_noteDecimals));
    run().setPublic(u"cTradeno"_s, QString(10, u' '));
    run().setPublic(u"dTradedate"_s, QDate());
    // The two switches read their digit differently: the hold page is on for anything but 0, the
    // premium panel only for 1. Both must be known before the pages are built below.
    m_holdPage = getNmark(u"3", 5, 1) != u"0";
    m_premium = getNmark(u"7", 85, 1) == u"1";

    // m_places tells showMasked() how many decimals a field is shown with. A field that is not
    // entered here keeps the text the binder gave it.
    for (const char16_t *f : {u"awkday", u"bwkday", u"cwkday", u"dwkday", u"ewkday", u"fwkday", u"dayoff", u"sday",
                              u"eday", u"dday", u"hday", u"fday", u"spday", u"maday", u"pday", u"dother1", u"dother2",
                              u"ud1day", u"ud2day", u"ud3day", u"ud4day", u"ud5day", u"ud6day"})
        m_places.insert(QString::fromUtf16(f), m_dayDecimals);
    for (int i = 1; i <= 10; ++i)
        m_places.insert(QStringLiteral("pnote%1").arg(i), m_noteDecimals);
    for (const char16_t *f : {u"amounta", u"amountb", u"amount", u"tax", u"tamount", u"bbonus", u"nbonus", u"tnbonus",
                              u"totbonus", u"insuamo", u"baddhifee", u"addhifee", u"bassamo"})
        m_places.insert(QString::fromUtf16(f), m_amountDecimals);

    // Each dialog is held as a callable that answers with a text, parsed by recalculate() or
    // copyRecord(). There an unset callable counts as an empty answer.
    periodDialog = [this] { return ui::WindowRegistry::instance().openModal(u"getdate"_s, {}, Scmdbtn1); };
    copyDialog = [this] { return ui::WindowRegistry::instance().openModal(u"copypay"_s, {}, copybtn); };

    fgetkey1->Label1->setFixedWidth(cellX(9));
    auto button = [this](const char *name, const QString &caption, double top, double left, double width) {
        auto *b = new ui::SCmdBtn(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, top, left, width, 1.7);
        return b;
    };
    // These boxes are read-only and disabled because their text is looked up: showExtras() fills
    // them from the header row and the department list.
    auto display = [this](const char *name, double top, double left, double width) {
        auto *l = new QLineEdit(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setReadOnly(true);
        l->setEnabled(false);
        place(l, top, left, width, 1.6);
        return l;
    };
    auto label = [this](const QString &text, double top, double left, double width) {
        auto *l = new ui::SLabel(text, this);
        place(l, top, left, width, 1.6);
        return l;
    };

    // Row 1: employee.
    fgetkey2 = addCode(u"員工代號"_s, u"salesno"_s, u"seeksales"_s, u"SALES"_s, 5, 40, 28);
    querybtn = button("scmdbtn2", u"..."_s, 5, 68.5, 4);
    label(u"員工名稱"_s, 5, 74, 9);
    salesname = display("salesname", 5, 83, 30);
    ui::setShownField(salesname, u"SALES", u"salesname");
    Scmdbtn1 = button("Scmdbtn1", u"計算"_s, 5, 115, 11);
    // Row 2: pay date, department.
    tradedate = addField(u"發薪日期"_s, u"tradedate"_s, 7, 1, 28);
    calendarbtn = button("scmdbtn6", u"曆"_s, 7, 29.5, 4);
    calendarbtn->setToolTip(u"萬年曆"_s);
    label(u"部門代號"_s, 7, 40, 9);
    combo1 = new ui::Combo(this);
    combo1->setObjectName(u"combo1"_s);
    place(combo1, 7, 49, 19, 1.6);
    label(u"部門名稱"_s, 7, 74, 9);
    deptname = display("deptname", 7, 83, 30);
    ui::setShownField(deptname, u"DEPT", u"deptname");
    copybtn = button("copybtn", u"覆製(&Q)"_s, 7, 115, 11);
    copybtn->setToolTip(u"按此鍵可複製員工前幾月的[發薪]資料"_s);
    // Row 3: month, instalments, income year.
    pmonth = addField(u"本期月份"_s, u"pmonth"_s, 9, 1, 22);
    auto *paytypeLabel = label(u"薪資期別"_s, 9, 24, 8);
    paytype = new ui::OpKey(this);
    paytype->setObjectName(u"opkey1"_s);
    paytype->setCaptions({u"上期"_s, u"下期"_s});
    place(paytype, 9, 32, 16, 1.6);
    auto *lmonthLabel = label(u"上期月份"_s, 9, 49, 8);
    for (int i = 0; i < 3; ++i) {
        lmonth[size_t(i)] = addField(QString(), QStringLiteral("lmonth%1").arg(i + 1), 9, 57 + 11 * i, 11);
        // The three month boxes share the one label on their left, so their own labels take no
        // room.
        lmonth[size_t(i)]->Label1->setFixedWidth(0);
    }
    taxyear = addField(u"所得年度"_s, u"taxyear"_s, 9, 91, 16);
    pttmark = new ui::ChkBox(this);
    pttmark->setObjectName(u"pttmark"_s);
    pttmark->setText(u"兼職"_s);
    place(pttmark, 9, 108, 7, 1.6);
    paymark = new ui::ChkBox(this);
    paymark->setObjectName(u"paymark"_s);
    paymark->setText(u"暫不付款"_s);
    place(paymark, 9, 115, 11, 1.6);
    // Row 4: totals.
    amounta = addField(u"加項小計"_s, u"amounta"_s, 11, 1, 24);
    amountb = addField(u"減項小計"_s, u"amountb"_s, 11, 26, 24);
    amount = addField(u"應付金額"_s, u"amount"_s, 11, 51, 24);
    tax = addField(u"應課稅額"_s, u"tax"_s, 11, 76, 24);
    tamount = addField(u"實發金額"_s, u"tamount"_s, 11, 101, 25);
    taxamt = addField(u"應稅總額"_s, u"taxamt"_s, 11, 101, 25);
    taxamt->hide();
    taxbtn = button("taxbtn", u"稅額"_s, 11, 120, 6);
    taxbtn->hide();

    // The widgets are built whatever the setting says and only hidden, because showExtras() and
    // the mode handler use paytype without testing for it.
    const bool instalments = getmark(240, 1) != u"0";
    for (QWidget *w : {static_cast<QWidget *>(paytypeLabel), static_cast<QWidget *>(paytype),
                       static_cast<QWidget *>(lmonthLabel), static_cast<QWidget *>(lmonth[0]),
                       static_cast<QWidget *>(lmonth[1]), static_cast<QWidget *>(lmonth[2])})
        w->setVisible(instalments);
    taxyear->setVisible(getNmark(u"4", 43, 1) != u"0");
    paymark->setVisible(m_holdPage);

    // Pages.
    stdpage1 = new ui::StdPage(this);
    stdpage1->setObjectName(u"stdpage1"_s);
    place(stdpage1, 13.5, 1, spec().width - 2, spec().height - 14.5);
    stdpage1->setTabText(0, u"出勤狀況"_s);
    stdpage1->setTabText(1, u"加項明細"_s);
    // page() counts from 1 while setTabText() and removeTab() count from 0, so page(1) is the tab
    // with index 0.
    buildAttendancePage(stdpage1->page(1));
    grida = linesPage(stdpage1->page(2), true);
    stdpage1->addPage(u"減項明細"_s);
    gridb = linesPage(stdpage1->page(3), false);
    stdpage1->addPage(m_premium ? u"補充保費"_s : u"備　　註"_s);
    buildPremiumPage(stdpage1->page(4));
    // pmemo and the pdate box are made only on this page, which is why other methods test them for
    // null before use.
    if (m_holdPage) {
        stdpage1->addPage(u"暫不付明細"_s);
        buildHoldPage(stdpage1->page(5));
    }
    // Drops the tabs that StdPage holds beyond the ones filled here, leaving five with the hold
    // page and four without. Removing from the end leaves the positions of the kept tabs as they
    // are.
    while (stdpage1->count() > (m_holdPage ? 5 : 4))
        stdpage1->removeTab(stdpage1->count() - 1);

    cmdmenu1->prnbtn->setEnabled(m_holdPage);
    cmdmenu1->prnbtn->installEventFilter(this);   // kept off without the hold page
    Scmdbtn1->setEnabled(false);
    // Modes 1 and 3 are the ones in which the record can be typed into. The widgets outside the
    // binder have to be switched here one by one.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        Scmdbtn1->setEnabled(entry);
        // Mode 1 leaves the key box as it is; any other mode enables it again, which also undoes
        // the disabling that save() may have done.
        if (mode != 1)
            fgetkey1->setEnabled(true);
        combo1->setEnabled(entry);
        paytype->setEnabled(entry);
        pttmark->setEnabled(entry);
        paymark->setEnabled(entry);
        addfmt->setEnabled(entry);
        rem->setReadOnly(!entry);
        if (pmemo)
            pmemo->setReadOnly(!entry);
        // These four hold worked-out amounts and stay closed to typing even during entry. The tax
        // box is left out on purpose of this list, since a typed tax is taken over by taxLeft().
        for (ui::GetKey *g : {amounta, amountb, amount, tamount})
            g->Text1->setReadOnly(true);
        if (!m_holdPage)
            cmdmenu1->prnbtn->setEnabled(false);
    });
    connect(this, &StdForms::refreshed, this, &PayWindow::showExtras);
    connect(Scmdbtn1, &QPushButton::clicked, this, &PayWindow::recalculate);
    connect(copybtn, &QPushButton::clicked, this, &PayWindow::copyRecord);
    connect(querybtn, &QPushButton::clicked, this, &PayWindow::employeeQuery);
    connect(calendarbtn, &QPushButton::clicked, this, &PayWindow::calendarClick);
    connect(taxbtn, &QPushButton::clicked, this, &PayWindow::recomputeTax);
    connect(premiumbtn, &QPushButton::clicked, this, &PayWindow::computePremium);
    connect(fgetkey2->Text1, &QLineEdit::editingFinished, this, &PayWindow::employeeLeft);
    connect(tax->Text1, &QLineEdit::editingFinished, this, &PayWindow::taxLeft);
    // activated comes only from a choice by the user, not from setCurrentIndex(). The row gets the
    // bare code held as item data, and showExtras() then brings the department name into line.
    connect(combo1, &QComboBox::activated, this, [this] {
        if (db::Cursor *m = header(); m && entryAllowed() && !m->eof()) {
            m->setValue(u"deptno", combo1->currentData().toString());
            showExtras();
        }
    });
    // The instalment is stored as a number counted from 1; 0 in the row means that neither option
    // is chosen, a case showExtras() handles apart.
    connect(paytype, &ui::OpKey::valueChanged, this, [this](int v) {
        if (db::Cursor *m = header(); m && entryAllowed() && !m->eof())
            m->setValue(u"paytype", QVariant::fromValue(Decimal(v)));
    });
    // toggled also fires when code sets the box, so showExtras() blocks these signals while it
    // fills them. Without that, showing a record during entry would write to its row.
    for (ui::ChkBox *c : {pttmark, paymark})
        connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
            if (db::Cursor *m = header(); m && entryAllowed() && !m->eof())
                m->setValue(c == pttmark ? u"pttmark" : u"paymark", on ? 1 : 0);
        });
    connect(addfmt, &QComboBox::activated, this, [this] {
        if (db::Cursor *m = header(); m && entryAllowed() && !m->eof())
            m->setValue(u"addfmt", addfmt->currentData().toString());
    });
    // The two grid tabs refresh just their own grid; going to any other tab refreshes the whole
    // window.
    connect(stdpage1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            grida->refresh();
        else if (index == 2)
            gridb->refresh();
        else
            refresh();
    });
    // The filter lets eventFilter() put a default into these boxes when they get the focus while
    // empty.
    for (ui::GetKey *g : {tradedate, pmonth, taxyear})
        g->Text1->installEventFilter(this);
    // Income is the year it is paid in: the income year follows a pay date typed.
    connect(tradedate->Text1, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing only, so code that sets the pay date must set the income
        // year itself, as calendarClick() and eventFilter() do. A half-typed date does not parse
        // and leaves the year alone.
        if (const QDate d = typedPayDate(); d.isValid() && entryAllowed())
            taxyear->setValue(payedit::incomeYear(d, today(), taiwanDates()));
    });
    if (ui::GetKey *pdate = boxes.value(u"pdate"_s))
        pdate->Text1->installEventFilter(this);
}

// Makes a box bound to a header field and enters it in boxes under the field's name, which is how
// dataOpened(), showMasked() and the premium handlers find it. A field used twice would leave only
// the later box in that table.
ui::GetKey *PayWindow::pageField(QWidget *page, const QString &caption, const QString &field, double labelWidth)
{
    auto *box = new ui::GetKey(page);
    box->setObjectName(u"getkey_"_s + field);
    box->setCaption(caption);
    box->Label1->setFixedWidth(cellX(labelWidth));
    binder()->bind(box->Text1, field);
    boxes.insert(field, box);
    return box;
}

void PayWindow::buildAttendancePage(QWidget *page)
{
    auto *lay = new QGridLayout(page);
    auto group = [&](const QString &caption, int row, int col, int rowSpan = 1) {
        auto *g = new QGroupBox(caption, page);
        lay->addWidget(g, row, col, rowSpan, 1);
        auto *gl = new QVBoxLayout(g);
        gl->setSpacing(2);
        return gl;
    };
    auto add = [&](QVBoxLayout *gl, const QString &caption, const QString &field, const QString &unit = {}) {
        auto *line = new QWidget(page);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        ui::GetKey *b = pageField(line, caption, field);
        row->addWidget(b, 1);
        if (!unit.isEmpty())
            row->addWidget(new ui::SLabel(unit, line));
        gl->addWidget(line);
        // Keeps the whole line, not just the box, so that dataOpened() can hide a leave type
        // together with its unit label.
        captions.insert(field, line);
        return b;
    };
    QVBoxLayout *days = group(u"出勤天數合計"_s, 0, 0, 2);
    for (auto [c, f] : {std::pair{u"A班", u"awkday"}, std::pair{u"B班", u"bwkday"}, std::pair{u"C班", u"cwkday"},
                        std::pair{u"D班", u"dwkday"}, std::pair{u"E班", u"ewkday"}, std::pair{u"F班", u"fwkday"},
                        std::pair{u"公休天數", u"dayoff"}})
        add(days, QString::fromUtf16(c), QString::fromUtf16(f));
    QVBoxLayout *ot = group(u"平時加班時數合計"_s, 0, 1);
    for (auto [c, f] : {std::pair{u"第一類加班", u"ot1h"}, std::pair{u"第二類加班", u"ot2h"},
                        std::pair{u"第三類加班", u"ot3h"}, std::pair{u"假 日 加 班", u"ot4h"}})
        add(ot, QString::fromUtf16(c), QString::fromUtf16(f));
    QVBoxLayout *late = group(u"遲到早退合計"_s, 1, 1);
    add(late, u"遲到"_s, u"latert"_s, u"次"_s);
    add(late, u"早退"_s, u"earlyt"_s, u"次"_s);
    QVBoxLayout *leave = group(u"請假天數數合計"_s, 0, 2, 2);
    for (auto [c, f] : {std::pair{u"病  假", u"sday"}, std::pair{u"事  假", u"eday"}, std::pair{u"喪  假", u"dday"},
                        std::pair{u"公傷假", u"hday"}, std::pair{u"公  假", u"fday"}, std::pair{u"特休假", u"spday"},
                        std::pair{u"婚  假", u"maday"}, std::pair{u"產  假", u"pday"}})
        add(leave, QString::fromUtf16(c), QString::fromUtf16(f), u"天"_s);
    add(leave, u"其他1"_s, u"dother1"_s, u"天"_s);
    add(leave, u"其他2"_s, u"dother2"_s, u"天"_s);
    QVBoxLayout *notes = group(u"註計計算合計"_s, 0, 3, 2);
    for (int i = 1; i <= 10; ++i)
        add(notes, QStringLiteral("註記 %1").arg(i), QStringLiteral("pnote%1").arg(i));
    moreBtn = new ui::SCmdBtn(u"More"_s, page);
    moreBtn->setObjectName(u"Scmdbtn3"_s);
    notes->addWidget(moreBtn);
    // The current mode goes along as the window's argument, read at the time of the click.
    connect(moreBtn, &QPushButton::clicked, this,
            [this] { ui::WindowRegistry::instance().openModal(u"getpnote"_s, {pcondflag()}, moreBtn); });
    QVBoxLayout *ud = group(u"自訂假合計"_s, 0, 4, 2);
    for (int i = 1; i <= 6; ++i)
        add(ud, QStringLiteral("自訂假 %1").arg(i), QStringLiteral("ud%1day").arg(i), u"天"_s);
    ud->addStretch();
}

// Builds the grid of one side; its data source and columns come later, in dataOpened(). The
// addition flag is captured here and tells lineLeft() which cursor and which side total the cell
// belongs to.
ui::XBrowse *PayWindow::linesPage(QWidget *page, bool addition)
{
    auto *lay = new QVBoxLayout(page);
    auto *grid = new ui::XBrowse(page);
    grid->setObjectName(u"Xbrowse1"_s);
    grid->pbrowmark = u"1011111"_s;
    lay->addWidget(grid, 1);
    connect(grid, &ui::XBrowse::cellLeft, this, [this, addition](int r, int c) { lineLeft(addition, r, c); });
    // Only the item code is checked; a value in any other column passes. Columns count from 1
    // here, as in LineCol.
    grid->cellValid = [this](int, int column, const QVariant &value) {
        return column != CCode || itemCodeValid(value);
    };
    return grid;
}

void PayWindow::buildPremiumPage(QWidget *page)
{
    auto *lay = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *remCaption = new ui::SLabel(u"備  註  說  明"_s, page);
    left->addWidget(remCaption);
    rem = new ui::TextGet(page);
    rem->setObjectName(u"rem"_s);
    rem->props.penablephrase = true;
    left->addWidget(rem, 1);
    lay->addLayout(left, m_premium ? 1 : 3);

    premiumPanel = new QWidget(page);
    auto *pl = new QVBoxLayout(premiumPanel);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new ui::SLabel(u"所得類別"_s, premiumPanel));
    addfmt = new ui::Combo(premiumPanel);
    addfmt->setObjectName(u"addfmt"_s);
    // The blank entry comes first so that index 0 can stand for no type, or for a code that is not
    // in the list.
    addfmt->addItem(QString(), QString());
    for (const insurance::IncomeTypeName &t : insurance::incomeTypes())
        addfmt->addItem(QString::fromUtf16(t.code) + u"  "_s + QString::fromUtf16(t.name), QString::fromUtf16(t.code));
    typeRow->addWidget(addfmt, 1);
    pl->addLayout(typeRow);
    auto *bonus = new QGroupBox(u"員工獎金補充保費"_s, premiumPanel);
    auto *bl = new QGridLayout(bonus);
    const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"上期獎金累計", u"bbonus"}, {u"本期已累計額", u"nbonus"}, {u"本次獎金合計", u"tnbonus"},
        {u"累計獎金金額", u"totbonus"}, {u"本期投保金額", u"insuamo"}, {u"補充保費費基", u"baddhifee"},
        {u"補充保費金額", u"addhifee"}, {u"獎金計算止日", u"benddate"}};
    // One sign per field, in the same order, with null for none. Read downwards they spell the sum
    // bbonus + nbonus + tnbonus = totbonus. A field added above needs an entry here too, as the
    // loop runs over the fields.
    const char16_t *signs[] = {u"+", u"+", u"＝", nullptr, nullptr, nullptr, nullptr, nullptr};
    int row = 0;
    for (size_t i = 0; i < std::size(fields); ++i) {
        ui::GetKey *b = pageField(bonus, QString::fromUtf16(fields[i].first), QString::fromUtf16(fields[i].second), 14);
        bl->addWidget(b, row, 0);
        if (signs[i])
            bl->addWidget(new ui::SLabel(QString::fromUtf16(signs[i]), bonus), row, 1);
        ++row;
    }
    boxes.value(u"benddate"_s)->props().penablecalendar = true;
    pl->addWidget(bonus);
    auto *employer = new QGroupBox(u"顧主發薪"_s, premiumPanel);
    auto *el = new QHBoxLayout(employer);
    el->addWidget(pageField(employer, u"應計入額"_s, u"bassamo"_s, 14), 1);
    premiumbtn = new ui::SCmdBtn(u"補充保費計算"_s, employer);
    premiumbtn->setObjectName(u"Scmdbtn12"_s);
    el->addWidget(premiumbtn);
    pl->addWidget(employer);
    pl->addStretch();
    lay->addWidget(premiumPanel, 1);
    // The panel is built in every case and only hidden, so addfmt and the premium boxes exist even
    // when the setting is off and need no null tests.
    premiumPanel->setVisible(m_premium);
    remCaption->setVisible(m_premium);
    // Tells premiumBoxLeft() which kind of figure was changed. The three bonus parts share one
    // kind, while the insured amount, the total and the base each have their own.
    const std::pair<const char16_t *, payedit::PremiumBoxLeft> left_[] = {
        {u"bbonus", payedit::PremiumBoxLeft::Bonus},      {u"nbonus", payedit::PremiumBoxLeft::Bonus},
        {u"tnbonus", payedit::PremiumBoxLeft::Bonus},     {u"insuamo", payedit::PremiumBoxLeft::Insured},
        {u"totbonus", payedit::PremiumBoxLeft::Total},    {u"baddhifee", payedit::PremiumBoxLeft::Base}};
    for (auto [field, kind] : left_)
        connect(boxes.value(QString::fromUtf16(field))->Text1, &QLineEdit::editingFinished, this, [this, kind = kind] {
            db::Cursor *m = header();
            if (!m || !entryAllowed() || m->eof())
                return;
            // The typed figure must reach the row before payedit works on it, and the load
            // afterwards shows what was derived from it.
            binder()->store();
            payedit::premiumBoxLeft(*m, kind);
            binder()->load();
        });
}

void PayWindow::buildHoldPage(QWidget *page)
{
    auto *lay = new QGridLayout(page);
    lay->addWidget(pageField(page, u"申請單位"_s, u"pdtname"_s), 0, 0);
    ui::GetKey *pdate = pageField(page, u"申請日期"_s, u"pdate"_s);
    pdate->props().penablecalendar = true;
    lay->addWidget(pdate, 1, 0);
    lay->addWidget(pageField(page, u"申請項目"_s, u"pitname"_s), 2, 0);
    lay->addWidget(new ui::SLabel(u"原　　因"_s, page), 3, 0);
    pmemo = new ui::TextGet(page);
    pmemo->setObjectName(u"pmemo"_s);
    pmemo->props.penablephrase = true;
    lay->addWidget(pmemo, 4, 0);
    ui::GetKey *opendate = pageField(page, u"解除日期"_s, u"opendate"_s);
    opendate->props().penablecalendar = true;
    lay->addWidget(opendate, 5, 0);
    lay->setRowStretch(6, 1);
    lay->setColumnStretch(0, 3);
    lay->setColumnStretch(1, 2);
}

// Null while no records are open, as are the two line cursors below, so the handlers test before
// they use them.
db::Cursor *PayWindow::header() const { return records() ? records()->main() : nullptr; }
db::Cursor *PayWindow::additions() const { return records() ? records()->item(0) : nullptr; }
db::Cursor *PayWindow::deductions() const { return records() ? records()->item(1) : nullptr; }

void PayWindow::dataOpened()
{
    db::Database &db = records()->database();
    // The lines completed and the totals worked out inside the save, from the
    // slip as stored (lines another station added or deleted meanwhile).
    records()->mergeStored = true;
    // Runs inside the save's transaction and works on the cursors as they stand at that moment, so
    // totals shown earlier on the screen are not relied on. It returns true in every case and so
    // never refuses the save itself.
    records()->prepareInTransaction = [this] {
        payedit::completeForSave(records()->database(), *header(), *additions(), *deductions());
        return true;
    };
    // Emptied first because this fills them again at each opening. If the query gives no result
    // both stay empty, and itemCodeValid() then accepts only a blank code.
    m_items.clear();
    m_itemNames.clear();
    if (const auto c = db.query(u"SELECT sitemno, itemname FROM \"SITEM\""_s))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_items.insert(v[0].toString().trimmed());
            m_itemNames.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
        }
    // The order must match LineCol, whose values are used below, less 1, as indexes into this list
    // and into the model.
    QList<ui::GridColumn> columns{{u"sitemno"_s, u"科目代號"_s}, {u"itemname"_s, u"名                稱"_s},
                                  {u"saleprice"_s, u"單位金額"_s}, {u"tradeqty"_s, u"數    量"_s},
                                  {u"unit"_s, u"單位"_s},          {u"price"_s, u"金    額"_s},
                                  {u"remark"_s, u"備      註"_s}};
    for (auto [grid, alias, picker] : {std::tuple{grida, u"payitema_v", u"seeksitema"}, std::tuple{gridb, u"payitemb_v", u"seeksitemb"}}) {
        if (grid == gridb)
            columns[CRemark - 1].heading = u"備    註"_s;
        grid->setSource(session(), QString::fromUtf16(alias), columns);
        ui::CellEditor item;
        item.kind = ui::CellEditor::Kind::Key;
        item.pshowform = QString::fromUtf16(picker);
        item.pshowselect = u"SITEM"_s;
        item.pshowkey = u"sitemno"_s;
        grid->setCellEditor(CCode, item);
        // The name is drawn from the code in the same row through m_itemNames and is not read from
        // the line's own data. A newly typed code therefore shows its name when the row is
        // painted, with nothing stored.
        grid->Grid1->setItemDelegateForColumn(CName - 1, new ui::TextDelegate(grid->Grid1, [this](const QModelIndex &i) {
            return m_itemNames.value(i.siblingAtColumn(CCode - 1).data().toString().trimmed());
        }));
        grid->model()->setDecimals(CUnitPrice - 1, m_priceDecimals);
        grid->model()->setDecimals(CQty - 1, m_qtyDecimals);
        grid->Grid1->verticalHeader()->setDefaultSectionSize(22);
        grid->Grid1->setColumnWidth(CName - 1, cellX(22));
        grid->Grid1->setColumnWidth(CRemark - 1, cellX(30));
    }

    // Captions from the settings, fixed for this opening.
    auto itemName = [&](const QString &code, const QString &fallback) {
        // Cuts the item name to ten characters; an unknown code or a blank name gives the fallback
        // caption.
        const QString name = m_itemNames.value(code.trimmed()).left(10).trimmed();
        return name.isEmpty() ? fallback : name;
    };
    boxes.value(u"latert"_s)->setCaption(itemName(getmark(314, 3), u"遲到"_s));
    boxes.value(u"earlyt"_s)->setCaption(itemName(getmark(317, 3), u"早退"_s));
    const QString other1 = getmark(275, 6).trimmed(), other2 = getmark(281, 6).trimmed();
    boxes.value(u"dother1"_s)->setCaption(other1.isEmpty() ? u"其他1"_s : other1);
    boxes.value(u"dother2"_s)->setCaption(other2.isEmpty() ? u"其他2"_s : other2);
    for (int n = 1; n <= 6; ++n) {
        // Each leave type takes seven places, a name of six and a switch of one: n = 1 reads the
        // name at 1 and the switch at 7, n = 6 at 36 and 42. It is shown only with the switch at 1
        // and a name that is neither blank nor 000000.
        const QString name = getNmark(u"4", 7 * n - 6, 6).trimmed();
        const bool shown = getNmark(u"4", 7 * n, 1) == u"1" && !name.isEmpty() && name != u"000000";
        QWidget *b = captions.value(QStringLiteral("ud%1day").arg(n));
        if (shown)
            boxes.value(QStringLiteral("ud%1day").arg(n))->setCaption(name);
        b->setVisible(shown);
    }

    combo1->clear();
    combo1->addItem(QString(), QString());
    if (const auto dept = db.selectTable(u"DEPT", u"deptn"))
        for (int i = 0; i < dept->rowCount(); ++i) {
            const auto &row = dept->rows()[size_t(dept->rowIndex(i))];
            const QString no = row.values.value(dept->columnIndex(u"deptno")).toString().trimmed();
            // The text is the code, two blanks and the name, with the trimmed code as data.
            // showExtras() cuts the code off the front of this text to get the name, so the two
            // must change together.
            combo1->addItem(no + u"  "_s + row.values.value(dept->columnIndex(u"deptname")).toString().trimmed(), no);
        }

    // One record in the main view: the navigator reads one per move.
    ui::Navigator::KeyQueries keys;
    keys.table = u"PAY"_s;
    keys.server = true;   // "S檔內無任何資料" on an empty table
    fpointer1->keyQueries = keys;
    // Browsing goes through browseRecords() unless the setting read next is an exclamation mark,
    // in which case the navigator gets no callback.
    fpointer1->browse = [this] { browseRecords(); };
    if (getmark(29, 1) == u"!")
        fpointer1->browse = nullptr;
    // With no record in PAY there is nothing to load, and the window stays without a current row.
    const QString first = firstKey();
    if (!first.isEmpty())
        goToRecord(first);
}

// The smallest (or greatest) number in PAY, in the key's order.
QString PayWindow::firstKey(bool last) { return ui::edgeKey(records()->database(), u"PAY", u"tradeno", last); }

QString PayWindow::keyAfter(const QString &key) { return ui::keyAfter(records()->database(), u"PAY", u"tradeno", key); }

// Loads the record with this key, or the first one when the key is blank or cannot be loaded. If
// that fails as well, it returns with the display untouched.
void PayWindow::goToRecord(const QString &key)
{
    if (!records())
        return;
    if (key.trimmed().isEmpty() || !records()->loadKey(key)) {
        const QString first = firstKey();
        if (first.isEmpty() || !records()->loadKey(first))
            return;
    }
    // loadKey() is followed by a fresh read of both sets of lines, so that the grids belong to the
    // same record as the header.
    records()->requeryItems();
    refresh();
}

// Fills what the binder does not hold from the header row, and blanks it when there is no row. It
// writes nothing to the row, so it can run after any change.
void PayWindow::showExtras()
{
    const db::Cursor *m = header();
    const bool row = m && !m->eof();
    Scmdbtn1->setEnabled(entryAllowed());
    const QString dept = row ? m->text(u"deptno").trimmed() : QString();
    {
        const QSignalBlocker b(combo1);
        // A code missing from the list gives -1 and falls back to the blank entry. Only the
        // display changes: the row keeps its code.
        const int at = combo1->findData(dept);
        combo1->setCurrentIndex(at >= 0 ? at : 0);
    }
    // Takes the name out of the combo's text rather than from the database. With code A1 and the
    // text "A1  Sales", mid(2) and the trim leave "Sales".
    QString name;
    if (!dept.isEmpty())
        for (int i = 0; i < combo1->count(); ++i)
            if (combo1->itemData(i).toString() == dept)
                name = combo1->itemText(i).mid(dept.size()).trimmed();
    deptname->setText(name);
    salesname->setText(row ? m->text(u"salesname").trimmed() : QString());
    {
        // These widgets signal a change made by code as well, and their handlers write to the row;
        // blocking them keeps a mere display from becoming an edit.
        const QSignalBlocker b1(pttmark), b2(paymark), b3(paytype), b4(addfmt);
        pttmark->setChecked(row && m->value(u"pttmark").toInt() == 1);
        paymark->setChecked(row && m->value(u"paymark").toInt() == 1);
        const int instalment = row ? int(num(m->value(u"paytype")).toLongLong()) : 0;
        paytype->setValue(instalment);
        if (instalment == 0)   // neither option
            for (int i = 1; i <= paytype->count(); ++i) {
                QRadioButton *o = paytype->option(i);
                // Qt does not let the checked button of an exclusive group be unchecked, so the
                // rule is lifted for the moment it takes to clear the option and then set again.
                o->setAutoExclusive(false);
                o->setChecked(false);
                o->setAutoExclusive(true);
            }
        const int at = addfmt->findData(row ? m->text(u"addfmt").trimmed() : QString());
        addfmt->setCurrentIndex(at >= 0 ? at : 0);
    }
    // A memo with the focus is left alone, since its text reaches the row only through
    // storeExtras() and filling it now would lose what is being typed.
    if (!rem->hasFocus())
        rem->setValue(row ? m->text(u"rem") : QString());
    if (pmemo && !pmemo->hasFocus())
        pmemo->setValue(row ? m->text(u"pmemo") : QString());
    for (ui::XBrowse *g : {grida, gridb})
        g->refresh();
    // Comes last and only changes how figures look, so it must follow any load that puts the plain
    // text into the boxes.
    showMasked();
}

// A value at its mask's decimals when that shows it exactly; otherwise whole,
// so that storing the box back never rounds the value.
void PayWindow::showMasked()
{
    const db::Cursor *m = header();
    if (!m || m->eof())
        return;
    for (auto it = m_places.begin(); it != m_places.end(); ++it) {
        // The totals are members while the page boxes are found in the table by field name. A
        // field with no box in this window, or whose box has the focus, is passed over.
        QLineEdit *box = it.key() == u"amounta" ? amounta->Text1
                         : it.key() == u"amountb" ? amountb->Text1
                         : it.key() == u"amount"  ? amount->Text1
                         : it.key() == u"tax"     ? tax->Text1
                         : it.key() == u"tamount" ? tamount->Text1
                         : it.key() == u"taxamt"  ? taxamt->Text1
                         : boxes.contains(it.key()) ? boxes.value(it.key())->Text1
                                                    : nullptr;
        if (!box || box->hasFocus())
            continue;
        const Decimal v = num(m->value(it.key()));
        // With two decimals 12.5 is shown as 12.50, but 12.345 rounds to another value and keeps
        // its full text.
        if (v.round(it.value()) == v)
            box->setText(v.toString(it.value()));
    }
}

// The memo boxes into the row (the binder keeps the line boxes).
void PayWindow::storeExtras()
{
    // Only the memos are needed here, as the combos and check boxes write their values when they
    // change. Outside entry nothing is written.
    db::Cursor *m = header();
    if (!m || m->eof() || !entryAllowed())
        return;
    m->setValue(u"rem", rem->value());
    if (pmemo)
        m->setValue(u"pmemo", pmemo->value());
}

bool PayWindow::itemCodeValid(const QVariant &value)
{
    // A blank code passes, so an unfinished line can be left. The codes are those read in
    // dataOpened(); an item added to SITEM since then is refused until the window is opened again.
    const QString code = value.toString().trimmed();
    if (code.isEmpty() || m_items.contains(code))
        return true;
    ui::errorBox(u"此資料不在檔內"_s, u"Numbers are not file"_s);
    return false;
}

// Row and column count from 1, so row 1 is the cursor's row 0. The check against rowCount() drops
// a cell whose line is no longer there.
void PayWindow::lineLeft(bool addition, int row, int column)
{
    db::Cursor *m = header();
    db::Cursor *l = addition ? additions() : deductions();
    if (!entryAllowed() || !m || m->eof() || !l || row < 1 || row > l->rowCount())
        return;
    l->goTo(row - 1);
    bool changed = false;
    // The amount is filled in before the side is totalled below, so that after a change of unit
    // price the total is taken from the new amount.
    if (column == CUnitPrice || column == CQty)
        changed = payedit::fillAmount(*l);
    if (column == CUnitPrice || column == CAmount) {
        payedit::sideTotal(*m, *l, addition);
        changed = true;
    }
    if (changed) {
        binder()->load();
        ui::XBrowse *grid = addition ? grida : gridb;
        grid->model()->refresh();
        // The cell just left is made current again after the model's refresh, so that entry goes
        // on from the same place.
        grid->Grid1->setCurrentIndex(grid->model()->index(row - 1, column - 1));
    }
}

// A typed tax has to be in the row before the net pay is worked out from it, hence store, compute,
// load.
void PayWindow::taxLeft()
{
    db::Cursor *m = header();
    if (!entryAllowed() || !m || m->eof())
        return;
    binder()->store();
    payedit::netPay(*m);
    binder()->load();
}

void PayWindow::employeeLeft()
{
    db::Cursor *m = header();
    if (!entryAllowed() || !m || m->eof())
        return;
    binder()->store();
    // payedit updates the row for the employee now in it and hands back the name, which is stored
    // separately. The main alias is selected again before the boxes are loaded.
    const QString name = payedit::employeeLeft(records()->database(), *m);
    m->setValue(u"salesname", name);
    session()->select(records()->mainAlias());
    binder()->load();
    showExtras();
}

void PayWindow::employeeQuery()
{
    db::Cursor *m = header();
    if (!entryAllowed() || !m || m->eof())
        return;
    // The marker is set before the window opens, so closing it without a choice leaves the marker
    // and reads as a cancel. Otherwise an earlier pick could be taken for a new one.
    run().setPublic(u"cSalesno"_s, u"NOSHOW"_s);
    ui::WindowRegistry::instance().openModal(u"salesfmt"_s, {}, querybtn);
    const QString picked = run().value(u"cSalesno").toString();
    if (picked.startsWith(u"NOSHOW") || picked.trimmed().isEmpty())
        return;
    m->setValue(u"salesno", picked.trimmed());
    // The name is read from SALES for the picked code; if no row is found the name is emptied but
    // the code stays.
    const auto e = records()->database().selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, picked.trimmed()}});
    m->setValue(u"salesname", e && e->rowCount() ? e->text(u"salesname") : QString());
    binder()->load();
    showExtras();
}

QDate PayWindow::typedPayDate() const
{
    // Reads the box, not the row, because the typed date may not have been stored yet. A text that
    // is no date gives an invalid QDate, which callers have to expect.
    return datetext::parse(tradedate->value().trimmed(), run().dateMode());
}

void PayWindow::calendarClick()
{
    db::Cursor *m = header();
    if (!entryAllowed() || !m || m->eof())
        return;
    // Stored first so that the calendar opens on the date now typed. A cancelled pick gives an
    // invalid date, and the row then keeps what was typed.
    binder()->store();
    const QDate d = ui::CalendarDialog::pick(m->value(u"tradedate").toDate(), calendarbtn);
    if (d.isValid()) {
        m->setValue(u"tradedate", d);
        m->setValue(u"taxyear", payedit::incomeYear(d, today(), taiwanDates()));
    }
    refresh();
}

// The common start of recalculate(), copyRecord() and computePremium(): true means that entry is
// allowed, all three cursors exist and the row holds what is on the screen. The callers use the
// cursors without testing, and their closing refresh() would lose anything not stored here.
bool PayWindow::storeForWork()
{
    db::Cursor *m = header();
    if (!entryAllowed() || !m || m->eof() || !additions() || !deductions())
        return false;
    binder()->store();
    storeExtras();
    return true;
}

void PayWindow::recalculate()
{
    if (!storeForWork())
        return;
    db::Cursor *m = header(), *a = additions(), *b = deductions();
    // No usable period, as after a cancelled dialog, ends the work with the lines unchanged; the
    // boxes have been stored already.
    const auto periods = parsePeriods(periodDialog ? periodDialog() : QString(), run().dateMode());
    if (!periods)
        return;
    // The scripts object is given the host, so the host is declared first and outlives it.
    script::ScriptHost host(run().installation().path(u"prg"_s));
    SitePayScripts scripts(host);
    const RecalcOutcome r =
        recalculateRecord(records()->database(), PaySettings::fromFlags(), *periods, *m, *a, *b, &scripts, today());
    session()->select(records()->mainAlias());
    refresh();
    // After a finished run the focus goes to the tax, where a correction can be typed; leaving
    // that box works out the net pay again.
    if (r == RecalcOutcome::Done)
        tax->Text1->setFocus();
}

void PayWindow::copyRecord()
{
    if (!storeForWork())
        return;
    db::Cursor *m = header(), *a = additions(), *b = deductions();
    const auto choice = payedit::parseCopyAnswer(copyDialog ? copyDialog() : QString());
    if (!choice)
        return;
    if (payedit::copyInto(records()->database(), *choice, *m, *a, *b)) {
        // The copy may have changed the employee code, so the name is looked up again from the
        // code now in the row.
        const auto e = records()->database().selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, m->text(u"salesno").trimmed()}});
        m->setValue(u"salesname", e && e->rowCount() ? e->text(u"salesname") : QString());
    }
    session()->select(records()->mainAlias());
    refresh();
    // The pay date is the next thing to enter; if its box is empty and entry is allowed, getting
    // the focus fills in today's date through eventFilter().
    tradedate->Text1->setFocus();
}

void PayWindow::computePremium()
{
    if (!storeForWork())
        return;
    db::Cursor *m = header(), *a = additions(), *b = deductions();
    // A record of type 63 takes the part-timers' floor, any other the type-62 rule.
    const bool partTime = m->text(u"addfmt").trimmed() == u"63";
    // The settings are checked for the rule that applies before a period is asked for, so a
    // refusal costs the user no input and changes no figure.
    if (const insurance::PremiumRefusal r = insurance::PremiumSettings::read().refusal({!partTime, partTime, true});
        !r.isEmpty()) {
        msgbox(r.chinese, r.english);
        return;
    }
    // The dialog starts from the end date stored in the record; declining it leaves the premium
    // figures as they were.
    const insurance::BonusPeriodAnswer p = insurance::askBonusPeriod(premiumbtn, m->value(u"benddate").toDate());
    if (!p.accepted)
        return;
    QString error;
    // A failure is reported but does not return: the alias is selected and the window refreshed
    // either way, so the screen shows the row as it now stands.
    if (!payedit::computePremium(records()->database(), *m, *a, *b, p.start, p.end, &error))
        msgbox(u"W資料無法讀取:"_s + error, u"WThe data cannot be read: "_s + error);
    session()->select(records()->mainAlias());
    refresh();
}

void PayWindow::recomputeTax()
{
    db::Cursor *m = header();
    if (!m || m->eof() || !additions() || !deductions())
        return;
    binder()->store();
    payedit::recomputeTax(records()->database(), *m, *additions(), *deductions());
    binder()->load();
}

bool PayWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever enables the print button is undone here while there is no hold page. Disabling it
    // raises the same event again, but the button is then off and the test ends the chain.
    if (watched == cmdmenu1->prnbtn && event->type() == QEvent::EnabledChange && !m_holdPage
        && cmdmenu1->prnbtn->isEnabled())
        cmdmenu1->prnbtn->setEnabled(false);
    // Defaults go only into an empty box during entry, so tabbing through never replaces a value.
    if (event->type() == QEvent::FocusIn && entryAllowed()) {
        auto empty = [](ui::GetKey *g) { return ui::isEmptyValue(g->value()); };
        if (watched == tradedate->Text1 && empty(tradedate)) {
            tradedate->setValue(today());
            // setValue() does not raise textEdited, so the income year that goes with the date is
            // set here by hand.
            taxyear->setValue(payedit::incomeYear(today(), today(), taiwanDates()));
        } else if (watched == pmonth->Text1 && pmonth->value().trimmed().isEmpty())
            pmonth->setValue(payedit::monthOf(today(), taiwanDates()));
        else if (watched == taxyear->Text1 && taxyear->value().trimmed().isEmpty())
            taxyear->setValue(payedit::incomeYear(typedPayDate(), today(), taiwanDates()));
        else if (ui::GetKey *pdate = boxes.value(u"pdate"_s); pdate && watched == pdate->Text1 && empty(pdate))
            pdate->setValue(today());
    }
    // The event is passed on in every case: the defaults are a side effect, and the box still
    // handles its own focus.
    return MaintenanceWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ bar steps

void PayWindow::afterAdd()
{
    // The new row may already have a pay date, so the income year is worked out from the row and
    // not from the box, which is loaded only afterwards.
    if (db::Cursor *m = header(); m && !m->eof())
        m->setValue(u"taxyear", payedit::incomeYear(m->value(u"tradedate").toDate(), today(), taiwanDates()));
    binder()->load();
    showExtras();
}

// The lines and totals are completed inside the save (dataOpened).
void PayWindow::prepareSave() { storeExtras(); }

void PayWindow::save()
{
    if (!records() || !entryAllowed())
        return;
    // Moving the focus makes the box being typed in finish its edit, so its handler, such as
    // taxLeft() or employeeLeft(), runs before the record is saved.
    grida->Grid1->setFocus();
    MaintenanceWindow::save();
    // If the window is in mode 1 after the save and numbers are given by the counter, the key box
    // is closed to typing; otherwise it is open.
    fgetkey1->setEnabled(!(pcondflag() == 1 && serialNumbers()));
}

void PayWindow::viewingState()
{
    cmdmenu1->backToViewing();
}

void PayWindow::remove()
{
    db::Cursor *m = header();
    if (!m || m->eof() || !allowed(5))
        return;
    if (askNoFirst(u"是否確定刪除?"_s, u"Are you sure you deleted?"_s) != button::Yes)
        return;
    // Copied before the deletion, since the number is needed afterwards, when the header row may
    // be gone, to reload the record or to find the next one.
    const QString key = m->text(u"tradeno");
    // The record's PAYDOC rows go with it.
    records()->prepareDeleteInTransaction = [this, key] { return db::deletePaidLines(records()->database(), {key.trimmed()}); };
    const bool deleted = records()->deleteCurrent();
    // The hook holds this record's key, so it is cleared whether or not the deletion worked; left
    // in place, it would remove the PAYDOC rows of this key during a later deletion.
    records()->prepareDeleteInTransaction = nullptr;
    if (!deleted) {
        msgbox(u"S存檔不成功!請重存!"_s, u"SSave unsuccessful, please save again!"_s);
        // The record is still there after a failed deletion, so it is loaded again by its key to
        // bring the header and the lines back from the database.
        goToRecord(key);
        viewingState();
        return;
    }
    // Moves to the next higher number, or to the highest one left: with 1, 2 and 3 stored,
    // deleting 2 shows 3 and deleting 3 shows 2.
    QString next = keyAfter(key);
    if (next.isEmpty())
        next = firstKey(true);
    if (!next.isEmpty() && records()->loadKey(next))
        records()->requeryItems();
    else
        records()->requeryItems();
    viewingState();
}

void PayWindow::query()
{
    if (!records())
        return;
    const std::optional<QString> key = ui::askKey(u"payfmt"_s, u"cTradeno"_s, cmdmenu1);
    // The main alias is selected again after the dialog, whether or not a key came back, and
    // before anything is loaded.
    session()->select(records()->mainAlias());
    if (key)
        goToRecord(key->trimmed());
    refresh();
}

void PayWindow::print()
{
    if (!records() || !m_holdPage)
        return;
    // The number must be published before the base class opens the print window, which can then
    // pick up the current record by this name.
    run().setPublic(u"cTradeno"_s, records()->currentKey());
    MaintenanceWindow::print();
}

void PayWindow::browseRecords()
{
    const std::optional<QString> chosen = ui::browsePick(
        *records(),
        records()->database().query(u"SELECT a.*, b.salesname FROM \"PAY\" a LEFT JOIN \"SALES\" b ON %1 "
                                    "ORDER BY a.tradeno, a.salesno"_s.arg(records()->database().sameCode(u"b.salesno"_s, u"a.salesno"_s))),
        u"lookpaybrs"_s, u"cTradeno"_s, fpointer1);
    if (!chosen)
        return;
    session()->select(records()->mainAlias());
    // A blank answer or the NOSHOW marker means that no record was picked, so the current one
    // stays and is only refreshed.
    if (!chosen->trimmed().isEmpty() && !chosen->startsWith(u"NOSHOW"))
        goToRecord(chosen->trimmed());
    refresh();
}

void registerPayWindow()
{
    // The window can be opened by this name only after the registration has run. Each request
    // creates a new window with no parent, and the pointer is handed to the registry's caller.
    ui::WindowRegistry::instance().registerWindow(u"pay"_s, [](const ui::OpenRequest &) { return new PayWindow; });
}

} // namespace qevra::payroll
