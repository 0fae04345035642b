/*
 * Runs the maintenance window for course plans and their attendees: entry, checks, save, delete,
 * print and browse. Plain boxes are bound to their fields, while loadExtras fills the category,
 * source and memo boxes from the record and their own handlers write edits back. m_loading marks
 * the filling so that it is not taken for an edit. dataOpened must have added the trkd and sales
 * cursors before a name can be shown, because lookUp finds them by alias. Checking attendees,
 * saving and deleting go through CoursePlanStore, and the main alias is selected again afterwards.
 */
#include "talent/planwindow.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/planquery.h"
#include "talent/talentrules.h"
#include "talent/trainingrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/families.h"
#include "ui/gridmodel.h"
#include "ui/keylookup.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace qevra::talent {

namespace {

const QString kResult = QStringLiteral("cTrplano");

ui::MaintenanceSpec planSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("trplan");
    s.titleZh = QStringLiteral("教育訓練課程編列系統");
    s.titleEn = QStringLiteral("Course plans");
    s.width = 110;
    s.height = 40;
    s.records.ptablename = QStringLiteral("trplan_v");
    s.records.pmainfield = QStringLiteral("trplano");
    s.records.pitemtable[0] = QStringLiteral("trplans_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("課程編號");
    s.keyPicker = QStringLiteral("seektrplan");
    s.keyTable = QStringLiteral("TRPLAN");
    s.keyOrder = QStringLiteral("trplann");
    s.queryWindow = QStringLiteral("trplanfmt");
    s.counter.field = QStringLiteral("trpnseqno");
    // Setting 62 is read once, when the specification is built. Setting 63 is read inside the two
    // functions below, so a change to it counts at their next call.
    s.counter.prefix = get2mark(62, 1).trimmed();
    s.counter.gapless = [] { return get2mark(63, 1) == u"0"; };
    // The exact opposite of gapless: "0" means serial numbers, and anything else, blank included,
    // means typed ones. checkSave makes the same test, so change them together.
    s.counter.typed = [] { return get2mark(63, 1) != u"0"; };
    // A serial number a typed plan already holds is passed over.
    s.counter.floorTable = QStringLiteral("TRPLAN");
    s.counter.floorField = QStringLiteral("trplano");
    return s;
}

// Gives the trimmed field of the row with this key, or an empty text when the alias is not open or
// the key is blank.
QString lookUp(db::DataSession *s, QStringView alias, const QString &key, QStringView keyField, QStringView field)
{
    db::Cursor *c = s ? s->cursor(alias) : nullptr;
    if (!c || key.trimmed().isEmpty())
        return {};
    // The cursor is shared under its alias and this runs even while the grid paints, so its place
    // is put back after the search.
    const int at = c->position();
    const QString out = db::getfldname(*c, key.trimmed(), keyField, field).toString().trimmed();
    c->goTo(at);
    return out;
}

} // namespace

