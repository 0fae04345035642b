/*
 * Runs the piece-work windows: the table of kinds, the sheet entry with its helper windows, and
 * the two reports. registerPieceWorkWindows enters them in the window registry, and they open each
 * other by name; a helper window hands back one text, which the caller unpacks. The sheet window
 * keeps its header in records()->main() and its lines in item(0), and its handlers change these
 * cursors and then bring the screen up to date. Sums, number checks and report rows come from the
 * piece-work functions, so the totals shown during entry and those written in the save follow the
 * same rules. The report windows turn their inputs into one selection and plan either one report
 * or one for each employee.
 */
#include "attendance/pieceworkwindows.h"

#include "attendance/formparts.h"
#include "attendance/periodwindows.h"
#include "attendance/piecework.h"
#include "attendance/specialleavewindows.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "database/cursorcodes.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/codegrid.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/keyeditor.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/pchoice.h"
#include "ui/plaindialog.h"
#include "ui/recordset.h"
#include "ui/selectionwindow.h"
#include "ui/sessionview.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace qevra::attendance {

namespace {

QDate today() { return run().workDate(); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QString code(const QString &s) { return cp950::trimRight(s).trimmed(); }
bool taiwanYears() { return getmark(31, 1) == u"0"; }

// Grid columns of the sheet's lines (1-based).
enum Column {
    // The order must match the columns given to addLines. The grid's own signals and setCellEditor
    // take these numbers as they are, while the Qt model and header count from 0, so CTax is 8
    // here and 7 there.
    CEmployee = 1, CName, CKind, CKindName, CQty, CPrice, CIncome, CTax, CNet, CFormat, CCase, CRemark
};

// A tax window's answer: nullopt when cancelled ("NOSHOW", blank or -999).
std::optional<Decimal> taxAnswer(const QString &answer)
{
    // The -999 needs a test of its own because it parses as a valid number. 0 is a real answer and
    // is kept, so a tax can be cleared with it.
    bool ok = false;
    const Decimal d = Decimal::fromString(answer.trimmed(), &ok);
    if (!ok || answer.trimmed().isEmpty() || d == Decimal(-999))
        return std::nullopt;
    return d;
}

QString cell(const QModelIndex &i, int column) { return i.siblingAtColumn(column - 1).data().toString().trimmed(); }

// The income formats of the format cell.
const QStringList &incomeFormats()
{
    static const QStringList list{
        QStringLiteral("50 薪資"),       QStringLiteral("51 租賃"),     QStringLiteral("5A 金融業或債券利息"),
        QStringLiteral("5B 其他利息"),   QStringLiteral("53 權利金"),   QStringLiteral("9A 執行業務"),
        QStringLiteral("9B 稿費"),       QStringLiteral("91 競技競賽及機會中獎獎金"), QStringLiteral("92 其他"),
        QStringLiteral("93 退職所得")};
    return list;
}

ui::MaintenanceSpec qtySpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("qty");
    s.titleZh = QStringLiteral("計件資料管理");
    // qtitem_v is the one line table named here, which is why the rest of the window reaches the
    // lines as item(0).
    s.records = {QStringLiteral("qty_v"), QStringLiteral("tradeno"), {QStringLiteral("qtitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("單        號");
    s.keyPicker = QStringLiteral("seekqty");
    s.keyTable = QStringLiteral("QTY");
    s.keyOrder = QStringLiteral("qtyn");
    s.browseWindow = QStringLiteral("lookqtybrs");
    s.queryWindow = QStringLiteral("qtyfmt");
    s.printWindow = QStringLiteral("pqty");
    // Serial numbers from qtyseqno; otherwise the clerk types them.
    if (getmark(263, 1) == u"0") {
        s.counter.field = QStringLiteral("qtyseqno");
        s.counter.prefix = getmark(262, 1);
        s.counter.gapless = [] { return true; };
    }
    s.width = 124;
    s.height = 34;
    return s;
}

} // namespace

// ------------------------------------------------------------------ worktype

void WorktypeBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    // Upper case comes before the search for duplicates, so a01 and A01 count as the same code.
    db::upperCaseField(*v, u"qitemno");
    if (const QString dup = db::firstDuplicate(*v, u"qitemno"); !dup.isEmpty()) {
        msgbox(QStringLiteral("W加工項目 ") + dup + QStringLiteral(" 重複,請修正後再存檔!"));
        f->refresh();
        return;
    }
    CmdMenu2::saveClick();
}

WorktypeWindow::WorktypeWindow(QWidget *parent) : StdForms(QStringLiteral("worktype"), parent)
{
    setWindowTitle(QStringLiteral("加工項目資料建立系統"));
    cmdmenu1 = new WorktypeBar(this);
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("WORKTYPE"), QStringLiteral("11111"), 76, 33, 110, false, 112}, fhelp1, xbrowse1);
    // This handles a code as its cell is left; saveClick repeats it over the whole table before it
    // compares codes.
    ui::upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("qitemno"));
}

void WorktypeWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void WorktypeWindow::openDataEnvironment()
{
    if (!ui::openCodeGrid(*this, cmdmenu1, xbrowse1, u"WORKTYPE_V", QStringLiteral("worktype_v"), QStringLiteral("qitemno"),
                          {{QStringLiteral("qitemno"), QStringLiteral("加工項目")},
                           {QStringLiteral("qitemname"), QStringLiteral("名          稱")},
                           {QStringLiteral("unit"), QStringLiteral("單位")},
                           {QStringLiteral("unitprice"), QStringLiteral("單       價")},
                           {QStringLiteral("pri_rule"), QStringLiteral("說            明")}}))
        return;
    // The index counts from 0, so 3 is unitprice, the fourth column of the list above. Prices show
    // here at the same decimals as on the sheets.
    xbrowse1->model()->setDecimals(3, PieceDecimals::fromFlags().price);
}

// ------------------------------------------------------------------ qty

QtyWindow::QtyWindow(QWidget *parent) : MaintenanceWindow(qtySpec(), parent)
{
    pxytype = 1;
    tradedate = addField(QStringLiteral("日        期"), QStringLiteral("tradedate"), 5, 33, 30);
    tradedate->props().penablecalendar = true;
    auto *givetypeLabel = new ui::SLabel(QStringLiteral("發放方式"), this);
    givetypeLabel->setObjectName(QStringLiteral("slabel1"));
    place(givetypeLabel, 5, 65, 9, 1.6);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->setCaptions({QStringLiteral("合併薪資"), QStringLiteral("獨立發放")});
    place(opkey1, 5, 74, 28, 1.6);
    amount = addField(QStringLiteral("所得合計"), QStringLiteral("amount"), 7, 1, 30);
    ttax = addField(QStringLiteral("稅額合計"), QStringLiteral("ttax"), 7, 32, 30);
    tamount = addField(QStringLiteral("淨額合計"), QStringLiteral("tamount"), 7, 63, 30);
    // The totals are results: updateTotals writes them during entry and preparePieceSheet once
    // more in the save, so a typed figure would not last.
    for (ui::GetKey *t : {amount, ttax, tamount})
        t->Text1->setReadOnly(true);
    taxyear = addField(QStringLiteral("所得年度"), QStringLiteral("taxyear"), 7, 94, 24);
    // Only the box is hidden. afterAdd still fills the year, and the save still copies it into
    // each line.
    taxyear->setVisible(getNmark(u"4", 43, 1) != u"0");
    fillbtn = new ui::SCmdBtn(QStringLiteral("代員工"), this);
    fillbtn->setObjectName(QStringLiteral("fillbtn"));
    fillbtn->setToolTip(QStringLiteral("按此鍵可帶入相同加工項目員工計件資料"));
    place(fillbtn, 9.2, 1, 12, 1.8);
    connect(fillbtn, &QPushButton::clicked, this, &QtyWindow::fillEmployees);

    // The two names, income and net get their text from the delegates set in dataOpened. Columns
    // are addressed by position, so a change of order here needs the same change in enum Column.
    addLines({{QStringLiteral("salesno"), QStringLiteral("員工代號")},
              {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
              {QStringLiteral("qitemno"), QStringLiteral("加工項目")},
              {QStringLiteral("qitemname"), QStringLiteral("加工名稱")},
              {QStringLiteral("tradeqty"), QStringLiteral("數      量")},
              {QStringLiteral("saleprice"), QStringLiteral("單     價")},
              {QStringLiteral("income"), QStringLiteral("所得額")},
              {QStringLiteral("tax"), QStringLiteral("稅額")},
              {QStringLiteral("net"), QStringLiteral("淨額")},
              {QStringLiteral("fmt"), QStringLiteral("所得格式")},
              {QStringLiteral("caseno"), QStringLiteral("專案代號")},
              {QStringLiteral("remark"), QStringLiteral("說明")}},
             QStringLiteral("101011011111"), 11.5, 21.5);

    connect(opkey1, &ui::OpKey::valueChanged, this, [this](int v) {
        // Writes only while entry is allowed and a sheet is current, so a change of the option in
        // another state leaves the data alone.
        if (entryAllowed() && records() && records()->main() && !records()->main()->eof())
            records()->main()->setValue(u"givetype", QVariant::fromValue(Decimal(v)));
    });
    connect(this, &ui::StdForms::refreshed, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Without the blocker, showing the stored value would fire valueChanged and write it back
        // to the header as if the clerk had chosen it. With no current sheet the option is set to
        // 0.
        const QSignalBlocker block(opkey1);
        opkey1->setValue(m && !m->eof() ? int(dec(m->value(u"givetype")).toLongLong()) : 0);
        opkey1->setEnabled(entryAllowed());
        fillbtn->setEnabled(entryAllowed());
    });
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        if (!entryAllowed() || !records())
            return;
        db::Cursor *l = records()->item(0);
        if (!l || l->eof())
            return;
        // Leaving the kind looks up a price for a line that has none. Quantity, price and tax feed
        // the totals directly, so leaving one of them sums the sheet again.
        if (column == CKind) {
            defaultLinePrice(records()->database(), *l);
            xbrowse1->refresh();
        } else if (column == CQty || column == CPrice || column == CTax) {
            updateTotals();
        }
    });
}

