#pragma once
// The period list windows pdayoff, pdot, pdotp, pdhold and the detail
// pdayoffi, the leave totals ptdyof1, the attendance record pdwkday and the
// absence rates ptwkdr on the print-window frame, with their customisation windows; the
// work tables are periodlists.h's. Built-in layouts rpdayoff, rpdot, rpdotp,
// rpdhold, rpdayoffi, rpdayoffiy, rpdayoffi2, rpdayoffi2y, rptdyof1, rpdwkday, rpdwkday1, rptwkdr.
#include "output/reportwindow.h"

#include <functional>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

enum class PeriodList { Dayoff, Overtime, OvertimePay, RestDays, Detail, LeaveTotals, Record, Rates };

class PeriodListWindow : public output::ReportWindow {
    Q_OBJECT
public:
    PeriodListWindow(PeriodList kind, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~PeriodListWindow() override;
    PeriodList kind() const { return m_kind; }
    // The layout's named values of the last run (tests).
    const QVariantHash &lastValues() const { return m_lastValues; }

protected:
    void Load() override;
    void openDataEnvironment() override;
    // pdayoffi: the accumulation range shows while "列印年度累計" is ticked.
    void showAccumulation(bool shown);
    // Shows or hides the grid row of an input.
    void showInput(const QString &name, bool shown);

private:
    PeriodList m_kind;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
    QVariantHash m_lastValues;
    output::ReportPlan build(const output::ReportSelection &s);
};

void registerPeriodWindows();
// The end of a list window's build: the report's values made public for the
// site scripts, then kept in `kept` with the page count to come (nTotpage
// -1); false, with the read failure shown, when the rows could not be read.
bool settleValues(QVariantHash &values, QVariantHash &kept, bool read, const db::Database &db);
// Registers the report window `name`, each made over a driver of its own,
// and scr_<name>, its customisation window on the built-in layout `layout`
// (its argument may name another report window).
void registerListWindow(const QString &name, const QString &layout, const QString &caption,
                        std::function<ui::StdForms *(std::unique_ptr<output::ReportDriver>)> make);

} // namespace qevra::attendance
