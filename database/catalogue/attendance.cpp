// Attendance, rest days, shifts, piece work, special leave and overtime settlement.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Describes the tables as constant data and runs no logic. A field row gives name, type, width and
// decimals, a tag row gives an index name and its key expression, and the TableSpec objects at the
// end bind both lists to a table name. The lists sit in the unnamed namespace, so other files
// reach them through those objects. Types and key expressions follow the xBase family, where a
// numeric width counts the decimal point too: 10 with 5 decimals holds up to 9999.99999. Documents
// are joined on tradeno and employees on salesno, both 10 characters here.
constexpr FieldSpec WKDITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"workday", Numeric, 10, 5},
    {"dayoff", Numeric, 10, 5},
    {"worktype", Character, 10, 0},
    {"ot1h", Numeric, 7, 2},
    {"ot2h", Numeric, 7, 2},
    {"ot3h", Numeric, 7, 2},
    {"ot4h", Numeric, 7, 2},
    {"latert", Numeric, 4, 0},
    {"earlyt", Numeric, 4, 0},
    {"sday", Numeric, 10, 5},
    {"dday", Numeric, 10, 5},
    {"hday", Numeric, 10, 5},
    {"fday", Numeric, 10, 5},
    {"spday", Numeric, 10, 5},
    {"maday", Numeric, 10, 5},
    {"pday", Numeric, 10, 5},
    {"dother1", Numeric, 10, 5},
    {"dother2", Numeric, 10, 5},
    {"eday", Numeric, 10, 5},
    {"remark", Character, 40, 0},
    {"pnote1", Numeric, 14, 4},
    {"pnote2", Numeric, 14, 4},
    {"pnote3", Numeric, 14, 4},
    {"pnote4", Numeric, 14, 4},
    {"pnote5", Numeric, 14, 4},
    {"pnote6", Numeric, 14, 4},
    {"pnote7", Numeric, 14, 4},
    {"pnote8", Numeric, 14, 4},
    {"pnote9", Numeric, 14, 4},
    {"pnote10", Numeric, 14, 4},
    {"pnote11", Numeric, 14, 4},
    {"pnote12", Numeric, 14, 4},
    {"pnote13", Numeric, 14, 4},
    {"pnote14", Numeric, 14, 4},
    {"pnote15", Numeric, 14, 4},
    {"pnote16", Numeric, 14, 4},
    {"pnote17", Numeric, 14, 4},
    {"pnote18", Numeric, 14, 4},
    {"pnote19", Numeric, 14, 4},
    {"pnote20", Numeric, 14, 4},
    {"ud1day", Numeric, 10, 5},
    {"ud2day", Numeric, 10, 5},
    {"ud3day", Numeric, 10, 5},
    {"ud4day", Numeric, 10, 5},
    {"ud5day", Numeric, 10, 5},
    {"ud6day", Numeric, 10, 5},
};
// wkditemsd joins salesno and the date as text. Character fields are padded to full width, so the
// date part starts at position 11 and a search must pad salesno to ten characters too. DTOC with
// one argument writes the date in the format in force, so a search key has to be built under the
// same date format as the index.
constexpr TagSpec WKDITEM_tags[] = {
    {"wkditemn", "tradeno"},
    {"wkditemsd", "salesno+DTOC(tradedate)"},
};

constexpr FieldSpec QTY_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"givetype", Numeric, 1, 0},
    {"amount", Numeric, 14, 4},
    {"ttax", Numeric, 14, 4},
    {"tamount", Numeric, 14, 4},
    {"taxyear", Character, 4, 0},
};
constexpr TagSpec QTY_tags[] = {
    {"qtyn", "tradeno"},
};

