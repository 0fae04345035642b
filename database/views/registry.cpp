// The order in which the views are created, and their lookup. Each group
// declares its views; a name not yet declared by any group is skipped.
#include "database/views/registry.h"

#include "database/views/groups.h"

#include <QHash>
#include <vector>

namespace qevra::db {
namespace {

// Collects the views of four groups, indexes them by upper-case name and arranges them in the
// order of this list. Registry does this once, on first use, and applicationViews() and findView()
// then only read the result. Names here have to be upper case, because the constructor looks them
// up as written, and each should stand once, as a repeated name would be placed twice. A master
// need not precede its details: SAITEM_V opens the list, well before SALES_V.
constexpr const char *kCreationOrder[] = {
    "SAITEM_V", "DEPT_V", "BITEM_V", "BANK_V", "SITEM_V", "WITEM_V",
    "ADDR_SV", "SALES_SV", "HEALTH_V", "TAX_V", "LABOR_V", "STERM_SV",
    "WKDAY_V", "WKDITEM_V", "WKDAY_SV", "WKPAY_V", "WKPITEM_V", "WKPITEM_SV",
    "SITEM_SV", "PAY_V", "PAYITEMA_V", "PAYITEMB_V", "PAY_SV", "DEPT_SV",
    "PHRASE_V", "PHRASE_SV", "USERMARK_V", "USERITEM_V", "SALES_V", "SALESMV_SV",
    "SALEFT_SV", "SALBW_V", "SABWITEM_V", "SABWITEM_SV", "BITEM_SV", "SALBK_V",
    "SABKITEM_V", "SABKITEM_SV", "SITEMA_SV", "SITEMB_SV", "PAYEX_SV", "QTY_V",
    "QTITEM_V", "WORKTYPE_V", "WORKTYPE_SV", "QTITEM_SV", "PAYITEMA_TV", "PAYITEMB_TV",
    "PAYITEMA_TV1", "PAYITEMB_TV1", "PAY_TV", "PAY_TV1", "INTVIEW_V", "INTCOM_V",
    "INTFAM_V", "INTRAN_V", "INTVIEW_SV", "TAXLT_V", "TAXITEM_V", "TAXLT_SV",
    "HOLIDAY_V", "SACOM_V", "SAFAM_V", "SATRAN_V", "CHECKER_V", "NCHK_V",
    "WCHK_V", "SCHK_V", "CHKITEM_V", "CHKITEM_SV", "ACHK_V", "RCHK_V",
    "CHECKER_SV", "HOLITEM_V", "HOLIDAY_SV", "TAXWK_V", "TAXWK_SV", "WKPAY_SV",
    "JOBGRADE_V", "TYM_V", "TRKD_V", "TRPLAN_V", "TRPLAN_SV", "DEPTORG_V",
    "DEPTORG_SV", "DORGITEM_V", "HLT_V", "HLT_SV", "HLTITEM_V", "HLT_TV",
    "HLTITEM_TV", "WITEM_SV", "HLT_TV1", "HLTITEM_TV1", "JOBGRADE_SV", "AUTOFMT_SV",
    "INTDOC_V", "SADOC_V", "TRKD_SV", "TRPLANS_V", "TRCK_V", "TRCKITEM_V",
    "TRCK_SV", "TRCKKIND_V", "TRCKCONT_V", "TRCKCONT_SV", "JOBGP_V", "JOBGP_SV",
    "JOBGITEM_V", "SASIG_SV", "RISKIN_V", "RIITEM_V", "RISKIN_SV", "LICTYPE_V",
    "LICITEM_V", "LICTYPE_SV", "RISKOUT_SV", "RISKOUT_V", "ROITEM_V", "KIND_V",
    "KIND_SV", "JOBS_V", "JOBS_SV", "JOBSITEM_V", "PAYMV_SV", "TRCKCONT_CV",
    "RETLAB_V", "TRCKKIND_SV", "USERMARK_SV", "PUBMSG_V", "PAYMV_V", "PAYMVI_V",
    "SPAY_SV", "WKDITEM_TV", "OTTRAN_V", "OTTRAN_SV", "OTTWKDI_V", "OTTWKPI_V",
    "WKPITEM_TV", "CIADD_V", "CIADDBI_V", "CIADDSI_V", "CIADD_SV",
};
// Stops the build when a name is lost or added unnoticed: 23 rows of six and a last row of five
// make 143. A forgotten comma, which would fuse two literals into one name, also fails here.
static_assert(std::size(kCreationOrder) == 143);

struct Registry {
    std::vector<const ViewSpec *> ordered;
    QHash<QString, const ViewSpec *> byName; // upper case

    // Works in two passes: the groups fill byName and declared, then the list picks out its names
    // and the rest follow in declaration order. The pointers lead into the groups' own arrays, so
    // nothing is copied.
    Registry()
    {
        std::vector<const ViewSpec *> declared;
        for (auto group : {views::systemViews(), views::employeeViews(), views::payrollViews(),
                           views::attendanceViews()})
            for (const ViewSpec &v : group) {
                // Folded to upper case as in findView(), so sales_v and SALES_V meet on one key.
                const QString key = QString::fromLatin1(v.name).toUpper();
                if (byName.contains(key))
                    continue; // the first declaration wins
                byName.insert(key, &v);
                declared.push_back(&v);
            }
        QHash<QString, bool> placed;
        for (const char *name : kCreationOrder)
            if (const ViewSpec *v = byName.value(QString::fromLatin1(name))) {
                ordered.push_back(v);
                placed.insert(QString::fromLatin1(name), true);
            }
        // Views the generator list does not name (WKMSG_SV, HELPKV_SV) come last.
        for (const ViewSpec *v : declared)
            if (!placed.contains(QString::fromLatin1(v->name).toUpper()))
                ordered.push_back(v);
    }
};

const Registry &registry()
{
    static const Registry r;
    return r;
}

} // namespace

std::span<const ViewSpec *const> applicationViews() { return registry().ordered; }

// Returns null for a name that no group declares; views outside the creation list are found too.
const ViewSpec *findView(QStringView name) { return registry().byName.value(name.toString().toUpper()); }

} // namespace qevra::db

namespace qevra::db::views {
std::span<const char *const> viewCreationOrder() { return kCreationOrder; }
} // namespace qevra::db::views
