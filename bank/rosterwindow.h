#pragma once
// ptotbk "薪資轉帳名冊列印": the net pay per employee paid by transfer over
// a range of pay dates, on the print-window frame (rptotbk, or rptotbkp and
// rptotbkt), one roster per department when asked.
#include "bank/selections.h"
#include "output/reportwindow.h"

namespace qevra::bank {

class RosterWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit RosterWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    RosterSelection selectionOf(const output::ReportSelection &s) const;

protected:
    // The pay-date range defaults to the first and last pay date of PAY.
    void initWindowSet(const OpenArgs &args) override;
};

void registerRosterWindows();

} // namespace qevra::bank
