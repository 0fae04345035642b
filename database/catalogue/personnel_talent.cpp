// Personnel changes, leaving, rewards, talent pool, training and appraisals.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Each row gives a column's name, type, width and decimal count in the xBase manner: a Numeric
// width includes the point and the decimals, and the 4 of a Memo is the size of a reference, not a
// limit on the text. Old and new values sit side by side, odeptno with ndeptno and opos with npos,
// so one row tells both ends of a change. salesname is 80 wide here but 20 in SALEFT, INTVIEW and
// TRCK, so a name that fits here may not fit there.
constexpr FieldSpec SALESMV_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"salesname", Character, 80, 0},
    {"odeptno", Character, 10, 0},
    {"odtname", Character, 20, 0},
    {"opos", Character, 20, 0},
    {"oepos", Character, 40, 0},
    {"owktype", Character, 1, 0},
    {"ojobno", Character, 10, 0},
    {"ndeptno", Character, 10, 0},
    {"ndtname", Character, 20, 0},
    {"npos", Character, 20, 0},
    {"nepos", Character, 40, 0},
    {"nwktype", Character, 1, 0},
    {"njobno", Character, 10, 0},
    {"tkindno", Character, 20, 0},
    {"atvdate", Date, 8, 0},
    {"docno", Character, 20, 0},
    {"okindno", Character, 10, 0},
    {"okindname", Character, 40, 0},
    {"nkindno", Character, 10, 0},
    {"rem", Memo, 4, 0},
};
// Each tag is a name followed by its key expression. The third joins salesno to the date as text,
// and Cursor::setOrder renders that text according to its dateMode. Within one salesno the rows
// therefore sort by the written date: year-first text runs in time order, while month-first text
// would put 01/05/2001 ahead of 12/31/2000.
constexpr TagSpec SALESMV_tags[] = {
    {"salesmvn", "tradeno"},
    {"salesmvs", "salesno"},
    {"salesmvd", "salesno+DTOC(tradedate)"},
};

// leftype has one place and no decimals, so it can tell apart ten codes at most, 0 to 9. A wider
// code needs a wider column, not just a new value.
constexpr FieldSpec SALEFT_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesname", Character, 20, 0},
    {"salesno", Character, 10, 0},
    {"remark1", Memo, 4, 0},
    {"remark2", Memo, 4, 0},
    {"leftype", Numeric, 1, 0},
    {"backdate", Date, 8, 0},
};
constexpr TagSpec SALEFT_tags[] = {
    {"saleftn", "tradeno"},
    {"salefts", "salesno"},
};

