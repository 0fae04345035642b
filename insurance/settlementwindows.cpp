/*
 * Puts the settlement on screen: the main window edits the header row and two line views, and
 * passes them through views() to the settlement functions, which do the arithmetic. Leaving a grid
 * cell runs the recomputation for its field and then shows the totals again. The windows hand the
 * settlement number and short answers to one another through public variables, which must be set
 * before the other window opens. On saving, checkSave draws the number and prepareSave copies it
 * to the lines, so the number must come first. The quick adjustment works on stored lines in a
 * transaction of its own and is therefore opened only while viewing.
 */
#include "insurance/settlementwindows.h"

#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "insurance/gradeprints.h"
#include "insurance/premiumrules.h"
#include "output/reportwindow.h"
#include "insurance/selectwindow.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must be used outside any namespace, so this wrapper stands at file level. The
// print code calls it before a layout is needed; calling it more than once does no harm.
static void initSettlementResources() { Q_INIT_RESOURCE(settlement); }

namespace qevra::insurance {

namespace {

// The program's work date, not the system clock: the defaults of a new settlement and the change
// date stamped on saving both come from it.
QDate today() { return run().workDate(); }
Decimal dnum(const QVariant &v) { return Decimal::fromVariant(v); }
// The settlement number shared between windows: ciadd sets it before printing, querying or quick
// adjustment, and the print and quick adjustment windows read it here instead of taking an
// argument.
QString tradenoVar() { return run().publicValue(u"cTradeno").toString(); }

ui::MaintenanceSpec ciaddSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("ciadd");
    s.titleZh = u"補充保費結算管理系統"_s;
    s.titleEn = u"Supplementary premium settlements"_s;
    // The order of the two line views is fixed: ciaddbi_v becomes item(0) and ciaddsi_v item(1),
    // and views(), showName and remove address them by that index.
    s.records = {u"ciadd_v"_s, u"tradeno"_s, {u"ciaddbi_v"_s, u"ciaddsi_v"_s}, true, true, {}};
    s.keyCaption = u"結算單號"_s;
    s.keyPicker = u"seekciadd"_s;
    s.keyTable = u"CIADD"_s;
    s.keyOrder = u"ciaddn"_s;
    s.browseWindow = u"lookciabrs"_s;
    s.queryWindow = u"ciaddsfmt"_s;
    s.printWindow = u"pciadd"_s;
    s.helpTopic = QStringLiteral("CIADD");
    s.width = 120;
    s.height = 40;
    s.labelWidth = 9;
    return s;
}

// The type names of the totals table.
const char16_t *typeName(const QString &type)
{
    // An unknown code falls through to an empty text rather than a null pointer, because the
    // caller passes the result straight to QString::fromUtf16.
    for (const IncomeTypeName &t : incomeTypes())
        if (type == QString::fromUtf16(t.code))
            return t.name;
    return u"";
}

QString amountText(const QVariant &v, int decimals) { return dnum(v).round(decimals).toString(decimals); }

// The fields of the two grids, by column (1-based).
const QStringList kEmployerColumns{u"line_no"_s, u"salesno"_s, u"tamount"_s, u"insuamo"_s,
                                   u"tsubamo"_s, u"rem"_s,     u"pkno"_s};
// Both lists must keep the column order that dataOpened gives the grids: lineLeft finds the field
// as cols[column - 1], so column 5 here is index 4, "amount". A column moved in one place alone
// would run the wrong recomputation.
const QStringList kWithholdingColumns{u"line_no"_s, u"salesno"_s, u"addfmt"_s, u"insuamo"_s,  u"amount"_s,
                                      u"paydate"_s, u"addhifee"_s, u"paymark"_s, u"pkno"_s};

void setPublicValue(const char16_t *name, const QVariant &v) { run().setPublic(QString::fromUtf16(name), v); }

} // namespace

// ------------------------------------------------------------------ ciadd

