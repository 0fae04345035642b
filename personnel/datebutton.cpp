/*
 * Puts a small button beside a date box and connects it to the box's calendar. Both public
 * functions get the button from calendarButton and differ in what a click does. After the
 * calendar, either one has the window's binder store the value.
 */
#include "personnel/datebutton.h"

#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/maintwindow.h"

namespace qevra::personnel {

namespace {

QPushButton *calendarButton(ui::MaintenanceWindow &window, QWidget *parent, ui::GetKey *box, double top,
                            double left)
{
    auto *button = new QPushButton(QStringLiteral("…"), parent);
    button->setObjectName(box->objectName() + QStringLiteral("cal"));
    button->setToolTip(QStringLiteral("萬年曆"));
    button->setFocusPolicy(Qt::NoFocus);
    window.place(button, top, left, 2.5, 1.6);
    return button;
}

} // namespace

// An empty box is given the work date before the calendar opens, so that date stands in the box
// from then on.
QPushButton *addCalendarButton(ui::MaintenanceWindow &window, ui::GetKey *box, double top, double left)
{
    QPushButton *button = calendarButton(window, &window, box, top, left);
    ui::MaintenanceWindow *w = &window;
    QObject::connect(button, &QPushButton::clicked, &window, [w, box] {
        if (!w->entryAllowed() || !box->isEnabled())
            return;
        if (ui::isEmptyValue(box->value())) {
            const QDate today = run().workDate();
            box->setValue(today);
        }
        box->Text1->pickDate();
        w->binder()->store();
    });
    return button;
}

// Here `parent` carries the button while `window` still places it and decides whether entry is
// allowed.
QPushButton *addPageCalendarButton(ui::MaintenanceWindow &window, QWidget *parent, ui::GetKey *box, double top,
                                   double left)
{
    QPushButton *button = calendarButton(window, parent, box, top, left);
    ui::MaintenanceWindow *w = &window;
    QObject::connect(button, &QPushButton::clicked, &window, [w, box] {
        if (!w->entryAllowed())
            return;
        box->Text1->pickDate();
        w->binder()->store();
        w->refresh();
    });
    return button;
}

} // namespace qevra::personnel
