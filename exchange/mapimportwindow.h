#pragma once
// salesimp "員工基本資料匯入" (window set ctmimp): the column map and the
// import of employees from a TXT, CSV or XLS file, over columnmap.h.
#include "exchange/columnmap.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace qevra::exchange {

class MapImportWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit MapImportWindow(QWidget *parent = nullptr);
    ui::OpKey *kind;           // 1 TXT, 2 CSV, 3 XLS
    ui::GetKey *file;
    QPushButton *browsebtn, *importbtn, *closebtn;
    ui::OpKey *mode;           // 1 忽略, 2 取代
    QTableWidget *entries;     // two blocks of ten: 項次 欄位名稱 型別 長度 小數
    ColumnMap map;
    std::function<QString()> chooseFile;

    // Types a name into entry n (1-based), as leaving its box does.
    void typeName(int n, const QString &name);
    void importClick();

private:
    QTableWidgetItem *cell(int n, int column) const;   // column 0..4 of entry n
    void showEntry(int n);
    bool m_filling = false;
};

void registerMapImportWindow();

} // namespace qevra::exchange
