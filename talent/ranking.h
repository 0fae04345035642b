#pragma once
// The period appraisal ranking behind checkde: the appraisals of a period
// for ranges of employees and departments, ranked by total score.
//
//   RankingSelection s{from, to, u"E001", u"E999", {}, u"Z"};
//   std::optional<db::Cursor> rows = rankedAppraisals(db, s);
//   // every CHECKER field, salesname and deptno; nurate holds the rank
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

struct RankingSelection {
    QDate from, to;                         // appraisal dates, both included
    QString salesFrom, salesTo;             // employee numbers, both included
    QString deptFrom, deptTo;               // the employee's department, both included
};

// The rows in descending order of chkscore; equal totals keep the
// employee-number order and get consecutive ranks (1 the highest). An
// appraisal whose employee is gone has no department and is left out.
std::optional<db::Cursor> rankedAppraisals(db::Database &db, const RankingSelection &selection);

} // namespace qevra::talent
