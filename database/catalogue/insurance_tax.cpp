// Insurance and pension grades and records, tax table and statements, supplementary premium.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Holds the layouts of the grade tables, the premium records and the tax statements as constant
// data. Grade tables such as LABOR and HEALTH are searched by line number or by insured amount,
// and SALES has laboinsu and healinsu in the same size as those amounts. Records come as a header
// and its lines, joined on tradeno: TAXLT with TAXITEM, HLT with HLTITEM, RISKIN with RIITEM,
// RISKOUT with ROITEM, and CIADD with CIADDBI and CIADDSI. The CIADD group uses a tradeno of 15
// characters instead of 10, so its numbers do not fit the other tables.
constexpr FieldSpec TAX_fields[] = {
    {"line_no", Character, 4, 0},
    {"taxdown", Numeric, 9, 0},
    {"taxup", Numeric, 9, 0},
    {"tcost", Numeric, 6, 0},
    {"tcost1", Numeric, 6, 0},
    {"tcost2", Numeric, 6, 0},
    {"tcost3", Numeric, 6, 0},
    {"tcost4", Numeric, 6, 0},
    {"tcost5", Numeric, 6, 0},
    {"tcost6", Numeric, 6, 0},
    {"tcost7", Numeric, 6, 0},
    {"tcost8", Numeric, 6, 0},
    {"tcost9", Numeric, 6, 0},
    {"tcost10", Numeric, 6, 0},
    {"tcost11", Numeric, 6, 0},
};
// line_no is text here, so the index sorts by characters: "10" comes before "2", while "0002"
// comes before "0010". Numbers must be written in one width for the rows to come out in numeric
// order.
constexpr TagSpec TAX_tags[] = {
    {"taxn", "line_no"},
};

// Four rates keep two decimals and reach 999.99, while jbrate, pyrate and wrate keep three and
// reach 99.999. A rate of 0.125 fits the second group unchanged but loses its last digit in the
// first. insuday is text and not a date.
constexpr FieldSpec LABOR_fields[] = {
    {"line_no", Character, 4, 0},
    {"gradeno", Character, 4, 0},
    {"laboinsu", Numeric, 9, 0},
    {"insuday", Character, 10, 0},
    {"laboprice", Numeric, 9, 0},
    {"comprice", Numeric, 9, 0},
    {"govprice", Numeric, 9, 0},
    {"datadate", Date, 8, 0},
    {"lrate", Numeric, 6, 2},
    {"sefrate", Numeric, 6, 2},
    {"bossrate", Numeric, 6, 2},
    {"govrate", Numeric, 6, 2},
    {"jbrate", Numeric, 6, 3},
    {"pyrate", Numeric, 6, 3},
    {"wrate", Numeric, 6, 3},
};
// laborm sorts by a numeric field, so 9000 comes before 10000. As text, like line_no in the other
// tag, "10000" would come first.
constexpr TagSpec LABOR_tags[] = {
    {"laborn", "line_no"},
    {"laborm", "laboinsu"},
};

// tyear and taxyear are two separate text columns of four characters. taxyear has the same type
// and size as in QTY and QTITEM, so the years compare directly.
constexpr FieldSpec TAXLT_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"gov", Character, 10, 0},
    {"fmt", Character, 4, 0},
    {"bossname", Character, 20, 0},
    {"bdate", Date, 8, 0},
    {"edate", Date, 8, 0},
    {"tyear", Character, 4, 0},
    {"taxyear", Character, 4, 0},
    {"deptno", Character, 10, 0},
};
constexpr TagSpec TAXLT_tags[] = {
    {"taxltn", "tradeno"},
};

