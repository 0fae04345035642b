// Salary items, conditions, structures, job-grade sheets, adjustment orders, work groups.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Apart from its key, this row is mostly a set of independent Logical switches. The numbered runs
// pnote1mk to pnote15mk and ud1mk to ud6mk are fixed slots, so one more means one more column.
// bonusmark and bossadd are Integers despite standing among the switches, so they can hold more
// than true and false. setupi takes the full 254 characters an xBase Character column allows, and
// longer text would need a Memo. daypay, hourpay and basepay are 7 wide with four decimals, which
// leaves two digits before the point: 99.9999 at most.
constexpr FieldSpec STERM_fields[] = {
    {"sitemno", Character, 6, 0},
    {"setupmk", Logical, 1, 0},
    {"setupi", Character, 254, 0},
    {"daypay", Numeric, 7, 4},
    {"hourpay", Numeric, 7, 4},
    {"basepay", Numeric, 7, 4},
    {"fremark", Logical, 1, 0},
    {"salesprice", Numeric, 9, 0},
    {"prmark", Logical, 1, 0},
    {"tradeqty", Numeric, 9, 0},
    {"qtysetup", Character, 100, 0},
    {"wkdmark", Logical, 1, 0},
    {"dfdmark", Logical, 1, 0},
    {"wkhmark", Logical, 1, 0},
    {"ot1mark", Logical, 1, 0},
    {"ot2mark", Logical, 1, 0},
    {"ot3mark", Logical, 1, 0},
    {"othmark", Logical, 1, 0},
    {"taxmark", Logical, 1, 0},
    {"taxrate", Numeric, 6, 2},
    {"paytype", Numeric, 1, 0},
    {"tpaymark", Logical, 1, 0},
    {"itemname", Character, 20, 0},
    {"latmark", Logical, 1, 0},
    {"earmark", Logical, 1, 0},
    {"smark", Logical, 1, 0},
    {"emark", Logical, 1, 0},
    {"dmark", Logical, 1, 0},
    {"hmark", Logical, 1, 0},
    {"fmark", Logical, 1, 0},
    {"spmark", Logical, 1, 0},
    {"mamark", Logical, 1, 0},
    {"pmark", Logical, 1, 0},
    {"do1mark", Logical, 1, 0},
    {"do2mark", Logical, 1, 0},
    {"awkmark", Logical, 1, 0},
    {"ytotmark", Logical, 1, 0},
    {"nmpymark", Logical, 1, 0},
    {"nmallpy", Logical, 1, 0},
    {"pnote1mk", Logical, 1, 0},
    {"pnote2mk", Logical, 1, 0},
    {"pnote3mk", Logical, 1, 0},
    {"pnote4mk", Logical, 1, 0},
    {"pnote5mk", Logical, 1, 0},
    {"pnote6mk", Logical, 1, 0},
    {"pnote7mk", Logical, 1, 0},
    {"pnote8mk", Logical, 1, 0},
    {"pnote9mk", Logical, 1, 0},
    {"pnote10mk", Logical, 1, 0},
    {"pnote11mk", Logical, 1, 0},
    {"pnote12mk", Logical, 1, 0},
    {"pnote13mk", Logical, 1, 0},
    {"pnote14mk", Logical, 1, 0},
    {"pnote15mk", Logical, 1, 0},
    {"ud1mk", Logical, 1, 0},
    {"ud2mk", Logical, 1, 0},
    {"ud3mk", Logical, 1, 0},
    {"ud4mk", Logical, 1, 0},
    {"ud5mk", Logical, 1, 0},
    {"ud6mk", Logical, 1, 0},
    {"bonusmark", Integer, 4, 0},
    {"bossadd", Integer, 4, 0},
};
// sitemno is six characters here, in SITEM, in JOBS, in JOBSITEM and in PAYMVI, and the slots of
// PAYEX have the same width. Widening the code means changing all of them together.
constexpr TagSpec STERM_tags[] = {
    {"stermn", "sitemno"},
};