// Lines of a QTY document, joined by tradeno. tradedate and taxyear are held in both tables, so a
// change to one side does not reach the other by itself. qitemno and saleprice have the sizes of
// WORKTYPE.qitemno and unitprice, so those values copy over without loss.
constexpr FieldSpec QTITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"qitemno", Character, 10, 0},
    {"tradeqty", Numeric, 14, 4},
    {"caseno", Character, 10, 0},
    {"remark", Character, 60, 0},
    {"saleprice", Numeric, 14, 4},
    {"tax", Numeric, 14, 4},
    {"fmt", Character, 4, 0},
    {"engeno", Character, 10, 0},
    {"wkgroup", Character, 20, 0},
    {"taxyear", Character, 4, 0},
    {"rem1", Character, 100, 0},
    {"rem2", Character, 100, 0},
    {"pkno", Integer, 4, 0},
    {"goodno", Character, 20, 0},
};
// Both tags find the lines of a document, since tradeno is the first part of the longer key.
// qtitems also sorts them by salesno and then qitemno. Its key is 10+10+10 characters, so changing
// one of these widths moves the parts behind it.
constexpr TagSpec QTITEM_tags[] = {
    {"qtitemn", "tradeno"},
    {"qtitems", "tradeno+salesno+qitemno"},
};

// Most columns have a WKDITEM counterpart of the same type and size under a name without the
// leading t, such as tot1h for ot1h and tpnote1 for pnote1. The order differs, as teday follows
// tsday here while eday comes after dother2 there, so pair the columns by name and not by
// position.
constexpr FieldSpec WKDAY_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"deptname", Character, 20, 0},
    {"twkday", Numeric, 10, 5},
    {"tdyoff", Numeric, 10, 5},
    {"tot1h", Numeric, 7, 2},
    {"tot2h", Numeric, 7, 2},
    {"tot3h", Numeric, 7, 2},
    {"tot4h", Numeric, 7, 2},
    {"tlatert", Numeric, 4, 0},
    {"tearlyt", Numeric, 4, 0},
    {"tsday", Numeric, 10, 5},
    {"teday", Numeric, 10, 5},
    {"tdday", Numeric, 10, 5},
    {"thday", Numeric, 10, 5},
    {"tfday", Numeric, 10, 5},
    {"tspday", Numeric, 10, 5},
    {"tmaday", Numeric, 10, 5},
    {"tpday", Numeric, 10, 5},
    {"tdother1", Numeric, 10, 5},
    {"tdother2", Numeric, 10, 5},
    {"tpnote1", Numeric, 14, 4},
    {"tpnote2", Numeric, 14, 4},
    {"tpnote3", Numeric, 14, 4},
    {"tpnote4", Numeric, 14, 4},
    {"tpnote5", Numeric, 14, 4},
    {"tpnote6", Numeric, 14, 4},
    {"tpnote7", Numeric, 14, 4},
    {"tpnote8", Numeric, 14, 4},
    {"tpnote9", Numeric, 14, 4},
    {"tpnote10", Numeric, 14, 4},
    {"tpnote11", Numeric, 14, 4},
    {"tpnote12", Numeric, 14, 4},
    {"tpnote13", Numeric, 14, 4},
    {"tpnote14", Numeric, 14, 4},
    {"tpnote15", Numeric, 14, 4},
    {"tpnote16", Numeric, 14, 4},
    {"tpnote17", Numeric, 14, 4},
    {"tpnote18", Numeric, 14, 4},
    {"tpnote19", Numeric, 14, 4},
    {"tpnote20", Numeric, 14, 4},
    {"tud1day", Numeric, 10, 5},
    {"tud2day", Numeric, 10, 5},
    {"tud3day", Numeric, 10, 5},
    {"tud4day", Numeric, 10, 5},
    {"tud5day", Numeric, 10, 5},
    {"tud6day", Numeric, 10, 5},
};
constexpr TagSpec WKDAY_tags[] = {
    {"wkdayn", "tradeno"},
    {"wkdays", "salesno"},
};

constexpr FieldSpec HOLIDAY_fields[] = {
    {"hmonth", Character, 6, 0},
    {"monthday", Numeric, 2, 0},
    {"hwkday", Numeric, 2, 0},
    {"hold", Numeric, 2, 0},
    {"holdrem", Character, 40, 0},
};
constexpr TagSpec HOLIDAY_tags[] = {
    {"holidayn", "hmonth"},
};