void QtyWindow::initWindowSet(const OpenArgs &args)
{
    // Opened by another window without a pair (the payroll window's "計件檔"):
    // that window's rights, not every right.
    if (args.form != OpenArgs::Form::Pair) {
        ui::StdForms *opener = ui::StdForms::of(parentWidget());
        if (opener && opener != this) {
            // The base call comes first so that the rights copied after it stand, and the refresh
            // then shows the window under them. A pair, or no other form around this one, leaves
            // the rights to the base class.
            MaintenanceWindow::initWindowSet(args);
            puserright = opener->puserright;
            pmenucol = opener->pmenucol;
            pmenurow = opener->pmenurow;
            refresh();
            return;
        }
    }
    MaintenanceWindow::initWindowSet(args);
}

void QtyWindow::loadNames()
{
    db::Database &db = records()->database();
    // Both lists of names are read when the data opens, so drawing a cell costs no query. A code
    // added to SALES or WORKTYPE after that shows without a name until they are loaded again.
    m_names = db::codeNames(db, QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesname"));
    m_kinds = db::codeNames(db, QStringLiteral("WORKTYPE"), QStringLiteral("qitemno"), QStringLiteral("qitemname"));
}

void QtyWindow::dataOpened()
{
    loadNames();
    xbrowse1->setCellEditor(CEmployee, ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"),
                                                     QStringLiteral("salesno")));
    xbrowse1->setCellEditor(CKind, ui::keyEditor(QStringLiteral("seekwktype"), QStringLiteral("WORKTYPE"),
                                                 QStringLiteral("qitemno")));
    ui::CellEditor formats;
    formats.kind = ui::CellEditor::Kind::Combo;
    formats.items = incomeFormats();
    xbrowse1->setCellEditor(CFormat, formats);
    const PieceDecimals d = PieceDecimals::fromFlags();
    xbrowse1->model()->setDecimals(CQty - 1, d.quantity);
    xbrowse1->model()->setDecimals(CPrice - 1, d.price);
    xbrowse1->model()->setDecimals(CTax - 1, d.amount);

    QTableView *g = xbrowse1->Grid1;
    connect(xbrowse1, &ui::XBrowse::cellRightClicked, this, [this](int, int column) {
        if (column == CTax)
            taxOfLine();
    });
    // Without this policy the header does not emit customContextMenuRequested, and a right click
    // would not reach taxOfAll.
    g->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this, g](const QPoint &p) {
        // logicalIndexAt gives the column's own index, so the test holds even when columns have
        // been dragged to other places.
        if (g->horizontalHeader()->logicalIndexAt(p) == CTax - 1)
            taxOfAll();
    });
    g->model()->setHeaderData(CTax - 1, Qt::Horizontal, QStringLiteral("按滑鼠右鍵可計算稅額"), Qt::ToolTipRole);
    // The lines stamped and the totals worked out inside the save, from the
    // sheet as stored (lines another station added or deleted meanwhile).
    records()->mergeStored = true;
    records()->prepareInTransaction = [this] {
        // Lines without an employee are dropped at this point, so the stored totals can differ
        // from those shown during entry: a line of 50 without an employee counts on screen and is
        // gone from the saved sheet.
        preparePieceSheet(*records()->main(), *records()->item(0), PieceDecimals::fromFlags().amount);
        return true;
    };
    g->setItemDelegateForColumn(CName - 1, new ui::TextDelegate(g, [this](const QModelIndex &i) { return m_names.value(cell(i, CEmployee)); }));
    g->setItemDelegateForColumn(CKindName - 1, new ui::TextDelegate(g, [this](const QModelIndex &i) { return m_kinds.value(cell(i, CKind)); }));
    // Worked out afresh from the quantity and price shown, with the rounding pieceTotals uses: 3
    // and 33.5 give 100.5, which shows as 101 at 0 decimals.
    g->setItemDelegateForColumn(CIncome - 1, new ui::TextDelegate(g, [](const QModelIndex &i) {
        const int d = PieceDecimals::fromFlags().amount;
        return lineIncome(Decimal::fromString(cell(i, CQty)), Decimal::fromString(cell(i, CPrice)), d).toString(d);
    }));
    // Rounded once from quantity x price less tax, as in pieceTotals, and not taken as the shown
    // income less the shown tax.
    g->setItemDelegateForColumn(CNet - 1, new ui::TextDelegate(g, [](const QModelIndex &i) {
        const int d = PieceDecimals::fromFlags().amount;
        return lineNet(Decimal::fromString(cell(i, CQty)), Decimal::fromString(cell(i, CPrice)),
                       Decimal::fromString(cell(i, CTax)), d)
            .toString(d);
    }));
}

