#pragma once
// The prints of the grade tables, plabor, phealth and pretlab: modal, in the
// data environment of the grade window that opens them, over its rows as
// they stand (unsaved edits included) in grid order, with the first row's
// date and rates as named values.
#include "output/reportwindow.h"

#include <functional>

namespace qevra::insurance {

struct GradePrint {
    QString name, caption, layout, view;    // the view's alias in the caller's data environment
    // Named values from the first row: value name -> field.
    QList<std::pair<QString, QString>> values;
};
GradePrint laborPrint();
GradePrint healthPrint();
GradePrint retlabPrint();

// The driver the prints run on (the installation's by default; tests set their own).
std::function<output::ReportDriver *()> &gradePrintDriver();

class GradePrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    GradePrintWindow(const GradePrint &print, ui::StdForms *caller, QWidget *parent = nullptr);
    // The rows and values one run prints (tests).
    output::ReportPlan plan() const;

private:
    GradePrint m_print;
    ui::StdForms *m_caller;
};

void registerGradePrints();

} // namespace qevra::insurance
