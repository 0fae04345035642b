/*
 * Runs the withholding statement window together with its query, browse and code-help windows. A
 * statement is one main record with employee lines; the boxes write to the main record through the
 * binder, and the three income buttons fill the lines according to what that record holds. Saving
 * goes through checkSave, which checks the lines and may draw the statement number, and
 * prepareSave. The windows find each other by registered name and hand a chosen number back in one
 * public run variable, so registerStatementWindows must have run before a window is opened by
 * name.
 */
#include "tax/statementwindow.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/lookups.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "tax/statements.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/samplerules.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/xbrowse.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qevra::tax {

namespace {

// Name of the public run variable that carries a chosen statement number. query, the query window
// and both browse windows use it, so they have to agree on it.
const QString kResult = QStringLiteral("cTradeno");

QDate todayDate()
{
    return run().workDate();
}

// Any value but "1", a blank included, turns serial numbering on: the key box is then closed and
// checkSave draws the number.
bool serialNumbers() { return getmark(271, 1) != u"1"; }

ui::MaintenanceSpec statementSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("taxlt");
    s.titleZh = QStringLiteral("申報所得扣繳憑單處理");
    s.width = 110;
    s.height = 32;
    // Main view, its key, then the one line view, which is what records()->item(0) gives in the
    // methods below.
    s.records = {QStringLiteral("taxlt_v"), QStringLiteral("tradeno"), {QStringLiteral("taxitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("單       號");
    s.keyPicker = QStringLiteral("seektaxlt");
    s.keyTable = QStringLiteral("TAXLT");
    s.keyOrder = QStringLiteral("taxltn");
    s.browseWindow = QStringLiteral("looktaxltbrs");
    s.queryWindow = QStringLiteral("taxltfmt");
    s.printWindow = QStringLiteral("ptaxlt");
    s.labelWidth = 12;
    return s;
}

// Grid columns (1-based) of the lines.
enum Col { CSalesno = 1, CAmounta, CTax, CTamount, CTrate, CFmtmark, CTaxidno, CRetlabor };

} // namespace

StatementWindow::StatementWindow(QWidget *parent) : MaintenanceWindow(statementSpec(), parent)
{
    tradedate = addField(QStringLiteral("處理日期"), QStringLiteral("tradedate"), 5, 36, 30);
    tradedate->props().penablecalendar = true;
    bdate = addField(QStringLiteral("所 得 期 間 "), QStringLiteral("bdate"), 7, 1, 32);
    bdate->props().penablecalendar = true;
    edate = addField(QStringLiteral("至"), QStringLiteral("edate"), 7, 36, 30);
    edate->props().penablecalendar = true;
    tyear = addField(QStringLiteral("所得年度"), QStringLiteral("tyear"), 7, 70, 24);
    tyear->Text1->setMaxLength(4);
    gov = addField(QStringLiteral("稽徵機關代號"), QStringLiteral("gov"), 9, 1, 32);
    bossname = addField(QStringLiteral("扣繳義務人"), QStringLiteral("bossname"), 9, 36, 40);
    fmt = addField(QStringLiteral("所得格式"), QStringLiteral("fmt"), 11, 1, 20);
    fmt->Text1->setMaxLength(4);
    // The list sits beside the fmt box in row 11: the box starts at column 1 and is 20 wide, the
    // list starts at 21.5. An item shows "50 薪資" but carries the bare code "50" as its data, and
    // that code is what gets stored.
    fmtlist = new ui::Combo(this);
    fmtlist->setObjectName(QStringLiteral("fmtlist"));
    for (const IncomeFormat &f : incomeFormats())
        fmtlist->addItem(f.code + u' ' + f.name, f.code);
    fmtlist->setCurrentIndex(-1);
    place(fmtlist, 11, 21.5, 24, 1.6);
    // activated fires for a choice by the user, not for setCurrentIndex, so clearing the list
    // above stores nothing. The code goes into the box first, because store writes what the boxes
    // hold.
    connect(fmtlist, &QComboBox::activated, this, [this](int i) {
        if (!entryAllowed())
            return;
        fmt->setValue(fmtlist->itemData(i).toString());
        binder()->store();
    });
    deptno = addCode(QStringLiteral("員工部門代號"), QStringLiteral("deptno"), QStringLiteral("seekdept"),
                     QStringLiteral("DEPT"), 11, 48, 30);
    deptno->props().pshoworder = QStringLiteral("deptn");
    auto *note = new ui::SLabel(QStringLiteral("空白表示全部"), this);
    place(note, 11, 79, 14, 1.6);
    yearLabel = new ui::SLabel(this);
    yearLabel->setObjectName(QStringLiteral("yearlabel"));
    place(yearLabel, 13, 1, 9, 1.6);
    // A second box on the same field as tyear, so both stand for one income year. It is visible
    // only when the year setting read below is "1".
    tyear2 = addField(QStringLiteral("代入所得年度"), QStringLiteral("tyear"), 13, 10, 26);
    tyear2->Text1->setMaxLength(4);

    salarybtn = new QPushButton(QStringLiteral("薪資所得"), this);
    salarybtn->setObjectName(QStringLiteral("salarybtn"));
    salarybtn->setToolTip(QStringLiteral("按此鍵可從薪資所得中計算<給付總額>及<扣繳稅額>"));
    piecebtn = new QPushButton(QStringLiteral("計件所得"), this);
    piecebtn->setObjectName(QStringLiteral("piecebtn"));
    piecebtn->setToolTip(QStringLiteral("按此鍵可從計件資料中計算<給付總額>及<扣繳稅額>"));
    allowbtn = new QPushButton(QStringLiteral("津貼所得"), this);
    allowbtn->setObjectName(QStringLiteral("allowbtn"));
    allowbtn->setToolTip(QStringLiteral("按此鍵可從(津貼/扣項)帶入其他所得之給付總額"));
    place(salarybtn, 13, 65, 13, 1.8);
    place(piecebtn, 13, 79, 13, 1.8);
    place(allowbtn, 13, 93, 13, 1.8);
    connect(salarybtn, &QPushButton::clicked, this, [this] { gather(Source::Salary); });
    connect(piecebtn, &QPushButton::clicked, this, [this] { gather(Source::Piecework); });
    connect(allowbtn, &QPushButton::clicked, this, [this] { gather(Source::Allowances); });

    // The order must follow enum Col, which counts from 1: salesno is 1, tax 3, retlabor 8. The
    // cell handlers compare against those numbers, so a column moved here alone would set off the
    // recomputation or the help on the wrong cell.
    addLines({{QStringLiteral("salesno"), QStringLiteral("員工代號")},
              {QStringLiteral("amounta"), QStringLiteral("給付總額")},
              {QStringLiteral("tax"), QStringLiteral("扣繳稅額")},
              {QStringLiteral("tamount"), QStringLiteral("給付淨額")},
              {QStringLiteral("trate"), QStringLiteral("扣繳率(%)")},
              {QStringLiteral("fmtmark"), QStringLiteral("註記")},
              {QStringLiteral("taxidno"), QStringLiteral("所得人代號")},
              {QStringLiteral("retlabor"), QStringLiteral("勞退自提總額")}},
             QStringLiteral("11111111"), 15.5, 14);
    auto *nameCaption = new ui::SLabel(QStringLiteral("員工名稱"), this);
    place(nameCaption, 30, 1, 8, 1.6);
    lineName = new QLabel(this);
    lineName->setObjectName(QStringLiteral("linename"));
    place(lineName, 30, 10, 30, 1.6);
    auto *idCaption = new ui::SLabel(QStringLiteral("身份證字號"), this);
    place(idCaption, 30, 40, 10, 1.6);
    lineId = new QLabel(this);
    lineId->setObjectName(QStringLiteral("lineid"));
    place(lineId, 30, 51, 20, 1.6);

    // FocusIn on these boxes reaches eventFilter, which offers defaults. gov is not among them
    // because afterAdd fills it.
    for (ui::GetKey *b : {tradedate, bdate, edate, tyear, bossname})
        b->Text1->installEventFilter(this);
    // With "1" the row is captioned as taking over by year and shows its year box; any other value
    // captions it by period and hides the box.
    const bool byYear = getNmark(u"4", 44, 1) == u"1";
    yearLabel->setText(byYear ? QStringLiteral("年度代入") : QStringLiteral("期間代入"));
    tyear2->setVisible(byYear);
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        for (QWidget *w : {static_cast<QWidget *>(salarybtn), static_cast<QWidget *>(piecebtn),
                           static_cast<QWidget *>(allowbtn), static_cast<QWidget *>(fmtlist)})
            w->setEnabled(entry);
    });
    connect(this, &StdForms::refreshed, this, &StatementWindow::showLineEmployee);
    pfocus_f(1) = QStringLiteral("getkey1");
}

