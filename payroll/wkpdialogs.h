#pragma once
// The small input windows of the allowance document: getallwkp ("員工代入"),
// getallbir ("生日代入") and copywkp ("複製") answer "Y" and their fields
// packed as allowances.h's `packed` writes them, or one blank; seekwkpy
// picks a document for copywkp.
#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qevra::payroll {

class AllowanceDialog : public ui::StdForms {
    Q_OBJECT
public:
    enum class Kind { Employees, Birthdays, Copy, Format };
    explicit AllowanceDialog(Kind kind, QWidget *parent = nullptr);
    QLineEdit *range[6] = {};       // employees, job grades, departments (Format)
    ui::OpKey *opkey1 = nullptr;
    ui::FGetKey *fgetkey1 = nullptr, *fgetkey2 = nullptr;   // item (number for copy), department
    QLineEdit *getkey1 = nullptr, *getkey2 = nullptr;       // amount, remark (month for birthdays)
    QComboBox *combo1 = nullptr;
    QPushButton *okbtn, *cancelbtn;
    // The answer OK hands back.
    QString answer() const;

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    Kind m_kind;
};

// The employee, job-grade and (with `departments`) department ranges of the
// fill windows as rows of `form` (pchoice_w1..3 _from/_to), then the choice
// of salary type (opkey1, "全部" last), which it returns.
ui::OpKey *salaryRanges(QWidget *parent, QFormLayout *form, QLineEdit *(&range)[6], bool departments);

void registerAllowanceDialogs();

} // namespace qevra::payroll
