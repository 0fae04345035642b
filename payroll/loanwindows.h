#pragma once
// The loan windows over loans.h: the subjects `bitem` with `seekbitem`, the
// advance slips `salbw` and the repayment slips `salbk` on the maintenance
// base (their save and delete through the rules), the pick of advance lines
// `seekbwno` (51-character answer), `getsabw`, the slip pickers `seeksabw`
// and `seeksabk`, the query windows `sabwfmt`/`sabkfmt` with their hit lists
// `looksabw`/`looksabk`, the browsers `looksalbwbrs`/`looksalbkbrs` and the
// customisation windows `scr_bitem`, `scr_salbw`, `scr_salbk`.
#include "payroll/loans.h"
#include "ui/maintwindow.h"

#include <QHash>
#include <functional>

class QLineEdit;

namespace qevra::payroll {

class SalbwWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SalbwWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *tbwprice, *tbkprice;
    ui::SCmdBtn *fillbtn;
    // "帶入資料": getsales, then the lines replaced (asked when the first
    // line names an employee).
    void fillEmployees();
    void sumLines();

protected:
    void afterAdd() override;
    void dataOpened() override;
    void save() override;
    void remove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Cursor *lines() const;
    QHash<QString, QString> m_names, m_subjects;
};

class SalbkWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SalbkWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *tamount;
    ui::OpKey *opkey1;
    ui::SCmdBtn *pickbtn, *allbtn;
    // "@": getsabw, then that slip's open lines.
    void fillFromSlip();
    // "整批帶入": every open advance line (only while adding or editing).
    void fillAll();
    // Column 1: seekbwno on the current line; a typed number fills the line.
    void pickAdvance();
    void advanceTyped();
    void sumLines();

protected:
    void afterAdd() override;
    void dataOpened() override;
    void save() override;
    void remove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Cursor *lines() const;
    // The lines replaced by `fill` (asked when they name advances already).
    void refill(const std::function<void(db::Cursor &)> &fill);
    QHash<QString, QString> m_names, m_subjects;
};

void registerLoanWindows();

} // namespace qevra::payroll