void StatementWindow::dataOpened()
{
    // Employee names come from this cursor. If SALES cannot be opened the window goes on without
    // it, and showLineEmployee leaves name and id number blank.
    if (auto sales = session()->database().selectTable(u"SALES", u"salesn"))
        session()->add(std::move(*sales), QStringLiteral("sales"), QStringLiteral("SALES"));
    session()->select(records()->mainAlias());
    xbrowse1->setCellEditor(CSalesno, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seeksales"),
                                       QStringLiteral("SALES"), QStringLiteral("salesno")});
    xbrowse1->Grid1->setToolTip(QString());
    // Leaving the tax cell works out net and rate first. The employee is looked up after any cell,
    // since the one just left may have been the employee number.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        if (column == CTax)
            taxCellLeft();
        showLineEmployee();
    });
    connect(xbrowse1, &ui::XBrowse::rowColChanged, this, [this](int, int) { showLineEmployee(); });
    // The two columns that take codes open their help window on a right click; both names must
    // match those registered at the end.
    connect(xbrowse1, &ui::XBrowse::cellRightClicked, this, [this](int, int column) {
        if (column == CFmtmark)
            ui::WindowRegistry::instance().openModal(QStringLiteral("taxifmtlt"), {}, xbrowse1);
        else if (column == CTaxidno)
            ui::WindowRegistry::instance().openModal(QStringLiteral("taxidnote"), {}, xbrowse1);
    });
    if (auto *m = xbrowse1->model()) {
        Q_UNUSED(m);
    }
}

