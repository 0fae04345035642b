#pragma once
// salesmv, "員工人事調整": the personnel change orders on the maintenance base;
// the save is saveChangeOrder's (changes.h): the order and the employee's
// own fields in one transaction.
#include "personnel/changes.h"
#include "ui/maintwindow.h"

namespace qevra::personnel {

// The save of both windows: the row into the rules, then the window's modes.
class ChangeDocWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    using MaintenanceWindow::MaintenanceWindow;

protected:
    void save() override;
    virtual DocSave saveRow(const QVariantMap &row, qint64 recno) = 0;
};

class SalesMvWindow : public ChangeDocWindow {
    Q_OBJECT
public:
    explicit SalesMvWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *salesname, *atvdate, *tkindno, *docno, *rem;
    ui::FGetKey *salesno, *ndeptno, *njobno, *nkindno;
    ui::GetKey *ndtname, *npos, *nepos, *nwktype;
    QList<ui::GetKey *> before; // read-only "before" boxes
    ui::Combo *shiftlist;       // the shifts of WITEM, over nwktype's line

    // The employee box was left: the employee's values into the new order.
    void employeeChosen();

protected:
    void afterAdd() override;
    void dataOpened() override;
    DocSave saveRow(const QVariantMap &row, qint64 recno) override;

private:
    void modeChanged();
};

// saleft, "員工離職調整": leaving and leave-without-pay records (saveLeaving).
class LeavingWindow : public ChangeDocWindow {
    Q_OBJECT
public:
    explicit LeavingWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *salesname, *remark1, *remark2, *backdate;
    ui::FGetKey *salesno;
    ui::OpKey *leftype;
    void employeeChosen();

protected:
    void afterAdd() override;
    DocSave saveRow(const QVariantMap &row, qint64 recno) override;

private:
    void modeChanged();
};

void registerChangeWindows();

} // namespace qevra::personnel
