#pragma once
// The model maintenance window: an organisation header (DEPTORG) with its
// department lines (DORGITEM) on the maintenance-window base. The base does
// the set-up; the window gives its spec, its boxes and the calls into its
// rules (OrgChartRules). The second model, with a document number and a
// picker, is SampleSlipWindow (sampleslip.h).
#include "ui/maintwindow.h"

namespace qevra::ui {

class SampleOrgWindow : public MaintenanceWindow {
    Q_OBJECT
public:
    explicit SampleOrgWindow(QWidget *parent = nullptr);
    GetKey *getkey1, *getkey2, *getkey3;

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
};

// Registers the sample windows (deptorg_sample, hlt_sample), the pickers
// they use (seekhlt, and stand-ins of seekdorg and seekdept where the real
// ones are not registered) and their browses.
void registerSampleWindows();

} // namespace qevra::ui
