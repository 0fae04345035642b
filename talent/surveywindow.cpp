/*
 * Runs the survey window: a header record with its boxes and two memos, and a grid of evaluation
 * lines. The constructor lays out the controls and wires their signals, and dataOpened adds what
 * needs the opened tables. Boxes, memos, pickers and the copy all write into the cursors held by
 * records(), and a refresh shows the memos from there again. Before a save, checkSave may refuse
 * and prepareSave stamps the header's fields on the lines. Handlers that write first ask
 * entryAllowed, so viewing changes nothing.
 */
#include "talent/surveywindow.h"

#include "database/database.h"
#include "database/session.h"
#include "personnel/datebutton.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/surveyrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace qevra::talent {

namespace {

const QString kResult = QStringLiteral("cTradeno");

// The prefix is read once, when the window is built, while gapless and typed are callables that
// read the setting again each time they are asked. The two are exact opposites, so a number is
// either counted or typed.
ui::MaintenanceSpec surveySpec()
{
    const SurveyNumbering n = SurveyNumbering::fromRun();
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("trck");
    s.titleZh = QStringLiteral("課程評估意見調查管理系統");
    s.width = 104;
    s.height = 38;
    s.records.ptablename = QStringLiteral("trck_v");
    s.records.pmainfield = QStringLiteral("tradeno");
    s.records.pitemtable[0] = QStringLiteral("trckitem_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("序        號");
    s.keyPicker = QStringLiteral("seektrck");
    s.keyTable = QStringLiteral("TRCK");
    s.keyOrder = QStringLiteral("trckn");
    s.queryWindow = QStringLiteral("trckfmt");
    s.counter.field = QStringLiteral("trckseqno");
    s.counter.prefix = n.prefix;
    s.counter.gapless = [] { return SurveyNumbering::fromRun().serial; };
    s.counter.typed = [] { return !SurveyNumbering::fromRun().serial; };
    s.counter.floorTable = QStringLiteral("TRCK");
    s.counter.floorField = QStringLiteral("tradeno");
    return s;
}

// The note column: a button captioned "建議心得" on every line.
class NoteButtonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only draws: the index is ignored, so each line gets the same button whatever its note holds.
    // Clicks arrive through the grid's clicked signal, connected in the constructor. A missing
    // option widget falls back to the application's style.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QStyleOptionButton b;
        b.rect = option.rect.adjusted(2, 2, -2, -2);
        b.text = QStringLiteral("建議心得");
        b.state = option.state | QStyle::State_Raised;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &b, painter, w);
    }
};

} // namespace

