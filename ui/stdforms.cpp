/*
 * Carries what windows share: rights, lookup of members by name, the data session, opening,
 * placement, function keys and closing. openWindow fixes the order: Load, data environment,
 * OpenAware controls, initForm, initWindowSet, then the show, where showEvent applies the rights
 * and fits the window once. m_released marks the end of a window: release and closeEvent set it
 * before they emit released(), and openWindow stops when it finds it set. Scripts, log and
 * database come in through windowServices(), and a service that is not set is passed over.
 */
#include "ui/stdforms.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scriptrights.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/uitext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace qevra::ui {

// One object for the whole program, made at the first call, so a service can be set before any
// window exists. Callers get a reference and set its members directly.
WindowServices &windowServices()
{
    static WindowServices services;
    return services;
}

void reportScriptFailure(const QString &path)
{
    msgbox(QStringLiteral("W調整程式") + path + QStringLiteral("有誤,請修正"),
           QStringLiteral("WAdjustment program ") + path + QStringLiteral(" errors,please modify"));
}

// The msgbox texts in this file begin with a letter, W or S; here that letter is an argument of
// its own, so the texts must come without it.
void errorBox(const QString &chinese, const QString &english)
{
    const bool en = englishMode();
    messageBoxes()->show(u'W', en ? QStringLiteral("Message window") : QStringLiteral("訊息視窗"),
                         en ? english : chinese, button::Ok);
}

void infoBox(const QString &chinese, const QString &english)
{
    const bool en = englishMode();
    messageBoxes()->show(u'S', en ? QStringLiteral("Message window") : QStringLiteral("訊息視窗"),
                         en ? english : chinese, button::Ok);
}

void saveFailed(const QString &chinese, const QString &english, db::FailureCause cause)
{
    // A cause without a text leaves the message as it is; otherwise the reason follows on a second
    // line. Only the Chinese text is tested, so a cause needs one for its English text to appear.
    const db::CauseText why = db::causeText(cause);
    if (why.chinese.isEmpty())
        msgbox(chinese, english);
    else
        msgbox(chinese + u'\n' + why.chinese, english + u'\n' + why.english);
}

void addEditActions(QMenu *menu, QWidget *target)
{
    // QPointer turns null when the target is deleted. Null, from the start or later, means the
    // widget that has the focus when the action is chosen, not when the menu is built.
    QPointer<QWidget> box = target;
    auto add = [&](const QString &zh, const QString &en, const char *slot) {
        QAction *a = menu->addAction(tx(zh, en));
        QObject::connect(a, &QAction::triggered, menu, [box, slot] {
            QWidget *w = box ? box.data() : QApplication::focusWidget();
            // The slot is called by its name, so menu and widget need no common class. A widget
            // without such a slot does nothing.
            if (w)
                QMetaObject::invokeMethod(w, slot);
        });
    };
    add(QStringLiteral("剪  下"), QStringLiteral("Cut"), "cut");
    add(QStringLiteral("複  製"), QStringLiteral("Copy"), "copy");
    add(QStringLiteral("貼 上"), QStringLiteral("Paste"), "paste");
    add(QStringLiteral("全 選"), QStringLiteral("Select all"), "selectAll");
}

// CustomizeWindowHint replaces the default title bar hints. As WindowCloseButtonHint is not
// listed, no close box is asked for; closeEvent deals with one that is drawn all the same.
StdForms::StdForms(const QString &windowSetName, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint),
      m_windowSetName(windowSetName)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // A closed window deletes itself, so code must not use a pointer to it after release().
    setAttribute(Qt::WA_DeleteOnClose);
    pscromsg = QStringLiteral("歡迎使用本系統");
}

// Defined here, where DataSession and SessionKeyLookup are complete types: a unique_ptr needs that
// to delete them.
StdForms::~StdForms() = default;

// Climbs the parents from the object itself, so a form finds itself and a control finds the
// nearest form around it. Null when there is none, or for a null argument.
StdForms *StdForms::of(const QObject *widget)
{
    for (const QObject *o = widget; o; o = o->parent()) {
        if (auto *f = qobject_cast<StdForms *>(const_cast<QObject *>(o)))
            return f;
    }
    return nullptr;
}

void StdForms::setPcondflag(int mode)
{
    if (mode == m_pcondflag)
        return;
    // Stored before the signal, so a listener that reads the mode gets the new one. Setting the
    // same mode again emits nothing.
    m_pcondflag = mode;
    emit modeChanged(mode);
}