// One row stands for one tradeno, and the lists of open length live in INTCOM, INTRAN, INTFAM and
// INTDOC, which repeat tradeno and datadate and add a line_no. What stays here in numbered slots
// is bounded: spec1 to spec3 and hobby1 to hobby3 hold three entries each, and a fourth needs a
// new column. gphoto is a General field whose content lies outside the fixed record, while
// photopath is plain text of at most 30 characters.
constexpr FieldSpec INTVIEW_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"intervdate", Date, 8, 0},
    {"salesname", Character, 20, 0},
    {"gphoto", General, 4, 0},
    {"sex", Numeric, 1, 0},
    {"deptno", Character, 10, 0},
    {"posin", Character, 20, 0},
    {"idno", Character, 10, 0},
    {"add1", Character, 60, 0},
    {"add2", Character, 60, 0},
    {"tel", Character, 20, 0},
    {"fax", Character, 20, 0},
    {"mobtel", Character, 20, 0},
    {"bbcall", Character, 20, 0},
    {"email", Character, 40, 0},
    {"usetype", Numeric, 1, 0},
    {"usedate", Date, 8, 0},
    {"birthdate", Date, 8, 0},
    {"tallh", Numeric, 5, 2},
    {"wegt", Numeric, 5, 2},
    {"bloodtype", Numeric, 1, 0},
    {"marr", Logical, 1, 0},
    {"bornl", Character, 20, 0},
    {"cur1", Character, 40, 0},
    {"cur2", Character, 40, 0},
    {"paspotno1", Character, 20, 0},
    {"paspotno2", Character, 20, 0},
    {"r1", Character, 20, 0},
    {"r2", Character, 20, 0},
    {"atype", Numeric, 1, 0},
    {"adate", Date, 8, 0},
    {"akind", Character, 10, 0},
    {"attention", Character, 20, 0},
    {"relatn", Character, 10, 0},
    {"tel_att", Character, 20, 0},
    {"drvidbic", Logical, 1, 0},
    {"drvidcar", Logical, 1, 0},
    {"otherdrvid", Character, 20, 0},
    {"langche", Logical, 1, 0},
    {"langtai", Logical, 1, 0},
    {"langhawa", Logical, 1, 0},
    {"langeng", Logical, 1, 0},
    {"langjap", Logical, 1, 0},
    {"langoth", Character, 10, 0},
    {"spec1", Character, 20, 0},
    {"spec2", Character, 20, 0},
    {"spec3", Character, 20, 0},
    {"hobby1", Character, 20, 0},
    {"hobby2", Character, 20, 0},
    {"hobby3", Character, 20, 0},
    {"edu", Character, 10, 0},
    {"schoolname", Character, 30, 0},
    {"hpaytype", Numeric, 1, 0},
    {"hpay", Numeric, 9, 0},
    {"lpaytype", Numeric, 1, 0},
    {"lowpay", Numeric, 9, 0},
    {"workdate", Date, 8, 0},
    {"wkdur", Character, 10, 0},
    {"oask1", Character, 60, 0},
    {"oask2", Character, 60, 0},
    {"oask3", Character, 60, 0},
    {"remark", Memo, 4, 0},
    {"photopath", Character, 30, 0},
};
// Only tradeno is indexed. A search by idno or salesname has no tag to use and must go through the
// rows.
constexpr TagSpec INTVIEW_tags[] = {
    {"intviewn", "tradeno"},
};

// Detail rows numbered by line_no, which with four places and no decimals ends at 9999.
constexpr FieldSpec INTCOM_fields[] = {
    {"tradeno", Character, 10, 0},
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
// The key stops at tradeno, so the lines of one record share the same key. Cursor::setOrder sorts
// stably and leaves such rows in the order they were loaded; a reader that needs them by line_no
// has to load them that way.
constexpr TagSpec INTCOM_tags[] = {
    {"intcomn", "tradeno"},
};

// Opens with the same three columns as INTCOM, in the same order and widths, so both attach to
// their parent row in the same way.
constexpr FieldSpec INTRAN_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"tkind", Character, 20, 0},
    {"tbegdate", Date, 8, 0},
    {"tenddate", Date, 8, 0},
    {"trem", Character, 60, 0},
};
constexpr TagSpec INTRAN_tags[] = {
    {"intrann", "tradeno"},
};

constexpr FieldSpec INTFAM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 4, 0},
    {"famp", Character, 10, 0},
    {"famname", Character, 20, 0},
    {"famlive", Character, 4, 0},
    {"fambdate", Date, 8, 0},
    {"famposn", Character, 10, 0},
    {"famcom", Character, 40, 0},
};
// This tag name has no trailing n, unlike intcomn and intrann beside it. Code that builds a tag
// name from the table name must allow for that.
constexpr TagSpec INTFAM_tags[] = {
    {"intfam", "tradeno"},
};

