#pragma once
// salesmv, "員工人事調整": the personnel change orders on the maintenance base;
// the save is saveChangeOrder's (changes.h): the order and the employee's
// own fields in one transaction.
#include "ui/maintwindow.h"

namespace qevra::personnel {

class SalesMvWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SalesMvWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *salesname, *atvdate, *tkindno, *docno, *rem;
    ui::FGetKey *salesno, *ndeptno, *njobno, *nkindno;
    ui::GetKey *ndtname, *npos, *nepos, *nwktype;
    QList<ui::GetKey *> before; // read-only "before" boxes

    // The employee box was left: the employee's values into the new order.
    void employeeChosen();

protected:
    void afterAdd() override;
    void save() override;

private:
    void modeChanged();
};

void registerChangeWindows();

} // namespace qevra::personnel
