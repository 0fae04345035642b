#pragma once
// Totals of the day lines (WKDITEM) of a period per employee, in one query
// whatever the number of employees (grouped sums on PostgreSQL; on SQLite a
// plain read of the lines, summed here): every numeric day-line field, and
// the days worked split into the pay classes of their shift codes (A for "A"
// or blank, B to E, F for every other code). The payroll run, the counter
// rebuild and the attendance reports read the day lines through this.
//
//   auto sums = DayLineSums::read(db, u"E001", u"E999", first, last, &err);
//   for (const auto &e : sums->employees())
//       Decimal ot = e.sums[sums->fieldIndex(u"ot1h")];
//   auto days = monthWorkingDays(db, pmonth, &err);  // HOLIDAY.hwkday of the month
//
// Lines count when their tradedate lies in [from, to] and their salesno in
// the range (both ends included, in the tag order of employee numbers).
// Sums are exact, at each field's scale.
#include "attendance/shifthours.h"
#include "runtime/decimal.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

class DayLineSums {
public:
    struct Employee {
        QString salesno;
        std::vector<Decimal> sums;                       // by fields()
        std::array<Decimal, kShiftClasses> workdayByClass; // A .. F
    };

    // `fields`: the day-line fields to sum (all numeric ones when empty);
    // byShiftClass: also workdayByClass (else it stays 0).
    static std::optional<DayLineSums> read(db::Database &db, const QString &fromEmployee,
                                           const QString &toEmployee, const QDate &from, const QDate &to,
                                           QString *error = nullptr, const QStringList &fields = {},
                                           bool byShiftClass = true);

    // The range read, keeping only the lines whose slip (WKDAY by tradeno)
    // is of the department `dept` (every line when it is blank); no shift classes.
    static std::optional<DayLineSums> readOfSlipDepartment(db::Database &db, const QString &fromEmployee,
                                                           const QString &toEmployee, const QDate &from,
                                                           const QDate &to, const QString &dept,
                                                           QString *error = nullptr, const QStringList &fields = {});

    // The day-line fields summed, in table order.
    const QStringList &fields() const { return m_fields; }
    int fieldIndex(QStringView field) const { return int(m_fields.indexOf(field)); }
    // Employees with a line in the period, in employee-number order.
    const std::vector<Employee> &employees() const { return m_employees; }
    const Employee *find(QStringView salesno) const;

private:
    friend struct DayLineSumsReader;
    friend class DayLineStream;
    QStringList m_fields;
    std::vector<Employee> m_employees;
    QHash<QString, int> m_index;
};

// The same sums an employee at a time, in the order of employee numbers
// (their CP950 bytes, as the tags order them), for a run that merges them
// with its other sources as it reads them: one query, nothing held but the
// employee at hand.
//
//   DayLineStream days(db, u"E001"_s, u"E999"_s, first, last, fields);
//   DayLineSums::Employee e;
//   while (days.next(e)) ...
//   if (!days.ok()) ... days.error()
class DayLineStream {
public:
    DayLineStream(db::Database &db, const QString &fromEmployee, const QString &toEmployee, const QDate &from,
                  const QDate &to, const QStringList &fields = {}, bool byShiftClass = true);
    ~DayLineStream();
    DayLineStream(const DayLineStream &) = delete;
    DayLineStream &operator=(const DayLineStream &) = delete;

    // The day-line fields summed, in table order.
    const QStringList &fields() const;
    // The next employee with lines in the period; false past the last or on
    // failure (see ok()).
    bool next(DayLineSums::Employee &out);
    bool ok() const;
    const QString &error() const;

    struct State;

private:
    std::unique_ptr<State> m;
};

// Working days hwkday of the calendar month of a pay month key (its first six
// characters); 0 when the month has no calendar row; nullopt when HOLIDAY
// cannot be read.
std::optional<Decimal> monthWorkingDays(db::Database &db, QStringView pmonth, QString *error = nullptr);

} // namespace qevra::attendance