CiaddWindow::CiaddWindow(QWidget *parent) : MaintenanceWindow(ciaddSpec(), parent), m_options(SettlementOptions::read())
{
    paymonth = addField(u"給付年月"_s, u"paymonth"_s, 5, 33, 24);
    paymdate = addField(u"繳費期限"_s, u"paymdate"_s, 5, 59, 26);
    paymdate->props().penablecalendar = true;
    datadate = addField(u"建檔日期"_s, u"datadate"_s, 5, 87, 26);
    datadate->props().penablecalendar = true;
    cpyno = addField(u"投保單位"_s, u"cpyno"_s, 7, 1, 30);
    cpyname = addField(u"單位名稱"_s, u"cpyname"_s, 7, 33, 52);
    chgdate = addField(u"異動日期"_s, u"chgdate"_s, 7, 87, 26);
    // Not typed: stampSettlement writes the change date on every save.
    chgdate->Text1->setReadOnly(true);
    tel = addField(u"電        話"_s, u"tel"_s, 9, 1, 30);
    idno = addField(u"統一編號"_s, u"idno"_s, 9, 33, 24);
    pmonth = addField(u"發薪月份"_s, u"pmonth"_s, 9, 59, 26);
    bpdate = addField(u"計薪期間"_s, u"bpdate"_s, 11, 1, 30);
    bpdate->props().penablecalendar = true;
    epdate = addField(u"至"_s, u"epdate"_s, 11, 33, 24);
    epdate->props().penablecalendar = true;
    calcbtn = new ui::SCmdBtn(u"結算計算"_s, this);
    calcbtn->setObjectName(u"calcbtn"_s);
    place(calcbtn, 11, 87, 12, 1.8);
    bonusbtn = new ui::SCmdBtn(u"更新累計獎金"_s, this);
    bonusbtn->setObjectName(u"bonusbtn"_s);
    place(bonusbtn, 11, 100, 14, 1.8);
    pfocus_f(7) = u"getkey1"_s;

    stdpage1 = new ui::StdPage(this);
    stdpage1->setObjectName(u"stdpage1"_s);
    place(stdpage1, 13.5, 1, spec().width - 2, spec().height - 14);
    // A total of the settlement's `field`, named `name`.
    auto readOnlyBox = [this](QWidget *page, const QString &name, const QString &field) {
        auto *box = new ui::STextBox(page);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        ui::setShownField(box, u"CIADD", field);
        // The map key is normally also the field showTotals reads. A total shown a second time
        // needs another key, such as "bpayamo_3", and names its field in the "field" property.
        boxes[name] = box;
        return box;
    };
    auto labelled = [](QGridLayout *g, int row, int col, const QString &caption, QWidget *w) {
        g->addWidget(new ui::SLabel(caption, w->parentWidget()), row, col);
        g->addWidget(w, row, col + 1);
    };

    // A page of lines: the grid above a row of its totals; the name of the
    // employee on the current line goes below them.
    struct LinesPage {
        // Handed back by linesPage so that its caller can still add buttons and the name box to
        // the row before putting the row into the page layout.
        QWidget *page;
        QVBoxLayout *lay;
        QGridLayout *row;
    };
    auto linesPage = [&](int index, const QString &tab, ui::XBrowse *&grid, const QString &gridName,
                         const QString &mark, std::initializer_list<std::pair<QString, QString>> totals) {
        QWidget *p = stdpage1->page(index);
        // Pages count from 1 but tab texts from 0. The grid parameter is a reference to the member
        // pointer, so the lambda fills in bigrid or sigrid itself.
        stdpage1->setTabText(index - 1, tab);
        auto *lay = new QVBoxLayout(p);
        grid = new ui::XBrowse(p);
        grid->setObjectName(gridName);
        grid->pbrowmark = mark;
        lay->addWidget(grid, 1);
        auto *row = new QGridLayout;
        int col = 0;
        for (const auto &[caption, field] : totals) {
            labelled(row, 0, col, caption, readOnlyBox(p, field, field));
            col += 2;
        }
        return LinesPage{p, lay, row};
    };
    auto nameBox = [&labelled](const LinesPage &l, const QString &name) {
        auto *box = new ui::STextBox(l.page);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setToolTip(u"員工名稱"_s);
        ui::setShownField(box, u"SALES", u"salesname");
        labelled(l.row, 1, 0, u"員工名稱"_s, box);
        return box;
    };

    // Page 1: the employer lines.
    {
        const LinesPage l = linesPage(1, u"雇主發薪明細"_s, bigrid, u"Xbrowse1"_s, u"0111011"_s,
                                      {{u"薪資總額"_s, u"bpayamo"_s},
                                       {u"投保薪資總額"_s, u"binsuamo"_s},
                                       {u"費基(差額)"_s, u"bdifamo"_s}});
        biname = nameBox(l, u"biname"_s);
        quickbi = new ui::SCmdBtn(u"速調"_s, l.page);
        quickbi->setObjectName(u"quickbi"_s);
        // The three totals fill columns 0 to 5, a caption and a box for each, so the first free
        // column for a button is 6.
        l.row->addWidget(quickbi, 0, 6);
        l.lay->addLayout(l.row);
    }
    // Page 2: the withholding lines.
    {
        const LinesPage l = linesPage(2, u"員工代扣明細"_s, sigrid, u"Xbrowse2"_s, u"011111100"_s,
                                      {{u"獎金總額(62)"_s, u"sbonus"_s},
                                       {u"收入總額(非62)"_s, u"stamo"_s},
                                       {u"總費基"_s, u"stdifamo"_s}});
        notebtn = new ui::SCmdBtn(u"註記"_s, l.page);
        notebtn->setObjectName(u"notebtn"_s);
        l.row->addWidget(notebtn, 0, 6);
        quicksi = new ui::SCmdBtn(u"速調"_s, l.page);
        quicksi->setObjectName(u"quicksi"_s);
        l.row->addWidget(quicksi, 0, 7);
        siname = nameBox(l, u"siname"_s);
        l.lay->addLayout(l.row);
    }
    // Page 3: the totals and the barcodes.
    {
        QWidget *p = stdpage1->addPage(u"保費結算"_s);
        auto *lay = new QVBoxLayout(p);
        lay->addWidget(new ui::SLabel(u"雇主保費:"_s, p));
        auto *g = new QGridLayout;
        auto *pay = readOnlyBox(p, u"bpayamo_3"_s, u"bpayamo"_s);
        // Without this property showTotals would look for a field called "bpayamo_3".
        pay->setProperty("field", u"bpayamo"_s);
        auto *ins = readOnlyBox(p, u"binsuamo_3"_s, u"binsuamo"_s);
        ins->setProperty("field", u"binsuamo"_s);
        auto *dif = readOnlyBox(p, u"bdifamo_3"_s, u"bdifamo"_s);
        dif->setProperty("field", u"bdifamo"_s);
        labelled(g, 0, 0, u"本月發薪總額"_s, pay);
        labelled(g, 0, 2, u"投保薪資總額"_s, ins);
        labelled(g, 0, 4, u"費基(差額)"_s, dif);
        taddhif = new ui::STextBox(p);
        taddhif->setObjectName(u"taddhif"_s);
        taddhif->setAlignment(Qt::AlignRight);
        // Bound to the header row instead of being entered in boxes, because the premium can be
        // typed over. The modeChanged handler and showTotals therefore treat it separately.
        binder()->bind(taddhif, u"taddhif"_s);
        labelled(g, 1, 0, u"應繳補充保費"_s, taddhif);
        recalcbtn = new ui::SCmdBtn(u"重新計算"_s, p);
        recalcbtn->setObjectName(u"recalcbtn"_s);
        g->addWidget(recalcbtn, 1, 2);
        g->addWidget(new ui::SLabel(u"繳費條碼"_s, p), 2, 0);
        for (int i = 1; i <= 3; ++i) {
            auto *code = new ui::STextBox(p);
            const QString f = u"paycode%1"_s.arg(i);
            code->setObjectName(f);
            binder()->bind(code, f);
            // Each barcode box spans two columns: i = 1 starts at column 1, i = 2 at 3 and i = 3
            // at 5, after the caption in column 0.
            g->addWidget(code, 2, 2 * i - 1, 1, 2);
        }
        lay->addLayout(g);
        lay->addWidget(new ui::SLabel(u"員工代扣保費:"_s, p));
        auto *t = new QGridLayout;
        const QStringList heads{u"所得類別"_s, u"類別名稱"_s, u"給付總額"_s, u"費基總額"_s, u"應繳保費"_s, u"條碼"_s};
        for (int c = 0; c < heads.size(); ++c)
            t->addWidget(new ui::SLabel(heads[c], p), 0, c);
        int r = 1;
        for (const QString &type : settlementTypes()) {
            t->addWidget(new ui::SLabel(type, p), r, 0);
            t->addWidget(new ui::SLabel(QString::fromUtf16(typeName(type)), p), r, 1);
            int c = 2;
            // These boxes are both bound and listed in boxes: the binding stores what the clerk
            // types, the map lets showTotals write the rounded amount. Their name is the field
            // name, so no "field" property is needed.
            for (const QString &f : {samountField(type), sbamoField(type), spayField(type)}) {
                auto *box = new ui::STextBox(p);
                box->setObjectName(f);
                box->setAlignment(Qt::AlignRight);
                binder()->bind(box, f);
                boxes[f] = box;
                t->addWidget(box, r, c++);
            }
            auto *b = new ui::SCmdBtn(u"條碼"_s, p);
            b->setObjectName(u"pcodebtn"_s + type);
            barcodes[type] = b;
            // The type is captured by value: the loop variable is gone by the time the button is
            // clicked.
            connect(b, &QPushButton::clicked, this, [this, type] { barcode(type); });
            t->addWidget(b, r, c);
            ++r;
        }
        lay->addLayout(t);
        lay->addStretch(1);
    }
    xbrowse1 = bigrid;

    connect(calcbtn, &QPushButton::clicked, this, &CiaddWindow::calculate);
    connect(bonusbtn, &QPushButton::clicked, this, &CiaddWindow::updateBonus);
    connect(recalcbtn, &QPushButton::clicked, this, &CiaddWindow::recalculate);
    connect(notebtn, &QPushButton::clicked, this, &CiaddWindow::note);
    connect(quickbi, &QPushButton::clicked, this, [this] { quickAdjust(true); });
    connect(quicksi, &QPushButton::clicked, this, [this] { quickAdjust(false); });
    connect(this, &StdForms::refreshed, this, &CiaddWindow::showTotals);
    // Mode 1 is adding and 3 editing; in any other mode the totals and the grids' line buttons are
    // locked.
    connect(this, &StdForms::modeChanged, this, [this](int m) {
        const bool edit = m == 1 || m == 3;
        // The prefixes pick out the totals per income type. The sums over all lines, such as
        // sbonus, stamo or bpayamo_3, match none of them and stay read-only in every mode.
        for (auto &[f, box] : boxes)
            if (f.startsWith(u"samount") || f.startsWith(u"sbamo") || f.startsWith(u"spay"))
                box->setReadOnly(!edit);
        taddhif->setReadOnly(!edit);
        for (ui::XBrowse *g : {bigrid, sigrid})
            for (QPushButton *b : {g->Scmdbtn1, g->Scmdbtn2, g->Scmdbtn3})
                b->setEnabled(edit);
        showTotals();
    });
    for (ui::XBrowse *g : {bigrid, sigrid}) {
        const bool employer = g == bigrid;
        connect(g, &ui::XBrowse::cellLeft, this, [this, employer](int r, int c) { lineLeft(employer, r, c); });
        connect(g, &ui::XBrowse::cellEntered, this, [this, employer](int r, int c) { lineEntered(employer, r, c); });
        // After the grid's own delete (connected first).
        connect(g->Scmdbtn2, &QPushButton::clicked, this, [this, employer] { lineDeleted(employer); });
        connect(g, &ui::XBrowse::rowColChanged, this, [this, employer](int, int) { showName(employer); });
    }
    // Column 3 is tamount. The window opened here edits tamount2 of the same employer line and
    // gets the mode so that it can lock its box.
    connect(bigrid, &ui::XBrowse::cellRightClicked, this, [this](int, int c) {
        if (editing() && c == 3)
            ui::WindowRegistry::instance().openModal(u"lookciaddno"_s, {mode()}, bigrid);
    });
    // The filter goes on the inner text box of the date field, since that is the widget the
    // FocusOut event reaches.
    datadate->Text1->installEventFilter(this);
    taddhif->installEventFilter(this);
}