SurveyWindow::SurveyWindow(QWidget *parent) : MaintenanceWindow(surveySpec(), parent)
{
    fgetkey1->Text1->setMaxLength(14);
    place(fgetkey1, 5, 1, 34, 1.6);

    datadate = addField(QStringLiteral("日        期"), QStringLiteral("datadate"), 5, 40, 26);
    datadate->setObjectName(QStringLiteral("datadate"));
    datadate->props().penablecalendar = true;
    // Lets eventFilter see the focus entering this box, where it fills in today's date.
    datadate->Text1->installEventFilter(this);
    personnel::addPageCalendarButton(*this, this, datadate, 5, 66.2)->setObjectName(QStringLiteral("calendarbtn"));

    trplano = code(QStringLiteral("課程代號"), QStringLiteral("trplano"), QStringLiteral("seektrplan"),
                   QStringLiteral("TRPLAN"), QStringLiteral("trplann"), 7, 1);
    planame = addField(QStringLiteral("課程名稱"), QStringLiteral("planame"), 7, 40, 50);
    planame->setObjectName(QStringLiteral("planame"));
    deptno = code(QStringLiteral("部門代號"), QStringLiteral("deptno"), QStringLiteral("seekdept"), QStringLiteral("DEPT"),
                  QStringLiteral("deptn"), 9, 1);
    salesno = code(QStringLiteral("員工代號"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                   QStringLiteral("SALES"), QStringLiteral("salesn"), 9, 40);
    salesname = addField(QStringLiteral("員工姓名"), QStringLiteral("salesname"), 9, 70, 32);
    salesname->setObjectName(QStringLiteral("salesname"));
    connect(trplano->Text1, &QLineEdit::editingFinished, this, &SurveyWindow::courseLeft);
    connect(salesno->Text1, &QLineEdit::editingFinished, this, &SurveyWindow::employeeLeft);

    hrem = memo(QStringLiteral("表頭說明"), QStringLiteral("hrem"), 11, 3.5);
    copybtn = new ui::SCmdBtn(QStringLiteral("複製"), this);
    copybtn->setObjectName(QStringLiteral("copybtn"));
    copybtn->setToolTip(QStringLiteral("按此鍵可參考之前的資料"));
    // Stays off until afterAdd turns it on; copyEarlier turns it off again.
    copybtn->setEnabled(false);
    place(copybtn, 15, 1, 10, 1.8);
    connect(copybtn, &QPushButton::clicked, this, &SurveyWindow::copyEarlier);

    using C = ui::GridColumn;
    addLines({C{QStringLiteral("line_no"), QStringLiteral("項次")}, C{QStringLiteral("trckname"), QStringLiteral("項目類別")},
              C{QStringLiteral("trciname"), QStringLiteral("項目內容")}, C{QStringLiteral("ckgrade"), QStringLiteral("滿意分數")},
              C{QStringLiteral("trnote"), QStringLiteral("建議或心得")}, C{QStringLiteral("trrem"), QStringLiteral("備註")}},
             QStringLiteral("111101"), 17.2, 15.5);
    rem = memo(QStringLiteral("表尾說明"), QStringLiteral("rem"), 33, 3.5);

    // The model counts columns from 0, the enum from 1, so CNote (5) is model column 4. A view
    // does not own its delegate, so the grid is made its parent to free it.
    xbrowse1->Grid1->setItemDelegateForColumn(CNote - 1, new NoteButtonDelegate(xbrowse1->Grid1));
    connect(xbrowse1->Grid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // The clicked row counts from 0 and noteOpened expects it from 1: the third line arrives
        // as 2 and is passed as 3.
        if (i.column() == CNote - 1)
            noteOpened(i.row() + 1);
    });
    xbrowse1->numberLinesOnEntry([this] { return entryAllowed(); }, CLine, [this] { return lines(); });
    // Other columns pass at once; categoryCell runs only for the category, as it also fills the
    // item cell.
    xbrowse1->cellValid = [this](int row, int column, const QVariant &value) {
        return column != CCategory || categoryCell(row, value);
    };

    connect(this, &StdForms::refreshed, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // setValue fires textChanged, whose handler in memo writes to the record. The flag keeps a
        // mere display from counting as typing, so it must be set before the loop and cleared
        // after it. With no current record the memos are shown empty, and a box that already
        // agrees is left untouched.
        m_loading = true;
        for (const auto &[box, field] : std::as_const(m_memos))
            if (const QString v = m && !m->eof() ? m->text(field) : QString(); box->value() != v)
                box->setValue(v);
        m_loading = false;
    });
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        // Modes 1 and 3 open the memos for typing; every other mode locks them.
        for (const auto &[box, field] : std::as_const(m_memos))
            box->setReadOnly(mode != 1 && mode != 3);
    });
    // No mode change has been signalled yet, so the memos start locked here. This must follow both
    // memo calls, which fill m_memos.
    for (const auto &[box, field] : std::as_const(m_memos))
        box->setReadOnly(true);
    pfocus_f(1) = QStringLiteral("fgetkey1");
}

SurveyWindow::~SurveyWindow() = default;

// The field name doubles as the object name, so the box can be found by its field; tag becomes the
// box's pshoworder.
ui::FGetKey *SurveyWindow::code(const QString &caption, const QString &field, const QString &picker,
                                const QString &table, const QString &tag, double top, double left)
{
    ui::FGetKey *b = addCode(caption, field, picker, table, top, left, 28);
    b->setObjectName(field);
    b->props().pshoworder = tag;
    return b;
}