QString defaultPlanYear(const QDate &today, bool taiwanMode)
{
    // For 2024 the Taiwan year is 2024 - 1911 = 113, filled up to "0113"; otherwise the text is
    // "2024". Four digits fit the length set on the year box.
    const int year = taiwanMode ? today.year() - 1911 : today.year();
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

PlanWindow::PlanWindow(QWidget *parent) : MaintenanceWindow(planSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    datadate = dated(QStringLiteral("發文日期"), QStringLiteral("datadate"), 5, 32);
    planyear = box(QStringLiteral("編列年度"), QStringLiteral("planyear"), 5, 62, 20);
    planyear->Text1->setMaxLength(4);
    // Lets eventFilter put in the default year when the box is entered blank.
    planyear->Text1->installEventFilter(this);

    place(new ui::SLabel(QStringLiteral("訓練類別"), this), 7, 1, 9, 1.6);
    category = new ui::Combo(this);
    category->setObjectName(QStringLiteral("trkdno"));
    category->setEditable(false);
    place(category, 7, 10, 21, 1.6);
    // With no field given, box names this one trkdname and leaves it unbound. showCategoryName
    // fills it, so it is read-only and takes no focus.
    categoryName = box(QStringLiteral("類別名稱"), QString(), 7, 32, 29);
    categoryName->Text1->setReadOnly(true);
    categoryName->Text1->setFocusPolicy(Qt::NoFocus);
    place(new ui::SLabel(QStringLiteral("來源"), this), 7, 62, 5, 1.6);
    plantype = new ui::OpKey(this);
    plantype->setObjectName(QStringLiteral("plantype"));
    // The captions follow the stored numbers: browse names 1 內部 and 2 外聘, and afterAdd starts a
    // new plan with 1.
    plantype->setCaptions({QStringLiteral("內部"), QStringLiteral("外聘")});
    place(plantype, 7, 67, 20, 1.6);

    box(QStringLiteral("課程名稱"), QStringLiteral("planame"), 9, 1, 60)->Text1->setMaxLength(30);
    box(QStringLiteral("訓練費用"), QStringLiteral("trchage"), 9, 62, 26);
    box(QStringLiteral("內容概述"), QStringLiteral("planote"), 11, 1, 60)->Text1->setMaxLength(40);
    box(QStringLiteral("每次時數"), QStringLiteral("planhrs"), 11, 62, 26);
    plandate = dated(QStringLiteral("訓練日期  從"), QStringLiteral("plandate"), 13, 1);
    // dated puts this box on the today-on-entry list like the others; it is taken off again below,
    // so an empty last day stays empty when entered.
    planedate = dated(QStringLiteral("至"), QStringLiteral("planedate"), 13, 32, 3);
    box(QStringLiteral("訓練時間"), QStringLiteral("plantime"), 13, 62, 35)->Text1->setMaxLength(15);
    box(QStringLiteral("地        點"), QStringLiteral("trplace"), 15, 1, 45)->Text1->setMaxLength(20);
    box(QStringLiteral("主  持  人"), QStringLiteral("focusman"), 15, 62, 35)->Text1->setMaxLength(20);
    // The new plan's day boxes take today only when entered empty.
    m_todayOnEntry.removeAll(planedate);

    pages = new ui::StdPage(this);
    pages->setObjectName(QStringLiteral("stdpage1"));
    place(pages, 17.2, 0.5, 109, 22.5);
    // Tab texts are counted from 0 but pages from 1: tab 0 here is page(1), which holds the
    // attendees.
    pages->setTabText(0, QStringLiteral("受訓人員"));
    pages->setTabText(1, QStringLiteral("訓練內容"));
    pages->addPage(QStringLiteral("備註說明"));

    attendees = new ui::XBrowse(pages->page(1));
    attendees->setObjectName(QStringLiteral("xbrowse1"));
    attendees->pbrowmark = QStringLiteral("1101111111");
    place(attendees, 0.5, 1, 106, 19);
    attendees->numberLinesOnEntry([this] { return entryAllowed(); });
    // Rows and columns of these signals count from 1. Column 2 is 員工代號 and column 9 is 訓練心得 in the
    // list dataOpened sets, so a column moved there changes the numbers here.
    connect(attendees, &ui::XBrowse::cellLeft, this, [this](int row, int column) {
        if (column == 2)
            employeeLeft(row);
    });
    connect(attendees, &ui::XBrowse::cellRightClicked, this, [this](int row, int column) {
        if (column == 9)
            impressionClicked(row);
    });

    place(new ui::SLabel(QStringLiteral("訓練內容"), pages->page(2)), 0.5, 1, 10, 1.6);
    plamemo = memo(pages->page(2), QStringLiteral("plamemo"), 2, 8.5);
    place(new ui::SLabel(QStringLiteral("訓練內容"), pages->page(2)), 11, 1, 10, 1.6);
    clasrep = memo(pages->page(2), QStringLiteral("clasrep"), 12.5, 8);
    place(new ui::SLabel(QStringLiteral("訓練總結"), pages->page(3)), 0.5, 1, 10, 1.6);
    rem1 = memo(pages->page(3), QStringLiteral("rem1"), 2, 8.5);
    place(new ui::SLabel(QStringLiteral("備        註"), pages->page(3)), 11, 1, 10, 1.6);
    rem2 = memo(pages->page(3), QStringLiteral("rem2"), 12.5, 8);

    connect(category, &QComboBox::activated, this, [this](int at) {
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (m_loading || !entryAllowed() || !m || m->eof())
            return;
        const QString code = category->itemData(at).toString();
        // Choosing the category already stored writes nothing, so the record is not changed by it.
        if (m->text(u"trkdno").trimmed() != code)
            m->setValue(u"trkdno", code);
        showCategoryName();
    });
    connect(plantype, &ui::OpKey::valueChanged, this, [this](int v) {
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (!m_loading && entryAllowed() && m && !m->eof())
            m->setValue(u"plantype", QVariant::fromValue(Decimal(v)));
    });
    // A page turn refreshes the window, and through the refreshed signal connected next also runs
    // loadExtras.
    connect(pages, &QTabWidget::currentChanged, this, [this](int) { refresh(); });
    // The category, source and memo boxes are not bound by the binder; without this they would
    // keep the previous record's contents.
    connect(this, &StdForms::refreshed, this, &PlanWindow::loadExtras);
    pfocus_f(1) = QStringLiteral("fgetkey1");
}

PlanWindow::~PlanWindow() = default;

ui::GetKey *PlanWindow::box(const QString &caption, const QString &field, double top, double left, double width,
                            double label)
{
    auto *b = new ui::GetKey(this);
    // An empty field means the category's name box, the one box here that shows a field of another
    // table.
    b->setObjectName(field.isEmpty() ? QStringLiteral("trkdname") : field);
    b->setCaption(caption);
    b->Label1->setFixedWidth(cellX(label));
    place(b, top, left, width, 1.6);
    if (!field.isEmpty())
        binder()->bind(b->Text1, field);
    else
        ui::setShownField(b->Text1, u"TRKD", u"trkdname");
    return b;
}

ui::GetKey *PlanWindow::dated(const QString &caption, const QString &field, double top, double left, double label)
{
    // The box is the label plus 15 wide and the calendar button stands 0.2 beyond it. The last
    // day, with label 3 and left 32, is 18 wide and has its button at 50.2.
    const double width = label + 15;
    ui::GetKey *b = box(caption, field, top, left, width, label);
    b->props().penablecalendar = true;
    // On this list, an empty box takes the work date when it is entered; eventFilter reads the
    // list.
    m_todayOnEntry << b;
    b->Text1->installEventFilter(this);
    personnel::addPageCalendarButton(*this, this, b, top, left + width + 0.2);
    return b;
}

ui::TextGet *PlanWindow::memo(QWidget *page, const QString &field, double top, double height)
{
    auto *t = new ui::TextGet(page);
    t->setObjectName(field);
    place(t, top, 1, 105, height);
    // loadExtras goes through this list to fill and lock the memos, so a memo left out of it would
    // show nothing.
    m_memos.append({t, field});
    // textChanged also fires when loadExtras sets the text. The m_loading test keeps that from
    // being written back as an edit, and the comparison keeps an equal text from touching the
    // record.
    connect(t, &QPlainTextEdit::textChanged, this, [this, t, field] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (m_loading || !entryAllowed() || !m || m->eof())
            return;
        if (m->text(field) != t->value())
            m->setValue(field, t->value());
    });
    return t;
}