// Holds the old and new side of a pay change in one row, the old under o and the new under n, as
// in osalaryb and nsalaryb. The pairs are not all alike in type: ostype and optype are text of six
// characters, while nstype and nptype are single digits, so a value cannot pass from one side to
// the other without conversion. Amounts have nine places and no decimals, so they are whole and
// end at 999999999.
constexpr FieldSpec PAYMV_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"salesname", Character, 20, 0},
    {"ostype", Character, 6, 0},
    {"optype", Character, 6, 0},
    {"osalaryb", Numeric, 9, 0},
    {"oinsu", Numeric, 9, 0},
    {"oheainsu", Numeric, 9, 0},
    {"opeo1", Numeric, 4, 0},
    {"opeo2", Numeric, 4, 0},
    {"nstype", Numeric, 1, 0},
    {"nptype", Numeric, 1, 0},
    {"nsalaryb", Numeric, 9, 0},
    {"ninsu", Numeric, 9, 0},
    {"nheainsu", Numeric, 9, 0},
    {"npeo1", Numeric, 4, 0},
    {"npeo2", Numeric, 4, 0},
    {"okindno", Character, 10, 0},
    {"nkindno", Character, 10, 0},
    {"ojobno", Character, 10, 0},
    {"njobno", Character, 10, 0},
    {"ooldmk", Numeric, 1, 0},
    {"oretlabor", Numeric, 9, 0},
    {"noldmk", Numeric, 1, 0},
    {"nretlabor", Numeric, 9, 0},
    {"imaxno", Integer, 4, 0},
    {"tkindno", Character, 20, 0},
    {"atvdate", Date, 8, 0},
    {"docno", Character, 20, 0},
    {"odeptno", Character, 10, 0},
    {"ndeptno", Character, 10, 0},
    {"opos", Character, 20, 0},
    {"odtname", Character, 20, 0},
    {"ndtname", Character, 20, 0},
    {"npos", Character, 20, 0},
    {"rem", Memo, 4, 0},
};
// The same three keys as SALESMV has, under this table's own names. In the third, the date again
// enters as text, so its order within one salesno depends on the date form in use.
constexpr TagSpec PAYMV_tags[] = {
    {"paymvn", "tradeno"},
    {"paymvs", "salesno"},
    {"paymvd", "salesno+DTOC(tradedate)"},
};

// A structure is stored flat: twenty slots noa1 to noa20, twenty slots nob1 to nob20, and a name.
// Code can build a column name from prefix and number, noa plus 7 giving noa7, so the numbering
// must stay without gaps. A structure with 21 entries on one side does not fit.
constexpr FieldSpec PAYEX_fields[] = {
    {"tradeno", Character, 10, 0},
    {"noa1", Character, 6, 0},
    {"noa2", Character, 6, 0},
    {"noa3", Character, 6, 0},
    {"noa4", Character, 6, 0},
    {"noa5", Character, 6, 0},
    {"noa6", Character, 6, 0},
    {"noa7", Character, 6, 0},
    {"noa8", Character, 6, 0},
    {"noa9", Character, 6, 0},
    {"noa10", Character, 6, 0},
    {"noa11", Character, 6, 0},
    {"noa12", Character, 6, 0},
    {"noa13", Character, 6, 0},
    {"noa14", Character, 6, 0},
    {"noa15", Character, 6, 0},
    {"noa16", Character, 6, 0},
    {"noa17", Character, 6, 0},
    {"noa18", Character, 6, 0},
    {"noa19", Character, 6, 0},
    {"noa20", Character, 6, 0},
    {"nob1", Character, 6, 0},
    {"nob2", Character, 6, 0},
    {"nob3", Character, 6, 0},
    {"nob4", Character, 6, 0},
    {"nob5", Character, 6, 0},
    {"nob6", Character, 6, 0},
    {"nob7", Character, 6, 0},
    {"nob8", Character, 6, 0},
    {"nob9", Character, 6, 0},
    {"nob10", Character, 6, 0},
    {"nob11", Character, 6, 0},
    {"nob12", Character, 6, 0},
    {"nob13", Character, 6, 0},
    {"nob14", Character, 6, 0},
    {"nob15", Character, 6, 0},
    {"nob16", Character, 6, 0},
    {"nob17", Character, 6, 0},
    {"nob18", Character, 6, 0},
    {"nob19", Character, 6, 0},
    {"nob20", Character, 6, 0},
    {"struname", Character, 40, 0},
};
constexpr TagSpec PAYEX_tags[] = {
    {"payexn", "tradeno"},
};

