/*
 * Builds the to-do windows (entry form, search dialog, result browses, period print) and registers
 * them by name. The windows open one another through the registry and hand the chosen number back
 * in the public variable cTradeno, which the entry form reads after the modal call to move to that
 * item. A new item shows a previewed number while it is typed, and the real one is drawn in
 * checkSave. The memo boxes, the urgency and the closed mark are copied to and from the record by
 * hand, so a new widget of that kind needs a line in both loadExtras and storeExtras.
 * registerTodoWindows has to run before a name can be opened.
 */
#include "shell/todowindow.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/pchoice.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <QTime>

// The built-in layout rpdwkmsg.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace qevra::shell {

namespace {
const QString kResult = QStringLiteral("cTradeno");

QDate todayDate()
{
    return run().workDate();
}

// Looks the name up in the session's cursor with the alias "sales", which dataOpened and the print
// window's initWindowSet open. Without that cursor, or for a blank number, the name is empty and
// no error is shown.
QString salesName(db::DataSession *session, const QString &number)
{
    db::Cursor *sales = session ? session->cursor(u"sales") : nullptr;
    if (!sales || number.trimmed().isEmpty())
        return {};
    return db::getfldname(*sales, number.trimmed(), u"salesno", u"salesname").toString().trimmed();
}

// The picker, browse and query names must match those given to the registry in
// registerTodoWindows, as the windows are found by text.
ui::MaintenanceSpec todoSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("wkmsg");
    s.titleZh = QStringLiteral("待辦事項建立系統");
    s.width = 120;
    s.height = 28.5;
    s.records = {QStringLiteral("wkmsg"), QStringLiteral("tradeno"), {}, false, false, QStringLiteral("wkmsgn")};
    s.keyCaption = QStringLiteral("待辦單號");
    s.keyPicker = QStringLiteral("seekwkmsg");
    s.keyTable = QStringLiteral("WKMSG");
    s.keyOrder = QStringLiteral("wkmsgn");
    s.browseWindow = QStringLiteral("lookwkmsgbrs");
    s.queryWindow = QStringLiteral("wkmsgsfmt");
    s.helpTopic = QStringLiteral(" ");   // a help bar without a topic
    return s;
}
} // namespace

// ------------------------------------------------------------------ to-do window

