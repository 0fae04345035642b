/*
 * Drives the program's own windows through Qt Test as a clerk would, so that a scenario exercises
 * the same path as a real user. A step writes what it is about to do into m_steps, opens a window
 * by its menu name, fills it with typeInto and typeCell, presses its buttons and closes it.
 * Message boxes raised on the way are answered by ClerkBoxes::show, and modal windows by a timer
 * that calls modalOpened from inside their event loop. Steps share the database behind the
 * windows, so their order matters: repayment needs the number advance left in m_advance, and the
 * file readers need pay already saved.
 */
#include "scenario/tests/clerk.h"

#include "admin/settingswindow.h"
#include "attendance/wkdaywindow.h"
#include "bank/windows.h"
#include "database/database.h"
#include "insurance/bonuswindows.h"
#include "insurance/declarationwindow.h"
#include "insurance/settlementwindows.h"
#include "payroll/loanwindows.h"
#include "payroll/overtimewindow.h"
#include "payroll/paymvwindow.h"
#include "payroll/paytot.h"
#include "payroll/sitemwindow.h"
#include "payroll/wkpaywindow.h"
#include "personnel/changewindows.h"
#include "personnel/codewindows.h"
#include "personnel/employeepickers.h"
#include "personnel/employeewindow.h"
#include "runtime/datetext.h"
#include "tax/statementwindow.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/windowregistry.h"
#include "ui/xbrowse.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qevra::scenario {
namespace {

// Decides in typeInto whether a text can be sent as key presses. An empty text counts as ASCII.
bool ascii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Keys to whatever has the focus, as typed.
void keys(const QString &text)
{
    for (QChar c : text) {
        // The focus is looked up again for every character, because a key may open a cell editor
        // or move the focus, and the next one must go to the new widget. Without a focus widget
        // the rest of the text is dropped silently.
        QWidget *at = QApplication::focusWidget();
        if (!at)
            return;
        QTest::keyClick(at, c.toLatin1());
    }
    QApplication::processEvents();
}

void key(Qt::Key k)
{
    if (QWidget *at = QApplication::focusWidget())
        QTest::keyClick(at, k);
    // Pending events run before returning, so a focus move caused by the key has happened when the
    // caller looks at the focus again.
    QApplication::processEvents();
}

QString whole(int v) { return QString::number(v); }

// Indexed by the answer that show returns, so the order must follow the button codes, and an
// answer given to a question must lie from 0 to 7.
const char *const kButtonNames[] = {"", "確定", "取消", "中止", "重試", "略過", "是", "否"};

} // namespace

// Kinds other than Y and Z simply get their default button back. For a question the table is
// matched by substring, and a later match overrides an earlier one, so a new entry should be
// specific enough not to hit other messages.
int ClerkBoxes::show(QChar kind, const QString &, const QString &message, int defaultButton)
{
    // The clerk's answers: go on with the work asked for, stop after a save,
    // and keep what is stored unless the step is to replace it.
    int answer = defaultButton;
    if (kind == u'Y' || kind == u'Z') {
        // The questions of the steps taken, each with the clerk's answer; any
        // other keeps its preselected answer.
        static const std::pair<const char16_t *, int> answers[] = {
            {u"已有本期月份的薪資資料,是否繼續計算", button::Yes},   // the month's other records stay
            {u"的所有薪資資料", button::Yes},                     // 確定刪除[...]: the month deleted
            {u"是否刪除重新抓入", button::Yes},                   // a statement gathered afresh
            {u"員工代扣明細已有資料是否清除", button::Yes},
            {u"是否要計算補充保費", button::Yes},
            {u"是否重新代入勞健保保額", button::Yes},             // the raise's insured amounts
            {u"是否重新代入員工薪資結構", button::Yes},
        };
        for (const auto &[text, button] : answers)
            if (message.contains(QStringView(text)))
                answer = button;
        // Tested last, so it wins over the table, and by ending rather than by content. The
        // question ending in 是否繼續計算 contains the same words but does not end with them, so it
        // keeps its Yes.
        if (message.endsWith(u"是否繼續"))
            answer = button::No;   // after a save: done
    }
    // simplified() folds line breaks and runs of blanks into single spaces, which keeps one box to
    // one line of the steps. The chosen button is added just for questions.
    const QString line = QStringLiteral("    box: %1").arg(message.simplified())
                         + (kind == u'Y' || kind == u'Z' ? QStringLiteral(" -> %1").arg(QString::fromUtf8(kButtonNames[answer]))
                                                         : QString());
    m_steps << line;
    // The message is kept a second time in its raw form for take(), which failure texts use
    // without the answers.
    m_shown << message;
    return answer;
}

QStringList ClerkBoxes::take()
{
    // Swapping with an empty list hands over the messages and clears the store in one go. In this
    // class take() is called just while a failure text is built, so the list may reach back over
    // several earlier steps.
    QStringList out;
    out.swap(m_shown);
    return out;
}

