/*
 * Builds the windows for employee loans: the advance slips, the repayment slips, the loan
 * subjects, and the pickers, queries and hit lists around them. Both slip windows share
 * LoanSlipWindow, which gets its number, save and delete functions through LoanSlipRules, so the
 * balance work itself stays in those functions. A slip goes from the fields and the grid into the
 * header and line cursors, then as a pair to the save, and is read again from the database
 * afterwards. Windows find each other by registered name and answer with text, so
 * registerLoanWindows() has to run before one of them is opened.
 */
#include "payroll/loanwindows.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "database/viewdef.h"
#include "payroll/formparts.h"
#include "payroll/reportadjust.h"
#include "personnel/codewindows.h"
#include "personnel/employeepickers.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/keyeditor.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/modalrows.h"
#include "ui/plaindialog.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }
// An empty English text falls back to the Chinese one, so a caller may pass a message in one
// language. The result is the button pressed, which callers compare with button::Yes.
int say(const QString &zh, const QString &en = {}) { return msgbox(zh, en.isEmpty() ? zh : en); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
// The Decimal is stored in the variant as itself, not as a double, so amounts reach the cursor
// without binary rounding.
QVariant money(const Decimal &d) { return QVariant::fromValue(d); }
ui::GridColumn col(const char *field, const char *heading) { return {QString::fromLatin1(field), QString::fromUtf8(heading)}; }

void loadNames(db::Database &db, QHash<QString, QString> &names, QHash<QString, QString> &subjects)
{
    names = db::codeNames(db, QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesname"));
    subjects = db::codeNames(db, QStringLiteral("BITEM"), QStringLiteral("bitemno"), QStringLiteral("bitemname"), true);
}

// Adds one amount column over the lines the cursor shows, reading the row values directly, so the
// current line stays where it is while the user types. No lines, or a field the cursor does not
// have, gives 0.
Decimal lineSum(const db::Cursor &lines, QStringView field)
{
    const int c = lines.columnIndex(field);
    Decimal sum;
    // rowIndex() turns the position i into the place in rows(), so the two must not be mixed. A
    // negative c ends the loop before the first read.
    for (int i = 0; c >= 0 && i < lines.rowCount(); ++i)
        sum = sum + dec(lines.rows()[size_t(lines.rowIndex(i))].values.value(c));
    return sum;
}

// For totals that are computed, not typed. Read-only alone would still let the tab key stop on the
// box; without a focus policy the keyboard passes over it.
void readOnly(ui::GetKey *g)
{
    g->Text1->setReadOnly(true);
    g->Text1->setFocusPolicy(Qt::NoFocus);
}

// After a save or delete: the slips read again, the window on `key` (the
// last slip when empty or gone), its lines read again.
void showSlip(ui::RecordSet &records, const QString &key)
{
    records.requeryMain();
    db::Cursor *m = records.main();
    if (key.isEmpty() || !records.findKey(key)) {
        if (m)
            m->last();
    }
    // Comes last because the lines belong to the slip the header cursor stands on, and the lines
    // above may just have moved it.
    records.requeryItems();
}

// After a save or delete: the slip shown, the window back to viewing.
void toViewing(ui::MaintenanceWindow &w)
{
    // The value 2 stands for viewing here, against 1 for adding in saveSlip(). The flags and the
    // menu are set before refresh(), so handlers of the refreshed signal, such as the one in
    // setFillButton(), work on the new state.
    w.setPcondflag(2);
    w.pnewflag = false;
    w.pupdmode = false;
    w.cmdmenu1->onoffcmd(ui::CmdMenu::viewState());
    w.cmdmenu1->onoffpor({QStringLiteral("ALL")});
    w.refresh();
}

// Enum of the advance lines grid columns (1-based).
enum BwCol { BEmployee = 1, BName, BSubject, BSubjectName, BAdvanced, BRepaid, BRemark };
// Same order as the columns given to addLines() in SalbkWindow. The numbers count from 1 as the
// XBrowse signals do; model indexes count from 0 and need one less, so KAmount (8) is model column
// 7. A column inserted in one place has to be inserted in the other.
enum BkCol { KAdvance = 1, KEmployee, KName, KSubject, KSubjectName, KAdvanced, KRepaid, KAmount, KRemark };

// The picker, browse and query names in this spec are opened by name, so they must stay equal to
// the names used in registerLoanWindows(). The one item view listed is what lines() returns as
// item 0.
ui::MaintenanceSpec salbwSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("salbw");
    s.titleZh = QStringLiteral("員工借支管理");
    s.titleEn = QStringLiteral("Employee advances");
    s.records = {QStringLiteral("salbw_v"), QStringLiteral("tradeno"), {QStringLiteral("sabwitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("預支單號:");
    s.keyPicker = QStringLiteral("seeksabw");
    s.keyTable = QStringLiteral("SALBW");
    s.keyOrder = QStringLiteral("salbwn");
    s.browseWindow = QStringLiteral("looksalbwbrs");
    s.queryWindow = QStringLiteral("sabwfmt");
    s.width = 100;
    s.height = 30;
    return s;
}

ui::MaintenanceSpec salbkSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("salbk");
    s.titleZh = QStringLiteral("還款資料管理");
    s.titleEn = QStringLiteral("Loan repayments");
    s.records = {QStringLiteral("salbk_v"), QStringLiteral("tradeno"), {QStringLiteral("sabkitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("還款單號:");
    s.keyPicker = QStringLiteral("seeksabk");
    s.keyTable = QStringLiteral("SALBK");
    s.keyOrder = QStringLiteral("salbkn");
    s.browseWindow = QStringLiteral("looksalbkbrs");
    s.queryWindow = QStringLiteral("sabkfmt");
    s.width = 116;
    s.height = 30;
    return s;
}

} // namespace

// ------------------------------------------------------------------ slips

LoanSlipWindow::LoanSlipWindow(const ui::MaintenanceSpec &spec, const LoanSlipRules &rules, const QString &dateCaption,
                               double dateLeft, QWidget *parent)
    : MaintenanceWindow(spec, parent), m_rules(rules)
{
    pxytype = 1;
    tradedate = addField(dateCaption, QStringLiteral("tradedate"), 5, dateLeft, 26);
    tradedate->props().penablecalendar = true;
    // Sends the focus events of the date box through eventFilter(), which puts today's date into
    // an empty box.
    tradedate->Text1->installEventFilter(this);
}

// The slip's lines are the first item view of the spec. Null until the window has its records, so
// code that can run early has to test it.
db::Cursor *LoanSlipWindow::lines() const { return records() ? records()->item(0) : nullptr; }

// Ties the button that fills the lines to the entry state. A subclass calls it at the end of its
// constructor, once the button exists, because the handlers here and afterAdd() and saveSlip() use
// m_fill without a test.
void LoanSlipWindow::setFillButton(QPushButton *button)
{
    m_fill = button;
    connect(this, &ui::StdForms::refreshed, this, [this] {
        // A refresh can switch the button off but not on. Switching it on is left to the edit
        // button, to afterAdd() and to a refused save, so a refresh in the middle of entry leaves
        // the button as it was.
        if (!entryAllowed())
            m_fill->setEnabled(false);
    });
    // Qt runs slots in the order they were connected, so entryAllowed() is asked after the
    // handlers connected earlier to the same button have done their work.
    connect(cmdmenu1->editbtn, &QPushButton::clicked, this, [this] { m_fill->setEnabled(entryAllowed()); });
}

// Takes column numbers counted from 1, as in BwCol and BkCol, and passes them on counted from 0.
// It needs open records for the database, which is why the subclasses call it from dataOpened()
// and not from their constructors.
void LoanSlipWindow::showNames(int nameColumn, int employeeColumn, int subjectNameColumn, int subjectColumn)
{
    QHash<QString, QString> names, subjects;
    loadNames(records()->database(), names, subjects);
    showCodeNames(xbrowse1->Grid1, nameColumn - 1, employeeColumn - 1, names);
    showCodeNames(xbrowse1->Grid1, subjectNameColumn - 1, subjectColumn - 1, subjects);
}

// An empty date may still show its separators, so they are taken out before the test: "  /  /  "
// counts as blank, while "113/05/01" leaves digits and is kept. The event is not consumed; the
// base class gets it in either case.
bool LoanSlipWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A blank slip date takes today's when entered for editing.
    if (event->type() == QEvent::FocusIn && entryAllowed() && watched == tradedate->Text1 &&
        tradedate->value().trimmed().remove(u'/').remove(u'.').remove(u'-').isEmpty())
        tradedate->setValue(today());
    return MaintenanceWindow::eventFilter(watched, event);
}

// Fills in the new slip's proposed number. Nothing is reserved by this, and when no number can be
// proposed the field keeps what the new row holds.
void LoanSlipWindow::afterAdd()
{
    const LoanSettings s = LoanSettings::fromRun();
    if (const auto n = m_rules.propose(records()->database(), s))
        records()->main()->setValue(u"tradeno", *n);
    // The number was written to the cursor, not to the box, so the fields have to be loaded again
    // to show it.
    binder()->load();
    // serial is a pointer to member, so this reads advanceSerial or repaySerial from the settings,
    // depending on the window. With serial numbers the save takes the number itself and the box is
    // locked; otherwise the user may type one.
    fgetkey1->setEnabled(!(s.*m_rules.serial));
    m_fill->setEnabled(true);
    refresh();
}

// Saves the slip on screen and tells the caller what happened: nullopt when nothing was stored,
// true after a new slip, false after a changed one. Callers must therefore keep "has a value"
// apart from the value itself. beforeSave lets a subclass add header values that no bound field
// carries.
std::optional<bool> LoanSlipWindow::saveSlip(const std::function<void(db::Cursor &header)> &beforeSave)
{
    if (!ui::KeyLine::runPendingChecks(this) || !entryAllowed())
        return std::nullopt;
    // Taking the focus away makes a box that is still being typed in end its edit, so that store()
    // below picks up its last text.
    xbrowse1->Grid1->setFocus();
    binder()->store();
    m_fill->setEnabled(false);
    fgetkey1->setEnabled(true);
    // Read before the save, because toViewing() changes the flag and the caller still needs to
    // know which kind of save this was.
    const bool adding = pcondflag() == 1;
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    if (!m || m->eof() || !l)
        return std::nullopt;
    // Runs after store(), so what it writes to the header is not overwritten by the fields.
    if (beforeSave)
        beforeSave(*m);
    const LoanSettings s = LoanSettings::fromRun();
    const LoanSave r = m_rules.save(records()->database(), s, *m, *l, adding);
    // A refused save keeps the edits, so the window goes back to entry: the fill button is on
    // again, the number box is locked again for a new slip with serial numbers, and fields and
    // grid are shown again from the cursors.
    if (!r.ok) {
        say(r.message, r.messageEnglish);
        m_fill->setEnabled(true);
        if (adding && s.*m_rules.serial)
            fgetkey1->setEnabled(false);
        binder()->load();
        xbrowse1->refresh();
        return std::nullopt;
    }
    // Uses the number the save reports and not the one on screen. With serial numbers the two can
    // differ: if 0005 was proposed and another station stored it first, this slip is written, and
    // looked up here, under a later number.
    showSlip(*records(), r.tradeno);
    toViewing(*this);
    return adding;
}

// Asks, then deletes the current slip. Nullopt means that there was no slip or the user did not
// say yes, and nothing was touched. Otherwise the result says whether the delete went through and
// where the slip stood, and the caller decides what to show next.
std::optional<LoanSlipWindow::Removal> LoanSlipWindow::removeSlip(const QString &zh, const QString &en)
{
    db::Cursor *m = records()->main();
    if (!m || m->eof())
        return std::nullopt;
    if (askKeepFirst(zh, en) != button::Yes)
        return std::nullopt;
    // Taken before the delete, since afterwards the cursor may no longer stand on this row.
    const int pos = m->position();
    const LoanSave r = m_rules.drop(records()->database(), *m);
    if (!r.ok)
        say(r.message, r.messageEnglish);
    return Removal{r.ok, pos};
}

// Shows the slip that now stands at the old place. With five slips, deleting position 2 shows the
// one that moved up to 2; deleting position 4 leaves four rows, and min(4, 3) gives the new last
// one. With no slip left the cursor is not moved, but the lines are still read again.
void LoanSlipWindow::showNear(int position)
{
    records()->requeryMain();
    db::Cursor *m = records()->main();
    if (m && m->rowCount() > 0)
        m->goTo(std::min(position, m->rowCount() - 1));
    records()->requeryItems();
}

// ------------------------------------------------------------------ salbw

SalbwWindow::SalbwWindow(QWidget *parent)
    : LoanSlipWindow(salbwSpec(), {&proposeAdvanceNumber, &saveAdvance, &deleteAdvance, &LoanSettings::advanceSerial},
                     QStringLiteral("預支日期:"), 40, parent)
{
    fillbtn = new ui::SCmdBtn(QStringLiteral("帶入資料"), this);
    fillbtn->setObjectName(QStringLiteral("Scmdbtn1"));
    fillbtn->setToolTip(QStringLiteral("按此鍵可由員工基本資料帶入員工資料"));
    fillbtn->setEnabled(false);
    place(fillbtn, 5, 70, 12, 1.8);
    // The mask has one digit for each column, in the order of BwCol. The digits are 1 for
    // employee, subject, advance and remark, and 0 for the two names and for the repaid amount,
    // which repayments move and this window does not.
    addLines({col("salesno", "員工代號"), col("salesname", "員工姓名"), col("bitemno", "代號"),
              col("bitemname", "科目名稱"), col("bwprice", "預支金額"), col("bkprice", "已還金額"), col("remark", "備    註")},
             QStringLiteral("1010101"), 8, 18);
    tbwprice = addField(QStringLiteral("合    計"), QStringLiteral("tbwprice"), 26.5, 40, 20);
    tbkprice = addField(QString(), QStringLiteral("tbkprice"), 26.5, 61, 11);
    readOnly(tbwprice);
    readOnly(tbkprice);
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    connect(fillbtn, &QPushButton::clicked, this, &SalbwWindow::fillEmployees);
    setFillButton(fillbtn);
}

void SalbwWindow::dataOpened()
{
    xbrowse1->setCellEditor(BEmployee, ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"), QStringLiteral("salesno")));
    xbrowse1->setCellEditor(BSubject, ui::keyEditor(QStringLiteral("seekbitem"), QStringLiteral("BITEM"), QStringLiteral("bitemno")));
    personnel::setColumnWidths(xbrowse1, {10, 12, 6, 16, 11, 11, 24});
    showNames(BName, BEmployee, BSubjectName, BSubject);
    xbrowse1->Grid1->model()->setHeaderData(
        BRemark - 1, Qt::Horizontal, QStringLiteral("如欲分期攤還請輸入[#xxxxxx#];其[xxxxxx]為數字,表每期預還金額"),
        Qt::ToolTipRole);
    // Keeps the totals in step with the lines during entry. They are for the eye: saveAdvance()
    // sums them again from the lines as stored.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        if (entryAllowed() && (column == BAdvanced || column == BRepaid))
            sumLines();
    });
}

void SalbwWindow::sumLines()
{
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    if (!m || m->eof() || !l)
        return;
    m->setValue(u"tbwprice", money(lineSum(*l, u"bwprice")));
    m->setValue(u"tbkprice", money(lineSum(*l, u"bkprice")));
    binder()->load();
}

// Both questions come before any change, so cancelling the range or refusing the replacement
// leaves the lines as they were. The second is asked only when the first line names an employee
// already.
void SalbwWindow::fillEmployees()
{
    if (!entryAllowed())
        return;
    const auto range = personnel::askSalesRange(this);
    if (!range)
        return;
    db::Cursor *l = lines();
    if (advanceFillAsks(*l) && askKeepFirst(QStringLiteral("Y此借支單已有員工資料,是否刪除重新抓入"),
                                   QStringLiteral("YThis advance slip has employees already; replace them?")) != button::Yes)
        return;
    fillAdvanceEmployees(records()->database(), *l, range->from, range->to);
    // Puts the cursor on the first line to match the grid, where row 0 is made current below.
    l->first();
    refresh();
    xbrowse1->Grid1->setFocus();
    xbrowse1->Grid1->setCurrentIndex(xbrowse1->Grid1->model()->index(0, BName - 1));
}

void SalbwWindow::save()
{
    const std::optional<bool> adding = saveSlip();
    // The first test asks whether the slip was saved, not whether it was new: after a changed slip
    // the optional holds false and the question still comes. The setting 113 with "1" leaves the
    // question out. A yes starts another new slip after an add, and opens the entry again after a
    // change.
    if (adding && getmark(113, 1) != u"1" &&
        say(QStringLiteral("Y存檔完畢!是否繼續"), QStringLiteral("YSaved. Continue?")) == button::Yes) {
        if (*adding)
            cmdmenu1->newClick();
        else
            cmdmenu1->editbtn->click();
    }
}

void SalbwWindow::remove()
{
    // Runs for a refused delete as well. The slip is then still there, and showNear() reads it
    // again at its old position.
    if (const auto r = removeSlip(QStringLiteral("Y是否確定刪除?"), QStringLiteral("YDelete it?"))) {
        showNear(r->position);
        refresh();
    }
}

// ------------------------------------------------------------------ salbk

SalbkWindow::SalbkWindow(QWidget *parent)
    : LoanSlipWindow(salbkSpec(), {&proposeRepaymentNumber, &saveRepayment, &deleteRepayment, &LoanSettings::repaySerial},
                     QStringLiteral("日        期:"), 38, parent)
{
    auto *label = new ui::SLabel(QStringLiteral("歸還方式"), this);
    label->setObjectName(QStringLiteral("slabel1"));
    place(label, 5, 66, 9, 1.6);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->setCaptions({QStringLiteral("獨立歸還"), QStringLiteral("合併薪資")});
    place(opkey1, 5, 75, 26, 1.6);
    pickbtn = new ui::SCmdBtn(QStringLiteral("@"), this);
    pickbtn->setObjectName(QStringLiteral("Scmdbtn1"));
    pickbtn->setToolTip(QStringLiteral("按此鍵可由預支單帶入資料"));
    pickbtn->setEnabled(false);
    place(pickbtn, 5, 102, 4, 1.8);
    allbtn = new ui::SCmdBtn(QStringLiteral("整批帶入"), this);
    allbtn->setObjectName(QStringLiteral("Scmdbtn2"));
    allbtn->setToolTip(QStringLiteral("按此鍵可帶入未還員工名單"));
    place(allbtn, 5, 106.5, 9, 1.8);
    // The 1 digits of the mask are the advance number, the repayment and the remark. Employee,
    // subject and both advance amounts are 0: they come from the advance line through a fill, a
    // pick or a typed number. The order has to agree with BkCol.
    addLines({col("bwno", "預支單號"), col("salesno", "員工代號"), col("salesname", "員工名稱"), col("bitemno", "代號"),
              col("bitemname", "科目名稱"), col("bwprice", "預支金額"), col("bkprice", "已還金額"),
              col("saleprice", "本次還款"), col("remark", "備          註")},
             QStringLiteral("100000011"), 8, 18);
    tamount = addField(QStringLiteral("合    計"), QStringLiteral("tamount"), 26.5, 70, 22);
    readOnly(tamount);
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    connect(pickbtn, &QPushButton::clicked, this, &SalbkWindow::fillFromSlip);
    connect(allbtn, &QPushButton::clicked, this, &SalbkWindow::fillAll);
    // The choice is no bound field, so it is written to the header here as soon as the user makes
    // it: 1 for repaid separately, 2 for together with the salary.
    connect(opkey1, &ui::OpKey::valueChanged, this, [this](int v) {
        if (entryAllowed() && records() && records()->main() && !records()->main()->eof())
            records()->main()->setValue(u"givetype", money(Decimal(v)));
    });
    connect(this, &ui::StdForms::refreshed, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Showing a slip must not count as a choice by the user. Without the blocker, setValue()
        // below could run the handler above and write givetype back into the slip being shown.
        const QSignalBlocker block(opkey1);
        const int way = m && !m->eof() ? int(dec(m->value(u"givetype")).toLongLong()) : 0;
        if (way == 1 || way == 2) {
            opkey1->setValue(way);
        } else {
            // No way chosen yet: no option ticked.
            for (int i = 1; i <= opkey1->count(); ++i) {
                QRadioButton *b = opkey1->option(i);
                // Qt does not let the checked button of an exclusive group be unchecked, so the
                // exclusivity is lifted for the moment and put back at once. Without this a slip
                // without a choice would keep the tick of the slip shown before it.
                b->setAutoExclusive(false);
                b->setChecked(false);
                b->setAutoExclusive(true);
            }
        }
        opkey1->setEnabled(entryAllowed());
    });
    setFillButton(pickbtn);
}

void SalbkWindow::dataOpened()
{
    personnel::setColumnWidths(xbrowse1, {10, 10, 12, 5, 14, 10, 10, 10, 20});
    showNames(KName, KEmployee, KSubjectName, KSubject);
    // Leaving the amount column renews the total. Leaving the advance column looks up the number
    // typed there, which may fill the rest of the line.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        if (!entryAllowed())
            return;
        if (column == KAmount)
            sumLines();
        else if (column == KAdvance)
            advanceTyped();
    });
    connect(xbrowse1, &ui::XBrowse::cellDoubleClicked, this, [this](int, int column) {
        if (column == KAdvance && entryAllowed())
            pickAdvance();
    });
    // The grid's key presses have to pass through eventFilter() for F2 to open the picker.
    xbrowse1->Grid1->installEventFilter(this);
    // The browse lists the repayment lines with the employee's name; any
    // line of a slip chooses the slip.
    fpointer1->browse = [this] {
        db::Database &db = records()->database();
        const db::ViewSpec *lines = db::findView(u"SABKITEM_SV");
        // A view that is not defined and a read that fails both end as an empty rows, and so in
        // the same message.
        std::optional<db::Cursor> rows = lines ? db.openView(*lines, QString()) : std::nullopt;
        if (!rows) {
            say(QStringLiteral("W資料無法讀取:") + db.lastError(), QStringLiteral("WThe data cannot be read: ") + db.lastError());
            return;
        }
        // The hits go into the session under a name of their own, so they cannot clash with a
        // cursor that is already open. The browse learns that name from cTfilebrs, and cTradeno is
        // blanked first so that no number from an earlier browse remains in it.
        const QString name = db::uniqueTempName().toLower();
        run().setPublic(QStringLiteral("cTfilebrs"), name);
        run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
        rows->first();
        // The cursor is moved into the session, so rows must not be used after this line.
        session()->add(std::move(*rows), name);
        const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("looksalbkbrs"), {name}, fpointer1);
        // The temporary cursor is closed whatever the answer was, and the slip's own cursor is
        // selected again, because the session was left on another one.
        session()->close(name);
        session()->select(records()->mainAlias());
        if (!answer.trimmed().isEmpty() && !answer.startsWith(u"NOSHOW")) {
            records()->requeryMain();
            // The chosen slip may have gone since the list was read; the first slip is shown then.
            // The lines are read after this, for whichever slip was reached.
            if (!records()->findKey(answer.trimmed()) && records()->main())
                records()->main()->first();
            records()->requeryItems();
        }
        refresh();
    };
}