// The totals come in four groups with the prefixes n, w, s and a, and each group ends in the same
// run: totamo, urate, drate, score. Scores are 6 wide with one decimal, so they reach 9999.9,
// while the rates are whole numbers and a rate of 12.5 cannot be kept as such. sscore and ascore
// also occur in NCHK and WCHK, so a query that joins those tables to this one must qualify or
// rename them.
constexpr FieldSpec CHECKER_fields[] = {
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"fman", Character, 20, 0},
    {"sman", Character, 20, 0},
    {"datadate", Date, 8, 0},
    {"yearno", Character, 6, 0},
    {"fdate", Date, 8, 0},
    {"sdate", Date, 8, 0},
    {"chkscore", Numeric, 6, 1},
    {"chkgrade", Character, 10, 0},
    {"nchktotf", Numeric, 6, 1},
    {"nchktots", Numeric, 6, 1},
    {"nchktota", Numeric, 6, 1},
    {"ntotamo", Numeric, 6, 1},
    {"nurate", Numeric, 4, 0},
    {"ndrate", Numeric, 4, 0},
    {"nscore", Numeric, 6, 1},
    {"wchktotf", Numeric, 6, 1},
    {"wchktots", Numeric, 6, 1},
    {"wchktota", Numeric, 6, 1},
    {"wtotamo", Numeric, 6, 1},
    {"wurate", Numeric, 4, 0},
    {"wdrate", Numeric, 4, 0},
    {"wscore", Numeric, 6, 1},
    {"saddscore", Numeric, 4, 0},
    {"smisscore", Numeric, 4, 0},
    {"stotamo", Numeric, 6, 1},
    {"surate", Numeric, 4, 0},
    {"sdrate", Numeric, 4, 0},
    {"sscore", Numeric, 6, 1},
    {"aaddscore", Numeric, 4, 0},
    {"amisscore", Numeric, 4, 0},
    {"atotamo", Numeric, 6, 1},
    {"aurate", Numeric, 4, 0},
    {"adrate", Numeric, 4, 0},
    {"ascore", Numeric, 6, 1},
};
constexpr TagSpec CHECKER_tags[] = {
    {"checkern", "tradeno"},
};

// line_no is 5 wide with one decimal, so it runs to 999.9 and a row can be placed between two
// others: 2.5 falls between 2 and 3 without renumbering.
constexpr FieldSpec NCHK_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"chktext", Character, 50, 0},
    {"fscore", Numeric, 6, 1},
    {"sscore", Numeric, 6, 1},
    {"ascore", Numeric, 6, 1},
};
constexpr TagSpec NCHK_tags[] = {
    {"nchkn", "line_no"},
};

// Column for column the layout of NCHK, so code that handles one by column name or index also fits
// the other. A change to just one of them ends that.
constexpr FieldSpec WCHK_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"chktext", Character, 50, 0},
    {"fscore", Numeric, 6, 1},
    {"sscore", Numeric, 6, 1},
    {"ascore", Numeric, 6, 1},
};
constexpr TagSpec WCHK_tags[] = {
    {"wchkn", "line_no"},
};

// Here the rows carry a chkitemno in place of the free chktext of NCHK and WCHK. Its width of 10
// equals the key of CHKITEM; widening one without the other would leave codes that cannot match.
constexpr FieldSpec SCHK_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"mp", Character, 1, 0},
    {"chkitemno", Character, 10, 0},
    {"bscore", Numeric, 4, 0},
    {"bqty", Numeric, 4, 0},
    {"bunit", Character, 4, 0},
    {"totscore", Numeric, 4, 0},
    {"rem", Character, 50, 0},
};
constexpr TagSpec SCHK_tags[] = {
    {"schkn", "line_no"},
};

// Repeats the layout of SCHK exactly, including the one-character mp and the whole-number scores,
// so the two need the same edits.
constexpr FieldSpec ACHK_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"mp", Character, 1, 0},
    {"chkitemno", Character, 10, 0},
    {"bscore", Numeric, 4, 0},
    {"bqty", Numeric, 4, 0},
    {"bunit", Character, 4, 0},
    {"totscore", Numeric, 4, 0},
    {"rem", Character, 50, 0},
};
constexpr TagSpec ACHK_tags[] = {
    {"achkn", "line_no"},
};

// Has the text and the identifying columns but no score columns, and chktext comes second here
// rather than fifth. Code shared with NCHK should address the columns by name, not by index.
constexpr FieldSpec RCHK_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"chktext", Character, 50, 0},
    {"tradeno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"datadate", Date, 8, 0},
};
constexpr TagSpec RCHK_tags[] = {
    {"rchkn", "line_no"},
};

constexpr FieldSpec CHKITEM_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"chkitemno", Character, 10, 0},
    {"chkname", Character, 30, 0},
};
// Keyed by chkitemno, so reading through this tag gives code order. The order given by line_no
// needs a sort of its own.
constexpr TagSpec CHKITEM_tags[] = {
    {"chkitemn", "chkitemno"},
};

