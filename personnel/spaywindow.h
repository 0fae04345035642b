#pragma once
// spay, "人事獎懲建立系統": the register of rewards and punishments (SPAY) on
// the maintenance base's standard one-table save, numbered from
// SEQNO.sseqno; with its picker seekspay, browse lookspaybrs and scr_spay.
#include "ui/families.h"
#include "ui/maintwindow.h"

#include <optional>

namespace qevra::personnel {

class SpayWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SpayWindow(QWidget *parent = nullptr);
    ui::GetKey *salesname, *tradedate, *dtname, *pos, *tkindno, *sdocno, *atvdate, *resrem, *resultm, *remark;
    ui::FGetKey *salesno, *deptno;

    // The employee box was left: while adding, the employee's department and
    // title into the record.
    void employeeChosen();

protected:
    void afterAdd() override;

private:
    void showNames();
};

// spaysfmt, "人事獎懲查詢視窗": by number, employee, name (contains) or kind,
// the first box filled; the last three list their rows in lookspay.
class SpayQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    explicit SpayQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *number, *salesno;
    ui::GetKey *salesname, *tkindno;

    // The rows of the first criterion after the number, in salesno order.
    static std::optional<db::Cursor> rows(db::Database &db, const QString &salesno, const QString &salesname,
                                          const QString &tkindno);

private:
    void typing();
    QString listRows();
};

void registerSpayWindows();

} // namespace qevra::personnel
