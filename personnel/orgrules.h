#pragma once
// The rules of the organisation tree (DEPTORG units with their DORGITEM
// member lines), without widgets: the unit's name and level from its
// department, the member check (a department of a deeper level), the
// departments a member cell may list, the preparation of the lines before a
// save and the rows of the organisation report.
//
//   const UnitDept u = unitDepartment(dept, "B100");        // name, level 0 when none
//   if (!acceptableMember(dept, "B110", u.level)) ... "S無此部門代號，請重新輸入"
//   prepareOrgLines(header, lines);                         // before the class save
#include "database/cursor.h"

#include <QString>

#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct UnitDept {
    bool found = false;
    QString name;
    int level = 0;
};

// The department of exactly that number (padded to 10) in `dept` (DEPT rows,
// any order); not found: blank name and level 0.
UnitDept unitDepartment(const db::Cursor &dept, const QString &deptno);
// A member must be a department with a level greater than the unit's.
bool acceptableMember(const db::Cursor &dept, const QString &deptno, int unitLevel);
// The departments a member cell lists: level greater than the unit's, the
// number beginning with `typed` (trimmed; blank: every one), in number order.
db::Cursor memberCandidates(const db::Cursor &dept, int unitLevel, const QString &typed);

// Before the save: lines numbered 0 and lines without a department go, the
// unit's number and date go into every line, and the lines are renumbered
// 1, 2, 3 ... in the order of their numbers (equal numbers in their present
// order). The lines end on their first row.
void prepareOrgLines(const db::Cursor &header, db::Cursor &lines);

// The organisation report: every DORGITEM line whose unit lies in
// [from, to] (blank from: no lower bound), with the unit's name and level and
// the member's name, ordered by the unit's level, the unit and the line.
// Units without lines do not appear. nullopt when the read fails.
std::optional<db::Cursor> orgReportRows(db::Database &db, const QString &from, const QString &to);

} // namespace qevra::personnel