// ------------------------------------------------------------------ rights

bool StdForms::rightsCheckOn() { return getmark(40, 1) == u"1"; }

// Positions count from 1 and only a "0" refuses. With "1011", position 2 is refused, 3 is allowed,
// and 5, beyond the end, reads as empty and is allowed too.
bool StdForms::allowed(int pos) const
{
    if (!rightsCheckOn() || pos < 1)
        return true;
    return puserright.mid(pos - 1, 1).trimmed() != u"0";
}

void StdForms::Init(int lnColpos, int lnRowpos)
{
    const QString all = QStringLiteral("1111111111");
    if (lnRowpos == 0) {
        // Function-number form: the function-number rights table of the run
        // holds no rows, so all rights.
        pmenucol = QString::number(lnColpos);
        pmenurow = QStringLiteral("0");
        if (rightsCheckOn())
            puserright = all;
        return;
    }
    // Both numbers are kept with at least two digits: column 3 and row 12 become "03" and "12".
    pmenucol = QStringLiteral("%1").arg(lnColpos, 2, 10, QLatin1Char('0'));
    pmenurow = QStringLiteral("%1").arg(lnRowpos, 2, 10, QLatin1Char('0'));
    // With the check off puserright stays as it was, since allowed() then grants each position
    // without reading it.
    if (!rightsCheckOn())
        return;
    // a pair the user holds no line for grants nothing
    puserright = rightsElement(run(), lnColpos, lnRowpos);
}

// Opened without a menu pair, a window has all ten rights.
void StdForms::Init() { puserright = QStringLiteral("1111111111"); }

namespace {
// Ties a button, found by the object names of its bar and itself, to its position in puserright.
struct RightsButton {
    const char *bar;
    const char *button;
    int position;
};
// The three bars share positions 2 to 7 of one string: position 3 governs seabtn on the command
// bar and prvbtn on a print bar. A window need not have all these bars, as a missing button is
// passed over.
constexpr RightsButton kRightsButtons[] = {
    {"cmdmenu1", "newbtn", 2},    {"cmdmenu1", "seabtn", 3},      {"cmdmenu1", "editbtn", 4},
    {"cmdmenu1", "delbtn", 5},    {"cmdmenu1", "prnbtn", 6},      {"cmdmenu1", "showbtn", 7},
    {"prtseter1", "prtbtn", 2},   {"prtseter1", "prvbtn", 3},     {"prtseter1", "trsbtn", 4},
    {"prtseter1", "prtsetbtn", 5}, {"prtseter1", "exportbtn", 6}, {"prtseter1", "prgsetbtn", 7},
    {"prtseter2", "prtbtn", 2},   {"prtseter2", "prvbtn", 3},     {"prtseter2", "trsbtn", 4},
    {"prtseter2", "prtsetbtn", 5}, {"prtseter2", "exportbtn", 6}, {"prtseter2", "prgsetbtn", 7},
};

// The single-table command group keeps its buttons under the same bar name;
// its edit button checks position 4 like the command bar's.
} // namespace

// Takes refused buttons away and leaves allowed ones untouched, so it can run at each show and
// activation without disturbing the state the window gave its buttons.
void StdForms::applyRightsToButtons()
{
    if (!rightsCheckOn())
        return;
    for (const RightsButton &b : kRightsButtons) {
        QWidget *w = member(QLatin1String(b.bar) + u'.' + QLatin1String(b.button));
        if (!w || allowed(b.position))
            continue;
        w->setEnabled(false);
        w->hide();
        script::markRightsHidden(w);
    }
}

// ------------------------------------------------------------------ members