// Looks up the current line's employee for the two labels under the grid. Both texts start empty
// and are written in any case, so an empty set, a line without an employee number or a missing
// cursor clears the previous employee.
void StatementWindow::showLineEmployee()
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    db::Cursor *sales = session() ? session()->cursor(u"sales") : nullptr;
    QString name, id;
    if (lines && sales && !lines->eof()) {
        const QString no = lines->text(u"salesno").trimmed();
        if (!no.isEmpty()) {
            name = db::getfldname(*sales, no, u"salesno", u"salesname").toString().trimmed();
            id = db::getfldname(*sales, no, u"salesno", u"idno").toString().trimmed();
        }
    }
    lineName->setText(name);
    lineId->setText(id);
}

void StatementWindow::afterAdd()
{
    // Forgets the number drawn for the previous statement, so that checkSave cannot mistake it for
    // this one's.
    m_taken.clear();
    db::Cursor *m = records()->main();
    m->setValue(u"gov", get2mark(10, 3));
    // With serial numbering this number is provisional: checkSave asks again with "1" in place of
    // "0" and overwrites it. If none can be had, the box starts blank and no message appears.
    const QString next =
        db::getbotno(records()->database(), u"SEQNO", u"taxseqno", getmark(270, 1), u"0").value_or(QString());
    m->setValue(u"tradeno", next);
    // The boxes first: the key box, left or closed, stores what it shows.
    binder()->load();
    fgetkey1->setEnabled(!serialNumbers());
    tradedate->Text1->setFocus();
}

