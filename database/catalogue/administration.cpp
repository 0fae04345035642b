// Counters, users and rights, report formats, footers, phrases, addresses, bulletin board.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// Character widths are CP950 bytes, so name holds 16 ASCII characters or 8 two-byte ones. Both
// serno and fatherno are 6 wide, so a value of one fits the other.
constexpr FieldSpec ADDR_fields[] = {
    {"serno", Character, 6, 0},
    {"fatherno", Character, 6, 0},
    {"name", Character, 16, 0},
    {"areano", Character, 5, 0},
    {"type", Character, 4, 0},
    {"scoop", Character, 100, 0},
};

// Every counter is text of width 10, the width of the tradeno fields in the document tables, so a
// number kept here fits there unchanged. Widening one side means widening the other.
constexpr FieldSpec SEQNO_fields[] = {
    {"payseqno", Character, 10, 0},
    {"wkpayseqno", Character, 10, 0},
    {"wkdayseqno", Character, 10, 0},
    {"salmvseqno", Character, 10, 0},
    {"paymvseqno", Character, 10, 0},
    {"leftseqno", Character, 10, 0},
    {"sabwseqno", Character, 10, 0},
    {"sabkseqno", Character, 10, 0},
    {"payexseqno", Character, 10, 0},
    {"qtyseqno", Character, 10, 0},
    {"intvseqno", Character, 10, 0},
    {"taxseqno", Character, 10, 0},
    {"chkseqno", Character, 10, 0},
    {"twkseqno", Character, 10, 0},
    {"trpnseqno", Character, 10, 0},
    {"hltseqno", Character, 10, 0},
    {"trckseqno", Character, 10, 0},
    {"riskinseqno", Character, 10, 0},
    {"jobsseqno", Character, 10, 0},
    {"sseqno", Character, 10, 0},
    {"salesseqno", Character, 10, 0},
    {"ottseqno", Character, 10, 0},
    {"ciaseqno", Character, 10, 0},
    {"vatseqno", Character, 10, 0},
};

// The 40 bytes of phrasename are 20 two-byte characters; a limit counted in characters would let
// through text that does not fit.
constexpr FieldSpec PHRASE_fields[] = {
    {"phraseno", Character, 5, 0},
    {"phrasename", Character, 40, 0},
};

// The flags run from ok0 to ok9, so a loop over them starts at 0, unlike the numbered fields of
// AUTOFMT. Here logid is 20 wide while USERMARK has a logid of 128, so a value from there may not
// fit. A width of 2 without decimals lets menucol and menurow hold -9 to 99.
constexpr FieldSpec USERITEM_fields[] = {
    {"logno", Character, 20, 0},
    {"logid", Character, 20, 0},
    {"funno", Character, 5, 0},
    {"funname", Character, 30, 0},
    {"ok0", Logical, 1, 0},
    {"ok1", Logical, 1, 0},
    {"ok2", Logical, 1, 0},
    {"ok3", Logical, 1, 0},
    {"ok4", Logical, 1, 0},
    {"ok5", Logical, 1, 0},
    {"ok6", Logical, 1, 0},
    {"ok7", Logical, 1, 0},
    {"ok8", Logical, 1, 0},
    {"ok9", Logical, 1, 0},
    {"usright", Character, 10, 0},
    {"menucol", Numeric, 2, 0},
    {"menurow", Numeric, 2, 0},
    {"rem", Character, 25, 0},
};

// The names run logname, logname2 to logname5, with no logname1; code that builds them from a
// number has to treat the first apart. The key field logno has the same width as in USERITEM.
constexpr FieldSpec USERMARK_fields[] = {
    {"logno", Character, 20, 0},
    {"logname", Character, 20, 0},
    {"logid", Character, 128, 0}, // salt, cost and digest of the password (database/password.h)
    {"deptno", Character, 10, 0},
    {"logname2", Character, 20, 0},
    {"logname3", Character, 20, 0},
    {"logname4", Character, 20, 0},
    {"logname5", Character, 20, 0},
    {"rem", Character, 120, 0},
    {"address", Character, 40, 0},
    {"tel", Character, 15, 0},
};