TodoWindow::TodoWindow(QWidget *parent) : MaintenanceWindow(todoSpec(), parent)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    cmdmenu1->prnbtn->hide();
    wksub = addField(QStringLiteral("待辦主旨"), QStringLiteral("wksub"), 5, 33, 70);
    kindno = addField(QStringLiteral("待辦類別"), QStringLiteral("kindno"), 7, 1, 30);
    msgtype = addField(QStringLiteral("處理狀況"), QStringLiteral("msgtype"), 7, 33, 30);
    auto *urgency = new ui::SLabel(QStringLiteral("急迫度"), this);
    place(urgency, 7, 66, 7, 1.6);
    impmark = new QSpinBox(this);
    impmark->setObjectName(QStringLiteral("impmark"));
    // The spin box clamps what it is given, so a stored 12 would show as 9.
    impmark->setRange(0, 9);
    place(impmark, 7, 73, 8, 1.6);
    auto *hint = new ui::SLabel(QStringLiteral("(0~9)"), this);
    place(hint, 7, 82, 8, 1.6);

    tsalesno = employeeBox(QStringLiteral("建檔人員"), QStringLiteral("tsalesno"), 9, &tsalesname);
    salesno = employeeBox(QStringLiteral("處理人員"), QStringLiteral("salesno"), 11, &salesname);
    chsalesno = employeeBox(QStringLiteral("轉交人員"), QStringLiteral("chsalesno"), 13, &chsalesname);
    wkhour = addField(QStringLiteral("處理時數"), QStringLiteral("wkhour"), 9, 66, 22);
    wkhour->Text1->setMaxLength(6);
    auto *unit = new ui::SLabel(QStringLiteral("(分)"), this);
    place(unit, 9, 89, 6, 1.6);
    okmark = new ui::ChkBox(this);
    okmark->setObjectName(QStringLiteral("okmark"));
    okmark->setText(QStringLiteral("已結案"));
    place(okmark, 11, 66, 14, 1.6);

    tradedate = dateBox(QStringLiteral("建檔日期"), QStringLiteral("tradedate"), 15, 1);
    tradetime = timeBox(QStringLiteral("建檔時間"), QStringLiteral("tradetime"), 15, 31);
    rcdate = dateBox(QStringLiteral("接單日期"), QStringLiteral("rcdate"), 15, 60);
    rctime = timeBox(QStringLiteral("接單時間"), QStringLiteral("rctime"), 15, 90);
    pshipdate = dateBox(QStringLiteral("預計完成"), QStringLiteral("pshipdate"), 17, 1);
    pshiptime = timeBox(QStringLiteral("預計時間"), QStringLiteral("pshiptime"), 17, 31);
    okdate = dateBox(QStringLiteral("結案日期"), QStringLiteral("okdate"), 17, 60);
    oktime = timeBox(QStringLiteral("結案時間"), QStringLiteral("oktime"), 17, 90);

    wkmemo = memoBox(QStringLiteral("待辦內容"), 19, 1);
    ntflister = memoBox(QStringLiteral("通知人員"), 19, 60);
    keepmemo = memoBox(QStringLiteral("處理說明"), 23.5, 1);
    okmemo = memoBox(QStringLiteral("結案說明"), 23.5, 60);

    // The extra widgets and the employee names are reloaded here because they are not created
    // through addField or addCode.
    connect(this, &StdForms::refreshed, this, [this] {
        loadExtras();
        showNames();
    });
    // Modes 1 and 3 are the entry modes; 1 is the one the rest of the class treats as adding. The
    // memo boxes turn read-only instead of disabled.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        impmark->setEnabled(entry);
        okmark->setEnabled(entry);
        for (ui::TextGet *m : {wkmemo, ntflister, keepmemo, okmemo})
            m->setReadOnly(!entry);
    });
    m_numbering = TodoNumbering::fromSettings();
    pfocus_f(1) = QStringLiteral("getkey1");
}

ui::GetKey *TodoWindow::dateBox(const QString &caption, const QString &field, double top, double left)
{
    ui::GetKey *box = addField(caption, field, top, left, 26);
    box->props().penablecalendar = true;
    // The filter brings the focus events to eventFilter, which fills in today and notices when the
    // creation date is left.
    box->Text1->installEventFilter(this);
    auto *button = new QPushButton(QStringLiteral("…"), this);
    button->setObjectName(field + QStringLiteral("cal"));
    button->setToolTip(QStringLiteral("萬年曆"));
    // A button that takes no focus leaves it in the date box, so clicking it on the creation date
    // does not set off creationDateLeft.
    button->setFocusPolicy(Qt::NoFocus);
    place(button, top, left + 26, 2.5, 1.6);
    connect(button, &QPushButton::clicked, this, [this, box] {
        if (!entryAllowed())
            return;
        // An empty box gets today first, so the calendar opens on a box that already holds a date.
        if (ui::isEmptyValue(box->value()))
            box->setValue(todayDate());
        box->Text1->pickDate();
        // The date was set by code and not typed, so the store is asked for explicitly.
        binder()->store();
    });
    calendarButtons << button;
    m_dates << box;
    return box;
}

ui::GetKey *TodoWindow::timeBox(const QString &caption, const QString &field, double top, double left)
{
    ui::GetKey *box = addField(caption, field, top, left, 24);
    box->Text1->setMaxLength(8);   // hh:mm:ss
    box->Text1->installEventFilter(this);
    // Membership in this list is what makes eventFilter fill the empty box with the current time.
    m_times << box;
    return box;
}

