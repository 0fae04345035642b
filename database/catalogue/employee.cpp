// Employee record and its satellite and organisation tables.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Lays out the employee record SALES, the tables that hang from it and the organisation and code
// tables it refers to, all as constant data without logic. Satellite rows carry salesno, and
// line_no numbers them where one employee can have several. Code tables are reached through
// columns of equal width, such as SALES.deptno to DEPT, jobno to JOBGRADE and kindno to KIND.
// Nothing in these lists declares such a link or a unique key, so the code that writes the rows
// has to keep them consistent.
constexpr FieldSpec SALES_fields[] = {
    {"salesno", Character, 10, 0},
    {"salesname", Character, 80, 0},
    {"esalesname", Character, 80, 0},
    {"datadate", Date, 8, 0},
    {"gphoto", General, 4, 0},
    {"startdate", Date, 8, 0},
    {"leftdate", Date, 8, 0},
    {"birthdate", Date, 8, 0},
    {"idno", Character, 10, 0},
    {"incardno", Character, 10, 0},
    {"sex", Numeric, 1, 0},
    {"marr", Logical, 1, 0},
    {"people1", Numeric, 4, 0},
    {"people2", Numeric, 4, 0},
    {"fam", Numeric, 4, 0},
    {"edu", Character, 10, 0},
    {"schoolname", Character, 40, 0},
    {"spec1", Character, 20, 0},
    {"spec2", Character, 20, 0},
    {"spec3", Character, 20, 0},
    {"addmark", Logical, 1, 0},
    {"add1", Character, 60, 0},
    {"add2", Character, 60, 0},
    {"email", Character, 40, 0},
    {"tel", Character, 20, 0},
    {"fax", Character, 20, 0},
    {"mobtel", Character, 20, 0},
    {"bbcall", Character, 20, 0},
    {"attention", Character, 20, 0},
    {"relatn", Character, 10, 0},
    {"tel_att", Character, 20, 0},
    {"areacode", Character, 6, 0},
    {"deptno", Character, 10, 0},
    {"eposin", Character, 40, 0},
    {"posin", Character, 20, 0},
    {"salarytype", Numeric, 1, 0},
    {"worktype", Character, 1, 0},
    {"salaryb", Numeric, 9, 0},
    {"laboinsu", Numeric, 9, 0},
    {"healinsu", Numeric, 9, 0},
    {"labordate", Date, 8, 0},
    {"outdate", Date, 8, 0},
    {"account", Character, 20, 0},
    {"accname", Character, 20, 0},
    {"bankno", Character, 8, 0},
    {"bankname", Character, 20, 0},
    {"allpre", Logical, 1, 0},
    {"allbon", Numeric, 9, 0},
    {"taxtype", Character, 10, 0},
    {"tax", Numeric, 9, 0},
    {"taxrate", Numeric, 6, 2},
    {"ot", Logical, 1, 0},
    {"otrate", Numeric, 6, 3},
    {"paytype", Numeric, 1, 0},
    {"kclock", Logical, 1, 0},
    {"tduring", Numeric, 6, 0},
    {"tyear", Numeric, 4, 0},
    {"tmonth", Numeric, 2, 0},
    {"spday", Numeric, 10, 5},
    {"tallh", Numeric, 5, 2},
    {"wegt", Numeric, 5, 2},
    {"bloodtype", Numeric, 1, 0},
    {"atype", Numeric, 1, 0},
    {"adate", Date, 8, 0},
    {"akind", Character, 10, 0},
    {"bornl", Character, 20, 0},
    {"cur1", Character, 40, 0},
    {"cur2", Character, 40, 0},
    {"paspotno1", Character, 20, 0},
    {"paspotno2", Character, 20, 0},
    {"r1", Character, 20, 0},
    {"r2", Character, 20, 0},
    {"drvidbic", Logical, 1, 0},
    {"drvidcar", Logical, 1, 0},
    {"otherdrvid", Character, 20, 0},
    {"langche", Logical, 1, 0},
    {"langtai", Logical, 1, 0},
    {"langhawa", Logical, 1, 0},
    {"langeng", Logical, 1, 0},
    {"langjap", Logical, 1, 0},
    {"langoth", Character, 10, 0},
    {"hobby1", Character, 20, 0},
    {"hobby2", Character, 20, 0},
    {"hobby3", Character, 20, 0},
    {"remark", Memo, 4, 0},
    {"photopath", Character, 30, 0},
    {"wkbdate", Date, 8, 0},
    {"wkedate", Date, 8, 0},
    {"carrierno", Character, 30, 0},
    {"trantype", Numeric, 1, 0},
    {"npaytype", Logical, 1, 0},
    {"npbdate", Date, 8, 0},
    {"npedate", Date, 8, 0},
    {"idmark", Character, 1, 0},
    {"jobno", Character, 10, 0},
    {"lastsdd", Date, 8, 0},
    {"workday", Numeric, 10, 5},
    {"ot1h", Numeric, 7, 2},
    {"ot2h", Numeric, 7, 2},
    {"ot3h", Numeric, 7, 2},
    {"ot4h", Numeric, 7, 2},
    {"latert", Numeric, 4, 0},
    {"earlyt", Numeric, 4, 0},
    {"sday", Numeric, 10, 5},
    {"eday", Numeric, 10, 5},
    {"dday", Numeric, 10, 5},
    {"hday", Numeric, 10, 5},
    {"fday", Numeric, 10, 5},
    {"spdayt", Numeric, 10, 5},
    {"maday", Numeric, 10, 5},
    {"pday", Numeric, 10, 5},
    {"dother1", Numeric, 10, 5},
    {"dother2", Numeric, 10, 5},
    {"other1", Character, 10, 0},
    {"other2", Character, 10, 0},
    {"enjchk", Numeric, 1, 0},
    {"enjwork", Character, 40, 0},
    {"kindno", Character, 10, 0},
    {"spdaydue", Numeric, 10, 5},
    {"retlabor", Numeric, 9, 0},
    {"oldmk", Numeric, 1, 0},
    {"retaccno", Character, 20, 0},
    {"oldtyear", Numeric, 5, 2},
    {"udfc1", Character, 20, 0},
    {"udfc2", Character, 20, 0},
    {"udfc3", Character, 20, 0},
    {"udfc4", Character, 20, 0},
    {"udfc5", Character, 20, 0},
    {"udfn1", Numeric, 14, 4},
    {"udfn2", Numeric, 14, 4},
    {"udfn3", Numeric, 14, 4},
    {"udfn4", Numeric, 14, 4},
    {"udfn5", Numeric, 14, 4},
    {"rbankno", Character, 20, 0},
    {"rbkname", Character, 40, 0},
    {"ud1day", Numeric, 10, 5},
    {"ud2day", Numeric, 10, 5},
    {"ud3day", Numeric, 10, 5},
    {"ud4day", Numeric, 10, 5},
    {"ud5day", Numeric, 10, 5},
    {"ud6day", Numeric, 10, 5},
    {"leftmark", Integer, 4, 0},
    {"lbrenddate", Date, 8, 0},
    {"lhbdate", Date, 8, 0},
    {"lhedate", Date, 8, 0},
    {"password", Character, 96, 0}, // sealed (runtime/secrets.h): a code of 20 bytes takes 89
    {"pttmark", Integer, 4, 0},
    {"ahifree", Integer, 4, 0},
    {"bonuspay", Numeric, 14, 4},
    {"pmonth", Character, 10, 0},
    {"bonusdate", Date, 8, 0},
    {"bonuspay0", Numeric, 14, 4},
    {"pmonth0", Character, 10, 0},
    {"bonusdate0", Date, 8, 0},
    {"empmark", Integer, 4, 0},
};
// salesno is the one indexed column. A search by name, idno or deptno finds no tag here to help
// it.
constexpr TagSpec SALES_tags[] = {
    {"salesn", "salesno"},
};

