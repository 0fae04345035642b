#pragma once
// One allowance document in its report format's captions: pwkpauto
// (員工津貼/扣項自定列印, layout rpwkpauto, the format's total flags) and the
// receipt signature list pwkpsig (員工津貼/扣項具領名冊列印, rpwkpsig, or
// rpwkpsig1 for the birthday gifts), in the ranges of employees and of their
// departments now, whole or one run per department.
#include "output/reportwindow.h"
#include "output/rows.h"

#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct FormatPrint {
    QString tradeno, salesFrom, salesTo, deptFrom, deptTo;
    bool signature = false;   // pwkpsig: the birth date too
    int amountDecimals = 0;
};

// The lines in stored order, price2 the net (signs kept); nullopt on a failed read.
std::optional<output::RowList> formatPrintRows(db::Database &db, const FormatPrint &p, QString *error = nullptr);
// lcTitle, lcRem, lcCol1..7 and, with totals, lnTot1..7 (blank without a format).
QVariantHash formatPrintValues(db::Database &db, const QString &tradeno, bool totals);
// One run per department in department order, or the rows by department
// and employee in one run.
std::vector<output::RowList> formatPrintRuns(const output::RowList &rows, bool perDept);

class FormatPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    FormatPrintWindow(bool signature, output::ReportDriver *driver, QWidget *parent = nullptr);
    FormatPrint printOf(const output::ReportSelection &s) const;

private:
    bool m_signature;
};

void registerFormatPrintWindows();

} // namespace qevra::payroll
