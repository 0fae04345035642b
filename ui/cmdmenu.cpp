/*
 * Runs the command bar of a maintenance window: the constructor builds the buttons from one table,
 * and a click goes to a virtual action that drives the window and its RecordSet. Add, query, edit,
 * delete and print check the form and the right, set the mode flags and note the row before they
 * do their work. Flags are set before a refresh, so the redraw sees the new mode. Add and edit
 * leave the bar in the edit state until save or undo ends it; query, print and delete pass through
 * the busy state and return to viewing.
 */
#include "ui/cmdmenu.h"

#include "database/cursor.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include "ui/controls.h"

#include <QLineEdit>

namespace qevra::ui {

namespace {
// The rights number matches the position the button's action passes to mayRun, 0 for a button
// without a right of its own. The key is the shortcut letter appended to the caption, not the code
// letter of onoffcmd: A is add here but undo there.
struct ButtonDef {
    const char *name;
    const char *zh;
    const char *en;
    char key;
    const char *tipZh;
    const char *tipEn;
    int rights;
    const char *picture;
};
const ButtonDef kButtons[] = {
    {"newbtn", "新增", " New", 'A', "新增", "new data", 2, "kvadd.bmp"},
    {"seabtn", "查詢", "Read", 'R', "查詢", "Look for data", 3, "kvlocate.bmp"},
    {"editbtn", "修改", "Edit", 'E', "修改", "Edit data", 4, "kvedit.bmp"},
    {"delbtn", "刪除", " Del", 'D', "刪除", "delete data", 5, "kvdelete.bmp"},
    {"closebtn", "離開", "Quit", 'C', "離開", "Quit", 0, "kvclose.bmp"},
    {"savebtn", "存檔", "Save", 'S', "存檔", "Save data", 0, "kvsave.bmp"},
    {"abortbtn", "還原", "Undo", 'U', "放棄", "abort data", 0, "kvundo.bmp"},
    {"prnbtn", "列印", "Print", 'P', "列印", "Print", 6, "kvprint.bmp"},
    {"showbtn", "調整", "Modi", 'O', "劃面及報表調整功能", "Modify the layout", 7, "kvsource.bmp"},
};
} // namespace

CmdMenu::CmdMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cmdmenu1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    // Filled by index, so the order must be that of kButtons; a row added to one needs its place
    // in the other.
    QPushButton **members[] = {&newbtn, &seabtn, &editbtn, &delbtn, &closebtn, &savebtn, &abortbtn, &prnbtn, &showbtn};
    const bool en = englishMode();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonDef &d = kButtons[i];
        QPushButton *b = addBarButton(this, d.name, QString::fromUtf8(en ? d.en : d.zh) + u'&' + QLatin1Char(d.key),
                                      QString::fromUtf8(en ? d.tipEn : d.tipZh), QLatin1String(d.picture));
        b->setProperty("rightsPosition", d.rights);
        *members[i] = b;
    }
    abortbtn->setProperty("qevraSkipsCheck", true);
    closebtn->setProperty("qevraSkipsCheck", true);
    connect(newbtn, &QPushButton::clicked, this, [this] { newClick(); });
    connect(seabtn, &QPushButton::clicked, this, [this] { seaClick(); });
    connect(editbtn, &QPushButton::clicked, this, [this] { editClick(); });
    connect(delbtn, &QPushButton::clicked, this, [this] { delClick(); });
    connect(closebtn, &QPushButton::clicked, this, [this] { closeClick(); });
    connect(savebtn, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortbtn, &QPushButton::clicked, this, [this] { abortClick(); });
    connect(prnbtn, &QPushButton::clicked, this, [this] { prnClick(); });
    connect(showbtn, &QPushButton::clicked, this, [this] { showClick(); });
    onoffcmd({QStringLiteral("ALL")});
    if (getmark(111, 1) == u"1") {
        showbtn->setEnabled(false);
        showbtn->hide();
    }
}

// Each button is noted once, however often it is passed. onoffcmd looks in this list before it
// enables a button, and onoffpor does so for the browse button; neither shows one again, so the
// hiding lasts.
void keepButtonsOff(QList<QPushButton *> &kept, std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *b : buttons) {
        if (!kept.contains(b))
            kept << b;
        b->setEnabled(false);
        b->hide();
    }
}

void CmdMenu::keepOff(std::initializer_list<QPushButton *> buttons) { keepButtonsOff(m_keptOff, buttons); }