QWidget *StdForms::member(const QString &path) const
{
    if (path.trimmed().isEmpty())
        return nullptr;
    // Empty steps are dropped, so doubled dots do no harm. A path of dots alone has no steps and
    // gives the window itself.
    const QStringList steps = path.trimmed().split(u'.', Qt::SkipEmptyParts);
    const QWidget *at = this;
    for (const QString &step : steps) {
        // A path may start with the window, as in form1.cmdmenu1.savebtn. The step is skipped only
        // while the walk still stands on the window; further down, form1 is a name like any other.
        if (step.compare(QLatin1String("form1"), Qt::CaseInsensitive) == 0 && at == this)
            continue;
        QWidget *found = nullptr;
        // Breadth first: the nearest member of that name.
        QList<const QWidget *> level{at};
        while (!found && !level.isEmpty()) {
            QList<const QWidget *> next;
            for (const QWidget *p : level) {
                for (QObject *c : p->children()) {
                    auto *cw = qobject_cast<QWidget *>(c);
                    // Child windows are left out together with all they contain, so a dialog's
                    // controls are not taken for this window's.
                    if (!cw || cw->isWindow())
                        continue;
                    if (cw->objectName().compare(step, Qt::CaseInsensitive) == 0) {
                        found = cw;
                        break;
                    }
                    next.append(cw);
                }
                if (found)
                    break;
            }
            level = next;
        }
        if (!found)
            return nullptr;
        // The next step searches below this widget at any depth, so cmdmenu1.savebtn finds the
        // button inside nested frames too. The first match of a step is final: if the rest is not
        // below it, the result is null.
        at = found;
    }
    return const_cast<QWidget *>(at);
}

// A name in pscrprg goes first; otherwise the window set name decides, so deptorg gives
// Scr_deptorg.
QString StdForms::scriptName() const
{
    const QString s = pscrprg.trimmed();
    return s.isEmpty() ? QStringLiteral("Scr_") + m_windowSetName.trimmed() : s;
}

// ------------------------------------------------------------------ data

bool StdForms::openPrivateSession()
{
    const auto &getDb = windowServices().database;
    // Without a database service, or when it gives none, the result is false and the session
    // pointers stay as they were.
    db::Database *database = getDb ? getDb() : nullptr;
    if (!database)
        return false;
    m_ownSession = std::make_unique<db::DataSession>(*database);
    // m_session is what the rest of the window reads; m_ownSession only keeps this session alive.
    // That lets a window work on a session it does not own.
    m_session = m_ownSession.get();
    return true;
}

// A lookup set for the window goes first. Otherwise one over the session is made at the first
// request and kept, and without a session the result is null, which callers must expect.
KeyLookup *StdForms::keyLookup() const
{
    if (m_lookup)
        return m_lookup;
    if (!m_session)
        return nullptr;
    if (!m_defaultLookup)
        m_defaultLookup = std::make_unique<SessionKeyLookup>(*m_session);
    return m_defaultLookup.get();
}

// ------------------------------------------------------------------ opening

void StdForms::openWindow(const OpenArgs &args)
{
    Load();
    openDataEnvironment();
    // The controls hear of the opening once the data environment is open and before the site
    // script runs. OpenAware is reached by dynamic_cast, so a control takes part by inheriting it,
    // whatever its widget class.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (auto *c = dynamic_cast<OpenAware *>(w))
            c->windowOpening(*this);
    }
    initForm();
    // The steps before, the site script among them, may release the window, and showing it then
    // would bring back a window that is ending. The test is still valid, because release() leaves
    // an unshown window to deleteLater.
    if (m_released)
        return;
    initWindowSet(args);
    if (m_released)
        return;
    show();
    if (QGuiApplication::platformName() != u"offscreen")
        raise();
    activateWindow();
}

