/*
 * Builds the entry window for allowance and deduction documents: one header (wkpay_v) with its
 * employee lines (wkpitem_v). The header fields pass through binder(), whose store() and load()
 * move values between the controls and the header cursor, while the buttons and grid handlers work
 * directly on the line cursor from lines(). Code that reads or changes the header cursor therefore
 * stores first and loads afterwards. The filling, tax and saving rules sit in AllowanceRules and
 * FormatFill; the window gathers the choices, calls them and redraws. Filling needs
 * entryAllowed(), while the premium calculation runs only on a saved document being viewed.
 */
#include "payroll/wkpaywindow.h"
#include "database/maintenance_script.h"
#include "payroll/columnformula.h"
#include "payroll/columnwindows.h"
#include "payroll/formatfill.h"
#include "payroll/formparts.h"
#include "payroll/payedit.h"
#include "runtime/cp950.h"
#include "runtime/script/scripthost.h"
#include "payroll/wkpaydetail.h"
#include "payroll/wkpdialogs.h"
#include "payroll/wkpfillwindows.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "insurance/bonuswindows.h"
#include "insurance/premiumsettings.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "tax/taxwindows.h"
#include "ui/fit.h"
#include "ui/keyeditor.h"
#include "ui/keylookup.h"
#include "ui/textdelegate.h"
#include "ui/windowregistry.h"