// Creates the code box and, beside it, a read-only line for the employee's name. That line is
// returned through name, while showNames refills it on each refresh and the handler below after an
// edit.
ui::FGetKey *TodoWindow::employeeBox(const QString &caption, const QString &field, double top, QLineEdit **name)
{
    ui::FGetKey *box = addCode(caption, field, QStringLiteral("seeksales"), QStringLiteral("SALES"), top, 1, 26);
    box->props().pshoworder = QStringLiteral("salesn");
    box->props().pshowkey = QStringLiteral("salesno");
    *name = new QLineEdit(this);
    (*name)->setObjectName(field + QStringLiteral("name"));
    ui::setShownField(*name, u"SALES", u"salesname");
    (*name)->setReadOnly(true);
    (*name)->setFocusPolicy(Qt::NoFocus);
    place(*name, top, 28, 30, 1.6);
    // The lambda keeps the widget pointer itself, so it does not depend on the caller's variable
    // later on.
    QLineEdit *shown = *name;
    connect(box->Text1, &QLineEdit::editingFinished, this, [this, box, shown] {
        if (!box->value().trimmed().isEmpty())
            shown->setText(salesName(session(), box->value()));
    });
    return box;
}

// The caption takes 1.2 units and the box 3, so a memo placed at 19 ends at 23.2, just above the
// next row at 23.5.
ui::TextGet *TodoWindow::memoBox(const QString &caption, double top, double left)
{
    auto *label = new ui::SLabel(caption, this);
    place(label, top, left, 10, 1.2);
    auto *box = new ui::TextGet(this);
    box->props.penablephrase = true;
    place(box, top + 1.2, left, 57, 3);
    return box;
}

// With no record, or at the end of the table, the widgets are emptied, so nothing of the item
// shown before stays on screen.
void TodoWindow::loadExtras()
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    const bool row = m && !m->eof();
    impmark->setValue(row ? int(Decimal::fromVariant(m->value(u"impmark")).toDouble()) : 0);
    okmark->setChecked(row && m->value(u"okmark").toBool());
    wkmemo->setValue(row ? m->text(u"wkmemo") : QString());
    ntflister->setValue(row ? m->text(u"ntflister") : QString());
    keepmemo->setValue(row ? m->text(u"keepmemo") : QString());
    okmemo->setValue(row ? m->text(u"okmemo") : QString());
}

// Counterpart of loadExtras, called at the start of checkSave. Without it edits in these widgets
// would never reach the record.
void TodoWindow::storeExtras()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof())
        return;
    m->setValue(u"impmark", QVariant::fromValue(Decimal(impmark->value())));
    m->setValue(u"okmark", okmark->isChecked());
    m->setValue(u"wkmemo", wkmemo->value());
    m->setValue(u"ntflister", ntflister->value());
    m->setValue(u"keepmemo", keepmemo->value());
    m->setValue(u"okmemo", okmemo->value());
}

void TodoWindow::showNames()
{
    tsalesname->setText(salesName(session(), tsalesno->value()));
    salesname->setText(salesName(session(), salesno->value()));
    chsalesname->setText(salesName(session(), chsalesno->value()));
}

void TodoWindow::dataOpened()
{
    // If SALES cannot be read the window still opens and the employee names stay blank.
    if (auto sales = session()->database().selectTable(u"SALES", u"salesn"))
        session()->add(std::move(*sales), QStringLiteral("sales"), QStringLiteral("SALES"));
    // The main table is selected last, so that it is the current one whatever opening SALES did to
    // the selection.
    session()->select(records()->mainAlias());
    // Replaces the browse action of the record bar with the class's own browse, which joins the
    // handler names.
    fpointer1->browse = [this] { browse(); };
}

void TodoWindow::initWindowSet(const OpenArgs &args)
{
    // Rights from the pair only when one was passed with a row.
    if (args.form == OpenArgs::Form::Other && args.values.size() >= 2 && args.values.value(1).toInt() != 0)
        StdForms::initWindowSet(OpenArgs::pair(args.values.value(0).toInt(), args.values.value(1).toInt()));
    else if (args.form == OpenArgs::Form::Pair && args.row != 0)
        StdForms::initWindowSet(args);
    else
        StdForms::initWindowSet(OpenArgs::other());
    setWindowState(windowState() | Qt::WindowMaximized);
    // ADD may arrive as startAdding, set by the registered factory, or as the third opening value;
    // blanks around it and its case do not matter. This comes after the base set-up, because
    // newClick starts a new item at once.
    if (startAdding || args.values.value(2).toString().trimmed().compare(u"ADD", Qt::CaseInsensitive) == 0) {
        setWindowModality(Qt::ApplicationModal);
        cmdmenu1->newClick();
    }
}