constexpr FieldSpec SITEM_fields[] = {
    {"sitemno", Character, 6, 0},
    {"itemtype", Character, 2, 0}, // two bytes: the kind may be the full-width "＋" or "－"
    {"itemname", Character, 20, 0},
    {"payprice", Numeric, 9, 0},
};
// The second tag has the same name as the column it sorts by. A bare itemname can therefore mean
// either, depending on whether a tag or a column is asked for.
constexpr TagSpec SITEM_tags[] = {
    {"sitemn", "sitemno"},
    {"itemname", "itemname"},
};

constexpr FieldSpec JOBGP_fields[] = {
    {"jbgpno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"jbgpname", Character, 60, 0},
    {"caseno", Character, 10, 0},
    {"casename", Character, 40, 0},
    {"bokdate", Date, 8, 0},
    {"eokdate", Date, 8, 0},
    {"rem", Memo, 4, 0},
};
constexpr TagSpec JOBGP_tags[] = {
    {"jbgpn", "jbgpno"},
};

// Repeats caseno, bokdate and eokdate from JOBGP on each line, so a line can differ from its
// header and a change to the header does not reach it by itself.
constexpr FieldSpec JOBGITEM_fields[] = {
    {"jbgpno", Character, 10, 0},
    {"caseno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"mainjob", Character, 60, 0},
    {"jobnote", Character, 60, 0},
    {"bokdate", Date, 8, 0},
    {"eokdate", Date, 8, 0},
};
// Named jbgpn like the tag of JOBGP. Both sort by jbgpno, so header and lines can be walked in
// step.
constexpr TagSpec JOBGITEM_tags[] = {
    {"jbgpn", "jbgpno"},
};

constexpr FieldSpec JOBS_fields[] = {
    {"tradeno", Character, 10, 0},
    {"sitemno", Character, 6, 0}, // as wide as an item code everywhere else
    {"kindno", Character, 10, 0},
};
constexpr TagSpec JOBS_tags[] = {
    {"jobsn", "tradeno"},
};

// amount is 14 wide with four decimals: nine digits, the point and four more, up to
// 999999999.9999. It thus has the same whole-number range as payprice in SITEM, with fractions
// added.
constexpr FieldSpec JOBSITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"sitemno", Character, 6, 0},
    {"kindno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"jobno", Character, 10, 0},
    {"amount", Numeric, 14, 4},
    {"remark", Character, 60, 0},
};
// jobsn gathers the lines of one tradeno but does not order them among themselves. jobss orders by
// line_no across all records, so it suits a set already limited to one tradeno.
constexpr TagSpec JOBSITEM_tags[] = {
    {"jobsn", "tradeno"},
    {"jobss", "line_no"},
};

constexpr FieldSpec PAYMVI_fields[] = {
    {"tradeno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"sitemno", Character, 6, 0},
    {"payprice", Numeric, 9, 0},
    {"newprice", Numeric, 9, 0},
    {"note1", Character, 40, 0},
    {"pkno", Integer, 4, 0},
    {"salesno", Character, 10, 0},
    {"delmark", Integer, 4, 0},
};
constexpr TagSpec PAYMVI_tags[] = {
    {"paymvin", "tradeno+STR(line_no,5,1)"},
};

} // namespace

// As in the other table files, the extern declarations in tables.h make these constants visible
// outside this file.
constexpr TableSpec STERM{"STERM", STERM_fields, STERM_tags};
constexpr TableSpec PAYMV{"PAYMV", PAYMV_fields, PAYMV_tags};
constexpr TableSpec PAYEX{"PAYEX", PAYEX_fields, PAYEX_tags};
constexpr TableSpec SITEM{"SITEM", SITEM_fields, SITEM_tags};
constexpr TableSpec JOBGP{"JOBGP", JOBGP_fields, JOBGP_tags};
constexpr TableSpec JOBGITEM{"JOBGITEM", JOBGITEM_fields, JOBGITEM_tags};
constexpr TableSpec JOBS{"JOBS", JOBS_fields, JOBS_tags};
constexpr TableSpec JOBSITEM{"JOBSITEM", JOBSITEM_fields, JOBSITEM_tags};
constexpr TableSpec PAYMVI{"PAYMVI", PAYMVI_fields, PAYMVI_tags};
} // namespace qevra::db::tables