// Makes a labelled memo that writes each text change straight into the main record's field.
// Entering it in m_memos is what lets the refresh and mode handlers reach it; a memo left out
// would neither reload nor lock.
ui::TextGet *SurveyWindow::memo(const QString &caption, const QString &field, double top, double height)
{
    auto *label = new ui::SLabel(caption, this);
    place(label, top, 1, 9, 1.6);
    auto *box = new ui::TextGet(this);
    box->setObjectName(field);
    place(box, top, 10, 92, height);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, field] {
        if (m_loading || !entryAllowed())
            return;
        // Equal text is not written, so the record is not touched for a change that makes no
        // difference.
        if (db::Cursor *m = records() ? records()->main() : nullptr; m && !m->eof() && m->text(field) != box->value())
            m->setValue(field, box->value());
    });
    m_memos.append({box, field});
    return box;
}

// Item 0 belongs to pitemtable[0], the evaluation lines. Null while there is no record set, so
// callers reached from the grid test it.
db::Cursor *SurveyWindow::lines() const { return records() ? records()->item(0) : nullptr; }

// ------------------------------------------------------------------ cells and boxes

// The category cell: a pick of seektrckkdct (category and item text in one
// answer) fills both; a typed category was checked by the key cell.
bool SurveyWindow::categoryCell(int row, const QVariant &value)
{
    const QString text = value.toString();
    // Length tells a pick from a typed category. The category takes at most 40 bytes, which is 20
    // Chinese characters at two bytes each in code page 950. A longer value must also carry item
    // text: in an answer of 100 bytes, 1-40 are the category and 41-100 the item.
    if (!pshowmark || cp950::byteLength(text) <= 40)
        return true;
    db::Cursor *c = lines();
    // Rows count from 1 here and from 0 in the cursor. If the line cannot be reached the value is
    // still accepted, but no item text is filled in.
    if (!c || !c->goTo(row - 1))
        return true;
    const CategoryItem pick = splitCategoryAndItem(text);
    c->setValue(u"trciname", pick.item);
    const QModelIndex item = xbrowse1->model()->index(row - 1, CItem - 1);
    // The item text went directly into the cursor, past the model, so the grid must be told that
    // this cell changed.
    emit xbrowse1->model()->dataChanged(item, item);
    return true;   // the category: the cell keeps its first 40 bytes
}

void SurveyWindow::courseLeft()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !m || m->eof())
        return;
    // An unknown number or a failed read leaves the name as it is, so a course name typed by hand
    // survives.
    if (const auto name = courseName(records()->database(), trplano->value())) {
        m->setValue(u"planame", *name);
        // The box is filled from the field, not from the name read, so it shows what the record
        // really holds.
        planame->setValue(m->value(u"planame"));
    }
}

void SurveyWindow::employeeLeft()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !m || m->eof())
        return;
    // Works as in courseLeft: the name changes only when the employee number is found.
    if (const auto name = employeeName(records()->database(), salesno->value())) {
        m->setValue(u"salesname", *name);
        salesname->setValue(m->value(u"salesname"));
    }
}

void SurveyWindow::noteOpened(int row)
{
    db::Cursor *c = lines();
    // Puts the line cursor on the clicked row before the window opens; the mode is the only
    // argument passed to it.
    if (!c || !c->goTo(row - 1))
        return;
    ui::WindowRegistry::instance().openModal(QStringLiteral("looktrnote"), {pcondflag()}, xbrowse1);
    // Shows the line again, since the note may have changed in the modal window.
    xbrowse1->refresh();
}

// ------------------------------------------------------------------ copy

void SurveyWindow::copyEarlier()
{
    if (!entryAllowed())
        return;
    // Turned off before anything can stop the copy, so a missing number or a cancelled pick also
    // uses up the button until afterAdd runs again.
    copybtn->setEnabled(false);
    // Box contents go into the record first: the number test below needs them settled, and the
    // refresh at the end shows the record again.
    binder()->store();
    if (fgetkey1->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("S請先輸入序號"), QStringLiteral("S請先輸入序號"));
        return;
    }
    // The picker may select another table in the session, so the selection is remembered and put
    // back after the copy.
    const QString keep = session()->selected();
    const QString number = ui::WindowRegistry::instance().openModal(QStringLiteral("gettradeno"), {}, copybtn);
    // Two answers mean that no survey was picked: a blank one and the no-show mark.
    if (number.trimmed().isEmpty() || ui::isNoShow(number))
        return;
    db::Database &db = records()->database();
    // The source is read in full before anything is changed, so a failed read leaves the current
    // survey as it was.
    const auto source = readSurveyForCopy(db, number);
    if (!source) {
        ui::reportReadFailure(db.lastError());
        return;
    }
    // With two lines present and three copied, the lines end up numbered 1 to 5.
    applySurveyCopy(*source, *records()->main(), *lines());
    if (!keep.isEmpty())
        session()->select(keep);
    refresh();
}

