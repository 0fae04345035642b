/*
 * Provides the entry windows for change orders and leaving records. Both derive from
 * ChangeDocWindow, whose save() moves the boxes into the current row, calls the window's saveRow()
 * and brings the row and the mode in line with the result. The boxes and the record are kept in
 * step by hand: a handler stores the boxes, changes the record and then refreshes the screen. The
 * slots that lock boxes are connected to both the refresh and the mode signal, so the locks are
 * set again after either.
 */
#include "personnel/changewindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "runtime/decimal.h"
#include "personnel/changes.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QTreeView>

namespace qevra::personnel {

namespace {
ui::MaintenanceSpec salesMvSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("salesmv");
    s.titleZh = QStringLiteral("員工人事調整");
    s.titleEn = QStringLiteral("Personnel change orders");
    s.width = 100;
    s.height = 32;
    s.labelWidth = 10;
    s.records = {QStringLiteral("SALESMV"), QStringLiteral("tradeno"), {}, false, false, QStringLiteral("salesmvn")};
    s.keyCaption = QStringLiteral("序        號:");
    s.keyPicker = QStringLiteral("seeksalmv");
    s.keyTable = QStringLiteral("SALESMV");
    s.keyOrder = QStringLiteral("salesmvn");
    s.browseWindow = QStringLiteral("looksmvbrs");
    s.queryWindow = QStringLiteral("salmvfmt");
    s.printWindow = QStringLiteral("psalmv2");
    // The counter field and the two marks must match those in changeOrderNumbering() and
    // saveChangeOrder. The prefix is read once, when the window is built, while the serial mark is
    // read each time it is asked for.
    s.counter.field = QStringLiteral("salmvseqno");
    s.counter.prefix = getmark(384, 1);
    s.counter.gapless = [] { return getmark(385, 1) == u"0"; };
    return s;
}

// The shift box's drop-down: the shifts in four columns. The box keeps its
// line, bound like every other box, so a code typed stays as typed; the list
// opens only while adding or editing.
class ShiftList : public ui::Combo {
public:
    explicit ShiftList(ui::GetKey *box) : ui::Combo(box)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        auto *list = new QTreeView(this);
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        list->setAllColumnsShowFocus(true);
        // The four columns are filled by dataOpened(). Column 0 holds the shift code and is the
        // one whose text goes into the line.
        setModel(new QStandardItemModel(0, 4, this));
        setView(list);
        setModelColumn(0);
        // The list first takes the place of Text1 in the layout and only then adopts Text1 as its
        // own editor. Adopting it reparents it, so in the other order the layout would no longer
        // hold it to be replaced. The pointer box->Text1 stays valid.
        box->layout()->replaceWidget(box->Text1, this);
        setLineEdit(box->Text1);
        // Comes after setLineEdit because the completer belongs to the line. Without one, a typed
        // code is not extended to a listed one.
        setCompleter(nullptr);
    }
    void showPopup() override
    {
        const ui::StdForms *f = ui::StdForms::of(this);
        // A list that belongs to no form opens without this test.
        if (f && !f->entryAllowed())
            return;
        ui::Combo::showPopup();
    }
};

QVariantMap rowValues(const db::Cursor &c)
{
    // A snapshot by column name: changing the map does not change the cursor's row.
    QVariantMap m;
    for (const db::Column &col : c.columns())
        m.insert(col.name, c.value(col.name));
    return m;
}
} // namespace

