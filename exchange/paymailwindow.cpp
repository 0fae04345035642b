/*
 * Runs the payslip mailing window and its allowance variant: one class whose flag picks the
 * inputs, the query and the way the run is sent. The grid is the only store of the rows, so data
 * goes round in a circle: a query fills it through setRows, the clerk edits and ticks cells,
 * rows() reads them back, and a mail run returns the list with its states to setRows. The document
 * number of the last successful allowance query is kept beside the grid and goes to the run with
 * it. Mailing itself is left to the run object; this code checks the inputs, supplies sender,
 * pause and progress, and shows the outcome.
 */
#include "exchange/paymailwindow.h"

#include "database/database.h"
#include "exchange/selectionboxes.h"
#include "exchange/windowbits.h"
#include "output/xreport.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/homerules.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>

namespace qevra::exchange {

namespace {

// The order here is also the order of the header labels and of the width table in the constructor,
// so a new column must be added in all three places. cCount is the number of columns, not a
// column.
enum Column { cSalesno, cName, cEname, cDept, cStart, cEmail, cSend, cTradeno, cTradedate, cState, cCount };

// An invalid date gives an empty cell. The text follows the run's date mode, so it is for display;
// the date itself travels in the cell's user data.
QString dateText(const QDate &d) { return d.isValid() ? datetext::format(d, run().dateMode()) : QString(); }

// Ends a wait at the first key or click.
class InputEndsWait : public QObject {
public:
    // Installed on the application, so input to any of its windows ends the wait, not just input
    // to the mail window.
    explicit InputEndsWait(QEventLoop *loop) : m_loop(loop) { qApp->installEventFilter(this); }
    ~InputEndsWait() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The press is only observed: the base class returns false, so the key or click still
        // reaches the widget it was meant for.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

// Holds the run for a number of seconds while a nested event loop keeps the window painting and
// answering. It returns at the timeout or at the first key or click, whichever comes first.
void waitUnderStatus(const QString &text, int seconds)
{
    msgbox(u'C' + text);
    QEventLoop loop;
    // Declared after the loop, so it is destroyed before it and the filter never calls quit on a
    // dead loop.
    InputEndsWait ends(&loop);
    // The loop is the timer's context object: when a key ends the wait early and the loop goes out
    // of scope, the pending shot is dropped with it. A wait of 3 gives 3000 milliseconds.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Builds the controls of both variants and hides those that do not apply, so the other methods can
// read each box without testing whether it exists.
PayMailWindow::PayMailWindow(bool allowances, QWidget *parent)
    : StdForms(allowances ? QStringLiteral("mailsales2") : QStringLiteral("mailsales"), parent), m_allowances(allowances)
{
    setWindowTitle(allowances ? QStringLiteral("津貼薪資郵件發送作業") : QStringLiteral("薪資郵件發送作業"));
    resize(cellX(110), cellY(34));
    setPcondflag(3);
    // Month mode is on for a mark that is neither "0" nor blank; a blank mark counts as off.
    m_byMonth = getmark(248, 1) != u"0" && !getmark(248, 1).trimmed().isEmpty();
    Pchoice_x1 = addRange(this, QStringLiteral("發薪日期 從"), 1);
    Getkey3 = new ui::GetKey(this);
    Getkey3->setCaption(QStringLiteral("發薪月份"));
    Getkey3->Text1->setMaxLength(8);
    place(Getkey3, 1, 2, 30, 1.6);
    // The date range, the month box and the document number share the top row, and these
    // conditions leave exactly one visible: the number for allowances, otherwise the month in
    // month mode, otherwise the range.
    Pchoice_x1->setVisible(!m_byMonth && !allowances);
    Getkey3->setVisible(m_byMonth && !allowances);
    Fgetkey1 = new ui::GetKey(this);
    Fgetkey1->setCaption(QStringLiteral("序    號"));
    Fgetkey1->Text1->setMaxLength(10);
    place(Fgetkey1, 1, 2, 30, 1.6);
    Fgetkey1->setVisible(allowances);
    Pchoice_w1 = addRange(this, QStringLiteral("員工代號 從"), 3.2);
    Pchoice_w2 = addRange(this, QStringLiteral("部門代號 從"), 5.4);
    for (QLineEdit *box : {Pchoice_x1->xbeginno, Pchoice_x1->xendno})
        ui::setShownField(box, ui::shownDate());
    for (QLineEdit *box : {Pchoice_w1->xbeginno, Pchoice_w1->xendno})
        ui::setShownField(box, u"SALES", u"salesno");
    for (QLineEdit *box : {Pchoice_w2->xbeginno, Pchoice_w2->xendno})
        ui::setShownField(box, u"DEPT", u"deptno");
    Chkbox1 = new QCheckBox(m_byMonth ? QStringLiteral("金額為零不列印") : QStringLiteral("金額為零不  列  印"), this);
    place(Chkbox1, 1, 76, 24, 1.6);
    Chkbox1->setVisible(!allowances);
    Getkey2 = new ui::GetKey(this);
    Getkey2->setCaption(QStringLiteral("主旨"));
    Getkey2->Text1->setMaxLength(150);
    place(Getkey2, 7.8, 2, 100, 1.6);
    auto *textLabel = new QLabel(QStringLiteral("發送內容"), this);
    place(textLabel, 10, 2, 10, 1.6);
    Textget1 = new ui::TextGet(this);
    place(Textget1, 10, 12, 90, 4);
    Xbrowse1 = new QTableWidget(0, cCount, this);
    Xbrowse1->setObjectName(QStringLiteral("Xbrowse1"));
    Xbrowse1->setHorizontalHeaderLabels({QStringLiteral("員工代號"), QStringLiteral("員工姓名"), QStringLiteral("英文姓名"),
                                         QStringLiteral("部門名稱"), QStringLiteral("到職日"), QStringLiteral("E-MAIL"),
                                         QStringLiteral("發送"), QStringLiteral("單號"), QStringLiteral("發薪日期"),
                                         QStringLiteral("狀態")});
    Xbrowse1->verticalHeader()->setDefaultSectionSize(cellY(1.3));
    Xbrowse1->horizontalHeader()->setStretchLastSection(true);
    // Widths in character cells, one per column in enum order. A column added without a width here
    // would get 0 and not be seen.
    const int widths[cCount] = {10, 10, 10, 10, 10, 22, 5, 10, 10, 5};
    for (int c = 0; c < cCount; ++c)
        Xbrowse1->setColumnWidth(c, cellX(widths[c]));
    place(Xbrowse1, 14.6, 2, 98, 15);
    if (allowances) {
        // Hidden, not removed: the cells are still filled, and rows() still reads the number and
        // date from them.
        Xbrowse1->setColumnHidden(cTradeno, true);
        Xbrowse1->setColumnHidden(cTradedate, true);
    }
    allbtn = new QPushButton(QStringLiteral("✓"), this);
    allbtn->setToolTip(QStringLiteral("全選/全不選"));
    failedbtn = new QPushButton(QStringLiteral("X"), this);
    failedbtn->setToolTip(QStringLiteral("針對發送狀況有問題進行勾選"));
    place(allbtn, 14.6, 101.5, 6, 1.8);
    place(failedbtn, 16.8, 101.5, 6, 1.8);
    Scmdbtn3 = new QPushButton(QStringLiteral("查詢資料"), this);
    Scmdbtn6 = new QPushButton(QStringLiteral("E-Mail"), this);
    Scmdbtn7 = new QPushButton(QStringLiteral("結束作業"), this);
    place(Scmdbtn3, 30.5, 30, 14, 2.2);
    place(Scmdbtn6, 30.5, 48, 14, 2.2);
    place(Scmdbtn7, 30.5, 66, 14, 2.2);
    // The settings are read when a mail run asks for a sender, not when the window opens, so
    // changed mail settings count from the next run. Being a member, the factory can be replaced.
    makeSender = [] { return std::make_unique<SmtpMailSender>(readMailSettings(run().installation())); };
    pause = waitUnderStatus;
    connect(Scmdbtn3, &QPushButton::clicked, this, &PayMailWindow::queryClick);
    connect(Scmdbtn6, &QPushButton::clicked, this, &PayMailWindow::mailClick);
    connect(Scmdbtn7, &QPushButton::clicked, this, &ui::StdForms::release);
    connect(allbtn, &QPushButton::clicked, this, &PayMailWindow::tickAll);
    connect(failedbtn, &QPushButton::clicked, this, &PayMailWindow::tickFailed);
    scriptbtn = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    scriptbtn->setObjectName(QStringLiteral("scriptbtn"));
    place(scriptbtn, 30.5, 84, 5, 2.2);
    scriptbtn->hide();
    // The flag is captured by value because the constructor's parameter is gone by the time the
    // button is clicked.
    connect(scriptbtn, &QPushButton::clicked, this,
            [allowances] { shell::adjustScript(allowances ? QStringLiteral("scr_mailsales2") : QStringLiteral("scr_mailsales")); });
}

// Fills the starting values after the base class has done its part. Both the date range and the
// month are set, whichever of them is visible.
void PayMailWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    scriptbtn->setVisible(shell::adjustMarker(run()));
    scriptbtn->setEnabled(allowed(7));
    const QDate today = run().workDate();
    const QDate first(today.year(), today.month(), 1);
    Pchoice_x1->xbeginno->setValue(first);
    // The last day is found by stepping a month on and a day back, which handles month length and
    // leap years: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
    Pchoice_x1->xendno->setValue(first.addMonths(1).addDays(-1));
    const int year = run().dateMode() == datetext::Mode::TaiwanEra ? today.year() - datetext::kEraOffset : today.year();
    // The year is padded to four digits in both eras: January 2024 gives "202401", and in the
    // Taiwan era, where it is year 113, "011301".
    Getkey3->setValue(QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0')));
    if (db::Database *db = database()) {
        // The upper bounds start at the highest employee and department code, so ranges left
        // untouched reach the last one. Without a database they keep what they had.
        for (auto [box, table] : {std::pair{Pchoice_w1, "SALES"}, std::pair{Pchoice_w2, "DEPT"}}) {
            const char *field = box == Pchoice_w1 ? "salesno" : "deptno";
            auto c = db->query(QStringLiteral("SELECT MAX(%1) AS m FROM %2").arg(QString::fromLatin1(field),
                                                                              db::Database::quote(QString::fromLatin1(table))));
            if (c && c->rowCount()) {
                c->first();
                box->xendno->setValue(c->value(0).toString().trimmed());
            }
        }
    }
}

// Collects both forms of the period, with byMonth telling which one counts. Dates are parsed in
// the same mode they are shown in; queryClick relies on an unusable one coming back invalid.
payroll::PaySelection PayMailWindow::selection() const
{
    payroll::PaySelection s;
    s.byMonth = m_byMonth;
    s.from = datetext::parse(Pchoice_x1->xbeginno->text(), run().dateMode());
    s.to = datetext::parse(Pchoice_x1->xendno->text(), run().dateMode());
    s.month = Getkey3->value();
    s.salesFrom = Pchoice_w1->xbeginno->text();
    s.salesTo = Pchoice_w1->xendno->text();
    s.deptFrom = Pchoice_w2->xbeginno->text();
    s.deptTo = Pchoice_w2->xendno->text();
    return s;
}

// Rebuilds the list from the cells, so the clerk's corrections and ticks are part of it.
// Department number and month have no column and stay empty in the result.
std::vector<PayMailRow> PayMailWindow::rows() const
{
    std::vector<PayMailRow> out;
    for (int i = 0; i < Xbrowse1->rowCount(); ++i) {
        auto text = [&](int c) { return Xbrowse1->item(i, c) ? Xbrowse1->item(i, c)->text() : QString(); };
        PayMailRow r;
        r.salesno = text(cSalesno).trimmed();
        r.salesname = text(cName);
        r.esalesname = text(cEname);
        r.deptname = text(cDept);
        r.email = text(cEmail).trimmed();
        r.send = Xbrowse1->item(i, cSend) && Xbrowse1->item(i, cSend)->checkState() == Qt::Checked;
        r.tradeno = text(cTradeno).trimmed();
        r.okmark = text(cState);
        // Dates come from the user data that setRows stored, not from the cell text, so no parsing
        // of the displayed era is needed.
        r.startdate = Xbrowse1->item(i, cStart) ? Xbrowse1->item(i, cStart)->data(Qt::UserRole).toDate() : QDate();
        r.tradedate = Xbrowse1->item(i, cTradedate) ? Xbrowse1->item(i, cTradedate)->data(Qt::UserRole).toDate() : QDate();
        out.push_back(std::move(r));
    }
    return out;
}

// Replaces the whole grid. Employee number, address and document number are the cells that can be
// typed into; the others only show what was read.
void PayMailWindow::setRows(const std::vector<PayMailRow> &rows)
{
    // Going through zero rows discards the old items with their ticks and states before the new
    // rows are made.
    Xbrowse1->setRowCount(0);
    Xbrowse1->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const PayMailRow &r = rows[size_t(i)];
        auto cell = [&](int c, const QString &text, bool editable) {
            auto *item = new QTableWidgetItem(text);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the item; the returned pointer is only for finishing
            // its setup.
            Xbrowse1->setItem(i, c, item);
            return item;
        };
        cell(cSalesno, r.salesno, true);
        cell(cName, r.salesname, false);
        cell(cEname, r.esalesname, false);
        cell(cDept, r.deptname, false);
        cell(cStart, dateText(r.startdate), false)->setData(Qt::UserRole, r.startdate);
        cell(cEmail, r.email, true);
        auto *send = cell(cSend, QString(), false);
        send->setFlags(send->flags() | Qt::ItemIsUserCheckable);
        send->setCheckState(r.send ? Qt::Checked : Qt::Unchecked);
        cell(cTradeno, r.tradeno, true);
        cell(cTradedate, dateText(r.tradedate), false)->setData(Qt::UserRole, r.tradedate);
        cell(cState, r.okmark, false);
    }
}

// Each path refuses bad input and read errors before touching the grid, so a failed query leaves
// the earlier rows standing. A query that finds nothing does clear them.
void PayMailWindow::queryClick()
{
    if (m_allowances) {
        db::Database *db = database();
        if (!db)
            return;
        if (const QString refusal = AllowanceMailRun::documentRefusal(*db, Fgetkey1->value()); !refusal.isEmpty()) {
            msgbox(refusal);
            return;
        }
        QString error;
        const auto found = AllowanceMailRun::query(*db, Fgetkey1->value(), Pchoice_w1->xbeginno->text(), Pchoice_w1->xendno->text(),
                                                   Pchoice_w2->xbeginno->text(), Pchoice_w2->xendno->text(), &error);
        if (!error.isEmpty()) {
            msgbox(QStringLiteral("W") + error);
            return;
        }
        // Remembered only once the read has succeeded, so it names the document the rows came from
        // even if the number box is edited later.
        m_queried = Fgetkey1->value().trimmed();
        setRows(found);
        if (found.empty())
            msgbox(QStringLiteral("W無此期間資料"));
        return;
    }
    const payroll::PaySelection s = selection();
    // Refused only when both ends are missing; a range with one valid date goes on to the query.
    if (!s.byMonth && !s.from.isValid() && !s.to.isValid()) {
        msgbox(QStringLiteral("S 發薪日期不可為空白"));
        return;
    }
    if (s.byMonth && s.month.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 發薪月份不可為空白"));
        return;
    }
    db::Database *db = database();
    if (!db)
        return;
    QString error;
    const std::vector<PayMailRow> found = queryPayMailRows(*db, s, &error);
    if (!error.isEmpty()) {
        msgbox(QStringLiteral("W") + error);
        return;
    }
    setRows(found);
    if (found.empty())
        msgbox(QStringLiteral("W無此期間資料"));
}

// Checks in order of cost: the inputs, the rows, the mail account, and only then the run that
// makes the files.
void PayMailWindow::mailClick()
{
    db::Database *db = database();
    if (!db)
        return;
    PayMailRequest req;
    req.selection.period = selection();
    req.selection.dropZero = Chkbox1->isChecked();
    req.subject = Getkey2->value();
    req.body = Textget1->value();
    const MailSettings mail = readMailSettings(run().installation());
    req.from = mail.account.user;
    // Used for both variants: it inherits the ordinary send and adds sendSlips, and the flag
    // decides below which is called.
    AllowanceMailRun run_(*db, PayMailSettings::fromFlags(), installationPasswords());
    std::vector<PayMailRow> list = rows();
    // A missing document number is reported only when subject and text are filled in; otherwise
    // prepare speaks first with its own message about those.
    if (m_allowances && req.subject.trimmed().isEmpty() == false && req.body.trimmed().isEmpty() == false
        && Fgetkey1->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 序號不可為空白"));
        return;
    }
    if (!run_.prepare(req, list))
        return;
    // Shows the list as prepare left it. Rows without employee, address or tick are gone from the
    // grid from here on, even if the account check then ends the run.
    setRows(list);
    std::unique_ptr<MailSender> sender = makeSender();
    // An account that cannot send stops the run before any payslip is made.
    if (const SmtpResult usable = sender->ready(); !usable.ok) {
        msgbox(u'W' + mailFailureCause(usable));
        return;
    }
    output::ReportDriver driver(output::defaultReportServices());
    // The progress line does not wait: the run goes on at once.
    auto progress = [](const QString &t) { msgbox(u'C' + t); };
    run_.pause = pause;
    // The allowance run gets the queried number, not the present text of the box, so slips match
    // the rows on screen.
    const PayMailOutcome o = m_allowances ? run_.sendSlips(req, m_queried, list, *sender, driver, progress)
                                          : run_.send(req, list, *sender, driver, progress);
    // Brings the states set by the run into the grid, where tickFailed looks for "X".
    setRows(list);
    if (o.stopped)
        msgbox(o.stopMessage);
    msgbox(PayMailRun::closingMessage(o, run_.folder()));
}

// The first row decides for the whole grid: with ticks on, off, off all go off; with off, on, on
// all go on.
void PayMailWindow::tickAll()
{
    if (Xbrowse1->rowCount() == 0)
        return;
    const bool first = Xbrowse1->item(0, cSend) && Xbrowse1->item(0, cSend)->checkState() == Qt::Checked;
    for (int i = 0; i < Xbrowse1->rowCount(); ++i)
        if (auto *it = Xbrowse1->item(i, cSend))
            it->setCheckState(first ? Qt::Unchecked : Qt::Checked);
}

// Ticks exactly the rows marked "X" and unticks the rest. The next mail run then takes up only the
// failed ones, since prepare drops unticked rows.
void PayMailWindow::tickFailed()
{
    for (int i = 0; i < Xbrowse1->rowCount(); ++i)
        if (auto *it = Xbrowse1->item(i, cSend))
            it->setCheckState(Xbrowse1->item(i, cState) && Xbrowse1->item(i, cState)->text() == u"X" ? Qt::Checked
                                                                                                     : Qt::Unchecked);
}

// Ties the two window names to the one class; the names match those the constructor gives its
// base. It has to run before either window is opened through the registry.
void registerPayMailWindow()
{
    ui::WindowRegistry::instance().registerWindow(
        QStringLiteral("mailsales"), [](const ui::OpenRequest &) -> ui::StdForms * { return new PayMailWindow; });
    ui::WindowRegistry::instance().registerWindow(
        QStringLiteral("mailsales2"), [](const ui::OpenRequest &) -> ui::StdForms * { return new PayMailWindow(true); });
}

} // namespace qevra::exchange
