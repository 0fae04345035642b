#pragma once
// psalunm "不足月員工查詢列印": the list rpsalunm of the partial-month
// employees through the print bar, and "轉入  薪資檔", the posting of their
// pro-rated pay (partialmonth.h), hidden while the run pro-rates itself.
#include "output/reportwindow.h"
#include "ui/controls.h"

namespace qevra::payroll {

class PartialMonthWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit PartialMonthWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    ui::SCmdBtn *Scmdbtn1;
    // The posting's Click.
    void post();

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void registerPartialMonthWindows();

} // namespace qevra::payroll