// ------------------------------------------------------------------ on screen

void PlanWindow::loadExtras()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    const bool on = m && !m->eof();
    const bool entry = entryAllowed();
    // Must be set before the memos are filled: their signals are not blocked, unlike those of the
    // category and source boxes.
    m_loading = true;
    {
        const QSignalBlocker block(category);
        // A code that is not in the drop-down gives -1, which shows no choice; the code stored in
        // the record is left as it is.
        category->setCurrentIndex(on ? category->findData(m->text(u"trkdno").trimmed()) : -1);
        category->setEnabled(entry);
    }
    {
        const QSignalBlocker block(plantype);
        plantype->setValue(on ? int(Decimal::fromVariant(m->value(u"plantype")).toDouble()) : 0);
        plantype->setEnabled(entry);
    }
    for (const auto &[t, field] : std::as_const(m_memos)) {
        // An equal text is not set again, so a refresh during entry does not disturb the memo
        // being typed in.
        if (t->value() != (on ? m->text(field) : QString()))
            t->setValue(on ? m->text(field) : QString());
        t->setReadOnly(!entry);
    }
    m_loading = false;
    showCategoryName();
}

QString PlanWindow::categoryNameOf(const QString &code) const
{
    // Searches with the code cut to ten, the width the drop-down pads its codes to.
    return lookUp(session(), u"trkd", cp950::left(code, 10), u"trkdno", u"trkdname");
}