void SalbkWindow::sumLines()
{
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    if (!m || m->eof() || !l)
        return;
    m->setValue(u"tamount", money(lineSum(*l, u"saleprice")));
    binder()->load();
}

// F2 on the advance column opens the picker, and returning true keeps the key from the grid, which
// would otherwise take it as its own edit key. Other events go on to the base class, which needs
// them for the date box.
bool SalbkWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == xbrowse1->Grid1 && entryAllowed() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && xbrowse1->Grid1->currentIndex().column() == KAdvance - 1) {
        pickAdvance();
        return true;
    }
    return LoanSlipWindow::eventFilter(watched, event);
}

// Opens the list of advance lines from the number already in the line. Without a usable pick the
// line keeps its values. With one, the amount becomes what is still open: an advance of 10000 with
// 4000 repaid puts 6000 into the line, and the total follows.
void SalbkWindow::pickAdvance()
{
    db::Cursor *l = lines();
    if (!l || l->eof())
        return;
    const QString answer = ui::WindowRegistry::instance().openModal(
        QStringLiteral("seekbwno"), {l->text(u"bwno").trimmed(), 5, 20}, xbrowse1->Grid1);
    if (const auto p = readAdvancePick(answer)) {
        applyAdvancePick(*l, *p);
        sumLines();
    }
    xbrowse1->refresh();
}

