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

// The names B1..B5.
class EmployeeExportWindow : public ExportWindow {
    Q_OBJECT
public:
    explicit EmployeeExportWindow(QWidget *parent = nullptr);
    ui::PChoiceX *dates, *numbers;
    ui::OpKey *salarytype;                 // 1 月薪 … 4 計件, 5 全部

    // The names the end date gives.
    void showNames() override;
    void okClick() override;

protected:
    void fillRanges(db::Database &db) override;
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
