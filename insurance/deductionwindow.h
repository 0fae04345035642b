#pragma once
// The print window pcutpaypro: the premium deduction certificates of one
// withholding unit, one report run per certificate, F4 checked between
// employees only (deductioncerts.h holds the rules); and its adjust window
// scr_pcutpaypro with its own format and filing-copy choice.
#include "output/reportwindow.h"

namespace qevra::ui {
class CustomisationWindow;
}

namespace qevra::insurance {

class DeductionCertificateWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit DeductionCertificateWindow(QWidget *parent = nullptr);
    // The runs of the inputs as they stand (tests).
    output::ReportPlan plan(const output::ReportSelection &s);
    // Leaving "給付年度": the payment months become the year's 01 to 12.
    void payYearLeft();

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void monthDefaults();
};

// scr_pcutpaypro, not opened.
ui::CustomisationWindow *makeDeductionAdjustWindow(const QString &reportWindow);

void registerDeductionWindows();

} // namespace qevra::insurance
