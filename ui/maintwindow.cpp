/*
 * Drives a window that maintains one main record, with an optional grid of lines, as its
 * MaintenanceSpec describes. The constructor builds the bars and the key box, the add methods
 * place further boxes bound to fields, and openDataEnvironment() then creates the record set that
 * the bars, binder and grid share. Clicks on the bar come to the window, which prepares the record
 * and calls back the bar's base class to do the saving or deleting. A new record is shown a
 * proposed number, and the number it keeps is drawn when it is saved.
 */
#include "ui/sessionview.h"
#include "ui/maintwindow.h"

#include "database/docno.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QShowEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace qevra::ui {

// ------------------------------------------------------------------ counter

namespace {
// propose() and take() differ just in the mode they pass, so both count over the same table, field
// and prefix. A floor table decides first, even when the length is 5; without one, length 5 goes
// to getbotno and other lengths to getbotno2, which is told the length. An unused counter gives no
// number.
std::optional<QString> draw(const DocumentCounter &c, db::Database &db, QStringView mode)
{
    if (!c.used())
        return std::nullopt;
    if (!c.floorTable.isEmpty())
        return db::getbotnoFloor(db, c.table, c.field, c.prefix, mode, c.floorTable, c.floorField);
    if (c.length == 5)
        return db::getbotno(db, c.table, c.field, c.prefix, mode);
    return db::getbotno2(db, c.table, c.field, c.prefix, mode, {}, c.length);
}
} // namespace

std::optional<QString> DocumentCounter::propose(db::Database &db) const { return draw(*this, db, u"0"); }
std::optional<QString> DocumentCounter::take(db::Database &db) const { return draw(*this, db, u"1"); }

// ------------------------------------------------------------------ bar

MaintenanceBar::MaintenanceBar(MaintenanceWindow *window) : CmdMenu(window), m_window(window) {}

bool MaintenanceBar::mayAdd() { return m_window->mayAdd(); }

void MaintenanceBar::newClick()
{
    // A window that cannot add (its message shown) stays where it is.
    if (!startNew())
        return;
    // The number and the focus are dealt with just in mode 1, a record being added.
    if (m_window->pcondflag() == 1) {
        m_window->added();
        // The number may have shut the key box and so dropped the focus;
        // a field the window chose itself keeps it.
        QWidget *now = QApplication::focusWidget();
        // The key box takes the focus when nothing has it, or when it is outside this window, on a
        // disabled widget or on a button.
        if (!now || !m_window->isAncestorOf(now) || !now->isEnabled() || qobject_cast<QAbstractButton *>(now))
            focusKeyBox();
    }
}

void MaintenanceBar::saveClick() { m_window->save(); }
void MaintenanceBar::delClick() { m_window->remove(); }

void MaintenanceBar::seekprg() { m_window->query(); }
void MaintenanceBar::printprg() { m_window->print(); }

// ------------------------------------------------------------------ window

MaintenanceWindow::MaintenanceWindow(MaintenanceSpec spec, QWidget *parent)
    : StdForms(spec.name, parent), m_spec(std::move(spec))
{
    // The parameter spec was moved from in the initialiser list, so the body must read m_spec.
    setWindowTitle(tx(m_spec.titleZh, m_spec.titleEn.isEmpty() ? m_spec.titleZh : m_spec.titleEn));
    pxytype = 2;
    resize(cellX(m_spec.width), cellY(m_spec.height));

    cmdmenu1 = new MaintenanceBar(this);
    place(cmdmenu1, 0.3, 0.5, m_spec.width - 1, 2);
    fpointer1 = new FPointer(this);
    place(fpointer1, 2.5, 0.5, 45, 2);
    fhelp1 = new FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = m_spec.helpTopic.isEmpty() ? m_spec.name.toUpper() : m_spec.helpTopic;
    place(fhelp1, 2.5, 47, m_spec.width - 48, 2);
    fitBars();

    // The binder gets a function, not a cursor: m_records is still null here and is filled by
    // openDataEnvironment().
    m_binder = new FieldBinder(*this, [this] { return m_records ? m_records->main() : nullptr; });

    fgetkey1 = new FGetKey(this);
    fgetkey1->setObjectName(QStringLiteral("fgetkey1"));
    fgetkey1->setCaption(m_spec.keyCaption);
    fgetkey1->props().pmainkey = true;
    fgetkey1->props().pshowform = m_spec.keyPicker;
    fgetkey1->props().pshowselect = m_spec.keyTable;
    fgetkey1->props().pshowkey = m_spec.records.pmainfield;
    fgetkey1->props().pshoworder = m_spec.keyOrder;
    fgetkey1->Label1->setFixedWidth(cellX(m_spec.labelWidth));
    place(fgetkey1, 5, 1, 30, 1.6);
    m_binder->bind(fgetkey1->Text1, m_spec.records.pmainfield);
    // Leaving the adding mode opens the key box again, which added() may have closed for a gapless
    // number.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        if (mode != 1)
            fgetkey1->setEnabled(true);
    });
}

