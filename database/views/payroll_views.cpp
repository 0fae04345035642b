// Views over pay records and the payroll run, allowance documents, loans and
// repayments, salary items and structures, piece work, job-grade amounts,
// salary adjustments, banks, job grades and employee kinds.
#include "database/views/groups.h"
#include "database/views/viewbuild.h"

namespace qevra::db::views {
namespace {

using K = ViewKind;

// Declares the views for pay records, allowances, loans, salary items, piece work and banks as
// ViewDecl rows, which buildViews expands on the first payrollViews() call. One table can appear
// under several names for different uses: PAY is maintained through PAY_V, looked up through
// PAY_SV and handled in the payroll run through PAY_TV and PAY_TV1. Detail rows point to their
// master by header, and one link crosses files: SABWITEM_V hangs on salbw_v, which is declared
// with the employee views, so a rename there has to be followed here.
const JoinDecl kEmployeeName{"SALES", "salesno", "salesname"};

// Where remark is part of the key, one document can hold the same item twice: two PAYITEMA_V lines
// with equal tradeno and sitemno are told apart by remark alone. The Batch rows of the payroll run
// have no keys, while their TV1 partners are BatchUpdate rows with the same keys as the
// maintenance views. WKPITEM_TV is a Batch row that does name a key, and it also sets batchSends.
// SITEMA_SV and SITEMB_SV accept the sign in normal or full width, and the parentheses keep the OR
// whole if another condition is joined with AND.
const ViewDecl kPayrollViews[] = {
    // Pay records
    {.name = "PAY_V", .kind = K::Maintenance, .base = "PAY", .keys = "tradeno", .order = "tradeno, salesno",
     .join = kEmployeeName},
    {.name = "PAYITEMA_V", .kind = K::Maintenance, .base = "PAYITEMA", .keys = "tradeno,sitemno,remark",
     .order = "tradeno, sitemno", .header = "pay_v.tradeno"},
    {.name = "PAYITEMB_V", .kind = K::Maintenance, .base = "PAYITEMB", .keys = "tradeno,sitemno,remark",
     .order = "tradeno, sitemno", .header = "pay_v.tradeno"},
    {.name = "PAY_SV", .kind = K::PickList, .base = "PAY", .order = "tradeno, salesno", .pick = "tradeno",
     .join = kEmployeeName, .marks = Marks::All},

    // Payroll-run work views
    {.name = "PAY_TV", .kind = K::Batch, .base = "PAY", .order = "tradeno"},
    {.name = "PAYITEMA_TV", .kind = K::Batch, .base = "PAYITEMA", .order = "tradeno, sitemno"},
    {.name = "PAYITEMB_TV", .kind = K::Batch, .base = "PAYITEMB", .order = "tradeno, sitemno"},
    {.name = "PAY_TV1", .kind = K::BatchUpdate, .base = "PAY", .keys = "tradeno", .order = "tradeno"},
    {.name = "PAYITEMA_TV1", .kind = K::BatchUpdate, .base = "PAYITEMA", .keys = "tradeno,sitemno,remark",
     .order = "tradeno, sitemno"},
    {.name = "PAYITEMB_TV1", .kind = K::BatchUpdate, .base = "PAYITEMB", .keys = "tradeno,sitemno,remark",
     .order = "tradeno, sitemno"},

    // Allowance and deduction documents
    {.name = "WKPAY_V", .kind = K::Maintenance, .base = "WKPAY", .keys = "tradeno", .order = "tradeno"},
    {.name = "WKPITEM_V", .kind = K::Maintenance, .base = "WKPITEM", .keys = "tradeno,salesno,sitemno,remark",
     .order = "salesno, sitemno", .header = "wkpay_v.tradeno"},
    {.name = "WKPITEM_SV", .kind = K::PickList, .base = "WKPITEM", .order = "tradeno, salesno",
     .pick = "tradeno", .join = kEmployeeName},
    {.name = "WKPAY_SV", .kind = K::PickList, .base = "WKPAY", .order = "tradeno", .pick = "tradeno"},
    {.name = "WKPITEM_TV", .kind = K::Batch, .base = "WKPITEM", .keys = "tradeno", .batchSends = true},

    // Loans and repayments
    {.name = "SABWITEM_V", .kind = K::Maintenance, .base = "SABWITEM", .keys = "tradeno,salesno,bitemno,remark",
     .order = "tradeno, salesno, bitemno", .header = "salbw_v.tradeno"},
    {.name = "SABWITEM_SV", .kind = K::PickList, .base = "SABWITEM", .order = "tradeno", .pick = "tradeno",
     .join = kEmployeeName, .narrow = "salesname=20"},
    {.name = "BITEM_SV", .kind = K::PickList, .base = "BITEM", .order = "bitemno", .pick = "bitemno"},
    {.name = "SALBK_V", .kind = K::Maintenance, .base = "SALBK", .keys = "tradeno", .order = "tradeno"},
    {.name = "SABKITEM_V", .kind = K::Maintenance, .base = "SABKITEM", .keys = "tradeno,bwno,salesno,remark",
     .order = "tradeno, salesno", .header = "salbk_v.tradeno"},
    {.name = "SABKITEM_SV", .kind = K::PickList, .base = "SABKITEM", .order = "tradeno", .pick = "tradeno",
     .join = kEmployeeName, .narrow = "salesname=20"},

    // Salary items and structures
    {.name = "SITEM_V", .kind = K::Maintenance, .base = "SITEM", .keys = "sitemno", .order = "sitemno"},
    {.name = "SITEM_SV", .kind = K::PickList, .base = "SITEM", .order = "sitemno", .pick = "sitemno"},
    {.name = "SITEMA_SV", .kind = K::PickList, .base = "SITEM", .order = "sitemno", .pick = "sitemno",
     .filter = "(a.itemtype = '+' OR a.itemtype = '\uFF0B')"},
    {.name = "SITEMB_SV", .kind = K::PickList, .base = "SITEM", .order = "sitemno", .pick = "sitemno",
     .filter = "(a.itemtype = '-' OR a.itemtype = '\uFF0D')"},
    {.name = "PAYEX_SV", .kind = K::PickList, .base = "PAYEX", .order = "tradeno", .pick = "tradeno"},

    // Piece work
    {.name = "QTY_V", .kind = K::Maintenance, .base = "QTY", .keys = "tradeno", .order = "tradeno"},
    {.name = "QTITEM_V", .kind = K::Maintenance, .base = "QTITEM", .keys = "tradeno,qitemno,tradeqty,remark,engeno",
     .order = "salesno, qitemno", .header = "qty_v.tradeno"},
    {.name = "QTITEM_SV", .kind = K::PickList, .base = "QTITEM", .order = "tradeno, salesno, qitemno",
     .pick = "tradeno"},
    {.name = "WORKTYPE_V", .kind = K::Maintenance, .base = "WORKTYPE", .keys = "qitemno", .order = "qitemno"},
    {.name = "WORKTYPE_SV", .kind = K::PickList, .base = "WORKTYPE", .order = "qitemno", .pick = "qitemno"},

    // Job-grade amounts and salary adjustments
    {.name = "JOBS_V", .kind = K::Maintenance, .base = "JOBS", .keys = "tradeno", .order = "tradeno"},
    {.name = "JOBS_SV", .kind = K::PickList, .base = "JOBS", .order = "tradeno", .pick = "tradeno"},
    {.name = "JOBSITEM_V", .kind = K::Maintenance, .base = "JOBSITEM", .keys = "tradeno,line_no",
     .order = "tradeno, line_no", .header = "jobs_v.tradeno"},
    {.name = "PAYMV_V", .kind = K::Maintenance, .base = "PAYMV", .keys = "tradeno", .order = "tradeno"},
    {.name = "PAYMVI_V", .kind = K::Maintenance, .base = "PAYMVI", .keys = "tradeno,pkno",
     .order = "tradeno, line_no", .header = "paymv_v.tradeno"},
    {.name = "PAYMV_SV", .kind = K::PickList, .base = "PAYMV", .order = "tradeno", .pick = "tradeno",
     .marks = Marks::All},

    // Banks, job grades and employee kinds
    {.name = "BANK_V", .kind = K::Maintenance, .base = "BANK", .keys = "bankno", .order = "bankno"},
    {.name = "JOBGRADE_V", .kind = K::Maintenance, .base = "JOBGRADE", .keys = "jobno", .order = "jobno"},
    {.name = "KIND_SV", .kind = K::PickList, .base = "KIND", .order = "kindno", .pick = "kindno",
     .columns = "kindno,kindname"},
};

} // namespace

// Supplies the third group the registry reads. A name already declared by the system or employee
// views is ignored when it comes from here, so a new row needs a name that those two groups do not
// use.
std::span<const ViewSpec> payrollViews()
{
    // Expands the whole table on the first call; later calls return the stored span without
    // running buildViews again. The entries must keep their addresses, because the registry holds
    // a pointer to each one it accepts. A row added above needs no count here, since the array is
    // passed whole, but its name also belongs in kCreationOrder, or the view is placed after all
    // the listed ones.
    static const std::span<const ViewSpec> views = buildViews(kPayrollViews);
    return views;
}

} // namespace qevra::db::views
