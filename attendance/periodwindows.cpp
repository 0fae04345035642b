/*
 * Runs the eight period reports from a single window class, with the report kind deciding the
 * inputs, the layout and the row builder. The constructor lays out the inputs and hands `build` to
 * the base window; `openDataEnvironment` then fills the date ranges from the data. When a report
 * is asked for, `build` turns the selection into a `PeriodSelection`, gathers the named values the
 * layout uses, reads the rows and returns a plan. `settleValues` stands between the read and the
 * plan: it publishes the values and reports a failed read. The registration functions at the end
 * make each window, and its layout adjustment, reachable by name.
 */
#include "attendance/periodwindows.h"

#include "attendance/absencerates.h"
#include "attendance/attendancerecord.h"
#include "attendance/periodlists.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QPointer>
#include <algorithm>

// The built-in layouts of the period lists.
static void initPeriodResources() { Q_INIT_RESOURCE(attendancereports); }

namespace qevra::attendance {

namespace {

// The texts are UTF-8 literals that live as long as the program, so a `Spec` can be copied freely;
// `u8` turns them into QString where they are used. `name` is also the key the window is
// registered under.
struct Spec {
    const char *name;
    const char *caption;
    const char *layout;
    const char *adjustCaption;
};

// There is no default branch: a kind without a case falls through to null pointers, which `u8`
// turns into empty strings. A new kind therefore needs its row here and its place in the loop of
// `registerPeriodWindows`.
Spec specOf(PeriodList kind)
{
    switch (kind) {
    case PeriodList::Dayoff: return {"pdayoff", "期間請假明細列印", "rpdayoff", "期間請假明細表調整劃面"};
    case PeriodList::Overtime: return {"pdot", "期間加班明細列印", "rpdot", "調整處理視窗"};
    case PeriodList::OvertimePay: return {"pdotp", "期間加班費表", "rpdotp", "調整處理視窗"};
    case PeriodList::RestDays: return {"pdhold", "公休日期明細表列印", "rpdhold", "公休日期明細表調整劃面"};
    case PeriodList::Detail: return {"pdayoffi", "期間出勤明細表", "rpdayoffi", "調整處理視窗"};
    case PeriodList::LeaveTotals: return {"ptdyof1", "期間休假合計列印", "rptdyof1", "調整處理視窗"};
    case PeriodList::Record: return {"pdwkday", "期間考勤記錄列印", "rpdwkday", "調整處理視窗"};
    case PeriodList::Rates: return {"ptwkdr", "出缺勤率分析列印", "rptwkdr", "調整處理視窗"};
    }
    return {};
}

QString u8(const char *s) { return QString::fromUtf8(s); }

// The accumulation year and the attendance record both take their date from here, so they agree on
// what today is.
QDate today()
{
    return qevra::run().workDate();
}

// The name of the salary item whose code is the setting; blank when none.
QString itemName(db::Database &db, const QString &code)
{
    // A blank setting or a database without the SITEM table gives a blank name without running the
    // query.
    if (code.trimmed().isEmpty() || !db.tableDef(u"SITEM"))
        return {};
    const auto rows = db.query(QStringLiteral("SELECT itemname FROM \"SITEM\" WHERE sitemno = ?"),
                               {cp950::trimRight(code)});
    // A failed query and an unknown code look the same to the caller: both give a blank name, and
    // the report goes on.
    return rows && rows->rowCount() ? rows->value(0).toString().trimmed() : QString();
}

} // namespace

// The base class is initialised before `m_ownDriver`, so it takes the bare pointer while `driver`
// still holds the object. The move afterwards changes the owner but not the address, which keeps
// the pointer valid.
PeriodListWindow::PeriodListWindow(PeriodList kind, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(u8(specOf(kind).name), u8(specOf(kind).caption), driver.get(), parent), m_kind(kind),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The order of these texts is tied to `PeriodOrder`: an option is read as its position counted
    // from 1, and `build` casts that number to the enum. The second text gives 2,
    // `PeriodOrder::Employee`. Reordering the list without the enum would sort by the wrong field.
    const QStringList orders{QStringLiteral("依日期"), QStringLiteral("依員工"), QStringLiteral("依部門")};
    const auto sales = ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"));
    const auto dept = ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                            QStringLiteral("deptno"), QStringLiteral("seekdept"));
    switch (kind) {
    case PeriodList::Dayoff:
    case PeriodList::Overtime:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("出勤期間 從")), sales, dept,
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"), orders)});
        break;
    case PeriodList::OvertimePay:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")), sales, dept,
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"), orders)});
        break;
    case PeriodList::RestDays:
        // `build` reads the two ends of this range as "month_from" and "month_to", so the input's
        // name has to stay in step with those keys.
        addInputs({ReportInput::keyRange(QStringLiteral("month"), QStringLiteral("查詢月份 從"), QStringLiteral("HOLIDAY"),
                                         QStringLiteral("hmonth"), QStringLiteral("seekhold"), 6)});
        break;
    case PeriodList::Detail:
        // The names given here are the keys by which `build` and `chooseLayout` ask the selection
        // for its answers. In the format option the second text counts as 2, which both of them
        // take as the notes layout.
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("出勤期間 從")), sales, dept,
                   ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"), orders),
                   ReportInput::option(QStringLiteral("format"), QStringLiteral("報表格式"),
                                       {QStringLiteral("出勤"), QStringLiteral("註記")}),
                   ReportInput::check(QStringLiteral("nozero"), QStringLiteral("排除為0的資料")),
                   ReportInput::check(QStringLiteral("noleft"), QStringLiteral("排除離職")),
                   ReportInput::check(QStringLiteral("ytd"), QStringLiteral("列印年度累計")),
                   ReportInput::dateRange(QStringLiteral("acc"), QStringLiteral("累計期間 從"))});
        if (auto *box = qobject_cast<QCheckBox *>(input(QStringLiteral("ytd"))))
            connect(box, &QCheckBox::toggled, this, [this](bool on) { showAccumulation(on); });
        // `toggled` fires on a change and not for the initial state, so the accumulation range is
        // hidden by hand once.
        showAccumulation(false);
        break;
    case PeriodList::LeaveTotals:
        // Two date ranges with the same caption stand in for one: the type option decides which of
        // them is visible, and `build` reads the matching one. Their separate names keep the
        // attendance dates and the pay dates apart when the user switches back and forth.
        addInputs({ReportInput::option(QStringLiteral("dtype"), QStringLiteral("期間類別"),
                                       {QStringLiteral("實際出勤日"), QStringLiteral("薪資計算日")}),
                   ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
                   ReportInput::dateRange(QStringLiteral("payperiod"), QStringLiteral("查詢期間 從")), sales, dept});
        if (auto *type = qobject_cast<ui::OpKey *>(input(QStringLiteral("dtype"))))
            connect(type, &ui::OpKey::valueChanged, this, [this](int v) {
                showInput(QStringLiteral("period"), v != 2);
                showInput(QStringLiteral("payperiod"), v == 2);
            });
        // Matches the first type, attendance date, until `valueChanged` reports another choice.
        showInput(QStringLiteral("payperiod"), false);
        break;
    case PeriodList::Record:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("出勤期間 從")), dept, sales,
                   ReportInput::check(QStringLiteral("subtotal"), QStringLiteral("部門小計"))});
        break;
    case PeriodList::Rates:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("出勤期間 從")), dept, sales});
        break;
    }
    const QString layout = u8(specOf(kind).layout);
    if (kind == PeriodList::Detail)
        chooseLayout = [](const output::ReportSelection &s) {
            // The suffixes add up, notes first: format 2 with the year to date checked gives
            // "rpdayoffi2y", format 1 with it checked gives "rpdayoffiy", and neither gives plain
            // "rpdayoffi". A layout has to exist under each of the four names.
            const bool notes = s.option(QStringLiteral("format")) == 2, ytd = s.checked(QStringLiteral("ytd"));
            return QStringLiteral("rpdayoffi") + (notes ? QStringLiteral("2") : QString())
                   + (ytd ? QStringLiteral("y") : QString());
        };
    else if (kind == PeriodList::Record)
        chooseLayout = [](const output::ReportSelection &s) {
            return s.checked(QStringLiteral("subtotal")) ? QStringLiteral("rpdwkday1") : QStringLiteral("rpdwkday");
        };
    else
        chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    // The builder runs later, on a request for the report, and reaches back into this window
    // through `this`.
    setBuilder([this](const output::ReportSelection &s) { return build(s); });
}