// The cursors are dereferenced without a check, so the records and both line views must be open.
// The references point at the live buffers: what a settlement function changes is at once in the
// data being edited.
SettlementViews CiaddWindow::views() const
{
    return {*records()->main(), *records()->item(0), *records()->item(1)};
}

void CiaddWindow::dataOpened()
{
    QList<ui::GridColumn> bi{{u"line_no"_s, u"項次"_s}, {u"salesno"_s, u"員工代號"_s}, {u"tamount"_s, u"應計薪資"_s},
                             {u"insuamo"_s, u"月投保額"_s}, {u"tsubamo"_s, u"差額"_s},   {u"rem"_s, u"備註"_s},
                             {u"pkno"_s, u"序"_s}};
    QList<ui::GridColumn> si{{u"line_no"_s, u"項次"_s},   {u"salesno"_s, u"員工代號"_s}, {u"addfmt"_s, u"所得類別"_s},
                             {u"insuamo"_s, u"月投保額"_s}, {u"amount"_s, u"收入/獎金"_s}, {u"paydate"_s, u"給付日期"_s},
                             {u"addhifee"_s, u"補充保費"_s}, {u"paymark"_s, u"*"_s},        {u"pkno"_s, u"序"_s}};
    bigrid->setSource(session(), u"ciaddbi_v"_s, bi);
    sigrid->setSource(session(), u"ciaddsi_v"_s, si);
    const int d = m_options.premium.amountDecimals;
    // The model counts columns from 0 while setCellEditor below counts from 1: setDecimals(2, d)
    // concerns tamount, but setCellEditor(2, employee) concerns salesno. The line number takes no
    // decimals.
    bigrid->model()->setDecimals(0, 0);
    sigrid->model()->setDecimals(0, 0);
    for (int c : {2, 3, 4})
        bigrid->model()->setDecimals(c, d);
    // Columns 3, 4 and 6 from 0 are insuamo, amount and addhifee.
    for (int c : {3, 4, 6})
        sigrid->model()->setDecimals(c, d);
    ui::CellEditor employee;
    employee.kind = ui::CellEditor::Kind::Key;
    employee.pshowform = u"seeksales"_s;
    employee.pshowselect = u"SALES"_s;
    employee.pshowkey = u"salesno"_s;
    bigrid->setCellEditor(2, employee);
    sigrid->setCellEditor(2, employee);
    ui::CellEditor types;
    types.kind = ui::CellEditor::Kind::Combo;
    types.items = settlementTypes();
    sigrid->setCellEditor(3, types);
    const QString pic = QString(14, u'9');
    run().setPublic(u"cAmodec"_s, QString::number(d));
    run().setPublic(u"cPridec"_s, QString::number(m_options.premium.priceDecimals));
    // The picture keeps 14 characters whatever the decimals: d = 2 gives 11 nines, the point and 2
    // nines; d = 0 gives 14 nines without a point. The same holds for the unit prices below.
    run().setPublic(u"cAmopic"_s, d ? QString(13 - d, u'9') + u'.' + QString(d, u'9') : pic);
    const int p = m_options.premium.priceDecimals;
    run().setPublic(u"cPripic"_s, p ? QString(13 - p, u'9') + u'.' + QString(p, u'9') : pic);
}

// Rewrites the totals from the header row, rounded to the amount decimals. It changes only the
// boxes, so the row keeps its own values. With no current row the boxes in the map are emptied.
void CiaddWindow::showTotals()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    const int d = m_options.premium.amountDecimals;
    for (auto &[name, box] : boxes) {
        const QString f = box->property("field").toString().isEmpty() ? name : box->property("field").toString();
        box->setText(m && !m->eof() ? amountText(m->value(f), d) : QString());
    }
    if (m && !m->eof())
        taddhif->setText(amountText(m->value(u"taddhif"), d));
}

// The name of the current line's employee (blank when not in SALES).
void CiaddWindow::showName(bool employer)
{
    db::Cursor *c = records() ? records()->item(employer ? 0 : 1) : nullptr;
    QLineEdit *box = employer ? biname : siname;
    QString name;
    if (c && !c->eof() && !c->text(u"salesno").trimmed().isEmpty()) {
        // One small query per change of row. A failed query is treated like an unknown employee
        // and leaves the name blank; a line without a number asks nothing.
        const auto r = records()->database().query(u"SELECT salesname FROM \"SALES\" WHERE salesno = ?"_s,
                                                   {c->text(u"salesno").trimmed()});
        if (r && r->rowCount())
            name = r->value(0).toString().trimmed();
    }
    box->setText(name);
}

void CiaddWindow::afterAdd()
{
    db::Cursor *m = records()->main();
    const QDate t = today();
    // The payment month is in era years whatever the option says: May 2024 gives 2024 - 1911 = 113
    // and so "11305".
    m->setValue(u"paymonth", u"%1%2"_s.arg(t.year() - 1911, 3, 10, QLatin1Char('0')).arg(t.month(), 2, 10, QLatin1Char('0')));
    m->setValue(u"datadate", t);
    m->setValue(u"cpyno", m_options.premium.unitCode);
    m->setValue(u"cpyname", run()._xtitle);
    m->setValue(u"tel", m_options.premium.phone);
    m->setValue(u"idno", getmark(253, 8).trimmed());
    const int year = m_options.taiwanEra ? t.year() - 1911 : t.year();
    // The pay month takes four year digits and follows the era option: May 2024 is "011305" with
    // era years and "202405" without. The calculation passes this text to SettlementSources::load,
    // so its form matters.
    m->setValue(u"pmonth", u"%1%2"_s.arg(year, 4, 10, QLatin1Char('0')).arg(t.month(), 2, 10, QLatin1Char('0')));
    m->setValue(u"bpdate", QDate(t.year(), t.month(), 1));
    // daysInMonth gives the true last day, for example 29 for February 2024.
    m->setValue(u"epdate", QDate(t.year(), t.month(), t.daysInMonth()));
    // Forgets the number drawn for the previous new settlement; otherwise checkSave would take it
    // that this one already has its number.
    m_taken.clear();
    // Numbering modes above 3 behave as mode 3. Only mode 1 has a typed number, so the key box is
    // open in that mode alone.
    const int numbering = std::min(m_options.premium.settlementNumbering, 3);
    fgetkey1->setEnabled(numbering == 1);
    if (numbering != 1)
        previewNumber();
    // Mode 0 does not need a date, so entry starts at the first field. From mode 2 on the number
    // depends on the entry date, so the focus goes there.
    if (numbering == 0)
        paymonth->Text1->setFocus();
    else if (numbering >= 2)
        datadate->Text1->setFocus();
}

// Shows the number the settlement would get, without storing the counter (take is false). It is
// provisional: the one that counts is drawn in checkSave. When no number can be given, the row and
// the key box are emptied together.
void CiaddWindow::previewNumber()
{
    db::Cursor *m = records()->main();
    const auto n = settlementNumber(records()->database(), m_options, m->value(u"datadate").toDate(), false);
    m->setValue(u"tradeno", n.value_or(QString()));
    fgetkey1->setValue(n.value_or(QString()));
}

