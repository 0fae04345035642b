#pragma once
// The counter rebuild windows: saltwkd (a range of employees, reset or
// rebuilt from the day lines of a period, over counterrebuild.h) and
// getsawk (the same two questions for one employee, answered as text).
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "attendance/formparts.h"
#include "ui/stdforms.h"

#include <QDate>
#include <utility>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

// The earliest and latest tradedate of WKDITEM; null dates when none.
std::pair<QDate, QDate> dayLinePeriod(db::Database &db);

class SaltwkdWindow : public EmployeeRangeRun {
    Q_OBJECT
public:
    explicit SaltwkdWindow(QWidget *parent = nullptr);
    ui::STextBox *xbegindate, *xenddate;
    ui::OpKey *opkey1;
    ui::ChkBox *chkbox1;
    ui::SCmdBtn *okbtn, *closebtn;
    void okClick();

protected:
    void openDataEnvironment() override;
};

class GetsawkWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit GetsawkWindow(QWidget *parent = nullptr);
    ui::STextBox *xbegindate, *xenddate;
    ui::OpKey *opkey1;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;
};

void registerRebuildWindows();

} // namespace qevra::attendance
