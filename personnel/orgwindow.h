#pragma once
// The organisation window deptorg (部門組織結構管理系統) on the
// maintenance-window base: a unit (DEPTORG) with its member departments
// (DORGITEM). The unit number opens the department picker and takes the
// department's name and level; a member cell lists in lookdept the
// departments deeper than the unit and refuses any other. Its rules are in
// orgrules.h. Also its query dorgsfmt, the unit browse lookdorgbrs and the
// print pdeptorg (layout rpdeptorg).
#include "output/reportwindow.h"
#include "ui/maintwindow.h"

#include <memory>

namespace qevra::personnel {

class DeptOrgWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit DeptOrgWindow(QWidget *parent = nullptr);
    ui::GetKey *getkey1, *getkey2, *getkey3;   // name, date, level

    // The member cell's double-click: the departments deeper than the unit
    // (beginning with the cell's text) in lookdept; a pick goes into the cell.
    void chooseMember();
    // The unit number left while adding: name and level of its department.
    void unitEntered();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int unitLevel() const;
    db::Cursor *departments() const;
};

// The organisation report pdeptorg over a unit range.
class DeptOrgPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit DeptOrgPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~DeptOrgPrintWindow() override;

protected:
    void Load() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerOrgWindows();

} // namespace qevra::personnel