// Runs the checks that can refuse the save first and draws the number last, so a save refused for
// a missing date or number uses up no counter.
bool CiaddWindow::checkSave()
{
    db::Cursor *m = records()->main();
    const int numbering = std::min(m_options.premium.settlementNumbering, 3);
    // The date is demanded only for a new settlement in mode 2 or above, where the number's period
    // is made from it.
    if (mode() == 1 && numbering >= 2 && !m->value(u"datadate").toDate().isValid()) {
        msgbox(u"S建檔日期未輸入,故不可存檔"_s, u"SThe entry date is empty, the settlement cannot be saved"_s);
        datadate->Text1->setFocus();
        return false;
    }
    if (m->text(u"tradeno").trimmed().isEmpty()) {
        msgbox(u"S結算單號無法為空白,故不可存檔"_s, u"SThe settlement number is empty, it cannot be saved"_s);
        return false;
    }
    // Another settlement of the same pay month and business id.
    // (An empty text would bind as no value: it is written in the statement.)
    const QString id = m->text(u"idno").trimmed();
    // A new settlement against every stored one, an edited one against the others.
    QVariantList params{m->text(u"paymonth").trimmed(), mode() == 1 ? QString(u'\x1f') : m->text(u"tradeno").trimmed()};
    // The third value goes in only when the statement has a third question mark; for a blank id
    // the condition is written out without one.
    if (!id.isEmpty())
        params << id;
    const auto same = records()->database().query(
        u"SELECT COUNT(*) FROM \"CIADD\" WHERE TRIM(paymonth) = ? AND tradeno <> ? AND %1"_s.arg(
            id.isEmpty() ? u"(idno IS NULL OR TRIM(idno) = '')"_s : u"TRIM(idno) = ?"_s),
        params);
    // A warning only: the save goes on after it. A failed query gives no warning either.
    if (same && same->rowCount() && same->value(0).toInt() > 0)
        msgbox(u"S已有相同給付年月及統一編號之結算單"_s, u"SAnother settlement of this payment month and business id is stored"_s);
    // m_taken keeps the drawn number until afterAdd clears it, so a second attempt to save the
    // same new settlement does not advance the counter again.
    if (mode() == 1 && numbering != 1 && m_taken.isEmpty()) {
        const auto n = settlementNumber(records()->database(), m_options, m->value(u"datadate").toDate(), true);
        if (!n || n->isEmpty()) {
            msgbox(u"S單據號碼無法取得,請重存!"_s, u"SNo document number could be drawn, please save again!"_s);
            return false;
        }
        // The number drawn may differ from the preview if another one was taken in the meantime,
        // so the row and the key box are both set again.
        m_taken = *n;
        m->setValue(u"tradeno", m_taken);
        fgetkey1->setValue(m_taken);
    }
    return true;
}

// Needs the final tradeno in the header, because stampSettlement copies it to every line; running
// it before checkSave has drawn the number would leave the preview on the lines.
void CiaddWindow::prepareSave()
{
    ensureLineKeys(views());
    stampSettlement(views(), today());
}

// Asks once more when withholding lines are already declared. Anything but Yes, including closing
// the question, leaves the settlement as it is; without declared lines the ordinary delete runs
// directly.
void CiaddWindow::remove()
{
    if (records() && records()->item(1)) {
        const int declared = declaredLines(*records()->item(1));
        if (declared > 0
            && askKeepFirst(u"Y此結算單有%1筆代扣明細已申報,是否仍要刪除?"_s.arg(declared),
                      u"YThis settlement has %1 declared withholding lines. Delete it all the same?"_s.arg(declared))
                   != button::Yes)
            return;
    }
    MaintenanceWindow::remove();
}

void CiaddWindow::print()
{
    // Must be set before the base class opens pciadd, which prints the settlement named by this
    // variable.
    run().setPublic(u"cTradeno"_s, fgetkey1->value());
    MaintenanceWindow::print();
}

void CiaddWindow::query()
{
    run().setPublic(u"cTradeno"_s, fgetkey1->value());
    MaintenanceWindow::query();
}

// Collects the clerk's answers, then loads the sources and only then changes the views. Refusing
// the question about declared lines, or a failed load, therefore leaves every line untouched.
void CiaddWindow::calculate()
{
    if (!editing()) {
        msgbox(u"W新增或修改時才可以使用結算計算功能"_s, u"WThe settlement can be calculated only while adding or editing"_s);
        return;
    }
    // Brings the typed pay month and period into the header row, from which the load below reads
    // them.
    binder()->store();
    SettlementViews v = views();
    const int declared = declaredLines(v.withholding);
    if (declared > 0
        && askKeepFirst(u"Y此結算單有%1筆代扣明細已申報,是否仍要重新計算?"_s.arg(declared),
                  u"YThis settlement has %1 declared withholding lines. Calculate it all the same?"_s.arg(declared))
               != button::Yes)
        return;
    // No keeps the employer lines as they stand (typed or adjusted by hand).
    const bool keepEmployer =
        v.employer.rowCount() > 0
        && askNoFirst(u"雇主發薪明細已有資料是否清除"_s, u"The employer lines hold data. Clear them?"_s) != button::Yes;
    // With no withholding lines there is nothing to keep, so the question is skipped.
    bool clear = true;
    if (v.withholding.rowCount() > 0)
        clear = askKeepFirst(u"Y員工代扣明細已有資料是否清除"_s, u"YThe withholding lines hold data. Clear them?"_s) == button::Yes;
    QString error;
    const auto src = SettlementSources::load(records()->database(), v.header.text(u"pmonth"),
                                             v.header.value(u"bpdate").toDate(), v.header.value(u"epdate").toDate(), &error);
    if (!src) {
        msgbox(u"W資料無法讀取:"_s + error, u"WThe data cannot be read: "_s + error);
        return;
    }
    // Changes the buffered views only, which is why the grids and the form must be refreshed and
    // why the result is lost unless the settlement is saved.
    calculateSettlement(m_options, *src, v, clear, keepEmployer);
    bigrid->refresh();
    sigrid->refresh();
    refresh();
}

// Works the totals out again from the lines, so totals per type and an employer premium typed by
// hand are replaced.
void CiaddWindow::recalculate()
{
    if (!editing())
        return;
    binder()->store();
    recalculateSettlement(m_options, views());
    refresh();
}

// The quick adjustment writes to the stored lines directly, so it is refused while this window
// holds buffered changes to the same lines.
void CiaddWindow::quickAdjust(bool employer)
{
    if (mode() != 2) {
        msgbox(u"W查詢狀態下才可以使用速調功能"_s, u"WQuick adjustment works only while viewing"_s);
        return;
    }
    if (!allowed(4)) {
        msgbox(u"S使用權限不足,不可使用此功能"_s, u"SYou have no right to use this function"_s);
        return;
    }
    const QString key = records()->currentKey();
    if (key.trimmed().isEmpty())
        return;
    run().setPublic(u"cTradeno"_s, key);
    // cNo starts at 1 and QuickAdjustWindow::save sets it to 0. After the modal window closes, 0
    // means a save was tried and the settlement is read again; 1 means the clerk just left and
    // nothing is reloaded.
    run().setPublic(u"cNo"_s, 1);
    if (ui::windowServices().insertlog)
        ui::windowServices().insertlog({windowTitle(), key, u"速調"_s, {}, {}, employer ? u"CIADDBI"_s : u"CIADDSI"_s, {}}, *this);
    ui::WindowRegistry::instance().openModal(employer ? u"ciaqkbi"_s : u"ciaqksi"_s, {}, employer ? quickbi : quicksi);
    if (run().publicValue(u"cNo").toInt() == 0) {
        // The header is fetched again as well as the lines, because a quick adjustment also
        // recomputes the stored totals.
        moveTo(key);
        records()->requeryItems();
        refresh();
    }
}