// Detail rows of HOLIDAY, joined on hmonth instead of a tradeno. hmonth must keep the same width
// and text form in both tables or the rows no longer match.
constexpr FieldSpec HOLITEM_fields[] = {
    {"hmonth", Character, 6, 0},
    {"line_no", Numeric, 5, 1},
    {"holdate", Date, 8, 0},
    {"holdnote", Character, 40, 0},
    {"holdrem", Character, 40, 0},
};
// The key holds the month alone, so the tag groups the rows of a month but does not order them by
// line_no or holdate.
constexpr TagSpec HOLITEM_tags[] = {
    {"holitemn", "hmonth"},
};

// tyear has two digits here and so ends at 99, while SALES.tyear has four and TAXLT.tyear is text.
// Convert and check the range when moving a value between them.
constexpr FieldSpec TYM_fields[] = {
    {"line_no", Numeric, 4, 0},
    {"ymno", Character, 4, 0},
    {"gettym", Character, 10, 0},
    {"spday", Numeric, 10, 5},
    {"remark", Character, 40, 0},
    {"tyear", Numeric, 2, 0},
    {"tmonth", Numeric, 2, 0},
};
constexpr TagSpec TYM_tags[] = {
    {"tymn", "ymno"},
};

// The times are text, so they compare in time order only while they are written alike with leading
// zeros: "08:30:00" sorts before "17:00:00", but "8:30:00" sorts after it. start and end have 6
// characters, sttime and endtime 8, so the pairs are not interchangeable. END is also a reserved
// word in SQL, where a column of that name needs quoting.
constexpr FieldSpec WITEM_fields[] = {
    {"workno", Character, 10, 0},
    {"worktype", Character, 4, 0},
    {"workname", Character, 20, 0},
    {"grade", Numeric, 2, 0},
    {"start", Character, 6, 0},
    {"end", Character, 6, 0},
    {"payrate", Numeric, 6, 3},
    {"whours", Numeric, 7, 2},
    {"sttime", Character, 8, 0},
    {"endtime", Character, 8, 0},
    {"addtime", Character, 8, 0},
    {"outtime", Character, 8, 0},
    {"chklate", Numeric, 1, 0},
    {"lateno", Numeric, 2, 0},
    {"chkin", Numeric, 1, 0},
    {"chkpre", Numeric, 1, 0},
    {"preoutno", Numeric, 2, 0},
    {"chkout", Numeric, 1, 0},
    {"dayout", Numeric, 1, 0},
    {"chkadd", Numeric, 1, 0},
    {"rem", Memo, 4, 0},
    {"lasttime", Character, 8, 0},
    {"worktime", Numeric, 5, 2},
    {"lbtime", Character, 8, 0},
    {"letime", Character, 8, 0},
    {"eattime", Numeric, 5, 2},
    {"chkhold", Numeric, 1, 0},
    {"unchk", Numeric, 1, 0},
    {"untime", Character, 8, 0},
    {"unhour", Numeric, 5, 2},
    {"ovradchk", Numeric, 1, 0},
    {"ablate", Numeric, 4, 0},
    {"about", Numeric, 4, 0},
    {"letime2", Character, 8, 0},
    {"setchktime", Integer, 4, 0},
    {"ovrreschk", Integer, 4, 0},
    {"ivradchk", Numeric, 1, 0},
};
constexpr TagSpec WITEM_tags[] = {
    {"witemn", "workno"},
    {"witemt", "worktype"},
};

// Header of two line tables, OTTWKDI and OTTWKPI, which both carry its tradeno. Deleting or
// renumbering a document therefore concerns three tables.
constexpr FieldSpec OTTRAN_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"wkbdate", Date, 8, 0},
    {"wkedate", Date, 8, 0},
    {"bsalesno", Character, 10, 0},
    {"esalesno", Character, 10, 0},
    {"deptno", Character, 10, 0},
    {"imaxno", Integer, 4, 0},
    {"imaxno1", Integer, 4, 0},
};
constexpr TagSpec OTTRAN_tags[] = {
    {"ottrann", "tradeno"},
};