// Runs when the advance column is left, also when nothing was changed there, so it first has to
// find out whether there is anything to do. An empty number is left alone.
void SalbkWindow::advanceTyped()
{
    db::Cursor *l = lines();
    if (!l || l->eof())
        return;
    const QString no = l->text(u"bwno").trimmed();
    if (no.isEmpty())
        return;
    // The line as it is: a number that names its advance already stays.
    if (!l->text(u"salesno").trimmed().isEmpty()) {
        // Without this test, merely passing through the column would fill the line again and
        // replace a repayment typed by hand with the open amount. If the query itself fails, the
        // number is handled as newly typed.
        const auto c = records()->database().query(
            QStringLiteral("SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = ? AND salesno = ? AND bitemno = ?"),
            {no, l->text(u"salesno").trimmed(), l->text(u"bitemno").trimmed()});
        if (c && c->value(0).toInt() > 0)
            return;
    }
    switch (typeAdvanceNumber(records()->database(), *l, no)) {
    case TypedAdvance::NotFound:
        say(QStringLiteral("S此資料不在檔內"), QStringLiteral("SThis is not on file"));
        l->setValue(u"bwno", QString());
        break;
    // Several open lines, or none, cannot be settled from the number alone, so the user chooses;
    // pickAdvance() starts from the number just typed.
    case TypedAdvance::Several:
        pickAdvance();
        break;
    case TypedAdvance::Filled:
        sumLines();
        break;
    case TypedAdvance::Failed:
        break;
    }
    xbrowse1->refresh();
}