void PlanWindow::showCategoryName()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Read from the record and not from the drop-down, so the handler of the drop-down must store
    // the code before calling this.
    categoryName->setValue(m && !m->eof() ? categoryNameOf(m->text(u"trkdno")) : QString());
}

// Fills the department and title of an attendee from the employee's own record when the number
// cell is left. A blank number gives blanks, which clear both. Leaving the cell again also
// replaces a department typed by hand with the employee's own.
void PlanWindow::employeeLeft(int row)
{
    db::Cursor *c = attendees->cursor();
    // The grid counts rows from 1 and the cursor from 0. A row that is not there ends the step.
    if (!entryAllowed() || !c || !c->goTo(row - 1))
        return;
    const QString no = c->text(u"salesno").trimmed();
    const QString dept = lookUp(session(), u"sales", no, u"salesno", u"deptno");
    const QString title = lookUp(session(), u"sales", no, u"salesno", u"posin");
    // Compared without blanks at the ends, so padding alone does not count as a change.
    if (c->text(u"deptno").trimmed() != dept)
        c->setValue(u"deptno", dept);
    if (c->text(u"posin").trimmed() != title)
        c->setValue(u"posin", title);
    attendees->refresh();
}

void PlanWindow::impressionClicked(int row)
{
    db::Cursor *c = attendees->cursor();
    if (!c || !c->goTo(row - 1))
        return;
    // The window opens while viewing too and is told the mode through pcondflag; its answer is
    // stored just when entry is allowed.
    const QString answer =
        ui::WindowRegistry::instance().openModal(QStringLiteral("looktrplans"), {pcondflag()}, attendees);
    // The row is sought again, because the cursor may have moved while the other window was open.
    if (entryAllowed() && c->goTo(row - 1) && !ui::isNoShow(answer)) {
        // Cut to 60 first and trimmed after, so blanks left at the cut go too.
        const QString note = cp950::trimRight(cp950::left(answer, 60));
        if (c->text(u"trem") != note)
            c->setValue(u"trem", note);
    }
    attendees->refresh();
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && entryAllowed()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Returning to the window or closing a popup is not entering the box. Without this test a
        // date the clerk had just cleared would fill with today again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (ui::GetKey *d : std::as_const(m_todayOnEntry))
                if (watched == d->Text1 && ui::isEmptyValue(d->value()) && d->isEnabled())
                    d->setValue(run().workDate());
            // Today put in by the add is the clerk's to type over.
            if (m_filledByAdd && watched == m_filledByAdd->Text1 && pcondflag() == 1) {
                QLineEdit *line = m_filledByAdd->Text1;
                // Cleared at once, so the text is selected on the first entry after an add and
                // later entries leave the caret alone.
                m_filledByAdd = nullptr;
                // Waits until the focus event and its mouse click are handled, since a click would
                // place the caret and drop the selection. With the line as context the call is
                // dropped if the line is gone, and hasFocus covers a clerk who has already moved
                // on.
                QTimer::singleShot(0, line, [line] {
                    if (line->hasFocus())
                        line->selectAll();
                });
            }
            // Setting 31 at "0" asks for Taiwan years, so a work date in 2024 gives 0113; other
            // values give 2024. A year already typed is kept.
            if (watched == planyear->Text1 && planyear->value().trimmed().isEmpty())
                planyear->setValue(defaultPlanYear(run().workDate(), getmark(31, 1) == u"0"));
        }
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ data