// The amounts are whole numbers of up to nine digits, which fit a 32-bit integer. trate ends at
// 99.99, so a rate of 100.00 would need one more digit than the field has.
constexpr FieldSpec TAXITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"amounta", Numeric, 9, 0},
    {"tax", Numeric, 9, 0},
    {"trate", Numeric, 5, 2},
    {"tamount", Numeric, 9, 0},
    {"fmtmark", Character, 1, 0},
    {"taxidno", Character, 12, 0},
    {"retlabor", Numeric, 9, 0},
};
// taxitems brings together the rows of one employee across all statements. A search for one
// statement and one employee still has to test the other number on the rows found.
constexpr TagSpec TAXITEM_tags[] = {
    {"taxitemn", "tradeno"},
    {"taxitems", "salesno"},
};

// idno has 8 characters here and in CIADD, but 10 in SALES, RISKIN and RISKOUT. Do not treat the
// columns as one kind of value because the name is the same.
constexpr FieldSpec TAXWK_fields[] = {
    {"twkno", Character, 10, 0},
    {"idno", Character, 8, 0},
    {"twkname", Character, 36, 0},
    {"twkadd", Character, 52, 0},
    {"contact", Character, 40, 0},
    {"tel", Character, 15, 0},
    {"email", Character, 30, 0},
    {"mark1", Logical, 1, 0},
    {"mark2", Logical, 1, 0},
    {"mark3", Logical, 1, 0},
};
constexpr TagSpec TAXWK_tags[] = {
    {"taxwkn", "twkno"},
    {"taxwkd", "idno"},
};

// pmonth has 8 characters here, in HLTITEM and in CIADD, but 10 in SALES and BPBONUS. Comparing
// across the two groups has to allow for the padding.
constexpr FieldSpec HLT_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"pmonth", Character, 8, 0},
    {"hcomcost", Numeric, 9, 0},
    {"lcomcost", Numeric, 9, 0},
    {"healp", Numeric, 9, 0},
    {"labop", Numeric, 9, 0},
    {"oldmk", Numeric, 1, 0},
    {"retlabm", Numeric, 9, 0},
    {"retlabself", Numeric, 9, 0},
    {"laboinsu", Numeric, 9, 0},
    {"healinsu", Numeric, 9, 0},
    {"people2", Numeric, 4, 0},
    {"people1", Numeric, 4, 0},
};
constexpr TagSpec HLT_tags[] = {
    {"hltn", "tradeno"},
};

constexpr FieldSpec HLTITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"pmonth", Character, 8, 0},
    {"famidno", Character, 10, 0},
    {"famp", Character, 10, 0},
    {"famname", Character, 20, 0},
    {"famcost", Numeric, 9, 0},
    {"hltnote", Character, 60, 0},
};
constexpr TagSpec HLTITEM_tags[] = {
    {"hltitemn", "tradeno+STR(line_no,10)"},
};

constexpr FieldSpec RISKIN_fields[] = {
    {"tradeno", Character, 10, 0},
    {"ridno", Character, 20, 0},
    {"hidno", Character, 20, 0},
    {"idno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"hcontrol", Character, 20, 0},
};
constexpr TagSpec RISKIN_tags[] = {
    {"riskinn", "tradeno"},
};

// ramount takes ten digits, up to 9999999999, and so passes the 2147483647 of a signed 32-bit
// integer. The nine-digit amounts in the other tables do not, so a reader of this column needs a
// wider type than they do.
constexpr FieldSpec RIITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"line_no", Numeric, 5, 1},
    {"schk", Numeric, 1, 0},
    {"hchk", Numeric, 1, 0},
    {"salesno", Character, 10, 0},
    {"famname", Character, 20, 0},
    {"famp", Character, 10, 0},
    {"famidno", Character, 10, 0},
    {"fambdate", Date, 8, 0},
    {"rinwhy", Character, 20, 0},
    {"ridate", Date, 8, 0},
    {"insubdate", Date, 8, 0},
    {"famdisno", Character, 10, 0},
    {"ramount", Numeric, 10, 0},
};
constexpr TagSpec RIITEM_tags[] = {
    {"riitem", "tradeno"},
};