void SalbkWindow::fillFromSlip()
{
    if (!entryAllowed())
        return;
    const QString a = ui::WindowRegistry::instance().openModal(QStringLiteral("getsabw"), {}, this);
    if (!a.startsWith(u'Y'))
        return;
    // The answer is "Y" and the number padded to 10, so the number starts at position 2: "YA001
    // " gives "A001". Capturing by reference is enough because refill() calls the function before
    // it returns and does not keep it.
    refill([&](db::Cursor &l) { fillFromAdvance(records()->database(), l, cp950::mid(a, 2, 10).trimmed()); });
}

void SalbkWindow::fillAll()
{
    // This code does not switch allbtn off outside entry as it does pickbtn, so this test is what
    // keeps a viewed slip from being filled.
    if (!entryAllowed())
        return;
    refill([this](db::Cursor &l) { fillAllOpen(records()->database(), l); });
}

// The common frame of both fills: ask when the first line names an advance, replace the lines,
// renew the total, then put the grid on the amount of the first line, the value the user is most
// likely to change.
void SalbkWindow::refill(const std::function<void(db::Cursor &)> &fill)
{
    db::Cursor *l = lines();
    if (repaymentFillAsks(*l) && askKeepFirst(QStringLiteral("Y此還款單已有借支單資料,是否刪除重新抓入"),
                                     QStringLiteral("YThis repayment slip names advances already; replace them?")) != button::Yes)
        return;
    fill(*l);
    sumLines();
    refresh();
    xbrowse1->Grid1->setFocus();
    xbrowse1->Grid1->setCurrentIndex(xbrowse1->Grid1->model()->index(0, KAmount - 1));
}

