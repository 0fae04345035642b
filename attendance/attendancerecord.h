#pragma once
// The attendance record of a period (pdwkday): one row per employee with the
// period's sums and the full-attendance mark "V", decided by the settings of
// the second flag string (86 to 102, 320).
//
//   const auto settings = FullAttendance::fromFlags();
//   Verdict v = settings.verdict(figures, startdate, leftdate, from, to);
//   auto rows = attendanceRecordRows(db, selection, settings, today, autoSeniority);
#include "attendance/periodlists.h"
#include "runtime/decimal.h"

namespace qevra::attendance {

struct RecordFigures {
    Decimal latert, earlyt, sday, eday, dday, hday, fday, spday, maday, pday, dother1, dother2;
};

struct Verdict {
    bool full = true;
    QString remark;
};

struct FullAttendance {
    int lateAllowed = 0, earlyAllowed = 0, specialAllowed = 0;          // 86, 88, 91
    bool specialBreaks = false;                                        // 90 "1"
    bool joinLeaveBreaks = false;                                      // 93 "1"
    bool injuryBreaks = false, officialBreaks = false, bereavementBreaks = false;   // 94, 95, 96
    bool marriageBreaks = false, maternityBreaks = false, other2Breaks = false;    // 97, 98, 99
    bool sickBreaks = true, personalBreaks = true, other1Breaks = true;             // 100, 101, 102 "0"
    bool needsFlag = false;                                            // 320 "1": SALES.allpre
    QString header2;                                                   // 281(6) as stored
    int dayDecimals = 0;                                               // 273(1)

    // From the run's flag strings.
    static FullAttendance fromFlags();
    // The rules in order; a later remark replaces an earlier one. A joining
    // date breaks after the period's first day, a leaving date within the
    // period ("yyyyMMdd離").
    Verdict verdict(const RecordFigures &f, const QDate &startdate, const QDate &leftdate, const QDate &from,
                    const QDate &to) const;
};

// The work table of rpdwkday: WKDITEM columns (ot1h all four classes, the
// sums, worktype the mark, tradeno "年", remark "月"), incardno, salesname,
// startdate, tyear, tmonth, leftdate, edu (the remark), deptno of the first
// line's slip and deptname from DEPT; in department and employee order.
// With `autoSeniority` tyear and tmonth run from startdate to `today`, or to
// the leaving date of one who has left.
std::shared_ptr<SpooledRows> attendanceRecordRows(db::Database &db, const PeriodSelection &s, const FullAttendance &rules,
                                                  const QDate &today, bool autoSeniority);

} // namespace qevra::attendance
