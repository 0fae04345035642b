#pragma once
// The prints of the rewards and punishments: pspay, the notice of one
// record, kind or document number with the letter's heading values (layout
// rpspay), and pdayspay, the records of a period (layout rpdayspay).
#include "output/reportwindow.h"

#include <QDate>
#include <memory>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::personnel {

// pspay: a number selects its record alone; otherwise the kind and the
// document number, when typed, must equal the whole field. By tradedate.
struct SpayNoticeSelection {
    QString tradeno, tkindno, sdocno;
};
std::optional<db::Cursor> spayNoticeRows(db::Database &db, const SpayNoticeSelection &s);

// pdayspay: employee and both date ranges inclusive; the document number and
// the reason contain their texts (case kept, no wildcards). By salesno, with
// the employee's name.
struct SpayPeriodSelection {
    QString salesFrom, salesTo;
    QDate tradeFrom, tradeTo, atvFrom, atvTo;
    QString sdocno, resrem;
};
std::optional<db::Cursor> spayPeriodRows(db::Database &db, const SpayPeriodSelection &s);

class SpayPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    // daily: pdayspay, else pspay.
    SpayPrintWindow(bool daily, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~SpayPrintWindow() override;

protected:
    void Load() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerSpayReports();

} // namespace qevra::personnel
