/*
 * Runs the window that edits one month with its rest-day lines, and the query window, picker,
 * browse and adjust window around it. The boxes and the cursor buffers hold the same values, so
 * the code stores the boxes before a rule works on the cursors and loads or refreshes them
 * afterwards. Defaults are filled in as the focus moves, while the weekend fill and the steps of
 * the save are left to fillWeekends and prepareMonth.
 */
#include "attendance/holidaywindow.h"

#include "attendance/holidayrules.h"
#include "attendance/restcalendar.h"
#include "database/cursor.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qevra::attendance {

namespace {
// The picker, browse and query names here must match the names registerHolidayWindows registers,
// since the strings are the only link between them.
ui::MaintenanceSpec holidaySpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("holiday");
    s.titleZh = QStringLiteral("公休日期建立系統");
    s.titleEn = QStringLiteral("Rest days");
    s.records = {QStringLiteral("holiday_v"), QStringLiteral("hmonth"), {QStringLiteral("holitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("月份");
    s.keyPicker = QStringLiteral("seekhold");
    s.keyTable = QStringLiteral("HOLIDAY");
    s.keyOrder = QStringLiteral("holidayn");
    s.browseWindow = QStringLiteral("lookholdbrs");
    s.queryWindow = QStringLiteral("holdfmt");
    s.width = 83;
    return s;
}

QDate today() { return run().workDate(); }
QString currentMonth() { return datetext::monthKey(today(), run().dateMode()); }
bool isZero(const QString &text) { return Decimal::fromString(text.trimmed()).isZero(); }
} // namespace

HolidayWindow::HolidayWindow(QWidget *parent) : MaintenanceWindow(holidaySpec(), parent)
{
    // After the month box (1 to 31).
    monthday = addField(QStringLiteral("日曆天數"), QStringLiteral("monthday"), 5, 32, 22);
    hwkday = addField(QStringLiteral("本月應出勤天數"), QStringLiteral("hwkday"), 5, 55, 26);
    // The caption takes the wider of 14 cells and its own size hint, so a broad font does not cut
    // it off.
    hwkday->Label1->setFixedWidth(std::max(cellX(14), hwkday->Label1->sizeHint().width()));
    weekbtn = new ui::SCmdBtn(QStringLiteral("週休複製"), this);
    weekbtn->setObjectName(QStringLiteral("weekbtn"));
    weekbtn->setToolTip(QStringLiteral("按此鍵可將此月份固定的週休假日(星期六/星期日)代入"));
    place(weekbtn, 7.2, 1, 12, 1.8);
    addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
              {QStringLiteral("holdate"), QStringLiteral("公休日期")},
              {QStringLiteral("holdnote"), QStringLiteral("說        明")},
              {QStringLiteral("holdrem"), QStringLiteral("備        註")}},
             QStringLiteral("1111"), 9.5, 15.5);
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    connect(weekbtn, &QPushButton::clicked, this, &HolidayWindow::weekendFill);
    // The filters go in after monthday and hwkday exist, because eventFilter reads both boxes.
    fgetkey1->Text1->installEventFilter(this);
    monthday->Text1->installEventFilter(this);
    hwkday->Text1->installEventFilter(this);
}

void HolidayWindow::dataOpened()
{
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        db::Cursor *lines = records()->item(0);
        if (!entryAllowed() || !lines || lines->eof())
            return;
        // Columns count from 1 here, in the order given to addLines: 1 is line_no, 2 is holdate. A
        // line at position 2 gets number 3. The number matters beyond display, because
        // prepareMonth drops lines still numbered 0.
        if (column == 1 && Decimal::fromVariant(lines->value(u"line_no")).isZero()) {
            lines->setValue(u"line_no", lines->position() + 1);
            xbrowse1->refresh();
        } else if (column == 2 && !lines->value(u"holdate").toDate().isValid()) {
            lines->setValue(u"holdate", today());
            xbrowse1->refresh();
        }
        (void)row;
    });
}

// Fills in the month's length only while the box reads zero, so a number the user typed stays.
void HolidayWindow::defaultDays()
{
    if (isZero(monthday->value()))
        monthday->setValue(monthLength(fgetkey1->value().trimmed(), run().dateMode()));
}

// Fills defaults as the focus moves, and only while entry is allowed. Entering the month box in
// mode 1 puts in the current month when it is blank; leaving it, or entering monthday, sets the
// month's length. Entering hwkday while it is zero takes the days less the live lines: 31 days
// with 9 lines give 22. The event still goes on to the base class, so normal focus handling is
// kept.
bool HolidayWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (entryAllowed() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == fgetkey1->Text1 && in && pcondflag() == 1 && fgetkey1->value().trimmed().isEmpty())
            fgetkey1->setValue(currentMonth());
        else if (watched == fgetkey1->Text1 && !in)
            defaultDays();
        else if (watched == monthday->Text1 && in)
            defaultDays();
        else if (watched == hwkday->Text1 && in && isZero(hwkday->value()) && records()->item(0))
            hwkday->setValue(Decimal::fromString(monthday->value().trimmed()).toLongLong()
                             - restDayCount(*records()->item(0)));
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