void CiaddWindow::updateBonus()
{
    if (mode() != 2) {
        msgbox(u"W查詢狀態時才可以使用更新累計獎金"_s, u"WThe accumulated bonus can be updated only while viewing"_s);
        return;
    }
    ui::WindowRegistry::instance().openModal(u"upbonus"_s, {}, bonusbtn);
}

void CiaddWindow::note()
{
    db::Cursor *si = records() ? records()->item(1) : nullptr;
    if (!editing() || !si || si->eof())
        return;
    // Only lines of type 62 and 66 have a note window, each its own; for other types the button
    // does nothing.
    const QString type = si->text(u"addfmt").trimmed();
    if (type != u"62" && type != u"66")
        return;
    // nL is 0 when the note window is opened from here and 1 from the quick adjustment, which also
    // names its cursor in cGridalias.
    run().setPublic(u"nL"_s, 0);
    ui::WindowRegistry::instance().openModal(type == u"62" ? u"addhiremci"_s : u"addhiremci2"_s, {mode()}, notebtn);
    // Makes the header view the selected one again after the modal window, before the totals are
    // worked out.
    session()->select(records()->mainAlias());
    // The note may have changed tnbonus: a 62 line takes its amount from it, and sbamo and
    // stdifamo follow.
    settlementEdit(m_options, views(), SettlementEdit::NoteClosed);
    refresh();
}

// The barcode window edits the same header row, so typed values are stored first and the form is
// refreshed afterwards. Its arguments are the mode and the type as a number, in that order.
void CiaddWindow::barcode(const QString &type)
{
    binder()->store();
    ui::WindowRegistry::instance().openModal(u"pcode"_s, {mode(), type.toInt()}, barcodes[type]);
    refresh();
}

// Looks up the employee of the current withholding line. With no line, an unknown number or a
// failed query it returns the default, neither employer nor exempt, so the line rule then works as
// for an ordinary earner.
SettlementEmployee CiaddWindow::earner()
{
    db::Cursor *si = records()->item(1);
    if (!si || si->eof())
        return {};
    const auto found = loadSettlementEmployees(records()->database(), {si->text(u"salesno").trimmed()});
    return found ? found->value(si->text(u"salesno").trimmed()) : SettlementEmployee{};
}

// Entering the line number column gives a new line its line number and key. A line whose first
// column is never entered gets them from ensureLineKeys on saving.
void CiaddWindow::lineEntered(bool employer, int, int column)
{
    if (editing() && column == 1)
        newLineKey(views(), employer);
}

void CiaddWindow::lineLeft(bool employer, int, int column)
{
    if (!editing())
        return;
    const QStringList &cols = employer ? kEmployerColumns : kWithholdingColumns;
    // A column outside the list gives an empty name that matches no branch, so only the totals are
    // shown again.
    const QString f = column >= 1 && column <= cols.size() ? cols[column - 1] : QString();
    SettlementViews v = views();
    if (employer) {
        if (f == u"tamount")
            settlementEdit(m_options, v, SettlementEdit::EmployerAmount);
        else if (f == u"insuamo") {
            // Leaving the insured salary does two steps: first the total binsuamo, then the line's
            // own difference with bdifamo and taddhif, which rest on it.
            settlementEdit(m_options, v, SettlementEdit::EmployerInsured);
            settlementEdit(m_options, v, SettlementEdit::EmployerInsuredLeft);
        }
    } else if (f == u"salesno") {
        // A part-timer's line is of type 63.
        const auto c = records()->database().query(u"SELECT pttmark FROM \"SALES\" WHERE salesno = ?"_s,
                                                   {v.withholding.text(u"salesno").trimmed()});
        // Any other mark, an empty one or an unknown employee leaves the type as it stands.
        if (c && c->rowCount() && c->value(0).toInt() == 1)
            v.withholding.setValue(u"addfmt", u"63"_s);
    } else if (f == u"addfmt") {
        settlementEdit(m_options, v, SettlementEdit::TypeLeft, earner());
    } else if (f == u"amount") {
        // The order matters: AmountLeft first applies the line rule and sets the line's premium,
        // AmountValidated then sums the amounts, PremiumValidated sums the premiums just set, and
        // NoteClosed finishes with sbamo and stdifamo. Summing earlier would use the line's old
        // values.
        settlementEdit(m_options, v, SettlementEdit::AmountLeft, earner());
        settlementEdit(m_options, v, SettlementEdit::AmountValidated);
        settlementEdit(m_options, v, SettlementEdit::PremiumValidated);
        settlementEdit(m_options, v, SettlementEdit::NoteClosed);
    } else if (f == u"addhifee") {
        // A premium typed by hand changes only the premium totals. The line rule is not run, so
        // the typed value stands until the amount cell is left again.
        settlementEdit(m_options, v, SettlementEdit::PremiumValidated);
    }
    showTotals();
}

// Relies on being connected after the grid's own delete: by now the line is gone, so the remaining
// ones can be renumbered and totalled.
void CiaddWindow::lineDeleted(bool employer)
{
    if (!editing())
        return;
    settlementEdit(m_options, views(), employer ? SettlementEdit::EmployerDeleted : SettlementEdit::WithholdingDeleted);
    (employer ? bigrid : sigrid)->refresh();
    showTotals();
}