void QtyWindow::afterAdd()
{
    db::Cursor *m = records()->main();
    // Date and income year both start from the work date. The values go into the header cursor, so
    // binder()->load() has to bring them to the boxes before the refresh.
    m->setValue(u"tradedate", today());
    m->setValue(u"givetype", QVariant::fromValue(Decimal(1)));
    m->setValue(u"taxyear", pieceIncomeYear(today(), taiwanYears()));
    binder()->load();
    refresh();
}

bool QtyWindow::checkSave()
{
    // The checks matter only for a new sheet with a typed number: a stored sheet would find its
    // own number in use, and a serial number comes from the counter.
    if (pcondflag() != 1 || getmark(263, 1) == u"0")
        return true;
    const QString no = code(records()->main()->text(u"tradeno"));
    if (no.isEmpty()) {
        msgbox(QStringLiteral("W單號未輸入,無法存檔"));
        fgetkey1->setFocus();
        return false;
    }
    // A failed query also answers true, so the save stops with this message when the tables cannot
    // be read.
    if (pieceNumberUsed(records()->database(), no)) {
        ui::errorBox(QStringLiteral("此編號已存在檔內"), QStringLiteral("This number already exists within the file"));
        fgetkey1->setFocus();
        return false;
    }
    return true;
}

void QtyWindow::updateTotals()
{
    db::Cursor *l = records()->item(0);
    if (!l)
        return;
    const int at = l->position();
    // Counts every line in the cursor, those without an employee too. The sums go into the header
    // cursor, and binder()->load() below brings them to the read-only boxes.
    setTotals(*records()->main(), pieceTotals(*l, PieceDecimals::fromFlags().amount));
    l->goTo(at);
    binder()->load();
}