void HolidayWindow::weekendFill()
{
    db::Cursor *month = records() ? records()->main() : nullptr;
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    if (!entryAllowed() || !month || !lines)
        return;
    // Stored first, so that what was typed in the boxes is in the row before the refresh below
    // reads the row again.
    binder()->store();
    // The fill takes its month from the row, not from the box, so the key is copied over
    // explicitly.
    month->setValue(u"hmonth", fgetkey1->value());
    fillWeekends(*month, *lines, run().dateMode());
    refresh();
}

// The month box gets the focus at add, empty: this month.
void HolidayWindow::afterAdd()
{
    // A key already in the row is kept.
    if (db::Cursor *month = records()->main(); month && month->text(u"hmonth").trimmed().isEmpty())
        month->setValue(u"hmonth", currentMonth());
}

void HolidayWindow::prepareSave()
{
    db::Cursor *month = records()->main();
    db::Cursor *lines = records()->item(0);
    if (!month || !lines)
        return;
    prepareMonth(*month, *lines, run().dateMode());
    // prepareMonth changes the cursor, not the widgets; loading brings the computed days into the
    // boxes.
    binder()->load();
}

// ------------------------------------------------------------------ holdfmt

namespace {

class HoldfmtWindow : public ui::QueryWindow {
public:
    HoldfmtWindow() : QueryWindow(QStringLiteral("holdfmt"), 6)
    {
        setWindowTitle(QStringLiteral("公休日期設定查詢視窗"));
        pgetkey.clear();
        ppointer.clear();
        presultvar = QStringLiteral("cHmonth");
        auto *lay = new QVBoxLayout(this);
        month = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("月份"), QStringLiteral("seekhold"),
                              QStringLiteral("HOLIDAY"), QStringLiteral("hmonth"), QStringLiteral("holidayn"));
        lay->addWidget(month);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(okbtn);
        buttons->addWidget(cancelbtn);
        lay->addLayout(buttons);
        month->Text1->installEventFilter(this);
        // At most six characters of the box count as the key.
        typedKey = [this] { return month->value().trimmed().left(6); };
        // A blank month: the month chosen last.
        criteria = [] {
            const QString last = run().value(u"cHmonth").toString().trimmed();
            return last.isEmpty() ? QStringLiteral("NOSHOW") : last;
        };
    }
    ui::FGetKey *month;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The box is filled as soon as it gets the focus, so the blank case of criteria arises
        // when the user empties it again.
        if (watched == month->Text1 && event->type() == QEvent::FocusIn && month->value().trimmed().isEmpty())
            month->setValue(currentMonth());
        return QueryWindow::eventFilter(watched, event);
    }
};

ui::SelectionSpec seekholdSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekhold");
    s.captionZh = QStringLiteral("公休日期資料選擇視窗");
    s.captionEn = QStringLiteral("Choose a month");
    s.view = QStringLiteral("HOLIDAY_SV");
    s.columns = {{QStringLiteral("hmonth"), QStringLiteral("月    份")},
                 {QStringLiteral("monthday"), QStringLiteral("日曆天數")},
                 {QStringLiteral("hwkday"), QStringLiteral("應出勤天數")}};
    s.width = 44;
    return s;
}

} // namespace

// Makes the windows known by name. The sorted browse is given the same run variable cHmonth that
// holdfmt uses, so a month picked in the browse is also what a blank query in holdfmt falls back
// on.
void registerHolidayWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("holiday"), [](const ui::OpenRequest &) { return new HolidayWindow; });
    ui::registerInCallerSession(QStringLiteral("holdfmt"), [] { return new HoldfmtWindow; });
    ui::registerPicker(seekholdSpec());
    ui::registerSortedBrowse(QStringLiteral("lookholdbrs"), QStringLiteral("holiday_v"),
                             {{QStringLiteral("hmonth"), QStringLiteral("月份")},
                              {QStringLiteral("monthday"), QStringLiteral("日曆天數")},
                              {QStringLiteral("hwkday"), QStringLiteral("本月應出勤天數")}},
                             {0}, QStringLiteral("cHmonth"), QStringLiteral("公休日期資料瀏覽"));
    ui::AdjustSpec screens;
    screens.name = QStringLiteral("scr_holiday");
    screens.screens = 2;
    ui::registerAdjust(screens);
}

} // namespace qevra::attendance
