/*
 * Runs a button bar that switches a window between viewing and editing one buffered view. setView
 * supplies the session and view name, and view() looks the cursor up from them on each call.
 * editClick opens editing; a successful saveClick, or abortClick, ends in backToViewing, which
 * resets the form's flags and the buttons together. A failed save leaves the window in editing
 * with its rows as typed. The form is found from the widget itself, so most handlers do nothing
 * outside a StdForms window.
 */
#include "ui/cmdmenu2.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tablesave.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "ui/cmdmenu.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"
#include "ui/xbrowse.h"

#include "ui/controls.h"

#include <QHBoxLayout>

namespace qevra::ui {

CmdMenu2::CmdMenu2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cmdmenu1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    // Each entry holds the address of a button member, so the loop below fills the members; code
    // that uses them has to come after it.
    struct Def {
        QPushButton **member;
        const char *name, *zh, *en;
        char key;
        int rights;
        const char *picture;
    };
    const Def defs[] = {
        {&savebtn, "savebtn", "存檔", "Save", 'S', 0, "kvsave.bmp"},  {&abortbtn, "abortbtn", "還原", "Undo", 'U', 0, "kvundo.bmp"},
        {&prnbtn, "prnbtn", "列印", "Print", 'P', 6, "kvprint.bmp"},  {&closebtn, "closebtn", "離開", "Quit", 'C', 0, "kvclose.bmp"},
        {&editbtn, "editbtn", "修改", "Edit", 'E', 4, "kvedit.bmp"},  {&seabtn, "seabtn", "查詢", "Read", 'R', 3, "kvlocate.bmp"},
        {&showbtn, "showbtn", "調整", "Modi", 'O', 7, "kvsource.bmp"},
    };
    const bool en = englishMode();
    for (const Def &d : defs) {
        // The caption ends in & and the key: "Save" with 'S' gives "Save&S", so Alt+S presses the
        // button. addBarButton adds to the layout installed above.
        QPushButton *b = addBarButton(this, d.name, QString::fromUtf8(en ? d.en : d.zh) + u'&' + QLatin1Char(d.key), {},
                                      QLatin1String(d.picture));
        // These positions match the numbers the click handlers pass to allowed(): 4 edit, 6 print,
        // 3 query, 7 adjust. Buttons with 0 have no such check in their handlers.
        b->setProperty("rightsPosition", d.rights);
        *d.member = b;
    }
    abortbtn->setProperty("qevraSkipsCheck", true);
    closebtn->setProperty("qevraSkipsCheck", true);
    connect(savebtn, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortbtn, &QPushButton::clicked, this, [this] { abortClick(); });
    connect(prnbtn, &QPushButton::clicked, this, [this] { prnClick(); });
    connect(closebtn, &QPushButton::clicked, this, [this] { closeClick(); });
    connect(editbtn, &QPushButton::clicked, this, [this] { editClick(); });
    connect(seabtn, &QPushButton::clicked, this, [this] { seaClick(); });
    connect(showbtn, &QPushButton::clicked, this, [this] { showClick(); });
    viewingSet();
    // viewingSet and editingSet leave showbtn alone, so once switched off here it stays off.
    if (getmark(111, 1) == u"1") {
        showbtn->setEnabled(false);
        showbtn->hide();
    }
}

void CmdMenu2::keepOff(std::initializer_list<QPushButton *> buttons) { keepButtonsOff(m_keptOff, buttons); }

std::function<bool(const db::Cursor &)> CmdMenu2::blankField(const QString &field)
{
    // The field name is captured by value because the returned function outlives this call. A
    // field holding only spaces counts as blank.
    return [field](const db::Cursor &row) { return row.value(field.toLower()).toString().trimmed().isEmpty(); };
}

void CmdMenu2::setView(db::DataSession *session, const QString &name)
{
    m_session = session;
    ptablename = name;
}

db::Cursor *CmdMenu2::view() const
{
    // Null until setView has run, so callers test the result.
    return m_session ? m_session->cursor(ptablename.trimmed().toLower()) : nullptr;
}

StdForms *CmdMenu2::form() const { return StdForms::of(this); }