// Offers a default on entry into an empty box: the income year, the withholding agent's name or
// the work date. What is already typed stays, and outside entry nothing happens.
void StatementWindow::boxEntered(QObject *box)
{
    if (!entryAllowed())
        return;
    if (box == tyear->Text1) {
        // Proposed only when the box is empty: a typed year stands.
        if (tyear->value().trimmed().isEmpty()) {
            // Brings the boxes into the record first: the year is derived from edate, and a period
            // end just typed may not be there yet.
            binder()->store();
            const QDate end = records()->main()->value(u"edate").toDate();
            tyear->setValue(defaultIncomeYear(end, todayDate(), run().dateMode()));
        }
        return;
    }
    if (box == bossname->Text1) {
        if (bossname->value().trimmed().isEmpty())
            bossname->setValue(get2mark(40, 20).trimmed());
        return;
    }
    for (ui::GetKey *d : {tradedate, bdate, edate})
        if (box == d->Text1 && ui::isEmptyValue(d->value()))
            d->setValue(todayDate());
}

bool StatementWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Focus that merely returns from another window or a popup does not count as entry;
        // otherwise a box the user had emptied would be filled again on coming back.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            boxEntered(watched);
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

void StatementWindow::taxCellLeft()
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    if (!lines || !entryAllowed() || lines->eof())
        return;
    if (!recomputeLine(*lines))
        msgbox(QStringLiteral("s員工編號:%1 扣繳率超出範圍(-9.99~99.99)").arg(lines->text(u"salesno").trimmed()));
    xbrowse1->refresh();
}

// Fills the lines from one source. The old lines survive each early exit: the user declining,
// excluded piecework, a failed read and an empty result all return before replaceLines.
void StatementWindow::gather(Source source)
{
    if (!entryAllowed()) {
        msgbox(QStringLiteral("W本功能須於增修狀態下執行!"));
        return;
    }
    db::Cursor *lines = records()->item(0);
    if (!lines)
        return;
    // statementSelection reads the main record, so what has been typed in the boxes must be stored
    // there first.
    binder()->store();
    // A statement counts as filled when its first line has an employee number; a blank first line
    // is replaced without asking.
    lines->first();
    if (!lines->eof() && !lines->text(u"salesno").trimmed().isEmpty())
        if (askKeepFirst(QStringLiteral("Y此單據已有資料,是否刪除重新抓入")) != button::Yes)
            return;
    const GatherSelection sel = statementSelection(*records()->main());
    const GatherSettings settings = GatherSettings::fromRun();
    db::Database &db = records()->database();
    GatherResult r;
    switch (source) {
    case Source::Salary: r = gatherSalary(db, sel, settings); break;
    case Source::Piecework: r = gatherPiecework(db, sel, settings); break;
    case Source::Allowances: r = gatherAllowances(db, sel, settings); break;
    }
    if (r.status == GatherStatus::PieceExcluded) {
        msgbox(QStringLiteral("s計件薪資科目之條件設定為排除計算年度扣繳金額"));
        xbrowse1->Grid1->setFocus();
        return;
    }
    if (r.status == GatherStatus::Failed) {
        msgbox(QStringLiteral("W資料讀取失敗:") + r.error);
        return;
    }
    if (r.lines.isEmpty()) {
        // Nothing found: the lines stay as they were.
        msgbox(QStringLiteral("s查無符合條件之資料,明細未更動"));
        return;
    }
    replaceLines(*lines, r.lines);
    xbrowse1->refresh();
    xbrowse1->Grid1->setFocus();
    // CAmounta is 2 counting from 1 while the model counts from 0, so the cursor lands in model
    // column 1, the amount of the first line. With no rows there is no cell to go to.
    if (xbrowse1->model()->rowCount() > 0)
        xbrowse1->Grid1->setCurrentIndex(xbrowse1->model()->index(0, CAmounta - 1));
    showLineEmployee();
}

