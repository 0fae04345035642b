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

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace qevra::payroll {

// What the advance and the repayment slips differ in: their numbers, save
// and delete through the rules, and whether their numbers are serial.
struct LoanSlipRules {
    std::optional<QString> (*propose)(db::Database &, const LoanSettings &);
    LoanSave (*save)(db::Database &, const LoanSettings &, db::Cursor &, db::Cursor &, bool);
    LoanSave (*drop)(db::Database &, db::Cursor &);
    bool LoanSettings::*serial;
};

// A slip window: its date (today's when entered blank), its lines naming
// their employee and subject, the button that fills the lines (open only
// while adding or editing), the number proposed, the save and delete.
class LoanSlipWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    ui::GetKey *tradedate;
    virtual void sumLines() = 0;

protected:
    LoanSlipWindow(const ui::MaintenanceSpec &spec, const LoanSlipRules &rules, const QString &dateCaption,
                   double dateLeft, QWidget *parent);
    db::Cursor *lines() const;
    void setFillButton(QPushButton *button);
    // The employee and subject names loaded and shown in their columns (from 1).
    void showNames(int nameColumn, int employeeColumn, int subjectNameColumn, int subjectColumn);
    void afterAdd() override;
    // When stored: whether the slip was new. A refusal is shown, the edits
    // and the mode stay.
    std::optional<bool> saveSlip(const std::function<void(db::Cursor &header)> &beforeSave = {});
    struct Removal {
        bool ok;
        int position;   // of the slip deleted
    };
    // Asked with `zh`/`en`, then deleted (a refusal shown); nullopt when
    // there was none or the clerk said no.
    std::optional<Removal> removeSlip(const QString &zh, const QString &en);
    // The slips read again, the window on the one at `position` (or the last).
    void showNear(int position);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LoanSlipRules m_rules;
    QPushButton *m_fill = nullptr;
};

class SalbwWindow : public LoanSlipWindow {
    Q_OBJECT
public:
    explicit SalbwWindow(QWidget *parent = nullptr);
    ui::GetKey *tbwprice, *tbkprice;
    ui::SCmdBtn *fillbtn;
    // "帶入資料": getsales, then the lines replaced (asked when the first
    // line names an employee).
    void fillEmployees();
    void sumLines() override;

protected:
    void dataOpened() override;
    void save() override;
    void remove() override;
};

class SalbkWindow : public LoanSlipWindow {
    Q_OBJECT
public:
    explicit SalbkWindow(QWidget *parent = nullptr);
    ui::GetKey *tamount;
    ui::OpKey *opkey1;
    ui::SCmdBtn *pickbtn, *allbtn;
    // "@": getsabw, then that slip's open lines.
    void fillFromSlip();
    // "整批帶入": every open advance line (only while adding or editing).
    void fillAll();
    // Column 1: seekbwno on the current line; a typed number fills the line.
    void pickAdvance();
    void advanceTyped();
    void sumLines() override;

protected:
    void dataOpened() override;
    void save() override;
    void remove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The lines replaced by `fill` (asked when they name advances already).
    void refill(const std::function<void(db::Cursor &)> &fill);
};

void registerLoanWindows();

} // namespace qevra::payroll
