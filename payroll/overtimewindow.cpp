/*
 * Builds the maintenance window for overtime settlements and connects its controls to the
 * settlement functions of payroll/overtime.h. Typed values pass through the binder into the header
 * cursor, bringIn() fills the attendance page from the day lines, calculateItems() turns that page
 * into item lines, and save() writes both pages with the header. Each of these steps stores the
 * controls into the buffer before reading it. m_settings holds the flags for numbering,
 * calculation and save, and m_drawn holds the numbers a save has drawn. The registration at the
 * end makes the window, its query form, picker and browse available under the names the spec
 * refers to.
 */
#include "payroll/overtimewindow.h"

#include "attendance/formparts.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/codegrid.h"
#include "ui/keyeditor.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/keyboxes.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {

// The date comes from the run environment, and saveSettlement() takes the income year of new
// allowance lines from it.
QDate today() { return run().workDate(); }

ui::MaintenanceSpec ottranSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("ottran");
    s.titleZh = QStringLiteral("加班轉補休管理系統");
    // The order of the two line views fixes the indexes used throughout: item(0) is the attendance
    // page ottwkdi_v and item(1) the item page ottwkpi_v. Swapping them would make bringIn()
    // overwrite item lines and calculateItems() read amounts as hours.
    s.records = {QStringLiteral("ottran_v"),
                 QStringLiteral("tradeno"),
                 {QStringLiteral("ottwkdi_v"), QStringLiteral("ottwkpi_v")},
                 true,
                 true,
                 {}};
    s.keyCaption = QStringLiteral("序        號:");
    s.keyPicker = QStringLiteral("seekott");
    s.keyTable = QStringLiteral("OTTRAN");
    s.keyOrder = QStringLiteral("ottrann");
    s.browseWindow = QStringLiteral("lookottranbrs");
    s.queryWindow = QStringLiteral("ottsfmt");
    s.width = 124;
    s.height = 34;
    return s;
}

// The query form asks for one settlement number and hands it back through cTradeno, the same
// result variable the sorted browse is registered with, so a caller reads either answer in one
// place.
class OttsfmtWindow : public ui::QueryWindow {
public:
    OttsfmtWindow() : QueryWindow(QStringLiteral("ottsfmt"), 10)
    {
        setWindowTitle(QStringLiteral("加班審核查詢視窗"));
        pgetkey.clear();
        ppointer.clear();
        presultvar = QStringLiteral("cTradeno");
        box = attendance::keyQueryForm(*this, {QStringLiteral("序        號:"), QStringLiteral("seekott"),
                                               QStringLiteral("OTTRAN"), QStringLiteral("tradeno"),
                                               QStringLiteral("ottrann")});
    }
    ui::FGetKey *box;
};

// The picker's name has to stay equal to the keyPicker of ottranSpec() and to the name the query
// form passes to keyQueryForm(), since both find it by that text.
ui::SelectionSpec seekottSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekott");
    s.captionZh = QStringLiteral("加班審核資料查詢視窗");
    s.view = QStringLiteral("OTTRAN_SV");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                 {QStringLiteral("datadate"), QStringLiteral("計薪日期")},
                 {QStringLiteral("deptno"), QStringLiteral("部門代號")}};
    s.width = 50;
    return s;
}

} // namespace

