/*
 * Builds the maintenance window for job-grade amount sheets, the small query and copy windows
 * around it, the window that pushes one item's amounts to employees, and two report windows. The
 * windows hold layout and dialogue, while the reading and writing of amounts goes through the
 * functions of payroll/jobamount.h. registerJobsWindows ties them together: they open each other
 * by registered name, so it has to run first. Answers come back as the text openModal returns or,
 * for the browse, in the public variable cTradeno. Rows found for a list go into the caller's
 * session under a temporary alias, which is closed when the list returns.
 */
#include "payroll/jobswindow.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "payroll/jobamount.h"
#include "payroll/formparts.h"
#include "payroll/reportadjust.h"
#include "payroll/sitemwindow.h"
#include "personnel/codewindows.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/keyeditor.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/uitext.h"
#include "ui/pchoice.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <mutex>

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace. That is
// why this wrapper stands at global scope, before qevra::payroll opens.
static void initJobAmountResources() { Q_INIT_RESOURCE(jobamount); }

namespace qevra::payroll {

namespace {

// May be called any number of times and from any thread: the once flag lets the resource be set up
// a single time. The sheet and report windows call it themselves, so they don't depend on
// registration having done so.
void ensureJobResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initJobAmountResources(); });
}

// The names of the picker, browse, query and print windows must match those given in
// registerJobsWindows, since windows are looked up by that text. The lines are item table 0, which
// the window's methods reach as records()->item(0).
ui::MaintenanceSpec jobsSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("jobs");
    s.titleZh = QStringLiteral("職等科目金額資料建立系統");
    s.titleEn = QStringLiteral("Job-grade item amounts");
    s.records.ptablename = QStringLiteral("jobs_v");
    s.records.pmainfield = QStringLiteral("tradeno");
    s.records.pitemtable[0] = QStringLiteral("jobsitem_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("序        號");
    s.keyPicker = QStringLiteral("seekjobs");
    s.keyTable = QStringLiteral("JOBS");
    s.keyOrder = QStringLiteral("jobsn");
    s.browseWindow = QStringLiteral("lookjobsbrs");
    s.queryWindow = QStringLiteral("jobsfmt");
    s.printWindow = QStringLiteral("pjobs");
    s.labelWidth = 11;
    s.counter.field = QStringLiteral("jobsseqno");
    s.counter.prefix = get2mark(180, 1);
    return s;
}

// The name for a kind number, taken from the matching row with the lowest record number. A blank
// number returns empty without a query. An unknown number and a failed read also give an empty
// text, so a caller cannot tell them apart.
QString kindName(db::Database &db, const QString &kindno)
{
    if (kindno.trimmed().isEmpty())
        return {};
    const auto c = db.query(QStringLiteral("SELECT kindname FROM %1 WHERE kindno = ? ORDER BY \"_recno\"")
                                .arg(db::Database::quote(u"KIND")),
                            {kindno.trimmed()});
    return c && c->rowCount() ? c->value(0).toString() : QString();
}

} // namespace

