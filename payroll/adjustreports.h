#pragma once
// The salary adjustment reports: ppaymv (期間員工薪資調整明細表), the lines
// of the orders of a change-date period and an employee range, optionally of
// one category and one document number, by date or by employee, on the
// layout rppaymv; ppaymv2 (薪資異動命令列印處理), the current order of paymv
// as a change order, its lines padded to pages of 15 rows, on rppaymv2.
// Their adjust windows scr_ppaymv and scr_ppaymv2.
#include "output/reportwindow.h"
#include "output/rows.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct AdjustmentPeriod {
    QDate from, to;                  // null: unbounded
    QString salesFrom, salesTo;
    QString tkindno, docno;          // blank: every one; otherwise the whole value
    bool byEmployee = false;         // false: by change date
};

// One row per order line (sitemno, payprice, newprice, note1, every PAYMV
// field, cNstype), in one statement; orders without lines give none.
std::optional<output::RowList> adjustmentPeriodRows(db::Database &db, const AdjustmentPeriod &p, QString *error = nullptr);

// The lines of order `tradeno` (every PAYMVI field) in stored order, then
// blank rows up to the next whole page of `pageLines` (a full page more when
// the count is already whole).
std::optional<output::RowList> changeOrderRows(db::Database &db, const QString &tradeno, int pageLines = 15,
                                               QString *error = nullptr);

class AdjustmentPeriodWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit AdjustmentPeriodWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    AdjustmentPeriod period(const output::ReportSelection &s) const;

protected:
    void openDataEnvironment() override;
};

class ChangeOrderWindow : public output::ReportWindow {
    Q_OBJECT
    Q_PROPERTY(int xpage_line MEMBER xpage_line)
public:
    explicit ChangeOrderWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    int xpage_line = 15;
};

void registerAdjustmentReportWindows();

} // namespace qevra::payroll
