#pragma once
// The personnel reports without windows: one builder per report, taking the
// inputs of its window and the settings, reading SALES once with its joins
// (ranges in the statement) and doing the rest in memory. Each gives the work
// table the layout prints (every field of SALES in the register's order and
// types, then the report's own fields), the layout name and the named values.
//
//   ReportSettings set = ReportSettings::fromFlags();
//   EmployeeListInput in;  in.salesFrom = u"E001"_s; in.salesTo = u"E999"_s; in.order = 3;
//   PersonnelReport r = employeeList(db, in, set);   // rpsales, by start date
//   if (!r.error.isEmpty()) ...; else if (!r.message.isEmpty()) msgbox(r.message); else print r.table
//
// Seniority is recomputed from the start date (calendar months, half-month
// rule) when the setting asks for it, up to the leaving date for one who has
// left; otherwise the stored years and months stand.
#include "database/cursor.h"

#include <QDate>
#include <QVariantHash>

namespace qevra::db {
class Database;
}

namespace qevra::personnel::reports {

struct PersonnelReport {
    db::Cursor table;
    QString layout;
    QVariantHash values;
    QString message;   // shown instead of printing; empty: print the table (also when empty)
    QString error;     // a failed read
};

struct ReportSettings {
    bool recomputeSeniority = false;   // 289
    QString dayDecimals;               // 273
    QDate today;
    static ReportSettings fromFlags();
};

// Years and months of seniority of a row as the setting wants them.
QPair<int, int> seniorityOf(const QDate &start, const QDate &left, int storedYears, int storedMonths, const ReportSettings &set);

// --- employee list (psales) ------------------------------------------------------
// The employees a list or count takes: number, department and job grade
// ranges, who (1 在職, 2 離職 (by ages: or on unpaid leave), 3 全部) and the
// seniority (upper 0: no condition; by job grade both 0).
struct EmployeeRanges {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    int kind = 1;
    int yearsFrom = 0, yearsTo = 0;
};

struct EmployeeListInput : EmployeeRanges {
    int order = 1;    // 1 部門, 2 員工, 3 到職日, 4 通訊地, 5 年資, 6 職等
    QDate birthFrom, birthTo;         // upper empty: no condition
    int pension = 3;  // 1 新制, 2 舊制, 3 全部
};
PersonnelReport employeeList(db::Database &db, const EmployeeListInput &in, const ReportSettings &set);

// --- education and skills (psalesd) ---------------------------------------------
// The first criterion group that holds applies: education, speciality,
// licences, languages, else every employee of the job grades.
struct SkillsInput {
    QString jobFrom, jobTo;
    QString deptno;               // blank: every department
    QString speciality;           // equal to spec1, spec2 or spec3 over 20 characters
    QList<bool> education;        // 國小以下 國小 國中 高中 專科 大學 碩士 博士 其他
    bool motorcycle = false, car = false;
    QList<bool> languages;        // 國語 台語 客語 英語 日語
    bool withoutLeavers = false;  // 排除離職
};
// The nine education levels in box order.
const QStringList &educationLevels();
PersonnelReport skillsQuery(db::Database &db, const SkillsInput &in, const ReportSettings &set);

// --- welfare committee (psalsrv) ---------------------------------------------------
struct RangesInput {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
};
PersonnelReport welfareCommittee(db::Database &db, const RangesInput &in, const ReportSettings &set);

// --- telephone list (psaltel) ----------------------------------------------------
struct PhoneListInput {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    int kind = 1;     // 1 在職員工, 2 離職員工, 3 全部
    int order = 1;    // 1 依部門 (department, then number), 2 依員工代號
};
PersonnelReport phoneList(db::Database &db, const PhoneListInput &in, const ReportSettings &set);

// --- access cards (psalcard) -----------------------------------------------------
struct CardListInput {
    int kind = 1;     // 1 在職員工, 2 離職員工, 3 全部
    QString deptno;   // blank: every department, blank ones included
    QString salesFrom, salesTo;
};
PersonnelReport cardList(db::Database &db, const CardListInput &in, const ReportSettings &set);

// --- birthday roster (pbirth) ----------------------------------------------------
struct BirthdayInput {
    QString salesFrom, salesTo;
    QString month;    // "1".."12" (padded to two digits) or blank for every month
    QString deptno;   // blank: every department
    QString jobno;    // blank: every job grade
    QString gift;     // whole number as typed, up to 9 digits
};
PersonnelReport birthdayRoster(db::Database &db, const BirthdayInput &in, const ReportSettings &set);
// The typed birth month as two digits ("" for blank); nullopt when it is not 1 to 12.
std::optional<QString> birthMonth(const QString &typed);

// --- department education (ptedudp) -----------------------------------------------
// One row per department (ascending deptno) of those at work: every field of
// SALES (the first employee's) with the nine counters people1 (博士), people2
// (碩士), tax (大學), allbon (專科), healinsu (高中), laboinsu (國中), salaryb
// (國小), fam (國小以下), tyear (其他, blank or unknown), all wide.
struct DeptRangeInput {
    QString deptFrom, deptTo, jobFrom, jobTo;
};
PersonnelReport departmentEducation(db::Database &db, const DeptRangeInput &in, const ReportSettings &set);

// --- department seniority (ptyeardp) ------------------------------------------------
// One row per department: deptno, deptname, year1..year20, othery, salesno,
// years1 (under a year), year21 (over 20), tyear; nTottyear, nTotpeo, nAvgyear.
PersonnelReport departmentSeniority(db::Database &db, const DeptRangeInput &in, const ReportSettings &set);

// --- department head-count changes (ptqtydp) -----------------------------------------
// Those at work and those who left in the period; per department: laboinsu
// men and healinsu women at work, allbon started in the period, tax left in
// it, fam the sum of the ages and tyear of the years of those at work (wide).
struct HeadCountInput {
    QString deptFrom, deptTo;
    QDate from, to;
};
PersonnelReport departmentHeadCount(db::Database &db, const HeadCountInput &in, const ReportSettings &set);

// --- department ages (ptagedp) -----------------------------------------------------
// Nine half-open bands of `width` years from `start`, counted per department
// in people1, people2, tax, allbon, healinsu, laboinsu, salaryb, fam, tyear.
struct AgeBandsInput : EmployeeRanges {
    int start = 0, width = 0;
};
PersonnelReport departmentAges(db::Database &db, const AgeBandsInput &in, const ReportSettings &set);

// --- job grade by age (pagerange) ----------------------------------------------------
// qty1..qty6 (..29, 30-39, 40-49, 50-59, 60-64, 65..), per job grade with the
// sum of the ages (明細表, rpagerange1) or one line (總計表, rpagerange2, the
// sum in lnYearday). Seniority is always recomputed.
struct JobAgeInput : EmployeeRanges {
    int format = 2;                   // 1 總計表, 2 明細表
};
PersonnelReport jobGradeAges(db::Database &db, const JobAgeInput &in, const ReportSettings &set);

} // namespace qevra::personnel::reports