// Acts when the focus leaves the premium box or the entry date, but does not swallow the event:
// every path hands it on to the base class.
bool CiaddWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && records() && records()->main() && !records()->main()->eof()) {
        if (watched == taddhif && editing()) {
            // Stores the typed text first, since settlementEdit works on the row and not on the
            // box.
            binder()->store();
            settlementEdit(m_options, views(), SettlementEdit::PremiumBoxLeft);
            showTotals();
        } else if (watched == datadate->Text1 && mode() == 1 && m_options.premium.settlementNumbering >= 2) {
            // The new date must be in the row before previewNumber reads it. In mode 2 with era
            // years, 7 May 2024 makes the period "01130507", followed by two digits.
            binder()->store();
            if (!records()->main()->value(u"datadate").toDate().isValid()) {
                // OK sends the clerk back to the date and skips the preview; any other answer goes
                // on, and previewNumber then leaves the number empty.
                if (msgbox(u"X建檔日期未輸入"_s, u"XThe entry date is empty"_s) == button::Ok) {
                    datadate->Text1->setFocus();
                    return MaintenanceWindow::eventFilter(watched, event);
                }
            }
            previewNumber();
            fgetkey1->setEnabled(false);
        }
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ quick adjust

QuickAdjustWindow::QuickAdjustWindow(QuickLines kind, QWidget *parent)
    : StdForms(kind == QuickLines::Employer ? u"ciaqkbi"_s : u"ciaqksi"_s, parent), m_kind(kind)
{
    // One class serves both kinds of lines: m_kind chooses the title, the columns, the note button
    // and the table the save writes.
    setWindowTitle(kind == QuickLines::Employer ? u"雇主發薪明細快速調整"_s : u"員工代扣明細快速調整"_s);
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    resize(cellX(100), cellY(26));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    salesno = ui::lookupBox(this, u"fgetkey1"_s, u"員工代號"_s, u"seeksales"_s, u"SALES"_s, u"salesno"_s, u"salesn"_s);
    top->addWidget(salesno);
    top->addWidget(new ui::SLabel(u"所得類別"_s, this));
    types = new QComboBox(this);
    types->setObjectName(u"combo1"_s);
    // The first entry is blank and carries no code, so query passes an empty type and lines of
    // every type are fetched.
    types->addItem(QString());
    for (const IncomeTypeName &t : incomeTypes())
        types->addItem(QString::fromUtf16(t.code) + u' ' + QString::fromUtf16(t.name), QString::fromUtf16(t.code));
    top->addWidget(types);
    querybtn = new ui::SCmdBtn(u"查詢"_s, this);
    querybtn->setObjectName(u"querybtn"_s);
    savebtn = new ui::SCmdBtn(u"儲存"_s, this);
    savebtn->setObjectName(u"savebtn"_s);
    notebtn = new ui::SCmdBtn(u"註記"_s, this);
    notebtn->setObjectName(u"notebtn"_s);
    exitbtn = new ui::SCmdBtn(u"離開"_s, this);
    exitbtn->setObjectName(u"exitbtn"_s);
    top->addWidget(querybtn);
    top->addWidget(savebtn);
    // The employer window still creates the button and hides it, so notebtn is a valid pointer in
    // both kinds.
    if (kind == QuickLines::Withholding)
        top->addWidget(notebtn);
    else
        notebtn->hide();
    top->addWidget(exitbtn);
    lay->addLayout(top);
    grid = new ui::XBrowse(this);
    grid->setObjectName(u"Xbrowse1"_s);
    // One character per column in the order query gives them: 7 for employer lines, 10 for
    // withholding lines. A column added there needs a character here.
    grid->pbrowmark = kind == QuickLines::Employer ? u"0001110"_s : u"0000111100"_s;
    for (QPushButton *b : {grid->Scmdbtn1, grid->Scmdbtn2, grid->Scmdbtn3})
        b->hide();
    lay->addWidget(grid, 1);
    connect(querybtn, &QPushButton::clicked, this, &QuickAdjustWindow::query);
    connect(savebtn, &QPushButton::clicked, this, &QuickAdjustWindow::save);
    connect(notebtn, &QPushButton::clicked, this, &QuickAdjustWindow::note);
    connect(exitbtn, &QPushButton::clicked, this, [this] { release(); });
}

// Opens a private session only when none is there yet. The generated alias keeps the fetched lines
// from clashing with another cursor open in the session.
void QuickAdjustWindow::openDataEnvironment()
{
    setPcondflag(3);
    if (!session())
        openPrivateSession();
    m_alias = db::uniqueTempName().toLower();
}

// Fetches the lines into memory under m_alias; a blank employee or type sets no limit. The table
// is not touched until save, so querying again drops edits that were not saved.
void QuickAdjustWindow::query()
{
    if (!session())
        return;
    QString error;
    auto c = quickAdjustLines(session()->database(), m_kind, tradenoVar(), salesno->value(),
                              types->currentData().toString(), &error);
    if (!c) {
        msgbox(u"W資料無法讀取:"_s + error, u"WThe data cannot be read: "_s + error);
        return;
    }
    // The cursor moves into the session and m_lines merely points at it there, so the pointer must
    // be cleared when the alias is closed.
    m_lines = session()->add(std::move(*c), m_alias);
    m_lines->first();
    QList<ui::GridColumn> cols;
    if (m_kind == QuickLines::Employer)
        cols = {{u"line_no"_s, u"項次"_s}, {u"salesno"_s, u"員工代號"_s}, {u"salesno"_s, u"員工名稱"_s},
                {u"tamount"_s, u"應計薪資"_s}, {u"insuamo"_s, u"月投保額"_s}, {u"tsubamo"_s, u"差額"_s},
                {u"pkno"_s, u"序"_s}};
    else
        cols = {{u"line_no"_s, u"序"_s},      {u"salesno"_s, u"員工代號"_s}, {u"salesno"_s, u"員工名稱"_s},
                {u"addfmt"_s, u"所得類別"_s},  {u"insuamo"_s, u"月投保額"_s}, {u"amount"_s, u"收入/獎金"_s},
                {u"paydate"_s, u"給付日期"_s}, {u"addhifee"_s, u"補充保費"_s}, {u"paymark"_s, u"*"_s},
                {u"pkno"_s, u"序"_s}};
    grid->setSource(session(), m_alias, cols);
    // The names instead of the repeated numbers.
    grid->setColumnVisible(3, false);
    grid->refresh();
}

void QuickAdjustWindow::save()
{
    // Tells CiaddWindow::quickAdjust to read the settlement again. It is set before anything else,
    // so the reload also follows a save that was refused or failed.
    run().setPublic(u"cNo"_s, 0);
    // The grid adds no lines here: a blank one it made is dropped.
    if (m_lines)
        for (int i = m_lines->rowCount() - 1; i >= 0; --i) {
            // The loop runs from the last row to the first, so a row dropped from the count does
            // not shift those still to be looked at.
            m_lines->goTo(i);
            if (m_lines->currentRow() && m_lines->currentRow()->state == db::Cursor::RowState::Appended)
                m_lines->markDeleted();
        }
    if (!m_lines || m_lines->rowCount() == 0) {
        msgbox(m_kind == QuickLines::Employer ? u"S 無雇主發薪明細資料，請先代入資料!"_s : u"S 無員工代扣明細資料，請先代入資料!"_s,
               m_kind == QuickLines::Employer ? u"S No employer lines: query them first!"_s
                                              : u"S No withholding lines: query them first!"_s);
        return;
    }
    QString error;
    // The options are read afresh for each save. On failure nothing was written and the lines stay
    // in the grid, so the clerk can save again without typing them anew.
    if (!saveQuickAdjust(session()->database(), SettlementOptions::read(), m_kind, tradenoVar(), *m_lines, &error)) {
        msgbox(u"S存檔不成功,請重存!"_s, u"SThe save failed, please save again!"_s);
        m_lines->first();
        grid->refresh();
        return;
    }
    // Yes empties the window for another query: the lines are closed and the pointer cleared, so a
    // save before the next query gives the "query first" message. Any other answer closes the
    // window.
    if (msgbox(u"Y存檔完成,是否繼續"_s, u"YSaved. Go on?"_s) == button::Yes) {
        session()->close(m_alias);
        m_lines = nullptr;
        grid->setCursor(nullptr);
        grid->refresh();
        return;
    }
    release();
}

void QuickAdjustWindow::note()
{
    if (!m_lines || m_lines->eof())
        return;
    const QString type = m_lines->text(u"addfmt").trimmed();
    if (type != u"62" && type != u"66")
        return;
    // nL 1 and cGridalias point the note window at the lines fetched here instead of ciadd's view.
    // The argument 3 is the value ciadd has while editing.
    run().setPublic(u"nL"_s, 1);
    run().setPublic(u"cGridalias"_s, m_alias);
    ui::WindowRegistry::instance().openModal(type == u"62" ? u"addhiremci"_s : u"addhiremci2"_s, {3}, notebtn);
    grid->refresh();
}

// ------------------------------------------------------------------ small windows

namespace {

// pcode and lookciaddno: boxes bound to fields of the caller's current row.
class BoundBoxesWindow : public ui::StdForms {
public:
    // Edits fields of a row that belongs to the calling window. A null row is allowed: the boxes
    // then stay empty and store nothing.
    BoundBoxesWindow(const QString &name, const QString &caption, db::Cursor *row, QList<std::pair<QString, QString>> boxes,
                     int mode)
        : StdForms(name), m_row(row)
    {
        setWindowTitle(caption);
        pgetkey.clear();
        ppointer.clear();
        pcmdmenu.clear();
        auto *lay = new QGridLayout(this);
        int r = 0;
        for (const auto &[label, field] : boxes) {
            auto *l = new ui::SLabel(label, this);
            auto *e = new ui::STextBox(this);
            e->setObjectName(field);
            e->setMinimumWidth(cellX(40));
            // The column type decides how a box is read and written; a field the cursor does not
            // have counts as text.
            const int col = row ? row->columnIndex(field) : -1;
            const bool numeric = col >= 0 && row->columns()[col].type == db::FieldType::Numeric;
            if (row && !row->eof())
                e->setText(numeric ? dnum(row->value(field)).normalized().toString() : row->value(field).toString().trimmed());
            if (numeric)
                e->setAlignment(Qt::AlignRight);
            e->setReadOnly(!(mode == 1 || mode == 3));
            // Each box writes its own field as soon as its editing is finished, with no save step
            // here; the change becomes permanent when the caller saves. The binding is copied by
            // name because C++17 lambdas cannot capture a structured binding directly.
            connect(e, &QLineEdit::editingFinished, this, [this, e, field = field, numeric] {
                if (!m_row || m_row->eof() || e->isReadOnly())
                    return;
                // Thousands separators are removed first, so "1,500" is stored as the number 1500.
                if (numeric)
                    m_row->setValue(field, QVariant::fromValue(Decimal::fromString(e->text().trimmed().remove(u','))));
                else
                    m_row->setValue(field, e->text());
            });
            lay->addWidget(l, r, 0);
            lay->addWidget(e, r, 1);
            ++r;
        }
        exitbtn = new ui::SCmdBtn(u"離開"_s, this);
        exitbtn->setObjectName(u"exitbtn"_s);
        lay->addWidget(exitbtn, r, 1, Qt::AlignRight);
        // Signals every box once more before closing, so a value whose editingFinished has not yet
        // come is stored too. Storing the same text twice changes nothing.
        connect(exitbtn, &QPushButton::clicked, this, [this] {
            for (QLineEdit *e : findChildren<QLineEdit *>())
                emit e->editingFinished();
            release();
        });
    }
    QPushButton *exitbtn;

private:
    // Not owned: the cursor lives in the caller's session, which must stay open as long as this
    // window.
    db::Cursor *m_row;
};

// Finds a cursor by alias in the session of the window that asked. Null when there is no caller or
// it has no session, which BoundBoxesWindow accepts.
db::Cursor *callerCursor(const ui::OpenRequest &r, const QString &alias)
{
    const ui::StdForms *caller = r.callerForm();
    return caller && caller->session() ? caller->session()->cursor(alias) : nullptr;
}

QList<ui::GridColumn> headerColumns(bool browse)
{
    if (browse)
        return {{u"tradeno"_s, u"結算單號"_s}, {u"paymonth"_s, u"給付年月"_s}, {u"pmonth"_s, u"發薪月份"_s},
                {u"paymdate"_s, u"繳費期限"_s}, {u"bpayamo"_s, u"本月發薪總額"_s}, {u"binsuamo"_s, u"投保薪資總額"_s},
                {u"bdifamo"_s, u"費基(差額)"_s}, {u"taddhif"_s, u"應繳補充保費"_s}};
    return {{u"tradeno"_s, u"結算單號"_s}, {u"datadate"_s, u"建檔日期"_s}, {u"paymonth"_s, u"給付年月"_s},
            {u"pmonth"_s, u"發薪月份"_s}, {u"bpayamo"_s, u"本月發薪總額"_s}, {u"binsuamo"_s, u"投保薪資總額"_s},
            {u"bdifamo"_s, u"費基(差額)"_s}, {u"taddhif"_s, u"應繳補充保費"_s}};
}

// The settlements dated in the range (and of a payment month beginning with
// the typed text), by number.
std::optional<db::Cursor> settlementHits(db::Database &db, const ui::DatedCriteria &c)
{
    // Without a definition of the table there is no date column to build the condition on, so the
    // search reports failure rather than an empty result.
    const auto def = db.tableDef(u"CIADD");
    if (!def)
        return std::nullopt;
    const db::Column date = def->fields[def->indexOf(u"datadate")];
    QStringList where;
    QVariantList p;
    ui::datedConditions(db, u"a"_s, date, date, c.from, c.to, QString(), &where, &p);
    // Typing "113" finds "11305" and every other month of that year; a blank text sets no
    // condition. The length goes into the statement as a number and the text itself is bound.
    if (const QString prefix = c.extra.trimmed(); !prefix.isEmpty()) {
        // A prefix compared as text, never as a pattern.
        where << u"SUBSTR(a.paymonth, 1, %1) = ?"_s.arg(prefix.size());
        p << prefix;
    }
    using T = db::FieldType;
    // The column descriptions match the selected fields by position, so a field added to the
    // statement needs its description at the same place.
    return db.query(u"SELECT a.tradeno, a.datadate, a.paymonth, a.pmonth, a.bpayamo, a.binsuamo, a.bdifamo, a.taddhif "
                    "FROM \"CIADD\" a%1 ORDER BY a.tradeno"_s.arg(ui::whereClause(where)),
                    p,
                    {gridColumn("tradeno", T::Character, 15, 0), gridColumn("datadate", T::Date, 8, 0),
                     gridColumn("paymonth", T::Character, 6, 0), gridColumn("pmonth", T::Character, 8, 0),
                     gridColumn("bpayamo", T::Numeric, 14, 4), gridColumn("binsuamo", T::Numeric, 14, 4),
                     gridColumn("bdifamo", T::Numeric, 14, 4), gridColumn("taddhif", T::Numeric, 14, 4)});
}

// Describes the query by number, entry date range and payment month. The month arrives in
// settlementHits as c.extra, and the rows found are offered in lookciadd.
ui::DatedQuerySpec ciaddsfmtSpec()
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = u"ciaddsfmt"_s;
    s.title = u"補充保費結算資料查詢"_s;
    s.parts = {Part::Number, Part::Range, Part::Extra};
    s.keyWidth = 15;
    s.numberCaption = u"結算單號"_s;
    s.numberPicker = u"seekciadd"_s;
    s.numberTable = u"CIADD"_s;
    s.numberTag = u"ciaddn"_s;
    s.rangeCaption = u"查詢建檔日期範圍"_s;
    s.rangeCaptionBeside = true;
    s.from.name = u"getkey1"_s;
    s.to.name = u"getkey2"_s;
    // Takes the box's width and type from the catalogue; both lookups are dereferenced, so
    // CIADD.paymonth must be in it.
    s.extra = {u"getkey3"_s, u"給付年月"_s, db::Column::fromField(*db::findField(*db::findTable(u"CIADD"), u"paymonth"))};
    s.cancelAnswer = u"NOSHOW    "_s;
    s.rows = settlementHits;
    s.tellsNothingFound = true;
    s.takesSingleRow = true;
    s.rowsAlias = u"ciaddhits"_s;
    s.lookWindow = u"lookciadd"_s;
    return s;
}

} // namespace