PeriodListWindow::~PeriodListWindow() = default;

void PeriodListWindow::Load() { qevra::run().Init(2); }

void PeriodListWindow::showAccumulation(bool shown) { showInput(QStringLiteral("acc"), shown); }

// Hides or shows the whole grid row of an input, so that its caption goes with it. Anything else
// placed in the same row would vanish too.
void PeriodListWindow::showInput(const QString &name, bool shown)
{
    QWidget *range = input(name);
    if (!range)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    const int at = inputGrid()->indexOf(range);
    // `indexOf` gives -1 for a widget that is not directly in this grid; there is no row to work
    // on then, so the widget alone is switched.
    if (at < 0) {
        range->setVisible(shown);
        return;
    }
    inputGrid()->getItemPosition(at, &row, &column, &rows, &columns);
    // `itemAtPosition` returns null for an empty cell, and an item may hold a layout or a spacer
    // instead of a widget, hence the two tests.
    for (int c = 0; c < inputGrid()->columnCount(); ++c)
        if (QLayoutItem *item = inputGrid()->itemAtPosition(row, c); item && item->widget())
            item->widget()->setVisible(shown);
}

// Sets the opening values of the ranges, after the base class has done its own part so that these
// values are the ones that stay. The rest day list is asked by month and has no date range to
// fill, so it leaves at once.
void PeriodListWindow::openDataEnvironment()
{
    ReportWindow::openDataEnvironment();
    if (m_kind == PeriodList::RestDays)
        return;
    const datetext::Mode mode = qevra::run().dateMode();
    // An input is looked up by name and the cast of a missing one gives null, so this block
    // applies just to the kind that has the range. A run date in March gives 1 January to 31
    // December of the same year.
    if (auto *acc = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("acc")))) {
        // The calendar year of the run's date, not filled from a table.
        const int year = today().year();
        acc->xbeginno->setText(datetext::format(QDate(year, 1, 1), mode));
        acc->xendno->setText(datetext::format(QDate(year, 12, 31), mode));
    }
    // The period opens on the earliest and the latest date held; none leaves it blank.
    auto *period = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("period")));
    ui::KeyLookup *data = keyLookup();
    if (!period || !data)
        return;
    // The dates come from the table whose records the report lists: PAY for the overtime pay,
    // WKDITEM for the others. They span the whole table, not the chosen employees or departments.
    const QString table = m_kind == PeriodList::OvertimePay ? QStringLiteral("PAY") : QStringLiteral("WKDITEM");
    auto text = [&](bool max) {
        // An empty result converts to an invalid date, which `text` turns into a blank field.
        const QDate d = data->extreme(table, QStringLiteral("tradedate"), max).toDate();
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(false));
    period->xendno->setText(text(true));
    // Found in the leave totals window alone. It is filled on opening although it is still hidden,
    // so the dates are there as soon as the user picks the pay date type.
    if (auto *pay = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("payperiod")))) {
        const QDate lo = data->extreme(QStringLiteral("PAY"), QStringLiteral("tradedate"), false).toDate();
        const QDate hi = data->extreme(QStringLiteral("PAY"), QStringLiteral("tradedate"), true).toDate();
        pay->xbeginno->setText(lo.isValid() ? datetext::format(lo, mode) : QString());
        pay->xendno->setText(hi.isValid() ? datetext::format(hi, mode) : QString());
    }
    // The leave totals start the department range without a lower bound.
    if (m_kind == PeriodList::LeaveTotals)
        if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
            dept->xbeginno->setText(QString());
}