void PlanWindow::dataOpened()
{
    db::DataSession &s = *session();
    // A table that cannot be opened is passed over: its alias is then missing, and lookUp answers
    // with an empty text.
    for (const auto &[alias, table, tag] : {std::tuple{"trkd", "TRKD", "trkdn"}, std::tuple{"sales", "SALES", "salesn"},
                                            std::tuple{"dept", "DEPT", "deptn"}})
        if (auto c = s.database().selectTable(QString::fromLatin1(table), QString::fromLatin1(tag)))
            s.add(std::move(*c), QString::fromLatin1(alias), QString::fromLatin1(table));
    if (db::Cursor *k = s.cursor(u"trkd"))
        addCategoryItems(*category, *k);
    using C = ui::GridColumn;
    const auto c = [](const char *f, const char *caption) { return C{QString::fromLatin1(f), QString::fromUtf8(caption)}; };
    // salesno stands twice: the first column takes the number, and the second shows the name
    // through the delegate set below.
    attendees->setSource(&s, QStringLiteral("trplans_v"),
                         {c("line_no", "項次"), c("salesno", "員工代號"), c("salesno", "員工姓名"), c("deptno", "部門"),
                          c("posin", "職稱"), c("ltmark", "列席"), c("outmark", "出席"), c("planhrsi", "上課時數"),
                          c("trem", "訓練心得"), c("trgrade", "等級")});
    attendees->model()->setTickBoxes(true);
    // One width for each column above, in the same order; a column added there needs a width here
    // and a higher loop limit.
    const double widths[] = {5, 10, 10, 8, 12, 5, 5, 8, 30, 6};
    for (int i = 0; i < 10; ++i)
        attendees->Grid1->setColumnWidth(i, int(cellX(widths[i])));
    // setCellEditor counts columns from 1, so 2 is the employee number and 4 the department, while
    // the widths and the delegate count from 0.
    attendees->setCellEditor(2, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seeksales"), QStringLiteral("SALES"),
                                 QStringLiteral("salesno"), {}});
    attendees->setCellEditor(4, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seekdept"), QStringLiteral("DEPT"),
                                 QStringLiteral("deptno"), {}});
    // Looks the name up each time the cell is drawn, so a new number shows its name at the next
    // repaint. Index 2, counted from 0, is the 員工姓名 column.
    attendees->Grid1->setItemDelegateForColumn(
        2, new CodeNameDelegate([this](const QString &no) { return lookUp(session(), u"sales", no, u"salesno", u"salesname"); },
                                attendees));
    fpointer1->browse = [this] { browse(); };
    // Leaves the plan as the selected table, as save, remove and print do at their end.
    s.select(records()->mainAlias());
}

// ------------------------------------------------------------------ window steps

void PlanWindow::afterAdd()
{
    db::Cursor *m = records()->main();
    const QDate today = run().workDate();
    m->setValue(u"datadate", today);
    m->setValue(u"plandate", today);
    // 1 is 內部, the first caption of the source box.
    m->setValue(u"plantype", QVariant::fromValue(Decimal(1)));
    // These values went straight into the record, so the source box has to be loaded to show the
    // 1.
    loadExtras();
    // Marks the first-day box so that eventFilter selects its date on the first entry and typing
    // replaces it.
    m_filledByAdd = plandate;
}

bool PlanWindow::checkSave()
{
    db::Cursor *m = records()->main();
    // Refuses a blank number just for a new plan under typed numbering; with serial numbers a
    // blank one passes here.
    if (pcondflag() == 1 && get2mark(63, 1) != u"0" && m->text(u"trplano").trimmed().isEmpty()) {
        msgbox(QStringLiteral("S課程編號不可空白!"), QStringLiteral("SThe course number may not be blank!"));
        fgetkey1->Text1->setFocus();
        return false;
    }
    CoursePlanStore store(*records());
    QString error;
    // No value means the employees could not be read, and an empty list means none is unknown. The
    // two must stay apart, as the first stops the save and the second lets it go on.
    const std::optional<QStringList> unknown = store.unknownEmployees(&error);
    if (!unknown) {
        // Not checked is not saved.
        ui::reportReadFailure(error);
        return false;
    }
    if (!unknown->isEmpty()) {
        const QString list = unknown->join(QStringLiteral(", "));
        msgbox(QStringLiteral("S員工代號 ") + list + QStringLiteral(" 不在檔內,請修正後再存檔!"),
               QStringLiteral("SEmployee ") + list + QStringLiteral(" is not on file, please correct it and save again!"));
        return false;
    }
    return true;
}

void PlanWindow::toViewing()
{
    cmdmenu1->backToViewing();
}