// Builds the variables the print layouts use. The first letter of a name decides its type: n a
// number, d a date, c a trimmed text. If the settlement is not found every name is still present,
// as zero, an empty date or an empty text.
QVariantHash settlementPrintValues(db::Database &db, const QString &tradeno)
{
    static const std::pair<const char16_t *, const char16_t *> kNames[] = {
        {u"dDatadate", u"datadate"}, {u"cPaymonth", u"paymonth"}, {u"dPaymdate", u"paymdate"}, {u"dChgdate", u"chgdate"},
        {u"cCpyno", u"cpyno"},       {u"cCpyname", u"cpyname"},   {u"cTel", u"tel"},           {u"cIdno", u"idno"},
        {u"cPmonth", u"pmonth"},     {u"dBpdate", u"bpdate"},     {u"dEpdate", u"epdate"},     {u"nSbonus", u"sbonus"},
        {u"nStamo", u"stamo"},       {u"nStdifamo", u"stdifamo"}, {u"nBpayamo", u"bpayamo"},   {u"nBinsuamo", u"binsuamo"},
        {u"nBdifamo", u"bdifamo"},   {u"nTaddhif", u"taddhif"}};
    const auto h = db.selectTable(u"CIADD", {}, {{u"tradeno"_s, u"="_s, tradeno.trimmed()}});
    const bool found = h && h->rowCount() > 0;
    QVariantHash v;
    v.insert(u"cTradeno"_s, tradeno.trimmed());
    auto put = [&](const QString &name, const QString &field) {
        const bool number = name.startsWith(u'n');
        QVariant x = found ? h->value(field) : QVariant();
        if (number)
            x = QVariant::fromValue(found ? dnum(x) : Decimal());
        else if (!found)
            x = name.startsWith(u'd') ? QVariant(QDate()) : QVariant(QString());
        else if (!name.startsWith(u'd'))
            x = x.toString().trimmed();
        v.insert(name, x);
    };
    for (const auto &[name, field] : kNames)
        put(QString::fromUtf16(name), QString::fromUtf16(field));
    // Adds three variables per income type, for example nSamount62, nSbamo62 and nSpay62.
    for (const QString &t : settlementTypes()) {
        put(u"nSamount"_s + t, samountField(t));
        put(u"nSbamo"_s + t, sbamoField(t));
        put(u"nSpay"_s + t, spayField(t));
    }
    return v;
}

