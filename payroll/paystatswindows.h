#pragma once
// The payroll statistics report windows on the print-window frame, thin over
// the builders of paystats.h: pytpay (年度員工所得統計列印), ppaytot
// (期間員工薪資科目發放統計表), ptpysit (薪資科目總計列印), psaitem
// (員工薪資項目查詢), ppayitem (實付薪資及科目查詢), pyitem
// (年度加項減項分析表列印), ptpaydp (部門薪資統計分析列印) and ptpydpsi
// (部門薪資科目總計列印), with their adjust windows scr_<name> as rows of
// the report kit's adjust table. Built-in layouts in payroll/rpt/
// (paystats.qrc). Captions and messages are Chinese only.
#include "output/reportkit.h"
#include "output/reportwindow.h"
#include "payroll/paystats.h"

#include <QLabel>

namespace qevra::payroll {

enum class PayStat { AnnualIncome, Payouts, ItemTotals, Standing, Paid, AnnualItem, DeptPay, DeptItems };

class PayStatsWindow : public output::ReportWindow {
    Q_OBJECT
public:
    PayStatsWindow(PayStat kind, output::ReportDriver *driver, QWidget *parent = nullptr);
    PayStat kind() const { return m_kind; }
    // The report of the inputs as they stand (tests).
    stats::StatsReport report(const output::ReportSelection &s) const;
    // The name boxes beside the item boxes, in box order.
    QList<QLabel *> nameBoxes;
    // The item boxes of psaitem, ppayitem and pyitem, in box order.
    QList<QLineEdit *> itemBoxes() const;
    // The alias of the last run's work table (gone once the run ended).
    QString lastAlias() const { return m_lastAlias; }

protected:
    void Load() override;
    void openDataEnvironment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showName(int box);
    void showSet(int option);
    output::ReportPlan plan(const output::ReportSelection &s);
    PayStat m_kind;
    QString m_lastAlias;
};

// The adjust windows of the payroll statistics, one row each.
const QList<output::kit::AdjustWindowRow> &payStatsAdjustRows();

// The built-in layouts (once).
void ensurePayStatsResources();

void registerPayStatsWindows();

} // namespace qevra::payroll