MaintenanceWindow::~MaintenanceWindow() = default;

// Needs all three bars to exist. Each is given the larger of its planned width and what its
// buttons ask for, so it can also shrink back once buttons are hidden.
void MaintenanceWindow::fitBars()
{
    auto widen = [](QWidget *bar, int cells) { bar->resize(std::max(cells, bar->sizeHint().width()), bar->height()); };
    widen(cmdmenu1, cellX(m_spec.width - 1));
    widen(fpointer1, cellX(45));
    // The help bar keeps its right edge where the cells put it unless its
    // buttons need more.
    const int helpLeft = std::max(cellX(47), fpointer1->geometry().right() + 1 + cellX(1));
    fhelp1->move(helpLeft, fhelp1->y());
    // The width left up to the planned right edge. If a cell were 8 pixels and the window 100
    // cells wide, the bar would run from 376 to 792; pushed to 408 by the pointer bar, it keeps
    // 384 pixels.
    widen(fhelp1, cellX(47) + cellX(m_spec.width - 48) - helpLeft);
    const int right = std::max(cmdmenu1->geometry().right(), fhelp1->geometry().right()) + 1 + cellX(0.5);
    // The window is only ever widened here, so a size the user has enlarged stays.
    if (width() < right)
        resize(right, height());
}

void MaintenanceWindow::showEvent(QShowEvent *event)
{
    // Buttons hidden since the constructor (rights, settings) free their room.
    StdForms::showEvent(event);
    fitBars();
    // Captions set or widened since they were placed.
    auto fit = [](QLabel *label) {
        const int fixed = label->maximumWidth();
        // Equal minimum and maximum mark a label with a fixed width. Such a label is widened when
        // its text needs more; hidden labels and those free to stretch are left alone.
        if (!label->isHidden() && fixed == label->minimumWidth() && fixed > 0 && fixed < label->sizeHint().width())
            label->setFixedWidth(label->sizeHint().width());
    };
    for (GetKey *box : findChildren<GetKey *>(Qt::FindDirectChildrenOnly))
        fit(box->Label1);
    for (FGetKey *box : findChildren<FGetKey *>(Qt::FindDirectChildrenOnly))
        fit(box->Label1);
}

void MaintenanceWindow::fitControls()
{
    fitBars();
    StdForms::fitControls();
}

// A box without a caption gives its whole width to the text; a caption
// wider than the caption cells takes the room it needs from the box.
void MaintenanceWindow::fitLabel(QWidget *label, const QString &caption)
{
    // Reads the label's size hint, so the caption must be set before this is called.
    label->setFixedWidth(caption.isEmpty() ? 0 : std::max(cellX(m_spec.labelWidth), label->sizeHint().width()));
    label->setVisible(!caption.isEmpty());
}

GetKey *MaintenanceWindow::addField(const QString &caption, const QString &field, double top, double left,
                                    double width)
{
    auto *box = new GetKey(this);
    box->setObjectName(QStringLiteral("getkey%1").arg(++m_fields));
    box->setCaption(caption);
    fitLabel(box->Label1, caption);
    place(box, top, left, width, 1.6);
    m_binder->bind(box->Text1, field);
    return box;
}