// Replaces the content of a box and leaves it with Tab, so the window's reactions to leaving the
// box run as they do for a user.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Selected after the focus events have run, so that a handler reacting to the focus cannot
    // undo the selection. The first key or the insert then replaces the old text; an empty text
    // sends no key and leaves the old content standing.
    box->selectAll();
    if (ascii(text)) {
        QTest::keyClicks(box, text);
    } else {
        // insert() also replaces the selection, so both branches end with the same content. It
        // serves texts such as Chinese names, which cannot be sent as Latin-1 key presses.
        box->insert(text);
    }
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
}

void typeCell(ui::XBrowse *grid, int row, int column, const QString &text)
{
    // Text for a cell must be Latin-1, since the first character and the rest are all converted
    // with toLatin1. Names in Chinese are therefore written through a cursor elsewhere.
    QTableView *g = grid->Grid1;
    if (!g->hasFocus()) {
        // Entering the grid goes back to its last cell first.
        g->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // The click on the cell: a move the last key posted comes first.
    for (int i = 0; i < 3 && g->currentIndex() != g->model()->index(row, column); ++i) {
        // Running the events can carry the current cell away again, so the move is repeated up to
        // three times and stops as soon as the cell holds.
        g->setCurrentIndex(g->model()->index(row, column));
        QApplication::processEvents();
    }
    // The first key opens the cell, the rest go to its editor.
    QTest::keyClick(g, text.isEmpty() ? ' ' : text.at(0).toLatin1());
    // The editor must be open and focused before the rest is typed, because keys() sends to the
    // focus widget. For 0001 the grid gets the first 0 and the editor gets 001.
    QApplication::processEvents();
    keys(text.mid(1));
    key(Qt::Key_Tab);
}

// m_boxes keeps a reference to m_steps, so m_steps must stay declared before it in the class. The
// timer is parented to qApp, so a QApplication must exist before a Clerk is made.
Clerk::Clerk(db::Database &db, RunEnv &env, const QString &folder)
    : m_db(db), m_env(env), m_folder(folder), m_boxes(m_steps), m_modals(new QTimer(qApp))
{
    // A modal window blocks the step that opened it in a nested event loop. The timer keeps firing
    // inside that loop, every 20 ms, which is how the window gets answered while the step is still
    // waiting.
    m_modals->setInterval(20);
    QObject::connect(m_modals, &QTimer::timeout, [this] {
        if (QWidget *w = QApplication::activeModalWidget())
            modalOpened(w);
    });
    m_modals->start();
}

// The timer's slot captures this and its parent is the application, so without the delete it would
// go on calling into a destroyed Clerk.
Clerk::~Clerk() { delete m_modals; }

// May be called again on the next tick if a window is still the active modal one, so each branch
// has to bring its window to an end.
void Clerk::modalOpened(QWidget *w)
{
    if (auto *period = qobject_cast<insurance::AddhidateWindow *>(w)) {
        // The dates are written down before the click, while the window is still sure to hold
        // them, and are accepted exactly as proposed.
        say(u"    %1: 從 %2 至 %3 (as proposed); 計算"_s.arg(period->windowTitle(), period->xbegindate->text(), period->xenddate->text()));
        period->calcbtn->click();
        return;
    }
    if (auto *c = qobject_cast<personnel::StructureChooser *>(w)) {
        c->number->Text1->setText(u"000001"_s);
        c->okbtn->click();
        return;
    }
    // Nothing else should ask the clerk anything: say so, and close it.
    say(u"    an unexpected window: "_s + w->windowTitle());
    // A non-fatal failure: the test is marked as failed but goes on, so the window has to be
    // closed below or the step would stay stuck in its event loop.
    ADD_FAILURE() << "an unexpected window: " << w->windowTitle().toStdString();
    // The program's own forms are ended through release(), as in close(); a plain Qt dialog gets
    // close().
    if (auto *f = qobject_cast<ui::StdForms *>(w))
        f->release();
    else
        w->close();
}

void Clerk::setToday(const QDate &d)
{
    // The clock function and the stored date are set together, so that code reading either sees
    // the same day. The lambda holds its own copy of d.
    m_env.today = [d] { return d; };
    m_env._xtoday = d;
}

// Gives dates in the format the environment is set to. It serves both the typed text and the
// step's wording, so the report shows what was really entered.
QString Clerk::date(const QDate &d) const { return m_env.dateText(d); }

// The key depends on the month alone; the first of the month is just a valid day to build a date
// from.
QString Clerk::monthKey(int year, int month) const { return datetext::monthKey(QDate(year, month, 1), m_env.dateMode()); }

// Returns null, with a test failure recorded, when the registry gives no window or one of another
// class. Each caller checks for that before touching the window.
template <class W>
W *Clerk::open(const QString &name, int pad, int row)
{
    ui::StdForms *f = ui::WindowRegistry::instance().open(name, pad, row);
    W *w = qobject_cast<W *>(f);
    EXPECT_TRUE(w) << name.toStdString() << " did not open";
    if (!w)
        return nullptr;
    w->show();
    // Typing relies on QApplication::focusWidget(), which is set within the active window, so the
    // window is activated and waited for before it is handed out. A failed wait is recorded but
    // the window is still returned.
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name.toStdString();
    return w;
}

bool Clerk::save(ui::MaintenanceWindow *w, const char *what)
{
    w->cmdmenu1->savebtn->click();
    // State 2 is taken as the sign that adding or editing has ended. A window left in another
    // state has refused the save.
    if (w->pcondflag() == 2)
        return true;
    say(u"    not saved"_s);
    // Without a name the refusal appears just in the steps, and the test can still pass;
    // overtimeSettlement and statements save this way.
    if (what)
        ADD_FAILURE() << "the " << what << " was not saved: " << m_boxes.take().join(u'|').toStdString();
    return false;
}

void Clerk::close(ui::StdForms *w)
{
    // Accepts null and a window that has already released itself, so callers need not track which
    // of the two happened.
    if (w && !w->isReleased())
        w->release();
    // Carries out pending deferred deletions at once, so a finished window does not linger into
    // the next step. The pointer must be treated as dead afterwards, which is why callers read
    // numbers and paths before closing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- settings

void Clerk::premiumSettings()
{
    say(u"進階設定 (advmark) 第6頁: [01]補充保費精靈 啟動; [07]獎金累計止日 "_s + date(QDate(2025, 12, 31)) + u"; 確定"_s);
    auto *w = open<admin::SettingsWindow>(u"advmark"_s, 1, 15);
    // Ends the whole step, so the company number in basemark is not set either. loanItem instead
    // guards each window separately and still tries the later ones.
    if (!w)
        return;
    // control() is asked for page 6 and the label of the setting. A missing control or one of
    // another type is skipped without a failure, here and for the other settings.
    if (auto *on = qobject_cast<ui::OpKey *>(w->control(6, u"[01]"_s)))
        on->setValue(2);
    if (auto *end = qobject_cast<QLineEdit *>(w->control(6, u"[07]"_s)))
        typeInto(end, date(QDate(2025, 12, 31)));
    EXPECT_TRUE(w->save()) << m_boxes.take().join(u'|').toStdString();
    close(w);
    say(u"基本計薪設定 (basemark) 第1頁: [05]公司統一編號 12345678; 確定"_s);
    auto *b = open<admin::SettingsWindow>(u"basemark"_s, 1, 16);
    if (!b)
        return;
    if (auto *id = qobject_cast<QLineEdit *>(b->control(1, u"[05]"_s)))
        typeInto(id, u"12345678"_s);
    EXPECT_TRUE(b->save()) << m_boxes.take().join(u'|').toStdString();
    close(b);
}

void Clerk::loanItem()
{
    say(u"借支科目建立 (bitem): 修改; 科目代號 0001, 科目名稱 借支; 存檔"_s);
    if (auto *w = open<personnel::CodeGridWindow>(u"bitem"_s, 1, 3)) {
        w->cmdmenu1->editbtn->click();
        w->xbrowse1->enterGrid();
        typeCell(w->xbrowse1, 0, 0, u"0001"_s);
        // The Chinese name is written straight to the cursor, since typeCell can send Latin-1
        // characters only.
        if (db::Cursor *v = w->cmdmenu1->view())
            v->setValue(u"bitemname", u"借支"_s);
        w->cmdmenu1->savebtn->click();
        close(w);
    }
    say(u"薪資項目建立 (sitem): 修改; 新行 科目代號 016, 科目名稱 借支還款, 加減項 -; 存檔"_s);
    if (auto *w = open<payroll::SitemWindow>(u"sitem"_s, 1, 7)) {
        w->cmdmenu1->editbtn->click();
        // The line is appended before the values are set, so that they land in the new line and
        // not in an existing item.
        w->xbrowse1->appendLine();
        db::Cursor *v = w->rows();
        v->setValue(u"sitemno", u"016"_s);
        v->setValue(u"itemname", u"借支還款"_s);
        v->setValue(u"itemtype", u"-"_s);
        w->cmdmenu1->savebtn->click();
        close(w);
    }
    say(u"基本計薪設定 (basemark) 第2頁: [22]借支科目 016; 確定"_s);
    if (auto *b = open<admin::SettingsWindow>(u"basemark"_s, 1, 16)) {
        // Refers to item 016, which the sitem window above has just created, so the order of the
        // two parts matters.
        if (auto *code = qobject_cast<QLineEdit *>(b->control(2, u"[22]"_s)))
            typeInto(code, u"016"_s);
        EXPECT_TRUE(b->save()) << m_boxes.take().join(u'|').toStdString();
        close(b);
    }
}

// ---------------------------------------------------------------- employees

QString Clerk::hire(const Person &p)
{
    // The step is written down before the window opens, here and in the other steps, so the report
    // shows what was attempted even when opening fails.
    say(u"員工資料建立 (sales): 新增; 員工姓名 %1; 身分證號 %2; 性別 %3; 到職日期 %4; 第2頁 本薪 %5, 轉帳銀行 014, 轉帳帳號 %6, 領薪方式 轉帳; "
        u"第3頁 薪資結構 -> 000001 月薪人員; 存檔"_s.arg(p.name, p.idno, p.sex == 1 ? u"男"_s : u"女"_s, date(p.start), whole(p.salary),
                                                        p.account));
    auto *w = open<personnel::EmployeeWindow>(u"sales"_s, 2, 1);
    if (!w)
        return {};
    w->cmdmenu1->newbtn->click();
    // Boxes are found by their object name, so renaming one in the window breaks the lookup;
    // type() then reports a failure and carries on with the other boxes.
    auto box = [&](const char *name) { return w->findChild<ui::GetKey *>(QString::fromLatin1(name)); };
    auto type = [&](const char *name, const QString &text) {
        if (ui::GetKey *b = box(name)) {
            b->Text1->setFocus();
            b->Text1->setText(text);
            // setText() does not raise editingFinished, so it is emitted by hand for the handlers
            // that react to a finished entry.
            emit b->Text1->editingFinished();
        } else {
            ADD_FAILURE() << "no box " << name;
        }
    };
    type("salesname", p.name);
    type("idno", p.idno);
    if (auto *sex = w->findChild<ui::OpKey *>(u"sex"_s))
        sex->setValue(p.sex);
    type("startdate", date(p.start));
    // Page indexes start at 0, so 1 is 第2頁 of the step text and 2 is 第3頁.
    w->pages->setCurrentIndex(1);
    type("salaryb", whole(p.salary));
    if (auto *bank = w->findChild<QComboBox *>(u"bankno"_s)) {
        const int i = bank->findText(u"014"_s, Qt::MatchStartsWith);
        // A bank that is not in the list gives index -1, which leaves the combo box without a
        // selection. The activated signal comes from user choices alone, so it is emitted here for
        // the window's handler.
        bank->setCurrentIndex(i);
        emit bank->activated(i);
    }
    type("account", p.account);
    type("accname", p.name);
    if (auto *how = w->findChild<ui::OpKey *>(u"trantype"_s))
        how->setValue(1);
    w->pages->setCurrentIndex(2);
    // The chooser is answered by the timer while this call waits, so the structure is in place
    // before the save below.
    w->structureClicked();   // the chooser: 000001 (modalOpened)
    save(w, "employee");
    // Read after the save and before close(), which may destroy the window. After a refused save
    // it is whatever the record holds at that point.
    const QString no = w->records()->main()->text(u"salesno").trimmed();
    say(u"    員工代號 "_s + no);
    close(w);
    return no;
}

void Clerk::leave(const QString &no, const QDate &lastDay)
{
    say(u"離職資料建立 (saleft): 新增; 員工代號 %1; 離職日期 %2; 存檔"_s.arg(no, date(lastDay)));
    auto *w = open<personnel::LeavingWindow>(u"saleft"_s, 4, 3);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->salesno->Text1, no);
    typeInto(w->tradedate->Text1, date(lastDay));
    save(w, "leaving");
    close(w);
}

void Clerk::raise(const QString &no, int salary)
{
    say(u"員工薪資調整 (paymv): 新增; 員工代號 %1; 新本薪 %2 (是否重新代入勞健保保額 -> 是); 存檔"_s.arg(no, whole(salary)));
    auto *w = open<payroll::PaymvWindow>(u"paymv"_s, 4, 2);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->salesno->Text1, no);
    // Called directly so that the window takes up the employee before the new pay is typed.
    w->employeeChosen();
    if (ui::GetKey *b = w->newBox(u"nsalaryb"_s)) {
        b->Text1->setFocus();
        b->Text1->selectAll();
        QTest::keyClicks(b->Text1, whole(salary));
        emit b->Text1->editingFinished();
        // No Tab is sent to this box, so its leave handler is called by hand. The question whether
        // to bring in the insured amounts again is answered Yes by ClerkBoxes::show.
        w->basePayLeft();
    }
    save(w, "raise");
    close(w);
}