QStringList CmdMenu::viewState()
{
    return {u"N1"_qs, u"S1"_qs, u"E1"_qs, u"D1"_qs, u"C1"_qs, u"I0"_qs, u"A0"_qs, u"P1"_qs};
}
QStringList CmdMenu::editState()
{
    return {u"N0"_qs, u"S0"_qs, u"E0"_qs, u"D0"_qs, u"C0"_qs, u"I1"_qs, u"A1"_qs, u"P0"_qs};
}
// With print off the adjust button goes off too, so no bar button can start a second action while
// a hook or the delete question runs.
QStringList CmdMenu::busyState()
{
    return {u"N0"_qs, u"S0"_qs, u"E0"_qs, u"D0"_qs, u"C0"_qs, u"I0"_qs, u"A0"_qs, u"P0"_qs};
}

// Save is I, since S is the query button; adjust has no code and follows print in onoffcmd.
QPushButton *CmdMenu::button(QChar code) const
{
    switch (code.unicode()) {
    case u'N': case u'1': return newbtn;
    case u'S': case u'2': return seabtn;
    case u'E': case u'3': return editbtn;
    case u'D': case u'4': return delbtn;
    case u'I': case u'5': return savebtn;
    case u'A': case u'6': return abortbtn;
    case u'P': case u'7': return prnbtn;
    case u'C': case u'8': return closebtn;
    default: return nullptr;
    }
}

void CmdMenu::onoffcmd(const QStringList &codes)
{
    const QStringList list = !codes.isEmpty() && codes.first() == u"ALL" ? viewState() : codes;
    for (const QString &code : list) {
        if (code.isEmpty())
            continue;
        QPushButton *b = button(code.at(0));
        if (!b)
            continue;
        // A bare letter switches on: N and N1 enable add, N0 disables it. Buttons without a code
        // in the list keep their state.
        const bool on = code.size() < 2 || code.at(1) != u'0';
        b->setEnabled(on && !m_keptOff.contains(b));
        if (b == prnbtn)
            showbtn->setEnabled(on && !m_keptOff.contains(showbtn));
    }
}

void CmdMenu::onoffpor(const QStringList &codes)
{
    StdForms *f = form();
    if (!f)
        return;
    const QString bar = f->ppointer;
    if (!f->member(bar))
        return;
    const QStringList list = !codes.isEmpty() && codes.first() == u"ALL"
                                 ? QStringList{u"T1"_qs, u"B1"_qs, u"N1"_qs, u"E1"_qs}
                                 : codes;
    for (const QString &code : list) {
        if (code.isEmpty())
            continue;
        const char *name = nullptr;
        switch (code.at(0).unicode()) {
        case u'T': case u'1': name = "topbtn"; break;
        case u'B': case u'2': name = "backbtn"; break;
        case u'N': case u'3': name = "nextbtn"; break;
        case u'E': case u'4': name = "endbtn"; break;
        default: break;
        }
        if (!name)
            continue;
        const bool on = code.size() < 2 || code.at(1) != u'0';
        if (QWidget *b = f->member(bar + u'.' + QLatin1String(name)))
            b->setEnabled(on);
        // Any on code also enables the browse button, and no code here switches it off: T1 B1 N0
        // E0 leaves it on. navigatorEnabled is what turns it off.
        if (on)
            if (auto *browse = qobject_cast<QPushButton *>(f->member(bar + QStringLiteral(".browbtn"))))
                browse->setEnabled(!m_keptOff.contains(browse));
    }
}

StdForms *CmdMenu::form() const { return StdForms::of(this); }

int CmdMenu::rightsPosition(const QPushButton *b) { return b ? b->property("rightsPosition").toInt() : 0; }

bool CmdMenu::mayRun(int position) const
{
    const StdForms *f = form();
    return !f || f->allowed(position);
}

void CmdMenu::notePosition()
{
    // Counts from 1: position 0 is noted as 1. The actions call it before the row changes, so that
    // the row being left is the one noted.
    if (StdForms *f = form(); f && m_records)
        if (db::Cursor *m = m_records->main())
            f->pnowpos = m->position() + 1;
}