OttranWindow::OttranWindow(QWidget *parent) : MaintenanceWindow(ottranSpec(), parent)
{
    pxytype = 1;
    // A first reading, so that the settings are filled before an existing settlement is edited and
    // saved; afterAdd() and calculateItems() read the flags again.
    m_settings = OvertimeSettings::fromFlags();
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    deptno = addCode(QStringLiteral("部門代號:"), QStringLiteral("deptno"), QStringLiteral("seekdept"),
                     QStringLiteral("DEPT"), 5, 33, 30);
    datadate = addField(QStringLiteral("計薪日期:"), QStringLiteral("datadate"), 5, 65, 30);
    datadate->props().penablecalendar = true;
    wkbdate = addField(QStringLiteral("出勤期間:從"), QStringLiteral("wkbdate"), 7, 1, 30);
    wkedate = addField(QStringLiteral("至"), QStringLiteral("wkedate"), 7, 32, 24);
    for (ui::GetKey *d : {wkbdate, wkedate})
        d->props().penablecalendar = true;
    bsalesno = addCode(QStringLiteral("員工代號:從"), QStringLiteral("bsalesno"), QStringLiteral("seeksales"),
                       QStringLiteral("SALES"), 9, 1, 30);
    esalesno = addCode(QStringLiteral("至"), QStringLiteral("esalesno"), QStringLiteral("seeksales"),
                       QStringLiteral("SALES"), 9, 32, 24);
    // The two bounds are employee numbers of SALES.
    for (ui::FGetKey *b : {bsalesno, esalesno}) {
        b->props().pshowkey = QStringLiteral("salesno");
        b->props().pshoworder = QStringLiteral("salesn");
    }
    bringbtn = new ui::SCmdBtn(QStringLiteral("加班代入"), this);
    bringbtn->setObjectName(QStringLiteral("bringbtn"));
    bringbtn->setToolTip(QStringLiteral("按此鍵將期間員工加班資料代入檔內"));
    place(bringbtn, 9, 60, 12, 1.8);
    calcbtn = new ui::SCmdBtn(QStringLiteral("計算處理"), this);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    calcbtn->setToolTip(QStringLiteral("按此鍵將加班明細頁中的資料計算處理轉至科目金額"));
    place(calcbtn, 9, 73, 12, 1.8);
    connect(bringbtn, &QPushButton::clicked, this, &OttranWindow::bringIn);
    connect(calcbtn, &QPushButton::clicked, this, &OttranWindow::calculateItems);
    // editingFinished fires on Return as well as on loss of focus, so payDateLeft() can run more
    // than once for the same date; it asks for the number in the showing mode, which takes nothing
    // from the counter.
    connect(datadate->Text1, &QLineEdit::editingFinished, this, &OttranWindow::payDateLeft);

    addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
              {QStringLiteral("salesno"), QStringLiteral("員工代號")},
              {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
              {QStringLiteral("toth13"), QStringLiteral("平日總加班時數")},
              {QStringLiteral("toth4"), QStringLiteral("假日總加班時數")},
              {QStringLiteral("tsday"), QStringLiteral("總病假天數")},
              {QStringLiteral("teday"), QStringLiteral("總事假天數")},
              {QStringLiteral("csday"), QStringLiteral("轉病假(天)")},
              {QStringLiteral("ceday"), QStringLiteral("轉事假(天)")},
              {QStringLiteral("coth1"), QStringLiteral("轉1類加班(時)")},
              {QStringLiteral("coth2"), QStringLiteral("轉2類加班(時)")},
              {QStringLiteral("coth3"), QStringLiteral("轉3類加班(時)")},
              {QStringLiteral("coth4"), QStringLiteral("轉假日加班(時)")}},
             QStringLiteral("1100000111111"), 11.5, 21.5);
    xbrowse2 = new ui::XBrowse(this);
    xbrowse2->setObjectName(QStringLiteral("xbrowse2"));
    xbrowse2->pbrowmark = QStringLiteral("11011001");
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    place(pages, 11.5, 1, 122, 21.5);
    pages->addTab(xbrowse1, QStringLiteral("加班明細"));
    pages->addTab(xbrowse2, QStringLiteral("科目金額"));
    // A line visited while adding or editing takes its key from the header's counter.
    auto keyLine = [this](int item, const char16_t *counter) {
        // Either cursor can be absent before the records are open, and a page without a current
        // line has nothing to key. A line whose pkno is already non-zero keeps it, so visiting a
        // cell again does not use up another number.
        db::Cursor *l = records() ? records()->item(item) : nullptr;
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (!entryAllowed() || !l || !m || l->eof() || m->eof() || l->value(u"pkno").toInt() != 0)
            return;
        // The counter lives in the header row and is raised together with the line: with imaxno at
        // 7, the first visit to a new attendance line gives it pkno 8 and leaves imaxno at 8.
        // Attendance lines count in imaxno and item lines in imaxno1, so the two pages number
        // independently.
        const int next = m->value(counter).toInt() + 1;
        m->setValue(counter, next);
        l->setValue(u"pkno", next);
    };
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [keyLine](int, int) { keyLine(0, u"imaxno"); });
    connect(xbrowse2, &ui::XBrowse::cellEntered, this, [keyLine](int, int) { keyLine(1, u"imaxno1"); });
    connect(this, &ui::StdForms::refreshed, this, [this] {
        // Both buttons follow entryAllowed() at each refresh; bringIn() and calculateItems() test
        // it again when clicked.
        bringbtn->setEnabled(entryAllowed());
        calcbtn->setEnabled(entryAllowed());
        if (xbrowse2)
            xbrowse2->refresh();
    });
}

