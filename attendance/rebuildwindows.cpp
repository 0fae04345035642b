/*
 * Two windows that choose a date span and a kind of count for the attendance counters. Both offer
 * the first and last dated day in WKDITEM as the starting span and build their date and option
 * fields through the same helpers. SaltwkdWindow adds an employee range and runs rebuildCounters
 * itself when OK is clicked. GetsawkWindow changes no counters: it leaves its answer in pkeyvalue
 * for whoever opened it. Both are opened by name, so registerRebuildWindows has to run first.
 */
#include "attendance/rebuildwindows.h"

#include "attendance/counterrebuild.h"
#include "attendance/formparts.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/plaindialog.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::attendance {

// Yields a pair of invalid dates when there is nothing to measure. MIN and MAX over no rows still
// return one row, of nulls, so an empty table normally passes the row count test and gets its
// invalid dates from the conversion below.
std::pair<QDate, QDate> dayLinePeriod(db::Database &db)
{
    // Blank dates are filtered out because an empty string sorts before any digits and would
    // otherwise become the minimum.
    const auto c = db.query(QStringLiteral("SELECT MIN(tradedate) AS a, MAX(tradedate) AS b FROM %1 WHERE tradedate <> ''")
                                .arg(db::Database::quote(QStringLiteral("WKDITEM"))));
    if (!c || c->rowCount() == 0)
        return {};
    // The column may arrive as a date or as text. Text "20240315" becomes 15 March 2024; a null
    // turns into an empty string, which fails to parse and gives an invalid date.
    auto date = [](const QVariant &v) {
        if (v.metaType() == QMetaType::fromType<QDate>())
            return v.toDate();
        return QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyyMMdd"));
    };
    return {date(c->value(0)), date(c->value(1))};
}

namespace {
ui::STextBox *dateBox(QWidget *parent, const char *name)
{
    auto *b = new ui::STextBox(parent);
    b->setObjectName(QLatin1String(name));
    b->props.penablecalendar = true;
    return b;
}

QDate readDate(const ui::STextBox *box) { return datetext::parse(box->text().trimmed(), run().dateMode()); }

// Value 1 is 歸零, the starting choice; value 2 is 累計, which SaltwkdWindow::okClick passes on as
// rebuild = true.
ui::OpKey *kindOptions(QWidget *parent)
{
    auto *o = new ui::OpKey(parent);
    o->setObjectName(QStringLiteral("opkey1"));
    o->option(1)->setText(QStringLiteral("歸零"));
    o->option(2)->setText(QStringLiteral("累計"));
    o->option(2)->show();
    o->setValue(1);
    return o;
}

// The period's two dates and the kind of count, on grid rows row and row + 1.
void periodAndKind(QWidget *form, QGridLayout *grid, int row, ui::STextBox *&from, ui::STextBox *&to, ui::OpKey *&kind)
{
    // The three pointers are the calling window's own members, filled in here, so nothing may use
    // them before this call.
    from = dateBox(form, "xbegindate");
    to = dateBox(form, "xenddate");
    grid->addWidget(new ui::SLabel(QStringLiteral("出勤期間 從"), form), row, 0, Qt::AlignRight);
    grid->addWidget(from, row, 1);
    grid->addWidget(new ui::SLabel(QStringLiteral("至"), form), row, 2);
    grid->addWidget(to, row, 3);
    grid->addWidget(new ui::SLabel(QStringLiteral("計算類別"), form), row + 1, 0, Qt::AlignRight);
    kind = kindOptions(form);
    grid->addWidget(kind, row + 1, 1, 1, 3);
}
} // namespace

// ------------------------------------------------------------------ saltwkd

SaltwkdWindow::SaltwkdWindow(QWidget *parent) : EmployeeRangeRun(QStringLiteral("saltwkd"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("出勤累計計算處理"), QStringLiteral("Attendance counters")));
    auto *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    employeeRangeBoxes(this, grid, 0, xbeginno, xendno);
    periodAndKind(this, grid, 1, xbegindate, xenddate, opkey1);
    chkbox1 = new ui::ChkBox(this);
    chkbox1->setObjectName(QStringLiteral("chkbox1"));
    chkbox1->setText(QStringLiteral("更新目前未休特休天數"));
    // Row 3 is the first free one: the employee range starts at row 0, and the period and kind,
    // placed from row 1, take rows 1 and 2.
    grid->addWidget(chkbox1, 3, 1, 1, 3);
    lay->addLayout(okButtons(this, okbtn, closebtn, ButtonQuit));
    connect(okbtn, &QPushButton::clicked, this, &SaltwkdWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void SaltwkdWindow::openDataEnvironment()
{
    if (!openRange())
        return;
    const auto [first, last] = dayLinePeriod(session()->database());
    xbegindate->setValue(first);
    xenddate->setValue(last);
}

// Pending field checks run before any box is read; if one fails, or there is no session, nothing
// is rebuilt and the window stays open.
void SaltwkdWindow::okClick()
{
    if (!session() || !ui::KeyLine::runPendingChecks(this))
        return;
    CounterRebuild r;
    r.fromEmployee = xbeginno->text();
    r.toEmployee = xendno->text();
    r.from = readDate(xbegindate);
    r.to = readDate(xenddate);
    r.rebuild = opkey1->value() == 2;
    r.updateDue = chkbox1->isChecked();
    r.dueFromEmployee = get2mark(321, 1) == u"1";
    // Overflow is the sole outcome that keeps the window, so a value added to RebuildOutcome would
    // close it unless it is tested here too.
    const RebuildOutcome out = rebuildCounters(session()->database(), r);
    // A refused rebuild (a total too wide) keeps the window for another try.
    if (out != RebuildOutcome::Overflow)
        release();
}

// ------------------------------------------------------------------ getsawk

GetsawkWindow::GetsawkWindow(QWidget *parent) : StdForms(QStringLiteral("getsawk"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("出勤累計重新計算視窗"), QStringLiteral("Recalculate attendance counters")));
    // Starts as the same single space that cancel sets, so the answer reads as cancelled until OK
    // replaces it.
    pkeyvalue = QStringLiteral(" ");
    auto *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    periodAndKind(this, grid, 0, xbegindate, xenddate, opkey1);
    lay->addLayout(okButtons(this, okbtn, cancelbtn, ButtonCancel));
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // The answer is built before release(), while the boxes can still be read. It gets the
        // same date mode that readDate parsed with.
        pkeyvalue = getsawkResult(opkey1->value(), readDate(xbegindate), readDate(xenddate), run().dateMode());
        release();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = QStringLiteral(" ");
        release();
    });
}

// Without a session the date boxes are simply not filled.
void GetsawkWindow::initWindowSet(const OpenArgs &)
{
    setPcondflag(3);
    if (session()) {
        const auto [first, last] = dayLinePeriod(session()->database());
        xbegindate->setValue(first);
        xenddate->setValue(last);
    }
}

void registerRebuildWindows()
{
    // Each factory makes a new window per opening, so no entries carry over from an earlier one.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("saltwkd"), [](const ui::OpenRequest &) { return new SaltwkdWindow; });
    ui::registerInCallerSession(QStringLiteral("getsawk"), [] { return new GetsawkWindow; });
}

} // namespace qevra::attendance