void SalbkWindow::save()
{
    // Writes the chosen way once more just before the save. With no option ticked the value is not
    // above 0 and givetype stays as it is; saveRepayment() then refuses anything but 1 or 2.
    const std::optional<bool> adding = saveSlip([this](db::Cursor &m) {
        if (opkey1->value() > 0)
            m.setValue(u"givetype", money(Decimal(opkey1->value())));
    });
    // Unlike the advance window, this one asks only after a new slip: value_or(false) treats a
    // changed slip like one that was not saved.
    if (adding.value_or(false) && say(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved. Continue?")) == button::Yes)
        cmdmenu1->newClick();
}

// After a delete the neighbouring slip is shown. After a refused one the empty key sends
// showSlip() to the last slip. Either way the window ends in viewing, while answering no leaves
// its state alone.
void SalbkWindow::remove()
{
    const auto r = removeSlip(QStringLiteral("Y確定刪除本筆資料"), QStringLiteral("YDelete this slip?"));
    if (!r)
        return;
    if (r->ok)
        showNear(r->position);
    else
        showSlip(*records(), QString());
    toViewing(*this);
}

// ------------------------------------------------------------------ small windows

namespace {

// A column naming the loan subject of the code in another column.
void showSubjectNames(ui::SelectionWindow *w, int nameColumn, int codeColumn)
{
    QHash<QString, QString> names, subjects;
    if (w->session())
        loadNames(w->session()->database(), names, subjects);
    showCodeNames(w->Showgrid1->Grid1, nameColumn, codeColumn, subjects);
}

// The slip pickers: the lines from the typed number on, the subject named.
class SlipPickWindow : public ui::SelectionWindow {
public:
    SlipPickWindow(ui::SelectionSpec spec, db::DataSession *session) : SelectionWindow(std::move(spec), session) {}

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        SelectionWindow::initWindowSet(args);
        // Column 4 shows the name in place of its own code, so the code is taken from a second
        // bitemno column, 7, which is there for this purpose and hidden. Both positions depend on
        // the column order in slipPickerSpec().
        showSubjectNames(this, 4, 7);
        Showgrid1->Grid1->setColumnHidden(7, true);
    }
};

// The pick of advance lines: its answer is the 51-character text of the
// picked line, "NOSHOW" when cancelled.
class SeekBwnoWindow : public ui::SelectionWindow {
public:
    explicit SeekBwnoWindow(db::DataSession *session) : SelectionWindow(spec(), session)
    {
        // Builds the answer when the window is released. If pshowmark is not set or the list is
        // empty, pkeyvalue is left as it stands.
        connect(this, &ui::StdForms::released, this, [this] {
            if (!pshowmark || !cursor() || cursor()->rowCount() == 0)
                return;
            // A list in which no cell was made current answers with its first row.
            const int row = Showgrid1->Grid1->currentIndex().isValid() ? Showgrid1->Grid1->currentIndex().row() : 0;
            db::Cursor *c = cursor();
            c->goTo(row);
            pkeyvalue = advancePickAnswer(c->text(u"tradeno"), c->text(u"salesno"), c->text(u"bitemno"),
                                          dec(c->value(u"bwprice")), dec(c->value(u"bkprice")));
        });
    }
    static ui::SelectionSpec spec()
    {
        ui::SelectionSpec s;
        s.name = QStringLiteral("seekbwno");
        s.captionZh = QStringLiteral(" 預支單資料查詢視窗");
        s.captionEn = QStringLiteral("Advance lines");
        s.view = QStringLiteral("SABWITEM_SV");
        // Two fields appear twice on purpose: the second bitemno is shown as the subject's name
        // and the second bwprice as the open amount, both drawn by initWindowSet(). It refers to
        // columns 3 to 7 by position, so their order matters.
        s.columns = {col("tradeno", "預支單號"), col("salesno", "員工代號"), col("salesname", "員工名稱"),
                     col("bitemno", "科目代號"), col("bitemno", "科目名稱"), col("bwprice", "預支金額"),
                     col("bkprice", "已還金額"), col("bwprice", "未還金額")};
        s.width = 100;
        return s;
    }

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        SelectionWindow::initWindowSet(args);
        showSubjectNames(this, 4, 3);
        QTableView *g = Showgrid1->Grid1;
        // Column 7 is worked out from the texts of columns 5 and 6, whose thousands commas have to
        // go before they can be read as numbers: "12,000" and "4,500" give 7500. If the result is
        // not a valid number the cell stays blank.
        g->setItemDelegateForColumn(7, new ui::TextDelegate(g, [](const QModelIndex &i) {
            const Decimal open = Decimal::fromString(i.siblingAtColumn(5).data().toString().remove(u',')) -
                                 Decimal::fromString(i.siblingAtColumn(6).data().toString().remove(u','));
            return open.isValid() ? open.toString(0) : QString();
        }));
    }
};

// getsabw: one advance slip number; OK answers "Y" and the number in 10,
// cancel one blank.
class GetSabwWindow : public ui::StdForms {
public:
    explicit GetSabwWindow(db::DataSession *session) : StdForms(QStringLiteral("getsabw"))
    {
        setSession(session);
        setWindowTitle(QStringLiteral("預支單號查詢視窗"));
        pkeyvalue = QStringLiteral(" ");
        auto *lay = ui::plainDialog(this);
        fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("預支單號"), QStringLiteral("seeksabw"),
                                 QStringLiteral("SALBW"), QStringLiteral("tradeno"), QStringLiteral("salbwn"));
        lay->addWidget(fgetkey1);
        ui::answerButtons(
            this, lay, okbtn, cancelbtn,
            [this]() -> QString { return u'Y' + cp950::padRight(cp950::left(fgetkey1->value().trimmed(), 10), 10); }, true);
        resize(cellX(40), cellY(6));
    }
    ui::FGetKey *fgetkey1;
    QPushButton *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        StdForms::initWindowSet(args);
        setPcondflag(3);
        // Back to the one blank that means cancelled, so closing the window without OK does not
        // return another answer.
        pkeyvalue = QStringLiteral(" ");
    }
};