// ---------------------------------------------------------------- attendance

void Clerk::attendance(const QString &no, const QList<SlipDay> &days)
{
    QStringList what;
    for (const SlipDay &d : days) {
        if (d.weekdayHours)
            what << u"出勤加班 %1 1類加班(H) %2%3"_s.arg(date(d.date), whole(std::min(d.weekdayHours, 2)),
                                                      d.weekdayHours > 2 ? u" 2類加班(H) "_s + whole(d.weekdayHours - 2) : QString());
        if (d.restDayHours)
            what << u"出勤加班 %1 假日加班(H) %2"_s.arg(date(d.date), whole(d.restDayHours));
        if (d.personalLeave)
            what << u"事假記錄 + %1 事假(天) %2"_s.arg(date(d.date), whole(d.personalLeave));
        if (d.sickLeave)
            what << u"事假記錄 + %1 病假(天) %2"_s.arg(date(d.date), whole(d.sickLeave));
    }
    say(u"出勤資料建立 (wkday): 新增; 員工代號 %1; %2; 存檔"_s.arg(no, what.join(u"; "_s)));
    auto *w = open<attendance::WkdayWindow>(u"wkday"_s, 3, 3);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->fgetkey2->Text1, no);
    // This one cursor is counted for both the overtime and the leave page, so a line made on
    // either page means the slip is no longer empty for the other.
    db::Cursor *lines = w->records()->item(0);
    // A line on the overtime page: the first by a click into the empty grid,
    // then + after the last; its date typed over the one it proposes.
    // A new line on a page: the one the grid adds as it is entered while the
    // slip has none (a click into the empty grid), else + after the last line;
    // the focus on its date cell.
    auto newLine = [&](int page) {
        ui::XBrowse *g = w->grids[size_t(page)];
        w->stdpage1->setCurrentIndex(page);
        QApplication::processEvents();
        // Comparing the count before and after tells whether the click itself made a line. For the
        // first line it may go from 0 to 1, and no + is needed; for a second line there is no
        // click, the count stays at 1 and + is pressed.
        const int before = lines->rowCount();
        if (before == 0) {
            QTest::mouseClick(g->Grid1->viewport(), Qt::LeftButton);
            QApplication::processEvents();
        }
        if (lines->rowCount() == before) {
            g->Grid1->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            // Moves to the last line first, so that the new one is added after it and not in the
            // middle of the slip.
            if (lines->rowCount())
                g->Grid1->setCurrentIndex(g->model()->index(lines->rowCount() - 1, 0));
            g->Scmdbtn1->click();
        } else {
            g->Grid1->setCurrentIndex(g->model()->index(lines->rowCount() - 1, 0));
        }
        QApplication::processEvents();
    };
    auto typedDate = [&](const QDate &d) {
        // The line's date cell has the focus: the date typed over it.
        QWidget *at = QApplication::focusWidget();
        // With the grid itself focused, the first character opens the cell's editor; with an
        // editor already open it goes in there. The rest follows the focus in both cases.
        if (auto *view = qobject_cast<QTableView *>(at))
            QTest::keyClick(view, date(d).at(0).toLatin1());
        else
            keys(date(d).left(1));
        keys(date(d).mid(1));
        key(Qt::Key_Tab);
    };
    // The leave's cell of the line being typed: the one the focus went to
    // after the date when it is headed `caption`, else that cell clicked.
    // The leave's cell of the line being typed: the one the focus went to
    // after the date when it is headed `caption` (its editor may be open
    // already), else that cell clicked on the line.
    auto leaveCell = [&](const QString &caption) {
        QWidget *at = QApplication::focusWidget();
        QTableView *view = nullptr;
        // The focus may sit in a cell editor, which is a descendant of the table, so the parents
        // are searched until the table is found.
        for (QWidget *p = at; p && !view; p = p->parentWidget())
            view = qobject_cast<QTableView *>(p);
        if (!view)
            return false;
        int column = -1;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString().trimmed() == caption)
                column = c;
        if (column < 0)
            return false;
        if (view->currentIndex().column() != column) {
            // An editor still open on another cell is abandoned with Escape before moving, so
            // nothing half typed is left in that cell.
            if (at != view) {
                key(Qt::Key_Escape);
                view->setFocus();
            }
            // Stays on the row of the line just dated and changes the column alone.
            view->setCurrentIndex(view->model()->index(view->currentIndex().row(), column));
            QApplication::processEvents();
        }
        return true;
    };
    // Types into the current cell and leaves it with Tab, whether or not its editor is already
    // open. The text must not be empty.
    auto typeHere = [&](const QString &text) {
        if (auto *view = qobject_cast<QTableView *>(QApplication::focusWidget())) {
            QTest::keyClick(view, text.at(0).toLatin1());
            keys(text.mid(1));
        } else {
            keys(text);
        }
        key(Qt::Key_Tab);
    };
    // One day can produce up to three lines: one for overtime and one for each kind of leave.
    // Three weekday hours and one sick day, for example, give two lines with the same date.
    for (const SlipDay &d : days) {
        if (d.weekdayHours || d.restDayHours) {
            newLine(0);
            typedDate(d.date);
            // Taken once, before any hours are typed, because the Tab that ends each typeCell may
            // move the current cell to another row.
            const int row = w->grids[0]->Grid1->currentIndex().row();
            // The first two hours go to column 4 and the remainder to column 5. For 3 hours that
            // is 2 and 1; for 2 hours column 5 is left alone.
            if (d.weekdayHours)
                typeCell(w->grids[0], row, 4, whole(std::min(d.weekdayHours, 2)));
            if (d.weekdayHours > 2)
                typeCell(w->grids[0], row, 5, whole(d.weekdayHours - 2));
            if (d.restDayHours)
                typeCell(w->grids[0], row, 7, whole(d.restDayHours));
        }
        // Here days is the number of leave days and hides the list of the same name; a zero count
        // makes no line.
        for (auto [days, caption] : {std::pair{d.personalLeave, u"事假(天)"_s}, std::pair{d.sickLeave, u"病假(天)"_s}}) {
            if (!days)
                continue;
            newLine(1);
            typedDate(d.date);
            if (leaveCell(caption))
                typeHere(whole(days));
            else
                say(u"    the cell "_s + caption + u" of the new line was not reached"_s);
        }
    }
    save(w, "slip");
    close(w);
}