// ------------------------------------------------------------------ window steps

void SurveyWindow::afterAdd()
{
    copybtn->setEnabled(true);
    // When the number box is off there is nothing to type in it, so entry starts at the date.
    // Moving the focus there also makes eventFilter fill an empty date with today.
    if (!fgetkey1->isEnabled())
        datadate->Text1->setFocus();
}

bool SurveyWindow::checkSave()
{
    db::Cursor *m = records()->main();
    // A blank number is refused only in mode 1 with typed numbers; with serial numbers it passes,
    // as the user cannot type one.
    if (pcondflag() == 1 && !SurveyNumbering::fromRun().serial && m->text(u"tradeno").trimmed().isEmpty()) {
        msgbox(QStringLiteral("S序號不可空白!"), QStringLiteral("SThe number may not be blank!"));
        fgetkey1->Text1->setFocus();
        return false;
    }
    return true;
}

void SurveyWindow::prepareSave()
{
    db::Cursor *m = records()->main();
    // The stamp is taken from the main record at each save, so a course or employee changed later
    // also reaches lines saved before. Both cursors must be open, as neither pointer is tested.
    prepareSurveyLines(*lines(), {m->text(u"tradeno"), m->text(u"trplano"), m->text(u"deptno"), m->text(u"salesno")});
    // Lines numbered 0 have just been removed, so the grid must be drawn again.
    xbrowse1->refresh();
}

void SurveyWindow::dataOpened()
{
    // Both editors look in TRCKCONT; this one yields the category with its item, split in
    // categoryCell, the next one the item text alone.
    xbrowse1->setCellEditor(CCategory, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seektrckkdct"),
                                        QStringLiteral("TRCKCONT"), QStringLiteral("trckname"), {}});
    xbrowse1->setCellEditor(CItem, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seektrckcont"),
                                    QStringLiteral("TRCKCONT"), QStringLiteral("trciname"), {}});
    // The widths add up to 92, the same as the two memos; column - 1 turns the enum into the
    // grid's count from 0.
    for (auto [column, width] : {std::pair{CLine, 5}, {CCategory, 16}, {CItem, 31}, {CGrade, 9}, {CNote, 11}, {CRemark, 20}})
        xbrowse1->Grid1->setColumnWidth(column - 1, cellX(width));
    fpointer1->browse = [this] { browse(); };
    session()->select(records()->mainAlias());
}

void SurveyWindow::print()
{
    // The key is padded to the full 14 bytes: a number of 10 digits gets four blanks. The same
    // padded value goes into the public variable and to the print window.
    const QString number = cp950::padRight(records()->currentKey(), 14);
    run().setPublic(QStringLiteral("lcTradeno"), number);
    ui::WindowRegistry::instance().openModal(QStringLiteral("ptrck"), {number}, cmdmenu1);
    // The print window may leave another table selected, so the main record is selected again
    // before the refresh.
    session()->select(records()->mainAlias());
    refresh();
}

void SurveyWindow::browse()
{
    ui::browseAndShow(*this, records()->database().selectTable(u"TRCK", u"trckn"), QStringLiteral("looktrckbrs"), kResult);
}

bool SurveyWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Entering an empty date box while adding or editing: today.
    if (watched == datadate->Text1 && event->type() == QEvent::FocusIn && entryAllowed()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from another program or closing a popup also gives the box focus, but is not
        // an entry by the user. Without these two tests, a date just cleared would be filled again
        // after a mere switch of windows.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && ui::isEmptyValue(datadate->value()))
            datadate->setValue(run().workDate());
    }
    // The event is always passed on, so the box still handles its own focus.
    return MaintenanceWindow::eventFilter(watched, event);
}

void registerSurveyWindows()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("trck"),
                                                  [](const ui::OpenRequest &) { return new SurveyWindow; });
}

} // namespace qevra::talent