void TodoWindow::afterAdd()
{
    // The settings are read again for each new item, so a changed mode applies without reopening
    // the window.
    m_numbering = TodoNumbering::fromSettings();
    // The number kept from an earlier item must not pass for this one's in checkSave.
    m_taken.clear();
    db::Cursor *m = records()->main();
    // Today is the default creation date; in the dated modes the number follows when that box is
    // left.
    m->setValue(u"tradedate", todayDate());
    loadExtras();
    // In Typed mode the user enters the key, so the key box stays enabled and gets the focus.
    if (m_numbering.typed()) {
        fgetkey1->setFocus();
        return;
    }
    fgetkey1->setEnabled(false);
    // Serial needs no date and can show its number right away. This is a preview: another user may
    // take the same number first, and checkSave draws the final one. No number leaves the field
    // empty.
    if (m_numbering.mode == TodoNumbering::Mode::Serial)
        m->setValue(u"tradeno", m_numbering.preview(records()->database(), {}).value_or(QString()));
    tradedate->Text1->setFocus();
}

// Refreshes the previewed number when the focus leaves the creation date, since in Day and Month
// mode the period comes from that date. It does nothing outside adding and in the undated modes.
void TodoWindow::creationDateLeft()
{
    if (pcondflag() != 1 || !m_numbering.dated() || m_asking)
        return;
    bool ok = false;
    const QDate date = datetext::parse(tradedate->value().trimmed(), run().dateMode(), &ok);
    if (!ok || !date.isValid()) {
        // The message box moves the focus itself; the flag keeps such focus events from asking a
        // second time.
        m_asking = true;
        const int answer = msgbox(QStringLiteral("X　建檔日期未輸入"), QStringLiteral("XNo creation date"));
        m_asking = false;
        // OK leads back to the date. With another answer the user goes on without a date, the
        // number is emptied below, and checkSave stops the save while the date is missing.
        if (answer == button::Ok) {
            // Back into the date, as it was: not an entry that fills today.
            m_refocusing = true;
            tradedate->Text1->setFocus(Qt::OtherFocusReason);
            m_refocusing = false;
            return;
        }
    }
    // A date that cannot be read gives an empty number, which also overwrites a preview made for
    // an earlier date.
    const QString preview = ok && date.isValid() ? m_numbering.preview(records()->database(), date).value_or(QString())
                                                 : QString();
    // Record and key box are both set, as checkSave reads the number from the record and the user
    // sees the box.
    if (db::Cursor *m = records()->main())
        m->setValue(u"tradeno", preview);
    fgetkey1->setValue(preview);
    fgetkey1->setEnabled(false);
}

bool TodoWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another program or opening a popup also produces focus events. They are no
        // real entering or leaving of a box, so they neither fill in values nor ask for the date.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn && entryAllowed() && !m_refocusing) {
                // An empty date box gets today, an empty time box the time.
                for (ui::GetKey *d : m_dates)
                    if (watched == d->Text1 && ui::isEmptyValue(d->value()))
                        d->setValue(todayDate());
                // The colons are removed before the test, so a box holding just "  :  :  " counts
                // as empty.
                for (ui::GetKey *t : m_times)
                    if (watched == t->Text1 && t->value().remove(u':').trimmed().isEmpty())
                        t->setValue(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
            } else if (event->type() == QEvent::FocusOut && watched == tradedate->Text1) {
                creationDateLeft();
            }
        }
    }
    // The event is passed on in every case, so the base class still handles the focus change after
    // the fill.
    return MaintenanceWindow::eventFilter(watched, event);
}

