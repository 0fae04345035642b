// Views of the administration tables, the department pick list, the
// applicant attachment lines and the pick lists of the to-do and help tables.
#include "database/views/groups.h"

namespace qevra::db::views {
namespace {
using enum FieldType;

// Spells out eleven views in full as compile-time tables, without going through buildViews. Each
// view has its own field array, and kViews at the end ties these arrays to a base table, a sort
// order, an optional row condition and a closing flag that differs between maintenance views and
// pick lists. systemViews() hands that table to the registry, which reads this group first, so a
// name declared here wins over the same name in a later group. In pick lists such as DEPT_SV both
// flags of each field are false.
constexpr ViewFieldSpec DEPT_SV_fields[] = {
    {"deptno", "a.deptno", false, false, nullptr, Character, 10, 0},
    {"deptname", "a.deptname", false, false, nullptr, Character, 20, 0},
    {"deptleve", "a.deptleve", false, false, nullptr, Numeric, 2, 0},
    {"charger", "a.charger", false, false, nullptr, Character, 20, 0},
    {"remark", "a.remark", false, false, nullptr, Character, 30, 0},
    {"wkhrs", "a.wkhrs", false, false, nullptr, Numeric, 5, 2},
};
// Each entry gives the column name, its source in the base table under the alias a, a key flag, an
// update flag, the update target, and then type, width and decimals. The values are positional, so
// two swapped flags would still compile. The target is written as table and column, without the
// alias, because it names the stored column and not the one in the query.
constexpr ViewFieldSpec PHRASE_V_fields[] = {
    {"phraseno", "a.phraseno", false, true, "PHRASE.phraseno", Character, 5, 0},
    {"phrasename", "a.phrasename", true, true, "PHRASE.phrasename", Character, 40, 0},
};
// Has the same two columns as PHRASE_V, but with the flags off and no update target, so there is
// nothing to write back. Its entry in kViews has no row condition, so unlike the other pick lists
// of this file it is not narrowed by a key value and covers the whole table in phraseno order.
constexpr ViewFieldSpec PHRASE_SV_fields[] = {
    {"phraseno", "a.phraseno", false, false, nullptr, Character, 5, 0},
    {"phrasename", "a.phrasename", false, false, nullptr, Character, 40, 0},
};
// logno alone is the key, and it is also the value by which USERITEM_V is filtered through
// usermark_v.logno. Renaming this column or the view would leave that condition without its
// source, so both places have to change together. The update flag is set on all eleven columns,
// the key included.
constexpr ViewFieldSpec USERMARK_V_fields[] = {
    {"logno", "a.logno", true, true, "USERMARK.logno", Character, 20, 0},
    {"logname", "a.logname", false, true, "USERMARK.logname", Character, 20, 0},
    {"logid", "a.logid", false, true, "USERMARK.logid", Character, 128, 0},
    {"deptno", "a.deptno", false, true, "USERMARK.deptno", Character, 10, 0},
    {"logname2", "a.logname2", false, true, "USERMARK.logname2", Character, 20, 0},
    {"logname3", "a.logname3", false, true, "USERMARK.logname3", Character, 20, 0},
    {"logname4", "a.logname4", false, true, "USERMARK.logname4", Character, 20, 0},
    {"logname5", "a.logname5", false, true, "USERMARK.logname5", Character, 20, 0},
    {"rem", "a.rem", false, true, "USERMARK.rem", Character, 120, 0},
    {"address", "a.address", false, true, "USERMARK.address", Character, 40, 0},
    {"tel", "a.tel", false, true, "USERMARK.tel", Character, 15, 0},
};
// The key is the pair of logno and funno, so one logno can own many rows but each funno only once.
// The row condition fixes logno to that of the master view, which is why sorting by funno alone is
// enough. ok0 to ok9 are ten separate Logical columns, not one packed value. logid is 20 wide here
// and 128 in USERMARK_V, so the entry cannot simply be copied from one table to the other.
constexpr ViewFieldSpec USERITEM_V_fields[] = {
    {"logno", "a.logno", true, true, "USERITEM.logno", Character, 20, 0},
    {"logid", "a.logid", false, true, "USERITEM.logid", Character, 20, 0},
    {"funno", "a.funno", true, true, "USERITEM.funno", Character, 5, 0},
    {"funname", "a.funname", false, true, "USERITEM.funname", Character, 30, 0},
    {"ok0", "a.ok0", false, true, "USERITEM.ok0", Logical, 1, 0},
    {"ok1", "a.ok1", false, true, "USERITEM.ok1", Logical, 1, 0},
    {"ok2", "a.ok2", false, true, "USERITEM.ok2", Logical, 1, 0},
    {"ok3", "a.ok3", false, true, "USERITEM.ok3", Logical, 1, 0},
    {"ok4", "a.ok4", false, true, "USERITEM.ok4", Logical, 1, 0},
    {"ok5", "a.ok5", false, true, "USERITEM.ok5", Logical, 1, 0},
    {"ok6", "a.ok6", false, true, "USERITEM.ok6", Logical, 1, 0},
    {"ok7", "a.ok7", false, true, "USERITEM.ok7", Logical, 1, 0},
    {"ok8", "a.ok8", false, true, "USERITEM.ok8", Logical, 1, 0},
    {"ok9", "a.ok9", false, true, "USERITEM.ok9", Logical, 1, 0},
    {"usright", "a.usright", false, true, "USERITEM.usright", Character, 10, 0},
    {"menucol", "a.menucol", false, true, "USERITEM.menucol", Numeric, 2, 0},
    {"menurow", "a.menurow", false, true, "USERITEM.menurow", Numeric, 2, 0},
    {"rem", "a.rem", false, true, "USERITEM.rem", Character, 25, 0},
};
// Holds 75 columns: three at the start, three runs of 23 and three at the end. The runs colN,
// fruleN and stypeN share the numbers 1 to 23, so a further number would need an entry in each
// run. Columns are grouped by run and not by number, which puts the parts of one number 23 entries
// apart: col5 is the 8th column, frule5 the 31st and stype5 the 54th.
constexpr ViewFieldSpec AUTOFMT_SV_fields[] = {
    {"repno", "a.repno", false, false, nullptr, Character, 4, 0},
    {"repname", "a.repname", false, false, nullptr, Character, 40, 0},
    {"repfmt", "a.repfmt", false, false, nullptr, Numeric, 1, 0},
    {"col1", "a.col1", false, false, nullptr, Character, 12, 0},
    {"col2", "a.col2", false, false, nullptr, Character, 12, 0},
    {"col3", "a.col3", false, false, nullptr, Character, 12, 0},
    {"col4", "a.col4", false, false, nullptr, Character, 12, 0},
    {"col5", "a.col5", false, false, nullptr, Character, 12, 0},
    {"col6", "a.col6", false, false, nullptr, Character, 12, 0},
    {"col7", "a.col7", false, false, nullptr, Character, 12, 0},
    {"col8", "a.col8", false, false, nullptr, Character, 12, 0},
    {"col9", "a.col9", false, false, nullptr, Character, 12, 0},
    {"col10", "a.col10", false, false, nullptr, Character, 12, 0},
    {"col11", "a.col11", false, false, nullptr, Character, 12, 0},
    {"col12", "a.col12", false, false, nullptr, Character, 12, 0},
    {"col13", "a.col13", false, false, nullptr, Character, 12, 0},
    {"col14", "a.col14", false, false, nullptr, Character, 12, 0},
    {"col15", "a.col15", false, false, nullptr, Character, 12, 0},
    {"col16", "a.col16", false, false, nullptr, Character, 12, 0},
    {"col17", "a.col17", false, false, nullptr, Character, 12, 0},
    {"col18", "a.col18", false, false, nullptr, Character, 12, 0},
    {"col19", "a.col19", false, false, nullptr, Character, 12, 0},
    {"col20", "a.col20", false, false, nullptr, Character, 12, 0},
    {"col21", "a.col21", false, false, nullptr, Character, 12, 0},
    {"col22", "a.col22", false, false, nullptr, Character, 12, 0},
    {"col23", "a.col23", false, false, nullptr, Character, 12, 0},
    {"frule1", "a.frule1", false, false, nullptr, Character, 200, 0},
    {"frule2", "a.frule2", false, false, nullptr, Character, 200, 0},
    {"frule3", "a.frule3", false, false, nullptr, Character, 200, 0},
    {"frule4", "a.frule4", false, false, nullptr, Character, 200, 0},
    {"frule5", "a.frule5", false, false, nullptr, Character, 200, 0},
    {"frule6", "a.frule6", false, false, nullptr, Character, 200, 0},
    {"frule7", "a.frule7", false, false, nullptr, Character, 200, 0},
    {"frule8", "a.frule8", false, false, nullptr, Character, 200, 0},
    {"frule9", "a.frule9", false, false, nullptr, Character, 200, 0},
    {"frule10", "a.frule10", false, false, nullptr, Character, 200, 0},
    {"frule11", "a.frule11", false, false, nullptr, Character, 200, 0},
    {"frule12", "a.frule12", false, false, nullptr, Character, 200, 0},
    {"frule13", "a.frule13", false, false, nullptr, Character, 200, 0},
    {"frule14", "a.frule14", false, false, nullptr, Character, 200, 0},
    {"frule15", "a.frule15", false, false, nullptr, Character, 200, 0},
    {"frule16", "a.frule16", false, false, nullptr, Character, 200, 0},
    {"frule17", "a.frule17", false, false, nullptr, Character, 200, 0},
    {"frule18", "a.frule18", false, false, nullptr, Character, 200, 0},
    {"frule19", "a.frule19", false, false, nullptr, Character, 200, 0},
    {"frule20", "a.frule20", false, false, nullptr, Character, 200, 0},
    {"frule21", "a.frule21", false, false, nullptr, Character, 200, 0},
    {"frule22", "a.frule22", false, false, nullptr, Character, 200, 0},
    {"frule23", "a.frule23", false, false, nullptr, Character, 200, 0},
    {"stype1", "a.stype1", false, false, nullptr, Numeric, 1, 0},
    {"stype2", "a.stype2", false, false, nullptr, Numeric, 1, 0},
    {"stype3", "a.stype3", false, false, nullptr, Numeric, 1, 0},
    {"stype4", "a.stype4", false, false, nullptr, Numeric, 1, 0},
    {"stype5", "a.stype5", false, false, nullptr, Numeric, 1, 0},
    {"stype6", "a.stype6", false, false, nullptr, Numeric, 1, 0},
    {"stype7", "a.stype7", false, false, nullptr, Numeric, 1, 0},
    {"stype8", "a.stype8", false, false, nullptr, Numeric, 1, 0},
    {"stype9", "a.stype9", false, false, nullptr, Numeric, 1, 0},
    {"stype10", "a.stype10", false, false, nullptr, Numeric, 1, 0},
    {"stype11", "a.stype11", false, false, nullptr, Numeric, 1, 0},
    {"stype12", "a.stype12", false, false, nullptr, Numeric, 1, 0},
    {"stype13", "a.stype13", false, false, nullptr, Numeric, 1, 0},
    {"stype14", "a.stype14", false, false, nullptr, Numeric, 1, 0},
    {"stype15", "a.stype15", false, false, nullptr, Numeric, 1, 0},
    {"stype16", "a.stype16", false, false, nullptr, Numeric, 1, 0},
    {"stype17", "a.stype17", false, false, nullptr, Numeric, 1, 0},
    {"stype18", "a.stype18", false, false, nullptr, Numeric, 1, 0},
    {"stype19", "a.stype19", false, false, nullptr, Numeric, 1, 0},
    {"stype20", "a.stype20", false, false, nullptr, Numeric, 1, 0},
    {"stype21", "a.stype21", false, false, nullptr, Numeric, 1, 0},
    {"stype22", "a.stype22", false, false, nullptr, Numeric, 1, 0},
    {"stype23", "a.stype23", false, false, nullptr, Numeric, 1, 0},
    {"remnote", "a.remnote", false, false, nullptr, Character, 200, 0},
    {"repkind", "a.repkind", false, false, nullptr, Numeric, 1, 0},
    {"fincol", "a.fincol", false, false, nullptr, Character, 200, 0},
};
// tradeno and line_no together form the key and the sort order. The row condition ties tradeno to
// intview_v.tradeno, so within the rows shown line_no alone decides the sequence. The master
// INTVIEW_V is declared with the employee views, which makes this a detail view whose header lives
// in another file; a change to its tradeno has to be carried over here.
constexpr ViewFieldSpec INTDOC_V_fields[] = {
    {"tradeno", "a.tradeno", true, true, "INTDOC.tradeno", Character, 10, 0},
    {"datadate", "a.datadate", false, true, "INTDOC.datadate", Date, 8, 0},
    {"line_no", "a.line_no", true, true, "INTDOC.line_no", Numeric, 10, 0},
    {"dockind", "a.dockind", false, true, "INTDOC.dockind", Character, 20, 0},
    {"docrem", "a.docrem", false, true, "INTDOC.docrem", Character, 40, 0},
    {"docpath", "a.docpath", false, true, "INTDOC.docpath", Character, 60, 0},
};
// Repeats the eleven columns of USERMARK_V with the same types and widths, and the two arrays have
// to be kept in step by hand. Unlike the other pick lists here it fills in the update targets, but
// both flags are false on each column and the closing flag of its kViews entry is false too, so a
// target by itself does not mark a column for writing.
constexpr ViewFieldSpec USERMARK_SV_fields[] = {
    {"logno", "a.logno", false, false, "USERMARK.logno", Character, 20, 0},
    {"logname", "a.logname", false, false, "USERMARK.logname", Character, 20, 0},
    {"logid", "a.logid", false, false, "USERMARK.logid", Character, 128, 0},
    {"deptno", "a.deptno", false, false, "USERMARK.deptno", Character, 10, 0},
    {"logname2", "a.logname2", false, false, "USERMARK.logname2", Character, 20, 0},
    {"logname3", "a.logname3", false, false, "USERMARK.logname3", Character, 20, 0},
    {"logname4", "a.logname4", false, false, "USERMARK.logname4", Character, 20, 0},
    {"logname5", "a.logname5", false, false, "USERMARK.logname5", Character, 20, 0},
    {"rem", "a.rem", false, false, "USERMARK.rem", Character, 120, 0},
    {"address", "a.address", false, false, "USERMARK.address", Character, 40, 0},
    {"tel", "a.tel", false, false, "USERMARK.tel", Character, 15, 0},
};
// View and table names differ here: the view is PUBMSG_V but its base is CR_PUBMSG, so the update
// targets have to carry the table's name and not the view's. pkno is the key, while kViews sorts
// by pubdate DESC, which puts the latest date first. Rows of the same date have no fixed order
// among themselves, since no second sort column is given.
constexpr ViewFieldSpec PUBMSG_V_fields[] = {
    {"pkno", "a.pkno", true, true, "CR_PUBMSG.pkno", Integer, 4, 0},
    {"pubdate", "a.pubdate", false, true, "CR_PUBMSG.pubdate", Date, 8, 0},
    {"pubrem", "a.pubrem", false, true, "CR_PUBMSG.pubrem", Character, 50, 0},
    {"pubmemo", "a.pubmemo", false, true, "CR_PUBMSG.pubmemo", Memo, 4, 0},
    {"pubmark", "a.pubmark", false, true, "CR_PUBMSG.pubmark", Integer, 4, 0},
    {"runmark", "a.runmark", false, true, "CR_PUBMSG.runmark", Integer, 4, 0},
    {"runorder", "a.runorder", false, true, "CR_PUBMSG.runorder", Integer, 4, 0},
};
// kCreationOrder does not name this view, so it takes its place from the registry's last step,
// which appends unlisted views in the order they were declared. It therefore precedes HELPKV_SV,
// which follows it in kViews.
constexpr ViewFieldSpec WKMSG_SV_fields[] = {
    {"tradeno", "a.tradeno", false, false, nullptr, Character, 10, 0},
    {"tradedate", "a.tradedate", false, false, nullptr, Date, 8, 0},
    {"wksub", "a.wksub", false, false, nullptr, Character, 80, 0},
    {"tsalesno", "a.tsalesno", false, false, nullptr, Character, 10, 0},
};
// Only the number and the topic are listed, so anything else the HELPKV table may hold has to be
// read by other means once a row is picked.
constexpr ViewFieldSpec HELPKV_SV_fields[] = {
    {"helpno", "a.helpno", false, false, nullptr, Character, 10, 0},
    {"topic", "a.topic", false, false, nullptr, Character, 60, 0},
};

// Entries are positional, and pairing a view with the wrong field array would still compile, so
// name, base and array need checking together. Column, operator and parameter form the row
// condition: USERITEM_V reads logno = usermark_v.logno, and DEPT_SV reads deptno >= pKeyvalue, so
// a key of B2 starts the list at the first deptno not below B2. Three nulls mean no condition. The
// closing flag is true on the Maintenance entries and false on the pick lists.
constexpr ViewSpec kViews[] = {
    {"DEPT_SV", ViewKind::PickList, "DEPT", {}, DEPT_SV_fields, nullptr, "deptno", "deptno", ">=", "pKeyvalue", false},
    {"PHRASE_V", ViewKind::Maintenance, "PHRASE", {}, PHRASE_V_fields, nullptr, "phraseno", nullptr, nullptr, nullptr, true},
    {"PHRASE_SV", ViewKind::PickList, "PHRASE", {}, PHRASE_SV_fields, nullptr, "phraseno", nullptr, nullptr, nullptr, false},
    {"USERMARK_V", ViewKind::Maintenance, "USERMARK", {}, USERMARK_V_fields, nullptr, "logno", nullptr, nullptr, nullptr, true},
    {"USERITEM_V", ViewKind::Maintenance, "USERITEM", {}, USERITEM_V_fields, nullptr, "funno", "logno", "=", "usermark_v.logno", true},
    {"AUTOFMT_SV", ViewKind::PickList, "AUTOFMT", {}, AUTOFMT_SV_fields, nullptr, "repno", "repno", ">=", "pKeyvalue", false},
    {"INTDOC_V", ViewKind::Maintenance, "INTDOC", {}, INTDOC_V_fields, nullptr, "tradeno, line_no", "tradeno", "=", "intview_v.tradeno", true},
    {"USERMARK_SV", ViewKind::PickList, "USERMARK", {}, USERMARK_SV_fields, nullptr, "logno", "logno", ">=", "pKeyvalue", false},
    {"PUBMSG_V", ViewKind::Maintenance, "CR_PUBMSG", {}, PUBMSG_V_fields, nullptr, "pubdate DESC", nullptr, nullptr, nullptr, true},
    {"WKMSG_SV", ViewKind::PickList, "WKMSG", {}, WKMSG_SV_fields, nullptr, "tradeno", "tradeno", ">=", "pKeyvalue", false},
    {"HELPKV_SV", ViewKind::PickList, "HELPKV", {}, HELPKV_SV_fields, nullptr, "helpno", "helpno", ">=", "pKeyvalue", false},
};

} // namespace

// kViews is constant data with static storage, so nothing is built on the first call and the span
// stays valid for the whole run, as the registry needs for the pointers it keeps. The length comes
// from the array itself. A new entry therefore needs no count here, only an unused name and, for a
// set place in the creation order, a line in kCreationOrder together with its asserted total.
std::span<const ViewSpec> systemViews() { return kViews; }
} // namespace qevra::db::views