void QtyWindow::taxOfLine()
{
    db::Cursor *l = records() ? records()->item(0) : nullptr;
    if (!l || l->eof())
        return;
    const int d = PieceDecimals::fromFlags().amount;
    const Decimal income = lineIncome(dec(l->value(u"tradeqty")), dec(l->value(u"saleprice")), d);
    // A line with an income of 1000 and a tax of 60 makes the window start at 6 percent; an
    // untaxed line, or one without income, starts at the default rate.
    const Decimal rate = proposedRate(dec(l->value(u"tax")), income, defaultPieceRate());
    const auto t = taxAnswer(ui::WindowRegistry::instance().openModal(
        QStringLiteral("gettax"), {income.toString(), rate.toString(), pcondflag()}, this));
    // The answer is the tax itself and goes in as it is, unlike the rate that taxOfAll gets. The
    // window opens outside entry too, but its answer is kept only while entry is allowed.
    if (t && entryAllowed()) {
        l->setValue(u"tax", QVariant::fromValue(*t));
        xbrowse1->refresh();
    }
}

void QtyWindow::taxOfAll()
{
    db::Cursor *l = records() ? records()->item(0) : nullptr;
    if (!l)
        return;
    const auto rate = taxAnswer(ui::WindowRegistry::instance().openModal(
        QStringLiteral("gettaxh"), {defaultPieceRate().toString(), pcondflag()}, this));
    if (rate && entryAllowed()) {
        // The answer is a rate. It replaces the tax of each line, also those typed or worked out
        // one by one, and leaves the cursor on the first line.
        taxAllLines(*l, *rate, PieceDecimals::fromFlags().amount);
        xbrowse1->refresh();
    }
}

void QtyWindow::fillEmployees()
{
    if (!entryAllowed())
        return;
    const auto c = readGetallqty(ui::WindowRegistry::instance().openModal(QStringLiteral("getallqty"), {}, this));
    if (!c)
        return;
    // Values still in the boxes go into the header first, because the sheet's date is read from
    // the cursor below and decides which leavers are still included.
    binder()->store();
    db::Cursor *l = records()->item(0);
    fillPieceEmployees(records()->database(), *l, c->from, c->to, c->qitemno, c->price,
                       records()->main()->value(u"tradedate").toDate());
    l->first();
    refresh();
    xbrowse1->Grid1->setFocus();
}

void QtyWindow::print()
{
    // The report opens at once, in this window's rights.
    ui::WindowRegistry::instance().openModal(QStringLiteral("pqty"), {}, this);
    refresh();
}

// ------------------------------------------------------------------ getallqty