JobsWindow::JobsWindow(QWidget *parent) : MaintenanceWindow(jobsSpec(), parent)
{
    ensureJobResources();
    sitemno = addCode(QStringLiteral("科目代號"), QStringLiteral("sitemno"), QStringLiteral("seeksitem"),
                      QStringLiteral("SITEM"), 5, 33, 30);
    kindno = addCode(QStringLiteral("身份別代號"), QStringLiteral("kindno"), QStringLiteral("seekkind"),
                     QStringLiteral("KIND"), 7, 1, 30);
    kindname = new QLabel(this);
    kindname->setObjectName(QStringLiteral("kindname"));
    auto *nameCaption = new ui::SLabel(QStringLiteral("身份別名稱"), this);
    nameCaption->setGeometry(int(cellX(33)), int(cellY(7.2)), int(cellX(11)), int(cellY(1.2)));
    kindname->setGeometry(int(cellX(44)), int(cellY(7.2)), int(cellX(20)), int(cellY(1.2)));
    copybtn = new ui::SCmdBtn(QStringLiteral("複製"), this);
    copybtn->setObjectName(QStringLiteral("copybtn"));
    copybtn->setToolTip(QStringLiteral("按此鍵可複製先前原有資料"));
    copybtn->setGeometry(int(cellX(66)), int(cellY(5)), int(cellX(10)), int(cellY(1.6)));
    connect(copybtn, &QPushButton::clicked, this, &JobsWindow::copyLines);
    // The order of the columns counts, because dataOpened addresses them by position from 1:
    // column 1 is line_no and gets the automatic number, column 2 is jobno and gets the picker. A
    // column added in front would shift both, and the widths too.
    addLines({{QStringLiteral("line_no"), QStringLiteral("項 次")},
              {QStringLiteral("jobno"), QStringLiteral("職等代號")},
              {QStringLiteral("amount"), QStringLiteral("金額")},
              {QStringLiteral("remark"), QStringLiteral("備註")}},
             QStringLiteral("1111"), 9.5, 15.5);
    // The binder fills the box at every move: the name follows it.
    connect(kindno->Text1, &QLineEdit::textChanged, this, &JobsWindow::showKindName);
    pfocus_f(8) = QStringLiteral("fgetkey3");
}

// Runs one KIND query for each change of the box's text. Without a session the label is emptied
// rather than left with the name of an earlier kind.
void JobsWindow::showKindName()
{
    kindname->setText(session() ? kindName(session()->database(), kindno->value()) : QString());
}

void JobsWindow::dataOpened()
{
    // The amount mask of unit prices.
    const QString dec = getmark(265, 1);
    run().setPublic(QStringLiteral("cPridec"), dec);
    // Text that is blank or not a number converts to 0 and gives the mask without a point. With
    // "2" the mask is eleven nines, a point and two nines, fourteen characters in all.
    run().setPublic(QStringLiteral("cPripic"), priceMask(dec.trimmed().toInt()));
    xbrowse1->setCellEditor(2, ui::keyEditor(QStringLiteral("seekjobg"), QStringLiteral("JOBGRADE"), QStringLiteral("jobno")));
    personnel::setColumnWidths(xbrowse1, {6, 12, 18, 40});
    fpointer1->browse = [this] { browse(); };
    // Entering a cell does two things: it shows the double-click hint on column 2 and takes it
    // away elsewhere, and on column 1 it may number the line. The hint is set before the checks,
    // so it also works while entry is closed.
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        xbrowse1->Grid1->setToolTip(column == 2 ? QStringLiteral("按滑鼠二下可瀏覽資料") : QString());
        db::Cursor *lines = records()->item(0);
        if (column != 1 || !entryAllowed() || !lines || lines->eof())
            return;
        // Only a line number of zero is filled, so a typed one stays. Entering column 1 of grid
        // row 3 with number 0 writes 3. The value goes into the row the lines cursor stands on,
        // which must therefore be the row just entered.
        if (Decimal::fromVariant(lines->value(u"line_no")).isZero()) {
            lines->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
            xbrowse1->refresh();
        }
    });
    // Called directly once, because textChanged is not sent when a box is given the text it
    // already holds.
    showKindName();
}

// The number comes from the counter only: the box shows it and is closed.
// (Closed here, once it holds the number: closing the focused box writes
// its text into the field.)
void JobsWindow::afterAdd()
{
    kindname->clear();
    fgetkey1->setValue(proposedNumber());
    fgetkey1->setEnabled(false);
}

// Changes the lines in place just before they are saved, so what the user sees in the grid can
// shrink or change here. It relies on the main cursor being open whenever the lines are.
void JobsWindow::prepareSave()
{
    if (db::Cursor *lines = records()->item(0))
        prepareJobLines(*records()->main(), *lines);
}

