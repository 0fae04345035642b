#pragma once
// The appraisal query window checkfmt (考勤資料查詢視窗) and its list
// lookchft: a number, or an appraisal-date range with an optional employee.
// The answer is in the run's cTradeno: the number padded to ten, ten blanks
// when the list was left without a pick, "NOSHOW    " when cancelled.
#include "database/cursor.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

// tradeno, datadate, salesno, salesname of the appraisals dated from `from`
// to `to` (both included) whose employee number begins with `salesno` (all
// when blank), in date order.
std::optional<db::Cursor> appraisalsInRange(db::Database &db, const QDate &from, const QDate &to, const QString &salesno);

class CheckQueryWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit CheckQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1, *salesno;
    ui::GetKey *datefrom, *dateto, *salesname;
    ui::SCmdBtn *okbtn, *cancelbtn;
    void confirm();
    void numberLeft();
};

void registerCheckQueryWindows();

} // namespace qevra::talent