// Last step before a save: copies the extra widgets into the record and, for a new item, makes
// sure it has a number. Returning false stops the save, with the focus put on the key or the date
// where that is what is missing.
bool TodoWindow::checkSave()
{
    storeExtras();
    db::Cursor *m = records()->main();
    const bool adding = pcondflag() == 1;
    if (!adding)
        return true;
    // Read again because the mode may have changed since the item was begun; the number follows
    // the settings at the time of the save.
    m_numbering = TodoNumbering::fromSettings();
    const QString key = m->text(u"tradeno").trimmed();
    if (m_numbering.typed()) {
        if (!key.isEmpty())
            return true;
        msgbox(QStringLiteral("S待辦單號未輸入"), QStringLiteral("SNo to-do number"));
        fgetkey1->setFocus();
        return false;
    }
    // The date comes from the record, not from the text in the box.
    const QDate created = m->value(u"tradedate").toDate();
    if (!TodoRules::checkNumberable(m_numbering, created, adding)) {
        tradedate->Text1->setFocus();
        return false;
    }
    // A number taken by a save that then failed is kept for the retry.
    if (!m_taken.isEmpty() && key == m_taken)
        return true;
    // Also reached after a failed save if the creation date was left again and a different preview
    // replaced the key: it no longer equals m_taken, so a new number is drawn.
    db::Database &db = records()->database();
    // The old error is cleared first, so that an error found after take belongs to this draw. That
    // is how a failed draw is told from a full counter.
    db.setError({});
    const auto number = m_numbering.take(db, created);
    if (!number) {
        // A full counter has shown its own message.
        if (!db.lastError().isEmpty())
            msgbox(QStringLiteral("S單據號碼無法取得,請重存!"),
                   QStringLiteral("SNo document number could be drawn, please save again!"));
        return false;
    }
    // Remembered before the record is written, so that a retry after a failed write finds it and
    // does not use up a second number.
    m_taken = *number;
    m->setValue(u"tradeno", m_taken);
    fgetkey1->setValue(m_taken);
    return true;
}