SalesMvWindow::SalesMvWindow(QWidget *parent) : ChangeDocWindow(salesMvSpec(), parent)
{
    tradedate = addField(QStringLiteral("建檔日期:"), QStringLiteral("tradedate"), 5, 50, 30);
    tradedate->props().penablecalendar = true;
    salesno = addCode(QStringLiteral("員工代號:"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 7, 1, 30);
    salesname = addField(QStringLiteral("中文姓名:"), QStringLiteral("salesname"), 7, 50, 40);
    auto *l1 = new ui::SLabel(QStringLiteral("調 整 前 :"), this);
    place(l1, 9, 1, 20, 1.4);
    auto *l2 = new ui::SLabel(QStringLiteral("調 整 後 :"), this);
    place(l2, 9, 50, 20, 1.4);
    const struct {
        const char *caption, *field;
    } old[] = {{"部門代號", "odeptno"}, {"部門名稱", "odtname"},   {"職        稱", "opos"},
               {"英文職稱", "oepos"},   {"上班班別", "owktype"},   {"職等代號", "ojobno"},
               {"身份別代號", "okindno"}, {"身份別名稱", "okindname"}};
    // The rows are 1.8 apart: 10.6, 12.4, 14.2 and so on to 23.2. The "after" boxes on the right
    // use the same positions as literals, so a change to the start or step must be made there too.
    double top = 10.6;
    for (const auto &o : old) {
        before << addField(QString::fromUtf8(o.caption), QString::fromLatin1(o.field), top, 1, 44);
        top += 1.8;
    }
    ndeptno = addCode(QStringLiteral("部門代號"), QStringLiteral("ndeptno"), QStringLiteral("seekdept"),
                      QStringLiteral("DEPT"), 10.6, 50, 30);
    ndtname = addField(QStringLiteral("部門名稱"), QStringLiteral("ndtname"), 12.4, 50, 44);
    npos = addField(QStringLiteral("職        稱"), QStringLiteral("npos"), 14.2, 50, 44);
    nepos = addField(QStringLiteral("英文職稱"), QStringLiteral("nepos"), 16.0, 50, 44);
    nwktype = addField(QStringLiteral("上班班別"), QStringLiteral("nwktype"), 17.8, 50, 44);
    // Needs nwktype to exist, since it takes over that box's line.
    shiftlist = new ShiftList(nwktype);
    shiftlist->setObjectName(QStringLiteral("shiftlist"));
    // activated fires only for a pick by the user, so the index reset in dataOpened() stores
    // nothing.
    connect(shiftlist, &QComboBox::activated, this, [this] { binder()->store(); });
    njobno = addCode(QStringLiteral("職等代號"), QStringLiteral("njobno"), QStringLiteral("seekjobg"),
                     QStringLiteral("JOBGRADE"), 19.6, 50, 30);
    nkindno = addCode(QStringLiteral("身份別代號"), QStringLiteral("nkindno"), QStringLiteral("seekkind"),
                      QStringLiteral("KIND"), 21.4, 50, 30);
    tkindno = addField(QStringLiteral("類　　別"), QStringLiteral("tkindno"), 25.6, 1, 44);
    tkindno->props().penablephrase = true;
    atvdate = addField(QStringLiteral("生效日期:"), QStringLiteral("atvdate"), 25.6, 50, 30);
    atvdate->props().penablecalendar = true;
    docno = addField(QStringLiteral("文　　號"), QStringLiteral("docno"), 27.4, 1, 44);
    docno->props().penablephrase = true;
    rem = addField(QStringLiteral("備　註 :"), QStringLiteral("rem"), 27.4, 50, 44);
    rem->props().penablephrase = true;
    connect(salesno->Text1, &QLineEdit::editingFinished, this, &SalesMvWindow::employeeChosen);
    connect(ndeptno->Text1, &QLineEdit::editingFinished, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (!m || m->eof() || !entryAllowed())
            return;
        // The typed code goes into the record before refresh() shows the record's values again.
        binder()->store();
        auto c = records()->database().query(QStringLiteral("SELECT \"deptname\" FROM \"DEPT\" WHERE \"deptno\" = ? LIMIT 1"),
                                             {ndeptno->value().trimmed()});
        // An unknown department leaves the earlier name in place. ndtname is read-only, so the
        // clerk cannot correct it by typing.
        if (c && c->rowCount()) {
            m->setValue(u"ndtname", c->value(0));
            refresh();
        }
    });
    connect(this, &ui::StdForms::refreshed, this, &SalesMvWindow::modeChanged);
    connect(this, &ui::StdForms::modeChanged, this, &SalesMvWindow::modeChanged);
}

void SalesMvWindow::modeChanged()
{
    // Read-only applies to the line alone; the boxes themselves stay enabled.
    for (ui::GetKey *b : before)
        b->Text1->setReadOnly(true);
    salesname->Text1->setReadOnly(true);
    ndtname->Text1->setReadOnly(true);
    // The employee can be chosen only while adding, the state in which save() passes row id 0. An
    // existing order keeps its employee.
    salesno->setEnabled(pcondflag() == 1);
}