void Clerk::overtimeSettlement(int year, int month)
{
    // The last day is found by going one month on and one day back: 2024-02-01 becomes 2024-03-01
    // and then 2024-02-29, so month lengths and leap years need no table.
    const QDate b(year, month, 1), e = b.addMonths(1).addDays(-1);
    say(u"加班轉補休管理 (ottran): 新增; 計薪日期 %1; 出勤期間 %2 至 %3; 加班代入; 計算處理; 存檔"_s.arg(date(e), date(b), date(e)));
    auto *w = open<payroll::OttranWindow>(u"ottran"_s, 11, 29);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->datadate->Text1, date(e));
    typeInto(w->wkbdate->Text1, date(b));
    typeInto(w->wkedate->Text1, date(e));
    // The overtime is brought in before the calculation, which is to work on those lines.
    w->bringbtn->click();
    w->calcbtn->click();
    save(w);
    close(w);
}

// ---------------------------------------------------------------- documents

QString Clerk::document(int give, const QDate &day, const QList<std::pair<QString, int>> &lines)
{
    QStringList what;
    for (const auto &[no, amount] : lines)
        what << u"員工代號 %1 代號 012 金額 %2"_s.arg(no, whole(amount));
    say(u"津貼扣項建立 (wkpay): 新增; 計薪日期 %1; 發放方式 %2; %3; 存檔"_s.arg(date(day), give == 1 ? u"合併薪資"_s : u"獨立發放"_s,
                                                                            what.join(u"; "_s)));
    auto *w = open<payroll::WkpayWindow>(u"wkpay"_s, 6, 5);
    if (!w)
        return {};
    w->cmdmenu1->newbtn->click();
    typeInto(w->datadate->Text1, date(day));
    // A give of 1 is 合併薪資 and the other option is 獨立發放. The way of a repayment counts the other
    // way round, with 2 for 合併薪資.
    w->opkey1->option(give)->click();
    // The lines typed cell by cell: employee, item, amount.
    w->xbrowse1->enterGrid();
    int row = 0;
    for (const auto &[no, amount] : lines) {
        // Entering the grid provides the first line, so a line is appended from the second pair
        // on.
        if (row > 0)
            w->xbrowse1->appendLine();
        typeCell(w->xbrowse1, row, 0, no);
        typeCell(w->xbrowse1, row, 2, u"012"_s);
        typeCell(w->xbrowse1, row, 5, whole(amount));
        ++row;
    }
    // A bonus paid apart asks for its premium's bonus period: the one
    // proposed is taken (modalOpened).
    save(w, "document");
    const QString number = w->records()->main()->text(u"tradeno").trimmed();
    say(u"    序號 "_s + number);
    close(w);
    return number;
}

