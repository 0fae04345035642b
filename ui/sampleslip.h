#pragma once
// The second model maintenance window: the monthly insurance slip (HLT with
// its HLTITEM family lines). It shows what a numbered document adds to the
// first model: a document counter (a number proposed at add, taken at
// save) and a code box that opens its picker (seeksales).
#include "ui/maintwindow.h"

namespace qevra::ui {

class SampleSlipWindow : public MaintenanceWindow {
    Q_OBJECT
public:
    explicit SampleSlipWindow(QWidget *parent = nullptr);
    GetKey *datadate, *pmonth;
    FGetKey *salesno;

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
};

} // namespace qevra::ui
