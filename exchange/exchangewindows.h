#pragma once
// salesout "員工基本資料匯出" (window set saltran) and salesin
// "員工資料匯入處理系統": thin windows over exchangefiles.h.
#include "exchange/windowbits.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace qevra::exchange {

class EmployeeExportWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit EmployeeExportWindow(QWidget *parent = nullptr);
    ui::PChoiceX *dates, *numbers;
    ui::OpKey *salarytype;                 // 1 月薪 … 4 計件, 5 全部
    ui::GetKey *folder;
    QList<QLineEdit *> names;              // B1..B5, read only
    QPushButton *okbtn, *closebtn;

    // The names the end date gives, shown in the five boxes.
    void showNames();
    void okClick();

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class EmployeeImportWindow : public ImportWindow {
    Q_OBJECT
public:
    explicit EmployeeImportWindow(QWidget *parent = nullptr);

protected:
    QString importFile(db::Database &db, const QString &path) override;
};

void registerExchangeWindows();

} // namespace qevra::exchange