void Clerk::advance(const QString &no, const QDate &day, int amount)
{
    say(u"員工借支管理 (salbw): 新增; 預支日期 %1; 員工代號 %2 代號 0001 預支金額 %3; 存檔"_s.arg(date(day), no, whole(amount)));
    auto *w = open<payroll::SalbwWindow>(u"salbw"_s, 6, 7);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->tradedate->Text1, date(day));
    w->xbrowse1->enterGrid();
    typeCell(w->xbrowse1, 0, 0, no);
    typeCell(w->xbrowse1, 0, 2, u"0001"_s);
    typeCell(w->xbrowse1, 0, 4, whole(amount));
    save(w, "advance");
    // Kept for repayment, which types it as the slip to pay back. A further advance overwrites it,
    // so a repayment always refers to the latest one.
    m_advance = w->records()->main()->text(u"tradeno").trimmed();
    close(w);
}

void Clerk::repayment(const QString &no, const QDate &day, int amount, int way)
{
    say(u"還款資料管理 (salbk): 新增; 日期 %1; 歸還方式 %2; 預支單號 %3 員工代號 %4 代號 0001 本次還款 %5; 存檔"_s.arg(
        date(day), way == 2 ? u"合併薪資"_s : u"獨立歸還"_s, m_advance, no, whole(amount)));
    auto *w = open<payroll::SalbkWindow>(u"salbk"_s, 6, 8);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->tradedate->Text1, date(day));
    w->opkey1->option(way)->click();
    w->xbrowse1->enterGrid();
    // Empty unless advance has run before on this same Clerk.
    typeCell(w->xbrowse1, 0, 0, m_advance);
    typeCell(w->xbrowse1, 0, 1, no);
    typeCell(w->xbrowse1, 0, 3, u"0001"_s);
    typeCell(w->xbrowse1, 0, 7, whole(amount));
    save(w, "repayment");
    close(w);
}