// seeksabw, seeksabk: the lines of the advance or repayment slips.
ui::SelectionSpec slipPickerSpec(bool repayments)
{
    ui::SelectionSpec s;
    s.name = repayments ? QStringLiteral("seeksabk") : QStringLiteral("seeksabw");
    s.captionZh = repayments ? QStringLiteral("員工借支歸還資料查詢視窗") : QStringLiteral("員工借支資料查詢視窗");
    s.captionEn = repayments ? QStringLiteral("Repayment slips") : QStringLiteral("Advance slips");
    s.view = repayments ? QStringLiteral("SABKITEM_SV") : QStringLiteral("SABWITEM_SV");
    s.columns = {col("tradeno", repayments ? "歸還單號" : "預支單號"), col("tradedate", repayments ? "日    期" : "預支日期"),
                 col("salesno", "員工代號"), col("salesname", "員工名稱"), col("bitemno", "科目名稱"),
                 col("bwprice", "預支金額"), col("bkprice", "已還金額"), col("bitemno", "")};
    s.width = 80;
    return s;
}

ui::SelectionSpec seekbitemSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekbitem");
    s.captionZh = QStringLiteral("借支科目查詢視窗");
    s.captionEn = QStringLiteral("Loan subjects");
    s.view = QStringLiteral("BITEM_SV");
    s.columns = {col("bitemno", "科目代號"), col("bitemname", "科  目  名  稱")};
    s.width = 40;
    return s;
}