// Replaces the sheet's lines with the stored lines of another sheet. The steps are ordered so that
// nothing is deleted until the user has confirmed and the source has been read. The new lines stay
// in the cursor; this method does not save them.
void JobsWindow::copyLines()
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    if (!entryAllowed() || !lines)
        return;
    // copyjobs answers "Y" followed by the number padded to ten characters, or a single blank when
    // cancelled. A cancel therefore fails the test for "Y" and leaves the sheet as it is.
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("copyjobs"), {}, copybtn);
    if (!answer.startsWith(u'Y'))
        return;
    // Skips the "Y" and takes the ten characters after it: "YA001      " becomes "A001". A number
    // left blank becomes an empty source.
    const QString source = answer.mid(1, 10).trimmed();
    lines->first();
    // Only the first line is looked at: if it has a job grade the user is asked, and any answer
    // but Yes stops the copy. A sheet that starts with a blank line is replaced without a
    // question.
    if (!lines->eof() && !lines->text(u"jobno").trimmed().isEmpty()
        && askKeepFirst(QStringLiteral("Y此[科目金額]已有資料,是否刪除重新抓入"),
                  QStringLiteral("YThe sheet has lines already. Replace them?")) != button::Yes)
        return;
    // Stays unset when the source is blank. The old lines are then deleted and none are added, so
    // the copy empties the sheet.
    std::optional<db::Cursor> stored;
    if (!source.isEmpty()) {
        stored = storedJobLines(session()->database(), source);
        // Returning here, before the deletion below, keeps the present lines when the source
        // cannot be read.
        if (!stored) {
            ui::reportReadFailure(session()->database().lastError());
            return;
        }
    }
    // The loop has no step of its own. It relies on markDeleted leaving the cursor on the next
    // line or at the end; calling next() as well would skip lines.
    for (lines->first(); !lines->eof();)
        lines->markDeleted();
    if (stored)
        for (const db::Cursor::Row &r : stored->rows()) {
            lines->appendBlank();
            // Fields are copied by name, so the two cursors may order their columns differently. A
            // sheet number, kind or item brought along from the source does no harm, as
            // prepareJobLines writes the header's values over them at the save.
            for (int c = 0; c < stored->fieldCount(); ++c)
                lines->setValue(stored->columns()[c].name, r.values[c]);
        }
    lines->first();
    xbrowse1->refresh();
}

// Lists the sheets and moves the main window to the chosen one. The choice travels through the
// public variable cTradeno, not through the return value of openModal.
void JobsWindow::browse()
{
    // Blanked first, so that a list closed without a choice cannot leave the number of an earlier
    // browse to be taken as the answer.
    run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
    db::DataSession *s = session();
    if (!s)
        return;
    std::optional<db::Cursor> rows = jobSheetsForBrowse(s->database());
    if (!rows) {
        ui::reportReadFailure(s->database().lastError());
        return;
    }
    const QString cTfileBrs = db::uniqueTempName().toLower();
    // The session takes over the rows, and the browse window finds them by the alias passed as its
    // argument. The alias must stay open until openModal returns and is closed straight after.
    s->add(std::move(*rows), cTfileBrs);
    ui::WindowRegistry::instance().openModal(spec().browseWindow, {cTfileBrs}, fpointer1);
    s->close(cTfileBrs);
    // The temporary cursor is gone, so the main table is selected again before anything relies on
    // the current selection.
    s->select(records()->mainAlias());
    const QString answer = run().value(u"cTradeno").toString();
    // The order matters: the main table is read again first so that a sheet stored since the last
    // read can be found, then the cursor moves to it, and only then are the lines read for that
    // header.
    if (!answer.trimmed().isEmpty() && !ui::isNoShow(answer) && records()->requeryMain()) {
        records()->findKey(answer.trimmed());
        records()->requeryItems();
    }
    refresh();
    showKindName();
}

// ------------------------------------------------------------------ jobsfmt, copyjobs