namespace {

class GetallqtyWindow : public ui::StdForms {
public:
    GetallqtyWindow() : StdForms(QStringLiteral("getallqty"))
    {
        setWindowTitle(QStringLiteral("帶入計件資料輸入視窗"));
        // A blank is the cancelled answer, so closing the window without pressing either button
        // counts as a cancel; readGetallqty accepts only a text that starts with Y.
        pkeyvalue = QStringLiteral(" ");
        auto *lay = ui::plainDialog(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        employeeRangeBoxes(this, grid, 0, from, to);
        kind = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("加工項目"), QStringLiteral("seekwktype"),
                             QStringLiteral("WORKTYPE"), QStringLiteral("qitemno"), QStringLiteral("worktypen"));
        grid->addWidget(kind, 1, 0, 1, 4);
        grid->addWidget(new ui::SLabel(QStringLiteral("單        價"), this), 2, 0, Qt::AlignRight);
        price = new ui::STextBox(this);
        price->setObjectName(QStringLiteral("price"));
        price->setText(QStringLiteral("0"));
        ui::setShownField(price, u"QTITEM", u"saleprice");
        grid->addWidget(price, 2, 1);
        lay->addLayout(okButtons(this, okbtn, cancelbtn, ButtonCancel));
        connect(okbtn, &QPushButton::clicked, this, [this] {
            // A check of the box last typed in may still be due when the button is pressed; if it
            // fails, the window stays open and no answer is packed.
            if (!ui::KeyLine::runPendingChecks(this))
                return;
            Decimal p = Decimal::fromString(price->text().trimmed());
            if (!p.isValid())
                p = Decimal();
            // A price that is not a number goes in as 0. Lines filled with a price of 0 can still
            // get one later, because leaving their kind cell fetches the kind's price.
            pkeyvalue = getallqtyAnswer(from->text(), to->text(), kind->value(), p, PieceDecimals::fromFlags().price);
            release();
        });
        connect(cancelbtn, &QPushButton::clicked, this, [this] {
            pkeyvalue = QStringLiteral(" ");
            release();
        });
    }
    ui::BGetKey *from, *to;
    ui::FGetKey *kind;
    ui::STextBox *price;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &) override
    {
        setPcondflag(3);
        from->applyStartValue();
        to->applyStartValue();
    }
};

class QtyfmtWindow : public ui::QueryWindow {
public:
    QtyfmtWindow() : QueryWindow(QStringLiteral("qtyfmt"), 10)
    {
        setWindowTitle(QStringLiteral("計件資料查詢"));
        pgetkey.clear();
        ppointer.clear();
        // lookqtybrs is registered with the same result name, so the query and the browse window
        // hand the sheet number over in one way.
        presultvar = QStringLiteral("cTradeno");
        box = keyQueryForm(*this, {QStringLiteral("計件單號"), QStringLiteral("seekqty"), QStringLiteral("QTITEM"),
                                   QStringLiteral("tradeno"), QStringLiteral("qtitemn")});
    }
    ui::FGetKey *box;
};

ui::SelectionSpec seekwktypeSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekwktype");
    s.captionZh = QStringLiteral("加工項目選擇視窗");
    s.view = QStringLiteral("WORKTYPE_SV");
    s.columns = {{QStringLiteral("qitemno"), QStringLiteral("加工項目")},
                 {QStringLiteral("qitemname"), QStringLiteral("加  工  名  稱")},
                 {QStringLiteral("unit"), QStringLiteral("單位")}};
    s.width = 60;
    return s;
}

ui::SelectionSpec seekqtySpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekqty");
    s.captionZh = QStringLiteral("員工計件資料查詢視窗");
    s.view = QStringLiteral("QTITEM_SV");
    // The columns are those of lines, not of sheets, so one sheet number can appear several times
    // with different employees and kinds.
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("計件單號")},
                 {QStringLiteral("tradedate"), QStringLiteral("日    期")},
                 {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                 {QStringLiteral("qitemno"), QStringLiteral("加工項目")},
                 {QStringLiteral("tradeqty"), QStringLiteral("數      量")}};
    s.width = 70;
    return s;
}

} // namespace

