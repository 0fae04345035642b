#pragma once
// The report windows over the monthly records and the pay records: the
// withholding lists plaborm and phealthm (monthlylists.h withholdingRows),
// the period premiums pinsu and the year's premiums pyinsu, each with its
// built-in layout (insurance/rpt/) and its adjust window scr_<name>; the
// premium certificates pinsudoc, one report an employee (certificates.h);
// the pension reports psalretdi and pretlabm (pensionreports.h); the
// insurance basic data pinsubas (basicdata.h).
#include "insurance/basicdata.h"
#include "insurance/certificates.h"
#include "insurance/monthlylists.h"
#include "insurance/pensionreports.h"
#include "output/reportwindow.h"

namespace qevra::insurance {

enum class MonthlyPrint { Labour, Health, Period, Year, Certificate, Contribution, PensionMonths, BasicData };

class MonthlyPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit MonthlyPrintWindow(MonthlyPrint kind, QWidget *parent = nullptr);
    // The runs of the inputs as they stand (tests).
    output::ReportPlan plan(const output::ReportSelection &s) const;
    MonthlyPrint kind() const { return m_kind; }

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MonthlyPrint m_kind;
};

void registerMonthlyPrints();

} // namespace qevra::insurance
