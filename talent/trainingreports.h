#pragma once
// The work tables of the training and course-evaluation reports, without
// widgets: each reads its sources in one statement (left joins to the
// plan, the employee and the department) and gives typed rows.
//
//   PeriodTrainingSelection s{from, to, u"E001", u"E999"};
//   s.format = 2;                                          // one row a course
//   std::optional<db::Cursor> rows = periodTrainingRows(db, s);
//
//   AttendanceShares a = departmentAttendance(db, sel);    // pttrplan
//   if (a.attended == 0) ...                               // "S無此資料"
//   // a.rows: one row a department, line_no the count, planhrs the share
//
// Code ranges compare in the order of the codes (CP950 bytes); dates are
// the courses' first training day unless said otherwise.
#include "database/cursor.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

// pdtrplan: the enrolments of the courses starting in a period.
struct PeriodTrainingSelection {
    QDate from, to;                 // TRPLANS.plandate, both included
    QString salesFrom, salesTo;     // employee numbers, both included
    QString deptno;                 // the department stored on the enrolment; blank: all
    QString trkdno;                 // the plan's category; blank: all
    QString clasrep;                // sought in the plan's clasrep (case counts); blank: all
    int format = 1;                 // 1 every enrolment by start day, 2 one row a plan by plan number
};
// Every TRPLANS field, then trkdno, planame, plamemo, clasrep, focusman of
// the plan, deptname of the enrolment's department and salesname.
std::optional<db::Cursor> periodTrainingRows(db::Database &db, const PeriodTrainingSelection &s);

// ptrplan: the attendee rows of one plan by line_no, attended or not: every
// TRPLANS field, salesname, and deptname of the row's department.
std::optional<db::Cursor> planAttendeeRows(db::Database &db, const QString &trplano);
// The plan's named values: lcPlanyear, ldDatadate, lcPlaname, lcPlanote,
// lcTrkdno, lnTrchage, ldPlandate, ldPlanedate, lcPlantime, lnPlanhrs,
// lcTrplace, lcFocusman, lnPlantype, lcPlamemo, lcRem1, lcRem2, lcClasrep
// and lcTrkdname of its category; blank, zero or empty for an unknown plan.
QVariantHash planPrintValues(db::Database &db, const QString &trplano);

// ptrplans: the enrolments of the courses whose plan starts in a period.
struct TrainingRecordSelection {
    QDate from, to;                 // TRPLAN.plandate, both included
    QString salesFrom, salesTo;
    QString planame;                // the whole course name; blank: all
    QString deptno;                 // the row's own department; blank: all
};
// Every TRPLANS field, then planame, focusman, planhrs of the plan,
// startdate of the employee, deptname, salesname; by the plan's start day
// (then employee, plan, line). A row whose plan is gone is left out.
std::optional<db::Cursor> trainingRecordRows(db::Database &db, const TrainingRecordSelection &s);

// The cards of the per-employee record: one cursor an employee in
// ascending employee number, the employee's rows in the order given, then
// blank rows up to `rows` (none past it).
inline constexpr int kTrainingCardRows = 35;
QList<db::Cursor> trainingRecordCards(const db::Cursor &records, int rows = kTrainingCardRows);

// pttrplan: attended places per department.
struct AttendanceSelection {
    QDate from, to;                 // TRPLANS.plandate, both included
    QString deptFrom, deptTo;       // the row's own department
    QString salesFrom, salesTo;
    QString trkdFrom, trkdTo;       // the plan's category
    QString focusman;               // the plan's host, whole text; blank: all
};
struct AttendanceShares {
    int attended = 0;               // rows selected before the host filter (0: "S無此資料")
    Decimal nTotp;                  // rows counted over all departments
    // One row a department in ascending deptno: the department's first row
    // (lowest employee number), line_no its count (wider than the stored
    // column), planhrs its share of nTotp in percent to 2 decimals.
    std::optional<db::Cursor> rows;
};
AttendanceShares departmentAttendance(db::Database &db, const AttendanceSelection &s);

// ptrck: the lines of one survey by line_no with hrem, rem, planame,
// salesname and datadate of the survey.
std::optional<db::Cursor> surveyFormRows(db::Database &db, const QString &tradeno);

// ptrplani: the survey lines of a period.
struct EvaluationSelection {
    QDate from, to;                 // TRCK.datadate, both included
    QString trplanoFrom, trplanoTo; // TRCKITEM.trplano
    QString deptFrom, deptTo;       // TRCKITEM.deptno
    QString trciname;               // begins the line's item text (as far as the shorter); blank: all
    QString trckname;               // begins the line's category, the same way; blank: all
};
// Every TRCKITEM field, then hrem, rem, planame, datadate of the survey; by
// category (then survey, line). A line without its survey is left out.
std::optional<db::Cursor> evaluationRows(db::Database &db, const EvaluationSelection &s);

} // namespace qevra::talent