// One row for an employee and pay item. payprice holds whole amounts up to 999999999, so a
// fraction has to be rounded before it is stored.
constexpr FieldSpec SAITEM_fields[] = {
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"sitemno", Character, 6, 0},
    {"payprice", Numeric, 9, 0},
    {"fcno", Logical, 1, 0},
};
// saitems makes a key of 10+6 characters and leads straight to one item of one employee. Its first
// ten characters equal the key of saitemn, so either tag collects all the items of an employee,
// but saitems also sorts them by sitemno.
constexpr TagSpec SAITEM_tags[] = {
    {"saitemn", "salesno"},
    {"saitems", "salesno+sitemno"},
};

// befdept has 20 characters, like DEPT.deptname and unlike the 10 of deptno, so do not use it as a
// key into DEPT.
constexpr FieldSpec SACOM_fields[] = {
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"befcom", Character, 40, 0},
    {"befstart", Date, 8, 0},
    {"befend", Date, 8, 0},
    {"befdept", Character, 20, 0},
    {"befposin", Character, 20, 0},
    {"befpay", Numeric, 9, 0},
    {"befrem", Character, 40, 0},
};
constexpr TagSpec SACOM_tags[] = {
    {"sacomn", "salesno"},
};

// famp, famname and famidno have the same sizes in HLTITEM and RIITEM, so they can be copied there
// uncut; widen them together. famdis takes up to 20 digits, more than a 64-bit signed integer
// holds (19 digits, up to about 9.22 times 10 to the 18th) and more than a double keeps exactly
// (about 15). Read it as text or decimal if all digits matter.
constexpr FieldSpec SAFAM_fields[] = {
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"famp", Character, 10, 0},
    {"famname", Character, 20, 0},
    {"famlive", Character, 4, 0},
    {"fambdate", Date, 8, 0},
    {"famposn", Character, 10, 0},
    {"famcom", Character, 40, 0},
    {"faminsu", Numeric, 1, 0},
    {"famidno", Character, 10, 0},
    {"insubdate", Date, 8, 0},
    {"insuedate", Date, 8, 0},
    {"famdis", Numeric, 20, 0},
};
constexpr TagSpec SAFAM_tags[] = {
    {"safamn", "salesno"},
};