// Reads the rows for one selection and wraps them in a plan. A kind fills either `rows`, a work
// table in memory, or `spooled`, and the end of the method has to know which of the two to look
// at. The values are gathered before the read but published after it.
output::ReportPlan PeriodListWindow::build(const output::ReportSelection &s)
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    db::Database &db = data->database();
    QVariantHash values;
    PeriodSelection sel;
    std::optional<db::Cursor> rows;
    std::shared_ptr<SpooledRows> spooled;   // the reports that spool their rows
    // This kind has its own selection, so `sel` stays untouched and the employee, department and
    // date values are not set.
    if (m_kind == PeriodList::RestDays) {
        const QString from = s.text(QStringLiteral("month_from")), to = s.text(QStringLiteral("month_to"));
        values.insert(QStringLiteral("lcBhmonth"), from);
        values.insert(QStringLiteral("lcEhmonth"), to);
        rows = restDayRows(db, from, to);
    } else {
        s.period(sel.from, sel.to);
        s.range(QStringLiteral("sales"), sel.salesFrom, sel.salesTo);
        s.range(QStringLiteral("dept"), sel.deptFrom, sel.deptTo);
        // The clamp keeps the cast inside the enum whatever the option returns, which matters for
        // the kinds that have no order input: 0 becomes 1, order by date.
        sel.order = PeriodOrder(std::clamp(s.option(QStringLiteral("order")), 1, 3));
        values.insert(QStringLiteral("lcBdayno"), sel.from);
        values.insert(QStringLiteral("lcEdayno"), sel.to);
        values.insert(QStringLiteral("lcBsalesno"), sel.salesFrom);
        values.insert(QStringLiteral("lcEsalesno"), sel.salesTo);
        values.insert(QStringLiteral("lcBdeptno"), sel.deptFrom);
        values.insert(QStringLiteral("lcEdeptno"), sel.deptTo);
        switch (m_kind) {
        case PeriodList::Dayoff:
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            values.insert(QStringLiteral("cHeader1"), otherHeading(getmark(275, 6), QStringLiteral("其他1(天)")));
            values.insert(QStringLiteral("cHeader2"), otherHeading(getmark(281, 6), QStringLiteral("其他2(天)")));
            values.insert(QStringLiteral("cLatern"), itemName(db, getmark(314, 3)));
            values.insert(QStringLiteral("cEarlyn"), itemName(db, getmark(317, 3)));
            rows = dayoffRows(db, sel);
            break;
        case PeriodList::Overtime:
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            values.insert(QStringLiteral("cQtydec"), getmark(264, 1));
            values.insert(QStringLiteral("cPridec"), getmark(265, 1));
            values.insert(QStringLiteral("cAmodec"), getmark(266, 1));
            rows = overtimeRows(db, sel);
            break;
        case PeriodList::OvertimePay: {
            // The position of a code is its overtime class. With the codes A01, A02, A03 and A04,
            // a line whose item starts with A03 is class 3, and the same code is printed as
            // "cOt3". Swapping two entries would move amounts between classes.
            const QStringList codes{getmark(302, 3), getmark(305, 3), getmark(308, 3), getmark(311, 3)};
            for (int k = 0; k < 4; ++k)
                values.insert(QStringLiteral("cOt%1").arg(k + 1), codes[k]);
            rows = overtimePayRows(db, sel, codes);
            break;
        }
        case PeriodList::Detail: {
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            values.insert(QStringLiteral("cHeader1"), otherHeading(getmark(275, 6), QStringLiteral("其他1(天)")));
            values.insert(QStringLiteral("cHeader2"), otherHeading(getmark(281, 6), QStringLiteral("其他2(天)")));
            values.insert(QStringLiteral("cLatern"), itemName(db, getmark(314, 3)));
            values.insert(QStringLiteral("cEarlyn"), itemName(db, getmark(317, 3)));
            values.insert(QStringLiteral("cRemdec"), getNmark(u"3", 3, 1));
            DetailOptions o;
            // Has to read the same option as `chooseLayout`; otherwise the rows would be built for
            // one layout and printed with the other.
            o.notes = s.option(QStringLiteral("format")) == 2;
            o.excludeZero = s.checked(QStringLiteral("nozero"));
            o.excludeLeavers = s.checked(QStringLiteral("noleft"));
            o.yearToDate = s.checked(QStringLiteral("ytd"));
            o.ytdFrom = s.date(QStringLiteral("acc_from"));
            o.ytdTo = s.date(QStringLiteral("acc_to"));
            // Set whether or not the year to date is checked; `yearToDate` is what tells the
            // builder to accumulate.
            values.insert(QStringLiteral("lcBdayno2"), o.ytdFrom);
            values.insert(QStringLiteral("lcEdayno2"), o.ytdTo);
            spooled = detailRows(db, sel, o);
            break;
        }
        case PeriodList::LeaveTotals: {
            const bool byPay = s.option(QStringLiteral("dtype")) == 2;
            if (byPay) {
                // The pay range replaces the attendance range taken above. Inserting under an
                // existing key overwrites it, so the dates handed to the layout are those the rows
                // were chosen by.
                sel.from = s.date(QStringLiteral("payperiod_from"));
                sel.to = s.date(QStringLiteral("payperiod_to"));
                values.insert(QStringLiteral("lcBdayno"), sel.from);
                values.insert(QStringLiteral("lcEdayno"), sel.to);
            }
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            values.insert(QStringLiteral("cHeader1"), otherHeading(getmark(275, 6), QStringLiteral("其他1(天)")));
            values.insert(QStringLiteral("cHeader2"), otherHeading(getmark(281, 6), QStringLiteral("其他2(天)")));
            values.insert(QStringLiteral("lnDtype"), byPay ? 2 : 1);
            spooled = leaveTotalRows(db, sel, byPay);
            break;
        }
        case PeriodList::Record: {
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            // The headings differ from those of the other lists: `otherHeading` is not used, so no
            // "(天)" is added, and only the first has a fallback. A blank second name stays blank.
            const QString other1 = getmark(275, 6).trimmed();
            values.insert(QStringLiteral("cHeader1"), other1.isEmpty() ? QStringLiteral("其他") : other1);
            values.insert(QStringLiteral("cHeader2"), getmark(281, 6));
            values.insert(QStringLiteral("cLatern"), itemName(db, getmark(314, 3)));
            values.insert(QStringLiteral("cEarlyn"), itemName(db, getmark(317, 3)));
            values.insert(QStringLiteral("cSdayn"), itemName(db, getmark(320, 3)));
            values.insert(QStringLiteral("cEdayn"), itemName(db, getmark(323, 3)));
            values.insert(QStringLiteral("cSpdayn"), itemName(db, getmark(338, 3)));
            spooled = attendanceRecordRows(db, sel, FullAttendance::fromFlags(), today(), getmark(289, 1) == u"1");
            // An empty record ends here with a message instead of an empty report. `ok()` is
            // tested first so that a spool that failed goes on to the error handling below rather
            // than passing for an empty one. Returning here skips `settleValues`, so the public
            // values and `m_lastValues` keep what the previous run left.
            if (spooled && spooled->ok() && spooled->rowCount() == 0)
                return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
            break;
        }
        case PeriodList::Rates: {
            values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
            // Trimmed before the test, so a name made of blanks also gets the numbered fallback.
            const QString other1 = getmark(275, 6).trimmed(), other2 = getmark(281, 6).trimmed();
            values.insert(QStringLiteral("cHeader1"), other1.isEmpty() ? QStringLiteral("其他1") : other1);
            values.insert(QStringLiteral("cHeader2"), other2.isEmpty() ? QStringLiteral("其他2") : other2);
            values.insert(QStringLiteral("cSdayn"), itemName(db, getmark(320, 3)));
            values.insert(QStringLiteral("cEdayn"), itemName(db, getmark(323, 3)));
            values.insert(QStringLiteral("cDdayn"), itemName(db, getmark(326, 3)));
            values.insert(QStringLiteral("cMadayn"), itemName(db, getmark(341, 3)));
            values.insert(QStringLiteral("cPdayn"), itemName(db, getmark(344, 3)));
            values.insert(QStringLiteral("cDothern"), absenceHeading());
            spooled = absenceRateRows(db, sel, RateSettings::fromFlags());
            if (spooled && spooled->ok() && spooled->rowCount() == 0)
                return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("SNo such data"));
            break;
        }
        // Not reached, as this kind took the other branch above; the case keeps the switch
        // complete over the enum.
        case PeriodList::RestDays: break;
        }
    }
    // Decided by kind and not by whether `spooled` is set, because a null spool is itself the sign
    // of a failed read. Testing the pointer would send that failure to the `rows` branch. A new
    // kind that spools has to be added here.
    const bool spools = m_kind == PeriodList::Detail || m_kind == PeriodList::LeaveTotals || m_kind == PeriodList::Record
        || m_kind == PeriodList::Rates;
    // The spool exists but could not be written, so the text comes from the spool and not from the
    // database. This returns before the values are published.
    if (spooled && !spooled->ok()) {
        ui::reportReadFailure(spooled->error());
        return output::ReportPlan::none({}, {});
    }
    // For a spooling kind a null pointer means the read failed, for the others an empty optional
    // does. Past this line the one that applies is known to be set, which is what lets `rows` be
    // dereferenced below.
    if (!settleValues(values, m_lastValues, spools ? spooled != nullptr : rows.has_value(), db))
        return output::ReportPlan::none({}, {});
    const QString layout = chooseLayout ? chooseLayout(s) : u8(specOf(m_kind).layout);
    // No message of its own: an empty selection hands an empty work table over.
    if (spools) {
        output::ReportRun run;
        run.layout = layout;
        run.source = std::move(spooled);
        run.values = values;
        return output::ReportPlan::of({std::move(run)});
    }
    // The builders may leave the cursor anywhere, so it is put on the first row before the table
    // is moved into the run.
    rows->first();
    return output::ReportPlan::of({runOverTable(std::move(*rows), layout, values)});
}

