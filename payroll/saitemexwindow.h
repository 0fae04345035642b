#pragma once
// saitemex, "員工基本資料薪資項目整批更新設定": department, employee range
// and structure; OK runs the batch of standingbatch.h once and closes the
// window. Its window set is saltran (the site script it runs).
#include "output/rangechoosers.h"
#include "payroll/standingbatch.h"
#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

namespace qevra::payroll {

class SaitemexWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SaitemexWindow(QWidget *parent = nullptr);
    ui::FGetKey *deptno, *tradeno;
    output::PChoiceW *pchoice_w1;
    ui::SCmdBtn *okbtn, *quitbtn;
    // The request as the boxes hold it.
    StandingBatchRequest request() const;
    void okClick();

protected:
    void Load() override;
    void openDataEnvironment() override;
};

void registerSaitemexWindow();

} // namespace qevra::payroll