#include <QLayout>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }
// The same text goes in for both languages. The leading letter belongs to the text; the prompts
// that start with Y are the ones whose answer is compared with button::Yes.
int say(const QString &text) { return msgbox(text, text); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// Grid columns (1-based) of the lines.
enum Col {
    // The order must match the column list given to addLines() in the constructor. CAmount1 is 14,
    // so amount1 to amount13 are columns 14 to 26. Calls on the Qt view or model take the value
    // less one; the xbrowse1 editor, visibility and heading calls take it as it is.
    CEmployee = 1, CName, CItem, CItemName, CKind, CAmount, CTax, CNet, CFormat, CCategory, CPremium, CCase, CRemark,
    CAmount1
};

ui::MaintenanceSpec wkpaySpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("wkpay");
    s.titleZh = QStringLiteral("員工津貼／扣項建立系統");
    s.titleEn = QStringLiteral("Employee allowances and deductions");
    // The one entry in the item list is what lines() fetches as item(0), so another item set must
    // not be put before it.
    s.records = {QStringLiteral("wkpay_v"), QStringLiteral("tradeno"), {QStringLiteral("wkpitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("序        號");
    s.keyPicker = QStringLiteral("seekwkpay");
    s.keyTable = QStringLiteral("WKPAY");
    s.keyOrder = QStringLiteral("wkpayn");
    s.browseWindow = QStringLiteral("lookwkpbrs");
    s.queryWindow = QStringLiteral("wkpayfmt");
    s.printWindow = QStringLiteral("pwkpay");
    s.width = 124;
    s.height = 36;
    return s;
}

// Reads the text shown in another column of the same row. The column is 1-based like Col, hence
// the minus one.
QString cell(const QModelIndex &i, int column) { return i.siblingAtColumn(column - 1).data().toString().trimmed(); }
} // namespace

// Places the controls and connects them, with no data yet. The editors, the shown names and the
// columns that depend on settings wait for dataOpened().
WkpayWindow::WkpayWindow(QWidget *parent) : MaintenanceWindow(wkpaySpec(), parent)
{
    pxytype = 1;
    datadate = addField(QStringLiteral("計薪日期"), QStringLiteral("datadate"), 5, 40, 30);
    datadate->props().penablecalendar = true;
    auto *givetypeLabel = new ui::SLabel(QStringLiteral("發放方式"), this);
    givetypeLabel->setObjectName(QStringLiteral("slabel1"));
    place(givetypeLabel, 5, 72, 9, 1.6);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->setCaptions({QStringLiteral("合併薪資"), QStringLiteral("獨立發放")});
    place(opkey1, 5, 81, 28, 1.6);
    repno = addCode(QStringLiteral("格式代號"), QStringLiteral("repno"), QStringLiteral("seekauto"), QStringLiteral("AUTOFMT"),
                    7, 1, 20);
    repno->props().pshoworder = QStringLiteral("autofmtn");
    repname = new QLineEdit(this);
    repname->setObjectName(QStringLiteral("getkey2"));
    repname->setReadOnly(true);
    repname->setFocusPolicy(Qt::NoFocus);
    repname->setPlaceholderText(QStringLiteral("格式名稱"));
    ui::setShownField(repname, u"AUTOFMT", u"repname");
    place(repname, 7, 22, 17, 1.6);
    remnote = addField(QStringLiteral("備        註"), QStringLiteral("remnote"), 7, 40, 69);
    taxyear = addField(QStringLiteral("所得年度"), QStringLiteral("taxyear"), 9, 1, 20);
    const char16_t *remCaptions[] = {u"備  註  一", u"備  註  二", u"備  註  三", u"備  註  四"};
    // i / 2 picks the row and i % 2 the side: rem1 is at top 9, left 22, and rem4 (i = 3) at top
    // 11, left 66.
    for (int i = 0; i < 4; ++i)
        rem[i] = addField(QString::fromUtf16(remCaptions[i]), QStringLiteral("rem%1").arg(i + 1), 9 + 2 * (i / 2),
                          22 + 44 * (i % 2), 43);
    // These fields get their defaults in eventFilter() when they take the focus, so a field left
    // out here would stay blank.
    for (ui::GetKey *g : {datadate, taxyear, rem[0], rem[1], rem[2], rem[3]})
        g->Text1->installEventFilter(this);
    // Income is the year it is paid in: the income year follows the document's date.
    connect(datadate->Text1, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires when code sets the text, so entryAllowed() keeps the stored year
        // untouched while documents are only viewed. A half-typed date that does not parse leaves
        // the year as it is.
        if (const QDate d = documentDate(); d.isValid() && entryAllowed())
            taxyear->setValue(payedit::incomeYear(d, today(), AllowanceRules::taiwanYears()));
    });

    auto button = [this](const char *name, const QString &caption, const QString &tip, double top, double left) {
        auto *b = new ui::SCmdBtn(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        place(b, top, left, 10, 1.8);
        return b;
    };
    const QString same = QStringLiteral("按此鍵可帶入相同性質的津貼/扣項資料");
    const QString calc = QStringLiteral("計算");
    // The extra button of the command bar, after its own.
    copybtn = new ui::SCmdBtn(QStringLiteral("複製"), cmdmenu1);
    copybtn->setObjectName(QStringLiteral("copybtn"));
    copybtn->setToolTip(QStringLiteral("按此鍵可複製先前原有的[津貼/扣項]資料"));
    cmdmenu1->layout()->addWidget(copybtn);
    Scmdbtn1 = button("Scmdbtn1", QStringLiteral("員工代入"), same, 13, 1);
    Scmdbtn4 = button("Scmdbtn4", QStringLiteral("生日代入"), same, 13, 11);
    Scmdbtn2 = button("Scmdbtn2", QStringLiteral("加總代入"), same, 13, 21);
    Scmdbtn9 = button("Scmdbtn9", QStringLiteral("年資計算"), calc, 13, 31);
    Scmdbtn3 = button("Scmdbtn3", QStringLiteral("格式代入"), QStringLiteral("按此鍵由自訂報表格式設定自動計算津貼/扣項資料"), 13, 41);
    Scmdbtn5 = button("Scmdbtn5", QStringLiteral("格式計算"), calc, 13, 51);
    Scmdbtn7 = button("Scmdbtn7", QStringLiteral("欄位計算"), calc, 13, 61);
    Scmdbtn8 = button("Scmdbtn8", QStringLiteral("自訂計算1"), calc, 13, 71);
    Scmdbtn11 = button("Scmdbtn11", QStringLiteral("自訂計算2"), calc, 13, 81);
    Scmdbtn10 = button("Scmdbtn10", QStringLiteral("自訂計算3"), calc, 13, 91);
    Scmdbtn12 = button("Scmdbtn12", QStringLiteral("補充保費計算"), same, 13, 103);
    Scmdbtn12->setFixedWidth(cellX(14));

    QList<ui::GridColumn> columns{{QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                  {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
                                  {QStringLiteral("sitemno"), QStringLiteral("代號")},
                                  {QStringLiteral("itemname"), QStringLiteral("科目名稱")},
                                  {QStringLiteral("itemtype"), QStringLiteral("+/-")},
                                  {QStringLiteral("payprice"), QStringLiteral("金    額")},
                                  {QStringLiteral("tax"), QStringLiteral("稅    額")},
                                  {QStringLiteral("netamount"), QStringLiteral("淨    額")},
                                  {QStringLiteral("fmt"), QStringLiteral("所得格式")},
                                  {QStringLiteral("addfmt"), QStringLiteral("所得類別")},
                                  {QStringLiteral("addhifee"), QStringLiteral("補充保費")},
                                  {QStringLiteral("caseno"), QStringLiteral("專案代號")},
                                  {QStringLiteral("remark"), QStringLiteral("備        註")}};
    // The thirteen amounts start without a heading; showFormat() names them from the chosen
    // format.
    for (int i = 1; i <= 13; ++i)
        columns.append({QStringLiteral("amount%1").arg(i), QString()});
    // The mask has one character for each of the 26 columns. Its zeros at 2, 4, 5 and 8 fall on
    // the employee name, item name, sign and net columns, which dataOpened() fills through
    // delegates. Adding a column means extending both the list and the mask.
    addLines(columns, QStringLiteral("1010011011111") + QString(13, u'1'), 15.5, 20);

    connect(opkey1, &ui::OpKey::valueChanged, this, [this](int v) {
        if (entryAllowed() && records() && records()->main() && !records()->main()->eof())
            records()->main()->setValue(u"givetype", QVariant::fromValue(Decimal(v)));
    });
    // Runs after each refresh and brings the controls into line with the current document and
    // mode.
    connect(this, &ui::StdForms::refreshed, this, [this] {
        showFormat();
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Without the blocker, setting the value below would fire the valueChanged handler above,
        // which writes givetype to the header during entry.
        const QSignalBlocker block(opkey1);
        opkey1->setValue(m && !m->eof() ? int(dec(m->value(u"givetype")).toLongLong()) : 0);
        opkey1->setEnabled(entryAllowed());
        // The three custom calculation buttons are not in this list: they stay clickable, and
        // userProgram() tells the user when the mode does not fit.
        for (QWidget *b : {static_cast<QWidget *>(copybtn), static_cast<QWidget *>(Scmdbtn1), static_cast<QWidget *>(Scmdbtn4),
                           static_cast<QWidget *>(Scmdbtn2), static_cast<QWidget *>(Scmdbtn9), static_cast<QWidget *>(Scmdbtn3),
                           static_cast<QWidget *>(Scmdbtn5), static_cast<QWidget *>(Scmdbtn7)})
            b->setEnabled(entryAllowed());
        // The opposite of the others, because computePremium() saves the document itself and
        // returns at once during entry.
        Scmdbtn12->setEnabled(!entryAllowed());
    });
    connect(repno->Text1, &QLineEdit::editingFinished, this, [this] {
        if (!entryAllowed())
            return;
        // Stored first, so that the header holds what was typed before remnote is looked at and
        // the fields are loaded again.
        binder()->store();
        showFormat();
        db::Cursor *m = records()->main();
        // The format's remark is only a default: one already on the document is kept.
        if (m && !m->eof() && m->text(u"remnote").trimmed().isEmpty()) {
            // Only the first four characters of the field count as the code, here and in the other
            // format lookups.
            const auto f = records()->database().query(QStringLiteral("SELECT remnote FROM \"AUTOFMT\" WHERE repno = ?"),
                                                       {repno->value().left(4).trimmed()});
            if (f && f->rowCount()) {
                m->setValue(u"remnote", f->value(0).toString());
                // Shows the new remark in its field; otherwise the next store() would write the
                // blank field back over it.
                binder()->load();
            }
        }
    });
    // Cuts the command bar's own reaction to its save button, so that a click runs saveDocument()
    // alone and not both.
    disconnect(cmdmenu1->savebtn, &QPushButton::clicked, cmdmenu1, nullptr);
    connect(cmdmenu1->savebtn, &QPushButton::clicked, this, &WkpayWindow::saveDocument);
    connect(copybtn, &QPushButton::clicked, this, &WkpayWindow::copyDocument);
    connect(Scmdbtn1, &QPushButton::clicked, this, &WkpayWindow::fillEmployees);
    connect(Scmdbtn4, &QPushButton::clicked, this, &WkpayWindow::fillBirthdays);
    connect(Scmdbtn12, &QPushButton::clicked, this, &WkpayWindow::computePremium);
    connect(Scmdbtn7, &QPushButton::clicked, this, &WkpayWindow::columnFormula);
    connect(Scmdbtn5, &QPushButton::clicked, this, &WkpayWindow::formatCompute);
    connect(Scmdbtn3, &QPushButton::clicked, this, &WkpayWindow::formatFill);
    // The button numbers do not follow the program numbers: Scmdbtn11 runs program 2 and Scmdbtn10
    // program 3. The number is copied into the lambda because the loop variable is gone by the
    // time of the click.
    for (auto [b, n] : {std::pair{Scmdbtn8, 1}, std::pair{Scmdbtn11, 2}, std::pair{Scmdbtn10, 3}})
        connect(b, &QPushButton::clicked, this, [this, n = n] { userProgram(n); });
    for (auto [b, name] : {std::pair{Scmdbtn2, "getsumwkp"}, std::pair{Scmdbtn9, "getyear"}})
        connect(b, &QPushButton::clicked, this, [this, name = QString::fromLatin1(name)] {
            if (!entryAllowed())
                return;
            db::Cursor *l = lines();
            // Only the summing window asks about existing lines; the seniority window opens
            // straight away.
            if (name == QLatin1String("getsumwkp") && l && l->rowCount() > 0 && !l->text(u"salesno").trimmed().isEmpty()) {
                l->first();
                if (!l->text(u"salesno").trimmed().isEmpty() && askKeepFirst(QStringLiteral("Y此單已有資料,是否刪除重新抓入")) != button::Yes)
                    return;
            }
            ui::WindowRegistry::instance().openModal(name, {}, this);
            refresh();
        });
}

// Null while no records are open, so callers test it before use.
db::Cursor *WkpayWindow::lines() const { return records() ? records()->item(0) : nullptr; }

// Decides whether the premium button is visible, which is so for modes 0 and 2. The same mode
// steers saveDocument(): 0 asks whether to calculate, 1 calculates without asking, and 2 leaves it
// to the button.
bool WkpayWindow::premiumShown() const
{
    const QString mode = getNmark(u"7", 180, 1);
    return getNmark(u"7", 85, 1) == QLatin1String("1") && (mode == QLatin1String("0") || mode == QLatin1String("2"));
}

// Opened without a pair (the run window's button), the window takes the
// menu's pair, not every right.
void WkpayWindow::initWindowSet(const OpenArgs &args)
{
    MaintenanceWindow::initWindowSet(args.form == OpenArgs::Form::Pair ? args : OpenArgs::pair(6, 5));
}

// Reads the employee and item tables into maps, so that the grid can show names without a query
// per cell. Keys are trimmed, as lookups use trimmed codes. The maps are cleared first, so a
// failed read leaves them empty rather than old.
void WkpayWindow::loadNames()
{
    db::Database &db = records()->database();
    m_names.clear();
    m_partTimers.clear();
    if (const auto c = db.query(QStringLiteral("SELECT salesno, salesname, pttmark FROM \"SALES\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_names.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
            // A null pttmark turns into 0 and so counts as not part-time.
            m_partTimers.insert(v[0].toString().trimmed(), v[2].toInt() == 1);
        }
    m_items.clear();
    m_kinds.clear();
    if (const auto c = db.query(QStringLiteral("SELECT sitemno, itemname, itemtype FROM \"SITEM\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_items.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
            m_kinds.insert(v[0].toString().trimmed(), v[2].toString().trimmed());
        }
}

void WkpayWindow::dataOpened()
{
    // Comes first because the maps are handed to showCodeNames() further down.
    loadNames();
    xbrowse1->setCellEditor(CEmployee, ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"), QStringLiteral("salesno")));
    xbrowse1->setCellEditor(CItem, ui::keyEditor(QStringLiteral("seeksitem"), QStringLiteral("SITEM"), QStringLiteral("sitemno")));
    ui::CellEditor formats;
    formats.kind = ui::CellEditor::Kind::Combo;
    // The blank between code and caption matters: the cellLeft handler cuts the chosen text at the
    // first blank to get the code back.
    for (const IncomeFormat &f : allowanceFormats())
        formats.items << QString::fromUtf16(f.code) + u' ' + QString::fromUtf16(f.caption);
    xbrowse1->setCellEditor(CFormat, formats);
    ui::CellEditor categories;
    categories.kind = ui::CellEditor::Kind::Combo;
    for (const insurance::IncomeTypeName &t : insurance::incomeTypes())
        categories.items << QString::fromUtf16(t.code) + u' ' + QString::fromUtf16(t.name);
    xbrowse1->setCellEditor(CCategory, categories);

    QTableView *g = xbrowse1->Grid1;
    showCodeNames(g, CName - 1, CEmployee - 1, m_names);
    showCodeNames(g, CItemName - 1, CItem - 1, m_items);
    showCodeNames(g, CKind - 1, CItem - 1, m_kinds);
    // The net is worked out from the amount and tax texts shown in the row whenever the cell is
    // drawn, so it follows both without being written to the line.
    g->setItemDelegateForColumn(CNet - 1, new ui::TextDelegate(g, [](const QModelIndex &i) {
        const Decimal a = Decimal::fromString(cell(i, CAmount)), t = Decimal::fromString(cell(i, CTax));
        return AllowanceRules::net(a, t, AllowanceRules::amountDecimals()).toString();
    }));
    // Qt emits customContextMenuRequested only under this policy. A right click on the tax heading
    // taxes all lines, one on a tax cell just that line.
    g->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this, g](const QPoint &p) {
        if (g->horizontalHeader()->logicalIndexAt(p) == CTax - 1)
            taxOfAll();
    });
    g->model()->setHeaderData(CTax - 1, Qt::Horizontal, QStringLiteral("按滑鼠右鍵可計算稅額"), Qt::ToolTipRole);
    // The tax, the premium and the custom amounts in the amount picture.
    const int places = AllowanceRules::amountDecimals();
    for (int c : {int(CTax), int(CPremium)})
        xbrowse1->model()->setDecimals(c - 1, places);
    for (int c = CAmount1; c < CAmount1 + 13; ++c)
        xbrowse1->model()->setDecimals(c - 1, places);

    // A blank setting counts the same as "0": the income category and premium columns are hidden.
    if (getNmark(u"7", 85, 1) == QLatin1String("0") || getNmark(u"7", 85, 1).trimmed().isEmpty()) {
        xbrowse1->setColumnVisible(CCategory, false);
        xbrowse1->setColumnVisible(CPremium, false);
    }
    Scmdbtn12->setVisible(premiumShown());
    const bool years = getNmark(u"4", 43, 1) != QLatin1String("0");
    for (ui::GetKey *gk : {taxyear, rem[0], rem[1], rem[2], rem[3]})
        gk->setVisible(years);

    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int, int column) {
        db::Cursor *l = lines();
        if (!entryAllowed() || !l || l->eof())
            return;
        // Stepping into the tax cell gives a line without an income format the format "50"; a
        // format already chosen is kept.
        if (column == CTax && l->text(u"fmt").trimmed().isEmpty()) {
            l->setValue(u"fmt", QStringLiteral("50"));
            xbrowse1->refresh();
        }
    });
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        db::Cursor *l = lines();
        if (!entryAllowed() || !l || l->eof())
            return;
        // A choice of the list leaves its code: "50 薪資" -> "50".
        for (auto [c, f] : {std::pair{int(CFormat), u"fmt"}, std::pair{int(CCategory), u"addfmt"}})
            if (column == c && l->text(f).trimmed().contains(u' '))
                l->setValue(f, l->text(f).trimmed().section(u' ', 0, 0));
        // Must follow the loop above, so that the category is derived from "50" and not from "50
        // 薪資".
        if (column == CEmployee || column == CFormat)
            deriveCategory();
        xbrowse1->refresh();
    });
    connect(xbrowse1, &ui::XBrowse::cellRightClicked, this, [this](int, int column) {
        if (column == CTax)
            taxOfLine();
    });
    connect(xbrowse1, &ui::XBrowse::cellDoubleClicked, this, [this](int, int column) {
        if (column == CPremium)
            premiumDetail();
    });
}

// Shows the name of the document's format and puts its thirteen captions over the custom amounts.
void WkpayWindow::showFormat()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // During entry the code comes from the field, so a newly typed format shows before it is
    // stored; otherwise it comes from the header row.
    const QString code = entryAllowed() ? repno->value().left(4).trimmed()
                                        : (m && !m->eof() ? m->text(u"repno").trimmed() : QString());
    // Thirteen empty captions to begin with, so a blank or unknown code clears the headings of the
    // format shown before.
    QStringList caps(13);
    QString name;
    if (!code.isEmpty() && records()) {
        QStringList cols;
        for (int i = 1; i <= 13; ++i)
            cols << QStringLiteral("col%1").arg(i);
        const auto f = records()->database().query(
            QStringLiteral("SELECT repname, %1 FROM \"AUTOFMT\" WHERE repno = ?").arg(cols.join(QStringLiteral(", "))), {code});
        if (f && f->rowCount()) {
            name = f->value(0).toString().trimmed();
            // Field 0 of the result is repname, so col1 is field 1 and ends up over grid column
            // 14.
            for (int i = 0; i < 13; ++i)
                caps[i] = f->value(i + 1).toString().trimmed();
        }
    }
    repname->setText(name);
    for (int i = 0; i < 13; ++i)
        xbrowse1->setColumnHeading(CAmount1 + i, caps[i]);
}

// Derives the income category of the current line from its format, the employee's part-time mark
// and the category it has now. An employee missing from the map counts as not part-time.
void WkpayWindow::deriveCategory()
{
    db::Cursor *l = lines();
    if (!l || l->eof())
        return;
    const QString now = l->text(u"addfmt");
    const QString next = AllowanceRules::category(l->text(u"fmt"), m_partTimers.value(l->text(u"salesno").trimmed()), now);
    // An unchanged category is not written and causes no redraw.
    if (next != now) {
        l->setValue(u"addfmt", next);
        xbrowse1->refresh();
    }
}

// Fills a blank field with its default when it takes the focus during entry; text already there is
// kept. The event always goes on to the base class, so normal focus handling still happens.
bool WkpayWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && entryAllowed()) {
        const bool taiwan = AllowanceRules::taiwanYears();
        // Setting the date also sets the income year, through the textChanged connection made in
        // the constructor.
        if (watched == datadate->Text1 && datadate->value().trimmed().isEmpty())
            datadate->setValue(today());
        else if (watched == taxyear->Text1 && taxyear->value().trimmed().isEmpty())
            taxyear->setValue(payedit::incomeYear(documentDate(), today(), taiwan));
        for (ui::GetKey *r : rem)
            if (watched == r->Text1 && r->value().trimmed().isEmpty())
                r->setValue(AllowanceRules::remarkStamp(today(), taiwan));
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

// Parses the field and not the header cursor, so it follows a date still being typed. The result
// can be invalid, which the textChanged handler tests for.
QDate WkpayWindow::documentDate() const { return datetext::parse(datadate->value().trimmed(), run().dateMode()); }

void WkpayWindow::afterAdd()
{
    AllowanceRules::newHeader(records()->database(), *records()->main(), today());
    binder()->load();
    // With serial numbering the key is not typed. saveDocument() enables the field again and, if
    // saving a new document fails, disables it once more.
    if (AllowanceRules::serial())
        fgetkey1->setEnabled(false);
    refresh();
}

void WkpayWindow::toViewing()
{
    cmdmenu1->backToViewing();
}

// Saves the header and lines, reads them back, returns to viewing and then offers the follow-up
// steps. On failure the window stays in entry with the edits in place.
void WkpayWindow::saveDocument()
{
    if (!ui::KeyLine::runPendingChecks(this) || !entryAllowed())
        return;
    // Taking the focus off a header field makes its editingFinished handler run before the fields
    // are stored.
    xbrowse1->Grid1->setFocus();
    binder()->store();
    fgetkey1->setEnabled(true);
    // Kept now because toViewing() changes the mode, and the last question below still needs to
    // know whether this was a new document.
    const bool adding = pcondflag() == 1;
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    if (!m || m->eof() || !l)
        return;
    // A choice of 0 means neither option is picked, so the header's givetype is left as it was.
    if (opkey1->value() > 0)
        m->setValue(u"givetype", QVariant::fromValue(Decimal(opkey1->value())));
    // A field another station changed too since it was read is asked about.
    const AllowanceSave r = AllowanceRules::save(records()->database(), *m, *l, adding, [&](const std::vector<db::FieldConflict> &c) {
        return ui::askBothChanged({m, l}, c, m, records()->fieldCaption);
    });
    if (!r.ok) {
        // The edits and the mode stay for another try.
        say(r.message);
        if (adding && AllowanceRules::serial())
            fgetkey1->setEnabled(false);
        binder()->load();
        xbrowse1->refresh();
        return;
    }
    // Read before the header is queried again, while the cursor still stands on the saved row.
    const int givetype = int(dec(m->value(u"givetype")).toLongLong());
    // The order matters: the header is read again, findKey() goes to the number returned by
    // save(), and only then are the lines fetched for that document.
    records()->requeryMain();
    records()->findKey(r.tradeno);
    records()->requeryItems();
    toViewing();
    // Has to come after toViewing(), since computePremium() does nothing while entry is allowed.
    // Only givetype 2 gets this step.
    if (givetype == 2 && getNmark(u"7", 85, 1) == QLatin1String("1")) {
        const QString mode = getNmark(u"7", 180, 1);
        if (mode == QLatin1String("1") || (mode == QLatin1String("0") && say(QStringLiteral("Y 是否要計算補充保費?")) == button::Yes))
            computePremium();
    }
    if (adding && say(QStringLiteral("Y存檔完成,是否繼續")) == button::Yes) {
        // A new document is started at once, so the refresh below is skipped.
        cmdmenu1->newClick();
        return;
    }
    refresh();
}

// Calculates the supplementary premium on the lines of the viewed document and saves the result. A
// refusal, a cancelled period or a failed calculation returns before anything is saved.
void WkpayWindow::computePremium()
{
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    if (!m || m->eof() || !l || entryAllowed())
        return;
    const insurance::PremiumSettings s = insurance::PremiumSettings::read();
    const int givetype = int(dec(m->value(u"givetype")).toLongLong());
    QDate start, end;
    // Documents with givetype 1 skip both the refusal test and the period question, so their start
    // and end dates go on as null dates.
    if (const insurance::PremiumRefusal r = AllowanceRules::refusal(s, *l); givetype != 1 && !r.isEmpty()) {
        msgbox(r.chinese, r.english);
        return;
    }
    if (givetype != 1 && AllowanceRules::needsPeriod(*l)) {
        const insurance::BonusPeriodAnswer p = insurance::askBonusPeriod(this, m->value(u"datadate").toDate());
        if (!p.accepted)
            return;
        start = p.start;
        end = p.end;
    }
    // Kept in a variable because findKey() needs the number after requeryMain() has reloaded the
    // header.
    const QString tradeno = m->text(u"tradeno").trimmed();
    const PremiumOutcome r = AllowanceRules::computePremium(records()->database(), s, givetype, tradeno, *l, start, end);
    if (!r.ok) {
        msgbox(r.message, r.messageEnglish);
        return;
    }
    const AllowanceSave saved = AllowanceRules::save(records()->database(), *m, *l, false);
    if (!saved.ok) {
        // The calculated values are dropped and both cursors are read again, so the window shows
        // what is stored and not an unsaved result.
        records()->revert();
        say(QStringLiteral("S存檔不成功,請重存!"));
        records()->requeryMain();
        records()->requeryItems();
        toViewing();
        return;
    }
    records()->requeryMain();
    records()->findKey(tradeno);
    records()->requeryItems();
    say(QStringLiteral("S補充保費計算完成"));
    refresh();
}

void WkpayWindow::fillEmployees()
{
    if (!entryAllowed())
        return;
    const QString a = ui::WindowRegistry::instance().openModal(QStringLiteral("getallwkp"), {}, this);
    // No value means that the answer did not give a selection, and the lines stay as they are.
    const std::optional<EmployeeFill> f = packed::readEmployees(a);
    if (!f)
        return;
    // The date passed to the fill is read from the header cursor, so what was typed has to be
    // stored first.
    binder()->store();
    db::Cursor *l = lines();
    AllowanceRules::fillEmployees(records()->database(), *l, *f, records()->main()->value(u"datadate").toDate());
    AllowanceRules::deriveCategories(records()->database(), *l);
    l->first();
    refresh();
}

void WkpayWindow::fillBirthdays()
{
    if (!entryAllowed())
        return;
    const auto b = packed::readBirthdays(ui::WindowRegistry::instance().openModal(QStringLiteral("getallbir"), {}, this));
    if (!b)
        return;
    db::Cursor *l = lines();
    const auto n = AllowanceRules::fillBirthdays(records()->database(), *l, b->month, b->sitemno, b->amount, b->fmt);
    // A count of 0 means that nobody has a birthday in that month; the message ends the step
    // before any category is derived.
    if (n && *n == 0) {
        say(QStringLiteral("s無此月份生日員工!!"));
        return;
    }
    AllowanceRules::deriveCategories(records()->database(), *l);
    l->first();
    refresh();
}

void WkpayWindow::copyDocument()
{
    if (!entryAllowed())
        return;
    const QString a = ui::WindowRegistry::instance().openModal(QStringLiteral("copywkp"), {}, this);
    // An accepted answer is "Y" followed by the number of the document to copy, read below from
    // the ten characters after the Y.
    if (!a.startsWith(u'Y'))
        return;
    db::Cursor *l = lines();
    l->first();
    // Asked after the picker but before the copy, so a refusal here leaves the document unchanged.
    if (!l->eof() && !l->text(u"salesno").trimmed().isEmpty() &&
        askKeepFirst(QStringLiteral("Y此[津貼/扣項]已有資料,是否刪除重新抓入")) != button::Yes)
        return;
    // Storing before the copy and loading after it keeps fields and header in step; a later
    // store() would otherwise put the old field texts back over the copied header.
    binder()->store();
    AllowanceRules::copyDocument(records()->database(), a.mid(1, 10).trimmed(), *records()->main(), *l);
    binder()->load();
    refresh();
    datadate->Text1->setFocus();
}

void WkpayWindow::taxOfLine()
{
    db::Cursor *l = lines();
    if (!l || l->eof())
        return;
    const Decimal amount = dec(l->value(u"payprice"));
    // The dialog starts from a rate proposed from the line's present tax and amount. It also opens
    // while viewing, but its result is written only during entry.
    const auto t = tax::gettax(amount, AllowanceRules::proposedRate(dec(l->value(u"tax")), amount), pcondflag(), this);
    if (t && entryAllowed()) {
        l->setValue(u"tax", QVariant::fromValue(*t));
        xbrowse1->refresh();
    }
}

void WkpayWindow::taxOfAll()
{
    db::Cursor *l = lines();
    if (!l)
        return;
    // The dialog starts from a rate of 6, and the rate it returns is applied to the lines in one
    // go.
    const auto rate = tax::gettaxh(Decimal(6), pcondflag(), this);
    if (rate && entryAllowed()) {
        AllowanceRules::taxAll(*l, *rate, AllowanceRules::amountDecimals());
        xbrowse1->refresh();
    }
}

void WkpayWindow::premiumDetail()
{
    db::Cursor *l = lines();
    if (!l || l->eof())
        return;
    // Only categories 62 and 66 have a detail window; a double click on a line of another category
    // opens nothing.
    const QString c = l->text(u"addfmt").trimmed();
    if (c == QLatin1String("62"))
        ui::WindowRegistry::instance().openModal(QStringLiteral("addhirem"), {pcondflag()}, this);
    else if (c == QLatin1String("66"))
        ui::WindowRegistry::instance().openModal(QStringLiteral("addhirem2"), {pcondflag()}, this);
    xbrowse1->refresh();
}

void WkpayWindow::formatCompute()
{
    db::Cursor *l = lines();
    if (!entryAllowed() || !l)
        return;
    const QString code = repno->value().left(4).trimmed();
    // m carries the message through the whole method: while it is empty the work goes on, and
    // whatever the checks or compute() put in it is shown at the end.
    QString m;
    if (code.isEmpty())
        m = QStringLiteral("S請輸入報表格式代號");
    else if (const auto f = records()->database().query(QStringLiteral("SELECT COUNT(*) FROM \"AUTOFMT\" WHERE repno = ?"), {code});
             !f || f->value(0).toInt() == 0)
        m = QStringLiteral("S格式代號未建立");
    if (m.isEmpty()) {
        const bool amountOnly = say(QStringLiteral("Y僅計算金額欄位,其他不存薪計算?")) == button::Yes;
        m = FormatFill::compute(records()->database(), code, *l, amountOnly);
        if (m.isEmpty())
            msgbox(QStringLiteral("C計算完成"), QStringLiteral("CDone"));
    }
    if (!m.isEmpty())
        say(m);
    xbrowse1->refresh();
}

void WkpayWindow::formatFill()
{
    db::Cursor *l = lines();
    if (!entryAllowed() || !l)
        return;
    const QString code = repno->value().left(4).trimmed();
    if (code.isEmpty()) {
        say(QStringLiteral("s請輸入報表格式代號"));
        return;
    }
    l->first();
    // The question comes before the selection window here, so nobody fills in a selection only to
    // have it turned down.
    if (!l->eof() && !l->text(u"salesno").trimmed().isEmpty() &&
        askKeepFirst(QStringLiteral("Y此單已有資料,是否刪除重新抓入")) != button::Yes)
        return;
    const QString a = ui::WindowRegistry::instance().openModal(QStringLiteral("getwkpp"), {}, this);
    if (!a.startsWith(u'Y'))
        return;
    // Positions are 1-based, and position 1 is the Y tested above, so the first field starts at 2.
    auto at = [&](int pos, int len) { return cp950::mid(a, pos, len).trimmed(); };
    // Six fields of ten fill positions 2 to 61, then come one character at 62, six from 63 and
    // four from 69 to 72. The order must match the members of FormatSelection, which is filled by
    // position.
    FormatSelection sel{at(2, 10), at(12, 10), at(22, 10), at(32, 10), at(42, 10), at(52, 10), at(62, 1).toInt(), at(63, 6), at(69, 4)};
    const QString m = FormatFill::fill(records()->database(), code, sel, *l);
    if (!m.isEmpty())
        say(m);
    else
        msgbox(QStringLiteral("C計算完成 "), QStringLiteral("CDone"));
    l->first();
    refresh();
}

void WkpayWindow::columnFormula()
{
    db::Cursor *l = lines();
    if (!entryAllowed() || !l)
        return;
    // The getacc window hands back its answer through these two public variables. They are blanked
    // first, so that closing it without a choice does not apply the formula of an earlier run.
    run().setPublic(QStringLiteral("lcCol"), QString());
    run().setPublic(QStringLiteral("lcAcc"), QString());
    ui::WindowRegistry::instance().openModal(QStringLiteral("getacc"), {}, this);
    const QString col = run().value(u"lcCol").toString().trimmed(), acc = run().value(u"lcAcc").toString().trimmed();
    if (col.isEmpty() || acc.isEmpty())
        return;
    QString error;
    if (!ColumnFormula::apply(*l, col, acc, &error))
        say(error);
    xbrowse1->refresh();
}

// Runs one of the installation's own programs, udfwkpay1 to udfwkpay3, on the lines. It gets the
// four remarks as parameters and the line cursor to work on.
void WkpayWindow::userProgram(int n)
{
    db::Cursor *l = lines();
    if (!entryAllowed()) {
        msgbox(QStringLiteral("W本功能請於新增或修改狀態下方能執行!"), QStringLiteral("WOnly while adding or editing!"));
        return;
    }
    if (!l)
        return;
    binder()->store();
    run().setPublic(QStringLiteral("lcSelect"), QStringLiteral("wkpitem_v"));
    QList<Value> params;
    for (ui::GetKey *r : rem)
        params << Value(r->value());
    // The alias has to be the same name as the one put in lcSelect above.
    l->alias = QStringLiteral("wkpitem_v");
    db::TableScriptCursor cursor(*l);
    script::ScriptHost host(run().installation().path(QStringLiteral("prg")));
    script::ScriptCall call;
    call.window = this;
    // The call holds the address of the local wrapper, so the wrapper must live until run()
    // returns.
    call.cursors = {&cursor};
    call.params = params;
    host.run(QStringLiteral("udfwkpay%1").arg(n), call);   // a failure is reported by the host; the edits stay
    l->first();
    xbrowse1->refresh();
}

void registerWkpayWindows()
{
    // The buttons open their dialogs by name through the registry, so the helper windows are
    // registered together with the main one.
    registerFillWindows();
    registerPremiumDetailWindows();
    registerAllowanceDialogs();
    registerColumnWindows();
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("wkpay"),
                                                  [](const ui::OpenRequest &) { return new WkpayWindow; });
}

} // namespace qevra::payroll