constexpr FieldSpec OTTWKDI_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"toth13", Numeric, 7, 2},
    {"toth4", Numeric, 7, 2},
    {"tsday", Numeric, 10, 5},
    {"teday", Numeric, 10, 5},
    {"csday", Numeric, 10, 5},
    {"ceday", Numeric, 10, 5},
    {"coth1", Numeric, 7, 2},
    {"coth2", Numeric, 7, 2},
    {"coth3", Numeric, 7, 2},
    {"coth4", Numeric, 7, 2},
    {"pkno", Integer, 4, 0},
};
constexpr TagSpec OTTWKDI_tags[] = {
    {"ottwkdin", "tradeno"},
};

// payprice has no decimals and ends at 999999999. It matches SAITEM.payprice, and sitemno matches
// the 6 characters of SAITEM.sitemno; widen them together.
constexpr FieldSpec OTTWKPI_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"line_no", Numeric, 5, 1},
    {"salesno", Character, 10, 0},
    {"sitemno", Character, 6, 0},
    {"payprice", Numeric, 9, 0},
    {"remnote", Character, 60, 0},
    {"wkpno", Character, 10, 0},
    {"pkno", Integer, 4, 0},
};
constexpr TagSpec OTTWKPI_tags[] = {
    {"ottwkpin", "tradeno"},
};

// seqno has the width of OTTRAN.tradeno. The table has no tag list, as there is no key to search
// by.
constexpr FieldSpec OTTSEQNO_fields[] = {
    {"seqno", Character, 10, 0},
};

// Keyed by qitemno and without a worktype column of its own. The worktype fields of WKDITEM and
// WITEM are a different thing, and their widths of 10 and 4 differ as well.
constexpr FieldSpec WORKTYPE_fields[] = {
    {"qitemno", Character, 10, 0},
    {"qitemname", Character, 60, 0},
    {"unit", Character, 6, 0},
    {"unitprice", Numeric, 14, 4},
    {"pri_rule", Character, 30, 0},
};
constexpr TagSpec WORKTYPE_tags[] = {
    {"worktypen", "qitemno"},
};

} // namespace

// The lists of all tables have the same element types, so the compiler does not notice a list
// bound to the wrong table name; check the three parts by eye. A constexpr object at namespace
// scope has internal linkage unless it was declared extern before, so use from other files depends
// on a declaration in tables.h.
constexpr TableSpec WKDITEM{"WKDITEM", WKDITEM_fields, WKDITEM_tags};
constexpr TableSpec QTY{"QTY", QTY_fields, QTY_tags};
constexpr TableSpec QTITEM{"QTITEM", QTITEM_fields, QTITEM_tags};
constexpr TableSpec WKDAY{"WKDAY", WKDAY_fields, WKDAY_tags};
constexpr TableSpec HOLIDAY{"HOLIDAY", HOLIDAY_fields, HOLIDAY_tags};
constexpr TableSpec HOLITEM{"HOLITEM", HOLITEM_fields, HOLITEM_tags};
constexpr TableSpec TYM{"TYM", TYM_fields, TYM_tags};
constexpr TableSpec WITEM{"WITEM", WITEM_fields, WITEM_tags};
constexpr TableSpec OTTRAN{"OTTRAN", OTTRAN_fields, OTTRAN_tags};
constexpr TableSpec OTTWKDI{"OTTWKDI", OTTWKDI_fields, OTTWKDI_tags};
constexpr TableSpec OTTWKPI{"OTTWKPI", OTTWKPI_fields, OTTWKPI_tags};
// The empty braces stand for no tags. C++ has no arrays of length zero, so an empty OTTSEQNO_tags
// array could not be declared instead.
constexpr TableSpec OTTSEQNO{"OTTSEQNO", OTTSEQNO_fields, {}};
constexpr TableSpec WORKTYPE{"WORKTYPE", WORKTYPE_fields, WORKTYPE_tags};
} // namespace qevra::db::tables