constexpr FieldSpec SATRAN_fields[] = {
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"tkind", Character, 20, 0},
    {"tbegdate", Date, 8, 0},
    {"tenddate", Date, 8, 0},
    {"trem", Character, 60, 0},
    {"trplano", Character, 10, 0},
};
// satranp is a key of 10+10 characters. A row with a blank trplano still gets a full key, salesno
// followed by ten spaces, and so sorts ahead of the employee's rows that have a number there.
constexpr TagSpec SATRAN_tags[] = {
    {"satrann", "salesno"},
    {"satranp", "salesno+trplano"},
};

// The two rates keep four decimals and reach 99999.9999. SALES.jobno has the same 10 characters as
// jobno here.
constexpr FieldSpec JOBGRADE_fields[] = {
    {"jobno", Character, 10, 0},
    {"jobgrade", Character, 20, 0},
    {"jobgrate", Numeric, 10, 4},
    {"discrate", Numeric, 10, 4},
    {"dismark", Integer, 4, 0},
};
// The tag is called jobgdn and not after the full table name, so code that builds a tag name from
// the table name will not find it.
constexpr TagSpec JOBGRADE_tags[] = {
    {"jobgdn", "jobno"},
};

// WKDAY holds both deptno and deptname in these same widths. A department renamed here keeps its
// former name in the WKDAY rows already stored. wkhrs ends at 99.99.
constexpr FieldSpec DEPT_fields[] = {
    {"deptno", Character, 10, 0},
    {"deptname", Character, 20, 0},
    {"deptleve", Numeric, 2, 0},
    {"charger", Character, 20, 0},
    {"remark", Character, 30, 0},
    {"wkhrs", Numeric, 5, 2},
};
constexpr TagSpec DEPT_tags[] = {
    {"deptn", "deptno"},
};

constexpr FieldSpec DEPTORG_fields[] = {
    {"orgno", Character, 10, 0},
    {"orgname", Character, 20, 0},
    {"datadate", Date, 8, 0},
    {"deptleve", Numeric, 2, 0},
};
constexpr TagSpec DEPTORG_tags[] = {
    {"deptorgn", "orgno"},
};

