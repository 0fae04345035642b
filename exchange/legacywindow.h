#pragma once
// tranemp "資料轉換": the one-off conversion of an older payroll's files,
// opened by name only; a thin window over legacy.h.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

#include <QPushButton>

namespace qevra::exchange {

class LegacyWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit LegacyWindow(QWidget *parent = nullptr);
    ui::GetKey *file;        // 新資料檔名
    ui::OpKey *kind;         // 1 員工資料, 2 每月薪資, 3 年終獎金
    QPushButton *okbtn, *closebtn;
    void okClick();
};

// saitemp.dbf along the installation's folders; empty when there is none.
QString findStandingItemTemplate();

void registerLegacyWindow();

} // namespace qevra::exchange
