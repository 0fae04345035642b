#pragma once
// The pay records a payslip or register run selects, as one SQL condition on
// PAY under a qualifier: the period (pay dates, both ends inclusive, or one
// month key), the employee range and the range of the department stored on
// the record, keys in the order of their codes (CP950 bytes).
//
//   PaySelection s;  s.from = ...; s.to = ...; s.salesFrom = u"E001"_s; ...
//   QVariantList params;
//   const QString where = s.condition(db, u"p"_s, &params);
//   db.query(u"SELECT ... FROM \"PAY\" p WHERE "_s + where, params, columns);
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace qevra::db {
class Database;
struct Column;
} // namespace qevra::db

namespace qevra::payroll {

struct PaySelection {
    bool byMonth = false;
    QDate from, to;          // by pay date; an empty start has no lower bound, an empty end no upper one
    QString month;           // by month: the key typed, matched as eight characters
    QString salesFrom, salesTo, deptFrom, deptTo;
    bool anyEmployee = false;  // no employee range (the department statistics)

    // The condition on PAY under `qualifier`; its parameters are appended.
    QString condition(const db::Database &db, const QString &qualifier, QVariantList *params) const;
};

// "q.field >= ? AND q.field <= ?" in the order of the codes; the bounds are
// appended to `params` (ASCII bounds compare as plain bytes).
QString keyRange(const db::Database &db, const db::Column &c, const QString &qualifier, const QString &from,
                 const QString &to, QVariantList *params);

// The SALES rows (in stored order) of the employees with a record selected
// by `s`, with `fields`; nullopt when a field is not in the catalogue (*error
// "not in the catalogue") or the read fails (*error the database's reason).
std::optional<db::Cursor> selectedEmployees(db::Database &db, const PaySelection &s, const QStringList &fields,
                                            QString *error);

} // namespace qevra::payroll