// ---------------------------------------------------------------- the run

namespace {

// The run window with its period and pay date typed as the clerk types them.
payroll::PaytotWindow *typedRun(payroll::PaytotWindow *w, const QDate &b, const QDate &e, const QString &payday,
                                const std::function<QString(const QDate &)> &date)
{
    // The period goes in before the pay date, and the callers then read the month from the window.
    // The date formatter is passed in because Clerk::date is private and this is a free function.
    typeInto(w->bdayno, date(b));
    typeInto(w->edayno, date(e));
    typeInto(w->getkey2->Text1, payday);
    return w;
}

} // namespace

void Clerk::batch(const QStringList &docs, const QDate &payday, int year, int month)
{
    const QDate b(year, month, 1), e = b.addMonths(1).addDays(-1);
    QStringList each;
    for (const QString &d : docs)
        each << u"津貼/扣項序號 %1; 代入津貼扣項"_s.arg(d);
    say(u"發薪計算處理 (paytot): 計薪期間 %1 至 %2; 發薪日期 %3; %4; 計算存檔"_s.arg(date(b), date(e), date(payday), each.join(u"; "_s)));
    auto *w = open<payroll::PaytotWindow>(u"paytot"_s, 6, 9);
    if (!w)
        return;
    typedRun(w, b, e, date(payday), [this](const QDate &d) { return date(d); });
    // The month is read back from the window and not typed, so the steps show which month the run
    // was assigned to.
    say(u"    本期月份 "_s + w->getkey6->value().trimmed());
    // Each document is entered and brought in on its own; the single save after the loop then
    // covers them all.
    for (const QString &d : docs) {
        typeInto(w->fgetkey1->Text1, d);
        w->batchbtn->click();
    }
    // A disabled button means there is nothing to press, and the step ends without a save or a
    // failure.
    if (w->savebtn->isEnabled())
        w->savebtn->click();
    close(w);
}

