#pragma once
// The sample report: its layout qsample (every band and element), a work
// table of generated employees, and a small report window over them. Report
// windows copy this as their model.
#include "output/printbar.h"
#include "output/rangechoosers.h"
#include "output/rows.h"
#include "output/xreport.h"
#include "ui/stdforms.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

namespace qevra::output {

QByteArray sampleLayoutJson();
QByteArray sampleLogoPng();
// Writes qsample.json into the folder (an installation's rpt folder).
bool installSampleLayout(const QString &rptFolder, QString *error = nullptr);

// `count` employees in department order (salesno, name, deptno, deptname,
// indate, amount, note), ten departments, a long note now and then.
RowList sampleEmployees(int count);
// The named values the sample layout reads besides the fields.
QVariantHash sampleVariables();

// The sample report window: a report window of the window base (mode 3)
// with an employee range and the print bar; its run function selects the
// employees in the range and calls xReport2. Its key boxes look the
// employees up in the rows it was given.
class SampleReportWindow : public ui::StdForms {
    Q_OBJECT
public:
    SampleReportWindow(const RowList &employees, ReportDriver *driver, QWidget *parent = nullptr);
    ~SampleReportWindow() override;
    PChoiceW *range() const { return m_range; }
    PrintBar *printBar() const { return m_bar; }
    // The run button's Click.
    void run(int lnPrint, int lnBpageno, int lnEpageno, const QString &lcXr2exp_prg);
    int lastRowCount() const { return m_lastRows; }

private:
    const RowList &m_employees;
    ReportDriver *m_driver;
    std::unique_ptr<ui::KeyLookup> m_lookup;
    PChoiceW *m_range;
    PrintBar *m_bar;
    int m_lastRows = -1;
};

} // namespace qevra::output