void CmdMenu2::viewingSet()
{
    for (QPushButton *b : {savebtn, abortbtn})
        b->setEnabled(false);
    for (QPushButton *b : {prnbtn, closebtn, editbtn, seabtn})
        b->setEnabled(!m_keptOff.contains(b));
}

void CmdMenu2::editingSet()
{
    for (QPushButton *b : {savebtn, abortbtn})
        b->setEnabled(!m_keptOff.contains(b));
    for (QPushButton *b : {prnbtn, closebtn, editbtn, seabtn})
        b->setEnabled(false);
}

void CmdMenu2::backToViewing()
{
    // Flag 2 stands for viewing and 3, set in editClick, for editing. The flags change before
    // refresh() so that the form redraws in its new state.
    if (StdForms *f = form()) {
        f->setPcondflag(2);
        f->pnewflag = false;
        f->pupdmode = false;
        viewingSet();
        f->refresh();
    }
}

void CmdMenu2::editClick()
{
    StdForms *f = form();
    if (!f || !f->allowed(4))
        return;
    f->setPcondflag(3);
    f->pnewflag = false;
    f->pupdmode = true;
    editingSet();
    f->refresh();
}

void CmdMenu2::saveClick()
{
    StdForms *f = form();
    db::Cursor *v = view();
    // The pending field checks run before any row is marked or written; if one fails, the window
    // stays in editing.
    if (!f || !v || !KeyLine::runPendingChecks(f))
        return;
    const QString keep = m_session->selected();
    if (pdelkey) {
        v->first();
        while (!v->eof()) {
            // markDeleted already moves on, so skipping after it would pass over a row. With rows
            // A, blank, B, marking the blank one makes B current and B is still tested.
            if (pdelkey(*v))
                v->markDeleted();   // the next row becomes current
            else
                v->skip(1);
        }
    }
    // A field another station changed too since it was read is asked about.
    const std::vector<db::Cursor *> cursors{v};
    db::SaveOptions options;
    options.conflicts = [&](const std::vector<db::FieldConflict> &c) {
        return askBothChanged(cursors, c, nullptr,
                              [f](const db::Cursor &view, const QString &field) { return columnHeading(*f, view, field); });
    };
    if (const db::SaveResult saved = db::saveCursors(m_session->database(), cursors, db::WriteMode::Forced, options);
        !saved.ok()) {
        // Nothing was stored; the rows stay as edited so that the user can
        // correct them and save again.
        saveFailed(QStringLiteral("W存檔不成功!請重存!"), QStringLiteral("WSave unsuccessful,please check and re-save!"),
                   saved.cause);
        v->first();
        f->refresh();
        return;
    }
    msgbox(QStringLiteral("S存檔完畢!"), QStringLiteral("SSave completed!"));
    // The view is read again with the parameter it was last opened with, so the grid shows what
    // the tables now hold. Windows that clear pviewdbf keep the buffered rows.
    if (pviewdbf)
        m_session->database().requery(*v, v->parameter);
    if (!keep.isEmpty())
        m_session->select(keep);
    backToViewing();
}

void CmdMenu2::abortClick()
{
    db::Cursor *v = view();
    if (v) {
        // Edits are dropped before the view is read again. Without a view the window still returns
        // to viewing.
        v->revert();
        if (pviewdbf)
            m_session->database().requery(*v, v->parameter);
    }
    backToViewing();
}

void CmdMenu2::prnClick()
{
    if (StdForms *f = form(); f && f->allowed(6))
        backToViewing();
}

void CmdMenu2::seaClick()
{
    if (StdForms *f = form(); f && f->allowed(3))
        backToViewing();
}

void CmdMenu2::closeClick()
{
    StdForms *f = form();
    if (!f)
        return;
    // The log entry needs the form, so it is written before release().
    writeCommandLog(*f, tx(QStringLiteral("離開處理"), QStringLiteral("Quit")), QStringLiteral("closebtn"), psqlview);
    f->release();
}

void CmdMenu2::showClick()
{
    if (StdForms *f = form(); f && f->allowed(7))
        openAdjustWindow(*f, this);
}

} // namespace qevra::ui