void Clerk::run(int year, int month)
{
    const QDate b(year, month, 1), e = b.addMonths(1).addDays(-1);
    say(u"發薪計算處理 (paytot): 計薪期間 %1 至 %2; 發薪日期 %3; 薪資計算; 計算存檔"_s.arg(date(b), date(e), date(payDate(year, month))));
    auto *w = open<payroll::PaytotWindow>(u"paytot"_s, 6, 9);
    if (!w)
        return;
    typedRun(w, b, e, date(payDate(year, month)), [this](const QDate &d) { return date(d); });
    say(u"    本期月份 "_s + w->getkey6->value().trimmed());
    // If the month already holds pay records, the question about continuing is answered Yes by
    // ClerkBoxes::show, so a repeated run goes ahead.
    w->calcbtn->click();
    if (w->savebtn->isEnabled())
        w->savebtn->click();
    close(w);
}

void Clerk::deleteMonth(int year, int month)
{
    say(u"發薪計算處理 (paytot): 本期月份 %1; 發薪日期 %2; 刪除發薪"_s.arg(monthKey(year, month), date(payDate(year, month))));
    auto *w = open<payroll::PaytotWindow>(u"paytot"_s, 6, 9);
    if (!w)
        return;
    typeInto(w->getkey2->Text1, date(payDate(year, month)));
    typeInto(w->getkey6->Text1, monthKey(year, month));
    // The question naming 的所有薪資資料 is answered Yes by ClerkBoxes::show, so the click deletes
    // without further confirmation.
    w->delbtn->click();
    close(w);
}

// ---------------------------------------------------------------- files

namespace {

// bank6 (014): blank, account 14, bank 3, amount 11 and "00", date.
QList<FileLine> readBank6(const QString &path)
{
    QList<FileLine> out;
    QFile f(path);
    // A file that cannot be opened gives an empty list, the same result as a file without usable
    // lines.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Blank lines are dropped, but the others are kept untrimmed, since the fields are found
        // by position and the leading blank counts.
        const QByteArray l = raw.trimmed().isEmpty() ? QByteArray() : raw;
        // The fields up to the two zeros take 1 + 14 + 3 + 11 + 2 = 31 bytes, so a shorter line
        // cannot hold a whole amount.
        if (l.size() < 31)
            continue;
        // The amount starts at 1 + 14 + 3 = 18 and stops before the two zeros, so a field of
        // 00000032000 is read as 32000.
        out << FileLine{QString::fromLatin1(l.mid(1, 14)).trimmed(), Decimal::fromString(QString::fromLatin1(l.mid(18, 11)))};
    }
    return out;
}

} // namespace

QList<FileLine> Clerk::allowanceFile(int year, int month)
{
    const QDate b(year, month, 1), e = b.addMonths(1).addDays(-1);
    // The counter is shared with salaryFile and grows with each call, so repeated transfers get
    // their own files, such as allowance1.txt and then salary2.txt.
    const QString file = QDir(m_folder).filePath(u"allowance%1.txt"_s.arg(++m_files));
    say(u"津貼/扣項(獨立發放)媒體傳送轉帳處理 (wkpbank): 建檔日期 %1 至 %2; 金融單位 014遠東銀行; 合併補充保費 V; 檔案位置 %3; 轉檔"_s.arg(date(b), date(e),
                                                                                                                  QFileInfo(file).fileName()));
    auto *w = open<bank::BankTransferWindow>(u"wkpbank"_s, 6, 19);
    if (!w)
        return {};
    typeInto(w->dates->xbeginno, date(b));
    typeInto(w->dates->xendno, date(e));
    w->bank->setCurrentText(u"014遠東銀行"_s);
    // Setting the combo box from code does not raise its activated signal, so the window's handler
    // is called directly.
    w->bankChosen();
    w->premium->setChecked(true);
    typeInto(w->fileName->Text1, file);
    w->transferClick();
    close(w);
    return readBank6(file);
}