void TodoWindow::query()
{
    // The variable is preset to blanks, so a search that sets nothing leaves no number of an
    // earlier one behind.
    run().setPublic(kResult, QString(20, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("wkmsgsfmt"), {}, cmdmenu1);
    moveTo(run().value(kResult).toString());
}

void TodoWindow::browse()
{
    if (!records())
        return;
    // The variable starts at the current item, so closing the browse without a choice, other than
    // by Cancel, can return to it.
    run().setPublic(kResult, records()->currentKey());
    auto rows = TodoRules::browseRows(records()->database());
    if (!rows) {
        ui::reportReadFailure(records()->database().lastError());
        return;
    }
    // The browse window finds its rows by this alias in the caller's session. The unique name
    // keeps them apart from cursors already open there.
    const QString cTfileBrs = db::uniqueTempName().toLower();
    rows->first();
    session()->add(std::move(*rows), cTfileBrs);
    const QString answer =
        ui::WindowRegistry::instance().openModal(QStringLiteral("lookwkmsgbrs"), {cTfileBrs}, fpointer1);
    // The browse is modal, so its rows are no longer in use once openModal has returned.
    session()->close(cTfileBrs);
    // Cancel leaves the number empty: the window goes to its first item.
    if (answer.trimmed().isEmpty() || ui::isNoShow(answer))
        run().setPublic(kResult, QString());
    moveTo(run().value(kResult).toString());
}

// ------------------------------------------------------------------ query window

TodoQueryWindow::TodoQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : QueryWindow(QStringLiteral("stdforms"), 10, parent)
{
    // Working in the caller's session lets the result browse find the rows that the criteria
    // function adds there.
    setSession(callerSession);
    setWindowTitle(QStringLiteral("待辦事項查詢視窗"));
    presultvar = kResult;
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(50), cellY(12));
    number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("待辦單號"), QStringLiteral("seekwkmsg"),
                           QStringLiteral("WKMSG"), QStringLiteral("tradeno"), QStringLiteral("wkmsgn"));
    creator = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("建檔人員"), QStringLiteral("seeksales"),
                            QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
    subject = new ui::GetKey(this);
    subject->setObjectName(QStringLiteral("getkey1"));
    subject->setCaption(QStringLiteral("待辦主旨"));
    content = new ui::GetKey(this);
    content->setObjectName(QStringLiteral("getkey2"));
    content->setCaption(QStringLiteral("待辦內容"));
    ui::setShownField(subject->Text1, u"WKMSG", u"wksub");
    ui::setShownField(content->Text1, u"WKMSG", u"wkmemo");
    place(number, 1, 2, 30, 1.6);
    place(creator, 3, 2, 30, 1.6);
    place(subject, 5, 2, 46, 1.6);
    place(content, 7, 2, 46, 1.6);
    place(okbtn, 9.5, 12, 10, 2);
    place(cancelbtn, 9.5, 26, 10, 2);
    for (QLineEdit *box : {static_cast<QLineEdit *>(number->Text1), static_cast<QLineEdit *>(creator->Text1),
                           static_cast<QLineEdit *>(subject->Text1), static_cast<QLineEdit *>(content->Text1)})
        connect(box, &QLineEdit::textChanged, this, &TodoQueryWindow::criterionEdited);

    // The two functions are the dialog's ways to a number: typedKey returns the one entered
    // directly, criteria searches by the other three boxes and lets the user pick a row.
    typedKey = [this] { return number->value(); };
    criteria = [this]() -> QString {
        db::DataSession *s = session();
        if (!s)
            return {};
        // Adding and closing the result rows can change the caller's selected table, so its alias
        // is noted here and selected again at the end.
        const QString keep = s->selected();
        auto rows = TodoRules::query(s->database(), {creator->value(), subject->value(), content->value()});
        if (!rows) {
            ui::reportReadFailure(s->database().lastError());
            // Ten blanks stand for "no item chosen", after a read failure as well as after a
            // cancelled result browse.
            return QString(10, u' ');
        }
        const QString alias = db::uniqueTempName().toLower();
        rows->first();
        // lookwkmsg shows the session's current cursor and gets no alias, so nothing may select
        // another table between this line and the opening.
        s->add(std::move(*rows), alias);
        const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("lookwkmsg"), {QString(10, u' ')}, okbtn);
        s->close(alias);
        if (!keep.isEmpty())
            s->select(keep);
        return ui::isNoShow(answer) ? QString(10, u' ') : answer;
    };
    // Cancel leaves the caller's number empty.
    disconnect(cancelbtn, &QPushButton::clicked, this, nullptr);
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        // The answer and the result variable are set before release, so the caller finds both when
        // the modal call returns.
        pkeyvalue = QStringLiteral("NOSHOW");
        ui::writeResultVariable(presultvar, QString());
        release();
    });
}

void TodoQueryWindow::criterionEdited()
{
    const QList<QWidget *> boxes{number->Text1, creator->Text1, subject->Text1, content->Text1};
    QWidget *typed = nullptr;
    for (QWidget *b : boxes)
        if (!static_cast<QLineEdit *>(b)->text().trimmed().isEmpty())
            typed = b;
    for (QWidget *b : boxes)
        b->setEnabled(!typed || b == typed);
}

// ------------------------------------------------------------------ print window