personnel::CodeGridSpec bitemSpec()
{
    personnel::CodeGridSpec s;
    s.name = QStringLiteral("bitem");
    s.titleZh = QStringLiteral("借支科目建立");
    s.view = QStringLiteral("BITEM_V");
    s.alias = QStringLiteral("bitem_v");
    s.columns = {col("bitemno", "科目代號"), col("bitemname", "科目名稱")};
    s.widths = {12, 30};
    s.mask = QStringLiteral("11");
    s.rules = {QStringLiteral("bitemno"), QStringLiteral("S 科目代號已重複"), false, false};
    s.width = 60;
    return s;
}

// The lines of the slips dated in the range (and of one employee when
// given), with the employee's and the item's names, by number.
std::optional<db::Cursor> loanHits(db::Database &db, bool repayments, const ui::DatedCriteria &c)
{
    const QString lines = repayments ? QStringLiteral("SABKITEM") : QStringLiteral("SABWITEM");
    const auto def = db.tableDef(lines);
    if (!def)
        return std::nullopt;
    QList<db::Column> columns;
    // The order matters twice: columns[1] and columns[2] are handed on as the date and employee
    // fields of the conditions, and the list goes with the query as the definitions of its
    // columns.
    for (const char *f : {"tradeno", "tradedate", "salesno", "bwprice", "bkprice", "bitemno"})
        columns << def->fields[def->indexOf(QString::fromLatin1(f))];
    QStringList where;
    QVariantList p;
    ui::datedConditions(db, QStringLiteral("l"), columns[1], columns[2], c.from, c.to, c.salesno, &where, &p);
    // The left joins keep a line whose employee or subject is no longer on file; its name is then
    // empty. All parts go in through one arg() call, which replaces the markers in a single pass,
    // so a "%" inside an inserted part is not taken for a marker.
    return db.query(QStringLiteral("SELECT l.tradeno, l.tradedate, l.salesno, s.salesname, b.bitemname, l.bwprice, "
                                   "l.bkprice, l.bitemno FROM %1 l LEFT JOIN \"SALES\" s ON %2 "
                                   "LEFT JOIN \"BITEM\" b ON %3%4 ORDER BY l.tradeno, l.\"_recno\"")
                        .arg(db::Database::quote(lines), db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")),
                             db.sameCode(QStringLiteral("b.bitemno"), QStringLiteral("l.bitemno")), ui::whereClause(where)),
                    p, columns);
}