// Publishes the values, keeps a copy of them in `kept` and passes `read` back as its result. A
// failed read still publishes and keeps them; it merely adds the error report. `values` is changed
// in place, so the caller hands the completed set to its report.
bool settleValues(QVariantHash &values, QVariantHash &kept, bool read, const db::Database &db)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        qevra::run().setPublic(it.key(), it.value());
    // Added after the loop, so it reaches the layout and the kept copy but does not become a
    // public value.
    values.insert(QStringLiteral("nTotpage"), -1);
    kept = values;
    if (!read)
        ui::reportReadFailure(db.lastError());
    return read;
}

// Registers a window under `name` and the adjustment of its layout beside it. The factory runs
// once for each opening and makes a new driver every time, so two open windows do not share one;
// `make` takes over its ownership.
void registerListWindow(const QString &name, const QString &layout, const QString &caption,
                        std::function<ui::StdForms *(std::unique_ptr<output::ReportDriver>)> make)
{
    ui::WindowRegistry::instance().registerWindow(name, [make = std::move(make)](const ui::OpenRequest &) {
        return make(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    ui::AdjustSpec s;
    // The three names derive from the window's: "pdayoff" gives the adjustment "scr_pdayoff" and
    // the script "Scr_pdayoff", while `report` keeps the plain name that ties it to its window.
    s.name = QStringLiteral("scr_") + name;
    s.title = caption;
    s.script = QStringLiteral("Scr_") + name;
    s.report = name;
    s.layout = layout;
    s.reportFromOpener = true;
    ui::registerAdjust(std::move(s));
}

void registerPeriodWindows()
{
    // Has to come before a built-in layout is loaded: when the code is linked from a static
    // library, Qt's resources are not registered by themselves. The macro may not be used inside a
    // namespace, which is why it sits in a function at file level.
    initPeriodResources();
    for (PeriodList kind : {PeriodList::Dayoff, PeriodList::Overtime, PeriodList::OvertimePay, PeriodList::RestDays,
                            PeriodList::Detail, PeriodList::LeaveTotals, PeriodList::Record,
                            PeriodList::Rates}) {
        const Spec spec = specOf(kind);
        // `kind` is captured by value because the factory outlives the loop. The layout registered
        // is the basic one of the kind, even where `chooseLayout` can later pick a variant such as
        // "rpdwkday1".
        registerListWindow(u8(spec.name), u8(spec.layout), u8(spec.adjustCaption), [kind](auto driver) {
            return new PeriodListWindow(kind, std::move(driver));
        });
    }
}

} // namespace qevra::attendance