void SalesMvWindow::dataOpened()
{
    // The shifts in shift-number order; the box takes the shift code.
    auto *rows = static_cast<QStandardItemModel *>(shiftlist->model());
    // Emptied first, so opening the data again does not list the shifts twice. The cast relies on
    // the model set in the ShiftList constructor.
    rows->removeRows(0, rows->rowCount());
    if (auto witem = records()->database().selectTable(u"WITEM", u"witemn"))
        for (int i = 0; i < witem->rowCount(); ++i) {
            witem->goTo(i);
            QList<QStandardItem *> line;
            // The order of these fields fixes the columns: the shift code has to stay first,
            // because column 0 feeds the box.
            for (const char *f : {"worktype", "workname", "sttime", "endtime"})
                line << new QStandardItem(witem->text(QString::fromLatin1(f)).trimmed());
            rows->appendRow(line);
        }
    for (int c = 0; c < 4; ++c)
        static_cast<QTreeView *>(shiftlist->view())->resizeColumnToContents(c);
    // Filling an empty combo box can select its first row and put that code into the line. Index
    // -1 clears it, and refresh() then shows the record's own value.
    shiftlist->setCurrentIndex(-1);
    refresh();
}

void SalesMvWindow::afterAdd()
{
    if (db::Cursor *m = records()->main()) {
        // The date comes from the run environment's work date and not directly from the system
        // clock.
        const QDate today = run().workDate();
        m->setValue(u"tradedate", today);
    }
}

void SalesMvWindow::employeeChosen()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Restricted to adding, because filling an existing order would overwrite its "before" and
    // "after" values with the employee's present ones.
    if (!m || m->eof() || pcondflag() != 1 || salesno->value().trimmed().isEmpty())
        return;
    binder()->store();
    // The fill works on a copy, so when no employee is found the record keeps the typed number and
    // its other values.
    QVariantMap order = rowValues(*m);
    if (!fillOrderFromEmployee(records()->database(), order))
        return;
    // The map holds the whole row plus the filled fields; names the cursor has no column for are
    // skipped.
    for (auto it = order.begin(); it != order.end(); ++it)
        if (m->columnIndex(it.key()) >= 0)
            m->setValue(it.key(), it.value());
    refresh();
}

DocSave SalesMvWindow::saveRow(const QVariantMap &row, qint64 recno)
{
    // The numbering marks are read again at each save and not taken from the window's counter
    // settings.
    return saveChangeOrder(records()->database(), row, recno, changeOrderNumbering());
}

// Shared by both windows, which differ only in saveRow(). Pending checks come first, and if one
// fails nothing is stored or written.
void ChangeDocWindow::save()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof() || !ui::KeyLine::runPendingChecks(this))
        return;
    binder()->store();
    const bool adding = pcondflag() == 1;
    // While adding, 0 is passed and not the cursor's own row id, since saveDocument takes 0 as the
    // sign of a new document.
    const DocSave r = saveRow(rowValues(*m), adding ? 0 : m->recno());
    if (!r.ok) {
        refresh(); // the clerk's edits stay
        return;
    }
    // The number decided during the save replaces the one shown until now.
    m->setValue(u"tradeno", r.tradeno);
    // Only change orders have this column. It gets the same one-character cut as the stored row,
    // so screen and table agree.
    if (m->columnIndex(u"nwktype") >= 0)
        m->setValue(u"nwktype", m->text(u"nwktype").left(1));
    // Hands the row the id it was saved under, so that a later edit updates that row and does not
    // insert another.
    m->acceptRow(m->rowIndex(m->position()), r.recno);
    // Asked only after adding. The saved row is accepted before newClick() starts the next one.
    if (adding && msgbox(QStringLiteral("Y存檔完成,是否繼續")) == button::Yes) {
        refresh();
        cmdmenu1->newClick();
        return;
    }
    // Ends the entry: with pcondflag no longer 1, a later save() counts as an edit. The flags are
    // set before refresh() so that the slots connected to it see the new state.
    setPcondflag(2);
    pnewflag = false;
    pupdmode = false;
    refresh();
    cmdmenu1->onoffcmd(ui::CmdMenu::viewState());
    cmdmenu1->onoffpor({QStringLiteral("ALL")});
}

namespace {
ui::MaintenanceSpec leavingSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("saleft");
    s.titleZh = QStringLiteral("員工離職調整");
    s.titleEn = QStringLiteral("Leaving records");
    s.width = 90;
    s.height = 24;
    s.records = {QStringLiteral("SALEFT"), QStringLiteral("tradeno"), {}, false, false, QStringLiteral("saleftn")};
    s.keyCaption = QStringLiteral("序        號:");
    s.keyPicker = QStringLiteral("seekleft");
    s.keyTable = QStringLiteral("SALEFT");
    s.keyOrder = QStringLiteral("saleftn");
    s.browseWindow = QStringLiteral("looksaleftbrs");
    s.queryWindow = QStringLiteral("saleftfmt");
    s.printWindow = QStringLiteral("psaleft");
    // Counter and marks must match leavingNumbering() and saveLeaving, as with the change orders.
    s.counter.field = QStringLiteral("leftseqno");
    s.counter.prefix = getmark(388, 1);
    s.counter.gapless = [] { return getmark(389, 1) == u"0"; };
    return s;
}
} // namespace