// Has the same six columns as RISKIN, but datadate stands second here and fifth there. Copy
// between the two by name and not by position.
constexpr FieldSpec RISKOUT_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"ridno", Character, 20, 0},
    {"hidno", Character, 20, 0},
    {"idno", Character, 10, 0},
    {"hcontrol", Character, 20, 0},
};
constexpr TagSpec RISKOUT_tags[] = {
    {"riskoutn", "tradeno"},
};

// Differs from RIITEM in more than the reason and date: it has datadate, rmark and omark, and no
// famp, fambdate or ramount. Code shared by both tables has to test for these columns.
constexpr FieldSpec ROITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"schk", Numeric, 1, 0},
    {"hchk", Numeric, 1, 0},
    {"salesno", Character, 10, 0},
    {"famname", Character, 20, 0},
    {"famidno", Character, 10, 0},
    {"rowhy", Character, 20, 0},
    {"rmark", Numeric, 1, 0},
    {"omark", Numeric, 1, 0},
    {"rodate", Date, 8, 0},
};
constexpr TagSpec ROITEM_tags[] = {
    {"roitemn", "tradeno"},
};

// paydown and payup are whole amounts, so a row that ends at 5000 and a next one that starts at
// 5001 leave no gap for a stored amount.
constexpr FieldSpec RETLAB_fields[] = {
    {"line_no", Numeric, 5, 1},
    {"teamno", Character, 10, 0},
    {"gitem", Numeric, 4, 0},
    {"paydown", Numeric, 9, 0},
    {"payup", Numeric, 9, 0},
    {"retlabor", Numeric, 9, 0},
    {"rem", Character, 40, 0},
};
// line_no is numeric in this table, so 2 sorts before 10 without padding, unlike the text line_no
// of TAX, LABOR and HEALTH.
constexpr TagSpec RETLAB_tags[] = {
    {"retlabn", "line_no"},
};

// hcost to hcost5 take five digits and end at 99999, while comcost takes six. The rates and
// datadate stand in each grade row, so a change of rate means updating all the rows it applies to.
constexpr FieldSpec HEALTH_fields[] = {
    {"datadate", Date, 8, 0},
    {"hrate", Numeric, 6, 2},
    {"sefrate", Numeric, 6, 2},
    {"bossrate", Numeric, 6, 2},
    {"govrate", Numeric, 6, 2},
    {"line_no", Character, 4, 0},
    {"gradeno", Character, 4, 0},
    {"healinsu", Numeric, 9, 0},
    {"hcost", Numeric, 5, 0},
    {"hcost1", Numeric, 5, 0},
    {"hcost2", Numeric, 5, 0},
    {"hcost3", Numeric, 5, 0},
    {"hcost4", Numeric, 5, 0},
    {"hcost5", Numeric, 5, 0},
    {"comcost", Numeric, 6, 0},
    {"hfamrate", Numeric, 6, 2},
    {"govallow", Numeric, 5, 0},
};
constexpr TagSpec HEALTH_tags[] = {
    {"healthn", "line_no"},
    {"healthm", "healinsu"},
};

