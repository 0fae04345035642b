#pragma once
// The rest-day calendar: holiday (one month with its rest dates on the
// maintenance base), its query window holdfmt, the month picker seekhold,
// the month browse lookholdbrs and the adjust window scr_holiday. holdfmt
// and lookholdbrs hand the month back in the run's variable cHmonth too.
#include "ui/families.h"
#include "ui/maintwindow.h"

namespace qevra::attendance {

class HolidayWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit HolidayWindow(QWidget *parent = nullptr);
    ui::GetKey *monthday, *hwkday;
    ui::SCmdBtn *weekbtn;
    // "週休複製": nothing outside adding and editing.
    void weekendFill();

protected:
    void afterAdd() override;
    void prepareSave() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void defaultDays();
};

void registerHolidayWindows();

} // namespace qevra::attendance
