#pragma once
// The monthly insurance and pension records: the batch hltfam over
// monthlyrecords.h, and the record window hlt on the maintenance base with
// its query hltsfmt, result list lookhlt, picker seekhlt, browse lookhltbrs
// and adjust window scr_hlt.
#include "insurance/monthlyrecords.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/maintwindow.h"
#include "ui/stdforms.h"

#include <QHash>
#include <QLineEdit>

namespace qevra::insurance {

// The current month key in the run's date mode.
QString currentMonthKey();

class HltfamWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit HltfamWindow(QWidget *parent = nullptr);
    ui::GetKey *pmonth;
    ui::SCmdBtn *runbtn, *delbtn, *closebtn;

    // The run and delete buttons.
    void runBatch();
    void deleteMonth();

protected:
    void Load() override;
    void openDataEnvironment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class HltWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit HltWindow(QWidget *parent = nullptr);
    ui::GetKey *datadate, *pmonth, *people1, *people2, *laboinsu, *healinsu, *hcomcost, *healp, *lcomcost, *labop,
        *retlabm, *retlabself, *oldmkBox;
    ui::FGetKey *salesno, *deptno;
    QLineEdit *salesname, *deptname;
    ui::ChkBox *oldmk;

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNames();
    void browseList();
    QHash<QString, std::pair<QString, QString>> m_employees;   // salesno: name, department
    QHash<QString, QString> m_departments;
};

void registerMonthlyWindows();

} // namespace qevra::insurance
