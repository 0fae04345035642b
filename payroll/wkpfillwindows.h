#pragma once
// The fill-in windows of the allowance document: getyear (the seniority
// formula batch, getyear.h) and getsumwkp (the fill-in from summed pay
// items, wkpfill.h). Each works on the caller's buffered lines wkpitem_v in
// its data environment and hands nothing back.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace qevra::payroll {

class AllowanceFillWindow : public ui::StdForms {
    Q_OBJECT
public:
    enum class Kind { Seniority, Sums };
    AllowanceFillWindow(Kind kind, QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    QLineEdit *itemname, *amountFormula, *quantityFormula, *rate;
    ui::STextBox *enddate, *fromdate, *todate;
    QCheckBox *chkbox1;
    QComboBox *combo1;
    ui::OpKey *opkey1;
    QLineEdit *range[6];   // employee, job grade, department: from, to
    QPushButton *calcbtn, *closebtn;
    void calcClick();
    void itemLeft();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    Kind m_kind;
};

void registerFillWindows();

} // namespace qevra::payroll