QList<FileLine> Clerk::salaryFile(int year, int month)
{
    const QString file = QDir(m_folder).filePath(u"salary%1.txt"_s.arg(++m_files));
    say(u"薪資媒體傳送轉帳處理 (paybank): 薪資月份 %1; 金融單位 014遠東銀行; 檔案位置 %2; 轉檔"_s.arg(monthKey(year, month),
                                                                                        QFileInfo(file).fileName()));
    auto *w = open<bank::BankTransferWindow>(u"paybank"_s, 6, 18);
    if (!w)
        return {};
    typeInto(w->month->Text1, monthKey(year, month));
    w->bank->setCurrentText(u"014遠東銀行"_s);
    w->bankChosen();
    typeInto(w->fileName->Text1, file);
    w->transferClick();
    close(w);
    return readBank6(file);
}

// ---------------------------------------------------------------- premium and tax

void Clerk::premiumSettlement(int year, int month)
{
    const QDate b(year, month, 1), e = b.addMonths(1).addDays(-1);
    // The payment month is a Republic of China year of three digits followed by two digits for the
    // month: March 2025 gives 2025 - 1911 = 114 and so 11403. It is fixed, while monthKey follows
    // the date mode of the environment.
    const QString paid = u"%1%2"_s.arg(year - 1911, 3, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    say(u"補充保費結算 (ciadd): 新增; 給付年月 %1; 發薪月份 %2; 計薪期間 %3 至 %4; 結算計算; 存檔"_s.arg(paid, monthKey(year, month), date(b),
                                                                                           date(e)));
    auto *w = open<insurance::CiaddWindow>(u"ciadd"_s, 11, 31);
    if (!w)
        return;
    w->cmdmenu1->newbtn->click();
    typeInto(w->paymonth->Text1, paid);
    typeInto(w->pmonth->Text1, monthKey(year, month));
    typeInto(w->bpdate->Text1, date(b));
    typeInto(w->epdate->Text1, date(e));
    // Calculated after all four boxes are filled, and before the save that stores the result.
    w->calcbtn->click();
    save(w, "settlement");
    close(w);
}

QByteArray Clerk::declaration(int year, int fromMonth, int toMonth)
{
    auto era = [](int y, int m) { return u"%1%2"_s.arg(y - 1911, 3, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')); };
    const QString dir = QDir(m_folder).filePath(u"declaration"_s);
    // Creates missing parent folders too and does no harm when the folder exists, so several
    // declarations can share it.
    QDir().mkpath(dir);
    say(u"申報明細媒體製作 (addhvat): 起始給付年月 %1; 截止給付年月 %2; 檔案路徑 %3; 確定"_s.arg(era(year, fromMonth), era(year, toMonth), dir));
    auto *w = open<insurance::DeclarationWindow>(u"addhvat"_s, 11, 35);
    if (!w)
        return {};
    typeInto(w->begin->Text1, era(year, fromMonth));
    typeInto(w->end->Text1, era(year, toMonth));
    typeInto(w->folder->Text1, dir);
    w->okbtn->click();
    // Copied before close(), since the window that owns the path may be destroyed there.
    const QString written = w->written;
    close(w);
    QFile f(written);
    // An unopened window, an unwritten file and an empty file all come back as empty bytes, so a
    // caller cannot tell them apart by the result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Clerk::statements(int year)
{
    // Four digits here against the three used for payment months: 2025 gives 0114.
    const QString y = u"%1"_s.arg(year - 1911, 4, 10, QLatin1Char('0'));
    // Two separate records are made for the year, one per source of income, each in a freshly
    // opened window. If the window fails to open for the first, the second is not tried.
    for (auto [source, caption] : {std::pair{tax::StatementWindow::Source::Salary, u"薪資所得"_s},
                                   std::pair{tax::StatementWindow::Source::Allowances, u"津貼所得"_s}}) {
        say(u"扣繳憑單資料建立 (taxlt): 新增; 所得期間 %1 至 %2; 所得年度 %3; 所得格式 50; %4; 存檔"_s.arg(date(QDate(year, 1, 1)),
                                                                                           date(QDate(year, 12, 31)), y, caption));
        auto *w = open<tax::StatementWindow>(u"taxlt"_s, 8, 3);
        if (!w)
            return;
        w->cmdmenu1->newbtn->click();
        typeInto(w->bdate->Text1, date(QDate(year, 1, 1)));
        typeInto(w->edate->Text1, date(QDate(year, 12, 31)));
        typeInto(w->tyear->Text1, y);
        typeInto(w->fmt->Text1, u"50"_s);
        (source == tax::StatementWindow::Source::Salary ? w->salarybtn : w->allowbtn)->click();
        save(w);
        close(w);
    }
}

} // namespace qevra::scenario