// ------------------------------------------------------------------ reports

PieceReportWindow::PieceReportWindow(bool perEmployee, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(perEmployee ? QStringLiteral("pqty") : QStringLiteral("pdqty"),
                   perEmployee ? QStringLiteral("期間員工計件數量表") : QStringLiteral("期間計件明細列印"), driver.get(),
                   parent),
      m_perEmployee(perEmployee), m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The names period, sales, dept and order are the keys by which the builder reads its
    // selection, and openDataEnvironment finds period and sales by them too, so rename them
    // together.
    QList<ReportInput> inputs{ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
                              ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"),
                                                    QStringLiteral("SALES"), QStringLiteral("salesno"),
                                                    QStringLiteral("seeksales"))};
    if (!perEmployee) {
        inputs << ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                                      QStringLiteral("deptno"), QStringLiteral("seekdept"))
               << ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                      {pdqtyCaption(1), pdqtyCaption(2), pdqtyCaption(3), pdqtyCaption(4)});
    }
    addInputs(inputs);
    if (perEmployee)
        chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpqty"); };
    else
        chooseLayout = [](const output::ReportSelection &s) {
            return pdqtyLayout(s.option(QStringLiteral("order")));
        };
    setBuilder([this](const output::ReportSelection &s) -> output::ReportPlan {
        if (!session())
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        db::Database &db = session()->database();
        PieceSelection sel;
        s.period(sel.from, sel.to);
        s.range(QStringLiteral("sales"), sel.salesFrom, sel.salesTo);
        sel.dept = s.text(QStringLiteral("dept"));
        // The clamp keeps the order within the four captions and layouts. pqty has no department
        // or order input, and the functions that read its rows do not use these two fields.
        sel.order = std::clamp(s.option(QStringLiteral("order")), 1, 4);
        const PieceDecimals d = PieceDecimals::fromFlags();
        // The same values go two ways: into the public variables and into the values of each
        // report run. The decimals travel as text.
        QVariantHash values{{QStringLiteral("lcBdayno"), sel.from},     {QStringLiteral("lcEdayno"), sel.to},
                            {QStringLiteral("lcBsalesno"), sel.salesFrom}, {QStringLiteral("lcEsalesno"), sel.salesTo},
                            {QStringLiteral("cQtydec"), QString::number(d.quantity)},
                            {QStringLiteral("cPridec"), QString::number(d.price)},
                            {QStringLiteral("cAmodec"), QString::number(d.amount)}};
        if (!m_perEmployee) {
            values.insert(QStringLiteral("lcDeptno"), sel.dept);
            values.insert(QStringLiteral("lcPtype"), pdqtyCaption(sel.order));
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            qevra::run().setPublic(it.key(), it.value());
        if (!m_perEmployee) {
            std::optional<db::Cursor> rows = pdqtyRows(db, sel);
            if (!rows) {
                // The failure is shown here, so the empty plan that follows carries no message of
                // its own.
                ui::reportReadFailure(db.lastError());
                return output::ReportPlan::none({}, {});
            }
            return output::ReportPlan::of({workTableRun(std::move(*rows), pdqtyLayout(sel.order), values)});
        }
        const std::optional<QStringList> employees = pqtyEmployees(db, sel);
        if (!employees) {
            ui::reportReadFailure(db.lastError());
            return output::ReportPlan::none({}, {});
        }
        // One report per employee, each work table built when its turn comes.
        return output::ReportPlan::lazy(
            int(employees->size()),
            [this, sel, values, list = *employees](int i) {
                // This runs after the builder has returned, so the selection, values and employee
                // list are held as copies, and the database is fetched again through the session.
                std::optional<db::Cursor> rows = pqtyRows(session()->database(), sel, list[i]);
                QVariantHash v = values;
                v.insert(QStringLiteral("lcSalesno"), list[i]);
                return workTableRun(rows ? std::move(*rows) : db::Cursor(), QStringLiteral("rpqty"), v);
            },
            QStringLiteral("S無此薪資資料"), QStringLiteral("SNo such salary data"));
    });
}

