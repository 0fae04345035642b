// Views over attendance, shifts and rest days, overtime settlement and
// special leave, the insurance and tax tables, monthly insurance records,
// enrolment and withdrawal slips, withholding statements, the supplementary
// premium and a few reference tables.
#include "database/views/groups.h"
#include "database/views/viewbuild.h"

namespace qevra::db::views {
namespace {

using K = ViewKind;

// Adds salesname to a view by matching salesno with SALES; WKDAY_V, WKDAY_SV and HLT_SV use it.
// View joins are left outer ones, so a slip whose employee is no longer in SALES still appears,
// with a null name, where an inner join would hide it. SALES_V shows the name 80 wide, but each of
// these three views narrows it to 20, the width expected for them in kExpectedColumns. A further
// view that uses this join needs the same narrow or a different expected width.
const JoinDecl kEmployeeName{"SALES", "salesno", "salesname"};

// In these declarations .keys lists the columns that find a row again on saving, .header ties an
// item view to the current header value, as HOLITEM_V to holiday_v.hmonth, and .pick names the
// column compared with the typed key. Members left out keep their defaults, and those given must
// follow the member order of ViewDecl. HLT_TV and HLTITEM_TV set batchSends, while WKDITEM_TV has
// neither keys nor batchSends. The sequence equals the end of kExpectedColumns, entry for entry,
// so a view added, moved or renamed here needs the same change there.
const ViewDecl kAttendanceViews[] = {
    // Attendance slips
    {.name = "WKDAY_V", .kind = K::Maintenance, .base = "WKDAY", .keys = "tradeno", .order = "tradeno, salesno",
     .join = kEmployeeName, .narrow = "salesname=20"},
    {.name = "WKDITEM_V", .kind = K::Maintenance, .base = "WKDITEM", .keys = "tradeno,salesno,tradedate",
     .order = "tradedate", .header = "wkday_v.tradeno"},
    {.name = "WKDAY_SV", .kind = K::PickList, .base = "WKDAY", .order = "tradeno", .pick = "tradeno",
     .join = kEmployeeName, .narrow = "salesname=20"},

    // Shifts and the rest-day calendar
    {.name = "WITEM_V", .kind = K::Maintenance, .base = "WITEM", .keys = "workno,worktype", .order = "worktype"},
    {.name = "WITEM_SV", .kind = K::PickList, .base = "WITEM", .order = "worktype", .pick = "worktype",
     .marks = Marks::All},
    {.name = "HOLIDAY_V", .kind = K::Maintenance, .base = "HOLIDAY", .keys = "hmonth", .order = "hmonth"},
    {.name = "HOLITEM_V", .kind = K::Maintenance, .base = "HOLITEM", .keys = "hmonth,line_no",
     .order = "line_no", .header = "holiday_v.hmonth"},
    {.name = "HOLIDAY_SV", .kind = K::PickList, .base = "HOLIDAY", .order = "hmonth", .pick = "hmonth"},

    // Attendance import: an empty cursor with the layout of the day lines;
    // leave days are never negative, so no ordinary row qualifies.
    {.name = "WKDITEM_TV", .kind = K::Batch, .base = "WKDITEM", .filter = "a.pday <= -1"},

    // Overtime settlement and special leave
    {.name = "OTTRAN_V", .kind = K::Maintenance, .base = "OTTRAN", .keys = "tradeno", .order = "tradeno"},
    {.name = "OTTWKDI_V", .kind = K::Maintenance, .base = "OTTWKDI", .keys = "tradeno,line_no,pkno",
     .order = "tradeno, line_no", .header = "ottran_v.tradeno"},
    {.name = "OTTWKPI_V", .kind = K::Maintenance, .base = "OTTWKPI", .keys = "tradeno,line_no,pkno",
     .order = "tradeno, line_no", .header = "ottran_v.tradeno"},
    {.name = "OTTRAN_SV", .kind = K::PickList, .base = "OTTRAN", .order = "tradeno", .pick = "tradeno"},
    {.name = "TYM_V", .kind = K::Maintenance, .base = "TYM", .keys = "line_no,ymno", .order = "line_no, ymno"},

    // Insurance grade and withholding tax tables
    {.name = "LABOR_V", .kind = K::Maintenance, .base = "LABOR", .keys = "line_no", .order = "line_no"},
    {.name = "HEALTH_V", .kind = K::Maintenance, .base = "HEALTH", .keys = "line_no", .order = "line_no"},
    {.name = "TAX_V", .kind = K::Maintenance, .base = "TAX", .keys = "line_no", .order = "line_no"},

    // Monthly insurance records
    {.name = "HLT_V", .kind = K::Maintenance, .base = "HLT", .keys = "tradeno", .order = "tradeno"},
    {.name = "HLT_SV", .kind = K::PickList, .base = "HLT", .order = "tradeno", .pick = "tradeno",
     .join = kEmployeeName, .narrow = "salesname=20"},
    {.name = "HLTITEM_V", .kind = K::Maintenance, .base = "HLTITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "hlt_v.tradeno"},
    {.name = "HLT_TV", .kind = K::Batch, .base = "HLT", .keys = "tradeno", .order = "tradeno",
     .batchSends = true, .keyNotUpdatable = true},
    {.name = "HLTITEM_TV", .kind = K::Batch, .base = "HLTITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .batchSends = true},
    {.name = "HLT_TV1", .kind = K::BatchUpdate, .base = "HLT", .keys = "tradeno", .order = "tradeno"},
    {.name = "HLTITEM_TV1", .kind = K::BatchUpdate, .base = "HLTITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no"},

    // Enrolment and withdrawal slips
    {.name = "RISKIN_V", .kind = K::Maintenance, .base = "RISKIN", .keys = "tradeno", .order = "tradeno"},
    {.name = "RIITEM_V", .kind = K::Maintenance, .base = "RIITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "riskin_v.tradeno"},
    {.name = "RISKIN_SV", .kind = K::PickList, .base = "RISKIN", .order = "tradeno", .pick = "tradeno"},
    {.name = "RISKOUT_V", .kind = K::Maintenance, .base = "RISKOUT", .keys = "tradeno", .order = "tradeno"},
    {.name = "ROITEM_V", .kind = K::Maintenance, .base = "ROITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "riskout_v.tradeno"},
    {.name = "RISKOUT_SV", .kind = K::PickList, .base = "RISKOUT", .order = "tradeno", .pick = "tradeno"},

    // Withholding statements and filing units
    {.name = "TAXLT_V", .kind = K::Maintenance, .base = "TAXLT", .keys = "tradeno", .order = "tradeno"},
    {.name = "TAXITEM_V", .kind = K::Maintenance, .base = "TAXITEM", .keys = "tradeno,salesno",
     .order = "tradeno, salesno", .header = "taxlt_v.tradeno"},
    {.name = "TAXLT_SV", .kind = K::PickList, .base = "TAXLT", .order = "tradeno", .pick = "tradeno",
     .marks = Marks::All},
    {.name = "TAXWK_V", .kind = K::Maintenance, .base = "TAXWK", .keys = "twkno", .order = "twkno",
     .narrow = "contact=10"},
    {.name = "TAXWK_SV", .kind = K::PickList, .base = "TAXWK", .order = "twkno", .pick = "twkno",
     .narrow = "contact=10"},

    // Supplementary premium
    {.name = "CIADD_V", .kind = K::Maintenance, .base = "CIADD", .keys = "tradeno", .order = "tradeno"},
    {.name = "CIADDBI_V", .kind = K::Maintenance, .base = "CIADDBI", .keys = "tradeno,pkno",
     .order = "line_no, tradeno", .header = "ciadd_v.tradeno"},
    {.name = "CIADDSI_V", .kind = K::Maintenance, .base = "CIADDSI", .keys = "tradeno,pkno",
     .order = "line_no, tradeno", .header = "ciadd_v.tradeno"},
    {.name = "CIADD_SV", .kind = K::PickList, .base = "CIADD", .order = "tradeno", .pick = "tradeno"},

    // Reference data
    {.name = "STERM_SV", .kind = K::PickList, .base = "STERM", .order = "sitemno", .pick = "sitemno",
     .columns = "sitemno,itemname"},
    {.name = "TRKD_V", .kind = K::Maintenance, .base = "TRKD", .keys = "trkdno", .order = "trkdno"},
    {.name = "JOBGRADE_SV", .kind = K::PickList, .base = "JOBGRADE", .order = "jobno", .pick = "jobno"},
    {.name = "SASIG_SV", .kind = K::PickList, .base = "SASIG", .order = "signo", .pick = "signo",
     .columns = "signo,line_1"},
    {.name = "LICTYPE_V", .kind = K::Maintenance, .base = "LICTYPE", .keys = "licno", .order = "line_no, licno"},
    {.name = "KIND_V", .kind = K::Maintenance, .base = "KIND", .keys = "kindno", .order = "kindno"},
};

} // namespace

// Hands out the finished ViewSpec records for the declarations above. The table has internal
// linkage, so other source files reach these views through this function. A view added to the
// table needs no change here, because buildViews receives the whole array. The span owns nothing:
// returning it by value copies a pointer and a length, not the records.
std::span<const ViewSpec> attendanceViews()
{
    // buildViews runs on the first call, and C++ makes other threads wait if they arrive during
    // that initialisation. Later calls get the same span, so the address of a record is the same
    // each time; this matters because applicationViews and findView deal in pointers to ViewSpec.
    // Without static, each call would repeat the build, and pointers taken from two calls might
    // not be equal for the same view.
    static const std::span<const ViewSpec> views = buildViews(kAttendanceViews);
    return views;
}

} // namespace qevra::db::views