constexpr FieldSpec TRKD_fields[] = {
    {"trkdno", Character, 10, 0},
    {"trkdname", Character, 20, 0},
};
constexpr TagSpec TRKD_tags[] = {
    {"trkdn", "trkdno"},
};

// planhrs is 7 wide with two decimals, so it reaches 9999.99, and trchage holds whole amounts
// only. plandate and planedate are both copied into the column list of TRPLANS, so a change to the
// dates of a plan touches two tables.
constexpr FieldSpec TRPLAN_fields[] = {
    {"trplano", Character, 10, 0},
    {"planyear", Character, 4, 0},
    {"datadate", Date, 8, 0},
    {"planame", Character, 30, 0},
    {"planote", Character, 40, 0},
    {"trkdno", Character, 10, 0},
    {"trchage", Numeric, 9, 0},
    {"trplace", Character, 20, 0},
    {"plandate", Date, 8, 0},
    {"plantime", Character, 15, 0},
    {"planhrs", Numeric, 7, 2},
    {"focusman", Character, 20, 0},
    {"plantype", Numeric, 1, 0},
    {"plamemo", Memo, 4, 0},
    {"rem1", Memo, 4, 0},
    {"rem2", Memo, 4, 0},
    {"clasrep", Memo, 4, 0},
    {"planedate", Date, 8, 0},
};
constexpr TagSpec TRPLAN_tags[] = {
    {"trplann", "trplano"},
};

constexpr FieldSpec TRPLANS_fields[] = {
    {"trplano", Character, 10, 0},
    {"plandate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"posin", Character, 20, 0},
    {"ltmark", Logical, 1, 0},
    {"outmark", Logical, 1, 0},
    {"trgrade", Character, 10, 0},
    {"trem", Character, 60, 0},
    {"trem1", Memo, 4, 0},
    {"planhrsi", Numeric, 7, 2},
    {"planedate", Date, 8, 0},
};
// The second key sets salesno behind trplano, which groups the rows by plan and then by person.
// With SeekMode::Prefix, a trplano alone finds the first row of its plan, but the value should be
// filled out to its 10 places: a bare "P1" is also the start of "P10".
constexpr TagSpec TRPLANS_tags[] = {
    {"trplansn", "trplano"},
    {"trplansp", "trplano+salesno"},
};

// line_no has ten places here against four in INTCOM, INTRAN and INTFAM, so a number taken from
// this table may not fit in those.
constexpr FieldSpec INTDOC_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 10, 0},
    {"dockind", Character, 20, 0},
    {"docrem", Character, 40, 0},
    {"docpath", Character, 60, 0},
};
constexpr TagSpec INTDOC_tags[] = {
    {"intdocn", "tradeno"},
};

// tradeno is 14 wide, not 10 as in the other tables of this group apart from TRCKITEM. Passing it
// through a 10-character column would cut off its end.
constexpr FieldSpec TRCK_fields[] = {
    {"tradeno", Character, 14, 0},
    {"datadate", Date, 8, 0},
    {"trplano", Character, 10, 0},
    {"planame", Character, 30, 0},
    {"deptno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"salesname", Character, 20, 0},
    {"hrem", Memo, 4, 0},
    {"rem", Memo, 4, 0},
};
constexpr TagSpec TRCK_tags[] = {
    {"trckn", "tradeno"},
};

// Shares the 14-character tradeno of TRCK, and the two widths must stay equal for the detail rows
// to match their parent.
constexpr FieldSpec TRCKITEM_fields[] = {
    {"tradeno", Character, 14, 0},
    {"trplano", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"trckname", Character, 40, 0},
    {"trciname", Character, 60, 0},
    {"ckgrade", Numeric, 4, 0},
    {"trnote", Memo, 4, 0},
    {"trrem", Character, 40, 0},
};
constexpr TagSpec TRCKITEM_tags[] = {
    {"trckitemn", "tradeno"},
};

constexpr FieldSpec TRCKKIND_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"trckname", Character, 40, 0},
};
// TRCKCONT uses the names line_non and trcknamen as well. Tags are listed per table, so a tag name
// identifies a key only together with its table.
constexpr TagSpec TRCKKIND_tags[] = {
    {"line_non", "line_no"},
    {"trcknamen", "trckname"},
};