namespace {

// Finds a sheet by its number, or by kind or item through a list. typedKey hands over the number
// box as typed, and criteria runs the search in choose. It works in the caller's session.
class JobsQueryWindow : public ui::QueryWindow {
public:
    explicit JobsQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("jobsfmt"), 10)
    {
        setSession(callerSession);
        number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序       號"),
                               QStringLiteral("seekjobs"), QStringLiteral("JOBS"), QStringLiteral("tradeno"),
                               QStringLiteral("jobsn"));
        kind = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("身份別代號"), QStringLiteral("seekkind"),
                             QStringLiteral("KIND"), QStringLiteral("kindno"), QStringLiteral("kindn"));
        item = ui::lookupBox(this, QStringLiteral("fgetkey3"), QStringLiteral("科目代號"), QStringLiteral("seeksitem"),
                             QStringLiteral("SITEM"), QStringLiteral("sitemno"), QStringLiteral("sitemn"));
        queryForm(*this, QStringLiteral("職等科目金額資料查詢處理"), QStringLiteral("cTradeno"), {number, kind, item});
        for (ui::FGetKey *b : {number, kind, item}) {
            // Both signals are needed for different cases: textChanged also fires when a picker or
            // other code sets the text, while editingFinished follows the user leaving the box or
            // pressing Enter.
            connect(b->Text1, &QLineEdit::textChanged, this, [this] { exclusive(); });
            connect(b->Text1, &QLineEdit::editingFinished, this, [this] { exclusive(); });
        }
        // OK refuses an empty query and stays open.
        disconnect(okbtn, &QPushButton::clicked, this, nullptr);
        // This connect must stay after the disconnect, which drops every clicked connection from
        // the button to this window and would take this handler with it.
        connect(okbtn, &QPushButton::clicked, this, [this] {
            if (number->value().trimmed().isEmpty() && kind->value().trimmed().isEmpty()
                && item->value().trimmed().isEmpty()) {
                msgbox(QStringLiteral("S沒輸入何任資料請重新輸入!!"), QStringLiteral("SEnter one of the boxes"));
                return;
            }
            okClick();
        });
        typedKey = [this] { return number->value(); };
        criteria = [this] { return choose(); };
        resize(cellX(44), cellY(8));
    }
    ui::FGetKey *number, *kind, *item;

private:
    // One box at a time: the others are closed while one holds text.
    void exclusive()
    {
        ui::FGetKey *used = nullptr;
        for (ui::FGetKey *b : {number, kind, item})
            if (!b->value().trimmed().isEmpty())
                used = b;
        for (ui::FGetKey *b : {number, kind, item})
            b->setEnabled(!used || b == used);
    }
    // Returns the chosen sheet number, trimmed. The result is empty without a session, after a
    // failed read (already reported), when nothing matches and when the list is left without a
    // choice. A kind takes precedence: the item is used only when the kind is blank.
    QString choose()
    {
        db::DataSession *s = session();
        if (!s)
            return {};
        std::optional<db::Cursor> found = findJobSheets(s->database(), kind->value(), item->value());
        if (!found) {
            ui::reportReadFailure(s->database().lastError());
            return {};
        }
        if (found->rowCount() == 0)
            return {};
        // The list is opened without arguments and the found rows are made the selected cursor for
        // it. As the session belongs to the caller, its former selection is noted here and put
        // back once the temporary alias is closed.
        const QString keep = s->selected();
        const QString alias = db::uniqueTempName().toLower();
        s->add(std::move(*found), alias);
        s->select(alias);
        const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("lookjobs"), {}, okbtn);
        s->close(alias);
        if (!keep.isEmpty())
            s->select(keep);
        return ui::isNoShow(answer) ? QString() : answer.trimmed();
    }
};

