#pragma once
// The employees of a batch's selection in one statement per table: a text
// field within [from, to] in the order of its codes (CP950 bytes), bound as
// parameters. Bounds of ASCII text compare as plain bytes, which orders them
// as CP950 does; others through the back end's Big5 sort key.
#include "database/database.h"

#include <QDate>
#include <optional>

namespace qevra::insurance {

struct TextRange {
    QString field;      // lower-case field of the table
    QString from, to;   // blank from: no lower bound; blank to: no upper bound
};

// "a.f >= ? AND a.f <= ? AND ..." over `qualifier`.field with its parameters
// appended to `params`; "1=1" when no range bounds anything.
QString rangeCondition(const db::Database &db, const QString &qualifier, const QList<TextRange> &ranges,
                       QVariantList *params);

// The premium records HLT h of a report with their employee s and department
// d (both left joined) in record order: the select list over h, s and d and
// the condition over them; on failure nullopt and the store's error.
std::optional<db::Cursor> premiumRecords(db::Database &db, const QStringList &select, const QString &where,
                                         const QVariantList &params, const QList<db::Column> &columns, QString *error);

// A report's employees by number, department and job grade, whether in
// service, and by seniority.
struct EmployeeSelection {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    int kind = 1;                   // 1 in service, 2 left, 3 all
    int yearsFrom = 0, yearsTo = 0; // to 0: no seniority filter
    bool recomputeSeniority = false;
    QDate today;
};

// The selection's number, department and job-grade ranges over SALES
// `qualifier` (as rangeCondition).
QString employeeRanges(const db::Database &db, const QString &qualifier, const EmployeeSelection &s,
                       QVariantList *params);
// A SALES row's seniority (the fields `year` and `month`) worked out again
// from its start date when the selection asks, to `today` or a leaver's
// leaving date; whether it lies within the selection's years.
bool inSeniority(QVariantList &row, int start, int left, int year, int month, const EmployeeSelection &s);

} // namespace qevra::insurance