void StdForms::initForm()
{
    if (psetbackcolor != 0) {
        // The colour is one number with red in the lowest byte: 65535 gives red 255, green 255 and
        // blue 0.
        const qint64 rgb = run()._xformrgb;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // The script goes first, so a title it sets is the one the log records, and a position it sets
    // is the one placeForm starts from.
    runSiteScript();
    writeEntryLog();
    placeForm();
}

// Takes the rights of a menu pair when the window was opened with one, else all rights. A window
// that overrides this step, as SelectionWindow does, replaces the rights as well.
void StdForms::initWindowSet(const OpenArgs &args)
{
    if (args.form == OpenArgs::Form::Pair)
        Init(args.col, args.row);
    else
        Init();
    refresh();
}

void StdForms::runSiteScript()
{
    const auto &runScript = windowServices().runScript;
    if (!runScript)
        return;
    const ScriptResult r = runScript(scriptName(), *this);
    // Only a failure is reported; a window without a site script opens silently.
    if (r.status == ScriptResult::Status::Failed)
        reportScriptFailure(r.path);
}

void StdForms::writeEntryLog()
{
    WindowServices &s = windowServices();
    const bool server = run()._xprgver.trimmed().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    // On the SQL backend the log table is taken as present. Elsewhere logTableExists is asked, and
    // if that service is not set the answer counts as no.
    const bool prepared = server || (s.logTableExists && s.logTableExists(*this));
    if (!prepared || getmark(104, 1) != u"1" || !s.insertlog)
        return;
    LogLine line;
    line.sysname = windowTitle();
    line.tradeno = tx(QStringLiteral("進入處理"), QStringLiteral("Enter ther form"));
    line.cmdname = objectName();
    line.backend = server ? QStringLiteral("SQL") : QStringLiteral("DBF");
    s.insertlog(line, *this);
}

// Positions and sizes are given in character cells and follow the window's font: 9.5 columns at an
// average width of 8 pixels make 76.
int StdForms::cellX(double columns) const
{
    return qRound(columns * QFontMetrics(font()).averageCharWidth());
}

int StdForms::cellY(double rows) const { return qRound(rows * QFontMetrics(font()).height()); }

// The arguments come top first, then left, while setGeometry wants x before y; hence the swap.
void StdForms::place(QWidget *w, double top, double left, double width, double height) const
{
    w->setGeometry(cellX(left), cellY(top), cellX(width), cellY(height));
}

// The main window's area below its menu bar (the program keeps the main
// window over the whole screen), else the screen's; and the frame a window
// gets there, as the main window's (a window's own is known only once it is
// on the screen).
WorkArea workArea(const QWidget *form)
{
    const QMainWindow *main = nullptr;
    // A main window among the parents is preferred; failing that, a visible one among the
    // top-level windows serves.
    for (const QWidget *p = form->parentWidget(); p && !main; p = p->parentWidget())
        main = qobject_cast<const QMainWindow *>(p->window());
    if (!main)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMainWindow *>(top); m && m->isVisible() && m != form) {
                main = m;
                break;
            }
    if (main) {
        const QRect outer = main->geometry(), framed = main->frameGeometry();
        // The frame is the difference of the two rectangles: contents at 8, 31 inside a frame at
        // 0, 0 give a left margin of 8 and a top margin of 31.
        const QMargins frame(outer.left() - framed.left(), outer.top() - framed.top(), framed.right() - outer.right(),
                             framed.bottom() - outer.bottom());
        // The central widget's position is relative to the main window, so the window's own corner
        // is added to reach screen coordinates.
        if (const QWidget *central = main->centralWidget())
            return {QRect(outer.topLeft() + central->geometry().topLeft(), central->size()), frame};
        const QWidget *bar = main->menuWidget();
        // QRect::bottom() is the last row inside the bar, hence the 1: a bar 25 pixels high at the
        // top ends at 24, and the area begins at 25.
        const int below = bar && !bar->isHidden() ? bar->geometry().bottom() + 1 : 0;
        return {outer.adjusted(0, below, 0, 0), frame};
    }
    QScreen *scr = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // No frame is known here, so its margins are zero. Without a screen the rectangle is empty,
    // and placeForm then leaves the window where it is.
    return {scr ? scr->availableGeometry() : QRect(), {}};
}

// Shifts a position so that the framed window stays inside the area. In an area from 0 to 999, a
// window 300 wide at 900 moves to 700. One 1200 wide would come to -200, but the outer max puts it
// at 0, so the left and top edges win when it is too large.
QPoint WorkArea::keep(QPoint at, QSize framed) const
{
    at.setX(std::max(rect.left(), std::min(at.x(), rect.right() + 1 - framed.width())));
    at.setY(std::max(rect.top(), std::min(at.y(), rect.bottom() + 1 - framed.height())));
    return at;
}