// Asks for the number of the sheet to copy from. Unlike the query window, OK accepts a blank
// number. Both buttons lose their earlier handlers, because the answer has its own form here.
class CopyJobsWindow : public ui::QueryWindow {
public:
    explicit CopyJobsWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("copyjobs"), 10)
    {
        setSession(callerSession);
        number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                               QStringLiteral("seekjobs"), QStringLiteral("JOBS"), QStringLiteral("tradeno"),
                               QStringLiteral("jobsn"));
        queryForm(*this, QStringLiteral("複製[科目金額]資料視窗"), QString(), {number});
        disconnect(okbtn, &QPushButton::clicked, this, nullptr);
        disconnect(cancelbtn, &QPushButton::clicked, this, nullptr);
        connect(okbtn, &QPushButton::clicked, this, [this] {
            // Builds the answer copyLines takes apart: "A001" gives "Y", "A001" and six blanks.
            // The fixed width must agree with the ten characters read there.
            pkeyvalue = u'Y' + cp950::padRight(number->value().trimmed(), 10);
            release();
        });
        connect(cancelbtn, &QPushButton::clicked, this, [this] {
            // A blank cannot be mistaken for a confirmed answer, not even for one with an empty
            // number, which still starts with "Y".
            pkeyvalue = QStringLiteral(" ");
            release();
        });
        resize(cellX(40), cellY(5));
    }
    ui::FGetKey *number;
};

} // namespace

// ------------------------------------------------------------------ changjobs

ChangJobsWindow::ChangJobsWindow(QWidget *parent) : StdForms(QStringLiteral("changjobs"), parent)
{
    setPcondflag(3);
    setWindowTitle(QStringLiteral("職等科目金額更新視窗"));
    pgetkey.clear();
    ppointer.clear();
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new ui::SLabel(QStringLiteral("科目代號"), this));
    sitemno = new ui::BGetKey(this);
    sitemno->setObjectName(QStringLiteral("sitemno"));
    sitemno->props.pshowform = QStringLiteral("seeksitem");
    sitemno->props.pshowselect = QStringLiteral("SITEM");
    sitemno->props.pshowkey = QStringLiteral("sitemno");
    sitemno->props.pshoworder = QStringLiteral("sitemn");
    row->addWidget(sitemno);
    lay->addLayout(row);
    basepay = new ui::ChkBox(this);
    basepay->setObjectName(QStringLiteral("basepay"));
    basepay->setText(QStringLiteral("是否更新基本資料底薪金額"));
    lay->addWidget(basepay);
    auto *buttons = new QHBoxLayout;
    okbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("放 棄"), QStringLiteral("Cancel")), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    cancelbtn->setProperty("qevraSkipsCheck", true);
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    lay->addLayout(buttons);
    // OK runs the push and leaves the window open, so another item can follow. Only the cancel
    // button's handler closes it.
    connect(okbtn, &QPushButton::clicked, this, &ChangJobsWindow::push);
    connect(cancelbtn, &QPushButton::clicked, this, [this] { release(); });
    resize(cellX(48), cellY(8));
}

// Opens a session of the window's own, which push uses. push checks for it, since it may be
// missing when the data could not be opened.
void ChangJobsWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void ChangJobsWindow::push()
{
    if (!session()) {
        msgbox(QStringLiteral("W檔案無法開啟"), QStringLiteral("WThe data cannot be opened"));
        return;
    }
    // The tick alone does not change base pay: pushJobAmounts also requires the item to be the one
    // named by this mark. The message in the result fits success, no lines and failure alike, so
    // the status needs no test here.
    const JobPushResult r =
        pushJobAmounts(session()->database(), sitemno->text(), basepay->isChecked(), getmark(290, 3));
    msgbox(r.message);
}

// ------------------------------------------------------------------ pjobs

