#pragma once
// The yearly attendance statistics pywkday, pyhold, pylet, pydyoff, pyoth and
// pyotm on the print-window frame, with their customisation windows; the
// work tables are yearlystats.h's. Built-in layouts rpywkday … rpyotm.
#include "attendance/yearlystats.h"
#include "output/reportwindow.h"

#include <memory>

namespace qevra::attendance {

class YearlyWindow : public output::ReportWindow {
    Q_OBJECT
public:
    YearlyWindow(YearlyStat stat, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~YearlyWindow() override;
    YearlyStat stat() const { return m_stat; }
    // The layout's named values of the last run (tests).
    const QVariantHash &lastValues() const { return m_lastValues; }
    // The year the box starts with: Taiwan era unless getmark(31,1) is not "0".
    static int currentYear();

protected:
    void Load() override;
    void openDataEnvironment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    YearlyStat m_stat;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
    QVariantHash m_lastValues;
    output::ReportPlan build(const output::ReportSelection &s);
    QStringList optionCaptions() const;
};

void registerYearlyWindows();

} // namespace qevra::attendance
