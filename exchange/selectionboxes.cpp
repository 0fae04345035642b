/*
 * Places the rows from which exchange windows build their selections, each made as a child of the
 * form and positioned by it. The employee selection reuses the range row for dates and numbers and
 * adds the salary type below them.
 */
#include "exchange/selectionboxes.h"

#include "personnel/payrules.h"
#include "ui/fit.h"

#include <QLabel>

namespace qevra::exchange {

ui::PChoiceX *addRange(ui::StdForms *form, const QString &caption, double top, int maxLength)
{
    auto *r = new ui::PChoiceX(form);
    r->Slabel1->setText(caption);
    form->place(r, top, 2, 70, 1.8);
    // With the default 0 the boxes keep the length limit they already have.
    if (maxLength > 0) {
        r->xbeginno->setMaxLength(maxLength);
        r->xendno->setMaxLength(maxLength);
    }
    return r;
}

EmployeeSelectionBoxes addEmployeeSelection(ui::StdForms *form)
{
    EmployeeSelectionBoxes b;
    b.dates = addRange(form, QStringLiteral("異動日期 從"), 1);
    b.numbers = addRange(form, QStringLiteral("員工代號 從"), 3.2, 10);
    for (QLineEdit *box : {b.dates->xbeginno, b.dates->xendno})
        ui::setShownField(box, ui::shownDate());
    for (QLineEdit *box : {b.numbers->xbeginno, b.numbers->xendno})
        ui::setShownField(box, u"SALES", u"salesno");
    auto *typeLabel = new QLabel(QStringLiteral("計薪方式"), form);
    form->place(typeLabel, 5.6, 2, 10, 1.6);
    b.salarytype = new ui::OpKey(form);
    // The extra caption goes last, so it becomes choice 5 after the four salary types.
    b.salarytype->setCaptions(QStringList(personnel::salaryTypeNames()) << QStringLiteral("全部"));
    b.salarytype->setValue(1);
    form->place(b.salarytype, 5.4, 12, 60, 2);
    return b;
}

} // namespace qevra::exchange