bool StatementWindow::checkSave()
{
    // The lines are checked before a number is drawn, so a refused statement uses none up.
    db::Cursor *lines = records()->item(0);
    if (lines && !checkStatementLines(*lines))
        return false;
    db::Cursor *m = records()->main();
    // A number is drawn only when pcondflag() is 1 and serial numbering is on; otherwise the
    // number in the record stands.
    if (pcondflag() != 1 || !serialNumbers())
        return true;
    const QString key = m->text(u"tradeno").trimmed();
    // The save is being tried again after a later step failed: the number drawn last time is still
    // in the record, so no second one is taken.
    if (!m_taken.isEmpty() && key == m_taken)
        return true;
    const auto number = db::getbotno(records()->database(), u"SEQNO", u"taxseqno", getmark(270, 1), u"1");
    if (!number) {
        msgbox(QStringLiteral("S單據號碼無法取得,請重存!"));
        return false;
    }
    // Remembered for a repeated save, then written to the record and to the key box as well. The
    // box stores what it shows, so leaving it alone could bring the provisional number back.
    m_taken = *number;
    m->setValue(u"tradeno", m_taken);
    fgetkey1->setValue(m_taken);
    return true;
}

void StatementWindow::prepareSave()
{
    if (db::Cursor *lines = records()->item(0))
        ui::prepareLines(*records()->main(), *lines, QStringLiteral("salesno"),
                         {QStringLiteral("tradeno"), QStringLiteral("tradedate")});
}

void StatementWindow::query()
{
    // Blanked first, so that a number left by an earlier choice is not taken for the answer when
    // the user leaves without choosing.
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("taxltfmt"), {}, cmdmenu1);
    const QString answer = run().value(kResult).toString();
    if (ui::isNoShow(answer))
        return;
    moveTo(answer);
}

// ------------------------------------------------------------------ small windows