FGetKey *MaintenanceWindow::addCode(const QString &caption, const QString &field, const QString &picker,
                                    const QString &table, double top, double left, double width)
{
    auto *box = new FGetKey(this);
    box->setObjectName(QStringLiteral("fgetkey%1").arg(++m_codes));
    box->setCaption(caption);
    box->props().pshowform = picker;
    box->props().pshowselect = table;
    // The lookup table is searched by the same field name that the box is bound to in the main
    // record, so the table must have a field of that name.
    box->props().pshowkey = field;
    fitLabel(box->Label1, caption);
    place(box, top, left, width, 1.6);
    m_binder->bind(box->Text1, field);
    return box;
}

// Call this before openDataEnvironment(): the columns are only kept here, and the grid gets its
// source there.
XBrowse *MaintenanceWindow::addLines(QList<GridColumn> columns, const QString &mask, double top, double height)
{
    xbrowse1 = new XBrowse(this);
    if (!mask.isEmpty())
        xbrowse1->pbrowmark = mask;
    place(xbrowse1, top, 1, m_spec.width - 2, height);
    m_lineColumns = std::move(columns);
    return xbrowse1;
}

void MaintenanceWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void MaintenanceWindow::openDataEnvironment()
{
    // Without a session there is nothing to open, and m_records stays null; the methods that act
    // on records test for that.
    if (!sessionOrRelease(*this))
        return;
    m_records = std::make_unique<RecordSet>(*session(), m_spec.records);
    QString error;
    if (!m_records->open(&error)) {
        msgbox(QStringLiteral("W檔案無法開啟:") + error, QStringLiteral("WThe data cannot be opened: ") + error);
        release();
        return;
    }
    m_records->fieldCaption = [this](const db::Cursor &view, const QString &field) { return fieldCaption(view, field); };
    // The bars get a plain pointer; the window keeps ownership of the record set.
    cmdmenu1->setRecords(m_records.get());
    fpointer1->setRecords(m_records.get());
    if (!m_spec.browseWindow.isEmpty())
        fpointer1->browse = [this] {
            if (browseStep(*m_records, m_spec.browseWindow, fpointer1))
                refresh();
        };
    // The grid shows the first item table, with its name trimmed and in lower case.
    if (xbrowse1 && !m_spec.records.pitemtable[0].isEmpty())
        xbrowse1->setSource(session(), m_spec.records.pitemtable[0].trimmed().toLower(), m_lineColumns);
    // Called last, so that the hook finds the records open and the bars and grid connected.
    dataOpened();
}

// For the main cursor a caption in m_captions wins, then the label of the box bound to the field;
// with neither the result is empty. The search is by lower-case name, so the keys of m_captions
// must be lower case. Other cursors take their column heading.
QString MaintenanceWindow::fieldCaption(const db::Cursor &view, const QString &field) const
{
    if (m_records && &view == m_records->main()) {
        if (const auto it = m_captions.constFind(field.toLower()); it != m_captions.constEnd())
            return *it;
        QLineEdit *box = m_binder->box(field);
        if (auto *k = box ? qobject_cast<GetKey *>(box->parentWidget()) : nullptr)
            return k->Label1->text();
        if (auto *k = box ? qobject_cast<FGetKey *>(box->parentWidget()) : nullptr)
            return k->Label1->text();
        return {};
    }
    return columnHeading(*this, view, field);
}

void MaintenanceWindow::added()
{
    // Both numbers belong to the record added before. A leftover m_taken equal to the new key
    // would make takeNumber() skip the draw.
    m_proposed.clear();
    m_taken.clear();
    db::Cursor *m = m_records ? m_records->main() : nullptr;
    if (!m)
        return;
    if (m_spec.counter.used())
        if (const auto next = m_spec.counter.propose(m_records->database())) {
            m_proposed = *next;
            m->setValue(m_spec.records.pmainfield, m_proposed);
        }
    // Shown, then closed, before anything moves the focus: the focused box's
    // last edit, stored as it loses the focus, is then that number, not the
    // blank before it.
    m_binder->load();
    if (m_spec.counter.used() && m_spec.counter.gapless && m_spec.counter.gapless())
        fgetkey1->setEnabled(false);
    afterAdd();
    // Loaded a second time to show what afterAdd() wrote into the record.
    m_binder->load();
}

