// Allowance and deduction documents, loans, repayments and banks.
#include "database/catalogue/tables.h"

namespace qevra::db::tables {
namespace {
using enum FieldType;

// The width counts a sign, so cashday takes -99 to 999.
constexpr FieldSpec BANK_fields[] = {
    {"bankno", Character, 8, 0},
    {"bankname", Character, 20, 0},
    {"cashday", Numeric, 3, 0},
    {"address", Character, 50, 0},
    {"tel", Character, 20, 0},
};
constexpr TagSpec BANK_tags[] = {
    {"bankn", "bankno"},
};

constexpr FieldSpec BITEM_fields[] = {
    {"bitemno", Character, 4, 0},
    {"bitemname", Character, 20, 0},
};
// The second tag has the same name as the field it indexes, which is allowed, since tag names need
// only differ from each other within a table. It gives access by name beside access by number.
constexpr TagSpec BITEM_tags[] = {
    {"bitemn", "bitemno"},
    {"bitemname", "bitemname"},
};

// Has tradeno, datadate and taxyear in common with WKPITEM at equal types and widths; a change to
// one of these here has to be made there too.
constexpr FieldSpec WKPAY_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"givetype", Numeric, 1, 0},
    {"repno", Character, 4, 0},
    {"remnote", Character, 200, 0},
    {"taxyear", Character, 4, 0},
    {"rem1", Character, 60, 0},
    {"rem2", Character, 60, 0},
    {"rem3", Character, 60, 0},
    {"rem4", Character, 60, 0},
};
constexpr TagSpec WKPAY_tags[] = {
    {"wkpayn", "tradeno"},
};

// Numeric width includes point and sign, so (14, 4) holds up to 999999999.9999 but only down to
// -99999999.9999. The whole-number fields of width 9 reach the same nine digits. The run amount1
// to amount13 starts at 1 and has no gaps.
constexpr FieldSpec WKPITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"datadate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"sitemno", Character, 6, 0},
    {"payprice", Numeric, 9, 0},
    {"tax", Numeric, 14, 4},
    {"remark", Character, 60, 0},
    {"price2", Numeric, 9, 0},
    {"fmt", Character, 4, 0},
    {"caseno", Character, 10, 0},
    {"amount1", Numeric, 14, 4},
    {"amount2", Numeric, 14, 4},
    {"amount3", Numeric, 14, 4},
    {"amount4", Numeric, 14, 4},
    {"amount5", Numeric, 14, 4},
    {"amount6", Numeric, 14, 4},
    {"amount7", Numeric, 14, 4},
    {"amount8", Numeric, 14, 4},
    {"amount9", Numeric, 14, 4},
    {"amount10", Numeric, 14, 4},
    {"amount11", Numeric, 14, 4},
    {"amount12", Numeric, 14, 4},
    {"amount13", Numeric, 14, 4},
    {"taxyear", Character, 4, 0},
    {"addfmt", Character, 10, 0},
    {"addhifee", Numeric, 14, 4},
    {"bbonus", Numeric, 14, 4},
    {"nbonus", Numeric, 14, 4},
    {"tnbonus", Numeric, 14, 4},
    {"totbonus", Numeric, 14, 4},
    {"insuamo", Numeric, 14, 4},
    {"baddhifee", Numeric, 14, 4},
    {"benddate", Date, 8, 0},
    {"divnote", Character, 20, 0},
    {"bossmark", Integer, 4, 0},
    {"trustmk", Integer, 4, 0},
    {"diftax", Numeric, 14, 4},
    {"ydiftax", Numeric, 14, 4},
    {"basday", Character, 8, 0},
};
// Only tradeno is indexed: finding rows by salesno alone gets no help from this tag.
constexpr TagSpec WKPITEM_tags[] = {
    {"wkpitemn", "tradeno"},
};

constexpr FieldSpec SABKITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"bwno", Character, 10, 0},
    {"salesno", Character, 10, 0},
    {"bitemno", Character, 4, 0},
    {"bwprice", Numeric, 9, 0},
    {"bkprice", Numeric, 9, 0},
    {"saleprice", Numeric, 9, 0},
    {"remark", Character, 40, 0},
};
// Joined fields keep their full width: a bwno of "A1" is followed by eight blanks, so salesno
// starts at position 11 of the key. Without the padding, different pairs could run together into
// the same key.
constexpr TagSpec SABKITEM_tags[] = {
    {"sabkitemn", "tradeno"},
    {"sabkitems", "bwno+salesno"},
};

constexpr FieldSpec SALBW_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"tbwprice", Numeric, 9, 0},
    {"tbkprice", Numeric, 9, 0},
    {"remark", Character, 40, 0},
};
constexpr TagSpec SALBW_tags[] = {
    {"salbwn", "tradeno"},
};

// One position without decimals limits givetype to 0 to 9, as in WKPAY.
constexpr FieldSpec SALBK_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"tamount", Numeric, 9, 0},
    {"remark", Character, 40, 0},
    {"givetype", Numeric, 1, 0},
};
constexpr TagSpec SALBK_tags[] = {
    {"salbkn", "tradeno"},
};

// The bitemno width of 4 matches the key of BITEM, and salesno matches the width used in SABKITEM.
constexpr FieldSpec SABWITEM_fields[] = {
    {"tradeno", Character, 10, 0},
    {"tradedate", Date, 8, 0},
    {"salesno", Character, 10, 0},
    {"bitemno", Character, 4, 0},
    {"bwprice", Numeric, 9, 0},
    {"bkprice", Numeric, 9, 0},
    {"remark", Character, 40, 0},
};
// The longer key is 10 + 10 + 4 = 24 bytes and begins with tradeno, so it also keeps the rows of
// one tradeno together, ordered by salesno and then bitemno.
constexpr TagSpec SABWITEM_tags[] = {
    {"sabwitemn", "tradeno"},
    {"sabwitems", "tradeno+salesno+bitemno"},
};

} // namespace

// The quoted name is what findTable compares, ignoring letter case, so it has to stay unique among
// all specs; with a duplicate, the entry listed first would win.
constexpr TableSpec BANK{"BANK", BANK_fields, BANK_tags};
constexpr TableSpec BITEM{"BITEM", BITEM_fields, BITEM_tags};
constexpr TableSpec WKPAY{"WKPAY", WKPAY_fields, WKPAY_tags};
constexpr TableSpec WKPITEM{"WKPITEM", WKPITEM_fields, WKPITEM_tags};
constexpr TableSpec SABKITEM{"SABKITEM", SABKITEM_fields, SABKITEM_tags};
constexpr TableSpec SALBW{"SALBW", SALBW_fields, SALBW_tags};
constexpr TableSpec SALBK{"SALBK", SALBK_fields, SALBK_tags};
constexpr TableSpec SABWITEM{"SABWITEM", SABWITEM_fields, SABWITEM_tags};
} // namespace qevra::db::tables
