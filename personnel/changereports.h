#pragma once
// The prints of the change orders: psalmv, "期間員工人事調整查詢", the orders of
// a creation-date period and an employee range (layout rpsalmv); psalmv2,
// "人事異動命令列印處理", one order or the orders of a category and document
// number as a formal order with recipient, subject and issue date (layouts
// rpsalmv21, rpsalmv22). With their adjust windows scr_psalmv, scr_psalmv2.
#include "output/reportwindow.h"

#include <QDate>
#include <memory>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db
namespace qevra::ui {
struct OpenRequest;
}

namespace qevra::personnel {

// psalmv: employee and date bounds inclusive (a null date is open), the
// category the whole field when given. By date value, then the department
// before, then employee; or by employee, then the department before.
struct ChangePeriodSelection {
    QDate from, to;
    QString salesFrom, salesTo;
    QString tkindno;
    bool byEmployee = false;
};
std::optional<db::Cursor> changePeriodRows(db::Database &db, const ChangePeriodSelection &s);

// psalmv2: a number selects its order alone; otherwise the category and the
// document number, when given, must equal the whole field. By creation date.
struct ChangeOrderSelection {
    QString tradeno, tkindno, docno;
};
std::optional<db::Cursor> changeOrderPrintRows(db::Database &db, const ChangeOrderSelection &s);

// The inputs of an order or a notice: its number ("tradeno", picked in
// `picker`), its category ("tkindno") and document number of `table`, the
// addressee ("lcTouser"), the subject ("lcSubnote") and the issue date ("ldTodate").
QList<output::ReportInput> orderInputs(const QString &table, const QString &numberCaption, const QString &picker,
                                       const QString &document, const QString &documentCaption);

class ChangePeriodWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit ChangePeriodWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~ChangePeriodWindow() override;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

class ChangeOrderPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit ChangeOrderPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~ChangeOrderPrintWindow() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerChangeReports();

} // namespace qevra::personnel
