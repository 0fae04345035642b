// Tables the windows open that the generator does not make: the to-do
// register and its counters, the operation help, the function catalogue, the
// bank branch list and the document lines pay records have paid. They are
// created with the database all the same.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

constexpr FieldSpec WKMSG_fields[] = {
    {"tradeno", Character, 10, 0},
    {"wksub", Character, 80, 0},
    {"kindno", Character, 20, 0},
    {"msgtype", Character, 20, 0},
    {"impmark", Numeric, 1, 0},
    {"tsalesno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"chsalesno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"tradetime", Character, 8, 0},
    {"rcdate", Date, 8, 0},
    {"rctime", Character, 8, 0},
    {"pshipdate", Date, 8, 0},
    {"pshiptime", Character, 8, 0},
    {"okdate", Date, 8, 0},
    {"oktime", Character, 8, 0},
    {"okmark", Logical, 1, 0},
    {"wkhour", Numeric, 6, 0},
    {"wkmemo", Memo, 4, 0},
    {"ntflister", Memo, 4, 0},
    {"keepmemo", Memo, 4, 0},
    {"okmemo", Memo, 4, 0},
};
constexpr TagSpec WKMSG_tags[] = {
    {"wkmsgn", "tradeno"},
};

constexpr FieldSpec CRSEQNO_fields[] = {
    {"wkmsgno", Character, 10, 0},
};

constexpr FieldSpec CRWKSEQNO_fields[] = {
    {"seqno", Character, 10, 0},
};

constexpr FieldSpec HELPKV_fields[] = {
    {"helpno", Character, 10, 0},
    {"topic", Character, 60, 0},
    {"details", Memo, 4, 0}, // the help text itself
};
constexpr TagSpec HELPKV_tags[] = {
    {"helpkvn", "helpno"},
};

// The same names, types and widths as in USERITEM.
constexpr FieldSpec MENUITEM_fields[] = {
    {"funno", Character, 5, 0},
    {"funname", Character, 30, 0},
    {"rem", Character, 25, 0},
    {"menucol", Numeric, 2, 0},
    {"menurow", Numeric, 2, 0},
};

constexpr FieldSpec BANKLIST_fields[] = {
    {"bkunitno", Character, 10, 0},
    {"bran_num", Character, 10, 0},
    {"bran_nam", Character, 40, 0},
    {"address", Character, 80, 0},
};

// Beside each pay record the run or an allowance batch saved: one row of the
// record (docno blank) and one row per allowance-document line it pays.
// Written and deleted with the record, in its transaction.
constexpr FieldSpec PAYDOC_fields[] = {
    {"tradeno", Character, 10, 0},  // the pay record
    {"salesno", Character, 10, 0},
    {"paykind", Numeric, 1, 0},     // 1 the month's run, 2 an allowance batch
    {"docno", Character, 10, 0},    // the document (WKPITEM.tradeno)
    {"sitemno", Character, 6, 0},   // the line's item, amount and date as paid
    {"payprice", Numeric, 9, 0},
    {"datadate", Date, 8, 0},
};
constexpr TagSpec PAYDOC_tags[] = {
    {"paydocn", "tradeno"},
    {"paydocd", "docno"},
};

} // namespace

constexpr TableSpec WKMSG{"WKMSG", WKMSG_fields, WKMSG_tags};
constexpr TableSpec CRSEQNO{"CRSEQNO", CRSEQNO_fields, {}};
constexpr TableSpec CRWKSEQNO{"CRWKSEQNO", CRWKSEQNO_fields, {}};
constexpr TableSpec HELPKV{"HELPKV", HELPKV_fields, HELPKV_tags};
constexpr TableSpec MENUITEM{"MENUITEM", MENUITEM_fields, {}};
constexpr TableSpec BANKLIST{"BANKLIST", BANKLIST_fields, {}};
constexpr TableSpec PAYDOC{"PAYDOC", PAYDOC_fields, PAYDOC_tags};
} // namespace qevra::db::tables
