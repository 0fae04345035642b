#pragma once
// The job-grade amount windows, thin over jobamount.h: the sheet window jobs
// (職等科目金額資料建立系統) on the maintenance base with its picker
// seekjobs, query jobsfmt with lookjobs, browse lookjobsbrs, copy copyjobs
// and scr_jobs; the push changjobs; the reports pjobs (layout rpjobs) and
// pnsdd (layout rpnsdd) with scr_pjobs and scr_pnsdd.
#include "output/reportwindow.h"
#include "ui/controls.h"
#include "ui/maintwindow.h"

namespace qevra::payroll {

class JobsWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit JobsWindow(QWidget *parent = nullptr);
    ui::FGetKey *kindno, *sitemno;
    QLabel *kindname;
    ui::SCmdBtn *copybtn;

    // The copy button: the stored lines of the sheet copyjobs answers.
    void copyLines();
    // The navigator's browse: every sheet with its kind's name in lookjobsbrs.
    void browse();

protected:
    void afterAdd() override;
    void prepareSave() override;
    void dataOpened() override;

private:
    void showKindName();
};

// The push changjobs (職等科目金額更新視窗).
class ChangJobsWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit ChangJobsWindow(QWidget *parent = nullptr);
    ui::BGetKey *sitemno;
    ui::ChkBox *basepay;
    ui::SCmdBtn *okbtn, *cancelbtn;
    void push();

protected:
    void Load() override;
};

// pjobs: one sheet, two lines to a row.
class JobsPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    JobsPrintWindow(const QString &tradeno, output::ReportDriver *driver, QWidget *parent = nullptr);
    QString tradeno() const { return m_tradeno; }

private:
    QString m_tradeno;
};

// pnsdd: employees in service without a raise in a period.
class NoRaiseWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit NoRaiseWindow(output::ReportDriver *driver, QWidget *parent = nullptr);

protected:
    void openDataEnvironment() override;
};

void registerJobsWindows();

} // namespace qevra::payroll
