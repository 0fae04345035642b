#pragma once
// Seniority of an employee: days from the start date, and whole years and
// remaining months, up to today or, for one who has left, up to the leaving
// date. One rule for the payroll run, the employee window and the data sheet.
#include <QDate>

namespace qevra::personnel {

struct Seniority {
    int days = 0;   // tduring
    int years = 0;  // whole years
    int months = 0; // months beyond them
};

// The day seniority ends: the leaving date when it is set and not after
// `today`, else today.
QDate seniorityEnd(const QDate &leftdate, const QDate &today);

// end - start + 1 in days; 0 for an empty start date or a start after the end.
int tduring(const QDate &start, const QDate &end);

// Days, years and months (calendar months as getcalynew counts them).
Seniority seniority(const QDate &start, const QDate &leftdate, const QDate &today);

} // namespace qevra::personnel