// Rows of a DEPTORG chart, joined on orgno. datadate stands in both tables too, and line_no with
// its one decimal allows a line such as 2.5 between 2 and 3.
constexpr FieldSpec DORGITEM_fields[] = {
    {"orgno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"deptno", Character, 10, 0},
    {"remark", Character, 30, 0},
};
// The key is deptno and not orgno. The tag answers which charts a department is in; collecting the
// rows of one chart needs a filter on orgno.
constexpr TagSpec DORGITEM_tags[] = {
    {"dorgitemn", "deptno"},
};

// docpath takes 60 characters, as does LICITEM.licpath, while SALES.photopath takes 30. Check the
// length of a path before it is stored, as a longer one does not fit.
constexpr FieldSpec SADOC_fields[] = {
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"dockind", Character, 20, 0},
    {"docrem", Character, 40, 0},
    {"docpath", Character, 60, 0},
};
constexpr TagSpec SADOC_tags[] = {
    {"sadocn", "salesno"},
};

// The kindno of SALES has the same 10 characters, but WKMSG.kindno has 20, so the columns of that
// name are not all of one size.
constexpr FieldSpec KIND_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"kindno", Character, 10, 0},
    {"kindname", Character, 40, 0},
};
constexpr TagSpec KIND_tags[] = {
    {"kindn", "kindno"},
};

// line_no is a plain column here and takes no part in the tag, which sorts by licno. A list in
// line_no order has to be sorted separately.
constexpr FieldSpec LICTYPE_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"licno", Character, 10, 0},
    {"licname", Character, 40, 0},
    {"licnote", Character, 40, 0},
    {"licrem", Character, 40, 0},
};
constexpr TagSpec LICTYPE_tags[] = {
    {"lictypen", "licno"},
};

// licno has the width of LICTYPE.licno, through which the name of the licence is found. An
// employee may have several rows, told apart by line_no.
constexpr FieldSpec LICITEM_fields[] = {
    {"salesno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"licno", Character, 10, 0},
    {"licsnno", Character, 30, 0},
    {"licdept", Character, 50, 0},
    {"licdate", Date, 8, 0},
    {"licpath", Character, 60, 0},
};
// Indexed by employee. Finding all holders of one licno has to go through the rows without this
// tag.
constexpr TagSpec LICITEM_tags[] = {
    {"licitemn", "salesno"},
};

} // namespace

// From workday to dother2 the columns repeat names and sizes of WKDITEM, with one exception:
// WKDITEM.spday corresponds in position to spdayt, because SALES already has a spday further up.
// Code that copies by equal names would hit the wrong column there. bonuspay, pmonth and bonusdate
// exist a second time with a 0 at the end, in the same sizes, so one set can be moved to the other
// without loss.
constexpr TableSpec SALES{"SALES", SALES_fields, SALES_tags};
constexpr TableSpec SAITEM{"SAITEM", SAITEM_fields, SAITEM_tags};
constexpr TableSpec SACOM{"SACOM", SACOM_fields, SACOM_tags};
constexpr TableSpec SAFAM{"SAFAM", SAFAM_fields, SAFAM_tags};
constexpr TableSpec SATRAN{"SATRAN", SATRAN_fields, SATRAN_tags};
constexpr TableSpec JOBGRADE{"JOBGRADE", JOBGRADE_fields, JOBGRADE_tags};
constexpr TableSpec DEPT{"DEPT", DEPT_fields, DEPT_tags};
constexpr TableSpec DEPTORG{"DEPTORG", DEPTORG_fields, DEPTORG_tags};
constexpr TableSpec DORGITEM{"DORGITEM", DORGITEM_fields, DORGITEM_tags};
constexpr TableSpec SADOC{"SADOC", SADOC_fields, SADOC_tags};
constexpr TableSpec KIND{"KIND", KIND_fields, KIND_tags};
constexpr TableSpec LICTYPE{"LICTYPE", LICTYPE_fields, LICTYPE_tags};
// The list of licence rows goes with LICITEM and the list of licence kinds with LICTYPE. Both
// pairs have the same C++ types, so a mix-up would still compile.
constexpr TableSpec LICITEM{"LICITEM", LICITEM_fields, LICITEM_tags};
} // namespace qevra::db::tables
