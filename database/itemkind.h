#pragma once
// The kind of a salary item (SITEM.itemtype), the one reading every caller
// uses: "+" or the full-width "＋" an addition, "-" or the full-width "－" a
// deduction, anything else (blank included) neither. Blanks around the sign
// are ignored: the field is two bytes wide so that the full-width signs fit.
//
//   if (db::itemtype(row.text(u"itemtype")) == db::ItemKind::Addition) ...
#include <QStringView>

namespace qevra::db {

enum class ItemKind { Neither, Addition, Deduction };

inline ItemKind itemtype(QStringView kind)
{
    const QStringView k = kind.trimmed();
    if (k.size() != 1)
        return ItemKind::Neither;
    switch (k[0].unicode()) {
    case u'+':
    case 0xFF0B: // ＋
        return ItemKind::Addition;
    case u'-':
    case 0xFF0D: // －
        return ItemKind::Deduction;
    default:
        return ItemKind::Neither;
    }
}

inline bool isAddition(QStringView kind) { return itemtype(kind) == ItemKind::Addition; }
inline bool isDeduction(QStringView kind) { return itemtype(kind) == ItemKind::Deduction; }

// An item-code setting names an item when the codes agree without their
// surrounding blanks; a blank setting names none.
inline bool sameItemCode(QStringView code, QStringView setting)
{
    const QStringView s = setting.trimmed();
    return !s.isEmpty() && code.trimmed() == s;
}

} // namespace qevra::db