// Three runs of 23 fields share their numbering: col1, frule1 and stype1 up to col23, frule23 and
// stype23. A column added to one run needs its partner in the other two. The stype fields are one
// position wide, which leaves room for 0 to 9 and none for a sign.
constexpr FieldSpec AUTOFMT_fields[] = {
    {"repno", Character, 4, 0},
    {"repname", Character, 40, 0},
    {"repfmt", Numeric, 1, 0},
    {"col1", Character, 12, 0},
    {"col2", Character, 12, 0},
    {"col3", Character, 12, 0},
    {"col4", Character, 12, 0},
    {"col5", Character, 12, 0},
    {"col6", Character, 12, 0},
    {"col7", Character, 12, 0},
    {"col8", Character, 12, 0},
    {"col9", Character, 12, 0},
    {"col10", Character, 12, 0},
    {"col11", Character, 12, 0},
    {"col12", Character, 12, 0},
    {"col13", Character, 12, 0},
    {"col14", Character, 12, 0},
    {"col15", Character, 12, 0},
    {"col16", Character, 12, 0},
    {"col17", Character, 12, 0},
    {"col18", Character, 12, 0},
    {"col19", Character, 12, 0},
    {"col20", Character, 12, 0},
    {"col21", Character, 12, 0},
    {"col22", Character, 12, 0},
    {"col23", Character, 12, 0},
    {"frule1", Character, 200, 0},
    {"frule2", Character, 200, 0},
    {"frule3", Character, 200, 0},
    {"frule4", Character, 200, 0},
    {"frule5", Character, 200, 0},
    {"frule6", Character, 200, 0},
    {"frule7", Character, 200, 0},
    {"frule8", Character, 200, 0},
    {"frule9", Character, 200, 0},
    {"frule10", Character, 200, 0},
    {"frule11", Character, 200, 0},
    {"frule12", Character, 200, 0},
    {"frule13", Character, 200, 0},
    {"frule14", Character, 200, 0},
    {"frule15", Character, 200, 0},
    {"frule16", Character, 200, 0},
    {"frule17", Character, 200, 0},
    {"frule18", Character, 200, 0},
    {"frule19", Character, 200, 0},
    {"frule20", Character, 200, 0},
    {"frule21", Character, 200, 0},
    {"frule22", Character, 200, 0},
    {"frule23", Character, 200, 0},
    {"stype1", Numeric, 1, 0},
    {"stype2", Numeric, 1, 0},
    {"stype3", Numeric, 1, 0},
    {"stype4", Numeric, 1, 0},
    {"stype5", Numeric, 1, 0},
    {"stype6", Numeric, 1, 0},
    {"stype7", Numeric, 1, 0},
    {"stype8", Numeric, 1, 0},
    {"stype9", Numeric, 1, 0},
    {"stype10", Numeric, 1, 0},
    {"stype11", Numeric, 1, 0},
    {"stype12", Numeric, 1, 0},
    {"stype13", Numeric, 1, 0},
    {"stype14", Numeric, 1, 0},
    {"stype15", Numeric, 1, 0},
    {"stype16", Numeric, 1, 0},
    {"stype17", Numeric, 1, 0},
    {"stype18", Numeric, 1, 0},
    {"stype19", Numeric, 1, 0},
    {"stype20", Numeric, 1, 0},
    {"stype21", Numeric, 1, 0},
    {"stype22", Numeric, 1, 0},
    {"stype23", Numeric, 1, 0},
    {"remnote", Character, 200, 0},
    {"repkind", Numeric, 1, 0},
    {"fincol", Character, 200, 0},
};
// The first text is the tag's name, the second the key expression, which has to use field names of
// this table.
constexpr TagSpec AUTOFMT_tags[] = {
    {"autofmtn", "repno"},
};