void CmdMenu::focusKeyBox()
{
    StdForms *f = form();
    QWidget *key = f ? f->member(f->pgetkey) : nullptr;
    if (!key)
        return;
    // A key the window numbers itself is shut: the typing starts in the next field.
    auto typable = [f](QWidget *w) {
        // The focus chain covers the whole top-level window, so a candidate must lie inside this
        // form; buttons are passed over since nothing can be typed there.
        return w->isEnabled() && w->isVisibleTo(f) && (w->focusPolicy() & Qt::TabFocus) && f->isAncestorOf(w)
               && !qobject_cast<QAbstractButton *>(w);
    };
    QWidget *target = key->focusProxy() ? key->focusProxy() : key;
    if (!target->isEnabled()) {
        // The chain is a ring: coming back to the target means no other box can take typing, and
        // the focus stays where it was.
        QWidget *w = target->nextInFocusChain();
        while (w && w != target && !typable(w))
            w = w->nextInFocusChain();
        if (!w || w == target)
            return;
        w->setFocus(Qt::TabFocusReason);   // as if tabbed to: the box's text is selected for typing over
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void writeCommandLog(StdForms &form, const QString &key, const QString &command, bool server)
{
    WindowServices &s = windowServices();
    // Both services may be unset. The table is asked about only without server views, and a
    // missing logTableExists then counts as no table.
    if (!s.insertlog || (!server && !(s.logTableExists && s.logTableExists(form))))
        return;
    LogLine line;
    line.sysname = form.windowTitle();
    line.tradeno = key;
    line.cmdname = command;
    line.backend = server ? QStringLiteral("SQL") : QStringLiteral("DBF");
    s.insertlog(line, form);
}

void openAdjustWindow(StdForms &form, QWidget *caller)
{
    WindowRegistry &reg = WindowRegistry::instance();
    const QString name = form.scriptName();
    const QString window = reg.adjustWindow(name);
    // Three outcomes: an empty name gives a notice; the form's own name opens it again without
    // arguments; another window gets the set to adjust as its argument, Scr_ABC for the set ABC.
    if (window.isEmpty())
        WindowRegistry::notAvailable(name);
    else if (window.compare(name, Qt::CaseInsensitive) == 0)
        reg.openModal(name, {}, caller);
    else
        reg.openModal(window, {QStringLiteral("Scr_") + form.windowSetName().trimmed()}, caller);
}

namespace {
// Covers all five buttons, browse included, so the navigator cannot be used while a record is
// entered.
void navigatorEnabled(StdForms *f, bool on)
{
    for (const char *name : {"topbtn", "backbtn", "nextbtn", "endbtn", "browbtn"})
        if (QWidget *b = f->member(f->ppointer + u'.' + QLatin1String(name)))
            b->setEnabled(on);
}

QString keyText(StdForms *f)
{
    auto *box = qobject_cast<QLineEdit *>(f->member(QStringLiteral("fgetkey1.text1")));
    return box ? box->text() : QString();
}
} // namespace

// ------------------------------------------------------------------ clicks

void CmdMenu::newClick() { startNew(); }

bool CmdMenu::startNew()
{
    StdForms *f = form();
    // Refusal comes before anything is touched, so flags, buttons and row stay as they were.
    if (!f || !mayRun(2) || !mayAdd())
        return false;
    f->setPcondflag(1);
    f->pnewflag = true;
    f->pupdmode = true;
    notePosition();
    if (m_records)
        m_records->appendBlank();
    f->refresh();
    onoffcmd(editState());
    navigatorEnabled(f, false);
    // Last, because the box is chosen by what is enabled and visible after the refresh.
    focusKeyBox();
    return true;
}

void CmdMenu::seaClick()
{
    StdForms *f = form();
    if (!f || !mayRun(3))
        return;
    f->setPcondflag(2);
    f->pnewflag = false;
    notePosition();
    onoffcmd(busyState());
    seekprg();
    onoffcmd(viewState());
}

void CmdMenu::editClick()
{
    StdForms *f = form();
    if (!f || !mayRun(4))
        return;
    // A peoffile of @ turns this check off; otherwise an empty view ends the click before any flag
    // is set.
    if (f->peoffile.trimmed() != u"@" && m_records && m_records->isEmpty(f->peoffile)) {
        msgbox(QStringLiteral("S 無資料可修改，請點選新增功能"));
        return;
    }
    f->setPcondflag(3);
    f->pnewflag = false;
    f->pupdmode = true;
    notePosition();
    f->refresh();
    onoffcmd(editState());
    navigatorEnabled(f, false);
    focusKeyBox();
}

void CmdMenu::delClick()
{
    StdForms *f = form();
    if (!f || !mayRun(5))
        return;
    f->setPcondflag(4);
    f->pnewflag = false;
    notePosition();
    onoffcmd(busyState());
    // With pdelask off the row is deleted without a question.
    db::Cursor *m = m_records ? m_records->main() : nullptr;
    // Without a current row there is nothing to delete and nothing to ask.
    const bool yes = m && !m->eof()
                     && (!pdelask
                         || askNoFirst(QStringLiteral("是否確定刪除?"), QStringLiteral("Are you sure you deleted?"))
                                == button::Yes);
    if (yes) {
        // Taken before the delete, to be compared with the shrunken row count. Of rows 0 to 4,
        // deleting 4 leaves 4 rows, and 4 >= 4 means the last one went; deleting 1 gives 1 < 4,
        // and row 1 is now the following record.
        const int pos = m->position();
        if (!m_records->deleteCurrent()) {
            saveFailed(QStringLiteral("S存檔不成功!請重存!"), QStringLiteral("SSave unsuccessful re-deposit!"),
                       m_records->lastCause());
            m->last();
            if (m_records->masterDetail())
                m_records->requeryItems();
        } else if (pos >= m->rowCount()) {
            if (m_records->masterDetail())
                m_records->requeryMain();
            m->last();
            onoffpor({u"T1"_qs, u"B1"_qs, u"N0"_qs, u"E0"_qs});
        } else {
            m->goTo(pos);
            // Remembered by key, since requeryMain queries the view again and the row number may
            // no longer fit; if the key is not found the last row is taken.
            const QString next = m_records->currentKey();
            if (m_records->masterDetail())
                m_records->requeryMain();
            if (!m_records->findKey(next))
                m->last();
            onoffpor({u"T1"_qs, u"B1"_qs, u"N1"_qs, u"E1"_qs});
        }
        if (m_records->masterDetail())
            m_records->requeryItems();
        m_records->session().select(m_records->mainAlias());
    }
    f->refresh();
    onoffcmd(viewState());
}

void CmdMenu::closeClick()
{
    StdForms *f = form();
    if (!f)
        return;
    // The log line needs the key box and the title, so it is written before the window is
    // released.
    writeCommandLog(*f, keyText(f), QStringLiteral("closebtn"), psqlview);
    f->release();
}

void CmdMenu::saveClick()
{
    StdForms *f = form();
    // A key check still waiting runs first; if it fails nothing is saved.
    if (!f || !m_records || !KeyLine::runPendingChecks(f))
        return;
    const QString result = m_records->save();
    m_records->session().select(m_records->mainAlias());
    if (!RecordSet::saved(result)) {
        // Nothing was stored; the entered data stays in the window so that
        // it can be corrected and saved again. A new key another station
        // stored meanwhile is told as the key box tells it.
        if (m_records->lastFailure() == SaveFailure::Refused)
            ; // the window's own message was shown
        else if (m_records->lastFailure() == SaveFailure::KeyExists)
            errorBox(QStringLiteral("此編號已存在檔內"), QStringLiteral("This number already exists within the file"));
        else
            saveFailed(QStringLiteral("S存檔不成功!請檢查及重新輸入!(") + result + u')',
                       QStringLiteral("SSave unsuccessful,please check and re-input!!(") + result + u')', m_records->lastCause());
        // The flags are untouched, so a failed add is still an add at the next save.
        f->refresh();
        onoffcmd(editState());
        return;
    }
    // Flag 1 is what startNew set. Continuing after an add opens another blank record, after an
    // edit it returns to editing.
    const bool adding = f->pcondflag() == 1;
    // Mark 113 set to 1 skips the question and goes back to viewing.
    if (getmark(113, 1) != u"1"
        && msgbox(QStringLiteral("Y存檔完畢!是否繼續"), QStringLiteral("YSave success! To continue")) == button::Yes) {
        f->refresh();
        if (adding)
            newClick();
        else
            editClick();
        return;
    }
    backToViewing();
}

void CmdMenu::backToViewing()
{
    StdForms *f = form();
    if (!f)
        return;
    f->setPcondflag(2);
    f->pnewflag = false;
    f->pupdmode = false;
    f->refresh();
    onoffcmd(viewState());
    // ALL also enables the browse button unless it is kept off, undoing navigatorEnabled.
    onoffpor({QStringLiteral("ALL")});
}

void CmdMenu::abortClick()
{
    StdForms *f = form();
    if (!f)
        return;
    // Mode 7 lasts through the revert and the redraw, so what runs in them can tell an undo;
    // viewing mode 2 follows.
    f->setPcondflag(7);
    if (m_records) {
        m_records->revert();
        // Only an undone add moves to the last row; an undone edit leaves the row where revert put
        // it.
        if (db::Cursor *m = m_records->main(); m && f->pnewflag)
            m->last();
        if (m_records->masterDetail())
            m_records->requeryItems();
        m_records->session().select(m_records->mainAlias());
    }
    f->refresh();
    f->setPcondflag(2);
    f->pupdmode = false;
    writeCommandLog(*f, keyText(f), QStringLiteral("abortbtn"), psqlview);
    onoffcmd(viewState());
    onoffpor({QStringLiteral("ALL")});
    focusKeyBox();
}

void CmdMenu::prnClick()
{
    StdForms *f = form();
    if (!f || !mayRun(6))
        return;
    f->setPcondflag(2);
    f->pnewflag = false;
    notePosition();
    onoffcmd(busyState());
    printprg();
    onoffcmd(viewState());
}

void CmdMenu::showClick()
{
    // The adjust window opens without a mode change, so flags and buttons stay as they are.
    if (StdForms *f = form(); f && mayRun(7))
        openAdjustWindow(*f, this);
}

} // namespace qevra::ui