PieceReportWindow::~PieceReportWindow() = default;

void PieceReportWindow::Load() { qevra::run().Init(2); }

void PieceReportWindow::openDataEnvironment()
{
    ReportWindow::openDataEnvironment();
    // The period runs over the dates held: of the sheets (pqty) or of the lines (pdqty).
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    ui::KeyLookup *data = keyLookup();
    if (!period || !data)
        return;
    const datetext::Mode mode = qevra::run().dateMode();
    const QString table = m_perEmployee ? QStringLiteral("QTY") : QStringLiteral("QTITEM");
    auto text = [&](bool max) {
        // Gives the earliest or latest date on file, written in the date type in use; when no
        // valid date is found, the box is left blank.
        const QDate d = data->extreme(table, QStringLiteral("tradedate"), max).toDate();
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(false));
    period->xendno->setText(text(true));
    // pqty also narrows the employee range to codes that occur in the lines. For pdqty the range
    // stays as the base class left it.
    if (m_perEmployee)
        if (auto *sales = qobject_cast<output::PChoiceW *>(input(QStringLiteral("sales")))) {
            sales->xbeginno->setText(data->extreme(QStringLiteral("QTITEM"), QStringLiteral("salesno"), false).toString());
            sales->xendno->setText(data->extreme(QStringLiteral("QTITEM"), QStringLiteral("salesno"), true).toString());
        }
}

// ------------------------------------------------------------------ registry

void registerPieceWorkWindows()
{
    // The specs and handlers above use these names as plain text, such as seekqty, qtyfmt,
    // lookqtybrs and pqty, so a name changed here must be changed there as well.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("worktype"), [](const ui::OpenRequest &) { return new WorktypeWindow; });
    ui::registerAdjust(ui::screenAdjustSpec(QStringLiteral("scr_worktype")));
    ui::registerPicker(seekwktypeSpec());
    reg.registerWindow(QStringLiteral("qty"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new QtyWindow;
        Q_UNUSED(r);
        return w;
    });
    ui::registerAdjust(ui::screenAdjustSpec(QStringLiteral("scr_qty")));
    ui::registerInCallerSession(QStringLiteral("qtyfmt"), [] { return new QtyfmtWindow; });
    ui::registerInCallerSession(QStringLiteral("getallqty"), [] { return new GetallqtyWindow; });
    ui::registerPicker(seekqtySpec());
    ui::registerSortedBrowse(QStringLiteral("lookqtybrs"), QStringLiteral("qty_v"),
                             {{QStringLiteral("tradeno"), QStringLiteral("單號")},
                              {QStringLiteral("givetype"), QStringLiteral("發放方式")},
                              {QStringLiteral("tradedate"), QStringLiteral("日期")}},
                             {0, 2}, QStringLiteral("cTradeno"));
    // The bool picks the report: true for one report per employee, false for the single list of
    // lines. The driver moves into the window, which owns it from then on.
    registerListWindow(QStringLiteral("pqty"), QStringLiteral("rpqty"), QStringLiteral("調整處理視窗"),
                       [](auto driver) { return new PieceReportWindow(true, std::move(driver)); });
    // rpdqty1 is the layout given to the customisation window; the print itself picks one of the
    // four by the sort order.
    registerListWindow(QStringLiteral("pdqty"), QStringLiteral("rpdqty1"), QStringLiteral("調整處理視窗"),
                       [](auto driver) { return new PieceReportWindow(false, std::move(driver)); });
}

} // namespace qevra::attendance
