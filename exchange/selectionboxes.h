#pragma once
// The employee selection of the export and the transfer windows: the
// change-date and employee-number ranges and the salary type, placed on the
// window's first rows.
#include "ui/controls.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

namespace qevra::exchange {

struct EmployeeSelectionBoxes {
    ui::PChoiceX *dates, *numbers;
    ui::OpKey *salarytype;   // 1 月薪 … 4 計件, 5 全部
};

EmployeeSelectionBoxes addEmployeeSelection(ui::StdForms *form);

} // namespace qevra::exchange