TodoPrintWindow::TodoPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("pdwkmsg"), QStringLiteral("期間待辦明細列印"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The builder below reads the inputs by these names; the date range "period" is read there as
    // period_from and period_to.
    addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("待辦期間 從")),
               ReportInput::keyBox(QStringLiteral("handler"), QStringLiteral("處理人員"), QStringLiteral("SALES"),
                                   QStringLiteral("salesno"), QStringLiteral("seeksales")),
               ReportInput::text(QStringLiteral("subject"), QStringLiteral("待辦主旨")).shows(u"WKMSG", u"wksub")});
    auto *nameRow = new QWidget(this);
    auto *nameLay = new QHBoxLayout(nameRow);
    nameLay->setContentsMargins(0, 0, 0, 0);
    nameLay->addWidget(new ui::SLabel(QStringLiteral("/"), nameRow));
    handlerName = new QLineEdit(nameRow);
    handlerName->setObjectName(QStringLiteral("handlername"));
    ui::setShownField(handlerName, u"SALES", u"salesname");
    handlerName->setReadOnly(true);
    handlerName->setFocusPolicy(Qt::NoFocus);
    nameLay->addWidget(handlerName);
    auto *handler = static_cast<ui::BGetKey *>(input(QStringLiteral("handler")));
    int row = 0, column = 0, rows = 0, columns = 0;
    // The row is looked up from the handler box, so the name stays beside it if inputs are added
    // above.
    inputGrid()->getItemPosition(inputGrid()->indexOf(handler), &row, &column, &rows, &columns);
    inputGrid()->addWidget(nameRow, row, 2, Qt::AlignLeft);
    // Unlike the entry form, a cleared handler also clears the name, since salesName returns an
    // empty text for a blank number.
    connect(handler, &QLineEdit::editingFinished, this, [this, handler] {
        handlerName->setText(salesName(session(), handler->text()));
    });
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpdwkmsg"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // Runs in the window's session each time a report is built. A failed read is handed to
        // workTablePlan as an empty optional, not caught here.
        auto rows = TodoRules::printRows(data->database(), s.date(QStringLiteral("period_from")),
                                         s.date(QStringLiteral("period_to")), s.text(QStringLiteral("handler")),
                                         s.text(QStringLiteral("subject")));
        // The decimal places of the settings window.
        return workTablePlan(std::move(rows), QStringLiteral("rpdwkmsg"),
                             {{QStringLiteral("cQtydec"), getmark(264, 1)},
                              {QStringLiteral("cPridec"), getmark(265, 1)},
                              {QStringLiteral("cAmodec"), getmark(266, 1)}});
    });
}

TodoPrintWindow::~TodoPrintWindow() = default;

void TodoPrintWindow::Load() { qevra::run().Init(2); }

void TodoPrintWindow::initWindowSet(const OpenArgs &args)
{
    ReportWindow::initWindowSet(args);
    // The session may already have SALES open under this alias; it is opened only if not, for the
    // handler's name.
    if (db::DataSession *data = session())
        if (!data->isOpen(u"sales"))
            if (auto sales = data->database().selectTable(u"SALES", u"salesn"))
                data->add(std::move(*sales), QStringLiteral("sales"), QStringLiteral("SALES"));
    // Both ends of the range start at today.
    if (auto *range = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")))) {
        // Written in the run's date mode, the same one the entry form uses to read its creation
        // date.
        const QString today = datetext::format(todayDate(), qevra::run().dateMode());
        range->xbeginno->setText(today);
        range->xendno->setText(today);
    }
}

// ------------------------------------------------------------------ registry