LeavingWindow::LeavingWindow(QWidget *parent) : ChangeDocWindow(leavingSpec(), parent)
{
    tradedate = addField(QStringLiteral("離職日期:"), QStringLiteral("tradedate"), 5, 46, 30);
    tradedate->props().penablecalendar = true;
    salesno = addCode(QStringLiteral("員工代號:"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 7, 1, 30);
    salesname = addField(QStringLiteral("中文姓名:"), QStringLiteral("salesname"), 7, 46, 40);
    auto *typeLabel = new ui::SLabel(QStringLiteral("資料型態"), this);
    place(typeLabel, 9.2, 1, 9, 1.4);
    // Created by hand and not through addField, so its link to the record is made here too:
    // valueChanged writes the choice, and modeChanged() shows the stored one.
    leftype = new ui::OpKey(this);
    leftype->setObjectName(QStringLiteral("leftype"));
    leftype->setCaptions({QStringLiteral("離職"), QStringLiteral("留職停薪")});
    place(leftype, 9, 11, 30, 1.8);
    backdate = addField(QStringLiteral("終止日期:"), QStringLiteral("backdate"), 9, 46, 30);
    backdate->props().penablecalendar = true;
    remark1 = addField(QStringLiteral("原        因:"), QStringLiteral("remark1"), 11.5, 1, 85);
    remark2 = addField(QStringLiteral("備        註:"), QStringLiteral("remark2"), 13.5, 1, 85);
    remark2->props().penablephrase = true;
    connect(salesno->Text1, &QLineEdit::editingFinished, this, &LeavingWindow::employeeChosen);
    connect(leftype, &ui::OpKey::valueChanged, this, [this](int v) {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Choices reach the record only while entry is allowed.
        if (m && !m->eof() && entryAllowed())
            m->setValue(u"leftype", v);
    });
    connect(this, &ui::StdForms::refreshed, this, &LeavingWindow::modeChanged);
    connect(this, &ui::StdForms::modeChanged, this, &LeavingWindow::modeChanged);
}

void LeavingWindow::modeChanged()
{
    salesname->Text1->setReadOnly(true);
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Without the blocker, setValue would fire valueChanged and write the displayed 1 over a new
    // record's stored 0. As it is, the record keeps 0 until the clerk chooses, and saveLeaving
    // treats 0 as a leaving.
    const QSignalBlocker block(leftype);
    // Any type but a leave without pay is a leaving, a new record's 0 too.
    const int type = m && !m->eof() ? int(Decimal::fromVariant(m->value(u"leftype")).toLongLong()) : 0;
    leftype->setValue(type == 2 ? 2 : 1);
    leftype->setEnabled(entryAllowed());
}

void LeavingWindow::afterAdd()
{
    if (db::Cursor *m = records()->main()) {
        const QDate today = run().workDate();
        m->setValue(u"tradedate", today);
    }
}

void LeavingWindow::employeeChosen()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Runs while editing as well as adding, unlike the change orders: here only the name is
    // copied.
    if (!m || m->eof() || !entryAllowed() || salesno->value().trimmed().isEmpty())
        return;
    binder()->store();
    auto c = records()->database().query(
        QStringLiteral("SELECT \"salesname\" FROM \"SALES\" WHERE \"salesno\" = ? ORDER BY \"_recno\" LIMIT 1"),
        {salesno->value().trimmed()});
    // An unknown number leaves the name and the focus as they are. When the employee is found, the
    // cursor moves on to the reason.
    if (c && c->rowCount()) {
        m->setValue(u"salesname", c->value(0));
        refresh();
        remark1->Text1->setFocus();
    }
}

DocSave LeavingWindow::saveRow(const QVariantMap &row, qint64 recno)
{
    // Passes the row as it stands; the date test and the handling of an unchosen type are done in
    // saveLeaving.
    return saveLeaving(records()->database(), row, recno, leavingNumbering());
}

void registerChangeWindows()
{
    // The names must equal those in the two specs' s.name. Each opening creates a new window
    // without a parent.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("saleft"),
                                                  [](const ui::OpenRequest &) { return new LeavingWindow; });
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("salesmv"),
                                                  [](const ui::OpenRequest &) { return new SalesMvWindow; });
}

} // namespace qevra::personnel