JobsPrintWindow::JobsPrintWindow(const QString &tradeno, output::ReportDriver *driver, QWidget *parent)
    : ReportWindow(QStringLiteral("pjobs"), QStringLiteral("職等科目金額資料列印"), driver, parent),
      m_tradeno(cp950::padRight(tradeno.trimmed(), 10))
{
    // The sheet number comes from the opener and is fixed for this window. The box merely displays
    // it and is closed; the builder reads m_tradeno, padded to ten characters, and not the box.
    ensureJobResources();
    addInputs({output::ReportInput::text(QStringLiteral("tradeno"), QStringLiteral("序        號")).shows(u"JOBS", u"tradeno")});
    if (auto *box = qobject_cast<QLineEdit *>(input(QStringLiteral("tradeno")))) {
        box->setText(m_tradeno.trimmed());
        box->setEnabled(false);
    }
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpjobs"); };
    setBuilder([this](const output::ReportSelection &) {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("W無此資料 M"), QStringLiteral("WNo such sheet"));
        QString message;
        std::optional<db::Cursor> rows = jobReportRows(data->database(), m_tradeno, &message);
        if (!rows) {
            // jobReportRows uses one text for two purposes. A leading "W" marks a notice that
            // there is no sheet or no line, which becomes the plan's message; any other text is
            // the error of a failed read.
            if (message.startsWith(u'W'))
                return output::ReportPlan::none(message, message == u"W無此資料 M" ? QStringLiteral("WNo such sheet")
                                                                                  : QStringLiteral("WNo lines"));
            ui::reportReadFailure(message);
            // The failure has just been shown, so the plan carries no message of its own.
            return output::ReportPlan::none({}, {});
        }
        return output::ReportPlan::of({runOverTable(std::move(*rows), QStringLiteral("rpjobs"), {{QStringLiteral("nTotpage"), -1}})});
    });
}

// ------------------------------------------------------------------ pnsdd

NoRaiseWindow::NoRaiseWindow(output::ReportDriver *driver, QWidget *parent)
    : ReportWindow(QStringLiteral("pnsdd"), QStringLiteral("期間員工未調薪明細列印"), driver, parent)
{
    ensureJobResources();
    addInputs({output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("調薪期間 從")),
               output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                             QStringLiteral("deptno"), QStringLiteral("seekdept"), 10)});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpnsdd"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo data"));
        // The selection is filled afresh at each run from the boxes and the system marks. The same
        // period and departments are later handed to the layout, so the printed limits are those
        // the rows were chosen by.
        NoRaiseSelection sel;
        s.period(sel.from, sel.to);
        s.range(QStringLiteral("dept"), sel.deptFrom, sel.deptTo);
        sel.autoSeniority = getmark(289, 1) == u"1";
        sel.lengths = SeniorityLengths::fromFlags(qevra::run()._xsysmark);
        // Uses the program's work date rather than the computer's clock, so seniority is counted
        // to the date the user works under.
        sel.today = qevra::run().workDate();
        QString error;
        std::optional<db::Cursor> rows = noRaiseRows(data->database(), sel, &error);
        if (!rows) {
            ui::reportReadFailure(error);
            return output::ReportPlan::none({}, {});
        }
        // Having no rows is a normal result and gives a notice instead of an empty report. It is
        // tested before the move below, after which rows no longer holds the data.
        if (rows->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo data"));
        return output::ReportPlan::of({runOverTable(std::move(*rows), QStringLiteral("rpnsdd"),
                                                    {{QStringLiteral("nTotpage"), -1},
                                                     {QStringLiteral("ldBdate"), sel.from},
                                                     {QStringLiteral("ldEdate"), sel.to},
                                                     {QStringLiteral("lcBdeptno"), sel.deptFrom},
                                                     {QStringLiteral("lcEdeptno"), sel.deptTo}})});
    });
}

