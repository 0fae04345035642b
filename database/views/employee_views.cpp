// Views over the employee register, the organisation, certificates,
// applicants, personnel changes, appraisals, job groups, loans and training.
#include "database/views/groups.h"
#include "database/views/viewbuild.h"

namespace qevra::db::views {
namespace {

using K = ViewKind;

// Declares the employee, recruitment, appraisal and training views as short ViewDecl rows and
// hands them to buildViews, which yields the ViewSpec entries the registry reads. A row names its
// base table and sort order; Maintenance rows add the key columns, and pick lists add the column
// that a typed key is compared with. Detail rows also carry a header such as sales_v.salesno,
// which names the master view and the linking column. The joins used by more than one row stand
// before the table, and employeeViews() is the only way out of the file.
const JoinDecl kDeptOfEmployee{"DEPT", "deptno", "deptname,deptleve,charger,wkhrs"};
// Gives, in this order, the joined table, the matching column and the columns to bring in.
// CHECKER_V and CHECKER_SV share it, so a change here reaches both the appraisal view and its pick
// list. The constant is private to this file; the payroll views have their own of the same name,
// and neither affects the other.
const JoinDecl kEmployeeName{"SALES", "salesno", "salesname"};

// Designators have to follow the member order of ViewDecl, for example pick before filter before
// join; a member left out takes its default. In each detail row the header column is also the
// first key column: in SAITEM_V the header fixes salesno, and sitemno tells the lines apart. Keys
// and sort are independent, so SATRAN_V is keyed by trplano but sorted by line_no within an
// employee. TRCKKIND_SV likewise sorts by line_no and picks by trckname. The SALES_SV filter drops
// rows whose leftmark is 1 and, by the SQL rule for nulls, those where it is null.
const ViewDecl kEmployeeViews[] = {
    // Employee record and its item views
    {.name = "SALES_V", .kind = K::Maintenance, .base = "SALES", .keys = "salesno", .order = "salesno",
     .join = kDeptOfEmployee},
    {.name = "SAITEM_V", .kind = K::Maintenance, .base = "SAITEM", .keys = "salesno,sitemno",
     .order = "sitemno", .header = "sales_v.salesno"},
    {.name = "SACOM_V", .kind = K::Maintenance, .base = "SACOM", .keys = "salesno,line_no",
     .order = "salesno, line_no", .header = "sales_v.salesno"},
    {.name = "SAFAM_V", .kind = K::Maintenance, .base = "SAFAM", .keys = "salesno,line_no",
     .order = "salesno, line_no", .header = "sales_v.salesno"},
    {.name = "SATRAN_V", .kind = K::Maintenance, .base = "SATRAN", .keys = "salesno,trplano",
     .order = "salesno, line_no", .header = "sales_v.salesno"},
    {.name = "SADOC_V", .kind = K::Maintenance, .base = "SADOC", .keys = "salesno,line_no",
     .order = "salesno, line_no", .header = "sales_v.salesno"},
    {.name = "DEPT_V", .kind = K::Maintenance, .base = "DEPT", .keys = "deptno", .order = "deptno"},

    // Employee and address pick lists
    {.name = "SALES_SV", .kind = K::PickList, .base = "SALES", .order = "salesno", .pick = "salesno",
     .filter = "a.leftmark <> 1", .join = kDeptOfEmployee},
    {.name = "ADDR_SV", .kind = K::PickList, .base = "ADDR", .order = "serno", .pick = "serno"},

    // Organisation tree and certificates
    {.name = "DEPTORG_V", .kind = K::Maintenance, .base = "DEPTORG", .keys = "orgno", .order = "orgno"},
    {.name = "DORGITEM_V", .kind = K::Maintenance, .base = "DORGITEM", .keys = "orgno,line_no",
     .order = "line_no", .header = "deptorg_v.orgno", .join = {"DEPT", "deptno", "deptname,deptleve"}},
    {.name = "DEPTORG_SV", .kind = K::PickList, .base = "DEPTORG", .order = "orgno", .pick = "orgno"},
    {.name = "LICITEM_V", .kind = K::Maintenance, .base = "LICITEM", .keys = "salesno,line_no",
     .order = "salesno, line_no", .header = "sales_v.salesno"},
    {.name = "LICTYPE_SV", .kind = K::PickList, .base = "LICTYPE", .order = "licno", .pick = "licno"},

    // Talent pool
    {.name = "INTVIEW_V", .kind = K::Maintenance, .base = "INTVIEW", .keys = "tradeno", .order = "tradeno",
     .join = {"DEPT", "deptno", "deptname"}},
    {.name = "INTCOM_V", .kind = K::Maintenance, .base = "INTCOM", .keys = "tradeno,line_no",
     .order = "tradeno", .header = "intview_v.tradeno"},
    {.name = "INTFAM_V", .kind = K::Maintenance, .base = "INTFAM", .keys = "tradeno,line_no",
     .order = "tradeno", .header = "intview_v.tradeno"},
    {.name = "INTRAN_V", .kind = K::Maintenance, .base = "INTRAN", .keys = "tradeno,line_no",
     .order = "tradeno", .header = "intview_v.tradeno"},
    {.name = "INTVIEW_SV", .kind = K::PickList, .base = "INTVIEW", .order = "tradeno", .pick = "tradeno"},

    // Personnel change pick lists
    {.name = "SALESMV_SV", .kind = K::PickList, .base = "SALESMV", .order = "tradeno", .pick = "tradeno",
     .marks = Marks::All},
    {.name = "SALEFT_SV", .kind = K::PickList, .base = "SALEFT", .order = "tradeno", .pick = "tradeno"},
    {.name = "SPAY_SV", .kind = K::PickList, .base = "SPAY", .order = "tradeno", .pick = "tradeno"},

    // Appraisals
    {.name = "CHECKER_V", .kind = K::Maintenance, .base = "CHECKER", .keys = "tradeno", .order = "tradeno",
     .join = kEmployeeName, .narrow = "salesname=20"},
    {.name = "NCHK_V", .kind = K::Maintenance, .base = "NCHK", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "checker_v.tradeno"},
    {.name = "WCHK_V", .kind = K::Maintenance, .base = "WCHK", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "checker_v.tradeno"},
    {.name = "SCHK_V", .kind = K::Maintenance, .base = "SCHK", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "checker_v.tradeno"},
    {.name = "ACHK_V", .kind = K::Maintenance, .base = "ACHK", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "checker_v.tradeno"},
    {.name = "RCHK_V", .kind = K::Maintenance, .base = "RCHK", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "checker_v.tradeno"},
    // Lists the appraisals whose number begins with the typed key.
    {.name = "CHECKER_SV", .kind = K::PickList, .base = "CHECKER", .order = "tradeno", .pick = "tradeno",
     .pickOp = "=", .join = kEmployeeName, .narrow = "salesname=20"},
    {.name = "CHKITEM_V", .kind = K::Maintenance, .base = "CHKITEM", .keys = "line_no", .order = "line_no"},
    {.name = "CHKITEM_SV", .kind = K::PickList, .base = "CHKITEM", .order = "chkitemno", .pick = "chkitemno",
     .marks = Marks::All},

    // Job groups, loans and pension grades
    {.name = "JOBGP_V", .kind = K::Maintenance, .base = "JOBGP", .keys = "jbgpno", .order = "jbgpno"},
    {.name = "JOBGP_SV", .kind = K::PickList, .base = "JOBGP", .order = "jbgpno", .pick = "jbgpno"},
    {.name = "JOBGITEM_V", .kind = K::Maintenance, .base = "JOBGITEM", .keys = "jbgpno,line_no",
     .order = "jbgpno, line_no", .header = "jobgp_v.jbgpno"},
    {.name = "BITEM_V", .kind = K::Maintenance, .base = "BITEM", .keys = "bitemno", .order = "bitemno"},
    {.name = "SALBW_V", .kind = K::Maintenance, .base = "SALBW", .keys = "tradeno", .order = "tradeno"},
    {.name = "RETLAB_V", .kind = K::Maintenance, .base = "RETLAB", .keys = "line_no", .order = "line_no"},

    // Training
    {.name = "TRPLAN_V", .kind = K::Maintenance, .base = "TRPLAN", .keys = "trplano", .order = "trplano",
     .join = {"TRKD", "trkdno", "trkdname"}},
    {.name = "TRPLANS_V", .kind = K::Maintenance, .base = "TRPLANS", .keys = "trplano,line_no",
     .order = "trplano, line_no", .header = "trplan_v.trplano"},
    {.name = "TRPLAN_SV", .kind = K::PickList, .base = "TRPLAN", .order = "trplano", .pick = "trplano"},
    {.name = "TRCK_V", .kind = K::Maintenance, .base = "TRCK", .keys = "tradeno", .order = "tradeno"},
    {.name = "TRCKITEM_V", .kind = K::Maintenance, .base = "TRCKITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "trck_v.tradeno"},
    {.name = "TRCK_SV", .kind = K::PickList, .base = "TRCK", .order = "tradeno", .pick = "tradeno"},
    {.name = "TRCKKIND_V", .kind = K::Maintenance, .base = "TRCKKIND", .keys = "line_no", .order = "line_no"},
    {.name = "TRCKKIND_SV", .kind = K::PickList, .base = "TRCKKIND", .order = "line_no", .pick = "trckname"},
    {.name = "TRCKCONT_V", .kind = K::Maintenance, .base = "TRCKCONT", .keys = "trciname", .order = "line_no"},
    {.name = "TRCKCONT_SV", .kind = K::PickList, .base = "TRCKCONT", .order = "line_no", .pick = "trciname"},
    {.name = "TRCKCONT_CV", .kind = K::SecondPick, .base = "TRCKCONT", .order = "trckname", .pick = "trckname"},
    {.name = "TRKD_SV", .kind = K::PickList, .base = "TRKD", .order = "trkdno", .pick = "trkdno"},
};

} // namespace

// Supplies the second group the registry reads. A name that the system views already use would be
// ignored when it comes from here, while a name used here wins over the same name in the payroll
// or attendance group.
std::span<const ViewSpec> employeeViews()
{
    // A function-local static is initialised once, on the first call, and a second thread arriving
    // meanwhile waits for it to finish. Building here instead of at namespace scope keeps the call
    // to buildViews out of program start-up, where the order between source files is not fixed.
    // The span owns nothing, so the entries behind it have to stay in place until the program
    // ends.
    static const std::span<const ViewSpec> views = buildViews(kEmployeeViews);
    return views;
}

} // namespace qevra::db::views