// The numbered columns run over 62, 63, 65, 66, 67 and 68. There is no 64, so a loop that builds
// names such as samount62, sbamo62 or spay62 has to skip it. The pcode columns add one more digit
// from 1 to 3, as in pcode621 to pcode623. bpayamo, binsuamo and bdifamo return in CIADDBI, and
// sbonus, stamo and stdifamo in CIADDSI, all in the same size.
constexpr FieldSpec CIADD_fields[] = {
    {"tradeno", Character, 15, 0},
    {"datadate", Date, 8, 0},
    {"paymonth", Character, 6, 0},
    {"paymdate", Date, 8, 0},
    {"chgdate", Date, 8, 0},
    {"cpyno", Character, 20, 0},
    {"cpyname", Character, 50, 0},
    {"tel", Character, 20, 0},
    {"idno", Character, 8, 0},
    {"pmonth", Character, 8, 0},
    {"bpdate", Date, 8, 0},
    {"epdate", Date, 8, 0},
    {"samount62", Numeric, 14, 4},
    {"samount63", Numeric, 14, 4},
    {"samount65", Numeric, 14, 4},
    {"samount66", Numeric, 14, 4},
    {"samount67", Numeric, 14, 4},
    {"samount68", Numeric, 14, 4},
    {"sbamo62", Numeric, 14, 4},
    {"sbamo63", Numeric, 14, 4},
    {"sbamo65", Numeric, 14, 4},
    {"sbamo66", Numeric, 14, 4},
    {"sbamo67", Numeric, 14, 4},
    {"sbamo68", Numeric, 14, 4},
    {"spay62", Numeric, 14, 4},
    {"spay63", Numeric, 14, 4},
    {"spay65", Numeric, 14, 4},
    {"spay66", Numeric, 14, 4},
    {"spay67", Numeric, 14, 4},
    {"spay68", Numeric, 14, 4},
    {"taddhif", Numeric, 14, 4},
    {"paycode1", Character, 40, 0},
    {"paycode2", Character, 40, 0},
    {"paycode3", Character, 40, 0},
    {"imaxno", Integer, 4, 0},
    {"imaxno2", Integer, 4, 0},
    {"bpayamo", Numeric, 14, 4},
    {"binsuamo", Numeric, 14, 4},
    {"bdifamo", Numeric, 14, 4},
    {"sbonus", Numeric, 14, 4},
    {"stamo", Numeric, 14, 4},
    {"stdifamo", Numeric, 14, 4},
    {"pcode621", Character, 40, 0},
    {"pcode622", Character, 40, 0},
    {"pcode623", Character, 40, 0},
    {"pcode631", Character, 40, 0},
    {"pcode632", Character, 40, 0},
    {"pcode633", Character, 40, 0},
    {"pcode651", Character, 40, 0},
    {"pcode652", Character, 40, 0},
    {"pcode653", Character, 40, 0},
    {"pcode661", Character, 40, 0},
    {"pcode662", Character, 40, 0},
    {"pcode663", Character, 40, 0},
    {"pcode671", Character, 40, 0},
    {"pcode672", Character, 40, 0},
    {"pcode673", Character, 40, 0},
    {"pcode681", Character, 40, 0},
    {"pcode682", Character, 40, 0},
    {"pcode683", Character, 10, 0},
};
constexpr TagSpec CIADD_tags[] = {
    {"ciaddn", "tradeno"},
};

// Has no tag, so the lines of a CIADD document are found by a filter on tradeno and have to be
// sorted by line_no where the order matters.
constexpr FieldSpec CIADDBI_fields[] = {
    {"tradeno", Character, 15, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"tamount", Numeric, 14, 4},
    {"insuamo", Numeric, 14, 4},
    {"tsubamo", Numeric, 14, 4},
    {"bpayamo", Numeric, 14, 4},
    {"binsuamo", Numeric, 14, 4},
    {"bdifamo", Numeric, 14, 4},
    {"pkno", Integer, 4, 0},
    {"tamount2", Numeric, 14, 4},
    {"rem", Character, 100, 0},
};