namespace {

// A code-help window: a heading, the lines, one button that closes it.
class CodeHelpWindow : public ui::StdForms {
public:
    // Heading and lines are passed in, so one class serves the four help windows. The lines become
    // a single wrapping label. The window hands back no code; the user types it into the field by
    // hand.
    CodeHelpWindow(const QString &name, const QString &title, const QString &heading, const QStringList &lines)
        : StdForms(name)
    {
        setWindowTitle(title);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(heading, this);
        head->setObjectName(QStringLiteral("heading"));
        lay->addWidget(head);
        auto *body = new QLabel(lines.join(u'\n'), this);
        body->setObjectName(QStringLiteral("body"));
        body->setWordWrap(true);
        lay->addWidget(body);
        closebtn = new QPushButton(QStringLiteral("確 定"), this);
        closebtn->setObjectName(QStringLiteral("closebtn"));
        lay->addWidget(closebtn, 0, Qt::AlignRight);
        connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
    }
    QPushButton *closebtn;

protected:
    void initWindowSet(const OpenArgs &) override { setWindowModality(Qt::ApplicationModal); }
};

// Finds a statement in one of two ways: by its number, or by a range of dates and an optional
// income year with a pick from the matching rows. Ten blanks stand for no choice.
class StatementQueryWindow : public ui::QueryWindow {
public:
    explicit StatementQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("taxltfmt"), 10)
    {
        setSession(callerSession);
        setWindowTitle(QStringLiteral("薪資扣繳處理資料查詢"));
        presultvar = kResult;
        pgetkey.clear();
        ppointer.clear();
        resize(cellX(52), cellY(12));
        number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("單    號"), QStringLiteral("seektaxlt"),
                               QStringLiteral("TAXLT"), QStringLiteral("tradeno"), QStringLiteral("taxltn"));
        auto *range = new ui::SLabel(QStringLiteral("查詢處理日期範圍"), this);
        from = new ui::GetKey(this);
        from->setObjectName(QStringLiteral("getkey1"));
        from->setCaption(QStringLiteral("從:"));
        to = new ui::GetKey(this);
        to->setObjectName(QStringLiteral("getkey2"));
        to->setCaption(QStringLiteral("至:"));
        year = new ui::GetKey(this);
        year->setObjectName(QStringLiteral("getkey3"));
        year->setCaption(QStringLiteral("所得年度"));
        year->Text1->setMaxLength(4);
        for (ui::GetKey *date : {from, to})
            ui::setShownField(date->Text1, ui::shownDate());
        const QString today = datetext::format(todayDate(), run().dateMode());
        from->setValue(today);
        to->setValue(today);
        place(number, 1, 2, 30, 1.6);
        place(range, 3, 2, 20, 1.4);
        place(from, 4.5, 2, 22, 1.6);
        place(to, 4.5, 26, 22, 1.6);
        place(year, 6.5, 2, 22, 1.6);
        place(okbtn, 9.5, 12, 10, 2);
        place(cancelbtn, 9.5, 26, 10, 2);
        connect(number->Text1, &QLineEdit::editingFinished, this, [this] { numberLeft(); });
        typedKey = [this] { return number->value(); };
        // Reads the statements of the range, lets the user pick one in looktaxlt and gives its
        // number. The answer is ten blanks when there is no session, the read fails or nothing is
        // picked.
        criteria = [this]() -> QString {
            db::DataSession *s = session();
            if (!s)
                return QString(10, u' ');
            bool ok1 = false, ok2 = false;
            const QDate d1 = datetext::parse(from->value().trimmed(), run().dateMode(), &ok1);
            const QDate d2 = datetext::parse(to->value().trimmed(), run().dateMode(), &ok2);
            // Both ends belong to the range, so the same date in both boxes finds that one day.
            QList<db::Condition> where{{QStringLiteral("tradedate"), QStringLiteral(">="), d1},
                                       {QStringLiteral("tradedate"), QStringLiteral("<="), d2}};
            // An empty year adds no condition. A typed one is padded to four characters, the most
            // the box accepts.
            if (!year->value().trimmed().isEmpty())
                where << db::Condition{QStringLiteral("tyear"), QStringLiteral("="), cp950::padRight(year->value(), 4)};
            auto rows = s->database().selectTable(u"TAXLT", u"taxltn", where);
            if (!rows)
                return QString(10, u' ');
            // The rows go into the caller's own session under a fresh temporary alias, which keeps
            // them from colliding with a cursor already open there. The alias selected until now
            // is noted, and put back once the rows are closed.
            const QString keep = s->selected();
            const QString alias = db::uniqueTempName().toLower();
            rows->first();
            s->add(std::move(*rows), alias);
            const QString answer =
                ui::WindowRegistry::instance().openModal(QStringLiteral("looktaxlt"), {QString(10, u' ')}, okbtn);
            s->close(alias);
            if (!keep.isEmpty())
                s->select(keep);
            return ui::isNoShow(answer) ? QString(10, u' ') : answer;
        };
    }
    // A typed number rules out the other criteria: their boxes are closed and show the found
    // statement's date at both ends and its year, or go blank if the number is not found. Emptying
    // the number opens them again with what they last showed.
    void numberLeft()
    {
        const QString no = number->value().trimmed();
        const bool typed = !no.isEmpty();
        for (ui::GetKey *b : {from, to, year})
            b->setEnabled(!typed);
        if (!typed || !session())
            return;
        auto row = session()->database().selectTable(u"TAXLT", u"taxltn", {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        if (row && row->rowCount() > 0) {
            row->first();
            year->setValue(row->text(u"tyear"));
            from->setValue(row->value(u"tradedate"));
            to->setValue(row->value(u"tradedate"));
        } else {
            year->setValue(QString());
            from->setValue(QString());
            to->setValue(QString());
        }
    }
    ui::FGetKey *number;
    ui::GetKey *from, *to, *year;
};

// Text for the fmtmark help. The running number is not the code: entry 7 is typed as K, and the
// last case is left blank.
QStringList markLines()
{
    return {QStringLiteral("1)八十七年度或以後年度盈餘緩課股票資料。輸入[A]"),
            QStringLiteral("2)八十七年度或以後年度非居位者股東股利分配明細表資料。輸入[B]"),
            QStringLiteral("3)八十七年度或以後年度股憑單資料。輸入[C]"),
            QStringLiteral("4)短期票券利息,政府舉獎券中獎獎金。輸入[D]"),
            QStringLiteral("5)八十七年度或以後年度大陸地區股東股利分配明細表資料。輸入[E]"),
            QStringLiteral("6)八十七年度或以後年度非居位者或大陸地區股東股利扣免繳資料。輸入[F]"),
            QStringLiteral("7)借券所得。輸入[K]"),
            QStringLiteral("8)租賃所得非屬房屋租賃者。輸入[L]"),
            QStringLiteral("9)放棄八十六年度或以前年度取得之上市公司緩課股票所得。輸入[M]"),
            QStringLiteral("10)未符增資課資料。輸入[N]"),
            QStringLiteral("11)其他營利所得資料。輸入[Y]"),
            QStringLiteral("12)非前述情形者。[空白]")};
}

// Text for the taxidno help, arranged by income format. The parts listed for format 54 come to 4 +
// 2 + 6 = 12 characters, as many as the house tax number for 51; shorter content is filled up with
// blanks on the right.
QStringList taxidLines()
{
    return {QStringLiteral("51 租賃:房屋稅籍編號12碼,首碼為房屋所在縣市代號,其後11碼為房屋稅單上之稅籍編號。"),
            QStringLiteral("9A 執行業務:執業者之業別代號2碼(依財稅資料中心之業別代號表)。"),
            QStringLiteral("9B 稿費:必要費用代號2碼;非自行出版之稿費、版稅、樂譜、作曲、編劇、漫畫、講演鐘點費等七類輸入[98],"
                           "自行出版之稿費、版稅、作曲、編劇、漫畫輸入[99]。"),
            QStringLiteral("54 股利(註記A、B、C、E):可扣抵稅額比率4碼(整數2位、小數2位)、分配次數2碼、除權(息)日6碼(民國年月日)。"),
            QStringLiteral("其他格式:所得人代號或帳號、外僑護照號碼。"),
            QStringLiteral("內容不足欄位長度者,右補空白。")};
}

// Here too the running number and the code differ: entry 2 is typed as 3 and entry 8 as 9. A
// national of the country is 0 or blank.
QStringList idKindLines()
{
    return {QStringLiteral("1)所得人為事業團體。輸入[1]"),
            QStringLiteral("2)所得人為在國內無地址之外僑(在中華民國境內住滿183天)。輸入[3]"),
            QStringLiteral("3)所得人為在國內有地址之外僑(在中華民國境內住滿183天)。輸入[4]"),
            QStringLiteral("4)所得人為大陸地區個人。輸入[5]"),
            QStringLiteral("5)所得人為大陸地區法人,團體或其他機構。輸入[6]"),
            QStringLiteral("6)所得人為非居住者(在中華民國境內未住滿183天)。輸入[7]"),
            QStringLiteral("7)所得人為總機構在中華民國境外且境內有分支機構或代理人者。輸入[8]"),
            QStringLiteral("8)所得人為總機構在中華民國境外且境內無分支機構或代理人者。輸入[9]"),
            QStringLiteral("9)所得人為本國個人。輸入[0]或空白")};
}

// What the id number holds depends on the kind code from idKindLines, given in parentheses. In the
// mainland example, 21 June 1975 becomes 9, 75, 06 and 21, which is seven characters, and three
// blanks fill it to ten.
QStringList idNumberLines()
{
    return {QStringLiteral("本國個人(證號別空白):第一碼英文字母,第二碼1或2,第三碼0、1、2或3,第四至十碼數字。"),
            QStringLiteral("事業團體(1):統一編號8碼,靠左,後二碼空白。"),
            QStringLiteral("外僑(3、4):護照上西元出生年月日8碼,加護照英文姓名第一個字之前二個字母。"),
            QStringLiteral("大陸地區(5、6):有大陸居民身分證者,填其後十碼;無者,填9加西元出生年後二碼及月日各二碼,後三碼空白,"
                           "例如:1975年6月21日出生者,應填寫為[9750621   ];大陸地區法人(6)免填。"),
            QStringLiteral("非居住者(7):護照上西元出生年月日8碼,加護照英文姓名第一個字之前二個字母。"),
            QStringLiteral("總機構在境外且境內有分支機構或代理人(8):統一編號8碼,靠左,後二碼空白。"),
            QStringLiteral("總機構在境外且境內無分支機構或代理人(9):免填。")};
}

} // namespace

void registerStatementWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("taxlt"), [](const ui::OpenRequest &) { return new StatementWindow; });
    const ui::SelectionSpec seek{QStringLiteral("seektaxlt"),
                                 QStringLiteral("薪資扣繳資料選擇視窗"),
                                 QStringLiteral("Withholding statement selection"),
                                 QStringLiteral("TAXLT_SV"),
                                 {{QStringLiteral("tradeno"), QStringLiteral("單    號")},
                                  {QStringLiteral("tradedate"), QStringLiteral("處理日期")},
                                  {QStringLiteral("tyear"), QStringLiteral("所得年度")}},
                                 false};
    ui::registerPicker(seek);
    reg.registerWindow(QStringLiteral("taxltfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new StatementQueryWindow(r.callerSession());
    });
    // The browse that the query window's criteria opens over its temporary rows.
    ui::registerLookup({.name = QStringLiteral("looktaxlt"),
                        .title = QStringLiteral("薪資扣繳資料選擇瀏覽"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("單    號")},
                                    {QStringLiteral("tradedate"), QStringLiteral("處理日期")},
                                    {QStringLiteral("tyear"), QStringLiteral("所得年度")}},
                        .resultVariable = kResult});
    ui::registerSortedBrowse(QStringLiteral("looktaxltbrs"), QStringLiteral("taxlt_v"),
                             {{QStringLiteral("tradeno"), QStringLiteral("單號")},
                              {QStringLiteral("tradedate"), QStringLiteral("處理日期")},
                              {QStringLiteral("fmt"), QStringLiteral("所得格式")},
                              {QStringLiteral("tyear"), QStringLiteral("所得年度")}},
                             {0, 1, 2, 3}, kResult, QStringLiteral("申報所得扣繳憑單資料瀏覽"));
    // The inner lambda runs when a help window is opened, after this function has returned, so it
    // copies name, title, heading and the function pointer. The lines themselves are built anew at
    // each opening.
    auto help = [&reg](const QString &name, const QString &title, const QString &heading, QStringList (*lines)()) {
        reg.registerWindow(name, [=](const ui::OpenRequest &) -> ui::StdForms * {
            return new CodeHelpWindow(name, title, heading, lines());
        });
    };
    help(QStringLiteral("taxifmtlt"), QStringLiteral("註記輸入說明 "), QStringLiteral("註記:為一位文字,說明如下:"), markLines);
    help(QStringLiteral("taxidnote"), QStringLiteral("本欄(所得人代號或帳號、外僑護照號碼....等)輸入說明 "),
         QStringLiteral("以所得格式區分,定義本欄輸入之內容,說明如下:"), taxidLines);
    help(QStringLiteral("salidmk"), QStringLiteral("所得人證號別輸入說明 "),
         QStringLiteral("所得人證號別:為一位文數字;所得人即謂員工;說明如下:"), idKindLines);
    help(QStringLiteral("salidno"), QStringLiteral("身份證統一編號輸入說明 "), QStringLiteral("身份證號:為十位文數字,說明如下:"),
         idNumberLines);
    ui::registerAdjust({.name = QStringLiteral("scr_taxlt"),
                        .title = QStringLiteral("申報所得扣繳憑單資料管理調整劃面"),
                        .script = QStringLiteral("Scr_taxlt"),
                        .report = QStringLiteral("taxlt"),
                        .layout = QStringLiteral("rptaxlt")});
}

} // namespace qevra::tax