// trckname has the same width as in TRCKKIND and refers to a kind by its text, not by a number.
// Renaming a kind there leaves these rows pointing at the old name unless they are updated too.
constexpr FieldSpec TRCKCONT_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"trciname", Character, 60, 0},
    {"trckname", Character, 40, 0},
};
constexpr TagSpec TRCKCONT_tags[] = {
    {"line_non", "line_no"},
    {"trcinamen", "trciname"},
    {"trcknamen", "trckname"},
};

// tkindno is 20 wide, as in SALESMV, whereas okindno and nkindno there are 10. The two sorts of
// code are not interchangeable in width.
constexpr FieldSpec SPAY_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tkindno", Character, 20, 0},
    {"atvdate", Date, 8, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"pos", Character, 20, 0},
    {"sdocno", Character, 40, 0},
    {"resrem", Memo, 4, 0},
    {"resultm", Memo, 4, 0},
    {"remark", Memo, 4, 0},
    {"deptno", Character, 10, 0},
};
constexpr TagSpec SPAY_tags[] = {
    {"spayn", "tradeno"},
};

} // namespace

// A namespace-scope constexpr object would normally be private to its source file. The extern
// declarations in tables.h, included above, give these constants external linkage, so dropping the
// include or a declaration there makes the name unreachable from other files. The field and tag
// arrays can stay in the unnamed namespace because they are only used here, and they have static
// storage, so references to them hold for the whole run.
constexpr TableSpec SALESMV{"SALESMV", SALESMV_fields, SALESMV_tags};
constexpr TableSpec SALEFT{"SALEFT", SALEFT_fields, SALEFT_tags};
constexpr TableSpec INTVIEW{"INTVIEW", INTVIEW_fields, INTVIEW_tags};
constexpr TableSpec INTCOM{"INTCOM", INTCOM_fields, INTCOM_tags};
constexpr TableSpec INTRAN{"INTRAN", INTRAN_fields, INTRAN_tags};
constexpr TableSpec INTFAM{"INTFAM", INTFAM_fields, INTFAM_tags};
constexpr TableSpec CHECKER{"CHECKER", CHECKER_fields, CHECKER_tags};
constexpr TableSpec NCHK{"NCHK", NCHK_fields, NCHK_tags};
constexpr TableSpec WCHK{"WCHK", WCHK_fields, WCHK_tags};
constexpr TableSpec SCHK{"SCHK", SCHK_fields, SCHK_tags};
constexpr TableSpec ACHK{"ACHK", ACHK_fields, ACHK_tags};
constexpr TableSpec RCHK{"RCHK", RCHK_fields, RCHK_tags};
constexpr TableSpec CHKITEM{"CHKITEM", CHKITEM_fields, CHKITEM_tags};
constexpr TableSpec TRKD{"TRKD", TRKD_fields, TRKD_tags};
constexpr TableSpec TRPLAN{"TRPLAN", TRPLAN_fields, TRPLAN_tags};
constexpr TableSpec TRPLANS{"TRPLANS", TRPLANS_fields, TRPLANS_tags};
constexpr TableSpec INTDOC{"INTDOC", INTDOC_fields, INTDOC_tags};
constexpr TableSpec TRCK{"TRCK", TRCK_fields, TRCK_tags};
constexpr TableSpec TRCKITEM{"TRCKITEM", TRCKITEM_fields, TRCKITEM_tags};
constexpr TableSpec TRCKKIND{"TRCKKIND", TRCKKIND_fields, TRCKKIND_tags};
constexpr TableSpec TRCKCONT{"TRCKCONT", TRCKCONT_fields, TRCKCONT_tags};
// The table name is written once as a string and once as an identifier, with nothing to keep the
// two alike. A new table needs its two arrays, a line here and a declaration in tables.h.
constexpr TableSpec SPAY{"SPAY", SPAY_fields, SPAY_tags};
} // namespace qevra::db::tables