void OttranWindow::dataOpened()
{
    xbrowse2->setSource(session(), QStringLiteral("ottwkpi_v"),
                        {{QStringLiteral("line_no"), QStringLiteral("項次")},
                         {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                         {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
                         {QStringLiteral("sitemno"), QStringLiteral("科目代號")},
                         {QStringLiteral("itemname"), QStringLiteral("科目名稱")},
                         {QStringLiteral("itemtype"), QStringLiteral("+/-")},
                         {QStringLiteral("payprice"), QStringLiteral("金額")},
                         {QStringLiteral("remnote"), QStringLiteral("備註")},
                         {QStringLiteral("wkpno"), QStringLiteral("津貼單號")}});
    const ui::CellEditor employee = ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"), QStringLiteral("salesno"));
    // Cell editors count columns from 1, so 2 is salesno and, on the item page, 4 is sitemno. The
    // delegates below use Qt's numbering from 0, where salesno is 1 and sitemno is 3. Inserting or
    // moving a column means adjusting both sets of numbers.
    xbrowse1->setCellEditor(2, employee);
    xbrowse2->setCellEditor(2, employee);
    ui::CellEditor item;
    item.kind = ui::CellEditor::Kind::Key;
    item.pshowform = QStringLiteral("seeksitem");
    item.pshowselect = QStringLiteral("SITEM");
    item.pshowkey = QStringLiteral("sitemno");
    xbrowse2->setCellEditor(4, item);
    xbrowse2->pbrowmark = QStringLiteral("010100110");
    loadNames();
    // The names of the employees and items the lines name.
    auto cell = [](const QModelIndex &i, int column) { return i.siblingAtColumn(column).data().toString().trimmed(); };
    QTableView *g1 = xbrowse1->Grid1, *g2 = xbrowse2->Grid1;
    // The text is looked up from the code in the same row each time the cell is drawn, so a newly
    // typed code shows its name without a stored copy. An unknown code shows blank. The grid is
    // passed as parent because a Qt view does not take ownership of its delegates.
    g1->setItemDelegateForColumn(2, new ui::TextDelegate(g1, [this, cell](const QModelIndex &i) { return m_names.value(cell(i, 1)); }));
    g2->setItemDelegateForColumn(2, new ui::TextDelegate(g2, [this, cell](const QModelIndex &i) { return m_names.value(cell(i, 1)); }));
    g2->setItemDelegateForColumn(4, new ui::TextDelegate(g2, [this, cell](const QModelIndex &i) { return m_items.value(cell(i, 3)); }));
    g2->setItemDelegateForColumn(5, new ui::TextDelegate(g2, [this, cell](const QModelIndex &i) { return m_kinds.value(cell(i, 3)); }));
}

// Reads both tables whole once, so that drawing a cell costs a map lookup instead of a query.
// Codes are trimmed here and again in the delegates, which lets padded and unpadded codes match.
// If a query fails, its maps stay empty and those cells are blank.
void OttranWindow::loadNames()
{
    db::Database &db = records()->database();
    m_names.clear();
    m_items.clear();
    m_kinds.clear();
    if (const auto c = db.query(QStringLiteral("SELECT salesno, salesname FROM \"SALES\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_names.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
        }
    if (const auto c = db.query(QStringLiteral("SELECT sitemno, itemname, itemtype FROM \"SITEM\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_items.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
            m_kinds.insert(v[0].toString().trimmed(), v[2].toString().trimmed());
        }
}

void OttranWindow::afterAdd()
{
    m_settings = OvertimeSettings::fromFlags();
    // Numbers left from an earlier failed save belong to that settlement; without the reset the
    // new one would be saved under them.
    m_drawn = {};
    db::Cursor *m = records()->main();
    db::Database &db = records()->database();
    // The employee range over every employee, leavers included.
    if (const auto c = db.query(QStringLiteral("SELECT MIN(salesno), MAX(salesno) FROM \"SALES\"")); c && c->rowCount()) {
        m->setValue(u"bsalesno", c->value(0).toString());
        m->setValue(u"esalesno", c->value(1).toString());
    }
    if (m_settings.style == u"0") {
        // Mode "0" shows the next number without taking it, so the number finally saved may differ
        // from this one. The key field is locked for every counter style and left as it is for
        // typed numbers.
        m->setValue(u"tradeno", settlementNumber(db, m_settings, {}, u"0").value_or(QString()));
        fgetkey1->setEnabled(false);
    } else if (numberedByCounter(m_settings.style)) {
        fgetkey1->setEnabled(false);
    }
    binder()->load();
    refresh();
    // Styles "2" to "4" need a pay date before a number can be shown, so entry starts at that
    // field and payDateLeft() fills in the number.
    if (numberedByCounter(m_settings.style) && m_settings.style != u"0")
        datadate->Text1->setFocus();
}

void OttranWindow::payDateLeft()
{
    // Acts while adding only, the state save() also recognises by flag 1: changing the pay date of
    // a stored settlement must not give it another number.
    if (pcondflag() != 1 || !numberedByCounter(m_settings.style) || m_settings.style == u"0")
        return;
    binder()->store();
    db::Cursor *m = records()->main();
    const QDate d = m->value(u"datadate").toDate();
    if (!d.isValid()) {
        if (msgbox(QStringLiteral("X 計薪日期未輸入")) == button::Ok)
            datadate->Text1->setFocus();
        return;
    }
    // When the counter gives no number the key becomes blank, replacing one shown for an earlier
    // date.
    m->setValue(u"tradeno", settlementNumber(records()->database(), m_settings, d, u"0").value_or(QString()));
    binder()->load();
}

void OttranWindow::bringIn()
{
    if (!entryAllowed() || !records())
        return;
    binder()->store();
    db::Cursor *m = records()->main();
    db::Cursor *a = records()->item(0);
    a->first();
    // A page whose first line names no employee counts as empty and is replaced without asking.
    if (!a->eof() && !a->text(u"salesno").trimmed().isEmpty()
        && askKeepFirst(QStringLiteral("Y此[加班明細]頁中已有資料,是否刪除重新抓入")) != button::Yes)
        return;
    QString error;
    // The settlement's own number goes in as `self`, so that bringing a saved settlement in again
    // does not treat the hours it took itself as taken by others.
    const auto in = readOvertime(records()->database(), m->value(u"wkbdate").toDate(), m->value(u"wkedate").toDate(),
                                 m->text(u"bsalesno"), m->text(u"esalesno"), m->text(u"deptno"), m->text(u"tradeno"),
                                 &error);
    // The page is replaced after this check, so a failed read leaves the lines as they were.
    if (!in) {
        ui::reportReadFailure(error);
        return;
    }
    fillAttendanceLines(*a, in->totals);
    refresh();
    // Hours another settlement took are settled: said, not brought in again.
    if (!in->leftOut.isEmpty())
        msgbox(QStringLiteral("W下列加班時數已由其他加班單轉出,未再代入:\n") + in->leftOut.join(u'\n'));
    datadate->Text1->setFocus();
}

void OttranWindow::calculateItems()
{
    if (!entryAllowed() || !records())
        return;
    binder()->store();
    db::Cursor *a = records()->item(0);
    db::Cursor *items = records()->item(1);
    items->first();
    if (!items->eof() && !items->text(u"salesno").trimmed().isEmpty()
        && askKeepFirst(QStringLiteral("Y此[科目金額]頁中已有資料,是否刪除重新抓入")) != button::Yes)
        return;
    // The allowance number is picked up before the lines are replaced and put on the new ones, so
    // a recalculated settlement stays with the allowance document it already has. The cursor still
    // stands on the first line here; an empty page gives a blank number.
    const QString wkpno = items->eof() ? QString() : items->text(u"wkpno");
    msgbox(QStringLiteral("C計算中,請稍待 "));
    m_settings = OvertimeSettings::fromFlags();
    const OvertimeCalculation c = calculate(records()->database(), m_settings, *records()->main(), *a);
    if (!c.ok) {
        // The item page keeps the lines it had.
        msgbox(c.message);
        return;
    }
    replaceItemLines(*items, c.lines, wkpno);
    msgbox(QStringLiteral("C計算完成 "));
    // Notes name quantities that no item prices; they do not stop the calculation, and the priced
    // lines are already on the page.
    if (!c.notes.isEmpty())
        msgbox(u'W' + c.notes.join(u'\n'));
    refresh();
    pages->setCurrentIndex(1);
    datadate->Text1->setFocus();
}

void OttranWindow::toViewing()
{
    cmdmenu1->backToViewing();
}

void OttranWindow::save()
{
    // Checks still waiting on a field run before anything is stored; if one fails, the save ends
    // here.
    if (!records() || !ui::KeyLine::runPendingChecks(this))
        return;
    const bool adding = pcondflag() == 1;
    binder()->store();
    db::Cursor *m = records()->main();
    db::Cursor *attendance = records()->item(0), *items = records()->item(1);
    // m_drawn is passed by reference and survives a failure, so pressing save again reuses the
    // numbers already drawn.
    const SettlementSave r = saveSettlement(records()->database(), m_settings, *m, *attendance, *items, adding, today(),
                                            m_drawn, [&](const std::vector<db::FieldConflict> &c) {
                                                // The list order must match the cursor numbers in a
                                                // FieldConflict: header 0, attendance 1, items 2.
                                                // Another order would show the user the wrong
                                                // record's values.
                                                return ui::askBothChanged({m, attendance, items}, c, m,
                                                                          records()->fieldCaption);
                                            });
    if (!r.ok) {
        // Nothing stored: the settlement stays as typed, in its mode.
        msgbox(r.message);
        binder()->load();
        refresh();
        cmdmenu1->onoffcmd(ui::CmdMenu::editState());
        return;
    }
    records()->requeryMain();
    // The search uses the number the save returned, not the one shown during entry. The lines are
    // requeried after it because they belong to the header row it lands on.
    records()->findKey(r.tradeno);
    records()->requeryItems();
    session()->select(records()->mainAlias());
    if (adding && msgbox(QStringLiteral("Y存檔完成,是否繼續")) == button::Yes) {
        refresh();
        cmdmenu1->newClick();
        return;
    }
    toViewing();
}

void OttranWindow::remove()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof() || !allowed(5))
        return;
    if (askKeepFirst(QStringLiteral("Y確定刪除本筆資料")) != button::Yes)
        return;
    // The key is copied out because the requery after the deletion changes the row the cursor
    // stands on.
    const QString key = m->text(u"tradeno");
    db::Database &db = records()->database();
    // The allowance document goes whole: say so when it holds lines of its own.
    if (foreignAllowanceLines(db, key) > 0
        && askKeepFirst(QStringLiteral("Y津貼單") + allowanceNumber(db, key)
                  + QStringLiteral("中另有非本加班單產生的資料,刪除時將一併刪除,是否確定刪除")) != button::Yes)
        return;
    const int at = m->position();
    QString message;
    if (!deleteSettlement(db, key, &message))
        msgbox(message);
    records()->requeryMain();
    // Stays near the deleted row: after deleting the last of ten rows, at position 9, nine remain
    // and the cursor goes to 8. If the deletion failed, the row count is normally unchanged and
    // the same position is shown again.
    m->goTo(std::min(at, m->rowCount() - 1));
    records()->requeryItems();
    toViewing();
}

// Has to run before any of these windows is opened by name. The names ottran, ottsfmt, seekott and
// lookottranbrs repeat those in ottranSpec() and must be changed together with them.
void registerOvertimeWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("ottran"), [](const ui::OpenRequest &) { return new OttranWindow; });
    ui::registerInCallerSession(QStringLiteral("ottsfmt"), [] { return new OttsfmtWindow; });
    ui::registerPicker(seekottSpec());
    ui::registerSortedBrowse(QStringLiteral("lookottranbrs"), QStringLiteral("ottran_v"),
                             {{QStringLiteral("tradeno"), QStringLiteral("序號")},
                              {QStringLiteral("datadate"), QStringLiteral("計薪日期")},
                              {QStringLiteral("wkbdate"), QStringLiteral("出勤起日")},
                              {QStringLiteral("wkedate"), QStringLiteral("出勤迄日")},
                              {QStringLiteral("deptno"), QStringLiteral("部門代號")}},
                             {0, 1, 2, 3, 4}, QStringLiteral("cTradeno"));
    ui::registerAdjust(ui::screenAdjustSpec(QStringLiteral("scr_ottran")));
}

} // namespace qevra::payroll
