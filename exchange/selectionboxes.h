#pragma once
// The employee selection of the export and the transfer windows: the
// change-date and employee-number ranges and the salary type, placed on the
// window's first rows; and the "from .. to" range row the exchange windows
// build their selections of.
#include "ui/controls.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

namespace qevra::exchange {

struct EmployeeSelectionBoxes {
    ui::PChoiceX *dates, *numbers;
    ui::OpKey *salarytype;   // 1 月薪 … 4 計件, 5 全部
};

EmployeeSelectionBoxes addEmployeeSelection(ui::StdForms *form);

// A range row with caption at top; maxLength, when given, bounds both boxes.
ui::PChoiceX *addRange(ui::StdForms *form, const QString &caption, double top, int maxLength = 0);

} // namespace qevra::exchange