// The query windows: a slip number, or a date range with an optional
// employee; the lines found are listed in the hit list.
ui::DatedQuerySpec loanQuerySpec(bool repayments)
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = repayments ? QStringLiteral("sabkfmt") : QStringLiteral("sabwfmt");
    s.title = repayments ? QStringLiteral("員工還款資料查詢") : QStringLiteral("員工借支資料查詢");
    s.parts = {Part::Number, Part::Range, Part::Employee};
    s.numberCaption = repayments ? QStringLiteral("還款單號") : QStringLiteral("預支單號");
    s.numberPicker = repayments ? QStringLiteral("seeksabk") : QStringLiteral("seeksabw");
    s.numberTable = repayments ? QStringLiteral("SABKITEM") : QStringLiteral("SABWITEM");
    s.numberTag = repayments ? QStringLiteral("sabkitemn") : QStringLiteral("sabwitemn");
    s.rangeCaption = repayments ? QStringLiteral("查詢還款日期範圍") : QStringLiteral("查詢預支日期範圍");
    s.cells = QSize(50, 10);
    // The flag is captured by value because the spec, and this function in it, is used after
    // loanQuerySpec() has returned.
    s.rows = [repayments](db::Database &db, const ui::DatedCriteria &c) { return loanHits(db, repayments, c); };
    s.rowsAlias = QStringLiteral("loanhits");
    s.lookWindow = repayments ? QStringLiteral("looksabk") : QStringLiteral("looksabw");
    return s;
}

ui::StdForms *hitList(bool repayments, const ui::OpenRequest &r)
{
    db::DataSession *s = callerSession(r);
    // The list shows the cursor that is selected in the caller's session, so the hits have to be
    // selected there before the window is opened. Without a session it gets no cursor.
    auto *w = new ui::BrowseWindow(repayments ? QStringLiteral("looksabk") : QStringLiteral("looksabw"),
                                   s ? s->cursor(s->selected()) : nullptr,
                                   {col("tradeno", repayments ? "歸還單號" : "預支單號"),
                                    col("tradedate", repayments ? "日    期" : "預支日期"), col("salesno", "員工代號"),
                                    col("salesname", "員工名稱"), col("bitemname", "科目名稱"), col("bwprice", "預支金額"),
                                    col("bkprice", "已還金額")},
                                   10);
    w->setSession(s);
    w->setWindowTitle(repayments ? QStringLiteral("員工借支歸還瀏覽視窗") : QStringLiteral("員工借支瀏覽視窗"));
    w->presultvar = QStringLiteral("cTradeno");
    return w;
}

} // namespace

// Makes the loan windows known by name. The functions given here run later, at each opening, and
// create a new window each time; specs are built again at that moment.
void registerLoanWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("salbw"), [](const ui::OpenRequest &) { return new SalbwWindow; });
    reg.registerWindow(QStringLiteral("salbk"), [](const ui::OpenRequest &) { return new SalbkWindow; });
    reg.registerWindow(QStringLiteral("bitem"), [](const ui::OpenRequest &) {
        auto *w = new personnel::CodeGridWindow(bitemSpec());
        // Entering the code of a line without one proposes its place, 0001 ...
        QObject::connect(w->xbrowse1, &ui::XBrowse::cellEntered, w, [w](int row, int column) {
            db::Cursor *v = w->cmdmenu1->view();
            if (column != 1 || !w->entryAllowed() || !v || v->eof() || !v->text(u"bitemno").trimmed().isEmpty())
                return;
            // The row number padded to four digits: row 3 gives "0003". It is a proposal by
            // position, so it can meet a code that is already used on another line. Codes already
            // entered are kept by the test above.
            v->setValue(u"bitemno", QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0')));
            w->xbrowse1->refresh();
        });
        return w;
    });
    ui::registerPicker(seekbitemSpec());
    reg.registerWindow(QStringLiteral("seekbwno"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new SeekBwnoWindow(callerSession(r));
    });
    reg.registerWindow(QStringLiteral("getsabw"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new GetSabwWindow(callerSession(r));
    });
    // The two rounds register the advance and the repayment variant of each window. repay is
    // captured by value, since the functions run long after the loop has ended.
    for (bool repay : {false, true}) {
        reg.registerWindow(slipPickerSpec(repay).name, [repay](const ui::OpenRequest &r) -> ui::StdForms * {
            return new SlipPickWindow(slipPickerSpec(repay), callerSession(r));
        });
        reg.registerWindow(repay ? QStringLiteral("sabkfmt") : QStringLiteral("sabwfmt"),
                           [repay](const ui::OpenRequest &r) -> ui::StdForms * {
                               return new ui::DatedQueryWindow(loanQuerySpec(repay), callerSession(r));
                           });
        reg.registerWindow(repay ? QStringLiteral("looksabk") : QStringLiteral("looksabw"),
                           [repay](const ui::OpenRequest &r) { return hitList(repay, r); });
    }
    ui::registerSortedBrowse(QStringLiteral("looksalbwbrs"), QStringLiteral("salbw_v"),
                             {col("tradeno", "預支單號"), col("tradedate", "預支日期"), col("tbwprice", "預支總計"),
                              col("tbkprice", "已還總計")},
                             {0, 1}, QStringLiteral("cTradeno"));
    ui::registerSortedBrowse(QStringLiteral("looksalbkbrs"), QStringLiteral("salbk_v"),
                             {col("tradeno", "還款單號"), col("tradedate", "日期"), col("bwno", "預支單號"),
                              col("salesno", "員工代號"), col("salesname", "員工姓名"), col("saleprice", "本次還款")},
                             {0, 1, 2, 3, 4}, QStringLiteral("cTradeno"));
    registerScreenAdjust(QStringLiteral("scr_bitem"));
    registerScreenAdjust(QStringLiteral("scr_salbw"));
    registerScreenAdjust(QStringLiteral("scr_salbk"), QStringLiteral("還款資料管理調整劃面"));
}

} // namespace qevra::payroll
