#pragma once
// The one-off conversion of an older payroll's employee file into a new
// installation (tranemp, employee kind): departments by name, one bank, the
// employees, the standing items of the template saitemp, the start-date
// repair and one salary structure, all in one transaction.
//
//   LegacyResult r = convertLegacyEmployees(db, legacyPath, saitempPath, today);
//   msgbox(r.message);
//
// A target that already holds employees, departments or banks refuses the
// run before anything is written, so a second run never doubles a row.
#include "database/database.h"

#include <QDate>
#include <QString>

namespace qevra::exchange {

struct LegacyResult {
    bool ok = false;
    QString message;
    int employees = 0, departments = 0, items = 0;
};

// `saitempPath`: the template's table file, empty or missing when there is none.
LegacyResult convertLegacyEmployees(db::Database &db, const QString &legacyPath, const QString &saitempPath,
                                    const QDate &today);

// Monthly pay: one PAY record a legacy row (in year, month and employee
// order) with four addition and five deduction lines. `mode` gives the year
// of the month key (Taiwan era: the era year in four digits).
LegacyResult convertLegacyPay(db::Database &db, const QString &legacyPath, bool taiwanEra);
// Year-end bonus: one WKPAY header and a WKPITEM line a legacy row.
LegacyResult convertLegacyBonus(db::Database &db, const QString &legacyPath);

// "03/15/99" -> 15 March 1999 in 2024; a two-digit year up to this year's is
// 20yy, a later one 19yy; blank gives the empty date.
QDate legacyLeavingDate(const QString &text, const QDate &today);
// "A" 1, "B" 2, "O" 3, "AB" 4 (capitals, trimmed), else 0.
int legacyBloodType(const QString &text);
// "M" 1, else 2.
int legacySex(const QString &text);

} // namespace qevra::exchange