void registerTodoWindows()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, hence the helper at file level. The
    // call comes first so that the built-in layout is there before a window can ask for it.
    initShellResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("wkmsg"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new TodoWindow;
        // A missing third argument reads as an empty text, so the window then opens without
        // starting a new item.
        w->startAdding = r.args.value(2).toString().trimmed().compare(u"ADD", Qt::CaseInsensitive) == 0;
        return w;
    });
    reg.registerWindow(QStringLiteral("wkmsgsfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new TodoQueryWindow(r.callerSession());
    });
    reg.registerWindow(QStringLiteral("lookwkmsg"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *session = r.callerSession();
        auto *w = new ui::BrowseWindow(QStringLiteral("stdforms"), session ? session->current() : nullptr,
                                       {{QStringLiteral("tradeno"), QStringLiteral("待辦單號")},
                                        {QStringLiteral("tradedate"), QStringLiteral("待辦日期")},
                                        {QStringLiteral("wksub"), QStringLiteral("待辦主旨")},
                                        {QStringLiteral("tsalesno"), QStringLiteral("建檔人員")},
                                        {QStringLiteral("salesname"), QStringLiteral("人員名稱")}});
        w->setSession(session);
        w->setWindowTitle(QStringLiteral("待辦事項資料瀏覽視窗"));
        return w;
    });
    reg.registerWindow(QStringLiteral("lookwkmsgbrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *session = r.callerSession();
        // browse passes the alias of its rows as the first argument; an unknown alias or a missing
        // session leaves the cursor null.
        db::Cursor *cursor = session ? session->cursor(r.args.value(0).toString()) : nullptr;
        auto *w = new ui::SortedBrowseWindow(QStringLiteral("stdforms"), cursor,
                                             {{QStringLiteral("tradeno"), QStringLiteral("待辦單號")},
                                              {QStringLiteral("tradedate"), QStringLiteral("建檔日期")},
                                              {QStringLiteral("salesno"), QStringLiteral("處理人員")},
                                              {QStringLiteral("salesname"), QStringLiteral("人員名稱")},
                                              {QStringLiteral("wksub"), QStringLiteral("待辦主旨")},
                                              {QStringLiteral("wkmemo"), QStringLiteral("處理說明")},
                                              {QStringLiteral("okdate"), QStringLiteral("結案日期")}},
                                             {0, 1, 2, 3, 6});
        w->setRowsTables({QStringLiteral("WKMSG"), QStringLiteral("SALES")});
        w->setSession(session);
        w->setWindowTitle(QStringLiteral("待辦事項記錄資料瀏覽"));
        w->presultvar = kResult;
        // A click on a number and the quick search set the number at once.
        QTableView *grid = w->Showgrid1->Grid1;
        // Reads column 0 of the row, so tradeno has to stay the first column of the list above.
        auto numberOf = [grid](int row) { return grid->model()->index(row, 0).data(Qt::EditRole).toString(); };
        QObject::connect(grid, &QTableView::clicked, w, [numberOf](const QModelIndex &i) {
            // Clicks in other columns leave the variable as it was.
            if (i.column() == 0)
                ui::writeResultVariable(kResult, numberOf(i.row()));
        });
        // An empty search box or a grid without a current row writes nothing, so merely passing
        // through the box does not change the chosen number.
        QObject::connect(w->quick->Text1, &QLineEdit::editingFinished, w, [w, grid, numberOf] {
            if (!w->quick->value().trimmed().isEmpty() && grid->currentIndex().isValid())
                ui::writeResultVariable(kResult, numberOf(grid->currentIndex().row()));
        });
        return w;
    });
    const ui::SelectionSpec seek{QStringLiteral("seekmebmsg"),
                                 QStringLiteral("客戶待辦選擇視窗"),
                                 QStringLiteral("To-do selection"),
                                 QStringLiteral("WKMSG_SV"),
                                 {{QStringLiteral("tradeno"), QStringLiteral("待辦單號")},
                                  {QStringLiteral("tradedate"), QStringLiteral("建檔日期")},
                                  {QStringLiteral("wksub"), QStringLiteral("待辦主旨")},
                                  {QStringLiteral("tsalesno"), QStringLiteral("建檔人員")}},
                                 true};
    // The lookup is opened as seekwkmsg; its own name (site script, log) is
    // seekmebmsg, under which it can be opened too.
    for (const QString &name : {QStringLiteral("seekwkmsg"), seek.name})
        reg.registerWindow(name, [seek](const ui::OpenRequest &r) -> ui::StdForms * {
            // The specification is captured by value, because the local seek is gone by the time
            // the registry calls this.
            return new ui::SelectionWindow(seek, r.callerSession());
        });
    // Both screen options edit the to-do window's site script.
    ui::AdjustSpec screen;
    screen.name = QStringLiteral("scr_wkmsg");
    screen.script = QStringLiteral("Scr_wkmsg");
    screen.screens = 2;
    ui::registerAdjust(screen);
    ui::AdjustSpec report;
    report.name = QStringLiteral("scr_pdwkmsg");
    report.script = QStringLiteral("Scr_pdwkmsg");
    report.report = QStringLiteral("pdwkmsg");
    // The same layout name that the print window's chooseLayout returns; the two have to stay
    // equal.
    report.layout = QStringLiteral("rpdwkmsg");
    report.reportFromOpener = true;
    ui::registerAdjust(report);
    reg.registerWindow(QStringLiteral("pdwkmsg"), [](const ui::OpenRequest &) -> ui::StdForms * {
        // Each opening gets its own driver. The base class works with the raw pointer while the
        // window's m_ownDriver owns the object.
        return new TodoPrintWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
}

} // namespace qevra::shell