// A record being added takes its number at save unless the clerk typed
// another one; a number taken by a save that failed is kept for the retry.
bool MaintenanceWindow::takeNumber()
{
    db::Cursor *m = m_records->main();
    if (!m_spec.counter.used() || pcondflag() != 1 || !m)
        return true;
    if (m_spec.counter.typed && m_spec.counter.typed())
        return true;
    const QString key = m->text(m_spec.records.pmainfield).trimmed();
    // The key still holds the number drawn for an earlier try, so no second one is used up.
    if (!m_taken.isEmpty() && key == m_taken)
        return true;
    // With 00012 proposed, a key of 00050 was typed and stays. A key of 00012 or a blank one goes
    // on to the draw, which may return a later number if 00012 has gone meanwhile.
    if (!key.isEmpty() && key != m_proposed)
        return true;
    const auto number = m_spec.counter.take(m_records->database());
    if (!number) {
        msgbox(QStringLiteral("S單據號碼無法取得,請重存!"), QStringLiteral("SNo document number could be drawn, please save again!"));
        return false;
    }
    // Cursor and box are both set because the binder has already stored the boxes; a later store
    // would otherwise put the old number back.
    m_taken = *number;
    m->setValue(m_spec.records.pmainfield, m_taken);
    fgetkey1->setValue(m_taken);
    return true;
}

bool MaintenanceWindow::readyToSave()
{
    if (!m_records)
        return false;
    // The boxes go into the cursor first, since the checks and the number drawing read the record
    // from there.
    m_binder->store();
    db::Cursor *m = m_records->main();
    if (!m || m->eof())
        return false;
    // The order matters: a record that checkSave() refuses draws no number, and prepareSave()
    // below sees the final one.
    if (!checkSave() || !takeNumber())
        return false;
    prepareSave();
    // The steps before may have selected another cursor, so the main one is selected again for the
    // save.
    session()->select(m_records->mainAlias());
    return true;
}

void MaintenanceWindow::moveTo(const QString &key)
{
    if (!records())
        return;
    // A cancelled lookup searches for an empty key. If the requery fails the search is skipped,
    // but the main cursor is still selected and the window refreshed.
    if (records()->requeryMain())
        records()->findKey(ui::isNoShow(key) ? QString() : key.trimmed());
    session()->select(records()->mainAlias());
    refresh();
}

// The box is remembered and watched; eventFilter() does the filling when the focus arrives.
void MaintenanceWindow::fillTodayOnEntry(GetKey *box)
{
    m_todayOnEntry << box;
    box->Text1->installEventFilter(this);
}

bool MaintenanceWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !m_todayOnEntry.isEmpty() && entryAllowed()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from another window or a closed popup is not entering the box, so a date the
        // user has just cleared is not filled in again by that.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (GetKey *d : std::as_const(m_todayOnEntry))
                if (watched == d->Text1 && isEmptyValue(d->value()) && d->isEnabled())
                    d->setValue(run().workDate());
    }
    // The event is passed on, so the box still receives its focus.
    return StdForms::eventFilter(watched, event);
}

void MaintenanceWindow::save()
{
    // The base version is named outright because the bar's own saveClick() calls save(); going
    // through that one would loop without end. remove() does the same for delClick().
    if (readyToSave())
        cmdmenu1->CmdMenu::saveClick();
}

void MaintenanceWindow::remove() { cmdmenu1->CmdMenu::delClick(); }

void MaintenanceWindow::query()
{
    if (m_spec.queryWindow.isEmpty() || !m_records)
        return;
    const QString answer = WindowRegistry::instance().openModal(m_spec.queryWindow, {}, cmdmenu1);
    applyQueryResult(*m_records, answer);
    // Refreshed whatever the answer was.
    refresh();
}

void MaintenanceWindow::print()
{
    if (m_spec.printWindow.isEmpty() || !m_records)
        return;
    WindowRegistry::instance().openModal(m_spec.printWindow, {m_records->currentKey()}, cmdmenu1);
    // The print window may leave another cursor selected, so the main one is restored before the
    // refresh.
    session()->select(m_records->mainAlias());
    refresh();
}

} // namespace qevra::ui