void StdForms::placeForm()
{
    const RunEnv &env = run();
    // Each slot holds top before left, so s[1] below is the x and s[0] the y.
    const double slotCells[4][2] = {{env._xtop1, env._xleft1},
                                {env._xtop2, env._xleft2},
                                {env._xtop3, env._xleft3},
                                {env._xtop4, env._xleft4}};
    // The designed position (the window's own, also when it moved itself
    // since it was last placed) counts from the work area's corner.
    if (!m_designedPos || pos() != m_placedAt)
        m_designedPos = pos();
    // An embedded form is placed within its parent, in the parent's coordinates and without a
    // frame; a window of its own uses the screen's.
    const WorkArea work = parentWidget() && !isWindow() ? WorkArea{parentWidget()->rect(), {}} : workArea(this);
    const QRect &area = work.rect;
    if (area.isEmpty())
        return;
    // Only a mapped window whose two rectangles differ has a frame to measure. Until then the main
    // window's frame stands in for it.
    const bool framed = testAttribute(Qt::WA_Mapped) && frameGeometry() != geometry();
    // A maximised window fills the work area: the main menu bar stays in view.
    if (isWindow() && (windowState() & Qt::WindowMaximized)) {
        // The maximised state is given up for an explicit size, because a window the system
        // maximises could cover the main menu bar. The frame is subtracted, as resize sets the
        // contents only.
        setWindowState(windowState() & ~Qt::WindowMaximized);
        const QSize frame = framed ? frameGeometry().size() - size() : QSize(0, 0).grownBy(work.frame);
        move(area.topLeft());
        resize(area.size() - frame);
        m_placedAt = area.topLeft();
        return;
    }
    const QSize frame = framed ? frameGeometry().size() : size().grownBy(work.frame);
    QPoint at = area.topLeft() + *m_designedPos;
    if (pxytype >= 1 && pxytype <= 4) {
        const auto &s = slotCells[pxytype - 1];
        at = area.topLeft() + QPoint(cellX(s[1]), cellY(s[0]));
    } else if (pxytype == 5) {
        // Centred with its frame: in an area 1000 wide starting at 0, a frame 600 wide goes to
        // 200.
        at = QPoint(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    }
    at = work.keep(at, frame);
    // Kept without the offset added below, because pos() of a window includes its frame. The next
    // call compares pos() with this value to tell whether the window has moved itself since.
    m_placedAt = at;
    // A native window whose frame is not known yet is moved by its contents:
    // they go where the frame the window manager adds leaves them (else its
    // title bar covers the menu bar).
    if (isWindow() && testAttribute(Qt::WA_WState_Created) && frameGeometry() == geometry())
        at += QPoint(work.frame.left(), work.frame.top());
    move(at);
}

void StdForms::fitControls()
{
    const WorkArea work = workArea(this);
    // The limit is the width left for the contents, so the frame's two sides come off the work
    // area first.
    fitWindow(this, work.rect.width() - work.frame.left() - work.frame.right());
}

// Ends the window once. The mark is set before the signal, so a listener that calls release()
// again returns at once, and the window still exists while released() runs, so its answer can be
// read.
void StdForms::release()
{
    if (m_released)
        return;
    m_released = true;
    emit released();
    // Lets closeEvent accept the close that follows. A visible window is deleted through
    // WA_DeleteOnClose; one not on the screen goes by deleteLater.
    m_closing = true;
    if (isVisible())
        close();
    else
        deleteLater();
}

// Finds the button a forced close should press, first by object name, then by caption or tooltip.
QAbstractButton *StdForms::exitButton() const
{
    static const QStringList names{QStringLiteral("closebtn"), QStringLiteral("exitbtn"), QStringLiteral("quitbtn"),
                                   QStringLiteral("quit")};
    static const QStringList words{QStringLiteral("離開"), QStringLiteral("結束"), QStringLiteral("結束作業"),
                                   QStringLiteral("關閉"), QStringLiteral("退出"), QStringLiteral("Quit"),
                                   QStringLiteral("Exit"), QStringLiteral("Close")};
    auto plain = [](QString text) {
        text.remove(u'&');
        text.remove(u' ');
        text.remove(u'\u3000');
        const qsizetype paren = text.indexOf(u'(');
        return paren > 0 ? text.left(paren) : text;
    };
    QAbstractButton *byWord = nullptr;
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        // findChildren also reaches into child windows, whose exit buttons must not count as this
        // window's.
        if (b->window() != this || !b->isVisibleTo(this))
            continue;
        // A button with one of these names settles the matter: when it is disabled the answer is
        // null, even if a caption matched before.
        if (names.contains(b->objectName().toLower()))
            return b->isEnabled() ? b : nullptr;
        if (!byWord && b->isEnabled() && (words.contains(plain(b->text())) || words.contains(plain(b->toolTip()))))
            byWord = b;
    }
    return byWord;
}

void StdForms::refresh()
{
    // Listeners bring their contents up to date first; update() only schedules the painting, which
    // then shows them.
    emit refreshed();
    update();
}

// ------------------------------------------------------------------ events