void PlanWindow::save()
{
    // Checks still waiting in the key boxes run first, since they may refuse a value; a refusal
    // here leaves the plan unsaved and the window in entry.
    if (!ui::KeyLine::runPendingChecks(this) || !readyToSave())
        return;
    db::Cursor *m = records()->main();
    // The mode and number are taken before the store runs, so the steps after it do not depend on
    // where it leaves the cursor.
    const bool adding = pcondflag() == 1;
    const QString number = m->text(u"trplano").trimmed();
    const CoursePlanStore::Outcome outcome = CoursePlanStore(*records()).save(categoryNameOf(m->text(u"trkdno")));
    session()->select(records()->mainAlias());
    if (outcome != CoursePlanStore::Outcome::Saved) {
        // Nothing was stored; the edits stay for another try.
        if (outcome == CoursePlanStore::Outcome::KeyExists)
            ui::errorBox(QStringLiteral("此編號已存在檔內"), QStringLiteral("This number already exists within the file"));
        else
            msgbox(QStringLiteral("S存檔不成功,請重存!"), QStringLiteral("SSave unsuccessful, please save again!"));
        refresh();
        // Gives the clerk the entry buttons back, so the save can be tried again.
        cmdmenu1->onoffcmd(ui::CmdMenu::editState());
        return;
    }
    ui::showAnswer(*this, number);
    // The question comes after a new plan, not after a change, which goes straight back to
    // viewing. Yes starts the next plan and must return here, or toViewing would end that entry at
    // once.
    if (adding && msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved, continue?")) == button::Yes) {
        cmdmenu1->newClick();
        return;
    }
    toViewing();
}

void PlanWindow::remove()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!allowed(5) || !m || m->eof())
        return;
    // Mode 4 stands while the question and the delete run; every way out after this point sets it
    // back to 2.
    setPcondflag(4);
    pnewflag = false;
    cmdmenu1->onoffcmd(ui::CmdMenu::busyState());
    if (askKeepFirst(QStringLiteral("Y確定刪除本筆資料"), QStringLiteral("YDelete this record?")) == button::Yes) {
        // Taken before the delete, as it tells which plan to show next. With five plans and
        // position 4 deleted, four rows remain and 4 >= 4 means none follows; with position 2
        // deleted, row 2 is now the plan that followed.
        const int pos = m->position();
        if (CoursePlanStore(*records()).remove() != CoursePlanStore::Outcome::Saved) {
            msgbox(QStringLiteral("S刪除不成功,請重來!"), QStringLiteral("SDelete unsuccessful, please try again!"));
            m->last();
        } else if (pos >= m->rowCount()) {
            records()->requeryMain();
            m->last();
            cmdmenu1->onoffpor({QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N0"), QStringLiteral("E0")});
        } else {
            m->goTo(pos);
            // The next plan's key is noted before the requery, because positions can differ in the
            // fresh rows. If that plan is gone by then, the last one is shown.
            const QString next = records()->currentKey();
            records()->requeryMain();
            if (!records()->findKey(next))
                m->last();
            cmdmenu1->onoffpor({QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N1"), QStringLiteral("E1")});
        }
        // The plan shown may have changed, after a failed delete too, so the attendee lines are
        // read again for it.
        records()->requeryItems();
        session()->select(records()->mainAlias());
    }
    setPcondflag(2);
    refresh();
    cmdmenu1->onoffcmd(ui::CmdMenu::viewState());
}

void PlanWindow::print()
{
    // The number goes over padded to ten characters. Afterwards the plan's table is selected again
    // and the boxes are refreshed.
    ui::WindowRegistry::instance().openModal(QStringLiteral("ptrplan"), {padKey(records()->currentKey(), 10)}, cmdmenu1);
    session()->select(records()->mainAlias());
    refresh();
}

void PlanWindow::browse()
{
    // The LEFT JOIN keeps plans whose category is not in TRKD, with an empty name. The two
    // parameters name source 1 and 2 in the order of the box's captions; another value gives an
    // empty name.
    auto rows = records()->database().query(
        QStringLiteral("SELECT a.*, COALESCE(k.trkdname, '') AS trkdname, "
                       "CASE a.plantype WHEN 1 THEN ? WHEN 2 THEN ? ELSE '' END AS plantypename "
                       "FROM \"TRPLAN\" a LEFT JOIN \"TRKD\" k ON k.trkdno = a.trkdno ORDER BY a.trplano"),
        {QStringLiteral("內部"), QStringLiteral("外聘")});
    ui::browseAndShow(*this, std::move(rows), QStringLiteral("looktrplanbrs"), kResult);
}

void registerPlanWindows()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("trplan"),
                                                  [](const ui::OpenRequest &) { return new PlanWindow; });
}

} // namespace qevra::talent