// Eight lines of 250 bytes, each up to 125 two-byte characters. The names carry an underscore
// before the number, line_1 and not line1, which matters when they are built in a loop.
constexpr FieldSpec SASIG_fields[] = {
    {"signo", Character, 2, 0},
    {"line_1", Character, 250, 0},
    {"line_2", Character, 250, 0},
    {"line_3", Character, 250, 0},
    {"line_4", Character, 250, 0},
    {"line_5", Character, 250, 0},
    {"line_6", Character, 250, 0},
    {"line_7", Character, 250, 0},
    {"line_8", Character, 250, 0},
};
// The tag is called sign but the field is signo; swapping the two would name a field the table
// does not have.
constexpr TagSpec SASIG_tags[] = {
    {"sign", "signo"},
};

// The widths of Integer, Date and Memo are fixed by the type: the 4 on pubmemo is no limit on its
// text, whereas pubrem stops at 50 bytes.
constexpr FieldSpec CR_PUBMSG_fields[] = {
    {"pkno", Integer, 4, 0},
    {"pubdate", Date, 8, 0},
    {"pubrem", Character, 50, 0},
    {"pubmemo", Memo, 4, 0},
    {"pubmark", Integer, 4, 0},
    {"runmark", Integer, 4, 0},
    {"runorder", Integer, 4, 0},
};
constexpr TagSpec CR_PUBMSG_tags[] = {
    {"cr_pubmsgn", "pkno"},
};

// Repeats the first 19 counters of SEQNO in the same order, with one difference in spelling:
// riskinseqn here, riskinseqno there. findField compares whole names, so looking up either
// spelling in the other table gives nullptr.
constexpr FieldSpec SASEQNO_fields[] = {
    {"payseqno", Character, 10, 0},
    {"wkpayseqno", Character, 10, 0},
    {"wkdayseqno", Character, 10, 0},
    {"salmvseqno", Character, 10, 0},
    {"paymvseqno", Character, 10, 0},
    {"leftseqno", Character, 10, 0},
    {"sabwseqno", Character, 10, 0},
    {"sabkseqno", Character, 10, 0},
    {"payexseqno", Character, 10, 0},
    {"qtyseqno", Character, 10, 0},
    {"intvseqno", Character, 10, 0},
    {"taxseqno", Character, 10, 0},
    {"chkseqno", Character, 10, 0},
    {"twkseqno", Character, 10, 0},
    {"trpnseqno", Character, 10, 0},
    {"hltseqno", Character, 10, 0},
    {"trckseqno", Character, 10, 0},
    {"riskinseqn", Character, 10, 0},
    {"jobsseqno", Character, 10, 0},
};

} // namespace

// The spec holds only views of the arrays above, which live as long as the program. Empty braces
// mean no tags, so no index is described for this table. A constexpr object at namespace scope is
// private to its file unless declared extern before, so the include at the top has to stay for
// catalogue.cpp to reach these.
constexpr TableSpec ADDR{"ADDR", ADDR_fields, {}};
constexpr TableSpec SEQNO{"SEQNO", SEQNO_fields, {}};
constexpr TableSpec PHRASE{"PHRASE", PHRASE_fields, {}};
constexpr TableSpec USERITEM{"USERITEM", USERITEM_fields, {}};
constexpr TableSpec USERMARK{"USERMARK", USERMARK_fields, {}};
// Fields come before tags; the two arrays have different element types, so swapping them does not
// compile.
constexpr TableSpec AUTOFMT{"AUTOFMT", AUTOFMT_fields, AUTOFMT_tags};
constexpr TableSpec SASIG{"SASIG", SASIG_fields, SASIG_tags};
constexpr TableSpec CR_PUBMSG{"CR_PUBMSG", CR_PUBMSG_fields, CR_PUBMSG_tags};
// The order of the specs here has no effect; creation order comes from the list in catalogue.cpp.
constexpr TableSpec SASEQNO{"SASEQNO", SASEQNO_fields, {}};
} // namespace qevra::db::tables