void StdForms::closeEvent(QCloseEvent *event)
{
    // Windows close by their buttons. A close box the window manager draws
    // all the same (or its Alt+F4) presses the exit button when there is
    // one to press, and does nothing otherwise.
    if (!m_closing && event->spontaneous()) {
        event->ignore();
        // Clicked from the event loop, after this event is done, as the click may end the window.
        // With the button as context, the timer does nothing if the button is gone by then.
        if (QAbstractButton *exit = exitButton())
            QTimer::singleShot(0, exit, &QAbstractButton::click);
        return;
    }
    // Code that closes the window (close()) releases it as its exit button would.
    if (!m_released) {
        // After release() the mark is set already, so released() is not emitted a second time.
        m_released = true;
        m_closing = true;
        emit released();
    }
    QWidget::closeEvent(event);
}

QMenu *StdForms::createContextMenu()
{
    auto *menu = new QMenu(this);
    addEditActions(menu, nullptr);
    bool first = true;
    for (const QString &entry : pshortcut) {
        // The first empty entry ends the list; entries after it are not shown.
        if (entry.isEmpty())
            break;
        if (first)
            menu->addSeparator();
        first = false;
        // An entry is caption@command: Print@DoPrint shows Print and runs DoPrint. Without the @
        // the whole entry is the caption, and an empty command is passed on.
        const int at = entry.indexOf(u'@');
        const QString caption = at < 0 ? entry : entry.left(at);
        const QString command = at < 0 ? QString() : entry.mid(at + 1).trimmed();
        QAction *a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, command] {
            if (const auto &runCommand = windowServices().runCommand)
                runCommand(command, *this);
        });
    }
    return menu;
}

void StdForms::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void StdForms::setVisible(bool visible)
{
    // A window's native window is made at the size its layout asks, not at
    // the default size: one resized after it was made races the window
    // manager, which may keep the first size and squeeze the layout.
    if (visible && isWindow() && !testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_Resized)) {
        // The style and font must be applied before the layout is asked for its size, or the size
        // would be that of the defaults.
        ensurePolished();
        if (QLayout *lay = layout())
            lay->activate();
        adjustSize();
        setAttribute(Qt::WA_Resized, false);   // as the show would leave it
    }
    QWidget::setVisible(visible);
}

void StdForms::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyRightsToButtons();
    // Only at the first show; hidden and shown again, the window keeps the size and place it has.
    if (!m_fitted && isWindow()) {
        // Before the window maps: its controls fitted to their texts, the
        // window at the size they then need, then placed.
        m_fitted = true;
        fitControls();
        if (QLayout *lay = layout())
            lay->activate();
        // initForm placed the window before its controls were fitted. Centring and keeping it
        // inside the area depend on the final size, so it is placed again.
        placeForm();
    }
}

// Buttons that were shown again in the meantime lose their place again when the window becomes
// active.
bool StdForms::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        applyRightsToButtons();
    return QWidget::event(event);
}

// True means the key was used; on false the caller can treat it as an ordinary key.
bool StdForms::functionKey(int qtKey)
{
    if (qtKey == Qt::Key_F3 || qtKey == Qt::Key_F4) {
        // F3 and F4 belong to the save and abort buttons of the bar named in pcmdmenu, and a
        // window without that bar leaves the keys alone.
        QWidget *bar = member(pcmdmenu);
        if (!bar)
            return false;
        // The button's access key: nothing when it is hidden or disabled.
        auto *b = qobject_cast<QAbstractButton *>(
            member(pcmdmenu + (qtKey == Qt::Key_F3 ? QStringLiteral(".savebtn") : QStringLiteral(".abortbtn"))));
        if (!b || b->isHidden() || !b->isEnabled())
            return false;
        // As with the access key, the button takes the focus first, so the
        // box being left runs its check before the save.
        if (b->focusPolicy() & Qt::TabFocus)
            b->setFocus(Qt::ShortcutFocusReason);
        b->click();
        return true;
    }
    if (qtKey >= Qt::Key_F5 && qtKey <= Qt::Key_F12) {
        // The slot number equals the key's: F5 reads slot 5, F12 slot 12. A blank slot, or a name
        // that matches no member, gives null and the key is not used.
        QWidget *target = member(pfocus_f(qtKey - Qt::Key_F5 + 5));
        if (!target)
            return false;
        target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

} // namespace qevra::ui
