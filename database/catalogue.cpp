/*
 * Gathers the table descriptions into one ordered list and answers lookups by name from it. The
 * list's order is the creation order, and the generated tables are simply its first part, so
 * position carries meaning.
 */
#include "database/catalogue.h"

#include "database/catalogue/tables.h"

#include <algorithm>

namespace qevra::db {
namespace {
using namespace tables;

// Creation order of the generator, then the tables it does not make.
constexpr const TableSpec *kTables[] = {
    &SALES, &SAITEM, &BANK, &BITEM, &ADDR, &TAX, &LABOR, &WKDITEM,
    &STERM, &WKPAY, &WKPITEM, &PAY, &PAYITEMA, &PAYITEMB, &SEQNO, &PHRASE,
    &USERITEM, &USERMARK, &SALESMV, &PAYMV, &SALEFT, &SABKITEM, &PAYEX, &QTY,
    &QTITEM, &INTVIEW, &INTCOM, &INTRAN, &INTFAM, &WKDAY, &SALBW, &SALBK,
    &TAXLT, &TAXITEM, &HOLIDAY, &SACOM, &SAFAM, &SATRAN, &CHECKER, &NCHK,
    &WCHK, &SCHK, &ACHK, &RCHK, &CHKITEM, &HOLITEM, &TAXWK, &JOBGRADE,
    &TYM, &TRKD, &TRPLAN, &TRPLANS, &DEPT, &DEPTORG, &DORGITEM, &HLT,
    &HLTITEM, &WITEM, &AUTOFMT, &SABWITEM, &SITEM, &SADOC, &INTDOC, &TRCK,
    &TRCKITEM, &TRCKKIND, &TRCKCONT, &JOBGP, &JOBGITEM, &SASIG, &KIND, &LICTYPE,
    &LICITEM, &RISKIN, &RIITEM, &RISKOUT, &ROITEM, &JOBS, &JOBSITEM, &RETLAB,
    &CR_PUBMSG, &PAYMVI, &SPAY, &HEALTH, &SASEQNO, &OTTRAN, &OTTWKDI, &OTTWKPI,
    &OTTSEQNO, &WORKTYPE, &CIADD, &CIADDBI, &CIADDSI, &VATSEQNO, &BPBONUS, &CIASEQNO,
    &WKMSG, &CRSEQNO, &CRWKSEQNO, &HELPKV, &MENUITEM, &BANKLIST, &PAYDOC,
};
// The first 96 entries end with CIASEQNO; WKMSG starts the seven others. A new generated table
// belongs before WKMSG, with this number raised.
constexpr std::size_t kGenerated = 96;
// Catches a changed count but not a table placed on the wrong side of the boundary.
static_assert(std::size(kTables) == kGenerated + 7);

} // namespace

std::span<const TableSpec *const> applicationTables() { return kTables; }
std::span<const TableSpec *const> generatedTables() { return std::span(kTables).first(kGenerated); }

// A linear scan; the pointer returned refers to constant data and stays valid for the whole run.
const TableSpec *findTable(QStringView name)
{
    const auto it = std::find_if(std::begin(kTables), std::end(kTables), [name](const TableSpec *t) {
        return name.compare(QLatin1String(t->name), Qt::CaseInsensitive) == 0;
    });
    return it == std::end(kTables) ? nullptr : *it;
}

// Gives a pointer into the table's own field array, or nullptr when no name matches.
const FieldSpec *findField(const TableSpec &table, QStringView field)
{
    for (const FieldSpec &f : table.fields)
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace qevra::db
