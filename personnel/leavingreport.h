#pragma once
// psaleft, "期間員工離職調整查詢": the leaving records of a period by
// department (layout rpsaleft), type marked "離" or "留".
#include "output/reportwindow.h"

#include <QDate>
#include <memory>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::personnel {

// type 1: leavings (types 0 and 1), 2: leaves without pay, 3: all. By the
// employee's department (none first), then number; remark2 is the mark.
std::optional<db::Cursor> leavingReportRows(db::Database &db, const QDate &from, const QDate &to, int type);

class LeavingReportWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit LeavingReportWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~LeavingReportWindow() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerLeavingReport();

} // namespace qevra::personnel
