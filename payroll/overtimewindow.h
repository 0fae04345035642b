#pragma once
// The overtime settlement window ottran on the maintenance base, over the
// rules of overtime.h: "加班代入" and "計算處理", its own save and delete;
// with its query ottsfmt, browse lookottranbrs, picker seekott and adjust
// window scr_ottran.
#include "payroll/overtime.h"
#include "ui/maintwindow.h"

#include <QHash>

class QTabWidget;

namespace qevra::payroll {

class OttranWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit OttranWindow(QWidget *parent = nullptr);
    ui::FGetKey *deptno, *bsalesno, *esalesno;
    ui::GetKey *wkbdate, *wkedate, *datadate;
    ui::SCmdBtn *bringbtn, *calcbtn;
    ui::XBrowse *xbrowse2 = nullptr;   // the item page
    QTabWidget *pages = nullptr;

    void bringIn();
    void calculateItems();
    // Under the pay-date styles: the date checked and the number shown.
    void payDateLeft();

protected:
    void afterAdd() override;
    void dataOpened() override;
    void save() override;
    void remove() override;

private:
    void toViewing();
    void loadNames();
    OvertimeSettings m_settings;
    QHash<QString, QString> m_names, m_items, m_kinds;   // employees; items and their kinds
    SettlementNumbers m_drawn;
};

void registerOvertimeWindows();

} // namespace qevra::payroll