// payprice has four decimals here, but none in SAITEM and OTTWKPI. A value taken from there fits,
// while one going back must be rounded. Like CIADDBI, the table has no tag.
constexpr FieldSpec CIADDSI_fields[] = {
    {"tradeno", Character, 15, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"addfmt", Character, 10, 0},
    {"insuamo", Numeric, 14, 4},
    {"amount", Numeric, 14, 4},
    {"paydate", Date, 8, 0},
    {"addhifee", Numeric, 14, 4},
    {"paymark", Character, 5, 0},
    {"sbonus", Numeric, 14, 4},
    {"stamo", Numeric, 14, 4},
    {"stdifamo", Numeric, 14, 4},
    {"bbonus", Numeric, 14, 4},
    {"nbonus", Numeric, 14, 4},
    {"tnbonus", Numeric, 14, 4},
    {"totbonus", Numeric, 14, 4},
    {"baddhifee", Numeric, 14, 4},
    {"benddate", Date, 8, 0},
    {"divnote", Character, 20, 0},
    {"bossmark", Integer, 4, 0},
    {"payprice", Numeric, 14, 4},
    {"trustmk", Integer, 4, 0},
    {"diftax", Numeric, 14, 4},
    {"ydiftax", Numeric, 14, 4},
    {"basday", Character, 8, 0},
    {"pkno", Integer, 4, 0},
    {"datatype", Character, 1, 0},
    {"pubno", Character, 30, 0},
};

// seqno takes 30 characters, twice the 15 of the CIADD tradeno, so a number of full length from
// here does not fit that column.
constexpr FieldSpec VATSEQNO_fields[] = {
    {"seqno", Character, 30, 0},
};

// bonuspay, pmonth and bonusdate match the columns of the same names in SALES. salesname takes 60
// characters against 80 there, so the lengths must be checked when names are copied in.
constexpr FieldSpec BPBONUS_fields[] = {
    {"salesno", Character, 10, 0},
    {"salesname", Character, 60, 0},
    {"startdate", Date, 8, 0},
    {"deptno", Character, 10, 0},
    {"bonuspay", Numeric, 14, 4},
    {"note", Character, 100, 0},
    {"pmonth", Character, 10, 0},
    {"bonusdate", Date, 8, 0},
};

// seqno has the 15 characters of CIADD.tradeno. Change the two widths together, along with tradeno
// in CIADDBI and CIADDSI.
constexpr FieldSpec CIASEQNO_fields[] = {
    {"seqno", Character, 15, 0},
};

} // namespace

// These objects refer to lists with static storage duration, which exist for the whole run of the
// program.
constexpr TableSpec TAX{"TAX", TAX_fields, TAX_tags};
constexpr TableSpec LABOR{"LABOR", LABOR_fields, LABOR_tags};
constexpr TableSpec TAXLT{"TAXLT", TAXLT_fields, TAXLT_tags};
constexpr TableSpec TAXITEM{"TAXITEM", TAXITEM_fields, TAXITEM_tags};
constexpr TableSpec TAXWK{"TAXWK", TAXWK_fields, TAXWK_tags};
constexpr TableSpec HLT{"HLT", HLT_fields, HLT_tags};
constexpr TableSpec HLTITEM{"HLTITEM", HLTITEM_fields, HLTITEM_tags};
constexpr TableSpec RISKIN{"RISKIN", RISKIN_fields, RISKIN_tags};
constexpr TableSpec RIITEM{"RIITEM", RIITEM_fields, RIITEM_tags};
constexpr TableSpec RISKOUT{"RISKOUT", RISKOUT_fields, RISKOUT_tags};
constexpr TableSpec ROITEM{"ROITEM", ROITEM_fields, ROITEM_tags};
constexpr TableSpec RETLAB{"RETLAB", RETLAB_fields, RETLAB_tags};
constexpr TableSpec HEALTH{"HEALTH", HEALTH_fields, HEALTH_tags};
constexpr TableSpec CIADD{"CIADD", CIADD_fields, CIADD_tags};
// From here on the tag list is empty, so code that picks an index by name must cope with a table
// that has none.
constexpr TableSpec CIADDBI{"CIADDBI", CIADDBI_fields, {}};
constexpr TableSpec CIADDSI{"CIADDSI", CIADDSI_fields, {}};
constexpr TableSpec VATSEQNO{"VATSEQNO", VATSEQNO_fields, {}};
constexpr TableSpec BPBONUS{"BPBONUS", BPBONUS_fields, {}};
constexpr TableSpec CIASEQNO{"CIASEQNO", CIASEQNO_fields, {}};
} // namespace qevra::db::tables
