#pragma once
// The calendar button beside a date box of a maintenance window: while the
// window adds or edits it opens the month calendar "萬年曆" on the box's date
// (today's when empty) and the date chosen becomes the field's value; in
// other modes it does nothing.
#include <QPushButton>

namespace qevra::ui {
class GetKey;
class MaintenanceWindow;
} // namespace qevra::ui

namespace qevra::personnel {

QPushButton *addCalendarButton(ui::MaintenanceWindow &window, ui::GetKey *box, double top, double left);
// A calendar button on `parent` (the window or one of its pages) that opens
// on the box as it is (an empty box stays empty when the calendar is
// cancelled) and refreshes the window after a pick.
QPushButton *addPageCalendarButton(ui::MaintenanceWindow &window, QWidget *parent, ui::GetKey *box, double top,
                                   double left);

} // namespace qevra::personnel
