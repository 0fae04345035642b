#pragma once
// The training and course-evaluation report windows on the print-window
// frame, over the work tables of trainingreports.h:
//   pdtrplan  期間教育訓練明細列印 (rpdtrplan / rpdtrplanc)
//   ptrplan   教育訓練課程編列列印 (rptrplan / rptrplans), opened by trplan
//   ptrplans  員工期間教育訓練記錄表 (rptrplana, or rptrplans1 a card an employee)
//   pttrplan  期間部門員工教育訓練出席率分析表列印 (rpttrplan)
//   ptrck     課程評估意見調查表 (rptrck1 / rptrck2), opened by trck
//   ptrplani  訓練課程評估表 (rptrplani)
// ptrplan and ptrck read in their caller's data environment and take its
// rights; the others have their own.
#include "output/reportwindow.h"

#include <QComboBox>
#include <QPointer>
#include <memory>

namespace qevra::talent {

class TrainingPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    enum class Kind { PeriodDetail, Plan, Record, Attendance, Survey, Evaluation };
    // `key`: the plan or survey number a caller passes (Plan, Survey).
    TrainingPrintWindow(Kind kind, output::ReportDriver *driver, ui::StdForms *caller = nullptr,
                        const QString &key = {}, QWidget *parent = nullptr);
    ~TrainingPrintWindow() override;

    Kind kind() const { return m_kind; }
    // The drop-downs: pdtrplan's category, ptrplani's item text and category.
    QComboBox *combo(const QString &name) const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    output::ReportPlan plan(const output::ReportSelection &s);
    QString comboValue(const QString &name) const;
    void fillCombos();

    Kind m_kind;
    QHash<QString, QPointer<QComboBox>> m_combos;
};

// The driver the windows print through (tests replace it).
std::function<output::ReportDriver *()> &trainingPrintDriver();

void registerTrainingPrintWindows();
// Makes the built-in layouts known (the windows do it themselves).
void loadTrainingLayouts();

} // namespace qevra::talent