// Fills in the default limits once the data is open. The base class goes first, as the session is
// needed for the query of the dates.
void NoRaiseWindow::openDataEnvironment()
{
    output::ReportWindow::openDataEnvironment();
    // The period runs from the earliest to the latest last raise date.
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    if (!session() || !period)
        return;
    // The departments start empty: an employee without one is in the range.
    if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        dept->xbeginno->clear();
    // If some employee has no raise date, lo is null and the first box stays empty, which stands
    // for the earliest possible limit. Formatting is skipped for an invalid date; valid ones
    // follow the program's date mode.
    const auto [lo, hi] = raiseDateBounds(session()->database());
    const datetext::Mode mode = qevra::run().dateMode();
    period->xbeginno->setText(lo.isValid() ? datetext::format(lo, mode) : QString());
    period->xendno->setText(hi.isValid() ? datetext::format(hi, mode) : QString());
}

// ------------------------------------------------------------------ registry

void registerJobsWindows()
{
    ensureJobResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("jobs"), [](const ui::OpenRequest &) { return new JobsWindow; });
    ui::registerPicker({QStringLiteral("seekjobs"), QStringLiteral("職等科目金額資料選擇視窗"),
                        QStringLiteral("Job-grade amount selection"), QStringLiteral("JOBS_SV"),
                        {{QStringLiteral("tradeno"), QStringLiteral("序號")},
                         {QStringLiteral("sitemno"), QStringLiteral("科別代號")},
                         {QStringLiteral("kindno"), QStringLiteral("身份別代號")}},
                        false});
    reg.registerWindow(QStringLiteral("jobsfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new JobsQueryWindow(callerSession(r));
    });
    reg.registerWindow(QStringLiteral("copyjobs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new CopyJobsWindow(callerSession(r));
    });
    ui::registerLookup({.name = QStringLiteral("lookjobs"),
                        .title = QStringLiteral("職等科目金額資料查詢視窗"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                                    {QStringLiteral("sitemno"), QStringLiteral("科目代號")},
                                    {QStringLiteral("kindno"), QStringLiteral("身份別代號")}}});
    // The browse's window set bears the name lookdorgbrs.
    reg.registerWindow(QStringLiteral("lookjobsbrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *session = callerSession(r);
        // The argument is the temporary alias made by JobsWindow::browse. Without a session the
        // window is given a null cursor.
        db::Cursor *cursor = session ? session->cursor(r.args.value(0).toString()) : nullptr;
        auto *w = new ui::SortedBrowseWindow(QStringLiteral("lookdorgbrs"), cursor,
                                             {{QStringLiteral("tradeno"), QStringLiteral("序號")},
                                              {QStringLiteral("sitemno"), QStringLiteral("科目代號")},
                                              {QStringLiteral("kindno"), QStringLiteral("身份別代號")},
                                              {QStringLiteral("kindname"), QStringLiteral("身份別名稱")}},
                                             {0, 1, 2, 3});
        w->setRowsTables({QStringLiteral("jobs_v")});
        w->setSession(session);
        w->setWindowTitle(QStringLiteral("職等科目金額資料瀏覽"));
        // Must be the same name that JobsWindow::browse blanks beforehand and reads afterwards.
        w->presultvar = QStringLiteral("cTradeno");
        return w;
    });
    registerScreenAdjust(QStringLiteral("scr_jobs"));
    reg.registerWindow(QStringLiteral("changjobs"), [](const ui::OpenRequest &) { return new ChangJobsWindow; });
    // pjobs takes the sheet number and the rights of the sheet window.
    reg.registerWindow(QStringLiteral("pjobs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new JobsPrintWindow(r.args.value(0).toString(), payrollReportDriver()());
        w->takeCaller(r.callerForm());
        return w;
    });
    reg.registerWindow(QStringLiteral("pnsdd"), [](const ui::OpenRequest &) {
        return new NoRaiseWindow(payrollReportDriver()());
    });
    // The opener may name its own report window.
    registerReportAdjust(QStringLiteral("scr_pjobs"), QStringLiteral("pjobs"), QStringLiteral("rpjobs"), &ensureJobResources, true);
    registerReportAdjust(QStringLiteral("scr_pnsdd"), QStringLiteral("pnsdd"), QStringLiteral("rpnsdd"), &ensureJobResources, true);
}

} // namespace qevra::payroll
