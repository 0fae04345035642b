#pragma once
// The personnel report windows on the print-window frame, thin over the
// builders of personnelreports.h: psales (員工基本資料表列印), psaltel
// (員工聯絡電話表列印), psalesd (員工學歷專長查詢), psalsrv (福利委員明細表), psalcard (員工門禁卡號查詢) and pbirth
// (員工生日名冊列印), ptedudp (部門學歷統計分析列印), ptyeardp
// (部門年資統計分析列印), ptqtydp (部門人數異動統計分析列印), ptagedp
// (部門員工年齡統計分析列印) and pagerange (員工職等年齡統計報表), with their adjust windows scr_<name> as rows of the
// report kit's adjust table. Built-in layouts in personnel/rpt/
// (personnelreports.qrc). Captions and messages are Chinese only.
#include "output/reportkit.h"
#include "output/reportwindow.h"
#include "personnel/personnelreports.h"

#include <QComboBox>
#include <QLabel>
#include <memory>

namespace qevra::personnel {

enum class PersonnelReportKind { EmployeeList, Skills, PhoneList, CardList, Welfare, Birthdays, DeptEducation, DeptSeniority, DeptHeadCount, DeptAges, JobAges };

class PersonnelReportWindow : public output::ReportWindow {
    Q_OBJECT
public:
    PersonnelReportWindow(PersonnelReportKind kind, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~PersonnelReportWindow() override;
    PersonnelReportKind kind() const { return m_kind; }
    // The report of the inputs as they stand (tests).
    reports::PersonnelReport report(const output::ReportSelection &s) const;
    // The department's name beside the department box (psalcard, pbirth).
    QLabel *deptName = nullptr;
    // pbirth's job grades (combo1).
    QComboBox *jobList = nullptr;
    QString lastAlias() const { return m_lastAlias; }

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void showDeptName();
    // psalesd: a change in one criterion group enables or disables the other three.
    void groupChanged(int group, bool set);
    QList<QList<QWidget *>> m_groups;
    output::ReportPlan plan(const output::ReportSelection &s);
    PersonnelReportKind m_kind;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
    QString m_lastAlias;
};

// The adjust windows of the personnel reports, one row each.
const QList<output::kit::AdjustWindowRow> &personnelReportAdjustRows();
// A personnel report window's adjust button: the window's row above, its
// layouts found and checked through `driver`.
std::function<void(const QString &window, const QString &reportWindow, const QString &layout)>
personnelReportAdjust(output::ReportDriver *driver);

void ensurePersonnelReportResources();

void registerPersonnelReportWindows();

} // namespace qevra::personnel