// Joins the stored lines with the employee names. The left join keeps a line whose employee is not
// in SALES and prints it with an empty name; pkno settles the order of lines that share a line
// number.
std::optional<db::Cursor> settlementPrintLines(db::Database &db, const QString &tradeno, bool employer)
{
    initSettlementResources();
    const QString table = employer ? u"CIADDBI"_s : u"CIADDSI"_s;
    auto def = db.tableDef(table);
    QList<db::Column> cols = def ? def->fields : QList<db::Column>{};
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"l."_s + c.name;
    // Added last because the name is also the last field selected; the columns and the select list
    // go by position.
    cols << gridColumn("salesname", db::FieldType::Character, 60, 0);
    return db.query(u"SELECT %1, COALESCE(s.salesname, '') AS salesname FROM %2 l LEFT JOIN \"SALES\" s ON %3"
                    " WHERE l.tradeno = ? ORDER BY l.line_no, l.pkno"_s
                        .arg(fields.join(u", "_s), db::Database::quote(table), db.sameCode(u"s.salesno"_s, u"l.salesno"_s)),
                    {tradeno.trimmed()}, cols);
}

namespace {

class PciaddWindow : public output::ReportWindow {
public:
    explicit PciaddWindow(ui::StdForms *caller)
        : ReportWindow(u"pciadd"_s, u"補充保費結算單列印"_s, gradePrintDriver()())
    {
        initSettlementResources();
        takeCaller(caller);
        addInputs({output::ReportInput::text(u"tradeno"_s, u"結算單號"_s).shows(u"CIADD", u"tradeno"),
                   output::ReportInput::option(u"kind"_s, u"列印資料"_s, {u"雇主發薪明細"_s, u"員工代扣明細"_s})});
        // The number is for display only: the builder prints the settlement in cTradeno and does
        // not read this box.
        if (QWidget *box = input(u"tradeno"_s))
            box->setEnabled(false);
        if (QPushButton *adjust = printBar()->button(u"prgsetbtn"_s)) {
            adjust->setEnabled(false);
            adjust->hide();
        }
        // Option 2 is the withholding lines with layout rpciadd1, anything else the employer lines
        // with rpciadd. The builder below makes the same choice for its rows; the two must agree
        // or a layout would get the other table's lines.
        chooseLayout = [](const output::ReportSelection &s) { return s.option(u"kind"_s) == 2 ? u"rpciadd1"_s : u"rpciadd"_s; };
        setBuilder([this](const output::ReportSelection &s) {
            db::Database *db = session() ? &session()->database() : nullptr;
            if (!db)
                return output::ReportPlan::none(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
            const QString tradeno = tradenoVar().trimmed();
            const bool employer = s.option(u"kind"_s) != 2;
            auto rows = settlementPrintLines(*db, tradeno, employer);
            return workTablePlan(std::move(rows), employer ? u"rpciadd"_s : u"rpciadd1"_s, settlementPrintValues(*db, tradeno));
        });
    }

protected:
    // Fills in the number after the base class has set up its inputs.
    void initWindowSet(const OpenArgs &args) override
    {
        ReportWindow::initWindowSet(args);
        if (auto *box = qobject_cast<QLineEdit *>(input(u"tradeno"_s)))
            box->setText(tradenoVar().trimmed());
    }
};

} // namespace

// Must run before any of these names is opened: the windows above reach one another through the
// registry and never construct each other directly.
void registerSettlementWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(u"ciadd"_s, [](const ui::OpenRequest &) { return new CiaddWindow; });
    reg.registerWindow(u"ciaqkbi"_s, [](const ui::OpenRequest &) { return new QuickAdjustWindow(QuickLines::Employer); });
    reg.registerWindow(u"ciaqksi"_s, [](const ui::OpenRequest &) { return new QuickAdjustWindow(QuickLines::Withholding); });
    reg.registerWindow(u"pcode"_s, [](const ui::OpenRequest &r) -> ui::StdForms * {
        // The arguments come from CiaddWindow::barcode: the mode at 0, the income type at 1.
        const QString type = QString::number(r.args.value(1).toInt());
        QList<std::pair<QString, QString>> boxes;
        // For type 62 the three fields are pcode621, pcode622 and pcode623, in the header row of
        // ciadd_v.
        for (int i = 1; i <= 3; ++i)
            boxes.push_back({type + u"繳費條碼%1"_s.arg(i), u"pcode%1%2"_s.arg(type).arg(i)});
        auto *w = new BoundBoxesWindow(u"pcode"_s, u"繳費條碼"_s, callerCursor(r, u"ciadd_v"_s), boxes, r.args.value(0).toInt());
        // Barcodes of the slip's type (one not on file: a barcode's 40 bytes).
        for (const auto &[caption, field] : boxes)
            if (auto *e = w->findChild<QLineEdit *>(field)) {
                if (ui::catalogueColumn(u"CIADD", field))
                    ui::setShownField(e, u"CIADD", field);
                else
                    ui::setShownField(e, ui::shownText(40));
            }
        return w;
    });
    // Opened by a right click on an employer line's amount; it works on that line because the row
    // of ciaddbi_v is the caller's current one.
    reg.registerWindow(u"lookciaddno"_s, [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new BoundBoxesWindow(u"lookciaddno"_s, u"津貼扣項查詢視窗"_s, callerCursor(r, u"ciaddbi_v"_s),
                                       {{u"津貼扣項"_s, u"tamount2"_s}}, r.args.value(0).toInt());
        ui::setShownField(w->findChild<QLineEdit *>(u"tamount2"_s), u"CIADDBI", u"tamount2");
        return w;
    });
    ui::registerInCallerSession(u"ciaddsfmt"_s, [] { return new ui::DatedQueryWindow(ciaddsfmtSpec()); });
    // The chosen number comes back in cTradeno, the same variable query sets before the search.
    ui::registerLookup({.name = u"lookciadd"_s,
                        .title = u"補充保費結算瀏覽視窗"_s,
                        .columns = headerColumns(false),
                        .resultVariable = u"cTradeno"_s,
                        .keyWidth = 15});
    ui::registerSortedBrowse(u"lookciabrs"_s, u"ciadd_v"_s, headerColumns(true), {0, 1, 2, 3}, u"cTradeno"_s, u"補充保費結算資料瀏覽"_s);
    ui::registerPicker({.name = u"seekciadd"_s,
                        .captionZh = u"補充保費結算查詢視窗"_s,
                        .captionEn = u"Settlements"_s,
                        .view = u"CIADD_SV"_s,
                        .columns = {{u"tradeno"_s, u"結算單號"_s}, {u"datadate"_s, u"建檔日期"_s},
                                    {u"paymonth"_s, u"給付年月"_s}, {u"pmonth"_s, u"發薪月份"_s}},
                        .width = 70});
    reg.registerWindow(u"pciadd"_s, [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PciaddWindow(r.callerForm());
    });
    ui::registerAdjust({.name = u"scr_ciadd"_s, .screens = 2});
}

} // namespace qevra::insurance
