#pragma once
// The item detail reports psitema (加項科目明細表) and psitemb (減項科目明細表):
// one addition or deduction item over a pay-date period, an employee range
// and a department range, in date, employee or department order, on the
// register layout rpsitem (rows from itemdetail.h). Their adjust windows
// scr_psitema and scr_psitemb.
#include "output/reportwindow.h"
#include "payroll/itemdetail.h"

namespace qevra::payroll {

class ItemDetailWindow : public output::ReportWindow {
    Q_OBJECT
public:
    ItemDetailWindow(Side side, output::ReportDriver *driver, QWidget *parent = nullptr);
    Side side() const { return m_side; }
    // The name shown beside the item box.
    QLabel *itemname;
    // The selection as the report step reads it.
    ItemDetailSelection detailSelection(const output::ReportSelection &s) const;

protected:
    void openDataEnvironment() override;

private:
    void showItemName();
    Side m_side;
};

void registerItemReportWindows();

} // namespace qevra::payroll
